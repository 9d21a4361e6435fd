#include "protocol/command_loop.h"

#include <sstream>
#include <string>

#include "protocol/input_reader.h"
#include "protocol/settings.h"
#include "search/think.h"

#ifndef QUINTET_VERSION
#define QUINTET_VERSION "0.0.0"
#endif

const char* const AboutLine = "name=\"Quintet\", version=\"" QUINTET_VERSION
                              "\", author=\"Quintet developers\", country=\"International\"";

namespace {

void reply(std::ostream& out, const std::string& line) {
    out << line << '\n';
    out.flush();
}

void replyMove(std::ostream& out, Move m) {
    reply(out, std::to_string(m.x - BorderWidth) + "," + std::to_string(m.y - BorderWidth));
}

bool inRange(int32_t x, int32_t y) {
    const int32_t n = EngineSettings.boardSize;
    return x >= 0 && x < n && y >= 0 && y < n;
}

Move boardSquare(int32_t x, int32_t y) {
    return Move{static_cast<uint8_t>(x + BorderWidth), static_cast<uint8_t>(y + BorderWidth)};
}

class CommandLoop {
public:
    CommandLoop(ProtocolSession& session, std::istream& in, std::ostream& out)
        : s_(session), reader_(in), out_(out) {}

    void run() {
        std::string command;
        while (reader_.readWord(command)) {
            for (char& c : command)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            placePendingStones();
            if (command == "END") {
                reset(board());
                return;
            }
            if (!runCommand(command)) return;
            if (s_.replayPending && (s_.pendingWho.empty() || s_.pendingWho.back() == 2)) {
                // The block ended on the opponent's stone (or held none): the engine moves.
                placePendingStones();
                runBegin();
            }
        }
    }

private:
    Board& board() { return *s_.board; }

    void placePendingStones() {
        if (!s_.replayPending) return;
        reset(board());
        for (Move m : s_.pendingStones) make(board(), m, board().sideToMove);
        s_.pendingStones.clear();
        s_.pendingWho.clear();
        s_.replayPending = false;
    }

    // False when the input ended inside the command.
    bool runCommand(const std::string& command) {
        if (command == "BOARD") return runBoard();
        if (command == "START") runStart();
        else if (command == "RESTART") runRestart();
        else if (command == "TAKEBACK") runTakeback();
        else if (command == "BEGIN") runBegin();
        else if (command == "TURN") runTurn();
        else if (command == "INFO") runInfo();
        else if (command == "ABOUT") reply(out_, AboutLine);
        return true;
    }

    // A number that could not be read: the rest of the line goes with it.
    void rejectLine() {
        reader_.skipRestOfLine();
        reply(out_, "ERROR");
    }

    bool readSquare(int32_t& x, int32_t& y) {
        char separator = 0;
        return reader_.readInt32(x) && reader_.readSeparator(separator) && reader_.readInt32(y);
    }

    void playEngineMove() {
        Move m = NoMove;
        think(m, board());
        if (m == NoMove) {
            reply(out_, "ERROR");
            return;
        }
        make(board(), m, board().sideToMove);
        replyMove(out_, m);
    }

    void runStart() {
        int32_t n = 0;
        if (!reader_.readInt32(n)) return rejectLine();
        reset(board());
        // Sizes up to 30 are legal in the protocol, but a line word holds 22 x 22 at most.
        if (n < MinBoardSize || n > MaxBoardSize) return reply(out_, "ERROR");
        EngineSettings.boardSize = n;
        s_.board = std::make_unique<Board>(n);
        reply(out_, "OK");
    }

    void runRestart() {
        reset(board());
        reply(out_, "OK");
    }

    // Undo in a GUI: only the newest stone can be taken back, and it is named.
    void runTakeback() {
        int32_t x = 0, y = 0;
        if (!readSquare(x, y)) return rejectLine();
        const Board& b = board();
        if (!inRange(x, y) || b.moveHistory.empty() ||
            !(b.moveHistory.back().move == boardSquare(x, y)))
            return reply(out_, "ERROR");
        unmake(board());
        reply(out_, "OK");
    }

    void runBegin() { playEngineMove(); }

    void runTurn() {
        int32_t x = 0, y = 0;
        if (!readSquare(x, y)) return rejectLine();
        if (!inRange(x, y)) return reply(out_, "ERROR");
        const Move m = boardSquare(x, y);
        if (board().squares[m.x][m.y] != Empty) return reply(out_, "ERROR");
        make(board(), m, board().sideToMove);
        playEngineMove();
    }

    // A block cut off by the end of input is dropped: the manager is gone, nothing is placed
    // and nothing is answered.
    bool runBoard() {
        s_.pendingStones.clear();
        s_.pendingWho.clear();
        reset(board());
        s_.replayPending = true;
        std::string line;
        while (true) {
            if (!reader_.readWord(line)) {
                s_.pendingStones.clear();
                s_.pendingWho.clear();
                s_.replayPending = false;
                return false;
            }
            if (line == "DONE") break;
            std::istringstream fields(line);
            InputReader parser(fields);
            int32_t x = 0, y = 0, who = 0;
            char separator = 0;
            const bool read = parser.readInt32(x) && parser.readSeparator(separator) &&
                              parser.readInt32(y) && parser.readSeparator(separator) &&
                              parser.readInt32(who);
            if (!read || !inRange(x, y) || (who != 1 && who != 2) ||
                isPending(boardSquare(x, y))) {
                reply(out_, "ERROR");
                continue;
            }
            s_.pendingStones.push_back(boardSquare(x, y));
            s_.pendingWho.push_back(who);
        }
        orderPendingStones();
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
        } else if (key == "max_memory" || key == "game_type" || key == "rule") {
            read = reader_.readInt32(value32);
        } else if (key == "folder") {
            reader_.readWord(key);
        }
        // INFO has no reply, not even for a value that cannot be read.
        if (!read) reader_.skipRestOfLine();
    }

    ProtocolSession& s_;
    InputReader reader_;
    std::ostream& out_;
};

}  // namespace

void runCommandLoop(ProtocolSession& session, std::istream& in, std::ostream& out) {
    CommandLoop(session, in, out).run();
}
