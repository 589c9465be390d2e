// Title A's consumables: what eating, drinking water and drinking a potion do
// to a champion's statistics under the edition's statistic rule set, the
// mouth animation and the swallow sound. The rules change a statistics copy
// that the caller takes from the champion and puts back, and report what
// happened in a consumption plan.
#pragma once
#include <cstdint>

struct Tk1SoundState;

enum : int {
    TK1_CONSUME_WATER = 1,
    TK1_CONSUME_FOOD = 2,
    TK1_CONSUME_POTION = 3,
    TK1_POTION_EMPTY_FLASK = 20,
    TK1_SOUND_SWALLOW = 8,
    TK1_MOUTH_FRAME_COUNT = 4,
};

// The statistics a consumable changes (current values unless named).
struct Tk1V1ConsumerStatistics {
    int16_t strength;
    int16_t dexterity;
    int16_t wisdom;
    int16_t vitality;
    int16_t health, maximum_health;
    int16_t stamina, maximum_stamina;
    int16_t mana, maximum_mana;
    int16_t shield;
    int16_t food;
    int16_t water;
    uint16_t wounds;
    int32_t poison;
    int32_t rule_set;  // 1, 2 or any other value
};

struct Tk1V1ConsumptionPlan {
    int32_t kind;     // TK1_CONSUME_
    int32_t applied;
    int32_t used_up;  // the object leaves the hand
    int32_t one;
    int32_t amount;
    int32_t timeline_kind;  // 72 for the shield potion
    int32_t duration;       // shield potion only
    int32_t new_potion_type;
    int32_t potion_power;
    int32_t new_charges;
    const char *source;
};

// What the mouth was asked to do: words 1-3 gate the animation (consumed
// and animate) and the swallow sound (consumed and sound).
struct Tk1V1MouthRequest {
    int32_t champion;
    int32_t consumed;
    int32_t animate;
    int32_t sound;
};

struct Tk1V1MouthFrame {
    int32_t graphic;
    int32_t duration;
};

// The rule set of the running edition, by its graphics file's MD5 (hex).
int tk1_inventory_statistic_rules_for_graphics_md5_pc34(const char *checksum);
int tk1_inventory_food_amount_from_icon_pc34(int icon);
int tk1_inventory_junk_food_icon_from_type_pc34(int junk_type);

// 1 when the champion drank or ate; the plan is filled in every case.
int tk1_inventory_consume_water_junk_pc34(Tk1V1ConsumerStatistics *statistics, int icon,
                                          int charges, Tk1V1ConsumptionPlan *plan);
int tk1_inventory_consume_food_junk_pc34(Tk1V1ConsumerStatistics *statistics, int icon,
                                         Tk1V1ConsumptionPlan *plan);
// `random_values` are the 16-bit draws the health potion ANDs into the
// wounds; past the end 0xFFFF is used.
int tk1_inventory_consume_potion_pc34(Tk1V1ConsumerStatistics *statistics, int potion_type,
                                      int power, const uint16_t *random_values,
                                      int random_value_count, Tk1V1ConsumptionPlan *plan);

// 4 and the frames when the request asks for the animation; 0 otherwise or
// for fewer than 4 frames of room. Without frames it answers 4 unwritten.
int tk1_inventory_consumables_mouth_animation_pc34(const Tk1V1MouthRequest *request,
                                                   Tk1V1MouthFrame *frames, int capacity);
// Asks for the swallow sound at (x, y) when the request wants it; 1 when asked.
int tk1_inventory_consumables_route_swallow_sound_pc34(const Tk1V1MouthRequest *request,
                                                       Tk1SoundState *sound, int x, int y);
const char *tk1_inventory_consumables_source_evidence_pc34();
