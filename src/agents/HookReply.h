#pragma once

#include <string>
#include <string_view>

// The two replies the loopback listener sends, byte for byte. The listener closes the
// connection after either. A reply to a trusted request carries Kestrum's proof, so that the
// hook script can tell it from whatever else might answer on the port; refusals carry none.
namespace HookReply {

// "Nothing to say": the client prints nothing and the agent's own prompt stays in charge.
std::string noContent(std::string_view proof = {});
// A decision body as a JSON reply; Content-Length counts bytes, not characters.
std::string decision(std::string_view body, std::string_view proof = {});

} // namespace HookReply
