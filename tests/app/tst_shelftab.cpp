#include "DesktopInput.h"
#include "DragHand.h"
#include "FakeColorSampler.h"
#include "FakeScreenCapture.h"
#include "LaunchedApp.h"
#include "PrivateBus.h"
#include "ShelfNames.h"
#include "TestMain.h"
#include "TiedChild.h"
#include "app/AppDelegate.h"
#include "notch/NotchModel.h"
#include "shelf/EmptyDrop.h"
#include "shelf/ShelfPane.h"
#include "shelf/ShelfRow.h"
#include "shelf/ShelfSelection.h"
#include "shelf/ShelfStore.h"
#include "shell/NotchContentHost.h"
#include "shell/NotchPanel.h"
#include "shell/NotchRootView.h"
#include "shell/NotchWindowController.h"

#include <QDir>
#include <QProcess>
#include <QScreen>

using namespace DesktopInput;

namespace {

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Presses with a modifier key held, as a user holding Ctrl does.
bool clickWith(const QString& held)
{
    return xdotool({QStringLiteral("keydown"), held}) && click() && xdotool({QStringLiteral("keyup"), held});
}

// The open notch, cut out of the screen.
void notchShot(const QString& name)
{
    QTest::qWait(120);
    const QImage screen = screenshot(name);
    const QString folder =
        qEnvironmentVariable("KESTRUM_BINARY_DIR", QDir::tempPath()) + QStringLiteral("/artifacts");
    screen.copy(QRect(screen.width() / 2 - 380, 0, 760, 330)).save(folder + QLatin1Char('/') + name);
}

void writeImage(const QString& path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path));
}

} // namespace

// The shelf tab in the real notch, with Kestrum's own start-up, under the test's X server: files
// come in from another program's drag, go out again by a drag into it, and the tab answers
// its shortcut. Time is the real clock's, since a drag out runs the notch's watch in its own loop.
class ShelfTabTest : public QObject
{
    Q_OBJECT

    PrivateBus m_bus;
    std::unique_ptr<AppDelegate> m_app;
    QString m_photo;
    QString m_report;
    QString m_notes;

    NotchModel& model() { return m_app->notch()->model(); }
    ShelfStore& shelf() { return m_app->shelf(); }
    ShelfPane* pane() { return m_app->notch()->panel().findChild<ShelfPane*>(); }

    QPoint tile(int index, int y = 38)
    {
        return pane()->row().mapToGlobal(QPoint(ShelfRow::kPadding + 108 * index + 50, y));
    }

    QStringList selectedNames() { return pane() ? fileNames(pane()->selection().selected()) : QStringList(); }

    void closeNotch()
    {
        model().forceClose();
        QVERIFY(pointerTo(QPoint(200, 800)));
        QTRY_VERIFY(!pane());
        QTest::qWait(350);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_bus.start());
        AppPlatform platform = testPlatform();
        platform.colorSampler = [] { return new FakeColorSampler; };
        platform.screenCapture = std::make_unique<FakeScreenCapture>();
        QVERIFY(launch(m_app, std::move(platform)));
        QVERIFY(pointerTo(QPoint(200, 800)));
        m_photo = QDir::home().filePath(QStringLiteral("sunset.jpg"));
        writeImage(m_photo, {900, 600}, QColor(240, 130, 40));
        m_report = QDir::home().filePath(QStringLiteral("report.pdf"));
        m_notes = QDir::home().filePath(QStringLiteral("notes.txt"));
        for (const QString& path : {m_report, m_notes}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("%PDF-1.4\n");
        }
    }

    void cleanupTestCase() { m_app.reset(); }

    void aFileDroppedOnTheNotchBecomesATile()
    {
        QVERIFY(shelf().items().isEmpty());
        std::unique_ptr<QProcess> source = startTiedChild(
            QStringLiteral(KESTRUM_DRAGSOURCE), {QStringLiteral("100"), QStringLiteral("300"),
                                                 QStringLiteral("200"), QStringLiteral("150"), m_photo});
        QCOMPARE(readLineFrom(*source, 5000).trimmed(), QByteArray("ready"));
        QTest::qWait(200);
        QVERIFY(pointerTo({200, 375}));
        QVERIFY(button(true));
        for (const QPoint step : {QPoint(400, 300), QPoint(700, 150), QPoint(900, 60)}) {
            QTest::qWait(60);
            QVERIFY(pointerTo(step));
        }
        // Over the drop zone the notch opens on the shelf, its empty drop target lit.
        QTRY_COMPARE(model().state(), NotchState::open);
        QCOMPARE(model().tab(), NotchTab::shelf);
        QTRY_VERIFY(pane());
        // Once the notch has grown to its open outline, the drag over it reaches the panel itself.
        QTRY_VERIFY(!m_app->notch()->rootView().animating());
        model().setDropTargeted(false);
        QVERIFY(pointerTo({960, 110}));
        QTRY_VERIFY(model().dropTargeted());
        QTRY_VERIFY(pane()->emptyDrop().targeted());
        QCOMPARE(pane()->emptyDrop().title(), QStringLiteral("Let go to shelve it"));
        QTRY_VERIFY(!pane()->emptyDrop().animating());
        notchShot(QStringLiteral("shelf-drop-targeted.png"));
        QVERIFY(button(false));
        QCOMPARE(readLineFrom(*source, 5000).trimmed(), QByteArray("dropped"));
        QTRY_COMPARE(shelf().items().size(), 1);
        QCOMPARE(shelf().items().first().url, QUrl::fromLocalFile(m_photo));
        QVERIFY(!model().dropTargeted());
        // The tile shows the photo's own picture once it is decoded.
        QTRY_VERIFY(shelf().thumbs().contains(QUrl::fromLocalFile(m_photo)));
        QTRY_VERIFY(!pane()->row().animating());
        QVERIFY(pointerTo({960, 250})); // off the tile, so it shows as it rests
        QTest::qWait(100);
        const QImage shot = screenshot(QStringLiteral("shelf-dropped.png"));
        const QColor middle = shot.pixelColor(tile(0));
        QVERIFY2(middle.red() > 200 && middle.green() > 100 && middle.blue() < 90, qPrintable(middle.name()));
        stopTiedChild(source);
        closeNotch();
    }

    void twoTilesDraggedOutArriveAndTheNotchClosesBehind()
    {
        shelf().add({QUrl::fromLocalFile(m_report), QUrl::fromLocalFile(m_notes)},
                    false); // report, notes, sunset
        std::unique_ptr<QProcess> target = startTiedChild(
            QStringLiteral(KESTRUM_DRAGSOURCE),
            {QStringLiteral("100"), QStringLiteral("500"), QStringLiteral("400"), QStringLiteral("200")});
        QCOMPARE(readLineFrom(*target, 5000).trimmed(), QByteArray("ready"));
        QVERIFY(pointerTo({960, 5}));
        QTRY_COMPARE(model().state(), NotchState::open);
        QTRY_VERIFY(pane());
        QTest::qWait(400);
        // The photo picked first, then the report added: the drop lists them in shelf order.
        QVERIFY(pointerTo(tile(2)));
        QTest::qWait(80);
        QVERIFY(click());
        QTRY_COMPARE(selectedNames(), QStringList{QStringLiteral("sunset.jpg")});
        QVERIFY(pointerTo(tile(0)));
        QTest::qWait(80);
        QVERIFY(clickWith(QStringLiteral("ctrl")));
        QTRY_COMPARE(selectedNames(),
                     (QStringList{QStringLiteral("report.pdf"), QStringLiteral("sunset.jpg")}));

        // The pane goes while the drag is still in the air; the drag keeps its source.
        bool goneInFlight = false;
        connect(pane(), &QObject::destroyed, this,
                [&goneInFlight] { goneInFlight = ShelfSelection::inFlight(); });
        DragHand hand(*target, tile(2),
                      {tile(2) + QPoint(6, 3), tile(2) + QPoint(20, 180), QPoint(500, 450), QPoint(300, 600),
                       QPoint(305, 602)});
        QTRY_VERIFY_WITH_TIMEOUT(hand.done(), 30000);
        QVERIFY(hand.wasOver());
        QCOMPARE(hand.nextLine(10000).trimmed(), "drop copy copy " +
                                                     QUrl::fromLocalFile(m_report).toEncoded() + ' ' +
                                                     QUrl::fromLocalFile(m_photo).toEncoded());
        QVERIFY(goneInFlight);
        QVERIFY(!pane());
        QVERIFY(model().state() != NotchState::open);
        QTRY_VERIFY(!model().draggingOut());
        QTRY_VERIFY(!ShelfSelection::inFlight());
        // Copies: every file where it was, every tile still on the shelf.
        for (const QString& path : {m_report, m_notes, m_photo})
            QVERIFY(QFileInfo::exists(path));
        QCOMPARE(shelf().items().size(), 3);
        stopTiedChild(target);
        QVERIFY(pointerTo(QPoint(200, 800)));
        QTest::qWait(700); // past the hold after a drag out
    }

    void itsShortcutOpensTheShelfWithTheFirstTileSelected()
    {
        QVERIFY(keys({QStringLiteral("ctrl+alt+2")}));
        QTRY_COMPARE(model().state(), NotchState::open);
        QCOMPARE(model().tab(), NotchTab::shelf);
        QTRY_VERIFY(pane());
        QTRY_COMPARE(selectedNames(), QStringList{QStringLiteral("report.pdf")});
        QVERIFY(!model().keyFocus()); // served
        QTRY_VERIFY(m_app->notch()->panel().isActiveWindow());
        QTRY_VERIFY(pane()->hasFocus());
        // The keys reach the tab.
        QVERIFY(keys({QStringLiteral("Right")}));
        QTRY_COMPARE(selectedNames(), QStringList{QStringLiteral("notes.txt")});
        QVERIFY(keys({QStringLiteral("shift+Right")}));
        QTRY_COMPARE(selectedNames(),
                     (QStringList{QStringLiteral("notes.txt"), QStringLiteral("sunset.jpg")}));
        QTRY_VERIFY(!m_app->notch()->rootView().animating() &&
                    !m_app->notch()->rootView().content().animating());
        notchShot(QStringLiteral("shelf-keyboard.png"));
        // Escape clears two selected and leaves the notch open; then it closes the notch.
        QVERIFY(keys({QStringLiteral("Escape")}));
        QTRY_VERIFY(selectedNames().isEmpty());
        QTest::qWait(100);
        QCOMPARE(model().state(), NotchState::open);
        QVERIFY(keys({QStringLiteral("Escape")}));
        QTRY_VERIFY(model().state() != NotchState::open);
        QCOMPARE(shelf().items().size(), 3);
    }
};

KESTRUM_TEST_MAIN_X11(ShelfTabTest)
#include "tst_shelftab.moc"
