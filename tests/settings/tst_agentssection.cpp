/*
 * Clicks through the settings section that connects Kestrum to the AI agents and checks the texts
 * it shows at each stage. The agents' folders under the home directory decide which of them count
 * as installed, so tests prepare those folders first, then build the store harness and the section
 * on top of it. A connect click changes the store, and a posted session event moves the row from
 * waiting to connected. The last test covers a connect that fails on a settings file it cannot
 * parse.
 */
#include "ClaudeStoreHarness.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "settings/AgentsSection.h"
#include "settings/Form.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

namespace {

// QVERIFY returns from the function it stands in, so a null button fails the test here and is not
// clicked.
void click(QPushButton* button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// A hook call from the agent, as its first session makes it.
void post(ClaudeStoreHarness& agents, Agent agent)
{
    // The session id is built from the agent's raw value, so the agents do not share a session.
    agents.event(QStringLiteral("s-%1").arg(Agents::rawValue(agent)), "SessionStart",
                 nlohmann::json::object(), std::nullopt, agent);
}

// The section's red texts that show.
int redLines(const QWidget& section)
{
    int count = 0;
    for (const QLabel* label : section.findChildren<QLabel*>()) {
        // isVisible() also depends on the parents, so the section must have been shown before its
        // red lines can be counted.
        if (label->isVisible() && label->palette().color(QPalette::WindowText) == Form::error())
            ++count;
    }
    return count;
}

} // namespace

class AgentsSectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The settings and the home folders outlast a single test. A folder left by an earlier one
        // would make its agent look installed in the next.
        QSettings().clear();
        for (const char* folder : {".claude", ".codex", ".gemini", ".cursor", ".kestrum"})
            TestFiles::remove(Agents::home() + QLatin1Char('/') + QLatin1String(folder));
    }

    void notConnectedWithOnlyClaudeCodeInstalled()
    {
        // The empty folder is enough for Claude Code to count as installed, but it must exist
        // before the section is shown.
        QVERIFY(QDir().mkpath(Agents::home() + QStringLiteral("/.claude")));
        ClaudeStoreHarness agents;
        AgentsSection section(*agents.store);
        section.show();
        QCOMPARE(section.header()->text(), QStringLiteral("AI agents"));
        const QList<std::pair<Agent, QString>> expected{
            {Agent::claude, "Status, alerts, and Allow or Deny from the notch"},
            {Agent::codex, "Not found on this computer"},
            {Agent::antigravity, "Not found on this computer"},
            {Agent::cursor, "Not found on this computer"}};
        for (const auto& [agent, subtitle] : expected) {
            // The subtitle alone tells a missing agent from an installed one; the button reads
            // Connect for all four.
            QCOMPARE(section.subtitleLabel(agent)->text(), subtitle);
            QCOMPARE(section.button(agent)->text(), QStringLiteral("Connect"));
        }
        QCOMPARE(redLines(section), 0);
        QCOMPARE(
            section.footer()->text(),
            QStringLiteral("Connecting adds a few hooks to the agent's own settings file and keeps a "
                           "backup. Sessions already running pick them up when they restart. Codex asks you "
                           "to approve new hooks once with /hooks."));
        // An agent installed while the window was away is found when it shows again.
        QVERIFY(QDir().mkpath(Agents::home() + QStringLiteral("/.gemini/config")));
        // The section is already visible, so it has to be hidden first for the next show() to be a
        // new appearance.
        section.hide();
        section.show();
        QCOMPARE(section.subtitleLabel(Agent::antigravity)->text(),
                 QStringLiteral("Status and alerts. Antigravity keeps its own permission prompts"));
    }

    void connectingFollowsTheSetUp_data()
    {
        // `waiting` is the subtitle between the connect click and the agent's first hook call,
        // `ready` the one after that call.
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<QString>("ready");
        // Codex has a waiting text of its own because its new hooks must be approved first; the
        // other two rows share theirs.
        QTest::newRow("Codex")
            << Agent::codex
            << "Trust Kestrum's hooks to finish. Type /hooks in Codex, then start a new session."
            << "Connected \u00b7 Status, alerts, and Allow or Deny from the notch";
        QTest::newRow("Cursor")
            << Agent::cursor << "Shows up at the next session. Restart any that were already open."
            << "Connected \u00b7 Status and alerts. Cursor keeps its own permission prompts";
        QTest::newRow("Claude Code") << Agent::claude
                                     << "Shows up at the next session. Restart any that were already open."
                                     << "Connected \u00b7 Status, alerts, and Allow or Deny from the notch";
    }
    void connectingFollowsTheSetUp()
    {
        QFETCH(Agent, agent);
        QFETCH(QString, waiting);
        QFETCH(QString, ready);
        ClaudeStoreHarness agents;
        AgentsSection section(*agents.store);
        section.show();
        // init() removed the agent's folder, so this connect starts without one.
        click(section.button(agent));
        QVERIFY(agents.store->connectedAgents().contains(agent));
        QCOMPARE(section.button(agent)->text(), QStringLiteral("Disconnect"));
        QCOMPARE(section.subtitleLabel(agent)->text(), waiting);
        // The posted event stands for the agent's first session and is what turns the waiting text
        // into the connected one.
        post(agents, agent);
        QCOMPARE(section.subtitleLabel(agent)->text(), ready);

        // Disconnecting forgets the post: connecting again waits for the next one.
        click(section.button(agent));
        QVERIFY(!agents.store->connectedAgents().contains(agent));
        QCOMPARE(section.button(agent)->text(), QStringLiteral("Connect"));
        QCOMPARE(section.subtitleLabel(agent)->text(), AgentsSection::role(agent)); // its folder is there now
        // The session was already posted once, so the waiting text below shows that disconnecting
        // dropped it.
        click(section.button(agent));
        QCOMPARE(section.subtitleLabel(agent)->text(), waiting);
        QCOMPARE(redLines(section), 0);
    }

    void oneRedLineForASettingsFileThatIsNotJson()
    {
        // The broken file has to be in place before the click, as connecting is what tries to read
        // it.
        QVERIFY(QDir().mkpath(Agents::home() + QStringLiteral("/.codex")));
        QVERIFY(TestFiles::write(Agents::home() + QStringLiteral("/.codex/hooks.json"), "{ not json"));
        ClaudeStoreHarness agents;
        AgentsSection section(*agents.store);
        section.show();
        click(section.button(Agent::codex));
        QCOMPARE(redLines(section), 1);
        QVERIFY(section.errorText().isVisible());
        QCOMPARE(section.errorText().text(),
                 QStringLiteral("~/.codex/hooks.json isn't valid JSON, so Kestrum left it alone."));
        // Under the last row, whichever agent it came from.
        QVERIFY(section.errorText().mapTo(&section, QPoint()).y() >
                section.button(Agent::cursor)->mapTo(&section, QPoint()).y());
        // The connect failed, so the button still offers it, and the file must keep its exact
        // bytes.
        QCOMPARE(section.button(Agent::codex)->text(), QStringLiteral("Connect"));
        QCOMPARE(TestFiles::read(Agents::home() + QStringLiteral("/.codex/hooks.json")),
                 QByteArray("{ not json"));

        // Another agent's connect that succeeds clears it.
        click(section.button(Agent::cursor));
        // Codex's file is still broken at this point; the line goes because the latest connect
        // worked.
        QCOMPARE(redLines(section), 0);
        QVERIFY(section.errorText().isHidden());
    }
};

KESTRUM_TEST_MAIN(AgentsSectionTest)
#include "tst_agentssection.moc"
