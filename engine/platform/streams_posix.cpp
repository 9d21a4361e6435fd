#include <errno.h>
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

}  // namespace quintet
