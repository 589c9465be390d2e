#include "title_services_m11.h"

#include "asset_status_m12.h"
#include "audio_m11.h"
#include "swsh_compat.h"
#include "tk1_v22_famg.h"
#include "tk1_v22_manifest.h"
#include "zorva_sound.h"

void M11_InstallTitleServices(void) {
    M12ModernAssetOps media{};
    media.set_manifest_path = m11_v22_set_manifest_path;
    media.get_manifest_path = m11_v22_get_manifest_path;
    media.finished_real = tk1_v22_famg_is_finished_real;
    media.set_installed = m11_v22_set_installed;
    M12_AssetStatus_SetModernAssetOps(&media);

    M11AudioTitleOps audio{};
    audio.tk1_swsh_program_valid = SWSH_Compat_ValidatePc34DosoundProgram;
    audio.zorva_mix_playing = zorva_sound_mix_playing;
    M11_Audio_SetTitleOps(&audio);
}
