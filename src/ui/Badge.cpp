#include "ui/Badge.h"

#include "ui/Capsule.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
constexpr int kHeight = 18;
constexpr int kPadding = 8;
constexpr int kSpacing = 5;
} // namespace

Badge::Badge(const QString& text, std::optional<QColor> tint, QWidget* leading, QWidget* parent)
    : QWidget(parent), m_tint(std::move(tint)), m_label(new QLabel(text, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, 0, kPadding, 0);
    row->setSpacing(kSpacing);
    if (leading) {
        leading->setParent(this);
        row->addWidget(leading, 0, Qt::AlignVCenter);
    }
    m_label->setFont(Theme::monospacedDigits(11, QFont::Medium));
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, textColor());
    m_label->setPalette(palette);
    if (leading) {
        // The leading view follows the badge's foreground, as a glyph would.
        leading->setPalette(palette);
    }
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    setFixedHeight(kHeight);
}

QColor Badge::textColor() const
{
    return m_tint ? *m_tint : Theme::mute();
}

QColor Badge::fillColor() const
{
    return m_tint ? Capsule::withOpacity(*m_tint, 0.16) : Theme::chip();
}

QString Badge::text() const
{
    return m_label->text();
}

void Badge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Capsule::fill(painter, rect(), fillColor());
}
