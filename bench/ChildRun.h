#pragma once

#include <QString>

#include <algorithm>
#include <string>
#include <vector>

// Runs a benchmark's measurement as a fresh child process, so that its peak resident size
// (from wait4) is its own. (A spawned child starts from its parent's peak, so the parent stays
// small: even a test photo is best made by a child.)
namespace ChildRun {

struct Run
{
    double wallMs = 0;
    long peakKb = 0;
    double innerMs = -1; // what the child itself measured, when it prints a number first
};

// Runs argv to its end; wall time, peak resident size and the first number it prints.
bool run(const std::vector<std::string>& args, Run& run);

// One line of a benchmark's table: a command and its runs.
struct Row
{
    std::string name;
    std::vector<std::string> args;
    std::vector<Run> runs;
};

// Runs every row `times` times, in turn; false (and says which) when one fails.
bool runAll(std::vector<Row>& rows, int times);

// Points the children's home, settings, data and runtime folders into `folder`, so that no
// benchmark touches the user's own files.
void useHome(const QString& folder);

// The path of the running program, for children that are the benchmark itself.
std::string self();

template <typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace ChildRun
