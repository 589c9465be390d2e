// Resource forks and AppleDouble files of title C's Macintosh edition, read
// back from the test support's own writers and damaged field by field.
#include "shared/media/containers/tk2_mac_resource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/byte_builders.h"
#include "support/mac_fork_writers.h"

namespace {

// The pointer borrows the string's own storage, so it holds only while that string lives
// unchanged; each lookup below gets its length separately from size().
const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Three types from four resources: the two "snd " entries are apart in the list, yet the tests
// expect them under one type with a count of 2. The movie needs an explicit length because it
// starts with NULs: 4 size bytes, 11 letters and the literal's own terminator make 16, the 0x10 in
// its size field.
std::string standard_fork() {
    return gktest::mac_resource_fork({{"snd ", 1, "first sound"},
                                      {"moov", 128, std::string("\0\0\0\x10moovpayload", 16)},
                                      {"snd ", 7, "second"},
                                      {"SONG", 1000, "song"}});
}

// Turns a failed lookup into "-", which no resource here has as its data, so one string comparison
// checks both result and content. The data pointer is not freed, unlike the one in copied().
std::string found(const std::string &fork, const char *type, uint16_t id, Tk2MacResourceInfo *info = nullptr) {
    const uint8_t *data = nullptr;
    uint32_t n = 0;
    if (tk2_v1_mac_resource_find(bytes(fork), fork.size(), type, id, &data, &n, info) != 0) return "-";
    return std::string(reinterpret_cast<const char *>(data), n);
}

// Failure must also leave the output pointer null: a nonzero result with a buffer set gives
// "leak", which fails every comparison with "-". On success the caller owns the buffer and
// releases it with free.
std::string copied(const std::string &fork) {
    uint8_t *out = nullptr;
    uint64_t n = 0;
    if (tk2_mac::copy_resource_type(bytes(fork), fork.size(), &out, &n) != 0) return out ? "leak" : "-";
    std::string s(reinterpret_cast<const char *>(out), n);
    std::free(out);
    return s;
}

TEST(Tk2MacResource, ResourcesAreFoundByTypeAndId) {
    const std::string fork = standard_fork();
    Tk2MacResourceInfo info{};
    EXPECT_EQ(found(fork, "snd ", 7, &info), "second");
    EXPECT_EQ(info.id, 7);
    EXPECT_EQ(info.size, 6u);
    EXPECT_EQ(fork.substr(info.offset, 6), "second") << "the offset is the data's place in the fork";
    EXPECT_EQ(found(fork, "snd ", 1), "first sound");
    EXPECT_EQ(found(fork, "SONG", 1000), "song");
    EXPECT_EQ(found(fork, "snd ", 2), "-");
    // Differs from a stored type in the fourth character alone, so all four must be compared.
    EXPECT_EQ(found(fork, "snd?", 1), "-");
    EXPECT_EQ(copied(fork), std::string("\0\0\0\x10moovpayload", 16));

    EXPECT_EQ(tk2_v1_mac_resource_type_count(bytes(fork), fork.size()), 3);
    const struct {
        int index;
        const char *type;
        uint32_t count;
    } types[] = {{0, "snd ", 2}, {1, "moov", 1}, {2, "SONG", 1}, {3, "", 0}, {-1, "", 0}};
    for (const auto &t : types) {
        // Both outputs start with junk, so the rows for indexes 3 and -1 prove that a refused
        // index still clears them to "" and 0.
        char type[5] = "xxxx";
        uint32_t count = 99;
        EXPECT_EQ(tk2_v1_mac_resource_type_at(bytes(fork), fork.size(), t.index, type, &count), *t.type ? 0 : -1);
        EXPECT_STREQ(type, t.type);
        EXPECT_EQ(count, t.count);
    }
    EXPECT_EQ(copied(gktest::mac_resource_fork({{"snd ", 1, "no movie"}})), "-");
}

// A fork below 256 bytes is refused whatever its map says; one byte more
// and the same map is read.
TEST(Tk2MacResource, AForkOf255BytesIsRefusedByEveryLookup) {
    std::string small = gktest::mac_resource_fork({{"moov", 1, std::string(8, 'm')}}, 16);
    // Guarantees that the resize below pads with zeros and never cuts into the map.
    ASSERT_LT(small.size(), 255u);
    small.resize(255, '\0');
    std::string fitting = small + std::string(1, '\0');
    for (const std::string *fork : {&small, &fitting}) {
        const bool refused = fork == &small;
        SCOPED_TRACE(fork->size());
        EXPECT_EQ(found(*fork, "moov", 1), refused ? "-" : std::string(8, 'm'));
        EXPECT_EQ(copied(*fork), refused ? "-" : std::string(8, 'm'));
        EXPECT_EQ(tk2_v1_mac_resource_type_count(bytes(*fork), fork->size()), refused ? -1 : 1);
        char type[5];
        uint32_t count = 0;
        EXPECT_EQ(tk2_v1_mac_resource_type_at(bytes(*fork), fork->size(), 0, type, &count), refused ? -1 : 0);
    }
}

TEST(Tk2MacResource, OffsetsAndCountsThatDoNotFitAreRefused) {
    const std::string good = standard_fork();
    const gktest::MacResourceLayout l = gktest::mac_resource_layout(good);
    // The first reference of the first type ("snd " 1): its 24-bit offset.
    const uint32_t first_refs = l.type_list + ((uint8_t)good[l.type_list + 2 + 6] << 8) + (uint8_t)good[l.type_list + 2 + 7];
    // The first six rows break the header, the map or the type list, so even the type count fails.
    // The last four damage only what hangs off the "snd " entry, so the count stays 3 while the
    // lookup fails. Counts are stored less one: 0x0040 claims 65 types, or 520 bytes of entries.
    // At first_refs + 5 lies the top byte of the 24-bit offset, so 0x7F points over 8 million
    // bytes in.
    const struct {
        const char *name;
        size_t at;
        int width;  // 1, 2 or 4 bytes, big-endian
        uint32_t value;
        bool type_count_ok;
    } cases[] = {
        {"data area past the end", 8, 4, (uint32_t)good.size(), false},
        {"map past the end", 4, 4, (uint32_t)good.size() - 10, false},
        {"map of 27 bytes", 12, 4, 27, false},
        {"type list outside the map", l.map_offset + 24, 2, l.map_length, false},
        {"type count with a high byte of 16", l.type_list, 2, 0x1000, false},
        {"more types than the map holds", l.type_list, 2, 0x0040, false},
        {"reference count with a high byte of 16", l.type_list + 2 + 4, 2, 0x1000, true},
        {"reference list past the map", l.type_list + 2 + 6, 2, 0xFFF0, true},
        {"24-bit offset leaving the data area", first_refs + 5, 1, 0x7F, true},
        {"data length past the data area", l.data_offset, 4, l.data_length, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy per row keeps each refusal down to a single damaged field.
        std::string fork = good;
        if (c.width == 1) fork[c.at] = (char)c.value;
        if (c.width == 2) gktest::put_be16(fork, c.at, c.value);
        if (c.width == 4) gktest::put_be32(fork, c.at, c.value);
        EXPECT_EQ(found(fork, "snd ", 1), "-");
        const int count = tk2_v1_mac_resource_type_count(bytes(fork), fork.size());
        EXPECT_EQ(count, c.type_count_ok ? 3 : -1);
    }
}

TEST(Tk2MacResource, TheAppleDoubleResourceEntryIsCopiedWhenItChecks) {
    const std::string fork = standard_fork();
    const std::string good = gktest::apple_double(fork);
    // The header takes 26 bytes, its last two being the entry count at 24, and each entry takes
    // 12: id, offset and length of 4 bytes each. So entry2 is the second entry's id and entry2 + 8
    // its length.
    const uint32_t entry2 = 26 + 12;  // the writer's second entry is the fork
    const struct {
        const char *name;
        size_t at;
        uint32_t value;  // 32-bit, or the 16-bit count at 24
        bool ok;
    } cases[] = {
        {"as written", 0, 0x00051607, true},
        {"another magic", 0, 0x00051600, false},
        {"version 1", 4, 0x00010000, false},
        {"entry past the end", entry2 + 8, (uint32_t)good.size(), false},
        {"empty entry", entry2 + 8, 0, false},
        {"no resource entry", entry2, 1, false},
        {"more entries than the file holds", 24, 0x0FFF, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string f = good;
        // The count is only 16 bits wide; a 32-bit write here would run on into the first entry's
        // id.
        if (c.at == 24) {
            gktest::put_be16(f, 24, c.value);
        } else {
            gktest::put_be32(f, c.at, c.value);
        }
        uint8_t *out = nullptr;
        uint64_t n = 0;
        EXPECT_EQ(tk2_mac::extract_appledouble_fork(bytes(f), f.size(), &out, &n), c.ok ? 0 : -1);
        // A refusal must leave the pointer null, which also makes the free below a no-op.
        EXPECT_EQ(out ? std::string(reinterpret_cast<const char *>(out), n) : "-", c.ok ? fork : "-");
        std::free(out);
    }
    uint8_t *out = nullptr;
    uint64_t n = 0;
    // One byte short of the 26-byte header.
    EXPECT_EQ(tk2_mac::extract_appledouble_fork(bytes(good), 25, &out, &n), -1);
}

}  // namespace
