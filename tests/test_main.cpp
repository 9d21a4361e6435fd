#include <gtest/gtest.h>

#include "protocol/startup.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    initEngine();
    return RUN_ALL_TESTS();
}
