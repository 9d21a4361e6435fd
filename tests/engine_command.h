#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// The command that starts the engine under test: the words of $QUINTET_ENGINE when it is set
// (for example "wine /path/pbrain-quintet64.exe"), else the engine built with the tests.
// $QUINTET_OPPONENT names the engine on the other side of a game the same way, by default the
// engine built with the tests, so that a foreign build plays against the native one.
inline std::vector<std::string> commandFrom(const char* variable) {
    const char* text = std::getenv(variable);
    std::vector<std::string> words;
    std::istringstream in(text && *text ? text : QUINTET_ENGINE_PATH);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

inline std::vector<std::string> engineCommand() { return commandFrom("QUINTET_ENGINE"); }
inline std::vector<std::string> opponentCommand() { return commandFrom("QUINTET_OPPONENT"); }
