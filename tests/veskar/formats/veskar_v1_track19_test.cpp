// Track 19: identification, the region readers and the item-name bank, over
// the synthetic disc's four Track 19 images and changed copies of them that
// a scoped catalogue names.
#include "veskar/formats/veskar_v1_track19.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_words.h"

namespace vk = gktest::veskar;
using vk::Edition;

namespace {

// The pointer borrows the string's own buffer, so it holds only while that string lives unchanged.
const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Gives each test a newly installed catalogue and a temporary directory of its own. Images reach
// the path-based calls through write(); the region readers take the disc's bytes directly and need
// neither a file nor a digest.
class VeskarTrack19 : public ::testing::Test {
protected:
    void SetUp() override { install(""); }
    // Extra lines are appended to the base catalogue text, so the disc's own images stay named
    // beside a changed copy. The ASSERT leaves only this helper: a test that calls it runs on
    // after a failed install.
    void install(const std::string &extra) {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text() + extra, &error)) << error;
    }
    std::string write(const std::string &name, const std::string &content) {
        gktest::write_file(dir.file(name), content);
        return dir.file(name);
    }
    // The bank comes back even when the call fails, with the outcome in result, so that a test can
    // check that a refused image left valid at 0.
    std::unique_ptr<VeskarV1Track19ItemNameBank> bank_of(const std::string &path, int *result) {
        auto bank = std::make_unique<VeskarV1Track19ItemNameBank>();
        *result = veskar_v1_track19_item_name_bank_file(path.c_str(), bank.get());
        return bank;
    }
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
};

}  // namespace

TEST_F(VeskarTrack19, IdentificationByDigestAndSize) {
    const vk::Disc &d = vk::disc();
    const std::string us_iso = gktest::md5_of(d.us_track19_iso), jp_iso = gktest::md5_of(d.jp_track19_iso);
    const std::string us_raw = gktest::md5_of(d.us_track19_raw), jp_raw = gktest::md5_of(d.jp_track19_raw);
    // Digest and size must both match. The sector count is the size over the sector length:
    // 5984256 / 2048 = 2922 for an ISO, 7752192 / 2352 = 3296 for a raw track. The failing rows
    // pair a known digest with a wrong size, or an unknown digest with a right one.
    const struct {
        std::string md5;
        uint64_t size;
        int result;
        uint32_t raw;
        uint64_t sectors;
        const char *region;
    } cases[] = {
        {us_iso, 5984256, 1, 0, 2922, "us"},
        {jp_iso, 6291456, 1, 0, 3072, "jp"},
        {jp_raw, 7752192, 1, 1, 3296, "jp"},
        {us_raw, 7754544, 1, 1, 3297, "us"},
        {us_iso, 5984256 + 2048, 0, 0, 0, nullptr},  // not taken as a raw image either
        {us_iso, 7754544, 0, 0, 0, nullptr},
        {jp_raw, 6291456, 0, 0, 0, nullptr},
        {"0123456789abcdef0123456789abcdef", 5984256, 0, 0, 0, nullptr},
        {us_iso, 0, 0, 0, 0, nullptr},
    };
    for (const auto &c : cases) {
        VeskarV1Track19Inventory inv;
        // The fill makes the zeros expected of the failing rows meaningful: each must have been
        // written by the call, which therefore has to set these fields on refusal too.
        std::memset(&inv, 0xAB, sizeof inv);
        EXPECT_EQ(veskar_v1_track19_inventory(c.md5.c_str(), c.size, &inv), c.result) << c.md5 << " " << c.size;
        EXPECT_EQ(inv.raw, c.raw);
        EXPECT_EQ(inv.sector_count, c.sectors);
        // A null region marks a row that must be refused. Its labels are not compared, only valid
        // is.
        if (c.region) {
            EXPECT_STREQ(inv.region_label, c.region);
            EXPECT_STREQ(inv.layout_label, c.raw ? "MODE1/2352-RAW" : "MODE1/2048-ISO");
        } else {
            EXPECT_EQ(inv.valid, 0u);
        }
    }
    uint64_t first = 9, count = 9;
    // The 224 sectors before the first one and the 3072 that follow add up to the 3296 of the
    // whole raw track.
    EXPECT_EQ(veskar_v1_track19_raw_layout(jp_raw.c_str(), 7752192, &first, &count), 1);
    EXPECT_EQ(first, 224u);
    EXPECT_EQ(count, 3072u);
    // The count may be null. It keeps 3072 from the call before, so the zeros checked after the
    // next call show that a refusal clears both outputs.
    EXPECT_EQ(veskar_v1_track19_raw_layout(us_raw.c_str(), 7754544, &first, nullptr), 1);
    EXPECT_EQ(first, 225u);
    EXPECT_EQ(veskar_v1_track19_raw_layout(us_iso.c_str(), 5984256, &first, &count), 0);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(count, 0u);
}

TEST_F(VeskarTrack19, BanksFromTheIsoAndTheRawTrackAreEqualButForTheDigest) {
    const vk::Disc &d = vk::disc();
    const struct {
        Edition edition;
        const std::string *iso, *raw;
        const char *iso_name, *raw_name;
    } editions[] = {{Edition::Us, &d.us_track19_iso, &d.us_track19_raw, "VKUS19.iso", vk::kUsTrack19},
                    {Edition::Jp, &d.jp_track19_iso, &d.jp_track19_raw, "VKJP19.iso", vk::kJpTrack19}};
    for (const auto &e : editions) {
        SCOPED_TRACE(e.iso_name);
        int r1 = 0, r2 = 0;
        auto a = bank_of(write(e.iso_name, *e.iso), &r1);
        auto b = bank_of(write(e.raw_name, *e.raw), &r2);
        ASSERT_EQ(r1, 1);
        ASSERT_EQ(r2, 1);
        EXPECT_STREQ(a->md5, gktest::md5_of(*e.iso).c_str());
        EXPECT_STREQ(b->md5, gktest::md5_of(*e.raw).c_str());
        // The digests are the one expected difference and are cleared only after both were
        // checked. memcmp then covers the whole struct, padding included, so a field that depends
        // on the container would fail here.
        std::memset(a->md5, 0, sizeof a->md5);
        std::memset(b->md5, 0, sizeof b->md5);
        EXPECT_EQ(std::memcmp(a.get(), b.get(), sizeof *a), 0);

        // Dungeon 4's Track 02 names, type codes and property table.
        EXPECT_EQ(a->edition, e.edition == Edition::Us ? 2u : 1u);
        const auto &names = vk::item_names(e.edition, 4);
        // This has to stop the test on a mismatch, because the loop below indexes 69 names without
        // a further check.
        ASSERT_EQ(names.size(), 69u);
        for (size_t i = 0; i < 69; ++i) {
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(a->names[i]), a->name_lengths[i]), names[i]) << i;
        }
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(a->type_codes), 69), vk::item_type_codes(e.edition, 4));
        // 396 bytes are 66 entries of 6, a 32-bit value followed by a 16-bit one.
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(a->properties), 396),
                  vk::item_property_table(e.edition, 4));
        for (size_t k = 0; k < 15; ++k) {
            const std::string &label = vk::track19_labels(e.edition)[k];
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(a->labels[k]), a->label_lengths[k]), label) << k;
        }
        EXPECT_EQ(a->label_lengths[0], e.edition == Edition::Us ? 8 : 16);
        // These hashes are literals, not recomputed from the builder's words as the values above
        // are.
        EXPECT_EQ(a->names_hash, e.edition == Edition::Us ? 0x5BE5602Du : 0x1020AC88u);
    }

    VeskarV1Track19Inventory inv{};
    // Reads the file that the US pass of the loop above wrote, so it must come after it.
    ASSERT_EQ(veskar_v1_track19_inventory_file(dir.file("VKUS19.iso").c_str(), &inv), 1);
    EXPECT_EQ(inv.envelope_width, 32);
    EXPECT_EQ(inv.envelope_rows, 27);
    EXPECT_EQ(inv.envelope_words[5], 0x0103);
    // 32 by 27 cells at one byte each give 864.
    EXPECT_EQ(inv.envelope_payload_length, 864u);
    // The opaque window starts one byte after the property table, so the two overlap.
    EXPECT_EQ(inv.opaque_offset, 955678u);
    EXPECT_EQ(inv.property_offset, 955677u);
    EXPECT_EQ(inv.type_codes_offset, 954918u);
    // Drops the 12 header bytes: the envelope is 876 bytes long and its payload 864.
    const std::string payload = vk::startup_level_envelope().substr(12);
    uint64_t nonzero = 0;
    for (char c : payload) nonzero += c != 0;
    EXPECT_EQ(inv.envelope_payload_nonzero, nonzero);
    EXPECT_EQ(inv.envelope_payload_hash, vk::fnv1a32(payload));
}

TEST_F(VeskarTrack19, RegionReadersRefuseWhatTheyCannotHold) {
    const std::string &us = vk::disc().us_track19_iso;
    const std::string &jp = vk::disc().jp_track19_iso;
    char text[64];
    EXPECT_EQ(veskar_v1_track19_us_level_label_from_iso(bytes(us), us.size(), 14, text, sizeof text), 1);
    EXPECT_EQ(veskar_v1_track19_us_level_label_from_iso(bytes(us), us.size(), 15, text, sizeof text), 0);
    EXPECT_EQ(veskar_v1_track19_us_level_label_from_iso(bytes(us), us.size(), 0, text, 8), 0) << "no room for the NUL";
    EXPECT_EQ(veskar_v1_track19_us_level_label_from_iso(bytes(us), us.size(), 0, text, 9), 1);
    // The Japanese label is returned as raw bytes with a length and no NUL, so 16 bytes fit
    // exactly in 16, while the US label of 8 characters needs 9. The 99 in n shows that a refusal
    // writes 0.
    uint8_t label[16];
    size_t n = 99;
    EXPECT_EQ(veskar_v1_track19_jp_level_label_from_iso(bytes(jp), jp.size(), 0, label, 15, &n), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(veskar_v1_track19_jp_level_label_from_iso(bytes(jp), jp.size(), 0, label, 16, &n), 1);
    EXPECT_EQ(n, 16u);

    const std::string &name0 = vk::item_names(Edition::Jp, 4)[0];
    uint8_t name[128];
    // The same rule as for the labels: a Japanese name needs its exact length, a US name one byte
    // more.
    EXPECT_EQ(veskar_v1_track19_jp_item_name_from_iso(bytes(jp), jp.size(), 0, name, name0.size(), &n), 1);
    EXPECT_EQ(veskar_v1_track19_jp_item_name_from_iso(bytes(jp), jp.size(), 0, name, name0.size() - 1, &n), 0);
    const std::string &us0 = vk::item_names(Edition::Us, 4)[0];
    EXPECT_EQ(veskar_v1_track19_us_item_name_from_iso(bytes(us), us.size(), 0, text, us0.size()), 0);
    EXPECT_EQ(veskar_v1_track19_us_item_name_from_iso(bytes(us), us.size(), 0, text, us0.size() + 1), 1);
    EXPECT_EQ(veskar_v1_track19_us_item_name_from_iso(bytes(us), us.size(), 69, text, sizeof text), 0);

    uint32_t v32 = 1;
    uint16_t v16 = 1;
    const std::string &table = vk::item_property_table(Edition::Us, 4);
    ASSERT_EQ(veskar_v1_track19_item_property_from_iso(bytes(us), us.size(), 0, 0, &v32, &v16), 1);
    EXPECT_EQ(v32 & 0xFF, 0u) << "entry 0 starts at the last name's NUL";
    // The casts keep a table byte of 0x80 or more from being sign-extended where char is signed,
    // which would fill the high byte with ones.
    EXPECT_EQ(v16, (uint16_t)((uint8_t)table[4] | (uint8_t)table[5] << 8));
    // Entry 65 is the last, ending at 66 * 6 = 396 bytes. A refused index sets the value to 0.
    EXPECT_EQ(veskar_v1_track19_item_property_from_iso(bytes(us), us.size(), 0, 65, &v32, &v16), 1);
    EXPECT_EQ(veskar_v1_track19_item_property_from_iso(bytes(us), us.size(), 0, 66, &v32, &v16), 0);
    EXPECT_EQ(v32, 0u);
    // The US stream read by the Japanese table.
    EXPECT_EQ(veskar_v1_track19_item_property_table_validate(bytes(us), us.size(), 1, nullptr, nullptr), 0);
    uint8_t types[69];
    // The edition argument here is 0 for US and 1 for Japanese, unlike the bank's edition field,
    // which holds 2 and 1.
    EXPECT_EQ(veskar_v1_track19_item_type_codes_from_iso(bytes(us), us.size(), 1, types, nullptr, nullptr), 0);
    // The size stops one byte short of the 69 codes, so the reader must check the end of the
    // region and not only its start.
    EXPECT_EQ(veskar_v1_track19_item_type_codes_from_iso(bytes(us), 954918 + 68, 0, types, nullptr, nullptr), 0);

    uint64_t offset = 0, length = 0;
    uint32_t hash = 0;
    EXPECT_EQ(veskar_v1_track19_startup_level_envelope_validate(bytes(us), us.size(), &offset, &length, &hash), 1);
    EXPECT_EQ(offset, 5935380u);
    EXPECT_EQ(length, 876u);
    EXPECT_EQ(hash, 0x54FCE0A0u);
    // The envelope needs 876 bytes from its offset; one fewer is refused.
    EXPECT_EQ(veskar_v1_track19_startup_level_envelope_validate(bytes(us), 5935380 + 875, &offset, &length, &hash), 0);
}

TEST_F(VeskarTrack19, AChangedRegionFailsTheInventoryAndNoBankIsFilled) {
    const std::string &iso = vk::disc().us_track19_iso;
    // The flags show how far a change reaches. A changed name clears labels_valid as well, though
    // the label bytes are intact, and envelope_valid ends at 0 in every row, even where the
    // envelope itself is untouched. The opaque change falls at 956128, past the property table's
    // end at 956073.
    const struct {
        size_t offset;
        const char *what;
        uint32_t names, labels;
    } cases[] = {{5935380 + 500, "envelope payload", 1, 1},
                 {5935380 + 11, "envelope header", 1, 1},
                 {955678 + 450, "opaque window", 1, 1},
                 {2112059 + 3, "labels", 1, 0},
                 {954993 + 3, "names", 0, 0}};
    for (const auto &c : cases) {
        std::string changed = iso;
        // One flipped bit keeps the size, so only the digest and the region's content differ from
        // the known image.
        changed[c.offset] = (char)(changed[c.offset] ^ 0x01);
        const std::string path = write(std::string("changed-") + c.what + ".iso", changed);
        // Without this line the copy would be refused as unknown before its regions were looked
        // at. The identified check below confirms that the failure comes from the region.
        install("digest veskar-track19-us-iso " + gktest::md5_of(changed) + "\n");
        VeskarV1Track19Inventory inv{};
        EXPECT_EQ(veskar_v1_track19_inventory_file(path.c_str(), &inv), 0) << c.what;
        EXPECT_EQ(inv.identified, 1u) << c.what;
        EXPECT_EQ(inv.names_valid, c.names) << c.what;
        EXPECT_EQ(inv.labels_valid, c.labels) << c.what;
        EXPECT_EQ(inv.envelope_valid, 0u) << c.what;
        int result = 1;
        auto bank = bank_of(path, &result);
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(bank->valid, 0u);
    }
    // A file that is not a known image; no file at all.
    int result = 1;
    // bank_of overwrites result on each call, so the zero left by one refusal cannot stand in for
    // the next.
    bank_of(write("other.iso", iso.substr(0, 4096)), &result);
    EXPECT_EQ(result, 0);
    bank_of(dir.file("missing.iso"), &result);
    EXPECT_EQ(result, 0);
}
