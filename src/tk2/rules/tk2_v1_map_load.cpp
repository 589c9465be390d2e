/*
 * Collects resource keys to load and runs the steps of a map change. The marking functions all
 * append to one fixed-size list, and the miscellaneous item list is built once and then reused.
 * The map change tests the map first, then unloads, fires level actuators around the request for
 * the graphics table, and finishes through a fixed row of optional callbacks.
 */
#include "tk2/rules/tk2_v1_map_load.h"

// Stores the most significant byte first, whatever the byte order of the machine.
static void put_key(Tk2DynLoadEntry *e, uint32_t key) {
    e->key[0] = (uint8_t)(key >> 24);
    e->key[1] = (uint8_t)(key >> 16);
    e->key[2] = (uint8_t)(key >> 8);
    e->key[3] = (uint8_t)key;
}

// Returns the new entry's index. An absent, damaged or full list gives TK2_DYN_LOAD_NONE and stays
// unchanged. Equal keys are not merged.
int tk2_v1_mark_dyn_load(Tk2DynLoadList *list, uint32_t key) {
    if (!list || list->count < 0 || list->count >= TK2_DYN_LOAD_CAPACITY) return TK2_DYN_LOAD_NONE;
    const int i = list->count++;
    list->entries[i].flags = 0;
    put_key(&list->entries[i], key);
    return i;
}

// Writes a range as two neighbouring entries, so it needs two free slots. Key 0x0D020100 with last
// 0x1F stores 0x0D020100, flagged 0x8001, and then 0x0D02011F with no flags.
int tk2_v1_mark_dyn_load_with_flag(Tk2DynLoadList *list, uint32_t key, uint8_t last) {
    const int i = tk2_v1_mark_dyn_load(list, key);
    if (i == TK2_DYN_LOAD_NONE) return i;
    list->entries[i].flags = 0x8001;
    tk2_v1_mark_dyn_load(list, (key & 0xFFFFFF00u) | last);
    return i;
}

int tk2_v1_mark_dyn_load_hires(Tk2DynLoadList *list, uint32_t key) {
    const int i = tk2_v1_mark_dyn_load(list, key);
    if (i != TK2_DYN_LOAD_NONE) list->entries[i].flags |= 0x8000;
    return i;
}

// One graphics word can name two resources, one in each byte, and a zero byte names none. A word
// of 0x0705 marks indices 5 and 7 of class 13. The result, 0 to 2, counts the entries that found
// room.
int tk2_v1_mark_dyn_load_gdat_entry(const Tk2MapLoadContext *ctx, void *caller,
                                    Tk2DynLoadList *list, int cls, int index, int entry) {
    if (!ctx || !ctx->graphics_word || !list) return 0;
    const uint16_t w = (uint16_t)ctx->graphics_word(caller, cls, index, 11, entry);
    int added = 0;
    if (w & 0xFF)
        added +=
            tk2_v1_mark_dyn_load(list, TK2_GDAT_KEY(13, w & 0xFF, 0xFF, 0xFF)) != TK2_DYN_LOAD_NONE;
    if (w >= 256)
        added +=
            tk2_v1_mark_dyn_load(list, TK2_GDAT_KEY(13, w >> 8, 0xFF, 0xFF)) != TK2_DYN_LOAD_NONE;
    return added;
}

int tk2_v1_load_miscitem(const Tk2MapLoadContext *ctx, void *caller, Tk2MiscItemList *list) {
    if (!ctx || !ctx->graphics_word || !list) return -1;
    // Once loaded is set the list is not read again; whoever wants a rebuild has to clear it
    // first.
    if (list->loaded) return list->count;
    list->count = 0;
    for (int kind = 0; kind < 128 && list->count < TK2_MISC_ITEM_LIST; ++kind) {
        if (!(ctx->graphics_word(caller, 21, kind, 11, 0) & 0x4000)) continue;
        // Keys are compared as signed, so 0x8000 and above sort before 0.
        const int16_t key = (int16_t)ctx->graphics_word(caller, 21, kind, 11, 2);
        // Before the first entry whose key is not smaller: of equal keys the
        // later kind comes first, as the original sorted them.
        int at = 0;
        while (at < list->count && list->keys[at] < key) ++at;
        for (int j = list->count; j > at; --j) {
            list->keys[j] = list->keys[j - 1];
            list->codes[j] = list->codes[j - 1];
        }
        list->keys[at] = key;
        // Packs kind into the low byte and kind + 1 into the high byte: kind 5 gives 0x0605.
        list->codes[at] = (uint16_t)(kind * 257 + 256);
        ++list->count;
    }
    list->loaded = 1;
    return list->count;
}

int tk2_v1_load_locallevel_dyn(void) { return 0; }

int tk2_v1_load_locallevel_graphics_table(const Tk2MapLoadContext *ctx, void *caller,
                                          Tk2GraphicsTableRequest *request, uint16_t a, uint16_t b,
                                          uint16_t c) {
    if (!request) return 0;
    *request = Tk2GraphicsTableRequest{a, b, c};
    if (ctx && ctx->graphics_table) ctx->graphics_table(caller, c);
    return 1;
}

// A chain longer than the records a square can hold is a damaged dungeon; the
// walk stops there instead of circling for ever.
#define TK2_MAP_LOAD_CHAIN_LIMIT 1024

// Walks every square with bit 0x10 set and fires the type 33 actuators in its chain that suit the
// phase. Returns how many fired, or -1 when a callback is absent.
int tk2_v1_process_level_actuators(const Tk2MapLoadContext *ctx, void *caller, int phase) {
    if (!ctx || !ctx->columns || !ctx->rows || !ctx->square || !ctx->first_link ||
        !ctx->next_link || !ctx->actuator_type || !ctx->actuator_flags || !ctx->activate)
        return -1;
    int fired = 0;
    const int columns = ctx->columns(caller), rows = ctx->rows(caller);
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            if (!(ctx->square(caller, x, y) & 0x10)) continue;
            uint16_t link = ctx->first_link(caller, x, y);
            // The next link is read after the activation, so activate must leave the current
            // record's link readable.
            for (int steps = 0;
                 link != 0xFFFE && link != 0xFFFF && steps < TK2_MAP_LOAD_CHAIN_LIMIT;
                 ++steps, link = ctx->next_link(caller, link)) {
                if (((link >> 10) & 15) != 3 || ctx->actuator_type(caller, link) != 33) continue;
                const int flags = ctx->actuator_flags(caller, link);
                const int effect = (flags >> 3) & 3;
                const int revert = (flags >> 5) & 1;
                // Effect 3 fires in both phases. Otherwise phase 1 takes actuators with the revert
                // bit clear and phase 0 those with it set: flags 0x28 mean effect 1 with revert,
                // so it fires only in phase 0.
                if (effect == 3 || revert != (phase ? 1 : 0)) {
                    ctx->activate(caller, link, effect);
                    ++fired;
                }
            }
        }
    }
    return fired;
}

// Returns 2 when bit 0 of the map test is set, after refreshing only the graphics table request; 1
// after the full sequence; 0 without a usable context. The actuator results are ignored, so a
// context without those callbacks still completes the rest.
int tk2_v1_load_newmap(const Tk2MapLoadContext *ctx, void *caller, int map,
                       Tk2GraphicsTableRequest *request, uint16_t a, uint16_t b, uint16_t c,
                       int leaving) {
    if (!ctx || !ctx->map_test) return 0;
    if (ctx->map_test(caller, map) & 1) {
        if (request) tk2_v1_load_locallevel_graphics_table(ctx, caller, request, a, b, c);
        return 2;
    }
    if (ctx->unload) ctx->unload(caller);
    // Phase 0 has to come before the graphics table request and phase 1 after it, as the callback
    // may change what is loaded.
    if (leaving) tk2_v1_process_level_actuators(ctx, caller, 0);
    if (request) tk2_v1_load_locallevel_graphics_table(ctx, caller, request, a, b, c);
    tk2_v1_process_level_actuators(ctx, caller, 1);
    if (ctx->enter) ctx->enter(caller, ctx->last_walk_result);
    if (ctx->load_part2) ctx->load_part2(caller);
    if (ctx->prepare) ctx->prepare(caller);
    // The fallback runs only when a check exists and returns 0.
    if (ctx->check && ctx->check(caller) == 0 && ctx->fallback) ctx->fallback(caller);
    if (ctx->finish) ctx->finish(caller);
    return 1;
}

const char *tk2_v1_map_load_source_evidence(void) {
    return "Map loading of title C, after the original's routines:\n"
           "MARK_DYN_LOAD and its range, high-resolution and graphics-entry forms,\n"
           "LOAD_MISCITEM (sorted miscellaneous kinds), LOAD_LOCALLEVEL_DYN,\n"
           "LOAD_LOCALLEVEL_GRAPHICS_TABLE, PROCESS_LEVEL_ACTUATORS, LOAD_NEWMAP.\n";
}
