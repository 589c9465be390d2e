/*
 * Writes a running world to disk and brings it back. Saving builds a header, a world snapshot and,
 * for a world with an imported dungeon, the dungeon bytes, and hands these pieces to one writer
 * that works through a temporary file and keeps the previous save as a backup. Loading reads the
 * whole file, checks it before the world is touched, then reads the snapshot; a file with another
 * magic is tried as an original PC 3.4 save. A small side file for leader hand, chest and
 * candidate state uses the same writer.
 */
#include "tk1/saves/tk1_own_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/asset_file_io.h"
#include "deps/deps_inflate.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_bytes.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "tk1/saves/tk1_original_save_classify.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/saves/tk1_savegame_services.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

// Must equal kOwnMagic in the save classifier, or that one stops recognising these files as own
// saves.
constexpr const char kMagic[8] = {'G', 'K', 'T', 'K', '1', 'S', 'V', '1'};
constexpr const char kSidecarMagic[8] = {'G', 'K', 'M', '1', '1', 'R', 'T', '1'};

// Shared by all writes in the process and not locked. While g_fault_path is empty, the step
// applies to every path.
int g_fault_step = TK1_SAVE_FAULT_NONE;
char g_fault_path[TK1_SAVE_PATH_SIZE];

// snprintf returns the length it wanted without the terminator: for 16 bytes a result of 15 fits
// and 16 was cut.
bool fits(int written, size_t size) { return written > 0 && (size_t)written < size; }

// Writes all bytes to fd; false on any short or failed write.
bool write_all(int fd, const uint8_t *bytes, size_t size) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. An
    // interrupted call is repeated; a result of 0 counts as failure, which rules out an endless
    // loop.
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= (size_t)n;
    }
    return true;
}

}  // namespace

const char *TK1_SaveLoadErrorString(int code) {
    switch (code) {
    case 0: return "OK";
    case 1: return "NULL ARGUMENT";
    case 2: return "BUFFER TOO SMALL";
    case 3: return "BAD FILE MAGIC";
    case 4: return "UNSUPPORTED VERSION";
    case 5: return "INVALID FILE SIZE";
    case 6: return "CRC MISMATCH \xE2\x80\x94 SAVE DAMAGED";
    case 7: return "CANNOT OPEN FILE";
    case 8: return "FILE READ FAILED";
    case 9: return "FILE WRITE FAILED";
    case 10: return "SERIALISE FAILED";
    case 11: return "DESERIALISE FAILED";
    case 12: return "OUT OF MEMORY";
    case 13: return "ORIGINAL PC34 CORPUS REQUIRED";
    case 14: return "PC34 RESUME VERIFICATION FAILED";
    case 15: return "SAVE IS FOR ANOTHER DUNGEON";
    case 99: return "INTERNAL ERROR";
    default: return "UNKNOWN ERROR";
    }
}

uint32_t TK1_CRC32(const uint8_t *bytes, size_t size) {
    return F0770_SAVEGAME_CRC32_Compat(bytes, size);
}

// 0 is kept for a missing name, and TK1_SaveProfileMatches treats it as a wildcard.
uint32_t TK1_SaveProfileHashFromName(const char *name) {
    if (!name || !name[0]) return 0;
    return TK1_CRC32(reinterpret_cast<const uint8_t *>(name), std::strlen(name));
}

uint32_t TK1_DefaultSaveProfileHash() { return TK1_SaveProfileHashFromName("PC_3.4_baseline"); }

// 0 on either side matches: a wanted hash of 5 accepts headers with 0 or 5 and refuses 7. wanted
// is tested first, so a null header passes when nothing is asked for.
int TK1_SaveProfileMatches(const Tk1SaveHeader *header, uint32_t wanted) {
    if (wanted == 0) return 1;
    if (!header) return 0;
    return header->profile_hash == 0 || header->profile_hash == wanted;
}

int TK1_GetSavePath(const char *name, char *buffer, size_t size) {
    if (!name || !buffer || size == 0) return 0;
    const char *dir = std::getenv("GLIMMERAK_DATA_DIR");
    if (!dir) dir = ".";
    int n = std::snprintf(buffer, size, "%s/glimmerak-%s-tk1save.sav", dir, name);
    if (!fits(n, size)) {
        buffer[0] = '\0';
        return 0;
    }
    return 1;
}

// The .bak suffix is also spelled out in tk1_save_write_file and TK1_LoadGameWithBackup; the three
// must stay alike, or a kept save is not found again.
int TK1_GetBackupSavePath(const char *path, char *buffer, size_t size) {
    if (!path || !buffer || size == 0) return 0;
    int n = std::snprintf(buffer, size, "%s.bak", path);
    if (!fits(n, size)) {
        buffer[0] = '\0';
        return 0;
    }
    return 1;
}

// Writes fixed little-endian offsets, not the struct's memory, so padding and the byte order of
// the machine stay out of the file. A change here needs the same change in tk1_save_header_decode.
void tk1_save_header_encode(const Tk1SaveHeader *h, uint8_t out[TK1_SAVE_HEADER_SIZE]) {
    std::memset(out, 0, TK1_SAVE_HEADER_SIZE);
    if (!h) return;
    std::memcpy(out, h->magic, 8);
    gk_put_le32(out + 8, h->version);
    gk_put_le32(out + 12, h->file_size);
    gk_put_le32(out + 16, h->crc32);
    gk_put_le32(out + 20, h->tick);
    gk_put_le32(out + 24, h->game_identity);
    gk_put_le16(out + 28, h->party_x);
    gk_put_le16(out + 30, h->party_y);
    gk_put_le16(out + 32, h->facing);
    gk_put_le16(out + 34, h->map);
    gk_put_le16(out + 36, h->champion_count);
    out[38] = h->play_on;
    out[39] = h->save_kind;
    out[40] = h->music ? 1 : 0;
    gk_put_le32(out + 41, h->profile_hash);
    std::memcpy(out + 45, h->reserved, sizeof h->reserved);
}

// Fills out whatever the magic is; the result says only whether the magic matched. Size, version
// and checksum are left to tk1_save_validate_bytes.
int tk1_save_header_decode(const uint8_t bytes[TK1_SAVE_HEADER_SIZE], Tk1SaveHeader *out) {
    if (!bytes || !out) return 0;
    std::memset(out, 0, sizeof *out);
    std::memcpy(out->magic, bytes, 8);
    out->version = gk_le32(bytes + 8);
    out->file_size = gk_le32(bytes + 12);
    out->crc32 = gk_le32(bytes + 16);
    out->tick = gk_le32(bytes + 20);
    out->game_identity = gk_le32(bytes + 24);
    out->party_x = gk_le16(bytes + 28);
    out->party_y = gk_le16(bytes + 30);
    out->facing = gk_le16(bytes + 32);
    out->map = gk_le16(bytes + 34);
    out->champion_count = gk_le16(bytes + 36);
    out->play_on = bytes[38];
    out->save_kind = bytes[39];
    out->music = bytes[40] ? 1 : 0;
    out->profile_hash = gk_le32(bytes + 41);
    std::memcpy(out->reserved, bytes + 45, sizeof out->reserved);
    return std::memcmp(bytes, kMagic, 8) == 0;
}

// --- Writer ----------------------------------------------------------------------

void tk1_save_writer_fail_at(int step) { g_fault_step = step; }

void tk1_save_writer_fail_only_for(const char *path) {
    std::snprintf(g_fault_path, sizeof g_fault_path, "%s", path ? path : "");
}

int tk1_save_write_file(const char *path, const uint8_t *const *pieces, const size_t *sizes,
                        int count) {
    if (!path || !path[0]) return TK1_SAVE_ERR_NULL_ARGUMENT;
    char backup[TK1_SAVE_PATH_SIZE + 16];
    if (!fits(std::snprintf(backup, sizeof backup, "%s.bak", path), sizeof backup)) return TK1_SAVE_ERR_OPEN;
    return tk1_save_write_file_keeping(path, backup, pieces, sizes, count);
}

// All data goes to path.tmp and takes the final name at the end, so a failure or a kill halfway
// leaves the old save under its name. If a backup is wanted, the old file is first kept as
// backup.new and becomes the backup after the replacement worked, which spares the older backup
// when a step before that fails.
int tk1_save_write_file_keeping(const char *path, const char *backup, const uint8_t *const *pieces,
                                const size_t *sizes, int count) {
    if (!path || !path[0] || (count > 0 && (!pieces || !sizes)) || count < 0)
        return TK1_SAVE_ERR_NULL_ARGUMENT;
    // An empty backup name means none is kept. With a backup equal to path, the last rename would
    // put the old file back over the new one.
    if (backup && (!backup[0] || std::strcmp(backup, path) == 0)) backup = nullptr;
    char temp[TK1_SAVE_PATH_SIZE + 16], keep[TK1_SAVE_PATH_SIZE + 16];
    if (!fits(std::snprintf(temp, sizeof temp, "%s.tmp", path), sizeof temp) ||
        (backup && !fits(std::snprintf(keep, sizeof keep, "%s.new", backup), sizeof keep)))
        return TK1_SAVE_ERR_OPEN;
    const int fault = !g_fault_path[0] || std::strcmp(g_fault_path, path) == 0 ? g_fault_step : TK1_SAVE_FAULT_NONE;
    int fd = fault == TK1_SAVE_FAULT_TEMPORARY
                 ? -1
                 : ::open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return TK1_SAVE_ERR_OPEN;
    size_t total = 0;
    for (int i = 0; i < count; ++i) total += sizes[i];
    bool ok = true;
    size_t done = 0;
    for (int i = 0; i < count && ok; ++i) {
        if (!pieces[i] && sizes[i] > 0) {
            ok = false;
            break;
        }
        size_t n = sizes[i];
        // Stops at half of the total, cutting the piece that crosses it: for sizes 100 and 300 the
        // first is written whole and the second gives 100 bytes, 200 in all. done is not above the
        // half at this point, so the subtraction does not wrap.
        if ((fault == TK1_SAVE_FAULT_HALF_WRITE || fault == TK1_SAVE_FAULT_KILL_HALF_WAY) &&
            done + n >= total / 2) {
            (void)write_all(fd, pieces[i], total / 2 - done);
            if (fault == TK1_SAVE_FAULT_KILL_HALF_WAY) ::raise(SIGKILL);
            ok = false;
            break;
        }
        ok = write_all(fd, pieces[i], n);
        done += n;
    }
    // The data must be on disk before the rename; otherwise a power loss could leave the final
    // name on an incomplete file.
    if (ok && (fault == TK1_SAVE_FAULT_SYNC || ::fsync(fd) != 0)) ok = false;
    if (::close(fd) != 0) ok = false;
    // The previous file gets a second name first, so that the moment the new
    // file takes its place the backup already holds it.
    bool had_previous = ok && backup && ::access(path, F_OK) == 0;
    if (had_previous && !asset_keep_previous_file(path, keep)) ok = false;
    if (ok && (fault == TK1_SAVE_FAULT_RENAME || !FSP_ReplaceFile(temp, path))) ok = false;
    if (!ok) {
        ::unlink(temp);
        if (had_previous) ::unlink(keep);
        return TK1_SAVE_ERR_WRITE;
    }
    // The save itself succeeded; a backup that cannot take its name leaves
    // the older backup in place.
    if (had_previous && std::rename(keep, backup) != 0) ::unlink(keep);
    return TK1_SAVE_OK;
}

// --- Saving and loading a world ---------------------------------------------------

int TK1_SaveGame(const Tk1World *world, const char *path, uint32_t game_identity, int play_on,
                 int music) {
    return TK1_SaveGameWithProfile(world, path, game_identity, play_on, music,
                                   TK1_DefaultSaveProfileHash());
}

int TK1_SaveGameWithProfile(const Tk1World *world, const char *path, uint32_t game_identity,
                            int play_on, int music, uint32_t profile_hash) {
    if (!world || !path || !path[0]) return TK1_SAVE_ERR_NULL_ARGUMENT;
    // A world resumed from an original save has no dungeon file to build it
    // again from: the save carries the dungeon it was built on.
    const Tk1DungeonHeader *dh = world->dungeon_header;
    const bool carries_dungeon = dh && dh->imported_body_present && dh->imported_body &&
                                 dh->imported_body_length > 0;
    const size_t dungeon_size = carries_dungeon ? (size_t)dh->imported_body_length : 0;
    const size_t size = F0899_WORLD_SerializedSize_Compat(world);
    if (size == 0 || size + dungeon_size > TK1_SAVE_FILE_LIMIT - TK1_SAVE_HEADER_SIZE)
        return TK1_SAVE_ERR_SERIALISE;
    uint8_t *payload = static_cast<uint8_t *>(std::malloc(size));
    if (!payload) return TK1_SAVE_ERR_MEMORY;
    size_t written = 0;
    const int snap = tk1_world_snapshot_write(world, payload, size, &written);
    // A shorter snapshot would leave bytes in the payload that were never set, while the header
    // and the checksum would count them.
    if (snap != 1 || written != size) {
        std::free(payload);
        return snap == TK1_SNAPSHOT_ERR_MEMORY ? TK1_SAVE_ERR_MEMORY : TK1_SAVE_ERR_SERIALISE;
    }
    Tk1SaveHeader h{};
    std::memcpy(h.magic, kMagic, 8);
    h.version = carries_dungeon ? TK1_SAVE_VERSION_WITH_DUNGEON : TK1_SAVE_VERSION_WRITTEN;
    h.file_size = (uint32_t)(size + dungeon_size + TK1_SAVE_HEADER_SIZE);
    // Continues the payload's checksum over the dungeon, which gives the same value as the
    // validator's single pass over both.
    h.crc32 = carries_dungeon ? deps_crc32(TK1_CRC32(payload, size), dh->imported_body, dungeon_size)
                              : TK1_CRC32(payload, size);
    h.tick = world->tick;
    h.game_identity = game_identity;
    h.party_x = (uint16_t)world->party.x;
    h.party_y = (uint16_t)world->party.y;
    h.facing = (uint16_t)world->party.direction;
    h.map = (uint16_t)world->party.map;
    h.champion_count = (uint16_t)world->party.champion_count;
    h.play_on = play_on ? 1 : 0;
    h.save_kind = TK1_SAVE_KIND_OWN;
    h.music = music ? 1 : 0;
    h.profile_hash = profile_hash;
    // The dungeon length is what the loader uses to find where the snapshot ends, as the two
    // follow each other without a mark.
    if (carries_dungeon) gk_put_le32(h.reserved, (uint32_t)dungeon_size);
    uint8_t header[TK1_SAVE_HEADER_SIZE];
    tk1_save_header_encode(&h, header);
    const uint8_t *pieces[3] = {header, payload, carries_dungeon ? dh->imported_body : nullptr};
    const size_t sizes[3] = {sizeof header, size, dungeon_size};
    const int code = tk1_save_write_file(path, pieces, sizes, carries_dungeon ? 3 : 2);
    std::free(payload);
    return code;
}

// Checks run in a fixed order: size limits, magic, version, recorded size, dungeon length,
// checksum. The outputs are written on success alone. The bad magic code matters beyond its text,
// since TK1_LoadGameBytes then tries an original save.
int tk1_save_validate_bytes(const uint8_t *bytes, size_t size, Tk1SaveHeader *out_header,
                            size_t *payload_offset, size_t *payload_size) {
    if (!bytes || !out_header) return TK1_SAVE_ERR_NULL_ARGUMENT;
    // The size is judged before anything inside the file is believed.
    if (size < TK1_SAVE_HEADER_SIZE || size > TK1_SAVE_FILE_LIMIT) return TK1_SAVE_ERR_INVALID_SIZE;
    Tk1SaveHeader h;
    if (!tk1_save_header_decode(bytes, &h)) return TK1_SAVE_ERR_BAD_MAGIC;
    // Versions 1 and 2 differ in nothing that is read.
    if (h.version < 1 || h.version > TK1_SAVE_VERSION_WITH_DUNGEON) return TK1_SAVE_ERR_UNSUPPORTED_VERSION;
    if (h.file_size != size) return TK1_SAVE_ERR_INVALID_SIZE;
    const size_t n = size - TK1_SAVE_HEADER_SIZE;
    // At least one byte must remain for the snapshot: with n = 1000 a dungeon of 999 passes and
    // 1000 is refused. Without this, n - dungeon in tk1_save_load_bytes could wrap.
    if (h.version == TK1_SAVE_VERSION_WITH_DUNGEON &&
        (tk1_save_carried_dungeon_size(&h) < 2 || tk1_save_carried_dungeon_size(&h) >= n))
        return TK1_SAVE_ERR_INVALID_SIZE;
    if (TK1_CRC32(bytes + TK1_SAVE_HEADER_SIZE, n) != h.crc32) return TK1_SAVE_ERR_CRC;
    *out_header = h;
    if (payload_offset) *payload_offset = TK1_SAVE_HEADER_SIZE;
    if (payload_size) *payload_size = n;
    return TK1_SAVE_OK;
}

namespace {

// 1 is the reader's success value. A different fingerprint or different counts get a code of their
// own, so the player can be told that the save belongs to another dungeon and not that it is
// damaged.
int snapshot_code(int read) {
    switch (read) {
    case 1: return TK1_SAVE_OK;
    case TK1_SNAPSHOT_ERR_OTHER_FINGERPRINT:
    case TK1_SNAPSHOT_ERR_OTHER_COUNTS: return TK1_SAVE_ERR_OTHER_DUNGEON;
    case TK1_SNAPSHOT_ERR_MEMORY: return TK1_SAVE_ERR_MEMORY;
    default: return TK1_SAVE_ERR_DESERIALISE;
    }
}

// The world a version 3 save was made in is built again from the dungeon it
// carries, on a scratch world; the caller's world is replaced only whole.
int load_with_carried_dungeon(const uint8_t *snapshot, size_t snapshot_size, const uint8_t *dungeon,
                              size_t dungeon_size, Tk1World *world) {
    Tk1World *s = F0880_WORLD_AllocDefault_Compat();
    if (!s) return TK1_SAVE_ERR_MEMORY;
    int code = TK1_SAVE_OK;
    switch (original_pc34_install_dungeon_tail(s, dungeon, dungeon_size)) {
    case 0: break;
    case TK1_PC34_HANDOFF_FILE: code = TK1_SAVE_ERR_MEMORY; break;
    default: code = TK1_SAVE_ERR_DESERIALISE; break;
    }
    // The dungeon is installed first, the world is then set up on it, and the snapshot is read
    // into that result.
    if (code == TK1_SAVE_OK && !F0881_WORLD_InitDefault_Compat(s, 1)) code = TK1_SAVE_ERR_DESERIALISE;
    if (code == TK1_SAVE_OK) {
        // What the host set on the running world after construction stays.
        s->rules_edition_code = world->rules_edition_code;
        s->skill_level_policy = world->skill_level_policy;
        s->atari_st_rules = world->atari_st_rules;
        s->later_version_rules = world->later_version_rules;
        size_t consumed = 0;
        code = snapshot_code(tk1_world_snapshot_read(s, snapshot, snapshot_size, &consumed));
        // Bytes left over mean that the snapshot and the recorded dungeon length do not fit
        // together.
        if (code == TK1_SAVE_OK && consumed != snapshot_size) code = TK1_SAVE_ERR_DESERIALISE;
    }
    if (code != TK1_SAVE_OK) {
        F0883_WORLD_Free_Compat(s);
        std::free(s);
        return code;
    }
    // The caller's old contents are released, then the struct is copied over, which hands the
    // scratch world's allocations to the caller. Just the shell is freed afterwards; releasing its
    // contents too would leave world with dangling pointers.
    F0883_WORLD_Free_Compat(world);
    std::memcpy(world, s, sizeof *world);
    std::free(s);
    return TK1_SAVE_OK;
}

}  // namespace

// Other versions give 0 whatever their reserved bytes hold. The length comes back unchecked;
// tk1_save_validate_bytes sets its bounds.
size_t tk1_save_carried_dungeon_size(const Tk1SaveHeader *header) {
    if (!header || header->version != TK1_SAVE_VERSION_WITH_DUNGEON) return 0;
    return gk_le32(header->reserved);
}

int tk1_save_load_bytes(const uint8_t *bytes, size_t size, Tk1World *world,
                        Tk1SaveHeader *out_header) {
    if (!bytes || !world) return TK1_SAVE_ERR_NULL_ARGUMENT;
    Tk1SaveHeader h;
    size_t at = 0, n = 0;
    const int code = tk1_save_validate_bytes(bytes, size, &h, &at, &n);
    if (code != TK1_SAVE_OK) return code;
    if (h.version == TK1_SAVE_VERSION_WITH_DUNGEON) {
        // With n = 7000 and a dungeon of 2000, the snapshot is the first 5000 bytes after the
        // header and the dungeon is the 2000 behind them.
        const size_t dungeon = tk1_save_carried_dungeon_size(&h);
        const int loaded = load_with_carried_dungeon(bytes + at, n - dungeon, bytes + at + n - dungeon, dungeon, world);
        if (loaded == TK1_SAVE_OK && out_header) *out_header = h;
        return loaded;
    }
    // The snapshot reader builds everything on scratch copies of the world
    // and of its dungeon as built and commits only when all of it read, so
    // the caller's world is the target itself and a refusal leaves it whole.
    size_t consumed = 0;
    const int read = snapshot_code(tk1_world_snapshot_read(world, bytes + at, n, &consumed));
    if (read != TK1_SAVE_OK) return read;
    if (out_header) *out_header = h;
    return TK1_SAVE_OK;
}

namespace {

// The whole file, when it opens and its size lies within the own save's
// limits: 0 with the bytes (free with std::free), else the code.
int read_save_file(const char *path, uint8_t **out, size_t *out_size) {
    FILE *fp = asset_open_regular_file(path);
    if (!fp) return TK1_SAVE_ERR_OPEN;
    long end = -1;
    if (std::fseek(fp, 0, SEEK_END) == 0) end = std::ftell(fp);
    if (end < 0 || std::fseek(fp, 0, SEEK_SET) != 0) {
        std::fclose(fp);
        return TK1_SAVE_ERR_READ;
    }
    // Judged before the allocation, so a huge file does not lead to a huge buffer. The same limits
    // hold for original saves, as TK1_LoadGame reads these through here too.
    if (end < TK1_SAVE_HEADER_SIZE || end > TK1_SAVE_FILE_LIMIT) {
        std::fclose(fp);
        return TK1_SAVE_ERR_INVALID_SIZE;
    }
    const size_t size = (size_t)end;
    uint8_t *bytes = static_cast<uint8_t *>(std::malloc(size));
    if (!bytes) {
        std::fclose(fp);
        return TK1_SAVE_ERR_MEMORY;
    }
    const bool ok = std::fread(bytes, 1, size, fp) == size;
    std::fclose(fp);
    if (!ok) {
        std::free(bytes);
        return TK1_SAVE_ERR_READ;
    }
    *out = bytes;
    *out_size = size;
    return TK1_SAVE_OK;
}

// An original PC 3.4 save resumes through the hand-off; its header is
// reported in the own form with the magic "TK1PC34" and kind 5.
int load_original_pc34(const uint8_t *bytes, size_t size, Tk1World *world, Tk1SaveHeader *out_header) {
    Tk1OriginalSaveClassification c;
    // Anything but a PC 3.4 header gets the same code as a wrong magic, so the caller sees the
    // error that led here.
    if (!tk1_v1_original_save_classify_bytes(bytes, size, &c) || c.kind != TK1_ORIGINAL_SAVE_KIND_PC34 ||
        !c.pc34_header)
        return TK1_SAVE_ERR_BAD_MAGIC;
    switch (tk1_v1_original_save_pc34_handoff_load_world_from_bytes(bytes, size, world, nullptr, nullptr)) {
    case 0: break;
    case TK1_PC34_HANDOFF_FILE: return TK1_SAVE_ERR_MEMORY;
    default: return TK1_SAVE_ERR_PC34_VERIFICATION;
    }
    // Built after the hand-off because tick and party come from the resumed world. Checksum, game
    // identity and profile hash stay 0, and a profile hash of 0 matches any wanted profile.
    if (out_header) {
        Tk1SaveHeader h{};
        std::memcpy(h.magic, "TK1PC34", 7);
        h.version = 0;
        h.file_size = (uint32_t)size;
        h.tick = world->tick;
        h.party_x = (uint16_t)world->party.x;
        h.party_y = (uint16_t)world->party.y;
        h.facing = (uint16_t)world->party.direction;
        h.map = (uint16_t)world->party.map;
        h.champion_count = (uint16_t)world->party.champion_count;
        h.play_on = 1;
        h.save_kind = TK1_SAVE_KIND_PC34;
        h.music = 1;
        *out_header = h;
    }
    return TK1_SAVE_OK;
}

}  // namespace

int TK1_LoadGame(const char *path, Tk1World *world, Tk1SaveHeader *out_header) {
    if (!path || !world) return TK1_SAVE_ERR_NULL_ARGUMENT;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    int code = read_save_file(path, &bytes, &size);
    if (code != TK1_SAVE_OK) return code;
    code = TK1_LoadGameBytes(bytes, size, world, out_header);
    std::free(bytes);
    return code;
}

int TK1_LoadGameBytes(const uint8_t *bytes, size_t size, Tk1World *world,
                      Tk1SaveHeader *out_header) {
    if (!bytes || !world) return TK1_SAVE_ERR_NULL_ARGUMENT;
    const int code = tk1_save_load_bytes(bytes, size, world, out_header);
    // A bad magic is the one error that leads to the original format; an own save with a wrong
    // checksum keeps its own error.
    return code == TK1_SAVE_ERR_BAD_MAGIC ? load_original_pc34(bytes, size, world, out_header)
                                          : code;
}

// The backup is tried when the save cannot be opened, not when it is damaged: that error goes to
// the caller, who would otherwise get an older game in place of the damaged one.
int TK1_LoadGameWithBackup(const char *path, Tk1World *world, Tk1SaveHeader *out_header,
                           int *out_backup_used) {
    if (out_backup_used) *out_backup_used = 0;
    const int code = TK1_LoadGame(path, world, out_header);
    if (code != TK1_SAVE_ERR_OPEN) return code;
    char backup[TK1_SAVE_PATH_SIZE];
    if (!fits(std::snprintf(backup, sizeof backup, "%s.bak", path), sizeof backup))
        return TK1_SAVE_ERR_OPEN;
    const int from_backup = TK1_LoadGame(backup, world, out_header);
    if (from_backup != TK1_SAVE_OK) return from_backup;
    // The backup takes the save's name again; on read-only media it cannot,
    // and the game it holds is still the player's: it stays where it is.
    (void)std::rename(backup, path);
    if (out_backup_used) *out_backup_used = 1;
    return TK1_SAVE_OK;
}

// Checks own saves alone: an original PC 3.4 save gets the bad magic code here although
// TK1_LoadGame can load it. No world is needed or changed.
int TK1_ValidateSaveFile(const char *path, Tk1SaveHeader *out_header) {
    if (!path || !out_header) return TK1_SAVE_ERR_NULL_ARGUMENT;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    int code = read_save_file(path, &bytes, &size);
    if (code != TK1_SAVE_OK) return code;
    code = tk1_save_validate_bytes(bytes, size, out_header, nullptr, nullptr);
    std::free(bytes);
    return code;
}

// --- Receipt ---------------------------------------------------------------------

int TK1_SaveResumeSourceAllowed(const char *label) {
    // No label counts as tk1; the comparison is exact, so TK1 in capitals is refused.
    return !label || !label[0] || std::strcmp(label, "tk1") == 0;
}

// 0 means an unusable request and leaves out untouched. A foreign source gives 1 with valid at 0,
// so callers must look at both.
int TK1_BuildSaveResumeReceipt(const Tk1SaveResumeRequest *request, Tk1SaveResumeReceipt *out) {
    if (!request || !out || !request->path || !request->path[0]) return 0;
    std::memset(out, 0, sizeof *out);
    if (!TK1_SaveResumeSourceAllowed(request->source)) return 1;
    out->tk1_source = 1;
    out->valid = 1;
    out->backup_used = request->backup_used ? 1 : 0;
    out->tick = request->tick;
    out->tick_again = request->tick;
    out->music = request->music;
    std::memcpy(out->tag, "LOAD", 4);
    std::snprintf(out->status, sizeof out->status, "%s",
                  out->backup_used ? "TK1 SAVE BACKUP RESTORED" : "TK1 SAVE RESTORED");
    std::memcpy(out->restored_tag, "RESTORED", 8);
    std::snprintf(out->detail, sizeof out->detail, "TICK %u TK1 SAVE RELOADED FROM %s", request->tick,
                  request->path);
    return 1;
}

// --- Side file -------------------------------------------------------------------

int TK1_V1_RuntimeSidecar_BuildPathPc34Compat(const char *path, char *buffer, size_t size) {
    if (!path || !buffer || size == 0) return 0;
    int n = std::snprintf(buffer, size, "%s.v1runtime", path);
    if (!fits(n, size)) {
        buffer[0] = '\0';
        return 0;
    }
    return 1;
}

int TK1_V1_RuntimeSidecar_WritePc34Compat(const Tk1V1RuntimeSidecar *c, const char *path) {
    char side[528];
    if (!c || !TK1_V1_RuntimeSidecar_BuildPathPc34Compat(path, side, sizeof side)) return 0;
    uint8_t b[TK1_SIDECAR_SIZE_V3] = {};
    std::memcpy(b, kSidecarMagic, 8);
    gk_put_le32(b + 8, 3);
    b[12] = c->leader_hand_holds ? 1 : 0;
    gk_put_le16(b + 16, c->leader_hand_thing);
    gk_put_le16(b + 20, c->chest_thing);
    b[24] = c->chest_open ? 1 : 0;
    // A negative value survives the trip: -1 is stored as 0xFFFFFFFF and cast back by the reader.
    gk_put_le32(b + 28, (uint32_t)c->candidate_value);
    gk_put_le32(b + 32, (uint32_t)c->candidate_champion);
    b[36] = c->candidate_open ? 1 : 0;
    b[40] = c->candidate_valid ? 1 : 0;
    gk_put_le32(b + 44, c->hall_frame_tick);
    const uint8_t *pieces[1] = {b};
    const size_t sizes[1] = {sizeof b};
    // Goes through the shared writer, so the side file gets a temporary file and a .bak of its
    // own, and the fault settings reach it too.
    return tk1_save_write_file(side, pieces, sizes, 1) == TK1_SAVE_OK;
}

int TK1_V1_RuntimeSidecar_ReadPc34Compat(const char *path, uint32_t world_tick, Tk1V1RuntimeSidecar *out) {
    char side[528];
    if (!out || !TK1_V1_RuntimeSidecar_BuildPathPc34Compat(path, side, sizeof side)) return 0;
    FILE *fp = asset_open_regular_file(side);
    if (!fp) return 0;
    // One byte more than the largest layout, so an overlong file shows up as a size that matches
    // none of the three.
    uint8_t b[TK1_SIDECAR_SIZE_V3 + 1] = {};
    size_t n = std::fread(b, 1, sizeof b, fp);
    if (std::fclose(fp) != 0) return 0;
    if (n != TK1_SIDECAR_SIZE_V1 && n != TK1_SIDECAR_SIZE_V2 && n != TK1_SIDECAR_SIZE_V3) return 0;
    if (std::memcmp(b, kSidecarMagic, 8) != 0) return 0;
    uint32_t version = gk_le32(b + 8);
    if (version < 1 || version > 3) return 0;
    // A file may be longer than its version needs, but not shorter: version 1 in a file of the
    // largest size is read, version 3 in the smallest is refused.
    if ((version == 2 && n < TK1_SIDECAR_SIZE_V2) || (version == 3 && n < TK1_SIDECAR_SIZE_V3)) return 0;
    std::memset(out, 0, sizeof *out);
    out->leader_hand_holds = b[12] ? 1 : 0;
    out->leader_hand_thing = gk_le16(b + 16);
    out->chest_thing = gk_le16(b + 20);
    out->chest_open = b[24] ? 1 : 0;
    // Version 1 has no candidate fields; both numbers are then -1, while the two flags stay 0.
    out->candidate_value = -1;
    out->candidate_champion = -1;
    if (version >= 2) {
        out->candidate_value = (int32_t)gk_le32(b + 28);
        out->candidate_champion = (int32_t)gk_le32(b + 32);
        out->candidate_open = b[36] ? 1 : 0;
        out->candidate_valid = b[40] ? 1 : 0;
    }
    // Versions before 3 have no stored tick and take the world's.
    out->hall_frame_tick = world_tick;
    if (version == 3) {
        uint32_t stored = gk_le32(b + 44);
        // The tick may not lie ahead of the world: at world tick 500 a stored 900 becomes 500 and
        // 300 stays 300.
        out->hall_frame_tick = stored < world_tick ? stored : world_tick;
    }
    return 1;
}

const char *TK1_V1_RuntimeSidecar_SourceEvidencePc34Compat() {
    return "quick-save runtime side file: leader hand, open chest, hall candidate panel, hall frame tick";
}

int tk1_v1_save_prepare_parent_directory_pc34(const char *path) {
    if (!path || !path[0]) return 0;
    char parent[1024];
    // A path for which no parent folder is found needs nothing created and counts as success.
    if (!FSP_ParentDir(parent, sizeof parent, path)) return 1;
    return FSP_CreateDirectoryRecursive(parent);
}

