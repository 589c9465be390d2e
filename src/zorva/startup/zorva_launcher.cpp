/*
 * Keeps one static engine record and takes it through its life: init for a data folder, booting
 * the title screen, starting a new game or resuming a save, and shutdown. Boots and resumes report
 * through receipts that are cleared first, so a status can be read after a failure too. Level
 * loads take the pose from the engine's game record, so new game and resume write it there before
 * they load. The assets receipt turns what the engine holds into ready flags and names the first
 * blocker. The last functions judge save card data and menu rows handed in by the caller.
 */
#include "zorva/startup/zorva_launcher.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/media/asset_md5.h"
#include "zorva/rules/zorva_champions.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_file_access.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/rules/zorva_light.h"
#include "zorva/world/zorva_material_sources.h"
#include "zorva/world/zorva_mechanics.h"
#include "zorva/saves/zorva_save.h"
#include "zorva/rules/zorva_script.h"
#include "zorva/formats/zorva_sound.h"
#include "zorva/world/zorva_startup_assets.h"
#include "zorva/startup/zorva_startup_screens.h"
#include "zorva/startup/zorva_title.h"
#include "zorva/world/zorva_world.h"

namespace {

// The engine shared by all launcher calls. Its address goes out through
// zorva_v1_launcher_get_engine and the receipts, and stays the same when the launcher is shut down
// and started again, so callers borrow it and must not free it.
ZorvaEngine s_engine;
// Set by a successful init and dropped at shutdown or when the data folder changes. Level load,
// new game and resume refuse to work while it is false.
bool s_initialized = false;

// The attribute makes the compiler check the arguments against the format: position 1 is the
// format string, position 2 the first variable argument.
void say(const char *format, ...) __attribute__((format(printf, 1, 2)));
void say(const char *format, ...) {
    // Reads the flag from the engine record itself, so a message sent while no engine is up
    // follows whatever debug value the record still holds.
    if (!s_engine.debug) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

bool pose_valid(const ZorvaGameStart &g) {
    // The casts fold both range ends into one test: -1 becomes 4294967295 and fails the upper
    // bound, so x and y must be 0 to 63 and facing 0 to 3.
    return (uint32_t)g.x <= 63 && (uint32_t)g.y <= 63 && (uint32_t)g.facing <= 3;
}

bool standable(const ZorvaEngine &e, int x, int y) {
    // Asks the movement check for a step from the cell to itself, which tests the cell alone.
    // Without a level there is nothing to stand on, so the null test must come first.
    return e.level && zorva_v1_level_move_allowed(e.level, x, y, x, y) == 1;
}

// Copies with truncation and leaves a terminated string whenever size is not 0. With size 4 and
// "ABCDE", n is cut from 5 to 3 and the result is "ABC". A null source gives an empty string.
void copy_text(char *to, size_t size, const char *from) {
    if (!size) return;
    size_t n = from ? std::strlen(from) : 0;
    if (n >= size) n = size - 1;
    if (n) std::memcpy(to, from, n);
    to[n] = '\0';
}

void fail_resume(ZorvaV1LauncherResumeReceipt *r, int32_t status, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
// Records a refused resume in two places: the host receipt gets the fixed status line for the
// code, and r->failure the detailed text, cut to the buffer by vsnprintf.
void fail_resume(ZorvaV1LauncherResumeReceipt *r, int32_t status, const char *format, ...) {
    zorva_v1_startup_resume_status_host_receipt(status, &r->host);
    va_list args;
    va_start(args, format);
    std::vsnprintf(r->failure, sizeof r->failure, format, args);
    va_end(args);
}

}  // namespace

void zorva_v1_startup_host_receipt_clear(ZorvaV1StartupHostReceipt *receipt) {
    if (!receipt) return;
    *receipt = ZorvaV1StartupHostReceipt{};
    // Values rest at -1, not 0, so zeroing the bytes is not enough to clear this record. That is
    // why code that uses memset on a larger receipt calls this function for the host part
    // afterwards.
    for (int32_t &v : receipt->value) v = -1;
}

void zorva_v1_startup_launch_receipt_clear(ZorvaV1StartupLaunchReceipt *receipt) {
    if (!receipt) return;
    // The memset wipes the host part as well, so its -1 values have to be put back after it; the
    // two steps cannot be swapped.
    std::memset(receipt, 0, sizeof *receipt);
    zorva_v1_startup_host_receipt_clear(&receipt->host);
}

int zorva_v1_startup_boot_status_host_receipt(int32_t code, ZorvaV1StartupHostReceipt *r) {
    if (!r) return 0;
    zorva_v1_startup_host_receipt_clear(r);
    // The strings are static, so a receipt can keep the pointers for as long as it likes.
    static const char *const k_messages[7] = {
        "ZORVA TITLE",      "ZORVA STARTUP ASSETS MISSING", "ZORVA DATA ERROR",
        "ZORVA LEVEL ERROR", "ZORVA STARTUP ASSETS MISSING", "ZORVA STARTUP FAILED",
        "ZORVA STARTUP FAILED"};
    r->status_name = "BOOT";
    // The range test guards the table: codes 0 to 6 index it, while -1 or 7 fall back to the
    // general failure text.
    r->status_message = code >= 0 && code <= 6 ? k_messages[code] : "ZORVA STARTUP FAILED";
    // Code 0 is the one success among the boot codes, so no other code sets apply_kind.
    r->apply_kind = code == 0 ? 1 : 0;
    return 1;
}

int zorva_v1_startup_resume_status_host_receipt(int32_t code, ZorvaV1StartupHostReceipt *r) {
    if (!r) return 0;
    zorva_v1_startup_host_receipt_clear(r);
    // Indexed by the codes the resume path passes: 0 for a failed read, 1 for the level number, 2
    // for the facing, 3 for the level load, 4 for no engine, 5 for success and 6 for the pose.
    static const char *const k_messages[7] = {
        "ZORVA RESUME FAILED",      "ZORVA RESUME LEVEL INVALID", "ZORVA RESUME DIR INVALID",
        "ZORVA RESUME LEVEL ERROR", "ZORVA RESUME ENGINE LOST",   "ZORVA RESUMED",
        "ZORVA RESUME POSE INVALID"};
    r->status_name = "BOOT";
    r->status_message = code >= 0 && code <= 6 ? k_messages[code] : "ZORVA RESUME FAILED";
    // Success is code 5 here, not 0 as in the boot table, so the two sets of codes must not be
    // mixed.
    r->apply_kind = code == 5 ? 1 : 0;
    return 1;
}

int zorva_v1_launcher_init(const char *data_folder) {
    return zorva_v1_launcher_init_with_debug(data_folder, 0);
}

int zorva_v1_launcher_init_with_debug(const char *data_folder, int debug) {
    // A null folder is refused before anything else, so an engine that is already running stays
    // up. The message depends on the caller's flag because the record may hold an older one.
    if (!data_folder) {
        if (debug) std::printf("Zorva launcher: NULL data_dir\n");
        return -1;
    }
    // Any non-zero debug value becomes 1, so all the flags set below hold the same number.
    const int flag = debug ? 1 : 0;
    // The same folder again is not a restart: the level, the game and the roster stay as they are
    // and the debug flags alone change. The comparison is by text, so another spelling of the same
    // path counts as a different folder.
    if (s_initialized && std::strcmp(s_engine.data_root, data_folder) == 0) {
        s_engine.debug = flag;
        s_engine.game.debug = flag;
        s_engine.cg_font.debug = flag;
        s_engine.champion_pool.verbose = flag;
        s_engine.ui.debug = (uint32_t)flag;
        // The script machine and the sound are held by pointer and may be absent, unlike the
        // members above, which are part of the record.
        if (s_engine.script_vm) s_engine.script_vm->debug = flag;
        if (s_engine.sound) s_engine.sound->debug = flag;
        say("Zorva launcher: already initialized\n");
        return 0;
    }
    if (s_initialized) {
        if (flag) {
            std::printf("Zorva launcher: switching data root from '%s' to '%s'\n", s_engine.data_root,
                        data_folder);
        }
        // The new flag is stored before the shutdown, so it is the one in force while the old
        // engine is taken down.
        s_engine.debug = flag;
        zorva_v1_shutdown(&s_engine);
        // Cleared before the new init is tried. If that init fails, no engine is left running and
        // the old folder is not reopened.
        s_initialized = false;
        if (flag) std::printf("Zorva launcher: shut down\n");
    }
    if (zorva_v1_init_with_debug(&s_engine, data_folder, flag) == 0) {
        s_initialized = true;
        say("Zorva launcher: initialized (data_dir='%s')\n", data_folder);
        return 0;
    }
    // A failed start has closed every reader it tried and holds nothing
    // else; the record keeps where it looked until the next start.
    if (flag) std::printf("Zorva launcher: zorva_v1_init failed for '%s'\n", data_folder);
    return -1;
}

void zorva_v1_launcher_shutdown(void) {
    if (!s_initialized) return;
    // Taken out first, because the closing message is printed after the engine record has been
    // shut down.
    const int debug = s_engine.debug;
    zorva_v1_shutdown(&s_engine);
    s_initialized = false;
    if (debug) std::printf("Zorva launcher: shut down\n");
}

// Hands out a borrowed pointer, or null while nothing is initialized, so callers can use the
// result as their test for a running engine.
ZorvaEngine *zorva_v1_launcher_get_engine(void) { return s_initialized ? &s_engine : nullptr; }

namespace {

// The level load of the launcher; *unstandable tells a pose the loaded
// level cannot hold from a load that failed.
int load_level(int level, bool *unstandable) {
    *unstandable = false;
    if (!s_initialized) return -1;
    if (level < 1 || level > 15) {
        say("Zorva launcher: invalid level %d (must be 1-15)\n", level);
        return -1;
    }
    // A reference, not a copy: the pose tested here is the live one in the game record, which the
    // caller must have filled in before asking for a level.
    const ZorvaGameStart &g = s_engine.game;
    if (!pose_valid(g)) {
        say("Zorva launcher: playable level %d requires a validated pose\n", level);
        return -1;
    }
    // The cell test further down reads the level, so loading has to come first. A failure here
    // returns without clearing the engine; new game and resume do that themselves.
    if (zorva_v1_load_level(&s_engine, level) != 0) {
        say("Zorva launcher: failed to load level %d\n", level);
        return -1;
    }
    if (standable(s_engine, g.x, g.y)) {
        say("Zorva launcher: loaded level %d\n", level);
        return 0;
    }
    // Printed before the clear, because g refers to the live pose and the clear turns x and y into
    // -1.
    say("Zorva launcher: pose %d,%d is not playable on level %d\n", g.x, g.y, level);
    zorva_v1_launcher_clear_failed_level_state(&s_engine);
    *unstandable = true;
    return -1;
}

}  // namespace

int zorva_v1_launcher_load_level(int level) {
    if (!s_initialized) {
        // By the engine's debug flag, as every launcher message.
        say("Zorva launcher: not initialized \xE2\x80\x94 call zorva_v1_launcher_init first\n");
        return -1;
    }
    bool unstandable = false;
    // The distinction between a bad cell and a failed load is dropped here; the resume path calls
    // load_level directly to keep it.
    return load_level(level, &unstandable);
}

// Takes the engine back to having no level and no pose. It may run twice in a row, as happens when
// load_level has cleared and its caller clears again: the pointers are null by then, and free
// accepts null.
void zorva_v1_launcher_clear_failed_level_state(ZorvaEngine *engine) {
    if (!engine) return;
    zorva_v1_clear_failed_level_load(engine);
    engine->level_loaded = 0;
    // Both buffers belong to the engine and come from the C allocator. Their pointers are nulled
    // next, so that nothing frees them a second time.
    std::free(engine->level_data);
    std::free(engine->level_copy);
    engine->level_data = engine->level_copy = nullptr;
    engine->level_bytes = nullptr;
    engine->level_size = 0;
    engine->level_source_path[0] = '\0';
    // The record behind owned_level is wiped but not freed, so it remains available for the next
    // load.
    if (engine->owned_level) std::memset(engine->owned_level, 0, sizeof *engine->owned_level);
    // The level pointer is dropped when it names the engine's own record, which has just been
    // zeroed. A level that points elsewhere is left alone.
    if (engine->level == engine->owned_level) engine->level = nullptr;
    std::memset(&engine->structure2_source, 0, sizeof engine->structure2_source);
    // With -1 in the pose, pose_valid fails, so no level can be loaded until a caller writes a new
    // pose.
    engine->game.level = engine->game.x = engine->game.y = engine->game.facing = -1;
    engine->game.started = 0;
}

// Finds the start pose in TK.BIN, loads the level it names, then lets the game code resolve and
// apply the start. Returns 1 with the applied start in *result, else 0 with as much as was found
// out.
int zorva_v1_launcher_start_retail_new_game(ZorvaDungeonStart *result) {
    if (!result) return 0;
    *result = ZorvaDungeonStart{};
    result->level = 1;
    // Preset to a blocked start with no pose, so the early returns below need not fill anything
    // in.
    result->requested_x = result->requested_y = result->requested_facing = -1;
    result->start_x = result->start_y = result->start_facing = -1;
    result->blocked = 1;
    if (!s_initialized) return 0;
    ZorvaGameStart &g = s_engine.game;
    // A loaded level is never replaced here. If it is level 1 with a ready start, the stored start
    // is handed back, so a repeated call gives the same answer without reading anything; any other
    // loaded level answers 0.
    if (s_engine.level_loaded) {
        const ZorvaDungeonStart &stored = g.dungeon_start;
        if (g.started && g.level == 1 && stored.status == ZORVA_START_READY && stored.spare == 0) {
            *result = stored;
            return 1;
        }
        return 0;
    }
    ZorvaSourceReceipt tk{};
    // A source without an expected digest is refused, since the check of the bytes below would
    // have nothing to compare with.
    if (zorva_v1_named_asset_source_receipt(&s_engine, "TK.BIN", &tk) != 0 || !tk.expected_md5[0]) return 0;
    uint32_t size = 0;
    uint8_t *bytes = zorva_v1_read_file(&s_engine, "TK.BIN", &size);
    ZorvaRetailStart entry{};
    // The order matters: the buffer is tested before it is hashed, and it is parsed only if the
    // hash matches.
    const bool ok = bytes && size >= 1 && asset_memory_matches_md5(bytes, size, tk.expected_md5) == 1 &&
                    zorva_v1_game_parse_retail_start_entry(bytes, size, 1, &entry) == 1;
    // Freed on success and failure alike, as entry already holds what was parsed; a failed read
    // passes null, which free accepts.
    std::free(bytes);
    if (!ok) return 0;
    // Caught before the game record is touched, so a facing such as 4 is reported with its
    // coordinates while the engine keeps its old pose.
    if (entry.facing < 0 || entry.facing > 3) {
        result->status = ZORVA_START_BLOCKED_DIRECTION;
        result->requested_x = result->start_x = entry.x;
        result->requested_y = result->start_y = entry.y;
        result->requested_facing = result->start_facing = entry.facing;
        return 0;
    }
    // Written before the load because load_level checks this pose, first for its range and then
    // against the cells of the loaded level.
    g.x = entry.x;
    g.y = entry.y;
    g.facing = entry.facing;
    g.started = 1;
    if (zorva_v1_launcher_load_level(entry.level) != 0) {
        zorva_v1_launcher_clear_failed_level_state(&s_engine);
        return 0;
    }
    ZorvaDungeonStart resolved{};
    // Two steps must both answer 1: working out the start on the loaded level, then writing it to
    // the game record. If either fails, the level is cleared and the caller still gets the
    // resolved record to read.
    const int ready = zorva_v1_game_resolve_dungeon_start(s_engine.level, entry.level, entry.x,
                                                          entry.y, entry.facing, &resolved);
    if (ready == 1 && zorva_v1_game_apply_dungeon_start(&g, &resolved) == 1) {
        *result = resolved;
        // Mechanics keeps a pose of its own. It is copied from the game record after the start has
        // been applied, so both agree on where the party stands.
        if (s_engine.mechanics) {
            ZorvaMechanics &m = *s_engine.mechanics;
            m.x = g.x;
            m.y = g.y;
            m.facing = g.facing;
            m.level = g.level;
        }
        return 1;
    }
    zorva_v1_launcher_clear_failed_level_state(&s_engine);
    *result = resolved;
    return 0;
}

void zorva_v1_launcher_fill_startup_assets_receipt(const ZorvaEngine *engine, int title_loaded,
                                                   ZorvaV1StartupAssetsReceipt *r) {
    zorva_v1_launcher_fill_startup_assets_receipt_with_sound(engine, title_loaded, nullptr, r);
}

void zorva_v1_launcher_fill_startup_assets_receipt_with_sound(const ZorvaEngine *engine, int title_loaded,
                                                              const ZorvaSoundLevelReceipt *level_sound,
                                                              ZorvaV1StartupAssetsReceipt *r) {
    if (!r) return;
    *r = ZorvaV1StartupAssetsReceipt{};
    // Level and track start at -1, because 0 is a real level number for the sound test further
    // down.
    r->sound_level = r->sound_cd_track = -1;
    // Without an engine the receipt still names a blocker, the same one that heads the list below,
    // so callers need no separate case.
    if (!engine) {
        r->blocker = "title-vdp-owner-compositor-capture-required";
        r->blocker_status = "blocked-title-vdp-owner-compositor-capture";
        r->menu_not_ready = 1;
        return;
    }
    // A surface counts as present when it has pixels and both sides are at least 1; a slot of 0 by
    // 200 does not count.
    auto present = [&](uint32_t slot) {
        const ZorvaUiSurface &s = engine->ui.slots[slot];
        return s.pixels && s.width >= 1 && s.height > 0 ? 1 : 0;
    };
    r->title_surface = present(ZORVA_UI_SLOT_TITLE);
    r->warning_surface = present(ZORVA_UI_SLOT_WARNING);
    r->gameover_surface = present(ZORVA_UI_SLOT_GAMEOVER);
    r->stabg_surface = present(ZORVA_UI_SLOT_STABG);
    r->title_loaded = title_loaded ? 1 : 0;
    r->surfaces_loaded = zorva_v1_startup_surfaces_loaded_count(engine);
    r->surfaces_expected = zorva_v1_startup_surfaces_expected_count(engine);
    r->surfaces_fallback = zorva_v1_startup_surfaces_fallback_count(engine);
    r->faces_loaded = zorva_v1_startup_faces_loaded_count(engine);
    r->faces_expected = zorva_v1_startup_faces_expected_count(engine);
    r->faces_fallback = zorva_v1_startup_faces_fallback_count(engine);
    // A loaded title is not enough: the engine must also have its title owner, or the title is
    // reported as blocked.
    const int title_owned = r->title_loaded && engine->title_vdp_owner;
    const bool surfaces_ready = zorva_v1_startup_surfaces_ready(engine) == 1;
    const bool faces_ready = zorva_v1_startup_faces_ready(engine) == 1;
    const ZorvaMenuBpkGroup &menu = engine->menu_bpk;
    const ZorvaMenuVdp1Capture &capture = engine->menu_vdp1_capture;
    // Complete means status 5, no error in either word and no zero among the present words. A
    // single zero word keeps the menu blocked.
    bool menu_capture_complete = capture.status == 5 && !capture.errors[0] && !capture.errors[1];
    for (uint32_t word : capture.present) menu_capture_complete = menu_capture_complete && word != 0;
    // Without a plan these fields stay zero, so plan_route is 0 and none of the route entries in
    // the blocker list can match.
    if (menu.plan_ready) {
        const ZorvaBpkUploadPlan &p = menu.plan;
        r->plan_present = 1;
        r->plan_entries = p.entries;
        r->rows_planned = p.rows_produced;
        r->planned_bytes = p.total_surface_bytes;
        r->plan_route = p.route;
        r->plan_surfaces = p.surfaces;
        r->palette_present = p.palette_present;
        // Needs entries and rows, with neither a capacity overrun nor a set zero2; the latter is
        // also passed on as plan_closing.
        r->plan_valid = p.entries && p.rows_produced && !p.capacity_exceeded && !p.zero2 ? 1 : 0;
        r->menu_capture_blocked = p.blocked || !menu_capture_complete ? 1 : 0;
        r->plan_closing = p.zero2;
        // The row count is capped at the size of the array, so a larger count cannot make the loop
        // read past its end.
        const uint32_t rows = menu.row_count < ZORVA_MENU_BPK_ROWS ? menu.row_count
                                                                   : ZORVA_MENU_BPK_ROWS;
        for (uint32_t i = 0; i < rows; ++i) {
            // The negative test comes before the cast, as -1 would otherwise turn into a large
            // index. The first row that matches decides, even if its presentation is refused.
            if (p.first_stream_index < 0 || menu.rows[i].entry_index != (uint32_t)p.first_stream_index)
                continue;
            r->presentation_built =
                zorva_v1_launcher_menu_bpk_no_draw_presentation_receipt(&p, &menu.rows[i],
                                                                        &r->presentation);
            break;
        }
    }
    ZorvaSoundLevelReceipt sound{};
    // The caller's sound receipt takes precedence; the engine is asked for the current level's
    // sound if none was given.
    if (level_sound)
        sound = *level_sound;
    else
        zorva_v1_current_level_sfx_runtime_receipt(engine, &sound);
    r->sound_status = sound.status;
    r->sound_level = sound.level;
    r->sound_cd_track = sound.cd_track;
    r->sound_blocked = sound.blocked;
    // Ready for the startup screens means status 5 for level 0 on track 2, unblocked. The sound of
    // any other level leaves the save and champion screens closed.
    r->level_sound_ready =
        sound.status == 5 && sound.level == 0 && sound.cd_track == 2 && !sound.blocked ? 1 : 0;
    r->title_surfaces_faces_ready = title_owned && surfaces_ready && faces_ready;
    r->title_ready = title_owned && surfaces_ready;
    // Routes 1 and 5 are the two that let the menu through; the capture must be complete as well.
    r->menu_ready = r->plan_present && r->plan_valid && (r->plan_route == 1 || r->plan_route == 5) &&
                    !r->menu_capture_blocked;
    r->menu_not_ready = !r->menu_ready;
    r->menu_text_consumer = engine->text_consumer ? 1 : 0;
    // The flags build on each other: the champion screen needs everything the save screen needs
    // plus its face bindings. Level sound blocks the save screen without making menu_ready false.
    r->save_select_ready = r->level_sound_ready && r->menu_ready && r->menu_text_consumer;
    r->champion_select_ready =
        r->save_select_ready && zorva_v1_startup_champion_face_bindings_ready(engine) == 1;
    r->full_start_ready = engine->level_loaded && r->title_surfaces_faces_ready &&
                          r->level_sound_ready && r->menu_ready && r->menu_text_consumer;
    struct Blocker {
        bool applies;
        const char *name, *status;
    };
    // The first entry that applies wins, so the order is the priority. With plan_route 3 and an
    // incomplete capture, the answer is "menu-bpk-truncated", as the route stands before the
    // capture.
    const Blocker blockers[] = {
        {!title_owned, "title-vdp-owner-compositor-capture-required",
         "blocked-title-vdp-owner-compositor-capture"},
        {!surfaces_ready, "startup-surfaces", "blocked-startup-surfaces"},
        {!r->plan_present, "menu-bpk", "blocked-menu-bpk"},
        {r->plan_route == 2, "menu-bpk-prs3-capture-required", "menu-bpk-prs3-capture-required"},
        {r->plan_route == 3, "menu-bpk-truncated", "blocked-menu-bpk-truncated"},
        {r->plan_route == 4, "menu-bpk-no-surfaces", "blocked-menu-bpk-no-surfaces"},
        {r->plan_route == 6, "menu-bpk-capacity", "blocked-menu-bpk-capacity"},
        {!menu_capture_complete, "menu-bpk-vdp1-capture-required", "menu-bpk-vdp1-capture-required"},
        {!r->menu_text_consumer, "menu-text-consumer-capture-required",
         "menu-text-consumer-capture-required"},
        {r->menu_ready != 0, "none", "ready-real-menu-surfaces"},
    };
    // Stays in place when no entry applies, for example when the plan and capture are there on
    // route 1 but plan_valid is 0.
    r->blocker = "menu-bpk-invalid";
    r->blocker_status = "blocked-menu-bpk-invalid";
    for (const Blocker &b : blockers) {
        if (!b.applies) continue;
        r->blocker = b.name;
        r->blocker_status = b.status;
        break;
    }
}

int zorva_v1_launcher_boot_level0_startup(const char *data_folder, ZorvaTitle *title,
                                          ZorvaV1LauncherBootReceipt *receipt) {
    return zorva_v1_launcher_boot_level0_startup_with_debug(data_folder, title, receipt, 0);
}

int zorva_v1_launcher_boot_level0_startup_with_debug(const char *data_folder, ZorvaTitle *title,
                                                     ZorvaV1LauncherBootReceipt *receipt,
                                                     int debug) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    zorva_v1_startup_launch_receipt_clear(&receipt->launch);
    if (!data_folder) return 0;
    // A failed init is reported as code 2, "ZORVA DATA ERROR". A missing folder name, in contrast,
    // returned above with a merely cleared receipt.
    if (zorva_v1_launcher_init_with_debug(data_folder, debug) != 0 || !s_initialized) {
        zorva_v1_startup_boot_status_host_receipt(2, &receipt->launch.host);
        return 0;
    }
    ZorvaEngine &e = s_engine;
    // Runs on each boot, also when init found the same folder already open, so the game record is
    // set up again before mechanics takes its pose.
    zorva_v1_game_init_with_debug(&e.game, e.data_root, e.debug);
    uint32_t size = 0;
    uint8_t *rlowfix = zorva_v1_read_file(&e, "RLOWFIX.BIN", &size);
    // A missing or unusable roster does not stop the boot. The pool becomes empty, and leader_slot
    // must be -1, since 0 would name the first slot.
    if (!rlowfix || zorva_v1_champions_init_from_rlowfix(&e.champion_pool, rlowfix, size) != 1) {
        std::memset(&e.champion_pool, 0, sizeof e.champion_pool);
        e.champion_pool.leader_slot = -1;
    }
    std::free(rlowfix);
    if (e.mechanics) zorva_mechanics_init(e.mechanics, e.game.x, e.game.y, e.game.facing);
    int title_loaded = 0;
    // The title record is the caller's and may be null, but then title_loaded stays 0 and the test
    // at the end fails the boot.
    if (title) title_loaded = zorva_title_load(title, &e) == 0 && title->atlas_loaded ? 1 : 0;
    // Facts all zero but the roster: the menu state is the default save
    // folder's.
    ZorvaV1StartupHostFacts facts{};
    facts.roster = &e.champion_pool;
    zorva_v1_startup_launch_from_host_facts_with_receipt(&facts, &receipt->launch);
    receipt->engine = &e;
    receipt->level_loaded = e.level_loaded;
    receipt->x = e.game.x;
    receipt->y = e.game.y;
    receipt->facing = e.game.facing;
    receipt->tick_count = e.game.frame_counter;
    receipt->title_loaded = title_loaded;
    copy_text(receipt->level_source_path, sizeof receipt->level_source_path, e.level_source_path);
    zorva_v1_launcher_fill_startup_assets_receipt(&e, title_loaded, &receipt->assets);
    // The boot passes on two things, the loaded title and the warning surface. A blocked menu does
    // not fail it; that is left to the assets receipt.
    if (receipt->assets.title_loaded && receipt->assets.warning_surface) return 1;
    zorva_v1_startup_boot_status_host_receipt(4, &receipt->launch.host);
    // The failed boot closes the engine it opened, and the receipt then drops its pointer so that
    // callers do not use a closed engine. The assets part stays filled and shows what was absent.
    zorva_v1_launcher_shutdown();
    receipt->engine = nullptr;
    return 0;
}

int zorva_v1_launcher_boot_level0_runtime_startup(const char *data_folder, ZorvaTitle *title,
                                                  ZorvaV1LauncherRuntimeReceipt *receipt) {
    return zorva_v1_launcher_boot_level0_runtime_startup_with_debug(data_folder, title, receipt, 0);
}

int zorva_v1_launcher_boot_level0_runtime_startup_with_debug(const char *data_folder,
                                                             ZorvaTitle *title,
                                                             ZorvaV1LauncherRuntimeReceipt *receipt,
                                                             int debug) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    zorva_v1_startup_launch_receipt_clear(&receipt->launch);
    zorva_v1_startup_host_receipt_clear(&receipt->host);
    // The labels go in before the boot is tried, so a failed receipt carries them too.
    copy_text(receipt->game_label, sizeof receipt->game_label, "TARKANETH ZORVA");
    copy_text(receipt->game_id, sizeof receipt->game_id, "zorva");
    // About 1 KB of paths and receipts: kept off the small stacks of tests.
    std::unique_ptr<ZorvaV1LauncherBootReceipt> boot(new (std::nothrow) ZorvaV1LauncherBootReceipt);
    if (!boot) return 0;
    // The new record starts with no set contents; the boot call clears it before it does anything
    // that can fail, so launch may be copied in either case.
    if (!zorva_v1_launcher_boot_level0_startup_with_debug(data_folder, title, boot.get(), debug)) {
        receipt->launch = boot->launch;
        return 0;
    }
    receipt->engine = boot->engine;
    receipt->title = title;
    receipt->title_ready = boot->title_loaded ? 1 : 0;
    receipt->level_loaded = boot->level_loaded;
    receipt->x = boot->x;
    receipt->y = boot->y;
    receipt->facing = boot->facing;
    receipt->tick_count = boot->tick_count;
    receipt->title_loaded = boot->title_loaded;
    copy_text(receipt->level_source_path, sizeof receipt->level_source_path,
              boot->level_source_path);
    receipt->launch = boot->launch;
    receipt->assets = boot->assets;
    // Two statuses travel together: launch keeps what the boot produced, while host gets the
    // success line with apply_kind 1.
    zorva_v1_startup_boot_status_host_receipt(0, &receipt->host);
    receipt->log_text = "T0: ZORVA TITLE LOADED";
    return 1;
}

// Reads the save into temporary records, checks them, and only then changes the engine. A save
// refused by those checks leaves the running level, pose and roster as they were.
int zorva_v1_launcher_resume_from_save_path(const char *path, ZorvaLightRuntime *light,
                                            ZorvaV1LauncherResumeReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    zorva_v1_startup_host_receipt_clear(&receipt->host);
    if (!path || !path[0]) return 0;
    // The pool and the world are large records: on the heap.
    std::unique_ptr<ZorvaChampionPool> pool(new (std::nothrow) ZorvaChampionPool());
    std::unique_ptr<ZorvaWorld> world(new (std::nothrow) ZorvaWorld());
    if (!pool || !world) {
        fail_resume(receipt, 0, "%s", "out of memory");
        return 0;
    }
    ZorvaSaveHeader header{};
    char note[256] = {};
    int light_restored = 0;
    // The light record is handed to the loader only if the action semantics count as proven;
    // otherwise the save loads without it and light_restored stays 0.
    ZorvaLightRuntime *restore = zorva_v1_action_semantics_proven() ? light : nullptr;
    const int rc = zorva_v1_load_full_from_path_with_runtime(
        path, &header, pool.get(), world.get(), restore, &light_restored, note, sizeof note,
        receipt->failure, sizeof receipt->failure);
    if (rc != ZORVA_SAVE_OK) {
        zorva_v1_startup_resume_status_host_receipt(0, &receipt->host);
        // A reason written by the loader is kept, as it says more than the general text for the
        // return code.
        if (!receipt->failure[0])
            copy_text(receipt->failure, sizeof receipt->failure, zorva_v1_save_strerror(rc));
        return 0;
    }
    receipt->light_restored = restore && light_restored ? 1 : 0;
    // The cast sends a negative or too large party level to the header: -1 becomes 4294967295 and
    // header.level is used. A party level of 0 passes this test and is then refused below as a bad
    // level.
    const int level = (uint32_t)world->party_level <= 15 ? world->party_level : header.level;
    const int x = world->party_x, y = world->party_y, facing = world->party_facing;
    if (level < 1 || level > 15) {
        fail_resume(receipt, 1, "bad level %d", level);
        return 0;
    }
    if (facing < 0 || facing > 3) {
        fail_resume(receipt, 2, "bad dir %d", facing);
        return 0;
    }
    if (x < 0 || x > 63 || y < 0 || y > 63) {
        fail_resume(receipt, 6, "bad pose %d,%d", x, y);
        return 0;
    }
    // Tested after the save's own values, so a bad save gets its own status even when no engine is
    // up.
    if (!s_initialized) {
        fail_resume(receipt, 4, "%s", "engine lost");
        return 0;
    }
    ZorvaEngine &e = s_engine;
    // load_level reads its pose from here. From this point on a failure can no longer leave the
    // old game as it was, so it clears the level instead.
    e.game.x = x;
    e.game.y = y;
    e.game.facing = facing;
    e.game.started = 1;
    bool unstandable = false;
    if (load_level(level, &unstandable) != 0) {
        zorva_v1_launcher_clear_failed_level_state(&e);
        // The message uses the local x and y, since the clear above has reset the pose in the
        // engine.
        if (unstandable)
            fail_resume(receipt, 6, "pose %d,%d is not a playable cell on level %d", x, y, level);
        else
            fail_resume(receipt, 3, "level %d load failed", level);
        return 0;
    }
    // The roster is replaced only after the level has loaded, so a failed load does not swap the
    // champions.
    e.champion_pool = *pool;
    zorva_v1_sync_dgn_runtime_pose(&e, level, x, y, facing);
    e.game.level = level;
    e.game.frame_counter = (int32_t)header.tick_count;
    // Mechanics gets the resumed pose and step count. Pending moves to another level and queued
    // entries are dropped, so nothing left from the previous game acts on the resumed one.
    if (e.mechanics) {
        ZorvaMechanics &m = *e.mechanics;
        m.level = level;
        m.x = x;
        m.y = y;
        m.facing = facing;
        m.step_count = header.tick_count;
        m.pending_level = -1;
        m.teleport_pending = 0;
        m.read_index = m.write_index = m.count = 0;
    }
    receipt->engine = &e;
    receipt->resumed = 1;
    receipt->level_loaded = e.level_loaded;
    receipt->x = x;
    receipt->y = y;
    receipt->facing = facing;
    receipt->tick_count = header.tick_count;
    copy_text(receipt->level_source_path, sizeof receipt->level_source_path, e.level_source_path);
    zorva_v1_startup_resume_status_host_receipt(5, &receipt->host);
    receipt->log_text =
        receipt->light_restored ? "T0: ZORVA RESUMED + LIGHT RUNTIME" : "T0: ZORVA RESUMED";
    return 1;
}

// Answers 1 with an enabled route when the engine accepts the card data. The route keeps the
// caller's pointer and copies no bytes, so the data must outlive it.
int zorva_v1_launcher_select_saturn_card_startup(const ZorvaEngine *engine, const void *data,
                                                 uint64_t size, ZorvaV1SaturnCardStartupRoute *route) {
    if (!route) return 0;
    *route = ZorvaV1SaturnCardStartupRoute{0, 1, 0, 0, nullptr};
    if (!engine || !data || zorva_v1_engine_saturn_save_capture_ready(engine, data, size) != 1)
        return 0;
    *route = ZorvaV1SaturnCardStartupRoute{1, 1, 0, size, data};
    return 1;
}

int zorva_v1_launcher_bind_saturn_card_boot_route(const ZorvaEngine *engine, const void *data,
                                                  uint64_t size, uint64_t host_value, int enable,
                                                  ZorvaV1SaturnCardStartupRoute *route) {
    if (!route) return 0;
    *route = ZorvaV1SaturnCardStartupRoute{0, 1, 0, 0, nullptr};
    // Beyond the capture test this needs a non-zero host value and the enable flag; if one is
    // absent, the route stays in its disabled preset.
    if (!engine || !data || !host_value || !enable ||
        zorva_v1_engine_saturn_save_capture_ready(engine, data, size) != 1)
        return 0;
    *route = ZorvaV1SaturnCardStartupRoute{1, 1, size, host_value, data};
    return 1;
}

// Checks one menu row against its plan and its own descriptor, and fills *out if they all agree. A
// refusal leaves *out cleared, so valid is 0.
int zorva_v1_launcher_menu_bpk_no_draw_presentation_receipt(
    const ZorvaBpkUploadPlan *plan, const ZorvaBpkUploadRow *row,
    ZorvaV1MenuBpkNoDrawPresentationReceipt *out) {
    if (!out) return 0;
    *out = ZorvaV1MenuBpkNoDrawPresentationReceipt{};
    if (!plan || !row || plan->compressed_non_surface_mode || plan->first_stream_index < 0)
        return 0;
    const ZorvaBpkPrs3Descriptor &d = row->descriptor;
    const ZorvaBpkPrs3Descriptor &pd = plan->first_stream_descriptor;
    auto same_descriptor = [](const ZorvaBpkPrs3Descriptor &a, const ZorvaBpkPrs3Descriptor &b) {
        return a.valid == b.valid && a.entry_index == b.entry_index && a.mode == b.mode &&
               a.declared_size == b.declared_size && a.output_size == b.output_size &&
               a.payload_start == b.payload_start && a.payload_bytes == b.payload_bytes &&
               a.zero == b.zero && a.payload_digest == b.payload_digest &&
               a.zero_words[0] == b.zero_words[0] && a.zero_words[1] == b.zero_words[1];
    };
    // The plan keeps its own copy of the first stream's facts, so for that row the two must match.
    // Other rows skip the comparison but still need the plan's first descriptor to be valid, as
    // tested next.
    if (row->entry_index == (uint32_t)plan->first_stream_index &&
        (row->data_start != plan->first_stream_data_start ||
         row->data_size != plan->first_stream_data_size ||
         row->data_digest != plan->first_stream_data_digest ||
         row->format_word != plan->first_stream_format_word ||
         row->declared_size != plan->first_stream_declared_size || !same_descriptor(d, pd)))
        return 0;
    // The descriptor repeats facts of the row, and each repeated one must agree; a descriptor
    // taken from another entry fails on entry_index.
    if (!d.valid || !pd.valid || d.entry_index != row->entry_index || d.mode != row->mode ||
        d.declared_size != row->declared_size || d.output_size != row->surface_bytes)
        return 0;
    // The stream is the entry's data; its PRS3 payload starts past an
    // 8-byte header. The descriptor's window lies inside that payload, with
    // no sum wrapping 32 bits.
    const uint64_t window_end = (uint64_t)d.payload_start + d.payload_bytes;
    // Summed in 64 bits so that a wrap can be seen. With stream_offset 108 and stream_bytes 92 the
    // payload ends at 200; a window starting at 120 may hold 80 bytes, while 81 would end at 201
    // and is refused.
    const uint64_t payload_end = (uint64_t)row->stream_offset + row->stream_bytes;
    if (d.payload_start < row->stream_offset || !d.payload_bytes || window_end > UINT32_MAX ||
        payload_end > UINT32_MAX || window_end > payload_end)
        return 0;
    if (!d.payload_digest || d.zero || d.zero_words[0] || d.zero_words[1]) return 0;
    if (!row->inspection_valid || row->format_word != 1) return 0;
    // A stream offset within 8 of the top of the 32-bit range has no room
    // for the header.
    if (row->data_size < 12 || row->data_start > UINT32_MAX - 8 ||
        row->stream_bytes != row->data_size - 8 || row->stream_offset != row->data_start + 8)
        return 0;
    // A stored entry is never presentable this way.
    if (!row->compressed || !row->compressed_row || !row->plan_flags[0] || !row->plan_flags[1] ||
        row->zero2 || row->zero3 || row->kind == ZORVA_BPK_KIND_STORED)
        return 0;
    out->valid = out->no_draw = 1;
    out->entry_index = (int32_t)row->entry_index;
    // Offset and size describe the whole entry including its 8-byte header, so stream_offset here
    // is data_start and not the row's own stream_offset.
    out->stream_offset = row->data_start;
    out->stream_size = row->data_size;
    out->digest = row->data_digest;
    out->presentable = 1;
    out->decoded_size = row->declared_size;
    // Packs both flags into one word, the second in the upper half: flags 2 and 1 give 1 *
    // 4294967296 + 2 = 4294967298.
    out->stream_plan = (uint64_t)row->plan_flags[1] << 32 | row->plan_flags[0];
    out->descriptor_kind = d.valid;
    out->descriptor = d;
    return 1;
}
