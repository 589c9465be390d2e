// Title C's clickable screen areas in resolved form: one row per zone of
// each of the ten screen views, in 320x200 coordinates, with the command it
// sends, the buttons it answers and a readable context name. Rows are kept
// in the title's own order, which decides which row a lookup finds first.
//
// Only some rows are known in full; the rest carry their name and view but
// no rectangle (never hit) and no source note (never matched), so a router
// answers "missed" for them and the game view falls back to its own handling.
//
// Also two small helpers used with interface rectangles: the top-left corner
// of an anchored blit and a bump arena.
#pragma once
#include <cstddef>
#include <cstdint>

struct Tk2TouchClickZone {
    int32_t command;       // the event number the zone sends; 0 when unknown
    int32_t source_index;  // position in the title's command list; -1 when unknown
    int32_t view;          // 1-10
    int32_t enabled;
    int32_t button_mask;   // 1, 2 or 16: the low byte of the command's w4 word
    int32_t x, y, width, height;  // half-open: x <= px < x + width
    uint32_t reserved;
    const char *context_name;
    const char *source_note;  // "event 0x.. rectid 0x.. w4 0x..", or null
};

enum : int32_t { TK2_TOUCHCLICK_ZONE_COUNT = 421, TK2_TOUCHCLICK_VIEW_COUNT = 10 };

extern const Tk2TouchClickZone kTk2TouchClickZones[TK2_TOUCHCLICK_ZONE_COUNT];

int TK2_TOUCHCLICK_Compat_GetZoneCount();
// 1 with a copy of row `row` (0-420); 0 otherwise.
int TK2_TOUCHCLICK_Compat_GetZone(int row, Tk2TouchClickZone *out);
// 1 with the first row of that (non-negative) source index.
int TK2_TOUCHCLICK_Compat_GetZoneByIndex(int source_index, Tk2TouchClickZone *out);
int TK2_TOUCHCLICK_Compat_GetViewZoneCount(int view);
// 1 with the n-th row (from 0) of the view.
int TK2_TOUCHCLICK_Compat_GetViewZone(int view, int n, Tk2TouchClickZone *out);
// 1 (and the row, when `out` is given) for the first row of the view whose
// button mask shares a bit with `button_mask` and whose rectangle holds the
// point.
int TK2_TOUCHCLICK_Compat_HitTestInView(int view, int x, int y, int button_mask,
                                        Tk2TouchClickZone *out);
// Rows whose source note parses into exactly (event, rect, w4).
int TK2_TOUCHCLICK_Compat_GetSourceRecordContextCount(int event, int rect, int w4);
// 1 with the n-th such row; the two names answer alike.
int TK2_TOUCHCLICK_Compat_GetSourceRecordContextAt(int event, int rect, int w4, int n,
                                                   Tk2TouchClickZone *out);
int TK2_TOUCHCLICK_Compat_GetZoneBySourceRecord(int event, int rect, int w4, int n,
                                                Tk2TouchClickZone *out);
// "main_menu" ... "savegame_slots" for views 1-10, "unknown" otherwise.
const char *TK2_TOUCHCLICK_Compat_GetViewName(int view);
const char *TK2_TOUCHCLICK_Compat_GetSourceEvidence();

struct Tk2AnchorRect {
    int32_t x, y, width, height;
};
// Top-left corner and size of a width x height blit whose anchor point
// (x, y) is of kind 0-8 (centre, the four corners, the four edge centres);
// 0 for another kind or a size of 0 or less.
int tk2_v1_boot_blit_anchor(int kind, int x, int y, int width, int height, Tk2AnchorRect *out);

struct Tk2BumpArena {
    uint8_t *base;
    size_t capacity;
    size_t used;
};
// A block of `count` bytes at the next multiple of 8, zeroed when asked;
// null when the arena has no room for it.
void *tk2_v1_boot_mac_rect_alloc(Tk2BumpArena *arena, size_t count, int zero);
