/*
 * Loads a font ROM image named by an environment variable and binds the BIOS host that serves from
 * it. The view owns the image while the shim reads it, so release detaches the shim and the host
 * first and frees the image last.
 */
#include "gameview/rqz/rqz_fmtowns_font_rom_m11.h"

#include <cstdlib>

#include "shared/media/asset_vpath.h"
#include "shared/formats/fmtowns_bios_host.h"
#include "gameview/game_view_m11.h"
#include "platform/platform_core.h"

int m11_rqz_bind_fmtowns_font_rom(M11GameView *view) {
    if (!view) return 0;
    // A host that is already bound is kept, and the environment variable is not read.
    if (fmtowns_bios_host_current_pc34()) return 1;
    if (fmtowns_tbios_shim_has_rom_pc34()) {
        fmtowns_bios_host_bind_pc34(fmtowns_tbios_shim_host_pc34());
        return 1;
    }
    const char *path = PLAT_getenv("GLIMMERAK_FMTOWNS_FONT_ROM");
    if (!path || !path[0]) return 0;
    uint8_t *image = nullptr;
    size_t size = 0;
    // The size must match exactly before the shim is given the image.
    if (asset_read_path_alloc(path, &image, &size) != 1 || size != FMTOWNS_FONT_ROM_SIZE ||
        fmtowns_tbios_shim_load_rom_pc34(image, size) != 1) {
        std::free(image);
        return 0;
    }
    // The shim serves from the new image now: the old one can go.
    std::free(view->rqz_fmtowns_font_rom);
    view->rqz_fmtowns_font_rom = image;
    fmtowns_bios_host_bind_pc34(fmtowns_tbios_shim_host_pc34());
    return 1;
}

void m11_rqz_release_fmtowns_font_rom(M11GameView *view) {
    if (!view || !view->rqz_fmtowns_font_rom) return;
    // The shim must not keep serving from the image once it is freed.
    fmtowns_tbios_shim_load_rom_pc34(nullptr, 0);
    // A host other than the shim's own stays bound.
    if (fmtowns_bios_host_current_pc34() == fmtowns_tbios_shim_host_pc34())
        fmtowns_bios_host_unbind_pc34();
    std::free(view->rqz_fmtowns_font_rom);
    view->rqz_fmtowns_font_rom = nullptr;
}
