// Written from the disc and file layouts alone; every byte is our own.
#include "support/rqz_fmtowns_edition.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <map>

#include "support/cd_image_fixture.h"
#include "shared/core/gk_fnv.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_fmtowns_utility_program.h"
#include "support/rqz_graphics_builders.h"
#include "shared/formats/rqz_v1_fmtowns_portrait.h"
#include "support/synthetic_graphics.h"
#include "support/test_support.h"
#include "tk1/view/tk1_creature_aspects.h"
#include "tk1/saves/tk1_pc34_save_format.h"
#include "tk1/rules/tk1_spells.h"

namespace gktest {
namespace {

// Stores the low byte first and drops whatever lies above bit 15. put32le relies on that when it
// passes its whole value for the low half: 0x12345678 comes out as 78 56 34 12.
void put16le(uint8_t *p, uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
void put32le(uint8_t *p, uint32_t v) {
    put16le(p, v);
    put16le(p + 2, v >> 16);
}

// IMG2 commands for a run of `n` pixels of one colour.
void img2_run(std::vector<uint8_t> *out, uint32_t n, uint8_t colour) {
    // `colour` must be below 16, since it shares a byte with the command bits. Up to 8 pixels fit
    // one byte, with the length less one in bits 4-6; zero pixels emit nothing.
    while (n > 0) {
        if (n <= 8) {
            out->push_back((uint8_t)(((n - 1) << 4) | colour));
            return;
        }
        // A long run stores its length less one in two bytes, high byte first, so 65536 is the
        // most one command can hold. 20 pixels of colour 2 become C2 00 13; 70000 pixels become a
        // full run of 65536 and a second of 4464.
        const uint32_t take = n > 65536 ? 65536 : n;
        out->push_back((uint8_t)(0xC0 | colour));
        out->push_back((uint8_t)((take - 1) >> 8));
        out->push_back((uint8_t)(take - 1));
        n -= take;
    }
}

// A picture of colour indices as an IMG2 item, run by run along each row.
rqztest::FmtownsItem pixels_item(const Bytes &px, int pw, int ph) {
    // Runs are measured within a row, so two rows of one colour still give two commands. `px`
    // needs at least pw * ph entries, each below 16; rows past `ph` are ignored, which lets a
    // caller crop the bottom by passing a smaller height.
    std::vector<uint8_t> commands;
    for (int y = 0; y < ph; ++y) {
        for (int x = 0; x < pw;) {
            int n = 1;
            while (x + n < pw && px[(size_t)y * pw + x + n] == px[(size_t)y * pw + x]) ++n;
            img2_run(&commands, (uint32_t)n, px[(size_t)y * pw + x]);
            x += n;
        }
    }
    return rqztest::fmtowns_picture((uint16_t)pw, (uint16_t)ph, commands);
}

// The Japanese edition's action menu (graphic 10, 96 x 72) and movement
// arrows (13, 96 x 41): a margin of colour 2 over columns 0-8, which its
// HUD never shows, then a frame of colour 13 around colour 6 (10) or 4 (13).
rqztest::FmtownsItem japanese_hud_item(int item) {
    const int pw = 96, ph = item == 10 ? 72 : 41;
    // Filling with 13 first leaves the frame behind: the two tests below skip column 9, the last
    // column, and the top and bottom rows from column 9 on.
    Bytes px((size_t)pw * ph, 13);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            if (x < 9) px[(size_t)y * pw + x] = 2;
            else if (x > 9 && x < pw - 1 && y > 0 && y < ph - 1) px[(size_t)y * pw + x] = item == 10 ? 6 : 4;
        }
    return pixels_item(px, pw, ph);
}

// A creature's native picture (view 0 front, 1 side, 2 back, 3 attack) as
// the English edition's running game draws it at the nearest depth: a
// figure round the type's transparent colour, a nose on the side view, a
// stripe down the back and arms out on the attack one, so that each pose
// and a mirrored one show.
Bytes creature_pixels(int type, int view, int *width, int *height) {
    // The attack view is 8 pixels wider to make room for the arms. Its centre is then 24, which
    // leaves 14 columns free on each side of the 20-pixel trunk.
    const int w = view == 3 ? 48 : 40, h = 56;
    const uint8_t clear = (uint8_t)(tk1_creature_transparent_color(type) & 15);
    uint8_t body = (uint8_t)(type % 2 ? 7 : 2), light = 14, dark = 1;
    // A figure colour equal to the transparent one would leave a hole in the figure, so it moves
    // up by one. The highest start value is 14, so the result still fits four bits.
    for (uint8_t *c : {&body, &light, &dark})
        if (*c == clear) *c = (uint8_t)(*c + 1);
    Bytes px((size_t)w * h, clear);
    // Clips at the right and bottom edges but not at the left or top, so callers must pass x0 and
    // y0 of zero or more.
    const auto rect = [&](int x0, int y0, int rw, int rh, uint8_t colour) {
        for (int y = y0; y < y0 + rh && y < h; ++y)
            for (int x = x0; x < x0 + rw && x < w; ++x) px[(size_t)y * w + x] = colour;
    };
    const int cx = w / 2;
    rect(cx - 6, 0, 12, 12, light);        // head
    rect(cx - 10, 12, 20, 28, body);       // trunk
    rect(cx - 9, 40, 6, 16, body);         // legs
    rect(cx + 3, 40, 6, 16, body);
    if (view == 0) rect(cx - 4, 4, 2, 2, dark), rect(cx + 2, 4, 2, 2, dark);
    // The nose starts at the head's right edge and juts out 5 pixels on that side alone, columns
    // 26 to 30, which is what tells a mirrored side view from a plain one.
    if (view == 1) rect(cx + 6, 4, 5, 3, light);
    if (view == 2) rect(cx - 1, 14, 2, 24, dark);
    // The arms hang at different heights, the left on rows 16-18 and the right on rows 20-22, so
    // that a mirrored attack view differs too.
    if (view == 3) rect(0, 16, cx - 10, 3, light), rect(cx + 10, 20, w - cx - 10, 3, light);
    *width = w;
    *height = h;
    return px;
}

// Builds the item table by number and packs it. Each branch of the first loop that finds a
// specific picture stores it and moves on, so the order of the branches decides which source wins;
// the striped filler takes the numbers that are left. The Japanese form gets its own two HUD items
// and goes without the native creature, object and projectile pictures.
std::string graphics_file(bool japanese) {
    std::map<int, rqztest::FmtownsItem> items;
    for (int i = 0; i < 200; ++i) {
        // The running game's floor, ceiling, walls and HUD panels at the
        // sizes its frame takes, as the other synthetic editions carry them.
        Bytes px;
        int pw = 0, ph = 0;
        if (japanese && (i == 10 || i == 13)) {
            items[i] = japanese_hud_item(i);
            continue;
        }
        // The damage splashes a struck champion's box shows (45 x 7, and
        // 32 x 29 in the inventory).
        if (rqz_live_frame_item_pixels(i, &px, &pw, &ph) ||
            ((i == 15 || i == 16) && rqz_champion_row_item_pixels(i, &px, &pw, &ph))) {
            items[i] = pixels_item(px, pw, ph);
            continue;
        }
        // The entrance a new game passes: its title (whose bands this form
        // keeps 153 rows high), door leaves, entrance and credits.
        if (i >= 1 && i <= 5 && rqz_startup_item_pixels(i, &px, &pw, &ph)) {
            // pixels_item reads rows from the top, so lowering `ph` cuts the lower rows off
            // without touching the pixels.
            if (i == 1) ph = 153;
            items[i] = pixels_item(px, pw, ph);
            continue;
        }
        // Sizes vary with the number, from 16 to 47 wide and 8 to 23 high. Item 37 is 21 x 13, an
        // odd width, so its stripes are 10 and 11 pixels.
        const uint16_t w = (uint16_t)(16 + i % 32), h = (uint16_t)(8 + i % 16);
        std::vector<uint8_t> commands;
        // Rows striped by the item number: no two items decode alike.
        for (uint16_t y = 0; y < h; ++y) {
            const uint8_t a = (uint8_t)((i + y) & 15), b = (uint8_t)((i * 7 + y) & 15);
            img2_run(&commands, (uint32_t)(w / 2), a);
            img2_run(&commands, (uint32_t)(w - w / 2), b);
        }
        items[i] = rqztest::fmtowns_picture(w, h, commands);
    }
    for (int i = 200; i < 210; ++i) {
        std::vector<uint8_t> raw(64 + (size_t)i);
        for (size_t k = 0; k < raw.size(); ++k) raw[k] = (uint8_t)(k * 13 + (size_t)i);
        // Width and height 0 with -1 last mark an item kept as raw bytes rather than as a picture;
        // the font below is stored the same way.
        items[i] = rqztest::FmtownsItem{raw, 0, 0, -1};
    }
    // The creatures' native pictures, each type's views from 584.
    for (int type = 0; !japanese && type < TK1_CREATURE_TYPE_COUNT; ++type)
        for (int view = 0; view < 4; ++view) {
            const int item = tk1_creature_native_bitmap_index(type, view);
            // A type may have one picture for several views. Without this skip a later view would
            // overwrite the front picture stored under the same number.
            if (view > 0 && item == tk1_creature_native_bitmap_index(type, 0)) continue;
            int pw = 0, ph = 0;
            const Bytes px = creature_pixels(type, view, &pw, &ph);
            items[item] = pixels_item(px, pw, ph);
        }
    // The objects' native pictures 498-583.
    for (int item = 498; !japanese && item <= 583; ++item) {
        int pw = 0, ph = 0;
        Bytes px;
        rqz_object_native_item_pixels(item, &px, &pw, &ph);
        items[item] = pixels_item(px, pw, ph);
    }
    // The magic projectiles 454-485: a dart pointing right round the
    // transparent colour 10, its colour by the item number.
    for (int item = 454; !japanese && item <= 485; ++item) {
        const int pw = 24, ph = 14;
        // The body colour runs from 1 to 9, so it can match neither the transparent 10 nor the
        // tip's 15.
        const uint8_t body = (uint8_t)(1 + item % 9), tip = 15;
        Bytes px((size_t)pw * ph, 10);
        for (int y = 0; y < ph; ++y) {
            // Each row away from the middle ends two pixels sooner: row 7 reaches column 23 and
            // row 0 column 9. The last four pixels of each row take the tip colour.
            const int half = ph / 2, reach = pw - 1 - 2 * std::abs(y - half);
            for (int x = 0; x <= reach && x < pw; ++x) px[(size_t)y * pw + x] = x > reach - 4 ? tip : body;
        }
        items[item] = pixels_item(px, pw, ph);
    }
    // The HUD's 6-pixel font, a raw 768-byte bitmap.
    const Bytes font = synthetic_font_bitmap();
    items[695] = rqztest::FmtownsItem{font, 0, 0, -1};
    const std::vector<uint8_t> file = rqztest::fmtowns_file(items, 400000);
    return std::string(file.begin(), file.end());
}

// A palette command: 16 entries {index, red, green, blue}, then the end
// mark; `shade` 0-5 dims the colours towards black.
std::string palette_command(int first_index, const uint8_t (*rgb)[3], int shade) {
    // Sixteen entries of four bytes and the four-byte end mark give 68 bytes, the length the
    // callers replace and the step between the dungeon palettes.
    std::string p;
    for (int k = 0; k < 16; ++k) {
        p += (char)(first_index + k);
        // Shade 0 keeps the full value and shade 5 a sixth of it, rounded down: 63 becomes 31 at
        // shade 3 and 10 at shade 5.
        for (int c = 0; c < 3; ++c) p += (char)(rgb[k][c] * (6 - shade) / 6);
    }
    // The length is given because the mark holds zero bytes, at which a plain literal would end.
    p += std::string("\xFF\x00\x00\x00", 4);
    return p;
}

std::string program_file() {
    std::string p(kRqzFmtownsProgramSize, '\0');
    // Filler for everything not set below. The product alone repeats every 256 bytes; the shifted
    // term changes it from one 512-byte block to the next. The blocks written afterwards replace
    // as many bytes as they bring, so the file keeps its size and the fixed offsets hold.
    for (size_t i = 0; i < p.size(); ++i) p[i] = (char)((i * 131 + (i >> 9)) & 0xFF);
    p.replace(kRqzFmtownsEntrancePaletteOffset, 68, palette_command(0, kRqzFmtownsEntrancePalette, 0));
    for (int level = 0; level < 6; ++level) {
        std::string cmd = palette_command(16, kRqzFmtownsLight0Palette, level);
        // The light-3 palette's eighth entry carries index 24, as the
        // edition's own program has it.
        if (level == 3) cmd[7 * 4] = 24;
        p.replace(kRqzFmtownsDungeonPalettesOffset + 68 * (size_t)level, 68, cmd);
    }
    // The spell table: title A's 25 spells as the world core has them,
    // then four lasting spells of its own, each fixing its power rune: LO
    // VI BRO and KU, ROS, DAIN or NETA.
    for (int s = 0; s < 29; ++s) {
        const Tk1SpellEntry e = s < TK1_SPELL_TABLE_COUNT
                                    ? tk1_spells[s]
                                    : Tk1SpellEntry{0x60677072u + (uint32_t)(s - TK1_SPELL_TABLE_COUNT), 1, 14, 0x3C03};
        // A record is eight bytes: the code in four, level and skill in one each, and the
        // attributes low byte first. The 29 records take 232 bytes, the length the identity text
        // hashes.
        std::string record(8, '\0');
        put_le32(record, 0, e.code);
        record[4] = (char)e.base_level;
        record[5] = (char)e.skill;
        record[6] = (char)(e.attributes & 0xFF);
        record[7] = (char)(e.attributes >> 8);
        p.replace(kRqzFmtownsSpellOffset + 8 * (size_t)s, 8, record);
    }
    // The music table is found from the end of the file, not from its start. Ten maps of 32 x 32
    // squares fill 10240 bytes and leave 2552 of filler behind them. Map 2, column 5, row 3 lies
    // 2048 + 96 + 5 = 2149 bytes in.
    const size_t map_at = p.size() - 12792;
    for (int m = 0; m < 10; ++m) {
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) p[map_at + (size_t)m * 1024 + (size_t)y * 32 + (size_t)x] = (char)rqz_fmtowns_music_track(m, x, y);
        }
    }
    return p;
}

}  // namespace

RqzFmtownsMini rqz_fmtowns_mini_default() {
    RqzFmtownsMini m;
    const RqzSyntheticDungeon d = rqz_synthetic_dungeon(false);
    // The dungeon goes in with its own checksum and as plain little-endian bytes;
    // rqz_fmtowns_mini_image appends it as it stands. The party's start must come from the same
    // dungeon, as must the group the creature below refers to.
    m.tail = d.builder.with_checksum(ByteOrder::Little);
    m.party_x = RqzSyntheticDungeon::kStartX;
    m.party_y = RqzSyntheticDungeon::kStartY;
    m.party_facing = RqzSyntheticDungeon::kStartFacing;
    for (const char *name : {"TOWNA", "TOWNB"}) {
        // The record starts zeroed, which ends the five-letter name and the nine-letter title, as
        // neither copy brings a terminator.
        std::array<uint8_t, 319> c{};
        std::memcpy(c.data(), name, std::strlen(name));
        std::memcpy(c.data() + 8, "OF THE CD", 9);
        c[28] = 1;  // direction, then cell
        c[29] = 2;
        // Health and its maximum: enough to outlive a landed blow of the
        // hall's creature, whose bar then shows it.
        put16le(c.data() + 52, 190);
        put16le(c.data() + 54, 200);
        // Nothing carried: every slot holds the empty thing, as a real
        // image's empty slots do (0 would be a thing of the dungeon).
        for (int slot = 0; slot < 30; ++slot) put16le(c.data() + 212 + 2 * slot, 0xFFFF);
        // Luck, strength, dexterity, wisdom, vitality, anti-magic and
        // anti-fire, each maximum, current, minimum: a fighter's, so that
        // blows land.
        const uint8_t statistics[21] = {45, 40, 30, 50, 45, 30, 55, 50, 30, 60, 55, 30, 65, 60, 30, 70, 65, 30, 75, 70, 30};
        std::memcpy(c.data() + 70, statistics, sizeof statistics);
        // True on the first pass alone, since the record is added at the end of the loop; TOWNB
        // thus gets no mana and no practice.
        if (m.champions.empty()) {
            // TOWNA casts: mana, and the wizard's class and fire skill
            // practised far beyond any spell's level.
            put16le(c.data() + 60, 40);
            put16le(c.data() + 62, 40);
            // Skills lie six bytes apart, so skill 3 is written at 112 and skill 16 at 190, each
            // as a 32-bit 1048576.
            for (const int skill : {3, 16}) put32le(c.data() + 94 + 6 * skill, 1u << 20);
        }
        m.champions.push_back(c);
    }
    std::array<uint8_t, 16> group{};
    // Keeps the low ten bits of the group's reference, its index without the type and cell bits
    // above them.
    put16le(group.data(), (uint16_t)(d.melee_group & 0x3FF));
    group[2] = 1;  // directions
    group[3] = 0;  // cells
    group[4] = 0x20;
    for (int i = 5; i < 16; ++i) group[i] = (uint8_t)(i * 3);
    m.groups.push_back(group);
    // One group in four places leaves three for the image writer to mark as unused; likewise two
    // events in eight slots leave six zeroed records.
    m.group_capacity = 4;
    m.events = {{100, 0, 0x19, 1, 2, 2, 0, 0}, {140, 0, 0x1A, 0, 3, 3, 0, 0}};
    m.timeline = {1, 0};
    m.event_slots = 8;
    return m;
}

// Lays the image out as a 512-byte header, five scrambled parts, the portraits and the dungeon
// tail. The parts are built as plain bytes first, because the edits and the checksums both come
// before the scrambling.
std::vector<uint8_t> rqz_fmtowns_mini_image(const RqzFmtownsMini &m) {
    // Globals.
    std::vector<uint8_t> globals(128, 0);
    put32le(globals.data(), m.game_time);
    put16le(globals.data() + 10, (uint16_t)m.champions.size());
    put16le(globals.data() + 12, m.party_x);
    put16le(globals.data() + 14, m.party_y);
    put16le(globals.data() + 16, m.party_facing);
    put16le(globals.data() + 18, m.party_map);
    // These counts are the vectors' full sizes, while the copies below stop at the capacities.
    // Keep each vector within its capacity so that the two agree.
    put16le(globals.data() + 24, (uint16_t)m.timeline.size());
    put16le(globals.data() + 26, (uint16_t)m.events.size());
    put16le(globals.data() + 28, m.event_slots);
    put16le(globals.data() + 30, (uint16_t)m.groups.size());
    put16le(globals.data() + 46, m.group_capacity);
    // Active groups: unused slots carry bit 15.
    std::vector<uint8_t> groups(16u * m.group_capacity, 0);
    for (size_t i = 0; i < m.group_capacity; ++i) {
        if (i < m.groups.size()) {
            std::memcpy(groups.data() + 16 * i, m.groups[i].data(), 16);
        } else {
            // The rest of an unused record stays zero; the mark is in its first word, where a used
            // record holds its group index.
            put16le(groups.data() + 16 * i, 0x8000);
        }
    }
    // Four champions of 319 bytes take 1276; the remaining 128 bytes stay zero, as does the record
    // of a champion not present.
    std::vector<uint8_t> party(1404, 0);
    for (size_t c = 0; c < m.champions.size() && c < 4; ++c) std::memcpy(party.data() + 319 * c, m.champions[c].data(), 319);
    std::vector<uint8_t> events(10u * m.event_slots, 0), timeline(2u * m.event_slots, 0);
    for (size_t i = 0; i < m.events.size() && i < m.event_slots; ++i) {
        const RqzFmtownsMini::Event &e = m.events[i];
        uint8_t *p = events.data() + 10 * i;
        // The map shares the word with a 24-bit time: time 100 on map 2 is stored as 0x02000064.
        // Larger times lose their top byte, so they can't spill into the map.
        put32le(p, (e.time & 0xFFFFFF) | (uint32_t)e.map << 24);
        p[4] = e.type;
        p[5] = e.priority;
        p[6] = e.x;
        p[7] = e.y;
        p[8] = e.b8;
        p[9] = e.b9;
    }
    for (size_t i = 0; i < m.timeline.size() && i < m.event_slots; ++i) put16le(timeline.data() + 2 * i, m.timeline[i]);
    std::vector<uint8_t> *parts[5] = {&globals, &groups, &party, &events, &timeline};
    // The hook comes before the checksums are taken, so a test can change a part's plain bytes and
    // still get an image whose sums match.
    if (m.edit_part) {
        for (int k = 0; k < 5; ++k) m.edit_part(k, *parts[k]);
    }
    // Header: the second half carries the format, keys, checksums and ids;
    // word 29 of the first half keys its scrambling.
    std::vector<uint8_t> plain(512, 0);
    plain[300] = 1;
    plain[301] = 5;
    // One key per part, in the order of `parts`; the other eleven are stored but key nothing here.
    // Sixteen words from 312 end at 344, right where the checksums begin.
    const uint16_t keys[16] = {0x1357, 0x2468, 0x0BAD, 0xF00D, 0x4242, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    for (int k = 0; k < 16; ++k) put16le(plain.data() + 312 + 2 * k, keys[k]);
    for (int k = 0; k < 5; ++k) {
        uint16_t sum = 0;
        // The sums are stored inside the header, so they must be ready before the header is
        // scrambled. Part 4's lands at 352; the eleven words from there to the ids at 376 stay
        // zero.
        corvex_f7058_write_save_part_with_checksum_pc34(parts[k]->data(), parts[k]->size(), keys[k], &sum);
        put16le(plain.data() + 344 + 2 * k, sum);
    }
    put16le(plain.data() + 376, m.header_game_id);
    put16le(plain.data() + 378, m.header_format);
    uint16_t filler[127];
    for (int i = 0; i < 127; ++i) filler[i] = (uint16_t)(0x3A5C + i * 0x111);
    // Set after the loop, which gave this word another value. The 29 in the call below must name
    // the same word.
    filler[29] = 0x5AC3;
    std::vector<uint8_t> out(512, 0);
    corvex_f7062_prepare_obfuscated_save_header_pc34(plain.data(), 512, 29, filler, 127, out.data(), out.size());
    for (int k = 0; k < 5; ++k) {
        // Each part uses the key its checksum was made with and the header carries. The bytes
        // change in place, so the append has to follow the call.
        corvex_f7055_saveutil_get_checksum_and_obfuscate_pc34(parts[k]->data(), parts[k]->size(), keys[k]);
        out.insert(out.end(), parts[k]->begin(), parts[k]->end());
    }
    // 1856 bytes are four portraits of 464. A set of another size, such as the empty default, is
    // replaced by a fixed pattern, so the tail starts at the same distance after the parts.
    if (m.portraits.size() == 1856) {
        out.insert(out.end(), m.portraits.begin(), m.portraits.end());
    } else {
        for (size_t i = 0; i < 1856; ++i) out.push_back((uint8_t)(i * 5 + 1));
    }
    out.insert(out.end(), m.tail.begin(), m.tail.end());
    return out;
}

// Turns the default image into one saved by a user: both champions take names and titles of their
// own, and portraits that are hand-edited versions of disc portraits 3 and 7. The two places left
// over keep zeroed portraits.
std::string rqz_fmtowns_user_save() {
    RqzFmtownsMini m = rqz_fmtowns_mini_default();
    m.portraits.assign(1856, 0);
    const int from[2] = {3, 7};
    for (size_t c = 0; c < 2; ++c) {
        std::array<uint8_t, 319> &r = m.champions[c];
        // Clears the name and title fields whole, since a shorter text would leave the end of the
        // old one showing. The direction at 28 and all after it are kept.
        std::memset(r.data(), 0, 28);
        char name[9], title[21];
        std::snprintf(name, sizeof name, "CHAMP%02d", from[c]);
        std::snprintf(title, sizeof title, "OF PORTRAIT %d", from[c]);
        std::memcpy(r.data(), name, std::strlen(name));
        std::memcpy(r.data() + 8, title, std::strlen(title));
        // 32 x 29 pixels in the colour rqz_fmtowns_portrait gives the same number: 4 for portrait
        // 3 and 8 for portrait 7. The box in colour 15 drawn on top is what sets the saved
        // portrait apart from the disc's.
        std::vector<uint8_t> pixels(928, (uint8_t)(1 + from[c] % 15));
        for (int y = 6; y <= 22; ++y)
            for (int x = 8; x <= 23; ++x)
                if (y == 6 || y == 22 || x == 8 || x == 23) pixels[(size_t)y * 32 + (size_t)x] = 15;
        rqz_v1_fmtowns_portrait_encode_planar(pixels.data(), pixels.size(), m.portraits.data() + 464 * c, 464);
    }
    const std::vector<uint8_t> image = rqz_fmtowns_mini_image(m);
    return std::string(image.begin(), image.end());
}

namespace {

std::string mini_file() {
    const std::vector<uint8_t> m = rqz_fmtowns_mini_image(rqz_fmtowns_mini_default());
    return std::string(m.begin(), m.end());
}

// The champion editor program, so that the switch screens' utility opens.
std::string utility_file() {
    const std::vector<uint8_t> p = rqz_utility_program(1);
    return std::string(p.begin(), p.end());
}

// A disc second is 75 sectors and a minute 4500, so sector 5000 is 01:06:50.
std::string cue_time(uint32_t sector) {
    char t[16];
    std::snprintf(t, sizeof t, "%02u:%02u:%02u", sector / 4500, sector / 75 % 60, sector % 75);
    return t;
}

// The files are filled in before the ISO is made, so they can be used even where that step fails;
// the caller then finds `error` set and no raw image or cue sheet.
RqzFmtownsEdition build() {
    RqzFmtownsEdition e;
    const std::vector<uint8_t> dungeon = rqz_synthetic_dungeon(false).builder.compressed(ByteOrder::Little);
    e.files = {{"CDATA/GRAPHICS.DAT", graphics_file(false)},
               {"CDATA/DUNGEON.DAT", std::string(dungeon.begin(), dungeon.end())},
               {"CDATA/MINI.DAT", mini_file()},
               {"TITLE.ANM", rqz_fmtowns_title_anm()},
               {"SWITCHTW.EXP", rqz_fmtowns_switch_program()},
               {"VRTWE.EXP", program_file()},
               {"UTILE.EXP", utility_file()}};
    // Path and contents are paired by position, so the order of the names in
    // rqz_fmtowns_portrait_paths decides which portrait each file holds. That list has to keep at
    // least 24 entries.
    for (int i = 0; i < 24; ++i) e.files.emplace_back(rqz_fmtowns_portrait_paths()[(size_t)i], rqz_fmtowns_portrait(i));
    e.iso = rqz_fmtowns_iso(e.files, "VORRAG_TWE", &e.error);
    if (e.iso.empty()) return e;
    e.bin = cdfix::to_raw(e.iso);
    e.cue = "FILE \"REKZAAL.BIN\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
    // Track 1 is the data, so audio starts at 2 and ends at the highest number
    // rqz_fmtowns_music_track can return.
    for (int t = 2; t <= 1 + kRqzFmtownsAudioTracks; ++t) {
        char line[32];
        std::snprintf(line, sizeof line, "  TRACK %02d AUDIO\n", t);
        e.cue += line;
        // The start is the size of the image so far, so it must be taken before the tone is
        // appended. The tones are whole sectors of 2352 bytes, which keeps the division exact.
        e.cue += "    INDEX 01 " + cue_time((uint32_t)(e.bin.size() / 2352)) + "\n";
        e.audio.push_back(rqz_fmtowns_tone(t));
        e.bin += e.audio.back();
    }
    return e;
}

}  // namespace

const std::vector<std::string> &rqz_fmtowns_portrait_paths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> p;
        for (const char *name : {"LEYLA", "TIGGY", "WUTSE", "LEIF", "ELIJA", "STAMM", "HALK", "ZED",
                                 "DAROOU", "CHANI", "SYRA", "IAIDO", "GANDO", "HISSSSA", "WUUF", "NABI",
                                 "AZIZI", "SONJA", "GOTHMOG", "BORIS", "MOPHUS", "ALEX", "HAWK", "LINFLAS"})
            p.push_back(std::string("PORTRAIT/") + name + ".CMP");
        return p;
    }();
    return paths;
}

std::string rqz_fmtowns_portrait(int index) {
    // The portrait file's layout: its mark word, the word 0x0100 at 6, the
    // name at 16 and the 464 planar bytes of one colour at 44.
    std::string f(508, '\0');
    f[0] = (char)0x91;
    f[1] = (char)0xA7;
    f[7] = 0x01;
    char name[9];
    std::snprintf(name, sizeof name, "CHAMP%02d", index % 100);
    f.replace(16, std::strlen(name), name);
    // Runs from 1 to 15, so no portrait is the blank colour 0; portrait 15 has the colour of
    // portrait 0 again.
    const uint8_t colour = (uint8_t)(1 + index % 15);
    for (int row = 0; row < 29; ++row)
        for (int group = 0; group < 2; ++group)
            for (int plane = 0; plane < 4; ++plane) {
                // A row is 16 bytes: two groups of 16 pixels, each with one word for each of four
                // planes. 29 rows make the 464 bytes. Portrait 3 has colour 4, so just plane 2 is
                // filled, first at bytes 48 and 49.
                const size_t at = 44 + (size_t)row * 16 + (size_t)group * 8 + (size_t)plane * 2;
                const char word = (colour >> plane) & 1 ? (char)0xFF : '\0';
                f[at] = f[at + 1] = word;
            }
    return f;
}

std::string rqz_fmtowns_iso(const std::vector<std::pair<std::string, std::string>> &files, const char *volume,
                            std::string *error) {
    // The image comes from an outside program, so its absence is reported through `error` and an
    // empty result, not as a crash.
    if (!cdfix::have("genisoimage")) {
        if (error) *error = "genisoimage is not installed";
        return "";
    }
    TempDir work;
    for (const auto &[path, bytes] : files) {
        std::error_code ec;
        // The error code isn't looked at here: a folder that can't be made shows up as a failed
        // write just below.
        std::filesystem::create_directories(std::filesystem::path(work.file("tree/" + path)).parent_path(), ec);
        if (!write_file(work.file("tree/" + path), bytes)) {
            if (error) *error = "cannot write " + path;
            return "";
        }
    }
    std::string iso;
    // `tree` and `d.iso` are relative to the work folder. The volume name goes into the command
    // unquoted, so it must be one plain word. An empty image counts as a failure like the others.
    if (!cdfix::sh(work.path(), std::string("genisoimage -quiet -D -V ") + volume + " -o d.iso tree") ||
        !read_file(work.file("d.iso"), &iso) || iso.empty()) {
        if (error) *error = "genisoimage failed";
        return "";
    }
    return iso;
}

// Chunk numbers are stored high byte first, unlike those of the save. The length counts the
// payload without the six bytes of tag, length and parameter, and has 16 bits, so a payload must
// stay below 65536 bytes.
std::string rqz_fmtowns_anm_chunk(const char *tag, uint16_t parameter, const std::string &payload) {
    std::string c = {tag[0], tag[1], (char)(payload.size() >> 8), (char)payload.size(), (char)(parameter >> 8),
                     (char)parameter};
    return c + payload;
}

// Runs go through the pixels as one sequence and may cross rows, unlike those of pixels_item. Long
// runs differ as well: the mark is 0x80 and the length less one takes a single byte, hence the
// limit of 256. Twenty pixels of colour 5 become 85 13.
std::string rqz_fmtowns_anm_frame(uint16_t width, uint16_t height, const std::vector<uint8_t> &pixels) {
    std::string f = {(char)(width >> 8), (char)width, (char)(height >> 8), (char)height};
    for (size_t i = 0; i < pixels.size();) {
        size_t n = 1;
        while (i + n < pixels.size() && pixels[i + n] == pixels[i] && n < 256) ++n;
        if (n <= 8) {
            f += (char)(((n - 1) << 4) | pixels[i]);
        } else {
            f += (char)(0x80 | pixels[i]);
            f += (char)(n - 1);
        }
        i += n;
    }
    return f;
}

std::vector<uint8_t> rqz_fmtowns_anm_picture(int which) {
    std::vector<uint8_t> p((size_t)kRqzFmtownsAnmWidth * kRqzFmtownsAnmHeight);
    for (int y = 0; y < kRqzFmtownsAnmHeight; ++y) {
        for (int x = 0; x < kRqzFmtownsAnmWidth; ++x) {
            // Blocks of colour whose size and first colour both depend on `which`: picture 0 has 4
            // x 3 blocks from colour 0, picture 1 has 5 x 4 blocks from colour 5.
            p[(size_t)y * kRqzFmtownsAnmWidth + x] = (uint8_t)((x / (4 + which) + y / (3 + which) + which * 5) & 15);
        }
    }
    return p;
}

std::string rqz_fmtowns_title_anm() {
    const uint16_t w = kRqzFmtownsAnmWidth, h = kRqzFmtownsAnmHeight;
    auto frame = [&](int which) { return rqz_fmtowns_anm_frame(w, h, rqz_fmtowns_anm_picture(which)); };
    std::string header = {(char)(w >> 8), (char)w, (char)(h >> 8), (char)h, 0x00, 0x04, 0, 0};
    // Starts with the number of entries, 16, as a big-endian word; the samples below start with
    // their 12 in the same way. Entry 15 is 60, 3, 30, so the colours stay within 0-63.
    std::string palette = {0, 16};
    for (int k = 0; k < 16; ++k) palette += std::string{(char)k, (char)(k * 4), (char)(63 - k * 4), (char)(k * 2)};
    std::string samples = {0, 12};
    for (int i = 0; i < 12; ++i) samples += (char)(0x80 + i * 9);
    // The frames come in the order 0, 1, 2, 4, 3, each picture once, so a decoded frame shows
    // which chunk it came from. The literal before frame 1 has its length spelled out to keep it
    // at two bytes.
    return rqz_fmtowns_anm_chunk("BR", 256) + rqz_fmtowns_anm_chunk("AN", 0, header) +
           rqz_fmtowns_anm_chunk("PL", 0, palette) + rqz_fmtowns_anm_chunk("TD", 3) + rqz_fmtowns_anm_chunk("TD", 7) +
           rqz_fmtowns_anm_chunk("SD", 0, samples) + rqz_fmtowns_anm_chunk("EN", 0, frame(0)) +
           rqz_fmtowns_anm_chunk("FO", 3) + rqz_fmtowns_anm_chunk("EN", 4, std::string("\xFF\x81", 2) + frame(1)) +
           rqz_fmtowns_anm_chunk("DL", 8, frame(2)) + rqz_fmtowns_anm_chunk("TR", 2) + rqz_fmtowns_anm_chunk("NE", 0) +
           rqz_fmtowns_anm_chunk("EN", 1, frame(4)) + rqz_fmtowns_anm_chunk("SO", 1) +
           rqz_fmtowns_anm_chunk("EN", 6, frame(3));
}

namespace {

const uint16_t k_switch_w[7] = {51, 42, 62, 55, 55, 320, 320};
const uint16_t k_switch_h[7] = {38, 40, 39, 31, 31, 200, 200};
// Encoded sizes, counting the four bytes of width and height. The picture maker and the program
// writer both work out their split from this table, so they stay in step.
const uint32_t k_switch_bytes[7] = {499, 315, 698, 304, 108, 7314, 6541};

}  // namespace

std::vector<uint8_t> rqz_fmtowns_switch_picture(int i) {
    std::vector<uint8_t> p((size_t)k_switch_w[i] * k_switch_h[i]);
    // Single pixels first, then one long run: the encoding below takes
    // exactly the picture's known size.
    const size_t singles = k_switch_bytes[i] - 4 - 3;
    for (size_t k = 0; k < p.size(); ++k) p[k] = k < singles ? (uint8_t)((k * 7 + (size_t)i * 3) & 15) : (uint8_t)(i + 2);
    return p;
}

std::string rqz_fmtowns_switch_program() {
    std::string out(kRqzFmtownsSwitchFirstPicture, '\x11');
    const uint8_t palette[16][3] = {{0, 0, 0},    {0, 0, 20},   {0, 0, 28},   {0, 0, 36},   {0, 0, 52},  {0, 24, 44},
                                    {0, 36, 40},  {28, 20, 12}, {63, 63, 0},  {20, 20, 20}, {32, 32, 32}, {40, 40, 40},
                                    {40, 28, 20}, {63, 0, 0},   {40, 8, 8},   {63, 48, 40}};
    out.replace(kRqzFmtownsSwitchPaletteOffset, 68, palette_command(0, palette, 0));
    for (int i = 0; i < 7; ++i) {
        const std::vector<uint8_t> p = rqz_fmtowns_switch_picture(i);
        std::string pic = {(char)k_switch_w[i], (char)(k_switch_w[i] >> 8), (char)k_switch_h[i], (char)(k_switch_h[i] >> 8)};
        const size_t singles = k_switch_bytes[i] - 4 - 3;
        // A one-pixel command is the colour itself, as the length less one is zero, so the pixels
        // can be copied over as they are.
        for (size_t k = 0; k < singles; ++k) pic += (char)p[k];
        // The run must fit one command of at most 65536 pixels. The longest is picture 5's, with
        // 64000 - 7307 = 56693.
        const size_t rest = p.size() - singles;
        pic += (char)(0xC0 | p.back());
        pic += (char)((rest - 1) >> 8);
        pic += (char)(rest - 1);
        out += pic;
        // Gaps of 0 to 3 bytes keep the pictures from lying back to back, so a reader can't find
        // the next one by size alone.
        if (i < 6) out += std::string((size_t)(i % 4), '\0');
    }
    // The pictures and gaps take 15786 bytes, so the first picture must start at 4214 or lower;
    // beyond that, this would cut the last one instead of padding after it.
    out.resize(20000, '\x11');
    return out;
}

uint8_t rqz_fmtowns_music_track(int map, int x, int y) {
    // Map 0's entrance square plays track 2; the rest a track of its area.
    if (map == 0 && x < 8 && y < 8) return 2;
    // Squares are grouped in blocks of 8 x 8. The remainder keeps the result between 2 and the
    // last audio track the cue sheet lists.
    return (uint8_t)(2 + (map * 3 + x / 8 + y / 8) % kRqzFmtownsAudioTracks);
}

std::string rqz_fmtowns_tone(int track, uint32_t sectors) {
    const uint32_t frames = sectors * 588;  // 2,352 bytes: 588 stereo frames
    std::string out(frames * 4, '\0');
    // Each track has its own pitch, 274 Hz for track 2 and 311 Hz for track 3, so the sound alone
    // tells which one is playing.
    const double hz = 200.0 + 37.0 * track;
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t v = (int16_t)std::lround(8000.0 * std::sin(2.0 * M_PI * hz * i / 44100.0));
        for (int c = 0; c < 2; ++c) {
            // Both channels get the same sample, low byte first, four bytes to a frame.
            out[4 * i + 2 * (size_t)c] = (char)(v & 0xFF);
            out[4 * i + 2 * (size_t)c + 1] = (char)((v >> 8) & 0xFF);
        }
    }
    return out;
}

const RqzFmtownsEdition &rqz_fmtowns_edition() {
    // Built on first use and kept until the program ends, so references into it stay valid. A
    // failed build is kept too, with its error, and isn't tried again.
    static const RqzFmtownsEdition edition = build();
    return edition;
}

const std::string &rqz_fmtowns_ja_graphics() {
    static const std::string file = graphics_file(true);
    return file;
}

const std::string &rqz_fmtowns_file(const std::string &path) {
    // An unknown path gives a reference to this empty string, which outlives the call; callers
    // can't tell it from an empty file.
    static const std::string none;
    for (const auto &f : rqz_fmtowns_edition().files) {
        if (f.first == path) return f.second;
    }
    return none;
}

bool write_rqz_fmtowns_edition(const std::string &folder, std::string *error) {
    const RqzFmtownsEdition &e = rqz_fmtowns_edition();
    if (!e.error.empty()) {
        if (error) *error = e.error;
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder + "/iso", ec);
    // Stops at the first write that fails, so a failure may leave the earlier files in the folder.
    const bool ok = write_file(folder + "/REKZAAL.BIN", e.bin) && write_file(folder + "/REKZAAL.CUE", e.cue) &&
                    write_file(folder + "/iso/REKZAAL.ISO", e.iso);
    if (!ok && error) *error = "cannot write the image into " + folder;
    return ok;
}

// The range is cut at the end of the bytes; one that starts at or past it gives the starting value
// 0x811C9DC5.
uint32_t rqz_fmtowns_fnv1a(const std::string &bytes, size_t offset, size_t length) {
    uint32_t h = 0x811C9DC5u;
    for (size_t i = offset; i < offset + length && i < bytes.size(); ++i)
        h = gk_fnv1a32_byte(h, (uint8_t)bytes[i]);
    return h;
}

std::string rqz_fmtowns_identity_text() {
    const std::string &program = rqz_fmtowns_file("VRTWE.EXP"), &mini = rqz_fmtowns_file("CDATA/MINI.DAT");
    char line[200];
    // Hashes the two files whole, then the 232 bytes of spells and the 10240 of the music table on
    // their own. These lengths and the distance from the end must follow program_file if its
    // layout changes.
    std::snprintf(line, sizeof line, "rqz-fmtowns-identity en %zu %08x %zu %08x %08x %08x\n", program.size(),
                  rqz_fmtowns_fnv1a(program, 0, program.size()), mini.size(), rqz_fmtowns_fnv1a(mini, 0, mini.size()),
                  rqz_fmtowns_fnv1a(program, kRqzFmtownsSpellOffset, 232),
                  rqz_fmtowns_fnv1a(program, program.size() - 12792, 10240));
    return line;
}

std::string rqz_fmtowns_catalogue_text() {
    const std::string dungeon = md5_of(rqz_fmtowns_file("CDATA/DUNGEON.DAT"));
    const std::string &utility = rqz_fmtowns_file("UTILE.EXP");
    // The sums are taken from the built files, so the catalogue follows any change to them. The
    // utility's number 1 must be the one utility_file builds with.
    return rqz_fmtowns_identity_text() +
           rqz_utility_identity_text(1, std::vector<uint8_t>(utility.begin(), utility.end())) +
           "edition rqz fmtowns-en " + md5_of(rqz_fmtowns_file("CDATA/GRAPHICS.DAT")) + "\n" +
           "gameview rqz-variant-9.1 " + md5_of(rqz_fmtowns_file("CDATA/GRAPHICS.DAT")) + "\n" +
           "required rqz dungeon " + dungeon + "\n" + "digest rqz-fmtowns-en-dungeon " + dungeon + "\n" +
           "digest rqz-fmtowns-en-mini " + md5_of(rqz_fmtowns_file("CDATA/MINI.DAT")) + "\n";
}

}  // namespace gktest
