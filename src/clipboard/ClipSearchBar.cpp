/*
 * Builds the bar as one row of icon, search field and pause button, and paints the capsule behind
 * them.
 */
#include "clipboard/ClipSearchBar.h"

#include "clipboard/ClipField.h"
#include "clipboard/PauseButton.h"
#include "ui/Capsule.h"
#include "ui/Icon.h"
#include "ui/Theme.h"

#include <QHBoxLayout>
#include <QPainter>

ClipSearchBar::ClipSearchBar(ClipboardPrivacy& privacy, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("searchBar"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);

    auto* glass = new Icon(QStringLiteral("magnifyingglass"), 12, QFont::Medium, this);
    // A changed copy of the icon's own palette, so that only the WindowText colour differs.
    QPalette tint = glass->palette();
    tint.setColor(QPalette::WindowText, Theme::faint());
    glass->setPalette(tint);
    row->addWidget(glass);

    m_field = new ClipField(Theme::font(13), QStringLiteral("Search, or press Return to save it"), this);
    m_field->setObjectName(QStringLiteral("search"));
    // The only item with a stretch factor, so the field takes the width the icon and the pause
    // button leave.
    row->addWidget(m_field, 1);

    m_pause = new PauseButton(privacy, this);
    row->addWidget(m_pause);
}

void ClipSearchBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Capsule::fill(painter, rect(), Theme::raised());
}
