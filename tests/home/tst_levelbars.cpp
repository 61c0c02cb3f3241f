/*
 * Checks the bars at three levels: the heights as a plain function of the playing flag and the
 * time, the timer that drives redraws, and the pixels that end up in an image. The widgets are
 * children of one window, shown before each test because a child is visible only inside a visible
 * parent. After each test cleanup() deletes them and checks that no timer is left on the shared
 * manual clock.
 */
#include "ManualClock.h"
#include "TestMain.h"
#include "home/LevelBars.h"
#include "ui/Theme.h"

#include <QTimeZone>

using namespace std::chrono_literals;

namespace {

// Seconds since 1 January 2001 (UTC) at the clock's time.
double sinceReference(const ManualClock& clock)
{
    // Dividing by a floating-point number keeps the milliseconds, and the heights depend on that
    // fraction of a second.
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).msecsTo(clock.now()) / 1000.0;
}

// Counts the pixels in one column that are more than half opaque, so faint smoothed edges are left
// out. DrawChildren alone leaves out the window background, which would otherwise fill the column.
int paintedRows(QWidget& widget, int column)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        rows += qAlpha(image.pixel(column, y)) > 128;
    return rows;
}

// Counts repaints.
class CountedBars : public LevelBars
{
public:
    using LevelBars::LevelBars;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        LevelBars::paintEvent(event);
    }
};

} // namespace

// The equaliser of the wings and the player card, on a manual clock.
class LevelBarsTest : public QObject
{
    Q_OBJECT

    ManualClock clock{QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9), QTimeZone::utc())};
    // Declared after the clock, so the window and any bars left in it are destroyed while the
    // clock still exists.
    QWidget window;

private Q_SLOTS:
    void init() { window.show(); }
    void cleanup()
    {
        // Also runs when a test returned early on a failed check. Taking direct children only
        // avoids deleting a nested widget a second time after its parent.
        qDeleteAll(window.findChildren<LevelBars*>(Qt::FindDirectChildrenOnly));
        QCOMPARE(clock.pendingTimers(), 0);
    }

    // The values fit 9 + 5 sin(2πt + phase), with phases 0, 0.6π, 1.2π and 0.3π. A quarter second
    // in, the sine becomes cos(phase), so the first bar stands at 9 + 5 = 14; at three quarters it
    // is -cos(phase), which gives 4. Whole seconds drop out, so 1000.25 acts like 0.25.
    void heights_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<double>("t");
        QTest::addColumn<QList<double>>("heights");
        QTest::newRow("paused: all at the bottom") << false << 0.25 << QList<double>{4, 4, 4, 4};
        QTest::newRow("on the second") << true << 0.0
                                       << QList<double>{9, 9 + 5 * std::sin(0.6 * M_PI), 9 + 5 * std::sin(1.2 * M_PI),
                                                        9 + 5 * std::sin(0.3 * M_PI)};
        QTest::newRow("a quarter on: the first at the top") << true << 1000.25
                                                             << QList<double>{14, 9 + 5 * std::cos(0.6 * M_PI),
                                                                              9 + 5 * std::cos(1.2 * M_PI),
                                                                              9 + 5 * std::cos(0.3 * M_PI)};
        QTest::newRow("three quarters: the first at the bottom") << true << 0.75
                                                                  << QList<double>{4, 9 - 5 * std::cos(0.6 * M_PI),
                                                                                   9 - 5 * std::cos(1.2 * M_PI),
                                                                                   9 - 5 * std::cos(0.3 * M_PI)};
    }
    void heights()
    {
        QFETCH(bool, playing);
        QFETCH(double, t);
        QFETCH(QList<double>, heights);
        const QList<double> drawn = LevelBars::heights(playing, t);
        QCOMPARE(drawn.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(std::abs(drawn[i] - heights[i]) < 1e-6, qPrintable(QString::number(i)));
            // The limits have no tolerance, unlike the comparison above: rounding must not push a
            // bar past either end.
            QVERIFY(drawn[i] >= 4 && drawn[i] <= 14);
        }
    }

    // Bars made at different times move together: the heights follow the clock alone.
    void barsShownTogetherMoveInStep()
    {
        auto* first = new LevelBars(Theme::glow(), true, clock, &window);
        clock.advance(370ms);
        auto* second = new LevelBars(Theme::glow(), true, clock, &window);
        first->show();
        second->show();
        // A phase counted from creation would put the first widget 0.37 seconds ahead of the
        // second.
        QCOMPARE(first->heights(), second->heights());
        QCOMPARE(first->heights(), LevelBars::heights(true, sinceReference(clock)));
        QCOMPARE(first->size(), QSize(18, 14));
    }

    void redrawsOnlyWhilePlayingAndShown()
    {
        auto* bars = new CountedBars(Theme::glow(), false, clock, &window);
        bars->show();
        QVERIFY(!bars->ticking());
        QCOMPARE(clock.pendingTimers(), 0);

        bars->setPlaying(true);
        QVERIFY(bars->ticking());
        QCOMPARE(clock.pendingTimers(), 1);
        QCoreApplication::processEvents();
        // The paints caused by showing and starting have just been processed and must not count.
        bars->paints = 0;
        for (int i = 0; i < 100; ++i) {
            clock.advance(10ms);
            // Qt merges pending updates into one paint, so events are handled after each 10 ms
            // step and not once at the end.
            QCoreApplication::processEvents();
        }
        // One second: at most twelve redraws, and at least eleven.
        QVERIFY2(bars->paints <= 12 && bars->paints >= 11, qPrintable(QString::number(bars->paints)));

        // Hiding stops the timer but leaves the playing flag set, which is why show() alone starts
        // it again.
        bars->hide();
        QCOMPARE(clock.pendingTimers(), 0);
        bars->show();
        QCOMPARE(clock.pendingTimers(), 1);
        bars->setPlaying(false);
        QCOMPARE(clock.pendingTimers(), 0);
        // At rest the bars are 3 by 4, centred.
        QCOMPARE(paintedRows(*bars, 1), 4);
        // Four bars of 3 pixels in a width of 18 leave three gaps of 2, so the bars start at 0, 5,
        // 10 and 15. Columns 1 and 16 are the middles of the first and the last.
        QCOMPARE(paintedRows(*bars, 16), 4);
    }

    void paintsItsColour()
    {
        auto* bars = new LevelBars(QColor(30, 200, 90), true, clock, &window);
        bars->show();
        QImage image(bars->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        bars->render(&image);
        QCOMPARE(QColor(image.pixel(1, 7)), QColor(30, 200, 90)); // every bar covers the middle row
        QCOMPARE(qAlpha(image.pixel(3, 7)), 0);                     // the gap
        bars->setColor(Theme::glow());
        // Wipes the first colour, so that it cannot pass for the second drawing.
        image.fill(Qt::transparent);
        bars->render(&image);
        QCOMPARE(QColor(image.pixel(1, 7)).rgb(), Theme::glow().rgb());
    }
};

KESTRUM_TEST_MAIN(LevelBarsTest)
#include "tst_levelbars.moc"
