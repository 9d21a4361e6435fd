#include "protocol/input_reader.h"

#include <limits>

namespace quintet {

namespace {

bool isBlank(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

int InputReader::peek() {
    if (starved_) return -1;
    if (position_ < text_.size()) return static_cast<unsigned char>(text_[position_]);
    if (!closed_) starved_ = true;
    return -1;
}

void InputReader::skipBlanks() {
    crossedLineEnd_ = false;
    while (true) {
        const int c = peek();
        if (c < 0 || !isBlank(c)) return;
        if (c == '\n') crossedLineEnd_ = true;
        ++position_;
    }
}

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
    word.clear();
    skipBlanks();
    const size_t start = position_;
    while (true) {
        const int c = peek();
        if (c < 0 || isBlank(c)) break;
        ++position_;
    }
    if (starved_) return false;
    word.assign(text_.substr(start, position_ - start));
    return !word.empty();
}

bool InputReader::readInt64(int64_t& value) {
    skipBlanks();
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
        if (magnitude < (lowest + digit) / 10) overflow = true;
        if (!overflow) magnitude = magnitude * 10 - digit;
    }
    if (starved_ || overflow || (!negative && magnitude == lowest)) return false;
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
    skipBlanks();
    const int c = peek();
    if (c < 0) return false;
    ++position_;
    separator = static_cast<char>(c);
    return true;
}

void InputReader::skipRestOfLine() {
    // A read that failed on the first byte of a new line leaves that line to the next command.
    if (crossedLineEnd_) return;
    while (true) {
        const int c = peek();
        if (c < 0) return;
        ++position_;
        if (c == '\n') return;
    }
}

}  // namespace quintet
