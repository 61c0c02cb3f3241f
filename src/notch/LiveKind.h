#pragma once

// Which live activity the wings show.
enum class LiveKind
{
    focus,
    music,
    focusAndMusic,
    claude,
    claudeAndFocus,
    claudeAsk,
    awake,
};
