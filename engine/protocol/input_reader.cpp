/*
 * Cuts the input text into words, numbers and separators with one cursor, position_. The argument
 * reads look at bytes through peek, which takes nothing and answers -1 when it has no byte to
 * give, noting in starved_ or overlong_ if that is a failure; -1 with neither set is the true end
 * of closed input. A failed read leaves the cursor where it stopped, so a caller that retries
 * needs the earlier position.
 */
#include "protocol/input_reader.h"

#include <limits>

namespace quintet {

namespace {

bool isDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

bool isLineEnd(int c) { return c == '\n' || c == '\r'; }

bool isBlank(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

int InputReader::peek() {
    if (starved_ || overlong_) return -1;
    // Tested before the end of the text: a unit begun at 10 may read bytes 10 to 4105, and a peek
    // at 4106 is overlong even if closed text ends there.
    if (position_ >= limit_) {
        overlong_ = true;
        return -1;
    }
    // Unsigned, so that byte 0xFF comes out as 255 and not as the -1 of a failure.
    if (position_ < text_.size()) return static_cast<unsigned char>(text_[position_]);
    if (!closed_) starved_ = true;
    return -1;
}

void InputReader::skipBlanks() {
    while (true) {
        const int c = peek();
        if (c < 0 || !isBlank(c)) return;
        ++position_;
    }
}

void InputReader::skipSpaces() {
    while (true) {
        const int c = peek();
        if (c < 0 || !isBlank(c) || isLineEnd(c)) return;
        ++position_;
    }
}

// Goes round peek, which would starve the reader at the end of open text or hold these blanks
// against the last unit's limit.
void InputReader::skipBlanksBeforeUnit() {
    while (!starved_ && position_ < text_.size() &&
           isBlank(static_cast<unsigned char>(text_[position_])))
        ++position_;
}

bool InputReader::atEnd() {
    skipBlanks();
    return peek() < 0;
}

bool InputReader::readWord(std::string& word) {
    skipBlanks();
    return readWordOnLine(word);
}

bool InputReader::readWordOnLine(std::string& word) {
    word.clear();
    skipSpaces();
    const size_t start = position_;
    while (true) {
        const int c = peek();
        if (c < 0 || isBlank(c)) break;
        ++position_;
    }
    if (failed()) return false;
    word.assign(text_.substr(start, position_ - start));
    return !word.empty();
}

bool InputReader::readInt64(int64_t& value) {
    skipSpaces();
    bool negative = false;
    int c = peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        ++position_;
        c = peek();
    }
    if (!isDigit(c)) return false;
    // Accumulate the magnitude as a negative number so that the most negative value fits.
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t magnitude = 0;
    bool overflow = false;
    while (isDigit(c = peek())) {
        ++position_;
        const int digit = c - '0';
        // Division rounds toward zero, which keeps the test exact: at -922337203685477580 a digit
        // 8 still fits and gives the lowest value, while 9 makes the bound -922337203685477579 and
        // overflows.
        if (magnitude < (lowest + digit) / 10) overflow = true;
        if (!overflow) magnitude = magnitude * 10 - digit;
    }
    // Plus 9223372036854775808 does not fit int64_t, so it is refused before the negation below.
    if (failed() || overflow || (!negative && magnitude == lowest)) return false;
    value = negative ? magnitude : -magnitude;
    return true;
}

bool InputReader::readInt32(int32_t& value) {
    int64_t wide = 0;
    if (!readInt64(wide)) return false;
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(wide);
    return true;
}

bool InputReader::readSeparator(char& separator) {
    skipSpaces();
    const int c = peek();
    if (c < 0 || isLineEnd(c)) return false;
    ++position_;
    separator = static_cast<char>(c);
    return true;
}

bool InputReader::argumentEnds() {
    const int c = peek();
    return c < 0 ? !failed() : isBlank(c);
}

bool InputReader::atLineEnd() {
    skipSpaces();
    const int c = peek();
    return c < 0 ? !failed() : isLineEnd(c);
}

bool InputReader::readRestOfLine(std::string& rest) {
    const size_t start = position_;
    while (true) {
        const int c = peek();
        if (c < 0) break;
        if (isLineEnd(c)) {
            rest.assign(text_.substr(start, position_ - start));
            // Takes one byte only: of CR LF the LF stays, and reads as an empty line unless
            // skipped.
            ++position_;
            lineEnded_ = true;
            return true;
        }
        ++position_;
    }
    if (failed()) return false;
    rest.assign(text_.substr(start, position_ - start));
    lineEnded_ = true;
    return true;
}

void InputReader::skipRestOfLine() {
    lineEnded_ = false;
    while (position_ < text_.size()) {
        const int c = static_cast<unsigned char>(text_[position_++]);
        if (isLineEnd(c)) {
            lineEnded_ = true;
            return;
        }
    }
    // No line end in the text: closed input ends the line anyway, open input has more of it to
    // come.
    lineEnded_ = closed_;
}

}  // namespace quintet
