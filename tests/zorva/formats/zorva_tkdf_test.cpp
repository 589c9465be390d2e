// TKDF: the synthetic SN_FLOOR.MNS and SN_WALL.MNS banks and models as the
// disc reader gives them, the model's edge cases, the block readers and the
// bank decoders, each with a small file built from the layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/zorva_bpk_builder.h"
#include "support/zorva_disc_files.h"
#include "zorva/formats/zorva_tkdf.h"

namespace {

const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

void be32(std::string &s, size_t at, uint32_t v) { gktest::put_be32(s, at, v); }
// Grows the string by four zero bytes first, because be32 writes over bytes that must already be
// there.
void add32(std::string &s, uint32_t v) {
    s += std::string(4, '\0');
    be32(s, s.size() - 4, v);
}
// Appends high byte first, matching the big-endian words of the format.
void add16(std::string &s, uint16_t v) {
    s += (char)(v >> 8);
    s += (char)v;
}

// Owns one material bank and frees it at the end of the test. It is zeroed first because tests
// look at its slots and let it be freed even when a decode was refused and filled nothing.
struct Bank {
    std::unique_ptr<ZorvaTkdfMaterialBank> bank = std::make_unique<ZorvaTkdfMaterialBank>();
    Bank() { std::memset(bank.get(), 0, sizeof *bank); }
    ~Bank() { zorva_v1_tkdf_free_material_bank(bank.get()); }
    ZorvaTkdfMaterialBank *get() { return bank.get(); }
};

TEST(ZorvaTkdf, SyntheticFloorAndWallBanksAndModels) {
    struct Case {
        const char *file;
        // A slot's index is the texture's id: the floor bank fills slots 1 and 2, the wall bank 16
        // and 17.
        uint16_t first_id;
    };
    for (const Case c : {Case{"SN_FLOOR.MNS", 1}, Case{"SN_WALL.MNS", 16}}) {
        SCOPED_TRACE(c.file);
        const std::string &f = gktest::zorva_disc_file(c.file);
        Bank bank;
        ASSERT_EQ(zorva_v1_tkdf_decode_text_material_bank(u8(f), f.size(), bank.get()), 1);
        EXPECT_EQ(bank.get()->loaded_count, 2u);
        const uint32_t sizes[2] = {16, 8};
        for (uint32_t k = 0; k < 2; ++k) {
            const ZorvaTkdfMaterial &m = bank.get()->slots[c.first_id + k];
            ASSERT_EQ(m.loaded, 1u);
            EXPECT_EQ(m.width, sizes[k]);
            EXPECT_EQ(m.height, sizes[k]);
            EXPECT_EQ(m.direct_colour, 1u);
            ASSERT_NE(m.direct, nullptr);
            // The first pixel, one inside and the last one, which shows that the whole square was
            // copied.
            for (uint32_t p : {0u, 5u, sizes[k] * sizes[k] - 1}) {
                // The expected value is the builder's pattern with bit 15 set. Pixel 5 of the
                // second texture is 5 * 37 + 1,000 = 1,185, stored as 0x84A1.
                EXPECT_EQ(m.direct[p], 0x8000u | ((p * 37 + k * 1000) & 0x7FFF)) << p;
            }
        }
        EXPECT_EQ(bank.get()->slots[0].loaded, 0u);

        ZorvaTkdfModel model;
        // The model loader answers 0 for success, whereas the bank decoders answer 1.
        ASSERT_EQ(zorva_v1_tkdf_load(&model, u8(f), f.size(), c.file), 0);
        EXPECT_EQ(model.vertex_count, 5u);
        EXPECT_EQ(model.triangle_count, 4u);
        ASSERT_NE(model.vertices, nullptr);
        ASSERT_NE(model.triangles, nullptr);
        EXPECT_EQ(model.vertices[4].v2, 48);
        EXPECT_EQ(model.vertices[3].v4, 1);
        // Three indices make a triangle, so this is element 10 of 12, the second corner of the
        // last triangle.
        EXPECT_EQ(model.triangles[3 * 3 + 1], 0);
        EXPECT_STREQ(model.name, c.file);
        ZorvaTkdfRawPayload raw;
        ASSERT_EQ(zorva_v1_tkdf_estimate_raw_texture_payload(u8(f), f.size(), &raw), 1);
        // The raw pixels follow the geometry: a 40-byte header, two four-byte counts, five
        // vertices of 10 bytes and four triangles of 6, so 122.
        EXPECT_EQ(raw.start, 40u + 8u + 50u + 24u);
        // The vertex and triangle arrays belong to the model, so it is freed before the next
        // file's model replaces it.
        zorva_v1_tkdf_free(&model);
    }
    const std::string &rat = gktest::zorva_disc_file("RAT.MNS");
    ZorvaTkdfTextSection *sec = new ZorvaTkdfTextSection;
    // A model file need not carry a texture section the parser accepts; this one is refused.
    EXPECT_EQ(zorva_v1_tkdf_parse_texture_section(u8(rat), rat.size(), sec), 0);
    delete sec;
}

// A model header with the geometry at 32: vertex and triangle counts, then
// as many vertex and triangle bytes as given.
std::string model(uint32_t geometry, uint32_t v, uint32_t t, size_t vertex_bytes,
                  size_t triangle_bytes) {
    // The shortest header the loader takes is 32 bytes, with the geometry's offset in its last
    // word.
    std::string b(32, '\0');
    b.replace(0, 4, "TKDF");
    be32(b, 28, geometry);
    add32(b, v);
    add32(b, t);
    // The caller gives byte counts separately from the claimed counts, so a file can promise more
    // than it holds.
    b += std::string(vertex_bytes + triangle_bytes, '\1');
    return b;
}

TEST(ZorvaTkdf, ModelEdgeCases) {
    struct Case {
        const char *name;
        std::string file;
        // -1 is kept for a bad header. Geometry that is missing, too large or cut short still
        // loads with 0, and the null arrays tell the caller what is lacking.
        int result;
        uint32_t vertices;
        bool vertex_array, index_array;
    };
    // Three vertices need 30 bytes and two triangles 12. With 11 triangle bytes the vertices
    // survive and the indices don't; with 29 vertex bytes both arrays are null, yet the vertex
    // count stays 3. At 10,000 vertices the count itself is dropped to 0.
    const Case cases[] = {
        {"geometry offset 0", model(0, 3, 1, 30, 6), 0, 0, false, false},
        {"10,000 vertices", model(32, 10000, 1, 100000, 6), 0, 0, false, false},
        {"9,999 vertices", model(32, 9999, 1, 99990, 6), 0, 9999, true, true},
        {"triangles cut short", model(32, 3, 2, 30, 11), 0, 3, true, false},
        {"vertices cut short", model(32, 3, 1, 29, 0), 0, 3, false, false},
        {"31 bytes", std::string("TKDF") + std::string(27, '\0'), -1, 0, false, false},
        {"wrong magic", "TKDX" + model(32, 3, 1, 30, 6).substr(4), -1, 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZorvaTkdfModel m;
        EXPECT_EQ(zorva_v1_tkdf_load(&m, u8(c.file), c.file.size(), nullptr), c.result);
        EXPECT_EQ(m.vertex_count, c.vertices);
        EXPECT_EQ(m.vertices != nullptr, c.vertex_array);
        EXPECT_EQ(m.triangles != nullptr, c.index_array);
        // Runs after refused loads too, so the loader must leave a model that can be freed even
        // when it answers -1.
        zorva_v1_tkdf_free(&m);
    }
}

struct Texture {
    uint16_t id, width, height;
};

// A TKDF file with a TEXT section of these textures, pixels packed after
// the table so the last one ends at the section's end.
std::string text_file(const std::vector<Texture> &textures) {
    std::string b(40, '\0');
    b.replace(0, 4, "TKDF");
    // The word at 36 is the TEXT section's offset; here the section directly follows the 40-byte
    // header.
    be32(b, 36, 40);
    // The section has a 32-byte header and then 20 bytes for each texture. Offsets inside it count
    // from the section's start, not from the file's.
    std::string t(32 + 20 * textures.size(), '\0');
    t.replace(0, 4, "TEXT");
    be32(t, 8, (uint32_t)textures.size());
    be32(t, 28, 32);
    // At this moment the section is just header and table, so its size is where the pixels begin.
    be32(t, 24, (uint32_t)t.size());
    uint32_t at = (uint32_t)t.size();
    for (size_t i = 0; i < textures.size(); ++i) {
        const size_t e = 32 + 20 * i;
        t[e] = (char)(textures[i].id >> 8);
        t[e + 1] = (char)textures[i].id;
        t[e + 6] = (char)(textures[i].width >> 8);
        t[e + 7] = (char)textures[i].width;
        t[e + 8] = (char)(textures[i].height >> 8);
        t[e + 9] = (char)textures[i].height;
        be32(t, e + 12, at);
        // Two bytes a pixel: an 8 x 8 texture moves the next one on by 128.
        at += 2u * textures[i].width * textures[i].height;
    }
    // The repeated fill byte makes every pixel read 0x4242, whichever texture it belongs to.
    t += std::string(at - t.size(), '\x42');
    // The size can be written once the pixels are in. For one 8 x 8 texture it is 32 + 20 + 128 =
    // 180.
    be32(t, 4, (uint32_t)t.size());
    return b + t;
}

TEST(ZorvaTkdf, TextSectionEdgeCases) {
    struct Case {
        const char *name;
        std::vector<Texture> textures;
        int valid;
    };
    // One bad texture spoils the section, even when the texture before it is good. A side of 256
    // passes while 257 doesn't, and an id has to fit in one byte because it picks the slot.
    const Case cases[] = {
        {"one 8 x 8 ending at the section's end", {{3, 8, 8}}, 1},
        {"width 7", {{3, 8, 8}, {4, 7, 8}}, 0},
        {"width 257", {{3, 257, 8}}, 0},
        {"height 256", {{3, 8, 256}}, 1},
        {"id with a high byte", {{0x103, 8, 8}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string f = text_file(c.textures);
        auto sec = std::make_unique<ZorvaTkdfTextSection>();
        EXPECT_EQ(zorva_v1_tkdf_parse_texture_section(u8(f), f.size(), sec.get()), c.valid);
        // One byte less and the last texture's pixels leave the section.
        std::string cut = f;
        // The section starts at 40 and its size field is at 44, so this stores the true size less
        // one: 179 in place of 180 for one 8 x 8 texture.
        be32(cut, 44, (uint32_t)(f.size() - 41));
        EXPECT_EQ(zorva_v1_tkdf_parse_texture_section(u8(cut), cut.size(), sec.get()), 0);
    }
    // A duplicate id fails the bank decode and leaves the bank as it was.
    Bank bank;
    const std::string good = text_file({{9, 8, 8}});
    ASSERT_EQ(zorva_v1_tkdf_decode_text_material_bank(u8(good), good.size(), bank.get()), 1);
    const std::string dup = text_file({{5, 8, 8}, {5, 8, 8}});
    EXPECT_EQ(zorva_v1_tkdf_decode_text_material_bank(u8(dup), dup.size(), bank.get()), 0);
    EXPECT_EQ(bank.get()->slots[9].loaded, 1u);
    EXPECT_EQ(bank.get()->slots[9].direct[0], 0x4242);
    // Not even the first of the two copies was kept.
    EXPECT_EQ(bank.get()->slots[5].loaded, 0u);
}

std::string bitm(uint32_t w, uint32_t h, uint32_t bits, uint32_t base, const std::string &pixels) {
    std::string b = "BITM";
    // The stored size includes the 32-byte header, which is the magic and seven words.
    add32(b, (uint32_t)pixels.size() + 32);
    add32(b, w);
    add32(b, h);
    add32(b, bits);
    add32(b, 0);
    add32(b, base);
    add32(b, 0);
    return b + pixels;
}

std::string pltb(const std::vector<uint16_t> &colours) {
    std::string b = "PLTB";
    // The size counts the 16-byte header and two bytes for each colour.
    add32(b, (uint32_t)(16 + 2 * colours.size()));
    add32(b, (uint32_t)colours.size());
    add32(b, 2);
    for (uint16_t c : colours) add16(b, c);
    return b;
}

TEST(ZorvaTkdf, BlockReadersAndTheIndexedBank) {
    ZorvaTkdfBitmapBlock bm;
    const std::string big = bitm(256, 256, 8, 0, std::string(65536, '\0'));
    EXPECT_EQ(zorva_v1_tkdf_parse_bitmap_block(u8(big), big.size(), 0, &bm), 0);
    const std::string nibbles = bitm(128, 8, 4, 0, std::string(512, '\0'));
    // Two pixels share a byte, so 128 x 8 needs 512 bytes.
    ASSERT_EQ(zorva_v1_tkdf_parse_bitmap_block(u8(nibbles), nibbles.size(), 0, &bm), 1);
    EXPECT_EQ(bm.pixel_bytes, 512u);
    // A file one byte shorter than the block's stated size is refused.
    EXPECT_EQ(zorva_v1_tkdf_parse_bitmap_block(u8(nibbles), nibbles.size() - 1, 0, &bm), 0);

    // Palette colour 0x7FFF is opaque white; the 4-bit pixels read high
    // nibble first, offset by the palette base.
    const std::string file =
        "junk" + pltb({0x0000, 0x7FFF, 0x001F}) + bitm(8, 8, 4, 10, std::string(32, '\x12'));
    // The blocks begin after four stray bytes and the bitmap lands at 4 + 16 + 6 = 26, so the
    // decoder has to find them at unaligned places.
    Bank bank;
    ASSERT_EQ(zorva_v1_tkdf_decode_material_bank(u8(file), file.size(), bank.get()), 1);
    const ZorvaTkdfMaterial &m = bank.get()->slots[0];
    // The bitmap's base is 10, so the three colours fill palette entries 10 to 12. A pixel byte
    // 0x12 splits into 1 and 2 and is stored as 11 and 12.
    EXPECT_EQ(m.palette[11], 0xFFFFFFFFu);
    EXPECT_EQ(m.palette[12], 0xFF0000FFu);
    EXPECT_EQ(m.indexed[0], 11);
    EXPECT_EQ(m.indexed[1], 12);
    ZorvaTkdfPaletteBlock pal;
    uint32_t colour = 0;
    ASSERT_EQ(zorva_v1_tkdf_parse_palette_block(u8(file), file.size(), 4, &pal), 1);
    EXPECT_EQ(zorva_v1_tkdf_palette_entry(u8(file), file.size(), &pal, 1, &colour), 1);
    // The block reader gives the raw 15-bit colour, while the bank holds it widened to 32 bits.
    EXPECT_EQ(colour, 0x7FFFu);
    // The palette has three colours, so index 3 is the first one out of range.
    EXPECT_EQ(zorva_v1_tkdf_palette_entry(u8(file), file.size(), &pal, 3, &colour), 0);
    // A pixel beyond the palette's colours empties the bank.
    const std::string beyond = pltb({1, 2}) + bitm(8, 8, 8, 0, std::string(64, '\x02'));
    EXPECT_EQ(zorva_v1_tkdf_decode_material_bank(u8(beyond), beyond.size(), bank.get()), 0);
    // The bank was filled by the decode above, so a count of 0 shows that this failure clears it.
    // The TEXT decoder differs: its failure leaves the old materials in place.
    EXPECT_EQ(bank.get()->loaded_count, 0u);

    std::string strb = "STRB";
    add32(strb, 12 + 16 + 5);
    add32(strb, 2);
    // Each record is an offset from the block's start and a length. The 12-byte header and two
    // 8-byte records end at 28, where "hi" begins; "abc" follows at 30.
    add32(strb, 28);
    add32(strb, 30);
    add32(strb, 2);
    add32(strb, 3);
    strb += "hiabc";
    ZorvaTkdfStringBlock sb;
    const std::string sfile = "xx" + strb + "BITMxxxx";
    ASSERT_EQ(zorva_v1_tkdf_parse_string_block(u8(sfile), sfile.size(), 2, &sb), 1);
    uint32_t at = 0, len = 0;
    ASSERT_EQ(zorva_v1_tkdf_string_record(u8(sfile), sfile.size(), &sb, 1, &at, &len), 1);
    // The record's answer is a place in the file, not in the block: 2 + 30 = 32.
    EXPECT_EQ(sfile.substr(at, len), "abc");
    ZorvaTkdfBlockScan scan;
    ASSERT_EQ(zorva_v1_tkdf_scan_embedded_blocks(u8(sfile), sfile.size(), 0, 0, &scan), 1);
    EXPECT_EQ(scan.string_blocks, 1u);
    EXPECT_EQ(scan.first_string_block, 2u);
    // The BITM magic at the end has too few bytes behind it for a header; the scan counts it as
    // bad and still succeeds.
    EXPECT_EQ(scan.bad_blocks, 1u);
}

// Fills in the three fields these conversions need and leaves the rest zero.
ZorvaBpkSurfaceInfo info(uint16_t w, uint8_t h, uint32_t bpp) {
    ZorvaBpkSurfaceInfo i{};
    i.width = w;
    i.height = h;
    i.bytes_per_pixel = bpp;
    return i;
}

TEST(ZorvaTkdf, TrueColourSurfacesAndTheBpkImport) {
    ZorvaTkdfMaterial slot{};
    // All transparent: all zero indexes and an empty palette.
    const std::string clear(4 * 16, '\0');
    const ZorvaBpkSurfaceInfo i4 = info(4, 4, 4);
    ASSERT_EQ(bpk_material_surface_from_truecolor(u8(clear), &i4, &slot), 1);
    // Index 0 stands for transparent, so a clear surface needs no palette colour.
    EXPECT_EQ(std::string((const char *)slot.indexed, 16), std::string(16, '\0'));
    EXPECT_EQ(slot.palette[1], 0u);
    // 255 distinct opaque colours fit, the 256th does not.
    for (uint32_t n : {255u, 256u}) {
        std::string px;
        // Four bytes a pixel with alpha last; the first byte alone makes the colours differ. Index
        // 0 is kept for transparent, which leaves 255 of the 256 byte values for opaque colours.
        for (uint32_t k = 0; k < n; ++k) px += std::string{(char)k, 0, 0, (char)0xFF};
        const ZorvaBpkSurfaceInfo in = info((uint16_t)n, 1, 4);
        EXPECT_EQ(bpk_material_surface_from_truecolor(u8(px), &in, &slot), n == 255 ? 1 : 0) << n;
    }
    // 2 bytes a pixel: 5-6-5 widened by repeating the top bits.
    const std::string w565 = "\xFF\xFF\xF8\x00";
    const ZorvaBpkSurfaceInfo i2 = info(2, 1, 2);
    ASSERT_EQ(bpk_material_surface_from_truecolor(u8(w565), &i2, &slot), 1);
    EXPECT_EQ(slot.palette[1], 0xFFFFFFFFu);
    // 0xF800 has just the five red bits set; 31 widens to 31 * 8 + 7 = 255. Colours are numbered
    // from 1 in order of appearance, so this second pixel gets entry 2.
    EXPECT_EQ(slot.palette[2], 0xFFFF0000u);
    // This slot is not part of a Bank, so its index buffer is released by hand.
    std::free(slot.indexed);

    // Stored true-colour surfaces import by entry; MENU.BPK's compressed
    // surfaces block the host route.
    const std::string a = gktest::bpk_archive(
        {gktest::bpk_entry(0, 0, 2, 1, 22, "\1\2\3\4\5\6"), gktest::bpk_entry(0, 0, 2, 1, 6, "ab"),
         gktest::bpk_entry(0, 0, 1, 1, 30, std::string("\7\7\7\xFF"))});
    Bank bank;
    ZorvaTkdfBankImportRoute route;
    ASSERT_EQ(
        zorva_v1_tkdf_import_bpk_material_bank_host_route(u8(a), a.size(), bank.get(), 3, &route),
        1);
    // Three entries, two imported: the import succeeds as a whole even though the middle entry was
    // passed over.
    EXPECT_EQ(route.added, 2u);
    EXPECT_EQ(bank.get()->slots[0].palette[1], 0xFF010203u);
    // Slot numbers follow entry numbers, so a skipped entry leaves a gap and later ones don't move
    // down.
    EXPECT_EQ(bank.get()->slots[1].loaded, 0u);
    EXPECT_EQ(bank.get()->slots[2].loaded, 1u);
    const std::string &menu = gktest::zorva_disc_file("MENU.BPK");
    Bank other;
    EXPECT_EQ(zorva_v1_tkdf_import_bpk_material_bank_host_route(u8(menu), menu.size(), other.get(),
                                                                1, &route),
              0);
    EXPECT_EQ(route.upload_route, 2u);
    // The first surface is marked as not imported, so a caller can tell which entries still need
    // another way in.
    EXPECT_EQ(route.not_imported[0], 1u);

    // Id 2 appears twice to separate distinct ids from references. Ids 0 and 2 are loaded and 7 is
    // not: three distinct with two present, four references with three present.
    const uint8_t ids[] = {0, 2, 2, 7};
    ZorvaTkdfCategoryCoverage cov;
    ASSERT_EQ(zorva_v1_tkdf_material_category_coverage_receipt(bank.get(), 3, ids, 4, &cov), 1);
    EXPECT_EQ(cov.distinct_ids, 3u);
    EXPECT_EQ(cov.distinct_present, 2u);
    EXPECT_EQ(cov.references_present, 3u);
    EXPECT_EQ(cov.references_missing, 1u);
    EXPECT_EQ(cov.first_missing_id, 7);
    EXPECT_EQ(cov.all_present, 0u);
    // Category 4 has no name either, as the last check shows, so it is refused.
    EXPECT_EQ(zorva_v1_tkdf_material_category_coverage_receipt(bank.get(), 4, ids, 4, &cov), 0);
    EXPECT_EQ(zorva_v1_tkdf_material_category_coverage_receipt(bank.get(), 1, ids, 0, &cov), 1);
    // An empty id list is a good call, but nothing was covered, so it doesn't count as all
    // present.
    EXPECT_EQ(cov.all_present, 0u);
    EXPECT_STREQ(zorva_v1_dgn_material_category_name(2), "ceiling");
    EXPECT_STREQ(zorva_v1_dgn_material_category_name(4), "unknown");
}

}  // namespace
