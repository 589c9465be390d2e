/*
 * Finds a utility disk image by its MD5 digest and brings the party of a save file into a runtime
 * by driving the utility flow with no user present. The import asks the finder for a disk path,
 * gives both paths to a fresh flow and checks the state after each step. A party is installed only
 * if the flow ends in its done state. The finder keeps one folder and its disk in process-wide
 * statics, so a repeated call with the same media folder skips the search.
 */
#include "rqz/saves/rqz_v1_party_import.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_find_md5.h"
#include "platform/platform_core.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_party_install.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/utilities/rqz_v1_util_flow.h"

namespace {

constexpr int kSearchDepth = 8;
constexpr int kMaxDisks = 32;

// The last folder searched and the disk found there, kept for the process:
// the search walks the whole media folder, archives included.
char s_cached_folder[512];
char s_cached_disk[512];

// Refuses text that does not fit instead of cutting it, since a shortened path would name another
// file. A buffer of 512 takes at most 511 characters; on failure out is left as it was.
bool put(char *out, size_t out_size, const char *text) {
    if (!out || out_size == 0 || std::strlen(text) >= out_size) return false;
    std::memcpy(out, text, std::strlen(text) + 1);
    return true;
}

}  // namespace

int rqz_v1_runtime_find_utility_disk(const RqzV1Runtime *runtime, char *out, size_t out_size) {
    if (out && out_size) out[0] = 0;
    if (!out || out_size == 0) return 0;
    const char *named = PLAT_getenv("GLIMMERAK_RQZ_UTILITY_DISK");
    // The override is taken as it stands, with no digest check. One too long for the buffer gives
    // 0 and does not fall back to the search.
    if (named && named[0]) return put(out, out_size, named) ? 1 : 0;
    if (!runtime || !runtime->media_dir[0]) return 0;
    if (s_cached_disk[0] && std::strcmp(s_cached_folder, runtime->media_dir) == 0)
        return put(out, out_size, s_cached_disk) ? 1 : 0;
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    if (!d || !d->rqz_utility_disk_md5s || !d->rqz_utility_disk_md5s[0]) return 0;
    // The catalogue's ";"-list as the finder's null-terminated list.
    char digests[kMaxDisks][33];
    const char *list[kMaxDisks + 1];
    int count = 0;
    // Each entry is 32 digits plus one separator, hence the stride of 33. With two digests (65
    // characters) the second starts at 33 and ends at the terminator; the break there keeps p from
    // stepping past it.
    for (const char *p = d->rqz_utility_disk_md5s; count < kMaxDisks && std::strlen(p) >= 32; p += 33) {
        std::memcpy(digests[count], p, 32);
        digests[count][32] = 0;
        list[count] = digests[count];
        ++count;
        if (p[32] != ';') break;
    }
    list[count] = nullptr;
    char found[ASSET_FIND_SLOT_BYTES];
    if (asset_find_by_md5_list(runtime->media_dir, list, found, sizeof found, nullptr, kSearchDepth) != 1) return 0;
    // Both strings must fit whole or neither is kept. A failed search is not remembered, so the
    // next call walks the folder again.
    if (std::strlen(runtime->media_dir) < sizeof s_cached_folder && std::strlen(found) < sizeof s_cached_disk) {
        std::snprintf(s_cached_folder, sizeof s_cached_folder, "%s", runtime->media_dir);
        std::snprintf(s_cached_disk, sizeof s_cached_disk, "%s", found);
    }
    return put(out, out_size, found) ? 1 : 0;
}

// Returns 1 once the runtime has accepted the party. The state and prompt are filled before that,
// so a return of 0 can still come with a done state; the champion count stays 0 on every failure.
int rqz_v1_runtime_import_tk1_party_path(RqzV1Runtime *runtime, const char *tk1_save_path,
                                         uint32_t *out_champion_count, uint32_t *out_state, char *prompt_buffer,
                                         size_t prompt_size) {
    if (out_champion_count) *out_champion_count = 0;
    if (out_state) *out_state = 0;
    if (prompt_buffer && prompt_size) prompt_buffer[0] = 0;
    if (!runtime || !tk1_save_path || !tk1_save_path[0]) return 0;
    // The flow keeps paths of at most 255 characters: a longer one would
    // name another file.
    if (std::strlen(tk1_save_path) >= RQZ_UTIL_PATH_SIZE) return 0;
    char disk[ASSET_FIND_SLOT_BYTES];
    if (!rqz_v1_runtime_find_utility_disk(runtime, disk, sizeof disk) || std::strlen(disk) >= RQZ_UTIL_PATH_SIZE)
        return 0;

    auto flow = std::make_unique<RqzV1UtilFlow>();
    RqzV1UtilFlow *f = flow.get();
    rqz_v1_util_flow_init(f);
    rqz_v1_util_flow_set_tk1_path(f, tk1_save_path);
    rqz_v1_util_flow_set_utility_disk_path(f, disk);
    // Relies on the states from disk check to select action having consecutive values: each step
    // must advance by exactly one, and a flow that stalls or branches ends the import.
    for (uint32_t want = RQZ_UTIL_STATE_DISK_CHECK; want <= RQZ_UTIL_STATE_SELECT_ACTION; ++want) {
        if (rqz_v1_util_flow_step(f) != 0 || f->state != want) return 0;
    }
    if (!rqz_v1_util_flow_accept_import_action(f)) return 0;
    if (rqz_v1_util_flow_step(f) != 0 || f->state != RQZ_UTIL_STATE_IMPORT_CHAMPIONS) return 0;
    if (rqz_v1_util_flow_step(f) != 0 || f->state != RQZ_UTIL_STATE_CONFIRM_IMPORT) return 0;
    rqz_v1_util_flow_confirm_import(f, 1);
    if (rqz_v1_util_flow_step(f) != 0 || f->state != RQZ_UTIL_STATE_NEW_GAME) return 0;
    // The closing step answers 1 where the earlier ones answer 0.
    if (rqz_v1_util_flow_step(f) != 1 || f->state != RQZ_UTIL_STATE_DONE) return 0;

    if (out_state) *out_state = f->state;
    if (prompt_buffer && prompt_size) std::snprintf(prompt_buffer, prompt_size, "%s", rqz_v1_util_flow_prompt(f));
    auto party = std::make_unique<RqzV1PartyState>();
    const int count = rqz_v1_util_flow_get_party(f, party.get());
    if (count <= 0 || !party->imported) return 0;
    if (rqz_v1_runtime_set_party_state(runtime, party.get()) != 0) return 0;
    if (out_champion_count) *out_champion_count = (uint32_t)count;
    return 1;
}
