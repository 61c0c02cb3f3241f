#pragma once

#include <cstdint>

struct ca_context;

// The one connection to the sound server, opened on first use. Null when none can be made.
// libcanberra itself is opened then too, not linked, so that starting Kestrum does not pay
// for loading it (and the sound libraries behind it) before any sound plays.
namespace SoundContext {

ca_context* get();

// libcanberra's own calls; usable once get() gave a context.
using Play = int (*)(ca_context* context, uint32_t id, ...);
using Cancel = int (*)(ca_context* context, uint32_t id);
Play play();
Cancel cancel();

} // namespace SoundContext
