// The --scan-data report of collections that titles B and C admit from
// their packages: made-up editions named by a test catalogue, scanned the
// way the program scans a data folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/amiga_lzx_builder.h"
#include "support/cd_image_fixture.h"
#include "host/scan_report_m11.h"
#include "support/synthetic_edition.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zip_builder.h"

namespace {

using gktest::md5_of;
using Files = std::vector<std::pair<std::string, std::string>>;

// Runs the scan in-process into a temporary file and hands back the text it wrote. If no temporary
// file can be opened the result is empty, so a caller looking for a line in the report fails on
// its own expectation.
std::string report_of(const std::string &folder, int verbose = 0) {
    FILE *fp = std::tmpfile();
    if (!fp) return "";
    run_data_scan(fp, folder.c_str(), verbose);
    std::string text;
    // The stream was just written to its end. Reading from it needs a reposition first, and the
    // report has to be read from its start.
    std::rewind(fp);
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, fp)) text.append(buf, n);
    std::fclose(fp);
    return text;
}

// The block of one title, from its heading to the next title's.
std::string block_of(const std::string &report, const std::string &heading) {
    // The heading must follow a newline and be followed by a space, and the first such line wins.
    // A short heading such as "Tarkaneth" would also match a line starting "Tarkaneth II", so it
    // finds title A only while that title stands first in the report.
    const size_t line = report.find("\n" + heading + " ");
    if (line == std::string::npos) return "";
    const size_t at = line + 1;
    // The end moves from newline to newline as long as the next line starts with a space. In "\nA
    // x\n  y\nB z\n" the block of "A" is "A x\n  y": an unindented line, an empty line or the end
    // of the report stops it, and the last newline is left out.
    size_t end = at + 1;
    while ((end = report.find('\n', end)) != std::string::npos && end + 1 < report.size() &&
           report[end + 1] == ' ') {
        ++end;
    }
    return report.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Makes a test catalogue the one in force for the object's lifetime. It owns the provider it
// installs, so it has to be declared before the scan and stay in scope until the scan is done.
class ScopedCatalogue {
public:
    explicit ScopedCatalogue(const std::string &text) {
        gktest::TestCatalogue c;
        std::string error;
        // The provider is built only from a text that parsed, and installed only once it is built;
        // otherwise the catalogue in force stays. A constructor cannot use ASSERT, so an error is
        // recorded with ADD_FAILURE and each test asserts ok before it goes on.
        ok = gktest::test_catalogue_parse(text, &c, &error) && provider.build(c, &error);
        if (ok) previous = M12_Catalogue_SetProvider(provider.provider());
        if (!error.empty()) ADD_FAILURE() << error;
    }
    ~ScopedCatalogue() {
        // Still null when the text did not parse or build, and then there is nothing to put back.
        if (previous) M12_Catalogue_SetProvider(previous);
    }
    bool ok = false;

private:
    gktest::TestCatalogueProvider provider;
    const M12CatalogueProvider *previous = nullptr;
};

// Stand-alone texts serve as file contents because the catalogue names files by their MD5. The
// texts must stay different from one another, or two editions would share a digest.
const std::string pc_en = "title c pc english graphics", pc_fr = "title c pc french graphics",
                  pc_dungeon = "title c pc dungeon file", towns = "title c towns graphics",
                  towns_dungeon = "title c towns dungeon", mac = "title c mac graphics",
                  mac_dungeon = "title c mac and amiga dungeon", amiga = "title c amiga graphics";

// Ties each graphics text to its dungeon through numbered pairs. Pairs 1 and 2 share the PC
// dungeon and pairs 5 and 7 share the Macintosh and Amiga one, so in those only the graphics tell
// the editions apart. The English edition is listed before the French one, which the zip test
// below relies on.
std::string tk2_catalogue() {
    return "edition tk2 pc-en " + md5_of(pc_en) + "\nedition tk2 pc-fr " + md5_of(pc_fr) +
           "\nedition tk2 fmtowns-ja " + md5_of(towns) + "\nrequired tk2 dungeon " + md5_of(pc_dungeon) +
           "\ndigest tk2-pair-1-graphics " + md5_of(pc_en) + "\ndigest tk2-pair-1-dungeon " + md5_of(pc_dungeon) +
           "\ndigest tk2-pair-2-graphics " + md5_of(pc_fr) + "\ndigest tk2-pair-2-dungeon " + md5_of(pc_dungeon) +
           "\ndigest tk2-pair-4-graphics " + md5_of(towns) + "\ndigest tk2-pair-4-dungeon " + md5_of(towns_dungeon) +
           "\ndigest tk2-fmtowns-dungeon " + md5_of(towns_dungeon) + "\nedition tk2 mac-en-retail " + md5_of(mac) +
           "\nedition tk2 amiga-en " + md5_of(amiga) + "\ndigest tk2-pair-5-graphics " + md5_of(mac) +
           "\ndigest tk2-pair-5-dungeon " + md5_of(mac_dungeon) + "\ndigest tk2-pair-7-graphics " + md5_of(amiga) +
           "\ndigest tk2-pair-7-dungeon " + md5_of(mac_dungeon) + "\n";
}

TEST(ScanReportAdmission, TitleCTriesTheCollectionsPcZipsInByteOrder) {
    ScopedCatalogue cat(tk2_catalogue());
    ASSERT_TRUE(cat.ok);
    gktest::TempDir media;
    // The zips are written in the order b, a, x, so the expected order a, b cannot come from the
    // order of writing. The third zip holds the same contents as the English one, yet the expected
    // list leaves it out.
    for (const auto &z : Files{{"b-english.zip", pc_en}, {"a-french.zip", pc_fr}, {"x-PC-9821.zip", pc_en}}) {
        ASSERT_TRUE(gktest::write_file(
            media.file(z.first), gktest::stored_zip({{"data/graphics.dat", z.second}, {"data/dungeon.dat", pc_dungeon}})));
    }
    const std::string report = report_of(media.path(), 1);
    // Title C's progress lines name each zip it examines.
    std::vector<std::string> tried;
    const std::string mark = "Wendmoore] authenticating ZIP candidate ";
    // Takes the path from each progress line: whatever stands between the mark and the next ": "
    // is skipped, and the path runs to the end of the line.
    for (size_t at = report.find(mark); at != std::string::npos; at = report.find(mark, at + 1)) {
        const size_t from = report.find(": ", at) + 2, end = report.find('\n', at);
        tried.push_back(report.substr(from, end - from));
    }
    // Comparing whole vectors checks the order, and also that no zip is tried twice and no third
    // one is tried.
    EXPECT_EQ(tried, (std::vector<std::string>{media.file("a-french.zip"), media.file("b-english.zip")})) << report;
    // The first matched edition in catalogue order, English, owns the files.
    const std::string block = block_of(report, "Tarkaneth II: The Legend of Wendmoore");
    EXPECT_NE(block.find("READY"), std::string::npos) << block;
    EXPECT_NE(block.find("FOUND  " + media.file("b-english.zip") + "::data/graphics.dat"), std::string::npos) << block;
    // The same dungeon bytes lie in all the zips, so this path shows that the dungeon is taken
    // from the zip that supplied the graphics.
    EXPECT_NE(block.find("FOUND  " + media.file("b-english.zip") + "::data/dungeon.dat"), std::string::npos) << block;
}

TEST(ScanReportAdmission, TitleCsFmtownsPackageIsReadThroughItsDisc) {
    if (!cdfix::have_iso_tool()) GTEST_SKIP() << "no ISO 9660 tool";
    ScopedCatalogue cat(tk2_catalogue());
    ASSERT_TRUE(cat.ok);
    gktest::TempDir media, work;
    std::string iso;
    // The disc image is built in the work folder, outside the scanned one, so the files can be
    // found only through the package.
    ASSERT_TRUE(cdfix::make_iso(work.path(), {{"DATA/GRAPHICS.DAT", towns}, {"DATA/DUNGEON.DAT", towns_dungeon}},
                                work.file("d.iso")));
    ASSERT_TRUE(gktest::read_file(work.file("d.iso"), &iso));
    const std::string zip = media.file("Tarkaneth-II-Wendmoore_FM-Towns_JA.zip");
    // The cue sheet declares raw sectors of 2352 bytes, while an ISO file holds only the 2048 data
    // bytes of each. The image therefore goes through to_raw before it is packed.
    ASSERT_TRUE(gktest::write_file(zip, gktest::stored_zip({{"TK2.CUE", "FILE \"TK2.BIN\" BINARY\n  TRACK 01 MODE1/2352\n"},
                                                            {"TK2.BIN", cdfix::to_raw(iso)}})));
    const std::string block = block_of(report_of(media.path()), "Tarkaneth II: The Legend of Wendmoore");
    EXPECT_NE(block.find("READY"), std::string::npos) << block;
    // The reported path joins the zip and the file's path on the disc; the cue sheet and the track
    // image between them are not named.
    EXPECT_NE(block.find("FOUND  " + zip + "::DATA/GRAPHICS.DAT"), std::string::npos) << block;
    EXPECT_NE(block.find("FOUND  " + zip + "::DATA/DUNGEON.DAT"), std::string::npos) << block;
}

// The Macintosh CD's raw image with its volume, and the Amiga installer's
// six disk zips carrying its archive, each under its fixed name.
TEST(ScanReportAdmission, TitleCsMacintoshAndAmigaPackagesAreReadThroughTheirVolumeAndDisks) {
    // The HFS volume needs genisoimage itself, so this test asks for that tool by name instead of
    // calling have_iso_tool().
    if (!cdfix::have("genisoimage")) GTEST_SKIP() << "no genisoimage";
    ScopedCatalogue cat(tk2_catalogue());
    ASSERT_TRUE(cat.ok);
    gktest::TempDir work;
    std::string iso;
    ASSERT_TRUE(cdfix::make_hfs_iso(work.path(), {{"TKFiles/Graphics.dat", mac}, {"TKFiles/Dungeon.dat", mac_dungeon}},
                                    work.file("m.iso")));
    ASSERT_TRUE(gktest::read_file(work.file("m.iso"), &iso));
    const std::string mac_package = gktest::stored_zip(
        {{"TK2.CUE", "FILE \"TK2.BIN\" BINARY\n  TRACK 01 MODE1/2352\n"}, {"TK2.BIN", cdfix::to_raw(iso)}});
    // Only the graphics and the dungeon have digests in the catalogue above. The other members go
    // along with contents that no catalogue line names.
    const std::string archive = gktest::lzx_archive(
        {gktest::lzx_stored("GRAPHICS.DAT", amiga), gktest::lzx_stored("DUNGEON.DAT", mac_dungeon),
         gktest::lzx_stored("CD.DAT", std::string(176, 'c')), gktest::lzx_stored("music/WM00.MOD", "m0"),
         gktest::lzx_stored("music/WM09.MOD", "m9")});
    std::vector<gktest::ZipMember> disks;
    for (int n = 1; n <= 6; ++n) {
        // Rounds up so that six pieces cover the whole archive. With 1000 bytes a piece is 167:
        // five full pieces make 835 and the sixth takes the remaining 165, as substr stops at the
        // end. Rounding down to 166 would lose the last 4 bytes.
        const size_t piece = (archive.size() + 5) / 6;
        // Each piece goes on its own disk image under a numbered name, and the archive is whole
        // again only when the pieces are joined in that order.
        const std::string adf =
            gktest::build_ofs_adf({{"tk2_arcsplit" + std::to_string(n), archive.substr((size_t)(n - 1) * piece, piece)}})
                .bytes;
        const std::string disk = "Tarkaneth II (AGA)(M3)(Disk " + std::to_string(n) + " of 6)[HD]";
        disks.push_back({disk + ".zip", gktest::stored_zip({{disk + ".adf", adf}})});
    }
    // The expected paths name the container inside the package: "HFS/" for the Macintosh volume
    // and "TK2_archive.LZX/" for the joined Amiga archive. No file written here has that archive
    // name, as the disks carry only the numbered pieces.
    const struct {
        const char *package;
        std::string bytes, graphics, dungeon;
    } cases[] = {
        {"Tarkaneth-II-Wendmoore_Mac_EN.zip", mac_package, "HFS/TKFiles/Graphics.dat", "HFS/TKFiles/Dungeon.dat"},
        {"Tarkaneth-II-Wendmoore_Amiga_EN.zip", gktest::stored_zip(disks), "TK2_archive.LZX/GRAPHICS.DAT",
         "TK2_archive.LZX/DUNGEON.DAT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.package);
        // A fresh folder for each package, so that neither can be found in the other's scan.
        gktest::TempDir media;
        const std::string zip = media.file(c.package);
        ASSERT_TRUE(gktest::write_file(zip, c.bytes));
        const std::string block = block_of(report_of(media.path()), "Tarkaneth II: The Legend of Wendmoore");
        EXPECT_NE(block.find("READY"), std::string::npos) << block;
        EXPECT_NE(block.find("FOUND  " + zip + "::" + c.graphics), std::string::npos) << block;
        EXPECT_NE(block.find("FOUND  " + zip + "::" + c.dungeon), std::string::npos) << block;
    }
}

TEST(ScanReportAdmission, TitleBListsAnAmigaMultilanguageCopyOnlyWithItsStartUpFiles) {
    auto content = [](const std::string &what) { return "title b amiga file: " + what; };
    const std::string graphics = content("3.1 multi graphics"), dungeon = content("dungeon"), appa = content("appa"),
                      anim = content("anim"), appb = content("appb"), vrag = content("vrag"), title = content("titl");
    // The edition line names the graphics file; the dungeon and the five start-up files are tied
    // to it by digest lines. Each content has its own text, so no file can stand in for another.
    ScopedCatalogue cat("edition rqz amiga31-multi " + md5_of(graphics) + "\ndigest rqz-amiga-dungeon " +
                        md5_of(dungeon) + "\ndigest rqz-amiga31-multi-appa " + md5_of(appa) +
                        "\ndigest rqz-amiga31-multi-anim " + md5_of(anim) + "\ndigest rqz-amiga31-multi-appb " +
                        md5_of(appb) + "\ndigest rqz-amiga31-multi-vrag-2 " + md5_of(vrag) +
                        "\ndigest rqz-amiga31-title " + md5_of(title) + "\n");
    ASSERT_TRUE(cat.ok);
    // A copy missing a start-up file, or with its dungeon changed, is no
    // edition; its untouched graphics file is still called a known one, and
    // the changed dungeon the foreign file.
    enum Copy { kComplete, kWithoutAnim, kDungeonChanged };
    for (const Copy copy : {kComplete, kWithoutAnim, kDungeonChanged}) {
        SCOPED_TRACE(copy == kComplete ? "complete" : copy == kWithoutAnim ? "without ANIM.HMX" : "dungeon changed");
        gktest::TempDir media;
        ASSERT_EQ(gktest::run_program({"mkdir", "-p", media.file("rqz/amiga")}).exit_code, 0);
        // One added byte is enough to give the dungeon another MD5. The graphics file is written
        // as "Graphics.DAT" on purpose: the report has to match the name whatever its case, and
        // print the path as it is on disk.
        Files files{{"TITL.DAT", title}, {"Graphics.DAT", graphics},
                    {"DUNGEON.DAT", copy == kDungeonChanged ? dungeon + "!" : dungeon},
                    {"APPA.HMX", appa}, {"APPB.HMX", appb}, {"VRAG.HMX", vrag}};
        if (copy != kWithoutAnim) files.push_back({"ANIM.HMX", anim});
        for (const auto &f : files) ASSERT_TRUE(gktest::write_file(media.file("rqz/amiga/" + f.first), f.second));
        const std::string block = block_of(report_of(media.path()), "Rekzaal");
        const std::string line = "Amiga 3.1/3.3 Multilanguage FOUND  " + media.file("rqz/amiga/Graphics.DAT");
        // Checks both directions at once: the edition's line must be there for the complete copy
        // and must be absent for the other two.
        EXPECT_EQ(block.find(line) != std::string::npos, copy == kComplete) << block;
        if (copy == kComplete) continue;
        // The literal includes the padding between the report's columns, so a change of column
        // width breaks this expectation and the one for the dungeon below.
        EXPECT_NE(block.find("GRAPHICS.DAT                 KNOWN  " + media.file("rqz/amiga/Graphics.DAT")),
                  std::string::npos)
            << block;
        EXPECT_EQ(block.find("not a known"), std::string::npos) << block;
        if (copy == kDungeonChanged) {
            EXPECT_NE(block.find("DUNGEON.DAT                  UNKNOWN  " + media.file("rqz/amiga/DUNGEON.DAT")),
                      std::string::npos)
                << block;
        }
    }
}

}  // namespace

namespace {

// The requirement lines of a title's block ("GRAPHICS.DAT DAMAGED <path>"),
// columns squeezed to one space, in order.
std::vector<std::string> requirement_lines(const std::string &block) {
    // Collects the lines under the "Launch requirements" heading. A block without that heading
    // gives an empty list, which then differs from the expected lines.
    std::vector<std::string> lines;
    size_t at = block.find("  Launch requirements:\n");
    if (at == std::string::npos) return lines;
    at = block.find('\n', at) + 1;
    // A requirement line is indented by two spaces. A line indented by four or more, or by fewer
    // than two, ends the list.
    while (at < block.size() && block.compare(at, 4, "    ") != 0 && block.compare(at, 2, "  ") == 0) {
        const size_t end = block.find('\n', at);
        const std::string raw = block.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
        // A heading is told by its first colon being its last character, so a path with a colon
        // further in does not count as one. A line of only the two spaces stops here too: find
        // gives npos, and size() - 1 wraps to the same value.
        if (raw.find(':') == raw.size() - 1) break;  // the next heading
        std::string squeezed;
        for (char c : raw) {
            // Drops a space that follows a space, so "DUNGEON.DAT      MISSING" becomes
            // "DUNGEON.DAT MISSING" and the expected lines need no column widths. Double spaces
            // inside a path would be squeezed as well.
            if (c == ' ' && !squeezed.empty() && squeezed.back() == ' ') continue;
            squeezed += c;
        }
        lines.push_back(squeezed);
        // block_of leaves out the final newline, so the last line of a block can end without one.
        // Going on would wrap end + 1 to 0 and send the reading back to the start.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

size_t count_of(const std::string &text, const std::string &part) {
    // The search moves on by one character after a match, so overlapping matches count: "aa" is
    // found twice in "aaa".
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

// Titles A and B name their files alike, and the report judges a file of a
// required name that no edition matched: each such file is judged once,
// under the title it belongs to, and the other title reads MISSING for it,
// as the file beside it, its edition or its digest says.
TEST(ScanReportAdmission, AFileOfTitlesAAndBIsJudgedUnderOneTitleOnly) {
    auto content = [](const std::string &what) { return "title b amiga file: " + what; };
    const std::string graphics = content("3.1 multi graphics"), dungeon = content("dungeon"), appa = content("appa"),
                      anim = content("anim"), appb = content("appb"), vrag = content("vrag"), title = content("titl");
    // Both titles are in one catalogue here, title A from the synthetic edition and title B from
    // the lines added to it, so a file could be claimed by either.
    ScopedCatalogue cat(gktest::synthetic_catalogue_text() + "edition rqz amiga31-multi " + md5_of(graphics) +
                        "\ndigest rqz-amiga-dungeon " + md5_of(dungeon) + "\ndigest rqz-amiga31-multi-appa " +
                        md5_of(appa) + "\ndigest rqz-amiga31-multi-anim " + md5_of(anim) +
                        "\ndigest rqz-amiga31-multi-appb " + md5_of(appb) + "\ndigest rqz-amiga31-multi-vrag-2 " +
                        md5_of(vrag) + "\ndigest rqz-amiga31-title " + md5_of(title) + "\nknown " +
                        md5_of(dungeon) + " 2 3 1 11 - title B's Amiga dungeon\n");
    ASSERT_TRUE(cat.ok);
    const gktest::SyntheticEditionFiles &a = gktest::synthetic_edition_files();
    const std::string a_graphics(a.graphics.begin(), a.graphics.end()), a_dungeon(a.dungeon.begin(), a.dungeon.end());
    // Keeps the first half, so a cut file still begins like the whole one. Title B's graphics text
    // of 38 bytes becomes its first 19.
    auto half = [](const std::string &bytes) { return bytes.substr(0, bytes.size() / 2); };
    const Files title_b{{"TITL.DAT", title}, {"APPA.HMX", appa}, {"APPB.HMX", appb}, {"VRAG.HMX", vrag},
                        {"ANIM.HMX", anim}};
    const struct {
        const char *name;
        Files files;
        // The lines of titles A and B, "<path>" standing for the file's path.
        std::vector<std::string> tk1, rqz;
        // The last word of each title's heading line. It is not always a word from the lines below
        // it: with title B's dungeon changed, the lines say KNOWN and UNKNOWN while the heading
        // says MISSING.
        const char *tk1_word, *rqz_word;
    } cases[] = {
        {"title A's graphics cut short",
         {{"GRAPHICS.DAT", half(a_graphics)}, {"DUNGEON.DAT", a_dungeon}},
         {"GRAPHICS.DAT DAMAGED <GRAPHICS.DAT>", "DUNGEON.DAT FOUND <DUNGEON.DAT>"},
         {"GRAPHICS.DAT MISSING", "DUNGEON.DAT MISSING"},
         "DAMAGED",
         "MISSING"},
        {"title A's dungeon cut short",
         {{"GRAPHICS.DAT", a_graphics}, {"DUNGEON.DAT", half(a_dungeon)}},
         {"GRAPHICS.DAT FOUND <GRAPHICS.DAT>", "DUNGEON.DAT DAMAGED <DUNGEON.DAT>"},
         {"GRAPHICS.DAT MISSING", "DUNGEON.DAT MISSING"},
         "DAMAGED",
         "MISSING"},
        {"title A's graphics alone, cut short",
         {{"GRAPHICS.DAT", half(a_graphics)}},
         {"GRAPHICS.DAT DAMAGED <GRAPHICS.DAT>", "DUNGEON.DAT MISSING"},
         {"GRAPHICS.DAT MISSING", "DUNGEON.DAT MISSING"},
         "DAMAGED",
         "MISSING"},
        {"title B's dungeon changed",
         {{"GRAPHICS.DAT", graphics}, {"DUNGEON.DAT", dungeon + "!"}},
         {"GRAPHICS.DAT MISSING", "DUNGEON.DAT MISSING"},
         {"GRAPHICS.DAT KNOWN <GRAPHICS.DAT>", "DUNGEON.DAT UNKNOWN <DUNGEON.DAT>"},
         "MISSING",
         "MISSING"},
        {"title B's graphics cut short",
         {{"GRAPHICS.DAT", half(graphics)}, {"DUNGEON.DAT", dungeon}},
         {"GRAPHICS.DAT MISSING", "DUNGEON.DAT MISSING"},
         {"GRAPHICS.DAT DAMAGED <GRAPHICS.DAT>", "DUNGEON.DAT UNKNOWN <DUNGEON.DAT>"},
         "MISSING",
         "DAMAGED"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gktest::TempDir media;
        ASSERT_EQ(gktest::run_program({"mkdir", "-p", media.file("DATA")}).exit_code, 0);
        // Title B's folder holds its start-up files too.
        const bool b = c.tk1[0] == "GRAPHICS.DAT MISSING";
        for (const auto &f : c.files) ASSERT_TRUE(gktest::write_file(media.file("DATA/" + f.first), f.second));
        if (b) {
            for (const auto &f : title_b) ASSERT_TRUE(gktest::write_file(media.file("DATA/" + f.first), f.second));
        }
        const std::string report = report_of(media.path());
        // The table is built before the folder exists, so its lines hold placeholders. On a copy
        // of the lines, "<DUNGEON.DAT>" becomes the path of DATA/DUNGEON.DAT in this case's
        // folder; a MISSING line has no placeholder and stays as it is.
        auto expected = [&](std::vector<std::string> lines) {
            for (std::string &l : lines) {
                for (const char *name : {"GRAPHICS.DAT", "DUNGEON.DAT"}) {
                    const std::string mark = std::string("<") + name + ">";
                    const size_t at = l.find(mark);
                    if (at != std::string::npos) l.replace(at, mark.size(), media.file(std::string("DATA/") + name));
                }
            }
            return lines;
        };
        const std::string tk1 = block_of(report, "Tarkaneth"), rqz = block_of(report, "Rekzaal");
        EXPECT_EQ(requirement_lines(tk1), expected(c.tk1)) << tk1;
        EXPECT_EQ(requirement_lines(rqz), expected(c.rqz)) << rqz;
        // Cuts out the first line and takes what follows its last space. For an empty block both
        // searches give npos, the start wraps to 0 and the result is an empty word, so the test
        // reports a mismatch instead of throwing.
        EXPECT_EQ(tk1.substr(0, tk1.find('\n')).substr(tk1.find_last_of(' ', tk1.find('\n')) + 1), c.tk1_word) << tk1;
        EXPECT_EQ(rqz.substr(0, rqz.find('\n')).substr(rqz.find_last_of(' ', rqz.find('\n')) + 1), c.rqz_word) << rqz;
        // Each file is named once in the two blocks' requirements.
        for (const char *name : {"GRAPHICS.DAT", "DUNGEON.DAT"}) {
            // The two spaces before and the newline after pin the match to a whole path at the end
            // of a line. The newlines added to the blocks below are needed for this, because
            // block_of cuts off the last one.
            const std::string path = "  " + media.file(std::string("DATA/") + name) + "\n";
            // At most one, not exactly one: in the case with title A's graphics alone there is no
            // dungeon file, and its count is 0.
            EXPECT_LE(count_of(tk1 + "\n" + rqz + "\n", path), 1u) << name << "\n" << report;
        }
    }
}
