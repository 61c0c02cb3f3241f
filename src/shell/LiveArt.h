#pragma once

#include <QImage>
#include <QWidget>

// The album cover in the wings: a 20-point tile with rounded corners, the cover cropped to
// fill it, or a grey tile with a note when there is none.
class LiveArt : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSide = 20;

    explicit LiveArt(QWidget* parent = nullptr);

    // A null image shows the grey tile.
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
