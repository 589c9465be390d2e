// The engine's capture target files on the synthetic level 1, loaded from
// the extracted folder: the sample-bank and script files byte for byte with
// the routes that refuse them, the direct-face file, the material target's
// identity digest over a hand-made record, the blocked owner-cell material
// target, path limits and failed writes, and the level receipts.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cinttypes>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/asset_file_io.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "zorva/tools/zorva_engine_targets.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/rules/zorva_script.h"
#include "zorva/formats/zorva_sound.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace {

// The result of the read is not passed on. The string starts empty, so a file that is absent shows
// up as a text mismatch in the caller's comparison.
std::string read_all(const std::string &path) {
    std::string s;
    gktest::read_file(path, &s);
    return s;
}

// Names starting with a dot are left out, which drops the entries for the folder itself and its
// parent. A folder that cannot be opened gives an empty list. The order is whatever readdir
// returns, so callers compare counts or a single name.
std::vector<std::string> names_in(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// The edition on disk is shared by the whole suite, while the engine, the catalogue and the output
// folder are new for each test. Tests may therefore change engine fields freely but must leave the
// edition's files alone.
class ZorvaEngineTargets : public ::testing::Test {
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
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
        // Init and level load return 0 on success, unlike the target and receipt calls below,
        // which return 1.
        ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.extracted.c_str()), 0);
        engine_->game.started = 1;
        ASSERT_EQ(zorva_v1_load_level(engine_.get(), 1), 0);
    }
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    // Starting each test with an empty folder is what lets names_in prove that a refused write
    // left nothing behind.
    gktest::TempDir out_;
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
};

gktest::TempDir *ZorvaEngineTargets::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaEngineTargets::paths_;

// Selector 2 names the first sample of the synthetic bank's map, which
// has no selector 0x0F.
constexpr int kRoutedSelector = 0x02;
constexpr int kUnmappedSelector = 0x0F;

TEST_F(ZorvaEngineTargets, SalFileOfARoutedSelector) {
    const ZorvaEngine *e = engine_.get();
    ZorvaV1SoundRouteReceipt route;
    ASSERT_EQ(zorva_v1_current_level_sound_route_receipt(e, kRoutedSelector, &route), 1);
    ZorvaSoundMapEntry entry;
    // The lookup goes straight to the sound map and returns 0 when it finds the selector. It gives
    // a second source for the offset and size that the route receipt reports.
    ASSERT_EQ(zorva_sound_map_lookup_raw_selector(e->sound, kRoutedSelector, &entry), 0);
    EXPECT_EQ(route.status, ZORVA_ROUTE_ROUTED);
    EXPECT_EQ(route.sal_offset, (uint32_t)entry.offset);
    EXPECT_EQ(route.sal_size, (uint32_t)entry.size);

    const std::string path = out_.file("sal.txt");
    ZorvaV1SalCaptureTarget t;
    ASSERT_EQ(zorva_v1_engine_write_sal_capture_target(e, kRoutedSelector, path.c_str(), &t), 1);
    char expected[2048];
    // The expected text is built from the engine's state and the map entry, not from the returned
    // target, so an error in the target cannot hide itself. Digests are padded to 16 hex digits;
    // attribute, offset and size are bare hex, so an offset of 256 would read 100. The selector is
    // written in decimal.
    std::snprintf(expected, sizeof expected,
                  "GLIMMERAK_ZORVA_SAL_SATURN_CAPTURE_TARGET_V1\nlevel_index=1\n"
                  "canonical_sal_name=SNDLEV01.SAL\ncanonical_sal_md5=%s\n"
                  "canonical_sal_fnv1a64=%016" PRIx64 "\ncanonical_map_name=SNDLEV01.MAP\n"
                  "canonical_map_md5=%s\ncanonical_map_fnv1a64=%016" PRIx64 "\n"
                  "canonical_driver_name=SDDRVS.TSK\ncanonical_driver_md5=%s\n"
                  "raw_map_selector=2\nmap_attribute=%x\nsal_offset=%x\nsal_size=%x\n"
                  "capture_kind=original_saturn_sound_driver\n"
                  "required_observations=selector_dispatch,sal_read,driver_output\n"
                  "sal_decode_proven=0\nplayback_permitted=0\nno_playback_only=1\n",
                  e->level_audio.sal.expected_md5, e->sound->sal_digest,
                  e->level_audio.map.expected_md5, e->sound->map_digest,
                  e->level_audio.sddrvs.expected_md5, (unsigned)entry.flags,
                  (unsigned)entry.offset, (unsigned)entry.size);
    EXPECT_EQ(read_all(path), expected);
    EXPECT_EQ(t.valid, 1u);
    EXPECT_EQ(t.sal_offset, (uint32_t)entry.offset);
    // The target is the only visible file in the folder, so the write has left no working file
    // beside it.
    EXPECT_EQ(names_in(out_.path()), std::vector<std::string>{"sal.txt"});
}

// The status tells why there is no route. Out-of-range selectors and a missing level give NONE, a
// map that is unverified or belongs to another level gives NOT_READY, and a selector in range that
// the map does not hold gives UNRESOLVED.
TEST_F(ZorvaEngineTargets, SoundRouteRefusals) {
    ZorvaEngine *e = engine_.get();
    struct Case {
        const char *what;
        int selector;
        // A null entry makes an empty function, which the loop tests before the call. Cases that
        // only vary the selector need no change to the engine.
        std::function<void(ZorvaEngine *)> change;
        int status;
    } cases[] = {
        {"a selector the map lacks", kUnmappedSelector, nullptr, ZORVA_ROUTE_UNRESOLVED},
        {"selector 256", 256, nullptr, ZORVA_ROUTE_NONE},
        {"a negative selector", -1, nullptr, ZORVA_ROUTE_NONE},
        {"a map not verified", kRoutedSelector,
         [](ZorvaEngine *en) { en->level_audio.map.verified = 0; }, ZORVA_ROUTE_NOT_READY},
        {"the sound map of another level", kRoutedSelector,
         [](ZorvaEngine *en) { en->sound->level = 2; }, ZORVA_ROUTE_NOT_READY},
        {"no level", kRoutedSelector, [](ZorvaEngine *en) { en->level_loaded = 0; },
         ZORVA_ROUTE_NONE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases run on one engine, so what they alter is saved here and put back at the end of
        // the loop body. A new case that changes another field needs a line there too, or its
        // fault would carry over into the next case.
        const ZorvaLevelAudioSource audio = e->level_audio;
        const int32_t sound_level = e->sound->level;
        if (c.change) c.change(e);
        ZorvaV1SoundRouteReceipt route;
        EXPECT_EQ(zorva_v1_current_level_sound_route_receipt(e, c.selector, &route), 0);
        EXPECT_EQ(route.status, c.status);
        ZorvaV1SalCaptureTarget t;
        EXPECT_EQ(zorva_v1_engine_build_sal_capture_target(e, c.selector, &t), 0);
        // A refused target carries level -1, because 0 would name a real level.
        EXPECT_EQ(t.level_index, -1);
        const std::string path = out_.file("sal.txt");
        EXPECT_EQ(zorva_v1_engine_write_sal_capture_target(e, c.selector, path.c_str(), &t), 0);
        // The refusal has to come before any file is opened, since even an empty file would appear
        // in this list.
        EXPECT_TRUE(names_in(out_.path()).empty());
        e->level_audio = audio;
        e->sound->level = sound_level;
        e->level_loaded = 1;
    }
    // Without a place for the result this writer answers 0, whereas the builder and the receipt
    // below answer -1. Callers that tell the two values apart should know which one they use.
    EXPECT_EQ(zorva_v1_engine_write_sal_capture_target(e, kRoutedSelector, "x", nullptr), 0);
    EXPECT_EQ(zorva_v1_engine_build_sal_capture_target(e, kRoutedSelector, nullptr), -1);
    EXPECT_EQ(zorva_v1_current_level_sound_route_receipt(e, kRoutedSelector, nullptr), -1);
}

// The route first has to prove the form of the script's task header; the file then repeats the
// proven numbers together with the source digest.
TEST_F(ZorvaEngineTargets, SlevFileOfTheLevelScript) {
    const ZorvaEngine *e = engine_.get();
    ZorvaV1ScriptRouteReceipt route;
    ASSERT_EQ(zorva_v1_current_level_script_route_receipt(e, &route), 1);
    // The synthetic script's task: a 36-byte spine whose two PC-relative
    // loads reach the work-RAM literals at 72 and 44.
    EXPECT_EQ(route.task_header_size, 36u);
    EXPECT_EQ(route.primary_literal_offset, 72u);
    EXPECT_EQ(route.primary_literal_address, 0x00204800u);
    EXPECT_EQ(route.auxiliary_literal_offset, 44u);
    EXPECT_EQ(route.auxiliary_literal_address, 0x00204900u);
    EXPECT_EQ(route.setup_immediate, 2u);  // level + 1

    const std::string path = out_.file("slev.txt");
    ZorvaV1SlevCaptureTarget t;
    ASSERT_EQ(zorva_v1_engine_write_slev_capture_target(e, path.c_str(), &t), 1);
    char expected[2048];
    // The header size and the offsets appear in hex without a prefix: 36 is written as 24, 72 as
    // 48 and 44 as 2c. The receipt checks above use decimal for the same values.
    std::snprintf(expected, sizeof expected,
                  "GLIMMERAK_ZORVA_SLEV_SH2_CAPTURE_TARGET_V1\nlevel_index=1\n"
                  "canonical_slev_name=SLEV01.BIN\ncanonical_slev_md5=%s\n"
                  "source_byte_count=800\nsource_fnv1a64=%016" PRIx64 "\ntask_header_size=24\n"
                  "first_opcode=2fe6\nsetup_immediate=2\nprimary_literal_offset=48\n"
                  "primary_literal_address=204800\nauxiliary_literal_offset=2c\n"
                  "auxiliary_literal_address=204900\n"
                  "capture_kind=original_saturn_sh2_execution\n"
                  "required_observations=entry_pc,task_body_transfer,callback_or_write\n"
                  "task_body_dispatch_proven=0\nno_dispatch_only=1\n",
                  e->level_audio.slev.expected_md5, e->script_vm->fingerprint);
    EXPECT_EQ(read_all(path), expected);

    // A script the engine holds for another level is not routed.
    engine_->script_vm->level = 2;
    EXPECT_EQ(zorva_v1_current_level_script_route_receipt(e, &route), 0);
    EXPECT_EQ(route.status, ZORVA_ROUTE_NOT_READY);
    EXPECT_EQ(zorva_v1_engine_build_slev_capture_target(e, &t), 0);
    // The level is put back so that the next refusal can only come from the literal's offset.
    engine_->script_vm->level = 1;
    // Nor is a task whose literal lies inside its header.
    engine_->script_vm->header.second.target_offset = 30;
    EXPECT_EQ(zorva_v1_current_level_script_route_receipt(e, &route), 0);
    EXPECT_EQ(route.status, ZORVA_ROUTE_UNRESOLVED);
}

TEST_F(ZorvaEngineTargets, PathLimitAndFailedWritesOfTheEngineFiles) {
    const ZorvaEngine *e = engine_.get();
    std::string deep = out_.path();
    // Each pass adds 101 characters and makes one directory, because mkdir creates no parents. The
    // loop ends with a path of 800 to 900 characters, as long as the temporary folder's own path
    // is short.
    while (deep.size() < 800) {
        deep += "/" + std::string(100, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    ZorvaV1SalCaptureTarget t;
    ZorvaV1SlevCaptureTarget s;
    // The file name takes up what is left: 1020 less the folder and the slash, which is 119 to 219
    // characters. That stays below the usual limit of 255 for one name, so the length of the whole
    // path is what gets tested.
    const std::string at_1020 = deep + "/" + std::string(1020 - deep.size() - 1, 'f');
    // One character less is the longest path the writers accept.
    const std::string at_1019 = at_1020.substr(0, 1019);
    EXPECT_EQ(zorva_v1_engine_write_sal_capture_target(e, kRoutedSelector, at_1020.c_str(), &t), 0);
    EXPECT_EQ(zorva_v1_engine_write_slev_capture_target(e, at_1020.c_str(), &s), 0);
    EXPECT_TRUE(names_in(deep).empty());
    EXPECT_EQ(zorva_v1_engine_write_sal_capture_target(e, kRoutedSelector, at_1019.c_str(), &t), 1);
    EXPECT_EQ(zorva_v1_engine_write_slev_capture_target(e, at_1019.c_str(), &s), 1);
    // Both writers were given the same path, so the second file replaced the first and one name
    // remains.
    EXPECT_EQ(names_in(deep).size(), 1u);

    // The hook takes a plain function pointer, so its lambda can capture nothing. A static
    // variable is how it learns which step should fail.
    static int failing = 0;
    const std::string path = out_.file("target.txt");
    // The old contents are what must survive. The steps are failed one after the other, from
    // opening the output to the final rename.
    ASSERT_TRUE(gktest::write_file(path, "the old file\n"));
    for (int step : {ASSET_OUT_STEP_OPEN, ASSET_OUT_STEP_WRITE, ASSET_OUT_STEP_SYNC,
                     ASSET_OUT_STEP_CLOSE, ASSET_OUT_STEP_RENAME}) {
        SCOPED_TRACE(step);
        failing = step;
        asset_out_file_set_fault_hook([](int st, const char *) { return st == failing ? 1 : 0; });
        const int sal = zorva_v1_engine_write_sal_capture_target(e, kRoutedSelector, path.c_str(), &t);
        const int slev = zorva_v1_engine_write_slev_capture_target(e, path.c_str(), &s);
        // The hook is global to the process, so it comes off before anything is checked. The two
        // results are kept in variables for that reason, and no check that could leave the test
        // stands between setting and clearing it.
        asset_out_file_set_fault_hook(nullptr);
        EXPECT_EQ(sal, 0);
        EXPECT_EQ(slev, 0);
        // The old text is still there after a failure at any of the five steps. This needs the new
        // contents to be written elsewhere and moved over the target only by the last step.
        EXPECT_EQ(read_all(path), "the old file\n");
        std::vector<std::string> names = names_in(out_.path());
        EXPECT_EQ(names.size(), 2u);  // the deep folder and the old file
    }
}

// Every entry's transform capture target that builds gives a direct-face
// file; the first one is checked byte for byte.
TEST_F(ZorvaEngineTargets, DirectFaceFileWritesTheFaceSelectorThenTheRotation) {
    const ZorvaEngine *e = engine_.get();
    auto t = std::make_unique<ZorvaV1Structure1fTransformCaptureTarget>();
    int entry = -1;
    // The search stops at the first entry that builds, and t then still holds that entry's target
    // for the comparison below. If none builds, entry stays -1 and the ASSERT ends the test.
    for (int i = 0; i < e->level->object_count && entry < 0; ++i)
        if (zorva_v1_engine_build_structure1f_transform_capture_target(e, i, t.get()) == 1)
            entry = i;
    ASSERT_GE(entry, 0) << "the synthetic level places a wall-family entry";
    const std::string path = out_.file("face.txt");
    auto written = std::make_unique<ZorvaV1Structure1fTransformCaptureTarget>();
    ASSERT_EQ(zorva_v1_engine_write_structure1f_direct_face_capture_target(e, entry, path.c_str(),
                                                                           written.get()),
              1);
    // These are short names for parts of the target the builder made. The writer fills its own
    // copy, and the two are compared at the end.
    const ZorvaV1Structure1fDirectMeshBinding &b = t->packet.binding;
    const uint16_t *v = t->packet.face_record.indexes;
    char expected[2048];
    // The face ordinal and rotation are taken from the level's object record, face selector first
    // and transform selector second, while the owner, digests and table figures come from the
    // built target. A writer that exchanged the two selectors would be caught when they differ.
    std::snprintf(
        expected, sizeof expected,
        "GLIMMERAK_ZORVA_STRUCTURE1F_DIRECT_FACE_CAPTURE_TARGET_V1\nlevel_index=1\n"
        "source_byte_count=%d\nsource_bytes_fnv1a64=%016" PRIx64 "\nstructure1f_entry_index=%d\n"
        "owner_x=%d\nowner_y=%d\nstructure1a_index=%u\nstructure3_model_index=%u\n"
        "face_ordinal=%u\nz_rotation=%u\nface_row_fnv1a32=%08x\n"
        "referenced_vertex_rows_fnv1a32=%08x\nnormal_row_fnv1a32=%08x\nfill_selector=%u\n"
        "vertex_indexes=%u,%u,%u,%u\nstructure1a_table_offset=%d\nstructure1a_table_bytes=%d\n"
        "structure1a_table_fnv1a64=%016" PRIx64 "\nselector_column_fnv1a64=%016" PRIx64 "\n"
        "requested_observations=source-read,owner,face,vertices,normal,transform,culling,vdp1\n"
        "original_saturn_capture_required=1\nno_draw_only=1\n",
        (int)e->level_size, e->structure2_source.digest, entry, b.owner_x, b.owner_y,
        (unsigned)b.structure1a_index, (unsigned)b.mesh_entry,
        (unsigned)e->level->objects[entry].face_selector,
        (unsigned)e->level->objects[entry].transform_selector, b.target.face_row_fnv1a32,
        b.target.referenced_vertex_rows_fnv1a32, b.target.normal_row_fnv1a32,
        (unsigned)b.target.fill_selector, v[0], v[1], v[2], v[3], t->table.table_file_offset,
        t->table.table_bytes, t->table.table_fingerprint, t->table.selector_fingerprint);
    EXPECT_EQ(read_all(path), expected);
    // The whole records are compared, padding included. That works because both were zeroed by
    // make_unique before they were filled.
    EXPECT_EQ(std::memcmp(written.get(), t.get(), sizeof *t), 0);
    // Entries count from 0, so object_count is the first index without an entry. The refusal gives
    // 0 and no file, while a null result pointer gives -1.
    EXPECT_EQ(zorva_v1_engine_write_structure1f_direct_face_capture_target(
                  e, e->level->object_count, out_.file("none.txt").c_str(), written.get()),
              0);
    EXPECT_FALSE(gktest::file_exists(out_.file("none.txt")));
    EXPECT_EQ(zorva_v1_engine_write_structure1f_direct_face_capture_target(e, entry, path.c_str(),
                                                                           nullptr),
              -1);
}

// A material target as the builder would fill it, with every listed field
// distinct and non-zero.
ZorvaV1MaterialCaptureTarget sample_material() {
    // Everything not set below is zero, including the valid flags of the nested records. The test
    // relies on that when it later raises the owner's flag and expects no effect.
    ZorvaV1MaterialCaptureTarget t{};
    t.valid = 1;
    t.level_index = 3;
    // This refers to the record inside t, as m does further down, so the assignments fill the
    // returned target directly.
    ZorvaV1Structure1aStructure3CaptureTarget &o = t.owner;
    o.owner_x = -2;
    o.owner_y = 7;
    o.structure1f_entry_index = 11;
    o.structure1f_family = 4;
    o.structure1f_tag = 5;
    o.structure1f_face_selector = 6;
    o.structure1a_index = 8;
    o.structure1a_kind = 9;
    o.structure3_model_index = 10;
    o.z_rotation = 12;
    o.structure3_payload_fnv1a32 = 0x13;
    o.target.entry_index = 14;
    o.target.face_ordinal = 15;
    o.target.face_row_fnv1a32 = 0x16;
    o.target.referenced_vertex_rows_fnv1a32 = 0x17;
    o.target.normal_row_fnv1a32 = 0x18;
    o.target.fill_selector = 19;
    ZorvaV1Structure3StaticMaterialCaptureTarget &m = t.material;
    // The size and the payload digest further down do not enter the identity digest. They are set
    // all the same, so that changing them later shows they are really left out.
    m.size = 4096;
    m.digest = 0x1234;
    m.descriptor.texture_index = 20;
    m.descriptor.record_digest = 0x21;
    m.descriptor.payload_digest = 0x22;
    m.image_anchor_offset = 23;
    m.image_next_anchor_offset = 24;
    m.image_candidate_bytes = 25;
    m.descriptor.pixel_digest = 0x26;
    m.palette_candidate_present = 1;
    m.palette_anchor_offset = 27;
    m.palette_next_anchor_offset = 28;
    m.palette_candidate_bytes = 29;
    m.descriptor.colour_digest = 0x30;
    return t;
}

TEST(ZorvaMaterialTargetDigest, EveryListedFieldCountsButTheByteCountAndPayload) {
    const ZorvaV1MaterialCaptureTarget base = sample_material();
    const uint64_t digest = zorva_v1_owner_material_capture_target_fnv1a64(&base);
    // The base digest must differ from 0, since 0 is the answer for a target that is null or not
    // valid.
    ASSERT_NE(digest, 0u);
    using Change = void (*)(ZorvaV1MaterialCaptureTarget &);
    // Each entry touches one field. Most add 1, for example level 3 becomes 4; the palette flag
    // goes from 1 to 0. A field added to the digest needs an entry here, or its omission would go
    // unnoticed.
    const Change changes[] = {
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.level_index; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.material.digest; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.owner_x; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.owner_y; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.structure1f_entry_index; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.structure1f_family; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.structure1f_tag; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.structure1f_face_selector; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.structure1a_index; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.structure1a_kind; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.structure3_model_index; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.z_rotation; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.structure3_payload_fnv1a32; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.target.entry_index; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.target.face_ordinal; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.target.face_row_fnv1a32; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.target.referenced_vertex_rows_fnv1a32; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.target.normal_row_fnv1a32; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.owner.target.fill_selector; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.material.descriptor.texture_index; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.material.descriptor.record_digest; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.material.image_anchor_offset; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.material.image_next_anchor_offset; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.material.image_candidate_bytes; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.material.descriptor.pixel_digest; },
        [](ZorvaV1MaterialCaptureTarget &t) { t.material.palette_candidate_present = 0; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.material.palette_anchor_offset; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.material.palette_next_anchor_offset; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.material.palette_candidate_bytes; },
        [](ZorvaV1MaterialCaptureTarget &t) { ++t.material.descriptor.colour_digest; },
    };
    for (size_t i = 0; i < sizeof changes / sizeof changes[0]; ++i) {
        // A new copy of the base for each entry keeps the changes apart, so a field that does not
        // count cannot be covered by an earlier change.
        ZorvaV1MaterialCaptureTarget t = base;
        changes[i](t);
        // The lambdas have no names, so the index in the message is the way to find the field: it
        // counts the entries of the list from 0.
        EXPECT_NE(zorva_v1_owner_material_capture_target_fnv1a64(&t), digest) << "field " << i;
    }
    // Three fields are changed together: the size from 4096 to 1, the payload digest from 0x22 to
    // 0x99 and the owner's flag from 0 to 1. The digest must stay the same, so a single comparison
    // is enough.
    ZorvaV1MaterialCaptureTarget t = base;
    t.material.size = 1;
    t.material.descriptor.payload_digest = 0x99;
    t.owner.valid = 1;  // nor the records' own flags
    EXPECT_EQ(zorva_v1_owner_material_capture_target_fnv1a64(&t), digest);
    // The target's own flag is different from the nested ones: without it there is no digest at
    // all.
    t.valid = 0;
    EXPECT_EQ(zorva_v1_owner_material_capture_target_fnv1a64(&t), 0u);
    EXPECT_EQ(zorva_v1_owner_material_capture_target_fnv1a64(nullptr), 0u);
}

// The status shows how far the build came: the source bytes matched, but there was no candidate
// for the cell. The target is reset even so, with level -1.
TEST_F(ZorvaEngineTargets, MaterialTargetWaitsForTheOwnerCell) {
    ZorvaEngine *e = engine_.get();
    auto t = std::make_unique<ZorvaV1MaterialCaptureTarget>();
    ZorvaV1Structure1aStructure3BuildStatus status;
    EXPECT_EQ(zorva_v1_engine_build_structure1a_structure3_material_capture_target(e, 0, 0, 0,
                                                                                   t.get(), &status),
              0);
    EXPECT_EQ(status.bytes_matched, 1u);
    EXPECT_EQ(status.candidate_available, 0u);
    EXPECT_EQ(t->valid, 0u);
    EXPECT_EQ(t->level_index, -1);
    const std::string path = out_.file("material.txt");
    EXPECT_EQ(zorva_v1_engine_write_structure1a_structure3_material_capture_target(
                  e, 0, 0, 0, path.c_str(), t.get(), &status),
              0);
    EXPECT_FALSE(gktest::file_exists(path));
    // A missing result pointer is a wrong call and gives -1. The blocked target above is an
    // ordinary refusal and gives 0.
    EXPECT_EQ(zorva_v1_engine_write_structure1a_structure3_material_capture_target(
                  e, 0, 0, 0, path.c_str(), nullptr, &status),
              -1);
}

TEST_F(ZorvaEngineTargets, DirectTargetsJoinTheBindingWithItsFacesPacket) {
    const ZorvaEngine *e = engine_.get();
    auto s = std::make_unique<ZorvaV1Structure1fDirectStaticMaterialCaptureTarget>();
    auto u = std::make_unique<ZorvaV1Structure1fDirectUntexturedFaceCaptureTarget>();
    auto a = std::make_unique<ZorvaV1Structure1fDirectAnimatedMaterialCaptureTarget>();
    auto b = std::make_unique<ZorvaV1Structure1fDirectMeshBinding>();
    int bound = 0;
    // The loop runs one step past the last object on purpose, so the builders also meet an index
    // that has no entry.
    for (int i = 0; i <= e->level->object_count; ++i) {
        SCOPED_TRACE(i);
        // The binding is built on its own first. The targets below are made of a binding and a
        // packet, so one that builds for an entry without a binding would be wrong.
        const bool has_binding = zorva_v1_engine_build_structure1f_direct_mesh_binding(e, i, b.get()) == 1;
        bound += has_binding;
        // No static-material target is built: its payload-anchor walk
        // stops at the first anchor.
        EXPECT_EQ(zorva_v1_engine_build_structure1f_direct_static_material_capture_target(e, i, s.get()), 0);
        EXPECT_EQ(s->binding.level, -1);
        // The same record is used for all entries. When a build fails after an earlier success,
        // the valid flag must be back at 0, which the other branch checks.
        if (zorva_v1_engine_build_structure1f_direct_untextured_face_capture_target(e, i, u.get()) == 1) {
            EXPECT_TRUE(has_binding);
            EXPECT_EQ(u->valid, 1u);
            // The binding and the packet each name the mesh entry, the face and the source digest.
            // All three must agree, otherwise the target would join one face's owner to another
            // face's data.
            EXPECT_EQ(u->packet.entry, (int32_t)u->binding.mesh_entry);
            EXPECT_EQ(u->packet.face, (int32_t)u->binding.face);
            EXPECT_EQ(u->packet.digest, u->binding.digest);
        } else {
            EXPECT_EQ(u->valid, 0u);
        }
        if (zorva_v1_engine_build_structure1f_direct_animated_material_capture_target(e, i, a.get()) == 1) {
            EXPECT_TRUE(has_binding);
            EXPECT_EQ(a->packet.entry, (int32_t)a->binding.mesh_entry);
        }
    }
    // Without at least one bound entry the checks inside the branches might not run at all, and
    // the test would pass with nothing compared.
    EXPECT_GT(bound, 0);
    EXPECT_EQ(zorva_v1_engine_build_structure1f_direct_untextured_face_capture_target(e, 0, nullptr), -1);
}

TEST_F(ZorvaEngineTargets, LevelReceiptsCopyTheCurrentLevelsBlocks) {
    ZorvaEngine *e = engine_.get();
    ZorvaV1AuxRuntimeReceipt aux;
    ASSERT_EQ(zorva_v1_current_level_aux_runtime_receipt(e, &aux), 1);
    EXPECT_EQ(aux.level, 1);
    // The receipt holds the audio block itself, so it is compared byte for byte with the engine's.
    EXPECT_EQ(std::memcmp(&aux.block, &e->level_audio, sizeof aux.block), 0);
    ZorvaV1SmapRuntimeReceipt smap;
    ASSERT_EQ(zorva_v1_current_level_smap_runtime_receipt(e, &smap), 1);
    EXPECT_EQ(smap.block_level, e->smap.level);
    EXPECT_EQ(smap.ready, e->smap.ready);
    EXPECT_STREQ(smap.source.name, "SMAP01.BIN");
    // The level's files are in place and its script's task header proven;
    // no host has set a direct level record, so the admission stops at the
    // host's record (its last status is reached through the launcher's
    // level gates).
    ZorvaV1AuxAdmissionReceipt admission;
    // The admission runs through its conditions in order and reports the first that fails: 0 for
    // no level, 1 for an incomplete file block, 2 for an unproven task header, 3 for the absent
    // host record.
    EXPECT_EQ(zorva_v1_current_level_aux_admission_receipt(e, &admission), 0);
    EXPECT_EQ(admission.status, 3);
    EXPECT_EQ(admission.block_complete, 1u);
    EXPECT_EQ(admission.proven, 1u);
    // A script whose parser stopped short of the task header.
    e->script_vm->header.second.matched = 0;
    EXPECT_EQ(zorva_v1_current_level_aux_admission_receipt(e, &admission), 0);
    EXPECT_EQ(admission.status, 2);
    EXPECT_EQ(admission.proven, 0u);
    // The header is made good again before the bank is marked as unverified, so status 1 below has
    // a single cause.
    e->script_vm->header.second.matched = 1;
    e->level_audio.sal.verified = 0;
    EXPECT_EQ(zorva_v1_current_level_aux_admission_receipt(e, &admission), 0);
    EXPECT_EQ(admission.status, 1);

    // The bank is still unverified at this point, yet the admission then reports 0 and not 1. The
    // check for a loaded level therefore comes before the check of the files.
    e->level_loaded = 0;
    EXPECT_EQ(zorva_v1_current_level_aux_runtime_receipt(e, &aux), 0);
    EXPECT_EQ(aux.level, -1);
    // The block was full from the first call with this record, so the 0 shows that a refused
    // receipt is cleared and keeps nothing of the level before.
    EXPECT_EQ(aux.block.level, 0u);
    EXPECT_EQ(zorva_v1_current_level_smap_runtime_receipt(e, &smap), 0);
    EXPECT_EQ(smap.level, -1);
    EXPECT_EQ(zorva_v1_current_level_aux_admission_receipt(e, &admission), 0);
    EXPECT_EQ(admission.status, 0);
    // The level is marked as loaded again so that the -1 below comes from the null pointer and not
    // from a missing level.
    e->level_loaded = 1;
    EXPECT_EQ(zorva_v1_current_level_aux_runtime_receipt(e, nullptr), -1);
}

}  // namespace
