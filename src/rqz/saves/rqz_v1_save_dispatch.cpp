/*
 * Turns a running game into a save body and back, and picks the right loader for a path that may
 * hold one of several save formats. A body is a fixed layout of little-endian words and raw
 * structures at set offsets, followed from version 13 on by the dungeon's bytes; rqz_v1_save
 * supplies the header around it. Loading checks the body against its header and the played
 * dungeon, fills a copy of the runtime, and overwrites the live one only when nothing was refused.
 * The path loader tries the Atari and rqzwin formats before the own one, then an Atari backup. The
 * remaining functions answer questions about a file without changing any game.
 */
#include "rqz/saves/rqz_v1_save_dispatch.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "rqz/saves/rqz_v1_atari_save.h"
#include "rqz/saves/rqz_v1_atari_save_file.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "shared/audio/rqz_v1_audio_runtime.h"
#include "rqz/runtime/rqz_v1_character.h"
#include "rqz/runtime/rqz_v1_rqzwin_extended_state.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"
#include "rqz/saves/rqz_v1_rqzwin_save_loader_boundary.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/saves/rqz_v1_save.h"
#include "rqz/runtime/rqz_v1_saved_lists.h"

namespace {

// Byte offsets inside the body, part of the file format. Several equal the size of an older
// version, since later blocks were put behind the existing ones: a version 4 body ends at 34736,
// exactly where the first-block words of version 5 begin.
constexpr size_t kPartyAt = 9788, kProjectilesAt = 26416, kExplosionsAt = 32424, kFirstBlockAt = 34736,
                 kExpoolAt = 34872, kAudioAt = 107032, kMd5At = 107036;

// Ties a body version to the size of its fixed part, which must also stand in the body at byte 8.
struct Version {
    uint32_t version;
    int size;
};
// Version 9 is not listed, so its size comes out as 0 and such a body is refused. Versions 12 and
// 13 share a size because the dungeon block is not counted in it.
constexpr Version kVersions[] = {{1, 26416},  {4, 34736},  {5, 34872},  {6, 100428},  {7, 103072},
                                 {8, 105712}, {10, 107032}, {11, 107036}, {12, 107120}, {13, 107120}};

// From version 13 the dungeon's own bytes follow the fixed body: u32 length,
// u32 FNV-1a-32 of the bytes, the bytes. Without them a resumed game took
// the floor, doors and things from the media again, so an object taken into
// a hand was both in the hand and back on the floor.
constexpr size_t kDungeonBlockAt = RQZ_OWN_SAVE_BODY_SIZE, kDungeonHeadSize = 8;

// The dungeon bytes a body carries: true with `*bytes` null and `*length`
// 0 for a version without the block, false for a block that does not hold.
bool dungeon_block(const uint8_t *b, size_t size, uint32_t version, const uint8_t **bytes, size_t *length) {
    *bytes = nullptr;
    *length = 0;
    if (version < 13) return true;
    // Makes sure the length and hash can be read, and keeps the unsigned subtraction in the next
    // check from wrapping.
    if (size < kDungeonBlockAt + kDungeonHeadSize) return false;
    const uint32_t n = gk_le32(b + kDungeonBlockAt);
    // The length must account for the rest exactly, with neither missing nor extra bytes: a
    // dungeon of 1000 bytes behind the fixed 107120 needs a body of 108128. Subtracting from the
    // size avoids an overflow when a damaged length is near the 32-bit limit.
    if (size - kDungeonBlockAt - kDungeonHeadSize != (size_t)n) return false;
    const uint8_t *data = b + kDungeonBlockAt + kDungeonHeadSize;
    // An empty block is valid and its hash is not looked at.
    if (n && rqz_v1_rqzwin_fnv1a32(data, n) != gk_le32(b + kDungeonBlockAt + 4)) return false;
    *bytes = n ? data : nullptr;
    *length = n;
    return true;
}

// Copies the structure's memory as it is, so its size and member order belong to the file format.
// A member added to a saved structure moves or overruns what follows and makes older files
// unreadable. The caller must leave sizeof(T) bytes free at `at`.
template <typename T>
void put_block(uint8_t *body, size_t at, const T &value) {
    std::memcpy(body + at, &value, sizeof value);
}
// Nothing is checked here; the caller must already know that the body reaches at + sizeof(T).
template <typename T>
void get_block(const uint8_t *body, size_t at, T *value) {
    std::memcpy(static_cast<void *>(value), body + at, sizeof *value);
}

// The same word goes into the header and to body byte 24, and body_consistent wants them equal. A
// game without a slot is written under the default identity and has that as its slot once loaded.
uint16_t slot_word(const RqzV1Runtime *rt) { return rt->save_slot ? (uint16_t)rt->save_slot : (uint16_t)RQZ_SAVE_DEFAULT_IDENTITY; }

// Reads a file of 1 byte to 4 MiB whole.
struct FileBytes {
    // The buffer comes from the reader and is released with free. An instance must not be copied,
    // or both would free the same memory.
    uint8_t *bytes = nullptr;
    size_t size = 0;
    ~FileBytes() { std::free(bytes); }
    bool read(const char *path) { return rqz_v1_runtime_read_original_atari_save_file(path, &bytes, &size) == 1; }
};

// Header and body of an own-format file: 0, or the save layer's code.
int read_own(const char *path, RqzOwnSaveHeader *header, std::vector<uint8_t> *body) {
    FileBytes f;
    if (!f.read(path)) return RQZ_SAVE_ERR_OPEN;
    // Needed before the subtraction below. The reader's 4 MiB cap also means the remaining size
    // fits the int32_t length passed on.
    if (f.size < RQZ_SAVE_HEADER_SIZE) return RQZ_SAVE_ERR_IO;
    // The whole rest: a version 13 body carries the dungeon behind its fixed part.
    const size_t n = f.size - RQZ_SAVE_HEADER_SIZE;
    // One spare byte keeps the vector non-empty for a file that is only a header. The loader
    // refuses a data pointer with length 0, hence the null below, and the resize afterwards
    // restores the true size.
    body->assign(n ? n : 1, 0);
    const int code = rqz_v1_load_game_bytes(f.bytes, f.size, n ? body->data() : nullptr, (int32_t)n, header);
    body->resize(n);
    return code;
}

// The checks of a body against its header that need no runtime.
bool body_consistent(const RqzOwnSaveHeader *h, const uint8_t *b, size_t size, uint32_t *version_out) {
    // Twelve bytes hold the mark, the version and the size, which are read before the full length
    // is known.
    if (!h || !b || size < 12 || std::memcmp(b, "RZSF", 4) != 0) return false;
    const uint32_t version = gk_le32(b + 4);
    const int expected = rqz_v1_own_save_body_size(version);
    // The size may be larger than expected, because a version 13 body has its dungeon behind the
    // fixed part.
    if (expected == 0 || gk_le32(b + 8) != (uint32_t)expected || size < (size_t)expected) return false;
    // The 32-bit word at byte 22 spans two header fields and holds the upper half of the builder's
    // `pair`, which is the game tick.
    const uint32_t clock = gk_le32(h->bytes + 22);
    // The tick must agree in three places: the header, body byte 112 and the first word of the
    // timeline at 132. The highest offset read here ends at 26064, inside the smallest body of
    // 26416, so no test by version is needed.
    if (rqz_v1_save_header_magic(h) != RQZ_SAVE_MAGIC || rqz_v1_save_header_identity(h) != gk_le16(b + 24) ||
        gk_le32(b + 112) != clock || gk_le32(b + 132) != clock || gk_le32(b + 60) > 4 ||
        (uint32_t)gk_le32(b + kPartyAt + 16272) > 4 || gk_le32(b + 56) > 3)
        return false;
    if (version_out) *version_out = version;
    return true;
}

// Whether a consistent body was written for the dungeon the runtime plays
// (bodies before version 12 do not say, and are taken).
bool same_dungeon(const RqzV1Runtime *runtime, const uint8_t *b, uint32_t version) {
    if (version < 12) return true;
    // The hash and the tag lie next to each other and need not end in a zero byte, so the
    // comparisons are bounded by the field sizes. A runtime without a hash takes only a body that
    // has none either.
    const char *md5 = (const char *)b + kMd5At, *tag = md5 + sizeof runtime->dungeon_md5;
    const bool body_has = strnlen(md5, sizeof runtime->dungeon_md5) != 0;
    return runtime->dungeon_md5[0] ? body_has && strncmp(md5, runtime->dungeon_md5, sizeof runtime->dungeon_md5) == 0 &&
                                         strncmp(tag, runtime->dungeon_tag, sizeof runtime->dungeon_tag) == 0
                                   : !body_has;
}

}  // namespace

// Returns 0 for an unknown version, which callers treat as a refusal.
int rqz_v1_own_save_body_size(uint32_t version) {
    for (const Version &v : kVersions)
        if (v.version == version) return v.size;
    return 0;
}

// Writes the fixed part only, so the buffer must hold RQZ_OWN_SAVE_BODY_SIZE bytes. Both the file
// writer and the world hash use it. Any change to an offset here needs the same change in
// rqz_v1_runtime_apply_own_save.
int rqz_v1_runtime_build_save_body(const RqzV1Runtime *rt, uint8_t *b) {
    // The two clocks must agree, since the body stores both and body_consistent refuses a file
    // where they differ.
    if (!rt || !b || rt->timeline.tick != rt->game_tick) return -1;
    // The bytes between the fields are never written below, so they have to be cleared. Otherwise
    // the world hash would depend on what the buffer held before.
    std::memset(b, 0, RQZ_OWN_SAVE_BODY_SIZE);
    std::memcpy(b, "RZSF", 4);
    // The fixed part alone is a whole version 12 body (and the world hash
    // is taken over it); the file writer marks it 13 as it appends the dungeon.
    gk_put_le32(b + 4, 12);
    gk_put_le32(b + 8, RQZ_OWN_SAVE_BODY_SIZE);
    gk_put_le32(b + 12, rt->variant);
    gk_put_le32(b + 16, (uint32_t)rt->level_graphics);
    gk_put_le32(b + 20, rt->seed_word);
    gk_put_le16(b + 24, slot_word(rt));
    const uint32_t words[] = {rt->party_map,   rt->word_before_map_count, rt->map_count,
                              rt->word_after_map_count, rt->party_x, rt->party_y,
                              rt->party_level, rt->party_direction,   (uint32_t)rt->champion_count,
                              (uint32_t)rt->active_champion, (uint32_t)rt->active_champion_mirror,
                              rt->party_active, rt->runtime_state, rt->paused, rt->game_won, rt->party_dead};
    // Sixteen words fill bytes 28 to 91, so their order in the list is the file's order:
    // party_direction is number 7 and lands at 56, champion_count is number 8 and lands at 60.
    // Inserting one in the middle would shift all that follow.
    for (size_t i = 0; i < sizeof words / sizeof words[0]; ++i) gk_put_le32(b + 28 + 4 * i, words[i]);
    for (int i = 0; i < 4; ++i) gk_put_le16(b + 92 + 2 * i, (uint16_t)rt->profile_words[i]);
    gk_put_le32(b + 104, (uint32_t)rt->game_time_ms);
    gk_put_le32(b + 108, (uint32_t)(rt->game_time_ms >> 32));
    gk_put_le32(b + 112, rt->game_tick);
    gk_put_le32(b + 120, (uint32_t)rt->elapsed_ms);
    gk_put_le32(b + 124, (uint32_t)(rt->elapsed_ms >> 32));
    gk_put_le32(b + 128, rt->fired_ticks);
    // Its first four bytes must be the timeline's tick, which body_consistent reads at this
    // offset.
    put_block(b, 132, rt->timeline);
    gk_put_le32(b + 7316, (uint32_t)rt->dispatch_count);
    put_block(b, 7320, rt->dispatch);
    gk_put_le32(b + 9624, (uint32_t)rt->dispatched_total);
    put_block(b, 9628, rt->input_queue);
    // Follows the queue directly, so its place depends on the size of the queue. Together they
    // must end before the counter at 9772.
    std::memcpy(b + 9628 + sizeof rt->input_queue, rt->input_last_result, sizeof rt->input_last_result);
    gk_put_le32(b + 9772, rt->input_dispatch_counter);
    gk_put_le32(b + 9776, rt->blink_counter);
    b[9780] = rt->blink_on;
    gk_put_le32(b + 9784, rt->blink_enabled);
    put_block(b, kPartyAt, rt->party);
    put_block(b, kProjectilesAt, rt->projectiles);
    put_block(b, kExplosionsAt, rt->explosions);
    const RqzV1RqzwinFirstBlockWords &w = rt->rqzwin.first_block_words;
    gk_put_le32(b + kFirstBlockAt, w.present);
    std::memcpy(b + kFirstBlockAt + 4, w.words62_125, sizeof w.words62_125);
    gk_put_le32(b + kFirstBlockAt + 132, w.words126_127);
    const RqzV1RqzwinExpoolBlock &e = rt->rqzwin.expool;
    gk_put_le32(b + kExpoolAt, e.present);
    gk_put_le32(b + kExpoolAt + 4, (uint32_t)e.length);
    gk_put_le32(b + kExpoolAt + 8, (uint32_t)e.copied);
    gk_put_le32(b + kExpoolAt + 12, e.hash);
    gk_put_le32(b + kExpoolAt + 16, e.too_long);
    // The copy is limited to the buffer's own size, whatever the count says.
    std::memcpy(b + kExpoolAt + 20, e.bytes, e.copied <= sizeof e.bytes ? (size_t)e.copied : sizeof e.bytes);
    gk_put_le16(b + RQZ_SAVE_IMAGE_GROUP_COUNT_AT, rt->active_group_count);
    put_block(b, RQZ_SAVE_IMAGE_GROUPS_AT, rt->active_groups);
    int32_t sound = 0;
    rqz_v1_audio_runtime_save_snapshot(&rt->audio, &sound);
    gk_put_le32(b + kAudioAt, (uint32_t)sound);
    std::memcpy(b + kMd5At, rt->dungeon_md5, sizeof rt->dungeon_md5);
    std::memcpy(b + kMd5At + sizeof rt->dungeon_md5, rt->dungeon_tag, sizeof rt->dungeon_tag);
    return 0;
}

uint32_t rqz_v1_runtime_world_hash(const RqzV1Runtime *rt) {
    // Taken after every tick: the body's buffer is kept from one tick to
    // the next (the body is cleared as it is built), not a hundred fresh
    // kilobytes each time.
    thread_local std::unique_ptr<uint8_t[]> body;
    // Each thread keeps its own buffer, so hashes taken on different threads do not overwrite each
    // other.
    if (!body) body.reset(new (std::nothrow) uint8_t[RQZ_OWN_SAVE_BODY_SIZE]);
    if (!body || rqz_v1_runtime_build_save_body(rt, body.get()) != 0) return 0;
    const uint32_t hash = rqz_v1_rqzwin_fnv1a32(body.get(), RQZ_OWN_SAVE_BODY_SIZE);
    // 0 is kept for failure, so a real hash of 0 is returned as 1.
    return hash ? hash : 1;
}

int rqz_v1_runtime_save_game_to_path(const RqzV1Runtime *rt, const char *path) {
    if (!rt || !path || !path[0]) return -1;
    const RqzV1Dungeon *d = rt->own_dungeon;
    // No dungeon, no data and a size of zero or less all lead to an empty block. Its 8-byte head
    // is still written, because a version 13 body must have one.
    const size_t dungeon_size = d && d->data && d->data_size > 0 ? (size_t)d->data_size : 0;
    if (dungeon_size > (size_t)RQZ_ATARI_SAVE_FILE_LIMIT - RQZ_SAVE_HEADER_SIZE - kDungeonBlockAt - kDungeonHeadSize)
        return -1;  // the reader would refuse the file
    std::vector<uint8_t> body(kDungeonBlockAt + kDungeonHeadSize + dungeon_size);
    if (rqz_v1_runtime_build_save_body(rt, body.data()) != 0) return -1;
    // Must follow the build, which writes 12 here. The size at byte 8 remains that of the fixed
    // part, as the reader expects.
    gk_put_le32(body.data() + 4, RQZ_OWN_SAVE_VERSION);
    gk_put_le32(body.data() + kDungeonBlockAt, (uint32_t)dungeon_size);
    if (dungeon_size) {
        std::memcpy(body.data() + kDungeonBlockAt + kDungeonHeadSize, d->data, dungeon_size);
        gk_put_le32(body.data() + kDungeonBlockAt + 4, rqz_v1_rqzwin_fnv1a32(d->data, dungeon_size));
    }
    RqzOwnSaveHeader header;
    // The clock lands in the header's 32-bit word at 22, which the reader checks.
    const uint64_t pair = ((uint64_t)rt->game_tick << 32) | ((uint32_t)rt->champion_count & 0xFFFF);
    if (rqz_v1_save_header_build(&header, RQZ_SAVE_MAGIC, slot_word(rt), rt->seed_word, (uint16_t)rt->party_x,
                                 (uint16_t)rt->party_y, (uint16_t)rt->party_map, (uint16_t)rt->party_direction, pair,
                                 (uint32_t)rt->elapsed_ms) != 0)
        return -1;
    // Failures before this point give -1, while a failed write gives one of the save layer's own
    // codes.
    return rqz_v1_save_game(path, body.data(), (int32_t)body.size(), &header);
}

// Returns 0 when the save was taken and -1 on any refusal, with the live game unchanged in that
// case. The steps are checks, then filling a copy, then one final overwrite, so a new check that
// can fail belongs before that overwrite.
int rqz_v1_runtime_apply_own_save(RqzV1Runtime *runtime, const RqzOwnSaveHeader *header, const uint8_t *b,
                                  size_t size) {
    uint32_t version = 0;
    if (!runtime || !body_consistent(header, b, size, &version)) return -1;
    if (!same_dungeon(runtime, b, version)) return -1;
    const uint8_t *dungeon = nullptr;
    size_t dungeon_size = 0;
    if (!dungeon_block(b, size, version, &dungeon, &dungeon_size)) return -1;
    // The saved bytes replace the played dungeon's only when they are its
    // own shape: the same dungeon, as the check above already asks.
    if (dungeon_size && (!runtime->own_dungeon || !runtime->own_dungeon->data ||
                         runtime->own_dungeon->data_size != (int32_t)dungeon_size))
        return -1;
    // Everything goes into a copy first: a block refused half-way leaves
    // the live game as it was.
    struct FreeRuntime {
        void operator()(RqzV1Runtime *r) const { std::free(r); }
    };
    // The runtime is duplicated byte by byte, so its pointers still refer to the live game's
    // objects. That is why the deleter frees only the block itself, and why nothing may be written
    // through those pointers before the commit.
    std::unique_ptr<RqzV1Runtime, FreeRuntime> copy(static_cast<RqzV1Runtime *>(std::malloc(sizeof(RqzV1Runtime))));
    if (!copy) return -1;
    RqzV1Runtime &c = *copy;
    std::memcpy(static_cast<void *>(&c), runtime, sizeof c);
    // A save resumes on every edition that plays the dungeon it was written
    // for (the check above), and the game stays the edition that runs it:
    // the edition a save names would switch the running game to another
    // edition's rules and quick-save file. A runtime without an edition
    // takes the save's.
    if (!c.variant) c.variant = gk_le32(b + 12);
    // The value stored at byte 16 is not taken. It is looked up again from the dungeon for the
    // saved map, and remains -1 when the map is out of range or the entry is not 0 to 15.
    c.level_graphics = -1;
    c.seed_word = gk_le32(b + 20);
    c.save_slot = (int16_t)gk_le16(b + 24);
    c.party_map = gk_le32(b + 28);
    if (c.own_dungeon && c.party_map < (uint32_t)c.own_dungeon->map_count) {
        const int value = c.own_dungeon->level_graphics[c.party_map];
        if (value >= 0 && value <= 15) c.level_graphics = value;
    }
    c.word_before_map_count = gk_le32(b + 32);
    c.map_count = gk_le32(b + 36);
    c.word_after_map_count = gk_le32(b + 40);
    c.party_x = gk_le32(b + 44);
    c.party_y = gk_le32(b + 48);
    c.party_level = gk_le32(b + 52);
    c.party_direction = gk_le32(b + 56);
    c.champion_count = (int32_t)gk_le32(b + 60);
    c.active_champion = (int32_t)gk_le32(b + 64);
    c.active_champion_mirror = (int32_t)gk_le32(b + 68);
    // Any non-zero word counts as active, so an unusual stored value becomes a plain true.
    c.party_active = gk_le32(b + 72) != 0;
    c.runtime_state = gk_le32(b + 76);
    c.paused = gk_le32(b + 80);
    c.game_won = gk_le32(b + 84);
    c.party_dead = gk_le32(b + 88);
    for (int i = 0; i < 4; ++i) c.profile_words[i] = (int16_t)gk_le16(b + 92 + 2 * i);
    c.game_time_ms = gk_le64(b + 104);
    c.game_tick = gk_le32(b + 112);
    c.elapsed_ms = gk_le64(b + 120);
    c.fired_ticks = gk_le32(b + 128);
    get_block(b, 132, &c.timeline);
    c.dispatch_count = (int32_t)gk_le32(b + 7316);
    get_block(b, 7320, &c.dispatch);
    c.dispatched_total = (int32_t)gk_le32(b + 9624);
    // Bodies older than version 4 end where the projectiles would begin. For those both lists are
    // emptied, so that nothing of the running game stays in flight.
    if (version >= 4) {
        get_block(b, kProjectilesAt, &c.projectiles);
        get_block(b, kExplosionsAt, &c.explosions);
        // The lists were copied as raw memory, so they are checked before the game can walk them.
        // Only the copy has been touched when this refuses.
        if (!rqz_v1_runtime_validate_projectile_list(&c.projectiles) ||
            !rqz_v1_runtime_validate_explosion_list(&c.explosions))
            return -1;
    } else {
        std::memset(&c.projectiles, 0, sizeof c.projectiles);
        std::memset(&c.explosions, 0, sizeof c.explosions);
    }
    get_block(b, 9628, &c.input_queue);
    std::memcpy(c.input_last_result, b + 9628 + sizeof c.input_queue, sizeof c.input_last_result);
    c.input_dispatch_counter = gk_le32(b + 9772);
    c.blink_counter = gk_le32(b + 9776);
    c.blink_on = b[9780];
    c.blink_enabled = gk_le32(b + 9784);
    get_block(b, kPartyAt, &c.party);
    // A stored 0 becomes 0xFFFF first, so that the rqzwin facts set on the next line receive the
    // same value as the party record.
    if (c.party.leader_hand == 0) c.party.leader_hand = 0xFFFF;
    if (c.rqzwin_mode && c.party_active) c.rqzwin.facts.leader_hand_object = (int16_t)c.party.leader_hand;
    RqzV1RqzwinFirstBlockWords &w = c.rqzwin.first_block_words;
    // Cleared whatever the version, so words of the running game do not survive the loading of an
    // older body.
    std::memset(&w, 0, sizeof w);
    if (version >= 5) {
        w.present = gk_le32(b + kFirstBlockAt);
        std::memcpy(w.words62_125, b + kFirstBlockAt + 4, sizeof w.words62_125);
        w.words126_127 = gk_le32(b + kFirstBlockAt + 132);
    }
    RqzV1RqzwinExpoolBlock &e = c.rqzwin.expool;
    std::memset(&e, 0, sizeof e);
    if (version >= 6) {
        e.present = gk_le32(b + kExpoolAt);
        e.length = gk_le32(b + kExpoolAt + 4);
        e.copied = gk_le32(b + kExpoolAt + 8);
        e.hash = gk_le32(b + kExpoolAt + 12);
        e.too_long = gk_le32(b + kExpoolAt + 16);
        // Both limits must hold before the copy below, which takes its length from the file.
        if (e.copied > sizeof e.bytes || e.copied > e.length) return -1;
        std::memcpy(e.bytes, b + kExpoolAt + 20, (size_t)e.copied);
    }
    // The image is given the size of the fixed part, not the whole body, so the group loader does
    // not see the dungeon bytes as part of it.
    const RqzV1SaveImage image{b, (size_t)rqz_v1_own_save_body_size(version), version};
    if (rqz_v1_runtime_apply_active_group_state_from_save_image(&c, &image) != 0) return -1;
    // Version 10 ends at 107032, where the sound value would start, so older bodies begin with
    // freshly initialised audio.
    if (version >= 11) {
        const int32_t sound = (int32_t)gk_le32(b + kAudioAt);
        rqz_v1_audio_runtime_load_snapshot(&c.audio, &sound);
    } else {
        rqz_v1_audio_runtime_init(&c.audio);
    }
    // The party record keeps its own copies of the pose as it was saved, so
    // that a loaded game writes the same body again.
    const int count = c.party.champion_count;
    // -1 is let through as it is. Any other index without a champion behind it, such as 3 in a
    // party of two, is replaced by the first living one.
    if (c.active_champion < -1 || c.active_champion >= count)
        c.active_champion = rqz_v1_runtime_first_living_champion(&c.party);
    // Keeps the equality that rqz_v1_runtime_build_save_body demands, without which the loaded
    // game could not be saved again.
    c.timeline.tick = c.game_tick;
    // The game no longer comes from an Atari save: no quick save goes back
    // into one.
    c.original_save_path[0] = 0;
    c.original_save_hash = 0;

    // The first write to the live game, and nothing after it can refuse. The dungeon bytes wait
    // until here because copy and live runtime share one dungeon, so writing them earlier would
    // have changed the running game.
    std::memcpy(static_cast<void *>(runtime), &c, sizeof c);
    if (dungeon_size) {
        std::memcpy(runtime->own_dungeon->data, dungeon, dungeon_size);
        ++runtime->dungeon_changes;
    }
    rqz_v1_dungeon_set_current_level((int)runtime->party_map);
    return 0;
}

// Checks the file completely, stages it in a copy of the runtime and commits only when each stage
// succeeded. A `size_limit` of 0 means the default file limit.
int rqz_v1_runtime_apply_rqzwin_resume_file(RqzV1Runtime *runtime, const char *path, size_t size_limit) {
    if (!runtime || !path || !path[0]) return -1;
    const size_t limit = size_limit ? size_limit : (size_t)RQZ_ATARI_SAVE_FILE_LIMIT;
    FileBytes f;
    if (!f.read(path) || f.size > limit) return -1;
    auto tail = std::make_unique<RqzV1RqzwinExtendedTail>();
    auto body = std::make_unique<RqzV1RqzwinBody>();
    RqzV1RqzwinExtendedFeatures features;
    RqzV1RqzwinDsaSection section;
    const int prefix = rqz_v1_rqzwin_512_inspect_extended_tail(f.bytes, f.size, tail.get(), &section, &features);
    // 0 means an extended part was found and 1 that there is none; anything else is a refusal.
    // With it, the save body starts at the tail's body_offset, otherwise at the first byte.
    if (prefix != 0 && prefix != 1) return -1;
    const bool extended = prefix == 0;
    const size_t at = extended ? (size_t)tail->body_offset : 0;
    // Keeps the remaining size below from wrapping or being zero.
    if (at >= f.size) return -1;
    const RqzV1RqzwinVerifyResult v =
        extended ? rqz_v1_rqzwin_512_verify_save_body(f.bytes + at, f.size - at,
                                                      (features.flag_word & 0x80) ? 16 : (features.flag_word & 0x20) ? 12 : 10,
                                                      body.get())
                 : rqz_v1_rqzwin_512_verify_save_body_legacy_layouts(f.bytes, f.size, body.get());
    if (v.code != 0) return -1;
    // The remainder must be an appended pool (none counts as one).
    if (body->remainder_length != 0 && rqz_v1_rqzwin_512_validate_appended_expool_tail(body.get()) != 1) return -1;
    if (runtime->own_dungeon != rqz_v1_dungeon_get_current()) return -1;

    struct FreeRuntime {
        void operator()(RqzV1Runtime *r) const { std::free(r); }
    };
    std::unique_ptr<RqzV1Runtime, FreeRuntime> copy(static_cast<RqzV1Runtime *>(std::malloc(sizeof(RqzV1Runtime))));
    if (!copy) return -1;
    std::memcpy(static_cast<void *>(copy.get()), runtime, sizeof *runtime);
    // The current level is kept outside the runtime, so throwing the copy away does not bring it
    // back. It is noted here for the failure path.
    const int level = rqz_v1_dungeon_get_current_level();
    bool ok = rqz_v1_runtime_stage_rqzwin_resume_report(copy.get(), body.get()) == 0;
    if (ok) {
        if (extended) {
            ok = rqz_v1_runtime_stage_rqzwin_extended_state(copy.get(), f.bytes, f.size, &features, tail.get()) == 0;
        } else {
            // A file without the extended part must not keep what an earlier extended save left in
            // the runtime.
            rqz_v1_runtime_reset_rqzwin_extended_metadata(copy.get());
        }
    }
    // The && chain stops at the first failing stage, and later stages never see a copy that was
    // only half prepared.
    ok = ok && rqz_v1_runtime_stage_rqzwin_dsa_tracing(copy.get()) == 0 &&
         rqz_v1_runtime_stage_rqzwin_provenance(copy.get(), path, f.bytes, f.size, at, body.get()) == 0;
    if (!ok) {
        // Needs both runtimes and must run before the copy is released at the end of the function.
        rqz_v1_runtime_discard_rqzwin_staging(copy.get(), runtime);
        rqz_v1_dungeon_set_current_level(level);
        return -1;
    }
    copy->original_save_path[0] = 0;
    copy->original_save_hash = 0;
    rqz_v1_runtime_commit_rqzwin_staging(runtime, copy.get());
    rqz_v1_runtime_claim_rqzwin_item16_ai_ownership_internal(runtime, 0);
    return 0;
}

// Tries the formats in a fixed order and stops at the first that loads. A failed attempt falls
// through to the next, and the result of the own-format attempt is the one reported when nothing
// fits.
int rqz_v1_runtime_load_game_from_path(RqzV1Runtime *runtime, const char *path) {
    if (!runtime || !path || !path[0]) return -1;
    const char *base = path;
    // Finds the bare file name behind folders and container members: "disks/game.zip::RQZGAME.DAT"
    // gives "RQZGAME.DAT".
    for (const char *p = path; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    for (const char *p = std::strstr(base, "::"); p; p = std::strstr(p + 2, "::")) base = p + 2;
    bool by_name = rqz_v1_runtime_is_original_campaign_mini_path(path) == 1;
    // The player's save names are taken by exact case here; any other
    // spelling is still tried as an Atari save by its content below.
    for (const char *name : {"RQZGAME.DAT", "RQZGAME2.DAT", "RQZGAMEF.DAT", "RQZGAMEG.DAT"})
        if (std::strcmp(base, name) == 0) by_name = true;
    // A known name only moves the Atari loader to the front. Other names still reach it after the
    // rqzwin attempt.
    if (by_name && rqz_v1_runtime_try_load_original_atari_save_file(runtime, path) == 0) return 0;
    if (rqz_v1_runtime_apply_rqzwin_resume_file(runtime, path, 0) == 0) return 0;
    if (rqz_v1_runtime_try_load_original_atari_save_file(runtime, path) == 0) return 0;

    RqzOwnSaveHeader header;
    std::vector<uint8_t> body;
    const int code = read_own(path, &header, &body);
    // Only a file whose header could not be read leads to the backup. One with a valid header and
    // a refused body returns the refusal from the last line instead.
    if (code != 0) {
        char backup[RQZ_ATARI_SAVE_BACKUP_PATH_SIZE];
        FileBytes f;
        // From here on, failures return the code of the own-format attempt, so the caller hears
        // about the file it asked for and not about the backup.
        if (rqz_v1_runtime_original_atari_backup_path(path, backup) != 1 || !f.read(backup)) return code;
        auto candidate = std::make_unique<RqzV1AtariSaveHandoff>();
        if (rqz_v1_atari_save_prepare_runtime_handoff_pc34_compat(f.bytes, f.size, candidate.get()) != 0) return code;
        const uint32_t hash = rqz_v1_rqzwin_fnv1a32(f.bytes, f.size);
        if (rqz_v1_atari_save_commit_runtime_handoff_pc34_compat(runtime, candidate.get(), nullptr) != 0) {
            rqz_v1_atari_save_discard_runtime_handoff_candidate_pc34_compat(candidate.get());
            return code;
        }
        // Quick saves may go back to the original file only if the backup really took its name and
        // the path fits the field. Otherwise both stay empty; the game is loaded either way, hence
        // the 0.
        runtime->original_save_path[0] = 0;
        runtime->original_save_hash = 0;
        if (std::rename(backup, path) == 0 && std::strlen(path) < sizeof runtime->original_save_path) {
            std::snprintf(runtime->original_save_path, sizeof runtime->original_save_path, "%s", path);
            runtime->original_save_hash = hash;
        }
        return 0;
    }
    return rqz_v1_runtime_apply_own_save(runtime, &header, body.data(), body.size());
}

namespace {

// The classification of a save file, or of a save inside a disk image or
// archive ("container::member"), named by its member: 1 when it classified.
bool classify_save(const char *path, RqzV1SaveClassification *c) {
    FileBytes f;
    if (!f.read(path)) return false;
    const char *member = path;
    // The last "::" wins, so a save nested in several containers is classified by its innermost
    // name.
    for (const char *p = std::strstr(path, "::"); p; p = std::strstr(p + 2, "::")) member = p + 2;
    return rqz_v1_rqzwin_save_loader_boundary_classify(member, f.bytes, f.size, c) != -1;
}

}  // namespace

// Answers without a runtime, so the dungeon is not compared: a 1 means the file is sound enough to
// try, and rqz_v1_runtime_apply_own_save may still refuse it for the game being played. Of the own
// format only version 12 at its exact size and the current version count here.
int rqz_v1_runtime_can_load_resume_path(const char *path) {
    if (!path || !path[0]) return 0;
    RqzOwnSaveHeader header;
    std::vector<uint8_t> body;
    uint32_t version = 0;
    const uint8_t *dungeon = nullptr;
    size_t dungeon_size = 0;
    // Version 12 files written before the dungeon was kept still resume.
    if (read_own(path, &header, &body) == 0 && body_consistent(&header, body.data(), body.size(), &version) &&
        ((version == 12 && body.size() == (size_t)RQZ_OWN_SAVE_BODY_SIZE) ||
         (version == RQZ_OWN_SAVE_VERSION && dungeon_block(body.data(), body.size(), version, &dungeon, &dungeon_size))))
        return 1;
    if (rqz_v1_runtime_can_prepare_original_atari_save_file(path)) return 1;
    char backup[RQZ_ATARI_SAVE_BACKUP_PATH_SIZE];
    // The path loader falls back to this backup, so a path whose own file is unusable can still be
    // resumed.
    if (rqz_v1_runtime_original_atari_backup_path(path, backup) == 1 &&
        rqz_v1_runtime_can_prepare_original_atari_save_file(backup))
        return 1;
    // The classification's status is not read (its contract check consults
    // no loader); what it found of the file is.
    auto c = std::make_unique<RqzV1SaveClassification>();
    return classify_save(path, c.get()) && c->file_kind >= 1 && c->file_kind <= 5 && c->rqzwin_body_verified &&
                   c->body.first_block.verdict == 1
               ? 1
               : 0;
}

// Null means there is nothing to explain: either the file loads, or it is not recognised as a save
// of this kind. It must not be read as a yes. The text is constant and is not to be freed.
const char *rqz_v1_runtime_rqzwin_resume_refusal(const char *path) {
    if (!path || !path[0] || rqz_v1_runtime_can_load_resume_path(path)) return nullptr;
    auto c = std::make_unique<RqzV1SaveClassification>();
    if (!classify_save(path, c.get()) || !c->named || (c->shape != 4 && c->shape != 5))
        return nullptr;
    // The tests run from the first block to the sections behind it, so the text names the earliest
    // thing that failed.
    if (!c->rqzwin_header_valid) return "its first block does not verify";
    if (c->first_block.verdict != 1) return "its first block carries the tk key (word 10), not the rqz key (word 29)";
    if (!c->rqzwin_body_verified) return "its sections do not verify";
    return "it is not a save the runtime resumes";
}

// Returns 1 only for an own save that is consistent and names another dungeon. An unreadable file
// gives 0, as does a body before version 12, which names no dungeon.
int rqz_v1_runtime_own_save_is_of_another_edition(const RqzV1Runtime *runtime, const char *path) {
    if (!runtime || !path || !path[0]) return 0;
    RqzOwnSaveHeader header;
    std::vector<uint8_t> body;
    uint32_t version = 0;
    if (read_own(path, &header, &body) != 0 || !body_consistent(&header, body.data(), body.size(), &version)) return 0;
    return same_dungeon(runtime, body.data(), version) ? 0 : 1;
}

// Reads the edition number at body byte 12 once the body has passed its checks. `variant` is left
// alone when the result is 0.
int rqz_v1_own_save_variant(const char *path, uint32_t *variant) {
    if (!path || !path[0] || !variant) return 0;
    RqzOwnSaveHeader header;
    std::vector<uint8_t> body;
    if (read_own(path, &header, &body) != 0 || !body_consistent(&header, body.data(), body.size(), nullptr)) return 0;
    *variant = gk_le32(body.data() + 12);
    return 1;
}

int rqz_v1_save_describe_file(const char *path, RqzV1SaveFileSummary *out) {
    if (!out) return 0;
    // Everything is reset first, so a refused file leaves no names or counts from an earlier call,
    // and level -1 stands for unknown.
    std::memset(out, 0, sizeof *out);
    out->level = -1;
    if (!path || !path[0]) return 0;
    auto name = [out](int i, const char *text, size_t n) {
        // The precision stops the read after n bytes, so the saved name needs no closing zero.
        std::snprintf(out->names[i], sizeof out->names[i], "%.*s", (int)n, text);
        // Names are padded with spaces in some saves.
        for (size_t k = std::strlen(out->names[i]); k > 0 && out->names[i][k - 1] == ' '; --k) out->names[i][k - 1] = 0;
    };
    RqzOwnSaveHeader header;
    std::vector<uint8_t> body;
    uint32_t version = 0;
    // The formats are tried from own to Atari to rqzwin, and the first that reads sets `kind` to
    // 1, 2 or 3.
    if (read_own(path, &header, &body) == 0 && body_consistent(&header, body.data(), body.size(), &version)) {
        out->kind = 1;
        out->level = (int32_t)gk_le32(body.data() + 28);
        const uint8_t *party = body.data() + kPartyAt;
        const int32_t count = (int32_t)gk_le32(party + offsetof(RqzV1PartyState, champion_count));
        // The stored count is held between 0 and 4 so that the loop cannot run past the names.
        out->champion_count = count < 0 ? 0 : count > 4 ? 4 : count;
        for (int i = 0; i < out->champion_count; ++i)
            name(i, (const char *)party + sizeof(RqzV1Champion) * (size_t)i, 15);
    } else {
        FileBytes f;
        auto p = std::make_unique<RqzV1PartyState>();
        RqzV1AtariSaveLayout l;
        if (f.read(path) && rqz_v1_atari_save_decode_party_pc34_compat(f.bytes, f.size, p.get(), &l) == 0) {
            out->kind = 2;
            out->level = l.map_index;
            out->champion_count = p->champion_count;
            for (int i = 0; i < p->champion_count; ++i) name(i, p->champions[i].name, 15);
        } else {
            auto c = std::make_unique<RqzV1SaveClassification>();
            if (rqz_v1_rqzwin_save_loader_boundary_classify_file(path, 0, c.get()) != 0 || !c->rqzwin_body_verified)
                return 0;
            out->kind = 3;
            out->level = c->body.map_index;
            out->champion_count = c->body.champion_count > 4 ? 4 : c->body.champion_count;
            // A missing champion leaves its name empty but keeps its place, so the index still
            // matches the position in the party.
            for (int i = 0; i < out->champion_count; ++i)
                if (c->body.champions[i].present) name(i, c->body.champions[i].name, 8);
        }
    }
    // Asked separately, because a file that can be described is not necessarily one that can be
    // resumed.
    out->loadable = rqz_v1_runtime_can_load_resume_path(path);
    return 1;
}
