#pragma once

#include <QAbstractButton>

// The square beside the home tab's shelf chips that opens the shelf tab: a chevron when every
// file is shown as a chip, else a plus and the number of files not shown.
class ShelfMoreButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kSide = 40;

    explicit ShelfMoreButton(QWidget* parent = nullptr);

    // How many files the chips leave out; 0 shows the chevron.
    int leftOut() const { return m_leftOut; }
    void setLeftOut(int count);
    // "+2", or empty while the chevron shows.
    QString label() const;

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    int m_leftOut = 0;
};
