#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/platform.h"

namespace quintet {

// /proc/self/statm is opened once and read with pread, so that a reading costs one system
// call. Its second field is the resident size in pages. A reading that fails keeps the last one
// that worked (0 before the first), as the Windows reading does.
int64_t residentBytes() {
    static std::atomic<int64_t> last{0};
#if defined(__linux__)
    static const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    static const long pageSize = sysconf(_SC_PAGESIZE);
    if (fd < 0) return last.load(std::memory_order_relaxed);
    char text[128];
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return last.load(std::memory_order_relaxed);
    text[n] = '\0';
    char* end = nullptr;
    std::strtoll(text, &end, 10);
    char* pagesEnd = nullptr;
    const long long pages = std::strtoll(end, &pagesEnd, 10);
    if (pagesEnd == end || pages <= 0) return last.load(std::memory_order_relaxed);
    last.store(static_cast<int64_t>(pages) * pageSize, std::memory_order_relaxed);
#endif
    return last.load(std::memory_order_relaxed);
}

}  // namespace quintet
