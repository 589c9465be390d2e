// What title C does when a map is loaded: the list of graphics marked for
// loading with it, the sorted list of miscellaneous item kinds, the
// actuators that fire on leaving and entering a map, and the order of the
// map change itself. The world is reached through the caller's callbacks.
#pragma once
#include <cstdint>

#define TK2_DYN_LOAD_CAPACITY 400
#define TK2_DYN_LOAD_NONE 0xFFFF

// A graphics key: class, index, type, sub from the most significant byte
// down; 0xFF in a byte means any.
#define TK2_GDAT_KEY(c, i, t, s)                                       \
    (((uint32_t)(uint8_t)(c) << 24) | ((uint32_t)(uint8_t)(i) << 16) | \
     ((uint32_t)(uint8_t)(t) << 8) | (uint8_t)(s))

struct Tk2DynLoadEntry {
    uint16_t flags;  // 0 plain, 0x8001 first of a range, bit 15 high resolution
    uint8_t key[4];  // class, index, type, sub
};
struct Tk2DynLoadList {
    Tk2DynLoadEntry entries[TK2_DYN_LOAD_CAPACITY];
    int16_t count;
};

// The new entry's index; TK2_DYN_LOAD_NONE when the list is missing or full.
int tk2_v1_mark_dyn_load(Tk2DynLoadList *list, uint32_t key);
// A range from the key to the key with its last byte replaced by `last`.
int tk2_v1_mark_dyn_load_with_flag(Tk2DynLoadList *list, uint32_t key, uint8_t last);
int tk2_v1_mark_dyn_load_hires(Tk2DynLoadList *list, uint32_t key);

struct Tk2MapLoadContext {
    int (*graphics_word)(void *caller, int cls, int index, int type, int entry);
    void (*graphics_table)(void *caller, int c);
    // Map-load actuators.
    int (*columns)(void *caller);
    int (*rows)(void *caller);
    int (*square)(void *caller, int x, int y);
    uint16_t (*first_link)(void *caller, int x, int y);
    uint16_t (*next_link)(void *caller, uint16_t link);
    int (*actuator_type)(void *caller, uint16_t link);
    int (*actuator_flags)(void *caller, uint16_t link);  // its flags byte
    void (*activate)(void *caller, uint16_t link, int effect);
    // Map change, in the order they run.
    int (*map_test)(void *caller, int map);
    void (*unload)(void *caller);
    void (*enter)(void *caller, int last_walk_result);
    void (*load_part2)(void *caller);
    void (*prepare)(void *caller);
    int (*check)(void *caller);
    void (*fallback)(void *caller);
    void (*finish)(void *caller);
    int last_walk_result;
};

// The keys (13, low byte) and, for a word of 256 or more, (13, high byte) of
// the graphics word (class, index, 11, entry); the number of keys added.
int tk2_v1_mark_dyn_load_gdat_entry(const Tk2MapLoadContext *ctx, void *caller,
                                    Tk2DynLoadList *list, int cls, int index, int entry);

#define TK2_MISC_ITEM_LIST 40
struct Tk2MiscItemList {
    int16_t keys[TK2_MISC_ITEM_LIST];
    uint16_t codes[TK2_MISC_ITEM_LIST];
    uint16_t count;
    uint8_t loaded;
};
// Fills the list once from the graphics data; its count, -1 without a
// context or list.
int tk2_v1_load_miscitem(const Tk2MapLoadContext *ctx, void *caller, Tk2MiscItemList *list);

int tk2_v1_load_locallevel_dyn(void);  // nothing to do: 0

struct Tk2GraphicsTableRequest {
    uint16_t a, b, c;
};
int tk2_v1_load_locallevel_graphics_table(const Tk2MapLoadContext *ctx, void *caller,
                                          Tk2GraphicsTableRequest *request, uint16_t a, uint16_t b,
                                          uint16_t c);

// Phase 0 leaving a map, 1 entering it; the number of actuators fired, -1
// for a missing callback.
int tk2_v1_process_level_actuators(const Tk2MapLoadContext *ctx, void *caller, int phase);

// 1 for a full map change, 2 when the map test answered that the map is
// already in place (only the graphics table is requested), 0 when refused.
int tk2_v1_load_newmap(const Tk2MapLoadContext *ctx, void *caller, int map,
                       Tk2GraphicsTableRequest *request, uint16_t a, uint16_t b, uint16_t c,
                       int leaving);

const char *tk2_v1_map_load_source_evidence(void);
