// Title D's campaign of seven dungeons: which one is current, which are
// locked, available, in progress or complete, which quest items are held;
// and the chapter marker, the text summary the start-up screens show.
// The 84-byte progression record is part of the world snapshot and hash,
// so its widths and zero bytes are kept exactly.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    VESKAR_DUNGEON_LOCKED = 0,
    VESKAR_DUNGEON_AVAILABLE = 1,
    VESKAR_DUNGEON_IN_PROGRESS = 2,
    VESKAR_DUNGEON_COMPLETE = 3,
};
enum : int { VESKAR_DUNGEONS = 7, VESKAR_PROGRESSION_BYTES = 84 };
enum : uint8_t { VESKAR_QUEST_ALL_ITEMS = 0x7F };

struct VeskarV1DungeonMeta {
    uint32_t number;
    char name[32];
    uint8_t level_count;
    uint8_t flag_a;
    uint8_t quest_item_bit;
    uint8_t flag_b;
};

struct VeskarV1Progression {
    uint32_t current_dungeon;  // 1-7
    uint32_t dungeon_states[VESKAR_DUNGEONS];
    uint8_t quest_items;  // bit d-1 for dungeon d
    uint8_t dungeon_item_count;
    uint8_t zero0[2];
    uint32_t item_reset_mode;
    uint8_t item_reset_applied;
    uint8_t persist_stats;
    uint8_t persist_inventory;
    uint8_t zero1;
    uint32_t dungeon_seeds[VESKAR_DUNGEONS];
    uint8_t level;
    uint8_t zero2[3];
    uint32_t spare;
    uint8_t quest_complete;
    uint8_t zero3[3];
};
static_assert(sizeof(VeskarV1Progression) == VESKAR_PROGRESSION_BYTES);

// The save slot as the marker reads it; nothing in the program builds one.
struct VeskarV1ChapterSaveSlot {
    uint32_t present;
    int32_t slot;
    char label[32];
    uint8_t dungeon;
};

// What the marker reads of the boot profile.
struct VeskarV1ChapterProfile {
    int32_t assets_verified;
    char region_tag[16];
    char region_text[32];
};

enum : uint32_t {
    VESKAR_MARKER_SKIP_NO_PROFILE = 0,
    VESKAR_MARKER_SKIP_NO_ASSET = 1,
    VESKAR_MARKER_OK_PROGRESSION_ONLY = 2,
    VESKAR_MARKER_OK_WITH_SAVE = 3,
    VESKAR_MARKER_OK_QUEST_COMPLETE = 4,
};

struct VeskarV1ChapterMarker {
    uint32_t verdict;
    uint32_t profile_present;
    uint32_t assets_verified;
    char region_tag[16];
    char region_text[32];
    char chapter[96];
    uint8_t quest_bits;
    uint8_t quest_item_total;  // always 7
    char quest_summary[96];
    char next_hint[96];
    VeskarV1ChapterSaveSlot save_slot;
    uint32_t save_present;
    char save_text[96];
};

VeskarV1Progression *veskar_v1_dungeon_progression_init(VeskarV1Progression *p);
const VeskarV1DungeonMeta *veskar_v1_dungeon_meta(int dungeon);
const char *veskar_v1_dungeon_name(int dungeon);
int veskar_v1_dungeon_next(int dungeon);
// 0 entered; -1 null or outside 1-7; -2 locked; -3 complete.
int veskar_v1_dungeon_enter(VeskarV1Progression *p, int dungeon);
int veskar_v1_dungeon_exit(VeskarV1Progression *p);
int veskar_v1_dungeon_advance(VeskarV1Progression *p);
int veskar_v1_quest_complete(const VeskarV1Progression *p);
// 1 recorded, 0 held already, -2 not the current dungeon's, -1 not one bit.
int veskar_v1_quest_item_collect(VeskarV1Progression *p, int item_bit);
uint8_t veskar_v1_quest_item_bitmask(const VeskarV1Progression *p);
int veskar_v1_item_reset_required(const VeskarV1Progression *p, int dungeon);
void veskar_v1_item_reset_mark_applied(VeskarV1Progression *p);
// Seeds may be null (then zero).
void veskar_v1_dungeon_progression_restore(VeskarV1Progression *p, uint8_t quest_bits, uint32_t dungeon,
                                           const uint32_t *seeds);
void veskar_v1_dungeon_progression_apply_campaign_completion(VeskarV1Progression *p, uint8_t mask);
const char *veskar_v1_dungeon_state_name(uint32_t state);
void veskar_v1_dungeon_progression_print(const VeskarV1Progression *p);
// The record as its 84 little-endian bytes, and back.
void veskar_v1_progression_to_bytes(const VeskarV1Progression *p, uint8_t out[VESKAR_PROGRESSION_BYTES]);
void veskar_v1_progression_from_bytes(VeskarV1Progression *p, const uint8_t in[VESKAR_PROGRESSION_BYTES]);

void veskar_v1_chapter_marker_init(VeskarV1ChapterMarker *marker);
// The quest items' names when a world can give them: item i (0-6) or null.
struct VeskarV1QuestItemNames {
    const char *name[VESKAR_DUNGEONS];
};
// The marker of a progression (null: none) under a profile (null: none),
// with a save slot (null: none) and item names (null: none); 0, or -1
// without a marker.
int veskar_v1_chapter_marker_compute_internal(const VeskarV1ChapterProfile *profile, const VeskarV1Progression *p,
                                           const VeskarV1ChapterSaveSlot *slot, const VeskarV1QuestItemNames *names,
                                           VeskarV1ChapterMarker *marker);
int veskar_v1_chapter_marker_compute(const VeskarV1ChapterProfile *profile, const VeskarV1Progression *p,
                                     const VeskarV1ChapterSaveSlot *slot, VeskarV1ChapterMarker *marker);
int veskar_v1_chapter_marker_compute_save(const VeskarV1ChapterProfile *profile, const VeskarV1Progression *p,
                                          const void *ignored, VeskarV1ChapterMarker *marker);
int veskar_v1_chapter_marker_format(const VeskarV1ChapterMarker *marker, char *buffer, size_t size);
int veskar_v1_chapter_marker_report(const VeskarV1ChapterMarker *marker, char *buffer, size_t size);
const char *veskar_v1_chapter_marker_verdict_name(uint32_t verdict);
const char *veskar_v1_dungeon_progression_source_evidence(void);
const char *veskar_v1_chapter_marker_source_evidence(void);
