// Runtime capture frames, the VDP2 register receipt and the VDP1 command
// list finder and trace.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/zorva_runtime_capture.h"
#include "zorva/tools/zorva_saturn_capture.h"

namespace {

using gktest::ZorvaCaptureFrameParts;
using Header = gktest::ZorvaCaptureFrameParts::Vdp1Header;

// Borrows the string's storage as bytes, so the string must stay alive and unchanged while the
// pointer is in use.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// A frame whose VDP1 block starts with its own number, so a frame read
// from the wrong place shows.
ZorvaCaptureFrameParts numbered_frame(uint8_t mark, Header header = Header::V2) {
    ZorvaCaptureFrameParts f;
    f.header = header;
    // The V1 header comes without a state line, so only the other two kinds get one.
    f.state = header == Header::V1 ? "" : gktest::zorva_capture_state(0);
    // The block is 1 MiB, with the second framebuffer in its last 0x40000 bytes, from 0xC0000 on.
    f.vdp1 = std::string(0x100000, '\0');
    // The mark also keeps the block from being blank, which the usable-state test relies on. It
    // has to be nonzero for that.
    f.vdp1[0] = (char)mark;
    // The size is the sum of 512 register bytes, 0x80000 bytes of VRAM and 0x1000 bytes of CRAM,
    // in that order.
    f.vdp2 = std::string(0x81200, '\0');
    f.vdp2[0] = (char)mark;
    return f;
}

// Tests that read through the pointers of the frame keep the capture in a local string. Those that
// pass a temporary look only at the numbers and flags afterwards.
int read_frame(const std::string &capture, uint32_t ordinal, ZorvaV1SaturnRuntimeCaptureFrame *f) {
    return zorva_v1_saturn_runtime_capture_frame(u8(capture), capture.size(), ordinal, f);
}

TEST(ZorvaRuntimeCaptureFrames, ReadsEachFrameOfBothContainers) {
    // One frame of each header kind, with marks 0x11, 0x22 and 0x33. The expected mark of frame n
    // is therefore 0x11 * (n + 1), and a frame located wrongly shows up at once.
    const std::vector<ZorvaCaptureFrameParts> frames = {
        numbered_frame(0x11), numbered_frame(0x22, Header::V1), numbered_frame(0x33, Header::Raw)};
    for (bool mednafen : {false, true}) {
        const std::string capture = gktest::zorva_capture_container(mednafen, frames);
        for (uint32_t n = 0; n < 3; ++n) {
            ZorvaV1SaturnRuntimeCaptureFrame f;
            ASSERT_EQ(read_frame(capture, n, &f), 1) << n;
            EXPECT_EQ(f.ordinal, n);
            EXPECT_EQ(f.vdp1_vram[0], 0x11 * (n + 1));
            EXPECT_EQ(f.vdp2_registers[0], 0x11 * (n + 1));
            // The parts of the VDP2 block follow each other without gaps, so CRAM begins 0x80200
            // bytes after the registers.
            EXPECT_EQ(f.vdp2_vram, f.vdp2_registers + 512);
            EXPECT_EQ(f.cram, f.vdp2_registers + 512 + 0x80000);
            EXPECT_EQ(f.framebuffer1, f.vdp1_vram + 0xC0000);
            // Frame 1 is the one with the V1 header and so the only one without a state line.
            EXPECT_EQ(f.state_parsed, n == 1 ? 0u : 1u);
            EXPECT_EQ(f.container_kind, mednafen ? 2u : 1u);
            EXPECT_EQ(f.mednafen, mednafen ? 1u : 0u);
            EXPECT_EQ(f.one, 1u);
        }
        ZorvaV1SaturnRuntimeCaptureFrame f;
        // Ordinals count from 0, so 3 is the first one past the three frames.
        EXPECT_EQ(read_frame(capture, 3, &f), 0);
        // With one byte missing at the end the last frame is incomplete, and it must be refused
        // and not returned short.
        EXPECT_EQ(read_frame(capture.substr(0, capture.size() - 1), 2, &f), 0);
        EXPECT_EQ(f.found, 0u);
        // Even on a refusal the record is written: found is 0, while one is still set to 1.
        EXPECT_EQ(f.one, 1u);
    }
}

TEST(ZorvaRuntimeCaptureFrames, FrameLinesMustCountFromZero) {
    std::vector<ZorvaCaptureFrameParts> frames = {numbered_frame(1), numbered_frame(2),
                                                  numbered_frame(3)};
    // The lines now count 0, 2, 2. Frame 1 is refused because its line carries the wrong number,
    // and frame 2 because the walk cannot get past that line. A frame is never picked just because
    // its label matches.
    frames[1].ordinal = 2;
    const std::string capture = gktest::zorva_capture_container(false, frames);
    ZorvaV1SaturnRuntimeCaptureFrame f;
    EXPECT_EQ(read_frame(capture, 0, &f), 1);
    EXPECT_EQ(read_frame(capture, 1, &f), 0);
    EXPECT_EQ(read_frame(capture, 2, &f), 0);
}

TEST(ZorvaRuntimeCaptureFrames, StateLineIsOptionalOnlyAfterTheBareHeader) {
    // "VDP1_RAW" straight into the block: a frame without state.
    ZorvaCaptureFrameParts bare = numbered_frame(5, Header::Raw);
    bare.state.clear();
    ZorvaV1SaturnRuntimeCaptureFrame f;
    ASSERT_EQ(read_frame(gktest::zorva_capture_container(false, {bare}), 0, &f), 1);
    // Having no state is not an error for this header: the frame is found, but its state counts as
    // neither parsed nor usable.
    EXPECT_EQ(f.state_parsed, 0u);
    EXPECT_EQ(f.state_parsed_again, 0u);
    EXPECT_EQ(f.state_usable, 0u);
    // The mark of 5 makes the block non-blank, so the unusable state comes from the absent line
    // and not from an empty block.
    EXPECT_EQ(f.vdp1_not_blank, 1u);
    // The second version requires one.
    ZorvaCaptureFrameParts v2 = numbered_frame(5, Header::V2);
    // The same removal that the bare header tolerates makes this frame unreadable.
    v2.state.clear();
    EXPECT_EQ(read_frame(gktest::zorva_capture_container(false, {v2}), 0, &f), 0);
    // A state line with ptmr and edsr set over a non-blank block is usable.
    ZorvaCaptureFrameParts full = numbered_frame(5, Header::Raw);
    ASSERT_EQ(read_frame(gktest::zorva_capture_container(false, {full}), 0, &f), 1);
    EXPECT_EQ(f.state_usable, 1u);
    EXPECT_EQ(f.clip_present, 1u);
    // 319 is 0x13F, the last column of a 320-pixel line.
    EXPECT_EQ(f.sysclipx, 319u);
}

TEST(ZorvaRuntimeCaptureFrames, OneSeparatorByteIsLocatedTwoAreRefused) {
    // The separator is an optional single byte behind the VDP1 block. Its value does not matter: a
    // line feed is accepted just like a letter. Two bytes are refused.
    struct Case {
        std::string separator;
        int found;
    } cases[] = {{"", 1}, {"X", 1}, {"XY", 0}, {"\n", 1}};
    for (const Case &c : cases) {
        std::vector<ZorvaCaptureFrameParts> frames = {numbered_frame(1), numbered_frame(2)};
        frames[0].separator = c.separator;
        const std::string capture = gktest::zorva_capture_container(false, frames);
        ZorvaV1SaturnRuntimeCaptureFrame f;
        ASSERT_EQ(read_frame(capture, 0, &f), c.found) << c.separator.size();
        // A refused frame has no separator or successor to look at.
        if (!c.found) continue;
        if (c.separator.empty()) {
            // A null pointer means there was no separator, which differs from one that is present
            // with some value.
            EXPECT_EQ(f.separator, nullptr);
        } else {
            ASSERT_NE(f.separator, nullptr);
            // The byte directly behind the 0x100000 bytes of the block, which it is not part of.
            EXPECT_EQ(f.separator, f.vdp1_vram + 0x100000);
            EXPECT_EQ(*f.separator, (uint8_t)c.separator[0]);
        }
        // The next frame is found after it.
        EXPECT_EQ(read_frame(capture, 1, &f), 1);
        // Mark 2 proves that the reader stepped over the separator and did not land one byte off.
        EXPECT_EQ(f.vdp1_vram[0], 2);
    }
}

TEST(ZorvaRuntimeCaptureFrames, StateLineGrammar) {
    // The part that the good rows share, with its keys in a fixed order. Values are hexadecimal
    // and either case is accepted.
    const std::string head = "state=tvmr:1,fbcr:2,ptmr:3,edsr:4,lopr:5,copr:6,ret:7";
    // The system clip coordinates come as a pair or not at all, so a line with sysclipx alone is
    // refused. The fb key takes 0 or 1, an empty value is no value, and nothing may follow the
    // last one. The final row uses head.size() to pad the line with blanks to exactly 192
    // characters, whatever the length of head.
    struct Case {
        std::string line;
        int ok;
    } cases[] = {
        {head + ",fb:0", 1},
        {head + ",fb:1,sysclipx:13F,sysclipy:df", 1},
        {head + ",fb:2", 0},
        {head + ",fb:1,sysclipx:13f", 0},
        {head + ",fb:1,sysclipx:13f,sysclipy:df,", 0},
        {head + ",fb:1,sysclipx:13f,sysclipy:df x", 0},
        {head + ",fb:", 0},
        {"state=tvmr:,fbcr:2,ptmr:3,edsr:4,lopr:5,copr:6,ret:7,fb:0", 0},
        {"state=tvmr:g,fbcr:2,ptmr:3,edsr:4,lopr:5,copr:6,ret:7,fb:0", 0},
        {head + ",fb:0" + std::string(191 - head.size() - 5 + 1, ' '), 0},
    };
    for (const Case &c : cases) {
        ZorvaV1SaturnRuntimeCaptureFrame f{};
        EXPECT_EQ(parse_state(c.line.data(), c.line.size(), &f), c.ok) << c.line;
        if (c.ok) {
            // The last two keys of the shared part are read back, which shows that the values did
            // not slip by one place.
            EXPECT_EQ(f.copr, 6u);
            EXPECT_EQ(f.ret, 7u);
        }
        // In a frame: the same verdict.
        ZorvaCaptureFrameParts frame = numbered_frame(1);
        frame.state = c.line;
        // The frame has a V2 header, which requires a state line, so a line that does not parse
        // makes the whole frame unreadable.
        EXPECT_EQ(read_frame(gktest::zorva_capture_container(false, {frame}), 0, &f), c.ok)
            << c.line;
    }
}

// Sends the registers through a complete container, so the receipt sees them just as the frame
// reader hands them over. A frame that is not found is reported as a failure, but the helper still
// returns.
ZorvaV1Vdp2RegisterReceipt receipt_of(const std::string &registers, bool mednafen) {
    ZorvaCaptureFrameParts f = numbered_frame(1);
    f.vdp2 = gktest::zorva_vdp2_block(registers);
    const std::string capture = gktest::zorva_capture_container(mednafen, {f});
    ZorvaV1SaturnRuntimeCaptureFrame frame;
    ZorvaV1Vdp2RegisterReceipt r;
    EXPECT_EQ(read_frame(capture, 0, &frame), 1);
    zorva_v1_saturn_runtime_capture_vdp2_register_receipt(&frame, &r);
    return r;
}

TEST(ZorvaRuntimeCaptureRegisters, ByteOrderByPlausibility) {
    // Pairs of register offset and value. In 0x1202, bit 1 makes NBG0 a bitmap and bit 12 gives
    // NBG1 a colour count of 1. 0x0503 holds palette 3 for NBG0 in its low byte and 5 for NBG1 in
    // its high byte, and 0x0604 holds their priorities 4 and 6 the same way.
    const std::vector<std::pair<uint16_t, uint16_t>> words = {
        {0x00, 0x8000}, {0x20, 0x0001}, {0x28, 0x1202}, {0x2C, 0x0503}, {0xF8, 0x0604}};
    const ZorvaV1Vdp2RegisterReceipt big = receipt_of(gktest::zorva_vdp2_registers(words, true), false);
    EXPECT_EQ(big.valid, 1u);
    EXPECT_EQ(big.byte_order, 1u);
    EXPECT_EQ(big.tvmd, 0x8000);
    EXPECT_EQ(big.bgon, 0x0001);
    EXPECT_EQ(big.nbg0_enabled, 1u);
    EXPECT_EQ(big.nbg0_bitmap, 1u);
    EXPECT_EQ(big.nbg1_colour_count, 1u);
    EXPECT_EQ(big.nbg0_bitmap_palette, 3);
    EXPECT_EQ(big.nbg1_bitmap_palette, 5);
    EXPECT_EQ(big.nbg0_priority, 4);
    EXPECT_EQ(big.nbg1_priority, 6);
    const ZorvaV1Vdp2RegisterReceipt little =
        receipt_of(gktest::zorva_vdp2_registers(words, false), false);
    EXPECT_EQ(little.byte_order, 2u);
    // The words are the same as before but stored low byte first, so reading 0x8000 again shows
    // that the order was detected and applied.
    EXPECT_EQ(little.tvmd, 0x8000);
    // The other emulator's registers are big-endian whatever they score.
    const ZorvaV1Vdp2RegisterReceipt forced =
        receipt_of(gktest::zorva_vdp2_registers(words, false), true);
    EXPECT_EQ(forced.byte_order, 1u);
    // 0x8000 stored low byte first is 00 80, which reads as 0x0080 in big-endian order. No swap
    // took place despite the better score of the other order.
    EXPECT_EQ(forced.tvmd, 0x0080);
    // A tie (nothing plausible either way) reads little-endian.
    EXPECT_EQ(receipt_of(std::string(512, '\0'), false).byte_order, 2u);
    ZorvaV1Vdp2RegisterReceipt none;
    // Without a frame the call returns 0 but still fills the receipt, so a caller can test valid
    // afterwards.
    EXPECT_EQ(zorva_v1_saturn_runtime_capture_vdp2_register_receipt(nullptr, &none), 0);
    EXPECT_EQ(none.valid, 0u);
    EXPECT_EQ(none.one, 1u);
}

TEST(ZorvaRuntimeCaptureRegisters, PlausibilityScore) {
    // The rows show what each part adds. Setting tvmd to 0x8000 adds 3 (1 to 4, 5 to 8), and bgon
    // 1 adds 4 (1 to 5, 4 to 8). Bgon 2 scores 2 more than bgon 1, the chctla bit 0x200 adds 1
    // beside it, and the extra bgon bit 0x40 costs 1.
    struct Case {
        uint16_t tvmd, bgon, chctla;
        int score;
    } cases[] = {
        {0x8000, 0x0001, 0, 8}, {0x0000, 0x0001, 0, 5}, {0x8000, 0x0000, 0, 4},
        {0x0000, 0x0000, 0, 1}, {0x8000, 0x0002, 0, 10}, {0x8000, 0x0002, 0x200, 11},
        {0x8000, 0x0041, 0, 7},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zorva_v1_vdp2_register_plausibility(c.tvmd, c.bgon, c.chctla), c.score)
            << std::hex << c.tvmd << " " << c.bgon << " " << c.chctla;
}

// Here copr is an address divided by 8, so 0x3000 is passed as 0x600. With clip_override, 319 and
// 223 serve as the clip limits, the last pixel of a 320 by 224 screen.
int find(const std::string &vram, uint32_t copr, ZorvaV1Vdp1CommandSequence *s,
         bool clip_override = false) {
    const ZorvaV1Vdp1CommandSequenceRequest q{u8(vram), vram.size(), copr, clip_override, 319,
                                              223};
    return zorva_v1_vdp1_command_sequence_frame(&q, s);
}

TEST(ZorvaRuntimeCaptureCommandLists, FinderFollowsTheWritersList) {
    const gktest::ZorvaVdp1WriterScene scene = gktest::zorva_vdp1_writer_scene();
    ZorvaV1Vdp1CommandSequence s;
    ASSERT_EQ(find(scene.vram, scene.copr, &s), 1);
    ASSERT_EQ(s.command_count, scene.list.size());
    // The addresses must come in the order of the walk, which is not ascending: the list goes out
    // to 0x400 and returns to 0xA0.
    for (size_t i = 0; i < scene.list.size(); ++i) EXPECT_EQ(s.addresses[i], scene.list[i]) << i;
    EXPECT_EQ(s.drawing_count, 3u);
    EXPECT_EQ(s.system_clip_count, 1u);
    EXPECT_EQ(s.user_clip_count, 1u);
    EXPECT_EQ(s.local_count, 1u);
    EXPECT_EQ(s.end_address, 0x220u);
    EXPECT_EQ(s.clip_present, 1u);
    EXPECT_EQ(s.user_clip_x2, 300u);
    EXPECT_EQ(s.first_local_x, 16);
    // Local coordinates are in force from their command on.
    EXPECT_EQ(s.local_flag[1], 0u);
    EXPECT_EQ(s.local_flag[3], 1u);
    // Entry 8 lies behind the call and its return, so the local coordinates set early in the list
    // are still in force there.
    EXPECT_EQ(s.local_y[8], 8);
    // COPR elsewhere: no list passes it.
    EXPECT_EQ(find(scene.vram, 0x1000 / 8, &s), 0);
    // The copr must be a multiple of 4 and the VRAM whole.
    EXPECT_EQ(find(scene.vram, 2, &s), 0);
    // 0x40000 is only half of the 0x80000 bytes of VDP1 VRAM.
    EXPECT_EQ(find(scene.vram.substr(0, 0x40000), 0, &s), 0);
}

TEST(ZorvaRuntimeCaptureCommandLists, MoreDrawingWinsThenFewerCommands) {
    using gktest::ZorvaVdp1CommandWords;
    // The control word combines the command code in its low bits with the jump mode above: 0x1000
    // follows the link, 0x4000 skips the command and 0x8000 ends the list. Code 9 is the system
    // clip, 10 the local coordinates, and 0 and 2 are sprites. Links count in units of 8 bytes.
    auto command = [](uint16_t control, uint16_t link = 0) {
        ZorvaVdp1CommandWords c;
        c.control = control;
        c.link = link;
        return c;
    };
    // List A from 0x1000: clip, local, two sprites, jump to the shared
    // tail at 0x3000 (COPR) and END. List B from 0x2000: clip, local, one
    // sprite, the same tail. List C from 0x4000: clip, local, two sprites
    // and padding commands before the tail.
    std::string vram(0x80000, '\0');
    auto put = [&](uint32_t at, ZorvaVdp1CommandWords c) { gktest::zorva_put_vdp1_command(&vram, at, c); };
    put(0x1000, command(9));
    put(0x1020, command(10));
    put(0x1040, command(2));
    // The jump is part of the second sprite's own command and adds no entry of its own. List A is
    // therefore two set-up commands, two sprites and END, five in all.
    put(0x1060, command(0x1000 | 2, 0x3000 / 8));
    put(0x2000, command(9));
    put(0x2020, command(10));
    put(0x2040, command(0x1000 | 2, 0x3000 / 8));
    put(0x4000, command(9));
    put(0x4020, command(10));
    // Skipped sprites lengthen the walk but draw nothing. List C thus ties with A at two drawings
    // and has seven commands against five.
    put(0x4040, command(0x4000 | 0));
    put(0x4060, command(0x4000 | 0));
    put(0x4080, command(2));
    put(0x40A0, command(0x1000 | 2, 0x3000 / 8));
    put(0x3000, command(0x8000));
    ZorvaV1Vdp1CommandSequence s;
    ASSERT_EQ(find(vram, 0x3000 / 8, &s), 1);
    // B is the shortest full list with four commands but draws only one sprite, so drawings are
    // compared first. A then beats C by its length.
    EXPECT_EQ(s.first_address, 0x1000u);
    EXPECT_EQ(s.drawing_count, 2u);
    EXPECT_EQ(s.command_count, 5u);
    // Without clipping a list qualifies only under the override.
    put(0x1000, command(0x4000 | 0));
    // Each clip command becomes a skipped one, so none of the three lists sets a clip any longer.
    put(0x2000, command(0x4000 | 0));
    put(0x4000, command(0x4000 | 0));
    EXPECT_EQ(find(vram, 0x3000 / 8, &s), 0);
    // Under it the shortest of the two-sprite walks wins: the one that
    // starts at A's local coordinates.
    ASSERT_EQ(find(vram, 0x3000 / 8, &s, true), 1);
    // The walk from here has the local coordinates, two sprites and END, which is four commands.
    // Starting at 0x1000 would add the skipped one.
    EXPECT_EQ(s.first_address, 0x1020u);
    EXPECT_EQ(s.command_count, 4u);
    // No clip command is left in this walk, so the clip comes from the request.
    EXPECT_EQ(s.clip_present, 1u);
}

TEST(ZorvaRuntimeCaptureCommandLists, LoopsAndStrayDrawingEndTheWalk) {
    gktest::ZorvaVdp1WriterScene scene = gktest::zorva_vdp1_writer_scene();
    // The jump at 0xA0 turned back to the list's start: a loop, no END.
    gktest::ZorvaVdp1CommandWords back;
    // Skip and jump together: the command itself does nothing, but the walk still follows its link
    // to address 0.
    back.control = 0x4000 | 0x1000;
    back.link = 0;
    gktest::zorva_put_vdp1_command(&scene.vram, 0xA0, back);
    ZorvaV1Vdp1CommandSequence s;
    EXPECT_EQ(find(scene.vram, scene.copr, &s), 0);
    // The finder must give up on the loop by itself and report that nothing was found.
    EXPECT_EQ(s.found, 0u);
    // A sprite before any local coordinates ends the walk too.
    scene = gktest::zorva_vdp1_writer_scene();
    // The walk still passes this entry but does not carry it out, so the sprites behind it have no
    // local coordinates. The scene was built afresh, because the loop above had changed its VRAM.
    gktest::ZorvaVdp1CommandWords local;
    local.control = 0x4000 | 10;  // the local-coordinate command skipped
    gktest::zorva_put_vdp1_command(&scene.vram, 0x40, local);
    EXPECT_EQ(find(scene.vram, scene.copr, &s), 0);
}

// Unlike the finder, the trace searches for nothing: it is given the addresses and confirms that
// the commands in VRAM lead from each one to the next.
TEST(ZorvaRuntimeCaptureCommandLists, TraceChecksTheGivenOrder) {
    const gktest::ZorvaVdp1WriterScene scene = gktest::zorva_vdp1_writer_scene();
    std::vector<uint32_t> list = scene.list;
    ZorvaV1Vdp1CommandSequence s;
    ASSERT_EQ(zorva_v1_vdp1_command_sequence_trace(u8(scene.vram), scene.vram.size(), list.data(),
                                                   (uint32_t)list.size(), &s),
              1);
    EXPECT_EQ(s.drawing_count, 3u);
    // Entry 5 is 0x400, inside the called part of the list, and the local coordinates set before
    // the call apply there too.
    EXPECT_EQ(s.local_x[5], 16);
    EXPECT_EQ(s.user_clip_y1, 4u);
    // Each list breaks one rule. The first two do not follow the links around the call at 0x80.
    // The next two end one entry too early or too late, as END stands at 0x220. {0x200, 0x220} is
    // linked correctly but begins behind the local coordinates, and 0x21 is not a multiple of the
    // 32-byte command size.
    struct Case {
        const char *what;
        std::vector<uint32_t> list;
    } cases[] = {
        {"two swapped", {0x00, 0x20, 0x40, 0x60, 0x80, 0x420, 0x400, 0xA0, 0x200, 0x220}},
        {"the return skipped", {0x00, 0x20, 0x40, 0x60, 0x80, 0x400, 0xA0, 0x200, 0x220}},
        {"stops before END", {0x00, 0x20, 0x40, 0x60, 0x80, 0x400, 0x420, 0xA0, 0x200}},
        {"runs past END", {0x00, 0x20, 0x40, 0x60, 0x80, 0x400, 0x420, 0xA0, 0x200, 0x220, 0x240}},
        {"no local coordinates", {0x200, 0x220}},
        {"unaligned", {0x00, 0x21}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zorva_v1_vdp1_command_sequence_trace(u8(scene.vram), scene.vram.size(),
                                                       c.list.data(), (uint32_t)c.list.size(), &s),
                  0)
            << c.what;
}

}  // namespace
