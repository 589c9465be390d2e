// Continue from the boot profile: the Backup RAM continue on a scratch
// world, then the verified Track 02 reload of its dungeon, committed as a
// whole.
#include "veskar/startup/veskar_v1_boot_continue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/media/asset_vpath.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/startup/veskar_v1_runtime_entry.h"
#include "veskar/world/veskar_v1_world_record.h"

namespace {

// Runs a Backup RAM continue on a heap copy of the caller's world. When the boot profile is
// hash-verified and names a graphics file with its MD5, it then loads the saved dungeon from that
// file into the same copy. The caller's world is assigned once, after both steps have succeeded,
// so a refused continue leaves it as it was. Result, receipts and message text are written along
// the way, which lets a refusal still explain itself.
constexpr size_t kTrack02Max = 512u << 20;

// The file buffer arrives as a raw pointer from asset_read_path_alloc and is given back with
// std::free, not with delete.
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

// Does nothing without a buffer. A longer text is cut to size - 1 characters and stays terminated.
void say(char *message, size_t size, const char *text) {
    if (message && size) std::snprintf(message, size, "%s", text);
}

// The failure receipts of a refused continue, with the message as text.
void refuse(const VeskarV1StartupPlan *plan, const VeskarV1ContinueResult *result, const char *message,
            VeskarV1StartupHostReceipt *host, VeskarV1StartupStateReceipt *state) {
    // The apply receipt lives for this call alone, and the host receipt is derived from it, so the
    // failure has to be written into it first.
    auto apply = std::make_unique<VeskarV1ContinueApplyReceipt>();
    veskar_v1_startup_continue_failure_apply_receipt(plan, result, message, apply.get());
    if (host) veskar_v1_startup_host_receipt_from_continue_apply(apply.get(), host);
    veskar_v1_startup_state_receipt_init(state);
}

}  // namespace

int veskar_v1_startup_continue_apply_boot_profile_with_host_receipts(
    VeskarV1World *world, int32_t kind, int32_t stage, const VeskarV1BootProfile *profile, int32_t slot,
    int32_t source, const char *path, const VeskarV1StartupPlan *plan, VeskarV1ContinueResult *result,
    VeskarV1StartupHostReceipt *host, VeskarV1StartupStateReceipt *state, char *message, size_t size) {
    VeskarV1ContinueResult local;
    // The caller may omit result. The reference lets the code below write one result either way.
    VeskarV1ContinueResult &res = result ? *result : local;
    veskar_v1_startup_continue_result_init(&res);
    if (host) veskar_v1_startup_host_receipt_init(host);
    veskar_v1_startup_state_receipt_init(state);
    if (!profile || !world) {
        say(message, size, "missing Veskar boot profile");
        refuse(plan, nullptr, "missing Veskar boot profile", host, state);
        return 0;
    }
    // With nothrow a failed world allocation gives null, which is turned into a refusal below
    // instead of an exception.
    std::unique_ptr<VeskarV1World> scratch(new (std::nothrow) VeskarV1World(*world));
    auto state_local = std::make_unique<VeskarV1StartupStateReceipt>();
    auto apply = std::make_unique<VeskarV1ContinueApplyReceipt>();
    // The receipts point at the message text, so it is kept in the caller's
    // buffer (the action receipt's own detail), which outlives this call.
    static char spare[256];
    char *text = message && size ? message : spare;
    const size_t text_size = message && size ? size : sizeof spare;
    text[0] = '\0';
    if (!scratch || !state_local || !apply) {
        say(message, size, "Original Backup RAM Continue failed");
        refuse(plan, nullptr, "Original Backup RAM Continue failed", host, state);
        return 0;
    }
    VeskarV1ContinueRequest request;
    veskar_v1_startup_continue_request_init(&request);
    request.kind = kind;
    request.stage = stage;
    request.save_root = profile->save_root;
    request.slot = slot;
    request.source = source;
    request.path = path;
    request.media = nullptr;
    // On failure the world is untouched and the state receipt keeps its initial form. The host
    // receipt still carries what the request wrote into the apply receipt.
    if (!veskar_v1_startup_continue_apply_request_with_receipts(scratch.get(), &request, plan, nullptr, &res,
                                                                apply.get(), state_local.get(), text,
                                                                text_size)) {
        if (host) veskar_v1_startup_host_receipt_from_continue_apply(apply.get(), host);
        return 0;
    }
    // The chapter readout of the continued world goes after the message.
    VeskarV1ChapterProfile chapter{};
    chapter.assets_verified = profile->hash_verified ? 1 : 0;
    std::snprintf(chapter.region_tag, sizeof chapter.region_tag, "%s", profile->region_tag);
    std::snprintf(chapter.region_text, sizeof chapter.region_text, "%s", profile->platform);
    VeskarV1StartupChapterInspectReceipt inspect;
    veskar_v1_startup_chapter_inspect_receipt_from_facts(&chapter, scratch.get(), text, &inspect);
    veskar_v1_startup_continue_apply_receipt(plan, &res, text, inspect.chapter_text, apply.get());

    // Without verified graphics this block is skipped and the world is committed as the continue
    // left it.
    if (profile->hash_verified && profile->graphics_path[0] && profile->graphics_md5[0]) {
        uint8_t *raw = nullptr;
        size_t length = 0;
        const bool read = asset_read_path_alloc(profile->graphics_path, &raw, &length) == 1;
        std::unique_ptr<uint8_t, FreeDeleter> bytes(raw);
        // Read before the loader runs on the same scratch world. Party and level are put back
        // afterwards, so the saved values win over what the loader sets.
        const VeskarV1Party party = scratch->party;
        const int32_t level = scratch->current_level;
        const int32_t dungeon = scratch->current_dungeon;
        // The order matters: the loader runs after a good read of 1 to 536,870,912 bytes, and the
        // range checks come before the indexing. Dungeons count from 1 and levels from 0, so
        // dungeon 3, level 2 tests level_loaded[2][2].
        const bool reloaded =
            read && length >= 1 && length <= kTrack02Max &&
            veskar_v1_startup_runtime_load_initial_level_verified_only(scratch.get(), bytes.get(), length,
                                                                       profile->graphics_md5, dungeon, nullptr, 0) &&
            level >= 0 && level < VESKAR_WORLD_LEVELS && dungeon >= 1 && dungeon <= VESKAR_WORLD_DUNGEONS &&
            scratch->level_loaded[dungeon - 1][level];
        if (!reloaded) {
            static const char kReload[] =
                "Continue could not reload the verified Track 02 dungeon; synthetic fallback disabled";
            say(message, size, kReload);
            refuse(plan, &res, kReload, host, state);
            return 0;
        }
        scratch->current_level = level;
        scratch->party = party;
    }
    *world = *scratch;
    // The state receipt reaches the caller after the commit, so it cannot describe a world that
    // was refused.
    if (state) *state = *state_local;
    if (host) veskar_v1_startup_host_receipt_from_continue_apply(apply.get(), host);
    return 1;
}
