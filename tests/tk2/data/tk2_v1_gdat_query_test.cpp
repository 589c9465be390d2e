/*
 * Checks the queries that read meaning out of a graphics file's words, texts, data blocks and
 * palettes. Each test writes a small file in memory, loads it through a holder that owns the bytes
 * and the loader, and compares receipts field by field. Many are table driven, with refused
 * requests beside accepted ones. Receipts are often reused from one call to the next, so checks on
 * a refused call also show which fields it resets.
 */
#include "tk2/data/tk2_v1_gdat_query.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/tk2_graphics_writer.h"

using gktest::Tk2GraphicsWriter;

namespace {

// The loader is set up on a pointer to these bytes, so they must live as long as it does; members
// are destroyed in reverse order, after the destructor has freed the loader.
struct Loaded {
    std::vector<uint8_t> bytes;
    Tk2GdatLoader l{};
    explicit Loaded(const Tk2GraphicsWriter &g) : bytes(g.bytes()) {
        EXPECT_EQ(tk2_v1_asset_loader_init(&l, bytes.data(), bytes.size()), 0);
    }
    ~Loaded() { tk2_v1_asset_loader_free(&l); }
};

// Text with its closing zero byte, for entries added raw by key rather than through add_text.
std::vector<uint8_t> text_bytes(const std::string &s) {
    std::vector<uint8_t> b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

}  // namespace

// A command string holds a name, a colon, and two-letter keys with numbers. The same checks run on
// plain and scrambled files, so both must read alike.
TEST(Tk2GdatQuery, CommandStringsPlainAndScrambled) {
    for (bool scramble : {false, true}) {
        SCOPED_TRACE(scramble ? "scrambled" : "plain");
        Tk2GraphicsWriter g(5, false);
        // Must be set before the texts are added and the bytes are taken, so the file and its flag
        // agree.
        if (scramble) g.set_global_flags(0x0008);
        g.add_text(16, 1, 24, "LV=-12:AT5", true);
        g.add_text(16, 2, 24, "STAFF:LV3 LV4", true);
        g.add_text(16, 3, 24, std::string(127, 'A'), true);  // 128 bytes with the NUL
        g.add_text(16, 4, 24, std::string(128, 'A'), true);  // 129
        g.add_text(16, 5, 24, "AT99999999999", true);
        Loaded f(g);
        Tk2CmdstrNameReceipt name;
        ASSERT_EQ(tk2_v1_query_gdat_item_name_receipt(&f.l, 16, 1, &name), 1);
        // The name is what stands before the colon, even when it looks like a key: "LV=-12" has
        // six characters.
        EXPECT_STREQ(name.name, "LV=-12");
        EXPECT_EQ(name.name_length, 6);
        Tk2CmdstrEntryReceipt e;
        // ok tells whether the text could be read, present whether the key is in it. A key that is
        // absent is still a good answer, with value 0. The search covers the name too and takes
        // the first match, so "LV3 LV4" gives 3. A text of 129 bytes, or a number too large for
        // the value, fails altogether.
        struct Case {
            int index, key, ok, present;
            int32_t value;
        } cases[] = {
            {1, 1, 1, 1, -12}, {1, 16, 1, 1, 5}, {1, 0, 1, 0, 0},
            {2, 7, 1, 1, 0},   // "TA" inside STAFF, no digits after it
            {2, 1, 1, 1, 3},   // the first LV counts
            {3, 0, 1, 0, 0},   {4, 0, 0, 0, 0}, {5, 16, 0, 0, 0},  // overflow
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.index << " key " << c.key);
            EXPECT_EQ(tk2_v1_query_cmdstr_entry_receipt(&f.l, 16, c.index, 24, c.key, &e), c.ok);
            EXPECT_EQ(e.key_present, c.present);
            EXPECT_EQ(e.value, c.value);
        }
        // A text that is too long counts as not found, unlike the empty text at the end of the
        // test, which also fails but leaves not_found at 0.
        EXPECT_EQ(tk2_v1_query_gdat_item_name_receipt(&f.l, 16, 4, &name), 0);
        EXPECT_EQ(name.not_found, 1);
        // The short form takes category, index and sub as three bytes; a null key is refused.
        const uint8_t key3[3] = {16, 1, 24};
        EXPECT_EQ(tk2_v1_query_cur_cmdstr_entry_receipt(&f.l, key3, 1, &e), 1);
        EXPECT_EQ(e.value, -12);
        EXPECT_EQ(tk2_v1_query_cur_cmdstr_entry_receipt(&f.l, nullptr, 1, &e), 0);
    }
    // Stored 0xFF at position 0 and 0xFE at position 1 both read 0: an
    // empty text.
    Tk2GraphicsWriter g(5, false);
    g.set_global_flags(0x0008);
    g.add({16, 9, 5, 24}, {0xFF, 0xFE});
    Loaded f(g);
    Tk2CmdstrNameReceipt name;
    EXPECT_EQ(tk2_v1_query_gdat_item_name_receipt(&f.l, 16, 9, &name), 0);
    EXPECT_EQ(name.not_found, 0);
}

// The frame count comes from a word or from a text with one digit per frame. The receipt form
// answers frame 1 when there is neither; the asset form refuses that case.
TEST(Tk2GdatQuery, AnimationFrames) {
    Tk2GraphicsWriter g(5, false);
    g.add_word(9, 1, 13, 0x8003);
    g.add_word(9, 2, 13, 0x8000);
    g.add({9, 3, 5, 13}, text_bytes("0A3"));
    g.add({9, 4, 5, 13}, text_bytes("0a3"));
    Loaded f(g);
    Tk2AnimFrameReceipt r;
    // 0x8003 holds the count 3 and a high bit that makes frames start at 1: 7 % 3 = 1, plus 1
    // gives frame 2.
    ASSERT_EQ(tk2_v1_query_ornate_anim_frame_receipt(&f.l, 9, 1, 7, 0, &r), 1);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.frame, 2);
    EXPECT_EQ(r.one_based, 1);
    // The high bit alone leaves a count of zero, which cannot be divided by, so the query fails.
    EXPECT_EQ(tk2_v1_query_ornate_anim_frame_receipt(&f.l, 9, 2, 7, 0, &r), 0);
    // Position 4 in a text of three is 4 % 3 = 1, the digit A, which reads as 10. The lower-case
    // text is refused.
    ASSERT_EQ(tk2_v1_query_ornate_anim_frame_receipt(&f.l, 9, 3, 4, 0, &r), 1);
    EXPECT_EQ(r.frame, 10);
    EXPECT_EQ(r.from_text, 1);
    EXPECT_EQ(tk2_v1_query_ornate_anim_frame_receipt(&f.l, 9, 4, 4, 0, &r), 0);
    ASSERT_EQ(tk2_v1_query_ornate_anim_frame_receipt(&f.l, 9, 5, 4, 0, &r), 1);
    EXPECT_EQ(r.frame, 1);  // neither word nor text
    uint16_t frame = 0;
    uint32_t check = 0;
    // The last two numbers are added before the remainder is taken: 3 + 4 = 7, the same frame as
    // above.
    EXPECT_EQ(tk2_v1_asset_query_ornate_animation_frame(&f.l, 9, 1, 3, 4, &frame, &check), 1);
    EXPECT_EQ(frame, 2);
    EXPECT_EQ(tk2_v1_asset_query_ornate_animation_frame(&f.l, 9, 5, 4, 0, &frame, &check), 0);
    EXPECT_EQ(tk2_v1_asset_query_ornate_animation_frame(&f.l, 9, 2, 4, 0, &frame, &check), 0);
}

// A mask text names item numbers as a letter, which picks a base, and a number or range counted
// from it. The mask has 512 bits, kept in 64 bytes.
TEST(Tk2GdatQuery, ItemMasks) {
    Tk2GraphicsWriter g(5, false);
    g.add({15, 1, 5, 16}, text_bytes("C0-31"));
    g.add({15, 2, 5, 16}, text_bytes("S4"));
    g.add({15, 3, 5, 16}, text_bytes("A1-3J5"));
    g.add({15, 4, 5, 16}, text_bytes("4W"));
    g.add({15, 5, 5, 16}, text_bytes("W5-2"));
    g.add({15, 6, 5, 16}, text_bytes("W1-"));
    Loaded f(g);
    // Turns the mask into a list of bit numbers, lowest bit of each byte first: bit 129 is bit 1
    // of byte 16.
    auto bits = [](const Tk2ItemMaskReceipt &r) {
        std::vector<int> v;
        for (int b = 0; b < 512; b++)
            if (r.mask[b / 8] & (1 << (b % 8))) v.push_back(b);
        return v;
    };
    std::vector<int> high, low;
    for (int b = 0; b < 32; b++) {
        high.push_back(480 + b);
        low.push_back(b);
    }
    Tk2ItemMaskReceipt r;
    ASSERT_EQ(tk2_v1_query_creatures_item_mask_receipt(&f.l, 1, 0, 0, &r), 1);
    EXPECT_EQ(bits(r), high);
    EXPECT_EQ(r.bits_set, 32);
    // With the last argument 1, the C range lands on bits 0 to 31 instead of 480 to 511.
    ASSERT_EQ(tk2_v1_query_creatures_item_mask_receipt(&f.l, 1, 0, 1, &r), 1);
    EXPECT_EQ(bits(r), low);
    ASSERT_EQ(tk2_v1_query_creatures_item_mask_receipt(&f.l, 3, 0, 0, &r), 1);
    // A counts from 128 and J from 256, so A1-3 gives 129 to 131 and J5 gives 261.
    EXPECT_EQ(bits(r), (std::vector<int>{129, 130, 131, 261}));
    // In turn: a letter that is not accepted, a number before its letter, a range that runs
    // backwards, a range without an end, and a creature with no text.
    for (int bad : {2, 4, 5, 6, 7}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(tk2_v1_query_creatures_item_mask_receipt(&f.l, bad, 0, 0, &r), 0);
        EXPECT_EQ(r.found, 0);
    }
}

// Single values with their fallbacks: door words, a creature word that its record can override,
// and the champion block with its name.
TEST(Tk2GdatQuery, WordsDoorsCreaturesAndChampions) {
    Tk2GraphicsWriter g(5, true);
    g.add_word(14, 1, 17, 90);
    g.add_word(14, 2, 16, 0);
    g.add_word(14, 3, 16, 4);
    g.add_word(15, 2, 5, 33);
    // 52 bytes are 26 words, numbered 0 to 25, so word n starts at byte 2n. Just the bytes set
    // below differ from zero.
    std::vector<uint8_t> block(52, 0);
    block[1] = 7;  // word 0, big-endian
    block[3] = 9;  // word 1
    block[7] = 12;  // word 3 raised to 30
    block[20] = 1, block[21] = 0x44;  // word 10: low byte
    g.add_data(22, 0, 0, block);
    g.add({22, 0, 8, 0}, block);
    g.add_text(22, 0, 24, "ABCDEFGHIJ THE BOLD", true);
    g.add({22, 1, 8, 0}, block);
    g.add_text(22, 1, 24, "ANNA THE WISE", true);
    Loaded f(g);

    Tk2DoorStrengthReceipt d;
    struct Door {
        int type;
        uint16_t strength;
        uint8_t from17;
    } doors[] = {{1, 90, 1}, {2, 6, 0}, {3, 1, 0}, {4, 6, 0}};
    for (const Door &c : doors) {
        ASSERT_EQ(tk2_v1_query_door_strength_receipt(&f.l, c.type, &d), 1);
        EXPECT_EQ(d.strength, c.strength);
        EXPECT_EQ(d.from_sub17, c.from17);
    }
    Tk2GdatWordReceipt w;
    EXPECT_EQ(tk2_v1_query_0cee_3275_receipt(&f.l, 3, &w), 1);
    EXPECT_EQ(w.value, 4);
    EXPECT_EQ(tk2_v1_get_door_stat_0x10_receipt(&f.l, 3, &w), 1);
    EXPECT_EQ(w.value, 0);
    const uint8_t creature[3] = {1, 255, 8};
    EXPECT_EQ(tk2_v1_query_gdat_creature_word_value_receipt(&f.l, 2, 5, creature, 3, &w), 1);
    EXPECT_EQ(w.value, 8);
    EXPECT_EQ(w.from_record, 1);
    EXPECT_EQ(tk2_v1_query_gdat_creature_word_value_receipt(&f.l, 2, 0, creature, 3, &w), 0);
    // Told of two bytes, the record no longer reaches the 8 in its third, so the stored word 33
    // answers.
    EXPECT_EQ(tk2_v1_query_gdat_creature_word_value_receipt(&f.l, 2, 5, creature, 2, &w), 1);
    EXPECT_EQ(w.value, 33);
    EXPECT_EQ(w.from_record, 0);
    int16_t v = 0;
    EXPECT_EQ(tk2_v1_asset_load_word_value(&f.l, 14, 1, 17, &v), 1);
    EXPECT_EQ(v, 90);

    Tk2ChampionReviveData c;
    ASSERT_EQ(tk2_v1_asset_champion_revive_data(&f.l, 0, &c), 1);
    // The name stops at seven characters or at the first space. Here the seven run out first and
    // nothing goes to the rest; "ANNA THE WISE" below splits at the space, which is dropped.
    EXPECT_STREQ(c.name, "ABCDEFG");
    EXPECT_STREQ(c.name_rest, "");
    EXPECT_EQ(c.word0, 7);
    EXPECT_EQ(c.words_3_to_8[0], 30);
    EXPECT_EQ(c.words_10_to_25[0], 0x44);
    ASSERT_EQ(tk2_v1_asset_champion_revive_data(&f.l, 1, &c), 1);
    EXPECT_STREQ(c.name, "ANNA");
    EXPECT_STREQ(c.name_rest, "THE WISE");
    EXPECT_EQ(tk2_v1_asset_champion_revive_data(&f.l, 64, &c), 0);
}

// Palettes come with 16 or 256 colours, and which kind a file holds decides which loads it
// answers. Stored components are eight bits and come back as six, shifted down by 2.
TEST(Tk2GdatQuery, Palettes) {
    std::vector<uint8_t> rgb48(48), rgb768(768), map(16);
    for (size_t i = 0; i < rgb48.size(); i++) rgb48[i] = (uint8_t)(i * 5);
    for (size_t i = 0; i < rgb768.size(); i++) rgb768[i] = (uint8_t)i;
    for (size_t i = 0; i < 16; i++) map[i] = (uint8_t)(200 + i);

    // Version 4: the 16-colour entry at sub 0 answers whatever sub is asked.
    Tk2GraphicsWriter towns(4, false);
    towns.add_palette16(1, 0, rgb48, 6);
    towns.add_palette256(1, 0, 3, rgb768, map);
    Loaded t(towns);
    Tk2Palette p;
    ASSERT_EQ(tk2_v1_asset_load_interface_palette(&t.l, 1, 0, 3, &p), 1);
    // Byte 3 is 3 * 5 = 15 in the 16-colour entry and 3 in the other, so the result 3 and not 0
    // shows which one was used. Nothing follows the 48 bytes, and the colour map is the identity,
    // not the 200 and up written with the larger palette.
    EXPECT_EQ(p.rgb[3], 15 >> 2);
    EXPECT_EQ(p.rgb[48], 0);
    EXPECT_EQ(p.colour_map[5], 5);
    // The entry was written with six levels, so 5 is the last one and 6 is refused.
    ASSERT_EQ(tk2_v1_asset_load_fmtowns_lighting_palette(&t.l, 1, 0, 0, 5, &p), 1);
    EXPECT_EQ(tk2_v1_asset_load_fmtowns_lighting_palette(&t.l, 1, 0, 0, 6, &p), 0);

    Tk2GraphicsWriter dos(5, false);
    dos.add_palette256(1, 0, 254, rgb768, map);
    Loaded d(dos);
    ASSERT_EQ(tk2_v1_asset_load_interface_palette(&d.l, 1, 0, 254, &p), 1);
    // The last byte is 255, and 255 >> 2 = 63, the top of the six-bit range.
    EXPECT_EQ(p.rgb[767], 767 % 256 >> 2);
    EXPECT_EQ(p.colour_map[0], 200);
    EXPECT_EQ(tk2_v1_asset_loader_uses_physical_16_color_palette(&d.l), 0);
    EXPECT_EQ(tk2_v1_asset_load_physical_lighting_palette(&d.l, 1, 0, 254, 0, &p), 0);
    EXPECT_EQ(tk2_v1_asset_load_fmtowns_lighting_palette(&d.l, 1, 0, 254, 0, &p), 0);

    Tk2GraphicsWriter mac(5, true);
    mac.add_palette16(1, 0, rgb48, 1);
    mac.add_palette16(8, 1, rgb48, 6);
    Loaded m(mac);
    // Here the file has a 16-colour palette, which the one before lacked; there the lighting loads
    // were refused.
    EXPECT_EQ(tk2_v1_asset_loader_uses_physical_16_color_palette(&m.l), 1);
    EXPECT_EQ(tk2_v1_asset_load_physical_lighting_palette(&m.l, 8, 1, 0, 3, &p), 1);
}

// Covers items in a container, items in equipment slots, and texts handed out directly.
TEST(Tk2GdatQuery, ContainerOrderFitAndTexts) {
    Tk2GraphicsWriter g(5, false);
    g.add({20, 1, 5, 64}, text_bytes("1-3J2"));
    g.add_word(16, 1, 4, 0x0044);  // slots 3 and 7 (masks 4 and 64); bit 6
    g.add_word(16, 2, 4, (int16_t)0x8000);
    g.add_text(16, 3, 0, "SWORD");
    Loaded f(g);
    // The container text allows 1 to 3 and, counted from J's 256, 258. Position 4 holds 7, which
    // is in neither, so it is refused. Position 0 answers although its value 0 is outside the
    // ranges.
    const uint16_t values[5] = {0, 1, 2, 258, 7};
    Tk2ItemOrderReceipt o;
    struct Order {
        int position, ok, value;
    } orders[] = {{0, 1, 0}, {2, 1, 2}, {3, 1, 258}, {4, 0, 0}};
    for (const Order &c : orders) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(tk2_v1_get_item_order_in_container_receipt(&f.l, 1, c.position, values, 5, &o), c.ok);
        EXPECT_EQ(o.value, c.value);
    }
    // Position 3 answered above; with a count of 3 it lies past the list.
    EXPECT_EQ(tk2_v1_get_item_order_in_container_receipt(&f.l, 1, 3, values, 3, &o), 0);

    // A fit is the masked word itself where a slot has a mask, not just 1: slot 3 gives 0x0044 & 4
    // = 4. ok is 0 when no answer can be given, as for index 9, which has no word; a fit of 0 with
    // ok 1 means the item does not go there.
    Tk2FitReceipt r;
    struct Fit {
        int index, slot, alternative, answer, ok, fit;
    } fits[] = {
        {1, 3, 0, 0, 1, 4},   {1, 4, 0, 0, 1, 0},  {1, 0, 0, 0, 1, 1},   {1, 30, 0, 5, 1, 1},
        {1, 30, 0, -1, 0, 0}, {2, 30, 0, 0, 1, 0}, {2, 30, 0, 1, 1, 0},  {1, 13, 1, 0, 1, 0},
        {1, -1, 1, 0, 1, 0},  {9, 3, 0, 0, 0, 0},
    };
    for (const Fit &c : fits) {
        SCOPED_TRACE(testing::Message() << c.index << " slot " << c.slot);
        EXPECT_EQ(tk2_v1_is_item_fit_for_equip_receipt(&f.l, 16, c.index, c.slot, c.alternative,
                                                       c.answer, &r),
                  c.ok);
        EXPECT_EQ(r.fit, c.fit);
    }
    uint64_t size = 0;
    Tk2GdatTextReceipt t;
    EXPECT_NE(tk2_v1_direct_query_gdat_text_receipt(&f.l, 16, 3, 0, &size, &t), nullptr);
    // Five letters and the closing zero byte.
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(t.found, 1);
    EXPECT_EQ(tk2_v1_direct_query_gdat_text_receipt(&f.l, 16, 4, 0, &size, &t), nullptr);
    EXPECT_EQ(t.found, 0);
}

// Finds how many frames an animation has, from the word first and then from the text, and tells
// which of them answered.
TEST(Tk2GdatQuery, AnimationLengths) {
    Tk2GraphicsWriter g(5, false);
    g.add_word(9, 1, 13, 0x8003);
    g.add_word(9, 2, 13, 0x8000);
    g.add({9, 3, 5, 13}, text_bytes("0A3Z"));
    g.add({9, 4, 5, 13}, text_bytes("0a3"));
    g.add({9, 5, 5, 13}, text_bytes(""));
    g.add_word(9, 6, 13, 0);  // a zero word falls back to the text
    g.add({9, 6, 5, 13}, text_bytes("12"));
    Loaded f(g);
    // The word's high bit is dropped, so 0x8003 is 3. A text counts one frame per character, and Z
    // is accepted here while a lower-case letter spoils the text. Forcing turns a failure into
    // length 1 with neither source marked.
    struct Case {
        int index, forced, ok;
        uint16_t length;
        uint8_t from_word, from_text;
    } cases[] = {
        {1, 0, 1, 3, 1, 0}, {2, 0, 0, 0, 0, 0}, {3, 0, 1, 4, 0, 1}, {4, 0, 0, 0, 0, 0},
        {5, 0, 0, 0, 0, 0}, {6, 0, 1, 2, 0, 1}, {7, 0, 0, 0, 0, 0},  // nothing at all
        {2, 1, 1, 1, 0, 0}, {7, 1, 1, 1, 0, 0},                      // forced
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << (c.forced ? " forced" : ""));
        Tk2AnimLengthReceipt r;
        EXPECT_EQ(tk2_v1_get_ornate_anim_len_receipt(&f.l, 9, c.index, c.forced, &r), c.ok);
        EXPECT_EQ(r.found, c.ok);
        EXPECT_EQ(r.length, c.length);
        EXPECT_EQ(r.from_word, c.from_word);
        EXPECT_EQ(r.from_text, c.from_text);
        EXPECT_EQ(r.forced, c.ok ? c.forced : 0);
    }
    Tk2AnimLengthReceipt r;
    // 256 does not fit the one-byte index, and forcing does not help.
    EXPECT_EQ(tk2_v1_get_ornate_anim_len_receipt(&f.l, 9, 256, 1, &r), 0);
}

TEST(Tk2GdatQuery, ItemMaskBytesFollowTheReceipt) {
    Tk2GraphicsWriter g(5, false);
    g.add({15, 1, 5, 16}, text_bytes("A1-3J5"));
    g.add({15, 2, 5, 16}, text_bytes("S4"));
    Loaded f(g);
    uint8_t mask[64];
    Tk2ItemMaskReceipt r;
    ASSERT_EQ(tk2_v1_query_creatures_item_mask_receipt(&f.l, 1, 0, 0, &r), 1);
    ASSERT_EQ(tk2_v1_query_creatures_item_mask_bytes(&f.l, 1, 0, 0, mask), 1);
    EXPECT_EQ(std::vector<uint8_t>(mask, mask + 64), std::vector<uint8_t>(r.mask, r.mask + 64));
    // Fills the buffer with other bytes first, so the zeros afterwards prove that a failing call
    // clears all 64 and does not leave the old mask behind.
    std::memset(mask, 0xAA, sizeof mask);
    EXPECT_EQ(tk2_v1_query_creatures_item_mask_bytes(&f.l, 2, 0, 0, mask), 0);
    EXPECT_EQ(std::vector<uint8_t>(mask, mask + 64), std::vector<uint8_t>(64, 0));
}
