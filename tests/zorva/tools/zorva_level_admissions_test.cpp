// The launcher's no-draw level gates on the launcher's engine started on
// the synthetic extracted folder with level 1 loaded: the whole chain
// admitting the level on the engine's own evidence (the direct level record
// set through the first gate, the script and sample-bank traces admitted
// and consumed), then each gate's refusals, with earlier admissions filled
// by hand where a case needs a gate to reach a later requirement.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_capture_artifacts.h"
#include "zorva/tools/zorva_capture_requirements.h"
#include "zorva/tools/zorva_direct_identity.h"
#include "support/zorva_edition.h"
#include "zorva/startup/zorva_launcher.h"
#include "zorva/startup/zorva_launcher_startup.h"
#include "zorva/tools/zorva_level_admissions.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/world/zorva_material_sources.h"
#include "zorva/tools/zorva_trace_admissions.h"
#include "support/zorva_trace_writer.h"

namespace {

// Runs eight launcher gates against one live engine and checks either the admitted record or the
// number of the requirement where a gate stopped. The gates take the same three host values (card
// address, menu surface, card length), a level and an output record, and some also take an earlier
// gate's record. In the full chain those records pass on: hand-off to driver and dungeon, dungeon
// to map row, task body to start-up. Narrower tests fill them through admitted() instead. The
// extracted folder is shared by the suite, while the launcher starts anew for each test. A card
// must be bound before a gate can pass its card requirement.
class ZorvaLevelAdmissions : public ::testing::Test {
protected:
    // Writes the synthetic folder once, and tests reach it through paths_. The corpora that some
    // tests edit are members of the fixture object, which googletest builds afresh for each test,
    // so such an edit does not reach the next one.
    static void SetUpTestSuite() {
        dir_ = new gktest::TempDir();
        std::string error;
        ASSERT_TRUE(gktest::write_zorva_edition(dir_->path(), &paths_, &error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // If an ASSERT fails in here, googletest skips the test body but still runs TearDown, so the
    // launcher's shutdown is called after a half-finished set-up as well.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(catalogue_.install(gktest::synthetic_zorva_catalogue_text(), &error)) << error;
        // Success is not one value across these calls: the launcher's init and the level load
        // return 0 for it, while the discover calls below and the gates return 1.
        ASSERT_EQ(zorva_v1_launcher_init(paths_.extracted.c_str()), 0);
        e_ = zorva_v1_launcher_get_engine();
        ASSERT_NE(e_, nullptr);
        // The launcher's own load wants a pose the synthetic level lacks.
        e_->game.started = 1;
        ASSERT_EQ(zorva_v1_load_level(e_, 1), 0);
        ASSERT_EQ(zorva_v1_lev_corpus_discover_direct(paths_.extracted.c_str(), lev_.get()), 1);
        ASSERT_EQ(zorva_v1_slev_sal_assets_discover_direct(paths_.extracted.c_str(), sound_.get()),
                  1);
        // The gates know the card by its address as an integer. The bytes are a member of the
        // fixture, so this address stays the same for the whole test and can be compared between
        // records.
        card_ = (uint64_t)(uintptr_t)card_bytes_;
        surface_ = (uint64_t)(uintptr_t)zorva_v1_launcher_menu_bpk_surface(e_);
    }
    void TearDown() override { zorva_v1_launcher_shutdown(); }

    // The host's card capture bound in the engine and its menu presentation
    // admitted under the card's address, as a host that started the level
    // would leave them.
    void bind_card() {
        // ASSERT macros need a function returning void, and a failed one leaves only this helper:
        // the calling test goes on, and its gates then stop at the card requirement or later. The
        // capture's data_size is the 64 bytes of card_bytes_, the same number the tests pass as
        // the card length n.
        ZorvaSaturnSaveCapture c{};
        c.valid = c.kind = c.ready = 1;
        c.size_words[0] = c.size_words[1] = 1;
        c.block_size = 8192;
        c.data_size = sizeof card_bytes_;
        ASSERT_EQ(zorva_v1_engine_set_saturn_save_capture_receipt(e_, card_, &c), 1);
        ZorvaV1MenuBpkNoDrawPresentationReceipt p{};
        const ZorvaMenuBpkGroup &g = e_->menu_bpk;
        // Looks for the row that holds the plan's first stream and asks for its presentation
        // receipt. The loop ends at the first valid receipt. When no row matches, p stays zeroed
        // and the check after the loop fails, so the host admission below never gets an empty
        // presentation.
        for (uint32_t i = 0; i < ZORVA_MENU_BPK_ROWS && !p.valid; ++i)
            if (g.rows[i].entry_index == (uint32_t)g.plan.first_stream_index)
                zorva_v1_launcher_menu_bpk_no_draw_presentation_receipt(&g.plan, &g.rows[i], &p);
        ASSERT_EQ(p.valid, 1);
        ZorvaV1MenuBpkNoDrawHostReceipt h;
        ASSERT_EQ(zorva_v1_launcher_admit_m11_menu_bpk_no_draw_host(
                      e_, card_, zorva_v1_launcher_menu_bpk_surface(e_), &p, &h),
                  1);
        e_->menu_bpk.plan.blocked = 0;  // the synthetic plan is held until lifted
    }
    // An admitted head for the host values and level, as a gate leaves one.
    template <class Record>
    void admitted(Record *r, int level) {
        // The whole record is cleared, not just its head. A caller must therefore set the other
        // fields a gate reads (a digest, a token, an identity, a map) after this call, because
        // values written earlier are lost.
        std::memset(r, 0, sizeof *r);
        r->head.admitted = 1;
        r->head.fixed[0] = r->head.fixed[1] = r->head.fixed[2] = 1;
        r->head.level = level;
        // Later gates compare these host values with their own arguments. The length here is 64,
        // so a gate called with a length of 65 treats the record as belonging to another host and
        // refuses it.
        r->head.host = {card_, surface_, sizeof card_bytes_};
    }

    static gktest::TempDir *dir_;
    static gktest::ZorvaEditionPaths paths_;
    // Members are destroyed after TearDown has run, so the catalogue object outlives the
    // launcher's shutdown.
    gktest::ScopedTestCatalogue catalogue_;
    ZorvaEngine *e_ = nullptr;
    std::unique_ptr<ZorvaV1LevDirectCorpus> lev_ = std::make_unique<ZorvaV1LevDirectCorpus>();
    std::unique_ptr<ZorvaV1SlevSalDirectCorpus> sound_ =
        std::make_unique<ZorvaV1SlevSalDirectCorpus>();
    // Supplies the card's address and its length of 64. The first three bytes are 1, 2 and 3 and
    // the rest are zero; the tests here never write to it.
    uint8_t card_bytes_[64] = {1, 2, 3};
    uint64_t card_ = 0, surface_ = 0;
};

gktest::TempDir *ZorvaLevelAdmissions::dir_ = nullptr;
gktest::ZorvaEditionPaths ZorvaLevelAdmissions::paths_;

// The script trace of the loaded level admitted with its raw log, proven
// and consumed by the engine; the launcher's consumption table then holds
// that row.
void consume_script_trace(ZorvaEngine *e, const ZorvaV1SlevSalDirectCorpus &sound,
                          ZorvaV1SlevConsumptionTable *table) {
    // The raw log and the trace text are both generated from this one target, which the engine
    // builds for its loaded level. That is what makes them agree with each other and with the
    // engine.
    ZorvaV1SlevCaptureTarget t;
    ASSERT_EQ(zorva_v1_engine_build_slev_capture_target(e, &t), 1);
    const std::string raw = gktest::zorva_slev_raw_log(t);
    const std::string text = gktest::zorva_slev_trace(t, {}, &raw);
    // r points into raw, and both the admission and the evidence call read those same bytes. The
    // string must stay alive and unchanged until the evidence has been built.
    const uint8_t *r = reinterpret_cast<const uint8_t *>(raw.data());
    ZorvaV1SlevTraceAdmission admission;
    ASSERT_EQ(zorva_v1_engine_admit_slev_execution_trace_with_raw(e, text.data(), text.size(), r,
                                                                  raw.size(), &admission),
              1);
    ZorvaV1SlevDispatchEvidence evidence;
    ASSERT_EQ(zorva_v1_build_slev_dispatch_evidence(e, r, raw.size(), &evidence), 1);
    // The target's level index picks the table row and also the corpus entry for its digest, so
    // both describe the same level. The gates look the row up by level: level 1 reads rows[1].
    ZorvaV1SlevConsumedRow &row = table->rows[t.level_index];
    ASSERT_EQ(zorva_v1_engine_consume_slev_execution_trace(e, &row.consumed), 1);
    // The first digest is that of the script file as the corpus found it, the second that of the
    // raw log as the engine admitted it. Together they tie the consumed row to its file and to its
    // trace.
    row.digests[0] = sound.levels[t.level_index].slev.fnv1a64;
    row.digests[1] = admission.raw_trace_fnv1a64;
    // Set last, after the ASSERTs have passed. If a step above fails, a table that came in zeroed
    // stays invalid and is not taken for a finished one.
    table->valid = table->ready = 1;
}

// The order of calls matters, because gates read state that earlier calls left in the engine.
// Without a hand-off the sample-bank gate stops at requirement 4, and without that gate's evidence
// the task body also stops at 4.
TEST_F(ZorvaLevelAdmissions, AllEightGatesAdmitTheLoadedLevelInChainOrder) {
    bind_card();
    const uint64_t n = sizeof card_bytes_;
    auto direct = std::make_unique<ZorvaV1DirectLevHandoffAdmission>();
    ASSERT_EQ(zorva_v1_launcher_admit_direct_lev_m11_dungeon_handoff(e_, lev_.get(), card_,
                                                                     surface_, n, 1, direct.get()),
              1);
    auto table = std::make_unique<ZorvaV1MultiLevelHandoffTable>();
    table->valid = table->ready = 1;
    // Slot 1 must name level 1 and carry the digest the level corpus holds for it; another level
    // or another digest is refused at requirement 3. make_unique zeroes the rest, so no blocking
    // flag is set.
    table->rows[1] = {1, 1, lev_->levels[1].fnv1a64};
    auto multi = std::make_unique<ZorvaV1MultiLevelHandoffAdmission>();
    ASSERT_EQ(zorva_v1_launcher_admit_multi_level_m11_dungeon_handoff(
                  e_, lev_.get(), table.get(), card_, surface_, n, 1, multi.get()),
              1);
    // The multi-level gate set the record afresh: its own hand-off is the
    // one the later gates rest on.
    const ZorvaV1DirectLevHandoffAdmission &handoff = multi->direct;
    // Read after the hand-off and before the sample-bank gate, since this is the engine's
    // auxiliary admission that the gate depends on. It cannot get this far until a direct level
    // record is set.
    ZorvaV1AuxAdmissionReceipt aux;
    ASSERT_EQ(zorva_v1_current_level_aux_admission_receipt(e_, &aux), 1);
    EXPECT_EQ(aux.status, 4);

    auto slev_sal = std::make_unique<ZorvaV1SlevSalNoDrawAdmission>();
    ASSERT_EQ(zorva_v1_launcher_admit_m11_slev_sal_no_draw(e_, sound_.get(), card_, surface_, n, 1,
                                                           slev_sal.get()),
              1);
    EXPECT_NE(slev_sal->admission_fnv1a64, 0u);

    auto consumed = std::make_unique<ZorvaV1SlevConsumptionTable>();
    // Has to come before the task-body gate, which refuses a level whose row in the table is
    // incomplete. The admission then carries the consumed row it was given, which is how the
    // status can be read back from it.
    consume_script_trace(e_, *sound_, consumed.get());
    auto task_body = std::make_unique<ZorvaV1SlevTaskBodyAdmission>();
    ASSERT_EQ(zorva_v1_launcher_admit_m11_slev_task_body_no_dispatch(
                  e_, sound_.get(), consumed.get(), card_, surface_, n, 1, task_body.get()),
              1);
    EXPECT_EQ(task_body->row.consumed.status, 3);

    const ZorvaV1SlevSalStartupSide sal_side{1, 8, {1, 1}, {0, 0}, sound_->levels[1].sal.fnv1a64};
    const ZorvaV1SlevSalStartupSide slev_side{1, 0, {1, 1}, {0, 0},
                                              sound_->levels[1].slev.fnv1a64};
    // The four digests go in a fixed order: task-body admission, sample-bank file, script file,
    // sample-bank gate admission. They are copied by value, so they survive the later calls that
    // refill slev_sal. The last one is what digests[3] of the start-up is compared with further
    // down.
    const ZorvaV1SlevSalStartupExpected expected{
        1,
        {task_body->admission_fnv1a64, sal_side.fnv1a64, slev_side.fnv1a64,
         slev_sal->admission_fnv1a64}};
    auto startup = std::make_unique<ZorvaV1SlevSalStartupAdmission>();
    ASSERT_EQ(zorva_v1_launcher_admit_m11_slev_task_sal_no_op_startup(
                  e_, sound_.get(), task_body.get(), &sal_side, &slev_side, &expected, card_,
                  surface_, n, 1, startup.get()),
              1);
    // A script/sample capture required on that start-up resumes with its
    // artifact against the admission the engine gives now, which the
    // import keeps.
    const std::string sha(64, 'a');
    auto required = std::make_unique<ZorvaV1SlevSalCaptureRequirement>();
    ASSERT_EQ(zorva_v1_launcher_admit_m12_m11_slev_sal_capture_required(
                  startup.get(), sha.c_str(), 1, sha.c_str(), required.get()),
              1);
    // The artifact's layout comes from the start-up just admitted, so its contents match what the
    // engine can still confirm when the capture is resumed. An artifact made from a different
    // start-up would carry other digests.
    const std::vector<uint8_t> artifact =
        gktest::zorva_artifact_bytes(gktest::zorva_slev_sal_artifact_layout(*startup));
    auto resumed = std::make_unique<ZorvaV1SlevSalCaptureRequirement>();
    auto imported = std::make_unique<ZorvaV1CaptureArtifactCheck>();
    ASSERT_EQ(zorva_v1_launcher_resume_m12_m11_slev_sal_capture(e_, sound_.get(), required.get(),
                                                                artifact.data(), artifact.size(),
                                                                resumed.get(), imported.get()),
              1);
    EXPECT_EQ(resumed->head.capture_consumed, 1u);
    EXPECT_EQ(imported->imported, 1u);
    EXPECT_EQ(imported->evidence.slev_sal.head.admitted, 1u);
    EXPECT_EQ(imported->evidence.slev_sal.admission_fnv1a64, startup->digests[3]);
    // Both flags must be 0 for the sum to be 0: a script/sample capture brings only its own kind
    // of evidence and leaves the face and topology parts empty.
    EXPECT_EQ(imported->evidence.face.valid + imported->evidence.topology.valid, 0u);

    auto driver = std::make_unique<ZorvaV1SddrvsDungeonAdmission>();
    ASSERT_EQ(zorva_v1_launcher_admit_m11_sddrvs_dungeon_no_draw(e_, sound_.get(), &handoff, card_,
                                                                 surface_, n, 1, driver.get()),
              1);
    auto dungeon = std::make_unique<ZorvaV1SlevSalDungeonAdmission>();
    ASSERT_EQ(zorva_v1_launcher_admit_m11_slev_sal_dungeon_no_draw(
                  e_, sound_.get(), &handoff, card_, surface_, n, 1, dungeon.get()),
              1);
    // Guards the subtraction below: with no rows, row_count - 1 would wrap and give the index -1.
    // The last row is chosen because it touches the end of the rows, so moving it by a single byte
    // already takes it outside; an earlier row moved by one would still lie within them.
    ASSERT_GE(dungeon->map.row_count, 1u);
    const int last = (int)dungeon->map.row_count - 1;
    ZorvaV1SndlevMapRowProvenance row;
    ASSERT_EQ(
        zorva_v1_sndlev_map_row_provenance_from_direct_identity(&sound_->levels[1].map, last, &row),
        1);
    auto map_row = std::make_unique<ZorvaV1SndlevMapRowAdmission>();
    ASSERT_EQ(zorva_v1_launcher_admit_m11_sndlev_map_row_no_draw(
                  e_, sound_.get(), dungeon.get(), &row, card_, surface_, n, 1, map_row.get()),
              1);
    EXPECT_EQ(map_row->row_fnv1a64, row.row_fnv1a64);

    // On the same evidence: a row ending one byte past the admitted rows,
    // the sample-bank gate for level 2, and a driver row whose name differs
    // only in case.
    ZorvaV1SndlevMapRowProvenance past = row;
    past.row_offset += 1;
    EXPECT_EQ(zorva_v1_launcher_admit_m11_sndlev_map_row_no_draw(
                  e_, sound_.get(), dungeon.get(), &past, card_, surface_, n, 1, map_row.get()),
              0);
    EXPECT_EQ(map_row->head.refused_at, 3u);
    // Refills the record that the chain admitted above, and a refusal leaves its digest at 0.
    // Nothing from here on may rely on that first admission through slev_sal; the start-up call
    // for level 16 uses the copy in expected.
    EXPECT_EQ(zorva_v1_launcher_admit_m11_slev_sal_no_draw(e_, sound_.get(), card_, surface_, n, 2,
                                                           slev_sal.get()),
              0);
    EXPECT_EQ(slev_sal->head.refused_at, 1u);
    // Works on a copy, because sound_ is still used for the level 16 calls below. The cast to
    // unsigned char is needed since tolower has undefined behaviour for a negative char.
    auto lower = std::make_unique<ZorvaV1SlevSalDirectCorpus>(*sound_);
    for (char *c = lower->driver.name; *c; ++c) *c = (char)std::tolower((unsigned char)*c);
    EXPECT_EQ(zorva_v1_launcher_admit_m11_slev_sal_no_draw(e_, lower.get(), card_, surface_, n, 1,
                                                           slev_sal.get()),
              0);
    EXPECT_EQ(slev_sal->head.refused_at, 5u);

    // Level 16 is refused first by every gate, even with this evidence.
    auto a1 = std::make_unique<ZorvaV1DirectLevHandoffAdmission>();
    auto a2 = std::make_unique<ZorvaV1MultiLevelHandoffAdmission>();
    auto a4 = std::make_unique<ZorvaV1SlevTaskBodyAdmission>();
    auto a5 = std::make_unique<ZorvaV1SlevSalStartupAdmission>();
    auto a6 = std::make_unique<ZorvaV1SddrvsDungeonAdmission>();
    auto a7 = std::make_unique<ZorvaV1SlevSalDungeonAdmission>();
    auto a8 = std::make_unique<ZorvaV1SndlevMapRowAdmission>();
    const int s = 16;
    // A gate returns 1 or 0, so the sum is 0 only if all eight refuse. C++ leaves the order in
    // which the operands of + are evaluated open, which does no harm here because the eight calls
    // write to eight different records.
    EXPECT_EQ(zorva_v1_launcher_admit_direct_lev_m11_dungeon_handoff(e_, lev_.get(), card_,
                                                                     surface_, n, s, a1.get()) +
                  zorva_v1_launcher_admit_multi_level_m11_dungeon_handoff(
                      e_, lev_.get(), table.get(), card_, surface_, n, s, a2.get()) +
                  zorva_v1_launcher_admit_m11_slev_sal_no_draw(e_, sound_.get(), card_, surface_,
                                                               n, s, slev_sal.get()) +
                  zorva_v1_launcher_admit_m11_slev_task_body_no_dispatch(
                      e_, sound_.get(), consumed.get(), card_, surface_, n, s, a4.get()) +
                  zorva_v1_launcher_admit_m11_slev_task_sal_no_op_startup(
                      e_, sound_.get(), task_body.get(), &sal_side, &slev_side, &expected, card_,
                      surface_, n, s, a5.get()) +
                  zorva_v1_launcher_admit_m11_sddrvs_dungeon_no_draw(
                      e_, sound_.get(), &handoff, card_, surface_, n, s, a6.get()) +
                  zorva_v1_launcher_admit_m11_slev_sal_dungeon_no_draw(
                      e_, sound_.get(), &handoff, card_, surface_, n, s, a7.get()) +
                  zorva_v1_launcher_admit_m11_sndlev_map_row_no_draw(
                      e_, sound_.get(), dungeon.get(), &row, card_, surface_, n, s, a8.get()),
              0);
    // slev_sal takes the third place instead of a new record. It last held a refusal at 5, so
    // reading 1 shows that the gate rewrote it; the other seven started zeroed.
    const ZorvaV1LauncherAdmissionHead *heads[] = {&a1->head,       &a2->head, &slev_sal->head,
                                                   &a4->head,       &a5->head, &a6->head,
                                                   &a7->head,       &a8->head};
    for (const ZorvaV1LauncherAdmissionHead *h : heads) EXPECT_EQ(h->refused_at, 1u);
}

// The records passed in are marked admitted for level 16 or left zeroed, and no hand-off is made.
// The expected number is 1 throughout, so the level is judged before the tables, the earlier
// admissions or the engine's state come into play.
TEST_F(ZorvaLevelAdmissions, EveryGateRefusesLevelSixteenFirst) {
    bind_card();
    const uint64_t n = sizeof card_bytes_;
    auto handoff = std::make_unique<ZorvaV1DirectLevHandoffAdmission>();
    admitted(handoff.get(), 16);
    auto multi_table = std::make_unique<ZorvaV1MultiLevelHandoffTable>();
    auto consumed = std::make_unique<ZorvaV1SlevConsumptionTable>();
    auto task_body = std::make_unique<ZorvaV1SlevTaskBodyAdmission>();
    admitted(task_body.get(), 16);
    auto dungeon = std::make_unique<ZorvaV1SlevSalDungeonAdmission>();
    admitted(dungeon.get(), 16);
    const ZorvaV1SlevSalStartupSide side{1, 8, {1, 1}, {0, 0}, 1};
    const ZorvaV1SlevSalStartupExpected expected{1, {1, 1, 1, 1}};
    const ZorvaV1SndlevMapRowProvenance row{};

    auto a1 = std::make_unique<ZorvaV1DirectLevHandoffAdmission>();
    auto a2 = std::make_unique<ZorvaV1MultiLevelHandoffAdmission>();
    auto a3 = std::make_unique<ZorvaV1SlevSalNoDrawAdmission>();
    auto a4 = std::make_unique<ZorvaV1SlevTaskBodyAdmission>();
    auto a5 = std::make_unique<ZorvaV1SlevSalStartupAdmission>();
    auto a6 = std::make_unique<ZorvaV1SddrvsDungeonAdmission>();
    auto a7 = std::make_unique<ZorvaV1SlevSalDungeonAdmission>();
    auto a8 = std::make_unique<ZorvaV1SndlevMapRowAdmission>();
    const int level = 16;
    EXPECT_EQ(zorva_v1_launcher_admit_direct_lev_m11_dungeon_handoff(e_, lev_.get(), card_,
                                                                     surface_, n, level, a1.get()),
              0);
    EXPECT_EQ(zorva_v1_launcher_admit_multi_level_m11_dungeon_handoff(
                  e_, lev_.get(), multi_table.get(), card_, surface_, n, level, a2.get()),
              0);
    EXPECT_EQ(zorva_v1_launcher_admit_m11_slev_sal_no_draw(e_, sound_.get(), card_, surface_, n,
                                                           level, a3.get()),
              0);
    EXPECT_EQ(zorva_v1_launcher_admit_m11_slev_task_body_no_dispatch(
                  e_, sound_.get(), consumed.get(), card_, surface_, n, level, a4.get()),
              0);
    EXPECT_EQ(zorva_v1_launcher_admit_m11_slev_task_sal_no_op_startup(
                  e_, sound_.get(), task_body.get(), &side, &side, &expected, card_, surface_, n,
                  level, a5.get()),
              0);
    EXPECT_EQ(zorva_v1_launcher_admit_m11_sddrvs_dungeon_no_draw(
                  e_, sound_.get(), handoff.get(), card_, surface_, n, level, a6.get()),
              0);
    EXPECT_EQ(zorva_v1_launcher_admit_m11_slev_sal_dungeon_no_draw(
                  e_, sound_.get(), handoff.get(), card_, surface_, n, level, a7.get()),
              0);
    EXPECT_EQ(zorva_v1_launcher_admit_m11_sndlev_map_row_no_draw(
                  e_, sound_.get(), dungeon.get(), &row, card_, surface_, n, level, a8.get()),
              0);
    const ZorvaV1LauncherAdmissionHead *heads[] = {&a1->head, &a2->head, &a3->head, &a4->head,
                                                   &a5->head, &a6->head, &a7->head, &a8->head};
    // A refused record is still filled in. The records began zeroed, so the three fixed flags, the
    // level 16 and the card address were written by the gate, and a caller can see what was asked
    // for as well as where it stopped.
    for (const ZorvaV1LauncherAdmissionHead *h : heads) {
        EXPECT_EQ(h->admitted, 0u);
        EXPECT_EQ(h->refused_at, 1u);
        EXPECT_EQ(h->fixed[0] + h->fixed[1] + h->fixed[2], 3u);
        EXPECT_EQ(h->level, 16);
        EXPECT_EQ(h->host.save_card, card_);
    }
}

TEST_F(ZorvaLevelAdmissions, SlevSalGateTakesOnlyTheCurrentLevelAndABoundCard) {
    const uint64_t n = sizeof card_bytes_;
    ZorvaV1SlevSalNoDrawAdmission a;
    // The card is bound once, at the first case that asks for it, and is never unbound. Cases that
    // need an unbound card must therefore stand before those that bind it.
    bool bound = false;
    // The numbers show the order of the checks: level 2 stops at 1 even with a card bound, a
    // missing card stops at 3, and with both in order the missing hand-off stops at 4.
    struct Case {
        const char *what;
        int level;
        bool bind;
        uint32_t refused_at;
    } cases[] = {
        {"no card bound", 1, false, 3},
        {"level 2, not the current one", 2, true, 1},
        // Without a direct level record (no hand-off yet) the engine's
        // auxiliary admission stops at the host's record.
        {"the current level before any hand-off", 1, true, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bind && !bound) {
            bind_card();
            bound = true;
        }
        EXPECT_EQ(zorva_v1_launcher_admit_m11_slev_sal_no_draw(e_, sound_.get(), card_, surface_, n,
                                                               c.level, &a),
                  0);
        EXPECT_EQ(a.head.refused_at, c.refused_at);
        EXPECT_EQ(a.admission_fnv1a64, 0u);
    }
    // A table that found a file of another MD5 is blocked.
    sound_->md5_mismatch = 1;
    EXPECT_EQ(
        zorva_v1_launcher_admit_m11_slev_sal_no_draw(e_, sound_.get(), card_, surface_, n, 1, &a),
        0);
    EXPECT_EQ(a.head.refused_at, 2u);
}

// The refusals are met out of order: 4 for the unbound card, then 2 for a corpus with a missing
// file and 3 for a changed level digest. The first call reaches 4 only because the untouched
// corpus satisfies 2 and 3.
TEST_F(ZorvaLevelAdmissions, DirectHandoffSetsTheEnginesLevelRecordUnderAFreshSerial) {
    const uint64_t n = sizeof card_bytes_;
    ZorvaV1DirectLevHandoffAdmission a;
    EXPECT_EQ(zorva_v1_launcher_admit_direct_lev_m11_dungeon_handoff(e_, lev_.get(), card_,
                                                                     surface_, n, 1, &a),
              0);
    EXPECT_EQ(a.head.refused_at, 4u);  // no card bound yet
    bind_card();
    ASSERT_EQ(zorva_v1_launcher_admit_direct_lev_m11_dungeon_handoff(e_, lev_.get(), card_,
                                                                     surface_, n, 1, &a),
              1);
    EXPECT_EQ(a.head.refused_at, 0u);
    EXPECT_EQ(e_->direct_lev_identity.level, 1);
    // The engine's record as it answered: the three descriptor intakes of
    // one structure-1f entry's face.
    const ZorvaV1DirectLevDungeonReceipt &r = a.receipt;
    EXPECT_EQ(r.ready, 1u);
    // The serial handed out as host_token is also the generation of the engine's record. That link
    // is what lets a later query tell a current hand-off from one that has been replaced.
    EXPECT_EQ(r.generation, a.host_token);
    EXPECT_STREQ(r.md5, lev_->levels[1].md5);
    EXPECT_EQ(r.digest, lev_->levels[1].fnv1a64);
    EXPECT_EQ(r.structure1f.entry, r.structure2_face.entry);
    EXPECT_EQ(r.structure2_face.row_offset, r.structure3_topology.row_offset);
    EXPECT_EQ(r.structure3_topology.normal_size, 12u);

    // A second hand-off takes the next serial; the first one's no longer
    // reads as ready.
    ZorvaV1DirectLevHandoffAdmission b;
    ASSERT_EQ(zorva_v1_launcher_admit_direct_lev_m11_dungeon_handoff(e_, lev_.get(), card_,
                                                                     surface_, n, 1, &b),
              1);
    EXPECT_GT(b.host_token, a.host_token);
    // The two queries differ only in the serial; level, MD5, byte count and digest are the same.
    // The 0 and the 1 can therefore come only from the serial being old or current.
    const ZorvaV1LevDirectIdentity &id = lev_->levels[1];
    EXPECT_EQ(zorva_v1_engine_m11_direct_lev_dungeon_no_draw_ready(
                  e_, a.host_token, 1, id.md5, id.byte_count, id.fnv1a64, nullptr),
              0);
    EXPECT_EQ(zorva_v1_engine_m11_direct_lev_dungeon_no_draw_ready(
                  e_, b.host_token, 1, id.md5, id.byte_count, id.fnv1a64, nullptr),
              1);

    auto blocked = std::make_unique<ZorvaV1LevDirectCorpus>(*lev_);
    blocked->missing = 1;
    EXPECT_EQ(zorva_v1_launcher_admit_direct_lev_m11_dungeon_handoff(e_, blocked.get(), card_,
                                                                     surface_, n, 1, &a),
              0);
    EXPECT_EQ(a.head.refused_at, 2u);
    auto upper = std::make_unique<ZorvaV1LevDirectCorpus>(*lev_);
    upper->levels[1].md5[0] = (char)std::toupper((unsigned char)upper->levels[1].md5[0]);
    // toupper leaves a digit as it is, so a digest starting with '3' would come through the line
    // above unchanged. Writing 'A' in second place makes sure the text holds an upper-case letter
    // whatever it starts with.
    upper->levels[1].md5[1] = 'A';
    EXPECT_EQ(zorva_v1_launcher_admit_direct_lev_m11_dungeon_handoff(e_, upper.get(), card_,
                                                                     surface_, n, 1, &a),
              0);
    EXPECT_EQ(a.head.refused_at, 3u);

    // The multi-level hand-off checks its own table, then the direct one.
    auto table = std::make_unique<ZorvaV1MultiLevelHandoffTable>();
    table->valid = table->ready = 1;
    table->rows[1] = {1, 1, lev_->levels[1].fnv1a64};
    ZorvaV1MultiLevelHandoffAdmission m;
    // Lambdas without captures convert to plain function pointers, so each case can hold its own
    // edit. The edit is applied to a fresh copy of the table and cases do not add up. The unedited
    // case, expected to pass with 0, shows that the refusals come from the edits and not from the
    // base table.
    struct Case {
        const char *what;
        void (*edit)(ZorvaV1MultiLevelHandoffTable &);
        uint32_t refused_at;
    } cases[] = {
        {"a second blocking flag", [](ZorvaV1MultiLevelHandoffTable &t) { t.blocking[1] = 1; }, 2},
        {"a row naming another level",
         [](ZorvaV1MultiLevelHandoffTable &t) { t.rows[1].level = 2; }, 3},
        {"another level digest",
         [](ZorvaV1MultiLevelHandoffTable &t) { t.rows[1].level_fnv1a64 ^= 1; }, 3},
        {"as the corpus holds it", [](ZorvaV1MultiLevelHandoffTable &) {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto t = std::make_unique<ZorvaV1MultiLevelHandoffTable>(*table);
        c.edit(*t);
        EXPECT_EQ(zorva_v1_launcher_admit_multi_level_m11_dungeon_handoff(
                      e_, lev_.get(), t.get(), card_, surface_, n, 1, &m),
                  c.refused_at == 0 ? 1 : 0);
        EXPECT_EQ(m.head.refused_at, c.refused_at);
    }
}

TEST_F(ZorvaLevelAdmissions, DriverNameDifferingInCaseIsAnotherFile) {
    const ZorvaLevelAudioSource &a = e_->level_audio;
    // Establishes that both pairs match before anything is edited, so each mismatch below is due
    // to its edit. The script is matched with its own row as well, which means the last case fails
    // because of the pairing and not because the script was never verified.
    ASSERT_EQ(a.sddrvs.verified, 1u);
    ASSERT_EQ(zorva_v1_launcher_aux_identity_matches(&a.sddrvs, &sound_->driver), 1);
    ASSERT_EQ(zorva_v1_launcher_aux_identity_matches(&a.slev, &sound_->levels[1].slev), 1);
    struct Case {
        const char *what;
        void (*edit)(ZorvaSourceReceipt &, ZorvaV1DirectFileIdentity &);
        bool script;  // the engine's script identity against the driver row
    } cases[] = {
        {"the name in lower case",
         [](ZorvaSourceReceipt &, ZorvaV1DirectFileIdentity &t) {
             // This needs a driver name with at least one upper-case letter; otherwise the copy
             // would equal the original and still match.
             for (char *c = t.name; *c; ++c) *c = (char)std::tolower((unsigned char)*c);
         },
         false},
        {"another MD5", [](ZorvaSourceReceipt &, ZorvaV1DirectFileIdentity &t) { t.md5[0] ^= 1; },
         false},
        {"a table identity not present",
         [](ZorvaSourceReceipt &, ZorvaV1DirectFileIdentity &t) { t.valid = 0; }, false},
        {"an engine identity never verified",
         [](ZorvaSourceReceipt &s, ZorvaV1DirectFileIdentity &) { s.verified = 0; }, false},
        {"the script's identity", [](ZorvaSourceReceipt &, ZorvaV1DirectFileIdentity &) {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both identities are copies, so clearing verified or changing the name leaves the
        // engine's audio source and the corpus untouched for the next case.
        ZorvaSourceReceipt s = c.script ? a.slev : a.sddrvs;
        ZorvaV1DirectFileIdentity t = sound_->driver;
        c.edit(s, t);
        EXPECT_EQ(zorva_v1_launcher_aux_identity_matches(&s, &t), 0);
    }
}

// The dungeon admission is filled by hand and no hand-off is made, so 5, the engine's level
// record, is as far as a good row can get. A refusal at 3 is the row's own, and one at 2 belongs
// to the dungeon admission.
TEST_F(ZorvaLevelAdmissions, MapRowMustLieInsideTheAdmittedRows) {
    bind_card();
    const uint64_t n = sizeof card_bytes_;
    auto dungeon = std::make_unique<ZorvaV1SlevSalDungeonAdmission>();
    // Must precede the map provenance, since it clears the whole record and would wipe a map
    // already stored there.
    admitted(dungeon.get(), 1);
    ASSERT_EQ(
        zorva_v1_sndlev_map_provenance_from_direct_identity(&sound_->levels[1].map, &dungeon->map),
        1);
    ASSERT_GE(dungeon->map.row_count, 1u);
    ZorvaV1SndlevMapRowProvenance last;
    ASSERT_EQ(zorva_v1_sndlev_map_row_provenance_from_direct_identity(
                  &sound_->levels[1].map, (int)dungeon->map.row_count - 1, &last),
              1);
    auto a = std::make_unique<ZorvaV1SndlevMapRowAdmission>();
    // Each case spoils one value of the last row. With rows of 8 bytes, an offset one higher or a
    // size of 9 both end one byte past the rows. XOR with 1 flips the lowest bit, so the digest is
    // certain to differ, and XOR with 0 keeps it.
    struct Case {
        const char *what;
        uint32_t offset_delta, size;
        uint64_t rows_digest_xor;
        uint32_t refused_at;
    } cases[] = {
        {"ending one byte past the rows", 1, 8, 0, 3},
        {"a row of 9 bytes", 0, 9, 0, 3},
        {"rows of another map", 0, 8, 1, 3},
        // The last row itself passes; the engine's level record is next.
        {"the last row", 0, 8, 0, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZorvaV1SndlevMapRowProvenance row = last;
        row.row_offset += c.offset_delta;
        row.row_size = c.size;
        row.rows_fnv1a64 ^= c.rows_digest_xor;
        EXPECT_EQ(zorva_v1_launcher_admit_m11_sndlev_map_row_no_draw(
                      e_, sound_.get(), dungeon.get(), &row, card_, surface_, n, 1, a.get()),
                  0);
        EXPECT_EQ(a->head.refused_at, c.refused_at);
    }
    // A dungeon admission for other host values is not this one's.
    dungeon->head.host.save_card_length += 1;
    EXPECT_EQ(zorva_v1_launcher_admit_m11_sndlev_map_row_no_draw(
                  e_, sound_.get(), dungeon.get(), &last, card_, surface_, n, 1, a.get()),
              0);
    EXPECT_EQ(a->head.refused_at, 2u);
}

// No hand-off is made in this test, so inputs that pass a gate's own checks still stop at the
// engine. That makes the refusal numbers show how far the inputs got.
TEST_F(ZorvaLevelAdmissions, LaterGatesCheckTheirInputsBeforeTheEngine) {
    bind_card();
    const uint64_t n = sizeof card_bytes_;
    // The task body needs a complete consumed row for the level.
    auto consumed = std::make_unique<ZorvaV1SlevConsumptionTable>();
    consumed->valid = consumed->ready = 1;
    ZorvaV1SlevConsumedRow &row = consumed->rows[1];
    // Complete enough to pass the row check, so the gate goes on to requirement 4. The two edits
    // that follow are never undone, which works because each breaks an earlier requirement than
    // the one before: 4, then 3 for a zero task_body_pc, then 2 for the blocked table.
    row.consumed = {3, 1, {1, 1}, 0x06010000, 0x06010040, 0xE105, 0x06010080, 1};
    row.digests[0] = sound_->levels[1].slev.fnv1a64;
    auto tb = std::make_unique<ZorvaV1SlevTaskBodyAdmission>();
    EXPECT_EQ(zorva_v1_launcher_admit_m11_slev_task_body_no_dispatch(
                  e_, sound_.get(), consumed.get(), card_, surface_, n, 1, tb.get()),
              0);
    EXPECT_EQ(tb->head.refused_at, 4u);  // the script/sample gate
    row.consumed.task_body_pc = 0;
    EXPECT_EQ(zorva_v1_launcher_admit_m11_slev_task_body_no_dispatch(
                  e_, sound_.get(), consumed.get(), card_, surface_, n, 1, tb.get()),
              0);
    EXPECT_EQ(tb->head.refused_at, 3u);
    consumed->blocking = 1;
    EXPECT_EQ(zorva_v1_launcher_admit_m11_slev_task_body_no_dispatch(
                  e_, sound_.get(), consumed.get(), card_, surface_, n, 1, tb.get()),
              0);
    EXPECT_EQ(tb->head.refused_at, 2u);

    // The start-up takes a task body for the same host values.
    admitted(tb.get(), 1);
    // Matches the first expected digest below, as 0x77 in the side matches the second and third.
    // It has to be set after admitted(), which clears the refused record left by the calls above.
    tb->admission_fnv1a64 = 0x1234;
    const ZorvaV1SlevSalStartupSide side{1, 8, {1, 1}, {0, 0}, 0x77};
    const ZorvaV1SlevSalStartupExpected expected{1, {0x1234, 0x77, 0x77, 1}};
    auto s = std::make_unique<ZorvaV1SlevSalStartupAdmission>();
    // The sides are checked first (2), then the task body's host values (3), where a length of 65
    // meets the recorded 64. With everything as stated the gate moves on to 4.
    struct Case {
        const char *what;
        uint32_t sal_size, sal_blocking;
        uint64_t length;
        uint32_t refused_at;
    } cases[] = {
        {"a sample-bank side of 9 bytes", 9, 0, n, 2},
        {"a blocked sample-bank side", 8, 1, n, 2},
        {"another card length", 8, 0, n + 1, 3},
        {"as stated", 8, 0, n, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZorvaV1SlevSalStartupSide sal = side;
        sal.size = c.sal_size;
        sal.blocking[1] = c.sal_blocking;
        EXPECT_EQ(zorva_v1_launcher_admit_m11_slev_task_sal_no_op_startup(
                      e_, sound_.get(), tb.get(), &sal, &side, &expected, card_, surface_, c.length,
                      1, s.get()),
                  0);
        EXPECT_EQ(s->head.refused_at, c.refused_at);
    }

    // The driver and dungeon gates take an admitted direct hand-off.
    auto handoff = std::make_unique<ZorvaV1DirectLevHandoffAdmission>();
    auto d6 = std::make_unique<ZorvaV1SddrvsDungeonAdmission>();
    auto d7 = std::make_unique<ZorvaV1SlevSalDungeonAdmission>();
    // The zeroed hand-off is not admitted, so the gate stops at 2 before it asks the engine
    // anything.
    EXPECT_EQ(zorva_v1_launcher_admit_m11_sddrvs_dungeon_no_draw(e_, sound_.get(), handoff.get(),
                                                                 card_, surface_, n, 1, d6.get()),
              0);
    EXPECT_EQ(d6->head.refused_at, 2u);
    admitted(handoff.get(), 1);
    // No serial was issued here, so the card's address merely serves as a nonzero token. The
    // identity is the corpus's own, which gets the hand-off past the input checks, but the engine
    // holds no level record to answer for it.
    handoff->host_token = card_;
    handoff->identity = lev_->levels[1];
    EXPECT_EQ(zorva_v1_launcher_admit_m11_sddrvs_dungeon_no_draw(e_, sound_.get(), handoff.get(),
                                                                 card_, surface_, n, 1, d6.get()),
              0);
    EXPECT_EQ(d6->head.refused_at, 4u);  // the engine's level record
    EXPECT_EQ(zorva_v1_launcher_admit_m11_slev_sal_dungeon_no_draw(e_, sound_.get(), handoff.get(),
                                                                   card_, surface_, n, 1, d7.get()),
              0);
    // The same missing level record that stopped the driver gate at 4 is requirement 5 here, so
    // the two gates' numbers cannot be compared with each other.
    EXPECT_EQ(d7->head.refused_at, 5u);
}

}  // namespace

