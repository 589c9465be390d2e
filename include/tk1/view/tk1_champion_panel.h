// Title A's champion panels in the PC 3.4 layout: the pure rules that give
// the geometry, graphics, colours and texts of the top row's status boxes,
// bars, hand slots and icons and of the inventory panel's statistics, load
// and food/water box, without drawing anything.
//
// Top-row coordinates are frame coordinates; champion slot s (0-3) owns the
// 69-pixel column starting at x = 69s. Inventory-panel coordinates are
// relative to the panel origin the inventory drawer uses. Every builder
// clears its whole record first and answers 1 when it filled it; on a bad
// index or a missing record it answers 0 and writes nothing.
#pragma once
#include <cstddef>
#include <cstdint>

struct M11Picture;

enum : int32_t {
    TK1_SLOT_BOX_GRAPHIC_NORMAL = 33,
    TK1_SLOT_BOX_GRAPHIC_WOUNDED = 34,
    TK1_SLOT_BOX_GRAPHIC_ACTING_HAND = 35,
    TK1_CHAMPION_BAR_HEIGHT = 25,
    TK1_CHAMPION_BAR_WIDTH = 4,
    TK1_CHAMPION_BAR_Y = 2,
    TK1_CHAMPION_ICON_CELL_WIDTH = 19,
    TK1_CHAMPION_ICON_CELL_HEIGHT = 14,
    TK1_CHAMPION_ICON_GRAPHIC = 28,
    TK1_FOOD_WATER_PANEL_GRAPHIC = 20,
    TK1_FOOD_LABEL_GRAPHIC = 30,
    TK1_WATER_LABEL_GRAPHIC = 31,
    TK1_POISONED_LABEL_GRAPHIC = 32,
    TK1_FOOD_WATER_PANEL_WIDTH = 144,
    TK1_FOOD_WATER_PANEL_HEIGHT = 73,
    TK1_FOOD_WATER_PROBE_MAX_STEPS = 12,
};

// Colour of champion slots 0-3: 7, 11, 8, 14.
extern const uint8_t TK1_ChampionColor[4];

// One bar of one champion. The three x fields are equal.
struct Tk1V1BarFillModel {
    int32_t zone_id;
    int32_t x;
    int32_t bar_y;
    int32_t bar_width;
    int32_t bar_height;
    int32_t blank_color;
    int32_t fill_color;
    int32_t blank_x;
    int32_t blank_y;
    int32_t blank_width;
    int32_t blank_height;
    int32_t fill_x;
    int32_t fill_y;
    int32_t fill_width;
    int32_t fill_height;
    int32_t partly_empty;
    int32_t has_fill;
};

struct Tk1V1HandSlotBoxModel {
    int32_t slot;
    int32_t hand;  // 0 ready hand, 1 action hand
    int32_t is_action_hand;
    int32_t acting;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t graphic;  // 33, or 35 for the acting action hand
};

struct Tk1V1StatusBoxModel {
    int32_t kind;        // 1 living, 2 dead
    int32_t fill_color;  // 12 living, -1 dead
    int32_t dead_graphic;
    int32_t name_color;
    int32_t dead_value;
    int32_t attribute_mask;
    int32_t flag;
    int32_t dead_flag_a;
    int32_t dead_flag_b;
};

struct Tk1V1IconModel {
    int32_t cell_width;
    int32_t cell_height;
    int32_t fill_color;
    int32_t graphic;
    int32_t source_x;
    int32_t source_y;
    int32_t transparent_color;
    int32_t invisible;  // the icon drawer then applies the invisibility remap
};

struct Tk1V1StatisticRowModel {
    int32_t current;
    int32_t maximum;
    int32_t current_color;
    int32_t maximum_color;
    char current_text[4];
    char maximum_text[5];
};

struct Tk1V1StatisticTextRun {
    int32_t line;
    int32_t label_zone;
    int32_t value_zone;
    int32_t label_x;
    int32_t current_x;
    int32_t maximum_x;
    int32_t y;
    int32_t label_color;
    int32_t current_color;
    int32_t maximum_color;
    char current_text[4];
    char maximum_text[5];
};

// A picture as the panel admissions see it; `valid` is read only where a
// check asks for it.
struct Tk1V1PictureSlot {
    int32_t graphic;
    int32_t valid;
    const uint8_t *pixels;
    int32_t width;
    int32_t height;
};

struct Tk1V1FoodWaterAdmission {
    int32_t admitted;
    int32_t panel_missing;
    int32_t food_label_missing;
    int32_t water_label_missing;
    int32_t all_three_given;
    int32_t pixel_range_checked;
    int32_t rejected_by_range;
    int32_t transparent_color;
    int32_t panel_graphic;
    int32_t food_label_graphic;
    int32_t water_label_graphic;
    uint32_t panel_hash;
    uint32_t food_label_hash;
    uint32_t water_label_hash;
    const char *citation;
};

struct Tk1V1FoodWaterRuntimeAdmission {
    int32_t admitted;
    int32_t rejected;
    int32_t palette_matched;
    int32_t geometry_valid;
    uint32_t palette_hash;
    int32_t panel_x;
    int32_t panel_y;
    int32_t food_label_x;
    int32_t food_label_y;
    int32_t water_label_x;
    int32_t water_label_y;
    Tk1V1FoodWaterAdmission material;
    const char *citation;
};

struct Tk1V1FoodWaterContract {
    int32_t version;
    int32_t champion_count;
    int32_t first_status_box_zone;
    int32_t last_status_box_zone;
    int32_t status_box_width;
    int32_t status_box_height;
    int32_t column_stride;
    int32_t status_box_fill_color;
    int32_t transparent_color;
    int32_t panel_graphic;
    int32_t food_label_graphic;
    int32_t water_label_graphic;
    int32_t food_label_zone;
    int32_t water_label_zone;
    int32_t food_bar_zone;
    int32_t water_bar_zone;
    int32_t food_bar_color;
    int32_t water_bar_color;
    int32_t low_color;
    int32_t critical_color;
    const char *citations[7];
};

struct Tk1V1PoisonedBlitEntry {
    int32_t graphic;
    int32_t zone;
    int32_t transparent_color;
    int32_t source_line;
    int32_t only_while_poisoned;
};

struct Tk1V1PoisonedBlitSpec {
    int32_t entry_count;
    int32_t source_lines[3];
    const char *evidence;
    Tk1V1PoisonedBlitEntry entries[3];
};
extern const Tk1V1PoisonedBlitSpec k_tk1ChampionPanelF0658PoisonedBlitSpec;

// A panel zone: rectangle and kind (2 the inventory panel's own space).
struct Tk1V1PanelZone {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t kind;
};

struct Tk1V1FoodWaterProbeInput {
    int32_t champion_ordinal;  // 1..party size
    int32_t party_size;
    int32_t value;  // at least 1
    int32_t food;
    int32_t water;
    int32_t poison;
    uint16_t chest_thing;
    uint16_t chest_cells[8];  // 0xFFFF none
};

// One numbered step of the probe: 1 close the chest (value: kept cells),
// 2 close the inventory (value: ordinal), 3 redraw the status box, then the
// redraw commands 4 fill, 5 panel, 6 food label, 7 water label, 8 food bar,
// 9 water bar (value: fraction in hundredths of a percent).
struct Tk1V1FoodWaterProbeStep {
    int32_t number;
    int32_t zone;
    int32_t graphic;
    int32_t color;
    int32_t transparent_color;
    int32_t value;
};

struct Tk1V1FoodWaterProbe {
    int32_t ok;
    int32_t rejected_ordinal;  // party size outside 1-4 or ordinal outside 1..size
    int32_t rejected_value;    // the third input below 1
    Tk1V1FoodWaterProbeInput input;
    int32_t food_color;
    int32_t water_color;
    int32_t food_fraction;  // 0-10000
    int32_t water_fraction;
    uint16_t first_kept_cell;
    uint16_t last_kept_cell;
    int32_t kept_cell_count;
    int32_t status_box_zone;
    int32_t status_box_x;
    int32_t status_box_pixel_count;  // 1,943
    uint8_t status_box[67 * 29];
    int32_t step_count;
    Tk1V1FoodWaterProbeStep steps[TK1_FOOD_WATER_PROBE_MAX_STEPS];
    int32_t chest_closed_before_redraw;  // steps 1 and 3 in that order
    int32_t fill_before_panel;           // steps 4 and 5 in that order
};

// Bars.
// Filled height of a bar: 0 for current or maximum below 1; 25 for current
// above maximum with `clamp`; else current/maximum of 25 rows rounded up.
int32_t TK1_ChampionPanel_BarGraphHeight(int32_t current, int32_t maximum, int32_t clamp);
// Bar b (0 health, 1 stamina, 2 mana) of slot s: zone 195 + s + 4b, x
// 46 + 69s + {0, 7, 14}; a value below its maximum shows at least one row.
int TK1_ChampionPanel_BuildPc34BarFillModel(int32_t slot, int32_t bar, int32_t current,
                                            int32_t maximum, Tk1V1BarFillModel *out);
// x and y of a bar; 0 and 0 for a slot above 3 or a bar above 2.
void TK1_ChampionPanel_BarGraphScreenXY(int32_t slot, int32_t bar, int32_t *x, int32_t *y);

// Hand slots and boxes.
int TK1_ChampionPanel_BuildStatusHandSlotBoxModel(int32_t slot, int32_t hand, int32_t acting,
                                                  Tk1V1HandSlotBoxModel *out);
void TK1_ChampionPanel_StatusHandSlotXY(int32_t slot, int32_t hand, int32_t *x, int32_t *y);
// Graphic of the box behind a champion's body slot 0-5 (0 ready hand,
// 1 action hand): the acting-hand box for slot 1 while `acting` is set, the
// wounded box when the slot's bit of `wound_mask` is set, else the normal
// box; -1 for a slot outside 0-5.
int32_t TK1_ChampionPanel_SlotBoxGraphic(int32_t slot, uint32_t wound_mask, int32_t acting);
// 212 + 2 hand + the hand's wound bit; -1 for a hand outside 0-1.
int32_t TK1_ChampionPanel_EmptyHandIconIndex(int32_t hand, uint32_t wound_mask);

// Status box and icon. The second argument of the status box is unused.
int TK1_ChampionPanel_BuildStatusBoxModel(int32_t slot, int32_t unused, int32_t flag,
                                          int32_t current_health, Tk1V1StatusBoxModel *out);
int TK1_ChampionPanel_BuildIconBitmapModel(int32_t slot, int32_t champion_facing,
                                           int32_t party_facing, int32_t invisibility,
                                           Tk1V1IconModel *out);
// 1 when the numbers match, the picture is valid with pixels and of the
// expected size.
int TK1_ChampionPanel_AssetSurfaceAccepted(int32_t expected_graphic, int32_t actual_graphic,
                                           int32_t valid, int32_t has_pixels, int32_t width,
                                           int32_t height, int32_t expected_width,
                                           int32_t expected_height);
int32_t TK1_ChampionPanel_PortraitScreenX(int32_t slot);  // 69s + 7
int32_t TK1_ChampionPanel_NameZoneX(int32_t slot);        // 69s
int32_t TK1_ChampionPanel_StatusValueZone(int32_t index);  // 550 + index for 0-2
int32_t TK1_ChampionPanel_NameColor(int32_t slot, int32_t leader);  // 9 leader, else 13
int TK1_ChampionPanel_IsDeadStatusBox(int32_t current_health);

// Texts. Every formatter leaves an empty text when it fails.
int TK1_ChampionPanel_FormatIntegerF0288(int32_t value, int32_t pad, int32_t width, char *dst,
                                         size_t capacity);
// "cur/max" of health (kind 0), stamina in tenths (1) or mana (2), each
// number right-aligned in three places.
int TK1_ChampionPanel_FormatStatusValue(int32_t kind, int32_t health, int32_t health_max,
                                        int32_t stamina, int32_t stamina_max, int32_t mana,
                                        int32_t mana_max, char *dst, size_t capacity);
int32_t TK1_ChampionPanel_StatisticCurrentColor(int32_t current, int32_t maximum);
int32_t TK1_ChampionPanel_StatisticMaximumColor();
int TK1_ChampionPanel_FormatStatisticValue(int32_t current, int32_t maximum, char *current_dst,
                                           size_t current_capacity, char *maximum_dst,
                                           size_t maximum_capacity);
int TK1_ChampionPanel_BuildStatisticRowModel(int32_t current, int32_t maximum,
                                             Tk1V1StatisticRowModel *out);
int TK1_ChampionPanel_BuildStatisticTextRunModel(int32_t line, int32_t current, int32_t maximum,
                                                 Tk1V1StatisticTextRun *out);
int32_t TK1_ChampionPanel_LoadColor(int32_t load, int32_t maximum);
// Load and maximum in tenths of a kilogram: "  5.7/ 48 KG".
int TK1_ChampionPanel_FormatLoadValue(int32_t load, int32_t maximum, char *dst, size_t capacity);
int32_t TK1_ChampionPanel_LoadValueZone();  // 555
int TK1_ChampionPanel_InventorySlotXY(int32_t slot, int32_t *x, int32_t *y);  // slots 8-37

// Food, water and poisoned labels.
const Tk1V1PoisonedBlitSpec *TK1_ChampionPanel_F0658FoodWaterPoisonedBlitSpec_SourceLocked();
const char *TK1_ChampionPanel_F0658PoisonedBlitSourceEvidence();
// Kept for its callers; the labels are drawn by the inventory drawer.
void TK1_ChampionPanel_DrawFoodWaterPoisonLabels(uint8_t *picture, size_t length);
// Number of failed checks (0-3); each failure prints a line on stderr.
int TK1_ChampionPanel_SelfTest();

const Tk1V1FoodWaterContract *tk1_v1_champion_panel_food_water_status_box_contract_pc34();
const char *tk1_v1_champion_panel_food_water_status_box_source_evidence_pc34();
Tk1V1FoodWaterProbeInput tk1_v1_champion_panel_food_water_status_box_default_input_pc34();
int tk1_v1_champion_panel_food_water_material_admit_pc34(const Tk1V1PictureSlot *panel,
                                                         const Tk1V1PictureSlot *food_label,
                                                         const Tk1V1PictureSlot *water_label,
                                                         Tk1V1FoodWaterAdmission *out);
int tk1_v1_champion_panel_food_water_material_admit_graphics_slots_pc34(
    const M11Picture *panel, const M11Picture *food_label, const M11Picture *water_label,
    Tk1V1FoodWaterAdmission *out);
int tk1_v1_champion_panel_food_water_material_admit_runtime_pc34(
    const M11Picture *panel, const M11Picture *food_label, const M11Picture *water_label,
    const uint8_t *palette, size_t palette_length, int32_t panel_x, int32_t panel_y,
    int32_t food_label_x, int32_t food_label_y, int32_t water_label_x, int32_t water_label_y,
    int32_t screen_width, int32_t screen_height, Tk1V1FoodWaterRuntimeAdmission *out);
// Without an input the default input is used.
Tk1V1FoodWaterProbe tk1_v1_champion_panel_food_water_status_box_probe_pc34(
    const Tk1V1FoodWaterProbeInput *input);
Tk1V1PanelZone tk1_v1_champion_panel_food_bar_zone_pc34();
Tk1V1PanelZone tk1_v1_champion_panel_water_bar_zone_pc34();
