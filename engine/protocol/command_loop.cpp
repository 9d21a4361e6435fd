#include "protocol/command_loop.h"

#include <algorithm>
#include <string>

#include "protocol/input_reader.h"
#include "protocol/replies.h"
#include "quintet_version.h"
#include "search/caches.h"
#include "search/expected_line.h"
#include "search/settings.h"
#include "search/stop.h"
#include "search/swap2.h"
#include "search/think.h"
#include "search/variety.h"
#include "shapes/forbidden.h"
#include "shapes/rules.h"

namespace quintet {

const char* const AboutLine = "name=\"Quintet\", version=\"" QUINTET_VERSION
                              "\", author=\"Quintet developers\", country=\"International\"";

namespace {

Move boardSquare(int32_t x, int32_t y) {
    return Move{static_cast<uint8_t>(x + BorderWidth), static_cast<uint8_t>(y + BorderWidth)};
}

std::string upperCase(std::string word) {
    for (char& c : word)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return word;
}

// The most moves yxnbest ranks: the deepest iteration keeps 24 root moves.
constexpr int32_t MostRankedMoves = 20;

using Block = ProtocolSession::Block;

}  // namespace

// Runs one unit of input for a session: a command with its arguments, or one line of a block.
// Every read comes before anything changes, so a unit that runs out of input (the reader
// starves) has changed nothing that running it again would not change the same way; its
// replies wait in `replies` until the session sees it complete.
//
// A command's arguments are read from its own line. Each number of a square or a stone line is
// read as an optional sign and digits, the numbers joined by any single byte other than a blank
// (7,7 and 7 , 7 and 7;7 read alike), and the last one must be followed by a blank: 7,7x and
// 7,7,1 are not a square. A line that cannot be read is refused with the rest of it.
class CommandRunner {
public:
    CommandRunner(ProtocolSession& session, InputReader& reader, std::vector<std::string>& replies)
        : s_(session), reader_(reader), replies_(replies) {}

    // False when there was no unit to run: the input ended (or has not arrived yet).
    bool runUnit() {
        reader_.startUnit();
        if (s_.block_ != Block::None) return runBlockLine();
        std::string word;
        if (!reader_.readWord(word)) {
            if (!reader_.overlong()) return false;
            reply("UNKNOWN command too long");
            dropLine();
            return true;
        }
        const std::string command = upperCase(word);
        placePendingStones();
        if (command == "END") return end();
        if (command == "BOARD") startBlock(Block::Board);
        else if (command == "YXBOARD") startBlock(Block::YxBoard);
        else if (command == "SWAP2BOARD") startBlock(Block::Swap2);
        else if (command == "START") runStart();
        else if (command == "RECTSTART") runRectStart();
        else if (command == "RESTART") runRestart();
        else if (command == "TAKEBACK") runTakeback();
        else if (command == "BEGIN") playEngineMove();
        else if (command == "TURN") runTurn();
        else if (command == "INFO") runInfo();
        else if (command == "ABOUT") reply(AboutLine);
        else if (command == "YXSTOP") {
            // Outside a search there is nothing to stop.
        } else if (command == "YXHASHCLEAR") clearAllCaches();
        else if (command == "YXSHOWINFO") runShowInfo();
        else if (command == "YXNBEST") runBestMoves();
        else if (command == "YXSHOWFORBID") runShowForbidden();
        else {
            reply("UNKNOWN command " + quotedWord(word));
            dropLine();
        }
        return true;
    }

private:
    Board& board() { return *s_.board; }

    bool inRange(int32_t x, int32_t y) {
        const int32_t n = board().size;
        return x >= 0 && x < n && y >= 0 && y < n;
    }

    void reply(std::string line) { replies_.push_back(std::move(line)); }

    // Past the last read of a unit: its replies so far and this line go out at once.
    void replyNow(std::string line) {
        reply(std::move(line));
        if (s_.reply_)
            for (const std::string& l : replies_) s_.reply_(l);
        replies_.clear();
    }

    // The rest of a refused line goes, also what of it has not arrived yet.
    void dropLine() {
        reader_.skipRestOfLine();
        if (!reader_.lineEnded()) s_.discarding_ = true;
    }

    void refuse(std::string why) {
        reply("ERROR " + std::move(why));
        dropLine();
    }

    bool end() {
        reset(board());
        s_.ended_ = true;
        return true;
    }

    // The stones of the last block, in the order orderPendingStones left them, each for its
    // owner: the first stone's owner is player 1. A stone whose owner is not to move (a list that
    // does not alternate, as in a continuous game whose finished lines have left the board) is
    // placed after its owner is given the move. Then the engine is to move when the block asked
    // for its move, else the player after the last stone.
    void placePendingStones() {
        if (!s_.replayPending) return;
        reset(board());
        setBlockedSquares(board(), s_.pendingBlocked);
        const std::vector<int32_t>& who = s_.pendingWho;
        const Player engine = who.empty() || who[0] == 1 ? 1 : 2;
        for (size_t i = 0; i < s_.pendingStones.size(); ++i) {
            const Player owner = who[i] == 1 ? engine : opponent(engine);
            setSideToMove(board(), owner);
            make(board(), s_.pendingStones[i], owner);
        }
        if (s_.engineToMove) setSideToMove(board(), engine);
        clearPending();
    }

    void clearPending() {
        s_.pendingStones.clear();
        s_.pendingWho.clear();
        s_.pendingBlocked.clear();
        s_.replayPending = false;
        s_.engineToMove = false;
    }

    // A number that ends its argument.
    bool readArgument(int32_t& value) { return reader_.readInt32(value) && reader_.argumentEnds(); }

    bool readSquare(int32_t& x, int32_t& y) {
        char separator = 0;
        return reader_.readInt32(x) && reader_.readSeparator(separator) && readArgument(y);
    }

    // A search on the manager's behalf: its reports when asked for, and the input that arrives
    // meanwhile watched for YXSTOP and END.
    template <class Search>
    SearchResult searching(Search search) {
        if (s_.showDetail != 0)
            searchProgress = [this](const SearchProgress& p) {
                if (s_.showDetail >= 2 && p.finished) replyNow(candidatesLine(p));
                replyNow(progressLine(p));
            };
        s_.startWatching();
        const SearchResult result = search();
        inputCheck = nullptr;
        searchProgress = nullptr;
        if (stopRequest == StopRequest::End) end();
        return result;
    }

    // The engine's move, played; with ranked above 1, the best moves with their values first.
    // With a choice margin (a level below full strength) the move is one of the best few.
    void playEngineMove(int ranked = 1) {
        const int32_t margin = ranked == 1 ? EngineSettings.choiceMargin : 0;
        const SearchResult r =
            searching([&] { return think(board(), margin > 0 ? VarietyChoices : ranked); });
        if (s_.ended_) return;
        if (r.move == NoMove) return reply("ERROR no empty square left");
        const Move move = chooseWithinMargin(r, margin, EngineSettings.choiceSeed, board().hash);
        if (ranked > 1) {
            for (size_t i = 0; i < r.ranked.size() && i < static_cast<size_t>(ranked); ++i) {
                const ScoredMove& m = r.ranked[i];
                reply(rankedMoveLine(static_cast<int>(i + 1), r.depth, m,
                                     expectedLine(board(), m.move, r.depth)));
            }
        }
        make(board(), move, board().sideToMove);
        reply(squareText(move));
    }

    // A new game of width x height; only square boards of the sizes a board holds are played.
    // The board is emptied whatever the answer.
    void startGame(int32_t width, int32_t height) {
        reset(board());
        setBlockedSquares(board(), {});
        if (width != height) return reply("ERROR only square boards are played");
        if (width < MinBoardSize || width > MaxBoardSize)
            return reply("ERROR unsupported board size " + std::to_string(width));
        // The caches hold positions of one board size: the hash does not tell sizes apart,
        // and a move list of a larger board names squares beyond the edge of a smaller one.
        if (width != board().size) clearAllCaches();
        EngineSettings.boardSize = width;
        s_.board = std::make_unique<Board>(width);
        reply("OK");
    }

    // START n, or START n n (a board GUI gives width and height).
    void runStart() {
        int32_t width = 0, height = 0;
        const bool read = readArgument(width) &&
                          (reader_.atLineEnd() ? (height = width, true) : readArgument(height));
        if (!read) {
            reset(board());
            setBlockedSquares(board(), {});
            return refuse("bad board size");
        }
        startGame(width, height);
    }

    void runRectStart() {
        int32_t width = 0, height = 0;
        if (!readSquare(width, height)) {
            reset(board());
            setBlockedSquares(board(), {});
            return refuse("bad board size");
        }
        startGame(width, height);
    }

    void runRestart() {
        reset(board());
        setBlockedSquares(board(), {});
        reply("OK");
    }

    // Undo in a GUI: only the newest stone can be taken back, and it is named.
    void runTakeback() {
        int32_t x = 0, y = 0;
        if (!readSquare(x, y)) return refuse("bad square");
        const Board& b = board();
        if (!inRange(x, y) || b.moveHistory.empty() ||
            !(b.moveHistory.back().move == boardSquare(x, y)))
            return reply("ERROR not the newest stone");
        unmake(board());
        reply("OK");
    }

    void runTurn() {
        int32_t x = 0, y = 0;
        if (!readSquare(x, y)) return refuse("bad square");
        if (!inRange(x, y)) return reply("ERROR square off the board");
        const Move m = boardSquare(x, y);
        if (board().squares[m.x][m.y] != Empty) return reply("ERROR square taken");
        make(board(), m, board().sideToMove);
        playEngineMove();
    }

    void startBlock(Block kind) {
        clearPending();
        reset(board());
        // A swap2 opening starts a new game: no square of the last one stays closed.
        if (kind == Block::Swap2) setBlockedSquares(board(), {});
        s_.replayPending = kind != Block::Swap2;
        s_.block_ = kind;
    }

    // One line of a block: a stone, DONE or END. A block cut off by the end of input is dropped:
    // the manager is gone, nothing is placed and nothing is answered.
    bool runBlockLine() {
        const size_t start = reader_.position();
        std::string word;
        if (!reader_.readWord(word)) {
            if (reader_.starved()) return false;
            if (reader_.overlong()) {
                refuse("line too long");
                return true;
            }
            clearPending();
            s_.block_ = Block::None;
            return false;
        }
        const std::string upper = upperCase(word);
        if (upper == "DONE") return endBlock();
        if (upper == "END") return end();
        reader_.rewind(start);

        // x,y,field; a swap2 block's stones may leave the field out.
        int32_t x = 0, y = 0, field = 0;
        char separator = 0;
        bool read =
            reader_.readInt32(x) && reader_.readSeparator(separator) && reader_.readInt32(y);
        bool twoNumbers = false;
        if (read) {
            if (reader_.atLineEnd()) twoNumbers = true;
            else read = reader_.readSeparator(separator) && readArgument(field);
        }
        const bool swap2 = s_.block_ == Block::Swap2;
        auto refused = [&](const char* why) {
            refuse(why);
            return true;
        };
        if (!read || (twoNumbers && !swap2)) return refused("bad board line");
        if (!inRange(x, y)) return refused("square off the board");
        if (!swap2 && (field < 1 || field > 3)) return refused("field must be 1, 2 or 3");
        const Move m = boardSquare(x, y);
        if (isPending(m)) return refused("square given twice");
        if (field == 3) {
            s_.pendingBlocked.push_back(m);
        } else {
            s_.pendingStones.push_back(m);
            s_.pendingWho.push_back(field);
        }
        return true;
    }

    bool endBlock() {
        const Block kind = s_.block_;
        s_.block_ = Block::None;
        if (kind == Block::Swap2) {
            answerSwap2();
            return true;
        }
        orderPendingStones();
        // After BOARD the engine moves when the block ended on the opponent's stone (or held
        // none), and always in a continuous game (a block with closed squares): there the
        // stones of a finished line are gone, the move that finished it among them; yxboard only
        // sets the position.
        if (kind == Block::Board &&
            (s_.pendingWho.empty() || s_.pendingWho.back() == 2 || !s_.pendingBlocked.empty())) {
            s_.engineToMove = true;
            placePendingStones();
            playEngineMove();
        }
        return true;
    }

    bool isPending(Move m) const {
        return std::find(s_.pendingStones.begin(), s_.pendingStones.end(), m) !=
                   s_.pendingStones.end() ||
               std::find(s_.pendingBlocked.begin(), s_.pendingBlocked.end(), m) !=
                   s_.pendingBlocked.end();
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

    // The stones of a swap2 block, in play order: the engine's choice, then the position as it
    // stands after it, so that a TURN may follow.
    void answerSwap2() {
        const std::vector<Move> stones = s_.pendingStones;
        clearPending();
        if (stones.size() != 0 && stones.size() != 3 && stones.size() != 5)
            return reply("ERROR swap2 takes none, three or five stones");
        for (Move m : stones) make(board(), m, board().sideToMove);
        Swap2Choice choice;
        searching([&] {
            choice = chooseSwap2(board());
            return SearchResult{};
        });
        if (s_.ended_) return;
        if (choice.swap) return reply("SWAP");
        std::string text;
        for (Move m : choice.stones) {
            if (!text.empty()) text += " ";
            text += squareText(m);
            make(board(), m, board().sideToMove);
        }
        reply(text);
    }

    void runInfo() {
        std::string key;
        if (!reader_.readWordOnLine(key)) return dropLine();
        int64_t v = 0;
        // A value on the INFO line itself, within its field; else the setting stays.
        auto value = [&](int64_t lowest, int64_t highest) {
            if (reader_.readInt64(v) && reader_.argumentEnds() && v >= lowest && v <= highest)
                return true;
            dropLine();
            return false;
        };
        constexpr int64_t min32 = INT32_MIN, max32 = INT32_MAX;
        Settings& s = EngineSettings;
        if (key == "timeout_turn") {
            if (value(min32, max32)) setTurnTimeout(static_cast<int32_t>(v));
        } else if (key == "timeout_match") {
            if (value(INT64_MIN, INT64_MAX)) s.matchTimeoutMs = v;
        } else if (key == "time_left") {
            if (value(INT64_MIN, INT64_MAX)) s.timeLeftMs = v;
        } else if (key == "show_detail") {
            if (value(min32, max32)) s_.showDetail = v < 0 ? 1 : static_cast<int32_t>(v);
        } else if (key == "max_depth") {
            if (value(min32, max32))
                s.depthLimit =
                    v <= 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(v, DeepestLimit));
        } else if (key == "max_node") {
            if (value(INT64_MIN, INT64_MAX)) s.nodeLimit = std::max<int64_t>(v, 0);
        } else if (key == "rule") {
            if (value(min32, max32)) changeRule(static_cast<int32_t>(v));
        } else if (key == "max_memory") {
            if (value(INT64_MIN, INT64_MAX)) s.maxMemoryBytes = std::max<int64_t>(v, 0);
        } else if (key == "hash_size") {
            if (value(INT64_MIN, INT64_MAX / 1024))
                s.cacheLimitBytes = std::max<int64_t>(v, 0) * 1024;
        } else if (key == "choice_margin") {
            if (value(min32, max32)) s.choiceMargin = std::max<int32_t>(static_cast<int32_t>(v), 0);
        } else if (key == "choice_seed") {
            if (value(INT64_MIN, INT64_MAX)) s.choiceSeed = static_cast<uint64_t>(v);
        } else if (key == "folder") {
            // A path may hold blanks: it is the rest of the line.
            std::string folder;
            if (!reader_.readRestOfLine(folder)) dropLine();
        } else {
            // game_type, evaluate and the keys of other engines: nothing to do here.
            dropLine();
        }
    }

    // A rule of its own changes what every shape means: the caches go, and the board is built
    // again with the rule's shapes, its stones and closed squares as they were.
    void changeRule(int32_t value) {
        EngineSettings.rule = value;
        const Rule rule = ruleFromInfo(value);
        if (rule == activeRule()) return;
        setRule(rule);
        clearAllCaches();
        const Board& old = board();
        auto rebuilt = std::make_unique<Board>(old.size);
        setBlockedSquares(*rebuilt, old.blocked);
        for (const HistoryEntry& e : old.moveHistory) make(*rebuilt, e.move, rebuilt->sideToMove);
        s_.board = std::move(rebuilt);
    }

    // What a board GUI asks of an engine's limits: one search thread, and the largest cache
    // size as the base-2 logarithm of kilobytes.
    void runShowInfo() {
        int64_t kilobytes = MemoryLimitBytes / 1024;
        int log2 = 0;
        while (kilobytes > 1) {
            kilobytes /= 2;
            ++log2;
        }
        reply("MESSAGE INFO MAX_THREAD_NUM 1");
        reply("MESSAGE INFO MAX_HASH_SIZE " + std::to_string(log2));
    }

    // The forbidden points of black's in the position (renju; none under other rules): FORBID,
    // then each as x and y of two digits each, then a full stop.
    void runShowForbidden() {
        std::string text = "FORBID ";
        if (activeRule() == Rule::Renju) {
            for (Move m : forbiddenSquares(board())) {
                const int x = m.x - BorderWidth, y = m.y - BorderWidth;
                text += static_cast<char>('0' + x / 10);
                text += static_cast<char>('0' + x % 10);
                text += static_cast<char>('0' + y / 10);
                text += static_cast<char>('0' + y % 10);
            }
        }
        reply(text + ".");
    }

    // yxnbest N: the N best moves with values searched for each, then the best one played.
    void runBestMoves() {
        int32_t n = 0;
        if (!readArgument(n) || n < 1) return refuse("bad number of moves");
        playEngineMove(std::min(n, MostRankedMoves));
    }

    ProtocolSession& s_;
    InputReader& reader_;
    std::vector<std::string>& replies_;
};

void ProtocolSession::feed(std::string_view text) {
    if (ended_) return;
    input_.append(text);
    run(false);
    runArrived();
}

void ProtocolSession::finish() {
    if (!ended_) {
        run(true);
        while (!ended_ && !arrived_.empty()) {
            input_.append(arrived_);
            arrived_.clear();
            run(true);
        }
    }
    input_.clear();
    arrived_.clear();
    block_ = Block::None;
    discarding_ = false;
    ended_ = false;
}

void ProtocolSession::runArrived() {
    while (!ended_ && !arrived_.empty()) {
        input_.append(arrived_);
        arrived_.clear();
        judged_ = 0;
        run(false);
    }
}

void ProtocolSession::run(bool closed) {
    InputReader reader(input_, closed);
    size_t read = 0;  // input taken by the units that completed
    std::vector<std::string> replies;
    while (!ended_) {
        if (discarding_) {
            reader.skipRestOfLine();
            read = reader.position();
            if (!reader.lineEnded()) break;
            discarding_ = false;
        }
        // Blanks before a unit mean nothing: they are dropped, so that a long run of them is
        // read once however many pieces it comes in.
        reader.skipBlanksBeforeUnit();
        read = reader.position();
        replies.clear();
        const bool ran = CommandRunner(*this, reader, replies).runUnit();
        if (reader.starved()) {
            discarding_ = false;  // the unit runs again, whole, once more input has come
            break;
        }
        if (ran && afterCommand) afterCommand();
        if (reply_)
            for (const std::string& line : replies) reply_(line);
        read = reader.position();
        if (!ran) break;
    }
    if (ended_) read = input_.size();
    input_.erase(0, read);
}

void ProtocolSession::pollArrived() {
    char buffer[4096];
    for (int i = 0; i < 256; ++i) {
        bool closed = false;
        const size_t n = poll_(buffer, sizeof buffer, closed);
        if (closed) inputClosed_ = true;
        if (n == 0) return;
        arrived_.append(buffer, n);
    }
}

// Input already there when a search starts is a session written ahead (a file, a script): it
// runs after the move like any other. What arrives during the search is looked at line by line.
void ProtocolSession::startWatching() {
    stopRequest = StopRequest::None;
    if (!poll_) return;
    pollArrived();
    closedBeforeSearch_ = inputClosed_;
    const size_t lastEnd = arrived_.find_last_of("\r\n");
    judged_ = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    inputCheck = [this] { watch(); };
}

void ProtocolSession::watch() {
    pollArrived();
    // The manager has gone: nobody is waiting for the move.
    if (inputClosed_ && !closedBeforeSearch_) stopRequest = StopRequest::End;
    while (true) {
        const size_t end = arrived_.find_first_of("\r\n", judged_);
        if (end == std::string::npos) return;
        InputReader line(std::string_view(arrived_).substr(judged_, end - judged_), true);
        judged_ = end + 1;
        std::string word;
        if (!line.readWord(word)) continue;
        const std::string command = upperCase(word);
        if (command == "END") stopRequest = StopRequest::End;
        else if (command == "YXSTOP" && stopRequest == StopRequest::None)
            stopRequest = StopRequest::Stop;
    }
}

void runCommandLoop(ProtocolSession& session, const InputSource& read, std::ostream& out,
                    InputPoll poll) {
    session.setReplySink([&out](std::string_view line) {
        out << line << '\n';
        out.flush();
    });
    session.setInputPoll(std::move(poll));
    char buffer[65536];
    while (!session.ended() && !session.inputClosed()) {
        const size_t n = read(buffer, sizeof buffer);
        if (n == 0) break;
        session.feed(std::string_view(buffer, n));
    }
    session.finish();
}

}  // namespace quintet
