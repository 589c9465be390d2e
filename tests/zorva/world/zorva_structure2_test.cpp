// Structure 2 of the synthetic level 1 in a started engine: the textures
// decoded at load (a 4-bit image without a palette of its own sharing the
// earlier one of its palette id), the descriptor and format receipts, the
// payload-anchor walk, the descriptor capture target with its file and its
// bound at the file's end, and the static-material and animated-frame anchor
// callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/world/zorva_level_load.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/world/zorva_structure2.h"

namespace {

// Checks structure 2 from decoded textures to written capture files. Most tests run on an engine
// that the fixture has started with level 1 loaded, and compare receipts, anchor walks and targets
// with that level. The callback test needs no engine and feeds hand-made anchors to the two search
// callbacks. The last test shuts the fixture's engine down, restarts it on padded copies of the
// level, and must start it again before the tear-down. Throughout, 1 means built or walked to the
// end, 0 refused or stopped, and a callback's -1 ends its walk.
class ZorvaStructure2 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        std::string error;
        // Catalogue, start and level load must come in this order: the engine starts against the
        // installed catalogue, and the load needs a started engine.
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
        ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.cue.c_str()), 0);
        engine_->game.started = 1;
        ASSERT_EQ(zorva_v1_load_level(engine_.get(), 1), 0);
    }
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
};

gktest::TempDir *ZorvaStructure2::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaStructure2::paths_;

// Copies with an error_code, so a failure comes back as false and not as an exception. The target
// folder may already exist, as a fresh TempDir does, and files of the same name are replaced.
bool copy_folder(const std::string &from, const std::string &to) {
    std::error_code error;
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing,
                          error);
    return !error;
}

// Accepts every anchor and remembers how many it saw.
int count_anchor(void *user, const ZorvaV1Structure2AnchorPacket *) {
    // user must point to an int that outlives the walk. The 0 returned below lets the walk go on
    // to the next anchor.
    ++*static_cast<int *>(user);
    return 0;
}

TEST_F(ZorvaStructure2, TexturesDecodedAtLoad) {
    const ZorvaEngine *e = engine_.get();
    // An ASSERT, because t[0] to t[2] are read below and a smaller count would make those reads
    // meaningless.
    ASSERT_EQ(e->structure2_texture_count, 3u);
    const ZorvaTkdfMaterial *t = e->structure2_textures;
    EXPECT_EQ(t[0].loaded, 1u);
    EXPECT_EQ(t[0].width, 32u);
    ASSERT_NE(t[0].indexed, nullptr);
    EXPECT_EQ(t[1].direct_colour, 1u);
    ASSERT_NE(t[1].direct, nullptr);
    EXPECT_EQ(t[1].pixel_count, 256u);
    // The third image has no palette of its own: it takes the first one's.
    ASSERT_EQ(t[2].loaded, 1u);
    // Sixteen entries are compared because a 4-bit pixel can select no more than 16 colours.
    EXPECT_EQ(std::memcmp(t[2].palette, t[0].palette, 16 * sizeof t[0].palette[0]), 0);
    EXPECT_EQ(t[0].palette[0] >> 24, 0xFFu);
    // An index of 16 or more would point beyond the sixteen palette entries a 4-bit image has, so
    // each decoded pixel is checked.
    for (uint64_t p = 0; p < t[2].pixel_count; ++p) ASSERT_LT(t[2].indexed[p], 16) << p;

    ZorvaV1Structure2FormatEvidenceReceipt evidence;
    ASSERT_EQ(zorva_v1_current_level_structure2_format_evidence_receipt(e, &evidence), 1);
    // Textures 0 and 2 are the 4-bit ones, texture 2 is the one without its own palette, and
    // texture 1 is the direct-colour one. The bare image is thus counted in both four_bit and
    // four_bit_bare.
    EXPECT_EQ(evidence.four_bit, 2u);
    EXPECT_EQ(evidence.four_bit_bare, 1u);
    EXPECT_EQ(evidence.direct, 1u);
    EXPECT_EQ(evidence.evidence[3], 1u);

    // The low five bits of a colour land in bits 16 to 23 of the result, the next five in bits 8
    // to 15 and the next five in bits 0 to 7, under an alpha of 0xFF. In 0x0421 each channel is 1
    // and becomes 8, while a full 31 becomes 255 and not 248, so a plain shift by three is not
    // enough. The top bit adds no colour: 0x8000 is opaque black.
    const struct {
        uint16_t colour;
        uint32_t rgba;
    } colours[] = {{0x7FFF, 0xFFFFFFFFu},
                   {0x001F, 0xFFFF0000u},
                   {0x8000, 0xFF000000u},
                   {0x03E0, 0xFF00FF00u},
                   {0x0421, 0xFF080808u}};
    for (const auto &c : colours) EXPECT_EQ(zorva_v1_saturn_15bit_to_rgba(c.colour), c.rgba);
}

TEST_F(ZorvaStructure2, PayloadAnchorsAndTheDescriptorTarget) {
    ZorvaEngine *e = engine_.get();
    ZorvaV1Structure2DescriptorReceipt desc;
    ASSERT_EQ(zorva_v1_current_level_structure2_descriptor_receipt(e, &desc), 1);
    EXPECT_EQ(desc.texture_count, 3u);
    EXPECT_EQ(desc.digest, e->structure2_source.digest);

    // Three images and one palette, walked in full by a callback that
    // accepts them.
    int seen = 0;
    ZorvaV1Structure2AnchorVisitReceipt visit;
    EXPECT_EQ(
        zorva_v1_current_level_visit_structure2_payload_anchors(e, count_anchor, &seen, &visit), 1);
    // Three images and one palette make four calls; the image that borrows its palette brings no
    // palette anchor of its own.
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(visit.image_anchors, 3u);
    EXPECT_EQ(visit.palette_anchors, 1u);
    // Each anchor is counted as either distinct or shared, so the two add up to the number seen.
    EXPECT_EQ(visit.distinct_anchors + visit.shared_anchors, 4u);
    // The descriptor callback refuses every anchor (no trailer is ever
    // accepted), so its walk stops at the first one.
    ZorvaDescriptorAnchorSearch search{};
    EXPECT_EQ(zorva_v1_current_level_visit_structure2_payload_anchors(
                  e, zorva_v1_find_descriptor_capture_anchor, &search, &visit),
              0);
    // An anchor is counted after its callback accepts it, so a refusal at the first one leaves 0.
    EXPECT_EQ(visit.anchors_walked, 0u);

    ZorvaV1Structure2DescriptorCaptureTarget target;
    // Texture 2 is the image without a palette, which is why the target reports no colour data and
    // palette id 0.
    ASSERT_EQ(zorva_v1_engine_build_structure2_descriptor_capture_target(e, 2, &target), 1);
    const ZorvaLevelTextureDirectoryReceipt &d = e->level->texture_directory;
    EXPECT_EQ(target.pixel_start, (uint32_t)d.payload_start);  // the fallback: whole payload
    EXPECT_EQ(target.pixel_size, (uint32_t)d.payload_size);
    EXPECT_EQ(target.colour_present, 0u);
    EXPECT_EQ(target.record.palette_id, 0u);
    // With three textures the valid indices are 0 to 2, so 3 is the first one past the end. The
    // target still holds texture 2's values from above, and level -1 shows that a refusal resets
    // it.
    for (int bad : {3, -1}) {
        EXPECT_EQ(zorva_v1_engine_build_structure2_descriptor_capture_target(e, bad, &target), 0);
        EXPECT_EQ(target.level, -1);
    }
    EXPECT_EQ(zorva_v1_engine_build_structure2_descriptor_capture_target(e, 0, nullptr), -1);

    // A level whose kept bytes no longer match its receipt has no target.
    e->level_copy[e->level_size - 1] ^= 1;
    // One flipped bit in the last byte changes the file digest, so both the target and the
    // descriptor receipt are refused although the level is still loaded.
    EXPECT_EQ(zorva_v1_engine_build_structure2_descriptor_capture_target(e, 0, &target), 0);
    EXPECT_EQ(zorva_v1_current_level_structure2_descriptor_receipt(e, &desc), 0);
    // Flipping the same bit again restores the byte, so the kept copy matches its receipt once
    // more.
    e->level_copy[e->level_size - 1] ^= 1;
}

// The static-material and animated-frame anchor callbacks on anchors made
// by hand: what each refuses (which stops a walk), ignores and records.
TEST(ZorvaStructure2Anchors, TheStaticMaterialAndAnimatedFrameCallbacks) {
    // A consistent anchor to vary: start 200 plus length 64 is end 264, the descriptor's 100 plus
    // 20 stays inside 4096 bytes, both digest copies agree, and the trailer words 1, 0, 1 are a
    // pattern the callbacks accept.
    ZorvaV1Structure2AnchorPacket base{};
    base.ready = 1;
    base.level = 1;
    base.size = 4096;
    base.digest = base.digest_again = 0x1234;
    base.descriptor_index = 2;
    base.descriptor_offset = 100;
    base.descriptor_size = 20;
    base.descriptor_digest = 0x99;
    base.start = 200;
    base.end = 264;
    base.length = 64;
    base.trailer.words[0] = base.trailer.words[2] = 1;
    // Each change is applied to a copy, so base stays intact and a case differs from it only in
    // what its lambda sets.
    auto with = [&](auto change) {
        ZorvaV1Structure2AnchorPacket a = base;
        change(a);
        return a;
    };
    // The palette directly follows the image: it starts at 264, where the image ends, and 264 plus
    // 32 is 296.
    const ZorvaV1Structure2AnchorPacket palette = with([](auto &a) {
        a.is_palette = 1;
        a.start = 264;
        a.end = 296;
        a.length = 32;
    });
    // Answer -1 means a broken anchor and stops a walk; 0 lets it go on, whether the anchor was
    // recorded or merely belongs to something else. The descriptor past the file is broken because
    // 4080 plus 20 is 4100, beyond 4096. The last two columns are read from the image fields when
    // an image is expected and from the palette fields otherwise.
    const struct {
        const char *what;
        ZorvaV1Structure2AnchorPacket anchor;
        bool with_search;
        int answer;
        uint32_t image_found, palette_found, end, length;
    } statics[] = {
        {"no search", base, false, -1, 0, 0, 0, 0},
        {"a trailer that does not read", with([](auto &a) { a.trailer.words[1] = 1; }), true, -1, 0, 0, 0, 0},
        {"another descriptor", with([](auto &a) { a.descriptor_index = 1; }), true, 0, 0, 0, 0, 0},
        {"digest copies that disagree", with([](auto &a) { a.digest_again = 1; }), true, -1, 0, 0, 0, 0},
        {"a descriptor past the file", with([](auto &a) { a.descriptor_offset = 4080; }), true, -1, 0, 0, 0, 0},
        {"the image anchor", base, true, 0, 1, 0, 264, 64},
        {"another image start", with([](auto &a) { a.start = 204; }), true, 0, 0, 0, 0, 0},
        {"the palette anchor", palette, true, 0, 0, 1, 296, 32},
    };
    for (const auto &c : statics) {
        SCOPED_TRACE(c.what);
        // The first three values are the wanted descriptor, image start and palette start. The
        // search is rebuilt for each case, so a hit cannot carry over to the next.
        ZorvaStaticMaterialAnchorSearch search{2, 200, 264, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(zorva_v1_find_static_material_payload_anchor(c.with_search ? &search : nullptr, &c.anchor),
                  c.answer);
        EXPECT_EQ(search.image_found, c.image_found);
        EXPECT_EQ(search.palette_found, c.palette_found);
        EXPECT_EQ(c.image_found ? search.image_end : search.palette_end, c.end);
        EXPECT_EQ(c.image_found ? search.image_length : search.palette_length, c.length);
    }
    // Without a palette of its own the search takes no palette anchor.
    ZorvaStaticMaterialAnchorSearch bare{2, 200, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(zorva_v1_find_static_material_payload_anchor(&bare, &palette), 0);
    EXPECT_EQ(bare.palette_found, 0u);

    // Here a palette start of 0 accepts any palette of the wanted texture, whereas the static
    // search above takes none for 0. The anchor's end must equal start plus length, so the case
    // with another image start moves both, 100 plus 64 being 164, to be ignored and not refused.
    const struct {
        const char *what;
        ZorvaV1Structure2AnchorPacket anchor;
        uint32_t second;  // the query's palette start
        bool with_query;
        int answer;
        uint32_t first_found, second_found;
    } frames[] = {
        {"no query", base, 0, false, -1, 0, 0},
        {"not ready", with([](auto &a) { a.ready = 0; }), 0, true, -1, 0, 0},
        {"empty", with([](auto &a) { a.length = 0; }), 0, true, -1, 0, 0},
        {"a fault in its trailer", with([](auto &a) { a.trailer.words[1] = 7; }), 0, true, -1, 0, 0},
        {"an end that is not start plus length", with([](auto &a) { a.end = 300; }), 0, true, -1, 0, 0},
        {"another texture", with([](auto &a) { a.descriptor_index = 0; }), 0, true, 0, 0, 0},
        {"another image start", with([](auto &a) { a.start = 100; a.end = 164; }), 0, true, 0, 0, 0},
        {"the image", base, 0, true, 0, 1, 0},
        {"any palette", palette, 0, true, 0, 0, 1},
        {"the palette asked for", palette, 264, true, 0, 0, 1},
        {"another palette", palette, 280, true, 0, 0, 0},
    };
    for (const auto &c : frames) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, as the callback writes its hits into the query itself.
        ZorvaAnimatedImageAnchorQuery query{2, 200, c.second, 0, 0};
        EXPECT_EQ(zorva_v1_find_animated_image_payload_anchor(c.with_query ? &query : nullptr, &c.anchor), c.answer);
        EXPECT_EQ(query.first_found, c.first_found);
        EXPECT_EQ(query.second_found, c.second_found);
    }
    EXPECT_EQ(zorva_v1_find_animated_image_payload_anchor(nullptr, nullptr), -1);
}

TEST_F(ZorvaStructure2, DescriptorTargetFileGoesThroughATemporaryFile) {
    gktest::TempDir t;
    ZorvaV1Structure2DescriptorCaptureTarget target;
    ASSERT_EQ(zorva_v1_engine_write_structure2_descriptor_capture_target(
                  engine_.get(), 1, t.file("target.txt").c_str(), &target),
              1);
    std::string text;
    ASSERT_TRUE(gktest::read_file(t.file("target.txt"), &text));
    char head[256];
    std::snprintf(head, sizeof head,
                  "ZORVA_STRUCTURE2_DESCRIPTOR_CAPTURE_TARGET_V1\nlevel=1\nsource_bytes=%u\n"
                  "source_fnv1a64=%016llx\ndescriptor_index=1\n",
                  target.size, (unsigned long long)target.digest);
    // rfind with position 0 matches only at the very start of the text, so the header must be the
    // first thing in the file.
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    // Texture 1 is the direct-colour image: 16 by 16 is the 256 pixels checked at load.
    EXPECT_NE(text.find("\nencoding=40\npalette_id=1\nwidth=16\nheight=16\n"), std::string::npos)
        << text;
    const std::string tail =
        "\npalette_candidate_present=0\nshared_image_palette_payload_anchor=0\n"
        "requested_observations=source-read,palette-state,vdp1-vram,vdp1-command\n"
        "original_saturn_capture_required=1\nno_draw_only=1\n";
    // Guards the subtraction below, which is unsigned and would wrap if the file were shorter than
    // the tail.
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    std::string leftover;
    // A successful write must leave no temporary file beside the finished one.
    EXPECT_FALSE(gktest::read_file(t.file("target.txt.tmp"), &leftover));

    // The path comes to 1021 characters, the folder, a slash and the filling, and to 1025 once
    // .tmp is added.
    const std::string long_path = t.path() + "/" + std::string(1020 - t.path().size(), 'x');
    // A folder that does not exist, a path that is too long, an empty path, and a texture index
    // beyond the three: each must answer 0 and leave neither the file nor its .tmp.
    const struct {
        std::string path;
        int texture;
    } refused[] = {
        {t.file("missing/target.txt"), 0}, {long_path, 0}, {"", 0}, {t.file("other.txt"), 9}};
    for (const auto &c : refused) {
        EXPECT_EQ(zorva_v1_engine_write_structure2_descriptor_capture_target(
                      engine_.get(), c.texture, c.path.c_str(), &target),
                  0)
            << c.path;
        EXPECT_FALSE(gktest::read_file(c.path, &leftover)) << c.path;
        EXPECT_FALSE(gktest::read_file(c.path + ".tmp", &leftover)) << c.path;
    }
}

// The target reads its texture's 20-byte directory record from the kept
// file, trusting the level record for where it lies. A record that claims
// more textures than the file holds (here the loaded record is stretched
// past its real count) gets a target while the last record still ends at
// the file end, and none one byte further, instead of a read past the end.
TEST_F(ZorvaStructure2, TheLastRecordMayEndAtTheFileEndButNotPastIt) {
    std::string level;
    ASSERT_TRUE(gktest::read_file(paths_.extracted + "/LEV01.DGN", &level));
    ASSERT_GT(level.size(), 22u);
    // Bytes 20 and 21 hold the block's start as a big-endian count of 2048-byte units: 0x00 0x03
    // would give 6144.
    const uint64_t block = ((uint64_t)(uint8_t)level[20] << 8 | (uint8_t)level[21]) * 2048u;
    const uint32_t real = (uint32_t)engine_->level->texture_directory.texture_count;
    ASSERT_GE(real, 1u);
    // Zero bytes appended so that some texture index t has its record at
    // exactly the file end minus 20.
    size_t pad = 1;
    while ((level.size() + pad - 20 - block) % 20 != 0) ++pad;
    // With a level of 10000 bytes and a block at 6144, pad becomes 4 and last is 3840 / 20 = 192.
    // That record starts at 9984 and ends at 10004, the padded size; with one zero byte less it
    // ends one byte past the file.
    const uint64_t last = (level.size() + pad - 20 - block) / 20;
    ASSERT_GE(last, real);
    // last is used below as an index into the level's texture table, so it must stay under the
    // table's capacity.
    ASSERT_LT(last, (uint64_t)ZORVA_LEVEL_MAX_TEXTURES);
    // The fixture's engine is shut down first, as each case starts the same engine object on
    // another folder.
    zorva_v1_shutdown(engine_.get());

    const struct {
        const char *name;
        size_t pad;
        int built;
    } cases[] = {{"the record ends at the file end", pad, 1},
                 {"the record ends one byte past it", pad - 1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir t;
        ASSERT_TRUE(copy_folder(paths_.extracted, t.path()));
        const std::string bytes = level + std::string(c.pad, '\0');
        ASSERT_TRUE(gktest::write_file(t.path() + "/LEV01.DGN", bytes));
        std::string text = gktest::synthetic_zorva_catalogue_text();
        // The catalogue text carries the level's MD5 as 32 hex digits. The padded file has another
        // digest, which has to take its place before the engine starts on the copy.
        const std::string from = gktest::md5_of(level), to = gktest::md5_of(bytes);
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, 32, to);
        std::string error;
        ASSERT_TRUE(catalogue_.install(text, &error)) << error;
        ZorvaEngine *e = engine_.get();
        ASSERT_EQ(zorva_v1_init(e, t.path().c_str()), 0);
        e->game.started = 1;
        ASSERT_EQ(zorva_v1_load_level(e, 1), 0);
        // Confirms that the engine kept the zero bytes too, since the end of the file is what this
        // test measures.
        ASSERT_EQ(e->level_size, bytes.size());

        ZorvaLevelTextureDirectoryReceipt &d = e->owned_level->texture_directory;
        // The added entries are copies of texture 0, so they hold plausible values, and the count
        // is raised to last + 1. The index check then passes for last, which leaves the file's end
        // to decide.
        for (uint64_t i = real; i <= last; ++i) e->owned_level->textures[i] = e->level->textures[0];
        d.texture_count = (int32_t)last + 1;
        ZorvaV1Structure2DescriptorCaptureTarget target;
        // The record before the last ends 20 bytes earlier and so lies inside the file in both
        // cases. It shows that the stretched count alone does not cause a refusal.
        EXPECT_EQ(
            zorva_v1_engine_build_structure2_descriptor_capture_target(e, (int)last - 1, &target),
            1);
        EXPECT_EQ(zorva_v1_engine_build_structure2_descriptor_capture_target(e, (int)last, &target),
                  c.built);
        if (c.built) {
            // In the example above this is 10004 - 20 = 9984, and the digest must cover exactly
            // the final 20 bytes of the file.
            EXPECT_EQ(target.record_offset, bytes.size() - 20);
            EXPECT_EQ(target.record_digest,
                      zorva_v1_fnv1a64(e->level_bytes + bytes.size() - 20, 20));
        } else {
            EXPECT_EQ(target.level, -1);
            EXPECT_EQ(target.valid, 0u);
        }
        zorva_v1_shutdown(e);
    }
    // The fixture's own level again, for the tear-down.
    std::string error;
    ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
    // TearDown shuts the engine down once more, so it has to be started again; no level is needed
    // for that.
    ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.cue.c_str()), 0);
}

}  // namespace
