#include "protocol/command_loop.h"

#include <algorithm>
#include <string>
#include <thread>

#include "movegen/generate.h"
#include "protocol/input_reader.h"
#include "protocol/replies.h"
#include "quintet_version.h"
#include "search/expected_line.h"
#include "search/swap2.h"
#include "search/think.h"
#include "search/variety.h"
#include "shapes/forbidden.h"
#include "shapes/rules.h"

namespace quintet {

const char* const AboutLine = "name=\"Quintet\", version=\"" QUINTET_VERSION
                              "\", author=\"Quintet developers\", country=\"International\"";

int availableThreads() {
#ifdef __EMSCRIPTEN__
    return 1;
#else
    const unsigned n = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(n), 1, MaxSearchThreads);
#endif
}

namespace {

// The greatest time increment taken (a day); more is read as that.
constexpr int64_t MaxIncrementMs = 86400000;

// The live display's root moves: at most one started every this many milliseconds.
constexpr int64_t RealtimeIntervalMs = 20;

// The most moves yxnbest ranks: the deepest iteration keeps 24 root moves.
constexpr int32_t MostRankedMoves = 20;

std::string upperCase(std::string word) {
    for (char& c : word)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return word;
}

}  // namespace

ProtocolSession::ProtocolSession(ReplySink sink)
    : engine_(std::make_unique<Engine>()), reply_(std::move(sink)) {}

void ProtocolSession::replyNow(std::string line) {
    reply(std::move(line));
    if (reply_)
        for (const std::string& l : replies_) reply_(l);
    replies_.clear();
}

void ProtocolSession::dropLine(InputReader& reader) {
    reader.skipRestOfLine();
    if (!reader.lineEnded()) discarding_ = true;
}

void ProtocolSession::end() {
    reset(board());
    ended_ = true;
}

template <class Search>
auto ProtocolSession::searching(Search search) {
    Engine& e = *engine_;
    const bool live = liveDisplay();
    if (showDetail != 0)
        e.progress = [this, live](const SearchProgress& p) {
            if (showDetail >= 2 && p.finished) replyNow(candidatesLine(p));
            replyNow(progressLine(p));
            if (live)
                for (std::string& line : realtimeReportLines(p)) replyNow(std::move(line));
        };
    if (live) {
        // A root move's start and end are written at most every RealtimeIntervalMs (a display
        // cannot draw more), each end only after its start was; the other events always.
        e.rootWatch = [this, shown = false, lastShownMs = INT64_MIN / 2](RootEvent event,
                                                                         Move m) mutable {
            const int64_t now = engine_->clock.elapsed();
            switch (event) {
                case RootEvent::IterationStarts:
                    shown = false;
                    return replyNow("MESSAGE REALTIME REFRESH");
                case RootEvent::MoveStarts:
                    shown = now - lastShownMs >= RealtimeIntervalMs;
                    if (!shown) return;
                    lastShownMs = now;
                    return replyNow("MESSAGE REALTIME POS " + squareText(m));
                case RootEvent::MoveDone:
                    if (shown) replyNow("MESSAGE REALTIME DONE " + squareText(m));
                    return;
                case RootEvent::MoveLost:
                    return replyNow("MESSAGE REALTIME LOSE " + squareText(m));
            }
        };
    }
    startWatching();
    const auto result = search();
    e.stop.inputCheck = nullptr;
    e.progress = nullptr;
    e.rootWatch = nullptr;
    if (e.stop.request.load() == StopRequest::End) end();
    return result;
}

// The engine's move, played; with ranked above 1, the best moves with their values first.
// With a choice margin (a level below full strength) the move is one of the best few.
void ProtocolSession::playEngineMove(int ranked) {
    Engine& e = *engine_;
    const int32_t margin = ranked == 1 ? e.settings.choiceMargin : 0;
    ThinkOptions options;
    options.bestCount = margin > 0 ? VarietyChoices : ranked;
    const SearchResult r = searching([&] { return think(e, board(), options); });
    if (ended_) return;
    if (r.move == NoMove) return reply("ERROR no empty square left");
    const Move move = chooseWithinMargin(r, margin, e.settings.choiceSeed, board().hash);
    if (ranked > 1) {
        for (size_t i = 0; i < r.ranked.size() && i < static_cast<size_t>(ranked); ++i) {
            const ScoredMove& m = r.ranked[i];
            reply(rankedMoveLine(static_cast<int>(i + 1), r.depth, m,
                                 expectedLine(e, board(), m.move, r.depth)));
        }
    }
    // A level's choice among the best few: the live display's best move is the one played.
    if (liveDisplay() && !(move == r.move)) reply("MESSAGE REALTIME BEST " + squareText(move));
    make(board(), move, board().sideToMove);
    reply(squareText(move));
    ponderNext_ = e.settings.pondering;
}

// On the opponent's time, once the move has gone out and nothing else waits: the position
// after the move is searched until any input arrives (END and the input's end end the session
// as in a search); the caches keep what it found, and what arrived runs as usual.
void ProtocolSession::ponder() {
    ponderNext_ = false;
    Engine& e = *engine_;
    if (!poll_ || inputClosed_ || !input_.empty() || gameDecided(board())) return;
    startWatching();
    if (!arrived_.empty()) {
        e.stop.inputCheck = nullptr;
        return;
    }
    pondering_ = true;
    ThinkOptions options;
    options.ponder = true;
    think(e, board(), options);
    pondering_ = false;
    e.stop.inputCheck = nullptr;
    if (e.stop.request.load() == StopRequest::End) end();
}

// A new game of width x height; only square boards of the sizes a board holds are played.
// The board is emptied whatever the answer.
void ProtocolSession::startGame(int32_t width, int32_t height) {
    game_.clear();
    if (width != height) return reply("ERROR only square boards are played");
    if (width < MinBoardSize || width > MaxBoardSize)
        return reply("ERROR unsupported board size " + std::to_string(width));
    if (game_.resize(width)) engine_->clearCaches();
    reply("OK");
}

// The stones of a swap2 block, in play order: the engine's choice, then the position as it
// stands after it, so that a TURN may follow.
void ProtocolSession::answerSwap2() {
    const std::vector<Move> stones = game_.takeSwap2Stones();
    if (stones.size() != 0 && stones.size() != 3 && stones.size() != 5)
        return reply("ERROR swap2 takes none, three or five stones");
    for (Move m : stones) make(board(), m, board().sideToMove);
    const Swap2Choice choice = searching([&] { return chooseSwap2(*engine_, board()); });
    if (ended_) return;
    if (choice.swap) return reply("SWAP");
    std::string text;
    for (Move m : choice.stones) {
        if (!text.empty()) text += " ";
        text += squareText(m);
        make(board(), m, board().sideToMove);
    }
    reply(text);
}

// A board GUI's swap2, one step at a time on the position its yxboard block set (none, three
// or five stones), decided as a SWAP2BOARD block is; the answers are MESSAGE lines whose squares
// are x and y with a blank between. The board is left as it was: the GUI sends the position again.
void ProtocolSession::answerSwap2Step(int step) {
    const int stones = board().stoneCount();
    const int wanted = step == 1 ? 0 : step == 2 ? 3 : 5;
    if (stones != wanted)
        return reply("ERROR swap2 step " + std::to_string(step) + " takes " +
                     std::to_string(wanted) + " stones, not " + std::to_string(stones));
    const Swap2Choice choice = searching([&] { return chooseSwap2(*engine_, board()); });
    if (ended_) return;
    if (step == 1) {
        for (size_t i = 0; i < choice.stones.size(); ++i)
            reply("MESSAGE SWAP2 MOVE" + std::to_string(i + 1) + " " +
                  squareWords(choice.stones[i]));
        return;
    }
    const std::string question = step == 2 ? "SWAP1" : "SWAP2";
    if (choice.swap) return reply("MESSAGE SWAP2 " + question + " YES");
    if (choice.stones.size() < 2) return reply("MESSAGE SWAP2 " + question + " NO");
    for (size_t i = 0; i < choice.stones.size(); ++i)
        reply("MESSAGE SWAP2 MOVE" + std::to_string(wanted + 1 + static_cast<int>(i)) + " " +
              squareWords(choice.stones[i]));
}

// The points the renju rules forbid to black in the position (none under other rules): FORBID,
// then each as x and y of two digits each, then a full stop.
void ProtocolSession::showForbidden() {
    std::string text = "FORBID ";
    if (board().rule == Rule::Renju) {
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

// INFO: the key's value into the settings it sets (a command without a readable value was
// refused with the rest of its line and changes nothing).
void ProtocolSession::runInfo(const Command& c) {
    if (!c.value) return;
    const int64_t v = *c.value;
    Settings& s = engine_->settings;
    const std::string& key = c.key;
    if (key == "timeout_turn") s.turnBudgetMs = budgetOfTurn(v);
    else if (key == "timeout_match") s.matchTimeoutMs = v;
    else if (key == "time_left") s.timeLeftMs = v;
    else if (key == "time_increment") s.incrementMs = std::clamp<int64_t>(v, 0, MaxIncrementMs);
    else if (key == "show_detail") showDetail = v < 0 ? 1 : static_cast<int32_t>(v);
    else if (key == "max_depth")
        s.depthLimit = v <= 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(v, DeepestLimit));
    else if (key == "max_node") s.nodeLimit = std::max<int64_t>(v, 0);
    else if (key == "rule") {
        // A rule of its own changes what every shape means: the caches go, and the board is
        // built again with the rule's shapes.
        s.rule = static_cast<int32_t>(v);
        if (game_.setRule(ruleFromInfo(s.rule))) engine_->clearCaches();
    } else if (key == "max_memory") {
        s.maxMemoryBytes = std::max<int64_t>(v, 0);
        engine_->applyMemorySettings();
    } else if (key == "hash_size") {
        s.cacheLimitBytes = std::max<int64_t>(v, 0) * 1024;
        engine_->applyMemorySettings();
    } else if (key == "choice_margin")
        s.choiceMargin = std::max<int32_t>(static_cast<int32_t>(v), 0);
    else if (key == "choice_seed") s.choiceSeed = static_cast<uint64_t>(v);
    else if (key == "pondering") s.pondering = v != 0;
    else if (key == "thread_num")
        s.threads = v <= 0 ? 1 : static_cast<int32_t>(std::min<int64_t>(v, availableThreads()));
}

void ProtocolSession::runCommand(const Command& c) {
    switch (c.kind) {
        case CommandKind::End:
            return end();
        case CommandKind::Board:
            return game_.beginBlock(Game::Block::Board);
        case CommandKind::YxBoard:
            return game_.beginBlock(Game::Block::YxBoard);
        case CommandKind::Swap2Board:
            return game_.beginBlock(Game::Block::Swap2);
        case CommandKind::Start:
        case CommandKind::RectStart:
            if (!c.readable) {
                game_.clear();
                return reply("ERROR " + c.refusal);
            }
            return startGame(c.x, c.y);
        case CommandKind::Restart:
            game_.clear();
            return reply("OK");
        case CommandKind::Takeback:
            // Undo in a GUI: only the newest stone can be taken back, and it is named.
            if (!c.readable) return reply("ERROR " + c.refusal);
            if (!game_.inRange(c.x, c.y) || !game_.takeBack(Game::square(c.x, c.y)))
                return reply("ERROR not the newest stone");
            return reply("OK");
        case CommandKind::Begin:
            return playEngineMove();
        case CommandKind::Turn: {
            if (!c.readable) return reply("ERROR " + c.refusal);
            if (!game_.inRange(c.x, c.y)) return reply("ERROR square off the board");
            const Move m = Game::square(c.x, c.y);
            if (board().squares[m.x][m.y] != Empty) return reply("ERROR square taken");
            make(board(), m, board().sideToMove);
            return playEngineMove();
        }
        case CommandKind::Info:
            return runInfo(c);
        case CommandKind::About:
            return reply(AboutLine);
        case CommandKind::YxStop:
            return;  // outside a search there is nothing to stop
        case CommandKind::YxHashClear:
            return engine_->clearCaches();
        case CommandKind::YxShowInfo: {
            // What a board GUI asks of an engine's limits: the search threads it may ask for,
            // and the largest cache size as the base-2 logarithm of kilobytes.
            int64_t kilobytes = MemoryLimitBytes / 1024;
            int log2 = 0;
            while (kilobytes > 1) {
                kilobytes /= 2;
                ++log2;
            }
            reply("MESSAGE INFO MAX_THREAD_NUM " + std::to_string(availableThreads()));
            return reply("MESSAGE INFO MAX_HASH_SIZE " + std::to_string(log2));
        }
        case CommandKind::YxNbest:
            // The N best moves with values searched for each, then the best one played.
            if (!c.readable) return reply("ERROR " + c.refusal);
            return playEngineMove(std::min(c.x, MostRankedMoves));
        case CommandKind::YxShowForbid:
            return showForbidden();
        case CommandKind::YxSwap2Step1:
            return answerSwap2Step(1);
        case CommandKind::YxSwap2Step2:
            return answerSwap2Step(2);
        case CommandKind::YxSwap2Step3:
            return answerSwap2Step(3);
        case CommandKind::Unknown:
            return reply("UNKNOWN command " + quotedWord(c.word));
        case CommandKind::TooLong:
            return reply("UNKNOWN command too long");
    }
}

// One line of a block: a stone, DONE or END. A block cut off by the end of input is dropped:
// the manager is gone, nothing is placed and nothing is answered.
void ProtocolSession::runBlockLine(InputReader& reader, const BlockLine& line) {
    switch (line.kind) {
        case BlockLine::Done: {
            const Game::Block kind = game_.endBlock();
            if (kind == Game::Block::Swap2) return answerSwap2();
            // After BOARD the engine moves when the block asks for its move; yxboard only sets
            // the position.
            if (game_.engineAnswers()) {
                game_.placePending();
                playEngineMove();
            }
            return;
        }
        case BlockLine::End:
            return end();
        case BlockLine::TooLong:
            reply("ERROR line too long");
            return dropLine(reader);
        case BlockLine::Bad:
            reply("ERROR bad board line");
            return dropLine(reader);
        case BlockLine::Stone:
            if (const std::string why = game_.addLine(line.x, line.y, line.field, !line.twoNumbers);
                !why.empty()) {
                reply("ERROR " + why);
                dropLine(reader);
            }
            return;
    }
}

bool ProtocolSession::runUnit(InputReader& reader) {
    reader.startUnit();
    if (game_.block() != Game::Block::None) {
        const std::optional<BlockLine> line = readBlockLine(reader);
        if (!line) {
            if (!reader.starved()) game_.dropBlock();
            return false;
        }
        runBlockLine(reader, *line);
        return true;
    }
    const std::optional<Command> c = readCommand(reader);
    if (!c || reader.starved()) return false;
    if (c->kind != CommandKind::TooLong) game_.placePending();
    if (c->dropRest) dropLine(reader);
    runCommand(*c);
    return true;
}

void ProtocolSession::feed(std::string_view text) {
    if (ended_) return;
    input_.append(text);
    run(false);
    runArrived();
    while (ponderNext_ && !ended_) {
        ponder();
        runArrived();
    }
    ponderNext_ = false;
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
    // A block without its DONE goes; the stones of an ended one still wait for the next command.
    if (game_.block() != Game::Block::None) game_.dropBlock();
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
        replies_.clear();
        const bool ran = runUnit(reader);
        if (reader.starved()) {
            discarding_ = false;  // the unit runs again, whole, once more input has come
            break;
        }
        if (ran && afterCommand) afterCommand();
        if (reply_)
            for (const std::string& line : replies_) reply_(line);
        replies_.clear();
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
    Engine& e = *engine_;
    e.stop.request.store(StopRequest::None);
    if (!poll_) return;
    pollArrived();
    closedBeforeSearch_ = inputClosed_;
    const size_t lastEnd = arrived_.find_last_of("\r\n");
    judged_ = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    e.stop.inputCheck = [this] { watch(); };
}

void ProtocolSession::watch() {
    std::atomic<StopRequest>& request = engine_->stop.request;
    pollArrived();
    // The manager has gone: nobody is waiting for the move.
    if (inputClosed_ && !closedBeforeSearch_) request.store(StopRequest::End);
    // On the opponent's time any command ends the search (it runs once the search is over).
    if (pondering_ && request.load() == StopRequest::None &&
        arrived_.find_first_not_of(" \t\r\n") != std::string::npos)
        request.store(StopRequest::Stop);
    while (true) {
        const size_t end = arrived_.find_first_of("\r\n", judged_);
        if (end == std::string::npos) return;
        InputReader line(std::string_view(arrived_).substr(judged_, end - judged_), true);
        judged_ = end + 1;
        std::string word;
        if (!line.readWord(word)) continue;
        const std::string command = upperCase(word);
        if (command == "END") request.store(StopRequest::End);
        else if (command == "YXSTOP" && request.load() == StopRequest::None)
            request.store(StopRequest::Stop);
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
