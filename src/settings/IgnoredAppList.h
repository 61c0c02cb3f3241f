#pragma once

#include <QWidget>

class ClipboardPrivacy;

// The applications whose copies are not recorded, one painted row each: the icon (or a dashed
// frame for one that is not installed), the name, "Ignored" and a minus button that records
// that application's copies again. Follows the privacy rules' list as it changes.
class IgnoredAppList : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 30;
    static constexpr int iconSide = 18;

    explicit IgnoredAppList(ClipboardPrivacy& privacy, QWidget* parent = nullptr);

    // Where row `index` draws its icon and its minus button.
    QRect iconRect(int index) const;
    QRect minusRect(int index) const;
    // The row under a point, or -1.
    int rowAt(const QPoint& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void follow();
    int minusAt(const QPoint& point) const;

    ClipboardPrivacy& m_privacy;
    int m_hovered = -1; // the minus button under the pointer
    int m_pressed = -1;
};
