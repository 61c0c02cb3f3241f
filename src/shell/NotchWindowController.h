#pragma once

#include "notch/LiveKind.h"
#include "platform/Clock.h"
#include "platform/PointerMonitor.h"
#include "shell/NotchStores.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class ClaudeStore;
class FocusTimer;
class KeepAwake;
class NotchModel;
class NowPlaying;
class TabPrefs;
class NotchPanel;
class NotchRootView;
class Prefs;
class QScreen;

// Owns the notch model and the panel: places the panel at the top centre of the right
// screen, follows screen changes and the drawn-notch setting, hands the keyboard to the
// panel when asked, turns the pointer seen system-wide into opening and closing, and keeps
// the live activity, its wing width and the tabs' attention dots in step with the stores.
class NotchWindowController : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kCloseDelay{280};
    static constexpr std::chrono::milliseconds kDragOutTick{50};
    static constexpr std::chrono::milliseconds kDragOutHold{600};
    // At one response time the spring has covered all but a fraction of a percent of its way.
    static const std::chrono::milliseconds kClosed;

    // The stores go down the view tree; `prefs` announces the drawn-notch setting; `pointer`
    // is watched from startMouseTracking() on.
    NotchWindowController(NotchStores stores, Prefs& prefs, PointerMonitor& pointer,
                          Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~NotchWindowController() override;

    NotchModel& model() const { return *m_model; }
    NotchPanel& panel() const { return *m_panel; }
    NotchRootView& rootView() const { return *m_root; }
    QScreen* screen() const { return m_screen; }
    bool hovering() const { return m_hovering; }
    bool closePending() const { return m_closeWork != nullptr; }
    bool watchingDragOut() const { return m_dragTimer != nullptr; }

    void startMouseTracking();
    // Closes the notch and calls `closed` once it is out of the picture: at once when it was
    // resting, else once its spring has settled. A newer call replaces a waiting one.
    void closeThen(std::function<void()> closed);
    void move(QScreen* screen);
    // The area that counts as over the notch for what it shows now.
    QRectF hotRect() const;
    QRectF dropZone() const;
    // A menu or popover of the panel is open: the pointer rules wait until it has closed.
    bool holdingForPopup() const { return m_popupHold; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The width of one wing for `kind`.
    static double wing(std::optional<LiveKind> kind, const FocusTimer& focus, const ClaudeStore& claude,
                       const KeepAwake& awake);

private Q_SLOTS:
    // Runs the live recomputation once on the next turn of the event loop, however many
    // changes arrive before it.
    void scheduleLive();

private:
    void layout();
    void replace();
    QScreen* screenUnderPointer() const;
    QScreen* allowed(QScreen* screen) const;
    void watchScreen(QScreen* screen);

    void handleMouse(PointerEventType type);
    void scheduleClose();
    void watchDragOut();
    void dragOutTick();
    void followPointer();
    void setHovering(bool inside);
    void popupClosed();
    bool showsPrompt() const;

    void watchLive(QObject* store);
    void recomputeLive();

    Clock& m_clock;
    Prefs& m_prefs;
    PointerMonitor& m_pointer;
    std::unique_ptr<NotchModel> m_model;
    std::unique_ptr<NotchPanel> m_panel;
    NotchRootView* m_root = nullptr;
    QPointer<QScreen> m_screen;
    bool m_tracking = false;
    std::unique_ptr<ClockTimer> m_dragTimer;
    std::unique_ptr<ClockTimer> m_closeWork;
    std::unique_ptr<ClockTimer> m_closing;
    bool m_hovering = false;
    quint64 m_dragCountAtDown = 0;
    bool m_popupHold = false;
    // What the live recomputation reads; a run does nothing once any of them is gone.
    QPointer<FocusTimer> m_focus;
    QPointer<NowPlaying> m_music;
    QPointer<ClaudeStore> m_claude;
    QPointer<KeepAwake> m_awake;
    QPointer<TabPrefs> m_tabPrefs;
    bool m_livePending = false;
};
