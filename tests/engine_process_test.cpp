/*
 * Runs the engine as a separate process and checks its exit status, standard output and standard
 * error. Each test passes a whole session of commands to runEngine, which feeds it through a
 * temporary file and returns once the process has ended. Nothing is exchanged while the engine
 * runs, so the tests judge the complete output afterwards.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_command.h"

namespace {

struct ProcessResult {
    int status = -1;
    std::string out, err;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the engine executable on the given input, as a manager would start it.
ProcessResult runEngine(const std::string& input) {
    // The process id keeps test processes running side by side from overwriting each other's
    // files.
    const std::string base = testing::TempDir() + "quintet_process_" + std::to_string(getpid());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell opens it.
    std::ofstream(base + ".in", std::ios::binary) << input;
    std::string command;
    for (const std::string& word : engineCommand()) command += "'" + word + "' ";
    command += "< '" + base + ".in' > '" + base + ".out' 2> '" + base + ".err'";
    const int raw = std::system(command.c_str());
    ProcessResult r;
    // Stays -1 when the shell did not exit normally, so it cannot pass for the expected 0.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(base + ".out");
    r.err = readFile(base + ".err");
    for (const char* ext : {".in", ".out", ".err"}) std::remove((base + ext).c_str());
    return r;
}

}  // namespace

TEST(EngineProcess, ExitsAtEndWithStatusZero) {
    const ProcessResult r = runEngine("START 15\r\nBEGIN\r\nEND\r\nSTART 15\r\n");
    EXPECT_EQ(r.status, 0);
    // A single OK shows that the START after END got no reply; 7,7 is the centre of a 15 board.
    EXPECT_EQ(r.out, "OK\n7,7\n");
    EXPECT_EQ(r.err, "");
}

TEST(EngineProcess, ExitsAtEndOfInput) {
    const ProcessResult r = runEngine("ABOUT\nSTART 20\nBOARD\nDONE\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, 15), "name=\"Quintet\",");
    EXPECT_NE(r.out.find("\nOK\n10,10\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
}

TEST(EngineProcess, SilentWithoutInput) {
    const ProcessResult r = runEngine("");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST(EngineProcess, AnswersEveryCommand) {
    const ProcessResult r = runEngine(
        "ABOUT\r\nSTART 15\r\nINFO timeout_turn 300\r\nINFO timeout_match 100000\r\n"
        "INFO max_memory 367001600\r\nINFO rule 0\r\nINFO time_left 100000\r\nBEGIN\r\n"
        "TAKEBACK 7,7\r\nRESTART\r\nBOARD\r\n7,7,2\r\n8,8,1\r\n9,9,2\r\nDONE\r\nTURN 0,0\r\n"
        "START 5\r\nEND\r\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::istringstream out(r.out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    // The four INFO lines get no reply; ABOUT, START, BEGIN, TAKEBACK, RESTART, BOARD, TURN and
    // the refused START give one line each.
    ASSERT_EQ(lines.size(), 8u) << r.out;
    EXPECT_EQ(lines[0].rfind("name=\"Quintet\"", 0), 0u);
    EXPECT_EQ(lines[1], "OK");
    EXPECT_EQ(lines[2], "7,7");
    EXPECT_EQ(lines[3], "OK");  // TAKEBACK of the newest stone
    EXPECT_EQ(lines[4], "OK");  // RESTART
    for (int i : {5, 6}) {
        int x = -1, y = -1;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%d,%d", &x, &y), 2) << lines[i];
        EXPECT_TRUE(x >= 0 && x < 15 && y >= 0 && y < 15) << lines[i];
    }
    EXPECT_EQ(lines[7], "ERROR unsupported board size 5");
    EXPECT_EQ(r.out.find('\r'), std::string::npos) << "replies end in a plain newline";
}
