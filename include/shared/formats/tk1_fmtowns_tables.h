// The fixed knowledge about title A's FM Towns edition that the rest of the
// program needs: the CD audio track of each map and event, the 44 side-menu
// labels in English (ASCII) and Japanese (Shift-JIS), the addresses of named
// routines and variables of the Japanese program "JTK.EXP", and the side
// menu's record: its slots, panel colour and button rows.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    TK1_FMTOWNS_CD_TRACK_COUNT = 19,        // tracks 2-20
    TK1_FMTOWNS_MAP_COUNT = 16,
    TK1_FMTOWNS_EVENT_COUNT = 4,            // title, hall of champions, game over, game won
    TK1_FMTOWNS_ACTION_COUNT = 44,
    TK1_FMTOWNS_EMPTY_SLOT = 255,
    TK1_FMTOWNS_JTK_SYMBOL_COUNT = 19,
    TK1_FMTOWNS_JTK_BSS_COUNT = 18,
};

// Side-menu panel colours by the number of actions shown.
enum : uint8_t {
    TK1_FMTOWNS_PANEL_ONE_ACTION = 79,
    TK1_FMTOWNS_PANEL_TWO_ACTIONS = 77,
    TK1_FMTOWNS_PANEL_THREE_ACTIONS = 11,
};

struct Tk1FmtownsCdTrackInfo {
    uint32_t track;
    uint32_t flag;  // 1: the track is not played ("Unused", "Silence")
    const char *label;
};

struct Tk1FmtownsNamedAddress {
    const char *name;
    uint32_t address;
};

// The track of map 0-15 (map 15 has none), of event 0-3; 0 otherwise.
uint32_t tk1_v1_fmtowns_cd_track_for_map(uint32_t map);
uint32_t tk1_v1_fmtowns_cd_track_for_event(uint32_t event);
// The record of track 2-20, else null.
const Tk1FmtownsCdTrackInfo *tk1_v1_fmtowns_cd_track_info(uint32_t track);

// The label of action 0-43; "" for 255 (an empty slot); null otherwise.
const char *tk1_v1_fmtowns_dyna_button_label_pc34(uint32_t action);
const char *tk1_v1_fmtowns_dyna_button_label_ja_pc34(uint32_t action);
// The Japanese label's length in bytes; 0 above 43.
uint32_t tk1_v1_fmtowns_dyna_button_label_byte_len_ja_pc34(uint32_t action);
// All 44 labels with their terminators: 289 and 336 bytes.
uint32_t tk1_v1_fmtowns_dyna_buttons_source_span_bytes_pc34(void);
uint32_t tk1_v1_fmtowns_dyna_buttons_source_span_bytes_ja_pc34(void);

// The address of an exactly matching name; 0 for an unknown name or null.
uint32_t tk1_v1_fmtowns_jtk_symbol_vaddr_pc34(const char *name);
uint32_t tk1_v1_fmtowns_jtk_bss_vaddr_pc34(const char *name);
uint32_t tk1_v1_fmtowns_jtk_symbol_count_pc34(void);
uint32_t tk1_v1_fmtowns_jtk_bss_count_pc34(void);

// The side-menu record ("DYNAMENU", at least 4 bytes): bytes 1-3 hold the
// actions of slots 0-2, 255 for an empty slot.
// The action of slot 0-2; 255 for a null record or another slot.
uint32_t tk1_v1_fmtowns_dynamenu_slot_label_pc34(const uint8_t *record, uint32_t slot);
// 79 when slot 1 is empty, else 77 when slot 2 is empty, else 11 (also for
// a null record).
uint8_t tk1_v1_fmtowns_dynamenu_panel_colour_pc34(const uint8_t *record);
// The button row (0-2) of the side menu at screen point (x, y), or -1. Rows
// are 11 pixels high from y 86 (20 from y 94 in the tall layout) with one
// pixel between them, for 234 <= x <= 318; only the first `rows` count.
int tk1_v1_fmtowns_dynamenu_action_row_at_pc34(int x, int y, int rows, int tall);
