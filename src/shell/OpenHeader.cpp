/*
 * Builds the header row once and then keeps it in step with the model through signals. The model
 * holds the state: the pin button writes to it, and the buttons change their look when it
 * announces a change. A tab click goes out through the callback given at construction, and the
 * selection returns by the model's tab signal. Changed preferences can replace the tab buttons,
 * while the controls on the right stay for the header's life.
 */
#include "shell/OpenHeader.h"

#include "home/AwakeButton.h"
#include "home/MicButton.h"
#include "home/MicControl.h"
#include "notch/NotchModel.h"
#include "notch/TabPrefs.h"
#include "shell/CaptureButton.h"
#include "shell/HeaderButton.h"
#include "shell/TabButton.h"

#include <QHBoxLayout>
#include <QSpacerItem>

#include <cmath>

OpenHeader::OpenHeader(NotchModel& model, const NotchStores& stores, std::function<void(NotchTab)> choose,
                       QWidget* parent)
    : QWidget(parent), m_model(model), m_prefs(stores.prefs), m_choose(std::move(choose))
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
    auto* controls = new QHBoxLayout;
    controls->setSpacing(2);
    row->addLayout(controls);

    // The shared microphone controller is made by the first header that shows.
    MicControl* mic = stores.mic;
    // The lambda holds a copy of the pointer, so it doesn't depend on `stores` after construction,
    // and shared() runs only when the lambda is called.
    m_mic = new MicButton([mic]() -> MicControl& { return mic ? *mic : MicControl::shared(); }, this);
    controls->addWidget(m_mic);
    if (stores.awake) {
        m_awake = new AwakeButton(*stores.awake, this);
        controls->addWidget(m_awake);
    }
    m_pin = new HeaderButton(
        QStringLiteral("pin"), QString(), [this] { togglePin(); }, this);
    m_pin->setObjectName(QStringLiteral("pin"));
    controls->addWidget(m_pin);
    m_capture = new CaptureButton(m_model, this);
    controls->addWidget(m_capture);
    m_settings = new HeaderButton(
        QStringLiteral("gearshape"), QStringLiteral("Settings"), [this] { openSettings(); }, this);
    m_settings->setObjectName(QStringLiteral("settings"));
    controls->addWidget(m_settings);
    // Gives the pin button its first help text and state, so it must come after m_pin is made.
    refreshPin();
    connect(&m_model, &NotchModel::pinnedChanged, this, &OpenHeader::refreshPin);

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
    // Reached when the preferences hide the tab, so callers must allow for null.
    return nullptr;
}

int OpenHeader::gapWidth() const
{
    // Rounded up so the gap is never narrower than the notch: a width of 200.5 gives 201 + 16 =
    // 217.
    return int(std::ceil(m_model.notchSize().width())) + 16;
}

void OpenHeader::rebuildTabs()
{
    const QList<NotchTab> visible = m_prefs ? m_prefs->visibleTabs() : NotchTabs::all();
    QList<NotchTab> shown;
    for (const TabButton* button : std::as_const(m_tabs))
        shown.append(button->tab());
    // The comparison covers order as well as membership, so a reordering rebuilds the bar, while a
    // change that leaves the visible tabs alike keeps the buttons.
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
    // Needed after a rebuild, since new buttons have not yet been given their selection or dot.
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
    // A spacer already in a layout doesn't announce its new size, so the layout must be told to
    // drop its cached one.
    layout()->invalidate();
}

void OpenHeader::refreshPin()
{
    const bool pinned = m_model.pinned();
    m_pin->setSymbol(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"));
    m_pin->setHelp(pinned ? QStringLiteral("Unpin: close when the pointer leaves")
                          : QStringLiteral("Pin: keep open when the pointer leaves"));
    m_pin->setActive(pinned);
}

void OpenHeader::togglePin()
{
    m_model.setPinned(!m_model.pinned());
    // Closes unless something else holds the panel open (a keyboard opening, typing).
    if (!m_model.pinned())
        m_model.close();
}

void OpenHeader::openSettings()
{
    // Unlike the close() in togglePin(), this doesn't leave the panel open for a holder.
    m_model.forceClose();
    m_model.openSettings();
}
