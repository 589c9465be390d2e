// Title C's game interface owner: the tables of the heads-up display
// (action icons, panel layout, click map, button descriptors, action table)
// with the party's interface predicate state and the selection the
// predicate tree made from them. A new game builds one.
#pragma once
#include <cstdint>

#include "tk2/rules/tk2_v1_eventqueue.h"
#include "tk2/runtime/party/tk2_v1_party.h"
#include "tk2/rules/tk2_v1_ui_tree.h"

#define TK2_HUD_ACTION_ICONS 10
#define TK2_HUD_PANEL_LAYOUT 76
#define TK2_HUD_CLICKMAP 83
#define TK2_HUD_BUTTONS 62
#define TK2_HUD_ACTIONS 18
#define TK2_HUD_ACTION_TABLE_BYTES 2310
#define TK2_HUD_ACTION_TABLE_D 1584  // the part read by check value D
#define TK2_GAME_UI_OWNER_BYTES 3500

extern const Tk2UiTreeNode tk2_v1_table_1d3ed5[TK2_HUD_ACTION_ICONS];
extern const Tk2UiTreeNode tk2_v1_hud_panel_layout[TK2_HUD_PANEL_LAYOUT];
extern const uint8_t tk2_v1_hud_clickmap[TK2_HUD_CLICKMAP];
extern const uint8_t tk2_v1_hud_button_desc[TK2_HUD_BUTTONS][8];

struct Tk2GameUiOwnerBody {
    uint16_t valid;  // 1 when built
    Tk2UiRuntimeState selection;
    Tk2UiSelectReceipt selection_receipt;
    Tk2UiPredicateState predicates;
    Tk2UiTreeNode action_icons[TK2_HUD_ACTION_ICONS];
    Tk2UiTreeNode panel_layout[TK2_HUD_PANEL_LAYOUT];
    uint8_t clickmap[TK2_HUD_CLICKMAP];
    Tk2UiEventEntry buttons[TK2_HUD_BUTTONS];
    // The first 18 x 3 bytes double as the selection's action records.
    uint8_t action_table[TK2_HUD_ACTION_TABLE_BYTES];
    uint32_t check_a, check_b, check_c, check_d, check_e;
};
struct Tk2GameUiOwner {
    Tk2GameUiOwnerBody body;
    uint8_t reserved[TK2_GAME_UI_OWNER_BYTES - sizeof(Tk2GameUiOwnerBody)];
};
static_assert(sizeof(Tk2GameUiOwner) == TK2_GAME_UI_OWNER_BYTES);

// 1 built (copied out); 0 refused with the owner untouched: a missing
// argument, five or more champions, a queue whose guard word is not 0, a
// failed tree selection, or check values that do not tell the tables apart.
int tk2_v1_init_game_ui_owner_init(Tk2GameUiOwner *out, const Tk2PartyState *party,
                                   const Tk2UiEventQueue *queue);

const char *tk2_v1_hud_tables_source_evidence(void);
