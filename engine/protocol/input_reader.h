#pragma once

#include <cstdint>
#include <istream>
#include <string>

// Reads the manager's input as a stream of words and numbers. Line ends are blanks like any
// other, except that a failed number read remembers whether it crossed one, so that the
// recovery can skip the rest of the offending line without eating the next command.
class InputReader {
public:
    explicit InputReader(std::istream& in) : in_(in) {}

    // The next run of non-blank bytes; false at end of input.
    bool readWord(std::string& word);
    // An optional sign and decimal digits after blanks, stopping at the first byte that
    // cannot continue the number. False when no digit comes or the value does not fit.
    bool readInt64(int64_t& value);
    bool readInt32(int32_t& value);
    // The next non-blank byte, whatever it is.
    bool readSeparator(char& separator);
    // After a failed read: drop the rest of the line on which the read failed.
    void skipRestOfLine();

    bool atEnd();

private:
    void skipBlanks();

    std::istream& in_;
    bool crossedLineEnd_ = false;
};
