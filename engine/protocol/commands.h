#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/input_reader.h"

namespace quintet {

// The manager's commands as typed values, read from their units of input with no effect on
// anything else: the session runs them (protocol/command_loop).
//
// A command's arguments are read from its own line. Each number of a square or a stone line is
// read as an optional sign and digits, the numbers joined by any single byte other than a blank
// (7,7 and 7 , 7 and 7;7 read alike), and the last one must be followed by a blank: 7,7x and
// 7,7,1 are not a square. A line that cannot be read is refused with the rest of it.

enum class CommandKind : uint8_t {
    End,
    Board,
    YxBoard,
    Swap2Board,
    Start,
    RectStart,
    Restart,
    Takeback,
    Begin,
    Turn,
    Info,
    About,
    YxStop,
    YxHashClear,
    YxShowInfo,
    YxNbest,
    YxShowForbid,
    YxSwap2Step1,  // a board GUI's swap2, the engine's side of it: the three opening stones
    YxSwap2Step2,  // after three: take black, keep white, or two more stones
    YxSwap2Step3,  // after five: take black or keep white
    Unknown,       // a word that names no command
    TooLong,       // a word past the limit of a unit
};

struct Command {
    CommandKind kind = CommandKind::Unknown;
    // The arguments read as the command wants them (a command without arguments always does);
    // what a refusal says otherwise.
    bool readable = true;
    std::string refusal;
    // START and RECTSTART: width and height; TURN and TAKEBACK: the square; yxnbest: x, the
    // number of moves.
    int32_t x = 0, y = 0;
    // INFO: the key, and its value when the line holds one the key takes (a number within the
    // key's range; the rest of the line for folder).
    std::string key;
    std::optional<int64_t> value;
    // An unknown word as the manager wrote it.
    std::string word;
    // The rest of the line is dropped (a refused or unknown command's).
    bool dropRest = false;
};

// The next command; nothing when the input holds no whole unit (at its end, or when the rest of
// it has not arrived yet: the reader is then starved and the unit is read again later).
std::optional<Command> readCommand(InputReader& reader);

// A line of a BOARD, yxboard or SWAP2BOARD block.
struct BlockLine {
    enum Kind : uint8_t { Stone, Done, End, TooLong, Bad };
    Kind kind = Bad;
    int32_t x = 0, y = 0;
    int32_t field = 0;        // 0 when the line gave two numbers only
    bool twoNumbers = false;  // x,y without a field (a swap2 block's)
};

// The next line of a block; nothing as for readCommand. A Bad or TooLong line is dropped with
// the rest of it (the caller drops it).
std::optional<BlockLine> readBlockLine(InputReader& reader);

// The keys INFO knows with the range of their values: a value out of its key's range is no
// value. folder takes the rest of its line; other keys (game_type, evaluate, the keys of other
// engines) are read and ignored.
struct InfoRange {
    int64_t lowest, highest;
};
std::optional<InfoRange> infoRange(const std::string& key);

}  // namespace quintet
