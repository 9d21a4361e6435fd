#include "protocol/game.h"

#include <algorithm>

namespace quintet {

void Game::clear() {
    reset(*board_);
    setBlockedSquares(*board_, {});
}

bool Game::resize(int32_t n) {
    clear();
    const bool other = n != board_->size;
    board_ = std::make_unique<Board>(n, board_->rule);
    return other;
}

bool Game::setRule(Rule rule) {
    if (rule == board_->rule) return false;
    board_ = copyOf(*board_, rule);
    return true;
}

bool Game::takeBack(Move m) {
    if (board_->moveHistory.empty() || !(board_->moveHistory.back().move == m)) return false;
    unmake(*board_);
    return true;
}

void Game::beginBlock(Block kind) {
    dropBlock();
    reset(*board_);
    if (kind == Block::Swap2) setBlockedSquares(*board_, {});
    pending_ = kind != Block::Swap2;
    block_ = kind;
}

std::string Game::addLine(int32_t x, int32_t y, int32_t field, bool withField) {
    const bool swap2 = block_ == Block::Swap2;
    if (!withField && !swap2) return "bad board line";
    if (!inRange(x, y)) return "square off the board";
    if (!swap2 && (field < 1 || field > 3)) return "field must be 1, 2 or 3";
    const Move m = square(x, y);
    if (std::find(stones_.begin(), stones_.end(), m) != stones_.end() ||
        std::find(closed_.begin(), closed_.end(), m) != closed_.end())
        return "square given twice";
    if (field == 3) {
        closed_.push_back(m);
    } else {
        stones_.push_back(m);
        who_.push_back(field);
    }
    return {};
}

Game::Block Game::endBlock() {
    const Block kind = block_;
    block_ = Block::None;
    if (kind == Block::Swap2) return kind;
    orderPending();
    engineToMove_ = kind == Block::Board && (who_.empty() || who_.back() == 2 || !closed_.empty());
    return kind;
}

void Game::dropBlock() {
    stones_.clear();
    who_.clear();
    closed_.clear();
    pending_ = false;
    engineToMove_ = false;
    block_ = Block::None;
}

std::vector<Move> Game::takeSwap2Stones() {
    std::vector<Move> stones = stones_;
    dropBlock();
    return stones;
}

// Stones are given the players 1, 2, 1, 2 in list order when the who values alternate. A manager
// may list a freestyle position in any order, though: when they do not but the two groups differ
// by at most one stone, interleave them, the larger group first (the engine's own on a tie), each
// group in the order received. Other lists stay as they are, each stone its owner's.
void Game::orderPending() {
    bool alternating = true;
    for (size_t i = 1; i < who_.size(); ++i) alternating &= who_[i] != who_[i - 1];
    if (alternating) return;
    std::vector<Move> groups[2];
    for (size_t i = 0; i < who_.size(); ++i) groups[who_[i] - 1].push_back(stones_[i]);
    const long own = static_cast<long>(groups[0].size());
    const long opponent = static_cast<long>(groups[1].size());
    if (own - opponent > 1 || opponent - own > 1) return;
    const int firstGroup = opponent > own ? 1 : 0;
    const size_t rounds = static_cast<size_t>(own > opponent ? own : opponent);
    stones_.clear();
    who_.clear();
    for (size_t i = 0; i < rounds; ++i) {
        for (int g : {firstGroup, 1 - firstGroup}) {
            if (i >= groups[g].size()) continue;
            stones_.push_back(groups[g][i]);
            who_.push_back(g + 1);
        }
    }
}

void Game::placePending() {
    if (!pending_) return;
    reset(*board_);
    setBlockedSquares(*board_, closed_);
    const Player engine = who_.empty() || who_[0] == 1 ? 1 : 2;
    for (size_t i = 0; i < stones_.size(); ++i) {
        const Player owner = who_[i] == 1 ? engine : opponent(engine);
        setSideToMove(*board_, owner);
        make(*board_, stones_[i], owner);
    }
    if (engineToMove_) setSideToMove(*board_, engine);
    dropBlock();
}

}  // namespace quintet
