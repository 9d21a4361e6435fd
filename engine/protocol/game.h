#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"

namespace quintet {

// The game the manager plays: the board under its rule, the stones of the last BOARD block
// (placed only when the next command word arrives), and what a protocol square means on it.
// Its operations change the game alone; the replies are the session's.
class Game {
public:
    Game() : board_(std::make_unique<Board>(20)) {}

    Board& board() { return *board_; }
    const Board& board() const { return *board_; }

    bool inRange(int32_t x, int32_t y) const {
        const int32_t n = board_->size;
        return x >= 0 && x < n && y >= 0 && y < n;
    }
    // The board square of a protocol square.
    static Move square(int32_t x, int32_t y) {
        return Move{static_cast<uint8_t>(x + BorderWidth), static_cast<uint8_t>(y + BorderWidth)};
    }

    // Empties the board (its closed squares too), keeping its size and rule.
    void clear();
    // A new empty game of another size; whether the size was another (the caches go then: they
    // hold positions of one board size, the hash not telling sizes apart).
    bool resize(int32_t n);
    // The rule: the board is built again with its shapes, its stones (each its owner's) and
    // closed squares as they were; whether the rule was another.
    bool setRule(Rule rule);
    // Takes back the newest stone when it stands on the square.
    bool takeBack(Move m);

    // The blocks of stone lines that end with DONE.
    enum class Block : uint8_t { None, Board, YxBoard, Swap2 };
    Block block() const { return block_; }
    // A block begins: the board is emptied, and a BOARD or yxboard block's stones wait to be
    // placed (a swap2 opening also frees the closed squares of the last game).
    void beginBlock(Block kind);
    // A stone line of the block (field 1 the engine's, 2 the opponent's, 3 a closed square; a
    // swap2 block's stones have none); the reason it is refused, empty when it is not.
    std::string addLine(int32_t x, int32_t y, int32_t field, bool withField);
    // The block ends (DONE, or cut off when dropped): its kind. A BOARD block asks for the
    // engine's move when it ended on the opponent's stone or held none, and always when it holds
    // closed squares (a continuous game: the finished line's stones, the move that finished it
    // among them, have become closed squares).
    Block endBlock();
    bool engineAnswers() const { return engineToMove_; }
    void dropBlock();
    // The swap2 block's stones, in play order, taken out of the block.
    std::vector<Move> takeSwap2Stones();
    // Places the pending stones, if any, in the order the block leaves them, each for its owner
    // (the first stone's owner is player 1); then the engine is to move when the block asked for
    // its move, else the player after the last stone.
    void placePending();
    // Whether a block's stones wait to be placed (the block open, or ended and not yet placed).
    bool pending() const { return pending_; }

private:
    void orderPending();

    std::unique_ptr<Board> board_;
    Block block_ = Block::None;
    std::vector<Move> stones_;
    std::vector<int32_t> who_;  // 1 the engine's own stone, 2 the opponent's
    std::vector<Move> closed_;  // field 3: squares nobody plays on
    bool pending_ = false;
    bool engineToMove_ = false;
};

}  // namespace quintet
