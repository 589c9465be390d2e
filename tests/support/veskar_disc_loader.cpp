#include "support/veskar_disc_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/veskar_disc_words.h"

namespace gktest::veskar {

namespace {

std::string bytes(std::initializer_list<int> list) {
    std::string out;
    for (int b : list) out += (char)b;
    return out;
}

void put_be16(std::string &b, size_t at, uint16_t v) {
    b[at] = (char)(v >> 8);
    b[at + 1] = (char)(v & 0xFF);
}

// Our own filler for the parts of a program no reader looks at: a run of
// NOPs (0xEA) ending in an RTS, so that a sector is not mostly zero.
std::string filler(size_t n) {
    std::string out(n, (char)0xEA);
    if (n) out[n - 1] = (char)0x60;
    return out;
}

}  // namespace

// The start-up level envelope that Track 19 repeats is the initial level.
const std::string &initial_level_block() { return startup_level_envelope(); }

std::string initial_object_table() {
    return bytes({0x03, 0x00,                                        //
                  0x11, 0x01, 3, 4, 0, 0x00, 0x10, 0x00,            //
                  0x12, 0x02, 10, 5, 0, 0x01, 0x20, 0x00,           //
                  0x13, 0x01, 20, 20, 0, 0x02, 0x30, 0x00});
}

std::string initial_post_envelope() {
    std::string post = initial_object_table();
    post.resize(kPostEnvelopeLength, '\0');
    auto put = [&post](size_t at, std::initializer_list<int> code) {
        for (int b : code) post[at++] = (char)b;
    };
    put(kPostFirstReturn, {0x60});
    // LDX #0; TII $2900,$2200,$0040; JSR $2200; BRA * (the wait).
    put(kPostCopyRoutine,
        {0xA2, 0x00, 0x73, 0x00, 0x29, 0x00, 0x22, 0x40, 0x00, 0x20, 0x00, 0x22, 0x80, 0xFE});
    static_assert(kPostCopy + kPostSecondSource == 0x2900 && kPostSecondCopy == 0x2200 &&
                  kPostSecondLength == 0x40 && kPostCopyRoutine + 12 == kPostWait);
    // The second copy, at 0x2200.
    put(kPostSecondSource, {0x80, 0x04, 0x08, 0x00, 0x01, 0x00,  // BRA +4 over four bytes
                            0xA9, 0x08,                          // LDA #$08
                            0x20, 0x30, 0x22,                    // JSR $2230, the read
                            0xAD, 0x00, 0x23,                    // LDA $2300, the first byte
                            0x20, 0x38, 0x22, 0xAD, 0x01, 0x23,  // then each further byte after
                            0x20, 0x38, 0x22, 0xAD, 0x02, 0x23,  // the ready-wait
                            0x20, 0x38, 0x22, 0xAD, 0x03, 0x23,  //
                            0x20, 0x38, 0x22, 0xAD, 0x04, 0x23,  //
                            0x60});
    put(kPostSecondSource + 0x30, {0x8D, 0x01, 0x18, 0x60});  // STA $1801; RTS
    // LDA $1800; AND #$40; BEQ the LDA; RTS.
    put(kPostSecondSource + 0x38, {0xAD, 0x00, 0x18, 0x29, 0x40, 0xF0, 0xF9, 0x60});
    return post;
}

std::string e009_consumer_code() {
    // Our own NOPs around the byte runs the consumer check fixes.
    std::string code(kConsumerCodeBytes, (char)0xEA);
    code.replace(62, 10, bytes({0xAD, 0xD6, 0x37, 0x85, 0x00, 0xAD, 0xD7, 0x37, 0x85, 0x01}));
    code.replace(79, 2, bytes({0xA9, 0x06}));
    code.replace(83, 2, bytes({0xA2, 0x03}));
    return code;
}

std::string header_records() {
    std::string h(2 * kUserSector, '\0');
    // The game's consumer code ends the first record and runs on into the
    // second; the filler before it keeps the window's non-zero count.
    const std::string code = e009_consumer_code();
    h.replace(kConsumerCodeOffset, code.size(), code);
    size_t code_nonzero = 0;
    for (char c : code) code_nonzero += c != 0;
    for (size_t i = 0; i < kHeaderNonzero - code_nonzero; ++i) h[kHeaderFirstNonzero + i] = (char)(0x40 + i % 23);
    return h;
}

std::string stage2_payload() {
    static const std::string built = [] {
    std::string p(2048, '\0');
    p[1] = (char)0xFF;
    p[2] = 0x03;
    p[3] = 0x08;
    for (size_t i = 0; i < kManifestEntries; ++i) {
        // Records rise from the payload's own record, so entry 0 names the
        // payload sector and every later record stays on the disc. From
        // entry 215 they rise from 0x08F9, whose low byte is the first of the
        // five bytes the game's consumer reads at 1,299.
        put_be16(p, 4 + 6 * i, (uint16_t)(0x3800 + 0x20 * i));
        put_be16(p, 6 + 6 * i, (uint16_t)(1 + 3 * i));
        put_be16(p, 8 + 6 * i, (uint16_t)(i < 215 ? kPayloadSector + 5 * i : 0x08F9 + 5 * (i - 215)));
    }
    // The last entry names the initial-level record, which the loader reads
    // after the stage-three records.
    put_be16(p, 8 + 6 * (kManifestEntries - 1), (uint16_t)kInitialLevelRecord);
    // The rest of the consumer's five bytes: entry 216's two free words.
    put_be16(p, 4 + 6 * 216, 0x0204);
    put_be16(p, 6 + 6 * 216, 0x0020);
    // The game's E009 read checks the sector's digest: the first words of
    // entries 205 to 209, which nothing else reads, meet it.
    std::vector<size_t> free;
    for (size_t i = 205; i < 210; ++i) free.insert(free.end(), {4 + 6 * i, 5 + 6 * i});
    if (!fnv_force_quick(p, free, "", kPayloadFnv)) ADD_FAILURE() << "the payload sector cannot be forced";
    return p;
    }();
    return built;
}

std::string ipl_program() {
    std::string p = filler(128);
    // CD execute of stage two from the parameter table, its retry branch,
    // the table load, and the CD read into 0x3000.
    p += bytes({0x82, 0xBD, 0xD5, 0x40, 0x85, 0xFC, 0xE8, 0xBD, 0xD5, 0x40, 0x85, 0xFE, 0xE8, 0xBD, 0xD5, 0x40,
                0x85, 0xFD, 0xE8, 0xBD, 0xD5, 0x40, 0x85, 0xF8, 0xA9, 0x00, 0x85, 0xFA, 0xA9, 0x40, 0x85, 0xFB,
                0xA9, 0x01, 0x85, 0xFF, 0x20, 0x0F, 0xE0});
    p += bytes({0x80, 0xD7});
    p += bytes({0x82, 0xBD, 0xDC, 0x40, 0x85, 0xFC, 0xE8, 0xBD, 0xDC, 0x40, 0x85, 0xFE, 0xE8, 0xBD, 0xDC, 0x40,
                0x85, 0xFD, 0xE8, 0xBD, 0xDC, 0x40, 0x85, 0xF8});
    p += bytes({0xA9, 0x00, 0x85, 0xFA, 0xA9, 0x30, 0x85, 0xFB, 0xA9, 0x01, 0x85, 0xFF, 0x20, 0x09, 0xE0});
    // Its return test, then the parameter table: stage two (record 999, 17
    // sectors) and the header records (995, 2 sectors).
    p += bytes({0xC9, 0x00, 0xD0, 0xD5, 0x60, 0x00, 0xE7, 0x03, 0x11, 0x00, 0x00, 0x00, 0x00, 0xE3, 0x03, 0x02});
    return p + filler(32);
}

void put_stage2_fragments(std::string &program) {
    if (program.size() < 183) return;
    program.replace(41, 3, bytes({0x20, 0xAE, 0x40}));
    program.replace(126, 2, bytes({0x44, 0x2E}));
    // The CD read of the dynamic payload into 0x3800 and the jump into it.
    program.replace(128, 55,
                    bytes({0xA9, 0x01, 0x85, 0xF8, 0xA9, 0x01, 0x85, 0xFF, 0xA9, 0x00, 0x85, 0xFA, 0xA9, 0x38,
                           0x85, 0xFB, 0x20, 0x09, 0xE0, 0xC9, 0x00, 0xD0, 0xE7, 0xAD, 0x8A, 0x27, 0xAE, 0x8B,
                           0x27, 0xAC, 0x8C, 0x27, 0xC8, 0x9C, 0xFF, 0x26, 0x73, 0xFF, 0x26, 0x00, 0x27, 0x00,
                           0x11, 0x4C, 0x00, 0x38, 0xA9, 0x02, 0x85, 0xFE, 0x64, 0xFD, 0x64, 0xFC, 0x60}));
}

void put_stage2_code(std::string &program, Edition edition, const std::string &us_program) {
    if (program.size() != 0x8800) return;
    auto le16 = [&](size_t at, uint16_t v) {
        program[at] = (char)(v & 0xFF);
        program[at + 1] = (char)(v >> 8);
    };
    // Two routines of the Japanese program that the US verifiers expect at
    // other offsets (our own bytes).
    std::string jp_routines(44, '\0');
    for (size_t i = 0; i < jp_routines.size(); ++i) jp_routines[i] = (char)(0x31 + 7 * i);
    if (edition == Edition::Us) {
        // The jump table's ten handlers, low byte first.
        const uint16_t handlers[10] = {0x41C5, 0x41CB, 0x41D8, 0x41DE, 0x41E6, 0x41EC, 0x41F0, 0x41F4, 0x4214, 0x4253};
        for (size_t i = 0; i < 10; ++i) le16(0x010D + 2 * i, handlers[i]);
        // JSR $4696, in both places its caller is checked.
        program.replace(0x45BA, 3, "\x20\x96\x46");
        program.replace(0x45CB, 3, "\x20\x96\x46");
        program.replace(0x1C20, 5, std::string(5, '\0'));
        const uint16_t l5111[15] = {20997, 21011, 21061, 21105, 21119, 21133, 21172, 21208,
                                    21233, 21259, 21269, 21278, 21281, 21290, 21299};
        const uint16_t l533d[16] = {21415, 21452, 21540, 21543, 21613, 21657, 21671, 21685,
                                    21724, 21760, 21785, 21813, 21823, 21832, 21835, 21844};
        for (size_t i = 0; i < 15; ++i) le16(0x5111 + 215 + 2 * i, l5111[i]);
        for (size_t i = 0; i < 16; ++i) le16(0x533D + 73 + 2 * i, l533d[i]);
        program.replace(0x14AF, 44, jp_routines);
        program.replace(kPresentationCodeAt, kPresentationImageBytes, presentation_code(true));
        return;
    }
    if (us_program.size() != 0x8800) return;
    // What the verifiers of both editions read at the same offsets.
    const size_t shared[][2] = {{0x0000, 0x0121}, {0x05A6, 0x05CA}, {0x0814, 0x0842}, {0x0AF7, 0x0B00},
                                {0x0B2D, 0x0B3C}, {0x0B73, 0x0B96}, {0x0F5E, 0x0F66}, {0x4000, 0x5F00}};
    for (const auto &r : shared) program.replace(r[0], r[1] - r[0], us_program.substr(r[0], r[1] - r[0]));
    // The US routines of the Japanese flow: (Japanese offset, US offset, length).
    const size_t moved[][3] = {{0x0F66, 0x0F66, 20}, {0x1251, 0x1213, 12}, {0x1237, 0x11F9, 26},
                               {0x1D21, 0x1C9F, 17}, {0x0F7A, 0x0F7A, 15}, {0x14A7, 0x142D, 12},
                               {0x13D8, 0x135E, 16}, {0x147D, 0x1403, 27}, {0x1498, 0x141E, 15}};
    for (const auto &m : moved) program.replace(m[0], m[2], us_program.substr(m[1], m[2]));
    program.replace(0x1529, 44, jp_routines);
}

const std::map<size_t, char> &seed_table_bytes() {
    static const std::map<size_t, char> at = [] {
        std::map<size_t, char> m;
        for (size_t bank = 0; bank < 3; ++bank) {
            // The ISO's table position, and the US BIN's (the Japanese BIN
            // and the CloneCD image put theirs at the same stream offset).
            const size_t iso = kDescriptorAnchors[bank] - kBankLead + 0x20;
            const size_t raw = kUsBinDescriptorAnchors[bank] - kBankLead + 0x20;
            const size_t stream = (raw / kRawSector - kUsPregap) * kUserSector + raw % kRawSector - 16;
            for (size_t start : {iso, stream}) {
                for (size_t k = 0; k < 7; ++k) {
                    for (size_t b = 0; b < 4; ++b) m[start + 4 * k + b] = (char)(kSeeds[k] >> (8 * b));
                }
            }
        }
        return m;
    }();
    return at;
}

const std::string &file_select_text(bool load) {
    static const auto forced = [](const char *words, uint32_t target) {
        std::string text = std::string(words).substr(0, kFileSelectTextBytes);
        text.resize(kFileSelectTextBytes, 'A');
        std::vector<size_t> tail;
        for (size_t i = 13; i < kFileSelectTextBytes; ++i) tail.push_back(i);
        fnv_force(text, tail, "ABCDEFGHIJKLMNOP", target);
        return text;
    };
    static const std::string play = forced("PLAY THIS ONE", 0xEF1550ADu),
                             load_text = forced("LOAD THIS ONE", 0xAA654403u);
    return load ? load_text : play;
}

const std::string &file_select_block_sector() {
    static const std::string user = [] {
        std::string u(kUserSector, '\0');
        for (size_t i = 0; i < u.size(); ++i) u[i] = (char)((i * 91 + (i >> 3) * 17 + 0x2D) & 0xFF);
        u[27] = 2;
        // The sector as the US BIN holds it, so that the raw digests see its
        // header.
        std::string raw = to_raw(u, 0, kTrack01Sectors + kUsPregap + kFileSelectBlockSector);
        const struct {
            size_t from, length, forced;
            uint32_t target;
            const char *what;
        } spans[] = {{0, 32, 27, 0xF58A8575u, "its first 32 bytes"},
                     {16, 195, 206, 0xEFAD54B3u, "its block"},
                     {0, kRawSector, 2059, 0xFCC73C77u, "it"}};
        for (const auto &s : spans) {
            std::string bytes = raw.substr(s.from, s.length);
            std::vector<size_t> free;
            for (size_t i = 0; i < 5; ++i) free.push_back(s.forced - s.from + i);
            if (!fnv_force_quick(bytes, free, "", s.target))
                ADD_FAILURE() << "the file-select block's sector: " << s.what << " cannot be forced";
            raw.replace(s.from, s.length, bytes);
        }
        return raw.substr(16, kUserSector);
    }();
    return user;
}

void add_loader_regions(RegionMap &map, Edition edition) {
    const bool us = edition == Edition::Us;
    const std::string tag = us ? "us " : "jp ";
    std::string info = bytes({0x00, 0x03, 0xA3, us ? 4 : 3, 0x00, 0x40, 0x00, 0x40});
    info += std::string(24, '\0') + "PC Engine CD-ROM SYSTEM";
    map.add(tag + "IPL information sector", kIplInfoSector * kUserSector, info);
    map.add(tag + "IPL loader", kIplSector * kUserSector, ipl_program());
    map.add(tag + "header records", kHeaderSector * kUserSector, header_records());
    map.add(tag + "stage-two payload", kPayloadSector * kUserSector, stage2_payload());
    // The post-envelope runs to the end of the block's sector.
    static_assert((kInitialLevelRecord + 1) * kUserSector - kInitialObjectTable ==
                  kPostEnvelopeLength);
    map.add(tag + "initial object table and post-envelope", kInitialObjectTable,
            initial_post_envelope());
    if (!us) return;
    // The third entry's texts are in the retrieval header's sector, which
    // its own fixture writes (veskar_disc_words.cpp).
    for (size_t i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        map.add(tag + "file select play text " + n, kFileSelectPlayTexts[i],
                file_select_text(false));
        map.add(tag + "file select load text " + n,
                kFileSelectPlayTexts[i] + kFileSelectLoadGaps[i], file_select_text(true));
    }
    map.add(tag + "file select block sector", kFileSelectBlockSector * kUserSector,
            file_select_block_sector());
}

namespace {

struct PresentationCode {
    std::string run, disc;
};

PresentationCode build_presentation_code() {
    // Our own NOPs around what the presentation check fixes: ST0 #0, then a
    // row loop that sets the write address from zero page 2 and 3, selects
    // the data register, moves a map row with a block transfer and selects
    // the address register again.
    std::string c(kPresentationCodeBytes, (char)0xEA);
    c.replace(109, 2, bytes({0x03, 0x00}));
    c.replace(111, 12, bytes({0xA5, 0x02, 0x8D, 0x02, 0x00, 0xA5, 0x03, 0x8D, 0x03, 0x00, 0x03, 0x02}));
    c.replace(140, 7, bytes({0xE3, 0xE0, 0x47, 0x02, 0x00, 0x40, 0x00}));
    c.replace(147, 3, bytes({0x03, 0x00, 0x60}));
    // The work area after the code: a map row's words.
    for (size_t i = kPresentationImageBytes; i < c.size(); ++i) c[i] = (char)((i * 11 + 0x30) & 0xFF);
    // Each span through five NOPs of its own (`at`, from the span's start).
    auto force = [&](size_t from, size_t length, size_t at, uint32_t target) {
        std::string span = c.substr(from, length);
        std::vector<size_t> free;
        for (size_t i = at; i < at + 5; ++i) free.push_back(i);
        if (!fnv_force_quick(span, free, "", target)) ADD_FAILURE() << "presentation code cannot be forced";
        c.replace(from, length, span);
    };
    force(0, 141, 100, 0xE8F39F3C);
    force(146, 294, 289, 0xD156F430);
    force(480, 32, 27, 0xDA633F05);
    // The whole: through work-area bytes before the last 32.
    std::string whole = c;
    if (!fnv_force_quick(whole, {475, 476, 477, 478, 479}, "", 0x3E3745F7))
        ADD_FAILURE() << "presentation code cannot be forced";
    PresentationCode code{whole, whole.substr(0, kPresentationImageBytes)};
    code.disc.replace(141, 5, std::string(5, '\0'));
    return code;
}

uint32_t xorshift(uint32_t &state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

PresentationPicture build_presentation_picture() {
    PresentationPicture p;
    constexpr size_t kColumns = 32, kRows = 30, kWidth = 256;
    p.map.assign(kRows * kColumns, (uint16_t)kPresentationFirstTile);
    size_t shown = 0;
    for (uint16_t t = kPresentationFirstTile + 1; t < kPresentationFirstTile + 128; ++t) {
        if (t == 300 || t == 320 || t == 340 || t == 360) continue;
        p.map[(11 + shown / 31) * kColumns + 1 + shown % 31] = (uint16_t)(0x1000 | t);
        ++shown;
    }
    // The picture's colour indices in screen order.
    std::string colours(kWidth * kRows * 8, '\0');
    auto cell_of = [&](size_t at) { return p.map[(at / kWidth / 8) * kColumns + at % kWidth / 8]; };
    constexpr size_t kForced = 119 * kWidth + 232, kForcedCount = 16, kOnceCount = 5;
    auto special = [&](size_t at) {
        return (at >= kForced && at < kForced + kForcedCount) ||
               (at >= kPresentationOncePixel && at < kPresentationOncePixel + kOnceCount);
    };
    size_t eligible = 0;
    for (size_t at = 0; at < colours.size(); ++at) eligible += (cell_of(at) & 0xFFF) != kPresentationFirstTile && !special(at);
    size_t need = 3373 - kForcedCount - kOnceCount;
    uint32_t state = 0x7A3C91E5;
    for (size_t at = 0; at < colours.size(); ++at) {
        if ((cell_of(at) & 0xFFF) == kPresentationFirstTile || special(at)) continue;
        if (xorshift(state) % eligible-- < need) {
            colours[at] = (char)(1 + xorshift(state) % 5);
            --need;
        }
    }
    for (size_t k = 0; k < kOnceCount; ++k) colours[kPresentationOncePixel + k] = (char)(6 + k);
    std::vector<size_t> forced;
    for (size_t k = 0; k < kForcedCount; ++k) {
        colours[kForced + k] = 1;
        forced.push_back(kForced + k);
    }
    if (!fnv_force_quick(colours, forced, "\x01\x02\x03\x04\x05", 0x2C2CFB4D))
        ADD_FAILURE() << "the presentation's colours cannot be forced";
    // The tiles: the picture's pixels in the shown ones, tile 272 blank,
    // generation 6's own filler in the four unused.
    p.tiles.resize(128 * 32);
    for (size_t i = 0; i < p.tiles.size(); ++i) {
        const size_t k = kPresentationTilesAt + i;
        p.tiles[i] = (char)((k * 73 + (k >> 5) * 29 + 0x11) & 0xFF);
    }
    p.tiles.replace(0, 32, std::string(32, '\0'));
    for (size_t cell = 0; cell < p.map.size(); ++cell) {
        const size_t tile = p.map[cell] & 0xFFF;
        if (tile == kPresentationFirstTile) continue;
        char *data = &p.tiles[(tile - kPresentationFirstTile) * 32];
        std::memset(data, 0, 32);
        for (size_t row = 0; row < 8; ++row) {
            for (size_t x = 0; x < 8; ++x) {
                const unsigned colour =
                    (unsigned char)colours[((cell / kColumns) * 8 + row) * kWidth + (cell % kColumns) * 8 + x];
                for (unsigned plane = 0; plane < 4; ++plane) {
                    if ((colour >> plane) & 1) data[2 * row + (plane & 1) + 16 * (plane >> 1)] |= (char)(0x80 >> x);
                }
            }
        }
    }
    return p;
}

}  // namespace

const std::string &presentation_code(bool as_on_disc) {
    static const PresentationCode code = build_presentation_code();
    return as_on_disc ? code.disc : code.run;
}

const PresentationPicture &presentation_picture() {
    static const PresentationPicture picture = build_presentation_picture();
    return picture;
}

void add_game_graphics_regions(RegionMap &map, Edition edition) {
    if (edition != Edition::Us) return;
    // Our own 4-bit tile bytes; the last five of each generation meet its
    // digest.
    const struct {
        const char *name;
        size_t sector, bytes;
        uint32_t fnv;
        unsigned key;
    } generations[] = {{"us generation-6 graphics", kGeneration6Sector, kGeneration6Bytes, kGeneration6Fnv, 0x11},
                       {"us generation-49 graphics", kGeneration49Sector, kGeneration49Bytes, kGeneration49Fnv, 0x5C}};
    for (const auto &g : generations) {
        std::string tiles(g.bytes - 5, '\0');
        for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = (char)((i * 73 + (i >> 5) * 29 + g.key) & 0xFF);
        // Generation 7's map shows tiles 272 to 399 of generation 6.
        if (g.sector == kGeneration6Sector)
            tiles.replace(kPresentationTilesAt, presentation_picture().tiles.size(), presentation_picture().tiles);
        map.add(g.name, g.sector * kUserSector, tiles);
        map.add_fnv(std::string(g.name) + " digest", g.sector * kUserSector, g.bytes, g.fnv);
    }
}

}  // namespace gktest::veskar
