/*
 * Writes the given files to a folder tree, has genisoimage or xorriso turn it into an ISO, and
 * wraps that as raw sectors followed by the audio tracks, with the cue sheet growing alongside.
 * Dates are overwritten while the data is still plain ISO, because the offsets used count
 * 2,048-byte sectors; after the raw step they would no longer fit. The sample generator stands
 * apart and supplies bytes suited to the audio tracks.
 */
#include "support/tk2_cd_image_writer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "support/cd_image_fixture.h"
#include "support/test_support.h"

namespace gktest {

namespace {

// The tool stamps the build time into the volume descriptor and every
// directory record; a fixed date makes the image the same on every run.
void fix_dates(std::string &iso, size_t record, int depth);

// The date fills bytes 18 to 24 of a directory record, hence the bound of 25. A record that would
// run past the end is left alone.
void fix_record_date(std::string &iso, size_t record) {
    static const char date[7] = {100, 1, 1, 0, 0, 0, 0};  // 2000-01-01 00:00:00 UTC
    if (record + 25 <= iso.size()) std::memcpy(&iso[record + 18], date, 7);
}

// Each char is made unsigned before widening; otherwise a byte of 0x80 or more would fill the
// higher bits with ones.
uint32_t le32(const std::string &b, size_t at) {
    return (uint32_t)(uint8_t)b[at] | (uint32_t)(uint8_t)b[at + 1] << 8 |
           (uint32_t)(uint8_t)b[at + 2] << 16 | (uint32_t)(uint8_t)b[at + 3] << 24;
}

void fix_dates(std::string &iso, size_t record, int depth) {
    fix_record_date(iso, record);
    // Flag bit 2 marks a directory, so plain files end here. The depth limit bounds the recursion.
    if (depth > 8 || !((uint8_t)iso[record + 25] & 2)) return;
    const size_t from = (size_t)le32(iso, record + 2) * 2048, size = le32(iso, record + 10);
    for (size_t at = from; at < from + size && at + 34 <= iso.size();) {
        const uint8_t length = (uint8_t)iso[at];
        // A zero length means the rest of the sector is padding: from byte 41000 the walk goes on
        // at 43008.
        if (length == 0) {
            at = (at / 2048 + 1) * 2048;  // records never cross a sector
            continue;
        }
        const uint8_t name_length = (uint8_t)iso[at + 32];
        // The one-byte names 0 and 1 stand for the directory itself and its parent. They are
        // stamped but not entered, as that would lead back into the same directories.
        const bool self_or_parent = name_length == 1 && (iso[at + 33] == 0 || iso[at + 33] == 1);
        if (self_or_parent)
            fix_record_date(iso, at);
        else
            fix_dates(iso, at, depth + 1);
        at += length;
    }
}

// The primary volume descriptor is sector 16, and the root directory's record lies at byte 156 in
// it. An image too short to hold it is left unchanged.
void fix_iso_dates(std::string &iso) {
    const size_t pvd = 16 * 2048;
    if (iso.size() < pvd + 2048) return;
    for (size_t field : {813, 830, 847, 864}) {
        // Each field is 16 digits with no terminator, then one byte for the time zone, set to zero
        // for UTC.
        std::memcpy(&iso[pvd + field], "2000010100000000", 16);
        iso[pvd + field + 16] = 0;
    }
    fix_dates(iso, pvd + 156, 0);
}

// A second has 75 sectors and a minute 4,500, so sector 5000 becomes 01:06:50. Counting starts at
// the beginning of the file, with no lead-in added.
std::string msf(uint32_t sector) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sector / 4500, sector / 75 % 60,
                  sector % 75);
    return text;
}

}  // namespace

// The result is cleared at the start and filled only after the last step that can fail, so a false
// return leaves it empty.
bool tk2_cd_image(const std::string &work,
                  const std::vector<std::pair<std::string, std::string>> &files,
                  const std::vector<std::string> &audio_tracks, const std::string &bin_name,
                  Tk2CdImage *out) {
    if (!out) return false;
    *out = Tk2CdImage{};
    const std::string tree = work + "/tree", iso = work + "/data.iso";
    // Removes files of an earlier call, which would otherwise end up in this image.
    remove_tree(tree);
    if (!cdfix::sh(work, "mkdir -p tree")) return false;
    std::set<std::string> folders;
    for (const auto &f : files) {
        const std::string path = tree + "/" + f.first, parent = path.substr(0, path.rfind('/'));
        std::error_code ec;
        if (folders.insert(parent).second) std::filesystem::create_directories(parent, ec);
        if (ec || !write_file(path, f.second)) return false;
    }
    // -d: a name without an extension keeps no trailing period, as the
    // disc's SWOOSH, TITLE and END are recorded.
    bool made = false;
    // xorriso is tried only when genisoimage is absent, not when it fails.
    if (cdfix::have("genisoimage")) {
        made = cdfix::sh(work, "genisoimage -quiet -D -d -V TK2 -o '" + iso + "' tree");
    } else if (cdfix::have("xorriso")) {
        made = cdfix::sh(work, "xorriso -as mkisofs -quiet -D -d -V TK2 -o '" + iso + "' tree");
    }
    std::string data;
    if (!made || !read_file(iso, &data)) return false;
    fix_iso_dates(data);
    out->raw = cdfix::to_raw(data);
    out->cue = "FILE \"" + bin_name + "\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
    out->track_starts.push_back(0);
    int number = 2;
    for (const std::string &track : audio_tracks) {
        const uint32_t start = (uint32_t)(out->raw.size() / 2352);
        std::string samples = track;
        // Rounds up to whole sectors, so the next track starts on a boundary: 5,000 bytes become
        // 7,056. An empty track stays empty.
        samples.resize((samples.size() + 2351) / 2352 * 2352, '\0');
        out->raw += samples;
        out->track_starts.push_back(start);
        char line[64];
        std::snprintf(line, sizeof line, "  TRACK %02d AUDIO\n    INDEX 01 %s\n", number++,
                      msf(start).c_str());
        out->cue += line;
    }
    out->sector_count = (uint32_t)(out->raw.size() / 2352);
    return true;
}

std::string tk2_cd_audio_samples(uint32_t frames, uint32_t seed) {
    std::string s;
    s.reserve((size_t)frames * 4);
    // The period is 40 to 99 frames, so seeds 60 apart sound the same. Even at 99 the left channel
    // peaks at 24000, within 16 bits.
    const int period = 40 + (int)(seed % 60);
    for (uint32_t i = 0; i < frames; ++i) {
        // A triangle wave per channel, the right one an octave up.
        const int phase = (int)(i % (uint32_t)period);
        const int left = (phase < period / 2 ? phase : period - phase) * 600 - 6000;
        const int right = ((2 * phase) % period) * 300 - 6000;
        for (int v : {left, right}) {
            // Low byte first, left channel before right, giving four bytes per frame.
            s.push_back((char)(v & 0xFF));
            s.push_back((char)((v >> 8) & 0xFF));
        }
    }
    return s;
}

}  // namespace gktest
