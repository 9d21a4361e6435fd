#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"

namespace quintet {

// One conversation with a manager: the one board, the stones of the last BOARD block (placed
// only when the next command word arrives), the settings it sent, and the input not yet read.
// Input is fed as it arrives, in pieces of any size (half a line, several lines); each command
// runs as soon as all of it is there, and its replies go to the reply sink, a line at a time.
class ProtocolSession {
public:
    using ReplySink = std::function<void(std::string_view line)>;

    explicit ProtocolSession(ReplySink sink = {}) : reply_(std::move(sink)) {}

    void setReplySink(ReplySink sink) { reply_ = std::move(sink); }

    // Takes the next piece of input and runs every command it completes.
    void feed(std::string_view text);
    // The end of the input: what is left runs as input cut off there (a BOARD block without
    // its DONE is dropped). The session can then take another input; board and settings stay.
    void finish();
    // END was read: the rest of this input is not read.
    bool ended() const { return ended_; }
    // Input received that the next command still needs (never a run of blanks before it).
    size_t pendingBytes() const { return input_.size(); }

    std::unique_ptr<Board> board = std::make_unique<Board>(20);
    std::vector<Move> pendingStones;
    std::vector<int32_t> pendingWho;  // 1 the engine's own stone, 2 the opponent's
    bool replayPending = false;
    // INFO show_detail: 1, a MESSAGE line per finished iteration of the search; 2, also a line
    // of the best root moves before each; 0, none.
    int32_t showDetail = 0;
    // Called after every command (and every line of a BOARD block) has run, when set.
    std::function<void()> afterCommand;

private:
    friend class CommandRunner;
    void run(bool closed);

    ReplySink reply_;
    std::string input_;  // received, not yet read
    bool inBoardBlock_ = false;
    bool ended_ = false;
};

// Where the command loop's input comes from: copies up to `capacity` bytes of what has arrived
// into buffer, waiting until at least one byte has, and returns how many; 0 at the end of input.
using InputSource = std::function<size_t(char* buffer, size_t capacity)>;

// Reads commands from the source and answers on out until END or the end of input. Each piece
// is fed as soon as it arrives, so a command is answered once the blank after its last word has
// come, whatever the line ends are.
void runCommandLoop(ProtocolSession& session, const InputSource& read, std::ostream& out);

// The reply to ABOUT.
extern const char* const AboutLine;

}  // namespace quintet
