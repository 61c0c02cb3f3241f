#pragma once

#include <QString>

// The hook token: a random per-install secret that the hook script sends with every post and
// the listener compares. Stored under "claude.hookToken"; never shown, logged or put in a query.
namespace ClaudeHooks {

// Made or read once per process, on first use, from any thread; it never changes afterwards.
QString token();

// Only a token of the form Kestrum makes (hexadecimal, at least 32 digits) is taken from the
// settings: the script's header file carries it, so nothing else may get in.
bool isWellFormed(const QString& text);

// A fresh token: two random UUIDs as upper-case hexadecimal without hyphens, 64 digits.
QString generate();

// The token as the settings hold it now, or a fresh one stored there; the settings file is
// made readable by its owner only first. What token() calls once.
QString loadOrCreate();

} // namespace ClaudeHooks
