#include "protocol/input_reader.h"

#include <limits>

namespace {

bool isBlank(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

void InputReader::skipBlanks() {
    crossedLineEnd_ = false;
    while (true) {
        const int c = in_.peek();
        if (c == std::char_traits<char>::eof() || !isBlank(c)) return;
        if (c == '\n') crossedLineEnd_ = true;
        in_.get();
    }
}

bool InputReader::atEnd() {
    skipBlanks();
    return in_.peek() == std::char_traits<char>::eof();
}

bool InputReader::readWord(std::string& word) {
    word.clear();
    skipBlanks();
    while (true) {
        const int c = in_.peek();
        if (c == std::char_traits<char>::eof() || isBlank(c)) break;
        word.push_back(static_cast<char>(in_.get()));
    }
    return !word.empty();
}

bool InputReader::readInt64(int64_t& value) {
    skipBlanks();
    bool negative = false;
    int c = in_.peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        in_.get();
        c = in_.peek();
    }
    if (!isDigit(c)) return false;
    // Accumulate the magnitude as a negative number so that the most negative value fits.
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t magnitude = 0;
    bool overflow = false;
    while (isDigit(c = in_.peek())) {
        in_.get();
        const int digit = c - '0';
        if (magnitude < (lowest + digit) / 10) overflow = true;
        if (!overflow) magnitude = magnitude * 10 - digit;
    }
    if (overflow || (!negative && magnitude == lowest)) return false;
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
    const int c = in_.get();
    if (c == std::char_traits<char>::eof()) return false;
    separator = static_cast<char>(c);
    return true;
}

void InputReader::skipRestOfLine() {
    // A read that failed on the first byte of a new line leaves that line to the next command.
    if (crossedLineEnd_) return;
    while (true) {
        const int c = in_.get();
        if (c == std::char_traits<char>::eof() || c == '\n') return;
    }
}
