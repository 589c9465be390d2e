// Feeds arbitrary bytes to the ProDOS walker; every file it hands over is
// read to its end, and a path must be a folder chain of ProDOS names.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_prodos.h"

static int touch(const char *path, const uint8_t *bytes, size_t size, void *ctx) {
    size_t n = path ? std::strlen(path) : 0;
    if (n == 0 || n > 511 || !bytes || size > 0xFFFFFF) std::abort();
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += bytes[i];
    *static_cast<unsigned *>(ctx) += sum;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    unsigned sum = 0;
    if (glimmerak_prodos_visit_files(data, size, touch, &sum) < -1) std::abort();
    return 0;
}
