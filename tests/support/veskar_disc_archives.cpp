/*
 * Packs the synthetic US disc into a 7z archive through the external 7zz tool and lists the
 * digests of the disc's images as catalogue statements. The cue sheet and track files are staged
 * in a folder beside the target, packed to a part file there and renamed into place. Both the
 * archive and the catalogue text draw on disc(), so their bytes agree unless a caller supplies its
 * own Track 01.
 */
#include "support/veskar_disc_archives.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "shared/media/asset_md5.h"
#include "deps/deps_sha256.h"
#include "support/test_support.h"
#include "support/veskar_disc_builder.h"

namespace gktest::veskar {

namespace {

std::string md5_text(const std::string &bytes) {
    char hex[33] = "";
    asset_memory_md5_hex(bytes.data(), bytes.size(), hex);
    return hex;
}

std::string sha256_text(const std::string &bytes) {
    uint8_t digest[32];
    char hex[65] = "";
    // A failed digest leaves hex empty, so the caller gets an empty string.
    if (deps_sha256_buffer(bytes.data(), bytes.size(), digest)) deps_sha256_hex(digest, hex);
    return hex;
}

// The US sheet with the 7z set's file names.
std::string us_7z_cue_text() {
    std::string sheet = us_cue_text();
    const struct {
        const char *from, *to;
    } names[] = {{kUsTrack01, kUs7zTrack01}, {kUsTrack02, kUs7zTrack02}, {kUsTrack03, kUs7zTrack03}};
    for (const auto &n : names) {
        const size_t at = sheet.find(n.from);
        // An empty sheet signals a missing name; write_us_7z then fails before staging any file.
        if (at == std::string::npos) return std::string();
        sheet.replace(at, std::strlen(n.from), n.to);
    }
    return sheet;
}

}  // namespace

bool have_7z_tool() { return run_program({"sh", "-c", "command -v 7zz"}).exit_code == 0; }

bool write_us_7z(const std::string &archive_path, const std::string *track01) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The old archive goes first, so a failed call cannot leave a stale one behind.
    fs::remove(archive_path, ec);
    // The path is put between single quotes in a shell command, which an apostrophe would end
    // early.
    if (!have_7z_tool() || archive_path.find('\'') != std::string::npos) return false;
    const Disc &d = disc();
    const std::string sheet = us_7z_cue_text();
    const std::string staging = archive_path + ".staging", part = archive_path + ".part.7z";
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    bool ok = !sheet.empty() && !ec && write_file(staging + "/" + kUs7zCue, sheet) &&
              write_file(staging + "/" + kUs7zTrack01, track01 ? *track01 : d.track01) &&
              write_file(staging + "/" + kUs7zTrack02, d.us_bin) &&
              write_file(staging + "/" + kUs7zTrack03, d.track03);
    // One thread: the archive's bytes do not depend on the machine.
    ok = ok && run_program({"sh", "-c", "cd '" + staging + "' && 7zz a -t7z -mmt=1 '" + part + "' . >/dev/null"})
                       .exit_code == 0;
    // The final name appears only once packing has succeeded.
    ok = ok && std::rename(part.c_str(), archive_path.c_str()) == 0;
    fs::remove_all(staging, ec);
    if (!ok) fs::remove(part, ec);
    return ok;
}

std::string archive_catalogue_text() {
    const Disc &d = disc();
    // Both Track 01 statements carry this one digest.
    const std::string track01 = sha256_text(d.track01);
    // As in the program's catalogue, the cooked US data track is hashed
    // whole too.
    return "large " + md5_text(d.us_bin) + "\n" + "large " + md5_text(d.jp_bin) + "\n" + "large " +
           md5_text(d.us_stream) + "\n" +
           "sha256 veskar-track01-us-7z " + track01 + "\n" + "sha256 veskar-track01-jp-7z " + track01 + "\n";
}

}  // namespace gktest::veskar
