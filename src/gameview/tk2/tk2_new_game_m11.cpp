#include "gameview/tk2/tk2_new_game_m11.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

#include "gameview/dialog_overlays_m11.h"
#include "gameview/game_view_input_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "gameview/title_bridges_m11.h"
#include "gameview/tk2/tk2_inventory_keys_m11.h"
#include "gameview/compositor/tk2/tk2_runtime_view_m11.h"
#include "gameview/tk2/tk2_start_m11.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_new_game.h"
#include "tk2/startup/tk2_v1_boot_session.h"
#include "tk2/world/tk2_v1_champion_selection.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_g1_map_evidence.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/world/tk2_v1_new_game_world.h"
#include "tk2/runtime/tk2_v1_runtime.h"
#include "tk2/view/tk2_v1_runtime_bridge.h"
#include "tk2/runtime/tk2_v1_runtime_commit.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/tk2_v1_runtime_mac_clicks.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_panel.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

constexpr char k_game_load[] = "GAME_LOAD";

// The editions whose start-up recruits the first champion itself: the
// three DOS releases and the Amiga one.
bool commits_at_once(int edition) { return (edition >= 0 && edition <= 2) || edition == 6; }

Tk2NewGameWorld *world_of(const Tk2BootProfile *p) {
    return p ? static_cast<Tk2NewGameWorld *>(p->new_game_world) : nullptr;
}

void free_world(Tk2NewGameWorld *w) {
    if (!w) return;
    tk2_v1_game_load_world_owner_free(w);
    delete w;
}

void free_candidate(Tk2GameLoadCandidate *c) {
    if (!c) return;
    tk2_v1_game_load_runtime_session_candidate_free(c);
    delete c;
}

// The start-up's order for a new game standing in the start area: the
// game interface, the tick generators, the party's place, the map's
// graphics and listener, and the creatures; then, for an edition whose
// party chooses its champion there, what the start area is drawn and
// walked with (its doors, objects, light, scene and view). A world whose
// start area cannot be drawn still starts the game.
bool prepare_steps(Tk2NewGameWorld *w, Tk2BootProfile *p, bool start_area) {
    Tk2DynamicCaiiResult dynamic{};
    const bool ok =
        tk2_v1_game_load_world_owner_prepare_new_game(w, p) == 1 &&
        tk2_v1_game_load_world_owner_materialize_preselection_init_game_ui(w) == 1 &&
        tk2_v1_game_load_world_owner_process_actuator_tick_generators(w, nullptr) == 1 &&
        tk2_v1_game_load_world_owner_materialize_source_map_context(w) == 1 &&
        tk2_v1_game_load_world_owner_materialize_preselection_local_graphics(w) == 1 &&
        tk2_v1_game_load_world_owner_materialize_preselection_sound_spatial(w) == 1 &&
        tk2_v1_game_load_world_owner_materialize_static_caii(w) == 1 &&
        tk2_v1_game_load_world_owner_materialize_caii_local_context(w) == 1 &&
        tk2_v1_game_load_world_owner_materialize_dynamic_caii(w, &dynamic) == 1;
    return ok && (!start_area ||
                  (tk2_v1_game_load_world_owner_materialize_preselection_map_doors(w) == 1 &&
                   tk2_v1_game_load_world_owner_materialize_preselection_map_objects(w) == 1 &&
                   tk2_v1_game_load_world_owner_materialize_preselection_map_texts(w) == 1 &&
                   tk2_v1_game_load_world_owner_materialize_preselection_map_teleporters(w) == 1 &&
                   tk2_v1_game_load_world_owner_materialize_preselection_map_actuators(w) == 1 &&
                   tk2_v1_game_load_world_owner_materialize_preselection_map_creatures(w) == 1 &&
                   tk2_v1_game_load_world_owner_materialize_preselection_creature_possessions(w) == 1 &&
                   tk2_v1_game_load_world_owner_materialize_preselection_light(w) == 1 &&
                   tk2_v1_game_load_world_owner_materialize_preselection_scene(w) == 1 &&
                   tk2_v1_game_load_world_owner_materialize_preselection_view(w) == 1 &&
                   tk2_v1_game_load_world_owner_materialize_preselection_viewport(w) == 1));
}

Tk2NewGameWorld *prepare_world(Tk2BootProfile *p) {
    const bool start_area = !commits_at_once(p->edition);
    for (const bool drawn : {true, false}) {
        if (drawn && !start_area) continue;
        Tk2NewGameWorld *w = new (std::nothrow) Tk2NewGameWorld();
        if (!w) return nullptr;
        if (prepare_steps(w, p, drawn)) return w;
        free_world(w);
    }
    return nullptr;
}

// The view's start-up ends once a game is committed.
void enter_game(M11GameView *view) {
    M11GameViewTk2Startup &s = view->tk2;
    s.startup_screens_active = 0;
    s.preselection = 0;
    s.menu_unavailable = 0;
    s.in_game = 1;
    s.music_playhead_us = 0;
    // The start-up's answer line ("CHOOSE A CHAMPION") was answered: it
    // goes with the start-up rather than standing over the game.
    view->status_answer[0] = '\0';
    view->status_answer_ms = 0;
    m11_tk2_forget_runtime_frame();
    m11_tk2_install_runtime_frame_services();
    m11_sync_tk2_state_from_runtime(view);
}

int refuse(M11GameView *view, const char *message) {
    std::fprintf(stderr, "glimmerak: tk2 new game: %s\n", message);
    view->tk2.startup_screens_active = 1;
    m11_set_status(view, k_game_load, message);
    return 0;
}

// The way back asks first, as the other titles' games do. Title C keeps no
// save of its own here, so the question says the game is not saved, and a
// yes leaves without saving. It names the launcher, where yes leads: the
// title's own start menu is another screen.
int ask_before_leaving(M11GameView *view) {
    view->map_overlay_open = 0;
    if (!M11_GameView_ShowDialogOverlayChoices(view, "THIS GAME IS NOT SAVED. RETURN TO THE LAUNCHER?", "YES", "NO",
                                               nullptr, nullptr))
        return 0;
    view->dialog_return_confirmation = 1;
    view->dialog_unsaved = 0;
    m11_set_status(view, "RETURN", "UNSAVED");
    return 1;
}

}  // namespace

void m11_tk2_release_new_game(Tk2BootProfile *p) {
    if (!p) return;
    // Parts of a committed candidate now belong to the runtime; the
    // candidate's own release frees only what it still holds.
    free_candidate(static_cast<Tk2GameLoadCandidate *>(p->game_load_candidate));
    p->game_load_candidate = nullptr;
    free_world(world_of(p));
    p->new_game_world = nullptr;
}

int m11_tk2_commit_prepared_champion(M11GameView *view, int mirror) {
    if (!view || view->kind != M11_GAME_KIND_TK2 || view->tk2.in_game) return 0;
    Tk2BootProfile *p = view->tk2.boot_profile;
    Tk2NewGameWorld *w = world_of(p);
    if (!w || p->committed || p->game_load_candidate || !p->graphics_owner || !p->position) return 0;
    const Tk2ChampionMirrorList &mirrors = p->graphics_owner->mirrors;
    if (mirror < 0 || mirror >= mirrors.count || mirror >= TK2_MIRRORS) return 0;
    const Tk2ChampionMirror &m = mirrors.e[mirror];
    const Tk2ChampionSelection choice{m.map, m.x, m.y, w->facing & 3, m.link, 0};
    auto *c = new (std::nothrow) Tk2GameLoadCandidate();
    if (!c) return 0;
    if (tk2_v1_game_load_world_owner_select_champion(w, &choice) != 1 ||
        tk2_v1_game_load_runtime_session_candidate_init(c, w) != 1) {
        free_candidate(c);
        return 0;
    }
    p->game_load_candidate = c;
    Tk2RuntimeCapture capture{};
    // The launch bound the runtime already; binding again would drop what
    // it bound with it (the FM Towns English texts).
    const bool bound = g_tk2_runtime.profile == p || tk2_v1_runtime_bind_boot_profile(p) == 1;
    if (!bound || tk2_v1_runtime_commit_source_game_load(p) != 1 ||
        !tk2_v1_boot_runtime_capture(p, &capture) || !capture.valid) {
        // The candidate stays with nothing committed; a new game starts over.
        p->game_load_candidate = nullptr;
        free_candidate(c);
        return 0;
    }
    enter_game(view);
    // The start area's prompt to choose a champion is answered.
    m11_set_status(view, nullptr, nullptr);
    return 1;
}

int m11_tk2_resume_from_save_path(M11GameView *view, const char *path) {
    if (!view || view->kind != M11_GAME_KIND_TK2 || !view->tk2.boot_profile || !path || !*path)
        return 0;
    Tk2BootProfile *p = view->tk2.boot_profile;
    if (view->tk2.in_game || p->committed) {
        std::fputs("glimmerak: tk2 resume: A GAME IS RUNNING\n", stderr);
        return 0;
    }
    // The resume is refused while a candidate is held: a prepared new game
    // (or an earlier, uncommitted resume) gives way to the save.
    m11_tk2_release_new_game(p);
    tk2_v1_boot_release_game_session(p);
    Tk2BootProfile *held = p;
    if (tk2_v1_boot_prepare_wmsave_resume_path(&held, path) != 1) {
        std::fprintf(stderr, "glimmerak: tk2 resume: %s is not a readable saved game of this dungeon\n",
                     path);
        return 0;
    }
    const bool bound = g_tk2_runtime.profile == p || tk2_v1_runtime_bind_boot_profile(p) == 1;
    if (!bound || tk2_v1_boot_commit_wmsave_resume_session(p) != 1) {
        std::fprintf(stderr, "glimmerak: tk2 resume: %s did not start\n", path);
        tk2_v1_boot_release_game_session(p);
        return 0;
    }
    enter_game(view);
    return 1;
}

int m11_tk2_start_new_game(M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_TK2 || !view->tk2.boot_profile) return 0;
    Tk2BootProfile *p = view->tk2.boot_profile;
    if (view->tk2.in_game || p->committed) {
        // The running game and its screen stay as they are.
        std::fputs("glimmerak: tk2 new game: A GAME IS RUNNING\n", stderr);
        return 0;
    }
    // A new game starts from the dungeon as the edition ships it.
    m11_tk2_release_new_game(p);
    Tk2NewDungeonReceipt dungeon{};
    if (!tk2_v1_boot_load_new_dungeon(p, &dungeon)) return refuse(view, "DUNGEON NOT LOADED");
    Tk2NewGameWorld *w = prepare_world(p);
    if (!w) return refuse(view, "NEW GAME NOT PREPARED");
    p->new_game_world = w;
    if (!commits_at_once(p->edition)) {
        // The start area stands; a mirror click recruits and commits.
        view->tk2.startup_screens_active = 1;
        view->tk2.preselection = 1;
        m11_set_status(view, k_game_load, k_tk2_start_area_prompt);
        return 1;
    }
    if (!m11_tk2_commit_prepared_champion(view, 0)) {
        m11_tk2_release_new_game(p);
        return refuse(view, "NEW GAME NOT COMMITTED");
    }
    m11_set_status(view, nullptr, nullptr);
    return 1;
}

int m11_tk2_preselection_handle_input(M11GameView *view, uint32_t token) {
    if (!view || view->kind != M11_GAME_KIND_TK2 || view->tk2.in_game) return 0;
    Tk2BootProfile *p = view->tk2.boot_profile;
    Tk2NewGameWorld *w = world_of(p);
    if (!w || p->committed || !p->graphics_owner) return 0;
    // Turns and steps answer 0 until the start area's view of the hall is
    // built (its scene has no builder yet).
    switch (token) {
    case M12_MENU_INPUT_LEFT:
    case M12_MENU_INPUT_TURN_LEFT: return tk2_v1_game_load_world_owner_turn_preselection(w, 1);
    case M12_MENU_INPUT_RIGHT:
    case M12_MENU_INPUT_TURN_RIGHT: return tk2_v1_game_load_world_owner_turn_preselection(w, 2);
    case M12_MENU_INPUT_UP: return tk2_v1_game_load_world_owner_move_preselection(w, 3);
    case M12_MENU_INPUT_STRAFE_RIGHT: return tk2_v1_game_load_world_owner_move_preselection(w, 4);
    case M12_MENU_INPUT_DOWN: return tk2_v1_game_load_world_owner_move_preselection(w, 5);
    case M12_MENU_INPUT_STRAFE_LEFT: return tk2_v1_game_load_world_owner_move_preselection(w, 6);
    case M12_MENU_INPUT_ACTION: {
        // The mirror on the wall the party faces recruits its champion, but
        // only from the wall's side it hangs on: one on the far face of that
        // wall looks the party's way and cannot be reached.
        static constexpr int k_dx[4] = {0, 1, 0, -1}, k_dy[4] = {-1, 0, 1, 0};
        const int f = w->facing & 3;
        const int x = w->party_x + k_dx[f], y = w->party_y + k_dy[f];
        const Tk2ChampionMirrorList &mirrors = p->graphics_owner->mirrors;
        for (int i = 0; i < mirrors.count && i < TK2_MIRRORS; ++i) {
            const Tk2ChampionMirror &m = mirrors.e[i];
            if (m.map == w->party_map && m.x == x && m.y == y && m.cell == ((f + 2) & 3))
                return m11_tk2_commit_prepared_champion(view, i);
        }
        return 0;
    }
    default: return 0;
    }
}

int m11_tk2_runtime_game_running(const M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_TK2 || !view->tk2.in_game) return 0;
    const Tk2BootProfile *p = view->tk2.boot_profile;
    return p && p->committed ? 1 : 0;
}

int m11_tk2_runtime_idle_tick(M11GameView *view) {
    if (!m11_tk2_runtime_game_running(view) || m11_tk2_note_party_death(view)) return 0;
    Tk2RuntimeCapture capture{};
    if (!tk2_v1_boot_runtime_tick(view->tk2.boot_profile, &capture)) return 0;
    ++view->tk2.frame_counter;
    m11_tk2_advance_music(view, M11_TK2_MUSIC_GAME_TICK_US);
    m11_sync_tk2_state_from_runtime(view);
    m11_tk2_tell_the_fight(view);
    m11_tk2_note_party_death(view);
    m11_tk2_age_status_line(view);
    return 1;
}

namespace {

// A fight's words: the champion's name as the party panel shows it, a
// creature's as the graphics data gives it (sub 24 of its category 15
// entry), "THE CREATURE" without one.
void champion_name(int index, char *out, size_t size) {
    std::snprintf(out, size, "A CHAMPION");
    const Tk2Runtime &r = g_tk2_runtime;
    if (index < 0 || index >= r.party.champion_count || index > 3) return;
    char name[sizeof r.party.champions[0].name + 1] = {};
    std::memcpy(name, r.party.champions[index].name, sizeof r.party.champions[0].name);
    size_t n = std::strlen(name);
    while (n > 0 && name[n - 1] == ' ') name[--n] = '\0';
    if (n) std::snprintf(out, size, "%s", name);
}

void creature_name(const M11GameView *view, int type, char *out, size_t size) {
    std::snprintf(out, size, "THE CREATURE");
    const Tk2BootProfile *p = view->tk2.boot_profile;
    Tk2CmdstrNameReceipt name{};
    if (!p || type < 0 || type > 255 || !p->graphics ||
        !tk2_v1_query_gdat_item_name_receipt(p->graphics, 15, type, &name) || !name.found ||
        name.name_length <= 0)
        return;
    std::snprintf(out, size, "%.*s", name.name_length, name.name);
}

bool is_death(const Tk2CombatNote &n) {
    return n.kind == TK2_COMBAT_CREATURE_DIED || n.kind == TK2_COMBAT_CHAMPION_DIED;
}

// One note in words; empty for a kind without any.
void note_line(const M11GameView *view, const Tk2CombatNote &n, char *line, size_t size) {
    // Room for the longest names; the status keeps what fits.
    char champion[16], creature[64];
    champion_name(n.champion, champion, sizeof champion);
    creature_name(view, n.creature_type, creature, sizeof creature);
    switch (n.kind) {
    case TK2_COMBAT_PARTY_HIT: std::snprintf(line, size, "%s HITS %s FOR %d", champion, creature, n.amount); break;
    case TK2_COMBAT_PARTY_MISS: std::snprintf(line, size, "%s MISSES %s", champion, creature); break;
    case TK2_COMBAT_CREATURE_HIT: std::snprintf(line, size, "%s HITS %s FOR %d", creature, champion, n.amount); break;
    case TK2_COMBAT_CREATURE_MISS: std::snprintf(line, size, "%s MISSES %s", creature, champion); break;
    case TK2_COMBAT_CREATURE_DIED: std::snprintf(line, size, "%s IS SLAIN", creature); break;
    case TK2_COMBAT_CHAMPION_DIED: std::snprintf(line, size, "%s DIES", champion); break;
    default: line[0] = '\0'; break;
    }
}

// How many ticks the status line has stood: 0 for one set since the last
// tick.
uint32_t line_age(const M11GameView *view) {
    const M11GameViewTk2Startup &s = view->tk2;
    return view->status_serial != s.status_serial_seen ? 0u
                                                       : s.frame_counter + M11_TK2_STATUS_LINE_TICKS - s.status_expires;
}

void tell_the_fight(M11GameView *view, bool answer) {
    if (!m11_tk2_runtime_game_running(view)) return;
    M11GameViewTk2Startup &s = view->tk2;
    Tk2CombatNote notes[TK2_COMBAT_NOTE_RING];
    const int n = tk2_v1_runtime_combat_notes_since(&s.combat_cursor, notes, TK2_COMBAT_NOTE_RING);
    // One line: the last death of these notes, else the last blow.
    const Tk2CombatNote *told = nullptr;
    for (int i = 0; i < n; ++i) {
        if (!told || is_death(notes[i]) || !is_death(*told)) told = &notes[i];
    }
    if (told) {
        char line[sizeof s.fight_line];
        note_line(view, *told, line, sizeof line);
        // The newest waits for its turn; a death is not put off by a blow.
        if (line[0] && (!s.fight_line[0] || is_death(*told) || !s.fight_line_death)) {
            std::snprintf(s.fight_line, sizeof s.fight_line, "%s", line);
            s.fight_line_death = is_death(*told) ? 1 : 0;
            s.fight_line_tick = s.frame_counter;
        }
    }
    // A line that waited its whole time is old news.
    if (s.fight_line[0] && s.frame_counter - s.fight_line_tick > M11_TK2_STATUS_LINE_TICKS) s.fight_line[0] = '\0';
    // Every line stands its first second, the fight's own and the answers
    // to the player's keys alike, but for the blow that is this key's own
    // answer.
    const bool line_up = view->status_message[0] && m11_tk2_status_line_shown(view);
    if (s.fight_line[0] && (answer || !line_up || line_age(view) >= M11_TK2_REPLY_HOLD_TICKS)) {
        m11_set_status(view, "", s.fight_line);
        s.fight_line[0] = '\0';
        s.fight_line_death = 0;
    }
    // A blow wakes a sleeping party: the line says so when nothing else did.
    const int asleep = tk2_v1_runtime_is_sleeping() ? 1 : 0;
    if (s.was_asleep && !asleep && !told) m11_set_status(view, "REST", "THE PARTY WAKES");
    s.was_asleep = asleep;
}

}  // namespace

void m11_tk2_tell_the_fight(M11GameView *view) { tell_the_fight(view, false); }

void m11_tk2_answer_with_the_fight(M11GameView *view) { tell_the_fight(view, true); }

void m11_tk2_age_status_line(M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_TK2) return;
    M11GameViewTk2Startup &s = view->tk2;
    if (view->status_serial == s.status_serial_seen) return;
    s.status_serial_seen = view->status_serial;
    s.status_expires = s.frame_counter + M11_TK2_STATUS_LINE_TICKS;
}

int m11_tk2_status_line_shown(const M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_TK2) return 0;
    const M11GameViewTk2Startup &s = view->tk2;
    // A status set since the last tick is new; a sleeping party's line
    // stands until it wakes; any other goes after its time.
    if (view->status_serial != s.status_serial_seen) return 1;
    if (m11_tk2_runtime_game_running(view) && tk2_v1_runtime_is_sleeping()) return 1;
    return s.frame_counter < s.status_expires ? 1 : 0;
}

int m11_tk2_note_party_death(M11GameView *view) {
    if (!m11_tk2_runtime_game_running(view) || !tk2_v1_runtime_party_is_dead()) {
        if (view && view->kind == M11_GAME_KIND_TK2) view->party_wiped = 0;
        return 0;
    }
    if (view->party_wiped) return 1;
    view->party_wiped = 1;
    view->inventory_open = 0;
    m11_set_status(view, "DEATH", "PARTY WIPED");
    return 1;
}

namespace {

// The text on the wall ahead, on its side that faces the party: the first
// text record of that square's chain on that cell whose text decodes; 1
// when one was read.
int read_wall_text_ahead(M11GameView *view, const Tk2RuntimeCapture &capture) {
    static constexpr int k_dx[4] = {0, 1, 0, -1}, k_dy[4] = {-1, 0, 1, 0};
    const Tk2Dungeon *d = view->tk2.boot_profile->dungeon;
    const int f = capture.facing & 3, map = capture.map;
    const int x = capture.party_x + k_dx[f], y = capture.party_y + k_dy[f];
    if (!d || map < 0 || map >= d->map_count || x < 0 || y < 0 || x >= d->width[map] || y >= d->height[map])
        return 0;
    int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    for (int n = 0; link >= 0 && link < 0xFFFE && n < 1024; ++n) {
        const uint16_t l = (uint16_t)link;
        int size = 0;
        const uint8_t *r = ((l >> 10) & 15) == 2 && (l >> 14) == ((f + 2) & 3)
                               ? tk2_v1_dungeon_get_thing_record(d, l, nullptr, nullptr, &size)
                               : nullptr;
        char text[128];
        if (r && size >= 4 && tk2_v1_g1_decode_dungeon_text(d, tk2_v1_dungeon_read_record_u16(d, r + 2) >> 3, text,
                                                            nullptr)) {
            for (char &c : text)
                if (c == '\n') c = ' ';
            // Title C's screen has no dialog for it: its status line shows
            // the text itself.
            m11_set_status(view, "TEXT PLAQUE", text);
            m11_set_inspect_readout(view, "TEXT PLAQUE", text);
            return 1;
        }
        link = tk2_v1_dungeon_get_next_thing(d, l);
    }
    return 0;
}

}  // namespace

int m11_tk2_runtime_handle_input(M11GameView *view, uint32_t token) {
    if (!m11_tk2_runtime_game_running(view)) return 0;
    if (token == M12_MENU_INPUT_REST) {
        const int asleep = !tk2_v1_runtime_is_sleeping();
        tk2_v1_runtime_set_sleeping(asleep);
        view->tk2.was_asleep = asleep;
        m11_set_status(view, "REST", asleep ? "R WAKES THE SLEEPING PARTY" : "THE PARTY WAKES");
        return 1;
    }
    int taken = 0;
    const int panel = m11_tk2_inventory_handle_input(view, token, &taken);
    if (taken) return panel;
    if (token == M12_MENU_INPUT_BACK) return ask_before_leaving(view);
    // A sleeping party answers only the rest key, which wakes it.
    if (tk2_v1_runtime_is_sleeping()) return 0;
    Tk2BootProfile *p = view->tk2.boot_profile;
    Tk2RuntimeCapture capture{};
    if (!tk2_v1_boot_runtime_capture(p, &capture)) return 0;
    const int facing = capture.facing & 3;
    int ok = 0;
    switch (token) {
    case M12_MENU_INPUT_UP: ok = tk2_v1_boot_runtime_move(p, facing, &capture); break;
    case M12_MENU_INPUT_DOWN: ok = tk2_v1_boot_runtime_move(p, facing + 2, &capture); break;
    case M12_MENU_INPUT_STRAFE_LEFT: ok = tk2_v1_boot_runtime_move(p, facing + 3, &capture); break;
    case M12_MENU_INPUT_STRAFE_RIGHT: ok = tk2_v1_boot_runtime_move(p, facing + 1, &capture); break;
    case M12_MENU_INPUT_LEFT:
    case M12_MENU_INPUT_TURN_LEFT: ok = tk2_v1_boot_runtime_turn(p, -1, &capture); break;
    case M12_MENU_INPUT_RIGHT:
    case M12_MENU_INPUT_TURN_RIGHT: ok = tk2_v1_boot_runtime_turn(p, 1, &capture); break;
    case M12_MENU_INPUT_CYCLE_CHAMPION:
        ok = tk2_v1_runtime_cycle_action_champion();
        if (ok) m11_set_status(view, nullptr, nullptr);
        break;
    case M12_MENU_INPUT_STAIRS:
        // Title A's stairs key: title C takes stairs as the party turns on
        // them, so the key takes the stairs it stands on, and says when
        // there are none.
        if (!tk2_v1_runtime_party_on_stairs()) {
            m11_set_status(view, "STAIRS", "NO STAIRS HERE");
            return 1;
        }
        ok = tk2_v1_boot_runtime_turn(p, 1, &capture);
        break;
    case M12_MENU_INPUT_PICK_UP:
    case M12_MENU_INPUT_DROP: {
        // A take or put-down that cannot be done says why rather than
        // passing unanswered.
        const bool held = tk2_v1_runtime_get_leader_hand_object() >= 0;
        if (token == M12_MENU_INPUT_PICK_UP) {
            ok = tk2_v1_runtime_pickup_floor_item(nullptr);
            if (!ok) m11_set_status(view, "HAND", held ? "THE HAND IS FULL" : "NOTHING HERE TO TAKE");
        } else {
            ok = tk2_v1_runtime_put_hand_on_party_square();
            if (!ok) m11_set_status(view, "HAND", held ? "IT CANNOT BE PUT DOWN HERE" : "NOTHING IN THE HAND");
        }
        break;
    }
    case M12_MENU_INPUT_USE_ITEM:
        // Title C's running game has no routine that eats or drinks: the
        // key says so rather than passing unanswered.
        m11_set_status(view, "USE", "NO EAT OR DRINK IN THIS EDITION");
        return 1;
    case M12_MENU_INPUT_ACCEPT:
        // Confirm reads the writing on the wall ahead; elsewhere it works
        // the square in front as the action key does.
        if (read_wall_text_ahead(view, capture)) return 1;
        [[fallthrough]];
    case M12_MENU_INPUT_ACTION: {
        // A mirror ahead recruits its champion, as the start area's do.
        Tk2MirrorRecruit recruit{};
        const int joined = tk2_v1_boot_runtime_recruit_mirror_ahead(p, &recruit);
        if (joined != 0) {
            static const char *const k_refusals[] = {"THE PARTY IS FULL", "ALREADY IN THE PARTY",
                                                     "THE CHAMPION CANNOT JOIN"};
            m11_set_status(view, "MIRROR", joined == 1 ? "A CHAMPION JOINS THE PARTY" : k_refusals[-joined - 1]);
            m11_sync_tk2_state_from_runtime(view);
            return joined == 1 ? 1 : 0;
        }
        // A creature ahead is struck, with bare hands when they are empty;
        // the fight's notes tell how it went.
        const int struck = tk2_v1_runtime_strike_ahead();
        if (struck < 0) {
            m11_set_status(view, "", "NO HAND IS READY YET");
            return 0;
        }
        if (struck > 0) {
            // The blow is this key's own answer: it takes the line.
            m11_tk2_answer_with_the_fight(view);
            return 1;
        }
        Tk2FrontCellAction action{};
        ok = tk2_v1_boot_runtime_action_front_cell(p, facing, &action);
        if (ok && action.inspect_title) m11_set_status(view, action.label, action.inspect_title);
        break;
    }
    case M12_MENU_INPUT_WALL_BUTTON_1:
    case M12_MENU_INPUT_WALL_BUTTON_2:
    case M12_MENU_INPUT_WALL_BUTTON_3: {
        // The Macintosh keys for the wall buttons of the view's thirds.
        Tk2MacWallResult pressed{};
        ok = tk2_v1_runtime_activate_mac_wall_button((int)(token - M12_MENU_INPUT_WALL_BUTTON_1), &pressed);
        m11_set_status(view, "TK2 MAC", ok ? "WALL BUTTON ACTIVATED" : "WALL BUTTON UNAVAILABLE");
        break;
    }
    default: return 0;
    }
    m11_sync_tk2_state_from_runtime(view);
    return ok ? 1 : 0;
}

int m11_tk2_runtime_facts(const M11GameView *view, M11Tk2RuntimeFacts *out) {
    if (!out) return 0;
    *out = M11Tk2RuntimeFacts{};
    out->map = out->party_x = out->party_y = out->facing = out->champions = -1;
    Tk2RuntimeCapture capture{};
    if (!m11_tk2_runtime_game_running(view) ||
        !tk2_v1_boot_runtime_capture(view->tk2.boot_profile, &capture) || !capture.valid)
        return 0;
    out->running = 1;
    out->map = capture.map;
    out->party_x = capture.party_x;
    out->party_y = capture.party_y;
    out->facing = capture.facing;
    out->champions = tk2_v1_runtime_get_champion_count();
    out->tick = capture.tick;
    return 1;
}
