#include "shell/OpenHeader.h"

#include "notch/NotchModel.h"
#include "notch/TabPrefs.h"
#include "shell/TabButton.h"

#include <QHBoxLayout>
#include <QSpacerItem>

#include <cmath>

OpenHeader::OpenHeader(NotchModel& model, TabPrefs* prefs, std::function<void(NotchTab)> choose, QWidget* parent)
    : QWidget(parent), m_model(model), m_prefs(prefs), m_choose(std::move(choose))
{
    setObjectName(QStringLiteral("OpenHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_tabBar = new QHBoxLayout;
    m_tabBar->setSpacing(2);
    row->addLayout(m_tabBar);
    m_gap = new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    row->addItem(m_gap);
    m_controls = new QHBoxLayout;
    m_controls->setSpacing(2);
    row->addLayout(m_controls);

    rebuildTabs();
    refreshGap();
    if (m_prefs)
        connect(m_prefs, &TabPrefs::changed, this, &OpenHeader::rebuildTabs);
    connect(&m_model, &NotchModel::tabChanged, this, &OpenHeader::refreshTabs);
    connect(&m_model, &NotchModel::attentionChanged, this, &OpenHeader::refreshTabs);
    connect(&m_model, &NotchModel::notchChanged, this, &OpenHeader::refreshGap);
}

TabButton* OpenHeader::tabButton(NotchTab tab) const
{
    for (TabButton* button : m_tabs) {
        if (button->tab() == tab)
            return button;
    }
    return nullptr;
}

int OpenHeader::gapWidth() const
{
    return int(std::ceil(m_model.notchSize().width())) + 16;
}

void OpenHeader::rebuildTabs()
{
    const QList<NotchTab> visible = m_prefs ? m_prefs->visibleTabs() : NotchTabs::all();
    QList<NotchTab> shown;
    for (const TabButton* button : std::as_const(m_tabs))
        shown.append(button->tab());
    if (shown != visible) {
        qDeleteAll(m_tabs);
        m_tabs.clear();
        for (NotchTab tab : visible) {
            auto* button = new TabButton(tab, this);
            connect(button, &QAbstractButton::clicked, this, [this, tab] { m_choose(tab); });
            m_tabBar->addWidget(button);
            m_tabs.append(button);
        }
    }
    refreshTabs();
}

void OpenHeader::refreshTabs()
{
    for (TabButton* button : std::as_const(m_tabs)) {
        button->setSelected(m_model.tab() == button->tab());
        button->setDot(m_model.attention().contains(button->tab()));
    }
}

void OpenHeader::refreshGap()
{
    m_gap->changeSize(gapWidth(), 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    layout()->invalidate();
}
