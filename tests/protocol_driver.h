#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "protocol/command_loop.h"

using namespace quintet;

// Feeds input to the command loop of a session and returns its reply lines.
inline std::vector<std::string> replyLines(ProtocolSession& session, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    runCommandLoop(
        session,
        [&in](char* buffer, size_t capacity) {
            in.read(buffer, static_cast<std::streamsize>(capacity));
            return static_cast<size_t>(in.gcount());
        },
        out);
    std::vector<std::string> lines;
    std::istringstream replies(out.str());
    for (std::string line; std::getline(replies, line);) lines.push_back(line);
    return lines;
}

// Whether a reply is exactly x,y for a square of a board of the given size.
inline bool isMoveReply(const std::string& reply, int size, int* px = nullptr, int* py = nullptr) {
    int x = -1, y = -1;
    char comma = 0;
    std::istringstream fields(reply);
    if (!(fields >> x >> comma >> y) || comma != ',') return false;
    if (px) *px = x;
    if (py) *py = y;
    return reply == std::to_string(x) + "," + std::to_string(y) && x >= 0 && y >= 0 && x < size &&
           y < size;
}
