// quintet-fit: fits the evaluation's weights to the results of recorded games (quintet-soak
// --record), by logistic regression of each position's result for its side to move on the
// position's features (the shape tallies of the side to move and of the other side).
//
//   quintet-fit [--rule N] [--skip N] [--epochs N] [--scale S] FILE...
//
// Every position of every game of the rule is taken, but the first --skip stones of a game (the
// opening) and the positions whose game is already decided (a five, or fours the side to move
// cannot meet); its label is 1 when its side to move went on to win, 0 when it lost, 0.5 for a
// draw. The model is P(win) = 1 / (1 + exp(-v / S)), v the weighted sum of the features, S the
// scale (--scale; by default the one that fits the engine's own weights best, so that the
// fitted values keep the units of the ones they replace). Prints the current weights' fit, then
// the fitted weights, rounded, in the order of the evaluation's tables.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "movegen/generate.h"
#include "protocol/startup.h"
#include "shapes/evaluate.h"
#include "shapes/rules.h"
#include "shapes/weights.h"

using namespace quintet;

namespace {

// A side's threat level from its tallies: 0 nothing of the below, 1 an open three, 2 two open
// threes or an open three and a three, 3 a four, 4 a four and an open three, 5 an open four or
// two fours.
constexpr int ThreatLevels = 6;
int threatLevel(const uint8_t* c) {
    auto n = [&](ShapeKind k) { return static_cast<int>(static_cast<int8_t>(c[k])); };
    if (n(OpenFour) > 0 || n(Four) >= 2) return 5;
    if (n(Four) > 0) return n(OpenThree) > 0 ? 4 : 3;
    if (n(OpenThree) >= 2 || (n(OpenThree) > 0 && n(Three) > 0)) return 2;
    return n(OpenThree) > 0 ? 1 : 0;
}

// The features of a position: the side to move's tallies of One .. OpenFour, then the other
// side's, as counts; then one feature per pair of threat levels (threatLevel: the side to move's
// and the other side's), 1 for the position's pair.
constexpr int Kinds = 8;
// Then, for each side, the number of empty squares where its stone would make each class of
// threat (squareClass), capped at 3.
constexpr int SquareClasses = 7;
constexpr int Features = 2 * Kinds + ThreatLevels * ThreatLevels + 2 * SquareClasses;
bool squareFeatures = false;

// What a stone of the player on the square would make: 0 a five, 1 an open four or two fours,
// 2 a four and an open three, 3 a four, 4 two open threes, 5 an open three and a three or an
// open two, 6 an open three; -1 none of these.
int squareClass(const SquareShapes& s, Player p) {
    int fours = 0, openFour = 0, threes = 0, closed = 0, five = 0;
    for (int d = 0; d < DirectionCount; ++d) {
        const int k = p == 1 ? s.line[d] & 0x0F : (s.line[d] >> 4) & 0x0F;
        five += k == Five;
        fours += k == Four || k == OpenFour;
        openFour += k == OpenFour;
        threes += k == OpenThree;
        closed += k == Three || k == OpenTwo;
    }
    if (five) return 0;
    if (openFour || fours >= 2) return 1;
    if (fours && threes) return 2;
    if (fours) return 3;
    if (threes >= 2) return 4;
    if (threes && closed) return 5;
    if (threes) return 6;
    return -1;
}

struct Sample {
    float features[Features];
    float result;
};

int usage() {
    std::printf("usage: quintet-fit [--rule N] [--skip N] [--epochs N] [--scale S] FILE...\n");
    return 2;
}

bool readGames(const std::string& path, int rule, int skip, std::vector<Sample>& out) {
    std::ifstream in(path);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        int size = 0, gameRule = 0, winner = 0;
        if (!(fields >> size >> gameRule >> winner) || gameRule != rule) continue;
        if (size < MinBoardSize || size > MaxBoardSize) continue;
        Board b(size);
        for (std::string stone; fields >> stone;) {
            int x = -1, y = -1;
            if (std::sscanf(stone.c_str(), "%d,%d", &x, &y) != 2) break;
            if (x < 0 || y < 0 || x >= size || y >= size) break;
            const Move m{static_cast<uint8_t>(x + BorderWidth), static_cast<uint8_t>(y + BorderWidth)};
            if (b.squares[m.x][m.y] != Empty) break;
            make(b, m, b.sideToMove);
            if (b.stoneCount() <= skip || gameWinner(b) != 0) continue;
            Sample s;
            const uint8_t* mine = b.shapeCounts.of(b.sideToMove);
            const uint8_t* theirs = b.shapeCounts.of(opponent(b.sideToMove));
            for (int k = 0; k < Kinds; ++k) {
                s.features[k] = static_cast<float>(static_cast<int8_t>(mine[k]));
                s.features[Kinds + k] = static_cast<float>(static_cast<int8_t>(theirs[k]));
            }
            for (int f = 2 * Kinds; f < Features; ++f) s.features[f] = 0;
            s.features[2 * Kinds + threatLevel(mine) * ThreatLevels + threatLevel(theirs)] = 1;
            if (squareFeatures) {
                updateShapes(b);
                const int base = 2 * Kinds + ThreatLevels * ThreatLevels;
                for (int x = b.margin; x < b.limit; ++x)
                    for (uint64_t bits = b.nearBits[x] & b.emptyBits[x]; bits; bits &= bits - 1) {
                        const int y = __builtin_ctzll(bits);
                        for (int side = 0; side < 2; ++side) {
                            const Player p = side == 0 ? b.sideToMove : opponent(b.sideToMove);
                            const int c = squareClass(b.shapes[x][y], p);
                            float& f = s.features[base + side * SquareClasses + (c < 0 ? 0 : c)];
                            if (c >= 0 && f < 3) f += 1;
                        }
                    }
            }
            s.result = winner == 0 ? 0.5f : winner == b.sideToMove ? 1.0f : 0.0f;
            out.push_back(s);
        }
    }
    return true;
}

double value(const Sample& s, const std::vector<double>& w) {
    double v = 0;
    for (int f = 0; f < Features; ++f) v += w[static_cast<size_t>(f)] * s.features[f];
    return v;
}

// Mean cross-entropy of the samples under weights w at scale k.
double loss(const std::vector<Sample>& samples, const std::vector<double>& w, double k) {
    double total = 0;
    for (const Sample& s : samples) {
        const double p = 1 / (1 + std::exp(-value(s, w) / k));
        const double q = std::min(std::max(p, 1e-9), 1 - 1e-9);
        total -= s.result * std::log(q) + (1 - s.result) * std::log(1 - q);
    }
    return total / static_cast<double>(samples.size());
}

}  // namespace

int main(int argc, char** argv) {
    int rule = 0, skip = 4, epochs = 2000;
    double scale = 0;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) == 0) {
            if (i + 1 >= argc) return usage();
            const double v = std::atof(argv[++i]);
            if (arg == "--rule") rule = static_cast<int>(v);
            else if (arg == "--skip") skip = static_cast<int>(v);
            else if (arg == "--epochs") epochs = static_cast<int>(v);
            else if (arg == "--scale") scale = v;
            else if (arg == "--squares") squareFeatures = v != 0;
            else return usage();
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) return usage();
    initEngine();
    setRule(ruleFromInfo(rule));
    std::vector<Sample> samples;
    for (const std::string& f : files)
        if (!readGames(f, rule, skip, samples)) {
            std::printf("cannot read %s\n", f.c_str());
            return 1;
        }
    if (samples.empty()) {
        std::printf("no positions of rule %d\n", rule);
        return 1;
    }

    // The engine's own weights as features weights: its evaluation is the difference of the
    // two sides' tallies.
    std::vector<double> current(Features, 0.0);
    for (int k = 0; k < Kinds; ++k) {
        current[static_cast<size_t>(k)] = EvalWeights[k];
        current[static_cast<size_t>(Kinds + k)] = -EvalWeights[k];
    }
    if (scale <= 0) {
        double best = INFINITY;
        for (double k = 25; k <= 6400; k *= 1.05) {
            const double l = loss(samples, current, k);
            if (l < best) {
                best = l;
                scale = k;
            }
        }
    }
    std::printf("%zu positions; the engine's weights: loss %.5f at scale %.0f\n", samples.size(),
                loss(samples, current, scale), scale);

    // Gradient descent (Adam) on the weights, from the engine's own, in units of the scale.
    std::vector<double> w = current, m(Features, 0), v(Features, 0);
    const double rate = 2.0, b1 = 0.9, b2 = 0.999;
    for (int epoch = 1; epoch <= epochs; ++epoch) {
        std::vector<double> grad(Features, 0);
        for (const Sample& s : samples) {
            const double p = 1 / (1 + std::exp(-value(s, w) / scale));
            const double g = (p - s.result) / scale;
            for (int f = 0; f < Features; ++f) grad[static_cast<size_t>(f)] += g * s.features[f];
        }
        for (int f = 0; f < Features; ++f) {
            const size_t i = static_cast<size_t>(f);
            const double g = grad[i] / static_cast<double>(samples.size());
            m[i] = b1 * m[i] + (1 - b1) * g;
            v[i] = b2 * v[i] + (1 - b2) * g * g;
            const double mh = m[i] / (1 - std::pow(b1, epoch)), vh = v[i] / (1 - std::pow(b2, epoch));
            w[i] -= rate * mh / (std::sqrt(vh) + 1e-12);
        }
        if (epoch % 500 == 0 || epoch == epochs)
            std::printf("epoch %d: loss %.5f\n", epoch, loss(samples, w, scale));
    }
    std::printf("side to move:");
    for (int k = 0; k < Kinds; ++k) std::printf(" %.0f", w[static_cast<size_t>(k)]);
    std::printf("\nthe other side:");
    for (int k = 0; k < Kinds; ++k) std::printf(" %.0f", -w[static_cast<size_t>(Kinds + k)]);
    std::printf("\nthreat levels (rows the side to move's, columns the other side's):\n");
    std::vector<int> seen(ThreatLevels * ThreatLevels, 0);
    for (const Sample& s : samples)
        for (int f = 0; f < ThreatLevels * ThreatLevels; ++f) seen[static_cast<size_t>(f)] += s.features[2 * Kinds + f] > 0;
    for (int r = 0; r < ThreatLevels; ++r) {
        for (int c = 0; c < ThreatLevels; ++c) {
            const size_t f = static_cast<size_t>(2 * Kinds + r * ThreatLevels + c);
            std::printf(" %6.0f (%d)", w[f], seen[f - 2 * Kinds]);
        }
        std::printf("\n");
    }
    if (squareFeatures) {
        const size_t base = static_cast<size_t>(2 * Kinds + ThreatLevels * ThreatLevels);
        std::printf("square classes of the side to move:");
        for (size_t c = 0; c < SquareClasses; ++c) std::printf(" %.0f", w[base + c]);
        std::printf("\nsquare classes of the other side:");
        for (size_t c = 0; c < SquareClasses; ++c) std::printf(" %.0f", w[base + SquareClasses + c]);
        std::printf("\n");
    }
    return 0;
}
