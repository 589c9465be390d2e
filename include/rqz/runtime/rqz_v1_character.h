// Title B's champion and party records, stored whole in the program's own
// saves (little-endian byte images of exactly these layouts), their
// defaults, the operations on one champion (statistics, skills, load,
// speed, death, resurrection, reincarnation) and on the party inside the
// runtime (skill levels, the scripts' level-up test, speed, the spell
// caster), and the reading of a title A party file.
#pragma once
#include <cstddef>
#include <cstdint>

struct RqzV1Runtime;

enum : int {
    RQZ_CHAMPION_SLOTS = 30,
    RQZ_CHAMPION_SKILLS = 20,
    RQZ_CHAMPION_STATISTICS = 7,  // strength, dexterity, wisdom, vitality, anti-magic, anti-fire, luck
    RQZ_TK1_PARTY_HEADER = 24,
    RQZ_TK1_PARTY_RECORD = 116,
};
enum : uint16_t {
    RQZ_CHAMPION_MALE = 1u << 4,
    RQZ_CHAMPION_DEAD = 1u << 11,
    RQZ_CHAMPION_REINCARNATED = 1u << 12,
    RQZ_WOUND_LEGS = 1u << 4,
    RQZ_WOUND_FEET = 1u << 5,
};

struct RqzV1Champion {
    char name[16];
    char title[20];
    uint8_t portrait[3712];  // 32x29, packed 4-bit or one 32-bit word a pixel
    int16_t health, max_health, stamina, max_stamina, mana, max_mana;
    int16_t statistics[RQZ_CHAMPION_STATISTICS][3];  // minimum, current, maximum
    uint8_t legacy_skill_levels[16];
    uint8_t experience_valid;
    uint8_t reserved_3819[5];
    uint32_t experience[RQZ_CHAMPION_SKILLS];
    int16_t temporary_experience[RQZ_CHAMPION_SKILLS];
    uint16_t slots[RQZ_CHAMPION_SLOTS];  // 0xFFFF empty
    uint8_t cell;
    uint8_t direction;
    uint16_t recruit_direction;
    uint16_t carried_4008;
    uint8_t carried_4010[2];
    uint8_t carried_4012[4];
    uint8_t carried_4016[4];
    uint8_t action_index;  // 255 none
    uint8_t reserved_4021;
    uint16_t damage_received;
    int16_t action_event;       // -1 none
    int16_t hide_damage_event;  // -1 none
    uint16_t status;
    uint16_t wounds;
    uint16_t poison_total;
    uint8_t poison;
    uint8_t reserved_4035;
    uint16_t food, water, load, shield, shield_bonus;
    uint8_t reserved_4046[2];
    uint32_t carried_4048;
    uint16_t carried_4052;  // the rqzwin saves' champion identity
    uint8_t carried_4054[4];
    uint16_t carried_4058;
    int16_t carried_4060;  // -1 by default
    uint8_t carried_4062;  // 2 by default
    uint8_t reincarnation_divisor;  // 0 counts as 8
    uint8_t reincarnation_boosts;
    uint8_t reserved_4065[3];
};
static_assert(sizeof(RqzV1Champion) == 4068, "the champion's save image is 4,068 bytes");
static_assert(offsetof(RqzV1Champion, health) == 3748 && offsetof(RqzV1Champion, experience) == 3824 &&
                  offsetof(RqzV1Champion, slots) == 3944 && offsetof(RqzV1Champion, status) == 4028 &&
                  offsetof(RqzV1Champion, carried_4060) == 4060,
              "champion layout");

struct RqzV1PartyState {
    RqzV1Champion champions[4];
    int32_t champion_count;
    int32_t imported;
    int32_t import_source;  // 2 for a title A party
    char import_path[256];
    int32_t reserved_16540;
    int32_t facing;
    int32_t leader;        // -1 none
    int32_t magic_caster;  // -1 none
    int32_t map_x;
    int32_t map_y;
    uint16_t leader_hand;  // 0xFFFF none
    uint8_t reserved_16566[62];
};
static_assert(sizeof(RqzV1PartyState) == 16628, "the party's save image is 16,628 bytes");
static_assert(offsetof(RqzV1PartyState, champion_count) == 16272 && offsetof(RqzV1PartyState, leader_hand) == 16564,
              "party layout");

void rqz_v1_champion_init(RqzV1Champion *champion);
int rqz_v1_champion_get_stat(const RqzV1Champion *champion, int statistic, int which);
void rqz_v1_champion_set_stat(RqzV1Champion *champion, int statistic, int which, int value);
int rqz_v1_champion_get_skill(const RqzV1Champion *champion, int skill);
void rqz_v1_champion_set_skill(RqzV1Champion *champion, int skill, int level);
int rqz_v1_champion_get_load(const RqzV1Champion *champion);
void rqz_v1_champion_recompute_load(RqzV1Champion *champion);
int rqz_v1_champion_get_maximum_load(const RqzV1Champion *champion);
int rqz_v1_champion_get_movement_ticks(const RqzV1Champion *champion);
int rqz_v1_champion_is_overloaded(const RqzV1Champion *champion);
int rqz_v1_champion_is_dead(const RqzV1Champion *champion);
int rqz_v1_champion_kill(RqzV1Champion *champion);
int rqz_v1_champion_resurrect(RqzV1Champion *champion);
int rqz_v1_champion_reincarnate(RqzV1Champion *champion);

void rqz_v1_character_init_default(RqzV1PartyState *party);
// A title A party file: the champion count, or -1 (party untouched) for a
// missing argument, a short header or a count of 0.
int rqz_v1_character_import_tk1_save(RqzV1PartyState *party, const char *path);
int rqz_v1_character_import_tk1_buffer(RqzV1PartyState *party, const uint8_t *bytes, size_t length);
void parse_tk1_champion_record(const uint8_t *record, RqzV1Champion *champion);

int rqz_v1_runtime_first_living_champion(const RqzV1PartyState *party);
// -1 refused, 0 already the caster, 1 changed.
int rqz_v1_runtime_set_magic_caster(RqzV1Runtime *runtime, int caster);
// A champion's half-entered spell as the runtime keeps it: the rune row
// entered next and four rune codes (0 ends the line). They lie in the
// record's carried bytes where the title's saves keep them: the row in the
// first byte at 4016, the runes in the four at 4012. 1 for a champion of
// the installed party, else 0 with nothing read or written.
int rqz_v1_runtime_get_champion_runes(const RqzV1Runtime *runtime, int champion, uint8_t runes[4], int *row);
int rqz_v1_runtime_set_champion_runes(RqzV1Runtime *runtime, int champion, const uint8_t runes[4], int row);
// The champion's current mana, as a rune paid for in the spell panel
// leaves it. 1 for a champion of the installed party, else 0.
int rqz_v1_runtime_set_champion_mana(RqzV1Runtime *runtime, int champion, int mana);
// Skill 0-19 in bits 0-4; bit 14 leaves out object bonuses, bit 15 the
// temporary experience. -1 for anything else, or when an object in the
// action hand or on the neck cannot be told apart (the objects' icons are
// not available yet).
int rqz_v1_runtime_get_champion_skill_level(const RqzV1Runtime *runtime, int champion, int skill_code);
int rqz_v1_runtime_imported_skill_level(const RqzV1Champion *champion, int skill);
int rqz_v1_runtime_rqzwin_prepare_add_to_skill(const RqzV1Runtime *runtime, int champion, int skill, int amount,
                                               uint32_t *new_experience, uint32_t *new_base_experience,
                                               int *base_skill);
struct RqzV1LevelUpReceipt {
    uint32_t valid, level_changes, champion, skill, base_skill, amount, zero;
    uint32_t old_experience, new_experience, old_base_experience, new_base_experience;
    uint32_t old_base_level, new_base_level;
};
int rqz_v1_runtime_rqzwin_dsa_levelup_prerequisite_receipt_pc34(const RqzV1Runtime *runtime, int champion, int skill,
                                                                int amount, RqzV1LevelUpReceipt *receipt);
int rqz_v1_runtime_rqzwin_dsa_levelup_prerequisite_current_pc34(const RqzV1Runtime *runtime,
                                                                const RqzV1LevelUpReceipt *receipt);
// The runtime forms: an empty feet slot adds nothing; an object there
// whose icon is not available yet adds nothing either.
int rqz_v1_runtime_champion_maximum_load_pc34_compat(const RqzV1Runtime *runtime, int champion);
int rqz_v1_runtime_champion_movement_ticks_pc34_compat(const RqzV1Runtime *runtime, int champion);
int rqz_v1_runtime_party_movement_ticks_pc34_compat(const RqzV1Runtime *runtime);
const char *rqz_v1_character_source_evidence();
