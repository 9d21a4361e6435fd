/*
 * Switches standard input and output to binary on Windows; POSIX streams have no text mode.
 */
#include "platform/platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

void prepareStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}
#else
void prepareStandardStreams() {}
#endif
