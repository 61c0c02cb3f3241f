/*
 * Drives the shared controls and helpers directly and compares what they report and what they
 * paint. Each test slot builds its own widgets and images on the stack, so the slots carry nothing
 * over to each other, and slots with several cases take their rows from the matching _data
 * function. State comes from getters such as fillColor. The look is read back from images, most of
 * them filled with black first so that opacity, shrinking or an unpainted spot shows up in plain
 * channel values. No test needs a shown window or a running clock: hover events are sent by hand
 * and tweens are given their times.
 */
#include "TestMain.h"
#include "ui/Badge.h"
#include "ui/ChipButton.h"
#include "ui/ColorHex.h"
#include "ui/Icon.h"
#include "ui/PillButton.h"
#include "ui/RowPressStyle.h"
#include "ui/SymbolMap.h"
#include "ui/Theme.h"
#include "ui/Tween.h"

#include <QEnterEvent>
#include <QPainter>

using namespace std::chrono_literals;

// The small controls and helpers every tab shares.
class ControlsTest : public QObject
{
    Q_OBJECT

    static void hover(QWidget& widget, bool on)
    {
        // sendEvent delivers at once, so the widget has handled the change when this returns and
        // the caller can read its colours on the next line. The real pointer plays no part.
        if (on) {
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QCoreApplication::sendEvent(&widget, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(&widget, &leave);
        }
    }

    // Counts the pixels that are at least half opaque, or gives -1 at the first one whose red or
    // blue is more than 2 away from the tint. Callers test for "> 8", so a wrong colour and a
    // nearly empty image both fail the same check.
    static int opaquePixels(const QImage& image, const QColor& tint)
    {
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Faint edge pixels are skipped: with premultiplied storage, a low alpha leaves
                // too few steps to recover the colour exactly.
                if (pixel.alpha() < 128)
                    continue;
                if (qAbs(pixel.red() - tint.red()) > 2 || qAbs(pixel.blue() - tint.blue()) > 2)
                    return -1; // not a template
                ++opaque;
            }
        }
        return opaque;
    }

private Q_SLOTS:
    void pillLooks_data()
    {
        // The column names and types must match the QFETCH calls in pillLooks, which looks them up
        // by name.
        QTest::addColumn<bool>("primary");
        QTest::addColumn<bool>("hovering");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("text");
        QTest::newRow("primary") << true << false << Theme::text() << QColor(Qt::black);
        QTest::newRow("primary hovered turns white") << true << true << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("secondary") << false << false << Theme::grey(0.13) << Theme::text();
        QTest::newRow("secondary hovered") << false << true << Theme::grey(0.17) << Theme::text();
    }
    void pillLooks()
    {
        QFETCH(bool, primary);
        QFETCH(bool, hovering);
        QFETCH(QColor, fill);
        QFETCH(QColor, text);
        PillButton pill(QStringLiteral("Start focus"), primary, {});
        // In the rows without hovering this sends a leave to a pill that was never entered, which
        // must keep its resting look.
        hover(pill, hovering);
        QCOMPARE(pill.fillColor(), fill);
        QCOMPARE(pill.textColor(), text);
        hover(pill, false);
        QCOMPARE(pill.hovered(), false);
    }

    void pillTakesTheSizeOfItsTitleAndIsClickableInItsPadding()
    {
        int runs = 0;
        PillButton pill(QStringLiteral("Reset"), false, [&] { ++runs; });
        PillButton longer(QStringLiteral("Reset the session"), false, {});
        // No layout sizes the pill here, so it takes its own hint before its width is measured and
        // clicks are aimed at it.
        pill.resize(pill.sizeHint());
        const QFontMetricsF metrics(pill.font());
        // The title's advance is rounded up before the padding is added: an advance of 30.4 gives
        // 31 + 28 = 59.
        QCOMPARE(pill.width(), int(std::ceil(metrics.horizontalAdvance(QStringLiteral("Reset")))) + 28);
        QVERIFY(pill.height() >= int(metrics.height()) + 16);
        QVERIFY(longer.sizeHint().width() > pill.sizeHint().width());
        QTest::mouseClick(&pill, Qt::LeftButton, {}, QPoint(3, 3)); // the corner, outside the glyphs
        QCOMPARE(runs, 1);
        // A disabled pill must not run its callback, so the count stays at 1 even for a click in
        // the middle.
        pill.setEnabled(false);
        QTest::mouseClick(&pill, Qt::LeftButton, {}, pill.rect().center());
        QCOMPARE(runs, 1);
    }

    void dimmedControlsDrawFainter()
    {
        // A caller dims a control it turned off; the look is the same, only fainter.
        auto centre = [](QWidget& widget) {
            widget.resize(widget.sizeHint());
            QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            // Passing DrawChildren alone leaves out the window background, so the control blends
            // with the black fill. Over black, an opacity scales each channel directly: 200 at 0.4
            // becomes 80. The tolerances below absorb rounding.
            widget.render(&image, {}, {}, QWidget::DrawChildren);
            return image.pixelColor(3, widget.height() / 2); // the capsule, clear of the title
        };
        PillButton pill(QStringLiteral("Reset"), true, {});
        const QColor full = centre(pill);
        pill.setOpacity(0.4);
        QCOMPARE(pill.opacity(), 0.4);
        const QColor dim = centre(pill);
        QVERIFY(qAbs(dim.red() - full.red() * 0.4) < 4);

        ChipButton chip(QStringLiteral("Copy"), std::nullopt, {});
        // The width is read without a resize call, here and after each setTitle, so the chip has
        // to fit itself to its title.
        const int copyWidth = chip.width();
        chip.setTitle(QStringLiteral("Copied"));
        chip.setTint(Theme::ok());
        QCOMPARE(chip.text(), QStringLiteral("Copied"));
        QCOMPARE(chip.textColor(), Theme::ok());
        QVERIFY(chip.width() > copyWidth); // sized to the new title
        chip.setTitle(QStringLiteral("Copy"));
        // Without a tint the chip goes back to its default text colour instead of keeping the last
        // one.
        chip.setTint(std::nullopt);
        QCOMPARE(chip.width(), copyWidth);
        QCOMPARE(chip.textColor(), Theme::mute());
        const QColor chipFull = centre(chip);
        chip.setOpacity(0.5);
        QVERIFY(qAbs(centre(chip).green() - chipFull.green() * 0.5) < 4);
    }

    void badgeText()
    {
        Badge badge(QStringLiteral("3 to do"), std::nullopt);
        badge.setText(QStringLiteral("All done"), Theme::ok());
        QCOMPARE(badge.text(), QStringLiteral("All done"));
        QCOMPARE(badge.textColor(), Theme::ok());
        badge.setText(QStringLiteral("1 to do"), std::nullopt);
        // Clearing the tint must bring back the neutral fill, although the call before had set
        // one.
        QCOMPARE(badge.fillColor(), Theme::chip());

        // Painted in a list: as wide as the widget, with the leading view before the text.
        Badge widget(QStringLiteral("2/3"), std::nullopt);
        widget.adjustSize();
        // Code that paints badges without a widget measures them with sizeFor, so it has to agree
        // with the size a real badge takes.
        QCOMPARE(Badge::sizeFor(QStringLiteral("2/3")).toSize(), widget.size());
        // A leading view of 12 adds 17 to the width: the 12 itself and 5 between it and the text.
        QCOMPARE(Badge::sizeFor(QStringLiteral("2/3"), 12).width(), Badge::sizeFor(QStringLiteral("2/3")).width() + 17);
        QImage image(80, 18, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        QRectF leadingBox;
        QColor leadingColour;
        Badge::paint(painter, QPointF(0, 0), QStringLiteral("3/3"), Theme::ok(), 12,
                     [&](QPainter&, const QRectF& box, const QColor& colour) {
                         leadingBox = box;
                         leadingColour = colour;
                     });
        // The painter has to be finished before the image it draws on is read.
        painter.end();
        // The box handed to the callback starts 8 in from the left, has the width asked for, 12,
        // and spans the full height of 18.
        QCOMPARE(leadingBox, QRectF(8, 0, 12, 18));
        QCOMPARE(leadingColour, Theme::ok());
        // x = 4 lies left of the leading box, which starts at 8, and the callback paints nothing,
        // so the colour found here is the capsule's own.
        QVERIFY(image.pixelColor(4, 9) != QColor(Qt::black)); // the tinted capsule
    }

    void tweens_data()
    {
        QTest::addColumn<QString>("curve");
        QTest::newRow("linear") << "linear";
        QTest::newRow("ease out") << "easeOut";
        QTest::newRow("spring") << "spring";
    }
    void tweens()
    {
        QFETCH(QString, curve);
        Tween tween = curve == QLatin1String("linear")    ? Tween::linear(0.5)
                      : curve == QLatin1String("easeOut") ? Tween::easeOut(0.2)
                                                          : Tween::spring(0.35, 0.55);
        QVERIFY(!tween.moving(0ms));
        // The second argument is the moment of the start, not a length. The linear tween lasts 0.5
        // s, so at 1250 ms it stands at 250 / 500 = 0.5 and ends at 1500 ms.
        tween.animateTo(1, 1000ms);
        QVERIFY(tween.moving(1000ms));
        QCOMPARE(tween.value(1000ms), 0.0);
        QCOMPARE(tween.target(), 1.0);
        if (curve == QLatin1String("linear")) {
            QCOMPARE(tween.value(1250ms), 0.5);
            QCOMPARE(tween.value(1500ms), 1.0);
            QVERIFY(!tween.moving(1500ms));
        } else if (curve == QLatin1String("easeOut")) {
            QVERIFY(tween.value(1100ms) > 0.6); // more than half way at half time
            QVERIFY(!tween.moving(1200ms));
        } else {
            // Overshoots a little, then comes to rest within a second.
            double highest = 0;
            // Samples every 5 ms, fine enough to catch the peak, which must lie between 5 and 30
            // per cent above the target.
            for (auto t = 1000ms; t < 2000ms; t += 5ms)
                highest = std::max(highest, tween.value(t));
            QVERIFY(highest > 1.05 && highest < 1.3);
            QVERIFY(!tween.moving(2200ms));
            QCOMPARE(tween.value(2200ms), 1.0);
        }
        // A new target sets off from where it stands, without a jump.
        tween.jumpTo(0);
        // jumpTo takes no time, so this run can start at 0 ms, earlier than the times used above.
        tween.animateTo(1, 0ms);
        const double midway = tween.value(100ms);
        // Turned round at 100 ms, when the linear tween stands at 100 / 500 = 0.2. The value at
        // that same moment must not change.
        tween.animateTo(0, 100ms);
        QCOMPARE(tween.value(100ms), midway);
        QVERIFY(!tween.moving(5000ms));
        // QCOMPARE's fuzzy match has no slack around zero, so the tween must settle on its target
        // exactly, not just close to it.
        QCOMPARE(tween.value(5000ms), 0.0);
        // Asking for the value it rests at starts nothing.
        tween.animateTo(0, 6000ms);
        QVERIFY(!tween.moving(6000ms));
    }

    void rowPress()
    {
        const QRectF row(10, 20, 200, 40);
        QCOMPARE(RowPressStyle::fill(false).alpha(), 0);
        QCOMPARE(RowPressStyle::fill(true), Theme::grey(0.13));
        QVERIFY(RowPressStyle::transform(row, false).isIdentity());
        // The factor is 198 / 200 = 0.99. The centre (110, 40) stays put and each side moves in by
        // 1, so the left edge goes from 10 to 11.
        const QTransform pressed = RowPressStyle::transform(row, true);
        QCOMPARE(pressed.map(row.center()), row.center()); // about its centre
        QCOMPARE(pressed.mapRect(row).width(), 198.0);

        // Drawn: the grey background shows only while pressed, and a pressed row shrinks.
        for (bool down : {false, true}) {
            QImage image(220, 80, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            QPainter painter(&image);
            RowPressStyle::begin(painter, row, down);
            // The band covers y 35 to 45 only, which leaves the rest of the row free to show the
            // background that begin painted.
            painter.fillRect(QRectF(row.left(), row.top() + 15, row.width(), 10), Qt::white); // the row
            painter.end();
            // y = 25 is inside the row but above the band, so only the pressed background can
            // colour it.
            QCOMPARE(image.pixel(100, 25), down ? Theme::grey(0.13).rgb() : QColor(Qt::black).rgb());
            // Column 10 is the row's first. Pressed, the row starts at 11, so this column must be
            // black, which also means the grey background shrinks along with the row.
            QCOMPARE(image.pixel(int(row.left()), 40), down ? QColor(Qt::black).rgb() : QColor(Qt::white).rgb());
        }
    }

    void hexColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour"); // empty for none
        QTest::newRow("digits") << "1e90ff" << "#1e90ff";
        QTest::newRow("with #") << "#1E90FF" << "#1e90ff";
        QTest::newRow("spaces and tabs around") << " \t#ff9f5a \t" << "#ff9f5a";
        QTest::newRow("black") << "#000000" << "#000000";
        // Only spaces and tabs are trimmed; a line break makes the text invalid.
        QTest::newRow("trailing line break") << "#1e90ff\n" << "";
        QTest::newRow("two number signs") << "##1e90ff" << "";
        QTest::newRow("three digits") << "#fff" << "";
        QTest::newRow("seven digits") << "#1e90ff0" << "";
        QTest::newRow("a letter beyond F") << "#1e90fg" << "";
        QTest::newRow("a colour name") << "red" << "";
        // This row and the next two are six characters long, so a length check alone would let
        // them through. A number parser may also accept a 0x prefix or a sign, so every character
        // has to be a hex digit.
        QTest::newRow("0x prefix") << "0x1e90" << "";
        QTest::newRow("a sign") << "+1e90f" << "";
        QTest::newRow("a space inside") << "1e 0ff" << "";
        QTest::newRow("empty") << "" << "";
    }
    void hexColours()
    {
        QFETCH(QString, text);
        QFETCH(QString, colour);
        const std::optional<QColor> parsed = colorFromHex(text);
        // An empty expected colour marks a text that must be refused, and there is nothing further
        // to compare.
        if (colour.isEmpty()) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        // name() gives lower case, so the row with capitals expects "#1e90ff" as well.
        QCOMPARE(parsed->name(), colour);
        QCOMPARE(parsed->alpha(), 255);
    }

    void everyMappedSymbolDraws()
    {
        const QColor tint = Theme::ok();
        const auto& map = SymbolMap::table();
        // With an empty table the loop below would check nothing and pass; this lookup rules that
        // out.
        QVERIFY(map.contains(QStringLiteral("minus")));
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            // A name may come from the assets or from this table, not from both.
            QVERIFY2(!Icon::assets().contains(it.key()), qPrintable(it.key()));
            QCOMPARE(Icon::side(it.key(), 12), 12);
            // Through the icon theme where it has the name, else our own glyph; in the tint.
            QVERIFY2(opaquePixels(Icon::render(it.key(), 20, tint).toImage(), tint) > 8, qPrintable(it.key()));
            // Our own glyph stands in on a desktop whose theme lacks the name.
            QVERIFY2(it->paint, qPrintable(it.key()));
            // The render above may have used the icon theme, so the glyph's own painter is called
            // directly on a clear image.
            QImage own(20, 20, QImage::Format_ARGB32_Premultiplied);
            own.fill(Qt::transparent);
            QPainter painter(&own);
            painter.setRenderHint(QPainter::Antialiasing);
            // The tint is handed over only as the brush, so a glyph has to take its colour from
            // there, strokes included.
            painter.setBrush(tint);
            it->paint(painter, QRectF(0, 0, 20, 20));
            painter.end();
            QVERIFY2(opaquePixels(own, tint) > 8, qPrintable(it.key()));
        }
    }
};

KESTRUM_TEST_MAIN(ControlsTest)
#include "tst_controls.moc"
