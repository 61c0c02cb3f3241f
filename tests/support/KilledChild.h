#pragma once

#include <chrono>
#include <functional>

// A crash or a power cut in the middle of some work: `body` runs in a forked child of the test
// process, which is killed with SIGKILL after `after`. True when the child was killed (rather
// than ending or failing to start). The child has only the forking thread: what it uses it
// makes itself.
bool killedMidWay(const std::function<void()>& body, std::chrono::milliseconds after);
