#include "veskar/saves/veskar_v1_continue.h"

#include <cstdio>
#include <cstring>

#include "veskar/saves/veskar_v1_pce_bram.h"
#include "veskar/saves/veskar_v1_save_resume.h"
#include "veskar/startup/veskar_v1_startup_flow.h"
#include "veskar/startup/veskar_v1_startup_receipts.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

constexpr char kBramFailed[] = "Original Backup RAM Continue failed";
constexpr char kVksvRefused[] = "VKSV is not an authenticated original-save route";
constexpr char kSrmEnvelopeRefused[] =
    "Glimmerak SRM envelopes are not an authenticated original-save route";
constexpr char kNeedsProgress[] = "Continue requires decoded SRM progress";
constexpr char kMediaIncomplete[] =
    "Track 02 Continue media receipt incomplete; fallback visuals blocked";
constexpr int32_t kRouteNone = 4;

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
    a->available = source == 1 && (kind == 2 || kind == 3) && slot >= 0 && slot < 3 ? 1 : 0;
    a->available_again = a->available;
    return 1;
}

void veskar_v1_startup_continue_request_init(VeskarV1ContinueRequest *r) {
    if (r) *r = VeskarV1ContinueRequest{0, -1, nullptr, -1, -1, nullptr, nullptr};
}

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
    if (!w || veskar_v1_pce_bram_classify_path(path, &info) != VESKAR_BRAM_SAVE_ENTRY || slot < 0 ||
        slot != (int32_t)info.slot ||
        !veskar_v1_startup_restore_pce_bram_veskar_path(w, path, nullptr, nullptr)) {
        say(message, message_size, kBramFailed);
        return 0;
    }
    w->object_count = 0;
    w->current_dungeon = (int32_t)w->progression.current_dungeon;
    w->current_level = w->progression.level ? w->progression.level - 1 : 0;
    w->timer_count = 0;
    w->transition_pending = 0;
    w->quest_item_count = w->progression.dungeon_item_count;
    w->exit_open = 0;
    if (message && message_size)
        std::snprintf(message, message_size, "continued original Backup RAM slot=%d", slot);
    return 1;
}

int veskar_v1_startup_continue_apply_request(VeskarV1World *w, const VeskarV1ContinueRequest *q,
                                             VeskarV1ContinueResult *result, char *message,
                                             size_t message_size) {
    veskar_v1_startup_continue_result_init(result);
    say(message, message_size, "");
    if (!w || !q) {
        say(message, message_size, kBramFailed);
        return 0;
    }
    if (q->media) {
        // The disc's start-up media capture is not built: no receipt can be
        // proven complete.
        say(message, message_size, kMediaIncomplete);
        return 0;
    }
    // Stage and slot are compared unsigned, as the original does: -1 is above 7.
    if ((uint32_t)q->stage <= 7 && (q->kind == 1 || q->kind == 3)) {
        say(message, message_size, kVksvRefused);
        return 0;
    }
    if ((uint32_t)q->slot > 4 || q->source != 1) {
        say(message, message_size, kNeedsProgress);
        return 0;
    }
    if (!veskar_v1_startup_continue_srm_apply(w, q->path, q->slot, message, message_size)) return 0;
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
    return 1;
}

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
    r->title = plan && plan->title ? plan->title : "STARTUP";
    r->text = plan && plan->message ? plan->message : "CONTINUE LOADED";
    const char *m = message ? message : "";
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
    r->text = message && message[0] ? message : failure;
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
    if (veskar_v1_startup_show_stage_select(&flow, result->dungeon) != VESKAR_STARTUP_OK) return 0;
    veskar_v1_startup_state_receipt_from_flow(&flow, s);
    s->position_present = 1;
    s->party_x = result->party_x;
    s->party_y = result->party_y;
    s->party_facing = result->facing;
    s->tick_present = 1;
    s->tick = (uint32_t)result->tick_count;
    s->route_present = 1;
    s->route = kRouteNone;
    s->semantic = 0;
    s->media_present = result->media_present;
    if (result->source == 1) {
        // The save facts the host keeps as its resume state (words 2-5).
        s->resume_present = 1;
        s->resume_words[0] = 0;
        s->resume_words[1] = (uint32_t)result->kind;
        s->resume_words[2] = (uint32_t)-1;
        s->resume_words[3] = (uint32_t)result->slot;
        s->resume_words[4] = 1;
    }
    return 1;
}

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
    VeskarV1ContinueResult &res = result ? *result : local;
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

int veskar_v1_startup_continue_vksv_apply(VeskarV1World *, char *message, size_t message_size) {
    say(message, message_size, kVksvRefused);
    return 0;
}

int veskar_v1_startup_continue_srm_path_apply(VeskarV1World *, const char *, char *message,
                                              size_t message_size) {
    say(message, message_size, kSrmEnvelopeRefused);
    return 0;
}
