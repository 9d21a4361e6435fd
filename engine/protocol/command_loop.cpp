#include "protocol/command_loop.h"

#include <algorithm>
#include <string>

#include "protocol/input_reader.h"
#include "protocol/settings.h"
#include "quintet_version.h"
#include "search/caches.h"
#include "search/think.h"

namespace quintet {

const char* const AboutLine = "name=\"Quintet\", version=\"" QUINTET_VERSION
                              "\", author=\"Quintet developers\", country=\"International\"";

namespace {

bool inRange(int32_t x, int32_t y) {
    const int32_t n = EngineSettings.boardSize;
    return x >= 0 && x < n && y >= 0 && y < n;
}

Move boardSquare(int32_t x, int32_t y) {
    return Move{static_cast<uint8_t>(x + BorderWidth), static_cast<uint8_t>(y + BorderWidth)};
}

std::string squareText(Move m) {
    return std::to_string(m.x - BorderWidth) + "," + std::to_string(m.y - BorderWidth);
}

std::string scoreText(int32_t score) {
    return score == WinScore ? "win" : score == LossScore ? "loss" : std::to_string(score);
}

std::string progressLine(const SearchProgress& p) {
    std::string line = "MESSAGE depth " + std::to_string(p.depth) + " move " + squareText(p.best) +
                       " score " + scoreText(p.score) + " nodes " + std::to_string(p.nodes) +
                       " time " + std::to_string(p.elapsedMs) + " pv";
    for (Move m : p.line) line += " " + squareText(m);
    return line;
}

std::string candidatesLine(const SearchProgress& p) {
    std::string line = "MESSAGE candidates depth " + std::to_string(p.depth);
    for (const ScoredMove& c : p.candidates)
        line += " " + squareText(c.move) + " " + scoreText(c.score);
    return line;
}

}  // namespace

// Runs one unit of input for a session: a command with its arguments, or one line of a BOARD
// block. Every read comes before anything changes, so a unit that runs out of input (the
// reader starves) has changed nothing that running it again would not change the same way;
// its replies wait in `replies` until the session sees it complete.
class CommandRunner {
public:
    CommandRunner(ProtocolSession& session, InputReader& reader, std::vector<std::string>& replies)
        : s_(session), reader_(reader), replies_(replies) {}

    // False when there was no unit to run: the input ended (or has not arrived yet).
    bool runUnit() {
        if (s_.inBoardBlock_) return runBoardLine();
        std::string command;
        if (!reader_.readWord(command)) return false;
        for (char& c : command)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        placePendingStones();
        if (command == "END") {
            reset(board());
            s_.ended_ = true;
            return true;
        }
        if (command == "BOARD") runBoard();
        else if (command == "START") runStart();
        else if (command == "RESTART") runRestart();
        else if (command == "TAKEBACK") runTakeback();
        else if (command == "BEGIN") runBegin();
        else if (command == "TURN") runTurn();
        else if (command == "INFO") runInfo();
        else if (command == "ABOUT") reply(AboutLine);
        return true;
    }

private:
    Board& board() { return *s_.board; }

    void reply(std::string line) { replies_.push_back(std::move(line)); }

    // Past the last read of a unit: its replies so far and this line go out at once.
    void replyNow(std::string line) {
        reply(std::move(line));
        if (s_.reply_)
            for (const std::string& l : replies_) s_.reply_(l);
        replies_.clear();
    }

    void placePendingStones() {
        if (!s_.replayPending) return;
        reset(board());
        for (Move m : s_.pendingStones) make(board(), m, board().sideToMove);
        s_.pendingStones.clear();
        s_.pendingWho.clear();
        s_.replayPending = false;
    }

    // A number that could not be read: the rest of the line goes with it.
    void rejectLine() {
        reader_.skipRestOfLine();
        reply("ERROR");
    }

    bool readSquare(int32_t& x, int32_t& y) {
        char separator = 0;
        return reader_.readInt32(x) && reader_.readSeparator(separator) && reader_.readInt32(y);
    }

    void playEngineMove() {
        if (s_.showDetail != 0)
            searchProgress = [this](const SearchProgress& p) {
                if (s_.showDetail >= 2 && p.finished) replyNow(candidatesLine(p));
                replyNow(progressLine(p));
            };
        Move m = NoMove;
        think(m, board());
        searchProgress = nullptr;
        if (m == NoMove) return reply("ERROR");
        make(board(), m, board().sideToMove);
        reply(squareText(m));
    }

    void runStart() {
        int32_t n = 0;
        if (!reader_.readInt32(n)) return rejectLine();
        reset(board());
        // Sizes up to 30 are legal in the protocol, but a line word holds 22 x 22 at most.
        if (n < MinBoardSize || n > MaxBoardSize) return reply("ERROR");
        // The caches hold positions of one board size: the hash does not tell sizes apart,
        // and a move list of a larger board names squares beyond the edge of a smaller one.
        if (n != EngineSettings.boardSize) clearAllCaches();
        EngineSettings.boardSize = n;
        s_.board = std::make_unique<Board>(n);
        reply("OK");
    }

    void runRestart() {
        reset(board());
        reply("OK");
    }

    // Undo in a GUI: only the newest stone can be taken back, and it is named.
    void runTakeback() {
        int32_t x = 0, y = 0;
        if (!readSquare(x, y)) return rejectLine();
        const Board& b = board();
        if (!inRange(x, y) || b.moveHistory.empty() ||
            !(b.moveHistory.back().move == boardSquare(x, y)))
            return reply("ERROR");
        unmake(board());
        reply("OK");
    }

    void runBegin() { playEngineMove(); }

    void runTurn() {
        int32_t x = 0, y = 0;
        if (!readSquare(x, y)) return rejectLine();
        if (!inRange(x, y)) return reply("ERROR");
        const Move m = boardSquare(x, y);
        if (board().squares[m.x][m.y] != Empty) return reply("ERROR");
        make(board(), m, board().sideToMove);
        playEngineMove();
    }

    void runBoard() {
        s_.pendingStones.clear();
        s_.pendingWho.clear();
        reset(board());
        s_.replayPending = true;
        s_.inBoardBlock_ = true;
    }

    // One line of a BOARD block. A block cut off by the end of input is dropped: the manager is
    // gone, nothing is placed and nothing is answered.
    bool runBoardLine() {
        std::string line;
        if (!reader_.readWord(line)) {
            if (!reader_.starved()) {
                s_.pendingStones.clear();
                s_.pendingWho.clear();
                s_.replayPending = false;
                s_.inBoardBlock_ = false;
            }
            return false;
        }
        if (line == "DONE") {
            s_.inBoardBlock_ = false;
            orderPendingStones();
            if (s_.pendingWho.empty() || s_.pendingWho.back() == 2) {
                // The block ended on the opponent's stone (or held none): the engine moves.
                placePendingStones();
                runBegin();
            }
            return true;
        }
        InputReader parser(line, true);
        int32_t x = 0, y = 0, who = 0;
        char separator = 0;
        const bool read = parser.readInt32(x) && parser.readSeparator(separator) &&
                          parser.readInt32(y) && parser.readSeparator(separator) &&
                          parser.readInt32(who);
        if (!read || !inRange(x, y) || (who != 1 && who != 2) || isPending(boardSquare(x, y))) {
            reply("ERROR");
            return true;
        }
        s_.pendingStones.push_back(boardSquare(x, y));
        s_.pendingWho.push_back(who);
        return true;
    }

    bool isPending(Move m) const {
        for (Move p : s_.pendingStones)
            if (p == m) return true;
        return false;
    }

    // Stones are given the players 1, 2, 1, 2 in list order. A manager may list a freestyle
    // position in any order, though: when the who values do not alternate but the two groups
    // differ by at most one stone, interleave them, the larger group first (the engine's own
    // on a tie), each group in the order received.
    void orderPendingStones() {
        const std::vector<int32_t>& who = s_.pendingWho;
        bool alternating = true;
        for (size_t i = 1; i < who.size(); ++i) alternating &= who[i] != who[i - 1];
        if (alternating) return;
        std::vector<Move> groups[2];
        for (size_t i = 0; i < who.size(); ++i) groups[who[i] - 1].push_back(s_.pendingStones[i]);
        const long own = static_cast<long>(groups[0].size());
        const long opponent = static_cast<long>(groups[1].size());
        if (own - opponent > 1 || opponent - own > 1) return;
        const int firstGroup = opponent > own ? 1 : 0;
        const size_t rounds = static_cast<size_t>(own > opponent ? own : opponent);
        s_.pendingStones.clear();
        s_.pendingWho.clear();
        for (size_t i = 0; i < rounds; ++i) {
            for (int g : {firstGroup, 1 - firstGroup}) {
                if (i >= groups[g].size()) continue;
                s_.pendingStones.push_back(groups[g][i]);
                s_.pendingWho.push_back(g + 1);
            }
        }
    }

    void runInfo() {
        std::string key;
        if (!reader_.readWord(key)) return;
        int32_t value32 = 0;
        int64_t value64 = 0;
        bool read = true;
        if (key == "timeout_turn") {
            if ((read = reader_.readInt32(value32))) setTurnTimeout(value32);
        } else if (key == "timeout_match") {
            if ((read = reader_.readInt64(value64))) EngineSettings.matchTimeoutMs = value64;
        } else if (key == "time_left") {
            if ((read = reader_.readInt64(value64))) EngineSettings.timeLeftMs = value64;
        } else if (key == "show_detail") {
            if ((read = reader_.readInt32(value32))) s_.showDetail = value32 < 0 ? 1 : value32;
        } else if (key == "max_depth") {
            if ((read = reader_.readInt32(value32)))
                EngineSettings.depthLimit = value32 <= 0 ? 0 : std::min(value32, DeepestLimit);
        } else if (key == "max_node") {
            if ((read = reader_.readInt64(value64)))
                EngineSettings.nodeLimit = std::max<int64_t>(value64, 0);
        } else if (key == "max_memory" || key == "game_type" || key == "rule") {
            read = reader_.readInt32(value32);
        } else if (key == "folder") {
            reader_.readWord(key);
        }
        // INFO has no reply, not even for a value that cannot be read.
        if (!read) reader_.skipRestOfLine();
    }

    ProtocolSession& s_;
    InputReader& reader_;
    std::vector<std::string>& replies_;
};

void ProtocolSession::feed(std::string_view text) {
    if (ended_) return;
    input_.append(text);
    run(false);
}

void ProtocolSession::finish() {
    if (!ended_) run(true);
    input_.clear();
    inBoardBlock_ = false;
    ended_ = false;
}

void ProtocolSession::run(bool closed) {
    InputReader reader(input_, closed);
    size_t read = 0;  // input taken by the units that completed
    std::vector<std::string> replies;
    while (!ended_) {
        // Blanks before a unit mean nothing: they are dropped, so that a long run of them is
        // read once however many pieces it comes in.
        reader.skipBlanksBeforeUnit();
        read = reader.position();
        replies.clear();
        const bool ran = CommandRunner(*this, reader, replies).runUnit();
        if (reader.starved()) break;  // the unit waits for more input
        if (ran && afterCommand) afterCommand();
        if (reply_)
            for (const std::string& line : replies) reply_(line);
        read = reader.position();
        if (!ran) break;
    }
    if (ended_) read = input_.size();
    input_.erase(0, read);
}

void runCommandLoop(ProtocolSession& session, const InputSource& read, std::ostream& out) {
    session.setReplySink([&out](std::string_view line) {
        out << line << '\n';
        out.flush();
    });
    char buffer[65536];
    while (!session.ended()) {
        const size_t n = read(buffer, sizeof buffer);
        if (n == 0) break;
        session.feed(std::string_view(buffer, n));
    }
    session.finish();
}

}  // namespace quintet
