#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include "platform/platform.h"

namespace quintet {

void prepareStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

// _read returns what a pipe holds (a line at a time from a console) and waits only when it
// holds nothing.
size_t readStandardInput(char* buffer, size_t capacity) {
    const unsigned size = capacity > (1u << 30) ? (1u << 30) : static_cast<unsigned>(capacity);
    const int n = _read(0, buffer, size);
    return n > 0 ? static_cast<size_t>(n) : 0;
}

}  // namespace quintet
