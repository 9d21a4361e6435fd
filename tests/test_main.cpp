#include <gtest/gtest.h>

#include "protocol/startup.h"
#include "shapes/shape_table.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    initEngine();
    buildShapeTable();  // the reference table the tests check the engine's tables against
    return RUN_ALL_TESTS();
}
