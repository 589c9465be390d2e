// Feeds arbitrary bytes to the disk-image dispatch by member name: the first
// byte picks a name (every extension a walker answers to, and some it does
// not), the rest is the image. The kind chosen and the walk must agree: a
// name no walker takes is never walked, and every file a walker hands out
// has a name and lies in the image's memory.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_container_kind.h"
#include "shared/media/containers/asset_disk_image.h"
#include "shared/media/containers/asset_external_archive.h"

namespace {

const char *const k_names[] = {"GAME.PO", "disk.adf", "caps.raw", "disk1.stx", "DISK.ST",
                               "disk.msa", "plain.raw", "disk.dsk", "notes.txt", "dir/sub/Disk.Adf"};

struct Seen {
    int files;
};

int visit(const char *name, const uint8_t *bytes, size_t size, void *ctx) {
    if (!name || !name[0] || (size && !bytes)) std::abort();
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += bytes[i];
    (void)sum;
    ++static_cast<Seen *>(ctx)->files;
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const char *name = k_names[data[0] % (sizeof k_names / sizeof k_names[0])];
    ++data;
    --size;
    const int kind = asset_disk_image_kind_for_name(name, data, size);
    if (kind < ASSET_CONTAINER_NONE || kind > ASSET_CONTAINER_EXTERNAL) std::abort();
    Seen a{0};
    const int r = asset_disk_image_visit_named(name, data, size, visit, &a);
    if (kind == ASSET_CONTAINER_NONE && (r != -1 || a.files != 0)) std::abort();
    Seen b{0};
    external_disk_image_visit(name, data, size, visit, &b);
    return 0;
}
