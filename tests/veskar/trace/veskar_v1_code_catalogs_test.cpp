// The code catalogues on a small US BIN that holds only the boot chain the
// loader lookup needs and the instruction patterns a case places: each case
// compares with the same image before the patterns went in, so the counts
// shown are exactly what was placed.
#include "veskar/trace/veskar_v1_code_catalogs.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_loader.h"

namespace vk = gktest::veskar;

namespace {

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

constexpr size_t kPatternSector = 1020;  // user-data sector of the first placed pattern
constexpr size_t kSectors = 1030;

// Stream offset of byte `offset` of user sector `sector`, and the raw image
// offset of the same byte.
size_t at(size_t sector, size_t offset) { return sector * 2048 + offset; }
size_t raw_at(size_t sector, size_t offset) { return (225 + sector) * 2352 + 16 + offset; }

struct Placed {
    std::vector<std::pair<size_t, std::string>> user;  // stream offset, bytes
    std::vector<std::pair<size_t, std::string>> raw;   // raw image offset, bytes
};

std::string fixture(const Placed &placed) {
    std::string user(kSectors * 2048, '\0');
    std::string info("\x00\x03\xA3\x04\x00\x40\x00\x40", 8);
    info += std::string(24, '\0') + "PC Engine CD-ROM SYSTEM";
    user.replace(at(1, 0), info.size(), info);
    const std::string ipl = vk::ipl_program();
    user.replace(at(931, 0), ipl.size(), ipl);
    std::string stage2(0x8800, '\0');
    vk::put_stage2_fragments(stage2);
    user.replace(at(999, 0), stage2.size(), stage2);
    for (const auto &p : placed.user) user.replace(p.first, p.second.size(), p.second);
    std::string raw = vk::to_raw(user, 225, 0);
    for (const auto &p : placed.raw) raw.replace(p.first, p.second.size(), p.second);
    return raw;
}

std::string jsr(uint16_t target) { return std::string{'\x20', (char)(target & 0xFF), (char)(target >> 8)}; }

class VeskarCodeCatalogs : public ::testing::Test {
protected:
    // The image named as the US BIN edition; its MD5 text.
    std::string name(const std::string &image) {
        const std::string m = gktest::md5_of(image);
        std::string error;
        EXPECT_TRUE(catalogue.install(vk::catalogue_text() + "edition veskar pce-en " + m + "\n", &error)) << error;
        return m;
    }
    template <typename T, typename F>
    T run(F fn, const std::string &image) {
        const std::string m = name(image);
        T out;
        EXPECT_EQ(fn(bytes(image), image.size(), m.c_str(), &out), 1);
        return out;
    }
    gktest::ScopedTestCatalogue catalogue;
};

}  // namespace

TEST_F(VeskarCodeCatalogs, IoPortAccessesAndTheJoypadRead) {
    Placed p;
    // The joypad read sequence (three selects and a read count four joypad
    // accesses), colour data written to the VCE, a VCE address read, the
    // timer and the interrupt ports; an STA $1000 in a sector's trailer is
    // outside user data and not counted.
    const std::string joypad_read("\x8D\x00\x10\xA9\x01\x8D\x00\x10\xA9\x03\x8D\x00\x10\xEA\xEA\xAD\x00\x10", 18);
    p.user.push_back({at(kPatternSector, 100), joypad_read});
    p.user.push_back({at(kPatternSector, 200), std::string("\x8D\x04\x04\xAD\x02\x04\x9C\x00\x0C\x8D\x01\x0C", 12)});
    p.user.push_back({at(kPatternSector, 300), std::string("\x2C\x02\x14\x1C\x03\x14\x0C\x00\x10", 9)});
    p.raw.push_back({raw_at(kPatternSector + 1, 2100), std::string("\x8D\x00\x10", 3)});
    const auto base = run<VeskarV1Track02PceIoCatalog>(veskar_v1_track02_catalog_pce_io, fixture({}));
    const auto io = run<VeskarV1Track02PceIoCatalog>(veskar_v1_track02_catalog_pce_io, fixture(p));
    EXPECT_EQ(io.found, 1u);
    EXPECT_EQ(io.variant, 2u);
    EXPECT_EQ(io.joypad - base.joypad, 5u);  // the sequence's four and a TSB
    EXPECT_EQ(io.vce - base.vce, 2u);
    EXPECT_EQ(io.timer - base.timer, 1u);  // STZ abs (0x9C) is not an access the scan knows
    EXPECT_EQ(io.interrupt - base.interrupt, 2u);
    EXPECT_EQ(io.vce_colour_write, 1u);
    EXPECT_EQ(base.joypad_read_found, 0u);
    EXPECT_EQ(io.joypad_read_found, 1u);
    EXPECT_EQ(io.joypad_read_sector, 225 + kPatternSector);
    EXPECT_EQ(io.joypad_read_offset, 100);
}

TEST_F(VeskarCodeCatalogs, SystemCardCallsAreAllCountedAndTheFirst300Listed) {
    const std::string plain = fixture({});
    const auto base = run<VeskarV1Track02SyscardCallCatalog>(veskar_v1_track02_catalog_syscard_calls, plain);
    ASSERT_EQ(base.not_listed, 0u);
    Placed p;
    std::string named;
    for (uint16_t t : {0xE03F, 0xE030, 0xE033, 0xE012, 0xE01B, 0xE009}) named += jsr((uint16_t)t);
    // Outside the system card's 26 entries: not counted.
    named += jsr(0xE00A) + jsr(0xE057) + jsr(0xE006);
    p.user.push_back({at(kPatternSector, 0), named});
    // A call in the sector's trailer: counted, listed, not in user data.
    const size_t trailer = raw_at(kPatternSector, 2100);
    p.raw.push_back({trailer, jsr(0xE01B)});
    // Enough further calls that the last is the 301st.
    const size_t more = 301 - base.total - 7;
    std::string bulk;
    for (size_t i = 0; i < more; ++i) bulk += jsr(0xE054);
    p.user.push_back({at(kPatternSector + 1, 0), bulk});
    const auto cat = run<VeskarV1Track02SyscardCallCatalog>(veskar_v1_track02_catalog_syscard_calls, fixture(p));
    EXPECT_EQ(cat.total, 301u);
    EXPECT_EQ(cat.listed, 300u);
    EXPECT_EQ(cat.not_listed, 1u);
    const uint64_t per_entry[6] = {1, 1, 1, 1, 2, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cat.per_entry[i] - base.per_entry[i], per_entry[i]) << i;
    // The listing runs in image order: the placed calls after the loader's.
    const VeskarV1Track02SyscardCall &first = cat.calls[base.listed];
    EXPECT_EQ(first.target, 0xE03F);
    EXPECT_EQ(first.position, raw_at(kPatternSector, 0));
    EXPECT_EQ(first.sector, 225 + kPatternSector);
    EXPECT_EQ(first.user_offset, 0u);
    EXPECT_EQ(first.in_user_data, 1u);
    const VeskarV1Track02SyscardCall &outside = cat.calls[base.listed + 6];
    EXPECT_EQ(outside.position, trailer);
    EXPECT_EQ(outside.in_user_data, 0u);
    EXPECT_EQ(outside.user_offset, 0u);
    EXPECT_EQ(cat.calls[299].target, 0xE054);
}

TEST_F(VeskarCodeCatalogs, CdPlayCandidatesTheirModesAndTheLimit) {
    Placed p;
    std::string s;
    const size_t start = at(kPatternSector, 64);
    const std::string play = jsr(0xE03F);
    // 0: a call with its mode right before it.
    s += std::string("\xA9\x02\x85\xFF", 4) + play;
    s += std::string(32, '\xEA');
    // 1: followed by 3F E0 again: an operand table, no call.
    s += play + std::string("\x3F\xE0", 2) + std::string(32, '\xEA');
    // 2: its LDA #5 / STA $FF 29 bytes before it; 3: 30 bytes before, too far.
    s += std::string("\xA9\x05\x85\xFF", 4) + std::string(25, '\xEA') + play + std::string(32, '\xEA');
    s += std::string("\xA9\x06\x85\xFF", 4) + std::string(26, '\xEA') + play + std::string(32, '\xEA');
    // Thirteen more: the 17th candidate is neither listed nor counted.
    for (int i = 0; i < 13; ++i) s += play + std::string(32, '\xEA');
    p.user.push_back({start, s});
    const auto base = run<VeskarV1Track02CdPlayCandidates>(veskar_v1_track02_scan_cd_play_candidates, fixture({}));
    ASSERT_EQ(base.count, 0u);
    EXPECT_EQ(base.found, 0u);
    const auto cd = run<VeskarV1Track02CdPlayCandidates>(veskar_v1_track02_scan_cd_play_candidates, fixture(p));
    EXPECT_EQ(cd.found, 1u);
    EXPECT_EQ(cd.count, 16u);
    EXPECT_EQ(cd.calls, 15u);
    EXPECT_EQ(cd.calls_with_mode, 2u);
    EXPECT_EQ(cd.entries[0].position, raw_at(kPatternSector, 68));
    EXPECT_EQ(cd.entries[0].user_offset, 68u);
    EXPECT_EQ(cd.entries[0].mode, 2);
    EXPECT_EQ(cd.entries[0].mode_found, 1u);
    EXPECT_EQ(cd.entries[1].is_call, 0u);
    EXPECT_EQ(cd.entries[1].mode_found, 0u);
    EXPECT_EQ(cd.entries[2].mode, 5);
    EXPECT_EQ(cd.entries[2].mode_found, 1u);
    EXPECT_EQ(cd.entries[3].is_call, 1u);
    EXPECT_EQ(cd.entries[3].mode_found, 0u);
}

TEST_F(VeskarCodeCatalogs, VdcRegisterSelections) {
    const struct {
        const char *what;
        std::string code;
        uint32_t found, reg9, reg5, reg19, reg10_11, reg12_13;
    } cases[] = {
        {"display set-up", std::string("\x03\x09\x03\x05\x03\x0A\x03\x0B\x03\x13\x03\x09\x03\x0C", 14), 1, 1, 1, 1, 1,
         0},
        {"scroll only", std::string("\x03\x07\x03\x08\x03\x0C\x03\x0D\x03\x20", 10), 0, 0, 0, 0, 0, 1},
        {"register 10 without 11", std::string("\x03\x0A\x03\x13", 4), 1, 0, 0, 1, 0, 0},
    };
    const auto base = run<VeskarV1Track02VdcDisplayConfig>(veskar_v1_track02_extract_vdc_display_config, fixture({}));
    for (const auto &c : cases) {
        Placed p;
        p.user.push_back({at(kPatternSector, 500), c.code});
        const auto vdc = run<VeskarV1Track02VdcDisplayConfig>(veskar_v1_track02_extract_vdc_display_config, fixture(p));
        EXPECT_EQ(vdc.found, c.found) << c.what;
        EXPECT_EQ(vdc.reg9, c.reg9) << c.what;
        EXPECT_EQ(vdc.reg5, c.reg5) << c.what;
        EXPECT_EQ(vdc.reg19, c.reg19) << c.what;
        EXPECT_EQ(vdc.reg10_11, c.reg10_11) << c.what;
        EXPECT_EQ(vdc.reg12_13, c.reg12_13) << c.what;
        // Counts by register: what was placed on top of the loader's own.
        size_t placed[32] = {};
        for (size_t i = 0; i + 1 < c.code.size(); i += 2) {
            if ((uint8_t)c.code[i + 1] < 32) ++placed[(uint8_t)c.code[i + 1]];
        }
        for (uint64_t e = 0; e < vdc.entry_count; ++e) {
            size_t before = 0;
            for (uint64_t b = 0; b < base.entry_count; ++b) {
                if (base.entries[b].reg == vdc.entries[e].reg) before = base.entries[b].count;
            }
            EXPECT_EQ(vdc.entries[e].count - before, placed[vdc.entries[e].reg]) << c.what << " " << (int)vdc.entries[e].reg;
        }
    }
}

TEST_F(VeskarCodeCatalogs, JoypadMasksTheirBranchesAndTheDirectionFlag) {
    const auto base = run<VeskarV1Track02JoypadActions>(veskar_v1_track02_extract_joypad_actions, fixture({}));
    ASSERT_EQ(base.count, 0u);
    // AND #1 then BEQ; AND #2 with a BNE as the fourth byte after it; AND #4
    // with its BEQ one byte too far; AND #5 is no button mask; AND #8.
    const std::string buttons("\x29\x01\xF0\x02\xEA\xEA\x29\x02\xEA\xEA\xEA\xD0\xEA\xEA\x29\x04\xEA\xEA\xEA\xEA\xF0"
                              "\xEA\x29\x05\xEA\x29\x08\xEA\xEA\xEA\xEA\xEA",
                              32);
    Placed p;
    p.user.push_back({at(kPatternSector, 0), buttons});
    const auto joy = run<VeskarV1Track02JoypadActions>(veskar_v1_track02_extract_joypad_actions, fixture(p));
    EXPECT_EQ(joy.found, 1u);
    ASSERT_EQ(joy.count, 4u);
    EXPECT_EQ(joy.mask_or, 15);
    EXPECT_EQ(joy.direction_bits, 0u);
    const uint32_t follows[4] = {1, 1, 0, 0};
    const uint8_t masks[4] = {1, 2, 4, 8};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(joy.entries[i].mask, masks[i]);
        EXPECT_EQ(joy.entries[i].branch_follows, follows[i]) << i;
    }
    EXPECT_EQ(joy.entries[0].position, raw_at(kPatternSector, 0));
    EXPECT_EQ(joy.entries[0].sector, 225 + kPatternSector);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(joy.bits[i], 1u);

    // A direction mask above 15 sets the flag; masks past the 64th are
    // ORed in but not listed.
    std::string many;
    for (int i = 0; i < 64; ++i) many += std::string("\x29\x01\xEA", 3);
    many += std::string("\x29\x20", 2);
    Placed q;
    q.user.push_back({at(kPatternSector, 0), many});
    const auto over = run<VeskarV1Track02JoypadActions>(veskar_v1_track02_extract_joypad_actions, fixture(q));
    EXPECT_EQ(over.count, 64u);
    EXPECT_EQ(over.mask_or, 0x21);
    EXPECT_EQ(over.direction_bits, 1u);
    EXPECT_EQ(over.bits[0], 1u);
    EXPECT_EQ(over.bits[1], 0u);
}

TEST_F(VeskarCodeCatalogs, TheLoaderMustBeFound) {
    // Without the IPL information sector the loader lookup's 0 is passed on.
    std::string image = fixture({});
    image[raw_at(1, 1)] = 0;
    const std::string m = name(image);
    VeskarV1Track02PceIoCatalog io;
    EXPECT_EQ(veskar_v1_track02_catalog_pce_io(bytes(image), image.size(), m.c_str(), &io), 0);
    EXPECT_EQ(io.variant, 0u);
    VeskarV1Track02SyscardCallCatalog sc;
    EXPECT_EQ(veskar_v1_track02_catalog_syscard_calls(bytes(image), image.size(), m.c_str(), &sc), 0);
    EXPECT_EQ(sc.total, 0u);
}
