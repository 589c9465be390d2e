/*
 * Holds the switches for optional gameplay rules as file-level state, one value for the whole
 * process, with setters that store 0 or 1 whatever non-zero value comes in. The reincarnation rule
 * adds three configurable numbers, and its penalty changes the champion in place when that switch
 * is on.
 */
#include "tk1/rules/rqz_v1_gameplay_options.h"

#include "tk1/world/tk1_champion.h"

namespace {

int s_neophyte_skills = 0;
int s_projectile_speed_normalization = 0;
int s_reincarnation = 0;
int s_stamina_compiler_order = 0;

constexpr int32_t kReincarnationDefaults[3] = {2, 8, 3};
int32_t s_reincarnation_values[3] = {2, 8, 3};

// The third element is left alone. Halving rounds down, so 7 of 9 becomes 3 of 4, and the first
// never ends above the second.
void halve_pair(uint16_t *triple) {
    triple[0] = (uint16_t)(triple[0] >> 1);
    triple[1] = (uint16_t)(triple[1] >> 1);
    if (triple[0] > triple[1]) triple[0] = triple[1];
}

}  // namespace

int rqz_v1_neophyte_skills_mode_get() { return s_neophyte_skills; }
void rqz_v1_neophyte_skills_mode_set(int on) { s_neophyte_skills = on ? 1 : 0; }
int rqz_v1_neophyte_display_for_level(int level) { return level == 0 && s_neophyte_skills; }

int rqz_v1_projectile_speed_normalization_get() { return s_projectile_speed_normalization; }
void rqz_v1_projectile_speed_normalization_set(int on) {
    s_projectile_speed_normalization = on ? 1 : 0;
}

int rqz_v1_reincarnation_mode_get() { return s_reincarnation; }
void rqz_v1_reincarnation_mode_set(int on) { s_reincarnation = on ? 1 : 0; }

// A null pointer restores 2, 8, 3; otherwise three values are read.
void rqz_v1_reincarnation_config(const int32_t *values) {
    const int32_t *from = values ? values : kReincarnationDefaults;
    for (int i = 0; i < 3; ++i) s_reincarnation_values[i] = from[i];
}

Tk1Champion *rqz_v1_reincarnation_penalty_apply(Tk1Champion *champion) {
    if (!champion || !s_reincarnation) return champion;
    halve_pair(champion->health);
    halve_pair(champion->stamina);
    halve_pair(champion->mana);
    // With the default 8, a value of 50 loses 50 / 8 = 6 and becomes 44.
    int32_t divisor = s_reincarnation_values[1] < 2 ? 1 : s_reincarnation_values[1];
    for (int i = 0; i < TK1_CHAMPION_ATTRIBUTE_COUNT; ++i) {
        int32_t value = champion->stat_current[i];
        int32_t lowered = value - value / divisor;
        if (lowered < 0) lowered = 0;
        champion->stat_current[i] = (int16_t)lowered;
        champion->stat_maximum[i] = (int16_t)lowered;
    }
    return champion;
}

int rqz_v1_stamina_compiler_order_get() { return s_stamina_compiler_order; }
void rqz_v1_stamina_compiler_order_set(int on) { s_stamina_compiler_order = on ? 1 : 0; }
