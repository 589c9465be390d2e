/*
 * Advances a due cloud timer or a due missile timer on a loaded game, with the whole tick applied
 * or taken back. Both entry points open a timer frame that saves the state they may change, check
 * the timer's square and record, take the timer, work on the record pool and mirror the result
 * into the dungeon image. Success keeps the frame; a failure after it is open puts it back, so
 * partial damage, moves or queue changes do not remain. The small callbacks ahead of them feed the
 * damage rules with records, creature rows and random draws from the candidate passed as user
 * pointer.
 */
#include "tk2/unwired/tk2_unwired_clouds_missiles.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/data/tk2_door_mechanics.h"
#include "tk2/unwired/tk2_unwired_candidate_timers.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/world/tk2_v1_candidate_doors.h"
#include "tk2/rules/tk2_v1_cloud.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/rules/tk2_v1_drops.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/rules/tk2_v1_squares.h"

namespace {

// Links from 0xFFFE up name no record. 0xFFFE ends a chain, while 0xFFFF in a record's first word
// marks the record as free.
constexpr uint16_t kEnd = 0xFFFE, kNone = 0xFFFF;
// Record kinds as they stand in bits 10 to 13 of a link.
constexpr int kDoorDb = 0, kMissileDb = 14, kCloudDb = 15;

Tk2GameLoadCandidate *as_candidate(void *user) { return static_cast<Tk2GameLoadCandidate *>(user); }

int cloud_random(void *user, int bound) {
    return tk2_game_load_candidate_cloud_rand16(as_candidate(user), bound);
}
// The poison rule's random part is a direction draw (0-3).
int poison_random(void *user, int) { return tk2_game_load_candidate_cloud_randdir(user); }

// The host starts zeroed, so a hook not set here stays null. The context is the candidate itself,
// which the callbacks cast back from their user pointer.
Tk2CloudHost damage_host(Tk2GameLoadCandidate *c) {
    Tk2CloudHost h{};
    h.context = c;
    h.record = tk2_game_load_candidate_cloud_get_record;
    h.random = cloud_random;
    h.random_bit = tk2_game_load_candidate_cloud_randbit;
    h.minimum = tk2_game_load_candidate_cloud_min16;
    h.maximum = tk2_game_load_candidate_cloud_max16;
    h.ai_definition = tk2_game_load_candidate_cloud_ai_spec_from_type_const;
    h.ai_flags = tk2_game_load_candidate_cloud_ai_flags;
    h.poison_resistance = tk2_game_load_candidate_cloud_poison_resistance;
    return h;
}

int64_t total_records(const Tk2RecordPoolSet &pool) {
    int64_t n = 0;
    // Widened to 64 bits before adding, so that large counts cannot wrap before the missile code
    // checks the total against 0xFFFF.
    for (const Tk2RecordPool &p : pool.pools) n += (int64_t)p.count + p.extension_count;
    return n;
}

bool in_map(const Tk2Dungeon &d, int map, int x, int y) {
    // The map index is tested before it is used on width and height; the order of these conditions
    // keeps the array reads in range.
    return map >= 0 && map < d.map_count && map < TK2_DUNGEON_MAX_MAPS && x >= 0 && y >= 0 &&
           x < d.width[map] && y < d.height[map];
}

uint8_t *image_record(Tk2GameLoadCandidate *c, uint16_t link, int min_size) {
    int db = -1, index = -1, size = 0;
    // The two top bits of the link are masked off, so 0xBC05 and 0x3C05 find the same record. The
    // size test lets callers touch bytes up to min_size - 1 without checking again.
    uint8_t *r = tk2_v1_dungeon_get_thing_record(&c->dungeon, (uint16_t)(link & 0x3FFF), &db, &index, &size);
    return r && size >= min_size ? r : nullptr;
}

// Frees a record in the pool and in the image.
void free_record(Tk2GameLoadCandidate *c, uint16_t link) {
    // The first word is also the link to the next record, so a record must be cut from its chain
    // before it is freed. Each side is skipped when it has no such record.
    if (uint8_t *p = tk2_v1_record_pool_address_mut(&c->pool, link)) gk_put_le16(p, kNone);
    if (uint8_t *q = image_record(c, link, 2)) gk_put_le16(q, kNone);
}

bool is_cloud(int type) { return type == TK2_CANDIDATE_CLOUD_TIMER_TYPE; }
bool is_missile(int type) { return type == TK2_CANDIDATE_MISSILE_TIMER_TYPE; }

}  // namespace

// ---- callbacks ---------------------------------------------------------

uint8_t *tk2_game_load_candidate_cloud_get_record(void *user, uint16_t link) {
    Tk2GameLoadCandidate *c = as_candidate(user);
    if (!c || !c->pool.valid) return nullptr;
    return tk2_v1_record_pool_address_mut(&c->pool, link);
}

int tk2_game_load_candidate_cloud_randbit(void *user) {
    Tk2GameLoadCandidate *c = as_candidate(user);
    // Without a ready seed the draw is a fixed 0 and the seed is left alone. The cloud timer saves
    // the seed under the same condition.
    return c && c->drop_ready ? tk2_v1_drops_randbit(&c->drop_seed) : 0;
}

int tk2_game_load_candidate_cloud_randdir(void *user) {
    Tk2GameLoadCandidate *c = as_candidate(user);
    return c && c->drop_ready ? tk2_v1_drops_randdir(&c->drop_seed) : 0;
}

int tk2_game_load_candidate_cloud_min16(void *, int a, int b) { return a < b ? a : b; }
int tk2_game_load_candidate_cloud_max16(void *, int a, int b) { return a > b ? a : b; }

const Tk2AiDefinition *tk2_game_load_candidate_cloud_ai_spec_from_type(void *user, int type) {
    const Tk2GameLoadCandidate *c = as_candidate(user);
    const Tk2AiDefinition *row = nullptr;
    // The row is handed on only if the lookup succeeded, so callers have just the null case to
    // handle.
    return c && tk2_v1_caii_source_owner_ai_spec_def(&c->ai_source, type, &row) ? row : nullptr;
}

const uint8_t *tk2_game_load_candidate_cloud_ai_spec_from_type_const(void *user, int type) {
    const Tk2AiDefinition *row = tk2_game_load_candidate_cloud_ai_spec_from_type(user, type);
    return row ? row->bytes : nullptr;
}

uint16_t tk2_game_load_candidate_cloud_ai_flags(void *user, int type) {
    const Tk2AiDefinition *row = tk2_game_load_candidate_cloud_ai_spec_from_type(user, type);
    // The flags are the first two bytes of the row, low byte first. An unknown type reads as no
    // flags set.
    return row ? gk_le16(row->bytes) : 0;
}

int tk2_game_load_candidate_cloud_poison_resistance(void *user, int type, int damage) {
    // A smaller host than damage_host builds: the resistance rule gets the creature row and a
    // random source that ignores the bound it is asked for and draws a direction.
    Tk2CloudHost h{};
    h.context = user;
    h.ai_definition = tk2_game_load_candidate_cloud_ai_spec_from_type_const;
    h.random = poison_random;
    return tk2_v1_apply_creature_poison_resistance(type, damage, &h, user);
}

// ---- cloud -------------------------------------------------------------

int tk2_v1_game_load_runtime_session_candidate_proceed_cloud_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateCloudResult *result) {
    Tk2CandidateCloudResult r{};
    r.tick = tick;
    r.type = TK2_CANDIDATE_CLOUD_TIMER_TYPE;
    r.link = kNone;
    auto finish = [&](int answer) {
        r.processed = r.consumed = answer;
        // The check value describes a completed tick, so it is zeroed on refusal. The result
        // pointer may be null; the answer is returned either way.
        if (!answer) r.check = 0;
        if (result) *result = r;
        return answer;
    };
    // The creature strike writes into the image; it is saved with the rest
    // so that a later failure takes that back too.
    Tk2CandidateTimerFrame f;
    // The seed joins the saved state only when it is ready. The null test on c matters because
    // this line runs before the frame has judged the candidate.
    const uint32_t saves = TK2_FRAME_SAVE_POOL | TK2_FRAME_SAVE_IMAGE | TK2_FRAME_SAVE_CAII |
                           TK2_FRAME_SAVE_SOUND | TK2_FRAME_SAVE_PARTY |
                           (c && c->drop_ready ? TK2_FRAME_SAVE_SEED : 0u);
    // These exits go through finish and not fail, because there is no open frame to put back yet.
    switch (tk2_candidate_timer_frame_begin(&f, c, tick, saves, is_cloud)) {
    case TK2_FRAME_READY: break;
    case TK2_FRAME_INVALID: r.invalid_candidate = 1; return finish(0);
    case TK2_FRAME_OTHER_TYPE: r.other_type = 1; return finish(0);
    case TK2_FRAME_COPY_FAILED: return finish(0);
    default: r.nothing_due = 1; return finish(0);
    }
    auto fail = [&](int32_t &flag) {
        flag = 1;
        // The flags for work done are cleared along with the state they describe, so a refused
        // tick does not report a hit or removal that was undone. Damage figures stay in the
        // result.
        r.requeued = r.removed = r.sound_queued = r.creature_hit = r.door_changed = 0;
        tk2_candidate_timer_frame_put_back(&f);
        return finish(0);
    };
    if (!tk2_candidate_timer_frame_take(&f)) return fail(r.nothing_due);
    const Tk2Timer t = f.head;
    const int map = tk2_timer_map(t);
    const int x = tk2_candidate_timer_byte6(t), y = tk2_candidate_timer_byte7(t);
    const uint16_t link = t.word_b;
    r.map = map;
    r.link = link;
    if (!in_map(c->dungeon, map, x, y)) return fail(r.bad_square);
    // The range test must come first: 0xFFFE shifted right by 10 and masked gives 15, the same as
    // a real cloud link, so the end mark would pass the kind test alone.
    uint8_t *cloud = link < kEnd && (link >> 10 & 15) == kCloudDb
                         ? tk2_v1_record_pool_address_mut(&c->pool, link)
                         : nullptr;
    if (!cloud) return fail(r.bad_square);
    if (!tk2_candidate_timer_frame_switch_map(&f, map)) return fail(r.other_type);
    const uint8_t byte2 = cloud[2];
    // Bit 7 is a separate flag that later stages carry along. For example, byte 0xE4 is type 100
    // with the flag set.
    const int type = byte2 & 0x7F;
    r.cloud_type = (uint8_t)type;
    r.old_strength = r.new_strength = cloud[3];
    r.new_type = byte2;
    // Types 0 to 7, 40, 100 and 101 are handled; others are refused before the cloud or its square
    // changes.
    if (!(type < 8 || type == 40 || type == 100 || type == 101)) return fail(r.other_type);
    const int first = tk2_v1_dungeon_get_first_thing(&c->dungeon, map, x, y);
    int found = 0;
    // The cloud must really hang in the chain of the square its timer names. The walk is bounded,
    // so a looping chain ends in a refusal.
    if (first < 0 || !tk2_v1_game_load_record_chain_is_bounded(&c->pool, first, link, &found) ||
        !found)
        return fail(r.chain_failed);

    // Takes the cloud off its square for good, as its last stage.
    auto remove = [&]() {
        // 229 is 101 with bit 7 set, so the flag survives into the last stage.
        cloud[2] = (uint8_t)(byte2 & 0x80 ? 229 : 101);
        r.new_type = cloud[2];
        // Cut first, copy the chain to the image second, free last. Freeing overwrites the next
        // link that the cut needs to join the neighbours.
        if (!tk2_v1_record_pool_cut_from_tile(&c->pool, &c->dungeon, map, x, y, link) ||
            !tk2_v1_game_load_record_chain_copy_to_image(c, map, x, y))
            return false;
        free_record(c, link);
        r.removed = 1;
        r.check = tk2_candidate_timer_check(c, (uint32_t)link + 0x650000u);
        return true;
    };
    auto requeue = [&]() {
        const Tk2Timer again = tk2_candidate_timer_one_tick_later(t);
        // The queue answers with an index, and a negative one means that it took no timer.
        if (tk2_v1_timer_queue(&c->queue, &again) < 0) return false;
        r.requeued = 1;
        return true;
    };

    if (type == 101) {
        if (!remove()) return fail(r.chain_failed);
    } else if (type == 100) {
        // The resurrection cloud's second stage, with its sound.
        cloud[2] = (uint8_t)((byte2 & 0x80) | 101);
        r.new_type = cloud[2];
        // The sound is optional: if it is off or not queued, the cloud still goes on to its next
        // stage, and sound_queued tells which happened.
        if (c->sound.enable[0]) {
            const Tk2SoundListener listener = tk2_game_load_candidate_sound_listener(c, map, tick);
            Tk2GameLoadNoiseResult nr{};
            r.sound_queued = tk2_v1_game_load_sound_owner_queue_noise_gen2(
                                 &c->sound, 13, 100, TK2_CANDIDATE_CLOUD_SOUND_KEY, -2, x, y, 1, 13107308, &listener, &nr) == 1;
        }
        if (!requeue()) return fail(r.chain_failed);
        r.check = tk2_candidate_timer_check(c, ((uint32_t)link ^ (uint32_t)type << 8) | 0x650000u);
    } else {
        // From here an ordinary cloud acts on its square in a fixed order: door, creature, party,
        // then its own fading. The damage calls take the link because they look the cloud up
        // through the host.
        const Tk2CloudHost host = damage_host(c);
        const int tile = tk2_v1_dungeon_get_tile_raw(&c->dungeon, map, x, y);
        const int value = tk2_v1_dungeon_c_map_get_tile_value(&c->dungeon, map, x, y);
        const bool party_here = c->party_map == map && c->party_x == x && c->party_y == y;
        const int creature = tk2_v1_get_creature_at(&c->dungeon, map, x, y);
        // The tile kind sits in bits 5 to 7, and 4 is the one that can hold a door here. The door
        // must be the first record of the square; one further down the chain is not looked for.
        if (tile >= 0 && (tile >> 5) == 4 && value >= 0 && (first >> 10 & 15) == kDoorDb &&
            first < kEnd) {
            const uint8_t *door = tk2_v1_record_pool_address(&c->pool, first);
            if (!door) return fail(r.chain_failed);
            const int damage = tk2_v1_calc_cloud_damage(&host, link, (uint16_t)first);
            r.door_damage = (uint16_t)damage;
            int32_t door_type = -1;
            Tk2GdatWordReceipt stat{};
            Tk2DoorAttackResult decision{};
            // The first lookup fills door_type, which the next tests rely on, so these conditions
            // cannot be reordered. Without a strength value from the graphics data the whole tick
            // is refused.
            if (!c->graphics ||
                !tk2_v1_wmproject_is_rebirth_altar(door[2], c->dungeon.descriptor_byte2[map],
                                                   c->dungeon.descriptor_byte3[map],
                                                   c->dungeon.descriptor_word14[map], &door_type) ||
                door_type < 0 || !tk2_v1_get_door_stat_0x10_receipt(c->graphics, door_type, &stat) ||
                !stat.found)
                return fail(r.chain_failed);
            // The square goes in as one number with y in the upper half: x 3 and y 2 give 0x20003.
            tk2_v1_wmproject_attack_door(tk2_door_get_state(tile), door[2], door[3], damage,
                                         stat.value, 1, 1, 0, (int32_t)((uint32_t)y << 16 | (uint32_t)x),
                                         &decision);
            if (!decision.valid) return fail(r.chain_failed);
            if (decision.breaks) {
                const int broken = tk2_door_set_state(tile, decision.new_state);
                if (broken < 0 || tk2_v1_dungeon_set_tile_raw(&c->dungeon, map, x, y, broken) != 0)
                    return fail(r.chain_failed);
                r.door_changed = 1;
            }
        }
        // The mask drops bit 7 and bit 1, so types 0 and 2 come out as 0 and leave creatures
        // alone, while type 1, 3 or 40 goes on.
        if ((byte2 & 0x7D) != 0 && creature >= 0) {
            const int damage = tk2_v1_calc_cloud_damage(&host, link, (uint16_t)creature);
            r.creature_damage = (uint16_t)damage;
            if (damage > 0) {
                const Tk2AttackCreatureHost attack = tk2_game_load_candidate_attack_host(c);
                Tk2AttackCreatureResult ar{};
                // A refused strike refuses the whole tick, and the door change made above is then
                // taken back by the frame as well.
                if (!tk2_v1_caii_attack_creature_context(&c->dungeon, &c->caii_slots, nullptr,
                                                         &c->drop_seed, map, tick, creature, x, y,
                                                         x, y, 0x200D, 100, damage, &attack, &ar) ||
                    ar.refused)
                    return fail(r.other_type);
                r.creature_hit = 1;
            }
        }
        if (party_here && (type == 0 || type == 2)) {
            // The party's own harmless clouds go without touching it.
            if (!remove()) return fail(r.chain_failed);
        } else {
            if (party_here) {
                // The party is hurt only from a damage of 1 up, and after the creature, so random
                // draws keep that order.
                const int damage = tk2_v1_calc_cloud_damage(&host, link, TK2_CLOUD_TARGET_PARTY);
                r.party_damage = (uint16_t)damage;
                if (damage >= 1) {
                    const Tk2PartyHitOps ops = tk2_game_load_candidate_party_hit_ops();
                    r.champions_hurt = (uint32_t)tk2_v1_hero_attack_party(damage, 0, 0, &ops, c);
                }
            }
            const int strength = cloud[3];
            // Type 7 lasts while its strength is above 5 and loses 3 a tick: 10, 7, 4, then
            // removal. Type 40 needs 56 and loses 40: 100, 60, 20, then removal. The limits keep
            // the subtraction above zero. Other types last a single tick here.
            if ((type == 7 && strength > 5) || (type == 40 && strength >= 56)) {
                cloud[3] = (uint8_t)(strength - (type == 7 ? 3 : 40));
                r.new_strength = cloud[3];
                r.new_type = byte2;
                if (!requeue()) return fail(r.chain_failed);
                r.check = tk2_candidate_timer_check(c, (uint32_t)link + ((uint32_t)type << 16));
            } else if (!remove()) {
                return fail(r.chain_failed);
            }
        }
    }
    // The image holds the same cloud record as the pool.
    if (r.removed == 0)
        if (uint8_t *mirror = image_record(c, link, 4)) std::memcpy(mirror + 2, cloud + 2, 2);
    // Keeping the frame is the last step, since after it nothing can be put back.
    tk2_candidate_timer_frame_keep(&f);
    return finish(1);
}

// ---- missile -----------------------------------------------------------

int tk2_v1_game_load_runtime_session_candidate_proceed_missile_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateMissileResult *result) {
    Tk2CandidateMissileResult r{};
    r.tick = tick;
    r.type = TK2_CANDIDATE_MISSILE_TIMER_TYPE;
    auto finish = [&](int answer) {
        r.processed = r.consumed = answer;
        if (!answer) r.check = 0;
        if (result) *result = r;
        return answer;
    };
    Tk2CandidateTimerFrame f;
    // A missile tick moves records but draws no random number, plays no sound and strikes nobody,
    // so it asks for just the pool and the image to be saved.
    switch (tk2_candidate_timer_frame_begin(&f, c, tick, TK2_FRAME_SAVE_POOL | TK2_FRAME_SAVE_IMAGE,
                                            is_missile)) {
    case TK2_FRAME_READY: break;
    case TK2_FRAME_INVALID: r.invalid_candidate = 1; return finish(0);
    case TK2_FRAME_OTHER_TYPE: r.other_type = 1; return finish(0);
    case TK2_FRAME_COPY_FAILED: return finish(0);
    default: r.nothing_due = 1; return finish(0);
    }
    auto fail = [&](int32_t &flag) {
        flag = 1;
        r.removed = r.moved = 0;
        tk2_candidate_timer_frame_put_back(&f);
        return finish(0);
    };
    const Tk2Timer t = f.head;
    const int map = tk2_timer_map(t);
    const uint16_t link = t.word_a;
    // The word packs x in bits 0 to 4, y in 5 to 9, direction in 10 and 11 and the step in 12 to
    // 15. 0x2443 is x 3, y 2, direction 1, step 2.
    const int x = t.word_b & 31, y = t.word_b >> 5 & 31, direction = t.word_b >> 10 & 3;
    const int step = t.word_b >> 12;
    r.map = map;
    r.link = link;
    r.x = (uint16_t)x;
    r.y = (uint16_t)y;
    r.step = (uint16_t)step;
    r.direction = (uint8_t)direction;
    // Bytes up to 7 are read and written below, hence the test for a record size of at least 8.
    uint8_t *pool_record = link < kEnd && (link >> 10 & 15) == kMissileDb &&
                                   tk2_v1_record_pool_record_size(kMissileDb) >= 8
                               ? tk2_v1_record_pool_address_mut(&c->pool, link)
                               : nullptr;
    uint8_t *image = pool_record ? image_record(c, link, 8) : nullptr;
    // Bytes 6 and 7 of the record hold the index of its timer. Pool and image must both name this
    // very timer, otherwise the timer is stale or belongs to another missile.
    if (!in_map(c->dungeon, map, x, y) || !pool_record || !image ||
        tk2_v1_record_pool_read_word(&c->pool, pool_record + 6) != (uint16_t)f.head_index ||
        tk2_v1_dungeon_read_record_u16(&c->dungeon, image + 6) != (uint16_t)f.head_index)
        return fail(r.bad_field);
    const int64_t bound = total_records(c->pool);
    if (bound < 1 || bound > 0xFFFF) return fail(r.bad_chain);
    const int first = tk2_v1_dungeon_get_first_thing(&c->dungeon, map, x, y);
    int found = 0;
    if (first < 0 || !tk2_v1_game_load_record_chain_is_bounded(&c->pool, first, link, &found) ||
        !found)
        return fail(r.bad_chain);
    if (tk2_v1_get_creature_at(&c->dungeon, map, x, y) >= 0) return fail(r.creature_in_way);
    // The checks above work from the head that opening the frame supplied; the timer is taken once
    // they have passed.
    if (!tk2_candidate_timer_frame_take(&f) || !tk2_candidate_timer_frame_switch_map(&f, map))
        return fail(r.bad_field);
    const int energy = pool_record[4];
    r.energy_before = r.energy_after = (uint8_t)energy;
    // Takes the missile off its current square in the pool and then in the image. Both the end of
    // flight and the move use it.
    auto cut_here = [&]() {
        return tk2_v1_record_pool_cut_from_tile(&c->pool, &c->dungeon, map, x, y, link) == 1 &&
               tk2_v1_game_load_record_chain_copy_to_image(c, map, x, y) == 1;
    };
    // Equal counts as spent: energy 3 with step 3 ends the flight, while energy 4 goes on with 1.
    // This also keeps the later subtraction from reaching zero or wrapping.
    if (energy <= step) {
        if (!cut_here()) return fail(r.move_failed);
        free_record(c, link);
        r.removed = 1;
        r.check = tk2_candidate_timer_check(
            c, ((uint32_t)map << 16 | link) ^ ((uint32_t)y | (uint32_t)x << 8));
        tk2_candidate_timer_frame_keep(&f);
        return finish(1);
    }
    // Direction 0 lowers y, 1 raises x, 2 raises y and 3 lowers x.
    static const int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
    const int nx = x + kDx[direction], ny = y + kDy[direction];
    r.new_x = (uint16_t)nx;
    r.new_y = (uint16_t)ny;
    // A square beyond the map's edge becomes -1, which the range test below turns into a blocked
    // move.
    const int square = in_map(c->dungeon, map, nx, ny)
                           ? tk2_v1_dungeon_get_square_type(&c->dungeon, map, nx, ny)
                           : -1;
    if (square < 1 || square > 3 || !tk2_v1_dungeon_c_map_is_tile_passage(&c->dungeon, map, nx, ny))
        return fail(r.blocked);
    if (tk2_v1_get_creature_at(&c->dungeon, map, nx, ny) >= 0) return fail(r.creature_in_way);
    // The missile leaves its old square only after the new one has passed its checks.
    if (!cut_here()) return fail(r.move_failed);
    const int target = tk2_v1_dungeon_get_first_thing(&c->dungeon, map, nx, ny);
    // An occupied square gets the missile appended to its list. The head goes in by address and is
    // written back as the square's first record.
    if (target >= 0) {
        uint16_t head = (uint16_t)target;
        if (!tk2_v1_record_pool_append_to_list(&c->pool, &head, link) ||
            tk2_v1_dungeon_set_first_thing(&c->dungeon, map, nx, ny, head) != 0)
            return fail(r.move_failed);
    } else {
        // On an empty square the missile is the whole chain, so its next link must be the end
        // mark; a leftover link would tie other records to this square.
        tk2_v1_record_pool_write_word(&c->pool, pool_record, kEnd);
        if (tk2_v1_dungeon_insert_first_thing_empty_tile(&c->dungeon, map, nx, ny, link) != 0)
            return fail(r.move_failed);
    }
    if (!tk2_v1_game_load_record_chain_copy_to_image(c, map, nx, ny)) return fail(r.move_failed);
    pool_record[4] = (uint8_t)(energy - step);
    // This byte stops at 0 where energy cannot get that low: with step 3, energy 10 and byte value
    // 2 become 7 and 0.
    pool_record[5] = (uint8_t)(pool_record[5] > step ? pool_record[5] - step : 0);
    image[4] = pool_record[4];
    image[5] = pool_record[5];
    r.energy_after = pool_record[4];
    Tk2Timer again = t;
    // The map fills the top byte and the time the lower 24 bits. The mask makes the time wrap to 0
    // without spilling into the map.
    again.due_map = (uint32_t)map << 24 | ((tick + 1) & 0xFFFFFFu);
    again.word_a = link;
    // Direction and step stay in the upper six bits and the square is replaced: 0x2443 flying in
    // direction 1 becomes 0x2444.
    again.word_b = (uint16_t)((t.word_b & 0xFC00) | (ny & 31) << 5 | (nx & 31));
    const int16_t index = tk2_v1_timer_queue(&c->queue, &again);
    if (index < 0) return fail(r.move_failed);
    // The new timer index goes into both copies of the record, because the next tick refuses a
    // missile whose stored index differs from its timer.
    tk2_v1_record_pool_write_word(&c->pool, pool_record + 6, (uint16_t)index);
    tk2_v1_dungeon_write_record_u16(&c->dungeon, image + 6, (uint16_t)index);
    r.moved = 1;
    r.check = tk2_candidate_timer_check(
        c, ((uint32_t)map << 16 | link) ^ ((uint32_t)nx << 8) ^ (uint32_t)ny);
    tk2_candidate_timer_frame_keep(&f);
    return finish(1);
}
