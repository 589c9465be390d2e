// Title A's start-up hand-off: the big-endian dungeon form, the object-name
// splitter, the compressed container's size check, the receipts, and the
// runtime hand-off with its party placement.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shared/formats/asset_loader_m11.h"
#include "support/dungeon_builder.h"
#include "support/graphics_test_files.h"
#include "support/fixture_game_view.h"
#include "gameview/game_view_start_m11.h"
#include "support/byte_builders.h"
#include "support/synthetic_edition.h"
#include "support/synthetic_graphics.h"
#include "support/test_support.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "gameview/tk1/tk1_startup_handoff_m11.h"

namespace {

using gktest::ByteOrder;

// Normalises a copy; the result and the bytes after.
int normalise(std::vector<uint8_t> in, std::vector<uint8_t> *out) {
    // The normaliser gets the buffer and its size by address, so both are read back afterwards and
    // the pointer it leaves is the one freed. An empty input still allocates one byte, since
    // malloc(0) may return null, and skips the memcpy, whose source could then be null.
    size_t size = in.size();
    uint8_t *bytes = static_cast<uint8_t *>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, in.data(), size);
    const int ok = M11_GameView_NormalizeTk1BigEndianDungeon(&bytes, &size);
    if (out) out->assign(bytes, bytes + size);
    std::free(bytes);
    return ok;
}

// The builder's big-endian body goes in without a checksum, and the result must equal the
// builder's own checksummed form byte for byte. The normaliser therefore has to add the checksum
// as well as swap the byte order.
TEST(Tk1StartupHandoff, BigEndianDungeonNormalisesToTheMemoryForm) {
    const gktest::DungeonBuilder b = gktest::make_standard_dungeon().builder;
    std::vector<uint8_t> out;
    ASSERT_EQ(normalise(b.body(ByteOrder::Big), &out), 1);
    EXPECT_EQ(out, b.with_checksum());
}

// Each case spoils one thing in an otherwise valid big-endian body, so a refusal can be put down
// to that change.
TEST(Tk1StartupHandoff, BigEndianDungeonRefusals) {
    const std::vector<uint8_t> big = gktest::make_standard_dungeon().builder.body(ByteOrder::Big);
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> no_maps = big, many_maps = big;
    // Byte 4 is the map count. The cases try the values on either side of what is accepted: none
    // at all, and 33.
    no_maps[4] = 0;
    many_maps[4] = 33;
    // The 44-byte header is followed by 16-byte map descriptors, so 44 + 16 + 8 = 68 bytes hold
    // the first descriptor and only half of the second.
    std::vector<uint8_t> short_descriptors(big.begin(), big.begin() + 44 + 16 + 8);  // 2 maps declared
    std::vector<uint8_t> short_header(big.begin(), big.begin() + 43);
    std::vector<uint8_t> short_things = big;  // more explosions than the file holds
    // The thing counts are 16-bit words from offset 12, indexed by thing type. Type 15 is at 12 +
    // 30 = 42, the last word of the header, and 0x7F in its high byte makes the count at least
    // 32512.
    short_things[12 + 2 * 15] = 0x7F;
    const Case cases[] = {{"no map", no_maps},
                          {"33 maps", many_maps},
                          {"descriptor past the end", short_descriptors},
                          {"header under 44 bytes", short_header},
                          {"things past the end", short_things},
                          {"empty", {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(normalise(c.bytes, nullptr), 0);
    }
}

// A good container must give back exactly the packed body, in a buffer the caller frees. A bad
// size field must give no buffer, yet still report the size that was declared.
TEST(Tk1StartupHandoff, CompressedContainerSizeCheck) {
    const gktest::DungeonBuilder b = gktest::make_standard_dungeon().builder;
    const std::vector<uint8_t> body = b.body(ByteOrder::Big);
    const std::vector<uint8_t> packed = gktest::dungeon_compressed(body, ByteOrder::Big, ByteOrder::Big, body.size());
    uint8_t *out = nullptr;
    size_t size = 0, declared = 0;
    ASSERT_EQ(m11_tk1_expand_compressed_dungeon(packed.data(), packed.size(), &out, &size, &declared), 1);
    EXPECT_EQ(std::vector<uint8_t>(out, out + size), body);
    std::free(out);
    // The refused sizes are zero, a size too small for a dungeon, one byte over 1 MiB (1048576 +
    // 1), and a value near the top of the 32-bit range.
    for (uint32_t field : {0u, 1u, 1048577u, 0xFFFFFFF0u}) {
        SCOPED_TRACE(field);
        std::vector<uint8_t> bad = packed;
        // The unpacked size is a big-endian 32-bit field at offset 2. Only this field changes, and
        // the packed data after it stays valid.
        gktest::put_be32(bad, 2, field);
        EXPECT_EQ(m11_tk1_expand_compressed_dungeon(bad.data(), bad.size(), &out, &size, &declared), 0);
        // The pointer still holds the address of the buffer freed above or the null of the
        // previous round, so a refusal has to write null itself.
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(declared, field);
    }
}

// The table is 199 rows of 96 characters in one flat block, so name n starts at n * 96 and the
// last one, 198, at 19008. Both forms of the item must fill it alike.
TEST(Tk1StartupHandoff, ObjectNameSplitter) {
    std::vector<char> table(199 * 96);
    for (bool zero : {false, true}) {
        SCOPED_TRACE(zero);
        const std::vector<uint8_t> all = gktest::synthetic_object_names_item(zero);
        ASSERT_EQ(m11_tk1_split_object_names(all.data(), all.size(), table.data(), 199, 96), 1);
        EXPECT_STREQ(&table[0], "SCROLL 000");
        EXPECT_STREQ(&table[198 * 96], "RELIC 198");
    }
    // A zero-terminated item may close with a byte 1.
    std::vector<uint8_t> closed = gktest::synthetic_object_names_item(true);
    closed.push_back(1);
    EXPECT_EQ(m11_tk1_split_object_names(closed.data(), closed.size(), table.data(), 199, 96), 1);
    EXPECT_STREQ(&table[198 * 96], "RELIC 198");

    // 198 names, or one name of 96 characters, leave the table empty.
    std::vector<uint8_t> names198;
    for (int i = 0; i < 198; ++i) names198.insert(names198.end(), {'A', 0});
    EXPECT_EQ(m11_tk1_split_object_names(names198.data(), names198.size(), table.data(), 199, 96), 0);
    // The previous split left a name in the first row, so an empty string here shows that a
    // refusal clears the table.
    EXPECT_EQ(table[0], '\0');
    // 96 characters plus the terminator need 97 bytes, one more than a row holds. The 198 short
    // names that follow bring the count to the expected 199, so the length is the only reason to
    // refuse.
    std::vector<uint8_t> long_name(96, 'L');
    long_name.push_back(0);
    for (int i = 0; i < 198; ++i) long_name.insert(long_name.end(), {'A', 0});
    EXPECT_EQ(m11_tk1_split_object_names(long_name.data(), long_name.size(), table.data(), 199, 96), 0);
    EXPECT_EQ(table[0], '\0');
}

// A dungeon from the builder is not taken for the original, and a null buffer of size 0 gets the
// same answer.
TEST(Tk1StartupHandoff, DungeonOriginalCheck) {
    const std::vector<uint8_t> body = gktest::make_standard_dungeon().builder.body();
    EXPECT_EQ(tk1_v1_dungeon_is_pc_towns_original_bytes(body.data(), body.size()), 0);
    EXPECT_EQ(tk1_v1_dungeon_is_pc_towns_original_bytes(nullptr, 0), 0);
}

// Builds a receipt that the hand-off accepts for a party of the given size. The refusal test
// copies it and changes single fields.
Tk1V1RuntimeHandoffReceipt entrance_receipt(int32_t champions) {
    Tk1V1RuntimeHandoffReceipt r{};
    r.valid = 1;
    r.runtime_ready = 1;
    r.new_game_path = 1;
    r.route_ok = 1;
    r.route.valid = 1;
    r.route.route_kind = 1;
    r.route.state = TK1_V1_ENTRANCE_HALL;
    // -1 means that no mirror is selected. 0 already names a mirror, which the refusal test relies
    // on.
    r.route.selected_mirror = -1;
    r.route.party_count = champions;
    return r;
}

// A fixture view whose dungeon holds two creature groups on the start
// square.
struct TwoGroupsView {
    // Members are destroyed in reverse order, so the folder declared first outlives the view that
    // was started from a file in it.
    gktest::TempDir dir;
    std::unique_ptr<M11GameView> view{new M11GameView{}};
    int started = 0;
    uint16_t first = 0, second = 0;
    TwoGroupsView() {
        M11_GameView_Init(view.get());
        gktest::StandardDungeon s = gktest::make_standard_dungeon();
        // Both groups go on map 0, square (1,1), and differ in health and record index. The
        // returned things are kept so that the test can tell which of the two remains.
        first = s.builder.place(s.builder.add_group({.creature_type = 9, .health = {40}}), 0, 1, 1);
        second = s.builder.place(s.builder.add_group({.creature_type = 9, .health = {30}}), 0, 1, 1);
        const std::string path = dir.file("DUNGEON.DAT");
        // If the file can't be written, started stays 0 and the test stops at its first assertion.
        // The destructor can still shut the view down, because it was initialised above.
        if (!gktest::write_bytes(path, s.builder.body())) return;
        M11LaunchRequest r{};
        r.title = "FIXTURE";
        r.game_id = "fixture";
        r.launch_label = "tk1";
        r.dungeon_path = path.c_str();
        r.kind = M11_GAME_KIND_TK1_DUNGEON_FILE;
        testing::internal::CaptureStdout();
        started = M11_GameView_Start(view.get(), &r);
        testing::internal::GetCapturedStdout();
    }
    ~TwoGroupsView() { M11_GameView_Shutdown(view.get()); }
};

TEST(Tk1StartupHandoff, PlacementUnlinksOnlyTheFirstGroup) {
    TwoGroupsView t;
    ASSERT_EQ(t.started, 1);
    M11GameView &v = *t.view;
    // The cast gives the returned receipt an address. The temporary lasts until the end of the
    // full expression, which covers the call.
    ASSERT_EQ(M11_GameView_ApplyTk1StartupRuntimeHandoff(&v, &(const Tk1V1RuntimeHandoffReceipt &)entrance_receipt(0)), 1);
    EXPECT_EQ(v.startup_handoff_applied, 1);
    EXPECT_EQ(v.tk1_handoff.placement.applied, 1);
    EXPECT_EQ(v.tk1_handoff.placement.group_removed, 1);
    int groups = 0;
    uint16_t thing = F0511_DUNGEON_GetSquareFirstThing_Compat(v.world.dungeon_header, v.world.dungeon_things, 0, 1, 1);
    // Both 0xFFFE and 0xFFFF end a chain. The limit of 64 steps keeps a chain that loops back on
    // itself from hanging the test.
    for (int n = 0; thing != 0xFFFE && thing != 0xFFFF && n < 64; ++n) {
        if (tk1_thing_type(thing) == 4) {
            ++groups;
            // The low ten bits are the record index. Masking drops the type and side bits, so only
            // the record itself is compared.
            EXPECT_EQ(thing & 0x3FF, t.second & 0x3FF);
        }
        thing = F0512_DUNGEON_GetThingNext_Compat(v.world.dungeon_things, thing);
    }
    EXPECT_EQ(groups, 1);
}

// All the refusals run on one view, which must stay without a hand-off throughout. The good
// receipt is then applied to that same view, so a refusal that left something behind would show up
// there.
TEST(Tk1StartupHandoff, HandoffRefusalsAndSecondHandoff) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    Tk1V1RuntimeHandoffReceipt good = entrance_receipt(0);

    struct Case {
        const char *name;
        Tk1V1RuntimeHandoffReceipt receipt;
    };
    // Each copy departs from the accepted receipt in one field. The champion count of 2 is refused
    // where 0 is accepted for this fixture.
    Tk1V1RuntimeHandoffReceipt not_ready = good, failed = good, mirror = good, count = good, held = good;
    not_ready.runtime_ready = 0;
    failed.blocked = 1;
    mirror.route.selected_mirror = 0;
    count.route.party_count = 2;
    held.runtime_ready = 0;  // a held launch is not ready
    for (const Case &c : {Case{"not ready", not_ready}, Case{"failed", failed}, Case{"mirror selected", mirror},
                          Case{"champion count", count}, Case{"held", held}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(M11_GameView_ApplyTk1StartupRuntimeHandoff(&v, &c.receipt), 0);
        EXPECT_EQ(v.startup_handoff_applied, 0);
    }

    ASSERT_EQ(M11_GameView_ApplyTk1StartupRuntimeHandoff(&v, &good), 1);
    EXPECT_EQ(v.world.party.x, 1);
    // Moved since: a second hand-off leaves the party where it is.
    v.world.party.x = 2;
    // The second call still reports success although it doesn't move the party. The placement
    // record keeps column 1 from the first hand-off, while the party stands at x = 2.
    ASSERT_EQ(M11_GameView_ApplyTk1StartupRuntimeHandoff(&v, &good), 1);
    EXPECT_EQ(v.world.party.x, 2);
    EXPECT_EQ(v.tk1_handoff.placement.column, 1);

    // Another game id.
    std::snprintf(v.game_id, sizeof v.game_id, "fixture");
    // The receipt is the one accepted twice above, so only the view's changed game id can cause
    // the refusal.
    EXPECT_EQ(M11_GameView_ApplyTk1StartupRuntimeHandoff(&v, &good), 0);
}

TEST(Tk1StartupHandoff, GraphicsPathWithoutFolderBindsNoSong) {
    gktest::FixtureGameView f;
    ASSERT_EQ(f.started, 1);
    M11GameView &v = f.view();
    // The file in the working folder, named without a folder.
    const auto &g = gktest::synthetic_edition_files().graphics;
    // Both names are relative, so the files land in the process's working folder and not in a
    // temporary one. They are removed by name below.
    ASSERT_TRUE(gktest::write_bytes("GRAPHICS.DAT", g));
    ASSERT_TRUE(gktest::write_bytes("SONG.DAT", {1, 2, 3, 4}));
    Tk1V1GraphicsBindReceipt r{1, 1, "GRAPHICS.DAT"};
    EXPECT_EQ(v.tk1_original_assets_loaded, 0);
    EXPECT_EQ(m11_apply_tk1_startup_graphics_bind_receipt(&v, &r, nullptr, 0), 1);
    EXPECT_EQ(v.tk1_original_assets_loaded, 1);  // the title's own pictures are there
    // SONG.DAT lies right beside the graphics file, yet no song is bound, because the graphics
    // path has no folder part to look in.
    EXPECT_EQ(v.song_bound, 0);
    EXPECT_STREQ(v.asset_loader.description, "GRAPHICS.DAT");
    std::remove("GRAPHICS.DAT");
    std::remove("SONG.DAT");
    // A digest the bytes miss is refused.
    Tk1V1GraphicsBindReceipt other{1, 1, ""};
    // This path names the fixture's existing graphics file, so the refusal comes from the digest
    // and not from a file that can't be opened.
    std::snprintf(other.graphics_path, sizeof other.graphics_path, "%s", f.graphics_path().c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(m11_apply_tk1_startup_graphics_bind_receipt(&v, &other, "00000000000000000000000000000000", 0), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("glimmerak: TK1 graphics source identity rejected: "),
              std::string::npos);
}

// The Amiga, FM Towns and Atari ST layouts keep the font and the object
// names as raw items of the graphics the source holds.
TEST(Tk1StartupHandoff, FontAndObjectNamesOfTheRawLayouts) {
    // Item 556 holds the object names and item 557 the font bitmap. Each layout packs this same
    // map, so one set of expectations serves all three.
    const std::map<int, gfxtest::Bytes> items = {{556, gktest::synthetic_object_names_item(true)},
                                                 {557, gktest::synthetic_font_bitmap()}};
    using Items = std::map<int, gfxtest::Bytes>;
    // Pairs the function that writes a layout with the one that binds it. The lambdas capture
    // nothing, so they convert to plain function pointers.
    struct Case {
        const char *name;
        gfxtest::Bytes (*make)(const Items &);
        int (*bind)(M11AssetLoader *, const uint8_t *, size_t);
    };
    const Case cases[] = {
        {"legacy little-endian", [](const Items &i) { return gfxtest::legacy_file(i, false); },
         [](M11AssetLoader *l, const uint8_t *b, size_t n) { return M11_AssetLoader_InitTk1LegacyFromBuffer(l, b, n, 0); }},
        {"legacy big-endian", [](const Items &i) { return gfxtest::legacy_file(i, true); },
         [](M11AssetLoader *l, const uint8_t *b, size_t n) { return M11_AssetLoader_InitTk1LegacyFromBuffer(l, b, n, 1); }},
        {"Atari ST", [](const Items &i) { return gfxtest::atari_st_file(563, i); },
         M11_AssetLoader_InitTk1AtariStFromBuffer},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::FixtureGameView f;
        ASSERT_EQ(f.started, 1);
        M11GameView &v = f.view();
        const gfxtest::Bytes file = c.make(items);
        // The started fixture already has a loader bound, which is shut down before the same
        // structure is bound again to the buffer.
        M11_AssetLoader_Shutdown(&v.asset_loader);
        ASSERT_EQ(c.bind(&v.asset_loader, file.data(), file.size()), 1);
        // Binding from a buffer passes no path, so the description is filled in by hand with the
        // fixture's graphics path.
        std::snprintf(v.asset_loader.description, sizeof v.asset_loader.description, "%s", f.graphics_path().c_str());
        // The flag is cleared first so that the 1 checked below must come from this bind. The
        // object names flag is treated the same way, and it is the only result the name loader
        // gives here.
        v.font_loaded = 0;
        EXPECT_EQ(m11_tk1_bind_original_font(&v), 1);
        EXPECT_EQ(v.font_loaded, 1);
        v.object_names_loaded = 0;
        m11_tk1_load_object_names_m564(&v);
        ASSERT_EQ(v.object_names_loaded, 1);
        EXPECT_STREQ(v.object_names[0], gktest::synthetic_object_names()[0].c_str());
        EXPECT_STREQ(v.object_names[198], gktest::synthetic_object_names()[198].c_str());

        // A font item one byte short loads no font.
        Items short_font = items;
        // Only the copied font item loses a byte. The flag is still 1 from the good bind above, so
        // the failed bind has to clear it.
        short_font[557].pop_back();
        const gfxtest::Bytes broken = c.make(short_font);
        M11_AssetLoader_Shutdown(&v.asset_loader);
        ASSERT_EQ(c.bind(&v.asset_loader, broken.data(), broken.size()), 1);
        EXPECT_EQ(m11_tk1_bind_original_font(&v), 0);
        EXPECT_EQ(v.font_loaded, 0);
    }
}

// The start-up receipts are checked as pure functions of the game id, path and route, with no view
// and no files. Output structures are reused between calls on purpose, which shows that stale
// values get overwritten.
TEST(Tk1StartupHandoff, Receipts) {
    Tk1V1LaunchPathReceipt p{};
    ASSERT_EQ(tk1_v1_startup_launch_path_receipt_pc34("tk1", 1, &p), 1);
    EXPECT_EQ(p.valid, 1);
    EXPECT_EQ(p.launcher_route, 1);
    EXPECT_EQ(p.bypass_intro, 0);
    ASSERT_EQ(tk1_v1_startup_launch_path_receipt_pc34("tk1", 3, &p), 1);
    EXPECT_EQ(p.bypass_intro, 1);
    // A return of 1 only says that the receipt was filled in. For another game the answer is in
    // its valid field, which is 0.
    ASSERT_EQ(tk1_v1_startup_launch_path_receipt_pc34("rqz", 1, &p), 1);
    EXPECT_EQ(p.valid, 0);

    Tk1V1StartFacts facts{};
    facts.game_id = "tk1";
    // The part before "::" is an archive and the part after it a member. The graphics path keeps
    // everything up to the last separator and swaps the file name, so DATA/DUNGEON.DAT becomes
    // DATA/GRAPHICS.DAT within the same archive.
    facts.dungeon_path = "/a.zip::DATA/DUNGEON.DAT";
    facts.route = 3;
    Tk1V1RuntimeStartReceipt start{};
    Tk1V1GraphicsBindReceipt graphics{};
    ASSERT_EQ(tk1_v1_startup_runtime_ready_receipt_pc34(&facts, &start, &graphics), 1);
    EXPECT_STREQ(graphics.graphics_path, "/a.zip::DATA/GRAPHICS.DAT");
    EXPECT_STREQ(start.title, "TARKANETH");
    EXPECT_STREQ(start.game_id, "launcher");
    // Without a folder inside the archive, the "::" itself is the separator after which the name
    // is swapped. The case after this one does the same with backslashes.
    facts.dungeon_path = "/a.zip::DUNGEON.DAT";
    ASSERT_EQ(tk1_v1_startup_runtime_ready_receipt_pc34(&facts, &start, &graphics), 1);
    EXPECT_STREQ(graphics.graphics_path, "/a.zip::GRAPHICS.DAT");
    facts.dungeon_path = "games\\tk\\DUNGEON.DAT";
    ASSERT_EQ(tk1_v1_startup_runtime_ready_receipt_pc34(&facts, &start, &graphics), 1);
    EXPECT_STREQ(graphics.graphics_path, "games\\tk\\GRAPHICS.DAT");
    // A bare file name gives no graphics path, and so no ready runtime.
    facts.dungeon_path = "DUNGEON.DAT";
    EXPECT_EQ(tk1_v1_startup_runtime_ready_receipt_pc34(&facts, &start, &graphics), 0);
    // The structure still held the path of the previous call, so the refusal must have emptied it.
    EXPECT_STREQ(graphics.graphics_path, "");
    facts.dungeon_path = "/d/DUNGEON.DAT";
    facts.game_id = "fixture";
    EXPECT_EQ(tk1_v1_startup_runtime_ready_receipt_pc34(&facts, &start, &graphics), 0);

    // The three together: ready only when the dungeon loaded too.
    const struct {
        // The load message follows only the loaded flag for this game: the bare file name reports
        // loaded data and is still not ready. The other game gets no message at all.
        const char *game, *path;
        int loaded, ready;
        const char *message;
    } ready_cases[] = {
        {"tk1", "/d/DUNGEON.DAT", 1, 1, "GAME DATA LOADED"},
        {"tk1", "/d/DUNGEON.DAT", 0, 0, "FAILED TO LOAD DUNGEON.DAT"},
        {"tk1", "DUNGEON.DAT", 1, 0, "GAME DATA LOADED"},
        {"rqz", "/d/DUNGEON.DAT", 1, 0, ""},
    };
    for (const auto &c : ready_cases) {
        // The copy keeps the route set earlier and replaces only the game and path. This overload
        // takes the load result and fills one combined receipt.
        Tk1V1StartFacts f = facts;
        f.game_id = c.game;
        f.dungeon_path = c.path;
        Tk1V1RuntimeReadyReceipt ready{};
        EXPECT_EQ(tk1_v1_startup_runtime_ready_receipt_pc34(&f, c.loaded, &ready), c.ready)
            << c.path << c.loaded;
        EXPECT_EQ(ready.ready, c.ready);
        EXPECT_STREQ(ready.dungeon_load.status_message, c.message) << c.path << c.loaded;
        // The graphics path doesn't depend on the dungeon having loaded: the second row fails to
        // load and still has its path. It is empty for the bare file name and for the other game.
        EXPECT_STREQ(ready.graphics_bind.graphics_path,
                     c.ready || c.loaded == 0 ? "/d/GRAPHICS.DAT" : "");
    }

    // Each part on its own, by the same rules.
    facts.game_id = "tk1";
    // The game id and path were last set for refusals, so both are put back to accepted values
    // before the single receipts are tried.
    facts.dungeon_path = "/a.zip::DATA/DUNGEON.DAT";
    Tk1V1GraphicsBindReceipt alone{};
    ASSERT_EQ(tk1_v1_startup_graphics_bind_receipt_pc34(&facts, &alone), 1);
    EXPECT_STREQ(alone.graphics_path, "/a.zip::DATA/GRAPHICS.DAT");
    Tk1V1RuntimeStartReceipt start_alone{};
    ASSERT_EQ(tk1_v1_startup_runtime_start_receipt_pc34(&facts, &start_alone), 1);
    EXPECT_STREQ(start_alone.title, "TARKANETH");
    facts.dungeon_path = "DUNGEON.DAT";
    EXPECT_EQ(tk1_v1_startup_graphics_bind_receipt_pc34(&facts, &alone), 0);
    EXPECT_STREQ(alone.graphics_path, "");
    // A null input and a null output are both refused with 0.
    EXPECT_EQ(tk1_v1_startup_runtime_start_receipt_pc34(nullptr, &start_alone), 0);
    EXPECT_EQ(tk1_v1_startup_graphics_bind_receipt_pc34(&facts, nullptr), 0);

    Tk1V1DungeonPathReceipt d{};
    // With no dungeon path given, the fourth argument decides: 2 is refused, while 0 succeeds and
    // marks the path as the built-in one.
    EXPECT_EQ(tk1_v1_startup_dungeon_path_receipt_pc34("tk1", "/d", nullptr, 2, &d), 0);
    ASSERT_EQ(tk1_v1_startup_dungeon_path_receipt_pc34("tk1", "/d", nullptr, 0, &d), 1);
    EXPECT_EQ(d.builtin_path, 1);
}

}  // namespace
