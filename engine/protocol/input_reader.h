#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quintet {

// Reads the manager's input as a stream of words and numbers. Line ends are blanks like any
// other, except that a failed number read remembers whether it crossed one, so that the
// recovery can skip the rest of the offending line without eating the next command.
//
// The text may be all the input there is (closed), or what has arrived so far. A read that
// runs into the end of text with more to come cannot know how the word or number goes on: it
// fails, and so does every read after it, and the reader is starved; the caller takes the
// command back and runs it again once more input has come.
class InputReader {
public:
    InputReader(std::string_view text, bool closed) : text_(text), closed_(closed) {}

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
    // Skips the blanks that have arrived; never starves the reader.
    void skipBlanksBeforeUnit();

    bool starved() const { return starved_; }
    size_t position() const { return position_; }

private:
    // The next byte, or -1 at the end of the text (then starved, unless the text is closed).
    int peek();
    void skipBlanks();

    std::string_view text_;
    size_t position_ = 0;
    bool closed_;
    bool starved_ = false;
    bool crossedLineEnd_ = false;
};

}  // namespace quintet
