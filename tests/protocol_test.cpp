#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/board_check.h"
#include "board_fixture.h"
#include "protocol/command_loop.h"
#include "protocol/input_reader.h"
#include "protocol/settings.h"
#include "protocol_driver.h"

namespace {

class CommandLoopTest : public testing::Test {
protected:
    // Short moves: these tests are about the replies, not the choice of move.
    void SetUp() override {
        initSettings();
        setTurnTimeout(300);
    }
    void TearDown() override { initSettings(); }

    // Feeds input to the session and returns the reply lines.
    std::vector<std::string> send(const std::string& input) { return replyLines(session, input); }

    const Board& board() const { return *session.board; }
    CellState square(int x, int y) const { return board().squares[x + 5][y + 5]; }

    // A reply names an empty-before, now occupied square of the playing area.
    void expectPlayedMove(const std::string& reply, uint64_t player) {
        int x = -1, y = -1;
        ASSERT_TRUE(isMoveReply(reply, board().size, &x, &y)) << reply;
        EXPECT_EQ(square(x, y), static_cast<CellState>(player)) << reply;
        EXPECT_TRUE(board().moveHistory.back().move == at(x, y)) << reply;
    }

    ProtocolSession session;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(CommandLoopTest, StartAcceptsSixToTwentyTwo) {
    const struct {
        const char* input;
        const char* reply;
        int boardSize;
    } cases[] = {
        {"START 15", "OK", 15},  {"start 15", "OK", 15}, {"Start 15", "OK", 15},
        {"START 6", "OK", 6},    {"START 22", "OK", 22}, {"START 20\r\n", "OK", 20},
        {"START 5", "ERROR", 15}, {"START 31", "ERROR", 15}, {"START 23", "ERROR", 15},
        {"START 30", "ERROR", 15}, {"START -1", "ERROR", 15}, {"START x", "ERROR", 15},
    };
    for (const auto& c : cases) {
        initSettings();
        setTurnTimeout(300);
        session = ProtocolSession{};
        EXPECT_EQ(send(c.input), Lines{c.reply}) << c.input;
        EXPECT_EQ(EngineSettings.boardSize, c.boardSize) << c.input;
        if (std::string(c.reply) == "OK") {
            EXPECT_EQ(board().size, c.boardSize) << c.input;
        }
    }
}

TEST_F(CommandLoopTest, FailedStartResetsButKeepsTheSize) {
    send("START 15\nTURN 3,3\n");
    ASSERT_EQ(board().stoneCount(), 2);
    EXPECT_EQ(send("START 25\n"), Lines{"ERROR"});
    EXPECT_EQ(board().stoneCount(), 0);
    EXPECT_EQ(board().size, 15);
    EXPECT_EQ(EngineSettings.boardSize, 15);
}

TEST_F(CommandLoopTest, SizeStaysFifteenUntilTheFirstStart) {
    EXPECT_EQ(board().size, 20);
    EXPECT_EQ(EngineSettings.boardSize, 15);
    EXPECT_EQ(send("TURN 15,0\n"), Lines{"ERROR"});
}

TEST_F(CommandLoopTest, BeginOnAnEmptyBoardAnswersTheCentre) {
    EXPECT_EQ(send("START 15\nBEGIN\n"), (Lines{"OK", "7,7"}));
    EXPECT_EQ(square(7, 7), Stone1);
    EXPECT_EQ(send("START 20\nBEGIN\n"), (Lines{"OK", "10,10"}));
    EXPECT_EQ(square(10, 10), Stone1);
}

TEST_F(CommandLoopTest, TurnChecksRangeAndEmptiness) {
    send("START 15\n");
    EXPECT_EQ(send("TURN 15,0\n"), Lines{"ERROR"});
    EXPECT_EQ(send("TURN 0,-1\n"), Lines{"ERROR"});
    EXPECT_EQ(board().stoneCount(), 0);

    Lines r = send("TURN 14,14\n");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(square(14, 14), Stone1);
    expectPlayedMove(r[0], 2);

    EXPECT_EQ(send("TURN 14,14\n"), Lines{"ERROR"});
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
    EXPECT_EQ(send("TURN a,b 7,7\nRESTART\n"), (Lines{"ERROR", "OK"}));
    EXPECT_EQ(send("TURN 3,\nRESTART\n"), (Lines{"ERROR", "OK"}));
    EXPECT_EQ(send("TURN 99999999999,1\n"), Lines{"ERROR"});
    EXPECT_EQ(send("TAKEBACK x\n"), Lines{"ERROR"});
    EXPECT_EQ(board().stoneCount(), 0);
}

TEST_F(CommandLoopTest, UnknownWordsAreIgnoredWithoutReply) {
    EXPECT_EQ(send("STARTX 15\nSTAR 15\nTURN7,7\nhello\n"), Lines{});
    EXPECT_EQ(board().stoneCount(), 0);
    EXPECT_EQ(EngineSettings.boardSize, 15);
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
    EXPECT_TRUE(session.replayPending);
    EXPECT_EQ(send("INFO time_left 100000\n"), Lines{});
    EXPECT_FALSE(session.replayPending);
    EXPECT_EQ(square(1, 1), Stone1);
    EXPECT_EQ(square(2, 2), Stone2);
    const Lines r = send("TURN 3,3\n");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(square(3, 3), Stone1);
    expectPlayedMove(r[0], 2);
}

TEST_F(CommandLoopTest, BoardRejectsBadLinesAndGoesOn) {
    send("START 15\n");
    const Lines r = send("BOARD\n3,3,7\n1,x,1\n4,4\n15,0,1\n1,1,1\n1,1,2\n2,2,2\nDONE\n");
    ASSERT_EQ(r.size(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r[i], "ERROR") << i;
    EXPECT_EQ(square(1, 1), Stone1);
    EXPECT_EQ(square(2, 2), Stone2);
    EXPECT_EQ(square(3, 3), Empty);
    expectPlayedMove(r[5], 1);
}

TEST_F(CommandLoopTest, EmptyBoardBlockIsAnsweredLikeBegin) {
    send("START 15\n");
    EXPECT_EQ(send("BOARD\nDONE\n"), Lines{"7,7"});
    EXPECT_EQ(square(7, 7), Stone1);
    EXPECT_EQ(send("BOARD\n15,15,1\nDONE\n"), (Lines{"ERROR", "7,7"}));
}

TEST_F(CommandLoopTest, BoardStonesInAnyOrderKeepTheirOwners) {
    const struct {
        const char* block;
        std::vector<std::pair<int, CellState>> expected;  // x = y of each stone, owner
        bool engineMoves;
    } cases[] = {
        // Own stones first, then the opponent's: interleaved, own first on a tie.
        {"1,1,1 3,3,1 2,2,2 4,4,2", {{1, Stone1}, {2, Stone2}, {3, Stone1}, {4, Stone2}}, true},
        // The opponent has one stone more: its group goes first.
        {"1,1,2 3,3,2 5,5,2 2,2,1 4,4,1", {{1, Stone1}, {2, Stone2}, {3, Stone1}, {4, Stone2},
                                           {5, Stone1}}, true},
        // The engine has one more: its group first, and the opponent is to move.
        {"2,2,2 1,1,1 3,3,1", {{1, Stone1}, {2, Stone2}, {3, Stone1}}, false},
        // Alternating lists keep the placing in list order.
        {"1,1,2 2,2,1 3,3,2", {{1, Stone1}, {2, Stone2}, {3, Stone1}}, true},
        // Groups two apart: list order as well.
        {"1,1,1 2,2,1 3,3,1", {{1, Stone1}, {2, Stone2}, {3, Stone1}}, false},
    };
    for (const auto& c : cases) {
        session = ProtocolSession{};
        send("START 15\n");
        std::string block = std::string("BOARD\n") + c.block + "\nDONE\n";
        Lines r = send(block);
        if (!c.engineMoves) {
            EXPECT_EQ(r, Lines{}) << c.block;
            r = send("RESTARTX\n");  // any word places the pending stones
        }
        for (auto [xy, owner] : c.expected) EXPECT_EQ(square(xy, xy), owner) << c.block << " " << xy;
        if (c.engineMoves) {
            ASSERT_EQ(r.size(), 1u) << c.block;
            expectPlayedMove(r[0], board().moveHistory.back().player);
            EXPECT_EQ(board().moveHistory.back().player, c.expected.size() % 2 ? 2u : 1u);
        }
    }
}

TEST_F(CommandLoopTest, TakebackRemovesTheNamedNewestStone) {
    send("START 15\n");
    const Lines r = send("TURN 7,7\n");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(send("TAKEBACK 7,7\n"), Lines{"ERROR"});  // not the newest stone
    EXPECT_EQ(send("TAKEBACK 15,0\n"), Lines{"ERROR"});
    EXPECT_EQ(board().stoneCount(), 2);
    EXPECT_EQ(send("TAKEBACK " + r[0] + "\n"), Lines{"OK"});
    EXPECT_EQ(board().stoneCount(), 1);
    EXPECT_EQ(board().sideToMove, 2u);
    EXPECT_EQ(send("TAKEBACK 7,7\n"), Lines{"OK"});
    EXPECT_EQ(board().stoneCount(), 0);
    EXPECT_EQ(send("TAKEBACK 7,7\n"), Lines{"ERROR"});  // empty board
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

TEST_F(CommandLoopTest, InfoKeys) {
    const struct {
        const char* input;
        int64_t budget, matchTimeout, timeLeft;
    } cases[] = {
        {"INFO timeout_turn 99", 100, 180000, 180000},
        {"INFO timeout_turn 100", -70, 180000, 180000},
        {"INFO timeout_turn 269", 99, 180000, 180000},
        {"INFO timeout_turn 5000", 4830, 180000, 180000},
        {"INFO timeout_turn 0", 100, 180000, 180000},
        {"INFO timeout_match 9000000000", 29990, 9000000000, 180000},
        {"INFO time_left -5", 29990, 180000, -5},
        {"INFO time_left 2147483647", 29990, 180000, 2147483647},
        {"INFO TIMEOUT_TURN 5000", 29990, 180000, 180000},
        {"INFO max_memory 367001600 INFO game_type 1 INFO rule 0 INFO folder /tmp/x", 29990,
         180000, 180000},
        {"INFO evaluate 7,7", 29990, 180000, 180000},
        {"INFO time_left\nINFO timeout_turn 1000", 830, 180000, 180000},
        {"INFO time_left abc\nINFO timeout_turn 1000", 830, 180000, 180000},
    };
    for (const auto& c : cases) {
        initSettings();
        EXPECT_EQ(send(c.input), Lines{}) << c.input;
        EXPECT_EQ(EngineSettings.turnBudgetMs, c.budget) << c.input;
        EXPECT_EQ(SavedSettings.turnBudgetMs, c.budget) << c.input;
        EXPECT_EQ(EngineSettings.matchTimeoutMs, c.matchTimeout) << c.input;
        EXPECT_EQ(EngineSettings.timeLeftMs, c.timeLeft) << c.input;
    }
}

TEST_F(CommandLoopTest, LargeBoardsPastFourHundredStones) {
    // 21 x 21: the block holds 420 stones, then the engine and the opponent play on.
    send("START 21\n");
    std::string block = "BOARD\n";
    int placed = 0;
    for (int x = 0; x < 21 && placed < 420; ++x)
        for (int y = 0; y < 21 && placed < 420; ++y, ++placed)
            block += std::to_string(x) + "," + std::to_string(y) + "," +
                     (placed % 2 ? "1" : "2") + "\n";
    block += "DONE\n";
    send(block + "RESTARTX\n");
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
        block += std::to_string(i / 6) + "," + std::to_string(i % 6) + "," + (i % 2 ? "2" : "1") +
                 "\n";
    EXPECT_EQ(send(block + "DONE\n"), Lines{"ERROR"});
    EXPECT_EQ(board().stoneCount(), 36);
    EXPECT_EQ(send("TURN 0,0\n"), Lines{"ERROR"});
}

TEST(InputReader, NumbersAndWords) {
    std::istringstream in("  -12 +7 x 2147483648 9223372036854775807 -9223372036854775808\n");
    InputReader reader(in);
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
}
