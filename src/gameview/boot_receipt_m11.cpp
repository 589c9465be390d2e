// The boot-probe and start-up trace receipts: what the view knows of the
// running title, with each title's own start-up facts where its runtime is
// part of the view.
#include "gameview/boot_receipt_m11.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "gameview/game_view_m11.h"
#include "gameview/rqz/rqz_startup_front_m11.h"
#include "gameview/tk2/tk2_new_game_m11.h"
#include "gameview/compositor/tk2/tk2_runtime_view_m11.h"
#include "gameview/veskar/veskar_dungeon_m11.h"
#include "veskar/world/veskar_v1_world_record.h"
#include "gameview/tk1/tk1_hoc_boot_m11.h"
#include "tk1/startup/tk1_hoc_boot_receipts.h"
#include "gameview/tk1/tk1_startup_handoff_m11.h"
#include "gameview/zorva/zorva_bridge_m11.h"

namespace {

// Text that does not fit is cut and still zero-terminated, as snprintf does; text must not be
// null.
void set_text(char *out, size_t size, const char *text) { std::snprintf(out, size, "%s", text); }

// The header pointer is tested before header_loaded is read through it, so a view without a
// dungeon counts as not loaded.
bool world_loaded(const M11GameView *view) {
    const Tk1World &world = view->world;
    return world.dungeon_header && world.dungeon_things && world.dungeon_header->header_loaded;
}

// Title A and every kind without start-up facts of its own: the world's.
int world_facts(const M11GameView *view, M11BootProbeReceipt *out) {
    const Tk1World &world = view->world;
    const bool loaded = world_loaded(view);
    out->level_loaded = loaded ? 1 : 0;
    out->map_index = (int32_t)world.party.map;
    out->party_x = world.party.x;
    out->party_y = world.party.y;
    out->party_direction = world.party.direction;
    out->champion_count = world.party.champion_count;
    out->runtime_tick = (int32_t)world.tick;
    // A tk1_iigs source answers 0 until the view is started, its world is loaded and its resources
    // are loaded. The world's values written above stay in out even then.
    if (view->tk1_iigs.source) {
        if (!view->started || !loaded || !view->tk1_iigs.resources_loaded) return 0;
        set_text(out->phase, sizeof out->phase, "tk1-iigs-runtime");
        set_text(out->startup_animation, sizeof out->startup_animation, "none");
        return 1;
    }
    // For the other kinds title_ready follows the world and replaces the caller's default of 1. A
    // "tk1" view keeps that default, along with the "none" start-up animation.
    if (std::strcmp(view->game_id, "tk1") != 0) {
        const char *phase = loaded ? "runtime" : "loading";
        set_text(out->phase, sizeof out->phase, phase);
        set_text(out->startup_animation, sizeof out->startup_animation, phase);
        out->title_ready = loaded ? 1 : 0;
    } else {
        Tk1V1BootProbeFacts facts{};
        facts.game_id = "tk1";
        // Reads as (started and loaded) ? 1 : 0, so a loaded world in a view that has not started
        // does not count as reached.
        facts.runtime_reached = view->started && loaded ? 1 : 0;
        facts.intro_bypassed = view->intro_bypassed;
        Tk1V1BootProbeReceipt receipt{};
        // If the facts give no valid receipt, phase keeps the "inactive" set by
        // m11_get_boot_receipt, and the call still succeeds.
        if (tk1_v1_startup_boot_probe_receipt_from_facts_pc34(&facts, &receipt) == 1 && receipt.valid) {
            set_text(out->phase, sizeof out->phase, receipt.phase);
        }
    }
    out->tk1_hoc_boot_summary = m11_tk1_hoc_boot_summary(view);
    return 1;
}

// Title B: the profile's runtime once the launch entered the game.
int rqz_facts(const M11GameView *view, M11BootProbeReceipt *out) {
    // A stand-by value: once the profile is in the game, the runtime's own game_tick replaces it
    // below.
    out->runtime_tick = (int32_t)view->rqz.frame_counter;
    // A title B whose start-up pictures do not open cannot show its title.
    if (view->kind == M11_GAME_KIND_RQZ) out->title_ready = view->rqz.startup_title_ready ? 1 : 0;
    const RqzV1BootProfile *profile = view->rqz.boot_profile;
    // The hint oracle, and a title B launch that is not in the game yet, stop here with success.
    // Level, map and party keep the caller's defaults, and phase stays "inactive".
    if (view->kind != M11_GAME_KIND_RQZ || !profile || profile->state != RQZ_BOOT_STATE_IN_GAME) return 1;
    const RqzV1Runtime &rt = profile->runtime;
    out->level_loaded = rt.own_dungeon ? 1 : 0;
    out->map_index = (int32_t)rt.party_map;
    out->party_x = (int32_t)rt.party_x;
    out->party_y = (int32_t)rt.party_y;
    // The mask keeps the direction within 0 to 3; a stored 5 is reported as 1.
    out->party_direction = (int32_t)(rt.party_direction & 3u);
    out->champion_count = rt.party.champion_count;
    out->runtime_tick = (int32_t)rt.game_tick;
    if (view->rqz.front) {
        out->startup_frame = m11_rqz_front_frame(view);
        out->title_frame = m11_rqz_front_title_frame(view);
    }
    // The Atari ST title animation counts V-blanks: its frame is the count.
    if (view->rqz.title_stage && view->rqz.atari_session) {
        // Written after the front's frames, so the V-blank count wins when a front is present too.
        out->startup_frame = (int32_t)view->rqz.vblank_count;
        out->title_frame = (int32_t)view->rqz.vblank_count;
    }
    const char *phase = view->rqz.startup_active ? "rqz-startup" : "runtime";
    set_text(out->phase, sizeof out->phase, phase);
    set_text(out->startup_animation, sizeof out->startup_animation, view->rqz.startup_active ? "startup" : "none");
    // The FM Towns title and switch screens, while they show (their entrance
    // is the start-up's, as above).
    const int32_t v = view->rqz.variant;
    // This block has to come last, because it replaces the phase, animation, level and party facts
    // written above. With a front present it is skipped and the general start-up names stand.
    if ((v == 9 || v == 10) && view->rqz.startup_active && !view->rqz.front) {
        const bool on_switch = view->rqz.fmtowns_switch.active != 0;
        set_text(out->phase, sizeof out->phase,
                 on_switch ? "rqz-fmtowns-switch" : "rqz-fmtowns-title");
        set_text(out->startup_animation, sizeof out->startup_animation,
                 on_switch ? "switchtw" : "title-anm");
        // The switch screen has no animation frame of its own to report, so it gives -1, the same
        // value as the default.
        out->title_frame = on_switch ? -1 : (int32_t)view->rqz.fmtowns_title.frame_index;
        // No game is shown yet: the launch's world stays out of the facts.
        out->title_ready = 1;
        out->level_loaded = 0;
        out->map_index = -1;
        out->party_x = out->party_y = out->party_direction = -1;
        out->champion_count = 0;
    }
    return 1;
}

// Title D: the start-up screens until the forcefield, then the party of the
// runtime's world on its dungeon level.
void veskar_facts(const M11GameView *view, M11BootProbeReceipt *out) {
    out->runtime_tick = (int32_t)view->veskar_tick;
    out->veskar_track01_cdda_ready = view->veskar_track01.ready;
    const VeskarV1World *world = view->veskar_runtime.world;
    // The world pointer is fetched above but read only past this check, so an active dungeon must
    // mean that the world exists.
    if (!m11_veskar_dungeon_active(view)) {
        // Replaces the value the caller took from the rqz and tk2 flags, which say nothing about
        // title D.
        out->startup_active = view->veskar.has_runtime ? 1 : 0;
        return;
    }
    set_text(out->phase, sizeof out->phase, "runtime");
    out->level_loaded = 1;
    out->map_index = world->current_level;
    out->party_x = view->veskar_runtime.party_x;
    out->party_y = view->veskar_runtime.party_y;
    out->party_direction = view->veskar_runtime.facing;
    out->champion_count = world->party.champion_count;
}

// Title C's running game as its runtime reports it; the frame's verdict
// from the last frame the compositor asked the runtime for.
void tk2_facts(const M11GameView *view, M11BootProbeReceipt *out) {
    // Holds until a running game is found; the runtime's tick then takes its place.
    out->runtime_tick = (int32_t)view->tk2.frame_counter;
    // The FM Towns and Amiga animation streams, while one plays: which
    // stream and the frame of it shown.
    const M11Tk2FmtownsTitle &title = view->tk2.fmtowns_title;
    if (title.active) {
        // The end animation is tested first, so it is named "end" even if swoosh_phase is set as
        // well.
        const char *stream = title.end_animation ? "end" : title.swoosh_phase ? "swoosh" : "title";
        set_text(out->startup_animation, sizeof out->startup_animation, stream);
        out->startup_animation_active = 1;
        out->title_frame = (int32_t)title.frame_index;
    }
    M11Tk2RuntimeFacts facts{};
    // Without a running game the receipt keeps phase "inactive" and -1 for map and party, while
    // the stream name and frame written above remain.
    if (!m11_tk2_runtime_facts(view, &facts)) return;
    set_text(out->phase, sizeof out->phase, "runtime");
    out->level_loaded = 1;
    out->runtime_tick = facts.tick;
    out->map_index = facts.map;
    out->party_x = facts.party_x;
    out->party_y = facts.party_y;
    out->party_direction = facts.facing;
    out->champion_count = facts.champions;
    M11Tk2LastFrame frame{};
    // Before any frame has been recorded, the four tk2 frame fields keep their defaults, and the
    // running game's facts are still reported.
    if (m11_tk2_last_runtime_frame(view, &frame)) {
        out->tk2_frame_accepted = frame.accepted;
        out->tk2_real_assets = frame.real_assets;
        out->tk2_no_core_fallbacks = frame.no_core_fallbacks;
        out->tk2_fallback_draws = frame.fallback_draws;
    }
}

}  // namespace

// Fills out in three layers: the defaults, the facts that every kind shares, then the title's own
// function, which may replace either. The order matters, since the title functions write only what
// they know and lean on the earlier layers for the rest. The result does not depend on probe_mode.
int m11_get_boot_receipt(const M11GameView *view, M11BootProbeReceipt *out, int probe_mode) {
    (void)probe_mode;
    if (!out) return 0;
    *out = M11BootProbeReceipt{};
    set_text(out->phase, sizeof out->phase, "inactive");
    set_text(out->startup_animation, sizeof out->startup_animation, "none");
    // Minus one marks a value that is not known, because 0 is a possible frame, map, coordinate
    // and direction.
    out->title_frame = -1;
    out->title_ready = 1;
    out->map_index = -1;
    out->party_x = -1;
    out->party_y = -1;
    out->party_direction = -1;
    out->champion_count = -1;
    // A null view fails, but out has already been given the defaults and reads as an inactive
    // receipt.
    if (!view) return 0;

    out->active = view->started ? 1 : 0;
    out->source_kind = view->kind;
    set_text(out->source_id, sizeof out->source_id, view->game_id);
    set_text(out->asset_md5, sizeof out->asset_md5, view->edition_md5);
    out->presentation_mode = view->presentation_mode;
    out->presented_width = view->frame_width;
    out->presented_height = view->frame_height;
    out->started_from_launcher = view->started_from_launcher;
    // The flag is passed on for "tk1" alone; another title reports 0 even when the view has it
    // set.
    out->intro_bypassed = std::strcmp(view->game_id, "tk1") == 0 && view->intro_bypassed ? 1 : 0;
    out->tk1_startup_handoff_executed = view->startup_handoff_applied;
    out->tk1_world_tick = view->world.tick;
    set_text(out->disk_path, sizeof out->disk_path, view->tk1_iigs.disk_path);
    out->startup_active = view->rqz.startup_active || view->tk2.startup_screens_active ? 1 : 0;

    // The runtimes of titles B to E are not part of the view yet: their
    // receipts carry the view's own tick counter and the defaults.
    switch (view->kind) {
    case M11_GAME_KIND_ZORVA:
        out->runtime_tick = (int32_t)view->zorva_frame;
        // Called after the frame counter is stored, so whatever this function writes to the
        // receipt stands.
        m11_zorva_boot_receipt_facts(view, out);
        return 1;
    case M11_GAME_KIND_VESKAR: veskar_facts(view, out); return 1;
    case M11_GAME_KIND_RQZ:
    case M11_GAME_KIND_RQZ_HINT_ORACLE: return rqz_facts(view, out);
    case M11_GAME_KIND_TK2: tk2_facts(view, out); return 1;
    default: break;
    }
    // The one path besides title B's that hands on its function's own result; it is 0 for a
    // tk1_iigs source that is not ready.
    return world_facts(view, out);
}

// With a null view out is left untouched, whereas m11_get_boot_receipt would fill it with the
// defaults.
int M11_GameView_GetBootProbeReceipt(const M11GameView *view, M11BootProbeReceipt *out) {
    return view ? m11_get_boot_receipt(view, out, 1) : 0;
}

int M11_GameView_GetStartupTraceReceipt(const M11GameView *view, M11GameViewTraceReceipt *out) {
    if (!view || !out) return 0;
    M11BootProbeReceipt facts;
    // The facts go to a local receipt first, so a failure here leaves the caller's trace receipt
    // as it was.
    if (!m11_get_boot_receipt(view, &facts, 0)) return 0;
    *out = M11GameViewTraceReceipt{};
    out->active = facts.active;
    out->source_kind = facts.source_kind;
    set_text(out->source_id, sizeof out->source_id, facts.source_id);
    out->startup_active = facts.startup_active;
    out->startup_frame = facts.startup_frame;
    out->level_loaded = facts.level_loaded;
    // Until the handoff has been applied, the four phases keep their defaults. Their order in the
    // array is media, swoosh, title, entrance.
    if (view->tk1_handoff.applied) {
        const Tk1V1RuntimeHandoffReceipt &h = view->tk1_handoff.receipt;
        const int32_t phases[4] = {h.media_valid, h.swoosh_planned, h.title_done, h.entrance_done};
        for (int i = 0; i < 4; ++i) out->tk1_phases[i] = phases[i] ? 1 : 0;
    }
    const M11GameViewTk2Startup &tk2 = view->tk2;
    // The Macintosh edition has a fixed name that wins over its label; an empty label on another
    // edition gives "unknown".
    set_text(out->tk2_platform, sizeof out->tk2_platform,
             tk2.edition == M11_TK2_EDITION_MACINTOSH ? "mac-en"
             : tk2.edition_label[0]                  ? tk2.edition_label
                                                     : "unknown");
    const M11Tk2FmtownsTitle &intro = tk2.fmtowns_title;
    out->tk2_intro_bound = intro.picture ? 1 : 0;
    out->tk2_intro_finished = intro.finished ? 1 : 0;
    out->tk2_intro_rejected = intro.failed ? 1 : 0;
    out->tk2_intro_swoosh = intro.swoosh_phase ? 1 : 0;
    out->tk2_intro_frame = intro.frame_index;
    out->tk2_intro_frames = intro.frame_count;
    out->tk2_intro_ticks_remaining = intro.hold;
    out->tk2_movie_active = tk2.mac_movie_active ? 1 : 0;
    out->tk2_movie_complete = tk2.mac_movie_complete ? 1 : 0;
    out->tk2_movie_rejected = tk2.mac_movie_rejected ? 1 : 0;
    // Clamped before the cast, since a frame of -1 would turn into 4294967295 as an unsigned
    // number.
    out->tk2_movie_frame = (uint32_t)(tk2.mac_movie_frame > 0 ? tk2.mac_movie_frame : 0);
    return 1;
}

// Keeps a copy of the entrance, palette and raster when they pass every check below, and returns
// 1. The three inputs need not outlive the call.
int M11_GameView_SetRqzEntranceF0128Raster(M11GameView *view, const uint32_t *entrance,
                                           const uint32_t *palette, const uint8_t *raster,
                                           size_t raster_size, uint32_t frame,
                                           uint32_t source_tick) {
    if (!view) return 0;
    M11RqzEntranceRasterReceipt &stored = view->rqz_entrance_raster;
    // Cleared before the checks, so a refused call also drops the raster stored earlier and leaves
    // valid at 0.
    std::memset(&stored, 0, sizeof stored);
    // The size must match exactly, because the copy below takes the length of the stored raster
    // and not raster_size.
    if (!entrance || !palette || !raster || raster_size != M11_RQZ_ENTRANCE_RASTER_SIZE ||
        frame == 0 || source_tick == 0)
        return 0;
    // Words 2 and 4 are not in the list, so a zero is accepted there.
    for (int word : {0, 1, 3, 5, 6, 7}) {
        if (entrance[word] == 0) return 0;
    }
    // Word 5 of the palette must equal word 3 of the entrance, which ties the two receipts
    // together; word 2 must be zero, and words 0, 1, 3 and 6 must not be.
    if (palette[0] == 0 || palette[1] == 0 || palette[2] != 0 || palette[3] < 1 ||
        palette[5] != entrance[3] || palette[6] == 0)
        return 0;
    // Neither pointer comes with a length: the caller must supply as many words as the stored
    // arrays hold.
    std::memcpy(stored.entrance, entrance, sizeof stored.entrance);
    std::memcpy(stored.palette, palette, sizeof stored.palette);
    std::memcpy(stored.raster, raster, sizeof stored.raster);
    stored.frame = frame;
    stored.source_tick = source_tick;
    stored.valid = 1;
    return 1;
}
