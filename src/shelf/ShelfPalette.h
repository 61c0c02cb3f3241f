#pragma once

#include "ui/Theme.h"

// The shelf views' own colours, which are the shared theme's: the shelf tab, its empty drop
// target and its tiles draw from these.
namespace C {

using Theme::faint;
using Theme::glow;
using Theme::mute;
using Theme::ok;
using Theme::text;

} // namespace C
