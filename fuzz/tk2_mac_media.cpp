// Feeds arbitrary bytes to title C's Macintosh media readers: as a raw CD
// image holding an HFS volume (the first byte's bit 0 wraps the rest into
// 2,048-byte sector payloads, which reach the volume's blocks sooner), as a
// resource fork for every lookup, and as an AppleDouble file. Whatever a
// reader hands back must lie inside what it was given, or be its own copy
// of at most 64 MiB; a failed read holds nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/media/containers/tk2_mac_media.h"
#include "shared/media/containers/tk2_mac_resource.h"

namespace {

void check_media(const Tk2MacMedia &m, int rc) {
    const uint8_t *const owned[] = {m.graphics, m.dungeon, m.music_map, m.application_data, m.application_fork};
    if (rc != 0) {
        for (const uint8_t *p : owned) {
            if (p) std::abort();
        }
        return;
    }
    if (!m.graphics || !m.dungeon || m.graphics_size > TK2_MAC_FORK_LIMIT || m.dungeon_size > TK2_MAC_FORK_LIMIT) {
        std::abort();
    }
    for (int n = 0; n < TK2_MAC_MOVIE_COUNT; ++n) {
        if (!!(m.movie_data_mask >> n & 1) != !!m.movie_data[n]) std::abort();
        if (!!(m.movie_fork_mask >> n & 1) != !!m.movie_fork[n]) std::abort();
        if (!!(m.movie_resource_mask >> n & 1) != !!m.movie_resource[n]) std::abort();
        if (m.movie_resource[n] && (m.movie_resource_size[n] < 8 || std::memcmp(m.movie_resource[n] + 4, "moov", 4))) {
            std::abort();
        }
    }
}

void lookups(const uint8_t *fork, size_t size) {
    const int types = tk2_v1_mac_resource_type_count(fork, size);
    for (int i = 0; i < types && i < 64; ++i) {
        char type[5];
        uint32_t count = 0;
        if (tk2_v1_mac_resource_type_at(fork, size, i, type, &count) != 0) continue;
        for (const uint16_t id : {0, 1, 128, 1000}) {
            const uint8_t *data = nullptr;
            uint32_t n = 0;
            Tk2MacResourceInfo info{};
            if (tk2_v1_mac_resource_find(fork, size, type, id, &data, &n, &info) != 0) {
                if (data || n) std::abort();
                continue;
            }
            if (data < fork || data + n > fork + size || info.offset != (uint64_t)(data - fork) || info.size != n) {
                std::abort();
            }
        }
    }
    uint8_t *copy = nullptr;
    uint64_t n = 0;
    if (tk2_mac::copy_resource_type(fork, size, &copy, &n) == 0 && n > size) std::abort();
    std::free(copy);
    if (tk2_mac::extract_appledouble_fork(fork, size, &copy, &n) == 0 && (n == 0 || n > size)) std::abort();
    std::free(copy);
}

}  // namespace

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
    check_media(media, rc);
    tk2_v1_mac_media_free(&media);
    lookups(data + 1, size - 1);
    return 0;
}
