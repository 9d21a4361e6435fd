#include "protocol/fouls.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "board/board.h"
#include "shapes/forbidden.h"

namespace quintet {

namespace {

// The next word of the text (runs of spaces apart), advancing past it; empty at the end.
std::string_view nextWord(std::string_view& text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    text.remove_prefix(start);
    const size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// A whole decimal number with no sign, or -1.
int numberOf(std::string_view word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc{} && end == word.data() + word.size() && !word.empty() &&
                   word[0] != '-'
               ? value
               : -1;
}

const char* shapeName(Foul f) {
    switch (f) {
        case Foul::Overline:
            return "overline";
        case Foul::DoubleFour:
            return "double-four";
        case Foul::DoubleThree:
            return "double-three";
        case Foul::None:
            break;
    }
    return "";
}

}  // namespace

std::string foulsOfPosition(std::string_view position) {
    const int size = numberOf(nextWord(position));
    if (size < MinBoardSize || size > MaxBoardSize)
        return "ERROR the board size is not one from " + std::to_string(MinBoardSize) + " to " +
               std::to_string(MaxBoardSize);
    auto b = std::make_unique<Board>(size, Rule::Renju);
    for (std::string_view word = nextWord(position); !word.empty(); word = nextWord(position)) {
        const size_t comma = word.find(',');
        const int x = comma == std::string_view::npos ? -1 : numberOf(word.substr(0, comma));
        const int y = comma == std::string_view::npos ? -1 : numberOf(word.substr(comma + 1));
        if (x < 0 || y < 0 || x >= size || y >= size)
            return "ERROR the move " + std::string(word) + " is not a square of the board";
        const Move m{static_cast<uint8_t>(x + BorderWidth), static_cast<uint8_t>(y + BorderWidth)};
        if (b->squares[m.x][m.y] != Empty)
            return "ERROR the move " + std::string(word) + " is on a stone";
        make(*b, m, b->sideToMove);
    }
    std::string answer;
    for (Move s : forbiddenSquares(*b)) {
        if (!answer.empty()) answer += ' ';
        answer += std::to_string(s.x - BorderWidth) + "," + std::to_string(s.y - BorderWidth) +
                  "," + shapeName(foulOf(*b, s));
    }
    return answer;
}

}  // namespace quintet
