#include "support/iigs_installation_builder.h"

#include <map>
#include <utility>

#include "support/disk_image_builders.h"
#include "support/dungeon_builder.h"
#include "support/synthetic_graphics.h"
#include "shared/formats/tk1_dungeon_header.h"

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

}  // namespace gktest
