/*
 * Lets a champion drink or eat what the party leader holds in hand. Each public function first
 * runs take_hand, which does the shared checks and fills a Hand, then changes the drinker,
 * rewrites or removes the object, corrects the leader's load and ends in swallowed. The result is
 * 1 when something was consumed and 0 when nothing was. The weight in Hand is measured before the
 * record changes, because the load is corrected from it.
 */
#include "rqz/runtime/rqz_v1_consume.h"

#include <algorithm>

#include "rqz/runtime/rqz_v1_bonus_dungeon.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "rqz/runtime/rqz_v1_tick.h"
#include "tk1/world/tk1_dungeon_access.h"

namespace {

// The drinker and the leader can be the same champion.
struct Hand {
    RqzV1Champion *drinker = nullptr, *leader = nullptr;
    uint16_t thing = 0xFFFF;
    uint8_t *record = nullptr;
    int weight = 0;
};

// The checks every consumption makes, in order; `accepts` is the object's
// own test on its record.
template <typename Accepts>
bool take_hand(RqzV1Runtime *rt, int champion, int type, Accepts accepts, Hand *out) {
    if (!rt || !rt->party_active) return false;
    RqzV1PartyState &p = rt->party;
    if (champion < 0 || champion > 3 || champion >= p.champion_count || p.leader < 0 ||
        p.leader > 3 || p.leader >= p.champion_count)
        return false;
    RqzV1Champion &c = p.champions[champion];
    if ((c.status & RQZ_CHAMPION_DEAD) || c.health <= 0) return false;
    // A hand value of 0 counts as empty, like 0xFFFF. Bits 10 to 13 of a thing hold its type, so
    // 0x2005 is of type 8.
    const uint16_t thing = p.leader_hand == 0 ? 0xFFFF : p.leader_hand;
    if (thing > 0xFFFD || ((thing >> 10) & 15) != type || !rt->own_dungeon) return false;
    int rtype = -1, size = 0;
    uint8_t *r = rqz_v1_dungeon_get_thing_record(rt->own_dungeon, thing, &rtype, nullptr, &size);
    if (!r || rtype != type || size < 4) return false;
    if (!(tk1_v1_object_info_allowed_slots_pc34(
              rqz_v1_runtime_object_info_index_from_record(type, r, size)) &
          1))
        return false;
    if (!accepts(r, thing)) return false;
    const int w = rqz_v1_runtime_get_object_weight_pc34_compat(rt, thing);
    RqzV1Champion &leader = p.champions[p.leader];
    // The load must cover the weight, since the callers subtract it from an unsigned 16-bit field
    // that would otherwise wrap.
    if (w <= 0 || leader.load < w) return false;
    *out = Hand{&c, &leader, thing, r, w};
    return true;
}

// Marks both champions changed and asks for the swallowing sound.
int swallowed(RqzV1Runtime *rt, const Hand &h) {
    h.leader->status |= 1u << 9;
    h.drinker->status |= 1u << 8;
    rqz_v1_runtime_request_source_sound(rt, 8, (int)rt->party_x, (int)rt->party_y, 0);
    return 1;
}

// Keeps the top bit of byte 3 and sets the type to 20. The flask stays in the hand and counts as
// 1, so a load of 100 with a potion of weight 3 becomes 98.
void to_empty_flask(const Hand &h) {
    h.record[3] = (uint8_t)((h.record[3] & 0x80) | 20);
    h.leader->load = (uint16_t)(h.leader->load - h.weight + 1);
}

constexpr int kFoodAmounts[8] = {500, 600, 650, 820, 550, 350, 990, 1400};

// Gains shrink as the value grows and stop at 170. With a = 12, 100 rises to 112, 130 to 137 and
// 160 to 164, while 168 gains just 2.
int16_t raise_statistic(int current, int a) {
    int gain = a;
    if (current > 150)
        gain = a / 4 + 1;
    else if (current > 120)
        gain = a / 2 + 1;
    return (int16_t)(current + std::min(gain, 170 - current));
}

}  // namespace

int rqz_v1_runtime_consume_water_potion_from_leader_hand_pc34(RqzV1Runtime *rt, int champion) {
    Hand h;
    if (!take_hand(
            rt, champion, 8, [](const uint8_t *r, uint16_t) { return (r[3] & 0x7F) == 15; }, &h))
        return 0;
    h.drinker->water = (uint16_t)(h.drinker->water < 448 ? h.drinker->water + 1600 : 2048);
    to_empty_flask(h);
    return swallowed(rt, h);
}

int rqz_v1_runtime_drink_waterskin_from_leader_hand_pc34(RqzV1Runtime *rt, int champion) {
    Hand h;
    auto skin = [rt](const uint8_t *r, uint16_t thing) {
        const int icon = rqz_v1_runtime_object_icon_index(rt, thing);
        return (icon == 8 || icon == 9) && r[3] >= 64 && (r[2] & 0x7F) == 1;
    };
    if (!take_hand(rt, champion, 10, skin, &h)) return 0;
    // One drink lowers the count in the top two bits of byte 3 by 1. The weight is then measured
    // again; if it went up, the byte is put back and nothing is drunk.
    h.record[3] = (uint8_t)(h.record[3] - 64);
    const int lighter = rqz_v1_runtime_get_object_weight_pc34_compat(rt, h.thing);
    if (lighter > h.weight) {
        h.record[3] = (uint8_t)(h.record[3] + 64);
        return 0;
    }
    h.drinker->water = (uint16_t)(h.drinker->water < 1248 ? h.drinker->water + 800 : 2048);
    h.leader->load = (uint16_t)(h.leader->load - h.weight + lighter);
    return swallowed(rt, h);
}

int rqz_v1_runtime_consume_food_from_leader_hand_pc34(RqzV1Runtime *rt, int champion) {
    Hand h;
    int icon = -1;
    auto food = [rt, &icon](const uint8_t *, uint16_t thing) {
        icon = rqz_v1_runtime_object_icon_index(rt, thing);
        return icon >= 168 && icon <= 175;
    };
    if (!take_hand(rt, champion, 10, food, &h)) return 0;
    // The icon stored by the test picks the amount: icon 171 gives 820, so 1500 becomes 2048 and
    // not 2320.
    h.drinker->food = (uint16_t)std::min(h.drinker->food + kFoodAmounts[icon - 168], 2048);
    h.record[0] = h.record[1] = 0xFF;
    rt->party.leader_hand = 0xFFFF;
    h.leader->load = (uint16_t)(h.leader->load - h.weight);
    return swallowed(rt, h);
}

int rqz_v1_runtime_consume_potion_from_leader_hand_pc34(RqzV1Runtime *rt, int champion) {
    Hand h;
    auto drinkable = [](const uint8_t *r, uint16_t) {
        const int t = r[3] & 0x7F;
        return t == 3 || (t >= 6 && t <= 14) || t == 19 || t == 20;
    };
    if (!take_hand(rt, champion, 8, drinkable, &h)) return 0;
    RqzV1Champion &c = *h.drinker;
    const int p = h.record[2], t = h.record[3] & 0x7F;
    int a = p / 25 + 8;
    // A divisor that falls as the power rises: 7 at power 0, 4 at 100 and 2 at 255, so the
    // divisions by it below can't meet a zero.
    const int d = ((511 - p) / ((p + 1) / 8 + 32)) / 2;
    switch (t) {
    case 6:
    case 7:
    case 8:
    case 9: {
        static constexpr int kStatistic[4] = {1, 0, 2, 3};
        if (t == 7) a = p / 35 + 5;
        int16_t &current = c.statistics[kStatistic[t - 6]][1];
        current = raise_statistic(current, a);
        break;
    }
    case 10:
        // The champion's waiting type 75 events go too, or they would still come due after the
        // counter is cleared.
        for (int slot = 0; slot < (int)kTk1V1EventQueueCapacity; ++slot) {
            const Tk1V1Event &e = rt->timeline.events[slot];
            if (e.type == 75 && e.priority == champion) tk1v1_event_delete(&rt->timeline, slot);
        }
        c.poison = 0;
        break;
    case 11:
        c.stamina = (int16_t)(c.stamina + std::min(c.max_stamina - c.stamina, c.max_stamina / d));
        break;
    case 12: {
        // Power 100 gives a = 12 and g = 18, with an event 324 ticks ahead; a shield above 50 cuts
        // g to 4. The event is added before the shield rises, so a failed add leaves champion and
        // flask unchanged.
        int g = a + a / 2;
        if (c.shield > 50) g /= 4;
        if (rqz_v1_runtime_add_timeline_event(rt, 72, (int)rt->party_map,
                                              rt->game_tick + (uint32_t)(g * g), g, 0, champion, 0,
                                              0) < 0)
            return 0;
        c.shield = (uint16_t)(c.shield + g);
        c.status |= 1u << 12;
        break;
    }
    case 13: {
        const int v = std::min(c.mana + a + p / 25, 900);
        // Half of what exceeds the larger of max_mana and the present mana is lost. Mana 55 of 60
        // with power 100 reaches 71 and is stored as 71 - 11 / 2 = 66.
        c.mana = (int16_t)(v <= c.max_mana ? v : v - (v - std::max<int>(c.max_mana, c.mana)) / 2);
        break;
    }
    case 14: {
        if (!rt->random_enabled) return 0;
        c.health = (int16_t)(c.health + c.max_health / d);
        if (c.wounds) {
            const uint16_t old = c.wounds;
            uint16_t now = old;
            // ANDing with random bits can clear wounds but not add them. Power 100 gives two
            // rounds; if no wound went, up to nine further draws follow.
            for (int n = std::max(p / 42, 1); n > 0; --n)
                now &= (uint16_t)(rqz_v1_runtime_main_random_mask(rt, 0x7FFFFFFF) & 0xFFFF);
            for (int again = 0; again < 9 && now == old; ++again)
                now = (uint16_t)(old & (rqz_v1_runtime_main_random_mask(rt, 0x7FFFFFFF) & 0xFFFF));
            c.wounds = now;
        }
        c.status |= (1u << 9) | (1u << 13);
        break;
    }
    default: break;
    }
    // The health gain of type 14 has no limit of its own and relies on this clamp.
    c.stamina = std::min(c.stamina, c.max_stamina);
    c.health = std::min(c.health, c.max_health);
    to_empty_flask(h);
    return swallowed(rt, h);
}
