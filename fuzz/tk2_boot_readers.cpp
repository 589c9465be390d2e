// Feeds arbitrary bytes to title C's start-up readers: the FM Towns program
// header, the mouse-table anchor and table search, the AUTOEXEC.BAT command
// lines, the PC song list, the Macintosh and Amiga music map, the CD track
// table and its look-up, and the Amiga installer disk walk that captures an
// archive part.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_amiga_adf.h"
#include "tk2/startup/tk2_v1_boot_discovery.h"
#include "tk2/startup/tk2_v1_boot_fmtowns.h"
#include "tk2/startup/tk2_v1_boot_music.h"
#include "tk2/sound/tk2_v1_music_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Tk2P3Summary p3;
    if (tk2_v1_boot_parse_fmtowns_p3(data, size, &p3) == 1) {
        if (!p3.valid || p3.file_size != size || (uint64_t)p3.image_offset + p3.image_size > size)
            std::abort();
    } else if (p3.valid) {
        std::abort();
    }
    tk2_v1_boot_fmtowns_mouse_input_anchor_present(data, size);
    static uint8_t table[TK2_MOUSE_TABLE_SIZE];
    const uint32_t digest = tk2_v1_boot_fmtowns_mouse_input_table_hash(data, size, table);
    if (digest && (size < TK2_MOUSE_TABLE_SIZE || table[0] != 0xD7)) std::abort();
    uint32_t plan[7];
    if (tk2_v1_boot_fmtowns_autoexec_plan(data, size, plan) == 1 && plan[0] != 1) std::abort();
    tk2_v1_boot_songlist_valid(data, size);
    Tk2MusicMap map;
    if (tk2_v1_music_map_parse(&map, data, size, (int)(size & 1)) == 1) {
        for (int m = -1; m <= TK2_MUSIC_MAP_MAPS; ++m) {
            const int track = tk2_v1_music_map_track_for_map(&map, m);
            if (track < -1 || track >= map.track_limit) std::abort();
        }
    }
    Tk2CdTrackTable cd;
    if (tk2_v1_cdda_cd_dat_parse(&cd, data, size) == 1 && size >= 3) {
        const int track = tk2_v1_cdda_cd_dat_track_at(&cd, data[2], data[0], data[1]);
        if (track < 0 || track > 255) std::abort();
    }
    Tk2AmigaPartCapture capture{1u + (unsigned)(size % 6), nullptr, 0};
    const int walked =
        glimmerak_amiga_adf_visit_ofs_files(data, size, tk2_v1_boot_capture_amiga_part, &capture);
    if (capture.bytes && (walked < 1 || capture.size == 0)) std::abort();
    std::free(capture.bytes);
    return 0;
}
