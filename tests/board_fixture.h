#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/board.h"

using namespace quintet;

// A board written as rows of text: row r is protocol y = r, column c is protocol x = c;
// 'x' is a stone of player 1, 'o' one of player 2, anything else empty. The stones are
// placed alternately, x first, each colour in reading order, so the x count must equal the
// o count or exceed it by one. The board plays under the given rule.
inline std::unique_ptr<Board> boardFromRows(int size, const std::vector<std::string>& rows,
                                            Rule rule = Rule::Freestyle) {
    auto board = std::make_unique<Board>(size, rule);
    std::vector<Move> stones[2];
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) {
            const char c = rows[y][x];
            if (c != 'x' && c != 'o') continue;
            stones[c == 'o'].push_back(
                Move{static_cast<uint8_t>(x + BorderWidth), static_cast<uint8_t>(y + BorderWidth)});
        }
    const size_t ones = stones[0].size(), twos = stones[1].size();
    EXPECT_TRUE(ones == twos || ones == twos + 1) << "fixture needs alternating colours";
    for (size_t i = 0; i < ones || i < twos; ++i) {
        if (i < ones) make(*board, stones[0][i], 1);
        if (i < twos) make(*board, stones[1][i], 2);
    }
    return board;
}

// The empty squares of a board, column by column.
inline std::vector<Move> emptySquares(const Board& b) {
    std::vector<Move> empty;
    for (int x = b.margin; x < b.limit; ++x)
        for (int y = b.margin; y < b.limit; ++y)
            if (b.squares[x][y] == Empty)
                empty.push_back(Move{static_cast<uint8_t>(x), static_cast<uint8_t>(y)});
    return empty;
}

// Protocol square (x, y) as a board square.
inline Move at(int x, int y) {
    return Move{static_cast<uint8_t>(x + BorderWidth), static_cast<uint8_t>(y + BorderWidth)};
}
