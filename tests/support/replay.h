// Replays: run the program (the test build by default) with scripted input
// and collect the receipts it writes, as a trace of numbered records that can
// be compared with another run's trace or with a trace stored in the test
// tree. The base of the determinism checks of the world and the game view.
//
// Three sources of receipts, each the program's own:
// - boot-probe receipts, one per frame: the probe advances exactly N frames,
//   applies the script, draws once and prints "GLIMMERAK BOOT PROBE READY:"
//   with its key=value facts, so a run per frame count 1..N gives the state
//   after every frame;
// - log lines the program prints on standard error (with --debug), one
//   record per line that starts with a given prefix, numbered by its
//   "tick=" field when it has one;
// - the runtime probe written at exit (GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON),
//   one record of flattened fields ("party.mapX").
//
//   gktest::ReplaySpec spec;
//   spec.args = {"--game", "tk1", "--data-dir", folder};
//   spec.env = {"GLIMMERAK_TEST_CATALOGUE=" + catalogue};
//   spec.script = "wait:2,up,tr";
//   gktest::ReplayTrace a = gktest::record_boot_probe_trace(spec, 8);
//   gktest::ReplayTrace b = gktest::record_boot_probe_trace(spec, 8);
//   gktest::ReplayDifference d = gktest::compare_traces(a, b);
//   EXPECT_TRUE(d.same) << d.message;     // "frame 3: party expected ..."
//   EXPECT_TRUE(gktest::matches_stored_trace("tk1/walk", a));  // tests/replays/tk1/walk.txt
//
// Stored traces are rewritten by the same switch as the goldens
// (GK_REWRITE_GOLDENS=1).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace gktest {

struct ReplaySpec {
    std::vector<std::string> args;  // besides the script and the source's own options
    std::vector<std::string> env;   // "NAME=value" or "NAME" to unset
    std::string script;             // --script steps; none when empty
    std::string program;            // the executable; empty for the test build
};

struct ReplayRecord {
    long index = 0;  // frame, tick or record number
    std::vector<std::pair<std::string, std::string>> fields;
    const std::string *field(const std::string &name) const;
};

struct ReplayTrace {
    std::string unit = "record";  // "frame", "tick" or "record": how records are numbered
    std::vector<ReplayRecord> records;
    bool ok = false;     // every run gave its receipt
    std::string error;   // why not, with the run's exit code and last line
};

ReplayTrace record_boot_probe_trace(const ReplaySpec &spec, int frames);
ReplayTrace record_log_trace(const ReplaySpec &spec, const std::string &prefix);
ReplayTrace record_runtime_probe(const ReplaySpec &spec);

// The log trace and the runtime probe of one run (the probe's variables set
// for it): a test that wants both starts the program once, not twice.
struct ReplayLogAndProbe {
    ReplayTrace log, probe;
};
ReplayLogAndProbe record_log_and_runtime_probe(const ReplaySpec &spec, const std::string &prefix);

// The key=value words of a receipt line ("a=1 b=x,y" -> (a, 1), (b, x,y)).
std::vector<std::pair<std::string, std::string>> receipt_fields(const std::string &line);
// The runtime probe's JSON as flattened fields; false when it is not JSON.
bool flatten_json(const std::string &text, std::vector<std::pair<std::string, std::string>> *fields);

struct ReplayDifference {
    bool same = true;
    long index = -1;  // the first record that differs
    std::string field, expected, actual;
    std::string message;
};

// Fields that name the run's own folders (dataDir, data, source): the same
// run from another folder differs there and nowhere else.
const std::vector<std::string> &replay_volatile_fields();

// The first difference, record by record and field by field, leaving out
// the ignored fields. A trace that is not ok never compares the same.
ReplayDifference compare_traces(const ReplayTrace &expected, const ReplayTrace &actual,
                                const std::vector<std::string> &ignored = replay_volatile_fields());

// A trace as text ("frame 3: a=1 b=2", one line a record, volatile fields
// left out) and back.
std::string trace_text(const ReplayTrace &trace, const std::vector<std::string> &ignored = replay_volatile_fields());
bool parse_trace_text(const std::string &text, ReplayTrace *trace, std::string *error);

// Compares with tests/replays/<name>.txt (or `dir`/<name>.txt), or writes it
// when GK_REWRITE_GOLDENS asks; on a difference the actual trace goes to the
// test's output folder.
::testing::AssertionResult matches_stored_trace(const std::string &name, const ReplayTrace &actual,
                                                const std::string &dir = "", int rewrite = -1);

}  // namespace gktest
