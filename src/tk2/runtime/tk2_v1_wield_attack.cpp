#include "tk2_v1_wield_attack.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

int tk2_v1_TK2_move_075f_06bd_projectile_get_impact_attack(const Tk2ProjectileImpactInput *p,
                                                          Tk2ProjectileImpact *r) {
    if (!r) return 0;
    *r = Tk2ProjectileImpact{};
    if (!p) return 0;
    auto rand = [&](int32_t mask) { return p->random ? p->random(mask, p->context) & mask : 0; };
    const int32_t link = p->link & 0xFFFF;
    const int32_t db = p->database < 0 ? (link >> 10) & 15 : p->database;
    const int32_t e = std::max(p->energy, 0);
    r->valid = 1;
    r->kind = 3;
    r->energy = e;
    r->second_energy = std::max(p->second_energy, 0);
    int32_t base = 0;
    if (db == 15) {
        if (link == 0xFF81) {
            r->sub_kind = 1;
            r->random_used = 1;
            const int32_t a = rand(15);
            r->secondary = a + 10;
            base = rand(31) + a;
        } else if (link > 0xFF82) {
            r->kind = 5;
            r->sub_kind = link == 0xFF86 ? 3 : 4;
            if (link == 0xFF86) {
                r->secondary = e / 2;
                r->attack = e / 16 + 1;
            }
            return 1;
        } else {
            base = rand(15) + rand(15) + 10;
            r->kind = 1;
            r->sub_kind = 2;
            r->random_used = 1;
            if (link == 0xFF82) {
                r->kind = 7;
                base = e + 16 * base;
            }
        }
    } else {
        if (p->word) {
            r->word9 = p->word(link, 9, p->context);
            r->word9_queried = 1;
        }
        if (r->word9 != 0) {
            r->kind = 4;
            const int32_t s = (p->strength_word & 15) + 3;
            base = (s * s * (r->word9 + e / 2)) >> 7;
            r->word13 = p->word ? p->word(link, 13, p->context) : 0;
            r->word13_queried = 1;
            r->secondary = r->word13;
            if (r->word13 != 0 && rand(127) > e)
                r->secondary = std::max(r->secondary - (rand(r->word13 / 2) & (r->word13 / 2)), 0);
        }
        r->random_used = 1;
        const int32_t b = rand(1);
        if (p->weight) {
            r->weight = p->weight(link, p->context);
            r->weight_queried = 1;
        }
        base = b + base + r->weight;
        if (rand(511) < r->second_energy) base *= 2;
    }
    const int32_t h = ((base + e) >> 4) + 1;
    const int32_t m = h + (rand(h / 2) & (h / 2)) + rand(1);
    r->attack = std::max(std::min(m, 2 * e), 0);
    return 1;
}

const char *tk2_v1_TK2_move_075f_06bd_source_evidence(void) {
    return "The impact attack of a flying object or a cloud: clouds by their kind (the\n"
           "poison cloud from half its energy, the others from rolls), objects from their\n"
           "damage and poison words, the thrower's strength and their weight; capped at\n"
           "twice the energy.\n";
}

int tk2_runtime_wield_skill_level(const Tk2Champion *c, int index) {
    if (!c || index < 0 || index >= 20) return -1;
    uint32_t experience = 0;
    std::memcpy(&experience, reinterpret_cast<const uint8_t *>(c) + offsetof(Tk2Champion, skill_experience) +
                                 4 * (size_t)(index < 16 ? index + 4 : index),
                sizeof experience);
    if (experience < 64) return 0;
    int level = 1;
    while (experience >= 128 && level < 31) {
        experience >>= 1;
        ++level;
    }
    return level;
}
