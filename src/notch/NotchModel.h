/*
 * Declares the object that views bind to: values go in through setters and state-changing calls,
 * and come out through getters and change signals. Plain setters touch one field, while open(),
 * close(), showToast() and setLive() apply the rules that tie the fields together. Work outside
 * the model, such as capturing, opening settings or taking the keyboard, runs through functions
 * the owner installs. Time comes from a Clock held by reference.
 */
#pragma once

#include "core/CaptureMode.h"
#include "core/Toast.h"
#include "notch/LiveKind.h"
#include "notch/NotchGeometry.h"
#include "notch/NotchState.h"
#include "notch/NotchTab.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

// The one observable state of the notch: what it shows, the selected tab, the toast, the live
// activity and the flags that decide whether the open panel may close. Main thread only.
class NotchModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(NotchState state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(NotchTab tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(bool dropTargeted READ dropTargeted WRITE setDropTargeted NOTIFY dropTargetedChanged)
    Q_PROPERTY(bool draggingOut READ draggingOut WRITE setDraggingOut NOTIFY draggingOutChanged)
    Q_PROPERTY(bool drawsNotch READ drawsNotch WRITE setDrawsNotch NOTIFY drawsNotchChanged)
    Q_PROPERTY(double openHeight READ openHeight WRITE setOpenHeight NOTIFY openHeightChanged)
    Q_PROPERTY(double liveWing READ liveWing WRITE setLiveWing NOTIFY liveWingChanged)
    Q_PROPERTY(bool openedByKeyboard READ openedByKeyboard WRITE setOpenedByKeyboard NOTIFY openedByKeyboardChanged)
    Q_PROPERTY(bool typing READ typing WRITE setTyping NOTIFY typingChanged)
    Q_PROPERTY(bool pinned READ pinned WRITE setPinned NOTIFY pinnedChanged)

public:
    // Which field takes the keyboard when the notch opens from a shortcut.
    enum class KeyFocus
    {
        clipSearch,
        // NotePane waits for this value and clears it once it has acted on it.
        note,
        newTask,
        shelf,
    };

    // The geometry is read for its size and notch flag during construction and not kept. The clock
    // is kept as a reference, so it must outlive the model.
    explicit NotchModel(const NotchGeometry& geometry, Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~NotchModel() override;

    NotchState state() const { return m_state; }
    // Sets the field and nothing more: it neither stops a toast's timer nor looks at the flags
    // that hold the panel open.
    void setState(NotchState state);
    NotchTab tab() const { return m_tab; }
    void setTab(NotchTab tab);
    // Still holds the last toast after it has left the screen, as does toastTab(). Check state()
    // to know whether one is showing.
    const std::optional<Toast>& toast() const { return m_toast; }
    std::optional<NotchTab> toastTab() const { return m_toastTab; }
    std::optional<LiveKind> live() const { return m_live; }
    bool dropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool on);
    const QSet<NotchTab>& attention() const { return m_attention; }
    void setAttention(const QSet<NotchTab>& tabs);
    bool draggingOut() const { return m_draggingOut; }
    // Ending a drag out (true to false) stamps dragOutEnded.
    void setDraggingOut(bool on);
    // Equals distantPast() until the first drag out ends, so a caller can measure the time since
    // then without a special case.
    QDateTime dragOutEnded() const { return m_dragOutEnded; }
    QSizeF notchSize() const { return m_notchSize; }
    bool hasNotch() const { return m_hasNotch; }
    // Changed only by the window controller when the panel moves; announced through notchChanged.
    void setNotch(QSizeF size, bool hasNotch);
    bool drawsNotch() const { return m_drawsNotch; }
    // Changes this model only; the preference read at construction is not written back.
    void setDrawsNotch(bool on);
    double openHeight() const { return m_openHeight; }
    void setOpenHeight(double height);
    double liveWing() const { return m_liveWing; }
    void setLiveWing(double width);
    std::optional<KeyFocus> keyFocus() const { return m_keyFocus; }
    // Announced only on change. Whoever acts on a request must set it back to nullopt, or the same
    // request made again would emit nothing.
    void setKeyFocus(std::optional<KeyFocus> focus);
    bool openedByKeyboard() const { return m_openedByKeyboard; }
    void setOpenedByKeyboard(bool on);
    bool typing() const { return m_typing; }
    void setTyping(bool on);
    bool pinned() const { return m_pinned; }
    void setPinned(bool on);
    // Already false when a timed-out toast changes the state, because the callback takes the
    // handle out of m_toastTask first.
    bool toastTimerRunning() const { return m_toastTask != nullptr; }

    // The resting state: live while a live kind is set, idle otherwise.
    NotchState restingState() const { return m_live ? NotchState::live : NotchState::idle; }

    // Does nothing when already open, so a second call does not change the tab.
    void open();
    // A request that may be refused: it is ignored outside the open state and while a flag holds
    // the panel.
    void close();
    void closeForDrag();
    // Clears the pin and every other hold, then goes to the resting state from whichever state it
    // was in.
    void forceClose();
    void openFromKeyboard(std::optional<NotchTab> tab, std::optional<KeyFocus> focus);
    void toggleFromKeyboard();
    // Dropped, not queued, while the panel is open or when the gate refuses the source tab.
    void showToast(const Toast& toast, std::optional<NotchTab> from);
    void setLive(std::optional<LiveKind> kind);
    // Answers for the state passed in, not the current one, so a target size can be asked for
    // before the switch. The live kind, toast, wing and open height are still the current ones.
    QSizeF size(NotchState state) const;

    // Slots the owner fills in. Calling an unset one does nothing; an unset alert gate allows.
    void setCapture(std::function<void(CaptureMode)> handler) { m_capture = std::move(handler); }
    void capture(CaptureMode mode) const;
    void setOpenSettings(std::function<void()> handler) { m_openSettings = std::move(handler); }
    void openSettings() const;
    void setTakeKeyboard(std::function<void()> handler) { m_takeKeyboard = std::move(handler); }
    void takeKeyboard() const;
    void setAlertsAllowed(std::function<bool(NotchTab)> gate) { m_alertsAllowed = std::move(gate); }
    bool alertsAllowed(NotchTab tab) const;

    // A valid date, unlike a default-constructed QDateTime, so it can be compared and subtracted
    // as usual.
    static QDateTime distantPast();

Q_SIGNALS:
    void stateChanged();
    void tabChanged();
    // Marks a new toast, not the end of one; the end shows as stateChanged.
    void toastChanged();
    void liveChanged();
    void dropTargetedChanged();
    void attentionChanged();
    void draggingOutChanged();
    void notchChanged();
    void drawsNotchChanged();
    void openHeightChanged();
    void liveWingChanged();
    void keyFocusChanged();
    void openedByKeyboardChanged();
    void typingChanged();
    void pinnedChanged();

private:
    void cancelToastTimer();

    Clock& m_clock;
    NotchState m_state = NotchState::idle;
    NotchTab m_tab = NotchTab::home;
    std::optional<Toast> m_toast;
    std::optional<LiveKind> m_live;
    bool m_dropTargeted = false;
    QSet<NotchTab> m_attention;
    bool m_draggingOut = false;
    QDateTime m_dragOutEnded;
    QSizeF m_notchSize;
    bool m_hasNotch = false;
    // The constructor replaces this default with the stored preference.
    bool m_drawsNotch = true;
    std::function<void(CaptureMode)> m_capture;
    std::function<void()> m_openSettings;
    // Added to the notch's height, which counts as at least 32.
    double m_openHeight = 250;
    // The width of one side; size() adds it twice.
    double m_liveWing = 88;
    // Owns the running toast's timer; null when none is pending.
    std::unique_ptr<ClockTimer> m_toastTask;
    std::optional<KeyFocus> m_keyFocus;
    bool m_openedByKeyboard = false;
    std::function<void()> m_takeKeyboard;
    bool m_typing = false;
    bool m_pinned = false;
    std::function<bool(NotchTab)> m_alertsAllowed;
    std::optional<NotchTab> m_toastTab;
};
