/*
 * Connects the shared host code to title-specific functions: it fills tables of function pointers,
 * hands each to its setter and then calls the game view launcher's own installer.
 */
#include "title_services_m11.h"

#include "asset_status_m12.h"
#include "audio_m11.h"
#include "open_selected_entry_m11.h"
#include "swsh_compat.h"
#include "tk1_game_view_ops.h"
#include "tk1_v22_manifest.h"
#include "world_services_m11.h"
#include "zorva_sound.h"

void M11_InstallTitleServices(void) {
    // The empty braces initialise the whole table, so a member not assigned below does not carry a
    // random value.
    M12ModernAssetOps media{};
    media.set_manifest_path = m11_v22_set_manifest_path;
    media.get_manifest_path = m11_v22_get_manifest_path;
    media.assets_available = m11_v22_modern_assets_available;
    media.set_installed = m11_v22_set_installed;
    M12_AssetStatus_SetModernAssetOps(&media);

    M11AudioTitleOps audio{};
    audio.tk1_swsh_program_valid = SWSH_Compat_ValidatePc34DosoundProgram;
    audio.zorva_mix_playing = zorva_sound_mix_playing;
    M11_Audio_SetTitleOps(&audio);

    Tk1GameViewWorldOps world{};
    world.write_raw_group = orch_write_raw_group_compat;
    tk1_world_set_game_view_ops(&world);

    m11_install_game_view_launcher_ops();
}
