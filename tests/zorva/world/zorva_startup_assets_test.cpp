// What the engine start made of the start-up assets on the synthetic disc:
// the picture and face counters, the TK.BIN geometry and its hit test, the
// MENU.BPK receipts and hand-off, the palette trailer capture family, and
// extracted folders that lack or alter one file.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "zorva/world/zorva_engine_init.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/rules/zorva_script.h"
#include "zorva/formats/zorva_sound.h"
#include "zorva/world/zorva_startup_assets.h"

namespace {

// Starts the engine from a generated disc edition and compares the counters, flags and receipts it
// leaves with expected values. The edition is written once for the suite and shared, while the
// engine and the installed catalogue are new for each test. Every fixture test calls zorva_v1_init
// itself, from the cue, the iso or a folder, and it has to do so after the catalogue is installed,
// because that is what the files are verified against. Tests that need a missing or changed file
// start from an edited copy of the extracted folder. The name and null-argument test at the end
// needs no engine.
class ZorvaStartupAssets : public ::testing::Test {
protected:
    // The paths stay shared by all the suite's tests, so a test must not write into this edition.
    // One that changes a file first makes its own folder with copy_extracted.
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // Runs before the test body, so the catalogue is in place for the first zorva_v1_init. The
    // face test installs a second text over this one before it starts the engine.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
    }
    // GoogleTest calls this even when an ASSERT has ended the test body early, so the shutdown
    // needs no copy in the tests. The folder test starts the same engine several times and still
    // relies on this one call.
    void TearDown() override { zorva_v1_shutdown(engine_.get()); }
    // A copy of the extracted folder, each file passed through edit (an
    // empty result leaves the file out).
    template <class Edit>
    static void copy_extracted(const std::string &to, Edit edit) {
        // An ASSERT that fails in here returns from this helper only, not from the test that
        // called it, which then carries on with an incomplete folder.
        DIR *d = opendir(paths_.extracted.c_str());
        ASSERT_NE(d, nullptr);
        while (const dirent *e = readdir(d)) {
            std::string bytes;
            // Names with a leading dot cover the two directory links. An entry that cannot be read
            // as a file is passed over without a failure, so a file missing from the copy shows up
            // only in the later expectations.
            if (e->d_name[0] == '.' ||
                !gktest::read_file(paths_.extracted + "/" + e->d_name, &bytes))
                continue;
            // The callback gets its own copy of the name and may rewrite the bytes in place. It
            // sees the files in readdir order, which is unspecified, so an edit must not depend on
            // having seen another file first.
            edit(std::string(e->d_name), &bytes);
            if (!bytes.empty()) {
                ASSERT_TRUE(gktest::write_file(to + "/" + e->d_name, bytes));
            }
        }
        closedir(d);
    }
    // This uses EXPECT because the fatal ASSERT macros need a function that returns void. A failed
    // call is therefore recorded and the receipt is still handed back.
    ZorvaV1MenuBpkRendererHandoffReceipt handoff() {
        ZorvaV1MenuBpkRendererHandoffReceipt h;
        EXPECT_EQ(zorva_v1_menu_bpk_renderer_handoff_receipt(engine_.get(), &h), 0);
        return h;
    }
    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    gktest::ScopedTestCatalogue catalogue_;
    // Declared after the catalogue, so it is destroyed before it; TearDown has already shut the
    // engine down by then.
    std::unique_ptr<ZorvaEngine> engine_ = std::make_unique<ZorvaEngine>();
};

gktest::TempDir *ZorvaStartupAssets::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaStartupAssets::paths_;

TEST_F(ZorvaStartupAssets, TheSheetStartsWithEveryAssetReady) {
    ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.cue.c_str()), 0);
    const ZorvaEngine *e = engine_.get();
    EXPECT_EQ(zorva_v1_startup_surfaces_loaded_count(e), 4u);
    EXPECT_EQ(zorva_v1_startup_surfaces_expected_count(e), 4u);
    EXPECT_EQ(zorva_v1_startup_surfaces_fallback_count(e), 0u);
    EXPECT_EQ(zorva_v1_startup_surfaces_ready(e), 1);
    EXPECT_EQ(zorva_v1_startup_faces_loaded_count(e), 20u);
    EXPECT_EQ(zorva_v1_startup_faces_expected_count(e), 20u);
    EXPECT_EQ(zorva_v1_startup_faces_ready(e), 1);
    EXPECT_EQ(zorva_v1_startup_champion_face_bindings_ready(e), 1);
    EXPECT_EQ(e->text_ready, 1);
    EXPECT_EQ(e->fonts_ready, 1);
    EXPECT_EQ(zorva_v1_champion_panel_geometry_ready(e), 1);
    EXPECT_EQ(zorva_v1_hud_geometry_ready(e), 1);
    EXPECT_EQ(e->creatures.type_count, 30);
    EXPECT_EQ(e->shops.catalogue_bound, 1);
    ASSERT_NE(e->script_vm, nullptr);
    EXPECT_EQ(e->script_vm->initialised, 1);
    ASSERT_NE(e->sound, nullptr);
    EXPECT_EQ(e->sound->initialised, 1);
    EXPECT_EQ(e->sddrvs.verified, 1u);
    EXPECT_EQ(e->driver.verified, 1u);
    EXPECT_EQ(e->cg_font.glyph_count, 242u);
    EXPECT_EQ(e->floors_bpk.kind, 1u);
    EXPECT_EQ(e->floors_bpk.parsed, 1u);
    EXPECT_EQ(e->walls_bpk.kind, 3u);
    EXPECT_EQ(e->walls_bpk.parsed, 1u);
    EXPECT_EQ(e->material_banks_verified, 1);

    // Decoded and presentable are separate answers. The archive decodes and renderer_ready is 1,
    // yet surfaces_ready stays 0 as long as trace_required is 1. The PALT admission test below
    // shows both values flip once a trace is recorded.
    const ZorvaV1MenuBpkRendererHandoffReceipt h = handoff();
    EXPECT_STREQ(zorva_v1_menu_bpk_renderer_handoff_status_name((int)h.status), "ready-decoded");
    EXPECT_STREQ(zorva_v1_menu_bpk_prs3_prerequisite_status_name((int)h.prerequisite),
                 "saturn-presentation-required");
    EXPECT_STREQ(zorva_v1_menu_bpk_prs3_prerequisite_message((int)h.prerequisite),
                 "SATURN PRESENTATION TRACE REQUIRED");
    EXPECT_EQ(h.trace_required, 1u);
    EXPECT_EQ(h.surfaces_ready, 0u);  // no emulator trace admitted
    EXPECT_EQ(h.renderer_ready, 1u);
    EXPECT_EQ(h.palt_present, 1u);
    EXPECT_EQ(zorva_v1_menu_bpk_decode_receipt_ready(e), 1);

    // TK.BIN's program code checks out against MENU.BPK: the evidence is kept.
    ZorvaMenuBpkProgramEvidence evidence;
    EXPECT_EQ(zorva_v1_menu_bpk_prs3_execution_evidence_receipt(e, &evidence), 0);
    EXPECT_EQ(evidence.taken, 1u);
    EXPECT_EQ(evidence.program_verified, 1u);

    // Current-level receipts before any level.
    ZorvaScriptRuntimeReceipt script;
    // Having no level is not an error: the call returns 0 and marks the receipt with level -1. A
    // caller must look at the level and not only at the return value; -1 is returned for a null
    // receipt.
    EXPECT_EQ(zorva_v1_current_level_script_runtime_receipt(e, &script), 0);
    EXPECT_EQ(script.level, -1);
    auto sfx = std::make_unique<ZorvaSoundLevelReceipt>();
    EXPECT_EQ(zorva_v1_current_level_sfx_runtime_receipt(e, sfx.get()), 0);
    EXPECT_EQ(sfx->level, -1);
    EXPECT_EQ(zorva_v1_current_level_sfx_runtime_receipt(e, nullptr), -1);
}

// A start succeeds with 0 in all these cases, so the damage has to be read from the counters and
// the receipt. The two are independent: without STABG.BIN 3 of 4 surfaces load and the menu route
// is still decoded, while a missing or unknown MENU.BPK leaves the surfaces at 4 of 4.
TEST_F(ZorvaStartupAssets, FoldersLackingOrAlteringAFile) {
    struct Case {
        const char *name;
        std::string file, replacement;  // empty replacement: the file is left out
        uint32_t surfaces_loaded, faces_fallback;
        const char *status, *prerequisite;
    } cases[] = {
        {"all files", "", "", 4, 0, "ready-decoded", "saturn-presentation-required"},
        {"no MENU.BPK", "MENU.BPK", "", 4, 0, "missing", "archive-missing"},
        {"other MENU.BPK bytes", "MENU.BPK", "BPPK and nothing else", 4, 0, "blocked-source",
         "source-unverified"},
        {"no STABG.BIN", "STABG.BIN", "", 3, 0, "ready-decoded", "saturn-presentation-required"},
    };
    for (const Case &c : cases) {
        gktest::TempDir t;
        copy_extracted(t.path(), [&](const std::string &name, std::string *bytes) {
            // Captures c by reference, which holds because copy_extracted runs the callback before
            // it returns and keeps nothing of it.
            if (name == c.file) *bytes = c.replacement;
        });
        ASSERT_EQ(zorva_v1_init(engine_.get(), t.path().c_str()), 0) << c.name;
        const ZorvaEngine *e = engine_.get();
        EXPECT_EQ(zorva_v1_startup_surfaces_expected_count(e), 4u) << c.name;
        EXPECT_EQ(zorva_v1_startup_surfaces_loaded_count(e), c.surfaces_loaded) << c.name;
        EXPECT_EQ(zorva_v1_startup_surfaces_ready(e), c.surfaces_loaded == 4 ? 1 : 0) << c.name;
        const ZorvaV1MenuBpkRendererHandoffReceipt h = handoff();
        EXPECT_STREQ(zorva_v1_menu_bpk_renderer_handoff_status_name((int)h.status), c.status)
            << c.name;
        EXPECT_STREQ(zorva_v1_menu_bpk_prs3_prerequisite_status_name((int)h.prerequisite),
                     c.prerequisite)
            << c.name;
    }
}

TEST_F(ZorvaStartupAssets, AFaceThatDoesNotDecodeIsAFallback) {
    gktest::TempDir t;
    std::string original, altered;
    copy_extracted(t.path(), [&](const std::string &name, std::string *bytes) {
        if (name != "FACE.BIN") return;
        original = *bytes;
        // The first record's payload turned to bytes that do not decode.
        ZorvaFaceRecordDescriptor d{};
        ASSERT_EQ(zorva_ui_face_compact_record_descriptor(
                      reinterpret_cast<const uint8_t *>(bytes->data()), bytes->size(), 0, &d),
                  1);
        // Only the payload of record 0 is overwritten. The file keeps its length and its other
        // records, so 20 faces are still expected and exactly one of them fails.
        for (uint32_t i = 0; i < d.payload_size; ++i) (*bytes)[d.payload_start + i] = '\xff';
        altered = *bytes;
    });
    // Catches both ways the callback can leave without a result: no FACE.BIN in the folder, or the
    // descriptor ASSERT, which ends only the lambda.
    ASSERT_FALSE(altered.empty());
    // The altered file is the one the catalogue knows, so it is verified.
    std::string text = gktest::synthetic_zorva_catalogue_text();
    const std::string from = gktest::md5_of(original), to = gktest::md5_of(altered);
    // An MD5 in hex is 32 characters, so the replacement keeps the text's length. The search
    // resumes at the same position and still moves on, because that place now holds the new
    // digest, which differs from the old one.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, 32, to);
    std::string error;
    // Has to come before the start. With the first catalogue the altered file would be an unknown
    // one, and the test would no longer reach the decoding of a single face.
    ASSERT_TRUE(catalogue_.install(text, &error)) << error;
    ASSERT_EQ(zorva_v1_init(engine_.get(), t.path().c_str()), 0);
    const ZorvaEngine *e = engine_.get();
    EXPECT_EQ(zorva_v1_startup_faces_expected_count(e), 20u);
    // Loaded and fallback add up to the expected count, 19 + 1 = 20, and a single fallback is
    // enough to clear both ready flags below.
    EXPECT_EQ(zorva_v1_startup_faces_loaded_count(e), 19u);
    EXPECT_EQ(zorva_v1_startup_faces_fallback_count(e), 1u);
    EXPECT_EQ(zorva_v1_startup_faces_ready(e), 0);
    EXPECT_EQ(zorva_v1_startup_champion_face_bindings_ready(e), 0);
}

TEST_F(ZorvaStartupAssets, HudHitTestEdgesAndRange) {
    ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.iso.c_str()), 0);
    ZorvaEngine *e = engine_.get();
    ZorvaHudRect first = e->hud_rects[0];
    // The rectangle must not be empty, or x1 - 1 and y1 - 1 in the table would not be points
    // inside it.
    ASSERT_LT(first.x0, first.x1);
    ASSERT_LT(first.y0, first.y1);
    // A rectangle includes x0 and y0 and excludes x1 and y1. The points 65536 away guard the width
    // of the comparison: narrowed to the 16 bits of a rectangle's coordinate, x0 + 65536 becomes
    // x0 again and would count as a hit.
    struct Case {
        int x, y, hit;
    } cases[] = {
        {first.x0, first.y0, 1},         {first.x1 - 1, first.y1 - 1, 1},
        {first.x1 + 65536, first.y0, 0}, {first.x0 + 65536, first.y0, 0},
        {first.x0, first.y0 - 65536, 0},
    };
    for (const Case &c : cases) {
        // The values set beforehand cannot pass by accident: a hit has to write 0 over the 7, and
        // a miss has to write -1.
        int index = 7;
        int16_t rect[4] = {1, 1, 1, 1};
        EXPECT_EQ(zorva_v1_hud_raw_hit_test(e, c.x, c.y, &index, rect), c.hit) << c.x << "," << c.y;
        if (c.hit) {
            EXPECT_EQ(index, 0);
            EXPECT_EQ(rect[2], first.x1);
        } else {
            EXPECT_EQ(index, -1);
        }
    }
    // A point on the right or bottom edge is outside that rectangle.
    int index = -1;
    int16_t rect[4];
    // A neighbouring rectangle may begin on this very edge, so a hit is allowed here as long as it
    // is not rectangle 0.
    if (zorva_v1_hud_raw_hit_test(e, first.x1, first.y0, &index, rect)) {
        EXPECT_NE(index, 0);
    }
    if (zorva_v1_hud_raw_hit_test(e, first.x0, first.y1, &index, rect)) {
        EXPECT_NE(index, 0);
    }

    ZorvaHudLayoutEntry layout[ZORVA_HUD_LAYOUT];
    ZorvaHudRect rects[ZORVA_HUD_RECTS];
    int nl = -1, nr = -1;
    EXPECT_EQ(zorva_v1_hud_geometry(e, layout, rects, &nl, &nr), 1);
    EXPECT_EQ(nl, 80);
    EXPECT_EQ(nr, 40);
    // A missing output array makes the call return 0 and also resets the count, so the 80 from the
    // call before cannot be taken for a current one.
    EXPECT_EQ(zorva_v1_hud_geometry(e, layout, nullptr, &nl, &nr), 0);
    EXPECT_EQ(nl, 0);
    // Withdraws the verification by hand. The corner that was a hit above is now a miss, and the
    // panel geometry returns 0, so both depend on this flag at the time of the call and not only
    // at the start. A null output array still gives -1, ahead of that check.
    e->hud_tk_bin.verified = 0;
    EXPECT_EQ(zorva_v1_hud_raw_hit_test(e, first.x0, first.y0, &index, rect), 0);
    ZorvaPanelRect a[ZORVA_PANEL_A], b[ZORVA_PANEL_B], c[ZORVA_PANEL_C];
    EXPECT_EQ(zorva_v1_champion_panel_geometry(e, a, b, c), 0);
    EXPECT_EQ(zorva_v1_champion_panel_geometry(e, a, b, nullptr), -1);
    EXPECT_EQ(zorva_v1_hud_raw_hit_test(nullptr, 0, 0, &index, rect), 0);
}

TEST_F(ZorvaStartupAssets, MenuSurfaceIsDecodedOnlyFromTheBytesTheEngineStartedWith) {
    gktest::TempDir t;
    // An edit that does nothing gives a full private copy, needed because this test changes
    // MENU.BPK after the start.
    copy_extracted(t.path(), [](const std::string &, std::string *) {});
    ASSERT_EQ(zorva_v1_init(engine_.get(), t.path().c_str()), 0);
    const ZorvaEngine *e = engine_.get();
    ASSERT_EQ(e->menu_bpk.decode.route, 5u);
    ASSERT_EQ(e->menu_bpk.plan_ready, 1u);
    const uint32_t entry = (uint32_t)e->menu_bpk.plan.first_stream_index;
    std::vector<uint8_t> pixels(1 << 20);
    ZorvaBpkSurfaceInfo info;
    size_t size = 7;
    EXPECT_EQ(zorva_v1_menu_bpk_decode_source_surface(e, entry, pixels.data(), pixels.size(), &info,
                                                      &size),
              0);
    EXPECT_GT(size, 0u);
    // With no room for the pixels the call fails with -2 and sets the size to 0, replacing the
    // size of the successful decode before it.
    EXPECT_EQ(zorva_v1_menu_bpk_decode_source_surface(e, entry, pixels.data(), 0, &info, &size),
              -2);
    EXPECT_EQ(size, 0u);
    // The file changed on disc after the start.
    std::string menu;
    ASSERT_TRUE(gktest::read_file(t.file("MENU.BPK"), &menu));
    // Flips one bit of the last byte and keeps the length, so only a comparison of the contents
    // can notice. That byte lies in the 524-byte trailer, so the refusal covers the whole file and
    // not just the surface asked for.
    menu[menu.size() - 1] ^= 1;
    ASSERT_TRUE(gktest::write_file(t.file("MENU.BPK"), menu));
    EXPECT_EQ(zorva_v1_menu_bpk_decode_source_surface(e, entry, pixels.data(), pixels.size(), &info,
                                                      &size),
              -2);

    ZorvaBpkUploadRow rows[8];
    // The full row count comes back only because it fits into 8 rows. A smaller capacity cuts the
    // list short, as the call with 1 shows, while a capacity of 0 is an error.
    EXPECT_EQ(zorva_v1_menu_bpk_upload_plan_rows(e, rows, 8), (int)e->menu_bpk.row_count);
    EXPECT_EQ(zorva_v1_menu_bpk_upload_plan_rows(e, rows, 0), -1);
    EXPECT_EQ(zorva_v1_menu_bpk_upload_plan_rows(e, rows, 1), 1);
}

TEST_F(ZorvaStartupAssets, NoDrawHostBindsOnlyANewerIdentityAndAPlanRow) {
    ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.iso.c_str()), 0);
    ZorvaEngine *e = engine_.get();
    // A reference into the engine, not a copy: clearing the blocked flag further down changes what
    // this name shows too.
    const ZorvaBpkUploadPlan &plan = e->menu_bpk.plan;
    ASSERT_EQ(e->menu_bpk.plan_ready, 1u);
    const ZorvaBpkUploadRow *source = nullptr;
    for (uint32_t i = 0; i < e->menu_bpk.row_count; ++i)
        if ((int32_t)e->menu_bpk.rows[i].entry_index == plan.first_stream_index)
            source = &e->menu_bpk.rows[i];
    ASSERT_NE(source, nullptr);
    // The values are matched to the fields by position, so a change in the order of the struct's
    // fields has to be followed here.
    const ZorvaMenuBpkNoDrawPresentation p{plan.first_stream_index,
                                           0,
                                           1,
                                           source->surface_bytes,
                                           plan.first_stream_data_start,
                                           plan.first_stream_data_size,
                                           plan.first_stream_data_digest,
                                           plan.first_stream_format_word,
                                           plan.first_stream_declared_size};
    // Several fields exist twice, the second ending in _again, and both halves get the same value.
    // The binding is compared with the plan's row, so everything is copied from source and nothing
    // is made up.
    ZorvaMenuBpkNoDrawRow row{};
    row.present = row.present_again = 1;
    row.entry_index = row.entry_index_again = source->entry_index;
    row.surface_class = row.surface_class_again = source->surface_class;
    row.kind = source->kind;
    row.surface_bytes = source->surface_bytes;
    row.data_start = source->data_start;
    row.data_size = source->data_size;
    row.data_digest = source->data_digest;
    row.stream_offset = source->stream_offset;
    row.stream_bytes = source->stream_bytes;
    row.payload_start = source->payload_start;
    row.payload_bytes = source->payload_bytes;
    row.ready = row.ready_again = 1;
    const uint64_t digest = e->menu_bpk.digest;
    // Differs from the good row in one bit of one field, which shows that a matching entry index
    // alone does not bind.
    ZorvaMenuBpkNoDrawRow other = row;
    other.data_digest ^= 1;
    ZorvaMenuBpkNoDrawPresentation blank = p;
    blank.surface_index = -1;

    // The upload plan of an archive with compressed surfaces is blocked, so
    // a binding made over it is never ready.
    ASSERT_EQ(plan.blocked, 1u);
    EXPECT_EQ(zorva_v1_engine_set_menu_bpk_no_draw_host_receipt(e, 4, digest, &p, &row), 1);
    EXPECT_EQ(zorva_v1_engine_menu_bpk_no_draw_host_ready(e, 4, digest), 0);
    // Lifts the block by hand so that the steps below test the binding rules alone. Identity 4 has
    // been used up above, so the steps begin at 5.
    e->menu_bpk.plan.blocked = 0;

    // The steps share one engine and their order matters. 5 binds once and is refused when
    // repeated, 6 binds, 7 to 9 are newer but fail on their contents, and 10 shows that refusals
    // do not block a later valid binding.
    struct Step {
        const char *name;
        uint64_t identity, digest;
        const ZorvaMenuBpkNoDrawPresentation *p;
        const ZorvaMenuBpkNoDrawRow *row;
        int bound;
    } steps[] = {
        {"first binding", 5, digest, &p, &row, 1},
        {"the same identity again", 5, digest, &p, &row, 0},
        {"a newer identity", 6, digest, &p, &row, 1},
        {"another digest", 7, digest ^ 1, &p, &row, 0},
        {"a row the plan lacks", 8, digest, &p, &other, 0},
        {"no surface", 9, digest, &blank, &row, 0},
        {"identity 0", 0, digest, &p, &row, 0},
        {"after the refusals", 10, digest, &p, &row, 1},
    };
    // The repeated identity 5 is the telling step: it was ready after the step before and is not
    // ready after the refusal, so a refused call also drops the binding that was there.
    for (const Step &s : steps) {
        EXPECT_EQ(
            zorva_v1_engine_set_menu_bpk_no_draw_host_receipt(e, s.identity, s.digest, s.p, s.row),
            s.bound)
            << s.name;
        // A refused binding leaves nothing bound.
        EXPECT_EQ(zorva_v1_engine_menu_bpk_no_draw_host_ready(e, s.identity, digest), s.bound)
            << s.name;
    }
    EXPECT_EQ(zorva_v1_engine_menu_bpk_no_draw_host_row_is_current(e), 1);
    // Readiness is asked for one exact identity. 10 is bound at this point, so the older 9 is not
    // ready.
    EXPECT_EQ(zorva_v1_engine_menu_bpk_no_draw_host_ready(e, 9, digest), 0);
}

// A PALT trace text with the given values.
std::string palt_trace(const ZorvaMenuBpkPaltCaptureTarget &t, const std::string &magic,
                       uint64_t raw, uint64_t palt, uint64_t palette, uint64_t vdp1,
                       uint32_t offset) {
    // Numbers are written in hex without padding, so 256 colours appear as 100 and 512 bytes as
    // 200. The casts below make the 64-bit values fit %llx where uint64_t is another type than
    // unsigned long long.
    char text[2048];
    std::snprintf(text, sizeof text,
                  "magic=%s\nproducer=mednafen-debugger\ntrace_sha256=%s\n"
                  "canonical_menu_bpk_md5=%s\npalt_record_offset=%x\npalt_record_bytes=%x\n"
                  "palt_entry_count=%x\npalt_entry_bytes=%x\npalt_entry_bytes_fnv1a64=%llx\n"
                  "raw_trace_fnv1a64=%llx\npalt_memory_fnv1a64=%llx\n"
                  "palette_state_fnv1a64=%llx\nvdp1_command_fnv1a64=%llx\n",
                  magic.c_str(), std::string(64, 'a').c_str(), t.menu_bpk_md5, offset,
                  t.trailer_size, t.colour_count, t.palette_bytes,
                  (unsigned long long)t.palt_digest, (unsigned long long)raw,
                  (unsigned long long)palt, (unsigned long long)palette, (unsigned long long)vdp1);
    return text;
}

TEST_F(ZorvaStartupAssets, PaltCaptureTargetFileAndTraceAdmission) {
    ASSERT_EQ(zorva_v1_init(engine_.get(), paths_.cue.c_str()), 0);
    ZorvaEngine *e = engine_.get();
    ZorvaMenuBpkPaltCaptureTarget target;
    ASSERT_EQ(zorva_v1_engine_build_menu_bpk_palt_capture_target(e, &target), 1);
    std::string menu;
    ASSERT_TRUE(gktest::read_file(paths_.extracted + "/MENU.BPK", &menu));
    EXPECT_STREQ(target.menu_bpk_name, "MENU.BPK");
    EXPECT_EQ(std::string(target.menu_bpk_md5), gktest::md5_of(menu));
    // The trailer is 524 bytes long and ends the file. Its last 512 bytes are the 256 colours at 2
    // bytes each, which leaves 12 bytes in front of them.
    EXPECT_EQ(target.trailer_offset, menu.size() - 524);
    EXPECT_EQ(target.colour_count, 256u);

    gktest::TempDir t;
    ZorvaMenuBpkPaltCaptureTarget written;
    ASSERT_EQ(
        zorva_v1_engine_write_menu_bpk_palt_capture_target(e, t.file("palt.txt").c_str(), &written),
        1);
    std::string text;
    ASSERT_TRUE(gktest::read_file(t.file("palt.txt"), &text));
    char offset_line[64];
    std::snprintf(offset_line, sizeof offset_line, "\npalt_record_offset=%x\n",
                  target.trailer_offset);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // first two lines as a prefix.
    EXPECT_EQ(text.rfind("GLIMMERAK_ZORVA_MENU_BPK_PALT_CAPTURE_TARGET_V1\ncanonical_menu_bpk_name="
                         "MENU.BPK\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find(offset_line), std::string::npos) << text;
    EXPECT_NE(text.find("\npalt_entry_count=100\npalt_entry_bytes=200\n"), std::string::npos);
    const std::string tail =
        "\npalt_palette_relation_proven=0\ndecoder_promoted=0\nno_draw_only=1\n";
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    std::string leftover;
    // The target is written under a .tmp name on the way. Neither a finished write nor the one
    // into a folder that does not exist may leave that name behind.
    EXPECT_FALSE(gktest::read_file(t.file("palt.txt.tmp"), &leftover));
    EXPECT_EQ(zorva_v1_engine_write_menu_bpk_palt_capture_target(
                  e, t.file("missing/palt.txt").c_str(), &written),
              0);
    EXPECT_FALSE(gktest::read_file(t.file("missing/palt.txt.tmp"), &leftover));

    // The warning picture's palette is compared word by word.
    ZorvaMenuBpkPaltCorrelation correlation;
    zorva_v1_engine_menu_bpk_palt_warning_palette_correlation(e, &correlation);
    EXPECT_EQ(correlation.warning_palette_present, 1u);
    // Every one of the 256 words counts as equal or different, once with all bits and once without
    // bit 15, so each pair has to add up to 256 whatever the palettes hold.
    EXPECT_EQ(correlation.equal + correlation.different, 256u);
    EXPECT_EQ(correlation.equal_ignoring_bit15 + correlation.different_ignoring_bit15, 256u);

    const std::string palt_memory = menu.substr(menu.size() - 512);
    // The contents are arbitrary, since the admission compares these bytes with the digests in the
    // trace. Only the PALT memory has to be the real trailer data.
    const std::string palette(64, 'p'), vdp1(32, 'v'), raw(100, 'r');
    auto digest = [](const std::string &b) {
        return zorva_v1_fnv1a64(reinterpret_cast<const uint8_t *>(b.data()), b.size());
    };
    const std::string magic = "GLIMMERAK_ZORVA_MENU_BPK_PALT_TRACE_V1";
    // The status tells how far a trace got: 1 is a refused text, 2 a mismatch with the capture
    // target, 3 memory that does not agree, 4 verified. The refused cases all ask for recording,
    // to show that asking is not enough. The short PALT memory comes with a digest of the same
    // short bytes, so its text and memory agree with each other and it is still refused.
    struct Case {
        const char *name;
        std::string trace, palt;
        int record;
        uint32_t status;
    } cases[] = {
        {"magic in lower case",
         palt_trace(target, "glimmerak_zorva_menu_bpk_palt_trace_v1", digest(raw),
                    digest(palt_memory), digest(palette), digest(vdp1), target.trailer_offset),
         palt_memory, 1, 1},
        {"no producer",
         [&] {
             std::string t = palt_trace(target, magic, digest(raw), digest(palt_memory),
                                        digest(palette), digest(vdp1), target.trailer_offset);
             t.erase(t.find("producer="), std::string("producer=mednafen-debugger\n").size());
             return t;
         }(),
         palt_memory, 1, 1},
        {"another producer",
         [&] {
             std::string t = palt_trace(target, magic, digest(raw), digest(palt_memory),
                                        digest(palette), digest(vdp1), target.trailer_offset);
             const std::string named = "producer=mednafen-debugger";
             t.replace(t.find(named), named.size(), "producer=other-debugger");
             return t;
         }(),
         palt_memory, 1, 1},
        {"another trailer offset",
         palt_trace(target, magic, digest(raw), digest(palt_memory), digest(palette), digest(vdp1),
                    target.trailer_offset + 1),
         palt_memory, 1, 2},
        {"raw trace digest off",
         palt_trace(target, magic, digest(raw) ^ 1, digest(palt_memory), digest(palette),
                    digest(vdp1), target.trailer_offset),
         palt_memory, 1, 3},
        {"PALT memory one byte short",
         palt_trace(target, magic, digest(raw), digest(palt_memory.substr(1)), digest(palette),
                    digest(vdp1), target.trailer_offset),
         palt_memory.substr(1), 1, 3},
        {"verified, not recorded",
         palt_trace(target, magic, digest(raw), digest(palt_memory), digest(palette), digest(vdp1),
                    target.trailer_offset),
         palt_memory, 0, 4},
    };
    for (const Case &c : cases) {
        ZorvaMenuBpkPaltAdmissionReceipt r;
        EXPECT_EQ(
            zorva_v1_engine_admit_menu_bpk_palt_trace(
                e, c.trace.data(), c.trace.size(), reinterpret_cast<const uint8_t *>(c.palt.data()),
                c.palt.size(), reinterpret_cast<const uint8_t *>(palette.data()), palette.size(),
                reinterpret_cast<const uint8_t *>(vdp1.data()), vdp1.size(),
                reinterpret_cast<const uint8_t *>(raw.data()), raw.size(), c.record, &r),
            c.status >= 4 ? 1 : 0)
            << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(e->palt_admission_recorded, 0) << c.name;
    }
    EXPECT_STREQ(zorva_v1_menu_bpk_prs3_prerequisite_status_name((int)handoff().prerequisite),
                 "saturn-presentation-required");

    // A recorded admission turns the decoded route into a trusted one.
    const Case &good = cases[std::size(cases) - 1];  // verified, not recorded
    ZorvaMenuBpkPaltAdmissionReceipt r;
    ASSERT_EQ(zorva_v1_engine_admit_menu_bpk_palt_trace(
                  e, good.trace.data(), good.trace.size(),
                  reinterpret_cast<const uint8_t *>(palt_memory.data()), palt_memory.size(),
                  reinterpret_cast<const uint8_t *>(palette.data()), palette.size(),
                  reinterpret_cast<const uint8_t *>(vdp1.data()), vdp1.size(),
                  reinterpret_cast<const uint8_t *>(raw.data()), raw.size(), 1, &r),
              1);
    EXPECT_EQ(r.status, 5u);
    const ZorvaV1MenuBpkRendererHandoffReceipt h = handoff();
    EXPECT_STREQ(zorva_v1_menu_bpk_prs3_prerequisite_status_name((int)h.prerequisite),
                 "ready-stored");
    EXPECT_EQ(h.trace_required, 0u);
    EXPECT_EQ(h.surfaces_ready, 1u);
    // The target is built only while a trace is still required.
    EXPECT_EQ(zorva_v1_engine_build_menu_bpk_palt_capture_target(e, &target), 0);
}

// Numbers outside the known range, negative ones included, must give a fixed text and not read
// past a table. For the prerequisites 6 still has its own message and 7 is the first unknown one.
TEST(ZorvaStartupAssetNames, StatusNamesAndMessages) {
    EXPECT_STREQ(zorva_v1_menu_bpk_renderer_handoff_status_name(1), "ready-stored");
    EXPECT_STREQ(zorva_v1_menu_bpk_renderer_handoff_status_name(8), "unknown");
    EXPECT_STREQ(zorva_v1_menu_bpk_renderer_handoff_status_name(-1), "unknown");
    EXPECT_STREQ(zorva_v1_menu_bpk_prs3_prerequisite_status_name(7), "unknown");
    EXPECT_STREQ(zorva_v1_menu_bpk_prs3_prerequisite_message(6), "MENU.BPK STORED SURFACE ROUTE");
    EXPECT_STREQ(zorva_v1_menu_bpk_prs3_prerequisite_message(7), "MENU.BPK STATUS UNKNOWN");
    ZorvaV1MenuBpkRendererHandoffReceipt h;
    EXPECT_EQ(zorva_v1_menu_bpk_renderer_handoff_receipt(nullptr, &h), -1);
    // The receipt is filled in even though the call fails on a null engine, so a caller that
    // ignores the -1 still reads that a trace is required. The capture target below is likewise
    // written when the call returns 0.
    EXPECT_EQ(h.trace_required, 1u);
    ZorvaMenuBpkPaltCaptureTarget t;
    EXPECT_EQ(zorva_v1_engine_build_menu_bpk_palt_capture_target(nullptr, &t), 0);
    EXPECT_EQ(t.set_words[3], 1u);
    EXPECT_EQ(zorva_v1_startup_surfaces_ready(nullptr), 0);
}

}  // namespace
