/*
 * Turns one square of the party's view, named by depth ahead and lane to the side, into a flat
 * record for the viewport. The sampling call resets the record, works out the map square, reads
 * its byte and the head of its thing chain, then adds door, creatures, objects, ornaments and
 * projectiles. Later steps read what earlier ones stored, so position, byte and first thing must
 * be set before the ornament and projectile steps. Creature, object and projectile cells are
 * stored relative to the party's facing, while mirror_cell keeps the map's own cell number.
 */
#include "gameview/viewport_cell_m11.h"

#include <cstring>

#include "gameview/game_view_m11.h"
#include "gameview/tk1/projectiles_m11.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/view/tk1_item_aspects.h"
#include "tk1/rules/tk1_mirror.h"
#include "tk1/view/tk1_projectile_aspects.h"
#include "tk1/world/tk1_thing_chains.h"
#include "tk1/view/tk1_viewport_3d.h"
#include "gameview/compositor/view_walls_m11.h"
#include "gameview/tk1/viewport_click_effects_m11.h"

namespace {

// Bounds the ornament walks along a thing chain, so a chain that links back to itself still ends.
constexpr int32_t kChainLimit = 64;
constexpr int32_t kChampionMirrorSensor = 127;

// Zero is a valid cell, direction, type and door state, so clearing the record is not enough: -1
// marks "none" in those fields. 0xFFFE in first_thing ends a chain walk before its first step,
// which makes an unsampled record read as an empty square.
void start_values(M11ViewportCell *c, int32_t depth, int32_t lateral) {
    std::memset(c, 0, sizeof *c);
    c->depth = depth;
    c->lateral = lateral;
    c->first_thing = 0xFFFE;
    c->door_state = -1;
    c->first_group_creature_type = -1;
    c->first_object_type = -1;
    c->first_object_subtype = -1;
    for (int i = 0; i < 4; ++i) {
        c->group_creature_type[i] = -1;
        c->group_direction[i] = -1;
        c->group_cell[i] = -1;
        c->object_type[i] = -1;
        c->object_subtype[i] = -1;
        c->object_thing[i] = 0xFFFF;
    }
    c->wall_ornament_ordinal = -1;
    c->mirror_champion_index = -1;
    c->mirror_cell = -1;
    c->door_ornament_ordinal = -1;
    c->projectile_graphic = -1;
    c->projectile_present = -1;
    c->projectile_subtype = -1;
    c->projectile_direction = -1;
    c->projectile_cell = -1;
    c->inscription_text = -1;
    c->explosion_type = -1;
    c->explosion_step = -1;
    c->explosion_attack = -1;
}

// Gives the party's current map, or null when the header, its square data or the map index cannot
// be used. A map with zero width or height counts as unusable too, so callers may rely on both
// being at least 1.
const Tk1MapDescriptor *usable_map(const Tk1World &w) {
    const Tk1DungeonHeader *h = w.dungeon_header;
    if (!h || !h->squares_loaded || !h->maps || !h->map_squares) return nullptr;
    const int32_t map = w.party.map;
    if (map < 0 || map >= h->map_count) return nullptr;
    const Tk1MapDescriptor *m = &h->maps[map];
    return m->width && m->height ? m : nullptr;
}

// The top three bits of a square byte hold its element. A square that cannot be read counts as not
// open, so it gives the outside wall beside it no ornament bit.
bool open_floor(const Tk1DungeonHeader *h, int32_t map, int32_t x, int32_t y) {
    uint8_t b = 0;
    if (orch_read_square_byte_compat(h, map, x, y, &b) != 1) return false;
    const int32_t e = b >> 5;
    return e == TK1_ELEMENT_CORRIDOR || e == TK1_ELEMENT_PIT;
}

// A square off the map is a wall. One just beside an open floor square gets
// the random-ornament bit of its face towards the map, so the map's edge
// shows ornaments the way inner walls do.
uint8_t outside_square_byte(const Tk1DungeonHeader *h, int32_t map, const Tk1MapDescriptor &m, int32_t x,
                            int32_t y) {
    // The bit names the outside wall's face that looks inwards, numbered as in face_bits below: 8
    // north, 4 east, 2 south, 1 west. The square at x = -1 therefore gets 4, its east face.
    // Squares further out and the four corners touch no map edge and stay plain walls with byte 0.
    const bool in_x = x >= 0 && x < m.width, in_y = y >= 0 && y < m.height;
    if (x == -1 && in_y) return open_floor(h, map, 0, y) ? 4 : 0;
    if (x == m.width && in_y) return open_floor(h, map, x - 1, y) ? 1 : 0;
    if (y == -1 && in_x) return open_floor(h, map, x, 0) ? 2 : 0;
    if (y == m.height && in_x) return open_floor(h, map, x, y - 1) ? 8 : 0;
    return 0;
}

// Repeatable pseudo-random number from 0 to 29, built from the dungeon seed, the map's number and
// size, and a position value p. The unsigned arithmetic may wrap, which is well defined; signed
// types would change that. With seed 0, map 0 of 10 by 10 and p = 2001, mixed is 31465928, a
// quarter of it is 7866482, and the result is 2. The same square must hash alike on each sample,
// or its ornament would change between frames.
int32_t ornament_hash(const Tk1World &w, const Tk1MapDescriptor &m, uint32_t p) {
    const uint32_t seed = w.dungeon_header->header_word0;
    const uint32_t map = (uint32_t)w.party.map;
    const uint32_t mixed = seed + ((p * 31417u) >> 1) + (m.width + 64u * map + m.height + 3000u) * 11u;
    return (int32_t)((mixed >> 2) % 30u);
}

// Checks type, array and index together, so a true answer means the thing may be used to index the
// sensor array.
bool sensor_at(const Tk1DungeonThings *t, uint16_t thing) {
    return tk1_thing_type(thing) == TK1_THING_SENSOR && t->sensors && tk1_thing_index(thing) < t->sensor_count;
}

bool text_at(const Tk1DungeonThings *t, uint16_t thing) {
    return tk1_thing_type(thing) == TK1_THING_TEXTSTRING && t->text_strings &&
           tk1_thing_index(thing) < t->text_string_count;
}

// The text value the candidate route reads: a text that makes a mirror is
// not an inscription.
int32_t mirror_text_value(void *user, uint16_t thing) {
    return m11_f0115_mirror_ordinal_lookup(static_cast<const M11GameView *>(user), tk1_thing_index(thing));
}

// Picks the ornament for the one wall face the party sees. The sources run from weakest to
// strongest: the random ornament, then a sensor on that face, then a visible text, so a later step
// may replace an earlier result. Ordinals start at 1, and -1 means no ornament.
void wall_face_ornaments(const M11GameView *view, const Tk1MapDescriptor &m, int32_t face, M11ViewportCell *c) {
    const Tk1World &w = view->world;
    const Tk1DungeonThings *t = w.dungeon_things;
    const bool wall_like = TK1_V1_Viewport_SquareIsWallLikePc34Compat(c->square_byte) != 0;
    const bool has_thing = c->first_thing < 0xFFFE;
    if (c->element == TK1_ELEMENT_WALL && c->wall_ornament_ordinal == -1) {
        const int32_t count = m.word_a_bits4_7;
        static const uint8_t face_bits[4] = {8, 4, 2, 1};
        // The low four bits of a wall byte allow a random ornament per face, from bit 3 for north
        // down to bit 0 for west.
        if (count && (c->square_byte & face_bits[face])) {
            const uint32_t p = (uint32_t)((c->square_y + 1) * (face + 1) + 32 * c->square_x + 2000);
            const int32_t h = ornament_hash(w, m, p);
            // The hash doubles as the choice: with 5 random ornaments, results 0 to 4 become
            // ordinals 1 to 5, and 5 to 29 leave the face bare.
            if (h < count) c->wall_ornament_ordinal = h + 1;
        }
    }
    if (!wall_like || !has_thing) return;
    if (t->sensors) {
        uint16_t thing = c->first_thing;
        for (int32_t n = 0; n < kChainLimit && thing < 0xFFFE; ++n, thing = F0512_DUNGEON_GetThingNext_Compat(t, thing)) {
            if (!sensor_at(t, thing)) continue;
            const Tk1ThingSensor &s = t->sensors[tk1_thing_index(thing)];
            if (tk1_thing_cell(thing) != face) continue;
            // A mirror ends the walk even when its sensor has no ornament, in which case a random
            // ornament chosen above stays. Other sensors end it only when they carry an ornament,
            // so a bare sensor does not hide one further along the chain.
            if (s.sensor_type == kChampionMirrorSensor) {
                c->mirror_champion_index = s.data;
                c->mirror_cell = tk1_thing_cell(thing);
                if (s.ornament > 0) c->wall_ornament_ordinal = s.ornament;
                break;
            }
            if (s.ornament) {
                c->wall_ornament_ordinal = s.ornament;
                break;
            }
        }
    }
    if (!t->text_strings) return;
    const int32_t n_walls = m.wall_ornament_count;
    // Texts stand in when no ornament was found so far. On a map with 5 wall ornaments, a text
    // listed in the mirror catalog gives ordinal 5, the map's last own ornament, and a visible
    // text gives 6. A mirror text wins even if a visible one came before it in the chain.
    if (c->wall_ornament_ordinal < 1) {
        bool visible = false;
        uint16_t thing = c->first_thing;
        for (int32_t n = 0; n < kChainLimit && thing < 0xFFFE; ++n, thing = F0512_DUNGEON_GetThingNext_Compat(t, thing)) {
            if (!text_at(t, thing) || tk1_thing_cell(thing) != face) continue;
            if (view->mirror_catalog_built && n_walls &&
                F0676_CHAMPION_MirrorCatalogGetOrdinalForTextStringIndex_Compat(&view->mirror_catalog,
                                                                               tk1_thing_index(thing)) >= 0) {
                c->wall_ornament_ordinal = n_walls;
                break;
            }
            if (t->text_strings[tk1_thing_index(thing)].visible) visible = true;
        }
        if (c->wall_ornament_ordinal < 1 && visible) c->wall_ornament_ordinal = n_walls + 1;
    }
    // The inscription slot is the one past the map's own wall ornaments, so
    // a map with 16 of them has no room for it.
    if (n_walls <= 15) {
        uint16_t thing = c->first_thing;
        for (int32_t n = 0; n < kChainLimit && thing < 0xFFFE; ++n, thing = F0512_DUNGEON_GetThingNext_Compat(t, thing)) {
            if (!text_at(t, thing) || tk1_thing_cell(thing) != face) continue;
            if (!t->text_strings[tk1_thing_index(thing)].visible) continue;
            c->wall_ornament_ordinal = n_walls + 1;
            c->inscription_text = tk1_thing_index(thing);
            break;
        }
    }
}

// Returns the floor ornament's ordinal, with 0 for none, unlike the wall's -1. Corridors, pits and
// teleporters can take one from a sensor, but only corridors with bit 3 set can have a random one.
int32_t floor_ornament(const M11GameView *view, const Tk1MapDescriptor &m, const M11ViewportCell &c) {
    const Tk1World &w = view->world;
    const Tk1DungeonThings *t = w.dungeon_things;
    const int32_t e = TK1_V1_Viewport_EffectiveElementForSquarePc34Compat(c.square_byte);
    if (e != TK1_ELEMENT_CORRIDOR && e != TK1_ELEMENT_PIT && e != TK1_ELEMENT_TELEPORTER) return 0;
    int32_t ordinal = 0;
    const int32_t count = m.word_a_bits12_15;
    if (e == TK1_ELEMENT_CORRIDOR && (c.square_byte & 0x08) && count) {
        const int32_t h = ornament_hash(w, m, (uint32_t)(c.square_y + 32 * c.square_x + 2000));
        ordinal = h < count ? h + 1 : 0;
    }
    if (t->sensors) {
        uint16_t thing = c.first_thing;
        // The walk stops at the first thing whose type is above the sensor type, so it depends on
        // sensors being linked ahead of creatures and objects.
        for (int32_t n = 0; n < kChainLimit && thing < 0xFFFE && tk1_thing_type(thing) <= TK1_THING_SENSOR;
             ++n, thing = F0512_DUNGEON_GetThingNext_Compat(t, thing)) {
            // The first sensor decides alone: even its ornament 0 replaces the random choice.
            if (sensor_at(t, thing)) return t->sensors[tk1_thing_index(thing)].ornament;
        }
    }
    return ordinal;
}

// The live projectiles standing on the square, spells and thrown objects,
// with the picture, mirror and cell they show from the party's side.
void sample_projectiles(const M11GameView *view, int32_t map, int32_t depth, int32_t lane, M11ViewportCell *c) {
    const Tk1World &w = view->world;
    const int32_t facing = w.party.direction;
    const bool media009 = m11_is_tk1_media009(view) != 0;
    const int32_t row = tk1_viewport_3d_f0115_c2500_c2900_row(depth, lane);
    for (const Tk1Projectile &p : w.projectiles.slots) {
        // The drawn arrays are filled up to 60 entries; further projectiles on the square are left
        // out.
        if (c->drawn_projectile_count >= 60) break;
        if (!p.live || p.map != map || p.x != c->square_x || p.y != c->square_y) continue;
        int32_t type = -1, subtype = -1, extra = 0;
        const uint16_t carried = (uint16_t)p.associated_thing;
        if (p.projectile_class == 0) {
            // A thrown object shows what it carries; one whose object cannot
            // be read is not drawn.
            if (!m11_projectile_associated_thing_material(view, carried, &type, &subtype, &extra)) continue;
        } else if (p.projectile_class != 1) {
            continue;
        }
        // Class 1 reaches this point with type and subtype still -1, so its picture comes from the
        // projectile's own subtype, while a thrown object passes on the values read from what it
        // carries.
        Tk1V1ProjectileMaterial m{};
        if (!tk1_v1_projectile_material_resolve_pc34(p.subtype, type, subtype, extra, &m)) continue;
        // Turns map cell and direction into the party's frame; the mask also wraps negative
        // differences. Facing 3, a projectile in cell 0 flying in direction 1 gets cell 1 and
        // direction 2, which is straight towards the party.
        const int32_t cell = (p.cell - facing) & 3, r = (p.direction - facing) & 3;
        int32_t graphic = m.graphic, flip = 0;
        // Objects keep the resolved graphic and no flip, and are dropped when their aspect is
        // above 84 or, on other media, when the view has no point for this row and cell. Spells
        // get graphic and flip from their orientation.
        if (m.is_object) {
            if (media009) {
                if (m.aspect > 84) continue;
            } else {
                int16_t zx = 0, zy = 0;
                if (!tk1_viewport_3d_c2900_projectile_raw_zone_point(row, cell, &zx, &zy)) continue;
            }
        } else if (!tk1_v1_projectile_orientation_pc34(m.aspect, r, cell, lane, c->square_x, c->square_y, &graphic,
                                                       &flip)) {
            continue;
        }
        // The count rises only after the last check that can skip a projectile, so the arrays have
        // no gaps.
        const int32_t k = c->drawn_projectile_count++;
        c->drawn_graphic[k] = graphic;
        c->drawn_subtype[k] = p.subtype;
        c->drawn_object_aspect[k] = m.is_object ? 1 : 0;
        c->drawn_aspect_index[k] = m.aspect;
        c->drawn_kinetic_energy[k] = p.kinetic_energy;
        c->drawn_direction[k] = r;
        c->drawn_cell[k] = cell;
        c->drawn_flip[k] = flip;
        // The single projectile fields repeat entry 0, the first drawable projectile in slot
        // order.
        if (k == 0) {
            c->projectile_graphic = graphic;
            c->projectile_present = 1;
            c->projectile_subtype = p.subtype;
            c->projectile_object_aspect = m.is_object ? 1 : 0;
            c->projectile_aspect_index = m.aspect;
            c->projectile_kinetic_energy = p.kinetic_energy;
            c->projectile_direction = r;
            c->projectile_cell = cell;
            c->projectile_flip = flip;
        }
    }
}

}  // namespace

// Finds the head of a square's thing chain, or 0xFFFE when there is none or the position is off
// the map. It serves two table layouts: one with entries just for squares whose thing bit is set,
// and one with an entry for every square of the dungeon.
uint16_t m11_get_viewport_static_first_thing(const Tk1World *world, int32_t map, int32_t x, int32_t y) {
    const Tk1DungeonHeader *h = world ? world->dungeon_header : nullptr;
    const Tk1DungeonThings *t = world ? world->dungeon_things : nullptr;
    if (!h || !t || !h->maps || map < 0 || x < 0 || y < 0 || map >= h->map_count) return 0xFFFE;
    const Tk1MapDescriptor &m = h->maps[map];
    if (x >= m.width || y >= m.height || !t->first_things) return 0xFFFE;
    int32_t squares = 0;
    for (int32_t i = 0; i < map; ++i) squares += h->maps[i].width * h->maps[i].height;
    // The total over all the maps tells the layouts apart: a table shorter than this cannot have
    // one entry per square, so a clear thing bit then means an empty square.
    int32_t all_squares = squares;
    for (int32_t i = map; i < h->map_count; ++i) all_squares += h->maps[i].width * h->maps[i].height;
    uint8_t byte = 0;
    if (h->squares_loaded && orch_read_square_byte_compat(h, map, x, y, &byte) == 1) {
        if (byte & TK1_SQUARE_THING_BIT) return F0511_DUNGEON_GetSquareFirstThing_Compat(h, t, map, x, y);
        if (t->first_thing_count < all_squares) return 0xFFFE;
    }
    // A first-thing table with one entry per square, as some probes build.
    const int32_t at = squares + x * m.height + y;
    return at < t->first_thing_count ? t->first_things[at] : 0xFFFE;
}

// Counts up to 32 things. A null world gives 0xFFFE from the lookup, so the loop that reads
// through the pointer is not entered.
int32_t m11_count_square_things(const Tk1World *world, int32_t map, int32_t x, int32_t y) {
    uint16_t thing = m11_get_viewport_static_first_thing(world, map, x, y);
    int32_t n = 0;
    while (thing < 0xFFFE && n < 32) {
        ++n;
        thing = F0512_DUNGEON_GetThingNext_Compat(world->dungeon_things, thing);
    }
    return n;
}

namespace {
// Samples taken so far (main thread); read by the view benchmark.
uint64_t s_samples = 0;
}  // namespace

uint64_t m11_viewport_cell_samples() { return s_samples; }

// Returns 1 once the square is sampled and 0 when the game has not started or no map can be used.
// The record is reset before those checks, so a caller's record holds defined values even after a
// 0. A null out samples into a local record and just reports the result.
int m11_sample_viewport_cell(const M11GameView *view, int32_t depth, int32_t lane, M11ViewportCell *out) {
    ++s_samples;
    M11ViewportCell cell;
    M11ViewportCell *c = out ? out : &cell;
    start_values(c, depth, lane);
    if (!view || !view->started) return 0;
    const Tk1World &w = view->world;
    const int32_t facing = w.party.direction;
    int32_t dx, dy, rx, ry;
    // (dx, dy) is one step forward and (rx, ry) one step to the right, with y growing southwards.
    // Directions other than 0 to 2 are handled as 3, west.
    switch (facing) {
        case 0: dx = 0, dy = -1, rx = 1, ry = 0; break;
        case 1: dx = 1, dy = 0, rx = 0, ry = 1; break;
        case 2: dx = 0, dy = 1, rx = -1, ry = 0; break;
        default: dx = -1, dy = 0, rx = 0, ry = -1; break;
    }
    // Squares behind the party slide with the modern camera's offset.
    if (depth < 0 && (view->camera_offset_x || view->camera_offset_y)) {
        dx += (int32_t)((float)view->camera_offset_x / 256.0f * (float)depth);
        dy += (int32_t)((float)view->camera_offset_y / 256.0f * (float)depth);
    }
    // Facing east from (5, 5), depth 2 and lane 1 give x = 5 + 2 = 7 and y = 5 + 1 = 6.
    c->square_x = w.party.x + lane * rx + depth * dx;
    c->square_y = w.party.y + lane * ry + depth * dy;
    const Tk1MapDescriptor *m = usable_map(w);
    if (!m || !w.dungeon_things) return 0;
    const Tk1DungeonHeader *h = w.dungeon_header;
    const Tk1DungeonThings *t = w.dungeon_things;
    const int32_t map = w.party.map, x = c->square_x, y = c->square_y;

    uint8_t byte = 0;
    if (x >= 0 && y >= 0 && x < m->width && y < m->height) {
        // A failed read leaves byte 0, so the square shows as a plain wall.
        if (orch_read_square_byte_compat(h, map, x, y, &byte) != 1) byte = 0;
    } else {
        byte = outside_square_byte(h, map, *m, x, y);
    }
    c->sampled = 1;
    c->square_byte = byte;
    c->element = byte >> 5;
    c->first_thing = m11_get_viewport_static_first_thing(&w, map, x, y);
    // Capped at 32 like the counting call above, which also ends a looping chain.
    for (uint16_t thing = c->first_thing; thing < 0xFFFE && c->thing_count < 32;
         thing = F0512_DUNGEON_GetThingNext_Compat(t, thing))
        ++c->thing_count;

    Tk1V1RuntimeSummary summary{};
    tk1_v1_f0115_runtime_summary_from_world_pc34(&w, map, x, y, &summary);
    // The values are assigned by position, so their order must match the member order of the
    // record's summary.
    c->summary = {summary.valid,       summary.total,    summary.groups,      summary.drawn_objects,
                  summary.sensors,     summary.texts,    summary.teleporters, summary.projectiles,
                  summary.explosions,  summary.doors};
    Tk1V1WorldCandidates candidates;
    // The cast only fits the callback's untyped pointer; mirror_text_value turns it back into a
    // const view.
    const int have_candidates = tk1_v1_f0115_world_candidates_pc34(
        &w, map, x, y, mirror_text_value, const_cast<M11GameView *>(view), &candidates);

    const Tk1ThingDoor *door = nullptr;
    if (c->element == TK1_ELEMENT_DOOR) {
        // Bits 0 to 2 of a door square are its state and bit 3 its orientation. The door's own
        // record, used only if it heads the chain, replaces that orientation.
        c->door_state = byte & 7;
        c->door_orientation = (byte >> 3) & 1;
        const uint16_t f = c->first_thing;
        if (f < 0xFFFE && tk1_thing_type(f) == TK1_THING_DOOR && t->doors && tk1_thing_index(f) < t->door_count) {
            door = &t->doors[tk1_thing_index(f)];
            c->door_record = 1;
            c->door_type = door->door_type & 1;
            c->door_orientation = door->vertical;
        }
    }

    if (have_candidates) {
        for (int32_t i = 0; i < candidates.group_count && c->group_count < 4; ++i) {
            const Tk1V1CandidateGroup &g = candidates.groups[i];
            const int32_t k = c->group_count++;
            c->group_creature_type[k] = g.creature_type;
            c->group_creature_count[k] = g.creature_count;
            // Relative direction 0 looks the same way as the party and 2 looks at it: a creature
            // facing 0 before a party facing 2 gives (0 - 2) & 3 = 2.
            c->group_direction[k] = (g.direction - facing) & 3;
            c->group_cell[k] = (tk1_thing_cell(g.thing) - facing) & 3;
        }
        if (c->group_count) c->first_group_creature_type = c->group_creature_type[0];
        c->summary.creature_groups = c->group_count;
        // The record has room for four objects, and the summary's floor_items takes that capped
        // count: a square with six objects reports 4.
        for (int32_t i = 0; i < candidates.object_count && c->object_count < 4; ++i) {
            const Tk1V1CandidateObject &o = candidates.objects[i];
            const int32_t k = c->object_count++;
            c->object_type[k] = o.type;
            c->object_subtype[k] = o.subtype;
            c->object_cell[k] = (o.cell - facing) & 3;
            c->object_thing[k] = o.thing;
        }
        if (c->object_count) {
            c->first_object_type = c->object_type[0];
            c->first_object_subtype = c->object_subtype[0];
        }
        c->summary.floor_items = c->object_count;
    }

    // An ornament of 0 means none, so the field keeps its -1.
    if (door && door->ornament) c->door_ornament_ordinal = door->ornament;
    const int32_t side = lane == 0 ? 0 : lane > 0 ? 1 : 3;
    // Chooses the face turned to the viewer: straight ahead it is the one opposite the party's
    // facing, in side lanes the one towards the middle lane. Facing north, lane 0 gives face 2
    // (south), a right lane 3 (west) and a left lane 1 (east).
    wall_face_ornaments(view, *m, (facing + side + 2) & 3, c);
    c->floor_ornament_ordinal = floor_ornament(view, *m, *c);
    sample_projectiles(view, map, depth, lane, c);
    // Explosions are not listed yet; the summary keeps the square's own
    // counts.
    return 1;
}

// Any of the output pointers may be null. When sampling fails they are left as they were, so
// callers must check the result first.
int M11_GameView_ProbeViewportFloorItemCounts(const M11GameView *view, int32_t depth, int32_t lateral, int32_t *x,
                                              int32_t *y, int32_t *element, int32_t *listed, int32_t *floor_items) {
    M11ViewportCell c;
    if (!m11_sample_viewport_cell(view, depth, lateral, &c)) return 0;
    if (x) *x = c.square_x;
    if (y) *y = c.square_y;
    if (element) *element = c.element;
    if (listed) *listed = c.object_count;
    if (floor_items) *floor_items = c.summary.floor_items;
    return 1;
}
