/*
 * Sends simulated keys to the shortcuts section of the settings and checks what comes of them in
 * the recorder's text, in QSettings and in the combinations the fake registry has grabbed. A test
 * builds a Fixture, may set up foreign combinations on its registry, and then calls open(), since
 * there is no section before that. Focus steers the rest: a recorder that gains it suspends the
 * registry and empties the grabs, and the grabs return once recording ends. QSettings is shared by
 * the tests, so it is cleared before each of them.
 */
#include "FakeHotKeys.h"
#include "TestMain.h"
#include "core/Shortcuts.h"
#include "settings/ShortcutRecorder.h"
#include "settings/ShortcutsSection.h"

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QToolButton>

namespace {

// Or-ing a Qt::Key onto this gives a QKeyCombination, the form that press() and the sets of
// grabbed and foreign combinations work with.
constexpr auto kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;

// The section in a window of its own that has the keyboard, and the registry's handlers
// attached the way the application attaches them.
struct Fixture
{
    // Has to stay above window: members are destroyed in reverse order, so the registry outlives
    // the section that was built on it.
    FakeHotKeys keys;
    // Stored names in the order their handlers ran; comparing the whole list also catches a second
    // or a wrong shortcut firing.
    QStringList fired;
    std::unique_ptr<QWidget> window;
    // Owned by window through the Qt parent, so it dangles once window is reset.
    ShortcutsSection* section = nullptr;

    // The handlers capture this, so the fixture has to stay where it was constructed.
    Fixture()
    {
        // row is captured by value, as the handler runs long after the loop and its reference are
        // gone.
        for (const ShortcutRow& row : ShortcutRow::all())
            keys.onKeyUp(row.name, [this, row] { fired.append(row.name.stored); });
        for (const ShortcutName& tab : Shortcuts::tabs())
            keys.onKeyUp(tab, [this, tab] { fired.append(tab.stored); });
    }
    // Kept apart from the constructor so that a test can change the registry first and see how the
    // section comes up in that state.
    void open()
    {
        window = std::make_unique<QWidget>();
        // Somewhere else to put the keyboard, and where it goes first.
        auto* other = new QLineEdit(window.get());
        // leave() searches by this name; a search by type alone could return a line edit inside
        // one of the recorders.
        other->setObjectName(QStringLiteral("elsewhere"));
        // Created after the line edit, so the recorders come later in the focus chain and none
        // starts recording when the window becomes active.
        section = new ShortcutsSection(keys, window.get());
        other->move(0, section->sizeHint().height());
        section->resize(420, section->sizeHint().height());
        window->resize(420, section->height() + 40);
        window->show();
        window->activateWindow();
        // hasFocus() is true only in the active window, so without this wait the focus steps below
        // could fail.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Dereferences the lookup unchecked: stored has to name a shortcut with a recorder of its own,
    // such as openTab1.
    ShortcutRecorder& recorder(const QString& stored) { return *section->recorder(stored); }
    // Waits in the event loop until the focus has arrived, since the registry is suspended and
    // resumed on focus changes.
    void focus(QWidget& widget)
    {
        widget.setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(widget.hasFocus());
    }
    void leave() { focus(*window->findChild<QLineEdit*>(QStringLiteral("elsewhere"))); }
};

} // namespace

class ShortcutsSectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row too. Without it, the first row of aBareKeyIsRefused would leave
    // Ctrl+Alt+J stored for openNote, and the second would fail its check that nothing is stored.
    void init() { QSettings().clear(); }

    void rowsCaptionAndFooter()
    {
        Fixture fixture;
        fixture.open();
        ShortcutsSection& section = *fixture.section;
        QCOMPARE(section.header()->text(), QStringLiteral("Shortcuts"));
        QStringList titles;
        QStringList shown;
        for (ShortcutRecorder* recorder : section.recorders()) {
            titles.append(recorder->accessibleName());
            shown.append(recorder->text());
        }
        // The order counts as well: it is the order in which recorders() lists them.
        QCOMPARE(titles, (QStringList{"Open or close the notch", "Clipboard history", "Note", "Add a task",
                                      "Start or pause focus", "Pick a color", "Keep awake for an hour",
                                      "Screenshot an area", "Screenshot a window",
                                      "Screenshot the full screen", "Open tab 1"}));
        QCOMPARE(shown, (QStringList{"Ctrl+Alt+Space", "Ctrl+Alt+V", "Ctrl+Alt+N", "Ctrl+Alt+T", "Ctrl+Alt+F",
                                     "Ctrl+Alt+C", "Ctrl+Alt+K", "Alt+Super+4", "Alt+Super+5", "Alt+Super+3",
                                     "Ctrl+Alt+1"}));
        // Of the tabs, just the first has a recorder, so this caption has to tell the user about
        // the other eight.
        QCOMPARE(ShortcutsSection::tabsCaption(),
                 QStringLiteral("Tabs 2 to 9 follow the same pattern (Ctrl+Alt+2 \u2026 Ctrl+Alt+9)."));
        QCOMPARE(section.footer()->text(),
                 QStringLiteral(
                     "In the open notch: Ctrl+1\u20139 switch tabs, Ctrl+P pins, Esc closes. "
                     "Clipboard: \u2191\u2193 and Return copy, Alt+1\u20139 copy a row, Ctrl+S stars. "
                     "Tasks: \u2191\u2193, Space ticks off. Shelf: \u2190\u2192, Space previews, Return "
                     "opens, Delete removes. Screenshots go to the Shelf, never the clipboard."));
        // isHidden() asks about the label itself, whatever the state of its parents.
        for (ShortcutRecorder* recorder : section.recorders())
            QVERIFY(section.problem(recorder->name().stored)->isHidden());
    }

    // written and shown differ as soon as Super is involved: the setting says Meta and puts it
    // first, while the recorder says Super and puts it after Ctrl and Alt. So Meta+Alt+Space is
    // shown as Alt+Super+Space.
    void recordingWorksAtOnceAndOnlyForItsShortcut_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        QTest::newRow("clipboard") << "openClipboard" << int(Qt::Key_B) << int(kCtrlAlt) << "Ctrl+Alt+B"
                                   << "Ctrl+Alt+B";
        QTest::newRow("toggle with Super") << "toggleNotch" << int(Qt::Key_Space)
                                           << int(Qt::AltModifier | Qt::MetaModifier) << "Meta+Alt+Space"
                                           << "Alt+Super+Space";
        // Moves tab 1 off the common pattern, with the digit of tab 7 but other modifiers, so
        // Ctrl+Alt+7 must still belong to tab 7 afterwards.
        QTest::newRow("tab 1") << "openTab1" << int(Qt::Key_7) << int(Qt::ControlModifier | Qt::MetaModifier)
                               << "Meta+Ctrl+7"
                               << "Ctrl+Super+7";
        // Zero modifiers are enough here, as an F-key is accepted alone.
        QTest::newRow("an F-key alone") << "addTask" << int(Qt::Key_F8) << 0 << "F8"
                                        << "F8";
    }
    void recordingWorksAtOnceAndOnlyForItsShortcut()
    {
        QFETCH(QString, stored);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, written);
        QFETCH(QString, shown);
        Fixture fixture;
        fixture.open();
        ShortcutRecorder& recorder = fixture.recorder(stored);
        // Has to be read before the key click, because the same call returns the new combination
        // afterwards.
        const QKeyCombination before = *HotKeys::combination(recorder.name());

        fixture.focus(recorder);
        QVERIFY(fixture.keys.suspended()); // the keys reach the recorder, not the grabs
        QVERIFY(fixture.keys.grabbed.isEmpty());
        QTest::keyClick(&recorder, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(QSettings().value(QStringLiteral("shortcuts/") + stored).toString(), written);
        QCOMPARE(recorder.text(), shown);
        QVERIFY(!recorder.hasFocus()); // one combination, then it stops
        QVERIFY(!fixture.keys.suspended());
        const QKeyCombination now = *HotKeys::combination(recorder.name());
        QVERIFY(fixture.keys.grabbed.contains(now));
        QVERIFY(!fixture.keys.grabbed.contains(before));
        // The 11 shortcuts with a recorder plus tabs 2 to 9 make 11 + 8 = 19; the new combination
        // replaces the old one, so the number stays.
        QCOMPARE(fixture.keys.grabbed.size(), 19); // every other shortcut kept its own

        fixture.keys.press(now);
        QCOMPARE(fixture.fired, QStringList{stored});
        fixture.fired.clear();
        // The old combination must be dead, not just an extra way to fire the shortcut.
        fixture.keys.press(before);
        QVERIFY(fixture.fired.isEmpty());
        // Tabs 2 to 9 keep theirs.
        for (int n = 2; n <= 9; ++n)
            QCOMPARE(*HotKeys::combination(Shortcuts::tabs().at(n - 1)), kCtrlAlt | Qt::Key(Qt::Key_0 + n));
    }

    void aBareKeyIsRefused_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("a letter") << int(Qt::Key_B) << 0;
        // Shift does not count as a modifier here, since Shift and a letter is ordinary typing.
        QTest::newRow("shift and a letter") << int(Qt::Key_B) << int(Qt::ShiftModifier);
        QTest::newRow("space") << int(Qt::Key_Space) << 0;
    }
    void aBareKeyIsRefused()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Fixture fixture;
        fixture.open();
        ShortcutRecorder& recorder = fixture.recorder(QStringLiteral("openNote"));
        fixture.focus(recorder);
        QTest::keyClick(&recorder, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Asks for the key, not its value: a removed shortcut is stored as an empty text and would
        // read the same as one not stored.
        QVERIFY(!QSettings().contains(QStringLiteral("shortcuts/openNote")));
        QCOMPARE(recorder.text(), QStringLiteral("Ctrl+Alt+N"));
        QVERIFY(recorder.hasFocus()); // still recording
        QLabel* problem = fixture.section->problem(QStringLiteral("openNote"));
        QVERIFY(problem->isVisible());
        QCOMPARE(problem->text(), QStringLiteral("A shortcut needs Ctrl, Alt or Super, or an F-key."));
        // A proper one afterwards is taken, and the line goes.
        QTest::keyClick(&recorder, Qt::Key_J, kCtrlAlt);
        // The second click came without a new focus() call, so the refusal must have left the
        // recorder recording.
        QCOMPARE(QSettings().value(QStringLiteral("shortcuts/openNote")).toString(),
                 QStringLiteral("Ctrl+Alt+J"));
        QVERIFY(problem->isHidden());
    }

    void modifiersAloneEscapeAndClearing()
    {
        Fixture fixture;
        fixture.open();
        ShortcutRecorder& recorder = fixture.recorder(QStringLiteral("pickColor"));
        fixture.focus(recorder);
        // Holding modifiers records nothing yet; Super on its own key is one of them.
        QTest::keyPress(&recorder, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyPress(&recorder, Qt::Key_Super_L, Qt::ControlModifier | Qt::MetaModifier);
        // The trailing plus stands for the key still to come.
        QCOMPARE(recorder.text(), QStringLiteral("Ctrl+Super+"));
        // The modifiers passed with a release are those still down after it: Ctrl here, then none.
        QTest::keyRelease(&recorder, Qt::Key_Super_L, Qt::ControlModifier);
        QTest::keyRelease(&recorder, Qt::Key_Control, Qt::NoModifier);
        QCOMPARE(recorder.text(), QStringLiteral("Ctrl+Alt+C"));
        QVERIFY(!QSettings().contains(QStringLiteral("shortcuts/pickColor")));
        // Escape gives up and lets go of the keyboard.
        QTest::keyClick(&recorder, Qt::Key_Escape);
        QVERIFY(!recorder.hasFocus());
        QVERIFY(!fixture.keys.suspended());
        QVERIFY(!QSettings().contains(QStringLiteral("shortcuts/pickColor")));

        // Backspace removes the shortcut: stored as an empty text, no longer grabbed.
        fixture.focus(recorder);
        QTest::keyClick(&recorder, Qt::Key_Backspace);
        QCOMPARE(QSettings().value(QStringLiteral("shortcuts/pickColor")).toString(), QString());
        // value() gives an empty text for an absent key too, so this check is what tells a removed
        // shortcut from an untouched one.
        QVERIFY(QSettings().contains(QStringLiteral("shortcuts/pickColor")));
        QCOMPARE(recorder.text(), QString());
        // While a recorder records, nothing is grabbed, and the check for Ctrl+Alt+C would pass
        // for any combination. Leaving first brings the other grabs back and makes it count.
        fixture.leave();
        QCOMPARE(fixture.keys.availability(QStringLiteral("pickColor")), HotKeys::Availability::removed);
        QVERIFY(!fixture.keys.grabbed.contains(kCtrlAlt | Qt::Key_C));

        // The clear button does the same for another one.
        ShortcutRecorder& note = fixture.recorder(QStringLiteral("openNote"));
        fixture.focus(note);
        // Qt puts the clear button inside the line edit as a child, hence the search in two steps.
        auto* clear = note.findChild<QLineEdit*>()->findChild<QToolButton*>();
        QVERIFY(clear);
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(QSettings().value(QStringLiteral("shortcuts/openNote")).toString(), QString());
        QCOMPARE(note.text(), QString());
    }

    void aCombinationHeldElsewhereIsSaidInRed()
    {
        Fixture fixture;
        fixture.keys.heldElsewhere.insert(kCtrlAlt | Qt::Key_B);
        fixture.keys.reload();
        fixture.open();
        ShortcutRecorder& clipboard = fixture.recorder(QStringLiteral("openClipboard"));
        QLabel* problem = fixture.section->problem(QStringLiteral("openClipboard"));
        // No shortcut uses Ctrl+Alt+B by default, so the foreign grab concerns nobody until it is
        // recorded.
        QVERIFY(problem->isHidden());
        fixture.focus(clipboard);
        QTest::keyClick(&clipboard, Qt::Key_B, kCtrlAlt);
        // Unlike a bare key, a combination in use elsewhere is taken by the recorder, and the
        // conflict is reported afterwards.
        QCOMPARE(fixture.keys.availability(QStringLiteral("openClipboard")),
                 HotKeys::Availability::heldElsewhere);
        QVERIFY(problem->isVisible());
        QCOMPARE(problem->text(), QStringLiteral("Another program uses Ctrl+Alt+B."));

        // Recording the old one back makes it work again.
        fixture.focus(clipboard);
        QTest::keyClick(&clipboard, Qt::Key_V, kCtrlAlt);
        QCOMPARE(fixture.keys.availability(QStringLiteral("openClipboard")), HotKeys::Availability::active);
        QVERIFY(problem->isHidden());
        // The handler was attached once, in the fixture's constructor, and has to survive both
        // changes of combination.
        fixture.keys.press(kCtrlAlt | Qt::Key_V);
        QCOMPARE(fixture.fired, QStringList{"openClipboard"});
    }

    void aShortcutHeldElsewhereFromTheStart()
    {
        Fixture fixture;
        fixture.keys.heldElsewhere.insert(kCtrlAlt | Qt::Key_K);
        // Comes before open(), so the section has to show the conflict from the state it finds,
        // with no later change to prompt it.
        fixture.keys.reload();
        fixture.open();
        QLabel* problem = fixture.section->problem(QStringLiteral("keepAwake"));
        QVERIFY(problem->isVisible());
        QCOMPARE(problem->text(), QStringLiteral("Another program uses Ctrl+Alt+K."));
        // The other program lets go: the next reload takes it, and the line goes.
        fixture.keys.heldElsewhere.clear();
        fixture.keys.reload();
        QVERIFY(problem->isHidden());
    }

    void leavingTheRecorderGivesTheKeysBack()
    {
        Fixture fixture;
        fixture.open();
        QCOMPARE(fixture.keys.grabbed.size(), 19);
        fixture.focus(fixture.recorder(QStringLiteral("focusToggle")));
        QVERIFY(fixture.keys.grabbed.isEmpty());
        // One recorder loses the focus as the other gains it; the first one's resume must not
        // cancel the second one's suspend.
        fixture.focus(fixture.recorder(QStringLiteral("keepAwake"))); // from one recorder to the next
        QVERIFY(fixture.keys.suspended());
        fixture.leave();
        QVERIFY(!fixture.keys.suspended());
        // A single leave() brings all 19 back, so the move between two recorders must not leave an
        // extra suspension behind.
        QCOMPARE(fixture.keys.grabbed.size(), 19);
        // Closing the window while recording gives them back too.
        fixture.focus(fixture.recorder(QStringLiteral("keepAwake")));
        // Destroys the recorder while it has the focus; the registry belongs to the fixture and
        // lives on, so it can still be checked.
        fixture.window.reset();
        QVERIFY(!fixture.keys.suspended());
        QCOMPARE(fixture.keys.grabbed.size(), 19);
    }
};

// The test class is declared in a source file, so its moc output has to be included below it for
// the slots to be found and linked.
KESTRUM_TEST_MAIN(ShortcutsSectionTest)
#include "tst_shortcutssection.moc"
