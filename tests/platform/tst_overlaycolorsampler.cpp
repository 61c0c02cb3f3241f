#include "ShownWindows.h"
#include "TestMain.h"
#include "platform/OverlayColorSampler.h"
#include "platform/SamplerOverlay.h"

#include <QPointer>
#include <QProcess>
#include <QScreen>

namespace {

const QColor kSwatch(0x12, 0xAB, 0x34);

QColor onScreen(const QPoint& point)
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixelColor(point);
}

// Whether the whole window shows its colour: after an overlay goes, the window must have
// painted itself again before the next grab, or that grab would hold the old overlay.
bool swatchShown(const QRect& rect)
{
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
                             .toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != kSwatch)
                return false;
        }
    }
    return true;
}

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

} // namespace

class OverlayColorSamplerTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> swatch;
    std::optional<std::optional<QColor>> answer;
    QPointer<ColorSampler> sampler;

    void startSampler()
    {
        QTRY_VERIFY(swatchShown(swatch->geometry()));
        answer.reset();
        sampler = new OverlayColorSampler;
        sampler->start([this](std::optional<QColor> color) { answer = color; });
        QTRY_COMPARE(shownWindows<SamplerOverlay>().size(), 1);
        QVERIFY(QTest::qWaitForWindowExposed(shownWindows<SamplerOverlay>().first()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A window of a known colour on Xvfb's white root.
        swatch = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        QPalette palette;
        palette.setColor(QPalette::Window, kSwatch);
        swatch->setPalette(palette);
        swatch->setAutoFillBackground(true);
        swatch->setGeometry(200, 150, 120, 90);
        swatch->show();
        QVERIFY(QTest::qWaitForWindowExposed(swatch.get()));
    }

    void aClickPicksThePixelUnderIt_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QColor>("color");
        QTest::newRow("the window") << QPoint(250, 190) << kSwatch;
        QTest::newRow("its top left pixel") << QPoint(200, 150) << kSwatch;
        QTest::newRow("just outside it") << QPoint(199, 150) << QColor(Qt::white);
        QTest::newRow("the desktop") << QPoint(1500, 900) << QColor(Qt::white);
    }

    void aClickPicksThePixelUnderIt()
    {
        QFETCH(QPoint, point);
        QFETCH(QColor, color);
        startSampler();
        // The overlay shows the still grab, not a blank window.
        QTRY_COMPARE(onScreen({300, 230}), kSwatch);
        QCOMPARE(onScreen({1700, 100}), QColor(Qt::white));

        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(point.x()),
                         QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, std::optional<QColor>(color));
        QVERIFY(shownWindows<SamplerOverlay>().isEmpty());
        QTRY_VERIFY(!sampler); // gone once it has answered
    }

    void escapeDismissesIt()
    {
        startSampler();
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("250"),
                         QStringLiteral("190")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, std::nullopt);
        QVERIFY(shownWindows<SamplerOverlay>().isEmpty());
        QTRY_VERIFY(!sampler);
    }

    void theLoupeMagnifiesAroundThePointer()
    {
        startSampler();
        // The pointer just right of the window's edge: the loupe's left cells show the window.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("321"),
                         QStringLiteral("190")}));
        // The loupe sits below right of the pointer; its left column holds pixel 316, its middle 321.
        const QPoint loupe(321 + 22 + 2, 190 + 22 + 5 * 10 + 5);
        QTRY_COMPARE(onScreen(loupe), kSwatch);
        QCOMPARE(onScreen(loupe + QPoint(5 * 10 + 12, 0)), QColor(Qt::white));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_VERIFY(answer.has_value());
    }
};

KESTRUM_TEST_MAIN_X11(OverlayColorSamplerTest)
#include "tst_overlaycolorsampler.moc"
