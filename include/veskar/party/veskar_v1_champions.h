// Title D's party: the hero (champion 0, "VESKAR") and up to three
// companions, built from the hero rosters on Track 02. The champion record
// is 256 bytes laid out as the original keeps it, because the world
// snapshot stores the four records byte for byte and the world hash covers
// them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/formats/veskar_v1_track02_words.h"

enum : int {
    VESKAR_CHAMPION_BYTES = 256,
    VESKAR_PARTY_CHAMPIONS = 4,
    VESKAR_PARTY_PACK_BYTES = 1024,
    VESKAR_CHAMPION_SLOTS = 30,
    VESKAR_ITEM_SOURCE_MARK = 126,  // the slot's identity lives in the world's inventory-source record
};

// Twenty 16-bit values, then twenty 32-bit ones: carried to and from the
// backup-memory save body as they stand.
struct VeskarV1ChampionSaveStats {
    uint16_t words[20];
    uint32_t longs[20];
};

struct VeskarV1Champion {
    char name[24];  // at most 23 characters
    uint8_t tag;    // 0xFF once a roster entry was applied or a companion slot reset
    uint8_t pad0[3];
    int32_t skill_class;  // 0-3: the highest skill group, the lower on a tie
    uint8_t alive;
    uint8_t pad1;
    int16_t hp, hp_max;
    int16_t stamina, stamina_max;
    int16_t mana, mana_max;
    int16_t attributes[7];    // attribute 1 sets the carrying capacity
    int16_t skill_levels[4];  // the highest roster skill of each group
    VeskarV1ChampionSaveStats save_stats;  // the hero's statistics of the backup-memory save
    uint8_t status;  // any bit costs 1 hit point per move
    uint8_t pad2;
    uint16_t conditions;
    uint8_t inventory[VESKAR_CHAMPION_SLOTS];  // item ids, 0 empty
    uint8_t slot_marks[18];                    // 0xFF after every build or reset
    int16_t load;
    int16_t max_load;
    int16_t reserve_a, reserve_b;  // travel reserves
    uint8_t tail[8];
};
static_assert(sizeof(VeskarV1Champion) == VESKAR_CHAMPION_BYTES);
static_assert(offsetof(VeskarV1Champion, skill_class) == 28);
static_assert(offsetof(VeskarV1Champion, hp) == 34);
static_assert(offsetof(VeskarV1Champion, attributes) == 46);
static_assert(offsetof(VeskarV1Champion, save_stats) == 68 && sizeof(VeskarV1ChampionSaveStats) == 120);
static_assert(offsetof(VeskarV1Champion, status) == 188);
static_assert(offsetof(VeskarV1Champion, inventory) == 192);
static_assert(offsetof(VeskarV1Champion, load) == 240);
static_assert(offsetof(VeskarV1Champion, tail) == 248);

struct VeskarV1Party {
    VeskarV1Champion champions[VESKAR_PARTY_CHAMPIONS];
    int32_t champion_count;  // 0-4; only the first are live
    int32_t leader;          // negative: none
    uint32_t altar_credit;
    int16_t x, y;
    uint8_t facing;  // 0 north, 1 east, 2 south, 3 west
    int32_t pit_guard;
    uint32_t spare_word;
};

// The same shape for both rosters: a US entry is converted field by field.
struct VeskarV1RosterRecord {
    uint32_t present;
    char name[24];
    uint16_t hit_points, stamina, mana;
    uint8_t attributes[7];
    uint8_t skills[16];
};

void veskar_v1_party_init(VeskarV1Party *party, int unused);
// Builds the hero from roster entry 0 of the disc's roster; 1, or 0 when
// the party has champions, the variant has no roster the hero may use or
// the roster cannot be read.
int veskar_v1_party_init_veskar_from_track02(VeskarV1Party *party, const uint8_t *track02, uint64_t length,
                                             const char *md5_text);
// The same for a caller that has just proven the image's digest: a proof
// that covers these bytes spares the roster reader a second hash of them.
struct VeskarV1Track02Proof;
int veskar_v1_party_init_veskar_from_track02_proven(VeskarV1Party *party, const uint8_t *track02, uint64_t length,
                                                    const char *md5_text, const VeskarV1Track02Proof *proof);
// Every live champion refreshed from its roster entry (by name, or by slot
// when unnamed); 0 with nothing changed when a name matches no entry.
int veskar_v1_party_refresh_us_source_records(VeskarV1Party *party, const uint8_t *track02, uint64_t length,
                                              const char *md5_text);
// The refresh of either language taking the caller's proof of the image
// instead of hashing it again.
struct VeskarV1Track02Proof;
int veskar_v1_party_refresh_source_records_proven(VeskarV1Party *party, int us, const uint8_t *track02,
                                                  uint64_t length, const char *md5_text,
                                                  const VeskarV1Track02Proof *proof);
int veskar_v1_party_refresh_jp_source_records(VeskarV1Party *party, const uint8_t *track02, uint64_t length,
                                              const char *md5_text);
void apply_jp_record_to_champion(VeskarV1Champion *champion, const VeskarV1RosterRecord *entry);
VeskarV1RosterRecord veskar_v1_roster_record_from_jp(const VeskarV1JpRosterEntry &entry);
VeskarV1RosterRecord veskar_v1_roster_record_from_us(const VeskarV1UsRosterEntry &entry);

int veskar_v1_companion_available_in_dungeon(int companion, int dungeon);
// 0, or -1 for a slot outside 1-3, an id outside 1-7 or companion 6 in
// dungeon 1.
int veskar_v1_party_set_companion(VeskarV1Party *party, int slot, int companion, int dungeon);
void veskar_v1_champion_reset_inventory(VeskarV1Champion *champion);
VeskarV1Party *veskar_v1_party_recalculate_loads(VeskarV1Party *party);
void veskar_v1_party_dungeon_entry_reset(VeskarV1Party *party);
void veskar_v1_party_dungeon_exit(VeskarV1Party *party, const void *startup_state);

VeskarV1Champion *veskar_v1_party_getChampion(VeskarV1Party *party, int index);
const VeskarV1Champion *veskar_v1_party_getChampion_c(const VeskarV1Party *party, int index);
VeskarV1Champion *veskar_v1_party_leader(VeskarV1Party *party);
const VeskarV1Champion *veskar_v1_party_leader_c(const VeskarV1Party *party);
int veskar_v1_party_veskar_alive(const VeskarV1Party *party);
int16_t veskar_v1_party_total_health(const VeskarV1Party *party);
int veskar_v1_champion_is_alive(const VeskarV1Champion *champion);
int veskar_v1_champion_skill_level(const VeskarV1Champion *champion);

int veskar_v1_party_pack_size(void);
// The four champion records, little-endian; 1024, or 0 for a short buffer.
int veskar_v1_party_pack(const VeskarV1Party *party, uint8_t *buffer, size_t size);
// Always four champions afterwards; 0, or -1 for a short buffer.
int veskar_v1_party_unpack(VeskarV1Party *party, const uint8_t *buffer, size_t size);
// One champion record to and from its 256 little-endian bytes.
void veskar_v1_champion_to_bytes(const VeskarV1Champion *champion, uint8_t out[VESKAR_CHAMPION_BYTES]);
void veskar_v1_champion_from_bytes(VeskarV1Champion *champion, const uint8_t in[VESKAR_CHAMPION_BYTES]);
int veskar_v1_champion_block_size(void);
int veskar_v1_champion_block_size_PHASE3(void);
const char *veskar_v1_champions_source_evidence(void);
