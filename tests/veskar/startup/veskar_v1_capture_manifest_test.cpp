// Capture manifests and launch-time evidence: the manifest text and its
// writer, evidence files, the initial-level application on the synthetic
// disc (refused, the launch unchanged), the runtime trace and preflight
// applications on the synthetic captured run, and the Track 02 loader
// receipt.
#include "veskar/startup/veskar_v1_capture_manifest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "shared/media/asset_status_m12.h"
#include "support/veskar_capture_run.h"
#include "shared/media/admission/veskar_direct_m12.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/startup/veskar_v1_launch.h"
#include "veskar/formats/veskar_v1_track02.h"
#include "veskar/formats/veskar_v1_track02_ipl.h"
#include "veskar/view/veskar_vp.h"

namespace {

namespace vk = gktest::veskar;

// Three different digests of valid form: 32 characters, each a lower-case hexadecimal digit. Being
// different, they show up if two digest fields are mixed up.
const std::string kA(32, 'a'), kB(32, 'b'), kC(32, 'c');

std::string manifest_text(const std::string &track02, const std::string &track02_md5, const std::string &card,
                          const std::string &card_md5, const std::string &trace, const std::string &trace_md5) {
    return "VESKAR_CAPTURE_MANIFEST_V2\ntrack02_path=" + track02 + "\ntrack02_md5=" + track02_md5 +
           "\nsystem_card_path=" + card + "\nsystem_card_md5=" + card_md5 + "\nloader_trace_path=" + trace +
           "\nloader_trace_md5=" + trace_md5;
}

std::string plain() { return manifest_text("/d/t.bin", kA, "/d/card.pce", kB, "/d/trace.txt", kC); }

// Every refusal names the line that failed and why.
TEST(VeskarCaptureManifest, TheTextIsTakenExactly) {
    std::string upper = kA;
    upper[5] = 'A';
    const char *const bad_md5 = "the MD5 is not 32 lower-case hexadecimal digits";
    struct Case {
        const char *what;
        std::string text;
        int ok;
        std::string why;
    } const cases[] = {
        {"no final line feed", plain(), 1, ""},
        {"one", plain() + "\n", 1, ""},
        {"two", plain() + "\n\n", 1, ""},
        {"three", plain() + "\n\n\n", 0, "text after line 7"},
        {"text after", plain() + "\nx", 0, "text after line 7"},
        {"upper-case digest", manifest_text("/d/t.bin", upper, "/c", kB, "/t", kC), 0, std::string("line 3: ") + bad_md5},
        {"short digest", manifest_text("/d/t.bin", kA.substr(1), "/c", kB, "/t", kC), 0,
         std::string("line 3: ") + bad_md5},
        {"long digest", manifest_text("/d/t.bin", kA + "a", "/c", kB, "/t", kC), 0, std::string("line 3: ") + bad_md5},
        {"a short card digest", manifest_text("/d/t.bin", kA, "/c", kB.substr(2), "/t", kC), 0,
         std::string("line 5: ") + bad_md5},
        {"empty path", manifest_text("", kA, "/c", kB, "/t", kC), 0, "line 2: the value is empty"},
        {"an empty trace digest", manifest_text("/d/t.bin", kA, "/c", kB, "/t", ""), 0, "line 7: the value is empty"},
        {"255-character path", manifest_text(std::string(255, 'p'), kA, "/c", kB, "/t", kC), 1, ""},
        {"256-character path", manifest_text(std::string(256, 'p'), kA, "/c", kB, "/t", kC), 0,
         "line 2: the path is longer than 255 characters"},
        {"control character", manifest_text("/d/t\x01.bin", kA, "/c", kB, "/t", kC), 0,
         "line 2: the path holds a control character"},
        {"delete character", manifest_text("/d/t.bin", kA, "/c\x7f", kB, "/t", kC), 0,
         "line 4: the path holds a control character"},
        {"carriage return", manifest_text("/d/t.bin", kA, "/c", kB, "/t\r", kC), 0,
         "line 6: the path holds a control character"},
        {"wrong heading", "VESKAR_CAPTURE_MANIFEST_V1" + plain().substr(26), 0,
         "line 1 is not VESKAR_CAPTURE_MANIFEST_V2"},
        {"keys out of order",
         "VESKAR_CAPTURE_MANIFEST_V2\ntrack02_md5=" + kA + "\ntrack02_path=/d/t.bin\nsystem_card_path=/c\n"
         "system_card_md5=" + kB + "\nloader_trace_path=/t\nloader_trace_md5=" + kC,
         0, "line 2 does not start with track02_path="},
        {"missing line", "VESKAR_CAPTURE_MANIFEST_V2\ntrack02_path=/d/t.bin\ntrack02_md5=" + kA, 0,
         "line 4 does not start with system_card_path="},
    };
    for (const Case &c : cases) {
        VeskarV1CaptureManifest m;
        // Filling the record with a nonzero pattern shows that the parser writes its result
        // itself. Left untouched, valid would be neither 0 nor 1 and the path would not start with
        // a zero.
        std::memset(&m, 0x5A, sizeof m);
        EXPECT_EQ(veskar_v1_capture_manifest_parse(c.text.c_str(), &m), c.ok) << c.what;
        EXPECT_EQ(m.valid, c.ok) << c.what;
        char why[160];
        // Both entry points must agree on every text; this one also gives the reason, which has to
        // be empty on success.
        EXPECT_EQ(veskar_v1_capture_manifest_parse_why(c.text.c_str(), &m, why, sizeof why), c.ok) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        if (!c.ok) {
            EXPECT_EQ(m.track02_path[0], '\0') << c.what;  // cleared, not half-filled
        }
    }
}

TEST(VeskarCaptureManifest, TheWriterReadsBackAndMatchesOnlyItsOwnInputs) {
    VeskarV1CaptureManifest m;
    // The extra line feed is accepted but not kept: the writer's text below equals plain(), which
    // has none.
    ASSERT_EQ(veskar_v1_capture_manifest_parse((plain() + "\n").c_str(), &m), 1);
    EXPECT_STREQ(m.loader_trace_md5, kC.c_str());
    char text[1024];
    ASSERT_EQ(veskar_v1_capture_manifest_write(&m, text, sizeof text), 1);
    EXPECT_EQ(std::string(text), plain());
    VeskarV1CaptureManifest back;
    ASSERT_EQ(veskar_v1_capture_manifest_parse(text, &back), 1);
    // Compares every byte, including those behind the end of each string. Neither record is
    // initialised here, so this holds only if the parser sets the whole structure.
    EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);
    EXPECT_EQ(veskar_v1_capture_manifest_write(&m, text, std::strlen(text)), 0);  // no room for the zero

    EXPECT_EQ(veskar_v1_capture_manifest_matches(&m, "/d/t.bin", kA.c_str(), "/d/card.pce", kB.c_str(),
                                                 "/d/trace.txt", kC.c_str()),
              1);
    // To the file system this is the same file, but the match compares path texts, so a different
    // spelling fails.
    EXPECT_EQ(veskar_v1_capture_manifest_matches(&m, "/d/./t.bin", kA.c_str(), "/d/card.pce", kB.c_str(),
                                                 "/d/trace.txt", kC.c_str()),
              0);
    // Only the card's digest differs here, kC in place of kB, so a single wrong field is enough to
    // refuse.
    EXPECT_EQ(veskar_v1_capture_manifest_matches(&m, "/d/t.bin", kA.c_str(), "/d/card.pce", kC.c_str(),
                                                 "/d/trace.txt", kC.c_str()),
              0);
    VeskarV1CaptureManifest invalid = m;
    // The fields are all still good; the cleared mark alone must stop the writer.
    invalid.valid = 0;
    EXPECT_EQ(veskar_v1_capture_manifest_write(&invalid, text, sizeof text), 0);

    const char *cursor = "key=value\nnext";
    char field[6];
    // The refused copy must leave the cursor where it was, since the next call reads the same
    // field from the same start. On success the cursor moves past the line feed to "next".
    EXPECT_EQ(veskar_v1_capture_manifest_copy_field(&cursor, "key=", field, 5), 0);  // five need six
    EXPECT_EQ(veskar_v1_capture_manifest_copy_field(&cursor, "key=", field, sizeof field), 1);
    EXPECT_STREQ(field, "value");
    EXPECT_STREQ(cursor, "next");
}

TEST(VeskarEvidenceFile, OnlyRegularFilesWithinTheLimitAreRead) {
    gktest::TempDir dir;
    ASSERT_TRUE(gktest::write_file(dir.file("four"), "abcd"));
    ASSERT_TRUE(gktest::write_file(dir.file("empty"), ""));
    // The limit is inclusive: four bytes pass a limit of 4 and fail a limit of 3. An empty file, a
    // folder and a missing file give no text whatever the limit.
    struct Case {
        std::string path;
        size_t limit;
        bool read;
    } const cases[] = {
        {dir.file("four"), 4, true}, {dir.file("four"), 3, false}, {dir.file("empty"), 10, false},
        {dir.path(), 4096, false},   {dir.file("missing"), 10, false},
    };
    for (const Case &c : cases) {
        // Starts at 99 so that the 0 expected after a refusal is known to have been written by the
        // reader.
        size_t n = 99;
        char *text = veskar_v1_boot_read_evidence_file(c.path.c_str(), c.limit, &n);
        EXPECT_EQ(text != nullptr, c.read) << c.path << " " << c.limit;
        EXPECT_EQ(n, c.read ? 4u : 0u);
        if (text) {
            // The comparison relies on a zero after the four bytes, which the reader adds and does
            // not count in n.
            EXPECT_STREQ(text, "abcd");
        }
        // The caller owns the text and releases it with free, which accepts the null of a refused
        // read.
        std::free(text);
    }
}

// The disc folders are built once for the suite and shared, while each test gets its own
// catalogue, temporary folder and launch. Tests may therefore change the launch but should leave
// the files under data as they are.
class VeskarLaunchEvidence : public ::testing::Test {
protected:
    // A fixture derived from this one inherits the function, so its suite builds the folders again
    // after the earlier suite has deleted them.
    static void SetUpTestSuite() {
        data = new gktest::TempDir;
        ASSERT_TRUE(vk::write_us_bin_cue(data->file("us")));
        ASSERT_TRUE(vk::write_us_iso(data->file("iso")));
    }
    static void TearDownTestSuite() {
        delete data;
        // Cleared so that no pointer to the deleted folder is left between suites.
        data = nullptr;
    }
    void SetUp() override {
        std::string error;
        // The catalogue goes in before the launch is made, because the launch has to recognise the
        // disc by its digest.
        ASSERT_TRUE(catalogue.install(vk::catalogue_text(), &error)) << error;
        testing::internal::CaptureStdout();
        const int ok = veskar_v1_boot_startup_launch_alloc(data->file("us").c_str(), nullptr, nullptr, nullptr,
                                                           launch.get());
        // The capture is closed before the result is asserted; a failing ASSERT returns at once
        // and would otherwise leave stdout captured.
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(ok, 1);
        // Path and digest are kept as the launch found them, so the manifests the tests write name
        // the disc exactly as the profile does.
        track02 = launch->profile->graphics_path;
        md5 = launch->profile->graphics_md5;
        // This card is in no catalogue the tests install, and the trace below only mentions a
        // dispatch and a read. Both can be hashed and named correctly and still prove nothing
        // about the disc.
        ASSERT_TRUE(gktest::write_file(dir.file("card.pce"), std::string(8192, 'C')));
        ASSERT_TRUE(gktest::write_file(dir.file("trace.txt"), "E009 dispatch\nread sector 1248\n"));
    }
    void TearDown() override { veskar_v1_boot_startup_launch_cleanup(launch.get()); }
    // The digests of card and trace are computed from their contents, so a manifest made here is
    // refused for what the files are and not for a wrong digest.
    std::string manifest_for(const std::string &track_path, const std::string &trace) const {
        return manifest_text(track_path, md5, dir.file("card.pce"), gktest::md5_of(std::string(8192, 'C')), trace,
                             gktest::md5_of(read(trace)));
    }
    static std::string read(const std::string &path) {
        std::string s;
        gktest::read_file(path, &s);
        return s;
    }
    static gktest::TempDir *data;
    gktest::ScopedTestCatalogue catalogue;
    gktest::TempDir dir;
    std::unique_ptr<VeskarV1Launch> launch = std::make_unique<VeskarV1Launch>();
    std::string track02, md5;
};

gktest::TempDir *VeskarLaunchEvidence::data = nullptr;

TEST_F(VeskarLaunchEvidence, ManifestsNotBindingTheDiscAreRefusedAndTheLaunchKeptAsItWas) {
    const vk::CaptureRun &run = vk::capture_run();
    std::string error;
    // Replaces the catalogue from SetUp with one that also knows the run's System Card. Without it
    // the rows using run-card.pce would stop at the card and never reach the trace.
    ASSERT_TRUE(catalogue.install(vk::catalogue_text() + vk::capture_run_catalogue_statements(run), &error)) << error;
    // The length is given because a string built from the literal alone would end at the zero
    // byte: 4 + 1 + 4 = 9.
    ASSERT_TRUE(gktest::write_file(dir.file("zero.txt"), std::string("E009\0read", 9)));
    ASSERT_TRUE(gktest::write_file(dir.file("run-card.pce"), run.system_card));
    const std::string dotted = data->file("us/./" + std::string(vk::kUsTrack02));
    // The run's card with a trace that binds nothing to the disc.
    auto with_card = [&](const std::string &track_path, const std::string &trace) {
        return manifest_text(track_path, md5, dir.file("run-card.pce"), gktest::md5_of(run.system_card), trace,
                             gktest::md5_of(read(trace)));
    };
    const std::string manifest = dir.file("manifest.txt");
    const std::string trace = dir.file("trace.txt");
    const std::string card_md5 = gktest::md5_of(run.system_card);
    // The codes follow the order of the checks: 2 for the manifest's text or a mismatch with the
    // disc, 3 for a card or trace file that is missing, unknown or of another digest, 4 for a zero
    // byte in the trace, 5 for a trace that does not bind. The unknown card comes with a trace
    // that would fail too, and 3 wins. Reasons for code 2 start with the manifest's path, the
    // others with the line.
    struct Case {
        const char *what;
        std::string text;
        int refusal;
        std::string why;  // the whole reason the refusal gives
    } const cases[] = {
        {"a trace of no loader read", with_card(track02, trace), 5,
         "line 6: " + trace + " does not trace this disc's loader reading its initial level"},
        {"the same, two line feeds", with_card(track02, trace) + "\n\n", 5,
         "line 6: " + trace + " does not trace this disc's loader reading its initial level"},
        {"a trace holding a zero byte", with_card(track02, dir.file("zero.txt")), 4,
         "line 6: " + dir.file("zero.txt") + " holds a zero byte"},
        // Any spelling of the disc's Track 02 names it: the manifest binds
        // the file, and the trace is what refuses.
        {"the same file spelled differently", with_card(dotted, trace), 5,
         "line 6: " + trace + " does not trace this disc's loader reading its initial level"},
        {"another file", with_card(trace, trace), 2,
         manifest + ": line 2 names " + trace + ", not the disc's Track 02 " + track02},
        {"another disc's digest",
         manifest_text(track02, kA, dir.file("run-card.pce"), card_md5, trace, gktest::md5_of(read(trace))), 2,
         manifest + ": line 3 names " + kA + ", not the disc's Track 02 MD5 " + md5},
        {"three line feeds", with_card(track02, trace) + "\n\n\n", 2, manifest + ": text after line 7"},
        {"a card other than the catalogue's", manifest_for(track02, trace), 3,
         "line 4: " + dir.file("card.pce") + " is not a System Card image the catalogue knows"},
        {"a wrong card digest",
         manifest_text(track02, md5, dir.file("card.pce"), kB, trace, gktest::md5_of(read(trace))), 3,
         "line 5 names " + kB + ", but " + dir.file("card.pce") + " has the MD5 " +
             gktest::md5_of(std::string(8192, 'C'))},
        {"a wrong trace digest", manifest_text(track02, md5, dir.file("run-card.pce"), card_md5, trace, kC), 3,
         "line 7 names " + kC + ", but " + trace + " has the MD5 " + gktest::md5_of(read(trace))},
        {"a card that is not there",
         manifest_text(track02, md5, dir.file("nowhere.pce"), card_md5, trace, gktest::md5_of(read(trace))), 3,
         "line 4: " + dir.file("nowhere.pce") + " does not exist"},
        {"a trace that is a folder",
         manifest_text(track02, md5, dir.file("run-card.pce"), card_md5, dir.path(), kC), 3,
         "line 6: " + dir.path() + " is not a file"},
    };
    // A copy of the profile as the launch made it, against which every row is compared.
    auto before = std::make_unique<VeskarV1BootProfile>(*launch->profile);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(gktest::write_file(manifest, c.text));
        auto copy = std::make_unique<VeskarV1BootProfile>();
        // Works from the unchanged profile and puts its result in a separate copy, so the code can
        // be asked for without touching the launch.
        EXPECT_EQ(veskar_v1_boot_initial_level_manifest_refusal(launch->profile, manifest.c_str(), copy.get()),
                  c.refusal);
        char why[640];
        EXPECT_EQ(veskar_v1_boot_startup_launch_apply_capture_manifest_why(launch.get(), manifest.c_str(), why,
                                                                           sizeof why),
                  0);
        // The whole text is compared, so a row also fails if the right code comes with a reason
        // naming the wrong line or file.
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(veskar_v1_boot_startup_launch_apply_track02_initial_level_capture_manifest_from_file(
                      launch.get(), dir.file("manifest.txt").c_str()),
                  0);
        // Checked after both ways of applying the manifest, so a change left behind by either of
        // them shows here.
        EXPECT_EQ(std::memcmp(before.get(), launch->profile, sizeof *before), 0);
    }
    // A manifest file that is not there, or is empty, says so.
    char why[640];
    EXPECT_EQ(veskar_v1_boot_startup_launch_apply_capture_manifest_why(launch.get(), dir.file("none.txt").c_str(),
                                                                       why, sizeof why),
              0);
    // With no text to read there is no line to name, so the reason consists of the path and what
    // is wrong with it.
    EXPECT_EQ(std::string(why), dir.file("none.txt") + " does not exist");
    ASSERT_TRUE(gktest::write_file(dir.file("empty.txt"), ""));
    EXPECT_EQ(veskar_v1_boot_startup_launch_apply_capture_manifest_why(launch.get(), dir.file("empty.txt").c_str(),
                                                                       why, sizeof why),
              0);
    EXPECT_EQ(std::string(why), dir.file("empty.txt") + " is empty");
    // The manifest itself is sound: read against the profile it is taken.
    ASSERT_TRUE(gktest::write_file(dir.file("manifest.txt"), manifest_for(track02, dir.file("trace.txt"))));
    VeskarV1CaptureManifest m;
    // This step checks the manifest's form and that it names the disc, not the card or the trace.
    // It accepts the manifest that the table above refuses with code 3 because of its card.
    EXPECT_EQ(veskar_v1_boot_runtime_capture_manifest_from_file(launch->profile, dir.file("manifest.txt").c_str(), &m),
              1);
    EXPECT_EQ(m.track02_path, track02);
    // Reading a manifest admits nothing by itself: the profile still has no hand-off and both
    // gates stay closed.
    EXPECT_EQ(veskar_v1_boot_track02_runtime_trace_allows_soul_room_handoff(launch->profile), 0);
    EXPECT_EQ(veskar_v1_boot_track02_capture_admission_allows_initial_level(launch->profile, launch->asset->track02,
                                                                             launch->asset->track02_size, 1, 0),
              0);
}

// The captured run's manifest binds the initial-level hand-off into the
// profile; the soul-room check then passes, yet the initial level is still
// never admitted from a capture.
TEST_F(VeskarLaunchEvidence, TheCapturedRunsManifestBindsTheInitialLevelHandoff) {
    const vk::CaptureRun &run = vk::capture_run();
    std::string error;
    // The run's card has to be known before its manifest is applied, so the larger catalogue is
    // installed first.
    ASSERT_TRUE(catalogue.install(vk::catalogue_text() + vk::capture_run_catalogue_statements(run), &error)) << error;
    ASSERT_TRUE(vk::write_capture_run(dir.file("run"), run));
    // The manifest is written with the path the launch resolved, since it must name this disc's
    // Track 02.
    ASSERT_TRUE(vk::write_capture_manifest(dir.file("run"), run, vk::Edition::Us, track02));
    ASSERT_EQ(veskar_v1_boot_startup_launch_apply_track02_initial_level_capture_manifest_from_file(
                  launch.get(), dir.file("run/us-capture-manifest.txt").c_str()),
              1);
    const VeskarV1BootProfile &p = *launch->profile;
    const VeskarV1InitialLevelHandoff &h = p.handoff;
    EXPECT_EQ(veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(&h), 1);
    EXPECT_EQ(h.e009_record, 2898u);
    EXPECT_EQ(h.payload_bytes, 2048u);
    // The two parts fill the payload without a gap: the envelope ends at 276 + 876 = 1152, where
    // the second part starts, and that ends at 1152 + 896 = 2048, the payload's size.
    EXPECT_EQ(h.envelope.offset, 276u);
    EXPECT_EQ(h.envelope.length, 876u);
    EXPECT_EQ(h.post.offset, 1152u);
    EXPECT_EQ(h.post.length, 896u);
    EXPECT_EQ(std::string(h.loader_trace_md5), gktest::md5_of(run.us_coalesced));
    EXPECT_EQ(p.runtime_trace_admitted, 1u);
    // Slot 0 holds the System Card's digest, not the trace's; the trace's own digest is in the
    // hand-off checked above.
    EXPECT_EQ(std::string(p.trace_md5[0]), gktest::md5_of(run.system_card));
    EXPECT_EQ(veskar_v1_boot_track02_runtime_trace_allows_soul_room_handoff(&p), 1);
    // The two gates are separate: the same profile opens the soul-room check and is still refused
    // here.
    EXPECT_EQ(veskar_v1_boot_track02_capture_admission_allows_initial_level(&p, launch->asset->track02,
                                                                             launch->asset->track02_size, 1, 0),
              0);
}

TEST_F(VeskarLaunchEvidence, TheJapaneseRunsManifestBindsTheJapaneseBin) {
    const vk::CaptureRun &run = vk::capture_run();
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text() + vk::capture_run_catalogue_statements(run), &error)) << error;
    ASSERT_TRUE(vk::write_jp(dir.file("jp")));
    // The fixture's launch is bound to the US disc, so this test needs a second one of its own.
    auto jp = std::make_unique<VeskarV1Launch>();
    testing::internal::CaptureStdout();
    // The Track 02 path and its digest are passed in, so this launch takes the caller-verified way
    // and not the folder scan of SetUp.
    const int ok = veskar_v1_boot_startup_launch_alloc(dir.file("jp").c_str(),
                                                       dir.file("jp/" + std::string(vk::kJpTrack02)).c_str(),
                                                       veskar_v1_track02_md5_for_variant(1), nullptr, jp.get());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(ok, 1);
    ASSERT_TRUE(vk::write_capture_run(dir.file("run"), run));
    ASSERT_TRUE(vk::write_capture_manifest(dir.file("run"), run, vk::Edition::Jp, jp->profile->graphics_path));
    EXPECT_EQ(veskar_v1_boot_startup_launch_apply_track02_initial_level_capture_manifest_from_file(
                  jp.get(), dir.file("run/jp-capture-manifest.txt").c_str()),
              1);
    // The record number is the same as in the US run, so the variant is what shows that the
    // hand-off belongs to the Japanese disc.
    EXPECT_EQ(jp->profile->handoff.variant, 1u);
    EXPECT_EQ(jp->profile->handoff.e009_record, 2898u);
    EXPECT_EQ(veskar_v1_boot_track02_runtime_trace_allows_soul_room_handoff(jp->profile), 1);
    // The US run's manifest does not bind to the Japanese disc.
    ASSERT_TRUE(vk::write_capture_manifest(dir.file("run"), run, vk::Edition::Us, jp->profile->graphics_path));
    // The manifest was written with the Japanese disc's own path, so the path cannot be the cause;
    // the refusal comes from what else the US run's manifest carries.
    EXPECT_EQ(veskar_v1_boot_startup_launch_apply_track02_initial_level_capture_manifest_from_file(
                  jp.get(), dir.file("run/us-capture-manifest.txt").c_str()),
              0);
    // TearDown releases only the fixture's launch, so this one has to be cleaned up here.
    veskar_v1_boot_startup_launch_cleanup(jp.get());
}

// A captured run's trace changed in one way each: the manifest names the
// changed trace under its own MD5, so only the binding can refuse it, and
// the launch is left byte for byte as it was.
TEST_F(VeskarLaunchEvidence, ACapturedTraceThatStraysIsRefusedAndTheLaunchKept) {
    const vk::CaptureRun &run = vk::capture_run();
    std::string error;
    ASSERT_TRUE(catalogue.install(vk::catalogue_text() + vk::capture_run_catalogue_statements(run), &error)) << error;
    ASSERT_TRUE(vk::write_capture_run(dir.file("run"), run));
    const std::string &t = run.us_coalesced;
    // Returns the text from the first match up to and including its line feed: a match at 100 with
    // the line feed at 140 gives 140 + 1 - 100 = 41 characters. A prefix that does not occur makes
    // substr throw, so a renamed kind fails loudly.
    auto line = [&](const std::string &prefix) {
        const size_t at = t.find(prefix);
        return t.substr(at, t.find('\n', at) + 1 - at);
    };
    // Exchanges two pieces of text, of which a must come first. After a has been overwritten by b,
    // the search for the original b starts behind the new one, or it would find the copy just
    // written. "A x B" becomes "B x B" and then "B x A".
    auto swap = [](std::string s, const std::string &a, const std::string &b) {
        const size_t i = s.find(a);
        s.replace(i, a.size(), b);
        const size_t j = s.find(b, i + b.size());
        s.replace(j, b.size(), a);
        return s;
    };
    auto with = [](std::string s, const std::string &from, const std::string &to) {
        // Replaces every occurrence and goes on behind the inserted text, so a replacement that
        // contains the searched text cannot loop forever. A text without any match is returned
        // unchanged.
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
        return s;
    };
    // The space at the end closes the kind's name, so a longer kind starting with the same letters
    // is not picked up.
    const std::string dispatch = line("later_system_card_e009_dispatch "), raw = line("cd_interface_raw_sector_read ");
    // Each row breaks one rule of the trace. For the unknown record both fields move together, c33
    // to c34 and cl 33 to 34, so the record's last two digits still agree with cl and only the
    // missing entry is left to refuse it. The NUL row is stopped earlier, with code 4, before the
    // trace is bound.
    struct Case {
        const char *what;
        std::string trace;
        int refusal;
    } const cases[] = {
        {"the header twice", "source=mednafen-pce-instrumented-coalesced\n" + t, 5},
        {"a kind twice", t + line("later_system_card_e009_return "), 5},
        {"the raw-sector read before the dispatch", swap(t, dispatch, raw), 5},
        {"a one-digit sector count", with(t, "sector_count=01 ", "sector_count=1 "), 5},
        {"an E009 record no manifest entry names", with(with(t, "record=c33", "record=c34"), "cl=33", "cl=34"), 5},
        {"a trace holding a NUL", t + std::string(1, '\0'), 4},
    };
    auto before = std::make_unique<VeskarV1BootProfile>(*launch->profile);
    // The launch reaches its profile through a pointer, so its own bytes do not cover the
    // profile's contents. That is why the two are saved and compared separately.
    const std::string launch_before(reinterpret_cast<const char *>(launch.get()), sizeof *launch);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Guards the edits themselves: if a searched text no longer occurred, the trace would come
        // back unchanged and the row would test nothing.
        ASSERT_NE(c.trace, t);
        ASSERT_TRUE(gktest::write_file(dir.file("run/changed.txt"), c.trace));
        ASSERT_TRUE(gktest::write_file(dir.file("manifest.txt"),
                                       vk::capture_manifest_text(track02, vk::disc().us_bin,
                                                                 dir.file("run/system-card.pce"), run.system_card,
                                                                 dir.file("run/changed.txt"), c.trace)));
        auto copy = std::make_unique<VeskarV1BootProfile>();
        EXPECT_EQ(veskar_v1_boot_initial_level_manifest_refusal(launch->profile, dir.file("manifest.txt").c_str(),
                                                                copy.get()),
                  c.refusal);
        EXPECT_EQ(veskar_v1_boot_startup_launch_apply_track02_initial_level_capture_manifest_from_file(
                      launch.get(), dir.file("manifest.txt").c_str()),
                  0);
        EXPECT_EQ(std::memcmp(before.get(), launch->profile, sizeof *before), 0);
        // The raw bytes include the launch's pointers, so putting another profile in place would
        // show as well as a changed field.
        EXPECT_EQ(std::memcmp(launch_before.data(), launch.get(), launch_before.size()), 0);
    }
}

TEST_F(VeskarLaunchEvidence, TraceAndPreflightEvidenceIsRefused) {
    const std::string card_md5 = gktest::md5_of(std::string(8192, 'C'));
    const std::string trace_md5 = gktest::md5_of(read(dir.file("trace.txt")));
    VeskarV1RuntimeTraceIntake intake;
    // This check asks only whether each file has its declared digest, so it accepts files that
    // prove nothing about the loader.
    EXPECT_EQ(veskar_v1_boot_runtime_trace_files_match_declared_hashes(
                  track02.c_str(), md5.c_str(), dir.file("card.pce").c_str(), card_md5.c_str(),
                  dir.file("trace.txt").c_str(), trace_md5.c_str()),
              1);
    // The card is declared with the trace's digest; one wrong pair out of three is enough to fail.
    EXPECT_EQ(veskar_v1_boot_runtime_trace_files_match_declared_hashes(
                  track02.c_str(), md5.c_str(), dir.file("card.pce").c_str(), trace_md5.c_str(),
                  dir.file("trace.txt").c_str(), trace_md5.c_str()),
              0);
    EXPECT_EQ(veskar_v1_boot_track02_runtime_trace_intake_from_files(
                  track02.c_str(), md5.c_str(), dir.file("card.pce").c_str(), card_md5.c_str(),
                  dir.file("trace.txt").c_str(), trace_md5.c_str(), &intake),
              0);
    // The intake records how far it got: the digests agreed, but the trace text is not a complete
    // run. A caller can thus tell a wrong file from a useless one although both return 0.
    EXPECT_EQ(intake.hashes_matched, 1u);
    EXPECT_EQ(intake.complete, 0u);
    EXPECT_EQ(veskar_v1_boot_startup_launch_apply_track02_runtime_trace_from_files(
                  launch.get(), dir.file("card.pce").c_str(), card_md5.c_str(), dir.file("trace.txt").c_str(),
                  trace_md5.c_str()),
              0);
    EXPECT_EQ(launch->profile->runtime_trace_admitted, 0u);

    // Taken by value before the call, so the comparison below sees any change to the receipt.
    const VeskarV1StartupHostReceipt host = launch->host_receipt;
    // A lone status line is not a whole preflight receipt. The refusal must leave the error at 0
    // and the host receipt alone, unlike a complete text, which sets both.
    EXPECT_EQ(veskar_v1_boot_startup_launch_apply_irq2_preflight_receipt(launch.get(), "status=ready"), 0);
    EXPECT_EQ(launch->error, 0);
    EXPECT_EQ(std::memcmp(&host, &launch->host_receipt, sizeof host), 0);

    VeskarV1RawMediaGraphicsReceipt raw;
    // Without a trace the result is 0, yet the receipt is filled in: it carries the disc's variant
    // and a text saying what is still needed. The return value and filled therefore answer
    // different questions.
    EXPECT_EQ(veskar_v1_boot_startup_raw_media_graphics_receipt_from_loader_trace(&launch->media_receipt, nullptr,
                                                                                  &raw),
              0);
    EXPECT_EQ(raw.filled, 1u);
    EXPECT_EQ(raw.variant, 2);
    EXPECT_STREQ(raw.status_text, "TRACK02 RAW MEDIA RECEIPT REQUIRED");
    // The receipt still holds filled = 1 from the call above, so the 0 expected next proves that a
    // missing media receipt clears it.
    EXPECT_EQ(veskar_v1_boot_startup_raw_media_graphics_receipt_from_loader_trace(nullptr, nullptr, &raw), 0);
    EXPECT_EQ(raw.filled, 0u);
}

// The return value 1 says that the text was taken, not that the launch may go on: even the status
// "ready" leaves the error at -5. The second row is applied to the same launch, so a later receipt
// must replace the texts of the earlier one.
TEST_F(VeskarLaunchEvidence, APreflightTextEndsTheLaunchShowingItsStatus) {
    const struct {
        int status;
        const char *name;
    } cases[] = {{10, "ready"}, {8, "trace_missing"}};
    for (const auto &c : cases) {
        ASSERT_EQ(veskar_v1_boot_startup_launch_apply_irq2_preflight_receipt(launch.get(),
                                                                             vk::preflight_text(c.status).c_str()),
                  1)
            << c.name;
        EXPECT_EQ(launch->irq2_preflight.status, (uint32_t)c.status);
        EXPECT_EQ(launch->irq2_preflight.tag, 0x564B5046u);
        EXPECT_STREQ(launch->host_receipt.label, "IRQ2 PREFLIGHT");
        EXPECT_STREQ(launch->host_receipt.inspect_label, "IRQ2 PREFLIGHT");
        // The shown message is the status by name, and the label and text for inspection repeat
        // the same pair.
        EXPECT_STREQ(launch->host_receipt.message, c.name);
        EXPECT_STREQ(launch->host_receipt.inspect_text, c.name);
        EXPECT_EQ(launch->error, -5);
    }
}

TEST_F(VeskarLaunchEvidence, TheSyntheticRuntimeTraceIsAdmittedOnlyUnderItsDigests) {
    const vk::CaptureRun &run = vk::capture_run();
    std::string error;
    // The System Card of the run must be in the catalogue, or the trace could not be admitted
    // under any digest.
    ASSERT_TRUE(catalogue.install(vk::catalogue_text() + vk::capture_run_catalogue_statements(run), &error)) << error;
    ASSERT_TRUE(vk::write_capture_run(dir.file("run"), run));
    const std::string card = dir.file("run/system-card.pce"), capture = dir.file("run/us-dynamic-cd-read.txt");
    const std::string card_md5 = gktest::md5_of(run.system_card), capture_md5 = gktest::md5_of(run.us_capture);

    // Declared under another digest: refused, and nothing of the launch moves.
    const std::string before(reinterpret_cast<const char *>(launch.get()), sizeof *launch);
    // The profile is saved apart from the launch, whose bytes hold only the pointer to it.
    const std::string profile_before(reinterpret_cast<const char *>(launch->profile), sizeof *launch->profile);
    // The capture is declared with the card's digest. Nothing may be stored before all digests
    // have been checked, or the comparisons below would find a half-applied trace.
    EXPECT_EQ(veskar_v1_boot_startup_launch_apply_track02_runtime_trace_from_files(
                  launch.get(), card.c_str(), card_md5.c_str(), capture.c_str(), card_md5.c_str()),
              0);
    EXPECT_EQ(std::memcmp(before.data(), launch.get(), before.size()), 0);
    EXPECT_EQ(std::memcmp(profile_before.data(), launch->profile, profile_before.size()), 0);

    // The soul-room hand-off still needs an initial-level capture, so the
    // application answers 0, but the trace itself is admitted.
    EXPECT_EQ(veskar_v1_boot_startup_launch_apply_track02_runtime_trace_from_files(
                  launch.get(), card.c_str(), card_md5.c_str(), capture.c_str(), capture_md5.c_str()),
              0);
    const VeskarV1BootProfile &p = *launch->profile;
    // The flag has to be read from the profile, because the return value was 0 both for the
    // refused call and for this admitted one.
    EXPECT_EQ(p.runtime_trace_admitted, 1u);
    EXPECT_EQ(p.irq2.ok, 1u);
    EXPECT_EQ(p.irq2.variant, 2u);
    EXPECT_EQ(p.irq2.record, 1248u);
    EXPECT_EQ(p.irq2.branch.ok, 1u);
    // Slot 0 is the card and slot 1 the capture, the order in which the files were passed.
    EXPECT_EQ(std::string(p.trace_md5[0]), card_md5);
    EXPECT_EQ(std::string(p.trace_md5[1]), capture_md5);

    // The Japanese capture does not belong to the US disc.
    VeskarV1RuntimeTraceIntake intake;
    ASSERT_TRUE(gktest::write_file(dir.file("jp.txt"), run.jp_capture));
    // The Japanese capture is declared under its true digest, so the digests match and the refusal
    // has to come from its contents, seen in irq2.ok staying 0.
    EXPECT_EQ(veskar_v1_boot_track02_runtime_trace_intake_from_files(
                  track02.c_str(), md5.c_str(), card.c_str(), card_md5.c_str(), dir.file("jp.txt").c_str(),
                  gktest::md5_of(run.jp_capture).c_str(), &intake),
              0);
    EXPECT_EQ(intake.hashes_matched, 1u);
    EXPECT_EQ(intake.irq2.ok, 0u);
}

// A loader search that finds the receipt's own loader again.
VeskarV1Track02IplLoader g_found;
// Ignores the media and the digest and reports whatever g_found holds. The operations table takes
// a plain function, which cannot carry state of its own, so the loader to return is kept in a
// global.
int find_same(const uint8_t *, size_t, const char *, VeskarV1Track02IplLoader *out) {
    *out = g_found;
    return 1;
}

// Adds hand-made loader receipts to the launch fixture. Its tests install a loader search that is
// not tied to any object of the fixture, so it has to be removed after each of them.
class VeskarLoaderReceipt : public VeskarLaunchEvidence {
protected:
    void TearDown() override {
        // Removed before the base class cleans up, so a search installed by one test does not stay
        // in force for the next, which may expect none.
        M12_AssetStatus_SetVeskarLoaderOps(nullptr);
        VeskarLaunchEvidence::TearDown();
    }
    // Builds a receipt that passes unless a test spoils it: all flags set, the track path resolved
    // from the cue sheet and a loader marked as found. The sector is a parameter because the check
    // compares it with the disc.
    std::unique_ptr<VeskarV1Track02LoaderReceipt> receipt_for(const std::string &cue, const std::string &md5_text,
                                                             uint64_t sector) const {
        auto r = std::make_unique<VeskarV1Track02LoaderReceipt>();
        *r = VeskarV1Track02LoaderReceipt{};
        for (uint32_t &f : r->flags) f = 1;
        std::snprintf(r->cue_path, sizeof r->cue_path, "%s", cue.c_str());
        // The path comes from the same resolver the launch uses for its media, so its spelling
        // agrees with what the check resolves again.
        veskar_v1_track02_resolve_media_path(cue.c_str(), r->track02_path);
        std::snprintf(r->md5, sizeof r->md5, "%s", md5_text.c_str());
        r->ipl_loader.found = 1;
        r->ipl_loader.dynamic_read_sector = sector;
        r->ipl_loader.dynamic_read_flags[0] = 1;
        r->ipl_loader.stage2_hash = 0x1234;
        return r;
    }
};

TEST_F(VeskarLoaderReceipt, AReceiptMustStillDescribeTheDiscOnDisk) {
    const std::string cue = data->file("us/" + std::string(vk::kUsCue));
    const std::string iso_cue = data->file("iso/" + std::string(vk::kUsIsoCue));
    const std::string iso_md5 = veskar_v1_track02_md5_for_variant(5);
    auto moved = receipt_for(cue, md5, 1248);
    // Names the same file through "/./". A receipt's path is compared as text, so this is refused,
    // although a capture manifest may spell the path that way.
    std::snprintf(moved->track02_path, sizeof moved->track02_path, "%s/us/./%s", data->path().c_str(), vk::kUsTrack02);
    auto flag = receipt_for(cue, md5, 1248);
    // Clearing one flag is enough, since the check wants all of them set.
    flag->flags[3] = 0;
    // The codes show how far the check came: 1 for a receipt that disagrees with the digest, path
    // or flags wanted, 2 for a disc or sector that does not fit, 4 for the loader search. The null
    // receipts are filled in below, so the array is not const.
    struct Case {
        const char *what;
        const VeskarV1Track02LoaderReceipt *receipt;
        std::string md5;
        int refusal;
    } cases[] = {
        // No loader search is installed yet: a sound receipt stops there.
        {"sound", nullptr, md5, 4},
        {"another MD5", nullptr, veskar_v1_track02_md5_for_variant(1), 1},
        {"another resolved path", moved.get(), md5, 1},
        {"a flag clear", flag.get(), md5, 1},
        {"an ISO disc", nullptr, iso_md5, 2},
        {"another payload sector", nullptr, md5, 2},
    };
    auto sound = receipt_for(cue, md5, 1248);
    auto iso = receipt_for(iso_cue, iso_md5, 1248);
    // One sector before the right one, 1247 in place of 1248. Its refusal is 2 and not 4, so the
    // sector is checked before the loader search.
    auto sector = receipt_for(cue, md5, 1247);
    // These assignments go by row number, so a row added or moved in the table has to be followed
    // here. The pointers are borrowed; the receipts stay owned by the unique_ptrs until the test
    // ends.
    cases[0].receipt = sound.get();
    cases[1].receipt = sound.get();
    cases[4].receipt = iso.get();
    cases[5].receipt = sector.get();
    for (const Case &c : cases) {
        EXPECT_EQ(veskar_v1_boot_track02_loader_receipt_refusal(c.receipt, c.md5.c_str()), c.refusal) << c.what;
        // The two functions count in opposite ways: a refusal of 0 means accepted, while the
        // validation answers 1 for accepted and 0 for every refusal.
        EXPECT_EQ(veskar_v1_boot_validate_track02_loader_receipt(c.receipt, c.md5.c_str()), 0) << c.what;
    }
    // With a loader search that finds the same loader, the check goes on to
    // the stage-2 payload and hand-off the disc gives, and accepts; another
    // loader stops it at the comparison.
    g_found = sound->ipl_loader;
    // Declared in the test body so that the table outlives the checks made through it.
    const M12VeskarLoaderOps ops{find_same};
    M12_AssetStatus_SetVeskarLoaderOps(&ops);
    EXPECT_EQ(veskar_v1_boot_track02_loader_receipt_refusal(sound.get(), md5.c_str()), 0);
    // Flips the lowest bit, so 0x1234 becomes 0x1235. The search still reports success, but its
    // loader no longer equals the receipt's, and the code is the same 4 as with no search at all.
    g_found.stage2_hash ^= 1;
    EXPECT_EQ(veskar_v1_boot_track02_loader_receipt_refusal(sound.get(), md5.c_str()), 4);
}

// The program's own loader search over the synthetic BIN/CUE set: the scan
// keeps a receipt the boot check accepts for the disc's digest, through the
// stage-two payload and hand-off the disc gives, and refuses for another.
TEST_F(VeskarLoaderReceipt, TheScansReceiptWithTheProgramsLoaderSearch) {
    const M12VeskarLoaderOps ops{veskar_v1_track02_find_ipl_loader};
    // Installed before the scan, which needs the search to build its receipt; the boot check then
    // runs the same search again to confirm it.
    M12_AssetStatus_SetVeskarLoaderOps(&ops);
    auto status = std::make_unique<M12AssetStatus>();
    ASSERT_EQ(M12_AssetStatus_Scan(status.get(), data->file("us").c_str()), 1);
    // The receipt is read through the status and not released here, so the status object has to
    // stay alive until the last check.
    const VeskarV1Track02LoaderReceipt *receipt = M12_AssetStatus_GetVeskarTrack02LoaderReceipt(status.get());
    ASSERT_NE(receipt, nullptr);
    // The scan must set every flag, because the boot check refuses a receipt with a single one
    // clear.
    for (uint32_t f : receipt->flags) EXPECT_EQ(f, 1u);
    EXPECT_EQ(std::string(receipt->md5), md5);
    // The scan and the launch must arrive at the same spelling, since the receipt's path is
    // compared as text.
    EXPECT_EQ(std::string(receipt->track02_path), track02);
    EXPECT_EQ(veskar_v1_boot_track02_loader_receipt_refusal(receipt, md5.c_str()), 0);
    EXPECT_EQ(veskar_v1_boot_validate_track02_loader_receipt(receipt, md5.c_str()), 1);
    // The receipt is the one just accepted; only the digest asked for changes, first to the
    // Japanese disc's and then to the ISO edition's, and both must be refused.
    EXPECT_EQ(veskar_v1_boot_validate_track02_loader_receipt(receipt, veskar_v1_track02_md5_for_variant(1)), 0);
    EXPECT_EQ(veskar_v1_boot_validate_track02_loader_receipt(receipt, veskar_v1_track02_md5_for_variant(5)), 0);
}

}  // namespace
