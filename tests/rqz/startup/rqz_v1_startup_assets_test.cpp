// Title B's start-up pictures: the three IMG3 forms and how the header picks
// one, the per-edition decoders and their receipts, and the asset session's
// opening over a small PC-style graphics file (what it admits, what makes
// it fail, and that a failed opening leaves nothing behind).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "deps/deps_sha256.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_graphics_builders.h"
#include "support/rqz_startup_pictures.h"
#include "rqz/startup/rqz_v1_startup_assets.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes byte_command_item(int width, int height, const Bytes &pixels) {
    return gktest::rqz_byte_command_item(width, height, pixels);
}

struct Decoded {
    int ok = 0;
    Bytes pixels;
    RqzV1StartupDecodeReceipt receipt{};
};

Decoded img3(const Bytes &item, int width, int height) {
    Decoded d;
    // The 0xEE filling shows up any pixel the decoder leaves unwritten, and lets the tests see
    // that a failed decode really clears the buffer.
    d.pixels.assign((size_t)width * height, 0xEE);
    d.ok = rqz_v1_startup_img3_decode_to_indexed_with_receipt_pc34_compat(item.data(), item.size(), width, height,
                                                                          d.pixels.data(), d.pixels.size(),
                                                                          &d.receipt);
    return d;
}

TEST(RqzStartupImg3, HeaderOrderPicksTheForm) {
    struct Case {
        const char *name;
        Bytes item;
        // The size the caller asks for. The header has to agree with it in one byte order or the
        // other: 0, 4, 0, 2 is 4 x 2 high byte first, and 4, 0, 1, 0 is 4 x 1 low byte first.
        int width, height;
        int ok;
        Bytes pixels;  // empty: not checked
        // Counted in the pixels the chosen form draws. The byte and nibble forms count the picture
        // itself, while the planar form counts padded rows, so a 3 x 2 picture expects 2 x 16 =
        // 32.
        uint64_t produced, expected;
        // Set when the planar form ran out of bytes before its padded rows were full. The decode
        // still succeeds, so this flag is what tells such a picture from a full one.
        uint32_t exhausted;
    };
    // Counts are stored less one in the byte form: 0x83 0x03 draws four pixels of colour 3. An
    // even count byte after 0x91 takes its first pixel from the command's low digit, so 0x91 0x02
    // 0x23 gives 1, 2, 3, while 0x91 0x01 0x45 gives 4, 5. In the nibble form 0x92 draws 2 + 2 = 4
    // pixels, and 0x93 would draw five into a row of four.
    const Case cases[] = {
        // Copy from above as the first command: the byte-command form
        // refuses it and so does the planar form, being in the first row.
        {"copy above first", {0, 4, 0, 2, 0xB3, 0x02}, 4, 2, 0, {}, 0, 0, 0},
        // The same command once a row is drawn decodes in the byte form:
        // three copied pixels and one of the command's colour.
        {"copy above later", {0, 4, 0, 2, 0x83, 0x03, 0xB5, 0x02}, 4, 2, 1, {3, 3, 3, 3, 3, 3, 3, 5}, 8, 8, 0},
        {"literal even count", {0, 3, 0, 1, 0x91, 0x02, 0x23}, 3, 1, 1, {1, 2, 3}, 3, 3, 0},
        {"literal odd count", {0, 2, 0, 1, 0x91, 0x01, 0x45}, 2, 1, 1, {4, 5}, 2, 2, 0},
        // Bits 10 are no byte command: the planar form takes it as a run
        // over the padded row of 16.
        {"planar run", {0, 3, 0, 2, 0xA5, 0x1F}, 3, 2, 1, {5, 5, 5, 5, 5, 5}, 32, 32, 0},
        // A run past the picture overflows the byte form; the planar form
        // cuts nothing here and ends when the bytes run out.
        {"planar exhausted", {0, 3, 0, 2, 0x75}, 3, 2, 1, {5, 5, 5, 0, 0, 0}, 8, 32, 1},
        {"byte form short", {0, 3, 0, 2, 0xC5}, 3, 2, 0, {}, 0, 0, 0},
        {"nibble short count", {4, 0, 1, 0, 0x12, 0x34, 0x56, 0x92}, 4, 1, 1, {2, 2, 2, 2}, 4, 4, 0},
        {"nibble 16-bit count", {4, 0, 1, 0, 0x12, 0x34, 0x56, 0x8F, 0xFF, 0x00, 0x04}, 4, 1, 1, {1, 1, 1, 1}, 4, 4, 0},
        {"nibble count 15 255 0", {4, 0, 1, 0, 0x12, 0x34, 0x56, 0x8F, 0xFF, 0x00, 0x00}, 4, 1, 0, {}, 0, 0, 0},
        {"nibble copy on first row", {4, 0, 1, 0, 0x12, 0x34, 0x56, 0x60}, 4, 1, 0, {}, 0, 0, 0},
        {"nibble count past end", {4, 0, 1, 0, 0x12, 0x34, 0x56, 0x93}, 4, 1, 0, {}, 0, 0, 0},
        {"nibble stream ends", {4, 0, 2, 0, 0x12, 0x34, 0x56, 0x92}, 4, 2, 0, {}, 0, 0, 0},
        {"nibble table short", {4, 0, 1, 0, 0x12, 0x34}, 4, 1, 0, {}, 0, 0, 0},
        {"header fits neither order", {0, 5, 0, 1, 0x04}, 4, 1, 0, {}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = img3(c.item, c.width, c.height);
        // Stops the test on a mismatch, because the checks below read the receipt according to
        // c.ok.
        ASSERT_EQ(d.ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(d.pixels, Bytes(d.pixels.size(), 0)) << "a failed decode leaves the picture cleared";
            EXPECT_EQ(d.receipt.decoded, 0u);
            // The remaining checks hold for decoded pictures only.
            continue;
        }
        EXPECT_EQ(d.pixels, c.pixels);
        EXPECT_EQ(d.receipt.produced, c.produced);
        EXPECT_EQ(d.receipt.expected, c.expected);
        EXPECT_EQ(d.receipt.input_exhausted, c.exhausted);
        // Complete is 1 for the exhausted planar picture too, although it produced 8 pixels of 32.
        EXPECT_EQ(d.receipt.complete, 1u);
        EXPECT_EQ(d.receipt.width, c.width);
        EXPECT_EQ(d.receipt.input_size, c.item.size());
        // The input hash covers the whole item, header included.
        EXPECT_EQ(d.receipt.input_hash, rqz_v1_startup_content_hash(c.item.data(), c.item.size()));
        // The output hash covers the picture at its asked size, without the planar form's padding.
        EXPECT_EQ(d.receipt.output_hash, rqz_v1_startup_content_hash(c.pixels.data(), c.pixels.size()));
        EXPECT_EQ(d.receipt.sha256[0], 0) << "the IMG3 decoder alone writes no SHA-256";
    }
}

TEST(RqzStartupImg3, SizeReadingTheSameBothWaysIsByteCommands) {
    // 257 x 514 reads the same in both byte orders; in the nibble form
    // these runs would not draw a picture at all.
    const Bytes pixels((size_t)257 * 514, 7);
    // 257 is 0x0101 and 514 is 0x0202, so swapping the bytes of either changes nothing and the
    // header cannot decide the form.
    const Bytes item = byte_command_item(257, 514, pixels);
    // Makes sure the builder wrote the width as the bytes 1, 1. Otherwise the test would pass
    // without reaching the ambiguous case.
    ASSERT_EQ(item[0], 1);
    ASSERT_EQ(item[1], 1);
    const Decoded d = img3(item, 257, 514);
    ASSERT_EQ(d.ok, 1);
    EXPECT_EQ(d.pixels, pixels);
    // Consumed counts the header as well as the commands, so a full read equals the item's size.
    EXPECT_EQ(d.receipt.consumed, item.size());
    EXPECT_EQ(d.receipt.fully_consumed, 1u);

    Bytes trailing = item;
    trailing.push_back(0);
    EXPECT_EQ(img3(trailing, 257, 514).receipt.fully_consumed, 0u) << "bytes after the picture are not consumed";
}

TEST(RqzStartupImg3, RefusesMissingArgumentsAndSmallDestinations) {
    // The one command draws two pixels of colour 3, which fills the 2 x 1 picture exactly.
    const Bytes item{0, 2, 0, 1, 0x13};
    Bytes out(2);
    RqzV1StartupDecodeReceipt r;
    // Room for one pixel where the picture needs two.
    EXPECT_EQ(rqz_v1_startup_img3_decode_to_indexed_with_receipt_pc34_compat(item.data(), item.size(), 2, 1,
                                                                             out.data(), 1, &r),
              0);
    EXPECT_EQ(rqz_v1_startup_img3_decode_to_indexed_with_receipt_pc34_compat(nullptr, 5, 2, 1, out.data(), 2, &r), 0);
    // A length of 4 leaves the header and no command.
    EXPECT_EQ(rqz_v1_startup_img3_decode_to_indexed_with_receipt_pc34_compat(item.data(), 4, 2, 1, out.data(), 2, &r),
              0);
    // A width of 0 is refused even though the buffer and the item are usable.
    EXPECT_EQ(rqz_v1_startup_img3_decode_to_indexed_with_receipt_pc34_compat(item.data(), item.size(), 0, 1,
                                                                             out.data(), 2, &r),
              0);
    ASSERT_EQ(rqz_v1_startup_img3_decode_to_indexed_with_receipt_pc34_compat(item.data(), item.size(), 2, 1,
                                                                             out.data(), 2, nullptr),
              1)
        << "the receipt is optional";
    // The refusals before may have written to the buffer, so the pixels are looked at only after
    // the decode that succeeds.
    EXPECT_EQ(out, (Bytes{3, 3}));
}

// ------------------------------------------------------------ edition decoders

struct Pixels {
    // The decoder allocates the buffer and the caller frees it with free(). It stays null after a
    // refusal, which free() accepts. The struct owns its buffer, so it is handed on by address and
    // not copied: two copies would free the same pixels.
    uint8_t *p = nullptr;
    int width = 0, height = 0;
    ~Pixels() { std::free(p); }
};

std::string sha256_of(const Bytes &bytes) {
    uint8_t digest[32];
    // 32 digest bytes make 64 hexadecimal digits, plus the terminating zero.
    char text[65];
    deps_sha256_buffer(bytes.data(), bytes.size(), digest);
    deps_sha256_hex(digest, text);
    return text;
}

TEST(RqzStartupDecoders, FmtownsBytesFillTheReceiptAndOwnEachPicture) {
    std::map<int, rqztest::FmtownsItem> items;
    // One command, 0x54, draws six pixels of colour 4 and so fills 3 x 2. Picture 3 gets two
    // pixels of colour 9 the same way.
    items[2] = rqztest::fmtowns_picture(3, 2, {0x54});
    items[3] = rqztest::fmtowns_picture(2, 1, {0x19});
    const Bytes file = rqztest::fmtowns_file(items);

    Pixels a, b;
    RqzV1StartupDecodeReceipt r;
    ASSERT_EQ(rqz_v1_boot_decode_fmtowns_graphics_dat_bytes_pc34(file.data(), file.size(), 2, &a.p, &a.width,
                                                                 &a.height, &r),
              1);
    EXPECT_EQ(a.width, 3);
    EXPECT_EQ(a.height, 2);
    // The size and the SHA-256 belong to the picture's own item, not to the file around it.
    EXPECT_EQ(r.input_size, items[2].bytes.size());
    EXPECT_EQ(r.expected, 6u);
    EXPECT_EQ(r.complete, 1u);
    EXPECT_EQ(std::string(r.sha256), sha256_of(items[2].bytes));
    // Each picture has a buffer of its own: a second decode leaves the
    // first one's pixels alone.
    ASSERT_EQ(rqz_v1_boot_decode_fmtowns_graphics_dat_bytes_pc34(file.data(), file.size(), 3, &b.p, &b.width,
                                                                 &b.height, nullptr),
              1);
    // Both pictures are still held here, so equal pointers would mean a shared buffer.
    EXPECT_NE(a.p, b.p);
    EXPECT_EQ(Bytes(a.p, a.p + 6), Bytes(6, 4));
    EXPECT_EQ(Bytes(b.p, b.p + 2), (Bytes{9, 9}));

    Pixels c;
    // 65538 cut to 16 bits would be 2, a picture that exists. The number has to be refused as it
    // stands.
    EXPECT_EQ(rqz_v1_boot_decode_fmtowns_graphics_dat_bytes_pc34(file.data(), file.size(), 65536 + 2, &c.p,
                                                                 &c.width, &c.height, &r),
              0);
    EXPECT_EQ(rqz_v1_boot_decode_fmtowns_graphics_dat_bytes_pc34(file.data(), file.size(), 4, &c.p, &c.width,
                                                                 &c.height, &r),
              0)
        << "an empty item";
    // The receipt still held picture 2's success before these calls, so a refusal has to reset it.
    EXPECT_EQ(r.decoded, 0u);
    const Bytes large = rqztest::fmtowns_file(items, 420001);
    // Picture 2 is the same item that decoded above, so the refusal comes from the file and not
    // from the picture.
    EXPECT_EQ(rqz_v1_boot_decode_fmtowns_graphics_dat_bytes_pc34(large.data(), large.size(), 2, &c.p, &c.width,
                                                                 &c.height, &r),
              0);
    // All three refusals were given the same c, and none may leave a buffer or a size in it.
    EXPECT_EQ(c.p, nullptr);
    EXPECT_EQ(c.width, 0);

    // The PC-style path reads an FM Towns file through the same decoder.
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.DAT"), std::string(file.begin(), file.end())));
    Pixels d;
    // The path decoder is not told the edition. It has to recognise the file by itself, and the
    // SHA-256 has to match the one from the bytes.
    ASSERT_EQ(rqz_v1_boot_decode_graphics_dat_asset_pc34(dir.file("GRAPHICS.DAT").c_str(), 2, &d.p, &d.width,
                                                         &d.height, &r),
              1);
    EXPECT_EQ(std::string(r.sha256), sha256_of(items[2].bytes));
    Pixels e;
    // Differs from the byte decoder, which took a null receipt for picture 3 above.
    EXPECT_EQ(rqz_v1_boot_decode_graphics_dat_asset_pc34(dir.file("GRAPHICS.DAT").c_str(), 2, &e.p, &e.width,
                                                         &e.height, nullptr),
              0)
        << "the PC-style path needs its receipt";
}

TEST(RqzStartupDecoders, AtariStItemsDecodeBigEndianWithoutSha) {
    std::vector<gktest::RqzAtariItem> items(3);
    // Item 0 only holds its place, so that the pictures under test sit at 1 and 2.
    items[0].bytes = Bytes(8, 0);
    items[1].bytes = {0, 4, 0, 2, 0x79};  // eight pixels of colour 9
    items[2].bytes = {0, 4, 0, 2};        // no picture after the header
    const Bytes file = gktest::rqz_atari_graphics_file(items);
    gktest::TempDir dir;
    const std::string path = dir.file("GRAPHICS.DAT");
    ASSERT_TRUE(gktest::write_file(path, std::string(file.begin(), file.end())));

    Pixels a;
    RqzV1StartupDecodeReceipt r;
    ASSERT_EQ(rqz_v1_boot_decode_atari_st_graphics_dat_asset_pc34(path.c_str(), 1, &a.p, &a.width, &a.height, &r), 1);
    EXPECT_EQ(a.width, 4);
    EXPECT_EQ(a.height, 2);
    EXPECT_EQ(Bytes(a.p, a.p + 8), Bytes(8, 9));
    // Four header bytes and one command. Consumed reaches the same 5, which is what makes
    // fully_consumed 1.
    EXPECT_EQ(r.input_size, 5u);
    EXPECT_EQ(r.consumed, 5u);
    EXPECT_EQ(r.produced, 8u);
    EXPECT_EQ(r.fully_consumed, 1u);
    EXPECT_EQ(r.complete, 1u);
    EXPECT_NE(r.input_hash, 0u);
    EXPECT_EQ(r.sha256[0], 0);

    // Item 2 is a bare header, 3 is one past the last of the three items, and 65537 would be item
    // 1 if it were cut to 16 bits.
    for (int graphic : {2, 3, 65536 + 1}) {
        Pixels b;
        EXPECT_EQ(rqz_v1_boot_decode_atari_st_graphics_dat_asset_pc34(path.c_str(), graphic, &b.p, &b.width,
                                                                      &b.height, &r),
                  0)
            << graphic;
        EXPECT_EQ(b.p, nullptr);
        EXPECT_EQ(r.decoded, 0u);
    }
}

// ------------------------------------------------------------ session

using gktest::RqzPicture;
using Edition = gktest::RqzStartupPictures;
RqzPicture filled(int width, int height, uint8_t colour) { return gktest::rqz_filled(width, height, colour); }
// The 153 rows are the three bands one after another: 80 rows of logo, 57 below it and 16 of
// "presents", which starts at row 80 + 57 = 137.
RqzPicture title(int height = 153) { return gktest::rqz_title_picture(height); }

// The profile comes from calloc but may hold more than its own block, so it is given back through
// its own free function.
struct ProfileFree {
    void operator()(RqzV1BootProfile *p) const { rqz_v1_boot_profile_free(p); }
};
using Profile = std::unique_ptr<RqzV1BootProfile, ProfileFree>;

// The directory belongs to the fixture and outlives each test's profile, whose graphics_path
// points into it.
class RqzStartupSession : public ::testing::Test {
protected:
    // A PC-style graphics file of the pictures, and a profile of an edition
    // read through that path bound to it.
    Profile profile_for(const Edition &edition) {
        // Each call writes to the same path. A profile from an earlier call would then name the
        // later pictures, so the tests use one profile at a time.
        const std::string path = dir_.file("GRAPHICS.DAT");
        EXPECT_TRUE(gktest::write_file(path, edition.graphics_file_text()));
        Profile p(static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile))));
        rqz_v1_boot_profile_init(p.get(), dir_.path().c_str());
        // Path, variant and flags are set after the init call, so that it cannot undo them.
        std::snprintf(p->graphics_path, sizeof p->graphics_path, "%s", path.c_str());
        p->variant = 5;
        p->assets_ready = p->graphics_found = 1;
        // Resolving comes last because it reads the flags set above: with assets_ready at 0 the
        // bindings come out unavailable.
        rqz_v1_boot_startup_assets_resolve_pc34(p.get());
        return p;
    }

    static bool zeroed(const RqzV1StartupAssetSession &s) {
        static const RqzV1StartupAssetSession zero{};
        // Compares raw bytes, so one field left over anywhere in the session is enough to fail.
        return std::memcmp(&s, &zero, sizeof s) == 0;
    }

    gktest::TempDir dir_;
};

TEST_F(RqzStartupSession, OpensAllPicturesWithBandsAndHud) {
    Profile p = profile_for(Edition());
    auto session = std::make_unique<RqzV1StartupAssetSession>();
    ASSERT_EQ(rqz_v1_boot_startup_runtime_asset_session_open_pc34(p.get(), session.get()), 1);
    EXPECT_EQ(session->complete, 1u);
    EXPECT_EQ(session->opened, 1u);
    EXPECT_EQ(session->entrance_ready[0], 1u);
    EXPECT_EQ(session->session_generation, 1);
    EXPECT_EQ(session->hud_graphics_ready, 1u);
    EXPECT_EQ(session->set.hud_viewport_usable, 1u);
    // The second HUD binding names graphic 40, the picture expected in slot 9 below.
    EXPECT_EQ(session->hud_bindings[1].graphic_number, 40);

    struct Slot {
        int slot, graphic, width, height, row, transparent;
        uint8_t colour;
    };
    // Slots 1 to 3 are all cut from graphic 1, by row and height, and each has its own colour, so
    // a band cut at the wrong row would bring in a neighbour's colour. A transparent value of -1
    // means that the surface has none.
    const Slot slots[] = {
        {1, 1, 320, 16, 137, -1, 3}, {2, 1, 320, 80, 0, -1, 1},  {3, 1, 320, 57, 80, 0, 2},
        {4, 2, 105, 161, 0, -1, 4},  {5, 3, 128, 161, 0, -1, 5}, {6, 4, 320, 200, 0, -1, 6},
        {7, 5, 320, 200, 0, -1, 7},  {8, 17, 224, 136, 0, -1, 8}, {9, 40, 144, 73, 0, 6, 9},
    };
    for (const Slot &e : slots) {
        SCOPED_TRACE(e.slot);
        const RqzV1StartupSurface &s = session->set.surfaces[e.slot];
        ASSERT_EQ(s.valid, 1u);
        EXPECT_EQ(s.graphic, e.graphic);
        EXPECT_EQ(s.width, e.width);
        EXPECT_EQ(s.height, e.height);
        EXPECT_EQ(s.source_row, e.row);
        EXPECT_EQ(s.transparent, e.transparent);
        const Bytes px(s.pixels, s.pixels + (size_t)s.width * s.height);
        EXPECT_EQ(px, Bytes(px.size(), e.colour));
        // The hash is that of the surface after cutting, so the three bands of graphic 1 have
        // hashes of their own.
        EXPECT_EQ(s.content_hash, rqz_v1_startup_content_hash(px.data(), px.size()));
    }
    EXPECT_EQ(std::string(session->set.surfaces[6].receipt.sha256).size(), 64u);

    // Release clears the whole session, which leaves it in the same state as a refused opening.
    rqz_v1_boot_startup_runtime_asset_session_release_pc34(session.get());
    EXPECT_TRUE(zeroed(*session));
}

TEST_F(RqzStartupSession, AdmitsTheWideLeftLeafAndMissingHudPictures) {
    Edition wide;
    // The left leaf may be 128 pixels wide as well as 105. A width of 106 is refused in the next
    // test.
    wide.pictures[2] = filled(128, 161, 4);
    // Without graphics 17 and 40 the session still counts as complete. Only the HUD flags go to 0
    // and the surface stays invalid.
    wide.pictures.erase(17);
    wide.pictures.erase(40);
    Profile p = profile_for(wide);
    auto session = std::make_unique<RqzV1StartupAssetSession>();
    ASSERT_EQ(rqz_v1_boot_startup_runtime_asset_session_open_pc34(p.get(), session.get()), 1);
    EXPECT_EQ(session->complete, 1u);
    EXPECT_EQ(session->set.surfaces[4].width, 128);
    EXPECT_EQ(session->hud_graphics_ready, 0u);
    EXPECT_EQ(session->set.hud_viewport_usable, 0u);
    EXPECT_EQ(session->set.surfaces[8].valid, 0u);
    rqz_v1_boot_startup_runtime_asset_session_release_pc34(session.get());
}

TEST_F(RqzStartupSession, RefusedPicturesLeaveTheSessionZeroed) {
    struct Case {
        const char *name;
        int graphic;
        RqzPicture picture;  // width 0: the graphic is left out
    };
    RqzPicture no_presents = title();
    // Clears rows 137 to 152, the "presents" band, and leaves the other two bands drawn.
    std::fill(no_presents.pixels.begin() + 137 * 320, no_presents.pixels.end(), 0);
    RqzPicture no_logo = title();
    // Clears the first 80 rows, 25600 pixels, so only the logo band is empty.
    std::fill_n(no_logo.pixels.begin(), 80 * 320, 0);
    // Each row spoils one picture of an edition that otherwise opens. A band or picture wholly of
    // colour 0 is refused even at the right size, and the sizes have to match exactly: one row or
    // column off is enough.
    const Case cases[] = {
        {"presents band all colour 0", 1, no_presents},
        {"logo band all colour 0", 1, no_logo},
        {"title of 320 x 152", 1, title(152)},
        {"title of the Atari ST size", 1, title(200)},
        {"credits all colour 0", 5, filled(320, 200, 0)},
        {"left leaf of 106 x 161", 2, filled(106, 161, 4)},
        {"right leaf of 105 x 161", 3, filled(105, 161, 5)},
        {"entrance of 320 x 199", 4, filled(320, 199, 6)},
        {"no entrance", 4, RqzPicture{}},
        {"no title", 1, RqzPicture{}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Edition e;
        // A width of 0 takes the graphic out of the edition, any other picture replaces the good
        // one.
        if (c.picture.width)
            e.pictures[c.graphic] = c.picture;
        else
            e.pictures.erase(c.graphic);
        Profile p = profile_for(e);
        auto session = std::make_unique<RqzV1StartupAssetSession>();
        // Fills the session with rubbish first, so the zeroes checked below must come from the
        // opening itself, which also may not rely on what the session held.
        std::memset(session.get(), 0x5A, sizeof *session);
        EXPECT_EQ(rqz_v1_boot_startup_runtime_asset_session_open_pc34(p.get(), session.get()), 0);
        EXPECT_TRUE(zeroed(*session));
    }
}

TEST_F(RqzStartupSession, NeedsResolvedBindings) {
    Profile p = profile_for(Edition());
    p->assets_ready = 0;
    // The profile was resolved once already by profile_for. Resolving again has to take the
    // availability back.
    rqz_v1_boot_startup_assets_resolve_pc34(p.get());
    const RqzV1StartupAssetBinding *b = rqz_v1_boot_startup_asset_binding_pc34(p.get(), 4);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->available, 0);
    // The binding still names its graphic while unavailable, so callers have to test available and
    // not the number.
    EXPECT_EQ(b->graphic_number, 2);
    // Slots 1 to 9 have bindings. 0 and 10 lie just outside and give null.
    EXPECT_EQ(rqz_v1_boot_startup_asset_binding_pc34(p.get(), 0), nullptr);
    EXPECT_EQ(rqz_v1_boot_startup_asset_binding_pc34(p.get(), 10), nullptr);
    auto session = std::make_unique<RqzV1StartupAssetSession>();
    EXPECT_EQ(rqz_v1_boot_startup_runtime_asset_session_open_pc34(p.get(), session.get()), 0);
    EXPECT_TRUE(zeroed(*session));
    // A null profile or a null session is refused with 0.
    EXPECT_EQ(rqz_v1_boot_startup_runtime_asset_session_open_pc34(nullptr, session.get()), 0);
    EXPECT_EQ(rqz_v1_boot_startup_runtime_asset_session_open_pc34(p.get(), nullptr), 0);
}

}  // namespace

namespace {

TEST(RqzStartupSessionForms, AtariStEditionsWantTheFullScreenTitle) {
    struct Case {
        const char *name;
        // 3 and 4 select the Atari ST reading, 5 the PC-style one.
        int variant;
        int title_height;
        int opens;
    };
    // The two heights are not interchangeable: each kind of edition refuses the title that the
    // other one wants.
    const Case cases[] = {
        {"Atari ST, 320 x 200", 4, 200, 1},
        {"Atari ST 2.0, 320 x 200", 3, 200, 1},
        {"Atari ST, 320 x 153", 4, 153, 0},
        {"PC-style, 320 x 200", 5, 200, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::RqzStartupPictures pictures;
        // Only the title changes from case to case, so its height alone decides whether the
        // session opens.
        pictures.pictures[1] = gktest::rqz_title_picture(c.title_height);
        gktest::RqzStartupSessionFixture fx;
        ASSERT_EQ(fx.open(pictures, c.variant), c.opens);
        // After a refused opening there are no surfaces to look at.
        if (!c.opens) continue;
        const RqzV1StartupSurface &entrance = fx.session()->set.surfaces[RQZ_STARTUP_SLOT_ENTRANCE];
        EXPECT_EQ(entrance.receipt.sha256[0], 0) << "no SHA-256 on the Atari ST path";
        EXPECT_EQ(entrance.receipt.complete, 1u);
        EXPECT_EQ(fx.session()->hud_graphics_ready, 1u);
        // Colour 3 marks the "presents" band in the built title, so the cut from the 200-row
        // picture begins inside that band.
        EXPECT_EQ(fx.session()->set.surfaces[RQZ_STARTUP_SLOT_PRESENTS].pixels[0], 3);
    }
}

}  // namespace

namespace {

// The synthetic Atari ST edition the program's own tests start: its
// graphics file has to carry every start-up picture in the form the start-up
// reads, or a launch stops before the title.
TEST(RqzStartupSessionForms, TheSyntheticAtariEditionOpensACompleteSession) {
    gktest::TempDir dir;
    const std::string path = dir.file("GRAPHICS.DAT");
    ASSERT_TRUE(gktest::write_bytes(path, gktest::rqz_atari_graphics_dat()));
    // Held by a plain pointer here, so the test has to reach the free call at its end.
    auto *profile = static_cast<RqzV1BootProfile *>(std::calloc(1, sizeof(RqzV1BootProfile)));
    ASSERT_NE(profile, nullptr);
    rqz_v1_boot_profile_init(profile, dir.path().c_str());
    std::snprintf(profile->graphics_path, sizeof profile->graphics_path, "%s", path.c_str());
    profile->variant = 4;
    profile->assets_ready = profile->graphics_found = 1;
    // Resolved after the path, variant and flags are in place, as the bindings depend on them.
    rqz_v1_boot_startup_assets_resolve_pc34(profile);
    auto session = std::make_unique<RqzV1StartupAssetSession>();
    // A failed EXPECT lets the test run on to the release and free calls below, where an ASSERT
    // would return before them.
    EXPECT_EQ(rqz_v1_boot_startup_runtime_asset_session_open_pc34(profile, session.get()), 1);
    EXPECT_EQ(session->complete, 1u);
    EXPECT_EQ(session->hud_graphics_ready, 1u);
    // The sizes of the surfaces outside the title's three bands, which are slots 1 to 3 and are
    // not measured here. The left leaf has the narrow width, 105.
    const struct {
        int slot, width, height;
    } sizes[] = {{0, 320, 200}, {4, 105, 161}, {5, 128, 161}, {6, 320, 200}, {7, 320, 200}, {8, 224, 136}, {9, 144, 73}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(s.slot);
        EXPECT_EQ(session->set.surfaces[s.slot].width, s.width);
        EXPECT_EQ(session->set.surfaces[s.slot].height, s.height);
    }
    // The session is released while its profile still exists, and the profile is freed last.
    rqz_v1_boot_startup_runtime_asset_session_release_pc34(session.get());
    rqz_v1_boot_profile_free(profile);
}

}  // namespace
