/*
 * Composes whole HTTP/1.1 replies as strings, with the optional proof header placed before the
 * blank line that ends the head.
 */
#include "agents/HookReply.h"

namespace {

std::string proofLine(std::string_view proof)
{
    // The line brings its own CRLF, so an empty proof adds no blank line that would end the head
    // early.
    return proof.empty() ? std::string() : "X-Kestrum-Proof: " + std::string(proof) + "\r\n";
}

} // namespace

std::string HookReply::noContent(std::string_view proof)
{
    return "HTTP/1.1 204 No Content\r\n" + proofLine(proof) + "Connection: close\r\n\r\n";
}

std::string HookReply::decision(std::string_view body, std::string_view proof)
{
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: ";
    reply += std::to_string(body.size());
    reply += "\r\n" + proofLine(proof) + "Connection: close\r\n\r\n";
    reply += body;
    return reply;
}
