// quintet-fit: fits the evaluation's table to the results of recorded games (quintet-soak
// --record), by logistic regression of each position's result for its side to move on the
// features the evaluation reads of it (evaluationFeatures).
//
//   quintet-fit [--rule N] [--colour 1|2] [--skip N] [--epochs N] [--scale S] [--l2 L] FILE...
//
// Every position of every game of the rule is taken, but the first --skip stones of a game
// (the opening) and the positions whose game is already decided; with --colour only those whose
// side to move is that player (renju's tables are one per colour). A position's label is 1 when
// its side to move went on to win, 0 when it lost, 0.5 for a draw. The model is
// P(win) = 1 / (1 + exp(-v / S)), v the evaluation with the fitted table and S the scale
// (--scale; by default the one that fits the rule's present table best, so that the fitted
// values keep the units of the ones they replace); --l2 weighs a penalty on the weights' squares
// (in units of the scale), which keeps rare features near zero. Prints the present table's fit
// and then the fitted table as the C++ initializer of an EvalTable.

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

// The features in the order of an EvalTable's fields.
constexpr int Features = 2 * TalliedKinds + ThreatPairs + 2 * SquareClasses;
constexpr int ThreatBase = 2 * TalliedKinds;
constexpr int SquareBase = ThreatBase + ThreatPairs;

struct Sample {
    std::vector<std::pair<uint8_t, int8_t>> features;  // the non-zero ones: index, value
    float result;
};

int usage() {
    std::printf(
        "usage: quintet-fit [--rule N] [--colour 1|2] [--skip N] [--epochs N] [--scale S] "
        "[--l2 L] FILE...\n");
    return 2;
}

Sample sampleOf(Board& b, float result) {
    EvalFeatures f;
    evaluationFeatures(b, f);
    Sample s;
    s.result = result;
    auto add = [&](int index, int value) {
        if (value != 0)
            s.features.push_back({static_cast<uint8_t>(index), static_cast<int8_t>(value)});
    };
    for (int k = 0; k < TalliedKinds; ++k) {
        add(k, f.mine[k]);
        add(TalliedKinds + k, f.theirs[k]);
    }
    add(ThreatBase + f.threatPair, 1);
    for (int c = 0; c < SquareClasses; ++c) {
        add(SquareBase + c, f.mySquares[c]);
        add(SquareBase + SquareClasses + c, f.theirSquares[c]);
    }
    return s;
}

bool readGames(const std::string& path, int rule, int colour, int skip, std::vector<Sample>& out) {
    std::ifstream in(path);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        int size = 0, gameRule = 0, winner = 0;
        if (!(fields >> size >> gameRule >> winner) || gameRule != rule) continue;
        if (size < MinBoardSize || size > MaxBoardSize) continue;
        Board b(size, ruleFromInfo(rule));
        for (std::string stone; fields >> stone;) {
            int x = -1, y = -1;
            if (std::sscanf(stone.c_str(), "%d,%d", &x, &y) != 2) break;
            if (x < 0 || y < 0 || x >= size || y >= size) break;
            const Move m{static_cast<uint8_t>(x + BorderWidth),
                         static_cast<uint8_t>(y + BorderWidth)};
            if (b.squares[m.x][m.y] != Empty) break;
            make(b, m, b.sideToMove);
            if (b.stoneCount() <= skip || gameWinner(b) != 0) continue;
            if (colour != 0 && b.sideToMove != colour) continue;
            const float result = winner == 0 ? 0.5f : winner == b.sideToMove ? 1.0f : 0.0f;
            out.push_back(sampleOf(b, result));
        }
    }
    return true;
}

std::vector<double> weightsOf(const EvalTable& t) {
    std::vector<double> w(Features);
    for (int k = 0; k < TalliedKinds; ++k) {
        w[static_cast<size_t>(k)] = t.mine[k];
        w[static_cast<size_t>(TalliedKinds + k)] = t.theirs[k];
    }
    for (int p = 0; p < ThreatPairs; ++p) w[static_cast<size_t>(ThreatBase + p)] = t.threatPairs[p];
    for (int c = 0; c < SquareClasses; ++c) {
        w[static_cast<size_t>(SquareBase + c)] = t.mySquares[c];
        w[static_cast<size_t>(SquareBase + SquareClasses + c)] = t.theirSquares[c];
    }
    return w;
}

double value(const Sample& s, const std::vector<double>& w) {
    double v = 0;
    for (auto [index, x] : s.features) v += w[index] * x;
    return v;
}

double loss(const std::vector<Sample>& samples, const std::vector<double>& w, double k) {
    double total = 0;
    for (const Sample& s : samples) {
        const double p = 1 / (1 + std::exp(-value(s, w) / k));
        const double q = std::min(std::max(p, 1e-9), 1 - 1e-9);
        total -= s.result * std::log(q) + (1 - s.result) * std::log(1 - q);
    }
    return total / static_cast<double>(samples.size());
}

void printRow(const char* name, const std::vector<double>& w, int first, int count) {
    std::printf("    // %s\n    {", name);
    for (int i = 0; i < count; ++i)
        std::printf("%s%ld", i ? ", " : "", std::lround(w[static_cast<size_t>(first + i)]));
    std::printf("},\n");
}

}  // namespace

int main(int argc, char** argv) {
    int rule = 0, colour = 0, skip = 4, epochs = 2000;
    double scale = 0, l2 = 0;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) == 0) {
            if (i + 1 >= argc) return usage();
            const double v = std::atof(argv[++i]);
            if (arg == "--rule") rule = static_cast<int>(v);
            else if (arg == "--colour") colour = static_cast<int>(v);
            else if (arg == "--skip") skip = static_cast<int>(v);
            else if (arg == "--epochs") epochs = static_cast<int>(v);
            else if (arg == "--scale") scale = v;
            else if (arg == "--l2") l2 = v;
            else return usage();
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty() || colour < 0 || colour > 2) return usage();
    initEngine();
    std::vector<Sample> samples;
    for (const std::string& f : files)
        if (!readGames(f, rule, colour, skip, samples)) {
            std::printf("cannot read %s\n", f.c_str());
            return 1;
        }
    if (samples.empty()) {
        std::printf("no positions of rule %d\n", rule);
        return 1;
    }

    const std::vector<double> present =
        weightsOf(evalTableFor(ruleFromInfo(rule), colour == 0 ? 1 : static_cast<Player>(colour)));
    if (scale <= 0) {
        double best = INFINITY;
        for (double k = 25; k <= 6400; k *= 1.05) {
            const double l = loss(samples, present, k);
            if (l < best) {
                best = l;
                scale = k;
            }
        }
    }
    std::printf("// %zu positions; the present table: loss %.5f at scale %.0f\n", samples.size(),
                loss(samples, present, scale), scale);

    // Gradient descent (Adam) from the present table, in units of the scale.
    std::vector<double> w = present, m(Features, 0), v(Features, 0);
    const double rate = 2.0, b1 = 0.9, b2 = 0.999;
    for (int epoch = 1; epoch <= epochs; ++epoch) {
        std::vector<double> grad(Features, 0);
        for (const Sample& s : samples) {
            const double p = 1 / (1 + std::exp(-value(s, w) / scale));
            const double g = (p - s.result) / scale;
            for (auto [index, x] : s.features) grad[index] += g * x;
        }
        for (size_t i = 0; i < Features; ++i) {
            const double g =
                grad[i] / static_cast<double>(samples.size()) + 2 * l2 * w[i] / (scale * scale);
            m[i] = b1 * m[i] + (1 - b1) * g;
            v[i] = b2 * v[i] + (1 - b2) * g * g;
            const double mh = m[i] / (1 - std::pow(b1, epoch));
            const double vh = v[i] / (1 - std::pow(b2, epoch));
            w[i] -= rate * mh / (std::sqrt(vh) + 1e-12);
        }
        if (epoch % 500 == 0 || epoch == epochs)
            std::printf("// epoch %d: loss %.5f\n", epoch, loss(samples, w, scale));
    }
    std::printf("{\n");
    printRow("the side to move's tallies, One to OpenFour", w, 0, TalliedKinds);
    printRow("the other side's", w, TalliedKinds, TalliedKinds);
    std::printf("    // threat levels: the side to move's (rows) and the other side's\n    {");
    for (int p = 0; p < ThreatPairs; ++p)
        std::printf("%s%s%ld", p ? "," : "",
                    p % ThreatLevels == 0 && p ? "\n     "
                    : p                        ? " "
                                               : "",
                    std::lround(w[static_cast<size_t>(ThreatBase + p)]));
    std::printf("},\n");
    printRow("squares of each class, the side to move's", w, SquareBase, SquareClasses);
    printRow("the other side's", w, SquareBase + SquareClasses, SquareClasses);
    std::printf("}\n");
    return 0;
}
