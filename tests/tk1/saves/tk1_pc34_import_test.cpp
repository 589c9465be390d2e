/*
 * Follows a PC34 save from bytes to a running world, one layer at a time. The first tests read the
 * export manifest, import into a sectioned record and call the two unpackers directly. The later
 * ones materialise a save into a second world beside the live one and then adopt it, or resume it
 * in a single call. Ownership ties these steps together: two worlds may point at one dungeon, but
 * one of them owns it and frees it. The saves come from Pc34SaveBuilder or from the program's
 * exporters, with and without a manifest.
 */
#include "tk1/saves/tk1_pc34_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/dungeon_builder.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "support/owned_world.h"
#include "support/pc34_save_builder.h"
#include "support/test_support.h"
#include "tk1/world/tk1_champion.h"
#include "tk1/saves/tk1_pc34_export.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/saves/tk1_pc34_save_format.h"
#include "tk1/saves/tk1_sectioned_save.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/world/tk1_v1_event_queue.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_construction.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

using Bytes = std::vector<uint8_t>;
using gktest::Pc34SaveBuilder;

using World = gktest::OwnedWorld;

// A zeroed world record for the loaders to fill.
struct Empty {
    // Zeroed memory lets the destructor's free call run on a world that no load has filled.
    Tk1World *w = static_cast<Tk1World *>(std::calloc(1, sizeof(Tk1World)));
    ~Empty() {
        // Frees what the world owns before the record that points to it; the other order would
        // read freed memory.
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
};

Bytes export_of(Tk1World *w, bool manifest) {
    Bytes out(TK1_PC34_EXPORT_CAPACITY);
    size_t n = 0;
    const int code = manifest ? F0802_SAVEGAME_ExportPC34FromWorld_Compat(w, 9, out.data(), out.size(), &n)
                              : F0803_SAVEGAME_ExportVanillaPC34FromWorld_Compat(w, 9, out.data(), out.size(), &n);
    // A failure is noted but does not end the test here: the ASSERT_ macros need a function that
    // returns void.
    EXPECT_EQ(code, 0);
    out.resize(n);
    return out;
}

// Call this with k rising from 0 without gaps, since the count becomes k + 1. The identity is
// separate from the slot k, and the manifest checks rely on the two being different.
void add_champion(Tk1World *w, int k, int identity) {
    Tk1Champion &c = w->party.champions[k];
    F0600_CHAMPION_InitEmpty_Compat(&c);
    c.present = 1;
    c.identity = identity;
    std::memcpy(c.name, "HERO    ", 8);
    c.health[0] = c.health[1] = 20;
    w->party.champion_count = k + 1;
    w->party.leader = 0;
}

// A header whose manifest says what the case wants.
Bytes with_manifest(uint16_t version, uint16_t game_code) {
    Pc34SaveBuilder b;
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    b.leader = 0;
    // The manifest starts at byte 378 of the header: 8 bytes of signature, the version as a
    // little-endian word at 386 and the game code at 388. The builder applies this edit to its
    // header when it makes the bytes.
    b.edit_header = [=](std::vector<uint8_t> &h) {
        std::memcpy(h.data() + 378, "LSV01KRV", 8);
        gk_put_le16(h.data() + 386, version);
        gk_put_le16(h.data() + 388, game_code);
    };
    return b.bytes();
}

TEST(Pc34Manifest, PeekValidateAndNames) {
    World a;
    ASSERT_EQ(a.ok, 1);
    const Bytes own = export_of(a.w, true), vanilla = export_of(a.w, false);
    uint16_t version = 9, code = 9;
    uint32_t size = 0;
    EXPECT_EQ(F0799_SAVEGAME_PC34PeekManifest_Compat(own.data(), own.size(), &version, &code, &size), 1);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(code, 209);
    EXPECT_EQ(size, own.size());
    // -14 means no manifest was found; a buffer of 511 bytes, one short of the header, gets the
    // same answer.
    EXPECT_EQ(F0799_SAVEGAME_PC34PeekManifest_Compat(vanilla.data(), vanilla.size(), &version, &code, &size), -14);
    EXPECT_EQ(F0799_SAVEGAME_PC34PeekManifest_Compat(own.data(), 511, &version, &code, &size), -14);
    // The failed reads clear all three outputs, so their sum is 0; the first, successful read had
    // left 1, 209 and a size in them.
    EXPECT_EQ(version + code + size, 0u);
    EXPECT_EQ(F0799_SAVEGAME_PC34PeekManifest_Compat(nullptr, 600, nullptr, nullptr, nullptr), -10);
    const Bytes later = with_manifest(2, 209);
    EXPECT_EQ(F0799_SAVEGAME_PC34PeekManifest_Compat(later.data(), later.size(), &version, &code, &size), -11);

    const Bytes other = with_manifest(1, 197);
    // The required flag decides whether a save with no manifest passes: vanilla gives 1 when it is
    // 0 and -14 when it is 1. A manifest with another game code gives -12, and one of version 2
    // gives -11, even when no manifest is required.
    const struct {
        const Bytes *bytes;
        int required, expected;
    } cases[] = {{&own, 1, 1}, {&other, 1, -12}, {&other, 0, -12}, {&vanilla, 0, 1}, {&vanilla, 1, -14},
                 {&later, 0, -11}};
    for (const auto &c : cases)
        EXPECT_EQ(F0800_SAVEGAME_PC34ValidateGameCode_Compat(c.bytes->data(), c.bytes->size(), 209, c.required),
                  c.expected);
    EXPECT_EQ(F0800_SAVEGAME_PC34ValidateGameCode_Compat(nullptr, 0, 209, 0), -10);

    const struct {
        int code;
        const char *name;
    } names[] = {{0, "UNSET"}, {197, "RQZ"}, {209, "TK1"}, {210, "TK2"}, {212, "VESKAR"}, {217, "ZORVA"}, {5, "UNKNOWN"}};
    for (const auto &n : names) EXPECT_STREQ(F0801_SAVEGAME_PC34GameCodeName_Compat(n.code), n.name);
}

// One target record takes all the imports of this test, so each check reads what the latest
// successful import left in party and timeline.
TEST(Pc34Import, PartyPortraitsEventsAndIdentities) {
    auto party = std::make_unique<Tk1Party>();
    auto timeline = std::make_unique<Tk1Timeline>();
    Tk1SectionedSave t{};
    F0775_SAVEGAME_InitEmpty_Compat(&t);
    t.party = party.get();
    t.timeline = timeline.get();
    const Bytes whole = Pc34SaveBuilder().bytes();
    const Bytes header_only(whole.begin(), whole.begin() + 512);
    // The 512-byte header alone holds no part, so its size is refused even when the import is
    // lenient.
    EXPECT_EQ(F0796_SAVEGAME_ImportPC34_Compat(header_only.data(), header_only.size(), &t, 0), TK1_PC34_BAD_FILE_SIZE);
    EXPECT_EQ(F0796_SAVEGAME_ImportPC34_Compat(nullptr, 600, &t, 0), TK1_PC34_NULL_ARGUMENT);

    // Three champions, two portraits stored; a reaction event is not
    // imported, the others keep the file's order.
    Pc34SaveBuilder b;
    for (const char *n : {"ALDA", "BRAM", "CIRA"}) b.champions.push_back(gktest::Pc34Champion::basic(n));
    b.leader = 1;
    b.game_time = 900;
    b.portraits[0].fill(0x11);
    b.portraits[1].fill(0x22);
    // The two bytes 0xF1, 0xFF are the little-endian word 0xFFF1, which is -15 as a signed value
    // and comes out in w6.
    b.events.push_back({905, 0, 70, 0, 0xF1, 0xFF, 0, 0});
    b.events.push_back({906, 0, 31, 0, 2, 2, 0, 0});
    b.events.push_back({907, 1, 1, 3, 3, 1, 0, 1});
    // Event 2 comes first, event 1 is the reaction and is dropped, and event 0 follows. Two events
    // remain in that order, although their times, 907 and 905, run the other way.
    b.timeline = {2, 1, 0};
    gktest::Pc34SaveImage img = b.build();
    // Ends the file after two whole portraits of 464 bytes and 100 bytes of the third, 2 * 464 +
    // 100 = 1028 bytes into the portraits. A portrait cut short counts as missing and does not
    // fail the import, not even a strict one.
    Bytes cut(img.bytes.begin(), img.bytes.begin() + (long)(img.portrait_offset + 2 * 464 + 100));
    ASSERT_EQ(F0796_SAVEGAME_ImportPC34_Compat(cut.data(), cut.size(), &t, 1), 0);
    EXPECT_EQ(F0791_SAVEGAME_GetGameID_Compat(&t), b.game_id);
    EXPECT_EQ(party->champion_count, 3);
    EXPECT_EQ(party->leader, 1);
    EXPECT_EQ(0, std::memcmp(party->champions[2].name, "CIRA", 4));
    // This save has no manifest to name identities, so the slot number is used.
    EXPECT_EQ(party->champions[2].identity, 2);
    EXPECT_EQ(party->champions[0].portrait_present, 1);
    EXPECT_EQ(party->champions[0].portrait[5], 0x11);
    EXPECT_EQ(party->champions[1].portrait_present, 1);
    EXPECT_EQ(party->champions[2].portrait_present, 0);
    EXPECT_FALSE(party->champions[3].present);
    ASSERT_EQ(timeline->count, 2u);
    EXPECT_EQ(timeline->clock, 900u);
    EXPECT_EQ(timeline->events[0].kind, 2);
    EXPECT_EQ(timeline->events[0].map, 1);
    EXPECT_EQ(timeline->events[0].w10, 3);
    EXPECT_EQ(timeline->events[1].kind, 7);
    EXPECT_EQ(timeline->events[1].w6, -15);

    // A damaged part: refused when strict, read when lenient.
    Bytes damaged = img.bytes;
    b.damage_part(img, 2, 40);
    damaged = img.bytes;
    // The last argument is the strict flag: 1 refuses a part whose sum differs, 0 reads on past
    // it.
    EXPECT_EQ(F0796_SAVEGAME_ImportPC34_Compat(damaged.data(), damaged.size(), &t, 1), TK1_PC34_BAD_CHECKSUM);
    EXPECT_EQ(F0796_SAVEGAME_ImportPC34_Compat(damaged.data(), damaged.size(), &t, 0), 0);
    const Bytes odd_format = [] {
        Pc34SaveBuilder f;
        f.format = 4;
        return f.bytes();
    }();
    // Lenient applies to the part sums; the format and, below, the manifest's game code are still
    // checked.
    EXPECT_EQ(F0796_SAVEGAME_ImportPC34_Compat(odd_format.data(), odd_format.size(), &t, 0), TK1_PC34_UNSUPPORTED);
    const Bytes other = with_manifest(1, 210);
    EXPECT_EQ(F0796_SAVEGAME_ImportPC34_Compat(other.data(), other.size(), &t, 0), TK1_PC34_BAD_HEADER);

    // The program's export names the champions it came from.
    World a;
    ASSERT_EQ(a.ok, 1);
    // Identities 17 and 4 differ from the slots 0 and 1, so finding them after the import shows
    // that the manifest carried them.
    add_champion(a.w, 0, 17);
    add_champion(a.w, 1, 4);
    const Bytes own = export_of(a.w, true);
    ASSERT_EQ(F0796_SAVEGAME_ImportPC34_Compat(own.data(), own.size(), &t, 1), 0);
    EXPECT_EQ(t.game_code, 209);
    EXPECT_EQ(party->champions[0].identity, 17);
    EXPECT_EQ(party->champions[1].identity, 4);
    // A sectioned record exports with the manifest and imports back.
    Tk1SectionedSave record{};
    F0775_SAVEGAME_InitEmpty_Compat(&record);
    record.party = &a.w->party;
    Bytes from_record(TK1_PC34_EXPORT_CAPACITY);
    size_t length = 0;
    ASSERT_EQ(F0795_SAVEGAME_ExportPC34_Compat(&record, 9, from_record.data(), from_record.size(), &length), 0);
    from_record.resize(length);
    ASSERT_EQ(F0796_SAVEGAME_ImportPC34_Compat(from_record.data(), from_record.size(), &t, 1), 0);
    EXPECT_EQ(party->champions[1].identity, 4);
    EXPECT_EQ(F0795_SAVEGAME_ExportPC34_Compat(nullptr, 9, from_record.data(), from_record.size(), &length),
              TK1_PC34_NULL_ARGUMENT);
    const Bytes plain = export_of(a.w, false);
    ASSERT_EQ(F0796_SAVEGAME_ImportPC34_Compat(plain.data(), plain.size(), &t, 1), 0);
    // The plain export carries no identities, so 17 and 4 turn into the slot numbers 0 and 1.
    EXPECT_EQ(party->champions[0].identity, 0);
    EXPECT_EQ(party->champions[1].identity, 1);
}

// The two unpackers on plain parts: an event part too short for its slot
// count, or more slots than the timeline holds, must leave the caller's
// timeline alone rather than read past the part; an order entry naming
// no slot is skipped; a short party part changes nothing.
TEST(Pc34Import, UnpackersOnPlainParts) {
    // Three slots: a door (type 1), an explosion step (type 24, its thing
    // 0x3C05 an explosion) and a status (type 73).
    auto global_of = [](uint16_t in_timeline, uint16_t slots) {
        // Part 0 with the three fields these cases vary or check: the clock, 500, at byte 0, the
        // number of timeline entries at 24 and the number of event slots at 28.
        Bytes g(128);
        gk_put_le32(g.data(), 500);
        gk_put_le16(g.data() + 24, in_timeline);
        gk_put_le16(g.data() + 28, slots);
        return g;
    };
    Bytes events(30);
    // Ten bytes per event. The first four hold the time in the low 24 bits and the map in the top
    // byte: F5 01 00 02 is tick 0x1F5 = 501 on map 2. Byte 4 is the type. Words are little-endian,
    // so the step's last two bytes, 05 3C, are 0x3C05: type 15 from bit 10 up, index 5.
    const uint8_t records[3][10] = {{0xF5, 1, 0, 2, 1, 3, 4, 5, 6, 7},
                                    {0xF6, 1, 0, 0, 24, 0, 9, 8, 0x05, 0x3C},
                                    {0xF7, 1, 0, 0, 73, 1, 0x34, 0x12, 9, 0}};
    for (int i = 0; i < 3; ++i) std::memcpy(events.data() + 10 * i, records[i], 10);
    // An order entry of 7 names none of the 3 slots and is skipped, leaving 2 events. With a
    // listed count of 1, just the first order entry is used. 29 bytes are one short of 3 * 10, so
    // nothing is unpacked.
    const struct {
        const char *what;
        Bytes global;
        size_t event_bytes;
        std::vector<uint16_t> order;
        int count;  // -1: the timeline is left as it was
    } cases[] = {
        {"all three in firing order", global_of(3, 3), 30, {2, 0, 1}, 3},
        {"an order entry past the slots", global_of(3, 3), 30, {7, 0, 1}, 2},
        {"fewer listed than ordered", global_of(1, 3), 30, {1, 0, 2}, 1},
        {"event part too short", global_of(3, 3), 29, {0, 1, 2}, -1},
        {"more slots than the timeline holds", global_of(3, 257), 30, {0, 1, 2}, -1},
    };
    for (const auto &c : cases) {
        auto tl = std::make_unique<Tk1Timeline>();
        // The timeline starts with clock 77 and one event at tick 80. An unpack that goes ahead
        // replaces both and sets clock 500; one that refuses leaves count 1 and clock 77.
        F0720_TIMELINE_Init_Compat(tl.get(), 77);
        Tk1TimelineEvent marker{};
        marker.kind = 2;
        marker.fire_tick = 80;
        ASSERT_EQ(F0721_TIMELINE_Schedule_Compat(tl.get(), &marker), 1);
        Bytes order(2 * c.order.size());
        for (size_t i = 0; i < c.order.size(); ++i) gk_put_le16(order.data() + 2 * i, c.order[i]);
        unpack_events_and_timeline(c.global.data(), events.data(), c.event_bytes, order.data(),
                                   order.size(), tl.get());
        if (c.count < 0) {
            EXPECT_EQ(tl->count, 1u) << c.what;
            EXPECT_EQ(tl->clock, 77u) << c.what;
            continue;
        }
        ASSERT_EQ(tl->count, (uint32_t)c.count) << c.what;
        EXPECT_EQ(tl->clock, 500u) << c.what;
    }
    // The words of each kind, from the first case's order.
    auto tl = std::make_unique<Tk1Timeline>();
    const Bytes g = global_of(3, 3);
    Bytes order(6);
    gk_put_le16(order.data(), 2);
    gk_put_le16(order.data() + 2, 0);
    gk_put_le16(order.data() + 4, 1);
    unpack_events_and_timeline(g.data(), events.data(), 30, order.data(), 6, tl.get());
    ASSERT_EQ(tl->count, 3u);
    const Tk1TimelineEvent &status = tl->events[0], &door = tl->events[1], &step = tl->events[2];
    EXPECT_EQ(status.kind, 13);
    EXPECT_EQ(status.w6, 73);
    // Bytes 6 and 7 of the status record, 34 12, read as one word; in the door's record byte 6 is
    // x instead.
    EXPECT_EQ(status.w7, 0x1234);
    EXPECT_EQ(status.w5, 9);
    EXPECT_EQ(door.kind, 2);
    EXPECT_EQ(door.fire_tick, 0x1F5u);
    EXPECT_EQ(door.map, 2);
    EXPECT_EQ(door.x, 4);
    EXPECT_EQ(door.w7, 7);
    EXPECT_EQ(step.kind, 14);
    EXPECT_EQ(step.w6, 5) << "an explosion thing keeps only its index";
    EXPECT_EQ(step.w7, 50);

    // A party part cut short leaves the party block as it was.
    auto party = std::make_unique<Tk1Party>();
    party->champion_count = 1;
    party->champions[0].present = 1;
    party->champions[0].identity = 9;
    // One byte short of the 1404 a party part needs, which is enough to change nothing: identity 9
    // survives.
    const Bytes short_part(1403);
    const uint8_t ids[4] = {4, 5, 6, 7};
    unpack_party(short_part.data(), short_part.size(), party.get(), ids, 1);
    EXPECT_EQ(party->champions[0].identity, 9);
    // A zeroed part of full length with a count of 1: slot 0 is marked present and takes the first
    // id, 4, and slot 1 is not present.
    const Bytes whole_part(1404);
    unpack_party(whole_part.data(), whole_part.size(), party.get(), ids, 1);
    EXPECT_EQ(party->champions[0].present, 1);
    EXPECT_EQ(party->champions[0].identity, 4);
    EXPECT_FALSE(party->champions[1].present);
}

TEST(Pc34Provenance, SideFileKeys) {
    // This text also shows what the reader lets through: a carriage return before a line end, a
    // count with a leading zero, a hash in mixed case and a key it does not know.
    const std::string good =
        "format=glimmerak-tk1-pc34-provenance-v1\norigin=original-pc34\nsource_url=https://example.org/s\r\n"
        "byte_count=0123\nfnv1a32=DEADbeef\nnote=ignored\n";
    // Changes the first match in the good text. The text in from must occur there, since replace
    // throws when find returns npos.
    auto with = [&](const std::string &from, const std::string &to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Apart from the empty text, each refused row differs from the good one in a single respect,
    // so its label names the rule that refused it. The count 0123 is read as decimal 123, the size
    // passed below.
    const struct {
        const char *what;
        std::string text;
        int expected;
    } cases[] = {
        {"all five keys", good, 1},
        {"a repeated origin", good + "origin=original-pc34\n", -1},
        {"a scheme alone", with("https://example.org/s", "http://"), -1},
        {"another scheme", with("https://example.org/s", "ftp://x"), -1},
        {"a space in the address", with("https://example.org/s", "https://a b"), -1},
        {"a missing key", with("origin=original-pc34\n", ""), -1},
        {"another byte count", with("0123", "124"), -1},
        {"a short hash", with("DEADbeef", "DEADbee"), -1},
        {"another format", with("-v1", "-v2"), -1},
        {"nothing", "", -1},
    };
    for (const auto &c : cases) {
        // Starts non-empty, so the empty string expected after a refusal shows that the call
        // cleared it.
        char url[TK1_PROVENANCE_URL_SIZE] = "x";
        EXPECT_EQ(tk1_original_save_provenance_text_valid(c.text.data(), c.text.size(), 123, 0xDEADBEEF, url), c.expected)
            << c.what;
        EXPECT_STREQ(url, c.expected == 1 ? "https://example.org/s" : "") << c.what;
    }
    gktest::TempDir dir;
    const std::string save = dir.file("TKSAVE.DAT");
    char url[TK1_PROVENANCE_URL_SIZE];
    // Three answers: 0 when there is no side file, 1 when it is good and -1 when it exists but
    // does not hold, as with the empty one below.
    EXPECT_EQ(tk1_original_save_corpus_provenance_sidecar(save.c_str(), 123, 0xDEADBEEF, url), 0);
    ASSERT_TRUE(gktest::write_file(save + ".provenance", good));
    EXPECT_EQ(tk1_original_save_corpus_provenance_sidecar(save.c_str(), 123, 0xDEADBEEF, url), 1);
    ASSERT_TRUE(gktest::write_file(save + ".provenance", ""));
    EXPECT_EQ(tk1_original_save_corpus_provenance_sidecar(save.c_str(), 123, 0xDEADBEEF, url), -1);
}

// The materialise calls fill a second world and turn to the live one for a dungeon the save lacks.
// The live world takes over the result in a separate adopt call.
TEST(Pc34Materialise, FilesBackupsAndTheManifest) {
    World live;
    ASSERT_EQ(live.ok, 1);
    add_champion(live.w, 0, 3);
    live.w->tick = 42;
    gktest::TempDir dir;
    const std::string path = dir.file("TKSAVE.DAT");
    const Bytes own = export_of(live.w, true), original = export_of(live.w, false);
    Empty loaded;
    auto h = std::make_unique<Tk1OriginalPc34Handoff>();

    // The program's own export is refused on this path.
    ASSERT_TRUE(gktest::write_file(path, std::string(own.begin(), own.end())));
    EXPECT_EQ(tk1_v1_original_save_pc34_handoff_materialize_runtime_from_file(path.c_str(), live.w, loaded.w,
                                                                              nullptr, h.get()),
              TK1_PC34_HANDOFF_NOT_PC34);
    EXPECT_EQ(loaded.w->tick, 0u);

    // A missing save whose copy exists: the copy is read and renamed back.
    std::remove(path.c_str());
    ASSERT_TRUE(gktest::write_file(path + ".bak", std::string(original.begin(), original.end())));
    ASSERT_EQ(tk1_v1_original_save_pc34_handoff_materialize_runtime_from_file(path.c_str(), live.w, loaded.w,
                                                                              nullptr, h.get()),
              0);
    EXPECT_EQ(loaded.w->tick, 42u);
    EXPECT_EQ(h->read_from_backup, 1);
    EXPECT_EQ(h->backup_restored, 1);
    EXPECT_TRUE(gktest::file_exists(path));
    EXPECT_FALSE(gktest::file_exists(path + ".bak"));
    // The save's name cannot be taken back (a folder holds it, as read-only
    // media would refuse the rename): the copy is used where it is.
    ASSERT_EQ(std::rename(path.c_str(), (path + ".bak").c_str()), 0);
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    // A file cannot be renamed onto a folder, least of all one with something in it, so the
    // restore fails while the copy can still be read.
    ASSERT_TRUE(gktest::write_file(path + "/inside", "x"));
    ASSERT_EQ(tk1_v1_original_save_pc34_handoff_materialize_runtime_from_file(path.c_str(), live.w, loaded.w,
                                                                              nullptr, h.get()),
              0);
    EXPECT_EQ(h->read_from_backup, 1);
    EXPECT_EQ(h->backup_restored, 0);
    EXPECT_TRUE(gktest::file_exists(path + ".bak"));
    EXPECT_EQ(tk1_v1_original_save_pc34_handoff_materialize_runtime_from_file(dir.file("none").c_str(), live.w,
                                                                              loaded.w, nullptr, nullptr),
              TK1_PC34_HANDOFF_FILE);
    // The same world as source and target is refused, since a load would write over the world it
    // borrows from.
    EXPECT_EQ(tk1_v1_original_save_pc34_handoff_materialize_runtime_from_file(path.c_str(), live.w, live.w, nullptr,
                                                                              nullptr),
              TK1_PC34_HANDOFF_ARGUMENT);

    // A save without a dungeon of its own borrows the live one; adopting it
    // moves the ownership, so the dungeon is freed once.
    Pc34SaveBuilder b;
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    b.leader = 0;
    b.game_time = 42;
    const Bytes no_tail = b.bytes();
    ASSERT_EQ(tk1_v1_original_save_pc34_handoff_materialize_runtime_from_bytes(no_tail.data(), no_tail.size(), live.w,
                                                                               loaded.w, nullptr, nullptr),
              0);
    ASSERT_EQ(loaded.w->dungeon_header, live.w->dungeon_header);
    // With 0 here, freeing the loaded world leaves the live dungeon alone. loaded is also declared
    // after live, so it is destroyed first, while the borrowed dungeon still exists.
    EXPECT_EQ(loaded.w->owns_dungeon, 0u);
    const Tk1DungeonHeader *dungeon = live.w->dungeon_header;
    ASSERT_EQ(tk1_v1_original_save_pc34_handoff_adopt_runtime_world(live.w, loaded.w), 0);
    EXPECT_EQ(live.w->dungeon_header, dungeon);
    EXPECT_EQ(live.w->owns_dungeon, 1u);
    EXPECT_EQ(live.w->tick, 42u);
    // Cleared by the adopt call, so the destructor of loaded no longer reaches the dungeon.
    EXPECT_EQ(loaded.w->dungeon_header, nullptr);
}

TEST(Pc34Materialise, StateAdoptionChecksTheQueue) {
    World live;
    ASSERT_EQ(live.ok, 1);
    add_champion(live.w, 0, 3);
    Pc34SaveBuilder b;
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    b.leader = 0;
    b.events.push_back({600, 0, 53, 0, 0, 0, 0, 0});
    b.timeline = {0};
    const Bytes bytes = b.bytes();
    Empty loaded;
    auto q = std::make_unique<Tk1V1EventQueue>();
    auto live_q = std::make_unique<Tk1V1EventQueue>();
    ASSERT_EQ(tk1_v1_original_save_pc34_handoff_materialize_runtime_from_bytes(bytes.data(), bytes.size(), live.w,
                                                                               loaded.w, q.get(), nullptr),
              0);
    EXPECT_EQ(original_pc34_runtime_queue_matches_world(loaded.w, q.get()), 1);
    // Claims one event more than the timeline has. The mismatch has to be found before anything is
    // moved, so live keeps its tick of 0.
    q->count = 2;
    EXPECT_EQ(tk1_v1_original_save_pc34_handoff_adopt_runtime_state(live.w, live_q.get(), loaded.w, q.get()),
              TK1_PC34_HANDOFF_IMPORT);
    EXPECT_EQ(live.w->tick, 0u) << "the live world is untouched";
    q->count = 1;
    ASSERT_EQ(tk1_v1_original_save_pc34_handoff_adopt_runtime_state(live.w, live_q.get(), loaded.w, q.get()), 0);
    EXPECT_EQ(live.w->tick, 500u);
    EXPECT_EQ(live_q->count, 1u);

    // A resumed hall selection must name a present champion.
    const struct {
        // In the first row the last field is 0 and both flags still come back as 1, so it need not
        // be set beforehand. The other rows fail on a champion 1 who is absent, on a third field
        // of 0 and on a negative value; a refused selection gets value -1 with both flags cleared.
        Tk1HocResumeSelection in;
        int32_t value;
    } cases[] = {{{4, 0, 1, 0}, 4}, {{4, 1, 1, 1}, -1}, {{4, 0, 0, 1}, -1}, {{-2, 0, 1, 1}, -1}};
    for (const auto &c : cases) {
        Tk1HocResumeSelection s = c.in;
        tk1_v1_original_save_pc34_handoff_normalize_hoc_resume_state(live.w, &s);
        EXPECT_EQ(s.value, c.value);
        EXPECT_EQ(s.valid, c.value >= 0 ? 1 : 0);
        EXPECT_EQ(s.active, c.value >= 0 ? 1 : 0);
    }
}

}  // namespace

namespace {

// A save with one champion, the fixture's dungeon as its tail, one active
// group, a door's motion and a reaction of the group.
Bytes save_with_tail() {
    const gktest::StandardDungeon s = gktest::make_standard_dungeon();
    Pc34SaveBuilder b;
    b.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    b.leader = 0;
    b.tail = s.builder.with_checksum();
    // Sixteen bytes for one active group, with its number in the dungeon at byte 0 and its square
    // at bytes 8 and 9. The values come from the same fixture as the tail, so the group and the
    // events agree with what that dungeon holds.
    std::array<uint8_t, 16> group{};
    gk_put_le16(group.data(), s.group0);
    group[4] = 4;
    group[8] = gktest::StandardDungeon::kGroup0X;
    group[9] = gktest::StandardDungeon::kGroup0Y;
    b.groups.push_back(group);
    b.events.push_back({600, 0, 1, 0, gktest::StandardDungeon::kDoorX, gktest::StandardDungeon::kDoorY, 0, 1});
    b.events.push_back({610, 0, 38, 0x20, gktest::StandardDungeon::kGroup0X, gktest::StandardDungeon::kGroup0Y, 2, 0});
    b.timeline = {0, 1};
    return b.bytes();
}

uint32_t world_hash(const Tk1World *w) {
    uint32_t h = 0;
    EXPECT_EQ(F0891_ORCH_WorldHash_Compat(w, &h), 1);
    return h;
}

TEST(Pc34Resume, FromBytesWithItsThreeReceipts) {
    const Bytes bytes = save_with_tail();
    World live;
    ASSERT_EQ(live.ok, 1);
    auto live_q = std::make_unique<Tk1V1EventQueue>();
    auto h = std::make_unique<Tk1OriginalPc34Handoff>();
    ASSERT_EQ(tk1_v1_original_save_pc34_handoff_resume_runtime_from_bytes(bytes.data(), bytes.size(), live.w,
                                                                          live_q.get(), h.get()),
              0);
    EXPECT_EQ(live.w->tick, h->game_time);
    EXPECT_EQ(live_q->count, live.w->timeline.count);
    // Both events arrive, the reaction of type 38 included, whereas the import into a sectioned
    // record dropped its reaction.
    EXPECT_EQ(live.w->timeline.count, 2u);
    EXPECT_EQ(live.w->owns_dungeon, 1u);
    EXPECT_EQ(h->tail_runtime_valid, 1u);
    EXPECT_EQ(h->party_runtime_valid, 1u);
    EXPECT_EQ(h->party_runtime_fingerprints[0], h->source_fingerprints[0]);
    EXPECT_NE(h->tail_runtime_fingerprints[0], 0u);

    // Each receipt fails on a world that no longer holds what the save said.
    Empty loaded;
    auto q = std::make_unique<Tk1V1EventQueue>();
    auto r = std::make_unique<Tk1OriginalPc34Handoff>();
    ASSERT_EQ(tk1_v1_original_save_pc34_handoff_materialize_runtime_from_bytes(bytes.data(), bytes.size(), live.w,
                                                                               loaded.w, q.get(), r.get()),
              0);
    // All three hold before any change, so each failure below is due to the one change made just
    // before it. That is also why the food and the table entry are put back.
    EXPECT_EQ(tk1_original_save_special_events_adoptable(r.get(), loaded.w), 1);
    EXPECT_EQ(validate_original_pc34_tail_runtime_receipt(r.get(), loaded.w), 1);
    EXPECT_EQ(validate_original_pc34_c13_party_runtime_receipt(r.get(), loaded.w), 1);
    loaded.w->party.champions[0].food = (int16_t)(loaded.w->party.champions[0].food + 1);
    EXPECT_EQ(validate_original_pc34_c13_party_runtime_receipt(r.get(), loaded.w), 0) << "the state changed";
    loaded.w->party.champions[0].food = (int16_t)(loaded.w->party.champions[0].food - 1);
    // The save brought its own dungeon, so this changes loaded and not live. The second ^ 1
    // restores the entry.
    loaded.w->dungeon_header->column_table[0] ^= 1;
    EXPECT_EQ(validate_original_pc34_tail_runtime_receipt(r.get(), loaded.w), 0) << "the dungeon changed";
    loaded.w->dungeon_header->column_table[0] ^= 1;
    loaded.w->timeline.events[0].fire_tick += 1;
    EXPECT_EQ(validate_original_pc34_tail_runtime_receipt(r.get(), loaded.w), 0) << "the timeline changed";

    // A save that does not load leaves the live world as it was.
    const uint32_t before = world_hash(live.w);
    Bytes damaged = bytes;
    // Byte 700 lies past the 512-byte header, among the parts. The exact code is left open: what
    // counts is that the load fails and the world's hash stays the same.
    damaged[700] ^= 0x40;
    EXPECT_NE(tk1_v1_original_save_pc34_handoff_resume_runtime_from_bytes(damaged.data(), damaged.size(), live.w,
                                                                          live_q.get(), nullptr),
              0);
    EXPECT_EQ(world_hash(live.w), before);
    // Resuming needs a queue and refuses null, while the materialise calls also run without one.
    EXPECT_EQ(tk1_v1_original_save_pc34_handoff_resume_runtime_from_bytes(bytes.data(), bytes.size(), live.w, nullptr,
                                                                          nullptr),
              TK1_PC34_HANDOFF_ARGUMENT);

    // A save without a tail runs on the live dungeon: its tail and party
    // receipts hold at once.
    Pc34SaveBuilder plain;
    plain.champions.push_back(gktest::Pc34Champion::basic("BRAM"));
    plain.leader = 0;
    const Bytes no_tail = plain.bytes();
    ASSERT_EQ(tk1_v1_original_save_pc34_handoff_resume_runtime_from_bytes(no_tail.data(), no_tail.size(), live.w,
                                                                          live_q.get(), h.get()),
              0);
    // h held 1 from the first resume, so this 0 was written anew: a save without a tail has no
    // tail receipt to give.
    EXPECT_EQ(h->tail_runtime_valid, 0u);
    EXPECT_EQ(live.w->party.champion_count, 1);
}

TEST(Pc34Resume, ProvenancedFile) {
    const Bytes bytes = save_with_tail();
    World live;
    ASSERT_EQ(live.ok, 1);
    auto live_q = std::make_unique<Tk1V1EventQueue>();
    gktest::TempDir dir;
    const std::string path = dir.file("TKSAVE.DAT");
    ASSERT_TRUE(gktest::write_bytes(path, bytes));
    EXPECT_EQ(tk1_v1_original_save_pc34_handoff_resume_provenanced_file(path.c_str(), live.w, live_q.get(), nullptr),
              TK1_PC34_HANDOFF_IMPORT)
        << "no side file";
    uint32_t fnv = 0x811C9DC5u;
    // FNV-1a over all bytes in file order, from the standard 32-bit start value; the side file
    // must repeat this hash and the byte count.
    for (uint8_t b : bytes) fnv = gk_fnv1a32_byte(fnv, b);
    char text[400];
    // The format %08x keeps leading zeros, since a hash of fewer than eight digits is refused.
    std::snprintf(text, sizeof text,
                  "format=glimmerak-tk1-pc34-provenance-v1\norigin=original-pc34\nsource_url=https://example.org/s\n"
                  "byte_count=%zu\nfnv1a32=%08x\n",
                  bytes.size(), fnv);
    ASSERT_TRUE(gktest::write_file(path + ".provenance", text));
    EXPECT_EQ(tk1_v1_original_save_pc34_handoff_resume_provenanced_file(path.c_str(), live.w, live_q.get(), nullptr), 0);
    EXPECT_EQ(live.w->tick, 500u);
    EXPECT_EQ(tk1_v1_original_save_pc34_handoff_resume_provenanced_file(dir.file("none").c_str(), live.w,
                                                                        live_q.get(), nullptr),
              TK1_PC34_HANDOFF_FILE);
    EXPECT_EQ(tk1_v1_original_save_pc34_handoff_resume_provenanced_file("", live.w, live_q.get(), nullptr),
              TK1_PC34_HANDOFF_FILE);
    // The program's own save (export manifest) is not resumed this way.
    const Bytes own = export_of(live.w, true);
    const std::string own_path = dir.file("OWN.DAT");
    ASSERT_TRUE(gktest::write_bytes(own_path, own));
    // This save has no side file either, yet the answer is not the import code that the first file
    // got without one, so the manifest is looked at before the side file.
    EXPECT_EQ(tk1_v1_original_save_pc34_handoff_resume_provenanced_file(own_path.c_str(), live.w, live_q.get(),
                                                                        nullptr),
              TK1_PC34_HANDOFF_NOT_PC34);

    // A hall selection naming champion 2 of two is cleared.
    add_champion(live.w, 1, 5);
    Tk1HocResumeSelection s{3, 2, 1, 1};
    tk1_v1_original_save_pc34_handoff_normalize_hoc_resume_state(live.w, &s);
    EXPECT_EQ(s.value, -1);
    EXPECT_EQ(s.active, 0);
    EXPECT_EQ(s.valid, 0);
}

}  // namespace
