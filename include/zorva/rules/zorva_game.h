// Title E's game record and the small game-state modules beside it: the
// retail start entry of TK.BIN and the dungeon start resolved from it, the
// 61 event names, game over, the HUD tables of TK.BIN, hunger, the
// automap, the damage display, and NPCs with dialogue trees.
#pragma once
#include <cstddef>
#include <cstdint>

struct ZorvaLevel;
struct ZorvaChampionPool;

// The requested position is kept beside the resulting start position, so a refused start can still
// be reported with the values that were asked for.
struct ZorvaDungeonStart {
    int32_t status, level, requested_x, requested_y, requested_facing, start_x, start_y,
        start_facing, cell_kind;
    uint16_t cell_model_ref, cell_extra;
    int32_t level_word, ready_marker, blocked, spare;
};

// Compare the status with ZORVA_START_READY and do not merely test for non-zero, since the blocked
// codes 2 to 5 are non-zero too. A zero-filled record reads as missing.
enum : int32_t {
    ZORVA_START_MISSING = 0,
    ZORVA_START_READY = 1,
    ZORVA_START_BLOCKED_LEVEL = 2,
    ZORVA_START_BLOCKED_COORDINATE = 3,
    ZORVA_START_BLOCKED_CELL = 4,
    ZORVA_START_BLOCKED_DIRECTION = 5,
};

// data_folder is only a pointer, so the text it refers to must stay alive as long as the record
// uses it. level_path has its own storage inside the record.
struct ZorvaGameStart {
    int32_t debug, level, x, y, facing, reserved, frame_counter, started, view_dirty,
        reserved_again;
    const char *data_folder;
    // Includes the terminating zero, so the longest path that fits has 511 characters.
    char level_path[512];
    ZorvaDungeonStart dungeon_start;
};

// The facing is present both as a 16-bit word and as a 32-bit integer. The callers below take the
// integer form.
struct ZorvaRetailStart {
    int32_t level, validity, x, y;
    uint16_t facing_word, zero;
    int32_t facing;
};

void zorva_v1_game_init(ZorvaGameStart *game, const char *data_folder);
void zorva_v1_game_init_with_debug(ZorvaGameStart *game, const char *data_folder, int debug);
// Level 1 to 15; 1 when the entry is valid.
int zorva_v1_game_parse_retail_start_entry(const uint8_t *bytes, size_t size, int level,
                                           ZorvaRetailStart *out);
// 1 when ready.
int zorva_v1_game_resolve_dungeon_start(const ZorvaLevel *level, int start_level, int x, int y,
                                        int facing, ZorvaDungeonStart *out);
// 1 when applied.
int zorva_v1_game_apply_dungeon_start(ZorvaGameStart *game, const ZorvaDungeonStart *start);
// Takes the status number itself, so pass the status field of a ZorvaDungeonStart rather than the
// 1 or 0 that resolving it returns.
const char *zorva_v1_dungeon_start_status_name(int status);
// Finds the level's file under the data folder by its known digest: 0, or -1.
// The level digests the finder below searches for, by level.
extern const char *g_zorva_level_md5[16];
// Success is 0 here, while the parse, resolve and apply calls above answer 1, so their tests
// cannot be copied. Because the search goes by MD5 digest, a level file with even one altered byte
// no longer matches.
int zorva_v1_game_load_level(ZorvaGameStart *game, int level);
int zorva_v1_cd_track_for_level(int level);

// Also the length of the name table, so valid table indices run from 0 to 60 and 61 is already
// past the end.
enum : int32_t { ZORVA_EVENT_COUNT = 61 };
// Order is part of the contract: the receipt check compares TK.BIN with these names in sequence,
// so sorting or inserting entries would make it fail.
extern const char *const g_event_names[ZORVA_EVENT_COUNT];
const char *zorva_v1_event_name(int number);
// 1 (count 61) when TK.BIN holds exactly the 61 names in order.
int zorva_v1_event_table_receipt(const uint8_t *bytes, size_t size, int *count);
int zorva_v1_event_to_command(int event);
int zorva_v1_event_dispatch(int first, int second);

// The state says how the game ended and the tick says when the delay is over. An ending can
// therefore be active for some time before the tick answers 1.
struct ZorvaGameOver {
    int32_t state, delay, counter;  // state 0 none, 1 party dead, 2 victory
};

void zorva_v1_gameover_init(ZorvaGameOver *state);
// The pool is const, so the check reads the champions and records its finding only in the
// game-over state.
int zorva_v1_gameover_check(ZorvaGameOver *state, const ZorvaChampionPool *pool);
void zorva_v1_gameover_victory(ZorvaGameOver *state, int ignored);
// 1 once the delay has passed.
int zorva_v1_gameover_tick(ZorvaGameOver *state, int ignored);
void zorva_v1_gameover_reset(ZorvaGameOver *state);
int zorva_v1_gameover_is_active(const ZorvaGameOver *state);

// Holds two corners, not a corner and a size. With x0 = 10 and x1 = 30, 30 is a coordinate and not
// a width.
struct ZorvaHudRect {
    int32_t x0, y0, x1, y1;
};

struct ZorvaHudLayoutEntry {
    int32_t value, x, y;
};

// These are entry counts, and so are the parsers' capacity arguments. A full layout array takes 80
// * 12 = 960 bytes, and passing 960 as the capacity would claim twelve times the space that
// exists.
enum : int32_t { ZORVA_HUD_RECTS = 40, ZORVA_HUD_LAYOUT = 80 };

// 0, or a negative code.
int zorva_v1_hud_hit_rects_parse_tk_bin(const uint8_t *bytes, size_t size, ZorvaHudRect *out,
                                        int capacity, int *count);
int zorva_v1_hud_layout_parse_tk_bin(const uint8_t *bytes, size_t size, ZorvaHudLayoutEntry *out,
                                     int capacity, int *count);

// One pair of clocks serves the whole party. The tick reports champions in a bit mask: slot 2
// hungry and slot 0 thirsty gives 4 + 16 = 20, so test single bits and not the whole value.
struct ZorvaHunger {
    int32_t food_clock, water_clock, ticks, factor;
};

void zorva_v1_hunger_init(ZorvaHunger *hunger);
// Bit s: party slot s went hungry; bit 4 + s: thirsty.
int zorva_v1_hunger_tick(ZorvaHunger *hunger, ZorvaChampionPool *pool);

// The map keeps one byte per cell for 16 levels of 64 by 64 cells, 65,536 bytes before the two
// integers. Levels outside 0 to 15 have no storage. The size makes it a poor choice for a small
// stack.
struct ZorvaAutomap {
    uint8_t explored[16][64 * 64];
    int32_t shown_level, visible;
};

struct ZorvaAutomapConfig {
    int32_t cell_size;
    uint32_t wall_colour, floor_colour, party_colour, unused_colour;
};

void zorva_v1_automap_init(ZorvaAutomap *map);
void zorva_v1_automap_reveal(ZorvaAutomap *map, int level, int x, int y);
void zorva_v1_automap_reveal_radius(ZorvaAutomap *map, int level, int x, int y, int radius);
// The level is an explicit argument, independent of shown_level, so exploration can be recorded or
// queried for a level that is not on display.
int zorva_v1_automap_is_explored(const ZorvaAutomap *map, int level, int x, int y);
void zorva_v1_automap_toggle(ZorvaAutomap *map);
void zorva_v1_automap_set_level(ZorvaAutomap *map, int level);
int zorva_v1_automap_explored_count(const ZorvaAutomap *map, int level);
// The configuration is returned by value, so a caller can change the cell size or a colour in its
// copy and pass that to the renderer without affecting other users.
ZorvaAutomapConfig zorva_v1_automap_default_config();
// The number of cell pixels drawn.
int zorva_v1_automap_render(const ZorvaAutomap *map, const uint8_t *squares, int party_x,
                            int party_y, const ZorvaAutomapConfig *config, uint32_t *pixels,
                            int width, int height);

// The eight entries are shared by the whole party and each names its slot, so one champion can
// have several numbers at once. flash has one value per party slot, and only slots 0 to 3 are
// valid there.
struct ZorvaDamageDisplay {
    struct {
        int32_t active, slot, amount, kind, remaining;
    } entries[8];
    int32_t flash[4];
};

void zorva_v1_damage_display_init(ZorvaDamageDisplay *display);
void zorva_v1_damage_display_add(ZorvaDamageDisplay *display, int slot, int amount, int kind);
void zorva_v1_damage_display_tick(ZorvaDamageDisplay *display);
int zorva_v1_damage_display_active(const ZorvaDamageDisplay *display, int slot);
int zorva_v1_damage_display_flash(const ZorvaDamageDisplay *display, int slot);

// Text is stored inside the node, with terminators: 31 characters for the title and 79 for each
// line or choice. A node takes 1,020 bytes, so 64 of them take about 64 KB.
struct ZorvaDialogueNode {
    char title[32];
    char lines[8][80];
    int32_t line_count;
    struct {
        char text[80];
        int32_t target;
    } choices[4];
    int32_t choice_count, value;
};

// There is one current node and one current line, so a dialogue can run only one conversation at a
// time. Choices refer onward by number, not by pointer, so the structure can be copied whole.
struct ZorvaDialogue {
    ZorvaDialogueNode nodes[64];
    int32_t node_count, current_node, current_line, active, line_timer, selected_choice;
};

struct ZorvaNpc {
    int32_t used, id, x, y, talked, dialogue_node, value;
    uint8_t value_byte;
    char name[32];
};

// All 32 NPCs share the single embedded dialogue. That is why interaction takes the whole manager:
// it needs the NPC's dialogue_node as well as the nodes.
struct ZorvaNpcManager {
    ZorvaNpc npcs[32];
    int32_t count;
    ZorvaDialogue dialogue;
};

void zorva_v1_npc_manager_init(ZorvaNpcManager *manager);
void zorva_v1_dialogue_init(ZorvaDialogue *dialogue);
int zorva_v1_npc_register(ZorvaNpcManager *manager, int id, int x, int y, const char *name,
                          int dialogue_node, int value, int value_byte);
int zorva_v1_npc_find_at(const ZorvaNpcManager *manager, int x, int y);
int zorva_v1_npc_interact(ZorvaNpcManager *manager, int index);
int zorva_v1_dialogue_start(ZorvaDialogue *dialogue, int node);
int zorva_v1_dialogue_advance(ZorvaDialogue *dialogue);
void zorva_v1_dialogue_close(ZorvaDialogue *dialogue);
int zorva_v1_dialogue_choose(ZorvaDialogue *dialogue, int choice);
int zorva_v1_dialogue_is_active(const ZorvaDialogue *dialogue);
// A node must exist before choices can be attached to it, since the next call addresses it by
// number. The node has room for eight lines, whatever the length of the caller's array.
int zorva_v1_dialogue_add_node(ZorvaDialogue *dialogue, const char *title, const char *const *lines,
                               int line_count, int value);
// The node argument is the one that gains the choice and target is where the choice leads. Both
// are plain integers, so swapping them compiles. A node holds at most four choices.
int zorva_v1_dialogue_node_add_choice(ZorvaDialogue *dialogue, int node, const char *text,
                                      int target);
