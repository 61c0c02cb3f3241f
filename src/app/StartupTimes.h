#pragma once

// Where start-up spends its time, for the start-up benchmark. With KESTRUM_STARTUP_TIMES set,
// each step logs the monotonic clock's reading (nanoseconds) when it ended, as
// "Kestrum start-up: <step> <ns>"; otherwise marking costs one cached check.
namespace StartupTimes {

void mark(const char* step);

} // namespace StartupTimes
