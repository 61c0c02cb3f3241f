#pragma once

#include "notch/LiveKind.h"

#include <QFont>
#include <QString>

#include <optional>

class ClaudeStore;
class FocusTimer;
class KeepAwake;
class NowPlaying;
class TabPrefs;

// Which live activity the closed notch shows, and how wide each wing must be for it: the
// texts, fonts and spacings here are the very ones the wings draw.
namespace LiveActivity {

// The first that applies: a request waiting for an answer; a working or asking agent (with a
// focus phase under way, if any); a focus phase (with playing music, if any); playing music;
// keep-awake; none. Each but keep-awake only where the tab preferences allow it.
std::optional<LiveKind> choose(const TabPrefs& prefs, const FocusTimer& focus, const NowPlaying& music,
                               const ClaudeStore& claude, const KeepAwake& awake);

// One wing's width in points for `kind`: between 52 and 176, or 88 for the prompt and for none.
double wing(std::optional<LiveKind> kind, const FocusTimer& focus, const ClaudeStore& claude,
            const KeepAwake& awake);

// The wings' texts: the system font at 13 points, medium; countdowns with digits of one width.
QFont laneFont();
QFont countdownFont();
// The width of `text` in `font`, rounded up to whole points.
double measure(const QString& text, const QFont& font);

// "Focus", "Break" or "Paused".
QString focusLabel(const FocusTimer& focus);
// "%02d:%02d" of whole minutes (not capped at an hour) and seconds.
QString countdown(qint64 remaining);

// The agent lanes' two texts: the caption beside the orb and the text of the other lane.
// Without a working session they are the asking agent's name and "Waiting".
QString agentCaption(const ClaudeStore& claude);
QString agentText(const ClaudeStore& claude);
// The working session's object, else its verb; empty without a working session.
QString workingText(const ClaudeStore& claude);

} // namespace LiveActivity
