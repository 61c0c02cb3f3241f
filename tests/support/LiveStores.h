#pragma once

#include "ClaudeStoreHarness.h"
#include "ManualClock.h"
#include "ScriptedPlayers.h"
#include "focus/FocusTimer.h"
#include "home/KeepAwake.h"
#include "home/NowPlaying.h"
#include "notch/TabPrefs.h"
#include "platform/PowerAssertion.h"
#include "shell/NotchStores.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <memory>

// An idle inhibitor that always grants, answering on the next turn as the real one does.
class GrantingPower final : public PowerAssertion
{
public:
    void create(const QString&, std::function<void(std::optional<quint32>)> done) override
    {
        QTimer::singleShot(0, [done = std::move(done), id = m_next++] { done(id); });
    }
    void release(quint32) override {}

private:
    quint32 m_next = 1;
};

// The stores the closed notch shows, real ones on manual clocks: the agents' store on its
// harness (its clock drives the focus timer and keep-awake too), now playing on a scripted
// player with a clock of its own (its polls are moved on without moving the timer), and the
// tab preferences.
class LiveStores
{
public:
    ClaudeStoreHarness agents;
    ManualClock& clock = agents.clock;
    ManualClock musicClock;
    std::shared_ptr<ScriptedPlayers> players = std::make_shared<ScriptedPlayers>();
    FocusTimer focus{clock};
    NowPlaying music{players, ArtworkFetchPolicy{}, musicClock};
    KeepAwake awake{std::make_shared<GrantingPower>(), clock};
    TabPrefs prefs;

    // An album cover of our own: a teal-to-violet square with a pale disc on it.
    static QImage cover()
    {
        QImage image(96, 96, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 96, 96);
        gradient.setColorAt(0, QColor(20, 150, 160));
        gradient.setColorAt(1, QColor(110, 60, 180));
        painter.fillRect(image.rect(), gradient);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(240, 220, 180));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(60, 38), 18, 18);
        return image;
    }

    NotchStores stores()
    {
        return NotchStores{.focus = &focus, .music = &music, .claude = agents.store.get(), .awake = &awake,
                           .prefs = &prefs};
    }

    // The player's next poll, and its cover when it has one. A poll still under way skips the
    // tick, so the clock moves on until the store shows what the player plays.
    void play(const QString& title, const QString& state = QStringLiteral("playing"), const QImage& cover = {})
    {
        players->play(title, state, cover);
        const bool playing = !title.isEmpty() && state == QLatin1String("playing");
        QTRY_VERIFY(poll() && music.title() == title && music.isPlaying() == playing &&
                    music.artwork().isNull() == cover.isNull());
    }
    void stopMusic()
    {
        players->quit();
        QTRY_VERIFY(poll() && !music.hasTrack());
    }
    bool poll()
    {
        musicClock.advance(NowPlaying::kPollInterval);
        return true;
    }
    void keepAwake()
    {
        awake.turnOn(KeepAwake::Length::hour);
        QTRY_VERIFY(awake.isOn());
    }
    // A session working on a file, as a PreToolUse of Claude Code's Edit tool reports it.
    void edit(const QString& session, const QString& path, Agent agent = Agent::claude)
    {
        agents.event(session, "PreToolUse",
                     {{"cwd", "/work/app"}, {"tool_name", "Edit"}, {"tool_input", {{"file_path", path.toStdString()}}}},
                     std::nullopt, agent);
    }
    // A session thinking: its verb without an object.
    void think(const QString& session, Agent agent = Agent::claude)
    {
        agents.event(session, "UserPromptSubmit", {{"cwd", "/work/app"}, {"prompt", "go on"}}, std::nullopt, agent);
    }
    // A session waiting at the agent's own prompt, with no request held here.
    void waitInTerminal(const QString& session, Agent agent = Agent::claude)
    {
        agents.event(session, "Notification",
                     {{"cwd", "/work/app"}, {"notification_type", "permission_prompt"}, {"message", "needs you"}},
                     std::nullopt, agent);
    }
};
