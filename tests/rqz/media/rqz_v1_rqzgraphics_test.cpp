// The rqzwin port's graphics file: both index forms and their refusals,
// entries decoded back to what was packed, the copy found through the
// "rqzgraphics.hashes" manifests, the inventory, the palette entries and
// the admission of one, and the file-shape classifier.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/graphics_dat_builder.h"
#include "rqz/media/rqz_v1_rqzgraphics.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One entry to pack. Giving stored bypasses the packing, and giving decoded_size puts that number
// in the index whatever the data hold; -1 means the real length. With the two, a test can write an
// index that contradicts its data.
struct Entry {
    Bytes decoded;      // empty: an empty entry
    Bytes stored = {};  // filled by the builder unless given
    int decoded_size = -1;
};

// The file in either form from entries packed with the LZW of clear and
// end codes.
Bytes rqzgraphics_file(std::vector<Entry> entries, bool marker) {
    // The file is the count, a table of stored sizes, a table of decoded sizes and then the data,
    // end to end. The header takes 2 + 4n bytes, plus 2 for the marker. Numbers are cut to 16
    // bits, so sizes have to stay below 65,536.
    Bytes out;
    auto w16 = [&](size_t v) {
        if (marker) {
            out.push_back((uint8_t)v);
            out.push_back((uint8_t)(v >> 8));
        } else {
            out.push_back((uint8_t)(v >> 8));
            out.push_back((uint8_t)v);
        }
    };
    if (marker) {
        out.push_back(0x80);
        out.push_back(0x01);
    }
    w16(entries.size());
    // Packing comes before the tables, since the stored sizes are known only afterwards.
    for (Entry &e : entries)
        if (e.stored.empty() && !e.decoded.empty()) e.stored = gktest::graphics_lzw_encode(e.decoded);
    for (const Entry &e : entries) w16(e.stored.size());
    for (const Entry &e : entries) w16(e.decoded_size >= 0 ? (size_t)e.decoded_size : e.decoded.size());
    for (const Entry &e : entries) out.insert(out.end(), e.stored.begin(), e.stored.end());
    return out;
}

// Fills n bytes by a fixed rule, so a test can build the same data again to compare. With seed 1,
// byte 0 is 1 and byte 7 is 7 * 4 / 7 + 1 = 5.
Bytes pattern(size_t n, int seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = (uint8_t)((i * (size_t)(seed + 3)) / 7 + (size_t)seed);
    return b;
}

std::vector<Entry> sample_entries() {
    // Entries 1 and 3 are the two of 768 bytes, which the palette scan later reports as its only
    // candidates. Entry 2 is empty, and entry 4 ends where the file ends.
    return {{pattern(300, 1)}, {pattern(768, 2)}, {Bytes{}}, {pattern(768, 5)}, {pattern(40, 9)}};
}

TEST(Rqzgraphics, IndexFormsAndRefusals) {
    // Marker form: 80 01, count 1, stored 3, decoded 5; and the plain form.
    const Bytes marker = {0x80, 0x01, 0x01, 0x00, 0x03, 0x00, 0x05, 0x00, 1, 2, 3};
    // Without a marker the first two bytes are the count, high byte first. The header is 2 + 2 + 2
    // = 6 bytes, against 8 with the marker.
    const Bytes plain = {0x00, 0x01, 0x00, 0x03, 0x00, 0x05, 1, 2, 3};
    RqzV1RqzgraphicsIndexSummary s;
    ASSERT_EQ(rqz_v1_rqzgraphics_dat_classify(marker.data(), marker.size(), &s), 0);
    EXPECT_EQ(s.marker_form, 1u);
    EXPECT_EQ(s.header_size, 8u);
    EXPECT_EQ(s.decoded_sum, 5u);
    ASSERT_EQ(rqz_v1_rqzgraphics_dat_classify(plain.data(), plain.size(), &s), 0);
    EXPECT_EQ(s.marker_form, 0u);
    EXPECT_EQ(s.header_size, 6u);
    EXPECT_STREQ(rqz_v1_rqzgraphics_dat_byte_order_name(s.marker_form), "big-endian");

    // All entries are empty, so the index is the whole file. A high byte of 0x20 gives 0x2000 =
    // 8,192, the largest count accepted. The file is then grown by one entry, so that the count
    // and not a short table is what gets refused.
    Bytes most(2 + 4 * 8192, 0);
    most[0] = 0x20;  // 8,192
    EXPECT_EQ(rqz_v1_rqzgraphics_dat_classify(most.data(), most.size(), &s), 0);
    most[1] = 1;  // 8,193
    most.resize(2 + 4 * 8193, 0);
    EXPECT_EQ(rqz_v1_rqzgraphics_dat_classify(most.data(), most.size(), &s), RQZGRAPHICS_ERR_BAD_COUNT);
    struct Case {
        const char *name;
        Bytes bytes;
        int code;
    };
    const Case cases[] = {
        {"stored one byte more than the data", {0x00, 0x01, 0x00, 0x04, 0x00, 0x05, 1, 2, 3}, -4},
        {"count 0", {0x00, 0x00, 0x00, 0x00}, -3},
        {"tables past the end", {0x00, 0x02, 0x00, 0x03, 0x00}, -2},
        {"three bytes", {0x00, 0x01, 0x00}, -2},
    };
    // None of these has the graphics shape either: the code is 6 below four bytes and 7 otherwise.
    // Two entries need 2 + 2 * 4 = 10 bytes of header, so the five given end inside the tables.
    for (const Case &c : cases) {
        EXPECT_EQ(rqz_v1_rqzgraphics_dat_classify(c.bytes.data(), c.bytes.size(), &s), c.code) << c.name;
        EXPECT_EQ(rqz_v1_rqzgraphics_dat_shape_classify(c.bytes.data(), c.bytes.size()), c.bytes.size() < 4 ? 6 : 7)
            << c.name;
    }
    EXPECT_EQ(rqz_v1_rqzgraphics_dat_classify(nullptr, 10, &s), -1);
    EXPECT_STREQ(rqz_v1_rqzgraphics_dat_result_name(-8), "bad-lzw");
    EXPECT_STREQ(rqz_v1_rqzgraphics_dat_result_name(-9), "unknown");
}

TEST(Rqzgraphics, EntriesDecodeToWhatWasPacked) {
    for (bool marker : {true, false}) {
        SCOPED_TRACE(marker ? "marker form" : "plain form");
        const std::vector<Entry> entries = sample_entries();
        const Bytes file = rqzgraphics_file(entries, marker);
        for (uint32_t i = 0; i < entries.size(); ++i) {
            Bytes out(1000, 0xEE);
            size_t n = 99;
            ASSERT_EQ(rqz_v1_rqzgraphics_dat_decode_entry(file.data(), file.size(), i, out.data(), out.size(), &n), 0)
                << i;
            ASSERT_EQ(n, entries[i].decoded.size()) << i;
            EXPECT_TRUE(std::equal(entries[i].decoded.begin(), entries[i].decoded.end(), out.begin())) << i;
        }
        // One byte short for entry 1, which decodes to 768, and refused with -7. Index 5 is the
        // first past the five entries.
        Bytes out(767);
        size_t n = 0;
        EXPECT_EQ(rqz_v1_rqzgraphics_dat_decode_entry(file.data(), file.size(), 1, out.data(), out.size(), &n), -7);
        EXPECT_EQ(rqz_v1_rqzgraphics_dat_decode_entry(file.data(), file.size(), 5, out.data(), out.size(), &n), -6);
        EXPECT_EQ(rqz_v1_rqzgraphics_dat_decode_entry(file.data(), file.size(), 0, nullptr, 0, &n), -1);
        RqzV1RqzgraphicsEntrySpan span;
        ASSERT_EQ(rqz_v1_rqzgraphics_dat_entry_span(file.data(), file.size(), 4, &span), 0);
        EXPECT_EQ(span.offset + span.stored_size, file.size());
        EXPECT_EQ(rqz_v1_rqzgraphics_dat_shape_classify(file.data(), file.size()), 0);
    }
    // Sizes that disagree, and LZW that gives another length.
    std::vector<Entry> odd = {{Bytes{}, Bytes{1, 2, 3, 4, 5}, 0}, {pattern(50, 3), {}, 60}};
    // Entry 0 has five stored bytes but a decoded size of 0; entry 1 unpacks to 50 bytes where the
    // index says 60. Both fail with -8, and the first failure is also checked to set n to 0.
    const Bytes file = rqzgraphics_file(odd, false);
    Bytes out(100);
    size_t n = 7;
    EXPECT_EQ(rqz_v1_rqzgraphics_dat_decode_entry(file.data(), file.size(), 0, out.data(), out.size(), &n), -8);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(rqz_v1_rqzgraphics_dat_decode_entry(file.data(), file.size(), 1, out.data(), out.size(), &n), -8);
}

TEST(Rqzgraphics, InventoryAndShapes) {
    std::vector<Entry> entries = sample_entries();
    entries.push_back({Bytes{}, Bytes{}, 12});                       // decoded without stored
    entries.push_back({Bytes{}, Bytes{9, 9, 9, 9}, 4});              // raw-sized
    Bytes file = rqzgraphics_file(entries, true);
    file.push_back(0);  // one byte of slack
    RqzV1RqzgraphicsIndexSummary s;
    RqzV1RqzgraphicsInventory inv;
    ASSERT_EQ(rqz_v1_rqzgraphics_dat_inventory_from_bytes(file.data(), file.size(), &s, &inv), 0);
    // The entries with stored bytes are the four full samples and the raw-sized one, whose stored
    // and decoded sizes are both 4. It is therefore counted in with_stored as well as in
    // raw_sized. The trailing byte leaves the file valid but not covered.
    EXPECT_EQ(inv.entry_count, 7u);
    EXPECT_EQ(inv.empty, 1u);
    EXPECT_EQ(inv.with_stored, 5u);
    EXPECT_EQ(inv.raw_sized, 1u);
    EXPECT_EQ(inv.decoded_without_stored, 1u);
    EXPECT_EQ(inv.slack, 1u);
    EXPECT_EQ(inv.covered, 0u);
    EXPECT_EQ(inv.largest_decoded, 768u);
    EXPECT_EQ(s.entry_count, 7u);
    const Bytes junk = {'J', 'U', 'N', 'K', 0, 0};
    EXPECT_EQ(rqz_v1_rqzgraphics_dat_inventory_from_bytes(junk.data(), junk.size(), &s, &inv), -2);

    struct Shape {
        Bytes bytes;
        int code;
        const char *name;
    };
    // The length is passed because some of these texts contain a zero byte, where a plain C string
    // would end.
    auto text = [](const char *t, size_t n) { return Bytes(t, t + n); };
    const Shape shapes[] = {
        {text("KORVEL15xx", 10), 1, "tk1_raw_korvel15"}, {text("RQZGAME\0xx", 10), 2, "rqz_save_rqzgame"},
        {text("RQZ\x01....", 8), 3, "rqzwin_512_rqz1"},   {text("TK\0\x01....", 8), 4, "rqzwin_512_tk01"},
        {text("CEDT....", 8), 5, "rqzwin_512_cedt"},     {text("ab", 2), 6, "too_small"},
        {text("\xff\xff\xff\xff", 4), 7, "unknown"},
    };
    for (const Shape &sh : shapes) {
        EXPECT_EQ(rqz_v1_rqzgraphics_dat_shape_classify(sh.bytes.data(), sh.bytes.size()), sh.code) << sh.name;
        EXPECT_STREQ(rqz_v1_rqzgraphics_dat_shape_name(sh.code), sh.name);
    }
    EXPECT_STREQ(rqz_v1_rqzgraphics_dat_shape_name(8), "shape_count");
    EXPECT_STREQ(rqz_v1_rqzgraphics_dat_shape_name(9), "unknown");
}

// Gives a scan test a temporary directory, the bytes of a valid file and its MD5; the tests write
// the file and the manifests themselves. The cache is initialised before the test body, so
// TearDown can free it even when an assertion ends the test early.
class RqzgraphicsScan : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = rqzgraphics_file(sample_entries(), true);
        md5_ = gktest::md5_of(std::string(file_.begin(), file_.end()));
        std::filesystem::create_directories(data_.file("rqz"));
        rqz_v1_rqzgraphics_dat_real_cache_init(&cache_);
    }
    void TearDown() override { rqz_v1_rqzgraphics_dat_real_cache_free(&cache_); }
    std::string upper(std::string s) {
        for (char &c : s) c = (char)std::toupper((unsigned char)c);
        return s;
    }

    gktest::TempDir data_;
    Bytes file_;
    std::string md5_;
    RqzV1RqzgraphicsCache cache_;
};

TEST_F(RqzgraphicsScan, FoundThroughTheSubfolderManifest) {
    ASSERT_TRUE(gktest::write_file(data_.file("rqz/skins.gfx"), std::string(file_.begin(), file_.end())));
    // The comment, the blank line and the line with a malformed size are passed over. That bad
    // line carries the right hash, so taking it would give the name "other". The last line
    // tolerates an upper-case hash, a tab, and trailing blanks that are cut from the name.
    const std::string manifest = "  # the port's graphics\n\n" + md5_ + " 12a other\n" + upper(md5_) + "\t" +
                                 std::to_string(file_.size()) + "\tour graphics   \r\n";
    ASSERT_TRUE(gktest::write_file(data_.file("rqz/rqzgraphics.hashes"), manifest));
    EXPECT_EQ(rqz_v1_rqzgraphics_dat_real_scan_and_load(data_.path().c_str(), nullptr, 4, &cache_), 0);
    EXPECT_EQ(cache_.loaded, 1u);
    EXPECT_EQ(std::string(cache_.md5), md5_);
    EXPECT_STREQ(cache_.name, "our graphics");
    EXPECT_EQ(std::string(cache_.path), data_.file("rqz/skins.gfx"));
    EXPECT_EQ(cache_.size, file_.size());
    RqzV1RqzgraphicsIndexSummary s;
    ASSERT_EQ(rqz_v1_rqzgraphics_dat_real_index(&cache_, &s), 0);
    EXPECT_EQ(s.entry_count, 5u);

    // Palette entries 1 and 3, and the admission of entry 3.
    RqzV1RqzgraphicsPaletteReport report;
    ASSERT_EQ(rqz_v1_rqzgraphics_dat_real_scan_palette_candidates(&cache_, &report), 0);
    ASSERT_EQ(report.count, 2u);
    EXPECT_EQ(report.candidates[0].entry, 1u);
    EXPECT_EQ(report.candidates[1].entry, 3u);
    const RqzV1RqzgraphicsPaletteCandidate c = report.candidates[1];
    // The choice names the path, MD5, entry and hash. The hash and the entry are then spoiled one
    // at a time, starting again from the good choice, and each gives -1.
    RqzV1RqzgraphicsPaletteChoice choice{cache_.path, cache_.md5, 3, c.hash};
    auto admission = std::make_unique<RqzV1RqzgraphicsPaletteAdmission>();
    ASSERT_EQ(rqz_v1_rqzgraphics_dat_real_admit_palette_candidate(&cache_, &c, &choice, admission.get()), 0);
    EXPECT_EQ(admission->admitted, 1u);
    EXPECT_TRUE(std::equal(admission->palette, admission->palette + 768, pattern(768, 5).begin()));
    RqzV1RqzgraphicsPaletteChoice wrong = choice;
    wrong.hash ^= 1;
    EXPECT_EQ(rqz_v1_rqzgraphics_dat_real_admit_palette_candidate(&cache_, &c, &wrong, admission.get()), -1);
    wrong = choice;
    wrong.entry = 1;
    EXPECT_EQ(rqz_v1_rqzgraphics_dat_real_admit_palette_candidate(&cache_, &c, &wrong, admission.get()), -1);
    // Bytes that changed under the candidate no longer decode to its hash.
    cache_.bytes[c.offset + c.stored_size / 2] ^= 0x21;
    EXPECT_EQ(rqz_v1_rqzgraphics_dat_real_admit_palette_candidate(&cache_, &c, &choice, admission.get()), -5);
    EXPECT_EQ(admission->admitted, 0u);
    rqz_v1_rqzgraphics_dat_real_palette_candidate_report_free(&report);
    EXPECT_EQ(report.candidates, nullptr);
}

TEST_F(RqzgraphicsScan, RefusedScans) {
    ASSERT_TRUE(gktest::write_file(data_.file("graphics.gfx"), std::string(file_.begin(), file_.end())));
    struct Case {
        const char *name;
        std::string root_manifest, sub_manifest;
        int code;
    };
    std::string full;  // 24 other entries
    // An MD5 in hex has a fixed length, so the lines are equally long and size / 24 * 23 later
    // cuts after exactly 23 of them. Twenty-four root entries keep the right one in the subfolder
    // from being reached; 23 leave room for it.
    for (int i = 0; i < 24; ++i) full += gktest::md5_of("x" + std::to_string(i)) + " 10 filler\n";
    const std::string right = md5_ + " " + std::to_string(file_.size()) + " graphics\n";
    const Case cases[] = {
        {"no manifest", "", "", -3},
        {"size 0 ignored", md5_ + " 0 graphics\n", "", -3},
        {"another size", md5_ + " " + std::to_string(file_.size() + 1) + " graphics\n", "", -4},
        {"24 entries keep the subfolder's manifest unread", full, right, -3},
        {"23 entries then the subfolder", full.substr(0, full.size() / 24 * 23), right, 0},
    };
    // Both manifests are removed first, since one left by the case before would change the result.
    // The cache is freed and used again without a new init, so the free has to leave it ready for
    // another load.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(data_.file("rqzgraphics.hashes"));
        std::filesystem::remove(data_.file("rqz/rqzgraphics.hashes"));
        if (!c.root_manifest.empty()) {
            ASSERT_TRUE(gktest::write_file(data_.file("rqzgraphics.hashes"), c.root_manifest));
        }
        if (!c.sub_manifest.empty()) {
            ASSERT_TRUE(gktest::write_file(data_.file("rqz/rqzgraphics.hashes"), c.sub_manifest));
        }
        rqz_v1_rqzgraphics_dat_real_cache_free(&cache_);
        EXPECT_EQ(rqz_v1_rqzgraphics_dat_real_scan_and_load(data_.path().c_str(), nullptr, 4, &cache_), c.code);
        EXPECT_EQ(cache_.loaded, c.code == 0 ? 1u : 0u);
        EXPECT_EQ(cache_.bytes != nullptr, c.code == 0);
    }
    // A listed file that is not a graphics file.
    const std::string junk(64, 'j');
    ASSERT_TRUE(gktest::write_file(data_.file("junk.gfx"), junk));
    // Hash and size match, so the file is found and its contents are what is refused, with -5. The
    // last case's subfolder manifest is removed because it lists the valid file.
    ASSERT_TRUE(gktest::write_file(data_.file("rqzgraphics.hashes"), gktest::md5_of(junk) + " 64 junk\n"));
    std::filesystem::remove(data_.file("rqz/rqzgraphics.hashes"));
    rqz_v1_rqzgraphics_dat_real_cache_free(&cache_);
    EXPECT_EQ(rqz_v1_rqzgraphics_dat_real_scan_and_load(data_.path().c_str(), nullptr, 4, &cache_), -5);
    EXPECT_EQ(rqz_v1_rqzgraphics_dat_real_scan_and_load(data_.path().c_str(), nullptr, 4, nullptr), -1);
    EXPECT_EQ(rqz_v1_rqzgraphics_dat_real_scan_and_load(("/" + std::string(600, 'd')).c_str(), nullptr, 4, &cache_),
              -2);
    RqzV1RqzgraphicsIndexSummary s;
    EXPECT_EQ(rqz_v1_rqzgraphics_dat_real_index(&cache_, &s), -4);
    RqzV1RqzgraphicsPaletteReport report;
    EXPECT_EQ(rqz_v1_rqzgraphics_dat_real_scan_palette_candidates(&cache_, &report), -1);
    uint32_t known = 9;
    // The list of known hashes ends in a null pointer, which here is its first element, so the
    // scans above depend on the manifests alone.
    EXPECT_EQ(rqz_v1_rqzgraphics_dat_real_known_hashes(&known)[0], nullptr);
    EXPECT_EQ(known, 0u);
}

}  // namespace
