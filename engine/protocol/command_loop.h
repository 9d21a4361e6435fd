#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "protocol/commands.h"
#include "protocol/game.h"
#include "search/engine.h"

namespace quintet {

// Where input comes from while the engine thinks: copies up to `capacity` bytes of what has
// arrived into buffer without waiting and returns how many (0 when nothing has); sets closed once
// the input has ended.
using InputPoll = std::function<size_t(char* buffer, size_t capacity, bool& closed)>;

// One conversation with a manager, in stages: the input framed into units (a command with its
// arguments, or one line of a block), each read into a typed command with no effect
// (protocol/commands), then run against the game (protocol/game: the board, its rule, the
// stones so far) and the engine (search/engine: the settings, the caches, the search). Input is
// fed as it arrives, in pieces of any size (half a line, several lines); each command runs as
// soon as all of it is there, and its replies go to the reply sink, a line at a time. While
// the engine thinks it looks at the input that arrives meanwhile (through the poll, when one is
// set): YXSTOP stops the search, END and the end of the input end the session at once, and
// everything else is kept for after the move.
class ProtocolSession {
public:
    using ReplySink = std::function<void(std::string_view line)>;

    explicit ProtocolSession(ReplySink sink = {});

    void setReplySink(ReplySink sink) { reply_ = std::move(sink); }
    void setInputPoll(InputPoll poll) { poll_ = std::move(poll); }

    // Takes the next piece of input and runs every command it completes.
    void feed(std::string_view text);
    // The end of the input: what is left runs as input cut off there (a BOARD block without
    // its DONE is dropped). The session can then take another input; board and settings stay.
    void finish();
    // END was read (or the input closed during a search): the rest of this input is not read.
    bool ended() const { return ended_; }
    // The poll saw the end of the input.
    bool inputClosed() const { return inputClosed_; }
    // Input received that the next command still needs (never a run of blanks before it).
    size_t pendingBytes() const { return input_.size(); }

    Game& game() { return game_; }
    Board& board() { return game_.board(); }
    Engine& engine() { return *engine_; }

    // INFO show_detail: 1, a MESSAGE line per finished iteration of the search and the live
    // display's MESSAGE REALTIME lines; 2, the iteration lines, each after a line of the best
    // root moves, without the live display; 3 or more, all of them; 0, none.
    int32_t showDetail = 0;
    bool liveDisplay() const { return showDetail == 1 || showDetail >= 3; }
    // Called after every command (and every line of a BOARD block) has run, when set.
    std::function<void()> afterCommand;

private:
    void run(bool closed);
    void runArrived();
    // One unit of the input; false when there was none to run (the input ended, or has not all
    // arrived: the reader is starved).
    bool runUnit(InputReader& reader);
    void runCommand(const Command& c);
    void runBlockLine(InputReader& reader, const BlockLine& line);
    void runInfo(const Command& c);

    void reply(std::string line) { replies_.push_back(std::move(line)); }
    // Past the last read of a unit: its replies so far and this line go out at once.
    void replyNow(std::string line);
    // The rest of the unit's line goes, also what of it has not arrived yet.
    void dropLine(InputReader& reader);

    // A search on the manager's behalf: its reports when asked for, and the input that arrives
    // meanwhile watched for YXSTOP and END.
    template <class Search>
    auto searching(Search search);
    void playEngineMove(int ranked = 1);
    void startGame(int32_t width, int32_t height);
    void answerSwap2();
    void answerSwap2Step(int step);
    void showForbidden();
    void ponder();
    void end();

    // Input seen while thinking.
    void startWatching();
    void watch();
    void pollArrived();

    Game game_;
    std::unique_ptr<Engine> engine_;
    ReplySink reply_;
    InputPoll poll_;
    std::string input_;  // received, not yet read
    std::vector<std::string> replies_;
    bool discarding_ = false;  // the rest of a rejected line is dropped as it arrives
    bool ended_ = false;
    std::string arrived_;       // received while thinking, for after the move
    size_t judged_ = 0;         // arrived_ up to here is judged for YXSTOP and END
    bool inputClosed_ = false;  // the poll saw the end of the input
    bool closedBeforeSearch_ = false;
    bool ponderNext_ = false;  // the engine has moved and may think on the opponent's time
    bool pondering_ = false;
};

// Where the command loop's input comes from: copies up to `capacity` bytes of what has arrived
// into buffer, waiting until at least one byte has, and returns how many; 0 at the end of input.
using InputSource = std::function<size_t(char* buffer, size_t capacity)>;

// Reads commands from the source and answers on out until END or the end of input. Each piece
// is fed as soon as it arrives, so a command is answered once the blank after its last word has
// come, whatever the line ends are. The poll, when given, is what the session reads while it
// thinks.
void runCommandLoop(ProtocolSession& session, const InputSource& read, std::ostream& out,
                    InputPoll poll = {});

// The reply to ABOUT.
extern const char* const AboutLine;

// The most search threads yxshowinfo offers: the machine's processors (one in the browser).
int availableThreads();

}  // namespace quintet
