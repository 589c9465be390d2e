// Feeds arbitrary bytes to title C's FM Towns disc reader as a raw image:
// the probe and its directory walk, the start-up plan, every found file's
// copy, and the audio tracks of a table made from the image's first words.
// A copied file has its recorded size and lies inside the image.
#include <cstdint>
#include <cstdlib>

#include "tk2/data/tk2_v1_fmtowns_disc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Tk2FmtownsDiscIndex index;
    tk2_v1_fmtowns_disc_probe(data, size, &index);
    Tk2FmtownsStartupPlan plan;
    if (tk2_v1_fmtowns_disc_startup_plan(data, size, &index, &plan) == 0 && plan.step_count != 4)
        std::abort();
    for (int i = 0; i < TK2_FMTOWNS_DISC_FILES; ++i) {
        // Sizes straight from the directory: one the image cannot hold is
        // refused before anything is allocated.
        if (!index.found[i]) continue;
        uint8_t *bytes = nullptr;
        size_t n = 0;
        if (tk2_v1_fmtowns_disc_extract_alloc(data, size, &index.entries[i], &bytes, &n) == 0) {
            if (!bytes || n != index.entries[i].size || n > size) std::abort();
            std::free(bytes);
        }
    }
    // The directory walk alone from any sector, at any depth.
    if (size >= 8) {
        static Tk2FmtownsDiscIndex walk;
        const uint32_t sector = (uint32_t)(data[0] | data[1] << 8),
                       length = (uint32_t)(data[2] | data[3] << 8) << 4;
        scan_directory_depth(data, size, sector, length, &walk, data[4] % 10);
    }
    uint32_t starts[8];
    for (int t = 0; t < 8; ++t)
        starts[t] =
            size >= 2 * (size_t)t + 2 ? (uint32_t)(data[2 * t] | data[2 * t + 1] << 8) % 64 : 0;
    for (int track = 0; track <= 9; ++track) {
        Tk2FmtownsCddaTrack info;
        if (tk2_v1_fmtowns_cdda_track_info(track, starts, 8,
                                           (uint32_t)(size / TK2_FMTOWNS_RAW_SECTOR), &info) != 0)
            continue;
        uint8_t *bytes = nullptr;
        size_t n = 0;
        if (tk2_v1_fmtowns_cdda_extract(data, size, info.first_sector, info.sector_count, &bytes,
                                        &n) == 0) {
            if (n != (size_t)info.sector_count * TK2_FMTOWNS_RAW_SECTOR) std::abort();
            std::free(bytes);
        }
    }
    return 0;
}
