#include "agents/HookReply.h"

std::string HookReply::noContent()
{
    return "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
}

std::string HookReply::decision(std::string_view body)
{
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: ";
    reply += std::to_string(body.size());
    reply += "\r\nConnection: close\r\n\r\n";
    reply += body;
    return reply;
}
