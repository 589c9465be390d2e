// Title D's start-up text-marker, marker-copy and roster searches on fuzzed
// images, each installed under its own digest as the Japanese BIN, the US
// BIN, the CloneCD image and the Japanese joined ISO through a catalogue of
// this target's own: answers stay within their codes, markers and names lie
// inside the image, and a copied marker is as long as its entry says. The
// font, the stage-2 palette and a palette window take the same images; the
// tile samples and their atlas take them as the US BIN and ISO.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/media/asset_catalogue_m12.h"
#include "support/veskar_row_catalogue.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/formats/veskar_v1_startup_media.h"

namespace vk = gktest::veskar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    static vk::RowCatalogue catalogue;
    for (const char *row : {"pce-jp", "pce-en", "pce-en-clonecd", "pce-jp-cue-iso"}) {
        if (!vk::install_row_catalogue(catalogue, row, data, size)) std::abort();
        VeskarV1Track02TextMarkers m;
        const int found =
            veskar_v1_track02_catalog_startup_text_markers(data, size, catalogue.md5, &m);
        if (found < -2 || found > 1 || m.count > 8) std::abort();
        for (uint64_t k = 0; k < m.count; ++k)
            if (m.markers[k].offset >= size || m.markers[k].length > size - m.markers[k].offset)
                std::abort();
        char text[1024];
        uint64_t copied = 0;
        VeskarV1Track02TextMarker entry;
        const int kind = size > 1 ? 1 + (data[size - 1] & 1) : 1;
        const int copy = veskar_v1_track02_copy_startup_text_marker(
            data, size, catalogue.md5, kind, 0, text, sizeof text, &copied, &entry);
        if (copy < -2 || copy > 1) std::abort();
        if (copy == 1 && (copied != entry.length || std::strlen(text) > copied)) std::abort();
        static VeskarV1Track02FontTiles font;
        const int glyphs = veskar_v1_track02_extract_font_tiles(data, size, catalogue.md5, &font);
        if (glyphs < -2 || glyphs > 1 || font.nonempty > 96) std::abort();
        static VeskarV1VcePaletteTable table;
        VeskarV1Track02Stage2VcePalette stage2;
        const int palette =
            veskar_v1_track02_load_stage2_vce_palette(data, size, catalogue.md5, &table, &stage2);
        if (palette < -2 || palette > 1 || (palette == 1 && stage2.count != 32)) std::abort();
        VeskarV1Track02PaletteWindow window;
        const uint64_t at = size > 2 ? (uint64_t)data[0] << 8 | data[1] : 0;
        const int inspected =
            veskar_v1_track02_inspect_4bpp_palette_window(data, size, catalogue.md5, at, &window);
        if (inspected < -2 || inspected > 1 || (inspected != 1 && window.decoded)) std::abort();
        VeskarV1Track02StartupRoster roster;
        const int names =
            veskar_v1_track02_catalog_startup_roster_names(data, size, catalogue.md5, &roster);
        if (names < -2 || names > 1 || roster.count > 8) std::abort();
        for (uint64_t k = 0; k < roster.count; ++k)
            if (roster.entries[k].name_offset >= size ||
                !std::memchr(roster.entries[k].name, 0, 16))
                std::abort();
    }
    // Tile samples around the spans, and their atlas, on the BIN and the ISO.
    static VeskarV1Track02BitmapSamples samples;
    static VeskarV1Track02BitmapAtlas atlas;
    for (const char *row : {"pce-en", "pce-en-iso"}) {
        if (!vk::install_row_catalogue(catalogue, row, data, size)) std::abort();
        const int found =
            veskar_v1_track02_catalog_startup_bitmap_samples(data, size, catalogue.md5, &samples);
        if (found < -3 || found > 1 || samples.count > 128) std::abort();
        const int built = veskar_v1_track02_build_startup_bitmap_atlas_wide(&samples, &atlas);
        if (built < 0 || built > 1 || atlas.route_count > 4) std::abort();
        for (uint64_t r = 0; r < atlas.route_count; ++r)
            if (atlas.routes[r].tile_count > 32) std::abort();
    }
    M12_Catalogue_SetProvider(nullptr);
    return 0;
}
