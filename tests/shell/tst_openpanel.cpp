/*
 * Opens the notch by hovering, by shortcut and by dragging a file, then checks where keys, clicks
 * and drops end up and when the panel closes again. Input goes through the real X server, so
 * results arrive late and are awaited with QTRY checks, while the notch's own delays run on a
 * manual clock that moves only when a test advances it. One controller, built in initTestCase(),
 * serves all the tests; cleanup() brings it back to idle on the home tab with the keyboard in the
 * editor window. The capture handler, audio inputs and power are recorders or fakes, so their
 * effects can be read back.
 */
#include "DesktopInput.h"
#include "FakeAudioInputs.h"
#include "ManualClock.h"
#include "RecordingPower.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "TiedChild.h"
#include "core/Prefs.h"
#include "core/Shortcuts.h"
#include "home/AwakeButton.h"
#include "home/KeepAwake.h"
#include "home/MicButton.h"
#include "home/MicControl.h"
#include "notch/NotchModel.h"
#include "notch/TabPrefs.h"
#include "platform/X11Connection.h"
#include "platform/X11HotKeys.h"
#include "platform/X11PointerMonitor.h"
#include "shelf/ShelfStore.h"
#include "shell/CaptureButton.h"
#include "shell/HeaderButton.h"
#include "shell/NotchPanel.h"
#include "shell/NotchRootView.h"
#include "shell/NotchWindowController.h"
#include "shell/OpenContent.h"
#include "shell/OpenHeader.h"
#include "shell/PaneArea.h"
#include "shell/TabButton.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace std::chrono_literals;
using namespace DesktopInput;

namespace {

// The pointer helpers take screen coordinates, so the widget's own centre is mapped to global
// ones.
QPoint centreOf(const QWidget& widget)
{
    return widget.mapToGlobal(widget.rect().center());
}

// Asks the X server itself, so it sees what other programs would see. A failed request gives a
// null reply and counts as absent; a property that does not exist comes back with the type None.
// The value is not read.
bool hasProperty(const QWidget& widget, const QByteArray& name)
{
    xcb_connection_t* c = X11Connection::get();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, xcb_window_t(widget.winId()), X11Connection::atom(name), XCB_ATOM_ANY, 0, 4),
        nullptr);
    const bool present = reply && reply->type != XCB_NONE;
    std::free(reply);
    return present;
}

// A plain window that counts the clicks it gets.
class Below : public QWidget
{
public:
    // A running total for one window: a test that expects 0 and later 1 proves that the first
    // click never arrived.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// What each tab shows in this test: the home pane holds a text field, the others a line of text.
QWidget* fixturePane(NotchTab tab, QWidget* parent)
{
    auto* pane = new QWidget(parent);
    // Tests recognise the shown pane by this name, for example "clipboard" after Ctrl+3.
    pane->setObjectName(NotchTabs::rawValue(tab));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    if (tab == NotchTab::home) {
        auto* field = new QLineEdit(pane);
        // The click test finds the field by this name.
        field->setObjectName(QStringLiteral("field"));
        field->setPlaceholderText(QStringLiteral("Type here"));
        field->setFixedWidth(260);
        layout->addWidget(field);
    }
    auto* label = new QLabel(NotchTabs::title(tab) + QStringLiteral(" pane"), pane);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(150, 150, 150));
    label->setPalette(palette);
    layout->addWidget(label);
    return pane;
}

} // namespace

// The open panel in a real window on a private X server (1920 x 1080, white desktop, no
// window manager, no compositor), driven with the real pointer and keyboard through xdotool.
class OpenPanelTest : public QObject
{
    Q_OBJECT

    ManualClock clock;
    X11PointerMonitor pointer;
    X11HotKeys hotKeys;
    Prefs prefs;
    TabPrefs tabs;
    ShelfStore shelf{clock};
    // Declared before `awake`, which takes it in its initializer; members are built in the order
    // they are declared.
    std::shared_ptr<RecordingPower> power = std::make_shared<RecordingPower>();
    KeepAwake awake{power, clock};
    FakeAudioInputs inputs;
    // Stays empty until initTestCase() has filled `inputs`, which it refers to.
    std::unique_ptr<MicControl> mic;
    std::unique_ptr<NotchWindowController> controller;
    QLineEdit editor; // the user's own window, which has the keyboard
    QList<CaptureMode> captured;

    NotchModel& model() { return controller->model(); }
    NotchPanel& panel() { return controller->panel(); }
    // Null unless the open state's content is showing. header() dereferences it unchecked, so call
    // that only while the notch is open; hoverOpen() checks for it.
    OpenContent* content() { return qobject_cast<OpenContent*>(controller->rootView().content().current()); }
    OpenHeader& header() { return content()->header(); }

    void settle()
    {
        // Two seconds of manual time run out the notch's pending delays without waiting for them;
        // the wait below is real time, because the X server does not follow this clock.
        clock.advance(2s);
        QCoreApplication::processEvents();
        QTest::qWait(60); // let the X server draw what was sent
    }

    void hoverOpen(QPoint at = QPoint(960, 5))
    {
        // The default point is the middle of the top edge: 960 is half of 1920. A failed check in
        // this helper returns from the helper alone, and the test function that called it goes on.
        QVERIFY(pointerTo(at));
        QTRY_COMPARE(model().state(), NotchState::open);
        settle();
        QVERIFY(content());
    }

    void closeByLeaving()
    {
        QVERIFY(pointerTo({960, 700}));
        // The clock must not move before the controller has noticed that the pointer left, or the
        // closing delay would not have started yet. forceClose() then makes the end state the same
        // however the notch was opened.
        QTRY_VERIFY(!controller->hovering());
        clock.advance(280ms);
        model().forceClose();
        settle();
        QCOMPARE(model().state(), NotchState::idle);
    }

    QMenu* openMenuOf(CircleButton& button)
    {
        // Returns null when the pointer, the click or the menu fails, so callers check the result
        // before using it. The menu is looked up afresh in each poll, since the button may have
        // none before the click.
        if (!pointerTo(centreOf(button)) || !click())
            return nullptr;
        if (!QTest::qWaitFor([&] { return button.menu() && button.menu()->isVisible(); }, 3000))
            return nullptr;
        QTest::qWait(100); // mapped and grabbing
        return button.menu();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(X11Connection::get());
        // Parks the pointer far below the notch, so that the panel does not start out hovered.
        QVERIFY(pointerTo({960, 700}));
        inputs.state.sources = {FakeAudioInputs::microphone(1, QStringLiteral("Built-in microphone")),
                                FakeAudioInputs::microphone(2, QStringLiteral("USB headset"), true),
                                FakeAudioInputs::microphone(3, QStringLiteral("Webcam"))};
        inputs.state.defaultInput = 2;
        mic = std::make_unique<MicControl>(inputs);

        editor.setWindowFlag(Qt::FramelessWindowHint);
        // Low on the left, clear of the panel, of the parking point (960, 700) and of the drag's
        // path.
        editor.setGeometry(100, 900, 300, 30);
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));

        // The stores are handed over as plain pointers to members of this test, so these must
        // outlive the controller.
        controller = std::make_unique<NotchWindowController>(
            NotchStores{.shelf = &shelf, .awake = &awake, .prefs = &tabs, .mic = mic.get()}, prefs, pointer,
            clock);
        // The tabs' own panes are not the subject here: fixtures stand in for them.
        NotchModel* notch = &model();
        // A copy, which the factory below captures by value and passes on to the content it
        // builds.
        const NotchStores stores = controller->rootView().stores();
        controller->rootView().content().setFactory(NotchState::open, [this, notch, stores](QWidget* parent) {
            return new OpenContent(
                *notch, stores, clock, parent,
                [](NotchTab tab, const PaneContext&, QWidget* p) { return fixturePane(tab, p); });
        });
        // Records the mode and does nothing else, so a capture chosen in a test leaves the notch
        // open.
        model().setCapture([this](CaptureMode mode) { captured.append(mode); });
        // The tests send this shortcut as Ctrl+Alt+Space; it acts when the key is released.
        hotKeys.onKeyUp(Shortcuts::toggleNotch, [notch] { notch->toggleFromKeyboard(); });
        panel().show();
        controller->startMouseTracking();
        QVERIFY(QTest::qWaitForWindowExposed(&panel()));
        QVERIFY(pointer.usesRawEvents());
        // Another program's drag can find the panel as a drop target.
        QVERIFY(hasProperty(panel(), "XdndAware"));
    }

    void cleanupTestCase()
    {
        // The controller goes first, because its stores hold a plain pointer to `mic`.
        controller.reset();
        mic.reset();
    }

    // Runs after each test function and each data row, also after a failed one. A popup left open
    // is closed first, as it would hold the notch open and keep its grab on the input. The editor
    // is activated last and emptied, so the next test starts with the keyboard there and no text.
    void cleanup()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        model().forceClose();
        model().setTab(NotchTab::home);
        QVERIFY(pointerTo({960, 700}));
        QTRY_VERIFY(!controller->hovering() || model().state() != NotchState::open);
        settle();
        editor.activateWindow();
        QTRY_VERIFY(editor.isActiveWindow());
        editor.clear();
    }

    void keysActAfterAShortcutOpening()
    {
        QVERIFY(keys({QStringLiteral("ctrl+alt+space")}));
        QTRY_COMPARE(model().state(), NotchState::open);
        // Ctrl+3 goes to the window with the keyboard, so it may be sent only once the panel is
        // active.
        QTRY_VERIFY(panel().isActiveWindow());
        QVERIFY(keys({QStringLiteral("ctrl+3")}));
        QTRY_COMPARE(model().tab(), NotchTab::clipboard);
        settle();
        QCOMPARE(content()->paneArea().pane()->objectName(), QStringLiteral("clipboard"));
        QVERIFY(keys({QStringLiteral("Escape")}));
        QTRY_COMPARE(model().state(), NotchState::idle);
        // The keyboard goes back to the window that had it.
        QTRY_VERIFY(editor.isActiveWindow());
    }

    void keysStayWithTheUsersWindowAfterAHoverOpening()
    {
        hoverOpen();
        QVERIFY(!panel().isActiveWindow());
        // The same keys that steer the panel in the test above. "abc" is typed after them, so once
        // it shows in the editor the earlier keys have been dealt with too, and the tab and state
        // can be compared without waiting.
        QVERIFY(keys({QStringLiteral("ctrl+3"), QStringLiteral("Escape")}));
        QVERIFY(type(QStringLiteral("abc")));
        QTRY_COMPARE(editor.text(), QStringLiteral("abc"));
        QCOMPARE(model().tab(), NotchTab::home);
        QCOMPARE(model().state(), NotchState::open);
        closeByLeaving();
    }

    void aClickIntoAPaneFieldTakesTheTyping()
    {
        hoverOpen();
        auto* field = content()->paneArea().pane()->findChild<QLineEdit*>(QStringLiteral("field"));
        QVERIFY(field);
        QVERIFY(pointerTo(centreOf(*field)));
        QVERIFY(click());
        // A hover opening leaves the keyboard with the editor; the click on the field is what
        // moves it. Typing before the panel is active would land in the editor.
        QTRY_VERIFY(panel().isActiveWindow());
        QVERIFY(type(QStringLiteral("hello")));
        QTRY_COMPARE(field->text(), QStringLiteral("hello"));
        QCOMPARE(editor.text(), QString());
        QVERIFY(keys({QStringLiteral("Escape")}));
        QTRY_COMPARE(model().state(), NotchState::idle);
    }

    void nineTabsAndThePinTooltip()
    {
        // Set before opening, so the header has to show the dot and the pin from its first picture
        // on.
        model().setAttention({NotchTab::claude});
        model().setPinned(true);
        hoverOpen();
        QCOMPARE(header().tabButtons().size(), 9);
        QVERIFY(header().tabButton(NotchTab::home)->selected());
        QVERIFY(header().tabButton(NotchTab::claude)->dot());
        screenshot(QStringLiteral("open-panel.png"));

        QVERIFY(pointerTo(centreOf(header().pin())));
        QTRY_VERIFY(header().pin().hovered());
        // The tooltip follows Qt's own timer in real time, not the manual clock, hence the longer
        // limit.
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
        QCOMPARE(QToolTip::text(), QStringLiteral("Unpin: close when the pointer leaves"));
        screenshot(QStringLiteral("open-pin-tooltip.png"));
        // cleanup() resets neither the pin nor the attention dots, so they are undone here.
        model().setPinned(false);
        model().setAttention({});
        closeByLeaving();
    }

    void captureMenuWithTheKeyboard()
    {
        hoverOpen();
        QMenu* menu = openMenuOf(header().capture());
        QVERIFY(menu);
        // Mapped above the panel, as the panel's own popup.
        const QList<uint32_t> stack = stacking();
        // The list runs from bottom to top, so the larger index is the window in front. A menu
        // missing from it would give -1 and fail.
        QVERIFY(stack.indexOf(uint32_t(menu->winId())) > stack.indexOf(uint32_t(panel().winId())));
        QCOMPARE(menu->windowHandle()->transientParent(), panel().windowHandle());
        screenshot(QStringLiteral("open-capture-menu.png"));
        // The panel was opened by hovering and has no keyboard focus, so these keys reach the menu
        // through its grab. Down marks the first entry, the area capture, and Return picks it.
        QVERIFY(keys({QStringLiteral("Down"), QStringLiteral("Return")}));
        QTRY_COMPARE(captured, QList<CaptureMode>{CaptureMode::area});
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(model().state(), NotchState::open); // the screenshot closes the notch, not the menu
        // Later tests check that this list is empty.
        captured.clear();
        closeByLeaving();
    }

    void escapeClosesOnlyTheMenu()
    {
        // Opened from the shortcut, the panel has the keyboard and its own Escape.
        QVERIFY(keys({QStringLiteral("ctrl+alt+space")}));
        QTRY_VERIFY(panel().isActiveWindow());
        settle();
        QMenu* menu = openMenuOf(header().capture());
        QVERIFY(menu);
        QVERIFY(keys({QStringLiteral("Escape")}));
        QTRY_VERIFY(!menu->isVisible());
        // Gives an Escape that wrongly reached the panel as well the time to close it; compared at
        // once, the state could still read open by luck.
        QTest::qWait(150);
        QCOMPARE(model().state(), NotchState::open);
        QVERIFY(captured.isEmpty());
        // The next Escape is the panel's.
        QVERIFY(keys({QStringLiteral("Escape")}));
        QTRY_COMPARE(model().state(), NotchState::idle);
    }

    // The two openings differ in what closes them, so the same steps run once for each.
    void anOutsideClickClosesOnlyTheMenu_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("hover opening") << false;
        QTest::newRow("shortcut opening") << true;
    }

    void anOutsideClickClosesOnlyTheMenu()
    {
        QFETCH(bool, byKeyboard);
        Below below;
        below.setWindowFlag(Qt::FramelessWindowHint);
        // Covers x 580 to 799 and y 160 to 189, so the clicks at (640, 175) fall inside it.
        below.setGeometry(580, 160, 220, 30); // under the panel's window, below the open notch
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));
        // The window shown last would lie on top and take the click itself; the panel has to be
        // above it for the test to mean anything.
        panel().raise();
        QCoreApplication::processEvents();

        if (byKeyboard) {
            QVERIFY(keys({QStringLiteral("ctrl+alt+space")}));
            QTRY_VERIFY(panel().isActiveWindow());
            settle();
        } else {
            hoverOpen();
        }
        QMenu* menu = openMenuOf(header().capture());
        QVERIFY(menu);
        QVERIFY(pointerTo({640, 175}));
        QTest::qWait(100);
        QCOMPARE(model().state(), NotchState::open); // held open while its menu is
        QVERIFY(click());
        QTRY_VERIFY(!menu->isVisible());
        QTest::qWait(100);
        QCOMPARE(below.presses, 0);
        QCOMPARE(model().state(), NotchState::open); // that click was the menu's alone
        QVERIFY(captured.isEmpty());
        // Then the usual rules from where the pointer is: clicks away from the notch go through;
        // a hover opening closes after the delay, a shortcut opening at the click.
        QTRY_VERIFY(!controller->holdingForPopup());
        // Until the panel lets the mouse through at this spot, the second click would stop at its
        // window instead of reaching the one below.
        QTRY_VERIFY(panel().ignoresMouse());
        clock.advance(280ms);
        QCOMPARE(model().state(), byKeyboard ? NotchState::open : NotchState::idle);
        settle();
        // The second click at the same spot. It is the first that `below` receives, so the count
        // goes from 0 to 1. After a hover opening the notch is idle by now; after a shortcut
        // opening this click closes it.
        QVERIFY(click());
        QTRY_COMPARE(below.presses, 1);
        QTRY_COMPARE(model().state(), NotchState::idle);
    }

    void microphoneMenu()
    {
        hoverOpen();
        MicButton& button = header().mic();
        QTRY_VERIFY(button.mic());
        QVERIFY(button.active());
        QMenu* menu = openMenuOf(button);
        QVERIFY(menu);
        // Three inputs give five actions: the mute entry comes first and the inputs start at index
        // 2. Input 2, the default, is therefore at index 3 and has the check mark, while input 1
        // at index 2 has none.
        QCOMPARE(menu->actions().size(), 5);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Unmute microphone"));
        QVERIFY(!menu->actions().at(3)->icon().isNull()); // the check mark of the default input
        QVERIFY(menu->actions().at(2)->icon().isNull());
        screenshot(QStringLiteral("open-mic-menu.png"));
        QVERIFY(keys({QStringLiteral("Escape")}));
        QTRY_VERIFY(!menu->isVisible());
        closeByLeaving();
    }

    void aLongMicrophoneListBelowThePanel()
    {
        QList<AudioSource> many;
        for (quint32 id = 1; id <= 16; ++id)
            many.append(FakeAudioInputs::microphone(id, QStringLiteral("Microphone %1").arg(id), id == 2));
        // The fake's state changes first and is announced after; the control has the new list as
        // soon as announce() returns.
        inputs.state.sources = many;
        inputs.announce();
        QCOMPARE(mic->devices().size(), 16);

        hoverOpen();
        QMenu* menu = openMenuOf(header().mic());
        QVERIFY(menu);
        QAction* last = menu->actions().last();
        QCOMPARE(last->text(), QStringLiteral("Microphone 16"));
        // actionGeometry() is relative to the menu, so it is moved by the menu's position to get a
        // point for the pointer.
        const QRect item = menu->actionGeometry(last).translated(menu->geometry().topLeft());
        QVERIFY2(item.top() > panel().geometry().bottom() + 50, "the list reaches well below the panel");
        QVERIFY(pointerTo(item.center()));
        QTRY_VERIFY(menu->activeAction() == last);
        QTest::qWait(100);
        // Far longer than the 280 ms that close the notch further down. The pointer is outside the
        // panel all this time, so only the open menu keeps it open.
        clock.advance(1s);
        QCOMPARE(model().state(), NotchState::open);
        QVERIFY(menu->isVisible());
        QVERIFY(click());
        QTRY_COMPARE(mic->current(), 16u);
        QVERIFY(inputs.writes.contains(QStringLiteral("default 16")));
        QTRY_VERIFY(!controller->holdingForPopup());
        clock.advance(280ms);
        QCOMPARE(model().state(), NotchState::idle);

        // Puts back the three inputs of initTestCase(), since the control is shared by all the
        // tests.
        inputs.state.sources = {FakeAudioInputs::microphone(1, QStringLiteral("Built-in microphone")),
                                FakeAudioInputs::microphone(2, QStringLiteral("USB headset"), true),
                                FakeAudioInputs::microphone(3, QStringLiteral("Webcam"))};
        inputs.state.defaultInput = 2;
        inputs.announce();
    }

    void keepAwakeMenuWhileOn()
    {
        awake.turnOn(KeepAwake::Length::twoHours);
        QTRY_VERIFY(awake.isOn());
        // With the 2 s that hoverOpen() adds, 22 s of the 7200 are gone. The 7178 left are 1 h 59
        // min 38 s, and the label drops the seconds.
        clock.advance(20s);
        hoverOpen();
        QVERIFY(header().awake()->active());
        QMenu* menu = openMenuOf(*header().awake());
        QVERIFY(menu);
        QCOMPARE(menu->actions().last()->text(), QStringLiteral("Turn off (1h 59m left)"));
        screenshot(QStringLiteral("open-awake-menu.png"));
        QVERIFY(keys({QStringLiteral("Escape")}));
        QTRY_VERIFY(!menu->isVisible());
        awake.turnOff();
        closeByLeaving();
    }

    void aFileDraggedFromAnotherProgramLandsOnTheShelf()
    {
        const QString file = QDir::home().filePath(QStringLiteral("report.txt"));
        QVERIFY(TestFiles::write(file, "quarterly numbers"));
        // Starts on another tab, so that finding the shelf later shows that the drag switched to
        // it.
        model().setTab(NotchTab::note);
        clock.advance(1s);
        std::unique_ptr<QProcess> source = startTiedChild(
            QStringLiteral(KESTRUM_DRAGSOURCE), {QStringLiteral("100"), QStringLiteral("300"),
                                                 QStringLiteral("200"), QStringLiteral("150"), file});
        QCOMPARE(readLineFrom(*source, 5000).trimmed(), QByteArray("ready"));
        QTest::qWait(200);

        // Taken before the button goes down, so any difference afterwards comes from this drag.
        const quint64 before = pointer.dragChangeCount();
        // The middle of the source's window: 100 + 200 / 2 and 300 + 150 / 2.
        QVERIFY(pointerTo({200, 375}));
        QVERIFY(button(true));
        QTRY_VERIFY(pointer.dragChangeCount() != before);
        QTRY_VERIFY(pointer.dragCarriesFiles());
        // Moves in steps, as a hand would, so the source sees motion with the button held and the
        // drag approaches the notch from outside.
        for (const QPoint step : {QPoint(400, 300), QPoint(700, 150), QPoint(900, 60)})
            QVERIFY(pointerTo(step));
        // Over the drop zone the notch opens on the shelf, lit for the drop.
        QTRY_COMPARE(model().state(), NotchState::open);
        QCOMPARE(model().tab(), NotchTab::shelf);
        QVERIFY(model().dropTargeted());
        settle();
        // The drag itself reaching the open panel lights the highlight again.
        model().setDropTargeted(false);
        QVERIFY(pointerTo({960, 90}));
        QTRY_VERIFY(model().dropTargeted());
        QTest::qWait(100); // the panel's answer reaches the source
        screenshot(QStringLiteral("open-drop.png"));
        QVERIFY(button(false));
        QTRY_COMPARE(shelf.items().size(), 1);
        QCOMPARE(readLineFrom(*source, 5000).trimmed(), QByteArray("dropped"));
        QCOMPARE(shelf.items().first().url, QUrl::fromLocalFile(file));
        QCOMPARE(model().tab(), NotchTab::shelf);
        QVERIFY(!model().dropTargeted());
        stopTiedChild(source);
        shelf.clear();
        closeByLeaving();
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp; without it
// the class has no meta-object code and does not link.
KESTRUM_TEST_MAIN_X11(OpenPanelTest)
#include "tst_openpanel.moc"
