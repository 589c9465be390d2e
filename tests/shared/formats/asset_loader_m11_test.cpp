/*
 * Builds graphics files in memory, opens them with the loader's Init functions and checks what
 * Load, QuerySize and the fields of the record then give. Load hands out a pointer to a picture
 * cached in the record, so equal pointers stand for "served from the cache", and the trace on
 * stderr shows how often the PC source really decoded. A source has to be opened before pictures
 * are loaded or installed, and the Amiga language has to be chosen before the first picture is
 * cached. The Loader wrapper shuts its record down when a test ends, also after a failed ASSERT.
 */
#include "shared/formats/asset_loader_m11.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "support/asset_loader_test_files.h"
#include "shared/media/asset_md5.h"
#include "support/graphics_test_files.h"
#include "support/rqz_graphics_builders.h"
#include "support/test_support.h"

namespace {

using gfxtest::Bytes;
using gfxtest::put16;
using loadertest::PcItem;

// A zeroed loader record that is shut down at the end of the test.
struct Loader {
    // The parentheses zero the record. Opening a source releases what the record held before, so
    // it must not start out with stray pointers.
    std::unique_ptr<M11AssetLoader> record{new M11AssetLoader()};
    // Runs before the unique_ptr frees the record, so the blocks it points to are released while
    // it still exists.
    ~Loader() { M11_AssetLoader_Shutdown(record.get()); }
    M11AssetLoader *get() { return record.get(); }
    M11AssetLoader *operator->() { return record.get(); }
};

// Switches the trace on for one scope of the whole process. The destructor unsets the variable, so
// an inner TraceOn would also end the trace of an outer one.
struct TraceOn {
    TraceOn() { setenv("GLIMMERAK_ASSET_TRACE", "1", 1); }
    ~TraceOn() { unsetenv("GLIMMERAK_ASSET_TRACE"); }
};

// SetProvider returns the provider it replaces, which is put back at the end of the scope. Declare
// it after the catalogue it points to: locals go in reverse order, so the provider is restored
// before that catalogue is destroyed.
struct ScopedProvider {
    const M12CatalogueProvider *previous;
    explicit ScopedProvider(const M12CatalogueProvider *p) : previous(M12_Catalogue_SetProvider(p)) {}
    ~ScopedProvider() { M12_Catalogue_SetProvider(previous); }
};

std::string as_string(const Bytes &b) { return std::string(b.begin(), b.end()); }

// Rows follow each other with no padding, even at odd widths. It dereferences p without a check,
// so the callers test the pointer first.
Bytes picture_pixels(const M11Picture *p) { return Bytes(p->pixels, p->pixels + (size_t)p->width * p->height); }

// A legacy-code picture of one colour: n + 1 pixels per command.
Bytes legacy_solid(uint16_t width, uint16_t height, uint8_t colour, bool big_endian) {
    Bytes stream;
    for (uint32_t left = (uint32_t)width * height; left > 0;) {
        // With runs of at most 8 the length field n - 1 stays within 0 to 7. Ten pixels would take
        // two commands, of 8 and 2.
        uint32_t n = left < 8 ? left : 8;
        // The high nibble holds the run length less one, the low nibble the colour, which must
        // stay below 16. Six pixels of colour 5 become the single byte 0x55.
        stream.push_back((uint8_t)((n - 1) << 4 | colour));
        left -= n;
    }
    // The commands are single bytes, so the byte order matters only to what picture_item adds.
    return gfxtest::picture_item(width, height, stream, big_endian);
}

// Amiga picture code: width, height (big-endian), then runs of up to 8.
PcItem amiga_solid(uint16_t width, uint16_t height, uint8_t colour) {
    PcItem item;
    put16(&item.bytes, width, true);
    put16(&item.bytes, height, true);
    for (uint32_t left = (uint32_t)width * height; left > 0;) {
        uint32_t n = left < 8 ? left : 8;
        // A 3 x 1 picture of colour 7 comes out as 00 03 00 01 27.
        item.bytes.push_back((uint8_t)((n - 1) << 4 | colour));
        left -= n;
    }
    // One byte per pixel. The cast keeps 16 bits, so use this helper only for pictures below 65536
    // pixels.
    item.expanded = (uint16_t)(width * height);
    item.width = width;
    item.height = height;
    return item;
}

const Bytes kOddPixels = {1, 2, 3, 4, 5, 6};  // 3 x 2: the odd width exercises the padded rows

Bytes sample_pc_file() {
    // The 697 numbers not listed are empty items, which Load refuses; another test relies on that
    // for number 3.
    return loadertest::pc_file(700, {{1, loadertest::pc_picture(3, 2, kOddPixels)},
                                     {2, loadertest::pc_picture(4, 1, {9, 9, 0, 15})},
                                     {694, loadertest::pc_picture(4, 1, {1, 1, 1, 1})}});
}

TEST(AssetLoader, PcSourceDecodesOnceFromFileOrBuffer) {
    gktest::TempDir dir;
    const Bytes file = sample_pc_file();
    const std::string path = dir.file("GRAPHICS.DAT");
    ASSERT_TRUE(gktest::write_file(path, as_string(file)));
    const PcItem item1 = loadertest::pc_picture(3, 2, kOddPixels);

    // Both ways of opening must behave alike; only the description may differ, being the path for
    // a file and a made-up text with the size for a buffer.
    for (int from_buffer = 0; from_buffer < 2; ++from_buffer) {
        SCOPED_TRACE(from_buffer ? "buffer" : "file");
        Loader loader;
        ASSERT_EQ(from_buffer ? M11_AssetLoader_InitFromBuffer(loader.get(), file.data(), file.size())
                              : M11_AssetLoader_Init(loader.get(), path.c_str()),
                  1);
        EXPECT_EQ(M11_AssetLoader_IsReady(loader.get()), 1);
        EXPECT_EQ(loader->item_count, 700);
        EXPECT_EQ(loader->tk1_amiga36, 0u);
        EXPECT_STREQ(loader->description, from_buffer ? ("(in-memory buffer, " + std::to_string(file.size()) + " bytes)").c_str()
                                                      : path.c_str());
        const M11Picture *first = nullptr, *second = nullptr;
        std::string err;
        {
            // The capture covers just the two loads, so that the text can be compared whole.
            TraceOn trace;
            testing::internal::CaptureStderr();
            first = M11_AssetLoader_Load(loader.get(), 1);
            second = M11_AssetLoader_Load(loader.get(), 1);
            err = testing::internal::GetCapturedStderr();
        }
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, second);
        EXPECT_EQ(first->graphic, 1);
        EXPECT_EQ(first->width, 3);
        EXPECT_EQ(first->height, 2);
        EXPECT_EQ(picture_pixels(first), kOddPixels);
        // One load line and one done line for two calls: the second call decoded nothing. The
        // sizes are the stored and the expanded bytes of the item.
        EXPECT_EQ(err, "asset-load 1 w=3 h=2 comp=" + std::to_string(item1.bytes.size()) + " dec=" +
                           std::to_string(item1.expanded) + "\nasset-done 1\n");
        EXPECT_EQ(loader->picture_count, 1);

        const M11Picture *two = M11_AssetLoader_Load(loader.get(), 2);
        ASSERT_NE(two, nullptr);
        EXPECT_EQ(picture_pixels(two), (Bytes{9, 9, 0, 15}));
        uint16_t w = 0, h = 0;
        EXPECT_EQ(M11_AssetLoader_QuerySize(loader.get(), 1, &w, &h), 1);
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
    }
}

TEST(AssetLoader, PcSourceRefusesWhatIsNotAPictureAndStaysUsable) {
    // Four kinds of damage, each in an item of its own: data that ends too early, a missing width,
    // and a size of 65535 x 65535 beside sound data; item 1 stays intact to show that refusals do
    // not harm the loader.
    PcItem broken = loadertest::pc_picture(4, 4, Bytes(16, 3));
    broken.bytes.resize(8);  // commands for one run only
    PcItem no_size = loadertest::pc_picture(2, 1, {1, 2});
    no_size.width = 0;
    PcItem huge = loadertest::pc_picture(2, 1, {1, 2});
    huge.width = huge.height = 65535;
    const Bytes file = loadertest::pc_file(
        700, {{1, loadertest::pc_picture(2, 1, {7, 8})}, {3, broken}, {4, no_size}, {5, huge},
              {694, loadertest::pc_picture(2, 1, {1, 1})}});
    Loader loader;
    ASSERT_EQ(M11_AssetLoader_InitFromBuffer(loader.get(), file.data(), file.size()), 1);
    struct Case {
        int32_t graphic;
        const char *why;
    } cases[] = {{-1, "negative"},       {700, "past the count"}, {0, "empty item"},
                 {3, "cannot be expanded"}, {4, "no width"},
                 {5, "a size no picture can have"}, {694, "a sound item"}};
    for (const Case &c : cases) EXPECT_EQ(M11_AssetLoader_Load(loader.get(), c.graphic), nullptr) << c.why;
    // A refusal must not use up a cache slot.
    EXPECT_EQ(loader->picture_count, 0);
    const M11Picture *ok = M11_AssetLoader_Load(loader.get(), 1);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(picture_pixels(ok), (Bytes{7, 8}));
}

// How many decodes of `graphic` the PC source's trace reports.
size_t decodes_traced(const std::string &trace, int32_t graphic) {
    // The trailing blank keeps number 3 from also counting 30 or 300.
    const std::string line = "asset-load " + std::to_string(graphic) + " ";
    size_t n = 0;
    for (size_t at = trace.find(line); at != std::string::npos; at = trace.find(line, at + 1)) {
        // Counts a match only at the start of a line, so the same words inside another message are
        // not taken for a decode.
        if (at == 0 || trace[at - 1] == '\n') ++n;
    }
    return n;
}

// The view asks for every picture of its frame on every frame: a picture
// the source cannot give must not cost a decode each time.
TEST(AssetLoader, ARefusedOrUnstorablePictureIsNotDecodedAgain) {
    PcItem broken = loadertest::pc_picture(4, 4, Bytes(16, 3));
    broken.bytes.resize(8);  // commands for one run only
    const Bytes file = loadertest::pc_file(
        700, {{1, loadertest::pc_picture(2, 1, {7, 8})}, {2, loadertest::pc_picture(2, 1, {5, 6})}, {3, broken}});
    {
        SCOPED_TRACE("a picture that cannot be expanded");
        Loader loader;
        ASSERT_EQ(M11_AssetLoader_InitFromBuffer(loader.get(), file.data(), file.size()), 1);
        std::string err;
        {
            TraceOn trace;
            testing::internal::CaptureStderr();
            // Three loads stand for three frames. The first tries to decode and fails, the other
            // two must be answered from the remembered refusal, hence the single trace line
            // expected below.
            for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 3), nullptr);
            err = testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(decodes_traced(err, 3), 1u) << err;
        // The refusal does not hide what the game installs under the number.
        const uint8_t pixels[2] = {4, 2};
        // An installed picture has to win over the refusal. If Load looked at the refusal first,
        // the installed one could never be drawn.
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(loader.get(), 3, pixels, 2, 1), 1);
        const M11Picture *installed = M11_AssetLoader_Load(loader.get(), 3);
        ASSERT_NE(installed, nullptr);
        EXPECT_EQ(picture_pixels(installed), (Bytes{4, 2}));
        ASSERT_NE(M11_AssetLoader_Load(loader.get(), 1), nullptr) << "other pictures still decode";
    }
    {
        SCOPED_TRACE("a full cache");
        Loader loader;
        ASSERT_EQ(M11_AssetLoader_InitFromBuffer(loader.get(), file.data(), file.size()), 1);
        ASSERT_NE(M11_AssetLoader_Load(loader.get(), 1), nullptr);
        const uint8_t pixel = 1;
        // Starts at 1 because picture 1 of the file already holds one slot; the loop fills the
        // rest exactly.
        for (int32_t i = 1; i < M11_ASSET_MAX_PICTURES; ++i)
            ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(loader.get(), 1000 + i, &pixel, 1, 1), 1);
        ASSERT_EQ(loader->picture_count, M11_ASSET_MAX_PICTURES);
        std::string err;
        {
            TraceOn trace;
            testing::internal::CaptureStderr();
            // Item 2 is sound, so the null comes from the full cache alone. The trace must show no
            // decode at all, not even a first one, so the room has to be checked before decoding.
            for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 2), nullptr);
            EXPECT_NE(M11_AssetLoader_Load(loader.get(), 1), nullptr) << "what is cached stays served";
            err = testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(decodes_traced(err, 2), 0u) << err;
    }
    {
        SCOPED_TRACE("title B's FM Towns file: a raw item and an empty one");
        std::map<int, rqztest::FmtownsItem> items;
        // 0x54 is a run of six pixels of colour 4, and 0x19 below a run of two of colour 9. Item 2
        // is not in the map and so is empty.
        items[0] = rqztest::fmtowns_picture(3, 2, {0x54});
        items[1] = {Bytes{'R', 'A', 'W', '!'}, 0, 0, -1};
        Loader loader;
        const Bytes towns = rqztest::fmtowns_file(items);
        ASSERT_EQ(M11_AssetLoader_InitRqzFmtownsFromBuffer(loader.get(), towns.data(), towns.size(), nullptr), 1);
        // These first calls are what records the two refusals; the bytes are swapped only
        // afterwards.
        EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 1), nullptr);
        EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 2), nullptr);
        // This source has no trace: the bytes it holds are swapped for a
        // file in which both items are pictures, which only a second decode
        // would see.
        items[1] = rqztest::fmtowns_picture(2, 1, {0x19});
        items[2] = rqztest::fmtowns_picture(2, 1, {0x19});
        items[3] = rqztest::fmtowns_picture(2, 1, {0x19});
        const Bytes whole = rqztest::fmtowns_file(items);
        // Guards the memcpy: the new file must fit into the block the loader allocated for the old
        // one.
        ASSERT_LE(whole.size(), loader->rqz_fmtowns_size);
        std::memcpy(loader->rqz_fmtowns_bytes, whole.data(), whole.size());
        // Item 3 was not asked for before the swap, so it is read afresh and proves that the
        // loader now sees the new bytes. The nulls for 1 and 2 can then only be remembered
        // refusals.
        ASSERT_NE(M11_AssetLoader_Load(loader.get(), 3), nullptr) << "the swapped bytes are read";
        EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 1), nullptr);
        EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 2), nullptr);
    }
}

TEST(AssetLoader, CacheHoldsAtMost1024PicturesAndInstallingReplaces) {
    const Bytes file = loadertest::pc_file(10, {{0, loadertest::pc_picture(2, 1, {1, 2})}});
    Loader loader;
    ASSERT_EQ(M11_AssetLoader_InitFromBuffer(loader.get(), file.data(), file.size()), 1);
    std::vector<const M11Picture *> slots;
    for (int32_t i = 0; i < M11_ASSET_MAX_PICTURES; ++i) {
        // The value wraps at 256, so 1000 and 1256 hold the same colour; the check below applies
        // the same cast.
        uint8_t pixel = (uint8_t)i;
        ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(loader.get(), 1000 + i, &pixel, 1, 1), 1) << i;
    }
    EXPECT_EQ(loader->picture_count, M11_ASSET_MAX_PICTURES);
    uint8_t pixel = 0;
    // With every slot taken, neither a new install nor a decode from the file finds room, and no
    // older picture is dropped to make some. The loop below confirms that all the numbers are
    // still there.
    EXPECT_EQ(M11_AssetLoader_InstallDecodedPixels(loader.get(), 5000, &pixel, 1, 1), 0) << "a new number";
    EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 0), nullptr) << "a picture the file holds";
    for (int32_t i = 0; i < M11_ASSET_MAX_PICTURES; ++i) {
        const M11Picture *p = M11_AssetLoader_Load(loader.get(), 1000 + i);
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->pixels[0], (uint8_t)i);
        slots.push_back(p);
    }

    const uint8_t bigger[6] = {9, 8, 7, 6, 5, 4};
    EXPECT_EQ(M11_AssetLoader_InstallDecodedPixels(loader.get(), 1005, bigger, 3, 2), 1) << "a cached number";
    const M11Picture *replaced = M11_AssetLoader_Load(loader.get(), 1005);
    // Slot 5 belongs to number 1005. The slot's address survives the install while its size and
    // pixels change from 1 x 1 to 3 x 2, so a caller holding the M11Picture must read its width,
    // height and pixels again.
    EXPECT_EQ(replaced, slots[5]) << "the same slot";
    EXPECT_EQ(replaced->width, 3);
    EXPECT_EQ(replaced->height, 2);
    EXPECT_EQ(picture_pixels(replaced), Bytes(bigger, bigger + 6));
    EXPECT_EQ(loader->picture_count, M11_ASSET_MAX_PICTURES);
}

// A byte copy of a loader drawn through in its place: what the copy stored
// (a decode, an install over a shared picture, a refusal) is the owner's
// afterwards, and the owner's shutdown frees each block once (the leak
// checker and the address checker would report a dropped or twice-freed
// one).
TEST(AssetLoader, AnOwnerTakesWhatItsCopyStored) {
    Loader owner;
    const Bytes file = sample_pc_file();
    ASSERT_EQ(M11_AssetLoader_InitFromBuffer(owner.get(), file.data(), file.size()), 1);
    ASSERT_NE(M11_AssetLoader_Load(owner.get(), 1), nullptr);
    uint8_t one = 4;
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(owner.get(), 900, &one, 1, 1), 1);
    ASSERT_EQ(owner->picture_count, 2);
    // Kept to show later that the block itself, not just equal pixels, stays with the owner.
    const uint8_t *shared = M11_AssetLoader_Load(owner.get(), 1)->pixels;

    // A plain unique_ptr and not a Loader: the copy points to the owner's blocks, and shutting it
    // down as well would free them twice.
    auto copy = std::make_unique<M11AssetLoader>(*owner.get());
    ASSERT_NE(M11_AssetLoader_Load(copy.get(), 2), nullptr) << "decoded by the copy";
    const uint8_t two[2] = {7, 8};
    // The copy must not free the one-pixel block it replaces, because the owner's record still
    // refers to it.
    ASSERT_EQ(M11_AssetLoader_InstallDecodedPixels(copy.get(), 900, two, 2, 1), 1) << "replaced by the copy";
    ASSERT_EQ(M11_AssetLoader_Load(copy.get(), 3), nullptr) << "refused to the copy";
    EXPECT_EQ(M11_AssetLoader_Load(copy.get(), 1)->pixels, shared) << "the owner's, not decoded again";

    // Counts the picture decoded by the copy and the replaced 900. Picture 1 is unchanged and the
    // refusal of 3 is no picture, so neither adds to the 2.
    EXPECT_EQ(M11_AssetLoader_TakeFromCopy(owner.get(), copy.get()), 2);
    EXPECT_EQ(owner->picture_count, 3);
    const M11Picture *decoded = M11_AssetLoader_Load(owner.get(), 2);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(picture_pixels(decoded), Bytes({9, 9, 0, 15}));
    const M11Picture *installed = M11_AssetLoader_Load(owner.get(), 900);
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(picture_pixels(installed), Bytes({7, 8}));
    EXPECT_EQ(M11_AssetLoader_Load(owner.get(), 1)->pixels, shared);
    // Refusals are kept as bits, number 3 being bit 3 of the first word.
    EXPECT_NE(owner->refused[0] & (1u << 3), 0) << "the refusal stands for the owner";
    EXPECT_EQ(owner->picture_count, 3) << "nothing decoded again";
    // The copy shares the owner's pictures again: taking twice takes nothing.
    EXPECT_EQ(copy->picture_count, 3);
    EXPECT_EQ(M11_AssetLoader_TakeFromCopy(owner.get(), copy.get()), 0);
    // An owner given as its own copy, or a null on either side, takes nothing and leaves the owner
    // alone.
    EXPECT_EQ(M11_AssetLoader_TakeFromCopy(owner.get(), owner.get()), 0);
    EXPECT_EQ(M11_AssetLoader_TakeFromCopy(nullptr, copy.get()), 0);
    EXPECT_EQ(M11_AssetLoader_TakeFromCopy(owner.get(), nullptr), 0);
}

TEST(AssetLoader, InstallRefusesWhatAPictureCannotHold) {
    Loader loader;
    // Large enough for the longest picture tried, so a size is refused for itself and never reads
    // past the buffer.
    std::vector<uint8_t> pixels(70000, 1);
    // The zeroed record has no source yet, and installing needs one, if only the decoded-only kind
    // opened next.
    EXPECT_EQ(M11_AssetLoader_InstallDecodedPixels(loader.get(), 1, pixels.data(), 2, 2), 0) << "not ready";
    ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(loader.get(), "(test pictures)"), 1);
    struct Case {
        const uint8_t *pixels;
        int32_t width, height;
        int expected;
    } cases[] = {
        {pixels.data(), 0, 1, 0},     {pixels.data(), 1, -1, 0},    {nullptr, 1, 1, 0},
        {pixels.data(), 65536, 1, 0}, {pixels.data(), 1, 65536, 0}, {pixels.data(), 65535, 1, 1},
    };
    // 65535 is the largest side a 16-bit field can hold; 65536 would be stored as 0. The accepted
    // size comes last, so the picture read back afterwards must be that one.
    for (const Case &c : cases) {
        EXPECT_EQ(M11_AssetLoader_InstallDecodedPixels(loader.get(), 7, c.pixels, c.width, c.height), c.expected)
            << c.width << "x" << c.height;
    }
    const M11Picture *p = M11_AssetLoader_Load(loader.get(), 7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 65535);
    // There is no file behind this source, so a number that was not installed has nowhere to come
    // from.
    EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 8), nullptr) << "never installed";
    EXPECT_STREQ(loader->description, "(test pictures)");
    EXPECT_EQ(M11_AssetLoader_InitDecodedOnly(loader.get(), ""), 0);
}

// The Amiga 3.6 edition is recognised by the digest of the real file alone,
// so these tests open a file of the same layout and mark the loader as that
// edition themselves.
struct Amiga36 {
    Bytes file = loadertest::pc_file(
        748, {{4, amiga_solid(2, 1, 1)}, {5, amiga_solid(2, 1, 2)}, {728, amiga_solid(2, 1, 9)}, {738, amiga_solid(3, 1, 7)}},
        true);
    Loader loader;
    Amiga36() {
        EXPECT_EQ(M11_AssetLoader_InitFromBuffer(loader.get(), file.data(), file.size()), 1);
        EXPECT_EQ(loader->tk1_amiga36, 0u) << "not the catalogue's file";
        // Has to follow the opening, which settles the flag from the file's digest.
        loader->tk1_amiga36 = 1;
    }
};

TEST(AssetLoader, Amiga36LanguageRemapsWithTraceLine) {
    struct Case {
        const char *code;
        int32_t graphic;
        const char *trace;
    } cases[] = {
        {"DE", 738, "asset-language-remap game=tk1 platform=amiga-v36 requested=4 resolved=738 language=de\n"},
        {"de", 738, "asset-language-remap game=tk1 platform=amiga-v36 requested=4 resolved=738 language=de\n"},
        {"FR", 728, "asset-language-remap game=tk1 platform=amiga-v36 requested=4 resolved=728 language=fr\n"},
        {"fr", 728, "asset-language-remap game=tk1 platform=amiga-v36 requested=4 resolved=728 language=fr\n"},
        {"Fr", 4, ""},
        {"DEU", 4, ""},
        {nullptr, 4, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code ? c.code : "(null)");
        // Each case needs a new loader, since the language can no longer change once a picture is
        // cached.
        Amiga36 a;
        // Unknown codes and null are accepted too and mean no translation. Case counts: "FR" and
        // "fr" are known, "Fr" is not.
        ASSERT_EQ(M11_AssetLoader_SetTk1Amiga36Language(a.loader.get(), c.code), 1);
        const M11Picture *p = nullptr;
        std::string err;
        {
            TraceOn trace;
            testing::internal::CaptureStderr();
            p = M11_AssetLoader_Load(a.loader.get(), 4);
            err = testing::internal::GetCapturedStderr();
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->graphic, c.graphic);
        // Compares only the start, because the load and done lines follow. Where the expected text
        // is empty this holds by itself, and the graphic number and the done line decide.
        EXPECT_EQ(err.substr(0, std::strlen(c.trace)), c.trace);
        EXPECT_NE(err.find("asset-done " + std::to_string(c.graphic) + "\n"), std::string::npos) << err;
        // The picture is cached under the number it resolved to, so asking for 738 directly must
        // not decode it a second time.
        EXPECT_EQ(M11_AssetLoader_Load(a.loader.get(), c.graphic), p) << "the same slot by its own number";
        const M11Picture *other = M11_AssetLoader_Load(a.loader.get(), 5);
        ASSERT_NE(other, nullptr) << "a number without a translation";
        EXPECT_EQ(other->graphic, 5);
    }
}

TEST(AssetLoader, Amiga36LanguageIsFixedOnceAPictureIsCached) {
    Amiga36 a;
    ASSERT_EQ(M11_AssetLoader_SetTk1Amiga36Language(a.loader.get(), "DE"), 1);
    // Picture 5 has no translation, yet caching it is enough to fix the language.
    ASSERT_NE(M11_AssetLoader_Load(a.loader.get(), 5), nullptr);
    EXPECT_EQ(M11_AssetLoader_SetTk1Amiga36Language(a.loader.get(), "FR"), 0);
    EXPECT_EQ(a.loader->tk1_amiga36_language, (uint32_t)M11_ASSET_LANGUAGE_GERMAN);
    // After the refused change, 4 still resolves to the German 738 and its three pixels of colour
    // 7, not to the French 728.
    const M11Picture *p = M11_AssetLoader_Load(a.loader.get(), 4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->graphic, 738);
    EXPECT_EQ(picture_pixels(p), (Bytes{7, 7, 7}));

    Loader plain;
    const Bytes file = sample_pc_file();
    ASSERT_EQ(M11_AssetLoader_InitFromBuffer(plain.get(), file.data(), file.size()), 1);
    EXPECT_EQ(M11_AssetLoader_SetTk1Amiga36Language(plain.get(), "DE"), 0) << "not the Amiga 3.6 edition";
}

TEST(AssetLoader, Amiga36TableWithoutLoader) {
    // The function needs only a number and a language. Numbers outside the table come back
    // unchanged, as does 728, which is itself a translation: the lookup is made once and not
    // chained.
    struct Case {
        int32_t graphic;
        uint32_t language;
        int32_t expected;
    } cases[] = {{4, M11_ASSET_LANGUAGE_FRENCH, 728},  {700, M11_ASSET_LANGUAGE_GERMAN, 747},
                 {694, M11_ASSET_LANGUAGE_FRENCH, 735}, {5, M11_ASSET_LANGUAGE_GERMAN, 5},
                 {4, M11_ASSET_LANGUAGE_ENGLISH, 4},    {728, M11_ASSET_LANGUAGE_FRENCH, 728}};
    for (const Case &c : cases) {
        EXPECT_EQ(M11_AssetLoader_ResolveTk1Amiga36GraphicIndex(c.graphic, c.language), c.expected) << c.graphic;
    }
}

TEST(AssetLoader, LegacySourceBothByteOrders) {
    for (int big_endian = 0; big_endian < 2; ++big_endian) {
        SCOPED_TRACE(big_endian ? "Amiga" : "FM Towns");
        // All three items hold sound picture data, so the nulls for 21 and 533 below come from
        // their numbers and not from a failed decode.
        const Bytes file = gfxtest::legacy_file({{0, legacy_solid(3, 2, 5, big_endian)},
                                                 {21, legacy_solid(2, 1, 1, big_endian)},
                                                 {533, legacy_solid(2, 1, 1, big_endian)}},
                                                big_endian);
        Loader loader;
        ASSERT_EQ(M11_AssetLoader_InitTk1LegacyFromBuffer(loader.get(), file.data(), file.size(), big_endian), 1);
        EXPECT_STREQ(loader->description, ("(TK1 legacy " + std::string(big_endian ? "Amiga" : "FM Towns") + ", " +
                                           std::to_string(file.size()) + " bytes)")
                                              .c_str());
        EXPECT_EQ(loader->item_count, 575);
        const M11Picture *p = M11_AssetLoader_Load(loader.get(), 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(picture_pixels(p), Bytes(6, 5));
        EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 21), nullptr) << "the font item";
        EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 533), nullptr) << "past the pictures";
        uint16_t w = 0, h = 0;
        EXPECT_EQ(M11_AssetLoader_QuerySize(loader.get(), 0, &w, &h), 1);
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);

        // The other byte order does not fit: refused, and the loader keeps
        // what it had.
        EXPECT_EQ(M11_AssetLoader_InitTk1LegacyFromBuffer(loader.get(), file.data(), file.size(), !big_endian), 0);
        EXPECT_EQ(M11_AssetLoader_IsReady(loader.get()), 1);
        // The same pointer as before: the refused file was checked before anything was released,
        // so the pictures in use stayed valid.
        EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 0), p);
    }
}

TEST(AssetLoader, FmtownsLibraryKeepsPixelsInDrawnOrder) {
    // Picture code of the library: one pixel per byte below 0x80 here.
    const Bytes picture = {3, 0, 2, 0, 0x01, 0x02, 0x03, 0x0A, 0x0B, 0x0C};
    const Bytes file = gfxtest::legacy_file({{0, picture}}, false);
    Loader loader;
    ASSERT_EQ(M11_AssetLoader_InitTk1FmtownsFromBuffer(loader.get(), file.data(), file.size()), 1);
    EXPECT_EQ(loader->fmtowns, 1u);
    // A library loader can also be read through the legacy fields, so both sets of fields have to
    // change together when another source is opened.
    EXPECT_EQ(loader->legacy, 1) << "the legacy fields see the same file";
    EXPECT_EQ(loader->legacy_size, (int64_t)file.size());
    const M11Picture *p = M11_AssetLoader_Load(loader.get(), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 3);
    EXPECT_EQ(p->height, 2);
    EXPECT_EQ(picture_pixels(p), (Bytes{1, 2, 3, 10, 11, 12}));
    EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 575), nullptr);

    Bytes unmirrored = file;
    // The offset skips the two-byte count and a table of 575 words. The file is accepted only when
    // the two size tables agree, so one flipped bit must refuse it.
    unmirrored[2 + 2 * 575] ^= 1;  // the second table's first entry
    Bytes short_library = gfxtest::legacy_file({{0, picture}}, false);
    // 575 is 0x023F, so changing the low byte to 0x3E leaves a count of 574.
    short_library[0] = 0x3E;  // 574 items
    Loader other;
    EXPECT_EQ(M11_AssetLoader_InitTk1FmtownsFromBuffer(other.get(), unmirrored.data(), unmirrored.size()), 0);
    EXPECT_EQ(M11_AssetLoader_InitTk1FmtownsFromBuffer(other.get(), short_library.data(), short_library.size()), 0);
    EXPECT_EQ(M11_AssetLoader_IsReady(other.get()), 0);
}

// An Apple IIGS graphics file of the given size whose item 0 is a 2 x 1
// picture; the rest is filler in items that are not pictures.
Bytes iigs_file(size_t size) {
    std::map<int, Bytes> items{{0, {2, 0, 1, 0, 0x01, 0x02}}};
    // 2302 is the two-byte count plus two tables of 575 words. The size must cover this and the
    // six bytes of item 0, or the unsigned subtraction wraps round.
    size_t left = size - 2302 - items[0].size();
    for (int i = 560; left > 0; ++i) {
        // An item's size has to fit a 16-bit word, so the filler is split. A file of 398713 bytes
        // leaves 396405, which makes six items of 60000 and one of 36405, numbers 560 to 566.
        size_t n = left < 60000 ? left : 60000;
        items[i] = Bytes(n, 0xEE);
        left -= n;
    }
    return gfxtest::legacy_file(items, false);
}

// The catalogue whose Apple IIGS graphics digest is the given file's.
struct IigsCatalogue {
    M12CatalogueDigests digests;
    M12CatalogueProvider provider;
    std::string md5;
    explicit IigsCatalogue(const Bytes &file) {
        const M12CatalogueProvider *builtin = M12_Catalogue_BuiltIn();
        // 32 hex digits and the closing zero.
        char hex[33];
        asset_memory_md5_hex(file.data(), file.size(), hex);
        md5 = hex;
        // Starts from the built-in catalogue, so nothing but this one digest differs from it.
        digests = *builtin->digests;
        digests.tk1_iigs_graphics_md5 = md5.c_str();
        provider = *builtin;
        provider.digests = &digests;
    }
};

TEST(AssetLoader, IigsSourceNeedsTheCatalogueFile) {
    const Bytes file = iigs_file(M11_ASSET_IIGS_GRAPHICS_SIZE);
    ASSERT_EQ(file.size(), (size_t)M11_ASSET_IIGS_GRAPHICS_SIZE);
    Loader loader;
    // The size is right here, so it is the digest that refuses the file.
    EXPECT_EQ(M11_AssetLoader_InitTk1IigsFromBuffer(loader.get(), file.data(), file.size()), 0)
        << "not the catalogue's digest";

    for (size_t size : {(size_t)M11_ASSET_IIGS_GRAPHICS_SIZE - 1, (size_t)M11_ASSET_IIGS_GRAPHICS_SIZE + 1}) {
        const Bytes near = iigs_file(size);
        // The catalogue is made from the wrong-sized file itself, so its digest matches and only
        // the size check is left to refuse it.
        IigsCatalogue catalogue(near);
        ScopedProvider scope(&catalogue.provider);
        EXPECT_EQ(M11_AssetLoader_InitTk1IigsFromBuffer(loader.get(), near.data(), near.size()), 0) << size;
    }

    IigsCatalogue catalogue(file);
    ScopedProvider scope(&catalogue.provider);
    ASSERT_EQ(M11_AssetLoader_InitTk1IigsFromBuffer(loader.get(), file.data(), file.size()), 1);
    EXPECT_STREQ(loader->description, "(TK1 Apple IIGS, 398713 bytes)");
    const M11Picture *p = M11_AssetLoader_Load(loader.get(), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(picture_pixels(p), (Bytes{1, 2}));
    EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 575), nullptr);

    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("GRAPHICS.GAME"), as_string(file)));
    Loader from_file;
    ASSERT_EQ(M11_AssetLoader_InitTk1IigsFromFile(from_file.get(), dir.file("GRAPHICS.GAME").c_str()), 1);
    EXPECT_EQ(from_file->description, dir.file("GRAPHICS.GAME"));
}

TEST(AssetLoader, AtariStSourcesOfBothTitles) {
    // Items 21 and 533 hold sound pictures. Title A's source must leave them out by number, while
    // the same file opened for title B below gives out 21.
    const Bytes file = gfxtest::atari_st_file(563, {{0, legacy_solid(2, 2, 6, true)},
                                           {21, legacy_solid(2, 1, 1, true)},
                                           {533, legacy_solid(2, 1, 1, true)}});
    {
        Loader loader;
        ASSERT_EQ(M11_AssetLoader_InitTk1AtariStFromBuffer(loader.get(), file.data(), file.size()), 1);
        EXPECT_EQ(loader->item_count, 563);
        const M11Picture *p = M11_AssetLoader_Load(loader.get(), 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(picture_pixels(p), Bytes(4, 6));
        EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 21), nullptr);
        EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 533), nullptr);
        uint16_t w = 0, h = 0;
        EXPECT_EQ(M11_AssetLoader_QuerySize(loader.get(), 0, &w, &h), 1);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 2);
    }

    gktest::TempDir dir;
    const std::string path = dir.file("rqz-st-graphics.dat");
    ASSERT_TRUE(gktest::write_file(path, as_string(file)));
    Loader loader;
    ASSERT_EQ(M11_AssetLoader_InitRqzAtariStFromFile(loader.get(), path.c_str()), 1);
    EXPECT_STREQ(loader->description, path.c_str());
    const M11Picture *p = M11_AssetLoader_Load(loader.get(), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(picture_pixels(p), Bytes(4, 6));
    // Title B's file has no font gap at 21: every item below the count is a
    // picture when it decodes as one.
    EXPECT_NE(M11_AssetLoader_Load(loader.get(), 21), nullptr);
    EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 563), nullptr);

    const std::string short_path = dir.file("rqz-st-short.dat");
    ASSERT_TRUE(gktest::write_file(short_path, as_string(gfxtest::atari_st_file(562, {{0, legacy_solid(2, 2, 6, true)}}))));
    // 562 items instead of 563 are refused. This source releases the old pictures even when it
    // fails, so p must not be used after this call.
    EXPECT_EQ(M11_AssetLoader_InitRqzAtariStFromFile(loader.get(), short_path.c_str()), 0);
    EXPECT_EQ(M11_AssetLoader_IsReady(loader.get()), 0) << "cleared before its checks";
}

TEST(AssetLoader, RqzAmigaSource) {
    // 0x80 0x01, count 700, stored and decoded sizes, a word pair per item,
    // then the items; filler brings the file into the accepted size range.
    std::map<int, Bytes> items{{0, legacy_solid(3, 1, 4, true)}, {1, legacy_solid(3, 1, 4, true)}};
    Bytes out{0x80, 0x01};
    put16(&out, 700, true);
    std::map<int, uint16_t> decoded{{1, 999}};  // stored compressed: not a picture here
    size_t body = 0;
    for (const auto &[i, b] : items) body += b.size();
    // The header takes 4 + 8 * 700 = 5604 bytes, which leaves 294396 for the items. Five filler
    // items, from number 600 on, make up what the two small pictures do not.
    for (int i = 600; body < 300000 - (4 + 8 * 700); ++i) {
        // The cap keeps each size within 16 bits, and the second operand lets the last filler end
        // exactly at 300000. The explicit size_t is needed for std::min to take both operands.
        items[i] = Bytes(std::min<size_t>(60000, 300000 - (4 + 8 * 700) - body), 0);
        body += items[i].size();
    }
    for (int i = 0; i < 700; ++i) put16(&out, items.count(i) ? (uint32_t)items[i].size() : 0, true);
    for (int i = 0; i < 700; ++i) {
        uint32_t size = items.count(i) ? (uint32_t)items[i].size() : 0;
        // Equal sizes in both tables mean a plain item. Item 1 claims 999 here and is taken for a
        // compressed one.
        put16(&out, decoded.count(i) ? decoded[i] : size, true);
    }
    // The word pairs stay zero, and picture 0 still loads with its right size.
    out.resize(out.size() + 4 * 700, 0);
    // The map runs in ascending order of number, which is the order in which the size tables list
    // the items.
    for (const auto &[i, b] : items) out.insert(out.end(), b.begin(), b.end());
    ASSERT_EQ(out.size(), 300000u);

    gktest::TempDir dir;
    const std::string path = dir.file("rqz-amiga-graphics.dat");
    ASSERT_TRUE(gktest::write_file(path, as_string(out)));
    Loader loader;
    ASSERT_EQ(M11_AssetLoader_InitRqzAmigaFromFile(loader.get(), path.c_str()), 1);
    EXPECT_EQ(loader->item_count, 700);
    const M11Picture *p = M11_AssetLoader_Load(loader.get(), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(picture_pixels(p), Bytes(3, 4));
    EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 1), nullptr);
    EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 700), nullptr);

    const std::string bad = dir.file("not-graphics.dat");
    ASSERT_TRUE(gktest::write_file(bad, std::string(1000, 'x')));
    EXPECT_EQ(M11_AssetLoader_InitRqzAmigaFromFile(loader.get(), bad.c_str()), 0);
    EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 0), p) << "a refused file leaves the loader as it was";
}

TEST(AssetLoader, RqzFmtownsSource) {
    std::map<int, rqztest::FmtownsItem> items;
    // Items 0 and 727 are the two ends of the 728 numbers, so an error by one at either end shows.
    items[0] = rqztest::fmtowns_picture(3, 2, {0x54});
    items[1] = {Bytes{'R', 'A', 'W', '!'}, 0, 0, -1};  // raw item: never a picture
    items[727] = rqztest::fmtowns_picture(2, 1, {0x19});
    const Bytes file = rqztest::fmtowns_file(items);

    gktest::TempDir dir;
    const std::string path = dir.file("rqz-fmt-graphics.dat");
    ASSERT_TRUE(gktest::write_file(path, as_string(file)));
    Loader loader;
    ASSERT_EQ(M11_AssetLoader_InitRqzFmtownsFromFile(loader.get(), path.c_str()), 1);
    EXPECT_EQ(loader->item_count, 728);
    EXPECT_STREQ(loader->description, path.c_str());
    const M11Picture *p = M11_AssetLoader_Load(loader.get(), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(picture_pixels(p), Bytes(6, 4));
    EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 0), p);
    const M11Picture *last = M11_AssetLoader_Load(loader.get(), 727);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(picture_pixels(last), (Bytes{9, 9}));
    EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 1), nullptr);
    EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 2), nullptr);
    EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 728), nullptr);
    uint16_t w = 0, h = 0;
    ASSERT_EQ(M11_AssetLoader_QuerySize(loader.get(), 727, &w, &h), 1);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    // A raw item has no picture size to report, so the query fails just as Load does.
    EXPECT_EQ(M11_AssetLoader_QuerySize(loader.get(), 1, &w, &h), 0);

    // Refusals leave the loader as it was.
    const Bytes too_long = rqztest::fmtowns_file(items, 420001);
    EXPECT_EQ(M11_AssetLoader_InitRqzFmtownsFromBuffer(loader.get(), too_long.data(), too_long.size(), "(x)"), 0);
    const std::string bad = dir.file("not-graphics.dat");
    ASSERT_TRUE(gktest::write_file(bad, std::string(400000, 'x')));
    EXPECT_EQ(M11_AssetLoader_InitRqzFmtownsFromFile(loader.get(), bad.c_str()), 0);
    EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 0), p);

    // In memory: the description is kept only when given; the bytes are
    // copied, so the caller's buffer may go.
    {
        Bytes copy = rqztest::fmtowns_file(items, 420000);
        // The vector dies at the end of this block, so the load that follows would read freed
        // memory if the loader had kept the pointer.
        ASSERT_EQ(M11_AssetLoader_InitRqzFmtownsFromBuffer(loader.get(), copy.data(), copy.size(), "(FM Towns CD)"), 1);
    }
    EXPECT_STREQ(loader->description, "(FM Towns CD)");
    ASSERT_NE(M11_AssetLoader_Load(loader.get(), 727), nullptr);
    EXPECT_EQ(picture_pixels(M11_AssetLoader_Load(loader.get(), 727)), (Bytes{9, 9}));
    ASSERT_EQ(M11_AssetLoader_InitRqzFmtownsFromBuffer(loader.get(), file.data(), file.size(), nullptr), 1);
    // Without a description the field must be emptied, or the text of the previous source would
    // remain.
    EXPECT_STREQ(loader->description, "");
    EXPECT_EQ(loader->picture_count, 0) << "re-initialising released the pictures held";
}

TEST(AssetLoader, PathsThatCannotBeOpened) {
    gktest::TempDir dir;
    Loader loader;
    // Gives the loader something to lose, so that the two ways of failing can be told apart.
    ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(loader.get(), "(kept)"), 1);
    const std::string member = dir.file("missing.zip") + "::GRAPHICS.DAT";
    EXPECT_EQ(M11_AssetLoader_Init(loader.get(), member.c_str()), 0);
    EXPECT_EQ(M11_AssetLoader_IsReady(loader.get()), 1) << "an unreadable member leaves the loader untouched";
    EXPECT_STREQ(loader->description, "(kept)");

    const std::string missing = dir.file("GRAPHICS.DAT");
    // Unlike an unreadable archive member, a missing plain file does clear the loader, and its
    // path stays in the description.
    EXPECT_EQ(M11_AssetLoader_Init(loader.get(), missing.c_str()), 0);
    EXPECT_EQ(M11_AssetLoader_IsReady(loader.get()), 0);
    EXPECT_STREQ(loader->description, missing.c_str());

    const std::string long_path(600, 'a');
    EXPECT_EQ(M11_AssetLoader_Init(loader.get(), long_path.c_str()), 0);
    EXPECT_EQ(M11_AssetLoader_Init(loader.get(), ""), 0);
    // A null loader is accepted by both calls: Load returns null and Shutdown does nothing.
    EXPECT_EQ(M11_AssetLoader_Load(nullptr, 0), nullptr);
    M11_AssetLoader_Shutdown(nullptr);
}

TEST(AssetLoader, ReinitialisingReleasesWhatWasHeld) {
    gktest::TempDir dir;
    const Bytes file = sample_pc_file();
    const std::string path = dir.file("GRAPHICS.DAT");
    ASSERT_TRUE(gktest::write_file(path, as_string(file)));
    Loader loader;
    // Under the leak checker every step below would report the previous
    // source's blocks if re-initialising dropped them.
    ASSERT_EQ(M11_AssetLoader_Init(loader.get(), path.c_str()), 1);
    ASSERT_NE(M11_AssetLoader_Load(loader.get(), 1), nullptr);
    ASSERT_EQ(M11_AssetLoader_InitFromBuffer(loader.get(), file.data(), file.size()), 1);
    EXPECT_EQ(loader->picture_count, 0);
    ASSERT_NE(M11_AssetLoader_Load(loader.get(), 2), nullptr);
    const Bytes legacy = gfxtest::legacy_file({{0, legacy_solid(2, 1, 1, false)}}, false);
    ASSERT_EQ(M11_AssetLoader_InitTk1FmtownsFromBuffer(loader.get(), legacy.data(), legacy.size()), 1);
    // The library source set the legacy fields too. The change has to clear the library's own flag
    // and pointer, so that no released block is still referred to.
    ASSERT_EQ(M11_AssetLoader_InitTk1LegacyFromBuffer(loader.get(), legacy.data(), legacy.size(), 0), 1);
    EXPECT_EQ(loader->fmtowns, 0u);
    EXPECT_EQ(loader->fmtowns_bytes, nullptr);
    ASSERT_NE(M11_AssetLoader_Load(loader.get(), 0), nullptr);
    ASSERT_EQ(M11_AssetLoader_InitDecodedOnly(loader.get(), "(after)"), 1);
    EXPECT_EQ(loader->picture_count, 0);
    EXPECT_EQ(loader->legacy_bytes, nullptr);
    // Nothing of the file opened before may show through: number 0 was a picture a moment ago and
    // must now be unknown.
    EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 0), nullptr);

    // Opening again from its own description: the path lives in the record
    // that is being cleared.
    ASSERT_EQ(M11_AssetLoader_Init(loader.get(), path.c_str()), 1);
    // Init has to copy the path before it clears the record, or it would go on to open an empty
    // name.
    ASSERT_EQ(M11_AssetLoader_Init(loader.get(), loader->description), 1);
    EXPECT_STREQ(loader->description, path.c_str());
    EXPECT_NE(M11_AssetLoader_Load(loader.get(), 1), nullptr);

    // The Loader's destructor shuts the record down once more at the end of the test, so a second
    // shutdown must find nothing left to free.
    M11_AssetLoader_Shutdown(loader.get());
    EXPECT_EQ(M11_AssetLoader_IsReady(loader.get()), 0);
    EXPECT_EQ(M11_AssetLoader_Load(loader.get(), 1), nullptr);
}

}  // namespace
