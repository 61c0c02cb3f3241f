/*
 * Shows files through QuickLook and PreviewWindow and checks which window appears and what it
 * holds. A private bus stands in for the session: while a fake previewer is registered on it the
 * request must arrive there, and without one our own window must open. Scripts and launchers are
 * written so that running them would leave a marker file, whose absence is then checked. The
 * remaining tests open PreviewWindow directly to see how it sorts files and how much text it
 * reads.
 */
#include "PrivateBus.h"
#include "TestMain.h"
#include "platform/DBusFilePreview.h"
#include "shelf/PreviewWindow.h"
#include "shelf/QuickLook.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// GNOME's previewer as it answers on the bus, recording what it was asked to show.
class FakePreviewer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.NautilusPreviewer")

public:
    QStringList uris;
    QList<int> windows;
    QList<bool> closes;

public Q_SLOTS:
    // Exported on the bus under this exact name and argument order, so renaming the slot or
    // changing a type would break the call. One call adds one entry to each of the three lists.
    void ShowFile(const QString& uri, int window, bool closeIfShown)
    {
        uris.append(uri);
        windows.append(window);
        closes.append(closeIfShown);
    }
};

// Qt also lists top-level widgets that are hidden or already closed, so visibility is checked as
// well as type.
template <typename T> QList<T*> shown()
{
    QList<T*> list;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(window); found && found->isVisible())
            list.append(found);
    }
    return list;
}

// Works on the list returned by shown(), so windows that go away as they close do not disturb the
// loop.
void closeAll()
{
    for (PreviewWindow* window : shown<PreviewWindow>())
        window->close();
}

} // namespace

// A quick look at a file: the desktop's previewer over a private bus when it is there, our own
// window when not, and in neither case is the file run or opened in another program.
class QuickLookTest : public QObject
{
    Q_OBJECT

    PrivateBus bus;
    QTemporaryDir dir;
    // Built along with the test class, so before initTestCase starts the bus; it is first used
    // after that.
    DBusFilePreview preview;

    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        // In a lambda because QVERIFY returns without a value, which this function cannot do. The
        // file is flushed and closed when the function returns, so the caller finds the bytes on
        // disk.
        [&] { QVERIFY(file.open(QIODevice::WriteOnly)); }();
        file.write(bytes);
        return path(name);
    }

    QString image(const QString& name, QSize size)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        [&] { QVERIFY(picture.save(path(name))); }();
        return path(name);
    }

private Q_SLOTS:
    // Runs once, before the other tests; if it fails, Qt Test skips them all.
    void initTestCase()
    {
        QVERIFY(bus.start());
        QVERIFY(dir.isValid());
    }

    // Runs after each data row, even a failed one, so the tests that expect exactly one window or
    // none do not count an old one.
    void cleanup() { closeAll(); }

    void theDesktopPreviewerGetsTheFileEncoded()
    {
        FakePreviewer previewer;
        // A second, named connection to the same bus plays the part of another program.
        QDBusConnection other = QDBusConnection::connectToBus(bus.address(), QStringLiteral("previewer"));
        // The object is exported before the service name is taken, so whoever sees the name can
        // already call it.
        QVERIFY(other.registerObject(QStringLiteral("/org/gnome/NautilusPreviewer"), &previewer,
                                     QDBusConnection::ExportAllSlots));
        QVERIFY(other.registerService(DBusFilePreview::kService));
        const QString file = image(QStringLiteral("a b é.png"), {40, 30});
        QuickLook::show(QUrl::fromLocalFile(file), &preview);
        QTRY_COMPARE(previewer.uris.size(), 1);
        // The spaces become %20 and the é its two UTF-8 bytes, %C3%A9. The folder's part of the
        // address is encoded the same way.
        QCOMPARE(previewer.uris.first(), QUrl::fromLocalFile(dir.path()).toString(QUrl::FullyEncoded) +
                                             QStringLiteral("/a%20b%20%C3%A9.png"));
        QCOMPARE(previewer.windows.first(), 0);
        QCOMPARE(previewer.closes.first(), false);
        // Leaves time for a window of our own to turn up by mistake before the next line looks for
        // one.
        QTest::qWait(100);
        QVERIFY(shown<PreviewWindow>().isEmpty()); // the desktop's previewer shows it, not us
        // The name has to be given up, or the tests below would reach the fake previewer instead
        // of our own window.
        other.unregisterService(DBusFilePreview::kService);
        QDBusConnection::disconnectFromBus(QStringLiteral("previewer"));
    }

    void withoutItFilesThatWouldRunShowAsText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("content");
        QTest::newRow("a script") << "setup.sh"
                                  << "#!/bin/sh\ntouch '%1'\n";
        QTest::newRow("a launcher") << "tool.desktop"
                                    << "[Desktop Entry]\nType=Application\nName=Tool\nExec=touch '%1'\n";
        QTest::newRow("a page that would run script") << "page.txt"
                                                      << "<html><body onload=\"x\">%1</body></html>\n";
    }

    void withoutItFilesThatWouldRunShowAsText()
    {
        QFETCH(QString, name);
        QFETCH(QString, content);
        // Each row has a marker of its own, put in place of %1, so one row cannot pass or fail
        // through another's file.
        const QString marker = path(name + QStringLiteral(".ran"));
        const QString file = write(name, content.arg(marker).toUtf8());
        // With the execute bit set, a program that tried to run the file would not be stopped by
        // its permissions.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QuickLook::show(QUrl::fromLocalFile(file), &preview);
        QTRY_COMPARE(shown<PreviewWindow>().size(), 1);
        PreviewWindow* window = shown<PreviewWindow>().first();
        QCOMPARE(window->kind(), PreviewWindow::Kind::text);
        QCOMPARE(window->text(), content.arg(marker)); // plain text, exactly, markup and all
        // A program started by mistake needs a moment to create the marker, so looking at once
        // could miss it.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(marker));
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("detail");
        QTest::newRow("a picture") << "photo.png" << int(PreviewWindow::Kind::image) << "";
        QTest::newRow("a PDF") << "report.pdf" << int(PreviewWindow::Kind::other) << "9 bytes";
        // The bytes decide: text under an image's name does not decode, so it is shown with its
        // size, like an unknown file.
        QTest::newRow("a picture's name on text")
            << "fake.png" << int(PreviewWindow::Kind::other) << "10 bytes";
        QTest::newRow("a folder") << "Projects" << int(PreviewWindow::Kind::other) << "Folder";
        // Opening a pipe for reading blocks until somebody writes to it, and nobody does here, so
        // an attempt would hang the test.
        QTest::newRow("a pipe is never opened") << "pipe.txt" << int(PreviewWindow::Kind::other) << "0 bytes";
    }

    void kinds()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, detail);
        QString file = path(name);
        if (name == QLatin1String("photo.png"))
            image(name, {3000, 2000});
        else if (name == QLatin1String("report.pdf"))
            write(name, "%PDF-1.4\n");
        else if (name == QLatin1String("fake.png"))
            write(name, "plain text");
        else if (name == QLatin1String("Projects"))
            QDir().mkpath(file);
        else
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        PreviewWindow* window = PreviewWindow::open(file);
        QCOMPARE(int(window->kind()), kind);
        if (kind == int(PreviewWindow::Kind::image)) {
            // Fitted to the screen, never larger than it.
            const auto* picture = window->findChild<QLabel*>(QStringLiteral("preview-image"));
            QVERIFY(picture);
            const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
            const QSizeF size = picture->pixmap().deviceIndependentSize();
            QVERIFY(size.width() <= screen.width() && size.height() <= screen.height());
            // Fitting must not shrink the picture to next to nothing, which the check above would
            // let through.
            QVERIFY(size.width() > 100);
            // 3000 / 2000 * 100 is 150. Rounding allows for sides cut to whole pixels: 799 by 533
            // gives 149.9 and still passes.
            QCOMPARE(qRound(size.width() / size.height() * 100), 150);
        } else {
            const auto* label = window->findChild<QLabel*>(QStringLiteral("preview-size"));
            QVERIFY(label);
            QCOMPARE(label->text(), detail);
        }
        window->close();
    }

    // 307,200 letters of one byte each are written, and the window must hold exactly kTextLimit of
    // them. Bytes and characters are the same number here, so the check does not depend on which
    // of them is counted.
    void onlyTheStartOfALongTextIsRead()
    {
        const QString file = write(QStringLiteral("long.txt"), QByteArray(300 * 1024, 'a'));
        PreviewWindow* window = PreviewWindow::open(file);
        QCOMPARE(window->text().size(), PreviewWindow::kTextLimit);
        window->close();
    }
};

KESTRUM_TEST_MAIN(QuickLookTest)
#include "tst_quicklook.moc"
