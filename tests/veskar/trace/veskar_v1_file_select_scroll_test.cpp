// The file-select screen's scroll driver on the captured run's code and RAM
// snapshots and scroll traces (veskar_file_select_scroll_run.h), and on
// edits of them, one check each.
#include "veskar/trace/veskar_v1_file_select.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/allocation_hooks.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_words.h"
#include "support/veskar_file_select_scroll_run.h"
#include "support/veskar_row_catalogue.h"
#include "shared/media/admission/veskar_track02_media.h"

namespace {

using gktest::veskar::FileSelectScrollRun;

// A scroll transition record as its binder leaves it accepted; the driver
// reads its head, middle frame and first flag.
VeskarV1FileSelectScrollTransition accepted_transition() {
    // Value-initialised, so the scrolls, digests and counts not set here stay zero. The driver
    // still binds with them at zero, so it asks nothing of those fields.
    VeskarV1FileSelectScrollTransition t{};
    t.ok = 1;
    t.variant = 2;
    std::snprintf(t.track02_md5, sizeof t.track02_md5, "%s", veskar_v1_track02_md5_for_variant(2));
    t.frames[0] = 8579;
    t.frames[1] = 8580;
    t.frames[2] = 8581;
    for (uint32_t &f : t.flags) f = 1;
    return t;
}

// The snapshots go in with their sizes because they may hold zero bytes, the traces as C strings
// that end at their first zero byte. The default record is built afresh for each call and lives
// until the call returns, so a test that wants one field wrong passes its own.
int bind(const FileSelectScrollRun &s, VeskarV1FileSelectScrollDriver *out,
         const VeskarV1FileSelectScrollTransition &t = accepted_transition()) {
    return veskar_v1_raw_loader_trace_bind_file_select_scroll_driver(
        &t, reinterpret_cast<const uint8_t *>(s.code.data()), s.code.size(),
        reinterpret_cast<const uint8_t *>(s.ram.data()), s.ram.size(), s.scroll_ram_trace.c_str(),
        s.scroll_control_trace.c_str(), out);
}

using gktest::veskar::all_zero;

// Cuts a trace into lines without their line feeds; an empty line comes back as an empty string,
// an empty trace as no lines. The last line must end in a line feed as well, because the next
// search starts one past the feed just found.
std::vector<std::string> split(const std::string &trace) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < trace.size()) {
        const size_t end = trace.find('\n', at);
        lines.push_back(trace.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Puts back the line feed that split drops from each line, the last included, so splitting and
// joining an unedited trace gives the same text.
std::string join(const std::vector<std::string> &lines) {
    std::string t;
    for (const std::string &l : lines) t += l + "\n";
    return t;
}

// Write `write` (line write + 1, after the header) of a trace replaced by
// one line (its line feed dropped).
std::string with_write(const std::string &trace, size_t write, const std::string &line) {
    // Index 0 is the header, hence the + 1: write 0 is the second line. A write past the end makes
    // at() throw instead of quietly leaving the trace as it was.
    std::vector<std::string> lines = split(trace);
    lines.at(write + 1) = line.substr(0, line.find('\n'));
    return join(lines);
}

// Text `from` replaced by `to` in write `write` of a trace.
std::string edit_write(const std::string &trace, size_t write, const std::string &from,
                       const std::string &to) {
    // Replaces the first match in that one line only. A pattern that is not there is reported as a
    // failure, since a test expecting a refusal would otherwise run on unedited text and say
    // nothing about the edit.
    std::vector<std::string> lines = split(trace);
    std::string &l = lines.at(write + 1);
    const size_t at = l.find(from);
    if (at == std::string::npos)
        ADD_FAILURE() << "no " << from << " in " << l;
    else
        l.replace(at, from.size(), to);
    return join(lines);
}

// A snapshot with its FNV-1a 32 met again through its last eight bytes, so
// that only the edited bytes differ for the checks.
void reforce(std::string &bytes, uint32_t target) {
    // The last eight bytes are overwritten, so the snapshot needs at least eight and the byte
    // under test must lie before them. The assertion leaves only this helper; the caller goes on
    // with the failure recorded.
    std::vector<size_t> tail;
    for (size_t i = bytes.size() - 8; i < bytes.size(); ++i) tail.push_back(i);
    ASSERT_TRUE(gktest::veskar::fnv_force_quick(bytes, tail, "", target));
}

}  // namespace

TEST(VeskarFileSelectScrollDriver, BindsTheCapturedRunsCodeRamAndTraces) {
    const FileSelectScrollRun &s = gktest::veskar::file_select_scroll_run();
    // The snapshots' digests, recomputed from the writer's bytes.
    EXPECT_EQ(gktest::veskar::fnv1a32(s.code), 0x0408D000u);
    EXPECT_EQ(gktest::veskar::fnv1a32(s.ram), 0x6908B113u);
    VeskarV1FileSelectScrollDriver r;
    // The checks below read the record field by field, which tells nothing once the binding itself
    // has failed, so the test stops here in that case.
    ASSERT_EQ(bind(s, &r), 1);
    EXPECT_EQ(r.ok, 1u);
    EXPECT_EQ(r.variant, 2u);
    EXPECT_STREQ(r.track02_md5, veskar_v1_track02_md5_for_variant(2));
    EXPECT_EQ(r.code_hash, 0x0408D000u);
    EXPECT_EQ(r.ram_hash, 0x6908B113u);
    EXPECT_EQ(r.scroll_variable, 0x2210);
    EXPECT_EQ(r.scroll_load, 0x4993);
    EXPECT_EQ(r.scroll_ram_writer, 0x4184);
    EXPECT_EQ(r.even_control_writer, 0x4A7B);
    EXPECT_EQ(r.odd_control_writer, 0x4A80u);
    // Gathered in one array so that a mismatch is reported by its index. The first phase agrees
    // with itself: 144 steps, 8 frames apart, run from 8522 to 8522 + 143 * 8 = 9666.
    const uint32_t frames[] = {r.first_scroll_ram_frame,
                               r.transport_frame,
                               r.last_scroll_ram_frame,
                               r.last_control_frame,
                               r.frame_step,
                               r.scroll_ram_steps,
                               r.control_steps,
                               r.setup_frame,
                               r.last_second_phase_frame,
                               r.final_frame,
                               r.second_phase_frame_step,
                               r.second_phase_steps};
    const uint32_t expected[] = {8522, 8580, 9666, 9668, 8, 144, 144, 10632, 11274, 11578, 10, 64};
    for (size_t i = 0; i < std::size(frames); ++i) EXPECT_EQ(frames[i], expected[i]) << i;
    // The ranges match the step counts above: 240 - 96 and 144 - 0 are both 144, the steps of the
    // first phase, and 64 - 0 is the 64 steps of the second.
    EXPECT_EQ(r.scroll_values[0], 240);
    EXPECT_EQ(r.scroll_values[1], 96);
    EXPECT_EQ(r.control_values[0], 144);
    EXPECT_EQ(r.control_values[1], 0);
    EXPECT_EQ(r.second_phase_values[0], 64);
    EXPECT_EQ(r.second_phase_values[1], 0);
    EXPECT_EQ(r.second_phase_writers[0], 0x4B1B);
    EXPECT_EQ(r.second_phase_writers[1], 0x4B20);
    for (uint32_t f : r.flags) EXPECT_EQ(f, 1u);
    EXPECT_EQ(r.zero, 0u);
}

// The RAM trace is checked write by write to its line 432 and the control
// trace to 288 and from 2,340 to 2,477; any other line only for its
// sequence number.
TEST(VeskarFileSelectScrollDriver, LinesOutsideThePhasesAreCheckedOnlyForTheirSequence) {
    const FileSelectScrollRun &run = gktest::veskar::file_select_scroll_run();
    const std::string ram_kind = "file_select_scroll_ram_write",
                      control_kind = "file_select_scroll_control_write";
    // Gives a line the sequence number asked for and the same fixed values after it, whichever
    // line it replaces. Such a line binds where only the sequence is looked at and is refused
    // where the content is compared.
    auto ram_line = [&](uint32_t l) {
        return gktest::veskar::scroll_write_line(ram_kind, l, 99, 0x3000, 0x1F1000, 1, 2, 0x7000);
    };
    auto control_line = [&](uint32_t c) {
        return gktest::veskar::scroll_write_line(control_kind, c, 99, 0x3000, 0x1F1000, 1, 2,
                                                 0x7000);
    };
    const struct {
        const char *what;
        bool ram;  // else the control trace
        size_t write;
        bool binds;
    } cases[] = {
        {"RAM line 433", true, 433, true},          {"RAM line 440, the last", true, 440, true},
        {"RAM line 432", true, 432, false},         {"RAM line 431", true, 431, false},
        {"control line 289", false, 289, true},     {"control line 1,300", false, 1300, true},
        {"control line 2,339", false, 2339, true},  {"control line 2,478", false, 2478, true},
        {"control line 288", false, 288, false},    {"control line 287", false, 287, false},
        {"control line 2,340", false, 2340, false}, {"control line 2,401", false, 2401, false},
        {"control line 2,477", false, 2477, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t w = (uint32_t)c.write;
        // A copy for each case, since the run itself is shared by the tests. The reference below
        // points into this copy and picks the trace that the case edits.
        FileSelectScrollRun s = run;
        std::string &trace = c.ram ? s.scroll_ram_trace : s.scroll_control_trace;
        // Other values under the right sequence number.
        trace = with_write(trace, c.write, c.ram ? ram_line(w) : control_line(w));
        VeskarV1FileSelectScrollDriver r;
        EXPECT_EQ(bind(s, &r), c.binds ? 1 : 0);
        // Checked in both directions: a refused record must be zero throughout, and an accepted
        // one must not be.
        EXPECT_EQ(all_zero(r), !c.binds);
        // The right values under another sequence number never bind.
        s = run;
        std::string &again = c.ram ? s.scroll_ram_trace : s.scroll_control_trace;
        // The blanks on both sides make the whole number match, not the start of a longer one.
        // Write 433 now claims to be 434, the number its successor also carries; the last RAM
        // write, 440, claims 441 and leaves a gap.
        again = edit_write(again, c.write, " sequence=" + std::to_string(w) + " ",
                           " sequence=" + std::to_string(w + 1) + " ");
        EXPECT_EQ(bind(s, &r), 0);
        EXPECT_TRUE(all_zero(r));
    }
}

// Whole-trace rules: one header, nothing but writes besides it, enough
// writes to reach the last checked line.
TEST(VeskarFileSelectScrollDriver, TraceHeadersLinesAndLengths) {
    const FileSelectScrollRun &run = gktest::veskar::file_select_scroll_run();
    auto cut = [](const std::string &trace, size_t writes) {
        std::vector<std::string> lines = split(trace);
        lines.resize(writes + 1);
        return join(lines);
    };
    // The headers carry their line feed, so their sizes serve to strip the whole first line and
    // the same strings can be appended as complete lines.
    const std::string ram_header = "source=mednafen-pce-instrumented-file-select-scroll-ram\n";
    const std::string control_header =
        "source=mednafen-pce-instrumented-file-select-scroll-control\n";
    // Each row changes one trace and leaves the other as captured, except the swap, where both
    // traces keep their writes and only the first lines trade places. Appending a lone line feed
    // makes an empty line because the trace already ends in one.
    const struct {
        const char *what;
        std::string ram, control;
        bool binds;
    } cases[] = {
        {"RAM trace to its line 432", cut(run.scroll_ram_trace, 433), run.scroll_control_trace,
         true},
        {"RAM trace to its line 431", cut(run.scroll_ram_trace, 432), run.scroll_control_trace,
         false},
        {"control trace to its line 2,477", run.scroll_ram_trace,
         cut(run.scroll_control_trace, 2478), true},
        {"control trace to its line 2,476", run.scroll_ram_trace,
         cut(run.scroll_control_trace, 2477), false},
        {"second RAM header", run.scroll_ram_trace + ram_header, run.scroll_control_trace, false},
        {"no control header", run.scroll_ram_trace,
         run.scroll_control_trace.substr(control_header.size()), false},
        {"the headers swapped", control_header + run.scroll_ram_trace.substr(ram_header.size()),
         ram_header + run.scroll_control_trace.substr(control_header.size()), false},
        {"an empty line", run.scroll_ram_trace + "\n", run.scroll_control_trace, false},
    };
    // The snapshots stay as captured in the copy, so the result turns on the two traces alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FileSelectScrollRun s = run;
        s.scroll_ram_trace = c.ram;
        s.scroll_control_trace = c.control;
        VeskarV1FileSelectScrollDriver r;
        EXPECT_EQ(bind(s, &r), c.binds ? 1 : 0);
    }
}

// Each routine and RAM byte the driver names is checked for itself, not
// only through the snapshot's digest; and the record before it, and the
// snapshots' sizes, must be right.
TEST(VeskarFileSelectScrollDriver, CodeRamAndTheTransitionRecord) {
    const FileSelectScrollRun &run = gktest::veskar::file_select_scroll_run();
    // Offsets into the snapshots. They agree with the addresses the driver reports: 528 is 0x210,
    // and 0x2000 + 0x210 is the scroll variable 0x2210. Counted from 0x4000, code bytes 373 to 417
    // are 0x4175 to 0x41A1, around the writer 0x4184, and 2828 to 2851 are 0x4B0C to 0x4B23,
    // around 0x4B1B and 0x4B20.
    const struct {
        const char *what;
        bool code;  // else RAM
        size_t at;
    } bytes[] = {
        {"signed_loop's first byte", true, 373},  {"signed_loop's last byte", true, 417},
        {"byr_load's last byte", true, 2462},     {"next_control_loop's first", true, 2828},
        {"next_control_loop's last", true, 2851}, {"position low byte", false, 524},
        {"scroll variable low byte", false, 528}, {"scroll variable high byte", false, 529},
    };
    for (const auto &b : bytes) {
        SCOPED_TRACE(b.what);
        FileSelectScrollRun s = run;
        std::string &snapshot = b.code ? s.code : s.ram;
        // Flipping the lowest bit is certain to change the byte. The digest is met again only
        // afterwards, so that the refusal comes from the check of this byte and not from the
        // snapshot's digest.
        snapshot[b.at] = (char)(snapshot[b.at] ^ 0x01);
        reforce(snapshot, b.code ? 0x0408D000u : 0x6908B113u);
        VeskarV1FileSelectScrollDriver r;
        EXPECT_EQ(bind(s, &r), 0);
        EXPECT_TRUE(all_zero(r));
    }
    // A filler byte changed with the digest met again binds; unmet, not.
    FileSelectScrollRun s = run;
    // Byte 5000 belongs to none of the stretches above. The same edited snapshot is bound twice,
    // before and after its digest is met again, so the digest is the only thing that changes
    // between the two results.
    s.code[5000] = (char)(s.code[5000] ^ 0x40);
    VeskarV1FileSelectScrollDriver r;
    EXPECT_EQ(bind(s, &r), 0);
    reforce(s.code, 0x0408D000u);
    EXPECT_EQ(bind(s, &r), 1);

    // The record is rebuilt before each edit, so that each refusal below answers to one wrong
    // field and not to those left over from the edit before.
    VeskarV1FileSelectScrollTransition t = accepted_transition();
    t.frames[1] = 8579;
    EXPECT_EQ(bind(run, &r, t), 0);
    t = accepted_transition();
    t.flags[0] = 0;
    EXPECT_EQ(bind(run, &r, t), 0);
    t = accepted_transition();
    // Only the digest text changes; the variant number stays 2. The two must belong together for
    // the record to be taken.
    std::snprintf(t.track02_md5, sizeof t.track02_md5, "%s", veskar_v1_track02_md5_for_variant(1));
    EXPECT_EQ(bind(run, &r, t), 0);
    t = accepted_transition();
    t.ok = 0;
    EXPECT_EQ(bind(run, &r, t), 0);

    // The helper passes full sizes and non-null traces, so the cases of a wrong size and a null
    // pointer call the binder directly.
    const auto *code = reinterpret_cast<const uint8_t *>(run.code.data());
    const auto *ram = reinterpret_cast<const uint8_t *>(run.ram.data());
    t = accepted_transition();
    // The buffer is whole and only its stated size is one short, so it is the size that is
    // refused.
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_file_select_scroll_driver(
                  &t, code, run.code.size() - 1, ram, run.ram.size(), run.scroll_ram_trace.c_str(),
                  run.scroll_control_trace.c_str(), &r),
              0);
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_file_select_scroll_driver(
                  &t, code, run.code.size(), ram, run.ram.size(), nullptr,
                  run.scroll_control_trace.c_str(), &r),
              0);
    EXPECT_TRUE(all_zero(r));
    // With no record to fill the binder must return 0 without writing anything, which is why no
    // zero check follows.
    EXPECT_EQ(veskar_v1_raw_loader_trace_bind_file_select_scroll_driver(
                  &t, code, run.code.size(), ram, run.ram.size(), run.scroll_ram_trace.c_str(),
                  run.scroll_control_trace.c_str(), nullptr),
              0);
}

namespace {

// Shared by the hook and the tests, since the hook is a plain function and has nowhere else to
// keep a count. A test sets it to 0 before each binding it wants to count.
int g_allocations_asked = 0;
// Requests are numbered from 0, so -1 matches none and lets each of them succeed.
int g_failing_allocation = -1;
// Counts the frame buffers asked for: a binder that asks has passed every
// check before the composition.
int count_and_fail(int allocation) {
    // Counted before the decision, so a request that is made to fail is included: failing request
    // 1 leaves the count at 2.
    ++g_allocations_asked;
    return allocation == g_failing_allocation;
}

// The transition's inputs from the captured run: its transport record, the
// VDC trace of frame 8,580, the state files of frames 8,579 and 8,581 and
// both frames' snapshots (the same bytes). The synthetic disc's catalogue
// must be installed.
struct TransitionInputs {
    VeskarV1FileSelectTransport transport{};
    // The state files have a field for each frame; in the arrays below, index 0 is frame 8,579 and
    // index 1 is frame 8,581.
    std::string vdc, state_8579, state_8581;
    std::string vram[2], palette[2], sat[2];

    // Passes the transport and the VDC trace first, then the state, VRAM, palette and sprite table
    // of each frame in turn. Being const, it can run on the shared inputs again and again.
    int bind(VeskarV1FileSelectScrollTransition *out) const {
        auto u = [](const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); };
        return veskar_v1_raw_loader_trace_bind_file_select_scroll_transition(
            &transport, vdc.c_str(), state_8579.c_str(), u(vram[0]), vram[0].size(), u(palette[0]),
            palette[0].size(), u(sat[0]), sat[0].size(), state_8581.c_str(), u(vram[1]),
            vram[1].size(), u(palette[1]), palette[1].size(), u(sat[1]), sat[1].size(), out);
    }
};

const TransitionInputs &transition_inputs() {
    // Built once, by the first caller, and kept for the rest of the program. That is why a
    // catalogue must already be installed at the first call: the transport is bound in here.
    static const TransitionInputs inputs = [] {
        TransitionInputs in;
        const std::string &bin = gktest::veskar::disc().us_bin;
        const gktest::veskar::FileSelectRun &run = gktest::veskar::file_select_run();
        if (veskar_v1_raw_loader_trace_bind_file_select_encoded_transport(
                run.cd.c_str(), run.source_write.c_str(), run.read.c_str(), run.single_read.c_str(),
                run.vdc.c_str(), reinterpret_cast<const uint8_t *>(bin.data()), bin.size(),
                veskar_v1_track02_md5_for_variant(2), &in.transport) != 1)
            ADD_FAILURE() << "the captured run's transport does not bind";
        in.vdc = run.vdc;
        // The run has three states, for frames 8,579, 8,580 and 8,581; the middle one is not an
        // input of this binder.
        in.state_8579 = run.state[0];
        in.state_8581 = run.state[2];
        const gktest::veskar::FileSelectSnapshots &f = gktest::veskar::file_select_snapshots();
        for (int i = 0; i < 2; ++i) {
            in.vram[i] = f.vram;
            in.palette[i] = f.palette;
            in.sat[i] = f.sat;
        }
        return in;
    }();
    return inputs;
}

}  // namespace

// Every check before the composition refuses on its own, the binder then
// asking for no frame buffer; a buffer that cannot be allocated fails the
// binding with nothing kept.
TEST(VeskarFileSelectScrollTransition, ChecksBeforeComposingAndFreedBuffers) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    // Must come before transition_inputs, whose first call binds the transport against the
    // installed catalogue.
    ASSERT_TRUE(gktest::veskar::install_disc_catalogue(catalogue, "", &error)) << error;
    const TransitionInputs &good = transition_inputs();
    auto edit_vdc = [&](size_t write, const std::string &from, const std::string &to) {
        return edit_write(good.vdc, write, from, to);
    };
    // The upload is 13 setup writes and 512 data writes, 525 together, so dropping the last line
    // leaves 524 in unbroken sequence.
    std::vector<std::string> vdc_lines = split(good.vdc);
    vdc_lines.pop_back();
    const std::string vdc_524 = join(vdc_lines);
    // The feed goes in just before the register line, right after the one that ends the line
    // above, which makes an empty line there.
    std::string state_8581_with_empty_line = good.state_8581;
    state_8581_with_empty_line.insert(state_8581_with_empty_line.find("vdc="), "\n");
    // The edits are plain function pointers, which cannot capture anything, so text prepared above
    // travels in `text` and is handed to the edit as its second argument.
    const struct {
        const char *what;
        void (*edit)(TransitionInputs &, const std::string &);
        std::string text;
    } cases[] = {
        {"transport of another frame",
         [](TransitionInputs &in, const std::string &) { in.transport.read_frame = 8579; }, ""},
        {"transport's last flag 0",
         [](TransitionInputs &in, const std::string &) { in.transport.flags[5] = 0; }, ""},
        {"transport of the Japanese image",
         [](TransitionInputs &in, const std::string &) {
             std::snprintf(in.transport.track02_md5, sizeof in.transport.track02_md5, "%s",
                           veskar_v1_track02_md5_for_variant(1));
         },
         ""},
        {"state files swapped",
         [](TransitionInputs &in, const std::string &) { std::swap(in.state_8579, in.state_8581); },
         ""},
        {"frame 8,581's state with an empty line",
         [](TransitionInputs &in, const std::string &t) { in.state_8581 = t; },
         state_8581_with_empty_line},
        {"frame 8,581's VRAM one byte off",
         [](TransitionInputs &in, const std::string &) { in.vram[1][0x2000] ^= 1; }, ""},
        {"frame 8,579's palette short",
         [](TransitionInputs &in, const std::string &) { in.palette[0].pop_back(); }, ""},
        {"both sprite tables changed alike",
         [](TransitionInputs &in, const std::string &) { in.sat[0][500] = in.sat[1][500] = 1; },
         ""},
        {"both VRAMs changed alike",
         [](TransitionInputs &in, const std::string &) {
             // Both snapshots stay equal to each other, so comparing the two frames alone would
             // not notice this edit.
             in.vram[0][0x2000] = in.vram[1][0x2000] = 1;
         },
         ""},
        {"the first store to another address",
         [](TransitionInputs &in, const std::string &t) { in.vdc = t; },
         edit_vdc(0, "logical_address=21dd", "logical_address=21dc")},
        {"the third store by another writer",
         [](TransitionInputs &in, const std::string &t) { in.vdc = t; },
         edit_vdc(2, "writer_pc=499f", "writer_pc=49a0")},
        {"a write without its registers",
         [](TransitionInputs &in, const std::string &t) { in.vdc = t; }, edit_vdc(300, " a=", " ")},
        {"524 writes", [](TransitionInputs &in, const std::string &t) { in.vdc = t; }, vdc_524},
        {"a second header", [](TransitionInputs &in, const std::string &t) { in.vdc = t; },
         good.vdc + "source=mednafen-pce-instrumented-file-select-vdc\n"},
    };
    // The hook is set for the whole program, not for one call, so it has to be taken out again at
    // the end of the test.
    vkr_trace_file_select_set_allocation_fault_hook(count_and_fail);
    g_failing_allocation = -1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case edits its own copy. A count still at 0 after the call shows that the refusal
        // came before the composition.
        TransitionInputs in = good;
        c.edit(in, c.text);
        g_allocations_asked = 0;
        VeskarV1FileSelectScrollTransition r;
        EXPECT_EQ(in.bind(&r), 0);
        EXPECT_TRUE(all_zero(r));
        EXPECT_EQ(g_allocations_asked, 0);
    }
    // The unedited inputs bind; the first or the second buffer failing
    // fails the binding and gives back what was taken.
    g_allocations_asked = 0;
    VeskarV1FileSelectScrollTransition bound;
    EXPECT_EQ(good.bind(&bound), 1);
    EXPECT_EQ(g_allocations_asked, 2);
    // Failing request 0 stops the binder with no frame buffer in hand; failing request 1 leaves it
    // with one that it has to free.
    for (int failing : {0, 1}) {
        SCOPED_TRACE(failing);
        g_failing_allocation = failing;
        g_allocations_asked = 0;
        VeskarV1FileSelectScrollTransition r;
#ifdef GKTEST_COUNTS_ALLOCATIONS
        ASSERT_TRUE(gktest::install_allocation_hooks());
        // Counting starts just before the binding and stops just after it, so that the test's own
        // allocations stay out of the figures.
        gktest::start_counting_allocations();
#endif
        const int result = good.bind(&r);
#ifdef GKTEST_COUNTS_ALLOCATIONS
        // The frame buffers and whatever else the checks take, all given
        // back.
        const uint64_t taken = gktest::stop_counting_allocations();
        // A lower bound only, as the checks may allocate too: with request 1 failing, at least the
        // first buffer was taken. The equality below is the real test for a leak.
        EXPECT_GE(taken, (uint64_t)failing);
        EXPECT_EQ(gktest::counted_frees(), taken);
#endif
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(all_zero(r));
        EXPECT_EQ(g_allocations_asked, failing + 1);
    }
    vkr_trace_file_select_set_allocation_fault_hook(nullptr);
}

// The captured run's frames 8,579 and 8,581 bind after its transport, the
// record holding the comparison's findings, and the scroll driver binds
// after that record.
TEST(VeskarFileSelectScrollTransition, TheCapturedRunsFramesBindAndFeedTheDriver) {
    gktest::ScopedTestCatalogue catalogue;
    std::string error;
    ASSERT_TRUE(gktest::veskar::install_disc_catalogue(catalogue, "", &error)) << error;
    const TransitionInputs &in = transition_inputs();
    VeskarV1FileSelectScrollTransition t;
    ASSERT_EQ(in.bind(&t), 1);
    EXPECT_EQ(t.ok, 1u);
    EXPECT_EQ(t.variant, 2u);
    EXPECT_STREQ(t.track02_md5, in.transport.track02_md5);
    EXPECT_EQ(t.frames[0], 8579u);
    EXPECT_EQ(t.frames[1], 8580u);
    EXPECT_EQ(t.frames[2], 8581u);
    EXPECT_EQ(t.scrolls[0], 233);
    EXPECT_EQ(t.scrolls[1], 232);
    EXPECT_EQ(t.writers[0], 0x4993);
    EXPECT_EQ(t.writers[1], 0x4999);
    EXPECT_EQ(t.writers[2], 0x499F);
    EXPECT_EQ(t.vram_hash, 0x832B4D13u);
    EXPECT_EQ(t.palette_hash, 0x5376A91Bu);
    EXPECT_EQ(t.sat_hash, 0xA8007F15u);
    EXPECT_EQ(t.cell_hashes[0], 0xAF183E0Du);
    EXPECT_EQ(t.cell_hashes[1], 0x7622AEE1u);
    EXPECT_EQ(t.cell_palette_hashes[0], 0x68FE4A69u);
    EXPECT_EQ(t.cell_palette_hashes[1], 0x8F1CF573u);
    EXPECT_EQ(t.non_transparent[0], 43047u);
    EXPECT_EQ(t.non_transparent[1], 43087u);
    EXPECT_EQ(t.sprite_cells, 24576u);
    // The bounds below enclose 192 columns and 112 rows, 21,504 cells; 12,644 of them differ
    // between scrolls 233 and 232, none of them under a sprite.
    EXPECT_EQ(t.differing, 12644u);
    EXPECT_EQ(t.differing_with_sprite, 0u);
    EXPECT_EQ(t.columns[0], 32);
    EXPECT_EQ(t.columns[1], 223);
    EXPECT_EQ(t.rows[0], 64);
    EXPECT_EQ(t.rows[1], 175);
    for (uint32_t f : t.flags) EXPECT_EQ(f, 1u);
    EXPECT_EQ(t.zero, 0u);

    VeskarV1FileSelectScrollDriver d;
    // Takes the record just bound in place of the hand-made one, so the two binders are shown to
    // fit together.
    EXPECT_EQ(bind(gktest::veskar::file_select_scroll_run(), &d, t), 1);
    EXPECT_EQ(d.transport_frame, 8580u);
    // One map cell of the middle panel on another palette in both frames'
    // VRAM alike, the VRAM digest met again through bytes no cell uses: the
    // binder composes (asks for both buffers) and the comparison refuses.
    TransitionInputs changed = in;
    // Doubles as the sign that a word was found. That works because the search starts at word 10 *
    // 64 + 4 = 644, so a hit can never give offset 0.
    size_t at = 0;
    // Map row 10, columns 4 to 27, which are screen columns 32 to 223. At scroll 232 the row
    // starts at screen row 80 + 256 - 232 = 104, between the sprites above and below. The first
    // word that is not zero is taken.
    for (size_t w = 10 * 64 + 4; w < 10 * 64 + 28 && !at; ++w) {
        if (changed.vram[0][2 * w] || changed.vram[0][2 * w + 1]) at = 2 * w + 1;
    }
    ASSERT_NE(at, 0u);
    // The palette sits in the top four bits of a map word, so 0x10 in its high byte moves the cell
    // to a neighbouring palette and keeps its tile.
    changed.vram[0][at] = (char)(changed.vram[0][at] ^ 0x10);
    reforce(changed.vram[0], 0x832B4D13u);
    // Copied only after the digest is met again, so that both frames hold the same bytes and both
    // pass the digest check.
    changed.vram[1] = changed.vram[0];
    g_failing_allocation = -1;
    g_allocations_asked = 0;
    vkr_trace_file_select_set_allocation_fault_hook(count_and_fail);
    VeskarV1FileSelectScrollTransition r;
    EXPECT_EQ(changed.bind(&r), 0);
    vkr_trace_file_select_set_allocation_fault_hook(nullptr);
    EXPECT_EQ(g_allocations_asked, 2);
    EXPECT_TRUE(all_zero(r));
}
