/*
 * Turns the next unit of input into a typed value and has no other effect. Outside a block
 * readCommand looks the first word up in a table and reads the arguments that command takes;
 * inside a block readBlockLine expects numbers, DONE or END instead. Both return nothing when no
 * word could be read, unless the word was too long. A failed read is only recorded in the result,
 * so the caller has to check it and drop the rest of the line itself.
 */
#include "protocol/commands.h"

#include <string_view>

namespace quintet {

namespace {

// Works on a copy, so the caller still has the word as it was written; bytes outside a to z pass
// unchanged.
std::string upperCase(std::string word) {
    for (char& c : word)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return word;
}

// A number that ends its argument.
bool readArgument(InputReader& reader, int32_t& value) {
    return reader.readInt32(value) && reader.argumentEnds();
}

// On failure x may already be overwritten: 7,7x stores 7 in x before the end check fails, so only
// the result tells whether the pair counts.
bool readSquare(InputReader& reader, int32_t& x, int32_t& y) {
    char separator = 0;
    return reader.readInt32(x) && reader.readSeparator(separator) && readArgument(reader, y);
}

struct Name {
    std::string_view word;
    CommandKind kind;
};
// Words are compared after upperCase, so an entry with a lower-case letter would never match.
constexpr Name Names[] = {
    {"END", CommandKind::End},
    {"BOARD", CommandKind::Board},
    {"YXBOARD", CommandKind::YxBoard},
    {"SWAP2BOARD", CommandKind::Swap2Board},
    {"START", CommandKind::Start},
    {"RECTSTART", CommandKind::RectStart},
    {"RESTART", CommandKind::Restart},
    {"TAKEBACK", CommandKind::Takeback},
    {"BEGIN", CommandKind::Begin},
    {"TURN", CommandKind::Turn},
    {"INFO", CommandKind::Info},
    {"ABOUT", CommandKind::About},
    {"YXSTOP", CommandKind::YxStop},
    {"YXHASHCLEAR", CommandKind::YxHashClear},
    {"YXSHOWINFO", CommandKind::YxShowInfo},
    {"YXNBEST", CommandKind::YxNbest},
    {"YXSHOWFORBID", CommandKind::YxShowForbid},
    {"YXSWAP2STEP1", CommandKind::YxSwap2Step1},
    {"YXSWAP2STEP2", CommandKind::YxSwap2Step2},
    {"YXSWAP2STEP3", CommandKind::YxSwap2Step3},
};

constexpr int64_t Min32 = INT32_MIN, Max32 = INT32_MAX;

struct InfoKey {
    std::string_view key;
    InfoRange range;
};
// Keys match exactly, case included. The 32-bit ranges let a value be narrowed to int32_t
// unchanged: 2147483648 for rule is out of range. The upper bound of hash_size leaves room to
// multiply by 1024 within 64 bits.
constexpr InfoKey InfoKeys[] = {
    {"timeout_turn", {Min32, Max32}},       {"timeout_match", {INT64_MIN, INT64_MAX}},
    {"time_left", {INT64_MIN, INT64_MAX}},  {"time_increment", {INT64_MIN, INT64_MAX}},
    {"show_detail", {Min32, Max32}},        {"max_depth", {Min32, Max32}},
    {"max_node", {INT64_MIN, INT64_MAX}},   {"rule", {Min32, Max32}},
    {"max_memory", {INT64_MIN, INT64_MAX}}, {"hash_size", {INT64_MIN, INT64_MAX / 1024}},
    {"choice_margin", {Min32, Max32}},      {"choice_seed", {INT64_MIN, INT64_MAX}},
    {"thread_num", {Min32, Max32}},         {"pondering", {Min32, Max32}},
};

// A bad INFO line stays readable and so carries no refusal; an empty value is the only sign that
// nothing is to be set.
void readInfo(InputReader& reader, Command& c) {
    if (!reader.readWordOnLine(c.key)) {
        c.dropRest = true;
        return;
    }
    if (c.key == "folder") {
        // A path may hold blanks: it is the rest of the line.
        std::string folder;
        // The text is read only to get past it: it is not kept, and value stays empty.
        if (!reader.readRestOfLine(folder)) c.dropRest = true;
        return;
    }
    const std::optional<InfoRange> range = infoRange(c.key);
    int64_t v = 0;
    // A value on the INFO line itself, within its key's range; else the setting stays, and the
    // rest of the line goes. An unknown key's line goes whole.
    if (range && reader.readInt64(v) && reader.argumentEnds() && v >= range->lowest &&
        v <= range->highest)
        c.value = v;
    else c.dropRest = true;
}

}  // namespace

std::optional<InfoRange> infoRange(const std::string& key) {
    for (const InfoKey& k : InfoKeys)
        if (k.key == key) return k.range;
    return std::nullopt;
}

std::optional<Command> readCommand(InputReader& reader) {
    Command c;
    std::string word;
    if (!reader.readWord(word)) {
        // Without a word, only an overlong one makes a command.
        if (!reader.overlong()) return std::nullopt;
        c.kind = CommandKind::TooLong;
        c.dropRest = true;
        return c;
    }
    const std::string upper = upperCase(word);
    c.kind = CommandKind::Unknown;
    for (const Name& n : Names)
        if (n.word == upper) c.kind = n.kind;
    switch (c.kind) {
        case CommandKind::Start:
            // START n, or START n n (a board GUI gives width and height).
            c.readable = readArgument(reader, c.x) &&
                         (reader.atLineEnd() ? (c.y = c.x, true) : readArgument(reader, c.y));
            // Set whether or not the read succeeded; it means something only when readable is
            // false.
            c.refusal = "bad board size";
            break;
        case CommandKind::RectStart:
            c.readable = readSquare(reader, c.x, c.y);
            c.refusal = "bad board size";
            break;
        case CommandKind::Takeback:
        case CommandKind::Turn:
            c.readable = readSquare(reader, c.x, c.y);
            c.refusal = "bad square";
            break;
        case CommandKind::YxNbest:
            c.readable = readArgument(reader, c.x) && c.x >= 1;
            c.refusal = "bad number of moves";
            break;
        case CommandKind::Info:
            readInfo(reader, c);
            break;
        case CommandKind::Unknown:
            c.word = word;
            c.dropRest = true;
            break;
        // Commands without arguments leave dropRest false, so what follows the word stays in the
        // input.
        default:
            break;
    }
    if (!c.readable) c.dropRest = true;
    return c;
}

std::optional<BlockLine> readBlockLine(InputReader& reader) {
    BlockLine line;
    const size_t start = reader.position();
    std::string word;
    if (!reader.readWord(word)) {
        if (reader.starved() || !reader.overlong()) return std::nullopt;
        line.kind = BlockLine::TooLong;
        return line;
    }
    const std::string upper = upperCase(word);
    if (upper == "DONE") {
        line.kind = BlockLine::Done;
        return line;
    }
    if (upper == "END") {
        line.kind = BlockLine::End;
        return line;
    }
    // The first word was consumed to test for DONE and END, so the numbers are read again from its
    // start. Another command's word, such as TURN, fails as a number here and gives a Bad line.
    reader.rewind(start);
    // x,y,field; a swap2 block's stones may leave the field out.
    char separator = 0;
    bool read =
        reader.readInt32(line.x) && reader.readSeparator(separator) && reader.readInt32(line.y);
    // 7,7 sets twoNumbers and leaves field 0; 7,7,1 gives field 1. The range of field and whether
    // it may be left out are checked later, in Game::addLine.
    if (read) {
        if (reader.atLineEnd()) line.twoNumbers = true;
        else read = reader.readSeparator(separator) && readArgument(reader, line.field);
    }
    line.kind = read ? BlockLine::Stone : BlockLine::Bad;
    return line;
}

}  // namespace quintet
