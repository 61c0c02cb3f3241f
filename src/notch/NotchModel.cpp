/*
 * Moves the notch between its resting, toast and open states and signals what changed. Most
 * setters share one helper that stores a value and emits only on a real change; open(), the
 * closing calls, showToast() and setLive() are built from them, so one call can emit several
 * signals in turn. Closing leads to restingState(), which depends on whether a live kind is set. A
 * toast goes back by itself through a one-shot timer held in m_toastTask, which opening and
 * forceClose() drop.
 */
#include "notch/NotchModel.h"

#include "core/Prefs.h"

#include <QPointer>

#include <algorithm>

using namespace std::chrono_literals;

namespace {
constexpr auto kToastTime = 2200ms;
constexpr auto kWideToastTime = 7000ms;
} // namespace

NotchModel::NotchModel(const NotchGeometry& geometry, Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_dragOutEnded(distantPast()), m_notchSize(geometry.notchSize()),
      m_hasNotch(geometry.hasNotch()), m_drawsNotch(Prefs::drawnNotch())
{
}

NotchModel::~NotchModel() = default;

QDateTime NotchModel::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

// Returns true only when the value differed, which is what lets a setter emit on real changes
// alone. It also ends a loop in which a slot sets the same value back.
template <typename T>
static bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

void NotchModel::setState(NotchState state)
{
    if (assign(m_state, state))
        Q_EMIT stateChanged();
}

void NotchModel::setTab(NotchTab tab)
{
    if (assign(m_tab, tab))
        Q_EMIT tabChanged();
}

void NotchModel::setDropTargeted(bool on)
{
    if (assign(m_dropTargeted, on))
        Q_EMIT dropTargetedChanged();
}

void NotchModel::setAttention(const QSet<NotchTab>& tabs)
{
    if (assign(m_attention, tabs))
        Q_EMIT attentionChanged();
}

void NotchModel::setDraggingOut(bool on)
{
    // Worked out before assign() overwrites the old value. The time is stored before the signal
    // goes out, so a slot that reads dragOutEnded() already finds the new one.
    const bool ended = m_draggingOut && !on;
    if (!assign(m_draggingOut, on))
        return;
    if (ended)
        m_dragOutEnded = m_clock.now();
    Q_EMIT draggingOutChanged();
}

void NotchModel::setNotch(QSizeF size, bool hasNotch)
{
    // No comparison here: one signal covers both values and goes out on each call, even when
    // neither changed.
    m_notchSize = size;
    m_hasNotch = hasNotch;
    Q_EMIT notchChanged();
}

void NotchModel::setDrawsNotch(bool on)
{
    if (assign(m_drawsNotch, on))
        Q_EMIT drawsNotchChanged();
}

void NotchModel::setOpenHeight(double height)
{
    if (assign(m_openHeight, height))
        Q_EMIT openHeightChanged();
}

void NotchModel::setLiveWing(double width)
{
    if (assign(m_liveWing, width))
        Q_EMIT liveWingChanged();
}

void NotchModel::setKeyFocus(std::optional<KeyFocus> focus)
{
    if (assign(m_keyFocus, focus))
        Q_EMIT keyFocusChanged();
}

void NotchModel::setOpenedByKeyboard(bool on)
{
    if (assign(m_openedByKeyboard, on))
        Q_EMIT openedByKeyboardChanged();
}

void NotchModel::setTyping(bool on)
{
    if (assign(m_typing, on))
        Q_EMIT typingChanged();
}

void NotchModel::setPinned(bool on)
{
    if (assign(m_pinned, on))
        Q_EMIT pinnedChanged();
}

void NotchModel::cancelToastTimer()
{
    m_toastTask.reset();
}

void NotchModel::open()
{
    if (m_state == NotchState::open)
        return;
    // A toast opens on the tab that raised it; one without a tab leaves the selection alone. The
    // tab is set before the state, so slots of stateChanged already see the right pane.
    if (m_state == NotchState::toast && m_toastTab)
        setTab(*m_toastTab);
    cancelToastTimer();
    setState(NotchState::open);
    // Desktop Linux has no trackpad haptics to play here.
}

void NotchModel::close()
{
    if (m_state != NotchState::open)
        return;
    // Each of these four flags alone holds the panel open against an ordinary close.
    if (m_draggingOut || m_pinned || m_openedByKeyboard || m_typing)
        return;
    setDropTargeted(false);
    setState(restingState());
}

void NotchModel::closeForDrag()
{
    if (m_state != NotchState::open || m_pinned)
        return;
    // Only a pin resists this close. The keyboard and typing flags are cleared rather than obeyed,
    // and a drag out may still be running, so m_draggingOut is left as it is.
    setOpenedByKeyboard(false);
    setTyping(false);
    setDropTargeted(false);
    setState(restingState());
}

void NotchModel::forceClose()
{
    // The flags go first, so slots of stateChanged find them already cleared. There is no check
    // for the open state: this call ends a showing toast as well.
    setPinned(false);
    setOpenedByKeyboard(false);
    setTyping(false);
    setDraggingOut(false);
    setDropTargeted(false);
    cancelToastTimer();
    setState(restingState());
}

void NotchModel::openFromKeyboard(std::optional<NotchTab> tab, std::optional<KeyFocus> focus)
{
    open();
    // After open(), which may itself have switched to the toast's tab, so that the tab asked for
    // wins.
    if (tab)
        setTab(*tab);
    setOpenedByKeyboard(true);
    takeKeyboard();
    setKeyFocus(focus);
}

void NotchModel::toggleFromKeyboard()
{
    if (m_state == NotchState::open) {
        forceClose();
        return;
    }
    open();
    setOpenedByKeyboard(true);
    takeKeyboard();
    setKeyFocus(std::nullopt);
}

void NotchModel::showToast(const Toast& toast, std::optional<NotchTab> from)
{
    // A toast without a source tab skips the alert gate.
    if (from && !alertsAllowed(*from))
        return;
    if (m_state == NotchState::open)
        return;
    m_toast = toast;
    m_toastTab = from;
    // Sent even when one toast replaces another. In that case the state is toast already and
    // setState() emits nothing, so this signal alone announces the new card.
    Q_EMIT toastChanged();
    setState(NotchState::toast);

    cancelToastTimer();
    // The clock is only referenced and may outlive the model. The guarded pointer turns null when
    // the model is destroyed.
    QPointer<NotchModel> self(this);
    m_toastTask = m_clock.after(toast.wide ? kWideToastTime : kToastTime, [self] {
        if (!self)
            return;
        // The handle is this timer itself: release it after the call, not during it.
        auto finished = std::move(self->m_toastTask);
        // If the state has moved on since the toast was shown, it is left alone.
        if (self->m_state == NotchState::toast)
            self->setState(self->restingState());
        (void)finished;
    });
}

void NotchModel::setLive(std::optional<LiveKind> kind)
{
    if (m_live == kind)
        return;
    m_live = kind;
    // Selected ahead of liveChanged, so its slots see the matching tab. An open panel keeps the
    // tab it has.
    if (kind == LiveKind::claudeAsk && m_state != NotchState::open)
        setTab(NotchTab::claude);
    Q_EMIT liveChanged();
    // A toast or an open panel is not interrupted; it picks up the new resting state when it
    // closes.
    if (m_state == NotchState::idle || m_state == NotchState::live)
        setState(restingState());
}

// For a 200 by 32 notch and the default wing and height: live is 200 + 2 * 88 = 376 wide, a plain
// toast max(340, 350) = 350 by 80, a wide toast max(560, 500) = 560 by 102, and open 720 by 32 +
// 250 = 282.
QSizeF NotchModel::size(NotchState state) const
{
    const double w = m_notchSize.width();
    const double h = m_notchSize.height();
    switch (state) {
    case NotchState::idle: return {w, h};
    case NotchState::live:
        if (m_live == LiveKind::claudeAsk)
            return {std::max(440.0, w + 240), h + 60};
        return {w + 2 * m_liveWing, h};
    case NotchState::toast:
        if (m_toast && m_toast->wide)
            return {std::max(560.0, w + 300), h + 70};
        return {std::max(340.0, w + 150), h + 48};
    case NotchState::open: return {720, std::max(32.0, h) + m_openHeight};
    }
    return {w, h};
}

void NotchModel::capture(CaptureMode mode) const
{
    if (m_capture)
        m_capture(mode);
}

void NotchModel::openSettings() const
{
    if (m_openSettings)
        m_openSettings();
}

void NotchModel::takeKeyboard() const
{
    if (m_takeKeyboard)
        m_takeKeyboard();
}

bool NotchModel::alertsAllowed(NotchTab tab) const
{
    return m_alertsAllowed ? m_alertsAllowed(tab) : true;
}
