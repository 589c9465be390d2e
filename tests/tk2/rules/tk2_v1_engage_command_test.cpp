/*
 * Runs single engage commands against a scripted host and checks both the result fields and the
 * calls the host received. The Engage fixture wires a champion, an input and two callback tables
 * together, with answers and log kept in one Host. A test changes the input or the scripted
 * answers first, then makes the call and compares. A last test does the same for the confusion
 * routine, which has a callback table of its own.
 */
#include "tk2/rules/tk2_v1_engage_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The host's side: every call it receives, and what it answers.
struct Host {
    // Calls are logged as text with their arguments, so one comparison checks order, count and
    // values together.
    std::vector<std::string> calls;
    int creature_ahead = 40;  // at (5, 4) for a party at (5, 5) facing north
    int attack_answer = 1;
    int minion_answer = 1;
    int test_answer = 0;
    void note(const std::string &s) { calls.push_back(s); }
};
Host &host(void *c) { return *static_cast<Host *>(c); }

Tk2EngageMeleeOps melee_ops(Host *h) {
    // Zeroed first, so a callback not set here is null.
    Tk2EngageMeleeOps ops{};
    ops.context = h;
    // Only (5, 4) holds a creature; any other square answers 0xFFFF, so a wrong step from the
    // party's square finds nothing to strike.
    ops.creature_at = [](void *c, int, int x, int y) { return x == 5 && y == 4 ? host(c).creature_ahead : 0xFFFF; };
    // An answer of 0 admits the creature and 1 refuses it, as the two rows for command 8 show.
    ops.creature_test = [](void *c, int) { return host(c).test_answer; };
    ops.attack = [](void *c, Tk2Champion *, int target, int value, int) {
        host(c).note("attack " + std::to_string(target) + " " + std::to_string(value));
        return host(c).attack_answer;
    };
    ops.after_attack = [](void *c, Tk2Champion *, int) { host(c).note("after"); };
    return ops;
}

Tk2EngageHostOps host_ops(Host *h) {
    Tk2EngageHostOps ops{};
    ops.context = h;
    ops.create_minion = [](void *c, int kind, int facing, int x, int y) {
        host(c).note("minion " + std::to_string(kind) + " " + std::to_string(facing) + " " + std::to_string(x) + "," +
                     std::to_string(y));
        return host(c).minion_answer;
    };
    ops.minion_missile = [](void *c, int index, uint16_t, uint16_t, int x, int y, int facing) {
        host(c).note("command minion " + std::to_string(index) + " " + std::to_string(facing) + " " +
                     std::to_string(x) + "," + std::to_string(y));
        return host(c).minion_answer;
    };
    ops.release_minion = [](void *c, uint16_t, int index) {
        host(c).note("release " + std::to_string(index));
        return host(c).minion_answer;
    };
    ops.command44 = [](void *c, int, int x, int y, int map_word) {
        host(c).note("44 " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(map_word));
        return host(c).minion_answer;
    };
    ops.explosion = [](void *c, int code, int strength, int, int, int) {
        host(c).note("explosion " + std::to_string(code) + " " + std::to_string(strength));
        return 1;
    };
    ops.command42 = [](void *c, int, int, int behind_or_right) {
        host(c).note("42 " + std::to_string(behind_or_right));
        return 1;
    };
    return ops;
}

// The input points at this object's own champion and tables, and the tables point at h. A copy
// would still refer to the original's members, so each test builds its Engage in place.
struct Engage {
    Host h;
    Tk2Champion champion{};
    Tk2EngageMeleeOps melee;
    Tk2EngageHostOps hostops;
    Tk2EngageInput in{};
    Engage() {
        melee = melee_ops(&h);
        hostops = host_ops(&h);
        champion.mana = 50;
        in.champion = &champion;
        in.hit_points = 30;
        in.cooldown = 9;
        in.x = 5;
        in.y = 5;
        in.facing = 0;
        // Equal to creature_ahead, so a melee command finds its target unless a test changes one
        // of the two.
        in.target = 40;
        in.cost = 7;
        in.experience = 100;
        in.value = 3;
        in.melee = &melee;
        in.host = &hostops;
    }
};

}  // namespace

TEST(Tk2EngageCommand, CommandsAsATable) {
    struct Case {
        const char *name;
        int command, power;
        uint16_t data;
        int mana;
        int answer;
        int power_used, cooldown, special, struck, experience, cost, error;
        std::vector<std::string> calls;
    };
    // Command 9 uses at least 32 power. Data 0x84 takes the cooldown from 9 to 6. With no mana,
    // command 12 fails and keeps 100 / 4 = 25 experience, but still costs 7 stamina. Minions get
    // facing 2, the opposite of the party's 0.
    const Case cases[] = {
        {"9 at power 10 uses 32", 9, 10, 0, 50, 1, 32, 9, 0, 0, 100, 7, 0, {}},
        {"9 at power 40 uses 40", 9, 40, 0, 50, 1, 40, 9, 0, 0, 100, 7, 0, {}},
        {"4 with special data: cooldown 6, no attack", 4, 10, 0x84, 50, 1, 0, 6, 1, 0, 100, 7, 0, {}},
        {"4 strikes the creature ahead", 4, 10, 0, 50, 1, 0, 9, 0, 1, 100, 7, 0, {"attack 40 3", "after"}},
        {"12 with a failing enchantment quarters the experience", 12, 10, 0, 0, 0, 0, 9, 0, 0, 25, 7, 0, {}},
        {"13 cast at full power keeps it", 13, 10, 0, 50, 1, 0, 9, 0, 0, 100, 7, 0, {}},
        {"20 is no command", 20, 10, 0, 50, 0, 0, 9, 0, 0, 100, 7, 0, {}},
        {"47 asks for minion kind 48 facing back", 47, 10, 0, 50, 1, 0, 9, 0, 0, 100, 7, 0, {"minion 48 2 5,5"}},
        {"51 asks for minion kind 53", 51, 10, 0, 50, 1, 0, 9, 0, 0, 100, 7, 0, {"minion 53 2 5,5"}},
        {"45 commands the minion by its index 44", 45, 10, 0, 50, 1, 0, 9, 0, 0, 100, 7, 0, {"command minion 44 2 5,5"}},
        {"46 commands the minion by its index 45", 46, 10, 0, 50, 1, 0, 9, 0, 0, 100, 7, 0, {"command minion 45 2 5,5"}},
        {"48 releases by its index 47", 48, 10, 0, 50, 1, 0, 9, 0, 0, 100, 7, 0, {"release 47"}},
        {"44 is the host's action on the party's square", 44, 10, 0, 50, 1, 0, 9, 0, 0, 100, 7, 0, {"44 5,5 0"}},
        {"7 makes an explosion of at least 2", 7, 1, 0, 50, 1, 0, 9, 0, 0, 100, 7, 0, {"explosion -114 2"}},
        {"11 is done at once", 11, 1, 0, 50, 1, 0, 9, 0, 0, 100, 7, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row keeps the call log and the mana from carrying over.
        Engage s;
        s.in.command = c.command;
        s.in.power = c.power;
        s.in.command_data = c.data;
        s.champion.mana = (uint16_t)c.mana;
        Tk2EngageResult r{};
        EXPECT_EQ(tk2_v1_engage_command(&s.in, &r), c.answer);
        // valid and known are 1 even in rows that answer 0: command 20 is a known number that does
        // nothing.
        EXPECT_EQ(r.valid, 1);
        EXPECT_EQ(r.known, 1);
        // The index is one less than the command, the same number that 45, 46 and 48 hand to the
        // host.
        EXPECT_EQ(r.index, c.command - 1);
        EXPECT_EQ(r.success, c.answer);
        EXPECT_EQ(r.power_used, c.power_used);
        EXPECT_EQ(r.cooldown, c.cooldown);
        EXPECT_EQ(r.special, c.special);
        EXPECT_EQ(r.struck, c.struck);
        EXPECT_EQ(r.experience, c.experience);
        EXPECT_EQ(r.stamina_cost, c.cost);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(s.h.calls, c.calls);
    }
}

TEST(Tk2EngageCommand, MeleeNeedsItsTargetAhead) {
    struct Case {
        const char *name;
        int command;
        uint16_t target;
        int creature_ahead, test_answer, attack_answer;
        int answer;
        // Counts logged calls rather than blows: one blow logs both attack and after, hence 2. The
        // missed blow has 2 as well, so after_attack runs whether or not the blow lands.
        size_t attacks;
    };
    const Case cases[] = {
        {"no target", 4, 0xFFFF, 40, 0, 1, 0, 0},
        {"another creature ahead", 4, 40, 41, 0, 1, 0, 0},
        {"8 refused by the creature test", 8, 40, 40, 1, 1, 0, 0},
        {"8 admitted by the creature test", 8, 40, 40, 0, 1, 1, 2},
        {"a missed blow is not done", 4, 40, 40, 0, 0, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Engage s;
        s.in.command = c.command;
        s.in.target = c.target;
        s.h.creature_ahead = c.creature_ahead;
        s.h.test_answer = c.test_answer;
        s.h.attack_answer = c.attack_answer;
        Tk2EngageResult r{};
        EXPECT_EQ(tk2_v1_engage_command(&s.in, &r), c.answer);
        // The melee family is reported even when the command stops short of a blow.
        EXPECT_EQ(r.families & TK2_ENGAGE_MELEE, TK2_ENGAGE_MELEE);
        EXPECT_EQ(s.h.calls.size(), c.attacks);
    }
}

TEST(Tk2EngageCommand, RefusalsAndMissingCallbacks) {
    {
        SCOPED_TRACE("a missing host callback is an error without reward");
        Engage s;
        s.in.command = 7;
        s.hostops.explosion = nullptr;
        Tk2EngageResult r{};
        EXPECT_EQ(tk2_v1_engage_command(&s.in, &r), 0);
        EXPECT_EQ(r.error, 1);
        // Unlike a failed enchantment, which keeps a quarter of the experience, an error pays
        // nothing and costs nothing.
        EXPECT_EQ(r.experience, 0);
        EXPECT_EQ(r.stamina_cost, 0);
    }
    {
        SCOPED_TRACE("44 refused by the host is not done and earns nothing");
        Engage s;
        s.in.command = 44;
        s.h.minion_answer = 0;
        Tk2EngageResult r{};
        EXPECT_EQ(tk2_v1_engage_command(&s.in, &r), 0);
        // The same 0 from the host is an ordinary failure for 44 but an error for 48 below, so the
        // two commands must not share their handling of it.
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(r.experience, 0);
    }
    {
        SCOPED_TRACE("a refused minion release is an error");
        Engage s;
        s.in.command = 48;
        s.h.minion_answer = 0;
        Tk2EngageResult r{};
        EXPECT_EQ(tk2_v1_engage_command(&s.in, &r), 0);
        EXPECT_EQ(r.error, 1);
    }
    {
        SCOPED_TRACE("no reward keeps cost and experience at 0");
        Engage s;
        s.in.command = 11;
        // Command 11 still succeeds, which separates the missing reward from a failure.
        s.in.no_reward = 1;
        Tk2EngageResult r{};
        EXPECT_EQ(tk2_v1_engage_command(&s.in, &r), 1);
        EXPECT_EQ(r.experience, 0);
        EXPECT_EQ(r.stamina_cost, 0);
    }
    // Neither number is a command. Being unknown is reported through known alone and is kept apart
    // from refused.
    for (int command : {0, 55}) {
        Engage s;
        s.in.command = command;
        Tk2EngageResult r{};
        EXPECT_EQ(tk2_v1_engage_command(&s.in, &r), 0);
        EXPECT_EQ(r.known, 0);
        EXPECT_EQ(r.refused, 0);
    }
    Engage s;
    s.in.command = 9;
    s.in.hit_points = 0;
    Tk2EngageResult r{};
    EXPECT_EQ(tk2_v1_engage_command(&s.in, &r), 0);
    EXPECT_EQ(r.refused, 1);
    // Restored so that the null champion alone causes the next refusal.
    s.in.hit_points = 1;
    s.in.champion = nullptr;
    EXPECT_EQ(tk2_v1_engage_command(&s.in, &r), 0);
    EXPECT_EQ(r.refused, 1);
    EXPECT_EQ(tk2_v1_engage_command(nullptr, &r), 0);
    EXPECT_EQ(r.refused, 1);
}

TEST(Tk2EngageCommand, ResourceAndDirectionCommands) {
    struct Case {
        int maximum, hit_points, resource, answer;
    };
    // Command 36 needs hit points below the maximum and enough resource: 30 of 31 with a resource
    // of 2 works, 30 of 30 does not, and a resource of 1 is too little. The result pointer may be
    // null.
    for (const Case &c : {Case{31, 30, 2, 1}, Case{30, 30, 2, 0}, Case{31, 30, 1, 0}}) {
        Engage s;
        s.in.command = 36;
        s.in.maximum_value = c.maximum;
        s.in.hit_points = c.hit_points;
        s.in.resource_value = c.resource;
        EXPECT_EQ(tk2_v1_engage_command(&s.in, nullptr), c.answer);
    }
    // Facing east: a target to the south is to the right, west behind, north to the left.
    std::vector<std::string> seen;
    // Counted clockwise from facing 1, direction 2 is one step, to the right, and 3 is two steps,
    // behind; both hand over 1. Direction 1 is straight ahead and 0 is three steps, to the left;
    // both hand over 0.
    for (int direction : {0, 1, 2, 3}) {
        Engage s;
        s.in.command = 42;
        s.in.facing = 1;
        s.in.target_direction = direction;
        EXPECT_EQ(tk2_v1_engage_command(&s.in, nullptr), 1);
        seen.insert(seen.end(), s.h.calls.begin(), s.h.calls.end());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"42 0", "42 0", "42 1", "42 1"}));
}

TEST(Tk2EngageCommand, Confusion) {
    struct World {
        int resistance_value;
        int roll;
        std::vector<int> struck;
    };
    Tk2ConfuseOps ops{};
    ops.creature_at = [](void *, int x, int y) { return x == 1 && y == 2 ? 9 : 0xFFFF; };
    ops.roll = [](void *c, int) { return static_cast<World *>(c)->roll; };
    ops.ai_value = [](void *c, int) { return static_cast<World *>(c)->resistance_value; };
    // Assigning replaces the whole list, so struck holds the last strike only and stays empty if
    // none was made.
    ops.strike = [](void *c, int creature, int flags, int chance, int damage) {
        static_cast<World *>(c)->struck = {creature, flags, chance, damage};
    };
    // A roll equal to the resistance succeeds and one below it fails, while 15 resists even a roll
    // of 20. In the last row 0 against 0 would succeed, but the square (2, 2) holds no creature.
    struct Case {
        int resistance, roll, x, answer;
    };
    for (const Case &c : {Case{5, 5, 1, 1}, Case{5, 4, 1, 0}, Case{15, 20, 1, 0}, Case{0, 0, 2, 0}}) {
        // The resistance sits in bits 4 to 7 of the value, so 5 is stored as 0x50. The context is
        // set anew each round because this World lives only that long.
        World w{c.resistance << 4, c.roll, {}};
        ops.context = &w;
        EXPECT_EQ(tk2_v1_confuse_creature_simple(30, c.x, 2, 12, &ops), c.answer);
        EXPECT_EQ(w.struck, c.answer ? (std::vector<int>{9, 0x2005, 100, 12}) : std::vector<int>{});
    }
    EXPECT_EQ(tk2_v1_confuse_creature_simple(30, 1, 2, 12, nullptr), 0);
}
