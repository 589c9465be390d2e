// Title C's G1 map evidence: the record pool evidence and the partial map
// boot that know the G1 dungeon by its totals, the per-map check, direct
// root chains, the first-record lists, the first map summary and map 5's
// texts, on the synthetic edition's G1 dungeon and variants of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/tk2_dungeon_writer.h"
#include "support/tk2_loaded_dungeon.h"
#include "support/tk2_synthetic_edition.h"
#include "tk2/data/tk2_v1_dungeon_edits.h"
#include "tk2/data/tk2_v1_g1_map_evidence.h"

namespace {

using gktest::Tk2DungeonLayout;
using gktest::Tk2DungeonWriter;
using gktest::Tk2Loaded;

const std::vector<uint8_t> &edition_g1() { return gktest::tk2_edition_files().dos_dungeon; }

// Every G1 list of a map, 1 only when all succeeded.
int all_lists(const Tk2Dungeon *d, int map) {
    auto doors = std::make_unique<Tk2MapDoorList>();
    auto acts = std::make_unique<Tk2MapActuatorList>();
    auto creatures = std::make_unique<Tk2G1CreatureList>();
    auto weapons = std::make_unique<Tk2G1WeaponList>();
    auto containers = std::make_unique<Tk2G1ContainerList>();
    return tk2_v1_dungeon_materialize_g1_runtime_map_doors(d, map, doors.get()) &
           tk2_v1_dungeon_materialize_g1_runtime_map_actuators(d, map, acts.get()) &
           tk2_v1_dungeon_materialize_g1_runtime_map_creatures(d, map, creatures.get()) &
           tk2_v1_dungeon_materialize_g1_runtime_map_weapons(d, map, weapons.get()) &
           tk2_v1_dungeon_materialize_g1_runtime_map_containers(d, map, containers.get());
}

TEST(Tk2G1Evidence, TheEditionIsTheKnownDungeon) {
    Tk2Loaded d(edition_g1());
    ASSERT_TRUE(d.g1());
    Tk2G1RecordPoolEvidence e;
    ASSERT_EQ(tk2_v1_dungeon_collect_g1_record_pool_evidence(d.get(), &e), 1);
    EXPECT_EQ(e.records_end, d->extension_offset);
    EXPECT_EQ(e.things_examined, d->thing_list_count);
    EXPECT_EQ(e.things_file, gktest::tk2_edition_files().dungeon.marked_squares() - 207);
    EXPECT_EQ(e.things_extension, 174 + 28);
    EXPECT_EQ(e.gap_nonzero, 1);
    EXPECT_EQ(tk2_v1_dungeon_validate_record_pools(d.get()), 1);

    auto boot = std::make_unique<Tk2G1PartialMapBoot>();
    ASSERT_EQ(tk2_v1_dungeon_materialize_g1_partial_map_boot(d.get(), boot.get()), 1);
    EXPECT_EQ(boot->marked_squares, 883);
    EXPECT_EQ(boot->file_roots, 676);
    EXPECT_EQ(boot->unresolved_count, 5);
    EXPECT_EQ(boot->unresolved_by_database[8] + boot->unresolved_by_database[10], 5);
    int lists = 0;
    for (int m = 0; m < d->map_count; ++m) {
        Tk2G1MapCheck check;
        ASSERT_EQ(tk2_v1_dungeon_validate_g1_runtime_map(d.get(), m, &check), 1) << m;
        EXPECT_EQ(check.unresolved_roots, boot->unresolved_by_map[m]);
        lists += all_lists(d.get(), m);
    }
    EXPECT_EQ(lists, d->map_count);
    Tk2G1MapCheck check;
    EXPECT_EQ(tk2_v1_dungeon_validate_g1_runtime_map(d.get(), d->map_count, &check), 0);

    auto first = std::make_unique<Tk2G1FirstMapRuntime>();
    ASSERT_EQ(tk2_v1_dungeon_materialize_g1_first_map_runtime(d.get(), first.get()), 1);
    EXPECT_GT(first->roots, 0);
    EXPECT_EQ(first->roots, first->direct_roots + first->extension_roots);
}

TEST(Tk2G1Evidence, OneMarkedSquareMoreFailsTheBootAndEveryList) {
    Tk2DungeonWriter w = gktest::tk2_edition_files().dungeon;
    const gktest::Tk2EditionPlaces p;
    w.place(w.add_record(5, {1}), 0, p.start_x, p.start_y + 1);
    std::vector<uint8_t> f = w.bytes(Tk2DungeonLayout::G1);
    ASSERT_FALSE(f.empty());
    Tk2Loaded d(f);
    ASSERT_TRUE(d.g1());
    auto boot = std::make_unique<Tk2G1PartialMapBoot>();
    EXPECT_EQ(tk2_v1_dungeon_materialize_g1_partial_map_boot(d.get(), boot.get()), 0);
    EXPECT_EQ(boot->complete, 0);
    for (int m = 0; m < d->map_count; ++m) {
        EXPECT_EQ(tk2_v1_dungeon_validate_g1_runtime_map(d.get(), m, nullptr), 0);
        EXPECT_EQ(all_lists(d.get(), m), 0);
    }
    auto first = std::make_unique<Tk2G1FirstMapRuntime>();
    EXPECT_EQ(tk2_v1_dungeon_materialize_g1_first_map_runtime(d.get(), first.get()), 0);
    Tk2G1Map5TextList texts;
    EXPECT_EQ(tk2_v1_dungeon_materialize_g1_map5_text_runtime(d.get(), &texts), 0);
}

// Every map passes the map check and has all its lists.
int every_map_lists(const Tk2Dungeon *d) {
    int n = 0;
    for (int m = 0; m < d->map_count; ++m)
        n += tk2_v1_dungeon_validate_g1_runtime_map(d, m, nullptr) & all_lists(d, m);
    return n == d->map_count ? 1 : 0;
}

// The first unmarked floor square of a map, in column order.
bool empty_floor(const Tk2Dungeon *d, int map, int *ox, int *oy) {
    for (int x = 0; x < d->width[map]; ++x) {
        for (int y = 0; y < d->height[map]; ++y) {
            if (tk2_v1_dungeon_get_square_type(d, map, x, y) == 1 &&
                tk2_v1_dungeon_get_first_thing(d, map, x, y) < 0) {
                *ox = x;
                *oy = y;
                return true;
            }
        }
    }
    return false;
}

// The known dungeon is recognised by its totals as loaded; play changes
// them without making it another dungeon. Here a creature of the entrance
// map's group walks onto its neighbour's square, one marked square fewer,
// as in a running game: every map check and list still holds, the door
// below is still found, and so it does once the running game has made a
// record (a missile, in the grown block) that lies on a square. A fresh
// parse of the played image is no longer the known dungeon by its totals;
// it is when it takes over the recognition of the dungeon it was copied
// from, which the dungeon of another file cannot give it.
TEST(Tk2G1Evidence, PlayLeavesTheDungeonTheKnownOne) {
    Tk2Loaded d(edition_g1());
    ASSERT_TRUE(d.g1());
    ASSERT_EQ(d->g1_known, 1);
    const gktest::Tk2EditionPlaces p;
    const int creature = tk2_v1_dungeon_get_first_thing(d.get(), 0, p.group_x, p.group_y);
    ASSERT_GE(creature, 0);
    Tk2CutRecordResult cut;
    Tk2AppendRecordResult put;
    ASSERT_EQ(tk2_v1_wmproject_cut_record_from(d.get(), (uint16_t)creature, nullptr, 0, p.group_x,
                                               p.group_y, &cut), 1);
    ASSERT_EQ(tk2_v1_wmproject_append_record_to(d.get(), (uint16_t)creature, nullptr, 0, p.group_x + 2,
                                                p.group_y, &put), 1);
    auto boot = std::make_unique<Tk2G1PartialMapBoot>();
    ASSERT_EQ(tk2_v1_dungeon_materialize_g1_partial_map_boot(d.get(), boot.get()), 0)
        << "the walk changed the totals";
    EXPECT_EQ(every_map_lists(d.get()), 1);
    auto doors = std::make_unique<Tk2MapDoorList>();
    ASSERT_EQ(tk2_v1_dungeon_materialize_g1_runtime_map_doors(d.get(), 1, doors.get()), 1);
    const Tk2MapDoorEntry *door = nullptr;
    EXPECT_EQ(tk2_v1_g1_runtime_map_door_at(doors.get(), 6, 10, &door), 1) << "map 1's first door";
    auto first = std::make_unique<Tk2G1FirstMapRuntime>();
    EXPECT_EQ(tk2_v1_dungeon_materialize_g1_first_map_runtime(d.get(), first.get()), 1);

    {
        Tk2Loaded copy(d.image());
        ASSERT_TRUE(copy.g1());
        EXPECT_EQ(copy->g1_known, 0);
        EXPECT_EQ(tk2_v1_dungeon_validate_g1_runtime_map(copy.get(), 1, nullptr), 0);
        Tk2DungeonWriter w = gktest::tk2_edition_files().dungeon;
        w.place(w.add_record(5, {1}), 0, p.start_x, p.start_y + 1);
        Tk2Loaded other(w.bytes(Tk2DungeonLayout::G1));
        ASSERT_TRUE(other.g1());
        EXPECT_EQ(tk2_v1_dungeon_keep_g1_recognition(copy.get(), other.get()), 0);
        EXPECT_EQ(tk2_v1_dungeon_keep_g1_recognition(other.get(), d.get()), 0) << "another file";
        EXPECT_EQ(tk2_v1_dungeon_keep_g1_recognition(copy.get(), d.get()), 1);
        EXPECT_EQ(every_map_lists(copy.get()), 1);
    }

    // The missile record the running game made, its chain ended, lying on
    // an empty square of map 1.
    const int size = s_tk2_db_record_size[14];
    d->grown = static_cast<uint8_t *>(std::calloc(1, (size_t)size));
    ASSERT_NE(d->grown, nullptr);
    d->grown[0] = 0xFE;
    d->grown[1] = 0xFF;
    d->grown_size = (size_t)size;
    d->grown_offset[14] = 0;
    d->grown_count[14] = 1;
    const int index = d->record_count[14] + std::max(d->ext_count[14], 0);
    int x = 0, y = 0;
    ASSERT_TRUE(empty_floor(d.get(), 1, &x, &y));
    ASSERT_EQ(tk2_v1_dungeon_insert_first_thing_empty_tile(d.get(), 1, x, y, (uint16_t)(14 << 10 | index)), 0);
    EXPECT_EQ(every_map_lists(d.get()), 1);
}

TEST(Tk2G1Evidence, DirectRootChainsAndScenes) {
    Tk2Loaded d(edition_g1());
    ASSERT_TRUE(d.g1());
    // The first square holding a door root, and one holding a creature.
    int found = 0;
    for (int m = 0; m < d->map_count; ++m) {
        for (int x = 0; x < d->width[m]; ++x) {
            for (int y = 0; y < d->height[m]; ++y) {
                const int first = tk2_v1_dungeon_get_first_thing(d.get(), m, x, y);
                if (first < 0 || first > 0xFFFD || ((first >> 10) & 15) != 0) continue;
                if (found++) continue;
                Tk2G1DirectRootChain chain;
                ASSERT_EQ(tk2_v1_dungeon_collect_g1_direct_root_chain(d.get(), m, x, y, &chain), 1);
                EXPECT_EQ(chain.e[0].link, first);
                Tk2G1SceneClass scene;
                ASSERT_EQ(tk2_v1_dungeon_classify_g1_direct_root_scene(d.get(), m, x, y, &scene), 1);
                EXPECT_EQ(scene.chain_kind, 2);
                EXPECT_EQ(scene.square_kind, 3);
                auto doors = std::make_unique<Tk2MapDoorList>();
                ASSERT_EQ(tk2_v1_dungeon_materialize_g1_runtime_map_doors(d.get(), m, doors.get()), 1);
                const Tk2MapDoorEntry *door = nullptr;
                ASSERT_EQ(tk2_v1_g1_runtime_map_door_at(doors.get(), x, y, &door), 1);
                EXPECT_EQ(door->link, first);
                // A chain that comes back to its first record fails.
                uint8_t *r = tk2_v1_dungeon_get_thing_record(d.get(), (uint16_t)first, nullptr, nullptr, nullptr);
                const uint8_t keep[2] = {r[0], r[1]};
                tk2_v1_dungeon_write_record_u16(d.get(), r, (uint16_t)first);
                EXPECT_EQ(tk2_v1_dungeon_collect_g1_direct_root_chain(d.get(), m, x, y, &chain), 0);
                std::memcpy(r, keep, 2);
                doors->h.count = 33;
                EXPECT_EQ(tk2_v1_g1_runtime_map_door_at(doors.get(), x, y, &door), 0);
            }
        }
    }
    EXPECT_GT(found, 0);
}

// Map 5's squares with text roots and with other file roots.
struct Map5Roots {
    std::vector<std::pair<int, int>> texts, others;
};

Map5Roots map5_roots(const Tk2Dungeon *d) {
    Map5Roots r;
    for (int x = 0; x < d->width[5]; ++x) {
        for (int y = 0; y < d->height[5]; ++y) {
            const int first = tk2_v1_dungeon_get_first_thing(d, 5, x, y);
            if (first < 0 || first > 0xFFFD) continue;
            const int db = (first >> 10) & 15;
            if (db == 2) r.texts.push_back({x, y});
            else if ((first & 0x3FF) < d->record_count[db]) r.others.push_back({x, y});
        }
    }
    return r;
}

TEST(Tk2G1Evidence, Map5HoldsExactlySevenTexts) {
    Tk2Loaded d(edition_g1());
    ASSERT_TRUE(d.g1());
    Tk2G1Map5TextList texts;
    ASSERT_EQ(tk2_v1_dungeon_materialize_g1_map5_text_runtime(d.get(), &texts), 1);
    ASSERT_EQ(texts.h.count, 7);
    Tk2G1Map5Messages messages;
    ASSERT_EQ(tk2_v1_dungeon_materialize_g1_map5_text_messages(d.get(), &texts, &messages), 1);
    ASSERT_EQ(messages.messages, 7);
    std::vector<std::string> seen;
    for (int i = 0; i < 7; ++i) seen.push_back(messages.e[i].text);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "WELCOME TRAVELLER."), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "REST HERE."), seen.end());

    // Six or eight texts, with every total of the boot kept.
    const Map5Roots roots = map5_roots(d.get());
    ASSERT_FALSE(roots.others.empty());
    const uint16_t text_link = (uint16_t)tk2_v1_dungeon_get_first_thing(d.get(), 5, roots.texts[0].first, roots.texts[0].second);
    const uint16_t other_link = (uint16_t)tk2_v1_dungeon_get_first_thing(d.get(), 5, roots.others[0].first, roots.others[0].second);
    for (bool more : {false, true}) {
        Tk2Loaded e(edition_g1());
        const auto &[x, y] = more ? roots.others[0] : roots.texts[0];
        ASSERT_EQ(tk2_v1_dungeon_set_first_thing(e.get(), 5, x, y, more ? text_link : other_link), 0);
        ASSERT_EQ(tk2_v1_dungeon_validate_g1_runtime_map(e.get(), 5, nullptr), 1);
        Tk2G1Map5TextList l;
        EXPECT_EQ(tk2_v1_dungeon_materialize_g1_map5_text_runtime(e.get(), &l), 0) << more;
    }
    Tk2G1Map5TextList incomplete;
    EXPECT_EQ(tk2_v1_dungeon_materialize_g1_map5_text_messages(d.get(), &incomplete, &messages), 0);
    EXPECT_EQ(messages.messages, 0);
}

TEST(Tk2G1Evidence, TextDecoding) {
    Tk2DungeonWriter w;
    w.add_map({.width = 1, .height = 1});
    w.set_square(0, 0, 0, gktest::kTk2Floor);
    w.place(w.add_record(5, {}), 0, 0, 0);
    w.set_party(0, 0, 1);
    const uint16_t hello = w.add_text("HELLO WORLD.\nAB");
    const uint16_t empty = w.add_text_codes({});  // one word 0x7FFF
    const uint16_t bad = w.add_text_codes({0, 29, 1});
    const uint16_t longest = w.add_text(std::string(127, 'Z'));
    const uint16_t too_long = w.add_text(std::string(128, 'Y'));
    const uint16_t unended = (uint16_t)w.text_words();
    w.add_text_codes({1, 2});  // then cut its end code off below
    std::vector<uint8_t> f = w.bytes(Tk2DungeonLayout::G1);
    ASSERT_FALSE(f.empty());
    Tk2Loaded d(f);
    ASSERT_TRUE(d.g1());
    char text[128];
    int words = 0;
    EXPECT_EQ(tk2_v1_g1_decode_dungeon_text(d.get(), hello, text, &words), 1);
    EXPECT_STREQ(text, "HELLO WORLD.\nAB");
    EXPECT_EQ(words, 6);  // 15 codes and the end code
    EXPECT_EQ(tk2_v1_g1_decode_dungeon_text(d.get(), empty, text, &words), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(words, 1);
    EXPECT_EQ(tk2_v1_g1_decode_dungeon_text(d.get(), bad, text, &words), 0);
    EXPECT_EQ(tk2_v1_g1_decode_dungeon_text(d.get(), longest, text, &words), 1);
    EXPECT_EQ(std::string(text), std::string(127, 'Z'));
    EXPECT_EQ(tk2_v1_g1_decode_dungeon_text(d.get(), too_long, text, &words), 0);
    EXPECT_EQ(tk2_v1_g1_decode_dungeon_text(d.get(), d->text_words, text, &words), 0);
    // The text block's last word without an end code: the text runs off it.
    uint8_t *last = d->image + d->text_offset + 2 * unended;
    last[0] = 0x41;  // codes 0, 2, 1: no end
    last[1] = 0x00;
    EXPECT_EQ(tk2_v1_g1_decode_dungeon_text(d.get(), unended, text, &words), 0);
}

int lookup_text(void *user, int category, int type, int index, const uint8_t **data, size_t *size) {
    static const uint8_t kText[] = "THE TOWER";
    int *calls = (int *)user;
    ++*calls;
    if (category != 3 || type != 0 || index == 0x22) return 0;
    *data = kText;
    *size = sizeof kText - 1;
    return 1;
}

TEST(Tk2G1Evidence, GraphicsDataMessages) {
    Tk2G1Map5TextList l;
    l.h.complete = 1;
    l.h.map = 5;
    l.h.count = 3;
    l.e[0] = {1, 2, 0x0800, 0, 0, 1, 1, (uint16_t)(14 << 8 | 0x11)};
    l.e[1] = {3, 4, 0x0801, 1, 0, 1, 0, (uint16_t)(14 << 8 | 0x12)};  // kind 0: not asked
    l.e[2] = {5, 6, 0x0802, 2, 0, 1, 1, (uint16_t)(13 << 8 | 0x22)};  // other bits 8-12
    int calls = 0;
    Tk2G1Map5GdatMessages g;
    ASSERT_EQ(tk2_v1_dungeon_materialize_g1_map5_gdat_text_messages(&l, lookup_text, &calls, &g), 1);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(g.messages, 1);
    EXPECT_EQ(g.e[0].low_byte, 0x11);
    EXPECT_EQ(g.e[0].size, 9u);
    EXPECT_EQ(g.e[0].hash, tk2_v1_fnv1a32((const uint8_t *)"THE TOWER", 9));
    l.e[2].text_index = (uint16_t)(14 << 8 | 0x22);  // the lookup refuses it
    EXPECT_EQ(tk2_v1_dungeon_materialize_g1_map5_gdat_text_messages(&l, lookup_text, &calls, &g), 0);
    EXPECT_EQ(g.messages, 0);
}

TEST(Tk2G1Evidence, OtherLayoutsAreNotTheKnownDungeon) {
    const Tk2DungeonWriter &content = gktest::tk2_edition_files().dungeon;
    Tk2Loaded plain(gktest::tk2_edition_files().towns_dungeon);
    ASSERT_TRUE(plain.ok);
    auto boot = std::make_unique<Tk2G1PartialMapBoot>();
    EXPECT_EQ(tk2_v1_dungeon_materialize_g1_partial_map_boot(plain.get(), boot.get()), 0);
    Tk2Loaded big(content.bytes(Tk2DungeonLayout::BigEndian, 0x3094));
    ASSERT_TRUE(big.ok);
    EXPECT_EQ(tk2_v1_dungeon_validate_g1_runtime_map(big.get(), 0, nullptr), 0);
}

}  // namespace
