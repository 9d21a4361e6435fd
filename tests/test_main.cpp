#include <gtest/gtest.h>

#include <csignal>

#include "protocol/startup.h"
#include "shapes/shape_table.h"

using namespace quintet;

namespace {

// Every test starts from the engine's start-up state, whatever the test before it left.
class FreshEngineState : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { resetEngineState(); }
};

}  // namespace

int main(int argc, char** argv) {
    // An engine process that dies mid-game closes its pipe: the write to it fails instead of
    // ending the whole test run.
    std::signal(SIGPIPE, SIG_IGN);
    testing::InitGoogleTest(&argc, argv);
    initEngine();
    buildShapeTable();  // the reference table the tests check the engine's tables against
    testing::UnitTest::GetInstance()->listeners().Append(new FreshEngineState);
    return RUN_ALL_TESTS();
}
