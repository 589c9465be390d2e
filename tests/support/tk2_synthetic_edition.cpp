#include "support/tk2_synthetic_edition.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <mutex>

#include "support/amiga_lzx_builder.h"
#include "support/byte_builders.h"
#include "support/disk_image_builders.h"
#include "support/mac_fork_writers.h"
#include "support/quicktime_writer.h"
#include "support/synthetic_graphics.h"
#include "support/test_support.h"
#include "support/tk2_frame_graphics.h"
#include "support/tk2_graphics_writer.h"
#include "support/tk2_save_builder.h"
#include "support/tk2_save_stream_writer.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "support/zip_builder.h"

namespace gktest {

namespace {

constexpr int kMaps = 7;
constexpr uint16_t kEnd = 0xFFFE;
// The game's own numbers of the floor generator and the animated ornament
// actuators, and the torch's weapon type.
constexpr int kTk2ActGeneratorFloor = 6, kTk2ActAnimatedOrnament = 44;
constexpr uint8_t kTk2TorchType = 11;

struct Build {
    Tk2DungeonWriter w;
    Tk2EditionPlaces p;
    bool dos = true;
    bool big = false;  // records written big-endian (Amiga and Macintosh)

    uint16_t actuator(int type, int data, uint16_t word2 = 0x0004, uint16_t word3 = 0) {
        return w.add_record(3, {(uint16_t)((type & 0x7F) | data << 7), word2, word3});
    }
    // Bytes 2-3 the possessions, byte 4 the type, bytes 6-7 the health,
    // byte 15 bits 0-1 the facing.
    uint16_t creature(int type, uint16_t possessions, int health, int facing) {
        std::vector<uint8_t> b = {(uint8_t)possessions, (uint8_t)(possessions >> 8),
                                  (uint8_t)type, 0, (uint8_t)health, (uint8_t)(health >> 8), 0,
                                  0, 0, 0, 0, 0, 0, (uint8_t)(facing & 3)};
        // The writer stores records as words, which a big-endian file
        // writes high byte first: the byte fields (type, facing) go in
        // swapped so that they land on their own offsets there too.
        if (big) {
            std::swap(b[2], b[3]);
            std::swap(b[12], b[13]);
        }
        return w.add_record_bytes(4, b);
    }
    uint16_t item(int db, int type) {
        if (db == 9) return w.add_record(9, {kEnd, (uint16_t)(type << 1), 0});
        if (db == 14) return w.add_record(14, {kEnd, (uint16_t)type, 0});
        return w.add_record(db, {(uint16_t)type});
    }
    uint16_t text(const std::string &t, int kind, bool message) {
        const uint16_t at = w.add_text(t);
        return w.add_record(2, {(uint16_t)((message ? 1 : 0) | (kind & 3) << 1 | at << 3)});
    }
    // A record's first word after the link names a list (possessions,
    // contents): it gets the chain of `items`.
    void hold(uint16_t owner, const std::vector<uint16_t> &items) {
        w.chain(items[0], std::vector<uint16_t>(items.begin() + 1, items.end()));
        if (items.size() == 1) w.record_words(items[0])[0] = kEnd;
        w.record_words(owner)[1] = items[0];
    }

    bool pillar(int x, int y) const { return x % 4 == 0 && y % 4 == 0; }

    void carve(int m) {
        const Tk2MapSpec &s = w.map(m);
        for (int x = 1; x < s.width - 1; ++x) {
            for (int y = 1; y < s.height - 1; ++y) {
                if (!pillar(x, y)) w.set_square(m, x, y, kTk2Floor);
            }
        }
    }

    bool is_wall_spot(int m, int x, int y) const {
        const Tk2MapSpec &s = w.map(m);
        const bool border = x == 0 || y == 0 || x == s.width - 1 || y == s.height - 1;
        const bool corner = (x == 0 || x == s.width - 1) && (y == 0 || y == s.height - 1);
        return (border && !corner) || (!border && pillar(x, y));
    }

    // The next unmarked wall (walls = true) or floor square of a map, in
    // column order; false when none is left.
    bool next(int m, bool walls, int *ox, int *oy) {
        const Tk2MapSpec &s = w.map(m);
        for (int x = 0; x < s.width; ++x) {
            for (int y = 0; y < s.height; ++y) {
                if (w.marked(m, x, y)) continue;
                const uint8_t type = w.square(m, x, y) >> 5;
                if (walls ? (type == kTk2Wall && is_wall_spot(m, x, y)) : type == kTk2Floor) {
                    *ox = x;
                    *oy = y;
                    return true;
                }
            }
        }
        return false;
    }

    // Roots of the file tables per map and database (the lists a G1 map
    // gives have caps).
    int roots(int m, int db) const {
        int n = 0;
        const Tk2MapSpec &s = w.map(m);
        for (int x = 0; x < s.width; ++x) {
            for (int y = 0; y < s.height; ++y) {
                const uint16_t r = w.root(m, x, y);
                if (!w.marked(m, x, y) || r >= 0xFFFE) continue;
                const int d = (r >> 10) & 15;
                if ((db < 0 || d == db) && (r & 0x3FF) < (uint16_t)w.record_count(d)) ++n;
            }
        }
        return n;
    }
    int file_roots() const {
        int n = 0;
        for (int m = 0; m < w.map_count(); ++m) n += roots(m, -1);
        return n;
    }

    // Places a record made by `make` on the maps in turn (map 0 is left as
    // the features made it), walls first when asked, within a cap per map.
    template <typename Make>
    bool spread(int count, bool walls_first, int db, int cap, Make make) {
        static const int order[] = {1, 2, 3, 4, 6, 5};
        for (int placed = 0; placed < count;) {
            bool any = false;
            for (int m : order) {
                if (m >= w.map_count() || (db >= 0 && roots(m, db) >= cap)) continue;
                int x, y;
                if (!(walls_first && next(m, true, &x, &y)) && !next(m, false, &x, &y)) continue;
                w.place(make(), m, x, y, (x + y) & 3);
                any = true;
                if (++placed == count) break;
            }
            if (!any) return false;
        }
        return true;
    }

    void maps() {
        const int sizes[kMaps][2] = {{24, 24}, {24, 24}, {24, 24}, {20, 20},
                                     {20, 20}, {16, 16}, {8, 8}};
        for (int m = 0; m < kMaps; ++m) {
            Tk2MapSpec s;
            s.width = sizes[m][0];
            s.height = sizes[m][1];
            s.origin_x = m < 3 ? 2 : 4;
            s.origin_y = m < 3 ? 3 : 4;
            s.level = m;
            s.style = m % 4;
            s.door_a = 1 + m % 3;
            s.door_b = 4;
            s.door_a_present = true;
            s.door_b_present = m >= 1;
            if (m == kMaps - 1) s.light = p.dark_term;
            // The last map lies at the end of the map data, where no list
            // may follow.
            if (m < kMaps - 1) {
                s.wall_ornaments = {(uint8_t)(1 + m % 4), 5, 6};
                s.floor_ornaments = {7};
                s.door_ornaments = {8, 9};
            }
            w.add_map(s);
            carve(m);
        }
    }

    void features() {
        w.set_party(p.start_x, p.start_y, p.start_facing);
        // Map 0, outdoors: stairs down, a door with a button, champion
        // mirrors, items of every database, a container with contents, a
        // missile and a cloud, a decoration text, a creature group.
        w.set_square(0, p.stairs_x, p.stairs_y, kTk2Stairs, 0);
        w.set_square(1, p.stairs_x, p.stairs_y, kTk2Stairs, 4);  // bit 2: the way up
        w.set_square(0, 8, 5, kTk2Door, 4);
        w.place(w.add_record(0, {(uint16_t)(1 << 1)}), 0, 8, 5);
        w.place(actuator(kTk2ActButton, 1, 0x0004, (uint16_t)(8 << 6 | 5 << 11)), 0, 8, 4, 2);
        // The hall of mirrors: champion 0 behind the corner (0, 0), where
        // the original layout finds the champion that joins at once;
        // champions 1 and 2 in the west wall facing east; champion 3 in the
        // wall straight ahead of the start, facing it (x, y, facing). The
        // mirrors are found in column order, so champion n is mirror n.
        w.set_square(0, p.start_x + 1, p.start_y, kTk2Wall);
        const int mirror_at[4][3] = {{0, 0, 1}, {0, 9, 1}, {0, 10, 1}, {p.start_x + 1, p.start_y, 3}};
        for (int c = 0; c < 4; ++c)
            w.place(actuator(kTk2ActMirror, c), 0, mirror_at[c][0], mirror_at[c][1], mirror_at[c][2]);
        // A sword lies before the mirrors of champions 0, 2 and 3, on the
        // cell of the mirror's square that faces the party choosing it.
        w.place(item(5, 2), 0, 0, 0, 3);
        w.place(item(5, 3), 0, 0, 10, 1);
        w.place(item(5, 4), 0, p.start_x + 1, p.start_y, 3);
        int x = 6;
        for (int db : {5, 6, 7, 8, 10}) w.place(item(db, 1 + db), 0, x++, 7);
        const uint16_t chest = item(9, 1);
        hold(chest, {item(5, 3), item(8, 2), item(10, 4)});
        w.place(chest, 0, 6, 9);
        w.place(item(14, 2), 0, 10, 10);
        w.place(w.add_record(15, {0x0102}), 0, 10, 11);
        w.place(text("THE HALL OF MIRRORS", 1, false), 0, 4, 4, 1);
        // A group of three moving creatures five squares south of the start,
        // facing it: the entrance map's creatures that think in play.
        // The first carries a cloak.
        for (int i = 0; i < 3; ++i) {
            const uint16_t c = creature(2, kEnd, 40, 0);
            if (i == 0) hold(c, {item(6, 3)});
            w.place(c, 0, p.group_x + 2 * i, p.group_y);
        }

        // Map 1: stairs up, a pit over map 2, the teleporter pair each
        // followed by a type-39 actuator, doors of both types, a counter, a
        // relay, a tick generator, a push-button floor, a cross-map wall and
        // a wall text.
        w.set_square(1, p.pit_x, p.pit_y, kTk2Pit, 8);
        const int tx[2] = {p.teleporter_a_x, p.teleporter_b_x},
                  ty[2] = {p.teleporter_a_y, p.teleporter_b_y};
        for (int i = 0; i < 2; ++i) {
            w.set_square(1, tx[i], ty[i], kTk2Teleporter, 8);
            const int o = 1 - i;
            // Scope bit 14: the teleporter takes the party.
            w.place(w.add_record(1, {(uint16_t)(tx[o] | ty[o] << 5 | 2 << 13), (uint16_t)(1 << 8)}),
                    1, tx[i], ty[i]);
            w.place(actuator(kTk2ActAfterTeleport, i), 1, tx[i], ty[i]);
        }
        w.set_square(1, p.counted_door_x, p.counted_door_y, kTk2Door, 0);
        w.place(w.add_record(0, {(uint16_t)(1 | 2 << 1)}), 1, p.counted_door_x, p.counted_door_y);
        w.set_square(1, 6, 14, kTk2Door, 4);
        w.place(w.add_record(0, {(uint16_t)(1 << 1 | 1 << 5)}), 1, 6, 14);
        w.place(actuator(kTk2ActButton, 2, 0x0004, (uint16_t)(6 << 6 | 14 << 11)), 1, 4, 12, 1);
        w.place(actuator(kTk2ActFloorPlate, 0, 0x0004, (uint16_t)(6 << 6 | 14 << 11)), 1, 10, 13);
        // The clock: a tick generator, off until a set reaches it (a new
        // game starts those that are on), then every 16 ticks sends a set
        // to the relay, which passes it on 3 ticks later to the counter of
        // 3; at 0 the counter sends a clear that closes the open door.
        const auto to = [](int x, int y, int cell) { return (uint16_t)(cell << 4 | x << 6 | y << 11); };
        w.place(actuator(kTk2ActCounter, 3, (uint16_t)(0x0004 | 1 << 3), to(p.counted_door_x, p.counted_door_y, 0)), 1,
                p.counter_x, p.clock_y, 2);
        w.place(actuator(kTk2ActRelay, 3, 0x0004, to(p.counter_x, p.clock_y, 2)), 1, p.relay_x, p.clock_y, 2);
        w.place(actuator(kTk2ActTickGenerator, 2, 0x0000, to(p.relay_x, p.clock_y, 2)), 1, p.clock_x, p.clock_y, 2);
        w.place(actuator(kTk2ActCrossMap, 2, 0x0004, (uint16_t)(20 << 6 | 20 << 11)), 1, 20, 20, 0);
        w.place(text("BEWARE THE PIT.", 1, false), 1, 8, 16, 3);

        // Map 1: what the running game's generators, ornaments and minions
        // act on; map 6 dark with a torch to light it.
        w.place(actuator(kTk2ActGeneratorFloor, 2, 0x0044), 1, p.generator_x, p.generator_y);
        w.place(actuator(kTk2ActAnimatedOrnament, 0, (uint16_t)(0x0040 | 2 << 12)), 1, p.ornament_x,
                p.ornament_y, 2);
        w.place(item(9, 2), 1, p.minion_item_x, p.minion_item_y);
        w.place(item(5, kTk2TorchType | 15 << 10), kMaps - 1, p.torch_x, p.torch_y);

        // Map 2: static and moving creatures with possessions.
        for (int i = 0; i < 4; ++i) {
            const uint16_t first = item(i % 2 ? 10 : 5, 2 + i), second = item(6, 1 + i);
            const uint16_t c = creature(i % 2 ? 5 : 2, kEnd, 40 + 10 * i, i);
            hold(c, {first, second});
            w.place(c, 2, 5 + 4 * i, 6);
        }

        // Map 5: its seven texts.
        const char *const lines[7] = {"WELCOME TRAVELLER.", "THE STORM COMES.", "SEEK THE TOWER.",
                                      "A KEY LIES BELOW.",  "TURN BACK.",       "THE WAY IS OPEN.",
                                      "REST HERE."};
        const int spots[7][2] = {{4, 4}, {8, 4}, {12, 4}, {4, 8}, {8, 8}, {12, 8}, {4, 12}};
        for (int i = 0; i < 7; ++i)
            w.place(text(lines[i], 0, true), 5, spots[i][0], spots[i][1], i & 3);

        // Map 2: a wall shooter in the east wall facing west along the row
        // of the last creature, which a spell of energy 100 losing 1 a
        // square reaches, and free missile and cloud records for what flies
        // and lingers.
        w.place(actuator(kTk2ActSpellShooter, 3, 0x0000, (uint16_t)(100 << 4 | 1 << 12)), 2, p.shooter_x,
                p.shooter_y, 3);
        for (int i = 0; i < 4; ++i) w.add_record(14, {0, 0, 0});
        for (int i = 0; i < 4; ++i) w.add_record(15, {0});
        w.set_spare_things(32);  // room to list the squares a missile flies over
    }

    bool fill(std::string *why) {
        // The file tables of actuators and creatures first: the extension
        // records follow them.
        const int creatures = kTk2G1Creatures - w.record_count(4);
        int type = 0;
        if (!spread(creatures, false, 4, 60, [&] {
                const int t = type++;
                return creature(1 + t % 7, kEnd, 30, t);
            })) {
            return *why = "no room for the creatures", false;
        }
        const int actuators = kTk2G1Actuators - w.record_count(3);
        int k = 0;
        if (!spread(actuators, true, 3, 240,
                    [&] { return actuator(kTk2ActDecoration, k++ % 16); })) {
            return *why = "no room for the actuators", false;
        }
        if (dos) {
            std::vector<uint16_t> ext_act, ext_cre;
            for (int i = 0; i < kTk2ExtActuators; ++i) {
                ext_act.push_back(w.add_extension_record(
                    3, {(uint16_t)(kTk2ActDecoration | (i % 32) << 7), 0, 0}));
            }
            for (int i = 0; i < kTk2ExtCreatures; ++i) {
                ext_cre.push_back(w.add_extension_record(4, {kEnd, (uint16_t)(1 + i % 5), 20}));
            }
            size_t a = 0, c = 0;
            if (!spread(174, true, -1, 0, [&] { return ext_act[a++]; }))
                return *why = "no room for extension roots", false;
            for (int m : {3, 4}) {
                for (int i = 0; i < 14; ++i) {
                    int x, y;
                    if (!next(m, false, &x, &y))
                        return *why = "no room for extension creatures", false;
                    w.place(ext_cre[c++], m, x, y);
                }
            }
            // Roots that name no record: past the potion and miscellaneous
            // tables, which the known dungeon has five of.
            for (int i = 0; i < 5; ++i) {
                int x, y;
                if (!next(2, false, &x, &y)) return *why = "no room for unresolved roots", false;
                w.set_raw_root(2, x, y, (uint16_t)((i % 2 ? 10 : 8) << 10 | (1000 + i)));
            }
        }
        // Items until the file roots reach the known count.
        const int want = dos ? 676 : file_roots() + 60;
        static const int dbs[] = {6, 7, 8, 10, 5, 9};
        int turn = 0;
        while (file_roots() < want) {
            const int db = dbs[turn % 6];
            const int cap = db == 5 ? 30 : db == 9 ? 15 : 1000;
            if (!spread(1, false, db, cap, [&] { return item(db, 1 + turn % 9); })) {
                return *why = "no room for items", false;
            }
            ++turn;
        }
        return true;
    }
};

// A P3 program header that passes the program check, then filler.
std::string p3_program(size_t size, uint32_t seed) {
    std::string b(size, '\0');
    for (size_t i = 128; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        b[i] = (char)(seed >> 24);
    }
    b[0] = 'P';
    b[1] = '3';
    put_le16(b, 2, 1);
    put_le16(b, 4, 128);
    put_le32(b, 6, (uint32_t)size);
    put_le32(b, 12, 128);  // run-time parameters
    put_le32(b, 16, 16);
    put_le32(b, 20, 0);  // no relocations
    put_le32(b, 24, 0);
    put_le32(b, 38, 144);  // image
    put_le32(b, 42, (uint32_t)size - 144);
    put_le32(b, 46, 0);  // no symbols
    put_le32(b, 50, 0);
    put_le32(b, 104, 0x400);
    put_le32(b, 116, (uint32_t)size);
    return b;
}

// A floor item of 20 x 12: an oval on the transparent colour 10, banded
// in colours of its kind and type that never are 10 themselves.
std::vector<uint8_t> floor_item(int kind, int type) {
    constexpr int w = 20, h = 12;
    std::vector<uint8_t> p((size_t)w * h, 10);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = 2 * x + 1 - w, dy = 2 * y + 1 - h;
            if (dx * dx * h * h + dy * dy * w * w > w * w * h * h) continue;
            int v = 1 + (kind * 3 + type + x / 5 + y / 4) % 15;
            if (v == 10) v = 15;
            p[(size_t)y * w + (size_t)x] = (uint8_t)v;
        }
    return p;
}

std::vector<uint8_t> pattern(int w, int h, int colours, int seed) {
    std::vector<uint8_t> p((size_t)w * (size_t)h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Bands with a corner mark, so no picture equals its mirror.
            const int v = (x < 2 && y < 2) ? seed : (y / 3 + x / 7 + seed);
            p[(size_t)y * (size_t)w + (size_t)x] = (uint8_t)(v % colours);
        }
    }
    return p;
}

std::vector<uint8_t> ramp(int colours) {
    std::vector<uint8_t> rgb;
    for (int c = 0; c < colours; ++c) {
        rgb.push_back((uint8_t)(c * 255 / (colours - 1)));
        rgb.push_back((uint8_t)((c * 97) % 256));
        rgb.push_back((uint8_t)(255 - c * 255 / (colours - 1)));
    }
    return rgb;
}

// The start-up's pictures: the title and menu screen (5, 0, 4) and the
// credits (5, 0, 1), 4-bit with their colour maps (version 4 files: IMG6,
// whose colours are their own slots), each with its record of 16 colours
// (5, 0, 9, sub: index, red, green, blue), or (the PC form) the title as
// bare 320 x 200 bytes; the start menu's rects (new game 407,
// resume 409, 411, 434 and 2) each at its point over an area of its size;
// and four spells of class 2 with their seven words and names.
std::vector<Tk2RectRow> add_startup_screens(Tk2GraphicsWriter &g, bool version4, bool raw_title) {
    const std::vector<uint8_t> menu = tk2_start_menu_picture();
    std::vector<uint8_t> credits(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) credits[(size_t)(y * 320 + x)] = (uint8_t)(((x / 16) ^ (y / 10)) % 16);
    // A corner mark, so that neither picture equals its mirror.
    credits[0] = credits[1] = 15;
    std::vector<uint8_t> menu_map(16), credits_map(16);
    for (int i = 0; i < 16; ++i) {
        menu_map[(size_t)i] = (uint8_t)(64 + i);
        credits_map[(size_t)i] = (uint8_t)(32 + 2 * i);
    }
    auto colours = [](int shift) {
        std::vector<uint8_t> record;
        for (int i = 0; i < 16; ++i) {
            record.push_back((uint8_t)i);
            record.push_back((uint8_t)(i * 16 + shift));
            record.push_back((uint8_t)(255 - i * 16));
            record.push_back((uint8_t)((i * 48 + shift) & 0xFF));
        }
        return record;
    };
    if (raw_title) {
        g.add({5, 0, 7, 4}, menu);
    } else if (version4) {
        g.add_img6(5, 0, 4, 320, 200, menu);
    } else {
        g.add_image4(5, 0, 4, 320, 200, menu, menu_map);
    }
    g.add({5, 0, 9, 4}, colours(8));
    if (version4) {
        g.add_img6(5, 0, 1, 320, 200, credits);
    } else {
        g.add_image4(5, 0, 1, 320, 200, credits, credits_map);
    }
    g.add({5, 0, 9, 1}, colours(12));

    std::vector<Tk2RectRow> rows;
    auto rect = [&](int n, int x, int y, int w, int h) {
        rows.push_back({(uint16_t)n, 1, (uint16_t)(1000 + n), (int16_t)x, (int16_t)y});
        rows.push_back({(uint16_t)(1000 + n), 9, 0, (int16_t)w, (int16_t)h});
    };
    rect(2, 8, 8, 304, 184);
    rect(407, 96, 112, 128, 16);
    rect(409, 96, 136, 128, 16);
    rect(411, 96, 160, 128, 16);
    rect(434, 280, 176, 32, 16);

    static const char *const k_spell_names[4] = {"LIGHT", "WARD", "HEAL", "BOLT"};
    for (int id = 0; id < 4; ++id) {
        for (int kind = 1; kind <= 7; ++kind)
            g.add_word(2, (uint8_t)id, (uint8_t)kind, (uint16_t)(0x100 * (id + 1) + kind));
        g.add_text(2, (uint8_t)id, 24, k_spell_names[id]);
    }
    return rows;
}

// A short tune of our own as a standard MIDI file of one track, 96 ticks a
// quarter: the instrument (a sustained one, so that the tune sounds without
// a gap), then each note a quarter long, and the track's end.
std::vector<uint8_t> tune(uint8_t program, std::initializer_list<uint8_t> notes) {
    std::vector<uint8_t> track = {0x00, 0xC0, program};
    for (const uint8_t n : notes) track.insert(track.end(), {0x00, 0x90, n, 100, 0x60, 0x80, n, 0});
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 0};
    put_be32(file, 18, (uint32_t)track.size());
    // Made whole first: g++ 12 at -O2 takes an insert at the end of this
    // short vector for a write past it (-Warray-bounds).
    file.resize(file.size() + track.size());
    std::copy(track.begin(), track.end(), file.end() - (std::ptrdiff_t)track.size());
    return file;
}

// The graphics data the data layer reads: global flags, palettes, the
// substitute image, doors, map styles, pits, ornaments and animations,
// creatures and items with their masks, container orders, names, champion
// data, sounds; pictures in every encoding of the version.
// The Amiga form (`amiga`, version 5 big-endian) draws with the physical
// 16-colour interface palette of its status area, so its pictures are all
// of 16 colours.
std::vector<uint8_t> graphics(int version, bool big, bool raw_title = false,
                              const std::function<void(Tk2GraphicsWriter &)> &more = nullptr,
                              bool amiga = false, const std::vector<Tk2RectRow> &more_rects = {}) {
    Tk2GraphicsWriter g(version, big);
    g.set_global_flags(0x0008);
    const bool towns = version == 4;
    const bool sixteen = towns || amiga;
    // The installer's six disks hold the archive stored, unpacked: the
    // Amiga file keeps the smaller band of the FM Towns one.
    if (amiga) g.set_minimum_size(2097152 + 4096);
    std::vector<uint8_t> identity(16);
    for (int i = 0; i < 16; ++i) identity[(size_t)i] = (uint8_t)(i * 3);
    auto pixels4 = [&](uint8_t cat, uint8_t index, uint8_t sub, int w, int h, const std::vector<uint8_t> &px,
                       int encoding) {
        if (towns)
            return encoding % 2 ? g.add_img2(cat, index, sub, w, h, px)
                                : g.add_img6(cat, index, sub, w, h, px);
        return encoding % 2 ? g.add_img3(cat, index, sub, w, h, px, identity)
                            : g.add_image4(cat, index, sub, w, h, px, identity);
    };
    auto picture4 = [&](uint8_t cat, uint8_t index, uint8_t sub, int w, int h, int seed, int encoding) {
        return pixels4(cat, index, sub, w, h, pattern(w, h, 16, seed), encoding);
    };
    auto picture8 = [&](uint8_t cat, uint8_t index, uint8_t sub, int w, int h, int seed, int mode) {
        if (sixteen) return picture4(cat, index, sub, w, h, seed, mode);
        const std::vector<uint8_t> px = pattern(w, h, 256, seed);
        return mode == 0 ? g.add_image8(cat, index, sub, w, h, px)
                         : g.add_img9(cat, index, sub, w, h, px, mode);
    };
    // A floor (flagstones widening towards the party) or a ceiling (beams
    // across) filling half the dungeon view, in colours of the style.
    auto plane = [&](uint8_t cat, uint8_t index, uint8_t sub, int seed, int mode, bool floor) {
        constexpr int w = 224, h = 68;
        if (sixteen) return picture4(cat, index, sub, w, h, seed, mode);
        std::vector<uint8_t> px((size_t)w * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int depth = floor ? 4 + y / 4 : 4 + (h - 1 - y) / 4;
                const bool joint = floor ? (x * 8 / depth) % 8 == 0 || y % (2 + y / 8) == 0
                                         : y % 9 == 0 || x % 28 == 0;
                const int base = floor ? 150 + 16 * (seed % 4) : 20 + 16 * (seed % 4);
                px[(size_t)y * w + x] = (uint8_t)(joint ? base + 12 : base + (x / 28 + y / 9) % 3);
            }
        return mode == 0 ? g.add_image8(cat, index, sub, w, h, px) : g.add_img9(cat, index, sub, w, h, px, mode);
    };
    // Palettes: the interface palette, one per map style. The interface's
    // colour 0, what the screen shows where nothing is drawn, is black.
    auto interface = [](int colours) {
        std::vector<uint8_t> rgb = ramp(colours);
        rgb[0] = rgb[1] = rgb[2] = 0;
        return rgb;
    };
    if (towns) {
        g.add_palette16(1, 0, interface(16), 6);
        for (int s = 0; s < 4; ++s) g.add_palette16(8, (uint8_t)s, ramp(16), 6);
    } else {
        // The Amiga's interface palette is its status area's own.
        if (!amiga) g.add_palette256(1, 0, 254, interface(256), identity);
        for (int s = 0; s < 4; ++s) g.add_palette256(8, (uint8_t)s, 0, ramp(256), identity);
    }
    // The substitute image every missing picture falls back to.
    picture8(21, 254, 254, 16, 16, 1, 0);
    // The interface rect table's scene rows: the dungeon view (698 in 699,
    // 224 x 136) with the ceiling (700) and floor (701) planes on it.
    const std::vector<Tk2RectRow> scene_rects = {
        {698, 1, 699, 0, 0}, {699, 9, 0, 224, 136}, {700, 11, 698, 0, 0}, {701, 14, 698, 0, 0}};
    // Map styles: walls, floor and ceiling, in each IMG9 mode; pit words;
    // the scene's floor plane and its first control word. Floor and
    // ceiling are each half the dungeon view, as a player sees them.
    for (int s = 0; s < 4; ++s) {
        plane(8, (uint8_t)s, 0, s + 5, 0, true);
        g.add_word(8, (uint8_t)s, 100, 10);
        plane(8, (uint8_t)s, 1, s, s % 4, false);
        picture8(8, (uint8_t)s, 2, 224, 36, s + 1, (s + 1) % 4);
        picture8(8, (uint8_t)s, 3, 224, 24, s + 2, (s + 2) % 4);
        g.add_word(8, (uint8_t)s, 20, (uint16_t)(2 + s));   // pit depth of the style
        // Bit 5: an outdoor style; bit 4: a dark map's level is worked out
        // (the dark map has style 2).
        g.add_word(8, (uint8_t)s, 101, s == 0 ? 0x20 : s == 2 ? 0x10 : 0);
        g.add_word(8, (uint8_t)s, 102, s == 0 ? 1 : 0);     // weather zone: outdoors 1
        // The FM Towns side panel of every style (the frame graphics give
        // style 1's), outdoors as below ground.
        if (towns && s != 1) picture4(8, (uint8_t)s, 245, 78, 144, s + 9, 0);
    }
    // Doors 1-4: the panel of each side (a door record's side bit picks
    // one), an open overlay on it, strength and animation.
    for (int d = 1; d <= 4; ++d) {
        picture4(14, (uint8_t)d, 0, 48, 40, d + 1, d);
        const uint16_t base = picture4(14, (uint8_t)d, 1, 48, 40, d, d);
        // Entry 2 is also the door three squares ahead: the FM Towns form,
        // which has no overlay images, gives it a picture of its own.
        if (!towns) {
            std::vector<uint8_t> over = pattern(48, 40, 16, d + 5);
            for (size_t i = 0; i < over.size(); i += 3) over[i] = 0xFF;
            g.add_img3_overlay(14, (uint8_t)d, 2, 48, 40, over, base, identity);
        } else {
            picture4(14, (uint8_t)d, 2, 48, 40, d + 5, 0);
        }
        g.add_word(14, (uint8_t)d, 15, (uint16_t)(60 + 20 * d));  // DoorStrength
        g.add_word(14, (uint8_t)d, 32, d == 4 ? 1 : 0);           // AnimatedMirroredDoor
    }
    // Wall ornaments 1-9: the picture, its placement words and offset; 5 is
    // animated.
    for (int o = 1; o <= 9; ++o) {
        picture4(9, (uint8_t)o, 1, 32, 24, o, o);
        for (uint8_t sub : {4, 5, 7, 10}) g.add_word(9, (uint8_t)o, sub, (uint16_t)(o * 10 + sub));
        g.add_offset(9, (uint8_t)o, 253, (int8_t)(o - 5), (int8_t)(2 * o));
        if (o == 5) {
            g.add_word(9, 5, 6, 4);  // Animation: four frames
            for (int f = 0; f < 4; ++f) picture4(9, 5, (uint8_t)(20 + f), 32, 24, 20 + f, f);
            g.add_text(9, 5, 0, "0123");
        }
    }
    // Creatures 1-7: the picture of sub 249, words and their item masks.
    for (int c = 1; c <= 7; ++c) {
        picture4(15, (uint8_t)c, 249, 64, 32, c, c);
        g.add_word(15, (uint8_t)c, 1, (uint16_t)(c % 2));  // AI flags: static when bit 0
        if (c % 2 == 0) {
            g.add_word(15, (uint8_t)c, 5, 23);  // a moving creature's AI row
            // Its commands: every one plays sequence 0, a single command
            // frame whose byte 3 (its high nibble the base delay) queues the
            // next think 15 ticks later: a step or a blow every 15 ticks,
            // slower than the party walks.
            g.add({15, (uint8_t)c, 8, 251}, {0xFF, 0xFF, 0, 0});
            g.add({15, (uint8_t)c, 7, 252}, {0, 0x0F, 0x80, 0xF0});
            g.add_word(15, (uint8_t)c, 10, 257 << 7);  // it dies leaving a coin
        }
        g.add_text(15, (uint8_t)c, 8, "W1 W2 M4");         // items the creature takes
        // Its name, which the status line tells a fight with.
        static const char *const names[8] = {"", "GLOOM MITE", "BOG HOUND", "ASH WISP", "STONE GRUB",
                                             "MIRE CRAB", "DUSK MOTH", "THORN IMP"};
        g.add_text(15, (uint8_t)c, 24, names[c], true);
    }
    // The moving creatures' AI row, one byte a word: the runtime's own row
    // but for a defence a new champion's accuracy can beat, so that the
    // party's blows land as well as miss.
    {
        Tk2AiDefinition row = tk2_v1_table_1d296c[23];
        row.bytes[8] = 8;  // defence
        for (int j = 0; j < 36; ++j)
            if (row.bytes[j]) g.add_word(25, 23, (uint8_t)j, row.bytes[j]);
    }
    // Items: weapons 16, clothing 17, scrolls 18, potions 19, containers 20,
    // miscellaneous 21; names and pictures.
    static const char *const kinds[6] = {"SWORD", "CLOAK", "SCROLL", "FLASK", "CHEST", "COIN"};
    const auto cat_of = [](int k) { return (uint8_t)(16 + k); };
    for (int k = 0; k < 6; ++k) {
        for (int t = 1; t <= 10; ++t) {
            const uint8_t cat = (uint8_t)(16 + k);
            g.add_text(cat, (uint8_t)t, 0, std::string(kinds[k]) + " " + std::to_string(t));
            if (t <= 3) picture4(cat, (uint8_t)t, 249, 16, 16, k + t, t);
        }
        // What lies on the floor is drawn from sub-image 0 of its item type:
        // every type the dungeon lays down gets one (0-11; a container's
        // type is its kind times 8, up to 24).
        // In a hand or under the pointer it is drawn from sub-image 24.
        for (int t = 0; t <= 24; ++t) {
            if (t > 11 && (k != 4 || t % 8 != 0)) continue;
            pixels4(cat_of(k), (uint8_t)t, 0, 20, 12, floor_item(k, t), t);
            pixels4(cat_of(k), (uint8_t)t, 24, 16, 16, pattern(16, 16, 16, 3 * k + t), t);
        }
    }
    // Weapons fit no body slot: only the hands and the backpack take them.
    for (int t = 0; t <= 10; ++t) g.add_word(16, (uint8_t)t, 4, 0);
    g.add_word(16, kTk2TorchType, 0, 0x10);  // the torch gives light
    // The swords that lie before the mirrors (types 2-4) come into a new
    // champion's hand, and the one south-east of the start (type 6) into
    // the hand of a champion who takes it; the first command of that action
    // hand strikes the creature ahead.
    // Its word 1, without which no blow is struck, is the sword's weight.
    // The second command throws the sword.
    for (int t : {2, 3, 4, 6}) {
        g.add_text(16, (uint8_t)t, 8, "CM8:SK0:BZ8:TR4:TA6:EX1:NC0:RP0:DM200:PB3", true);
        g.add_text(16, (uint8_t)t, 9, "CM32:WH0:SK0:BZ40:TR4:TA6:EX1:NC0:ST2:RP0:AT0", true);
        g.add_word(16, (uint8_t)t, 1, 10);
    }
    // The missile of the one-rune spell of the second row (missile type 4)
    // flies drawn from class 13: its flight word and its picture (sub-image
    // 249, as every flying thing's). The wall shooter's spell has none.
    g.add_word(13, 4, 1, 1);
    picture4(13, 4, 249, 16, 16, 7, 0);
    g.add_text(20, 1, 9, "W M P");  // the order of the chest's contents
    // Champions 0-3: name, the revival block (26 words: hit points,
    // stamina, mana, seven statistics, sixteen skill levels) and the name
    // with its title as a command string.
    for (int c = 0; c < 4; ++c) {
        static const char *const names[4] = {"ALMER", "BRISK", "CORVA", "DELL"};
        g.add_text(22, (uint8_t)c, 0, names[c]);
        // The block's words are in the file's byte order, as every other
        // record of a big-endian edition.
        std::vector<uint8_t> block(52);
        auto word = [&](int i, int v) { put16(block, 2 * (size_t)i, (uint32_t)v, big); };
        word(0, 40 + c);
        word(1, 30 + c);
        word(2, 10 + c);
        for (int i = 3; i < 10; ++i) word(i, 28 + i + c);
        for (int i = 10; i < 26; ++i) word(i, (i + c) % 3);
        g.add_data(22, (uint8_t)c, 0, block);
        g.add_text(22, (uint8_t)c, 24, std::string(names[c]) + " OF THE HALL", true);
        // The champion's own command, which an empty hand strikes with: a
        // blow at the creature ahead, lighter than a sword's.
        g.add_text(22, (uint8_t)c, 8, "CM8:SK0:BZ4:TR4:TA4:EX1:NC0:RP0:DM220:PB2", true);
        // Editions after the FM Towns one load the sounds of the chosen
        // champions only, from each champion's own group: a voice each.
        if (!towns) {
            std::vector<uint8_t> voice(600 + 100 * (size_t)c);
            for (size_t i = 0; i < voice.size(); ++i)
                voice[i] = (uint8_t)(128 + (int)((i * (size_t)(c + 2)) % 24) - 12);
            g.add_sound(22, (uint8_t)c, 1, voice);
        }
    }
    // A command string, scrambled by the global flags.
    g.add_text(3, 0, 1, "ST12 MV04 DR01", true);
    // Sounds.
    for (int s = 1; s <= 3; ++s) {
        std::vector<uint8_t> pcm(800 * (size_t)s);
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = (uint8_t)(128 + ((i * (size_t)s) % 32) - 16);
        g.add_sound(7, (uint8_t)s, 0, pcm);
    }
    const std::vector<Tk2RectRow> startup_rects = add_startup_screens(g, towns, raw_title);
    // One rect table per file (a reader takes the first record of a key):
    // what a running game's whole frame draws from (DOS and FM Towns) takes
    // the start menu's rects in; the other forms get the scene's and the
    // start menu's rows alone.
    // What every form's doors are drawn with: per distance in front of the
    // party (three, two, one, none) ten panel rects (closed, the three
    // opening states and the halves of a split door) and the side frames'
    // rects, anchored in the view; each door's colour key, the maps' door
    // ornaments and each map style's door frames.
    std::vector<Tk2RectRow> rows = startup_rects;
    rows.insert(rows.end(), more_rects.begin(), more_rects.end());
    {
        const int16_t at[4][2] = {{100, 48}, {88, 40}, {72, 32}, {56, 20}};
        const uint16_t bases[4] = {3730, 3760, 3790, 3810};
        // An opening panel rises a quarter of its height a state; the
        // halves of a split one part sideways.
        for (int d = 0; d < 4; ++d)
            for (int k = 0; k < 10; ++k) {
                const int state = k == 0 ? 0 : (k - 1) % 3 + 1;
                const int dx = k < 4 ? 0 : k < 7 ? -6 * state : 6 * state, dy = k < 4 ? -8 * state : 0;
                rows.push_back({(uint16_t)(bases[d] + k), 1, 698, (int16_t)(at[d][0] + dx),
                                (int16_t)(at[d][1] + dy)});
            }
        for (int cell : {0, 3, 6, 11}) {
            rows.push_back({(uint16_t)(5010 + 25 * cell), 1, 698, (int16_t)(80 - 4 * cell), 36});
            rows.push_back({(uint16_t)(5014 + 25 * cell), 1, 698, (int16_t)(140 + 4 * cell), 36});
        }
        for (int d = 1; d <= 4; ++d) g.add_word(14, (uint8_t)d, 4, 10);
        for (int o : {8, 9})
            for (int sub = 0; sub <= 2; ++sub) picture4(11, (uint8_t)o, (uint8_t)sub, 16, 8, o + sub, 0);
        // A frame is its two posts; colour 10, the doors' key, between.
        for (int s = 0; s < 4; ++s)
            for (int field : {6, 7, 8, 9, 10, 11, 12, 211, 212}) {
                std::vector<uint8_t> frame(16 * 20, 10);
                for (int y = 0; y < 20; ++y)
                    for (int x : {0, 1, 14, 15}) frame[(size_t)(16 * y + x)] = (uint8_t)((field + s + y) % 8);
                if (towns) g.add_img6(8, (uint8_t)s, (uint8_t)field, 16, 20, frame);
                else g.add_image4(8, (uint8_t)s, (uint8_t)field, 16, 20, frame, identity);
            }
    }
    // One rect table per file (a reader takes the first record of a key):
    // what a running game's whole frame draws from takes the start menu's
    // and the doors' rects in.
    if (!big) {
        // The FM Towns pointer finds an open action hand's first command at
        // rect 63, at the screen's bottom right clear of every other rect.
        if (towns) {
            rows.push_back({63, 1, 1063, 300, 180});
            rows.push_back({1063, 9, 0, 15, 10});
            // The character sheet covers the dungeon view.
            rows.push_back({494, 1, 698, 0, 0});
        }
        tk2_add_frame_graphics(g, version, rows);
    } else {
        // The Macintosh character sheet covers the dungeon view too.
        if (!amiga) rows.push_back({494, 1, 698, 0, 0});
        tk2_add_frame_graphics(g, version, rows, true, amiga);
        // The Amiga interface holds the creature animation table among the
        // tables its running game checks for: one still frame, where every
        // creature's animation starts, and the table's 84-byte index.
        if (amiga) {
            std::vector<uint8_t> table(4 + 88, 0);
            put_le16(table, 4, 84);
            g.add({1, 0, 6, 0}, table);
        }
    }
    // The PC form's music (class 4, type 3): the start menu's song (music
    // 0) and the one the song list gives the entrance map (music 1).
    if (raw_title) {
        g.add({4, 0, 3, 0}, tune(48, {60, 64, 67, 72, 67, 64}));
        g.add({4, 1, 3, 0}, tune(19, {57, 60, 64, 62, 60, 59}));
    }
    if (more) more(g);
    // The FM Towns and Macintosh character sheet (category 7, item 0, entry
    // 1), after the extras so that a fixture's own sheet stays the one read.
    if ((towns && !big) || (big && !amiga)) picture4(7, 0, 1, 224, 136, 7, 0);
    return g.bytes();
}

std::vector<uint8_t> songlist() {
    std::vector<uint8_t> s(63);
    for (size_t i = 0; i < s.size(); ++i) s[i] = i % 9 == 8 ? 255 : (uint8_t)(i % 29);
    // The entrance map plays music 1, the map below it music 0: the song
    // changes with the map, and neither is the start menu's alone.
    std::swap(s[0], s[1]);
    return s;
}

// Copied whole: a copy through the vector's iterators goes byte by byte,
// which over the editions' megabytes shows under the sanitizers.
std::string as_string(const std::vector<uint8_t> &v) {
    return std::string(reinterpret_cast<const char *>(v.data()), v.size());
}

// FM Towns animation streams: tagged chunks (two letters, big-endian data
// length and parameter, data) in the census shapes the start-up knows the
// swoosh, title and end animations by.
struct AnimStream {
    std::string bytes;
    void chunk(const char *tag, uint16_t parameter, const std::string &data = "") {
        std::string head(6, '\0');
        head[0] = tag[0];
        head[1] = tag[1];
        put_be16(head, 2, (uint32_t)data.size());
        put_be16(head, 4, parameter);
        bytes += head + data;
    }
    static std::string words(std::initializer_list<uint32_t> list) {
        std::string out;
        for (uint32_t v : list) out += std::string{(char)(v >> 8), (char)v};
        return out;
    }
    void header(int w, int h, int kind) {
        chunk("AN", 0, words({(uint32_t)w, (uint32_t)h, 4, (uint32_t)kind}));
    }
    // 16 colours of 4-bit components, as the FM Towns shows them.
    void palette(int shift) {
        std::string d = words({16});
        for (int c = 0; c < 16; ++c)
            d += std::string{(char)c, (char)c, (char)((c + shift) & 15), (char)(15 - c)};
        chunk("PL", 0, d);
    }
    // A frame of w x h (w even) that fills a band of `length` pixels from
    // `start` with a colour and leaves the rest as it was.
    static std::string frame(int w, int h, uint32_t start, uint32_t length, int colour) {
        std::string d = words({(uint32_t)w, (uint32_t)h});
        const uint32_t total = (uint32_t)w * (uint32_t)h;
        auto skip = [&](uint32_t n) {
            while (n) {
                const uint32_t k = std::min<uint32_t>(n, 65536);
                d += (char)0xEF;  // bits 4-5 = 2, S = 15 + 16: a word + 1 pixels
                d += words({k - 1});
                n -= k;
            }
        };
        skip(start);
        for (uint32_t n = length; n;) {
            const uint32_t k = std::min<uint32_t>(n, 65536);
            d += (char)(0xC0 | (colour & 15));  // a run of a colour, word count
            d += words({k - 1});
            n -= k;
        }
        skip(total - start - length);
        return d;
    }
};

std::string swoosh_stream() {
    AnimStream a;
    a.header(0, 0, 2);  // the first frame gives the size
    a.palette(0);
    a.chunk("EN", 2, AnimStream::frame(64, 32, 0, 64 * 32, 1));
    for (int i = 0; i < 18; ++i)
        a.chunk("DL", 1, AnimStream::frame(64, 32, (uint32_t)(i * 96), 128, 2 + i % 14));
    a.chunk("DO", 0);
    return a.bytes;
}

std::string title_stream() {
    AnimStream a;
    a.header(320, 200, 3);
    a.palette(40);
    a.chunk("EN", 4, AnimStream::frame(320, 200, 0, 64000, 3));
    std::string samples(2000, '\0');
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (char)(128 + (int)(i % 40) - 20);
    a.chunk("SD", 0, AnimStream::words({(uint32_t)samples.size()}) + samples);
    for (int i = 0; i < 224; ++i) {
        if (i % 45 == 0 && i / 45 < 5)
            a.chunk("SO", 1, AnimStream::words({(uint32_t)(i / 45), (uint32_t)(i * 10)}));
        if (i == 100) a.chunk("BR", 0);
        a.chunk("DL", 1, AnimStream::frame(320, 200, (uint32_t)(i * 280), 320, i % 16));
    }
    a.chunk("DO", 0);
    return a.bytes;
}

std::string end_stream() {
    AnimStream a;
    a.header(320, 200, 3);
    a.palette(80);
    a.chunk("EN", 3, AnimStream::frame(320, 200, 0, 64000, 0));
    int dl = 0;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i, ++dl)
            a.chunk("DL", 1,
                    AnimStream::frame(320, 200, (uint32_t)(dl * 160 % 63000), 320, dl % 16));
    };
    for (int part = 0; part < 2; ++part) {
        // A loop: "FO" 3, its first frame, the body, "NE", a frame between
        // the body's runs, "BN".
        a.chunk("FO", 3);
        frames(1);
        a.palette(90 + part);
        frames(60);
        a.chunk("NE", 0);
        frames(1);
        a.chunk("BN", 0);
        a.chunk("BR", 0);
        frames(100);
        a.palette(100 + part);
        if (part == 0) a.header(320, 200, 3);  // a repeated header, the same values
        a.chunk("EN", 2, AnimStream::frame(320, 200, 0, 64000, 5 + part));
        frames(29);
    }
    a.chunk("DO", 0);
    return a.bytes;
}

// The Macintosh intro movie: three Cinepak frames of our own pictures with
// a quiet 8-bit sound, 800 samples a frame.
QtMacMovie mac_intro_movie() {
    QtMovieSpec spec;
    CinepakEncoder encoder;
    for (uint32_t i = 0; i < 3; ++i) spec.frames.push_back(encoder.encode(cinepak_picture(i + 11, false, 5)));
    spec.sound = std::string(2400, '\x80');
    return quicktime_movie(spec);
}

Tk2EditionFiles *build_all() {
    auto *f = new Tk2EditionFiles;
    std::string why;
    Build dos;
    dos.maps();
    dos.features();
    if (!dos.fill(&why)) std::fprintf(stderr, "tk2 synthetic edition: %s\n", why.c_str());
    f->dungeon = dos.w;
    f->places = dos.p;
    f->dos_dungeon = dos.w.bytes(Tk2DungeonLayout::G1, 0, &why);
    if (f->dos_dungeon.empty()) std::fprintf(stderr, "tk2 synthetic edition: %s\n", why.c_str());
    f->dos_graphics = graphics(5, false, true);
    f->songlist = songlist();
    f->batch = "@echo off\r\nIBMIOP WENDM.EXE\r\n";

    // The saved game: the party moved, the door opened, a creature hurt,
    // and timers running.
    Tk2DungeonWriter saved = dos.w;
    saved.set_square(0, 8, 5, kTk2Door, 0);
    const uint16_t hurt = saved.root(2, 5, 6);
    saved.record_words(hurt)[3] =
        (uint16_t)(saved.record_words(hurt)[3] - 15);  // bytes 6-7, the health
    // A root that names no record cannot be saved with its records: the
    // save keeps those squares marked, with empty lists.
    for (int m = 0; m < saved.map_count(); ++m)
        for (int x = 0; x < saved.map(m).width; ++x)
            for (int y = 0; y < saved.map(m).height; ++y) {
                const uint16_t root = saved.root(m, x, y);
                const int db = root >> 10 & 15, index = root & 0x3FF;
                if (root < 0xFFFE &&
                    index >= saved.record_count(db) + saved.extension_count(db))
                    saved.set_raw_root(m, x, y, 0xFFFE);
            }
    const std::vector<uint8_t> prefixes[2] = {saved.save_prefix(false), saved.save_prefix(true)};
    // Every square's records in the save's stream, so the program resumes
    // it. A creature's record is masked by its type's AI flags, which the
    // program takes from the table the edition's graphics load: load it
    // here as the start-up does.
    tk2_v1_boot_graphics_free(
        tk2_v1_boot_graphics_load_from_buffer(f->dos_graphics.data(), f->dos_graphics.size()));
    Tk2SaveStreamWriter stream;
    stream.ai_spec = [](int type) {
        uint16_t flags = 0;
        return tk2_v1_creature_ai_spec_flags(type, &flags) == 1 && (flags & 1);
    };
    const std::vector<bool> record_bits = stream.squares(saved);
    // The same game in either byte order: the record stream keeps the
    // records' memory order, so only the prefix and the saved words differ.
    const auto save_builder = [&](bool big_endian) {
        Tk2SaveBuilder s;
        s.big_endian = big_endian;
        s.prefix = prefixes[big_endian ? 1 : 0];
        s.set_tick(1500);
        s.set_party(f->places.saved_x, f->places.saved_y, f->places.saved_facing, 0);
        s.add_champion("ALMER");
        s.add_champion("BRISK");
        // Both alive: health and its maximum (words at 54 and 56, in the
        // save's byte order); a bare record's 0 is a dead party.
        for (auto &c : s.champions)
            for (size_t at : {size_t{54}, size_t{56}}) {
                c[at + (big_endian ? 1 : 0)] = 100;
                c[at + (big_endian ? 0 : 1)] = 0;
            }
        s.set_leader(1);
        s.add_timer({1520, 1, 5, 0, 0x0C00, 0});   // a door animation on map 1
        s.add_timer({1600, 0, 84, 0, 0, 0});       // the weather
        s.add_timer({1520, 2, 30, 3, 0x1000, 0});  // a creature thinks
        // A sword in the first champion's second slot, a flask in the
        // second's first, a coin in the leader's hand.
        s.set_root(0, 1, {5, {0xFE, 0xFF, 0x08, 0x00}, {}});
        s.set_root(1, 0, {8, {0xFE, 0xFF, 0x03, 0x10}, {}});
        s.set_root(2, 0, {10, {0xFE, 0xFF, 0x02, 0x00}, {}});
        s.record_bits = record_bits;
        return s;
    };
    const Tk2SaveBuilder little = save_builder(false);
    f->dos_save = little.file();
    f->dos_save_big_endian = save_builder(true).file();
    f->dos_saved_world = saved;
    f->dos_save_builder = little;

    // Members are added one by one: an initializer list's would be copied
    // again, and the files are megabytes.
    std::vector<ZipMember> members;
    members.emplace_back("tk2.bat", f->batch);
    members.emplace_back("data/dungeon.dat", as_string(f->dos_dungeon));
    members.emplace_back("data/graphics.dat", as_string(f->dos_graphics));
    members.emplace_back("data/wmsave0.dat", as_string(f->dos_save));
    members.emplace_back("data/songlist.dat", as_string(f->songlist));
    f->dos_zip = stored_zip(members);

    // FM Towns: the plain layout without the extension block.
    Build towns;
    towns.dos = false;
    towns.maps();
    towns.features();
    if (!towns.fill(&why)) std::fprintf(stderr, "tk2 synthetic edition: %s\n", why.c_str());
    f->towns_dungeon = towns.w.bytes(Tk2DungeonLayout::Plain);
    f->towns_content = towns.w;
    f->towns_graphics = graphics(4, false);
    f->cd_dat.resize(40);
    for (size_t i = 0; i < 40; ++i) f->cd_dat[i] = (uint8_t)(i % 4 == 0 ? 2 + i / 4 % 3 : 0);
    // The first two entries (x, y, level, track in the dungeon's own square
    // numbers: the map's origin added) name the start square with track 2
    // and the square north of it with track 3, so a new game starts its
    // music and a step changes it.
    const Tk2EditionPlaces start;
    const uint8_t music[8] = {(uint8_t)(start.start_x + 2), (uint8_t)(start.start_y + 3), 0, 2,
                              (uint8_t)(start.start_x + 2), (uint8_t)(start.start_y + 2), 0, 3};
    std::memcpy(f->cd_dat.data(), music, sizeof music);
    f->autoexec =
        "\\RUN386 TWANIM SWOOSH +AF +AH +AR\r\n\\RUN386 TWANIM TITLE +AB +AE +AR\r\n\\RUN386 "
        "WENDM\r\n"
        "\\RUN386 TWANIM END +AC7 +AR\r\n";
    // The programs have the sizes the disc loader checks.
    f->twanim = p3_program(72184, 1);
    f->wendm = p3_program(374416, 2);
    // The game program's CD music table (29 track numbers at 15,788), the
    // mouse table's anchor and the 264-entry mouse table after it.
    for (size_t i = 0; i < 29; ++i) f->wendm[15788 + i] = (char)(i % 7 + 2);
    const uint8_t anchor[18] = {0x70, 0x00, 0x3B, 0x00, 0x02, 0x80, 0x71, 0x00, 0x3F,
                                0x00, 0x02, 0x20, 0x72, 0x00, 0x40, 0x00, 0x02, 0x20};
    f->wendm.replace(40000, 18, (const char *)anchor, 18);
    for (size_t e = 0; e < 264; ++e) {
        const uint8_t row[6] = {(uint8_t)(0xD7 - e), 0x80, (uint8_t)(0x97 + e), 0x01, 0x02, 0x80};
        f->wendm.replace(40100 + 6 * e, 6, (const char *)row, 6);
    }
    // Entries 1-3 name the pointer zones the routes are checked with:
    // forward (3, rect 0x2A), turn left (1, rect 0x28), the viewport (0x50,
    // rect 7), each answering button 2.
    const uint8_t zones[3][6] = {{3, 0, 0x2A, 0, 2, 0}, {1, 0, 0x28, 0, 2, 0}, {0x50, 0, 7, 0, 2, 0}};
    for (size_t e = 0; e < 3; ++e) f->wendm.replace(40100 + 6 * (e + 1), 6, (const char *)zones[e], 6);
    f->swoosh = swoosh_stream();
    f->title = title_stream();
    f->end = end_stream();
    for (uint32_t t = 0; t < 3; ++t)
        f->audio.push_back(tk2_cd_audio_samples(588 * (10 + 5 * t), t));
    TempDir work;
    std::vector<std::pair<std::string, std::string>> disc;
    disc.emplace_back("AUTOEXEC.BAT", f->autoexec);
    disc.emplace_back("TWANIM.EXP", f->twanim);
    disc.emplace_back("WENDM.EXP", f->wendm);
    disc.emplace_back("SWOOSH", f->swoosh);
    disc.emplace_back("TITLE", f->title);
    disc.emplace_back("END", f->end);
    disc.emplace_back("DATA/DUNGEON.DAT", as_string(f->towns_dungeon));
    disc.emplace_back("DATA/GRAPHICS.DAT", as_string(f->towns_graphics));
    disc.emplace_back("DATA/CD.DAT", as_string(f->cd_dat));
    if (tk2_cd_image(work.path(), disc, f->audio, "TK2.BIN", &f->image)) {
        std::vector<ZipMember> image;
        image.emplace_back("TK2.CUE", f->image.cue);
        image.emplace_back("TK2.BIN", f->image.raw);
        f->towns_zip = stored_zip(image);
    }

    // Macintosh and Amiga: the FM Towns content in big-endian files (built
    // again, for the byte fields of its creatures). The music map's
    // entries name map m with track m % 10 + 1 (Amiga-sized).
    Build mac;
    mac.dos = false;
    mac.big = true;
    mac.maps();
    mac.features();
    // This file's squares show their first record only until play begins,
    // so the start area's mirror hides the sword behind it and the champion
    // chosen there comes empty-handed: a sword lies where the pit lets the
    // party down onto map 2, for it to take before the creatures come.
    mac.w.place(mac.item(5, 2), 2, mac.p.pit_x, mac.p.pit_y);
    if (!mac.fill(&why)) std::fprintf(stderr, "tk2 synthetic edition: %s\n", why.c_str());
    f->mac_dungeon = mac.w.bytes(Tk2DungeonLayout::BigEndian);
    f->mac_graphics = graphics(5, true);
    f->amiga_graphics = graphics(5, true, false, nullptr, true);
    f->music_map.assign(176, 0);
    for (size_t m = 0; m < 44; ++m) {
        f->music_map[4 * m + 2] = (uint8_t)m;
        f->music_map[4 * m + 3] = (uint8_t)(m % 10 + 1);
    }
    const QtMacMovie intro = mac_intro_movie();
    std::vector<ZipMember> mac_files;
    mac_files.emplace_back("TKFiles/Graphics.dat", as_string(f->mac_graphics));
    mac_files.emplace_back("TKFiles/Dungeon.dat", as_string(f->mac_dungeon));
    mac_files.emplace_back("TKFiles/md.dat", as_string(f->music_map));
    mac_files.emplace_back("._TKFiles/md.dat", apple_double(mac_resource_fork({})));
    mac_files.emplace_back("TKFiles/Title.MooV", intro.data_fork);
    mac_files.emplace_back("TKFiles/._Title.MooV", apple_double(mac_resource_fork({{"moov", 128, intro.moov}})));
    f->mac_zip = stored_zip(mac_files);
    const std::string archive = lzx_archive(
        {lzx_stored("GRAPHICS.DAT", as_string(f->amiga_graphics)),
         lzx_stored("DUNGEON.DAT", as_string(f->mac_dungeon)),
         lzx_stored("CD.DAT", as_string(f->music_map)), lzx_stored("SWSH.DAT", f->swoosh),
         lzx_stored("TITL.DAT", f->title), lzx_stored("ENDA.DAT", f->end),
         lzx_stored("music/WM00.MOD", "song 0"), lzx_stored("music/WM09.MOD", "song 9")});
    std::vector<ZipMember> disks = {{"readme.txt", "six disks"}};
    const size_t piece = (archive.size() + 5) / 6;
    for (int n = 1; n <= 6; ++n) {
        const std::string part =
            archive.substr(std::min(archive.size(), (size_t)(n - 1) * piece), piece);
        const std::string adf = build_ofs_adf({{"tk2_arcsplit" + std::to_string(n), part}}).bytes;
        const std::string disk = "Tarkaneth II (AGA)(M3)(Disk " + std::to_string(n) + " of 6)[HD]";
        disks.push_back({disk + ".zip", stored_zip({{disk + ".adf", adf}})});
    }
    f->amiga_zip = stored_zip(disks);
    return f;
}

bool put(const std::string &path, const std::string &bytes, std::string *error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (write_file(path, bytes)) return true;
    if (error) *error = "cannot write " + path;
    return false;
}

}  // namespace

const Tk2EditionFiles &tk2_edition_files() {
    static std::once_flag once;
    static Tk2EditionFiles *files = nullptr;
    std::call_once(once, [] { files = build_all(); });
    return *files;
}

std::vector<uint8_t> tk2_start_menu_picture() {
    std::vector<uint8_t> menu(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) menu[(size_t)(y * 320 + x)] = (uint8_t)((x / 20 + y / 25) % 16);
    // The menu's buttons (new game 407, resume 409, credits 411, as the
    // start menu's rects place them): framed panels on a dark field over the
    // pattern, so that a picture of the menu shows its rows.
    for (int y = 104; y < 184; ++y) {
        for (int x = 88; x < 288; ++x) {
            const int top = y < 132 ? 112 : y < 156 ? 136 : 160;
            const bool inside = y >= top && y < top + 16 && x >= 96 && x < 96 + 128;
            const bool frame = inside && (y == top || y == top + 15 || x == 96 || x == 96 + 127);
            menu[(size_t)(y * 320 + x)] = (uint8_t)(frame ? 8 : inside ? 4 : 0);
        }
    }
    // Each button's word, so that a picture of the menu tells its rows
    // apart: the synthetic font's capitals, dark on the panel, centred.
    const Bytes font = synthetic_font_bitmap();
    const struct {
        int top;
        const char *word;
    } words[] = {{112, "NEW GAME"}, {136, "RESUME"}, {160, "CREDITS"}};
    for (const auto &w : words) {
        const int n = (int)std::strlen(w.word), x0 = 96 + (128 - (6 * n - 1)) / 2, y0 = w.top + 5;
        for (int i = 0; i < n; ++i)
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 5; ++c)
                    if (font[(size_t)(128 * r + (unsigned char)w.word[i])] & (0x10 >> c))
                        menu[(size_t)((y0 + r) * 320 + x0 + 6 * i + c)] = 0;
    }
    // A corner mark, so that the picture does not equal its mirror.
    menu[0] = menu[1] = 15;
    return menu;
}

bool write_tk2_edition(const std::string &folder, std::string *error) {
    const Tk2EditionFiles &f = tk2_edition_files();
    if (f.image.raw.empty()) {
        if (error) *error = "no ISO 9660 tool (genisoimage or xorriso) for the FM Towns image";
        return false;
    }
    return put(folder + "/dos/tk2.bat", f.batch, error) &&
           put(folder + "/dos/data/dungeon.dat", as_string(f.dos_dungeon), error) &&
           put(folder + "/dos/data/graphics.dat", as_string(f.dos_graphics), error) &&
           put(folder + "/dos/data/wmsave0.dat", as_string(f.dos_save), error) &&
           put(folder + "/dos/data/songlist.dat", as_string(f.songlist), error) &&
           put(folder + "/Tarkaneth-II-Wendmoore_PC_EN.zip", f.dos_zip, error) &&
           put(folder + "/fmtowns/AUTOEXEC.BAT", f.autoexec, error) &&
           put(folder + "/fmtowns/TWANIM.EXP", f.twanim, error) &&
           put(folder + "/fmtowns/WENDM.EXP", f.wendm, error) &&
           put(folder + "/fmtowns/SWOOSH", f.swoosh, error) &&
           put(folder + "/fmtowns/TITLE", f.title, error) &&
           put(folder + "/fmtowns/END", f.end, error) &&
           put(folder + "/fmtowns/DATA/DUNGEON.DAT", as_string(f.towns_dungeon), error) &&
           put(folder + "/fmtowns/DATA/GRAPHICS.DAT", as_string(f.towns_graphics), error) &&
           put(folder + "/fmtowns/DATA/CD.DAT", as_string(f.cd_dat), error) &&
           put(folder + "/fmtowns-image/TK2.CUE", f.image.cue, error) &&
           put(folder + "/fmtowns-image/TK2.BIN", f.image.raw, error) &&
           put(folder + "/Tarkaneth-II-Wendmoore_FM-Towns_JA.zip", f.towns_zip, error) &&
           put(folder + "/mac/Tarkaneth-II-Wendmoore_Mac_EN.zip", f.mac_zip, error) &&
           put(folder + "/amiga/Tarkaneth-II-Wendmoore_Amiga_EN.zip", f.amiga_zip, error);
}

namespace {

std::string mac_amiga_catalogue_text(const Tk2EditionFiles &f) {
    const std::string mg = md5_of(as_string(f.mac_graphics)),
                      ag = md5_of(as_string(f.amiga_graphics)),
                      md = md5_of(as_string(f.mac_dungeon)), map = md5_of(as_string(f.music_map));
    return "edition tk2 mac-en-retail " + mg + "\nedition tk2 amiga-en " + ag +
           "\ndigest tk2-pair-5-graphics " + mg + "\ndigest tk2-pair-5-dungeon " + md +
           "\ndigest tk2-pair-7-graphics " + ag + "\ndigest tk2-pair-7-dungeon " + md +
           "\ndigest tk2-mac-md-dat " + map + "\ndigest tk2-amiga-cd-dat " + map +
           "\ndigest tk2-amiga-swsh " + md5_of(f.swoosh) + "\ndigest tk2-amiga-titl " +
           md5_of(f.title) + "\ndigest tk2-amiga-enda " + md5_of(f.end) + "\n";
}

}  // namespace

std::vector<uint8_t> tk2_dos_graphics_with(const std::function<void(Tk2GraphicsWriter &)> &more,
                                           const std::vector<Tk2RectRow> &more_rects) {
    return graphics(5, false, true, more, false, more_rects);
}

namespace {

std::string catalogue_text() {
    const Tk2EditionFiles &f = tk2_edition_files();
    const std::string g = md5_of(as_string(f.dos_graphics)), d = md5_of(as_string(f.dos_dungeon));
    const std::string tg = md5_of(as_string(f.towns_graphics)),
                      td = md5_of(as_string(f.towns_dungeon));
    return "# The synthetic title C edition (tests/support/tk2_synthetic_edition.h)\n"
           "edition tk2 pc-en " +
           g + "\n" + "edition tk2 fmtowns-ja " + tg + "\n" + "required tk2 dungeon " + d + ";" +
           td + ";" + md5_of(as_string(f.mac_dungeon)) + "\n" + "digest tk2-pair-1-graphics " + g +
           "\n" + "digest tk2-pair-1-dungeon " + d + "\n" + "digest tk2-pair-4-graphics " + tg +
           "\n" + "digest tk2-pair-4-dungeon " + td + "\n" + "digest tk2-fmtowns-dungeon " + td +
           "\n" + "digest tk2-songlist " + md5_of(as_string(f.songlist)) + "\n" +
           "digest tk2-fmtowns-cd-dat " + md5_of(as_string(f.cd_dat)) + "\n" +
           "digest tk2-fmtowns-twanim " + md5_of(f.twanim) + "\n" + "digest tk2-fmtowns-wendm " +
           md5_of(f.wendm) + "\n" + "digest tk2-fmtowns-swoosh " + md5_of(f.swoosh) + "\n" +
           "digest tk2-fmtowns-title " + md5_of(f.title) + "\n" + "digest tk2-fmtowns-end " +
           md5_of(f.end) + "\n" + mac_amiga_catalogue_text(f);
}

}  // namespace

std::string tk2_edition_catalogue_text() {
    // Made once: it hashes every form's files, and most tests ask for it.
    static const std::string text = catalogue_text();
    return text;
}

}  // namespace gktest
