/*
 * Tests the clipboard privacy section: the pause toggle, the menu that offers running apps, the
 * painted list of ignored apps and the file dialog for choosing more. Desktop files with known
 * names and icons are written once into the user's applications folder, and the tests look for
 * those names and that icon colour. Each test builds ClipboardPrivacy on the shared fake workspace
 * and then a section on top of it, so stored settings and running apps must be set before that.
 * User actions go in through the section, and the results are mostly read from ClipboardPrivacy.
 */
#include "FakeWorkspace.h"
#include "TestMain.h"
#include "clipboard/ClipboardPrivacy.h"
#include "settings/IgnoredAppList.h"
#include "settings/PrivacySection.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace {

QString applications()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/applications");
}

// A desktop file at `path`; an icon of its own file when `withIcon`.
void writeDesktopFile(const QString& path, const QByteArray& type, const QByteArray& name,
                      bool withIcon = true)
{
    // The folder may not exist yet, and opening a file for writing does not create it.
    QDir().mkpath(QFileInfo(path).path());
    QByteArray icon;
    if (withIcon) {
        // The picture lies beside the entry and is named by its path, so the icon does not depend
        // on an installed icon theme.
        const QString picture = path + QStringLiteral(".png");
        QImage image(16, 16, QImage::Format_RGB32);
        // The row test looks for this same colour in the painted list.
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(picture));
        icon = "Icon=" + QFile::encodeName(picture) + "\n";
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Without a picture `icon` is empty, and the entry simply has no Icon line.
    file.write("[Desktop Entry]\nType=" + type + "\nName=" + name + "\n" + icon + "Exec=true\n");
}

QStringList ids(const QList<ClipboardPrivacy::IgnoredApp>& apps)
{
    QStringList list;
    for (const auto& app : apps)
        list.append(app.id);
    return list;
}

QStringList actionTitles(const QMenu& menu)
{
    // Separators become "-", so one comparison covers the titles, their order and the place of the
    // separator.
    QStringList titles;
    for (const QAction* action : menu.actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

} // namespace

class PrivacySectionTest : public QObject
{
    Q_OBJECT

private:
    // One workspace serves all the tests. init() empties its apps, and a test that needs running
    // apps fills them in before it builds ClipboardPrivacy.
    FakeWorkspace m_workspace;

private Q_SLOTS:
    void initTestCase()
    {
        // The id used elsewhere is the file name without .desktop, while the title shown comes
        // from Name: org.example.Editor and Editor.
        writeDesktopFile(applications() + QStringLiteral("/org.example.Editor.desktop"), "Application",
                         "Editor");
        writeDesktopFile(applications() + QStringLiteral("/org.example.Notes.desktop"), "Application",
                         "Notes");
        writeDesktopFile(applications() + QStringLiteral("/org.example.Chat.desktop"), "Application", "Chat");
    }
    void init()
    {
        QSettings().clear();
        m_workspace.apps.clear();
    }

    void withNothingIgnored()
    {
        // Declared before the section, so it is destroyed after it.
        ClipboardPrivacy privacy(m_workspace);
        PrivacySection section(privacy);
        section.show();
        QCOMPARE(section.header()->text(), QStringLiteral("Privacy"));
        QVERIFY(section.pauseToggle().isVisible());
        QVERIFY(!section.pauseToggle().isChecked());
        QCOMPARE(section.passwordManagers().text(), QStringLiteral("Always ignored"));
        QCOMPARE(
            section.passwordManagers().parentWidget()->toolTip(),
            QStringLiteral("1Password, Bitwarden, Passwords and Keys, KWalletManager, KeePassXC, LastPass, "
                           "Dashlane, Enpass and Proton Pass"));
        QVERIFY(!section.ignoredList().isVisible());
        QCOMPARE(section.addButton().text(), QStringLiteral("Ignore copies from an app…"));
        QCOMPARE(
            section.footer()->text(),
            QStringLiteral("Everything in Kestrum stays on this computer. There's no account and nothing is "
                           "uploaded. For ignored apps, Kestrum goes by the app in front when you copy."));
        // No other application runs: the menu has only its last two items.
        Q_EMIT section.addMenu().aboutToShow();
        QCOMPARE(actionTitles(section.addMenu()), (QStringList{"-", "Choose from Applications…"}));
    }

    void pausingIsSavedAtOnce()
    {
        ClipboardPrivacy privacy(m_workspace);
        PrivacySection section(privacy);
        section.show();
        QTest::mouseClick(&section.pauseToggle(), Qt::LeftButton);
        QVERIFY(privacy.paused());
        // The flag is compared as text, because toString() gives "true" for a stored bool and for
        // a stored string alike.
        QCOMPARE(QSettings().value(ClipboardPrivacy::pausedKey).toString(), QStringLiteral("true"));
        privacy.setPaused(false); // from elsewhere: the toggle follows
        QVERIFY(!section.pauseToggle().isChecked());
    }

    void theMenuOffersTheRunningAppsAndAddsThem()
    {
        // The order is deliberately not alphabetical: the menu is expected to list Editor before
        // Notes. KeePassXC belongs to the password managers that are always ignored, and it is not
        // offered.
        m_workspace.apps = {RunningApp{QStringLiteral("org.example.Notes"), {}, 11},
                            RunningApp{QStringLiteral("org.example.Editor"), {}, 12},
                            RunningApp{QStringLiteral("org.keepassxc.KeePassXC"), {}, 13}};
        ClipboardPrivacy privacy(m_workspace);
        PrivacySection section(privacy);
        section.show();
        // Sending the signal by hand fills the menu without opening it on the screen.
        Q_EMIT section.addMenu().aboutToShow();
        QCOMPARE(actionTitles(section.addMenu()),
                 (QStringList{"Editor", "Notes", "-", "Choose from Applications…"}));
        // Index 1 is Notes, as the comparison above has just established.
        section.addMenu().actions().at(1)->trigger();
        QCOMPARE(ids(privacy.ignored()), QStringList{"org.example.Notes"});
        // The list may appear only after events have run, so this waits instead of checking once.
        QTRY_VERIFY(section.ignoredList().isVisible());
        // Made anew on the next opening: Notes is no longer offered.
        Q_EMIT section.addMenu().aboutToShow();
        QCOMPARE(actionTitles(section.addMenu()), (QStringList{"Editor", "-", "Choose from Applications…"}));
    }

    void rowsAndTheirMinusButtons()
    {
        // Stored before ClipboardPrivacy is built. The middle id has no desktop file, which makes
        // row 1 the missing application.
        QSettings().setValue(ClipboardPrivacy::ignoredKey,
                             QStringList{"org.example.Notes", "org.example.Missing", "org.example.Chat"});
        ClipboardPrivacy privacy(m_workspace);
        PrivacySection section(privacy);
        // The size is fixed before the section is shown, as the row rectangles and the grabbed
        // image below both depend on it.
        section.resize(420, section.sizeHint().height());
        section.show();
        IgnoredAppList& list = section.ignoredList();
        QVERIFY(list.isVisible());
        QCOMPARE(list.height(), 3 * IgnoredAppList::rowHeight);

        // The missing application's row shows the dashed frame, drawn in the secondary colour.
        const QImage drawn = list.grab().toImage();
        const QRect missing = list.iconRect(1);
        QCOMPARE(missing.size(), QSize(18, 18));
        // Counts the pixels in the icon's place that differ from the background, taken from the
        // corner. List positions are logical and the image is in device pixels, hence the factor:
        // at a ratio of 2, x = 5 is read at pixel 10.
        int inked = 0;
        for (int y = missing.top(); y <= missing.bottom(); ++y) {
            for (int x = missing.left(); x <= missing.right(); ++x)
                inked += drawn.pixelColor(x * drawn.devicePixelRatio(), y * drawn.devicePixelRatio()) !=
                         drawn.pixelColor(0, 0);
        }
        // The frame is only dashed, so a few of the 18 by 18 = 324 pixels are enough.
        QVERIFY(inked > 10);
        // Its neighbours show their own icons: dark cyan.
        const QColor notes = drawn.pixelColor(list.iconRect(0).center());
        QCOMPARE(notes, QColor(Qt::darkCyan));

        // The tooltip names the row's application.
        QHelpEvent help(QEvent::ToolTip, list.minusRect(0).center(),
                        list.mapToGlobal(list.minusRect(0).center()));
        // Sending the help event directly asks for the tooltip without waiting for the mouse to
        // rest.
        QCoreApplication::sendEvent(&list, &help);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Record copies from Notes again"));

        // Row 1 is the missing application. Once it is gone, Chat moves up from row 2 to row 1.
        QTest::mouseClick(&list, Qt::LeftButton, {}, list.minusRect(1).center());
        QCOMPARE(ids(privacy.ignored()), (QStringList{"org.example.Notes", "org.example.Chat"}));
        QTest::mouseClick(&list, Qt::LeftButton, {}, list.iconRect(0).center()); // not the button
        QCOMPARE(privacy.ignored().size(), 2);
        QTRY_COMPARE(list.height(), 2 * IgnoredAppList::rowHeight);
        // The lower row goes first, so the row above keeps its index: row 1 is Chat, then row 0 is
        // Notes.
        QTest::mouseClick(&list, Qt::LeftButton, {}, list.minusRect(1).center());
        QTest::mouseClick(&list, Qt::LeftButton, {}, list.minusRect(0).center());
        QVERIFY(privacy.ignored().isEmpty());
        QVERIFY(!list.isVisible());
    }

    void onlyApplicationsAreAdded()
    {
        // Three chosen files: an application, a link (no application) and one already ignored in
        // another letter case.
        QTemporaryDir elsewhere;
        const QString link = elsewhere.path() + QStringLiteral("/web.desktop");
        writeDesktopFile(link, "Link", "A web page");
        const QString notes = applications() + QStringLiteral("/org.example.Notes.desktop");
        const QString editor = applications() + QStringLiteral("/org.example.Editor.desktop");
        // Stored in capitals to show that ids are matched without regard to case, and that the
        // stored spelling stays.
        QSettings().setValue(ClipboardPrivacy::ignoredKey, QStringList{"ORG.EXAMPLE.NOTES"});
        ClipboardPrivacy privacy(m_workspace);
        PrivacySection section(privacy);
        // Called directly, without the dialog. The last path names a file that does not exist and
        // adds nothing.
        section.ignoreFiles({link, notes, editor, elsewhere.path() + QStringLiteral("/gone.desktop")});
        QCOMPARE(ids(privacy.ignored()), (QStringList{"ORG.EXAMPLE.NOTES", "org.example.Editor"}));
        QCOMPARE(privacy.ignored().last().name, QStringLiteral("Editor"));
    }

    void theDialogPicksDesktopFiles()
    {
        QTemporaryDir folder;
        writeDesktopFile(folder.path() + QStringLiteral("/one.desktop"), "Application", "One");
        writeDesktopFile(folder.path() + QStringLiteral("/two.desktop"), "Application", "Two");
        // A valid desktop file of another type, so the name filter lets it through and only its
        // Type can rule it out.
        writeDesktopFile(folder.path() + QStringLiteral("/three.desktop"), "Directory", "Three");
        ClipboardPrivacy privacy(m_workspace);
        PrivacySection section(privacy);
        section.show();

        // A QPointer turns null when the dialog is deleted, so the check after choose() holds
        // whether the dialog was deleted or only hidden.
        QPointer<QFileDialog> seen;
        // Set up before choose(), which does not return while the dialog is open. The timer fires
        // inside the dialog's own event loop.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            seen = dialog;
            if (!dialog)
                return;
            // The steps below reach into Qt's own dialog by the name of its line edit, which a
            // native dialog does not have.
            QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
            QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Ignore"));
            QCOMPARE(dialog->nameFilters(), QStringList{"Applications (*.desktop)"});
            QVERIFY(dialog->sidebarUrls().contains(QUrl::fromLocalFile(applications())));
            // Depends on the machine, so it is checked only where the folder exists.
            if (QDir(QStringLiteral("/usr/share/applications")).exists())
                QCOMPARE(dialog->directory().path(), QStringLiteral("/usr/share/applications"));
            // The bare file names typed next are looked up in this folder, so it is set first.
            dialog->setDirectory(folder.path());
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("\"two.desktop\" \"three.desktop\" \"one.desktop\""));
            // accept() is protected in QFileDialog and so is called by name. Queued, it runs after
            // this lambda has returned, not in the middle of it.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        section.choose();
        QVERIFY(seen.isNull() || !seen->isVisible());
        // Both applications, in the order the dialog lists them; the folder entry is not one.
        QStringList added = ids(privacy.ignored());
        // Sorted so that the comparison does not depend on how the dialog orders the files.
        added.sort();
        QCOMPARE(added, (QStringList{"one", "two"}));

        // Cancelled: nothing changes.
        QTimer::singleShot(0, this, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        section.choose();
        // Still the two from the first round.
        QCOMPARE(privacy.ignored().size(), 2);
    }
};

KESTRUM_TEST_MAIN(PrivacySectionTest)
#include "tst_privacysection.moc"
