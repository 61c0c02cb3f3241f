/*
 * Checks the building blocks of the notch's look: colours, fonts, icons, buttons and badges, and
 * then the motion between views. Each test makes the objects it needs and shares no state with the
 * others. The host and spring tests run on a ManualClock, so advance() moves the animation by a
 * known amount without real waiting, and both end by checking that no timer is left pending.
 */
#include "ManualClock.h"
#include "TestMain.h"
#include "shell/NotchContentHost.h"
#include "shell/NotchContentTransition.h"
#include "ui/Badge.h"
#include "ui/ChipButton.h"
#include "ui/Icon.h"
#include "ui/NotchSpring.h"
#include "ui/Theme.h"

#include <QEnterEvent>
#include <QLabel>
#include <QSignalSpy>

using namespace std::chrono_literals;
namespace Transition = NotchContentTransition;

class NotchLookTest : public QObject
{
    Q_OBJECT

    static void hover(QWidget& widget, bool on)
    {
        // sendEvent() delivers at once, so the caller can read the hover colours on the next line
        // without a real pointer or a turn of the event loop.
        if (on) {
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QCoreApplication::sendEvent(&widget, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(&widget, &leave);
        }
    }

private Q_SLOTS:
    void colours_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("text") << Theme::text() << QColor::fromRgbF(0.96f, 0.96f, 0.96f);
        QTest::newRow("raised") << Theme::raised() << QColor::fromRgbF(0.115f, 0.115f, 0.115f);
        QTest::newRow("glow") << Theme::glow() << QColor::fromRgbF(1, 0.78f, 0.60f);
        QTest::newRow("break") << Theme::breakTint() << QColor::fromRgbF(0.45f, 0.78f, 0.95f);
        QTest::newRow("palette live is the theme's") << Palette::live() << Theme::live();
        QTest::newRow("warn") << Palette::warn() << QColor::fromRgbF(1, 0.71f, 0.28f);
        QTest::newRow("agent") << Palette::agent() << QColor::fromRgbF(0.73f, 0.65f, 1);
    }

    void colours()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, expected);
        QCOMPARE(colour, expected);
        QCOMPARE(colour.alpha(), 255);
    }

    // Every pane's text is Inter, whose medium face is a face of its own: a medium label must not
    // come out as the regular one.
    void fontsHaveTheirWeights()
    {
        const QFont medium = Theme::font(13, QFont::Medium);
        const QFont regular = Theme::font(13);
        // QFontInfo reports the font that was actually matched, not the one asked for, so a
        // fallback family or a missing medium face fails here.
        QCOMPARE(QFontInfo(medium).family(), QStringLiteral("Inter"));
        QCOMPARE(QFontInfo(medium).pixelSize(), 13);
        QCOMPARE(QFontInfo(medium).weight(), int(QFont::Medium));
        QCOMPARE(QFontInfo(regular).weight(), int(QFont::Normal));
        const QString text = QStringLiteral("Editing NotchWindowController.cpp");
        QVERIFY(QFontMetricsF(medium).horizontalAdvance(text) > QFontMetricsF(regular).horizontalAdvance(text));
        // Countdowns keep digits of one width.
        const QFontMetricsF digits(Theme::monospacedDigits(13, QFont::Medium));
        // In many fonts a 1 is narrower than a 0; equal widths here mean that a countdown does not
        // shift as its digits change.
        QCOMPARE(digits.horizontalAdvance(QStringLiteral("11:11")), digits.horizontalAdvance(QStringLiteral("00:00")));
    }

    // The symbol rows fit a square of 1.3 times the size, rounded to whole pixels: 12 * 1.3 = 15.6
    // gives 16, and 15 * 1.3 = 19.5 gives 20. The freedesktop name gets no such enlargement.
    void iconSquare_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("side");
        QTest::newRow("12 points: 15.6 rounds to 16") << "pin.fill" << 12.0 << 16;
        QTest::newRow("15 points: 19.5 rounds up to 20") << "pin.fill" << 15.0 << 20;
        QTest::newRow("a freedesktop name is drawn at its size") << "document-open-symbolic" << 15.0 << 15;
    }

    void iconSquare()
    {
        QFETCH(QString, name);
        QFETCH(double, size);
        QFETCH(int, side);
        QCOMPARE(Icon::side(name, size), side);
        QCOMPARE(Icon(name, size).size(), QSize(side, side));
    }

    void everySymbolDrawsInTheTint()
    {
        const QHash<QString, Icon::Source>& table = Icon::assets();
        // Pins the number of names, so adding or removing a symbol means changing this line. Names
        // may share an asset, as the next check shows, so this is not a count of image files.
        QCOMPARE(table.size(), 38);
        QCOMPARE(table.value(QStringLiteral("cup.and.saucer")).asset, table.value(QStringLiteral("cup.and.saucer.fill")).asset);
        const QColor tint = Theme::live();
        for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
            const QImage image = Icon::render(it.key(), 20, tint).toImage();
            QVERIFY2(!image.isNull(), qPrintable(it.key()));
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    // Pixels under half opacity are background or the glyph's soft edges, where
                    // the colour read back is too imprecise to compare.
                    if (pixel.alpha() < 128)
                        continue;
                    ++opaque;
                    // A template: only the glyph's shape counts, its colour is the tint's.
                    QVERIFY2(qAbs(pixel.red() - tint.red()) <= 2 && qAbs(pixel.green() - tint.green()) <= 2 &&
                                 qAbs(pixel.blue() - tint.blue()) <= 2,
                             qPrintable(it.key()));
                }
            }
            // Without this an image with no opaque pixel would pass, as the loop would have
            // compared nothing.
            QVERIFY2(opaque > 8, qPrintable(it.key()));
        }
    }

    void unknownSymbolDrawsNothing()
    {
        QVERIFY(Icon::render(QStringLiteral("no.such.symbol"), 16, Theme::text()).isNull());
    }

    void chipButton()
    {
        int clicks = 0;
        ChipButton plain(QStringLiteral("Clear"), std::nullopt, [&] { ++clicks; });
        QCOMPARE(plain.height(), 20);
        QCOMPARE(plain.textColor(), Theme::mute());
        QCOMPARE(plain.fillColor(), Theme::grey(0.11));
        hover(plain, true);
        QVERIFY(plain.hovered());
        QCOMPARE(plain.textColor(), Theme::text());
        QCOMPARE(plain.fillColor(), Theme::grey(0.17));
        hover(plain, false);
        QCOMPARE(plain.textColor(), Theme::mute());
        QTest::mouseClick(&plain, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(clicks, 1);

        // A tinted button keeps its colours under the pointer. Its fill is the tint at an opacity
        // of 0.16.
        ChipButton tinted(QStringLiteral("Allow"), Theme::ok(), {});
        QColor fill = Theme::ok();
        fill.setAlphaF(0.16f);
        for (bool on : {false, true}) {
            hover(tinted, on);
            QCOMPARE(tinted.textColor(), Theme::ok());
            QCOMPARE(tinted.fillColor(), fill);
        }
    }

    void badge()
    {
        Badge plain(QStringLiteral("3/5"), std::nullopt, new QLabel(QStringLiteral("•")));
        QCOMPARE(plain.height(), 18);
        QCOMPARE(plain.textColor(), Theme::mute());
        QCOMPARE(plain.fillColor(), Theme::chip());
        QCOMPARE(plain.text(), QStringLiteral("3/5"));
        Badge tinted(QStringLiteral("Live"), Theme::live());
        QCOMPARE(tinted.textColor(), Theme::live());
        // The same 0.16 as a tinted button's fill, in steps of 255: 0.16 * 255 = 40.8, rounded to
        // 41.
        QCOMPARE(tinted.fillColor().alpha(), 41);
    }

    // The old view is gone after 100 ms and the new one is still hidden at 120 ms, so the two are
    // not seen together. Arriving grows from 0.96 without blur; leaving shrinks to 0.82 and blurs
    // to 8.
    void contentTransition_data()
    {
        QTest::addColumn<bool>("insertion");
        QTest::addColumn<int>("ms");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("blur");
        QTest::newRow("arriving: held back") << true << 0 << 0.0 << 0.96 << 0.0;
        QTest::newRow("arriving: still held at 0.12 s") << true << 120 << 0.0 << 0.96 << 0.0;
        QTest::newRow("arriving: done at 0.34 s") << true << 340 << 1.0 << 1.0 << 0.0;
        QTest::newRow("leaving: at once") << false << 0 << 1.0 << 1.0 << 0.0;
        QTest::newRow("leaving: gone at 0.1 s") << false << 100 << 0.0 << 0.82 << 8.0;
    }

    void contentTransition()
    {
        QFETCH(bool, insertion);
        QFETCH(int, ms);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        QFETCH(double, blur);
        const auto frame = insertion ? Transition::insertion(std::chrono::milliseconds(ms))
                                     : Transition::removal(std::chrono::milliseconds(ms));
        // QCOMPARE allows doubles a small relative difference, which leaves no slack at zero: the
        // 0.0 cells need an exact 0.
        QCOMPARE(frame.opacity, opacity);
        QCOMPARE(frame.scale, scale);
        QCOMPARE(frame.blur, blur);
    }

    void contentHostSwapsViewsWithTheTransition()
    {
        ManualClock clock;
        NotchContentHost host(clock);
        host.resize(300, 80);
        int built = 0;
        host.setFactory(NotchState::toast, [&](QWidget* parent) {
            ++built;
            return new QLabel(QStringLiteral("toast"), parent);
        });
        host.showState(NotchState::idle);
        QVERIFY(!host.current());
        host.showState(NotchState::toast);
        // A QPointer turns null when the widget is deleted, which is how the end of the test sees
        // that the host let it go.
        QPointer<QWidget> toast = host.current();
        QVERIFY(toast);
        QVERIFY(toast->graphicsEffect());
        host.showState(NotchState::toast); // already showing
        QCOMPARE(built, 1);
        clock.advance(400ms);
        QVERIFY(!toast->graphicsEffect()); // at rest it draws itself
        QVERIFY(!host.animating());

        host.showState(NotchState::idle);
        QCOMPARE(host.leaving(), toast.data());
        // 50 ms falls within the 100 ms of leaving; the further 70 ms make 120, beyond its end.
        clock.advance(50ms);
        QVERIFY(toast);
        clock.advance(70ms);
        QVERIFY(!toast);
        QCOMPARE(clock.pendingTimers(), 0);
    }

    void springSettlesAndStops()
    {
        ManualClock clock;
        NotchSpring spring(clock);
        spring.jumpTo({190, 24});
        spring.animateTo({720, 282});
        QVERIFY(spring.moving());
        double peak = 0;
        // Sixty steps of 16 ms cover 960 ms. Small steps are needed to catch the peak, which one
        // long advance would miss. With a damping fraction of 0.78 the overshoot is about 2
        // percent of the distance: 720 - 190 = 530, so the peak lies near 731.
        for (int i = 0; i < 60; ++i) {
            clock.advance(16ms);
            peak = std::max(peak, spring.value()[0]);
        }
        // A damping fraction of 0.78 overshoots a little, never far.
        QVERIFY(peak > 720 && peak < 740);
        clock.advance(2s);
        QVERIFY(!spring.moving());
        QCOMPARE(spring.value(), (QList<double>{720, 282}));
        QCOMPARE(clock.pendingTimers(), 0);
    }
};

KESTRUM_TEST_MAIN(NotchLookTest)
#include "tst_notchlook.moc"
