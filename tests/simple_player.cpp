// A simple opponent for the engine's strength levels: it speaks the brain protocol (START,
// BEGIN, TURN, BOARD ... DONE, INFO, RESTART, ABOUT, END) and plays, with no search, the square
// whose lines through it count the most: its own stones and the opponent's it would cut, by
// how many in a row and how many open ends. The same position gets the same move.
//   quintet-simple-player

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int size = 15;
std::vector<int> stones;  // 0 empty, 1 the player's own, 2 the opponent's

int at(int x, int y) {
    return x < 0 || y < 0 || x >= size || y >= size ? -1
                                                    : stones[static_cast<size_t>(y * size + x)];
}

// What a stone of `who` on the empty square (x, y) makes along one direction: the stones in a
// row through it and the open ends of that row.
long lineValue(int x, int y, int dx, int dy, int who) {
    int run = 1, open = 0;
    for (const int sign : {1, -1}) {
        int cx = x + sign * dx, cy = y + sign * dy;
        while (at(cx, cy) == who) {
            ++run;
            cx += sign * dx;
            cy += sign * dy;
        }
        if (at(cx, cy) == 0) ++open;
    }
    if (run >= 5) return 1000000;
    if (open == 0) return 0;
    static const long byRun[5] = {0, 1, 10, 100, 1000};
    return byRun[run] * (open == 2 ? 4 : 1);
}

std::string choose() {
    long best = -1;
    int bestX = size / 2, bestY = size / 2;
    const int directions[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (at(x, y) != 0) continue;
            long value = 0;
            for (const auto& d : directions) {
                value += 2 * lineValue(x, y, d[0], d[1], 1);  // attack counts a little more
                value += lineValue(x, y, d[0], d[1], 2);
            }
            // Towards the centre among equals.
            const int off = std::abs(2 * x - (size - 1)) + std::abs(2 * y - (size - 1));
            value = value * 64 - off;
            if (value > best) {
                best = value;
                bestX = x;
                bestY = y;
            }
        }
    }
    stones[static_cast<size_t>(bestY * size + bestX)] = 1;
    return std::to_string(bestX) + "," + std::to_string(bestY);
}

bool place(const std::string& square, int who) {
    int x = 0, y = 0;
    char comma = 0;
    std::istringstream in(square);
    if (!(in >> x >> comma >> y) || at(x, y) != 0) return false;
    stones[static_cast<size_t>(y * size + x)] = who;
    return true;
}

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    stones.assign(static_cast<size_t>(size * size), 0);
    std::string line;
    auto reply = [](const std::string& text) { std::cout << text << "\n" << std::flush; };
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string command, argument;
        words >> command >> argument;
        for (char& c : command) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (command == "START") {
            size = std::atoi(argument.c_str());
            if (size < 5 || size > 22) {
                size = 15;
                reply("ERROR unsupported size");
                continue;
            }
            stones.assign(static_cast<size_t>(size * size), 0);
            reply("OK");
        } else if (command == "RESTART") {
            stones.assign(static_cast<size_t>(size * size), 0);
            reply("OK");
        } else if (command == "BEGIN") {
            reply(choose());
        } else if (command == "TURN") {
            if (!place(argument, 2)) reply("ERROR bad square");
            else reply(choose());
        } else if (command == "BOARD") {
            stones.assign(static_cast<size_t>(size * size), 0);
            while (std::getline(std::cin, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line == "DONE" || line == "done") break;
                const size_t last = line.rfind(',');
                if (last == std::string::npos) continue;
                place(line.substr(0, last), std::atoi(line.c_str() + last + 1) == 1 ? 1 : 2);
            }
            reply(choose());
        } else if (command == "ABOUT") {
            reply("name=\"simple player\", version=\"1\"");
        } else if (command == "END") {
            return 0;
        } else if (command != "INFO" && !command.empty()) {
            reply("UNKNOWN " + command);
        }
    }
    return 0;
}
