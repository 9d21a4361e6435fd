// Whole games between two engine processes, driven the way tournament managers drive them.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine_command.h"
#include "match.h"
#include "protocol_driver.h"

using namespace quintet;

namespace {

constexpr int FreshProcessOkMs = 15000;

// Every reply a legal move in time (the manager's tolerance included), and a five or a full
// board (a draw: two engines of one build defend alike) at the end; under match time pressure,
// where both sides end up answering unsearched, a loss on time may end the game instead.
void expectSoundGame(const GameResult& game, const MatchRules& rules, int minimumMoves,
                     bool timePressure = false) {
    EXPECT_EQ(game.error, "");
    if (timePressure) {
        EXPECT_TRUE(game.five || game.full || game.onTime) << game.moves << " moves";
    } else {
        EXPECT_TRUE(game.five || game.full)
            << "the game ended without a five or a full board after " << game.moves << " moves";
    }
    EXPECT_GE(game.moves, minimumMoves);
    for (size_t i = 0; i < game.replies.size(); ++i)
        EXPECT_LE(game.replies[i].tookMs, game.replies[i].limitMs + rules.toleranceMs)
            << "reply " << i << " came after " << game.replies[i].tookMs << " ms";
}

}  // namespace

// A command-line runner: ABOUT first, LF line ends, the same processes for every game (the
// next game is just another START), openings as BOARD blocks, END only at the end.
TEST(ManagerGames, RunnerReusesTheProcesses) {
    EngineProcess a(engineCommand(), false), b(opponentCommand(), false);
    ASSERT_TRUE(a.started() && b.started());
    for (EngineProcess* e : {&a, &b}) {
        e->send("ABOUT");
        const std::optional<std::string> about = e->readLine(3000);
        ASSERT_TRUE(about.has_value());
        EXPECT_EQ(about->rfind("name=\"Quintet\"", 0), 0u);
    }
    const struct {
        MatchRules rules;
        std::vector<Square> opening;
    } games[] = {
        {matchRules(15, 200, 60000), {{7, 7}, {8, 8}, {6, 8}}},
        {matchRules(20, 200, 60000), {{10, 10}, {11, 9}}},
        {matchRules(15, 300, 2500), {{7, 7}}},  // match time pressure
    };
    int round = 0;
    for (const auto& g : games) {
        ASSERT_TRUE(startGame(a, g.rules));
        ASSERT_TRUE(startGame(b, g.rules));
        EngineProcess* order[2] = {round % 2 ? &b : &a, round % 2 ? &a : &b};
        expectSoundGame(playGame(order, g.rules, g.opening, false), g.rules, 5,
                        g.rules.matchMs < 10000);
        ++round;
    }
    for (EngineProcess* e : {&a, &b}) {
        e->send("END");
        EXPECT_EQ(e->waitForExit(1000), 0);
    }
}

// The official manager: a fresh process per game, CR LF line ends, no ABOUT or BEGIN, and an
// empty BOARD block for the first move of the game. It sets no time for the OK (a process's
// start-up runs on its first move's clock), so a slow process start is waited for.
TEST(ManagerGames, OfficialManagerStartsFreshProcesses) {
    for (int size : {20, 15}) {
        EngineProcess a(engineCommand(), true), b(opponentCommand(), true);
        ASSERT_TRUE(a.started() && b.started());
        const MatchRules rules = matchRules(size, 300, 120000);
        ASSERT_TRUE(startGame(a, rules, "", FreshProcessOkMs))
            << "no OK on " << size << " x " << size;
        ASSERT_TRUE(startGame(b, rules, "", FreshProcessOkMs))
            << "no OK on " << size << " x " << size;
        EngineProcess* order[2] = {&a, &b};
        expectSoundGame(playGame(order, rules, {}, true), rules, 9);
        for (EngineProcess* e : {&a, &b}) {
            e->send("END");
            EXPECT_EQ(e->waitForExit(500), 0) << "the engine must quit promptly after END";
        }
    }
}

// A command is answered as soon as the blank after its last word arrives, whatever the line
// end: a manager that ends its lines with CR alone, or a GUI that sends a trailing space, must
// not wait for a LF that never comes. The input stays open throughout.
TEST(ManagerGames, ACommandIsAnsweredOnceItsLastWordEnds) {
    const struct {
        const char* name;
        std::vector<std::string> pieces;  // each sent whole; the replies expected after each
        std::vector<std::vector<std::string>> replies;
    } cases[] = {
        {"CR alone", {"START 15\r"}, {{"OK"}}},
        {"CR alone, twice", {"START 15\rBEGIN\r"}, {{"OK", "7,7"}}},
        {"CR LF, then a space", {"START 15\r\n", "BEGIN "}, {{"OK"}, {"7,7"}}},
        {"a tab after a move",
         {"START 15\nINFO timeout_turn 300\nBEGIN\n", "TURN 8,8\t"},
         {{"OK", "7,7"}, {"<move>"}}},
        {"lower-case board and done",
         {"start 15 15\ninfo timeout_turn 300\nboard\n7,7,2\ndone\n"},
         {{"OK", "<move>"}}},
        {"yxboard, then a TURN that sees its stones",
         {"START 15\nINFO timeout_turn 300\nyxboard\r\n3,7,1\r\n0,0,2\r\n4,7,1\r\n0,1,2\r\n"
          "5,7,1\r\n0,2,2\r\n6,7,1\r\nDONE\r\n",
          "TURN 2,7\n"},
         {{"OK"}, {"7,7"}}},
        {"unknown words",
         {"START 15\nSTARTX 15\nyxbalance 1 2\nTURN7,7\nRESTART\n"},
         {{"OK", "UNKNOWN command STARTX", "UNKNOWN command yxbalance", "UNKNOWN command TURN7,7",
           "OK"}}},
        {"RECTSTART",
         {"RECTSTART 15,20\nRECTSTART 20,20\nBEGIN\n"},
         {{"ERROR only square boards are played", "OK", "10,10"}}},
        {"swap2 with no stones",
         {"START 15\nINFO timeout_turn 1000\nSWAP2BOARD\nDONE\n"},
         {{"OK", "<three stones>"}}},
        // (time for the search to see black's open two clearly ahead, in a sanitizer's build
        // too: a value near even would place two stones)
        {"swap2 with three stones",
         {"START 15\nINFO timeout_turn 1500\nSWAP2BOARD\n7,7\n0,0\n7,8\nDONE\n"},
         {{"OK", "SWAP"}}},
        {"swap2 with five stones",
         {"START 15\nINFO timeout_turn 300\nSWAP2BOARD\n0,0\n7,7\n14,0\n7,8\n0,14\nDONE\n"},
         {{"OK", "<move>"}}},
        {"field 3",
         {"START 15\nINFO timeout_turn 300\nBOARD\n7,7,3\n3,7,1\n2,7,2\n4,7,1\n0,14,2\n"
          "5,7,1\n14,0,2\n6,7,1\n14,14,2\nDONE\n",
          "TURN 7,7\n"},
         {{"OK", "<move>"}, {"ERROR square taken"}}},
        {"INFO folder without a value and with blanks",
         {"INFO folder\nSTART 15\nINFO folder C:\\Tournament End\nBEGIN\n"},
         {{"OK", "7,7"}}},
        {"the start-up board",
         {"INFO timeout_turn 300\nTURN 14,14\n", "START 15\nTURN 14,14\n"},
         {{"<move on 20>"}, {"OK", "<move>"}}},
    };
    for (const auto& c : cases) {
        EngineProcess e(engineCommand(), false);
        ASSERT_TRUE(e.started());
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            ASSERT_TRUE(e.sendRaw(c.pieces[i]));
            for (const std::string& expected : c.replies[i]) {
                const std::optional<std::string> line = e.readLine(5000);
                ASSERT_TRUE(line.has_value()) << c.name << ": no reply to " << c.pieces[i];
                if (expected == "<move>") {
                    EXPECT_TRUE(isMoveReply(*line, 15)) << c.name << ": " << *line;
                } else if (expected == "<move on 20>") {
                    EXPECT_TRUE(isMoveReply(*line, 20)) << c.name << ": " << *line;
                } else if (expected == "<three stones>") {
                    std::istringstream words(*line);
                    int moves = 0;
                    for (std::string w; words >> w;) moves += isMoveReply(w, 15);
                    EXPECT_EQ(moves, 3) << c.name << ": " << *line;
                } else {
                    EXPECT_EQ(*line, expected) << c.name;
                }
            }
        }
        e.sendRaw("END\r");
        EXPECT_EQ(e.waitForExit(1000), 0) << c.name;
    }
}

// A manager's stop and its END reach an engine in the middle of a long search: YXSTOP is
// answered with a move, END ends the process, both long before the search would have ended
// (10 s, as deep as it goes).
TEST(ManagerGames, StopAndEndReachASearch) {
    for (const char* word : {"YXSTOP", "yxstop", "END"}) {
        EngineProcess e(engineCommand(), false);
        ASSERT_TRUE(e.started());
        e.send("START 15");
        ASSERT_EQ(e.readLine(3000), std::optional<std::string>("OK"));
        e.send("INFO timeout_turn 10000");
        e.send("INFO max_depth 30");
        e.send("BOARD\n7,7,2\n8,8,1\n9,7,2\nDONE");
        EXPECT_EQ(e.readLine(300), std::nullopt) << "the search is under way";
        const auto sent = MatchClock::now();
        e.send(word);
        if (std::string(word) == "END") {
            EXPECT_EQ(e.waitForExit(2000), 0) << word;
            EXPECT_LT(millisSince(sent), 2000) << word;
            continue;
        }
        const std::optional<std::string> reply = e.readLine(2000);
        EXPECT_LT(millisSince(sent), 2000) << word;
        ASSERT_TRUE(reply.has_value()) << word;
        EXPECT_TRUE(isMoveReply(*reply, 15)) << *reply;
        e.send("INFO max_depth 3");
        e.send("TURN 3,3");
        const std::optional<std::string> next = e.readLine(15000);
        ASSERT_TRUE(next.has_value()) << "the engine plays on";
        EXPECT_TRUE(isMoveReply(*next, 15)) << *next;
        e.send("END");
        EXPECT_EQ(e.waitForExit(2000), 0);
    }
}
