// A PRS3 capture's files on disk, written from the synthetic disc under a
// test catalogue naming its MENU.BPK and TK.BIN: the file and sidecar
// checks, the command sidecar, the size limits, the provenance ledger (and
// the paths it must never be written to), the producer attestation and the
// two upload reviews.
#include <dirent.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/core/asset_file_io.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "shared/media/containers/zorva_bpk_evidence.h"
#include "shared/media/containers/zorva_prs3.h"
#include "support/zorva_prs3_capture.h"
#include "zorva/tools/zorva_prs3_capture_files.h"

namespace {

// The pointer is good just as long as the string. A temporary passed in place lives until the end
// of the full expression, which covers a call that uses it there.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Compares the whole object as bytes, padding included, so it holds for a record that was cleared
// as a block and not field by field.
template <typename T>
bool all_zero(const T &record) {
    const T zero{};
    return std::memcmp(&record, &zero, sizeof record) == 0;
}

// Returns an empty string when the reader gives null, which is the case for a missing, empty or
// oversized file alike; a caller that must tell these apart has to look elsewhere. The reader's
// buffer is owned here and freed after the copy.
std::string read_all(const std::string &path) {
    size_t n = 0;
    uint8_t *bytes = read_capture_file(path.c_str(), ZORVA_PRS3_MEDIA_FILE_LIMIT, &n);
    std::string s(reinterpret_cast<const char *>(bytes), bytes ? n : 0);
    std::free(bytes);
    return s;
}

std::vector<std::string> files_in(const std::string &folder) {
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        while (const dirent *e = readdir(d)) {
            // Skips the folder's own "." and ".." and with them any other name that begins with a
            // dot.
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        }
        closedir(d);
    }
    // readdir promises no order, so the names are sorted to let two listings of one folder be
    // compared with ==.
    std::sort(names.begin(), names.end());
    return names;
}

// Writes the catalogue lines that decide which media count as known. The digests are those of the
// synthetic files, so a test changes what is accepted by changing the slot name or leaving a line
// out, never by touching the files. A null menu_slot leaves out the menu line.
std::string catalogue_text(const char *menu_slot, bool tk_bin) {
    const gktest::ZorvaPrs3Capture &c = gktest::zorva_prs3_capture();
    std::string text;
    if (menu_slot) text += std::string("digest ") + menu_slot + " " + gktest::md5_of(c.menu_bpk) + "\n";
    if (tk_bin) text += "digest zorva-tk-bin " + gktest::md5_of(c.tk_bin) + "\n";
    return text;
}

// Gives each test a temporary folder and a catalogue of its own, and wraps the calls under test so
// that a set of paths is always passed in the same order. The checks form a chain: sidecars fills
// the record provenance needs, and attestation needs the results of both, so a test has to call
// them in that order.
class ZorvaPrs3CaptureFiles : public ::testing::Test {
protected:
    void SetUp() override { install("zorva-en-menu", true); }
    // Returns void because ASSERT_TRUE needs it. A failed assertion leaves just this function, so
    // the calling test goes on and reports its own failures too.
    void install(const char *menu_slot, bool tk_bin) {
        std::string error;
        ASSERT_TRUE(catalogue_.install(catalogue_text(menu_slot, tk_bin), &error)) << error;
    }
    // The whole set of one capture version in a folder of its own.
    gktest::ZorvaPrs3CaptureFiles write(uint32_t version, const std::string &name = "set") {
        const std::string folder = dir_.file(name);
        // The result is not looked at, since the folder may exist already; if it could not be
        // made, the write below fails and reports it.
        mkdir(folder.c_str(), 0755);
        gktest::ZorvaPrs3CaptureFiles p;
        EXPECT_TRUE(gktest::zorva_prs3_write_capture_files(folder, version, &p));
        return p;
    }
    static int sidecars(const gktest::ZorvaPrs3CaptureFiles &p, ZorvaV1Prs3CaptureSidecarCheck *c) {
        return zorva_v1_prs3_vdp1_capture_validate_raw_sidecars(
            p.capture.c_str(), p.menu_bpk.c_str(), p.tk_bin.c_str(), p.output.c_str(),
            p.command.c_str(), p.palette.c_str(), c);
    }
    // Takes the sidecar check as input and judges the ledger on top of it, so c must come from a
    // call on the same files.
    static int provenance(const gktest::ZorvaPrs3CaptureFiles &p,
                          const ZorvaV1Prs3CaptureSidecarCheck &c, ZorvaV1Prs3ProvenanceCheck *out) {
        return zorva_v1_prs3_vdp1_capture_validate_provenance(
            p.ledger.c_str(), p.capture.c_str(), p.output.c_str(), p.command.c_str(),
            p.palette.c_str(), p.producer.c_str(), &c, out);
    }
    static int attestation(const gktest::ZorvaPrs3CaptureFiles &p,
                           const ZorvaV1Prs3CaptureSidecarCheck &c,
                           const ZorvaV1Prs3ProvenanceCheck &v, ZorvaV1Prs3ProducerAttestation *out) {
        return zorva_v1_prs3_vdp1_capture_validate_producer_attestation(
            p.attestation.c_str(), p.capture.c_str(), p.output.c_str(), p.command.c_str(),
            p.palette.c_str(), p.producer.c_str(), &c, &v, out);
    }
    // The ledger path is an argument of its own, apart from p.ledger, so that tests can aim the
    // writer at an input file or at a very long path. The writer fills c itself, and a test can
    // read from it whether the inputs or the writing failed.
    static int write_ledger(const gktest::ZorvaPrs3CaptureFiles &p, const std::string &ledger,
                            ZorvaV1Prs3CaptureSidecarCheck *c) {
        return zorva_v1_prs3_vdp1_capture_write_provenance_ledger(
            ledger.c_str(), p.capture.c_str(), p.menu_bpk.c_str(), p.tk_bin.c_str(),
            p.output.c_str(), p.command.c_str(), p.palette.c_str(), p.producer.c_str(), c);
    }

    gktest::TempDir dir_;
    gktest::ScopedTestCatalogue catalogue_;
};

TEST_F(ZorvaPrs3CaptureFiles, ReadCaptureFileAppendsANul) {
    const std::string path = dir_.file("text");
    // The file is exactly as long as the limit allows, which shows that the limit is inclusive.
    // The NUL then lies one past the last byte, and the returned size does not count it.
    ASSERT_TRUE(gktest::write_file(path, std::string(ZORVA_PRS3_TEXT_FILE_LIMIT, 'k')));
    size_t n = 7;
    uint8_t *bytes = read_capture_file(path.c_str(), ZORVA_PRS3_TEXT_FILE_LIMIT, &n);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(n, (size_t)ZORVA_PRS3_TEXT_FILE_LIMIT);
    EXPECT_EQ(bytes[n - 1], 'k');
    EXPECT_EQ(bytes[n], 0);
    std::free(bytes);

    const std::string empty = dir_.file("empty");
    ASSERT_TRUE(gktest::write_file(empty, ""));
    for (const std::string &p : {empty, dir_.file("missing"), dir_.path()}) {
        // A nonzero start value, so that the 0 expected afterwards must have been written by the
        // failed call. The three paths cover an empty file, a missing one and a folder.
        n = 7;
        EXPECT_EQ(read_capture_file(p.c_str(), ZORVA_PRS3_TEXT_FILE_LIMIT, &n), nullptr) << p;
        EXPECT_EQ(n, 0u) << p;
    }
    n = 7;
    // The same file against a limit one byte smaller: it is refused whole, not cut to fit.
    EXPECT_EQ(read_capture_file(path.c_str(), ZORVA_PRS3_TEXT_FILE_LIMIT - 1, &n), nullptr);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(read_capture_file(nullptr, 10, &n), nullptr);
    EXPECT_EQ(read_capture_file(path.c_str(), ZORVA_PRS3_TEXT_FILE_LIMIT, nullptr), nullptr);
}

TEST_F(ZorvaPrs3CaptureFiles, Md5IsTheMediaLayers) {
    uint8_t d[16];
    ASSERT_EQ(md5_digest(u8(std::string("abc")), 3, d), 1);
    // The expected bytes are spelled out instead of being computed, so the check does not rest on
    // the function it tests.
    static const uint8_t abc[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                    0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    EXPECT_EQ(std::memcmp(d, abc, 16), 0);
}

TEST_F(ZorvaPrs3CaptureFiles, AcceptedMedia) {
    // One set of files serves all the cases. Only the catalogue changes, so a different outcome
    // can come from nothing but the slots and digests it lists.
    const gktest::ZorvaPrs3CaptureFiles p = write(3);
    const struct {
        const char *menu_slot;
        bool tk_bin;
        uint32_t menu, tk, both, verdict;
    } cases[] = {
        {"zorva-en-menu", true, 1, 1, 1, 1},
        {"zorva-jp-menu", true, 1, 1, 1, 1},
        {"zorva-fr-menu", true, 0, 1, 0, 0},  // no capture target
        {"zorva-en-menu", false, 1, 0, 0, 0},
        {"zorva-en-title", true, 0, 1, 0, 0},
    };
    for (const auto &k : cases) {
        install(k.menu_slot, k.tk_bin);
        ZorvaV1Prs3CaptureFileCheck c;
        EXPECT_EQ(zorva_v1_prs3_vdp1_capture_validate_files(p.capture.c_str(), p.menu_bpk.c_str(),
                                                            p.tk_bin.c_str(), &c),
                  (int)k.verdict)
            << k.menu_slot << " " << k.tk_bin;
        EXPECT_EQ(c.menu_bpk_accepted, k.menu) << k.menu_slot << " " << k.tk_bin;
        EXPECT_EQ(c.tk_bin_accepted, k.tk) << k.menu_slot << " " << k.tk_bin;
        EXPECT_EQ(c.both_accepted, k.both) << k.menu_slot << " " << k.tk_bin;
        EXPECT_EQ(c.parsed, k.verdict) << k.menu_slot << " " << k.tk_bin;
        // The schema is valid exactly when both files are accepted, and the capture text counts as
        // parsed in the same cases. One unknown file is enough to hold back both, while the other
        // file's own flag still reports it as accepted.
        EXPECT_EQ(c.schema.valid, k.both) << k.menu_slot << " " << k.tk_bin;
    }
}

TEST_F(ZorvaPrs3CaptureFiles, VersionsAndSidecars) {
    for (uint32_t v = 1; v <= 10; ++v) {
        const gktest::ZorvaPrs3CaptureFiles p = write(v, "v" + std::to_string(v));
        ZorvaV1Prs3CaptureSidecarCheck c;
        const int verdict = sidecars(p, &c);
        // Versions 1 and 2 name no command bytes.
        const uint32_t named = v >= 3;
        EXPECT_EQ(verdict, (int)named) << v;
        EXPECT_EQ(c.files.both_accepted, 1u) << v;
        EXPECT_EQ(c.files.parsed, named) << v;
        EXPECT_EQ(c.file_verdict, named) << v;
        EXPECT_EQ(c.output & c.command & c.palette, named) << v;

        // Only a version-3 capture names exactly one command's bytes.
        const gktest::ZorvaPrs3Capture &k = gktest::zorva_prs3_capture();
        ZorvaV1Prs3CommandSidecar s;
        // Called for every version, also after a refused sidecar check, to show that the command
        // record is then left all zero. From version 4 on the sidecars do pass and the inspection
        // is refused nevertheless.
        EXPECT_EQ(zorva_v1_prs3_vdp1_capture_inspect_command_sidecar(&c, u8(k.command),
                                                                     k.command.size(), &s),
                  v == 3 ? 1 : 0)
            << v;
        if (v == 3) {
            EXPECT_EQ(s.command_present & s.digest & s.exact_command, 1u);
            EXPECT_EQ(s.command.height, 40u);
            EXPECT_EQ(s.command.vertices[2], 63);
        } else {
            EXPECT_TRUE(all_zero(s)) << v;
        }
    }
}

TEST_F(ZorvaPrs3CaptureFiles, CommandSidecarOfTwoCommands) {
    const gktest::ZorvaPrs3Capture &k = gktest::zorva_prs3_capture();
    const gktest::ZorvaPrs3CaptureFiles p = write(3);
    const std::string two = k.command + k.command;
    // The capture text and the command file are rewritten together. Had just one changed, their
    // digests would disagree and the sidecar check would fail before the number of commands
    // mattered.
    ASSERT_TRUE(gktest::write_file(p.capture, gktest::zorva_prs3_capture_text(3, two)));
    ASSERT_TRUE(gktest::write_file(p.command, two));
    ZorvaV1Prs3CaptureSidecarCheck c;
    ASSERT_EQ(sidecars(p, &c), 1);
    ZorvaV1Prs3CommandSidecar s;
    // The bytes match the digest, so the refusal comes from there being two commands where exactly
    // one is required. The decoded command stays zero, so no caller can take the first of the two
    // for the answer.
    EXPECT_EQ(zorva_v1_prs3_vdp1_capture_inspect_command_sidecar(&c, u8(two), two.size(), &s), 0);
    EXPECT_EQ(s.command_present, 1u);
    EXPECT_EQ(s.digest, 1u);
    EXPECT_EQ(s.exact_command, 0u);
    EXPECT_TRUE(all_zero(s.command));
    // Bytes other than the sidecar's.
    std::string other = two;
    // Flips a single bit and keeps the size, so nothing but the digest can notice the change.
    other[40] ^= 1;
    EXPECT_EQ(zorva_v1_prs3_vdp1_capture_inspect_command_sidecar(&c, u8(other), other.size(), &s), 0);
    EXPECT_EQ(s.digest, 0u);
}

TEST_F(ZorvaPrs3CaptureFiles, FilesOverTheirLimitsCountAsMissing) {
    // Each file made one byte larger than its limit (sparse, nothing read).
    enum Stage { kFiles, kSidecars, kProvenance, kAttestation };
    const struct {
        // A pointer to member lets one loop reach any of the nine paths of a set through
        // p.*k.file.
        std::string gktest::ZorvaPrs3CaptureFiles::*file;
        uint64_t limit;
        Stage fails_at;
    } cases[] = {
        {&gktest::ZorvaPrs3CaptureFiles::capture, ZORVA_PRS3_TEXT_FILE_LIMIT, kFiles},
        {&gktest::ZorvaPrs3CaptureFiles::menu_bpk, ZORVA_PRS3_MEDIA_FILE_LIMIT, kFiles},
        {&gktest::ZorvaPrs3CaptureFiles::tk_bin, ZORVA_PRS3_MEDIA_FILE_LIMIT, kFiles},
        {&gktest::ZorvaPrs3CaptureFiles::output, ZORVA_PRS3_MEDIA_FILE_LIMIT, kSidecars},
        {&gktest::ZorvaPrs3CaptureFiles::command, ZORVA_PRS3_COMMAND_FILE_LIMIT, kSidecars},
        {&gktest::ZorvaPrs3CaptureFiles::palette, ZORVA_PRS3_TEXT_FILE_LIMIT, kSidecars},
        {&gktest::ZorvaPrs3CaptureFiles::ledger, ZORVA_PRS3_TEXT_FILE_LIMIT, kProvenance},
        {&gktest::ZorvaPrs3CaptureFiles::producer, ZORVA_PRS3_PRODUCER_FILE_LIMIT, kProvenance},
        {&gktest::ZorvaPrs3CaptureFiles::attestation, ZORVA_PRS3_TEXT_FILE_LIMIT, kAttestation},
    };
    int n = 0;
    for (const auto &k : cases) {
        // A folder of its own for each case, so a file enlarged earlier does not make the next
        // case fail too.
        const gktest::ZorvaPrs3CaptureFiles p = write(3, "limit" + std::to_string(n++));
        const std::string &path = p.*k.file;
        // truncate extends the shorter file to one byte past its limit; the added range reads as
        // zeros and takes up little or no disk space.
        ASSERT_EQ(truncate(path.c_str(), (off_t)(k.limit + 1)), 0) << path;
        ZorvaV1Prs3CaptureSidecarCheck c;
        ZorvaV1Prs3ProvenanceCheck v;
        ZorvaV1Prs3ProducerAttestation a;
        // The declarators are evaluated from left to right, so c is filled before provenance reads
        // it and v before attestation does. Splitting or reordering them must keep that sequence.
        const int s = sidecars(p, &c), pv = provenance(p, c, &v), at = attestation(p, c, v, &a);
        EXPECT_EQ(c.file_verdict, k.fails_at > kFiles ? 1u : 0u) << path;
        if (k.fails_at == kFiles) {
            EXPECT_TRUE(all_zero(c.files)) << path;
        }
        EXPECT_EQ(s, k.fails_at > kSidecars ? 1 : 0) << path;
        EXPECT_EQ(pv, k.fails_at > kProvenance ? 1 : 0) << path;
        // Zero in all rows, because attestation is the last stage and each row fails there or
        // earlier.
        EXPECT_EQ(at, 0) << path;
        if (k.fails_at == kProvenance) {
            // The sidecars passed, so the prerequisites hold, but a ledger or producer file that
            // is too large leaves the ledger unparsed.
            EXPECT_EQ(v.prerequisites, 1u) << path;
            EXPECT_EQ(v.parsed, 0u) << path;
        }
        if (k.fails_at == kAttestation) {
            EXPECT_EQ(a.header, 0u) << path;
        }
    }
}

TEST_F(ZorvaPrs3CaptureFiles, LedgerWrittenAndReadBack) {
    const gktest::ZorvaPrs3CaptureFiles p = write(4);
    const std::string expected = read_all(p.ledger);
    // Removes the ledger the test support wrote, so the text compared below can only come from the
    // writer under test. That text has to match the expected one byte for byte.
    ASSERT_EQ(unlink(p.ledger.c_str()), 0);
    ZorvaV1Prs3CaptureSidecarCheck c;
    ASSERT_EQ(write_ledger(p, p.ledger, &c), 1);
    EXPECT_EQ(c.verdict, 1u);
    EXPECT_EQ(read_all(p.ledger), expected);
    ZorvaV1Prs3ProvenanceCheck v;
    EXPECT_EQ(provenance(p, c, &v), 1);
    EXPECT_EQ(v.parsed & v.trace & v.output & v.command & v.palette & v.producer, 1u);

    // A ledger that no longer matches its files, or is not a whole ledger.
    const gktest::ZorvaPrs3Capture &k = gktest::zorva_prs3_capture();
    const struct {
        const char *name;
        std::string text;
        uint32_t parsed, output;
    } ledgers[] = {
        {"another output", gktest::zorva_prs3_with_value(expected, "output_fnv1a64", "1"), 1, 0},
        {"keys out of order",
         gktest::zorva_prs3_ledger_text(k.output, read_all(p.capture), k.command, k.palette,
                                        k.producer),
         1, 0},
        {"a line after the last", expected + "x=1\n", 0, 0},
        {"the header alone", "ZORVA_PRS3_V3_PROVENANCE_V1\n", 0, 0},
    };
    // The sidecar record c stays good throughout, so the ledger text alone decides. A wrong value
    // still parses and clears the flag of its own line, while a missing or surplus line keeps the
    // ledger from being parsed at all.
    for (const auto &l : ledgers) {
        ASSERT_TRUE(gktest::write_file(p.ledger, l.text));
        EXPECT_EQ(provenance(p, c, &v), 0) << l.name;
        EXPECT_EQ(v.parsed, l.parsed) << l.name;
        EXPECT_EQ(v.output, l.output) << l.name;
    }
    // Digits of either case, as "%llx" reads them.
    char upper[20];
    std::snprintf(upper, sizeof upper, "%llX",
                  (unsigned long long)zorva_v1_tools_fnv1a64(u8(k.output), k.output.size()));
    ASSERT_TRUE(gktest::write_file(p.ledger,
                                   gktest::zorva_prs3_with_value(expected, "output_fnv1a64", upper)));
    EXPECT_EQ(provenance(p, c, &v), 1);
}

TEST_F(ZorvaPrs3CaptureFiles, LedgerNeverReplacesAnInput) {
    const gktest::ZorvaPrs3CaptureFiles p = write(3);
    const std::string menu = read_all(p.menu_bpk), tk = read_all(p.tk_bin);
    const std::string link = dir_.file("set/tk-link");
    // A hard link gives the same file a second name. Comparing path strings would not find it, and
    // writing through it would destroy TK.BIN just the same; the spelling with "./" tests the same
    // thing for the menu file.
    ASSERT_EQ(::link(p.tk_bin.c_str(), link.c_str()), 0);
    // Taken after the link is made, so that the link belongs to the expected listing and a
    // leftover temporary would stand out.
    const std::vector<std::string> before = files_in(dir_.file("set"));
    for (const std::string &ledger :
         {p.menu_bpk, link, dir_.file("set/./MENU.BPK"), p.capture, p.producer}) {
        ZorvaV1Prs3CaptureSidecarCheck c;
        EXPECT_EQ(write_ledger(p, ledger, &c), 0) << ledger;
        // The verdict stays 0, so the path is turned down before the inputs are reported as good.
        // A failed write, by contrast, leaves it at 1, as the next test shows.
        EXPECT_EQ(c.verdict, 0u) << ledger;
    }
    EXPECT_EQ(read_all(p.menu_bpk), menu);
    EXPECT_EQ(read_all(p.tk_bin), tk);
    EXPECT_EQ(files_in(dir_.file("set")), before);
}

// Fails one step of the core writer, for every destination.
int g_failed_step = 0;
int fail_step(int step, const char *) { return step == g_failed_step ? 1 : 0; }

TEST_F(ZorvaPrs3CaptureFiles, AFailedWriteLeavesNoTemporary) {
    const gktest::ZorvaPrs3CaptureFiles p = write(3);
    // An old ledger is put in place so that a failure can be seen to leave it untouched, not just
    // to create nothing new.
    ASSERT_TRUE(gktest::write_file(p.ledger, "the old ledger\n"));
    const std::vector<std::string> before = files_in(dir_.file("set"));
    for (int step : {ASSET_OUT_STEP_OPEN, ASSET_OUT_STEP_WRITE, ASSET_OUT_STEP_CLOSE,
                     ASSET_OUT_STEP_SYNC, ASSET_OUT_STEP_RENAME}) {
        g_failed_step = step;
        asset_out_file_set_fault_hook(fail_step);
        ZorvaV1Prs3CaptureSidecarCheck c;
        const int written = write_ledger(p, p.ledger, &c);
        // The hook stays set until it is taken out, so it is removed right after the call and
        // before any check, and no later write in this test or another one meets it.
        asset_out_file_set_fault_hook(nullptr);
        EXPECT_EQ(written, 0) << step;
        // The inputs were judged good, which places the failure in the writing itself. The old
        // text must survive even a failed rename, so the new ledger may not touch the destination
        // before that last step.
        EXPECT_EQ(c.verdict, 1u) << step;
        EXPECT_EQ(read_all(p.ledger), "the old ledger\n") << step;
        EXPECT_EQ(files_in(dir_.file("set")), before) << step;
    }

    // A ledger whose "<path>.tmp.<pid>" would reach 1,024 bytes is refused
    // before anything is made; one a little shorter is written.
    std::string deep = dir_.path();
    // Adds 101 characters a turn, so a start below 800 ends between 800 and 900. The file names
    // below then have 219 characters at most, which keeps each part of the path under the usual
    // limit of 255.
    while (deep.size() < 800) {
        deep += "/" + std::string(100, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    ZorvaV1Prs3CaptureSidecarCheck c;
    // The path comes to 1,020 characters: the folder, one slash and the rest as the name. With
    // ".tmp." and a pid of one digit it would already be 1,026.
    EXPECT_EQ(write_ledger(p, deep + "/" + std::string(1020 - deep.size() - 1, 'f'), &c), 0);
    EXPECT_EQ(c.verdict, 1u);
    EXPECT_TRUE(files_in(deep).empty());
    // From 1,010 characters the suffix and a pid of seven digits lead to 1,022, still below the
    // limit. The single file found afterwards is the ledger, so the temporary is gone.
    EXPECT_EQ(write_ledger(p, deep + "/" + std::string(1010 - deep.size() - 1, 'f'), &c), 1);
    EXPECT_EQ(files_in(deep).size(), 1u);
}

TEST_F(ZorvaPrs3CaptureFiles, ProducerAttestation) {
    const gktest::ZorvaPrs3Capture &k = gktest::zorva_prs3_capture();
    const gktest::ZorvaPrs3CaptureFiles p = write(3);
    ZorvaV1Prs3CaptureSidecarCheck c;
    ZorvaV1Prs3ProvenanceCheck v;
    ASSERT_EQ(sidecars(p, &c), 1);
    ASSERT_EQ(provenance(p, c, &v), 1);
    const std::string trace = read_all(p.capture), good = read_all(p.attestation);
    // Holds all digests at their true values and varies just the producer's name, so that case can
    // fail for no other reason.
    const auto attested = [&](const std::string &name) {
        return gktest::zorva_prs3_attestation_text(trace, k.output, k.command, k.palette,
                                                   k.producer, name);
    };
    std::string no_claim = good;
    // Erases the whole line with its newline. The length is taken from the full text of the line,
    // so that string has to change along with the line the support code writes.
    no_claim.erase(no_claim.find("original_saturn_execution"),
                   std::strlen("original_saturn_execution=CLAIMED\n"));
    const struct {
        const char *name;
        std::string text;
        uint32_t header, lines, producer, sidecar_digests;
    } cases[] = {
        {"as written", good, 1, 1, 1, 1},
        {"another producer", attested("SOMEONE_ELSE"), 1, 0, 0, 0},
        {"no claim", no_claim, 1, 0, 0, 0},
        {"another program", gktest::zorva_prs3_with_value(good, "producer_binary_fnv1a64", "1"), 1,
         1, 0, 1},
        {"another palette", gktest::zorva_prs3_with_value(good, "palette_fnv1a64", "1"), 1, 1, 1,
         0},
        {"no header", good.substr(good.find('\n') + 1), 0, 0, 0, 0},
    };
    for (const auto &t : cases) {
        ASSERT_TRUE(gktest::write_file(p.attestation, t.text));
        ZorvaV1Prs3ProducerAttestation a;
        // The result is 1 when both the producer digest and the sidecar digests match. The two
        // flags are independent: a wrong program clears the first and a wrong palette the second,
        // while a missing or altered line clears both.
        EXPECT_EQ(attestation(p, c, v, &a), (int)(t.producer & t.sidecar_digests)) << t.name;
        EXPECT_EQ(a.header, t.header) << t.name;
        EXPECT_EQ(a.lines, t.lines) << t.name;
        EXPECT_EQ(a.producer_digest, t.producer) << t.name;
        EXPECT_EQ(a.sidecar_digests, t.sidecar_digests) << t.name;
        EXPECT_EQ(a.prerequisites[0] & a.prerequisites[1], 1u) << t.name;
    }
}

TEST_F(ZorvaPrs3CaptureFiles, UploadReviews) {
    const gktest::ZorvaPrs3Capture &k = gktest::zorva_prs3_capture();
    const gktest::ZorvaPrs3CaptureFiles p = write(3);
    ZorvaV1Prs3CaptureSidecarCheck c;
    ZorvaV1Prs3ProvenanceCheck v;
    ZorvaV1Prs3ProducerAttestation a;
    ASSERT_EQ(sidecars(p, &c), 1);
    ASSERT_EQ(provenance(p, c, &v), 1);
    ASSERT_EQ(attestation(p, c, v, &a), 1);
    ZorvaV1Prs3MenuUploadReview menu;
    ASSERT_EQ(zorva_v1_prs3_vdp1_capture_review_menu_bpk_upload(&c, &v, &a, &menu), 1);
    EXPECT_EQ(menu.verdict_again, 1u);

    // Runs the decoded-output proof on the synthetic menu archive with the true output and its
    // digest, leaving the runtime flag as the one input that varies. The status is 6 with the flag
    // and 5 without it.
    const auto proof_of = [&k](uint32_t runtime) {
        ZorvaBpkPrs3OutputProof proof;
        zorva_v1_bpk_archive_prs3_decoded_output_proof_gate(
            u8(k.menu_bpk), k.menu_bpk.size(), k.entry_index, u8(k.output), k.output.size(),
            zorva_v1_fnv1a64(u8(k.output), k.output.size()), 1, runtime, &proof);
        return proof;
    };
    const ZorvaBpkPrs3OutputProof proven = proof_of(1);
    ASSERT_EQ(proven.status, 6u);
    ZorvaV1Prs3OutputUploadReview out;
    ASSERT_EQ(zorva_v1_prs3_vdp1_capture_review_output_upload(&proven, &menu, &out), 1);
    EXPECT_EQ(out.proof & out.review & out.gate, 1u);
    EXPECT_EQ(out.entry_index, k.entry_index);
    EXPECT_EQ(out.input_offset, k.stream_offset);
    EXPECT_EQ(out.planned_size, k.output_size);
    EXPECT_EQ(out.output_digest, proven.output_digest);

    // Any input missing: the menu review keeps only its computed word.
    ZorvaV1Prs3MenuUploadReview missing;
    // The expected record is built whole, with one word set, so the memcmp below also catches any
    // other field that a refused review might leave behind.
    const ZorvaV1Prs3MenuUploadReview computed_only = [] {
        ZorvaV1Prs3MenuUploadReview r{};
        r.attestation_computed = 1;
        return r;
    }();
    // Leaves out one of the three records in turn and then hands the refused review to the output
    // review, which must refuse it even with a good proof.
    for (int gap = 0; gap < 3; ++gap) {
        EXPECT_EQ(zorva_v1_prs3_vdp1_capture_review_menu_bpk_upload(
                      gap == 0 ? nullptr : &c, gap == 1 ? nullptr : &v, gap == 2 ? nullptr : &a,
                      &missing),
                  0)
            << gap;
        EXPECT_EQ(std::memcmp(&missing, &computed_only, sizeof missing), 0) << gap;
        EXPECT_EQ(zorva_v1_prs3_vdp1_capture_review_output_upload(&proven, &missing, &out), 0);
    }
    EXPECT_EQ(zorva_v1_prs3_vdp1_capture_review_output_upload(nullptr, &menu, &out), 0);
    EXPECT_TRUE(all_zero(out));
    EXPECT_EQ(zorva_v1_prs3_vdp1_capture_review_output_upload(&proven, nullptr, &out), 0);

    // A proof without the runtime flag (status 5), and a review whose
    // attestation failed.
    const ZorvaBpkPrs3OutputProof unproven = proof_of(0);
    ASSERT_EQ(unproven.status, 5u);
    EXPECT_EQ(zorva_v1_prs3_vdp1_capture_review_output_upload(&unproven, &menu, &out), 0);
    // The two flags are judged apart: here the proof fails and the menu review still counts, and
    // in the last case below it is the other way round.
    EXPECT_EQ(out.proof, 0u);
    EXPECT_EQ(out.review, 1u);
    ZorvaV1Prs3ProducerAttestation failed = a;
    // Clears the verdict in a copy, with the other fields as they were, so the review must go by
    // the verdict itself. The call below overwrites menu, so this case has to come after all those
    // that need the good review.
    failed.verdict = 0;
    EXPECT_EQ(zorva_v1_prs3_vdp1_capture_review_menu_bpk_upload(&c, &v, &failed, &menu), 0);
    EXPECT_EQ(zorva_v1_prs3_vdp1_capture_review_output_upload(&proven, &menu, &out), 0);
    EXPECT_EQ(out.proof, 1u);
    EXPECT_EQ(out.review, 0u);
}

}  // namespace
