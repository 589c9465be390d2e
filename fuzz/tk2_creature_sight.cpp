// Title C's creature sight and square routines over random maps: the input
// gives the map's size (up to 32 x 32), its tile bytes, a table of records
// whose next links and bytes are arbitrary (chains may loop or leave the
// table), the square heads, and then squares to ask about. The blocking
// test, the line walk, the square scan, the missile watch and the five
// decisions must end on every map and read nothing outside it (the
// sanitizers catch a stray read); a line walk answers 0 or the distance of
// its squares, and a decision writes its command only when asked.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_bytes.h"
#include "tk2/unwired/tk2_unwired_creature_decisions.h"
#include "tk2/unwired/tk2_unwired_creature_sight.h"

namespace {

// Owns the random map and serves as the callbacks of the sight, scan, watch and decision calls.
// Each callback is static and gets the World back through its void pointer, so the World must
// outlive every context that holds it. Squares lie column by column, and a link packs a record
// index in bits 0-9 and a type in bits 10-13. The callbacks only read the map, so all questions of
// one input are put to the same world.
struct World {
    int width = 1, height = 1;
    std::vector<uint8_t> tiles;        // x * height + y
    std::vector<uint16_t> heads;       // per square
    std::vector<uint16_t> next;        // per record index (bits 0-9 of a link, modulo the table)
    std::vector<std::vector<uint8_t>> bytes;
    uint16_t attribute = 0;
    int door_attribute = 0, pass = 0;

    static World &of(void *u) { return *static_cast<World *>(u); }
    bool in(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    size_t sq(int x, int y) const { return (size_t)x * (size_t)height + (size_t)y; }
    // A link names record (index mod the table's size): every link reads a
    // record, as a dungeon's do.
    size_t index(uint16_t link) const { return (link & 0x3FF) % next.size(); }

    static int tile(void *u, int x, int y) { return of(u).in(x, y) ? of(u).tiles[of(u).sq(x, y)] : -1; }
    // Outside the map this answers 0xFFFE, the value an empty square also holds; tile answers -1
    // there instead.
    static int first(void *u, int x, int y) { return of(u).in(x, y) ? of(u).heads[of(u).sq(x, y)] : 0xFFFE; }
    static int next_link(void *u, uint16_t l) {
        const World &w = of(u);
        const uint16_t v = w.next[w.index(l)];
        // A stored 0xFFFD plays a failed read and becomes -1, while the chain end 0xFFFE is passed
        // on as it is.
        return v == 0xFFFD ? -1 : v;
    }
    static const uint8_t *record(void *u, uint16_t l, int *size) {
        const World &w = of(u);
        const std::vector<uint8_t> &b = w.bytes[w.index(l)];
        *size = (int)b.size();
        // A record can be drawn with no bytes, so a null pointer goes with size 0; callbacks that
        // read a byte test pointer and size first.
        return b.empty() ? nullptr : b.data();
    }
    static int door_record(void *u, int x, int y) { return of(u).in(x, y) ? 0 : -1; }
    static int door_type(void *, uint16_t) { return 0; }
    static int door_attr(void *u, int) { return of(u).door_attribute; }
    static int door_pass(void *u, int, int) { return of(u).pass; }
    static int creature_attribute(void *u, uint16_t) { return of(u).attribute; }
    static int search(void *u, int x, int y, int) {
        const World &w = of(u);
        if (!w.in(x, y)) return -1;
        uint16_t l = w.heads[w.sq(x, y)];
        // Chains may loop, so the walk gives up after eight links; a type 4 link further along is
        // not found.
        for (int n = 0; n < 8 && l < 0xFFFE; ++n, l = w.next[w.index(l)])
            if (((l >> 10) & 15) == 4) return l;
        return -1;
    }
    static int creature_at(void *u, int x, int y) { return search(u, x, y, 0); }
    static int missile_direction(void *u, uint16_t l) {
        int size = 0;
        const uint8_t *r = record(u, l, &size);
        return r && size > 5 ? r[5] & 3 : 0;
    }
    static int accept(void *, uint16_t l) { return l & 1; }
    static int side_test(void *, int x, int y, int side) { return (x + y + side) & 1; }
    static int kind_test(void *, uint16_t l, int kind) { return (l & 3) == (kind & 3); }
    static int link_bit(void *, uint16_t l) { return l & 1; }
    static int item_test(void *, uint16_t l, int value) { return ((l ^ value) & 2) != 0; }
    static int possessions(void *u, uint16_t l) {
        int size = 0;
        const uint8_t *r = record(u, l, &size);
        // Bytes 2 and 3 are read low byte first, 0x34 then 0x12 giving 0x1234; a record under four
        // bytes answers -1.
        return r && size >= 4 ? r[2] | r[3] << 8 : -1;
    }
    // A row is a pointer to the single attribute word for odd types and null for even ones, so
    // both answers occur.
    static const uint16_t *ai_row(void *u, int type) { return type & 1 ? &of(u).attribute : nullptr; }
};

bool same(const Tk2CreatureCommand &a, const Tk2CreatureCommand &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzBytes in{data, size};
    World w;
    w.width = 1 + in.byte() % 32;
    w.height = 1 + in.byte() % 32;
    // The map itself comes from a generator the input seeds, so that short
    // inputs already make busy maps; the input then picks the squares.
    uint32_t gen = (uint32_t)in.word() << 16 | in.word();
    // A linear congruential generator modulo 2^32. The low eight bits are dropped because they
    // repeat after short periods; the result lies in 0 to n - 1, and n must not be 0.
    auto draw = [&gen](uint32_t n) {
        gen = gen * 1664525u + 1013904223u;
        return (gen >> 8) % n;
    };
    const size_t squares = (size_t)w.width * (size_t)w.height;
    w.tiles.resize(squares);
    w.heads.assign(squares, 0xFFFE);
    static const uint8_t kTypes[8] = {0, 1, 1, 1, 2, 3, 4, 6};
    const int records = 1 + (int)draw(32);
    static const uint8_t kDbs[8] = {0, 2, 3, 4, 5, 9, 14, 15};
    // Record 5 of type 4 with top bits 2 gives 5 | 0x1000 | 0x8000, or 0x9005. The largest link
    // possible is 0xFC1F, so none collides with the markers 0xFFFD and 0xFFFE.
    auto link = [&]() {
        return (uint16_t)(draw(records) | kDbs[draw(8)] << 10 | draw(4) << 14);
    };
    for (size_t i = 0; i < squares; ++i) {
        // The type goes in the top three bits. draw(16) stays below 0x10, so that bit comes only
        // from the one-in-three draw, and the next line gives a head to exactly the squares that
        // have it.
        w.tiles[i] = (uint8_t)(kTypes[draw(8)] << 5 | draw(16) | (draw(3) == 0 ? 0x10 : 0));
        if (w.tiles[i] & 0x10) w.heads[i] = link();
    }
    w.next.resize((size_t)records);
    w.bytes.resize((size_t)records);
    for (int i = 0; i < records; ++i) {
        const uint32_t kind = draw(8);
        // Of eight draws, four end the chain, one makes the next read fail and three link on,
        // possibly back to the same record.
        w.next[(size_t)i] = kind < 4 ? 0xFFFE : kind == 4 ? 0xFFFD : link();
        w.bytes[(size_t)i].resize(draw(17));
        for (uint8_t &b : w.bytes[(size_t)i]) b = (uint8_t)draw(256);
    }
    w.attribute = in.word();
    w.door_attribute = in.byte() & 1;
    w.pass = in.byte() & 1;

    Tk2SightContext sight{&w,          World::tile,   World::door_record,     World::door_type,
                          World::door_attr, World::door_pass, World::first, World::next_link,
                          World::record, World::creature_attribute, World::search};
    uint32_t seed = in.word();
    // A pass takes many bytes but starts whenever one is left, so the reader is also asked after
    // its input has run out.
    while (in.n) {
        // The signed remainder runs from -39 to 39, so squares fall outside the map on both sides:
        // byte 200 is -56 as int8_t and gives -16.
        const int ax = (int8_t)in.byte() % 40, ay = (int8_t)in.byte() % 40;
        const int bx = (int8_t)in.byte() % 40, by = (int8_t)in.byte() % 40;
        Tk2SightResult sr;
        tk2_v1_wmproject_1baad(ax, ay, &sight, &sr);
        tk2_v1_wmproject_1ba1b(bx, by, &sight, &sr);
        Tk2LineWalkResult lr;
        const int d = tk2_v1_wmproject_19f0_0207(ax, ay, bx, by, tk2_v1_wmproject_0891_los_cell_fn,
                                                 &sight, &lr);
        // From (2, 3) to (5, 1) the distance is 3 + 2, so the walk may answer 0 or 5. For the same
        // square the sum is 0, but a walk that succeeds answers 1.
        const int manhattan = std::abs(ax - bx) + std::abs(ay - by);
        if (d != 0 && d != (manhattan <= 1 ? 1 : manhattan)) std::abort();

        Tk2SquareScan scan{};
        Tk2SquareScanResult qr;
        // This fills the scan that the two lookups below and later the decisions work on, so it
        // has to run first.
        tk2_v1_wmproject_19f0_045a(ax, ay, &scan, World::tile, &w, &qr);
        const uint16_t creature = tk2_v1_wmproject_19f0_050f(&scan, World::first, World::next_link, &w, &qr);
        if (creature < 0xFFFE && ((creature >> 10) & 15) != 4) std::abort();
        const uint16_t object = tk2_v1_wmproject_19f0_04bf(&scan, World::first, World::next_link, &w, &qr);
        // The mask covers the upper two bits of the type, so types 4 to 15 pass: 4 << 10 is
        // 0x1000, while 3 << 10 is 0x0C00 and aborts.
        if (object < 0xFFFE && !(object & 0x3000)) std::abort();

        // Braced initialisers are evaluated left to right, so the input words land in the same
        // fields with every compiler. The watch also points at the seed and sight context used
        // elsewhere in the pass.
        Tk2MissileWatch watch{&w, {in.word(), in.word(), in.word()}, in.word(), (int16_t)bx,
                              (int16_t)by, (int16_t)w.width, (int16_t)w.height, &seed, &sight,
                              World::missile_direction, World::accept};
        Tk2MissileWatchResult mr;
        // The result is looked at only after a hit, which must be a type 14 link one to three
        // squares away.
        if (tk2_v1_wmproject_19f0_13aa(ax, ay, &watch, &mr) &&
            (mr.distance < 1 || mr.distance > 3 || ((mr.missile >> 10) & 15) != 14))
            std::abort();

        // The decisions, each once asked for a command and once not.
        std::vector<uint8_t> grid(32 * 32 * 4, in.byte() & 3);
        const uint8_t tables[4] = {in.byte(), in.byte(), in.byte(), in.byte()};
        Tk2DecisionContext c{};
        c.user = &w;
        c.sight = &sight;
        c.scan = &scan;
        c.seed = &seed;
        c.x = (int16_t)(in.byte() % w.width);
        c.y = (int16_t)(in.byte() % w.height);
        c.width = (int16_t)w.width;
        c.height = (int16_t)w.height;
        c.creature_word = in.word();
        c.abilities = in.word();
        c.range = (int16_t)(in.byte() % 8);
        c.party_x = (int16_t)(in.byte() % w.width);
        c.party_y = (int16_t)(in.byte() % w.height);
        c.party_facing = in.byte() & 3;
        c.flags = in.byte();
        c.flags2 = in.byte();
        c.remembered_x = (int16_t)(in.byte() % w.width);
        c.remembered_y = (int16_t)(in.byte() % w.height);
        c.side_test = World::side_test;
        c.creature_value = World::creature_at;
        c.grid = grid.data();
        c.creature_at = World::creature_at;
        c.kind_test = World::kind_test;
        c.ornament_word = World::link_bit;
        c.door = 0xFFFF;
        c.missile_direction = World::missile_direction;
        c.take_abilities = in.byte();
        c.side_mask[0] = 255;
        c.alcove = 0xFFFF;
        c.action_table = tables;
        // Lengths run from 0 to 4 and so never pass the four bytes that both tables share.
        c.action_table_length = in.byte() % 5;
        c.side_table = tables;
        c.side_table_length = in.byte() % 5;
        c.item_test = World::item_test;
        c.container_test = World::link_bit;
        c.match = World::item_test;
        c.possessions = World::possessions;
        c.ai_row = World::ai_row;
        c.key = in.byte();
        c.switch_test = World::link_bit;
        const int action = in.byte(), e = (int8_t)in.byte() % 34, f = (int8_t)in.byte() % 34,
                  g = (int8_t)in.byte() % 5;
        for (int asked = 0; asked < 2; ++asked) {
            const int a = asked ? action | 0x80 : action & 0x7F;
            for (int which = 0; which < 4; ++which) {
                // The filler values make a stray write visible: when no command was asked for,
                // both the command and the word must come back unchanged.
                const Tk2CreatureCommand untouched{0xABCD, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
                Tk2CreatureCommand cmd = untouched;
                int16_t word = 0x5A5A;
                // Each decision starts from its own copy of the context, but the copy is shallow:
                // scan, seed and grid are shared, so changes to them carry over to the next call.
                Tk2DecisionContext fresh = c;
                Tk2DecisionResult dr;
                int got = 0;
                switch (which) {
                case 0: got = tk2_v1_wmproject_19f0_0891(&fresh, a, e, f, g, &cmd, &word, &dr); break;
                case 1: got = tk2_v1_wmproject_19f0_0d10(&fresh, a, e, f, g, &cmd, &word, &dr); break;
                case 2: got = tk2_v1_wmproject_19f0_2165(&fresh, a, e, e, f, g, &cmd, &word, &dr); break;
                default: got = tk2_v1_wmproject_19f0_2813(&fresh, a, e, e, f, g, &cmd, &word, &dr); break;
                }
                if (got != 0 && got != 1) std::abort();
                if (!asked && (!same(cmd, untouched) || word != 0x5A5A)) std::abort();
            }
        }
        uint16_t found = 0;
        Tk2DecisionContext fresh = c;
        tk2_v1_wmproject_19f0_05e8(&fresh, action, action & 1, g, &found, nullptr);
    }
    return 0;
}
