/*
 * Carries out one champion command and reports its success, cooldown, stamina cost and experience
 * without changing the input. The main routine checks the input, fills the result with the full
 * reward, then runs one case of a switch, which works through callback tables supplied by the
 * caller. Cases only take away from that optimistic start: a command that did not come off clears
 * success, and an absent callback also sets the error mark. The costs are settled after the
 * switch, so a case must break out of it rather than return.
 */
#include "tk2/rules/tk2_v1_engage_command.h"

#include <algorithm>

namespace {

// Facing 0 lowers y, 1 raises x, 2 raises y and 3 lowers x.
constexpr int32_t kDx[4] = {0, 1, 0, -1};
constexpr int32_t kDy[4] = {-1, 0, 1, 0};
constexpr uint16_t kNone = 0xFFFF;

// Ties the input to the result being filled, so helpers can record how a command ended. The two
// endings differ in cost: after missing() the stamina cost and experience are wiped, while after
// not_done() the stamina cost stands, with whatever experience the case left.
struct Run {
    const Tk2EngageInput &in;
    Tk2EngageResult &r;
    void not_done() { r.success = 0; }
    void missing() {
        r.error = 1;
        r.success = 0;
    }
};

void melee(Run &k) {
    const Tk2EngageInput &in = k.in;
    Tk2EngageResult &r = k.r;
    r.families |= TK2_ENGAGE_MELEE;
    // The mask ignores bits 3, 4 and 13 to 15, so 0x8C matches as well as 0x84. This path needs
    // neither a target nor callbacks, and it succeeds.
    if ((in.command_data & 0x1FE7) == 0x84) {
        r.special = 1;
        r.cooldown = 6;
        return;
    }
    if (in.target == kNone) return k.not_done();
    const Tk2EngageMeleeOps *ops = in.melee;
    // The creature test is demanded only for command 8; command 4 works without it.
    if (!ops || !ops->creature_at || !ops->attack || (in.command == 8 && !ops->creature_test)) return k.missing();
    const int f = in.facing & 3;
    // The named target must be the very creature on the faced square; another one standing there
    // does not count.
    if (ops->creature_at(ops->context, in.map_word, in.x + kDx[f], in.y + kDy[f]) != in.target) return k.not_done();
    if (in.command == 8 && ops->creature_test(ops->context, in.target) != 0) return k.not_done();
    const int hit = ops->attack(ops->context, in.champion, in.target, in.value, 0);
    // Runs after a miss too, since it comes before the hit is looked at.
    if (ops->after_attack) ops->after_attack(ops->context, in.champion, in.target);
    if (hit == 0) return k.not_done();
    r.struck = 1;
}

void enchantment(Run &k, int kind, int power, bool v4) {
    Tk2EngageResult &r = k.r;
    r.families |= TK2_ENGAGE_ENCHANTMENT;
    const int ok = v4 ? tk2_v1_hero_cast_enchantment_spx_v4(k.in.champion, kind, power, 1, k.in.enchantment,
                                                             k.in.enchantment_user)
                      : tk2_v1_hero_cast_enchantment(k.in.champion, kind, power, 1, k.in.enchantment,
                                                     k.in.enchantment_user);
    if (!ok) {
        // A failed cast keeps a quarter: 40 becomes 10.
        r.experience = (uint16_t)(r.experience / 4);
        k.not_done();
    }
}

// A host action: the answer as the caller's, or the error when absent.
template <typename F>
bool host_call(Run &k, bool present, F call, int *answer) {
    // Presence is worked out before the call is made, so a callable that reads the host table is
    // not run when that table is null.
    k.r.families |= TK2_ENGAGE_HOST;
    if (!present) {
        k.missing();
        return false;
    }
    *answer = call();
    return true;
}

}  // namespace

// Command 48 has no kind because it releases a minion instead of creating one.
int tk2_v1_engage_minion_kind(int command) {
    switch (command) {
    case 47: return 48;
    case 49: return 49;
    case 50: return 52;
    case 51: return 53;
    default: return -1;
    }
}

int tk2_v1_engage_enchantment_kind(int command) {
    switch (command) {
    case 12: return 5;
    case 13: return 4;
    case 14: return 6;
    case 15: return 3;
    default: return -1;
    }
}

// Strikes the creature on the given square if the roll reaches its resistance. It returns 0 alike
// for missing callbacks, an empty square and a creature that resisted.
int tk2_v1_confuse_creature_simple(int power, int x, int y, int damage, const Tk2ConfuseOps *ops) {
    if (!ops || !ops->creature_at || !ops->roll || !ops->ai_value || !ops->strike) return 0;
    const int creature = ops->creature_at(ops->context, x, y);
    if (creature == kNone || creature < 0) return 0;
    const int roll = ops->roll(ops->context, power);
    // Bits 4 to 7 hold the resistance: a value of 0x73 gives 7, so a roll of 6 fails and 7
    // succeeds. Resistance 15 cannot be beaten, yet the roll has already been made by then.
    const int resistance = (ops->ai_value(ops->context, creature) >> 4) & 0xF;
    if (roll < resistance || resistance == 15) return 0;
    ops->strike(ops->context, creature, 0x2005, 100, damage);
    return 1;
}

int tk2_v1_engage_command(const Tk2EngageInput *input, Tk2EngageResult *result) {
    Tk2EngageResult local{};
    // With no result wanted, the work goes into a local one, so the cases need no null tests.
    Tk2EngageResult &r = result ? *result : local;
    r = Tk2EngageResult{};
    r.valid = 1;
    if (!input || !input->champion || input->hit_points < 1) {
        r.refused = 1;
        return 0;
    }
    const Tk2EngageInput &in = *input;
    // A command outside the range returns 0 with known still 0, while a bad input or a champion
    // without hit points is marked refused.
    if (in.command < 1 || in.command > 54) return 0;
    r.known = 1;
    r.index = in.command - 1;
    // Command 11 relies on this: it does nothing and succeeds.
    r.success = 1;
    // Failure does not shorten the cooldown; only the special melee case replaces it.
    r.cooldown = (uint16_t)in.cooldown;
    // The experience is taken before the command runs: a failed spell
    // halves or quarters what it would have earned.
    if (!in.no_reward) r.experience = (uint16_t)in.experience;
    Run k{in, r};
    const int f = in.facing & 3;
    const Tk2EngageHostOps *h = in.host;
    void *hc = h ? h->context : nullptr;
    int answer = 0;
    switch (in.command) {
    case 2:
        r.families |= TK2_ENGAGE_TIMER;
        // Power below 32 counts as 32 here, as it also does for command 9 and the enchantments.
        r.power_used = std::max(32, in.power);
        if (!h || !h->queue_timer) {
            k.missing();
            break;
        }
        h->queue_timer(hc, 71, r.power_used, in.value, in.map_word);
        // Reached only once the timer has been queued.
        r.command2_noted = in.command2_first == 0 && in.command2_second != 0;
        break;
    case 3:
        r.families |= TK2_ENGAGE_MISSILE_SPELL;
        if (!in.missile) {
            k.missing();
            break;
        }
        if (!tk2_v1_cast_champion_missile_spell(in.champion, in.x, in.y, f, in.missile->missile, in.power,
                                                in.missile->mana_cost, in.missile->ops, in.missile->user)) {
            // A failed missile spell keeps half the experience, where confusion and enchantments
            // keep a quarter.
            r.experience = (uint16_t)(r.experience / 2);
            k.not_done();
        }
        break;
    case 4:
    case 8: melee(k); break;
    case 5:
        r.families |= TK2_ENGAGE_CONFUSE;
        if (!in.confuse) {
            k.missing();
            break;
        }
        // The power serves twice, as the strength of the roll and as the damage of the strike.
        if (!tk2_v1_confuse_creature_simple(in.power, in.x + kDx[f], in.y + kDy[f], in.power, in.confuse)) {
            r.experience = (uint16_t)(r.experience / 4);
            k.not_done();
        } else {
            r.struck = 1;
        }
        break;
    case 6:
    case 38:
    case 39:
        r.families |= TK2_ENGAGE_LIGHT;
        if (!in.light) {
            k.missing();
            break;
        }
        // No answer is read here: once the light input is present the command succeeds.
        tk2_v1_proceed_light(in.command, in.power, in.light, in.light_caller);
        break;
    case 7:
        r.families |= TK2_ENGAGE_EXPLOSION;
        if (!h || !h->explosion) {
            k.missing();
            break;
        }
        // The floor is 2 rather than 32, and the place is the input's own x and y, not the faced
        // square.
        h->explosion(hc, -114, std::max(2, in.power), in.x, in.y, in.map_word);
        break;
    case 9:
        r.families |= TK2_ENGAGE_POWER;
        r.power_used = std::max(32, in.power);
        break;
    case 10:
        // The host is asked only in state 2 with a negative sign; otherwise the command fails
        // without an error, though the family is still marked.
        if (in.command10_state != 2 || in.command10_sign >= 0) {
            r.families |= TK2_ENGAGE_HOST;
            k.not_done();
            break;
        }
        host_call(k, h && h->command10, [&] {
            return h->command10(hc, in.x, in.y, in.command10_words[0], in.command10_words[1]);
        }, &answer);
        break;
    case 11: break;
    case 12:
    case 13:
    case 14:
    // Power 20 is raised to 32 and gives 128, while 50 gives 200. Commands 33 to 35 use a factor
    // of 3 instead.
    case 15: enchantment(k, tk2_v1_engage_enchantment_kind(in.command), std::max(32, in.power) * 4, false); break;
    case 16: host_call(k, h && h->command16, [&] { return h->command16(hc, in.champion, in.power); }, &answer); break;
    case 17: host_call(k, h && h->command17, [&] { return h->command17(hc, in.champion, in.power); }, &answer); break;
    case 32:
        r.families |= TK2_ENGAGE_SHOOT;
        if (!in.missile || !in.missile->ops) {
            k.missing();
            break;
        }
        tk2_v1_shoot_champion_missile(in.x, in.y, f, in.missile->champion_cell, in.missile->missile, in.missile->a,
                                      in.missile->b, in.missile->c, in.missile->ops, in.missile->user);
        break;
    case 33:
    case 34:
    case 35: {
        const int kind = in.command == 33 ? 1 : in.command == 34 ? 0 : 2;
        enchantment(k, kind, std::max(32, in.power) * 3, in.edition_v4 != 0);
        break;
    }
    case 36:
        r.families |= TK2_ENGAGE_RESOURCE;
        // Needs at least one missing hit point and a resource of 2 or more. This is only a test;
        // neither value is changed.
        if (!(in.maximum_value - in.hit_points >= 1 && in.resource_value >= 2)) k.not_done();
        break;
    case 42: {
        // The target's direction relative to the facing, wrapped to 0 to 3: facing 3 and target 0
        // give 1. The host gets true for 1 or 2.
        const int turn = (in.target_direction - f) & 3;
        if (host_call(k, h && h->command42, [&] { return h->command42(hc, in.x, in.y, turn == 1 || turn == 2); },
                      &answer))
            r.success = answer != 0;
        break;
    }
    case 44:
        if (host_call(k, h && h->command44, [&] { return h->command44(hc, in.value, in.x, in.y, in.map_word); },
                      &answer) &&
            answer == 0) {
            // A zero answer here costs all the experience, not just a share of it.
            r.experience = 0;
            k.not_done();
        }
        break;
    case 45:
    case 46:
        r.families |= TK2_ENGAGE_MINION;
        if (host_call(k, h && h->minion_missile, [&] {
                // The host is told the command's index (45 and 46 are 44 and
                // 45), as the game's minion routine counts its commands.
                return h->minion_missile(hc, r.index, in.minion_item, in.minion_word, in.x, in.y, (f + 2) & 3);
            }, &answer)) {
            // A zero answer is an ordinary failure, so the stamina cost still applies.
            r.minion_answer = answer;
            if (!answer) k.not_done();
        }
        break;
    case 47:
    case 49:
    case 50:
    case 51:
        r.families |= TK2_ENGAGE_MINION;
        // Set before the host is asked, so the kind is reported even if no minion could be
        // created.
        r.minion_kind = tk2_v1_engage_minion_kind(in.command);
        // The direction passed is the opposite of the facing: 3 becomes 1.
        if (host_call(k, h && h->create_minion,
                      [&] { return h->create_minion(hc, r.minion_kind, (f + 2) & 3, in.x, in.y); }, &answer)) {
            r.minion_answer = answer;
            if (!answer) k.not_done();
        }
        break;
    case 48:
        r.families |= TK2_ENGAGE_MINION;
        if (host_call(k, h && h->release_minion, [&] { return h->release_minion(hc, in.minion_word, r.index); },
                      &answer)) {
            r.minion_answer = answer;
            // Unlike the other minion commands, a zero answer here counts as an error and wipes
            // the stamina cost and experience.
            if (!answer) k.missing();
        }
        break;
    case 54:
        // The sense is reversed against the other host actions: a nonzero answer means failure.
        if (host_call(k, h && h->command54, [&] { return h->command54(hc, in.champion); }, &answer) && answer != 0)
            k.not_done();
        break;
    // Commands 1, 18 to 31, 37, 40, 41, 43, 52 and 53 end here: known, but not carried out.
    default: k.not_done(); break;
    }
    // Must come after the switch, because only then is it known whether an error was set. An
    // ordinary failure still pays the stamina cost.
    if (r.error || in.no_reward) {
        r.stamina_cost = 0;
        r.experience = 0;
    } else {
        r.stamina_cost = (uint16_t)in.cost;
    }
    return r.success ? 1 : 0;
}

const char *tk2_v1_engage_command_source_evidence(void) {
    return "Champion action commands of title C: the engage routine carries out one\n"
           "hand-item command (melee, spells, enchantments, light, explosions,\n"
           "minions, confusion, host actions) and reports success, cooldown,\n"
           "stamina cost and experience for the caller to apply.\n";
}
