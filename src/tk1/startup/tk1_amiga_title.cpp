#include "tk1_amiga_title.h"

#include <cstring>

#include "asset_catalogue_m12.h"
#include "asset_md5.h"

namespace {

bool file_is(const uint8_t *bytes, size_t size, size_t want_size, const char *want_md5) {
    if (!bytes || size != want_size || !want_md5 || !want_md5[0]) return false;
    char hex[33] = "";
    return asset_memory_md5_hex(bytes, size, hex) && std::strcmp(hex, want_md5) == 0;
}

}  // namespace

int tk1_v1_amiga_title_f0437_zoom_step(const Tk1V1AmigaTitleReceipt *receipt, uint32_t step,
                                       Tk1V1AmigaTitleZoomStep *out) {
    if (!out) return 0;
    *out = Tk1V1AmigaTitleZoomStep{};
    if (!receipt || !receipt->valid || step >= TK1_AMIGA_TITLE_ZOOM_STEPS) return 0;
    const int32_t a = (int32_t)step;
    *out = Tk1V1AmigaTitleZoomStep{step, (272 - 16 * a) / 2, (148 - 4 * a) / 2, 48 + 16 * a, 12 + 4 * a, 320, 80};
    return 1;
}

int tk1_v1_amiga_startup_media_is_a22g(const Tk1V1AmigaStartupFiles *files) {
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    if (!files || !d) return 0;
    // The set pairs the German graphics with the German 3.6 dungeon, and
    // its swoosh is the one whose MD5 the catalogue lists third.
    return file_is(files->graphics, files->graphics_size, TK1_AMIGA_A22G_GRAPHICS_SIZE,
                   M12_Catalogue_GameViewDigest(M12_GVD_TK1_AMIGA + 2)) &&
                   file_is(files->dungeon, files->dungeon_size, TK1_AMIGA_A22G_DUNGEON_SIZE,
                           d->tk1_amiga36_language_dungeon_md5[1]) &&
                   file_is(files->program, files->program_size, TK1_AMIGA_A22G_PROGRAM_SIZE,
                           d->tk1_amiga_german_tk_md5) &&
                   file_is(files->swoosh, files->swoosh_size, TK1_AMIGA_A22G_SWOOSH_SIZE, d->tk1_amiga_swoosh_md5[2])
               ? 1
               : 0;
}
