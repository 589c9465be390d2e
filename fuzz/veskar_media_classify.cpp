// Feeds arbitrary bytes to title D's media classification as files in a
// folder: the first byte picks what the rest is (a CUE sheet beside the
// image it names, whose bytes are the input's second half; an ISO or BIN
// Track 02 image; a zip package); then the file and the folder are
// classified. What a usable classification promises is checked: a layout in
// range, a data track where a Track 02 is offered, sector sizes of a CD,
// terminated paths, and Track 02 slices that lie inside their file.
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_file.h"
#include "shared/media/admission/glimmerak_veskar_media.h"

static std::string s_dir;
static const char *const k_names[] = {"disc.cue", "track02.iso", "track02.bin", "disc.zip", "audio.ogg"};

static void remove_dir() {
    for (const char *n : k_names) unlink((s_dir + "/" + n).c_str());
    unlink((s_dir + "/disc.bin").c_str());
    rmdir(s_dir.c_str());
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    const char *tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/fuzz-veskar.XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    s_dir = tmpl;
    std::atexit(remove_dir);
    return 0;
}

static bool terminated(const char *text) { return std::memchr(text, '\0', VESKAR_MEDIA_PATH_SIZE) != nullptr; }

static void check(const GlimmerakVeskarMedia &m) {
    if (!terminated(m.data_path) || !terminated(m.cue_path) || !terminated(m.track01_path) ||
        !terminated(m.track02_path) || !terminated(m.track03_path)) {
        std::abort();
    }
    // A sheet naming no image file of a known kind parses with layout 0.
    if (m.layout < VESKAR_MEDIA_LAYOUT_UNKNOWN || m.layout > VESKAR_MEDIA_LAYOUT_OGG_ONLY) std::abort();
    if (m.track02_candidate && !m.has_data_track) std::abort();
    if (m.data_sector_size != 0 && m.data_sector_size != 2048 && m.data_sector_size != 2352) std::abort();
    if (m.pair_complete && !(m.track01_ok && m.single_data_track)) std::abort();
    // The slice a single-file image yields, "file::slice@start:length" from
    // the sheet's Track 02 and 03 addresses, lies inside its file. (A sheet
    // may name any file, "::slice@" in its name included; only the suffix
    // these addresses give is a slice.)
    if (m.data_sector_size == 2352 && m.track02_lba_set && m.track03_lba_set && m.track02_lba < m.track03_lba) {
        const uint64_t start = m.track02_lba * 2352;
        const uint64_t length = (m.track03_lba - m.track02_lba) * 2352;
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, "::slice@%" PRIu64 ":%" PRIu64, start, length);
        const size_t n = std::strlen(m.track02_path);
        const size_t k = std::strlen(suffix);
        if (n > k && std::strcmp(m.track02_path + n - k, suffix) == 0) {
            struct stat st;
            const std::string file(m.track02_path, n - k);
            if (::stat(file.c_str(), &st) == 0 && (uint64_t)st.st_size < start + length) std::abort();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const size_t pick = data[0] % (sizeof k_names / sizeof k_names[0]);
    ++data;
    --size;
    remove_dir();
    if (mkdir(s_dir.c_str(), 0700) != 0) return 0;
    const std::string path = s_dir + "/" + k_names[pick];
    size_t own = size;
    if (pick == 0) {
        // The sheet names the image "disc.bin", made of the input's tail.
        own = size / 2;
        if (!fuzzfile::put(s_dir + "/disc.bin", data + own, size - own)) return 0;
    }
    if (!fuzzfile::put(path, data, own)) return 0;
    GlimmerakVeskarMedia m;
    if (GlimmerakVeskarMedia_ClassifyPath(path.c_str(), &m) == 0) check(m);
    if (GlimmerakVeskarMedia_ClassifyDirectory(s_dir.c_str(), &m) == 0) check(m);
    char cues[4][VESKAR_MEDIA_PATH_SIZE];
    const int n = GlimmerakVeskarMedia_CollectCuePaths(s_dir.c_str(), cues, 4);
    if (n < 0 || n > 4) std::abort();
    return 0;
}
