#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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
    const std::string base = testing::TempDir() + "quintet_process_" + std::to_string(getpid());
    std::ofstream(base + ".in", std::ios::binary) << input;
    std::string command;
    for (const std::string& word : engineCommand()) command += "'" + word + "' ";
    command += "< '" + base + ".in' > '" + base + ".out' 2> '" + base + ".err'";
    const int raw = std::system(command.c_str());
    ProcessResult r;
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
