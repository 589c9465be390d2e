/*
 * Runs the entrance of the game as a state machine over a caller-owned struct, and works out
 * clicks and drawing for champion mirrors. Control goes from the door animation, advanced by
 * ticks, to the hall, then to a live or dead champion after a mirror click, back to the hall on
 * recruiting, and to entering once the party has a member. The receipt builders read that state
 * and fill flat result structs without changing it. The second half has its own click state for
 * leader changes, and a chain that turns a wall sensor into a render receipt, a runtime decision
 * and host material, which is validated against a newly computed plan.
 */
#include "tk1/startup/tk1_entrance.h"

#include "tk1/view/tk1_screen_zones.h"

namespace {

constexpr int32_t kPortraitGraphic = 26;
constexpr int32_t kRebirthPanelGraphic = 40;
constexpr int32_t kHallScreenGraphic = 563;
constexpr int32_t kDoorFrameGraphic = 562;
// The portrait size is also the stride of the source grid, so a change here moves the source cell
// of each portrait as well as the size drawn.
constexpr int32_t kPortraitWidth = 32;
constexpr int32_t kPortraitHeight = 29;
constexpr int32_t kPortraitX = 96;
constexpr int32_t kPortraitY = 35;

// The array bound is tested apart from mirror_count, because the count is a plain field that a
// caller can set. The index is used last, so a slot of -1 or one past the end returns false before
// the array is read.
bool slot_in_use(const Tk1V1Entrance *e, int32_t slot) {
    return slot >= 0 && slot < e->mirror_count && slot < TK1_V1_MAX_MIRROR_SLOTS_PC34 && e->mirrors[slot].present;
}

// Gives null when selected_mirror is -1 or names an unused slot, so callers test the pointer
// instead of the index.
const Tk1V1EntranceMirror *selected(const Tk1V1Entrance *e) {
    return slot_in_use(e, e->selected_mirror) ? &e->mirrors[e->selected_mirror] : nullptr;
}

// Copies the mirror facts out of the route, so the route's champion, position and facing must be
// filled before this is called. Graphic, size and the draw flags stay zero for the caller to set.
Tk1V1EntranceRouteEntry entry_for(const Tk1V1EntranceMenuRoute &r, int32_t kind, const char *name) {
    Tk1V1EntranceRouteEntry x{};
    x.present = 1;
    x.kind = kind;
    x.selected_mirror = r.selected_mirror;
    x.champion = r.champion;
    x.map_x = r.map_x;
    x.map_y = r.map_y;
    x.facing = r.facing;
    x.overlay_name = name;
    return x;
}

// The source cell comes from the champion number with eight cells to a row: champion 10 is column
// 2, row 1, so source_x is 64 and source_y is 29.
Tk1V1EntranceRouteEntry portrait_entry(const Tk1V1EntranceMenuRoute &r, const char *name) {
    Tk1V1EntranceRouteEntry x = entry_for(r, 2, name);
    // A negative champion falls back to cell 0. Without this, -1 % 8 would give -1 and a source_x
    // of -32.
    const int32_t c = r.champion < 0 ? 0 : r.champion;
    x.graphic = kPortraitGraphic;
    x.source_x = (c % 8) * kPortraitWidth;
    x.source_y = (c / 8) * kPortraitHeight;
    x.width = kPortraitWidth;
    x.height = kPortraitHeight;
    x.dest_x = kPortraitX;
    x.dest_y = kPortraitY;
    x.draw = x.visible = x.interactive = x.owned = 1;
    return x;
}

void add(Tk1V1EntranceMenuRoute *r, const Tk1V1EntranceRouteEntry &x) {
    // A fifth entry is dropped without a signal. The route builder adds two at most, for a dead
    // champion who still needs rebirth.
    if (r->entry_count < 4) r->entries[r->entry_count++] = x;
}

void begin_click_result(const Tk1V1ChampionMirrorClickState *s, Tk1V1StatusBoxClick *out) {
    if (!out) return;
    *out = Tk1V1StatusBoxClick{};
    // Before and after start equal, so a click that is refused later reads as no change. Without a
    // state there is no leader to report and both are -1.
    out->leader_before = out->leader_after = s ? s->leader : -1;
    out->clicked_index = -1;
    // With a state, -1 means that no name zone was looked up, which keeps it apart from the 0 that
    // a lookup gives for a miss.
    out->zone_command = s ? -1 : 0;
    out->target = -1;
}

// The three outcomes shared by a leader change from a status box and from
// the set-leader command.
int set_leader(Tk1V1ChampionMirrorClickState *s, int32_t target, Tk1V1StatusBoxClick *out) {
    // Expects a state and a target from 0 to 3; both callers check this first, because health is
    // indexed here without a test. The return value is 1 when the leader really changed, and out
    // may be null.
    if (out) {
        out->set_leader_attempted = 1;
        out->target = target;
    }
    // Tested before health, so choosing the current leader reports already_leader even when that
    // champion has no health left.
    if (target == s->leader) {
        if (out) out->already_leader = 1;
        return 0;
    }
    if (s->health[target] == 0) {
        if (out) out->target_no_health = 1;
        return 0;
    }
    s->leader = target;
    if (out) {
        out->leader_changed = 1;
        out->leader_after = target;
    }
    return 1;
}

}  // namespace

void TK1_V1_Entrance_InitPc34Compat(Tk1V1Entrance *entrance) {
    if (!entrance) return;
    *entrance = Tk1V1Entrance{};
    entrance->state = TK1_V1_ENTRANCE_IDLE;
    // Slot 0 is a real mirror, so no selection has to be -1 and cannot be left at the zero from
    // the reset. The party slots below follow the same rule for champion 0.
    entrance->selected_mirror = -1;
    for (int32_t &p : entrance->party) p = -1;
    // Ten frames of 100 ms make the doors take at least one second to open.
    entrance->door_frame_count = 10;
    entrance->door_frame_ms = 100;
}

// Hands out slots in rising order, and nothing here gives one back. Returns -1 for a null
// entrance, a full table or a negative count. The champion number is stored as given, so
// duplicates and negative numbers are accepted.
int32_t TK1_V1_Entrance_AddMirrorPc34Compat(Tk1V1Entrance *entrance, int32_t champion, int32_t map_x, int32_t map_y,
                                            int32_t facing, int32_t needs_rebirth) {
    if (!entrance || entrance->mirror_count < 0 || entrance->mirror_count >= TK1_V1_MAX_MIRROR_SLOTS_PC34) return -1;
    const int32_t slot = entrance->mirror_count++;
    // The values are positional: present is 1, then the champion, recruited as 0, the rebirth
    // flag, the map position and the facing. Reordering the struct's fields would silently shift
    // them.
    entrance->mirrors[slot] = Tk1V1EntranceMirror{1, champion, 0, needs_rebirth, map_x, map_y, facing};
    return slot;
}

// Can be called from any state and restarts the animation at frame 0. The mirrors, the party and
// the selection are left alone. The given time is the reference for the first tick, so it must
// come from the same clock as the ticks.
void TK1_V1_Entrance_StartDoorAnimationPc34Compat(Tk1V1Entrance *entrance, uint32_t now_ms) {
    if (!entrance) return;
    entrance->state = TK1_V1_ENTRANCE_DOOR_ANIMATION;
    entrance->door_frame = 0;
    entrance->last_door_tick_ms = now_ms;
    entrance->door_done = 0;
}

// Returns 1 when a frame was advanced and 0 when nothing changed, so a host can use the result to
// decide on a redraw.
int TK1_V1_Entrance_TickDoorAnimationPc34Compat(Tk1V1Entrance *entrance, uint32_t now_ms) {
    if (!entrance || entrance->door_done || entrance->state != TK1_V1_ENTRANCE_DOOR_ANIMATION) return 0;
    // Unsigned difference: a millisecond clock that wrapped still counts forward.
    const uint32_t elapsed = now_ms - entrance->last_door_tick_ms;
    if (elapsed < (uint32_t)entrance->door_frame_ms) return 0;
    // One call advances one frame however late it comes. After 350 ms the door moves from frame 2
    // to 3, not to 5, and the next wait starts at now_ms.
    ++entrance->door_frame;
    entrance->last_door_tick_ms = now_ms;
    // The counter ends equal to the frame count: the tenth step makes it 10 while the last frame
    // is 9. Code that shows the frame has to clamp it, as the full start receipt does.
    if (entrance->door_frame >= entrance->door_frame_count) {
        entrance->door_done = 1;
        entrance->state = TK1_V1_ENTRANCE_HALL;
    }
    return 1;
}

// Works in the hall state alone, so a second mirror cannot be clicked while one is open. A refusal
// returns the zeroed transition with accepted at 0 and changes nothing in the entrance.
Tk1V1EntranceTransition TK1_V1_Entrance_ClickMirrorPc34Compat(Tk1V1Entrance *entrance, int32_t slot,
                                                              int32_t parameter) {
    Tk1V1EntranceTransition t{};
    if (!entrance || entrance->state != TK1_V1_ENTRANCE_HALL || !slot_in_use(entrance, slot)) return t;
    const Tk1V1EntranceMirror &m = entrance->mirrors[slot];
    // A mirror whose champion has joined the party stays in the table but can no longer be
    // selected.
    if (m.recruited) return t;
    entrance->selected_mirror = slot;
    entrance->click_parameter = parameter;
    // The rebirth flag picks the branch: a dead champion has to pass through resurrect or
    // reincarnate before recruiting becomes possible.
    entrance->state = m.needs_rebirth ? TK1_V1_ENTRANCE_DEAD_CHAMPION : TK1_V1_ENTRANCE_LIVE_CHAMPION;
    t.accepted = 1;
    t.new_state = entrance->state;
    t.selection_changed = 1;
    t.selected_mirror = slot;
    t.panel_changed = 1;
    return t;
}

int TK1_V1_Entrance_RecruitChampionPc34Compat(Tk1V1Entrance *entrance) {
    if (!entrance || entrance->state != TK1_V1_ENTRANCE_LIVE_CHAMPION) return 0;
    // Party members are stored at party_count, so the count must be from 0 to 3 before the write.
    // With three members the fourth goes to index 3; with four the call is refused.
    if (entrance->party_count < 0 || entrance->party_count > 3 || !slot_in_use(entrance, entrance->selected_mirror))
        return 0;
    Tk1V1EntranceMirror &m = entrance->mirrors[entrance->selected_mirror];
    if (m.recruited || m.needs_rebirth) return 0;
    // This mark stops the same mirror from being recruited twice, since the click handler refuses
    // recruited mirrors.
    m.recruited = 1;
    entrance->party[entrance->party_count++] = m.champion;
    // The selection is cleared together with the return to the hall, so the hall route carries no
    // champion from the mirror just used.
    entrance->selected_mirror = -1;
    entrance->state = TK1_V1_ENTRANCE_HALL;
    return 1;
}

// Clears the rebirth flag and keeps the mirror selected, so a recruit call can follow directly. It
// does not add the champion to the party.
int TK1_V1_Entrance_ResurrectPc34Compat(Tk1V1Entrance *entrance) {
    if (!entrance || entrance->state != TK1_V1_ENTRANCE_DEAD_CHAMPION) return 0;
    if (!slot_in_use(entrance, entrance->selected_mirror)) return 0;
    Tk1V1EntranceMirror &m = entrance->mirrors[entrance->selected_mirror];
    if (!m.needs_rebirth) return 0;
    m.needs_rebirth = 0;
    entrance->state = TK1_V1_ENTRANCE_LIVE_CHAMPION;
    return 1;
}

int TK1_V1_Entrance_ReincarnatePc34Compat(Tk1V1Entrance *entrance) {
    if (!entrance) return 0;
    // Also accepts the choice state, which the resurrect call refuses. On success it leaves the
    // same state behind: rebirth flag cleared, mirror still selected, live champion.
    if (entrance->state != TK1_V1_ENTRANCE_DEAD_CHAMPION && entrance->state != TK1_V1_ENTRANCE_DEAD_CHAMPION_CHOICE)
        return 0;
    if (!slot_in_use(entrance, entrance->selected_mirror)) return 0;
    Tk1V1EntranceMirror &m = entrance->mirrors[entrance->selected_mirror];
    if (!m.needs_rebirth) return 0;
    m.needs_rebirth = 0;
    entrance->state = TK1_V1_ENTRANCE_LIVE_CHAMPION;
    return 1;
}

void TK1_V1_Entrance_CancelSelectionPc34Compat(Tk1V1Entrance *entrance) {
    if (!entrance) return;
    entrance->selected_mirror = -1;
    // The range test depends on the live, dead and choice states being neighbours in the enum, in
    // that order. Outside that range the state is kept, so a cancel during the door animation does
    // not stop the doors.
    if (entrance->state >= TK1_V1_ENTRANCE_LIVE_CHAMPION && entrance->state <= TK1_V1_ENTRANCE_DEAD_CHAMPION_CHOICE)
        entrance->state = TK1_V1_ENTRANCE_HALL;
}

Tk1V1EntranceTransition TK1_V1_Entrance_FinalizePc34Compat(Tk1V1Entrance *entrance) {
    Tk1V1EntranceTransition t{};
    // An empty party cannot enter: the caller gets accepted as 0 and the state stays as it was.
    if (!entrance || entrance->party_count == 0) return t;
    entrance->state = TK1_V1_ENTRANCE_ENTERING;
    t.accepted = 1;
    t.new_state = TK1_V1_ENTRANCE_ENTERING;
    t.panel_changed = 1;
    t.dungeon_entry = 1;
    return t;
}

int TK1_V1_Entrance_IsCompletePc34Compat(const Tk1V1Entrance *entrance) {
    return entrance && entrance->state == TK1_V1_ENTRANCE_ENTERING ? 1 : 0;
}

int32_t TK1_V1_Entrance_GetPartyCountPc34Compat(const Tk1V1Entrance *entrance) {
    return entrance ? entrance->party_count : 0;
}

// Returns 1 whenever both pointers are given, even in a state with no entries. The mirror facts
// are filled first, then the permission flags, and last the route name and entries, because each
// step reads the results of the one before.
int TK1_V1_Entrance_BuildMenuRouteReceiptPc34Compat(const Tk1V1Entrance *entrance, Tk1V1EntranceMenuRoute *out) {
    if (!out) return 0;
    *out = Tk1V1EntranceMenuRoute{};
    if (!entrance) return 0;
    Tk1V1EntranceMenuRoute &r = *out;
    const int32_t state = entrance->state;
    r.valid = 1;
    r.state = state;
    r.selected_mirror = entrance->selected_mirror;
    // Starts at -1, since 0 is a valid champion, and stays so unless a mirror in use is selected.
    r.champion = -1;
    r.party_count = entrance->party_count;
    r.party_full = entrance->party_count > 3;
    r.route_name = "entrance-idle";
    const Tk1V1EntranceMirror *m = selected(entrance);
    if (m) {
        r.champion = m->champion;
        r.needs_rebirth = m->needs_rebirth;
        r.map_x = m->map_x;
        r.map_y = m->map_y;
        r.facing = m->facing;
    }
    // Like the cancel call, this needs the live, dead and choice states to be consecutive in the
    // enum.
    const bool choosing = state >= TK1_V1_ENTRANCE_LIVE_CHAMPION && state <= TK1_V1_ENTRANCE_DEAD_CHAMPION_CHOICE;
    const bool dead = state == TK1_V1_ENTRANCE_DEAD_CHAMPION || state == TK1_V1_ENTRANCE_DEAD_CHAMPION_CHOICE;
    r.hall = r.hall_menu = r.hall_wall = state == TK1_V1_ENTRANCE_HALL;
    r.champion_shown = r.portrait_shown = r.cancel_allowed = choosing && m;
    r.rebirth = r.choice_panel = r.resurrect_allowed = r.reincarnate_allowed = dead && m && m->needs_rebirth;
    r.recruit_allowed = state == TK1_V1_ENTRANCE_LIVE_CHAMPION;
    r.entering = state == TK1_V1_ENTRANCE_ENTERING;
    // Entering is possible from the hall with at least one member, and stays allowed once the
    // entering state is reached.
    r.enter_allowed = (r.hall && entrance->party_count > 0) || r.entering;
    r.needs_champion = r.hall && entrance->party_count == 0;
    r.actionable = r.hall || (choosing && m) || r.entering;

    // The branches give route kind 1 for the hall, 2 for a live champion, 4 for a live champion
    // with a full party, 3 for a dead one and 5 for entering. Idle and the door animation match no
    // branch and keep kind 0 with the name entrance-idle.
    if (state == TK1_V1_ENTRANCE_HALL) {
        r.route_kind = 1;
        r.route_name = r.needs_champion ? "hall-needs-champion" : "hall-enter-ready";
        Tk1V1EntranceRouteEntry x = entry_for(r, 1, "hall-mirror-wall-overlay");
        x.graphic = kHallScreenGraphic;
        x.width = 320;
        x.height = 200;
        x.blit = x.draw = x.visible = x.interactive = x.owned = 1;
        x.needs_champion = r.needs_champion;
        add(&r, x);
    } else if (state == TK1_V1_ENTRANCE_LIVE_CHAMPION) {
        r.route_kind = r.party_full ? 4 : 2;
        r.route_name = "live-champion-blocked";
        if (m) {
            // The name switches to can-recruit under the conditions that the recruit call tests:
            // not recruited, no rebirth needed and fewer than four members.
            if (!m->recruited && !m->needs_rebirth && entrance->party_count < 4) r.route_name = "live-champion-can-recruit";
            add(&r, portrait_entry(r, "live-champion-portrait-overlay"));
        }
    } else if (dead) {
        r.route_kind = 3;
        r.route_name = "dead-champion-blocked";
        if (m) {
            if (m->needs_rebirth) r.route_name = "dead-champion-choices";
            // The portrait is stored ahead of the rebirth panel, so a reader that goes through the
            // entries in order meets the portrait first.
            add(&r, portrait_entry(r, "dead-champion-portrait-overlay"));
            if (m->needs_rebirth) {
                Tk1V1EntranceRouteEntry x = entry_for(r, 3, "dead-champion-resurrect-overlay");
                x.graphic = kRebirthPanelGraphic;
                x.draw = x.visible = x.interactive = x.owned = 1;
                add(&r, x);
            }
        }
    } else if (state == TK1_V1_ENTRANCE_ENTERING) {
        r.route_kind = 5;
        r.route_name = "enter-dungeon";
        Tk1V1EntranceRouteEntry x = entry_for(r, 4, "enter-dungeon-overlay");
        x.graphic = -1;  // nothing to draw: the dungeon takes over
        x.visible = x.owned = 1;
        add(&r, x);
    }
    return 1;
}

// The micro map, start position and screen values are fixed; only the door and hall fields follow
// the entrance.
int TK1_V1_Entrance_BuildFullStartRenderReceiptPc34Compat(const Tk1V1Entrance *entrance,
                                                          Tk1V1EntranceFullStartRender *out) {
    if (!out) return 0;
    *out = Tk1V1EntranceFullStartRender{};
    if (!entrance) return 0;
    Tk1V1EntranceFullStartRender &r = *out;
    r.valid = 1;
    r.micro_map = 255;
    r.micro_width = 5;
    r.micro_height = 5;
    r.start_x = 2;
    r.start_y = 0;
    r.start_facing = 2;
    r.micro_ready = 1;
    r.flags[7] = 1;
    for (int i = 10; i < 15; ++i) r.flags[i] = 1;
    r.mode = 6;
    int32_t frame = entrance->door_frame;
    // After the animation door_frame equals the count, so with ten frames the value 10 is shown as
    // 9. A count of 0 would give -1 here, which the next line lifts to 0.
    if (frame >= entrance->door_frame_count) frame = entrance->door_frame_count - 1;
    if (frame < 0) frame = 0;
    r.door_frame = r.door_frame_shown = frame;
    r.animating = entrance->state == TK1_V1_ENTRANCE_DOOR_ANIMATION ? 1 : entrance->door_done;
    // True on frames 1, 4 and 7 of a ten-frame door, and only while the animation runs.
    r.rattle = entrance->state == TK1_V1_ENTRANCE_DOOR_ANIMATION && frame % 3 == 1;
    r.hall_like = entrance->state >= TK1_V1_ENTRANCE_HALL && entrance->state <= TK1_V1_ENTRANCE_DEAD_CHAMPION_CHOICE;
    r.screen_ready = 1;
    r.entrance_graphic = kHallScreenGraphic;
    r.door_frame_graphic = kDoorFrameGraphic;
    r.door_frame_count = entrance->door_frame_count;
    r.doors_ready = 1;
    r.complete = 1;
    r.provenance = "entrance screen 563 and door frames 562 over the 5x5 micro dungeon of map 255";
    return 1;
}

const char *TK1_V1_Entrance_SourceEvidencePc34Compat() {
    return "title A entrance: 10-frame door animation of 100 ms, the 5x5 micro dungeon of map 255 behind the "
           "doors, mirror click, recruit, resurrect, reincarnate; 24 mirror slots, 4 party slots";
}

// ---------------------------------------------------------------------------

void TK1_V1_ChampionMirror_InitClickStatePc34(Tk1V1ChampionMirrorClickState *state) {
    if (!state) return;
    *state = Tk1V1ChampionMirrorClickState{};
    // Set after the reset because 0 is a valid leader. party_count stays 0, so status-box commands
    // are refused until the caller fills it in.
    state->leader = -1;
    // A health of 0 blocks a champion from taking the lead, so the slots start above it.
    for (int32_t &h : state->health) h = 100;
}

// Maps a click to command 16 to 19, or 0 for a miss. Bit 2 of buttons must be set and y must be
// from 0 to 6. The name zones start 69 pixels apart and are 43 wide: x 70 lies in 69 to 111 and
// gives 17, while x 50 falls in the gap and gives 0.
int32_t TK1_V1_ChampionMirror_F0358ChampionNamesHandsCommandPc34(int32_t x, int32_t y, int32_t buttons) {
    if (!(buttons & 2) || x < 0 || y < 0 || y > 6) return 0;
    for (int32_t i = 0; i < 4; ++i)
        if (x >= 69 * i && x <= 69 * i + 42) return 16 + i;
    return 0;
}

// Commands 12 to 15 stand for boxes 0 to 3. The index is written even when the click is refused,
// and is -1 for other commands. This function sets flags in out but does not clear it, so the
// caller passes a zeroed struct.
int TK1_V1_ChampionMirror_F0380ShouldDispatchStatusBoxClickPc34(int32_t command, int32_t party_count,
                                                                int32_t candidate_open, int32_t *out_index,
                                                                Tk1V1StatusBoxClick *out) {
    const int32_t index = command >= 12 && command <= 15 ? command - 12 : -1;
    if (out_index) *out_index = index;
    if (index < 0) return 0;
    // Tested before the candidate, so a box without a champion reports beyond_party even while a
    // candidate is open. With two members, command 14 gives index 2 and is refused.
    if (index >= party_count) {
        if (out) out->refused_beyond_party = 1;
        return 0;
    }
    if (candidate_open) {
        if (out) out->refused_candidate_open = 1;
        return 0;
    }
    if (out) out->dispatched = 1;
    return 1;
}

int TK1_V1_ChampionMirror_F0368SetLeaderPc34(Tk1V1ChampionMirrorClickState *state, int32_t champion,
                                             Tk1V1StatusBoxClick *out) {
    begin_click_result(state, out);
    if (!state || champion < 0 || champion > 3) return 0;
    return set_leader(state, champion, out);
}

// Returns 1 only for a real leader change. A click that misses the names is refused without
// touching the state.
int TK1_V1_ChampionMirror_F0367ClickChampionStatusBoxPc34(Tk1V1ChampionMirrorClickState *state, int32_t champion,
                                                          int32_t x, int32_t y, int32_t buttons,
                                                          Tk1V1StatusBoxClick *out) {
    begin_click_result(state, out);
    if (!state || champion < 0 || champion > 3) return 0;
    if (out) out->clicked_index = champion;
    int32_t target = champion;
    // The open inventory's own champion takes the lead from anywhere in its
    // box; any other box only through a click on a name.
    if (champion + 1 != state->inventory_ordinal) {
        // The name that was hit decides the target, not the box: box 2 clicked at x 70 on the name
        // row makes champion 1 the target.
        const int32_t command = TK1_V1_ChampionMirror_F0358ChampionNamesHandsCommandPc34(x, y, buttons);
        if (out) out->zone_command = command;
        if (command < 16 || command > 19) return 0;
        target = command - 16;
    }
    return set_leader(state, target, out);
}

int TK1_V1_ChampionMirror_F0380ProcessStatusBoxClickPc34(Tk1V1ChampionMirrorClickState *state, int32_t command,
                                                         int32_t x, int32_t y, int32_t buttons,
                                                         Tk1V1StatusBoxClick *out) {
    begin_click_result(state, out);
    if (!state) return 0;
    int32_t index = -1;
    // The gate writes into its own struct because the click function called below resets out. Its
    // refusal flags are copied over by hand when the click stops here.
    Tk1V1StatusBoxClick gate{};
    if (!TK1_V1_ChampionMirror_F0380ShouldDispatchStatusBoxClickPc34(command, state->party_count,
                                                                     state->candidate_ordinal != 0, &index, &gate)) {
        if (out) {
            out->refused_beyond_party = gate.refused_beyond_party;
            out->refused_candidate_open = gate.refused_candidate_open;
        }
        return 0;
    }
    const int result = TK1_V1_ChampionMirror_F0367ClickChampionStatusBoxPc34(state, index, x, y, buttons, out);
    if (out) {
        // Set after the call for the same reason: the inner function starts by clearing out, so an
        // earlier value would be lost.
        out->dispatched = 1;
        out->clicked_index = index;
    }
    return result;
}

int TK1_V1_ChampionMirror_F0172FrontWallSensorReceiptPc34(int32_t sensor_type, int32_t sensor_data, int32_t extra,
                                                          int32_t wall_side, int32_t expected_side,
                                                          Tk1V1FrontWallSensor *out) {
    if (!out) return 0;
    *out = Tk1V1FrontWallSensor{};
    out->valid = 1;
    // Both the sensor type and the side have to match. The return value is 1 for any non-null out,
    // so callers must read is_mirror to learn whether there is a mirror.
    out->is_mirror = sensor_type == 127 && wall_side == expected_side;
    out->portrait_number = out->is_mirror ? sensor_data : -1;
    // The ordinal counts from one: sensor data 5 gives number 5 and ordinal 6, and -1 marks no
    // portrait in both fields.
    out->portrait_ordinal = out->is_mirror ? sensor_data + 1 : -1;
    out->extra = extra > 0 ? extra : 0;
    return 1;
}

// Returns 1 for a portrait that cannot be drawn too; drawable and the reasons carry the verdict.
// The target box is filled in either case.
int TK1_V1_ChampionMirror_BuildRenderReceiptPc34(const Tk1V1FrontWallSensor *sensor, Tk1V1MirrorRenderReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1MirrorRenderReceipt{};
    if (!sensor) return 0;
    Tk1V1MirrorRenderReceipt &r = *out;
    r.valid = 1;
    r.overlay = 1;
    r.provenance = "champion portrait of graphic 26 on the D1C front-wall mirror, 32x29 at (96, 35)";
    r.portrait_ordinal = sensor->portrait_ordinal;
    r.portrait_number = sensor->portrait_number;
    r.portrait_graphic = kPortraitGraphic;
    r.width = kPortraitWidth;
    r.height = kPortraitHeight;
    r.dest_x = kPortraitX;
    r.dest_y = kPortraitY;
    r.box_left = kPortraitX;
    // The box edges are inclusive, hence the -1: right is 96 + 32 - 1 = 127 and bottom is 35 + 29
    // - 1 = 63.
    r.box_right = kPortraitX + kPortraitWidth - 1;
    r.box_top = kPortraitY;
    r.box_bottom = kPortraitY + kPortraitHeight - 1;
    const int32_t n = sensor->portrait_number;
    if (!sensor->valid || !sensor->is_mirror) {
        r.not_drawable_reasons[0] = r.not_drawable_reasons[1] = r.not_drawable_reasons[3] = 1;
        return 1;
    }
    // There are 24 cells, three rows of eight, so a mirror with a number outside 0 to 23 gets
    // every reason set.
    if (n < 0 || n > 23) {
        for (int32_t &reason : r.not_drawable_reasons) reason = 1;
        return 1;
    }
    r.drawable = 1;
    // Portrait 13 is column 5, row 1, which gives source_x 160 and source_y 29.
    r.source_x = (n % 8) * kPortraitWidth;
    r.source_y = (n / 8) * kPortraitHeight;
    // The plan lookup is reported apart from drawable, and the runtime decision requires both.
    r.plan_found = tk1_v1_front_mirror_render_plan_pc34(n, &r.plan);
    return 1;
}

int TK1_V1_ChampionMirror_BuildViewportRenderReceiptPc34(int32_t draws_now, const Tk1V1FrontWallSensor *sensor,
                                                         Tk1V1MirrorRenderReceipt *out) {
    // The base receipt has to be built first, because it clears out and would wipe the viewport
    // fields.
    if (!TK1_V1_ChampionMirror_BuildRenderReceiptPc34(sensor, out)) return 0;
    out->viewport_draws_now = draws_now ? 1 : 0;
    if (draws_now && !out->drawable)
        for (int32_t &reason : out->not_drawable_reasons) reason = 1;
    return 1;
}

int TK1_V1_ChampionMirror_BuildViewportProjectionReceiptPc34(int32_t depth, int32_t lateral, int32_t wall,
                                                             int32_t mirror, int32_t ornament,
                                                             Tk1V1MirrorProjectionReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1MirrorProjectionReceipt{1, depth, lateral, wall, mirror, ornament, 0, 0, -1, 0};
    // With no mirror the receipt is still valid and echoes the inputs, but no overlay or triple is
    // looked up.
    if (mirror < 0) return 1;
    // The wall straight ahead takes the portrait overlay and returns before the table search, so
    // triple_index stays -1 for it.
    if (depth == 1 && lateral == 0 && wall == 12) {
        out->portrait_overlay = 1;
        return 1;
    }
    static const int32_t kTriples[15][3] = {
        {3, -2, 13}, {3, 2, 14}, {3, -1, 0}, {3, 1, 1},  {3, -1, 2}, {3, 0, 3}, {3, 1, 4},   {2, -1, 5},
        {2, 1, 6},   {2, -1, 7}, {2, 0, 8},  {2, 1, 9},  {1, -1, 10}, {1, 1, 11}, {1, 0, 12},
    };
    for (int32_t i = 0; i < 15; ++i) {
        // All three values must match one row: depth 2, lateral 0, wall 8 is found at index 10. An
        // unknown combination leaves triple_found at 0.
        if (kTriples[i][0] == depth && kTriples[i][1] == lateral && kTriples[i][2] == wall) {
            out->triple_found = 1;
            out->triple_index = i;
            out->drawn_by_ornament_pass = ornament == 43;
            break;
        }
    }
    return 1;
}

// Runs the chain from sensor to render receipt to host material. A return of 1 means the decision
// was made; whether the mirror is drawn is in d.drawn.
int TK1_V1_ChampionMirror_BuildRuntimeRenderDecisionPc34(const Tk1V1ChampionMirrorRuntimeInputs *inputs,
                                                          Tk1V1ChampionMirrorRuntimeDecision *out) {
    if (!out) return 0;
    *out = Tk1V1ChampionMirrorRuntimeDecision{};
    if (!inputs || !inputs->things) return 0;
    Tk1V1ChampionMirrorRuntimeDecision &d = *out;
    d.valid = 1;
    d.provenance = "front-wall champion mirror: sensor type 127 on the side faced, portrait of graphic 26 over the "
                   "mirror ornament of the D1C front wall, drawn before the object pass of the square";
    d.candidate_pending = inputs->candidate_pending ? 1 : 0;
    d.wall = inputs->wall;
    TK1_V1_ChampionMirror_F0172FrontWallSensorReceiptPc34(inputs->sensor_type, inputs->portrait, 0, inputs->wall_side,
                                                          inputs->expected_side, &d.sensor);
    TK1_V1_ChampionMirror_BuildViewportRenderReceiptPc34(inputs->draws_now, &d.sensor, &d.render);
    // The thing layer of the square in front is drawn after the mirror: an
    // object lying there covers it, it never hides it.
    d.objects_in_front = inputs->things->valid && inputs->things->is_object ? 1 : 0;
    Tk1V1ChampionMirrorHostMaterial &m = d.material;
    m.sensor_ready = d.sensor.valid && d.sensor.is_mirror ? 1 : 0;
    // Four conditions are joined here, so a portrait that could be drawn is still not ready when
    // the viewport does not draw now or no plan was found.
    m.render_ready = d.render.valid && d.render.drawable && d.render.plan_found && d.render.viewport_draws_now ? 1 : 0;
    m.mirror_graphic_ready = inputs->mirror_graphic_ready ? 1 : 0;
    m.things_ready = inputs->things->valid ? 1 : 0;
    m.portrait_number = d.render.portrait_number;
    if (m.render_ready) {
        // The geometry is taken from the plan and not from the receipt's own fields, since
        // validation later compares the material with a plan for the same portrait number. When
        // rendering is not ready these fields stay zero.
        const Tk1V1FrontMirrorPlan &plan = d.render.plan;
        m.portrait_graphic = plan.portrait.graphic;
        m.source_x = plan.portrait.src_x;
        m.source_y = plan.portrait.src_y;
        m.width = plan.portrait.width;
        m.height = plan.portrait.height;
        m.dest_x = plan.portrait.dst_x;
        m.dest_y = plan.portrait.dst_y;
        m.mirror_graphic = plan.mirror_graphic;
        m.mirror_x = plan.mirror_x;
        m.mirror_y = plan.mirror_y;
        m.mirror_width = plan.mirror_width;
        m.mirror_height = plan.mirror_height;
        m.viewport_draws = 1;
    }
    m.ready = m.sensor_ready && m.render_ready && m.mirror_graphic_ready && m.things_ready ? 1 : 0;
    d.drawn = m.ready;
    return 1;
}

// Rebuilds the plan from the portrait number and compares the portrait fields, so material that
// was changed or belongs to another portrait is refused.
int TK1_V1_ChampionMirror_ValidateHostMaterialReceiptPc34(const Tk1V1ChampionMirrorHostMaterial *m,
                                                          int32_t target_width, int32_t target_height,
                                                          int32_t atlas_width, int32_t atlas_height) {
    if (!m || !m->ready || !m->sensor_ready || !m->render_ready || !m->mirror_graphic_ready || !m->things_ready)
        return 0;
    Tk1V1FrontMirrorPlan plan;
    if (!tk1_v1_front_mirror_render_plan_pc34(m->portrait_number, &plan)) return 0;
    const Tk1V1BlitPiece &p = plan.portrait;
    if (m->portrait_graphic != p.graphic || m->source_x != p.src_x || m->source_y != p.src_y || m->width != p.width ||
        m->height != p.height || m->dest_x != p.dst_x || m->dest_y != p.dst_y)
        return 0;
    if (!tk1_v1_graphic_validate_champion_portrait_atlas_pc34(atlas_width, atlas_height) ||
        (int64_t)m->source_x + m->width > atlas_width || (int64_t)m->source_y + m->height > atlas_height)
        return 0;
    // A viewport draw does not go through the target rectangle, so the bounds test below is
    // skipped for it.
    if (m->viewport_draws && !m->host_draws) return 1;
    // A host draw must lie fully inside the target: a portrait 32 wide at x 96 needs a target at
    // least 128 wide.
    return m->host_draws && m->dest_x >= 0 && m->dest_y >= 0 && (int64_t)m->dest_x + m->width <= target_width &&
                   (int64_t)m->dest_y + m->height <= target_height
               ? 1
               : 0;
}

const char *TK1_V1_ChampionMirror_SourceEvidencePc34() {
    return "title A champion mirror: front-wall sensor type 127 with the portrait ordinal, portrait cells 32x29 "
           "of graphic 26 eight to a row, status-box clicks with the candidate gate and the leader change";
}
