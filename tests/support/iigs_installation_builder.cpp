#include "support/iigs_installation_builder.h"

#include <map>
#include <utility>

#include "support/disk_image_builders.h"
#include "support/dungeon_builder.h"
#include "support/synthetic_edition.h"
#include "support/synthetic_graphics.h"
#include "shared/formats/tk1_dungeon_header.h"
#include "tk1/rules/tk1_inventory.h"

namespace gktest {

IigsBytes iigs_graphics_game(uint8_t seed) {
    const size_t items = 575, header = 2 + 4 * items, total = 398713;
    const size_t body = total - header, each = body / items;
    IigsBytes g(header, 0);
    g[0] = (uint8_t)items;
    g[1] = (uint8_t)(items >> 8);
    for (size_t i = 0; i < items; ++i) {
        const size_t size = i + 1 < items ? each : body - each * (items - 1);
        for (size_t table : {(size_t)2, 2 + 2 * items}) {
            g[table + 2 * i] = (uint8_t)size;
            g[table + 2 * i + 1] = (uint8_t)(size >> 8);
        }
    }
    g.resize(total);
    for (size_t i = header; i < total; ++i) g[i] = (uint8_t)(i * 131 + seed);
    return g;
}

IigsBytes iigs_playable_graphics_game(const std::map<size_t, IigsBytes> &extra) {
    const size_t items = 575, header = 2 + 4 * items, total = 398713;
    std::map<size_t, IigsBytes> fixed = extra;
    for (size_t sheet = 42; sheet <= 48; ++sheet) {
        // 256 x 32, then one long run of 8,192 pixels: 0xC0 | colour, n - 1.
        fixed[sheet] = {0x00, 0x01, 0x20, 0x00, (uint8_t)(0xC0 | (1 + sheet - 42)), 0x1F, 0xFF};
    }
    for (size_t sample = 533; sample <= 537; ++sample) {
        // 16 PCM bytes after their big-endian count.
        IigsBytes pcm = {0x00, 0x10};
        for (int i = 0; i < 16; ++i) pcm.push_back((uint8_t)(0x40 + 8 * i + sample));
        fixed[sample] = pcm;
    }
    fixed[556] = synthetic_object_names_item(true);
    fixed[557] = synthetic_font_bitmap();
    size_t fixed_bytes = 0;
    for (const auto &[item, bytes] : fixed) fixed_bytes += bytes.size();
    const size_t body = total - header - fixed_bytes, others = items - fixed.size(), each = body / others;
    IigsBytes g(header, 0);
    g[0] = (uint8_t)items;
    g[1] = (uint8_t)(items >> 8);
    size_t other = 0;
    for (size_t i = 0; i < items; ++i) {
        IigsBytes item;
        if (fixed.count(i)) {
            item = fixed[i];
        } else {
            const size_t size = ++other < others ? each : body - each * (others - 1);
            for (size_t k = 0; k < size; ++k) item.push_back((uint8_t)((g.size() + k) * 131));
        }
        for (size_t table : {(size_t)2, 2 + 2 * items}) {
            g[table + 2 * i] = (uint8_t)item.size();
            g[table + 2 * i + 1] = (uint8_t)(item.size() >> 8);
        }
        g.insert(g.end(), item.begin(), item.end());
    }
    return g;
}

IigsBytes iigs_program(size_t size) {
    IigsBytes b(size, 0);
    for (int i = 0; i < 16; ++i) b[57459 + i] = (uint8_t)i;  // identity colour map
    for (int k = 0; k < 85; ++k) b[53809 + 6 * k + 2] = b[53809 + 6 * k + 3] = 1;  // placement sizes
    const std::pair<size_t, int> frames[] = {{52927, 104}, {53551, 27}, {53713, 12}, {53785, 4}};
    for (const auto &[start, count] : frames) {
        for (int k = 0; k < count; ++k) b[start + 6 * k + 4] = b[start + 6 * k + 5] = 1;
    }
    for (int k = 0; k < 27; ++k) b[54803 + 12 * k + 4] = b[54803 + 12 * k + 5] = 1;  // appearance sizes
    for (int k = 0; k < 14; ++k) b[54319 + 6 * k + 2] = b[54319 + 6 * k + 3] = 1;   // table G sizes
    for (int k = 0; k < 27; ++k) b[45084 + 26 * k + 6] = b[45084 + 26 * k + 7] = 1;  // creature records
    for (int s = 0; s < 34; ++s) {
        // Sound table: sample item 533-537, a frequency step, volume bounds.
        uint8_t *e = &b[59048 + 8 * (size_t)s];
        e[0] = (uint8_t)(533 + s % 5);
        e[1] = (uint8_t)((533 + s % 5) >> 8);
        e[3] = (uint8_t)(s + 1);
        e[7] = 1;
    }
    // Code-like bytes outside the tables, so that the two sizes differ in
    // content as well.
    for (size_t i = 0; i < 40000; ++i) b[i] = (uint8_t)(i * 7 + size);
    return b;
}

IigsBytes iigs_start_program() {
    IigsBytes s(14603);
    for (size_t i = 0; i < s.size(); ++i) s[i] = (uint8_t)(i ^ (i >> 8));
    return s;
}

IigsBytes iigs_dungeon_game(uint16_t header_word) {
    DungeonBuilder b;
    int m = b.add_map(6, 5);
    b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
    b.set_party(1, 1, 2);
    b.add_text("IIGS");
    const std::vector<uint8_t> expanded = b.with_checksum();
    IigsBytes d = {0x04, 0x81};
    for (int i = 0; i < 4; ++i) d.push_back((uint8_t)(expanded.size() >> (8 * i)));
    d.push_back((uint8_t)header_word);
    d.push_back((uint8_t)(header_word >> 8));
    const std::vector<uint8_t> stream = hmx_dungeon_stream(expanded);
    d.insert(d.end(), stream.begin(), stream.end());
    d.resize(25006, 0);
    return d;
}

IigsInstallationFiles iigs_installation_files(size_t program_size) {
    return {iigs_graphics_game(), iigs_program(program_size), iigs_start_program(), iigs_dungeon_game()};
}

std::string iigs_disk_image(const IigsInstallationFiles &files) {
    std::vector<ProdosFileEntry> entries;
    auto add = [&](const char *path, const IigsBytes &bytes) {
        if (!bytes.empty()) entries.emplace_back(path, std::string(bytes.begin(), bytes.end()));
    };
    add("GRAPHICS.GAME", files.graphics);
    add("TARKANETH", files.program);
    add("SYSTEM/START", files.start);
    add("DUNGEON.GAME", files.dungeon);
    return build_prodos(entries, "TARKANETH", 1600).bytes;
}

IigsBytes iigs_picture(uint16_t width, uint16_t height, const std::function<uint8_t(int x, int y)> &colour) {
    IigsBytes p = {(uint8_t)width, (uint8_t)(width >> 8), (uint8_t)height, (uint8_t)(height >> 8)};
    // 0xC0 | colour and a two-byte count less one: a run of up to 65,536.
    auto flush = [&](uint8_t c, uint32_t n) {
        p.insert(p.end(), {(uint8_t)(0xC0 | c), (uint8_t)((n - 1) >> 8), (uint8_t)(n - 1)});
    };
    uint8_t run_colour = 0;
    uint32_t run = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t c = (uint8_t)(colour(x, y) & 15);
            if (run && (c != run_colour || run == 65536)) {
                flush(run_colour, run);
                run = 0;
            }
            run_colour = c;
            ++run;
        }
    }
    if (run) flush(run_colour, run);
    return p;
}

namespace {

// One colour above row `split`, another below.
IigsBytes two_bands(uint16_t w, uint16_t h, int split, uint8_t above, uint8_t below) {
    return iigs_picture(w, h, [=](int, int y) { return y < split ? above : below; });
}

// Courses of bricks in `brick` with mortar in `mortar`, a stripe of
// `mark` down the left quarter: no wall looks like its mirror image.
IigsBytes bricks(uint16_t w, uint16_t h, uint8_t brick, uint8_t mortar, uint8_t mark) {
    const int course = h / 6 > 2 ? h / 6 : 2;
    return iigs_picture(w, h, [=](int x, int y) -> uint8_t {
        if (x >= w / 4 && x < w / 4 + (w > 32 ? 6 : 2)) return mark;
        const int row = y / course;
        const int offset = (row & 1) ? course : 0;
        if (y % course == 0 || (x + offset) % (2 * course) == 0) return mortar;
        return brick;
    });
}

// Tiles of two colours, the left eighth of the picture in a third.
IigsBytes tiles(uint16_t w, uint16_t h, uint8_t a, uint8_t b, uint8_t edge) {
    return iigs_picture(w, h, [=](int x, int y) -> uint8_t {
        if (x < w / 8) return edge;
        return ((x / 16) + (y / 10)) & 1 ? a : b;
    });
}

// A framed box: `border` round a `fill`, a pixel wide.
IigsBytes framed(uint16_t w, uint16_t h, uint8_t fill, uint8_t border) {
    return iigs_picture(w, h, [=](int x, int y) -> uint8_t {
        return x == 0 || y == 0 || x == w - 1 || y == h - 1 ? border : fill;
    });
}

// 24 faces of 32 x 29, eight a row: each a background of its own, a pale
// face and two dark eyes, the left one higher.
IigsBytes portraits() {
    return iigs_picture(256, 87, [](int x, int y) -> uint8_t {
        const int ordinal = (y / 29) * 8 + x / 32, cx = x % 32, cy = y % 29;
        if (cx >= 9 && cx <= 22 && cy >= 5 && cy <= 24) {
            if ((cx == 12 && cy == 10) || (cx == 19 && cy == 12)) return 0;
            return 15;
        }
        return (uint8_t)(1 + ordinal % 14);
    });
}

// The candidate panel: a green resurrect box on the left, a red cancel box
// on the right.
IigsBytes candidate_panel() {
    return iigs_picture(144, 73, [](int x, int y) -> uint8_t {
        if (x == 0 || y == 0 || x == 143 || y == 72) return 9;
        if (y >= 8 && y <= 64 && x >= 8 && x <= 66) return 5;
        if (y >= 8 && y <= 64 && x >= 77 && x <= 135) return 1;
        return 8;
    });
}

}  // namespace

IigsBytes iigs_playable_dungeon_game(const std::function<void(DungeonBuilder &)> &more) {
    using D = IigsPlayableDungeon;
    constexpr int kCorridor = 1;
    DungeonBuilder b;
    const int m = b.add_map(7, 5);
    for (int x = D::kStartX; x <= D::kCorridorEndX; ++x) b.set_square(m, x, D::kStartY, kCorridor);
    for (int y = D::kStartY; y <= 3; ++y) b.set_square(m, D::kStartX, y, kCorridor);
    b.set_party(D::kStartX, D::kStartY, D::kStartDirection);
    // The mirror and what lies before it; the key in the far cell is not
    // the candidate's.
    b.place(b.add_sensor({.type = 127, .data = D::kMirrorPortrait}), m, D::kMirrorX, D::kMirrorY, D::kMirrorFace);
    b.place(b.add_weapon({.type = 8}), m, D::kMirrorX, D::kMirrorY, D::kMirrorFace);
    b.place(b.add_potion({.type = 6, .power = 80}), m, D::kMirrorX, D::kMirrorY, D::kMirrorFace);
    b.place(b.add_junk({.type = 9}), m, D::kMirrorX, D::kMirrorY, D::kMirrorFace ^ 2);
    std::string stats, skills = D::kSkillLetters;
    for (int v : D::kStatistics) stats += {(char)('A' + v / 16), (char)('A' + v % 16)};
    b.place(b.add_text(std::string(D::kChampionName) + "\nIRON\nFIST\nM\nAAHIAAFKAAAK\n" + stats + "\n" + skills,
                       false),
            m, D::kStartX, D::kStartY);
    b.place(b.add_text(D::kFloorText), m, D::kTextX, D::kTextY);
    if (more) more(b);
    const std::vector<uint8_t> expanded = b.with_checksum();
    IigsBytes d = {0x04, 0x81};
    for (int i = 0; i < 4; ++i) d.push_back((uint8_t)(expanded.size() >> (8 * i)));
    d.push_back(10);
    d.push_back(0);
    const std::vector<uint8_t> stream = hmx_dungeon_stream(expanded);
    d.insert(d.end(), stream.begin(), stream.end());
    d.resize(25006, 0);
    return d;
}

IigsInstallationFiles iigs_playable_installation() {
    IigsInstallationFiles files = iigs_installation_files(231865);
    files.graphics = iigs_playable_graphics_game({
        // The start-up's title, doors and entrance screen.
        {1, two_bands(320, 200, 80, 3, 0)},
        {4, two_bands(320, 200, 33, 9, 7)},
        {2, two_bands(128, 161, 0, 0, 1)},
        {3, two_bands(128, 161, 0, 0, 5)},
        // The dungeon view (dungeon palette): floor, ceiling, the front
        // walls of depths 1-3, near and far side walls.
        {75, tiles(224, 70, 4, 6, 2)},
        {76, tiles(224, 29, 10, 12, 3)},
        {78, bricks(256, 111, 8, 1, 13)},
        {79, bricks(144, 71, 8, 1, 13)},
        {80, bricks(128, 51, 8, 1, 13)},
        {84, bricks(32, 136, 9, 1, 14)},
        {85, bricks(32, 136, 11, 1, 14)},
        {89, bricks(16, 49, 7, 1, 14)},
        // The interface (interface palette).
        {7, framed(68, 29, 8, 7)},  // pictures of this code are an even number of pixels wide
        {17, framed(224, 136, 8, 9)},
        {26, portraits()},
        {40, candidate_panel()},
    });
    // The interface palette (2) and the six dungeon palettes (3-8), words
    // 0x0RGB from byte 57,615; the icon sheets' first icons from 57,947.
    auto put = [&](size_t at, uint16_t word) {
        files.program[at] = (uint8_t)word;
        files.program[at + 1] = (uint8_t)(word >> 8);
    };
    static const uint16_t kInterface[16] = {0x000, 0xF00, 0x008, 0x840, 0xF80, 0x0F0, 0x080, 0x888,
                                            0x444, 0xCA2, 0x0CC, 0x48F, 0x808, 0xEEE, 0xF8C, 0xFFF};
    static const uint16_t kDungeon[16] = {0x000, 0x222, 0x357, 0x630, 0x964, 0x0A0, 0x753, 0x4AF,
                                          0x777, 0xA86, 0x5CC, 0xC96, 0x68C, 0xFF0, 0xFFF, 0xE44};
    for (int c = 0; c < 16; ++c) put(57615 + 32 * 2 + 2 * (size_t)c, kInterface[c]);
    for (int level = 0; level < 6; ++level) {
        for (int c = 0; c < 16; ++c) {
            const uint16_t w = kDungeon[c];
            auto dim = [&](int shift) { return (uint16_t)((((w >> shift) & 15) * (6 - level) / 6) << shift); };
            put(57615 + 32 * (size_t)(3 + level) + 2 * (size_t)c, (uint16_t)(dim(8) | dim(4) | dim(0)));
        }
    }
    for (int sheet = 0; sheet < 7; ++sheet) put(57947 + 2 * (size_t)sheet, (uint16_t)(32 * sheet));
    // The slot masks of the 30 champion slots and the 8 chest slots, from
    // 58,313: the PC edition's, so that the hands take anything and worn
    // objects go where they are worn.
    for (int slot = 0; slot < 38; ++slot) put(58313 + 2 * (size_t)slot, TK1_V1_Inventory_Pc34SlotMaskCompat(slot));
    files.dungeon = iigs_playable_dungeon_game();
    return files;
}

std::string iigs_installation_catalogue_text(const IigsInstallationFiles &files) {
    return "digest tk1-iigs-graphics " + md5_hex(files.graphics) + "\n" + "digest tk1-iigs-program-21 " +
           md5_hex(files.program) + "\n" + "digest tk1-iigs-start " + md5_hex(files.start) + "\n" +
           "digest tk1-iigs-dungeon " + md5_hex(files.dungeon) + "\n";
}

}  // namespace gktest
