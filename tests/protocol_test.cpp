#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_check.h"
#include "board_fixture.h"
#include "engine_fixture.h"
#include "protocol/command_loop.h"
#include "protocol/input_reader.h"
#include "protocol_driver.h"
#include "search/cache_blocks.h"
#include "search/caches.h"
#include "search/node_search.h"
#include "search/settings.h"
#include "search/stop.h"
#include "search/think.h"

using namespace quintet;

namespace {

class CommandLoopTest : public testing::Test {
protected:
    // Short moves: these tests are about the replies, not the choice of move.
    void SetUp() override { settings().turnBudgetMs = budgetOfTurn(300); }

    Settings& settings() { return session.engine().settings; }
    Engine& engine() { return session.engine(); }
    size_t tableEntries() { return engine().table.entries(); }
    uint64_t searchNodeCount() { return engine().mainContext().searchNodes.load(); }
    bool moveListsEmpty() {
        for (int n = 0; n < MoveListMaps; ++n)
            if (engine().mainContext().moveLists.entries(n) != 0) return false;
        return true;
    }

    // Feeds input to the session and returns the reply lines.
    std::vector<std::string> send(const std::string& input) { return replyLines(session, input); }

    Board& board() { return session.board(); }
    CellState square(int x, int y) { return board().squares[x + 5][y + 5]; }

    // A reply names an empty-before, now occupied square of the playing area.
    void expectPlayedMove(const std::string& reply, Player player) {
        int x = -1, y = -1;
        ASSERT_TRUE(isMoveReply(reply, board().size, &x, &y)) << reply;
        EXPECT_EQ(square(x, y), static_cast<CellState>(player)) << reply;
        EXPECT_TRUE(board().moveHistory.back().move == at(x, y)) << reply;
    }

    ProtocolSession session;
};

using Lines = std::vector<std::string>;

// The text report and the replies, without the live display's MESSAGE REALTIME lines (which
// INFO show_detail 1 writes too).
Lines textReport(const Lines& lines) {
    Lines text;
    for (const std::string& l : lines)
        if (l.rfind("MESSAGE REALTIME ", 0) != 0) text.push_back(l);
    return text;
}

}  // namespace

TEST_F(CommandLoopTest, StartAcceptsSixToTwentyTwo) {
    const struct {
        const char* input;
        const char* reply;
        int boardSize;
    } cases[] = {
        {"START 15", "OK", 15},
        {"start 15", "OK", 15},
        {"Start 15", "OK", 15},
        {"START 6", "OK", 6},
        {"START 22", "OK", 22},
        {"START 20\r\n", "OK", 20},
        {"start 15 15", "OK", 15},
        {"RECTSTART 20,20", "OK", 20},
        {"rectstart 12 , 12", "OK", 12},
        {"START 5", "ERROR unsupported board size 5", 15},
        {"START 31", "ERROR unsupported board size 31", 15},
        {"START 23", "ERROR unsupported board size 23", 15},
        {"START 30", "ERROR unsupported board size 30", 15},
        {"START -1", "ERROR unsupported board size -1", 15},
        {"START x", "ERROR bad board size", 15},
        {"START 15x", "ERROR bad board size", 15},
        {"START 15 20", "ERROR only square boards are played", 15},
        {"RECTSTART 15,20", "ERROR only square boards are played", 15},
        {"RECTSTART 23,23", "ERROR unsupported board size 23", 15},
        {"RECTSTART 15", "ERROR bad board size", 15},
    };
    for (const auto& c : cases) {
        session = ProtocolSession{};
        send("START 15\n");
        settings().turnBudgetMs = budgetOfTurn(300);
        EXPECT_EQ(send(c.input), Lines{c.reply}) << c.input;
        EXPECT_EQ(board().size, c.boardSize) << c.input;
    }
}

TEST_F(CommandLoopTest, FailedStartResetsButKeepsTheSize) {
    send("START 15\nTURN 3,3\n");
    ASSERT_EQ(board().stoneCount(), 2);
    EXPECT_EQ(send("START 25\n"), Lines{"ERROR unsupported board size 25"});
    EXPECT_EQ(board().stoneCount(), 0);
    send("TURN 3,3\n");
    ASSERT_EQ(board().stoneCount(), 2);
    EXPECT_EQ(send("START 99999999999\n"), Lines{"ERROR bad board size"});
    EXPECT_EQ(board().stoneCount(), 0) << "a size too large to read empties the board too";
    EXPECT_EQ(board().size, 15);
}

// The same stones hash alike on every board size, so a search on one size must not answer from
// what the caches learnt on another: a new size empties them, the same size keeps them.
TEST_F(CommandLoopTest, ANewBoardSizeStartsWithEmptyCaches) {
    const std::string stones = "BOARD\n7,7,2\n8,8,1\n9,7,2\n8,6,1\n7,9,2\nDONE\n";
    settings().depthLimit = 4;
    settings().turnBudgetMs = budgetOfTurn(60000);  // the depth, not the clock, ends each search
    readCachesAsResident(engine());
    send("START 15\n");
    const uint64_t first = searchNodeCount();
    const Lines fresh = send(stones);
    const uint64_t freshNodes = searchNodeCount() - first;

    send("START 20\n" + stones);
    ASSERT_GT(tableEntries(), 0u);
    EXPECT_EQ(send("START 20\n"), Lines{"OK"});
    EXPECT_GT(tableEntries(), 0u) << "the same size keeps them";
    EXPECT_EQ(send("START 99\n"), Lines{"ERROR unsupported board size 99"});
    EXPECT_GT(tableEntries(), 0u) << "a refused size changes nothing";

    EXPECT_EQ(send("START 15\n"), Lines{"OK"});
    EXPECT_EQ(tableEntries(), 0u);
    EXPECT_TRUE(moveListsEmpty());
    const uint64_t before = searchNodeCount();
    EXPECT_EQ(send(stones), fresh) << "the same answer as with caches never used";
    EXPECT_EQ(searchNodeCount() - before, freshNodes) << "the same search, node for node";
}

// Before the first START the board is 20 x 20, and squares are read on it.
TEST_F(CommandLoopTest, BeforeTheFirstStartTheBoardIsTwentyWide) {
    EXPECT_EQ(board().size, 20);
    EXPECT_EQ(send("BOARD\n18,18,2\nDONE\n").size(), 1u);
    EXPECT_EQ(square(18, 18), Stone1);
    session = ProtocolSession{};
    EXPECT_EQ(send("BEGIN\nTURN 20,0\n"), (Lines{"10,10", "ERROR square off the board"}));
}

TEST_F(CommandLoopTest, BeginOnAnEmptyBoardAnswersTheCentre) {
    EXPECT_EQ(send("START 15\nBEGIN\n"), (Lines{"OK", "7,7"}));
    EXPECT_EQ(square(7, 7), Stone1);
    EXPECT_EQ(send("START 20\nBEGIN\n"), (Lines{"OK", "10,10"}));
    EXPECT_EQ(square(10, 10), Stone1);
}

TEST_F(CommandLoopTest, TurnChecksRangeAndEmptiness) {
    send("START 15\n");
    EXPECT_EQ(send("TURN 15,0\n"), Lines{"ERROR square off the board"});
    EXPECT_EQ(send("TURN 0,-1\n"), Lines{"ERROR square off the board"});
    EXPECT_EQ(board().stoneCount(), 0);

    Lines r = send("TURN 14,14\n");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(square(14, 14), Stone1);
    expectPlayedMove(r[0], 2);

    EXPECT_EQ(send("TURN 14,14\n"), Lines{"ERROR square taken"});
    EXPECT_EQ(board().stoneCount(), 2);
    EXPECT_EQ(checkBoard(board()), "");
}

TEST_F(CommandLoopTest, SeparatorIsAnyNonBlankByte) {
    for (const char* input : {"TURN 7,7\n", "TURN 7 , 7\n", "TURN 7;7\n", "turn 7\t,\t7\r\n"}) {
        session = ProtocolSession{};
        send("START 15\n");
        const Lines r = send(input);
        ASSERT_EQ(r.size(), 1u) << input;
        EXPECT_EQ(square(7, 7), Stone1) << input;
    }
}

TEST_F(CommandLoopTest, UnreadableNumbersAreRejectedWithTheRestOfTheLine) {
    send("START 15\n");
    const Lines bad{"ERROR bad square"};
    EXPECT_EQ(send("TURN a,b 7,7\nRESTART\n"), (Lines{"ERROR bad square", "OK"}));
    EXPECT_EQ(send("TURN 3,\nRESTART\n"), (Lines{"ERROR bad square", "OK"}));
    EXPECT_EQ(send("TURN\n7,7\nRESTART\n"),
              (Lines{"ERROR bad square", "UNKNOWN command 7,7", "OK"}))
        << "a command's arguments are on its own line";
    EXPECT_EQ(send("TURN 99999999999,1\n"), bad);
    EXPECT_EQ(send("TURN 7,7x\n"), bad);
    EXPECT_EQ(send("TURN 7,7,1\n"), bad);
    EXPECT_EQ(send("TAKEBACK x\n"), bad);
    EXPECT_EQ(board().stoneCount(), 0);
}

// A word that is no command gets one UNKNOWN line, and the rest of its line goes with it;
// the commands without a reply stay silent.
TEST_F(CommandLoopTest, UnknownWordsAreAnsweredUnknown) {
    const struct {
        std::string input;
        Lines replies;
    } cases[] = {
        {"STARTX 15\nSTAR 15\nTURN7,7\nhello\n",
         {"UNKNOWN command STARTX", "UNKNOWN command STAR", "UNKNOWN command TURN7,7",
          "UNKNOWN command hello"}},
        {"PLAY 7,7 START 15\nRESTART\n", {"UNKNOWN command PLAY", "OK"}},
        {"yxbalance 3\nyxdatabase x\n",
         {"UNKNOWN command yxbalance", "UNKNOWN command yxdatabase"}},
        {"\x01\xff\n", {"UNKNOWN command ??"}},
        {std::string(40, 'Q') + "\n", {"UNKNOWN command " + std::string(32, 'Q') + "..."}},
        {"INFO\nINFO bogus 7\nyxboard\nDONE\nyxhashclear\nyxstop\nEND\n", {}},
    };
    for (const auto& c : cases) {
        session = ProtocolSession{};
        EXPECT_EQ(send(c.input), c.replies) << c.input;
        EXPECT_EQ(board().stoneCount(), 0);
    }
}

TEST_F(CommandLoopTest, TheGuiExtensions) {
    const Lines info = send("YXSHOWINFO\n");
    EXPECT_EQ(info, (Lines{"MESSAGE INFO MAX_THREAD_NUM " + std::to_string(availableThreads()),
                           "MESSAGE INFO MAX_HASH_SIZE 18"}))
        << "the caches are emptied at 270 MiB: 2^18 KB is the largest whole power";
    EXPECT_GE(availableThreads(), 1);
    EXPECT_EQ(send("yxshowforbid\n"), Lines{"FORBID ."}) << "nothing is forbidden in freestyle";
    send("START 15\nBOARD\n7,7,2\nDONE\n");
    ASSERT_GT(tableEntries(), 0u);
    EXPECT_EQ(send("yxhashclear\n"), Lines{});
    EXPECT_EQ(tableEntries(), 0u);
    EXPECT_TRUE(moveListsEmpty());
}

TEST_F(CommandLoopTest, AboutAnswersOneLine) {
    const Lines r = send("ABOUT\n");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].rfind("name=\"Quintet\", version=\"", 0), 0u) << r[0];
    EXPECT_NE(r[0].find("author=\"Quintet developers\""), std::string::npos);
    EXPECT_NE(r[0].find("country=\""), std::string::npos);
}

TEST_F(CommandLoopTest, BoardWithOwnStoneLastIsPlacedAndAnswered) {
    send("START 15\n");
    const Lines r = send("BOARD\n1,1,1\n2,2,2\nDONE\n");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(square(1, 1), Stone1);
    EXPECT_EQ(square(2, 2), Stone2);
    expectPlayedMove(r[0], 1);
}

TEST_F(CommandLoopTest, BoardEndingOnOwnStoneWaitsForTheNextCommand) {
    send("START 15\n");
    EXPECT_EQ(send("BOARD\n1,1,2\n2,2,1\nDONE\n"), Lines{});
    EXPECT_EQ(board().stoneCount(), 0);
    EXPECT_TRUE(session.game().pending());
    EXPECT_EQ(send("INFO time_left 100000\n"), Lines{});
    EXPECT_FALSE(session.game().pending());
    EXPECT_EQ(square(1, 1), Stone1);
    EXPECT_EQ(square(2, 2), Stone2);
    const Lines r = send("TURN 3,3\n");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(square(3, 3), Stone1);
    expectPlayedMove(r[0], 2);
}

TEST_F(CommandLoopTest, BoardRejectsBadLinesAndGoesOn) {
    send("START 15\n");
    const Lines r = send(
        "BOARD\n3,3,7\n1,x,1\n4,4\n15,0,1\n1,1,1\n1,1,2\n3,3,1,9\n4,4,2x\n5 , 5 , 2\n"
        "DONE\n");
    const Lines errors = {"ERROR field must be 1, 2 or 3", "ERROR bad board line",
                          "ERROR bad board line",          "ERROR square off the board",
                          "ERROR square given twice",      "ERROR bad board line",
                          "ERROR bad board line"};
    ASSERT_EQ(r.size(), errors.size() + 1);
    for (size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(r[i], errors[i]) << i;
    EXPECT_EQ(square(1, 1), Stone1);
    EXPECT_EQ(square(5, 5), Stone2) << "blanks around the separators, as in TURN";
    EXPECT_EQ(board().stoneCount(), 3) << "the two stones read, and the engine's";
    expectPlayedMove(r.back(), 1);
}

TEST_F(CommandLoopTest, EmptyBoardBlockIsAnsweredLikeBegin) {
    send("START 15\n");
    EXPECT_EQ(send("BOARD\nDONE\n"), Lines{"7,7"});
    EXPECT_EQ(square(7, 7), Stone1);
    EXPECT_EQ(send("BOARD\n15,15,1\nDONE\n"), (Lines{"ERROR square off the board", "7,7"}));
}

TEST_F(CommandLoopTest, BoardStonesInAnyOrderKeepTheirOwners) {
    const struct {
        const char* block;
        std::vector<std::pair<int, CellState>> expected;  // x = y of each stone, owner
        Player engine;                                    // the engine's player when it moves
    } cases[] = {
        // Own stones first, then the opponent's: interleaved, own first on a tie.
        {"1,1,1 3,3,1 2,2,2 4,4,2", {{1, Stone1}, {2, Stone2}, {3, Stone1}, {4, Stone2}}, 1},
        // The opponent has one stone more: its group goes first.
        {"1,1,2 3,3,2 5,5,2 2,2,1 4,4,1",
         {{1, Stone1}, {2, Stone2}, {3, Stone1}, {4, Stone2}, {5, Stone1}},
         2},
        // The engine has one more: its group first, and the opponent is to move.
        {"2,2,2 1,1,1 3,3,1", {{1, Stone1}, {2, Stone2}, {3, Stone1}}, 0},
        // Alternating lists keep the placing in list order.
        {"1,1,2 2,2,1 3,3,2", {{1, Stone1}, {2, Stone2}, {3, Stone1}}, 2},
        // Groups two apart: list order, each stone its owner's.
        {"1,1,1 2,2,1 3,3,1", {{1, Stone1}, {2, Stone1}, {3, Stone1}}, 0},
        // A continuous game, whose finished line has left the board for closed squares: the
        // engine moves whatever the last line, as its own colour.
        {"1,1,2 2,2,1 3,3,1 4,4,1 9,9,3", {{1, Stone1}, {2, Stone2}, {3, Stone2}, {4, Stone2}}, 2},
        {"1,1,2 2,2,1 9,9,3", {{1, Stone1}, {2, Stone2}}, 2},
        {"1,1,1 2,2,2 3,3,2 4,4,2 9,9,3", {{1, Stone1}, {2, Stone2}, {3, Stone2}, {4, Stone2}}, 1},
    };
    for (const auto& c : cases) {
        session = ProtocolSession{};
        send("START 15\n");
        std::string block = std::string("BOARD\n") + c.block + "\nDONE\n";
        Lines r = send(block);
        if (c.engine == 0) {
            EXPECT_EQ(r, Lines{}) << c.block;
            r = send("INFO time_left 100000\n");  // any command places the pending stones
        }
        for (auto [xy, owner] : c.expected)
            EXPECT_EQ(square(xy, xy), owner) << c.block << " " << xy;
        if (c.engine != 0) {
            ASSERT_EQ(r.size(), 1u) << c.block;
            expectPlayedMove(r[0], c.engine);
        }
        EXPECT_EQ(checkBoard(board()), "") << c.block;
    }
}

TEST_F(CommandLoopTest, TakebackRemovesTheNamedNewestStone) {
    send("START 15\n");
    const Lines r = send("TURN 7,7\n");
    ASSERT_EQ(r.size(), 1u);
    const Lines notNewest{"ERROR not the newest stone"};
    EXPECT_EQ(send("TAKEBACK 7,7\n"), notNewest);
    EXPECT_EQ(send("TAKEBACK 15,0\n"), notNewest);
    EXPECT_EQ(board().stoneCount(), 2);
    EXPECT_EQ(send("TAKEBACK " + r[0] + "\n"), Lines{"OK"});
    EXPECT_EQ(board().stoneCount(), 1);
    EXPECT_EQ(board().sideToMove, 2u);
    EXPECT_EQ(send("TAKEBACK 7,7\n"), Lines{"OK"});
    EXPECT_EQ(board().stoneCount(), 0);
    EXPECT_EQ(send("TAKEBACK 7,7\n"), notNewest);  // empty board
    EXPECT_EQ(checkBoard(board()), "");
}

TEST_F(CommandLoopTest, RestartAndEnd) {
    send("START 15\nTURN 7,7\n");
    EXPECT_EQ(send("RESTART\n"), Lines{"OK"});
    EXPECT_EQ(board().stoneCount(), 0);
    EXPECT_EQ(board().size, 15);
    send("TURN 7,7\n");
    // END empties the board and ends the loop: what follows is not read.
    EXPECT_EQ(send("END\nSTART 15\n"), Lines{});
    EXPECT_EQ(board().stoneCount(), 0);
}

// A move gets t - 170 ms from 340 ms on, half the turn below that, and 10 ms at the least: the
// budget leaves time for the reply within every turn, and more time given never means less
// taken.
TEST_F(CommandLoopTest, TheTurnBudgetNeverFallsAsTheTimeoutRises) {
    int64_t last = 0;
    for (int32_t t = 0; t <= 2000; ++t) {
        send("INFO timeout_turn " + std::to_string(t) + "\n");
        const int64_t budget = settings().turnBudgetMs;
        EXPECT_GE(budget, last) << t;
        EXPECT_EQ(budget, t >= 340 ? t - 170 : std::max(t / 2, 10)) << t;
        if (t >= 20) {
            EXPECT_LE(budget, t - std::min(t / 2, 170)) << t;
        }
        last = budget;
    }
}

TEST_F(CommandLoopTest, InfoKeys) {
    const struct {
        const char* input;
        int64_t budget, matchTimeout, timeLeft;
    } cases[] = {
        {"INFO timeout_turn 99", 49, 180000, 180000},
        {"INFO timeout_turn 100", 50, 180000, 180000},
        {"INFO timeout_turn 339", 169, 180000, 180000},
        {"INFO timeout_turn 340", 170, 180000, 180000},
        {"INFO timeout_turn 341", 171, 180000, 180000},
        {"INFO timeout_turn 5000", 4830, 180000, 180000},
        {"INFO timeout_turn 0", 10, 180000, 180000},
        {"INFO timeout_match 9000000000", 29990, 9000000000, 180000},
        {"INFO time_left -5", 29990, 180000, -5},
        {"INFO time_left 2147483647", 29990, 180000, 2147483647},
        {"INFO TIMEOUT_TURN 5000", 29990, 180000, 180000},
        {"INFO max_memory 367001600 INFO game_type 1 INFO rule 0 INFO folder /tmp/x", 29990, 180000,
         180000},
        {"INFO evaluate 7,7", 29990, 180000, 180000},
        {"INFO time_left\nINFO timeout_turn 1000", 830, 180000, 180000},
        {"INFO time_left abc\nINFO timeout_turn 1000", 830, 180000, 180000},
    };
    for (const auto& c : cases) {
        session = ProtocolSession{};
        EXPECT_EQ(send(c.input), Lines{}) << c.input;
        EXPECT_EQ(settings().turnBudgetMs, c.budget) << c.input;
        EXPECT_EQ(settings().matchTimeoutMs, c.matchTimeout) << c.input;
        EXPECT_EQ(settings().timeLeftMs, c.timeLeft) << c.input;
    }
    // The increment: milliseconds the clock gains a move, none when negative, at most a day.
    const struct {
        const char* input;
        int64_t increment;
    } increments[] = {{"INFO time_increment 3000", 3000},
                      {"INFO time_increment -5", 0},
                      {"INFO time_increment 9000000000000", 86400000}};
    for (const auto& c : increments) {
        session = ProtocolSession{};
        EXPECT_EQ(send(c.input), Lines{}) << c.input;
        EXPECT_EQ(settings().incrementMs, c.increment) << c.input;
    }
}

TEST_F(CommandLoopTest, LargeBoardsPastFourHundredStones) {
    // 21 x 21: the block holds 420 stones, then the engine and the opponent play on.
    send("START 21\n");
    std::string block = "BOARD\n";
    int placed = 0;
    for (int x = 0; x < 21 && placed < 420; ++x)
        for (int y = 0; y < 21 && placed < 420; ++y, ++placed)
            block +=
                std::to_string(x) + "," + std::to_string(y) + "," + (placed % 2 ? "1" : "2") + "\n";
    block += "DONE\n";
    send(block + "INFO time_left 100000\n");
    ASSERT_EQ(board().stoneCount(), 420);
    const Lines r = send("TURN 20,20\n");
    ASSERT_EQ(r.size(), 1u);
    expectPlayedMove(r[0], board().moveHistory.back().player);
    EXPECT_EQ(checkBoard(board()), "");
}

TEST_F(CommandLoopTest, FullBoardLeavesNoMove) {
    // 6 x 6, every square given: the engine has no square to answer with.
    send("START 6\n");
    std::string block = "BOARD\n";
    for (int i = 0; i < 36; ++i)
        block +=
            std::to_string(i / 6) + "," + std::to_string(i % 6) + "," + (i % 2 ? "2" : "1") + "\n";
    EXPECT_EQ(send(block + "DONE\n"), Lines{"ERROR no empty square left"});
    EXPECT_EQ(board().stoneCount(), 36);
    EXPECT_EQ(send("TURN 0,0\n"), Lines{"ERROR square taken"});
}

// Arguments come from their own line: a read that meets a line end fails and leaves it.
TEST(InputReader, ArgumentsStayOnTheirLine) {
    InputReader reader("TURN\n7,7 x\r8", true);
    std::string word;
    int32_t v = 0;
    char c = 0;
    EXPECT_TRUE(reader.readWord(word));
    EXPECT_FALSE(reader.readInt32(v));
    EXPECT_FALSE(reader.readSeparator(c));
    EXPECT_FALSE(reader.readWordOnLine(word));
    EXPECT_TRUE(reader.atLineEnd());
    reader.skipRestOfLine();
    EXPECT_TRUE(reader.lineEnded());
    EXPECT_TRUE(reader.readInt32(v) && reader.readSeparator(c) && reader.readInt32(v));
    EXPECT_TRUE(reader.argumentEnds());
    EXPECT_FALSE(reader.atLineEnd()) << "x is still on the line";
    std::string rest;
    EXPECT_TRUE(reader.readRestOfLine(rest));
    EXPECT_EQ(rest, "x");
    EXPECT_TRUE(reader.readInt32(v));
    EXPECT_EQ(v, 8);
    EXPECT_FALSE(reader.starved());
}

// A unit reads at most MaxUnitBytes: further, every read fails as overlong, arrived or not.
TEST(InputReader, AUnitReadsAtMostItsLimit) {
    for (bool closed : {true, false}) {
        const std::string text = std::string(MaxUnitBytes + 10, 'X') + " 15\n";
        InputReader reader(text, closed);
        reader.startUnit();
        std::string word;
        EXPECT_FALSE(reader.readWord(word));
        EXPECT_TRUE(reader.overlong());
        EXPECT_FALSE(reader.starved());
        EXPECT_EQ(reader.position(), MaxUnitBytes);
    }
    const std::string justFits = std::string(MaxUnitBytes - 1, '1') + "\n";
    InputReader fits(justFits, true);
    fits.startUnit();
    std::string word;
    EXPECT_TRUE(fits.readWord(word));
}

TEST(InputReader, NumbersAndWords) {
    InputReader reader("  -12 +7 x 2147483648 9223372036854775807 -9223372036854775808\n", true);
    int32_t v32 = 0;
    int64_t v64 = 0;
    std::string word;
    EXPECT_TRUE(reader.readInt32(v32));
    EXPECT_EQ(v32, -12);
    EXPECT_TRUE(reader.readInt32(v32));
    EXPECT_EQ(v32, 7);
    EXPECT_FALSE(reader.readInt32(v32));  // 'x' is left unread
    EXPECT_TRUE(reader.readWord(word));
    EXPECT_EQ(word, "x");
    EXPECT_FALSE(reader.readInt32(v32));  // too large for 32 bits
    EXPECT_TRUE(reader.readInt64(v64));
    EXPECT_EQ(v64, INT64_MAX);
    EXPECT_TRUE(reader.readInt64(v64));
    EXPECT_EQ(v64, INT64_MIN);
    EXPECT_FALSE(reader.readWord(word));
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.starved());
}

TEST(InputReader, ReadsThatRunIntoInputStillToComeFail) {
    // A number or word that reaches the end of what has arrived may go on; so may the blanks.
    const struct {
        const char* text;
        bool (*read)(InputReader&);
    } cases[] = {
        {"START 15",
         [](InputReader& r) {
             std::string w;
             int32_t v = 0;
             return r.readWord(w) && r.readInt32(v);
         }},
        {"BEGIN",
         [](InputReader& r) {
             std::string w;
             return r.readWord(w);
         }},
        {"TURN 7,  ",
         [](InputReader& r) {
             std::string w;
             int32_t v = 0;
             char c = 0;
             return r.readWord(w) && r.readInt32(v) && r.readSeparator(c) && r.readInt32(v);
         }},
        {"INFO folder C:\\Tournament",
         [](InputReader& r) {
             std::string w;
             return r.readWord(w) && r.readWord(w) && r.readRestOfLine(w);
         }},
        {"START 15 ",
         [](InputReader& r) {
             std::string w;
             int32_t v = 0;
             return r.readWord(w) && r.readInt32(v) && r.atLineEnd();
         }},
    };
    for (const auto& c : cases) {
        InputReader open(c.text, false);
        c.read(open);
        EXPECT_TRUE(open.starved()) << c.text;
        std::string word;
        EXPECT_FALSE(open.readWord(word)) << "every read after it fails: " << c.text;
        InputReader closed(c.text, true);
        c.read(closed);
        EXPECT_FALSE(closed.starved()) << c.text;
    }
    InputReader complete("START 15\n", false);
    int32_t n = 0;
    std::string word;
    EXPECT_TRUE(complete.readWord(word) && complete.readInt32(n));
    EXPECT_EQ(n, 15);
    EXPECT_FALSE(complete.starved());
}

namespace {

// Replies of a session fed the input in pieces of the given sizes (cycled), then finished; its
// searches go to depth 2, so that the moves do not depend on the clock.
std::vector<std::string> fedInPieces(const std::string& input, const std::vector<size_t>& sizes) {
    std::vector<std::string> lines;
    ProtocolSession session([&](std::string_view line) { lines.emplace_back(line); });
    session.engine().settings.depthLimit = 2;
    size_t at = 0;
    for (size_t i = 0; at < input.size(); ++i) {
        const size_t n = std::min(sizes[i % sizes.size()], input.size() - at);
        session.feed(std::string_view(input).substr(at, n));
        at += n;
    }
    session.finish();
    EXPECT_EQ(checkBoard(session.board()), "");
    return lines;
}

}  // namespace

TEST(ProtocolSessionFeed, PiecesOfAnySizeGiveTheSameReplies) {
    const std::string input =
        "ABOUT\r\nSTART 15\r\nINFO timeout_turn 60000\nINFO folder x\nINFO bogus 7\nBOARD\n"
        "7,7,1\n8,8,2\n9,9,7\n7,8,1\n  DONE\nTURN 7,9\nTURN a,b\nTURN 3,\nRESTART\nTAKEBACK 1,1\n"
        "BEGIN\nTAKEBACK 7,7\nstart 6\nBOARD\n0,0,2\nDONE\nTURN 99,0\nBOARD\n1,1,1\n";
    const std::vector<std::string> whole = fedInPieces(input, {input.size() + 1});
    ASSERT_GE(whole.size(), 12u);
    for (const std::vector<size_t>& sizes : std::vector<std::vector<size_t>>{
             {1}, {2}, {3, 1, 7}, {5, 11}, {13}, {64}, {input.size()}}) {
        EXPECT_EQ(fedInPieces(input, sizes), whole) << "pieces of " << sizes[0];
    }
}

TEST(ProtocolSessionFeed, ACommandWaitsForTheRestOfItsLine) {
    std::vector<std::string> lines;
    ProtocolSession session([&](std::string_view line) { lines.emplace_back(line); });
    session.feed("START 1");
    EXPECT_TRUE(lines.empty()) << "the size may go on";
    session.feed("5\nBOARD\n7,7,2\n");
    EXPECT_EQ(lines, Lines{"OK"});
    EXPECT_TRUE(session.game().pending()) << "the block is open";
    session.feed("DO");
    EXPECT_EQ(lines, Lines{"OK"});
    session.engine().settings.depthLimit = 2;
    session.feed("NE\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(isMoveReply(lines[1], 15));
    EXPECT_EQ(session.board().stoneCount(), 2);
}

TEST_F(CommandLoopTest, ShowDetailReportsEachIterationBeforeTheMove) {
    send("START 15\nINFO timeout_turn 60000\n");
    settings().depthLimit = 4;
    const Lines quiet = send("BOARD\n8,7,1\n7,7,2\nDONE\n");
    ASSERT_EQ(quiet.size(), 1u) << "silent by default";

    const Lines detailed = textReport(send("INFO show_detail 1\nBOARD\n8,7,1\n7,7,2\nDONE\n"));
    ASSERT_EQ(detailed.size(), 5u) << "depths 1 to 4, then the move";
    int64_t lastNodes = 0;
    for (int i = 0; i < 4; ++i) {
        std::istringstream fields(detailed[i]);
        std::string message, depthWord, moveWord, move, scoreWord, score, nodesWord, timeWord;
        int depth = 0;
        int64_t nodes = 0, time = -1;
        fields >> message >> depthWord >> depth >> moveWord >> move >> scoreWord >> score >>
            nodesWord >> nodes >> timeWord >> time;
        EXPECT_EQ(message + depthWord + moveWord + scoreWord + nodesWord + timeWord,
                  "MESSAGEdepthmovescorenodestime")
            << detailed[i];
        EXPECT_EQ(depth, i + 1);
        EXPECT_TRUE(isMoveReply(move, 15)) << detailed[i];
        EXPECT_TRUE(score == "win" || score == "loss" || std::to_string(std::stoi(score)) == score);
        EXPECT_GE(nodes, lastNodes);
        lastNodes = nodes;
        EXPECT_GE(time, 0);
    }
    EXPECT_EQ(detailed[3].substr(0, detailed[3].find(" score")),
              "MESSAGE depth 4 move " + detailed[4])
        << "the last iteration's move is the one played";

    EXPECT_EQ(send("INFO show_detail 0\nBOARD\n8,7,1\n7,7,2\nDONE\n").size(), 1u);
}

TEST_F(CommandLoopTest, ShowDetailCallsAProvenWinAWin) {
    // x to move can make two open threes at once at (7,7).
    send("START 15\nINFO timeout_turn 60000\nINFO show_detail 1\n");
    const Lines lines = textReport(
        send("BOARD\n5,7,1\n0,14,2\n6,7,1\n14,14,2\n7,5,1\n14,0,2\n7,6,1\n0,0,2\nDONE\n"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 2].find(" score win "), std::string::npos)
        << lines[lines.size() - 2];
    EXPECT_EQ(lines.back(), "7,7");
}

namespace {

// The squares of a report line's pv, in protocol coordinates.
std::vector<std::pair<int, int>> lineOfPlay(const std::string& line) {
    std::vector<std::pair<int, int>> squares;
    const size_t at = line.find(" pv");
    if (at == std::string::npos) return squares;
    std::istringstream words(line.substr(at + 3));
    for (std::string w; words >> w;) {
        int x = -1, y = -1;
        char comma = 0;
        std::istringstream(w) >> x >> comma >> y;
        squares.emplace_back(x, y);
    }
    return squares;
}

}  // namespace

// Every report line ends with the line of play the search expects: legal moves from the
// position searched, the first of them the line's move, the last line naming the move played.
TEST_F(CommandLoopTest, ReportLinesCarryALegalLineOfPlay) {
    const std::vector<std::string> blocks = {
        "7,7,1\n6,6,2\n7,5,1\n6,4,2\n", "7,7,2\n8,8,1\n9,7,2\n8,6,1\n7,9,2\n7,8,1\n8,7,2\n",
        "5,7,1\n0,14,2\n6,7,1\n14,14,2\n7,5,1\n14,0,2\n7,6,1\n0,0,2\n",  // a forced win
    };
    send("START 15\nINFO timeout_turn 60000\nINFO show_detail 1\nINFO max_depth 6\n");
    size_t longest = 0;
    for (const std::string& block : blocks) {
        const Lines lines = textReport(send("BOARD\n" + block + "DONE\n"));
        ASSERT_GE(lines.size(), 2u) << block;
        std::set<std::pair<int, int>> taken;
        std::istringstream stones(block);
        for (std::string s; stones >> s;) {
            int x = -1, y = -1;
            char c = 0;
            std::istringstream(s) >> x >> c >> y;
            taken.emplace(x, y);
        }
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            const auto pv = lineOfPlay(lines[i]);
            ASSERT_FALSE(pv.empty()) << lines[i];
            std::istringstream fields(lines[i]);
            std::string message, depthWord, moveWord, move;
            int depth = 0;
            fields >> message >> depthWord >> depth >> moveWord >> move;
            EXPECT_EQ(std::to_string(pv[0].first) + "," + std::to_string(pv[0].second), move)
                << lines[i];
            EXPECT_LE(pv.size(), static_cast<size_t>(depth + ThreatDepthLimit));
            std::set<std::pair<int, int>> seen = taken;
            for (const auto& square : pv) {
                EXPECT_TRUE(square.first >= 0 && square.first < 15 && square.second >= 0 &&
                            square.second < 15)
                    << lines[i];
                EXPECT_TRUE(seen.insert(square).second) << "a square taken twice: " << lines[i];
            }
            longest = std::max(longest, pv.size());
        }
        EXPECT_EQ(lines[lines.size() - 2].substr(0, lines[lines.size() - 2].find(" score")),
                  lines[lines.size() - 2].substr(0, lines[lines.size() - 2].find(" move ")) +
                      " move " + lines.back())
            << "the last report names the move played";
    }
    EXPECT_GE(longest, 3u) << "the lines go beyond the first move";
}

// INFO max_depth sets the deepest iteration, deeper than usual too; INFO max_node stops the
// search once it has searched that many nodes; 0 returns to the usual rule for both.
TEST_F(CommandLoopTest, MaxDepthAndMaxNodeLimitTheSearch) {
    const std::string position = "BOARD\n7,7,1\n6,6,2\n7,5,1\n6,4,2\nDONE\n";
    auto depths = [](const Lines& lines) {
        std::vector<int> out;
        for (const std::string& l : lines) {
            if (l.rfind("MESSAGE depth ", 0) != 0) continue;
            out.push_back(std::stoi(l.substr(14)));
        }
        return out;
    };
    auto nodes = [](const Lines& lines) {
        int64_t last = 0;
        for (const std::string& l : lines)
            if (l.rfind("MESSAGE depth ", 0) == 0)
                last = std::stoll(l.substr(l.find(" nodes ") + 7));
        return last;
    };
    send("START 15\nINFO timeout_turn 60000\nINFO show_detail 1\n");
    EXPECT_EQ(depths(send("INFO max_depth 1\n" + position)), (std::vector<int>{1}));
    EXPECT_EQ(depths(send("INFO max_depth 3\n" + position)), (std::vector<int>{1, 2, 3}));
    const Lines stopped = send("INFO max_depth 99\nINFO max_node 20000\n" + position);
    EXPECT_LT(depths(stopped).back(), 30) << "30 at most, and the node limit stops it";
    EXPECT_LE(nodes(stopped), 20000);
    EXPECT_EQ(settings().depthLimit, 30);

    // The node limit: the reports within it, and from the same caches the same move every
    // time (no clock involved).
    engine().clearCaches();
    const Lines limited = send("INFO max_depth 0\nINFO max_node 50000\n" + position);
    EXPECT_LE(nodes(limited), 50000);
    auto withoutTimes = [](const Lines& report) {
        Lines lines = textReport(report);  // the live display's lines follow the clock
        for (std::string& l : lines)
            if (const size_t t = l.find(" time "); t != std::string::npos)
                l.erase(t, l.find(" pv") - t);
        return lines;
    };
    engine().clearCaches();
    EXPECT_EQ(withoutTimes(send(position)), withoutTimes(limited));
    // Without a limit the same search goes past it (to a depth given, so that no clock counts).
    engine().clearCaches();
    const Lines unlimited = send("INFO max_depth 7\nINFO max_node 0\n" + position);
    EXPECT_GT(nodes(unlimited), 50000) << "no node limit";
    EXPECT_EQ(depths(unlimited).back(), 7);
}

// The GUI extensions and the case of words: lower-case board and done for every engine move,
// yxboard setting a position without an answer.
TEST_F(CommandLoopTest, BlocksInAnyCaseAndYxboard) {
    send("start 15\n");
    Lines r = send("board\n7,7,2\n8,8,1\n9,9,2\ndone\n");
    ASSERT_EQ(r.size(), 1u);
    expectPlayedMove(r[0], 2);

    EXPECT_EQ(send("yxboard\n7,7,1\n8,8,2\nDone\n"), Lines{});
    r = send("TURN 9,9\n");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(board().stoneCount(), 4);
    EXPECT_EQ(square(7, 7), Stone1);
    EXPECT_EQ(square(8, 8), Stone2);
    EXPECT_EQ(square(9, 9), Stone1);
    expectPlayedMove(r[0], 2);
}

// Field 3 (a continuous game's finished line, or a square the renju rule closes): nobody plays
// there, the engine included, and it stops lines as the edge does. A new game frees it.
TEST_F(CommandLoopTest, FieldThreeBlocksASquare) {
    send("START 15\n");
    // x's four along row 7 could only be completed at 7,7, which is blocked: the engine, as x,
    // has no five to play.
    const Lines r = send(
        "BOARD\n7,7,3\n3,7,1\n2,7,2\n4,7,1\n0,14,2\n5,7,1\n14,0,2\n6,7,1\n"
        "14,14,2\nDONE\n");
    ASSERT_EQ(r.size(), 1u);
    expectPlayedMove(r[0], 1);
    EXPECT_NE(r[0], "7,7");
    EXPECT_EQ(board().squares[12][12], Border);
    EXPECT_EQ(checkBoard(board()), "");
    EXPECT_EQ(send("TURN 7,7\n"), Lines{"ERROR square taken"});
    EXPECT_EQ(send("RESTART\nTURN 7,7\n").size(), 2u);
    EXPECT_EQ(square(7, 7), Stone1);
    EXPECT_EQ(checkBoard(board()), "");
}

// Before the first START the board is 20 x 20 while the size setting is 15: the caches follow
// the board itself, so START 15 empties what the 20 x 20 search left.
// Closed squares are never played, and a block that holds them is always answered (the
// continuous game of the classic and Qt managers): random blocks of stones and closed squares,
// the closed ones anywhere in the list (the last line too), the centre among them.
TEST_F(CommandLoopTest, ClosedSquaresAreNeverPlayedAndEveryBlockIsAnswered) {
    EXPECT_EQ(send("START 15\nBOARD\n7,7,3\nDONE\n"), (Lines{"OK", "6,7"}));
    EXPECT_EQ(send("BOARD\n7,7,3\n8,8,3\n7,8,3\n6,7,3\nDONE\n"), Lines{"7,6"});
    std::mt19937 rng(3);
    send("INFO max_depth 2\n");
    for (int block = 0; block < 1000; ++block) {
        const int size = block % 3 == 0 ? 7 : 15;
        session = ProtocolSession{};
        send("START " + std::to_string(size) + "\nINFO max_depth 2\n");
        std::set<int> used;
        std::vector<int> closed;
        std::string lines;
        const int count = 1 + static_cast<int>(rng() % (size * size / 2));
        for (int i = 0; i < count; ++i) {
            const int square = static_cast<int>(rng() % static_cast<unsigned>(size * size));
            if (!used.insert(square).second) continue;
            const int field = 1 + static_cast<int>(rng() % 3);
            if (field == 3) closed.push_back(square);
            lines += std::to_string(square % size) + "," + std::to_string(square / size) + "," +
                     std::to_string(field) + "\n";
        }
        while (closed.empty() && static_cast<int>(used.size()) < size * size) {
            const int square = static_cast<int>(rng() % static_cast<unsigned>(size * size));
            if (!used.insert(square).second) continue;
            closed.push_back(square);
            lines += std::to_string(square % size) + "," + std::to_string(square / size) + ",3\n";
        }
        const Lines r = send("BOARD\n" + lines + "DONE\n");
        const bool full = static_cast<int>(used.size()) == size * size;
        ASSERT_EQ(r.size(), 1u) << lines;
        if (full) {
            EXPECT_EQ(r[0], "ERROR no empty square left") << lines;
            continue;
        }
        int x = -1, y = -1;
        ASSERT_TRUE(isMoveReply(r[0], size, &x, &y)) << lines << r[0];
        EXPECT_EQ(std::count(closed.begin(), closed.end(), y * size + x), 0) << lines << r[0];
        EXPECT_EQ(used.count(y * size + x), 0u) << lines << r[0];
        EXPECT_EQ(checkBoard(board()), "") << lines;
    }
}

TEST_F(CommandLoopTest, TheStartUpBoardsCachesGoWithIt) {
    const Lines first = send("INFO timeout_turn 300\nTURN 14,14\n");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(isMoveReply(first[0], 20)) << first[0];
    ASSERT_GT(tableEntries(), 0u);
    EXPECT_EQ(send("START 15\n"), Lines{"OK"});
    EXPECT_EQ(tableEntries(), 0u);
    EXPECT_TRUE(moveListsEmpty());
    const Lines second = send("TURN 14,14\n");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(isMoveReply(second[0], 15)) << second[0];
    EXPECT_EQ(checkBoard(board()), "");
}

// An INFO value is on the INFO line: a missing one leaves the setting and takes nothing of the
// next line; folder is the whole rest of its line.
TEST_F(CommandLoopTest, InfoValuesComeFromTheirOwnLine) {
    const struct {
        const char* input;
        Lines replies;
        int64_t budget;
    } cases[] = {
        {"INFO folder\nSTART 15\n", {"OK"}, 29990},
        {"INFO folder C:\\Tournament End\nSTART 15\n", {"OK"}, 29990},
        {"INFO folder /tmp/a b/c\nINFO timeout_turn 1000\n", {}, 830},
        {"INFO timeout_turn\n5000\n", {"UNKNOWN command 5000"}, 29990},
        {"INFO timeout_turn 5000x\nINFO time_left 7\n", {}, 29990},
        {"INFO timeout_turn 1000 END\nSTART 15\n", {}, 830},
    };
    for (const auto& c : cases) {
        session = ProtocolSession{};
        EXPECT_EQ(send(c.input), c.replies) << c.input;
        EXPECT_EQ(settings().turnBudgetMs, c.budget) << c.input;
    }
    session = ProtocolSession{};
    send("INFO hash_size 4096\nINFO rule 1\n");
    EXPECT_EQ(settings().cacheLimitBytes, 4096 * 1024);
    EXPECT_EQ(settings().rule, 1);
    EXPECT_EQ(board().rule, Rule::Standard);
}

// hash_size (KB) and max_memory (bytes, 32 MiB of it for the rest of the process) lower what
// the caches may hold: they never hold more, and once a block is refused the guard empties
// them. 0 sets no limit of its own. Blocks kept from before the limit was lowered count too.
TEST_F(CommandLoopTest, HashSizeAndMaxMemoryBoundTheCaches) {
    const struct {
        const char* info;
        int64_t limit;
    } cases[] = {
        {"INFO hash_size 8192\n", int64_t{8} << 20},
        {"INFO max_memory 50331648\n", int64_t{16} << 20},
        {"INFO hash_size 0\nINFO max_memory 0\n", CacheBlockLimitBytes},
        {"INFO max_memory 367001600\n", CacheBlockLimitBytes},
    };
    for (const auto& c : cases) {
        session = ProtocolSession{};
        Engine& e = engine();
        for (uint64_t h = 1; h < 400000; ++h)
            e.table.store(h * 0x9E3779B97F4A7C15ull, CacheEntry{Exact, 3, 5});
        e.clearCaches();
        ASSERT_GT(e.blocks.keptBytes(), size_t{16} << 20);
        send(c.info);
        EXPECT_EQ(e.blocks.limit(), c.limit) << c.info;
        if (c.limit >= CacheBlockLimitBytes) continue;
        bool emptied = false;
        for (uint64_t h = 1; h < 3000000 && !emptied; ++h) {
            e.table.store(h * 0x9E3779B97F4A7C15ull, CacheEntry{Exact, 3, 5});
            ASSERT_LE(static_cast<int64_t>(e.blocks.heldBytes() + e.blocks.keptBytes()), c.limit);
            if (h % 4096 == 0) {
                e.memoryGuard();
                emptied = tableEntries() == 0;
            }
        }
        EXPECT_TRUE(emptied) << c.info;
    }
}

// With show_detail 1 a board GUI draws the search: REFRESH as each iteration starts, POS and
// DONE around a root move's search (each DONE after its POS, on an empty square), LOSE for a
// root move proven lost, and with each report BEST, VAL and PV; the last BEST is the move
// played. 2 is the text report alone; 3 both.
TEST_F(CommandLoopTest, TheLiveDisplayDrawsTheSearch) {
    // The opponent has an open three on row 7: every move but a block loses.
    const std::string position = "BOARD\n0,0,1\n6,7,2\n14,0,1\n7,7,2\n0,14,1\n8,7,2\nDONE\n";
    send("START 15\nINFO timeout_turn 60000\nINFO max_depth 4\nINFO show_detail 1\n");
    const Lines lines = send(position);
    ASSERT_FALSE(lines.empty());
    const std::string played = lines.back();
    ASSERT_TRUE(isMoveReply(played, 15)) << played;
    const std::set<std::string> stones = {"6,7", "0,0", "7,7", "14,0", "8,7", "0,14"};
    int refreshes = 0, reports = 0, losses = 0;
    std::string best, started;
    for (const std::string& l : lines) {
        if (l.rfind("MESSAGE depth ", 0) == 0) ++reports;
        if (l.rfind("MESSAGE REALTIME ", 0) != 0) continue;
        std::istringstream words(l.substr(17));
        std::string kind, what;
        words >> kind >> what;
        if (kind == "REFRESH") {
            ++refreshes;
            continue;
        }
        if (kind == "VAL") {
            EXPECT_EQ(std::to_string(std::stoi(what)), what) << l;
            continue;
        }
        if (kind == "PV") {
            EXPECT_EQ(what, best) << "the line starts with the best move: " << l;
            continue;
        }
        ASSERT_TRUE(isMoveReply(what, 15)) << l;
        EXPECT_EQ(stones.count(what), 0u) << "an empty square: " << l;
        if (kind == "POS") {
            started = what;
        } else if (kind == "DONE") {
            EXPECT_EQ(what, started) << l;
        } else if (kind == "LOSE") {
            ++losses;
        } else if (kind == "BEST") {
            best = what;
        } else {
            ADD_FAILURE() << l;
        }
    }
    EXPECT_EQ(refreshes, 4) << "one per iteration";
    EXPECT_EQ(reports, 4);
    EXPECT_GT(losses, 0) << "moves that leave the open three lose";
    EXPECT_EQ(best, played) << "the last BEST is the move played";

    const struct {
        int detail;
        bool live, candidates;
    } values[] = {{2, false, true}, {3, true, true}, {0, false, false}};
    for (const auto& v : values) {
        const Lines r = send("INFO show_detail " + std::to_string(v.detail) + "\n" + position);
        bool live = false, candidates = false;
        for (const std::string& l : r) {
            live |= l.rfind("MESSAGE REALTIME ", 0) == 0;
            candidates |= l.rfind("MESSAGE candidates ", 0) == 0;
        }
        EXPECT_EQ(live, v.live) << v.detail;
        EXPECT_EQ(candidates, v.candidates) << v.detail;
    }
}

// A single forced move is reported too, at depth 0: a five is a win, a block its static value.
// A single forced move is played at once, without a search; when the search is reported it is
// searched for its value like any other move, and its line names it once.
TEST_F(CommandLoopTest, AForcedMoveIsSearchedWhenReported) {
    const std::string win =
        "BOARD\n2,7,2\n3,7,1\n14,0,2\n4,7,1\n0,14,2\n5,7,1\n14,14,2\n6,7,1\n1,1,2\nDONE\n";
    const std::string block =
        "BOARD\n3,7,2\n0,0,1\n4,7,2\n14,0,1\n5,7,2\n0,14,1\n6,7,2\n2,7,1\n14,14,2\nDONE\n";
    send("START 15\n");
    const uint64_t before = searchNodeCount();
    EXPECT_EQ(send(block), Lines{"7,7"});
    EXPECT_EQ(searchNodeCount(), before) << "no search without a report";

    send("INFO show_detail 1\n");
    Lines r = textReport(send(win));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].substr(0, 37), "MESSAGE depth 1 move 7,7 score win no");
    EXPECT_EQ(r[0].substr(r[0].find(" pv")), " pv 7,7");
    EXPECT_EQ(r[1], "7,7");
    r = textReport(send(block));
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r.back(), "7,7") << "the block";
    for (size_t i = 0; i + 1 < r.size(); ++i) {
        EXPECT_EQ(r[i].rfind("MESSAGE depth " + std::to_string(i + 1) + " move 7,7 score ", 0), 0u)
            << r[i];
        const std::string line = r[i].substr(r[i].find(" pv ") + 4);
        EXPECT_EQ(line.rfind("7,7 ", 0), 0u) << r[i];
        EXPECT_EQ(line.find("7,7", 1), std::string::npos) << "the move named once: " << r[i];
        EXPECT_EQ(r[i].find("score win"), std::string::npos) << r[i];
    }
}

namespace {

// The squares of a reply such as "7,7 8,7 7,9".
std::vector<Move> squaresOf(const std::string& reply) {
    std::vector<Move> squares;
    std::istringstream words(reply);
    for (std::string w; words >> w;) {
        int x = -1, y = -1;
        if (std::sscanf(w.c_str(), "%d,%d", &x, &y) == 2) squares.push_back(at(x, y));
    }
    return squares;
}

}  // namespace

// yxnbest N: N moves, each with the value a full-window search gives it at the depth reported
// (the leaves' threat search, which depends on the window, off), best first, then the best one
// played.
TEST_F(CommandLoopTest, YxnbestRanksMovesWithSearchedValues) {
    settings().leafThreats = false;
    send("START 15\nINFO timeout_turn 60000\nINFO max_depth 4\n");
    const std::string block = "7,7,2\n8,8,1\n9,7,2\n8,6,1\n";
    const Lines r = send("yxboard\n" + block + "DONE\nyxnbest 3\n");
    ASSERT_EQ(r.size(), 4u);
    std::vector<int32_t> values;
    for (int i = 0; i < 3; ++i) {
        std::istringstream fields(r[i]);
        std::string message, nbest, depthWord, moveWord, move, scoreWord;
        int rank = 0, depth = 0;
        int32_t score = 0;
        fields >> message >> nbest >> rank >> depthWord >> depth >> moveWord >> move >> scoreWord >>
            score;
        ASSERT_EQ(message + nbest + depthWord + moveWord + scoreWord, "MESSAGEnbestdepthmovescore")
            << r[i];
        EXPECT_EQ(rank, i + 1);
        EXPECT_EQ(depth, 4);
        values.push_back(score);
        // The same value from a full window on empty caches.
        auto b = std::make_unique<Board>(15);
        for (Move m : squaresOf("7,7 8,8 9,7 8,6")) make(*b, m, b->sideToMove);
        make(*b, squaresOf(move)[0], b->sideToMove);
        auto fresh = testEngine(60000);
        SearchContext& ctx = requestContext(*fresh);
        ctx.leafThreatSearch = false;
        EXPECT_EQ(-searchNode(ctx, *b, LossScore, WinScore, 4), score) << r[i];
    }
    EXPECT_GE(values[0], values[1]);
    EXPECT_GE(values[1], values[2]);
    EXPECT_EQ(r[3],
              r[0].substr(r[0].find(" move ") + 6, r[0].find(" score") - r[0].find(" move ") - 6));
    EXPECT_EQ(board().stoneCount(), 5) << "the best move is played";
}

// A choice margin (the levels below full strength) plays one of the four best moves whose values
// are within the margin of the best, as yxnbest ranks them: each of them for some seed, the same
// one for the same seed, and the best alone with no margin or when the best wins.
// yxnbest N lists N moves where the root has N, the lost ones too, with their value.
TEST_F(CommandLoopTest, YxnbestListsLostMovesToo) {
    send("START 15\nINFO max_depth 4\n");
    // o's column 7 (blocked at 7,6) and row 10 meet at 7,10: a four and an open three next
    // move, which x cannot stop: every move of x's is lost.
    const Lines r = send(
        "yxboard\n7,7,2\n7,6,1\n7,8,2\n0,14,1\n7,9,2\n14,0,1\n9,10,2\n14,14,1\n10,10,2\n"
        "0,0,1\n2,12,2\ndone\nyxnbest 10\n");
    ASSERT_EQ(r.size(), 11u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(
            r[static_cast<size_t>(i)].rfind("MESSAGE nbest " + std::to_string(i + 1) + " ", 0), 0u)
            << r[static_cast<size_t>(i)];
        EXPECT_NE(r[static_cast<size_t>(i)].find(" score loss "), std::string::npos)
            << r[static_cast<size_t>(i)];
    }
}

TEST_F(CommandLoopTest, AChoiceMarginPlaysOneOfTheBestWithinIt) {
    settings().leafThreats = false;  // values that do not depend on the window
    const std::string stones = "8,8,1\n7,7,2\n8,6,1\n9,7,2\nDONE\n";
    const std::string position = "BOARD\n" + stones;
    const std::string won =
        "BOARD\n7,7,1\n3,3,2\n7,8,1\n4,4,2\n7,9,1\n5,3,2\n7,10,1\n7,11,2\nDONE\n";
    send("START 15\nINFO timeout_turn 60000\nINFO max_depth 2\n");
    const Lines ranked = send("yxboard\n" + stones + "yxnbest 4\n");
    ASSERT_EQ(ranked.size(), 5u);
    const auto fieldAfter = [](const std::string& line, const std::string& word) {
        const size_t at = line.find(" " + word + " ") + word.size() + 2;
        return line.substr(at, line.find(' ', at) - at);
    };
    const int32_t best = std::stoi(fieldAfter(ranked[0], "score"));
    for (const int32_t margin : {0, 40, 100000}) {
        std::set<std::string> within, played;
        for (int i = 0; i < 4; ++i)
            if (std::stoi(fieldAfter(ranked[i], "score")) >= best - margin)
                within.insert(fieldAfter(ranked[i], "move"));
        send("INFO choice_margin " + std::to_string(margin) + "\n");
        for (int seed = 1; seed <= 40; ++seed) {
            const Lines first = send("INFO choice_seed " + std::to_string(seed) + "\n" + position);
            ASSERT_EQ(first.size(), 1u);
            EXPECT_EQ(send(position), first) << "seed " << seed;
            played.insert(first[0]);
        }
        EXPECT_EQ(played, within) << "margin " << margin;
        EXPECT_EQ(send(won), Lines{"7,6"}) << "margin " << margin;
    }
}

// Swap2: three stones proposed around the centre; after three or five stones, SWAP when white
// (the colour the engine would keep) stands worse, else white's move.
TEST_F(CommandLoopTest, Swap2ChoosesByTheSearchValues) {
    send("START 15\nINFO timeout_turn 2000\n");
    Lines r = send("SWAP2BOARD\nDONE\n");
    ASSERT_EQ(r.size(), 1u);
    const std::vector<Move> proposed = squaresOf(r[0]);
    ASSERT_EQ(proposed.size(), 3u) << r[0];
    EXPECT_TRUE(proposed[0] == at(7, 7));
    for (Move m : proposed) {
        EXPECT_LE(std::abs(m.x - at(7, 7).x), 2) << r[0];
        EXPECT_LE(std::abs(m.y - at(7, 7).y), 2) << r[0];
    }
    EXPECT_EQ(std::set<uint16_t>({proposed[0].packed(), proposed[1].packed(), proposed[2].packed()})
                  .size(),
              3u);
    EXPECT_EQ(board().stoneCount(), 3) << "the proposal stands on the board";

    const struct {
        const char* stones;
        bool swap;
    } cases[] = {
        // Black's two stones make an open two; white's stone is far away.
        {"7,7\n0,0\n7,8\n", true},
        // Black has an open three and white one stone in a corner.
        {"7,7\n0,0\n7,8\n14,14\n7,9\n", true},
        // Black's stones are in three corners; white has two in the middle.
        {"0,0\n7,7\n14,0\n7,8\n0,14\n", false},
    };
    for (const auto& c : cases) {
        r = send(std::string("SWAP2BOARD\n") + c.stones + "DONE\n");
        ASSERT_EQ(r.size(), 1u) << c.stones;
        if (c.swap) {
            EXPECT_EQ(r[0], "SWAP") << c.stones;
        } else {
            ASSERT_EQ(squaresOf(r[0]).size(), 1u) << r[0];
            EXPECT_EQ(board().moveHistory.back().player, 2) << "white's stone";
        }
        EXPECT_EQ(checkBoard(board()), "");
    }
}

// After three stones an opening the engine judges balanced (white's value within the margin of
// even) gets two stones, white's fourth and a black fifth, so that the opponent chooses its
// colour; one a little better for white keeps white with the fourth alone. A fixed depth makes
// the values the machine's load cannot change.
TEST_F(CommandLoopTest, Swap2PlacesTwoStonesInABalancedOpening) {
    send("START 15\nINFO timeout_turn 10000\nINFO max_depth 6\n");
    const struct {
        const char* stones;
        size_t placed;
    } cases[] = {
        {"7,7\n8,8\n10,10\n", 2},  // white's value after depths 5 and 6: -136 and 120
        {"7,7\n8,8\n11,11\n", 1},  // 46 and 291: white keeps its colour
    };
    for (const auto& c : cases) {
        engine().clearCaches();
        const Lines r = send(std::string("SWAP2BOARD\n") + c.stones + "DONE\n");
        ASSERT_EQ(r.size(), 1u) << c.stones;
        const std::vector<Move> placed = squaresOf(r[0]);
        ASSERT_EQ(placed.size(), c.placed) << r[0];
        ASSERT_EQ(board().stoneCount(), static_cast<int>(3 + c.placed));
        for (size_t i = 0; i < placed.size(); ++i) {
            const auto& record = board().moveHistory[3 + i];
            EXPECT_TRUE(record.move == placed[i]);
            EXPECT_EQ(record.player, i == 0 ? 2 : 1) << "white's fourth, then black's fifth";
        }
        EXPECT_EQ(checkBoard(board()), "");
    }
}

// A board GUI's swap2, a step at a time after its yxboard block: the three opening stones,
// then the choice after three stones (take black, keep white, or two more stones), then after
// five (take black or keep white), in MESSAGE lines with squares as "x y"; the position stays
// as the block set it.
TEST_F(CommandLoopTest, TheBoardGuisSwap2Steps) {
    send("START 15\nINFO timeout_turn 10000\nINFO max_depth 6\n");
    Lines r = send("yxboard\ndone\nyxswap2step1\n");
    ASSERT_EQ(r.size(), 3u);
    std::set<std::pair<int, int>> proposed;
    for (size_t i = 0; i < r.size(); ++i) {
        std::istringstream words(r[i]);
        std::string message, swap2, name;
        int x = -1, y = -1;
        words >> message >> swap2 >> name >> x >> y;
        EXPECT_EQ(message + " " + swap2 + " " + name, "MESSAGE SWAP2 MOVE" + std::to_string(i + 1))
            << r[i];
        EXPECT_TRUE(std::abs(x - 7) <= 2 && std::abs(y - 7) <= 2) << r[i];
        proposed.emplace(x, y);
    }
    EXPECT_EQ(proposed.size(), 3u);
    EXPECT_EQ(board().stoneCount(), 0);

    const struct {
        const char* block;
        const char* step;
        const char* reply;  // the first line; "MOVE4" for two stones
    } cases[] = {
        {"7,7,1\n0,0,2\n7,8,1\n", "yxswap2step2", "MESSAGE SWAP2 SWAP1 YES"},
        {"0,0,1\n7,7,2\n14,14,1\n", "yxswap2step2", "MESSAGE SWAP2 SWAP1 NO"},
        {"7,7,1\n8,8,2\n10,10,1\n", "yxswap2step2", "MOVE4"},
        {"7,7,1\n0,0,2\n7,8,1\n14,14,2\n7,9,1\n", "yxswap2step3", "MESSAGE SWAP2 SWAP2 YES"},
        {"0,0,1\n7,7,2\n14,0,1\n7,8,2\n0,14,1\n", "yxswap2step3", "MESSAGE SWAP2 SWAP2 NO"},
        {"7,7,1\n", "yxswap2step2", "ERROR swap2 step 2 takes 3 stones, not 1"},
        {"7,7,1\n8,8,2\n10,10,1\n", "yxswap2step1", "ERROR swap2 step 1 takes 0 stones, not 3"},
    };
    for (const auto& c : cases) {
        engine().clearCaches();
        r = send(std::string("yxboard\n") + c.block + "done\n" + c.step + "\n");
        ASSERT_FALSE(r.empty()) << c.block;
        const int stones =
            static_cast<int>(std::count(c.block, c.block + std::strlen(c.block), '\n'));
        EXPECT_EQ(board().stoneCount(), stones) << "the position stays: " << c.block;
        if (std::string(c.reply) != "MOVE4") {
            EXPECT_EQ(r, Lines{c.reply}) << c.block;
            continue;
        }
        ASSERT_EQ(r.size(), 2u) << c.block;
        std::set<std::string> squares;
        for (size_t i = 0; i < 2; ++i) {
            const std::string prefix = "MESSAGE SWAP2 MOVE" + std::to_string(4 + i) + " ";
            ASSERT_EQ(r[i].rfind(prefix, 0), 0u) << r[i];
            std::istringstream words(r[i].substr(prefix.size()));
            int x = -1, y = -1;
            words >> x >> y;
            EXPECT_EQ(square(x, y), Empty) << r[i];
            squares.insert(r[i].substr(prefix.size()));
        }
        EXPECT_EQ(squares.size(), 2u);
    }
}

namespace {

// A poll that hands the session each piece at the poll call given with it, and reports the
// input closed from the call `closeAt` on (0 never).
struct ScriptedPoll {
    std::vector<std::pair<int, std::string>> pieces;
    int closeAt = 0;
    int calls = 0;

    InputPoll poll() {
        return [this](char* buffer, size_t capacity, bool& closed) -> size_t {
            ++calls;
            if (closeAt != 0 && calls >= closeAt) closed = true;
            for (auto& [at, text] : pieces) {
                if (at > calls || text.empty()) continue;
                const size_t n = std::min(capacity, text.size());
                std::copy(text.begin(), text.begin() + static_cast<long>(n), buffer);
                text.erase(0, n);
                return n;
            }
            return 0;
        };
    }
};

}  // namespace

// What arrives while the engine thinks: YXSTOP answers at once with the best move so far, END
// and the input's end finish the session without an answer, anything else waits for the move.
// Input closed before the search began (a file, a script) leaves the search alone.
TEST_F(CommandLoopTest, InputThatArrivesWhileThinking) {
    const std::string position = "BOARD\n7,7,2\n8,8,1\n9,7,2\nDONE\n";
    const struct {
        const char* name;
        ScriptedPoll poll;
        int maxDepth;
        Lines replies;  // "<move>" for the engine's move
        bool ended;
    } cases[] = {
        {"YXSTOP", {{{20, "YXSTOP\n"}}}, 30, {"<move>"}, false},
        {"yxstop in pieces, then a command",
         {{{10, "yx"}, {20, "stop\r\nRESTART\n"}}},
         30,
         {"<move>", "OK"},
         false},
        {"END", {{{20, "INFO time_left 5\nEND\n"}}}, 30, {}, true},
        {"the end of the input", {{}, 20}, 30, {}, true},
        {"input closed before the search", {{}, 1}, 3, {"<move>"}, false},
        {"a command that waits for the move", {{{1, "ABOUT\n"}}}, 3, {"<move>", AboutLine}, false},
    };
    // The same with search threads: every one of them stops at once.
    for (const int threads : {1, 4})
        for (auto c : cases) {
            const std::string where = std::string(c.name) + ", threads " + std::to_string(threads);
            session = ProtocolSession{};
            send("START 15\nINFO timeout_turn 60000\nINFO max_depth " + std::to_string(c.maxDepth) +
                 "\nINFO thread_num " + std::to_string(threads) + "\n");
            session.setInputPoll(c.poll.poll());
            Lines replies;
            session.setReplySink([&](std::string_view line) { replies.emplace_back(line); });
            session.feed(position);
            ASSERT_EQ(replies.size(), c.replies.size()) << where;
            for (size_t i = 0; i < replies.size(); ++i) {
                if (c.replies[i] == "<move>") EXPECT_TRUE(isMoveReply(replies[i], 15)) << where;
                else EXPECT_EQ(replies[i], c.replies[i]) << where;
            }
            EXPECT_EQ(session.ended(), c.ended) << where;
            EXPECT_EQ(checkBoard(board()), "") << where;
        }
}

// INFO pondering 1: after its move the engine searches on the opponent's time until a command
// comes, which then runs as usual (END ends the session at once); off, as by default, it waits
// without searching.
TEST_F(CommandLoopTest, PonderingSearchesOnTheOpponentsTimeUntilACommandComes) {
    for (const bool pondering : {false, true}) {
        const std::string where = pondering ? "pondering" : "not pondering";
        session = ProtocolSession{};
        send("START 15\nINFO timeout_turn 300\nINFO pondering " +
             std::string(pondering ? "1" : "0") + "\n");
        uint64_t atFirstMove = 0, atTurn = 0;
        Lines replies;
        session.setReplySink([&](std::string_view line) {
            replies.emplace_back(line);
            if (replies.size() == 1) atFirstMove = searchNodeCount();
        });
        // The opponent's move comes at the 40th look at the input (the engine's own move takes
        // about 16 of them), END at the 70th.
        int calls = 0;
        session.setInputPoll([&](char* buffer, size_t, bool&) -> size_t {
            ++calls;
            std::string piece;
            if (calls == 40) {
                atTurn = searchNodeCount();
                piece = "TURN 8,6\n";
            } else if (calls == 70) {
                piece = "END\n";
            }
            std::copy(piece.begin(), piece.end(), buffer);
            return piece.size();
        });
        session.feed("BOARD\n7,7,2\n8,8,1\n9,7,2\nDONE\n");
        if (!pondering) {
            EXPECT_EQ(replies.size(), 1u);
            EXPECT_EQ(searchNodeCount(), atFirstMove) << "no search after the move";
            EXPECT_FALSE(session.ended());
            continue;
        }
        ASSERT_EQ(replies.size(), 2u) << where;
        EXPECT_TRUE(isMoveReply(replies[0], 15)) << replies[0];
        EXPECT_TRUE(isMoveReply(replies[1], 15))
            << "the opponent's move is answered: " << replies[1];
        EXPECT_GT(atTurn, atFirstMove) << "a search between the move and the next command";
        EXPECT_TRUE(session.ended()) << "END while pondering";
        EXPECT_EQ(board().stoneCount(), 0) << "END empties the board";
    }
}

// INFO thread_num: as many search threads as asked, up to the machine's processors; 0 or less,
// or no value, one.
TEST_F(CommandLoopTest, ThreadNumAsksForSearchThreads) {
    const int cores = availableThreads();
    const struct {
        const char* input;
        int threads;
    } cases[] = {
        {"INFO thread_num 1", 1},          {"INFO thread_num 2", std::min(2, cores)},
        {"INFO thread_num 0", 1},          {"INFO thread_num -4", 1},
        {"INFO thread_num 100000", cores}, {"INFO thread_num", 1},
    };
    for (const auto& c : cases) {
        session = ProtocolSession{};
        EXPECT_EQ(send(std::string(c.input) + "\n"), Lines{}) << c.input;
        EXPECT_EQ(settings().threads, c.threads) << c.input;
    }
}
