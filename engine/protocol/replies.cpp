/*
 * Formats moves, scores and search reports as protocol text, without keeping any state. The report
 * builders share squareText, and those with a pv tail share lineText, so squares and lines of play
 * read alike in them. The strings carry no line end.
 */
#include "protocol/replies.h"

#include <algorithm>

#include "board/board.h"

namespace quintet {

// The inverse of Game::square: a board x equal to BorderWidth prints as 0.
std::string squareText(Move m) {
    return std::to_string(m.x - BorderWidth) + "," + std::to_string(m.y - BorderWidth);
}

std::string squareWords(Move m) {
    return std::to_string(m.x - BorderWidth) + " " + std::to_string(m.y - BorderWidth);
}

// Only the two exact proof scores become words; a score one short of WinScore prints as a number.
std::string scoreText(int32_t score) {
    return score == WinScore ? "win" : score == LossScore ? "loss" : std::to_string(score);
}

namespace {

// Brings its own leading blank, so callers add none; an empty line still gives " pv".
std::string lineText(const std::vector<Move>& line) {
    std::string text = " pv";
    for (Move m : line) text += " " + squareText(m);
    return text;
}

}  // namespace

std::string progressLine(const SearchProgress& p) {
    return "MESSAGE depth " + std::to_string(p.depth) + " move " + squareText(p.best) + " score " +
           scoreText(p.score) + " nodes " + std::to_string(p.nodes) + " time " +
           std::to_string(p.elapsedMs) + lineText(p.line);
}

std::string candidatesLine(const SearchProgress& p) {
    std::string line = "MESSAGE candidates depth " + std::to_string(p.depth);
    for (const ScoredMove& c : p.candidates)
        line += " " + squareText(c.move) + " " + scoreText(c.score);
    return line;
}

std::vector<std::string> realtimeReportLines(const SearchProgress& p) {
    std::string pv = "MESSAGE REALTIME PV";
    for (Move m : p.line) pv += " " + squareText(m);
    // The clamp bounds every score, not just proofs: 40000 would also show as 32767.
    return {"MESSAGE REALTIME BEST " + squareText(p.best),
            "MESSAGE REALTIME VAL " +
                std::to_string(std::clamp(p.score, -ProofDisplayValue, ProofDisplayValue)),
            pv};
}

std::string rankedMoveLine(int rank, int depth, const ScoredMove& move,
                           const std::vector<Move>& line) {
    return "MESSAGE nbest " + std::to_string(rank) + " depth " + std::to_string(depth) + " move " +
           squareText(move.move) + " score " + scoreText(move.score) + lineText(line);
}

std::string quotedWord(std::string_view word) {
    constexpr size_t Longest = 32;
    std::string text;
    for (size_t i = 0; i < word.size() && i < Longest; ++i) {
        const char c = word[i];
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned, they fail the second.
        text += c > ' ' && c < 0x7F ? c : '?';
    }
    // Tests the whole word, so 32 bytes pass unmarked and 33 give 32 characters and the dots.
    if (word.size() > Longest) text += "...";
    return text;
}

}  // namespace quintet
