// Title D's world record: seven dungeons of up to eight levels, the party
// and progression, runtime objects, creatures, the records bound from
// Track 02, the items carried in the inventories and the countdown timers.
// One fixed-size record, always on the heap (it is large), reset in place;
// it owns no heap memory, so a scratch copy is one more heap allocation
// and a plain copy.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/veskar_track02_spawn.h"
#include "veskar/formats/veskar_v1_campaign_mask.h"
#include "veskar/party/veskar_v1_champions.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/formats/veskar_v1_track02_words.h"
#include "veskar/formats/veskar_v1_track19.h"

enum : int {
    VESKAR_WORLD_DUNGEONS = 7,
    VESKAR_WORLD_LEVELS = 8,
    VESKAR_LEVEL_SIDE = 32,
    VESKAR_MAX_OBJECTS = 4096,
    VESKAR_MAX_CREATURES = 32,
    VESKAR_MAX_SOURCE_MONSTERS = 256,
    VESKAR_MAX_GENERATORS = 64,
    VESKAR_MAX_SOURCE_OBJECTS = 4096,
    VESKAR_MAX_ACTUATOR_EVENTS = 256,
    VESKAR_MAX_SQUARE_STATES = 1024,
    VESKAR_MAX_OBJECT_STATES = 1024,
    VESKAR_MAX_TIMERS = 16,
};

enum : uint32_t {
    VESKAR_OBJECT_IN_DUNGEON = 1u << 0,  // a Track 02 item lying in the dungeon
    VESKAR_OBJECT_REMOVED = 1u << 3,
    VESKAR_OBJECT_COORD_TELEPORTER = 1u << 6,
    VESKAR_TIMER_ACTIVE = 1u << 0,
    VESKAR_TIMER_PAUSED = 1u << 1,
    VESKAR_TIMER_FIRED = 1u << 2,
};

struct VeskarV1LevelState {
    int32_t level;
    int32_t width, height;
    int32_t block_value;
    int16_t header_value;
    int16_t header_word_a, header_word_b, header_word_c;
    uint8_t header_flags;
    uint8_t source_verified;
    uint8_t item_authority;
    int16_t level_word_a, level_word_b;
    int32_t entrance_x, entrance_y;
    int32_t load_words[2];  // 0 and 1 at every load
    uint8_t raw_squares[VESKAR_LEVEL_SIDE][VESKAR_LEVEL_SIDE];  // [y][x]
    uint8_t squares[VESKAR_LEVEL_SIDE][VESKAR_LEVEL_SIDE];      // [y][x]
    int32_t placed_object_count;
    int32_t header_byte_7;
};

struct VeskarV1Object {
    int32_t id;
    uint8_t kind;
    uint8_t state;
    int16_t zero;
    int32_t x, y, level, dungeon;
    int32_t value_a, value_b, value_c;
    uint32_t flags;
    uint16_t thing_id, next_thing, thing_index;
    uint8_t thing_type, cell, from_track02;
    uint8_t source_dungeon, source_level, source_x, source_y;
    uint8_t data_length;
    uint8_t data[16];
    uint8_t attributes[8];
    uint8_t extra_byte;
    uint8_t pad;
    int16_t value16;
    uint8_t value32[4];  // unaligned in the original's 96-byte record
    uint8_t class_marker, confirmed;
    int32_t property_a;
    int16_t property_b;
};
static_assert(sizeof(VeskarV1Object) == 96);

struct VeskarV1InventorySource {
    uint8_t present;
    uint8_t thing_type;
    uint8_t name_index;     // 0-65; the inventory byte equals it, or 126 for 0
    uint8_t attributes[8];  // attributes 1-8 (source bytes 3-10)
    uint8_t pad;
    uint16_t thing_id, next_thing, thing_index;
    uint8_t cell, from_track02;
    uint8_t source_dungeon, source_level, source_x, source_y;
    int16_t value16;
    uint8_t value32[4];
    uint8_t class_marker, confirmed;
    int32_t property_a;
    int16_t property_b;
    uint8_t data_length;
    uint8_t data[16];
};
static_assert(sizeof(VeskarV1InventorySource) == 56);

struct VeskarV1Timer {
    int32_t id;
    int32_t kind;  // 1 repeating, else one-shot
    int32_t level;
    int32_t countdown;
    int32_t period;
    uint32_t flags;  // VESKAR_TIMER_*
    uint64_t payload;
};

struct VeskarV1SourceMonster {
    int32_t dungeon, level, x, y;
    uint16_t thing_id, thing_index;
    int16_t raw_word;
    uint8_t creature_kind, byte_b, member_code, byte_15;
    int16_t word_14, zero_word;
    int16_t member_hp[4];
    uint8_t raw_length;
    uint8_t raw[16];
};

struct VeskarV1Creature {
    int32_t id;
    uint8_t kind, level;
    int32_t dungeon, x, y, hp, max_hp;
    int32_t zero_a[4];
    int32_t target;
    int32_t zero_b[2];
    int32_t alive;
    int32_t zero_c[4];
    int16_t thing_id, thing_index, raw_word;
    uint8_t byte_b, member_flags, member_index, member_count, byte_15;
    int16_t word_14, zero_word;
    uint8_t state;
    uint8_t raw_length;
    uint8_t raw[16];
};

struct VeskarV1Generator {
    int32_t dungeon, level, x, y;
    uint16_t thing_id, thing_index;
    uint8_t type;  // 6
    int16_t parameter_word;
    uint8_t p[14];  // p2-p15; p12 (p[10]) is armed
};

struct VeskarV1SourceObject {
    int32_t dungeon, level, x, y;
    uint16_t thing_id, next_thing, thing_index;
    uint8_t thing_type, cell, data_length;
    uint8_t data[16];
};

struct VeskarV1SourceActuatorEvent {
    uint64_t due_tick;
    uint16_t thing_id, thing_index;
    int16_t dungeon;
    uint16_t level;
    uint8_t source_x, source_y, target_x, target_y, target_cell, action, local, aux_flag, delay, zero;
    uint16_t local_word;
    uint32_t zero_word;
};

struct VeskarV1SourceSquareState {
    int16_t dungeon, level;
    uint8_t x, y, square_byte;
};

struct VeskarV1SourceObjectState {
    int16_t dungeon, level;
    uint16_t thing_id, thing_index, word;
    uint8_t thing_type;
};

struct VeskarV1RuntimeMediaSurface {
    uint32_t present, valid;
    char md5[33];
    int32_t route_bit;
    uint16_t map_width;   // 1-256
    uint16_t map_height;  // 1-8
    uint64_t span_offset, span_end;
    // The route's tile rows stay with the start-up receipt, which the world
    // outlives: the world keeps their identity (FNV-1a 32 of the packed
    // map), never a pointer to them.
    uint32_t rows_digest;
    int32_t data_length;
    uint8_t map[2048];
};

// The runtime identity of the start-up media capture.
struct VeskarV1RuntimeIdentity {
    uint32_t present;
    uint32_t variant;
    uint16_t word;
    uint32_t value;
};

struct VeskarV1SelectedBank {
    uint32_t present, valid;
    int32_t kind, dungeon, level;
    int32_t route_bit;
    uint32_t surface_valid;
    char md5[33];
    uint64_t span_offset, span_end;
    uint32_t rows_digest;  // the surface's, as above
    uint16_t map_width, map_height;
    int32_t data_length;
    uint32_t identity_value;
    uint64_t generation;
};

struct VeskarV1RuntimeMedia {
    uint32_t ready;
    uint32_t surface_mask;   // 15 when complete
    uint32_t surface_check;  // XOR of route bit plus data length
    uint32_t spare;
    VeskarV1RuntimeMediaSurface surfaces[4];
    uint32_t loader_present, loader_valid, loader_one;
    char loader_md5[33];
    int32_t loader_fact_a, loader_fact_b;
    uint64_t loader_source_offset, loader_length;
    int32_t loader_fact_c;
    int32_t loader_one_b;
    uint64_t envelope_offset, envelope_length;
    int32_t loader_fact_d;
    uint64_t consumer_offset, consumer_length;
    int32_t loader_fact_e;
    VeskarV1RuntimeIdentity identity;
    uint64_t generation;
    VeskarV1SelectedBank selected_bank;
    struct {
        uint32_t present, valid;
        uint32_t row;
        uint8_t block_identity[16];
        uint64_t value64;
        uint16_t value16;
        uint8_t signature[8];
        // The payload is named by its offsets and hash in block_identity:
        // the disc image it lies in is not the world's.
    } level_data_block;
};

struct VeskarV1MapTail {
    uint8_t bytes[8];
    uint32_t word;
};

struct VeskarV1World {
    VeskarV1LevelState levels[VESKAR_WORLD_DUNGEONS][VESKAR_WORLD_LEVELS];
    int32_t level_loaded[VESKAR_WORLD_DUNGEONS][VESKAR_WORLD_LEVELS];
    VeskarV1MapTail map_tails[VESKAR_WORLD_DUNGEONS];
    int16_t extra_word_counts[VESKAR_WORLD_DUNGEONS];
    uint8_t dungeon_loaded[VESKAR_WORLD_DUNGEONS];
    VeskarV1Progression progression;
    VeskarV1Party party;
    VeskarV1Object objects[VESKAR_MAX_OBJECTS];
    uint32_t object_count;
    VeskarV1Creature creatures[VESKAR_MAX_CREATURES];
    uint32_t creature_count;
    VeskarV1SourceMonster source_monsters[VESKAR_MAX_SOURCE_MONSTERS];
    uint32_t source_monster_count;
    VeskarV1Track02SpawnSource spawn_source;
    uint32_t spawn_source_edition;
    VeskarV1Track19ItemNameBank track19_item_names;
    VeskarV1Track02ItemNameSource item_name_sources[VESKAR_WORLD_DUNGEONS];
    VeskarV1Track02RetrievalTexts retrieval_texts;
    VeskarV1Track02CampaignMaskSource campaign_mask_source;
    uint8_t campaign_completion;
    VeskarV1Generator generators[VESKAR_MAX_GENERATORS];
    uint32_t generator_count;
    VeskarV1SourceObject source_objects[VESKAR_MAX_SOURCE_OBJECTS];
    uint32_t source_object_count;
    VeskarV1SourceActuatorEvent source_actuator_events[VESKAR_MAX_ACTUATOR_EVENTS];
    uint32_t source_actuator_event_count;
    VeskarV1SourceSquareState square_states[VESKAR_MAX_SQUARE_STATES];
    uint32_t square_state_count;
    VeskarV1SourceObjectState object_states[VESKAR_MAX_OBJECT_STATES];
    uint32_t object_state_count;
    VeskarV1InventorySource inventory_sources[VESKAR_PARTY_CHAMPIONS][VESKAR_CHAMPION_SLOTS];
    int32_t generator_cooldowns[VESKAR_MAX_GENERATORS];
    int64_t generator_clocks[VESKAR_MAX_GENERATORS];
    int32_t generator_state;
    VeskarV1Timer timers[VESKAR_MAX_TIMERS];
    uint32_t timer_count;
    uint64_t tick_count;
    int32_t current_dungeon;
    int32_t current_level;
    int32_t transition_pending;
    int32_t transition_kind;  // 1 stairs, 2 teleport, 3 dungeon exit
    int32_t transition_level;
    int32_t transition_x, transition_y;
    uint8_t quest_item_count;
    uint8_t exit_open;
    int32_t reset_word;  // zeroed by the dungeon reset; nothing reads it
    VeskarV1RuntimeMedia runtime_media;
    uint32_t dungeon_text_count;  // 0-64
    char dungeon_texts[64][256];
    uint32_t text_source_dungeon;
    uint32_t source_text_word_count;  // 0-1,024
    uint16_t source_text_words[1024];
    uint32_t source_text_token_count;  // 0-3,072
    VeskarV1Track02TextToken source_text_tokens[VESKAR_TEXT_CODES_MAX];
    uint64_t hash_seed;
};

// The timer ids of the whole run; starts at 1, never reset.
extern int32_t g_next_timer_id;

void veskar_v1_world_init(VeskarV1World *world);
VeskarV1World *veskar_v1_world_init_runtime(VeskarV1World *world);
void veskar_v1_world_reset_for_dungeon(VeskarV1World *world, int dungeon);
int veskar_v1_world_get_square(const VeskarV1World *world, int x, int y);
int veskar_v1_world_track02_runtime_tile(const VeskarV1World *world, int dungeon, int level, int x, int y,
                                         uint8_t *out);
void veskar_v1_party_place(VeskarV1World *world, int x, int y, int facing);
// 0 with the new id in the stored copy and the caller's record; -1 when
// full or when no id is left.
int veskar_v1_object_place(VeskarV1World *world, VeskarV1Object *object);
int veskar_v1_object_remove(VeskarV1World *world, int32_t id);
VeskarV1Object *veskar_v1_object_at(VeskarV1World *world, int level, int x, int y);
VeskarV1Object *veskar_v1_object_at_in_dungeon(VeskarV1World *world, int dungeon, int level, int x, int y);
VeskarV1Object *veskar_v1_object_by_id(VeskarV1World *world, int32_t id);
int veskar_v1_object_set_state(VeskarV1World *world, int32_t id, uint8_t state);
int veskar_v1_object_set_flag(VeskarV1World *world, int32_t id, uint32_t bits);
int veskar_v1_object_clear_flag(VeskarV1World *world, int32_t id, uint32_t bits);
VeskarV1InventorySource *veskar_v1_inventory_source_at(VeskarV1World *world, int champion, int slot);
int veskar_v1_world_source_level_verified(const VeskarV1World *world);
// 1 when the source is a genuine Track 02 item: its record decodes to the
// identity and attributes it carries, its property is its dungeon's and, on
// a verified level, the thing is one of the level's.
int veskar_v1_inventory_source_record_matches(const VeskarV1World *world, const VeskarV1InventorySource *source);
int veskar_v1_drop_inventory_source_item(VeskarV1World *world, int champion, int slot, int x, int y);
int veskar_v1_swap_inventory_source_slots(VeskarV1World *world, int champion, int slot_a, int slot_b);
int veskar_v1_timer_add(VeskarV1World *world, int kind, int level, int countdown, int period, uint64_t payload);
int veskar_v1_timer_remove(VeskarV1World *world, int32_t id);
int veskar_v1_timer_pause(VeskarV1World *world, int32_t id);
int veskar_v1_timer_resume(VeskarV1World *world, int32_t id);
void veskar_v1_timers_clear_level(VeskarV1World *world, int level);
void veskar_v1_tick_timers(VeskarV1World *world);
