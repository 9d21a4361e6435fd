/*
 * Fills the hash keys, then the square shape table.
 */
#include "protocol/startup.h"

#include "board/zobrist.h"
#include "shapes/shape_table.h"

namespace quintet {

void initEngine() {
    buildZobristKeys();
    buildSquareShapeTable();
}

}  // namespace quintet
