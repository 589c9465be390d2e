/*
 * Hands title-specific functions to shared modules that call them through tables of function
 * pointers, so those modules need not name the titles themselves. One installer fills a table for
 * each service and passes its address to the matching setter, then has the game view launcher
 * install its own. Most entries point straight at title functions; two go through local adapters
 * that turn a larger lookup result into the smaller answer the asset status code takes.
 */
#include "host/title_services_m11.h"

#include <cstring>
#include <memory>
#include <new>

#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_status_m12.h"
#include "shared/audio/audio_m11.h"
#include "shared/core/fsp_paths.h"
#include "host/open_selected_entry_m11.h"
#include "tk1/startup/swsh_compat.h"
#include "shared/media/admission/tk1_dungeon_owner_m12.h"
#include "shared/formats/tk1_fmtowns_startup_receipt.h"
#include "tk1/world/tk1_game_view_ops.h"
#include "shared/media/admission/tk1_iigs_admission_m12.h"
#include "shared/formats/tk1_iigs_installation.h"
#include "tk1v2/tk1_v22_manifest.h"
#include "shared/media/admission/veskar_direct_m12.h"
#include "veskar/formats/veskar_v1_track02_ipl.h"
#include "gameview/world_services_m11.h"
#include "zorva/formats/zorva_sound.h"

namespace {

// Returns 1 with all four paths filled. Any other finder result is passed on unchanged, and -1
// also covers a null out or a failed allocation; in those cases out is not written.
int find_iigs_installation(const char *root, uint32_t version, M12Tk1IigsPaths *out) {
    if (!out) return -1;
    std::unique_ptr<Tk1IigsInstallation> found(new (std::nothrow) Tk1IigsInstallation);
    if (!found) return -1;
    const int r = tk1_v1_iigs_installation_find(root, version, found.get());
    if (r != 1) return r;
    static_assert(sizeof out->graphics == sizeof found->graphics_path, "one path size on both sides");
    // Each copy takes the destination's size, so the source array must be at least that long.
    std::memcpy(out->graphics, found->graphics_path, sizeof out->graphics);
    std::memcpy(out->program, found->program_path, sizeof out->program);
    std::memcpy(out->start, found->start_path, sizeof out->start);
    std::memcpy(out->dungeon, found->dungeon_path, sizeof out->dungeon);
    return 1;
}

// Short-circuiting matters: the native check reads the receipt only after the directory scan
// returned exactly 1. A failed allocation gives 0, the same answer as a tree that is not native.
int towns_loose_tree_native(const char *root, int japanese) {
    std::unique_ptr<Tk1FmtownsStartupReceipt> receipt(new (std::nothrow) Tk1FmtownsStartupReceipt);
    return receipt && tk1_v1_fmtowns_startup_receipt_from_directory(root, japanese, receipt.get()) == 1 &&
                   tk1_v1_fmtowns_startup_receipt_is_native(receipt.get()) == 1
               ? 1
               : 0;
}

}  // namespace

void M11_InstallTitleServices(void) {
    // This table and those below are locals that end with this function, so a setter must not keep
    // the pointer it is given. The empty braces leave unassigned entries null.
    FspListedStatusOps listed{};
    listed.status = asset_find_listed_status;
    listed.names = asset_find_listed_names;
    FSP_SetListedStatusOps(&listed);

    M12ModernAssetOps media{};
    media.set_manifest_path = m11_v22_set_manifest_path;
    media.get_manifest_path = m11_v22_get_manifest_path;
    media.assets_available = m11_v22_modern_assets_available;
    media.set_installed = m11_v22_set_installed;
    M12_AssetStatus_SetModernAssetOps(&media);

    M12Tk1IigsOps iigs{};
    iigs.find_installation = find_iigs_installation;
    M12_AssetStatus_SetTk1IigsOps(&iigs);

    M12Tk1TownsOps towns{};
    towns.loose_tree_native = towns_loose_tree_native;
    M12_AssetStatus_SetTk1TownsOps(&towns);

    M12VeskarLoaderOps veskar_loader{};
    veskar_loader.find_ipl_loader = veskar_v1_track02_find_ipl_loader;
    M12_AssetStatus_SetVeskarLoaderOps(&veskar_loader);

    M11AudioTitleOps audio{};
    audio.tk1_swsh_program_valid = SWSH_Compat_ValidatePc34DosoundProgram;
    audio.zorva_mix_playing = zorva_sound_mix_playing;
    M11_Audio_SetTitleOps(&audio);

    Tk1GameViewWorldOps world{};
    world.write_raw_group = orch_write_raw_group_compat;
    tk1_world_set_game_view_ops(&world);

    m11_install_game_view_launcher_ops();
}
