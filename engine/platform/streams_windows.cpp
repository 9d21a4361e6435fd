#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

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

// Some pipes cannot be peeked at (a Unix pipe under wine): then one thread of its own reads the
// input as it comes and hands it over, so that a search still sees what arrives.
class InputThread {
public:
    void start() {
        started_ = true;
        std::thread([this] {
            char buffer[65536];
            while (true) {
                const int n = _read(0, buffer, sizeof buffer);
                const std::lock_guard<std::mutex> lock(mutex_);
                if (n <= 0) {
                    ended_ = true;
                    arrived_.notify_all();
                    return;
                }
                data_.append(buffer, static_cast<size_t>(n));
                arrived_.notify_all();
            }
        }).detach();
    }

    bool started() const { return started_; }

    // What has arrived, waiting for it when asked to; 0 at the end of the input.
    size_t take(char* buffer, size_t capacity, bool wait, bool& closed) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wait) arrived_.wait(lock, [this] { return ended_ || !data_.empty(); });
        const size_t n = data_.size() < capacity ? data_.size() : capacity;
        data_.copy(buffer, n);
        data_.erase(0, n);
        closed = ended_ && data_.empty();
        return n;
    }

private:
    bool started_ = false;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string data_;
    bool ended_ = false;
};

// Never destroyed: the thread may still be waiting for input when the process ends.
InputThread& inputThread() {
    static InputThread* thread = new InputThread;
    return *thread;
}

}  // namespace

// _read returns what a pipe holds (a line at a time from a console) and waits only when it
// holds nothing.
size_t readStandardInput(char* buffer, size_t capacity) {
    if (inputThread().started()) {
        bool closed = false;
        return inputThread().take(buffer, capacity, true, closed);
    }
    const int n = _read(0, buffer, readSize(capacity));
    return n > 0 ? static_cast<size_t>(n) : 0;
}

size_t pollStandardInput(char* buffer, size_t capacity, bool& closed) {
    InputThread& thread = inputThread();
    if (thread.started()) return thread.take(buffer, capacity, false, closed);
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const DWORD type = GetFileType(input);
    if (type == FILE_TYPE_PIPE) {
        DWORD available = 0;
        if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) {
            if (GetLastError() == ERROR_BROKEN_PIPE) {
                closed = true;  // the writer has gone and nothing is left
                return 0;
            }
            thread.start();
            return thread.take(buffer, capacity, false, closed);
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
