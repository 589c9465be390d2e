/*
 * Gathers light over the nodes of a tile walk and answers which squares such a walk may enter. For
 * each node, tk2_v1_mode7_on_node picks a terms function by node kind and square type, then passes
 * the terms to the accumulate function, which weakens them by distance and adds them to two
 * running 16-bit sums. The admission functions stand apart from the sums and answer 1, 0 or, when
 * their case does not apply, -1. A one-entry cache keeps the last square read, and its start
 * function should fill it before the node and gate functions rely on it.
 */
#include "tk2/rules/tk2_v1_light_walk.h"

// Percentages, indexed by the sum of two steps clamped to 0 to 5.
const int tk2_v1_light_attenuation[6] = {99, 75, 50, 25, 1, 0};
// Amounts taken off by distance; distances of 5 and more share the last entry.
const int tk2_v1_light_source_falloff[6] = {0, 10, 22, 45, 70, 90};
const int tk2_v1_light_weather_falloff[9] = {0, 6, 14, 30, 42, 54, 76, 88, 96};

namespace {
// A square byte keeps its type in the top three bits; the lower five are flags whose meaning
// depends on the type.
int type_of(int t) { return t >> 5; }
int db_of(int link) { return (link >> 10) & 15; }
// Shared answer of the admission tests once their case applies: a zero flag gives 1, any other
// flag 0.
int decide(int flag) { return flag == 0 ? 1 : 0; }
// Drops the top bit of v, which is a marker and not part of the amount. For example, 0x8040 with
// steps 1 and 1 becomes 64 * 50 / 100 = 32.
int attenuate(int v, int a, int b) {
    int d = a + b;
    if (d < 0) d = 0;
    if (d > 5) d = 5;
    return (v & 0x7FFF) * tk2_v1_light_attenuation[d] / 100;
}
// A low byte of 0xFF means no light value, whatever the high byte holds.
bool lit(uint16_t light) { return (light & 0xFF) != 0xFF; }
bool creature_square(int t, const Tk2SquareThingDesc *d) {
    return t == 48 && d && d->valid && d->count && d->creature && db_of(d->second_link) == 4;
}
}  // namespace

// The radius is capped at 8, the last distance the weather falloff table covers; radius 0 switches
// the light off.
int tk2_v1_mode7_light_prepare(int radius, Tk2Mode7Light *out) {
    if (!out) return 0;
    *out = Tk2Mode7Light{radius != 0 ? 1 : 0, radius < 8 ? radius : 8, 0, 0};
    return 1;
}

int tk2_v1_mode7_action23_samples_tile(int flags) { return (flags >> 4) & 1; }

// Returns 0 when flag 0x10 is clear, before the other arguments are looked at. A callback that
// returns 0 is reported as -1, the same as a bad distance.
int tk2_v1_mode7_action23_visit_tile(int flags, int distance, int x, int y, int cell,
                                     Tk2Mode7VisitFn callback, void *context, void *data) {
    if (!(flags & 0x10)) return 0;
    if (!callback || distance < 1 || distance > 8) return -1;
    return callback(context, distance, x, y, cell, 4, data) ? 1 : -1;
}

// Answers only 0 or -1. Codes 176 and 184 are held back from the type 5 rule because the two
// class5 functions below settle them with further data.
int tk2_v1_mode7_go_there_tile_admission(int t) {
    const int type = type_of(t);
    if (t >= 256 || t < 0) return -1;
    if (type == 3 || type == 4 || type == 7) return 0;
    if (type == 5) return (t == 176 || t == 184) ? -1 : 0;
    if (type == 6 && !(t & 4)) return 0;
    return -1;
}

int tk2_v1_mode7_go_there_empty_class0_admission(int t, int link, int flag) {
    return (link == -1 && t <= 31) ? decide(flag) : -1;
}

int tk2_v1_mode7_go_there_class1_raw30_admission(int t, int present, int flag) {
    return (present && t == 48) ? decide(flag) : -1;
}

// Covers square codes 32 to 47, that is type 1 with bit 0x10 clear and no link.
int tk2_v1_mode7_go_there_class1_no_record_admission(int t, int link, int flag) {
    return (type_of(t) == 1 && link == -1 && !(t & 0x10)) ? decide(flag) : -1;
}

int tk2_v1_mode7_go_there_class0_record_admission(int t, int link, int present, int flag) {
    return (present && link >= 0 && t == 16) ? decide(flag) : -1;
}

int tk2_v1_mode7_go_there_class5_b0_admission(int t, int flag) {
    return (t == 176 && flag) ? 0 : -1;
}

// Bit 14 is the lower of the link's two cell bits.
int tk2_v1_mode7_go_there_class5_b8_admission(int t, int link) {
    return (t == 184 && (link & 0x4000)) ? 0 : -1;
}

int tk2_v1_mode8_class1_creature_admission(int t, const Tk2SquareThingDesc *d, int code, int flag) {
    return (code == 14055 && creature_square(t, d)) ? decide(flag) : -1;
}

// Unlike the mode 8 test, a creature square gets a plain 0 here unless a is above 6, flag is zero
// and b is not.
int tk2_v1_mode7_class1_creature_admission(int t, const Tk2SquareThingDesc *d, int a, int b,
                                           int flag) {
    if (!creature_square(t, d)) return -1;
    return (a > 6 && flag == 0 && b != 0) ? 1 : 0;
}

// Needs a chain of exactly one thing: a real first link of database 0, a count of 1 and the end
// marker right after it.
int tk2_v1_mode8_class4_single_db0_admission(int t, const Tk2SquareThingDesc *d, int code,
                                             int flag) {
    if (type_of(t) == 4 && (t & 7) == 4 && code == 14055 && d && d->valid &&
        db_of(d->first_link) == 0 && d->first_link < 0xFFFE && d->count == 1 &&
        d->second_link == 0xFFFE)
        return decide(flag);
    return -1;
}

// A zero term stays zero, while a nonzero one never falls below 3 for c within distance 8, or 2
// for a and b. With d 2, a 50, b 20 and c 40, c becomes 26, a 28 and b 2, so sum1 grows by 54 and
// sum2 by 2.
int tk2_v1_mode7_light_accumulate_tile(int d, int a, int b, int c, int16_t *sum1, int16_t *sum2) {
    if (!sum1 || !sum2 || d < 0) return 0;
    if (d <= 8 && c != 0) {
        c -= tk2_v1_light_weather_falloff[d];
        if (c < 3) c = 3;
    }
    const int s = tk2_v1_light_source_falloff[d < 5 ? d : 5];
    if (a != 0) a = a - s < 2 ? 2 : a - s;
    if (b != 0) b = b - s < 2 ? 2 : b - s;
    *sum1 = (int16_t)(*sum1 + c + a);
    *sum2 = (int16_t)(*sum2 + b);
    return 1;
}

// Returns 1 for an accepted floor even if both terms stay 0. At most one term is set: the
// attenuated one when the floor darkens, otherwise the plain value.
int tk2_v1_mode7_flags4_floor_terms(const Tk2LightFloorDesc *f, int a, int b, int *out1,
                                    int *out2) {
    if (!f || !f->valid || !out1 || !out2 || f->kind != 4) return 0;
    *out1 = 0;
    *out2 = 0;
    if (lit(f->light) && f->value != 0) {
        if (f->darkens)
            *out2 = attenuate(f->value, a, b);
        else if (f->light >= 256 || !(f->value & 0x8000))
            *out1 = f->value & 0x7FFF;
    }
    return 1;
}

static int zero_terms(int *o1, int *o2, int *o3) {
    if (!o1 || !o2 || !o3) return 0;
    *o1 = *o2 = *o3 = 0;
    return 1;
}

// Without a link the square passes at once; with one it needs bit 8 set and a database of at least
// 4.
static bool class2_square(const Tk2LightTileDesc *t) {
    if (!t || !t->valid || type_of(t->square) != 2 || (t->cls != 1 && t->cls != 2)) return false;
    return t->link == 0xFFFF || ((t->square & 8) && db_of(t->link) >= 4);
}

// This and the next two functions only recognise a square and give zero terms. A return of 0 means
// not recognised, which lets tk2_v1_mode7_on_node try the next one.
int tk2_v1_mode7_flags4_class2_terms(const Tk2LightTileDesc *t, int *o1, int *o2, int *o3) {
    return class2_square(t) ? zero_terms(o1, o2, o3) : 0;
}

int tk2_v1_mode7_flags4_class5_terms(const Tk2LightTileDesc *t, int *o1, int *o2, int *o3) {
    if (!t || !t->valid || type_of(t->square) != 5 || t->link == 0xFFFF || db_of(t->link) != 1)
        return 0;
    if (t->cls != 1 && t->cls != 2 && t->cls != 5) return 0;
    return zero_terms(o1, o2, o3);
}

int tk2_v1_mode7_flags4_class34_terms(const Tk2LightTileDesc *t, int *o1, int *o2, int *o3) {
    if (!t || !t->valid || t->link == 0xFFFF) return 0;
    const int type = type_of(t->square);
    const bool stairs = type == 3 && (t->cls == 18 || t->cls == 19);
    const bool door = type == 4 && (t->cls == 16 || t->cls == 17);
    return (stairs || door) ? zero_terms(o1, o2, o3) : 0;
}

// Works in two stages: the square type and class must admit the record, then the record's own
// flags must allow it. Outputs stay untouched on refusal. Of the type 1 squares only code 48 can
// pass.
int tk2_v1_mode7_flags3_floor_terms(const Tk2LightTileDesc *t, const Tk2LightRecordDesc *r, int a,
                                    int b, int *o1, int *o2, int *o3, int *o4) {
    if (!t || !t->valid || !r || !o1 || !o2 || !o3 || !o4) return 0;
    const int type = type_of(t->square);
    const bool class12 = t->cls == 1 || t->cls == 2;
    bool admitted = false;
    if (t->square == 48)
        admitted = class12 && r->source;
    else if (type == 2)
        admitted = class2_square(t) && (t->link == 0xFFFF || r->source);
    else if (type == 5)
        admitted =
            class12 && t->link != 0xFFFF && db_of(t->link) == 1 && (r->source || r->alternate);
    else if (type == 4)
        admitted = (t->cls == 16 || t->cls == 17) && r->source;
    else if (type == 3)
        admitted = (t->cls == 18 || t->cls == 19) && r->source;
    if (!admitted || !r->valid || !r->required) return 0;
    if (type != 1 && type != 3 && type != 4 && !r->has_light) return 0;
    if (type != 3 && type != 4 && !r->creature) return 0;
    *o1 = *o2 = *o3 = *o4 = 0;
    if (lit(t->light) && r->value != 0) {
        const bool square48 = t->square == 48;
        // Square 48 gives a light term only for a second_class record, and reads scaled instead of
        // darkens to choose the branch.
        if (!square48 || r->second_class) {
            const bool darkening = square48 ? r->scaled != 0 : r->darkens != 0;
            if (darkening)
                *o2 = attenuate(r->value, a, b);
            else if (t->light >= 256 || !(r->value & 0x8000))
                *o1 = r->value & 0x7FFF;
        }
    }
    if (r->has_darkness) *o3 = r->darkness & 0x7FFF;
    // A type 2 square without a link can arrive here with neither flag set; o4 then stays 0.
    if ((t->square == 48 || (type >= 2 && type <= 5)) && (r->source || r->alternate))
        *o4 = r->source_word;
    return 1;
}

// For kind 14 a c of 80 gives 40 - 45 = -5. For kind 15 the low seven bits must be 48, 0 or 2, and
// the term is the top seven bits: 0x1230 gives 9. Other kinds return 0 and leave out as it was.
int tk2_v1_mode7_record_darkness_term(int kind, uint16_t value, int c, int *out) {
    if (!out) return 0;
    if (kind == 14) {
        *out = value == 0xFF80 ? c / 2 - 45 : 0;
        return 1;
    }
    if (kind == 15) {
        *out = ((value & 0x7F) == 48 || (value & 0x7D) == 0) ? value >> 9 : 0;
        return 1;
    }
    return 0;
}

// Returns 1 for a handled node, 0 for one whose flags or options exclude it, and -1 for a node
// that does not fit its kind. The sums change only on the way through the accumulate function, so
// a refused node adds nothing.
int tk2_v1_mode7_on_node(const Tk2LightWalkNode *n, int16_t *sum1, int16_t *sum2) {
    if (!n || !sum1 || !sum2 || (n->kind != 3 && n->kind != 4)) return -1;
    if (!(n->flags & 0x10)) return 0;
    if (n->kind == 4) {
        if (!(n->options & 2)) return 0;
        // A kind 4 node must carry exactly one of floor and tile.
        if ((n->floor != nullptr) == (n->tile != nullptr)) return -1;
        int a = 0, b = 0, c = 0;
        if (n->floor) {
            int o1 = 0, o2 = 0;
            if (!tk2_v1_mode7_flags4_floor_terms(n->floor, n->step_a, n->step_b, &o1, &o2))
                return -1;
            a = o1;
            // Square 48 of class 1 skips the recognisers and goes on with zero terms.
            c = o2;
        } else if (!(n->tile->valid && n->tile->square == 48 && n->tile->cls == 1)) {
            int o1, o2, o3;
            if (!tk2_v1_mode7_flags4_class2_terms(n->tile, &o1, &o2, &o3) &&
                !tk2_v1_mode7_flags4_class5_terms(n->tile, &o1, &o2, &o3) &&
                !tk2_v1_mode7_flags4_class34_terms(n->tile, &o1, &o2, &o3))
                return -1;
            a = o1;
            b = o2;
            c = o3;
        }
        return tk2_v1_mode7_light_accumulate_tile(n->distance, a, b, c, sum1, sum2) ? 1 : -1;
    }
    if (!n->light_enabled) return 1;
    // A creature record with value 0 on a type 1 square counts as handled without touching the
    // sums.
    if (n->tile && n->tile->valid && type_of(n->tile->square) == 1 && n->tile->cls == 1 &&
        n->record && n->record->valid && n->record->creature && n->record->value == 0)
        return 1;
    if (n->floor) return -1;
    int o1, o2, o3, o4;
    if (!tk2_v1_mode7_flags3_floor_terms(n->tile, n->record, n->step_a, n->step_b, &o1, &o2, &o3,
                                         &o4))
        return -1;
    // The accumulate function does not weaken its c term past distance 8, so the light is dropped
    // here instead.
    const int last = n->distance > 8 ? 0 : o1 + o2;
    return tk2_v1_mode7_light_accumulate_tile(n->distance, o3, o4, last, sum1, sum2) ? 1 : -1;
}

static bool square_in_range(int map, int x, int y) {
    return map >= 0 && map < 64 && x >= 0 && x < 32 && y >= 0 && y < 32;
}

// A failed read clears the entry, so an old square cannot pass for the new one. Without a reader
// the entry is kept, though 0 is still returned.
static int cache_read(Tk2Mode7TileCache *c, int map, int x, int y, Tk2SquareReader reader,
                      void *context) {
    if (!reader) return 0;
    const int v = reader(context, map, x, y);
    if (v < 0) {
        c->valid = 0;
        return 0;
    }
    *c = Tk2Mode7TileCache{1, map, x, y, (uint8_t)v};
    return 1;
}

static bool same_square(const Tk2Mode7TileCache *c, int map, int x, int y) {
    return c->valid && c->map == map && c->x == x && c->y == y;
}

int tk2_v1_mode7_tile_cache_start(Tk2Mode7TileCache *c, int map, int x, int y,
                                  Tk2SquareReader reader, void *context) {
    if (!c || !square_in_range(map, x, y)) return 0;
    if (same_square(c, map, x, y)) return 1;
    return cache_read(c, map, x, y, reader, context);
}

// Reads only when both bits of 0x0A are set and the square differs. Otherwise the result just says
// whether the cache holds something, which may be another square.
int tk2_v1_mode7_tile_cache_node(Tk2Mode7TileCache *c, int flags, int map, int x, int y,
                                 Tk2SquareReader reader, void *context) {
    if (!c || !square_in_range(map, x, y)) return 0;
    if ((flags & 0x0A) != 0x0A || same_square(c, map, x, y)) return c->valid ? 1 : 0;
    return cache_read(c, map, x, y, reader, context);
}

int tk2_v1_mode7_tile_cache_action23_gate(const Tk2Mode7TileCache *c) {
    return (c && c->valid) ? (c->square >> 4) & 1 : 0;
}
