/*
 * Draws one frame of the game view from the shared runtime state and keeps records of what was
 * drawn for later queries. The render entry point fills a stack viewport with squares, creatures,
 * items, party, materials and plans, renders it, then derives click targets, draw counts, receipts
 * and a verdict from the same viewport. Editions up to a fixed number render into a back buffer
 * that is copied into the caller's target; the others draw there directly. The order matters:
 * squares are described before ornaments and doors are planned, and evidence is collected after
 * rendering. The query functions copy file-level globals, so they answer for the last frame that
 * got far enough to set them.
 */
#include "tk2/runtime/tk2_v1_runtime_render.h"

#include <cstring>
#include <initializer_list>

#include "shared/core/gk_fnv.h"
#include "tk2/runtime/tk2_runtime_frame_sources.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_new_game.h"
#include "tk2/runtime/tk2_v1_caii_alloc.h"
#include "tk2/runtime/tk2_v1_champion_hud_values.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/view/tk2_v1_door_overlay.h"
#include "tk2/view/tk2_v1_doors.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/view/tk2_v1_frame_render.h"
#include "tk2/data/tk2_v1_g1_map_evidence.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/view/tk2_v1_hud_passes.h"
#include "tk2/view/tk2_v1_hud_plan.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_interface_tables.h"
#include "tk2/rules/tk2_v1_item_types.h"
#include "tk2/data/tk2_v1_map_queries.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_asset_evidence.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/tk2_v1_runtime_mac_clicks.h"
#include "tk2/runtime/tk2_v1_runtime_missiles.h"
#include "tk2/runtime/tk2_v1_runtime_moneybox_panel.h"
#include "tk2/runtime/tk2_v1_runtime_ornament_plan.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/tk2_v1_runtime_static_objects.h"
#include "tk2/view/tk2_v1_scene_plan.h"
#include "tk2/view/tk2_v1_session_identity.h"
#include "tk2/data/tk2_suppress.h"
#include "tk2/rules/tk2_v1_wall_decoration.h"
#include "tk2/view/tk2_v1_wall_plan.h"

namespace {

// Step per facing on the map: 0 is y-1, 1 is x+1, 2 is y+1 and 3 is x-1. Both tables are indexed
// without a range check, so a facing must be masked with 3 before it gets here.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
// Editions up to this number are drawn into the back buffer and then copied to the rect their
// graphics data names; higher ones draw straight into the caller's target.
constexpr int kLastBackbufferEdition = 6;
constexpr int kFmTownsJapanese = 3;
constexpr int kAmigaEnglish = 6;
constexpr uint16_t kNoFirstObject = 0xFFFE;
// Bounds both the walk and the stack array of links already seen, so the two have to stay the same
// size.
constexpr int kChainLimit = 256;

// Written as a whole by record_frame near the end of a frame. A frame that stops earlier leaves
// the counts of the one before it in place.
Tk2RuntimeDrawnCounts g_drawn;

Tk2Runtime &rt() { return g_tk2_runtime; }

// The squares whose kind-1 bits make the wall mask, as (forward, lateral).
constexpr int8_t kMaskSquares[23][2] = {
    {0, 0},  {0, -1}, {0, 1},  {1, 0},  {1, -1}, {1, 1},  {2, 0},  {2, -1},
    {2, 1},  {2, -2}, {2, 2},  {3, 0},  {3, -1}, {3, 1},  {3, -2}, {3, 2},
    {4, 0},  {4, -1}, {4, 1},  {4, -2}, {4, 2},  {4, -3}, {4, 3}};

// The twelve view squares in the order they are described: viewport
// square, forward, lateral, ornament position.
constexpr int8_t kCells[12][4] = {{9, 0, 0, 0},  {6, 1, 0, 3},  {3, 2, 0, 6},  {0, 3, 0, 11},
                                  {10, 0, -1, 1}, {11, 0, 1, 2}, {7, 1, -1, 4}, {8, 1, 1, 5},
                                  {4, 2, -1, 7},  {5, 2, 1, 8},  {1, 3, -1, 12}, {2, 3, 1, 13}};

// Turns a view offset into a map square; positive lateral is to the party's right. From (10, 10)
// facing 1, two forward and one to the left (lateral -1) gives x = 10 + 2 = 12 and y = 10 - 1 = 9.
// No bounds are applied, so the result may lie outside the map.
void square_at(int x, int y, int facing, int forward, int lateral, int *sx, int *sy) {
    *sx = x + kDx[facing] * forward - kDy[facing] * lateral;
    *sy = y + kDy[facing] * forward + kDx[facing] * lateral;
}

// The square kind the view draws (0 open, 1 wall, 2 door, -1 none of
// these) from the square type in bits 5-7 of the tile value. The original
// mapped only the PC layout and took the other layouts' square type as the
// kind; every layout is read with the type in bits 5-7 here, so that would
// draw every wall as open floor and every corridor as a wall: all layouts
// are mapped alike.
int square_kind(int tile) { return tk2_v1_viewport_g1_tile_class_to_square_type((tile >> 5) & 7); }

// The map index itself is not checked here; callers have tested it against map_count first.
bool inside_map(const Tk2Dungeon *d, int map, int x, int y) {
    return x >= 0 && y >= 0 && x < d->width[map] && y < d->height[map];
}

// Bits 10-13 of a link name its database, and the two bits above them are the cell, which the mask
// drops. For 0x9402 the shift gives 37, and 37 & 15 is database 5; the cell is 2.
int database_of(int link) { return (link >> 10) & 15; }

// The next link of a chain: from the runtime's records when the game owns
// the record, else from the dungeon as loaded. -1 at the end.
int next_link(const Tk2Dungeon *d, int link) {
    uint16_t next = 0xFFFF;
    // A record the pools hold but whose next link they cannot give falls through to the loaded
    // dungeon. Both end marks, 0xFFFF and 0xFFFE, come back as -1, so callers can stop on a
    // negative value.
    if (tk2_v1_record_pool_address(&rt().pools, link) &&
        tk2_v1_record_pool_next_link(&rt().pools, link, &next) == 1)
        return next == 0xFFFF || next == 0xFFFE ? -1 : next;
    const int n = tk2_v1_dungeon_get_next_thing(d, (uint16_t)link);
    return n < 0 || n == 0xFFFF || n == 0xFFFE ? -1 : n;
}

// Asks the runtime's pools before the loaded dungeon, in the same order as next_link, so a link
// accepted here is looked up in the same place when the walk moves on.
bool resolves(const Tk2Dungeon *d, int link) {
    if (tk2_v1_record_pool_address(&rt().pools, link)) return true;
    int db = 0, index = 0, size = 0;
    return tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, &db, &index, &size) != nullptr;
}

// The first record of database 4 or above in the square's chain; a repeat,
// a link that does not resolve or the 257th link ends the walk. The walk
// goes past a door, text or actuator record only in a dungeon whose loader
// vouched for whole chains (the chain-check flag, which only the
// big-endian layout sets) and whose chains are not cut at their roots:
// kept as the original had it, so in the little-endian layouts an item
// behind an actuator is not the square's first object.
int first_object(const Tk2Dungeon *d, int map, int x, int y) {
    const bool walks = d->chain_check && !d->direct_roots;
    int link = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    // Links met so far, kept to notice a loop of any length. The search is linear, which is
    // affordable because the walk is capped at 256 links.
    uint16_t seen[kChainLimit];
    int count = 0;
    while (link >= 0 && link < 0xFFFE && count < kChainLimit) {
        for (int i = 0; i < count; ++i)
            if (seen[i] == link) return -1;
        if (!resolves(d, link)) return -1;
        seen[count++] = (uint16_t)link;
        // Tested before the `walks` flag, so even in a dungeon whose chains are not walked a
        // square whose very first record is in database 4 or above still reports it.
        if (database_of(link) >= 4) return link;
        if (!walks) return -1;
        link = next_link(d, link);
    }
    return -1;
}

// The decoration on the side of a wall square the party sees, with the
// rect its frame is drawn at. A pending see-through spell hides the wall
// straight ahead's.
void describe_decoration(const Tk2Runtime &r, const Tk2Dungeon *d, int map, int sx, int sy, int facing,
                         const int8_t *row, bool see_through, Tk2ViewSquare &s) {
    // Works from the chain's first link, not from first_object, because the decoration query needs
    // the records of the lower databases that first_object skips or stops at. On an early return
    // the square keeps the zero class and number its caller has just set, and so has no
    // decoration.
    const int position = row[3], lateral = row[2];
    if (!tk2_v1_viewport_wall_ornament_visible(position, see_through ? 1 : 0)) return;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, sx, sy);
    if (first < 0 || first >= 0xFFFE) return;
    // The wall side that faces the party, counted relative to the view: 2 for the squares straight
    // ahead, 1 for those to the left and 3 for those to the right. It also picks the summary word
    // below, at index 4 to 6 of the eight.
    const int side = lateral < 0 ? 1 : lateral > 0 ? 3 : 2;
    const Tk2GdatLoader *loader = r.profile && r.profile->graphics_owner ? tk2_v1_boot_asset_loader(r.profile) : nullptr;
    uint16_t summary[8] = {};
    int image = -1, set = -1;
    Tk2WallDecorationResult found{};
    const int count = r.ornaments.wall_count < TK2_RUNTIME_ORNAMENTS ? r.ornaments.wall_count : TK2_RUNTIME_ORNAMENTS;
    if (tk2_v1_wmproject_query_0cee_1a46_ext_impl(d, &r.pools, first, facing, side, r.tick_count, r.ornaments.wall,
                                                  count, loader, summary, &image, &set, &found) != 1 ||
        image < 1 || image > 255 || set < 1 || set > 255)
        return;
    // Cross-checks the query's two answers. The summary word holds the image in its low byte and
    // the set less one in its top six bits, so image 5 of set 3 must read (2 << 10) | 5 = 0x0805
    // apart from bits 8 and 9, which are not compared. A mismatch leaves the square undecorated.
    const uint16_t word = summary[side + 3];
    if ((word & 0xFF) != image || (word >> 10) != set - 1) return;
    int16_t placement = 0;
    const bool has_word = loader && tk2_v1_asset_load_word_value(loader, 9, image, 5, &placement) == 1;
    // The low byte of the placement word is a frame counted from 1: 1-25 become 0-24, and other
    // values become 25. A missing or wholly zero word then overrides that with frame 12. For
    // 0x0D07 the frame is 6 and the high byte, 13, is kept as the offset.
    const int low = (uint16_t)placement & 0xFF;
    int frame = low >= 1 && low <= 25 ? low - 1 : 25;
    if (!has_word || placement == 0) frame = 12;
    const int offset = has_word ? ((uint16_t)placement >> 8) : 0;
    uint16_t rect = 0;
    if (tk2_v1_wall_ornament_rect_number(position, lateral, frame, &rect) == 1) {
        s.ornament_rect_number = (int16_t)rect;
        // The square keeps the placement word's high byte here; the
        // ornament plan places the picture with it.
        s.ornament_frame = (uint8_t)offset;
    }
    // Set whether or not a rect was found. Without one, the rect number and frame byte keep what
    // the square held before, while the image and set still name the decoration.
    s.ornament_class = (uint8_t)image;
    s.ornament_number = (uint8_t)set;
}

// Fills in a door square in two stages: state, opening and flags come from the tile, then type,
// side and ornament come from the map's door list or, failing that, from the door's own record.
void describe_door(const Tk2Runtime &r, const Tk2Dungeon *d, int map, bool g1, int x, int y,
                   int tile, Tk2ViewSquare &s) {
    int state = tile & 7;
    // Tile values 6 and 7 are drawn as the state before fully shut.
    if (state > 5) state = 4;
    // The square may have been taken for a door because of a record on it and not its type, so its
    // type can be one without a drawn kind. The raw low five bits of the tile are then stored as
    // the kind.
    const int mapped = square_kind(tile);
    s.kind = (uint8_t)(mapped < 0 ? tile & 31 : mapped);
    // Sets both low flag bits, where a plain wall sets just the first and open floor clears the
    // two.
    s.flags |= 3;
    s.door_state = (uint8_t)state;
    // The conversion can answer with a negative number; that is stored as 0 percent because the
    // field is unsigned.
    const int pct = tk2_v1_creature_door_open_pct_from_state(state);
    s.door_open_pct = (uint8_t)(pct < 0 ? 0 : pct);
    const Tk2MapDoorEntry *door = nullptr;
    // Outside the PC layout, and for a door the PC layout's list lacks, the
    // door's own record says what it is.
    if (!g1 || tk2_v1_g1_runtime_map_door_at(&r.g1_doors, x, y, &door) != 1 || !door) {
        // This path writes the type, side and ornament fields itself, so the list-based code below
        // must not run after it.
        tk2_runtime_apply_door_record_metadata(&r, d, map, x, y, &s);
        return;
    }
    s.door_record_found = 1;
    s.door_type_index = door->door_set;
    s.door_side = door->bit5;
    s.door_ornament_index = door->ornament;
    const Tk2RuntimeOrnaments &o = r.ornaments;
    // There are two door types per map, picked by set 0 or 1. The type is marked valid only when
    // that type is present; otherwise door_type keeps its earlier value and must not be relied on.
    if (door->door_set <= 1 && o.door_present[door->door_set]) {
        s.door_type = (uint8_t)o.door_type[door->door_set];
        s.door_type_valid = 1;
    }
    // Ornament numbers count from 1, with 0 for none, so number 3 reads entry 2 of the map's door
    // ornaments.
    if (door->ornament >= 1 && door->ornament <= o.door_count)
        s.door_ornate = o.door[door->ornament - 1];
}

// A door square by its type, or by a door record within its first eight.
bool is_door_square(const Tk2Dungeon *d, int map, int x, int y, int tile) {
    // The type test comes first because it needs no chain walk; the record search is for squares
    // whose tile does not say door.
    if (((tile >> 5) & 7) == 4) return true;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    return first >= 0 && tk2_v1_dungeon_find_thing_of_type(d, first, 0, 8) >= 0;
}

}  // namespace

// Fills the door fields of a square from the first door record found within eight links of its
// chain. On a failed check it returns with the square untouched, so door_record_found shows
// whether the fields mean anything.
void tk2_runtime_apply_door_record_metadata(const Tk2Runtime *runtime, const Tk2Dungeon *d, int map, int x, int y,
                                            Tk2ViewSquare *out) {
    if (!runtime || !d || !out || map < 0 || map >= d->map_count) return;
    Tk2ViewSquare &s = *out;
    const int first = tk2_v1_dungeon_get_first_thing(d, map, x, y);
    if (first < 0 || first >= 0xFFFE) return;
    const int link = tk2_v1_dungeon_find_thing_of_type(d, first, 0, 8);
    if (link < 0) return;
    int db = -1, index = 0, size = 0;
    const uint8_t *record = tk2_v1_dungeon_get_thing_record(d, (uint16_t)link, &db, &index, &size);
    // Database 0 holds the doors. The size test comes before byte 2 is read, so a shorter record
    // is refused and not read past its end.
    if (!record || db != 0 || size < 4) return;
    // Byte 2 packs the set in bit 0, the ornament in bits 1-4 and the side in bit 5. For 0x2B that
    // gives set 1, ornament 5 and side 1, and the ornament's picture is then entry 4 of the list
    // when the list is that long.
    const int set = record[2] & 1, ornament = (record[2] >> 1) & 15;
    s.door_record_found = 1;
    s.door_type_index = (uint8_t)set;
    s.door_side = (uint8_t)((record[2] >> 5) & 1);
    s.door_ornament_index = (uint8_t)ornament;
    const Tk2RuntimeOrnaments &o = runtime->ornaments;
    if (o.door_present[set]) {
        s.door_type = (uint8_t)o.door_type[set];
        s.door_type_valid = 1;
    }
    if (ornament >= 1 && ornament <= o.door_count) s.door_ornate = o.door[ornament - 1];
}

// The squares in view: their kinds, first objects and doors, and the wall
// mask of the 23 squares the walls are drawn for.
void tk2_runtime_describe_visible_terrain(Tk2Viewport *v, const Tk2Dungeon *d, int map, int facing, int x,
                                          int y) {
    if (!v || !d || map < 0 || map >= d->map_count) return;
    // Masked once at the top so that the step tables can be indexed with it for every square
    // below.
    facing &= 3;
    const Tk2Runtime &r = rt();
    // The g1 layout is the one with a separate door list; it also decides below whether a square
    // of unknown kind is passed over.
    const bool g1 = tk2_runtime_dungeon_is_g1(d) == 1;
    const bool see_through = tk2_v1_runtime_see_thru_walls_active_for_queue(&r.timers) == 1;
    uint32_t mask = 0;
    for (int k = 1; k <= 20; ++k) {
        int sx, sy;
        square_at(x, y, facing, kMaskSquares[k][0], kMaskSquares[k][1], &sx, &sy);
        const int tile = tk2_v1_dungeon_c_map_get_tile_value(d, map, sx, sy);
        // The bit number is the row in kMaskSquares, so reordering that table would change the
        // meaning of the mask. A wall straight ahead, row 3, sets 0x8. A negative tile sets no
        // bit.
        if (tile >= 0 && square_kind(tile) == 1) mask |= 1u << k;
    }
    v->wall_cell_mask = mask;
    for (const auto &row : kCells) {
        int sx, sy;
        square_at(x, y, facing, row[1], row[2], &sx, &sy);
        const int tile = tk2_v1_dungeon_c_map_get_tile_value(d, map, sx, sy);
        // The view square keeps its initial state when there is no tile to read, including its map
        // position.
        if (tile < 0) continue;
        const int kind = square_kind(tile);
        // In the g1 layout a square without a known kind is left out altogether. The other layouts
        // go on, because a door record may still make the square a door further down.
        if (g1 && kind < 0) continue;
        Tk2ViewSquare &s = v->squares[row[0]];
        s.map_x = (int16_t)sx;
        s.map_y = (int16_t)sy;
        // Kept apart from the tile test above: the chain, the decoration and the door records are
        // looked up just for squares within the map's width and height, whatever the tile query
        // returned.
        const bool inside = inside_map(d, map, sx, sy);
        // Kind 8 is treated as open, with both flag bits cleared, but is stored under its own
        // number.
        if (kind == 0 || kind == 8) {
            s.kind = (uint8_t)kind;
            s.flags &= (uint8_t)~3;
        } else if (kind == 1) {
            s.kind = 1;
            s.flags |= 1;
            s.ornament_class = s.ornament_number = 0;
            // Clears the object and the decoration before the lookups, so a wall outside the map
            // or with an empty chain ends with none. The field is a signed 16-bit value: 0xFFFE
            // reads back as -2, and links from 0x8000 up are negative too. The flag, not the sign,
            // tells whether an object was found.
            s.first_wall_thing = (int16_t)kNoFirstObject;
            s.thing_flag = 0;
            if (inside) {
                const int first = first_object(d, map, sx, sy);
                if (first >= 0) {
                    s.first_wall_thing = (int16_t)first;
                    s.thing_flag = 1;
                }
                describe_decoration(r, d, map, sx, sy, facing, row, see_through, s);
            }
        }
        // Comes after the kind branches because it overrides them. A floor or wall square that
        // carries a door record gets both flag bits back here, while its kind remains the one its
        // tile maps to.
        if (inside && is_door_square(d, map, sx, sy, tile)) describe_door(r, d, map, g1, sx, sy, tile, s);
    }
}

namespace {

// One palette index for each of the four champion places.
constexpr uint8_t kBarColours[4] = {7, 11, 8, 14};

// The party state last handed to the viewport, kept for the query at the end of the frame. It
// counts as valid once describe_party has run to its end.
Tk2HudPartyState g_last_hud;
int32_t g_last_hud_valid;

// The party as the status area shows it. The session's count and blocks
// say who is shown; a game whose session holds no champion blocks yet (a
// new game is committed with an empty session) shows its party instead,
// so that its champions are not drawn as an empty party.
void describe_party(Tk2Viewport *v, const Tk2Runtime &r, int facing) {
    // Cleared before the session test, so a frame without a session reports no party. The viewport
    // is then given none, and build_hud_plan falls back on the static plan.
    g_last_hud = Tk2HudPartyState{};
    g_last_hud_valid = 0;
    if (!r.control.session_ready) return;
    Tk2HudPartyState &s = g_last_hud;
    const Tk2SessionRecord &session = r.session;
    const bool from_session = session.champion_count > 0;
    // The count and the leader are taken from the same source, so that the leader's index refers
    // to the champions being shown. More than four are cut to four, and a leader outside that
    // range becomes champion 0.
    const int count = from_session ? session.champion_count : r.party.champion_count;
    s.champion_count = count > 4 ? 4 : count;
    const int leader = from_session ? session.leader : r.party.leader;
    s.leader = leader >= 0 && leader < s.champion_count ? leader : 0;
    s.panes_shown = 1;
    s.pane_leader = s.leader;
    s.fmtowns_panes_shown = r.profile->edition == kFmTownsJapanese;
    s.fmtowns_leader = s.leader;
    s.fmtowns_party_facing = (uint8_t)facing;
    s.amiga_party_facing = (uint8_t)facing;
    // The FM Towns squad is told with the whole party listed, the Amiga
    // figures always, outdoors as below ground; each only over its
    // edition's own graphics (the FM Towns file of version 4, the Amiga's
    // of version 5 big-endian), which hold the squad's and the figures'
    // pictures.
    const Tk2GdatLoader *loader = r.profile->graphics_owner ? tk2_v1_boot_asset_loader(r.profile) : nullptr;
    const bool squad = r.profile->edition == kFmTownsJapanese && loader && loader->version == 4 &&
                       r.control.party_ready && r.party.champion_count == s.champion_count && s.champion_count > 0;
    const bool figures = r.profile->edition == kAmigaEnglish && loader && loader->version == 5 && loader->big_endian;
    s.fmtowns_squad_present = squad ? 1 : 0;
    s.fmtowns_squad_shown = squad ? 1 : 0;
    s.amiga_figures_shown = figures ? 1 : 0;
    s.amiga_figures_enabled = figures ? 1 : 0;
    // Counts from 1, with 0 meaning nobody is acting: ordinal 3 marks champion 2.
    const int ordinal = r.party.acting_ordinal;
    if (ordinal >= 1 && ordinal <= r.party.champion_count) {
        s.acting_shown = 1;
        s.acting_champion = ordinal - 1;
    }
    s.hand_item_shown = r.hands.leader_hand_link > 0 && r.hands.leader_hand_link != 0xFFFF;
    s.hand_variant = (int32_t)r.tick_count;
    // Sleeping grays the hands of the whole party here; the first-hand flag further down grays a
    // single champion's hand, for a cooldown or for sleep.
    s.hands_gray = r.control.sleeping ? 1 : 0;
    // The bars as the stat bridge computes them, from the party's own
    // champions when all of them are shown, else from the session's copies.
    const bool party_bars = r.control.party_ready && r.party.champion_count == s.champion_count;
    Tk2ChampionStats stats[4] = {};
    for (int i = 0; i < s.champion_count; ++i) {
        // Takes current and maximum values from one source for the whole party, so bars of the
        // live party and of the session's copy are not mixed within a frame.
        const Tk2Champion &c = party_bars ? r.party.champions[i] : session.champions[i];
        stats[i] = {c.health, c.max_health, c.stamina, c.max_stamina, c.mana, c.max_mana, 0};
    }
    Tk2ChampionStatBridge bars{};
    tk2_v1_champion_stat_bridge_compute(stats, nullptr, s.champion_count, 0, &bars);
    for (int i = 0; i < s.champion_count; ++i) {
        Tk2HudChampion &c = s.champions[i];
        const Tk2Champion &hero = r.party.champions[i];
        // The live party may hold fewer champions than the session shows. Health is read from the
        // party where this is true and from the session's copy otherwise.
        const bool in_party = r.control.party_ready && i < r.party.champion_count;
        int current = hero.health;
        if (from_session) {
            const uint8_t *block = session.champion_blocks[i];
            // The session's block begins with the name, so a zero first byte marks an empty place.
            // Eight bytes are copied without a terminator, which is why the ninth is set to zero
            // after both branches.
            c.present = block[0] != 0;
            std::memcpy(c.name, block, 8);
            current = session.champions[i].health;
        } else {
            c.present = in_party;
            std::memcpy(c.name, hero.name, 8);
        }
        c.name[8] = 0;
        c.leader = i == s.leader;
        // Portrait, position, direction and cooldown come from the live party in both cases. Types
        // above 15 use portrait 15.
        c.portrait = (uint8_t)(hero.hero_type > 15 ? 15 : hero.hero_type);
        c.portrait_shown = c.present;
        c.pane_shown = c.present;
        c.alive = in_party ? (int16_t)(hero.health != 0) : (int16_t)(current != 0);
        c.pane_lit = c.alive;
        // A bar needs a champion in the place as well as a successful computation for the party as
        // a whole.
        c.bars_valid = c.present && bars.valid;
        c.bars[0] = bars.champions[i].health;
        c.bars[1] = bars.champions[i].stamina;
        c.bars[2] = bars.champions[i].mana;
        c.bar_colour = kBarColours[i];
        c.bar_colour_valid = 1;
        c.hand_present = 1;
        c.fmtowns_position = (uint8_t)(hero.cell & 3);
        c.fmtowns_figure_direction = (uint8_t)(hero.direction & 3);
        c.amiga_position = c.fmtowns_position;
        c.amiga_figure_direction = c.fmtowns_figure_direction;
        // A dead champion's hand is not grayed, even during a cooldown or sleep. cooldown[0]
        // belongs to the first hand.
        c.first_hand_gray = (uint8_t)(c.alive && (hero.cooldown[0] || r.control.sleeping));
        if (squad) {
            c.fmtowns_display1 = 1;
            c.fmtowns_figure_present = 1;
            c.fmtowns_display2 = 1;
            c.fmtowns_display3 = 1;
        }
        if (figures) {
            c.amiga_figure_shown = 1;
            c.amiga_direction_valid = 1;
        }
    }
    // Marks the party as held by the viewport, which is what build_hud_plan looks for when it
    // chooses between the party's plan and the static one.
    tk2_v1_viewport_set_hud_party(v, &s);
    g_last_hud_valid = 1;
}

// The same values are put back before each frame's ornament plan is tried, so a reader who sees
// them knows that no plan attempt has changed the status.
Tk2OrnamentPlanStatus g_ornament_status{9, 255, 0, 0, 0};
Tk2MaterialTrace g_item_traces[TK2_MATERIAL_TRACES];
int32_t g_item_trace_count;
Tk2HudMaterialTrace g_hud_traces[TK2_HUD_MATERIAL_TRACES];
int32_t g_hud_trace_count;

// The frame's item and status-area materials, kept for the render trace.
void keep_traces(const Tk2Viewport *v, const Tk2HudPlan &hud) {
    const Tk2ViewObjects &o = v->objects;
    // The count comes from the viewport, so it is held within 0 and the array size before anything
    // is copied.
    g_item_trace_count = o.trace_count < 0 ? 0 : o.trace_count > TK2_MATERIAL_TRACES ? TK2_MATERIAL_TRACES : o.trace_count;
    for (int i = 0; i < g_item_trace_count; ++i) g_item_traces[i] = o.traces[i];
    g_hud_trace_count = 0;
    if (!hud.valid) return;
    const uint32_t n = hud.command_count < (uint32_t)TK2_HUD_PLAN_COMMANDS ? hud.command_count : TK2_HUD_PLAN_COMMANDS;
    for (uint32_t i = 0; i < n && g_hud_trace_count < TK2_HUD_MATERIAL_TRACES; ++i) {
        const Tk2HudCommand &c = hud.commands[i];
        Tk2HudMaterialTrace &t = g_hud_traces[g_hud_trace_count++];
        t = Tk2HudMaterialTrace{};
        t.index = (int32_t)i;
        // A command counts as consumed when the viewport drew from this very plan and had got past
        // the command's index. With four commands done, indices 0 to 3 are consumed. The test
        // compares addresses, so the plan must still be the one that was bound.
        t.consumed = v->hud.plan == &hud && (int32_t)i < v->hud.command_count ? 1 : 0;
        t.kind = (int32_t)c.kind;
        t.category = (int32_t)c.category;
        t.image_class = (int32_t)c.image_class;
        t.sub = (int32_t)c.sub;
        t.rect_number = c.rect_number;
        t.x = c.x;
        t.y = c.y;
        t.width = c.width;
        t.height = c.height;
        t.image_width = c.image_width;
        t.image_height = c.image_height;
        t.image_format = (int32_t)c.image_format;
        t.raw_entry = c.raw_entry;
        t.raw_size = c.raw_size32;
        t.raw_hash = c.raw_hash;
        t.pixel_hash = c.pixel_hash;
        t.palette_hash = c.palette_map_hash;
        t.rect_check = c.rect_check;
    }
}
Tk2WallOrnamentPlan g_ornament_plan;

Tk2CreatureSlot g_last_creature;
int32_t g_last_creature_valid;

Tk2ItemSlot g_last_carried;
int32_t g_last_carried_present;

Tk2RuntimeCreatureRender g_creature_render;
Tk2RuntimeItemRender g_item_render;
Tk2RuntimeProjectileRender g_projectile_render;
Tk2RuntimeDoorRender g_door_render;

// Runs at the start of a frame, so that a frame which stops early shows empty receipts and not
// those of the frame before.
void clear_render_receipts() {
    g_creature_render = Tk2RuntimeCreatureRender{};
    g_item_render = Tk2RuntimeItemRender{};
    g_projectile_render = Tk2RuntimeProjectileRender{};
    g_door_render = Tk2RuntimeDoorRender{};
}

// Shared by the receipt queries. The record type needs a `valid` member and a cheap copy. An
// invalid record is handed out as an empty one, so the caller's struct does not keep old contents;
// a null output gives 0.
template <typename T>
int copy_valid(const T &record, T *out) {
    if (!out) return 0;
    *out = record.valid ? record : T{};
    return record.valid ? 1 : 0;
}

// The item in the leader's hand, drawn at the pointer's place. The hand
// holds a plain record link (the commit and the hand commands store one):
// a link of databases 5-10 is an item of category 16-21 whose item type is
// its index. Only a value with data-table bits is read as a data handle. A
// plain link read as a handle (table 0) was never drawn.
void describe_carried_item(Tk2Viewport *v, const Tk2Runtime &r) {
    // Resets the kept record first: each of the early returns below leaves the query reporting an
    // empty hand and the viewport without a carried item.
    g_last_carried = Tk2ItemSlot{};
    g_last_carried_present = 0;
    const int32_t hand = r.hands.leader_hand_link;
    if (hand <= 0 || hand == 0xFFFF || hand == 0xFFFE || !r.profile->graphics_owner) return;
    int category = 0, index = -1;
    // The top byte separates the two readings: a plain link is 16 bits wide and has it zero.
    if ((uint32_t)hand >> 24) {
        int table = 0;
        uint32_t entry = 0;
        if (tk2_db_decode_handle((uint32_t)hand, &table, &entry) != 1) return;
        category = tk2_v1_viewport_item_category_for_db_pool(table);
        // The item index must fit the slot's single byte. A larger entry becomes -1 and is turned
        // away by the index test below.
        index = entry < 256 ? (int)entry : -1;
    } else {
        const int db = database_of(hand);
        if (db < 5 || db > 10) return;
        // Databases 5 to 10 map in order onto categories 16 to 21. A hand of 0x1C07 has database
        // 7, which gives category 18.
        category = 16 + db - 5;
        uint8_t type = 255;
        Tk2ItemClassResult result{};
        // Type 255 stands for no type, even when the query itself reports success.
        if (tk2_v1_wmproject_query_cls2_from_record((uint16_t)hand, r.profile->dungeon, &type, &result) != 1 ||
            type == 255)
            return;
        index = type;
    }
    // The picture for this tick and facing; an item without a usable one
    // is not drawn at all.
    int field = 0;
    if (category < 16 || category > 21 || index < 0 ||
        tk2_v1_boot_leader_hand_image_field(r.profile, category, index, (uint32_t)index, r.tick_count, r.facing & 3,
                                            &field) != 1)
        return;
    Tk2ItemSlot &s = v->objects.carried;
    s = Tk2ItemSlot{};
    s.category = (uint8_t)category;
    s.item_index = (uint8_t)index;
    s.image_field = (uint8_t)field;
    s.x = 300;
    s.y = 184;
    // The link is kept in 16 bits, so a data handle loses its upper half here. A reader that wants
    // the link back has to treat the word as unsigned.
    s.words[0] = (int16_t)hand;
    v->objects.carried_present = 1;
    g_last_carried = s;
    g_last_carried_present = 1;
}

// True when media, graphics and dungeon are loaded and the host's picture and palette callbacks
// are the boot's own, working on this same profile. Another provider or another context fails the
// test. Rendering refuses to start without it, and the movement query uses it too.
bool bound_to_profile(const Tk2Runtime &r) {
    const Tk2BootProfile *p = r.profile;
    return p && p->media_loaded && p->graphics_owner && p->dungeon &&
           r.host.asset_fetch == tk2_v1_boot_viewport_asset_fetch && r.host.asset_context == p &&
           r.host.palette_fetch == tk2_v1_boot_viewport_asset_palette_fetch && r.host.palette_context == p;
}

// Scene control and its static bindings, in the order the scene is bound.
// 0 when the frame must stop.
int bind_scene_control(Tk2Viewport *v, const Tk2Runtime &r, int map) {
    const Tk2SceneControlWords &w = r.scene_words;
    // The viewport reads word 104 (light) at place 4 and word 109 (ambient)
    // at place 10, as the scene plan checks them.
    const uint16_t words[10] = {w.word100, w.word101, w.word102, w.word104, w.word105,
                                w.word106, w.word107, w.word108, w.word103, w.word109};
    const int set = r.scene.ready ? r.scene.graphics_set : -1;
    tk2_v1_viewport_set_gdat_scene_control(v, r.scene.ready, set, r.scene_plan.plan_hash, words);
    // A scene that is not ready does not stop the frame. The control is recorded as absent and no
    // map token is bound, so the verdict later refuses the frame.
    if (!r.scene.ready) return 1;
    const uint32_t token = tk2_v1_runtime_g1_scene_map_token(map, set, r.outdoor);
    // Zero means the map or the graphics set is out of range. It is stored before stopping, so the
    // viewport does not keep a token of some other scene.
    if (token == 0) {
        tk2_v1_viewport_set_scene_map_load_token(v, 0);
        return 0;
    }
    tk2_v1_viewport_set_scene_map_load_token(v, (int32_t)token);
    const uint32_t check = r.scene_plan.plan_hash;
    if (!tk2_v1_viewport_bind_static_scene_all(v, (int32_t)token, check)) return 0;
    return 1;
}

// The scene plan the frame draws with: lit for the map's light when that
// works; else the unlit plan outdoors, indoors only for the editions whose
// planes carry their own colours; else none.
const Tk2ScenePlan *lit_scene_plan(const Tk2Runtime &r, Tk2ScenePlan *scratch) {
    // Returns null, the runtime's own plan or `scratch`. The viewport is given the returned
    // pointer, so the caller's scratch has to outlive the rendering.
    if (!r.scene.ready || !r.scene_plan.valid) return nullptr;
    if (!r.light_receipt.valid) return &r.scene_plan;
    Tk2SceneLightReceipt scene{};
    int darkness = 0;
    if (tk2_v1_gdat_scene_light_m11_receipt(&r.scene_plan, &scene) == 1 &&
        tk2_v1_c_light_m11_palette_darkness(&scene, &r.light_receipt, &darkness) == 1) {
        *scratch = r.scene_plan;
        // The light is applied to a copy, which leaves the runtime's plan unlit for the next
        // frame. If this step fails the copy is dropped and the edition rule below decides.
        if (tk2_v1_boot_gdat_scene_m11_apply_light_palette(r.profile, 0, darkness,
                                                           r.light_receipt.check_value, scratch) == 1)
            return scratch;
    }
    const int edition = r.profile->edition;
    if (r.outdoor || edition == kAmigaEnglish || edition == kFmTownsJapanese) return &r.scene_plan;
    return nullptr;
}

// Keeps the wall plan's mirrored or plain form in step with the party's position. It needs an
// existing valid plan; the first one is built at the end of a frame.
void refresh_wall_plan(Tk2Runtime &r, int facing, int x, int y, int map) {
    if (r.outdoor || r.graphics_style < 0 || !r.wall_plan.valid) return;
    const Tk2Dungeon *d = r.profile->dungeon;
    const bool known = map >= 0 && map < d->map_count;
    const int ox = known ? d->origin_x[map] : 0, oy = known ? d->origin_y[map] : 0;
    const int seed = known ? d->flip_seed[map] : 0;
    // One step or one quarter turn changes the sum by an odd amount and so switches the form. At
    // (5, 3) facing 1 with zero origin and seed the sum is 9 and the parity 1; a step to (6, 3)
    // makes it 10 and the parity 0.
    const int parity = (x + facing + y + ox + seed + oy) & 1;
    if (parity == r.wall_plan.flip) return;
    // The new plan is built before the old one is freed, so a failed build leaves the old plan
    // usable. The assignment hands the new plan's storage to the runtime, and `fresh` must
    // therefore not be freed here.
    Tk2WallPlan fresh{};
    if (tk2_v1_boot_gdat_wall_m11_command_plan_for_scene(r.profile, r.graphics_style, 0, parity, &fresh) != 1)
        return;
    tk2_v1_gdat_wall_m11_command_plan_free(&r.wall_plan);
    r.wall_plan = fresh;
}

// The door-overlay plan of the doors in view, kept while they, the light
// and the graphics stay the same.
void refresh_door_overlay(Tk2Viewport *v, Tk2Runtime &r) {
    Tk2DoorPlan doors;
    // Without doors in view nothing is bound, and the plan the keeper holds is left alone for a
    // later frame.
    if (!tk2_v1_viewport_build_door_render_plan(v, &doors) || doors.count == 0) return;
    Tk2SceneLightReceipt scene{};
    int darkness = 0;
    // Darkness stays 0 when there is no light receipt or a step fails. The key is then 1 or the
    // receipt's check value, so that a change of light makes the keeper build a new plan.
    if (r.light_receipt.valid && tk2_v1_gdat_scene_light_m11_receipt(&r.scene_plan, &scene) == 1)
        tk2_v1_c_light_m11_palette_darkness(&scene, &r.light_receipt, &darkness);
    const uint32_t key = r.light_receipt.valid ? r.light_receipt.check_value : 1;
    if (tk2_v1_boot_gdat_door_overlay_m11_command_plan_kept(r.profile, &doors, darkness, key,
                                                            &r.door_overlay_keeper, nullptr) != 1)
        return;
    // The viewport gets a pointer into the runtime's keeper, which owns the plan; it must not be
    // freed or rebuilt before the frame is rendered.
    tk2_v1_viewport_set_gdat_door_overlay_material_plan(v, &r.door_overlay_keeper.plan);
}

// The interface palette of the graphics data and the font; the check value
// stands for the palette set.
void bind_interface(Tk2Viewport *v, const Tk2BootProfile *p) {
    Tk2Palette palette;
    // A check value of 0 is passed on as 1, because the frame verdict takes a zero palette number
    // as a missing palette.
    if (tk2_v1_boot_interface_palette(p, &palette) == 1)
        tk2_v1_viewport_set_gdat_interface_palette(v, 1, (int32_t)(palette.check ? palette.check : 1),
                                                   palette.colour_map);
    const uint8_t *font = nullptr;
    uint32_t check = 0;
    if (tk2_v1_boot_interface_font_table(p, &font, &check) == 1 && font)
        tk2_v1_viewport_set_gdat_interface_font(v, font, 768);
}

// The HUD plan for this frame: the party's when the viewport holds a party
// state (the runtime's kept plan, rebuilt only for another party state),
// else (or when that fails without a HUD requirement) the static one,
// built into `plan`. The party is the same outdoors as below ground, so
// its panel, hands and arrows are drawn, and answer, at the same places.
const Tk2HudPlan *build_hud_plan(Tk2Viewport *v, Tk2Runtime &r, Tk2BootProfile *p, Tk2HudPlan *plan) {
    *plan = Tk2HudPlan{};
    // The result is owned by the keeper or by `plan`, depending on the branch. The caller frees
    // its own `plan` and must not free the returned pointer.
    if (v->hud_party_valid &&
        tk2_v1_boot_gdat_hud_m11_command_plan_kept(p, &v->hud_party, &r.hud_keeper, nullptr) == 1)
        return &r.hud_keeper.plan;
    // Without graphics data the plan stays empty and invalid. The caller then binds no plan and
    // keeps no status-area traces.
    if (p->graphics_owner) tk2_v1_boot_gdat_hud_static_m11_command_plan(p, 0, plan);
    return plan;
}

// Turns the finished viewport into the three results others read: the draw counts, the ownership
// record with its verdict, and the receipt for the game view. The ownership record must come
// before the receipt, whose validity includes it.
void record_frame(const Tk2Viewport *v, void *profile, int evidence_complete, int edition) {
    Tk2RuntimeDrawnCounts n{};
    n.asset_hud_portraits = v->hud.portraits;
    n.asset_floor_ceiling = v->floor_ceiling_source_draws;
    n.asset_walls = v->wall_panel_draws;
    n.asset_door_panels = v->door_draws[0];
    n.asset_door_overlays = v->door_draws[1];
    n.asset_door_frames = v->door_draws[2];
    n.asset_door_buttons = v->door_draws[3];
    n.asset_creatures = v->objects.creatures_drawn;
    n.asset_items = v->objects.items_drawn;
    n.asset_possession_items = v->objects.possessions_drawn;
    n.asset_carried_items = v->objects.carried_drawn;
    n.asset_projectiles = v->objects.projectiles_drawn;
    n.pass_miss_mask = v->pass_miss_mask;
    n.pass_miss_count = v->pass_miss_count;
    g_drawn = n;

    Tk2V1FrameOwnership &o = g_tk2_frame_ownership;
    // The startup counters belong to the startup frames and have to survive the reset of the
    // record they are stored in.
    const int32_t startup_drawn = o.startup_frames_drawn, startup_consumed = o.startup_frames_consumed;
    o = Tk2V1FrameOwnership{};
    o.startup_frames_drawn = startup_drawn;
    o.startup_frames_consumed = startup_consumed;
    o.runtime_owned = 1;
    o.floor_ceiling_blits = v->floor_ceiling_source_draws;
    o.wall_blits = v->wall_panel_draws;
    o.hud_blits = v->hud.chrome_images;
    o.scene_control_consumed = v->scene_control_draws;
    o.fallback_draws = tk2_runtime_fallback_draws(&n);
    o.floor_ceiling_required_mask = v->floor_ceiling_expected;
    o.floor_ceiling_consumed_mask = v->floor_ceiling_drawn;
    o.floor_ceiling_palette_blits = v->floor_ceiling_pixels;
    Tk2FrameVerdictChecks checks{};
    tk2_runtime_frame_verdict_checks(v, &n, evidence_complete, edition == kFmTownsJapanese,
                                     &checks);
    // Replaces the count of chrome images set above with the verdict's own figure, which adds the
    // champions' portraits.
    o.hud_blits = checks.hud_blits;
    o.full_gdat_valid = tk2_runtime_frame_full_graphics_data(&checks);
    o.valid = o.full_gdat_valid && o.runtime_owned;

    // The game view takes a frame only when, beyond being whole, it names
    // its scene (floor and ceiling drawn with their materials, the map
    // load and scene control known and, indoors, the wall plan it drew)
    // and no door in view was left undrawn.
    Tk2V1M11FrameReceipt &f = g_tk2_last_m11_frame;
    f = Tk2V1M11FrameReceipt{};
    // At least two draws, one for the floor and one for the ceiling.
    f.floor_ceiling_complete = v->floor_ceiling_source_draws >= 2;
    f.map_load_token = (uint32_t)v->map_load_token;
    f.scene_control_hash = v->scene_check;
    f.scene_light_hash = v->light_check;
    f.floor_material_hash = v->floor_receipt.palette_check;
    f.ceiling_material_hash = v->ceiling_receipt.palette_check;
    f.wall_plan_hash = v->wall_plan ? v->wall_plan->plan_hash : 0;
    const Tk2ViewObjects &objects = v->objects;
    f.creature_plan_identity = tk2_runtime_creature_material_plan_identity(v);
    f.creature_drawn_identity = tk2_runtime_creature_drawn_material_identity(v);
    // Matched means that the planned and the drawn identities exist and the two drawn counts
    // agree. A view without creatures may thus be unmatched and still be a good frame: the matched
    // fields do not enter f.valid below.
    f.creatures_matched = f.creature_plan_identity && f.creature_drawn_identity &&
                          objects.drawn_creature_count == objects.creatures_drawn;
    f.projectile_identity = tk2_runtime_projectile_drawn_material_identity(v);
    f.projectiles_matched = f.projectile_identity && objects.drawn_projectile_count == objects.projectiles_drawn;
    f.item_identity = tk2_runtime_item_drawn_material_identity(v);
    f.items_matched = f.item_identity != 0;
    f.wall_identity = tk2_runtime_wall_drawn_material_identity(v, v->wall_plan);
    f.teleporter_identity = tk2_runtime_teleporter_material_plan_identity(profile, v->teleporter_field_draws);
    // The wall plan is asked for indoors and not outdoors. A missed door pass spoils the receipt
    // even if the ownership record is valid.
    f.valid = o.valid && f.floor_ceiling_complete && f.map_load_token && f.scene_control_hash &&
                      f.floor_material_hash && f.ceiling_material_hash &&
                      (v->outdoor || f.wall_plan_hash) && !(v->pass_miss_mask & TK2_PASS_DOORS)
                  ? 1
                  : 0;
}

// Restores both weather seeds when the frame's scope ends, on the failing returns as well as on
// success. Whatever random numbers are used while drawing thus leave the game's own sequence where
// it was, and drawing a frame twice does not change the weather.
struct SeedGuard {
    uint32_t weather, runtime;
    SeedGuard() : weather(rt().weather.seed), runtime(rt().weather_seed) {}
    ~SeedGuard() {
        rt().weather.seed = weather;
        rt().weather_seed = runtime;
    }
};

// Records where a frame stopped: 1 for the target, 2 for the profile, 3 for the back buffer's
// size, 4 for the scene binding, 6 for the copy to the target and 7 for the money box.
int fail(int stage) {
    g_tk2_last_render_failure_stage = stage;
    return -1;
}

}  // namespace

// Packs the scene into one number: map + 1 in the low byte, graphics set + 1 in the next, outdoors
// in the top bit. Map 2 with set 3 outdoors gives 0x80000403. Adding 1 keeps 0 free to mean no
// token, which is returned for a map outside 0-63 or a set outside 0-15.
uint32_t tk2_v1_runtime_g1_scene_map_token(int map, int graphics_set, int outdoor) {
    if (map < 0 || map >= 64 || graphics_set < 0 || graphics_set >= 16) return 0;
    return (uint32_t)(map + 1) | (uint32_t)(graphics_set + 1) << 8 | (outdoor ? 0x80000000u : 0u);
}

// Copies the back buffer to its place in the target, then draws the passes that belong to the
// screen on top. Returns 0, or -1 with the origin left at 0. The geometry is checked before the
// first byte is written, so a rect that does not fit leaves the target untouched.
int tk2_runtime_present_rect7_backbuffer(Tk2Viewport *v, const Tk2BootProfile *profile,
                                         const uint8_t *backbuffer, uint8_t *target, int pitch,
                                         int width, int height, int *out_x, int *out_y) {
    if (out_x) *out_x = 0;
    if (out_y) *out_y = 0;
    Tk2ExpandedRectReceipt rect{};
    if (!v || !backbuffer || !target || pitch < width ||
        tk2_v1_boot_query_expanded_rect_receipt(profile, 7, &rect) != 1 || rect.rect_number != 7 ||
        !rect.table || rect.width != TK2_BACKBUFFER_WIDTH || rect.height != TK2_BACKBUFFER_HEIGHT ||
        rect.x < 0 || rect.y < 0 || rect.x + TK2_BACKBUFFER_WIDTH > width ||
        rect.y + TK2_BACKBUFFER_HEIGHT > height)
        return -1;
    // Goes row by row because the two buffers have different strides: the back buffer's rows are
    // packed, the target's are `pitch` bytes apart.
    for (int row = 0; row < TK2_BACKBUFFER_HEIGHT; ++row)
        std::memcpy(target + (size_t)(rect.y + row) * (size_t)pitch + rect.x,
                    backbuffer + (size_t)row * TK2_BACKBUFFER_WIDTH, TK2_BACKBUFFER_WIDTH);
    // From here on the viewport draws into the target. The screen's passes have to follow the
    // copy, which would otherwise paint over them where they overlap, and the back-buffer-only
    // mode must be off before they run.
    if (tk2_v1_viewport_bind_surface(v, target, pitch) != 1) return -1;
    tk2_v1_viewport_set_render_dungeon_backbuffer_only(v, 0);
    tk2_v1_viewport_render_screen_owned_passes(v);
    if (out_x) *out_x = rect.x;
    if (out_y) *out_y = rect.y;
    return 0;
}

// Replaces the runtime's click targets with those of the frame just drawn. The origin is the
// corner at which the view was placed: the rect's corner for a back buffer, (0, 0) for a direct
// draw.
void tk2_runtime_keep_view_targets(const Tk2Viewport *v, int origin_x, int origin_y) {
    Tk2Runtime &r = rt();
    Tk2RuntimeViewTargets &t = r.view_targets;
    t = Tk2RuntimeViewTargets{};
    if (!v) return;
    // The count is the viewport's word; only the records it holds are kept.
    const int n =
        v->click_target_count < TK2_CLICK_TARGETS ? v->click_target_count : TK2_CLICK_TARGETS;
    for (int i = 0; i < n; ++i) t.targets[i] = v->click_targets[i];
    t.count = n;
    std::memcpy(t.owner_map, v->click_map, sizeof t.owner_map);
    t.origin_x = origin_x;
    t.origin_y = origin_y;
    // Has to come before the shift, since it adds to the same list in view coordinates. The loop
    // below therefore runs to t.count, read afresh, and not to n. A target at x 20 in a view
    // placed at x 8 ends up at 28.
    tk2_v1_runtime_append_mac_wall_targets();
    // The view was drawn at the rect's corner: the targets are kept where
    // they are on the screen, the owner map where they are in the view.
    for (int i = 0; i < t.count; ++i) {
        t.targets[i].x = (int16_t)(t.targets[i].x + origin_x);
        t.targets[i].y = (int16_t)(t.targets[i].y + origin_y);
    }
    r.view_targets_valid = 1;
}

// Returns 0 for a drawn frame, or -1 with the stage in g_tk2_last_render_failure_stage. The target
// must be at least as large as the viewport, and `pitch` is in bytes. A frame that stops early
// does not reach the steps that replace the click targets, draw counts and verdict, so those still
// describe an earlier frame.
int tk2_v1_runtime_render_frame(int facing, int x, int y, uint8_t *target, int pitch, int width,
                                int height) {
    Tk2Runtime &r = rt();
    g_tk2_last_render_failure_stage = 0;
    // A pitch below the width would let the last rows run past the end of
    // the caller's buffer (the original took any pitch of at least 1).
    if (!target || pitch < width || width < TK2_VIEWPORT_WIDTH || height < TK2_VIEWPORT_HEIGHT) return fail(1);
    if (!bound_to_profile(r)) return fail(2);
    // This frame's own records start empty; a frame that stops keeps them so.
    g_last_creature = Tk2CreatureSlot{};
    g_last_creature_valid = 0;
    g_last_carried = Tk2ItemSlot{};
    g_last_carried_present = 0;
    clear_render_receipts();
    Tk2BootProfile *p = r.profile;
    const Tk2Dungeon *d = p->dungeon;
    // Declared before anything is described or drawn, so that the seeds are saved first and put
    // back on each return below.
    const SeedGuard seeds;
    facing &= 3;
    const int map = r.current_map;

    // The viewport and the back buffer are one frame's scratch on the
    // stack: a frame allocates nothing but the plans the boot builds.
    Tk2Viewport view;
    Tk2Viewport *v = &view;
    const bool backbuffer = p->edition <= kLastBackbufferEdition;
    // Sized by the viewport but used with the back buffer's own stride and height. The viewport
    // keeps a pointer to it, so it has to live until the copy to the target is done.
    uint8_t back[TK2_VIEWPORT_WIDTH * TK2_VIEWPORT_HEIGHT];
    if (backbuffer) {
        std::memset(back, 0, sizeof back);
        tk2_v1_viewport_init(v, back, TK2_BACKBUFFER_WIDTH);
        if (tk2_v1_viewport_set_surface_dimensions(v, TK2_BACKBUFFER_WIDTH, TK2_BACKBUFFER_HEIGHT) != 1)
            return fail(3);
        // Holds back the passes that belong to the screen until the presenting step has moved the
        // viewport onto the target.
        tk2_v1_viewport_set_render_dungeon_backbuffer_only(v, 1);
    } else {
        tk2_v1_viewport_init(v, target, pitch);
    }

    tk2_v1_viewport_set_party(v, facing, x, y);
    tk2_v1_viewport_set_level(v, map);
    if (map >= 0 && map < d->map_count) {
        tk2_v1_viewport_set_gdat_scene_map_origin(v, d->origin_x[map], d->origin_y[map]);
        tk2_v1_viewport_set_gdat_scene_map_flip_seed(v, d->flip_seed[map]);
    }
    tk2_v1_viewport_set_outdoor(v, r.outdoor);
    // The time of day runs from 0 to 1439 and is given as a fraction of the day, so 720 becomes
    // 0.5. Outside that range the viewport keeps its default.
    if (r.weather.time_of_day >= 0 && r.weather.time_of_day <= 1439)
        tk2_v1_viewport_set_time(v, (float)r.weather.time_of_day / 1440.0f);

    // Outdoors the squares are read too: their doors and creatures stand
    // over sky and ground (no wall is drawn there).
    tk2_runtime_describe_visible_terrain(v, d, map, facing, x, y);
    // The creatures as they stand now: they walk, strike and die between
    // the party's steps.
    tk2_runtime_refresh_creature_chips(&r);
    tk2_runtime_describe_creature_slots(v, &r.g1_creature_chips, map, facing, x, y);
    if (!r.outdoor) tk2_runtime_describe_creature_possessions(v, d, map, facing, x, y);

    describe_carried_item(v, r);
    describe_party(v, r, facing);

    tk2_v1_viewport_set_asset_provider(v, r.host.asset_fetch, r.host.asset_context);
    tk2_v1_viewport_set_asset_palette_provider(v, r.host.palette_fetch, r.host.palette_context);
    const Tk2GdatLoader *loader = tk2_v1_boot_asset_loader(p);
    if (p->graphics_owner) tk2_v1_viewport_set_asset_loader(v, loader);
    tk2_v1_viewport_set_boot_profile(v, p);

    // An open money box is drawn with its coins; one whose coins cannot be
    // read stops the frame rather than showing a wrong purse.
    int32_t box = -1, box_type = 255;
    // The box and its type are asked for together; the coins are then read for that pair, so the
    // panel's picture and its contents belong to the same box.
    if (p->graphics_owner && tk2_v1_runtime_get_active_moneybox(&box, &box_type) == 1) {
        Tk2MoneyboxCoins coins{};
        if (tk2_v1_runtime_get_active_moneybox_coins(box, box_type, &coins) != 1) return fail(7);
        uint16_t slots[TK2_MONEYBOX_KINDS];
        for (int i = 0; i < TK2_MONEYBOX_KINDS; ++i) slots[i] = (uint16_t)coins.slot_kind[i];
        tk2_v1_viewport_set_moneybox_panel(v, (uint16_t)box, (uint8_t)box_type, slots, coins.counts, coins.values,
                                           coins.types);
    }

    // The wall ornaments in view, placed exactly or not at all.
    Tk2WallOrnamentPlan ornaments;
    g_ornament_status = Tk2OrnamentPlanStatus{9, 255, 0, 0, 0};
    g_ornament_plan = Tk2WallOrnamentPlan{};
    // Reads the squares that the terrain step filled in, so it cannot move ahead of it. The local
    // plan is copied just when the build succeeds; the kept plan is otherwise the empty one set
    // above.
    if (!r.outdoor && v->loader && tk2_runtime_build_wall_ornament_plan(v, p, &ornaments, &g_ornament_status))
        g_ornament_plan = ornaments;

    tk2_v1_viewport_set_source_materials_required(v, r.host.asset_context != nullptr);

    // The items on the floor, with the pictures they are drawn from.
    const Tk2StaticObjectSource objects{d,
                                        &r.pools,
                                        r.host.asset_fetch,
                                        r.host.palette_fetch,
                                        r.host.asset_context,
                                        r.control.session_ready ? tk2_v1_runtime_tk2_viewport_session_identity(&r.session)
                                                                : 0u};
    // The map's weapon and container map chips only indoors.
    const Tk2SceneItemChips chips{&r.g1_weapon_chips, &r.g1_container_chips, map};
    tk2_runtime_bind_static_objects(v, &objects, map, facing, x, y, r.outdoor ? nullptr : &chips);

    // The missiles in flight, read from the game's records and timers.
    Tk2RecordPools missile_pools;
    // The viewport is given the address of this context, so it and the pools beside it are
    // declared at the level of the whole frame and not inside the branch that fills them.
    Tk2LiveMissileContext missiles;
    if (!r.outdoor && tk2_runtime_live_missile_context(&missiles, &missile_pools) == 1) {
        v->objects.missile_context = &missiles;
        tk2_runtime_fill_projectile_slots(v, &missiles);
    }

    tk2_v1_viewport_set_g1_creature_map_chip_materials(v, &r.g1_creature_chips);
    tk2_v1_viewport_set_g1_weapon_map_chip_materials(v, r.outdoor ? nullptr : &r.g1_weapon_chips);
    tk2_v1_viewport_set_g1_container_map_chip_materials(v, r.outdoor ? nullptr : &r.g1_container_chips);
    // Comes ahead of the light and the scene materials, so a scene that cannot be bound stops the
    // frame before anything has been rendered.
    if (!bind_scene_control(v, r, map)) return fail(4);

    tk2_v1_viewport_set_c_light_receipt(v, &r.light_receipt);
    Tk2ScenePlan lit;
    tk2_v1_viewport_set_gdat_scene_material_plan(v, lit_scene_plan(r, &lit));
    tk2_v1_viewport_set_gdat_scene_movement_active(v, 0);
    // Before the bind on the next line, because the refresh may free the old plan's storage and
    // put another in its place.
    refresh_wall_plan(r, facing, x, y, map);
    tk2_v1_viewport_set_gdat_wall_material_plan(v, &r.wall_plan);
    refresh_door_overlay(v, r);
    tk2_runtime_bind_wall_button_material(v, &r);

    // The champions' hands in the status area, over the interface palette.
    bind_interface(v, p);
    // Clears the hand source first, so that a frame in which neither of the two steps below binds
    // one shows none.
    tk2_v1_viewport_set_hud_hand_action_source(v, nullptr);
    tk2_runtime_bind_source_squad_hands(v, &r, facing);
    tk2_runtime_bind_source_hand_action(v, &r, facing);

    Tk2HudPlan static_hud{};
    // Frees the static plan on each way out of the function, including the failing presentation.
    // It is tied to static_hud and not to the plan in use, since the party's plan belongs to the
    // runtime's keeper.
    struct HudRelease {
        Tk2HudPlan *plan;
        ~HudRelease() { tk2_v1_gdat_hud_m11_command_plan_free(plan); }
    } release{&static_hud};
    const Tk2HudPlan &hud = *build_hud_plan(v, r, p, &static_hud);
    tk2_v1_viewport_set_gdat_hud_material_plan(v, hud.valid ? &hud : nullptr);
    Tk2InterfaceHudLayout layout{};
    if (tk2_v1_boot_interface_hud_layout(p, &layout) == 1)
        tk2_v1_viewport_set_gdat_interface_hud_layout(v, &layout);
    const Tk2Rect14Entry *rect14 = nullptr;
    int32_t rect14_count = 0;
    uint32_t rect14_check = 0;
    if (tk2_v1_boot_interface_rect14_table(p, &rect14, &rect14_count, &rect14_check) == 1 && rect14 &&
        rect14_count > 0)
        tk2_v1_viewport_set_gdat_interface_rect14(v, rect14, rect14_count, TK2_RECT14_ENTRY_SIZE);

    v->game_tick = (int32_t)r.tick_count;
    // Notes which door parts the plan expects before rendering; the finishing step after it adds
    // what was drawn. Both halves are needed to compare the two.
    tk2_runtime_capture_door_render_receipt(v);
    tk2_v1_viewport_render(v);
    int origin_x = 0, origin_y = 0;
    if (backbuffer &&
        tk2_runtime_present_rect7_backbuffer(v, p, back, target, pitch, width, height, &origin_x, &origin_y) != 0)
        return fail(6);
    // After the presentation, because the origin is known only then and the screen's passes have
    // had their chance to run.
    tk2_runtime_keep_view_targets(v, origin_x, origin_y);
    tk2_runtime_finish_door_render_receipt(v);
    Tk2RuntimeAssetEvidence evidence;
    // Takes the finished door receipt as input, so it follows the finishing step above. Its
    // `complete` flag then feeds the verdict in record_frame.
    tk2_runtime_collect_frame_asset_evidence(v, v->wall_plan ? v->wall_plan : &r.wall_plan, p,
                                             bound_to_profile(r) ? 1 : 0, &g_door_render, &evidence);
    tk2_runtime_keep_asset_evidence(&evidence);
    tk2_runtime_finish_creature_render_receipt(v);
    tk2_runtime_finish_item_render_receipt(v);
    tk2_runtime_finish_projectile_render_receipt(v);
    record_frame(v, p, evidence.complete, p->edition);
    // Compares the viewport's plan pointer with this plan, so it has to run while the plan is
    // still alive, before the release at the end of the scope.
    keep_traces(v, hud);
    tk2_runtime_check_raw_wmsave_handoff(d, map, x, y, facing);
    // Prepares a wall plan for the next frame when an indoor map with a graphics style still has
    // none. refresh_wall_plan needs a valid plan to start from and does not build the first one.
    if (!r.outdoor && !v->wall_plan && !r.wall_plan.valid && r.graphics_style >= 0)
        tk2_v1_boot_gdat_wall_m11_command_plan(p, r.graphics_style, &r.wall_plan);
    return 0;
}

// Fills the viewport's creature slots from the chip list and returns how many were used. The slot
// count is cleared before the list is tested, so an incomplete list or one for another map leaves
// no creatures in view.
int tk2_runtime_describe_creature_slots(Tk2Viewport *v, const Tk2CreatureChipList *chips, int map, int facing,
                                        int x, int y) {
    g_last_creature = Tk2CreatureSlot{};
    g_last_creature_valid = 0;
    if (!v) return 0;
    Tk2ViewObjects &o = v->objects;
    o.creature_count = 0;
    if (!chips || !chips->complete || chips->map != map) return 0;
    for (int i = 0; i < chips->count && i < 32 && o.creature_count < TK2_CREATURE_SLOTS; ++i) {
        const Tk2CreatureChip &e = chips->e[i];
        Tk2SpriteProjection at{};
        // A creature whose square does not project into the view takes no slot, so slot numbers do
        // not match chip numbers.
        if (tk2_v1_viewport_project_map_to_sprite(e.x, e.y, facing & 3, x, y, &at) != 1) continue;
        Tk2CreatureSlot &c = o.creatures[o.creature_count++];
        c = Tk2CreatureSlot{};
        c.type = e.type;
        c.frame = 0;
        c.depth = (int16_t)at.depth;
        c.x = (int16_t)at.x;
        c.y = (int16_t)at.y;
        c.scale_pct = 100;
        c.facing = e.facing;
        c.draw_mode = 2;
        c.word_a = e.byte5;
        c.word_c = e.word4;
        c.word_e = e.word5;
        c.link = (int16_t)e.link;
        c.map_x = (int16_t)e.x;
        c.map_y = (int16_t)e.y;
        // Overwritten for each slot, so the query returns the last creature described in the
        // frame, not the nearest.
        g_last_creature = c;
        g_last_creature_valid = 1;
    }
    return o.creature_count;
}

// Lists what the creatures in view carry, for the 20 squares from 1 to 4 ahead and up to 2 to
// either side. The party's own row is not looked at. Returns the number of slots filled, which
// stops at TK2_ITEM_SLOTS.
int tk2_runtime_describe_creature_possessions(Tk2Viewport *v, const Tk2Dungeon *d, int map, int facing, int x,
                                              int y) {
    if (!v) return 0;
    Tk2ViewObjects &o = v->objects;
    o.possession_count = 0;
    if (!d || map < 0 || map >= d->map_count) return 0;
    facing &= 3;
    const Tk2RecordPoolSet &pools = rt().pools;
    for (int forward = 1; forward <= 4; ++forward)
        for (int lateral = -2; lateral <= 2; ++lateral) {
            int sx, sy;
            square_at(x, y, facing, forward, lateral, &sx, &sy);
            const int first = tk2_v1_dungeon_get_first_thing(d, map, sx, sy);
            Tk2SpriteProjection at{};
            if (first < 0 || tk2_v1_viewport_project_map_to_sprite(sx, sy, facing, x, y, &at) != 1) continue;
            // Placement of the square as a whole; each possession's place is worked out from it
            // and from the item's position k in the list.
            const Tk2SlotPlacement square{1, at.depth, at.x, at.y};
            int link = first, previous = -1;
            // A record that links to itself ends the walk at once; a longer loop is ended by the
            // limit of 64 links.
            for (int n = 0; n < 64 && link >= 0 && link < 0xFFFE && link != previous; ++n) {
                const uint8_t *creature = tk2_v1_record_pool_address(&pools, link);
                // Database 4 holds the creatures. The record must be longer than 3 bytes because
                // the link to the first possession is read from bytes 2 and 3. A creature that is
                // not in the runtime's pools is passed over.
                if (creature && database_of(link) == 4 && tk2_v1_record_pool_record_size(4) > 3) {
                    // The creature's possessions: at most 32, until one that
                    // is no item, cannot be placed or repeats.
                    int item = tk2_v1_record_pool_read_word(&pools, creature + 2), before = -1;
                    for (int k = 0; k < 32 && o.possession_count < TK2_ITEM_SLOTS; ++k) {
                        if (item < 0 || item >= 0xFFFE || item == before) break;
                        const uint8_t *record = tk2_v1_record_pool_address(&pools, item);
                        const int db = database_of(item), size = tk2_v1_record_pool_record_size(db);
                        Tk2SlotPlacement place{};
                        if (!record || size <= 3 || db < 5 || db > 10 ||
                            tk2_v1_viewport_possession_slot_placement(&square, k, &place) != 1)
                            break;
                        Tk2ItemSlot &slot = o.possessions[o.possession_count++];
                        slot = Tk2ItemSlot{};
                        slot.category = (uint8_t)tk2_v1_viewport_item_category_for_db_pool(db);
                        // The low seven bits of byte 2 are the item's index; bit 7 is left out.
                        slot.item_index = (uint8_t)(record[2] & 0x7F);
                        slot.depth = (int16_t)place.depth;
                        slot.x = (int16_t)place.x;
                        slot.y = (int16_t)place.y;
                        slot.cell = (uint8_t)((item >> 14) & 3);
                        slot.words[0] = (int16_t)item;
                        slot.words[1] = (int16_t)sx;
                        slot.words[2] = (int16_t)sy;
                        // Remembered so that an item which links to itself is listed once. Item
                        // links are followed with next_link, as the square's own chain is.
                        before = item;
                        item = next_link(d, item);
                    }
                }
                previous = link;
                link = next_link(d, link);
            }
        }
    return o.possession_count;
}

int tk2_v1_runtime_last_creature_record(Tk2CreatureSlot *out) {
    if (!out) return 0;
    *out = g_last_creature_valid ? g_last_creature : Tk2CreatureSlot{};
    return g_last_creature_valid;
}

// Resets first, then takes the viewport's receipt just when something was drawn, so `valid` also
// means that a creature reached the screen.
void tk2_runtime_finish_creature_render_receipt(const Tk2Viewport *v) {
    g_creature_render = Tk2RuntimeCreatureRender{};
    if (!v || !v->objects.creature_receipt.drawn) return;
    g_creature_render.valid = 1;
    g_creature_render.drawn = v->objects.creature_receipt;
}

// Needs both flags of the viewport's receipt: the item was worked out and its picture was copied.
// The missile version below uses the same rule.
void tk2_runtime_finish_item_render_receipt(const Tk2Viewport *v) {
    g_item_render = Tk2RuntimeItemRender{};
    if (!v || !v->objects.item_receipt.valid || !v->objects.item_receipt.blit_valid) return;
    g_item_render.valid = 1;
    g_item_render.drawn = v->objects.item_receipt;
}

void tk2_runtime_finish_projectile_render_receipt(const Tk2Viewport *v) {
    g_projectile_render = Tk2RuntimeProjectileRender{};
    if (!v || !v->objects.projectile_receipt.valid || !v->objects.projectile_receipt.blit_valid) return;
    g_projectile_render.valid = 1;
    g_projectile_render.drawn = v->objects.projectile_receipt;
}

// Builds the door plan again from the described squares and counts the parts it calls for. A zero
// key means that the part is absent. The single keys kept are those of the first entry, while the
// totals cover the whole plan.
void tk2_runtime_capture_door_render_receipt(const Tk2Viewport *v) {
    g_door_render = Tk2RuntimeDoorRender{};
    Tk2DoorPlan plan;
    if (!v || !tk2_v1_viewport_build_door_render_plan(v, &plan) || plan.count <= 0) return;
    Tk2RuntimeDoorRender &d = g_door_render;
    const Tk2DoorPlanEntry &first = plan.entries[0];
    d.planned = 1;
    d.plan_entries = plan.count;
    d.square = first.square;
    d.panel_key = first.panel;
    d.frame_keys[0] = first.side_frame[0];
    d.frame_keys[1] = first.side_frame[1];
    d.button_key = first.button;
    uint32_t h = GK_FNV32_BASIS;
    for (int i = 0; i < plan.count && i < TK2_DOOR_PLAN_ENTRIES; ++i) {
        const Tk2DoorPlanEntry &e = plan.entries[i];
        d.expected_panels += e.panel != 0;
        d.expected_overlays += e.destroyed_mask != 0;
        // Up to three frames per door: one main and one for each side. A door with a main frame
        // and just one side frame adds 2.
        d.expected_frames += (e.frame != 0) + (e.side_frame[0] != 0) + (e.side_frame[1] != 0);
        d.expected_ornaments += e.ornate != 0;
        d.expected_buttons += e.button != 0;
        // The order of the keys is part of the check value; changing it would give another value
        // for the same doors.
        for (Tk2GraphicIndex key : {e.panel, e.ornate, e.destroyed_mask, e.frame, e.side_frame[0],
                                    e.side_frame[1], e.button})
            h = gk_fnv1a32_word(h, (uint32_t)key);
    }
    // A hash of 0 is raised to 1, so that a plan with doors has a check value that differs from an
    // empty receipt's.
    d.plan_check = h <= 1 ? 1 : h;
}

void tk2_runtime_finish_door_render_receipt(const Tk2Viewport *v) {
    // Copied before the reset below, since the capture step left its counts in the same global.
    const Tk2RuntimeDoorRender captured = g_door_render;
    g_door_render = Tk2RuntimeDoorRender{};
    // Nothing was expected and nothing was planned, so the receipt stays empty and reads as
    // invalid.
    if (!v || (!v->door_expected_layers && !captured.planned)) return;
    Tk2RuntimeDoorRender &d = g_door_render;
    d = captured;
    d.valid = 1;
    for (int i = 0; i < TK2_DOOR_LAYERS; ++i) d.layers[i] = v->door_receipts[i];
    d.expected_layers = v->door_expected_layers;
    d.drawn_layers = v->door_drawn_layers;
    d.complete = v->door_drawn_layers == v->door_expected_layers ? 1 : 0;
    d.panels = v->door_draws[0];
    d.overlays = v->door_draws[1];
    d.frames = v->door_draws[2];
    d.buttons = v->door_draws[3];
    // Compares the panels, frames and buttons with the plan. The overlay and ornament counts are
    // recorded but play no part in the match.
    d.parts_match = d.planned && d.panels == d.expected_panels && d.frames == d.expected_frames &&
                            d.buttons == d.expected_buttons
                        ? 1
                        : 0;
}

int tk2_v1_runtime_last_creature_render_receipt(Tk2RuntimeCreatureRender *out) {
    return copy_valid(g_creature_render, out);
}
int tk2_v1_runtime_last_item_render_receipt(Tk2RuntimeItemRender *out) { return copy_valid(g_item_render, out); }
int tk2_v1_runtime_last_projectile_render_receipt(Tk2RuntimeProjectileRender *out) {
    return copy_valid(g_projectile_render, out);
}
int tk2_v1_runtime_last_door_render_receipt(Tk2RuntimeDoorRender *out) { return copy_valid(g_door_render, out); }

// Returns 1 when the last frame described a carried item. That is noted before rendering, so it
// tells what was handed to the viewport; the carried-item count tells what was drawn.
int tk2_v1_runtime_last_carried_item(Tk2ItemSlot *out) {
    if (!out) return 0;
    *out = g_last_carried_present ? g_last_carried : Tk2ItemSlot{};
    return g_last_carried_present;
}

int tk2_v1_runtime_last_hud_party_state(Tk2HudPartyState *out) {
    if (!out) return 0;
    *out = g_last_hud_valid ? g_last_hud : Tk2HudPartyState{};
    return g_last_hud_valid;
}

int tk2_v1_runtime_last_view_targets(Tk2RuntimeViewTargets *out) {
    if (!out) return 0;
    if (!rt().view_targets_valid) {
        *out = Tk2RuntimeViewTargets{};
        return 0;
    }
    *out = rt().view_targets;
    return 1;
}

// Either pointer may be null. The coordinates are 0 when no targets have been kept, so the return
// value is what tells a real origin of (0, 0) from none.
int tk2_v1_runtime_last_view_origin(int32_t *x, int32_t *y) {
    const bool valid = rt().view_targets_valid != 0;
    if (x) *x = valid ? rt().view_targets.origin_x : 0;
    if (y) *y = valid ? rt().view_targets.origin_y : 0;
    return valid ? 1 : 0;
}

// These readers return single fields of the last recorded counts. record_frame fills in the asset
// counts and leaves the fallback counts at the value its empty record starts with.
int32_t tk2_v1_runtime_last_asset_floor_ceiling_count() { return g_drawn.asset_floor_ceiling; }
int32_t tk2_v1_runtime_last_fallback_floor_ceiling_count() { return g_drawn.fallback_floor_ceiling; }
int32_t tk2_v1_runtime_last_asset_wall_count() { return g_drawn.asset_walls; }
int32_t tk2_v1_runtime_last_fallback_wall_count() { return g_drawn.fallback_walls; }
int32_t tk2_v1_runtime_last_asset_door_panel_count() { return g_drawn.asset_door_panels; }
int32_t tk2_v1_runtime_last_asset_door_overlay_count() { return g_drawn.asset_door_overlays; }
int32_t tk2_v1_runtime_last_asset_door_frame_count() { return g_drawn.asset_door_frames; }
int32_t tk2_v1_runtime_last_asset_door_button_count() { return g_drawn.asset_door_buttons; }
int32_t tk2_v1_runtime_last_fallback_door_count() { return g_drawn.fallback_doors; }
int32_t tk2_v1_runtime_last_asset_creature_count() { return g_drawn.asset_creatures; }
int32_t tk2_v1_runtime_last_fallback_creature_count() { return g_drawn.fallback_creatures; }
int32_t tk2_v1_runtime_last_asset_item_count() { return g_drawn.asset_items; }
int32_t tk2_v1_runtime_last_fallback_item_count() { return g_drawn.fallback_items; }
int32_t tk2_v1_runtime_last_asset_creature_possession_item_count() { return g_drawn.asset_possession_items; }
int32_t tk2_v1_runtime_last_fallback_creature_possession_item_count() { return g_drawn.fallback_possession_items; }
int32_t tk2_v1_runtime_last_asset_carried_item_count() { return g_drawn.asset_carried_items; }
int32_t tk2_v1_runtime_last_fallback_carried_item_count() { return g_drawn.fallback_carried_items; }
int32_t tk2_v1_runtime_last_asset_projectile_count() { return g_drawn.asset_projectiles; }
int32_t tk2_v1_runtime_last_fallback_projectile_count() { return g_drawn.fallback_projectiles; }
int32_t tk2_v1_runtime_last_asset_hud_portrait_count() { return g_drawn.asset_hud_portraits; }
int32_t tk2_v1_runtime_last_fallback_hud_portrait_count() { return g_drawn.fallback_hud_portraits; }

void tk2_v1_runtime_last_drawn_counts(Tk2RuntimeDrawnCounts *out) {
    if (out) *out = g_drawn;
}

// A non-zero sum makes the verdict refuse the frame as not being drawn wholly from the graphics
// data.
int tk2_runtime_fallback_draws(const Tk2RuntimeDrawnCounts *n) {
    if (!n) return 0;
    return n->fallback_hud_portraits + n->fallback_floor_ceiling + n->fallback_walls + n->fallback_doors +
           n->fallback_creatures + n->fallback_items + n->fallback_possession_items + n->fallback_carried_items +
           n->fallback_projectiles;
}

// Gathers from the viewport and the counts the facts that the verdict needs, without judging them.
// The output is cleared first, so a null viewport or null counts give an empty record, which the
// verdict rejects.
void tk2_runtime_frame_verdict_checks(const Tk2Viewport *v, const Tk2RuntimeDrawnCounts *n,
                                      int evidence_complete, int fmtowns_japanese,
                                      Tk2FrameVerdictChecks *out) {
    if (!out) return;
    *out = Tk2FrameVerdictChecks{};
    if (!v || !n) return;
    Tk2FrameVerdictChecks &c = *out;
    c.evidence_complete = evidence_complete ? 1 : 0;
    c.provider_installed = v->asset_provider ? 1 : 0;
    c.floor_ceiling_blits = v->floor_ceiling_source_draws;
    c.floor_ceiling_required = v->floor_ceiling_expected;
    c.floor_ceiling_consumed = v->floor_ceiling_drawn;
    c.wall_plan_bound = v->wall_plan ? 1 : 0;
    c.wall_blits = v->wall_panel_draws;
    // Set when wall squares were expected or drawn, with or without a bound plan; the verdict uses
    // it to tell a view without walls from one whose walls went missing.
    c.wall_state = v->wall_expected_squares || v->wall_drawn_squares ? 1 : 0;
    c.scene_control_active = v->scene_control_valid ? 1 : 0;
    c.scene_control_consumed = v->scene_control_draws;
    c.scene_control_word = v->scene_check;
    c.interface_palette_set = v->interface_palette_valid ? 1 : 0;
    c.scene_counters_present = v->map_load_token != 0 ? 1 : 0;
    c.palette_blits[0] = v->floor_ceiling_pixels;
    c.palette_blits[1] = v->wall_ornament_pixels;
    c.palette_blits[2] = v->door_frame_pixels;
    c.door_frame_blits = n->asset_door_frames;
    c.interface_palette_hash = v->interface_palette_valid ? (uint32_t)v->interface_palette_id : 0u;
    c.hud_core_images = v->hud.chrome_images;
    c.hud_blits = n->asset_hud_portraits + v->hud.chrome_images;
    // The chrome images are added by hand because the draw counts have no field for them.
    c.source_blits = n->asset_hud_portraits + n->asset_floor_ceiling + n->asset_walls +
                     n->asset_door_panels + n->asset_door_overlays + n->asset_door_frames +
                     n->asset_door_buttons + n->asset_creatures + n->asset_items +
                     n->asset_possession_items + n->asset_carried_items + n->asset_projectiles +
                     v->hud.chrome_images;
    c.fallback_draws = tk2_runtime_fallback_draws(n);
    // Title C's passes block no material: a picture they cannot take is
    // left undrawn and shows in the pass evidence instead.
    c.blocked_materials = 0;
    c.creature_blits = n->asset_creatures;
    c.creature_drawn_count = v->objects.drawn_creature_count;
    c.creature_identity = tk2_runtime_creature_drawn_material_identity(v);
    c.fmtowns_japanese = fmtowns_japanese ? 1 : 0;
}

// Judges one frame from the gathered checks: 1 when it was drawn wholly from the graphics data, 0
// at the first condition that fails. A null input gives 0.
int tk2_runtime_frame_full_graphics_data(const Tk2FrameVerdictChecks *c) {
    if (!c || !c->evidence_complete || !c->provider_installed || c->floor_ceiling_blits <= 1)
        return 0;
    // Walls that were expected or drawn need either a bound plan or at least one wall panel on the
    // screen. A view with no wall state passes without either.
    const bool walls = c->wall_plan_bound || c->wall_blits > 0;
    if (!c->scene_control_active || (!walls && c->wall_state)) return 0;
    // A frame in which scene control was not drawn is let through just when it has no wall plan,
    // no wall state and a known control word.
    if (c->scene_control_consumed == 0 &&
        (c->wall_plan_bound || c->wall_state || !c->scene_control_word))
        return 0;
    if (!c->scene_control_word || !c->interface_palette_set || !c->scene_counters_present) return 0;
    // Entry 0 counts floor and ceiling pixels, entry 1 wall ornament pixels and entry 2, below,
    // door frame pixels. The ornament pixels are asked for when there are walls without a bound
    // plan.
    if (c->palette_blits[0] < 1 ||
        (!c->wall_plan_bound && c->wall_state && c->palette_blits[1] < 1))
        return 0;
    if (c->door_frame_blits > 0 && c->palette_blits[2] < 1) return 0;
    if (!c->interface_palette_hash || c->hud_blits <= 0 || c->source_blits <= 0 ||
        c->fallback_draws || c->blocked_materials)
        return 0;
    // As soon as either creature count is above zero the two must be equal and the drawn creatures
    // must have an identity. Three drawn against two recorded fails.
    if ((c->creature_blits > 0 || c->creature_drawn_count > 0) &&
        (c->creature_drawn_count != c->creature_blits || !c->creature_identity))
        return 0;
    // Without a bound wall plan the checks end here; the rest concerns views drawn from one.
    if (!c->wall_plan_bound) return 1;
    // Kept as the original had it: with walls drawn the status area must
    // show an image of its own, but the FM Towns edition's may show only
    // the champions' portraits.
    return c->floor_ceiling_required > 0 && c->floor_ceiling_consumed > 0 &&
                   (c->hud_core_images > 0 || c->fmtowns_japanese)
               ? 1
               : 0;
}

int tk2_v1_runtime_last_ornament_status(Tk2OrnamentPlanStatus *out) {
    if (!out) return 0;
    *out = g_ornament_status;
    return 1;
}

// The plan is copied out even when it is empty, so the output is fresh in both cases; the return
// value says whether it holds an ornament.
int tk2_v1_runtime_last_wall_ornament_plan(Tk2WallOrnamentPlan *out) {
    if (!out) return 0;
    *out = g_ornament_plan;
    return g_ornament_plan.count > 0 ? 1 : 0;
}

// Copies as many traces as fit and returns that number. The caller can compare it with the count
// query to see whether some were left out.
int tk2_v1_runtime_last_item_material_traces(Tk2MaterialTrace *out, int capacity) {
    if (!out || capacity <= 0) return 0;
    const int n = g_item_trace_count < capacity ? g_item_trace_count : capacity;
    for (int i = 0; i < n; ++i) out[i] = g_item_traces[i];
    return n;
}

int tk2_v1_runtime_last_hud_material_traces(Tk2HudMaterialTrace *out, int capacity) {
    if (!out || capacity <= 0) return 0;
    const int n = g_hud_trace_count < capacity ? g_hud_trace_count : capacity;
    for (int i = 0; i < n; ++i) out[i] = g_hud_traces[i];
    return n;
}

int tk2_v1_runtime_last_item_material_trace_count() { return g_item_trace_count; }

int tk2_v1_runtime_last_item_material_trace(int n, Tk2MaterialTrace *out) {
    if (!out) return 0;
    if (n < 0 || n >= g_item_trace_count) {
        *out = Tk2MaterialTrace{};
        return 0;
    }
    *out = g_item_traces[n];
    return 1;
}

int tk2_v1_runtime_last_hud_material_trace_count() { return g_hud_trace_count; }

// Kept as the original had it: past the count the HUD reader leaves its
// output alone, where the item reader above clears it.
int tk2_v1_runtime_last_hud_material_trace(int n, Tk2HudMaterialTrace *out) {
    if (!out || n < 0 || n >= g_hud_trace_count) return 0;
    *out = g_hud_traces[n];
    return 1;
}

// Movement needs a bound and committed game and a cooldown that has run out. With a valid movement
// snapshot, its first 16-bit word must also be zero; without one, movement is allowed.
int tk2_v1_runtime_can_move() {
    const Tk2Runtime &r = rt();
    if (!bound_to_profile(r) || !r.profile->committed || r.move_cooldown != 0) return 0;
    if (!r.control.movement_snapshot_valid) return 1;
    uint16_t first = 0;
    // Copied by bytes, so the snapshot need not be aligned for a 16-bit read.
    std::memcpy(&first, r.control.movement_snapshot, sizeof first);
    return first == 0 ? 1 : 0;
}

// The output is set to -1 before anything can fail, so a caller that ignores the return value
// still sees no creature. Returns 1 when a creature's link, zero or above, was found.
int tk2_v1_runtime_query_creature_at(int map, int x, int y, int *out) {
    if (out) *out = -1;
    const Tk2Runtime &r = rt();
    if (!out || !r.profile || !r.profile->dungeon) return 0;
    *out = tk2_v1_get_creature_at(r.profile->dungeon, map, x, y);
    return *out >= 0 ? 1 : 0;
}
