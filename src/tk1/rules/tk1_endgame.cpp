/*
 * Carries the rules for ending the game, from trapping the boss to the end screen. F0224 plans a
 * fluxcage, F0225 lets the boss slip away or reports it trapped, and EvaluateFuseAction judges a
 * fuse from counts that the caller supplies. The fuse itself exists in two forms: a list of steps
 * to replay, and a state machine that is set up by Init and then advanced one state or explosion
 * per Step. The remaining functions give screen positions, decide on restart or quit, and check
 * resources. Only F0225 alters the dungeon, and kEndingParams is shared by the plan, the receipt
 * and the music check.
 */
#include "tk1/rules/tk1_endgame.h"

#include <cstring>

#include "tk1/rules/tk1_movement.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_thing_pools.h"

namespace {

// Bounds the walk along a square's things, so a chain that loops back on itself still ends.
constexpr int kMaxChainWalk = 64;
// Neighbours in the order of the boss square flags.
constexpr int kFlagDx[4] = {-1, 1, 0, 0};
// Read with the table above, flag 0 is west, 1 east, 2 north and 3 south.
constexpr int kFlagDy[4] = {0, 0, -1, 1};
// The fluxcage's look-out order: north, west, east, south.
constexpr int kLookDx[4] = {0, -1, 1, 0};
// This order differs from that of the flags, so an index into one pair of tables must not be used
// with the other.
constexpr int kLookDy[4] = {-1, 0, 0, 1};

// Whatever is not listed is refused, walls and stairs among them.
bool boss_may_stand(int square_type) {
    return square_type == TK1_ELEMENT_CORRIDOR || square_type == TK1_ELEMENT_PIT ||
           square_type == TK1_ELEMENT_DOOR || square_type == TK1_ELEMENT_TELEPORTER;
}

bool inside_map(const Tk1DungeonHeader *h, int32_t map, int32_t x, int32_t y) {
    // The map number is checked before it indexes the descriptors, so callers may pass any value.
    if (!h || !h->maps || map < 0 || map >= h->map_count) return false;
    const Tk1MapDescriptor &m = h->maps[map];
    return x >= 0 && y >= 0 && x < m.width && y < m.height;
}

Tk1EndgameRect rect(int32_t x, int32_t y, int32_t w, int32_t h) { return {x, y, w, h}; }

// A refused rectangle is replaced by a default one, because callers compute theirs even from a bad
// champion number.
int put_rect(bool ok, Tk1EndgameRect value, Tk1EndgameRect *out) {
    if (!out) return 0;
    *out = ok ? value : Tk1EndgameRect{};
    return ok ? 1 : 0;
}

bool champion_ok(int32_t c) { return c >= 0 && c <= 3; }

// The right and bottom edges lie outside: a box at x 103 with width 115 takes x from 103 to 217.
bool inside(const Tk1EndgameRect &r, int32_t x, int32_t y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Null and a size of 0 both count as blank.
bool has_nonzero(const uint8_t *bytes, size_t size) {
    if (!bytes) return false;
    for (size_t i = 0; i < size; ++i)
        if (bytes[i]) return true;
    return false;
}

// A graphic whose bytes are all zero counts as absent, even if its number and measures are right.
bool graphic_present(const Tk1EndgameGraphic &g, int32_t item) {
    return g.item == item && g.size > 0 && g.width > 0 && g.height > 0 &&
           has_nonzero(g.bytes, g.size);
}

// It is all or nothing: if a single flag is missing, the result is reset, so the caller does not
// learn which check failed. On success only three fields are set, which relies on the caller
// having reset the rest.
int admit(Tk1EndgameAdmission *out, int32_t flags, int32_t all, const char *text) {
    if (flags != all) {
        *out = Tk1EndgameAdmission{};
        return 0;
    }
    out->admitted = 1;
    out->flags = flags;
    out->text = text;
    return 1;
}

constexpr int32_t kNoAttack = 0;

}  // namespace

// --- The staff and the boss -------------------------------------------------

int TK1_Endgame_CanAssembleGlimmerak(int32_t a, int32_t b) {
    // The two parts fit in either order.
    return (a == 27 && b == 120) || (a == 120 && b == 27) ? 1 : 0;
}

// If the parts do not fit, the first icon comes back unchanged: 27 with 120 gives 28, but 27 with
// 5 stays 27.
int32_t TK1_Endgame_GetAssembledGlimmerakIcon(int32_t a, int32_t b) {
    return TK1_Endgame_CanAssembleGlimmerak(a, b) ? 28 : a;
}

int32_t TK1_Endgame_GetGlimmerakSkillBonus(int32_t kind) {
    return kind == 27 ? 1 : kind == 28 ? 2 : 0;
}

// Any nonzero flag counts as one cage, whatever its value.
int32_t TK1_Endgame_CountFluxcagesAroundSquare(const int32_t flags[4]) {
    if (!flags) return 0;
    int32_t n = 0;
    for (int k = 0; k < 4; ++k) n += flags[k] != 0;
    return n;
}

int TK1_Endgame_IsLordVorragOnSquare(int32_t creature_type) {
    return creature_type == kTk1EndgameBossType ? 1 : 0;
}

// Even numbers give the first form and odd ones the second, so a counter going either way makes
// the boss alternate.
int32_t TK1_Endgame_GetCycleCreatureType(int32_t n) {
    return (n & 1) ? kTk1EndgameBossSecondForm : kTk1EndgameBossType;
}

// Walks the square's chain and returns the first group of the boss's type. A zero return means bad
// input or no boss, and out_thing then holds the end-of-list mark.
int TK1_Endgame_F0222_GetLordVorragThingPc34Compat(const Tk1DungeonHeader *header,
                                                   const Tk1DungeonThings *things, int32_t map,
                                                   int32_t x, int32_t y, uint16_t *out_thing) {
    if (!out_thing) return 0;
    *out_thing = TK1_THING_END_OF_LIST;
    if (!header || !things || !things->groups || !inside_map(header, map, x, y)) return 0;
    uint16_t t = F0511_DUNGEON_GetSquareFirstThing_Compat(header, things, map, x, y);
    for (int n = 0; n < kMaxChainWalk && t < TK1_THING_END_OF_LIST; ++n) {
        if (tk1_thing_type(t) == TK1_THING_GROUP) {
            const int index = tk1_thing_index(t);
            // A group index beyond the pool is passed over rather than read, and the walk goes on.
            if (index < things->group_count &&
                things->groups[index].creature_type == kTk1EndgameBossType) {
                *out_thing = t;
                return 1;
            }
        }
        t = F0512_DUNGEON_GetThingNext_Compat(things, t);
    }
    return 0;
}

// The return value only says that the square could be read; the answer is in out_allowed. A wall
// therefore gives a return of 1 with allowed 0.
int TK1_Endgame_F0223_IsLordVorragAllowedPc34Compat(const Tk1DungeonHeader *header, int32_t map,
                                                    int32_t x, int32_t y, int32_t *out_allowed) {
    if (!out_allowed) return 0;
    *out_allowed = 0;
    const int square = tk1_movement_square_byte(header, map, x, y);
    if (square < 0) return 0;
    *out_allowed = boss_may_stand(square >> 5) ? 1 : 0;
    return 1;
}

// When it returns 1, exactly one of cannot, no_thing and place is set. It changes nothing itself:
// the caller places the cage and schedules its removal.
int TK1_Endgame_F0224_BuildFluxcageActionPlanPc34Compat(const Tk1EndgameFluxcageRequest *request,
                                                        Tk1EndgameFluxcagePlan *out) {
    if (!out) return 0;
    *out = Tk1EndgameFluxcagePlan{};
    if (!request) return 0;
    out->map = request->map;
    out->x = request->x;
    out->y = request->y;
    if (request->square_type == TK1_ELEMENT_WALL || request->square_type == TK1_ELEMENT_STAIRS) {
        out->cannot = 1;
        return 1;
    }
    // The caller must already hold an explosion thing for the cage, since none is allotted here.
    // The end-of-list test comes before the type is read.
    if (request->thing >= TK1_THING_END_OF_LIST ||
        tk1_thing_type(request->thing) != TK1_THING_EXPLOSION) {
        out->no_thing = 1;
        return 1;
    }
    out->place = 1;
    out->thing = request->thing;
    out->explosion_type = kTk1EndgameFluxcageType;
    out->removal_event_type = 24;
    // The cage lasts 100 ticks: one set at tick 1000 is due for removal at 1100.
    out->removal_tick = request->tick + 100;
    // The first neighbour with the boss on it settles the matter; the break below skips the
    // others.
    for (int k = 0; k < 4; ++k) {
        if (!request->boss_on_neighbour[k]) continue;
        out->boss_found = 1;
        out->boss_x = request->x + kLookDx[k];
        out->boss_y = request->y + kLookDy[k];
        // The cages counted are those around the boss's square, not around the square of the new
        // cage.
        out->fluxcage_count = TK1_Endgame_CountFluxcagesAroundSquare(request->neighbour_flags[k]);
        // Two cages make the boss feel the trap closing; more than two no
        // longer do, as the title had it.
        if (out->fluxcage_count == 2) {
            out->reaction = 1;
            out->reaction_type = 29;
        }
        break;
    }
    return 1;
}

// Tries the free neighbours in random order until one will take the boss. A return of 1 comes with
// either moved or trapped set; 0 means a failure or no boss on the square, with neither set.
int TK1_Endgame_F0225_MoveLordVorragEscapePc34Compat(Tk1DungeonHeader *header,
                                                     Tk1DungeonThings *things, int32_t map,
                                                     int32_t x, int32_t y, uint32_t *rng,
                                                     int32_t *out_moved, int32_t *out_trapped) {
    if (out_moved) *out_moved = 0;
    if (out_trapped) *out_trapped = 0;
    if (!out_moved || !out_trapped || !rng) return 0;
    uint16_t boss = TK1_THING_END_OF_LIST;
    if (!TK1_Endgame_F0222_GetLordVorragThingPc34Compat(header, things, map, x, y, &boss)) return 0;
    int32_t marked[4] = {0, 0, 0, 0};
    int32_t marked_count = 0;
    for (int k = 0; k < 4; ++k) {
        const int32_t nx = x + kFlagDx[k], ny = y + kFlagDy[k];
        if (!inside_map(header, map, nx, ny)) continue;  // no cage, and no way out either
        // All neighbours are read before the first random draw, so a failure here leaves both the
        // generator and the dungeon untouched.
        if (!tk1_v1_f0221_fluxcage_on_square_pc34(header, things, map, nx, ny, &marked[k]))
            return 0;
        marked_count += marked[k] != 0;
    }
    // There is one try for each unmarked neighbour, and each try marks one more. With one cage
    // that makes three tries, and an unmarked square is always left for the inner loop to find.
    for (int32_t tries = 4 - marked_count; tries > 0; --tries) {
        int32_t chosen;
        do {
            const int32_t r = F0732_COMBAT_RngRandom_Compat(rng, 4);
            chosen = r;
            // From the drawn number the search goes on to the next, the one after and the one
            // before, which covers all four. With 0 and 1 marked, a draw of 0 moves to 1 and
            // settles on 2.
            if (marked[chosen]) chosen = (r + 1) & 3;
            if (marked[chosen]) chosen = (r + 2) & 3;
            if (marked[chosen]) chosen = (r - 1) & 3;
        } while (marked[chosen]);
        // The square is marked before it is tested, so one that refuses the boss is not drawn
        // again.
        marked[chosen] = 1;
        const int32_t nx = x + kFlagDx[chosen], ny = y + kFlagDy[chosen];
        int32_t allowed = 0;
        if (!inside_map(header, map, nx, ny) ||
            !TK1_Endgame_F0223_IsLordVorragAllowedPc34Compat(header, map, nx, ny, &allowed) ||
            !allowed)
            continue;
        // The boss must leave its old chain first, because a thing's single link can belong to
        // only one chain at a time.
        if (!F0515_DUNGEON_UnlinkThingFromList_Compat(header, things, boss, TK1_THING_END_OF_LIST,
                                                      map, x, y))
            return 0;
        if (!F0514_DUNGEON_LinkThingToList_Compat(header, things, boss, TK1_THING_END_OF_LIST, map,
                                                  nx, ny)) {
            // Put it back where it stood rather than lose it.
            F0514_DUNGEON_LinkThingToList_Compat(header, things, boss, TK1_THING_END_OF_LIST, map,
                                                 x, y);
            return 0;
        }
        *out_moved = 1;
        return 1;
    }
    *out_trapped = 1;
    return 1;
}

// --- The fuse ---------------------------------------------------------------

int TK1_Endgame_EvaluateFuseAction(int32_t x, int32_t y, int32_t map_width, int32_t map_height,
                                   int32_t creature_type, const int32_t flags[4],
                                   int32_t escape_possible, Tk1EndgameFuseVerdict *out) {
    if (!out) return 0;
    *out = Tk1EndgameFuseVerdict{};
    // No slot is chosen here, so -1 remains in every verdict.
    out->slot = -1;
    if (x < 0 || y < 0 || x >= map_width || y >= map_height) {
        out->rule = "fuse aborted: the square is off the map";
        return 1;
    }
    // Without the boss this is still a valid verdict: it returns 1 with boss_present left unset.
    if (!TK1_Endgame_IsLordVorragOnSquare(creature_type)) {
        out->rule = "no boss on the square: the fuse only makes its explosion";
        return 1;
    }
    out->boss_present = 1;
    out->fluxcage_count = TK1_Endgame_CountFluxcagesAroundSquare(flags);
    // Four cages hold the boss even if the caller says an escape is possible; with three or fewer,
    // that flag decides.
    if (escape_possible && out->fluxcage_count <= 3) {
        out->escapes = 1;
        out->rule = "the boss escapes to a free neighbouring square";
        return 1;
    }
    out->fused = 1;
    out->rule = "the boss has nowhere to go and is fused";
    return 1;
}

// Changing the restart setting or the track here also changes what the final receipt accepts, and
// the track changes the fuse material check too.
const Tk1EndgameParams kEndingParams = {
    600, 0, 1, 2, "ending delay 600, no restart, endgame flag 1, music track 2 (game won)"};

const Tk1EndgameParams *TK1_Endgame_GetEndingParams() { return &kEndingParams; }

// Writes the whole fuse as an ordered list of 43 steps: 15 up to the end of the harm explosions,
// 24 in the three passes and 4 to finish.
int TK1_Endgame_BuildFuseMutationPlan(Tk1EndgameFusePlan *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    int32_t n = 0;
    auto add = [&](int32_t kind, int32_t attack, int32_t form) -> Tk1EndgameFuseStep & {
        // There is no bounds check, so the steps array must have room for every add below. The
        // returned reference lets the caller set extra flags on a step that the memset has already
        // zeroed.
        Tk1EndgameFuseStep &s = plan->steps[n++];
        s.kind = kind;
        s.attack = attack;
        s.creature_type = form;
        return s;
    };
    // The attacks rise by 40 from 55 to 255, matching the values that the step-by-step sequence
    // passes through.
    static constexpr int32_t kAttacks[6] = {55, 95, 135, 175, 215, 255};
    add(1, kNoAttack, kTk1EndgameBossType);
    add(1, kNoAttack, kTk1EndgameBossType);
    for (int32_t a : kAttacks) add(2, a, kTk1EndgameBossType).fireball = 1;
    Tk1EndgameFuseStep &first_morph = add(3, kNoAttack, kTk1EndgameBossSecondForm);
    first_morph.buzz = first_morph.morph = 1;
    for (int32_t a : kAttacks) add(4, a, kTk1EndgameBossSecondForm).harm = 1;
    for (int32_t pass = 0; pass < 3; ++pass) {
        for (int32_t group = 0; group < 4; ++group) {
            const int32_t form = TK1_Endgame_GetCycleCreatureType(group);
            // Each form is held for three steps in the first pass, two in the second and one in
            // the third, so the changes come faster: 12 + 8 + 4 steps. Only the first step of each
            // run buzzes and morphs.
            for (int32_t k = 0; k < 3 - pass; ++k) {
                Tk1EndgameFuseStep &s = add(5, kNoAttack, form);
                if (k == 0) s.buzz = s.morph = 1;
            }
        }
    }
    Tk1EndgameFuseStep &blast = add(6, 255, kTk1EndgameBossSecondForm);
    blast.fireball = blast.harm = 1;
    add(7, kNoAttack, kTk1EndgameBossLastForm).morph = 1;
    add(8, kNoAttack, kTk1EndgameBossLastForm).hide_fluxcages = 1;
    add(9, kNoAttack, kTk1EndgameBossLastForm).clear_groups = 1;
    plan->step_count = n;
    plan->ending_delay = kEndingParams.ending_delay;
    plan->restart_allowed = kEndingParams.restart_allowed;
    plan->endgame = kEndingParams.endgame;
    plan->music_track = kEndingParams.music_track;
    plan->text =
        "replay in order at the boss's square: fireballs, morph to 25, harm explosions, three "
        "passes of morphs 23/25, the last blast, morph to 26, hide fluxcages, clear groups";
    return 1;
}

// --- The step-by-step fuse sequence -------------------------------------------

int TK1_Endgame_FuseSequence_Init(Tk1EndgameFuseSequence *s, int32_t caller_a, int32_t caller_b) {
    if (!s) return 0;
    *s = Tk1EndgameFuseSequence{};
    s->caller_a = caller_a;
    s->caller_b = caller_b;
    // These starting values are set again by the later states that use them, so each phase begins
    // from known numbers.
    s->boss_health = 10000;
    s->creature_type = kTk1EndgameBossType;
    s->attack = 55;
    s->cycles_left = 4;
    s->switches_left = 5;
    s->text = "fuse sequence initialised";
    return 1;
}

namespace {

// States 4 and 6: the rising explosions. True when the phase is over.
bool rising_explosion_step(Tk1EndgameFuseSequence *s, const char *last_text) {
    // An attack already past the top ends the phase without counting a step.
    if (s->attack > 255) return true;
    const int32_t before = s->attack;
    s->attack += 40;
    ++s->step_count;
    // From 216 on, adding 40 would pass 255, so this was the last explosion. Starting at 55 the
    // phase takes six calls, the sixth at 255.
    if (before >= 216) {
        s->text = last_text;
        return true;
    }
    return false;
}

}  // namespace

// Performs one state's work per call and returns 1 while more is to come. The call that completes
// the sequence returns 0 but still updates the text and state; later calls return 0 and change
// nothing.
int TK1_Endgame_FuseSequence_Step(Tk1EndgameFuseSequence *s) {
    if (!s || s->state >= 13 || s->state < 0) return 0;
    switch (s->state) {
    case 0:
        s->text = "game won: the inventory closes, magical light 200, shields 100";
        s->state = 1;
        break;
    case 1:
        s->boss_placed = 1;
        s->text =
            "the boss stands on the square the party faces: health 10000, centred, facing "
            "the party";
        s->state = 2;
        break;
    case 2:
        s->boss_health = 10000;
        s->creature_type = kTk1EndgameBossType;
        s->text = "the fluxcages on the party's and the boss's squares are removed";
        s->state = 3;
        break;
    case 3:
        s->attack = 55;
        s->text = "the fireball explosions begin";
        s->state = 4;
        break;
    case 4:
        // The state is kept until the helper reports the end, so this one spans six calls.
        if (rising_explosion_step(s, "buzz: the boss becomes creature type 25")) s->state = 5;
        break;
    case 5:
        // The new form takes effect here, one call after the text has announced it.
        s->creature_type = kTk1EndgameBossSecondForm;
        s->attack = 55;
        ++s->step_count;
        s->text = "the harm explosions begin";
        s->state = 6;
        break;
    case 6:
        if (rising_explosion_step(s, "the boss alternates between its forms")) {
            s->cycles_left = 4;
            s->switches_left = 5;
            s->state = 7;
        }
        break;
    case 7:
        // Each cycle takes four morphs, as switches_left falls from 5 to 1, and one call to reset
        // the counter. Three cycles run before cycles_left drops to 1, which makes 12 morphs, as
        // many as in the plan.
        if (s->cycles_left < 2) {
            s->text = "the final fireball and harm explosions of attack 255";
            s->state = 8;
        } else if (s->switches_left < 2) {
            s->switches_left = 5;
            --s->cycles_left;
        } else {
            --s->switches_left;
            // The counter is lowered first, so a cycle runs through 4, 3, 2, 1: first form,
            // second, first, second.
            s->creature_type = TK1_Endgame_GetCycleCreatureType(s->switches_left);
            ++s->step_count;
            s->text = "buzz: the boss morphs";
        }
        break;
    case 8:
        ++s->step_count;
        s->text = "the boss becomes creature type 26";
        s->state = 9;
        break;
    case 9:
        // Until this state the boss still reports its second form, although the previous text
        // already names type 26.
        s->creature_type = kTk1EndgameBossLastForm;
        ++s->step_count;
        s->text = "fluxcages are no longer drawn; every creature but the boss is removed";
        s->state = 10;
        break;
    case 10:
        s->fluxcages_hidden = 1;
        s->text =
            "the game-won music plays; the ending's texts print in the order of their "
            "first letters";
        s->state = 11;
        break;
    case 11:
        s->text = "ending delay 600, no restart, the end screen";
        s->state = 12;
        break;
    // The range test at the top leaves only state 12 for this branch.
    default:  // 12
        s->further = 0;
        s->text = "fuse sequence complete: end game triggered";
        s->state = 13;
        return 0;
    }
    return 1;
}

// With no sequence the boss counts as being in its first form.
int32_t TK1_Endgame_FuseSequence_GetCreatureType(const Tk1EndgameFuseSequence *s) {
    return s ? s->creature_type : kTk1EndgameBossType;
}

// Gives the explosion that the next Step will account for, so call it before Step, which raises
// the attack. In states without an explosion it returns 0 with both outputs cleared.
int TK1_Endgame_FuseSequence_GetExplosionParams(const Tk1EndgameFuseSequence *s, int32_t *out_thing,
                                                int32_t *out_attack) {
    if (out_thing) *out_thing = 0;
    if (out_attack) *out_attack = 0;
    if (!s || !out_thing || !out_attack) return 0;
    switch (s->state) {
    case 4:
        *out_thing = 0xFF80;
        *out_attack = s->attack;
        return 1;
    case 6:
        *out_thing = 0xFF83;
        *out_attack = s->attack;
        return 1;
    case 8:
        *out_thing = 0xFF80;
        *out_attack = 255;
        return 1;
    default: return 0;
    }
}

// --- The end screen ----------------------------------------------------------

int tk1_v1_endgame_the_end_rect_pc34(Tk1EndgameRect *out) {
    return put_rect(true, rect(120, 95, 80, 14), out);
}

// The mirrors take ids 412 to 415 and the portraits 416 to 419, so the two ranges touch and
// neither can grow by itself. 0 means no zone.
int32_t tk1_v1_endgame_champion_mirror_zone_id_pc34(int32_t c) {
    return champion_ok(c) ? 412 + c : 0;
}

// The champions stand in rows 48 pixels apart: champion 2 has its mirror at y 103.
int tk1_v1_endgame_champion_mirror_rect_pc34(int32_t c, Tk1EndgameRect *out) {
    return put_rect(champion_ok(c), rect(19, 48 * c + 7, 48, 43), out);
}

int32_t tk1_v1_endgame_champion_portrait_zone_id_pc34(int32_t c) {
    return champion_ok(c) ? 416 + c : 0;
}

// The portrait lies inside the mirror, 8 pixels in from its left edge and 6 below its top, so the
// two must be moved together.
int tk1_v1_endgame_champion_portrait_rect_pc34(int32_t c, Tk1EndgameRect *out) {
    return put_rect(champion_ok(c), rect(27, 48 * c + 13, 32, 29), out);
}

int tk1_v1_endgame_champion_name_origin_pc34(int32_t c, int32_t *out_x, int32_t *out_y) {
    if (!out_x || !out_y) return 0;
    const bool ok = champion_ok(c);
    *out_x = ok ? 87 : 0;
    *out_y = ok ? 48 * c + 14 : 0;
    return ok ? 1 : 0;
}

// Each skill line is 8 pixels below the one before: champion 1 with skill 2 gives y 48 + 16 + 23 =
// 87.
int tk1_v1_endgame_champion_skill_origin_pc34(int32_t c, int32_t s, int32_t *out_x,
                                              int32_t *out_y) {
    if (!out_x || !out_y) return 0;
    const bool ok = champion_ok(c) && s >= 0 && s <= 3;
    *out_x = ok ? 105 : 0;
    *out_y = ok ? 48 * c + 8 * s + 23 : 0;
    return ok ? 1 : 0;
}

// The inner box is the outer one drawn in by 2 pixels on each side: 115 by 15 becomes 111 by 11.
int tk1_v1_endgame_restart_box_pc34(int32_t inner, Tk1EndgameRect *out) {
    return put_rect(true, inner ? rect(105, 142, 111, 11) : rect(103, 140, 115, 15), out);
}

int tk1_v1_endgame_quit_box_pc34(int32_t inner, Tk1EndgameRect *out) {
    return put_rect(true, inner ? rect(129, 167, 63, 11) : rect(127, 165, 67, 15), out);
}

// A return of 1 only means that the state was examined. While the screen is inactive or still
// waiting, decided stays unset and the caller should ask again.
int tk1_v1_endgame_presentation_decide_pc34(const Tk1EndgameScreenState *state,
                                            Tk1EndgameDecision *out) {
    if (!out) return 0;
    *out = Tk1EndgameDecision{};
    if (!state) return 0;
    if (!state->active) return 1;
    // The bypass skips both the pending text and the timers; otherwise a single running timer
    // holds everything back.
    if (!state->bypass_wait) {
        if (state->text_pending) return 1;
        for (int32_t t : state->timers)
            if (t > 0) return 1;
    }
    out->decided = 1;
    out->restart_allowed = state->restart_allowed ? 1 : 0;
    // A quit request wins over a click made at the same time.
    if (state->quit_request) {
        out->action = kTk1EndgameActionQuit;
        return 1;
    }
    // Clicks count only while restart is allowed; without it, even one on the quit box is ignored
    // and quitting needs quit_request.
    if (state->click && state->restart_allowed) {
        Tk1EndgameRect box{};
        // The outer boxes are tested, so a click on the border counts as well.
        tk1_v1_endgame_restart_box_pc34(0, &box);
        if (inside(box, state->x, state->y)) {
            out->action = kTk1EndgameActionRestart;
            return 1;
        }
        tk1_v1_endgame_quit_box_pc34(0, &box);
        if (inside(box, state->x, state->y)) out->action = kTk1EndgameActionQuit;
    }
    return 1;
}

int tk1_v1_endgame_restart_load_decide_pc34(const Tk1EndgameRestartRecord *record,
                                            Tk1EndgameRestartDecision *out) {
    if (!out) return 0;
    *out = Tk1EndgameRestartDecision{};
    if (!record) return 0;
    if (!record->restart_requested) return 1;
    // Exactly one of the three results is set once a restart has been requested. A successful load
    // comes first; the graphics matter only if the load failed.
    if (record->load_succeeded)
        out->restarted = 1;
    else if (record->graphics_admitted)
        out->stay = 1;
    else
        out->fall_back = 1;
    return 1;
}

// The return value says that the receipt was written, not that it is good: the verdict is in
// all_ok, and the other fields show which check failed.
int tk1_v1_endgame_final_presentation_receipt_pc34(const Tk1EndgamePresentationFacts *f,
                                                   Tk1EndgamePresentationReceipt *out) {
    if (!out) return 0;
    *out = Tk1EndgamePresentationReceipt{};
    if (!f) return 0;
    // Both sides are reduced to yes or no, so any nonzero value counts as enabled.
    out->restart_input_ok = (f->restart_input_enabled != 0) == (kEndingParams.restart_allowed != 0);
    out->messages_ok = f->messages_printed == f->messages_total && f->wait_left <= 0;
    out->music_ok = f->music_track == kEndingParams.music_track;
    // These numbers repeat the rectangle given out by tk1_v1_endgame_the_end_rect_pc34 and the
    // item number that the admission below asks for; change them together.
    out->the_end_ok = f->the_end_item == 6 && f->the_end.x == 120 && f->the_end.y == 95 &&
                      f->the_end.width == 80 && f->the_end.height == 14;
    out->mirror_ok = f->mirror_graphic == 346;
    out->portrait_ok = f->portrait_graphic == 26;
    out->palette_ok =
        f->credits_palette[0] == 16 && f->credits_palette[1] == 9 && f->credits_palette[2] == 4092;
    out->all_ok = out->restart_input_ok && out->messages_ok && out->music_ok && out->the_end_ok &&
                  out->mirror_ok && out->portrait_ok && out->palette_ok;
    return 1;
}

// --- Admissions ----------------------------------------------------------------

int tk1_v1_f0444_endgame_material_admission_pc34(const Tk1EndgameMaterial *m,
                                                 Tk1EndgameAdmission *out) {
    if (!out) return 0;
    *out = Tk1EndgameAdmission{};
    if (!m) return 0;
    int32_t flags = 0;
    if (graphic_present(m->the_end, 6)) flags |= 1;
    if (graphic_present(m->portraits, 26)) flags |= 2;
    if (graphic_present(m->mirror, 346)) flags |= 4;
    if (graphic_present(m->credits, 5)) flags |= 8;
    // All four further entries are needed; one missing entry drops the flag and with it the whole
    // admission.
    if (m->further[0] && m->further[1] && m->further[2] && m->further[3]) flags |= 16;
    // The palette must be at least 48 bytes long, as its length is not passed in. A palette of
    // nothing but zeros is refused.
    if (m->palette && has_nonzero(m->palette, 48)) {
        bool six_bit = true;
        // Every value must fit in six bits, so a single 64 loses the flag.
        for (int i = 0; i < 48; ++i) six_bit = six_bit && m->palette[i] <= 63;
        if (six_bit) flags |= 32;
    }
    // 63 is the sum of the six flags above; another check needs a new bit here as well.
    return admit(out, flags, 63, "end screen: the end, portraits, mirror, credits and palette");
}

int tk1_v1_f0445_fuse_resource_admission_pc34(const Tk1EndgameFuseResources *r,
                                              Tk1EndgameAdmission *out) {
    if (!out) return 0;
    *out = Tk1EndgameAdmission{};
    if (!r) return 0;
    int32_t flags = 0;
    if (r->length > 0 && has_nonzero(r->bytes, r->length)) flags |= 1;
    bool words = true;
    // One zero word is enough to lose the flag.
    for (int32_t w : r->words) words = words && w != 0;
    if (words) flags |= 2;
    return admit(out, flags, 3, "fuse state: timeline, dungeon and pending audio");
}

int tk1_v1_f0446_fuse_material_admission_pc34(const Tk1EndgameFuseMaterial *m,
                                              Tk1EndgameAdmission *out) {
    if (!out) return 0;
    *out = Tk1EndgameAdmission{};
    if (!m) return 0;
    int32_t flags = 0;
    if (m->leading[0] && m->leading[1]) flags |= 1;
    if (m->length > 0 && has_nonzero(m->bytes, m->length)) flags |= 2;
    bool words = true;
    for (int32_t w : m->words) words = words && w != 0;
    if (words) flags |= 4;
    // The track is compared with the shared ending parameters, not with a number of its own.
    if (m->music_track == kEndingParams.music_track) flags |= 8;
    // 15 is the sum of the four flags, so leading entries, bytes, words and track must all pass.
    return admit(out, flags, 15, "fuse material: explosions, morphs and the game-won music");
}
