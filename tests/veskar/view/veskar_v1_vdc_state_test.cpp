// The VDC state text, its derived sizes, and the identity-checked load that
// takes only the game's 320x200 screen over a 64x64 map.
#include "veskar/view/veskar_v1_vdc_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"

namespace {

// The defaults describe the accepted game screen, so a case changes just the register it is about.
// The magic and its line end take 30 characters, which is why one case cuts the text at 30 to swap
// the magic.
std::string state(const char *mwr = "0050", const char *hdr = "0027", const char *vdr = "00c7",
                  const char *tail = "\n") {
    return std::string("GLIMMERAK_VESKAR_VDC_STATE_V1\nvdc=0 bxr=0010 byr=0020 mwr=") + mwr +
           " hsr=0202 hdr=" + hdr + " vsr=0f02 vdr=" + vdr + " vcr=0003 cr=00cc" + tail;
}

TEST(VeskarVdcState, ParsesTheLinesAndDerivesTheSizes) {
    VeskarV1VdcState s;
    const std::string good = state();
    ASSERT_EQ(veskar_v1_vdc_state_parse(good.data(), good.size(), &s), 0);
    EXPECT_EQ(s.bxr, 0x10);
    EXPECT_EQ(s.cr, 0xCC);
    // Bits 4 and 5 of mwr give the map width and bit 6 the height: 0x0050 is 64x64, 0x0000 is
    // 32x32 and 0x0070 is 128x64.
    EXPECT_EQ(s.bat_width, 64);
    EXPECT_EQ(s.bat_height, 64);
    // The low part of hdr is the width in tiles less one: 0x27 is 39, so 40 tiles of 8 pixels make
    // 320, and 0x1f makes 256. vdr is the line count less one, so 0xc7 gives 200 and 0xdf gives
    // 224.
    EXPECT_EQ(s.screen_width, 320);
    EXPECT_EQ(s.screen_height, 200);
    EXPECT_EQ(veskar_v1_vdc_state_is_game_screen(&s), 1);

    // Parsing and fitting the game are separate answers: a 32x32 map parses with result 0 yet is
    // not the game's screen.
    struct Case {
        std::string text;
        int result;
        int game_screen;
    } cases[] = {
        // Every line matches as a whole: a carriage return, a line of
        // blanks or an empty line is a line of no kind.
        {state("0050", "0027", "00c7", "\r\n"), -1, 0},
        {state("0050", "0027", "00c7", "\n \t\n"), -1, 0},
        {state("0050", "0027", "00c7", "\n\n"), -1, 0},
        {state("0050", "0027", "00c7", "\nsnapshot_frame_end=8580\n"), 0, 1},
        {state("0000"), 0, 0},                    // 32x32 map
        {state("0070"), 0, 0},                    // 128x64 map
        {state("0050", "001f"), 0, 0},            // 256 pixels
        {state("0050", "0027", "00df"), 0, 0},    // 224 lines
        {state("0050", "0027", "0200"), -1, 0},   // more lines than the limit
        {state("0050", "0027", "00c7", "\nextra\n"), -1, 0},
        {state("0050", "0027", "00c7", ""), 0, 1},
        {"GLIMMERAK_VESKAR_VDC_STATE_V2\n" + state().substr(30), -1, 0},
        {"GLIMMERAK_VESKAR_VDC_STATE_V1\nvdc=0 bxr=0010 byr=0020 mwr=0050\n", -1, 0},
        {"GLIMMERAK_VESKAR_VDC_STATE_V1", -1, 0},
        {std::string("GLIMMERAK_VESKAR_VDC_STATE_V1\n\0", 31), -1, 0},
    };
    for (const Case &c : cases) {
        VeskarV1VdcState got;
        // The size is passed along with the data because one text holds a zero byte, where a C
        // string would end.
        EXPECT_EQ(veskar_v1_vdc_state_parse(c.text.data(), c.text.size(), &got), c.result)
            << c.text;
        if (c.result == 0) EXPECT_EQ(veskar_v1_vdc_state_is_game_screen(&got), c.game_screen);
    }
}

TEST(VeskarVdcState, LoadChecksTheIdentityThenTheScreen) {
    gktest::TempDir dir;
    const std::string path = dir.file("trace.vdc-state");
    // make_unique zeroes the viewport, so vdc_state_loaded starts at 0 and the check after the
    // refused loads means something.
    auto vp = std::make_unique<VeskarVp>();

    ASSERT_TRUE(gktest::write_file(path, ""));
    EXPECT_EQ(veskar_vram_trace_fnv1a_file(path.c_str()), 0x811C9DC5u);  // the offset basis
    ASSERT_TRUE(gktest::write_file(path, "a"));
    // The FNV-1a step for one byte: the offset basis xor 0x61, times the prime 0x01000193, kept to
    // 32 bits.
    EXPECT_EQ(veskar_vram_trace_fnv1a_file(path.c_str()), 0xE40C292Cu);
    // An unreadable file hashes to 0, and the load below refuses 0 as an identity, so the two
    // cannot meet and pass as a match.
    EXPECT_EQ(veskar_vram_trace_fnv1a_file(dir.file("absent").c_str()), 0u);

    ASSERT_TRUE(gktest::write_file(path, state()));
    const uint32_t id = veskar_vram_trace_fnv1a_file(path.c_str());
    // The refusals run before the good load, while the flag is still 0.
    EXPECT_EQ(veskar_v1_vdc_state_load_verified(vp.get(), path.c_str(), id ^ 1), -1);
    EXPECT_EQ(veskar_v1_vdc_state_load_verified(vp.get(), path.c_str(), 0), -1);
    EXPECT_EQ(vp->vdc_state_loaded, 0u);
    EXPECT_EQ(veskar_v1_vdc_state_load_verified(vp.get(), path.c_str(), id), 0);
    EXPECT_EQ(vp->vdc_state_loaded, 1u);
    EXPECT_EQ(vp->vdc_registers[5], 0xCC);
    EXPECT_EQ(vp->screen_width, 320);

    // A matching identity does not make another geometry acceptable.
    for (const std::string &other : {state("0000"), state("0050", "001f")}) {
        // A new viewport for each text, because vp already holds a loaded state from the success
        // above.
        auto fresh = std::make_unique<VeskarVp>();
        ASSERT_TRUE(gktest::write_file(path, other));
        const uint32_t other_id = veskar_vram_trace_fnv1a_file(path.c_str());
        EXPECT_EQ(veskar_v1_vdc_state_load_verified(fresh.get(), path.c_str(), other_id), -1);
        EXPECT_EQ(fresh->vdc_state_loaded, 0u);
    }
}

// The viewport's own reading of a capture's state file: the magic first,
// the registers second, then nothing but blanks and line ends.
TEST(VeskarVdcState, CaptureFormTakesTheTwoLinesInOrder) {
    // Neither string carries a line end, so the cases can join them in either order and with
    // either kind of ending. substr(5) cuts off "vdc=0" to put another VDC number in its place.
    const std::string regs = "vdc=0 bxr=0010 byr=0020 mwr=0050 hsr=0202 hdr=0027 vsr=0f02 vdr=00c7 vcr=0003 cr=00cc";
    const std::string magic = "GLIMMERAK_VESKAR_VDC_STATE_V1";
    // Differs from the plain parser both ways: carriage returns and trailing blank lines pass here
    // and are refused there, while a snapshot_frame_end line passes there and is refused here.
    const struct {
        const char *name;
        std::string text;
        int result;
    } cases[] = {
        {"plain", state(), 0},
        {"carriage returns", magic + "\r\n" + regs + "\r\n", 0},
        {"blank lines after", state("0050", "0027", "00c7", "\n \t\n\n"), 0},
        {"no line end at the end", state("0050", "0027", "00c7", ""), 0},
        {"upper-case digits", state("0050", "0027", "00C7"), 0},
        {"a frame line after", state("0050", "0027", "00c7", "\nsnapshot_frame_end=8580\n"), -1},
        {"registers before the magic", regs + "\n" + magic + "\n", -1},
        {"a value of five digits", magic + "\nvdc=0 bxr=00010 byr=0020 mwr=0050 hsr=0202 hdr=0027 vsr=0f02 vdr=00c7 "
                                           "vcr=0003 cr=00cc\n", -1},
        {"a second VDC", magic + "\nvdc=1" + regs.substr(5) + "\n", -1},
        {"eight values", magic + "\nvdc=0 bxr=0010 byr=0020 mwr=0050 hsr=0202 hdr=0027 vsr=0f02 vdr=00c7 vcr=0003\n", -1},
        {"another magic", "GLIMMERAK_VESKAR_VDC_STATE_V2\n" + regs + "\n", -1},
        {"the magic alone", magic + "\n", -1},
        {"a zero byte after", state() + std::string(1, '\0'), -1},
        {"text after", state() + "x", -1},
        {"more lines than the limit", state("0050", "0027", "0200"), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VeskarV1VdcState got;
        // ASSERT stops at a wrong result, so got is not read unless the parse really filled it.
        ASSERT_EQ(veskar_v1_vdc_state_parse_capture(c.text.data(), c.text.size(), &got), c.result);
        if (c.result == 0) {
            EXPECT_EQ(got.cr, 0xCC);
            EXPECT_EQ(veskar_v1_vdc_state_is_game_screen(&got), 1);
        }
    }

    // The load reads the file in the capture's form.
    gktest::TempDir dir;
    const std::string path = dir.file("trace.vdc-state");
    // The same texts go through a file, with the identity computed from what was just written, so
    // the form of the text decides. The results can be shared because each accepted text also
    // describes the game's screen, which the load demands as well.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(gktest::write_file(path, c.text));
        auto vp = std::make_unique<VeskarVp>();
        EXPECT_EQ(veskar_v1_vdc_state_load_verified(vp.get(), path.c_str(), veskar_vram_trace_fnv1a_file(path.c_str())),
                  c.result);
    }
}

}  // namespace
