/*
 * Turns the state of the start-up screens (title, stage select, soul room) into a list of boxed
 * rows, and turns an input code or a pointer position into one action for the caller to carry out.
 * Facts or a request are condensed into a VeskarV1StartupLayout, the build step makes rows from
 * it, the hit test finds the row under a point, and the handlers pick an action that fits the
 * phase. Nothing is remembered between calls: phase, cursors and selection come in as arguments,
 * and their new values go out in the action. The layout borrows its pointers to the progression,
 * roster text and selection, so the caller must keep those alive while it is in use.
 */
#include "veskar/startup/veskar_v1_startup_layout.h"

#include <cstdio>
#include <cstring>

#include "veskar/saves/veskar_v1_continue.h"
#include "veskar/view/veskar_vp.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/world/veskar_v1_world_names.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

// Both ends belong to the panel, unlike the row boxes, whose far edge is exclusive. The widest
// row, a mirror at x 46 with width 230, covers 46 to 275 and so ends exactly on the panel's last
// column.
constexpr int kPanelX0 = 34, kPanelX1 = 275, kPanelY0 = 22, kPanelY1 = 171;
// Soul room cursor positions 0 to 6 stand for mirrors and 7 for the forcefield row; the wrap
// arithmetic in the input handler counts on these eight positions.
constexpr int kForcefieldCursor = 7;

bool valid_stage(int stage) { return stage >= 1 && stage <= 7; }

bool in_panel(int x, int y) {
    return x >= kPanelX0 && x <= kPanelX1 && y >= kPanelY0 && y <= kPanelY1;
}

// READY is treated just like SOUL_ROOM by the handlers and by the forcefield row, so a new phase
// that should accept mirror input has to be added here.
bool soul_room_phase(uint32_t phase) {
    return phase == VESKAR_STARTUP_SOUL_ROOM || phase == VESKAR_STARTUP_READY;
}

// Always leaves a terminated string when size is above 0, and a null source gives an empty one.
// With size 0 the precision is 0 too, which avoids the wrap of size - 1, and snprintf writes
// nothing.
void copy_text(char *to, size_t size, const char *from) {
    // The bound spelt out: g++ warns of a cut text otherwise, and cutting it is meant.
    std::snprintf(to, size, "%.*s", size ? (int)(size - 1) : 0, from ? from : "");
}

void set_box(VeskarV1StartupRow &r, int x, int y, int w, int h) {
    r.box[0] = x;
    r.box[1] = y;
    r.box[2] = w;
    r.box[3] = h;
}

// Zero is a real mirror number, so the index fields need -1 to say that a row has none.
void row_defaults(VeskarV1StartupRow &r) {
    r = VeskarV1StartupRow{};
    r.mirror = r.tint_index = r.class_index = r.continue_slot = -1;
}

// Half-open test: a box at x 40 with width 220 holds 40 to 259. A row whose box was never set has
// zero width and height and can't be hit.
bool holds(const VeskarV1StartupRow &r, int x, int y) {
    return r.box[2] > 0 && r.box[3] > 0 && x >= r.box[0] && x < r.box[0] + r.box[2] &&
           y >= r.box[1] && y < r.box[1] + r.box[3];
}

// Gives each handler the same starting point: the caller's cursors carried over, with the kind
// left as the init call set it. A stage outside 1 to 7 becomes 1, while soul_cursor is taken over
// unchecked, so the soul room code bounds it by itself.
void init_action(VeskarV1StartupAction *a, int32_t stage, int32_t soul_cursor,
                 int32_t continue_selected) {
    veskar_v1_startup_action_init(a);
    a->stage = valid_stage(stage) ? stage : 1;
    a->soul_cursor = soul_cursor;
    a->continue_selected = continue_selected ? 1 : 0;
}

}  // namespace

void veskar_v1_startup_session_facts_init(VeskarV1StartupFacts *facts) {
    if (facts) *facts = VeskarV1StartupFacts{};
}

// Gathers loose runtime values into one facts record and returns the same pointer, or null for a
// null record. The texts, profile, world, image and selection are stored as pointers and not
// copied, so they must outlive the record.
VeskarV1StartupFacts *veskar_v1_startup_session_facts_from_runtime(
    VeskarV1StartupFacts *f, uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected,
    uint64_t resume_state_and_vksv_slot, uint64_t srm_slot_and_present, const char *resume_record,
    const char *soul_room_text, const char *roster_names, const char *roster_titles,
    uint64_t roster_count_and_mask, int32_t mirror_count, const int32_t *selection, int32_t selection_length) {
    if (!f) return nullptr;
    veskar_v1_startup_session_facts_init(f);
    f->phase = phase;
    f->stage = stage;
    f->profile = profile;
    f->world = world;
    // The size is only taken together with an image, so a missing image never leaves a stray size
    // behind.
    if (asset && asset->track02) {
        f->track02_image = asset->track02;
        f->track02_image_size = asset->track02_size;
    }
    f->soul_cursor = soul_cursor;
    f->continue_selected = continue_selected;
    // Each 64-bit argument carries two 32-bit values, the first-named in the low half. Going
    // through uint32_t drops the upper half, and the cast to int32_t brings negative values back:
    // a low half of 0xFFFFFFFF reads as -1.
    f->resume_state = (int32_t)(uint32_t)resume_state_and_vksv_slot;
    f->resume_vksv_slot = (int32_t)(uint32_t)(resume_state_and_vksv_slot >> 32);
    // Here the slot is in the low half and the present flag in the high half. The
    // srm_available_and_slot argument of the layout functions has them the other way round, so the
    // two can't be passed on to each other.
    f->resume_srm_slot = (int32_t)(uint32_t)srm_slot_and_present;
    f->resume_srm_present = (int32_t)(uint32_t)(srm_slot_and_present >> 32);
    f->resume_record = resume_record;
    f->soul_room_text = soul_room_text;
    f->roster_names = roster_names;
    f->roster_titles = roster_titles;
    // For example 0x0000000500000007 means a roster of 7 and the mask 5, which has bits 0 and 2
    // set.
    f->roster_count = (int32_t)(uint32_t)roster_count_and_mask;
    f->resurrected_mask = (uint32_t)(roster_count_and_mask >> 32);
    f->resurrected_count = mirror_count;
    f->selection = selection;
    f->selection_length = selection_length;
    return f;
}

// An empty layout that is still usable: stage 1 is a valid choice, and -1 marks both save slots as
// absent, since a zeroed slot would read as slot 0.
void veskar_v1_startup_layout_state_init(VeskarV1StartupLayout *layout) {
    if (!layout) return;
    *layout = VeskarV1StartupLayout{};
    layout->stage = 1;
    layout->vksv_slot = layout->srm_slot = -1;
}

void veskar_v1_startup_hit_init(VeskarV1StartupHit *hit) {
    if (hit) *hit = VeskarV1StartupHit{VESKAR_HIT_NONE, 0, -1};
}

// Normalises a request into a layout: bad stages become 1, availability flags become 0 or 1, and
// the counts are cut to what the arrays hold. Returns 0 only for a null argument; missing names,
// world or texts still give a layout.
int veskar_v1_startup_layout_state_from_request(const VeskarV1StartupLayoutRequest *q,
                                                VeskarV1StartupLayout *l) {
    if (!q || !l) return 0;
    *l = VeskarV1StartupLayout{};
    l->phase = q->phase;
    l->stage = valid_stage(q->stage) ? q->stage : 1;
    // Points into the world and is not a copy, so the layout sees later progress but must not
    // outlive the world. Without a world it is null, which the row builder takes as no stage open.
    l->progression = q->world ? &q->world->progression : nullptr;
    l->soul_cursor = q->soul_cursor;
    l->continue_selected = q->continue_selected;
    l->vksv_available = q->vksv_available ? 1 : 0;
    l->vksv_slot = q->vksv_slot;
    l->srm_available = q->srm_available ? 1 : 0;
    l->srm_slot = q->srm_slot;
    VeskarV1ChapterMarker marker{};
    // The marker supplies the default chapter line, and its verdict decides further down whether
    // that line may be replaced by the chosen stage's name.
    veskar_v1_chapter_marker_compute_world(q->profile, q->world, nullptr, &marker);
    copy_text(l->chapter_text, sizeof l->chapter_text,
              marker.chapter[0] ? marker.chapter : "Chapter ?");
    // Past the title the chapter line names the stage the player has
    // chosen, not the one the progression stands at: choosing stage 4 and
    // reading chapter 1 would look like a refused choice.
    const VeskarV1DungeonMeta *chosen = veskar_v1_dungeon_meta(l->stage);
    // Only a marker with this one verdict gives way to the chosen stage, so a line that reports
    // some other verdict stays readable in later phases. With stage 4 chosen the text becomes
    // "Chapter 4: " and that stage's name, cut to the buffer.
    if (q->phase != VESKAR_STARTUP_TITLE && marker.verdict == VESKAR_MARKER_OK_PROGRESSION_ONLY && chosen &&
        chosen->name[0])
        std::snprintf(l->chapter_text, sizeof l->chapter_text, "Chapter %d: %s", (int)l->stage, chosen->name);
    copy_text(l->soul_room_text, sizeof l->soul_room_text, q->soul_room_text);
    // The layout has room for eight roster entries. A count of 12 becomes 8 and -3 becomes 0,
    // which keeps the loop below inside the arrays.
    const int count = q->roster_count < 0 ? 0 : q->roster_count > 8 ? 8 : q->roster_count;
    l->roster_count = count;
    for (int k = 0; k < count; ++k) {
        l->names[k] = q->names ? q->names[k] : nullptr;
        l->titles[k] = q->titles ? q->titles[k] : nullptr;
    }
    l->resurrected_mask = q->resurrected_mask;
    l->selection = q->selection;
    // At most three picks are looked at, and a negative length counts as none.
    l->selection_length = q->selection_length < 0   ? 0
                          : q->selection_length > 3 ? 3
                                                    : q->selection_length;
    return 1;
}

// Takes the roster as two flat blocks of fixed-width fields and hands it on as arrays of pointers.
// srm_available_and_slot has the flag in the low half and the slot in the high half;
// count_and_mask has the count low and the mask high.
int veskar_v1_startup_layout_state_from_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t vksv_available, int32_t vksv_slot, uint64_t srm_available_and_slot,
    const char *soul_room_text, const char *names, const char *titles, uint64_t count_and_mask,
    const int32_t *selection, int32_t selection_length, VeskarV1StartupLayout *layout) {
    const int32_t count = (int32_t)(uint32_t)count_and_mask;
    // These arrays may live on the stack because the request step copies the pointers out of them.
    // The text they point at is still the caller's.
    const char *name_ptrs[8] = {}, *title_ptrs[8] = {};
    for (int k = 0; k < count && k < 8; ++k) {
        // Entry k starts k whole fields into the block, whatever the length of the names before
        // it. Entries beyond the eighth are never addressed, even if count is larger.
        name_ptrs[k] = names ? names + VESKAR_ROSTER_NAME_FIELD * k : nullptr;
        title_ptrs[k] = titles ? titles + VESKAR_ROSTER_TITLE_FIELD * k : nullptr;
    }
    VeskarV1StartupLayoutRequest q{};
    q.phase = phase;
    q.stage = stage;
    q.profile = profile;
    q.world = world;
    q.soul_cursor = soul_cursor;
    q.continue_selected = continue_selected;
    q.vksv_available = vksv_available;
    q.vksv_slot = vksv_slot;
    q.srm_available = (int32_t)(uint32_t)srm_available_and_slot;
    q.srm_slot = (int32_t)(uint32_t)(srm_available_and_slot >> 32);
    q.soul_room_text = soul_room_text;
    q.names = name_ptrs;
    q.titles = title_ptrs;
    q.roster_count = count < 0 ? 0 : count > 8 ? 8 : count;
    q.resurrected_mask = (uint32_t)(count_and_mask >> 32);
    q.selection = selection;
    q.selection_length = selection_length;
    return veskar_v1_startup_layout_state_from_request(&q, layout);
}

// Writes the rows in drawing order and returns how many were filled, never more than capacity. The
// title phase gives two rows, stage select up to ten, and any other phase gives the soul room's
// mirrors and forcefield. A short buffer cuts the list at the end, so callers must use the
// returned count.
int veskar_v1_startup_layout_build(const VeskarV1StartupLayout *l, VeskarV1StartupRow *rows,
                                   int capacity) {
    if (!l || !rows || capacity <= 0) return 0;
    // Resets the whole buffer, not just the rows about to be filled, so nothing from an earlier
    // phase survives past the returned count.
    for (int i = 0; i < capacity; ++i) row_defaults(rows[i]);
    int n = 0;
    VeskarV1StartupRow &title = rows[n++];
    title.kind = VESKAR_ROW_TITLE;
    title.phase = l->phase;
    title.enabled = 1;
    copy_text(title.label, sizeof title.label, "VESKARIAD");
    set_box(title, 34, 22, 152, 12);
    if (n == capacity) return n;
    VeskarV1StartupRow &chapter = rows[n++];
    chapter.kind = VESKAR_ROW_CHAPTER;
    chapter.phase = l->phase;
    chapter.enabled = 1;
    copy_text(chapter.label, sizeof chapter.label,
              l->chapter_text[0] ? l->chapter_text : "Chapter ?");
    set_box(chapter, 34, 38, 220, 10);
    // Capacity is tested before each further row because rows[n++] takes its reference without a
    // check.
    if (n == capacity || l->phase == VESKAR_STARTUP_TITLE) return n;

    if (l->phase == VESKAR_STARTUP_STAGE_SELECT) {
        int y = 66;
        // One continue row is shown at most. When both kinds of save are there VKSV wins, and
        // source, slot and label all follow that same choice; continue_source is 1 for VKSV and 2
        // for SRM.
        if (l->vksv_available || l->srm_available) {
            VeskarV1StartupRow &c = rows[n++];
            c.kind = VESKAR_ROW_CONTINUE;
            c.phase = VESKAR_STARTUP_STAGE_SELECT;
            c.enabled = 1;
            c.highlighted = c.marked = l->continue_selected ? 1 : 0;
            c.continue_source = l->vksv_available ? 1 : 2;
            c.continue_slot = l->vksv_available ? l->vksv_slot : l->srm_slot;
            copy_text(c.label, sizeof c.label,
                      l->vksv_available ? "CONTINUE VKSV" : "CONTINUE SRM");
            set_box(c, 40, 66, 168, 10);
            if (n == capacity) return n;
            // Moves the stage rows down to make room. With a continue row stage 7 sits at 78 + 6 *
            // 13 = 156 and ends at 165, still inside the panel; without one it sits at 144.
            y = 78;
        }
        for (int s = 1; s <= 7 && n < capacity; ++s, y += 13) {
            VeskarV1StartupRow &r = rows[n++];
            r.kind = VESKAR_ROW_STAGE;
            r.phase = l->phase;
            r.stage = s;
            // Without a progression every stage row is disabled, and the hit test then reports
            // these rows as plain panel.
            r.enabled =
                l->progression && veskar_v1_startup_stage_available(l->progression, s) ? 1 : 0;
            // The mark stays on the chosen stage while the highlight follows the cursor, so with
            // the continue row selected a stage can be marked but not highlighted.
            r.marked = s == l->stage ? 1 : 0;
            r.highlighted = r.marked && !l->continue_selected ? 1 : 0;
            const VeskarV1DungeonMeta *meta = veskar_v1_dungeon_meta(s);
            copy_text(r.label, sizeof r.label, meta && meta->name[0] ? meta->name : "Unknown");
            set_box(r, 40, y, 220, 10);
        }
        return n;
    }

    for (int m = 0; m < VESKAR_MIRRORS && n < capacity; ++m) {
        VeskarV1StartupRow &r = rows[n++];
        r.kind = VESKAR_ROW_MIRROR;
        r.phase = l->phase;
        r.mirror = m;
        // Mirrors are not numbered like the roster, so names and titles go through this table. The
        // resurrected mask and the selection are looked up by mirror number m directly; mixing the
        // two numberings would label the wrong mirror.
        const int roster = g_vkr_mirror_to_track02_roster_index[m];
        // Only entries below roster_count were filled in, so a mirror mapped beyond it has no
        // name, is disabled and reads "UNAVAILABLE".
        const char *name = roster < l->roster_count ? l->names[roster] : nullptr;
        const char *title_text = roster < l->roster_count ? l->titles[roster] : nullptr;
        r.enabled = name && name[0] ? 1 : 0;
        r.highlighted = r.enabled && m == l->soul_cursor ? 1 : 0;
        r.marked = (l->resurrected_mask >> m) & 1;
        // selection_order counts from 1, leaving 0 for not selected. With the selection {4, 0, 2}
        // mirror 0 gets 2 and mirror 3 keeps 0. The loop ends at the first match, so a duplicate
        // keeps its earlier position.
        for (int k = 0; l->selection && k < l->selection_length && !r.selection_order; ++k) {
            if (l->selection[k] == m) r.selection_order = k + 1;
        }
        // The precision also bounds the read: no more than 15 characters are taken from the roster
        // field, even if no terminator comes sooner.
        if (name && name[0]) std::snprintf(r.name, sizeof r.name, "%.15s", name);
        if (title_text && title_text[0])
            std::snprintf(r.title, sizeof r.title, "%.31s", title_text);
        copy_text(r.label, sizeof r.label, r.name[0] ? r.name : "UNAVAILABLE");
        // Rows are 11 apart and 10 high, so one pixel line between them belongs to no row and a
        // press there falls through to the panel. Mirror 3 covers y 111 to 120.
        set_box(r, 46, 78 + 11 * m, 230, 10);
    }
    if (n < capacity) {
        VeskarV1StartupRow &f = rows[n++];
        f.kind = VESKAR_ROW_FORCEFIELD;
        f.phase = l->phase;
        f.highlighted = f.marked = l->soul_cursor == kForcefieldCursor ? 1 : 0;
        // The row is listed in any phase that gets this far, but can only be pressed in the two
        // soul room phases.
        f.enabled = soul_room_phase(l->phase) ? 1 : 0;
        copy_text(f.label, sizeof f.label, "FORCEFIELD");
        set_box(f, 46, 160, 154, 10);
    }
    return n;
}

int veskar_v1_startup_layout_build_from_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t vksv_available, int32_t vksv_slot, uint64_t srm_available_and_slot,
    const char *soul_room_text, const char *names, const char *titles, uint64_t count_and_mask,
    const int32_t *selection, int32_t selection_length, VeskarV1StartupRow *rows, int capacity) {
    if (!rows || capacity <= 0) return 0;
    // Cleared before the layout is made, so a return of 0 leaves zeroed rows and not the caller's
    // old ones.
    std::memset(rows, 0, sizeof *rows * (size_t)capacity);
    VeskarV1StartupLayout layout;
    if (!veskar_v1_startup_layout_state_from_facts(
            phase, stage, profile, world, soul_cursor, continue_selected, vksv_available, vksv_slot,
            srm_available_and_slot, soul_room_text, names, titles, count_and_mask, selection,
            selection_length, &layout))
        return 0;
    return veskar_v1_startup_layout_build(&layout, rows, capacity);
}

// Works out from the resume fields whether a save can be continued, then packs the values in the
// form the facts function expects. Returns 0 for a null argument or when the availability call
// fails, in which case the layout is not written.
int veskar_v1_startup_layout_state_from_session(const VeskarV1StartupFacts *f,
                                                VeskarV1StartupLayout *layout) {
    if (!f || !layout) return 0;
    VeskarV1ContinueAvailability a;
    if (!veskar_v1_startup_continue_availability_from_state(
            f->resume_state, f->resume_vksv_slot, f->resume_srm_slot, f->resume_srm_present, &a))
        return 0;
    // The availability never names a VKSV source: only a Backup RAM continue
    // row can be offered.
    const uint64_t srm = (uint64_t)(uint32_t)a.available_again | (uint64_t)(uint32_t)a.slot << 32;
    // The casts through uint32_t matter: a count of -1 widened directly would set all the upper
    // bits and swamp the mask. A count of 7 with mask 5 packs to 0x0000000500000007.
    const uint64_t count_mask = (uint64_t)(uint32_t)f->roster_count | (uint64_t)f->resurrected_mask
                                                                          << 32;
    return veskar_v1_startup_layout_state_from_facts(
        f->phase, f->stage, f->profile, f->world, f->soul_cursor, f->continue_selected, 0, -1, srm,
        f->soul_room_text, f->roster_names, f->roster_titles, count_mask, f->selection,
        f->selection_length, layout);
}

// Unlike the plain facts variant this one can fail on its input, as the session step may return 0;
// the rows are then zeroed and none are reported.
int veskar_v1_startup_layout_build_from_session(const VeskarV1StartupFacts *f,
                                                VeskarV1StartupRow *rows, int capacity) {
    if (!rows || capacity <= 0) return 0;
    std::memset(rows, 0, sizeof *rows * (size_t)capacity);
    VeskarV1StartupLayout layout;
    if (!veskar_v1_startup_layout_state_from_session(f, &layout)) return 0;
    return veskar_v1_startup_layout_build(&layout, rows, capacity);
}

// Returns 1 when the point landed on something and 0 when it missed; hit is reset first, so it
// never keeps an older result. Rows are tried in list order and the first box that holds the point
// wins.
int veskar_v1_startup_layout_hit_at(uint32_t phase, const VeskarV1StartupRow *rows, int row_count,
                                    int x, int y, VeskarV1StartupHit *hit) {
    if (!hit) return 0;
    veskar_v1_startup_hit_init(hit);
    // On the title screen a press anywhere in the panel counts, so this must come before the rows
    // are searched. It also works without any rows.
    if (phase == VESKAR_STARTUP_TITLE && in_panel(x, y)) {
        hit->kind = VESKAR_HIT_TITLE;
        return 1;
    }
    if (!rows || row_count < 1) return 0;
    for (int i = 0; i < row_count; ++i) {
        const VeskarV1StartupRow &r = rows[i];
        if (!holds(r, x, y)) continue;
        switch (r.kind) {
        case VESKAR_ROW_CONTINUE:
            // A disabled row still absorbs the press, but as a panel hit, which the handler turns
            // into no action. The stage or mirror number is filled in either way, so callers must
            // go by kind first.
            hit->kind = r.enabled ? VESKAR_HIT_CONTINUE : VESKAR_HIT_PANEL;
            break;
        case VESKAR_ROW_STAGE:
            hit->kind = r.enabled ? VESKAR_HIT_STAGE : VESKAR_HIT_PANEL;
            hit->stage = r.stage;
            break;
        case VESKAR_ROW_MIRROR:
            hit->kind = r.enabled ? VESKAR_HIT_MIRROR : VESKAR_HIT_PANEL;
            hit->mirror = r.mirror;
            break;
        case VESKAR_ROW_FORCEFIELD:
            hit->kind = r.enabled ? VESKAR_HIT_FORCEFIELD : VESKAR_HIT_PANEL;
            break;
        default: hit->kind = VESKAR_HIT_PANEL; break;
        }
        return 1;
    }
    if (in_panel(x, y)) {
        hit->kind = VESKAR_HIT_PANEL;
        return 1;
    }
    return 0;
}

// Pairs each kind of hit with the phase in which it is valid; a stale hit from another phase
// leaves the action's kind as initialised. Returns -1 for a null hit or action and otherwise 0, so
// 0 doesn't mean that something was chosen.
int veskar_v1_startup_handle_hit_with_progression(uint32_t phase, int32_t stage,
                                                  const VeskarV1Progression *progression,
                                                  int32_t soul_cursor, int32_t continue_selected,
                                                  int32_t continue_available,
                                                  const VeskarV1StartupHit *hit,
                                                  VeskarV1StartupAction *a) {
    if (!hit || !a) return -1;
    init_action(a, stage, soul_cursor, continue_selected);
    if (hit->kind == VESKAR_HIT_TITLE && phase == VESKAR_STARTUP_TITLE) {
        a->kind = VESKAR_ACTION_SHOW_STAGE_SELECT;
        a->soul_cursor = 0;
        a->continue_selected = 0;
    } else if (hit->kind == VESKAR_HIT_CONTINUE && phase == VESKAR_STARTUP_STAGE_SELECT &&
               continue_available) {
        a->kind = VESKAR_ACTION_CONTINUE_SAVE;
        a->continue_selected = 1;
    } else if (hit->kind == VESKAR_HIT_STAGE && phase == VESKAR_STARTUP_STAGE_SELECT) {
        a->stage = valid_stage(hit->stage) ? hit->stage : 1;
        a->continue_selected = 0;
        // A null progression means no gating here. A closed stage still moves a->stage to the
        // pressed one, but without the choose action.
        if (!progression || veskar_v1_startup_stage_available(progression, a->stage))
            a->kind = VESKAR_ACTION_CHOOSE_STAGE;
    } else if (hit->kind == VESKAR_HIT_MIRROR && soul_room_phase(phase)) {
        a->kind = VESKAR_ACTION_TOGGLE_MIRROR;
        // The cursor follows the pointer, so keyboard input carries on from the mirror just
        // pressed.
        a->mirror = a->soul_cursor = hit->mirror;
    } else if (hit->kind == VESKAR_HIT_FORCEFIELD && soul_room_phase(phase)) {
        a->kind = VESKAR_ACTION_ENTER_FORCEFIELD;
        a->soul_cursor = kForcefieldCursor;
    }
    return 0;
}

// Same handling without stage gating, for callers that have no progression at hand.
int veskar_v1_startup_handle_hit(uint32_t phase, int32_t stage, int32_t soul_cursor,
                                 int32_t continue_selected, int32_t continue_available,
                                 const VeskarV1StartupHit *hit, VeskarV1StartupAction *action) {
    return veskar_v1_startup_handle_hit_with_progression(
        phase, stage, nullptr, soul_cursor, continue_selected, continue_available, hit, action);
}

// Rebuilds the rows from the layout, so a press is tested against the same boxes that were handed
// out for drawing. The return value says whether the press landed on anything, while *result holds
// the handler's status: -1 for missing arguments, 0 otherwise. The cursor and continue flags come
// from the arguments, not from the layout.
int veskar_v1_startup_handle_pointer_from_layout_state(const VeskarV1StartupLayout *layout,
                                                       int32_t soul_cursor,
                                                       int32_t continue_selected,
                                                       int32_t continue_available, int x, int y,
                                                       int *result, VeskarV1StartupAction *action) {
    // Done ahead of the checks so that the action is in its initial state on the paths that return
    // early.
    if (action) veskar_v1_startup_action_init(action);
    if (!layout || !result || !action) {
        if (result) *result = -1;
        return 0;
    }
    *result = 0;
    // Stage select needs at most ten rows: title, chapter, continue and seven stages.
    VeskarV1StartupRow rows[16];
    const int n = veskar_v1_startup_layout_build(layout, rows, 16);
    VeskarV1StartupHit hit;
    if (!veskar_v1_startup_layout_hit_at(layout->phase, rows, n, x, y, &hit)) return 0;
    *result = veskar_v1_startup_handle_hit_with_progression(
        layout->phase, layout->stage, layout->progression, soul_cursor, continue_selected,
        continue_available, &hit, action);
    return 1;
}

// Finds the next stage in the given direction and stops at the ends without wrapping. With a
// progression closed stages are skipped: if only 1 and 3 are open, moving up from 3 gives 1, and
// moving down from 3 stays at 3. Without one it steps by one. The result is always within 1 to 7.
int vkr_startup_move_stage_cursor(const VeskarV1Progression *progression, int32_t stage,
                                  int direction) {
    const int s = valid_stage(stage) ? stage : 1;
    if (progression && direction != 0) {
        if (direction < 0) {
            for (int t = s - 1; t >= 1; --t) {
                if (veskar_v1_startup_stage_available(progression, t)) return t;
            }
        } else {
            for (int t = s + 1; t <= 7; ++t) {
                if (veskar_v1_startup_stage_available(progression, t)) return t;
            }
        }
        return s;
    }
    if (direction < 0 && s > 1) return s - 1;
    if (direction > 0 && s < 7) return s + 1;
    return s;
}

// Maps one input to at most one action, depending on the phase; an input with no meaning there
// leaves the kind as initialised. Returns -1 only for a null action.
int veskar_v1_startup_handle_input_with_progression(uint32_t phase, int32_t stage,
                                                    const VeskarV1Progression *progression,
                                                    int32_t soul_cursor, int32_t continue_selected,
                                                    int32_t continue_available, int input,
                                                    VeskarV1StartupAction *a) {
    if (!a) return -1;
    init_action(a, stage, soul_cursor, continue_selected);
    if (input == VESKAR_INPUT_NONE) return 0;
    // Handled ahead of the phases, as it works in all of them: the soul room steps back to stage
    // select with its cursors reset, and any other phase leaves for the launcher.
    if (input == VESKAR_INPUT_BACK) {
        if (soul_room_phase(phase)) {
            a->kind = VESKAR_ACTION_SHOW_STAGE_SELECT;
            a->soul_cursor = 0;
            a->continue_selected = 0;
        } else {
            a->kind = VESKAR_ACTION_RETURN_TO_LAUNCHER;
        }
        return 0;
    }
    const bool confirm = input == VESKAR_INPUT_ENTER || input == VESKAR_INPUT_ACTION;
    if (phase == VESKAR_STARTUP_TITLE) {
        if (confirm) {
            a->kind = VESKAR_ACTION_SHOW_STAGE_SELECT;
            a->soul_cursor = 0;
            a->continue_selected = 0;
        }
        return 0;
    }
    if (phase == VESKAR_STARTUP_STAGE_SELECT) {
        if (input == VESKAR_INPUT_UP || input == VESKAR_INPUT_DOWN) {
            a->kind = VESKAR_ACTION_MOVE_STAGE_CURSOR;
            // From the continue row either direction only drops back to the stage list. The stage
            // stays as it was, so the cursor returns to where it left.
            if (a->continue_selected) {
                a->continue_selected = 0;
            } else if (input == VESKAR_INPUT_UP) {
                // An unchanged stage is how the top of the list is recognised. The comparison has
                // to come before a->stage is overwritten, or it would always match.
                const int moved = vkr_startup_move_stage_cursor(progression, a->stage, -1);
                // Up from the first open stage reaches the continue row.
                if (moved == a->stage && continue_available) a->continue_selected = 1;
                a->stage = moved;
            } else if (progression) {
                a->stage = vkr_startup_move_stage_cursor(progression, a->stage, 1);
            } else if (a->stage < 7) {
                ++a->stage;
            }
        } else if (confirm) {
            a->kind =
                a->continue_selected ? VESKAR_ACTION_CONTINUE_SAVE : VESKAR_ACTION_CHOOSE_STAGE;
        }
        return 0;
    }
    if (soul_room_phase(phase)) {
        // A cursor outside 0 to 7 restarts at 0, which also keeps the remainders below from going
        // negative.
        const int c = soul_cursor >= 0 && soul_cursor <= kForcefieldCursor ? soul_cursor : 0;
        if (input == VESKAR_INPUT_UP || input == VESKAR_INPUT_LEFT) {
            a->kind = VESKAR_ACTION_MOVE_SOUL_CURSOR;
            // Adding 7 is one step back in a ring of eight: from 0 it gives 7, the forcefield, and
            // from 3 it gives 10 % 8 = 2.
            a->soul_cursor = (c + 7) % 8;
        } else if (input == VESKAR_INPUT_DOWN || input == VESKAR_INPUT_RIGHT) {
            a->kind = VESKAR_ACTION_MOVE_SOUL_CURSOR;
            a->soul_cursor = (c + 1) % 8;
        } else if (input == VESKAR_INPUT_ENTER && c < kForcefieldCursor) {
            a->kind = VESKAR_ACTION_TOGGLE_MIRROR;
            a->mirror = a->soul_cursor = c;
        } else if (confirm) {
            a->kind = VESKAR_ACTION_ENTER_FORCEFIELD;
            a->soul_cursor = c;
        }
    }
    return 0;
}

int veskar_v1_startup_handle_input(uint32_t phase, int32_t stage, int32_t soul_cursor,
                                   int32_t continue_selected, int32_t continue_available, int input,
                                   VeskarV1StartupAction *action) {
    return veskar_v1_startup_handle_input_with_progression(
        phase, stage, nullptr, soul_cursor, continue_selected, continue_available, input, action);
}

// Takes the cursors from the layout itself, and offers continue when either kind of save is
// available, the same condition under which the continue row is built.
int veskar_v1_startup_handle_input_from_layout_state(const VeskarV1StartupLayout *l, int input,
                                                     VeskarV1StartupAction *action) {
    if (!l || !action) return -1;
    return veskar_v1_startup_handle_input_with_progression(
        l->phase, l->stage, l->progression, l->soul_cursor, l->continue_selected,
        l->vksv_available || l->srm_available ? 1 : 0, input, action);
}

// One-call form for callers that keep no layout: it is built on the stack, used for this one press
// and dropped. Continue availability is read from the finished layout, so it agrees with the rows
// being tested.
int veskar_v1_startup_handle_pointer_from_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t vksv_available, int32_t vksv_slot, uint64_t srm_available_and_slot,
    const char *soul_room_text, const char *names, const char *titles, uint64_t count_and_mask,
    const int32_t *selection, int32_t selection_length, int x, int y, int *result,
    VeskarV1StartupAction *action) {
    VeskarV1StartupLayout layout;
    if (!veskar_v1_startup_layout_state_from_facts(
            phase, stage, profile, world, soul_cursor, continue_selected, vksv_available, vksv_slot,
            srm_available_and_slot, soul_room_text, names, titles, count_and_mask, selection,
            selection_length, &layout)) {
        if (result) *result = -1;
        veskar_v1_startup_action_init(action);
        return 0;
    }
    return veskar_v1_startup_handle_pointer_from_layout_state(
        &layout, soul_cursor, continue_selected,
        layout.vksv_available || layout.srm_available ? 1 : 0, x, y, result, action);
}

int veskar_v1_startup_handle_input_from_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t vksv_available, int32_t vksv_slot, uint64_t srm_available_and_slot,
    const char *soul_room_text, const char *names, const char *titles, uint64_t count_and_mask,
    const int32_t *selection, int32_t selection_length, int input, VeskarV1StartupAction *action) {
    VeskarV1StartupLayout layout;
    if (!action || !veskar_v1_startup_layout_state_from_facts(
                       phase, stage, profile, world, soul_cursor, continue_selected, vksv_available,
                       vksv_slot, srm_available_and_slot, soul_room_text, names, titles,
                       count_and_mask, selection, selection_length, &layout))
        return -1;
    return veskar_v1_startup_handle_input_from_layout_state(&layout, input, action);
}

// Takes the session values one by one and follows the session route, so the continue row depends
// on the resume fields and not on ready-made flags. Facts that have no argument here keep their
// initial values; the layout step doesn't read them.
int veskar_v1_startup_layout_build_from_session_facts(
    uint32_t phase, int32_t stage, const VeskarV1ChapterProfile *profile,
    const VeskarV1World *world, int32_t soul_cursor, int32_t continue_selected,
    int32_t resume_state, int32_t resume_vksv_slot, int32_t resume_srm_slot,
    int32_t resume_srm_present, const char *soul_room_text, const char *names, const char *titles,
    uint64_t count_and_mask, const int32_t *selection, int32_t selection_length,
    VeskarV1StartupRow *rows, int capacity) {
    VeskarV1StartupFacts f;
    veskar_v1_startup_session_facts_init(&f);
    f.phase = phase;
    f.stage = stage;
    f.profile = profile;
    f.world = world;
    f.soul_cursor = soul_cursor;
    f.continue_selected = continue_selected;
    f.resume_state = resume_state;
    f.resume_vksv_slot = resume_vksv_slot;
    f.resume_srm_slot = resume_srm_slot;
    f.resume_srm_present = resume_srm_present;
    f.soul_room_text = soul_room_text;
    f.roster_names = names;
    f.roster_titles = titles;
    f.roster_count = (int32_t)(uint32_t)count_and_mask;
    f.resurrected_mask = (uint32_t)(count_and_mask >> 32);
    f.selection = selection;
    f.selection_length = selection_length;
    return veskar_v1_startup_layout_build_from_session(&f, rows, capacity);
}

// Codes 1 to 11 index the table directly and anything else gives VESKAR_INPUT_NONE. The leading 0
// only fills index 0, which the range check never lets through. Codes 3, 5 and 7 all mean left and
// 4, 6 and 8 right, so code 7 gives VESKAR_INPUT_LEFT.
int veskar_v1_startup_input_from_glimmerak_menu_code(int code) {
    static const int inputs[] = {0,
                                 VESKAR_INPUT_UP,
                                 VESKAR_INPUT_DOWN,
                                 VESKAR_INPUT_LEFT,
                                 VESKAR_INPUT_RIGHT,
                                 VESKAR_INPUT_LEFT,
                                 VESKAR_INPUT_RIGHT,
                                 VESKAR_INPUT_LEFT,
                                 VESKAR_INPUT_RIGHT,
                                 VESKAR_INPUT_ENTER,
                                 VESKAR_INPUT_BACK,
                                 VESKAR_INPUT_ACTION};
    return code >= 1 && code <= 11 ? inputs[code] : VESKAR_INPUT_NONE;
}
