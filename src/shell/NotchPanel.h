#pragma once

#include <QPainterPath>
#include <QWidget>

#include <cstdint>

// The notch's window: frameless, above everything, on every desktop, never in the taskbar or
// the window switcher. It lets clicks through while the pointer is away from the notch and
// takes the keyboard only when asked to. Where no compositor runs it is cut to the notch's
// outline, since its transparent parts would show black.
class NotchPanel : public QWidget
{
    Q_OBJECT

public:
    explicit NotchPanel(QWidget* parent = nullptr);

    bool ignoresMouse() const { return m_ignoresMouse; }
    // While true every click reaches the windows below.
    void setIgnoresMouse(bool ignore);

    // Makes the panel take the keyboard; it gives it back with resignKey().
    void makeKey();
    void resignKey();
    bool isKey() const;

    // The outline the panel is cut to where no compositor runs (panel coordinates); an empty
    // one, for a notch drawn fully transparent, leaves nothing showing.
    void setOutline(const QPainterPath& outline);
    bool shapedToOutline() const { return m_shaped; }
    // What is left of the panel where it is cut; meaningful while shapedToOutline().
    const QRegion& shape() const { return m_shape; }
    bool compositing() const { return m_compositing; }
    // Asks again whether a compositor runs; the desktop may have started or stopped one.
    void checkCompositor();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyInput();
    void applyShape();

    bool m_ignoresMouse = true;
    bool m_compositing = false;
    bool m_shaped = false;
    uint32_t m_previousFocus = 0;
    QPainterPath m_outline;
    QRegion m_shape;
};
