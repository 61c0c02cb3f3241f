/*
 * Checks the colour pane as a user meets it: what its rows and swatch show, what a click copies,
 * how the history strip behaves and how picking from the screen works with the notch. The pane is
 * built on a real model and store, with a hand-driven clock, a sampler that answers when told to,
 * and a close callback kept back by the fixture. A pick therefore runs in steps the test controls:
 * click, notch closed, sampler started, answer given. History in the settings is read by a new
 * store, so tests write it before they build one.
 */
#include "FakeColorSampler.h"
#include "ManualClock.h"
#include "TestMain.h"
#include "home/ColorFormatRow.h"
#include "home/ColorHistoryStrip.h"
#include "home/ColorPane.h"
#include "home/ColorStore.h"
#include "notch/NotchModel.h"
#include "platform/QtPasteboard.h"
#include "ui/PillButton.h"

#include <QClipboard>
#include <QPointer>
#include <QSettings>

using namespace std::chrono_literals;

namespace {
const QString kKey = QStringLiteral("color.history");

// Makes distinct colours in upper case, such as #0080F0, #1080E0 and #2080D0. Red and blue move in
// opposite directions, so the HSL lightness is the same for each. Counts up to 16 keep every part
// at two digits.
QStringList colours(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("#%1%2%3")
                    .arg(0x10 * i, 2, 16, QLatin1Char('0'))
                    .arg(0x80, 2, 16, QLatin1Char('0'))
                    .arg(0xF0 - 0x10 * i, 2, 16, QLatin1Char('0'))
                    .toUpper();
    return list;
}

void store(const QStringList& history)
{
    QSettings settings;
    // An empty list removes the key, so "no history" means an absent key and not a stored empty
    // list.
    if (history.isEmpty())
        settings.remove(kKey);
    else
        settings.setValue(kKey, history);
    settings.sync();
}

QStringList stored()
{
    // Reads through its own settings object, so a test sees what was saved and not what the store
    // holds in memory.
    QSettings settings;
    return settings.value(kKey).toStringList();
}

void click(QWidget& widget, QPoint at = QPoint(4, 4))
{
    QTest::mouseClick(&widget, Qt::LeftButton, {}, at);
}
} // namespace

class ColorPaneTest : public QObject
{
    Q_OBJECT

private:
    // One clock serves the whole class and is not set back between tests, so the tests rely on
    // time differences only.
    ManualClock m_clock;
    QtPasteboard m_pasteboard;
    // Guarded pointers, so a sampler that has been deleted reads as null and does not dangle.
    QList<QPointer<FakeColorSampler>> m_samplers;
    std::unique_ptr<NotchModel> m_model;
    std::unique_ptr<ColorStore> m_colors;
    // "Close the notch, then call me": closes at once and keeps the call for the test.
    QList<std::function<void()>> m_waiting;

    std::unique_ptr<ColorPane> makePane()
    {
        auto pane = std::make_unique<ColorPane>(*m_model, *m_colors, m_pasteboard, m_clock,
                                                [this](std::function<void()> closed) {
                                                    // Closing and calling back are split on purpose: the
                                                    // model is closed at once, while the call waits in
                                                    // the list until a test runs it. This makes the
                                                    // moment in between testable.
                                                    m_model->forceClose();
                                                    m_waiting.append(std::move(closed));
                                                });
        // The width is fixed because several tests check exact positions and pixels.
        pane->resize(676, pane->sizeHint().height());
        pane->show();
        return pane;
    }

private Q_SLOTS:
    void init()
    {
        m_samplers.clear();
        m_waiting.clear();
        m_model = std::make_unique<NotchModel>(NotchGeometry(), m_clock);
        // The store gets a new sampler from here whenever it asks for one, and the list records
        // it, so its size tells how many picks were started.
        m_colors = std::make_unique<ColorStore>([this] {
            auto* sampler = new FakeColorSampler;
            m_samplers.append(sampler);
            return sampler;
        });
    }
    // Runs after each test and data row, also after a failed one, so the next init() builds its
    // store on an empty history.
    void cleanup() { store({}); }

    void rowsShowTheCurrentColour_data()
    {
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("rgb");
        QTest::addColumn<QString>("hsl");
        QTest::addColumn<QColor>("swatch");
        QTest::newRow("no history: the default") << QStringList() << "#FF9F5A" << "rgb(255, 159, 90)"
                                                 << "hsl(25, 100%, 68%)" << QColor(0xFF, 0x9F, 0x5A);
        QTest::newRow("the newest pick") << QStringList{"#3366CC", "#FF9F5A"} << "#3366CC" << "rgb(51, 102, 204)"
                                         << "hsl(220, 60%, 50%)" << QColor(0x33, 0x66, 0xCC);
        // The text is shown as it is and the RGB and HSL rows fall back to black, but the swatch
        // turns grey, so an invalid colour does not look like real black.
        QTest::newRow("an invalid current: grey swatch, the text as it is")
            << QStringList{"#GG0000"} << "#GG0000" << "rgb(0, 0, 0)" << "hsl(0, 0%, 0%)" << QColor(142, 142, 147);
        // QColor itself would read three digits as a short form. Here the text is the number
        // 0xFA0, which gives 0, 15 and 160 in the rows, while the swatch treats it as invalid.
        QTest::newRow("three digits are no colour either")
            << QStringList{"#FA0"} << "#FA0" << "rgb(0, 15, 160)" << "hsl(234, 100%, 31%)" << QColor(142, 142, 147);
    }
    void rowsShowTheCurrentColour()
    {
        QFETCH(QStringList, history);
        QFETCH(QString, hex);
        QFETCH(QString, rgb);
        QFETCH(QString, hsl);
        QFETCH(QColor, swatch);
        store(history);
        // The store from init() was built before the history was written, so a new one has to read
        // it.
        m_colors = std::make_unique<ColorStore>();
        auto pane = makePane();
        QCOMPARE(pane->row(ColorFormat::hex).value(), hex);
        QCOMPARE(pane->row(ColorFormat::rgb).value(), rgb);
        QCOMPARE(pane->row(ColorFormat::hsl).value(), hsl);
        QCOMPARE(pane->row(ColorFormat::hex).text(), QStringLiteral("HEX"));
        QCOMPARE(pane->row(ColorFormat::rgb).text(), QStringLiteral("RGB"));
        QCOMPARE(pane->row(ColorFormat::hsl).text(), QStringLiteral("HSL"));
        QCOMPARE(pane->swatchColor(), swatch);
        // The swatch as painted, in its middle.
        QCOMPARE(pane->grab().toImage().pixelColor(84, 84).rgb(), swatch.rgb());
        for (ColorFormat format : ColorFormats::all())
            QCOMPARE(pane->row(format).capsuleText(), QStringLiteral("Copy"));
        QCOMPARE(pane->pickButton().text(), QStringLiteral("Pick from screen"));
        // The right column starts 24 after the swatch.
        QCOMPARE(pane->pickButton().x(), 168 + 24);
        QCOMPARE(pane->row(ColorFormat::hex).x(), 168 + 24);
        QVERIFY(pane->pickButton().primary());
    }

    void eachRowCopiesExactlyItsText_data()
    {
        QTest::addColumn<QString>("current");
        // The format travels as an int and is cast back in the test.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("copied");
        QTest::newRow("HEX") << "#3366CC" << int(ColorFormat::hex) << "#3366CC";
        QTest::newRow("RGB") << "#3366CC" << int(ColorFormat::rgb) << "rgb(51, 102, 204)";
        QTest::newRow("HSL") << "#3366CC" << int(ColorFormat::hsl) << "hsl(220, 60%, 50%)";
        QTest::newRow("HEX of an invalid text is the text") << "#GG0000" << int(ColorFormat::hex) << "#GG0000";
        QTest::newRow("RGB of an invalid text is black") << "#GG0000" << int(ColorFormat::rgb) << "rgb(0, 0, 0)";
    }
    void eachRowCopiesExactlyItsText()
    {
        QFETCH(QString, current);
        QFETCH(int, format);
        QFETCH(QString, copied);
        // A known text goes in first, so a click that copies nothing cannot pass because of what
        // an earlier row left there.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        m_colors->setCurrent(current);
        auto pane = makePane();
        ColorFormatRow& row = pane->row(ColorFormat(format));
        click(row, QPoint(row.width() - 3, row.height() - 2)); // the padding counts too
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        // The application's own pasteboard must report the same text as the system clipboard.
        QCOMPARE(m_pasteboard.contents()->text(), copied);
        QCOMPARE(pane->copied(), ColorFormat(format));
        QCOMPARE(row.capsuleText(), QStringLiteral("Copied"));
        // Only the clicked row may say that it was copied.
        for (ColorFormat other : ColorFormats::all()) {
            if (other != ColorFormat(format))
                QCOMPARE(pane->row(other).capsuleText(), QStringLiteral("Copy"));
        }
    }

    void copiedMovesToTheNewestRowAndEndsAfterItsClick()
    {
        auto pane = makePane();
        click(pane->row(ColorFormat::hex));
        m_clock.advance(1000ms);
        click(pane->row(ColorFormat::rgb));
        QCOMPARE(pane->copied(), ColorFormat::rgb);
        QCOMPARE(pane->row(ColorFormat::hex).capsuleText(), QStringLiteral("Copy"));
        m_clock.advance(400ms); // the first click's 1.4 s are over: the second's mark stays
        QCOMPARE(pane->copied(), ColorFormat::rgb);
        // Now 2399 ms after the first click and 1399 ms after the second: the mark has one
        // millisecond to go.
        m_clock.advance(999ms);
        QCOMPARE(pane->copied(), ColorFormat::rgb);
        m_clock.advance(1ms);
        QCOMPARE(pane->copied(), std::nullopt);
        QCOMPARE(pane->row(ColorFormat::rgb).capsuleText(), QStringLiteral("Copy"));

        // The same row twice: the mark ends 1.4 s after the first click.
        click(pane->row(ColorFormat::hsl));
        m_clock.advance(1000ms);
        click(pane->row(ColorFormat::hsl));
        // 1400 ms after the first of the two clicks. The second click on the same row did not
        // extend the mark.
        m_clock.advance(400ms);
        QCOMPARE(pane->copied(), std::nullopt);
        // This passes the moment at which the second click's own 1.4 s end, which must neither
        // bring the mark back nor leave a timer waiting.
        m_clock.advance(1000ms);
        QCOMPARE(pane->copied(), std::nullopt);
        QCOMPARE(m_clock.pendingTimers(), 0);
    }

    void aHistorySwatchNeitherReordersNorSaves()
    {
        const QStringList history = colours(3);
        store(history);
        m_colors = std::make_unique<ColorStore>();
        auto pane = makePane();
        ColorHistoryStrip& strip = pane->history();
        QCOMPARE(strip.entries(), history);
        // Grabs the strip anew on each call, so it sees the ring where it is at that time.
        const auto ringAt = [&strip](int i) {
            // Inside the edge, where the ring is drawn over the fill.
            const QRect swatch = strip.swatchRect(i);
            return strip.grab().toImage().pixelColor(swatch.center().x(), swatch.top()).lightness();
        };
        // The fills from colours() have equal lightness, so a difference of more than 40 comes
        // from the ring and not from the colours below it.
        QVERIFY(ringAt(0) > ringAt(2) + 40); // the current colour wears the bright ring

        // Choosing from the history changes the current colour and what the pane shows. The order
        // in the strip, in the store and in the settings must stay as it was.
        click(strip, strip.swatchRect(2).center());
        QCOMPARE(m_colors->current(), history.at(2));
        QCOMPARE(pane->row(ColorFormat::hex).value(), history.at(2));
        QCOMPARE(pane->swatchColor(), QColor(history.at(2)));
        QCOMPARE(strip.entries(), history);
        QCOMPARE(m_colors->history(), history);
        QCOMPARE(stored(), history);
        // The ring follows the current colour although the entries keep their places.
        QVERIFY(ringAt(2) > ringAt(0) + 40);
        // Between two swatches nothing happens.
        click(strip, QPoint(strip.swatchRect(0).right() + 3, strip.height() / 2));
        QCOMPARE(m_colors->current(), history.at(2));
    }

    void theStripShowsTheEightNewest_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        QTest::newRow("none: the pill alone") << 0 << 0;
        QTest::newRow("three") << 3 << 3;
        QTest::newRow("nine stored show eight") << 9 << 8;
    }
    void theStripShowsTheEightNewest()
    {
        QFETCH(int, count);
        QFETCH(int, shown);
        store(colours(count));
        m_colors = std::make_unique<ColorStore>();
        auto pane = makePane();
        // The newest colour comes first, so the strip keeps the front of the list and leaves out
        // the oldest.
        QCOMPARE(pane->history().entries(), colours(count).mid(0, shown));
        // Each swatch is 20 wide with 6 between neighbours: three take 72 and eight take 202.
        // Without any the width is 0, since the formula would give -6.
        QCOMPARE(pane->history().sizeHint().width(), shown == 0 ? 0 : shown * 20 + (shown - 1) * 6);
    }

    void pickingWaitsForTheNotchToCloseAndReopensTheTab_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("paneGone"); // the open notch's pane went away with it
        QTest::newRow("a colour picked") << false << false;
        QTest::newRow("dismissed") << true << false;
        QTest::newRow("picked after the pane went away") << false << true;
    }
    void pickingWaitsForTheNotchToCloseAndReopensTheTab()
    {
        QFETCH(bool, cancel);
        QFETCH(bool, paneGone);
        m_model->setTab(NotchTab::color);
        m_model->open();
        // Set so that the check after the click can prove that picking also ends a drag.
        m_model->setDraggingOut(true);
        auto pane = makePane();
        click(pane->pickButton());
        QVERIFY(m_model->state() != NotchState::open);
        QVERIFY(!m_model->draggingOut());
        QVERIFY(m_samplers.isEmpty()); // not while the notch may still be on screen
        QCOMPARE(m_waiting.size(), 1);

        if (paneGone)
            pane.reset();
        // Plays the part of the notch reporting that it has closed. In the row without a pane this
        // runs after the pane was destroyed, so the call must not depend on it.
        m_waiting.takeFirst()();
        QCOMPARE(m_samplers.size(), 1);
        QVERIFY(m_samplers.first()->started);
        // The notch stays closed while the user is choosing and opens only on the answer.
        QVERIFY(m_model->state() != NotchState::open);
        m_model->setTab(NotchTab::home); // wherever the tab went meanwhile
        m_samplers.first()->answer(cancel ? std::nullopt : std::optional(QColor(0x33, 0x66, 0xCC)));
        // A dismissed pick opens the notch as well, and in both cases on the colour tab, although
        // the tab was changed in the meantime.
        QCOMPARE(m_model->state(), NotchState::open);
        QCOMPARE(m_model->tab(), NotchTab::color);
        // Dismissing leaves the default colour in place and adds nothing to the history.
        QCOMPARE(m_colors->current(), cancel ? QStringLiteral("#FF9F5A") : QStringLiteral("#3366CC"));
        QCOMPARE(m_colors->history(), cancel ? QStringList() : QStringList{QStringLiteral("#3366CC")});
        // A pane that lived through the pick must show the new colour without being built again.
        if (pane)
            QCOMPARE(pane->row(ColorFormat::rgb).value(),
                     cancel ? QStringLiteral("rgb(255, 159, 90)") : QStringLiteral("rgb(51, 102, 204)"));
    }
};

KESTRUM_TEST_MAIN(ColorPaneTest)
#include "tst_colorpane.moc"
