/*
 * Takes an engine from a data path to a running state and tears it down again. Init first settles
 * the data source, an extracted folder or a disc image, and gives up if neither is found. The
 * loaders then fill the shared engine record asset by asset, several of them behind a source
 * receipt, and a missing or refused asset shows in flags and counters instead of failing the
 * start. Order matters: champions come before the formation, the interface manager before its
 * pictures and faces, and the sound driver's receipt before the sound object is told of it.
 * Shutdown releases what the record owns and zeroes it.
 */
#include "zorva/world/zorva_engine_init.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_find_md5.h"
#include "shared/media/asset_md5.h"
#include "zorva/world/zorva_file_access.h"
#include "zorva/world/zorva_mechanics.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/rules/zorva_script.h"
#include "zorva/formats/zorva_sound.h"
#include "zorva/world/zorva_structure2.h"
#include "zorva/world/zorva_structure3_route.h"
#include "zorva/view/zorva_viewport.h"

namespace {

void say(const ZorvaEngine *e, const char *text) {
    if (e->debug) std::fputs(text, stdout);
}

// Decides by content, not by name alone: two known files must match their MD5 digests. The quick
// test looks for them directly under the path; if that fails, a digest search of the folder must
// find both. Without a known digest for either file the answer is false.
bool is_extracted_folder(const char *path) {
    const char *tk = zorva_v1_known_file_md5("TK.BIN");
    const char *lev = zorva_v1_known_file_md5("LEV01.DGN");
    if (!tk || !lev) return false;
    char a[ZORVA_FILE_PATH_BYTES], b[ZORVA_FILE_PATH_BYTES];
    // A return of the buffer size or more means snprintf cut the path short, so a truncated name
    // is not hashed.
    if (std::snprintf(a, sizeof a, "%s/TK.BIN", path) < (int)sizeof a &&
        std::snprintf(b, sizeof b, "%s/LEV01.DGN", path) < (int)sizeof b &&
        asset_file_matches_md5(a, tk) == 1 && asset_file_matches_md5(b, lev) == 1)
        return true;
    // The search wants somewhere to write the paths, but they are dropped here; what counts is
    // that both digests were found.
    const char *const digests[2] = {tk, lev};
    char found_paths[2][512] = {};
    int found[2] = {};
    return asset_find_all_files_by_md5_list(path, digests, found_paths, found, 2, 8) == 2 &&
           found[0] && found[1];
}

// Pairs an extracted folder with a disc image that belongs to the same release. The folder's
// RLOWFIX.BIN is matched against the known digests, and the digest that fits is handed to find_iso
// as the one to look for. The reader stays open in e->supplemental, with supplemental_open as the
// flag other code must test before using it.
void open_supplemental(ZorvaEngine *e) {
    char path[ZORVA_FILE_PATH_BYTES];
    bool found = false;
    uint8_t *rlowfix = nullptr;
    uint32_t size = 0;
    if (e->data_root[0] &&
        std::snprintf(path, sizeof path, "%s/RLOWFIX.BIN", e->data_root) < (int)sizeof path)
        rlowfix = zorva_read_host_file(path, &size);
    if (rlowfix) {
        const char *digests[16];
        const int rows = zorva_v1_known_file_rows("RLOWFIX.BIN", digests, 16);
        // The second bound keeps the loop inside digests even if the row count returned is larger
        // than 16.
        for (int i = 0; i < rows && i < 16; ++i) {
            if (!digests[i] || !digests[i][0] ||
                asset_memory_matches_md5(rlowfix, size, digests[i]) != 1)
                continue;
            char disc[ZORVA_FILE_PATH_BYTES];
            if (find_iso(e->data_root, disc, e, digests[i])) {
                // Set as soon as an image is located, so the closing message stays silent when
                // that image then fails to open.
                found = true;
                // Only a sheet or an image opens here: a match found as a
                // zip or 7z copy is no image and stays shut.
                const int files = zorva_path_has_ext(disc, ".cue")
                                      ? zorva_iso_open_cue(&e->supplemental, disc)
                                      : zorva_iso_open(&e->supplemental, disc);
                if (files >= 1 && zorva_iso_is_zorva(&e->supplemental)) {
                    e->supplemental_open = 1;
                    if (e->debug)
                        std::printf(
                            "Zorva: supplemental retail ISO %s with %d files (localized resources "
                            "verified)\n",
                            disc, files);
                } else {
                    // supplemental_open is still 0 here and shutdown will skip this reader, so it
                    // has to be closed on the spot.
                    zorva_iso_close(&e->supplemental);
                }
            }
            // The file can match one digest at a time, so the first match ends the loop whether or
            // not an image turned up.
            break;
        }
        std::free(rlowfix);
    }
    if (!found)
        say(e, "Zorva: no verified supplemental ISO matches the extracted localized resources\n");
}

// Opens the image a path leads to. A directory, or a path that cannot be examined, goes through
// find_iso; an existing file is opened as given. data_source_kind changes only once the reader
// reports at least one file and the image is recognised, which is how the caller learns of
// success.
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
        // With data_source_kind left at none, shutdown would not close this reader, so a rejected
        // image is closed here.
        zorva_iso_close(&e->disc);
    }
}

// The champion panels and the HUD come from TK.BIN only when it is the
// verified program file.
void load_geometry(ZorvaEngine *e) {
    zorva_v1_named_asset_source_receipt(e, "TK.BIN", &e->panel_tk_bin);
    zorva_v1_named_asset_source_receipt(e, "TK.BIN", &e->hud_tk_bin);
    // One verified receipt serves both parsers, and an early return leaves panel_ready and
    // hud_ready at the zero set by init.
    if (!e->panel_tk_bin.verified) return;
    uint32_t size = 0;
    uint8_t *bytes = zorva_v1_read_file(e, "TK.BIN", &size);
    if (!bytes) return;
    e->panel_ready =
        zorva_v1_champion_panel_parse_tk_bin(bytes, size, e->panel_a, e->panel_b, e->panel_c) == 0;
    int layout = 0, rects = 0;
    // The parsers write straight into the engine's tables, so readers must go by hud_ready. It is
    // set only when both tables parse and have exactly the expected number of rows; a short table
    // leaves both counts at 0.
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

// A material bank is decoded only from a verified file; the archive beside
// it is only inspected.
void load_material_bank(ZorvaEngine *e, const char *name, ZorvaSourceReceipt *receipt,
                        ZorvaTkdfMaterialBank *bank, int32_t *result) {
    zorva_v1_named_asset_source_receipt(e, name, receipt);
    uint32_t size = 0;
    if (uint8_t *bytes = zorva_v1_read_file(e, name, &size)) {
        // Without a verified receipt or readable bytes, *result is not written and keeps its
        // earlier value, which during init is 0.
        if (receipt->verified) *result = zorva_v1_tkdf_decode_text_material_bank(bytes, size, bank);
        std::free(bytes);
    }
}

// The texts and fonts of RLOWFIX.BIN's RES directory; the three fonts must
// sit where the original expects them.
void load_texts_and_fonts(ZorvaEngine *e) {
    e->text_ready = 0;
    e->fonts_ready = 0;
    // The directory lives on the heap and the entries found below point into it, so it is freed
    // only after the last font is checked.
    ZorvaResDirectory *dir = static_cast<ZorvaResDirectory *>(std::calloc(1, sizeof *dir));
    if (!dir) return;
    if (zorva_v1_res_decode(e->rlowfix, e->rlowfix_size, dir) == 1) {
        const ZorvaResEntry *text = zorva_v1_res_find(dir, "TEXT", 4);
        const ZorvaResEntry *tabl = zorva_v1_res_find(dir, "TABL", 0);
        // The fonts are examined inside this branch as well: without both a TEXT and a TABL entry,
        // fonts_ready stays 0 even if the fonts themselves are fine.
        if (text && tabl) {
            e->text_ready = zorva_v1_rlowfix_text_parse(e->rlowfix, e->rlowfix_size, text->offset,
                                                        &e->text) == 1 &&
                            zorva_v1_rlowfix_tabl_parse(e->rlowfix, e->rlowfix_size, tabl->offset,
                                                        &e->tabl) == 1;
            static const struct {
                // The first row, for example, demands a font at offset 192 with 291 glyphs of 6 by
                // 12 pixels.
                uint32_t offset, characters, width, height;
            } k_fonts[3] = {{192, 291, 6, 12}, {7212, 250, 12, 12}, {16248, 710, 12, 12}};
            // Starts as true and is overwritten by each check, so the loop stops at the first font
            // that fails. Fonts parsed before it stay filled in, which is why readers must test
            // the flag and not the font records.
            e->fonts_ready = 1;
            for (uint32_t i = 0; i < 3 && e->fonts_ready; ++i) {
                const ZorvaResEntry *font = zorva_v1_res_find(dir, "FONT", i);
                ZorvaFont012 &f = e->fonts[i];
                // The order of the tests matters: the entry must exist before its offset is read,
                // and its range must fit the file before the parser is given the pointer. The sum
                // is taken in 64 bits because offset 16248 plus a size of 4294967295 would wrap to
                // 16247 in 32 bits and pass.
                e->fonts_ready =
                    font && font->offset == k_fonts[i].offset &&
                    (uint64_t)font->offset + font->size <= e->rlowfix_size &&
                    zorva_v1_font012_parse(e->rlowfix + font->offset, font->size, i, &f) == 1 &&
                    f.glyph_count == k_fonts[i].characters && f.glyph_width == k_fonts[i].width &&
                    f.glyph_height == k_fonts[i].height;
            }
        }
    }
    std::free(dir);
}

// One interface picture: a loader answer above 0 counts as loaded, 0 as a
// fallback, a refusal as nothing.
void load_surface(ZorvaEngine *e, const char *name,
                  int (*loader)(ZorvaUiManager *, const uint8_t *, size_t)) {
    uint32_t size = 0;
    uint8_t *bytes = zorva_v1_read_file(e, name, &size);
    // A missing file moves neither counter, just like a refusal. If WARNING.BIN is absent and the
    // other three load, the tally reads 3 loaded, 0 fallback, 4 expected.
    if (!bytes) return;
    const int rc = loader(&e->ui, bytes, size);
    if (rc > 0)
        ++e->startup.surfaces_loaded;
    else if (rc == 0)
        ++e->startup.surfaces_fallback;
    std::free(bytes);
}

void load_interface(ZorvaEngine *e) {
    // The manager must be set up before a loader writes into e->ui; load_faces relies on this too
    // and so runs after this function.
    zorva_ui_manager_init_with_debug(&e->ui, e->debug);
    // Expected starts at 1 for STABG.BIN and grows after each of the first
    // three pictures: four whatever is on the disc, as the original counts.
    e->startup.surfaces_expected = 1;
    load_surface(e, "TITLE.CG", zorva_ui_load_title);
    ++e->startup.surfaces_expected;
    load_surface(e, "WARNING.BIN", zorva_ui_load_warning);
    ++e->startup.surfaces_expected;
    load_surface(e, "GAMEOVER.BIN", zorva_ui_load_gameover);
    ++e->startup.surfaces_expected;
    load_surface(e, "STABG.BIN", zorva_ui_load_stabg);
    uint32_t size = 0;
    // The logo background stays outside the startup tally, and its loader's answer is not kept.
    if (uint8_t *logo = zorva_v1_read_file(e, "LOGOBG.DG2", &size)) {
        zorva_ui_load_logobg(&e->ui, logo, size);
        std::free(logo);
    }
}

// Loads the faces one record at a time, and only when a verified file has exactly the expected
// layout. If it does not, faces_expected stays 0. Once it is set, every face adds to either loaded
// or fallback, so the two counters sum to faces_expected.
void load_faces(ZorvaEngine *e) {
    uint32_t size = 0;
    uint8_t *bytes = zorva_v1_read_file(e, "FACE.BIN", &size);
    if (!bytes) return;
    ZorvaSourceReceipt receipt{};
    zorva_v1_named_asset_source_receipt(e, "FACE.BIN", &receipt);
    ZorvaFaceLayout layout{};
    if (receipt.present && receipt.verified && zorva_ui_face_layout_detect(bytes, size, &layout) &&
        layout.record_count == ZORVA_UI_FACES && layout.face_width == ZORVA_UI_FACE_SIDE &&
        layout.face_height == ZORVA_UI_FACE_SIDE) {
        e->startup.faces_expected = ZORVA_UI_FACES;
        for (uint32_t i = 0; i < ZORVA_UI_FACES; ++i) {
            ZorvaFaceRecordDescriptor d{};
            const bool described = i < layout.record_count &&
                                   zorva_ui_face_compact_record_descriptor(bytes, size, i, &d);
            // Widened to 64 bits before adding, so neither this sum nor the range check below can
            // wrap and let a record reach past the file.
            const uint64_t length = (uint64_t)d.prefix_length + d.stream_bytes;
            // The descriptor is tested first because d is meaningful only when it was filled in.
            // Unlike in load_surface, a refusal counts as a fallback here.
            if (described && d.record_start + length <= size &&
                zorva_ui_load_face_record(&e->ui, bytes + d.record_start, (size_t)length, (int)i,
                                          ZORVA_UI_FACE_SIDE, ZORVA_UI_FACE_SIDE) > 0)
                ++e->startup.faces_loaded;
            else
                ++e->startup.faces_fallback;
        }
    }
    std::free(bytes);
}

// Gathers what is known about MENU.BPK into one group: receipt, digest, upload plan, decode result
// and the evidence drawn from TK.BIN. Each stage has its own flag, so a later failure does not
// erase an earlier result.
void load_menu_bpk(ZorvaEngine *e) {
    ZorvaMenuBpkGroup &g = e->menu_bpk;
    std::memset(&g, 0, sizeof g);
    zorva_v1_named_asset_source_receipt(e, "MENU.BPK", &g.source);
    if (!g.source.verified) return;
    zorva_v1_named_asset_source_receipt(e, "TK.BIN", &g.evidence.tk_bin);
    // Records that the evidence step was reached, whether or not TK.BIN itself turned out to be
    // verified.
    g.evidence.taken = 1;
    uint32_t size = 0;
    uint8_t *menu = zorva_v1_read_file(e, "MENU.BPK", &size);
    if (!menu) return;
    g.digest = zorva_v1_fnv1a64(menu, size);
    // A digest of 0 is treated as having none, and planning and decoding are then skipped.
    if (g.digest != 0) {
        g.decode_attempted = 1;
        const ZorvaBpkRuntimeSummaryResults built =
            zorva_v1_bpk_archive_runtime_upload_plan_and_decode_receipt(
                menu, size, g.rows, ZORVA_MENU_BPK_ROWS, &g.plan, &g.decode);
        // Plan and decode report separately, with 0 meaning success, so one can be ready without
        // the other.
        g.decode_ready = built.decode_receipt == 0;
        if (built.upload_plan == 0) {
            g.plan_ready = 1;
            // Clamped to the capacity of g.rows, so code that walks row_count entries stays inside
            // the array even when the plan counted more.
            g.row_count = g.plan.rows_produced < ZORVA_MENU_BPK_ROWS ? g.plan.rows_produced
                                                                     : ZORVA_MENU_BPK_ROWS;
        }
        uint32_t tk_size = 0;
        uint8_t *tk =
            g.evidence.tk_bin.verified ? zorva_v1_read_file(e, "TK.BIN", &tk_size) : nullptr;
        if (tk) {
            // Both checks must pass before a verified flag is raised; the second runs only after
            // the first has succeeded, and a failure leaves the flags at 0.
            if (zorva_v1_prs3_cross_asset_frame_receipt_verified(tk, tk_size, 1, menu, size, 1,
                                                                 &g.evidence.cross) &&
                zorva_v1_prs3_tk_bin_sh2_v1_execution_receipt_verified(tk, tk_size, 1,
                                                                       &g.evidence.execution)) {
                g.evidence.cross_verified = g.evidence.execution_verified =
                    g.evidence.program_verified = 1;
                g.prs3_execution = 1;
            }
            std::free(tk);
        }
        std::memset(g.evidence.cleared, 0, sizeof g.evidence.cleared);
    }
    std::free(menu);
}

// Puts the rule modules into their starting state. It must follow the champion load, because the
// formation is built from party_count, which is 0 when no champions could be read.
void init_rule_modules(ZorvaEngine *e) {
    zorva_v1_projectiles_init(&e->projectiles);
    e->automap = static_cast<ZorvaAutomap *>(std::calloc(1, sizeof(ZorvaAutomap)));
    zorva_v1_automap_init(e->automap);
    zorva_v1_light_init();
    for (int slot = 0; slot < 4; ++slot) {
        zorva_v1_status_init(&e->status[slot]);
        zorva_v1_xp_init(&e->xp[slot]);
    }
    zorva_v1_triggers_init(&e->triggers);
    zorva_v1_rest_init(&e->rest);
    zorva_v1_messages_init(&e->messages);
    zorva_v1_throw_init(&e->throw_state);
    zorva_v1_hunger_init(&e->hunger);
    zorva_v1_action_timers_init(&e->action_timers);
    zorva_v1_spawners_init(&e->spawners);
    zorva_v1_damage_display_init(&e->damage_display);
    zorva_v1_formation_init(&e->formation, e->champion_pool.party_count);
    zorva_v1_door_manager_init(&e->doors);
    zorva_v1_gameover_init(&e->gameover);
    zorva_v1_npc_manager_init(&e->npcs);
    zorva_v1_shop_manager_init(&e->shops);
    // Fills the shop manager's own record, so it comes after that manager's init.
    zorva_v1_load_shop_catalog(e);
    zorva_v1_trap_manager_init(&e->traps);
    zorva_v1_transition_table_init(&e->transitions);
    zorva_v1_experience_init();
    zorva_v1_fountain_manager_init(&e->fountains);
    zorva_v1_switch_manager_init(&e->switches);
    zorva_v1_container_manager_init(&e->containers);
}

// The driver's program code is read only from the verified file whose MD5
// is the one the receipt expects.
void load_sound_driver(ZorvaEngine *e) {
    zorva_v1_named_asset_source_receipt(e, "SDDRVS.TSK", &e->sddrvs);
    if (!e->sddrvs.verified) return;
    uint32_t size = 0;
    uint8_t *bytes = zorva_v1_read_file(e, "SDDRVS.TSK", &size);
    if (!bytes) return;
    // The receipt came from a separate call, so the bytes now in hand are hashed against its
    // digest before they are examined.
    if (size >= 1 && zorva_v1_dgn_bytes_match_canonical_md5(bytes, size, e->sddrvs.expected_md5))
        zorva_v1_audio_sddrvs_disassembly_receipt(bytes, size, &e->driver);
    std::free(bytes);
}

}  // namespace

// Reports whether a material archive can be read and parsed, without keeping its bytes. The
// receipt is cleared first, so every early exit leaves present, read and parsed at 0 while kind
// still echoes the request. An empty file counts as not present.
void zorva_v1_inspect_dgn_material_container(const ZorvaEngine *engine, const char *name,
                                             uint32_t kind,
                                             ZorvaMaterialContainerReceipt *receipt) {
    if (!receipt) return;
    std::memset(receipt, 0, sizeof *receipt);
    receipt->kind = kind;
    receipt->one = 1;
    if (!engine || !name) return;
    uint32_t size = 0;
    uint8_t *bytes = nullptr;
    if (engine->data_source_kind == ZORVA_SOURCE_DISC_IMAGE) {
        bytes = zorva_v1_read_file(engine, name, &size);
    } else if (engine->data_source_kind == ZORVA_SOURCE_EXTRACTED_FOLDER) {
        char path[ZORVA_FILE_PATH_BYTES];
        struct stat st;
        // A loose file in the folder wins over the supplemental image. The image is tried when the
        // path is too long or names no regular file, but not when an existing loose file fails to
        // read.
        if (std::snprintf(path, sizeof path, "%s/%s", engine->data_root, name) < (int)sizeof path &&
            ::stat(path, &st) == 0 && S_ISREG(st.st_mode))
            bytes = zorva_read_host_file(path, &size);
        else if (engine->supplemental_open)
            if (const ZorvaIsoEntry *entry = zorva_iso_find(&engine->supplemental, name))
                bytes = zorva_v1_read_iso_reader_file(&engine->supplemental, entry, &size);
    }
    if (!bytes) return;
    if (size > 0) {
        receipt->present = 1;
        receipt->read = 1;
        // The parser answers 0 on success, so parsed becomes 1 exactly then.
        receipt->parsed = zorva_v1_bpk_archive_parse(bytes, size, &receipt->info) == 0;
    }
    std::free(bytes);
}

// Rebinds the shop catalogue from TK.BIN. The old one is emptied before anything is read, so a
// missing or unverified file leaves an empty, unbound catalogue rather than stale entries.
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

// Releases everything the record owns and leaves it zeroed, ready for another init. Parts that
// were not allocated are null, which free accepts, so an engine that started with some assets
// missing needs no special path.
void zorva_v1_shutdown(ZorvaEngine *engine) {
    if (!engine) return;
    // Copied out because the record is zeroed before the last message is printed.
    const int debug = engine->debug;
    // The two readers are closed under different conditions: the main one by the source kind, the
    // supplemental one by its own flag.
    if (engine->data_source_kind == ZORVA_SOURCE_DISC_IMAGE) zorva_iso_close(&engine->disc);
    if (engine->supplemental_open) zorva_iso_close(&engine->supplemental);
    std::free(engine->mechanics);
    std::free(engine->viewport);
    std::free(engine->automap);
    std::free(engine->rlowfix);
    std::free(engine->level_data);
    std::free(engine->level_copy);
    std::free(engine->owned_level);
    std::free(engine->item_bank);
    std::free(engine->smap.pixels);
    zorva_v1_free_structure2_textures(engine);
    zorva_v1_clear_structure3_capture_source(engine);
    std::free(engine->direct_lev_receipt);
    for (ZorvaTkdfModel &model : engine->models) zorva_v1_tkdf_free(&model);
    zorva_ui_manager_free(&engine->ui);
    zorva_v1_tkdf_free_material_bank(&engine->floor_bank);
    zorva_v1_tkdf_free_material_bank(&engine->wall_bank);
    zorva_v1_tkdf_free_material_bank(&engine->structure2_anim_bank);
    // The sound object must be shut down while its memory still exists, so the free comes second.
    if (engine->sound) zorva_sound_shutdown(engine->sound);
    std::free(engine->sound);
    std::free(engine->script_vm);
    zorva_v1_font_free(&engine->cg_font);
    // Clears the freed pointers and the initialised flag, so a following init does not release
    // them a second time.
    std::memset(engine, 0, sizeof *engine);
    if (debug) std::printf("Zorva V1 engine shut down\n");
}

// Returns 0 once a data source is open and -1 for null arguments or when no game data is found. A
// 0 does not promise that each asset loaded; callers must check the ready flags, receipts and
// counters. The initialised flag is read before the record is cleared, so a first call needs
// zeroed storage. data_path must not point into the engine, because the clearing would wipe it
// before it is used.
int zorva_v1_init_with_debug(ZorvaEngine *engine, const char *data_path, int debug) {
    if (!engine || !data_path) return -1;
    // Clearing a running engine would leak its readers and records.
    if (engine->initialised) zorva_v1_shutdown(engine);
    std::memset(engine, 0, sizeof *engine);
    engine->debug = debug != 0;
    std::snprintf(engine->data_root, sizeof engine->data_root, "%s", data_path);
    // The folder test comes first; a directory that fails it can still hold a disc image, which
    // open_disc looks for.
    if (is_extracted_folder(data_path)) {
        engine->data_source_kind = ZORVA_SOURCE_EXTRACTED_FOLDER;
        open_supplemental(engine);
        if (engine->debug) std::printf("Zorva: using extracted files from %s\n", data_path);
    } else {
        open_disc(engine, data_path);
    }
    if (engine->data_source_kind == ZORVA_SOURCE_NONE) {
        // Every reader tried is closed again; the data root and the debug
        // flag stay to tell where the start looked.
        if (engine->debug) std::printf("Zorva: no game data found in %s\n", data_path);
        return -1;
    }
    // Sets up the position and facing that the mechanics start from near the end of this function.
    zorva_v1_game_init_with_debug(&engine->game, engine->data_root, engine->debug);
    engine->audio_enabled = 1;
    load_material_bank(engine, "SN_FLOOR.MNS", &engine->floor_mns, &engine->floor_bank,
                       &engine->floor_bank_result);
    zorva_v1_inspect_dgn_material_container(engine, "FLOORS.BPK", 1, &engine->floors_bpk);
    load_material_bank(engine, "SN_WALL.MNS", &engine->wall_mns, &engine->wall_bank,
                       &engine->wall_bank_result);
    zorva_v1_inspect_dgn_material_container(engine, "WALLS.BPK", 3, &engine->walls_bpk);
    // Speaks for the two source files only; whether they decoded is told by floor_bank_result and
    // wall_bank_result.
    engine->material_banks_verified = engine->floor_mns.verified && engine->wall_mns.verified;
    uint32_t size = 0;
    // The buffer is kept for the engine's life and freed at shutdown. size must go on holding its
    // length until the creatures are loaded below; the loaders called in between use their own
    // size variables.
    engine->rlowfix = zorva_v1_read_file(engine, "RLOWFIX.BIN", &size);
    engine->rlowfix_size = engine->rlowfix ? size : 0;
    if (!engine->rlowfix ||
        zorva_v1_champions_init_from_rlowfix(&engine->champion_pool, engine->rlowfix, size) != 1) {
        std::memset(&engine->champion_pool, 0, sizeof engine->champion_pool);
        // Clearing leaves 0, which is a slot number, so -1 is needed to say that there is no
        // leader.
        engine->champion_pool.leader_slot = -1;
    }
    if (engine->rlowfix) load_texts_and_fonts(engine);
    // Set after the champion load because the fallback above clears the whole pool, this flag
    // included.
    engine->champion_pool.verbose = engine->debug;
    load_interface(engine);
    load_faces(engine);
    load_geometry(engine);
    load_menu_bpk(engine);
    zorva_v1_creatures_init_production(&engine->creatures);
    if (engine->rlowfix)
        zorva_v1_creatures_load_cret_bytes(&engine->creatures, engine->rlowfix, size);
    init_rule_modules(engine);
    char saves[ZORVA_FILE_PATH_BYTES];
    // A length that does not fit the buffer leaves the save system without its init, rather than
    // pointing it at a truncated folder.
    if (zorva_v1_save_default_dir(saves, sizeof saves) < sizeof saves)
        zorva_v1_save_init(&engine->saves, saves);
    engine->viewport = static_cast<ZorvaViewport *>(std::calloc(1, sizeof(ZorvaViewport)));
    if (engine->viewport) zorva_viewport_init(engine->viewport);
    engine->sound = static_cast<ZorvaSound *>(std::calloc(1, sizeof(ZorvaSound)));
    if (engine->sound) {
        zorva_sound_init_with_debug(engine->sound, engine->debug);
        zorva_sound_set_data_root(engine->sound, data_path);
        struct stat st;
        // Only a file with a .cue or .zip ending is also passed on as the cue path; a directory or
        // another kind of image is reached through the data root alone.
        if (::stat(data_path, &st) == 0 && !S_ISDIR(st.st_mode) &&
            (zorva_path_has_ext(data_path, ".cue") || zorva_path_has_ext(data_path, ".zip")))
            zorva_sound_set_cue_path(engine->sound, data_path);
    }
    // Must run before the next block, which passes the driver's verified flag to the sound object
    // and then takes the sound receipt.
    load_sound_driver(engine);
    if (engine->sound) {
        zorva_sound_set_driver_canonical_source_verified(engine->sound, engine->sddrvs.verified);
        zorva_sound_level_runtime_receipt(engine->sound, &engine->sound_receipt);
    }
    engine->script_vm = static_cast<ZorvaScriptVm *>(std::calloc(1, sizeof(ZorvaScriptVm)));
    if (engine->script_vm) {
        zorva_script_vm_init_with_debug(engine->script_vm, engine->debug);
        // The script machine is given the engine's address as handler context, so the engine must
        // not be moved or copied elsewhere while the machine is in use.
        zorva_script_vm_set_handler(engine->script_vm, zorva_engine_script_handler, engine);
        zorva_script_vm_runtime_receipt(engine->script_vm, &engine->script_receipt);
    }
    // Reuses size; the RLOWFIX.BIN length it held is no longer needed, and rlowfix_size keeps it
    // for later.
    if (uint8_t *font = zorva_v1_read_file(engine, "FONT256.S2D", &size)) {
        ZorvaS2dFont decoded{};
        if (zorva_v1_font_s2d_decode(font, size, &decoded) == 1) {
            const int tiles = zorva_v1_font_load_from_s2d_with_debug(&engine->cg_font, font, size,
                                                                     &decoded, engine->debug);
            // The text consumer stays gated: no screen draws with this font yet.
            engine->cg_text_consumer = 0;
            // The source words are retained only when at least one tile was loaded; a font that
            // decodes but yields none gets just the debug message.
            if (tiles >= 1) {
                zorva_v1_font_s2d_retain_source_words(font, size, &decoded,
                                                      &engine->cg_source_words);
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
    // Starts from the game's own position and facing so that both agree on where the party stands.
    // If the allocation failed, init still succeeds and mechanics stays null.
    if (engine->mechanics)
        zorva_mechanics_init(engine->mechanics, engine->game.x, engine->game.y,
                             engine->game.facing);
    // Set last: from here on a repeated init shuts this engine down before clearing it.
    engine->initialised = 1;
    if (engine->debug)
        std::printf("Zorva V1 engine initialized (source: %s)\n",
                    engine->data_source_kind == ZORVA_SOURCE_DISC_IMAGE ? "ISO" : "extracted");
    return 0;
}

int zorva_v1_init(ZorvaEngine *engine, const char *data_path) {
    return zorva_v1_init_with_debug(engine, data_path, 0);
}
