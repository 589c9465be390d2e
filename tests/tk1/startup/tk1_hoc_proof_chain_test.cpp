// The hall's start-up proof chain: a start that opened the doors onto the
// hall and presented its first frame is proven stage by stage; one wrong
// fact stops the chain at its stage and every later one, while each stage
// is still built. With a configured corpus of original saves the resume
// route, and so complete support, is proven too.
#include "tk1/startup/tk1_hoc_proof_chain.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/pc34_save_builder.h"
#include "support/test_support.h"

namespace {

// Overrides both corpus variables with a null value, so that a corpus configured on the machine
// cannot reach a test that expects none. The override belongs to the members, so a test must hold
// the object in a named local and create it before calling run.
struct NoCorpus {
    gktest::ScopedEnv a{"GLIMMERAK_TK1_PC34_SAVE_CORPUS", nullptr};
    gktest::ScopedEnv b{"GLIMMERAK_TK1_ORIGINAL_SAVE_DIR", nullptr};
};

std::vector<uint8_t> frame() {
    std::vector<uint8_t> px((size_t)320 * 200 * 4);
    // A repeatable, non-blank pattern: the first bytes are 5, 18, 31 and 44, and at i = 20 the
    // value 265 wraps to 9. Because 13 is odd, all 256 byte values occur before the pattern
    // repeats.
    for (size_t i = 0; i < px.size(); ++i) px[i] = (uint8_t)(i * 13 + 5);
    return px;
}

// A new game whose doors opened onto the hall of an empty party, whose first
// frame the host presented from the hall's map with the three start steps.
Tk1V1HocProbeFacts hall_start(const std::vector<uint8_t> &px) {
    Tk1V1HocProbeFacts f{};
    f.game_id = "tk1";
    // The outcome comes from the production mapping of the enter command, so the chain starts from
    // a record the program can really produce.
    tk1_v1_startup_handoff_outcome_from_entrance_command_pc34(1, TK1_V1_ENTRANCE_ENTER, &f.outcome);
    Tk1V1Entrance entrance;
    TK1_V1_Entrance_InitPc34Compat(&entrance);
    // The state is set directly instead of being played through, and it has to be set before the
    // route receipt is built from it.
    entrance.state = TK1_V1_ENTRANCE_HALL;
    TK1_V1_Entrance_BuildMenuRouteReceiptPc34Compat(&entrance, &f.hall_route);
    // The 8 by 6 map size appears again in the capture and the viewport. The three must be changed
    // together, since a capture that reports a width of 9 stops the chain at the capture proof.
    f.launch.hall_map_width = 8;
    f.launch.hall_map_height = 6;
    tk1_v1_startup_hoc_capture_facts_set_presented_rgba_pc34(&f.capture.presented, px.data(), 320, 200, 1);
    // Stands for the three start steps presented; the damaged case with 2 is refused at the
    // capture proof.
    f.capture.route = 3;
    f.capture.map_width = 8;
    f.capture.map_height = 6;
    f.capture.render_commands = 3;
    f.viewport.map_width = 8;
    f.viewport.map_height = 6;
    // Has to agree with the three commands of the capture: a count of 4 here leaves the capture
    // proof passed but stops the suppression stage.
    f.viewport.render_commands = 3;
    return f;
}

std::unique_ptr<Tk1V1HocBootCompleteSupport> run(const Tk1V1HocProbeFacts &f, int32_t mac = 1, int32_t release = 1,
                                                 int32_t window = 1) {
    // make_unique zeroes the record, so a ready flag seen by a test was set by the call. The check
    // below is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    auto out = std::make_unique<Tk1V1HocBootCompleteSupport>();
    EXPECT_EQ(tk1_v1_startup_hoc_boot_complete_support_from_host_facts_pc34(&f, mac, release, window, nullptr,
                                                                           out.get()),
              1);
    return out;
}

TEST(Tk1HocProofChain, AHallStartIsProvenUpToItsCaptureButNotTheResumeRoute) {
    NoCorpus none;
    const std::vector<uint8_t> px = frame();
    const auto b = run(hall_start(px));
    const Tk1V1HocHostProbe &h = b->probe;
    EXPECT_EQ(h.first_frame.ready, 1);
    EXPECT_EQ(h.first_frame.route, 3);
    EXPECT_EQ(h.first_frame.steps[0].kind, TK1_HOC_STEP_ENTRANCE);
    EXPECT_EQ(h.first_frame.steps[1].kind, TK1_HOC_STEP_HALL);
    EXPECT_EQ(h.first_frame.steps[2].kind, TK1_HOC_STEP_CHAMPION_WAIT);
    // A ready first frame does not mean that play may begin: the hall still waits for a champion.
    EXPECT_EQ(h.first_frame.blocked_until_champion, 1);
    EXPECT_EQ(h.render_plan.ready, 1);
    EXPECT_STREQ(h.proof.name, "tk1-v1-hoc-first-frame-full-graphics");
    EXPECT_EQ(h.hook.ready, 1);
    EXPECT_EQ(h.production.ready, 1);
    EXPECT_EQ(h.artifact.ready, 1);
    EXPECT_EQ(h.capture_proof.passed, 1);
    EXPECT_EQ(h.apply.ready, 1);
    EXPECT_EQ(h.suppression.ready, 1);
    EXPECT_EQ(h.consumer.ready, 1);
    EXPECT_EQ(h.ready, 1);
    EXPECT_EQ(b->render_consumer.ready, 1);
    EXPECT_EQ(b->fallback.ready, 1);
    EXPECT_EQ(b->owned.ready, 1);
    EXPECT_EQ(b->owned.sensor.portrait_number, 13);
    // The three route arguments of run, all 1 by default, combine into this one value, which
    // ownership requires.
    EXPECT_EQ(b->ownership.route, TK1_HOC_CAPTURE_ROUTE_ALL);
    EXPECT_EQ(b->ownership.ready, 1);
    EXPECT_EQ(b->enter.new_game_path, 1);
    EXPECT_EQ(b->complete.routes.source_visible_startup, 1);
    EXPECT_EQ(b->complete.routes.entrance_to_hoc, 1);
    EXPECT_EQ(b->complete.routes.hoc_render_route, 1);
    EXPECT_EQ(b->complete.routes.host_app_capture_route, 1);
    // No corpus: nothing to resume from.
    EXPECT_EQ(b->corpus.configured, 0);
    // The resume route is the one part missing here. It alone holds back complete support and with
    // it full graphics, although the four other routes, the host probe and the ownership are
    // proven.
    EXPECT_EQ(b->save_resume.ready, 0);
    EXPECT_EQ(b->complete.routes.save_corpus_route, 0);
    EXPECT_EQ(b->complete.ready, 0);
    EXPECT_EQ(b->full_graphics.ready, 0);
    EXPECT_EQ(b->full_graphics.host_probe_ready, 1);
    EXPECT_EQ(b->full_graphics.ownership_ready, 1);
}

// One wrong fact each: the stage it belongs to and every stage after it are
// built but not ready; the stages before it stay ready.
TEST(Tk1HocProofChain, OneWrongFactStopsTheChainAtItsStage) {
    NoCorpus none;
    const std::vector<uint8_t> px = frame();
    struct Case {
        const char *name;
        std::function<void(Tk1V1HocProbeFacts &)> damage;
        // The expectations follow the order of the chain, so once a column is 0 the ones to its
        // right are 0 as well.
        int32_t first_frame, capture_proof, suppression, host_probe;
    };
    // The cases go down the chain. A wrong outcome or entrance already stops the first frame, a
    // wrong capture fact stops the capture proof, and a wrong viewport fact stops only the
    // suppression and what follows it.
    const Case cases[] = {
        {"a resumed game", [](Tk1V1HocProbeFacts &f) { f.outcome.code = TK1_V1_OUTCOME_RESUME; }, 0, 0, 0, 0},
        {"a mirror already chosen",
         [](Tk1V1HocProbeFacts &f) {
             Tk1V1Entrance e;
             TK1_V1_Entrance_InitPc34Compat(&e);
             e.state = TK1_V1_ENTRANCE_HALL;
             e.selected_mirror = TK1_V1_Entrance_AddMirrorPc34Compat(&e, 3, 1, 1, 0, 0);
             e.state = TK1_V1_ENTRANCE_LIVE_CHAMPION;
             // Rebuilds the route receipt over the one from hall_start, this time from an entrance
             // with a selected mirror and a live champion.
             TK1_V1_Entrance_BuildMenuRouteReceiptPc34Compat(&e, &f.hall_route);
         },
         0, 0, 0, 0},
        {"two start steps presented", [](Tk1V1HocProbeFacts &f) { f.capture.route = 2; }, 1, 0, 0, 0},
        {"the frame of another map", [](Tk1V1HocProbeFacts &f) { f.capture.map_width = 9; }, 1, 0, 0, 0},
        {"a forged chain", [](Tk1V1HocProbeFacts &f) { f.capture.presented.chain_hash ^= 1; }, 1, 0, 0, 0},
        {"a 319-wide frame",
         [](Tk1V1HocProbeFacts &f) {
             // The byte count 255200 is 319 * 200 * 4, so the size agrees with the width and only
             // the width is out of place.
             tk1_v1_startup_hoc_capture_facts_set_presented_hash_pc34(&f.capture.presented, 319, 200, 255200, 7, 1);
         },
         1, 0, 0, 0},
        {"a creature over the hall", [](Tk1V1HocProbeFacts &f) { f.viewport.thing_lanes[1] = 1; }, 1, 1, 0, 0},
        {"the view drew four commands", [](Tk1V1HocProbeFacts &f) { f.viewport.render_commands = 4; }, 1, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh facts for each case, so that one case's damage does not carry over into the next.
        Tk1V1HocProbeFacts f = hall_start(px);
        c.damage(f);
        const auto b = run(f);
        const Tk1V1HocHostProbe &h = b->probe;
        EXPECT_EQ(h.valid, 1);
        EXPECT_EQ(h.first_frame.valid, 1);
        EXPECT_EQ(h.first_frame.ready, c.first_frame);
        EXPECT_EQ(h.capture_proof.valid, 1);
        EXPECT_EQ(h.capture_proof.passed, c.capture_proof);
        EXPECT_EQ(h.apply.ready, c.capture_proof);
        EXPECT_EQ(h.suppression.ready, c.suppression);
        EXPECT_EQ(h.ready, c.host_probe);
        // A stopped chain still yields a valid ownership record; only ready tells the two outcomes
        // apart.
        EXPECT_EQ(b->ownership.valid, 1);
        EXPECT_EQ(b->ownership.ready, 0);
    }
}

TEST(Tk1HocProofChain, TheCaptureIsOwnedOnlyOverTheWholeRoute) {
    NoCorpus none;
    const std::vector<uint8_t> px = frame();
    const Tk1V1HocProbeFacts f = hall_start(px);
    // Each route is left out once on its own and then all three together, so two out of three are
    // shown not to be enough.
    const int32_t routes[][3] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {0, 0, 0}};
    for (const auto &r : routes) {
        SCOPED_TRACE(std::to_string(r[0]) + std::to_string(r[1]) + std::to_string(r[2]));
        const auto b = run(f, r[0], r[1], r[2]);
        // The route flags take no part in the probe: it stays ready, and only the ownership and
        // the host capture route fall.
        EXPECT_EQ(b->probe.ready, 1);
        EXPECT_EQ(b->ownership.route_matches, 0);
        EXPECT_EQ(b->ownership.ready, 0);
        EXPECT_EQ(b->complete.routes.host_app_capture_route, 0);
    }
    // The route fingerprint follows every bit and the frame.
    const Tk1V1PresentedCaptureFacts &p = f.capture.presented;
    const uint32_t all = tk1_v1_startup_hoc_capture_route_hash_pc34(1, 1, 1, &p);
    EXPECT_NE(tk1_v1_startup_hoc_capture_route_hash_pc34(1, 1, 0, &p), all);
    Tk1V1PresentedCaptureFacts other = p;
    // Only the frame hash changes in the copy, so a different result shows that the frame itself
    // enters the route fingerprint.
    other.frame_hash ^= 1;
    EXPECT_NE(tk1_v1_startup_hoc_capture_route_hash_pc34(1, 1, 1, &other), all);
}

TEST(Tk1HocProofChain, AProvenCorpusCompletesTheSupport) {
    gktest::TempDir dir;
    gktest::Pc34SaveBuilder builder;
    builder.champions.push_back(gktest::Pc34Champion::basic("ALDA"));
    builder.leader = 0;
    // The save must be on disk before run is called, because the corpus is looked up there. The
    // directory object is declared before the variable that points to it and so outlives it.
    ASSERT_TRUE(gktest::write_bytes(dir.file("TKSAVE.DAT"), builder.bytes()));
    gktest::ScopedEnv corpus("GLIMMERAK_TK1_PC34_SAVE_CORPUS", dir.path().c_str());
    gktest::ScopedEnv other("GLIMMERAK_TK1_ORIGINAL_SAVE_DIR", nullptr);
    const std::vector<uint8_t> px = frame();
    const auto b = run(hall_start(px));
    EXPECT_EQ(b->corpus.configured, 1);
    EXPECT_EQ(b->corpus.roundtrip, 1);
    // Wrapped in a string so that the characters of the path are compared and not a pointer.
    EXPECT_EQ(std::string(b->corpus.first_pc34_path), dir.file("TKSAVE.DAT"));
    EXPECT_EQ(b->resume.resume_ready, 1);
    EXPECT_EQ(b->save_capture.ready, 1);
    EXPECT_EQ(b->save_resume.ready, 1);
    EXPECT_EQ(b->save_resume.save_format, TK1_HOC_SAVE_FORMAT_PC34);
    EXPECT_EQ(b->complete.ready, 1);
    EXPECT_EQ(b->full_graphics.ready, 1);

    // The same corpus behind a start whose capture is not owned: the resume
    // route needs the owned capture too.
    const auto unowned = run(hall_start(px), 1, 1, 0);
    // The corpus is still configured at this point. The window argument of 0 is the only
    // difference from the run above, and it is enough to lose both the save capture and complete
    // support.
    EXPECT_EQ(unowned->save_capture.ready, 0);
    EXPECT_EQ(unowned->complete.ready, 0);
}

TEST(Tk1HocProofChain, SaveResumeCaptureNeedsALoadedOriginalSave) {
    Tk1V1HandoffOutcome resume{};
    tk1_v1_startup_handoff_outcome_from_entrance_command_pc34(1, TK1_V1_ENTRANCE_RESUME, &resume);
    Tk1V1OutcomeApplication applied{};
    // The smallest set of facts that passes. Each case below spoils one field of one of the four
    // records, which shows that each of those fields is needed.
    applied.applied = applied.resume = applied.resume_loaded = 1;
    Tk1V1RuntimeHandoffReceipt handoff{};
    handoff.valid = handoff.resume_ready = 1;
    Tk1V1HocSaveFacts save{};
    save.present = 1;
    save.format = TK1_HOC_SAVE_FORMAT_PC34;
    // Shared by the good call and all the cases. It holds ready = 1 when the loop begins, so the
    // first refusal cannot pass on an untouched record.
    Tk1V1SaveResumeCapture out{};
    ASSERT_EQ(tk1_v1_startup_save_resume_capture_receipt_pc34(&resume, &applied, &handoff, &save, &out), 1);
    EXPECT_EQ(out.ready, 1);
    struct Case {
        const char *name;
        std::function<void(Tk1V1HandoffOutcome &, Tk1V1OutcomeApplication &, Tk1V1RuntimeHandoffReceipt &,
                           Tk1V1HocSaveFacts &)>
            damage;
    };
    // The blocked case leaves valid and resume_ready at 1, which shows that a block outweighs a
    // handoff that is otherwise ready.
    const Case cases[] = {
        {"an enter", [](auto &o, auto &, auto &, auto &) { o.code = TK1_V1_OUTCOME_ENTER; }},
        {"not loaded", [](auto &, auto &a, auto &, auto &) { a.resume_loaded = 0; }},
        {"blocked", [](auto &, auto &, auto &h, auto &) { h.blocked = 1; }},
        {"the program's own save", [](auto &, auto &, auto &, auto &s) { s.format = 1; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The records are copied because the damage functions change them in place.
        Tk1V1HandoffOutcome o = resume;
        Tk1V1OutcomeApplication a = applied;
        Tk1V1RuntimeHandoffReceipt h = handoff;
        Tk1V1HocSaveFacts s = save;
        c.damage(o, a, h, s);
        ASSERT_EQ(tk1_v1_startup_save_resume_capture_receipt_pc34(&o, &a, &h, &s, &out), 1);
        EXPECT_EQ(out.valid, 1);
        EXPECT_EQ(out.ready, 0);
    }
}

TEST(Tk1HocProofChain, MissingRecordsAndOtherTitles) {
    Tk1V1HocHostProbe probe{};
    // Left over on purpose: a call with null facts must return 0 and also clear the ready flag of
    // an earlier result.
    probe.ready = 1;
    EXPECT_EQ(tk1_v1_startup_hoc_full_graphics_host_probe_receipt_pc34(nullptr, &probe), 0);
    EXPECT_EQ(probe.ready, 0);
    Tk1V1HocFirstFrame first{};
    EXPECT_EQ(tk1_v1_startup_hoc_first_frame_receipt_pc34(nullptr, nullptr, nullptr, &first), 0);
    // With the output missing as well, the call must still return 0 and not write through the null
    // pointer.
    EXPECT_EQ(tk1_v1_startup_hoc_first_frame_receipt_pc34(nullptr, nullptr, nullptr, nullptr), 0);
    Tk1V1CompleteSupport complete{};
    EXPECT_EQ(tk1_v1_complete_support_receipt_pc34(nullptr, &complete), 0);

    const std::vector<uint8_t> px = frame();
    Tk1V1HocProbeFacts f = hall_start(px);
    // Everything else remains a start that would be proven, so the title is the only reason for
    // the result below.
    f.game_id = "rqz";
    auto b = std::make_unique<Tk1V1HocBootCompleteSupport>();
    // Marks the record as if it held an earlier result. Another title is not a failure, so the
    // call returns 1, but it must leave both the record and its probe invalid. Callers therefore
    // need to check valid as well as the return value.
    b->valid = 1;
    EXPECT_EQ(tk1_v1_startup_hoc_boot_complete_support_from_host_facts_pc34(&f, 1, 1, 1, nullptr, b.get()), 1);
    EXPECT_EQ(b->valid, 0);
    EXPECT_EQ(b->probe.valid, 0);
}

}  // namespace
