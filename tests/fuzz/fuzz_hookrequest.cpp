// libFuzzer target for the loopback listener's request parser. Besides "does not crash", it
// checks the properties the listener relies on: a complete request does not change when more
// bytes follow it, and reading in chunks gives what parsing the whole buffer gives.
#include "agents/HookRequest.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const std::string kToken = "0F1E2D3C4B5A69788796A5B4C3D2E1F00F1E2D3C4B5A69788796A5B4C3D2E1F0";

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view buffer(reinterpret_cast<const char*>(data), size);
    const std::optional<HookRequest> whole = HookRequest::parse(buffer, kToken);
    if (whole) {
        require(whole->body.size() <= size);
        require(!whole->permission || buffer.starts_with("POST /claude/permission"));
        require(!whole->trusted ||
                (buffer.starts_with("POST /claude") && buffer.find(kToken) != std::string_view::npos));
        std::string longer(buffer);
        longer += "\r\n\r\nPOST /claude HTTP/1.1\r\nContent-Length: 9\r\n\r\n";
        require(HookRequest::parse(longer, kToken) == whole);
    }

    // Two chunks, cut where the first byte says.
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    HookRequestReader reader(kToken);
    reader.append(buffer.substr(0, cut));
    reader.append(buffer.substr(cut));
    if (size <= HookRequestReader::maxBuffer) {
        require((reader.state() == HookRequestReader::State::complete) == whole.has_value());
        require(reader.request() == whole);
    }
    return 0;
}
