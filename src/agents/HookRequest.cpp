/*
 * Turns the raw bytes of one HTTP connection into a HookRequest. HookRequestReader appends each
 * chunk and hands the buffer to parse, which starts again from the first byte until both the head
 * and the announced body are there. parse cuts the head into lines, takes the body length from
 * them, reads the query items out of the target and then sets the two flags. The helpers pass
 * views into that buffer; text is copied when it goes into a QueryItem or the request.
 */
#include "agents/HookRequest.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Header names match in any letter case. Only ASCII letters fold, as HTTP field names are ASCII.
bool startsWithFolded(std::string_view text, std::string_view lowerPrefix)
{
    // Only `text` is folded, so `lowerPrefix` must already be lower case: a capital in it could
    // not match.
    if (text.size() < lowerPrefix.size())
        return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        if (lower(text[i]) != lowerPrefix[i])
            return false;
    }
    return true;
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Cuts `text` at each separator into views that are valid as long as the text behind them. "a&&b"
// gives "a", "", "b", or just "a", "b" with `dropEmpty`. Without `dropEmpty` the result has at
// least one piece, even for empty text. The separator must not be empty, or the search would stay
// on the same spot forever.
std::vector<std::string_view> split(std::string_view text, std::string_view separator, bool dropEmpty)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        const std::string_view piece =
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (!dropEmpty || !piece.empty())
            pieces.push_back(piece);
        if (at == std::string_view::npos)
            break;
        start = at + separator.size();
    }
    return pieces;
}

// A decimal integer with an optional sign that fits in 64 bits; none otherwise.
std::optional<std::int64_t> decimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    // The negative range reaches one further than the positive one, so the magnitude is collected
    // unsigned against its own limit.
    const std::uint64_t limit = negative ? std::uint64_t(INT64_MAX) + 1 : std::uint64_t(INT64_MAX);
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const unsigned digit = unsigned(c - '0');
        // Tests before multiplying, so `value` cannot wrap. With limit 9223372036854775807 and
        // digit 8, (limit - 8) / 10 is 922337203685477579, so a value of 922337203685477580 is
        // turned down.
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    // The magnitude of INT64_MIN does not fit in int64_t, so it is returned directly instead of
    // being negated.
    if (negative)
        return value == std::uint64_t(INT64_MAX) + 1 ? INT64_MIN : -std::int64_t(value);
    return std::int64_t(value);
}

// The first Content-Length line decides. A value that is missing, malformed, negative or too large
// for 64 bits counts as 0, which makes the request complete as soon as its head is.
std::uint64_t contentLength(const std::vector<std::string_view>& lines)
{
    for (const std::string_view line : lines) {
        if (!startsWithFolded(line, "content-length:"))
            continue;
        const std::vector<std::string_view> pieces = split(line, ":", true);
        if (pieces.size() < 2)
            return 0;
        const std::optional<std::int64_t> value = decimal(trimBlanks(pieces[1]));
        return value && *value > 0 ? std::uint64_t(*value) : 0;
    }
    return 0;
}

// The value of the first header line (after the request line) named `lowerName`, in any letter case.
std::optional<std::string_view> header(const std::vector<std::string_view>& lines, std::string_view lowerName)
{
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (startsWithFolded(line, lowerName) && line.size() > lowerName.size() &&
            line[lowerName.size()] == ':')
            return trimBlanks(line.substr(lowerName.size() + 1));
    }
    return std::nullopt;
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    // Expects a character that isHex accepts. ASCII digits sort below the letters, so one
    // comparison tells them apart: 'F' folds to 'f' and gives 5 + 10 = 15.
    return c <= '9' ? c - '0' : lower(c) - 'a' + 10;
}

bool isUnreservedOrSubDelim(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // The list also holds ":", "@" and "/". Characters allowed in just some parts, such as "?" or
    // "[", come in through the `extra` argument of validPart.
    return std::string_view("-._~!$&'()*+,;=:@/").find(c) != std::string_view::npos;
}

// Every character allowed where it stands, every "%" followed by two hex digits (RFC 3986).
bool validPart(std::string_view part, std::string_view extra)
{
    for (std::size_t i = 0; i < part.size(); ++i) {
        const char c = part[i];
        if (c == '%') {
            if (i + 2 >= part.size() || !isHex(part[i + 1]) || !isHex(part[i + 2]))
                return false;
            i += 2;
        } else if (!isUnreservedOrSubDelim(c) && extra.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// Replaces every invalid UTF-8 sequence by U+FFFD, as a text decoder would.
std::string validUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        // The range for the second byte is narrower after some lead bytes: E0 and F0 exclude
        // overlong forms, ED excludes surrogates, and F4 excludes values above U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (b < 0x80)
            length = 1;
        else if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        }
        // `good` counts the leading bytes that fit together; 0 means that the first byte cannot
        // start a sequence.
        std::size_t good = length == 0 ? 0 : 1;
        while (good > 0 && good < length && i + good < bytes.size()) {
            const auto next = static_cast<unsigned char>(bytes[i + good]);
            if (next < (good == 1 ? low : 0x80) || next > (good == 1 ? high : 0xBF))
                break;
            ++good;
        }
        // For E2 82 41, `good` stops at 2 of 3: one U+FFFD is written, i moves on by 2, and 41 is
        // read afresh as "A".
        if (length > 0 && good == length) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            out.append("\xEF\xBF\xBD");
            i += good == 0 ? 1 : good; // a broken sequence counts once
        }
    }
    return out;
}

// Decodes to bytes first and repairs UTF-8 afterwards, since one character may be spread over
// several escapes: "%C3%A9" becomes "é". A "+" stays a plus sign.
std::string percentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            out.push_back(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return validUtf8(out);
}

struct QueryItem
{
    std::string name;
    std::optional<std::string> value;
};

// The query items of a request target read as a URI reference; none when it does not parse.
std::vector<QueryItem> queryItems(std::string_view target)
{
    // The fragment is cut off before the "?" is looked for, so a "?" behind the "#" does not start
    // a query.
    const std::size_t hash = target.find('#');
    const std::string_view fragment =
        hash == std::string_view::npos ? std::string_view() : target.substr(hash + 1);
    const std::string_view beforeFragment = target.substr(0, hash);
    const std::size_t mark = beforeFragment.find('?');
    const std::string_view path = beforeFragment.substr(0, mark);
    if (!validPart(path, "[]") || !validPart(fragment, "?"))
        return {};
    if (mark == std::string_view::npos)
        return {};
    const std::string_view query = beforeFragment.substr(mark + 1);
    if (!validPart(query, "?"))
        return {};
    std::vector<QueryItem> items;
    // Splitting comes before decoding, so an escaped "%26" or "%3D" stays part of a name or value.
    // An item without "=" keeps no value, while "app=" has an empty one.
    for (const std::string_view item : split(query, "&", false)) {
        const std::size_t equals = item.find('=');
        QueryItem parsed{percentDecoded(item.substr(0, equals)), std::nullopt};
        if (equals != std::string_view::npos)
            parsed.value = percentDecoded(item.substr(equals + 1));
        items.push_back(std::move(parsed));
    }
    return items;
}

// The first item named `name`: none when there is no such item; its value (maybe none) otherwise.
const QueryItem* first(const std::vector<QueryItem>& items, std::string_view name)
{
    for (const QueryItem& item : items) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

// The first item with the name decides: "app=&app=7" gives none, not "7".
std::optional<std::string> nonEmptyValue(const std::vector<QueryItem>& items, std::string_view name)
{
    const QueryItem* item = first(items, name);
    if (!item || !item->value || item->value->empty())
        return std::nullopt;
    return item->value;
}

} // namespace

bool HookRequest::sameSecret(std::string_view a, std::string_view b)
{
    // Different lengths end the comparison at once; the contents play no part in that.
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all bytes without leaving the loop. `volatile` makes every
    // pass read and write it, so the compiler cannot stop at the first mismatch.
    volatile unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference = difference | static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

std::optional<HookRequest> HookRequest::parse(std::string_view buffer, std::string_view token)
{
    const std::size_t headEnd = buffer.find(kHeadEnd);
    if (headEnd == std::string_view::npos)
        return std::nullopt;
    // Empty pieces are kept, so there is a first line even when the head is empty, and front()
    // below is valid.
    const std::vector<std::string_view> lines = split(buffer.substr(0, headEnd), "\r\n", false);
    const std::string_view requestLine = lines.front();

    const std::uint64_t length = contentLength(lines);
    const std::string_view rest = buffer.substr(headEnd + kHeadEnd.size());
    // A length larger than what has arrived means waiting for more; bytes beyond the announced
    // length are ignored.
    if (rest.size() < length)
        return std::nullopt;

    HookRequest request;
    request.body = std::string(rest.substr(0, length));

    std::vector<QueryItem> items;
    const std::vector<std::string_view> words = split(requestLine, " ", true);
    if (words.size() >= 2)
        items = queryItems(words[1]);
    request.app = nonEmptyValue(items, "app");
    request.event = nonEmptyValue(items, "event");
    const QueryItem* agent = first(items, "agent");
    request.agent = agent && agent->value ? *agent->value : std::string("claude");

    const std::optional<std::string_view> sentToken = header(lines, "x-kestrum-token");
    // Presence alone of an Origin header, which browsers add to cross-origin POSTs, rules out
    // trust even with the right token. The header must match a non-empty `token` exactly.
    request.trusted = requestLine.starts_with("POST /claude") && !header(lines, "origin") && sentToken &&
                      !token.empty() && sameSecret(*sentToken, token);
    // Depends on the request line alone, so it can be true while `trusted` is false.
    request.permission = requestLine.starts_with("POST /claude/permission");
    return request;
}

HookRequestReader::State HookRequestReader::append(std::string_view chunk)
{
    // Both end states are final: later chunks are dropped and neither the buffer nor the request
    // changes.
    if (m_state != State::reading)
        return m_state;
    m_buffer.append(chunk);
    // Only a request that fits in the limit counts, however the chunks happen to fall.
    m_request = HookRequest::parse(std::string_view(m_buffer).substr(0, maxBuffer), m_token);
    // Completion is tested before size, so a request that ends within the limit counts even if its
    // last chunk runs past it. Exactly maxBuffer bytes without a request still reads on; one more
    // is an overflow.
    if (m_request)
        m_state = State::complete;
    else if (m_buffer.size() > maxBuffer)
        m_state = State::overflow;
    return m_state;
}
