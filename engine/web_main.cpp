// The entry point of the browser build: the page's worker feeds protocol text to quintet_feed,
// and every reply line comes back through the module's onReply function.

#include <emscripten.h>

#include <string>
#include <string_view>

#include "protocol/command_loop.h"
#include "protocol/startup.h"

using namespace quintet;

// clang-format off
EM_JS(void, postReply, (const char* line, int length), {
    Module.onReply(UTF8ToString(line, length));
});
// clang-format on

namespace {

ProtocolSession& session() {
    static ProtocolSession* s = [] {
        initEngine();
        return new ProtocolSession(
            [](std::string_view line) { postReply(line.data(), static_cast<int>(line.size())); });
    }();
    return *s;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void quintet_feed(const char* text) { session().feed(text); }
