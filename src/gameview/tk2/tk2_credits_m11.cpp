#include "gameview/tk2/tk2_credits_m11.h"

#include "gameview/game_view_m11.h"
#include "gameview/compositor/tk2/tk2_startup_screens_m11.h"
#include "shared/audio/audio_music_m11.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_gdat_image.h"
#include "tk2/view/tk2_v1_interface_tables.h"
#include "tk2/view/tk2_v1_plan_hash.h"

namespace {

// The credits picture, graphics item (5, 0, 1).
constexpr int k_category = 5, k_index = 0, k_sub = 1;

// A full-screen picture in a form the start-up drawer can colour: 8-bit
// with the interface palette to colour it, or 4-bit with its own 16-colour
// map; and bytes that are really there.
bool credits_picture_usable(const Tk2BootProfile *profile) {
    if (!profile->graphics) return false;
    Tk2GdatImageSummary summary{};
    if (!tk2_v1_query_gdat_summary_image_receipt(profile->graphics, k_category, k_index, k_sub, &summary) ||
        !summary.found || summary.placeholder || summary.header.width != 320 || summary.header.height != 200)
        return false;
    bool coloured = false;
    if (summary.header.format == 8) {
        Tk2Palette palette{};
        coloured = tk2_v1_boot_interface_palette(profile, &palette) != 0;
    } else if (summary.header.format == 4) {
        coloured = summary.colour_map_kind == 16 && summary.colour_map_check != 0;
    }
    if (!coloured) return false;
    uint32_t check = 0, size = 0;
    tk2_v1_boot_gdat_raw_asset_proof(profile, k_category, k_index, k_sub, k_tk2_fnv_basis, &check, &size);
    return check != 0 && size != 0;
}

}  // namespace

int m11_tk2_startup_enter_credits(M11GameView *view) {
    if (!view || !view->tk2.boot_profile) return 0;
    M11GameViewTk2Startup &s = view->tk2;
    const Tk2BootProfile *profile = s.boot_profile;
    if (profile->edition == M11_TK2_EDITION_MACINTOSH &&
        (profile->movie_data_mask & (1u << M11_TK2_MAC_CREDITS_MOVIE)) != 0) {
        s.startup_credits = 1;
        s.credits_countdown = 0;
        // The movie player of the start-up does not take a movie by number:
        // the credits movie counts as refused, so nothing waits for it.
        s.mac_movie_rejected = 1;
        return 1;
    }
    if (credits_picture_usable(profile)) {
        s.startup_credits = 1;
        s.credits_countdown = M11_TK2_CREDITS_IDLE_STEPS;
    }
    return 1;
}

int m11_tk2_leave_startup_credits(M11GameView *view) {
    if (!view || !view->tk2.startup_credits) return 0;
    M11GameViewTk2Startup &s = view->tk2;
    s.startup_credits = 0;
    s.credits_countdown = 0;
    if (s.mac_movie_active) {
        M11_Audio_StopTk2MacMovie(&view->audio);
        m11_tk2_end_startup_screens(view);
    }
    return 1;
}
