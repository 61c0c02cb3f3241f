#pragma once

// The part of the cycle being timed. Never stored: every launch starts in focus.
enum class FocusPhase
{
    focus,
    shortBreak,
    longBreak,
};
