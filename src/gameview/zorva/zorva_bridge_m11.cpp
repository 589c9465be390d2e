#include "gameview/zorva/zorva_bridge_m11.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/audio/audio_sfx_m11.h"
#include "shared/core/fsp_paths.h"
#include "shared/settings/config_m12.h"
#include "shared/core/gk_bytes.h"
#include "gameview/dialog_overlays_m11.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_start_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/core/gk_fnv.h"
#include "zorva/rules/zorva_champions.h"
#include "zorva/world/zorva_engine_tick.h"
#include "zorva/rules/zorva_inactive.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/rules/zorva_light.h"
#include "zorva/world/zorva_mechanics.h"
#include "shared/media/admission/zorva_media_m12.h"
#include "gameview/zorva/zorva_startup_m11.h"
#include "zorva/startup/zorva_title.h"

namespace {

constexpr int32_t kColourError = 8, kColourReady = 11;
// Title E's dungeon view takes the whole picture above the bottom rows.
constexpr int32_t kViewRect[4] = {0, 0, 320, 200};

bool holds(const char *folder, const char *name) {
    char found[FSP_PATH_MAX];
    const int r = FSP_FindUniqueFileIgnoreCase(folder, name, found, sizeof found);
    return r == 1 || r == FSP_FIND_AMBIGUOUS;
}

// Whether the failed boot's media held title E's data at all: a disc image,
// or a folder with its data file, failed on its level; anything else has
// no title E data.
bool level_error(const char *path) {
    const bool disc = m11_path_has_extension(path, ".cue") || m11_path_has_extension(path, ".iso") ||
                      m11_path_has_extension(path, ".bin");
    if (disc && !m11_path_tail_equals_ascii(path, "TK.BIN")) return true;
    return holds(path, "TK.BIN") || holds(path, "SEGADATA.BIN");
}

ZorvaEngine *engine_of(const M11GameView *view) {
    return view && view->zorva_engine ? zorva_v1_launcher_get_engine() : nullptr;
}

}  // namespace

void m11_zorva_show_host_status(M11GameView *view, const ZorvaV1StartupHostReceipt &h) {
    if (h.status_name)
        m11_set_status(view, h.status_name, h.status_message ? h.status_message : "");
    else if (h.status_message)
        m11_set_status(view, "STARTUP", h.status_message);
}

// Assigns each start-up value the receipt sets.
void m11_zorva_apply_host_values(M11GameView *view, const ZorvaV1StartupHostReceipt &h) {
    M11GameViewZorvaGame &g = view->zorva_game;
    int32_t *const targets[7] = {&g.startup_active,         &g.title_frame,     &g.save_select_active,
                                 &g.save_row,               &g.champion_select_active,
                                 &g.champion_cursor,        &g.champion_frame};
    for (int i = 0; i < 7; ++i)
        if (h.set[i]) *targets[i] = h.value[i];
    view->zorva.startup_screen = g.startup_active || g.save_select_active ||
                                         g.champion_select_active
                                     ? 1
                                     : 0;
}

// The pose, the level flag and the running flag from the engine.
void m11_zorva_mirror_engine(M11GameView *view, const ZorvaEngine *e) {
    M11GameViewZorvaGame &g = view->zorva_game;
    g.x = e->game.x;
    g.y = e->game.y;
    g.facing = e->game.facing;
    g.level = e->level_loaded ? e->game.level : -1;
    g.tick = e->game.frame_counter;
    view->zorva.level_active = e->level_loaded ? 1 : 0;
    view->zorva_game_running = e->level_loaded && !view->zorva.startup_screen ? 1 : 0;
    view->zorva.screen_state = view->zorva_game_running ? M11_ZORVA_SCREEN_DUNGEON : 0;
    std::memcpy(view->zorva.pointer_rect, kViewRect, sizeof kViewRect);
}

namespace {

void start_presentation_runtimes() {
    // Of the modern layers only smooth movement exists for title E; it
    // stays inactive until its gate is configured.
    zorva_v2_smooth_movement_runtime_shutdown();
    zorva_v2_smooth_movement_runtime_init();
}

void free_title(M11GameView *view) {
    if (!view->zorva_game.title) return;
    zorva_title_free(view->zorva_game.title);
    std::free(view->zorva_game.title);
    view->zorva_game.title = nullptr;
}

const char *command_kind(int code) {
    return code == ZORVA_CMD_TURN_LEFT || code == ZORVA_CMD_TURN_RIGHT ? "TURN" : "MOVE";
}

// What a command the mechanics applied did, for the line over the dark
// view (its picture is never drawn): the turn, the step, or the wall or
// door that refused it.
void answer_command(M11GameView *view, int code, int x0, int y0, const ZorvaMechanics &m) {
    const char *outcome = "BLOCKED";
    if (code == ZORVA_CMD_TURN_LEFT || code == ZORVA_CMD_TURN_RIGHT) {
        outcome = code == ZORVA_CMD_TURN_LEFT ? "LEFT" : "RIGHT";
    } else if (m.x != x0 || m.y != y0) {
        outcome = code == ZORVA_CMD_FORWARD   ? "ADVANCED"
                  : code == ZORVA_CMD_BACK    ? "STEPPED BACK"
                  : code == ZORVA_CMD_STEP_LEFT ? "STEPPED LEFT"
                                              : "STEPPED RIGHT";
    }
    m11_set_status(view, command_kind(code), outcome);
}

// One engine tick; a queued command it applied answers on the status line.
// The mechanics take at most one command a tick, the oldest, and none while
// the last move's cooldown runs: a command applied shows in the step count.
void tick_and_answer(M11GameView *view, ZorvaEngine *e) {
    const ZorvaMechanics *m = e->mechanics;
    const int next = m && m->count > 0 && m->move_cooldown <= 0 && m->read_index >= 0 &&
                             m->read_index < ZORVA_MECHANICS_RING
                         ? m->ring[m->read_index]
                         : ZORVA_CMD_NONE;
    const int x0 = m ? m->x : 0, y0 = m ? m->y : 0;
    const int64_t steps = m ? m->step_count : 0;
    zorva_v1_tick(e);
    if (m && next != ZORVA_CMD_NONE && m->step_count != steps) answer_command(view, next, x0, y0, *m);
}

// A running game's mechanics command: pushed, one engine tick, the pose
// copied back. A command that waits for the last move's cooldown answers
// when a later tick applies it.
int run_command(M11GameView *view, ZorvaEngine *e, int code) {
    if (!e->mechanics || zorva_mechanics_push_command(e->mechanics, code) != 0) return 0;
    m11_set_status(view, command_kind(code), "QUEUED");
    tick_and_answer(view, e);
    m11_zorva_mirror_engine(view, e);
    return 1;
}

// The leader keys: the new leader's place in the party, or why there is
// none to change to.
int cycle_leader(M11GameView *view, ZorvaEngine *e, bool previous) {
    ZorvaChampionPool &pool = e->champion_pool;
    const int leader = previous ? zorva_v1_champion_cycle_leader_previous(&pool) : zorva_v1_champion_cycle_leader(&pool);
    if (leader >= 0) {
        char text[32];
        std::snprintf(text, sizeof text, "LEADER %d OF %d", leader + 1, (int)pool.party_count);
        m11_set_status(view, "CHAMPION", text);
        return 1;
    }
    m11_set_status(view, "CHAMPION",
                   pool.party_count < 1 ? "NO CHAMPION IN THE PARTY" : "NO OTHER LIVING CHAMPION");
    return 1;
}

int pointer_move(M11GameView *view, uint32_t token) {
    M11GameViewZorvaInput &z = view->zorva;
    if (z.screen_state != M11_ZORVA_SCREEN_DUNGEON || !z.pointer_shown) return 0;
    static const struct {
        uint32_t token;
        int32_t dx, dy;
    } k_moves[] = {{M12_MENU_INPUT_UP, 0, -1},
                   {M12_MENU_INPUT_DOWN, 0, 1},
                   {M12_MENU_INPUT_LEFT, -1, 0},
                   {M12_MENU_INPUT_RIGHT, 1, 0},
                   {M12_MENU_INPUT_POINTER_UP_LEFT, -1, -1},
                   {M12_MENU_INPUT_POINTER_UP_RIGHT, 1, -1},
                   {M12_MENU_INPUT_POINTER_DOWN_LEFT, -1, 1},
                   {M12_MENU_INPUT_POINTER_DOWN_RIGHT, 1, 1}};
    for (const auto &m : k_moves) {
        if (m.token != token) continue;
        const int32_t x = z.pointer_x + m.dx, y = z.pointer_y + m.dy;
        const int32_t bottom = z.pointer_rect[3] < 200 ? z.pointer_rect[3] : 200;
        if (x < z.pointer_rect[0] || x >= z.pointer_rect[2] || y < z.pointer_rect[1] || y >= bottom)
            return 0;
        z.pointer_x = x;
        z.pointer_y = y;
        z.pointer_moved = 1;
        return 1;
    }
    return 0;
}

}  // namespace

uint64_t m11_zorva_state_digest(const ZorvaEngine *e) {
    if (!e) return 0;
    // Little-endian words: the mechanics' level, square, facing and step
    // count, then the game-start pose and frame counter.
    uint8_t words[48] = {};
    const ZorvaMechanics *m = e->mechanics;
    const int32_t values[9] = {m ? m->level : -1, m ? m->x : -1, m ? m->y : -1, m ? m->facing : -1,
                               e->game.level,     e->game.x,     e->game.y,     e->game.facing,
                               e->game.frame_counter};
    for (int i = 0; i < 9; ++i) gk_put_le32(words + i * 4, (uint32_t)values[i]);
    const uint64_t steps = m ? (uint64_t)m->step_count : 0;
    gk_put_le32(words + 36, (uint32_t)steps);
    gk_put_le32(words + 40, (uint32_t)(steps >> 32));
    uint64_t h = gk_fnv1a64(words, sizeof words);
    const size_t size = zorva_v1_champion_pool_serialize_size(&e->champion_pool);
    std::unique_ptr<uint8_t[]> blob(size ? new (std::nothrow) uint8_t[size] : nullptr);
    if (blob && zorva_v1_champion_pool_serialize(&e->champion_pool, blob.get(), size) == size)
        h = gk_fnv1a64_update(h, blob.get(), size);
    return h;
}

int M11_GameView_StartZorva(M11GameView *view, const char *path, int debug) {
    if (!view || !path || !path[0]) return 0;
    m11_game_view_reset(view);
    // A new start begins from a fresh engine, whatever ran before.
    zorva_v1_launcher_shutdown();
    std::snprintf(view->title, sizeof view->title, "TARKANETH ZORVA");
    std::snprintf(view->game_id, sizeof view->game_id, "zorva");
    ZorvaTitle *title = static_cast<ZorvaTitle *>(std::calloc(1, sizeof(ZorvaTitle)));
    std::unique_ptr<ZorvaV1LauncherRuntimeReceipt> receipt(new (std::nothrow)
                                                               ZorvaV1LauncherRuntimeReceipt);
    const int booted =
        title && receipt &&
        zorva_v1_launcher_boot_level0_runtime_startup_with_debug(path, title, receipt.get(), debug);
    if (booted && receipt->engine) {
        const ZorvaV1LauncherRuntimeReceipt &r = *receipt;
        view->zorva_engine = r.engine;
        start_presentation_runtimes();
        view->started = 1;
        view->kind = M11_GAME_KIND_ZORVA;
        std::snprintf(view->title, sizeof view->title, "%.63s", r.game_label);
        std::snprintf(view->game_id, sizeof view->game_id, "%.31s", r.game_id);
        M11GameViewZorvaGame &g = view->zorva_game;
        std::snprintf(g.data_dir, sizeof g.data_dir, "%.511s", path);
        // The light runtime waits for proven action rules.
        if (zorva_v1_action_semantics_proven()) {
            if (!g.light) g.light = static_cast<ZorvaLightRuntime *>(std::calloc(1, sizeof(ZorvaLightRuntime)));
            if (g.light) zorva_v1_light_runtime_init(g.light, 0);
            g.light_active = g.light ? 1 : 0;
        } else {
            g.light_active = 0;
        }
        g.title_loaded = r.title_loaded;
        if (r.title_loaded) {
            g.title = title;
        } else {
            zorva_title_free(title);
            std::free(title);
        }
        m11_zorva_apply_host_values(view, r.launch.host);
        m11_zorva_mirror_engine(view, r.engine);
        m11_zorva_show_host_status(view, r.host);
        m11_log_event(view, kColourReady, "%s", r.log_text ? r.log_text : "T0: ZORVA TITLE LOADED");
        if (debug) {
            const ZorvaV1StartupAssetsReceipt &a = r.assets;
            std::fprintf(stderr,
                         "ZORVA STARTUP RECEIPT: status=%s gameId=zorva dataDir=%s title=%d "
                         "levelLoaded=%d menu=%d blocker=%s\n",
                         a.menu_ready ? "ready" : "blocked", path, r.title_loaded, r.level_loaded,
                         a.menu_ready, a.blocker ? a.blocker : "none");
        }
        return 1;
    }
    if (title) zorva_title_free(title);
    std::free(title);
    if (booted) {
        zorva_v1_launcher_shutdown();
        return 0;
    }
    if (receipt) m11_zorva_apply_host_values(view, receipt->launch.host);
    zorva_v1_launcher_shutdown();
    // The message goes by the path: a disc image or a folder with title E's
    // data failed on its level, anything else had no data.
    const char *message = level_error(path) ? "ZORVA LEVEL ERROR" : "ZORVA DATA ERROR";
    // A folder the scan chose by a few files' digests, with another of its
    // files damaged: the start names that file, as the scan's report does.
    char damaged[FSP_PATH_MAX + 160];
    if (m12_zorva_damaged_known_file_text(path, damaged, sizeof damaged))
        std::fprintf(stderr, "glimmerak: %s\n", damaged);
    m11_set_status(view, "ZORVA STARTUP", message);
    m11_log_event(view, kColourError, "T0: %s", message);
    view->started = 0;
    view->kind = M11_GAME_KIND_TK1;
    view->zorva_engine = nullptr;
    view->zorva.startup_screen = 0;
    return 0;
}

namespace {

// Why a save cannot be resumed, in the player's words: what the file is,
// then the loader's own finding where it says more than "not a save".
void refusal_words(const char *path, const char *failure, char *longer, size_t longer_size, char *shorter,
                   size_t shorter_size) {
    const char *why = nullptr, *brief = nullptr;
    if (FSP_DirExists(path)) {
        why = brief = "is a folder, not a save file";
    } else if (!FSP_PathExists(path)) {
        why = brief = "does not exist";
    } else if (std::strstr(failure, "file too small (0 bytes")) {
        why = brief = "is empty";
    } else if (std::strstr(failure, "unknown magic") || std::strstr(failure, "file too small") ||
               std::strstr(failure, "bad magic")) {
        why = brief = "is not a Zorva save";
    } else if (std::strstr(failure, "unsupported version")) {
        why = brief = "is a Zorva save of another version";
    } else if (std::strstr(failure, "truncated") || std::strstr(failure, "CRC") ||
               std::strstr(failure, "inconsistent")) {
        why = brief = "is damaged (cut short or changed)";
    }
    if (why) {
        std::snprintf(longer, longer_size, "%s", why);
    } else {
        // A save that reads but names a place the game cannot start from.
        std::snprintf(longer, longer_size, "cannot be played from: %s", failure[0] ? failure : "unknown reason");
        brief = "CANNOT BE PLAYED FROM";
    }
    std::snprintf(shorter, shorter_size, "%s", brief);
    for (char *p = shorter; *p; ++p) *p = (char)(*p >= 'a' && *p <= 'z' ? *p - ('a' - 'A') : *p);
}

}  // namespace

int m11_zorva_resume_from_save_path(M11GameView *view, const char *save_path) {
    if (!view || !save_path || !save_path[0] || !view->zorva_engine) return 0;
    std::unique_ptr<ZorvaV1LauncherResumeReceipt> r(new (std::nothrow) ZorvaV1LauncherResumeReceipt);
    if (!r) return 0;
    ZorvaLightRuntime *light = view->zorva_game.light_active ? view->zorva_game.light : nullptr;
    if (!zorva_v1_launcher_resume_from_save_path(save_path, light, r.get())) {
        // One line naming the file and why, on standard error and under
        // the title, which stays for a new game.
        char why[320], brief[48];
        refusal_words(save_path, r->failure, why, sizeof why, brief, sizeof brief);
        std::fprintf(stderr, "glimmerak: cannot resume %s: %s\n", save_path, why);
        const char *slash = std::strrchr(save_path, '/');
        std::snprintf(view->zorva_game.save_refusal, sizeof view->zorva_game.save_refusal, "SAVE %s %s",
                      slash ? slash + 1 : save_path, brief);
        m11_zorva_show_host_status(view, r->host);
        m11_log_event(view, kColourError, "T0: ZORVA RESUME FAILED: %s",
                      r->failure[0] ? r->failure : save_path);
        return 0;
    }
    view->zorva_engine = r->engine;
    // The program writes no title E save: the save a game resumed from is
    // its last one, which the launcher's quick resume offers again.
    M12_Config_SetLastSavePath(save_path);
    view->zorva_game.save_refusal[0] = '\0';
    start_presentation_runtimes();
    free_title(view);
    // A resumed game ends the title screen: every start-up screen and the
    // host caller close with it, so the running game takes the keys.
    M11GameViewZorvaGame &g = view->zorva_game;
    g.title_loaded = 0;
    g.boot_ready_id = 0;
    g.host_words[0] = g.host_words[1] = 0;
    g.startup_active = g.save_select_active = g.champion_select_active = 0;
    g.host_caller_active = 0;
    g.title_frame = 0;
    zorva_v1_retail_title_menu_init(&g.menu);
    view->zorva.startup_screen = 0;
    m11_zorva_mirror_engine(view, r->engine);
    m11_zorva_show_host_status(view, r->host);
    m11_log_event(view, kColourReady, "%s", r->log_text ? r->log_text : "T0: ZORVA RESUMED");
    return 1;
}

int m11_zorva_startup_load_save_callback(void *view, const char *save_path) {
    return m11_zorva_resume_from_save_path(static_cast<M11GameView *>(view), save_path);
}

void m11_zorva_release(M11GameView *view) {
    if (!view) return;
    free_title(view);
    m11_zorva_free_host_caller(view);
    std::free(view->zorva_game.light);
    view->zorva_game.light = nullptr;
    view->zorva_game.light_active = 0;
    zorva_v1_retail_title_menu_init(&view->zorva_game.menu);
    if (view->zorva_engine) zorva_v2_smooth_movement_runtime_shutdown();
    // Also an engine a failed resume left up once the start gave the view up.
    zorva_v1_launcher_shutdown();
    view->zorva_engine = nullptr;
}

int m11_zorva_idle_tick(M11GameView *view, int animation) {
    ++view->zorva_frame;
    ZorvaEngine *e = engine_of(view);
    if (!e) return animation;
    // The start-up screens advance by their own idle step.
    const int startup = m11_zorva_startup_idle(view, animation);
    if (startup >= 0) return startup;
    if (view->zorva_game.host_caller_active) return animation;
    tick_and_answer(view, e);
    if (e->sound) M11_Audio_MixZorvaSfx(&view->audio, e->sound);
    zorva_v2_smooth_movement_runtime_tick();
    m11_zorva_mirror_engine(view, e);
    // The play log's per-tick line compares two runs by this digest.
    view->world_hash = m11_zorva_state_digest(e);
    ++view->world_hash_count;
    return 1;
}

namespace {

int route_input(M11GameView *view, uint32_t token) {
    ZorvaEngine *e = engine_of(view);
    if (!e) return 0;
    // The start-up screens and their host caller take their keys through
    // their own routes.
    const int startup = m11_zorva_startup_handle_input(view, token);
    if (startup >= 0) return startup;
    M11GameViewZorvaInput &z = view->zorva;
    if (view->zorva_game_running &&
        (token == M12_MENU_INPUT_PREVIOUS_CHAMPION || token == M12_MENU_INPUT_CYCLE_CHAMPION))
        return cycle_leader(view, e, token == M12_MENU_INPUT_PREVIOUS_CHAMPION);
    // The game takes only steps and turns from the player's keys (its item
    // commands come from no key): the item keys say so rather than nothing.
    if (view->zorva_game_running && (token == M12_MENU_INPUT_PICK_UP || token == M12_MENU_INPUT_DROP ||
                                     token == M12_MENU_INPUT_USE_ITEM || token == M12_MENU_INPUT_INVENTORY)) {
        m11_set_status(view, "ITEM", "ONLY STEPS AND TURNS WORK HERE");
        return 1;
    }
    if (view->zorva_game_running && token == M12_MENU_INPUT_POINTER_MODE) {
        z.pointer_mode = z.pointer_mode ? 0 : 1;
        if (z.pointer_mode && !z.pointer_shown && z.screen_state == M11_ZORVA_SCREEN_DUNGEON) {
            z.pointer_x = z.pointer_rect[0] + (z.pointer_rect[2] - z.pointer_rect[0]) / 2;
            z.pointer_y = z.pointer_rect[1] + (z.pointer_rect[3] - z.pointer_rect[1]) / 2;
            z.pointer_shown = 1;
        }
        return 1;
    }
    if (token == M12_MENU_INPUT_BACK) {
        // The program writes no title E save: a dungeon visit is lost on
        // the way out, so the way back asks first.
        if (view->zorva_game_running)
            return m11_ask_before_leaving_unsaved(view, "THIS GAME IS NOT SAVED. LEAVE THE DUNGEON?");
        m11_set_status(view, "RETURN", "BACK TO LAUNCHER");
        return 2;
    }
    int command = 0;
    if (z.pointer_mode) {
        switch (token) {
        case M12_MENU_INPUT_STRAFE_LEFT: command = ZORVA_CMD_STEP_LEFT; break;
        case M12_MENU_INPUT_STRAFE_RIGHT: command = ZORVA_CMD_STEP_RIGHT; break;
        case M12_MENU_INPUT_TURN_LEFT: command = ZORVA_CMD_TURN_LEFT; break;
        case M12_MENU_INPUT_TURN_RIGHT: command = ZORVA_CMD_TURN_RIGHT; break;
        default: return pointer_move(view, token);
        }
    } else {
        switch (token) {
        case M12_MENU_INPUT_UP: command = ZORVA_CMD_FORWARD; break;
        case M12_MENU_INPUT_DOWN: command = ZORVA_CMD_BACK; break;
        case M12_MENU_INPUT_LEFT:
        case M12_MENU_INPUT_STRAFE_LEFT: command = ZORVA_CMD_STEP_LEFT; break;
        case M12_MENU_INPUT_RIGHT:
        case M12_MENU_INPUT_STRAFE_RIGHT: command = ZORVA_CMD_STEP_RIGHT; break;
        case M12_MENU_INPUT_TURN_LEFT: command = ZORVA_CMD_TURN_LEFT; break;
        case M12_MENU_INPUT_TURN_RIGHT: command = ZORVA_CMD_TURN_RIGHT; break;
        default: return 0;
        }
    }
    return run_command(view, e, command);
}

}  // namespace

int m11_zorva_handle_input(M11GameView *view, uint32_t token) {
    const int r = route_input(view, token);
    // Back that leaves the title or the dungeon is the player asking for the
    // launcher, so a run started with --game opens it rather than ending.
    if (r == 2 && token == M12_MENU_INPUT_BACK) view->launcher_return_requested = 1;
    return r;
}

int m11_zorva_action_pose(const M11GameView *view, M11ZorvaActionPose *out) {
    if (!out) return 0;
    *out = {-1, -1, -1, -1, 0};
    const ZorvaEngine *e = engine_of(view);
    if (!e) return 0;
    out->tick = (uint32_t)e->game.frame_counter;
    if (!e->level_loaded) return 1;
    out->x = e->game.x;
    out->y = e->game.y;
    out->facing = e->game.facing;
    out->leader = e->champion_pool.leader_slot;
    return 1;
}

int m11_zorva_ready_for_command(const M11GameView *view) {
    const ZorvaEngine *e = engine_of(view);
    if (!e || !e->mechanics) return 0;
    return e->mechanics->count == 0 && e->mechanics->move_cooldown <= 0 ? 1 : 0;
}

int m11_zorva_boot_receipt_facts(const M11GameView *view, M11BootProbeReceipt *out) {
    const ZorvaEngine *e = engine_of(view);
    if (!e || !out) return 0;
    out->level_loaded = e->level_loaded ? 1 : 0;
    out->map_index = e->level_loaded ? e->game.level : -1;
    out->party_x = e->game.x;
    out->party_y = e->game.y;
    out->party_direction = e->game.facing;
    out->champion_count = e->champion_pool.party_count;
    out->runtime_tick = e->game.frame_counter;
    m11_zorva_boot_receipt_export(view, out);
    return 1;
}
