/*
 * Turns the posts of agent hooks into a list of sessions, a feed and a set of permission requests
 * the user can answer. Events run from the listener through receiveEvent() and handle() to
 * upsert(); permission requests run through receivePermission() to permission(), which either
 * replies empty at once or holds the reply until answer() or release() takes it. Changes to the
 * list go through setSessions(), which announces them and trims the set-aside ids. The held
 * requests, m_answerable and the heldID and fullRequest of a session describe the same thing and
 * must change together. A periodic sweep ages sessions that have gone silent, and finish summaries
 * are read on a thread pool but applied on the main thread.
 */
#include "agents/ClaudeStore.h"

#include "agents/AgentConnections.h"
#include "agents/AgentHooks.h"
#include "agents/ClaudeDesktop.h"
#include "agents/ClaudeHooks.h"
#include "agents/ClaudeListener.h"
#include "agents/FinishSummary.h"
#include "agents/HostChain.h"
#include "agents/PayloadText.h"
#include "agents/ToolDescriptions.h"
#include "core/Sounds.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

using namespace std::chrono_literals;
using nlohmann::json;
using PayloadText::text;
using PayloadText::textOrEmpty;
using Status = ClaudeSession::Status;

namespace {

constexpr auto kSweepInterval = 30s;
constexpr qint64 kSetAsideAfter = 30 * 1000; // an asking session without a held request stays up this long
constexpr qint64 kIdleAfter = 600 * 1000;    // silence before a working session counts as idle
constexpr qint64 kForgetAfter = 4 * 3600 * 1000;   // silence before a session is dropped
constexpr qint64 kForgetAntigravity = 1800 * 1000; // Antigravity reports no end of its sessions
constexpr auto kCursorWait = 800ms;                // Cursor's final reply arrives just after its stop

// Returns a static so that callers can bind a reference to it that outlives the call, as
// permission() does for a payload without "tool_input".
const json& emptyObject()
{
    static const json empty = json::object();
    return empty;
}

// Accepts either the type field or the word in the message, in any case: "Needs your Permission"
// counts even when no type is given.
bool isPermissionLike(const json& payload, const QString& message)
{
    return textOrEmpty(payload, "notification_type") == QLatin1String("permission_prompt") ||
           message.contains(QLatin1String("permission"), Qt::CaseInsensitive);
}

} // namespace

const QString ClaudeStore::desktopApp = QStringLiteral("com.anthropic.claudefordesktop");

ClaudeStore::ClaudeStore(Workspace& workspace, Clock& clock, Options options, QObject* parent)
    : QObject(parent), m_workspace(workspace), m_clock(clock), m_options(std::move(options))
{
    // Options left empty get the system's own sound, URL opener and thread pool; a caller can pass
    // others in.
    if (!m_options.playSound)
        m_options.playSound = &Sounds::playSystem;
    if (!m_options.openUrl)
        m_options.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    if (!m_options.transcripts)
        m_options.transcripts = QThreadPool::globalInstance();

    // The callback goes through release(), so that a request whose hold ends also loses its heldID
    // and text in the session list.
    m_held =
        std::make_unique<HeldRequests>(m_clock, m_options.hold, [this](const QString& id) { release(id); });

    ClaudeListener::Options listening;
    listening.port = m_options.port;
    listening.proof = AgentHooks::proof();
    m_listener = std::make_unique<ClaudeListener>(ClaudeHooks::token(), listening, m_clock);
    // The callbacks hold a QPointer rather than the bare this, so one that runs after the store is
    // gone does nothing with it.
    QPointer<ClaudeStore> self(this);
    m_listener->setOnEvent(
        [self](const AgentPayload& payload, const std::optional<QString>& app, Agent agent) {
            if (self)
                self->receiveEvent(payload, app, agent);
        });
    // A permission reply must be fired on every path, even without a store, or the agent's hook
    // would be left waiting for it.
    m_listener->setOnPermission([self](const AgentPayload& payload, const std::optional<QString>& app,
                                       Agent agent, std::shared_ptr<ReplyOnce> reply) {
        if (self)
            self->receivePermission(payload, app, agent, std::move(reply));
        else
            reply->fire();
    });
    connect(&m_workspace, &Workspace::activated, this, &ClaudeStore::activated);
    // Brings stale hook entries up to date once the port is known, after the notch is up.
    connect(m_listener.get(), &ClaudeListener::settled, this, [this] { (void)connections(); });
    // The port, and the network code under it, are opened at the first turn of the event loop,
    // once the notch is on screen, so that loading them does not hold up its first frame.
    QMetaObject::invokeMethod(
        m_listener.get(), [listener = m_listener.get()] { listener->begin(); }, Qt::QueuedConnection);
    // The returned handle is kept in m_sweep, and the destructor drops it before anything else.
    m_sweep = m_clock.every(kSweepInterval, [self] {
        if (self)
            self->tidy();
    });
}

ClaudeStore::~ClaudeStore()
{
    // Inside this destructor the QPointer guards still see a live store, since they are cleared
    // only in QObject's own destructor. The timers therefore go first, before the state their
    // callbacks use.
    m_sweep.reset();
    m_summaryDelays.clear();
    m_held.reset(); // before the listener, which still has to send the empty replies
    m_listener.reset();
}

// Builds the connections at the first call and returns the same object afterwards, so the port is
// chosen once. It is const so that const readers can trigger the loading too, which is why the
// parent and signal receiver need the const_cast below.
AgentConnections& ClaudeStore::connections() const
{
    if (m_connections)
        return *m_connections;
    // Loads "agents.heardFrom" and brings stale hook entries up to date. The script posts to
    // the port the listener really took (a free one in tests and benchmarks); when it could
    // not start, to the one it was meant to have.
    const quint16 port = m_listener->isListening() ? m_listener->port()
                         : m_options.port != 0     ? m_options.port
                                                   : AgentHooks::listenerPort;
    auto* self = const_cast<ClaudeStore*>(this);
    m_connections = new AgentConnections(port, self);
    connect(m_connections, &AgentConnections::connectedAgentsChanged, self,
            &ClaudeStore::connectedAgentsChanged);
    connect(m_connections, &AgentConnections::heardFromChanged, self, &ClaudeStore::heardFromChanged);
    connect(m_connections, &AgentConnections::connectErrorChanged, self, &ClaudeStore::connectErrorChanged);
    return *m_connections;
}

quint16 ClaudeStore::port() const
{
    return m_listener->port();
}

// Hands out a copy: changes to it reach the list only through upsert().
std::optional<ClaudeSession> ClaudeStore::session(const QString& id) const
{
    for (const ClaudeSession& session : m_sessions) {
        if (session.id == id)
            return session;
    }
    return std::nullopt;
}

// Takes the first match in list order. New sessions are put in front, so the one that became known
// last wins.
std::optional<ClaudeSession> ClaudeStore::asking() const
{
    for (const ClaudeSession& session : m_sessions) {
        if (session.status == Status::asking)
            return session;
    }
    return std::nullopt;
}

// Like asking(), but skips sessions that were put off by the user or by the sweep.
std::optional<ClaudeSession> ClaudeStore::alerting() const
{
    for (const ClaudeSession& session : m_sessions) {
        if (session.status == Status::asking && !m_setAside.contains(session.id))
            return session;
    }
    return std::nullopt;
}

std::optional<ClaudeSession> ClaudeStore::working() const
{
    std::optional<ClaudeSession> latest;
    for (const ClaudeSession& session : m_sessions) {
        // The latest event decides, not the place in the list; with equal times the earlier entry
        // stays.
        if (session.status == Status::working && (!latest || session.lastEvent > latest->lastEvent))
            latest = session;
    }
    return latest;
}

bool ClaudeStore::needsAttention() const
{
    return asking().has_value() || m_unseenDone;
}

void ClaudeStore::putAside(const QString& sessionId)
{
    const std::optional<ClaudeSession> found = session(sessionId);
    // Only a session that is asking can be set aside, since setSessions() drops the ids of all
    // others anyway.
    if (!found || found->status != Status::asking || m_setAside.contains(sessionId))
        return;
    QSet<QString> ids = m_setAside;
    ids.insert(sessionId);
    setSetAside(ids);
}

void ClaudeStore::receiveEvent(const AgentPayload& payload, const std::optional<QString>& app, Agent agent)
{
    // Noted before the payload is looked at, so a post that handle() ignores still counts as a
    // sign of life from the agent.
    connections().recordPost(agent);
    handle(Agents::normalize(agent, payload), hostOf(app), agent);
}

void ClaudeStore::receivePermission(const AgentPayload& payload, const std::optional<QString>& app,
                                    Agent agent, std::shared_ptr<ReplyOnce> reply)
{
    if (!reply)
        return;
    // An agent that cannot take a decision gets its empty reply here, and neither the session list
    // nor the feed is touched.
    if (!Agents::canApprove(agent)) {
        reply->fire();
        return;
    }
    connections().recordPost(agent);
    permission(Agents::normalize(agent, payload), hostOf(app), agent, reply);
}

// The hook script sends its parent's process id, which the listener extends to that process's
// ancestry on arrival: the first of them still running leads to the host.
std::optional<QString> ClaudeStore::hostOf(const std::optional<QString>& app) const
{
    if (!app || app->isEmpty())
        return std::nullopt;
    const QList<qint64> chain = HostChain::pids(*app);
    // Text that holds no process ids is taken to be an application id already.
    if (chain.isEmpty())
        return app;
    for (qint64 pid : chain) {
        const std::optional<RunningApp> host = m_workspace.hostOfProcess(pid);
        if (host && !host->id.isEmpty())
            return host->id;
    }
    // No process of the chain leads to an application. The callers then keep the app the session
    // had before.
    return std::nullopt;
}

// A new session exists just as the returned copy until the caller passes it to upsert().
ClaudeSession ClaudeStore::sessionOrNew(const QString& id, const QString& cwd) const
{
    if (std::optional<ClaudeSession> found = session(id))
        return *found;
    ClaudeSession fresh;
    fresh.id = id;
    fresh.folder = cwd;
    fresh.lastEvent = m_clock.now();
    return fresh;
}

// Applies one event to a copy of the session and stores the copy at the end. AgentResponse,
// SessionEnd and unknown events leave earlier. Since release() rewrites the stored session in
// between, the copy must be corrected by hand after it.
void ClaudeStore::handle(const AgentPayload& payload, const std::optional<QString>& app, Agent agent)
{
    if (!payload.is_object() || payload.empty())
        return;
    const std::optional<QString> sessionId = text(payload, "session_id");
    const std::optional<QString> event = text(payload, "hook_event_name");
    if (!sessionId || !event)
        return;
    const QString& id = *sessionId;
    const QString& name = *event;
    const QString cwd = textOrEmpty(payload, "cwd");
    // With the entry gone, delivered() no longer treats that answer as the newest and leaves the
    // status set here alone.
    m_delivering.erase(id); // an answer still on its way is older news than this

    ClaudeSession session = sessionOrNew(id, cwd);
    if (!cwd.isEmpty())
        session.folder = cwd;
    // A post without a known host does not wipe out the one found earlier.
    if (app)
        session.app = app;
    session.agent = agent;
    session.lastEvent = m_clock.now();

    // Handled before the release below: a reply text changes neither the status nor a held
    // request. It is kept for finishSummary(), which may run after the stop.
    if (name == QLatin1String("AgentResponse")) {
        session.lastReply = text(payload, "last_assistant_message");
        upsert(session);
        return;
    }
    // Other events show that the agent has moved on, so its held request is let go. A notification
    // may just be announcing that very request, and releasing it would take the answer away from
    // the user.
    if (name != QLatin1String("Notification")) {
        release(id);
        // The copy was taken before the release; it must not bring the released request back.
        session.heldID.reset();
        session.fullRequest.clear();
    }

    if (name == QLatin1String("SessionStart")) {
        session.status = Status::idle;
    } else if (name == QLatin1String("UserPromptSubmit")) {
        session.status = Status::working;
        session.verb = QStringLiteral("Thinking");
        session.object.clear();
        session.request.clear();
        session.lastReply.reset();
        const QString prompt = textOrEmpty(payload, "prompt").trimmed();
        if (!prompt.isEmpty())
            log(id, ClaudeEvent::Kind::prompt, prompt);
    } else if (name == QLatin1String("PreToolUse")) {
        const json* input = PayloadText::object(payload, "tool_input");
        const ToolDescription description =
            ToolDescriptions::describe(textOrEmpty(payload, "tool_name"), input ? *input : emptyObject());
        session.status = Status::working;
        session.verb = description.verb;
        session.object = description.object;
        session.request = description.request;
        log(id, ClaudeEvent::Kind::tool, description.request);
    } else if (name == QLatin1String("PostToolUse")) {
        // Limited to asking sessions, so a tool result that arrives after Stop does not turn a
        // done session back into a working one.
        if (session.status == Status::asking)
            session.status = Status::working;
    } else if (name == QLatin1String("Notification")) {
        const QString message = textOrEmpty(payload, "message");
        // Any other notification is just a line in the feed and leaves the status as it is.
        if (!isPermissionLike(payload, message)) {
            if (!message.isEmpty())
                log(id, ClaudeEvent::Kind::note, message);
        } else if (session.status != Status::asking) {
            // Skipped when the session is already asking, so a permission request followed by its
            // notification gives one feed line and one sound. The notification still renews
            // lastEvent, which restarts the 30 seconds the sweep counts.
            session.status = Status::asking;
            // The request text comes from the latest tool call; the message stands in when there
            // is none.
            log(id, ClaudeEvent::Kind::ask,
                session.request.isEmpty() ? message : QStringLiteral("Wants to: ") + session.request);
            if (alertsOn())
                m_options.playSound(QStringLiteral("Funk"));
        }
    } else if (name == QLatin1String("Stop")) {
        session.status = Status::done;
        session.verb.clear();
        session.object.clear();
        setUnseenDone(true);
        // The feed line and the toast follow later, once the transcript has been read.
        summarize(payload, session);
    } else if (name == QLatin1String("SessionEnd")) {
        // The release above has already answered a held request, so none is left behind for a
        // session that is no longer listed.
        QList<ClaudeSession> kept = m_sessions;
        kept.removeIf([&](const ClaudeSession& s) { return s.id == id; });
        setSessions(std::move(kept));
        return;
    } else {
        // Leaves without upsert(): the changes to the copy, lastEvent included, are dropped, while
        // the release above stands.
        return; // an event this store does not follow
    }
    upsert(session);
}

// A known session keeps its place in the list and a new one goes to the front, so rows do not jump
// about with each event.
void ClaudeStore::upsert(const ClaudeSession& session)
{
    QList<ClaudeSession> sessions = m_sessions;
    const auto found = std::find_if(sessions.begin(), sessions.end(),
                                    [&](const ClaudeSession& s) { return s.id == session.id; });
    if (found != sessions.end())
        *found = session;
    else
        sessions.prepend(session);
    setSessions(std::move(sessions));
}

// Announced on every assignment, also when nothing changed: the sweep relies on it.
void ClaudeStore::setSessions(QList<ClaudeSession> sessions)
{
    m_sessions = std::move(sessions);
    // Only sessions that still ask may stay set aside. Once one has been answered or has moved on,
    // its id goes, and its next request alerts again.
    QSet<QString> asking;
    for (const ClaudeSession& session : m_sessions) {
        if (session.status == Status::asking)
            asking.insert(session.id);
    }
    Q_EMIT sessionsChanged();
    if (!m_setAside.isEmpty() && !asking.contains(m_setAside))
        setSetAside(m_setAside & asking);
}

void ClaudeStore::setSetAside(const QSet<QString>& ids)
{
    // Compared first, so that the sweep, which calls this every time, does not announce an
    // unchanged set.
    if (ids == m_setAside)
        return;
    m_setAside = ids;
    Q_EMIT setAsideChanged();
}

// Copies the ids of the held requests and announces a difference. It has to follow each hold, take
// and release, or m_answerable would offer an answer to a request that is gone.
void ClaudeStore::syncAnswerable()
{
    const QSet<QString> ids = m_held->sessions();
    if (ids == m_answerable)
        return;
    m_answerable = ids;
    Q_EMIT answerableChanged();
}

void ClaudeStore::setUnseenDone(bool on)
{
    if (on == m_unseenDone)
        return;
    m_unseenDone = on;
    Q_EMIT unseenDoneChanged();
}

void ClaudeStore::log(const QString& sessionId, ClaudeEvent::Kind kind, const QString& text)
{
    QString line = text;
    // A feed entry is a single line, so line feeds become spaces before the text is cut to its
    // limit.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_feed.prepend(ClaudeEvent{QUuid::createUuid(), sessionId, kind,
                               PayloadText::leftCharacters(line, feedTextLimit), m_clock.now()});
    // The newest entry is at the front, so shrinking the list drops the oldest ones.
    if (m_feed.size() > feedLimit)
        m_feed.resize(feedLimit);
    Q_EMIT feedChanged();
}

// Runs two passes over the list: the first sets aside old unanswerable questions, the second ages
// and forgets sessions. setSessions() comes last and also removes the set-aside ids of sessions
// that were just forgotten.
void ClaudeStore::tidy()
{
    const QDateTime now = m_clock.now();
    QSet<QString> aside = m_setAside;
    for (const ClaudeSession& session : m_sessions) {
        // A held request keeps its session up, as the user can still answer it here. Otherwise,
        // with a sweep every 30 seconds, a session goes aside between 30 and about 60 seconds
        // after its last event.
        if (session.status == Status::asking && !m_held->contains(session.id) &&
            session.lastEvent.msecsTo(now) > kSetAsideAfter)
            aside.insert(session.id);
    }
    setSetAside(aside);

    QList<ClaudeSession> kept;
    for (ClaudeSession session : m_sessions) {
        const qint64 silent = session.lastEvent.msecsTo(now);
        // Applies to any status. After 31 minutes of silence an Antigravity session is dropped,
        // while another agent's stays until four hours have passed.
        if (silent > (session.agent == Agent::antigravity ? kForgetAntigravity : kForgetAfter))
            continue;
        // Only working sessions fall back to idle; asking and done ones keep their status.
        // lastEvent is left alone, so the silence goes on counting towards the drop above.
        if (session.status == Status::working && silent > kIdleAfter) {
            session.status = Status::idle;
            session.verb.clear();
            session.object.clear();
        }
        kept.append(session);
    }
    setSessions(std::move(kept));
}

void ClaudeStore::summarize(const AgentPayload& payload, const ClaudeSession& session)
{
    const std::optional<QString> transcript = text(payload, "transcript_path");
    const Transcripts::Reader reader =
        session.agent == Agent::antigravity ? &Transcripts::antigravityLastWords : &Transcripts::lastWords;
    // The message in the stop event itself comes before a reply that was reported earlier.
    std::optional<QString> fallback = text(payload, "last_assistant_message");
    if (!fallback)
        fallback = session.lastReply;
    const bool cursor = session.agent == Agent::cursor;
    // Everything the pool thread needs is copied into values here, so that it never reads the
    // store. The QPointer is merely carried along and tested back on the main thread.
    const QString id = session.id;
    const QString agent = Agents::shortName(session.agent);
    const QString name = session.name();
    QPointer<ClaudeStore> self(this);
    // Transcripts can be large: read on the pool, then back on the main thread.
    m_options.transcripts->start([self, transcript, reader, fallback, cursor, id, agent, name] {
        const std::optional<Ending> ending = FinishSummary::read(transcript, reader, fallback);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, ending, cursor, id, agent, name] {
                if (!self)
                    return;
                // Only a Cursor session without any ending waits; in all other cases the summary
                // is finished at once, even with no ending.
                if (!cursor || ending) {
                    self->finishSummary(ending, id, agent, name);
                    return;
                }
                // Cursor's final reply ("AgentResponse") comes just after its stop.
                const quint64 key = self->m_nextDelay++;
                self->m_summaryDelays[key] =
                    self->m_clock.after(kCursorWait, [store = self.data(), key, id, agent, name] {
                        // The timer moves into a local so that erasing its entry does not destroy
                        // it while its callback is still using the captured values. The bare store
                        // pointer relies on the destructor clearing these timers.
                        const auto timer = std::move(store->m_summaryDelays[key]);
                        store->m_summaryDelays.erase(key);
                        store->finishSummary(std::nullopt, id, agent, name);
                    });
            },
            Qt::QueuedConnection);
    });
}

void ClaudeStore::finishSummary(const std::optional<Ending>& ending, const QString& sessionId,
                                const QString& agent, const QString& name)
{
    // Looked up again because a reply may have come in since the stop. The session may also have
    // ended by now; the summary is then made from the ending and the names captured earlier.
    const std::optional<ClaudeSession> current = session(sessionId);
    const FinishSummary summary =
        FinishSummary::make(ending, current ? current->lastReply : std::nullopt, agent, name);
    log(sessionId, ClaudeEvent::Kind::done, summary.feed);
    if (m_onToast)
        m_onToast(Toast(summary.title, summary.detail, QImage(), summary.wide));
}

// Records the request in the session and the feed in any case, then decides who answers it. Either
// the reply fires empty at once and the agent's own prompt decides, or it is held and the user can
// answer here.
void ClaudeStore::permission(const AgentPayload& payload, const std::optional<QString>& app, Agent agent,
                             const std::shared_ptr<ReplyOnce>& reply)
{
    const std::optional<QString> sessionId = text(payload, "session_id");
    if (!sessionId) {
        reply->fire();
        return;
    }
    const QString& id = *sessionId;
    const QString tool = textOrEmpty(payload, "tool_name");
    const QString cwd = textOrEmpty(payload, "cwd");
    const json* toolInput = PayloadText::object(payload, "tool_input");
    const json& input = toolInput ? *toolInput : emptyObject();
    // An answer to an earlier request that is still on its way must not change the status this new
    // request sets.
    m_delivering.erase(id);

    ClaudeSession session = sessionOrNew(id, cwd);
    if (app)
        session.app = app;
    if (!cwd.isEmpty())
        session.folder = cwd;
    session.agent = agent;
    session.lastEvent = m_clock.now();
    // Remembered before the status is overwritten: the sound plays when a session starts asking,
    // not for a further request while it still does.
    const bool wasAsking = session.status == Status::asking;
    session.status = Status::asking;

    QString request;
    if (tool == QLatin1String("AskUserQuestion"))
        request = QStringLiteral("Has a question for you");
    else if (tool == QLatin1String("ExitPlanMode"))
        request = QStringLiteral("Wants you to approve its plan");
    else
        request = ToolDescriptions::describe(tool, input).request;

    // Held only when the user is not looking at the agent already and the notch can show the
    // whole request; never for a client that has already gone.
    const std::optional<RunningApp> front = app ? m_workspace.frontmost() : std::nullopt;
    // Compares the host of this very post, not one stored earlier. Without a known host the user
    // counts as not looking.
    const bool hostInFront = app && front && RunningApp::sameId(front->id, *app);
    std::optional<QString> full;
    if (!hostInFront && alertsOn())
        full = ToolDescriptions::fullText(tool, input, session.folder);
    // The full text is empty when the host is in front, alerts are off or fullText() gives none;
    // any of these means an immediate empty reply.
    const bool holding = full && !reply->clientGone();

    // A request answered at once leaves the held one in place, and the held one's text with it:
    // Allow must say what it allows.
    const std::optional<QString> heldRequest = holding ? std::nullopt : m_held->request(id);
    session.request = heldRequest.value_or(request);
    upsert(session);
    // The two sentences above stand on their own; a described tool call gets "Wants to: " in
    // front.
    const bool worded =
        request.startsWith(QLatin1String("Has")) || request.startsWith(QLatin1String("Wants"));
    log(id, ClaudeEvent::Kind::ask, worded ? request : QStringLiteral("Wants to: ") + request);
    if (!wasAsking && alertsOn())
        m_options.playSound(QStringLiteral("Funk"));
    if (!holding) {
        reply->fire();
        return;
    }

    // The new state has been stored before this, so release() clears the old heldID and text from
    // the current entry and the new ones can be written below.
    release(id); // the earlier request of this session gets its empty reply now
    const QUuid heldId = m_held->hold(id, reply, request);
    if (!m_held->contains(id))
        return; // its client left this very moment and it was let go
    // Read from the list again: the local copy dates from before the release and may still carry
    // the old heldID and text.
    std::optional<ClaudeSession> stored = this->session(id);
    stored->heldID = heldId;
    stored->fullRequest = *full;
    upsert(*stored);
    // Comes after the upsert, so whoever hears that the session is answerable finds the request's
    // id and full text already in place.
    syncAnswerable();
}

// Lets the agent's own prompt decide and clears the request from the session. The status stays as
// it is, so the session may go on asking. With nothing held it returns early and announces
// nothing, which is why handle() can call it for nearly every event.
void ClaudeStore::release(const QString& sessionId)
{
    if (!m_held->release(sessionId))
        return;
    syncAnswerable();
    if (std::optional<ClaudeSession> stored = session(sessionId)) {
        stored->heldID.reset();
        stored->fullRequest.clear();
        upsert(*stored);
    }
}

void ClaudeStore::answer(const ClaudeSession& session, const std::optional<QUuid>& requestId, bool allow)
{
    const QString id = session.id;
    // Taking the reply out of the held requests comes first: a second click finds none and ends
    // here.
    const std::shared_ptr<ReplyOnce> reply = m_held->take(id, requestId);
    if (!reply)
        return;
    syncAnswerable();
    // Only the held request is cleared now. The session stays asking until delivered() hears that
    // the answer arrived.
    if (std::optional<ClaudeSession> stored = this->session(id)) {
        stored->heldID.reset();
        stored->fullRequest.clear();
        upsert(*stored);
    }
    if (reply->clientGone()) {
        reply->fire(); // nobody is waiting for the answer any more: a release, not an answer
        return;
    }
    // The session and the feed change once the answer has reached the agent.
    m_delivering[id] = *requestId;
    QPointer<ClaudeStore> self(this);
    reply->fire(decision(allow), [self, id, answer = *requestId, allow](bool ok) {
        if (self)
            self->delivered(id, answer, allow, ok);
    });
}

void ClaudeStore::delivered(const QString& sessionId, const QUuid& answer, bool allow, bool ok)
{
    const auto found = m_delivering.find(sessionId);
    // False once something newer has come in. If a tool call arrives before the confirmation of an
    // Allow, handle() has erased the entry: the status from the tool call stays, and the feed
    // still records the answer.
    const bool newest = found != m_delivering.end() && found->second == answer;
    if (newest)
        m_delivering.erase(found);
    // The entry is removed before this return, so a failed delivery leaves nothing pending and the
    // session keeps its status.
    if (!ok)
        return; // the agent never heard it; its own prompt decides
    if (std::optional<ClaudeSession> stored = session(sessionId); stored && newest) {
        stored->status = allow ? Status::working : Status::idle;
        stored->request.clear();
        upsert(*stored);
    }
    if (allow)
        log(sessionId, ClaudeEvent::Kind::tool, QStringLiteral("Allowed from Kestrum"));
    else
        log(sessionId, ClaudeEvent::Kind::note, QStringLiteral("Denied from Kestrum"));
}

// When the user brings a session's host to the front, its held request is released so that the
// agent can ask in its own window.
void ClaudeStore::activated(const RunningApp& app)
{
    if (app.id.isEmpty())
        return;
    const QList<ClaudeSession> sessions = m_sessions; // releasing rewrites the list
    for (const ClaudeSession& session : sessions) {
        // Sessions without a held request are passed over, so switching applications does not
        // rewrite the list for them.
        if (session.app && RunningApp::sameId(*session.app, app.id) && m_held->contains(session.id))
            release(session.id);
    }
}

void ClaudeStore::showHost(const ClaudeSession& session)
{
    if (!session.app)
        return;
    const QList<RunningApp> running = m_workspace.running(*session.app);
    // Checked before putAside(), so a request does not drop out of the alert when there is no
    // application to show instead.
    if (running.isEmpty())
        return;
    putAside(session.id);
    // The desktop app can open the session itself through a link. Without a link, or when opening
    // it fails, it is activated like any other host.
    if (RunningApp::sameId(*session.app, desktopApp)) {
        const std::optional<QUrl> link = ClaudeDesktop::link(session.id);
        if (link && m_options.openUrl(*link))
            return;
    }
    m_workspace.activate(running.first().id);
}

// Gives no title under the same conditions in which showHost() does nothing, so the two have to
// change together. A running application without a name gives "Show app".
std::optional<QString> ClaudeStore::showTitle(const ClaudeSession& session) const
{
    if (!session.app)
        return std::nullopt;
    const QList<RunningApp> running = m_workspace.running(*session.app);
    if (running.isEmpty())
        return std::nullopt;
    const QString& name = running.first().name;
    return QStringLiteral("Show ") + (name.isEmpty() ? QStringLiteral("app") : name);
}

QByteArray ClaudeStore::decision(bool allow)
{
    // The ordered variant writes keys in the order they are added, with the event name before the
    // decision; plain json would sort them.
    nlohmann::ordered_json body;
    body["hookSpecificOutput"]["hookEventName"] = "PermissionRequest";
    body["hookSpecificOutput"]["decision"]["behavior"] = allow ? "allow" : "deny";
    if (!allow)
        body["hookSpecificOutput"]["decision"]["message"] = "The user denied this from Kestrum.";
    return QByteArray::fromStdString(body.dump());
}
