#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "board/board.h"
#include "search/engine.h"

namespace quintet {

// The search threads besides the main one, for one request: each works on a copy of the board
// and of the root list and deepens on its own over the same iterations as the main thread,
// until the request stops; all of them share the transposition table and the busy positions,
// so that what one finds the others, and the main thread that decides, do not search again.
// Made when the request starts and stopped and joined when it ends (the destructor). With one
// thread there is nothing to make.
class HelperThreads {
public:
    HelperThreads(Engine& e, const Board& b, const MoveList& root, int deepest);
    ~HelperThreads();
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;

private:
    Engine& engine_;
    std::vector<std::unique_ptr<Board>> boards_;
    std::vector<std::thread> threads_;
};

}  // namespace quintet
