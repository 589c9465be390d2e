/*
 * Moves a start-up flow from the title through stage select and the Soul Room into a dungeon, and
 * back to stage select after an exit. The flow holds the phase, the stage and the chosen mirrors;
 * small transition helpers change it, and the public calls check their input before using them. A
 * menu action becomes a plan, and executing the plan changes the flow and reports what changed.
 * Entering the forcefield then turns the chosen mirrors into a party, and only after that can the
 * dungeon be entered in the world. Snapshots and requests carry the flow's state out and rebuild
 * it.
 */
#include "veskar/startup/veskar_v1_startup_flow.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/party/veskar_v1_champions.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/world/veskar_v1_world_record.h"

// Indexed by mirror, giving an index into the roster: mirror 0 is roster entry 4, mirror 3 is
// entry 2. The listed values are 1 to 7 without repeats; entry 0 is left out because forcefield
// entry uses it for the hero's name.
const int g_vkr_mirror_to_track02_roster_index[VESKAR_MIRRORS] = {4, 1, 5, 2, 6, 3, 7};

namespace {

// Marks a free place in the flow's mirror list. Zero would not do, since 0 is a real mirror.
constexpr uint8_t kEmptySlot = 255;
// The one Japanese joined image of variant 4 whose roster the forcefield
// may read.
constexpr char kJpRev1Md5[] = "62a39bbf43415c9739c41c2481080a49";

// Stages count from 1, which leaves 0 free to mean that no stage is chosen.
bool valid_stage(int stage) { return stage >= 1 && stage <= 7; }
bool valid_mirror(int mirror) { return mirror >= 0 && mirror < VESKAR_MIRRORS; }

// The mask, the count and the list describe the same selection and must change together. The list
// is filled bytewise with the empty mark, which works because its entries are single bytes.
void clear_selection(VeskarV1StartupFlow *f) {
    f->mirror_mask = 0;
    f->mirror_count = 0;
    std::memset(f->mirrors, kEmptySlot, sizeof f->mirrors);
}

// An out-of-range stage becomes stage 1 instead of an error, so callers can pass a number they
// have not checked. Any mirrors chosen so far are dropped.
void to_stage_select(VeskarV1StartupFlow *f, int stage) {
    f->phase = VESKAR_STARTUP_STAGE_SELECT;
    f->stage = valid_stage(stage) ? stage : 1;
    clear_selection(f);
    f->soul_room_open = 0;
    f->entered = 0;
}

// Stores the stage as given, so callers must pass one from 1 to 7.
void to_soul_room(VeskarV1StartupFlow *f, int stage) {
    f->phase = VESKAR_STARTUP_SOUL_ROOM;
    f->stage = stage;
    clear_selection(f);
    f->soul_room_open = 1;
    f->entered = 0;
}

// The caller has checked the mirror and that a slot is free.
void append_mirror(VeskarV1StartupFlow *f, int mirror) {
    // The mask gets one bit per mirror: adding mirror 3 to mask 1 gives 1 | 8 = 9.
    f->mirror_mask = (uint8_t)(f->mirror_mask | (1u << mirror));
    // The list is packed from the front, so the count is also the index of the next free place.
    // Its order is the order in which companions later join the party.
    f->mirrors[f->mirror_count] = (uint8_t)mirror;
    ++f->mirror_count;
    // One mirror is enough to be ready; further mirrors leave the phase as it is.
    f->phase = VESKAR_STARTUP_READY;
}

// Shifts by the mirror number, so the number must be tested with valid_mirror first.
bool selected(const VeskarV1StartupFlow *f, int mirror) { return (f->mirror_mask >> mirror) & 1; }

bool in_soul_room(const VeskarV1StartupFlow *f) {
    // Relies on the order of the phase values: READY and IN_DUNGEON come after SOUL_ROOM and pass
    // this test as well.
    return f->stage != 0 && f->phase >= VESKAR_STARTUP_SOUL_ROOM;
}

// An unselected mirror appended: the rules the select and the toggle share.
int add_mirror(VeskarV1StartupFlow *f, int mirror) {
    if (!in_soul_room(f)) return VESKAR_STARTUP_NO_STAGE;
    if (f->mirror_count >= VESKAR_MIRROR_SLOTS) return VESKAR_STARTUP_PARTY_FULL;
    append_mirror(f, mirror);
    return VESKAR_STARTUP_OK;
}

// Cuts the text to fit and terminates it; a null or zero-sized buffer is skipped. Formats with
// fewer than two %s ignore the spare arguments.
void put_text(char *text, size_t size, const char *format, const char *a, const char *b = nullptr) {
    if (text && size) std::snprintf(text, size, format, a, b);
}

void clear_text(char *text, size_t size) {
    if (text && size) text[0] = '\0';
}

// Keeps at most 23 characters. Zeroing first guarantees the terminator and clears leftovers of a
// longer name; a null source gives an empty name.
void copy_name(char (&to)[24], const char *from) {
    std::memset(to, 0, sizeof to);
    if (from) std::strncpy(to, from, sizeof to - 1);
}

}  // namespace

VeskarV1StartupFlow *veskar_v1_startup_flow_init(VeskarV1StartupFlow *flow) {
    if (!flow) return nullptr;
    *flow = VeskarV1StartupFlow{};
    // Needed after the zeroing above, which would otherwise leave mirror 0 in each place of the
    // list.
    clear_selection(flow);
    return flow;
}

void veskar_v1_startup_flow_snapshot_init(VeskarV1StartupSnapshot *s) {
    if (!s) return;
    *s = VeskarV1StartupSnapshot{};
    s->stage = 1;
    // Snapshots mark an empty place with -1, while the flow uses 255; capturing converts between
    // the two.
    for (int32_t &m : s->mirrors) m = -1;
}

void veskar_v1_startup_action_init(VeskarV1StartupAction *a) {
    if (!a) return;
    *a = VeskarV1StartupAction{};
    a->mirror = -1;
}

void veskar_v1_startup_action_plan_init(VeskarV1StartupPlan *p) {
    if (!p) return;
    *p = VeskarV1StartupPlan{};
    p->mirror = -1;
}

void veskar_v1_startup_execution_init(VeskarV1StartupExecution *e) {
    if (!e) return;
    *e = VeskarV1StartupExecution{};
    e->soul_cursor = -1;
}

int veskar_v1_startup_stage_available(const VeskarV1Progression *p, int stage) {
    if (!p || !valid_stage(stage)) return 0;
    // Stages start at 1 and the array at 0, so stage 7 reads element 6. The range test above must
    // come first.
    const uint32_t s = p->dungeon_states[stage - 1];
    // A dungeon already in progress can be chosen again; any other state counts as locked.
    return s == VESKAR_DUNGEON_AVAILABLE || s == VESKAR_DUNGEON_IN_PROGRESS ? 1 : 0;
}

int veskar_v1_startup_show_stage_select(VeskarV1StartupFlow *flow, int stage) {
    if (!flow) return VESKAR_STARTUP_NULL;
    // Cannot fail on the stage: a bad number is shown as stage 1.
    to_stage_select(flow, stage);
    return VESKAR_STARTUP_OK;
}

int veskar_v1_startup_choose_stage(VeskarV1StartupFlow *flow,
                                   const VeskarV1Progression *progression, int stage) {
    if (!flow || !progression) return VESKAR_STARTUP_NULL;
    if (!valid_stage(stage)) return VESKAR_STARTUP_BAD_STAGE;
    if (!veskar_v1_startup_stage_available(progression, stage)) return VESKAR_STARTUP_STAGE_LOCKED;
    // Also clears an earlier selection, so choosing a stage again starts with no mirrors. The
    // failures above return before the flow is touched.
    to_soul_room(flow, stage);
    return VESKAR_STARTUP_OK;
}

int veskar_v1_startup_select_mirror(VeskarV1StartupFlow *flow, int mirror) {
    if (!flow) return VESKAR_STARTUP_NULL;
    if (!in_soul_room(flow)) return VESKAR_STARTUP_NO_STAGE;
    // Must come before the selected test, which shifts by this number.
    if (!valid_mirror(mirror)) return VESKAR_STARTUP_BAD_MIRROR;
    if (selected(flow, mirror)) return VESKAR_STARTUP_DUPLICATE_MIRROR;
    return add_mirror(flow, mirror);
}

int veskar_v1_startup_deselect_mirror(VeskarV1StartupFlow *flow, int mirror) {
    if (!flow) return VESKAR_STARTUP_NULL;
    if (!in_soul_room(flow)) return VESKAR_STARTUP_NO_STAGE;
    if (!valid_mirror(mirror)) return VESKAR_STARTUP_BAD_MIRROR;
    if (!selected(flow, mirror)) return VESKAR_STARTUP_MIRROR_NOT_SELECTED;
    // Clears just this mirror's bit: with mirrors 2 and 5 chosen the mask is 36, and removing 2
    // leaves 32.
    flow->mirror_mask = (uint8_t)(flow->mirror_mask & ~(1u << mirror));
    uint8_t kept[VESKAR_MIRROR_SLOTS];
    std::memset(kept, kEmptySlot, sizeof kept);
    int n = 0;
    // Closes the gap while keeping the order of the rest: a list of 2, 5 without 2 becomes 5
    // followed by 255. The next append relies on there being no holes.
    for (uint8_t m : flow->mirrors) {
        if (m != kEmptySlot && m != mirror) kept[n++] = m;
    }
    std::memcpy(flow->mirrors, kept, sizeof kept);
    flow->mirror_count = (uint8_t)n;
    // Removing the last mirror takes the phase back from READY to SOUL_ROOM.
    flow->phase = n > 0 ? VESKAR_STARTUP_READY : VESKAR_STARTUP_SOUL_ROOM;
    return VESKAR_STARTUP_OK;
}

int veskar_v1_startup_toggle_mirror(VeskarV1StartupFlow *flow, int mirror, int *added) {
    // Cleared before any check, so both a failure and a removal report 0; only a successful add
    // sets it to 1.
    if (added) *added = 0;
    if (!flow) return VESKAR_STARTUP_NULL;
    if (!valid_mirror(mirror)) return VESKAR_STARTUP_BAD_MIRROR;
    // Neither branch tests for the Soul Room here because the deselect and add_mirror each do so.
    // A bad mirror is therefore reported ahead of a missing stage, the reverse of the select call.
    if (selected(flow, mirror)) return veskar_v1_startup_deselect_mirror(flow, mirror);
    const int rc = add_mirror(flow, mirror);
    if (rc == VESKAR_STARTUP_OK && added) *added = 1;
    return rc;
}

int veskar_v1_startup_flow_rebuild_from_snapshot(const VeskarV1StartupSnapshot *snap,
                                                 const VeskarV1Progression *progression,
                                                 VeskarV1StartupFlow *flow) {
    if (!snap || !progression || !flow) return VESKAR_STARTUP_NULL;
    // A stage outside 1 to 7 is replaced by 1 and never reported as an error.
    const int s = valid_stage((int)snap->stage) ? (int)snap->stage : 1;
    // The old flow is gone from here on. A later error does not bring it back: STAGE_LOCKED leaves
    // a freshly initialised flow, PARTY_FULL one with its mirror list filled.
    veskar_v1_startup_flow_init(flow);
    switch (snap->phase) {
    case VESKAR_STARTUP_TITLE: return VESKAR_STARTUP_OK;
    case VESKAR_STARTUP_STAGE_SELECT: to_stage_select(flow, s); return VESKAR_STARTUP_OK;
    // Restores the phase and stage but no mirrors, and leaves soul_room_open at 0, so forcefield
    // entry refuses such a flow.
    case VESKAR_STARTUP_IN_DUNGEON:
        flow->phase = VESKAR_STARTUP_IN_DUNGEON;
        flow->stage = s;
        flow->entered = 1;
        return VESKAR_STARTUP_OK;
    case VESKAR_STARTUP_SOUL_ROOM:
    case VESKAR_STARTUP_READY: break;
    // Any other phase value is treated as a Soul Room, but only if the stage is available. The
    // named phases are restored without consulting the progression.
    default:
        if (!veskar_v1_startup_stage_available(progression, s)) return VESKAR_STARTUP_STAGE_LOCKED;
        break;
    }
    to_soul_room(flow, s);
    bool appended = false;
    // First pass: takes mirrors in list order so the party order survives. An entry counts only if
    // its mask bit is set too, and repeats are skipped. The range test guards the shift against
    // the -1 of empty places.
    for (int k = 0; k < VESKAR_MIRROR_SLOTS && k < snap->mirror_count; ++k) {
        const int m = snap->mirrors[k];
        if (valid_mirror(m) && ((snap->mirror_mask >> m) & 1) && !selected(flow, m)) {
            append_mirror(flow, m);
            appended = true;
        }
    }
    // Second pass: mirrors in the mask but not in the list follow in ascending order. With mask 34
    // (mirrors 1 and 5) and a list holding only 5, the result is 5, then 1.
    for (int m = 0; m < VESKAR_MIRRORS; ++m) {
        if (!((snap->mirror_mask >> m) & 1) || selected(flow, m)) continue;
        if (flow->mirror_count >= VESKAR_MIRROR_SLOTS) return VESKAR_STARTUP_PARTY_FULL;
        append_mirror(flow, m);
        appended = true;
    }
    // Kept as the original does: a snapshot that says "ready" stays ready even
    // when it carried no mirror.
    if (snap->phase == VESKAR_STARTUP_READY && !appended) flow->phase = VESKAR_STARTUP_READY;
    return VESKAR_STARTUP_OK;
}

int veskar_v1_startup_flow_snapshot_from_request(const VeskarV1StartupFlowRequest *request,
                                                 VeskarV1StartupSnapshot *snapshot) {
    // Returns 1 or 0, not one of the start-up result codes.
    if (!request || !snapshot) return 0;
    veskar_v1_startup_flow_snapshot_init(snapshot);
    snapshot->phase = request->phase;
    snapshot->stage = request->stage;
    // Only the low eight bits survive the cast.
    snapshot->mirror_mask = (uint8_t)request->mirror_mask;
    // Limited before it is narrowed to a byte, because a bare cast would turn -1 into 255 and 256
    // into 0.
    const int32_t count = request->mirror_count;
    snapshot->mirror_count = (uint8_t)(count < 0                     ? 0
                                       : count > VESKAR_MIRROR_SLOTS ? VESKAR_MIRROR_SLOTS
                                                                     : count);
    // Places beyond the given length keep the -1 from the init. With a null list they are all -1,
    // and the rebuild then works from the mask alone.
    for (size_t k = 0; k < (size_t)VESKAR_MIRROR_SLOTS && k < request->mirror_list_length; ++k)
        snapshot->mirrors[k] = request->mirrors ? request->mirrors[k] : -1;
    return 1;
}

int veskar_v1_startup_flow_rebuild_from_request(const VeskarV1StartupFlowRequest *request,
                                                const VeskarV1Progression *progression,
                                                VeskarV1StartupFlow *flow) {
    VeskarV1StartupSnapshot snap;
    // Fails only for a null request; the progression and the flow are checked by the rebuild that
    // follows.
    if (!veskar_v1_startup_flow_snapshot_from_request(request, &snap)) return VESKAR_STARTUP_NULL;
    return veskar_v1_startup_flow_rebuild_from_snapshot(&snap, progression, flow);
}

int veskar_v1_startup_flow_rebuild_from_facts(uint32_t phase, uint32_t stage, uint32_t mirror_mask,
                                              int32_t mirror_count, const int32_t *mirrors,
                                              size_t mirror_list_length,
                                              const VeskarV1Progression *progression,
                                              VeskarV1StartupFlow *flow) {
    // Filled by position, so these values must stay in the order of the struct's fields.
    const VeskarV1StartupFlowRequest request{phase,        stage,   mirror_mask,
                                             mirror_count, mirrors, mirror_list_length};
    return veskar_v1_startup_flow_rebuild_from_request(&request, progression, flow);
}

void veskar_v1_startup_flow_capture_snapshot(const VeskarV1StartupFlow *flow,
                                             VeskarV1StartupSnapshot *snapshot) {
    if (!snapshot) return;
    // Done before the flow is tested, so a null flow still yields a usable empty snapshot.
    veskar_v1_startup_flow_snapshot_init(snapshot);
    if (!flow) return;
    // The entered and soul_room_open flags are not captured; a rebuild derives them from the
    // phase.
    snapshot->phase = flow->phase;
    snapshot->stage = (uint32_t)flow->stage;
    snapshot->mirror_mask = flow->mirror_mask;
    snapshot->mirror_count = flow->mirror_count;
    for (int k = 0; k < VESKAR_MIRROR_SLOTS; ++k)
        snapshot->mirrors[k] = flow->mirrors[k] == kEmptySlot ? -1 : flow->mirrors[k];
}

int veskar_v1_startup_plan_for_action(const VeskarV1StartupAction *action,
                                      VeskarV1StartupPlan *plan) {
    if (!plan) return 0;
    // Reset ahead of the action check, so a failed call does not leave an old plan behind.
    veskar_v1_startup_action_plan_init(plan);
    if (!action) return 0;
    struct Texts {
        const char *title, *message, *alt_message, *failure_message;
    };
    // Indexed by action kind, so the rows must follow the order of the kinds, with one row for
    // each. The plan keeps pointers into this table, which stay valid because the strings have
    // static lifetime.
    static const Texts texts[] = {
        {nullptr, nullptr, nullptr, nullptr},
        {"RETURN", "BACK TO LAUNCHER", nullptr, nullptr},
        {"STARTUP", "STAGE SELECT", nullptr, nullptr},
        {"STARTUP", "STAGE CURSOR", nullptr, nullptr},
        {"STARTUP", "CONTINUE LOADED", nullptr, "CONTINUE FAILED"},
        {"STARTUP", "SOUL ROOM", nullptr, "STAGE LOCKED"},
        {"STARTUP", "SOUL ROOM CURSOR", nullptr, nullptr},
        {"STARTUP", "HERO RESURRECTED", "HERO RELEASED", "SOUL ROOM ERROR"},
        {"BOOT", "VESKAR READY", nullptr, "FORCEFIELD FAILED"},
    };
    plan->stage = action->stage;
    plan->soul_cursor = action->soul_cursor;
    plan->continue_selected = action->continue_selected ? 1 : 0;
    plan->mirror = action->mirror;
    // Guards the table lookup. An unknown kind returns 0 with the operands copied but the kind
    // still at its initial value.
    if (action->kind > VESKAR_ACTION_ENTER_FORCEFIELD) return 0;
    plan->kind = action->kind;
    const Texts &t = texts[action->kind];
    plan->title = t.title;
    plan->message = t.message;
    plan->alt_message = t.alt_message;
    plan->failure_message = t.failure_message;
    return 1;
}

int veskar_v1_startup_execute_flow_plan(const VeskarV1StartupPlan *plan,
                                        const VeskarV1Progression *progression,
                                        VeskarV1StartupFlow *flow,
                                        VeskarV1StartupExecution *execution) {
    // Stands in when the caller wants no report, so the code below can write results without
    // testing for null.
    VeskarV1StartupExecution local;
    VeskarV1StartupExecution &e = execution ? *execution : local;
    veskar_v1_startup_execution_init(&e);
    if (!plan || !flow) {
        e.result = VESKAR_STARTUP_NULL;
        return 0;
    }
    switch (plan->kind) {
    case VESKAR_ACTION_SHOW_STAGE_SELECT:
        to_stage_select(flow, plan->stage);
        e.handled = e.flow_changed = 1;
        // Each _set flag says that the value beside it is meant to be applied; values without
        // their flag are only defaults.
        e.soul_cursor_set = 1;
        e.soul_cursor = plan->soul_cursor;
        e.continue_set = 1;
        e.continue_selected = plan->continue_selected;
        return 1;
    case VESKAR_ACTION_MOVE_STAGE_CURSOR:
        // The stage-select cursor: stored as given, with no range test.
        flow->stage = plan->stage;
        e.handled = e.flow_changed = 1;
        e.continue_set = 1;
        e.continue_selected = plan->continue_selected;
        return 1;
    case VESKAR_ACTION_CHOOSE_STAGE: {
        // A refused stage still counts as handled, and the call returns 1. Callers must read the
        // result to learn whether the stage was chosen.
        e.handled = 1;
        e.soul_cursor = 0;
        e.continue_selected = 0;
        if (!progression)
            e.result = VESKAR_STARTUP_NULL;
        else if (!valid_stage(plan->stage))
            e.result = VESKAR_STARTUP_BAD_STAGE;
        else if (!veskar_v1_startup_stage_available(progression, plan->stage))
            e.result = VESKAR_STARTUP_STAGE_LOCKED;
        // The init left the result at OK, so it still holds here only if none of the checks
        // failed. The flow and the _set flags change in that case alone.
        if (e.result == VESKAR_STARTUP_OK) {
            to_soul_room(flow, plan->stage);
            e.flow_changed = e.soul_cursor_set = e.continue_set = 1;
        }
        return 1;
    }
    // Only reports the new cursor; the flow does not store it.
    case VESKAR_ACTION_MOVE_SOUL_CURSOR:
        e.handled = 1;
        e.soul_cursor_set = 1;
        e.soul_cursor = plan->soul_cursor;
        return 1;
    case VESKAR_ACTION_TOGGLE_MIRROR: {
        e.handled = 1;
        const int m = plan->mirror;
        int added = 0;
        e.result = valid_mirror(m) ? veskar_v1_startup_toggle_mirror(flow, m, &added)
                                   : VESKAR_STARTUP_BAD_MIRROR;
        e.mirror_added = added;
        // Set for an add and for a removal alike; mirror_added tells the two apart.
        e.flow_changed = e.result == VESKAR_STARTUP_OK ? 1 : 0;
        return 1;
    }
    // No action, return to launcher, continue and enter forcefield end here with handled at 0, so
    // the caller has to carry them out.
    default: return 0;
    }
}

int veskar_v1_startup_enter_forcefield_with_track02_roster(
    VeskarV1StartupFlow *flow, VeskarV1Party *party, const uint8_t *image, uint64_t image_size,
    const char *track02_md5, const char *const *roster_names, size_t roster_name_count) {
    return veskar_v1_startup_enter_forcefield_with_proven_track02_roster(
        flow, party, image, image_size, track02_md5, roster_names, roster_name_count, nullptr);
}

int veskar_v1_startup_enter_forcefield_with_proven_track02_roster(
    VeskarV1StartupFlow *flow, VeskarV1Party *party, const uint8_t *image, uint64_t image_size,
    const char *track02_md5, const char *const *roster_names, size_t roster_name_count,
    const VeskarV1Track02Proof *proof) {
    if (!flow || !party || !image || !image_size || !track02_md5 || !track02_md5[0])
        return VESKAR_STARTUP_NULL;
    const int variant = veskar_v1_track02_variant_for_md5(track02_md5);
    // Variant 4 needs its exact checksum as well, since the variant number alone does not settle
    // which image it is.
    const bool jp = variant == 1 || (variant == 4 && std::strcmp(track02_md5, kJpRev1Md5) == 0);
    const bool us = variant == 2 || variant == 3 || variant == 5;
    if (!jp && !us) return VESKAR_STARTUP_NOT_READY;
    if (!in_soul_room(flow)) return VESKAR_STARTUP_NO_STAGE;
    // Mirrors are not required: with an open Soul Room and none chosen, the hero enters alone.
    if (!flow->soul_room_open) return VESKAR_STARTUP_NOT_READY;
    // Both copies are taken before the first change so that a late failure can restore everything.
    // The party copy is allocated without exceptions, and running out of memory returns with
    // nothing altered.
    const VeskarV1StartupFlow flow_before = *flow;
    std::unique_ptr<VeskarV1Party> party_before(new (std::nothrow) VeskarV1Party(*party));
    if (!party_before) return VESKAR_STARTUP_NOT_READY;

    flow->phase = VESKAR_STARTUP_IN_DUNGEON;
    flow->entered = 1;
    const int stage = flow->stage;
    // Overwrites the whole party, which is why the previous hero is read from the saved copy.
    veskar_v1_party_init(party, stage);
    const VeskarV1Champion &old_hero = party_before->champions[0];
    // A supplied name goes onto the newly initialised hero. Without one, a previous hero who has a
    // name is kept with the full record; otherwise the hero from the init stays.
    if (roster_names && roster_name_count >= 1 && roster_names[0] && roster_names[0][0]) {
        copy_name(party->champions[0].name, roster_names[0]);
    } else if (old_hero.name[0]) {
        party->champions[0] = old_hero;
    }
    // Slot 0 is the hero's, so companions fill slots 1 to 3.
    int slot = 1;
    for (int k = 0; k < flow->mirror_count && slot < 4; ++k) {
        const int m = flow->mirrors[k];
        if (!valid_mirror(m) || !selected(flow, m)) continue;
        // For example, mirrors 3 and 0 chosen in that order ask for roster entry 2 in slot 1 and
        // entry 4 in slot 2.
        const int r = g_vkr_mirror_to_track02_roster_index[m];
        // A refused companion does not use up the slot, so the party has no gaps and the final
        // slot number equals the champion count.
        if (veskar_v1_party_set_companion(party, slot, r, stage) != 0) continue;
        const char *name =
            roster_names && roster_name_count > (size_t)r ? roster_names[r] : nullptr;
        copy_name(party->champions[slot].name, name && name[0] ? name : nullptr);
        ++slot;
    }
    party->champion_count = slot;
    party->leader = 0;
    // Runs last because it works on the finished party. A zero result undoes the entry, restoring
    // both the flow and the party.
    const int refreshed =
        veskar_v1_party_refresh_source_records_proven(party, us, image, image_size, track02_md5, proof);
    if (!refreshed) {
        *flow = flow_before;
        *party = *party_before;
        return VESKAR_STARTUP_NOT_READY;
    }
    return VESKAR_STARTUP_OK;
}

int veskar_v1_startup_enter_forcefield(VeskarV1StartupFlow *flow, VeskarV1Party *party) {
    // Without a disc image there is nothing to build the party from, so this never enters and
    // changes nothing.
    return flow && party ? VESKAR_STARTUP_NOT_READY : VESKAR_STARTUP_NULL;
}

int veskar_v1_startup_enter_forcefield_with_roster(VeskarV1StartupFlow *flow,
                                                   VeskarV1Party *party) {
    return veskar_v1_startup_enter_forcefield(flow, party);
}

namespace {

bool entered_dungeon(const VeskarV1StartupFlow *f) {
    return f->phase == VESKAR_STARTUP_IN_DUNGEON && f->stage != 0 && f->entered;
}

// The dungeon entered in the world: the progression's entry, then the world
// reset for it with its levels marked unloaded.
int enter_dungeon(VeskarV1StartupFlow *flow, VeskarV1World *world) {
    if (!entered_dungeon(flow)) return VESKAR_STARTUP_NOT_READY;
    // Comes before the world reset, so a refused entry leaves the world's levels alone. Here 0
    // means success.
    if (veskar_v1_dungeon_enter(&world->progression, flow->stage) != 0)
        return VESKAR_STARTUP_DUNGEON_ENTRY;
    veskar_v1_world_reset_for_dungeon(world, flow->stage);
    for (int32_t &loaded : world->level_loaded[flow->stage - 1]) loaded = 0;
    return VESKAR_STARTUP_OK;
}

}  // namespace

int veskar_v1_startup_enter_runtime_from_forcefield(VeskarV1StartupFlow *flow, VeskarV1World *world,
                                                    VeskarV1LevelLoadFn load_level, void *context,
                                                    char *text, size_t text_size) {
    // Clears the message first, so an early return does not leave text from a previous call.
    clear_text(text, text_size);
    if (!flow || !world || !load_level) return VESKAR_STARTUP_NULL;
    const int entry = enter_dungeon(flow, world);
    if (entry != VESKAR_STARTUP_OK) {
        put_text(text, text_size, "startup-flow dungeon enter failed: %s",
                 entry == VESKAR_STARTUP_NOT_READY ? "not-ready" : "dungeon-entry");
        return entry;
    }
    char detail[160] = {};
    // The progression has been entered and the world reset by now, and a failed load undoes
    // neither.
    if (!load_level(world, flow->stage, context, detail, sizeof detail)) {
        // The loader writes this buffer itself, so the last byte is forced to zero before it is
        // read as a string.
        detail[sizeof detail - 1] = '\0';
        if (detail[0])
            put_text(text, text_size, "Veskar level load failed: %s", detail);
        else
            put_text(text, text_size, "Veskar level load failed", nullptr);
        return VESKAR_STARTUP_LEVEL_LOAD;
    }
    detail[sizeof detail - 1] = '\0';
    if (text && text_size)
        std::snprintf(text, text_size, "startup-flow stage=%d phase=%s party=%d companions=%d; %s",
                      flow->stage, veskar_v1_startup_phase_name(flow->phase),
                      (int)world->party.champion_count, (int)flow->mirror_count, detail);
    return VESKAR_STARTUP_OK;
}

int veskar_v1_startup_enter_world_from_forcefield(VeskarV1StartupFlow *flow, VeskarV1World *world) {
    if (!flow || !world) return VESKAR_STARTUP_NULL;
    // Enters without loading: the stage's levels stay marked unloaded for the caller to deal with.
    return enter_dungeon(flow, world);
}

int veskar_v1_startup_return_to_stage_select_after_exit(VeskarV1World *world,
                                                        VeskarV1StartupFlow *flow, char *text,
                                                        size_t text_size) {
    clear_text(text, text_size);
    if (!world || !flow) return VESKAR_STARTUP_NULL;
    // Nothing changes until the world has marked its exit open.
    if (!world->exit_open) {
        put_text(text, text_size, "dungeon completion lacks source campaign receipt", nullptr);
        return VESKAR_STARTUP_DUNGEON_ENTRY;
    }
    // Here 0 means refused, unlike veskar_v1_dungeon_enter. A refusal is accepted when the quest
    // is already complete, so the final return can still go through.
    if (veskar_v1_dungeon_exit(&world->progression) == 0 &&
        veskar_v1_quest_complete(&world->progression) == 0) {
        put_text(text, text_size, "dungeon exit rejected", nullptr);
        return VESKAR_STARTUP_DUNGEON_ENTRY;
    }
    veskar_v1_party_dungeon_exit(&world->party, nullptr);
    // The companions leave and the hero alone goes back, as leader; mirrors are chosen afresh for
    // the next stage.
    world->party.champion_count = 1;
    world->party.leader = 0;
    // Read after the exit call, so it is the dungeon the progression names now, not necessarily
    // the one just left.
    const int next = (int)world->progression.current_dungeon;
    world->current_dungeon = next;
    world->current_level = 0;
    world->quest_item_count = 0;
    world->exit_open = 0;
    // Clears the flags of all dungeons, not just the one left.
    std::memset(world->level_loaded, 0, sizeof world->level_loaded);
    // If the next number is outside 1 to 7 the flow shows stage 1, while the world keeps the
    // number as it is.
    to_stage_select(flow, next);
    if (veskar_v1_quest_complete(&world->progression)) {
        put_text(text, text_size, "quest complete", nullptr);
    } else if (text && text_size) {
        std::snprintf(text, text_size, "dungeon complete; next stage=%d", next);
    }
    return VESKAR_STARTUP_OK;
}

const char *veskar_v1_startup_phase_name(uint32_t phase) {
    // The order must match the phase values, which index it directly. The argument is unsigned, so
    // one upper bound is enough.
    static const char *const names[] = {"title", "stage-select", "soul-room", "ready",
                                        "in-dungeon"};
    return phase <= VESKAR_STARTUP_IN_DUNGEON ? names[phase] : "unknown";
}

const char *veskar_v1_startup_result_name(int result) {
    static const char *const names[] = {"ok",
                                        "null",
                                        "bad-stage",
                                        "stage-locked",
                                        "bad-mirror",
                                        "duplicate-mirror",
                                        "party-full",
                                        "no-stage",
                                        "not-ready",
                                        "mirror-not-selected",
                                        "dungeon-entry",
                                        "level-load"};
    // Result codes run from 0 down to -11 and are negated to index the table: -3 gives
    // "stage-locked".
    return result <= 0 && result >= -11 ? names[-result] : "unknown";
}

const char *veskar_v1_startup_action_name(uint32_t kind) {
    // Follows the same order as the text table in veskar_v1_startup_plan_for_action; a new kind
    // needs an entry in both.
    static const char *const names[] = {"none",
                                        "return-to-launcher",
                                        "show-stage-select",
                                        "move-stage-cursor",
                                        "continue-save",
                                        "choose-stage",
                                        "move-soul-cursor",
                                        "toggle-mirror",
                                        "enter-forcefield"};
    return kind <= VESKAR_ACTION_ENTER_FORCEFIELD ? names[kind] : "unknown";
}

const char *veskar_v1_startup_class_name(int class_index) {
    static const char *const names[] = {"FIGHTER", "NINJA", "PRIEST", "WIZARD"};
    return class_index >= 0 && class_index <= 3 ? names[class_index] : "UNKNOWN";
}

int veskar_v1_startup_roster_index_for_mirror(int mirror) {
    return valid_mirror(mirror) ? g_vkr_mirror_to_track02_roster_index[mirror] : -1;
}

int veskar_v1_startup_mirror_index_for_roster(int roster) {
    for (int m = 0; m < VESKAR_MIRRORS; ++m) {
        // Searches the mirror table backwards: roster entry 5 gives mirror 2. The hero's entry 0
        // has no mirror and gives -1.
        if (g_vkr_mirror_to_track02_roster_index[m] == roster) return m;
    }
    return -1;
}

// Null for any index, so callers must cope without this data.
const void *veskar_v1_startup_mirror_meta(int) { return nullptr; }

const char *veskar_v1_startup_flow_source_evidence(void) {
    return "title D start-up: the game's manual for the stage select, Soul Room and forcefield, a "
           "champion list, "
           "and the Japanese disc's roster order";
}
