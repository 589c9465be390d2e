#include "support/tk2_boot_media.h"

#include <mutex>

#include "deps/deps_sha256.h"
#include "support/test_support.h"
#include "support/tk2_mve_writer.h"
#include "support/tk2_synthetic_edition.h"

namespace gktest {
namespace {

std::string sized(std::string head, size_t size, char fill) {
    head.resize(size, fill);
    return head;
}

std::string program(size_t size) {
    std::string head = "MZ";
    head.append(30, '\0');
    return sized(head, size, '\0');
}

// The movie runs to the end of the file, as the movie reader requires:
// empty chunks (four zero bytes each) before its end chunk fill it out.
std::string movie_program(size_t size, const std::string &movie) {
    // Needs size to be at least the movie plus 32, and the movie's last four bytes to be its end
    // chunk. The header absorbs the remainder so that the filler is whole chunks: a room of 10
    // gives a 34-byte header and 8 zero bytes, or two empty chunks.
    const size_t room = size - 32 - movie.size();
    std::string head = "MZ";
    head.append(30 + room % 4, '\0');
    return head + movie.substr(0, movie.size() - 4) + std::string(room - room % 4, '\0') +
           movie.substr(movie.size() - 4);
}

// Copied whole: a copy through the vector's iterators goes byte by byte,
// which over the editions' megabytes shows under the sanitizers.
std::string as_string(const std::vector<uint8_t> &v) {
    return std::string(reinterpret_cast<const char *>(v.data()), v.size());
}

std::string sha256_hex(const std::string &bytes) {
    uint8_t digest[32];
    deps_sha256_buffer(bytes.data(), bytes.size(), digest);
    char hex[65];
    deps_sha256_hex(digest, hex);
    return hex;
}

}  // namespace

const std::vector<ZipMember> &tk2_dos_startup_files() {
    // Built once even with several threads calling, and never freed, so the returned reference
    // stays valid until the program ends.
    static std::once_flag once;
    static std::vector<ZipMember> *files = nullptr;
    std::call_once(once, [] {
        const MveBytes movie = mve_test_movie(kTk2DosIntroFrames);
        const std::string mve(movie.begin(), movie.end());
        files = new std::vector<ZipMember>{
            {"tk2.bat", sized("@echo off\nIBMIOP WENDM.EXE", 26, ' ')},
            {"ibmiop.exe", program(12626)},
            {"splash", program(22179)},
            {"hmx", program(404966)},
            {"intro", movie_program(1743936, mve)},
            {"end", movie_program(4648982, mve)},
            {"intrplay.pcx", sized(std::string(1, '\x0A'), 14545, '\x01')},
        };
    });
    return *files;
}

const std::string &tk2_dos_startup_zip() {
    static std::once_flag once;
    static std::string *zip = nullptr;
    std::call_once(once, [] {
        const Tk2EditionFiles &f = tk2_edition_files();
        // A copy, so that adding the data files leaves the cached start-up list unchanged.
        std::vector<ZipMember> members = tk2_dos_startup_files();
        members.push_back({"data/dungeon.dat", as_string(f.dos_dungeon)});
        members.push_back({"data/graphics.dat", as_string(f.dos_graphics)});
        members.push_back({"data/songlist.dat", as_string(f.songlist)});
        zip = new std::string(stored_zip(members));
    });
    return *zip;
}

// Stops at the first failed write and leaves the files already written in place. The data files
// are not part of this list.
bool write_tk2_dos_startup(const std::string &dos_folder) {
    for (const ZipMember &m : tk2_dos_startup_files()) {
        if (!write_file(dos_folder + "/" + m.first, m.second)) return false;
    }
    return true;
}

std::string tk2_dos_startup_catalogue_text() {
    // Made once: it hashes the start-up's files, the movies among them.
    static const std::string text = [] {
        const Tk2EditionFiles &f = tk2_edition_files();
        std::string t;
        // The key is the member name behind a fixed prefix, as in tk2-dos-splash, so renaming a
        // member changes its key too.
        for (const ZipMember &m : tk2_dos_startup_files())
            t += "sha256 tk2-dos-" + m.first + " " + sha256_hex(m.second) + "\n";
        t += "sha256 tk2-dos-data/dungeon.dat " + sha256_hex(as_string(f.dos_dungeon)) + "\n";
        t += "sha256 tk2-dos-data/songlist.dat " + sha256_hex(as_string(f.songlist)) + "\n";
        return t;
    }();
    return text;
}

}  // namespace gktest
