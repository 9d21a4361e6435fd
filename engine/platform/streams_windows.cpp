#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include "platform/platform.h"

namespace quintet {

void prepareStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

namespace {

unsigned readSize(size_t capacity) {
    return capacity > (1u << 30) ? (1u << 30) : static_cast<unsigned>(capacity);
}

// Whether a console holds a whole line: a key press of Enter waits among its input events.
bool consoleHasLine(HANDLE console) {
    DWORD events = 0;
    if (!GetNumberOfConsoleInputEvents(console, &events) || events == 0) return false;
    INPUT_RECORD records[128];
    DWORD read = 0;
    if (!PeekConsoleInputA(console, records, events < 128 ? events : 128, &read)) return false;
    for (DWORD i = 0; i < read; ++i) {
        const INPUT_RECORD& r = records[i];
        if (r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown &&
            r.Event.KeyEvent.wVirtualKeyCode == VK_RETURN)
            return true;
    }
    return false;
}

}  // namespace

// _read returns what a pipe holds (a line at a time from a console) and waits only when it
// holds nothing.
size_t readStandardInput(char* buffer, size_t capacity) {
    const int n = _read(0, buffer, readSize(capacity));
    return n > 0 ? static_cast<size_t>(n) : 0;
}

size_t pollStandardInput(char* buffer, size_t capacity, bool& closed) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const DWORD type = GetFileType(input);
    if (type == FILE_TYPE_PIPE) {
        DWORD available = 0;
        if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) {
            closed = true;  // the writer has gone and nothing is left
            return 0;
        }
        if (available == 0) return 0;
        if (available < capacity) capacity = available;
    } else if (type == FILE_TYPE_CHAR) {
        if (!consoleHasLine(input)) return 0;
    }
    // A file never makes a read wait.
    const int n = _read(0, buffer, readSize(capacity));
    if (n > 0) return static_cast<size_t>(n);
    closed = true;
    return 0;
}

}  // namespace quintet
