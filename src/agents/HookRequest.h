#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// One hook call as the loopback listener reads it off a connection. Plain C++ on purpose, with
// no Qt: the fuzz target builds this unit on its own with clang.
struct HookRequest
{
    std::string body;                 // cut to the announced length
    std::optional<std::string> app;   // query item "app"; none when missing or empty
    std::string agent;                // the agent's raw name to look up: "claude" when the item is
                                      // missing or has no value, else its value (possibly empty)
    std::optional<std::string> event; // query item "event"; none when missing or empty
    bool trusted = false;
    bool permission = false;

    // A request read from the start of `buffer`, or none while it is not complete yet. `token` is
    // the hook token the "X-Kestrum-Token" header must carry; an empty token trusts nothing.
    static std::optional<HookRequest> parse(std::string_view buffer, std::string_view token);

    // Compares in time that depends only on the lengths, so the token cannot be guessed byte by byte.
    static bool sameSecret(std::string_view a, std::string_view b);

    bool operator==(const HookRequest&) const = default;
};

// The bytes received so far on one connection, parsed again after every chunk.
class HookRequestReader
{
public:
    static constexpr std::size_t maxChunk = 65536;
    static constexpr std::size_t maxBuffer = 2000000;

    enum class State
    {
        reading,  // wants more bytes
        complete, // `request()` holds the request; nothing more is read
        overflow, // more than maxBuffer bytes without a complete request: give the connection up
    };

    explicit HookRequestReader(std::string token) : m_token(std::move(token)) {}

    // Takes one chunk (callers hand over at most maxChunk bytes at a time).
    State append(std::string_view chunk);
    State state() const { return m_state; }
    const std::optional<HookRequest>& request() const { return m_request; }
    std::size_t size() const { return m_buffer.size(); }

private:
    std::string m_token;
    std::string m_buffer;
    std::optional<HookRequest> m_request;
    State m_state = State::reading;
};
