/*
 * Drives the whole settings window through a harness of fakes and checks what its controls show,
 * store and announce. Tests put stored settings in place before the harness is built, and set the
 * fakes' answers before the state is read, or change them later and call reread(). Clicks then go
 * through the real widgets, and the results are read back from QSettings, the signal spies and the
 * counters in the fakes. Two rules run through it: opening or rereading the window changes
 * nothing, and a user's change takes effect at once.
 */
#include "SettingsHarness.h"
#include "TestMain.h"
#include "core/Sounds.h"
#include "settings/AgentsSection.h"
#include "settings/Form.h"
#include "settings/GeneralSection.h"
#include "settings/PermissionsSection.h"
#include "settings/PrivacySection.h"
#include "settings/ShortcutsSection.h"
#include "settings/UpdatesSection.h"
#include "ui/Icon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

namespace {

// Every setting Kestrum keeps, as stored.
QMap<QString, QString> storedSettings()
{
    QSettings settings;
    QMap<QString, QString> all;
    // The values are compared as text, so a bool and its string form count as equal. The map is
    // ordered by key, which lets two snapshots be compared directly.
    for (const QString& key : settings.allKeys())
        all.insert(key, settings.value(key).toString());
    return all;
}

// A click on a checkbox or button as the user makes it.
void click(QAbstractButton& button)
{
    // A disabled button ignores the click, which the permissions test relies on.
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
}

void choose(QComboBox& picker, int index)
{
    // What the user's choice in the list does: the current item changes and `activated` fires.
    picker.setCurrentIndex(index);
    // Sent even when the index did not change, so picking the current item again still reaches the
    // handler. setCurrentIndex() alone would not emit it.
    Q_EMIT picker.activated(index);
}

} // namespace

class SettingsWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QSettings().clear(); }

    void contentHeight_data()
    {
        QTest::addColumn<int>("visible"); // -1: no screen
        QTest::addColumn<int>("height");
        // The height is the visible height less 60, but at most 640: 900 - 60 = 840 is cut to 640,
        // while 640 - 60 = 580 stays.
        QTest::newRow("tall screen") << 900 << 640;
        QTest::newRow("640 visible") << 640 << 580;
        QTest::newRow("500 visible") << 500 << 440;
        // 400 - 60 = 340 is less than the window's minimum height of 360, and contentHeight() does
        // not raise it.
        QTest::newRow("below the minimum") << 400 << 340;
        QTest::newRow("no screen") << -1 << 640;
    }
    void contentHeight()
    {
        QFETCH(int, visible);
        QFETCH(int, height);
        // An int column cannot hold "no screen", so a negative number stands for it and becomes an
        // empty optional here.
        QCOMPARE(SettingsWindow::contentHeight(visible < 0 ? std::nullopt : std::optional(visible)), height);
    }

    void openingTheWindowRunsNoHandler_data()
    {
        QTest::addColumn<bool>("loginOn");
        QTest::addColumn<QString>("sound"); // stored "sound.copy.style"; empty: none
        QTest::addColumn<bool>("downloads");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("nothing stored") << false << QString() << false << true;
        // Each value is the opposite of the first row's, so a control that ignored what is stored
        // would show up in one of the two.
        QTest::newRow("everything turned around") << true << "off" << true << false;
        QTest::newRow("grab stored") << false << "grab" << true << true;
    }
    void openingTheWindowRunsNoHandler()
    {
        QFETCH(bool, loginOn);
        QFETCH(QString, sound);
        QFETCH(bool, downloads);
        QFETCH(bool, drawn);
        {
            // The settings are written in a scope of their own, finished before the harness is
            // built.
            QSettings settings;
            // An empty `sound` leaves that key unset, while the two flags are written in each row.
            if (!sound.isEmpty())
                settings.setValue(QStringLiteral("sound.copy.style"), sound);
            settings.setValue(QStringLiteral("downloads.toShelf"), downloads);
            settings.setValue(QStringLiteral("notch.drawn"), drawn);
        }
        SettingsHarness harness;
        // Set before show(), so that the window finds this answer when it reads the login status.
        harness.login.on = loginOn;
        // The spies are in place before the window is shown, so a signal sent while the controls
        // get their first values is counted.
        QSignalSpy downloadsSpy(&harness.prefs, &Prefs::downloadsToShelfChanged);
        QSignalSpy drawnSpy(&harness.prefs, &Prefs::drawnNotchChanged);
        QSignalSpy updatesSpy(&harness.updater, &Updater::automaticallyChecksChanged);
        // Taken as late as possible, so that a later difference can only come from opening the
        // window.
        const QMap<QString, QString> before = storedSettings();

        harness.settings->show();
        QVERIFY(QTest::qWaitForWindowExposed(harness.settings->window()));
        // Runs what opening has queued, so a handler that fires late is caught by the checks below
        // too.
        QCoreApplication::processEvents();

        // `asked` collects the requests to change the login item; merely reading its status adds
        // nothing.
        QVERIFY(harness.login.asked.isEmpty());
        QCOMPARE(harness.copySounds, 0);
        QCOMPARE(storedSettings(), before);
        // Counts cannot be negative, so a sum of zero means that none of the three fired.
        QCOMPARE(downloadsSpy.count() + drawnSpy.count() + updatesSpy.count(), 0);
        const SettingsView::State state = harness.view().state();
        QCOMPARE(state.launchAtLogin, loginOn);
        QCOMPARE(state.loginError, std::nullopt);
        QCOMPARE(state.downloads, downloads);
        QCOMPARE(state.drawnNotch, drawn);
        // An unset sound reads as grab, like a stored "grab"; only "off" gives off.
        QCOMPARE(state.sound, sound == QLatin1String("off") ? CopySound::off : CopySound::grab);
        QVERIFY(state.screenOK);
        QVERIFY(!state.autoUpdate);
    }

    void oneWindowWithItsStateForGood()
    {
        SettingsHarness harness;
        harness.settings->show();
        QWidget* window = harness.settings->window();
        SettingsView* view = harness.settings->view();
        QCOMPARE(window->windowTitle(), QStringLiteral("Kestrum Settings"));
        QCOMPARE(window->width(), 460);
        // Minimum and maximum share the width of 460, so the user can change only the height, from
        // 360 to 2000.
        QCOMPARE(window->minimumSize(), QSize(460, 360));
        QCOMPARE(window->maximumSize(), QSize(460, 2000));
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));

        // The state is read once: a setting changed behind the window's back does not show...
        QSettings().setValue(QStringLiteral("downloads.toShelf"), true);
        harness.settings->show();
        QCOMPARE(harness.settings->window(), window);
        QCOMPARE(harness.settings->view(), view);
        QVERIFY(!view->state().downloads);
        // ...nor after closing: the window only hides, and comes back as the user left it.
        click(view->general().drawnNotchToggle());
        // The pointers taken at the start are still used after this, so closing must not delete
        // the window or its view.
        window->close();
        QVERIFY(!window->isVisible());
        harness.settings->show();
        QVERIFY(window->isVisible());
        QCOMPARE(harness.settings->view(), view);
        // Nothing was stored, so the drawn notch began on, and the one click turned it off.
        QVERIFY(!view->state().drawnNotch);
        QVERIFY(!view->state().downloads);
    }

    void sectionsInTheirOrder()
    {
        SettingsHarness harness;
        SettingsView& view = harness.view();
        const QList<FormSection*> sections{&view.general(),   &view.tabsSection(), &view.privacy(),
                                           &view.shortcuts(), &view.agents(),      &view.permissions(),
                                           &view.updates()};
        // An empty string stands for a section without a header, for which header() may be null.
        const QStringList headers{QString(),   "Tabs",        "Privacy", "Shortcuts",
                                  "AI agents", "Permissions", QString()};
        // Starts below zero so that a first section at the very top passes too. Each later one
        // must lie strictly lower.
        int y = -1;
        for (int i = 0; i < sections.size(); ++i) {
            FormSection* section = sections.at(i);
            QCOMPARE(section->header() ? section->header()->text() : QString(), headers.at(i));
            QVERIFY(section->isVisible());
            QVERIFY(section->y() > y);
            y = section->y();
        }
        QVERIFY(view.general().footer()->isHidden());
        QVERIFY(view.permissions().footer()->isHidden());
        QVERIFY(view.updates().footer()->isHidden());
        QCOMPARE(view.tabsSection().footer()->text(),
                 QStringLiteral("Live: the tab can take over the notch while something runs. Alerts: the tab "
                                "can pop up a message. Hiding a tab turns both off."));
        // Captions are set in pixels at about 10/13 of the text around them.
        const QFont body = view.general().font();
        // pixelSize() is -1 for a font set in points, so the check below shows that the size
        // really was given in pixels.
        const int captionPixels = view.tabsSection().footer()->font().pixelSize();
        QVERIFY(captionPixels > 0);
        // The tolerance allows for rounding to whole pixels: a body of 16 gives 12.3, and a
        // caption of 12 passes. QFontInfo gives the body's size in pixels even if it was set in
        // points.
        QVERIFY(std::abs(captionPixels - QFontInfo(body).pixelSize() * 10.0 / 13.0) <= 0.5);
        QCOMPARE(view.tabsSection().footer()->palette().color(QPalette::WindowText),
                 view.palette().color(QPalette::PlaceholderText));
    }

    void aRefusedLoginChangeStaysUntilTheNextOne_data()
    {
        QTest::addColumn<bool>("reportsOn"); // what the desktop says after refusing
        QTest::newRow("refused, still off") << false;
        QTest::newRow("refused, yet reported on") << true;
    }
    void aRefusedLoginChangeStaysUntilTheNextOne()
    {
        QFETCH(bool, reportsOn);
        SettingsHarness harness;
        GeneralSection& general = harness.view().general();
        // Set before the click, as it makes the fake login item refuse and supplies the reason
        // shown in the message.
        harness.login.refusal = QStringLiteral("Not a directory");
        harness.login.on = false;
        // The desktop's answer changes its status after the refusal, as a pending approval would.
        QObject::connect(
            &general.loginToggle(), &QCheckBox::clicked, &general,
            [&harness, reportsOn] { harness.login.on = reportsOn; }, Qt::QueuedConnection);

        // The queued lambda above has to wait for the event loop, so the click's own handler still
        // finds the login item off.
        click(general.loginToggle());
        // One request, to switch on: putting the toggle back after the refusal must not count as a
        // second one.
        QCOMPARE(harness.login.asked, QList<bool>{true});
        const QString message = QStringLiteral("The system didn't allow it: Not a directory");
        QCOMPARE(general.loginError(), message);
        QVERIFY(general.loginErrorText().isVisible());
        QCOMPARE(general.loginErrorText().palette().color(QPalette::WindowText), Form::error());
        QVERIFY(!general.launchAtLogin()); // read again from the desktop at once
        // Lets the queued lambda run, so that the status is already `reportsOn` when it is read
        // again below.
        QCoreApplication::processEvents();

        // Becoming active again reads the status anew; no handler runs, the message stays.
        harness.view().reread();
        QCOMPARE(general.launchAtLogin(), reportsOn);
        QCOMPARE(general.loginError(), message);
        QCOMPARE(harness.login.asked, QList<bool>{true});

        // The user's next change, which the desktop allows, clears it.
        harness.login.refusal.reset();
        // No events are processed after this click, as the queued lambda would then set the fake's
        // status back to `reportsOn`.
        click(general.loginToggle());
        // The second request is the opposite of what the toggle showed: reported on, it asks for
        // off; still off, it asks for on.
        QCOMPARE(harness.login.asked, (QList<bool>{true, !reportsOn}));
        QCOMPARE(general.loginError(), std::nullopt);
        QVERIFY(general.loginErrorText().isHidden());
        QCOMPARE(general.launchAtLogin(), !reportsOn);
    }

    void rereadFollowsTheDesktop()
    {
        SettingsHarness harness;
        SettingsView& view = harness.view();
        QVERIFY(!view.state().launchAtLogin);
        QVERIFY(view.state().screenOK);
        QVERIFY(view.permissions().allowedIcon().isVisible());
        // Both answers change behind the open window, and one reread() has to pick up the two of
        // them.
        harness.login.on = true;
        harness.capture.access = false;
        view.reread();
        QVERIFY(view.state().launchAtLogin);
        QVERIFY(!view.state().screenOK);
        QVERIFY(view.permissions().refusedIcon().isVisible());
        QVERIFY(!view.permissions().allowedIcon().isVisible());
        // The toggle moved because of the reread, not because of a click, so nothing may be asked
        // of the desktop.
        QVERIFY(harness.login.asked.isEmpty());
    }

    void theCopySound_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("written"); // empty: nothing written
        QTest::addColumn<int>("sounds");
        // Index 0 is Grab and 1 is Off. A sound is played only when the choice really changes to
        // Grab, as a sample of it.
        QTest::newRow("grab to off") << "grab" << 1 << "off" << 0;
        QTest::newRow("off to grab") << "off" << 0 << "grab" << 1;
        QTest::newRow("grab again") << "grab" << 0 << QString() << 0;
        QTest::newRow("nothing stored, off") << QString() << 1 << "off" << 0;
    }
    void theCopySound()
    {
        QFETCH(QString, stored);
        QFETCH(int, chosen);
        QFETCH(QString, written);
        QFETCH(int, sounds);
        if (!stored.isEmpty())
            QSettings().setValue(QStringLiteral("sound.copy.style"), stored);
        SettingsHarness harness;
        QComboBox& picker = harness.view().general().soundPicker();
        QCOMPARE(picker.count(), 2);
        QCOMPARE(picker.itemText(0), QStringLiteral("Grab"));
        QCOMPARE(picker.itemText(1), QStringLiteral("Off"));
        choose(picker, chosen);
        // Where nothing should be written, the old value must still be there.
        QCOMPARE(QSettings().value(QStringLiteral("sound.copy.style")).toString(),
                 written.isEmpty() ? stored : written);
        QCOMPARE(harness.copySounds, sounds);
        // Read through Sounds as well, so the stored text is also shown to be one that the rest of
        // the program understands.
        QCOMPARE(Sounds::copyStyle(), chosen == 0 ? CopySound::grab : CopySound::off);
    }

    void theTogglesWriteAndAnnounceEachTime()
    {
        SettingsHarness harness;
        GeneralSection& general = harness.view().general();
        QSignalSpy downloads(&harness.prefs, &Prefs::downloadsToShelfChanged);
        QSignalSpy drawn(&harness.prefs, &Prefs::drawnNotchChanged);
        // Switched on and off again: the two clicks must give two signals, even though the value
        // ends where it began.
        click(general.downloadsToggle());
        QVERIFY(Prefs::downloadsToShelf());
        click(general.downloadsToggle());
        QVERIFY(!Prefs::downloadsToShelf());
        QCOMPARE(downloads.count(), 2);
        click(general.drawnNotchToggle());
        QVERIFY(!Prefs::drawnNotch());
        QCOMPARE(QSettings().value(QStringLiteral("notch.drawn")).toString(), QStringLiteral("false"));
        QCOMPARE(drawn.count(), 1);
        // Still two, so the notch toggle does not announce a change of the downloads setting.
        QCOMPARE(downloads.count(), 2);
        QVERIFY(harness.login.asked.isEmpty());
    }

    void permissions_data()
    {
        QTest::addColumn<bool>("access");
        QTest::addColumn<bool>("page"); // the desktop has a settings page for screen access
        QTest::newRow("X11: allowed, nothing to open") << true << false;
        QTest::newRow("refused, with a page") << false << true;
    }
    void permissions()
    {
        QFETCH(bool, access);
        QFETCH(bool, page);
        SettingsHarness harness;
        // Set before the first call to view(), so the section starts with these answers and no
        // reread() is needed.
        harness.capture.access = access;
        harness.capture.hasSettingsPage = page;
        PermissionsSection& section = harness.view().permissions();
        QCOMPARE(section.allowedIcon().isVisible(), access);
        QCOMPARE(section.refusedIcon().isVisible(), !access);
        QCOMPARE(section.allowedIcon().name(), QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(section.refusedIcon().name(), QStringLiteral("exclamationmark.circle"));
        QCOMPARE(section.allowedIcon().palette().color(QPalette::WindowText), Form::allowed());
        QCOMPARE(section.refusedIcon().palette().color(QPalette::WindowText), Form::refused());
        // The status icon is drawn in its colour, not left blank.
        const QImage drawn = section.allowedIcon().grab().toImage();
        // Looks for one strong green pixel and stops at the first. The limits are loose because
        // smoothed edges blend with the background, and grab() paints the icon even in the row
        // where it is hidden.
        bool green = false;
        for (int y = 0; y < drawn.height() && !green; ++y) {
            for (int x = 0; x < drawn.width() && !green; ++x)
                green = drawn.pixelColor(x, y).alpha() > 200 && drawn.pixelColor(x, y).green() > 140 &&
                        drawn.pixelColor(x, y).red() < 100;
        }
        QVERIFY(green);

        QCOMPARE(section.screenOpen().isEnabled(), page);
        QCOMPARE(section.screenOpen().toolTip(),
                 page ? QString() : QStringLiteral("Nothing to set on this desktop"));
        // Disabled in both rows: the page for screen access makes no difference to automation.
        QVERIFY(!section.automationOpen().isEnabled());
        QCOMPARE(section.automationOpen().toolTip(), QStringLiteral("Nothing to set on this desktop"));
        click(section.screenOpen());
        // Without a page the button is disabled, so the same click opens nothing.
        QCOMPARE(harness.capture.settingsOpened, page ? 1 : 0);
        QCOMPARE(harness.capture.accessRequests, 0); // never asks
    }

    void theUpdateFlagIsWrittenOnlyOnAClick_data()
    {
        QTest::addColumn<QString>("stored"); // "updates.automaticCheck"; empty: none
        QTest::newRow("never set") << QString();
        QTest::newRow("already on") << "true";
        QTest::newRow("off") << "false";
    }
    void theUpdateFlagIsWrittenOnlyOnAClick()
    {
        QFETCH(QString, stored);
        if (!stored.isEmpty())
            QSettings().setValue(QStringLiteral("updates.automaticCheck"), stored);
        // A feed that is never fetched: no check runs while the window is open.
        SettingsHarness harness(QUrl(QStringLiteral("http://127.0.0.1:9/kestrum.json")));
        QSignalSpy spy(&harness.updater, &Updater::automaticallyChecksChanged);
        UpdatesSection& updates = harness.view().updates();
        QVERIFY(updates.toggle().isEnabled());
        // An unset flag counts as off, like "false".
        const bool on = stored == QLatin1String("true");
        QCOMPARE(updates.autoUpdate(), on);
        // Opening must not store a default: where the key was never set, it still reads as an
        // empty text.
        QCOMPARE(QSettings().value(QStringLiteral("updates.automaticCheck")).toString(), stored);
        QCOMPARE(spy.count(), 0);

        click(updates.toggle());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(harness.updater.automaticallyChecks(), !on);
        QCOMPARE(updates.autoUpdate(), !on);

        // Each time the toggle comes on screen it takes the updater's flag.
        harness.updater.setAutomaticallyChecks(on);
        // The window is hidden first because show() on a visible window is no new appearance. The
        // click left the toggle at the opposite of `on`, so it has to change back here.
        harness.settings->window()->hide();
        harness.settings->show();
        QCOMPARE(updates.autoUpdate(), on);
    }

    void withoutAFeedTheToggleCannotBeUsed()
    {
        // Stored as on, so that the test can tell a toggle that is disabled from one that is
        // merely off.
        QSettings().setValue(QStringLiteral("updates.automaticCheck"), true);
        SettingsHarness harness;
        UpdatesSection& updates = harness.view().updates();
        QVERIFY(!updates.toggle().isEnabled());
        QVERIFY(updates.autoUpdate()); // shows the flag all the same
        // The expected tooltip is built from the updater's own noFeed message, so rewording that
        // message does not break this test.
        Updater::Result none;
        none.kind = Updater::Result::Kind::noFeed;
        QCOMPARE(updates.toggle().toolTip(), Updater::message(none));
    }

    void versionAndLinks_data()
    {
        QTest::addColumn<QString>("website");
        QTest::addColumn<QString>("mail");
        QTest::newRow("both") << "https://kestrum.example/app"
                              << "help@kestrum.example";
        QTest::newRow("only mail") << QString() << "help@kestrum.example";
        QTest::newRow("none") << QString() << QString();
    }
    void versionAndLinks()
    {
        QFETCH(QString, website);
        QFETCH(QString, mail);
        // The version belongs to the whole application, so it is set before the window is built
        // and cleared at the end for the tests that follow.
        QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
        SettingsHarness harness(QUrl(), website, mail);
        UpdatesSection& updates = harness.view().updates();
        QCOMPARE(updates.version().text(), QStringLiteral("0.1.0"));
        QCOMPARE(updates.websiteLink().isVisible(), !website.isEmpty());
        QCOMPARE(updates.mailLink().isVisible(), !mail.isEmpty());
        if (!website.isEmpty()) {
            // The visible text is the host alone, without scheme or path, while the link opens the
            // full address.
            QVERIFY(updates.websiteLink().text().contains(QLatin1String(">kestrum.example</a>")));
            // Sent by hand in place of a click on the text, whose position depends on the font.
            Q_EMIT updates.websiteLink().linkActivated(QString());
            QCOMPARE(harness.opened.last(), QUrl(website));
        }
        if (!mail.isEmpty()) {
            QVERIFY(updates.mailLink().text().contains(QLatin1String(">help@kestrum.example</a>")));
            // The text shows the plain mail address, but what is opened must have the mailto
            // scheme in front.
            Q_EMIT updates.mailLink().linkActivated(QString());
            QCOMPARE(harness.opened.last(), QUrl(QStringLiteral("mailto:help@kestrum.example")));
        }
        QCoreApplication::setApplicationVersion(QString());
    }
};

KESTRUM_TEST_MAIN(SettingsWindowTest)
#include "tst_settingswindow.moc"
