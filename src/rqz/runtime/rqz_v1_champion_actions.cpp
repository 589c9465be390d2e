#include "rqz_v1_champion_actions.h"

#include <algorithm>

#include "rqz_v1_character.h"
#include "rqz_v1_objects.h"
#include "rqz_v1_squares.h"
#include "tk1_random.h"

namespace {

bool living_champion(const RqzV1Runtime *rt, int champion) {
    return rt && rt->party_active && champion >= 0 && champion < 4 &&
           champion < rt->party.champion_count && rt->party.champions[champion].health > 0;
}

bool is_launcher(int weapon_class) { return weapon_class >= 16 && weapon_class <= 47; }

}  // namespace

int rqz_v1_runtime_weapon_info_for_thing(const RqzV1Runtime *runtime, uint16_t thing,
                                         Tk1WeaponInfo *out) {
    if (!out) return 0;
    *out = Tk1WeaponInfo{0, 0, -1, 0, 0};
    if (!runtime || !runtime->own_dungeon || thing > 0xFFFD || ((thing >> 10) & 15) != 5) return 0;
    int size = 0;
    const uint8_t *r =
        rqz_v1_dungeon_get_thing_record(runtime->own_dungeon, thing, nullptr, nullptr, &size);
    if (!r || size < 4) return 0;
    return tk1_weapon_info_pc34(r[2] & 0x7F, out) == 1 ? 1 : 0;
}

int rqz_v1_launcher_takes_ammunition(int launcher_class, int ammunition_class) {
    if (launcher_class >= 16 && launcher_class <= 31) return ammunition_class == 10;
    if (launcher_class >= 32 && launcher_class <= 47) return ammunition_class == 11;
    return 0;
}

int rqz_v1_runtime_refill_ready_hand_after_shoot(RqzV1Runtime *runtime, int champion, int *slot,
                                                 uint16_t *thing) {
    if (slot) *slot = -1;
    if (thing) *thing = 0xFFFF;
    if (!living_champion(runtime, champion)) return 0;
    RqzV1Champion &c = runtime->party.champions[champion];
    Tk1WeaponInfo launcher;
    if (c.slots[0] != 0xFFFF ||
        !rqz_v1_runtime_weapon_info_for_thing(runtime, c.slots[1], &launcher) ||
        !is_launcher(launcher.weapon_class))
        return 0;
    static constexpr int kQuiver[4] = {12, 7, 8, 9};
    for (int s : kQuiver) {
        Tk1WeaponInfo ammunition;
        if (!rqz_v1_runtime_weapon_info_for_thing(runtime, c.slots[s], &ammunition) ||
            !rqz_v1_launcher_takes_ammunition(launcher.weapon_class, ammunition.weapon_class))
            continue;
        c.slots[0] = c.slots[s];
        c.slots[s] = 0xFFFF;
        if (slot) *slot = s;
        if (thing) *thing = c.slots[0];
        return 1;
    }
    return 0;
}

int rqz_v1_strength_weight_bonus(int maximum_load, int weight) {
    const int q = maximum_load / 16;
    const int c = q + ((q - 12) >> 1);
    if (weight <= q) return weight - 12;
    if (weight > c) return 2 * (c - weight);
    return (weight - q) >> 1;
}

int rqz_v1_runtime_f0312_action_hand_strength(const RqzV1Runtime *runtime, int champion,
                                              uint16_t thing, uint32_t *rng) {
    if (!runtime || !rng || champion < 0 || champion > 3 ||
        champion >= runtime->party.champion_count)
        return -1;
    const RqzV1Champion &c = runtime->party.champions[champion];
    const int strength = c.statistics[0][1];
    int s = F0732_COMBAT_RngRandom_Compat(rng, 16) + strength;
    int load = rqz_v1_runtime_champion_maximum_load_pc34_compat(runtime, champion);
    if (load <= 0) load = 8 * strength + 100;
    s += rqz_v1_strength_weight_bonus(load,
                                      rqz_v1_runtime_get_object_weight_pc34_compat(runtime, thing));
    Tk1WeaponInfo weapon;
    if (rqz_v1_runtime_weapon_info_for_thing(runtime, thing, &weapon)) {
        s += weapon.strength;
        const int k = weapon.weapon_class;
        int u = (k == 0 || k == 2)
                    ? std::max(rqz_v1_runtime_get_champion_skill_level(runtime, champion, 4), 0)
                    : 0;
        if (k >= 1 && k <= 15)
            u += std::max(rqz_v1_runtime_get_champion_skill_level(runtime, champion, 10), 0);
        else if (k >= 16 && k <= 111)
            u += std::max(rqz_v1_runtime_get_champion_skill_level(runtime, champion, 11), 0);
        s += 2 * u;
    }
    const int h = c.max_stamina >> 1;
    if (h >= 1 && c.stamina < h) s = s / 2 + c.stamina * (s / 2) / h;
    if (c.wounds & 8) s /= 2;
    s /= 2;
    return std::clamp(s, 0, 100);
}
