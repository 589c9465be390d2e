#include "rqz_v1_champion_actions.h"

#include "rqz_v1_squares.h"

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
