#include "search/think.h"

#include "protocol/settings.h"

// Until the search lands: the centre on an empty board, else the first empty square.
void think(Move& out, Board& board) {
    if (board.moveHistory.empty()) {
        const uint8_t centre = static_cast<uint8_t>(EngineSettings.boardSize / 2 + BorderWidth);
        out = Move{centre, centre};
        return;
    }
    out = NoMove;
    for (int x = board.margin; x < board.limit; ++x)
        for (int y = board.margin; y < board.limit; ++y)
            if (board.squares[x][y] == Empty) {
                out = Move{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
                return;
            }
}
