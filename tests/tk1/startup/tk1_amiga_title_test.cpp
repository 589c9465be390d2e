// The Amiga title's zoom steps and the German 2.2 edition's four-file check.
#include "tk1/startup/tk1_amiga_title.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "support/catalogue_digests.h"
#include "support/graphics_test_files.h"
#include "support/startup_program_builders.h"
#include "tk1/startup/tk1_amiga_entrance.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Byte i is seed + 7 * i, cut to eight bits, so seed 1 starts 1, 8, 15. Different seeds give files
// that differ from the first byte on, and so have different digests.
Bytes filled(size_t size, uint8_t seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = (uint8_t)(seed + i * 7);
    return b;
}

}  // namespace

TEST(Tk1AmigaTitle, ZoomGrowsFromTheCentreToTheFullLogo) {
    // Only valid is set. Step 17 is accepted below although zoom_blits is 0 here, so the limit on
    // steps does not come from the receipt.
    Tk1V1AmigaTitleReceipt receipt{};
    receipt.valid = 1;
    Tk1V1AmigaTitleZoomStep s;
    struct Case {
        uint32_t step;
        int32_t x, y, w, h;
    };
    // The three cases fit a width of 48 + 16 * step and a height of 12 + 4 * step, centred on
    // column 160 and row 80. Step 1 is 64 by 16, so x = (320 - 64) / 2 = 128 and y = 80 - 8 = 72;
    // step 17 reaches the full 320 by 80 at row 40.
    for (const Case &c : {Case{0, 136, 74, 48, 12}, Case{1, 128, 72, 64, 16}, Case{17, 0, 40, 320, 80}}) {
        ASSERT_EQ(tk1_v1_amiga_title_f0437_zoom_step(&receipt, c.step, &s), 1) << c.step;
        EXPECT_EQ(s.x, c.x) << c.step;
        EXPECT_EQ(s.y, c.y) << c.step;
        EXPECT_EQ(s.width, c.w) << c.step;
        EXPECT_EQ(s.height, c.h) << c.step;
        EXPECT_EQ(s.source_height, 80);
    }
    // Steps run from 0 to 17, so 18 is the first one past the end. s still held a width of 320,
    // and the 0 shows that a refused step clears its output.
    EXPECT_EQ(tk1_v1_amiga_title_f0437_zoom_step(&receipt, 18, &s), 0);
    EXPECT_EQ(s.width, 0);
    // Step 0 was accepted above, so only the cleared valid can refuse it now.
    receipt.valid = 0;
    EXPECT_EQ(tk1_v1_amiga_title_f0437_zoom_step(&receipt, 0, &s), 0);
}

TEST(Tk1AmigaTitle, KnowsTheGerman22EditionOnlyByAllFourFiles) {
    // The sizes are the edition's own, so the first refusal below cannot come from a wrong size;
    // it has to come from the contents.
    const Bytes graphics = filled(TK1_AMIGA_A22G_GRAPHICS_SIZE, 1), dungeon = filled(TK1_AMIGA_A22G_DUNGEON_SIZE, 2),
                program = filled(TK1_AMIGA_A22G_PROGRAM_SIZE, 3), swoosh = filled(TK1_AMIGA_A22G_SWOOSH_SIZE, 4);
    Tk1V1AmigaStartupFiles files{graphics.data(), graphics.size(), dungeon.data(), dungeon.size(),
                                 program.data(),  program.size(),  swoosh.data(),  swoosh.size()};
    EXPECT_EQ(tk1_v1_amiga_startup_media_is_a22g(&files), 0);  // not the catalogue's files

    // The test's digests are written into these slots first and take effect through install().
    // Each file has a slot in a different table, so a digest put in another edition's slot would
    // not make the set known.
    gktest::ScopedCatalogueDigests cat;
    cat.game_view.md5[M12_GVD_TK1_AMIGA + 2] = cat.md5(graphics.data(), graphics.size());
    cat.digests.tk1_amiga36_language_dungeon_md5[1] = cat.md5(dungeon.data(), dungeon.size());
    cat.digests.tk1_amiga_german_tk_md5 = cat.md5(program.data(), program.size());
    cat.digests.tk1_amiga_swoosh_md5[2] = cat.md5(swoosh.data(), swoosh.size());
    ASSERT_TRUE(cat.install());
    EXPECT_EQ(tk1_v1_amiga_startup_media_is_a22g(&files), 1);

    // Any one file missing, of another size or another content.
    const Bytes changed = [&] {
        Bytes b = program;
        // One flipped bit keeps the size the same, so only the digest can tell this program from
        // the registered one.
        b[100] ^= 1;
        return b;
    }();
    // other is copied afresh from files before each change, so each refusal has exactly one cause.
    Tk1V1AmigaStartupFiles other = files;
    other.program = changed.data();
    EXPECT_EQ(tk1_v1_amiga_startup_media_is_a22g(&other), 0);
    other = files;
    // Only the stated size shrinks. The buffer is still long enough, so the call reads nothing out
    // of bounds.
    other.swoosh_size -= 1;
    EXPECT_EQ(tk1_v1_amiga_startup_media_is_a22g(&other), 0);
    other = files;
    other.dungeon = nullptr;
    EXPECT_EQ(tk1_v1_amiga_startup_media_is_a22g(&other), 0);
    EXPECT_EQ(tk1_v1_amiga_startup_media_is_a22g(nullptr), 0);
}

namespace {

// A title picture of our own: the strip, the logo and the lower words each
// hold a few pixels of one colour.
Bytes title_picture() {
    // One byte per pixel, so a pixel lies at row * 320 + x. The bands follow one another: 80 logo
    // rows from 0, 57 rows of words from 80, and the 16 strip rows from 137. Rows 20, 100 and 140
    // therefore fall in one band each.
    Bytes p(320u * 200u, 0);
    // Columns 10 to 29 make 20 pixels in each band, the counts that the receipt test expects.
    for (int x = 10; x < 30; ++x) {
        p[140u * 320u + (size_t)x] = 15;  // strip
        p[20u * 320u + (size_t)x] = 9;    // logo
        p[100u * 320u + (size_t)x] = 13;  // words
    }
    return p;
}

// valid is set whatever the edition, so when a receipt from here is refused for its class, the
// edition and variant decide it and not the flag. The digest bytes run from 0x10 to 0x1F to give
// an easily read hex text.
Tk1AmigaGraphicsReceipt graphics_receipt(uint32_t edition, uint32_t variant) {
    Tk1AmigaGraphicsReceipt g{};
    g.valid = 1;
    g.edition = edition;
    g.variant = variant;
    for (int i = 0; i < 16; ++i) g.md5[i] = (uint8_t)(0x10 + i);
    return g;
}

const char k_swoosh_md5[] = "0123456789abcdef0123456789abcdef";

}  // namespace

TEST(Tk1AmigaTitle, KnowsAnEditionOnlyByItsSwooshAndGraphicsPair) {
    struct Case {
        uint32_t edition, variant;
        const char *swoosh, *graphics;
        int want;
    };
    // The refused rows recombine digests from the accepted ones where they can: a swoosh of one
    // edition with the graphics of another, or a true pair under the wrong variant. A check that
    // looked at either digest alone, or left out the variant, would accept some of them.
    const Case cases[] = {
        {5, 1, "28d406007e99b0ae8da0c6f7fc7f183b", "491ca939f9abb33ceeb26619b841fe91", 1},  // demo
        {1, 1, "a0ffbcc7ae8cecac03128ddb32887ef4", "6a2f135b53c2220f0251fa103e2a6e7e", 1},
        {1, 2, "1038138978975415571a878bb08f54be", "dd373954b3fb127db7387946131ea322", 1},
        {1, 3, "916cb3cd462e7582d2a39c73e40b3339", "0679e39da9dcc2e855cb33c6c64ddcb5", 1},
        {2, 1, "658db79c6bb87f3ab09eb7005cd91313", "b35931b55db649a1bd2d415b61b29801", 1},
        // The German 2.2 set: its swoosh is the French one, no pair alone.
        {1, 3, "1038138978975415571a878bb08f54be", "0679e39da9dcc2e855cb33c6c64ddcb5", 0},
        {1, 1, "28d406007e99b0ae8da0c6f7fc7f183b", "6a2f135b53c2220f0251fa103e2a6e7e", 0},
        {2, 2, "658db79c6bb87f3ab09eb7005cd91313", "b35931b55db649a1bd2d415b61b29801", 0},
        {4, 4, "658db79c6bb87f3ab09eb7005cd91313", "7f9458e4a3972d06e649a6fa85a7f34b", 0},  // 3.6
        {5, 1, "", "", 0},
        {5, 1, nullptr, nullptr, 0},
    };
    for (const Case &c : cases) {
        // Streaming a null char pointer is undefined, so the failure text puts a placeholder in
        // for the null row.
        EXPECT_EQ(tk1_v1_amiga_title_pair_known(c.edition, c.variant, c.swoosh, c.graphics), c.want)
            << c.edition << "," << c.variant << " " << (c.swoosh ? c.swoosh : "(null)");
    }
    // The pairs are the catalogue's: a registered pair of our own is known,
    // and the built-in one no longer.
    gktest::ScopedCatalogueDigests cat;
    // Swoosh slot 0 and graphics slot 5 are the two that the lookup for edition 5, variant 1
    // reads.
    cat.game_view.md5[M12_GVD_TK1_AMIGA_SWOOSH + 0] = k_swoosh_md5;
    cat.game_view.md5[M12_GVD_TK1_AMIGA + 5] = "fedcba9876543210fedcba9876543210";
    ASSERT_TRUE(cat.install());
    EXPECT_EQ(tk1_v1_amiga_title_pair_known(5, 1, k_swoosh_md5, "fedcba9876543210fedcba9876543210"), 1);
    // This is the pair from the first row of the table, accepted before install(). Its refusal now
    // shows that the lookup follows the installed catalogue.
    EXPECT_EQ(tk1_v1_amiga_title_pair_known(5, 1, "28d406007e99b0ae8da0c6f7fc7f183b",
                                            "491ca939f9abb33ceeb26619b841fe91"),
              0);
}

TEST(Tk1AmigaTitle, ReceiptFromCheckedPartsCarriesLayoutAndChecksThePicture) {
    const Bytes picture = title_picture();
    const Tk1AmigaGraphicsReceipt g = graphics_receipt(1, 1);
    Tk1V1AmigaTitleReceipt r;
    ASSERT_EQ(tk1_v1_amiga_title_f0437_receipt_from_parts(&g, k_swoosh_md5, picture.data(), 320, 200, &r), 1);
    EXPECT_STREQ(r.swoosh_md5, k_swoosh_md5);
    // The receipt holds the digest as lowercase hex text, two digits a byte: 0x10, 0x11 and on to
    // 0x1F.
    EXPECT_STREQ(r.graphics_md5, "101112131415161718191a1b1c1d1e1f");
    EXPECT_EQ(r.strip_pixels, 20u);
    EXPECT_EQ(r.logo_pixels, 20u);
    EXPECT_EQ(r.words_pixels, 20u);
    // The hash value is not pinned, so title_picture() can change without this line having to
    // follow.
    EXPECT_GT(r.picture_fnv1a, 1u);
    // Entries pair up with want by position, so both lists and the bound of 12 must change
    // together. The 18 for zoom_blits agrees with the zoom steps 0 to 17 that the step function
    // accepts.
    const uint16_t layout[] = {r.strip_source_row, r.strip_rows, r.strip_dest_row, r.logo_rows,
                               r.words_rows,       r.words_dest_row, r.words_extra[0], r.words_extra[1],
                               r.graphic,          r.zoom_blits,     r.delay,          r.raster_line};
    const uint16_t want[] = {137, 16, 90, 80, 57, 118, 0, 80, 1, 18, 25, 152};
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(layout[i], want[i]) << i;
    // Opens on black; the strip, logo and words show in the start-up colours.
    for (int c = 0; c < 16; ++c) EXPECT_EQ(r.palettes[0][c], 0) << c;
    EXPECT_EQ(r.palettes[3][15], 0xFFF);
    // The colour each part draws with most: 15 (FFF), 9 (F00), 13 (AAA).
    EXPECT_EQ(r.title_colours[0][0], 255);
    EXPECT_EQ(r.title_colours[1][0], 255);
    EXPECT_EQ(r.title_colours[1][1], 0);
    EXPECT_EQ(r.title_colours[2][2], 170);

    // Every edition class of the floppy layout; not the 3.6 one.
    for (uint32_t edition : {2u, 5u}) {
        const Tk1AmigaGraphicsReceipt other = graphics_receipt(edition, 1);
        EXPECT_EQ(tk1_v1_amiga_title_f0437_receipt_from_parts(&other, k_swoosh_md5, picture.data(), 320, 200, &r), 1)
            << edition;
    }
    struct Refusal {
        const char *name;
        Tk1AmigaGraphicsReceipt graphics;
        const char *swoosh;
        int32_t width, height;
        int blank_band;  // -1 none
    };
    // Each row changes one thing from the accepted call. In the short picture only the stated
    // height drops to 199; the buffer keeps its 200 rows.
    const Refusal refusals[] = {
        {"3.6 class", graphics_receipt(4, 4), k_swoosh_md5, 320, 200, -1},
        {"unknown class", graphics_receipt(0, 0), k_swoosh_md5, 320, 200, -1},
        {"no swoosh", g, "", 320, 200, -1},
        {"short picture", g, k_swoosh_md5, 320, 199, -1},
        {"blank strip", g, k_swoosh_md5, 320, 200, 140},
        {"blank logo", g, k_swoosh_md5, 320, 200, 20},
        {"blank words", g, k_swoosh_md5, 320, 200, 100},
    };
    for (const Refusal &c : refusals) {
        Bytes p = picture;
        // Clearing a single row is enough to blank a band, because title_picture() colours one row
        // in each. For the strip this wipes 320 bytes from offset 140 * 320 = 44800.
        if (c.blank_band >= 0) std::fill_n(p.begin() + (ptrdiff_t)c.blank_band * 320, 320, 0);
        // r holds the 18 zoom blits of the last accepted call when the loop starts, so a refusal
        // that returned early without clearing r would show up in the checks below.
        r.valid = 7;
        EXPECT_EQ(tk1_v1_amiga_title_f0437_receipt_from_parts(&c.graphics, c.swoosh, p.data(), c.width, c.height, &r),
                  0)
            << c.name;
        EXPECT_EQ(r.valid, 0u) << c.name;
        EXPECT_EQ(r.zoom_blits, 0) << c.name;
    }
}

TEST(Tk1AmigaTitle, FileReceiptsRefuseUnknownMedia) {
    // An older-layout graphics file of our own (575 stored sizes adding up
    // to the rest) is no known edition, whatever swoosh comes with it.
    Bytes graphics(2302 + 575 * 2, 0);
    // The count is stored high byte first: 575 is 0x023F, so the bytes are 0x02 and 0x3F.
    graphics[0] = 575 >> 8;
    graphics[1] = 575 & 0xFF;
    // Only the low byte of each two-byte size is written; the high byte is already zero.
    for (int i = 0; i < 575; ++i) graphics[2 + 2 * i + 1] = 2;
    // The probe must accept the layout first, or the refusals below could be put down to a
    // malformed file instead of an unknown one.
    ASSERT_EQ(tk1_v1_amiga_graphics_probe(graphics.data(), graphics.size()), 1);
    const Bytes swoosh = filled(4096, 9);
    Tk1V1AmigaTitleReceipt r;
    r.valid = 1;
    EXPECT_EQ(tk1_v1_amiga_title_f0437_receipt(graphics.data(), graphics.size(), swoosh.data(), swoosh.size(), &r), 0);
    EXPECT_EQ(r.valid, 0u);
    EXPECT_EQ(tk1_v1_amiga_title_f0437_receipt(nullptr, 0, nullptr, 0, &r), 0);
    EXPECT_EQ(tk1_v1_amiga_title_f0437_receipt(graphics.data(), graphics.size(), swoosh.data(), swoosh.size(), nullptr),
              0);
    // The swoosh bytes fill the dungeon and program places as well; the set is unknown in any
    // case.
    Tk1V1AmigaStartupFiles files{graphics.data(), graphics.size(), swoosh.data(), swoosh.size(),
                                 swoosh.data(),   swoosh.size(),   swoosh.data(), swoosh.size()};
    // valid is 0 after the refusals above, so it is raised again to show that the start-up call
    // clears it too.
    r.valid = 1;
    EXPECT_EQ(tk1_v1_amiga_title_f0437_receipt_for_startup(&files, &r), 0);
    EXPECT_EQ(r.valid, 0u);
    EXPECT_EQ(tk1_v1_amiga_title_f0437_receipt_for_startup(nullptr, &r), 0);
}

TEST(Tk1AmigaTitle, TheEditionsOwnFilesGiveTheTitleAndEntranceReceipts) {
    // An older Amiga graphics file of our own: the title picture 1 (logo
    // rows in 9, lower words in 13, the strip in 15), the doors 2 and 3 and
    // the entrance 4, each a run of colour in the legacy picture code.
    using gfxtest::hex;
    using gfxtest::picture_item;
    // The map key is the picture's number in the file. The doors are 128 by 161 and the two
    // screens 320 by 200, the sizes the entrance receipt asks for.
    const std::map<int, Bytes> items = {
        {1, picture_item(320, 200, hex("C963FF CD473F CF13FF C03ABF"), true)},
        {2, picture_item(128, 161, hex("C2507F"), true)},
        {3, picture_item(128, 161, hex("C3507F"), true)},
        {4, picture_item(320, 200, hex("C4F9FF"), true)},
    };
    const Bytes graphics = gfxtest::legacy_file(items, true);
    const Bytes swoosh = gktest::amiga_swoosh_program(gktest::amiga_swoosh_good_events());
    Tk1V1AmigaTitleReceipt title;
    Tk1V1AmigaEntranceReceipt entrance;
    // The same bytes are accepted further down, once their digests are registered, so this refusal
    // comes from the catalogue and not from the files' layout.
    EXPECT_EQ(tk1_v1_amiga_title_f0437_receipt(graphics.data(), graphics.size(), swoosh.data(), swoosh.size(), &title),
              0)
        << "files the catalogue does not know";

    // Named as the demo's graphics and swoosh (the swoosh builder lays out
    // the first profile's program, the demo's).
    gktest::ScopedCatalogueDigests cat;
    cat.game_view.md5[M12_GVD_TK1_AMIGA_SWOOSH + 0] = cat.md5(swoosh);
    cat.game_view.md5[M12_GVD_TK1_AMIGA + 5] = cat.md5(graphics);
    // Without a successful install the checks below would be answered from digests that do not
    // include these files.
    ASSERT_TRUE(cat.install());
    ASSERT_EQ(tk1_v1_amiga_title_f0437_receipt(graphics.data(), graphics.size(), swoosh.data(), swoosh.size(), &title),
              1);
    EXPECT_STREQ(title.swoosh_md5, cat.game_view.md5[M12_GVD_TK1_AMIGA_SWOOSH + 0]);
    EXPECT_STREQ(title.graphics_md5, cat.game_view.md5[M12_GVD_TK1_AMIGA + 5]);
    // Every pixel of the three bands is coloured, so the counts are the full areas: 25600, 18240
    // and 5120. Together they fill 153 rows, the whole of rows 0 to 152.
    EXPECT_EQ(title.logo_pixels, 320u * 80u);
    EXPECT_EQ(title.words_pixels, 320u * 57u);
    EXPECT_EQ(title.strip_pixels, 320u * 16u);
    ASSERT_EQ(
        tk1_v1_amiga_entrance_f0441_receipt(graphics.data(), graphics.size(), swoosh.data(), swoosh.size(), &entrance),
        1);
    // All 320 * 200 pixels count here, unlike the sparse pictures of the entrance test, which
    // colour one in three.
    EXPECT_EQ(entrance.entrance_pixels, 64000u);
    EXPECT_EQ(entrance.right_door_pixels, 128u * 161u);
    EXPECT_EQ(entrance.door_steps, 31);

    // The same graphics named as another edition's: not the demo's swoosh.
    cat.game_view.md5[M12_GVD_TK1_AMIGA + 5] = "";
    // The digest moves from graphics slot 5 to slot 0 while the swoosh stays in the demo's slot.
    // Left in slot 5 as well, it would still make a known pair with that swoosh.
    cat.game_view.md5[M12_GVD_TK1_AMIGA + 0] = cat.md5(graphics);
    ASSERT_TRUE(cat.install());
    EXPECT_EQ(tk1_v1_amiga_title_f0437_receipt(graphics.data(), graphics.size(), swoosh.data(), swoosh.size(), &title),
              0);
    EXPECT_EQ(
        tk1_v1_amiga_entrance_f0441_receipt(graphics.data(), graphics.size(), swoosh.data(), swoosh.size(), &entrance),
        0);

    // A door of another width makes no entrance receipt, the title still
    // holds.
    std::map<int, Bytes> narrow = items;
    narrow[3] = picture_item(127, 161, hex("C34FDE"), true);
    const Bytes other = gfxtest::legacy_file(narrow, true);
    cat.game_view.md5[M12_GVD_TK1_AMIGA + 0] = "";
    // The narrower door changes the file's digest, so the new file has to be registered. Otherwise
    // both receipts would be refused as unknown media and the door would not be tested.
    cat.game_view.md5[M12_GVD_TK1_AMIGA + 5] = cat.md5(other);
    ASSERT_TRUE(cat.install());
    // The title succeeds on these very files, which leaves the 127-pixel door as the reason for
    // the entrance's refusal.
    EXPECT_EQ(tk1_v1_amiga_title_f0437_receipt(other.data(), other.size(), swoosh.data(), swoosh.size(), &title), 1);
    EXPECT_EQ(tk1_v1_amiga_entrance_f0441_receipt(other.data(), other.size(), swoosh.data(), swoosh.size(), &entrance),
              0);
}
