/*
 * Accepts five launcher files as a known English or Japanese program and hands back a receipt of
 * values taken from them, or refuses the whole set. The directory entry point reads the files into
 * memory and passes them to the in-memory one, which builds the receipt in a zeroed work copy and
 * hands it over after the last check. The build identifies files by MD5, checks the P3 headers,
 * then cuts the load image out of the program and matches title code, palettes and action names at
 * fixed or searched places. The title functions at the end draw frames and pick palettes from a
 * receipt, and refuse one whose valid flags are not set. The menu check and the delay functions
 * can be called on their own.
 */
#include "shared/formats/tk1_fmtowns_startup_receipt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/asset_file_io.h"
#include "shared/media/asset_md5.h"
#include "shared/core/fsp_paths.h"
#include "shared/formats/tk1_fmtowns_tables.h"
#include "shared/core/gk_bytes.h"

namespace {

struct Span {
    const uint8_t *bytes;
    size_t size;
};

// std::search returns the end of the span when nothing matches, so a needle longer than the span
// counts as absent and no length test is needed first.
bool contains(Span s, const void *needle, size_t length) {
    const uint8_t *n = static_cast<const uint8_t *>(needle);
    return std::search(s.bytes, s.bytes + s.size, n, n + length) != s.bytes + s.size;
}
// strlen leaves out the terminator, so the text is also found in the middle of a longer string.
bool contains(Span s, const char *text) { return contains(s, text, std::strlen(text)); }

// Where the bytes occur, when they occur exactly once.
bool find_once(Span s, const uint8_t *needle, size_t length, size_t *at) {
    const uint8_t *end = s.bytes + s.size;
    const uint8_t *first = std::search(s.bytes, end, needle, needle + length);
    if (first == end) return false;
    // Starting one byte after the first match makes overlapping repeats count: "AA" occurs twice
    // in "AAA" and is refused. The offset is written only on success.
    if (std::search(first + 1, end, needle, needle + length) != end) return false;
    *at = (size_t)(first - s.bytes);
    return true;
}

bool starts_p3(Span s) {
    static const uint8_t k_magic[4] = {0x50, 0x33, 0x01, 0x00};  // "P3", level 1
    return s.size >= 4 && std::memcmp(s.bytes, k_magic, 4) == 0;
}

// ------------------------------------------------------------ P3 header

struct P3Header {
    uint32_t header_size;
    uint32_t image_offset;
    uint32_t image_size;
    uint32_t symbol_offset;
    uint32_t symbol_size;
    uint32_t value_104;
};

// Every bound is a sum of two 32-bit fields, taken in 64 bits so that a
// wrap cannot pass a check.
bool read_p3(Span s, P3Header *h) {
    // The output header is filled after the last check, so a refusal leaves it unwritten. Offsets
    // are file offsets, and read_symbols and build use them later without checking them again.
    const uint8_t *p = s.bytes;
    const uint64_t size = s.size;
    // The size test has to come first: the furthest field read below is the u32 at 116, which ends
    // at byte 120, inside the 128 demanded here.
    if (size < 128 || p[0] != 'P' || p[1] != '3' || gk_le16(p + 2) != 1) return false;
    const uint64_t header = gk_le16(p + 4);
    const uint64_t image_end = gk_le32(p + 6);
    // The header must fit in the file, and the end the file claims for itself must be non-zero and
    // not beyond the real size. A file with extra bytes after that end still passes.
    if (header < 128 || header > size || image_end == 0 || image_end > size) return false;
    const uint64_t block1 = gk_le32(p + 12), block1_size = gk_le32(p + 16);
    // The first block has to start at or after the header even when its size is 0.
    if (block1 < header || block1 + block1_size > size) return false;
    const uint64_t block2 = gk_le32(p + 20), block2_size = gk_le32(p + 24);
    // The second block may be empty with an offset of 0, but a non-empty one has to start after
    // the header too.
    if ((block2_size != 0 && block2 < header) || block2 + block2_size > size) return false;
    const uint64_t image = gk_le32(p + 38), image_size = gk_le32(p + 42);
    // The image has to end inside the real file and also before the end that the header claims.
    if (image < header || image + image_size > size || image + image_size > image_end) return false;
    const uint64_t symbols = gk_le32(p + 46), symbols_size = gk_le32(p + 50);
    // An offset of 0 means there is no symbol table. Its size is then left unchecked, which works
    // because read_symbols returns on that offset before using the size.
    if (symbols != 0 && (symbols < header || symbols + symbols_size > size)) return false;
    // The value at 104 must lie strictly below the one at 116, and the one at 116 must be at least
    // the image size.
    if (!(gk_le32(p + 104) < gk_le32(p + 116)) || gk_le32(p + 116) < image_size) return false;
    h->header_size = (uint32_t)header;
    h->image_offset = (uint32_t)image;
    h->image_size = (uint32_t)image_size;
    h->symbol_offset = (uint32_t)symbols;
    h->symbol_size = (uint32_t)symbols_size;
    h->value_104 = gk_le32(p + 104);
    return true;
}

// ------------------------------------------------------------ SYM1 table

const char *const k_symbol_names[TK1_FMTOWNS_SYM_COUNT] = {
    "DO_TITLE_ANIMATION", "TITLE_PRESENTS", "TITLE_DUNGEON", "DRAW_DMENU", "DYNAMENU", "MENU_ICONS", "CD_LEVEL_SONG",
};

// The arrays run parallel to k_symbol_names, so index k is the same symbol in all three.
struct Symbols {
    bool present = false;
    uint32_t count = 0;
    bool found[TK1_FMTOWNS_SYM_COUNT] = {};
    uint32_t values[TK1_FMTOWNS_SYM_COUNT] = {};
};

// Entries from offset 34: a length byte L (1-127), the name, a u32 value
// and two more bytes. An entry that does not fit ends the reading: names
// found before it stay found, and the count stays 0.
Symbols read_symbols(Span program, const P3Header &h) {
    // Relies on read_p3 having accepted the header, since the table's start and size are used here
    // as they stand.
    Symbols sym;
    if (h.symbol_offset == 0) return sym;
    const uint8_t *t = program.bytes + h.symbol_offset;
    const size_t size = h.symbol_size;
    // At least 34 bytes are needed, which also covers the four compared. A table of exactly 34
    // bytes is present but has no entries.
    if (size <= 33 || std::memcmp(t, "SYM1", 4) != 0) return sym;
    sym.present = true;
    size_t pos = 34;
    uint32_t entries = 0;
    while (pos < size) {
        const size_t length = t[pos];
        // An entry takes 1 + L + 4 + 2 = L + 7 bytes. pos is below size here, so the subtraction
        // cannot wrap.
        if (length < 1 || length > 127 || size - pos < length + 7) return sym;
        const char *name = reinterpret_cast<const char *>(t + pos + 1);
        for (uint32_t k = 0; k < TK1_FMTOWNS_SYM_COUNT; ++k) {
            // The stored name has no terminator, so the lengths are compared first; otherwise a
            // longer name that begins with "DYNAMENU" would match it. If a name occurs twice, the
            // later value stays.
            if (std::strlen(k_symbol_names[k]) == length && std::memcmp(name, k_symbol_names[k], length) == 0) {
                sym.found[k] = true;
                sym.values[k] = gk_le32(t + pos + 1 + length);
            }
        }
        // For "DYNAMENU", L is 8: the value starts 9 bytes into the entry and the next entry 15
        // bytes in.
        pos += length + 7;
        ++entries;
    }
    sym.count = entries;
    return sym;
}

// ------------------------------------------------------------ load image

// Offsets in the load image of each program.
struct ImagePlaces {
    // The offsets of the CodePattern entries are added to this base, so one pattern list serves
    // both programs.
    size_t title_code;
    size_t rects[3];  // the program's first, second and third rectangles
    size_t action_names;
};
// The rectangles lie 8 bytes apart because each one is four 16-bit values.
const ImagePlaces k_english = {50096, {167760, 167768, 167776}, 147860};
const ImagePlaces k_japanese = {50216, {168388, 168396, 168404}, 148412};

// The Japanese program's symbol values, which the receipt carries whether
// or not the program has a symbol table.
const uint32_t k_japanese_symbols[6] = {50216, 168382, 168384, 18144, 148404, 148356};

// length tells how many of the ten bytes are compared; the unused tail is zero-filled and ignored.
struct CodePattern {
    size_t offset;  // from the title code base
    uint8_t bytes[10];
    size_t length;
};
const CodePattern k_title_code[] = {
    {33, {0x6A, 0x00, 0x6A, 0x00, 0x50, 0x6A, 0x01}, 7},                          // the title graphic, 1
    {73, {0x68, 0x40, 0x01, 0x00, 0x00, 0x68, 0x89, 0x00, 0x00, 0x00}, 10},      // presents: 320, row 137
    {144, {0x6A, 0x50, 0x6A, 0x00}, 4},                                          // master: row 80, 0
    {175, {0x66, 0x83, 0xFF, 0x12}, 4},                                          // 18 zoom frames
    {370, {0x66, 0x83, 0xEB, 0x04}, 4},
    {374, {0x66, 0x83, 0xEE, 0x10}, 4},
};
// These numbers are not decoded from the image: k_title_code proves that the program holds them.
// For instance 0x140 is 320, 0x89 is 137 and 0x12 is 18. A change here needs a matching change in
// the patterns.
const uint16_t k_title_plan[TK1_FMTOWNS_PLAN_VALUES] = {1, 137, 80, 320, 80, 320, 80, 16, 4, 18};
// Both ends of a range are included: 118-174 is 57 rows and 90-105 is 16, the same target rows
// that the title frame composer fills.
const int16_t k_title_rects[3][4] = {{0, 319, 118, 174}, {0, 319, 0, 56}, {0, 319, 90, 105}};
constexpr size_t k_min_image_size = 50688;

bool read_title_plan(Span image, const ImagePlaces &places, Tk1FmtownsStartupReceipt *r) {
    if (image.size < k_min_image_size) return false;
    for (const CodePattern &c : k_title_code) {
        const size_t at = places.title_code + c.offset;
        // The bounds test stands before the compare so that a short image is refused instead of
        // read past its end.
        if (at + c.length > image.size || std::memcmp(image.bytes + at, c.bytes, c.length) != 0) return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (places.rects[i] + 8 > image.size) return false;
        for (int k = 0; k < 4; ++k) {
            // The stored words are read as signed so that they compare directly with the int16_t
            // table.
            if ((int16_t)gk_le16(image.bytes + places.rects[i] + 2 * k) != k_title_rects[i][k]) return false;
        }
    }
    std::memcpy(r->title_plan, k_title_plan, sizeof k_title_plan);
    // Kept in the order 2, 3, 1.
    static const int k_order[3] = {1, 2, 0};
    // The result runs down the screen: rows 0-56, then 90-105, then 118-174.
    for (int i = 0; i < 3; ++i) std::memcpy(r->title_rects[i], k_title_rects[k_order[i]], sizeof r->title_rects[i]);
    r->title_plan_valid = 1;
    return true;
}

// Palette commands: records of a colour index and red, green and blue
// (0-63), ended by 255, 0, 0, 0.
constexpr uint8_t k_end_mark[4] = {0xFF, 0x00, 0x00, 0x00};

// Sized for the longest pattern, 16 records of 4 bytes and the 4-byte end mark, which makes 68.
struct PaletteRecords {
    uint8_t bytes[68];
    size_t length;
};

// Colours 0 to 14 are black and colour 15 is full white. The end mark is part of the pattern, so a
// longer list with the same beginning does not match.
PaletteRecords presents_pattern() {
    PaletteRecords p{};
    for (uint8_t i = 0; i < 15; ++i) {
        const uint8_t rec[4] = {i, 0, 0, 0};
        std::memcpy(p.bytes + 4 * i, rec, 4);
    }
    const uint8_t white[4] = {15, 63, 63, 63};
    std::memcpy(p.bytes + 60, white, 4);
    std::memcpy(p.bytes + 64, k_end_mark, 4);
    p.length = 68;
    return p;
}

// Eight records take 32 bytes, so the end mark starts at 32 and the length is 36.
PaletteRecords dungeon_pattern() {
    static const uint8_t records[8][4] = {{3, 47, 39, 15}, {4, 39, 23, 15}, {5, 55, 47, 15}, {6, 47, 23, 15},
                                          {7, 55, 55, 23}, {8, 63, 63, 15}, {11, 31, 15, 7}, {12, 63, 0, 0}};
    PaletteRecords p{};
    std::memcpy(p.bytes, records, sizeof records);
    std::memcpy(p.bytes + 32, k_end_mark, 4);
    p.length = 36;
    return p;
}

// A single record sets colour 15 to red. The dungeon list ends in the same red and the same mark,
// but its index is 12, so this pattern does not match there.
PaletteRecords master_pattern() {
    PaletteRecords p{{15, 63, 0, 0}, 8};
    std::memcpy(p.bytes + 4, k_end_mark, 4);
    return p;
}

// count leaves out the end mark. Colours without a record keep what they had, which lets lists be
// applied on top of each other. The mask keeps the index within 16 colours of 3 bytes.
void apply_records(const uint8_t *records, size_t count, uint8_t palette[TK1_FMTOWNS_PALETTE_BYTES]) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *rec = records + 4 * i;
        std::memcpy(palette + 3 * (rec[0] & 15), rec + 1, 3);
    }
}

bool read_title_palettes(Span image, Tk1FmtownsStartupReceipt *r) {
    const PaletteRecords patterns[3] = {presents_pattern(), dungeon_pattern(), master_pattern()};
    size_t at[3];
    for (int i = 0; i < 3; ++i) {
        // A list that is missing or occurs twice refuses the program, because its place would not
        // be certain.
        if (!find_once(image, patterns[i].bytes, patterns[i].length, &at[i])) return false;
    }
    // Presents: its 16 records on black. Dungeon: that, its 8 records and
    // the master record. Master: the dungeon palette as it then stands.
    uint8_t palette[TK1_FMTOWNS_PALETTE_BYTES] = {0};
    // The palette is carried from step to step, so the order matters: colour 15 is white after
    // this list and turns red when the master record is applied. Components stay in the range
    // 0-63.
    apply_records(image.bytes + at[0], 16, palette);
    std::memcpy(r->title_palettes[0], palette, sizeof palette);
    apply_records(image.bytes + at[1], 8, palette);
    apply_records(image.bytes + at[2], 1, palette);
    std::memcpy(r->title_palettes[1], palette, sizeof palette);
    std::memcpy(r->title_palettes[2], palette, sizeof palette);
    r->title_palettes_valid = 1;
    return true;
}

// The light-level-0 dungeon palette as the program stores it: colour
// indexes 16-31 and their red, green and blue.
const uint8_t k_light0_rgb[16][3] = {
    {0, 0, 0},   {27, 27, 27}, {36, 36, 36}, {27, 9, 0},   {0, 54, 54},   {36, 18, 0},   {0, 36, 0},  {0, 54, 0},
    {63, 0, 0},  {63, 45, 0},  {54, 36, 27}, {63, 63, 0},  {18, 18, 18},  {45, 45, 45},  {0, 0, 63},  {63, 63, 63},
};
// What follows it in the program: the next light level's first two records.
const uint8_t k_light1_head[8] = {0x10, 0x00, 0x00, 0x00, 0x11, 0x12, 0x12, 0x12};

// Finds the six light-level lists by the known content of the first one, then reads all six from
// there, 68 bytes apart.
bool read_dungeon_palettes(Span image, Tk1FmtownsStartupReceipt *r) {
    // The head of the second list is included so that a match also shows that another list follows
    // directly.
    uint8_t pattern[68 + 8];
    for (uint8_t k = 0; k < 16; ++k) {
        pattern[4 * k] = (uint8_t)(16 + k);
        std::memcpy(pattern + 4 * k + 1, k_light0_rgb[k], 3);
    }
    std::memcpy(pattern + 64, k_end_mark, 4);
    std::memcpy(pattern + 68, k_light1_head, 8);
    size_t at = 0;
    // The search covers just 76 bytes, while six lists take 408, so the rest needs its own bounds
    // test.
    if (!find_once(image, pattern, sizeof pattern, &at) || at + 6 * 68 > image.size) return false;
    for (int list = 0; list < 6; ++list) {
        const uint8_t *cmd = image.bytes + at + 68 * list;
        for (int k = 0; k < 16; ++k) {
            const uint8_t *rec = cmd + 4 * k;
            // The index range is checked before the mask below, which would otherwise fold a wrong
            // index such as 40 onto colour 8.
            if (rec[0] < 16 || rec[0] > 31 || rec[1] >= 64 || rec[2] >= 64 || rec[3] >= 64) return false;
            // Indexes 16-31 are stored as 0-15. The place comes from the record's own index, not
            // from its position in the list.
            std::memcpy(r->dungeon_palettes[list] + 3 * (rec[0] & 15), rec + 1, 3);
        }
        if (std::memcmp(cmd + 64, k_end_mark, 4) != 0) return false;
    }
    r->dungeon_palettes_valid = 1;
    return true;
}

// Walks strings that lie back to back, each starting after the terminator of the one before. In
// the English program "N" is at 147860, "BLOCK" at 147862 and "CHOP" at 147868.
bool read_action_names(Span image, const ImagePlaces &places, bool english, Tk1FmtownsStartupReceipt *r) {
    size_t pos = places.action_names;
    for (uint32_t i = 0; i < TK1_FMTOWNS_ACTION_NAMES; ++i) {
        if (pos >= image.size) return false;
        const uint8_t *start = image.bytes + pos;
        // The search for the terminator is limited to the rest of the image, so an unterminated
        // last name is refused.
        const uint8_t *zero = static_cast<const uint8_t *>(std::memchr(start, 0, image.size - pos));
        if (!zero) return false;
        const size_t length = (size_t)(zero - start);
        // Leaves room for the terminator, which is copied along with the name.
        if (length > TK1_FMTOWNS_ACTION_NAME_SIZE - 1) return false;
        std::memcpy(r->action_names[i], start, length + 1);
        // English names must equal the built-in labels in the same order. Japanese names are taken
        // as found.
        if (english && std::strcmp(r->action_names[i], tk1_v1_fmtowns_dyna_button_label_pc34(i)) != 0) return false;
        pos += length + 1;
    }
    r->action_name_count = TK1_FMTOWNS_ACTION_NAMES;
    return true;
}

// ------------------------------------------------------------ the receipt

bool md5_is(const char *hex, const char *expected) { return expected[0] && std::strcmp(hex, expected) == 0; }

// Expects a zeroed receipt and may leave it half filled when it returns false, so the caller must
// throw it away then.
bool build(const Span files[TK1_FMTOWNS_FILE_COUNT], Tk1FmtownsStartupReceipt *r) {
    const Span &autoexec = files[TK1_FMTOWNS_FILE_AUTOEXEC];
    const Span &program = files[TK1_FMTOWNS_FILE_PROGRAM];
    const Span &tmenu_exp = files[TK1_FMTOWNS_FILE_TMENU_EXP];
    for (uint32_t i = 0; i < TK1_FMTOWNS_FILE_COUNT; ++i) {
        if (!files[i].bytes) return false;
    }
    if (autoexec.size < 1 || program.size <= 3 || tmenu_exp.size <= 3) return false;
    for (uint32_t i = 0; i < TK1_FMTOWNS_FILE_COUNT; ++i) {
        // The size test makes the cast to 32 bits below lossless.
        if (files[i].size > UINT32_MAX || !asset_memory_md5_hex(files[i].bytes, files[i].size, r->file_md5[i])) {
            return false;
        }
        r->file_sizes[i] = (uint32_t)files[i].size;
    }
    const M12CatalogueDigests *d = M12_Catalogue_Digests();
    const char *program_md5 = r->file_md5[TK1_FMTOWNS_FILE_PROGRAM];
    // The program's digest alone decides the language; no file name or caller's choice enters
    // here.
    const bool english = md5_is(program_md5, d->tk1_fmtowns_english_program_md5);
    const bool japanese = !english && md5_is(program_md5, d->tk1_fmtowns_japanese_program_md5);

    const bool markers = contains(tmenu_exp, "\\TMENU.INF") && contains(tmenu_exp, "\\TMENU.ICN") &&
                         contains(tmenu_exp, "TownsOS") && contains(tmenu_exp, "TOWNS MOUSE LIBRARY");
    // Stays true for the Japanese program, which is not searched for these names.
    bool strings = true;
    if (english) {
        for (const char *s : {"DO_TITLE_ANIMATION", "TITLE_MASTER", "TITLE_PRESENTS", "SHOW_DUNGEON",
                              "LOAD_3D_GRAPHICS", "CD_LEVEL_SONG"}) {
            strings = strings && contains(program, s);
        }
    }
    P3Header menu_header, h;
    // For TMENU.EXP only the verdict counts; its header values are not kept.
    if (!read_p3(tmenu_exp, &menu_header) || !read_p3(program, &h)) return false;
    const Symbols sym = read_symbols(program, h);

    if (!md5_is(r->file_md5[TK1_FMTOWNS_FILE_AUTOEXEC], d->tk1_fmtowns_autoexec_md5) ||
        !md5_is(r->file_md5[TK1_FMTOWNS_FILE_TMENU_EXP], d->tk1_fmtowns_tmenu_exp_md5) ||
        !md5_is(r->file_md5[TK1_FMTOWNS_FILE_TMENU_ICN], d->tk1_fmtowns_tmenu_icn_md5) ||
        !md5_is(r->file_md5[TK1_FMTOWNS_FILE_TMENU_INF], d->tk1_fmtowns_tmenu_inf_md5)) {
        return false;
    }
    if ((!english && !japanese) || !starts_p3(tmenu_exp) || !starts_p3(program) || !markers || !strings) return false;
    // The English program must have all the listed symbols. The Japanese one may lack the table,
    // since its values are filled in further down.
    if (english) {
        for (bool found : sym.found) {
            if (!found) return false;
        }
    }

    r->native_kind = english ? TK1_FMTOWNS_KIND_ENGLISH : TK1_FMTOWNS_KIND_JAPANESE;
    std::memcpy(r->program_name, english ? "ETK.EXP" : "JTK.EXP", 8);
    Tk1FmtownsMenuReceipt menu;
    const Span &inf = files[TK1_FMTOWNS_FILE_TMENU_INF];
    if (tk1_v1_fmtowns_menu_receipt(inf.bytes, inf.size, &menu)) {
        // Entry 0 is the Japanese program and entry 1 the English one. If the menu is refused, the
        // flag stays 0 and the build fails near its end.
        const Tk1FmtownsMenuEntry &entry = menu.entries[english ? 1 : 0];
        r->menu_lists_program = entry.present && entry.kind == r->native_kind;
    }
    r->menu_markers = 1;
    r->level_songs = sym.found[TK1_FMTOWNS_SYM_CD_LEVEL_SONG];
    r->owner_flags[0] = r->owner_flags[1] = 1;
    r->symbols_present = sym.present;
    r->symbol_count = sym.count;
    std::memcpy(r->symbol_values, sym.values, sizeof sym.values);
    r->header_values[TK1_FMTOWNS_P3_HEADER_SIZE] = h.header_size;
    r->header_values[TK1_FMTOWNS_P3_IMAGE_OFFSET] = h.image_offset;
    r->header_values[TK1_FMTOWNS_P3_IMAGE_SIZE] = h.image_size;
    r->header_values[TK1_FMTOWNS_P3_SYMBOL_OFFSET] = h.symbol_offset;
    r->header_values[TK1_FMTOWNS_P3_SYMBOL_SIZE] = h.symbol_size;
    r->header_values[TK1_FMTOWNS_P3_VALUE_104] = h.value_104;

    // read_p3 has proved that this range lies inside the file. Offsets in ImagePlaces count from
    // here, not from the start of the file.
    const Span image = {program.bytes + h.image_offset, h.image_size};
    const ImagePlaces &places = english ? k_english : k_japanese;
    if (!read_title_plan(image, places, r) || !read_title_palettes(image, r) || !read_dungeon_palettes(image, r)) {
        return false;
    }
    if (japanese) {
        r->level_songs = 1;
        // Six values replace the first six in k_symbol_names order; the last, for CD_LEVEL_SONG,
        // keeps what the symbol table gave.
        std::memcpy(r->symbol_values, k_japanese_symbols, sizeof k_japanese_symbols);
    }
    if (!read_action_names(image, places, english, r)) return false;
    if (!r->menu_lists_program) return false;
    r->closing_mark = TK1_FMTOWNS_CLOSING_MARK;
    r->closing_kind = TK1_FMTOWNS_CLOSING_KIND;
    r->valid = 1;
    return true;
}

// Reads up to byte 72 of the entry, so the caller must supply that many. For "ETK" the name is
// "ETK", five spaces and ".EXP", and the path at 64 is "\ETK.EXP". The output is touched only on a
// match.
bool menu_entry(const uint8_t *e, const char *stem, uint32_t kind, Tk1FmtownsMenuEntry *out) {
    char padded[9];
    std::memset(padded, ' ', 8);
    std::memcpy(padded, stem, 3);
    padded[8] = '\0';
    char path[9] = "\\";
    std::memcpy(path + 1, stem, 3);
    std::memcpy(path + 4, ".EXP", 5);
    if (std::memcmp(e, padded, 8) != 0 || std::memcmp(e + 8, ".EXP", 4) != 0 || std::memcmp(e + 64, path, 8) != 0) {
        return false;
    }
    out->present = 1;
    out->kind = kind;
    std::memcpy(out->file_name, e, 12);
    std::memcpy(out->path, e + 64, 8);
    // The nine bytes just before the path are passed on unchecked.
    std::memcpy(out->carried, e + 55, 9);
    return true;
}

}  // namespace

int tk1_v1_fmtowns_startup_receipt(const uint8_t *autoexec, size_t autoexec_size, const uint8_t *program,
                                   size_t program_size, const uint8_t *tmenu_exp, size_t tmenu_exp_size,
                                   const uint8_t *tmenu_icn, size_t tmenu_icn_size, const uint8_t *tmenu_inf,
                                   size_t tmenu_inf_size, Tk1FmtownsStartupReceipt *receipt) {
    if (!receipt) return 0;
    // Cleared before any check, so a refused call leaves zeros and not the values of an earlier
    // receipt.
    std::memset(receipt, 0, sizeof *receipt);
    const Span files[TK1_FMTOWNS_FILE_COUNT] = {{autoexec, autoexec_size},
                                                {program, program_size},
                                                {tmenu_exp, tmenu_exp_size},
                                                {tmenu_icn, tmenu_icn_size},
                                                {tmenu_inf, tmenu_inf_size}};
    // Built aside, so that a refusal leaves nothing behind.
    Tk1FmtownsStartupReceipt *work = static_cast<Tk1FmtownsStartupReceipt *>(std::calloc(1, sizeof *work));
    if (!work) return 0;
    const bool ok = build(files, work);
    if (ok) *receipt = *work;
    std::free(work);
    return ok ? 1 : 0;
}

int tk1_v1_fmtowns_startup_receipt_from_directory(const char *folder, int japanese,
                                                  Tk1FmtownsStartupReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    if (!folder) return 0;
    // The flag picks the file name alone; the language in the receipt still follows from the
    // file's content. The order must match the file indexes, as the arrays are passed on by
    // position.
    const char *const names[TK1_FMTOWNS_FILE_COUNT] = {"AUTOEXEC.BAT", japanese ? "JTK.EXP" : "ETK.EXP", "TMENU.EXP",
                                                       "TMENU.ICN", "TMENU.INF"};
    // Null pointers let the clean-up loop free all the slots even when reading stopped at an early
    // file.
    uint8_t *bytes[TK1_FMTOWNS_FILE_COUNT] = {nullptr};
    size_t sizes[TK1_FMTOWNS_FILE_COUNT] = {0};
    bool read_all = true;
    for (uint32_t i = 0; i < TK1_FMTOWNS_FILE_COUNT && read_all; ++i) {
        char path[FSP_PATH_MAX];
        read_all = FSP_JoinPath(path, sizeof path, folder, names[i]) &&
                   asset_read_regular_file(path, 1, TK1_FMTOWNS_LAUNCHER_FILE_LIMIT, &bytes[i], &sizes[i]);
    }
    int ok = 0;
    if (read_all) {
        ok = tk1_v1_fmtowns_startup_receipt(bytes[0], sizes[0], bytes[1], sizes[1], bytes[2], sizes[2], bytes[3],
                                            sizes[3], bytes[4], sizes[4], receipt);
    }
    for (uint8_t *b : bytes) std::free(b);
    return ok;
}

int tk1_v1_fmtowns_startup_receipt_is_native(const Tk1FmtownsStartupReceipt *receipt) {
    return receipt && receipt->valid &&
           (receipt->native_kind == TK1_FMTOWNS_KIND_ENGLISH || receipt->native_kind == TK1_FMTOWNS_KIND_JAPANESE);
}

int tk1_v1_fmtowns_startup_receipt_has_native_owners(const Tk1FmtownsStartupReceipt *receipt) {
    return tk1_v1_fmtowns_startup_receipt_is_native(receipt) && receipt->menu_lists_program &&
           receipt->menu_markers && receipt->level_songs && receipt->owner_flags[0] && receipt->owner_flags[1];
}

// One matching entry is enough for success, so a caller has to test an entry's present flag before
// using it. Entries are 128 bytes apart.
int tk1_v1_fmtowns_menu_receipt(const uint8_t *tmenu_inf, size_t size, Tk1FmtownsMenuReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!tmenu_inf || size < TK1_FMTOWNS_TMENU_INF_SIZE) return 0;
    Tk1FmtownsMenuReceipt r;
    std::memset(&r, 0, sizeof r);
    const bool ja = menu_entry(tmenu_inf, "JTK", TK1_FMTOWNS_KIND_JAPANESE, &r.entries[0]);
    const bool en = menu_entry(tmenu_inf + 128, "ETK", TK1_FMTOWNS_KIND_ENGLISH, &r.entries[1]);
    if (!ja && !en) return 0;
    r.valid = 1;
    *out = r;
    return 1;
}

// ------------------------------------------------------------ title frames

int tk1_v1_fmtowns_title_compose_frame(const Tk1FmtownsStartupReceipt *receipt, const uint8_t *picture,
                                       size_t pitch, size_t picture_height, uint32_t frame, uint8_t *out,
                                       size_t capacity) {
    // The output holds one byte per pixel in rows of 320. Frame 0 shows just the presents strip,
    // frames 1 to 18 add the growing title, and frame 19 adds the master strip instead.
    if (!receipt || !receipt->valid || !receipt->title_plan_valid || !picture || !out) return 0;
    const uint16_t *plan = receipt->title_plan;
    // The arithmetic below has these plan values built in, so a receipt with others is refused
    // instead of drawn wrongly.
    if (plan[TK1_FMTOWNS_PLAN_TITLE_GRAPHIC] != 1 || plan[TK1_FMTOWNS_PLAN_ZOOM_COUNT] != 18 ||
        plan[TK1_FMTOWNS_PLAN_SOURCE_WIDTH] != 320 || plan[TK1_FMTOWNS_PLAN_SOURCE_HEIGHT] != 80 ||
        plan[TK1_FMTOWNS_PLAN_WIDTH_STEP] != 16 || plan[TK1_FMTOWNS_PLAN_HEIGHT_STEP] != 4) {
        return 0;
    }
    // The presents strip reads rows 137 to 152, hence at least 153 picture rows. The master strip,
    // rows 80 to 136, then fits as well.
    if (frame >= TK1_FMTOWNS_TITLE_FRAMES || pitch < 320 || picture_height <= 152 || capacity < 320 * 200) return 0;
    std::memset(out, 0, 320 * 200);
    auto copy_rows = [&](size_t from, size_t to, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (from + i >= picture_height) break;
            std::memcpy(out + (to + i) * 320, picture + (from + i) * pitch, 320);
        }
    };
    // The presents strip: the plan's row and the next 15.
    copy_rows(plan[TK1_FMTOWNS_PLAN_PRESENTS_ROW], 90, 16);
    if (frame == 19) {
        copy_rows(plan[TK1_FMTOWNS_PLAN_MASTER_ROW], 118, 57);
    } else if (frame >= 1) {
        // The top 320x80 of the picture shrunk into a box that grows 16
        // pixels wider and 4 rows higher each frame.
        const uint32_t w = 16 * frame + 32, hgt = 4 * frame + 8;
        // Centres the box: frame 1 is 48x12 at 136,74 and frame 18 is 320x80 at 0,40. At 18 the
        // unsigned differences reach 0, so a later frame must not come here. Large boxes cover the
        // strip drawn before them.
        const uint32_t left = (288 - 16 * frame) / 2, top = (72 - 4 * frame) / 2 + 40;
        // Source steps in 64ths of a pixel, from 320 * 64 and 80 * 64. Frame 1 gives 426 for both,
        // frame 18 gives 64, a one-to-one copy.
        const uint32_t a = 20480 / w, b = 5120 / hgt;
        for (uint32_t i = 0; i < hgt; ++i) {
            // Starting half a step in samples the middle of each source cell: in frame 1, rows 0
            // and 11 of the box take picture rows 3 and 76.
            const size_t row = (b / 2 + i * b) / 64;
            if (row >= picture_height || top + i >= 200) continue;
            for (uint32_t j = 0; j < w; ++j) {
                const size_t col = (a / 2 + j * a) / 64;
                if (left + j > 319 || col >= pitch) continue;
                out[(top + i) * 320 + left + j] = picture[row * pitch + col];
            }
        }
    }
    return 1;
}

int tk1_v1_fmtowns_title_palette_for_frame(const Tk1FmtownsStartupReceipt *receipt, uint32_t frame,
                                           uint8_t out[TK1_FMTOWNS_PALETTE_BYTES]) {
    if (!receipt || !receipt->valid || !receipt->title_palettes_valid || !out || frame >= TK1_FMTOWNS_TITLE_FRAMES) {
        return 0;
    }
    // Frame 0 has the presents palette, frame 19 the master palette and those between the dungeon
    // palette.
    const int which = frame == 0 ? 0 : frame == 19 ? 2 : 1;
    std::memcpy(out, receipt->title_palettes[which], TK1_FMTOWNS_PALETTE_BYTES);
    return 1;
}

int tk1_v1_fmtowns_title_frame_wait_vblanks(uint32_t frame) { return frame <= 17 ? 1 : 0; }

// Takes the difference of two rounded running totals, so rounding errors do not add up: n = 1, 2,
// 3 give 17, 16 and 17 ms, together 50 ms for three blanks at 60 Hz. n counts from 1.
uint32_t tk1_v1_fmtowns_title_vblank_delay_ms(uint32_t n) {
    if (n == 0) return 0;
    return (uint32_t)((1000ull * n + 30) / 60 - (1000ull * (n - 1) + 30) / 60);
}

uint32_t tk1_v1_fmtowns_door_step_delay_ms(uint32_t n) {
    if (n == 0) return 0;
    // A door step lasts three blanks, which is exactly 50 ms, so every n from 1 on gives 50.
    const uint64_t blanks = 3ull * n;
    return (uint32_t)((1000 * blanks + 30) / 60 - (1000 * (blanks - 3) + 30) / 60);
}
