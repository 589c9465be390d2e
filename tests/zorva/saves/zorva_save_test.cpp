// Title E's save files: whole saves written and read back field for field
// (champion pool blob, world, light tail), the refusals with their codes
// and texts, the slot catalogue, a write whose rename fails, and the
// launcher listing and resuming a save it finds in the per-user folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/byte_builders.h"
#include "shared/core/fsp_paths.h"
#include "launcher/model/quick_resume_m12.h"
#include "launcher/model/save_browser_m12.h"
#include "support/test_support.h"
#include "zorva/rules/zorva_champions.h"
#include "zorva/rules/zorva_light.h"
#include "zorva/saves/zorva_save.h"
#include "zorva/world/zorva_world.h"

namespace {

// A "CHPN" blob of `roster` champions, written from its layout: each
// champion's name and a few numbers, the party of the first three.
std::vector<uint8_t> pool_blob(uint32_t roster) {
    // A 24-byte header, 274 bytes for each champion and four party words of 4 bytes: 24 + 274 * 20
    // + 16 = 5520 for twenty. Everything not set below stays zero, so a serialised pool can be
    // compared with this blob byte for byte.
    std::vector<uint8_t> b(24 + 274 * roster + 16);
    std::memcpy(b.data(), "CHPN", 4);
    gktest::put_be32(b, 4, 1);
    gktest::put_be32(b, 8, roster);
    gktest::put_be32(b, 12, 3);
    gktest::put_be32(b, 16, 1);
    gktest::put_be32(b, 20, 1);
    for (uint32_t i = 0; i < roster; ++i) {
        const size_t at = 24 + 274 * i;
        std::snprintf(reinterpret_cast<char *>(&b[at]), 32, "CHAMP%02u", (unsigned)i);
        gktest::put_be32(b, at + 100, 40 + i);  // hit points
        b[at + 200] = (uint8_t)i;               // first inventory byte
    }
    const size_t party = 24 + 274 * roster;
    // The party holds roster indices 0, 2 and 4, and the unused fourth place is all ones. The
    // roster must therefore have at least five champions.
    for (uint32_t k = 0; k < 4; ++k)
        gktest::put_be32(b, party + 4 * k, k < 3 ? k * 2 : 0xFFFFFFFFu);
    return b;
}

// One set of the three records a save carries, on the heap. Only the world is initialised here.
// The light runtime is merely zeroed, and a test that wants the light tail restored must
// initialise it first.
struct Records {
    std::unique_ptr<ZorvaChampionPool> pool = std::make_unique<ZorvaChampionPool>();
    std::unique_ptr<ZorvaWorld> world = std::make_unique<ZorvaWorld>();
    std::unique_ptr<ZorvaLightRuntime> light = std::make_unique<ZorvaLightRuntime>();
    Records() { zorva_v1_world_init(world.get()); }
};

// A world with objects, events, timers and a pending transition, a
// twenty-champion pool and an initialised light runtime with events.
Records filled() {
    Records r;
    const std::vector<uint8_t> blob = pool_blob(20);
    // EXPECT and not ASSERT, because a function that returns a value cannot be left by an ASSERT.
    EXPECT_EQ(zorva_v1_champion_pool_deserialize(r.pool.get(), blob.data(), blob.size()), 0);
    ZorvaWorld *w = r.world.get();
    // Level 3, square (10, 11), facing 2: the same numbers that write_full passes for the header.
    zorva_v1_party_place(w, 3, 10, 11, 2);
    ZorvaWorldObject o{0, 4, 1, 6, 7, 3, 100, -5, 0};
    zorva_v1_object_place(w, &o);
    // The same record is placed a second time with another kind and the hidden flag, so that a
    // mix-up of the two objects would show after loading.
    o.kind = 9;
    o.flags = ZORVA_WORLD_OBJECT_HIDDEN;
    zorva_v1_object_place(w, &o);
    zorva_v1_event_fire(w, 12, 3, 1, 2, 3, 4);
    zorva_v1_timer_add(w, 1, 3, 6, 6, nullptr);
    zorva_v1_timer_add(w, 0, 2, 9, 0, nullptr);
    // Four ticks move the timers off their starting values. The transition is queued after the
    // last of them, so it is still pending when the world is saved.
    for (int i = 0; i < 4; ++i) zorva_v1_world_tick(w);
    zorva_v1_transition_queue(w, 4, 20, 21);
    // Called after the last change to the world. The result is not needed here, but the digest
    // field is compared after the load.
    zorva_v1_world_hash(w);
    zorva_v1_light_runtime_init(r.light.get(), 1);
    // Torch ordinal 2 adds 33 and darkness ordinal 0 takes away 5. The ticks that follow put the
    // clock and the decay count at values worth comparing.
    zorva_v1_light_runtime_apply_cast(r.light.get(), ZORVA_LIGHT_KIND_TORCH, 2);
    zorva_v1_light_runtime_apply_cast(r.light.get(), ZORVA_LIGHT_KIND_DARKNESS, 0);
    zorva_v1_light_runtime_tick(r.light.get(), 120);
    return r;
}

// The position and the tick count 777 go into the header as arguments; they are not read from the
// world. A test that moves the party in the world still writes level 3, (10, 11) here.
int write_full(const std::string &path, const Records &r, size_t *written = nullptr) {
    return zorva_v1_save_full_to_path_with_runtime(path.c_str(), 3, 10, 11, 2, 777, 0, r.pool.get(),
                                                   r.world.get(), r.light.get(), written);
}

// Asks for the size first and then fills a buffer of exactly that length. Two worlds can then be
// compared as bytes.
std::vector<uint8_t> world_blob(ZorvaWorld *w) {
    std::vector<uint8_t> b(zorva_v1_world_serialize_size(w));
    zorva_v1_world_serialize(w, b.data(), b.size());
    return b;
}

TEST(ZorvaSave, FullSaveWithLightTailReadsBackFieldForField) {
    gktest::TempDir dir;
    const std::string path =
        dir.file("deeper/still/zorva_save_01.dat");  // the folder chain is made
    Records r = filled();
    size_t written = 0;
    ASSERT_EQ(write_full(path, r, &written), 0);
    const size_t world_size = zorva_v1_world_serialize_size(r.world.get());
    // The count returned covers both sections and the 1640-byte light tail, but not the 80-byte
    // header.
    EXPECT_EQ(written, 5520u + world_size + 1640u);
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(path, &bytes));
    ASSERT_EQ(bytes.size(), 80u + written);

    ZorvaSaveHeader probed{};
    long size = 0;
    EXPECT_STREQ(zorva_v1_save_probe(path.c_str(), &probed, &size), "");
    EXPECT_EQ(size, (long)bytes.size());
    // The payload size in the header leaves the light tail out. That is how a reader can tell
    // where the tail begins.
    EXPECT_EQ(probed.payload_size, 5520u + world_size);

    Records back;
    // The runtime that receives the tail must already be initialised, and with guard mode 1 like
    // the one that was saved.
    zorva_v1_light_runtime_init(back.light.get(), 1);
    ZorvaSaveHeader h{};
    // The -1 here and the "x" in both texts are markers: the load has to write its outputs even
    // when there is nothing to report.
    int restored = -1;
    char message[128] = "x", error[128] = "x";
    ASSERT_EQ(zorva_v1_load_full_from_path_with_runtime(
                  path.c_str(), &h, back.pool.get(), back.world.get(), back.light.get(), &restored,
                  message, sizeof message, error, sizeof error),
              0);
    EXPECT_EQ(restored, 1);
    EXPECT_STREQ(message, "");
    EXPECT_EQ(std::memcmp(h.magic, "GZVS", 4), 0);
    EXPECT_EQ(h.version, 3);
    EXPECT_EQ(h.header_size, 80);
    EXPECT_EQ(h.section1_size, 5520u);
    // The two section sizes add up to the payload size that the probe reported.
    EXPECT_EQ(h.section2_size, world_size);
    EXPECT_EQ(h.tick_count, 777u);
    EXPECT_EQ(h.level, 3);
    EXPECT_EQ(h.x, 10);
    EXPECT_EQ(h.y, 11);
    EXPECT_EQ(h.facing, 2);
    EXPECT_STREQ(h.label, "Zorva V1 save");

    const ZorvaChampionPool &pa = *r.pool, &pb = *back.pool;
    EXPECT_EQ(pb.roster_count, 20);
    EXPECT_EQ(pb.party_count, 3);
    EXPECT_EQ(pb.leader_slot, 1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(pb.party[k], 2 * k);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(pb.champions[i].name, pa.champions[i].name);
        EXPECT_EQ(pb.champions[i].hit_points, 40 + i);
        EXPECT_EQ(pb.champions[i].inventory[0], i);
        EXPECT_EQ(std::memcmp(pb.champions[i].equipment, pa.champions[i].equipment,
                              sizeof pa.champions[i].equipment),
                  0);
    }
    // Writing the loaded pool again must give the blob that was built by hand, so reader and
    // writer are both held to the layout and not just to each other.
    std::vector<uint8_t> again(zorva_v1_champion_pool_serialize_size(&pb));
    ASSERT_EQ(zorva_v1_champion_pool_serialize(&pb, again.data(), again.size()), 5520u);
    EXPECT_EQ(again, pool_blob(20));

    const ZorvaWorld &a = *r.world, &b = *back.world;
    EXPECT_EQ(b.party_level, 3);
    EXPECT_EQ(b.party_x, 10);
    EXPECT_EQ(b.party_ticks, a.party_ticks);
    ASSERT_EQ(b.object_count, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(b.objects[i].kind, a.objects[i].kind);
        EXPECT_EQ(b.objects[i].state, a.objects[i].state);
        EXPECT_EQ(b.objects[i].a, a.objects[i].a);
        EXPECT_EQ(b.objects[i].b, a.objects[i].b);
        EXPECT_EQ(b.objects[i].flags, a.objects[i].flags);
        // Object ids are not brought back by a load; they come back as 0.
        EXPECT_EQ(b.objects[i].id, 0);
    }
    ASSERT_EQ(b.event_count, a.event_count);
    // Compares just the events in use; what lies behind the count does not matter.
    EXPECT_EQ(std::memcmp(b.events, a.events, sizeof a.events[0] * (size_t)a.event_count), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(b.timers[i].id, a.timers[i].id);
        EXPECT_EQ(b.timers[i].remaining, a.timers[i].remaining);
        EXPECT_EQ(b.timers[i].flags, a.timers[i].flags);
    }
    // The world's own tick count is 4, from the four ticks in filled(). It is separate from the
    // 777 in the header.
    EXPECT_EQ(b.tick, 4u);
    EXPECT_EQ(b.transition_pending, 1);
    EXPECT_EQ(b.transition_level, 4);
    EXPECT_EQ(b.transition_y, 21);
    EXPECT_EQ(b.digest, a.digest);
    // With ids of 0 the loaded objects differ from the saved ones, so the original ids are put
    // back before both worlds are serialised. The byte comparison then covers the fields not
    // checked one by one above.
    back.world->objects[0].id = r.world->objects[0].id;
    back.world->objects[1].id = r.world->objects[1].id;
    EXPECT_EQ(world_blob(back.world.get()), world_blob(r.world.get()));

    EXPECT_EQ(back.light->amount, r.light->amount);
    EXPECT_EQ(back.light->timeline.active, r.light->timeline.active);
    EXPECT_EQ(back.light->timeline.current_time, r.light->timeline.current_time);
    EXPECT_EQ(back.light->timeline.decays, r.light->timeline.decays);

    // Into a runtime that was never initialised nothing is restored, and
    // the load still succeeds.
    Records cold;
    // Reset so that the 0 expected below must come from this load and not from the one before.
    restored = -1;
    ASSERT_EQ(zorva_v1_load_full_from_path_with_runtime(
                  path.c_str(), &h, cold.pool.get(), cold.world.get(), cold.light.get(), &restored,
                  message, sizeof message, error, sizeof error),
              0);
    EXPECT_EQ(restored, 0);
    EXPECT_STREQ(message, "runtime not init()'d; cannot decode embedded ZVLT");
    EXPECT_EQ(cold.light->initialised, 0);
    EXPECT_EQ(zorva_v1_save_data_section_has_zvlt(reinterpret_cast<const uint8_t *>(bytes.data()),
                                                  bytes.size()),
              1);
    // With one byte missing the tail is not recognised, although the sections in front of it are
    // complete.
    EXPECT_EQ(zorva_v1_save_data_section_has_zvlt(reinterpret_cast<const uint8_t *>(bytes.data()),
                                                  bytes.size() - 1),
              0);

    // A runtime of the other guard mode takes nothing, and says so.
    Records other;
    // The tail was saved with guard mode 1. Pool and world still load and the call returns 0, so a
    // caller who cares about the light must look at restored and the message.
    zorva_v1_light_runtime_init(other.light.get(), 0);
    ASSERT_EQ(zorva_v1_load_full_from_path_with_runtime(
                  path.c_str(), &h, other.pool.get(), other.world.get(), other.light.get(),
                  &restored, message, sizeof message, error, sizeof error),
              0);
    EXPECT_EQ(restored, 0);
    EXPECT_STREQ(message,
                 "embedded ZVLT detected but decode failed (mode mismatch / corrupt tail)");

    // Without a tail, or with one that is no light blob, the load still
    // succeeds and the runtime is left alone.
    const size_t tail_at = bytes.size() - 1640;
    // Changes one byte of the tail, counted from the start of the tail and not of the file. Offset
    // 36 is the light blob's slot count, which has to be 100.
    auto retailed = [&](size_t at, char value) {
        std::string b = bytes;
        b[tail_at + at] = value;
        return b;
    };
    // A missing tail is normal and leaves the message empty; a tail of the right size that is not
    // a light blob is reported. The edited tails still load with 0, so the header's checksum does
    // not extend to them.
    const struct {
        const char *what;
        std::string file;
        const char *message;
    } tails[] = {
        {"no tail", bytes.substr(0, tail_at), ""},
        {"another magic", retailed(0, 'Q'), "data tail 1640 bytes is not a recognizable ZVLT blob"},
        {"99 light slots", retailed(36, 99), "data tail 1640 bytes is not a recognizable ZVLT blob"},
    };
    for (const auto &t : tails) {
        const std::string tailed = dir.file("tail.dat");
        ASSERT_TRUE(gktest::write_file(tailed, t.file));
        Records warm;
        zorva_v1_light_runtime_init(warm.light.get(), 1);
        const int32_t amount = warm.light->amount;
        restored = -1;
        // The buffer is marked again each time round, so the empty message of the first case has
        // to be written by the load.
        std::snprintf(message, sizeof message, "x");
        ASSERT_EQ(zorva_v1_load_full_from_path_with_runtime(
                      tailed.c_str(), &h, warm.pool.get(), warm.world.get(), warm.light.get(),
                      &restored, message, sizeof message, error, sizeof error),
                  0)
            << t.what;
        EXPECT_EQ(restored, 0) << t.what;
        EXPECT_STREQ(message, t.message) << t.what;
        EXPECT_EQ(warm.light->amount, amount) << t.what;
    }
}

TEST(ZorvaSave, FreshRecordsAndRawSections) {
    gktest::TempDir dir;
    Records r;
    const std::string path = dir.file("fresh.dat");
    ASSERT_EQ(
        zorva_v1_save_full_to_path(path.c_str(), 0, 0, 0, 0, 0, 0, r.pool.get(), r.world.get()), 0);
    ZorvaSaveHeader h{};
    ASSERT_STREQ(zorva_v1_save_probe(path.c_str(), &h, nullptr), "");
    // With no champion there remain the 24-byte header and the 16 bytes of the party: 40.
    EXPECT_EQ(h.section1_size, 40u);  // a pool with no champion
    EXPECT_EQ(h.section2_size, 72u);  // a fresh world

    // Two empty sections: the checksum of nothing is all ones.
    const std::string empty = dir.file("empty.dat");
    // A null section is accepted as long as its size is 0. The same null with a size of 5 is
    // refused a few lines on.
    ASSERT_EQ(zorva_v1_save_to_path(empty.c_str(), 1, 2, 3, 0, 0, 0, nullptr, 0, nullptr, 0), 0);
    ASSERT_STREQ(zorva_v1_save_probe(empty.c_str(), &h, nullptr), "");
    EXPECT_EQ(h.checksum, 0xFFFFFFFFu);
    EXPECT_EQ(zorva_v1_save_to_path(empty.c_str(), 1, 2, 3, 0, 0, 0, nullptr, 5, nullptr, 0), -1);
    // An empty path is no path: refused, nothing left in the working folder.
    EXPECT_EQ(zorva_v1_save_to_path("", 1, 2, 3, 0, 0, 0, nullptr, 0, nullptr, 0), -1);
    EXPECT_EQ(zorva_v1_save_full_to_path(empty.c_str(), 0, 0, 0, 0, 0, 0, nullptr, r.world.get()),
              -1);
}

// A valid raw save of two small sections, to be damaged by the cases.
std::string raw_save(const gktest::TempDir &dir, uint32_t section1 = 8) {
    const std::string path = dir.file("raw.dat");
    // The sections are filled with different bytes, 0x11 and 0x22. With the default sizes the file
    // is 80 + 8 + 8 = 96 bytes long, and section 1 starts at 80.
    std::vector<uint8_t> s1(section1, 0x11), s2(8, 0x22);
    EXPECT_EQ(zorva_v1_save_to_path(path.c_str(), 5, 6, 7, 1, 9, 0, s1.data(), s1.size(), s2.data(),
                                    s2.size()),
              0);
    std::string bytes;
    EXPECT_TRUE(gktest::read_file(path, &bytes));
    return bytes;
}

TEST(ZorvaSave, RefusalsWithCodesAndTexts) {
    gktest::TempDir dir;
    const std::string good = raw_save(dir);
    // Overwrites a header field of 2 or 4 bytes, lowest byte first, as the header stores its
    // numbers.
    auto edited = [&](size_t at, uint32_t value, int width) {
        std::string b = good;
        for (int i = 0; i < width; ++i) b[at + i] = (char)(value >> (8 * i));
        return b;
    };
    std::string flipped = good;
    // Byte 83 is the fourth of section 1; the flip turns 0x11 into 0x51. The header stays valid,
    // so just the checksum can notice.
    flipped[80 + 3] ^= 0x40;
    // Offsets 4 and 6 hold the version and the header size, 8 the payload size, 12 the size of
    // section 1 and 24 the checksum. Sections of 8 and 8 make 16, so a payload size of 17 is
    // refused. A stored checksum of 0 means that none is checked: the last row has the same
    // flipped byte as the one before it and loads.
    const struct {
        const char *what;
        std::string bytes;
        int code;
        const char *error;  // the start of the error text
    } cases[] = {
        {"79 bytes", good.substr(0, 79), -3, "file too small (79 bytes, expected at least 80)"},
        {"another magic", edited(0, 0x5356575A, 4), -10,
         "unknown magic: 0x5356575A (expected 0x53565A47"},
        {"version 4", edited(4, 4, 2), -3, "unsupported version 4 (supported: 3)"},
        {"header size 81", edited(6, 81, 2), -3, "unsupported header size 81 (expected 80)"},
        {"sizes that do not add up", edited(8, 17, 4), -3,
         "inconsistent section sizes (data=17, sections=16)"},
        {"sizes that overflow 32 bits", edited(12, 0xFFFFFFF8u, 4), -3,
         "inconsistent section sizes"},
        {"a truncated payload", good.substr(0, 95), -3,
         "truncated save payload (file=95, expected at least 96)"},
        {"a flipped byte", flipped, -5, "CRC mismatch"},
        {"a flipped byte, no checksum stored",
         edited(24, 0, 4).replace(83, 1, 1, (char)(0x11 ^ 0x40)), 0, ""},
    };
    for (const auto &c : cases) {
        const std::string path = dir.file("case.dat");
        ASSERT_TRUE(gktest::write_file(path, c.bytes));
        ZorvaSaveHeader h{};
        // A level that no file here contains, to show whether a refused load wrote to the caller's
        // header.
        h.level = 99;
        uint8_t s1[64], s2[64];
        size_t n1 = 0, n2 = 0;
        char error[160] = "x";
        EXPECT_EQ(zorva_v1_load_from_path(path.c_str(), &h, s1, sizeof s1, &n1, s2, sizeof s2, &n2,
                                          error, sizeof error),
                  c.code)
            << c.what;
        // Searching from position 0 alone makes this a test of the beginning of the text. The
        // empty string of the last row matches anything, so its error text is not checked.
        EXPECT_EQ(std::string(error).rfind(c.error, 0), 0u) << c.what << ": " << error;
        // Untouched by a refusal before the sections are checked.
        const int32_t level = c.code == 0 ? 5 : 99;
        // The checksum case is left out: no promise is made about the header once the sections
        // have been read.
        if (c.code != -5) {
            EXPECT_EQ(h.level, level) << c.what;
        }
    }

    // Section 1 of 8,193 bytes does not fit the loaders' buffer.
    gktest::TempDir big_dir;
    // This goes to a folder of its own, because raw_save uses a fixed name and the small raw.dat
    // is needed again below. There the file is sound, but its sections are neither a pool nor a
    // world, and the code is -6 as well.
    raw_save(big_dir, 8193);
    Records r;
    ZorvaSaveHeader h{};
    char error[96];
    EXPECT_EQ(zorva_v1_load_full_from_path(big_dir.file("raw.dat").c_str(), &h, r.pool.get(),
                                           r.world.get(), error, sizeof error),
              -6);
    EXPECT_STREQ(error, "destination buffers too small for save sections");
    // Sections their readers refuse.
    EXPECT_EQ(zorva_v1_load_full_from_path(dir.file("raw.dat").c_str(), &h, r.pool.get(),
                                           r.world.get(), error, sizeof error),
              -6);
    EXPECT_EQ(
        zorva_v1_load_from_path(nullptr, &h, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0),
        -1);
    // A missing file gives -3, the same code as a file that is too small or malformed; the text
    // tells them apart.
    EXPECT_EQ(zorva_v1_load_from_path(dir.file("none.dat").c_str(), &h, nullptr, 0, nullptr,
                                      nullptr, 0, nullptr, error, sizeof error),
              -3);
    EXPECT_STREQ(error, "file not found or cannot be opened");

    // Zero, positive codes and codes below the known ones all give the same text, so the function
    // returns something printable for each of them.
    const struct {
        int code;
        const char *text;
    } texts[] = {{0, "unknown error"},
                 {1, "unknown error"},
                 {-1, "null argument"},
                 {-4, "unsupported save version"},
                 {-5, "data integrity check failed (CRC mismatch)"},
                 {-9, "slot index out of range (must be 0-7)"},
                 {-10, "unknown save variant"},
                 {-11, "unknown error"}};
    for (const auto &t : texts) EXPECT_STREQ(zorva_v1_save_strerror(t.code), t.text) << t.code;
}

TEST(ZorvaSave, ProbeTextBelongsToItsThread) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("short.dat"), std::string(10, 'x')));
    // The pointer is kept while another thread probes. If the text were shared between threads,
    // the second probe would overwrite it.
    const char *mine = zorva_v1_save_probe(dir.file("short.dat").c_str(), nullptr, nullptr);
    std::string theirs;
    // The other thread copies its text into a string before it ends, since its buffer goes with
    // it. The join makes sure that the copy is finished before it is read.
    std::thread([&] { theirs = zorva_v1_save_probe(nullptr, nullptr, nullptr); }).join();
    EXPECT_EQ(theirs, "null path");
    EXPECT_STREQ(mine, "file too small (10 bytes, expected at least 80)");
}

TEST(ZorvaSave, CatalogueSlotsScanAndDelete) {
    gktest::TempDir dir;
    const std::string folder = dir.file("slots");
    auto cat = std::make_unique<ZorvaSaveCatalogue>();
    // These two calls must come before the init: a catalogue that is merely zeroed refuses a scan
    // with -1 and a save with -8.
    EXPECT_EQ(zorva_v1_save_scan(cat.get()), -1);
    EXPECT_EQ(zorva_v1_save(cat.get(), 0, 0, 0, 0, 0, 0, 0, nullptr, 0, nullptr, 0), -8);
    zorva_v1_save_init(cat.get(), folder.c_str());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(cat->slot_count, 8);
    Records r = filled();
    // Slots run from 0 to 7, so 8 is the first one out of range.
    EXPECT_EQ(zorva_v1_save_full(cat.get(), 8, 1, 1, 1, 0, 0, 0, r.pool.get(), r.world.get()), -9);
    ASSERT_EQ(zorva_v1_save_full(cat.get(), 3, 2, 4, 5, 0, 0, 0, r.pool.get(), r.world.get()), 0);
    EXPECT_TRUE(gktest::file_exists(folder + "/zorva_save_03.dat"));
    ASSERT_NE(zorva_v1_save_get_slot(cat.get(), 3), nullptr);
    // Directly after a save the summary is made of the level and square alone. The label joins it
    // after a scan, which takes it from the file.
    EXPECT_STREQ(zorva_v1_save_get_slot(cat.get(), 3)->summary, "Level 2 (4,5)");

    // Four bytes cannot be a save. The scan still succeeds and simply leaves slot 5 absent, so one
    // bad file does not hide the others.
    ASSERT_TRUE(gktest::write_file(folder + "/zorva_save_05.dat", "junk"));
    ASSERT_EQ(zorva_v1_save_scan(cat.get()), 0);
    const ZorvaSaveSlot *s = zorva_v1_save_get_slot(cat.get(), 3);
    ASSERT_NE(s, nullptr);
    // The three escaped bytes are a long dash in UTF-8. The space after them ends the last hex
    // escape.
    EXPECT_STREQ(s->summary, "Level 2 (4,5) \xE2\x80\x94 Zorva V1 save");
    EXPECT_GT(s->time, 0);
    EXPECT_EQ(zorva_v1_save_get_slot(cat.get(), 5), nullptr);
    EXPECT_EQ(zorva_v1_save_get_slot(cat.get(), 0), nullptr);
    EXPECT_EQ(zorva_v1_save_get_slot(cat.get(), 8), nullptr);

    Records back;
    ZorvaSaveHeader h{};
    // The error buffer is optional and may be null with a size of 0.
    EXPECT_EQ(zorva_v1_load_full(cat.get(), 3, &h, back.pool.get(), back.world.get(), nullptr, 0),
              0);
    EXPECT_EQ(zorva_v1_load_full(cat.get(), 9, &h, back.pool.get(), back.world.get(), nullptr, 0),
              -9);
    // An empty slot gives -3, just as a missing file does when loading by path; a slot out of
    // range gives -9.
    EXPECT_EQ(zorva_v1_load_full(cat.get(), 0, &h, back.pool.get(), back.world.get(), nullptr, 0),
              -3);

    // A slot whose file went away is absent after the next scan.
    ASSERT_EQ(std::remove((folder + "/zorva_save_03.dat").c_str()), 0);
    ASSERT_EQ(zorva_v1_save_scan(cat.get()), 0);
    EXPECT_EQ(zorva_v1_save_get_slot(cat.get(), 3), nullptr);
    EXPECT_EQ(zorva_v1_save_delete(cat.get(), 3), -2);
    // Slot 5 is absent from the catalogue, yet its junk file can be deleted: the call goes by the
    // file, not by the entry. Where there is no file, as in slot 3, it gives -2.
    EXPECT_EQ(zorva_v1_save_delete(cat.get(), 5), 0);
    EXPECT_FALSE(gktest::file_exists(folder + "/zorva_save_05.dat"));
    EXPECT_EQ(zorva_v1_save_delete(cat.get(), 8), -9);

    char def[512];
    const size_t n = zorva_v1_save_default_dir(def, sizeof def);
    char user[512];
    ASSERT_EQ(FSP_GetUserDataDir(user, sizeof user), 1);
    EXPECT_EQ(std::string(def), std::string(user) + "/saves/zorva");
    EXPECT_EQ(n, std::strlen(def));
    // The return value is the full length even when the text is cut. A buffer of 4 receives three
    // characters and the terminator, so a caller detects the cut by a result not below the buffer
    // size.
    EXPECT_EQ(zorva_v1_save_default_dir(def, 4), n);
    EXPECT_STREQ(def, std::string(user).substr(0, 3).c_str());
}

// With no umask in the way, every folder the catalogue or a writer makes
// has the save folder's own permissions, not the process default; a folder
// named with backslashes is made and used with slashes.
TEST(ZorvaSave, FoldersAreMadeOwnerWritableAndWithSlashes) {
    gktest::TempDir dir;
    // The umask belongs to the whole process, so it is put back before the first ASSERT that could
    // leave the test. With the common mask 022, a folder requested as 0777 would come out as 0755
    // too and the check would prove nothing.
    const mode_t before = ::umask(0);
    auto cat = std::make_unique<ZorvaSaveCatalogue>();
    zorva_v1_save_init(cat.get(), dir.file("init/slots").c_str());
    const int code = zorva_v1_save_to_path(dir.file("write/deeper/x.dat").c_str(), 1, 2, 3, 0, 0,
                                           0, nullptr, 0, nullptr, 0);
    ::umask(before);
    ASSERT_EQ(code, 0);
    // Each link of both chains is checked, not just the last folder, since the parents are made by
    // the same calls.
    for (const char *made : {"init", "init/slots", "write", "write/deeper"}) {
        struct stat st {};
        ASSERT_EQ(::stat(dir.file(made).c_str(), &st), 0) << made;
        // The mask 07777 takes in the set-id and sticky bits as well, so these must be clear.
        EXPECT_EQ(st.st_mode & 07777, 0755u) << made;
    }

    // A folder given with backslashes is made and kept with slashes, so the
    // slot files land in the folder that was made.
    auto back = std::make_unique<ZorvaSaveCatalogue>();
    // The doubled backslash is a single one in the path. On Linux it is an ordinary character in a
    // file name, so without the conversion one folder with that odd name would result.
    zorva_v1_save_init(back.get(), (dir.path() + "/back\\slash").c_str());
    EXPECT_EQ(std::string(back->folder), dir.path() + "/back/slash");
    ASSERT_EQ(zorva_v1_save(back.get(), 0, 1, 2, 3, 0, 0, 0, nullptr, 0, nullptr, 0), 0);
    EXPECT_TRUE(gktest::file_exists(dir.file("back/slash/zorva_save_00.dat")));
}

// The file system's immutable flag makes the rename over the target fail
// while the temporary file can still be written beside it.
bool set_immutable(const std::string &path, bool on) {
    // Read access is enough for the flag calls. Changing the immutable flag takes a special
    // privilege and support from the file system, so a false result is to be expected on many
    // machines.
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    // The present flags are read first, so that setting or clearing this one leaves the others as
    // they were.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

TEST(ZorvaSave, AFailedRenameKeepsThePreviousSave) {
    gktest::TempDir dir;
    const std::string path = dir.file("zorva_save_00.dat");
    Records r = filled();
    ASSERT_EQ(write_full(path, r), 0);
    std::string before;
    ASSERT_TRUE(gktest::read_file(path, &before));
    if (!set_immutable(path, true))
        GTEST_SKIP() << "this file system cannot make a file immutable here";
    // Moving the party changes the world section. A write that got through would then give
    // different bytes and be noticed.
    zorva_v1_party_place(r.world.get(), 9, 1, 1, 0);
    const int code = write_full(path, r);
    // The flag is cleared before any check, because an immutable file can be neither replaced nor
    // deleted and would outlive the temporary folder's cleanup.
    set_immutable(path, false);
    EXPECT_EQ(code, -7);
    std::string after;
    ASSERT_TRUE(gktest::read_file(path, &after));
    EXPECT_EQ(after, before);
    // The previous save must be the one name left in the folder, so the temporary file has to be
    // removed when the rename fails.
    size_t names = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir.path())) {
        ++names;
        EXPECT_EQ(e.path().filename(), "zorva_save_00.dat");
    }
    EXPECT_EQ(names, 1u);
}

TEST(ZorvaSave, TheLauncherListsAndResumesASaveInThePerUserFolder) {
    // The per-user folder comes from the same function that the default save folder is built on,
    // so the launcher has to find the save without being told where it is.
    char user[512];
    ASSERT_EQ(FSP_GetUserDataDir(user, sizeof user), 1);
    const std::string path = std::string(user) + "/saves/zorva/zorva_save_00.dat";
    Records r = filled();
    ASSERT_EQ(write_full(path, r), 0);

    auto browser = std::make_unique<M12SaveBrowser>();
    ASSERT_EQ(M12_SaveBrowser_Scan(browser.get(), ""), 1);
    const M12SaveBrowserEntry *found = nullptr;
    // The entry is looked up by its full path and not by position, so other saves in the list do
    // not matter.
    for (int32_t i = 0; i < browser->count; ++i) {
        if (std::string(browser->saves[i].path) == path) found = &browser->saves[i];
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->loadable, 1);
    EXPECT_EQ(found->level, 3);
    // The title is put together from the header: level 3, square (10, 11) and the label in
    // brackets.
    EXPECT_STREQ(found->title, "zorva  L3  X10 Y11  (Zorva V1 save)");
    char id[32] = "";
    // The game's id is worked out from the path and the file; no id is passed in.
    EXPECT_EQ(m12_infer_quick_resume_game_id(nullptr, path.c_str(), id), 1);
    EXPECT_STREQ(id, "zorva");

    // The same file with one section byte changed is refused by both.
    std::string bytes;
    ASSERT_TRUE(gktest::read_file(path, &bytes));
    // Byte 100 is the 21st of section 1, so the header stays intact and just the checksum fails.
    // Neither the browser's check nor quick resume may accept the file on its header alone.
    bytes[100] ^= 1;
    ASSERT_TRUE(gktest::write_file(path, bytes));
    EXPECT_EQ(m12_zorva_save_readable(path.c_str(), nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(m12_try_quick_resume_candidate(nullptr, "zorva", path.c_str(), id), 0);
    // The folder lies outside any TempDir, so the test has to remove it itself; otherwise the
    // damaged save would be there for the next scan.
    gktest::remove_tree(std::string(user) + "/saves/zorva");
}

}  // namespace
