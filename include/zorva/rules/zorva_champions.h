// Title E's champions: the 20-champion roster read from RLOWFIX.BIN, the
// party of up to four with its leader, encumbrance, the champion pool blob
// ("CHPN", big-endian) that saves carry, the champion-panel rectangles of
// TK.BIN and the party formation.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
    ZORVA_POOL_SLOTS = 24,
    ZORVA_ROSTER_COUNT = 20,
    ZORVA_PARTY_MAX = 4,
    ZORVA_INVENTORY_BYTES = 30,
    ZORVA_EQUIPMENT_SLOTS = 11,
    ZORVA_CHAMPION_BLOB_RECORD = 274,
    ZORVA_CHAMPION_BLOB_HEADER = 24,
    ZORVA_CHANGE_LOAD = 256,
    ZORVA_CHANGE_VITALS = 768,
    ZORVA_CHANGE_DIED = 1792,
};

struct ZorvaChampion {
    char name[32];
    char title[64];
    uint8_t text_indexes[6];
    uint16_t text_references[6];
    int32_t champion_class, hit_points, max_hit_points, stamina, max_stamina, mana, max_mana;
    int32_t attributes[7], skills[4];
    int32_t food, water, alive, present, rebirth_mark, spare, extra_byte;
    uint8_t inventory[ZORVA_INVENTORY_BYTES];
    int32_t equipment[ZORVA_EQUIPMENT_SLOTS];  // slot 6 the weapon
    int32_t load, max_load, status_flags, change_flags, spare_word;
};

struct ZorvaChampionPool {
    ZorvaChampion champions[ZORVA_POOL_SLOTS];
    int32_t roster_count;
    int32_t party[ZORVA_PARTY_MAX];
    int32_t party_count, leader_slot, verbose;
    int32_t spare;  // the champion screen's label flag; nothing sets it
};

// 1 on success, 0 otherwise.
int zorva_v1_champions_init_from_rlowfix(ZorvaChampionPool *pool, const uint8_t *bytes,
                                         size_t size);
// The new party slot, or -1.
int zorva_v1_champion_recruit(ZorvaChampionPool *pool, int roster_index);
int zorva_v1_champion_recruit_and_advance(ZorvaChampionPool *pool, int roster_index, int *next);
int zorva_v1_champion_in_party(const ZorvaChampionPool *pool, int roster_index);
int zorva_v1_champion_next_selectable(const ZorvaChampionPool *pool, int start, int direction);
int zorva_v1_champion_unrecruit_last(ZorvaChampionPool *pool);
int zorva_v1_champion_resurrect(ZorvaChampionPool *pool, int party_slot);
int zorva_v1_champion_on_death_update_leader(ZorvaChampionPool *pool, int roster_index);
int zorva_v1_champion_cycle_leader(ZorvaChampionPool *pool);
int zorva_v1_champion_cycle_leader_previous(ZorvaChampionPool *pool);

size_t zorva_v1_champion_pool_serialize_size(const ZorvaChampionPool *pool);
// Bytes written, 0 on failure.
size_t zorva_v1_champion_pool_serialize(const ZorvaChampionPool *pool, uint8_t *buffer,
                                        size_t capacity);
// 0; -1 missing or short, -2 wrong magic, -3 wrong version. A refused blob
// leaves the pool as it was.
int zorva_v1_champion_pool_deserialize(ZorvaChampionPool *pool, const uint8_t *bytes, size_t size);

int zorva_v1_champion_vi_altar_rebirth(ZorvaChampion *champion, int mark);
int zorva_champion_get_maximum_load(const ZorvaChampion *champion);
int zorva_champion_get_movement_ticks(const ZorvaChampion *champion);
void zorva_champion_decrement_stamina(ZorvaChampion *champion, int amount);
void zorva_champion_recalc_load(ZorvaChampion *champion);

struct ZorvaEngine;
int zorva_v1_encumbrance_move_ticks(const ZorvaChampion *champion, const ZorvaEngine *engine);
int zorva_v1_encumbrance_stamina_cost(const ZorvaChampion *champion, const ZorvaEngine *engine);
int zorva_v1_encumbrance_overloaded(const ZorvaChampion *champion);
int zorva_v1_encumbrance_ratio(const ZorvaChampion *champion);
void zorva_v1_encumbrance_recalc_max_load(ZorvaChampion *champion);

struct ZorvaPanelRect {
    int32_t x0, y0, x1, y1, kind, value;
};

enum : int32_t { ZORVA_PANEL_A = 12, ZORVA_PANEL_B = 4, ZORVA_PANEL_C = 8 };

// 0, or -1 (the tables before the failing one stay filled).
int zorva_v1_champion_panel_parse_tk_bin(const uint8_t *bytes, size_t size,
                                         ZorvaPanelRect table_a[ZORVA_PANEL_A],
                                         ZorvaPanelRect table_b[ZORVA_PANEL_B],
                                         ZorvaPanelRect table_c[ZORVA_PANEL_C]);
const ZorvaPanelRect *zorva_v1_panel_hit_test(const ZorvaPanelRect *rects, int count, int x, int y);

struct ZorvaFormation {
    int32_t positions[ZORVA_PARTY_MAX];  // 0, 1 front row; 2, 3 back row; -1 none
};

void zorva_v1_formation_init(ZorvaFormation *formation, int party_count);
void zorva_v1_formation_swap(ZorvaFormation *formation, int i, int j);
int zorva_v1_formation_is_front(const ZorvaFormation *formation, int i);
int zorva_v1_formation_slot_at(const ZorvaFormation *formation, int position, int party_count);
int zorva_v1_formation_melee_target(const ZorvaFormation *formation, int party_count, int roll);
int zorva_v1_formation_ranged_target(int count, int roll);
