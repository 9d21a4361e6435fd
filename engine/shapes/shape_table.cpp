#include "shapes/shape_table.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "shapes/rules.h"

namespace quintet {

uint8_t ShapeTable[ShapeTableSize];
alignas(LargePageAlignment) uint16_t SquareShapeTable[SquareShapeTableSize];
int32_t HalfReverseTable[HalfReverseTableSize];
int32_t WindowKindTable[WindowKindTableSize];

namespace {

// Windows stored one kind below the rule. Each is an arrangement around an empty centre range
// whose better kind rests on a straight four or on a completion that would make six or more.
// clang-format off
constexpr std::string_view OneStepLowerWindows[] = {
    // OpenTwo stored as Two
    ".xx...x.x", "x.x...xx.", "..xx...x.x", ".xx...x..x", "x..x...xx.", "x.x...xx..",
    "...xx...x.x", "..xx...x..x", ".xx...x...x", "x...x...xx.", "x..x...xx..", "x.x...xx...",
    // OpenThree stored as Three
    ".xxx..x..x", ".xxx..x.x.", ".xxx..x.xx", ".xxx..xx.x", "x..x..xxx.", "x.xx..xxx.",
    "xx.x..xxx.", "..xxx..x..x", "..xxx..x.x.", "..xxx..x.xx", "..xxx..xx.x", ".x..x..xxx.",
    ".xx.x.x...x", ".xx.x.x..x.", ".xx.x.x..xx", ".xx.x.x.x.x", ".xxx..x...x", ".xxx..x..x.",
    ".xxx..x..xx", ".xxx..x.x..", ".xxx..x.x.x", ".xxx..xx..x", "x...x..xxx.", "x...x.x.xx.",
    "x..x..xxx..", "x..xx..xxx.", "x.x.x..xxx.", "x.x.x.x.xx.", "x.xx..xxx..", "xx..x..xxx.",
    "xx..x.x.xx.", "xx.x..xxx..",
    // OpenFour stored as Four
    ".xxxx.x...x", ".xxxx.x..x.", ".xxxx.x..xx", ".xxxx.x.x.x", ".xxxx.x.xx.", ".xxxx.xx..x",
    ".xxxx.xx.x.", "x...x.xxxx.", "x..xx.xxxx.", "x.x.x.xxxx.", "xx..x.xxxx.",
};
// clang-format on

int windowLength(int w) {
    return w == 0 ? 0 : static_cast<int>(std::bit_width(static_cast<unsigned>(w))) - 1;
}

// Bit of the square at position i (0 = first square) of a window of n squares.
int positionBit(int n, int i) { return 1 << (n - 1 - i); }

bool hasRunOfFive(unsigned stones) {
    return (stones & (stones >> 1) & (stones >> 2) & (stones >> 3) & (stones >> 4)) != 0;
}

bool hasStraightFour(unsigned stones, int n) {
    // A maximal run of exactly four stones with an empty square of the window on each side.
    for (int low = 1; low + 4 < n; ++low) {
        const unsigned run = 0xFu << low;
        if ((stones & run) == run && !(stones & (1u << (low - 1))) && !(stones & (1u << (low + 4))))
            return true;
    }
    return false;
}

// Kinds by the rule, filled on demand: the rule is pure, so the memo never goes stale.
constinit std::array<int8_t, WindowKindTableSize> ruleMemo = [] {
    std::array<int8_t, WindowKindTableSize> memo{};
    memo.fill(-1);
    return memo;
}();

ShapeKind classify(int w) {
    const size_t memo = static_cast<size_t>(w);
    if (ruleMemo[memo] >= 0) return static_cast<ShapeKind>(ruleMemo[memo]);
    const int n = windowLength(w);
    const unsigned all = (1u << n) - 1;
    const unsigned stones = static_cast<unsigned>(w) & all;
    ShapeKind kind = NoShape;
    if (n >= 5 && stones != 0) {
        if (hasRunOfFive(stones)) {
            kind = Five;
        } else {
            int completions = 0;
            bool straightFour = false;
            for (unsigned bit = 1; bit <= all; bit <<= 1) {
                if (stones & bit) continue;
                if (hasRunOfFive(stones | bit)) ++completions;
                if (hasStraightFour(stones | bit, n)) straightFour = true;
            }
            if (completions >= 2) {
                kind = OpenFour;
            } else if (completions == 1) {
                kind = Four;
            } else if (straightFour) {
                kind = OpenThree;
            } else {
                bool anyFour = false, anyOpenThree = false, anyThree = false, anyOpenTwo = false,
                     anyTwo = false;
                for (unsigned bit = 1; bit <= all; bit <<= 1) {
                    if (stones & bit) continue;
                    const ShapeKind k = classify(w | static_cast<int>(bit));
                    anyFour |= k == Four || k == OpenFour;
                    anyOpenThree |= k == OpenThree;
                    anyThree |= k == Three || k == OpenThree;
                    anyOpenTwo |= k == OpenTwo;
                    anyTwo |= k == Two || k == OpenTwo;
                }
                kind = anyFour        ? Three
                       : anyOpenThree ? OpenTwo
                       : anyThree     ? Two
                       : anyOpenTwo   ? OpenOne
                       : anyTwo       ? One
                                      : NoShape;
            }
        }
    }
    ruleMemo[memo] = static_cast<int8_t>(kind);
    return kind;
}

// The places the centre can take: each scan takes the centre and at most five more squares.
bool centreRangeEmpty(int w, int* first, int* last) {
    const int n = windowLength(w);
    *first = n - 6 > 0 ? n - 6 : 0;
    *last = n - 1 < 5 ? n - 1 : 5;
    for (int i = *first; i <= *last; ++i)
        if (w & positionBit(n, i)) return false;
    return true;
}

void buildHalfReverseTable() {
    HalfReverseTable[0] = HalfReverseTable[1] = 0;
    for (int pattern = 2; pattern < HalfReverseTableSize; ++pattern) {
        const int taken = windowLength(pattern);  // squares scanned, centre included
        int reversed = 1;
        for (int i = 0; i < taken - 1; ++i) reversed = reversed * 2 + ((pattern >> i) & 1);
        HalfReverseTable[pattern] = reversed;
    }
}

void buildWindowKindTable() {
    for (int w = 0; w < WindowKindTableSize; ++w) {
        ShapeKind kind = classify(w);
        if (isNoShapeFamily(w)) kind = NoShape;
        else if (isOneStepLower(w)) kind = static_cast<ShapeKind>(kind - 1);
        WindowKindTable[w] = kind;
    }
}

// One half-scan from the centre outward over up to six squares (cells[0] is the centre):
// stops before a square of the opponent or the border, or after four empty squares in a row.
// What lies past its last square: the opponent's stone or the border it stopped at, else Open.
struct HalfScan {
    uint8_t taken;
    uint8_t bits;  // one bit per taken square, the centre first (most significant)
    WindowEnd end;
};

HalfScan scanHalf(const uint8_t* cells, uint8_t own) {
    HalfScan scan{0, 0, WindowEnd::Open};
    int emptyRun = 0;
    for (int i = 0; i < 6; ++i) {
        const uint8_t cell = cells[i];
        if (emptyRun == 4) break;
        if (cell != own && cell != Empty) {
            scan.end = cell == Border ? WindowEnd::Edge : WindowEnd::Blocked;
            break;
        }
        emptyRun = cell == own ? 0 : emptyRun + 1;
        scan.bits = static_cast<uint8_t>(scan.bits * 2 + (cell == own));
        ++scan.taken;
    }
    return scan;
}

}  // namespace

ShapeKind windowKindByRule(int windowIndex) { return classify(windowIndex); }

bool isNoShapeFamily(int w) {
    int first = 0, last = 0;
    if (!centreRangeEmpty(w, &first, &last)) return false;
    const int n = windowLength(w);
    int minL = -1, maxL = -1, minR = -1, maxR = -1;
    for (int i = 0; i < n; ++i) {
        if (!(w & positionBit(n, i))) continue;
        if (i < first) {
            if (minL < 0) minL = i;
            maxL = i;
        } else if (i > last) {
            if (minR < 0) minR = i;
            maxR = i;
        }
    }
    return minL >= 0 && minR >= 0 && minR - minL >= 6 && maxR - maxL >= 6;
}

bool isOneStepLower(int w) {
    for (std::string_view text : OneStepLowerWindows)
        if (windowIndexFromText(text) == w) return true;
    return false;
}

int windowIndexFromText(std::string_view text) {
    if (text.empty() || text.size() > 11) return 0;
    int w = 1;
    for (char c : text) {
        if (c != 'x' && c != '.') return 0;
        w = w * 2 + (c == 'x');
    }
    return w;
}

namespace {

// Both half scans of every code, per player, and the stored kinds: a code's kind for a player
// is kinds[(head << tail.taken) | tail.bits], with head from the upper 12 bits of the code
// (the centre in the lowest two bits, then the five squares at offsets +1..+5) and tail from
// the lower 12 (the centre in the highest two, then the squares at offsets -1..-5).
struct HalfScans {
    uint16_t head[2][4096];
    WindowEnd headEnd[2][4096];
    HalfScan tail[2][4096];
    uint8_t kinds[WindowKindTableSize];

    uint8_t kind(int player, int upper, int lower) const {
        const HalfScan t = tail[player - 1][lower];
        return kinds[(head[player - 1][upper] << t.taken) | t.bits];
    }
};

const HalfScans& halfScans() {
    buildHalfReverseTable();
    buildWindowKindTable();
    static HalfScans h;
    for (int w = 0; w < WindowKindTableSize; ++w)
        h.kinds[w] = static_cast<uint8_t>(WindowKindTable[w]);
    for (int player = 1; player <= 2; ++player) {
        for (int upper = 0; upper < 4096; ++upper) {
            uint8_t cells[6];
            for (int i = 0; i < 6; ++i) cells[i] = (upper >> (2 * i)) & 3;
            const HalfScan scan = scanHalf(cells, static_cast<uint8_t>(player));
            h.head[player - 1][upper] =
                static_cast<uint16_t>(HalfReverseTable[(1 << scan.taken) | scan.bits]);
            h.headEnd[player - 1][upper] = scan.end;
        }
        for (int lower = 0; lower < 4096; ++lower) {
            uint8_t cells[6];
            cells[0] = static_cast<uint8_t>(lower >> 10);
            for (int i = 1; i < 6; ++i) cells[i] = (lower >> (10 - 2 * i)) & 3;
            h.tail[player - 1][lower] = scanHalf(cells, static_cast<uint8_t>(player));
        }
    }
    return h;
}

}  // namespace

void buildShapeTable() {
    const HalfScans& h = halfScans();
    // Many upper halves scan alike for both players: each distinct (head1, head2, centre)
    // row of 1024 entries is computed once and copied to the others.
    static int rowOf[64][64][4];
    for (auto& a : rowOf)
        for (auto& b : a)
            for (int& r : b) r = -1;
    for (int upper = 0; upper < 4096; ++upper) {
        const int centre = upper & 3;
        uint8_t* out = &ShapeTable[upper << 10];
        int& known = rowOf[h.head[0][upper]][h.head[1][upper]][centre];
        if (known >= 0) {
            std::memcpy(out, &ShapeTable[known << 10], 1024);
            continue;
        }
        known = upper;
        for (int lower = 0; lower < 1024; ++lower) {
            const int tail = (centre << 10) | lower;
            out[lower] =
                static_cast<uint8_t>(h.kind(1, upper, tail) | (h.kind(2, upper, tail) << 4));
        }
    }
}

void buildSquareShapeTable() {
    adviseLargePages(SquareShapeTable, sizeof SquareShapeTable);
    const HalfScans& h = halfScans();
    // A row of 1024 entries shares the five squares above the centre; the rows whose four
    // heads (the centre empty for each player, set to player 1, set to player 2) agree are
    // alike, and each distinct one is computed once.
    std::unordered_map<uint32_t, int> rowOf;
    for (int high = 0; high < 1024; ++high) {
        const int empty = high << 2, one = empty | 1, two = empty | 2;
        const uint32_t key = static_cast<uint32_t>(h.head[0][empty]) |
                             (static_cast<uint32_t>(h.head[1][empty]) << 8) |
                             (static_cast<uint32_t>(h.head[0][one]) << 16) |
                             (static_cast<uint32_t>(h.head[1][two]) << 24);
        uint16_t* out = &SquareShapeTable[high << 10];
        const auto [known, added] = rowOf.try_emplace(key, high);
        if (!added) {
            std::memcpy(out, &SquareShapeTable[known->second << 10], 1024 * sizeof(uint16_t));
            continue;
        }
        for (int low = 0; low < 1024; ++low) {
            const int placed =
                h.kind(1, one, (1 << 10) | low) | (h.kind(2, two, (2 << 10) | low) << 4);
            const int around = h.kind(1, empty, low) | (h.kind(2, empty, low) << 4);
            out[low] = static_cast<uint16_t>(placed | (around << 8));
        }
    }
}

namespace {

// A window's kind under a rule, by the classification rule with the rule's winning runs. The
// window's squares are own stones and empty squares; bit n - 1 - i is square i. Past square 0
// lies `first`, past square n - 1 `last`.
class RuleWindows {
public:
    RuleWindows(Rule rule, Player player) : rule_(rule), player_(player), memo_(4096 * 9, -1) {}

    ShapeKind kind(int w, WindowEnd first, WindowEnd last) {
        int8_t& known = memo_[static_cast<size_t>(w) * 9 + static_cast<size_t>(first) * 3 +
                              static_cast<size_t>(last)];
        if (known < 0) known = static_cast<int8_t>(classifyWindow(w, first, last));
        return static_cast<ShapeKind>(known);
    }

private:
    // Whether some run of own stones wins: each maximal run, with whether the opponent stands
    // past both of its ends (inside the window the square past a run is empty).
    bool wins(unsigned stones, int n, WindowEnd first, WindowEnd last) const {
        for (unsigned rest = stones; rest != 0;) {
            const int low = std::countr_zero(rest);
            const int length = std::countr_one(rest >> low);
            const int high = low + length - 1;
            const bool blockedFirst = high == n - 1 && first == WindowEnd::Blocked;
            const bool blockedLast = low == 0 && last == WindowEnd::Blocked;
            if (runWins(rule_, player_, length, blockedFirst && blockedLast)) return true;
            rest &= ~(((1u << length) - 1) << low);
        }
        return false;
    }

    // A maximal run of exactly four with an empty square of the window at each end, each of
    // which completes a winning run.
    bool straightFour(unsigned stones, int n, WindowEnd first, WindowEnd last) const {
        for (int low = 1; low + 4 < n; ++low) {
            const unsigned run = 0xFu << low;
            const unsigned below = 1u << (low - 1), above = 1u << (low + 4);
            if ((stones & run) != run || (stones & (below | above))) continue;
            if (wins(stones | below, n, first, last) && wins(stones | above, n, first, last))
                return true;
        }
        return false;
    }

    ShapeKind classifyWindow(int w, WindowEnd first, WindowEnd last) {
        const int n = windowLength(w);
        const unsigned all = (1u << n) - 1;
        const unsigned stones = static_cast<unsigned>(w) & all;
        if (n < 5 || stones == 0) return NoShape;
        if (wins(stones, n, first, last)) return Five;
        int completions = 0;
        bool straight = false;
        for (unsigned bit = 1; bit <= all; bit <<= 1) {
            if (stones & bit) continue;
            if (wins(stones | bit, n, first, last)) ++completions;
            if (straightFour(stones | bit, n, first, last)) straight = true;
        }
        if (completions >= 2) return OpenFour;
        if (completions == 1) return Four;
        if (straight) return OpenThree;
        bool anyFour = false, anyOpenThree = false, anyThree = false, anyOpenTwo = false,
             anyTwo = false;
        for (unsigned bit = 1; bit <= all; bit <<= 1) {
            if (stones & bit) continue;
            const ShapeKind k = kind(w | static_cast<int>(bit), first, last);
            anyFour |= k == Four || k == OpenFour;
            anyOpenThree |= k == OpenThree;
            anyThree |= k == Three || k == OpenThree;
            anyOpenTwo |= k == OpenTwo;
            anyTwo |= k == Two || k == OpenTwo;
        }
        return anyFour        ? Three
               : anyOpenThree ? OpenTwo
               : anyThree     ? Two
               : anyOpenTwo   ? OpenOne
               : anyTwo       ? One
                              : NoShape;
    }

    Rule rule_;
    Player player_;
    std::vector<int8_t> memo_;
};

std::vector<uint16_t> buildRuleTable(Rule rule) {
    const HalfScans& h = halfScans();
    RuleWindows windows[2] = {RuleWindows(rule, 1), RuleWindows(rule, 2)};
    auto kind = [&](int player, int upper, int lower) {
        const HalfScan t = h.tail[player - 1][lower];
        const int w = (h.head[player - 1][upper] << t.taken) | t.bits;
        return static_cast<int>(windows[player - 1].kind(w, h.headEnd[player - 1][upper], t.end));
    };
    std::vector<uint16_t> table(SquareShapeTableSize);
    for (int high = 0; high < 1024; ++high) {
        const int empty = high << 2, one = empty | 1, two = empty | 2;
        for (int low = 0; low < 1024; ++low) {
            const int placed = kind(1, one, (1 << 10) | low) | (kind(2, two, (2 << 10) | low) << 4);
            const int around = kind(1, empty, low) | (kind(2, empty, low) << 4);
            table[static_cast<size_t>(high << 10 | low)] =
                static_cast<uint16_t>(placed | (around << 8));
        }
    }
    return table;
}

}  // namespace

ShapeKind windowKindUnderRule(int windowIndex, WindowEnd first, WindowEnd last, Rule rule,
                              Player player) {
    RuleWindows windows(rule, player);
    return windows.kind(windowIndex, first, last);
}

const uint16_t* squareShapeTableFor(Rule rule) {
    if (rule == Rule::Freestyle) return SquareShapeTable;
    static std::vector<uint16_t> tables[5];
    static std::once_flag built[5];
    const size_t r = static_cast<size_t>(rule);
    std::call_once(built[r], [&] { tables[r] = buildRuleTable(rule); });
    return tables[r].data();
}

}  // namespace quintet
