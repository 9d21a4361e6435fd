/*
 * Prepares the standard streams and the engine, then runs the command loop on one session until it
 * returns.
 */
#include <iostream>

#include "platform/platform.h"
#include "protocol/command_loop.h"
#include "protocol/startup.h"

using namespace quintet;

int main() {
    prepareStandardStreams();
    std::ios::sync_with_stdio(false);
    initEngine();
    ProtocolSession session;
    runCommandLoop(session, readStandardInput, std::cout, pollStandardInput);
    return 0;
}
