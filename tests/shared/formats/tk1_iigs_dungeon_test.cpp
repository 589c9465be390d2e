/*
 * Builds small compressed dungeon files in memory and checks what the query and decode calls make
 * of them. DungeonBuilder supplies the plain bytes with their checksum, and iigs_dungeon wraps
 * them in the file header and compresses them. The first test demands the plain bytes back along
 * with a receipt that agrees with the builder's input. The second damages a good file in one
 * respect per case and expects a 0 result with cleared outputs, then tries the limits on the
 * output buffer.
 */
#include "shared/formats/tk1_iigs_dungeon.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/dungeon_builder.h"
#include "shared/formats/tk1_dungeon_header.h"

namespace {

using Bytes = std::vector<uint8_t>;

// "DUNGEON.GAME": 04 81, the expanded size, the header word, the stream.
Bytes iigs_dungeon(const Bytes &expanded, uint16_t header_word = 10) {
    Bytes out = {0x04, 0x81};
    // Least significant byte first, at offsets 2 to 5, which is where the Refusals test overwrites
    // the size.
    for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(expanded.size() >> (8 * i)));
    out.push_back((uint8_t)header_word);
    out.push_back((uint8_t)(header_word >> 8));
    Bytes stream = gktest::hmx_dungeon_stream(expanded);
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

// The party position is a parameter so that a caller can put it outside map 0: that map is 6 wide,
// so x runs from 0 to 5.
gktest::DungeonBuilder two_maps(int party_x, int party_y) {
    gktest::DungeonBuilder b;
    int m = b.add_map(6, 5);
    b.add_map(4, 3, 1);
    b.set_square(m, 1, 1, TK1_ELEMENT_CORRIDOR);
    b.set_party(party_x, party_y, 3);
    b.add_text("HELLO");
    return b;
}

TEST(IigsDungeon, ExpandsAndSummarises) {
    Bytes expanded = two_maps(4, 2).with_checksum();
    Bytes file = iigs_dungeon(expanded);
    uint64_t size = 0;
    ASSERT_EQ(tk1_v1_iigs_dungeon_query(file.data(), file.size(), &size), 1);
    EXPECT_EQ(size, expanded.size());

    // The 16 spare bytes show that the reported size is the expanded size and not the capacity.
    Bytes out(expanded.size() + 16, 0);
    Tk1IigsDungeonReceipt r{};
    ASSERT_EQ(tk1_v1_iigs_dungeon_decode(file.data(), file.size(), out.data(), out.size(), &size, &r), 1);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + (long)expanded.size()), expanded);
    EXPECT_EQ(size, expanded.size());
    EXPECT_EQ(r.expanded_size, expanded.size());
    EXPECT_EQ(r.header_word, 10);
    EXPECT_EQ(r.map_count, 2);
    EXPECT_EQ(r.party_x, 4);
    EXPECT_EQ(r.party_y, 2);
    EXPECT_EQ(r.facing, 3);
    EXPECT_EQ(r.map0_width, 6);
    EXPECT_EQ(r.map0_height, 5);
    EXPECT_EQ(r.map_data_bytes, 6 * 5 + 4 * 3);
    EXPECT_GT(r.text_words, 0);
    EXPECT_EQ(r.column_count, 10u);
}

TEST(IigsDungeon, Refusals) {
    Bytes good_body = two_maps(1, 1).with_checksum();
    Bytes good = iigs_dungeon(good_body);
    Bytes party_off_map = iigs_dungeon(two_maps(6, 1).with_checksum());  // x = width of map 0
    Bytes bad_sum_body = good_body;
    // Changed before compression, so the stream still expands in full and the checksum is what
    // fails.
    bad_sum_body.back() ^= 1;
    Bytes bad_sum = iigs_dungeon(bad_sum_body);
    Bytes wrong_signature = good;
    wrong_signature[0] = 0x81;
    wrong_signature[1] = 0x04;
    Bytes cut = good;
    cut.resize(good.size() - 3);
    Bytes expanded_too_small = good;
    expanded_too_small[2] = 61;
    expanded_too_small[3] = expanded_too_small[4] = expanded_too_small[5] = 0;

    struct Case {
        const char *name;
        Bytes file;
    } cases[] = {
        {"party outside map 0", party_off_map},
        {"checksum off by one", bad_sum},
        {"big-endian signature", wrong_signature},
        {"stream cut short", cut},
        {"expanded size below 62", expanded_too_small},
        {"shorter than 28 bytes", Bytes(good.begin(), good.begin() + 27)},
    };
    for (const Case &c : cases) {
        Bytes out(4096, 0);
        // Non-zero starting values, so the zeros expected below must have been written by the
        // refused call.
        uint64_t size = 99;
        Tk1IigsDungeonReceipt r{};
        r.map_count = 9;
        EXPECT_EQ(tk1_v1_iigs_dungeon_decode(c.file.data(), c.file.size(), out.data(), out.size(), &size, &r), 0) << c.name;
        EXPECT_EQ(size, 0u) << c.name;
        EXPECT_EQ(r.map_count, 0) << c.name;
    }
    Bytes out(good_body.size() - 1);
    EXPECT_EQ(tk1_v1_iigs_dungeon_decode(good.data(), good.size(), out.data(), out.size(), nullptr, nullptr), 0)
        << "capacity below the expanded size";
    // Expanding over the compressed bytes themselves is refused.
    Bytes shared(good.size() + good_body.size(), 0);
    std::copy(good.begin(), good.end(), shared.begin());
    // The output starts four bytes into the input. Its capacity still exceeds the expanded size,
    // so the overlap is the reason for the refusal.
    EXPECT_EQ(tk1_v1_iigs_dungeon_decode(shared.data(), good.size(), shared.data() + 4, shared.size() - 4, nullptr, nullptr), 0);
    EXPECT_EQ(tk1_v1_iigs_dungeon_decode(shared.data(), good.size(), shared.data() + good.size(), good_body.size(), nullptr,
                                         nullptr),
              1)
        << "right after the input is fine";
}

}  // namespace
