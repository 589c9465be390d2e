// Interface pictures: every slot loaded from the synthetic disc's files with
// the writer's sizes, pixels and palettes, a contact sheet of them all as a
// golden (each with its own palette, so a wrong decoder is a wrong
// picture), and the formats' edge cases as tables of small files.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/golden.h"
#include "shared/media/containers/zorva_bpk.h"
#include "support/zorva_bpk_builder.h"
#include "support/zorva_disc_builder.h"
#include "support/zorva_disc_files.h"
#include "zorva/formats/zorva_ui.h"

namespace {

// The pointer borrows the string's bytes, so it lasts only as long as the string. A temporary such
// as u8(pp + "x") stays alive to the end of the full statement, which covers the call it is passed
// to but nothing after it.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Ties init and free to scope, so an ASSERT that leaves a test early still frees the surfaces. The
// destructor's body runs before the unique_ptr lets go of the manager, so the free call sees a
// live object.
struct Manager {
    std::unique_ptr<ZorvaUiManager> m = std::make_unique<ZorvaUiManager>();
    Manager() { zorva_ui_manager_init(m.get()); }
    ~Manager() { zorva_ui_manager_free(m.get()); }
    ZorvaUiManager *get() { return m.get(); }
    // The index goes straight into the array without a check. The tests read slots 0 to 24: title
    // 0, warning 1, game over 2, faces 3 to 22, STABG 23 and LOGOBG 24.
    ZorvaUiSurface &slot(int i) { return m->slots[i]; }
};

// Callers take the pointer from one call and the size from a second one, so repeated calls with a
// name must give the same unchanged string.
const std::string &disc(const char *name) { return gktest::zorva_disc_file(name); }

// The engine's start-up load: every slot from the disc's files.
void load_everything(Manager &ui) {
    // ASSERT needs a void function and on failure leaves only this helper, not the test that
    // called it. The loaders here report success as 1, while the view and decode functions further
    // down report it as 0.
    ASSERT_EQ(zorva_ui_load_title(ui.get(), u8(disc("TITLE.CG")), disc("TITLE.CG").size()), 1);
    ASSERT_EQ(zorva_ui_load_warning(ui.get(), u8(disc("WARNING.BIN")), disc("WARNING.BIN").size()),
              1);
    ASSERT_EQ(
        zorva_ui_load_gameover(ui.get(), u8(disc("GAMEOVER.BIN")), disc("GAMEOVER.BIN").size()), 1);
    ASSERT_EQ(zorva_ui_load_stabg(ui.get(), u8(disc("STABG.BIN")), disc("STABG.BIN").size()), 1);
    ASSERT_EQ(zorva_ui_load_logobg(ui.get(), u8(disc("LOGOBG.DG2")), disc("LOGOBG.DG2").size()), 1);
    const std::string &face = disc("FACE.BIN");
    ZorvaFaceLayout layout;
    // The layout is detected before a record is touched, because the loop takes its bound from it.
    // The count must be 20, as the records fill slots 3 to 22 and slot 23 belongs to STABG.
    ASSERT_EQ(zorva_ui_face_layout_detect(u8(face), face.size(), &layout), 1);
    ASSERT_EQ(layout.record_count, 20u);
    for (uint32_t i = 0; i < layout.record_count; ++i) {
        ZorvaFaceRecordDescriptor d;
        ASSERT_EQ(zorva_ui_face_compact_record_descriptor(u8(face), face.size(), i, &d), 1);
        // A record is passed as one run of bytes, its prefix (the palette) followed directly by
        // its compressed stream, so the length is the sum of both. The index is the face number,
        // which the manager stores at slot 3 + i.
        ASSERT_EQ(zorva_ui_load_face_record(ui.get(), u8(face) + d.record_start,
                                            d.prefix_length + d.stream_bytes, (int)i, 56, 56),
                  1)
            << i;
    }
}

TEST(ZorvaUi, EverySlotLoadsFromTheDiscWithTheWritersPictures) {
    Manager ui;
    load_everything(ui);
    const std::string &cg = disc("TITLE.CG");
    const ZorvaUiSurface &title = ui.slot(0);
    EXPECT_EQ(title.width, 328u);
    EXPECT_EQ(title.height, 1024u);
    // The pixels start after a 32-byte header, two to a byte with the high nibble on the left. 328
    // x 1024 / 2 = 167,936 bytes plus 32 gives the file's 167,968, so the very last pixel is the
    // low nibble of the last byte.
    EXPECT_EQ(title.pixels[0], (uint8_t)cg[32] >> 4);
    EXPECT_EQ(title.pixels[1], (uint8_t)cg[32] & 15);
    EXPECT_EQ(title.pixels[328 * 1024 - 1], (uint8_t)cg.back() & 15);
    // Length and digest cover the whole file, header included, not just the pixels.
    EXPECT_EQ(title.source_length, cg.size());
    EXPECT_EQ(title.source_digest, zorva_ui_fnv1a64(u8(cg), cg.size()));

    struct Pp {
        int slot;
        uint16_t w, h;
        uint32_t seed;
        // Tells which of the surface's two palettes received the colours: the two full-screen
        // pictures use palette_b, the logo uses palette_a.
        bool palette_b;
    };
    for (const Pp p :
         {Pp{1, 320, 224, 90, true}, Pp{2, 320, 224, 91, true}, Pp{24, 160, 64, 92, false}}) {
        // Builds the same picture again from its size and seed, so the expected bytes do not come
        // from the loader under test.
        const std::string pp = gktest::zorva_pp_picture(p.w, p.h, p.seed);
        const ZorvaUiSurface &s = ui.slot(p.slot);
        ASSERT_EQ(s.width, p.w);
        ASSERT_EQ(s.height, p.h);
        // A PP picture is 6 bytes of header, 512 bytes of palette and then one byte a pixel, so
        // its pixels start at 518.
        EXPECT_EQ(std::string((const char *)s.pixels, (size_t)p.w * p.h), pp.substr(518)) << p.slot;
        // The writer's palette word for entry 5 is 5 * 37 plus the seed: for seed 90 that is 275.
        // The seeds differ per picture, so a palette loaded into the wrong slot shows up here.
        const uint16_t word = (uint16_t)((5 * 37 + p.seed) & 0x7FFF);
        EXPECT_EQ(p.palette_b ? s.palette_b[5] : s.palette_a[5], zorva_ui_colour(word)) << p.slot;
        // The digest is taken over the 512 raw palette bytes in the file, not over the converted
        // colours.
        EXPECT_EQ(p.palette_b ? s.palette_b_digest : s.palette_a_digest,
                  zorva_ui_fnv1a32(u8(pp) + 6, 512));
    }

    const ZorvaUiSurface &bg = ui.slot(23);
    EXPECT_EQ(bg.width, 320u);
    EXPECT_EQ(bg.height, 168u);
    // 3 * 0x0401 is 0x0C03; reading the two bytes in the other order would give 0x030C.
    EXPECT_EQ(bg.palette_a_words[3], (3 * 0x0401u) & 0x7FFF);  // read low byte first
    // Cell 0 of the first map draws tile 0 mirrored (every fifth cell is).
    const std::string &stabg = disc("STABG.BIN");
    // The tiles are the last part of the file, 791 of them at 64 bytes, so their start is found by
    // counting back from the end.
    const size_t tiles = stabg.size() - 791 * 64;
    // A mirrored cell shows its tile's columns from right to left, so the leftmost pixel comes
    // from column 7.
    EXPECT_EQ(bg.pixels[0], (uint8_t)stabg[tiles + 7]);
    EXPECT_EQ(bg.pixels[8], (uint8_t)stabg[tiles + 64 * 1]);  // cell 1: tile 1, not mirrored

    for (uint32_t i = 0; i < 20; ++i) {
        const ZorvaUiSurface &f = ui.slot(3 + (int)i);
        ASSERT_EQ(f.width, 56u);
        // 3,136 is 56 x 56, one byte a pixel.
        EXPECT_EQ(std::string((const char *)f.pixels, 3136), gktest::zorva_face_pixels(i)) << i;
        // The record number is added to the palette word, so entry 2 of face 7 is 0x0842 + 7 =
        // 0x0849. A palette taken from a neighbouring record would therefore fail.
        EXPECT_EQ(f.palette_a_words[2], (2 * 0x0421u + i) & 0x7FFF);
        EXPECT_EQ(f.palette_count, 64);
    }
    ZorvaFaceCorpusReceipt corpus;
    ASSERT_EQ(
        zorva_ui_face_prs3_corpus_receipt(u8(disc("FACE.BIN")), disc("FACE.BIN").size(), &corpus),
        1);
    EXPECT_EQ(corpus.decoded_bytes, 20u * 3136u);

    // The capture digests: one record's against the file's bytes, all 20
    // chained; nothing is built when not enabled.
    const std::string &face = disc("FACE.BIN");
    ZorvaFaceCaptureTarget target;
    ASSERT_EQ(zorva_ui_face_prs3_capture_target(u8(face), face.size(), 7, 1, &target), 1);
    EXPECT_EQ(target.payload_digest, zorva_ui_fnv1a64(u8(face) + target.descriptor.payload_start,
                                                      target.descriptor.payload_size));
    EXPECT_EQ(target.prefix_digest,
              zorva_ui_fnv1a64(u8(face) + target.descriptor.record_start, 128));
    // With the enable argument at 0 the call returns 0 and also clears the target, which still
    // held record 7 from the successful call above.
    EXPECT_EQ(zorva_ui_face_prs3_capture_target(u8(face), face.size(), 7, 0, &target), 0);
    EXPECT_EQ(target.payload_digest, 0u);
    auto campaign = std::make_unique<ZorvaFaceCaptureCampaign>();
    ASSERT_EQ(zorva_ui_face_prs3_capture_campaign(u8(face), face.size(), 1, campaign.get()), 1);
    // The campaign and the corpus receipt add up the compressed payloads separately and must reach
    // the same total.
    EXPECT_EQ(campaign->payload_bytes, corpus.payload_bytes);
    EXPECT_EQ(campaign->targets[19].descriptor.record_index, 19u);
    std::string spoiled = face;
    // A non-zero last byte breaks the compact layout. The campaign object is reused after its
    // success, so targets_valid at 0 shows that a refusal does not leave the earlier targets
    // marked valid.
    spoiled.back() = 1;
    EXPECT_EQ(zorva_ui_face_prs3_capture_campaign(u8(spoiled), spoiled.size(), 1, campaign.get()),
              0);
    EXPECT_EQ(campaign->targets_valid, 0u);
}

// Pastes an indexed picture with its colours into the RGBA sheet.
void paste(std::vector<uint8_t> &sheet, int sheet_w, int x0, int y0, const uint8_t *px, int w,
           int h, const uint32_t *colours) {
    // Nothing is clipped: the rectangle must lie inside the sheet, and px must hold w * h bytes
    // with rows packed at width w. The colour table must reach the highest pixel value used.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Colours are 0xRRGGBB in a 32-bit word; the top byte is ignored.
            const uint32_t c = colours[px[y * w + x]];
            uint8_t *d = &sheet[4 * ((size_t)(y0 + y) * sheet_w + x0 + x)];
            d[0] = (uint8_t)(c >> 16);
            d[1] = (uint8_t)(c >> 8);
            d[2] = (uint8_t)c;
            // Pasted pixels are opaque, while the gaps between pictures keep the sheet's initial
            // zeros and stay transparent.
            d[3] = 255;
        }
    }
}

TEST(ZorvaUi, ContactSheetOfTheInterfacePictures) {
    Manager ui;
    load_everything(ui);
    // The right edge of the widest row is 328 + 320 = 648, and the faces end at row 304 + 4 * 56 =
    // 528. The menu pictures start at row 536, which leaves them 40 rows.
    const int W = 656, H = 576;
    std::vector<uint8_t> sheet(4 * (size_t)W * H, 0);
    uint32_t grey[256];
    // The atlas has 4-bit pixels and is drawn without a palette of its own, so the 16 values are
    // spread over the grey range: 10 becomes 170 or 0xAAAAAA, and 15 becomes 0xFFFFFF.
    for (uint32_t i = 0; i < 256; ++i) grey[i] = (i & 15) * 17 * 0x010101u;
    paste(sheet, W, 0, 0, ui.slot(0).pixels, 328, 64, grey);  // the atlas's top
    paste(sheet, W, 336, 0, ui.slot(24).pixels, 160, 64, ui.slot(24).palette_a);
    paste(sheet, W, 0, 72, ui.slot(1).pixels, 320, 224, ui.slot(1).palette_b);
    paste(sheet, W, 328, 72, ui.slot(2).pixels, 320, 224, ui.slot(2).palette_b);
    paste(sheet, W, 0, 304, ui.slot(23).pixels, 320, 168, ui.slot(23).palette_a);
    // Five faces to a row, four rows. Face 7 comes from slot 10 and lands at x = 328 + 2 * 56 =
    // 440, y = 304 + 56 = 360.
    for (int i = 0; i < 20; ++i)
        paste(sheet, W, 328 + 56 * (i % 5), 304 + 56 * (i / 5), ui.slot(3 + i).pixels, 56, 56,
              ui.slot(3 + i).palette_a);
    // MENU.BPK's one-byte surfaces with the archive's palette trailer.
    const std::string &menu = disc("MENU.BPK");
    uint16_t words[256];
    ASSERT_EQ(zorva_v1_bpk_archive_copy_palette_words_be16(u8(menu), menu.size(), words, nullptr),
              0);
    uint32_t menu_colours[256];
    for (int c = 0; c < 256; ++c) menu_colours[c] = zorva_ui_colour(words[c]);
    int x = 0;
    for (uint32_t e : {0u, 4u, 5u, 6u, 7u, 8u}) {
        std::vector<uint8_t> px(8192);
        ZorvaBpkSurfaceInfo info;
        size_t n = 0;
        ASSERT_EQ(zorva_v1_bpk_archive_decode_surface(u8(menu), menu.size(), e, px.data(),
                                                      px.size(), &info, &n),
                  0);
        // The size comes from the decoded surface's own info. As paste does not clip, a picture
        // may be at most 40 rows high, and the six of them with their 8-pixel gaps must fit the
        // sheet's width.
        paste(sheet, W, x, 536, px.data(), info.width, info.height, menu_colours);
        x += info.width + 8;
    }
    EXPECT_TRUE(gktest::matches_golden("zorva/interface-surfaces",
                                       gktest::Image::rgba(W, H, sheet.data())));
}

// A STMP file of one map of w x h cells (all `cell`), offsets from the map
// section as the writer lays them out with `offsets` table entries.
std::string stmp(uint16_t w, uint16_t h, uint16_t cell) {
    // The section is the offset table followed by the maps. It is built first because the file
    // header needs its size.
    std::string section;
    auto add32 = [](std::string &s, uint32_t v) {
        // Big-endian, highest byte first, as in add16 below.
        for (int k = 3; k >= 0; --k) s += (char)(v >> (8 * k));
    };
    auto add16 = [](std::string &s, uint16_t v) {
        s += (char)(v >> 8);
        s += (char)v;
    };
    // Eleven offsets so both placements agree: the first map, then ten
    // one-cell maps.
    std::vector<std::string> maps;
    std::string first;
    add16(first, w);
    add16(first, h);
    for (uint32_t c = 0; c < (uint32_t)w * h; ++c) add16(first, cell);
    maps.push_back(first);
    // One cell of word 2, which is tile 1 unmirrored. The explicit length of 6 is needed because
    // the bytes start with a zero, which would end a plain C string at once.
    for (int j = 0; j < 10; ++j) maps.push_back(std::string("\0\1\0\1\0\2", 6));
    // The table takes 48 bytes: eleven offsets and a closing zero, 4 bytes apiece. A first map of
    // 2 x 2 cells is 4 + 8 = 12 bytes, so the offsets run 48, 60, 66 and so on by 6.
    uint32_t offset = 48;
    for (const std::string &m : maps) {
        add32(section, offset);
        offset += (uint32_t)m.size();
    }
    add32(section, 0);
    for (const std::string &m : maps) section += m;
    std::string b = "STMP";
    // 32 is the file header: the tag and seven 32-bit words. For a 2 x 2 map the section is 48 +
    // 12 + 60 = 120 bytes, so the palette starts at 152 and the tiles at 664.
    const uint32_t palette = 32 + (uint32_t)section.size(), tiles = palette + 512,
                   total = tiles + 791 * 64;
    for (uint32_t v : {total, 32u, (uint32_t)section.size(), palette, 512u, tiles, 791u * 64})
        add32(b, v);
    b += section + std::string(512, '\0');
    // Only tile 1 has content, and each of its pixels holds its own position from 0 to 63. A
    // decoded value thus tells which row and column it was read from.
    for (uint32_t t = 0; t < 791; ++t) {
        for (uint32_t k = 0; k < 64; ++k) b += (char)(t == 1 ? k : 0);
    }
    return b;
}

TEST(ZorvaUi, PictureEdgeCases) {
    Manager ui;
    // TITLE.CG: the exact length and 32 zero bytes, pixels high nibble first.
    std::string cg(167968, '\0');
    cg[32] = (char)0xAB;
    ASSERT_EQ(zorva_ui_load_title(ui.get(), u8(cg), cg.size()), 1);
    EXPECT_EQ(ui.slot(0).pixels[0], 10);
    EXPECT_EQ(ui.slot(0).pixels[1], 11);
    std::string bad = cg;
    bad[31] = 1;
    // One byte short, one byte long, and a non-zero last header byte. Adding the character '\0'
    // really lengthens the string by one zero byte.
    for (const std::string &b : {cg.substr(1), cg + '\0', bad}) {
        EXPECT_EQ(zorva_ui_load_title(ui.get(), u8(b), b.size()), -1);
    }

    // PP 2 x 2 needs 522 bytes; LOGOBG wants exactly that, the view takes more.
    const std::string pp = gktest::zorva_pp_picture(2, 2, 5);
    // 6 + 512 + 2 * 2 = 522.
    ASSERT_EQ(pp.size(), 522u);
    ZorvaDgt2PpView view;
    EXPECT_EQ(zorva_ui_dgt2_pp_view(u8(pp), 521, &view), -1);
    // The view's pixels point into the bytes passed in, here a temporary, so the view must not be
    // read after this statement.
    EXPECT_EQ(zorva_ui_dgt2_pp_view(u8(pp + "x"), 523, &view), 0);
    EXPECT_EQ(zorva_ui_load_logobg(ui.get(), u8(pp), pp.size()), 1);
    EXPECT_EQ(zorva_ui_load_logobg(ui.get(), u8(pp + "x"), 523), -1);
    // The refused load also emptied the slot that the exact-length load had just filled.
    EXPECT_EQ(ui.slot(24).pixels, nullptr);

    // Two DGT2 entries of id 0: the second one's picture.
    const std::string two = gktest::zorva_dgt2_res(
        {{0, gktest::zorva_pp_picture(2, 2, 1)}, {0, gktest::zorva_pp_picture(3, 1, 2)}});
    ASSERT_EQ(zorva_ui_res_dgt2_pp_view(u8(two), two.size(), 0, &view), 0);
    EXPECT_EQ(view.width, 3u);
    EXPECT_EQ(zorva_ui_res_dgt2_pp_view(u8(two), two.size(), 1, &view), -1);
    std::string wrong_id = two;
    // Table rows are 12 bytes from offset 12, so two rows end at 36 and a search from 40 finds a
    // tag in the data. The four id bytes follow the tag, and index 7 is the last of them.
    wrong_id[wrong_id.find("DGT2", 40) + 7] = 9;  // the data's id differs from the table's
    EXPECT_EQ(zorva_ui_res_dgt2_pp_view(u8(wrong_id), wrong_id.size(), 0, &view), -1);
    // Seventy pictures, more than a RES directory holds: each is found, the
    // last by the end of the file; an entry whose data starts inside the
    // table spoils the container.
    std::vector<std::pair<uint32_t, std::string>> many;
    // Heights cycle through 1, 2 and 3, so entry 69 has height 1 + 0 = 1.
    for (uint32_t i = 0; i < 70; ++i) many.push_back({i, gktest::zorva_pp_picture(1, 1 + i % 3, 3)});
    const std::string seventy = gktest::zorva_dgt2_res(many);
    ASSERT_EQ(zorva_ui_res_dgt2_pp_view(u8(seventy), seventy.size(), 0, &view), 0);
    EXPECT_EQ(view.height, 1u);
    ASSERT_EQ(zorva_ui_res_dgt2_pp_view(u8(seventy), seventy.size(), 69, &view), 0);
    EXPECT_EQ(view.height, 1u + 69 % 3);
    // The last picture has no following offset to bound it. Its pixels must end exactly at the end
    // of the file, which also shows that the view points into the file.
    EXPECT_EQ(view.pixels + view.pixel_count, u8(seventy) + seventy.size());
    std::string inside = seventy;  // entry 0 names the table row of entry 69, tag and id alike
    // Row 0 is given id 69 and an offset of 12 + 12 * 69 = 840, where row 69 itself starts. That
    // row begins with a tag and id just as real data does, so only its position, before the
    // table's end at 852, gives it away.
    gktest::put_be32(inside, 12 + 4, 69);
    gktest::put_be32(inside, 12 + 8, 12 + 12 * 69);
    EXPECT_EQ(zorva_ui_res_dgt2_pp_view(u8(inside), inside.size(), 69, &view), -1);

    // STMP cells: 0x4002 draws tile 1 mirrored, bit 15 stops the first map,
    // tile 791 spoils the file.
    std::vector<uint8_t> px(64 * 4);
    uint8_t palette[512];
    ZorvaStmpMapResult map;
    // In 0x4002 bit 14 is the mirror flag and the tile number sits above bit 0, so 2 means tile 1.
    const std::string mirrored = stmp(2, 2, 0x4002);
    ASSERT_EQ(zorva_ui_stabg_decode_first_map(u8(mirrored), mirrored.size(), px.data(), px.size(),
                                              palette, &map),
              0);
    EXPECT_EQ(map.width, 16u);
    EXPECT_EQ(map.mirrored_cells, 4u);
    // Row 0 of tile 1 is 0 to 7, and mirrored it runs 7 to 0.
    EXPECT_EQ(px[0], 7);
    EXPECT_EQ(px[7], 0);
    // The picture is 16 pixels wide, so index 16 starts its second row: 8 to 15 mirrored,
    // beginning with 15.
    EXPECT_EQ(px[16], 15);  // row 1 of the tile
    ZorvaStmpFramingReceipt framing;
    EXPECT_EQ(zorva_ui_stabg_stmp_framing_receipt(u8(mirrored), mirrored.size(), &framing), 0);
    EXPECT_EQ(framing.map_count, 11u);
    const std::string top = stmp(2, 2, 0x8002);
    ZorvaStmpDecodeReceipt decode;
    // The receipt accepts cells with bit 15 and counts them; the picture decoder below refuses the
    // same file.
    ASSERT_EQ(zorva_ui_stabg_tkweb_decode_receipt(u8(top), top.size(), &decode), 0);
    EXPECT_EQ(decode.bit15_cells, 4u);
    EXPECT_EQ(
        zorva_ui_stabg_decode_first_map(u8(top), top.size(), px.data(), px.size(), palette, &map),
        -1);
    const std::string far = stmp(2, 2, 791 << 1);
    EXPECT_EQ(zorva_ui_stabg_tkweb_decode_receipt(u8(far), far.size(), &decode), -1);
    // 790 is the highest of the 791 tiles and is still accepted.
    const std::string last = stmp(2, 2, 790 << 1);
    EXPECT_EQ(zorva_ui_stabg_tkweb_decode_receipt(u8(last), last.size(), &decode), 0);
    // Four cells need 4 * 64 = 256 bytes of output; room for 255 is refused.
    EXPECT_EQ(zorva_ui_stabg_decode_first_map(u8(mirrored), mirrored.size(), px.data(),
                                              px.size() - 1, palette, &map),
              -1);

    // FACE.BIN with a third trailing byte, or a non-zero one, is not compact.
    const std::string &face = disc("FACE.BIN");
    std::string longer = face + '\0';
    // Bytes 6 and 7 take the low 16 bits of the new length, high byte first. With the stored
    // length in agreement, the extra byte itself is what gets the file refused.
    longer[7] = (char)(longer.size() & 0xFF);
    longer[6] = (char)((longer.size() >> 8) & 0xFF);
    std::string nonzero = face;
    nonzero.back() = 1;
    ZorvaFaceLayout layout;
    EXPECT_EQ(zorva_ui_face_layout_detect(u8(longer), longer.size(), &layout), 0);
    EXPECT_EQ(zorva_ui_face_layout_detect(u8(nonzero), nonzero.size(), &layout), 0);
    EXPECT_EQ(zorva_ui_face_layout_detect(u8(face), face.size(), &layout), 1);

    // A face whose pixels include 64 is refused.
    ZorvaFaceRecordDescriptor d;
    ASSERT_EQ(zorva_ui_face_compact_record_descriptor(u8(face), face.size(), 0, &d), 1);
    // The prefix is borrowed from a real record so that the palette is good and only the stream is
    // made by hand.
    std::string record = face.substr(d.record_start, d.prefix_length);
    std::string stream = "PRS3" + std::string(12, '\0');
    stream[7] = 1;
    // The decoded size, 3,136 = 0x0C40, goes into bytes 10 and 11, high byte first.
    stream[10] = 3136 >> 8;
    stream[11] = (char)(3136 & 0xFF);
    // Literal flags and bytes: 3,136 literals of 64 (flag byte 0xFF each 8).
    std::string payload;
    // 392 groups of one flag byte and eight literals give 392 * 8 = 3,136 pixels in 392 * 9 =
    // 3,528 payload bytes. The value 0x40 is 64, one past the last index of a 64-colour palette.
    for (int k = 0; k < 392; ++k) payload += '\xFF' + std::string(8, '\x40');
    stream[14] = (char)(payload.size() >> 8);
    stream[15] = (char)(payload.size() & 0xFF);
    const std::string bad_face = record + stream + payload;
    EXPECT_EQ(zorva_ui_load_face_record(ui.get(), u8(bad_face), bad_face.size(), 0, 56, 56), -1);
    std::string good_face = bad_face;
    // Starts at the first flag byte, after the prefix and the 16-byte stream header, and steps
    // over 9-byte groups. The flags stay as they are and the literals become 63, the highest index
    // allowed, so the pixel value is the only difference from the refused face.
    for (size_t k = record.size() + 16; k < good_face.size(); k += 9) {
        for (size_t j = 1; j < 9; ++j) good_face[k + j] = 63;
    }
    EXPECT_EQ(zorva_ui_load_face_record(ui.get(), u8(good_face), good_face.size(), 0, 56, 56), 1);

    // Slot 25 touches nothing; 10 bytes for 4 x 3 is incomplete.
    const uint8_t ten[10] = {};
    // A slot number out of range is refused before a surface is touched, so slot 3 still holds the
    // face loaded just above. A bad size for a slot in range, as in the next load, empties that
    // slot.
    EXPECT_EQ(zorva_ui_surface_load(ui.get(), 25, ten, 10, 2, 2, 0, 0, "x"), -1);
    EXPECT_NE(ui.slot(3).pixels, nullptr);
    EXPECT_EQ(zorva_ui_surface_load(ui.get(), 3, ten, 10, 4, 3, 0, 0, "x"), -1);
    EXPECT_EQ(ui.slot(3).pixels, nullptr);
    EXPECT_EQ(zorva_ui_surface_load(ui.get(), 3, ten, 10, 0, 3, 0, 0, "x"), -1);
}

TEST(ZorvaUi, BpkRowsImportWhenReady) {
    Manager ui;
    const std::string &menu = disc("MENU.BPK");
    ZorvaBpkHandoffRow rows[9];
    ZorvaBpkHandoffReceipt h;
    ASSERT_EQ(zorva_v1_bpk_archive_runtime_surface_handoff(u8(menu), menu.size(), rows, 9, &h), 0);
    ZorvaUiBpkImport imp;
    EXPECT_EQ(zorva_ui_load_bpk_runtime_surface(ui.get(), 5, u8(menu), menu.size(), &rows[0], 0,
                                                256, nullptr, &imp),
              0);
    // Row 0 is a 32 x 16 surface at one byte a pixel, 512 bytes.
    EXPECT_EQ(imp.bytes_loaded, 32u * 16u);
    EXPECT_STREQ(ui.slot(5).label, "MENU.BPK");
    // Row 4 is stored compressed, which this import does not unpack; it reports -2 and counts the
    // block. The contact sheet gets entry 4 through the archive's own decoder instead.
    EXPECT_EQ(zorva_ui_load_bpk_runtime_surface(ui.get(), 5, u8(menu), menu.size(), &rows[4], 0,
                                                256, nullptr, &imp),
              -2);
    EXPECT_EQ(imp.blocked_compressed, 1u);
    EXPECT_STREQ(zorva_ui_bpk_import_status_name(-2), "not-ready");
    // Codes without a name of their own give "unknown", not a null pointer.
    EXPECT_STREQ(zorva_ui_bpk_import_status_name(-5), "unknown");
    // The manager's drawing operations do nothing.
    zorva_ui_render_title(ui.get());
    zorva_ui_surface_darken(ui.get(), 5, 3);
    // Slot 5 must still hold row 0's first byte. This needs both the darken call and the refused
    // import of row 4 into the same slot to have left it alone.
    EXPECT_EQ(ui.slot(5).pixels[0], (uint8_t)menu[rows[0].data_start]);
}

}  // namespace
