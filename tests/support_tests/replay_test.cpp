// The replay helper: the test build run twice on the same script gives the
// same receipts; and, on a stand-in that writes the program's receipt forms
// from a world every frame changes (no title runs through the program's own
// launch yet), a different script is reported at its first differing frame
// or tick. Stored traces round-trip and rewrite like goldens.
#include <gtest/gtest.h>

#include "support/replay.h"
#include "support/synthetic_edition.h"
#include "support/test_support.h"

namespace {

gktest::ReplaySpec fixture(const std::string &script) {
    gktest::ReplaySpec s;
    s.program = GK_REPLAY_FIXTURE_EXE_PATH;
    s.args = {"--game", "tk1", "--data-dir", "/somewhere"};
    s.script = script;
    return s;
}

TEST(ReplayTest, TestBuildGivesTheSameReceiptsTwice) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_synthetic_edition(dir.file("tk1")));
    ASSERT_TRUE(gktest::write_synthetic_catalogue(dir.file("catalogue")));
    gktest::ReplaySpec spec;
    spec.args = {"--game", "tk1", "--data-dir", dir.file("tk1"), "--verbose"};
    spec.env = {"GLIMMERAK_TEST_CATALOGUE=" + dir.file("catalogue")};
    spec.script = "wait:3,down,enter";
    // Each run gives its log and its runtime probe: the start programs play
    // in real time, so a run costs seconds however fast the machine is.
    const gktest::ReplayLogAndProbe run1 = gktest::record_log_and_runtime_probe(spec, "glimmerak: ");
    const gktest::ReplayLogAndProbe run2 = gktest::record_log_and_runtime_probe(spec, "glimmerak: ");
    const gktest::ReplayTrace &log1 = run1.log, &log2 = run2.log;
    // Checked before the comparison, so a run that failed shows its own error and not a puzzling
    // difference.
    ASSERT_TRUE(log1.ok) << log1.error;
    const gktest::ReplayDifference d = gktest::compare_traces(log1, log2);
    EXPECT_TRUE(d.same) << d.message;
    // The runs got as far as the launch hand-off.
    bool handoff = false;
    // Two runs that both stopped early would still compare as the same, so the log must also show
    // that the hand-off was reached. A record without a phase field gives a null pointer, which is
    // tested before it is read.
    for (const gktest::ReplayRecord &r : log1.records) {
        const std::string *phase = r.field("phase");
        handoff = handoff || (phase && *phase == "game-handoff");
    }
    EXPECT_TRUE(handoff) << gktest::trace_text(log1);

    const gktest::ReplayTrace &probe1 = run1.probe, &probe2 = run2.probe;
    ASSERT_TRUE(probe1.ok) << probe1.error;
    // The call to at throws on an empty trace, so a probe without records fails the test instead
    // of reading past the end.
    EXPECT_NE(nullptr, probe1.records.at(0).field("schema"));
    const gktest::ReplayDifference p = gktest::compare_traces(probe1, probe2);
    EXPECT_TRUE(p.same) << p.message;
}

TEST(ReplayTest, ADifferentScriptShowsAtItsFirstFrame) {
    // The party starts at 1,1,1. The wait takes frames 1 and 2, and the first up gives 2,1,1 in
    // frame 3. In frame 4 the second up of this script gives 3,1,1, while the tl of the other
    // script gives 2,1,0. Frame 4 is thus the first to differ.
    const gktest::ReplayTrace a = gktest::record_boot_probe_trace(fixture("wait:2,up,up,tr,up"), 6);
    const gktest::ReplayTrace again = gktest::record_boot_probe_trace(fixture("wait:2,up,up,tr,up"), 6);
    const gktest::ReplayTrace b = gktest::record_boot_probe_trace(fixture("wait:2,up,tl,up"), 6);
    ASSERT_TRUE(a.ok) << a.error;
    ASSERT_EQ(6u, a.records.size());
    EXPECT_EQ("frame", a.unit);
    EXPECT_TRUE(gktest::compare_traces(a, again).same);
    const gktest::ReplayDifference d = gktest::compare_traces(a, b);
    EXPECT_FALSE(d.same);
    EXPECT_EQ(4, d.index);
    EXPECT_EQ("party", d.field);
    EXPECT_EQ("3,1,1", d.expected);
    EXPECT_EQ("2,1,0", d.actual);
    EXPECT_EQ("frame 4: party expected 3,1,1, actual 2,1,0", d.message);

    // The same difference from the per-tick log lines.
    gktest::ReplaySpec la = fixture("wait:2,up,up,tr,up"), lb = fixture("wait:2,up,tl,up");
    // Both specs get the flag, so the script stays the only thing that differs between the two
    // runs.
    la.args.push_back("--debug");
    lb.args.push_back("--debug");
    const gktest::ReplayTrace ta = gktest::record_log_trace(la, "glimmerak: fixture-tick");
    const gktest::ReplayTrace tb = gktest::record_log_trace(lb, "glimmerak: fixture-tick");
    EXPECT_EQ("tick", ta.unit);
    const gktest::ReplayDifference t = gktest::compare_traces(ta, tb);
    EXPECT_EQ(4, t.index);
    EXPECT_EQ("tick 4: party expected 3,1,1, actual 2,1,0", t.message);
}

TEST(ReplayTest, TracesOfDifferentLengthOrIncompleteRunsDiffer) {
    // The first two frames agree, so only the length can tell these traces apart. The first
    // argument of compare_traces is the expected trace, which is why swapping them turns a missing
    // frame into an unexpected one.
    const gktest::ReplayTrace longer = gktest::record_boot_probe_trace(fixture("up"), 3);
    const gktest::ReplayTrace shorter = gktest::record_boot_probe_trace(fixture("up"), 2);
    EXPECT_EQ("frame 3: missing from the run", gktest::compare_traces(longer, shorter).message);
    EXPECT_EQ("frame 3: not expected", gktest::compare_traces(shorter, longer).message);
    // dataDir names the run's own folder and is left out.
    gktest::ReplaySpec elsewhere = fixture("up");
    // Index 3 is the value after --data-dir in the list that fixture builds; a new argument placed
    // before it there would move it.
    elsewhere.args[3] = "/elsewhere";
    EXPECT_TRUE(gktest::compare_traces(shorter, gktest::record_boot_probe_trace(elsewhere, 2)).same);
    gktest::ReplaySpec missing = fixture("up");
    missing.program = "/nonexistent/program";
    const gktest::ReplayTrace none = gktest::record_boot_probe_trace(missing, 2);
    EXPECT_FALSE(none.ok);
    // Calling rfind with position 0 tests for a prefix, so the rest of the error text may vary.
    EXPECT_EQ(0u, none.error.rfind("frame 1: no boot-probe receipt", 0)) << none.error;
    EXPECT_FALSE(gktest::compare_traces(shorter, none).same);
}

TEST(ReplayTest, StoredTracesRoundTripAndRewrite) {
    gktest::TempDir dir;
    gktest::ReplaySpec spec = fixture("up,tr,up");
    const gktest::ReplayTrace probe = gktest::record_runtime_probe(spec);
    ASSERT_TRUE(probe.ok) << probe.error;
    // The title holds a space, so the round trip below also covers a value that cannot be split at
    // blanks. Nested probe fields get dotted names such as party.mapX.
    EXPECT_EQ("a b", *probe.records[0].field("title"));
    EXPECT_EQ("2", *probe.records[0].field("party.mapX"));
    gktest::ReplayTrace parsed;
    std::string error;
    ASSERT_TRUE(gktest::parse_trace_text(gktest::trace_text(probe), &parsed, &error)) << error;
    EXPECT_TRUE(gktest::compare_traces(probe, parsed).same);

    const gktest::ReplayTrace walk = gktest::record_boot_probe_trace(spec, 3);
    // With 0 as the last argument the trace is compared with the stored one, and with 1 it is
    // stored, replacing what was there. The calls depend on their order, since each works on what
    // the earlier ones left in the folder.
    EXPECT_FALSE(gktest::matches_stored_trace("walk/three", walk, dir.path(), 0));  // nothing stored yet
    EXPECT_TRUE(gktest::matches_stored_trace("walk/three", walk, dir.path(), 1));   // written
    EXPECT_TRUE(gktest::matches_stored_trace("walk/three", walk, dir.path(), 0));
    const gktest::ReplayTrace other = gktest::record_boot_probe_trace(fixture("tl,tr,up"), 3);
    const ::testing::AssertionResult r = gktest::matches_stored_trace("walk/three", other, dir.path(), 0);
    EXPECT_FALSE(r);
    EXPECT_NE(std::string::npos, std::string(r.message()).find("frame 1: party expected 2,1,1, actual 1,1,0")) << r.message();
    EXPECT_TRUE(gktest::matches_stored_trace("walk/three", other, dir.path(), 1));  // rewritten
    EXPECT_TRUE(gktest::matches_stored_trace("walk/three", other, dir.path(), 0));
    // A frame number that is no number and a quoted value that never closes must both be refused.
    EXPECT_FALSE(gktest::parse_trace_text("frame x: a=1\n", &parsed, &error));
    EXPECT_FALSE(gktest::parse_trace_text("frame 1: a=\"open\n", &parsed, &error));
}

TEST(ReplayTest, FieldsOfReceiptsAndProbes) {
    // Only gameId, party and empty survive: word has no equals sign and =x has no name. A name
    // with nothing after the sign is kept with an empty value.
    const auto f = gktest::receipt_fields(" gameId=tk1 party=1,1,1 word empty= =x");
    ASSERT_EQ(3u, f.size());
    EXPECT_EQ("party", f[1].first);
    EXPECT_EQ("1,1,1", f[1].second);
    EXPECT_EQ("", f[2].second);
    std::vector<std::pair<std::string, std::string>> j;
    // Keys are joined with dots and array elements are named by index, giving a.b.0, a.b.1 and c.
    // The empty object d adds no entry, so three remain.
    ASSERT_TRUE(gktest::flatten_json("{\"a\": {\"b\": [1, \"x\\\"y\"]}, \"c\": true, \"d\": {}}", &j));
    ASSERT_EQ(3u, j.size());
    EXPECT_EQ("a.b.0", j[0].first);
    EXPECT_EQ("x\"y", j[1].second);
    EXPECT_EQ("c", j[2].first);
    // Input that breaks off and text after the end of the document are both errors.
    EXPECT_FALSE(gktest::flatten_json("{\"a\": ", &j));
    EXPECT_FALSE(gktest::flatten_json("{} x", &j));
}

}  // namespace
