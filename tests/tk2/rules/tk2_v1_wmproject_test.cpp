/*
 * Checks small, separate rules that take plain values and write their answers through pointers:
 * walking delay, strength, command checks, centred text, global variables, palette conversion and
 * item icons. The return value mostly tells whether the call was accepted, while the answer itself
 * is in the output, so the tests check both. Outputs are often preset to values the rule would not
 * give, which exposes a call that writes nothing.
 */
#include "tk2/rules/tk2_v1_wmproject.h"

#include <gtest/gtest.h>

#include <cstring>

// Odd delays above 1 are rounded up to even ones. The speed is subtracted before that: load 125
// gives 5, speed -1 makes it 6, and no rounding is needed. Speed 3 at half load would give 2 - 3 =
// -1, which is held at 1. The two variants differ at load 70 of 100: 4 normally, 2 for dos. A
// maximum load of 0 is refused with delay 1, unless fast walking answers first.
TEST(Tk2Wmproject, WalkDelays) {
    struct Case {
        bool dos;
        int32_t max_load, load;
        uint8_t wound;
        int8_t speed;
        int32_t fast;
        int result, delay;
    } cases[] = {
        {false, 100, 50, 0, 0, 0, 1, 2},     {false, 100, 70, 0, 0, 0, 1, 4},   // 3 rounds up
        {false, 100, 100, 0, 0, 0, 1, 4},    {false, 100, 125, 0, 0, 0, 1, 6},  // 5 rounds up
        {true, 3, 1, 0, 0, 0, 1, 4},         {true, 100, 70, 0, 0, 0, 1, 2},
        {false, 100, 100, 0x20, 0, 0, 1, 6},  // wounded feet at the limit
        {false, 100, 50, 0x20, 0, 0, 1, 4},   // below it: 2 + 1, rounded
        {false, 100, 50, 0, 3, 0, 1, 1},     {false, 100, 125, 0, -1, 0, 1, 6},
        {false, 0, 50, 0, 0, 0, 0, 1},       {false, 0, 50, 0, 0, 2, 1, 1},  // fast walk first
    };
    for (const Case &c : cases) {
        int32_t d = -9;
        const int r = c.dos ? tk2_v1_wmproject_calc_player_walk_delay_dos(
                                  c.max_load, c.load, c.wound, c.speed, c.fast, &d)
                            : tk2_v1_wmproject_calc_player_walk_delay(c.max_load, c.load, c.wound,
                                                                      c.speed, c.fast, &d);
        EXPECT_EQ(r, c.result) << c.max_load << " " << c.load;
        EXPECT_EQ(d, c.delay) << c.max_load << " " << c.load << (c.dos ? " dos" : "");
    }
}

TEST(Tk2Wmproject, Strength) {
    // Packs the strength into the upper 16 bits, the hand into bits 8 to 15 and the wounds into
    // the low byte. A negative strength keeps its 16-bit form, so -40 is stored as 0xFFD8.
    auto packed = [](int s, uint8_t wound, uint8_t hand) {
        return ((uint32_t)(uint16_t)(int16_t)s << 16) | (uint32_t)hand << 8 | wound;
    };
    const int32_t values[4] = {1, 2, 3, 4};
    // Strength is halved, and halved again if the acting hand is wounded: 150 gives 75, then 37.
    // Wound bit 1 belongs to hand 0 and bit 2 to hand 1. The result stays between 0 and 100, so
    // 250 gives 100 instead of 125 and -40 gives 0.
    struct Case {
        uint32_t packed;
        int32_t max_load, strength, result;
    } cases[] = {
        {packed(250, 0, 0), 100, 100, 1},
        {packed(150, 2, 1), 100, 37, 1},  // the action hand wounded
        {packed(150, 1, 1), 100, 75, 1},
        {packed(150, 1, 0), 100, 37, 1},  // the other hand's bit
        {packed(-40, 0, 0), 100, 0, 1},
        {packed(150, 0, 0), 0, 0, 0},
    };
    for (const Case &c : cases) {
        int32_t s = -1;
        Tk2StrengthReceipt r;
        EXPECT_EQ(tk2_v1_wmproject_compute_player_attack_or_throw_strength(
                      7, c.max_load, 9, 10, 11, values, c.packed, &s, &r),
                  c.result);
        EXPECT_EQ(s, c.strength) << std::hex << c.packed;
        // The receipt repeats the inputs even for the refused row with a maximum load of 0.
        EXPECT_EQ(r.values[3], 4);
        EXPECT_EQ(r.weight, 9);
    }
}

TEST(Tk2Wmproject, CommandCharactersAndHands) {
    // Characters are restricted only when both enable and mode are 1, which is why 'x' passes in
    // the first two rows. After that the answer depends on the state and on whether something is
    // held. With something held, the code matters too: in state 2, '-' is valid with 51 but not
    // with 50.
    struct Case {
        char c;
        int enable, mode, state, holding, code;
        uint16_t link;
        int valid;
    } cases[] = {
        {'x', 0, 1, 0, 0, 0, 0xFFFF, 1},  {'x', 1, 0, 0, 0, 0, 0xFFFF, 1},  // not in mode 1
        {'/', 1, 1, 1, 0, 0, 0xFFFF, 1},  {',', 1, 1, 2, 0, 0, 0xFFFF, 1},
        {'-', 1, 1, 1, 0, 0, 0xFFFF, 0},  {'-', 1, 1, 1, 0, 0, 0x0400, 1},  // '-' needs a link
        {'/', 1, 1, 3, 0, 0, 0xFFFF, 0},  {'0', 1, 1, 1, 1, 0, 0xFFFF, 1},
        {'.', 1, 1, 2, 1, 50, 0xFFFF, 1}, {'.', 1, 1, 1, 1, 50, 0xFFFF, 0},
        {'-', 1, 1, 2, 1, 51, 0xFFFF, 1}, {'-', 1, 1, 2, 1, 50, 0xFFFF, 0},
    };
    for (const Case &c : cases) {
        Tk2CommandValidResult r{};
        // The return value only says that the question was answered; an invalid command still
        // returns 1.
        ASSERT_EQ(tk2_v1_wmproject_2759_01fe_command_valid(c.c, c.enable, c.mode, c.state,
                                                           c.holding, c.code, c.link, &r),
                  1);
        EXPECT_EQ(r.valid, c.valid) << c.c << " state " << c.state;
    }
    EXPECT_EQ(tk2_v1_wmproject_2759_01fe_command_valid('/', 0, 0, 0, 0, 0, 0, nullptr), 0);

    const int16_t keys[3] = {5, 9, 12};
    Tk2HandActivationResult h;
    ASSERT_EQ(tk2_v1_wmproject_2759_0e93_hand_activation(9, 1, keys, 3, &h), 1);
    EXPECT_EQ(h.index, 1);
    // The key 9 is in the list, so only the cleared enable argument can make this search fail.
    tk2_v1_wmproject_2759_0e93_hand_activation(9, 0, keys, 3, &h);
    EXPECT_EQ(h.found, 0);
    tk2_v1_wmproject_2759_0e93_hand_activation(7, 1, keys, 3, &h);
    EXPECT_EQ(h.index, -1);
}

TEST(Tk2Wmproject, CentredTextGlobalsAndPalette) {
    Tk2CenteredTextResult t;
    const uint8_t word[] = {'A', 'b', '{'};
    ASSERT_EQ(tk2_v1_wmproject_24a5_0732_draw_centered_vp_str(100, 5, word, 3, 0, &t), 1);
    // The two leading bytes are added by the function. The shifted characters wrap at 256: 'A' is
    // 65 + 192 = 257, stored as 1, and '{' is 123 + 160 = 283, stored as 27. The final 0 ends the
    // text.
    const uint8_t want[] = {0x02, 0x20, (uint8_t)('A' + 192), 'b', (uint8_t)('{' + 160), 0};
    EXPECT_EQ(std::memcmp(t.text, want, sizeof want), 0);
    EXPECT_EQ(t.left, 100 - 5 / 2);
    uint8_t long_text[300];
    std::memset(long_text, 'a', sizeof long_text);
    // Either value of the last argument cuts 300 characters to a length of 199, leaving index 199
    // for the closing zero.
    ASSERT_EQ(tk2_v1_wmproject_24a5_0732_draw_centered_vp_str(0, 0, long_text, 300, 1, &t), 1);
    EXPECT_EQ(t.length, 199);
    ASSERT_EQ(tk2_v1_wmproject_24a5_0732_draw_centered_vp_str(0, 0, long_text, 300, 0, &t), 1);
    EXPECT_EQ(t.length, 199);
    EXPECT_EQ(t.text[199], 0);
    EXPECT_EQ(tk2_v1_wmproject_24a5_0732_draw_centered_vp_str(0, 0, long_text, 0, 0, &t), 0);

    // The rows share these variables and must run in order. Variable 1 goes from 5 to 9 by adding
    // 4, then to -1 by subtracting 10. Variable 0 is set to 1 and toggled twice. Operation 7 and
    // index 3 are refused.
    int32_t vars[3] = {0, 5, 9};
    struct Op {
        int index, operation;
        int32_t operand, result, value;
    } ops[] = {{0, 0, 0, 1, 1},   {0, 2, 0, 1, 0}, {0, 2, 0, 1, 1}, {1, 3, 4, 1, 9},
               {1, 4, 10, 1, -1}, {2, 5, 7, 1, 9}, {2, 6, 7, 1, 7}, {2, 1, 0, 1, 0},
               {2, 7, 3, 0, 0},   {3, 6, 3, 0, 0}};
    for (const Op &o : ops) {
        EXPECT_EQ(tk2_v1_wmproject_update_glob_var(o.index, o.operation, o.operand, vars, 3),
                  o.result);
        int ok = 0;
        if (o.result) {
            EXPECT_EQ(tk2_v1_wmproject_get_glob_var(o.index, vars, 3, &ok), o.value);
        }
    }
    // Preset to 1, so the failed read has to clear it.
    int ok = 1;
    EXPECT_EQ(tk2_v1_wmproject_get_glob_var(3, vars, 3, &ok), 0);
    EXPECT_EQ(ok, 0);

    uint8_t pal[768], map[256], out[768];
    // The palette wraps every 256 bytes and the map reverses values, so entry 4 becomes 251.
    // Output is reduced from 8 bits to 6 by dropping two: 251 >> 2 = 62. Without a map, byte 767
    // holds 255 and gives 63.
    for (int i = 0; i < 768; ++i) pal[i] = (uint8_t)i;
    for (int i = 0; i < 256; ++i) map[i] = (uint8_t)(255 - i);
    Tk2PaletteConversion rec;
    ASSERT_EQ(tk2_v1_wmproject_convert_palette256(pal, map, out, &rec), 1);
    EXPECT_EQ(out[0], 63);
    EXPECT_EQ(out[4], (255 - 4) >> 2);
    ASSERT_EQ(tk2_v1_wmproject_convert_palette256(pal, nullptr, out, &rec), 1);
    EXPECT_EQ(out[767], 255 >> 2);
    EXPECT_GT(rec.check, 1u);

    int32_t v = -1;
    tk2_v1_wmproject_query_gdat_dyn_buff(42, 1, 1, 0, 0, &v);
    EXPECT_EQ(v, 42);
    tk2_v1_wmproject_query_gdat_dyn_buff(42, 1, 0, 0, 0, &v);
    EXPECT_EQ(v, 0);
    Tk2EchoRecord e;
    // Returns 0 here yet still fills in the record with its inputs.
    EXPECT_EQ(tk2_v1_wmproject_query_48ae_05ae(1, 2, 3, 4, &e), 0);
    EXPECT_EQ(e.inputs[2], 3);
}

TEST(Tk2Wmproject, ItemIconUpdate) {
    struct Case {
        const char *name;
        int slot, kind, value;
        uint32_t mask;
        uint16_t word;
        int answer, redraw;
        uint8_t b0, b1, state;
    } cases[] = {
        {"the second slot is left alone", 4, 0, 0, 0, 0x8001, 0, 0, 9, 9, 0x10},
        {"a kind above 1 away from the first slot", 8, 2, 2, 0, 0x8001, 0, 0, 9, 9, 0x10},
        {"the third slot's own kind", 6, 1, 1, 0, 0x8001, 1, 1, 0xAB, 0xCD, 0x11},
        {"the mask toggles bit 1", 7, 0, 0, 1, 0x0001, 1, 1, 0x00, 0xCD, 0x12},
        {"no new picture", 7, 0, 5, 0, 0xFFFF, 1, 1, 9, 9, 0x10},
        {"nothing new", 7, 0, 5, 0, 0x0022, 1, 0, 0x00, 0xCD, 0x10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2ItemIcon icon{{9, 9, 0x10, 7}, 0x0022};
        // The last row starts with an icon that already matches, so the update is accepted but
        // asks for no redraw.
        if (c.word == 0x0022) icon = {{0x00, 0xCD, 0x10, 7}, 0x0022};
        Tk2ItemIconResult r;
        // Slots: first 7, second 5, third 7.
        EXPECT_EQ(tk2_v1_wmproject_2e62_03b5_item_icon_update(
                      c.slot, c.kind, 7, 5, 7, c.value, c.mask, c.word, 0x00AB00CD, &icon, &r),
                  c.answer);
        EXPECT_EQ(r.redraw, c.redraw);
        EXPECT_EQ(icon.bytes[0], c.b0);
        EXPECT_EQ(icon.bytes[1], c.b1);
        EXPECT_EQ(icon.bytes[2], c.state);
        // The fourth byte must survive every update, accepted or not.
        EXPECT_EQ(icon.bytes[3], 7);
    }
}
