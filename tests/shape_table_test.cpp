#include <gtest/gtest.h>

#include "digest_util.h"
#include "shapes/shape_table.h"

TEST(ShapeTableDigest, WholeTable) {
    EXPECT_EQ(fnv1a64(ShapeTable, sizeof ShapeTable), 0x0bea2c809bcf6bdeull);
}
