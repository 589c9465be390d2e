/*
 * Carries a champion's rebirth through three stages, chosen by the high byte of the due timer's
 * word_b: 0 restores the champion, 1 takes the remains off their square, 2 puts a cloud there,
 * lets matching altars react and queues the cloud's own timer. A call handles one stage inside a
 * timer frame: it checks, copies what will change, changes it, and then keeps the frame or puts it
 * back. Records live in the pool and in the dungeon image, so pool changes are repeated in the
 * image. The altar test also runs on a bare pool, as a probe or to apply its effect.
 */
#include "tk2/unwired/tk2_unwired_resurrection.h"

#include <cstdint>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/unwired/tk2_unwired_candidate_timers.h"
#include "tk2/world/tk2_v1_candidate_doors.h"

namespace {

// Both values stop a walk, which is why the loops test link < kEnd: 0xFFFE closes a chain and
// 0xFFFF names no record.
constexpr uint16_t kEnd = 0xFFFE, kNone = 0xFFFF;
// Databases as they appear in bits 10 to 13 of a link; the low ten bits are the record's index.
// 0x0C05 is record 5 of database 3.
constexpr int kActuatorDb = 3, kRemainsDb = 10, kCloudDb = 15;
constexpr int kAltarKind = 38;
// The resurrection cloud: the value a rebirth altar waits for, and "any".
constexpr int kCloudValue = 100, kAnyValue = 511;

// Champion record bytes.
constexpr int kFlags = 50, kHitPoints = 54, kMaxHitPoints = 56, kPossessions = 195,
              kPossessionSlots = 30, kWord255 = 255, kByte258 = 258, kEnchantPower = 259;

bool is_resurrection(int type) { return type == TK2_CANDIDATE_RESURRECTION_TIMER_TYPE; }

// The top two bits of a link are no part of the record's address and are masked off first. Callers
// compare size with the bytes they want to write, as the image copy has a length of its own.
uint8_t *image_record(Tk2GameLoadCandidate *c, uint16_t link, int *size) {
    int db = -1, index = -1;
    return tk2_v1_dungeon_get_thing_record(&c->dungeon, (uint16_t)(link & 0x3FFF), &db, &index, size);
}

// Byte 4 of each actuator of the square's chain, from the pool into the
// image, after the altars were set.
void mirror_actuators(Tk2GameLoadCandidate *c, uint16_t first, int64_t bound) {
    // At most bound links are followed, so a chain that loops still ends. A record absent from
    // either copy, or too short to have a byte 4, is passed over.
    uint16_t link = first;
    for (int64_t i = 0; i < bound && link < kEnd; ++i) {
        const uint8_t *p = tk2_v1_record_pool_address(&c->pool, link);
        int size = 0;
        uint8_t *q = image_record(c, link, &size);
        if ((link >> 10 & 15) == kActuatorDb && p && q && size > 4) q[4] = p[4];
        uint16_t next = 0;
        if (!tk2_v1_record_pool_next_link(&c->pool, link, &next)) return;
        link = next;
    }
}

}  // namespace

// Returns -1 for a broken or endless chain. With apply 0 it changes nothing and returns 1 at the
// first actuator that reacts, or 0 when none does. With apply set it updates every reacting
// actuator and returns 0 at the end of the chain, so a caller that wants to know about a match has
// to probe first. An empty square answers 0 before the pool is even looked at.
int tk2_v1_resurrection_cloud_has_matching_actuator(Tk2RecordPoolSet *pool, uint16_t first,
                                                    int32_t bound, int apply) {
    if (first == kEnd) return 0;
    if (!pool || bound <= 0) return -1;
    uint16_t link = first;
    for (int32_t walked = 0; walked < bound; ++walked) {
        if (link == kEnd) return 0;
        if (link == kNone) return -1;
        uint8_t *r = tk2_v1_record_pool_address_mut(pool, link);
        uint16_t next = 0;
        if (!r || !tk2_v1_record_pool_next_link(pool, link, &next)) return -1;
        if ((link >> 10 & 15) == kActuatorDb) {
            if (tk2_v1_record_pool_record_size(kActuatorDb) < 6) return -1;
            if ((r[2] & 0x7F) == kAltarKind) {
                // Nine bits: byte 3 gives the upper eight and bit 7 of byte 2 the lowest. Bytes
                // 0x26, 0x32 are kind 38 with value 50 * 2 + 0 = 100, which the cloud matches.
                const int value = r[3] << 1 | r[2] >> 7;
                const int match = value == kAnyValue || value == kCloudValue;
                const int state = r[4] >> 2 & 1, action = r[4] >> 3 & 3, inverted = r[4] >> 5 & 1;
                // Actions 0 to 2 react while the state bit is clear and the match differs from the
                // inverted bit. Action 3 reacts in exactly the opposite cases, so with the state
                // bit set it is the one action that reacts.
                const bool reacts = ((state == 0) && match != inverted) != (action == 3);
                if (reacts) {
                    if (!apply) return 1;
                    // Action 0 sets the state bit, 1 clears it, 2 flips it and 3 leaves it as it
                    // was. Byte 4 = 0x10 is action 2 with state 0, and becomes 0x14.
                    const int next_state = (action & 2) ? state ^ (action == 2) : (action == 0);
                    r[4] = (uint8_t)((r[4] & ~4) | next_state << 2);
                }
            }
        }
        link = next;
    }
    // A chain of exactly bound records ends here with link at kEnd and is still whole; anything
    // else has more links than there can be records.
    return link == kEnd ? 0 : -1;
}

// Returns 1 when the timer was consumed and its stage carried out, else 0 with the frame put back.
// The result is optional and is filled in on both outcomes.
int tk2_v1_game_load_runtime_session_candidate_proceed_resurrection_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateResurrectionResult *result) {
    Tk2CandidateResurrectionResult r{};
    r.tick = tick;
    r.type = TK2_CANDIDATE_RESURRECTION_TIMER_TYPE;
    r.remains_link = r.cloud_link = kNone;
    auto finish = [&](int answer) {
        r.processed = r.consumed = answer;
        if (!answer) r.check = 0;
        if (result) *result = r;
        return answer;
    };
    Tk2CandidateTimerFrame f;
    switch (tk2_candidate_timer_frame_begin(&f, c, tick, TK2_FRAME_SAVE_PARTY, is_resurrection)) {
    case TK2_FRAME_READY: break;
    case TK2_FRAME_INVALID: r.invalid_candidate = 1; return finish(0);
    case TK2_FRAME_OTHER_TYPE: r.other_type = 1; return finish(0);
    case TK2_FRAME_COPY_FAILED: return finish(0);
    default: r.nothing_due = 1; return finish(0);
    }
    // Undoes a stage after the frame has begun. The flag is a field of r, so it is set before
    // finish copies r out, and the success fields are cleared because their changes are rolled
    // back.
    auto fail = [&](int32_t &flag) {
        flag = 1;
        r.revived = r.cloud_created = r.cloud_timer_queued = r.sound_queued = r.remains_removed = 0;
        tk2_candidate_timer_frame_put_back(&f);
        return finish(0);
    };
    const Tk2Timer t = f.head;
    const int map = tk2_timer_map(t);
    const int champion = t.actor;
    const int kind = t.word_b >> 8;
    const int x = tk2_candidate_timer_byte6(t), y = tk2_candidate_timer_byte7(t);
    r.map = map;
    r.champion = (uint16_t)champion;
    r.kind = (uint8_t)kind;
    if (map >= c->dungeon.map_count) return fail(r.map_out_of_range);
    // The byte offsets below are applied to this champion's record, so the slot must be one of the
    // four and also belong to a champion in the party.
    if (champion > 3 || champion >= c->party_state.champion_count)
        return fail(r.champion_out_of_range);
    uint8_t *hero = c->party_state.champions[champion].bytes;

    if (kind == 0) {
        if (!tk2_candidate_timer_frame_switch_map(&f, map, &r.map_switched))
            return fail(r.map_out_of_range);
        const int max = (int16_t)gk_le16(hero + kMaxHitPoints);
        r.old_max_hp = (uint16_t)max;
        r.old_flags = gk_le16(hero + kFlags);
        // The maximum is read as signed, so 0 and anything from 0x8000 up is refused before the
        // record is touched.
        if (max <= 0) return fail(r.stage_failed);
        for (int i = 0; i < kPossessionSlots; ++i) gk_put_le16(hero + kPossessions + 2 * i, kNone);
        gk_put_le16(hero + kWord255, 0);
        hero[kByte258] = 0;
        gk_put_le16(hero + kEnchantPower, 0);
        // A rebirth costs 1/64 of the maximum plus one, with a floor of 25, and hit points return
        // at half. 640 becomes 640 - 10 - 1 = 629 with 314 hit points; 20 comes out at 19 and is
        // raised to 25 with 12.
        int new_max = max - max / 64 - 1;
        if (new_max < 25) new_max = 25;
        r.new_max_hp = (uint16_t)new_max;
        r.new_hp = (uint16_t)(new_max / 2);
        r.new_flags = (uint16_t)(r.old_flags | 0x4000);
        gk_put_le16(hero + kMaxHitPoints, r.new_max_hp);
        gk_put_le16(hero + kHitPoints, r.new_hp);
        gk_put_le16(hero + kFlags, r.new_flags);
        if (!tk2_candidate_timer_frame_take(&f)) return fail(r.stage_failed);
        r.revived = 1;
        r.check = tk2_candidate_timer_check(c, (uint32_t)r.new_flags << 16 | (uint32_t)champion);
        tk2_candidate_timer_frame_keep(&f);
        return finish(1);
    }

    if (kind == 1) {
        // As in the original, the square is bounded by the current map's
        // size even when the timer names another map.
        const int cm = c->current_map;
        if (cm < 0 || cm >= c->dungeon.map_count || x >= c->dungeon.width[cm] ||
            y >= c->dungeon.height[cm])
            return fail(r.stage_failed);
        // An empty square is refused here too, because its 0xFFFE has the top bit set.
        const int first = tk2_v1_dungeon_get_first_thing(&c->dungeon, map, x, y);
        if (first < 0 || (first & 0x8000)) return fail(r.stage_failed);
        int32_t remains = -1;
        uint16_t link = (uint16_t)first;
        for (int32_t i = 0; i < 65535 && link < kEnd; ++i) {
            const uint8_t *rec = tk2_v1_record_pool_address(&c->pool, link);
            uint16_t next = 0;
            if (!rec || !tk2_v1_record_pool_next_link(&c->pool, link, &next))
                return fail(r.chain_broken);
            // The top two bits of byte 3 name the champion: 0x80 belongs to champion 2.
            if ((link >> 10 & 15) == kRemainsDb && (link & 0x3FF) == 0 && (rec[3] >> 6) == champion) {
                remains = link;
                break;
            }
            link = next;
        }
        if (remains < 0) return fail(r.remains_missing);
        r.remains_link = (uint16_t)remains;
        // The frame began with a copy of the party alone. The pool and image are copied now
        // because the search has succeeded and the next step is the first to change them.
        if (!tk2_candidate_timer_frame_save(&f, TK2_FRAME_SAVE_POOL | TK2_FRAME_SAVE_IMAGE))
            return fail(r.record_failed);
        if (!tk2_v1_record_pool_cut_from_tile(&c->pool, &c->dungeon, map, x, y, remains) ||
            !tk2_v1_game_load_record_chain_copy_to_image(c, map, x, y))
            return fail(r.chain_broken);
        // Only after the cut: until then this word links to the next thing on the square, and
        // overwriting it earlier would lose the rest of the chain.
        gk_put_le16(tk2_v1_record_pool_address_mut(&c->pool, remains), kNone);
        int size = 0;
        if (uint8_t *q = image_record(c, (uint16_t)remains, &size); q && size >= 2)
            gk_put_le16(q, kNone);
        if (!tk2_candidate_timer_frame_take(&f)) return fail(r.stage_failed);
        r.remains_removed = 1;
        r.check = tk2_candidate_timer_check(c, (uint32_t)map << 16 | (uint32_t)remains);
        tk2_candidate_timer_frame_keep(&f);
        return finish(1);
    }

    if (kind != 2) return fail(r.stage_failed);
    const Tk2GameLoadSoundOwner &sound = c->sound;
    if (x >= c->dungeon.width[map] || y >= c->dungeon.height[map] || !sound.entries ||
        !sound.entry_count || !sound.valid || !sound.second_valid)
        return fail(r.stage_failed);
    int64_t bound = 0;
    // A chain without a loop can't be longer than the number of records in all pools. The sum is
    // 64-bit, so it can be compared with the 32-bit limit before the cast.
    for (const Tk2RecordPool &p : c->pool.pools) bound += (int64_t)p.count + p.extension_count;
    if (bound <= 0 || bound > INT32_MAX) return fail(r.chain_broken);
    const int first = tk2_v1_dungeon_get_first_thing(&c->dungeon, map, x, y);
    // Probes before anything is changed. An unreadable square is passed as kNone, which answers -1
    // and so fails as a broken chain.
    const int altar = tk2_v1_resurrection_cloud_has_matching_actuator(
        &c->pool, first < 0 ? kNone : (uint16_t)first, (int32_t)bound, 0);
    if (altar < 0) return fail(r.chain_broken);
    if (!tk2_candidate_timer_frame_save(&f, TK2_FRAME_SAVE_POOL | TK2_FRAME_SAVE_IMAGE))
        return fail(r.record_failed);
    const int32_t cloud = tk2_v1_record_pool_record_size(kCloudDb) >= 4
                              ? tk2_v1_record_pool_alloc_new_record(&c->pool, kCloudDb)
                              : -1;
    uint8_t *cloud_record = cloud >= 0 ? tk2_v1_record_pool_address_mut(&c->pool, cloud) : nullptr;
    int cloud_size = 0;
    uint8_t *cloud_image = cloud_record ? image_record(c, (uint16_t)cloud, &cloud_size) : nullptr;
    if (!cloud_record || !cloud_image || cloud_size < 4) return fail(r.record_failed);
    // The first word is 0xFFFE, the end of a chain, stored low byte first; byte 2 is the value the
    // altars are matched against.
    static const uint8_t kFresh[4] = {0xFE, 0xFF, kCloudValue, 0x00};
    std::memcpy(cloud_record, kFresh, sizeof kFresh);
    std::memcpy(cloud_image, kFresh, sizeof kFresh);
    // Passed by address, since on an empty square the cloud itself becomes the first thing and the
    // square must be given the new head.
    uint16_t head = (uint16_t)first;
    if (!tk2_v1_record_pool_append_to_list(&c->pool, &head, cloud) ||
        tk2_v1_dungeon_set_first_thing(&c->dungeon, map, x, y, head) != 0 ||
        !tk2_v1_game_load_record_chain_copy_to_image(c, map, x, y))
        return fail(r.record_failed);
    r.cloud_link = (uint16_t)cloud;
    if (altar == 1) {
        // The applying pass changes byte 4 in the pool alone, after the chain was copied to the
        // image, so the mirror has to follow it.
        if (tk2_v1_resurrection_cloud_has_matching_actuator(&c->pool, head, (int32_t)bound, 1) < 0)
            return fail(r.chain_broken);
        mirror_actuators(c, head, bound);
    }
    if (sound.enable[0]) {
        const Tk2SoundListener listener = tk2_game_load_candidate_sound_listener(c, map, tick);
        Tk2GameLoadNoiseResult nr{};
        r.sound_queued = tk2_v1_game_load_sound_owner_queue_noise_gen2(
                             &c->sound, 13, 100, TK2_CANDIDATE_CLOUD_SOUND_KEY, -2, x, y, 1, 65644, &listener, &nr) == 1;
    }
    Tk2Timer later{};
    // The map sits in the top byte and the due tick in the low 24 bits, where it wraps. Map 2 at
    // tick 0x100 gives 0x02000105.
    later.due_map = (uint32_t)map << 24 | ((tick + 5) & 0xFFFFFFu);
    later.type = TK2_CANDIDATE_CLOUD_TIMER_TYPE;
    later.word_a = (uint16_t)(x | y << 8);
    later.word_b = (uint16_t)cloud;
    if (tk2_v1_timer_queue(&c->queue, &later) < 0) return fail(r.record_failed);
    // The cloud timer is already in the queue at this point, so the timer taken is checked to be
    // the resurrection timer before the stage counts as done.
    if (!tk2_candidate_timer_frame_take(&f) || f.head.type != TK2_CANDIDATE_RESURRECTION_TIMER_TYPE)
        return fail(r.stage_failed);
    r.cloud_created = r.cloud_timer_queued = 1;
    r.check = tk2_candidate_timer_check(
        c, ((uint32_t)cloud | (uint32_t)map << 16) ^ ((uint32_t)y | (uint32_t)x << 8));
    tk2_candidate_timer_frame_keep(&f);
    return finish(1);
}
