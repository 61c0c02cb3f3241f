/*
 * Shows the paused state of the privacy object and flips it on a click. The click only writes to
 * ClipboardPrivacy; tooltip and repaint follow when pausedChanged reaches follow(). No copy of the
 * state is kept here: symbol() and glyphColor() read it afresh for each paint.
 */
#include "clipboard/PauseButton.h"

#include "clipboard/ClipboardPrivacy.h"
#include "ui/Icon.h"
#include "ui/Theme.h"

#include <QPainter>

PauseButton::PauseButton(ClipboardPrivacy& privacy, QWidget* parent) : HoverButton(parent), m_privacy(privacy)
{
    setObjectName(QStringLiteral("pauseButton"));
    setFixedSize(kSide, kSide);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { m_privacy.setPaused(!m_privacy.paused()); });
    // Also when the settings window pauses or resumes.
    connect(&m_privacy, &ClipboardPrivacy::pausedChanged, this, &PauseButton::follow);
    // No signal has come yet at construction, so the first tooltip is set by a direct call.
    follow();
}

QString PauseButton::symbol() const
{
    return m_privacy.paused() ? QStringLiteral("play.fill") : QStringLiteral("pause.fill");
}

QColor PauseButton::glyphColor() const
{
    // Paused is tested before hover, so the glow stays while the pointer is on the button.
    if (m_privacy.paused())
        return Theme::glow();
    return hovered() ? Theme::text() : Theme::faint();
}

void PauseButton::follow()
{
    setToolTip(m_privacy.paused() ? QStringLiteral("Resume clipboard history")
                                  : QStringLiteral("Pause clipboard history"));
    update();
}

void PauseButton::paintEvent(QPaintEvent*)
{
    const int side = Icon::side(symbol(), 10);
    const QPixmap glyph = Icon::render(symbol(), side, glyphColor(), devicePixelRatioF());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Halved as a double: an 11-wide glyph in the 22-wide button starts at 5.5, where integer
    // division would give 5.
    painter.drawPixmap(QPointF((width() - side) / 2.0, (height() - side) / 2.0), glyph);
}
