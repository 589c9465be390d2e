// Feeds arbitrary bytes to title C's Macintosh volume reader as a raw CD
// image: the input's first byte picks whether the rest is taken as it is or
// as the 2,048-byte user data of consecutive sectors (which reach the
// volume's blocks sooner). A read that succeeds holds both game files, each
// of at most 64 MiB; one that fails holds nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/media/containers/tk2_mac_media.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    std::string image;
    if (data[0] & 1) {
        for (size_t at = 1; at < size; at += 2048) {
            std::string sector(2352, '\0');
            std::memcpy(&sector[16], data + at, size - at < 2048 ? size - at : 2048);
            image += sector;
        }
    } else {
        image.assign(reinterpret_cast<const char *>(data + 1), size - 1);
    }
    Tk2MacMedia media;
    const int rc = tk2_v1_mac_media_read_image(reinterpret_cast<const uint8_t *>(image.data()), image.size(), &media);
    if (rc == 0 && (!media.graphics || !media.dungeon || media.graphics_size > (64u << 20) ||
                    media.dungeon_size > (64u << 20))) {
        std::abort();
    }
    if (rc != 0 && (media.graphics || media.dungeon || media.music_map)) std::abort();
    tk2_v1_mac_media_free(&media);
    return 0;
}
