// What the built program does with its command line before any window opens:
// exit status, the one line on standard error and nothing on standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/script_input_m11.h"
#include "support/test_support.h"
#include "support/zip_builder.h"

namespace {

struct ExitCase {
    std::vector<std::string> args;
    int exit_code;
    std::string err;  // exact standard-error text
};

std::string label_of(const std::vector<std::string> &args) {
    std::string label;
    for (const std::string &a : args) label += "[" + a + "]";
    return label;
}

TEST(CliExit, ErrorsVersionAndTheirExitCodes) {
    const ExitCase cases[] = {
        {{"--version"}, 0, "Glimmerak v3.0.426\n"},
        {{"--version", "--bogus"}, 0, "Glimmerak v3.0.426\n"},
        {{"--width", "+800"}, 2, "glimmerak: --width must be an integer from 1 through 4096\n"},
        {{"--game", "rqz", "--platform", "pc"}, 1,
         "glimmerak: RQZ has no original DOS/PC release; use --platform amiga, atari-st, or fm-towns\n"},
        {{"--duration", "--version"}, 2, "glimmerak: --duration requires an integer >= -1\n"},
        {{"--duration", "-2"}, 2, "glimmerak: --duration must be an integer >= -1\n"},
        {{"--boot-probe"}, 2, "glimmerak: --boot-probe requires --game <id>\n"},
        {{"--script", "--fps"}, 2, "glimmerak: --script requires a value\n"},
        {{"--boot-probe-expect-level-loaded", "2"}, 2,
         "glimmerak: --boot-probe-expect-level-loaded requires an integer from 0 through 1\n"},
        {{"--menu", "--game", "tk1", "--boot-probe"}, 2,
         "glimmerak: --boot-probe exercises direct launch and cannot be combined with --menu\n"},
        {{"--rqz-utility-disk", "--amiga"}, 2, "glimmerak: --rqz-utility-disk requires --platform fm-towns\n"},
        // The real catalogue decides which platforms a title has.
        {{"--game", "veskar", "--platform", "amiga"}, 2,
         "glimmerak: game 'veskar' has no launchable version for --platform Amiga\n"},
        {{"--game", "zorva", "--platform", "pc"}, 2,
         "glimmerak: game 'zorva' has no launchable version for --platform PC\n"},
        {{"--game", "veskar", "--veskar-vram-snapshot", "a"}, 2,
         "glimmerak: Veskar VRAM, VCE, VDC-state, SAT and VDC-I/O must be supplied together\n"},
        {{"--game", "tk1", "--veskar-capture-manifest", "m.txt"}, 2,
         "glimmerak: --veskar-capture-manifest requires --game veskar\n"},
        {{"--veskar-capture-manifest", "m.txt"}, 2, "glimmerak: --veskar-capture-manifest requires --game veskar\n"},
        {{"--game", "veskar", "--veskar-capture-manifest"}, 2, "glimmerak: --veskar-capture-manifest requires a value\n"},
    };
    for (const ExitCase &c : cases) {
        const std::string label = label_of(c.args);
        const gktest::RunResult r = gktest::run_glimmerak(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << label << "\n" << r.err;
        EXPECT_EQ(r.err, c.err) << label;
        EXPECT_EQ(r.out, "") << label;
    }
}

TEST(CliExit, HelpAndUnknownArgumentsPrintTheUsage) {
    const std::string usage_start = std::string("Usage: ") + GK_EXE_PATH + " [options]\n";

    const gktest::RunResult help = gktest::run_glimmerak({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.err.rfind(usage_start, 0), 0u) << help.err;
    EXPECT_NE(help.err.find("--width <px>"), std::string::npos);
    EXPECT_EQ(help.out, "");
    // Every key name a --script key step takes is listed, as a word.
    for (int i = 0; i < m11_script_key_name_count(); ++i) {
        const std::string name = m11_script_key_name(i);
        EXPECT_TRUE(help.err.find(" " + name + " ") != std::string::npos ||
                    help.err.find(" " + name + "\n") != std::string::npos)
            << name;
    }

    // -h stops reading at once: the bad option after it is never seen.
    const gktest::RunResult h = gktest::run_glimmerak({"-h", "--width", "0"});
    EXPECT_EQ(h.exit_code, 0);
    EXPECT_EQ(h.err, help.err);

    const gktest::RunResult unknown = gktest::run_glimmerak({"--bogus", "--help"});
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_EQ(unknown.err, "glimmerak: unknown argument '--bogus'\n" + help.err);
}

TEST(CliExit, ScanReportGoesToStandardOutput) {
    gktest::TempDir media;
    ASSERT_FALSE(media.path().empty());
    // The boot-probe check comes after the report, so it never fires here.
    const gktest::RunResult r = gktest::run_glimmerak({"--scan-data", "--boot-probe", "--data-dir", media.path()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string head = "Glimmerak game-data scan\nScanning...\nData dir: " + media.path() + "\n\n";
    EXPECT_EQ(r.out.rfind(head, 0), 0u) << r.out;
    // An empty folder holds none of the titles.
    for (const char *line : {"Tarkaneth              MISSING\n", "Rekzaal                MISSING\n",
                             "Tarkaneth II: The Legend of Wendmoore MISSING\n",
                             "Tarkaneth Zorva        MISSING\n", "Veskariad              MISSING\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }
    const std::string tail = "\nNon-essential intro/title files are optional and do not block launch.\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);

    const gktest::RunResult verbose = gktest::run_glimmerak({"--scan-game-data", "-v", "--data-dir", media.path()});
    EXPECT_EQ(verbose.exit_code, 0);
    EXPECT_EQ(verbose.out.rfind("Glimmerak game-data scan (verbose)\nScanning...\n", 0), 0u) << verbose.out;
    EXPECT_NE(verbose.out.find("\nVersion: v3.0.426\n\n"), std::string::npos) << verbose.out;
}

// The collection is a folder (or media the scan reads as one): any other
// file named instead is refused before anything is scanned (its own folder
// would be scanned in its place), for a scan report and a run alike, and
// so is such a file in GLIMMERAK_DATA, which stands for --data-dir when it
// is not given. --veskar-native judges the file it is given itself.
TEST(CliExit, DataDirNamingAFileIsRefused) {
    gktest::TempDir media;
    const std::string file = media.file("README");
    ASSERT_TRUE(gktest::write_file(file, "not a collection\n"));
    const std::string tail = " must name a folder (or an archive or disc image of the media); " + file + " is not one\n";
    const std::string refused = "glimmerak: --data-dir" + tail;
    const std::string env_refused = "glimmerak: GLIMMERAK_DATA" + tail;
    const std::string env = "GLIMMERAK_DATA=" + file;
    const struct {
        ExitCase run;
        std::vector<std::string> env;
    } cases[] = {
        {{{"--scan-data", "--data-dir", file}, 2, refused}, {}},
        {{{"--data-dir", file, "--game", "tk1", "--duration", "0"}, 2, refused}, {}},
        {{{"--veskar-native", "us", "--data-dir", file}, 2,
          "glimmerak: --veskar-native us: no hash-verified US Track 02 in " + file + "\n"},
         {}},
        {{{"--scan-data"}, 2, env_refused}, {env}},
        {{{"--game", "tk1", "--duration", "0"}, 2, env_refused}, {env}},
        // The option given wins over the variable, which is then not read.
        {{{"--scan-data", "--data-dir", file}, 2, refused}, {env}},
    };
    for (const auto &c : cases) {
        const std::string label = label_of(c.run.args) + (c.env.empty() ? "" : " with " + c.env[0]);
        const gktest::RunResult r = gktest::run_glimmerak(c.run.args, c.env);
        EXPECT_EQ(r.exit_code, c.run.exit_code) << label << "\n" << r.err;
        EXPECT_EQ(r.err, c.run.err) << label;
        EXPECT_EQ(r.out, "") << label;
    }
    // An archive is media, from either place.
    const std::string zip = media.file("collection.zip");
    ASSERT_TRUE(gktest::write_file(zip, gktest::stored_zip({{"NOTES.TXT", "nothing of a game"}})));
    for (const bool from_env : {false, true}) {
        const gktest::RunResult r =
            from_env ? gktest::run_glimmerak({"--scan-data"}, {"GLIMMERAK_DATA=" + zip})
                     : gktest::run_glimmerak({"--scan-data", "--data-dir", zip});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.err.find("must name a folder"), std::string::npos) << r.err;
    }
}

// The refusal names the region and the folder; the archive tools only
// where a RAR package is there and they are off.
TEST(CliExit, VeskarNativeWithoutAVerifiedTrackIsRefused) {
    gktest::TempDir media, packed;
    ASSERT_TRUE(gktest::write_file(packed.file("Veskariad.RAR"), "not really"));
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--veskar-native", "us", "--data-dir", media.path()},
         "glimmerak: --veskar-native us: no hash-verified US Track 02 in " + media.path() + "\n"},
        {{"--veskar-native", "jp", "--data-dir", packed.path()},
         "glimmerak: --veskar-native jp: no hash-verified Japanese Track 02 in " + packed.path() +
             "; its RAR package is read only with --enable-external-archive-tools\n"},
        {{"--veskar-native", "eu", "--data-dir", media.path()}, "glimmerak: --veskar-native takes us or jp\n"},
    };
    for (const auto &c : cases) {
        const gktest::RunResult r = gktest::run_glimmerak(c.args);
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_EQ(r.err, c.err);
    }
}

// Runs that end before any window, sound device, archive or digest never
// open the media, compression, crypto or sound libraries: mapping them and
// what they pull in was most of their time.
TEST(CliExit, RunsWithoutAWindowOpenOnlyTheLibrariesTheyNeed) {
    gktest::TempDir media;
    ASSERT_FALSE(media.path().empty());
    const std::vector<std::string> runs[] = {
        {"--version"},
        {"--help"},
        {"--bogus"},
        {"--width", "0"},
        {"--scan-data", "--data-dir", media.path()},
    };
    for (const std::vector<std::string> &args : runs) {
        // The loader names every library it opens on standard error.
        const gktest::RunResult r = gktest::run_glimmerak(args, {"LD_DEBUG=files"});
        ASSERT_NE(r.err.find("libc.so"), std::string::npos)
            << label_of(args) << ": no loader trace";
        for (const char *library : {"libSDL2", "libz.so", "liblzma", "libasound", "libcrypto",
                                    "libfluidsynth"}) {
            EXPECT_EQ(r.err.find(library), std::string::npos) << label_of(args) << ": " << library;
        }
    }
    // Nor does the program file name them for the loader to map at start:
    // a package has to depend on them itself (the README's packaging note).
    const gktest::RunResult linked = gktest::run_glimmerak({}, {"LD_TRACE_LOADED_OBJECTS=1"});
    ASSERT_NE(linked.out.find("libc.so"), std::string::npos) << linked.out << linked.err;
    for (const char *library : {"libSDL2-2.0.so", "libSDL2_ttf-2.0.so", "libcrypto.so", "libfluidsynth.so"}) {
        EXPECT_EQ(linked.out.find(library), std::string::npos) << library << " is linked:\n" << linked.out;
    }
}

}  // namespace
