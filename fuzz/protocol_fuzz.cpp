// libFuzzer target: arbitrary bytes as the input of a protocol session. The search clock moves
// 1 ms per reading, so that a search runs about as many nodes as its budget has ms (the node
// search, the threat search, the caches and the reports all run) and no input waits on the real
// clock; after 200,000 readings in one run it jumps hours at a time, so that every later budget
// ends at once and no input runs long. The first byte chooses
// how the rest is cut into pieces; the session must answer the pieces exactly as it answers
// the whole input at once, and after every command the board must still be consistent. Each
// seed in corpus/ is a session behind one such byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_check.h"
#include "protocol/command_loop.h"
#include "protocol/startup.h"
#include "search/engine.h"

using namespace quintet;

namespace {

int64_t fastClock = 0;
int64_t readings = 0;
constexpr int64_t ReadingsAtFullSpeed = 200000;

// Replies to the input fed in pieces of 1 + (k mod cut) bytes, k counting the pieces; cut 0
// feeds it whole. Each run is a new session, with the fuzz clock and a resident size that
// follows from the caches alone (so that both runs of an input empty them at the same node; the
// guard fires once the table holds about 69,000 entries).
std::vector<std::string> replies(std::string_view input, unsigned cut) {
    fastClock = 0;
    readings = 0;
    std::vector<std::string> lines;
    ProtocolSession session([&](std::string_view line) { lines.emplace_back(line); });
    Engine& engine = session.engine();
    engine.clock.source = [] {
        return fastClock += ++readings < ReadingsAtFullSpeed ? 1 : 10000001;
    };
    engine.residentReader = [&engine] {
        return static_cast<int64_t>(engine.table.entries()) * 4096;
    };
    // One search thread, whatever INFO thread_num says: the two runs must search alike.
    session.afterCommand = [&session] {
        if (!checkBoard(session.board()).empty()) __builtin_trap();
        session.engine().settings.threads = 1;
    };
    size_t at = 0;
    for (unsigned k = 0; at < input.size(); ++k) {
        const size_t n = cut == 0 ? input.size() : 1 + k % cut;
        session.feed(input.substr(at, n));
        at += n < input.size() - at ? n : input.size() - at;
    }
    session.finish();
    if (!checkBoard(session.board()).empty()) __builtin_trap();
    if (engine.mainContext().threatPly != 1) __builtin_trap();
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (initEngine(), true);
    (void)ready;
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const unsigned cut = 1 + data[0] % 16;
    if (replies(input, 0) != replies(input, cut)) __builtin_trap();
    return 0;
}
