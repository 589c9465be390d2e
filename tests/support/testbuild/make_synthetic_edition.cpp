// Writes a synthetic title A edition into a folder, with the test build's
// catalogue file beside it (one that also lets the test build open the
// game), for a person who wants to look at the files or play them with the
// test build:
//
//   make-synthetic-edition [--skirmish | --far-side | --victory | --iigs | --fmtowns | --amiga36 | --amiga20 | --veskar | --veskar-iso | --veskar-jp | --veskar-fixtures | --veskar-captures | --tk2 | --rqz-atari | --rqz-fmtowns | --rqz-amiga31 | --zorva] <folder> [<catalogue file>]
//   make-synthetic-edition --rqz-amiga35 | --rqz-amiga35-multi <folder> [<catalogue file>]
//
// --skirmish writes the variant with a weak group and a food item near the
// start, --far-side the one whose start frame shows groups on the far
// side squares and --victory the one with a button in the hall that wins
// the game (synthetic_dungeon.h); --iigs an Apple IIGS 2.1 installation as a
// ProDOS volume "disk.po" that can be played: its start-up screens, a
// mirror to recruit from and corridors to walk (iigs_installation_builder.h);
// --fmtowns the FM Towns English edition with the playable dungeon (fmtowns_edition.h); --amiga36 the
// Amiga 3.6 multilanguage edition and --amiga20 the Amiga 2.0 English floppy
// edition (amiga_editions.h); --veskar, --veskar-iso and --veskar-jp title D's
// synthetic disc as the US BIN/CUE set, the US ISO with its sheet, and the
// Japanese disc (veskar_disc_builder.h); --veskar-fixtures, for that synthetic
// disc only, the Backup RAM template ("template.bram"), the capture
// bundle ("capture/", its five files) the tests build, and the capture
// manifest they bind ("us-capture-manifest.txt", naming the US disc it
// writes to "us/" and the captured run's System Card and loader trace in
// "run/"), with a catalogue that knows the bundle and the System Card; --veskar-captures a captured run of that disc's
// loader (veskar_capture_run.h: system card image, dynamic CD read captures
// and coalesced loader traces of both BINs, controller-wait capture, FIFO
// payload trace, preflight texts), with a catalogue that knows the system
// card, and the evidence texts of the runtime chain in "evidence/"
// (veskar_evidence_run.h); --tk2 the title C edition's DOS
// folder (with its start-up files, tk2_boot_media.h) and zip, FM Towns CD
// image, Macintosh zip and Amiga installer (tk2_synthetic_edition.h); --rqz-atari title B's Atari ST
// 2.1 English edition on two floppy images (rqz_atari_edition.h) with the hint oracle's files (rqz_hint_writer.h);
// --rqz-fmtowns title B's FM Towns English CD as BIN, CUE and ISO (rqz_fmtowns_edition.h); --rqz-amiga31 title B's
// Amiga 3.1 multilanguage edition in one folder (rqz_amiga31_edition.h); --rqz-amiga35 and --rqz-amiga35-multi
// title B's Amiga 3.5 English and multilingual editions, each in one folder (rqz_amiga35_edition.h); --zorva the
// title E disc in all its forms (zorva_edition.h) and a save of it that --save resumes
// ("save/zorva_save_00.dat", zorva_save_fixture.h). The catalogue
// file defaults to "<folder>.catalogue". Exit 0 when both are written, 1
// when a file cannot be written, 2 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/amiga_editions.h"
#include "support/fmtowns_edition.h"
#include "support/iigs_installation_builder.h"
#include "support/rqz_amiga31_edition.h"
#include "support/rqz_amiga35_edition.h"
#include "support/rqz_atari_edition.h"
#include "support/rqz_fmtowns_edition.h"
#include "support/rqz_hint_writer.h"
#include "support/synthetic_edition.h"
#include "support/tk2_boot_media.h"
#include "support/tk2_synthetic_edition.h"
#include "support/test_support.h"
#include "support/veskar_bram_builder.h"
#include "support/veskar_capture_builder.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_evidence_run.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/zorva_edition.h"
#include "support/zorva_save_fixture.h"

namespace {

bool write_iigs(const std::string &folder, const std::string &catalogue) {
    const gktest::IigsInstallationFiles files = gktest::iigs_playable_installation();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return gktest::write_file(folder + "/disk.po", gktest::iigs_disk_image(files)) &&
           gktest::write_file(catalogue, gktest::iigs_installation_catalogue_text(files));
}

// Title D's capture manifest as the tests bind it: the US disc in "us", the
// captured run's System Card image and US loader trace in "run", and
// "us-capture-manifest.txt" naming the three by absolute path.
bool write_veskar_manifest_fixture(const std::string &folder) {
    std::error_code ec;
    const std::string root = std::filesystem::absolute(folder, ec).lexically_normal().string();
    const gktest::veskar::CaptureRun &run = gktest::veskar::capture_run();
    const std::string bin = root + "/us/" + gktest::veskar::kUsTrack02;
    if (ec || !gktest::veskar::write_us_bin_cue(root + "/us") ||
        !gktest::veskar::write_capture_run(root + "/run", run) ||
        !gktest::veskar::write_capture_manifest(root + "/run", run, gktest::veskar::Edition::Us, bin))
        return false;
    std::filesystem::rename(root + "/run/us-capture-manifest.txt", root + "/us-capture-manifest.txt", ec);
    return !ec;
}

// Title B's Amiga 3.5 editions (rqz_amiga35_edition.h): --rqz-amiga35 the
// English edition, --rqz-amiga35-multi the multilingual one, each in one
// folder. -1 when the command line names neither, else the exit code.
int write_rqz_amiga35(int argc, char **argv) {
    if (argc < 2) return -1;
    const bool english = std::strcmp(argv[1], "--rqz-amiga35") == 0;
    if (!english && std::strcmp(argv[1], "--rqz-amiga35-multi") != 0) return -1;
    if (argc < 3 || argc > 4 || !argv[2][0] || argv[2][0] == '-') {
        std::fputs("usage: make-synthetic-edition --rqz-amiga35 | --rqz-amiga35-multi <folder> [<catalogue file>]\n",
                   stderr);
        return 2;
    }
    std::string folder = argv[2];
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string catalogue = argc == 4 ? argv[3] : folder + ".catalogue";
    const gktest::RqzAmiga35 edition = english ? gktest::RqzAmiga35::English : gktest::RqzAmiga35::Multi;
    if (!gktest::write_rqz_amiga35_edition(folder, edition) ||
        !gktest::write_file(catalogue, gktest::rqz_amiga35_catalogue_text(edition))) {
        std::fprintf(stderr, "make-synthetic-edition: cannot write %s or %s\n", folder.c_str(), catalogue.c_str());
        return 1;
    }
    std::printf("edition:   %s\n", folder.c_str());
    std::printf("catalogue: %s\n", catalogue.c_str());
    std::printf("play: GLIMMERAK_TEST_CATALOGUE=%s glimmerak-testbuild --game rqz --data-dir %s\n",
                catalogue.c_str(), folder.c_str());
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (const int amiga35 = write_rqz_amiga35(argc, argv); amiga35 >= 0) return amiga35;
    enum class Kind { Standard, Skirmish, FarSide, Victory, Iigs, Fmtowns, Amiga36, Amiga20, Veskar, VeskarIso, VeskarJp, VeskarFixtures, VeskarCaptures, Tk2, RqzAtari, RqzFmtowns, RqzAmiga31, Zorva } kind =
        Kind::Standard;
    if (argc > 1 && argv[1][0] == '-' && argv[1][1] == '-') {
        if (std::strcmp(argv[1], "--skirmish") == 0) kind = Kind::Skirmish;
        else if (std::strcmp(argv[1], "--far-side") == 0) kind = Kind::FarSide;
        else if (std::strcmp(argv[1], "--victory") == 0) kind = Kind::Victory;
        else if (std::strcmp(argv[1], "--iigs") == 0) kind = Kind::Iigs;
        else if (std::strcmp(argv[1], "--fmtowns") == 0) kind = Kind::Fmtowns;
        else if (std::strcmp(argv[1], "--amiga36") == 0) kind = Kind::Amiga36;
        else if (std::strcmp(argv[1], "--amiga20") == 0) kind = Kind::Amiga20;
        else if (std::strcmp(argv[1], "--veskar") == 0) kind = Kind::Veskar;
        else if (std::strcmp(argv[1], "--veskar-iso") == 0) kind = Kind::VeskarIso;
        else if (std::strcmp(argv[1], "--veskar-jp") == 0) kind = Kind::VeskarJp;
        else if (std::strcmp(argv[1], "--veskar-fixtures") == 0) kind = Kind::VeskarFixtures;
        else if (std::strcmp(argv[1], "--veskar-captures") == 0) kind = Kind::VeskarCaptures;
        else if (std::strcmp(argv[1], "--tk2") == 0) kind = Kind::Tk2;
        else if (std::strcmp(argv[1], "--rqz-atari") == 0) kind = Kind::RqzAtari;
        else if (std::strcmp(argv[1], "--rqz-fmtowns") == 0) kind = Kind::RqzFmtowns;
        else if (std::strcmp(argv[1], "--rqz-amiga31") == 0) kind = Kind::RqzAmiga31;
        else if (std::strcmp(argv[1], "--zorva") == 0) kind = Kind::Zorva;
        else argc = 0;
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 3 || !argv[1][0] || argv[1][0] == '-') {
        std::fputs("usage: make-synthetic-edition [--skirmish | --far-side | --victory | --iigs | --fmtowns | --amiga36 | --amiga20 | "
                   "--veskar | --veskar-iso | --veskar-jp | --veskar-fixtures | --veskar-captures | --tk2 | --rqz-atari | --rqz-fmtowns | --rqz-amiga31 | --zorva] <folder> "
                   "[<catalogue file>]\n",
                   stderr);
        return 2;
    }
    std::string folder = argv[1];
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string catalogue = argc == 3 ? argv[2] : folder + ".catalogue";
    if (kind != Kind::Standard && kind != Kind::Skirmish && kind != Kind::FarSide && kind != Kind::Victory) {
        bool ok = false;
        switch (kind) {
        case Kind::Iigs: ok = write_iigs(folder, catalogue); break;
        case Kind::Fmtowns:
            ok = gktest::write_fmtowns_edition(folder, gktest::FmtownsDungeon::Playable) &&
                 gktest::write_file(catalogue, gktest::fmtowns_edition_catalogue_text(gktest::FmtownsDungeon::Playable));
            break;
        case Kind::Veskar:
        case Kind::VeskarIso:
        case Kind::VeskarJp:
            ok = (kind == Kind::Veskar      ? gktest::veskar::write_us_bin_cue(folder)
                  : kind == Kind::VeskarIso ? gktest::veskar::write_us_iso(folder)
                                            : gktest::veskar::write_jp(folder)) &&
                 gktest::write_file(catalogue, gktest::veskar::catalogue_text());
            break;
        case Kind::VeskarFixtures: {
            const std::vector<uint8_t> bram = gktest::veskar_bram_image();
            const gktest::veskar::CaptureBundle bundle = gktest::veskar::capture_bundle();
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            ok = gktest::write_file(folder + "/template.bram", std::string(bram.begin(), bram.end())) &&
                 gktest::veskar::write_capture_bundle(folder + "/capture", bundle) &&
                 write_veskar_manifest_fixture(folder) &&
                 gktest::write_file(catalogue, gktest::veskar::catalogue_text() +
                                                   gktest::veskar::capture_catalogue_statements(bundle) +
                                                   gktest::veskar::capture_run_catalogue_statements(
                                                       gktest::veskar::capture_run()));
            break;
        }
        case Kind::VeskarCaptures: {
            const gktest::veskar::CaptureRun &run = gktest::veskar::capture_run();
            // The evidence texts are read from the program's own receipts of
            // the disc, which name its editions by the catalogue's rows.
            gktest::ScopedTestCatalogue rows;
            std::string error;
            ok = rows.install(gktest::veskar::catalogue_text(), &error) &&
                 gktest::veskar::evidence_run().error.empty() &&
                 gktest::veskar::write_evidence_run(folder + "/evidence", gktest::veskar::evidence_run()) &&
                 gktest::veskar::write_capture_run(folder, run) &&
                 gktest::write_file(catalogue, gktest::veskar::catalogue_text() +
                                                   gktest::veskar::capture_run_catalogue_statements(run));
            break;
        }
        case Kind::Tk2: {
            std::string error;
            ok = gktest::write_tk2_edition(folder, &error) && gktest::write_tk2_dos_startup(folder + "/dos") &&
                 gktest::write_file(catalogue, gktest::tk2_edition_catalogue_text() +
                                                   gktest::tk2_dos_startup_catalogue_text());
            if (!error.empty()) std::fprintf(stderr, "make-synthetic-edition: %s\n", error.c_str());
            break;
        }
        case Kind::Zorva:
            // With a save of that disc for --save to resume (three champions
            // on level 1), as the tests make it.
            ok = gktest::write_zorva_edition(folder) &&
                 !gktest::write_zorva_three_champion_save_in(folder + "/save").empty() &&
                 gktest::write_file(catalogue, gktest::synthetic_zorva_catalogue_text());
            break;
        case Kind::Amiga36:
            ok = gktest::write_amiga36_edition(folder) &&
                 gktest::write_file(catalogue, gktest::amiga36_edition_catalogue_text());
            break;
        case Kind::RqzAtari: {
            std::string error;
            ok = gktest::write_rqz_atari_edition(folder, &error) && gktest::write_rqz_hint_files(folder) &&
                 gktest::write_file(catalogue, gktest::rqz_atari_catalogue_text() + gktest::rqz_hint_catalogue_text());
            if (!error.empty()) std::fprintf(stderr, "make-synthetic-edition: %s\n", error.c_str());
            break;
        }
        case Kind::RqzFmtowns: {
            std::string error;
            ok = gktest::write_rqz_fmtowns_edition(folder, &error) &&
                 gktest::write_file(catalogue, gktest::rqz_fmtowns_catalogue_text());
            if (!error.empty()) std::fprintf(stderr, "make-synthetic-edition: %s\n", error.c_str());
            break;
        }
        case Kind::RqzAmiga31:
            ok = gktest::write_rqz_amiga31_edition(folder) &&
                 gktest::write_file(catalogue, gktest::rqz_amiga31_catalogue_text());
            break;
        default:
            ok = gktest::write_amiga_floppy_edition(folder) &&
                 gktest::write_file(catalogue, gktest::amiga_floppy_edition_catalogue_text());
            break;
        }
        if (!ok) {
            std::fprintf(stderr, "make-synthetic-edition: cannot write %s or %s\n", folder.c_str(), catalogue.c_str());
            return 1;
        }
        std::printf("edition:   %s\n", folder.c_str());
        std::printf("catalogue: %s\n", catalogue.c_str());
        if (kind == Kind::Zorva) {
            std::printf("scan: GLIMMERAK_TEST_CATALOGUE=%s glimmerak-testbuild --scan-data --data-dir %s/cue\n",
                        catalogue.c_str(), folder.c_str());
            std::printf("play: GLIMMERAK_TEST_CATALOGUE=%s glimmerak-testbuild --game zorva --data-dir %s/cue\n",
                        catalogue.c_str(), folder.c_str());
            std::printf("resume: GLIMMERAK_TEST_CATALOGUE=%s glimmerak-testbuild --game zorva --data-dir %s/cue "
                        "--save %s/save/zorva_save_00.dat\n",
                        catalogue.c_str(), folder.c_str(), folder.c_str());
            return 0;
        }
        if (kind == Kind::VeskarCaptures) return 0;  // traces to read in process: nothing to run
        if (kind == Kind::VeskarFixtures) {
            std::printf("save:    GLIMMERAK_TEST_CATALOGUE=%s glimmerak-testbuild --game veskar --data-dir <disc> "
                        "--save %s/template.bram\n",
                        catalogue.c_str(), folder.c_str());
            std::printf("capture: copy %s/capture into <disc>, then GLIMMERAK_TEST_CATALOGUE=%s glimmerak-testbuild "
                        "--game veskar --data-dir <disc>\n",
                        folder.c_str(), catalogue.c_str());
            std::printf("manifest: GLIMMERAK_TEST_CATALOGUE=%s glimmerak-testbuild --game veskar --data-dir %s/us "
                        "--veskar-capture-manifest %s/us-capture-manifest.txt\n",
                        catalogue.c_str(), folder.c_str(), folder.c_str());
            return 0;
        }
        if (kind == Kind::Veskar || kind == Kind::VeskarIso || kind == Kind::VeskarJp) {
            std::printf("built in %.3f s\n", gktest::veskar::disc().build_seconds);
            std::printf("run: GLIMMERAK_TEST_CATALOGUE=%s glimmerak-testbuild --scan-data --data-dir %s\n",
                        catalogue.c_str(), folder.c_str());
            std::printf("play: GLIMMERAK_TEST_CATALOGUE=%s glimmerak-testbuild --game veskar --data-dir %s\n",
                        catalogue.c_str(), folder.c_str());
            return 0;
        }
        if (kind == Kind::Tk2 || kind == Kind::RqzFmtowns) {
            std::printf("run: GLIMMERAK_TEST_CATALOGUE=%s glimmerak-testbuild --scan-data --data-dir %s\n",
                        catalogue.c_str(), folder.c_str());
            return 0;
        }
        std::printf("play: GLIMMERAK_TEST_CATALOGUE=%s glimmerak-testbuild --game %s --data-dir %s\n",
                    catalogue.c_str(), kind == Kind::RqzAtari || kind == Kind::RqzAmiga31 ? "rqz" : "tk1",
                    folder.c_str());
        return 0;
    }
    const gktest::SyntheticVariant variant = kind == Kind::Skirmish  ? gktest::SyntheticVariant::Skirmish
                                             : kind == Kind::FarSide ? gktest::SyntheticVariant::FarSide
                                             : kind == Kind::Victory ? gktest::SyntheticVariant::Victory
                                                                     : gktest::SyntheticVariant::Standard;
    std::string error;
    if (!gktest::write_synthetic_edition(folder, &error, variant) ||
        !gktest::write_synthetic_playable_catalogue(catalogue, &error, variant)) {
        std::fprintf(stderr, "make-synthetic-edition: %s\n", error.c_str());
        return 1;
    }
    const gktest::SyntheticEditionFiles &f = gktest::synthetic_edition_files(variant);
    std::printf("edition:   %s\n", folder.c_str());
    std::printf("catalogue: %s\n", catalogue.c_str());
    std::printf("GRAPHICS.DAT %zu bytes md5 %s\n", f.graphics.size(), gktest::md5_hex(f.graphics).c_str());
    std::printf("DUNGEON.DAT  %zu bytes md5 %s\n", f.dungeon.size(), gktest::md5_hex(f.dungeon).c_str());
    std::printf("run: GLIMMERAK_TEST_CATALOGUE=%s glimmerak-testbuild --scan-data --data-dir %s\n", catalogue.c_str(),
                folder.c_str());
    std::printf("play: GLIMMERAK_TEST_CATALOGUE=%s glimmerak-testbuild --game tk1 --data-dir %s\n", catalogue.c_str(),
                folder.c_str());
    return 0;
}
