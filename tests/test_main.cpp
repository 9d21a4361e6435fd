#include <gtest/gtest.h>

#include <csignal>

#include "protocol/startup.h"
#include "shapes/shape_table.h"

using namespace quintet;

int main(int argc, char** argv) {
    // An engine process that dies mid-game closes its pipe: the write to it fails instead of
    // ending the whole test run.
    std::signal(SIGPIPE, SIG_IGN);
    testing::InitGoogleTest(&argc, argv);
    initEngine();
    buildShapeTable();  // the reference table the tests check the engine's tables against
    return RUN_ALL_TESTS();
}
