#include "shared/core/parse_int_m12.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

int32_t m12_tl_parse_int(const char *text, int32_t fallback) {
    if (!text || !text[0]) return fallback;
    errno = 0;
    char *end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    // No digits at all leaves `end` at the start; trailing text leaves it short
    // of the end. Either way the text is not one number.
    if (end == text || *end != '\0') return fallback;
    // A number that does not fit is refused rather than wrapped to 32 bits,
    // so a typo such as 4294968256 cannot quietly read as 960.
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return fallback;
    return static_cast<int32_t>(value);
}
