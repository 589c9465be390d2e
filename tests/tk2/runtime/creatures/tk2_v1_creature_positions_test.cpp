#include "tk2/runtime/creatures/tk2_v1_creature_positions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "tk2/data/tk2_v1_record_pool.h"

namespace {

// A record database of a few creatures (database 4), items (5) and clouds
// (15), little-endian, built by hand.
struct Pools {
    Tk2RecordPoolSet set{};
    std::vector<uint8_t> creatures = std::vector<uint8_t>(4 * 16, 0);
    std::vector<uint8_t> items = std::vector<uint8_t>(4 * 4, 0);
    std::vector<uint8_t> clouds = std::vector<uint8_t>(4 * 4, 0);
    Pools() {
        for (int db = 0; db < 16; ++db) set.pools[db].record_size = (uint32_t)tk2_v1_record_pool_record_size(db);
        set.pools[4] = {creatures.data(), 4, 16, -1, nullptr, 0, -1};
        set.pools[5] = {items.data(), 4, 4, -1, nullptr, 0, -1};
        set.pools[15] = {clouds.data(), 4, 4, -1, nullptr, 0, -1};
        set.valid = 1;
    }
    uint8_t *creature(int i) { return creatures.data() + 16 * i; }
};

uint16_t link_of(int db, int index, int cell = 0) { return (uint16_t)(cell << 14 | db << 10 | index); }

TEST(Tk2CreaturePositions, RotationAndDirectionFromTheCentre) {
    for (int d = 0; d < 4; ++d) EXPECT_EQ(tk2_v1_wmproject_rotate_5x5_pos(12, d), 12) << d;
    const int corner[4] = {0, 20, 24, 4};
    for (int d = 0; d < 4; ++d) EXPECT_EQ(tk2_v1_wmproject_rotate_5x5_pos(0, d), corner[d]) << d;
    EXPECT_EQ(tk2_v1_wmproject_rotate_5x5_pos(25, 1), -1);

    struct Case {
        int position, direction;
    } cases[] = {{2, 0}, {14, 1}, {22, 2}, {10, 3}, {0, 3}, {4, 1}, {20, 3}, {12, 255}, {25, 255}};
    for (const Case &c : cases)
        EXPECT_EQ(tk2_v1_wmproject_dir_from_5x5_pos(c.position), c.direction) << c.position;

    int32_t fx = 0, fy = 0;
    EXPECT_EQ(tk2_v1_wmproject_098d_000f(3, 5, 14, &fx, &fy), 1);
    EXPECT_EQ(fx, 3 * 4 + 4);
    EXPECT_EQ(fy, 5 * 4 + 2);
}

TEST(Tk2CreaturePositions, AnimationFrames) {
    struct Case {
        uint16_t word;
        uint32_t time;
        int frame, ok;
        uint16_t after;
    } cases[] = {
        {0x4000 | 0x8000 | 7, 3, 0, 1, 0xC007},         // frozen
        {0x0005, 99, 5, 1, 0x0005},                     // fixed frame
        {0x8000 | 3 << 6 | 4, 2, 1, 1, 0x80C4},         // (2 + 3) mod 4
        {0x9000 | 3 << 6 | 4, 2, 2, 1, 0x8004},         // restart: phase gone, bit 12 cleared
        {0x9000 | 0x2000 | 9 << 6 | 4, 7, 3, 1, 0xA004},  // bit 13 survives the restart
        {0x8000 | 5 << 6, 7, 0, 0, 0x8140},             // no frames
    };
    for (const Case &c : cases) {
        uint16_t w = c.word;
        int ok = -1;
        EXPECT_EQ(tk2_v1_wmproject_query_4e26(&w, c.time, &ok), c.frame) << std::hex << c.word;
        EXPECT_EQ(ok, c.ok) << std::hex << c.word;
        EXPECT_EQ(w, c.after) << std::hex << c.word;
    }

    // Entries of 8 bytes; byte 4 the creature's sub-position in the frame.
    uint8_t entries[3 * 8] = {};
    entries[8 + 4] = 0;    // entry 1
    entries[16 + 4] = 30;  // entry 2: no sub-position
    const uint8_t creature[16] = {}, definition[8] = {};
    uint16_t fixed1 = 1, fixed2 = 2, fixed3 = 3;
    int ok = -1;
    EXPECT_EQ(tk2_v1_wmproject_query_creature_5x5_pos(creature, 2, definition, 0, &fixed1, entries,
                                                      sizeof entries, &ok),
              24);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(tk2_v1_wmproject_query_creature_5x5_pos(creature, 2, definition, 0, &fixed2, entries,
                                                      sizeof entries, &ok),
              12);
    EXPECT_EQ(ok, 0);
    // Entry 3 lies past a table of three.
    EXPECT_EQ(tk2_v1_wmproject_query_creature_5x5_pos(creature, 0, definition, 0, &fixed3, entries,
                                                      sizeof entries, &ok),
              12);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(tk2_v1_wmproject_query_4da3(0, 1, &fixed1, entries, sizeof entries), entries + 16);
    EXPECT_EQ(tk2_v1_wmproject_query_4da3(0, 1, &fixed1, entries, sizeof entries - 1), nullptr);
}

TEST(Tk2CreaturePositions, ObjectSubPositionByDatabase) {
    Pools p;
    const uint8_t cells[4] = {0, 12, 30, 6};
    p.clouds[4 * 1 + 2] = 0x80 | 7;  // whole-square bit set
    p.clouds[4 * 2 + 2] = 7;
    p.creature(0)[14] = 0xC0;  // word 7 bits 6-10: 0b00011
    struct Case {
        uint16_t link;
        int direction, position, ok;
    } cases[] = {
        {link_of(5, 0, 0), 2, 24, 1},    // an item in cell 0, rotated by 2
        {link_of(5, 0, 1), 3, 12, 1},    // the centre under any rotation
        {link_of(5, 0, 2), 0, 255, 0},   // the cell's entry is no sub-position
        {link_of(14, 0, 3), 0, 6, 1},    // missiles as items
        {link_of(15, 1, 0), 2, 24, 1},   // a cloud with bit 7 takes its cell
        {link_of(15, 2, 0), 2, 12, 1},   // one without stands in the centre
        {link_of(15, 3, 0), 1, 12, 1},   // ... whatever its direction
        {link_of(3, 0, 0), 1, 12, 1},    // actuators and others: the centre
        {link_of(4, 0, 0), 0, 255, 0},   // a creature has its own routine
    };
    for (const Case &c : cases) {
        Tk2ObjectPositionResult r{};
        EXPECT_EQ(tk2_v1_wmproject_query_object_5x5_pos(c.link, c.direction, &p.set, cells, &r), c.position)
            << std::hex << c.link;
        EXPECT_EQ(r.ok, c.ok) << std::hex << c.link;
    }
    Tk2ObjectPositionResult r{};
    tk2_v1_wmproject_query_object_5x5_pos(link_of(4, 0), 0, &p.set, cells, &r);
    EXPECT_EQ(r.creature_bits, 3);
}

TEST(Tk2CreaturePositions, Floating) {
    Pools p;
    Tk2CaiiSlot slots[2] = {};
    slots[1].command = 5;
    slots[1].walk_state = 2;
    const uint16_t flags[3] = {0, 4, 0};
    auto set = [&](int i, uint8_t type, uint8_t slot) {
        p.creature(i)[4] = type;
        p.creature(i)[5] = slot;
    };
    set(0, 1, 255);  // its type flies
    set(1, 0, 1);    // its slot is in the air
    set(2, 0, 0);    // standing
    set(3, 3, 255);  // a type past the flags table
    struct Case {
        uint16_t link;
        int result, floating;
    } cases[] = {
        {link_of(4, 0), 1, 1}, {link_of(4, 1), 1, 1}, {link_of(4, 2), 1, 0}, {link_of(4, 3), 0, 0},
        {link_of(5, 0), 1, 0}, {link_of(14, 0), 1, 1}, {link_of(15, 2), 1, 1}, {link_of(13, 0), 1, 0},
    };
    for (const Case &c : cases) {
        int f = -1;
        EXPECT_EQ(tk2_v1_wmproject_is_object_floating(c.link, &p.set, slots, 2, flags, 3, &f), c.result)
            << std::hex << c.link;
        EXPECT_EQ(f, c.floating) << std::hex << c.link;
    }
    // Slot 1 lies past a table of one.
    int f = -1;
    EXPECT_EQ(tk2_v1_wmproject_is_creature_floating(link_of(4, 1), &p.set, slots, 1, flags, 3, &f), 0);
    EXPECT_EQ(tk2_v1_wmproject_query_1c9a_08bd(p.creature(1), slots, 2, &f), 1);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(tk2_v1_wmproject_query_1c9a_08bd(p.creature(0), slots, 2, &f), 1);
    EXPECT_EQ(f, 0);
}

// Creatures along a row of squares; each square's creature stands at the
// sub-position the test gives it.
struct Line {
    int creature_x[3] = {-1, -1, -1};
    int creature_position[3] = {12, 12, 12};
    uint8_t records[3][16] = {};
    int record_size = 16;
    uint8_t definition[8] = {0, 0, 0, 0, 0, 1, 0, 0};  // size class 1
    std::vector<int> asked;
    static Line &of(void *u) { return *static_cast<Line *>(u); }
    static int at(int x, int y, void *u) {
        of(u).asked.push_back(x);
        for (int i = 0; i < 3; ++i)
            if (of(u).creature_x[i] == x && y == 5) return 0x1000 | i;
        return -1;
    }
    static const uint8_t *record(uint16_t link, int *size, void *u) {
        *size = of(u).record_size;
        return of(u).records[link & 3];
    }
    static const uint8_t *def(int, void *u) { return of(u).definition; }
    static int sub(uint16_t link, const uint8_t *, int, void *u) {
        return of(u).creature_position[link & 3];
    }
    static int fine(int x, int y, int position, int *fx, int *fy, void *) {
        return tk2_v1_wmproject_098d_000f(x, y, position, fx, fy);
    }
};

TEST(Tk2CreaturePositions, NearestCreatureAlongALine) {
    // From (2, 5) the start is sub-position 14 (fine 12, 22); the steps go
    // east twice. The creature on (3, 5) stands at 4 (fine 16, 20: 20 away),
    // the one on (4, 5) at 10 (fine 16, 22: 16 away).
    Line line;
    line.creature_x[0] = 3;
    line.creature_position[0] = 4;
    line.creature_x[1] = 4;
    line.creature_position[1] = 10;
    const Tk2NearestCreatureOps ops{Line::at, Line::record, Line::def, Line::sub, Line::fine};
    const uint16_t starts[4] = {14, 14, 14, 14};
    const int16_t steps[4] = {1, 0, 1, 0};
    const uint8_t facings[4] = {0, 1, 2, 3};
    const int16_t between[2] = {0, 17}, tight[2] = {0, 10};
    Tk2NearestCreatureTables t{starts, 4, nullptr, 0, steps, 2, between, 2, facings, 4};

    // The first creature lies beyond its threshold: the search goes on.
    int x = 2, y = 5;
    Tk2NearestCreatureResult r{};
    EXPECT_EQ(tk2_v1_wmproject_query_1c9a_03cf(&x, &y, 0, &ops, &line, &t, &r), 0x1001);
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.distance, 16);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(line.asked, (std::vector<int>{2, 3, 4}));

    // Both beyond: none, and the square stays.
    t.thresholds = tight;
    line.asked.clear();
    x = 2, y = 5;
    EXPECT_EQ(tk2_v1_wmproject_query_1c9a_03cf(&x, &y, 0, &ops, &line, &t, &r), 0xFFFF);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(line.asked, (std::vector<int>{2, 3, 4}));

    // Direction 1 reads the steps from entry 2 on: past a list of two, only
    // the start square is examined.
    t.thresholds = between;
    line.asked.clear();
    EXPECT_EQ(tk2_v1_wmproject_query_1c9a_03cf(&x, &y, 1, &ops, &line, &t, &r), 0xFFFF);
    EXPECT_EQ(line.asked, (std::vector<int>{2}));

    // A creature whose record is short ends the whole search.
    line.record_size = 15;
    line.asked.clear();
    EXPECT_EQ(tk2_v1_wmproject_query_1c9a_03cf(&x, &y, 0, &ops, &line, &t, &r), 0xFFFF);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(line.asked, (std::vector<int>{2, 3}));
}

// A 6 x 6 map of floor squares; creations are recorded.
struct MinionWorld {
    int tiles[6][6];
    int creature_x = -1, creature_y = -1;
    int bit = 1;
    std::vector<int> maps;
    std::vector<std::pair<int, int>> tried;
    uint16_t made_type = 0;
    int attach_answer = 0;
    MinionWorld() {
        for (auto &row : tiles)
            for (int &t : row) t = 1 << 5;
    }
    static MinionWorld &of(void *u) { return *static_cast<MinionWorld *>(u); }
    static int tile(void *u, int x, int y) {
        of(u).tried.emplace_back(x, y);
        return x < 0 || y < 0 || x > 5 || y > 5 ? -1 : of(u).tiles[y][x];
    }
    static int at(void *u, int x, int y) {
        return x == of(u).creature_x && y == of(u).creature_y ? 0x1000 : -1;
    }
    static int random_bit(void *u) { return of(u).bit; }
    static void change_map(void *u, int map) { of(u).maps.push_back(map); }
    static int32_t create(void *u, uint16_t type, uint16_t, uint16_t, int x, int y) {
        of(u).made_type = type;
        return 0x1000 | (y * 6 + x);
    }
    static int attach(void *u, uint16_t, uint16_t) { return of(u).attach_answer; }
};

TEST(Tk2CreaturePositions, MinionCreationTriesTheSquaresAround) {
    const int8_t dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    auto request = [&](MinionWorld &w, int direction, uint16_t owner) {
        Tk2MinionRequest q{};
        q.tile = MinionWorld::tile;
        q.creature_at = MinionWorld::at;
        q.random_bit = MinionWorld::random_bit;
        q.change_map = MinionWorld::change_map;
        q.create = MinionWorld::create;
        q.attach = MinionWorld::attach;
        q.user = &w;
        q.dx = dx;
        q.dy = dy;
        q.type_word = 0x0012;
        q.x = 2;
        q.y = 2;
        q.map = 3;
        q.return_map = 1;
        q.direction = direction;
        q.owner = owner;
        return q;
    };
    {
        // Direction -1 tries only the start square.
        MinionWorld w;
        w.creature_x = 2, w.creature_y = 2;
        const Tk2MinionRequest q = request(w, -1, 0xFFFF);
        EXPECT_EQ(tk2_v1_wmproject_create_minion(&q), -1);
        EXPECT_EQ(w.tried.size(), 1u);
        EXPECT_EQ(w.maps, (std::vector<int>{3, 1}));
    }
    {
        // Start held by a creature, east (1) a wall, then the bit turns the
        // direction to south (2), a closed door; then west (3) is open.
        MinionWorld w;
        w.creature_x = 2, w.creature_y = 2;
        w.tiles[2][3] = 0;           // wall
        w.tiles[3][2] = 4 << 5 | 1;  // door, state 1
        const Tk2MinionRequest q = request(w, 1, 0x0401);
        EXPECT_EQ(tk2_v1_wmproject_create_minion(&q), 0x1000 | (2 * 6 + 1));
        EXPECT_EQ(w.tried, (std::vector<std::pair<int, int>>{{2, 2}, {3, 2}, {2, 3}, {1, 2}}));
        EXPECT_EQ(w.made_type, 0x8012);  // an owned minion
    }
    {
        // Bit clear turns the other way; stairs, a closed false wall and an
        // open door: the open door (state 5 counts as open) takes it.
        MinionWorld w;
        w.bit = 0;
        w.tiles[2][2] = 3 << 5;      // stairs
        w.tiles[1][2] = 6 << 5 | 2;  // false wall, bits 0 and 2 clear
        w.tiles[2][1] = 4 << 5 | 5;  // open door
        const Tk2MinionRequest q = request(w, 0, 0xFFFF);
        EXPECT_EQ(tk2_v1_wmproject_create_minion(&q), 0x1000 | (2 * 6 + 1));
        EXPECT_EQ(w.made_type, 0x0012);
        ASSERT_EQ(w.tried.size(), 3u);
        EXPECT_EQ(w.tried[2], std::make_pair(1, 2));
    }
    {
        // The owner refuses the new creature.
        MinionWorld w;
        w.attach_answer = 1;
        const Tk2MinionRequest q = request(w, 0, 0x0401);
        EXPECT_EQ(tk2_v1_wmproject_create_minion(&q), -1);
        EXPECT_EQ(w.maps, (std::vector<int>{3, 1}));
    }
}

TEST(Tk2CreaturePositions, SmallQueries) {
    const uint8_t table[4] = {7, 8, 9, 10};
    EXPECT_EQ(tk2_v1_wmproject_get_player_at_position(6, table), 9);
    EXPECT_EQ(tk2_v1_wmproject_get_player_at_position(6, nullptr), 255);
    int heavy = -1;
    EXPECT_EQ(tk2_v1_wmproject_get_creature_weight(254, &heavy), 254);
    EXPECT_EQ(heavy, 1);
    EXPECT_EQ(tk2_v1_wmproject_get_creature_weight(253, &heavy), 253);
    EXPECT_EQ(heavy, 0);

    struct Keys {
        std::vector<uint32_t> asked, released;
    } keys;
    auto lookup = [](void *u, uint32_t key, uint32_t *value) {
        static_cast<Keys *>(u)->asked.push_back(key);
        *value = key + 1;
        return key >> 28 == 3 ? 1 : 0;
    };
    auto release = [](void *u, uint32_t value) { static_cast<Keys *>(u)->released.push_back(value); };
    Tk2KeyReleaseResult r{};
    EXPECT_EQ(tk2_v1_wmproject_1c9a_0247(0x0100, 0x0200, lookup, release, &keys, &r), 1);
    EXPECT_EQ(keys.asked, (std::vector<uint32_t>{0x20000300, 0x30000300}));
    EXPECT_EQ(keys.released, (std::vector<uint32_t>{0x30000301}));
    EXPECT_EQ(r.first_bits, 0x100);
    EXPECT_EQ(r.found_second, 1);
    EXPECT_EQ(tk2_v1_wmproject_1c9a_0247(1, 2, lookup, nullptr, &keys, &r), 0);
}

}  // namespace

// The nearest-creature search around a square and along each facing.
TEST(Tk2CreaturePositions, RotationsAndFinePositions) {
    for (int d = 0; d < 4; ++d) EXPECT_EQ(tk2_v1_wmproject_rotate_5x5_pos(12, d), 12) << d;
    struct Case {
        int sub, direction, rotated;
    } cases[] = {{0, 2, 24}, {0, 0, 0}, {2, 1, 10}, {2, 3, 14}, {7, 2, 17}};
    for (const Case &k : cases)
        EXPECT_EQ(tk2_v1_wmproject_rotate_5x5_pos(k.sub, k.direction), k.rotated) << k.sub;
    int fx = 0, fy = 0;
    EXPECT_EQ(tk2_v1_wmproject_098d_000f(3, 2, 14, &fx, &fy), 1);
    EXPECT_EQ(fx, 3 * 4 + 4);
    EXPECT_EQ(fy, 2 * 4 + 2);
}

TEST(Tk2CreaturePositions, FramesAndSubPositionsOfARecord) {
    struct Case {
        uint16_t word;
        int time, frame;
        uint16_t word_after;
    } cases[] = {
        {0x4005, 9, 0, 0x4005},               // frozen
        {0x0007, 9, 7, 0x0007},               // a fixed frame
        {0x8000 | 2 << 6 | 5, 4, 1, 0x8085},  // (4 + 2) % 5
        {0x9000 | 3 << 6 | 4, 6, 2, 0x8004},  // restart: phase cleared
        {0x8000 | 3 << 6, 6, 0, 0x80C0},      // no frames
    };
    for (const Case &k : cases) {
        uint16_t w = k.word;
        EXPECT_EQ(tk2_v1_wmproject_query_4e26(&w, (uint32_t)k.time, nullptr), k.frame) << std::hex << k.word;
        EXPECT_EQ(w, k.word_after) << std::hex << k.word;
    }
    // Frame entries of 8 bytes, byte 4 the sub-position.
    const uint8_t record[16] = {};
    const uint8_t definition[6] = {};
    std::vector<uint8_t> entries(3 * 8, 0);
    entries[0 * 8 + 4] = 0;
    entries[1 * 8 + 4] = 7;
    entries[2 * 8 + 4] = 25;
    struct Pos {
        int base;
        uint16_t word;
        int direction, sub;
    } positions[] = {
        {0, 0x0000, 2, 24}, {0, 0x0001, 0, 7}, {1, 0x0000, 2, 17},
        {2, 0x0000, 0, 12},  // beyond the grid
        {3, 0x0000, 0, 12},  // beyond the table
    };
    for (const Pos &p : positions) {
        uint16_t w = p.word;
        EXPECT_EQ(tk2_v1_wmproject_query_creature_5x5_pos(record, p.direction, definition, p.base,
                                                          &w, entries.data(), entries.size(), nullptr),
                  p.sub)
            << p.base << " " << p.word;
    }
    uint16_t w = 0;
    EXPECT_EQ(tk2_v1_wmproject_query_creature_5x5_pos(record, 0, nullptr, 0, &w, entries.data(),
                                                      entries.size(), nullptr),
              12);
}

namespace {

// Creatures by square; each record's byte 4 is its type, byte 15 its
// facing, byte 0 its sub-position. Type 3 is of size class 2, type 9 has
// no definition, the others are of size class 1.
struct World {
    std::map<std::pair<int, int>, std::vector<uint8_t>> creatures;
    uint8_t definition[6] = {0, 0, 0, 0, 0, 1};
    uint8_t large[6] = {0, 0, 0, 0, 0, 2};
    void put(int x, int y, int sub, int type = 2) {
        std::vector<uint8_t> r(16, 0);
        r[0] = (uint8_t)sub;
        r[4] = (uint8_t)type;
        creatures[{x, y}] = r;
    }
    static World &of(void *u) { return *static_cast<World *>(u); }
    static int link_of(int x, int y) { return 4 << 10 | (x * 8 + y); }
};

const Tk2NearestCreatureOps kOps{
    [](int x, int y, void *u) {
        return World::of(u).creatures.count({x, y}) ? World::link_of(x, y) : -1;
    },
    [](uint16_t link, int *size, void *u) -> const uint8_t * {
        const int i = link & 0x3FF;
        auto &c = World::of(u).creatures;
        const auto it = c.find({i / 8, i % 8});
        *size = it == c.end() ? 0 : 16;
        return it == c.end() ? nullptr : it->second.data();
    },
    [](int type, void *u) -> const uint8_t * {
        return type == 9 ? nullptr : type == 3 ? World::of(u).large : World::of(u).definition;
    },
    [](uint16_t, const uint8_t *record, int, void *) { return (int)record[0]; },
    [](int x, int y, int sub, int *fx, int *fy, void *) {
        return tk2_v1_wmproject_098d_000f(x, y, sub, fx, fy);
    },
};
const uint16_t kStart[4] = {6, 8, 18, 16};
const int16_t kAround[8] = {0, 1, 0, -1, 1, 0, -1, 0};
const int16_t kAlong[16] = {-1, 0, 0, -1, 0, -1, 1, 0, 1, 0, 0, 1, -1, 0, 0, 1};
const int16_t kThresholds[4] = {0, 3, 6, 6};
const uint8_t kFacing[4] = {0, 3, 2, 1};
const Tk2NearestCreatureTables kTables{kStart, 4, kAround, 4, kAlong, 8, kThresholds, 4, kFacing, 4};

}  // namespace

// Around a square: a creature beyond its threshold is passed over and the
// search goes on to the next square; a creature that cannot be placed ends
// it with none.
TEST(Tk2CreaturePositions, NearestCreature) {
    struct Case {
        const char *what;
        std::vector<std::tuple<int, int, int, int>> creatures;  // x, y, sub, type
        int direction;
        uint16_t link;
        int x, y, failed;
    } cases[] = {
        {"in the middle of the square", {{4, 4, 12, 2}}, 255, (uint16_t)World::link_of(4, 4), 4,
         4, 0},
        {"beyond its threshold, then one on the next square",
         {{4, 4, 0, 2}, {4, 5, 2, 3}}, 255, (uint16_t)World::link_of(4, 5), 4, 5, 0},
        {"nobody near", {{1, 1, 12, 2}}, 255, 0xFFFF, 4, 4, 0},
        {"a creature without a definition", {{4, 5, 12, 9}}, 255, 0xFFFF, 4, 4, 1},
        {"along facing 0 the first step is west", {{3, 4, 9, 2}}, 0,
         (uint16_t)World::link_of(3, 4), 3, 4, 0},
        {"no start for facing 4", {{4, 4, 12, 2}}, 4, 0xFFFF, 4, 4, 1},
    };
    for (const auto &k : cases) {
        World w;
        for (const auto &[x, y, sub, type] : k.creatures) w.put(x, y, sub, type);
        int x = 4, y = 4;
        Tk2NearestCreatureResult r{};
        EXPECT_EQ(tk2_v1_wmproject_query_1c9a_03cf(&x, &y, k.direction, &kOps, &w, &kTables, &r),
                  k.link)
            << k.what;
        EXPECT_EQ(x, k.x) << k.what;
        EXPECT_EQ(y, k.y) << k.what;
        EXPECT_EQ(r.failed, k.failed) << k.what;
    }
}

TEST(Tk2CreaturePositions, AnimationWordFrame) {
    struct Case {
        uint16_t word;
        uint32_t time;
        int answer;
        uint16_t frame, word_after;
    };
    const Case cases[] = {
        {0xC005, 7, 1, 0, 0xC005},                       // held at frame 0
        {0x0007, 9, 1, 7, 0x0007},                       // not animated: the fixed frame
        {0x8005, 7, 1, 2, 0x8005},                       // 7 mod 5
        {0x8000 | 3 << 6 | 5, 7, 1, 0, 0x8000 | 3 << 6 | 5},  // (7 + 3) mod 5
        // Restart: the phase goes from the word and counts as 0, whatever the time.
        {0xB000 | 3 << 6 | 5, 7, 1, 2, 0xA005},
        {0x9000 | 3 << 6 | 5, 123, 1, 3, 0x8005},
        {0x8000 | 3 << 6, 7, 0, 0, 0x8000 | 3 << 6},  // an animation of no frames
    };
    for (const Case &c : cases) {
        uint16_t word = c.word;
        int ok = -1;
        EXPECT_EQ(tk2_v1_wmproject_query_4e26(&word, c.time, &ok), c.frame) << c.word;
        EXPECT_EQ(ok, c.answer) << c.word;
        EXPECT_EQ(word, c.word_after) << c.word;
    }
    int ok = -1;
    EXPECT_EQ(tk2_v1_wmproject_query_4e26(nullptr, 0, &ok), 0);
    EXPECT_EQ(ok, 0);
}
