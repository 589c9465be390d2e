/*
 * Builds small graphics files in memory and checks what the index loader, the block-cached reader
 * and the bitmap expansion make of them. The builders cover two layouts in both byte orders, and
 * the tests compare the loaded index with the numbers that went in. The loaders and the tests
 * share one stream structure, whose reference count decides when its file is closed. An index or
 * header that was filled must be freed afterwards, by hand or by the wrapper's destructor.
 */
#include "shared/formats/tk1_graphics_dat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "support/graphics_test_files.h"
#include "support/test_support.h"

namespace {

using gfxtest::Bytes;
using gfxtest::put16;

// One item as a test wants it stored. signed_file writes width and height into the file header,
// but legacy_file ignores both fields, so for that layout they must already be in bytes.
struct Item {
    Bytes bytes;
    uint16_t expanded;
    uint16_t width;
    uint16_t height;
};

// The second item has equal stored and expanded sizes and no dimensions, and the third is longer
// than a 1,024-byte cache block. The three different sizes expose an offset summed from the wrong
// items.
std::vector<Item> sample_items() {
    return {{Bytes(10, 0x11), 40, 8, 10}, {Bytes(3, 0x22), 3, 0, 0}, {Bytes(2000, 0x33), 5000, 100, 100}};
}

// The order is signature, count, stored sizes, expanded sizes, dimension pairs, item bytes, so the
// header takes 4 + 8n bytes. For the three sample items the data starts at 28 and the file is 28 +
// 2013 = 2041 bytes long.
Bytes signed_file(const std::vector<Item> &items, bool big_endian) {
    Bytes out = big_endian ? Bytes{0x80, 0x01} : Bytes{0x01, 0x80};
    put16(&out, (uint32_t)items.size(), big_endian);
    for (const Item &i : items) put16(&out, (uint32_t)i.bytes.size(), big_endian);
    for (const Item &i : items) put16(&out, i.expanded, big_endian);
    for (const Item &i : items) {
        put16(&out, i.width, big_endian);
        put16(&out, i.height, big_endian);
    }
    for (const Item &i : items) out.insert(out.end(), i.bytes.begin(), i.bytes.end());
    return out;
}

// Legacy items carry their own width and height in their first four bytes.
Bytes legacy_file(const std::vector<Item> &items, bool big_endian) {
    // There is no signature and no dimension table here, so the header takes 2 + 4n bytes, or 14
    // for three items.
    Bytes out;
    put16(&out, (uint32_t)items.size(), big_endian);
    for (const Item &i : items) put16(&out, (uint32_t)i.bytes.size(), big_endian);
    for (const Item &i : items) put16(&out, i.expanded, big_endian);
    for (const Item &i : items) out.insert(out.end(), i.bytes.begin(), i.bytes.end());
    return out;
}

// A size below 4 makes the resize cut into the dimensions: size 2 keeps the width and loses the
// height. The expanded size is twice the stored size, so 7 gives 14.
Item legacy_item(uint16_t width, uint16_t height, size_t size, bool big_endian) {
    Item i{{}, (uint16_t)(size * 2), width, height};
    put16(&i.bytes, width, big_endian);
    put16(&i.bytes, height, big_endian);
    i.bytes.resize(size, 0x5A);
    return i;
}

// Loads an index from a buffer and frees it at the end of the scope. The free also runs after a
// refused load, so it must cope with an index that was left empty. A constructor cannot return the
// loader's result, so ok keeps it for the test.
struct Index {
    Tk1GraphicsDatStream stream{};
    Tk1GraphicsDatIndex index{};
    int ok = 0;
    explicit Index(const Bytes &file) {
        ok = F0479_MEMORY_InitializeGraphicsDatState_FromBuffer_Compat(file.data(), (int64_t)file.size(), &stream, &index);
    }
    ~Index() { F0479_MEMORY_FreeGraphicsDatState_Compat(&index); }
};

void expect_same_index(const Tk1GraphicsDatIndex &a, const Tk1GraphicsDatIndex &b) {
    // A fatal assertion returns from this helper, which keeps the loop from running past the
    // shorter arrays. The calling test still carries on.
    ASSERT_EQ(a.item_count, b.item_count);
    EXPECT_EQ(a.form, b.form);
    EXPECT_EQ(a.data_end, b.data_end);
    for (int i = 0; i < a.item_count; ++i) {
        EXPECT_EQ(a.stored_sizes[i], b.stored_sizes[i]) << i;
        EXPECT_EQ(a.expanded_sizes[i], b.expanded_sizes[i]) << i;
        EXPECT_EQ(a.dimensions[i].width, b.dimensions[i].width) << i;
        EXPECT_EQ(a.dimensions[i].height, b.dimensions[i].height) << i;
    }
}

TEST(GraphicsDatIndex, SignedFormGivesTheSameIndexInBothByteOrders) {
    Bytes little = signed_file(sample_items(), false);
    Bytes big = signed_file(sample_items(), true);
    ASSERT_EQ(little[0], 0x01);
    ASSERT_EQ(little[1], 0x80);
    Index a(little), b(big);
    ASSERT_EQ(a.ok, 1);
    ASSERT_EQ(b.ok, 1);
    EXPECT_EQ(a.index.initialised, 1u);
    EXPECT_EQ(a.index.form, TK1_GRAPHICS_DAT_FORM_SIGNED);
    EXPECT_EQ(a.index.item_count, 3);
    EXPECT_EQ(a.index.stored_sizes[2], 2000);
    EXPECT_EQ(a.index.expanded_sizes[2], 5000);
    EXPECT_EQ(a.index.dimensions[2].width, 100);
    EXPECT_EQ(a.index.data_end, (int64_t)little.size());
    expect_same_index(a.index, b.index);
    // The loaders release the reference they took.
    EXPECT_EQ(a.stream.reference_count, 0);
    EXPECT_EQ(a.stream.file, nullptr);
}

TEST(GraphicsDatIndex, PathAndBufferLoadersAgree) {
    gktest::TempDir dir;
    Bytes file = signed_file(sample_items(), false);
    ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.DAT"), std::string(file.begin(), file.end())));
    Tk1GraphicsDatStream stream{};
    Tk1GraphicsDatIndex from_path{};
    ASSERT_EQ(F0479_MEMORY_InitializeGraphicsDatState_Compat(dir.file("GRAPHICS.DAT").c_str(), &stream, &from_path), 1);
    Index from_buffer(file);
    expect_same_index(from_path, from_buffer.index);
    F0479_MEMORY_FreeGraphicsDatState_Compat(&from_path);
    EXPECT_EQ(from_path.stored_sizes, nullptr);
    EXPECT_EQ(F0479_MEMORY_InitializeGraphicsDatState_Compat(dir.file("MISSING.DAT").c_str(), &stream, &from_path), 0);
    EXPECT_EQ(F0479_MEMORY_InitializeGraphicsDatState_Compat(dir.path().c_str(), &stream, &from_path), 0)
        << "a folder is not a graphics file";
}

TEST(GraphicsDatIndex, LegacyFormIsReadInTheOneByteOrderThatFits) {
    // Sizes 40, 7 and 2 make a 63-byte file. In the wrong byte order the count 3 reads as 768,
    // whose header alone would need 2 + 4 x 768 = 3074 bytes, so one order is left.
    for (bool big : {false, true}) {
        std::vector<Item> items = {legacy_item(16, 9, 40, big), legacy_item(320, 200, 7, big), legacy_item(2, 2, 2, big)};
        Index idx(legacy_file(items, big));
        ASSERT_EQ(idx.ok, 1) << big;
        EXPECT_EQ(idx.index.form, TK1_GRAPHICS_DAT_FORM_LEGACY);
        ASSERT_EQ(idx.index.item_count, 3);
        EXPECT_EQ(idx.index.dimensions[0].width, 16);
        EXPECT_EQ(idx.index.dimensions[0].height, 9);
        EXPECT_EQ(idx.index.dimensions[1].width, 320);
        EXPECT_EQ(idx.index.dimensions[1].height, 200);
        EXPECT_EQ(idx.index.expanded_sizes[1], 14);
        // An item too short to hold its own size header has no dimensions.
        EXPECT_EQ(idx.index.dimensions[2].width, 0);
        EXPECT_EQ(idx.index.dimensions[2].height, 0);
    }
}

TEST(GraphicsDatIndex, RefusesUnsupportedAndBrokenHeaders) {
    Bytes good = signed_file(sample_items(), false);
    Bytes wrong_signature = good;
    wrong_signature[0] = 0x02;  // 0x8002
    Bytes zero_count = good;
    zero_count[2] = zero_count[3] = 0;
    Bytes truncated(good.begin(), good.begin() + 12);
    Bytes item_past_end(good.begin(), good.end() - 1);

    // 257 empty legacy items: the count word 01 01 and the zero sizes read
    // the same in both orders, so the order cannot be told.
    Bytes ambiguous = {0x01, 0x01};
    // The header of 2 + 4 x 257 = 1030 bytes is the whole file and the empty items add nothing, so
    // both readings fit exactly.
    ambiguous.resize(2 + 4 * 257, 0x00);
    // A 10-byte item makes a 16-byte file, and the extra byte makes 17. The little-endian reading
    // now ends one byte early, and the big-endian count of 256 needs 1026 header bytes. The sizes
    // must match the file length exactly.
    Bytes fits_neither = legacy_file({legacy_item(4, 4, 10, false)}, false);
    fits_neither.push_back(0);

    struct Case {
        const char *name;
        Bytes file;
    } cases[] = {
        {"first word 0x8002", wrong_signature},
        {"big-endian signature with other bits", {0x80, 0x03, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"item count 0", zero_count},
        {"header cut short", truncated},
        {"last item past the end of the file", item_past_end},
        {"legacy sizes that fit both orders", ambiguous},
        {"legacy sizes that fit neither order", fits_neither},
        {"one byte", {0x01}},
    };
    for (const Case &c : cases) {
        Index idx(c.file);
        EXPECT_EQ(idx.ok, 0) << c.name;
        EXPECT_EQ(idx.index.initialised, 0u) << c.name;
        EXPECT_EQ(idx.index.stored_sizes, nullptr) << c.name;
        EXPECT_EQ(idx.stream.reference_count, 0) << c.name;
    }
    Tk1GraphicsDatStream stream{};
    Tk1GraphicsDatHeader header{};
    EXPECT_EQ(F0479_MEMORY_LoadGraphicsDatHeader_FromBuffer_Compat(good.data(), 0, &stream, &header), 0);
    EXPECT_EQ(F0479_MEMORY_LoadGraphicsDatHeader_FromBuffer_Compat(nullptr, 10, &stream, &header), 0);
}

TEST(GraphicsDatIndex, SelectionFollowsTheStoredSizes) {
    Bytes file = signed_file(sample_items(), true);
    Tk1GraphicsDatStream stream{};
    Tk1GraphicsDatHeader header{};
    ASSERT_EQ(F0479_MEMORY_LoadGraphicsDatHeader_FromBuffer_Compat(file.data(), (int64_t)file.size(), &stream, &header), 1);
    Tk1GraphicsDatSelection s{};
    ASSERT_EQ(F0490_MEMORY_SelectGraphicFromHeader_Compat(&header, 2, &s), 1);
    // Offset 41 is checked from both ends: 2041 less 2000, and the 28-byte header plus the 13
    // bytes of the two items before it.
    EXPECT_EQ(s.offset, header.data_end - 2000);
    EXPECT_EQ(s.offset, 4 + 8 * 3 + 10 + 3);
    EXPECT_EQ(s.stored_size, 2000);
    EXPECT_EQ(s.expanded_size, 5000);
    EXPECT_EQ(s.width, 100);
    ASSERT_EQ(F0490_MEMORY_SelectGraphicFromHeader_Compat(&header, 0, &s), 1);
    EXPECT_EQ(s.offset, 28);

    Tk1GraphicsDatSelection untouched{};
    untouched.offset = 77;
    EXPECT_EQ(F0490_MEMORY_SelectGraphicFromHeader_Compat(&header, 3, &untouched), 0);
    EXPECT_EQ(F0490_MEMORY_SelectGraphicFromHeader_Compat(&header, -1, &untouched), 0);
    EXPECT_EQ(untouched.offset, 77);
    // The form sets the header length. Item 1 starts at 14 + 10 = 24 in the legacy form, where the
    // signed form would give 28 + 10 = 38.
    EXPECT_EQ(F0467_MEMORY_GetGraphicOffset_Compat(TK1_GRAPHICS_DAT_FORM_LEGACY, 3, header.stored_sizes, 1), 2 + 12 + 10);
    F0479_MEMORY_FreeGraphicsDatHeader_Compat(&header);
    EXPECT_EQ(header.item_count, 0);
}

// A read-only FILE over bytes that logs every positioning and every read
// call, so a test can see which blocks the cache fetched (each fetch
// positions the file at its block, then reads).
struct CountingFile {
    Bytes data;
    int64_t position = 0;
    std::vector<int64_t> seeks;
    size_t read_calls = 0;

    // Follows the cookie read contract: a short count near the end of the data, and 0 at or past
    // it, which stdio takes as end of file.
    static ssize_t read(void *cookie, char *buf, size_t n) {
        CountingFile *f = static_cast<CountingFile *>(cookie);
        ++f->read_calls;
        int64_t left = (int64_t)f->data.size() - f->position;
        size_t take = left <= 0 ? 0 : std::min(n, (size_t)left);
        std::memcpy(buf, f->data.data() + f->position, take);
        f->position += (int64_t)take;
        return (ssize_t)take;
    }
    static int seek(void *cookie, off64_t *offset, int whence) {
        CountingFile *f = static_cast<CountingFile *>(cookie);
        int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->position : (int64_t)f->data.size();
        f->position = base + *offset;
        f->seeks.push_back(f->position);
        *offset = f->position;
        return 0;
    }
    FILE *open() {
        // The object itself is the cookie, so it must outlive the FILE. With no close callback,
        // its log stays readable after the FILE is closed.
        cookie_io_functions_t io{read, nullptr, seek, nullptr};
        FILE *file = fopencookie(this, "r", io);
        // With buffering on, stdio would read ahead and the log would show its requests in place
        // of the cache's.
        if (file) setvbuf(file, nullptr, _IONBF, 0);
        return file;
    }
};

// Since 7 is odd, i * 7 passes through 256 different byte values before it repeats, and i / 256
// shifts each run by one. Byte 0 is 0 and byte 1024 is 4, so data copied from the wrong block does
// not match.
Bytes numbered_bytes(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = (uint8_t)(i * 7 + i / 256);
    return b;
}

TEST(GraphicsDatStream, BlockCacheReadsEachBlockOnceAndKeepsTheLast) {
    CountingFile counting;
    counting.data = numbered_bytes(10000);
    Tk1GraphicsDatStream stream{};
    ASSERT_EQ(F0477_MEMORY_OpenGraphicsDat_FromBuffer_Compat(counting.data.data(), (int64_t)counting.data.size(), &stream), 1);
    // The normal open sets up the size and cache fields. The FILE is then swapped before the first
    // load, so the block fetches below are logged, and the close at the end of the test releases
    // the new FILE.
    std::fclose(stream.file);
    stream.file = counting.open();
    ASSERT_NE(stream.file, nullptr);

    Bytes out(3000);
    // Bytes 1000 to 3999 take the last 24 bytes of block 0, blocks 1 and 2 whole, and the first
    // 928 bytes of block 3.
    ASSERT_EQ(F0474_MEMORY_LoadGraphic_CPSDF_Compat(1000, 3000, &stream, out.data()), 1);
    EXPECT_EQ(out, Bytes(counting.data.begin() + 1000, counting.data.begin() + 4000));
    EXPECT_EQ(counting.seeks, (std::vector<int64_t>{0, 1024, 2048, 3072})) << "blocks 0 to 3, once each";
    EXPECT_EQ(stream.cached_block, 3);
    EXPECT_EQ(stream.cache_valid, 1);

    size_t reads_before = counting.read_calls;
    Bytes next(10);
    ASSERT_EQ(F0474_MEMORY_LoadGraphic_CPSDF_Compat(4000, 10, &stream, next.data()), 1);
    EXPECT_EQ(counting.read_calls, reads_before) << "the next 10 bytes lie in the cached block";
    EXPECT_EQ(counting.seeks.size(), 4u);
    EXPECT_EQ(next, Bytes(counting.data.begin() + 4000, counting.data.begin() + 4010));
    F0478_MEMORY_CloseGraphicsDat_CPSDF_Compat(&stream);
}

TEST(GraphicsDatStream, ReadsOutsideTheFileFailInsteadOfGivingCachedBytes) {
    Bytes data = numbered_bytes(2500);
    Tk1GraphicsDatStream stream{};
    ASSERT_EQ(F0477_MEMORY_OpenGraphicsDat_FromBuffer_Compat(data.data(), (int64_t)data.size(), &stream), 1);
    Bytes out(100, 0xEE);
    // The last block holds only 452 of its 1,024 bytes, so a short block must still succeed when
    // it contains the bytes asked for.
    ASSERT_EQ(F0474_MEMORY_LoadGraphic_CPSDF_Compat(2400, 100, &stream, out.data()), 1);  // the last bytes
    EXPECT_EQ(out, Bytes(data.begin() + 2400, data.end()));
    Bytes past(101, 0xEE);
    EXPECT_EQ(F0474_MEMORY_LoadGraphic_CPSDF_Compat(2400, 101, &stream, past.data()), 0);
    EXPECT_EQ(F0474_MEMORY_LoadGraphic_CPSDF_Compat(2500, 1, &stream, past.data()), 0);
    EXPECT_EQ(F0474_MEMORY_LoadGraphic_CPSDF_Compat(-1, 1, &stream, past.data()), 0);
    // Offset plus size would overflow a signed 64-bit sum here, so the range check must not depend
    // on that sum.
    EXPECT_EQ(F0474_MEMORY_LoadGraphic_CPSDF_Compat(INT64_MAX, 2, &stream, past.data()), 0);
    EXPECT_EQ(past, Bytes(101, 0xEE)) << "nothing is copied from a refused read";
    EXPECT_EQ(F0474_MEMORY_LoadGraphic_CPSDF_Compat(5000, 0, &stream, past.data()), 1) << "nothing asked";
    F0478_MEMORY_CloseGraphicsDat_CPSDF_Compat(&stream);
    EXPECT_EQ(F0474_MEMORY_LoadGraphic_CPSDF_Compat(0, 1, &stream, past.data()), 0) << "closed";
}

TEST(GraphicsDatStream, ReferencesCountOpensAndCloses) {
    Bytes data = numbered_bytes(100);
    Tk1GraphicsDatStream stream{};
    ASSERT_EQ(F0477_MEMORY_OpenGraphicsDat_FromBuffer_Compat(data.data(), 100, &stream), 1);
    ASSERT_EQ(F0477_MEMORY_OpenGraphicsDat_FromBuffer_Compat(data.data(), 100, &stream), 1);
    EXPECT_EQ(stream.reference_count, 2);
    EXPECT_EQ(stream.size, 100);
    EXPECT_EQ(F0478_MEMORY_CloseGraphicsDat_CPSDF_Compat(&stream), 1);
    uint8_t b = 0;
    EXPECT_EQ(F0474_MEMORY_LoadGraphic_CPSDF_Compat(5, 1, &stream, &b), 1) << "still open after one close";
    EXPECT_EQ(b, data[5]);
    EXPECT_EQ(F0478_MEMORY_CloseGraphicsDat_CPSDF_Compat(&stream), 1);
    EXPECT_EQ(stream.file, nullptr);
    EXPECT_EQ(stream.size, 0);
    EXPECT_EQ(stream.cached_block, -1);
    EXPECT_EQ(F0478_MEMORY_CloseGraphicsDat_CPSDF_Compat(&stream), 0);
    // A header load on a stream the caller keeps open leaves it open.
    Bytes file = signed_file(sample_items(), false);
    // The caller's open makes the count 1, and the header load adds its own reference and drops it
    // again. A count of 1 afterwards shows that the load did not close the file under the caller.
    ASSERT_EQ(F0477_MEMORY_OpenGraphicsDat_FromBuffer_Compat(file.data(), (int64_t)file.size(), &stream), 1);
    Tk1GraphicsDatHeader header{};
    ASSERT_EQ(F0479_MEMORY_LoadGraphicsDatHeader_FromBuffer_Compat(file.data(), (int64_t)file.size(), &stream, &header), 1);
    EXPECT_EQ(stream.reference_count, 1);
    F0479_MEMORY_FreeGraphicsDatHeader_Compat(&header);
    F0478_MEMORY_CloseGraphicsDat_CPSDF_Compat(&stream);
}

TEST(GraphicsDatExpand, DimensionsGoJustBeforeTheBitmap) {
    // A 2x1 IMG3 picture: one command of two pixels of palette colour 1.
    Bytes item = {2, 0, 1, 0, 0x0C, 0x00, 0x00, 0x90};
    Bytes block(4 + 1, 0);
    Tk1GraphicsDatDimensions dims{2, 1};
    // The pointer is to the bitmap, and the dimensions go into the four bytes before it, so a
    // caller that passes dimensions must reserve that space.
    ASSERT_EQ(F0488_MEMORY_ExpandGraphicToBitmap_Compat(item.data(), item.size(), block.data() + 4, 1, &dims), 1);
    uint16_t width = 0, height = 0;
    std::memcpy(&width, block.data(), 2);
    std::memcpy(&height, block.data() + 2, 2);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(block[4], 0xCC);
    // Without a bitmap nothing is expanded and nothing is written.
    EXPECT_EQ(F0488_MEMORY_ExpandGraphicToBitmap_Compat(item.data(), item.size(), nullptr, 0, &dims), 1);
    // A bitmap too small for the picture is refused, not overrun.
    Bytes tight(4, 0);
    // The fourth argument is the bitmap's capacity in bytes. The pointer is one past the end of
    // tight, so a single written byte would already be out of bounds.
    EXPECT_EQ(F0488_MEMORY_ExpandGraphicToBitmap_Compat(item.data(), item.size(), tight.data() + 4, 0, nullptr), 0);
}

}  // namespace
