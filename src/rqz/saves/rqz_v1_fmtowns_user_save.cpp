/*
 * Opens, checks, restores, creates and rewrites user saves named RQZGAME.DAT. A save is never
 * built from nothing: an existing save, or the start-up image for a first save, serves as a
 * template whose parts are decoded, patched from the runtime, encoded with new keys and put back
 * at the same offsets. The open fills a layout record with offsets, capacities, size and hash,
 * which the state loader, the portrait loader and the rewrite rely on. The runtime's random state
 * moves on only after the new file has been written.
 */
#include "rqz/saves/rqz_v1_fmtowns_user_save.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/core/asset_file_io.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "rqz/startup/rqz_v1_boot_startup.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/media/rqz_v1_fmtowns_game.h"
#include "rqz/media/rqz_v1_fmtowns_startup_state.h"
#include "rqz/media/rqz_v1_fmtowns_utility.h"
#include "tk1/saves/tk1_pc34_save_format.h"

namespace {

// The header, the globals and the party part add up to 512 + 128 + 1404 = 2044, the fixed term in
// rewrite_image's size formula. Four champion records take 4 * 319 = 1276 bytes, so they fit in
// the party part.
constexpr size_t k_header = 512;
constexpr size_t k_globals = 128;
constexpr size_t k_party_part = 1404;
constexpr size_t k_champion = 319;
// 16 MiB; with the minimum of 1 passed in Owned::read, empty files are refused as well.
constexpr size_t k_read_limit = 16u << 20;

const char k_evidence[] =
    "rqz_v1_fmtowns_user_save: RQZGAME.DAT open and check, backup restore, write with new keys and backup, "
    "create from the start-up image";

uint32_t fnv1a(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

struct Owned {
    uint8_t *bytes = nullptr;
    size_t size = 0;
    ~Owned() { std::free(bytes); }
    bool read(const char *path) { return asset_read_regular_file(path, 1, k_read_limit, &bytes, &size) == 1; }
};

bool launch_ready(const RqzV1BootProfile *p) {
    return p && p->assets_ready && p->graphics_found && p->dungeon_found && p->dungeon_path[0];
}

// Checks an image held in memory as a user save of the language; fills the
// layout fields of `save` (not its path or identity).
bool check_user_image(const uint8_t *image, size_t size, int language, RqzV1FmtownsUserSave *save) {
    if (size < k_header) return false;
    uint8_t header[k_header];
    // The check below gets a writable copy, so the caller's image stays as it was on disk.
    std::memcpy(header, image, k_header);
    // Read before the header check runs on the copy, whereas the fields further down are read only
    // after it succeeds. `save` is thus already touched when a later test fails, so callers pass a
    // local record and use it only on success.
    save->header_key = gk_le16(header + 58);
    if (!corvex_f7061_is_read_save_header_successful_pc34(header, k_header, 29)) return false;
    const uint16_t format = gk_le16(header + 378);
    if (header[300] != 1 || header[301] != 5 || gk_le16(header + 376) != (language == 1 ? 7 : 8) ||
        (format != 12 && format != 13)) {
        return false;
    }
    // The start-up image's checks, with the user saves' older format word.
    RqzV1FmtownsGame scratch{};
    const uint16_t id = language == 1 ? 7 : 8;
    if (!rqz_v1_fmtowns_game_check_save_image(image, size, id, 1, &scratch)) return false;
    // rewrite_image loops over the runtime's groups and events up to these capacities, so the
    // limits of 110 and 512 also bound those loops.
    if (scratch.group_capacity < 1 || scratch.group_capacity > 110 || scratch.event_slots < 1 ||
        scratch.event_slots > 512) {
        return false;
    }
    save->header_game_id = id;
    save->header_format = format;
    save->champion_count = scratch.champion_count;
    save->event_count = scratch.event_count;
    save->first_unused_event = scratch.first_unused_event;
    save->active_group_count = scratch.active_group_count;
    save->event_slots = scratch.event_slots;
    save->group_capacity = scratch.group_capacity;
    save->game_time = scratch.game_time;
    save->party_x = (uint16_t)scratch.party_x;
    save->party_y = (uint16_t)scratch.party_y;
    save->party_facing = scratch.party_facing;
    save->party_map = scratch.party_map;
    save->portrait_offset = scratch.portrait_offset;
    save->tail_offset = scratch.tail_offset;
    save->tail_length = scratch.tail_length;
    save->tail_sum = scratch.tail_sum;
    return true;
}

// One step of a linear congruential generator, modulo 2^32 through unsigned overflow. From state 0
// it gives 11, then 197780474; keys are taken from bits 8 to 23, so these two steps yield the keys
// 0 and 51683.
uint32_t draw(uint32_t state) { return state * 3141592621u + 11u; }


// The champion record written back: the inverse of the start-up load.
void patch_champion(uint8_t *r, const RqzV1Champion &c) {
    // Clears name, title, direction, cell and the two bytes after them, so a shorter name leaves
    // no old letters behind. Past these 32 bytes, whatever is not assigned below keeps its value
    // from the template.
    std::memset(r, 0, 32);
    // A name of 8 characters fills its field with no terminating zero; the same goes for a title
    // of 20.
    std::memcpy(r, c.name, strnlen(c.name, 8));
    std::memcpy(r + 8, c.title, strnlen(c.title, 20));
    r[28] = c.direction;
    r[29] = c.cell;
    r[32] = c.action_index;
    std::memcpy(r + 34, c.carried_4012, 4);
    r[40] = c.carried_4016[0] & 3;
    r[42] = c.poison;
    gk_put_le16(r + 44, (uint16_t)c.action_event);
    gk_put_le16(r + 46, (uint16_t)c.hide_damage_event);
    gk_put_le16(r + 48, c.status);
    gk_put_le16(r + 50, c.wounds);
    const int16_t bars[6] = {c.health, c.max_health, c.stamina, c.max_stamina, c.mana, c.max_mana};
    for (int i = 0; i < 6; ++i) gk_put_le16(r + 52 + 2 * i, (uint16_t)bars[i]);
    gk_put_le16(r + 66, c.food);
    gk_put_le16(r + 68, c.water);
    for (int k = 0; k < 7; ++k) {
        // The record's order is rotated by one against the runtime's: k = 0 takes statistic 6, k =
        // 1 takes statistic 0 and k = 6 takes statistic 5. Each triple is also stored in reverse.
        const int16_t *s = c.statistics[(k + 6) % 7];
        r[70 + 3 * k] = (uint8_t)s[2];
        r[71 + 3 * k] = (uint8_t)s[1];
        r[72 + 3 * k] = (uint8_t)s[0];
    }
    // Each entry is a 16-bit level followed by 32-bit experience, 6 bytes in all. The 20 entries
    // run from 92 to 211, directly before the slots at 212; the last four have no level in the
    // runtime array and get 0.
    for (int k = 0; k < 20; ++k) {
        gk_put_le16(r + 92 + 6 * k, (uint16_t)(k < 16 ? c.legacy_skill_levels[k] : 0));
        gk_put_le32(r + 94 + 6 * k, c.experience[k]);
    }
    for (int s = 0; s < 30; ++s) gk_put_le16(r + 212 + 2 * s, c.slots[s]);
    gk_put_le16(r + 272, c.load);
    gk_put_le16(r + 274, c.shield);
}

// The running game written into a save image held in memory, with new
// keys drawn from `*state` (advanced 143 steps on success).
bool rewrite_image(const RqzV1Runtime &rt, const RqzV1FmtownsUserSave &lay, std::vector<uint8_t> &img,
                   uint32_t *state) {
    const uint32_t G = lay.group_capacity, N = lay.event_slots;
    // These limits let the values fit the fields written below and keep the champion and group
    // loops within their parts. On any failure `img` may already be partly changed, so the caller
    // must drop it; `*state` is then untouched.
    if (rt.party.champion_count < 0 || rt.party.champion_count > 4 || rt.party_x > 255 || rt.party_y > 255 ||
        rt.party_map > 255 || rt.party_direction > 3 || rt.active_group_count > 110 || rt.active_group_count > G ||
        rt.timeline.count > N || rt.timeline.first_free > N) {
        return false;
    }
    // The running dungeon goes into the tail slot when it has the slot's size.
    const RqzV1Dungeon *d = rt.own_dungeon;
    if (!d || !d->data) return false;
    if (d->layout == RQZ_DUNGEON_LAYOUT_BYTES && (uint32_t)d->data_size == lay.tail_length) {
        // The extra 2 bytes hold the sum stored right behind the dungeon. The 64-bit cast keeps
        // offset plus length from wrapping.
        if ((uint64_t)lay.tail_offset + lay.tail_length + 2 > img.size()) return false;
        uint16_t sum = 0;
        // The sum wraps at 16 bits: 300 bytes of 255 add up to 76500 and are stored as 10964.
        for (int32_t i = 0; i < d->data_size; ++i) sum = (uint16_t)(sum + d->data[i]);
        std::memcpy(img.data() + lay.tail_offset, d->data, (size_t)d->data_size);
        gk_put_le16(img.data() + lay.tail_offset + lay.tail_length, sum);
        // Parses the bytes just copied as a dungeon, so data that the loader cannot read back
        // stops the save before any file is touched.
        RqzV1Dungeon proof{};
        if (rqz_v1_dungeon_load_source_bytes(&proof, img.data() + lay.tail_offset, lay.tail_length) != 0) return false;
        rqz_v1_dungeon_free(&proof);
    }
    uint8_t header[k_header];
    std::memcpy(header, img.data(), k_header);
    if (!corvex_f7061_is_read_save_header_successful_pc34(header, k_header, 29)) return false;
    // The 12 bytes per event are 10 for the record and 2 for its heap entry. With G = 110 and N =
    // 512 the parts end at 2044 + 1760 + 6144 = 9948, and the portraits may not begin before that.
    const size_t end = 2044 + 16ull * G + 12ull * N;
    if (img.size() < end || lay.portrait_offset < end) return false;
    // This is the order of the parts in the file: globals, active groups, party, events, timeline
    // heap. The same index selects a part's key and its checksum in the header.
    const size_t sizes[5] = {k_globals, 16ull * G, k_party_part, 10ull * N, 2ull * N};
    std::vector<uint8_t> parts[5];
    size_t offsets[5];
    size_t at = k_header;
    for (int k = 0; k < 5; ++k) {
        offsets[k] = at;
        parts[k].assign(img.begin() + (long)at, img.begin() + (long)(at + sizes[k]));
        // Sixteen key words start at 312 and the checksum words follow at 344. The parts have to
        // be opened here, while the header still holds the old keys, because the next loop
        // overwrites them.
        if (!corvex_f7057_read_save_part_with_checksum_pc34(parts[k].data(), sizes[k], gk_le16(header + 312 + 2 * k),
                                                            gk_le16(header + 344 + 2 * k))) {
            return false;
        }
        at += sizes[k];
    }
    uint32_t s = *state;
    // All sixteen keys are renewed although five parts use one. With the 127 filler words drawn
    // later this makes the 143 steps.
    for (int k = 0; k < 16; ++k) {
        s = draw(s);
        gk_put_le16(header + 312 + 2 * k, (uint16_t)((s >> 8) & 0xFFFF));
    }
    uint8_t *g = parts[0].data();
    gk_put_le32(g, rt.game_tick);
    gk_put_le16(g + 10, (uint16_t)rt.party.champion_count);
    gk_put_le16(g + 12, (uint16_t)(rt.party_x));
    gk_put_le16(g + 14, (uint16_t)(rt.party_y));
    g[16] = (uint8_t)rt.party_direction;
    g[17] = 0;
    gk_put_le16(g + 18, (uint16_t)(rt.party_map));
    gk_put_le16(g + 24, (uint16_t)(rt.timeline.count));
    gk_put_le16(g + 26, (uint16_t)(rt.timeline.first_free));
    gk_put_le16(g + 30, rt.active_group_count);
    // Records beyond the champion count keep the template's bytes.
    for (int c = 0; c < rt.party.champion_count; ++c) patch_champion(parts[2].data() + k_champion * c, rt.party.champions[c]);
    for (uint32_t i = 0; i < G; ++i) {
        const RqzV1ActiveGroup &a = rt.active_groups[i];
        if (!a.in_use) continue;
        uint8_t *b = parts[1].data() + 16 * i;
        b[2] = (uint8_t)a.directions;
        // The casts keep only the low byte, so a refreshed tick of 300 is stored as 44.
        b[3] = a.cells;
        b[4] = (uint8_t)a.refreshed_tick;
        b[5] = a.spare;
        b[6] = (uint8_t)a.target_x;
        b[7] = (uint8_t)a.target_y;
        b[8] = (uint8_t)a.previous_x;
        b[9] = (uint8_t)a.previous_y;
        b[10] = (uint8_t)a.refreshed_x;
        b[11] = (uint8_t)a.refreshed_y;
        std::memcpy(b + 12, a.aspects, 4);
    }
    // Writes every slot, not only the first `count`, so unused records and the whole heap array
    // match the first-free index stored in the globals.
    for (uint32_t i = 0; i < N; ++i) {
        const Tk1V1Event &e = rt.timeline.events[i];
        uint8_t *p = parts[3].data() + 10 * i;
        gk_put_le32(p, e.map_time);
        p[4] = e.type;
        p[5] = e.priority;
        p[6] = e.x;
        p[7] = e.y;
        p[8] = e.cell;
        p[9] = e.effect;
        gk_put_le16(parts[4].data() + 2 * i, rt.timeline.heap[i]);
    }
    for (int k = 0; k < 5; ++k) {
        // The new key drawn above is already in the header. Each checksum has to be stored there
        // before the header itself is prepared after this loop.
        const uint16_t key = gk_le16(header + 312 + 2 * k);
        uint16_t sum = 0;
        if (!corvex_f7058_write_save_part_with_checksum_pc34(parts[k].data(), sizes[k], key, &sum)) return false;
        corvex_f7055_saveutil_get_checksum_and_obfuscate_pc34(parts[k].data(), sizes[k], key);
        std::memcpy(img.data() + offsets[k], parts[k].data(), sizes[k]);
        gk_put_le16(header + 344 + 2 * k, sum);
    }
    uint16_t filler[127];
    for (int j = 0; j < 127; ++j) {
        s = draw(s);
        filler[j] = (uint16_t)((s >> 8) & 0xFFFF);
    }
    // The header goes last because it carries the keys and checksums of all five parts; this call
    // puts it at the start of the image.
    if (!corvex_f7062_prepare_obfuscated_save_header_pc34(header, k_header, 29, filler, 127, img.data(), k_header)) {
        return false;
    }
    *state = s;
    return true;
}

// Writes the whole image through a temporary file that reaches the disk
// before the rename, which is made lasting by a sync of the folder; with a
// backup path, the old file is kept there once the temporary file is
// complete.
bool write_durable(const char *path, const std::vector<uint8_t> &img, const char *backup) {
    // Until the commit, `path` still names the old file, and the failure exits after the open drop
    // the temporary one.
    AssetOutFile out;
    if (!asset_out_file_open_ex(&out, path, 0644, 1)) return false;
    if (!asset_out_file_write(&out, img.data(), img.size()) || out.failed) {
        asset_out_file_abort(&out);
        return false;
    }
    // The backup is a second name for the current save, made before the save
    // is replaced by a rename, never rewritten in place, so it keeps the
    // previous bytes; the commit's one folder sync makes both names last.
    if (backup && !asset_keep_previous_file(path, backup)) {
        asset_out_file_abort(&out);
        return false;
    }
    return asset_out_file_commit(&out) == 1;
}

bool runtime_may_save(const RqzV1BootProfile *p) { return p && p->runtime.random_enabled; }

}  // namespace

// Only '/' separates folders here and only one file name is accepted, in any case:
// "games/rqzgame.dat" gives "games/rqzgame.BAK". On failure `out` is an empty string whenever it
// has room for one.
int rqz_v1_fmtowns_game_original_backup_path(const char *path, char *out, size_t capacity) {
    if (out && capacity) out[0] = '\0';
    if (!path || !out || capacity == 0) return 0;
    const char *slash = std::strrchr(path, '/');
    const char *name = slash ? slash + 1 : path;
    if (!gk_ascii_equal_nocase(name, "RQZGAME.DAT")) return 0;
    const size_t stem = std::strlen(path) - 4;
    const int n = std::snprintf(out, capacity, "%.*s.BAK", (int)stem, path);
    // A result of 1024 characters or more is refused even for a larger buffer, which matches the
    // 1024-byte buffers used by the callers below.
    if (n < 0 || (size_t)n >= capacity || n >= 1024) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

// Copies any regular file of 1 byte to 16 MiB without looking at its format, and keeps no backup
// of a replaced destination.
int rqz_v1_fmtowns_game_copy_file(const char *source, const char *destination) {
    if (!source || !destination || !source[0] || !destination[0]) return 0;
    Owned file;
    if (!file.read(source)) return 0;
    std::vector<uint8_t> bytes(file.bytes, file.bytes + file.size);
    return write_durable(destination, bytes, nullptr) ? 1 : 0;
}

int rqz_v1_fmtowns_game_user_save_open(const RqzV1BootProfile *profile, const RqzV1FmtownsGame *game,
                                       const char *path, RqzV1FmtownsUserSave *save) {
    if (!save) return 0;
    // Cleared first and filled only at the end from the local `s`, so a failed open leaves an
    // all-zero record whose `valid` is 0.
    std::memset(save, 0, sizeof *save);
    if (!launch_ready(profile) || !game || !game->opened || !path || !path[0]) return 0;
    if (game->language != 0 && game->language != 1) return 0;
    Owned file;
    // The upper limit lets the size fit the 32-bit file_size field.
    if (!file.read(path) || file.size < k_header || file.size > 0xFFFFFFFFu) return 0;
    const uint32_t hash = fnv1a(file.bytes, file.size);
    RqzV1FmtownsUserSave s{};
    // A hash of 0 counts as a failure, since the portrait loader treats a zero hash as a record
    // that was never filled.
    if (!hash || !check_user_image(file.bytes, file.size, game->language, &s)) return 0;
    const int n = std::snprintf(s.path, sizeof s.path, "%s", path);
    if (n < 0 || (size_t)n >= sizeof s.path) return 0;
    std::snprintf(s.dungeon_path, sizeof s.dungeon_path, "%s", profile->dungeon_path);
    s.language = game->language;
    s.variant = game->variant;
    s.file_size = (uint32_t)file.size;
    s.file_fnv1a = hash;
    s.source_evidence = k_evidence;
    s.valid = 1;
    *save = s;
    return 1;
}

int rqz_v1_fmtowns_game_user_save_open_or_restore_backup(const RqzV1BootProfile *profile,
                                                         const RqzV1FmtownsGame *game, const char *path,
                                                         RqzV1FmtownsUserSave *save) {
    // A save that opens is used as it is; the backup is considered only when this fails, and only
    // for a path that has a backup name.
    if (rqz_v1_fmtowns_game_user_save_open(profile, game, path, save)) return 1;
    char backup[1024];
    if (!rqz_v1_fmtowns_game_original_backup_path(path, backup, sizeof backup)) return 0;
    RqzV1FmtownsUserSave scratch;
    // The backup has to pass the full open before it may take the save's place, so an unusable
    // backup changes nothing on disk.
    if (!rqz_v1_fmtowns_game_user_save_open(profile, game, backup, &scratch)) return 0;
    // The rename uses the backup up: afterwards its bytes exist under the save's name only.
    if (std::rename(backup, path) != 0) return 0;
    // Opened again under the real name so that `save->path` names the save and not the backup. The
    // flag is set afterwards because the open clears the record.
    if (!rqz_v1_fmtowns_game_user_save_open(profile, game, path, save)) return 0;
    save->restored_from_backup = 1;
    return 1;
}

// Describes the user save as if it were an opened start-up image and hands that to the start-up
// loader, so both kinds of file go through the same loading code.
int rqz_v1_fmtowns_game_load_user_save_state(const RqzV1FmtownsUserSave *save, RqzV1FmtownsStartupState *state) {
    if (state) std::memset(state, 0, sizeof *state);
    // The tail has to begin exactly 1856 bytes after the portraits: portraits at 9948 require a
    // tail at 11804.
    if (!save || !state || !save->valid || !save->path[0] || !save->file_size || !save->portrait_offset ||
        !save->tail_length || save->tail_offset != save->portrait_offset + 1856u) {
        return 0;
    }
    RqzV1FmtownsGame g{};
    g.opened = 1;
    g.language = save->language;
    g.variant = save->variant;
    g.image_matches = 1;
    g.image_size = save->file_size;
    g.image_fnv1a = save->file_fnv1a;
    std::snprintf(g.image_path, sizeof g.image_path, "%s", save->path);
    // These flags may be set without new checks because `valid` is set only by an open that passed
    // them; version 5 is the header byte that open required.
    g.header_checked = g.layout_checked = g.tail_checked = 1;
    g.format_version = 5;
    g.header_game_id = save->header_game_id;
    g.header_format = save->header_format;
    g.champion_count = save->champion_count;
    g.event_count = save->event_count;
    g.first_unused_event = save->first_unused_event;
    g.active_group_count = save->active_group_count;
    g.event_slots = save->event_slots;
    g.group_capacity = save->group_capacity;
    g.game_time = save->game_time;
    // Undoes the cast to unsigned made when the layout was filled, so a negative coordinate comes
    // back as it was.
    g.party_x = (int16_t)save->party_x;
    g.party_y = (int16_t)save->party_y;
    g.party_facing = save->party_facing;
    g.party_map = save->party_map;
    g.portrait_offset = save->portrait_offset;
    g.tail_offset = save->tail_offset;
    g.tail_length = save->tail_length;
    g.tail_sum = save->tail_sum;
    return rqz_v1_fmtowns_game_load_startup_state(&g, state);
}

int rqz_v1_fmtowns_game_load_user_save_portraits(const RqzV1FmtownsUserSave *save, RqzV1FmtownsPortraitBlock *block) {
    if (block) std::memset(block, 0, sizeof *block);
    constexpr uint32_t k_block = RQZ_V1_FMTOWNS_PORTRAIT_BLOCK_SIZE;
    // The offset is compared with the size first, so the subtraction cannot wrap below zero and
    // the whole block is known to lie inside the file.
    if (!save || !block || !save->valid || !save->path[0] || !save->file_size || !save->file_fnv1a ||
        save->portrait_offset > save->file_size || save->file_size - save->portrait_offset < k_block) {
        return 0;
    }
    // The file may have changed since it was checked: only the same bytes
    // give their portraits.
    Owned file;
    if (!file.read(save->path) || file.size != save->file_size || fnv1a(file.bytes, file.size) != save->file_fnv1a)
        return 0;
    RqzV1FmtownsPortraitBlock b{};
    std::memcpy(b.block, file.bytes + save->portrait_offset, k_block);
    b.valid = 1;
    b.language = save->language;
    b.variant = save->variant;
    b.offset = save->portrait_offset;
    b.size = k_block;
    b.fnv1a = fnv1a(b.block, k_block);
    b.source_evidence = k_evidence;
    *block = b;
    return 1;
}

// Needs a valid save already at `path`, because it is the template; the first save is made by the
// create function below. Returns 0 on failure, with the runtime unchanged.
int rqz_v1_fmtowns_game_write_user_save(RqzV1BootProfile *profile, const RqzV1FmtownsGame *game, const char *path) {
    if (!profile || !game || !path || !path[0]) return 0;
    const RqzV1Runtime &rt = profile->runtime;
    if (!rt.party_active || !rt.random_enabled) return 0;
    char backup[1024];
    if (!rqz_v1_fmtowns_game_original_backup_path(path, backup, sizeof backup)) return 0;
    RqzV1FmtownsUserSave lay;
    if (!rqz_v1_fmtowns_game_user_save_open(profile, game, path, &lay)) return 0;
    Owned file;
    // Reads the file a second time. The size must still match the layout, and rewrite_image tests
    // the header and the part checksums again.
    if (!file.read(path) || file.size != lay.file_size) return 0;
    std::vector<uint8_t> img(file.bytes, file.bytes + file.size);
    // The keys are drawn from a copy of the random state, stored back only after the write, so a
    // failed save does not shift the game's random sequence.
    uint32_t state = rt.random_state;
    if (!rewrite_image(rt, lay, img, &state)) return 0;
    if (!write_durable(path, img, backup)) return 0;
    profile->runtime.random_state = state;
    return 1;
}

// Makes the first save from the start-up image and refuses any path that already exists, so it
// cannot replace a save.
int rqz_v1_fmtowns_game_create_user_save_from_startup(RqzV1BootProfile *profile, const RqzV1FmtownsGame *game,
                                                      const char *path) {
    if (!profile || !game || !game->opened || !path || !path[0] || !runtime_may_save(profile)) return 0;
    if (!launch_ready(profile) || (game->language != 0 && game->language != 1)) return 0;
    char backup[1024];
    if (!rqz_v1_fmtowns_game_original_backup_path(path, backup, sizeof backup)) return 0;
    if (FSP_PathExists(path)) return 0;
    // The start-up image, still the one the open checked.
    Owned file;
    // An image held in memory is used directly and stays owned by `game`; otherwise the file is
    // read and `file` owns the bytes. Either way `img` is a separate copy, so patching leaves the
    // start-up image intact.
    const uint8_t *bytes = game->image_bytes;
    size_t size = game->image_length;
    if (!bytes) {
        if (!game->image_path[0] || !file.read(game->image_path)) return 0;
        bytes = file.bytes;
        size = file.size;
    }
    // The layout and the patch are meant for the image that was opened, so a file changed since
    // then is refused.
    if (size != game->image_size || fnv1a(bytes, size) != game->image_fnv1a) return 0;
    std::vector<uint8_t> img(bytes, bytes + size);
    RqzV1FmtownsUserSave lay{};
    if (!check_user_image(img.data(), img.size(), game->language, &lay)) return 0;
    uint32_t state = profile->runtime.random_state;
    if (!profile->runtime.party_active || !rewrite_image(profile->runtime, lay, img, &state)) return 0;
    // Checked again just before: a file that appeared meanwhile is kept.
    if (FSP_PathExists(path) || !write_durable(path, img, nullptr)) return 0;
    profile->runtime.random_state = state;
    return 1;
}
