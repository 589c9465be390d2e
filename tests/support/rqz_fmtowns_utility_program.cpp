/*
 * Composes a synthetic champion editor program by filling a buffer of the language's size with one
 * byte and laying each piece over it at a tabled offset. The identity text then hashes the same
 * pieces at the same offsets, so a piece's place and length have to change in both functions
 * together. Some offsets count from the start of the file and others from the image behind the
 * 512-byte header; the latter get kRqzUtilityImageOffset added at each use.
 */
#include "support/rqz_fmtowns_utility_program.h"

#include <cstdio>
#include <cstring>

#include "support/byte_builders.h"
#include "shared/core/gk_fnv.h"

namespace gktest {

namespace {

// Starts from the FNV-1a 32-bit offset basis. A span that runs past the buffer is hashed only as
// far as the buffer goes.
uint32_t fnv(const std::vector<uint8_t> &b, size_t at, size_t n) {
    uint32_t h = 0x811C9DC5u;
    for (size_t i = at; i < at + n && i < b.size(); ++i) h = gk_fnv1a32_word(h, b[i]);
    return h;
}

// An IMG2 picture of single-pixel commands for its first `singles` pixels
// and one long run for the rest: its size is 4 + singles + 3.
std::vector<uint8_t> img2(uint16_t w, uint16_t h, const std::vector<uint8_t> &pixels, size_t singles) {
    std::vector<uint8_t> out;
    append_le16(out, w);
    append_le16(out, h);
    for (size_t k = 0; k < singles; ++k) out.push_back(pixels[k] & 15);
    const size_t rest = pixels.size() - singles;
    // The run length is stored less one, high byte first. Picture A leaves 1,968 - 240 = 1,728
    // pixels, stored as 1,727, or 06 BF. The whole rest takes the last pixel's colour, so the
    // caller must pass pixels that are uniform from `singles` on, with at least one left over.
    out.push_back(uint8_t(0xC0 | (pixels.back() & 15)));
    out.push_back(uint8_t((rest - 1) >> 8));
    out.push_back(uint8_t(rest - 1));
    return out;
}

void put(std::vector<uint8_t> &p, size_t at, const void *bytes, size_t n) {
    std::memcpy(p.data() + at, bytes, n);
}

// Counted from the image, not the file, and the same for both languages: the first text lies at
// 512 + 71,840 = 72,352.
const uint32_t kGameSourceAt[4] = {71840, 72012, 72632, 71934};

}  // namespace

RqzUtilityPieces rqz_utility_pieces(int language) {
    if (language == 1) return {97712, 85624, 85872, 73724, 71032, 76, 86232, {0, 16, 32, 52, 60, 68}};
    return {97816, 85728, 85976, 73828, 71208, 68, 86336, {0, 12, 28, 44, 52, 60}};
}

std::vector<uint8_t> rqz_utility_picture_a() {
    // A frame of colour 5 round a face of colour 9 with a diagonal of 12.
    std::vector<uint8_t> p(48 * 41);
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 48; ++x)
            p[size_t(y * 48 + x)] = (x < 3 || y < 3 || x > 44 || y > 37) ? 5 : (x == y ? 12 : 9);
    // Single pixels up to the last colour change keep the size at 247.
    for (size_t k = 240; k < p.size(); ++k) p[k] = p.back();
    return p;
}

std::vector<uint8_t> rqz_utility_picture_b() {
    // Two arrows of colour 14 on colour 1 (transparent where drawn).
    std::vector<uint8_t> p(31 * 75, 1);
    // 283 pixels are nine rows of 31 and four more. Everything after them stays colour 1, as
    // img2() needs for its closing run.
    for (int k = 0; k < 283; ++k) p[size_t(k)] = uint8_t((k / 31 + k % 31) % 3 == 0 ? 14 : 7);
    return p;
}

std::vector<uint8_t> rqz_utility_program(int language) {
    const RqzUtilityPieces at = rqz_utility_pieces(language);
    const uint32_t size = language == 1 ? 152387 : 152499;
    std::vector<uint8_t> p(size, 0x5A);
    p[0] = 'P';
    p[1] = '3';
    put_le16(p, 2, 1);
    put_le16(p, 4, 128);
    put_le32(p, 6, size);
    put_le32(p, 12, 200);
    put_le32(p, 16, 100);
    put_le32(p, 38, kRqzUtilityImageOffset);
    put_le32(p, 42, size - kRqzUtilityImageOffset);
    put_le32(p, 104, 7);
    put_le32(p, 116, size - kRqzUtilityImageOffset);
    for (int i = 0; i < 16; ++i) {
        const uint8_t e[4] = {uint8_t(i), uint8_t(4 * i), uint8_t(63 - 4 * i), uint8_t(i * 2)};
        put(p, at.palette + 4 * size_t(i), e, 4);
    }
    // The end mark stands where the next entry's index would be, 16 x 4 = 64 bytes in.
    const uint8_t end[4] = {0xFF, 0, 0, 0};
    put(p, at.palette + 64, end, 4);
    const std::vector<uint8_t> a = img2(48, 41, rqz_utility_picture_a(), 240);
    std::vector<uint8_t> b = img2(31, 75, rqz_utility_picture_b(), 283);
    // The picture itself takes 4 + 283 + 3 = 290 bytes; the 34 filler bytes count in the identity,
    // which hashes all 324.
    b.resize(324, 0xEE);  // the program's bytes after the picture
    put(p, at.picture_a, a.data(), a.size());
    put(p, at.picture_b, b.data(), b.size());
    // 19 characters and the closing zero.
    put(p, at.save_pattern, "2:\\#CHAMP_NAME#.CMP", 20);
    // The zero fill ends each label, as the copies below leave out the terminators.
    std::vector<uint8_t> pool(at.menu_pool_length, 0);
    const char *const labels[6] = {"LOAD", "SAVE", "DISK", "REVERT", "UNDO", "EXIT"};
    for (int i = 0; i < 6; ++i) std::memcpy(pool.data() + at.labels[size_t(i)], labels[i], std::strlen(labels[i]));
    put(p, kRqzUtilityImageOffset + at.menu_pool, pool.data(), pool.size());
    char question[23] = "WHICH GAME TO EDIT?", choices[40] = {}, medium[42] = {}, drive[3] = "OK";
    std::memcpy(choices, "TARKANETH", 9);
    std::memcpy(choices + 15, "REKZAAL", 7);
    std::memcpy(choices + 34, "CANCEL", 6);
    std::memcpy(medium, "PUT THE SAVED GAME DISK ", 24);
    std::memcpy(medium + 25, "IN DRIVE", 8);
    const void *texts[4] = {question, choices, medium, drive};
    const size_t lengths[4] = {23, 40, 42, 3};
    for (int i = 0; i < 4; ++i) put(p, kRqzUtilityImageOffset + kGameSourceAt[i], texts[i], lengths[i]);
    // The font: blank space and underscore, every other character a pattern
    // of its own, so that each text draws distinctly.
    std::vector<uint8_t> font(420, 0);
    for (int c = 33; c <= 101; ++c)
        for (int r = 0; r < 6; ++r)
            font[size_t(70 * r + c - 32)] = r == 5 ? 0 : uint8_t(r == 0 || r == 4 ? 0x1F : 0x11 | ((c >> r) & 1) << 2);
    // The loop above also drew the underscore, so it has to be cleared afterwards. The font is six
    // rows of 70 bytes, one byte per character from space on, which puts the underscore's bottom
    // row at 350 + 63 = 413.
    for (int r = 0; r < 5; ++r) font[size_t(70 * r + '_' - 32)] = 0;
    font[size_t(70 * 5 + '_' - 32)] = 0x1F;
    put(p, at.font, font.data(), font.size());
    return p;
}

std::string rqz_utility_identity_text(int language, const std::vector<uint8_t> &p) {
    const RqzUtilityPieces at = rqz_utility_pieces(language);
    char line[256];
    std::snprintf(line, sizeof line,
                  "rqz-fmtowns-utility-identity %s %zu %08x %08x %08x %08x %08x %08x %08x %08x %08x\n",
                  language == 1 ? "en" : "ja", p.size(), fnv(p, 0, p.size()), fnv(p, at.picture_a, 247),
                  fnv(p, at.picture_b, 324), fnv(p, kRqzUtilityImageOffset + at.menu_pool, at.menu_pool_length),
                  fnv(p, kRqzUtilityImageOffset + kGameSourceAt[0], 23),
                  fnv(p, kRqzUtilityImageOffset + kGameSourceAt[1], 40),
                  fnv(p, kRqzUtilityImageOffset + kGameSourceAt[2], 42),
                  fnv(p, kRqzUtilityImageOffset + kGameSourceAt[3], 3), fnv(p, at.font, 420));
    return line;
}

}  // namespace gktest
