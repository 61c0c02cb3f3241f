/*
 * Drives ShelfSelectionCore with short gesture scripts and compares what is left afterwards with
 * tables of expected results. A script goes through run(), which turns points of the tile row into
 * window points using a fixed strip frame and calls down, dragged, up and step on the core. The
 * ids, cursor and anchor that come back are random-looking QUuids, so they are first turned into
 * tile indices, which lets a table row read as plain text. Each table row gets a fresh core, so
 * selection state carries over only between the words of one script. Further tests call the static
 * hit tests directly, scroll the frame, cancel a band, or hand the core a list before and after a
 * removal.
 */
#include "TestMain.h"
#include "shelf/ShelfSelectionCore.h"

#include <QRegularExpression>

namespace {

// Tile row and visible strip share this height. Vertical hits therefore run from 0 up to but not
// including 121, and the chips, which are measured from the bottom, begin at 121 - 31 = 90.
constexpr double kHeight = 121;
// The visible strip sits 22 points in and 37 down in its window; the row starts 2 points in.
const StripFrame kFrame{QPointF(22, 37), QSizeF(676, kHeight), QPointF(2, 0), kHeight};

// The index is shifted by one because a QUuid made of zeros is the null id. Tile 0 gets 1 in the
// first field, so no tile can be mistaken for "no id".
QUuid idOf(int index)
{
    return QUuid(uint(index + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Tiles 0..count-1; tile 4 is a text file, the others images.
QList<ShelfItem> shelf(int count = 6)
{
    // The number in the file name stays with the tile when the list shrinks, so a test can tell
    // which tile went even after the indices have moved. The suffix matters too: a text file has a
    // narrower chip zone than an image.
    QList<ShelfItem> items;
    for (int i = 0; i < count; ++i) {
        const QString name =
            i == 4 ? QStringLiteral("/shelf/notes%1.txt") : QStringLiteral("/shelf/photo%1.png");
        items.append(ShelfItem{idOf(i), QUrl::fromLocalFile(name.arg(i)), false});
    }
    return items;
}

// Adds the strip's place in the window and the row's place in the strip, as the core expects
// window points. With kFrame the row point (158, 50) on tile 1 becomes (182, 87). It is valid for
// the unscrolled frame only; a scrolled test has to build its points from its own frame.
QPointF window(QPointF row)
{
    return row + kFrame.viewportOrigin + kFrame.contentOrigin;
}

// The tiles' indices, as "0,2,3".
QString indices(const QSet<QUuid>& ids, const QList<ShelfItem>& items)
{
    // Walking the list instead of the set gives a stable order, since a QSet has none. An id that
    // matches no tile in the list adds nothing to the text.
    QStringList list;
    for (int i = 0; i < items.size(); ++i) {
        if (ids.contains(items[i].id))
            list.append(QString::number(i));
    }
    return list.join(QLatin1Char(','));
}

QString index(const std::optional<QUuid>& id, const QList<ShelfItem>& items)
{
    // Keeps two cases apart: "-" means the core holds no id, "?" means it holds an id that is not
    // in this list. After a removal the list passed in must be the new one, or the index would be
    // that of the old position.
    if (!id)
        return QStringLiteral("-");
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].id == *id)
            return QString::number(i);
    }
    return QStringLiteral("?");
}

// Runs a gesture script against the core:
//   down(i)      press on the middle of tile i; "+shift", "+ctrl" or "+both" adds modifiers
//   down@(x,y)   press at a row point
//   move(dx,dy)  drag to the press point moved by (dx, dy)
//   up           release
//   step(d)      arrow key; "+shift" extends
// and answers how many drags out began.
int run(ShelfSelectionCore& core, const QList<ShelfItem>& items, const QString& script)
{
    // Captures: 1 the verb, 2 the "@", 3 and 4 the numbers, 5 the modifiers. Words are split at
    // spaces, so a script may not have a space inside its parentheses.
    static const QRegularExpression token(QStringLiteral(
        R"((down|move|up|step)(@)?(?:\(([-\d.]+)(?:,([-\d.]+))?\))?(\+shift|\+ctrl|\+both)?)"));
    int drags = 0;
    // Kept in window coordinates and changed only by a press, so successive moves do not add up:
    // "move(5,0) move(9,0)" ends 9 points from the press, not 14.
    QPointF downAt;
    for (const QString& word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = token.match(word);
        // The pattern is not anchored, so the length check is what rejects a word with extra
        // characters. QVERIFY2 leaves its function with a bare return, which an int function does
        // not allow, hence the lambda. A bad word thus marks the test as failed, but the loop
        // itself goes on.
        [&] { QVERIFY2(m.hasMatch() && m.capturedLength() == word.size(), qPrintable(word)); }();
        const QString verb = m.captured(1);
        const QString mods = m.captured(5);
        ShelfSelectionCore::Modifiers modifiers{
            mods == QLatin1String("+shift") || mods == QLatin1String("+both"),
            mods == QLatin1String("+ctrl") || mods == QLatin1String("+both")};
        if (verb == QLatin1String("down")) {
            // Without "@" the number is a tile index: down(3) presses at 3 * 108 + 50 = 374, y 50.
            // That height lies below the remove corner and above the chips, so such a press lands
            // on the thumbnail and selects.
            const QPointF row = m.captured(2).isEmpty()
                                    ? QPointF(ShelfSelectionCore::kPitch * m.captured(3).toInt() + 50, 50)
                                    : QPointF(m.captured(3).toDouble(), m.captured(4).toDouble());
            downAt = window(row);
            core.down(downAt, modifiers, kFrame, items);
        } else if (verb == QLatin1String("move")) {
            // dragged() answers true on the move that starts a drag out, and false for a band and
            // for later moves of the same gesture. Counting the true answers therefore counts
            // drags, not moves.
            if (core.dragged(downAt + QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()), kFrame,
                             items))
                ++drags;
        } else if (verb == QLatin1String("up")) {
            core.up();
        } else {
            // A step takes shift alone, so "+ctrl" on a step would have no effect here.
            core.step(m.captured(3).toInt(), modifiers.shift, items);
        }
    }
    return drags;
}

} // namespace

// The strip's selection rules on plain geometry, without a widget in sight.
class ShelfSelectionCoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before gestures() and then runs that once per row. Values are streamed in
    // the order of the columns and must have their exact types, so a new column means a new value
    // in each row.
    void gestures_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<int>("drags");
        QTest::addColumn<int>("presses");

        QTest::newRow("click selects on the press") << "down(1)"
                                                    << "1"
                                                    << "1"
                                                    << "1" << 0 << 1;
        QTest::newRow("click and release") << "down(1) up"
                                           << "1"
                                           << "1"
                                           << "1" << 0 << 1;
        QTest::newRow("click replaces the selection") << "down(1) up down(3) up"
                                                      << "3"
                                                      << "3"
                                                      << "3" << 0 << 2;
        // The script ends with the button still down. The press moves the cursor to tile 1 but
        // leaves the range and the anchor alone, because it may yet become a drag of the three
        // tiles.
        QTest::newRow("press on one of several keeps them while pressed")
            << "down(0) up down(2)+shift up down(1)"
            << "0,1,2"
            << "1"
            << "0" << 0 << 3;
        // The collapse to one tile is put off until the release, and the anchor moves from 0 to 1
        // only then. Collapsing on the press would make it impossible to drag several tiles.
        QTest::newRow("settle: releasing without travel keeps that one")
            << "down(0) up down(2)+shift up down(1) up"
            << "1"
            << "1"
            << "1" << 0 << 3;
        QTest::newRow("dragging one of several drags them all")
            << "down(0) up down(2)+shift up down(1) move(5,0) up"
            << "0,1,2"
            << "1"
            << "0" << 1 << 3;
        // This row and the next pin the threshold: 3.9 settles as a click, exactly 4 already
        // counts as a drag.
        QTest::newRow("3.9 points is still a click") << "down(0) up down(2)+shift up down(1) move(3.9,0) up"
                                                     << "1"
                                                     << "1"
                                                     << "1" << 0 << 3;
        QTest::newRow("4.0 points is a drag") << "down(0) up down(2)+shift up down(1) move(4,0) up"
                                              << "0,1,2"
                                              << "1"
                                              << "0" << 1 << 3;
        // Travel is the straight distance, not the larger axis: 2.8 on both axes gives about 3.96,
        // and 2.83 in the next diagonal row gives about 4.002.
        QTest::newRow("diagonal 3.96 is a click") << "down(0) up down(1)+shift up down(0) move(2.8,-2.8) up"
                                                  << "0"
                                                  << "0"
                                                  << "0" << 0 << 3;
        QTest::newRow("diagonal 4.002 is a drag") << "down(0) up down(1)+shift up down(0) move(2.83,-2.83) up"
                                                  << "0,1"
                                                  << "0"
                                                  << "0" << 1 << 3;
        // All three moves are past the threshold, yet the gesture yields a single drag.
        QTest::newRow("one drag per gesture") << "down(2) move(5,0) move(9,0) move(30,4) up"
                                              << "2"
                                              << "2"
                                              << "2" << 1 << 1;
        // Tile 3 replaces tile 0 on the press itself, so the selection is already right when the
        // drag begins.
        QTest::newRow("a drag of an unselected tile first selects it") << "down(0) up down(3) move(0,6)"
                                                                       << "3"
                                                                       << "3"
                                                                       << "3" << 1 << 2;
        QTest::newRow("ctrl-click adds") << "down(0) up down(3)+ctrl up"
                                         << "0,3"
                                         << "3"
                                         << "3" << 0 << 2;
        QTest::newRow("ctrl-click deselects and still moves cursor and anchor")
            << "down(0) up down(1)+shift up down(1)+ctrl up"
            << "0"
            << "1"
            << "1" << 0 << 3;
        // The press has just taken tile 1 out of the selection, so there is nothing under the
        // pointer to drag. Tile 0 stays selected but is not dragged in its place.
        QTest::newRow("a drag after a deselecting ctrl-press starts nothing")
            << "down(0) up down(1)+shift up down(1)+ctrl move(6,0) move(20,0) up"
            << "0"
            << "1"
            << "1" << 0 << 3;
        // Ctrl wins over shift: a range from anchor 0 would have given 0,1,2 instead of 0,2.
        QTest::newRow("ctrl and shift together toggle") << "down(0) up down(2)+both up"
                                                        << "0,2"
                                                        << "2"
                                                        << "2" << 0 << 2;
        // With no anchor there is no range to draw, and the pressed tile becomes the anchor for
        // the next shift-press.
        QTest::newRow("shift without an anchor selects only that tile") << "down(3)+shift up"
                                                                        << "3"
                                                                        << "3"
                                                                        << "3" << 0 << 1;
        QTest::newRow("shift from the anchor") << "down(2) up down(5)+shift up"
                                               << "2,3,4,5"
                                               << "5"
                                               << "2" << 0 << 2;
        // The new range replaces the old one instead of joining it: 2 to 5 gives way to 0 to 2, so
        // 3, 4 and 5 drop out.
        QTest::newRow("shift again keeps the anchor") << "down(2) up down(5)+shift up down(0)+shift up"
                                                      << "0,1,2"
                                                      << "0"
                                                      << "2" << 0 << 3;
        // Ends before the release, where the old selection still stands. The press could still
        // turn into a band, so clearing has to wait; the next row adds the release and finds
        // selection, cursor and anchor gone.
        QTest::newRow("plain click on empty space clears on release") << "down(1) up down@(650,40)"
                                                                      << "1"
                                                                      << "1"
                                                                      << "1" << 0 << 2;
        QTest::newRow("... and after the release") << "down(1) up down@(650,40) up"
                                                   << ""
                                                   << "-"
                                                   << "-" << 0 << 2;
        // Tile 1 covers 108 up to 208 and tile 2 starts at 216, so x 212 falls in the 8-point gap
        // between them.
        QTest::newRow("a click in a gap is empty space") << "down(1) up down@(212,40) up"
                                                         << ""
                                                         << "-"
                                                         << "-" << 0 << 2;
        QTest::newRow("shift-click on empty space keeps it") << "down(1) up down@(650,40)+shift up"
                                                             << "1"
                                                             << "1"
                                                             << "1" << 0 << 2;
        QTest::newRow("ctrl-click on empty space keeps it") << "down(1) up down@(650,40)+ctrl up"
                                                            << "1"
                                                            << "1"
                                                            << "1" << 0 << 2;
        // Tile 3 starts at 324, so x 400 is 76 points into it, on the inner edge of its remove
        // corner. The press is counted, but neither it nor the release touches the selection.
        QTest::newRow("press on the remove corner changes nothing but counts")
            << "down(1) up down@(400,10) up"
            << "1"
            << "1"
            << "1" << 0 << 2;
        // x 374 is the middle of tile 3 and y 100 is in its chip zone. The 10-point move starts
        // neither a drag nor a band, since the press belongs to the controls.
        QTest::newRow("press on the chips changes nothing but counts")
            << "down(1) up down@(374,100) move(10,0) up"
            << "1"
            << "1"
            << "1" << 0 << 2;
        // A row y of -5 is above the strip, so the count stays at the 1 of the first press and the
        // release does not clear as it would for empty space.
        QTest::newRow("press outside the strip is not counted") << "down(1) up down@(100,-5) up"
                                                                << "1"
                                                                << "1"
                                                                << "1" << 0 << 1;
        // The move ends inside the strip at y 15, but what a gesture may do is settled by where it
        // was pressed.
        QTest::newRow("press outside, then a drag, does nothing") << "down(1) up down@(100,-5) move(0,20) up"
                                                                  << "1"
                                                                  << "1"
                                                                  << "1" << 0 << 1;
        // x 320 is in the gap after tile 2. The band runs from 150 to 320 and touches tiles 1 and
        // 2. The cursor goes to the highest index touched, not to the tile nearest the pointer,
        // and the anchor stays at 5.
        QTest::newRow("band replaces the selection with what it touches")
            << "down(5) up down@(320,60) move(-170,10)"
            << "1,2"
            << "2"
            << "5" << 0 << 2;
        // The move is about 3.16 points long, short of the same 4-point threshold, so the old
        // selection is not replaced yet.
        QTest::newRow("band under 4 points selects nothing yet") << "down(5) up down@(320,60) move(-3,1)"
                                                                 << "5"
                                                                 << "5"
                                                                 << "5" << 0 << 2;
        // The selection is worked out anew on each move: the second one leaves a band from 300 to
        // 320, which still reaches tile 2 but no longer tile 1.
        QTest::newRow("band that shrinks deselects again")
            << "down(5) up down@(320,60) move(-170,10) move(-20,10)"
            << "2"
            << "2"
            << "5" << 0 << 2;
        // The band ends up between 318 and 320, wholly inside the gap. The selection empties,
        // while the cursor stays on the last tile it was given.
        QTest::newRow("band that touches nothing keeps the cursor")
            << "down(5) up down@(320,60) move(-170,10) move(-2,10)"
            << ""
            << "2"
            << "5" << 0 << 2;
        // Tile 5 comes from the selection held at the press, but the cursor is picked from the
        // tiles under the band, so it is 2 and not 5.
        QTest::newRow("band with shift adds to the selection at the press")
            << "down(5) up down@(320,60)+shift move(-170,10)"
            << "1,2,5"
            << "2"
            << "5" << 0 << 2;
        // The last point is only about 3.16 points from the press, yet it still updates the band:
        // the threshold decides whether a band starts and is not applied again. Tiles 1 and 2 go,
        // the base tile 5 remains.
        QTest::newRow("band with ctrl, shrinking, keeps the base")
            << "down(5) up down@(320,60)+ctrl move(-170,10) move(-1,3)"
            << "5"
            << "2"
            << "5" << 0 << 2;
        // The band from 320 to 520 reaches tile 3 at 324 and tile 4 at 432. A release after a band
        // must not clear the way a click on empty space does.
        QTest::newRow("band released keeps what it drew") << "down(5) up down@(320,60) move(200,-20) up"
                                                          << "3,4"
                                                          << "4"
                                                          << "5" << 0 << 2;
        // The end point is far outside to the left and above. The cursor is still the highest
        // index, 5, and with no earlier press on a tile there is no anchor for the band to keep.
        QTest::newRow("band reaching past the strip is clipped to it") << "down@(650,100) move(-2000,-300) up"
                                                                       << "0,1,2,3,4,5"
                                                                       << "5"
                                                                       << "-" << 0 << 1;
        // At 170 points the move is well past the threshold, so the band has begun and replaces
        // the old selection. With a height of 0 it touches no tile, which leaves the selection
        // empty and the cursor where it was.
        QTest::newRow("a purely sideways band has no area") << "down(5) up down@(320,60) move(-170,0)"
                                                            << ""
                                                            << "5"
                                                            << "5" << 0 << 2;
    }

    void gestures()
    {
        QFETCH(QString, script);
        QFETCH(QString, ids);
        QFETCH(QString, cursor);
        QFETCH(QString, anchor);
        QFETCH(int, drags);
        QFETCH(int, presses);
        const QList<ShelfItem> items = shelf();
        ShelfSelectionCore core;
        // The script has to run before the other checks, which read the state it leaves. If it has
        // no final "up", they see the core in the middle of a gesture.
        QCOMPARE(run(core, items, script), drags);
        QCOMPARE(indices(core.ids(), items), ids);
        QCOMPARE(index(core.cursor(), items), cursor);
        QCOMPARE(index(core.anchor(), items), anchor);
        QCOMPARE(core.presses(), presses);
    }

    void arrows_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("cursor");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("right without a cursor: the first") << "step(1)"
                                                           << "0"
                                                           << "0"
                                                           << "0";
        QTest::newRow("left without a cursor: the last") << "step(-1)"
                                                         << "5"
                                                         << "5"
                                                         << "5";
        // The first step(-1) lands on the last tile because there is no cursor yet; the two steps
        // to the right then stay there instead of wrapping round to tile 0.
        QTest::newRow("past the right end stays") << "step(-1) step(1) step(1)"
                                                  << "5"
                                                  << "5"
                                                  << "5";
        QTest::newRow("past the left end stays") << "step(1) step(-1) step(-1)"
                                                 << "0"
                                                 << "0"
                                                 << "0";
        QTest::newRow("steps move") << "down(2) up step(1) step(1)"
                                    << "4"
                                    << "4"
                                    << "4";
        QTest::newRow("shift extends from the anchor") << "down(2) up step(1)+shift step(1)+shift"
                                                       << "2,3,4"
                                                       << "4"
                                                       << "2";
        // The cursor goes 3, 2, 1 while the anchor stays at 2. The range is redrawn between the
        // two at each step, so tile 3 drops out and tile 1 comes in.
        QTest::newRow("shift back across the anchor")
            << "down(2) up step(1)+shift step(-1)+shift step(-1)+shift"
            << "1,2"
            << "1"
            << "2";
        // The step starts from the cursor at 4, not from the anchor at 2, and lands on 3. The
        // anchor moves along with it.
        QTest::newRow("a plain step collapses a range") << "down(2) up down(4)+shift up step(-1)"
                                                        << "3"
                                                        << "3"
                                                        << "3";
        // The cursor cannot leave 5, but the step is not ignored: the range 2 to 5 still shrinks
        // to that tile.
        QTest::newRow("a step off the end collapses too") << "down(2) up down(5)+shift up step(1)"
                                                          << "5"
                                                          << "5"
                                                          << "5";
    }

    void arrows()
    {
        QFETCH(QString, script);
        QFETCH(QString, ids);
        QFETCH(QString, cursor);
        QFETCH(QString, anchor);
        const QList<ShelfItem> items = shelf();
        ShelfSelectionCore core;
        run(core, items, script);
        QCOMPARE(indices(core.ids(), items), ids);
        QCOMPARE(index(core.cursor(), items), cursor);
        QCOMPARE(index(core.anchor(), items), anchor);
    }

    // With no tiles there is no first or last one to fall back on, so both directions, with and
    // without shift, must leave the cursor unset.
    void arrowsOnAnEmptyShelfDoNothing()
    {
        ShelfSelectionCore core;
        core.step(1, false, {});
        core.step(-1, true, {});
        QVERIFY(core.ids().isEmpty());
        QVERIFY(!core.cursor());
    }

    void selectAllAndClear()
    {
        const QList<ShelfItem> items = shelf();
        ShelfSelectionCore core;
        run(core, items, QStringLiteral("down(2) up"));
        // Selecting the whole shelf must not move cursor or anchor, so a later step or shift-press
        // continues from tile 2. clear(), by contrast, drops both along with the ids.
        core.selectAll(items);
        QCOMPARE(indices(core.ids(), items), QStringLiteral("0,1,2,3,4,5"));
        QCOMPARE(index(core.cursor(), items), QStringLiteral("2")); // kept
        QCOMPARE(index(core.anchor(), items), QStringLiteral("2"));
        QCOMPARE(core.selected(items).size(), 6);
        core.clear();
        QVERIFY(core.ids().isEmpty());
        QVERIFY(!core.cursor());
        QVERIFY(!core.anchor());
    }

    void selectedFollowsShelfOrder()
    {
        const QList<ShelfItem> items = shelf();
        ShelfSelectionCore core;
        // Tiles are picked in the order 4, 0, 2, yet come back as 0, 2, 4. The ids are held in a
        // set, so the order has to come from the list passed in.
        run(core, items, QStringLiteral("down(4) up down(0)+ctrl up down(2)+ctrl up"));
        const QList<ShelfItem> selected = core.selected(items);
        QCOMPARE(selected.size(), 3);
        QCOMPARE(selected[0].id, items[0].id);
        QCOMPARE(selected[1].id, items[2].id);
        QCOMPARE(selected[2].id, items[4].id);
    }

    void removals_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<QString>("ids");    // in the new list's indices
        QTest::addColumn<QString>("cursor"); // in the new list's indices
        QTest::addColumn<QString>("anchor");
        // Tile 1 was the whole selection, so its successor is selected: old tile 2, now at index
        // 1. The same index therefore stands for a different tile.
        QTest::newRow("delete walks on to the tile that took its place")
            << "down(1) up" << QList<int>{1} << "1"
            << "1"
            << "1";
        QTest::newRow("deleting the last tile walks back to the new last")
            << "down(5) up" << QList<int>{5} << "4"
            << "4"
            << "4";
        QTest::newRow("deleting the first") << "down(0) up" << QList<int>{0} << "0"
                                            << "0"
                                            << "0";
        // Here the whole selection goes as well, but no neighbour takes over; in these rows that
        // happens when a single tile was removed.
        QTest::newRow("two deleted at once leave nothing")
            << "down(1) up down(2)+shift up" << QList<int>{1, 2} << ""
            << "-"
            << "-";
        // The ctrl-press put cursor and anchor on tile 1. Once it is gone, old tile 2 remains
        // selected at index 1 and takes the cursor, while the anchor is dropped and not moved.
        QTest::newRow("A and B selected, A removed: B, cursor on B")
            << "down(2) up down(1)+ctrl up" << QList<int>{1} << "1"
            << "1"
            << "-";
        QTest::newRow("the cursor's tile stays: nothing moves")
            << "down(1) up down(3)+ctrl up" << QList<int>{1} << "2"
            << "2"
            << "2";
        QTest::newRow("an unselected tile removed elsewhere") << "down(3) up" << QList<int>{0} << "2"
                                                              << "2"
                                                              << "2";
        // Cursor and anchor are handled separately: old tile 3 keeps the cursor, now at index 2,
        // and the missing anchor is simply cleared.
        QTest::newRow("the anchor removed, the cursor kept")
            << "down(1) up down(3)+shift up" << QList<int>{1} << "1,2"
            << "2"
            << "-";
        // Tile 2 holds the cursor although ctrl took it out of the selection. When it goes, the
        // cursor must land on a selected tile; the "?" leaves open which one.
        QTest::newRow("the cursor on a deselected tile that goes")
            << "down(0) up down(2)+shift up down(2)+ctrl up" << QList<int>{2} << "0,1"
            << "?"
            << "-";
    }

    void removals()
    {
        QFETCH(QString, script);
        QFETCH(QList<int>, removed);
        QFETCH(QString, ids);
        QFETCH(QString, cursor);
        QFETCH(QString, anchor);
        const QList<ShelfItem> before = shelf();
        ShelfSelectionCore core;
        run(core, before, script);
        QList<ShelfItem> after;
        for (int i = 0; i < before.size(); ++i) {
            if (!removed.contains(i))
                after.append(before[i]);
        }
        // Both lists are needed: the old one tells where a removed tile stood, the new one what
        // stands there now.
        core.itemsChanged(before, after);
        QCOMPARE(indices(core.ids(), after), ids);
        // In this table "?" is a wildcard, unlike the "?" that index() returns for an id not in
        // the list, so it is caught here and not compared as text.
        if (cursor == QLatin1String("?")) // any one of the selection
            QVERIFY(core.cursor() && core.ids().contains(*core.cursor()));
        else
            QCOMPARE(index(core.cursor(), after), cursor);
        QCOMPARE(index(core.anchor(), after), anchor);
    }

    void holdingDeleteEmptiesTheShelfOneTileAtATime()
    {
        QList<ShelfItem> items = shelf(4);
        ShelfSelectionCore core;
        run(core, items, QStringLiteral("down(2) up"));
        QStringList removed;
        // Ends only if the selection moves on after each removal and runs empty with the list.
        // From tile 2 the order is 2, then 3 which took its place, then back to 1 and 0 as the end
        // of the list is reached.
        while (!core.selected(items).isEmpty()) {
            const QList<ShelfItem> before = items;
            // A copy, because the list is changed while its id is still being compared.
            const ShelfItem gone = core.selected(items).first();
            removed.append(gone.url.fileName());
            items.removeIf([&gone](const ShelfItem& item) { return item.id == gone.id; });
            core.itemsChanged(before, items);
        }
        QVERIFY(items.isEmpty());
        QCOMPARE(removed, (QStringList{"photo2.png", "photo3.png", "photo1.png", "photo0.png"}));
    }

    void controlZones_data()
    {
        QTest::addColumn<int>("tile");
        QTest::addColumn<QPointF>("local"); // tile-local point
        QTest::addColumn<bool>("controls");
        // Tile 1 is an image, tile 4 a text file.
        QTest::newRow("remove corner, its inner edge") << 1 << QPointF(76, 25) << true;
        QTest::newRow("left of the remove corner") << 1 << QPointF(75.9, 25) << false;
        QTest::newRow("below the remove corner") << 1 << QPointF(76, 25.1) << false;
        QTest::newRow("remove corner, top right") << 1 << QPointF(99.9, 0) << true;
        QTest::newRow("remove corner of a file") << 4 << QPointF(80, 5) << true;
        QTest::newRow("image chips, top edge") << 1 << QPointF(50, kHeight - 31) << true;
        QTest::newRow("above the image chips") << 1 << QPointF(50, kHeight - 31.1) << false;
        // Both ends are inclusive, from 5 to 95 for an image. The same test points around a file's
        // narrower chip run from 35 to 65.
        QTest::newRow("image chips, left end") << 1 << QPointF(5, 100) << true;
        QTest::newRow("left of the image chips") << 1 << QPointF(4.9, 100) << false;
        QTest::newRow("image chips, right end") << 1 << QPointF(95, 100) << true;
        QTest::newRow("right of the image chips") << 1 << QPointF(95.1, 100) << false;
        QTest::newRow("file chip, left end") << 4 << QPointF(35, 100) << true;
        QTest::newRow("left of the file chip") << 4 << QPointF(34.9, 100) << false;
        QTest::newRow("file chip, right end") << 4 << QPointF(65, 100) << true;
        QTest::newRow("right of the file chip") << 4 << QPointF(65.1, 100) << false;
        QTest::newRow("the thumbnail") << 1 << QPointF(50, 40) << false;
    }

    void controlZones()
    {
        QFETCH(int, tile);
        QFETCH(QPointF, local);
        QFETCH(bool, controls);
        const QList<ShelfItem> items = shelf();
        // Shifts the tile-local point by whole pitches: (76, 25) on tile 1 becomes (184, 25) in
        // the row. The hit test must find that tile first, or the control check would be asked
        // about the wrong one.
        const QPointF row = local + QPointF(ShelfSelectionCore::kPitch * tile, 0);
        QCOMPARE(ShelfSelectionCore::tileIndex(row, kHeight, items.size()), std::optional<int>(tile));
        QCOMPARE(ShelfSelectionCore::onControls(row, tile, items[tile], kHeight), controls);

        // A press there selects exactly when it is not on the controls, and counts either way.
        ShelfSelectionCore core;
        core.down(window(row), {}, kFrame, items);
        QCOMPARE(core.presses(), 1);
        QCOMPARE(core.ids().contains(items[tile].id), !controls);
    }

    void tileHits_data()
    {
        QTest::addColumn<QPointF>("row");
        QTest::addColumn<int>("tile"); // -1: empty space
        // A tile owns its left and top edges but not its right and bottom ones: tile 0 covers x
        // from 0 up to but not including 100, and the gap runs from there to 108.
        QTest::newRow("first tile's left edge") << QPointF(0, 0) << 0;
        QTest::newRow("just inside the right edge") << QPointF(99.9, 50) << 0;
        QTest::newRow("the right edge is the gap's") << QPointF(100, 50) << -1;
        QTest::newRow("in the gap") << QPointF(104, 50) << -1;
        QTest::newRow("second tile's left edge") << QPointF(108, 50) << 1;
        QTest::newRow("last tile") << QPointF(5 * 108 + 10, 50) << 5;
        // x 658 would be on a tile with index 6, which a row of six does not have, so the count
        // has to limit the result.
        QTest::newRow("past the last tile") << QPointF(6 * 108 + 10, 50) << -1;
        QTest::newRow("the bottom edge") << QPointF(10, kHeight) << -1;
        QTest::newRow("above the row") << QPointF(10, -0.1) << -1;
        // Cutting -0.1 / 108 down to an integer would give 0 and hit the first tile, so negative
        // values need their own handling.
        QTest::newRow("left of the row") << QPointF(-0.1, 10) << -1;
    }

    void tileHits()
    {
        QFETCH(QPointF, row);
        QFETCH(int, tile);
        const auto hit = ShelfSelectionCore::tileIndex(row, kHeight, 6);
        QCOMPARE(hit.value_or(-1), tile);
    }

    void scrolledRowsAreHitWhereTheyShow()
    {
        // Scrolled 300 points: the visible strip's x 10 is the row's x 308, on tile 2.
        StripFrame frame = kFrame;
        // The usual offset of 2 less the 300 scrolled. Strip x 10 is then row x 10 + 298 = 308,
        // inside tile 2, which covers 216 up to 316.
        frame.contentOrigin = QPointF(-298, 0);
        const QList<ShelfItem> items = shelf();
        ShelfSelectionCore core;
        core.down(frame.viewportOrigin + QPointF(10, 50), {}, frame, items);
        QCOMPARE(indices(core.ids(), items), QStringLiteral("2"));
        // A band drawn in the visible strip selects by the row's tiles.
        core.up();
        core.down(frame.viewportOrigin + QPointF(130, 60), {}, frame, items); // the gap after tile 3
        // In the row the band runs from 130 + 298 = 428, in the gap after tile 3, to 598, which is
        // on tile 5. The box itself is reported in strip coordinates, so it does not contain the
        // scroll offset.
        core.dragged(frame.viewportOrigin + QPointF(300, 70), frame, items);
        QVERIFY(core.box());
        QCOMPARE(*core.box(), QRectF(130, 60, 170, 10));
        QCOMPARE(indices(core.ids(), items), QStringLiteral("4,5"));
    }

    void cancelEndsTheBandButKeepsTheSelection()
    {
        const QList<ShelfItem> items = shelf();
        ShelfSelectionCore core;
        run(core, items, QStringLiteral("down(5) up down@(320,60) move(-170,10)"));
        QVERIFY(core.box());
        // Cancelling keeps the tiles drawn so far and does not go back to tile 5, selected before
        // the band. The press is dropped with the box, so a late release finds no gesture to
        // finish.
        core.cancel();
        QVERIFY(!core.box());
        QVERIFY(!core.press());
        QCOMPARE(indices(core.ids(), items), QStringLiteral("1,2"));
        // The release that follows does not clear what the band drew.
        core.up();
        QCOMPARE(indices(core.ids(), items), QStringLiteral("1,2"));
    }
};

// The test class is defined in this source file, so the code moc generates for its Q_OBJECT has to
// be included here, below the full class definition.
KESTRUM_TEST_MAIN(ShelfSelectionCoreTest)
#include "tst_shelfselectioncore.moc"
