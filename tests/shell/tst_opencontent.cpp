#include "ManualClock.h"
#include "TestMain.h"
#include "notch/NotchModel.h"
#include "notch/TabPrefs.h"
#include "shell/OpenContent.h"
#include "shell/OpenHeader.h"
#include "shell/PaneArea.h"
#include "shell/PaneHeight.h"
#include "shell/TabButton.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// A pane of a fixed height that can be told to grow, as a pane that loads its rows does.
class FixedPane : public QWidget
{
public:
    FixedPane(int height, QWidget* parent) : QWidget(parent), m_height(height) {}
    QSize sizeHint() const override { return {100, m_height}; }
    void grow(int height)
    {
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
    auto* label = new QLabel(QStringLiteral("A line of words that goes on long enough to wrap. ").repeated(12), pane);
    label->setObjectName(QStringLiteral("text"));
    label->setWordWrap(true);
    layout->addWidget(label);
    return pane;
}

} // namespace

// The open panel's frame on the offscreen platform: the tab bar, the pane area and its
// heights, with fixture panes in place of the tabs' own.
class OpenContentTest : public QObject
{
    Q_OBJECT

    ManualClock clock;
    std::unique_ptr<TabPrefs> prefs;
    std::unique_ptr<NotchModel> model;
    NotchStores stores;
    int paneHeight = 56;

    std::unique_ptr<OpenContent> open(PaneTable::Builder build = {})
    {
        if (!build) {
            build = [this](NotchTab tab, const PaneContext&, QWidget* parent) {
                auto* pane = new FixedPane(paneHeight, parent);
                pane->setObjectName(NotchTabs::rawValue(tab));
                return pane;
            };
        }
        auto content = std::make_unique<OpenContent>(*model, stores, clock, nullptr, std::move(build));
        content->resize(720, 322);
        return content;
    }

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
        prefs = std::make_unique<TabPrefs>();
        model = std::make_unique<NotchModel>(NotchGeometry(ScreenInfo{QRectF(0, 0, 1920, 1080)}), clock);
        stores = NotchStores{.prefs = prefs.get()};
        paneHeight = 56;
    }

    void cleanup()
    {
        model.reset();
        prefs.reset();
        QSettings().clear();
    }

    void heightRule_data()
    {
        QTest::addColumn<double>("reported");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("expected");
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
        QCOMPARE(PaneHeight::next(reported, current).value_or(current), expected);
    }

    void paneHeightsSetTheOpenHeight_data()
    {
        QTest::addColumn<int>("pane");
        QTest::addColumn<double>("area");
        QTest::addColumn<double>("openHeight");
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
        paneHeight = pane;
        auto content = open();
        QCOMPARE(content->paneArea().reportedHeight(), area);
        QCOMPARE(model->openHeight(), openHeight);
        // The pane sits inside the padding, never taller than what the area leaves it.
        QCOMPARE(content->paneArea().pane()->geometry(), QRect(22, 14, 676, std::min(pane, 250 - 34)));
        QCOMPARE(content->paneArea().geometry().top(), content->headerHeight());
    }

    void wrappingTextIsMeasuredAtThePaneWidth()
    {
        auto content = open([](NotchTab, const PaneContext&, QWidget* parent) { return wrappingPane(parent); });
        const auto* label = content->paneArea().pane()->findChild<QLabel*>(QStringLiteral("text"));
        const int atPaneWidth = label->heightForWidth(PaneArea::paneWidth());
        QVERIFY(atPaneWidth > label->heightForWidth(2000)); // it does wrap
        QVERIFY(atPaneWidth < label->heightForWidth(300));
        QCOMPARE(content->paneArea().reportedHeight(), double(atPaneWidth + 34));
        QCOMPARE(model->openHeight(), std::clamp(double(atPaneWidth + 34), 120.0, 250.0));

        // The outline growing around the content (its geometry) changes nothing.
        const double before = model->openHeight();
        content->resize(300, 100);
        QCoreApplication::processEvents();
        content->resize(720, 400);
        QCoreApplication::processEvents();
        QCOMPARE(model->openHeight(), before);
    }

    void aPaneThatGrowsOnceShown()
    {
        auto content = open();
        content->show();
        QCOMPARE(model->openHeight(), 120.0);
        static_cast<FixedPane*>(content->paneArea().pane())->grow(180);
        QTRY_COMPARE(model->openHeight(), 214.0);
        QCOMPARE(content->paneArea().pane()->height(), 180);
        static_cast<FixedPane*>(content->paneArea().pane())->grow(400);
        QTRY_COMPARE(model->openHeight(), 250.0);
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
        QTest::newRow("a hidden tab selected") << QList<NotchTab>{NotchTab::home, NotchTab::note} << NotchTab::qr
                                               << QList<NotchTab>{};
    }

    void tabBar()
    {
        QFETCH(QList<NotchTab>, visible);
        QFETCH(NotchTab, selected);
        QFETCH(QList<NotchTab>, lit);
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
        prefs->setShows(NotchTab::clipboard, false);
        QCOMPARE(shownTabs(*content).size(), 8);
        QVERIFY(!shownTabs(*content).contains(NotchTab::clipboard));
    }

    void attentionDotShowsAlsoWhileSelected()
    {
        auto content = open();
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
        QTest::newRow("home") << NotchTab::home << "house" << "Home";
        QTest::newRow("shelf") << NotchTab::shelf << "tray" << "Shelf";
        QTest::newRow("clipboard") << NotchTab::clipboard << "doc.on.clipboard" << "Clipboard";
        QTest::newRow("tasks") << NotchTab::tasks << "checkmark.square" << "Tasks";
        QTest::newRow("focus") << NotchTab::focus << "timer" << "Focus";
        QTest::newRow("agents") << NotchTab::claude << "terminal" << "Agents";
        QTest::newRow("color") << NotchTab::color << "eyedropper" << "Color";
        QTest::newRow("qr") << NotchTab::qr << "qrcode" << "QR code";
        QTest::newRow("note") << NotchTab::note << "note.text" << "Note";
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
        QPointer<QWidget> home = area.pane();

        // Selected from elsewhere (a shortcut, a key): the new pane replaces the old at once.
        model->setTab(NotchTab::note);
        QVERIFY(!home);
        QVERIFY(!area.fading());
        QCOMPARE(area.pane()->objectName(), QStringLiteral("note"));
        QVERIFY(!area.pane()->graphicsEffect());

        // From the tab bar: the two cross-fade over 0.15 s, then the old one is gone.
        QPointer<QWidget> note = area.pane();
        content->header().tabButton(NotchTab::shelf)->click();
        QCOMPARE(model->tab(), NotchTab::shelf);
        QVERIFY(area.fading());
        QCOMPARE(area.leavingPane(), note.data());
        auto opacity = [](QWidget* w) { return static_cast<QGraphicsOpacityEffect*>(w->graphicsEffect())->opacity(); };
        clock.advance(75ms);
        QVERIFY(opacity(area.pane()) > 0.5 && opacity(area.pane()) < 1);
        QVERIFY(opacity(note) < 0.5 && opacity(note) > 0);
        clock.advance(85ms);
        QVERIFY(!area.fading());
        QVERIFY(!note);
        QVERIFY(!area.pane()->graphicsEffect());

        // A click on the tab already selected builds nothing new.
        QPointer<QWidget> shelf = area.pane();
        content->header().tabButton(NotchTab::shelf)->click();
        QCOMPARE(area.pane(), shelf.data());
        QVERIFY(!area.fading());
    }
};

KESTRUM_TEST_MAIN(OpenContentTest)
#include "tst_opencontent.moc"
