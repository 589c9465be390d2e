#include "zorva_engine_init.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "asset_find_md5.h"
#include "asset_md5.h"
#include "zorva_file_access.h"
#include "zorva_mechanics.h"
#include "zorva_script.h"
#include "zorva_sound.h"

namespace {

void say(const ZorvaEngine *e, const char *text) {
    if (e->debug) std::fputs(text, stdout);
}

bool is_extracted_folder(const char *path) {
    const char *tk = zorva_v1_known_file_md5("TK.BIN");
    const char *lev = zorva_v1_known_file_md5("LEV01.DGN");
    if (!tk || !lev) return false;
    char a[ZORVA_FILE_PATH_BYTES], b[ZORVA_FILE_PATH_BYTES];
    if (std::snprintf(a, sizeof a, "%s/TK.BIN", path) < (int)sizeof a &&
        std::snprintf(b, sizeof b, "%s/LEV01.DGN", path) < (int)sizeof b &&
        asset_file_matches_md5(a, tk) == 1 && asset_file_matches_md5(b, lev) == 1)
        return true;
    const char *const digests[2] = {tk, lev};
    char found_paths[2][512] = {};
    int found[2] = {};
    return asset_find_all_files_by_md5_list(path, digests, found_paths, found, 2, 8) == 2 &&
           found[0] && found[1];
}

void open_supplemental(ZorvaEngine *e) {
    char path[ZORVA_FILE_PATH_BYTES];
    bool opened = false;
    uint8_t *rlowfix = nullptr;
    uint32_t size = 0;
    if (e->data_root[0] &&
        std::snprintf(path, sizeof path, "%s/RLOWFIX.BIN", e->data_root) < (int)sizeof path)
        rlowfix = zorva_read_host_file(path, &size);
    if (rlowfix) {
        const char *digests[16];
        const int rows = zorva_v1_known_file_rows("RLOWFIX.BIN", digests, 16);
        for (int i = 0; i < rows && i < 16; ++i) {
            if (!digests[i] || !digests[i][0] ||
                asset_memory_matches_md5(rlowfix, size, digests[i]) != 1)
                continue;
            char disc[ZORVA_FILE_PATH_BYTES];
            if (find_iso(e->data_root, disc, e, digests[i])) {
                // Only a sheet or a plain image opens here: a match found as
                // a zip or 7z copy is left alone.
                const size_t n = std::strlen(disc);
                const bool cue = n >= 4 && zorva_path_has_ext(disc, ".cue");
                const int files =
                    cue ? zorva_iso_open_cue(&e->supplemental, disc)
                        : (zorva_path_has_ext(disc, ".bin") || zorva_path_has_ext(disc, ".iso")
                               ? zorva_iso_open(&e->supplemental, disc)
                               : -1);
                if (files >= 1 && zorva_iso_is_zorva(&e->supplemental)) {
                    e->supplemental_open = 1;
                    opened = true;
                    if (e->debug)
                        std::printf(
                            "Zorva: supplemental retail ISO %s with %d files (localized resources "
                            "verified)\n",
                            disc, files);
                } else {
                    zorva_iso_close(&e->supplemental);
                }
            }
            break;
        }
        std::free(rlowfix);
    }
    if (!opened)
        say(e, "Zorva: no verified supplemental ISO matches the extracted localized resources\n");
}

void open_disc(ZorvaEngine *e, const char *path) {
    struct stat st;
    char found[ZORVA_FILE_PATH_BYTES] = {};
    const char *open_path = nullptr;
    if (::stat(path, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (find_iso(path, found, nullptr, nullptr) && found[0]) open_path = found;
    } else if (path[0]) {
        open_path = path;
    }
    if (!open_path) return;
    const int files = zorva_open_disc_reader(&e->disc, open_path);
    if (files >= 1 && zorva_iso_is_zorva(&e->disc)) {
        e->data_source_kind = ZORVA_SOURCE_DISC_IMAGE;
        if (e->debug) std::printf("Zorva: opened disc image %s with %d files\n", open_path, files);
    } else {
        zorva_iso_close(&e->disc);
    }
}

// The champion panels and the HUD come from TK.BIN only when it is the
// verified program file.
void load_geometry(ZorvaEngine *e) {
    ZorvaSourceReceipt tk{};
    zorva_v1_named_asset_source_receipt(e, "TK.BIN", &tk);
    if (!tk.verified) return;
    uint32_t size = 0;
    uint8_t *bytes = zorva_v1_read_file(e, "TK.BIN", &size);
    if (!bytes) return;
    e->panel_ready =
        zorva_v1_champion_panel_parse_tk_bin(bytes, size, e->panel_a, e->panel_b, e->panel_c) == 0;
    int layout = 0, rects = 0;
    if (zorva_v1_hud_layout_parse_tk_bin(bytes, size, e->hud_layout, ZORVA_HUD_LAYOUT, &layout) ==
            0 &&
        zorva_v1_hud_hit_rects_parse_tk_bin(bytes, size, e->hud_rects, ZORVA_HUD_RECTS, &rects) ==
            0 &&
        layout == ZORVA_HUD_LAYOUT && rects == ZORVA_HUD_RECTS) {
        e->hud_layout_count = layout;
        e->hud_rect_count = rects;
        e->hud_ready = 1;
    }
    std::free(bytes);
}

}  // namespace

void zorva_v1_load_shop_catalog(ZorvaEngine *engine) {
    if (!engine) return;
    engine->shops.catalogue_bound = 0;
    engine->shops.catalogue_count = 0;
    std::memset(engine->shops.catalogue, 0, sizeof engine->shops.catalogue);
    ZorvaSourceReceipt tk{};
    zorva_v1_named_asset_source_receipt(engine, "TK.BIN", &tk);
    if (!tk.verified) return;
    uint32_t size = 0;
    if (uint8_t *bytes = zorva_v1_read_file(engine, "TK.BIN", &size)) {
        zorva_v1_shop_bind_tk_bin(&engine->shops, bytes, size, 1);
        std::free(bytes);
    }
}

void zorva_v1_shutdown(ZorvaEngine *engine) {
    if (!engine) return;
    zorva_iso_close(&engine->disc);
    zorva_iso_close(&engine->supplemental);
    std::free(engine->mechanics);
    if (engine->sound) zorva_sound_shutdown(engine->sound);
    std::free(engine->sound);
    std::free(engine->script_vm);
    zorva_v1_font_free(&engine->cg_font);
    std::memset(engine, 0, sizeof *engine);
}

int zorva_v1_init_with_debug(ZorvaEngine *engine, const char *data_path, int debug) {
    if (!engine || !data_path) return -1;
    // Clearing a running engine would leak its readers and records.
    if (engine->initialised) zorva_v1_shutdown(engine);
    std::memset(engine, 0, sizeof *engine);
    engine->debug = debug != 0;
    std::snprintf(engine->data_root, sizeof engine->data_root, "%s", data_path);
    if (is_extracted_folder(data_path)) {
        engine->data_source_kind = ZORVA_SOURCE_EXTRACTED_FOLDER;
        open_supplemental(engine);
        if (engine->debug) std::printf("Zorva: using extracted files from %s\n", data_path);
    } else {
        open_disc(engine, data_path);
    }
    if (engine->data_source_kind == ZORVA_SOURCE_NONE) {
        if (engine->debug) std::printf("Zorva: no game data found in %s\n", data_path);
        zorva_v1_shutdown(engine);
        return -1;
    }
    zorva_v1_game_init_with_debug(&engine->game, engine->data_root, engine->debug);
    engine->audio_enabled = 1;
    uint32_t size = 0;
    if (uint8_t *rlowfix = zorva_v1_read_file(engine, "RLOWFIX.BIN", &size)) {
        zorva_v1_champions_init_from_rlowfix(&engine->champion_pool, rlowfix, size);
        zorva_v1_creatures_init_production(&engine->creatures);
        zorva_v1_creatures_load_cret_bytes(&engine->creatures, rlowfix, size);
        std::free(rlowfix);
    } else {
        zorva_v1_creatures_init_production(&engine->creatures);
    }
    zorva_v1_transition_table_init(&engine->transitions);
    load_geometry(engine);
    zorva_v1_shop_manager_init(&engine->shops);
    zorva_v1_load_shop_catalog(engine);
    engine->sound = static_cast<ZorvaSound *>(std::calloc(1, sizeof(ZorvaSound)));
    if (engine->sound) {
        zorva_sound_init_with_debug(engine->sound, engine->debug);
        zorva_sound_set_data_root(engine->sound, data_path);
        struct stat st;
        if (::stat(data_path, &st) == 0 && !S_ISDIR(st.st_mode) &&
            (zorva_path_has_ext(data_path, ".cue") || zorva_path_has_ext(data_path, ".zip")))
            zorva_sound_set_cue_path(engine->sound, data_path);
    }
    engine->script_vm = static_cast<ZorvaScriptVm *>(std::calloc(1, sizeof(ZorvaScriptVm)));
    if (engine->script_vm) {
        zorva_script_vm_init_with_debug(engine->script_vm, engine->debug);
        zorva_script_vm_set_handler(engine->script_vm, zorva_engine_script_handler, engine);
    }
    if (uint8_t *font = zorva_v1_read_file(engine, "FONT256.S2D", &size)) {
        ZorvaS2dFont decoded{};
        if (zorva_v1_font_s2d_decode(font, size, &decoded) == 1) {
            const int tiles = zorva_v1_font_load_from_s2d_with_debug(&engine->cg_font, font, size,
                                                                     &decoded, engine->debug);
            // The text consumer stays gated: no screen draws with this font yet.
            engine->cg_text_consumer = 0;
            if (tiles >= 1) {
                if (engine->debug)
                    std::printf(
                        "Zorva font: FONT256.S2D CG source retained (%d tiles); text consumer "
                        "gated\n",
                        tiles);
            } else {
                say(engine, "Zorva font: FONT256.S2D regions admitted\n");
            }
        }
        std::free(font);
    }
    engine->mechanics = static_cast<ZorvaMechanics *>(std::calloc(1, sizeof(ZorvaMechanics)));
    if (engine->mechanics)
        zorva_mechanics_init(engine->mechanics, engine->game.x, engine->game.y,
                             engine->game.facing);
    engine->initialised = 1;
    if (engine->debug)
        std::printf("Zorva V1 engine initialized (source: %s)\n",
                    engine->data_source_kind == ZORVA_SOURCE_DISC_IMAGE ? "ISO" : "extracted");
    return 0;
}

int zorva_v1_init(ZorvaEngine *engine, const char *data_path) {
    return zorva_v1_init_with_debug(engine, data_path, 0);
}
