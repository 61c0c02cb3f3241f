#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <optional>

class ColorStore;

// The colour tab's newest picks, newest first, as small round swatches; the current colour
// wears a bright ring. A click makes a swatch's colour current; its tooltip is its hex text.
class ColorHistoryStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kShown = 8;
    static constexpr int kSwatch = 20;
    static constexpr int kSpacing = 6;

    explicit ColorHistoryStrip(ColorStore& colors, QWidget* parent = nullptr);

    // The hex texts shown, left to right.
    QStringList entries() const;
    QRect swatchRect(int index) const;
    std::optional<int> entryAt(const QPoint& pos) const;
    // A swatch's fill: the system grey for a text that is no colour.
    static QColor fill(const QString& hex);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ColorStore& m_colors;
    std::optional<int> m_pressed;
};
