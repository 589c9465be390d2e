/*
 * Builds the FM Towns Japanese file set by deriving it from the English edition's files, and
 * writes it either as loose files or as a one-track CD image. ja_files() is the single source of
 * both layouts, so a test sees the same bytes whichever writer it calls. The catalogue text is
 * computed from the same helpers and must go on using them, or its digests stop matching what was
 * written. Both writers check the shared English edition's error before they ask for any file.
 */
#include "support/rqz_fmtowns_ja_copy.h"

#include <cstdio>
#include <filesystem>

#include "support/cd_image_fixture.h"
#include "support/rqz_fmtowns_edition.h"
#include "support/test_support.h"

namespace gktest {

namespace {

std::string ja_mini() {
    RqzFmtownsMini mini = rqz_fmtowns_mini_default();
    mini.header_game_id = 8;
    const std::vector<uint8_t> image = rqz_fmtowns_mini_image(mini);
    return std::string(image.begin(), image.end());
}

// The Japanese program carries its spell table 472 bytes further on.
constexpr size_t kJaSpellOffset = 172628;

std::string ja_program() {
    // Works on a copy, so the shared English file keeps its bytes. The 232 bytes are 29 spell
    // records of 8 bytes; equal lengths on both sides keep the program's size, so the music map
    // stays at size - 12,792. The program must reach the Japanese offset, since replace throws
    // when its position lies past the end.
    std::string program = rqz_fmtowns_file("VRTWE.EXP");
    program.replace(kJaSpellOffset, 232, program, kRqzFmtownsSpellOffset, 232);
    return program;
}

// The edition's files by disc path, with the first `portraits` portraits
// (all 24 and one more for 25).
std::vector<std::pair<std::string, std::string>> ja_files(int portraits) {
    std::vector<std::pair<std::string, std::string>> files = {
        {"CJDATA/GRAPHICS.DAT", rqz_fmtowns_ja_graphics()},
        {"CJDATA/DUNGEON.DAT", rqz_fmtowns_file("CDATA/DUNGEON.DAT")},
        {"CJDATA/MINI.DAT", ja_mini()},
        {"VRTWJ.EXP", ja_program()},
        {"TITLE.ANM", rqz_fmtowns_file("TITLE.ANM")},
        {"SWITCHTW.EXP", rqz_fmtowns_file("SWITCHTW.EXP")},
    };
    for (int i = 0; i < portraits && i < 24; ++i)
        files.emplace_back(rqz_fmtowns_portrait_paths()[(size_t)i], rqz_fmtowns_portrait(i));
    if (portraits > 24) files.emplace_back("PORTRAIT/EXTRA.CMP", rqz_fmtowns_portrait(24));
    return files;
}

}  // namespace

bool write_rqz_fmtowns_ja_disc(const std::string &folder, int portraits, std::string *error) {
    const RqzFmtownsEdition &e = rqz_fmtowns_edition();
    if (!e.error.empty()) {
        if (error) *error = e.error;
        return false;
    }
    const std::string iso = rqz_fmtowns_iso(ja_files(portraits), "VORRAG_TWJ", error);
    if (iso.empty()) return false;
    std::error_code ec;
    // The error code is dropped because a folder that could not be made shows up as a failed write
    // below.
    std::filesystem::create_directories(folder, ec);
    const bool ok = write_file(folder + "/REKZAAL.BIN", cdfix::to_raw(iso)) &&
                    write_file(folder + "/REKZAAL.CUE",
                               "FILE \"REKZAAL.BIN\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
    if (!ok && error) *error = "cannot write the image into " + folder;
    return ok;
}

bool write_rqz_fmtowns_ja_copy(const std::string &folder, std::string *error) {
    const RqzFmtownsEdition &e = rqz_fmtowns_edition();
    if (!e.error.empty()) {
        if (error) *error = e.error;
        return false;
    }
    for (const auto &[name, bytes] : ja_files(24)) {
        std::error_code ec;
        // Each file makes its own parent, which gives CJDATA and PORTRAIT as they are needed and
        // the folder itself for files at the root. A failure part way leaves the files already
        // written.
        std::filesystem::create_directories(std::filesystem::path(folder + "/" + name).parent_path(), ec);
        if (!write_file(folder + "/" + name, bytes)) {
            if (error) *error = "cannot write " + name;
            return false;
        }
    }
    return true;
}

std::string rqz_fmtowns_ja_catalogue_text() {
    const std::string program = ja_program();
    const std::string mini = ja_mini();
    char line[200];
    std::snprintf(line, sizeof line, "rqz-fmtowns-identity ja %zu %08x %zu %08x %08x %08x\n", program.size(),
                  rqz_fmtowns_fnv1a(program, 0, program.size()), mini.size(), rqz_fmtowns_fnv1a(mini, 0, mini.size()),
                  rqz_fmtowns_fnv1a(program, kJaSpellOffset, 232),
                  rqz_fmtowns_fnv1a(program, program.size() - 12792, 10240));
    // The graphics digest serves two statements, the edition row and the game view.
    const std::string graphics = md5_of(rqz_fmtowns_ja_graphics());
    const std::string dungeon = md5_of(rqz_fmtowns_file("CDATA/DUNGEON.DAT"));
    return std::string(line) + "edition rqz fmtowns-ja " + graphics + "\n" + "gameview rqz-variant-10.1 " + graphics +
           "\n" + "required rqz dungeon " + dungeon + "\n" + "digest rqz-fmtowns-ja-dungeon " + dungeon + "\n" +
           "digest rqz-fmtowns-ja-mini " + md5_of(mini) + "\n";
}

}  // namespace gktest
