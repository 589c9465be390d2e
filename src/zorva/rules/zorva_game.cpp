// The game record, the start entry and its resolution, events, game over,
// the HUD tables, hunger, the automap, the damage display and dialogue.
#include "zorva/rules/zorva_game.h"

#include <cstdio>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_find_md5.h"
#include "shared/core/gk_ascii.h"
#include "shared/core/gk_bytes.h"
#include "zorva/rules/zorva_champions.h"
#include "zorva/formats/zorva_level.h"

namespace {

// Byte offsets into the buffers handed to the parsers below; the end values are exclusive. The
// rectangle range is 320 bytes, 40 records of 8, and the layout range 640 bytes, 80 records. The
// parsers check the buffer size against these ends, so the record counts must not outgrow them.
constexpr size_t k_start_entries = 234832, k_events = 224516, k_events_end = 225327;
constexpr size_t k_hud_rects = 229376, k_hud_rects_end = 229696;
constexpr size_t k_hud_layout = 227024, k_hud_layout_end = 227664;

// Guards the index 64 * y + x into the 64 by 64 grids; without it x = 64 would land in the next
// row.
bool in_grid(int x, int y) { return x >= 0 && y >= 0 && x < 64 && y < 64; }

}  // namespace

// One digest text per level: the first LEV%02d.DGN row of the known-file
// table of the catalogue in force (the built-in table knows no level
// digests), taken afresh by each search so that it follows the catalogue.
const char *g_zorva_level_md5[16];

namespace {

// Fills the table with pointers borrowed from the catalogue, not copies. Without a provider or a
// table, the 16 entries become null.
void refresh_level_md5() {
    const M12CatalogueProvider *p = M12_Catalogue_Get();
    const M12ZorvaKnownFile *table = p && p->digests ? p->digests->zorva_known_files : nullptr;
    for (int level = 0; level < 16; ++level) {
        g_zorva_level_md5[level] = nullptr;
        char name[16];
        std::snprintf(name, sizeof name, "LEV%02d.DGN", level);
        // The table ends at a row whose name is null.
        for (const M12ZorvaKnownFile *f = table; f && f->name; ++f) {
            if (gk_ascii_equal_nocase(f->name, name)) {
                if (f->md5 && f->md5[0]) g_zorva_level_md5[level] = f->md5;
                // The first row with the name decides, even if its digest is empty; the level then
                // stays null.
                break;
            }
        }
    }
}

}  // namespace

// Starts with no position and no start: -1 stands for unknown, because 0 is a valid coordinate and
// facing. Only the data folder pointer is stored, so the string must outlive the game record.
void zorva_v1_game_init_with_debug(ZorvaGameStart *game, const char *data_folder, int debug) {
    if (!game) return;
    std::memset(game, 0, sizeof *game);
    game->debug = debug ? 1 : 0;
    game->x = game->y = game->facing = -1;
    game->data_folder = data_folder;
    ZorvaDungeonStart &s = game->dungeon_start;
    s.level = s.requested_x = s.requested_y = s.requested_facing = -1;
    s.start_x = s.start_y = s.start_facing = -1;
    // The start counts as blocked until zorva_v1_game_apply_dungeon_start copies a resolved one
    // over it.
    s.blocked = 1;
}

void zorva_v1_game_init(ZorvaGameStart *game, const char *data_folder) {
    zorva_v1_game_init_with_debug(game, data_folder, 0);
}

// Reads the 8-byte big-endian record of one level: level word, validity word, x byte, y byte,
// facing word. Returns 1 only for a record that names the requested level, has validity 1 and lies
// inside the 64 by 64 grid.
int zorva_v1_game_parse_retail_start_entry(const uint8_t *bytes, size_t size, int level,
                                           ZorvaRetailStart *out) {
    if (!out) return 0;
    *out = {level, 0, -1, -1, 0, 0, -1};
    if (!bytes || level < 1 || level > 15) return 0;
    // Records are indexed by the level number itself, so level 1 is read at 234832 + 8 = 234840.
    const size_t at = k_start_entries + 8 * (size_t)level;
    if (at + 8 > size) return 0;
    const uint8_t *e = bytes + at;
    const int entry_level = gk_be16(e), validity = gk_be16(e + 2), x = e[4], y = e[5];
    const uint16_t word = gk_be16(e + 6);
    out->x = x;
    out->y = y;
    if (entry_level != level || validity != 1 || x >= 64 || y >= 64) {
        // A rejected record still reports the level, validity and coordinates it held, so the
        // caller can show why it failed. The facing stays -1.
        out->level = entry_level;
        out->validity = validity;
        return 0;
    }
    out->validity = 1;
    out->facing_word = word;
    // Two words are known: 0x8000 gives 0 and 0x4000 gives 1. Another word gives -1 but the parse
    // still succeeds; zorva_v1_game_resolve_dungeon_start is what turns down a negative facing.
    out->facing = word == 0x8000 ? 0 : word == 0x4000 ? 1 : -1;
    return 1;
}

// Checks a wanted start against the loaded level and records the first test that fails as the
// status. A non-null out is filled in either case, with the requested values kept beside the final
// ones. Returns 1 only for ZORVA_START_READY.
int zorva_v1_game_resolve_dungeon_start(const ZorvaLevel *level, int start_level, int x, int y,
                                        int facing, ZorvaDungeonStart *out) {
    if (!out) return 0;
    ZorvaDungeonStart s{};
    s.level = start_level;
    s.requested_x = s.start_x = x;
    s.requested_y = s.start_y = y;
    s.requested_facing = s.start_facing = facing;
    s.blocked = 1;
    ZorvaLevelCellGeometry g;
    if (!level || level->width <= 0 || level->height <= 0) {
        s.status = ZORVA_START_MISSING;
    } else if (start_level != 1) {
        s.status = ZORVA_START_BLOCKED_LEVEL;
    } else if (x < 0 || y < 0 || x >= level->width || y >= level->height ||
               zorva_v1_level_get_cell_geometry(level, x, y, &g) != 0) {
        s.status = ZORVA_START_BLOCKED_COORDINATE;
    } else if (facing < 0) {
        s.status = ZORVA_START_BLOCKED_DIRECTION;
    } else {
        s.cell_kind = g.square_kind;
        s.cell_model_ref = g.collision_ref;
        s.cell_extra = g.relation_ref;
        s.level_word = level->grid_loaded;
        // Brings the facing into 0 to 3, so 5 becomes 1; requested_facing keeps the 5.
        s.start_facing = facing & 3;
        s.ready_marker = 1;
        // Both conditions must hold: a cell of kind 0, or one whose collision reference is 4095,
        // cannot be a start.
        s.status = s.cell_kind != 0 && s.cell_model_ref != 4095 ? ZORVA_START_READY
                                                                : ZORVA_START_BLOCKED_CELL;
        s.blocked = s.status != ZORVA_START_READY;
    }
    *out = s;
    return s.status == ZORVA_START_READY;
}

// Tests the whole record again rather than trusting the status alone, and changes nothing in the
// game if a test fails. It sets the level number but not level_path, which comes from
// zorva_v1_game_load_level.
int zorva_v1_game_apply_dungeon_start(ZorvaGameStart *game, const ZorvaDungeonStart *start) {
    if (!game || !start || start->status != ZORVA_START_READY || start->start_facing < 0 ||
        start->start_facing > 3 || start->blocked != 0 || start->spare != 0)
        return 0;
    game->level = start->level;
    game->x = start->start_x;
    game->y = start->start_y;
    game->facing = start->start_facing;
    game->dungeon_start = *start;
    return 1;
}

const char *zorva_v1_dungeon_start_status_name(int status) {
    switch (status) {
    case ZORVA_START_MISSING: return "missing";
    case ZORVA_START_READY: return "ready";
    case ZORVA_START_BLOCKED_LEVEL: return "blocked-level";
    case ZORVA_START_BLOCKED_COORDINATE: return "blocked-coordinate";
    case ZORVA_START_BLOCKED_CELL: return "blocked-cell";
    case ZORVA_START_BLOCKED_DIRECTION: return "blocked-direction";
    default: return "unknown";
    }
}

// Finds the level file and stores its path; it does not open or read the level. The file is
// identified by digest, so its name on disk does not matter here. Failure returns -1 before the
// game is changed.
int zorva_v1_game_load_level(ZorvaGameStart *game, int level) {
    if (!game || !game->data_folder || level < 0 || level > 15) return -1;
    // Must come before the table is read, or the digest could belong to an earlier catalogue.
    refresh_level_md5();
    const char *md5 = g_zorva_level_md5[level];
    char path[512];
    if (!md5 || asset_find_by_md5(game->data_folder, md5, path, sizeof path, 8) != 1) return -1;
    // Copies the full 512 bytes, so level_path must be at least that large.
    std::memcpy(game->level_path, path, sizeof path);
    game->level_path[sizeof game->level_path - 1] = '\0';
    game->level = level;
    if (game->debug) std::printf("Zorva: loading level %d from %s\n", level, game->level_path);
    return 0;
}

int zorva_v1_cd_track_for_level(int) { return -1; }

// The position in the table is the event number, and zorva_v1_event_table_receipt compares
// spelling and order with it. A new name in the middle would renumber those after it and make that
// check fail.
const char *const g_event_names[ZORVA_EVENT_COUNT] = {
    "EV_NO_EVENT",      "EV_SOFT_RESET",  "EV_DEBUG",
    "EV_GO_FORWARD",    "EV_GO_BACKWARD", "EV_GO_RIGHT",
    "EV_GO_LEFT",       "EV_TURN_LEFT",   "EV_TURN_RIGHT",
    "EV_CHG_VIEW",      "EV_GET_ITEM",    "EV_CANCEL",
    "EV_INVENTORY",     "EV_EXIT_INV",    "EV_CHG_EXTINFO",
    "EV_LEV_BOX",       "EV_SET_LEAD",    "EV_GO_3DVIEW",
    "EV_SELECT_3DVIEW", "EV_EXIT_3DVIEW", "EV_FINDNEXT_3DVIEW",
    "EV_GO_SPELL",      "EV_EXIT_SPELL",  "EV_MODE_CHG",
    "EV_GO_MAP",        "EV_REST_PARTY",  "EV_WAKE_UP",
    "EV_PAUSE_GAME",    "EV_RESUME_GAME", "EV_DYNAMIC",
    "EV_GETITEM",       "EV_SPELL",       "EV_DO_SPELL",
    "EV_SPELL_CMD",     "EV_INV_SLOT",    "EV_CHG_PLAYER",
    "EV_LOCKON",        "EV_INV_SEL",     "EV_OK",
    "EV_RING_SELECT",   "EV_LIST_BOX",    "EV_SUBSQ",
    "EV_MOUSE_EXIT",    "EV_MOTION_CHG",  "EV_INV_EQUIP",
    "EV_PBOX",          "EV_MOUSE_CLICK", "EV_EXIT",
    "EV_CHG_SPD",       "EV_WIN_OK",      "EV_ANL_MOV",
    "EV_ANL_MOV2",      "EV_ANL_RING",    "EV_ANL_LOOK",
    "EV_PLRSET",        "EV_SAVE",        "EV_SAVELOAD",
    "EV_WAIT",          "EV_SEMI_AUTO",   "EV_TITLE",
    "EV_CONFIG"};

const char *zorva_v1_event_name(int number) {
    return number >= 0 && number < ZORVA_EVENT_COUNT ? g_event_names[number] : "EV_UNKNOWN";
}

// Checks that the event range of the buffer holds exactly the names of g_event_names, in the same
// order. *count is 0 unless the whole table matches.
int zorva_v1_event_table_receipt(const uint8_t *bytes, size_t size, int *count) {
    if (count) *count = 0;
    if (!bytes || size <= k_events_end) return 0;
    size_t at = k_events;
    int found = 0;
    while (at < k_events_end) {
        // Zero and 0xFF bytes both separate names, and a run of them of whatever length is
        // skipped.
        if (bytes[at] == 0 || bytes[at] == 0xFF) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < k_events_end && bytes[end] != 0 && bytes[end] != 0xFF) {
            // A byte outside printable ASCII rejects the table at once.
            if (bytes[end] < 32 || bytes[end] > 126) return 0;
            ++end;
        }
        // A name must be closed by a separator inside the range; one that runs into the end is
        // refused. The second test stops a surplus name from indexing past g_event_names.
        if (end >= k_events_end || found >= ZORVA_EVENT_COUNT) return 0;
        const char *expected = g_event_names[found];
        const size_t n = end - at;
        // The length is tested first, so that neither comparison reads beyond the name.
        if (n < 3 || std::memcmp(bytes + at, "EV_", 3) != 0 || std::strlen(expected) != n ||
            std::memcmp(bytes + at, expected, n) != 0)
            return 0;
        ++found;
        at = end;
    }
    // Too few names fail here, even if those present were correct.
    if (found != ZORVA_EVENT_COUNT) return 0;
    if (count) *count = found;
    return 1;
}

int zorva_v1_event_to_command(int) { return 0; }

int zorva_v1_event_dispatch(int first, int second) { return first == 0 || second == 0 ? -1 : -2; }

void zorva_v1_gameover_init(ZorvaGameOver *state) {
    if (state) *state = {0, 60, 0};
}

// Returns the current state, which becomes 1 once no party member is alive. A state that is
// already set is kept, and an empty party does not count as lost.
int zorva_v1_gameover_check(ZorvaGameOver *state, const ZorvaChampionPool *pool) {
    if (!state) return 0;
    if (state->state != 0 || !pool || pool->party_count <= 0) return state->state;
    for (int s = 0; s < pool->party_count && s < ZORVA_PARTY_MAX; ++s) {
        const int m = pool->party[s];
        // One living member settles it. Party entries outside the pool are passed over and count
        // as not alive.
        if (m >= 0 && m < ZORVA_POOL_SLOTS && pool->champions[m].alive) return state->state;
    }
    state->state = 1;
    state->counter = 0;
    return 1;
}

// Overwrites a defeat too, and restarts the wait from 0.
void zorva_v1_gameover_victory(ZorvaGameOver *state, int) {
    if (!state) return;
    state->state = 2;
    state->counter = 0;
}

// Returns 0 while the wait runs and 1 from then on. With a delay of 60, the first 59 calls after
// the state was set give 0 and the 60th gives 1; the counter stops there.
int zorva_v1_gameover_tick(ZorvaGameOver *state, int) {
    if (!state || state->state == 0) return 0;
    if (state->counter < state->delay) ++state->counter;
    return state->counter >= state->delay;
}

void zorva_v1_gameover_reset(ZorvaGameOver *state) { zorva_v1_gameover_init(state); }

int zorva_v1_gameover_is_active(const ZorvaGameOver *state) { return state && state->state != 0; }

// Returns 0 on success, -1 for unusable arguments and -2 for a bad rectangle. After -2, out may
// already hold the earlier rectangles while *count is 0, so use it only on success.
int zorva_v1_hud_hit_rects_parse_tk_bin(const uint8_t *bytes, size_t size, ZorvaHudRect *out,
                                        int capacity, int *count) {
    if (count) *count = 0;
    if (!bytes || !out || size < k_hud_rects_end || capacity < ZORVA_HUD_RECTS) return -1;
    for (int i = 0; i < ZORVA_HUD_RECTS; ++i) {
        const uint8_t *r = bytes + k_hud_rects + 8 * (size_t)i;
        // The words are read as signed, so that a value such as 0xFFFF shows up as -1 and is
        // refused below.
        const ZorvaHudRect h{(int16_t)gk_be16(r), (int16_t)gk_be16(r + 2), (int16_t)gk_be16(r + 4),
                             (int16_t)gk_be16(r + 6)};
        // Four zeros mark an empty slot and are let through; they would otherwise fail because x1
        // must exceed x0.
        const bool zero = h.x0 == 0 && h.y0 == 0 && h.x1 == 0 && h.y1 == 0;
        if (!zero &&
            (h.x0 < 0 || h.y0 < 0 || h.x1 <= h.x0 || h.y1 <= h.y0 || h.x1 > 320 || h.y1 > 224))
            return -2;
        out[i] = h;
    }
    if (count) *count = ZORVA_HUD_RECTS;
    return 0;
}

// Each 8-byte record holds a value, a word that must be 0, then x and y. The negative results tell
// the faults apart: -1 arguments, -2 the zero word, -3 a filled placeholder, -4 an unexpected
// 0xFFFF, -5 a position off the screen.
int zorva_v1_hud_layout_parse_tk_bin(const uint8_t *bytes, size_t size, ZorvaHudLayoutEntry *out,
                                     int capacity, int *count) {
    if (count) *count = 0;
    if (!bytes || !out || size < k_hud_layout_end || capacity < ZORVA_HUD_LAYOUT) return -1;
    for (int i = 0; i < ZORVA_HUD_LAYOUT; ++i) {
        const uint8_t *r = bytes + k_hud_layout + 8 * (size_t)i;
        const int value = gk_be16(r), x = gk_be16(r + 4), y = gk_be16(r + 6);
        if (gk_be16(r + 2) != 0) return -2;
        // The words are unsigned here, so only the upper limits need a test.
        if (x > 320 || y > 224) return -5;
        // These slots must be empty, with 0xFFFF and position 0, 0, and the others must not be.
        // This catches a table that is shifted by a record.
        const bool placeholder = i == 19 || i == 24 || i == 26 || i == 28 || i == 30 || i == 51 ||
                                 i == 63 || i == 73 || i == 74;
        if (placeholder && (value != 0xFFFF || x != 0 || y != 0)) return -3;
        if (!placeholder && value == 0xFFFF) return -4;
        out[i] = {value, x, y};
    }
    if (count) *count = ZORVA_HUD_LAYOUT;
    return 0;
}

void zorva_v1_hunger_init(ZorvaHunger *hunger) {
    // Assigning {} also applies default member values that the type may declare, which a memset
    // would not.
    if (hunger) *hunger = {};
}

// Runs the food and water clocks, and when one is due takes the cost from the living party
// members. Returns a bit mask of those who lost hit points. The clocks also advance when there is
// no pool.
int zorva_v1_hunger_tick(ZorvaHunger *hunger, ZorvaChampionPool *pool) {
    if (!hunger) return 0;
    // From 0, a clock gains 1024 a tick and reaches 7168 after seven; the eighth tick is the due
    // one and puts it back to 0.
    const bool eat = hunger->food_clock >= 7168, drink = hunger->water_clock >= 7168;
    hunger->food_clock = eat ? hunger->food_clock - 7168 : hunger->food_clock + 1024;
    hunger->water_clock = drink ? hunger->water_clock - 7168 : hunger->water_clock + 1024;
    ++hunger->ticks;
    if (!pool || (!eat && !drink)) return 0;
    // The food cost is 2, 4, 6 or 8 from the tick count, times a multiplier from the factor. At
    // tick 8 with factor 0 this is 2 * 2 = 4; with factor 4 it is 2 * 3 = 6.
    const int d = ((hunger->ticks & 6) + 2) * (((hunger->factor + 4) >> 2) + 1);
    int hurt = 0;
    for (int s = 0; s < pool->party_count && s < ZORVA_PARTY_MAX; ++s) {
        const int m = pool->party[s];
        if (m < 0 || m >= pool->roster_count || m >= ZORVA_POOL_SLOTS) continue;
        ZorvaChampion &c = pool->champions[m];
        if (!c.alive) continue;
        // Hunger and thirst hurt but never kill: the alive flag stays.
        if (eat) {
            if (c.food > d) {
                c.food -= d;
            } else if (c.food >= 1) {
                // Using up the last food does no harm yet. With a cost of 4, food 4 drops to 0
                // now, and hit points are lost from the next due tick.
                c.food = 0;
            } else {
                c.hit_points = c.hit_points > 2 ? c.hit_points - 2 : 0;
                // Hunger uses bit s and thirst bit 4 + s, so slot 2 suffering both gives 0x44. The
                // two groups stay apart only while the party has at most four slots.
                hurt |= 1 << s;
            }
        }
        if (drink) {
            // Water costs a fixed 8, whatever the factor. It runs after food, so one tick can take
            // hit points for both: 4 goes to 2 and then to 0.
            if (c.water >= 8) {
                c.water -= 8;
            } else if (c.water >= 1) {
                c.water = 0;
            } else {
                c.hit_points = c.hit_points > 3 ? c.hit_points - 3 : 0;
                hurt |= 1 << (4 + s);
            }
        }
    }
    return hurt;
}

void zorva_v1_automap_init(ZorvaAutomap *map) {
    if (map) std::memset(map, 0, sizeof *map);
}

// Ignores levels and squares out of range, so callers need not clip.
void zorva_v1_automap_reveal(ZorvaAutomap *map, int level, int x, int y) {
    if (map && level >= 0 && level < 16 && in_grid(x, y)) map->explored[level][64 * y + x] = 1;
}

// Reveals a square block, not a circle: radius 1 covers 9 cells, radius 0 just one and a negative
// radius none. Cells beyond the edge are dropped by zorva_v1_automap_reveal.
void zorva_v1_automap_reveal_radius(ZorvaAutomap *map, int level, int x, int y, int radius) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx)
            zorva_v1_automap_reveal(map, level, x + dx, y + dy);
    }
}

int zorva_v1_automap_is_explored(const ZorvaAutomap *map, int level, int x, int y) {
    return map && level >= 0 && level < 16 && in_grid(x, y) && map->explored[level][64 * y + x];
}

void zorva_v1_automap_toggle(ZorvaAutomap *map) {
    if (map) map->visible = !map->visible;
}

// A level out of range keeps the one shown before.
void zorva_v1_automap_set_level(ZorvaAutomap *map, int level) {
    if (map && level >= 0 && level < 16) map->shown_level = level;
}

int zorva_v1_automap_explored_count(const ZorvaAutomap *map, int level) {
    if (!map || level < 0 || level >= 16) return 0;
    int n = 0;
    for (uint8_t e : map->explored[level]) n += e != 0;
    return n;
}

// The first number is the cell size, so the whole 64 by 64 grid needs 256 by 256 pixels.
ZorvaAutomapConfig zorva_v1_automap_default_config() {
    return {4, 0xFF808080u, 0xFF404040u, 0xFF00FF00u, 0xFF000000u};
}

// Draws the shown level into a row-major buffer of width * height pixels and returns how many cell
// pixels were written. The party mark is not counted. Cells that do not fit are cut at the right
// and bottom edges.
int zorva_v1_automap_render(const ZorvaAutomap *map, const uint8_t *squares, int party_x,
                            int party_y, const ZorvaAutomapConfig *config, uint32_t *pixels,
                            int width, int height) {
    if (!map || !pixels || width <= 0 || height <= 0) return 0;
    const ZorvaAutomapConfig c = config ? *config : zorva_v1_automap_default_config();
    // The buffer is cleared before the cell size is tested, so a size of 0 still leaves a blank
    // image.
    std::memset(pixels, 0, sizeof *pixels * (size_t)width * (size_t)height);
    const int size = c.cell_size;
    if (size <= 0) return 0;
    const int level = map->shown_level >= 0 && map->shown_level < 16 ? map->shown_level : 0;
    int drawn = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (!map->explored[level][64 * y + x]) continue;
            // A square of type 0 is drawn as wall. Without the squares array each explored cell
            // gets the floor colour.
            const uint32_t colour =
                squares && squares[64 * y + x] == 0 ? c.wall_colour : c.floor_colour;
            for (int py = y * size; py < (y + 1) * size && py < height; ++py) {
                for (int px = x * size; px < (x + 1) * size && px < width; ++px) {
                    pixels[(size_t)py * width + px] = colour;
                    ++drawn;
                }
            }
        }
    }
    // Aims at the middle of the cell: with size 4 and party_x 10, cx is 2 + 40 = 42, and the mark
    // covers 41 to 43.
    const int cx = size / 2 + party_x * size, cy = size / 2 + party_y * size;
    // Drawn after the cells so that they cannot cover it, and shown even if the party's own cell
    // is unexplored.
    if (in_grid(party_x, party_y) && cy >= 0 && cy < height) {
        for (int py = cy - 1; py <= cy + 1; ++py) {
            for (int px = cx - 1; px <= cx + 1; ++px) {
                if (px >= 0 && py >= 0 && px < width && py < height)
                    pixels[(size_t)py * width + px] = c.party_colour;
            }
        }
    }
    return drawn;
}

void zorva_v1_damage_display_init(ZorvaDamageDisplay *display) {
    if (display) std::memset(display, 0, sizeof *display);
}

// Puts the number in the first free entry for 30 ticks. When the entries are full the number is
// dropped.
void zorva_v1_damage_display_add(ZorvaDamageDisplay *display, int slot, int amount, int kind) {
    if (!display || slot < 0 || slot > 3) return;
    for (auto &e : display->entries) {
        if (e.active) continue;
        e = {1, slot, amount, kind, 30};
        break;
    }
    // Outside the loop, so the slot flashes even when its number found no room.
    if (kind == 0) display->flash[slot] = 8;
}

// An entry added with 30 is active for 29 ticks and cleared by the 30th. The flash counters run on
// their own and stop at 0.
void zorva_v1_damage_display_tick(ZorvaDamageDisplay *display) {
    if (!display) return;
    for (auto &e : display->entries) {
        if (!e.active) continue;
        if (e.remaining <= 1) {
            e.active = 0;
            e.remaining = 0;
        } else {
            --e.remaining;
        }
    }
    for (int32_t &f : display->flash) {
        if (f > 0) --f;
    }
}

int zorva_v1_damage_display_active(const ZorvaDamageDisplay *display, int slot) {
    if (!display) return 0;
    int n = 0;
    for (const auto &e : display->entries) n += e.active && e.slot == slot;
    return n;
}

int zorva_v1_damage_display_flash(const ZorvaDamageDisplay *display, int slot) {
    return display && slot >= 0 && slot < 4 && display->flash[slot] > 0;
}

void zorva_v1_dialogue_init(ZorvaDialogue *dialogue) {
    if (!dialogue) return;
    std::memset(dialogue, 0, sizeof *dialogue);
    // Zero would name the first node and the first choice, so "none" has to be -1.
    dialogue->current_node = dialogue->selected_choice = -1;
}

void zorva_v1_npc_manager_init(ZorvaNpcManager *manager) {
    if (!manager) return;
    std::memset(manager, 0, sizeof *manager);
    // The memset leaves the dialogue indices at 0, so the dialogue needs its own init afterwards.
    zorva_v1_dialogue_init(&manager->dialogue);
}

int zorva_v1_npc_register(ZorvaNpcManager *manager, int id, int x, int y, const char *name,
                          int dialogue_node, int value, int value_byte) {
    if (!manager || manager->count < 0 || manager->count >= 32) return -1;
    ZorvaNpc &n = manager->npcs[manager->count];
    // Clearing the entry also supplies the end of the name: strncpy below writes at most one byte
    // less than the field, so a long name is cut but still terminated.
    std::memset(&n, 0, sizeof n);
    n.used = 1;
    n.id = id;
    n.x = x;
    n.y = y;
    n.dialogue_node = dialogue_node;
    n.value = value;
    // Keeps the low 8 bits, so 300 is stored as 44.
    n.value_byte = (uint8_t)value_byte;
    if (name) std::strncpy(n.name, name, sizeof n.name - 1);
    return manager->count++;
}

int zorva_v1_npc_find_at(const ZorvaNpcManager *manager, int x, int y) {
    for (int i = 0; manager && i < manager->count && i < 32; ++i) {
        if (manager->npcs[i].used && manager->npcs[i].x == x && manager->npcs[i].y == y) return i;
    }
    return -1;
}

// Also serves to jump between nodes, so line, timer and choice are reset here. An unknown node
// returns 0 and leaves a running dialogue as it was.
int zorva_v1_dialogue_start(ZorvaDialogue *d, int node) {
    if (!d || node < 0 || node >= d->node_count) return 0;
    d->current_node = node;
    d->current_line = 0;
    d->active = 1;
    d->line_timer = 0;
    d->selected_choice = -1;
    return 1;
}

int zorva_v1_npc_interact(ZorvaNpcManager *manager, int index) {
    if (!manager || index < 0 || index >= manager->count || index >= 32) return 0;
    ZorvaNpc &n = manager->npcs[index];
    // Set before the dialogue is tried, so the character counts as talked to even if its node does
    // not exist.
    n.talked = 1;
    return zorva_v1_dialogue_start(&manager->dialogue, n.dialogue_node);
}

int zorva_v1_dialogue_advance(ZorvaDialogue *d) {
    if (!d || !d->active || d->current_node < 0 || d->current_node >= d->node_count) return 0;
    const ZorvaDialogueNode &n = d->nodes[d->current_node];
    if (d->current_line + 1 < n.line_count) {
        ++d->current_line;
        return 1;
    }
    if (n.choice_count > 0) {
        // The dialogue waits at the choices: further calls come back here and select choice 0
        // again, until zorva_v1_dialogue_choose moves on.
        d->selected_choice = 0;
        return 1;
    }
    zorva_v1_dialogue_close(d);
    return 0;
}

// Leaves the nodes in place, so the dialogue can be started again; current_line is reset by that
// start.
void zorva_v1_dialogue_close(ZorvaDialogue *d) {
    if (!d) return;
    d->active = 0;
    d->current_node = -1;
    d->selected_choice = -1;
}

// An invalid choice returns 0 and keeps the dialogue open, while a choice that leads nowhere
// returns 0 and closes it. zorva_v1_dialogue_is_active tells the two apart.
int zorva_v1_dialogue_choose(ZorvaDialogue *d, int choice) {
    if (!d || !d->active || d->current_node < 0 || d->current_node >= d->node_count) return 0;
    const ZorvaDialogueNode &n = d->nodes[d->current_node];
    if (choice < 0 || choice >= n.choice_count) return 0;
    const int target = n.choices[choice].target;
    // A target outside the nodes, such as -1, is how a choice ends the conversation.
    if (target < 0 || target >= d->node_count) {
        zorva_v1_dialogue_close(d);
        return 0;
    }
    return zorva_v1_dialogue_start(d, target);
}

int zorva_v1_dialogue_is_active(const ZorvaDialogue *d) { return d && d->active; }

// Returns the index that choices use as their target, or -1 when 64 nodes exist.
int zorva_v1_dialogue_add_node(ZorvaDialogue *d, const char *title, const char *const *lines,
                               int line_count, int value) {
    if (!d || d->node_count < 0 || d->node_count >= 64) return -1;
    ZorvaDialogueNode &n = d->nodes[d->node_count];
    std::memset(&n, 0, sizeof n);
    if (title) std::strncpy(n.title, title, sizeof n.title - 1);
    // Stops at the first null line or after 8, and line_count counts what was stored, not what was
    // asked for.
    for (int i = 0; lines && i < line_count && i < 8 && lines[i]; ++i) {
        std::strncpy(n.lines[i], lines[i], sizeof n.lines[i] - 1);
        ++n.line_count;
    }
    n.value = value;
    return d->node_count++;
}

// The target is not checked here, so a choice may point to a node that is added later;
// zorva_v1_dialogue_choose checks it when it is used. A fifth choice is refused with -1.
int zorva_v1_dialogue_node_add_choice(ZorvaDialogue *d, int node, const char *text, int target) {
    if (!d || node < 0 || node >= d->node_count) return -1;
    ZorvaDialogueNode &n = d->nodes[node];
    if (n.choice_count >= 4) return -1;
    auto &c = n.choices[n.choice_count];
    std::memset(&c, 0, sizeof c);
    if (text) std::strncpy(c.text, text, sizeof c.text - 1);
    c.target = target;
    return n.choice_count++;
}
