/*
 * Builds the contents of a synthetic game disc in memory, with each file held as a string of raw
 * bytes that comes out the same on every run. Fixed-size files start as a seeded filler and have
 * their tables written over it at offsets from ZorvaDiscLayout; the others grow by appending, with
 * offsets and total sizes filled in once they are known. Multi-byte values are big-endian, except
 * for one little-endian palette. Several builders depend on each other: the start entry uses the
 * synthetic level, and the sound maps repeat sizes that the sound bank lays out. zorva_disc_files
 * runs the builders and pairs each result with its disc name.
 */
#include "support/zorva_disc_builder.h"

#include <cstdio>
#include <cstring>

#include "support/byte_builders.h"
#include "support/zorva_bpk_builder.h"
#include "support/zorva_prs3_encoder.h"
#include "support/zorva_tk_bin_program_code.h"

namespace gktest {

namespace {

using L = ZorvaDiscLayout;

// be16 and be32 overwrite bytes that already exist, so the string must reach at + 2 or at + 4
// beforehand. The add_ forms grow the string first and then write into the new end.
void be16(std::string &b, size_t at, uint32_t v) { put_be16(b, at, v); }
void be32(std::string &b, size_t at, uint32_t v) { put_be32(b, at, v); }
void add_be16(std::string &b, uint32_t v) {
    b.resize(b.size() + 2);
    put_be16(b, b.size() - 2, v);
}
void add_be32(std::string &b, uint32_t v) {
    b.resize(b.size() + 4);
    put_be32(b, b.size() - 4, v);
}

// A small deterministic byte pattern.
std::string pattern(size_t size, uint32_t seed, uint32_t modulo = 256) {
    // The state x moves on only at every seventh index, starting with index 0, so bytes come in
    // runs of seven. Each byte is the state's upper 16 bits modulo the given value, which must not
    // be zero: modulo 16 keeps it in 0 to 15. The unsigned arithmetic wraps in a defined way, so a
    // seed gives the same bytes on any platform.
    std::string s(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        // Runs of equal bytes, so the PRS3 streams hold references too.
        if (i % 7 == 0) x = x * 1103515245u + 12345u;
        s[i] = (char)((x >> 16) % modulo);
    }
    return s;
}

std::string as_string(const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); }

// The names are written to TK.BIN in this order, so a name's position is its event number. The
// loop in zorva_tk_bin repeats the count of 61, and both must change together.
const char *const k_event_names[61] = {"EV_NO_EVENT",      "EV_SOFT_RESET",  "EV_DEBUG",
                                       "EV_GO_FORWARD",    "EV_GO_BACKWARD", "EV_GO_RIGHT",
                                       "EV_GO_LEFT",       "EV_TURN_LEFT",   "EV_TURN_RIGHT",
                                       "EV_CHG_VIEW",      "EV_GET_ITEM",    "EV_CANCEL",
                                       "EV_INVENTORY",     "EV_EXIT_INV",    "EV_CHG_EXTINFO",
                                       "EV_LEV_BOX",       "EV_SET_LEAD",    "EV_GO_3DVIEW",
                                       "EV_SELECT_3DVIEW", "EV_EXIT_3DVIEW", "EV_FINDNEXT_3DVIEW",
                                       "EV_GO_SPELL",      "EV_EXIT_SPELL",  "EV_MODE_CHG",
                                       "EV_GO_MAP",        "EV_REST_PARTY",  "EV_WAKE_UP",
                                       "EV_PAUSE_GAME",    "EV_RESUME_GAME", "EV_DYNAMIC",
                                       "EV_GETITEM",       "EV_SPELL",       "EV_DO_SPELL",
                                       "EV_SPELL_CMD",     "EV_INV_SLOT",    "EV_CHG_PLAYER",
                                       "EV_LOCKON",        "EV_INV_SEL",     "EV_OK",
                                       "EV_RING_SELECT",   "EV_LIST_BOX",    "EV_SUBSQ",
                                       "EV_MOUSE_EXIT",    "EV_MOTION_CHG",  "EV_INV_EQUIP",
                                       "EV_PBOX",          "EV_MOUSE_CLICK", "EV_EXIT",
                                       "EV_CHG_SPD",       "EV_WIN_OK",      "EV_ANL_MOV",
                                       "EV_ANL_MOV2",      "EV_ANL_RING",    "EV_ANL_LOOK",
                                       "EV_PLRSET",        "EV_SAVE",        "EV_SAVELOAD",
                                       "EV_WAIT",          "EV_SEMI_AUTO",   "EV_TITLE",
                                       "EV_CONFIG"};

}  // namespace

const ZorvaSyntheticLevel &zorva_synthetic_level1() {
    // One static object serves every call, so the returned reference stays valid. The trailing 1,
    // 1 is the start cell, an open '.' just inside the border; zorva_tk_bin copies it into the
    // start entry, which keeps map and entry in agreement.
    static const ZorvaSyntheticLevel level{{
                                               "########",
                                               "#......#",
                                               "#.##D#.#",
                                               "#.#..#.#",
                                               "#...#..#",
                                               "########",
                                           },
                                           1,
                                           1};
    return level;
}

std::string zorva_tk_bin(const ZorvaTkBinOptions &options) {
    // The filler goes in first so that bytes outside the tables are nonzero noise at fixed values.
    // Everything below overwrites parts of it, and the patches come last.
    std::string b = pattern(L::tk_bin_size, 1);
    // Event names, a zero or 255 byte or two between them.
    std::memset(&b[L::tk_event_names], 0, L::tk_event_names_end - L::tk_event_names);
    size_t at = L::tk_event_names;
    for (int i = 0; i < 61; ++i) {
        const size_t n = std::strlen(k_event_names[i]);
        std::memcpy(&b[at], k_event_names[i], n);
        // Stepping n + 1 leaves one zero from the memset as the terminator. After every fifth name
        // a 0xFF follows that zero, so a reader has to skip both kinds of separator:
        // EV_GO_BACKWARD, at index 4, is the first name followed by 00 FF.
        at += n + 1;
        if (i % 5 == 4) b[at++] = (char)0xFF;
    }
    // The shop catalogue: eight (item, price) pairs and the terminator.
    for (uint32_t i = 0; i < 8; ++i) {
        // The pairs run from item 150 at price 100 to item 157 at price 800. Eight pairs of four
        // bytes put the terminator at + 32.
        be16(b, L::tk_shop_catalogue + 4 * i, 150 + i);
        be16(b, L::tk_shop_catalogue + 4 * i + 2, 100 * (i + 1));
    }
    be16(b, L::tk_shop_catalogue + 32, 0xFFFF);
    // HUD layout: 80 records (value, 0, x, y); nine placeholders.
    for (uint32_t i = 0; i < 80; ++i) {
        // A placeholder holds 0xFFFF with zero coordinates, while any other record holds i + 1 and
        // so is never zero. Record 29, for example, becomes value 30, x 116 and y 232 % 224 = 8.
        const bool placeholder = i == 19 || i == 24 || i == 26 || i == 28 || i == 30 || i == 51 ||
                                 i == 63 || i == 73 || i == 74;
        const size_t r = L::tk_hud_layout + 8 * i;
        be16(b, r, placeholder ? 0xFFFF : i + 1);
        be16(b, r + 2, 0);
        be16(b, r + 4, placeholder ? 0 : (4 * i) % 320);
        be16(b, r + 6, placeholder ? 0 : (8 * i) % 224);
    }
    // HUD hit rectangles: 40 records, the last eight all zero.
    for (uint32_t i = 0; i < 40; ++i) {
        const size_t r = L::tk_hud_hit_rects + 8 * i;
        // The rectangles form a grid of eight columns spaced 40 apart, each 32 wide and 24 high,
        // so neighbours never touch. Record 9 is (40, 40, 72, 64).
        const uint32_t x = (i % 8) * 40, y = (i / 8) * 40;
        for (uint32_t k = 0; k < 4; ++k)
            be16(b, r + 2 * k, i >= 32 ? 0 : k == 0 ? x : k == 1 ? y : k == 2 ? x + 32 : y + 24);
    }
    // The three champion-panel tables: x0, y0, x1, y1, kind, value.
    const struct {
        size_t offset;
        uint32_t records, kind;
    } panels[] = {{L::tk_panel_a, 12, 45}, {L::tk_panel_b, 4, 41}, {L::tk_panel_c, 8, 44}};
    for (const auto &t : panels) {
        for (uint32_t i = 0; i < t.records; ++i) {
            // A record is six 16-bit words, 12 bytes. The 12, 4 and 8 records therefore take 144,
            // 48 and 96 bytes, the sizes the overlap check below repeats; a changed record count
            // must be carried there too.
            const size_t r = t.offset + 12 * i;
            be16(b, r, 10 * i);
            be16(b, r + 2, 150 + i);
            be16(b, r + 4, 10 * i + 8);
            be16(b, r + 6, 160 + i);
            be16(b, r + 8, t.kind);
            be16(b, r + 10, i);
        }
    }
    // Level 1's start entry, the file's last eight bytes: level, validity
    // 1, x, y, facing word.
    const size_t r = L::tk_start_entries + 8;
    be16(b, r, 1);
    be16(b, r + 2, 1);
    // The coordinates are single bytes, unlike the words around them, so the entry is 2 + 2 + 1 +
    // 1 + 2 = 8 bytes and ends exactly at the end of the file.
    b[r + 4] = (char)zorva_synthetic_level1().start_x;
    b[r + 5] = (char)zorva_synthetic_level1().start_y;
    be16(b, r + 6, options.start_facing_word);
    // The program code the engine's checks read, then the caller's patches;
    // one landing on a table above would break that table: no file.
    std::vector<std::pair<size_t, std::string>> patches = zorva_tk_bin_program_code();
    // The caller's patches are applied after the program code, so they win wherever the two
    // overlap.
    patches.insert(patches.end(), options.patches.begin(), options.patches.end());
    const std::pair<size_t, size_t> tables[] = {
        {L::tk_event_names, L::tk_event_names_end}, {L::tk_shop_catalogue, L::tk_shop_catalogue + 36},
        {L::tk_hud_layout, L::tk_hud_layout + 640}, {L::tk_hud_hit_rects, L::tk_hud_hit_rects + 320},
        {L::tk_panel_a, L::tk_panel_a + 144},       {L::tk_panel_b, L::tk_panel_b + 48},
        {L::tk_panel_c, L::tk_panel_c + 96},        {L::tk_start_entries, L::tk_bin_size}};
    for (const auto &[offset, bytes] : patches) {
        // Both ranges are half-open: a 4-byte patch at from - 4 ends exactly at the table and is
        // accepted, while one at from - 3 is refused. The built-in program code passes through the
        // same test. A refusal returns an empty string, dropping whatever patches were already
        // applied.
        for (const auto &[from, to] : tables)
            if (offset < to && offset + bytes.size() > from) return {};
        // A patch may reach past the end of the file. The string has to grow first, because
        // replace throws when its position lies beyond the end; any gap before the patch is filled
        // with zeros.
        if (offset + bytes.size() > b.size()) b.resize(offset + bytes.size(), '\0');
        b.replace(offset, bytes.size(), bytes);
    }
    return b;
}

std::string zorva_font_resource(uint32_t number, uint16_t count, uint16_t width) {
    std::string f(36, '\0');
    f.replace(0, 4, "FONT");
    be32(f, 4, number);
    f.replace(8, 4, "FONT");
    be32(f, 12, 0x00010000u + number);
    be32(f, 16, 0x0000000Cu);
    be16(f, 20, count);
    be16(f, 22, width);
    be16(f, 24, 12);
    // Four pixels share a byte and a row is rounded up to whole bytes, so width 6 takes 2 bytes
    // and width 12 takes 3. With 12 rows per glyph, 291 glyphs of width 6 take 291 x 12 x 2 =
    // 6,984 bytes after the 36-byte header.
    const size_t row = (width + 3) / 4;
    f += pattern((size_t)count * 12 * row, 40 + number);
    return f;
}

std::string zorva_rlowfix_bin() {
    // Entries in rising offsets: the three fonts at their fixed offsets, the
    // messages, the table of 216 values, then the champion block and the
    // creature table.
    std::string text = "TEXT";
    add_be16(text, 0);
    add_be16(text, 0x0100);
    const std::vector<std::string> messages = {"WELCOME TO THE DEEP", "THE DOOR IS LOCKED", "",
                                               "YOU FOUND GOLD"};
    add_be16(text, (uint32_t)messages.size());
    // The header is 10 bytes and the offset table 2 bytes per message, so the first text begins at
    // 18. Stored offsets count from byte 8, hence the - 8: the four messages get 10, 29, 47 and
    // 47. The empty message shares its offset with the next one, and no terminators are written.
    size_t start = 10 + 2 * messages.size();
    for (const std::string &m : messages) {
        add_be16(text, (uint32_t)(start - 8));
        start += m.size();
    }
    for (const std::string &m : messages) text += m;
    std::string tabl = "TABL";
    add_be32(tabl, 216);
    for (uint32_t i = 0; i < 216; ++i) add_be16(tabl, 1000 + i);
    std::string players = "PLRD";
    add_be32(players, 20);
    for (uint32_t c = 0; c < 20; ++c) {
        std::string r(64, '\0');
        // The six bytes stay below 216, the number of values in the TABL entry. The last champion
        // holds 114 to 119.
        for (int k = 0; k < 6; ++k) r[k] = (char)((c * 6 + k) % 216);
        be16(r, 6, 40 + c);
        be16(r, 8, 30 + c);
        be16(r, 10, c % 3 == 0 ? 0 : 10 + c);
        for (int k = 0; k < 7; ++k) r[12 + k] = (char)(30 + (c + k) % 20);
        for (int k = 0; k < 4; ++k) r[19 + k] = (char)((c + 3 * k) % 10);
        r[23] = (char)c;
        // Ten 4-byte slots from byte 24 fill the 64-byte record exactly. Two hold a value and the
        // other eight 0xFFFF; the second word of each slot stays zero.
        for (int k = 0; k < 10; ++k) be16(r, 24 + 4 * k, k < 2 ? 100 + c + k : 0xFFFF);
        players += r;
    }
    std::string creatures = std::string("CRET") + std::string(4, '\0');
    for (uint32_t k = 0; k < 30; ++k) {
        std::string r = pattern(96, 300 + k);
        r[7] = (char)(20 + k);  // hit points
        creatures += r;
    }
    // The order here is the order in the file. The creature table has no directory entry of its
    // own: it follows the 20 champion records inside the PLRD entry, so a reader has to find it
    // from there.
    const std::vector<std::pair<std::pair<const char *, uint32_t>, std::string>> entries = {
        {{"FONT", 0}, zorva_font_resource(0, 291, 6)},
        {{"FONT", 1}, zorva_font_resource(1, 250, 12)},
        {{"FONT", 2}, zorva_font_resource(2, 710, 12)},
        {{"TEXT", 4}, text},
        {{"TABL", 0}, tabl},
        {{"PLRD", 0}, players + creatures}};
    // Only the first font's offset is set here. The other two reach their fixed offsets through
    // the sizes of the fonts before them, so changing a font's count or width moves everything
    // after it. The space in front must hold the 12-byte header and six 12-byte directory entries,
    // 84 bytes.
    std::string b(L::rlowfix_font[0], '\0');
    b.replace(0, 4, "RES*");
    be16(b, 8, (uint32_t)entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t e = 12 + 12 * i;
        b.replace(e, 4, entries[i].first.first);
        be32(b, e + 4, entries[i].first.second);
        // The offset is the file's size before the append, so this line must come before the one
        // that adds the entry.
        be32(b, e + 8, (uint32_t)b.size());
        b += entries[i].second;
    }
    be32(b, 4, (uint32_t)b.size());
    return b;
}

// A surface's index in this list feeds its pixel pattern, so inserting one in the middle changes
// the pixels of those after it. The last has no pixels and carries mode 10, which zorva_bpk
// handles apart.
const std::vector<ZorvaBpkSurface> &zorva_menu_bpk_surfaces() {
    static const std::vector<ZorvaBpkSurface> s = {
        {32, 16, 6, false},  {16, 8, 14, false},
        {24, 12, 22, false}, {8, 8, 30, false},
        {64, 40, 6, true},   {48, 24, 14, true},
        {40, 20, 6, true},   {32, 32, 22, true},
        {96, 20, 30, true},  {0, 0, 10, false, 0x00C0FFEEu, 0x5EEDF00Du},
    };
    return s;
}

std::string zorva_bpk_surface_pixels(const ZorvaBpkSurface &s, uint32_t seed, size_t index) {
    // A compressed surface is one byte per pixel before encoding, whatever its mode; a raw one
    // takes its mode's pixel size.
    const uint32_t bytes = s.compressed ? 1 : bpk_mode_bytes_per_pixel(s.mode);
    std::string p = pattern((size_t)s.width * s.height * bytes, seed * 100 + (uint32_t)index, 16);
    // Every eleventh byte is set to index + 1, which marks the pixels with the surface they belong
    // to and lets a test notice two surfaces being swapped.
    for (size_t i = 0; i < p.size(); i += 11) p[i] = (char)(index + 1);
    return p;
}

std::string zorva_bpk(const std::vector<ZorvaBpkSurface> &surfaces, bool palette_trailer, uint32_t seed) {
    std::vector<std::string> entries;
    for (size_t i = 0; i < surfaces.size(); ++i) {
        const ZorvaBpkSurface &s = surfaces[i];
        std::string payload;
        // Mode 10 is tested first because it takes a fixed 12-byte text payload instead of pixels.
        if (s.mode == 10) {
            payload = std::string(12, 't');
        } else if (!s.compressed) {
            payload = zorva_bpk_surface_pixels(s, seed, i);
        } else {
            // The second argument cycles through 4, 5, 6 and 7 with the index, so the compressed
            // surfaces of one archive do not all use the same value.
            payload = bpk_prs3_payload(zorva_bpk_surface_pixels(s, seed, i), 4 + i % 4);
        }
        entries.push_back(bpk_entry(s.word0, s.word1, s.width, s.height, s.mode, payload));
    }
    std::string a = bpk_archive(entries, palette_trailer);
    if (palette_trailer) {
        // The last 512 bytes of the archive are its 256 palette words. Multiplying by 0x0421
        // copies c into all three 5-bit channels, giving greys up to c = 31: 3 becomes 0x0C63.
        // Larger values carry between channels, and the mask keeps bit 15 clear.
        const size_t colours = a.size() - 512;
        for (uint32_t c = 0; c < 256; ++c) be16(a, colours + 2 * c, (c * 0x0421u) & 0x7FFF);
    }
    return a;
}

std::string zorva_menu_bpk() { return zorva_bpk(zorva_menu_bpk_surfaces(), true, 7); }

std::string zorva_title_cg() {
    std::string b(32, '\0');
    b += pattern(L::title_cg_size - 32, 11);
    return b;
}

std::string zorva_title_bin() {
    std::string b = pattern(L::title_bin_size, 12);
    const size_t m = L::title_mapd;
    std::memset(&b[m], 0, 64);
    b.replace(m, 4, "MAPD");
    b.replace(m + 8, 4, "TIBG");
    for (uint32_t i = 0; i < 5; ++i) {
        // A map is a 4-byte size followed by 64 x 28 = 1,792 cells of 4 bytes, 7,172 in all. Five
        // of them after the 64-byte header end at 64 + 35,860 = 35,924, where the palette below
        // starts.
        const size_t at = m + 64 + 7172 * i;
        be16(b, at, 64);
        be16(b, at + 2, 28);
        for (uint32_t c = 0; c < 1792; ++c) {
            be16(b, at + 4 + 4 * c, 0);
            // The modulo keeps the value within 0x1200 to 0x2680, both included. Adding i * 13
            // makes the maps differ: their first cells read 0x1200, 0x120D, 0x121A and so on.
            be16(b, at + 4 + 4 * c + 2, 0x1200 + (c * 7 + i * 13) % (0x2680 - 0x1200 + 1));
        }
    }
    for (uint32_t c = 0; c < 16; ++c)
        be16(b, m + 35924 + 2 * c, (c * 2) | (c * 2) << 5 | (31 - c) << 10);
    // The retail menu's and configuration page's sprites: 4-bit pictures
    // (a frame round a stripe pattern of the sprite's own shade) and
    // their 15-colour palettes, at the places the menu reads them from.
    auto sprite = [&](size_t at, uint32_t w, uint32_t h, uint32_t shade) {
        // Two pixels share a byte, the left one in the high half, so widths have to be even; a 24
        // x 24 sprite takes 288 bytes. The frame is 15 and the stripes 1 to 14, so a stripe is
        // never mistaken for the frame or for the 0 between stripes.
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; x += 2) {
                auto pixel = [&](uint32_t px) -> uint32_t {
                    if (px == 0 || y == 0 || px + 1 == w || y + 1 == h) return 15;
                    return (px + y) % 4 == 0 ? 1 + shade % 14 : 0;
                };
                b[at + (y * w + x) / 2] = (char)(pixel(x) << 4 | pixel(x + 1));
            }
        }
    };
    auto palette = [&](size_t at, uint32_t seed) {
        // A palette is 32 bytes: a zero word for pixel value 0, then 15 colours with bit 15 set.
        // The sprite that uses it may follow at once, as the one at 790 follows the palette at
        // 758.
        be16(b, at, 0);
        for (uint32_t c = 0; c < 15; ++c)
            be16(b, at + 2 + 2 * c,
                 0x8000u | ((c * 2 + seed) & 31) | (c * 2) << 5 | (seed & 31) << 10);
    };
    palette(758, 1);
    const uint32_t labels[][3] = {{790, 64, 8},  {1094, 64, 8},  {1398, 64, 8},
                                  {1702, 64, 8}, {2006, 104, 8}, {2470, 104, 8}};
    for (const auto &l : labels) sprite(l[0], l[1], l[2], l[0] / 300);
    for (uint32_t k = 0; k < 15; ++k) {
        // Each of the 15 steps is 336 bytes: a 32-byte palette, 288 bytes of sprite and 16 bytes
        // left as filler.
        palette(2902 + 336 * k, 3 + k);
        sprite(2934 + 336 * k, 24, 24, k);
    }
    palette(94378, 20);  // bright
    palette(94930, 9);   // dim
    const uint32_t page[][3] = {
        {107922, 232, 37}, {94410, 56, 18},  {94962, 24, 13},  {95370, 32, 14},  {96382, 56, 17},
        {96906, 64, 12},   {97770, 56, 12},  {99314, 104, 16}, {100194, 56, 13}, {101018, 40, 13},
        {102706, 128, 18}, {103906, 24, 13}, {104314, 32, 14}, {107534, 40, 17}};
    for (const auto &p : page) sprite(p[0], p[1], p[2], p[0] / 1000);
    return b;
}

// The picture is 6 bytes of header, 512 of palette and one byte per pixel, so 320 x 224 comes to
// 72,198 bytes.
std::string zorva_pp_picture(uint16_t width, uint16_t height, uint32_t seed) {
    std::string p = "PP";
    add_be16(p, width);
    add_be16(p, height);
    for (uint32_t c = 0; c < 256; ++c) add_be16(p, (c * 37 + seed) & 0x7FFF);
    p += pattern((size_t)width * height, seed);
    return p;
}

std::string zorva_dgt2_res(const std::vector<std::pair<uint32_t, std::string>> &pictures) {
    std::string b(12 + 12 * pictures.size(), '\0');
    b.replace(0, 4, "RES*");
    be16(b, 8, (uint32_t)pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        b.replace(12 + 12 * i, 4, "DGT2");
        be32(b, 12 + 12 * i + 4, pictures[i].first);
        // The offset is taken before the entry is appended. It points at the repeated DGT2 tag and
        // number, so the picture itself starts 8 bytes further on; with one picture the entry is
        // at 24.
        be32(b, 12 + 12 * i + 8, (uint32_t)b.size());
        b += "DGT2";
        add_be32(b, pictures[i].first);
        b += pictures[i].second;
    }
    be32(b, 4, (uint32_t)b.size());
    return b;
}

std::string zorva_stabg_bin() {
    // 11 maps behind a table of their offsets (from the map section's start)
    // and a zero word; the first is 40 x 21 cells.
    std::vector<std::string> maps;
    for (uint32_t j = 0; j < 11; ++j) {
        const uint32_t w = j == 0 ? 40 : 4 + j, h = j == 0 ? 21 : 2 + j % 3;
        std::string m;
        add_be16(m, w);
        add_be16(m, h);
        for (uint32_t c = 0; c < w * h; ++c)
            add_be16(m, ((c + j) % 791) << 1 | (c % 5 == 0 ? 0x4000 : 0));
        maps.push_back(m);
    }
    std::string section;
    // Eleven offsets and the zero word take 48 bytes, so the first map starts there. It is 4 + 2 x
    // 840 = 1,684 bytes long, which puts the second at 1,732.
    uint32_t offset = 4 * 12;
    for (const std::string &m : maps) {
        add_be32(section, offset);
        offset += (uint32_t)m.size();
    }
    add_be32(section, 0);
    for (const std::string &m : maps) section += m;
    std::string b(32, '\0');
    b.replace(0, 4, "STMP");
    // Sections are appended below in the order these offsets assume: maps, 512 bytes of palette,
    // then 791 tiles of 64 bytes. The tile count matches the modulo used for the map cells, so no
    // cell names a tile past the end.
    const uint32_t palette = 32 + (uint32_t)section.size(), tiles = palette + 512,
                   total = tiles + 791 * 64;
    be32(b, 4, total);
    be32(b, 8, 32);
    be32(b, 12, (uint32_t)section.size());
    be32(b, 16, palette);
    be32(b, 20, 512);
    be32(b, 24, tiles);
    be32(b, 28, 791 * 64);
    b += section;
    for (uint32_t c = 0; c < 256; ++c) {
        const uint32_t word = (c * 0x0401u) & 0x7FFF;
        b += (char)(word & 0xFF);  // the one format stored low byte first
        b += (char)(word >> 8);
    }
    b += pattern(791 * 64, 13);
    return b;
}

std::string zorva_face_pixels(size_t index) {
    std::string p = pattern(L::face_decoded, 200 + (uint32_t)index, 64);
    // A 16 x 16 block at (20, 20) in the 56-wide picture is filled with the face's index, which
    // identifies the face after decoding. Pixel values stay below 64, the number of colours
    // zorva_face_bin stores for each face.
    for (size_t y = 20; y < 36; ++y) std::memset(&p[y * 56 + 20], (int)(index % 64), 16);
    return p;
}

std::string zorva_face_bin() {
    std::string b(56, '\0');
    b.replace(0, 4, "FACE");
    b[9] = 20;
    for (size_t i = 0; i < 20; ++i) {
        // Each face is 64 colour words, zero bytes up to a multiple of four, then its compressed
        // stream. The padding follows the palette, so the streams are aligned while a palette may
        // start at any offset the previous stream ended on.
        for (uint32_t c = 0; c < 64; ++c) add_be16(b, (c * 0x0421u + (uint32_t)i) & 0x7FFF);
        while (b.size() % 4) b += '\0';
        const std::vector<uint8_t> payload = prs3_encode(zorva_face_pixels(i));
        b += as_string(prs3_stream_bytes(L::face_decoded, payload));
    }
    b += std::string(2, '\0');
    be32(b, 4, (uint32_t)b.size());
    return b;
}

std::string zorva_font256_s2d() {
    std::string b = "SEGA SATURN SCR";
    b += '\0';
    std::vector<std::string> regions;
    regions.push_back(pattern(32, 21));
    std::string tilemap(16, '\0');
    be16(tilemap, 0, 64);
    be16(tilemap, 4, 1);
    // Entries are even numbers from 0 to 482, twice an index into the 242 characters of the next
    // region.
    for (uint32_t i = 0; i < 4096; ++i) add_be16(tilemap, 2 * (i % 242));
    regions.push_back(tilemap);
    regions.push_back(std::string(16, '\0') + pattern(242 * 64, 22, 16));
    std::string palette(16, '\0');
    for (uint32_t c = 0; c < 256; ++c) add_be16(palette, (c * 0x0842u) & 0x7FFF);
    regions.push_back(palette);
    std::string attributes;
    for (uint32_t i = 0; i < 242; ++i) add_be16(attributes, i % 16);
    regions.push_back(attributes);
    const size_t directory = 16 * (regions.size() + 1);  // ended by an all-zero entry
    // Offsets count from the start of the file. The 16-byte signature and a directory of 96 bytes,
    // five entries and the zero one, put the first region at 112 and the tilemap at 144.
    size_t at = 16 + directory;
    std::string dir(directory, '\0');
    for (size_t i = 0; i < regions.size(); ++i) {
        be32(dir, 16 * i, (uint32_t)at);
        be32(dir, 16 * i + 4, (uint32_t)regions[i].size());
        at += regions[i].size();
    }
    b += dir;
    for (const std::string &r : regions) b += r;
    return b;
}

std::string zorva_mns_model(const std::string &name) {
    // Header, a geometry block of a small pyramid and, in the floor and wall
    // files, a TEXT section of two 16-bit textures.
    const bool textured = name == "SN_FLOOR" || name == "SN_WALL";
    std::string b(40, '\0');
    b.replace(0, 4, "TKDF");
    be32(b, 8, textured ? 2 : 1);
    be32(b, 12, 0x00010001u);
    be32(b, 28, 40);
    const int16_t vertices[5][5] = {
        {0, 0, 0, 0, 0}, {64, 0, 0, 1, 0}, {0, 0, 64, 0, 1}, {64, 0, 64, 1, 1}, {32, 48, 32, 0, 0}};
    // The indices refer to the five vertices above. All four triangles share vertex 4, the apex,
    // and the base is left open.
    const uint16_t triangles[4][3] = {{0, 1, 4}, {1, 3, 4}, {3, 2, 4}, {2, 0, 4}};
    add_be32(b, 5);
    add_be32(b, 4);
    for (const auto &v : vertices) {
        for (int16_t c : v) add_be16(b, (uint16_t)c);
    }
    for (const auto &t : triangles) {
        for (uint16_t i : t) add_be16(b, i);
    }
    b += pattern(64, (uint32_t)name.size());  // the raw payload after the triangles
    while (b.size() % 4) b += '\0';
    if (textured) {
        const uint32_t text = (uint32_t)b.size();
        // The slot at 36 is filled only for the two textured names; in other models it stays zero.
        // The padding just above makes the section start on a multiple of four.
        be32(b, 36, text);
        const uint16_t sizes[2] = {16, 8};
        std::string t(32 + 2 * 20, '\0');
        t.replace(0, 4, "TEXT");
        be32(t, 8, 2);
        be32(t, 12, 0x5445u);
        be32(t, 28, 32);
        const uint32_t pixels = (uint32_t)t.size();
        be32(t, 24, pixels);
        // Pixel offsets count from the start of the TEXT section. Its header and two entries take
        // 72 bytes, so the 16 x 16 texture is at 72 and the 8 x 8 one at 72 + 512 = 584. The loop
        // that appends the pixels must keep the same order.
        uint32_t at = pixels;
        for (uint32_t k = 0; k < 2; ++k) {
            const size_t e = 32 + 20 * k;
            be16(t, e, name == "SN_FLOOR" ? 1 + k : 16 + k);  // material ids
            be16(t, e + 2, k);
            be16(t, e + 6, sizes[k]);
            be16(t, e + 8, sizes[k]);
            be32(t, e + 12, at);
            be32(t, e + 16, at);
            at += sizes[k] * sizes[k] * 2u;
        }
        for (uint32_t k = 0; k < 2; ++k) {
            for (uint32_t p = 0; p < (uint32_t)sizes[k] * sizes[k]; ++p)
                add_be16(t, 0x8000u | ((p * 37 + k * 1000) & 0x7FFF));
        }
        be32(t, 4, (uint32_t)t.size());
        b += t;
    }
    be32(b, 4, (uint32_t)b.size());
    return b;
}

std::string zorva_item_ibs() {
    std::string b = pattern(L::item_ibs_size, 31);
    // 243 item records of 40 bytes.
    for (uint32_t i = 0; i < 243; ++i) {
        const size_t r = 0x0800 + 40 * i;
        std::string rec = pattern(40, 500 + i);
        rec[0] = (char)i;
        be16(rec, 20, i < 200 ? i % 256 : 0xFFFF);  // graphic reference
        // The graphics stored at 0x3300 number 223, from 0 to 222, so image references carry on
        // from 223 for the four images of the block.
        be16(rec, 22, i < 4 ? 223 + i : 0xFFFF);    // image reference: the block's first four
        b.replace(r, 40, rec);
    }
    for (uint32_t c = 0; c < 128; ++c) be16(b, 0x3000 + 2 * c, 0x8000u | (c * 0x0421u & 0x7FFF));
    for (uint32_t g = 0; g < 256; ++g) {
        // Entry 255 is the pair (255, 0). In the others the first byte stays in 0 to 7 and the
        // second wraps below 223, so it always names a stored graphic: entry 230 gives 6 and 7.
        b[0x3100 + 2 * g] = (char)(g == 255 ? 255 : g % 8);
        b[0x3100 + 2 * g + 1] = (char)(g == 255 ? 0 : g % 223);
    }
    b.replace(0x3300, 223 * 128, pattern(223 * 128, 32));
    // The image block: a directory of four mode-0x0008 images (two sharing
    // a lookup slot, the second without a table of its own), its
    // terminator, then the tables and pixels.
    const size_t block = 0xA800;
    std::memset(&b[block], 0, 57344);
    struct Image {
        uint16_t slot, width, height;
        bool table;
    } images[] = {{0, 16, 16, true}, {0, 16, 9, false}, {5, 32, 24, true}, {63, 8, 8, true}};
    // Offsets count from the start of the block. A table of 32 bytes, where there is one, precedes
    // its pixels: image 0 has its table at 2200 and pixels at 2232, image 1 has pixels only at
    // 2360, image 2 has its table at 2432. A table offset of 0 means the image has none.
    uint32_t data = 2200;
    for (uint32_t k = 0; k < 4; ++k) {
        const size_t e = block + 20 * k;
        be16(b, e, k);
        be16(b, e + 2, 0x0008);
        be16(b, e + 4, images[k].slot);
        be16(b, e + 6, images[k].width);
        be16(b, e + 8, images[k].height);
        uint32_t table = 0;
        if (images[k].table) {
            table = data;
            for (uint32_t c = 0; c < 16; ++c)
                be16(b, block + data + 2 * c, 0x8000u | ((c * 0x0842u + k) & 0x7FFF));
            data += 32;
        }
        be32(b, e + 12, data);
        be32(b, e + 16, table);
        // Pixels are four bits each, and an odd count would round up to a whole byte. The 16 x 9
        // image takes 72 bytes.
        const uint32_t bytes = ((uint32_t)images[k].width * images[k].height + 1) / 2;
        b.replace(block + data, bytes, pattern(bytes, 40 + k));
        data += bytes;
    }
    be16(b, block + 80, 0xFFFF);
    // The terminator's data offset is where the last image ends, 2912, so the size of that image
    // can be worked out like the others.
    be32(b, block + 80 + 12, data);
    return b;
}

std::string zorva_smap_bin(int level) {
    // A 640 x 608 map of 8 x 8 characters: tilemap, palette, characters.
    const uint32_t characters = 48;
    std::string b(32, '\0');
    b.replace(0, 4, "LVMP");
    // The map is 80 x 76 = 6,080 words, 12,160 bytes, so the palette falls at 12,192 and the
    // characters at 12,704. The appends below must follow this order.
    const uint32_t tilemap = 32, palette = tilemap + 12160, chars = palette + 512;
    be32(b, 8, tilemap);
    be32(b, 12, 12160);
    be32(b, 16, palette);
    be32(b, 20, 512);
    be32(b, 24, chars);
    be32(b, 28, characters * 64);
    for (uint32_t i = 0; i < 76 * 80; ++i) {
        const uint32_t c = (i + (uint32_t)level) % characters;
        // The character number sits above bit 0 and stays clear of the two flag bits, which repeat
        // every 13 and 17 cells. Cell 0 has both: for level 1 it is 0xC002.
        add_be16(b, c << 1 | (i % 13 == 0 ? 0x8000 : 0) | (i % 17 == 0 ? 0x4000 : 0));
    }
    for (uint32_t c = 0; c < 256; ++c) add_be16(b, 0x8000u | ((c * 0x0421u) & 0x7FFF));
    b += pattern(characters * 64, 60 + (uint32_t)level);
    be32(b, 4, (uint32_t)b.size());
    return b;
}

std::string zorva_slev_bin(int level) {
    // SH-2 code behind the task header's fixed spine: an immediate load at
    // 2, PC-relative loads at 4 and 32 whose targets hold work-RAM
    // pointers, the return at 28 with its delay slot, then a body of
    // branches, loads, register-indirect calls and returns.
    std::string b = {0x2F,       (char)0xE6, (char)0xE4, (char)(level + 1),
                     (char)0xD1, 0x10,       0x34,       0x23,
                     0x4F,       0x22,       0x7F,       (char)0xFC,
                     0x2F,       0x52,       (char)0x8D, 0x02,
                     0x23,       0x42,       0x44,       0x11,
                     (char)0x89, 0x04,       (char)0xE0, (char)0xFF,
                     0x7F,       0x04,       0x4F,       0x26,
                     0x00,       0x0B,       0x6E,       (char)0xF6,
                     (char)0xD2, 0x02,       0x00,       0x09};
    b += std::string{0x00, 0x20, 0x40, 0x00, 0x00, 0x20, 0x41, 0x00};  // targets at 36 + 8 and ...
    const uint16_t body[] = {0xA00A, 0xE105, 0x410B, 0x0009, 0xD203,
                             0xB004, 0x000B, 0x0009, 0x9001, 0x6103};
    while (b.size() < 2048) {
        for (uint16_t w : body) add_be16(b, w);
        // The word holds 0x00200000 plus its own offset in the file, read before the append: the
        // first, at 64, is 0x00200040.
        add_be32(b, 0x00200000u + (uint32_t)b.size());
    }
    // Each round adds 24 bytes, so the loop overshoots to 2,060 and the file is cut back to 2,048.
    // The two pointers must be written after the loop, which has just filled both places with body
    // words.
    b.resize(2048);
    be32(b, 72, 0x00204800u);  // the first load's target (0x10 x 4 + 8)
    be32(b, 44, 0x00204900u);  // the second's (2 x 4 + 36)
    b[2046] = 0x00;
    // The cut can end the file anywhere in a round, so the last word is set to the same return
    // instruction as the one at 28.
    b[2047] = 0x0B;
    return b;
}

namespace {

// The synthetic bank's layout: the first block, 2,752 bytes, the second
// block, then the PCM bank (record table, four walked blocks, sample
// headers, sample data, trailing bytes).
constexpr uint32_t k_sal_size = 297082, k_sal_first = 64, k_sal_second = 1024;
// count is in samples, not bytes: 16-bit samples take twice as many bytes. skipped sets the top
// bit of the header's control byte.
struct SalSample {
    bool eight_bit, skipped;
    uint32_t count;
};
// The samples take 1000, 3000, 2000 and 600 bytes. zorva_sndlev_map and zorva_level_map repeat the
// first three sizes and their positions as plain numbers, so a change here must be made there as
// well.
const SalSample k_sal_samples[] = {
    {true, false, 1000}, {false, false, 1500}, {true, false, 2000}, {false, true, 300}};

}  // namespace

std::string zorva_sndlev_sal() {
    std::string b(k_sal_first, '\0');
    b.replace(0, 9, "dsp01.EXB");
    b[32] = 2;
    for (size_t i = 33; i < b.size(); ++i) b[i] = (char)i;
    b += pattern(2752, 83);
    b += pattern(k_sal_second, 84);
    const uint32_t records = 4 + (uint32_t)(sizeof k_sal_samples / sizeof k_sal_samples[0]);
    const uint32_t w = 2 * records;
    std::string bank(w, '\0');
    uint32_t at = w;
    for (uint32_t j = 0; j < 4; ++j) {
        be16(bank, 2 * j, at);
        at += 16;
    }
    const uint32_t headers = at;
    for (uint32_t j = 4; j < records; ++j) be16(bank, 2 * j, headers + 36 * (j - 4));
    bank += pattern(4 * 16, 85);
    // Offsets count from the start of the bank: 16 bytes of record table, 64 of blocks and 144 of
    // headers put the first sample at 224. The bank starts at 64 + 2752 + 1024 = 3840 in the file,
    // so that sample is at 4064.
    uint32_t data = headers + 36 * (records - 4);
    std::string sample_data;
    for (const SalSample &s : k_sal_samples) {
        std::string h(36, '\0');
        h[2] = 0;
        h[6] = 0;
        // The 20-bit data offset is split: bits 16 to 19 go in the low half of this byte, beside
        // the flags, and the rest in the word at 8. The word at 12 is the last sample's index, not
        // the count.
        h[7] = (char)((s.skipped ? 0x80 : 0) | (s.eight_bit ? 0x10 : 0) | ((data >> 16) & 0x0F));
        be16(h, 8, data & 0xFFFF);
        be16(h, 12, s.count - 1);
        bank += h;
        const uint32_t bytes = s.count * (s.eight_bit ? 1 : 2);
        // A quiet ramp: the samples are never played, only decoded.
        for (uint32_t i = 0; i < bytes; ++i) sample_data += (char)((i * 3) & 0x3F);
        data += bytes;
    }
    bank += sample_data;
    b += bank;
    // The content so far must not exceed k_sal_size, or the unsigned subtraction would wrap to a
    // huge length. It is 10,664 bytes now.
    b += pattern(k_sal_size - b.size(), 86);
    return b;
}

std::string zorva_sndlev_map() {
    // Form B: a 24-byte header, five 8-byte entries (selector, flags,
    // 16-bit size, 32-bit offset into the bank file) and the FF FF end.
    std::string b = pattern(24, 87);
    b[0] = 0x01;
    const uint32_t bank = k_sal_first + 2752 + k_sal_second;
    // This repeats the bank layout of zorva_sndlev_sal: record table, blocks and headers, giving
    // 4064. The fourth, skipped sample gets no entry.
    const uint32_t first_data = bank + 2 * 8 + 4 * 16 + 36 * 4;
    const uint32_t entries[5][3] = {{0, k_sal_first, 0},
                                    {1, k_sal_second, k_sal_first + 2752},
                                    {16, 1000, first_data},
                                    {17, 3000, first_data + 1000},
                                    {18, 2000, first_data + 4000}};
    for (const auto &e : entries) {
        std::string r(8, '\0');
        r[0] = (char)e[0];
        r[1] = 0;
        be16(r, 2, e[1]);
        be32(r, 4, e[2]);
        b += r;
    }
    b += "\xFF\xFF";
    return b;
}

namespace {

// Rows in each level's map, as the supported disc's maps are long:
// (size - 2) / 8.
constexpr int k_map_rows[16] = {8, 8, 9, 10, 10, 10, 10, 10, 11, 9, 10, 10, 10, 10, 10, 9};
constexpr uint32_t k_small_sal_size = 8192;

void map_row(std::string &b, uint8_t selector, uint32_t offset, uint32_t size) {
    std::string r(8, '\0');
    be32(r, 0, offset & 0xFFFFFF);
    // The selector goes in after be32, which has just written a zero to that byte. Selector 0x20
    // with offset 0 and size 64 gives 20 00 00 00 00 00 00 40.
    r[0] = (char)selector;
    be32(r, 4, size & 0xFFFFFF);
    r[4] = 0;
    b += r;
}

}  // namespace

std::string zorva_level_sal(int level) {
    if (level <= 1) return zorva_sndlev_sal();  // levels 0 and 1 share one bank
    std::string b = "dsp01.EXB";
    b += pattern(k_small_sal_size - b.size(), 100 + (uint32_t)level);
    return b;
}

std::string zorva_level_map(int level) {
    // Form A: 8-byte rows (selector, 24-bit offset into the bank, a zero
    // byte, 24-bit size), the first row's selector 0x20, then FF FF.
    // Selectors 0x01 onwards are of sub-bank 0, the one the sound map routes.
    std::string b;
    // The mask keeps the index within the 16 row counts. The file is rows x 8 + 2 bytes long, 74
    // for level 2.
    const int rows = k_map_rows[level & 15];
    if (level <= 1) {
        const uint32_t bank = k_sal_first + 2752 + k_sal_second;
        const uint32_t first_data = bank + 2 * 8 + 4 * 16 + 36 * 4;
        map_row(b, 0x20, 0, k_sal_first);
        map_row(b, 0x01, k_sal_first + 2752, k_sal_second);
        map_row(b, 0x02, first_data, 1000);
        map_row(b, 0x03, first_data + 1000, 3000);
        map_row(b, 0x04, first_data + 4000, 2000);
        // The five fixed rows above are followed by 512-byte rows in the bank's filler until the
        // level's row count is met. Levels 0 and 1 need at least five rows for the total to come
        // out right.
        for (int k = 5; k < rows; ++k)
            map_row(b, (uint8_t)k, k_sal_size - 4096 + 512 * (uint32_t)(k - 5), 512);
    } else {
        map_row(b, 0x20, 0, 64);
        // The longest map has 11 rows, whose last range ends at 64 + 2560 + 256 = 2,880, well
        // inside the 8,192-byte bank these levels get.
        for (int k = 1; k < rows; ++k) map_row(b, (uint8_t)k, 64 + 256 * (uint32_t)k, 256);
    }
    return b + "\xFF\xFF";
}

std::string zorva_sddrvs_tsk() {
    std::string b = pattern(L::sddrvs_size, 82);
    // put takes its position by value, so it does not move the caller's at; each call in a
    // sequence is followed by its own step.
    auto put = [&](size_t at, std::initializer_list<int> bytes) {
        for (int v : bytes) b[at++] = (char)v;
    };
    put(4096, {0x46, 0xFC, 0x27, 0x00});
    put(4224, {0x2A, 0x7C, 0x00, 0x10, 0x00, 0x00, 0x2C, 0x7C, 0x00, 0x00, 0x70, 0x00, 0x2E, 0x7C,
               0x00, 0x00, 0xA0, 0x00});
    put(7176,
        {0x02, 0x47, 0x00, 0xFF, 0x1E, 0x07, 0x6A, 0x00, 0x00, 0x8E, 0x0C, 0x47, 0x00, 0x91, 0x64,
         0x00, 0x00, 0xA2, 0x02, 0x47, 0x00, 0x0F, 0xDE, 0x47, 0xDE, 0x47, 0x4E, 0xBB, 0x70, 0x06});
    size_t at = 7210;
    for (int d :
         {0x0240, 0x0280, 0x02C0, 0x02CC, 0x02D0, 0x02CE, 0x058A, 0xFC8E, 0x05D4, 0x0712, 0x04C4}) {
        // The value is stored high byte first, so 0x0240 becomes 02 40. Eleven 4-byte entries from
        // 7210 end at 7254, three 6-byte ones at 7272, and the last two stand at 7272 and 7276.
        put(at, {0x4E, 0xFA, d >> 8, d & 0xFF});
        at += 4;
    }
    for (int k = 0; k < 3; ++k) {
        put(at, {0x4E, 0xF9, 0x00, 0x00, 0x1C, 0xBA});
        at += 6;
    }
    put(at, {0x4E, 0xFA, 0x00, 0x50});
    at += 4;
    put(at, {0x4E, 0xFA, 0x00, 0x10});  // the sixteenth entry, past the signature
    put(7950, {0x47, 0xEE, 0x18, 0x90, 0x45, 0xEE, 0x10, 0x00, 0x1E, 0x28, 0x00, 0x00});
    put(8736,
        {0x42, 0x40, 0x10, 0x18, 0x0C, 0x40, 0x00, 0x12, 0x64, 0x00, 0x00, 0x12, 0x12, 0x10, 0x43,
         0xEE, 0x18, 0x7E, 0x13, 0x81, 0x00, 0x00, 0xEB, 0x48, 0x1B, 0x81, 0x00, 0x17, 0x4E, 0x75});
    return b;
}

namespace {

std::string level_name(const char *form, int level) {
    // The longest name, such as SNDLEV15.SAL, is 12 characters and fits with its terminator. form
    // must hold exactly one integer conversion.
    char name[16];
    std::snprintf(name, sizeof name, form, level);
    return name;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> zorva_disc_files() {
    std::vector<std::pair<std::string, std::string>> f;
    f.push_back({"TK.BIN", zorva_tk_bin()});
    f.push_back({"RLOWFIX.BIN", zorva_rlowfix_bin()});
    f.push_back({"MENU.BPK", zorva_menu_bpk()});
    // The last argument seeds the pixels; 7, 8 and 9 give the three archives different contents
    // even where surfaces share a size.
    f.push_back({"FLOORS.BPK", zorva_bpk({{32, 32, 6, true}, {32, 32, 14, false}}, false, 8)});
    f.push_back({"WALLS.BPK", zorva_bpk({{64, 48, 6, true}, {64, 48, 22, true}}, false, 9)});
    f.push_back({"TITLE.CG", zorva_title_cg()});
    f.push_back({"TITLE.BIN", zorva_title_bin()});
    f.push_back({"WARNING.BIN", zorva_dgt2_res({{0, zorva_pp_picture(320, 224, 90)}})});
    f.push_back({"GAMEOVER.BIN", zorva_dgt2_res({{0, zorva_pp_picture(320, 224, 91)}})});
    f.push_back({"LOGOBG.DG2", zorva_pp_picture(160, 64, 92)});
    f.push_back({"STABG.BIN", zorva_stabg_bin()});
    f.push_back({"FACE.BIN", zorva_face_bin()});
    f.push_back({"FONT256.S2D", zorva_font256_s2d()});
    f.push_back({"SN_FLOOR.MNS", zorva_mns_model("SN_FLOOR")});
    f.push_back({"SN_WALL.MNS", zorva_mns_model("SN_WALL")});
    f.push_back({"RAT.MNS", zorva_mns_model("RAT")});
    f.push_back({"ITEM.IBS", zorva_item_ibs()});
    f.push_back({"LEV00.DGN", zorva_level_dgn(0)});
    // Level 1 is built once and kept, because the fourteen levels after it are copies of it.
    const std::string level1 = zorva_level_dgn(1);
    f.push_back({"LEV01.DGN", level1});
    for (int level = 2; level < 16; ++level) {
        // Level 1 again, told apart by the last byte of the header sector,
        // which no reader looks at.
        std::string b = level1;
        b[2047] = (char)level;
        f.push_back({level_name("LEV%02d.DGN", level), b});
    }
    f.push_back({"SMAP01.BIN", zorva_smap_bin(1)});
    for (int level = 0; level < 16; ++level) {
        f.push_back({level_name("SLEV%02d.BIN", level), zorva_slev_bin(level)});
        f.push_back({level_name("SNDLEV%02d.SAL", level), zorva_level_sal(level)});
        f.push_back({level_name("SNDLEV%02d.MAP", level), zorva_level_map(level)});
    }
    f.push_back({"SDDRVS.TSK", zorva_sddrvs_tsk()});
    return f;
}

}  // namespace gktest
