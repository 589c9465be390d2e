// Title D's names and texts bound into a world from the synthetic disc:
// the seven item-name sources, the Track 19 bank and its mapping of dungeon
// 4, the retrieval texts, the campaign mask and its completion byte, the
// dungeon texts and the chapter marker's item names.
#include "veskar/world/veskar_v1_world_names.h"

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

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// The stream is preceded by as many zero bytes as the edition's base, so its first real byte lies
// at that offset and not at 0. It is built once, on first use, and shared by the tests as a
// constant.
const std::string &us_reader_stream() {
    static const std::string us = std::string(vk::words_stream_base(Edition::Us), '\0') + vk::disc().us_stream;
    return us;
}

class VeskarWorldNames : public ::testing::Test {
protected:
    // Decodes everything into records the fixture owns but binds none of them, so each test
    // decides what the world knows and in which order it learns it. The 2 passed to the decoders
    // is the edition that the later bind calls must name again.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
        veskar_v1_world_init(world.get());
        const std::string &s = us_reader_stream();
        for (int d = 1; d <= 7; ++d) {
            ASSERT_EQ(veskar_v1_track02_decode_item_name_source(bytes(s), s.size(), 2, d, &sources[d - 1]), 1) << d;
        }
        ASSERT_EQ(veskar_v1_track02_decode_retrieval_text_source(bytes(s), s.size(), 2, retrieval.get()), 1);
        ASSERT_EQ(veskar_v1_track02_decode_campaign_mask_source(bytes(s), s.size(), 2, mask.get()), 1);
        ASSERT_TRUE(gktest::write_file(dir.file("VKUS19.iso"), vk::disc().us_track19_iso));
        ASSERT_EQ(veskar_v1_track19_item_name_bank_file(dir.file("VKUS19.iso").c_str(), bank.get()), 1);
    }
    // Binds the sources of all seven dungeons. A failed ASSERT leaves only this helper, not the
    // test that called it, so the test would run on with some sources unbound.
    void bind_sources() {
        for (int d = 0; d < 7; ++d) {
            ASSERT_EQ(veskar_v1_world_bind_track02_item_name_source(world.get(), &sources[d], 2), 1) << d + 1;
        }
    }
    // An object of dungeon 4 naming bank entry `index`, with its property.
    VeskarV1Object dungeon4_item(int index) const {
        // Starts from a zeroed object and sets what the naming calls are tested on: origin,
        // confirmation, the entry index in the first attribute and the property pair.
        VeskarV1Object o{};
        o.from_track02 = 1;
        o.source_dungeon = 4;
        o.confirmed = 1;
        o.attributes[0] = static_cast<uint8_t>(index);
        // Each bank entry has six property bytes, so entry 10 starts at byte 60.
        const uint8_t *p = bank->properties + 6 * index;
        // The bytes are little endian: four for property_a, then two for property_b. The top byte
        // is widened to unsigned before the shift, because a value of 0x80 or more shifted by 24
        // does not fit a signed int.
        o.property_a = static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
        o.property_b = static_cast<int16_t>(p[4] | p[5] << 8);
        return o;
    }
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
    std::unique_ptr<VeskarV1World> world = std::make_unique<VeskarV1World>();
    std::unique_ptr<VeskarV1Track02ItemNameSource[]> sources_owner{new VeskarV1Track02ItemNameSource[7]};
    // A plain view of the array owned by the member above, indexed by dungeon - 1. Members are
    // initialised in order of declaration, so it has to stay below its owner.
    VeskarV1Track02ItemNameSource *sources = sources_owner.get();
    std::unique_ptr<VeskarV1Track02RetrievalTexts> retrieval = std::make_unique<VeskarV1Track02RetrievalTexts>();
    std::unique_ptr<VeskarV1Track02CampaignMaskSource> mask = std::make_unique<VeskarV1Track02CampaignMaskSource>();
    std::unique_ptr<VeskarV1Track19ItemNameBank> bank = std::make_unique<VeskarV1Track19ItemNameBank>();
};

}  // namespace

TEST_F(VeskarWorldNames, SourcesAndTheTrack19BankBindForTheirEdition) {
    EXPECT_EQ(veskar_v1_world_bind_track02_item_name_source(world.get(), &sources[0], 1), 0) << "another edition";
    bind_sources();
    const char *name = nullptr;
    size_t length = 0;
    // The world counts quest items from 0 while the disc builder counts dungeons from 1, hence d -
    // 1 on one side only. The name comes as a pointer with a length, so the string is built from
    // both.
    for (int d = 1; d <= 7; ++d) {
        ASSERT_EQ(veskar_v1_world_quest_item_name_raw(world.get(), d - 1, &name, &length), 1);
        EXPECT_EQ(std::string(name, length), vk::quest_item_name(Edition::Us, d)) << d;
    }
    // The loop above left dungeon 7's name in both outputs. Null and 0 afterwards show that a
    // refused lookup clears them and does not leave the earlier answer standing.
    EXPECT_EQ(veskar_v1_world_track02_item_name_raw(world.get(), 1, 66, &name, &length), 0);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(length, 0u);

    EXPECT_EQ(veskar_v1_world_bind_track19_item_name_bank(world.get(), bank.get(), 1), 0);
    EXPECT_EQ(world->track19_item_names.valid, 0u);
    ASSERT_EQ(veskar_v1_world_bind_track19_item_name_bank(world.get(), bank.get(), 2), 1);
    EXPECT_EQ(world->track19_item_names.trailing[0], 1u) << "dungeon 4 is mapped";
    EXPECT_EQ(world->track19_item_names.trailing[1], 8u);

    // Entry 10 has a name in both banks, and the two must agree byte for byte.
    const VeskarV1Object item = dungeon4_item(10);
    const uint8_t *t19 = nullptr;
    ASSERT_EQ(veskar_v1_world_object_track19_item_name_raw(world.get(), &item, &t19, &length), 1);
    // This call overwrites the length set by the Track 19 lookup, so the comparison below runs
    // over the length of the Track 02 name.
    ASSERT_EQ(veskar_v1_world_object_item_name_raw(world.get(), &item, &name, &length), 1);
    EXPECT_EQ(std::memcmp(t19, name, length), 0);
    const uint8_t *label = nullptr;
    ASSERT_EQ(veskar_v1_world_track19_level_label_raw(world.get(), 14, &label, &length), 1);
    EXPECT_EQ(length, 8u);

    // One changed name length in dungeon 4's source clears the mapping:
    // the Track 19 name goes, the Track 02 name stays.
    VeskarV1Track02ItemNameSource changed = sources[3];
    // The changed length belongs to entry 20, yet the item of entry 10 loses its Track 19 name
    // too: the mapping holds for the whole dungeon or not at all. The change is made on a copy, so
    // the fixture's record can be bound again afterwards.
    changed.name_lengths[20] -= 1;
    ASSERT_EQ(veskar_v1_world_bind_track02_item_name_source(world.get(), &changed, 2), 1);
    EXPECT_EQ(world->track19_item_names.trailing[0], 0u);
    EXPECT_EQ(veskar_v1_world_object_track19_item_name_raw(world.get(), &item, &t19, &length), 0);
    EXPECT_EQ(veskar_v1_world_object_item_name_raw(world.get(), &item, &name, &length), 1);
    // Binding the disc's own source again proves the mapping again.
    ASSERT_EQ(veskar_v1_world_bind_track02_item_name_source(world.get(), &sources[3], 2), 1);
    EXPECT_EQ(veskar_v1_world_object_track19_item_name_raw(world.get(), &item, &t19, &length), 1);
    VeskarV1Object other = item;
    // The dungeon and index still fit, but one flipped property bit is enough for a refusal. The
    // index alone does not earn an object its Track 19 name.
    other.property_b ^= 1;
    EXPECT_EQ(veskar_v1_world_object_track19_item_name_raw(world.get(), &other, &t19, &length), 0);

    // A changed byte of the bank's property table is refused.
    VeskarV1Track19ItemNameBank bad = *bank;
    // Byte 100 is in entry 16, which starts at 96, and is the low byte of its property_b.
    bad.properties[100] ^= 1;
    EXPECT_EQ(veskar_v1_world_bind_track19_item_name_bank(world.get(), &bad, 2), 0);
    // The good bank was bound until now, so a refused bank also withdraws the one before it. A
    // caller cannot count on the old names after a failed bind.
    EXPECT_EQ(world->track19_item_names.valid, 0u);
}

TEST_F(VeskarWorldNames, RetrievalTextsCampaignMaskAndCompletion) {
    EXPECT_EQ(veskar_v1_world_bind_track02_campaign_mask_source(world.get(), mask.get(), 2), 0)
        << "the retrieval texts prove region R first";
    ASSERT_EQ(veskar_v1_world_bind_track02_retrieval_text_source(world.get(), retrieval.get(), 2), 1);
    const char *text = nullptr;
    size_t length = 0;
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(veskar_v1_world_retrieval_text_record_raw(world.get(), i, &text, &length), 1);
        EXPECT_EQ(std::string(text, length), vk::retrieval_texts(Edition::Us)[i]);
    }
    // The length is checked when a record is read, not only when it is bound: 96 is refused for
    // record 3 while record 4 still answers. The right length is put back before the campaign mask
    // is bound.
    world->retrieval_texts.text_lengths[3] = 96;
    EXPECT_EQ(veskar_v1_world_retrieval_text_record_raw(world.get(), 3, &text, &length), 0);
    EXPECT_EQ(veskar_v1_world_retrieval_text_record_raw(world.get(), 4, &text, &length), 1);
    world->retrieval_texts.text_lengths[3] = retrieval->text_lengths[3];

    ASSERT_EQ(veskar_v1_world_bind_track02_campaign_mask_source(world.get(), mask.get(), 2), 1);
    // The stored byte loses its top bit, so 0xFF becomes 0x7F. The exit follows the bit of the
    // current dungeon, counted from bit 0 for dungeon 1: 0x01 opens dungeon 1 but not dungeon 2.
    // Dungeon 7 stays shut although its bit 6 is set.
    const struct {
        uint32_t dungeon;
        uint8_t byte;
        uint8_t stored, exit_open;
    } cases[] = {{7, 0xFF, 0x7F, 0}, {2, 0xFF, 0x7F, 1}, {2, 0x01, 0x01, 0}, {1, 0x01, 0x01, 1}};
    // The rows share one world and their order matters. The third follows one that opened the
    // exit, so its 0 shows that applying a byte can also close the exit again.
    for (const auto &c : cases) {
        world->progression.current_dungeon = c.dungeon;
        ASSERT_EQ(veskar_v1_world_apply_campaign_completion_byte(world.get(), c.byte), 1);
        EXPECT_EQ(world->campaign_completion, c.stored);
        EXPECT_EQ(world->exit_open, c.exit_open) << c.dungeon;
    }
    // Dungeon 0 has no bit in the mask, so the byte is refused.
    world->progression.current_dungeon = 0;
    EXPECT_EQ(veskar_v1_world_apply_campaign_completion_byte(world.get(), 1), 0);

    VeskarV1Track02CampaignMaskSource bad = *mask;
    bad.shared_byte = 16;
    EXPECT_EQ(veskar_v1_world_bind_track02_campaign_mask_source(world.get(), &bad, 2), 0);
    // The 9 is there to be overwritten. After the refused bind no mask can be worked out, even
    // though a good source was bound earlier, and the output is set to 0.
    uint8_t out = 9;
    EXPECT_EQ(veskar_v1_world_campaign_completion_mask(world.get(), 0xFF, &out), 0);
    EXPECT_EQ(out, 0);
}

TEST_F(VeskarWorldNames, TheChapterMarkerNamesItemsFromTheSources) {
    bind_sources();
    ASSERT_EQ(veskar_v1_world_bind_track02_retrieval_text_source(world.get(), retrieval.get(), 2), 1);
    const VeskarV1ChapterProfile profile = {1, "US", "TurboGrafx-16"};
    // 0x3F sets the six low bits, for dungeons 1 to 6. The same value in quest_items makes the
    // count 6 of 7 and leaves the item of dungeon 7 as the next one.
    veskar_v1_dungeon_progression_apply_campaign_completion(&world->progression, 0x3F);
    world->progression.current_dungeon = 7;
    world->progression.quest_items = 0x3F;
    VeskarV1ChapterMarker m;
    // This call returns 0 for success, unlike the bind and lookup calls, which return 1.
    ASSERT_EQ(veskar_v1_chapter_marker_compute_world(&profile, world.get(), nullptr, &m), 0);
    EXPECT_STREQ(m.next_hint, "Next: (end of sequence)");
    EXPECT_EQ(std::string(m.quest_summary),
              "6/7 items collected \u2014 next: " + vk::quest_item_name(Edition::Us, 7));

    // Without the sources the retrieval text names it.
    for (auto &s : world->item_name_sources) s = VeskarV1Track02ItemNameSource{};
    char name[96];
    ASSERT_EQ(quest_item_retrieval_name(world.get(), 6, name), 1);
    EXPECT_EQ(std::string(name), vk::quest_item_name(Edition::Us, 7));
    // The buffer still holds the name from the retrieval text, so the empty string shows that a
    // failed lookup clears it. Index 6 is dungeon 7 here as well.
    EXPECT_EQ(quest_item_source_name(world.get(), 6, name), 0);
    EXPECT_STREQ(name, "");
}

TEST_F(VeskarWorldNames, DungeonTextsAreKeptWhenTheDecodeMeetsNoProblem) {
    // "ab.\n" and "c".
    const std::vector<uint16_t> words = vk::pack_codes({0, 1, 30, 29, 31, 0, 2, 31});
    EXPECT_EQ(veskar_v1_world_load_dungeon_text(world.get(), words.data(), words.size()), 2);
    EXPECT_STREQ(veskar_v1_world_dungeon_text(world.get(), 0), "ab.\n");
    EXPECT_STREQ(veskar_v1_world_dungeon_text(world.get(), 1), "c");
    EXPECT_EQ(veskar_v1_world_dungeon_text(world.get(), 2), nullptr);
    ASSERT_EQ(veskar_v1_world_source_dungeon_text_count(world.get()), words.size());
    uint16_t word = 0;
    ASSERT_EQ(veskar_v1_world_source_dungeon_text_word(world.get(), 1, &word), 1);
    EXPECT_EQ(word, words[1]);
    // The count itself is the first index past the end.
    EXPECT_EQ(veskar_v1_world_source_dungeon_text_word(world.get(), (uint32_t)words.size(), &word), 0);
    ASSERT_EQ(veskar_v1_world_source_dungeon_text_token_count(world.get()), 3 * words.size());
    VeskarV1Track02TextToken token{};
    // Tokens are numbered three to a word: token 4 is word 1, position 1, since 1 * 3 + 1 = 4.
    // That is the 31 ending the first text.
    ASSERT_EQ(veskar_v1_world_source_dungeon_text_token(world.get(), 4, &token), 1);
    EXPECT_EQ(token.code, 31);
    EXPECT_EQ(token.word_index, 1);
    EXPECT_EQ(token.position, 1);
    EXPECT_EQ(veskar_v1_world_source_dungeon_text_token(world.get(), 3 * (uint32_t)words.size(), &token), 0);

    // A brace is a problem the decoder counts: the words and tokens stay,
    // the texts do not.
    const std::vector<uint16_t> braced = vk::pack_codes({0, 27, 1, 28, 31, 7, 31});
    EXPECT_EQ(veskar_v1_world_load_dungeon_text(world.get(), braced.data(), braced.size()), 0);
    // The two texts of the earlier load are gone as well; a load that keeps no text does not fall
    // back on the previous ones.
    EXPECT_EQ(world->dungeon_text_count, 0u);
    EXPECT_EQ(veskar_v1_world_dungeon_text(world.get(), 0), nullptr);
    EXPECT_EQ(veskar_v1_world_source_dungeon_text_count(world.get()), braced.size());
    EXPECT_EQ(veskar_v1_world_source_dungeon_text_token_count(world.get()), 3 * braced.size());
    // An empty load returns 0, the same as a load whose texts were dropped. The value -1 is
    // returned for the 1025 words below, which are too many.
    EXPECT_EQ(veskar_v1_world_load_dungeon_text(world.get(), nullptr, 0), 0);
    EXPECT_EQ(world->dungeon_text_count, 0u);
    std::vector<uint16_t> many(1025, 0);
    EXPECT_EQ(veskar_v1_world_load_dungeon_text(world.get(), many.data(), many.size()), -1);
}

TEST_F(VeskarWorldNames, CarriedItemsAreNamedOnlyWhenGenuine) {
    bind_sources();
    // A type-5 item of dungeon 2 with name index 0 and attribute 1 set: its
    // record, class marker and property as the disc gives them.
    VeskarV1InventorySource &s = world->inventory_sources[1][3];
    s.present = 1;
    s.thing_type = 5;
    s.name_index = 0;
    s.attributes[0] = 1;
    s.thing_index = 0x15;
    s.cell = 1;
    // The id packs the cell from bit 14, the type from bit 10 and the index below them: 0x4000 |
    // 0x1400 | 0x15 = 0x5415. It has to agree with the separate fields, as the forged records
    // further down show.
    s.thing_id = static_cast<uint16_t>((1u << 14) | (5u << 10) | 0x15);
    s.next_thing = 0xFFFE;
    s.from_track02 = 1;
    s.source_dungeon = 2;
    s.source_level = 0;
    s.source_x = 4;
    s.source_y = 6;
    s.data_length = 4;
    // The first two data bytes are next_thing, 0xFFFE, in little endian order.
    s.data[0] = 0xFE;
    s.data[1] = 0xFF;
    s.data[2] = 0x80;  // name index 0, attribute 1
    s.class_marker = 0x80;
    s.confirmed = 1;
    // Entry 0 of dungeon 2 is at the very start of the table, so no offset is added.
    const uint8_t *p = sources[1].properties;
    s.property_a = static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    s.property_b = static_cast<int16_t>(p[4] | p[5] << 8);
    // Champion 1 is the second champion, so the party needs at least two for the slot to be used.
    world->party.champion_count = 2;
    EXPECT_EQ(veskar_v1_inventory_source_record_matches(world.get(), &s), 1);

    const char *name = nullptr;
    size_t length = 0;
    // The record stays the same in all three rows; only the byte in the champion's slot differs. A
    // genuine record is not enough when that byte does not go with the item.
    const struct {
        uint8_t inventory_byte;
        int answers;
    } cases[] = {{126, 1}, {0, 0}, {12, 0}};
    for (const auto &c : cases) {
        world->party.champions[1].inventory[3] = c.inventory_byte;
        EXPECT_EQ(veskar_v1_world_inventory_source_track02_item_name_raw(world.get(), 1, 3, &name, &length), c.answers)
            << int(c.inventory_byte);
    }
    world->party.champions[1].inventory[3] = 126;
    ASSERT_EQ(veskar_v1_world_inventory_source_track02_item_name_raw(world.get(), 1, 3, &name, &length), 1);
    const char *direct = nullptr;
    size_t direct_length = 0;
    ASSERT_EQ(veskar_v1_world_track02_item_name_raw(world.get(), 2, 0, &direct, &direct_length), 1);
    EXPECT_EQ(std::string(name, length), std::string(direct, direct_length));

    // Every change is made to a fresh copy and touches one field, so each refusal has a single
    // cause, and the genuine record is still intact for the steps after the loop.
    const struct {
        const char *what;
        void (*change)(VeskarV1InventorySource &);
    } forged[] = {
        {"an attribute the record does not carry", [](VeskarV1InventorySource &x) { x.attributes[1] = 1; }},
        {"another class marker", [](VeskarV1InventorySource &x) { x.class_marker = 0x81; }},
        {"another property", [](VeskarV1InventorySource &x) { x.property_b ^= 1; }},
        {"another next thing", [](VeskarV1InventorySource &x) { x.next_thing = 0x0001; }},
        {"an id of another cell", [](VeskarV1InventorySource &x) { x.cell = 2; }},
        {"unconfirmed", [](VeskarV1InventorySource &x) { x.confirmed = 0; }},
    };
    for (const auto &f : forged) {
        VeskarV1InventorySource x = s;
        f.change(x);
        EXPECT_EQ(veskar_v1_inventory_source_record_matches(world.get(), &x), 0) << f.what;
    }

    // On a verified level the thing must be one of the level's, and then
    // the item can be dropped there.
    world->current_dungeon = 2;
    world->current_level = 0;
    world->level_loaded[1][0] = 1;
    world->levels[1][0].width = world->levels[1][0].height = 8;
    world->levels[1][0].source_verified = 1;
    world->levels[1][0].item_authority = 1;
    // The record that matched a moment ago is refused now, because the verified level lists no
    // thing yet.
    EXPECT_EQ(veskar_v1_inventory_source_record_matches(world.get(), &s), 0);
    VeskarV1SourceObject &o = world->source_objects[0];
    // The entry repeats the record's place, id, next thing, index, type, cell and data length; the
    // data bytes are copied on the next line. It only counts once source_object_count covers it.
    o = VeskarV1SourceObject{2, 0, 4, 6, s.thing_id, s.next_thing, s.thing_index, 5, 1, 4, {}};
    std::memcpy(o.data, s.data, 16);
    world->source_object_count = 1;
    EXPECT_EQ(veskar_v1_inventory_source_record_matches(world.get(), &s), 1);
    // The return value is the id of the new object, the first in this world, and not a success
    // flag. A type-5 thing becomes an object of kind 9.
    EXPECT_EQ(veskar_v1_drop_inventory_source_item(world.get(), 1, 3, 2, 2), 1);
    EXPECT_EQ(world->objects[0].kind, 9);
}
