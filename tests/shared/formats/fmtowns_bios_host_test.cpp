/*
 * Exercises the bound BIOS host through its public calls and pins the negative answer each kind of
 * failure gives. The binding and the font ROM are state held outside the tests, so the fixture
 * clears both around each test. Calls go to whichever host is bound: the built-in shim, which
 * answers glyph fetches from the loaded ROM, or a host whose callbacks are defined here. In these
 * tests -1 means no host or no ROM, -2 an unknown service number, -3 a bad argument, -4 a call the
 * host does not offer and -5 a character without a glyph.
 */
#include "shared/formats/fmtowns_bios_host.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every test starts and ends with nothing bound and no ROM.
class FmtownsBios : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // A test may bind a host that is its own local variable, so the binding must be gone before
    // the next test or calls would go through a dangling pointer.
    static void reset() {
        fmtowns_bios_host_unbind_pc34();
        fmtowns_tbios_shim_load_rom_pc34(nullptr, 0);
    }
};

// A ROM whose glyph i begins with its own index, so a fetched glyph tells
// which one it was.
std::vector<uint8_t> numbered_rom() {
    // A glyph is 32 bytes, two for each of its 16 rows. Glyph 1026 (0x0402) starts with 04 02, and
    // 0xA5 in its last byte shows that the copy ran to the end.
    std::vector<uint8_t> rom(FMTOWNS_FONT_ROM_SIZE, 0);
    for (uint32_t i = 0; i < FMTOWNS_FONT_ROM_GLYPHS; ++i) {
        rom[32 * i] = (uint8_t)(i >> 8);
        rom[32 * i + 1] = (uint8_t)i;
        rom[32 * i + 31] = 0xA5;
    }
    return rom;
}

int glyph(uint8_t lead, uint8_t trail, size_t capacity = 32, uint32_t *index = nullptr) {
    // The buffer is larger than any capacity passed here, so a small capacity tests the callee's
    // check without a real shortage.
    std::vector<uint8_t> out(64, 0);
    size_t size = 0;
    uint32_t w = 0, h = 0;
    int r = fmtowns_bios_host_fetch_sjis_glyph_pc34(lead, trail, out.data(), capacity, &size, &w, &h);
    if (r == 0) {
        EXPECT_EQ(size, 32u);
        EXPECT_EQ(w, 16u);
        EXPECT_EQ(h, 16u);
        EXPECT_EQ(out[31], 0xA5);
        if (index) *index = (uint32_t)(out[0] << 8 | out[1]);
    }
    return r;
}

int service_seen = 0;
// The two pointers carry different numbers, 42 through data and 5 through context, so a mix-up
// would show in both the answer and service_seen.
int a_service(void *data, void *context) {
    service_seen = *static_cast<int *>(context);
    return *static_cast<int *>(data);
}
int a_read(void *, uint16_t port, uint8_t *out) {
    *out = (uint8_t)port;
    return 7;
}

TEST_F(FmtownsBios, NothingBoundAnswersMinusOne) {
    int context = 0;
    uint8_t byte = 0, out[32];
    EXPECT_EQ(fmtowns_bios_host_current_pc34(), nullptr);
    EXPECT_EQ(fmtowns_bios_host_call_pc34(0x20, &context), -1);
    EXPECT_EQ(fmtowns_bios_host_io_read_u8_pc34(0x60, &byte), -1);
    EXPECT_EQ(fmtowns_bios_host_io_write_u8_pc34(0x60, 1), -1);
    EXPECT_EQ(fmtowns_bios_host_fetch_sjis_glyph_pc34(0x81, 0x40, out, 32, nullptr, nullptr, nullptr), -1);
}

TEST_F(FmtownsBios, TheShimServesGlyphsOnly) {
    const FmtownsBiosHost *shim = fmtowns_tbios_shim_host_pc34();
    EXPECT_EQ(fmtowns_bios_host_bind_pc34(shim), nullptr);
    EXPECT_EQ(fmtowns_bios_host_current_pc34(), shim);
    int context = 0;
    uint8_t byte = 0;
    EXPECT_EQ(fmtowns_bios_host_call_pc34(0x40, &context), -4);
    EXPECT_EQ(fmtowns_bios_host_io_read_u8_pc34(0x60, &byte), -4);
    EXPECT_EQ(fmtowns_bios_host_io_write_u8_pc34(0x60, 1), -4);
    EXPECT_EQ(glyph(0x81, 0x40), -1) << "no ROM installed";

    std::vector<uint8_t> rom = numbered_rom();
    std::vector<uint8_t> short_rom(FMTOWNS_FONT_ROM_SIZE - 1, 0);
    EXPECT_EQ(fmtowns_tbios_shim_load_rom_pc34(short_rom.data(), short_rom.size()), 0);
    EXPECT_EQ(fmtowns_tbios_shim_has_rom_pc34(), 0);
    ASSERT_EQ(fmtowns_tbios_shim_load_rom_pc34(rom.data(), rom.size()), 1);
    EXPECT_EQ(fmtowns_tbios_shim_load_rom_pc34(short_rom.data(), short_rom.size()), 0);
    EXPECT_EQ(fmtowns_tbios_shim_has_rom_pc34(), 1) << "a wrong size keeps the ROM in place";

    // The index splits the cell number: row 0x21, cell 0x21 gives 32 + 1 = 33, while cell 0x7E of
    // that row gives 32 + 30 + 0x100 = 318.
    struct Case {
        uint8_t lead, trail;
        int result;
        uint32_t index;
    } cases[] = {
        {0x81, 0x40, 0, 33},     // row 0x21, cell 0x21
        {0x88, 0x9F, 0, 1026},   // row 0x30, cell 0x22
        {0x81, 0x7F, -5, 0},
        {0xA0, 0x40, -5, 0},
        {0x81, 0x3F, -5, 0},
        {0x81, 0xFD, -5, 0},
        {0x81, 0x9E, 0, 32 + 30 + 0x100},  // row 0x21, cell 0x7E
        {0x81, 0x9F, 0, 64 + 2},           // row 0x22, cell 0x22
        {0x81, 0xA0, 0, 64 + 3},           // row 0x22, cell 0x23
        {0xEF, 0xFC, -5, 0},               // cell 0x7F
        {0xEF, 0xE0, -5, 0},               // row 0x7E, cell 0x63: past the ROM
        {0x84, 0x9F, -5, 0},               // row 0x28, cell 0x22: before it
    };
    for (const Case &c : cases) {
        // A refused fetch leaves this at 9999, so the index is compared after a success.
        uint32_t index = 9999;
        EXPECT_EQ(glyph(c.lead, c.trail, 32, &index), c.result) << std::hex << (int)c.lead << " " << (int)c.trail;
        if (c.result == 0) {
            EXPECT_EQ(index, c.index) << std::hex << (int)c.lead << " " << (int)c.trail;
        }
    }
    EXPECT_EQ(glyph(0x81, 0x40, 31), -3) << "capacity below 32";
    EXPECT_EQ(glyph(0x81, 0x7F, 31), -5) << "the character is checked first";
    EXPECT_EQ(glyph(0x81, 0x40, 0), -3);

    // Null with size 0 removes the ROM and counts as success, unlike a wrong size. The shim stays
    // bound, so the -1 below comes from the missing ROM.
    ASSERT_EQ(fmtowns_tbios_shim_load_rom_pc34(nullptr, 0), 1);
    EXPECT_EQ(fmtowns_tbios_shim_has_rom_pc34(), 0);
    EXPECT_EQ(glyph(0x81, 0x40), -1);
}

TEST_F(FmtownsBios, AHostOfItsOwn) {
    int answer = 42;
    FmtownsBiosHost host = {};
    host.data = &answer;
    host.service_0x48 = a_service;
    host.io_read_u8 = a_read;
    fmtowns_bios_host_bind_pc34(&host);
    int context = 5;
    EXPECT_EQ(fmtowns_bios_host_call_pc34(0x48, &context), 42) << "the callback's answer unchanged";
    EXPECT_EQ(service_seen, 5);
    // 0x20 is a known service without a callback in this host; 0x21 is not a service number at
    // all.
    EXPECT_EQ(fmtowns_bios_host_call_pc34(0x20, &context), -4);
    EXPECT_EQ(fmtowns_bios_host_call_pc34(0x21, &context), -2);
    EXPECT_EQ(fmtowns_bios_host_call_pc34(0x21, nullptr), -3) << "the context is checked first";
    uint8_t byte = 0;
    EXPECT_EQ(fmtowns_bios_host_io_read_u8_pc34(0x1234, &byte), 7);
    EXPECT_EQ(byte, 0x34);
    // a_read writes through its pointer unchecked, so the null must be caught before the callback
    // runs.
    EXPECT_EQ(fmtowns_bios_host_io_read_u8_pc34(0x1234, nullptr), -3);
    // Binding null hands back the previous host and leaves nothing bound, hence the -1 that
    // follows.
    EXPECT_EQ(fmtowns_bios_host_bind_pc34(nullptr), &host);
    EXPECT_EQ(fmtowns_bios_host_call_pc34(0x48, &context), -1);
}

}  // namespace
