// The entry point of the browser build: the page's worker feeds protocol text to quintet_feed,
// and every reply line comes back through the module's onReply function. The page's own board
// asks quintet_fouls for renju's forbidden points, from an instance of the module of its own.

#include <emscripten.h>

#include <string>
#include <string_view>

#include "protocol/command_loop.h"
#include "protocol/fouls.h"
#include "protocol/startup.h"

using namespace quintet;

// clang-format off
EM_JS(void, postReply, (const char* line, int length), {
    Module.onReply(UTF8ToString(line, length));
});
// clang-format on

namespace {

void initOnce() {
    static const bool ready = (initEngine(), true);
    (void)ready;
}

ProtocolSession& session() {
    static ProtocolSession* s = [] {
        initOnce();
        return new ProtocolSession(
            [](std::string_view line) { postReply(line.data(), static_cast<int>(line.size())); });
    }();
    return *s;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void quintet_feed(const char* text) { session().feed(text); }

// The position's forbidden points (protocol/fouls.h); the text stays until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quintet_fouls(const char* position) {
    initOnce();
    static std::string answer;
    answer = foulsOfPosition(position);
    return answer.c_str();
}
