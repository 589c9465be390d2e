// Title C's dungeon-screen pointer routers, one per routed edition: the PC
// English edition checks presses against the zone table's views; the FM
// Towns edition uses the mouse input table carried in its game program
// (264 entries of event, interface rect and w4 words) with the rect sizes
// of the graphics owner, tested at the point where the screen draws.
//
// Routing never fails loudly: no router, another edition, a table that
// does not check or a point outside every zone answer 0 with the refused or
// missed flag, and the caller goes on with its own handling.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/ui/tk2_v1_touchclick_zones.h"

struct Tk2BootProfile;

struct Tk2DungeonInputOwner {
    int32_t ready;
    int32_t fmtowns;
    char graphics_md5[33];
    uint32_t digest;
    const Tk2BootProfile *profile;  // FM Towns only; not owned
};

struct Tk2PointerRoute {
    int32_t routed;
    int32_t refused;  // no ready router of a known edition, or a bad view
    int32_t missed;   // a ready router, nothing hit
    uint16_t command;
    uint16_t index;
    int16_t x, y, width, height;
    uint32_t digest;
};

struct Tk2FmtownsRouteContext {
    int32_t routed;
    int32_t kind;
    uint16_t entry_index;
    uint16_t event_number;
    uint16_t event_flag;  // 0 or 0x8000
    uint16_t rect_number;
    uint16_t w4;
    Tk2TouchClickZone zone;
    Tk2ExpandedRectReceipt rect;
    uint32_t digest;
};

struct Tk2FmtownsCandidate {
    uint16_t index, event_number, event_flag, rect_number, w4;
};

enum : int32_t { TK2_FMTOWNS_MOUSE_ENTRIES = 264, TK2_FMTOWNS_EVENT_RECT_PAIRS = 19 };

// The FM Towns panel buttons' fixed (event, rect number) pairs.
extern const uint16_t tk2_v1_fmtowns_event_rects[TK2_FMTOWNS_EVENT_RECT_PAIRS][2];

// Receives (data, command, x, y) and, from the PC view's general hit, the row.
typedef void (*Tk2PointerRouteCallback)(void *data, int command, int x, int y,
                                        const Tk2TouchClickZone *zone);

// 1 when the graphics MD5 text is exactly the PC English edition's.
int tk2_v1_dungeon_input_owner_init(Tk2DungeonInputOwner *owner, const char *graphics_md5);
// 1 for the FM Towns edition's profile with a graphics owner and a mouse
// table that checks.
int tk2_v1_dungeon_input_owner_init_fmtowns(Tk2DungeonInputOwner *owner,
                                            const Tk2BootProfile *profile);
int tk2_v1_dungeon_input_owner_route(const Tk2DungeonInputOwner *owner, int x, int y,
                                     int button_mask, Tk2PointerRouteCallback callback,
                                     void *callback_data, Tk2PointerRoute *out);
// View 1-10 of the PC router; view 9 tries the money-box slots first.
int tk2_v1_dungeon_input_owner_route_pc_view(const Tk2DungeonInputOwner *owner, int view, int x,
                                             int y, int button_mask,
                                             Tk2PointerRouteCallback callback,
                                             void *callback_data, Tk2PointerRoute *out);
// Kinds 1-4 stand for the zone views 6, 9, 8 and 5.
int tk2_v1_dungeon_input_owner_fmtowns_route_context(const Tk2DungeonInputOwner *owner, int kind,
                                                     int x, int y, int button_mask,
                                                     Tk2FmtownsRouteContext *out);
// The body slot of an inventory zone of view 9 (the neck is 10); slot -1
// and 0 otherwise.
int tk2_v1_fmtowns_inventory_slot_for_context(const Tk2TouchClickZone *zone, int *slot);

// FM Towns table accessors: 0 unless the router is an FM Towns one whose
// table checks now.
int tk2_v1_dungeon_input_owner_fmtowns_candidate_count(const Tk2DungeonInputOwner *owner);
int tk2_v1_dungeon_input_owner_fmtowns_candidate(const Tk2DungeonInputOwner *owner, int index,
                                                 Tk2FmtownsCandidate *out);
int tk2_v1_dungeon_input_owner_fmtowns_candidate_context(const Tk2DungeonInputOwner *owner,
                                                         int index, Tk2TouchClickZone *out);
int tk2_v1_dungeon_input_owner_fmtowns_candidate_context_count(const Tk2DungeonInputOwner *owner,
                                                               int index);
int tk2_v1_dungeon_input_owner_fmtowns_candidate_context_at(const Tk2DungeonInputOwner *owner,
                                                            int index, int n,
                                                            Tk2TouchClickZone *out);
int tk2_v1_dungeon_input_owner_fmtowns_candidate_native_rect(const Tk2DungeonInputOwner *owner,
                                                             int index,
                                                             Tk2ExpandedRectReceipt *out);
