/*
 * Continues a saved game from an original Backup RAM file and describes the outcome in receipts
 * for the host. A request is checked first, then the save is restored into the world, then
 * optional start-up media is bound to it, and the facts are gathered in a result. From that result
 * come an apply receipt with texts, a state receipt with position and resume words, and a short
 * host receipt. The wrappers differ in which receipts they fill and whether they take a request or
 * loose values. VKSV saves and SRM envelopes have entry points too, but these only refuse and
 * leave the world alone.
 */
#include "veskar/saves/veskar_v1_continue.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "veskar/saves/veskar_v1_pce_bram.h"
#include "veskar/saves/veskar_v1_save_resume.h"
#include "veskar/startup/veskar_v1_startup_flow.h"
#include "veskar/startup/veskar_v1_startup_receipts.h"
#include "veskar/world/veskar_v1_runtime_media.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

constexpr char kBramFailed[] = "Original Backup RAM Continue failed";
constexpr char kVksvRefused[] = "VKSV is not an authenticated original-save route";
constexpr char kSrmEnvelopeRefused[] =
    "Glimmerak SRM envelopes are not an authenticated original-save route";
constexpr char kNeedsProgress[] = "Continue requires decoded SRM progress";
constexpr char kMediaIncomplete[] =
    "Track 02 Continue media receipt incomplete; fallback visuals blocked";
constexpr char kMediaBinding[] = "Track 02 Continue media binding failed; fallback visuals blocked";
constexpr char kMediaIdentity[] = "Track 02 Continue media identity missing; fallback visuals blocked";
constexpr char kLevelBank[] = "Track 02 Continue level bank binding failed; fallback visuals blocked";
// Route values for the state receipt: 5 when the continue bound start-up media, 4 when it ran
// without.
constexpr int32_t kRouteNone = 4;
constexpr int32_t kRouteMedia = 5;

// Passing an empty text clears the buffer. A null buffer or size 0 is skipped, so messages are
// optional for callers, and a long text is cut to fit.
void say(char *message, size_t size, const char *text) {
    if (message && size) std::snprintf(message, size, "%s", text);
}

const char *source_name(int32_t kind) { return kind == 1 ? "VKSV" : kind == 2 ? "SRM" : "NONE"; }

}  // namespace

void veskar_v1_startup_continue_availability_init(VeskarV1ContinueAvailability *a) {
    if (a) *a = VeskarV1ContinueAvailability{0, 0, 0, -1, 0};
}

int veskar_v1_startup_continue_availability_from_state(int32_t kind, int32_t stage, int32_t slot,
                                                       int32_t source,
                                                       VeskarV1ContinueAvailability *a) {
    if (!a) return 0;
    veskar_v1_startup_continue_availability_init(a);
    a->stage = stage;
    a->slot = slot;
    // A save is offered only for source 1, kind 2 or 3 and slot 0 to 2. Kind 2 in slot 2 is
    // available, while slot 3 or slot -1 is not. Stage and slot are stored either way.
    a->available = source == 1 && (kind == 2 || kind == 3) && slot >= 0 && slot < 3 ? 1 : 0;
    a->available_again = a->available;
    return 1;
}

void veskar_v1_startup_continue_request_init(VeskarV1ContinueRequest *r) {
    if (r) *r = VeskarV1ContinueRequest{0, -1, nullptr, -1, -1, nullptr, nullptr};
}

// Kind stays 0 here, and the receipt builders read 0 as "nothing was continued". Dungeon starts at
// 1 rather than -1, unlike the progression fields, which use -1 for unknown.
void veskar_v1_startup_continue_result_init(VeskarV1ContinueResult *r) {
    if (!r) return;
    *r = VeskarV1ContinueResult{};
    r->slot = r->source = -1;
    r->dungeon = 1;
    r->progression_dungeon = r->progression_level = r->quest_mask = -1;
}

void veskar_v1_startup_continue_apply_receipt_init(VeskarV1ContinueApplyReceipt *r) {
    if (!r) return;
    *r = VeskarV1ContinueApplyReceipt{};
    r->slot = r->source = r->dungeon = r->level = -1;
    r->name = "STARTUP";
}

int veskar_v1_startup_continue_srm_apply(VeskarV1World *w, const char *path, int32_t slot,
                                         char *message, size_t message_size) {
    say(message, message_size, "");
    VeskarV1PceBramInfo info;
    // The order of these tests is needed: classifying the path fills info, whose slot is then
    // compared with the requested one, and the restore runs last. A wrong file type or slot
    // therefore fails before the restore is called. All failures give the same message.
    if (!w || veskar_v1_pce_bram_classify_path(path, &info) != VESKAR_BRAM_SAVE_ENTRY || slot < 0 ||
        slot != (int32_t)info.slot ||
        !veskar_v1_startup_restore_pce_bram_veskar_path(w, path, nullptr, nullptr)) {
        say(message, message_size, kBramFailed);
        return 0;
    }
    // The restore supplies hero and progression; the rest of the running state is reset here so
    // that objects, timers or a pending transition of the world played before do not carry over.
    w->object_count = 0;
    w->current_dungeon = (int32_t)w->progression.current_dungeon;
    // The saved level counts from 1 and the world's from 0, so level 3 becomes 2. A stored 0 also
    // becomes 0 instead of going below the range.
    w->current_level = w->progression.level ? w->progression.level - 1 : 0;
    w->timer_count = 0;
    w->transition_pending = 0;
    w->quest_item_count = w->progression.dungeon_item_count;
    w->exit_open = 0;
    if (message && message_size)
        std::snprintf(message, message_size, "continued original Backup RAM slot=%d", slot);
    return 1;
}

namespace {

// The request's start-up media over the continued world: its four routes
// and identity, then the level bank of the progression's dungeon and the
// continued level. A refusal clears the runtime media; the world keeps the
// restored hero (the boot-profile continue discards the whole copy).
int bind_media(VeskarV1World *w, const VeskarV1StartupMediaReceipt &media, VeskarV1ContinueResult *result,
               char *message, size_t message_size) {
    if (veskar_v1_startup_media_bind_runtime_receipt(w, &media) != 1) {
        // The routes are bound before the identity: a receipt whose routes
        // bind once its identity is made whole lacked only the identity.
        auto whole = std::unique_ptr<VeskarV1StartupMediaReceipt>(new (std::nothrow)
                                                                     VeskarV1StartupMediaReceipt(media));
        bool routes = false;
        if (whole) {
            // The trial works on a copy, so the caller's receipt keeps its real identity. Only
            // missing parts are filled: the variant comes from the receipt, or is 1 if that is 0
            // too, and the stride becomes 1.
            whole->identity.ok = 1;
            if (!whole->identity.variant) whole->identity.variant = media.variant ? media.variant : 1;
            if (!whole->identity.stride) whole->identity.stride = 1;
            routes = veskar_v1_startup_media_bind_runtime_receipt(w, whole.get()) == 1;
        }
        // The trial bind above works on the real world, so the media must be cleared even when the
        // trial succeeded. If the copy could not be allocated, routes stays false and the binding
        // message is used.
        veskar_v1_world_runtime_media_clear(w);
        say(message, message_size, routes ? kMediaIdentity : kMediaBinding);
        return 0;
    }
    if (result) {
        result->media_present = 1;
        result->media = media;
    }
    // The dungeon is taken as the progression counts it, while the level is the world's own,
    // already lowered by one. This is why the restore has to run before the media is bound.
    const int dungeon = (int)w->progression.current_dungeon;
    if (veskar_v1_world_runtime_media_select_level_bank(w, 3, dungeon, w->current_level) != 1) {
        veskar_v1_world_runtime_media_clear(w);
        say(message, message_size, kLevelBank);
        return 0;
    }
    const VeskarV1SelectedBank &bank = w->runtime_media.selected_bank;
    if (result) result->selected_bank = bank;
    if (message && message_size) {
        // The media facts are added to the text already in the buffer, so it must hold a
        // terminated string by now. After slot 2 it reads "continued original Backup RAM slot=2;
        // Track 02 media atlas=..."; an empty buffer gets no separator, and a short one cuts the
        // text.
        const size_t used = std::strlen(message);
        if (used < message_size)
            std::snprintf(message + used, message_size - used,
                          "%sTrack 02 media atlas=0x%x checksum=%08x level_bank=%d:%d route=0x%x",
                          used ? "; " : "", (unsigned)media.atlas_kind_mask, (unsigned)media.atlas_hash,
                          (int)bank.dungeon, (int)bank.level, (unsigned)bank.route_bit);
    }
    return 1;
}

}  // namespace

int veskar_v1_startup_continue_apply_request(VeskarV1World *w, const VeskarV1ContinueRequest *q,
                                             VeskarV1ContinueResult *result, char *message,
                                             size_t message_size) {
    // The result is reset before any check, so a refused request leaves kind 0 instead of facts
    // from an earlier call.
    veskar_v1_startup_continue_result_init(result);
    say(message, message_size, "");
    if (!w || !q) {
        say(message, message_size, kBramFailed);
        return 0;
    }
    // Incomplete media is refused before the restore, so the world is still unchanged at this
    // point. A request without media skips this test.
    if (q->media && !veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(q->media)) {
        say(message, message_size, kMediaIncomplete);
        return 0;
    }
    // Stage and slot are compared unsigned, as the original does: -1 is above 7.
    if ((uint32_t)q->stage <= 7 && (q->kind == 1 || q->kind == 3)) {
        say(message, message_size, kVksvRefused);
        return 0;
    }
    // The unsigned comparison refuses negative slots along with those above 4. A slot that passes
    // must still match the one found in the file.
    if ((uint32_t)q->slot > 4 || q->source != 1) {
        say(message, message_size, kNeedsProgress);
        return 0;
    }
    if (!veskar_v1_startup_continue_srm_apply(w, q->path, q->slot, message, message_size)) return 0;
    // The facts are written before the media is bound. If binding then fails, kind is already 2
    // and the failure receipt can name the source. The progression level is stored as saved,
    // counting from 1, not as the world's lowered level.
    if (result) {
        result->kind = 2;
        result->slot = q->slot;
        result->source = 1;
        result->dungeon = (int32_t)w->progression.current_dungeon;
        result->party_x = w->party.x;
        result->party_y = w->party.y;
        result->facing = w->party.facing;
        result->progression_dungeon = (int32_t)w->progression.current_dungeon;
        result->progression_level = w->progression.level;
        result->quest_mask = w->progression.quest_items;
        result->has_champions = w->party.champion_count > 0 ? 1 : 0;
        result->champion_count = w->party.champion_count;
        result->altar_credit = w->party.altar_credit;
        result->tick_count = w->tick_count;
    }
    // Without media the continue is complete here, and media_present keeps its initial 0.
    return q->media ? bind_media(w, *q->media, result, message, message_size) : 1;
}

// Copies the facts of a finished continue and adds the texts. A missing result or kind 0 returns 0
// and leaves the receipt in its initial state. Title and text are borrowed pointers, so the plan's
// strings must outlive the receipt, while detail is a copy of its own.
int veskar_v1_startup_continue_apply_receipt(const VeskarV1StartupPlan *plan,
                                             const VeskarV1ContinueResult *result,
                                             const char *message, const char *chapter_text,
                                             VeskarV1ContinueApplyReceipt *r) {
    if (!r) return 0;
    veskar_v1_startup_continue_apply_receipt_init(r);
    if (!result || result->kind == 0) return 0;
    r->applied = 1;
    r->kind = result->kind;
    r->slot = result->slot;
    r->source = result->source;
    r->dungeon = result->progression_dungeon;
    r->level = result->progression_level;
    r->quest_mask = result->quest_mask;
    r->has_champions = result->has_champions;
    r->champion_count = result->champion_count;
    r->altar_credit = result->altar_credit;
    r->media_present = result->media_present;
    // The media fields of the result mean something only when media was bound; otherwise the
    // receipt keeps its initial values.
    if (result->media_present) {
        r->media_atlas_mask = result->media.atlas_kind_mask;
        r->media_atlas_hash = result->media.atlas_hash;
        r->media_route_mask = result->media.complete.mask;
        r->media_route_count = result->media.complete.count;
        r->selected_bank = result->selected_bank;
    }
    r->title = plan && plan->title ? plan->title : "STARTUP";
    r->text = plan && plan->message ? plan->message : "CONTINUE LOADED";
    const char *m = message ? message : "";
    // With message "A" and chapter text "B" the detail is "A; B". A null or empty chapter text
    // leaves just the message, without a separator.
    if (chapter_text && chapter_text[0])
        std::snprintf(r->detail, sizeof r->detail, "%s; %s", m, chapter_text);
    else
        std::snprintf(r->detail, sizeof r->detail, "%s", m);
    return 1;
}

int veskar_v1_startup_continue_failure_apply_receipt(const VeskarV1StartupPlan *plan,
                                                     const VeskarV1ContinueResult *result,
                                                     const char *message,
                                                     VeskarV1ContinueApplyReceipt *r) {
    if (!r) return 0;
    veskar_v1_startup_continue_apply_receipt_init(r);
    const char *failure = plan && plan->failure_message ? plan->failure_message : "CONTINUE FAILED";
    r->title = plan && plan->title ? plan->title : "STARTUP";
    // The caller's message wins over the plan's failure text, and the fixed text comes last. The
    // pointer is kept, not the characters, so the message buffer must stay alive and unchanged
    // while the receipt is in use.
    r->text = message && message[0] ? message : failure;
    // A result adds its source to the detail. A refusal before the restore has kind 0 and ends in
    // " source=NONE"; a media failure after it has kind 2 and ends in " source=SRM". A null result
    // adds nothing.
    std::snprintf(r->detail, sizeof r->detail, "%s%s%s", r->text, result ? " source=" : "",
                  result ? source_name(result->kind) : "");
    return 1;
}

int veskar_v1_startup_continue_state_receipt_from_result(const VeskarV1ContinueResult *result,
                                                         VeskarV1StartupStateReceipt *s) {
    veskar_v1_startup_state_receipt_init(s);
    if (!result || !s || result->kind == 0) return 0;
    VeskarV1StartupFlow flow;
    veskar_v1_startup_flow_init(&flow);
    // A flow is taken to stage select for the continued dungeon and its state copied into the
    // receipt. The position, tick and route are added afterwards, as the copy comes from a fresh
    // flow. If the flow refuses the dungeon, the receipt keeps its initial state.
    if (veskar_v1_startup_show_stage_select(&flow, result->dungeon) != VESKAR_STARTUP_OK) return 0;
    veskar_v1_startup_state_receipt_from_flow(&flow, s);
    s->position_present = 1;
    s->party_x = result->party_x;
    s->party_y = result->party_y;
    s->party_facing = result->facing;
    s->tick_present = 1;
    s->tick = (uint32_t)result->tick_count;
    s->route_present = 1;
    s->route = result->media_present ? kRouteMedia : kRouteNone;
    s->semantic = 0;
    s->media_present = result->media_present;
    if (result->source == 1) {
        // The save facts the host keeps as its resume state (words 2-5).
        s->resume_present = 1;
        // Words 1 to 4 hold kind, stage, slot and source, with -1 for no stage. A continue from
        // slot 2 stores 0, 2, 0xFFFFFFFF, 2, 1.
        s->resume_words[0] = 0;
        s->resume_words[1] = (uint32_t)result->kind;
        s->resume_words[2] = (uint32_t)-1;
        s->resume_words[3] = (uint32_t)result->slot;
        s->resume_words[4] = 1;
    }
    return 1;
}

// Only title and text are passed on, not the detail. Refused routes come through here as well and
// also get status 1, so success must be read from the return value of the continue call.
int veskar_v1_startup_host_receipt_from_continue_apply(const VeskarV1ContinueApplyReceipt *r,
                                                       VeskarV1StartupHostReceipt *host) {
    if (!r || !host) return 0;
    veskar_v1_startup_host_receipt_init(host);
    host->status = 1;
    host->label = r->title ? r->title : "STARTUP";
    host->message = r->text;
    return 1;
}

int veskar_v1_startup_continue_apply_request_with_receipts(
    VeskarV1World *world, const VeskarV1ContinueRequest *request, const VeskarV1StartupPlan *plan,
    const char *chapter_text, VeskarV1ContinueResult *result, VeskarV1ContinueApplyReceipt *apply,
    VeskarV1StartupStateReceipt *state, char *message, size_t message_size) {
    VeskarV1ContinueResult local;
    // The receipts need the facts even when the caller wants no result, so a local one stands in.
    // It is reset inside the request call before anything reads it.
    VeskarV1ContinueResult &res = result ? *result : local;
    // Both receipts are reset first, so after a failure the state receipt shows no position or
    // resume words from an earlier call.
    veskar_v1_startup_continue_apply_receipt_init(apply);
    veskar_v1_startup_state_receipt_init(state);
    if (!veskar_v1_startup_continue_apply_request(world, request, &res, message, message_size)) {
        veskar_v1_startup_continue_failure_apply_receipt(plan, &res, message, apply);
        return 0;
    }
    if (state) veskar_v1_startup_continue_state_receipt_from_result(&res, state);
    veskar_v1_startup_continue_apply_receipt(plan, &res, message, chapter_text, apply);
    return 1;
}

namespace {

VeskarV1ContinueRequest loose_request(int32_t kind, int32_t stage, const char *save_root, int32_t slot,
                                      int32_t source, const char *path) {
    // No media is set, so requests built here never bind any and end with route 4 in the state
    // receipt.
    VeskarV1ContinueRequest q;
    veskar_v1_startup_continue_request_init(&q);
    q.kind = kind;
    q.stage = stage;
    q.save_root = save_root;
    q.slot = slot;
    q.source = source;
    q.path = path;
    return q;
}

// The failure receipt of a refused route, copied into the host receipt.
int refuse_route(const VeskarV1StartupPlan *plan, const char *text, VeskarV1ContinueApplyReceipt *apply,
                 VeskarV1StartupStateReceipt *state, VeskarV1StartupHostReceipt *host, char *message,
                 size_t message_size) {
    say(message, message_size, text);
    VeskarV1ContinueApplyReceipt local;
    VeskarV1ContinueApplyReceipt &a = apply ? *apply : local;
    veskar_v1_startup_continue_failure_apply_receipt(plan, nullptr, message && message[0] ? message : text, &a);
    veskar_v1_startup_state_receipt_init(state);
    if (host) veskar_v1_startup_host_receipt_from_continue_apply(&a, host);
    return 0;
}

}  // namespace

int veskar_v1_startup_continue_apply_request_with_host_receipts(
    VeskarV1World *world, const VeskarV1ContinueRequest *request, const VeskarV1StartupPlan *plan,
    const char *chapter_text, VeskarV1ContinueResult *result, VeskarV1StartupHostReceipt *host,
    VeskarV1StartupStateReceipt *state, char *message, size_t message_size) {
    // This receipt ends with the function, but the host receipt takes only its title and text.
    // Those point to the plan, the message buffer or literals, never into the local receipt.
    // Passing on detail would break that.
    VeskarV1ContinueApplyReceipt apply;
    const int done = veskar_v1_startup_continue_apply_request_with_receipts(
        world, request, plan, chapter_text, result, &apply, state, message, message_size);
    if (host) veskar_v1_startup_host_receipt_from_continue_apply(&apply, host);
    return done;
}

int veskar_v1_startup_continue_apply_request_with_inspect_receipts(
    VeskarV1World *world, const VeskarV1ContinueRequest *request, const VeskarV1StartupPlan *plan,
    const VeskarV1ChapterProfile *profile, VeskarV1ContinueResult *result, VeskarV1ContinueApplyReceipt *apply,
    VeskarV1StartupStateReceipt *state, VeskarV1StartupChapterInspectReceipt *inspect, char *message,
    size_t message_size) {
    VeskarV1ContinueResult local;
    VeskarV1ContinueResult &res = result ? *result : local;
    VeskarV1StartupChapterInspectReceipt local_inspect;
    VeskarV1StartupChapterInspectReceipt &chapter = inspect ? *inspect : local_inspect;
    veskar_v1_startup_chapter_inspect_receipt_init(&chapter);
    // The first pass has no chapter text, because the chapter can be inspected only once the world
    // is restored. On failure the chapter receipt stays in its initial state and the apply receipt
    // keeps the failure texts.
    if (!veskar_v1_startup_continue_apply_request_with_receipts(world, request, plan, nullptr, &res, apply, state,
                                                                message, message_size))
        return 0;
    veskar_v1_startup_chapter_inspect_receipt_from_facts(profile, world, message, &chapter);
    // The apply receipt is built a second time from the same result, now with the chapter text in
    // its detail. Rebuilding is harmless, as the builder resets the receipt before filling it.
    if (apply) veskar_v1_startup_continue_apply_receipt(plan, &res, message, chapter.chapter_text, apply);
    return 1;
}

int veskar_v1_startup_continue_apply_facts_with_host_receipts(
    VeskarV1World *world, int32_t kind, int32_t stage, const char *save_root, int32_t slot, int32_t source,
    const char *path, const VeskarV1StartupPlan *plan, VeskarV1ContinueResult *result,
    VeskarV1StartupHostReceipt *host, VeskarV1StartupStateReceipt *state, char *message, size_t message_size) {
    const VeskarV1ContinueRequest q = loose_request(kind, stage, save_root, slot, source, path);
    return veskar_v1_startup_continue_apply_request_with_host_receipts(world, &q, plan, nullptr, result, host,
                                                                       state, message, message_size);
}

int veskar_v1_startup_continue_apply_facts_with_inspect_receipts(
    VeskarV1World *world, int32_t kind, int32_t stage, const char *save_root, int32_t slot, int32_t source,
    const char *path, const VeskarV1StartupPlan *plan, const VeskarV1ChapterProfile *profile,
    VeskarV1ContinueResult *result, VeskarV1ContinueApplyReceipt *apply, VeskarV1StartupStateReceipt *state,
    VeskarV1StartupChapterInspectReceipt *inspect, char *message, size_t message_size) {
    const VeskarV1ContinueRequest q = loose_request(kind, stage, save_root, slot, source, path);
    return veskar_v1_startup_continue_apply_request_with_inspect_receipts(world, &q, plan, profile, result, apply,
                                                                          state, inspect, message, message_size);
}

int veskar_v1_startup_continue_srm_apply_with_receipts(VeskarV1World *world, const char *path, int32_t slot,
                                                       const VeskarV1StartupPlan *plan,
                                                       VeskarV1ContinueResult *result,
                                                       VeskarV1ContinueApplyReceipt *apply,
                                                       VeskarV1StartupStateReceipt *state, char *message,
                                                       size_t message_size) {
    // Kind 2 with source 1 is the combination the request check lets through, and stage -1 stands
    // for no stage. The slot is still checked against the range and the file.
    const VeskarV1ContinueRequest q = loose_request(2, -1, nullptr, slot, 1, path);
    return veskar_v1_startup_continue_apply_request_with_receipts(world, &q, plan, nullptr, result, apply, state,
                                                                  message, message_size);
}

int veskar_v1_startup_continue_srm_apply_with_host_receipts(VeskarV1World *world, const char *path, int32_t slot,
                                                            const VeskarV1StartupPlan *plan,
                                                            VeskarV1ContinueResult *result,
                                                            VeskarV1StartupHostReceipt *host,
                                                            VeskarV1StartupStateReceipt *state, char *message,
                                                            size_t message_size) {
    const VeskarV1ContinueRequest q = loose_request(2, -1, nullptr, slot, 1, path);
    return veskar_v1_startup_continue_apply_request_with_host_receipts(world, &q, plan, nullptr, result, host,
                                                                       state, message, message_size);
}

// The world parameter has no name because it is not used: the call only writes the reason and
// returns 0.
int veskar_v1_startup_continue_vksv_apply(VeskarV1World *, char *message, size_t message_size) {
    say(message, message_size, kVksvRefused);
    return 0;
}

int veskar_v1_startup_continue_vksv_path_apply(VeskarV1World *, const char *, char *message,
                                               size_t message_size) {
    say(message, message_size, kVksvRefused);
    return 0;
}

int veskar_v1_startup_continue_vksv_apply_with_host_receipts(VeskarV1World *, const VeskarV1StartupPlan *plan,
                                                             VeskarV1StartupHostReceipt *host, char *message,
                                                             size_t message_size) {
    // The two null pointers mean that no apply or state receipt is handed back; the refusal builds
    // its own apply receipt just to fill the host's.
    return refuse_route(plan, kVksvRefused, nullptr, nullptr, host, message, message_size);
}

int veskar_v1_startup_continue_vksv_path_apply_with_host_receipts(VeskarV1World *, const char *,
                                                                  const VeskarV1StartupPlan *plan,
                                                                  VeskarV1StartupHostReceipt *host,
                                                                  char *message, size_t message_size) {
    return refuse_route(plan, kVksvRefused, nullptr, nullptr, host, message, message_size);
}

int veskar_v1_startup_continue_srm_path_apply(VeskarV1World *, const char *, char *message,
                                              size_t message_size) {
    say(message, message_size, kSrmEnvelopeRefused);
    return 0;
}

int veskar_v1_startup_continue_srm_path_apply_with_receipts(VeskarV1World *, const char *,
                                                            const VeskarV1StartupPlan *plan,
                                                            VeskarV1ContinueApplyReceipt *apply,
                                                            VeskarV1StartupStateReceipt *state, char *message,
                                                            size_t message_size) {
    // Here the apply and state receipts go back to the caller and the host receipt is left out.
    // The state receipt is only reset, as nothing was continued.
    return refuse_route(plan, kSrmEnvelopeRefused, apply, state, nullptr, message, message_size);
}

int veskar_v1_startup_continue_srm_path_apply_with_host_receipts(VeskarV1World *, const char *,
                                                                 const VeskarV1StartupPlan *plan,
                                                                 VeskarV1StartupHostReceipt *host,
                                                                 char *message, size_t message_size) {
    return refuse_route(plan, kSrmEnvelopeRefused, nullptr, nullptr, host, message, message_size);
}
