#pragma once

struct ca_context;

// The one connection to the sound server, opened on first use. Null when none can be made.
namespace SoundContext {
ca_context* get();
}
