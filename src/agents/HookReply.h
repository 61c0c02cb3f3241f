#pragma once

#include <string>
#include <string_view>

// The two replies the loopback listener sends, byte for byte. The listener closes the
// connection after either.
namespace HookReply {

// "Nothing to say": the client prints nothing and the agent's own prompt stays in charge.
std::string noContent();
// A decision body as a JSON reply; Content-Length counts bytes, not characters.
std::string decision(std::string_view body);

} // namespace HookReply
