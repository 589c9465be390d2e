// The --scan-data report: the exact text for a folder without media, the
// lines of a title whose edition was matched, title B's source-media lines,
// the skipped- and damaged-archive notes and the verbose progress lines.
#include "host/scan_report_m11.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "shared/media/asset_scan_cache.h"
#include "shared/media/asset_scan_diag.h"
#include "support/cd_image_fixture.h"
#include "deps/deps_md5.h"
#include "shared/core/fsp_paths.h"
#include "support/synthetic_edition.h"
#include "support/test_support.h"
#include "support/zip_builder.h"
#include "support/zorva_bpk_builder.h"

namespace {

// Captures what a report writes.
class Capture {
public:
    Capture() : fp_(std::tmpfile()) {}
    ~Capture() {
        if (fp_) std::fclose(fp_);
    }
    FILE *fp() const { return fp_; }
    std::string text() const {
        std::string s;
        std::rewind(fp_);
        char buf[4096];
        while (size_t n = std::fread(buf, 1, sizeof buf, fp_)) s.append(buf, n);
        return s;
    }

private:
    FILE *fp_;
};

TEST(ScanReport, AFolderWithoutMediaListsEveryTitleMissing) {
    gktest::TempDir media;
    Capture out;
    ASSERT_NE(out.fp(), nullptr);
    run_data_scan(out.fp(), media.path().c_str(), 0);
    const std::string expected =
        "Glimmerak game-data scan\n"
        "Scanning...\n"
        "Data dir: " + media.path() + "\n"
        "\n"
        "Tarkaneth              MISSING\n"
        "  Launch requirements:\n"
        "  GRAPHICS.DAT                 MISSING\n"
        "  DUNGEON.DAT                  MISSING\n"
        "Rekzaal                MISSING\n"
        "  Launch requirements:\n"
        "  GRAPHICS.DAT                 MISSING\n"
        "  DUNGEON.DAT                  MISSING\n"
        "Tarkaneth II: The Legend of Wendmoore MISSING\n"
        "  Launch requirements:\n"
        "  GRAPHICS.DAT                 MISSING\n"
        "  DUNGEON.DAT                  MISSING\n"
        "Tarkaneth Zorva        MISSING\n"
        "  Launch requirements:\n"
        "  TK.BIN / Saturn data marker  MISSING\n"
        "  Where it is looked for: a CUE sheet with its tracks, a zip of them or the copied disc files in " +
        media.path() +
        " or its folder \"zorva\"; an ISO image or the 7z package in any folder below it\n"
        "Veskariad              MISSING\n"
        "  Launch requirements:\n"
        "  Track 02 data image (JP/US BIN/ISO) MISSING\n"
        "\n"
        "Non-essential intro/title files are optional and do not block launch.\n";
    EXPECT_EQ(out.text(), expected);
}

// A collection past the entries the scan cache's file keeps (its limit
// made small here) is said so once, in a verbose report only; the titles
// are reported as under the limit.
TEST(ScanReport, AVerboseReportSaysOnceThatTheScanCacheIsFull) {
    gktest::TempDir media;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(gktest::write_file(media.file("F" + std::to_string(i) + ".DAT"), "file bytes " + std::to_string(i)));
    }
    const std::string line = "Scan cache full: it keeps 16 entries; files past them are hashed again on every scan.\n";
    struct Limit {
        ~Limit() { asset_scan_cache_set_entry_limit(0); }
    } restore;
    auto report = [&](int32_t limit, int verbose) {
        asset_scan_cache_set_entry_limit(limit);
        gktest::remove_tree(gktest::home_dir() + "/.glimmerak/cache");
        Capture out;
        run_data_scan(out.fp(), media.path().c_str(), verbose);
        return out.text();
    };
    const std::string under = report(0, 1);
    const std::string past = report(16, 1);
    EXPECT_EQ(under.find("Scan cache full"), std::string::npos) << under;
    const size_t at = past.find(line);
    ASSERT_NE(at, std::string::npos) << past;
    EXPECT_EQ(past.find("Scan cache full", at + 1), std::string::npos) << "said more than once";
    std::string without = past;
    without.erase(at - 1, line.size() + 1);
    EXPECT_EQ(without.substr(without.find("Data dir: ")), under.substr(under.find("Data dir: ")));
    EXPECT_EQ(report(16, 0).find("Scan cache full"), std::string::npos) << "a plain report said it";
}

TEST(ScanReport, VerboseShowsProgressVersionAndStaysWithinAHundredPercent) {
    gktest::TempDir media;
    Capture out;
    run_data_scan(out.fp(), media.path().c_str(), 1);
    const std::string text = out.text();
    const std::string head = "Glimmerak game-data scan (verbose)\nScanning...\n";
    ASSERT_EQ(text.rfind(head, 0), 0u) << text;
    // Every progress line: "  [title] task N%" with N at most 100, and the
    // path after ": " when there is one.
    size_t at = head.size();
    int lines = 0;
    while (text.compare(at, 3, "  [") == 0) {
        const size_t end = text.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(at, end - at);
        const size_t percent = line.find('%');
        ASSERT_NE(percent, std::string::npos) << line;
        const size_t digits = line.rfind(' ', percent);
        const int value = std::stoi(line.substr(digits + 1, percent - digits - 1));
        EXPECT_GE(value, 0) << line;
        EXPECT_LE(value, 100) << line;
        ++lines;
        at = end + 1;
    }
    EXPECT_GT(lines, 0);
    const std::string tail = "Data dir: " + media.path() + "\nVersion: v3.0.426\n\n";
    EXPECT_EQ(text.compare(at, tail.size(), tail), 0) << text.substr(at);
}

// Fills a title's required-file row as a scan would.
void set_required(M12AssetStatus *status, int game, int row, const char *label, const char *path,
                  const char *detail, const char *md5) {
    M12RequiredFileStatus &r = status->required_files[game][row];
    r.label = label;
    r.required = 1;
    r.found = path != nullptr;
    std::snprintf(r.path, sizeof r.path, "%s", path ? path : "");
    std::snprintf(r.detail_path, sizeof r.detail_path, "%s", detail ? detail : "");
    std::snprintf(r.md5, sizeof r.md5, "%s", md5 ? md5 : "");
    if (status->required_file_count[game] < (uint64_t)row + 1) status->required_file_count[game] = (uint64_t)row + 1;
}

TEST(ScanReport, FoundRequiredFilesShowTheirPathAndDigest) {
    auto status = std::make_unique<M12AssetStatus>();
    m12_init_version_metadata(status.get());
    M12AssetVersionStatus &v = status->versions[0][0];
    v.matched = 1;
    std::snprintf(v.matched_path, sizeof v.matched_path, "/media/tk/GRAPHICS.DAT");
    status->available_tk1 = 1;
    set_required(status.get(), 0, 0, "GRAPHICS.DAT", "/media/tk/GRAPHICS.DAT", nullptr,
                 "0123456789abcdef0123456789abcdef");
    set_required(status.get(), 0, 1, "DUNGEON.DAT", "/media/tk.zip::DUNGEON.DAT", "/media/tk.zip", "");
    set_required(status.get(), 0, 2, "TITLE", nullptr, nullptr, nullptr);
    Capture out;
    print_scan_game(out.fp(), status.get(), "tk1", "Tarkaneth", 1);
    EXPECT_EQ(out.text(),
              "Tarkaneth              READY\n"
              "  Launch requirements:\n"
              "  GRAPHICS.DAT                 FOUND  /media/tk/GRAPHICS.DAT\n"
              "    md5: 0123456789abcdef0123456789abcdef\n"
              "  DUNGEON.DAT                  FOUND  /media/tk.zip\n"
              "  TITLE                        MISSING\n");
    // Without verbose no digests.
    Capture quiet;
    print_scan_game(quiet.fp(), status.get(), "tk1", "Tarkaneth", 0);
    EXPECT_EQ(quiet.text().find("md5:"), std::string::npos);

    // Title B's matched editions are listed, and a block reason shows while
    // the title is not available.
    status->versions[1][0].matched = 1;
    std::snprintf(status->versions[1][0].matched_path, sizeof status->versions[1][0].matched_path, "/m/rqz.zip::G");
    std::snprintf(status->rqz_launch_block_reason, sizeof status->rqz_launch_block_reason, "needs its dungeon");
    Capture rqz;
    print_scan_game(rqz.fp(), status.get(), "rqz", "Rekzaal", 0);
    const std::string text = rqz.text();
    EXPECT_NE(text.find("  Launch blocked: needs its dungeon\n  Verified RQZ editions:\n    "), std::string::npos)
        << text;
    EXPECT_NE(text.find(" FOUND  /m/rqz.zip::G\n"), std::string::npos) << text;
}

TEST(ScanReport, TitleDMediaLayout) {
    auto status = std::make_unique<M12AssetStatus>();
    m12_init_version_metadata(status.get());
    status->veskar_media.layout = VESKAR_MEDIA_LAYOUT_BIN_CUE;
    status->veskar_media.track02_candidate = 1;
    status->veskar_media.iso9660_verified = 1;
    std::snprintf(status->veskar_media.data_path, sizeof status->veskar_media.data_path, "/m/vk (Track 02).bin");
    Capture out;
    print_scan_game(out.fp(), status.get(), "veskar", "Veskariad", 0);
    EXPECT_NE(out.text().find(std::string("  Media layout                 ") +
                              GlimmerakVeskarMedia_LayoutLabel(VESKAR_MEDIA_LAYOUT_BIN_CUE) +
                              "  TRACK02-CANDIDATE  ISO9660  /m/vk (Track 02).bin\n"),
              std::string::npos)
        << out.text();
    // No usable track 02: no layout line.
    status->veskar_media.track02_candidate = 0;
    Capture none;
    print_scan_game(none.fp(), status.get(), "veskar", "Veskariad", 0);
    EXPECT_EQ(none.text().find("Media layout"), std::string::npos);
}

// The built-in catalogue with one extra title B fingerprint record.
struct ScopedProvider {
    M12CatalogueProvider provider;
    std::unique_ptr<M12KnownFile[]> files;
    const M12CatalogueProvider *previous;
    explicit ScopedProvider(const uint8_t md5[16]) {
        const M12CatalogueProvider *built_in = M12_Catalogue_BuiltIn();
        provider = *built_in;
        files.reset(new M12KnownFile[built_in->known_file_count + 1]);
        for (uint64_t i = 0; i < built_in->known_file_count; ++i) files[i] = built_in->known_files[i];
        M12KnownFile extra{};
        for (int i = 0; i < 16; ++i) extra.md5[i] = md5[i];
        extra.game = GLIMMERAK_GAME_RQZ;
        extra.platform = 2;
        extra.language = 1;
        extra.kind = 5;
        extra.description = "Test program disk";
        files[built_in->known_file_count] = extra;
        provider.known_files = files.get();
        provider.known_file_count = built_in->known_file_count + 1;
        previous = M12_Catalogue_SetProvider(&provider);
    }
    ~ScopedProvider() { M12_Catalogue_SetProvider(previous); }
};

TEST(ScanReport, TitleBSourceMediaAreFoundByTheirDigest) {
    gktest::TempDir media;
    const std::string content(4096, 'R');
    ASSERT_EQ(FSP_CreateDirectoryRecursive(media.file("sub").c_str()), 1);
    ASSERT_TRUE(gktest::write_file(media.file("sub/PROGRAM.PRG"), content));
    uint8_t md5[16];
    ASSERT_EQ(deps_md5_buffer(content.data(), content.size(), md5), 1);
    ScopedProvider scoped(md5);
    ASSERT_EQ(M12_Catalogue_Get(), &scoped.provider);
    Capture out;
    run_data_scan(out.fp(), media.path().c_str(), 0);
    const std::string text = out.text();
    EXPECT_NE(text.find("  Verified RQZ source media (does not block start):\n"
                        "    Test program disk          FOUND  " + media.path() + "/sub/PROGRAM.PRG\n"
                        "Tarkaneth II"),
              std::string::npos)
        << text;
}

// An archive the scan met but may not open is listed with the advice that
// fits: the switch when a program for it is present, else the programs to
// install. A file taken for an archive by its content alone (a ".DAT" that
// is bzip2 data) is advised as one taken by its name.
TEST(ScanReport, SkippedArchivesAreListedAfterTheReport) {
    struct Case {
        const char *name;
        std::string bytes;
        bool program;
        const char *advice;
    };
    const Case cases[] = {
        {"disks.rar", std::string(64, 'x'), true,
         "restart with --enable-external-archive-tools to scan\n"},
        {"disks.rar", std::string(64, 'x'), false, "install one of: unrar/7zz/7z/bsdtar\n"},
        {"SAVE.DAT", "BZh9" + std::string(60, 'x'), true,
         "restart with --enable-external-archive-tools to scan\n"},
        {"SAVE.DAT", "BZh9" + std::string(60, 'x'), false, "install one of: 7zz/7z/bsdtar\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.program ? " with a program" : " with none"));
        gktest::TempDir media, tools;
        ASSERT_TRUE(gktest::write_file(media.file(c.name), c.bytes));
        // A stand-in program, never run while the switch is off.
        if (c.program) {
            ASSERT_TRUE(gktest::write_file(tools.file("7zz"), "#!/bin/sh\nexit 1\n"));
            ASSERT_EQ(::chmod(tools.file("7zz").c_str(), 0755), 0);
        }
        gktest::ScopedEnv path("PATH", tools.path().c_str());
        gktest::ScopedEnv off("GLIMMERAK_ENABLE_EXTERNAL_ARCHIVE_TOOLS", nullptr);
        // Title B's source-media search walks the folder and meets the archive.
        const uint8_t md5[16] = {1, 2, 3};
        ScopedProvider scoped(md5);
        Capture out;
        run_data_scan(out.fp(), media.path().c_str(), 0);
        const std::string text = out.text();
        const std::string head =
            "Non-essential intro/title files are optional and do not block launch.\n"
            "\nExternal archive candidates skipped:\n  " +
            media.path() + "/" + c.name + "\n    ";
        const size_t at = text.find(head);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(c.advice, text.substr(at + head.size()));
    }
    // A new report starts with an empty list.
    gktest::TempDir empty;
    Capture again;
    run_data_scan(again.fp(), empty.path().c_str(), 0);
    EXPECT_EQ(again.text().find("External archive"), std::string::npos);
}

// Through the program, as a player whom permissions bind: empty archives of
// any kind and a cut 7z archive are named as damaged with the reason (not as
// waiting for the external programs, which could not read them either), and
// a file the scan may not open is named like a folder it may not open.
TEST(ScanReport, DamagedArchivesAndUnreadableFilesAreNamed) {
    if (gktest::run_program({"sh", "-c", "command -v 7zz && command -v setpriv"}).exit_code != 0) {
        GTEST_SKIP() << "7zz (Debian package 7zip) or setpriv is not installed";
    }
    gktest::TempDir media;
    ASSERT_TRUE(gktest::write_file(media.file("DUNGEON.DAT"), std::string(5000, 'd')));
    ASSERT_EQ(gktest::run_program({"sh", "-c", "cd '" + media.path() + "' && 7zz a -t7z whole.7z DUNGEON.DAT"}).exit_code,
              0);
    std::string whole;
    ASSERT_TRUE(gktest::read_file(media.file("whole.7z"), &whole));
    ASSERT_TRUE(gktest::write_file(media.file("cut.7z"), whole.substr(0, whole.size() - 20)));
    ASSERT_TRUE(gktest::write_file(media.file("empty.7z"), ""));
    ASSERT_TRUE(gktest::write_file(media.file("empty.zip"), ""));
    ASSERT_TRUE(gktest::write_file(media.file("empty.rar"), ""));
    ASSERT_TRUE(gktest::write_file(media.file("LOCKED.DAT"), std::string(5000, 'l')));
    for (const char *f : {"DUNGEON.DAT", "whole.7z", "cut.7z", "empty.7z", "empty.zip", "empty.rar"}) {
        ::chmod(media.file(f).c_str(), 0644);
    }
    ASSERT_EQ(::chmod(media.file("LOCKED.DAT").c_str(), 0), 0);

    const gktest::RunResult r =
        gktest::run_glimmerak_unprivileged({"--scan-data", "--data-dir", media.path()}, {media.path()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (const std::string &line :
         {"asset scan: damaged archive skipped (the file is empty): " + media.file("empty.7z") + "\n",
          "asset scan: damaged archive skipped (the file is empty): " + media.file("empty.zip") + "\n",
          "asset scan: damaged archive skipped (the file is empty): " + media.file("empty.rar") + "\n",
          "asset scan: damaged archive skipped (the archive is cut short: its file list lies beyond the end): " +
              media.file("cut.7z") + "\n",
          "asset scan: file could not be read (check file access permissions and rescan): " +
              media.file("LOCKED.DAT") + "\n"}) {
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\nin:\n" << r.err;
    }
    EXPECT_EQ(r.err.find("external archive skipped"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("directory could not be read"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\nDamaged archives skipped:\n  " + media.file("empty.7z") + "\n    the file is empty\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("External archive candidates skipped"), std::string::npos) << r.out;
}

// Hostile entries in a title D folder: a pipe (which would block its
// reader) and a link to an endless device bear disc names but are never a
// Track 02 candidate; each is named once as skipped. A sparse file far
// larger than any known file is a candidate but is not read to be hashed.
TEST(ScanReport, SpecialFilesAreSkippedAndNamedOnceAndHugeFilesAreNotHashed) {
    gktest::TempDir media;
    const std::string folder = media.file("veskar");
    ASSERT_EQ(FSP_CreateDirectoryRecursive(folder.c_str()), 1);
    const std::string pipe = folder + "/track02.bin";
    const std::string zero = folder + "/zero.iso";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    Capture out;
    run_data_scan(out.fp(), media.path().c_str(), 0);
    const std::string text = out.text();
    const std::string head = "\nSpecial files skipped (not regular files):\n";
    const size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos) << text;
    for (const std::string &path : {pipe, zero}) {
        const size_t first = text.find(path);
        EXPECT_GT(first, at) << path << " in:\n" << text;
        EXPECT_EQ(text.find(path, first + 1), std::string::npos) << path << " in:\n" << text;
    }
    EXPECT_EQ(text.find("TRACK02-CANDIDATE"), std::string::npos) << text;

    // 4 GiB of holes: where the file system refuses it, there is nothing to show.
    const std::string huge = folder + "/huge.bin";
    const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    const bool sparse = ::ftruncate(fd, (off_t)(4ull << 30)) == 0;
    ::close(fd);
    if (!sparse) GTEST_SKIP() << "no 4 GiB sparse file here";
    const long long before = gktest::bytes_read_so_far();
    Capture again;
    run_data_scan(again.fp(), media.path().c_str(), 0);
    const long long read = gktest::bytes_read_so_far() - before;
    const std::string second = again.text();
    EXPECT_NE(second.find("TRACK02-CANDIDATE  " + huge + "\n"), std::string::npos) << second;
    if (before >= 0) EXPECT_LT(read, 64ll << 20) << "the huge file was read";
    char md5[33];
    EXPECT_EQ(file_md5(huge.c_str(), md5), 0);
    EXPECT_STREQ(md5, "");
    // The special files are still named once in the new report.
    EXPECT_EQ(second.find(pipe, second.find(pipe) + 1), std::string::npos) << second;
}

// A folder of more zips than a title's candidate list takes is left out of
// that title's zip search with one line each for titles B and C, and the
// scan still reports every title.
TEST(ScanReport, AFolderOfTooManyZipsIsReportedOncePerTitle) {
    gktest::TempDir media;
    const std::string zip = gktest::stored_zip({{"README.TXT", "x"}});
    for (int i = 0; i < 257; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "pack%03d.zip", i);
        ASSERT_TRUE(gktest::write_file(media.file(name), zip));
    }
    const gktest::RunResult r = gktest::run_glimmerak({"--scan-data", "--data-dir", media.path()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (const char *game : {"tk2", "rqz"}) {
        const std::string line = std::string("glimmerak: media-discovery-incomplete game=") + game +
                                 " path=" + media.path() + " reason=candidate-limit\n";
        const size_t at = r.err.find(line);
        EXPECT_NE(at, std::string::npos) << line << "in:\n" << r.err;
        if (at != std::string::npos) {
            EXPECT_EQ(r.err.find(line, at + 1), std::string::npos) << r.err;
        }
    }
    for (const char *block : {"\nTarkaneth ", "\nRekzaal ", "\nTarkaneth II: The Legend of Wendmoore ",
                              "\nTarkaneth Zorva ", "\nVeskariad "}) {
        EXPECT_NE(r.out.find(block), std::string::npos) << block << "in:\n" << r.out;
    }
}

// A sheet of a disc holding title E's game tree whose files are not the
// title's own: the scan ends at once, names the sheet and offers no title.
TEST(ScanReport, AnUnusableSheetOfTheTitleEDiscIsTheDataFolderOfAnEmptyReport) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
    gktest::TempDir media, work;
    ASSERT_TRUE(cdfix::make_iso(work.path(), {{"TK.BIN", "other content"}, {"LEV01.DGN", "other level"}},
                                media.file("disc.iso")));
    const std::string sheet = media.file("disc.cue");
    ASSERT_TRUE(gktest::write_file(sheet, "FILE \"disc.iso\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"));
    const gktest::RunResult r = gktest::run_glimmerak({"--scan-data", "--data-dir", sheet});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("Data dir: " + sheet + "\n"), std::string::npos) << r.out;
    for (const char *block : {"\nTarkaneth              MISSING\n", "\nRekzaal                MISSING\n",
                              "\nTarkaneth II: The Legend of Wendmoore MISSING\n", "\nTarkaneth Zorva        MISSING\n",
                              "\nVeskariad              MISSING\n"}) {
        EXPECT_NE(r.out.find(block), std::string::npos) << block << "in:\n" << r.out;
    }
    EXPECT_EQ(r.out.find("FOUND"), std::string::npos) << r.out;
}

// Title E's MENU.BPK in the data folder adds its line to title E's block:
// the entry counts and the mode-10 trailer entry's first two words.
TEST(ScanReport, MenuBpkTrailerLineOfTheProgram) {
    gktest::TempDir media;
    ASSERT_TRUE(gktest::write_file(media.file("MENU.BPK"), gktest::menu_bpk_fixture()));
    const gktest::RunResult r = gktest::run_glimmerak({"--scan-data", "--data-dir", media.path()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string line = "Tarkaneth Zorva        MISSING\n"
                             "  Launch requirements:\n"
                             "  TK.BIN / Saturn data marker  MISSING\n"
                             "  MENU.BPK trailer             FOUND  entries=3 prs3=1 trailer[2]=0x12345678,0x9abcdef0  " +
                             media.file("MENU.BPK") + "\n";
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
}

// The root's MENU.BPK wins over the one in its "zorva" folder; a damaged
// or cut archive gives no line.
TEST(ScanReport, MenuBpkTrailerComesFromTheRootAndNeedsAReadableArchive) {
    const std::string good = gktest::menu_bpk_fixture();
    std::string damaged = good;
    damaged[0] = 'X';
    struct Case {
        const char *what;
        std::string root_file;  // empty: none in the root
        bool in_zorva;
        std::string expect;  // the path's end, empty: no line
    };
    const Case cases[] = {
        {"root and zorva", good, true, "/MENU.BPK\n"},
        {"zorva only", "", true, "/zorva/MENU.BPK\n"},
        {"damaged", damaged, false, ""},
        {"cut short", good.substr(0, good.size() - 3), false, ""},
    };
    for (const Case &c : cases) {
        gktest::TempDir media;
        if (!c.root_file.empty()) {
            ASSERT_TRUE(gktest::write_file(media.file("MENU.BPK"), c.root_file));
        }
        if (c.in_zorva) {
            ASSERT_EQ(::mkdir(media.file("zorva").c_str(), 0755), 0);
            ASSERT_TRUE(gktest::write_file(media.file("zorva/MENU.BPK"), good));
        }
        Capture out;
        run_data_scan(out.fp(), media.path().c_str(), 0);
        const std::string text = out.text();
        const size_t at = text.find("  MENU.BPK trailer ");
        if (c.expect.empty()) {
            EXPECT_EQ(at, std::string::npos) << c.what << "\n" << text;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << c.what << "\n" << text;
        const std::string line = text.substr(at, text.find('\n', at) + 1 - at);
        const std::string whole = media.path() + c.expect;
        EXPECT_EQ(line.substr(line.size() - whole.size()), whole) << c.what;
    }
}

// Titles D and E found in one collection by the test build of the program,
// whose catalogue file names our own files: title D's Track 02 paired with
// its sheet, title E's extracted tree in its "zorva" folder with the menu
// archive there as one of its region files.
TEST(ScanReport, TheTestBuildFindsTitlesDAndEInACollection) {
    gktest::TempDir media;
    const std::string track(2352 * 4, 'J'), tk = "the game's TK.BIN", rlowfix = "english RLOWFIX.BIN",
                      title = "english TITLE.BIN", menu = gktest::menu_bpk_fixture();
    ASSERT_EQ(::mkdir(media.file("veskar").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(media.file("zorva").c_str(), 0755), 0);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"veskar/vk.cue", "FILE \"track01.ogg\" OGG\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                          "FILE \"track02.bin\" BINARY\n  TRACK 02 MODE1/2352\n    INDEX 01 00:00:00\n"},
        {"veskar/track01.ogg", "ogg"},
        {"veskar/track02.bin", track},
        {"zorva/TK.BIN", tk},
        {"zorva/LEV01.DGN", "level one"},
        {"zorva/RLOWFIX.BIN", rlowfix},
        {"zorva/TITLE.BIN", title},
        {"zorva/MENU.BPK", menu},
    };
    for (const auto &f : files) ASSERT_TRUE(gktest::write_file(media.file(f.first), f.second));
    gktest::TempDir work;
    const std::string catalogue = work.file("catalogue.txt");
    ASSERT_TRUE(gktest::write_file(catalogue, "edition veskar pce-jp " + gktest::md5_of(track) +
                                                  "\ndigest zorva-tk-bin " + gktest::md5_of(tk) +
                                                  "\ndigest zorva-en-rlowfix " + gktest::md5_of(rlowfix) +
                                                  "\ndigest zorva-en-title " + gktest::md5_of(title) +
                                                  "\ndigest zorva-en-menu " + gktest::md5_of(menu) +
                                                  // The title's own file table knows them too: a file it
                                                  // knows by other digests is a damaged one.
                                                  "\nzorva-file TK.BIN " + gktest::md5_of(tk) +
                                                  "\nzorva-file LEV01.DGN " + gktest::md5_of("level one") +
                                                  "\nzorva-file RLOWFIX.BIN " + gktest::md5_of(rlowfix) +
                                                  "\nzorva-file TITLE.BIN " + gktest::md5_of(title) +
                                                  "\nzorva-file MENU.BPK " + gktest::md5_of(menu) + "\n"));
    const gktest::RunResult r = gktest::run_testbuild({"--scan-data", "--data-dir", media.path()},
                                                      {"GLIMMERAK_TEST_CATALOGUE=" + catalogue});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (const std::string &line :
         {std::string("\nVeskariad              READY\n"),
          "  Media layout                 " + std::string(GlimmerakVeskarMedia_LayoutLabel(VESKAR_MEDIA_LAYOUT_BIN_CUE)) +
              "  TRACK02-CANDIDATE  " + media.file("veskar/track02.bin") + "\n",
          std::string("\nTarkaneth Zorva        READY\n"),
          "  MENU.BPK trailer             FOUND  entries=3 prs3=1 trailer[2]=0x12345678,0x9abcdef0  " +
              media.file("zorva/MENU.BPK") + "\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "in:\n" << r.out;
    }
    // The shipped program knows none of these files.
    const gktest::RunResult shipped = gktest::run_glimmerak({"--scan-data", "--data-dir", media.path()});
    EXPECT_EQ(shipped.exit_code, 0) << shipped.err;
    EXPECT_EQ(shipped.out.find("READY"), std::string::npos) << shipped.out;
}

// Title A's synthetic edition in the shapes a player hands over, packed by
// the real tools: its files loose, in a zip and in a 7z are ready; in a
// gzip-compressed tar its graphics file is found by its digest but nothing
// beside it is read, and a verbose (or debug) report says so in one line. A
// zip inside a 7z is not searched, so nothing of the title is found there
// and no reason is given.
TEST(ScanReport, TitleAShapesAndWhyAnEditionFoundIsNotReady) {
    for (const char *tool : {"zip", "tar", "7zz"}) {
        if (!cdfix::have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    gktest::TempDir work;
    std::string error;
    ASSERT_TRUE(gktest::write_synthetic_edition(work.file("loose"), &error)) << error;
    ASSERT_TRUE(gktest::write_synthetic_catalogue(work.file("tk1.catalogue"), &error)) << error;
    ASSERT_TRUE(cdfix::sh(work.file("loose"),
                          "mkdir -p ../zip ../7z ../tgz ../zip7z && zip -qr ../zip/tk1.zip . && "
                          "7zz a -t7z ../7z/tk1.7z . >/dev/null && tar -czf ../tgz/tk1.tar.gz . && "
                          "7zz a -t7z ../zip7z/tk1.7z ../zip/tk1.zip >/dev/null"));
    const std::string env = "GLIMMERAK_TEST_CATALOGUE=" + work.file("tk1.catalogue");
    auto block_of = [](const std::string &report) {
        const size_t at = report.find("Tarkaneth              ");
        return at == std::string::npos ? std::string() : report.substr(at, report.find("\nRekzaal", at) + 1 - at);
    };
    for (const char *ready : {"loose", "zip", "7z"}) {
        SCOPED_TRACE(ready);
        const gktest::RunResult r = gktest::run_testbuild({"--scan-data", "--verbose", "--data-dir", work.file(ready)}, {env});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string block = block_of(r.out);
        EXPECT_NE(block.find("Tarkaneth              READY\n"), std::string::npos) << block;
        EXPECT_EQ(block.find("Not ready"), std::string::npos) << block;
    }
    const std::string why = "  Not ready: DUNGEON.DAT could not be read beside " + work.file("tgz/tk1.tar.gz") +
                            "::./DATA/GRAPHICS.DAT (files inside a gzip-compressed tar archive are found by their "
                            "digest but not read; unpack it)\n";
    for (const char *flag : {static_cast<const char *>("--verbose"), "--debug", static_cast<const char *>(nullptr)}) {
        SCOPED_TRACE(flag ? flag : "plain report");
        std::vector<std::string> args = {"--scan-data", "--data-dir", work.file("tgz")};
        if (flag) args.push_back(flag);
        const gktest::RunResult r = gktest::run_testbuild(args, {env});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string block = block_of(r.out);
        EXPECT_NE(block.find("Tarkaneth              MISSING\n"), std::string::npos) << block;
        EXPECT_EQ(block.find(why) != std::string::npos, flag != nullptr) << block;
    }
    const gktest::RunResult r = gktest::run_testbuild({"--scan-data", "--verbose", "--data-dir", work.file("zip7z")}, {env});
    const std::string block = block_of(r.out);
    EXPECT_NE(block.find("Tarkaneth              MISSING\n"), std::string::npos) << block;
    EXPECT_EQ(block.find("Not ready"), std::string::npos) << block;
}

// The scan cache files a collection under its folder's resolved path: after
// a scan by the absolute path, a scan by a relative path, with a trailing
// slash or with "/./" finds every digest in the cache (the cache file is
// not even written again) and reports the same.
TEST(ScanReport, EverySpellingOfTheDataFolderRescansWarm) {
    if (gktest::run_program({"sh", "-c", "command -v zip"}).exit_code != 0) {
        FAIL() << "the zip tool is missing: install the Debian package zip (scripts/setup.sh does)";
    }
    gktest::TempDir media;
    ASSERT_TRUE(gktest::write_file(media.file("DUNGEON.DAT"), std::string(3000, 'd')));
    ASSERT_EQ(::mkdir(media.file("disk").c_str(), 0755), 0);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(gktest::write_file(media.file("disk/F" + std::to_string(i) + ".DAT"), std::string(200 + i, 'f')));
    }
    ASSERT_EQ(gktest::run_program({"sh", "-c", "cd \"$0\" && zip -q -X -r ../pack.zip .", media.file("disk")}).exit_code,
              0);
    char cache_file[4096];
    ASSERT_EQ(asset_scan_cache_file_path(cache_file, sizeof cache_file), 1);
    gktest::remove_tree(cache_file);
    const std::string parent = media.path().substr(0, media.path().rfind('/'));
    const std::string name = media.path().substr(media.path().rfind('/') + 1);
    // The report after its "Data dir:" line, which names the folder as given.
    auto scan = [&](const std::string &spelling) {
        const gktest::RunResult r = gktest::run_program(
            {"sh", "-c", "cd \"$1\" && exec \"$0\" --scan-data --data-dir \"$2\"", GK_EXE_PATH, parent, spelling});
        EXPECT_EQ(r.exit_code, 0) << spelling << "\n" << r.err;
        const size_t at = r.out.find("Data dir: ");
        const size_t end = at == std::string::npos ? at : r.out.find('\n', at);
        return end == std::string::npos ? r.out : r.out.substr(end);
    };
    const std::string cold = scan(media.path());
    std::string cache;
    ASSERT_TRUE(gktest::read_file(cache_file, &cache));
    ASSERT_NE(cache.find("/pack.zip::F5.DAT\t"), std::string::npos) << cache;
    struct stat written;
    ASSERT_EQ(::stat(cache_file, &written), 0);
    for (const std::string &spelling : {name, media.path() + "/", parent + "/./" + name}) {
        EXPECT_EQ(scan(spelling), cold) << spelling;
        std::string now;
        ASSERT_TRUE(gktest::read_file(cache_file, &now));
        EXPECT_EQ(now, cache) << spelling << " changed the cache";
        struct stat st;
        ASSERT_EQ(::stat(cache_file, &st), 0);
        EXPECT_TRUE(st.st_ino == written.st_ino && st.st_mtim.tv_sec == written.st_mtim.tv_sec &&
                    st.st_mtim.tv_nsec == written.st_mtim.tv_nsec)
            << spelling << " wrote the cache again: something was hashed";
    }
}

// The built-in catalogue with title D's rows replaced by rows whose
// digests are those of small test files.
struct VeskarRows {
    std::string md5[4];
    M12AssetVersion rows[4];
    M12GameEntry games[M12_GAME_COUNT];
    M12CatalogueProvider provider;
    const M12CatalogueProvider *previous;
    explicit VeskarRows(const std::string contents[4]) {
        const char *ids[4] = {"pce-en", "pce-jp", "pce-en-iso", "pce-jp-cue-iso"};
        for (int i = 0; i < 4; ++i) {
            uint8_t d[16];
            deps_md5_buffer(contents[i].data(), contents[i].size(), d);
            char hex[33];
            deps_md5_hex(d, hex);
            md5[i] = hex;
            rows[i] = M12AssetVersion{"veskar", ids[i], ids[i], ids[i], nullptr, md5[i].c_str(), 8};
        }
        const M12CatalogueProvider *built_in = M12_Catalogue_BuiltIn();
        provider = *built_in;
        for (int g = 0; g < M12_GAME_COUNT; ++g) games[g] = built_in->games[g];
        games[4] = M12GameEntry{"veskar", rows, 4};
        provider.games = games;
        previous = M12_Catalogue_SetProvider(&provider);
    }
    ~VeskarRows() { M12_Catalogue_SetProvider(previous); }
};

TEST(VeskarNativeTrack, OnlyAHashVerifiedTrackIsAccepted) {
    gktest::TempDir media;
    const std::string contents[4] = {std::string(64, 'U'), std::string(64, 'J'), std::string(64, 'I'),
                                     std::string(64, 'P')};
    VeskarRows rows(contents);
    ASSERT_EQ(M12_Catalogue_Get(), &rows.provider);
    const char *names[4] = {"us.bin", "jp.bin", "us.iso", "jp-projection.bin"};
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(gktest::write_file(media.file(names[i]), contents[i]));
    char out[1024];

    struct Case {
        std::string option;
        const char *region;
        std::string want;  // "" refused
    } cases[] = {
        {media.file("us.bin"), "us", media.file("us.bin")},
        {media.file("jp.bin"), "jp", media.file("jp.bin")},
        {media.file("jp-projection.bin"), "jp", media.file("jp-projection.bin")},
        // The US ISO image named directly is not the raw track, and a
        // named file is not searched as a folder.
        {media.file("us.iso"), "us", ""},
        {media.file("jp.bin"), "eu", ""},
    };
    for (const Case &c : cases) {
        const int ok = resolve_veskar_native_track02(c.option.c_str(), c.region, out, sizeof out);
        EXPECT_EQ(ok, c.want.empty() ? 0 : 1) << c.option << " " << c.region;
        if (!c.want.empty()) {
            EXPECT_EQ(std::string(out), c.want);
        } else {
            EXPECT_STREQ(out, "");
        }
    }

    // A folder: the raw track is found inside it.
    gktest::TempDir folder;
    ASSERT_EQ(FSP_CreateDirectoryRecursive(folder.file("disc").c_str()), 1);
    ASSERT_TRUE(gktest::write_file(folder.file("disc/track.bin"), contents[0]));
    EXPECT_EQ(resolve_veskar_native_track02(folder.path().c_str(), "us", out, sizeof out), 1);
    EXPECT_EQ(std::string(out), folder.file("disc/track.bin"));
    EXPECT_EQ(resolve_veskar_native_track02(folder.path().c_str(), "jp", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    // A result that does not fit the output is refused, not cut.
    char small[8];
    EXPECT_EQ(resolve_veskar_native_track02(folder.path().c_str(), "us", small, sizeof small), 0);
    EXPECT_STREQ(small, "");
    // A rar package that does not classify is refused.
    ASSERT_TRUE(gktest::write_file(folder.file("disc.RAR"), contents[0]));
    EXPECT_EQ(resolve_veskar_native_track02(folder.file("disc.RAR").c_str(), "us", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
}

}  // namespace
