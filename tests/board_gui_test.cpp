// The GTK board GUI's command sequences replayed against the engine process: start-up, a game,
// analysis stopped by hand, swap2 as the first and as the second player, renju with its
// forbidden points; each reply read as the GUI's parser reads it.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine_command.h"
#include "match.h"
#include "protocol_driver.h"

using namespace quintet;

namespace {

constexpr int Size = 15;
// What a search to a fixed depth may take in a sanitizer's build.
constexpr int64_t SearchWaitMs = 60000;

// What the engine wrote for one command: its MESSAGE lines (the answers of a command answered by
// MESSAGE lines, MESSAGE SWAP2 and MESSAGE INFO, apart) and the reply after them (empty when
// none came within the time).
struct Answer {
    std::vector<std::string> messages;
    std::vector<std::string> answers;
    std::string reply;
};

// Reads MESSAGE lines until a line that is not one (the reply), or until `wanted` answers have
// come when a command is answered by MESSAGE lines alone.
Answer readAnswer(EngineProcess& e, int64_t timeoutMs, size_t wanted = SIZE_MAX) {
    Answer a;
    const auto start = MatchClock::now();
    while (a.answers.size() < wanted) {
        const int64_t left = timeoutMs - millisSince(start);
        const std::optional<std::string> line = e.readLine(left > 0 ? left : 0);
        if (!line) break;
        if (line->rfind("MESSAGE", 0) != 0) {
            a.reply = *line;
            break;
        }
        if (line->rfind("MESSAGE SWAP2 ", 0) == 0 || line->rfind("MESSAGE INFO ", 0) == 0)
            a.answers.push_back(*line);
        else a.messages.push_back(*line);
    }
    return a;
}

// A position as the GUI sends it: its stones in play order, each the engine's (field 1) or
// the person's (2).
struct Stone {
    int x, y, field;
};

std::string squareOf(const Stone& s) { return std::to_string(s.x) + "," + std::to_string(s.y); }

void sendBlock(EngineProcess& e, const char* word, const std::vector<Stone>& stones) {
    e.send(word);
    for (const Stone& s : stones) e.send(squareOf(s) + "," + std::to_string(s.field));
    e.send("done");
}

// The live display as the GUI draws it: every square it names is an empty square of the
// position, each DONE follows the POS of its square, VAL is a number, and the last BEST is the
// move played.
void expectLiveDisplay(const Answer& a, const std::vector<Stone>& stones,
                       const std::string& where) {
    ASSERT_TRUE(isMoveReply(a.reply, Size)) << where << ": " << a.reply;
    std::set<std::string> taken;
    for (const Stone& s : stones) taken.insert(squareOf(s));
    std::string best, started;
    for (const std::string& line : a.messages) {
        if (line.rfind("MESSAGE REALTIME ", 0) != 0) continue;
        std::istringstream words(line.substr(17));
        std::string kind, what;
        words >> kind >> what;
        if (kind == "REFRESH" || kind == "PV") continue;
        if (kind == "VAL") {
            EXPECT_EQ(std::to_string(std::stoi(what)), what) << where << ": " << line;
            continue;
        }
        EXPECT_TRUE(isMoveReply(what, Size) && taken.count(what) == 0) << where << ": " << line;
        if (kind == "POS") started = what;
        if (kind == "DONE") {
            EXPECT_EQ(what, started) << where << ": " << line;
        }
        if (kind == "BEST") best = what;
    }
    EXPECT_EQ(best, a.reply) << where << ": the last BEST is the move played";
}

// The three "x y" squares of step 1, or the two of step 2's MOVE4 and MOVE5.
std::vector<Stone> swap2Squares(const Answer& a, int firstMove, int field) {
    std::vector<Stone> squares;
    for (size_t i = 0; i < a.answers.size(); ++i) {
        const std::string prefix = "MESSAGE SWAP2 MOVE" + std::to_string(firstMove + i) + " ";
        if (a.answers[i].rfind(prefix, 0) != 0) return {};
        std::istringstream words(a.answers[i].substr(prefix.size()));
        Stone s{-1, -1, field};
        words >> s.x >> s.y;
        if (s.x < 0 || s.y < 0 || s.x >= Size || s.y >= Size) return {};
        squares.push_back(s);
    }
    return squares;
}

class BoardGui : public ::testing::Test {
protected:
    // The GUI's start-up: one start with width and height, its questions and settings.
    void SetUp() override {
        ASSERT_TRUE(engine.started());
        engine.send("start 15 15");
        ASSERT_EQ(engine.readLine(3000).value_or(""), "OK");
        engine.send("yxshowinfo");
        const Answer info = readAnswer(engine, 3000, 2);
        ASSERT_EQ(info.answers.size(), 2u);
        EXPECT_EQ(info.answers[0].rfind("MESSAGE INFO MAX_THREAD_NUM ", 0), 0u);
        EXPECT_EQ(info.answers[1].rfind("MESSAGE INFO MAX_HASH_SIZE ", 0), 0u);
        for (const char* line :
             {"INFO show_detail 1", "INFO timeout_turn 500", "INFO timeout_match 100000",
              "INFO time_left 100000", "INFO max_memory 367001600", "INFO rule 0",
              "INFO thread_num 1", "INFO pondering 0", "INFO caution_factor 1"})
            engine.send(line);
    }

    EngineProcess engine{engineCommand(), false};
};

}  // namespace

TEST_F(BoardGui, AGameShowsTheSearchOnTheBoard) {
    std::vector<Stone> stones;
    sendBlock(engine, "board", stones);
    Answer a = readAnswer(engine, 3000);
    expectLiveDisplay(a, stones, "the first move");
    int x = -1, y = -1;
    for (int move = 0; move < 6 && isMoveReply(a.reply, Size, &x, &y); ++move) {
        stones.push_back({x, y, 1});
        // The person answers next to the engine's stone.
        const Stone person{x + 1 < Size ? x + 1 : x - 1, y, 2};
        bool free = true;
        for (const Stone& s : stones) free &= s.x != person.x || s.y != person.y;
        stones.push_back(free ? person : Stone{move, 0, 2});
        sendBlock(engine, "board", stones);
        a = readAnswer(engine, 3000);
        expectLiveDisplay(a, stones, "move " + std::to_string(move + 2));
    }
    EXPECT_GE(stones.size(), 12u);
}

// Analysis: a long turn, stopped by hand; the move comes at once, and the display has followed
// the search.
TEST_F(BoardGui, AnalysisStopsWhenAsked) {
    const std::vector<Stone> stones = {{7, 7, 2}, {8, 8, 1}, {9, 7, 2}};
    engine.send("INFO timeout_turn 60000");
    sendBlock(engine, "board", stones);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const auto stopped = MatchClock::now();
    engine.send("yxstop");
    const Answer a = readAnswer(engine, 5000);
    EXPECT_LT(millisSince(stopped), 1000) << "the move comes at once after yxstop";
    expectLiveDisplay(a, stones, "analysis");
}

// Swap2 with the engine first: it proposes three stones; the person takes white and plays the
// fourth, and the engine, black, moves.
TEST_F(BoardGui, Swap2AsTheFirstPlayer) {
    sendBlock(engine, "yxboard", {});
    engine.send("yxswap2step1");
    const Answer proposal = readAnswer(engine, 5000, 3);
    std::vector<Stone> stones = swap2Squares(proposal, 1, 1);
    ASSERT_EQ(stones.size(), 3u) << (proposal.answers.empty() ? "" : proposal.answers[0]);
    stones[1].field = 2;  // the second stone is white's, the person's now
    Stone fourth{0, 0, 2};
    for (int x = 0; x < Size; ++x) {
        bool free = true;
        for (const Stone& s : stones) free &= s.x != x || s.y != 5;
        if (free) {
            fourth = {x, 5, 2};
            break;
        }
    }
    stones.push_back(fourth);
    sendBlock(engine, "board", stones);
    expectLiveDisplay(readAnswer(engine, 3000), stones, "black's fifth");
}

// Swap2 with the engine second: after three stones it takes black, keeps white (and is then
// asked for its move), or places two more; after five it takes black or keeps white.
TEST_F(BoardGui, Swap2AsTheSecondPlayer) {
    const struct {
        std::vector<Stone> stones;
    } openings[] = {
        {{{7, 7, 2}, {0, 0, 1}, {7, 8, 2}}},    // black's open two: take black
        {{{0, 0, 2}, {7, 7, 1}, {14, 14, 2}}},  // black's stones in corners: keep white
        {{{7, 7, 2}, {8, 8, 1}, {10, 10, 2}}},  // a balanced one
    };
    // A fixed depth and fresh caches, so that the machine's load does not move the values.
    engine.send("INFO timeout_turn 20000");
    engine.send("INFO max_depth 6");
    std::set<std::string> seen;
    for (const auto& o : openings) {
        engine.send("yxhashclear");
        sendBlock(engine, "yxboard", o.stones);
        engine.send("yxswap2step2");
        const Answer a = readAnswer(engine, SearchWaitMs, 1);
        ASSERT_EQ(a.answers.size(), 1u) << "one answer at least";
        const std::string& first = a.answers[0];
        if (first == "MESSAGE SWAP2 SWAP1 YES") {
            seen.insert("YES");
        } else if (first == "MESSAGE SWAP2 SWAP1 NO") {
            seen.insert("NO");
            sendBlock(engine, "board", o.stones);
            expectLiveDisplay(readAnswer(engine, SearchWaitMs), o.stones, "white's fourth");
        } else {
            seen.insert("MOVE");
            Answer both = a;
            const Answer fifth = readAnswer(engine, SearchWaitMs, 1);
            both.answers.insert(both.answers.end(), fifth.answers.begin(), fifth.answers.end());
            EXPECT_EQ(swap2Squares(both, 4, 1).size(), 2u) << first;
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"YES", "NO", "MOVE"}));

    const std::vector<Stone> five = {{7, 7, 2}, {0, 0, 1}, {7, 8, 2}, {14, 14, 1}, {7, 9, 2}};
    sendBlock(engine, "yxboard", five);
    engine.send("yxswap2step3");
    EXPECT_EQ(readAnswer(engine, SearchWaitMs, 1).answers,
              std::vector<std::string>{"MESSAGE SWAP2 SWAP2 YES"})
        << "black's open three: take black";
}

// Renju as the GUI names it (rule 2): the forbidden points as it reads them, and black never
// plays one.
TEST_F(BoardGui, RenjuShowsAndKeepsOffTheForbiddenPoints) {
    engine.send("INFO rule 2");
    // Black (the engine) has two open twos crossing at 7,6: a double three there.
    const std::vector<Stone> stones = {{7, 7, 1}, {0, 0, 2},  {7, 8, 1}, {14, 14, 2},
                                       {8, 6, 1}, {0, 14, 2}, {9, 6, 1}, {14, 0, 2}};
    sendBlock(engine, "yxboard", stones);
    engine.send("yxshowforbid");
    const std::string forbid = engine.readLine(3000).value_or("");
    ASSERT_EQ(forbid.rfind("FORBID ", 0), 0u) << forbid;
    ASSERT_EQ(forbid.back(), '.');
    const std::string points = forbid.substr(7, forbid.size() - 8);
    ASSERT_EQ(points.size() % 4, 0u) << forbid;
    std::set<std::string> forbidden;
    for (size_t i = 0; i < points.size(); i += 4)
        forbidden.insert(std::to_string(std::stoi(points.substr(i, 2))) + "," +
                         std::to_string(std::stoi(points.substr(i + 2, 2))));
    EXPECT_EQ(forbidden.count("7,6"), 1u) << forbid;
    sendBlock(engine, "board", stones);
    const Answer a = readAnswer(engine, 3000);
    expectLiveDisplay(a, stones, "renju");
    EXPECT_EQ(forbidden.count(a.reply), 0u) << "black played a forbidden point: " << a.reply;
}
