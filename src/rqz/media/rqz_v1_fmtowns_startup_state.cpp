/*
 * Loading turns a saved game image into a startup state, and applying moves that state into a
 * running game. Loading checks the image identity, unscrambles five parts in file order, parses
 * the dungeon behind them and ties each used group slot to its thing in the dungeon. Applying
 * checks the state again before it touches the runtime, then hands over the dungeon, party, event
 * queue and active groups. The dungeon has one owner at a time, tracked by owns_dungeon, so a
 * loaded state is either applied or released with the free function.
 */
#include "rqz/media/rqz_v1_fmtowns_startup_state.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/media/asset_vpath.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "rqz/media/rqz_v1_fmtowns_game.h"
#include "rqz/runtime/rqz_v1_groups.h"
#include "rqz/runtime/rqz_v1_party_install.h"
#include "rqz/runtime/rqz_v1_runtime.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "tk1/saves/tk1_pc34_save_format.h"

namespace {

// Header, globals and party part add up to 512 + 128 + 1404 = 2044 bytes, the fixed share of the
// size test in the loader.
constexpr size_t k_header = 512;
constexpr size_t k_globals = 128;
constexpr size_t k_party_part = 1404;
// Four records take 1276 of the party part's 1404 bytes.
constexpr size_t k_champion = 319;
// Bounds the walk along one square's thing list, so a list that loops back on itself ends in
// failure.
constexpr int k_chain_limit = 128;

uint32_t fnv1a(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

// The game's save image, checked again against the identity the open
// recorded: the borrowed bytes, or the file read anew.
struct Image {
    const uint8_t *bytes = nullptr;
    size_t size = 0;
    // Set when the file was read here, and null for borrowed bytes, which the destructor therefore
    // leaves alone. The struct must not be copied, or two destructors would free one buffer.
    uint8_t *owned = nullptr;
    ~Image() { std::free(owned); }
    bool load(const RqzV1FmtownsGame *g) {
        if (g->image_bytes) {
            bytes = g->image_bytes;
            size = g->image_length;
        } else {
            if (!g->image_path[0] || !asset_read_path_alloc(g->image_path, &owned, &size)) return false;
            bytes = owned;
        }
        // The size is compared first, so the hash runs on an image of the recorded length only.
        return size == g->image_size && fnv1a(bytes, size) == g->image_fnv1a;
    }
};

// One scrambled part at `offset` unscrambled into `out` with its header
// key and checksum (part k: 0 globals ... 4 timeline).
bool read_part(const Image &image, const uint8_t *header, int k, size_t offset, size_t length,
               std::vector<uint8_t> *out) {
    // The offset is tested before it is subtracted, otherwise the unsigned difference could wrap.
    // Empty and odd lengths are refused.
    if (offset > image.size || length > image.size - offset || length == 0 || length % 2) return false;
    // Unscrambling happens in this copy, because the image may be borrowed and has to stay
    // unchanged.
    out->assign(image.bytes + offset, image.bytes + offset + length);
    // Keys are words from header byte 312 and checksums words from 344, so part 4 uses bytes 320
    // and 352.
    return corvex_f7057_read_save_part_with_checksum_pc34(out->data(), out->size(), gk_le16(header + 312 + 2 * k),
                                                          gk_le16(header + 344 + 2 * k)) == 1;
}

// Stops at a zero byte, after `most` bytes or when one byte of room is left, so the source needs
// no terminator. The capacity must be at least 1.
void copy_text(char *dst, size_t capacity, const uint8_t *src, size_t most) {
    size_t n = 0;
    while (n < most && n + 1 < capacity && src[n]) ++n;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// A 319-byte champion record of the little-endian edition: direction at
// byte 28, cell at 29 (the Atari edition has them the other way round).
void load_champion(const uint8_t *r, RqzV1Champion *c) {
    rqz_v1_champion_init(c);
    copy_text(c->name, sizeof c->name, r, 8);
    copy_text(c->title, sizeof c->title, r + 8, 19);
    c->direction = r[28] & 3;
    c->cell = r[29] & 3;
    c->action_index = r[32];
    std::memcpy(c->carried_4012, r + 34, 4);
    c->carried_4016[0] = r[40] & 3;
    c->poison = r[42];
    c->action_event = (int16_t)gk_le16(r + 44);  // the two words at champion offset 4024
    c->hide_damage_event = (int16_t)gk_le16(r + 46);
    c->status = gk_le16(r + 48);
    c->wounds = gk_le16(r + 50);
    // Six consecutive words from byte 52: health at 52, its maximum at 54, and so on up to the
    // mana maximum at 62.
    int16_t *bars[6] = {&c->health, &c->max_health, &c->stamina, &c->max_stamina, &c->mana, &c->max_mana};
    for (int i = 0; i < 6; ++i) *bars[i] = (int16_t)gk_le16(r + 52 + 2 * i);
    c->food = gk_le16(r + 66);
    c->water = gk_le16(r + 68);
    for (int k = 0; k < 7; ++k) {
        // Rows are rotated by one: file row 0 goes to statistics[6], row 1 to statistics[0], row 6
        // to statistics[5]. The three bytes within a row are stored in reverse order.
        int16_t *s = c->statistics[(k + 6) % 7];
        s[2] = r[70 + 3 * k];
        s[1] = r[71 + 3 * k];
        s[0] = r[72 + 3 * k];
    }
    for (int k = 0; k < RQZ_CHAMPION_SKILLS; ++k) {
        // Each skill takes six bytes, a temporary word and then a 32-bit experience value. Skill 2
        // has them at 104 and 106.
        const uint16_t temporary = gk_le16(r + 92 + 6 * k);
        c->temporary_experience[k] = (int16_t)temporary;
        c->experience[k] = gk_le32(r + 94 + 6 * k);
        // The legacy field is one byte wide, so a value of 300 is held at 255 instead of wrapping
        // to 44.
        if (k < 16) c->legacy_skill_levels[k] = (uint8_t)(temporary > 255 ? 255 : temporary);
    }
    c->experience_valid = 1;
    for (int s = 0; s < RQZ_CHAMPION_SLOTS; ++s) c->slots[s] = gk_le16(r + 212 + 2 * s);
    c->load = gk_le16(r + 272);
    c->shield = gk_le16(r + 274);
}

// Finds the creature group thing of every slot in use: exactly one on the
// party's map.
bool resolve_owners(RqzV1FmtownsStartupState *s) {
    const RqzV1Dungeon *d = &s->dungeon;
    if (s->party_map < 0 || s->party_map >= d->map_count) return false;
    s->owner_count = 0;
    for (uint32_t slot = 0; slot < s->group_capacity; ++slot) {
        // The first word of a slot has its top bit set when the slot is unused; otherwise the low
        // ten bits are the group's index.
        const uint16_t word = gk_le16(s->groups[slot]);
        if (word & 0x8000) continue;
        const uint16_t index = word & 0x3FF;
        RqzV1FmtownsGroupOwner owner{};
        // Every map is searched, not just the party's, so that a second thing with the same index
        // elsewhere is noticed and refused.
        for (int map = 0; map < d->map_count; ++map) {
            for (int x = 0; x < d->width[map]; ++x) {
                for (int y = 0; y < d->height[map]; ++y) {
                    int thing = rqz_v1_dungeon_get_first_thing(d, map, x, y);
                    // A negative value means there is no thing, and 0xFFFE or 0xFFFF ends the
                    // list.
                    for (int steps = 0; thing >= 0 && thing < 0xFFFE; ++steps) {
                        if (steps >= k_chain_limit) return false;
                        int size = 0;
                        const uint8_t *r = rqz_v1_dungeon_get_thing_record(d, (uint16_t)thing, nullptr, nullptr, &size);
                        // The link to the next thing is the first word of the record, so at least
                        // two bytes are required.
                        if (!r || size < 2) return false;
                        // Bits 10 to 13 hold the type and the low ten bits the index; the top two
                        // bits are ignored. Thing 0x9005 thus has type 4 and index 5.
                        if (((thing >> 10) & 15) == 4 && (thing & 0x3FF) == index) {
                            if (owner.present || map != s->party_map) return false;
                            owner = {1, index, (uint16_t)thing, map, x, y};
                        }
                        thing = gk_le16(r);
                    }
                }
            }
        }
        if (!owner.present) return false;
        s->owners[slot] = owner;
        ++s->owner_count;
    }
    // The number of owners found must also agree with the count taken when the game was opened.
    return s->owner_count == s->expected_group_count;
}

}  // namespace

// Returns 1 with a filled state, or 0 with a zeroed one. The old contents are wiped without being
// released, so a state that still owns a dungeon has to go through the free function first.
int rqz_v1_fmtowns_game_load_startup_state(const RqzV1FmtownsGame *game, RqzV1FmtownsStartupState *state) {
    if (!state) return 0;
    std::memset(state, 0, sizeof *state);
    const RqzV1FmtownsGame *g = game;
    if (!g || !g->opened || !g->image_matches || !g->header_checked || !g->layout_checked || !g->tail_checked) return 0;
    const uint32_t G = g->group_capacity, N = g->event_slots;
    // These limits keep the later copies inside the fixed slot and queue arrays, and refuse counts
    // that exceed their own tables.
    if (G < 1 || G > RQZ_V1_FMTOWNS_GROUP_SLOTS || N < 1 || N > kTk1V1EventQueueCapacity || N < g->event_count ||
        N < g->first_unused_event || G < g->active_group_count || !g->image_size || !g->image_fnv1a) {
        return 0;
    }
    if (g->champion_count < 1 || g->champion_count > 4) return 0;
    Image image;
    // Each group takes 16 bytes; each event slot takes 12, ten for the event and two for its
    // timeline word.
    if (!image.load(g) || image.size < 2044 + 16ull * G + 12ull * N) return 0;
    uint8_t header[k_header];
    std::memcpy(header, image.bytes, k_header);
    // Must precede the part reads, which take their keys and checksums from this header copy.
    if (!corvex_f7061_is_read_save_header_successful_pc34(header, k_header, 29)) return 0;
    std::vector<uint8_t> globals, groups, party, events, timeline;
    // Runs through the parts in file order. With G = 10 and N = 20 the groups start at 640, the
    // party at 800, the events at 2204 and the timeline at 2404.
    size_t at = k_header;
    if (!read_part(image, header, 0, at, k_globals, &globals)) return 0;
    at += k_globals;
    if (!read_part(image, header, 1, at, 16ull * G, &groups)) return 0;
    at += 16ull * G;
    if (!read_part(image, header, 2, at, k_party_part, &party)) return 0;
    at += k_party_part;
    if (!read_part(image, header, 3, at, 10ull * N, &events)) return 0;
    at += 10ull * N;
    if (!read_part(image, header, 4, at, 2ull * N, &timeline)) return 0;

    // The result is built in a zeroed scratch state, so the caller's state stays zero until
    // everything has passed, and slots without an owner keep present at 0.
    auto s = static_cast<RqzV1FmtownsStartupState *>(std::calloc(1, sizeof(RqzV1FmtownsStartupState)));
    if (!s) return 0;
    s->party.champion_count = g->champion_count;
    s->party.facing = gk_le16(globals.data() + 16) & 3;
    s->party.leader = -1;
    s->party.magic_caster = -1;
    s->party.map_x = (int16_t)gk_le16(globals.data() + 12);
    s->party.map_y = (int16_t)gk_le16(globals.data() + 14);
    for (int c = 0; c < 4; ++c) load_champion(party.data() + k_champion * c, &s->party.champions[c]);
    // The dungeon tail, checked by the open, parsed on its own.
    bool ok = (uint64_t)g->tail_offset + g->tail_length <= image.size &&
              rqz_v1_dungeon_load_source_bytes(&s->dungeon, image.bytes + g->tail_offset, g->tail_length) == 0;
    // Set only after a successful parse, so the failure path below does not release a dungeon that
    // was not loaded.
    s->owns_dungeon = ok ? 1 : 0;
    s->game_time = gk_le32(globals.data());
    s->party_map = (int16_t)gk_le16(globals.data() + 18);
    s->group_capacity = (uint16_t)G;
    s->expected_group_count = g->active_group_count;
    std::memcpy(s->groups, groups.data(), groups.size());
    Tk1V1EventQueue &q = s->queue;
    q.tick = s->game_time;
    q.count = gk_le16(globals.data() + 24);
    q.first_free = gk_le16(globals.data() + 26);
    q.capacity = kTk1V1EventQueueCapacity;
    for (uint32_t i = 0; i < N; ++i) {
        const uint8_t *e = events.data() + 10 * i;
        q.events[i] = Tk1V1Event{gk_le32(e), e[4], e[5], e[6], e[7], e[8], e[9], 0};
        q.heap[i] = gk_le16(timeline.data() + 2 * i);
        // Just the heap entries in use must name an existing event slot; entries past the count
        // are not tested.
        if (i < q.count && q.heap[i] >= N) ok = false;
    }
    // The owner search walks the dungeon, so it is skipped when an earlier check has failed.
    ok = ok && resolve_owners(s);
    if (!ok) {
        rqz_v1_fmtowns_game_startup_state_free(s);
        std::free(s);
        return 0;
    }
    s->loaded = 1;
    std::memcpy(state, s, sizeof *state);
    // The copy above took over the dungeon, so the scratch block alone is freed; the state free
    // function here would release the dungeon under the caller.
    std::free(s);
    return 1;
}

// Returns 1 once the runtime holds the new game, or 0 on refusal. Success takes the dungeon out of
// the state, so the same state cannot be applied twice.
int rqz_v1_fmtowns_game_apply_startup_state(RqzV1FmtownsStartupState *s, RqzV1Runtime *runtime) {
    if (!s || !runtime || !s->loaded || !s->owns_dungeon) return 0;
    if (s->party_map < 0 || s->party_map >= s->dungeon.map_count || s->owner_count != s->expected_group_count) return 0;
    if (s->queue.capacity != kTk1V1EventQueueCapacity || s->queue.count > kTk1V1EventQueueCapacity) return 0;
    if (s->group_capacity < 1 || s->group_capacity > RQZ_V1_FMTOWNS_GROUP_SLOTS) return 0;
    // Every slot in use needs its owner before anything changes: a refused
    // install leaves the runtime as it was, not with the new party alone.
    for (uint32_t slot = 0; slot < s->group_capacity; ++slot) {
        if (!(gk_le16(s->groups[slot]) & 0x8000) && !s->owners[slot].present) return 0;
    }
    if (s->party.champion_count < 0 || s->party.champion_count > 4) return 0;
    // Allocated before the party is set, so running out of memory cannot leave a half-installed
    // game.
    auto *d = static_cast<RqzV1Dungeon *>(std::calloc(1, sizeof(RqzV1Dungeon)));
    if (!d) return 0;
    // The last step whose failure is reported; the steps after it run through to the end.
    if (rqz_v1_runtime_set_party_state(runtime, &s->party) != 0) {
        std::free(d);
        return 0;
    }
    *d = s->dungeon;
    // Ownership passes to the runtime here, and clearing the state's copy keeps a later free from
    // releasing the same dungeon.
    std::memset(&s->dungeon, 0, sizeof s->dungeon);
    s->owns_dungeon = 0;
    RqzV1Dungeon *previous = runtime->own_dungeon;
    // The current dungeon must not stay pointed at the one that is freed further down.
    if (previous && rqz_v1_dungeon_get_current() == previous) rqz_v1_dungeon_unload();
    runtime->own_dungeon = d;
    runtime->map_count = (uint32_t)d->map_count;
    runtime->party_map = runtime->party_level = (uint32_t)s->party_map;
    runtime->party_x = (uint32_t)s->party.map_x;
    runtime->party_y = (uint32_t)s->party.map_y;
    runtime->party_direction = (uint32_t)(s->party.facing & 3);
    runtime->game_tick = s->game_time;
    runtime->timeline = s->queue;
    runtime->timeline.tick = s->game_time;
    std::memset(runtime->active_groups, 0, sizeof runtime->active_groups);
    runtime->active_group_count = 0;
    for (uint32_t slot = 0; slot < s->group_capacity; ++slot) {
        const uint8_t *b = s->groups[slot];
        if (gk_le16(b) & 0x8000) continue;
        const RqzV1FmtownsGroupOwner &o = s->owners[slot];
        // Groups keep their slot number from the file, so the array may have gaps, and the count
        // is of used slots, not the highest index.
        RqzV1ActiveGroup &a = runtime->active_groups[slot];
        a.in_use = 1;
        a.thing = o.thing;
        a.map = o.map;
        a.x = o.x;
        a.y = o.y;
        a.cells = b[3];
        a.directions = b[2];
        a.previous_x = b[8];
        a.previous_y = b[9];
        a.refreshed_x = b[10];
        a.refreshed_y = b[11];
        // The file keeps the low byte of the refresh tick only; the tick is
        // the latest one at or before the game time with that low byte.
        uint32_t tick = (s->game_time & ~0xFFu) | b[4];
        // For game time 0x1234, a stored byte 0x20 gives 0x1220, while 0x50 first gives 0x1250,
        // which lies in the future, and so becomes 0x1150.
        if (tick > s->game_time) tick -= 256;
        a.refreshed_tick = tick;
        a.target_x = b[6];
        a.target_y = b[7];
        std::memcpy(a.aspects, b + 12, 4);
        a.spare = b[5];
        ++runtime->active_group_count;
    }
    rqz_v1_dungeon_set_current(d);
    rqz_v1_dungeon_set_current_level(s->party_map);
    if (previous) {
        // Released after the new dungeon has become current. First its contents go, then the block
        // itself.
        rqz_v1_dungeon_free(previous);
        std::free(previous);
    }
    // Comes last because the groups, the timeline and the current dungeon have to be in place.
    rqz_v1_runtime_restart_idle_groups(runtime);
    return 1;
}

// Releases the dungeon if the state still owns it, but not the state block itself. Zeroing clears
// the ownership flag, so a second call frees nothing.
void rqz_v1_fmtowns_game_startup_state_free(RqzV1FmtownsStartupState *state) {
    if (!state) return;
    if (state->owns_dungeon) rqz_v1_dungeon_free(&state->dungeon);
    std::memset(state, 0, sizeof *state);
}
