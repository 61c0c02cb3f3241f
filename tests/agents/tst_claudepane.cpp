#include "ClaudeStoreHarness.h"
#include "TestMain.h"
#include "agents/AskBanner.h"
#include "agents/ClaudePane.h"
#include "agents/ConnectCard.h"
#include "agents/RequestText.h"
#include "agents/SessionList.h"
#include "agents/SessionListModel.h"
#include "agents/SessionRow.h"
#include "agents/SessionView.h"
#include "agents/SetupBadge.h"
#include "agents/SetupPopover.h"
#include "agents/WaitingCard.h"
#include "platform/QtPasteboard.h"
#include "ui/ElidedLabel.h"
#include "ui/Orb.h"
#include "ui/PillButton.h"
#include "ui/Theme.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QSettings>

using namespace std::chrono_literals;
using nlohmann::json;
using Face = ClaudePane::Face;

Q_DECLARE_METATYPE(Face)

namespace {

QString home()
{
    return QDir::homePath();
}

// Makes the folder an agent keeps its settings in, as installing the agent does.
void install(Agent agent)
{
    QDir().mkpath(QFileInfo(Agents::settingsPath(agent)).path());
}

void writeSettings(Agent agent, const QByteArray& text)
{
    install(agent);
    QFile file(Agents::settingsPath(agent));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QStringList titles(const QList<PillButton*>& buttons)
{
    QStringList list;
    for (const PillButton* button : buttons)
        list.append(button->text());
    return list;
}

// A session as an agent starts it: in a folder, then busy with a tool.
void start(ClaudeStoreHarness& h, const QString& id, const QString& folder)
{
    h.event(id, "SessionStart", {{"cwd", folder.toStdString()}});
}

} // namespace

// The agents tab offscreen, on a real agent store (its listener on a port of its own, a manual
// clock, the test's own home): which face shows, which session the detail follows, the connect
// card's buttons and errors, the set-up badge and its list, and acknowledging finished agents.
class ClaudePaneTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ClaudeStoreHarness> h;
    std::unique_ptr<QtPasteboard> pasteboard;
    std::unique_ptr<QWidget> window;
    ClaudePane* pane = nullptr;

    // A pane as the open panel builds it, at the pane area's width, shown.
    void makePane(int width = 676)
    {
        window = std::make_unique<QWidget>();
        window->setStyleSheet(QStringLiteral("background: black;"));
        window->resize(width, ClaudePane::kHeight);
        pane = new ClaudePane(*h->store, h->clock, pasteboard.get(), window.get());
        pane->setGeometry(0, 0, width, ClaudePane::kHeight);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void click(QWidget* widget, QPoint at = {})
    {
        QVERIFY(widget && widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    }
    void clickRow(const QString& id)
    {
        SessionList* list = pane->sessionView()->list();
        const int row = pane->sessionView()->sessions()->rowOf(id);
        QVERIFY(row >= 0);
        click(list->viewport(), list->rowRect(row).center());
    }
    QString shownId() const
    {
        const std::optional<ClaudeSession> current = pane->current();
        return current ? current->id : QString();
    }
    QString highlightedId() const { return pane->sessionView()->sessions()->currentId(); }

private Q_SLOTS:
    void init()
    {
        QSettings().clear();
        for (const char* folder : {".claude", ".codex", ".gemini", ".cursor", ".kestrum"})
            QDir(home() + QLatin1Char('/') + QLatin1String(folder)).removeRecursively();
        h = std::make_unique<ClaudeStoreHarness>();
        pasteboard = std::make_unique<QtPasteboard>();
    }
    void cleanup()
    {
        window.reset();
        pane = nullptr;
        h.reset();
    }

    void facesFollowTheStore()
    {
        install(Agent::claude);
        makePane();
        QCOMPARE(pane->face(), Face::connect);
        QVERIFY(pane->connectCard()->isVisible());
        QVERIFY(!pane->badge()->isVisible());

        h->store->connectAgent(Agent::claude);
        h->store->connectAgent(Agent::codex);
        QCOMPARE(pane->face(), Face::waiting);
        QVERIFY(pane->waitingCard()->isVisible() && !pane->connectCard()->isVisible());
        QCOMPARE(pane->waitingCard()->sentenceLabel()->text(),
                 QStringLiteral("Start a new session of Claude, Codex and it shows up here. Sessions that were "
                                "already open pick up the hooks when they restart."));

        start(*h, QStringLiteral("a"), QStringLiteral("/work/a"));
        QCOMPARE(pane->face(), Face::sessions);
        QVERIFY(pane->sessionView()->isVisible() && !pane->waitingCard()->isVisible());
        QCOMPARE(pane->sessionView()->emptyFeed()->isVisible(), true);
        QCOMPARE(pane->sessionView()->emptyFeed()->text(), QStringLiteral("Nothing yet."));

        // A known session wins over the connections.
        h->store->disconnectAgent(Agent::claude);
        h->store->disconnectAgent(Agent::codex);
        QCOMPARE(pane->face(), Face::sessions);
        h->event(QStringLiteral("a"), "SessionEnd");
        QCOMPARE(pane->face(), Face::connect);
        QVERIFY(pane->connectCard()->isVisible());
    }

    // Which session the detail shows, and which row is lit with it.
    void currentSession()
    {
        makePane();
        start(*h, QStringLiteral("asker"), QStringLiteral("/work/asker"));
        RecordingReply held = h->askToRun(QStringLiteral("asker"), QStringLiteral("make clean"));
        start(*h, QStringLiteral("idle1"), QStringLiteral("/work/one"));
        start(*h, QStringLiteral("idle2"), QStringLiteral("/work/two"));
        // Newest first: the asker is behind the two idle sessions.
        QCOMPARE(h->store->sessions().last().id, QStringLiteral("asker"));
        QCOMPARE(shownId(), QStringLiteral("asker"));
        QCOMPARE(highlightedId(), QStringLiteral("asker"));
        QVERIFY(pane->sessionView()->banner()->isVisible());

        // A click pins the detail, also when another session starts asking.
        clickRow(QStringLiteral("idle1"));
        QCOMPARE(shownId(), QStringLiteral("idle1"));
        QCOMPARE(highlightedId(), QStringLiteral("idle1"));
        QVERIFY(!pane->sessionView()->banner()->isVisible());
        RecordingReply other = h->askToRun(QStringLiteral("idle2"), QStringLiteral("rm -rf build"));
        QCOMPARE(shownId(), QStringLiteral("idle1"));

        // The clicked session goes: the detail falls back to the first asking session (the one
        // the notch shows) and, once it is back, returns to it.
        h->event(QStringLiteral("idle1"), "SessionEnd");
        QCOMPARE(shownId(), QStringLiteral("idle2"));
        QCOMPARE(highlightedId(), QStringLiteral("idle2"));
        start(*h, QStringLiteral("idle1"), QStringLiteral("/work/one"));
        QCOMPARE(shownId(), QStringLiteral("idle1"));

        // Without any asker, the first session of the list.
        h->event(QStringLiteral("idle1"), "SessionEnd");
        h->event(QStringLiteral("idle2"), "SessionEnd");
        h->event(QStringLiteral("asker"), "SessionEnd");
        start(*h, QStringLiteral("b"), QStringLiteral("/work/b"));
        start(*h, QStringLiteral("c"), QStringLiteral("/work/c"));
        QCOMPARE(shownId(), QStringLiteral("c"));
        QCOMPARE(held.count(), 1);
        QCOMPARE(other.count(), 1);
    }

    // The notch's Review opens on the request it showed, not on one put off with "Later".
    void aSessionSetAsideDoesNotTakeTheDetail()
    {
        makePane();
        RecordingReply first = h->askToRun(QStringLiteral("first"), QStringLiteral("make a"));
        RecordingReply later = h->askToRun(QStringLiteral("later"), QStringLiteral("make b"));
        QCOMPARE(h->store->sessions().first().id, QStringLiteral("later"));
        QCOMPARE(shownId(), QStringLiteral("later"));
        h->store->putAside(QStringLiteral("later"));
        QCOMPARE(h->store->asking()->id, QStringLiteral("later"));
        QCOMPARE(h->store->alerting()->id, QStringLiteral("first"));
        QCOMPARE(shownId(), QStringLiteral("first"));
        QCOMPARE(pane->sessionView()->banner()->sessionId(), QStringLiteral("first"));
        QCOMPARE(pane->sessionView()->banner()->request()->request(), QStringLiteral("make a"));
        // With every asker put off, the first of them.
        h->store->putAside(QStringLiteral("first"));
        QCOMPARE(shownId(), QStringLiteral("later"));
    }

    void connectButtons_data()
    {
        QTest::addColumn<QList<Agent>>("installed");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<bool>>("primary");
        QTest::addColumn<bool>("compact");
        QTest::newRow("Codex and Cursor") << QList<Agent>{Agent::codex, Agent::cursor} << 676
                                          << QStringList{"Connect Codex", "Connect Cursor"} << QList<bool>{false, false}
                                          << false;
        QTest::newRow("all four") << QList<Agent>{Agent::claude, Agent::codex, Agent::antigravity, Agent::cursor}
                                  << 676
                                  << QStringList{"Connect Claude", "Connect Codex", "Connect Antigravity",
                                                 "Connect Cursor"}
                                  << QList<bool>{true, false, false, false} << false;
        QTest::newRow("all four, narrow") << QList<Agent>{Agent::claude, Agent::codex, Agent::antigravity,
                                                          Agent::cursor}
                                          << 520 << QStringList{"Claude", "Codex", "Antigravity", "Cursor"}
                                          << QList<bool>{true, false, false, false} << true;
        QTest::newRow("none") << QList<Agent>{} << 676 << QStringList{} << QList<bool>{} << false;
    }
    void connectButtons()
    {
        QFETCH(QList<Agent>, installed);
        QFETCH(int, width);
        QFETCH(QStringList, titles);
        QFETCH(QList<bool>, primary);
        QFETCH(bool, compact);
        for (Agent agent : installed)
            install(agent);
        // A file where a folder should be is not an installed agent.
        QFile stray(home() + QStringLiteral("/.gemini"));
        if (!installed.contains(Agent::antigravity)) {
            QVERIFY(stray.open(QIODevice::WriteOnly));
            stray.close();
        }
        makePane(width);
        ConnectCard* card = pane->connectCard();
        QCOMPARE(ConnectCard::installedAgents(), installed);
        QCOMPARE(card->compact(), compact);
        const QList<PillButton*> buttons = card->buttons();
        QCOMPARE(::titles(buttons), titles);
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons.at(i)->primary(), primary.at(i));
            QVERIFY(buttons.at(i)->isVisible());
        }
        QVERIFY(!card->error()->isVisible());
        if (installed.isEmpty()) {
            QVERIFY(!card->connectLabel());
            QVERIFY(card->findChildren<PillButton*>().isEmpty());
        } else {
            QCOMPARE(card->connectLabel()->isVisible(), compact);
            // Widening the pane brings the full titles back.
            window->resize(676, ClaudePane::kHeight);
            pane->resize(676, ClaudePane::kHeight);
            QVERIFY(!card->compact());
        }
        QFile::remove(stray.fileName());
    }

    void aFailedConnectShowsItsErrorUntilTheNextSuccess()
    {
        writeSettings(Agent::codex, "{ \"hooks\": ");
        install(Agent::claude);
        makePane();
        ConnectCard* card = pane->connectCard();
        click(card->buttons().at(1));
        QCOMPARE(pane->face(), Face::connect);
        QVERIFY(card->error()->isVisible());
        QCOMPARE(card->error()->text(),
                 QStringLiteral("~/.codex/hooks.json isn't valid JSON, so Kestrum left it alone."));
        QCOMPARE(card->error()->textFormat(), Qt::PlainText);
        QCOMPARE(card->error()->palette().color(QPalette::WindowText), Palette::warn());

        writeSettings(Agent::codex, "{}");
        click(card->buttons().at(1));
        QVERIFY(!h->store->connectError());
        QCOMPARE(pane->face(), Face::waiting);
        // A later failure does not show on the waiting card.
        writeSettings(Agent::claude, "[]");
        h->store->connectAgent(Agent::claude);
        QVERIFY(h->store->connectError());
        QCOMPARE(pane->face(), Face::waiting);
        QVERIFY(!card->isVisible());
    }

    void setupBadgeAndPopover()
    {
        install(Agent::codex);
        install(Agent::claude);
        QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
        makePane();
        QVERIFY(!pane->badge()->isVisible());
        h->store->connectAgent(Agent::codex);
        QCOMPARE(pane->face(), Face::waiting);
        SetupBadge* badge = pane->badge();
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->toolTip(), QStringLiteral("Some agents need setting up"));
        QCOMPARE(badge->accessibleName(), QStringLiteral("Agents that need setting up"));
        QCOMPARE(badge->geometry(), QRect(676 - 24, 0, 24, 24));

        click(badge);
        QVERIFY(pane->showingSetup());
        SetupPopover* popover = pane->popover();
        QCOMPARE(popover->list()->agents(), (QList<SetupList::Entry>{{Agent::codex, AgentSetup::needsTrust}}));
        const QList<QLabel*> names = popover->list()->findChildren<QLabel*>(QStringLiteral("names"));
        const QList<QLabel*> messages = popover->list()->findChildren<QLabel*>(QStringLiteral("message"));
        QCOMPARE(names.size(), 1);
        QCOMPARE(names.first()->text(), QStringLiteral("Codex"));
        QCOMPARE(messages.first()->text(),
                 QStringLiteral("Paste /hooks in Codex, trust Kestrum's hooks, then start a new session."));
        // The popover hangs from the badge's bottom edge.
        QCOMPARE(popover->mapToGlobal(popover->arrowTip()),
                 badge->mapToGlobal(QPoint(badge->width() / 2, badge->height())));
        QCOMPARE(popover->list()->width(), SetupPopover::kListWidth);

        auto* copy = popover->findChild<QAbstractButton*>(QStringLiteral("copy"));
        QVERIFY(copy);
        QCOMPARE(copy->text(), QStringLiteral("Copy /hooks"));
        const QSize size = copy->size();
        click(copy);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
        QCOMPARE(data->text(), QStringLiteral("/hooks"));
        QCOMPARE(copy->text(), QStringLiteral("Copied"));
        QCOMPARE(copy->size(), size);
        h->clock.advance(1400ms);
        QCOMPARE(copy->text(), QStringLiteral("Copied"));
        // A second click before the first reset: the first reset still clears the look.
        click(copy);
        h->clock.advance(100ms);
        QCOMPARE(copy->text(), QStringLiteral("Copy /hooks"));
        h->clock.advance(1500ms);
        QCOMPARE(copy->text(), QStringLiteral("Copy /hooks"));

        // Claude connected too and never heard from: a second group, in the states' order.
        h->store->connectAgent(Agent::claude);
        QCOMPARE(popover->list()->agents(), (QList<SetupList::Entry>{{Agent::claude, AgentSetup::waiting},
                                                                     {Agent::codex, AgentSetup::needsTrust}}));
        QCOMPARE(SetupList::groups(popover->list()->agents()),
                 (QList<SetupList::Group>{{AgentSetup::needsTrust, "Codex"}, {AgentSetup::waiting, "Claude Code"}}));

        // A click on the badge while the popover shows closes it; another opens it again.
        popover->close();
        QVERIFY(!pane->showingSetup());
        click(badge);
        QVERIFY(pane->showingSetup());

        // Once every connected agent has posted, the badge and its popover go.
        h->event(QStringLiteral("s"), "SessionStart", {}, std::nullopt, Agent::codex);
        QVERIFY(pane->badge()->isVisible());
        h->event(QStringLiteral("t"), "SessionStart");
        QVERIFY(!pane->badge()->isVisible());
        QVERIFY(!pane->showingSetup());
    }

    void setupGroups_data()
    {
        QTest::addColumn<QList<SetupList::Entry>>("agents");
        QTest::addColumn<QList<SetupList::Group>>("groups");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("none") << QList<SetupList::Entry>{} << QList<SetupList::Group>{} << QStringList{};
        QTest::newRow("only ready") << QList<SetupList::Entry>{{Agent::codex, AgentSetup::ready}}
                                    << QList<SetupList::Group>{{AgentSetup::ready, "Codex"}}
                                    << QStringList{"Ready. Sessions show up here as they start."};
        QTest::newRow("the caller's order")
            << QList<SetupList::Entry>{{Agent::cursor, AgentSetup::waiting}, {Agent::antigravity, AgentSetup::waiting}}
            << QList<SetupList::Group>{{AgentSetup::waiting, "Cursor, Antigravity"}}
            << QStringList{"Shows up at the next session. Restart any that were already open."};
        QTest::newRow("trust names every agent")
            << QList<SetupList::Entry>{{Agent::claude, AgentSetup::needsTrust}, {Agent::codex, AgentSetup::needsTrust}}
            << QList<SetupList::Group>{{AgentSetup::needsTrust, "Claude Code, Codex"}}
            << QStringList{"Paste /hooks in Claude Code, Codex, trust Kestrum's hooks, then start a new session."};
    }
    void setupGroups()
    {
        QFETCH(QList<SetupList::Entry>, agents);
        QFETCH(QList<SetupList::Group>, groups);
        QFETCH(QStringList, messages);
        QCOMPARE(SetupList::groups(agents), groups);
        SetupList list(nullptr, h->clock);
        list.setAgents(agents);
        QStringList shown;
        for (const QLabel* label : list.findChildren<QLabel*>(QStringLiteral("message")))
            shown.append(label->text());
        QCOMPARE(shown, messages);
        QCOMPARE(list.findChildren<QWidget*>(QStringLiteral("group")).size(), groups.size());
        QCOMPARE(bool(list.findChild<QAbstractButton*>(QStringLiteral("copy"))),
                 !groups.isEmpty() && groups.first().setup == AgentSetup::needsTrust);
    }

    void header_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("header");
        QTest::newRow("under home") << "/home/al/x" << "x  \u00B7  ~/x";
        QTest::newRow("a longer name") << "/home/alpha/x" << "x  \u00B7  /home/alpha/x";
        QTest::newRow("home itself") << "/home/al" << "al  \u00B7  ~";
        QTest::newRow("home further in") << "/srv/home/al/x" << "x  \u00B7  /srv/home/al/x";
        QTest::newRow("no folder") << "" << "No folder";
    }
    void header()
    {
        QFETCH(QString, folder);
        QFETCH(QString, header);
        const QByteArray before = qgetenv("HOME");
        qputenv("HOME", "/home/al");
        makePane();
        h->event(QStringLiteral("s"), "SessionStart", {{"cwd", folder.toStdString()}});
        const QString shown = pane->sessionView()->header()->text();
        qputenv("HOME", before);
        QCOMPARE(shown, header);
    }

    // Looking at the pane acknowledges finished agents; it does so again whenever the store's
    // attention changes while it shows.
    void unseenDone()
    {
        h->event(QStringLiteral("a"), "PreToolUse", {{"tool_name", "Read"}});
        h->event(QStringLiteral("a"), "Stop");
        QVERIFY(h->store->unseenDone());
        // Built but not shown yet: nothing is acknowledged.
        window = std::make_unique<QWidget>();
        pane = new ClaudePane(*h->store, h->clock, pasteboard.get(), window.get());
        QVERIFY(h->store->unseenDone());
        window->show();
        QVERIFY(!h->store->unseenDone());

        // While it shows and nobody asks, a finishing agent is acknowledged at once.
        h->event(QStringLiteral("b"), "UserPromptSubmit", {{"prompt", "go"}});
        h->event(QStringLiteral("b"), "Stop");
        QVERIFY(!h->store->unseenDone());

        // While another session asks, attention does not change: the flag stays.
        RecordingReply asking = h->askToRun(QStringLiteral("c"), QStringLiteral("make"));
        h->event(QStringLiteral("b"), "Stop");
        QVERIFY(h->store->unseenDone());
        QVERIFY(h->store->needsAttention());
        // The asker ends: attention stays on (the flag), so the flag stays too...
        h->event(QStringLiteral("c"), "SessionEnd");
        QVERIFY(h->store->unseenDone());
        // ...until the pane appears again.
        window->hide();
        window->show();
        QVERIFY(!h->store->unseenDone());

        // Hidden, a change of attention acknowledges nothing.
        window->hide();
        h->event(QStringLiteral("b"), "Stop");
        QVERIFY(h->store->unseenDone());
    }

    // The list's marks: the still dots are painted, a working or asking session gets an orb of
    // its own, which keeps its motion while the store changes around it.
    void orbsOverTheRows()
    {
        makePane();
        h->event(QStringLiteral("w"), "PreToolUse", {{"tool_name", "Read"}, {"tool_input", {{"file_path", "/a/b.c"}}}});
        start(*h, QStringLiteral("i"), QStringLiteral("/work/i"));
        SessionList* list = pane->sessionView()->list();
        QVERIFY(!list->orb(QStringLiteral("i")));
        Orb* orb = list->orb(QStringLiteral("w"));
        QVERIFY(orb && orb->isVisible());
        QVERIFY(!orb->asking());
        const int row = pane->sessionView()->sessions()->rowOf(QStringLiteral("w"));
        QCOMPARE(orb->geometry(), SessionRow::markerRect(list->rowRect(row)));
        const QString key = orb->buildKey();
        h->clock.advance(300ms);
        h->event(QStringLiteral("w"), "PreToolUse", {{"tool_name", "Grep"}});
        QCOMPARE(list->orb(QStringLiteral("w")), orb);
        QCOMPARE(orb->buildKey(), key);
        QCOMPARE(orb->phase(), 300ms);

        RecordingReply held = h->askToRun(QStringLiteral("w"), QStringLiteral("make"));
        QVERIFY(orb->asking());
        h->event(QStringLiteral("w"), "Stop");
        QVERIFY(!list->orb(QStringLiteral("w")));
        // A new session at the front moves the rows: the orb follows its row.
        h->event(QStringLiteral("x"), "PreToolUse", {{"tool_name", "Read"}});
        h->event(QStringLiteral("y"), "SessionStart");
        Orb* moved = list->orb(QStringLiteral("x"));
        QCOMPARE(moved->geometry(),
                 SessionRow::markerRect(list->rowRect(pane->sessionView()->sessions()->rowOf(QStringLiteral("x")))));
        QCOMPARE(pane->sessionView()->sessions()->rowOf(QStringLiteral("x")), 1);
    }
};

KESTRUM_TEST_MAIN(ClaudePaneTest)
#include "tst_claudepane.moc"
