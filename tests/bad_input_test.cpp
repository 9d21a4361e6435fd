// Input a manager should never send, and what the engine does with it: a clear reply (or the
// silence the protocol asks for), and an engine that goes on working.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_check.h"
#include "protocol/command_loop.h"
#include "protocol/input_reader.h"
#include "protocol_driver.h"
#include "search/time_control.h"

using namespace quintet;

namespace {

std::vector<std::string> run(ProtocolSession& session, const std::string& input) {
    return replyLines(session, input);
}

std::string fullSixBoard() {
    std::string block = "START 6\nBOARD\n";
    for (int i = 0; i < 36; ++i)
        block +=
            std::to_string(i / 6) + "," + std::to_string(i % 6) + "," + (i % 2 ? "2" : "1") + "\n";
    return block + "DONE\n";
}

std::string turnOnEverySquare() {
    std::string turns;
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            turns += "TURN " + std::to_string(x) + "," + std::to_string(y) + "\n";
    return turns;
}

const std::string MOVE = "<move>";

using namespace std::string_literals;

}  // namespace

TEST(BadInput, ClearRepliesAndTheEngineGoesOn) {
    const struct {
        const char* name;
        std::string input;
        std::vector<std::string> replies;  // MOVE stands for any square of the board
    } cases[] = {
        {"number too large for 64 bits", "START 99999999999999999999\n", {"ERROR bad board size"}},
        {"number that wraps to a square in 32 bits",
         "START 15\nTURN 4294967303,7\n",
         {"OK", "ERROR bad square"}},
        {"negative coordinate", "START 15\nTURN -1,3\n", {"OK", "ERROR square off the board"}},
        {"plus signs", "START 15\nTURN +3,+3\n", {"OK", MOVE}},
        {"negative size", "START -15\n", {"ERROR unsupported board size -15"}},
        {"sign without digits", "START -\nSTART 15\n", {"ERROR bad board size", "OK"}},
        {"empty lines", "\n\n\r\n\n\r\r\n", {}},
        {"200 000 blank lines before a command", std::string(200000, '\n') + "START 15\n", {"OK"}},
        {"200 000 blank lines in a block",
         "START 15\nBOARD\n7,7,2\n" + std::string(200000, '\n') + "DONE\n",
         {"OK", MOVE}},
        {"a word of a megabyte",
         std::string(1 << 20, 'X') + "\nSTART 15\n",
         {"UNKNOWN command too long", "OK"}},
        {"a number of a megabyte",
         "START " + std::string(1 << 20, '1') + "\nSTART 15\n",
         {"ERROR bad board size", "OK"}},
        {"a block line of a megabyte",
         "START 15\nBOARD\n" + std::string(1 << 20, '7') + "\n7,7,2\nDONE\n",
         {"OK", "ERROR line too long", MOVE}},
        {"NUL inside a command word", "TU\0RN 7,7\nSTART 15\n"s, {"UNKNOWN command TU?RN", "OK"}},
        {"NUL words in a block",
         "START 15\nBOARD\n\0\0\nDONE\n"s,
         {"OK", "ERROR bad board line", "7,7"}},
        {"high bytes",
         "\xff\xfe START 15\nstart\xc3\xa9 15\n\x80\n",
         {"UNKNOWN command ??", "UNKNOWN command start??", "UNKNOWN command ?"}},
        {"block cut off by the end of input", "START 15\nBOARD\n1,1,1\n2,2,2", {"OK"}},
        {"block repeated", "START 15\nBOARD\n1,1,1\nDONE\nBOARD\n2,2,2\nDONE\n", {"OK", MOVE}},
        {"END inside a block", "START 15\nBOARD\n1,1,2\nEND\nDONE\nBEGIN\n", {"OK"}},
        {"takeback on an empty board",
         "START 15\nTAKEBACK 0,0\n",
         {"OK", "ERROR not the newest stone"}},
        {"takeback without a square",
         "START 15\nTAKEBACK\nRESTART\n",
         {"OK", "ERROR bad square", "OK"}},
        {"info value missing at the end", "INFO timeout_turn", {}},
        {"info value missing before a command", "INFO time_left\nSTART 15\n", {"OK"}},
        {"info with an unknown key", "INFO colour 12\nSTART 15\n", {"OK"}},
        {"info value too large", "INFO timeout_turn 99999999999\nSTART 15\n", {"OK"}},
        {"info folder without a value", "INFO folder\nSTART 15\n", {"OK"}},
        {"info folder with blanks", "INFO folder C:\\Tournament End\nSTART 15\n", {"OK"}},
        {"info folder of a megabyte",
         "INFO folder " + std::string(1 << 20, 'f') + "\nSTART 15\n",
         {"OK"}},
        // A line of numbers ends with its last number: a stone line's fourth number or trailing
        // letters make it bad; the last stone read is the engine's.
        {"board lines with junk",
         "START 15\nBOARD\n1,1,1,9,9\n4,4,2x\n3 , 3 , 1\nx\n,,,\nDONE\n",
         {"OK", "ERROR bad board line", "ERROR bad board line", "ERROR bad board line",
          "ERROR bad board line"}},
        {"swap2 stones on a square a block closed before",
         "START 15\nyxboard\n9,9,3\nDONE\nSWAP2BOARD\n7,7\n8,8\n9,9\nDONE\n",
         {"OK", "<swap2>"}},
        {"a swap2 block of four stones",
         "START 15\nSWAP2BOARD\n7,7\n8,8\n6,6\n5,5\nDONE\n",
         {"OK", "ERROR swap2 takes none, three or five stones"}},
    };
    // After three stones: SWAP, the fourth stone, or the fourth and the fifth.
    auto isSwap2Answer = [](const std::string& reply, int size) {
        if (reply == "SWAP") return true;
        std::istringstream words(reply);
        int stones = 0;
        for (std::string w; words >> w; ++stones)
            if (!isMoveReply(w, size)) return false;
        return stones == 1 || stones == 2;
    };
    for (const auto& c : cases) {
        ProtocolSession session;
        session.engine().settings.turnBudgetMs = budgetOfTurn(200);
        const std::vector<std::string> replies = run(session, c.input);
        ASSERT_EQ(replies.size(), c.replies.size()) << c.name;
        for (size_t i = 0; i < replies.size(); ++i) {
            if (c.replies[i] == "<swap2>")
                EXPECT_TRUE(isSwap2Answer(replies[i], session.board().size))
                    << c.name << ": " << replies[i];
            else if (c.replies[i] == MOVE)
                EXPECT_TRUE(isMoveReply(replies[i], session.board().size))
                    << c.name << ": " << replies[i];
            else EXPECT_EQ(replies[i], c.replies[i]) << c.name;
        }
        EXPECT_EQ(checkBoard(session.board()), "") << c.name;
        // The engine still plays.
        EXPECT_EQ(run(session, "START 15\nBEGIN\n"), (std::vector<std::string>{"OK", "7,7"}))
            << c.name;
    }
}

// Blank lines fed one at a time, as the engine reads them from a pipe, are read once: the
// session keeps none of them waiting, so that a long run costs what its bytes cost.
TEST(BadInput, BlankLinesFedOneAtATimeAreNotKept) {
    for (const std::string before : {"", "START 15\nBOARD\n7,7,2\n"}) {
        std::vector<std::string> replies;
        ProtocolSession session([&](std::string_view line) { replies.emplace_back(line); });
        session.engine().settings.turnBudgetMs = budgetOfTurn(200);
        session.feed(before);
        for (int i = 0; i < 100000; ++i) session.feed(i % 2 ? "\r\n" : " \n");
        EXPECT_EQ(session.pendingBytes(), 0u) << before;
        session.feed(before.empty() ? "START 15\n" : "DONE\n");
        ASSERT_FALSE(replies.empty()) << before;
        EXPECT_TRUE(before.empty() ? replies.back() == "OK" : isMoveReply(replies.back(), 15))
            << replies.back();
    }
}

TEST(BadInput, BlockCutOffLeavesNothingPending) {
    ProtocolSession session;
    run(session, "START 15\nBOARD\n1,1,1\n2,2,2");
    EXPECT_FALSE(session.game().pending());
    EXPECT_EQ(session.board().stoneCount(), 0);
}

TEST(BadInput, TurnOnEverySquareOfAFullBoard) {
    ProtocolSession session;
    const std::vector<std::string> block = run(session, fullSixBoard());
    EXPECT_EQ(block, (std::vector<std::string>{"OK", "ERROR no empty square left"}));
    const std::vector<std::string> turns = run(session, turnOnEverySquare());
    EXPECT_EQ(turns, std::vector<std::string>(36, "ERROR square taken"));
    EXPECT_EQ(session.board().stoneCount(), 36);
    EXPECT_EQ(run(session, "RESTART\nBEGIN\n"), (std::vector<std::string>{"OK", "3,3"}));
}

// A line with no end in sight, fed as a pipe brings it (64 KiB at a time, 100 MiB in all): it is
// refused once it passes the limit of a line and dropped as it arrives, so that the session never
// holds more than a line's worth and each byte is looked at about once.
TEST(BadInput, AWordWithoutEndIsDroppedAsItArrives) {
    for (const std::string before : {"", "INFO folder ", "START 15\nBOARD\n"}) {
        std::vector<std::string> replies;
        ProtocolSession session([&](std::string_view line) { replies.emplace_back(line); });
        session.feed(before);
        const std::string piece(64 * 1024, 'X');
        size_t largest = 0;
        for (int i = 0; i < 1600; ++i) {
            session.feed(piece);
            largest = std::max(largest, session.pendingBytes());
        }
        EXPECT_LE(largest, MaxUnitBytes) << before;
        session.feed("\nSTART 15\n");
        const std::vector<std::string> expected =
            before.empty() ? std::vector<std::string>{"UNKNOWN command too long", "OK"}
            : before[0] == 'I'
                ? std::vector<std::string>{"OK"}
                : std::vector<std::string>{"OK", "ERROR line too long", "ERROR bad board line"};
        EXPECT_EQ(replies, expected) << before << " (inside a block START is a bad line)";
    }
}

// A line of 4,096 bytes or more (a word, a block line, an INFO value) costs itself alone, at
// once or in pieces of any size, and whether it comes before the engine thinks or while it
// does: every command after it in the same input is answered, down to END.
TEST(BadInput, ALongLineCostsOnlyItself) {
    const struct {
        const char* name;
        std::string before, after;
        std::vector<std::string> replies;  // for the long line and what follows
    } kinds[] = {
        {"a word", "", "\nSTART 13\nBEGIN\n", {"UNKNOWN command too long", "OK", "6,6"}},
        {"a block line",
         "BOARD\n",
         "\n7,7,2\nDONE\nRESTART\n",
         {"ERROR line too long", MOVE, "OK"}},
        {"an INFO value", "INFO folder ", "\nSTART 13\nBEGIN\n", {"OK", "6,6"}},
        {"a number", "INFO timeout_turn ", "\nRESTART\nBEGIN\n", {"OK", "7,7"}},
    };
    for (const auto& kind : kinds)
        for (size_t length :
             {size_t{4095}, size_t{4096}, size_t{4097}, size_t{70000}, size_t{1} << 20})
            for (size_t piece : {size_t{0}, size_t{1000}, size_t{4096}, size_t{65536}}) {
                if (length < 5000 && piece == 65536) continue;
                const char filler = kind.before.empty() ? 'x' : '9';
                std::string input =
                    kind.before + std::string(length, filler) + kind.after + "END\n";
                std::vector<std::string> replies;
                ProtocolSession session([&](std::string_view line) { replies.emplace_back(line); });
                session.engine().settings.turnBudgetMs = budgetOfTurn(200);
                session.feed("START 15\n");
                replies.clear();
                if (piece == 0) session.feed(input);
                for (size_t i = 0; piece != 0 && i < input.size(); i += piece)
                    session.feed(std::string_view(input).substr(i, piece));
                const std::string where = std::string(kind.name) + " of " + std::to_string(length) +
                                          " bytes in pieces of " + std::to_string(piece);
                EXPECT_TRUE(session.ended()) << where << ": END was read";
                std::vector<std::string> expected = kind.replies;
                // Under the limit a word is a word, and a block line a bad one.
                if (length < MaxUnitBytes && kind.before.empty())
                    expected[0] = "UNKNOWN command " + std::string(32, 'x') + "...";
                if (length < MaxUnitBytes && kind.before == "BOARD\n")
                    expected[0] = "ERROR bad board line";
                ASSERT_EQ(replies.size(), expected.size()) << where;
                for (size_t i = 0; i < replies.size(); ++i)
                    if (expected[i] == MOVE) EXPECT_TRUE(isMoveReply(replies[i], 15)) << where;
                    else EXPECT_EQ(replies[i], expected[i]) << where;
            }

    // The same lines arriving while the engine thinks, a piece at each read of the input while
    // it looks, and the rest after the move.
    for (const auto& kind : kinds)
        for (size_t length : {size_t{4096}, size_t{70000}, size_t{1} << 20})
            for (size_t piece : {size_t{1000}, size_t{65536}}) {
                std::string arriving = kind.before + std::string(length, 'x') + kind.after;
                std::vector<std::string> replies;
                ProtocolSession session([&](std::string_view line) { replies.emplace_back(line); });
                session.engine().settings.turnBudgetMs = budgetOfTurn(200);
                session.setInputPoll([&](char* buffer, size_t capacity, bool&) {
                    const size_t n = std::min({piece, capacity, arriving.size()});
                    std::copy_n(arriving.begin(), n, buffer);
                    arriving.erase(0, n);
                    return n;
                });
                session.feed("START 15\nBOARD\n7,7,2\n8,8,1\n9,7,2\nDONE\n");
                // What has not arrived by the move comes after it, and the poll has nothing more.
                const std::string rest = std::move(arriving);
                arriving.clear();
                session.feed(rest);
                const std::string where = std::string(kind.name) + " of " + std::to_string(length) +
                                          " bytes while thinking, in " + "pieces of " +
                                          std::to_string(piece);
                ASSERT_EQ(replies.size(), kind.replies.size() + 2) << where;
                EXPECT_TRUE(isMoveReply(replies[1], 15)) << where;
                for (size_t i = 0; i < kind.replies.size(); ++i)
                    if (kind.replies[i] == MOVE)
                        EXPECT_TRUE(isMoveReply(replies[i + 2], 15)) << where;
                    else EXPECT_EQ(replies[i + 2], kind.replies[i]) << where;
            }
}
