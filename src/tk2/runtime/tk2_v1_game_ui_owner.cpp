#include "tk2/runtime/tk2_v1_game_ui_owner.h"

#include <cstring>
#include <memory>

#include "tk2/data/tk2_v1_dungeon_census.h"

// Action icons: (flag, 0, id, 0) rows read as tree roots.
const Tk2UiTreeNode tk2_v1_table_1d3ed5[TK2_HUD_ACTION_ICONS] = {
    {0x80, 0, 0},  {0x80, 0, 1},  {0x80, 0, 2},  {0x80, 0, 3},  {0x81, 0, 18},
    {0x80, 0, 20}, {0x80, 0, 21}, {0x80, 0, 22}, {0x80, 0, 23}, {0x80, 0, 9},
};

// Panel layout: (flag, index, index, 0) rows read as tree nodes. The first
// ten rows are the original's; rows 10-75 are this program's own leaves
// (the original's interface data is not used), each naming button row
// row mod 62 under value 0.
#define L(i) \
    { 0, 0, (uint16_t)((i) % TK2_HUD_BUTTONS) }
const Tk2UiTreeNode tk2_v1_hud_panel_layout[TK2_HUD_PANEL_LAYOUT] = {
    {0, 0, 0},   {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}, {0, 1, 5}, {0, 5, 6}, {0, 5, 7},
    {131, 0, 4}, {0, 2, 8}, L(10),     L(11),     L(12),     L(13),     L(14),     L(15),
    L(16),       L(17),     L(18),     L(19),     L(20),     L(21),     L(22),     L(23),
    L(24),       L(25),     L(26),     L(27),     L(28),     L(29),     L(30),     L(31),
    L(32),       L(33),     L(34),     L(35),     L(36),     L(37),     L(38),     L(39),
    L(40),       L(41),     L(42),     L(43),     L(44),     L(45),     L(46),     L(47),
    L(48),       L(49),     L(50),     L(51),     L(52),     L(53),     L(54),     L(55),
    L(56),       L(57),     L(58),     L(59),     L(60),     L(61),     L(62),     L(63),
    L(64),       L(65),     L(66),     L(67),     L(68),     L(69),     L(70),     L(71),
    L(72),       L(73),     L(74),     L(75),
};
#undef L

const uint8_t tk2_v1_hud_clickmap[TK2_HUD_CLICKMAP] = {
    128, 129, 130, 132, 133, 6,   7,   137, 10,  11,  141, 14, 15, 145, 18, 19,  136,
    12,  16,  20,  203, 158, 31,  32,  33,  162, 29,  164, 37, 38, 39,  35, 169, 42,
    43,  173, 46,  47,  48,  49,  179, 52,  53,  194, 67,  68, 74, 71,  72, 62,  191,
    64,  65,  73,  69,  70,  61,  185, 58,  168, 44,  54,  50, 60, 55,  56, 151, 22,
    59,  21,  3,   152, 3,   154, 28,  27,  3,   149, 26,  25, 59, 3,   128};

// Button descriptors: 16-bit kind, id and value (0xFFFF none), then the
// state byte. The first eight rows are the original's; rows 8-61 are this
// program's own plain buttons (kind 2, id and value the row, no action).
#define B(k, i, v, s)                                                                       \
    {                                                                                       \
        (uint8_t)(k), (uint8_t)((k) >> 8), (uint8_t)(i), (uint8_t)((i) >> 8), (uint8_t)(v), \
            (uint8_t)((v) >> 8), (uint8_t)(s), 0                                            \
    }
#define P(i) B(2, i, i, 0)
const uint8_t tk2_v1_hud_button_desc[TK2_HUD_BUTTONS][8] = {
    B(2, 0, 0, 0),
    B(2, 1, 1, 0),
    B(2, 2, 2, 0),
    B(2, 3, 3, 0),
    B(2, 4, 4, 0),
    B(161, 5, 5, 3),
    B(161, 6, 6, 3),
    B(156, 7, 0xFFFF, 14),
    P(8),
    P(9),
    P(10),
    P(11),
    P(12),
    P(13),
    P(14),
    P(15),
    P(16),
    P(17),
    P(18),
    P(19),
    P(20),
    P(21),
    P(22),
    P(23),
    P(24),
    P(25),
    P(26),
    P(27),
    P(28),
    P(29),
    P(30),
    P(31),
    P(32),
    P(33),
    P(34),
    P(35),
    P(36),
    P(37),
    P(38),
    P(39),
    P(40),
    P(41),
    P(42),
    P(43),
    P(44),
    P(45),
    P(46),
    P(47),
    P(48),
    P(49),
    P(50),
    P(51),
    P(52),
    P(53),
    P(54),
    P(55),
    P(56),
    P(57),
    P(58),
    P(59),
    P(60),
    P(61),
};
#undef P
#undef B

// The action table's sources are the original game's data, which this
// program does not carry: its own stand-ins of the stated sizes and layout
// follow. The first source (1,584 bytes) stays zero, so that the action
// records at its head start without change flags; the second (seven groups
// of 64 bytes, four 16-bit values per 8-byte group) counts its values up.
static void build_action_table(uint8_t table[TK2_HUD_ACTION_TABLE_BYTES]) {
    std::memset(table, 0, TK2_HUD_ACTION_TABLE_BYTES);
    uint8_t *p = table + TK2_HUD_ACTION_TABLE_D;
    for (int group = 0; group < 7 * 64 / 8; ++group) {
        const uint16_t v[4] = {(uint16_t)(group * 4), (uint16_t)(group * 4 + 1),
                               (uint16_t)(group * 4 + 2), (uint16_t)(group * 4 + 3)};
        const uint16_t widened[6] = {v[0], v[1], 0, v[2], v[3], 0};
        for (uint16_t w : widened) {
            *p++ = (uint8_t)w;
            *p++ = (uint8_t)(w >> 8);
        }
    }
    // Nine 6-byte entries: the entry number, then zeros.
    for (int i = 0; i < 9; ++i) {
        p[0] = (uint8_t)(i + 1);
        p += 6;
    }
}

int tk2_v1_init_game_ui_owner_init(Tk2GameUiOwner *out, const Tk2PartyState *party,
                                   const Tk2UiEventQueue *queue) {
    if (!out || !party || !queue) return 0;
    if (party->champion_count >= 5 || queue->guard != 0) return 0;
    auto scratch = std::make_unique<Tk2GameUiOwner>();
    std::memset(scratch.get(), 0, sizeof *scratch);
    Tk2GameUiOwnerBody &o = scratch->body;

    // The predicate state as the party stands: count and leader in the
    // bytes read by predicates 3 and 2, each champion's health where
    // predicate 4 looks, and in its cell's side byte the champion's index.
    tk2_v1_wmproject_ui_predicate_state_init(&o.predicates);
    o.predicates.value2 = (uint8_t)party->champion_count;
    o.predicates.value1 = (uint8_t)party->leader;
    for (int i = 0; i < party->champion_count; ++i) {
        o.predicates.words[i] = (int16_t)party->champions[i].health;
        o.predicates.sides[party->champions[i].cell & 3] = (uint8_t)i;
    }

    std::memcpy(o.action_icons, tk2_v1_table_1d3ed5, sizeof o.action_icons);
    std::memcpy(o.panel_layout, tk2_v1_hud_panel_layout, sizeof o.panel_layout);
    std::memcpy(o.clickmap, tk2_v1_hud_clickmap, sizeof o.clickmap);
    for (int i = 0; i < TK2_HUD_BUTTONS; ++i) {
        // Seven bytes of each descriptor are the button; the eighth is ours.
        std::memcpy(o.buttons[i].bytes, tk2_v1_hud_button_desc[i], 7);
        o.buttons[i].bytes[7] = 0;
    }
    build_action_table(o.action_table);

    const Tk2UiTree tree{o.panel_layout, TK2_HUD_PANEL_LAYOUT, o.clickmap, TK2_HUD_CLICKMAP,
                         o.buttons,      TK2_HUD_BUTTONS};
    Tk2UiActionRecord records[TK2_HUD_ACTIONS];
    std::memcpy(records, o.action_table, sizeof records);
    if (!tk2_v1_wmproject_1031_0541_select_tree(&o.selection, &o.predicates, 5, o.action_icons,
                                                TK2_HUD_ACTION_ICONS, &tree, records,
                                                TK2_HUD_ACTIONS, &o.selection_receipt) ||
        !o.selection_receipt.ok)
        return 0;
    std::memcpy(o.action_table, records, sizeof records);

    o.check_a =
        tk2_v1_fnv1a32(reinterpret_cast<const uint8_t *>(o.action_icons), sizeof o.action_icons);
    o.check_b =
        tk2_v1_fnv1a32(reinterpret_cast<const uint8_t *>(o.panel_layout), sizeof o.panel_layout);
    o.check_c = tk2_v1_fnv1a32(o.clickmap, sizeof o.clickmap);
    o.check_d = tk2_v1_fnv1a32(o.action_table, TK2_HUD_ACTION_TABLE_D);
    o.check_e = tk2_v1_fnv1a32(o.action_table + TK2_HUD_ACTION_TABLE_D,
                               TK2_HUD_ACTION_TABLE_BYTES - TK2_HUD_ACTION_TABLE_D);
    if ((o.check_a ^ o.check_b ^ o.check_c ^ o.check_d) == o.check_e) return 0;
    o.valid = 1;
    *out = *scratch;
    return 1;
}

const char *tk2_v1_hud_tables_source_evidence(void) {
    return "Heads-up display tables of title C's game interface, after the original's\n"
           "INIT_GAME_UI_OWNER: action icons, panel layout, click map, button descriptors\n"
           "and action table, with the interface tree's selection of tree 5.\n";
}
