#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/types.h"
#include "search/think.h"

namespace quintet {

// The text of the engine's replies and reports; protocol squares are board squares minus the
// border.

std::string squareText(Move m);
// The same as x and y with a blank between (a board GUI's swap2 answers).
std::string squareWords(Move m);
// A score for the side it belongs to: "win" and "loss" for proofs, else the number.
std::string scoreText(int32_t score);

// MESSAGE depth D move X,Y score S nodes N time T pv X,Y ...
std::string progressLine(const SearchProgress& p);
// MESSAGE candidates depth D X,Y S ...
std::string candidatesLine(const SearchProgress& p);
// MESSAGE nbest RANK depth D move X,Y score S pv X,Y ...
std::string rankedMoveLine(int rank, int depth, const ScoredMove& move,
                           const std::vector<Move>& line);

// A board GUI's live display of a report: MESSAGE REALTIME BEST X,Y, VAL V (the score; a
// proven win or loss as plus or minus ProofDisplayValue, beyond every other value) and
// PV X,Y ... (the expected line).
inline constexpr int32_t ProofDisplayValue = 32767;
std::vector<std::string> realtimeReportLines(const SearchProgress& p);

// A word of the manager's as a reply may quote it: printable ASCII only (others become '?'),
// at most 32 bytes (then "...").
std::string quotedWord(std::string_view word);

}  // namespace quintet
