/*
 * Fills the hash key table from a freshly seeded generator, so a repeated call gives the same
 * keys.
 */
#include "board/zobrist.h"

namespace quintet {

uint64_t ZobristKeys[64][64][4];

void buildZobristKeys() {
    KeyGenerator gen;
    for (auto& column : ZobristKeys) {
        for (auto& square : column) {
            for (uint64_t& key : square) {
                const uint64_t r0 = gen.draw();
                const uint64_t r1 = gen.draw();
                const uint64_t r2 = gen.draw();
                const uint64_t r3 = gen.draw();
                const uint64_t r4 = gen.draw();
                // Four 15-bit draws fill bits 0..59; the fifth keeps only its low four bits.
                key = r0 ^ (r1 << 15) ^ (r2 << 30) ^ (r3 << 45) ^ (r4 << 60);
            }
        }
    }
}

}  // namespace quintet
