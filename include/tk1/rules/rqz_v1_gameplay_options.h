// Process-wide gameplay options of title B that the shared world rules of
// titles A and B consult, and the reincarnation penalty that one of them
// switches on. Every option starts off (0); a setter stores 1 for any non-zero
// value. Nothing in the program switches them on yet.
#pragma once
#include <cstdint>

struct Tk1Champion;

int rqz_v1_neophyte_skills_mode_get();
void rqz_v1_neophyte_skills_mode_set(int on);
// 1 when skill level 0 is to be named "NEOPHYTE" (level 0 and the option on).
int rqz_v1_neophyte_display_for_level(int level);

int rqz_v1_projectile_speed_normalization_get();
void rqz_v1_projectile_speed_normalization_set(int on);

int rqz_v1_reincarnation_mode_get();
void rqz_v1_reincarnation_mode_set(int on);
// Stores the three reincarnation values (only the second, the statistic
// divisor, is read), or the defaults 2, 8, 3 for null.
void rqz_v1_reincarnation_config(const int32_t *values);
// With the reincarnation option on: halves health, stamina and mana (current
// cut to the new maximum) and lowers each attribute by attribute / divisor,
// maximum set alike. Off, or for null, the champion is left alone. Returns it.
Tk1Champion *rqz_v1_reincarnation_penalty_apply(Tk1Champion *champion);

// Which operand the stamina adjustment halves (F0306's plain form).
int rqz_v1_stamina_compiler_order_get();
void rqz_v1_stamina_compiler_order_set(int on);
