// Title D's thing records decoded by type: bit fields as the original packs
// them, record sizes and refusals.
#include "veskar/formats/veskar_v1_track02_items.h"

#include <gtest/gtest.h>

#include <vector>

// Checks that the record's type alone decides how its bytes split into fields. Type 5 shows the
// packing: bytes 0x85 0xC6 form the little-endian word 0xC685, whose low seven bits give 5 and
// whose bit 7 gives 1. Type 2 runs from the top down: 0x010D >> 3 is 0x21, and the low bits 101
// give 1, 0, 1.
TEST(VeskarItemRecords, FieldsByType) {
    const struct {
        int type;
        std::vector<uint8_t> record;
        std::vector<uint16_t> fields;
    } cases[] = {
        {5, {0x34, 0x12, 0x85, 0xC6}, {5, 1, 0, 1, 1, 1, 1}},
        {6, {0xFE, 0xFF, 0x7F, 0x3E}, {127, 0, 0, 31, 0, 0}},
        // A 10-bit value over byte 2 and the low bits of byte 3.
        {7, {0x00, 0x00, 0xFF, 0xFF}, {0x3FF, 1, 31}},
        {8, {0x01, 0x00, 0x2A, 0xE3}, {42, 3, 3, 1}},
        {10, {0x00, 0x00, 0x81, 0xC5}, {1, 1, 5, 3}},
        {9, {0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, {0x0201, 0x0403, 0x0605}},
        {2, {0x00, 0x00, 0x0D, 0x01}, {0x21, 1, 0, 1}},
        {15, {0x00, 0x00, 7, 8}, {7, 8}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        VeskarV1Track02Item item;
        ASSERT_EQ(veskar_v1_track02_item_record_decode(c.type, c.record.data(), c.record.size(), &item), 1);
        EXPECT_EQ(item.type, static_cast<uint32_t>(c.type));
        // The first two bytes are the link in low-byte-first order, so 0x34 0x12 must read as
        // 0x1234.
        EXPECT_EQ(item.next_thing, c.record[0] | c.record[1] << 8);
        // Fatal on a mismatch, because the loop below indexes both arrays by the expected count.
        ASSERT_EQ(item.field_count, c.fields.size());
        for (size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(item.fields[i], c.fields[i]) << i;
    }
    const uint8_t short_record[3] = {0, 0, 0};
    VeskarV1Track02Item item;
    EXPECT_EQ(veskar_v1_track02_item_record_decode(5, short_record, 3, &item), 0);
    EXPECT_EQ(item.field_count, 0);
    const uint8_t record[16] = {};
    // Sixteen bytes satisfy the longest record tried here, so these refusals come from the type
    // and not from the length.
    for (int type : {11, 12, 13, 16, -1}) EXPECT_EQ(veskar_v1_track02_item_record_decode(type, record, 16, &item), 0);
    EXPECT_EQ(veskar_v1_track02_item_record_decode(4, record, 15, &item), 0);
    EXPECT_EQ(veskar_v1_track02_item_record_decode(4, record, 16, &item), 1);
    // The record is all zeros, so the count of 11 follows from the type and not from the data.
    EXPECT_EQ(item.field_count, 11);
    EXPECT_EQ(veskar_v1_track02_item_record_decode(5, nullptr, 4, &item), 0);
    EXPECT_EQ(veskar_v1_track02_thing_record_size(3), 8);
}
