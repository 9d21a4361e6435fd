#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quintet {

// Reads the manager's input: command words, and the arguments that follow a command word on its
// own line. A line ends at CR or LF (so CR LF, LF and CR alone all end lines).
//
// The text may be all the input there is (closed), or what has arrived so far. A read that
// runs into the end of text with more to come cannot know how the word or number goes on: it
// fails, and so does every read after it, and the reader is starved; the caller takes the
// command back and runs it again once more input has come.
// A unit of input (a command with its arguments, or a line of a BOARD block) reads at most
// this many bytes from its first: a read that would go further fails (overlong), so that a
// line with no end in sight costs what its bytes cost, whatever pieces it comes in.
inline constexpr size_t MaxUnitBytes = 4096;

class InputReader {
public:
    InputReader(std::string_view text, bool closed) : text_(text), closed_(closed) {}

    // A new unit starts here: its reads may go MaxUnitBytes further, whatever the last unit ran
    // into.
    void startUnit() {
        limit_ = position_ + MaxUnitBytes;
        overlong_ = false;
    }
    // Back to an earlier position of the same unit, to read it again another way.
    void rewind(size_t position) { position_ = position; }

    // The next run of non-blank bytes after any blanks, line ends included; false at the end of
    // the input.
    bool readWord(std::string& word);
    // The same without crossing a line end: false when the line ends first.
    bool readWordOnLine(std::string& word);

    // Reads of a command's arguments. They skip spaces and tabs but never a line end: a read
    // that meets one fails without taking it.
    //
    // An optional sign and decimal digits, stopping at the first byte that cannot continue the
    // number. False when no digit comes or the value does not fit.
    bool readInt64(int64_t& value);
    bool readInt32(int32_t& value);
    // The next byte that is neither a space nor a tab, whatever it is (a line end fails).
    bool readSeparator(char& separator);
    // Whether the last number read ends its argument: a blank, a line end or the end of the
    // input follows it (7,7 and 7,7<LF> do; 7,7x and 7,7,1 do not). Waits for the byte.
    bool argumentEnds();
    // Whether a line end (or the end of the input) comes before anything but spaces and tabs;
    // the blanks are skipped, the line end is not taken. Waits for the byte.
    bool atLineEnd();
    // The rest of the line, its line end taken (not included); the blanks around it stay.
    bool readRestOfLine(std::string& rest);
    // Drops the rest of the line, its line end included. Never waits: what has not arrived is
    // for the caller to drop as it comes.
    void skipRestOfLine();
    // Whether the input has been read to a line end (skipRestOfLine found one, or nothing
    // was left on the line).
    bool lineEnded() const { return lineEnded_; }

    bool atEnd();
    // Skips the blanks that have arrived; never starves the reader.
    void skipBlanksBeforeUnit();

    bool starved() const { return starved_; }
    // A read ran into the unit's limit.
    bool overlong() const { return overlong_; }
    size_t position() const { return position_; }

private:
    // The next byte; -1 at the end of the text (then starved, unless the text is closed) and at
    // the unit's limit (then overlong).
    int peek();
    bool failed() const { return starved_ || overlong_; }
    void skipBlanks();
    void skipSpaces();

    std::string_view text_;
    size_t position_ = 0;
    bool closed_;
    size_t limit_ = SIZE_MAX;
    bool starved_ = false;
    bool overlong_ = false;
    bool lineEnded_ = false;
};

bool isLineEnd(int c);
bool isBlank(int c);

}  // namespace quintet
