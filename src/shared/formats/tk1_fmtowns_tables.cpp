/*
 * Holds constant tables of CD tracks, action labels in English and Japanese, and named addresses,
 * with bounds-checked lookups over them. Both label tables go through the same helpers, as do both
 * address tables, so each pair answers bad input alike. The last functions read a menu record's
 * action slots, choose the panel colour from them and turn a screen position into an action row.
 * Nothing needs setting up, and returned pointers stay valid for the whole run.
 */
#include "shared/formats/tk1_fmtowns_tables.h"

#include <cstring>

namespace {

// Looked up as track - 2, so the rows must stay in track order from 2 to 20 without gaps.
const Tk1FmtownsCdTrackInfo track_table[TK1_FMTOWNS_CD_TRACK_COUNT] = {
    {2, 0, "Title screen"},  {3, 0, "Hall of Champions"}, {4, 1, "Unused"},     {5, 0, "Entrance and map 6"},
    {6, 0, "Maps 1-2"},      {7, 1, "Unused"},            {8, 0, "Maps 3-4"},   {9, 0, "Map 5"},
    {10, 0, "Map 7"},        {11, 0, "Maps 8-9"},         {12, 0, "Map 10"},    {13, 0, "Game Over"},
    {14, 0, "Map 11"},       {15, 0, "Map 12"},           {16, 0, "Map 13"},    {17, 0, "Maps 14-15"},
    {18, 0, "Game Won"},     {19, 0, "Ambient"},          {20, 1, "Silence"},
};

// The labels number maps from 1, this table from 0.
const uint8_t map_to_track[TK1_FMTOWNS_MAP_COUNT] = {6, 6, 8, 8, 9, 5, 10, 11, 11, 12, 14, 15, 16, 17, 17, 0};
// By track_table these are the title screen, the Hall of Champions, Game Over and Game Won, for
// events 0 to 3.
const uint8_t k_event_tracks[TK1_FMTOWNS_EVENT_COUNT] = {2, 3, 13, 18};

// The position is the action number, so labels that repeat, such as "STAB" at 9 and 14, must both
// stay. The startup receipt also compares the English program's names with this table, so a
// changed spelling makes it refuse that program.
const char *const k_tk1_fmtowns_dyna_button_labels_pc34[TK1_FMTOWNS_ACTION_COUNT] = {
    "N", "BLOCK", "CHOP", "X", "BLOW HORN", "FLIP", "PUNCH", "KICK", "WAR CRY", "STAB", "CLIMB DOWN",
    "FREEZE LIFE", "HIT", "SWING", "STAB", "THRUST", "JAB", "PARRY", "HACK", "BERZERK", "FIREBALL", "DISPELL",
    "CONFUSE", "LIGHTNING", "DISRUPT", "MELEE", "X", "INVOKE", "SLASH", "CLEAVE", "BASH", "STUN", "SHOOT",
    "SPELLSHIELD", "FIRESHIELD", "FLUXCAGE", "HEAL", "CALM", "LIGHT", "WINDOW", "SPIT", "BRANDISH", "THROW",
    "FUSE",
};

// Shift-JIS, as the Japanese program holds them (action 5 in half-width
// katakana).
const char *const k_tk1_fmtowns_dyna_button_labels_ja_pc34[TK1_FMTOWNS_ACTION_COUNT] = {
    "N",  // 0
    "\x82\xB3\x82\xA6\x82\xAC\x82\xE9",  // 1
    "\x92\x40\x82\xAB\x90\xD8\x82\xE9",  // 2
    "X",  // 3
    "\x8A\x70\x93\x4A\x82\xF0\x90\x81\x82\xAD",  // 4
    "\xBA\xB2\xDD\xC4\xBD",  // 5
    "\x89\xA3\x82\xE9",  // 6
    "\x8F\x52\x82\xE9",  // 7
    "\x82\xC6\x82\xAB\x82\xCC\x90\xBA",  // 8
    "\x8E\x68\x82\xB7",  // 9
    "\x8D\x7E\x82\xE8\x82\xE9",  // 10
    "\x8E\x9E\x8A\xD4\x93\x80\x8C\x8B",  // 11
    "\x91\xC5\x82\xC2",  // 12
    "\x90\x55\x82\xE8\x89\xF1\x82\xB7",  // 13
    "\x8E\x68\x82\xB7",  // 14
    "\x93\xCB\x82\xAB\x8E\x68\x82\xB7",  // 15
    "\x93\xCB\x82\xAD",  // 16
    "\x82\xA9\x82\xED\x82\xB7",  // 17
    "\x92\x40\x82\xAB\x90\xD8\x82\xE9",  // 18
    "\x96\x5C\x82\xEA\x89\xF1\x82\xE9",  // 19
    "\x89\xCE\x89\x8A\x92\x65",  // 20
    "\x91\xCE\x97\xEC\x8E\xF4\x95\xB6",  // 21
    "\x8D\xC3\x96\xB0\x8F\x70",  // 22
    "\x88\xEE\x8D\xC8\x82\xCC\x8F\x70",  // 23
    "\x91\xCE\x97\xEC\x95\x90\x8A\xED",  // 24
    "\x8E\x61\x82\xE8\x95\xA5\x82\xA4",  // 25
    "X",  // 26
    "\x94\x4F\x82\xB6\x82\xE9",  // 27
    "\x8E\x61\x82\xE8\x89\xBA\x82\xEB\x82\xB7",  // 28
    "\x8E\x61\x82\xE8\x97\xF4\x82\xAD",  // 29
    "\x91\xC5\x82\xBF\x8A\x84\x82\xE9",  // 30
    "\x8B\x43\x90\xE2\x82\xB3\x82\xB9\x82\xE9",  // 31
    "\x8E\xCB\x82\xE9",  // 32
    "\x8E\xF4\x95\xB6\x96\x68\x8C\xE4",  // 33
    "\x89\xCE\x89\x8A\x96\x68\x8C\xE4",  // 34
    "\x8E\xF4\x94\x9B\x82\xB7\x82\xE9",  // 35
    "\x8E\xA1\x97\xC3\x82\xB7\x82\xE9",  // 36
    "\x8E\xE8\x82\xC8\x82\xB8\x82\xAF\x82\xE9",  // 37
    "\x96\x82\x8F\x70\x93\x94\x89\xCE",  // 38
    "\x93\xA7\x8E\x8B",  // 39
    "\x89\xCE\x89\x8A\x8D\x55\x8C\x82",  // 40
    "\x92\xC7\x82\xA2\x95\xA5\x82\xA4",  // 41
    "\x93\x8A\x82\xB0\x82\xE9",  // 42
    "\x97\x5A\x8D\x87\x82\xB7\x82\xE9",  // 43
};

// DYNA_BUTTONS is also in k_jtk_bss with the same address; keep the two equal.
const Tk1FmtownsNamedAddress k_tk1_v1_fmtowns_jtk_symbols_pc34[TK1_FMTOWNS_JTK_SYMBOL_COUNT] = {
    {"DRAW_DMENU", 0x46E0},         {"DRAW_ICN_BUTTON", 0x45B0},  {"GET_LABEL", 0x4498},
    {"MOUSE_OFF", 0xDDB0},          {"MOUSE_ON", 0xDD90},         {"GET_SCL_COORD", 0x194A4},
    {"GET_RGN_COORD", 0x19574},     {"DO_DRAW_CTEXT", 0x1AACC},   {"FILL_RECT", 0x1FEBC},
    {"PIX_BLOT", 0x2006C},          {"EGB_RESOLUTIONRAM", 0x409A5}, {"EGB_VIEWPORT", 0x40A0C},
    {"EGB_WRITEPAGE", 0x40A58},     {"EGB_COLOR", 0x40AA2},       {"EGB_WRITEMODE", 0x40B11},
    {"EGB_PAINTMODE", 0x40B59},     {"EGB_PUTBLOCK", 0x40E58},    {"EGB_RECTANGLE", 0x41151},
    {"DYNA_BUTTONS", 0x243BC},
};

const Tk1FmtownsNamedAddress k_jtk_bss[TK1_FMTOWNS_JTK_BSS_COUNT] = {
    {"MENU_OWNER", 0x2437E},  {"NUM_DYNABTNS", 0x24380}, {"REDRAW_MENU", 0x24382},   {"MENU_ICONS", 0x24384},
    {"DYNAMENU", 0x243B4},    {"DYNA_BUTTONS", 0x243BC}, {"SCR_X_SIZE", 0x26ECC},    {"ICON_SIZE", 0x26EDA},
    {"ICON_X_SIZE", 0x26EDC}, {"ICON_Y_SIZE", 0x26EDE},  {"CHAR_X_SIZE", 0x26F00},   {"CHAR_Y_SIZE", 0x26F02},
    {"CHAR_X_SPC", 0x26F04},  {"CHAR_Y_SPC", 0x26F06},   {"CHAR_DESCENDER", 0x26F08}, {"CHAR_X_WID", 0x26F0A},
    {"CHAR_Y_HYT", 0x26F0C},  {"PARTY_SIZE", 0x29690},
};

// Gives an empty string for an empty slot but null for an unknown action, so callers must test for
// null before using the text.
const char *label_of(const char *const *table, uint32_t action) {
    if (action == TK1_FMTOWNS_EMPTY_SLOT) return "";
    return action < TK1_FMTOWNS_ACTION_COUNT ? table[action] : nullptr;
}

// Adds up the bytes the labels take when stored back to back with their terminators: "N" counts 2
// and "BLOCK" 6.
uint32_t span_of(const char *const *table) {
    uint32_t total = 0;
    for (uint32_t i = 0; i < TK1_FMTOWNS_ACTION_COUNT; ++i) total += (uint32_t)std::strlen(table[i]) + 1;
    return total;
}

// Taking the array by reference lets the loop cover its full length without a separate count. The
// name must match exactly, and 0 stands for a null or unknown name.
template <size_t N>
uint32_t address_of(const Tk1FmtownsNamedAddress (&table)[N], const char *name) {
    if (!name) return 0;
    for (const Tk1FmtownsNamedAddress &entry : table) {
        if (std::strcmp(entry.name, name) == 0) return entry.address;
    }
    return 0;
}

}  // namespace

// Maps count from 0 here: map 5 gives track 5, labelled "Entrance and map 6". Map 15 has 0 in the
// table, the same answer as a map out of range.
uint32_t tk1_v1_fmtowns_cd_track_for_map(uint32_t map) {
    return map < TK1_FMTOWNS_MAP_COUNT ? map_to_track[map] : 0;
}

uint32_t tk1_v1_fmtowns_cd_track_for_event(uint32_t event) {
    return event < TK1_FMTOWNS_EVENT_COUNT ? k_event_tracks[event] : 0;
}

// Tracks outside 2 to 20 give null; the range test also keeps track - 2 from wrapping.
const Tk1FmtownsCdTrackInfo *tk1_v1_fmtowns_cd_track_info(uint32_t track) {
    return track >= 2 && track <= 20 ? &track_table[track - 2] : nullptr;
}

const char *tk1_v1_fmtowns_dyna_button_label_pc34(uint32_t action) {
    return label_of(k_tk1_fmtowns_dyna_button_labels_pc34, action);
}

const char *tk1_v1_fmtowns_dyna_button_label_ja_pc34(uint32_t action) {
    return label_of(k_tk1_fmtowns_dyna_button_labels_ja_pc34, action);
}

// Counts bytes, not characters: action 12 is two Shift-JIS characters and gives 4. An action out
// of range gives 0, where the label lookup gives null.
uint32_t tk1_v1_fmtowns_dyna_button_label_byte_len_ja_pc34(uint32_t action) {
    return action < TK1_FMTOWNS_ACTION_COUNT ? (uint32_t)std::strlen(k_tk1_fmtowns_dyna_button_labels_ja_pc34[action])
                                             : 0;
}

uint32_t tk1_v1_fmtowns_dyna_buttons_source_span_bytes_pc34(void) {
    return span_of(k_tk1_fmtowns_dyna_button_labels_pc34);
}

uint32_t tk1_v1_fmtowns_dyna_buttons_source_span_bytes_ja_pc34(void) {
    return span_of(k_tk1_fmtowns_dyna_button_labels_ja_pc34);
}

uint32_t tk1_v1_fmtowns_jtk_symbol_vaddr_pc34(const char *name) {
    return address_of(k_tk1_v1_fmtowns_jtk_symbols_pc34, name);
}

uint32_t tk1_v1_fmtowns_jtk_bss_vaddr_pc34(const char *name) { return address_of(k_jtk_bss, name); }

uint32_t tk1_v1_fmtowns_jtk_symbol_count_pc34(void) { return TK1_FMTOWNS_JTK_SYMBOL_COUNT; }

uint32_t tk1_v1_fmtowns_jtk_bss_count_pc34(void) { return TK1_FMTOWNS_JTK_BSS_COUNT; }

// Slots 0 to 2 are bytes 1 to 3 of the record, so a record needs at least four bytes. A null
// record or a higher slot reads as empty.
uint32_t tk1_v1_fmtowns_dynamenu_slot_label_pc34(const uint8_t *record, uint32_t slot) {
    return record && slot <= 2 ? (uint32_t)record[1 + slot] : (uint32_t)TK1_FMTOWNS_EMPTY_SLOT;
}

uint8_t tk1_v1_fmtowns_dynamenu_panel_colour_pc34(const uint8_t *record) {
    if (!record) return TK1_FMTOWNS_PANEL_THREE_ACTIONS;
    // The second slot is tested before the third, so a record with an empty second slot counts as
    // one action whatever the third holds. The first slot is not looked at.
    if (record[2] == TK1_FMTOWNS_EMPTY_SLOT) return TK1_FMTOWNS_PANEL_ONE_ACTION;
    if (record[3] == TK1_FMTOWNS_EMPTY_SLOT) return TK1_FMTOWNS_PANEL_TWO_ACTIONS;
    return TK1_FMTOWNS_PANEL_THREE_ACTIONS;
}

// Both edges of the column count, x 234 to 318. Returns the row from 0, or -1 for a miss.
int tk1_v1_fmtowns_dynamenu_action_row_at_pc34(int x, int y, int rows, int tall) {
    if (rows < 1 || x < 234 || x > 318) return -1;
    const int h = tall ? 20 : 11;
    const int y0 = tall ? 94 : 86;
    // More than three rows are treated as three.
    for (int row = 0; row < 3 && row < rows; ++row) {
        // One line separates the rows. Low rows cover y 86-96, 98-108 and 110-120, tall ones
        // 94-113, 115-134 and 136-155; a hit on a gap such as y 97 in the low layout belongs to no
        // row.
        const int top = y0 + row * (h + 1);
        if (y >= top && y <= top + h - 1) return row;
    }
    return -1;
}
