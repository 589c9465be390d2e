/*
 * Builds the synthetic disc in memory and writes it out as a CUE sheet with its tracks, a cooked
 * image, a zip, an optional 7z package and loose files. The forms share one chain held in statics:
 * the disc files make the ISO image, and the image makes the raw data track. The catalogue text
 * takes its digests from the same statics, so within a process it matches the disc that was
 * written. Nothing has to be called first, as each step builds the one before it on first use.
 */
#include "support/zorva_edition.h"

#include <sys/stat.h>

#include <filesystem>

#include "shared/media/asset_catalogue_m12.h"
#include "support/cd_image_fixture.h"
#include "support/iso9660_writer.h"
#include "support/test_support.h"
#include "support/zip_builder.h"
#include "support/zorva_disc_builder.h"
#include "shared/media/containers/zorva_prs3.h"

namespace gktest {

namespace {

// The disc's files, made once per process.
const std::vector<std::pair<std::string, std::string>> &disc_files() {
    static const std::vector<std::pair<std::string, std::string>> files = zorva_disc_files();
    return files;
}

std::vector<IsoFile> disc_tree() {
    std::vector<IsoFile> files;
    for (const auto &[name, bytes] : disc_files()) files.push_back({name, bytes});
    return files;
}

// The reference points into the static list and lasts for the process. A name that is not on the
// disc gives an empty string and no error, so callers must spell names exactly as the builder
// does.
const std::string &file_bytes(const std::string &name) {
    for (const auto &f : disc_files()) {
        if (f.first == name) return f.second;
    }
    static const std::string none;
    return none;
}

// Returns false in every case, so a caller can report and leave in one statement; error may be
// null.
bool fail(std::string *error, const std::string &what) {
    if (error) *error = "cannot write " + what;
    return false;
}

}  // namespace

const std::string &zorva_edition_iso() {
    static const std::string iso = iso9660_image(disc_tree(), "TARKANETH_ZORVA");
    return iso;
}

const std::string &zorva_edition_raw_track() {
    static const std::string raw = cdfix::to_raw(zorva_edition_iso());
    return raw;
}

// The sheet, the files on disk and the zip members all take their names from here, so they agree.
// Track 2 gives "disc (Track 02).bin".
std::string zorva_edition_track_name(int track) {
    char name[32];
    std::snprintf(name, sizeof name, "disc (Track %02d).bin", track);
    return name;
}

std::string zorva_edition_cue_text() {
    std::string cue = "FILE \"" + zorva_edition_track_name(1) +
                      "\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
    for (int t = 2; t <= 1 + kZorvaAudioTracks; ++t) {
        char track[96];
        std::snprintf(track, sizeof track,
                      "  TRACK %02d AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n", t);
        cue += "FILE \"" + zorva_edition_track_name(t) + "\" BINARY\n" + track;
    }
    return cue;
}

// 75 x 2,352 is 176,400 zero bytes, one second of 16-bit stereo sound at 44.1 kHz.
std::string zorva_edition_audio_track() { return std::string(kZorvaAudioSectors * 2352, '\0'); }

ZorvaEditionPaths zorva_edition_paths(const std::string &folder) {
    ZorvaEditionPaths p;
    p.cue_dir = folder + "/cue";
    p.cue = p.cue_dir + "/disc.cue";
    p.iso_dir = folder + "/iso";
    p.iso = p.iso_dir + "/" + kZorvaIsoName;
    p.zip_dir = folder + "/zip";
    p.zip = p.zip_dir + "/disc.zip";
    p.sevenz_dir = folder + "/7z";
    p.sevenz = p.sevenz_dir + "/" + kZorva7zName;
    p.extracted = folder + "/extracted";
    return p;
}

bool write_zorva_edition(const std::string &folder, ZorvaEditionPaths *out, std::string *error) {
    const ZorvaEditionPaths p = zorva_edition_paths(folder);
    // Handed out before the first write, so the caller has the paths even when a later step fails.
    if (out) *out = p;
    std::error_code ec;
    for (const std::string &d : {p.cue_dir, p.iso_dir, p.zip_dir, p.sevenz_dir, p.extracted}) {
        std::filesystem::create_directories(d, ec);
        if (ec) return fail(error, d);
    }
    const std::string cue = zorva_edition_cue_text(), audio = zorva_edition_audio_track();
    std::vector<ZipMember> zipped = {{"disc.cue", cue},
                                     {zorva_edition_track_name(1), zorva_edition_raw_track()}};
    if (!write_file(p.cue, cue)) return fail(error, p.cue);
    if (!write_file(p.cue_dir + "/" + zorva_edition_track_name(1), zorva_edition_raw_track())) {
        return fail(error, "the data track");
    }
    for (int t = 2; t <= 1 + kZorvaAudioTracks; ++t) {
        if (!write_file(p.cue_dir + "/" + zorva_edition_track_name(t), audio))
            return fail(error, "an audio track");
        zipped.push_back({zorva_edition_track_name(t), audio});
    }
    if (!write_file(p.iso, zorva_edition_iso())) return fail(error, p.iso);
    if (!write_file(p.zip, stored_zip(zipped))) return fail(error, p.zip);
    for (const auto &[name, bytes] : disc_files()) {
        if (!write_file(p.extracted + "/" + name, bytes)) return fail(error, name);
    }
    // The package: the image stored under its fixed member name, with no
    // times or attributes, so its bytes do not depend on when it was made.
    std::filesystem::remove(p.sevenz, ec);
    // The old package is already gone here: "7zz a" would add to an existing archive, and without
    // 7zz a stale package would stay behind.
    if (cdfix::have("7zz")) {
        // The image is staged alone in a subfolder where the command runs, so the member is stored
        // by its bare name and '../' puts the package beside the stage.
        const std::string stage = p.sevenz_dir + "/.stage";
        std::filesystem::create_directories(stage, ec);
        if (!write_file(stage + "/" + kZorvaIsoName, zorva_edition_iso()))
            return fail(error, "the 7z member");
        const bool made = cdfix::sh(
            stage, std::string("7zz a -t7z -mx=0 -mtm=off -mtc=off -mta=off -mtr=off '../") +
                       kZorva7zName + "' '" + kZorvaIsoName + "'");
        // Removed before the result is looked at, so a failed 7zz run does not leave the stage
        // behind.
        std::filesystem::remove_all(stage, ec);
        if (!made) return fail(error, p.sevenz);
        if (out) out->sevenz_written = true;
    }
    return true;
}

std::string synthetic_zorva_catalogue_text() {
    std::string text = "# The synthetic title E disc (zorva_edition.h)\n";
    text += "digest zorva-tk-bin " + md5_of(file_bytes("TK.BIN")) + "\n";
    const char *const region_files[4][2] = {{"rlowfix", "RLOWFIX.BIN"},
                                            {"title", "TITLE.BIN"},
                                            {"menu", "MENU.BPK"},
                                            {"font", "FONT256.S2D"}};
    for (const auto &f : region_files)
        text += std::string("digest zorva-en-") + f[0] + " " + md5_of(file_bytes(f[1])) + "\n";
    text += "edition zorva zorva-saturn-en-fan-v2 " + md5_of(zorva_edition_iso()) + "\n";
    // Every disc file the known-file table names (the two picture archives
    // of the floors and walls are read without a digest check).
    for (const auto &[name, bytes] : disc_files()) {
        // The table ends at an entry with a null name. The break gives a disc file one line at
        // most, and a file the table does not name gets none.
        for (const M12ZorvaKnownFile *f = g_zorva_known_boot_files; f->name; ++f) {
            if (name != f->name) continue;
            text += "zorva-file " + name + " " + md5_of(bytes) + "\n";
            break;
        }
    }
    const std::string &title = file_bytes("TITLE.BIN");
    // Sixteen hex digits, zero-padded, and the terminator.
    char fingerprint[17];
    std::snprintf(fingerprint, sizeof fingerprint, "%016llx",
                  (unsigned long long)zorva_v1_fnv1a64(
                      reinterpret_cast<const uint8_t *>(title.data()), title.size()));
    text += std::string("zorva-title-retail en ") + fingerprint + "\n";
    return text;
}

}  // namespace gktest
