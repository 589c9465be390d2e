/*
 * Fills a boot profile with the defaults of edition 0, answers edition names and the ready asset
 * loader, and tears a profile down again. Teardown follows dependency order: the runtime and sound
 * are detached first, then the game session goes, then the graphics and dungeon it was built from,
 * and last the loose media buffers. Buffers released here have their pointers and sizes reset as
 * they go.
 */
#include "tk2/startup/tk2_v1_boot_profile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_zip.h"
#include "shared/media/containers/tk2_amiga_lzx.h"
#include "tk2/startup/tk2_v1_boot_discovery.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_session.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/sound/tk2_v1_sound.h"

namespace {

// Indexed by edition number in step with k_locales, so an edition holds the same position in both
// tables: 3 gives "FM Towns Japanese" and "fmtowns-ja". Start-up code also compares the number
// directly, so reordering would change more than names.
const char *const k_labels[TK2_EDITION_KINDS] = {
    "PC English",        "PC French",         "PC German/English JewelCase",
    "FM Towns Japanese", "Macintosh English", "Macintosh French",
    "Amiga English",     "Mega CD Japanese"};
const char *const k_locales[TK2_EDITION_KINDS] = {
    "pc-en", "pc-fr", "pc-jewel", "fmtowns-ja", "mac-en-retail", "mac-fr", "amiga-en", "megacd-ja"};

// 18.2 Hz, 55 ms a tick, half a square a tick underground and one outdoors.
constexpr uint32_t k_engine_defaults[10] = {18, 2, 55, 0x0080, 0x0100, 4, 0, 0, 0, 0};

// Takes references so that the owner's own pointer and size are reset; free accepts null, so an
// empty slot passes through.
template <typename T>
void free_buffer(T *&bytes, uint64_t &size) {
    std::free(bytes);
    bytes = nullptr;
    size = 0;
}

}  // namespace

const Tk2GdatLoader *tk2_v1_boot_asset_loader(const Tk2BootProfile *profile) {
    return profile && profile->graphics && profile->graphics->ready ? profile->graphics : nullptr;
}

const char *tk2_v1_boot_edition_label(int kind) {
    return kind >= 0 && kind < TK2_EDITION_KINDS ? k_labels[kind] : nullptr;
}

const char *tk2_v1_boot_edition_locale(int kind) {
    return kind >= 0 && kind < TK2_EDITION_KINDS ? k_locales[kind] : nullptr;
}

void tk2_v1_boot_profile_init(Tk2BootProfile *p) {
    if (!p) return;
    // The memset releases nothing: a profile that still owns buffers has to go through
    // tk2_v1_boot_cleanup first, or their pointers are lost.
    std::memset(p, 0, sizeof *p);
    std::snprintf(p->game_id, sizeof p->game_id, "tk2");
    p->edition = 0;
    std::snprintf(p->edition_label, sizeof p->edition_label, "%s", k_labels[0]);
    std::snprintf(p->locale_id, sizeof p->locale_id, "%s", k_locales[0]);
    std::memcpy(p->engine, k_engine_defaults, sizeof p->engine);
    p->hud_failure_detail = -1;
}

void tk2_v1_boot_release_fmtowns_disc_image(Tk2BootProfile *p) {
    if (!p) return;
    if (p->disc_image) {
        // The flag picks the matching release: a mapped image goes back through the zip module, a
        // heap copy through free.
        if (p->disc_image_mapped) {
            glimmerak_zip_free_mapped(p->disc_image, p->disc_image_size);
        } else {
            std::free(p->disc_image);
        }
    }
    p->disc_image = nullptr;
    p->disc_image_size = 0;
    p->disc_image_mapped = 0;
}

void tk2_v1_boot_cleanup(Tk2BootProfile *p) {
    if (!p) return;
    tk2_v1_runtime_unbind_boot_profile(p);
    tk2_v1_sound_bind_gdat_loader(nullptr, 0);
    tk2_v1_sound_bind_runtime_queue(nullptr, nullptr);
    tk2_v1_boot_release_game_session(p);
    tk2_v1_dos_intro_mve_owner_destroy(p->dos_intro);
    p->dos_intro = nullptr;
    tk2_v1_boot_graphics_free(p->graphics_owner);
    p->graphics_owner = nullptr;
    // Cleared together with its owner, so tk2_v1_boot_asset_loader answers null from here on.
    p->graphics = nullptr;
    if (p->dungeon) {
        tk2_v1_dungeon_free(p->dungeon);
        delete p->dungeon;
        p->dungeon = nullptr;
    }
    std::free(p->position);
    p->position = nullptr;
    free_buffer(p->graphics_bytes, p->graphics_bytes_size);
    free_buffer(p->dungeon_bytes, p->dungeon_bytes_size);
    for (int i = 0; i < TK2_MOVIE_SLOTS; ++i) {
        tk2_v1_mac_movie_view_free(&p->movie_views[i]);
        free_buffer(p->movie_data[i], p->movie_data_size[i]);
        free_buffer(p->movie_resource[i], p->movie_resource_size[i]);
        free_buffer(p->movie_moov[i], p->movie_moov_size[i]);
    }
    p->movie_data_mask = p->movie_resource_mask = p->movie_moov_mask = 0;
    p->movie_view_failures = 0;
    for (int i = 0; i < 3; ++i) free_buffer(p->sound_forks[i], p->sound_fork_size[i]);
    free_buffer(p->app_data, p->app_data_size);
    free_buffer(p->app_resource, p->app_resource_size);
    for (int i = 0; i < 3; ++i) {
        tk2_v1_amiga_lzx_free(p->amiga_animations[i]);
        p->amiga_animations[i] = nullptr;
        p->amiga_animation_size[i] = 0;
    }
    p->amiga_animations_loaded = 0;
    tk2_v1_boot_release_fmtowns_disc_image(p);
    for (int i = 0; i < 5; ++i) free_buffer(p->fmtowns_files[i], p->fmtowns_file_size[i]);
    // The paths are emptied, while the game id, the edition names and the engine values set by the
    // init stay.
    p->graphics_path[0] = '\0';
    p->dungeon_path[0] = '\0';
}
