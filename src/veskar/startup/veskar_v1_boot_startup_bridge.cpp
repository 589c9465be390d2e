// The start-up bridge: the view model of one start-up screen, the key and
// click to action rules that read only the layout rows, and the host
// application of the receipts.
#include "veskar/startup/veskar_v1_boot_startup_bridge.h"

#include <cstdio>
#include <cstring>

#include "veskar/startup/veskar_v1_boot_profile.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/world/veskar_v1_world_record.h"
#include "veskar/view/veskar_vp.h"

namespace {

// Gathers loose start-up state into a snapshot, builds a view model from it, and answers keys and
// clicks from that model. The input functions pick an action from the layout rows; the action
// function rebuilds the session facts from the model and runs the action into a receipt; the host
// functions at the end pass that receipt to callbacks. Snapshot and model borrow the world,
// profile, asset and resume record by pointer, so these must outlive them. The forms taking a
// snapshot or runtime state build a fresh model for each event and then share the same path.
const char *const kNull = "null";

// The view model holds three selection entries, so a length of 5 becomes 3 and -2 becomes 0.
int clamp_selection_length(int32_t length) { return length < 0 ? 0 : length > 3 ? 3 : length; }

int flag(int32_t v) { return v ? 1 : 0; }

// Folds the flags to 0 or 1, so a 4 is stored as 1. The route number itself is left as given.
void normalise_route(VeskarV1BootStartupRuntimeRoute *r) {
    r->semantic = flag(r->semantic);
    r->fallback_blocked = flag(r->fallback_blocked);
    r->structured = flag(r->structured);
    r->text_route = flag(r->text_route);
    r->flag_a = flag(r->flag_a);
    r->flag_b = flag(r->flag_b);
    r->flag_c = flag(r->flag_c);
    for (int32_t &f : r->forcing) f = flag(f);
    r->flag_d = flag(r->flag_d);
}

// The chapter readout reads only these three facts of the boot profile.
void chapter_from_profile(const VeskarV1BootProfile *p, VeskarV1ChapterProfile *c) {
    // Clearing first leaves the remaining fields zero. The two texts are cut to their arrays and
    // stay terminated.
    std::memset(c, 0, sizeof *c);
    c->assets_verified = p->hash_verified ? 1 : 0;
    std::snprintf(c->region_tag, sizeof c->region_tag, "%s", p->region_tag);
    std::snprintf(c->region_text, sizeof c->region_text, "%s", p->platform);
}

// A status other than exactly 1 counts as no roster, even if the count is positive.
bool has_media_roster(const VeskarV1StartupMediaReceipt &m) {
    return m.roster_status == 1 && m.roster_count > 0;
}

bool has_media_prompt(const VeskarV1StartupMediaReceipt &m) {
    return m.marker_status == 1 && m.prompt[0] != '\0';
}

// Caps the top end only. Callers test has_media_roster first, so the count is at least 1 here; 12
// becomes 8.
int32_t media_roster_count(const VeskarV1StartupMediaReceipt &m) {
    return m.roster_count > 8 ? 8 : m.roster_count;
}

// Expects a receipt already cleared, since it sets four fields. It marks the receipt as handled
// although the input functions return 0 with it, so the null error can still be shown to the user.
void input_null(VeskarV1StartupInputReceipt *r) {
    r->result = VESKAR_STARTUP_NULL;
    r->handled = 1;
    r->title = "STARTUP";
    r->message = kNull;
}

void input_clear(VeskarV1StartupInputReceipt *r) { std::memset(r, 0, sizeof *r); }

// Picks the row that input acts on: the first highlighted row, else the first marked continue or
// stage row, else row 0. A marked row of another kind is passed over. The result points into the
// model's own layout and is null just when the layout is empty.
const VeskarV1StartupRow *focus_row(const VeskarV1BootStartupViewModel &m) {
    const int n = m.layout_count;
    for (int i = 0; i < n; ++i)
        if (m.layout[i].highlighted) return &m.layout[i];
    for (int i = 0; i < n; ++i)
        if (m.layout[i].marked &&
            (m.layout[i].kind == VESKAR_ROW_CONTINUE || m.layout[i].kind == VESKAR_ROW_STAGE))
            return &m.layout[i];
    return n > 0 ? &m.layout[0] : nullptr;
}

bool soul_row(const VeskarV1StartupRow &r) {
    return r.kind == VESKAR_ROW_MIRROR || r.kind == VESKAR_ROW_FORCEFIELD;
}

// Puts the soul rows on one scale: a mirror gives its own number and the forcefield gives 7. Null
// and other kinds give 0, the same as mirror 0, so a caller that must tell them apart has to check
// the row kind too.
int soul_slot(const VeskarV1StartupRow *r) {
    if (!r) return 0;
    if (r->kind == VESKAR_ROW_MIRROR) return r->mirror;
    return r->kind == VESKAR_ROW_FORCEFIELD ? 7 : 0;
}

// Fills the target of a cursor move into an action that is already initialised; fields not written
// here keep their initial values. Take an enabled continue row 0, stage 1 at row 1, a disabled
// stage 2 at row 2 and stage 3 at row 3. Up from row 3 skips row 2 and gives stage 1. Up from row
// 1 selects continue. Down from row 3 stays on stage 3.
void stage_cursor(const VeskarV1BootStartupViewModel &m, const VeskarV1StartupRow *focus, int input,
                  VeskarV1StartupAction *a) {
    const int n = m.layout_count;
    if (n <= 0) return;  // continue_selected 0, stage 0
    int first = -1, last = -1, cont = -1, at = -1;
    for (int i = 0; i < n; ++i) {
        const VeskarV1StartupRow &r = m.layout[i];
        if (r.kind == VESKAR_ROW_STAGE && r.enabled) {
            if (first < 0) first = i;
            last = i;
        }
        if (r.kind == VESKAR_ROW_CONTINUE && r.enabled && cont < 0) cont = i;
        // The focus is recognised by address, so it must point into m.layout. A copy of the row
        // would leave at as -1 and be treated like the continue row.
        if (&r == focus) at = i;
    }
    int target = -1;
    // From the continue row, up and down both lead to the first enabled stage. If there is none,
    // target stays -1 and the action keeps its initial stage.
    if (at < 0 || m.layout[at].kind == VESKAR_ROW_CONTINUE) {
        target = first;
    } else if (input == VESKAR_INPUT_UP) {
        // Set before the scan, so that a stop at the continue row still reports the stage the
        // cursor came from, next to continue_selected.
        target = at;
        int i = at - 1;
        for (; i >= 0; --i) {
            const VeskarV1StartupRow &r = m.layout[i];
            if (r.kind == VESKAR_ROW_STAGE) {
                if (r.enabled) {
                    target = i;
                    break;
                }
            } else if (r.kind == VESKAR_ROW_CONTINUE && r.enabled) {
                a->continue_selected = 1;
                break;
            }
        }
        // The scan ran off the top without meeting an enabled stage or continue row. An enabled
        // continue row can then only lie further down the list, and up wraps to it. Without one
        // the cursor settles on the first enabled stage and does not wrap to the last.
        if (i < 0) {
            if (cont >= 0)
                a->continue_selected = 1;
            else
                target = first;
        }
    } else {
        target = -1;
        for (int i = at + 1; i < n; ++i)
            if (m.layout[i].kind == VESKAR_ROW_STAGE && m.layout[i].enabled) {
                target = i;
                break;
            }
        // Down does not wrap. It holds at the last enabled stage, or at the current row when no
        // stage is enabled.
        if (target < 0) target = last >= 0 ? last : at;
    }
    // The row may be of another kind when at was used as the fallback, and then it has no stage to
    // report.
    if (target >= 0 && m.layout[target].kind == VESKAR_ROW_STAGE) a->stage = m.layout[target].stage;
}

}  // namespace

// ------------------------------------------------------------ view model

void veskar_v1_boot_startup_view_model_clear(VeskarV1BootStartupViewModel *model) {
    if (model) std::memset(model, 0, sizeof *model);
}

// Packs the runtime values into the form the session code takes, then adds the fields that call
// has no parameter for. Both the model builder and the action function go through here, so drawing
// and acting work from facts built the same way.
int veskar_v1_boot_startup_session_facts_from_runtime_state(
    VeskarV1StartupFacts *facts, uint32_t phase, int32_t stage,
    const VeskarV1ChapterProfile *profile, const VeskarV1BootProfile *boot_profile,
    VeskarV1World *world, const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected,
    int32_t resume_state, int32_t resume_vksv_slot, int32_t resume_srm_slot,
    int32_t resume_srm_present, const char *resume_record, const char *soul_room_text,
    const char *roster_names, const char *roster_titles, int32_t roster_count,
    uint32_t resurrected_mask, int32_t resurrected_count, const int32_t *selection,
    int32_t selection_length) {
    if (!facts) return 0;
    // Joins two 32-bit values into one 64-bit argument. The casts through uint32_t stop a negative
    // low half from spreading its sign: low -1 with high 2 gives 0x00000002FFFFFFFF. The high half
    // is taken as int64_t so that a mask with its top bit set passes unchanged.
    const auto pair = [](int32_t low, int64_t high) {
        return (uint64_t)(uint32_t)low | ((uint64_t)(uint32_t)high << 32);
    };
    // Without a names pointer the count is forced to 0, whatever the caller passed. Otherwise it
    // is held to 0 through 8.
    const int32_t names = roster_names ? (roster_count < 0 ? 0 : roster_count > 8 ? 8 : roster_count) : 0;
    veskar_v1_startup_session_facts_from_runtime(
        facts, phase, stage, profile, world, asset, soul_cursor, continue_selected,
        pair(resume_state, resume_vksv_slot), pair(resume_srm_slot, resume_srm_present), resume_record,
        soul_room_text, roster_names, roster_titles, pair(names, (int64_t)resurrected_mask),
        resurrected_count, selection, selection ? clamp_selection_length(selection_length) : 0);
    // Written after the call above, which receives the whole struct to fill.
    facts->boot_profile = boot_profile;
    facts->entry_world = world;
    // The proof is addressed inside the asset, so track02_image may be set only when asset is not
    // null.
    if (facts->track02_image) facts->track02_proof = &asset->track02_proof;
    return 1;
}

// Builds the model in one pass: fill gaps from the media receipt, derive the facts, let the
// session builders write rows and plan, then copy the raw state beside them. The model is cleared
// before the snapshot is checked, so a null snapshot returns 0 and leaves an empty model, not an
// old one.
int veskar_v1_boot_startup_view_model_from_snapshot_with_media_receipt(
    const VeskarV1BootStartupSnapshot *s, const VeskarV1StartupMediaReceipt *media,
    VeskarV1BootStartupViewModel *m) {
    if (!m) return 0;
    veskar_v1_boot_startup_view_model_clear(m);
    if (!s) return 0;

    const char *soul_text = s->soul_room_text;
    const char *names = s->roster_names;
    const char *titles = s->roster_titles;
    int32_t count = s->roster_count;
    if (media) {
        // Runtime values win and the media receipt fills gaps. Names, titles and count are
        // replaced together, so one source's names are not paired with another's count. A names
        // pointer with count 0 is a gap too: a media roster of 12 then gives 8 names.
        if ((!soul_text || !soul_text[0]) && has_media_prompt(*media)) soul_text = media->prompt;
        if ((!names || count <= 0) && has_media_roster(*media)) {
            names = media->roster_names[0];
            titles = media->roster_titles[0];
            count = media_roster_count(*media);
        }
    }
    VeskarV1ChapterProfile chapter;
    // Without a profile the chapter stays unset, which is why the call below passes null in place
    // of its address.
    if (s->profile) chapter_from_profile(s->profile, &chapter);
    VeskarV1StartupFacts f;
    veskar_v1_boot_startup_session_facts_from_runtime_state(
        &f, s->phase, s->stage, s->profile ? &chapter : nullptr, s->profile, s->world, s->asset,
        s->soul_cursor, s->continue_selected, s->resume_state, s->resume_vksv_slot,
        s->resume_srm_slot, s->resume_srm_present, s->resume_record, soul_text, names, titles,
        count, s->resurrected_mask, s->resurrected_count, s->selection, s->selection_length);

    const int rows = veskar_v1_startup_layout_build_from_session(&f, m->layout, VESKAR_BRIDGE_ROWS);
    // Held to the size of the array, since later loops index the layout by this count. A builder
    // result of -1 becomes an empty layout.
    m->layout_count = rows < 0 ? 0 : rows > VESKAR_BRIDGE_ROWS ? VESKAR_BRIDGE_ROWS : rows;
    const int text =
        veskar_v1_startup_render_rows_build_from_session(&f, m->rows, VESKAR_BRIDGE_ROWS);
    m->row_count = text < 0 ? 0 : text > VESKAR_BRIDGE_ROWS ? VESKAR_BRIDGE_ROWS : text;
    m->plan_built = veskar_v1_startup_render_plan_build_from_session(&f, &m->plan) == 1 ? 1 : 0;
    // Puts the plan back into its reset form after a failed build, so no half-written plan stays
    // in the model.
    if (!m->plan_built) veskar_v1_startup_render_plan_reset(&m->plan);
    veskar_v1_startup_presentation_receipt(
        s->phase, m->presentation_label, sizeof m->presentation_label, &m->presentation_startup,
        m->presentation_second, sizeof m->presentation_second, &m->presentation_words[0],
        &m->presentation_words[1], &m->presentation_words[2], &m->presentation_words[3]);

    const VeskarV1World *w = s->world;
    // -1 stands for no world, because level 0 and a party of 0 are possible values.
    m->current_level = w ? w->current_level : -1;
    m->party_size = w ? w->party.champion_count : -1;

    m->phase = s->phase;
    m->stage = s->stage;
    m->profile = s->profile;
    m->world = s->world;
    m->asset = s->asset;
    m->soul_cursor = s->soul_cursor;
    m->resurrected_mask = s->resurrected_mask;
    m->resurrected_count = s->resurrected_count;
    m->selection_length = clamp_selection_length(s->selection_length);
    // Unused entries become -1, as 0 could be a real choice. A selection of {4} with length 1 is
    // stored as 4, -1, -1. The clamped length above must be set first, because this loop reads it.
    for (int i = 0; i < 3; ++i)
        m->selection[i] = s->selection && i < m->selection_length ? s->selection[i] : -1;
    m->resume_record = s->resume_record;

    m->runtime_route = s->runtime_route;
    normalise_route(&m->runtime_route);
    // A route set by the caller is kept. Route 0 is derived from the world when its current level
    // is loaded: a source-verified level gives route 2 with semantic set, another loaded level
    // gives route 1. The range test must precede the lookups, since dungeons count from 1 and the
    // arrays from 0. With no loaded level the route stays 0.
    if (s->runtime_route.route == 0 && w) {
        const int d = w->current_dungeon, l = w->current_level;
        if (d >= 1 && d <= VESKAR_WORLD_DUNGEONS && l >= 0 && l < VESKAR_WORLD_LEVELS &&
            w->level_loaded[d - 1][l]) {
            if (w->levels[d - 1][l].source_verified) {
                m->runtime_route.route = 2;
                m->runtime_route.semantic = 1;
            } else {
                m->runtime_route.route = 1;
            }
        }
    }
    m->continue_selected = s->continue_selected;
    m->resume_state = s->resume_state;
    m->resume_vksv_slot = s->resume_vksv_slot;
    m->resume_srm_slot = s->resume_srm_slot;
    m->resume_srm_present = s->resume_srm_present;
    // The receipt is stored in the model itself, so the action step can use it later without the
    // caller's pointer. media_present tells that step whether it may read it.
    if (media) {
        m->media_present = 1;
        m->media = *media;
    }
    return 1;
}

int veskar_v1_boot_startup_view_model_from_snapshot(const VeskarV1BootStartupSnapshot *snapshot,
                                                    VeskarV1BootStartupViewModel *model) {
    // With no media receipt, a missing soul text or roster stays missing.
    return veskar_v1_boot_startup_view_model_from_snapshot_with_media_receipt(snapshot, nullptr,
                                                                             model);
}

// Gathers the arguments into a snapshot, so that the model is built in a single place.
int veskar_v1_boot_startup_view_model_from_runtime_state_with_media_receipt(
    VeskarV1BootStartupViewModel *model, const VeskarV1StartupMediaReceipt *media, uint32_t phase,
    int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world, const VskAsset *asset,
    int32_t soul_cursor, int32_t continue_selected, int32_t resume_state, int32_t resume_vksv_slot,
    int32_t resume_srm_slot, int32_t resume_srm_present, const char *resume_record,
    const VeskarV1BootStartupRuntimeRoute *route, const char *soul_room_text,
    const char *roster_names, const char *roster_titles, int32_t roster_count,
    uint32_t resurrected_mask, int32_t resurrected_count, const int32_t *selection,
    int32_t selection_length) {
    VeskarV1BootStartupSnapshot s;
    std::memset(&s, 0, sizeof s);
    s.phase = phase;
    s.stage = stage;
    s.profile = profile;
    s.world = world;
    s.asset = asset;
    s.soul_cursor = soul_cursor;
    s.continue_selected = continue_selected;
    s.resume_state = resume_state;
    s.resume_vksv_slot = resume_vksv_slot;
    s.resume_srm_slot = resume_srm_slot;
    s.resume_srm_present = resume_srm_present;
    s.resume_record = resume_record;
    // A null route leaves the zeroed one in place, and route 0 makes the builder derive it from
    // the world.
    if (route) s.runtime_route = *route;
    s.soul_room_text = soul_room_text;
    s.roster_names = roster_names;
    s.roster_titles = roster_titles;
    s.roster_count = roster_count;
    s.resurrected_mask = resurrected_mask;
    s.resurrected_count = resurrected_count;
    s.selection = selection;
    s.selection_length = selection_length;
    return veskar_v1_boot_startup_view_model_from_snapshot_with_media_receipt(&s, media, model);
}

int veskar_v1_boot_startup_view_model_from_runtime_state(
    VeskarV1BootStartupViewModel *model, uint32_t phase, int32_t stage,
    const VeskarV1BootProfile *profile, VeskarV1World *world, const VskAsset *asset,
    int32_t soul_cursor, int32_t continue_selected, int32_t resume_state, int32_t resume_vksv_slot,
    int32_t resume_srm_slot, int32_t resume_srm_present, const char *resume_record,
    const VeskarV1BootStartupRuntimeRoute *route, const char *soul_room_text,
    const char *roster_names, const char *roster_titles, int32_t roster_count,
    uint32_t resurrected_mask, int32_t resurrected_count, const int32_t *selection,
    int32_t selection_length) {
    // Many neighbouring arguments share the type int32_t, so the compiler will not notice two that
    // are swapped. Keep the order in step with the function above when adding one.
    return veskar_v1_boot_startup_view_model_from_runtime_state_with_media_receipt(
        model, nullptr, phase, stage, profile, world, asset, soul_cursor, continue_selected,
        resume_state, resume_vksv_slot, resume_srm_slot, resume_srm_present, resume_record, route,
        soul_room_text, roster_names, roster_titles, roster_count, resurrected_mask,
        resurrected_count, selection, selection_length);
}

// Copies the layout out and returns how many rows were written. The whole capacity is cleared
// first, so rows past the returned count are zero and capacity must be the true length of the
// array. With 6 rows in the model and capacity 4, the first 4 are copied and 4 is returned.
int veskar_v1_boot_startup_layout_build_from_view_model(const VeskarV1BootStartupViewModel *m,
                                                        VeskarV1StartupRow *rows, int capacity) {
    if (!m || !rows || capacity <= 0) return 0;
    std::memset(rows, 0, sizeof *rows * (size_t)capacity);
    int n = m->layout_count < capacity ? m->layout_count : capacity;
    // Guards the read from m->layout in case the model's count was changed after it was built.
    if (n > VESKAR_BRIDGE_ROWS) n = VESKAR_BRIDGE_ROWS;
    if (n <= 0) return 0;
    std::memcpy(rows, m->layout, sizeof *rows * (size_t)n);
    return n;
}

// Follows the same contract as the layout copy, but for the text rows, whose count is separate
// from the layout's.
int veskar_v1_boot_startup_render_rows_from_view_model(const VeskarV1BootStartupViewModel *m,
                                                       VeskarV1StartupTextRow *rows, int capacity) {
    if (!m || !rows || capacity <= 0) return 0;
    std::memset(rows, 0, sizeof *rows * (size_t)capacity);
    int n = m->row_count < capacity ? m->row_count : capacity;
    if (n > VESKAR_BRIDGE_ROWS) n = VESKAR_BRIDGE_ROWS;
    if (n <= 0) return 0;
    std::memcpy(rows, m->rows, sizeof *rows * (size_t)n);
    return n;
}

int veskar_v1_boot_startup_render_plan_from_view_model(const VeskarV1BootStartupViewModel *m,
                                                       VeskarV1StartupRenderPlan *plan) {
    if (!plan) return 0;
    // A missing or unbuilt plan gives 0 and a zeroed output, so old contents of the caller's plan
    // do not survive.
    if (!m || !m->plan_built) {
        std::memset(plan, 0, sizeof *plan);
        return 0;
    }
    *plan = m->plan;
    return 1;
}

// ------------------------------------------------------------ input and pointer

const VeskarV1StartupRow *vkr_boot_startup_view_model_move_soul_focus(const VeskarV1StartupRow *rows,
                                                                      int row_count,
                                                                      const VeskarV1StartupRow *current,
                                                                      int direction) {
    // Steps from slot to slot around the ring of mirrors and forcefield until an enabled row is
    // found. The ring size n counts disabled rows as well, and the arithmetic expects slots 0 to n
    // - 1, as with mirrors 0 to 6 and the forcefield at 7. Forward from 7 gives 8 % 8 = 0. If
    // mirror 0 is disabled, the next step tries mirror 1.
    if (!rows || row_count <= 0) return nullptr;
    if (row_count > VESKAR_BRIDGE_ROWS) row_count = VESKAR_BRIDGE_ROWS;
    int n = 0;
    bool listed = false;
    for (int i = 0; i < row_count; ++i)
        if (soul_row(rows[i])) {
            ++n;
            // Compared by address, so current must be an element of rows and not a copy.
            if (&rows[i] == current) listed = true;
        }
    if (n == 0) return nullptr;
    // A current row that is not a soul row in the list counts as slot 0. Moving forward from there
    // tries slot 1 first and slot 0 last.
    const int from = listed ? soul_slot(current) : 0;
    for (int k = 1; k <= n; ++k) {
        int slot = (direction < 0 ? from - k : from + k) % n;
        // The remainder keeps the sign of the dividend in C++. Backward from slot 0 gives -1 % 8 =
        // -1, and adding 8 leads to the forcefield at 7.
        if (slot < 0) slot += n;
        for (int i = 0; i < row_count; ++i) {
            const VeskarV1StartupRow &r = rows[i];
            if (!r.enabled) continue;
            if ((r.kind == VESKAR_ROW_MIRROR && r.mirror == slot) ||
                (r.kind == VESKAR_ROW_FORCEFIELD && slot == 7))
                return &r;
        }
    }
    // No enabled soul row was found. The caller gets back what it passed in, which may be null or
    // a row of another kind.
    return current;
}

// Turns one key into an action without running it. The return value 1 means the key was evaluated,
// not that it did something: a key without effect leaves kind at NONE and handled at 0. The action
// is initialised even when the receipt is null.
int veskar_v1_boot_startup_execute_input_from_view_model(const VeskarV1BootStartupViewModel *m,
                                                         int input, VeskarV1StartupAction *a,
                                                         VeskarV1StartupInputReceipt *r) {
    if (a) veskar_v1_startup_action_init(a);
    if (!r) return 0;
    input_clear(r);
    if (!m || !a) {
        input_null(r);
        return 0;
    }
    if (input == VESKAR_INPUT_NONE) return 1;
    const VeskarV1StartupRow *focus = focus_row(*m);
    // The phase comes from the focused row and not from m->phase, so the rules follow the rows the
    // user sees. An empty layout gives phase 0.
    const uint32_t phase = focus ? focus->phase : 0;
    const bool soul = phase == VESKAR_STARTUP_SOUL_ROOM || phase == VESKAR_STARTUP_READY;
    const bool confirm = input == VESKAR_INPUT_ENTER || input == VESKAR_INPUT_ACTION;
    // Ends up in handled. 1 is an ordinary action, and 2 marks the return to the launcher.
    int request = 1;

    // Tested before the phases, so Back works on every screen. From the Soul Room and the ready
    // phase it goes to stage select, from elsewhere to the launcher.
    if (input == VESKAR_INPUT_BACK) {
        if (soul) {
            a->kind = VESKAR_ACTION_SHOW_STAGE_SELECT;
        } else {
            a->kind = VESKAR_ACTION_RETURN_TO_LAUNCHER;
            request = 2;
        }
    } else if (phase == VESKAR_STARTUP_TITLE) {
        if (confirm) a->kind = VESKAR_ACTION_SHOW_STAGE_SELECT;
    } else if (phase == VESKAR_STARTUP_STAGE_SELECT) {
        if (confirm) {
            // This test also guards the branches below: focus is null exactly when the layout is
            // empty.
            if (m->layout_count <= 0) {
                a->kind = VESKAR_ACTION_CHOOSE_STAGE;
            } else if (focus->kind == VESKAR_ROW_STAGE) {
                a->kind = VESKAR_ACTION_CHOOSE_STAGE;
                a->stage = focus->stage;
            } else if (focus->kind == VESKAR_ROW_CONTINUE) {
                a->kind = VESKAR_ACTION_CONTINUE_SAVE;
            } else {
                a->kind = VESKAR_ACTION_CHOOSE_STAGE;
                // The focus is on neither a stage nor a continue row, so the first enabled stage
                // is chosen. If none is enabled, the action keeps its initial stage.
                for (int i = 0; i < m->layout_count; ++i)
                    if (m->layout[i].kind == VESKAR_ROW_STAGE && m->layout[i].enabled) {
                        a->stage = m->layout[i].stage;
                        break;
                    }
            }
        } else if (input == VESKAR_INPUT_UP || input == VESKAR_INPUT_DOWN) {
            // The move action is sent even when the cursor ends where it was, for example on Down
            // at the last stage.
            a->kind = VESKAR_ACTION_MOVE_STAGE_CURSOR;
            stage_cursor(*m, focus, input, a);
        }
    } else if (soul) {
        const int slot = soul_slot(focus);
        if (input == VESKAR_INPUT_UP || input == VESKAR_INPUT_LEFT || input == VESKAR_INPUT_DOWN ||
            input == VESKAR_INPUT_RIGHT) {
            const int dir = input == VESKAR_INPUT_UP || input == VESKAR_INPUT_LEFT ? -1 : 1;
            const VeskarV1StartupRow *to =
                vkr_boot_startup_view_model_move_soul_focus(m->layout, m->layout_count, focus, dir);
            a->kind = VESKAR_ACTION_MOVE_SOUL_CURSOR;
            // The move can return null, or a row that is not a soul row when nothing is enabled.
            // The cursor then keeps the slot of the focus.
            a->soul_cursor = to && soul_row(*to) ? soul_slot(to) : slot;
        } else if (input == VESKAR_INPUT_ENTER && focus && focus->kind == VESKAR_ROW_MIRROR &&
                   focus->enabled && slot >= 0 && slot < VESKAR_MIRRORS) {
            a->kind = VESKAR_ACTION_TOGGLE_MIRROR;
            // Cursor and mirror are set together, so a toggle by key also leaves the cursor on
            // that mirror. A click sets the mirror alone.
            a->soul_cursor = a->mirror = slot;
        } else if (input == VESKAR_INPUT_ACTION ||
                   (input == VESKAR_INPUT_ENTER && slot == 7)) {
            // The action key asks for the forcefield from any focus, while Enter needs slot 7. The
            // cursor keeps the focused slot: the action key on mirror 2 sends cursor 2, not 7.
            a->kind = VESKAR_ACTION_ENTER_FORCEFIELD;
            a->soul_cursor = slot;
        }
    }
    if (a->kind != VESKAR_ACTION_NONE) r->handled = request;
    return 1;
}

// Turns a click into an action by asking the layout which row lies under the point. A miss returns
// 0 with a cleared receipt, unlike a null model, which returns 0 with the receipt filled and
// handled. The caller can tell the two apart by the receipt.
int veskar_v1_boot_startup_execute_pointer_from_view_model(const VeskarV1BootStartupViewModel *m,
                                                           int x, int y, VeskarV1StartupAction *a,
                                                           VeskarV1StartupInputReceipt *r) {
    if (a) veskar_v1_startup_action_init(a);
    if (!r) return 0;
    input_clear(r);
    if (!m || !a) {
        input_null(r);
        return 0;
    }
    // The hit test receives the array and this count, so the count is held to the array's size
    // before use.
    const int n = m->layout_count < 0                    ? 0
                  : m->layout_count > VESKAR_BRIDGE_ROWS ? VESKAR_BRIDGE_ROWS
                                                         : m->layout_count;
    VeskarV1StartupHit hit;
    veskar_v1_startup_hit_init(&hit);
    // Taken from the first row, as no focus is needed for a click.
    const uint32_t phase = n > 0 ? m->layout[0].phase : 0;
    if (veskar_v1_startup_layout_hit_at(phase, m->layout, n, x, y, &hit) != 1) return 0;
    switch (hit.kind) {
    case VESKAR_HIT_TITLE: a->kind = VESKAR_ACTION_SHOW_STAGE_SELECT; break;
    case VESKAR_HIT_CONTINUE: a->kind = VESKAR_ACTION_CONTINUE_SAVE; break;
    case VESKAR_HIT_STAGE:
        a->kind = VESKAR_ACTION_CHOOSE_STAGE;
        a->stage = hit.stage;
        break;
    case VESKAR_HIT_MIRROR:
        // Only the mirror: the original leaves the cursor where it was.
        a->kind = VESKAR_ACTION_TOGGLE_MIRROR;
        a->mirror = hit.mirror;
        break;
    case VESKAR_HIT_FORCEFIELD: a->kind = VESKAR_ACTION_ENTER_FORCEFIELD; break;
    // An unknown hit kind counts as a miss; the action is still in its initial form.
    default: return 0;
    }
    r->handled = 1;
    return 1;
}

// Runs a chosen action against facts rebuilt from the model. A null model or action gives 0, but
// the receipt then carries a status and a message for the host, so it can be applied like a
// successful one.
int veskar_v1_boot_startup_execute_action_from_view_model_with_host_receipt(
    const VeskarV1BootStartupViewModel *m, const VeskarV1StartupAction *action,
    VeskarV1StartupActionReceipt *r) {
    if (!r) return 0;
    veskar_v1_startup_action_host_receipt_init(r);
    if (!m || !action) {
        r->result = VESKAR_STARTUP_NULL;
        r->host.status = 1;
        r->host.label = "STARTUP";
        r->host.message = kNull;
        return 0;
    }
    VeskarV1ChapterProfile chapter;
    // The facts are given this local's address, so it must live until the session call at the end
    // has returned.
    if (m->profile) chapter_from_profile(m->profile, &chapter);
    // The roster and the Soul Room text come from the media receipt alone.
    const bool roster = m->media_present && has_media_roster(m->media);
    VeskarV1StartupFacts f;
    // Uses the same fact builder as the model did. Without a media roster the names and titles are
    // null and the count is 0, even if the snapshot had a runtime roster, because the model does
    // not store that one.
    veskar_v1_boot_startup_session_facts_from_runtime_state(
        &f, m->phase, m->stage, m->profile ? &chapter : nullptr, m->profile, m->world, m->asset,
        m->soul_cursor, m->continue_selected, m->resume_state, m->resume_vksv_slot, m->resume_srm_slot,
        m->resume_srm_present, m->resume_record,
        m->media_present && has_media_prompt(m->media) ? m->media.prompt : nullptr,
        roster ? m->media.roster_names[0] : nullptr, roster ? m->media.roster_titles[0] : nullptr,
        roster ? media_roster_count(m->media) : 0, m->resurrected_mask, m->resurrected_count, m->selection,
        m->selection_length);
    return veskar_v1_startup_execute_action_from_session_with_host_receipt(action, &f, r);
}

namespace {

// Joins the two halves of a key press: choose the action, then run it. A key without effect still
// goes through the action function, with kind NONE. The choosing step returns 0 here just when the
// model is null, and its receipt is then converted for the host.
int run_input(const VeskarV1BootStartupViewModel *m, int input, VeskarV1StartupActionReceipt *r) {
    veskar_v1_startup_action_host_receipt_init(r);
    VeskarV1StartupAction action;
    VeskarV1StartupInputReceipt in;
    if (veskar_v1_boot_startup_execute_input_from_view_model(m, input, &action, &in) == 1)
        return veskar_v1_boot_startup_execute_action_from_view_model_with_host_receipt(m, &action,
                                                                                      r);
    veskar_v1_startup_input_receipt_to_action_host_receipt(&in, r);
    return 0;
}

// The click counterpart of run_input. Here a miss also takes the conversion path, with an input
// receipt that is all zero.
int run_pointer(const VeskarV1BootStartupViewModel *m, int x, int y,
                VeskarV1StartupActionReceipt *r) {
    veskar_v1_startup_action_host_receipt_init(r);
    VeskarV1StartupAction action;
    VeskarV1StartupInputReceipt in;
    if (veskar_v1_boot_startup_execute_pointer_from_view_model(m, x, y, &action, &in) == 1)
        return veskar_v1_boot_startup_execute_action_from_view_model_with_host_receipt(m, &action,
                                                                                      r);
    veskar_v1_startup_input_receipt_to_action_host_receipt(&in, r);
    return 0;
}

// The view model is large; the snapshot forms build it on the heap-free
// path of a local, as the game view does once per event.
struct ModelFromSnapshot {
    VeskarV1BootStartupViewModel model;
    // Must stay declared after model. Members are initialised in declaration order and this
    // initialiser fills the model through its address; with the order reversed, model() would
    // afterwards wipe what was built.
    int built;
    ModelFromSnapshot(const VeskarV1BootStartupSnapshot *s, const VeskarV1StartupMediaReceipt *m)
        : model(), built(veskar_v1_boot_startup_view_model_from_snapshot_with_media_receipt(
                      s, m, &model)) {}
};

}  // namespace

// Takes an input code that is already translated, unlike the snapshot forms below, which take a
// menu code.
int veskar_v1_boot_startup_execute_input_from_view_model_with_host_receipt(
    const VeskarV1BootStartupViewModel *model, int input, VeskarV1StartupActionReceipt *receipt) {
    if (!receipt) return 0;
    return run_input(model, input, receipt);
}

int veskar_v1_boot_startup_execute_input_from_snapshot_with_media_receipt(
    const VeskarV1BootStartupSnapshot *snapshot, const VeskarV1StartupMediaReceipt *media,
    int menu_code, VeskarV1StartupActionReceipt *receipt) {
    if (!receipt) return 0;
    // Initialised before the model is built, so a null snapshot returns 0 with a receipt in its
    // initial state.
    veskar_v1_startup_action_host_receipt_init(receipt);
    ModelFromSnapshot built(snapshot, media);
    if (!built.built) return 0;
    // The menu code is translated once, here. Passing a translated input to this function would
    // translate it a second time.
    return run_input(&built.model, veskar_v1_startup_input_from_glimmerak_menu_code(menu_code),
                     receipt);
}

int veskar_v1_boot_startup_execute_input_from_snapshot(const VeskarV1BootStartupSnapshot *snapshot,
                                                       int menu_code,
                                                       VeskarV1StartupActionReceipt *receipt) {
    // With no media receipt, a runtime soul text or roster in the snapshot still shapes the rows,
    // but the action runs without them.
    return veskar_v1_boot_startup_execute_input_from_snapshot_with_media_receipt(
        snapshot, nullptr, menu_code, receipt);
}

// Needs a receipt but accepts a null model, which run_pointer reports through the receipt.
int veskar_v1_boot_startup_execute_pointer_from_view_model_with_host_receipt(
    const VeskarV1BootStartupViewModel *model, int x, int y, VeskarV1StartupActionReceipt *receipt) {
    if (!receipt) return 0;
    return run_pointer(model, x, y, receipt);
}

int veskar_v1_boot_startup_execute_pointer_from_snapshot_with_media_receipt(
    const VeskarV1BootStartupSnapshot *snapshot, const VeskarV1StartupMediaReceipt *media, int x,
    int y, VeskarV1StartupActionReceipt *receipt) {
    if (!receipt) return 0;
    veskar_v1_startup_action_host_receipt_init(receipt);
    // The rows are rebuilt from the snapshot before the hit test, so the click is judged against
    // the state passed in, not against an earlier model.
    ModelFromSnapshot built(snapshot, media);
    if (!built.built) return 0;
    return run_pointer(&built.model, x, y, receipt);
}

int veskar_v1_boot_startup_execute_pointer_from_snapshot(const VeskarV1BootStartupSnapshot *snapshot,
                                                         int x, int y,
                                                         VeskarV1StartupActionReceipt *receipt) {
    return veskar_v1_boot_startup_execute_pointer_from_snapshot_with_media_receipt(snapshot, nullptr,
                                                                                   x, y, receipt);
}

// ------------------------------------------------------------ after a dungeon

int veskar_v1_boot_startup_return_to_stage_select_after_exit_host_receipt(
    VeskarV1StartupActionReceipt *receipt, VeskarV1World *world) {
    // A null receipt is refused before anything is changed. A null world returns 0 with the
    // receipt initialised.
    if (!receipt) return 0;
    veskar_v1_startup_action_host_receipt_init(receipt);
    if (!world) return 0;
    return veskar_v1_startup_return_to_stage_select_after_exit_host_receipt(world, receipt);
}

// Does the plain return to stage select, then adds a readout of the finished dungeon. The return
// has to come first, because it fills the detail text from which the completion line is made.
int veskar_v1_boot_startup_return_to_stage_select_after_exit_profile_host_receipt(
    VeskarV1StartupActionReceipt *receipt, const VeskarV1BootProfile *profile,
    VeskarV1World *world) {
    if (!receipt) return 0;
    veskar_v1_startup_action_host_receipt_init(receipt);
    if (!world) return 0;
    if (veskar_v1_startup_return_to_stage_select_after_exit_host_receipt(world, receipt) != 1)
        return 0;
    char completion[128];
    // The completion line is cut at 127 characters.
    std::snprintf(completion, sizeof completion, "%.127s",
                  receipt->detail[0] ? receipt->detail : "dungeon complete");
    VeskarV1ChapterProfile chapter;
    if (profile) chapter_from_profile(profile, &chapter);
    VeskarV1StartupChapterInspectReceipt inspect;
    veskar_v1_startup_chapter_inspect_receipt_init(&inspect);
    // The readout is an extra. If it fails, the return to stage select still stands and the
    // function gives 1 with no completion label set.
    if (veskar_v1_startup_chapter_inspect_receipt_from_facts(profile ? &chapter : nullptr, world,
                                                             completion, &inspect) == 1) {
        receipt->host.inspect_label = "DUNGEON COMPLETE";
        // Copied into the receipt, because inspect is a local and ends with this call.
        std::snprintf(receipt->host.inspect_text, sizeof receipt->host.inspect_text, "%s",
                      inspect.status_text);
    }
    return 1;
}

// ------------------------------------------------------------ host

int veskar_v1_boot_apply_startup_host_receipt(const VeskarV1StartupHostReceipt *h,
                                              const char *extra_log,
                                              const VeskarV1BootStartupHostOps *ops, int *request) {
    // Zeroed before the checks, so the caller reads 0 and no leftover request when the receipt or
    // the callbacks are missing.
    if (request) *request = 0;
    if (!h || !ops) return 0;
    if (ops->set_status) {
        // A label goes out with its message, or with an empty string when the message is null. A
        // message without a label is shown under STARTUP. With neither, the current status is left
        // alone.
        if (h->label && h->label[0])
            ops->set_status(ops->user, h->label, h->message ? h->message : "");
        else if (h->message && h->message[0])
            ops->set_status(ops->user, "STARTUP", h->message);
    }
    if (h->inspect_label && h->inspect_label[0] && ops->set_inspect)
        ops->set_inspect(ops->user, h->inspect_label, h->inspect_text);
    // The receipt's own log line goes first. The extra line needs both a text and the receipt's
    // log_extra flag, so passing a text is not enough to have it logged.
    if (ops->log_event) {
        bool more = true;
        if (h->log_text && h->log_text[0]) {
            ops->log_event(ops->user, VESKAR_BRIDGE_EVENT_KIND, h->log_text);
            // The callback may have taken the slot away.
            more = ops->log_event != nullptr;
        }
        if (more && extra_log && extra_log[0] && h->log_extra)
            ops->log_event(ops->user, VESKAR_BRIDGE_EVENT_KIND, extra_log);
    }
    // Lets 1 and 2 through and turns any other status into 0: a status of 5 makes no request.
    if (request) *request = h->status == 1 || h->status == 2 ? h->status : 0;
    return 1;
}

// Applies a whole action receipt in a fixed order: state, then status, inspect and log, then CD
// audio. The later callbacks therefore run after the new state is in place, and the audio update
// can follow the new phase. Each callback is optional.
int veskar_v1_boot_apply_startup_action_host_receipt(const VeskarV1StartupActionReceipt *r,
                                                     const VeskarV1BootStartupHostOps *ops,
                                                     int *request) {
    if (request) *request = 0;
    if (!r || !ops) return 0;
    if (r->state_present && ops->apply_state_receipt) ops->apply_state_receipt(ops->user, &r->state);
    // The receipt's detail serves as the extra log line. The return value can be ignored, since
    // both pointers it checks are known to be non-null here.
    veskar_v1_boot_apply_startup_host_receipt(&r->host, r->detail, ops, request);
    if (ops->update_cd_audio) ops->update_cd_audio(ops->user);
    return 1;
}

// Stores the pointers and not what they point to, so the snapshot must not outlive the strings and
// the selection array. It takes no route: the zeroed one stays, and the model builder derives it
// from the world.
VeskarV1BootStartupSnapshot veskar_v1_boot_startup_snapshot_from_runtime_state(
    uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length) {
    VeskarV1BootStartupSnapshot s;
    std::memset(&s, 0, sizeof s);
    s.phase = phase;
    s.stage = stage;
    s.profile = profile;
    s.world = world;
    s.asset = asset;
    s.soul_cursor = soul_cursor;
    s.continue_selected = continue_selected;
    s.resume_state = resume_state;
    s.resume_vksv_slot = resume_vksv_slot;
    s.resume_srm_slot = resume_srm_slot;
    s.resume_srm_present = resume_srm_present;
    s.resume_record = resume_record;
    s.soul_room_text = soul_room_text;
    s.roster_names = roster_names;
    s.roster_titles = roster_titles;
    s.roster_count = roster_count;
    s.resurrected_mask = resurrected_mask;
    s.resurrected_count = resurrected_count;
    s.selection = selection;
    s.selection_length = selection_length;
    return s;
}

int veskar_v1_boot_startup_execute_input_from_runtime_state(
    VeskarV1StartupActionReceipt *receipt, uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length,
    int menu_code) {
    // The snapshot lives on the stack for the length of the call below, which is enough because
    // the model built from it is local as well.
    const VeskarV1BootStartupSnapshot s = veskar_v1_boot_startup_snapshot_from_runtime_state(
        phase, stage, profile, world, asset, soul_cursor, continue_selected, resume_state,
        resume_vksv_slot, resume_srm_slot, resume_srm_present, resume_record, soul_room_text,
        roster_names, roster_titles, roster_count, resurrected_mask, resurrected_count, selection,
        selection_length);
    return veskar_v1_boot_startup_execute_input_from_snapshot(&s, menu_code, receipt);
}

// Differs from the key form in its last arguments: x and y go to the hit test unchanged, in the
// coordinates of the layout rows.
int veskar_v1_boot_startup_execute_pointer_from_runtime_state(
    VeskarV1StartupActionReceipt *receipt, uint32_t phase, int32_t stage, const VeskarV1BootProfile *profile, VeskarV1World *world,
    const VskAsset *asset, int32_t soul_cursor, int32_t continue_selected, int32_t resume_state,
    int32_t resume_vksv_slot, int32_t resume_srm_slot, int32_t resume_srm_present,
    const char *resume_record, const char *soul_room_text, const char *roster_names,
    const char *roster_titles, int32_t roster_count, uint32_t resurrected_mask,
    int32_t resurrected_count, const int32_t *selection, int32_t selection_length,
    int x, int y) {
    const VeskarV1BootStartupSnapshot s = veskar_v1_boot_startup_snapshot_from_runtime_state(
        phase, stage, profile, world, asset, soul_cursor, continue_selected, resume_state,
        resume_vksv_slot, resume_srm_slot, resume_srm_present, resume_record, soul_room_text,
        roster_names, roster_titles, roster_count, resurrected_mask, resurrected_count, selection,
        selection_length);
    return veskar_v1_boot_startup_execute_pointer_from_snapshot(&s, x, y, receipt);
}
