#include "shell/LiveActivity.h"

#include "agents/ClaudeStore.h"
#include "focus/FocusTimer.h"
#include "home/KeepAwake.h"
#include "home/NowPlaying.h"
#include "notch/TabPrefs.h"
#include "ui/Theme.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMostText = 150;
constexpr double kPadding = 26; // 14 on the outer side, 12 towards the notch
constexpr double kLeast = 52;
constexpr double kUnsized = 88;

double finished(double raw)
{
    return std::max(std::min(raw, kMostText) + kPadding, kLeast);
}

double lane(const QString& text)
{
    return LiveActivity::measure(text, LiveActivity::laneFont());
}

} // namespace

namespace LiveActivity {

std::optional<LiveKind> choose(const TabPrefs& prefs, const FocusTimer& focus, const NowPlaying& music,
                               const ClaudeStore& claude, const KeepAwake& awake)
{
    // A phase paused part-way counts; an untouched timer does not.
    const bool focusCounts = prefs.live(NotchTab::focus) && !focus.isFresh();
    const bool musicCounts = prefs.live(NotchTab::home) && music.isPlaying() && music.hasTrack();
    // A waiting request follows the agents tab's alerts, a working agent its live display.
    const bool requestCounts = prefs.alerts(NotchTab::claude) && claude.alerting().has_value();
    const bool agentCounts = prefs.live(NotchTab::claude) && (claude.working() || claude.asking());
    if (requestCounts)
        return LiveKind::claudeAsk;
    if (agentCounts)
        return focusCounts ? LiveKind::claudeAndFocus : LiveKind::claude;
    if (focusCounts)
        return musicCounts ? LiveKind::focusAndMusic : LiveKind::focus;
    if (musicCounts)
        return LiveKind::music;
    if (awake.isOn())
        return LiveKind::awake;
    return std::nullopt;
}

double wing(std::optional<LiveKind> kind, const FocusTimer& focus, const ClaudeStore& claude, const KeepAwake& awake)
{
    if (!kind)
        return kUnsized;
    // "00:00", or "000:00" for a phase of a hundred minutes or more, which would not fit in the
    // room of five digits. Digits are of one width, so the wings keep still as it counts down.
    QString pattern = countdown(focus.remaining());
    for (QChar& c : pattern) {
        if (c.isDigit())
            c = QLatin1Char('0');
    }
    const double digits = measure(pattern, countdownFont());
    const double working = lane(workingText(claude));
    switch (*kind) {
    case LiveKind::focus: {
        // The focus phase is sized for "Paused", so pausing does not move the wings; a break
        // for the label it shows.
        const QString label = focus.phase() == FocusPhase::focus ? QStringLiteral("Paused") : focusLabel(focus);
        return finished(std::max(lane(label) + 23, digits));
    }
    case LiveKind::music: return kLeast;
    case LiveKind::focusAndMusic: return finished(std::max(digits + 18, 42.0));
    case LiveKind::claude: return finished(std::max(lane(agentCaption(claude)) + 23, lane(agentText(claude))));
    case LiveKind::claudeAndFocus: return finished(std::max(digits + 18, working + 22));
    case LiveKind::claudeAsk: return kUnsized;
    case LiveKind::awake:
        return finished(std::max(lane(QStringLiteral("Awake")) + 21, measure(awake.label(), countdownFont())));
    }
    return kUnsized;
}

QFont laneFont()
{
    return Theme::font(13, QFont::Medium);
}

QFont countdownFont()
{
    return Theme::monospacedDigits(13, QFont::Medium);
}

double measure(const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return 0;
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text));
}

QString focusLabel(const FocusTimer& focus)
{
    if (!focus.running())
        return QStringLiteral("Paused");
    return focus.phase() == FocusPhase::focus ? QStringLiteral("Focus") : QStringLiteral("Break");
}

QString countdown(qint64 remaining)
{
    const qint64 seconds = std::max<qint64>(0, remaining);
    return QString::asprintf("%02lld:%02lld", seconds / 60, seconds % 60);
}

QString agentCaption(const ClaudeStore& claude)
{
    if (const auto session = claude.working())
        return session->object.isEmpty() ? Agents::shortName(session->agent) : session->verb;
    const auto asking = claude.asking();
    return Agents::shortName(asking ? asking->agent : Agent::claude);
}

QString agentText(const ClaudeStore& claude)
{
    if (const auto session = claude.working())
        return session->object.isEmpty() ? session->verb : session->object;
    return QStringLiteral("Waiting");
}

QString workingText(const ClaudeStore& claude)
{
    const auto session = claude.working();
    if (!session)
        return {};
    return session->object.isEmpty() ? session->verb : session->object;
}

} // namespace LiveActivity
