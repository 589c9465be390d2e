/*
 * Loads an original Atari save into the running game and writes the running game back into a
 * patched copy of that save. A successful load stores the path and an FNV-1a hash of the bytes in
 * the runtime; the currency check and the write re-read the file and compare it with that hash, so
 * a write needs an earlier load. The load and the write return 0 on success and a negative number
 * on failure, while the other int functions return 1 or 0.
 */
#include "rqz/saves/rqz_v1_atari_save_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

#include "shared/media/asset_vpath.h"
#include "rqz/saves/rqz_v1_atari_save.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "tk1/saves/tk1_own_save.h"

namespace {

// Cuts after the last slash or backslash, then after any "::" that follows, so
// "disk.zip::MINI.DAT" and "disk.zip::a/MINI.DAT" both give "MINI.DAT". The result points into
// `path`, which must not be null.
const char *base_name(const char *path) {
    const char *base = path;
    for (const char *p = path; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    for (const char *p = std::strstr(base, "::"); p; p = std::strstr(p + 2, "::")) base = p + 2;
    return base;
}

// Frees the buffer on every return path of its user. Call read once per object: the reader nulls
// the pointer before filling it, so an earlier buffer would be lost.
struct FileBytes {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    ~FileBytes() { std::free(bytes); }
    bool read(const char *path) { return rqz_v1_runtime_read_original_atari_save_file(path, &bytes, &size) == 1; }
};

}  // namespace

int rqz_v1_runtime_is_original_campaign_mini_path(const char *path) {
    if (!path || !path[0]) return 0;
    const char *base = base_name(path);
    for (const char *name : {"MINI.DAT", "MINIF.DAT", "MINIG.DAT"})
        if (strcasecmp(base, name) == 0) return 1;
    return 0;
}

// Matches the file name without regard to case and keeps the folder and the stem as typed:
// "saves/rqzgame1.dat" gives "saves/rqzgame1.BAK". Any other name returns 0 with `out` empty,
// which the write below takes as "no backup".
int rqz_v1_runtime_original_atari_backup_path(const char *path, char *out) {
    if (out) out[0] = 0;
    if (!path || !out) return 0;
    const char *base = path;
    for (const char *p = path; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    static const char *const kNames[] = {"RQZGAME.DAT",  "RQZGAMEF.DAT", "RQZGAMEG.DAT", "RQZGAME1.DAT",
                                         "RQZGAME2.DAT", "RQZGAME3.DAT", "RQZGAME4.DAT"};
    for (const char *name : kNames) {
        if (strcasecmp(base, name) != 0) continue;
        // Dropping 4 characters removes ".DAT"; each name in the list ends that way, so the length
        // cannot go below zero.
        const int n = std::snprintf(out, RQZ_ATARI_SAVE_BACKUP_PATH_SIZE, "%.*s.BAK", (int)(std::strlen(path) - 4), path);
        if (n < 0 || n >= RQZ_ATARI_SAVE_BACKUP_PATH_SIZE) {
            out[0] = 0;
            return 0;
        }
        return 1;
    }
    return 0;
}

// On success the caller owns the buffer and must free it; on failure both outputs are null and
// zero.
int rqz_v1_runtime_read_original_atari_save_file(const char *path, uint8_t **out_bytes, size_t *out_size) {
    if (out_bytes) *out_bytes = nullptr;
    if (out_size) *out_size = 0;
    if (!path || !path[0] || !out_bytes || !out_size) return 0;
    if (asset_read_path_alloc(path, out_bytes, out_size) == 1 && *out_size >= 1 &&
        *out_size <= (size_t)RQZ_ATARI_SAVE_FILE_LIMIT)
        return 1;
    // Reached after a failed read and also after a good read of an empty or oversized file, whose
    // buffer still has to be released.
    std::free(*out_bytes);
    *out_bytes = nullptr;
    *out_size = 0;
    return 0;
}

int rqz_v1_runtime_try_load_original_atari_save_file(RqzV1Runtime *runtime, const char *path) {
    // The length is tested before anything is loaded, so the copy into original_save_path below
    // cannot be cut short; a shortened path would not match in the write's comparison.
    if (!runtime || !path || std::strlen(path) >= sizeof runtime->original_save_path) return -3;
    FileBytes f;
    if (!f.read(path)) return -3;
    if (rqz_v1_atari_save_handoff_runtime_pc34_compat(runtime, f.bytes, f.size, nullptr) != 0) return -3;
    // Path and hash are recorded only once the handoff has succeeded, so a failed load leaves the
    // previously remembered source in place.
    std::snprintf(runtime->original_save_path, sizeof runtime->original_save_path, "%s", path);
    runtime->original_save_hash = rqz_v1_rqzwin_fnv1a32(f.bytes, f.size);
    return 0;
}

// Dry run of the load: the candidate is built apart from any runtime and discarded whether or not
// the preparation succeeded.
int rqz_v1_runtime_can_prepare_original_atari_save_file(const char *path) {
    FileBytes f;
    if (!f.read(path)) return 0;
    auto candidate = std::make_unique<RqzV1AtariSaveHandoff>();
    const int code = rqz_v1_atari_save_prepare_runtime_handoff_pc34_compat(f.bytes, f.size, candidate.get());
    rqz_v1_atari_save_discard_runtime_handoff_candidate_pc34_compat(candidate.get());
    return code == 0 ? 1 : 0;
}

const char *rqz_v1_runtime_original_atari_save_source_path(const RqzV1Runtime *runtime) {
    if (!runtime || !runtime->original_save_path[0]) return nullptr;
    return runtime->original_save_path;
}

int rqz_v1_runtime_original_atari_save_source_current(const RqzV1Runtime *runtime) {
    const char *path = rqz_v1_runtime_original_atari_save_source_path(runtime);
    FileBytes f;
    // The path is null when the runtime is, so this order keeps the hash from being read through a
    // null runtime.
    if (!path || !f.read(path) || rqz_v1_rqzwin_fnv1a32(f.bytes, f.size) != runtime->original_save_hash) return 0;
    RqzV1AtariSaveLayout l;
    return rqz_v1_atari_save_decode_pc34_compat(f.bytes, f.size, &l) == 0 ? 1 : 0;
}

int rqz_v1_runtime_write_original_atari_save_to_path(RqzV1Runtime *runtime, const char *source_path,
                                                     const char *destination_path) {
    if (!runtime || !source_path || !source_path[0] || !destination_path || !destination_path[0]) return -1;
    const char *remembered = rqz_v1_runtime_original_atari_save_source_path(runtime);
    // The source must be the remembered path character for character. The 0x7FFF limits make the
    // int16_t casts in the pose below keep their values.
    if (!remembered || std::strcmp(remembered, source_path) != 0 ||
        rqz_v1_runtime_is_original_campaign_mini_path(destination_path) || !runtime->party_active ||
        runtime->party_direction > 3 || runtime->party_map > 0x7FFF || runtime->party_x > 0x7FFF ||
        runtime->party_y > 0x7FFF)
        return -1;
    // The source is read once: the bytes checked to be the remembered save
    // are the bytes patched (the patch decodes them again).
    FileBytes f;
    if (!f.read(source_path) || rqz_v1_rqzwin_fnv1a32(f.bytes, f.size) != runtime->original_save_hash) return -1;
    const RqzV1AtariSavePose pose{runtime->game_tick,
                                  runtime->random_enabled ? runtime->random_state : runtime->seed_word,
                                  runtime->party.leader_hand,
                                  (int16_t)runtime->party_x,
                                  (int16_t)runtime->party_y,
                                  (uint16_t)runtime->party_direction,
                                  (int16_t)runtime->party_map};
    // The patched save has exactly the size of the source.
    std::vector<uint8_t> out(f.size);
    if (rqz_v1_atari_save_patch_gameblock2_and_party_pc34_compat(f.bytes, f.size, &pose, &runtime->party, out.data(),
                                                                 out.size(), nullptr) != 0)
        return -1;
    // The save writer flushes its temporary file to disk before it takes the
    // destination's name, and keeps the previous file under the ".BAK" name
    // without the destination ever going missing.
    char backup[RQZ_ATARI_SAVE_BACKUP_PATH_SIZE];
    const bool has_backup = rqz_v1_runtime_original_atari_backup_path(destination_path, backup) == 1;
    const uint8_t *pieces[1] = {out.data()};
    const size_t sizes[1] = {out.size()};
    if (tk1_save_write_file_keeping(destination_path, has_backup ? backup : nullptr, pieces, sizes, 1) != TK1_SAVE_OK)
        return -1;
    // A save written over the original is still the game's original save:
    // its new bytes are what the next quick save must find.
    if (std::strcmp(destination_path, source_path) == 0)
        runtime->original_save_hash = rqz_v1_rqzwin_fnv1a32(out.data(), out.size());
    return 0;
}
