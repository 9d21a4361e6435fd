#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "platform/platform.h"

namespace quintet {

void prepareStandardStreams() {}

size_t readStandardInput(char* buffer, size_t capacity) {
    while (true) {
        const ssize_t n = read(0, buffer, capacity);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) return 0;
    }
}

size_t pollStandardInput(char* buffer, size_t capacity, bool& closed) {
    pollfd p{0, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return 0;
    if ((p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) return 0;
    // Readable: a read returns what has arrived, or 0 at the end of the input.
    const ssize_t n = read(0, buffer, capacity);
    if (n > 0) return static_cast<size_t>(n);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    closed = true;
    return 0;
}

}  // namespace quintet
