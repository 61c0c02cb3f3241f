/*
 * Runs the open panel's content against a real NotchModel, with stores built fresh for each test,
 * and reads results back from both sides: the widgets' geometry and state, and the model's tab,
 * state, pin and open height. A typical test puts the model and preferences in the state it needs,
 * calls open() to build the content around a plain pane or one of its own, then acts by key,
 * click, drag event or model call. Timed behaviour is stepped through with ManualClock instead of
 * waiting. The height rule and the tab titles are checked as plain functions, with no content
 * built.
 */
#include "FakeAudioInputs.h"
#include "ManualClock.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "home/MicButton.h"
#include "home/MicControl.h"
#include "notch/NotchModel.h"
#include "notch/TabPrefs.h"
#include "shelf/ShelfStore.h"
#include "shell/CaptureButton.h"
#include "shell/HeaderButton.h"
#include "shell/OpenContent.h"
#include "shell/OpenHeader.h"
#include "shell/PaneArea.h"
#include "shell/PaneHeight.h"
#include "shell/TabButton.h"
#include "ui/Theme.h"

#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// A pane of a fixed height that can be told to grow, as a pane that loads its rows does.
class FixedPane : public QWidget
{
public:
    FixedPane(int height, QWidget* parent) : QWidget(parent), m_height(height) {}
    // No minimum height is set, so the area may lay the pane out lower than this hint: a pane of
    // 266 ends up 216 tall. The width of 100 plays no part in the results, as the pane is
    // stretched to 676.
    QSize sizeHint() const override { return {100, m_height}; }
    void grow(int height)
    {
        // The height has to be stored before updateGeometry(), which tells the parent that the
        // hint is out of date and should be read again.
        m_height = height;
        updateGeometry();
    }

private:
    int m_height;
};

// Text that wraps at the pane's width, in a layout, as most panes are built.
QWidget* wrappingPane(QWidget* parent)
{
    auto* pane = new QWidget(parent);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    // The sentence is 50 characters with its space, so this is 600 characters: enough for the
    // height to differ between widths of 300, the pane's own and 2000, which the measuring test
    // depends on.
    auto* label =
        new QLabel(QStringLiteral("A line of words that goes on long enough to wrap. ").repeated(12), pane);
    // The measuring test finds the label by this name with findChild.
    label->setObjectName(QStringLiteral("text"));
    label->setWordWrap(true);
    layout->addWidget(label);
    return pane;
}

// A field that keeps Escape for itself, as a search field clearing its text does.
class EscapeField : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Public so that a test can tell that the key arrived here as a key press, and how many times.
    int escapes = 0;

protected:
    bool event(QEvent* event) override
    {
        // Qt sends ShortcutOverride to the focused widget before it tries shortcuts. Accepting it
        // makes Escape arrive as an ordinary key press; without this the panel's own Escape could
        // take the key and the field would never see it.
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Counted first and then passed on, so the field still handles the key as any QLineEdit
        // would.
        if (event->key() == Qt::Key_Escape)
            ++escapes;
        QLineEdit::keyPressEvent(event);
    }
};

// Builds the data of one drag for a row of drops_data. The caller owns the result, and it must
// outlive the drag events made from it, since they keep only a pointer. A kind not listed gives
// data with no formats.
QMimeData* mime(const QString& kind, const QString& file, const QString& folder)
{
    auto* data = new QMimeData;
    if (kind == QLatin1String("file"))
        data->setUrls({QUrl::fromLocalFile(file)});
    else if (kind == QLatin1String("folder"))
        data->setUrls({QUrl::fromLocalFile(folder)});
    else if (kind == QLatin1String("text"))
        data->setText(QStringLiteral("a snippet"));
    else if (kind == QLatin1String("web"))
        data->setUrls({QUrl(QStringLiteral("https://example.com/page"))});
    else if (kind == QLatin1String("file+text")) {
        // Both formats at once, as when a drag offers a path as text beside the file; the address
        // has to win over the text.
        data->setUrls({QUrl::fromLocalFile(file)});
        data->setText(QStringLiteral("a snippet"));
    } else if (kind == QLatin1String("other host"))
        data->setUrls({QUrl(QStringLiteral("file://elsewhere/etc/hosts"))});
    return data;
}

} // namespace

// The open panel's frame on the offscreen platform: the tab bar, the pane area and its
// heights, with fixture panes in place of the tabs' own.
class OpenContentTest : public QObject
{
    Q_OBJECT

    ManualClock clock;
    // The clock above is a plain member that init() does not reset, so its time runs on from test
    // to test. Tests therefore advance it by a span and do not count on an absolute time.
    std::unique_ptr<TabPrefs> prefs;
    std::unique_ptr<NotchModel> model;
    NotchStores stores;
    FakeAudioInputs inputs;
    std::unique_ptr<MicControl> mic;
    std::unique_ptr<ShelfStore> shelf;
    // Read by the default builder each time it makes a pane, so a test has to set it before
    // calling open().
    int paneHeight = 56;

    std::unique_ptr<OpenContent> open(PaneTable::Builder build = {})
    {
        // An empty std::function means the caller has no pane of its own. The default names each
        // pane after its tab's raw value, which is how tests tell which tab's pane is on show.
        if (!build) {
            build = [this](NotchTab tab, const PaneContext&, QWidget* parent) {
                auto* pane = new FixedPane(paneHeight, parent);
                pane->setObjectName(NotchTabs::rawValue(tab));
                return pane;
            };
        }
        // The content works on this fixture's model, stores and clock, so it has to be destroyed
        // before cleanup() takes them down. Tests keep it in a local variable, which sees to that.
        auto content = std::make_unique<OpenContent>(*model, stores, clock, nullptr, std::move(build));
        content->resize(720, 322);
        return content;
    }

    // Reads the tabs off the header's buttons in their order, so comparing the list checks both
    // which tabs are shown and how they are ordered.
    static QList<NotchTab> shownTabs(const OpenContent& content)
    {
        QList<NotchTab> tabs;
        for (const TabButton* button : content.header().tabButtons())
            tabs.append(button->tab());
        return tabs;
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() before every test function and again before every data row, so no
        // row sees the pins, tabs or shelf items of the one before.
        prefs = std::make_unique<TabPrefs>();
        ScreenInfo screen;
        screen.frame = QRectF(0, 0, 1920, 1080);
        model = std::make_unique<NotchModel>(NotchGeometry(screen), clock);
        mic = std::make_unique<MicControl>(inputs);
        shelf = std::make_unique<ShelfStore>(clock);
        // The stores are raw pointers into the unique_ptrs above, so this has to come after those
        // are made, and be done again each time they are.
        stores = NotchStores{.shelf = shelf.get(), .prefs = prefs.get(), .mic = mic.get()};
        // Put back because the fixture object lives through the whole run and
        // paneHeightsSetTheOpenHeight changes it.
        paneHeight = 56;
    }

    void cleanup()
    {
        shelf.reset();
        mic.reset();
        model.reset();
        prefs.reset();
        // Cleared last, once the objects above are gone, so that settings written during one test
        // do not carry over into the next.
        QSettings().clear();
    }

    void heightRule_data()
    {
        QTest::addColumn<double>("reported");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("expected");
        // The rows pin down the order of the steps: the reported height is rounded and held
        // between 120 and 250, and the result counts as a move only if it is more than one point
        // from the current height.
        QTest::newRow("90 is raised to 120") << 90.0 << 250.0 << 120.0;
        QTest::newRow("300 is held to 250") << 300.0 << 120.0 << 250.0;
        QTest::newRow("200.8 rounds to 201, a point away: stays") << 200.8 << 200.0 << 200.0;
        QTest::newRow("201.6 rounds to 202: moves") << 201.6 << 200.0 << 202.0;
        QTest::newRow("a half rounds up") << 180.5 << 250.0 << 181.0;
        QTest::newRow("199 from 200 stays") << 199.0 << 200.0 << 200.0;
        QTest::newRow("198 from 200 moves") << 198.0 << 200.0 << 198.0;
    }

    void heightRule()
    {
        QFETCH(double, reported);
        QFETCH(double, current);
        QFETCH(double, expected);
        // next() returns an optional that is empty when the height should stay, so
        // value_or(current) turns "no move" into the height that remains. For 200.8 from 200 it
        // rounds to 201, one point away, and 200 is kept.
        QCOMPARE(PaneHeight::next(reported, current).value_or(current), expected);
    }

    void paneHeightsSetTheOpenHeight_data()
    {
        QTest::addColumn<int>("pane");
        QTest::addColumn<double>("area");
        QTest::addColumn<double>("openHeight");
        // The padding is 34 in all. A pane of 56 reports 90, which the open height raises to 120;
        // the lower bound applies to the open height alone, while the upper one of 250 holds for
        // the reported height as well.
        QTest::newRow("56 + padding = 90 → 120") << 56 << 90.0 << 120.0;
        QTest::newRow("266 + padding = 300 → capped at 250") << 266 << 250.0 << 250.0;
        QTest::newRow("150 + padding = 184") << 150 << 184.0 << 184.0;
        QTest::newRow("an empty pane") << 0 << 34.0 << 120.0;
    }

    void paneHeightsSetTheOpenHeight()
    {
        QFETCH(int, pane);
        QFETCH(double, area);
        QFETCH(double, openHeight);
        // Set before open(), since the pane is built and measured while the content is being made.
        paneHeight = pane;
        auto content = open();
        // Checked with no event loop turn and without showing the content, so the height is
        // already right before the first frame.
        QCOMPARE(content->paneArea().reportedHeight(), area);
        QCOMPARE(model->openHeight(), openHeight);
        // The pane sits inside the padding, never taller than what the area leaves it.
        QCOMPARE(content->paneArea().pane()->geometry(), QRect(22, 14, 676, std::min(pane, 250 - 34)));
        // The area begins exactly where the header ends, with no gap and no overlap.
        QCOMPARE(content->paneArea().geometry().top(), content->headerHeight());
    }

    void wrappingTextIsMeasuredAtThePaneWidth()
    {
        auto content =
            open([](NotchTab, const PaneContext&, QWidget* parent) { return wrappingPane(parent); });
        const auto* label = content->paneArea().pane()->findChild<QLabel*>(QStringLiteral("text"));
        // The height is worked out from the label itself, not written as a number, because it
        // depends on the font of the machine that runs the test. The two checks below make sure
        // the width really matters to it.
        const int atPaneWidth = label->heightForWidth(PaneArea::paneWidth());
        QVERIFY(atPaneWidth > label->heightForWidth(2000)); // it does wrap
        QVERIFY(atPaneWidth < label->heightForWidth(300));
        QCOMPARE(content->paneArea().reportedHeight(), double(atPaneWidth + 34));
        QCOMPARE(model->openHeight(), std::clamp(double(atPaneWidth + 34), 120.0, 250.0));

        // The outline growing around the content (its geometry) changes nothing.
        const double before = model->openHeight();
        // Measuring uses the fixed pane width, not the widget's current one. If it followed the
        // current width, narrowing to 300 would wrap the text into more lines, raise the open
        // height and so feed the outline's growth back into itself.
        content->resize(300, 100);
        QCoreApplication::processEvents();
        content->resize(720, 400);
        QCoreApplication::processEvents();
        QCOMPARE(model->openHeight(), before);
    }

    void aPaneThatPaintsPartOfItselfKeepsItsMinimum()
    {
        // A layout of short rows beside a swatch the pane paints itself, held by a minimum.
        auto content = open([](NotchTab, const PaneContext&, QWidget* parent) {
            auto* pane = new QWidget(parent);
            auto* layout = new QVBoxLayout(pane);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new QLabel(QStringLiteral("HEX"), pane));
            pane->setMinimumHeight(168);
            return pane;
        });
        // The layout's hint covers just one short label, so a measure that asked the layout alone
        // would come out far too low. The minimum has to count: 168 + 34 = 202.
        QCOMPARE(content->paneArea().reportedHeight(), 168.0 + 34);
        QCOMPARE(model->openHeight(), 202.0);
    }

    void aPaneThatGrowsOnceShown()
    {
        auto content = open();
        // Shown first, because a change of size hint is passed up through the parents by layout
        // events that matter once the widget is on screen.
        content->show();
        QCOMPARE(model->openHeight(), 120.0);
        // The cast holds only because open() was called with the default builder, which makes a
        // FixedPane.
        static_cast<FixedPane*>(content->paneArea().pane())->grow(180);
        // The new height may need a turn of the event loop to arrive, so QTRY_COMPARE keeps
        // processing events until it does: 180 + 34 = 214.
        QTRY_COMPARE(model->openHeight(), 214.0);
        QCOMPARE(content->paneArea().pane()->height(), 180);
        static_cast<FixedPane*>(content->paneArea().pane())->grow(400);
        QTRY_COMPARE(model->openHeight(), 250.0);
        // 400 is over the cap, so the pane gets what the padding leaves of 250: 250 - 34 = 216.
        QCOMPARE(content->paneArea().pane()->height(), 216);
    }

    void tabBar_data()
    {
        QTest::addColumn<QList<NotchTab>>("visible");
        QTest::addColumn<NotchTab>("selected");
        QTest::addColumn<QList<NotchTab>>("lit"); // the buttons drawn as selected
        QTest::newRow("only note") << QList<NotchTab>{NotchTab::note} << NotchTab::note
                                   << QList<NotchTab>{NotchTab::note};
        QTest::newRow("all nine") << NotchTabs::all() << NotchTab::focus << QList<NotchTab>{NotchTab::focus};
        // No button may light up when the selected tab has none in the bar, and the selection must
        // not jump to a visible neighbour.
        QTest::newRow("a hidden tab selected")
            << QList<NotchTab>{NotchTab::home, NotchTab::note} << NotchTab::qr << QList<NotchTab>{};
    }

    void tabBar()
    {
        QFETCH(QList<NotchTab>, visible);
        QFETCH(NotchTab, selected);
        QFETCH(QList<NotchTab>, lit);
        // All tabs are switched on before the unwanted ones go off, so the wanted ones are shown
        // throughout and the bar is never empty on the way, not even in the row that leaves only
        // one.
        for (NotchTab tab : NotchTabs::all())
            prefs->setShows(tab, true);
        for (NotchTab tab : NotchTabs::all()) {
            if (!visible.contains(tab))
                prefs->setShows(tab, false);
        }
        model->setTab(selected);
        auto content = open();
        QCOMPARE(shownTabs(*content), visible);
        QList<NotchTab> drawnSelected;
        for (const TabButton* button : content->header().tabButtons()) {
            if (button->selected())
                drawnSelected.append(button->tab());
            QCOMPARE(button->toolTip(), NotchTabs::title(button->tab()));
            QCOMPARE(button->size(), QSize(26, 26));
        }
        QCOMPARE(drawnSelected, lit);
        // The pane follows the model's tab alone, hidden or not.
        QCOMPARE(content->paneArea().pane()->objectName(), NotchTabs::rawValue(selected));
    }

    void tabBarFollowsThePreferences()
    {
        auto content = open();
        QCOMPARE(shownTabs(*content), NotchTabs::all());
        // Changed while the content is alive, so the header has to rebuild its buttons from the
        // preference's change, not just read it once when made.
        prefs->setShows(NotchTab::clipboard, false);
        QCOMPARE(shownTabs(*content).size(), 8);
        QVERIFY(!shownTabs(*content).contains(NotchTab::clipboard));
    }

    void attentionDotShowsAlsoWhileSelected()
    {
        auto content = open();
        // One tab is both selected and marked, another only marked, so the dot is seen to be
        // independent of the selection.
        model->setTab(NotchTab::claude);
        model->setAttention({NotchTab::claude, NotchTab::shelf});
        QVERIFY(content->header().tabButton(NotchTab::claude)->dot());
        QVERIFY(content->header().tabButton(NotchTab::claude)->selected());
        QVERIFY(content->header().tabButton(NotchTab::shelf)->dot());
        QVERIFY(!content->header().tabButton(NotchTab::home)->dot());
        model->setAttention({});
        QVERIFY(!content->header().tabButton(NotchTab::claude)->dot());
    }

    void titlesAndSymbols_data()
    {
        QTest::addColumn<NotchTab>("tab");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("title");
        // Qt Test turns the string literals into QString to match the column type, so they need no
        // wrapping here.
        QTest::newRow("home") << NotchTab::home << "house"
                              << "Home";
        QTest::newRow("shelf") << NotchTab::shelf << "tray"
                               << "Shelf";
        QTest::newRow("clipboard") << NotchTab::clipboard << "doc.on.clipboard"
                                   << "Clipboard";
        QTest::newRow("tasks") << NotchTab::tasks << "checkmark.square"
                               << "Tasks";
        QTest::newRow("focus") << NotchTab::focus << "timer"
                               << "Focus";
        // The tab's identifier and its title differ here: the user sees Agents.
        QTest::newRow("agents") << NotchTab::claude << "terminal"
                                << "Agents";
        QTest::newRow("color") << NotchTab::color << "eyedropper"
                               << "Color";
        QTest::newRow("qr") << NotchTab::qr << "qrcode"
                            << "QR code";
        QTest::newRow("note") << NotchTab::note << "note.text"
                              << "Note";
    }

    void titlesAndSymbols()
    {
        QFETCH(NotchTab, tab);
        QFETCH(QString, symbol);
        QFETCH(QString, title);
        QCOMPARE(NotchTabs::symbol(tab), symbol);
        QCOMPARE(NotchTabs::title(tab), title);
    }

    void tabBarClickCrossFadesOtherChangesDoNot()
    {
        auto content = open();
        content->show();
        PaneArea& area = content->paneArea();
        // QPointer turns null when the widget is destroyed. It lets the test check that the old
        // pane is really gone, where a plain pointer would dangle.
        QPointer<QWidget> home = area.pane();

        // Selected from elsewhere (a shortcut, a key): the new pane replaces the old at once.
        model->setTab(NotchTab::note);
        QVERIFY(!home);
        QVERIFY(!area.fading());
        QCOMPARE(area.pane()->objectName(), QStringLiteral("note"));
        QVERIFY(!area.pane()->graphicsEffect());

        // From the tab bar: the two cross-fade over 0.15 s, then the old one is gone.
        QPointer<QWidget> note = area.pane();
        // The click goes through the same model tab as setTab(), so the header has to mark the
        // change as its own for the area to know that it should fade.
        content->header().tabButton(NotchTab::shelf)->click();
        QCOMPARE(model->tab(), NotchTab::shelf);
        QVERIFY(area.fading());
        QCOMPARE(area.leavingPane(), note.data());
        // Valid only during a fade: outside one a pane has no effect, and graphicsEffect() is
        // null.
        auto opacity = [](QWidget* w) {
            return static_cast<QGraphicsOpacityEffect*>(w->graphicsEffect())->opacity();
        };
        // Half of the 0.15 s. The arriving pane must already be past half opacity and the leaving
        // one below it, so the fade runs faster at the start than a straight line would.
        clock.advance(75ms);
        QVERIFY(opacity(area.pane()) > 0.5 && opacity(area.pane()) < 1);
        QVERIFY(opacity(note) < 0.5 && opacity(note) > 0);
        // 75 + 85 = 160 ms, just past the end. The effects are removed as well as the old pane, so
        // the new one is painted directly again.
        clock.advance(85ms);
        QVERIFY(!area.fading());
        QVERIFY(!note);
        QVERIFY(!area.pane()->graphicsEffect());

        // A click on the tab already selected builds nothing new.
        QPointer<QWidget> shelf = area.pane();
        // A rebuild here would throw away whatever the pane holds, such as half-typed text.
        // Comparing the pointers shows that it is the same widget.
        content->header().tabButton(NotchTab::shelf)->click();
        QCOMPARE(area.pane(), shelf.data());
        QVERIFY(!area.fading());
    }

    void panelKeys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<NotchTab>("tab");
        QTest::addColumn<NotchState>("state");
        QTest::addColumn<bool>("pinned");
        // The digits count the tabs on show, not all nine. The test leaves home, clipboard and
        // note, so 3 is note, and 4 and 9 have no tab to select.
        QTest::newRow("Ctrl+3 selects note") << "ctrl+3" << NotchTab::note << NotchState::open << false;
        QTest::newRow("Ctrl+4 does nothing") << "ctrl+4" << NotchTab::home << NotchState::open << false;
        QTest::newRow("Ctrl+9 does nothing") << "ctrl+9" << NotchTab::home << NotchState::open << false;
        QTest::newRow("Ctrl+2 selects clipboard")
            << "ctrl+2" << NotchTab::clipboard << NotchState::open << false;
        QTest::newRow("Ctrl+P pins") << "ctrl+p" << NotchTab::home << NotchState::open << true;
        // Unpinning by key leaves the panel open even though it was opened with open(); in pin(),
        // a click on the button after the same opening closes it.
        QTest::newRow("Ctrl+P twice unpins and stays open")
            << "ctrl+p ctrl+p" << NotchTab::home << NotchState::open << false;
        // Escape has to drop the pin as well as close, or the next opening would start pinned.
        QTest::newRow("Escape on a pinned panel")
            << "ctrl+p escape" << NotchTab::home << NotchState::idle << false;
    }

    void panelKeys()
    {
        QFETCH(QString, keys);
        QFETCH(NotchTab, tab);
        QFETCH(NotchState, state);
        QFETCH(bool, pinned);
        for (NotchTab hidden : {NotchTab::shelf, NotchTab::tasks, NotchTab::focus, NotchTab::claude,
                                NotchTab::color, NotchTab::qr})
            prefs->setShows(hidden, false);
        model->open();
        auto content = open();
        content->show();
        // Shortcuts fire only in the active window, so the keys below would be lost if they were
        // sent before activation is done.
        content->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(content.get()));
        // All nine keys exist although three tabs are shown; a key without a tab simply does
        // nothing.
        QCOMPARE(content->tabKeys().size(), 9);
        for (const QString& key : keys.split(QLatin1Char(' '))) {
            // Each word of the row becomes one key press. "ctrl+3" loses its first five
            // characters, leaving "3", and Qt::Key_0 + 3 is Qt::Key_3, as the digit keys are
            // numbered in sequence.
            const bool ctrl = key.startsWith(QLatin1String("ctrl+"));
            const QString name = ctrl ? key.mid(5) : key;
            const Qt::Key code = name == QLatin1String("escape") ? Qt::Key_Escape
                                 : name == QLatin1String("p")    ? Qt::Key_P
                                                                 : Qt::Key(Qt::Key_0 + name.toInt());
            QTest::keyClick(content.get(), code, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        }
        QCOMPARE(model->tab(), tab);
        QCOMPARE(model->state(), state);
        QCOMPARE(model->pinned(), pinned);
        QCOMPARE(content->paneArea().pane()->objectName(), NotchTabs::rawValue(tab));
        QVERIFY(!content->paneArea().fading()); // keys switch without the fade
    }

    void aPaneTakesEscapeFirst()
    {
        QPointer<EscapeField> field;
        model->open();
        // The pointer to the field is captured by reference because the pane does not exist until
        // the content builds it.
        auto content = open([&field](NotchTab, const PaneContext&, QWidget* parent) {
            auto* pane = new QWidget(parent);
            field = new EscapeField(pane);
            return pane;
        });
        content->show();
        content->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(content.get()));
        // Escape is offered first to the widget with focus, so without this the field would have
        // no say in it.
        field->setFocus();
        QTest::keyClick(field.data(), Qt::Key_Escape);
        QCOMPARE(field->escapes, 1);
        QCOMPARE(model->state(), NotchState::open);
        // Elsewhere Escape closes the panel.
        field->clearFocus();
        // With the focus gone nothing claims the key, and the panel's own Escape gets it.
        QTest::keyClick(content.get(), Qt::Key_Escape);
        QCOMPARE(model->state(), NotchState::idle);
    }

    void aClickIntoAFieldTakesTheKeyboard()
    {
        int asked = 0;
        // Stands in for the platform's way of giving the panel the keyboard, and counts how often
        // the model asks for it.
        model->setTakeKeyboard([&asked] { ++asked; });
        QPointer<QLineEdit> field;
        QPointer<QWidget> plain;
        model->open();
        // Runs again for every tab change, so field and plain always point into the newest pane.
        auto content = open([&](NotchTab, const PaneContext&, QWidget* parent) {
            auto* pane = new QWidget(parent);
            pane->resize(600, 100);
            field = new QLineEdit(pane);
            field->setGeometry(0, 0, 200, 24);
            plain = new QWidget(pane);
            plain->setGeometry(300, 0, 100, 24);
            return pane;
        });
        content->show();
        QTest::mouseClick(plain.data(), Qt::LeftButton);
        QCOMPARE(asked, 0); // nothing there takes focus
        // This click also switches to the note tab, which replaces the pane and both widgets in
        // it.
        QTest::mouseClick(content->header().tabButton(NotchTab::note), Qt::LeftButton);
        QCOMPARE(asked, 0); // nor do the header's buttons
        // Switching through the model puts a new pane in place at once, with no fade, so the click
        // below lands on a field that is fully there.
        model->setTab(NotchTab::home);
        QTest::mouseClick(field.data(), Qt::LeftButton);
        QCOMPARE(asked, 1);
    }

    void pin_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::addColumn<NotchState>("afterUnpin");
        // Unpinning gives the panel back to the way it was opened. One opened by hover depends on
        // the pointer, while one opened from the keyboard has no pointer to leave it.
        QTest::newRow("hover opening: unpinning closes") << false << NotchState::idle;
        QTest::newRow("keyboard opening: unpinning stays open") << true << NotchState::open;
    }

    void pin()
    {
        QFETCH(bool, byKeyboard);
        QFETCH(NotchState, afterUnpin);
        if (byKeyboard)
            model->openFromKeyboard(std::nullopt, std::nullopt);
        else
            model->open();
        auto content = open();
        HeaderButton& pin = content->header().pin();
        QCOMPARE(pin.symbol(), QStringLiteral("pin"));
        QCOMPARE(pin.help(), QStringLiteral("Pin: keep open when the pointer leaves"));
        QVERIFY(!pin.active());
        pin.click();
        QVERIFY(model->pinned());
        QCOMPARE(pin.symbol(), QStringLiteral("pin.fill"));
        QCOMPARE(pin.help(), QStringLiteral("Unpin: close when the pointer leaves"));
        QVERIFY(pin.active());
        QCOMPARE(pin.glyphColor(), Palette::live());
        pin.click();
        QVERIFY(!model->pinned());
        QCOMPARE(model->state(), afterUnpin);
    }

    void settingsUnpinsClosesThenOpensSettings()
    {
        QList<std::pair<bool, NotchState>> calls; // pinned and state as the settings open
        // The pin and state are recorded inside the callback, since checking them after the click
        // could not show that the panel was closed before the settings opened.
        model->setOpenSettings([this, &calls] { calls.append({model->pinned(), model->state()}); });
        model->open();
        model->setPinned(true);
        auto content = open();
        QCOMPARE(content->header().settings().help(), QStringLiteral("Settings"));
        QCOMPARE(content->header().settings().symbol(), QStringLiteral("gearshape"));
        content->header().settings().click();
        QCOMPARE(calls, (QList<std::pair<bool, NotchState>>{{false, NotchState::idle}}));
        QVERIFY(!content->header().settings().active());
    }

    void captureMenu()
    {
        QList<CaptureMode> captured;
        model->setCapture([&captured](CaptureMode mode) { captured.append(mode); });
        model->open();
        auto content = open();
        CaptureButton& camera = content->header().capture();
        QCOMPARE(camera.toolTip(), QStringLiteral("Take a screenshot"));
        // The click returns with the menu still up, so the menu must be shown without blocking, or
        // the test would hang here.
        camera.click();
        QMenu* menu = camera.menu();
        QVERIFY(menu && menu->isVisible());
        QStringList titles;
        for (const QAction* item : menu->actions())
            titles.append(item->text());
        QCOMPARE(titles,
                 (QStringList{QStringLiteral("Area    Alt+Super+4"), QStringLiteral("Window    Alt+Super+5"),
                              QStringLiteral("Full screen    Alt+Super+3")}));
        QVERIFY(menu->actions().at(1)->shortcut().isEmpty()); // a title, not a key of the item
        menu->actions().at(1)->trigger();
        QCOMPARE(captured, QList<CaptureMode>{CaptureMode::window});
        QCOMPARE(model->state(), NotchState::open); // the screenshot closes the notch, not the menu
    }

    void controlsInOrderClearOfTheNotch()
    {
        model->setNotch(QSizeF(200, 32), false);
        model->open();
        auto content = open();
        content->show();
        OpenHeader& header = content->header();
        QCoreApplication::processEvents();
        const QList<QWidget*> controls{&header.mic(), &header.pin(), &header.capture(), &header.settings()};
        // QRect::right() is the last pixel inside the rectangle, so adding 1 gives the true edge;
        // the further 2 is the space between the buttons.
        for (int i = 1; i < controls.size(); ++i)
            QCOMPARE(controls[i]->geometry().left(), controls[i - 1]->geometry().right() + 1 + 2);
        QVERIFY(!header.awake()); // this fixture has no keep-awake
        const int tabsEnd = header.tabButton(NotchTab::note)->geometry().right() + 1;
        // The free stretch between the note tab and the microphone has to hold the notch: 200 wide
        // plus 16 makes 216. The message prints the measured width when it falls short.
        QVERIFY2(header.mic().geometry().left() - tabsEnd >= 216,
                 qPrintable(QString::number(header.mic().geometry().left() - tabsEnd)));
        QCOMPARE(header.gapWidth(), 216);
        // Level with the notch: the row is as tall as it, each button centred in it.
        QCOMPARE(content->headerHeight(), 32);
        // A row of 32 covers 0 to 31, and QRect::center() rounds the middle, 15.5, down to 15.
        QCOMPARE(header.settings().geometry().center().y(), 15);
        QCOMPARE(header.geometry().right() + 1, 720 - 14);
        QCOMPARE(header.settings().geometry().right() + 1, header.width());
    }

    void drops_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("entered");   // the drag is taken
        QTest::addColumn<bool>("highlight"); // the drop highlight lights
        QTest::addColumn<bool>("answer");    // the drop is accepted
        QTest::addColumn<QString>("shelved");
        QTest::newRow("a file") << "file"
                                << "" << true << true << true << "file";
        // Entered but not highlighted: the panel takes the drag so that it goes on receiving its
        // events, yet shows no target and refuses the drop. This keeps an item dragged off the
        // shelf from landing back on it.
        QTest::newRow("during a drag out") << "file"
                                           << "dragging out" << true << false << false << "";
        // The block outlasts the drag itself: at 0.5 s it still holds, and at 1 s it has ended.
        QTest::newRow("0.5 s after a drag out") << "file"
                                                << "0.5 s" << true << false << false << "";
        QTest::newRow("1 s after a drag out") << "file"
                                              << "1 s" << true << true << true << "file";
        QTest::newRow("text only") << "text"
                                   << "" << false << false << false << "";
        QTest::newRow("web address only") << "web"
                                          << "" << false << false << false << "";
        QTest::newRow("file and text") << "file+text"
                                       << "" << true << true << true << "file";
        QTest::newRow("a folder") << "folder"
                                  << "" << true << true << true << "folder";
        // The address has the file scheme but names a host, so it is no local path and must be
        // turned down like a web address.
        QTest::newRow("a file on another host") << "other host"
                                                << "" << false << false << false << "";
    }

    void drops()
    {
        QFETCH(QString, kind);
        QFETCH(QString, situation);
        QFETCH(bool, entered);
        QFETCH(bool, highlight);
        QFETCH(bool, answer);
        QFETCH(QString, shelved);
        const QString folder = QDir::home().filePath(QStringLiteral("Dropped"));
        // mkpath() also succeeds when the folder is there already, as it is from the second row
        // on.
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/notes.txt");
        QVERIFY(TestFiles::write(file, "notes"));

        model->open();
        model->setTab(NotchTab::note);
        // Starting and ending the drag out makes the model note the time of the end, which the
        // wait is measured from. In the "dragging out" row the drag is left on, and the second
        // that passes changes nothing.
        if (!situation.isEmpty()) {
            model->setDraggingOut(true);
            if (situation != QLatin1String("dragging out"))
                model->setDraggingOut(false);
            clock.advance(situation == QLatin1String("0.5 s") ? 500ms : 1s);
        }
        auto content = open();
        content->show();
        // Declared before the events, so it is destroyed after them; they use the data without
        // owning it.
        std::unique_ptr<QMimeData> data(mime(kind, file, folder));

        // The events are made by hand and sent straight to the content, as no real drag runs here.
        // Qt creates them unaccepted, so an accepted one was accepted by the panel.
        QDragEnterEvent enter(QPoint(360, 100), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(content.get(), &enter);
        QCOMPARE(enter.isAccepted(), entered);
        QCOMPARE(model->dropTargeted(), highlight);
        if (!entered)
            return; // a drag that is not taken is never dropped here

        QDropEvent drop(QPointF(360, 100), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(content.get(), &drop);
        QCOMPARE(drop.isAccepted(), answer);
        QVERIFY(!model->dropTargeted());
        // Switched in the same step as the answer; a refused drop leaves the tab alone.
        QCOMPARE(model->tab(), answer ? NotchTab::shelf : NotchTab::note);
        // The answer to the drop must not wait for the shelf to take in the files. They are added
        // from the event loop, which the next line runs.
        QVERIFY(shelf->items().isEmpty()); // the files come a moment later
        QCoreApplication::processEvents();
        QStringList names;
        for (const ShelfItem& item : shelf->items())
            names.append(item.url.toLocalFile());
        // The row names what should end up on the shelf by word, because the paths are known only
        // once the test runs; an empty word means nothing is shelved.
        const QString expected = shelved == QLatin1String("file")     ? file
                                 : shelved == QLatin1String("folder") ? folder
                                                                      : QString();
        QCOMPARE(names, expected.isEmpty() ? QStringList{} : QStringList{expected});
        shelf->clear();
    }

    void leavingTakesTheHighlightAway()
    {
        model->open();
        auto content = open();
        std::unique_ptr<QMimeData> data(new QMimeData);
        data->setUrls({QUrl::fromLocalFile(QDir::homePath())});
        QDragEnterEvent enter(QPoint(360, 100), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(content.get(), &enter);
        QVERIFY(model->dropTargeted());
        // A drag that leaves sends no drop, so this event alone has to clear the highlight.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(content.get(), &leave);
        QVERIFY(!model->dropTargeted());
    }
};

// The test class has Q_OBJECT inside a .cpp, so its moc file is included below, after the class is
// complete; the test functions are found through it.
KESTRUM_TEST_MAIN(OpenContentTest)
#include "tst_opencontent.moc"
