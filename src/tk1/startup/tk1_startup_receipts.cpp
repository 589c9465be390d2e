/*
 * Turns the facts of a launch into small receipt structs that say what the startup should do:
 * launch route, dungeon path, load result, start settings and graphics path. Each receipt is
 * blanked before anything is checked, so a refused call leaves no stale values behind. The work
 * centres on the overload of the runtime-ready function that fills the start and graphics receipts
 * together. The other overload joins its result to the load receipt, and the two narrow functions
 * at the end call it and drop one half.
 */
#include "tk1/startup/tk1_startup_receipts.h"

#include <cstdio>
#include <cstring>

namespace {

bool is_tk1(const char *game_id) { return game_id && std::strcmp(game_id, "tk1") == 0; }
bool has_text(const char *s) { return s && *s; }

}  // namespace

// The return value only says that the receipt was written: another game id also returns 1, with
// valid left at 0. Callers therefore have to test valid. Route 1 or 2 gives launcher_route 1 and
// bypass_intro 0; route 0 gives the reverse.
int tk1_v1_startup_launch_path_receipt_pc34(const char *game_id, int32_t route,
                                            Tk1V1LaunchPathReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1LaunchPathReceipt{};
    if (!is_tk1(game_id)) return 1;
    out->valid = 1;
    out->launcher_route = route == 1 || route == 2 ? 1 : 0;
    out->bypass_intro = out->launcher_route ? 0 : 1;
    return 1;
}

int tk1_v1_startup_dungeon_path_receipt_pc34(const char *game_id, const char *data_dir,
                                             const char *dungeon_path, int32_t kind,
                                             Tk1V1DungeonPathReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1DungeonPathReceipt{};
    if (!is_tk1(game_id)) return 0;
    const bool given = has_text(dungeon_path);
    // Kind 2 stands for an explicitly chosen dungeon, so it is refused without a path.
    if (kind == 2 && !given) return 0;
    // An equal length is refused too, because the terminator needs the last byte. With both
    // lengths checked here, the copies below cannot cut a path short.
    if (given && std::strlen(dungeon_path) >= sizeof out->dungeon_path) return 0;
    if (has_text(data_dir) && std::strlen(data_dir) >= sizeof out->data_dir) return 0;
    out->valid = 1;
    out->explicit_path = kind == 2 ? 1 : 0;
    // This depends on the path alone, not on kind: kind 0 with a path leaves both explicit_path
    // and builtin_path at 0.
    out->builtin_path = given ? 0 : 1;
    std::snprintf(out->data_dir, sizeof out->data_dir, "%s", has_text(data_dir) ? data_dir : "");
    std::snprintf(out->dungeon_path, sizeof out->dungeon_path, "%s", given ? dungeon_path : "");
    return 1;
}

int tk1_v1_startup_dungeon_load_receipt_pc34(const char *game_id, int loaded,
                                             Tk1V1DungeonLoadReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1DungeonLoadReceipt{};
    if (!is_tk1(game_id)) return 0;
    out->valid = 1;
    out->loaded = loaded ? 1 : 0;
    std::snprintf(out->status_title, sizeof out->status_title, "BOOT");
    std::snprintf(out->status_message, sizeof out->status_message, "%s",
                  loaded ? "GAME DATA LOADED" : "FAILED TO LOAD DUNGEON.DAT");
    return 1;
}

int tk1_v1_startup_runtime_ready_receipt_pc34(const Tk1V1StartFacts *facts,
                                              Tk1V1RuntimeStartReceipt *start,
                                              Tk1V1GraphicsBindReceipt *graphics) {
    if (start) *start = Tk1V1RuntimeStartReceipt{};
    if (graphics) *graphics = Tk1V1GraphicsBindReceipt{};
    // A null start or graphics fails the call, so a caller that wants one receipt still has to
    // supply both.
    if (!facts || !start || !graphics || !is_tk1(facts->game_id) || !has_text(facts->dungeon_path)) {
        return 0;
    }
    const char *path = facts->dungeon_path;
    // The graphics file lies beside the dungeon file; for a virtual path
    // beside the last member's folder inside the archive.
    const char *members = std::strstr(path, "::");
    const char *last_member = path;
    // Stepping two characters past each "::" leaves last_member at the innermost name, even for an
    // archive within an archive.
    for (const char *p = members; p; p = std::strstr(p + 2, "::")) last_member = p + 2;
    const char *slash = nullptr;
    // The search starts at last_member, so in "x/a.zip::DUNGEON.DAT" the slash before the archive
    // name is not taken for the member's folder.
    for (const char *p = last_member; *p; ++p) {
        if (*p == '/' || *p == '\\') slash = p;
    }
    size_t folder_length = 0;
    if (slash) {
        // The length counts from the start of the whole path and includes the slash, which keeps
        // any archive prefix. "data/DUNGEON.DAT" gives 5 and leads to "data/GRAPHICS.DAT".
        folder_length = (size_t)(slash - path) + 1;
    } else if (members) {
        // A member at the archive's root has no slash, so the prefix ends after "::":
        // "a.zip::DUNGEON.DAT" gives 7 and leads to "a.zip::GRAPHICS.DAT".
        folder_length = (size_t)(last_member - path);
    } else {
        // A bare file name says nothing of where its graphics lie.
        return 0;
    }
    // Both length checks come before the first field is set, so a failure leaves both receipts
    // blank rather than half filled.
    if (folder_length + std::strlen("GRAPHICS.DAT") >= sizeof graphics->graphics_path) return 0;
    if (std::strlen(path) >= sizeof start->dungeon_path) return 0;

    const int launcher_route = facts->route == 1 || facts->route == 2 ? 1 : 0;
    start->handled = 1;
    start->started = 1;
    start->started_from_launcher = launcher_route;
    start->kind = facts->kind;
    std::snprintf(start->edition_md5, sizeof start->edition_md5, "%s",
                  facts->edition_md5 ? facts->edition_md5 : "");
    start->presentation_mode = facts->presentation_mode;
    start->frame_width = facts->frame_width;
    start->frame_height = facts->frame_height;
    // Only 1 to 3 pass through; other values become 0.
    start->ui_density = facts->ui_density >= 1 && facts->ui_density <= 3 ? facts->ui_density : 0;
    std::snprintf(start->title, sizeof start->title, "%s",
                  has_text(facts->title) ? facts->title : "TARKANETH");
    std::snprintf(start->game_id, sizeof start->game_id, "%s",
                  has_text(facts->launch_label) ? facts->launch_label : "launcher");
    std::snprintf(start->dungeon_path, sizeof start->dungeon_path, "%s", path);
    start->intro_bypass_valid = 1;
    start->intro_bypass = launcher_route ? 0 : 1;
    std::snprintf(start->status_title, sizeof start->status_title, "BOOT");
    std::snprintf(start->status_message, sizeof start->status_message, "GAME DATA LOADED");

    graphics->valid = 1;
    graphics->bind_requested = 1;
    std::snprintf(graphics->graphics_path, sizeof graphics->graphics_path, "%.*s%s",
                  (int)folder_length, path, "GRAPHICS.DAT");
    return 1;
}

// The load receipt stays filled when the start part fails, so its status text can still be shown.
// Ready needs both a loaded dungeon and a derived graphics path.
int tk1_v1_startup_runtime_ready_receipt_pc34(const Tk1V1StartFacts *facts, int dungeon_loaded,
                                              Tk1V1RuntimeReadyReceipt *out) {
    if (!out) return 0;
    *out = Tk1V1RuntimeReadyReceipt{};
    if (!facts) return 0;
    const int load = tk1_v1_startup_dungeon_load_receipt_pc34(facts->game_id, dungeon_loaded,
                                                              &out->dungeon_load);
    const int start =
        tk1_v1_startup_runtime_ready_receipt_pc34(facts, &out->runtime_start, &out->graphics_bind);
    if (!start) {
        out->runtime_start = Tk1V1RuntimeStartReceipt{};
        out->graphics_bind = Tk1V1GraphicsBindReceipt{};
    }
    out->ready = load && out->dungeon_load.loaded && start && out->runtime_start.handled &&
                         out->graphics_bind.graphics_path[0]
                     ? 1
                     : 0;
    return out->ready;
}

int tk1_v1_startup_intro_bypass_applies_to_source_pc34(const char *game_id, int flag) {
    return is_tk1(game_id) && flag ? 1 : 0;
}

int tk1_v1_startup_runtime_start_receipt_pc34(const Tk1V1StartFacts *facts,
                                              Tk1V1RuntimeStartReceipt *out) {
    if (!out) return 0;
    // This receipt is thrown away but must exist, since the shared function refuses null. A path
    // with no derivable graphics file therefore fails this call as well.
    Tk1V1GraphicsBindReceipt graphics;
    return tk1_v1_startup_runtime_ready_receipt_pc34(facts, out, &graphics);
}

int tk1_v1_startup_graphics_bind_receipt_pc34(const Tk1V1StartFacts *facts,
                                              Tk1V1GraphicsBindReceipt *out) {
    if (!out) return 0;
    Tk1V1RuntimeStartReceipt start;
    return tk1_v1_startup_runtime_ready_receipt_pc34(facts, &start, out);
}
