#include "shell/NotchPanel.h"

#include "platform/X11Window.h"

#include <QPainter>
#include <QWindow>

NotchPanel::NotchPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
{
    setObjectName(QStringLiteral("NotchPanel"));
    setWindowTitle(QStringLiteral("Kestrum"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    // Qt shows tooltips only on the active window, which the panel rarely is.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFocusPolicy(Qt::NoFocus);
    m_compositing = X11Window::compositorRunning();
    // Create the native window now so that the window manager sees a panel from the first map.
    winId();
    X11Window::markAsPanel(windowHandle());
    applyInput();
}

void NotchPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    X11Window::markAsPanel(windowHandle());
    applyInput();
    applyShape();
}

void NotchPanel::paintEvent(QPaintEvent*)
{
    // Everything the panel shows is drawn by its children; the rest stays clear.
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
}

void NotchPanel::setIgnoresMouse(bool ignore)
{
    if (m_ignoresMouse == ignore)
        return;
    m_ignoresMouse = ignore;
    applyInput();
}

void NotchPanel::applyInput()
{
    if (m_ignoresMouse)
        X11Window::setInputRegion(windowHandle(), QRegion());
    else
        X11Window::clearInputRegion(windowHandle());
}

void NotchPanel::makeKey()
{
    setIgnoresMouse(false);
    QWindow* window = windowHandle();
    if (!window)
        return;
    if (!isKey())
        m_previousFocus = X11Window::focusedWindow();
    window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    X11Window::markAsPanel(window); // Qt sets the window type again from the flags
    window->requestActivate();
}

void NotchPanel::resignKey()
{
    QWindow* window = windowHandle();
    if (!window)
        return;
    const bool wasKey = isKey();
    window->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    X11Window::markAsPanel(window);
    if (wasKey) {
        X11Window::focus(m_previousFocus == uint32_t(window->winId()) ? 0 : m_previousFocus);
        m_previousFocus = 0;
    }
}

bool NotchPanel::isKey() const
{
    return isActiveWindow();
}

void NotchPanel::setOutline(const QPainterPath& outline)
{
    m_outline = outline;
    applyShape();
}

void NotchPanel::checkCompositor()
{
    const bool running = X11Window::compositorRunning();
    if (running == m_compositing)
        return;
    m_compositing = running;
    applyShape();
}

void NotchPanel::applyShape()
{
    // Drawn through X directly: Qt's own mask cannot be empty.
    m_shaped = !m_compositing;
    if (m_shaped) {
        m_shape = QRegion(m_outline.toFillPolygon().toPolygon(), Qt::WindingFill);
        X11Window::setShape(windowHandle(), m_shape);
    } else {
        m_shape = QRegion();
        X11Window::clearShape(windowHandle());
    }
}
