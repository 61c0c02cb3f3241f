/*
 * Builds a fixed-height row of glyph, sentence and Resume button on a faintly tinted rounded
 * background. Resume only sets the paused state to false; the banner hides when pausedChanged
 * comes back, so it follows a change made elsewhere in the same way. Colours are taken from the
 * theme once, in the constructor, except the background, which is looked up at each paint.
 */
#include "clipboard/PausedNotice.h"

#include "clipboard/ClipboardPrivacy.h"
#include "ui/Capsule.h"
#include "ui/Icon.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

QString colour(const QColor& c)
{
    // HexRgb gives "#rrggbb" for use in style sheets; an alpha value in the colour is dropped.
    return c.name(QColor::HexRgb);
}

} // namespace

PausedNotice::PausedNotice(ClipboardPrivacy& privacy, QWidget* parent) : QWidget(parent), m_privacy(privacy)
{
    setObjectName(QStringLiteral("pausedNotice"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);

    auto* glyph = new Icon(QStringLiteral("pause.circle.fill"), 12, QFont::Medium, this);
    // palette() returns a const reference, so a copy is changed and set back.
    QPalette tint = glyph->palette();
    tint.setColor(QPalette::WindowText, Theme::glow());
    glyph->setPalette(tint);
    row->addWidget(glyph);

    auto* text = new QLabel(QStringLiteral("History is paused. What you copy isn't being saved."), this);
    text->setTextFormat(Qt::PlainText);
    text->setFont(Theme::font(12));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(colour(Theme::mute())));
    row->addWidget(text);
    // The stretch takes the spare width and pushes Resume to the right end.
    row->addStretch(1);

    m_resume = new QPushButton(QStringLiteral("Resume"), this);
    m_resume->setFlat(true);
    m_resume->setFocusPolicy(Qt::NoFocus);
    m_resume->setCursor(Qt::PointingHandCursor);
    m_resume->setFont(Theme::font(12, QFont::Medium));
    m_resume->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                           "padding: 0; }")
                                .arg(colour(Theme::text())));
    connect(m_resume, &QPushButton::clicked, this, [this] { m_privacy.setPaused(false); });
    row->addWidget(m_resume);

    // Sets the state at the start, as the signal tells only of later changes. Without a parent, a
    // paused start would open the banner as a window of its own.
    setVisible(m_privacy.paused());
    connect(&m_privacy, &ClipboardPrivacy::pausedChanged, this, [this] { setVisible(m_privacy.paused()); });
}

void PausedNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 9, 9);
    painter.fillPath(path, Capsule::withOpacity(Theme::glow(), 0.08));
}
