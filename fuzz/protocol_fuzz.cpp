// libFuzzer target: arbitrary bytes as the command loop's input. The search clock runs fast
// (every reading is hours after the last, and an odd step apart, so that the memory guard
// still runs at one node in eight), so that any budget the input sets is spent within
// a few hundred readings and every input runs in milliseconds. After the input the board must
// still be consistent.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "board/board_check.h"
#include "protocol/command_loop.h"
#include "protocol/settings.h"
#include "protocol/startup.h"
#include "search/caches.h"
#include "search/clock.h"

namespace {

int64_t fastClock = 0;

bool setUp() {
    initEngine();
    clockSource = [] { return fastClock += 10000001; };
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUp();
    (void)ready;
    initSettings();
    clearAllCaches();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    ProtocolSession session;
    runCommandLoop(session, in, out);
    if (!checkBoard(*session.board).empty()) __builtin_trap();
    if (EngineSettings.threatPly != 1) __builtin_trap();
    return 0;
}
