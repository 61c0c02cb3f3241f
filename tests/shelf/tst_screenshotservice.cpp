/*
 * Drives the screenshot service from request to saved file with a fake capture, a clock moved by
 * hand and a real shelf and notch model, then checks the files, shelf entries and toasts that
 * result. A test calls capture(), makes the fake answer with an image or a null one, and runs the
 * event loop until busy() falls, because the end of a capture is handled later than the answer.
 * init() builds the objects afresh and wires the service's two callbacks to the notch, so closing
 * and toasts go through the model. The wait for the notch passes only when a test advances the
 * clock.
 */
#include "FakeScreenCapture.h"
#include "LogCapture.h"
#include "ManualClock.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "notch/NotchModel.h"
#include "shelf/ScreenshotService.h"
#include "shelf/ShelfStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace std::chrono_literals;
using Selection = ScreenCapture::Selection;

namespace {

// Local time is half an hour off UTC here, so a name made from UTC would show. A POSIX rule
// needs no time-zone database. Set before main, before anything reads the local zone.
const bool kLocalZone = qputenv("TZ", "IST-5:30");

// One flat colour makes any pixel a valid probe, so reading a single point tells which capture
// ended up in which file or toast. RGB32 has no alpha, so the colour read back compares equal to
// the one filled in.
QImage swatch(QSize size, QColor color)
{
    // The constructor leaves the pixels uninitialised; the fill is what defines them.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Worked out here on its own, so the tests compare with an expected path and do not ask the
// service where it saved.
QString screenshots()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) +
           QStringLiteral("/Screenshots");
}

// How long the notch takes to close here; the window controller's own wait is tested with it.
constexpr auto kNotchCloses = 450ms;

// A missing folder gives an empty list, so tests of captures that save nothing need no folder to
// exist. Hidden entries and dangling links are not listed with these flags, which is why
// takenNamesArePassedOver() lists the folder with more of them.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Qt Test runs init() before and cleanup() after each data row, not just each test. What survives
// from one row to the next is outside the objects: the folder, the settings and the umask.
class ScreenshotServiceTest : public QObject
{
    Q_OBJECT

private:
    // Declared first so that it is destroyed last: the model, the shelf and the service are built
    // on it, and it makes the closing timer.
    ManualClock m_clock;
    std::unique_ptr<NotchModel> m_model;
    std::unique_ptr<ShelfStore> m_shelf;
    std::unique_ptr<FakeScreenCapture> m_capture;
    std::unique_ptr<ScreenshotService> m_service;
    // Owns the timer that stands for the notch shrinking back. It stays empty until a capture
    // finds the notch showing something.
    std::unique_ptr<ClockTimer> m_closing;

    NotchModel& model() { return *m_model; }

    // Captures, answers with `image` and waits until the end has been handled.
    void shoot(CaptureMode mode, const QImage& image)
    {
        // With the notch at rest the fake is started within this call. After an earlier shot whose
        // toast still shows, it starts only once the clock has moved on.
        m_service->capture(mode);
        if (!m_capture->running()) // a toast was showing: the notch shrinks back first
            m_clock.advance(kNotchCloses);
        // A failing QVERIFY returns from this helper alone; the calling test is marked as failed
        // but goes on with its next line.
        QVERIFY(m_capture->running());
        m_capture->answer(image);
        // QTRY_VERIFY keeps the event loop turning, which the service needs to handle the answer.
        QTRY_VERIFY(!m_service->busy());
    }

    // The front of the shelf comes first, so the newest capture leads the list.
    QList<QUrl> shelved() const
    {
        QList<QUrl> urls;
        for (const ShelfItem& item : m_shelf->items())
            urls.append(item.url);
        return urls;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(kLocalZone);
        // One test leaves a plain file at this path and others leave a folder, so the removal has
        // to cope with both.
        TestFiles::remove(screenshots());
        // Cleared before the store below is built, so that entries saved by an earlier test cannot
        // turn up in this one.
        QSettings().remove(QStringLiteral("shelf.items"));
        // Gives the stem "Screenshot 2026-03-07 at 14.05.09" that several tests spell out. A
        // QDateTime made without a zone is in local time.
        m_clock.setNow(QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)));
        ScreenInfo screen;
        screen.frame = QRectF(0, 0, 1920, 1080);
        m_model = std::make_unique<NotchModel>(NotchGeometry(screen), m_clock);
        m_shelf = std::make_unique<ShelfStore>(m_clock);
        m_capture = std::make_unique<FakeScreenCapture>();
        m_service = std::make_unique<ScreenshotService>(*m_shelf, *m_capture, m_clock);
        // As the application wires it: the notch closes, and the capture waits while it shrinks.
        m_service->setCloseNotch([this](std::function<void()> closed) {
            // Read before forceClose(), which puts the model at rest; afterwards nothing would
            // tell whether the notch had to shrink. At rest means idle, or live while an activity
            // runs.
            const bool showing = model().state() != model().restingState();
            model().forceClose();
            if (!showing)
                closed();
            else
                m_closing = m_clock.after(kNotchCloses, std::move(closed));
        });
        // A toast about a shelved file is tied to the shelf tab, so the alert setting of that tab
        // can hold it back. The permission toast gets no tab and shows whatever the tabs allow.
        m_service->setOnToast([this](const Toast& toast, bool ofShelf) {
            model().showToast(toast, ofShelf ? std::optional(NotchTab::shelf) : std::nullopt);
        });
    }
    void cleanup()
    {
        // Torn down against the order of construction, so that each object goes before the ones it
        // uses. The timer is first because its callback leads back into the service.
        m_closing.reset();
        m_service.reset();
        m_capture.reset();
        m_shelf.reset();
        m_model.reset();
    }

    // The preview is the capture fitted into 60 x 60 with its shape kept, and not enlarged. 100 x
    // 400 scales by 60/400 to 15 x 60; 1920 x 1080 scales by 60/1920 to 60 x 33.75, which is
    // rounded to 34.
    void aCaptureLandsOnTheShelfWithItsToast_data()
    {
        QTest::addColumn<CaptureMode>("mode");
        QTest::addColumn<Selection>("selection");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("preview");
        QTest::newRow("area") << CaptureMode::area << Selection::area << QSize(300, 200) << QSize(60, 40);
        QTest::newRow("window") << CaptureMode::window << Selection::window << QSize(100, 400)
                                << QSize(15, 60);
        QTest::newRow("screen") << CaptureMode::screen << Selection::screen << QSize(1920, 1080)
                                << QSize(60, 34);
        QTest::newRow("a small one is not enlarged")
            << CaptureMode::area << Selection::area << QSize(40, 30) << QSize(40, 30);
    }
    void aCaptureLandsOnTheShelfWithItsToast()
    {
        QFETCH(CaptureMode, mode);
        QFETCH(Selection, selection);
        QFETCH(QSize, size);
        QFETCH(QSize, preview);
        // All three channels differ, so two of them swapped on the way to the file or the preview
        // would show.
        const QColor color(0x12, 0xAB, 0x34);

        m_service->capture(mode);
        QCOMPARE(m_capture->started, QList<Selection>{selection});
        QVERIFY(m_service->busy());
        m_capture->answer(swatch(size, color));
        QTRY_VERIFY(!m_service->busy());

        const QString path = screenshots() + QStringLiteral("/Screenshot 2026-03-07 at 14.05.09.png");
        QCOMPARE(filesIn(screenshots()), QStringList{QFileInfo(path).fileName()});
        // 0644 is what a umask of 022 leaves of 0666; capturesFollowTheUmask() tries other masks.
        QCOMPARE(TestFiles::mode(path), 0644);
        // Loaded from disk at full size, which shows that scaling for the preview did not touch
        // the saved picture.
        const QImage written(path);
        QCOMPARE(written.size(), size);
        QCOMPARE(written.pixelColor(size.width() / 2, size.height() / 2), color);

        QCOMPARE(m_shelf->items().size(), 1);
        QCOMPARE(m_shelf->items().first().url, QUrl::fromLocalFile(path));
        QVERIFY(m_shelf->items().first().isScreenshot);

        QCOMPARE(model().state(), NotchState::toast);
        QCOMPARE(model().toastTab(), std::optional(NotchTab::shelf));
        const Toast& toast = *model().toast();
        QCOMPARE(toast.title, QStringLiteral("Screenshot · %1 × %2").arg(size.width()).arg(size.height()));
        QCOMPARE(toast.detail, QStringLiteral("On the Shelf"));
        QVERIFY(!toast.wide);
        // deviceIndependentSize() divides the pixel ratio out, so the check holds for a preview
        // drawn at a higher ratio as well.
        QCOMPARE(toast.image.deviceIndependentSize().toSize(), preview);
        QCOMPARE(toast.image.pixelColor(preview.width() / 2, preview.height() / 2), color);
    }

    void fileNameIsTheLocalTimeToTheSecond_data()
    {
        QTest::addColumn<QDateTime>("at");
        // The rows stream plain literals into this column; Qt Test turns a const char* into a
        // QString.
        QTest::addColumn<QString>("name");
        QTest::newRow("afternoon") << QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9))
                                   << "Screenshot 2025-03-07 at 14.05.09.png";
        QTest::newRow("morning, on a 24-hour clock")
            << QDateTime(QDate(2025, 12, 31), QTime(9, 0, 0)) << "Screenshot 2025-12-31 at 09.00.00.png";
        QTest::newRow("midnight") << QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0))
                                  << "Screenshot 2026-01-01 at 00.00.00.png";
        // Rounding up instead of cutting off would move this name to midnight of the next day.
        QTest::newRow("milliseconds are dropped") << QDateTime(QDate(2025, 6, 30), QTime(23, 59, 59, 999))
                                                  << "Screenshot 2025-06-30 at 23.59.59.png";
        // 20:00 UTC plus the 5:30 of the test's zone is 01:30 on the next day, so day, month and
        // year change along with the time.
        QTest::newRow("a clock in UTC is named in local time")
            << QDateTime(QDate(2025, 12, 31), QTime(20, 0, 0), Qt::UTC)
            << "Screenshot 2026-01-01 at 01.30.00.png";
    }
    void fileNameIsTheLocalTimeToTheSecond()
    {
        QFETCH(QDateTime, at);
        QFETCH(QString, name);
        // The notch is at rest, so shoot() does not advance the clock and the name must show
        // exactly this time.
        m_clock.setNow(at);
        shoot(CaptureMode::screen, swatch({8, 8}, Qt::red));
        QCOMPARE(filesIn(screenshots()), QStringList{name});
    }

    // The second and third shots find the toast of the one before, so shoot() adds 450 ms for each
    // of them. With the 10 ms after every shot the third one is answered at 14:05:09.920, still
    // within the second. Raising kNotchCloses to 490 ms would push it into the next second and
    // change its name.
    void capturesWithinOneSecondKeepEveryFile()
    {
        const QList<QColor> colors{Qt::red, Qt::green, Qt::blue};
        for (const QColor& color : colors) {
            shoot(CaptureMode::screen, swatch({8, 8}, color));
            m_clock.advance(10ms);
        }
        const QString stem = screenshots() + QStringLiteral("/Screenshot 2026-03-07 at 14.05.09");
        const QStringList paths{stem + QStringLiteral(".png"), stem + QStringLiteral(" (2).png"),
                                stem + QStringLiteral(" (3).png")};
        // Numbers follow the order of the shots: the first keeps the plain name and later ones
        // count up from 2.
        for (int i = 0; i < paths.size(); ++i)
            QCOMPARE(QImage(paths.at(i)).pixelColor(0, 0), colors.at(i));
        // The shelf order is the reverse of the numbering, as a new capture goes to the front. The
        // extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(shelved(), (QList<QUrl>{QUrl::fromLocalFile(paths.at(2)), QUrl::fromLocalFile(paths.at(1)),
                                         QUrl::fromLocalFile(paths.at(0))}));
    }

    // Each mode is 0666 without the bits set in the umask, for example 0666 & ~027 = 0640. Both
    // columns are written in octal.
    void capturesFollowTheUmask_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("mode");
        QTest::newRow("022") << 022 << 0644;
        QTest::newRow("077") << 077 << 0600;
        QTest::newRow("027") << 027 << 0640;
    }

    // A capture is the user's own file: as private as the user's other new files, no more open.
    void capturesFollowTheUmask()
    {
        // This local hides the function of the same name, so the calls below need the leading
        // "::".
        QFETCH(int, umask);
        QFETCH(int, mode);
        // The umask belongs to the whole process. It is put back before the QCOMPARE, which would
        // leave the test on a mismatch; a check that fails inside shoot() returns only from there,
        // so the restoring line still runs.
        const mode_t previous = ::umask(mode_t(umask));
        shoot(CaptureMode::screen, swatch({8, 8}, Qt::red));
        ::umask(previous);
        QCOMPARE(TestFiles::mode(screenshots() + QStringLiteral("/Screenshot 2026-03-07 at 14.05.09.png")), mode);
    }

    void takenNamesArePassedOver_data()
    {
        QTest::addColumn<QStringList>("links");     // dangling links, made before the capture
        QTest::addColumn<QStringList>("files");     // files made before the capture
        QTest::addColumn<QStringList>("appearing"); // files made after the name was chosen
        QTest::addColumn<QString>("taken");         // the name the capture gets
        const QString first = QStringLiteral("Screenshot 2026-03-07 at 14.05.09.png");
        const QString second = QStringLiteral("Screenshot 2026-03-07 at 14.05.09 (2).png");
        const QString third = QStringLiteral("Screenshot 2026-03-07 at 14.05.09 (3).png");
        // QFile::exists() follows a link and reports a dangling one as missing, so a check by that
        // alone would take this name.
        QTest::newRow("a dangling link") << QStringList{first} << QStringList{} << QStringList{} << second;
        QTest::newRow("a file that appears at the chosen name")
            << QStringList{} << QStringList{} << QStringList{first} << second;
        // The link pushes the capture off the plain name, and the file then takes "(2)" before the
        // answer arrives, so the search has to go on to "(3)" at the time of writing.
        QTest::newRow("a link, then a file")
            << QStringList{first} << QStringList{} << QStringList{second} << third;
        // Both names are taken before the request, in two different ways, so "(3)" is the first
        // free one from the start.
        QTest::newRow("a file, then a link") << QStringList{second} << QStringList{first} << QStringList{} << third;
    }

    // A name that any entry has is left alone: a link is never written through, and a file that
    // appears meanwhile is never replaced.
    void takenNamesArePassedOver()
    {
        QFETCH(QStringList, links);
        QFETCH(QStringList, files);
        QFETCH(QStringList, appearing);
        QFETCH(QString, taken);
        QVERIFY(QDir().mkpath(screenshots()));
        // The links point to names that do not exist in this folder, so writing through one would
        // create a file here, which the check for emptiness below would find. It is removed first
        // because the rows share the home folder.
        const QString outside = QDir::homePath() + QStringLiteral("/outside");
        TestFiles::remove(outside);
        QVERIFY(QDir().mkpath(outside));
        for (const QString& name : links)
            QVERIFY(QFile::link(outside + QLatin1Char('/') + name, screenshots() + QLatin1Char('/') + name));
        for (const QString& name : files)
            QVERIFY(TestFiles::write(screenshots() + QLatin1Char('/') + name, "mine"));

        m_service->capture(CaptureMode::screen);
        QVERIFY(m_capture->running());
        for (const QString& name : appearing)
            QVERIFY(TestFiles::write(screenshots() + QLatin1Char('/') + name, "mine"));
        m_capture->answer(swatch({8, 8}, Qt::blue));
        QTRY_VERIFY(!m_service->busy());

        const QString path = screenshots() + QLatin1Char('/') + taken;
        QCOMPARE(QImage(path).pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(shelved(), QList<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(QDir(outside).isEmpty()); // nothing went through a link
        // isSymLink() looks at the entry itself, so it also holds for a dangling link and would
        // fail if a regular file had replaced it.
        for (const QString& name : links)
            QVERIFY(QFileInfo(screenshots() + QLatin1Char('/') + name).isSymLink());
        for (const QString& name : files + appearing)
            QCOMPARE(TestFiles::read(screenshots() + QLatin1Char('/') + name), QByteArray("mine"));
        // Nothing else is left in the folder, no temporary file either.
        QCOMPARE(QDir(screenshots()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
                 links.size() + files.size() + appearing.size() + 1);
    }

    void aRequestWhileOneRunsIsDropped()
    {
        // The notch is at rest, so this request reaches the fake at once and the next two find the
        // service busy.
        m_service->capture(CaptureMode::area);
        m_service->capture(CaptureMode::screen);
        m_service->capture(CaptureMode::window);
        QCOMPARE(m_capture->started, QList<Selection>{Selection::area});
        QCOMPARE(model().state(), NotchState::idle); // and nothing says so

        // Busy lasts until the end is handled, file or not; then a new request starts.
        m_capture->answer();
        // Answering only sets the end in motion. A request made at this point would still be
        // dropped.
        QVERIFY(m_service->busy());
        QTRY_VERIFY(!m_service->busy());
        m_service->capture(CaptureMode::screen);
        QCOMPARE(m_capture->started, (QList<Selection>{Selection::area, Selection::screen}));
    }

    // A notch showing anything beyond its resting state has to shrink first, so the capture waits;
    // at rest it starts within the call. The last column is the state after closing: live while an
    // activity runs, otherwise idle.
    void theNotchIsClosedBeforeTheCaptureStarts_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("waits"); // for the notch to shrink back
        QTest::addColumn<NotchState>("resting");
        QTest::newRow("open") << "open" << true << NotchState::idle;
        QTest::newRow("open and pinned") << "pinned" << true << NotchState::idle;
        QTest::newRow("showing a toast") << "toast" << true << NotchState::idle;
        QTest::newRow("open over a live activity") << "open live" << true << NotchState::live;
        QTest::newRow("idle") << "idle" << false << NotchState::idle;
        QTest::newRow("live") << "live" << false << NotchState::live;
    }
    void theNotchIsClosedBeforeTheCaptureStarts()
    {
        QFETCH(QString, before);
        QFETCH(bool, waits);
        QFETCH(NotchState, resting);
        // The words of the row add up: "open live" sets the activity and then opens the notch over
        // it, while "live" alone leaves it closed.
        if (before.contains(QLatin1String("live")))
            model().setLive(LiveKind::music);
        if (before.startsWith(QLatin1String("open")) || before == QLatin1String("pinned"))
            model().open();
        if (before == QLatin1String("pinned"))
            model().setPinned(true);
        if (before == QLatin1String("toast"))
            model().showToast(Toast(QStringLiteral("Downloaded · On the Shelf"), QStringLiteral("a.pdf")),
                              std::nullopt);
        std::optional<NotchState> stateAtStart;
        // Sampled inside the start itself, so a notch that closed only after the capture had begun
        // would be caught.
        m_capture->onStart = [this, &stateAtStart] { stateAtStart = model().state(); };

        m_service->capture(CaptureMode::area);
        // The model is at rest as soon as capture() returns; what waits is the start of the
        // capture, not the change of state.
        QCOMPARE(model().state(), resting);
        QVERIFY(!model().pinned());
        if (waits) {
            QVERIFY(m_capture->started.isEmpty());
            // At 449 ms nothing may have started; the last millisecond below completes the 450 and
            // sets the capture off.
            m_clock.advance(kNotchCloses - 1ms);
            QVERIFY(m_capture->started.isEmpty());
            // Waiting for the notch already counts as busy, so this request is dropped and the
            // list below holds the area capture alone.
            m_service->capture(CaptureMode::screen); // already busy
            m_clock.advance(1ms);
        }
        QCOMPARE(m_capture->started, QList<Selection>{Selection::area});
        QCOMPARE(stateAtStart, std::optional(resting));
        m_capture->answer();
        QTRY_VERIFY(!m_service->busy());
    }

    void aCancelledCaptureLeavesNothing_data()
    {
        QTest::addColumn<CaptureMode>("mode");
        QTest::newRow("area") << CaptureMode::area;
        QTest::newRow("window") << CaptureMode::window;
    }
    void aCancelledCaptureLeavesNothing()
    {
        QFETCH(CaptureMode, mode);
        // A null image ends the capture without a picture, so nothing may be written, shelved or
        // announced.
        shoot(mode, QImage());
        QVERIFY(filesIn(screenshots()).isEmpty());
        QVERIFY(m_shelf->items().isEmpty());
        QCOMPARE(model().state(), NotchState::idle);
        QVERIFY(!model().toast());

        shoot(mode, swatch({8, 8}, Qt::red)); // the next one works
        QCOMPARE(m_shelf->items().size(), 1);
    }

    // Three requests without access give one system prompt and two openings of the settings, since
    // the first request asks and the later ones do not ask again.
    void withoutAccessItAsksOnceAndThenPointsToTheSettings()
    {
        m_capture->access = false;
        model().setAlertsAllowed([](NotchTab) { return false; }); // the toast belongs to no tab
        QList<QUuid> toasts;
        for (CaptureMode mode : {CaptureMode::area, CaptureMode::screen, CaptureMode::window}) {
            m_service->capture(mode);
            // Nothing was started, so the service is free again within the call and no event loop
            // is needed.
            QVERIFY(!m_service->busy());
            QVERIFY(m_service->askedThisLaunch());
            QCOMPARE(model().state(), NotchState::toast);
            QCOMPARE(model().toast()->title, QStringLiteral("Screenshots need permission"));
            QCOMPARE(model().toast()->detail, QStringLiteral("Allow Kestrum in Screen Recording"));
            QVERIFY(model().toast()->image.isNull());
            QCOMPARE(model().toastTab(), std::nullopt);
            // Collected to show that each refusal brings a toast of its own. Closing the notch
            // afterwards lets the next pass begin at rest.
            toasts.append(model().toast()->id);
            model().forceClose();
        }
        QCOMPARE(m_capture->accessRequests, 1);
        QCOMPARE(m_capture->settingsOpened, 2);
        QVERIFY(m_capture->started.isEmpty());
        QVERIFY(toasts.at(0) != toasts.at(1) && toasts.at(1) != toasts.at(2));

        m_capture->access = true; // granted meanwhile
        // The same service object now captures normally, so an earlier refusal is not remembered
        // as final.
        shoot(CaptureMode::screen, swatch({8, 8}, Qt::red));
        QCOMPARE(m_shelf->items().size(), 1);
    }

    // Access is settled before the notch is told to close. The other order would shut an open
    // notch for a capture that cannot run.
    void withoutAccessTheOpenNotchStaysOpen()
    {
        m_capture->access = false;
        model().open();
        m_service->capture(CaptureMode::area);
        QCOMPARE(m_capture->accessRequests, 1);
        QCOMPARE(model().state(), NotchState::open); // not closed, so the toast is dropped
        QVERIFY(!model().toast());
    }

    void withShelfAlertsOffTheShotIsShelvedWithoutAToast()
    {
        // The toast of a saved capture is tied to the shelf tab by the callback in init(), so this
        // filter stops it while the file is still shelved.
        model().setAlertsAllowed([](NotchTab tab) { return tab != NotchTab::shelf; });
        shoot(CaptureMode::screen, swatch({8, 8}, Qt::red));
        QCOMPARE(m_shelf->items().size(), 1);
        QCOMPARE(model().state(), NotchState::idle);
    }

    void aCaptureThatCannotStartEndsAtOnce()
    {
        // If a refused start left the service busy, the second request below would be dropped.
        m_capture->refusesToStart = true;
        m_service->capture(CaptureMode::area);
        QVERIFY(!m_service->busy());
        QCOMPARE(model().state(), NotchState::idle);
        m_capture->refusesToStart = false;
        m_service->capture(CaptureMode::area);
        // The refused try is not in the fake's list, so the single entry is the second request.
        QCOMPARE(m_capture->started, QList<Selection>{Selection::area});
    }

    void aFolderThatCannotBeMadeEndsQuietly()
    {
        // A file where the folder belongs: the folder cannot be made, even as root.
        QVERIFY(QDir().mkpath(QFileInfo(screenshots()).path()));
        // Stands at the very path of the folder, while the parent exists, so creating the folder
        // is the step that fails.
        QVERIFY(TestFiles::write(screenshots(), "not a folder"));
        LogCapture log;
        shoot(CaptureMode::screen, swatch({8, 8}, Qt::red));
        QVERIFY(m_shelf->items().isEmpty());
        QCOMPARE(model().state(), NotchState::idle);
        // The failure goes to the log, exactly once, and the user's notch stays idle.
        QCOMPARE(log.linesStartingWith(QStringLiteral("Kestrum: could not save the screenshot")).size(), 1);
        QCOMPARE(TestFiles::read(screenshots()), QByteArray("not a folder"));
    }

    void anAnswerAfterTheServiceIsGoneDoesNothing()
    {
        m_service->capture(CaptureMode::screen);
        // The fake outlives the service here and still has a capture running, so its answer comes
        // when there is no service left to take it.
        m_service.reset();
        m_capture->answer(swatch({8, 8}, Qt::red));
        // Gives whatever the answer may have queued a chance to run before the checks look for
        // traces of it.
        QCoreApplication::processEvents();
        QVERIFY(filesIn(screenshots()).isEmpty());
        QVERIFY(m_shelf->items().isEmpty());
        QCOMPARE(model().state(), NotchState::idle);
    }
};

KESTRUM_TEST_MAIN(ScreenshotServiceTest)
#include "tst_screenshotservice.moc"
