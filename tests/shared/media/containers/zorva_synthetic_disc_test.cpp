// The synthetic title E disc's files: the same bytes on every write, the
// fixed offsets, sizes and magic words each file's readers rely on, and
// every PRS3 stream on the disc (the faces, the menu archive's compressed
// surfaces with their overrunning size field) decoding to its declared size
// with the program's decoders.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/test_support.h"
#include "shared/media/containers/zorva_bpk.h"
#include "support/zorva_bpk_builder.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_edition.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

using gktest::get_be32;
using L = gktest::ZorvaDiscLayout;

// The pointer borrows the string's buffer, so the string must outlive it. The callers below pass
// references into the map their test holds.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }
// Reads two bytes, high byte first. Each char goes through uint8_t because a signed char of 0x80
// or more would otherwise spread its sign into the upper bits; the bytes FF FE give 0xFFFE. The
// bounds are not checked, so the caller must keep at + 1 inside the string.
uint32_t be16(const std::string &s, size_t at) {
    return (uint32_t)(uint8_t)s[at] << 8 | (uint8_t)s[at + 1];
}

// Keys the generated files by name. The tests look names up with at(), which throws on an absent
// file where operator[] would quietly add an empty one.
std::map<std::string, std::string> files() {
    std::map<std::string, std::string> m;
    for (auto &[name, bytes] : gktest::zorva_disc_files()) m[name] = bytes;
    return m;
}

// Every file below a folder by relative path, with its digest.
void digests_below(const std::string &root, const std::string &rel,
                   std::map<std::string, std::string> *out) {
    // The output holds one path per line, each ended by a newline, so end + 1 is the start of the
    // next path and the loop stops when it reaches the output's size.
    const gktest::RunResult r = gktest::run_program({"find", root + rel, "-type", "f"});
    size_t at = 0;
    while (at < r.out.size()) {
        const size_t end = r.out.find('\n', at);
        const std::string path = r.out.substr(at, end - at);
        std::string bytes;
        // A file that can't be read gets no entry. The root is cut from the key, so that copies
        // below two different temporary folders compare equal; a file in the iso folder is keyed
        // "/iso/" and its name when rel is empty.
        if (gktest::read_file(path, &bytes))
            (*out)[path.substr(root.size())] = gktest::md5_of(bytes);
        at = end + 1;
    }
}

TEST(ZorvaSyntheticDisc, WritingTheEditionTwiceGivesTheSameBytes) {
    gktest::TempDir a, b;
    gktest::ZorvaEditionPaths pa;
    ASSERT_TRUE(gktest::write_zorva_edition(a.path(), &pa));
    ASSERT_TRUE(gktest::write_zorva_edition(b.path()));
    std::map<std::string, std::string> first, second;
    digests_below(a.path(), "", &first);
    digests_below(b.path(), "", &second);
    // Comparing the maps compares the relative paths as well as the digests, so an extra, absent
    // or renamed file fails just as changed bytes do.
    EXPECT_EQ(first, second);
    // Two empty listings would also be equal, so the count is checked too. It is one per disc file
    // plus twelve, and one more when the first write reports sevenz_written.
    EXPECT_EQ(first.size(), files().size() + 9 + 1 + 1 + 1 + (pa.sevenz_written ? 1 : 0));
    EXPECT_EQ(first.count("/iso/" + std::string(gktest::kZorvaIsoName)), 1u);
}

TEST(ZorvaSyntheticDisc, FixedOffsetsSizesAndMagicWords) {
    const auto f = files();
    const std::string &tk = f.at("TK.BIN");
    EXPECT_EQ(tk.size(), L::tk_bin_size);
    // The length is given because the twelfth byte is the closing zero, which a plain C string
    // comparison would drop.
    EXPECT_EQ(tk.substr(L::tk_event_names, 12), std::string("EV_NO_EVENT\0", 12));
    EXPECT_EQ(be16(tk, L::tk_shop_catalogue + 32), 0xFFFFu);
    // The expected word lies 19 steps of eight bytes, 152 in all, past the start of the layout.
    EXPECT_EQ(be16(tk, L::tk_hud_layout + 8 * 19), 0xFFFFu);
    EXPECT_EQ(be16(tk, L::tk_panel_a + 8), 45u);
    EXPECT_EQ(be16(tk, L::tk_panel_b + 8), 41u);
    EXPECT_EQ(be16(tk, L::tk_panel_c + 12 * 7 + 8), 44u);
    // The eight bytes from here are the last in the file, as the next check shows, so nothing may
    // be appended to the file without moving this entry.
    const size_t start = L::tk_start_entries + 8;
    EXPECT_EQ(start + 8, tk.size());
    EXPECT_EQ(be16(tk, start), 1u);
    EXPECT_EQ(be16(tk, start + 2), 1u);
    EXPECT_EQ(be16(tk, start + 6), 0x4000u);  // east
    const auto &level = gktest::zorva_synthetic_level1();
    // Byte 5 picks the row and byte 4 the column, so swapping them would look up another cell. The
    // start cell has to be a '.' in the level's map.
    EXPECT_EQ(level.rows[(size_t)tk[start + 5]][(size_t)tk[start + 4]], '.');
    gktest::ZorvaTkBinOptions patched;
    // A patch is an offset and the bytes to lay there; these four must come back from offset 1000.
    patched.patches = {{1000, "SH2!"}};
    EXPECT_EQ(gktest::zorva_tk_bin(patched).substr(1000, 4), "SH2!");

    const std::string &rl = f.at("RLOWFIX.BIN");
    ZorvaResDirectory d;
    ASSERT_EQ(zorva_v1_res_decode(u8(rl), rl.size(), &d), 1);
    for (uint32_t n = 0; n < 3; ++n) {
        const ZorvaResEntry *font = zorva_v1_res_find(&d, "FONT", n);
        ASSERT_NE(font, nullptr);
        // The directory's offset points eight bytes before the font's own tag, so the reads below
        // add 8 for the tag and 20 for the glyph count.
        EXPECT_EQ(font->offset, L::rlowfix_font[n]);
        EXPECT_EQ(rl.substr(font->offset + 8, 4), "FONT");
        EXPECT_EQ(be16(rl, font->offset + 20), L::rlowfix_glyphs[n]);
    }
    ASSERT_NE(zorva_v1_res_find(&d, "TEXT", 4), nullptr);
    ASSERT_NE(zorva_v1_res_find(&d, "TABL", 0), nullptr);
    // The search starts at byte 257 so that an earlier occurrence of the tag isn't taken for the
    // block. The assertion after it matters, because adding 1288 to npos would wrap round to a
    // small offset.
    const size_t plrd = rl.find("PLRD", 257);
    ASSERT_NE(plrd, std::string::npos);
    EXPECT_EQ(rl.substr(plrd + 1288, 8), std::string("CRET\0\0\0\0", 8));
    // After the eight bytes checked above there must be room for 30 steps of 96 bytes, 2880 in
    // all. More data may follow, hence the lower bound rather than an equality.
    EXPECT_GE(rl.size(), plrd + 1288 + 8 + 30 * 96);
    // The text area ends where the next tag begins.
    const ZorvaResEntry *text = zorva_v1_res_find(&d, "TEXT", 4);
    // This ties the entry's size to the real layout: a size one byte too long or too short would
    // make the four bytes read here differ from the tag.
    EXPECT_EQ(rl.substr(text->offset + text->size, 4), "TABL");

    EXPECT_EQ(f.at("TITLE.CG").size(), L::title_cg_size);
    EXPECT_EQ(f.at("TITLE.CG").substr(0, 32), std::string(32, '\0'));
    const std::string &title = f.at("TITLE.BIN");
    EXPECT_EQ(title.size(), L::title_bin_size);
    EXPECT_EQ(title.substr(L::title_mapd, 4), "MAPD");
    EXPECT_EQ(title.substr(L::title_mapd + 8, 4), "TIBG");
    // Five blocks follow one another, each opening with the words 64 and 28. The step of 7172
    // equals the four bytes of those words plus 64 * 28 * 4, so a change to either word's value
    // must change the step as well.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(be16(title, L::title_mapd + 64 + 7172 * i), 64u);
        EXPECT_EQ(be16(title, L::title_mapd + 66 + 7172 * i), 28u);
    }
    // Retail menu sprites: the marker frames' palettes and the bright and
    // dim palettes of the configuration page, framed pictures before and
    // after the map block.
    for (size_t palette : {758u, 2902u, 7606u, 94378u, 94930u})
        EXPECT_EQ(be16(title, palette), 0u) << palette;
    EXPECT_EQ((uint8_t)title[7638], 0xFF);  // top-left of the last marker frame
    // At two pixels to a byte, 232 by 37 takes 4292 bytes, which puts the last one at 107922 +
    // 4291 = 112213.
    EXPECT_EQ((uint8_t)title[107922 + 232 * 37 / 2 - 1], 0xFF);  // bottom-right of the page title
    EXPECT_LE(107922u + 232 * 37 / 2, title.size());
    const std::string &slev = f.at("SLEV01.BIN");
    // The explicit length of 26 is needed because the bytes include a zero, where a string built
    // from the bare literal would end.
    const std::string spine(
        "\x34\x23\x4F\x22\x7F\xFC\x2F\x52\x8D\x02\x23\x42\x44\x11\x89\x04"
        "\xE0\xFF\x7F\x04\x4F\x26\x00\x0B\x6E\xF6",
        26);
    EXPECT_EQ(slev.substr(0, 2), "\x2F\xE6");
    // Bytes 2 to 5 lie between this run and the two bytes checked above and are not compared.
    EXPECT_EQ(slev.substr(6, 26), spine);
    // The shift keeps the upper half of the long at byte 72, which is the 16-bit word stored
    // there.
    EXPECT_EQ(get_be32(slev, 0x10 * 4 + 8) >> 16, 0x0020u);
    for (const char *name : {"WARNING.BIN", "GAMEOVER.BIN"}) {
        const std::string &b = f.at(name);
        ASSERT_EQ(zorva_v1_res_decode(u8(b), b.size(), &d), 1) << name;
        const ZorvaResEntry *e = zorva_v1_res_find(&d, "DGT2", 0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(b.substr(e->offset, 4), "DGT2");
        EXPECT_EQ(b.substr(e->offset + 8, 2), "PP");
        // The entry's size covers 8 + 518 fixed bytes and one byte for each unit of the product of
        // the words at 10 and 12. With 4 and 4 there it would be 526 + 16 = 542.
        EXPECT_EQ(e->size, 8 + 518 + be16(b, e->offset + 10) * be16(b, e->offset + 12));
    }
    EXPECT_EQ(f.at("LOGOBG.DG2").substr(0, 2), "PP");
    const std::string &stabg = f.at("STABG.BIN");
    EXPECT_EQ(stabg.substr(0, 4), "STMP");
    EXPECT_EQ(get_be32(stabg, 4), stabg.size());
    EXPECT_EQ(get_be32(stabg, 28), 791u * 64);
    // The long at 24 is an offset from the file's start and the one at 28 a length, and together
    // they must reach the file's last byte exactly.
    EXPECT_EQ(get_be32(stabg, 24) + 791 * 64, stabg.size());
    // The offsets in this table count from byte 32. The first is 48, just past the twelve longs of
    // the table itself, so the first image's words are read at 32 + 48 = 80.
    EXPECT_EQ(get_be32(stabg, 32), 48u);  // 11 offsets and the zero word
    EXPECT_EQ(be16(stabg, 32 + 48), 40u);
    EXPECT_EQ(be16(stabg, 32 + 50), 21u);
    const std::string &font = f.at("FONT256.S2D");
    EXPECT_EQ(font.substr(0, 16), std::string("SEGA SATURN SCR\0", 16));
    // Directory entries are 16 bytes each and start after the 16-byte magic, so this is the second
    // long of entry 2, at byte 52. Entry 5, at byte 96, begins with the zero that closes the list.
    EXPECT_EQ(get_be32(font, 16 + 16 * 2 + 4), 16u + 242 * 64);
    EXPECT_EQ(get_be32(font, 16 + 16 * 5), 0u);  // the directory's end
    EXPECT_EQ(f.at("ITEM.IBS").size(), L::item_ibs_size);
    EXPECT_EQ(f.at("SDDRVS.TSK").size(), L::sddrvs_size);
    for (const char *name : {"SN_FLOOR.MNS", "SN_WALL.MNS", "RAT.MNS"}) {
        const std::string &m = f.at(name);
        EXPECT_EQ(m.substr(0, 4), "TKDF") << name;
        const uint32_t geometry = get_be32(m, 28);
        EXPECT_EQ(get_be32(m, geometry), 5u) << name;      // vertices
        EXPECT_EQ(get_be32(m, geometry + 4), 4u) << name;  // triangles
        // The remaining checks apply to the first two models; this one leaves the loop before its
        // long at 36 is used as an offset.
        if (std::string(name) == "RAT.MNS") continue;
        const uint32_t text = get_be32(m, 36);
        EXPECT_EQ(m.substr(text, 4), "TEXT") << name;
        EXPECT_EQ(get_be32(m, text + 8), 2u) << name;
        // The length at text + 4 counts from the tag itself, so adding it to the tag's offset
        // gives the block's end.
        EXPECT_LE(text + get_be32(m, text + 4), m.size()) << name;
    }
    const std::string &item = f.at("ITEM.IBS");
    // Each 40-byte record opens with its own index, which fits a byte because the last is 242. The
    // assertion stops at the first wrong record instead of reporting each one after it.
    for (uint32_t i = 0; i < 243; ++i) ASSERT_EQ((uint8_t)item[0x0800 + 40 * i], i);
    EXPECT_EQ(be16(item, 0xA800 + 2), 0x0008u);
    EXPECT_EQ(be16(item, 0xA800 + 80), 0xFFFFu);  // four images, then the terminator
    const std::string &smap = f.at("SMAP01.BIN");
    EXPECT_EQ(smap.substr(0, 4), "LVMP");
    EXPECT_EQ(get_be32(smap, 4), smap.size());
    EXPECT_EQ(get_be32(smap, 12), 12160u);
    const std::string &sal = f.at("SNDLEV01.SAL"), &map = f.at("SNDLEV01.MAP");
    EXPECT_EQ(sal.size(), 297082u);
    EXPECT_EQ(map.size(), 66u);
    EXPECT_EQ(sal.substr(0, 9), "dsp01.EXB");
    EXPECT_EQ(sal[32], 2);
    EXPECT_EQ(map[0], 0x20);  // form A
    // The 66 bytes are 64 bytes of entries and this two-byte end mark. The loop below expects the
    // same shape of the other maps, whose size must leave 2 when divided by 8.
    EXPECT_EQ(map.substr(64), "\xFF\xFF");
    EXPECT_EQ(f.at("SNDLEV00.SAL"), sal);  // levels 0 and 1 share one bank
    EXPECT_EQ(f.at("SNDLEV00.MAP"), map);
    for (int level = 2; level < 16; ++level) {
        char name[16];
        SCOPED_TRACE(level);
        // The buffer is reused for three names. That works because each lookup finishes before the
        // next snprintf, and m refers to the map's value, not to the buffer.
        std::snprintf(name, sizeof name, "SNDLEV%02d.MAP", level);
        const std::string &m = f.at(name);
        EXPECT_EQ(m[0], 0x20);
        EXPECT_EQ(m.size() % 8, 2u);
        EXPECT_EQ(m.substr(m.size() - 2), "\xFF\xFF");
        std::snprintf(name, sizeof name, "SNDLEV%02d.SAL", level);
        EXPECT_EQ(f.at(name).substr(0, 9), "dsp01.EXB");
        std::snprintf(name, sizeof name, "LEV%02d.DGN", level);
        // These levels share the first level's size but must not be copies of it, so both the size
        // and the contents are compared.
        EXPECT_EQ(f.at(name).size(), f.at("LEV01.DGN").size());
        EXPECT_NE(f.at(name), f.at("LEV01.DGN"));
    }
    const std::string &tsk = f.at("SDDRVS.TSK");
    EXPECT_EQ(tsk.substr(4096, 4), std::string("\x46\xFC\x27\x00", 4));
    EXPECT_EQ(tsk.substr(7950, 4), "\x47\xEE\x18\x90");
    EXPECT_EQ(tsk.substr(8764, 2), "\x4E\x75");
    for (const char *name : {"LEV00.DGN", "LEV01.DGN"}) {
        SCOPED_TRACE(name);
        const std::string &dgn = f.at(name);
        EXPECT_EQ(dgn.size() % 2048, 0u);
        // The header gives positions in sectors of 2048 bytes. The word at 0x0C is 1, so structure
        // 1 starts at byte 2048, and the offsets inside it count from there.
        const size_t s1 = 2048 * be16(dgn, 0x0C);
        EXPECT_EQ(be16(dgn, 0x0C), 1u);
        EXPECT_EQ((uint8_t)dgn[s1 + 2], 64);
        EXPECT_EQ(get_be32(dgn, s1 + 0x10), 56u);
        // The grid takes 32768 bytes, and none of the six slot offsets may point into it.
        const uint32_t grid = get_be32(dgn, s1 + 0x14);
        for (size_t word : {0x18, 0x1C, 0x24, 0x2C, 0x30, 0x34})
            EXPECT_GE(get_be32(dgn, s1 + word), grid + 32768) << word;
        EXPECT_EQ(get_be32(dgn, s1 + 0x1C) + 36,
                  get_be32(dgn, 0x10));  // the sequences end the block
        const size_t s3 = 2048 * (size_t)be16(dgn, 0x1C);
        EXPECT_EQ(get_be32(dgn, s3), 3u);
        EXPECT_EQ(be16(dgn, 2048 * (size_t)be16(dgn, 0x14) + 60), 0xFFFFu);  // three textures
    }
}

TEST(ZorvaSyntheticDisc, EveryFaceAndCompressedMenuSurfaceDecodesToItsDeclaredSize) {
    const auto f = files();
    const std::string &face = f.at("FACE.BIN");
    ASSERT_EQ(face.substr(0, 4), "FACE");
    EXPECT_EQ(get_be32(face, 4), face.size());
    EXPECT_EQ(face[9], 20);
    // Walks the faces in file order with no directory to help: 56 bytes, then for each face 128
    // bytes, padding, a 16-byte header and the payload. An error in one payload size therefore
    // throws off the faces after it.
    size_t at = 56;
    std::vector<uint8_t> out(L::face_decoded);
    for (size_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        at += 128;
        // Rounds up to a multiple of 4, where the compressed stream begins. The first face lands
        // on 56 + 128 = 184 and needs no padding, whereas 429 would become 432.
        at = (at + 3) / 4 * 4;
        ZorvaPrs3Header h;
        ASSERT_EQ(zorva_v1_prs3_parse_header(u8(face) + at, face.size() - at, &h), 1);
        EXPECT_EQ(h.decoded_size, L::face_decoded);
        const ZorvaPrs3Result r = zorva_v1_prs3_decompress(h.payload, h.payload_size, out.data(),
                                                           out.size(), h.decoded_size);
        // The completion flag and the consumed count are both needed: the stream has to end
        // properly, and it has to end on the payload's last byte with nothing left over.
        EXPECT_EQ(r.complete, 1u);
        EXPECT_EQ(r.consumed, h.payload_size);
        // One buffer serves all faces, so comparing its whole contents with the generator's pixels
        // also shows that nothing from the face before is left.
        EXPECT_EQ(std::string(out.begin(), out.end()), gktest::zorva_face_pixels(i));
        for (uint8_t v : out) ASSERT_LT(v, 64);
        at += 16 + h.payload_size;
    }
    // Two bytes remain after the last payload, so the walk has accounted for the whole file.
    EXPECT_EQ(at + 2, face.size());

    for (const char *name : {"MENU.BPK", "FLOORS.BPK", "WALLS.BPK"}) {
        SCOPED_TRACE(name);
        const std::string &a = f.at(name);
        ZorvaBpkInfo info;
        ASSERT_EQ(zorva_v1_bpk_archive_parse(u8(a), a.size(), &info), 0);
        uint32_t decoded = 0;
        for (uint32_t i = 0; i < info.entry_count; ++i) {
            ZorvaBpkEntry e;
            ASSERT_EQ(zorva_v1_bpk_archive_get_entry(u8(a), a.size(), i, &e), 0);
            // The geometry is read from the entry's own header: width as a word at 12, height as a
            // byte at 15 and mode as a byte at 19.
            const uint32_t width = be16(a, e.offset + 12), height = (uint8_t)a[e.offset + 15];
            const uint8_t mode = (uint8_t)a[e.offset + 19];
            if (!e.compressed) {
                // A stored surface holds its mode's bytes per pixel.
                if (mode != 10) {
                    EXPECT_EQ(e.data_size, gktest::bpk_mode_bytes_per_pixel(mode) * width * height) << i;
                }
                continue;
            }
            // The size field overruns the bytes after it by 4 to 7, so the
            // payload is what lies between the header and the entry's end.
            const uint32_t stream_bytes = e.end - (e.offset + 32);
            const uint32_t field = get_be32(a, e.offset + 32);
            EXPECT_GE(field, stream_bytes + 4);
            EXPECT_LE(field, stream_bytes + 7);
            const uint32_t size = get_be32(a, e.offset + 28);
            EXPECT_EQ(size, width * height);
            std::vector<uint8_t> pixels(size);
            size_t written = 0, consumed = 0;
            // The decoder is bounded by the entry's real end and not by the size field, which
            // would let it read into whatever follows the entry.
            ASSERT_EQ(
                prs3_decode_body(u8(a) + e.offset + 36, e.end - (e.offset + 36), pixels.data(),
                                 size, &written, &consumed, ZORVA_PRS3_LSB_FIRST, nullptr),
                1);
            EXPECT_EQ(consumed, e.end - (e.offset + 36));
            ++decoded;
        }
        EXPECT_EQ(decoded, info.compressed_entries);
        // Without this an archive with no compressed entry would pass, as both counts would be
        // zero.
        EXPECT_GT(decoded, 0u);
    }
    const std::string &menu = f.at("MENU.BPK");
    EXPECT_EQ(menu.substr(menu.size() - 524, 4), "PALT");
    ZorvaBpkModeDistribution modes;
    ASSERT_EQ(zorva_v1_bpk_archive_mode_distribution(u8(menu), menu.size(), &modes), 0);
    // The menu archive has to hold at least one surface in each of these modes, or a reader's path
    // for that mode would go unexercised.
    for (int mode : {6, 14, 22, 30, 10}) EXPECT_GT(modes.mode_counts[mode], 0u) << mode;
}

// The level files keep the rules their readers apply: slots after the
// grid whose sizes run to the next slot, a collision table that counts its
// words, placed objects that fill their slot exactly, an animation
// sequence of frames and a jump back, textures inside structure 2, and
// meshes packed in their directory with unit normals.
TEST(ZorvaSyntheticDisc, TheLevelFilesKeepTheirStructureRules) {
    const auto f = files();
    for (const char *name : {"LEV00.DGN", "LEV01.DGN"}) {
        SCOPED_TRACE(name);
        const std::string &d = f.at(name);
        const size_t s1 = 2048 * (size_t)be16(d, 0x0C);
        const uint32_t size1 = get_be32(d, 0x10);
        // The byte size must fit the sectors reserved for the structure. It is asserted because
        // the last slot's size is worked out from it.
        ASSERT_LE(size1, 2048u * be16(d, 0x0E));
        const uint32_t grid = get_be32(d, s1 + 0x14), grid_end = grid + 32768;
        // The long at 0x0C counts 24-byte records, which must fit between byte 56 and the grid.
        EXPECT_GE(grid - 56, 24 * get_be32(d, s1 + 0x0C));
        std::map<uint32_t, size_t> slots;  // value -> header word
        // Keyed by offset, the map sorts the slots by position whatever their order in the header,
        // which is what slot_size needs to find a slot's neighbour.
        for (size_t word : {0x18, 0x1C, 0x24, 0x2C, 0x30, 0x34}) slots[get_be32(d, s1 + word)] = word;
        auto slot_size = [&](size_t word) {
            const uint32_t at = get_be32(d, s1 + word);
            // No slot stores a length, so a slot ends at the nearest larger offset, or at the
            // structure's end if it is the last. Offsets 40000 and 40128 would give the first slot
            // 128 bytes.
            auto next = slots.upper_bound(at);
            return (next == slots.end() ? size1 : next->first) - at;
        };
        EXPECT_GE(slots.begin()->first, grid_end);
        const uint32_t collision = get_be32(d, s1 + 0x18);
        EXPECT_EQ(slot_size(0x18) % 4, 0u);
        // The table's first byte counts its four-byte words, itself included, so a 12-byte slot
        // starts with 3. One byte limits the table to 255 words.
        EXPECT_EQ((uint8_t)d[s1 + collision], slot_size(0x18) / 4);
        EXPECT_EQ(slot_size(0x24), 128u);
        EXPECT_EQ(d.substr(s1 + get_be32(d, s1 + 0x24), 128), std::string(128, '\0'));
        EXPECT_EQ(slot_size(0x30) % 16, 0u);
        // Placed objects: six sections of one record each, filling the slot.
        const size_t objects = s1 + get_be32(d, s1 + 0x34);
        // The slot opens with 16 bytes whose last twelve are the six section counts. These sizes
        // add up to 76, so the whole slot must be 92 bytes.
        const uint32_t record_sizes[6] = {8, 12, 16, 12, 12, 16};
        const uint8_t tags[6] = {0x10, 0x11, 0x12, 0x20, 0x21, 0x22};
        size_t at = objects + 16;
        for (int k = 0; k < 6; ++k) {
            // Asserted because the step at the loop's end moves on by one record; any other count
            // would leave the later tags read from the wrong place.
            ASSERT_EQ(be16(d, objects + 4 + 2 * k), 1u);
            EXPECT_EQ((uint8_t)d[at], tags[k]);
            if (k < 3) {
                EXPECT_LT((uint8_t)d[at + 1], 64);
            }
            at += record_sizes[k];
        }
        EXPECT_EQ(at - objects, slot_size(0x34));
        // The animation sequences: a frame, a second frame, a jump back by
        // two words and the end, up to the block's end.
        const size_t seq = s1 + get_be32(d, s1 + 0x1C);
        EXPECT_EQ(be16(d, seq), 2u);
        EXPECT_EQ(be16(d, seq + 2), 2u * 8 + 4);
        EXPECT_EQ(be16(d, seq + 4 + 4), 332u);
        EXPECT_EQ(be16(d, seq + 20), 332u);
        // As a signed 16-bit number this is -2. The two 332 words above lie at 8 and 20, twelve
        // bytes apart.
        EXPECT_EQ(be16(d, seq + 28), 0xFFFEu);
        EXPECT_EQ(seq + 36, s1 + size1);
        // Textures: ids in order, images and palettes inside the structure.
        const size_t s2 = 2048 * (size_t)be16(d, 0x14);
        const uint32_t size2 = get_be32(d, 0x18);
        for (uint32_t t = 0; t < 3; ++t) {
            const size_t r = s2 + 20 * t;
            EXPECT_EQ(be16(d, r), t);
            const uint32_t w = be16(d, r + 6), h = be16(d, r + 8), encoding = be16(d, r + 2);
            // Encoding 40 takes two bytes per pixel and the others half a byte, rounded up so that
            // an odd count keeps its last pixel: 15 pixels need 8 bytes.
            const uint32_t bytes = encoding == 40 ? w * h * 2 : (w * h + 1) / 2;
            EXPECT_LE(get_be32(d, r + 12) + bytes, size2);
            // A palette offset of zero means the texture has none. Otherwise 32 bytes must fit at
            // that offset, which counts from the structure's start like the image's.
            if (get_be32(d, r + 16)) {
                EXPECT_LE(get_be32(d, r + 16) + 32, size2);
            }
        }
        // Meshes: entries packed after the directory, normals of length 1.
        const size_t s3 = 2048 * (size_t)be16(d, 0x1C);
        const uint32_t meshes = get_be32(d, s3);
        // The directory is a count and one long per mesh, so three meshes put the first entry at
        // 16. With 5 vertices and 4 faces, its vertices start at 56, its faces at 116 and its
        // normals at 164, and the next entry is at 212.
        uint32_t expected = 4 + 4 * meshes;
        for (uint32_t k = 0; k < meshes; ++k) {
            const uint32_t entry = get_be32(d, s3 + 4 + 4 * k);
            EXPECT_EQ(entry, expected);
            const uint32_t v = be16(d, s3 + entry + 4), faces = be16(d, s3 + entry + 6);
            EXPECT_EQ(get_be32(d, s3 + entry + 8), entry + 40);
            EXPECT_EQ(get_be32(d, s3 + entry + 16), entry + 40 + 12 * v);
            const uint32_t normals = get_be32(d, s3 + entry + 20);
            EXPECT_EQ(normals, entry + 40 + 12 * v + 12 * faces);
            for (uint32_t n = 0; n < faces; ++n) {
                int64_t square = 0;
                for (int c = 0; c < 3; ++c) {
                    // Components are signed with 16 fraction bits, so 65536 stands for 1 and a
                    // unit normal's squares add up to exactly 2 to the 32nd. The cast to int32_t
                    // restores negative values, and the 64-bit sum is needed because that total
                    // does not fit 32 bits.
                    const int64_t x = (int32_t)get_be32(d, s3 + normals + 12 * n + 4 * c);
                    square += x * x;
                }
                EXPECT_EQ(square, (int64_t)1 << 32);
            }
            expected = normals + 12 * faces;
        }
        // After the loop this is the end of the last mesh, which must lie inside the sectors
        // reserved by the word at 0x1E.
        EXPECT_LE(expected, 2048u * be16(d, 0x1E));
    }
}

}  // namespace
