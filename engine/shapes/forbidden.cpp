#include "shapes/forbidden.h"

namespace quintet {

namespace {

// The board with a few more black stones placed in thought (the move tested and the stones of
// the straight fours tried on the way down).
struct Position {
    const Board& b;
    FoulReading reading;
    Move extra[MaxForbiddenDepth + 1];
    int extras = 0;

    CellState at(int x, int y) const {
        for (int i = 0; i < extras; ++i)
            if (extra[i].x == x && extra[i].y == y) return Stone1;
        return b.squares[x][y];
    }
    bool black(int x, int y) const { return at(x, y) == Stone1; }
    bool empty(int x, int y) const { return at(x, y) == Empty; }
    void place(Move m) { extra[extras++] = m; }
    void lift() { --extras; }
};

// The squares of a line as steps from a square: step k in direction d.
struct Line {
    int x, y, dx, dy;
    int xAt(int k) const { return x + k * dx; }
    int yAt(int k) const { return y + k * dy; }
};

Line lineThrough(Move s, int d) { return Line{s.x, s.y, DirectionDx[d], DirectionDy[d]}; }

// The black run through step k of the line (black there): its first and last steps. The
// border stops every run, so no step leaves the padded board.
struct Run {
    int first, last;
    int length() const { return last - first + 1; }
};

Run runThrough(const Position& p, const Line& l, int k) {
    Run r{k, k};
    while (p.black(l.xAt(r.first - 1), l.yAt(r.first - 1))) --r.first;
    while (p.black(l.xAt(r.last + 1), l.yAt(r.last + 1))) ++r.last;
    return r;
}

// The fours black has through step 0 of the line: the empty squares that would make exactly
// five with it, counted by the four stones beside them (the two ends of a straight four make
// one four; x.xxx.x filled in the middle makes two).
int foursThrough(Position& p, const Line& l) {
    uint32_t stoneSets[8];
    int sets = 0;
    for (int k = -4; k <= 4; ++k) {
        if (k == 0 || !p.empty(l.xAt(k), l.yAt(k))) continue;
        p.place(Move{static_cast<uint8_t>(l.xAt(k)), static_cast<uint8_t>(l.yAt(k))});
        const Run r = runThrough(p, l, k);
        p.lift();
        if (r.length() != 5 || r.first > 0 || r.last < 0) continue;
        // The run's steps without k, as bits of steps -5..5.
        uint32_t set = 0;
        for (int i = r.first; i <= r.last; ++i)
            if (i != k) set |= 1u << (i + 5);
        bool seen = false;
        for (int i = 0; i < sets; ++i) seen |= stoneSets[i] == set;
        if (!seen) stoneSets[sets++] = set;
    }
    return sets;
}

bool forbiddenAt(Position& p, Move s, int depth);

// Whether black's stone on e (placed) makes exactly five on a line other than direction d.
bool fiveElsewhere(const Position& p, Move e, int d) {
    for (int other = 0; other < DirectionCount; ++other)
        if (other != d && runThrough(p, lineThrough(e, other), 0).length() == 5) return true;
    return false;
}

// Whether black has a three through step 0 of the line (direction d): one more stone there,
// allowed to black, makes a straight four with it (four in a row, each end empty and making
// exactly five). The judge's reading leaves out a three whose stone would make five elsewhere.
bool threeThrough(Position& p, const Line& l, int d, int depth) {
    for (int k = -4; k <= 4; ++k) {
        if (k == 0 || !p.empty(l.xAt(k), l.yAt(k))) continue;
        const Move e{static_cast<uint8_t>(l.xAt(k)), static_cast<uint8_t>(l.yAt(k))};
        p.place(e);
        const Run r = runThrough(p, l, 0);
        bool straight = r.length() == 4 && r.first <= k && k <= r.last;
        for (int end : {r.first - 1, r.last + 1}) {
            if (!straight) break;
            const int beyond = end < r.first ? end - 1 : end + 1;
            straight = p.empty(l.xAt(end), l.yAt(end)) && !p.black(l.xAt(beyond), l.yAt(beyond));
        }
        if (straight && p.reading == FoulReading::Judge) straight = !fiveElsewhere(p, e, d);
        p.lift();
        if (!straight) continue;
        if (depth >= MaxForbiddenDepth || !forbiddenAt(p, e, depth + 1)) return true;
    }
    return false;
}

// The rule, stone by stone, for black on the empty square s of the position.
bool forbiddenAt(Position& p, Move s, int depth) {
    p.place(s);
    bool five = false, overline = false;
    for (int d = 0; d < DirectionCount; ++d) {
        const int length = runThrough(p, lineThrough(s, d), 0).length();
        five |= length == 5;
        overline |= length >= 6;
    }
    bool forbidden = false;
    if (!five) {
        forbidden = overline;
        int fours = 0, threes = 0;
        for (int d = 0; d < DirectionCount && !forbidden; ++d) {
            const Line l = lineThrough(s, d);
            const int f = foursThrough(p, l);
            fours += f;
            if (f == 0 && threeThrough(p, l, d, depth)) ++threes;
            forbidden = fours >= 2 || threes >= 2;
        }
    }
    p.lift();
    return forbidden;
}

}  // namespace

bool forbiddenByReading(const Board& b, Move s, FoulReading reading) {
    Position p{b, reading, {}, 0};
    return forbiddenAt(p, s, 1);
}

Foul foulOf(const Board& b, Move s) {
    if (!forbiddenByReading(b, s, FoulReading::Rules)) return Foul::None;
    // Forbidden, so no five: the shapes are counted on every line, with no early stop.
    Position p{b, FoulReading::Rules, {}, 0};
    p.place(s);
    bool overline = false;
    int fours = 0;
    for (int d = 0; d < DirectionCount; ++d) {
        const Line l = lineThrough(s, d);
        overline |= runThrough(p, l, 0).length() >= 6;
        fours += foursThrough(p, l);
    }
    p.lift();
    return overline ? Foul::Overline : fours >= 2 ? Foul::DoubleFour : Foul::DoubleThree;
}

namespace {

// Whether a black stone on the empty square s makes six or more in a row. The line code holds
// the eleven squares centred on s, where every run of six black squares holds s: a square is
// black when its two bits read 01, and six such fields in a row leave a bit through five shifts.
bool makesOverline(const Board& b, Move s) {
    const SquareLines lines = linesThrough(const_cast<Board&>(b), s.x, s.y);
    constexpr LineCode lowBits = 0x155555;  // the low bit of each of the eleven fields
    constexpr LineCode centre = LineCode{1} << 10;
    LineCode runs = 0;
    for (int d = 0; d < DirectionCount; ++d) {
        const LineCode code = codeAt(*lines.words[d], lines.positions[d]);
        const LineCode black = (code & ~(code >> 1) & lowBits) | centre;
        runs |= black & (black >> 2) & (black >> 4) & (black >> 6) & (black >> 8) & (black >> 10);
    }
    return runs != 0;
}

// Whether the square's shapes leave a foul possible under either reading: an overline, two fours
// (or an open four, which may be two on one line) or two open threes, and no five.
bool mayBeForbidden(const Board& b, Move s) {
    // Black's kinds on the four lines of the square, when played there.
    const SquareShapes& shapes = b.shapes[s.x][s.y];
    int fours = 0, threes = 0;
    bool openFour = false;
    for (int d = 0; d < DirectionCount; ++d) {
        const int kind = shapes.line[d] & 0x0F;
        if (kind == Five) return false;
        fours += kind == Four || kind == OpenFour;
        openFour |= kind == OpenFour;
        threes += kind == OpenThree;
    }
    return fours >= 2 || openFour || threes >= 2 || makesOverline(b, s);
}

}  // namespace

bool forbiddenForBlack(const Board& b, Move s) {
    return mayBeForbidden(b, s) && (forbiddenByReading(b, s, FoulReading::Rules) ||
                                    forbiddenByReading(b, s, FoulReading::Judge));
}

std::vector<Move> forbiddenSquares(Board& b) {
    updateShapes(b);
    std::vector<Move> squares;
    for (int x = b.margin; x < b.limit; ++x)
        for (int y = b.margin; y < b.limit; ++y) {
            const Move s{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
            if (b.squares[x][y] == Empty && mayBeForbidden(b, s) &&
                forbiddenByReading(b, s, FoulReading::Rules))
                squares.push_back(s);
        }
    return squares;
}

}  // namespace quintet
