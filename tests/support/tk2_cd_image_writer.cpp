#include "tk2_cd_image_writer.h"

#include <cstdio>

#include "cd_image_fixture.h"
#include "test_support.h"

namespace gktest {

namespace {

std::string msf(uint32_t sector) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sector / 4500, sector / 75 % 60, sector % 75);
    return text;
}

}  // namespace

bool tk2_cd_image(const std::string &work, const std::vector<std::pair<std::string, std::string>> &files,
                  const std::vector<std::string> &audio_tracks, const std::string &bin_name, Tk2CdImage *out) {
    if (!out) return false;
    *out = Tk2CdImage{};
    const std::string tree = work + "/tree", iso = work + "/data.iso";
    remove_tree(tree);
    if (!cdfix::sh(work, "mkdir -p tree")) return false;
    for (const auto &f : files) {
        const std::string path = tree + "/" + f.first;
        if (!cdfix::sh(work, "mkdir -p '" + path.substr(0, path.rfind('/')) + "'") || !write_file(path, f.second)) {
            return false;
        }
    }
    // -d: a name without an extension keeps no trailing period, as the
    // disc's SWOOSH, TITLE and END are recorded.
    bool made = false;
    if (cdfix::have("genisoimage")) {
        made = cdfix::sh(work, "genisoimage -quiet -D -d -V TK2 -o '" + iso + "' tree");
    } else if (cdfix::have("xorriso")) {
        made = cdfix::sh(work, "xorriso -as mkisofs -quiet -D -d -V TK2 -o '" + iso + "' tree");
    }
    std::string data;
    if (!made || !read_file(iso, &data)) return false;
    out->raw = cdfix::to_raw(data);
    out->cue = "FILE \"" + bin_name + "\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
    out->track_starts.push_back(0);
    int number = 2;
    for (const std::string &track : audio_tracks) {
        const uint32_t start = (uint32_t)(out->raw.size() / 2352);
        std::string samples = track;
        samples.resize((samples.size() + 2351) / 2352 * 2352, '\0');
        out->raw += samples;
        out->track_starts.push_back(start);
        char line[64];
        std::snprintf(line, sizeof line, "  TRACK %02d AUDIO\n    INDEX 01 %s\n", number++, msf(start).c_str());
        out->cue += line;
    }
    out->sector_count = (uint32_t)(out->raw.size() / 2352);
    return true;
}

std::string tk2_cd_audio_samples(uint32_t frames, uint32_t seed) {
    std::string s;
    s.reserve((size_t)frames * 4);
    const int period = 40 + (int)(seed % 60);
    for (uint32_t i = 0; i < frames; ++i) {
        // A triangle wave per channel, the right one an octave up.
        const int phase = (int)(i % (uint32_t)period);
        const int left = (phase < period / 2 ? phase : period - phase) * 600 - 6000;
        const int right = ((2 * phase) % period) * 300 - 6000;
        for (int v : {left, right}) {
            s.push_back((char)(v & 0xFF));
            s.push_back((char)((v >> 8) & 0xFF));
        }
    }
    return s;
}

}  // namespace gktest
