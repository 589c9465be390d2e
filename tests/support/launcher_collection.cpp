/*
 * Writes a collection of two titles to disk and makes the catalogue text that labels it. Title B's
 * bytes come from one function that serves both the files and their digests, so the two agree
 * without reading anything back.
 */
#include "support/launcher_collection.h"

#include <filesystem>

#include "support/synthetic_edition.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/test_support.h"

namespace gktest {

namespace {

// Title B's two files: our own bytes, the same on every run.
std::string rqz_file(const char *what) {
    // The line is doubled until it has at least 256 bytes: the 46 bytes for "graphics" become 92,
    // 184 and then 368.
    std::string bytes = std::string("launcher collection fixture, title B ") + what + "\n";
    while (bytes.size() < 256) bytes += bytes;
    return bytes;
}

}  // namespace

bool write_launcher_collection(const std::string &folder, std::string *error) {
    if (!write_synthetic_edition(folder + "/tk1", error)) return false;
    std::error_code ec;
    std::filesystem::create_directories(folder + "/rqz", ec);
    for (const char *name : {"GRAPHICS.DAT", "DUNGEON.DAT"}) {
        const std::string path = folder + "/rqz/" + name;
        // A failure to create the folder is reported here, as the first file not being written.
        if (ec || !write_file(path, rqz_file(name[0] == 'G' ? "graphics" : "dungeon"))) {
            if (error) *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

std::string launcher_collection_catalogue_text() {
    // The words passed to rqz_file must match those used for writing, or the digests would not fit
    // the files.
    return synthetic_catalogue_text() + "edition rqz st20-21-en " + md5_of(rqz_file("graphics")) + "\n" +
           "required rqz dungeon " + md5_of(rqz_file("dungeon")) + "\n";
}

bool write_launcher_collection_catalogue(const std::string &path, std::string *error) {
    if (write_file(path, launcher_collection_catalogue_text())) return true;
    if (error) *error = "cannot write " + path;
    return false;
}

bool install_launcher_collection_catalogue(ScopedTestCatalogue *scope, std::string *error) {
    if (!scope) {
        if (error) *error = "no scope to install the catalogue in";
        return false;
    }
    return scope->install(launcher_collection_catalogue_text(), error);
}

}  // namespace gktest
