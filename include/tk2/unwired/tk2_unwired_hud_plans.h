// Title C's interface drawing routines as plans: each works out what the
// original would draw (rectangle and picture numbers, colours, texts, bar
// lengths) and writes it into its receipt, for a renderer or a diagnostic
// to consume; only the fills write pixels, into a caller's byte buffer. No
// live path calls them (the running game's HUD plans are other code).
#pragma once
#include <cstddef>
#include <cstdint>

#include "tk2/unwired/tk2_port_rects.h"

inline constexpr int TK2_V1_PLAN_INPUTS = 48;
inline constexpr int TK2_V1_PLAN_VALUES = 64;

// A plan: the inputs echoed, then the planned values in order, each with its
// width in bytes (2 for rectangle and picture numbers and lengths, 1 for
// colours, flags and characters).
struct Tk2PortPlanReceipt {
    uint32_t ok;
    uint16_t input_count;
    uint16_t value_count;
    int32_t input[TK2_V1_PLAN_INPUTS];
    uint16_t value[TK2_V1_PLAN_VALUES];
    uint8_t width[TK2_V1_PLAN_VALUES];
    // The fills' results.
    uint32_t bytes;        // bytes a fill covers
    uint32_t cells;        // cells a halftone visited
    uint32_t written;      // bytes written
    uint32_t last_offset;  // the last offset a fill wrote
    uint32_t digest;       // FNV-1a 32 of the whole buffer after the fill
    uint8_t colour;
    uint8_t missing;  // a required buffer, text, record or source was not given
    uint8_t missing_area;
    uint8_t refused;  // a value the routine cannot plan or draw
    uint32_t check;
};

// ---- fills ----
int tk2_v1_wmproject_fill_entire_pict(uint16_t width, uint16_t height, uint8_t bits_per_pixel,
                                      uint8_t colour, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_fill_rect_summary(uint16_t width, uint16_t height, uint8_t colour,
                                       int target_present, int area_present, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_fill_str(uint8_t *buffer, size_t length, uint32_t count, uint8_t value,
                              uint32_t stride, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_fill_halftone_rectv_impl(uint8_t *buffer, size_t length, uint16_t pitch,
                                              const Tk2PortRect *rect, Tk2PortPlanReceipt *r,
                                              int exclusive);
int tk2_v1_wmproject_fill_halftone_rectv(uint8_t *buffer, size_t length, uint16_t pitch,
                                         const Tk2PortRect *rect, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_fill_halftone_rectv_exclusive(uint8_t *buffer, size_t length, uint16_t pitch,
                                                   const Tk2PortRect *rect, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_fill_halftone_recti(uint8_t *buffer, size_t length, uint16_t pitch,
                                         const Tk2PortRect *rect, uint8_t colour,
                                         Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_fill_halftone_recti_exclusive(uint8_t *buffer, size_t length, uint16_t pitch,
                                                   const Tk2PortRect *rect, uint8_t colour,
                                                   Tk2PortPlanReceipt *r);

// ---- plans (a receipt may be null: the result is the same) ----
int tk2_v1_wmproject_draw_icon_pict_buff(int source_present, int16_t b, const int16_t *values5,
                                         int16_t c, const Tk2PortRect *rect, uint8_t flag,
                                         Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_icon_pict_entry(int16_t a, int16_t b, int16_t value, int present,
                                          int16_t v1, int16_t v2, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_highlight_arrow_panel(uint16_t picture, int16_t b, int highlighted,
                                           Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_charsheet_option_icon(uint16_t icon, int16_t b, uint16_t option_word,
                                                uint16_t option_mask, Tk2PortPlanReceipt *r);
// The command record's byte 2 picks the picture; the record must hold it.
int tk2_v1_wmproject_draw_cmd_slot(uint16_t slot, uint16_t b, int active, int16_t c,
                                   const uint8_t *record, size_t record_length,
                                   Tk2PortPlanReceipt *r);
// Ten slots: each a coin type (present when 0-9 with a count of at least 1)
// and its count; the pictures are two bytes per coin type.
int tk2_v1_wmproject_draw_moneybox(int16_t a, int16_t b, const int16_t *types10,
                                   const uint16_t *counts10, const uint8_t (*pictures10)[2],
                                   Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_item_stats_bar(int16_t a, int16_t value, int16_t maximum, uint8_t colour,
                                         int16_t b, int shown, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_container_panel(int16_t a, int16_t b, int open, const int16_t *links8,
                                          Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_item_icon(uint16_t link, int16_t b, int16_t v1, int16_t c, int16_t v2,
                                    uint16_t position, int flag, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_container_survey(const int16_t *links9, uint16_t count,
                                           Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_item_in_hand(uint16_t link, int16_t b, const int16_t *values4,
                                       Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_item_survey(uint16_t link, int16_t b, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_hand_action_icons(uint16_t hand, uint16_t link, int16_t v1, int16_t v2,
                                            uint16_t c, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_item_on_wood_panel(int16_t a, int16_t b, int16_t value, int shown,
                                             int16_t dx, int16_t dy, int16_t x, int16_t y,
                                             int16_t value2, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_cur_max_hms(int16_t a, uint16_t current, uint16_t maximum,
                                      Tk2PortPlanReceipt *r);
// Three (current, maximum) pairs; the second is drawn divided by 10.
int tk2_v1_wmproject_draw_player_3stat_text(const uint16_t *values6, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_player_3stat_pane(uint16_t champion, int16_t b, uint16_t selected_plus1,
                                            int hidden, int flag, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_player_3stat_health_bar(uint16_t champion, int shown,
                                                  Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_player_name_at_cmdslot(uint16_t acting_plus1, uint16_t champion,
                                                 Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_player_damage(uint16_t champion, uint16_t damage, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_spell_to_be_cast(const char *runes, int flag, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_spell_panel(uint16_t caster, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_squad_spell_and_leader_icon(int16_t a, int16_t b,
                                                      uint16_t champion_facing,
                                                      uint16_t party_facing, int shown,
                                                      int16_t leader, int flag1, int flag2,
                                                      Tk2PortPlanReceipt *r);
// Up to four champions: facing, present and marked flags.
int tk2_v1_wmproject_draw_squad_pos_interface(int16_t a, const uint8_t *facings4,
                                              const uint8_t *present4, const uint8_t *marked4,
                                              uint16_t count, uint16_t party_facing, int16_t c,
                                              Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_player_attack_dir(int16_t a, int16_t b, int shown, int16_t c, int16_t e,
                                            int flag, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_majic_map(int16_t a, int16_t b, int16_t c, uint16_t flags, int16_t e,
                                    int16_t v1, int16_t v2, int16_t v3, uint16_t flag,
                                    Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_food_water_poison_panel(int16_t a, int16_t b, int poisoned,
                                                  Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_power_stat_bar(int16_t power, int16_t b, uint8_t colour,
                                         int16_t threshold, int16_t value, int shown,
                                         Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_scroll_text(int16_t a, int shown, const char *text,
                                      Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_simple_str(int16_t a, int16_t v1, int16_t v2, const char *text, int shown,
                                     Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_skill_panel(int16_t a, uint8_t b, uint8_t value, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_cryocell_lever(int pulled, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_draw_eye_mouth_colored_rectangle(int16_t a, int16_t b, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_29ee_0b2b_draw_command_slots(uint16_t count, Tk2PortPlanReceipt *r);
int tk2_v1_wmproject_12b4_0092_wmwin_arrow_panel(int shown, int16_t b, Tk2PortPlanReceipt *r);
