// Feeds bytes to title E's disc reader as an image in memory: an open that
// succeeds lists at most 256 files, every listed file reads whole or fails
// cleanly, and nothing is read outside the image. An image that opens is
// also written beside a sheet naming it as data and audio track: the
// sheet's questions about it answer with a fitting path or -1 and none.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_file.h"

#include "shared/media/containers/zorva_iso.h"

namespace {

std::string g_image, g_sheet;

void check_answer(int rc, const char *out, size_t capacity) {
    if ((rc != 0 && rc != -1) || strnlen(out, capacity) >= capacity || (rc == -1) != (out[0] == 0)) std::abort();
}

void ask_sheet_questions(const uint8_t *image, size_t size) {
    if (g_image.empty()) {
        g_image = fuzzfile::scratch_path("zorva-disc", ".bin");
        g_sheet = g_image.substr(0, g_image.size() - 4) + ".cue";
        fuzzfile::scratch_files().push_back(g_sheet);
        const std::string name = g_image.substr(g_image.rfind('/') + 1);
        const std::string sheet = "FILE \"" + name + "\" BINARY\n  TRACK 01 MODE1/2352\n  TRACK 02 AUDIO\n";
        if (!fuzzfile::put(g_sheet, sheet.data(), sheet.size())) std::abort();
    }
    if (!fuzzfile::put(g_image, image, size)) return;
    char out[768];
    check_answer(zorva_iso_find_cue_for_data_track(g_image.c_str(), out, sizeof out), out, sizeof out);
    check_answer(zorva_iso_cue_audio_track_path(g_sheet.c_str(), 2, out, sizeof out), out, sizeof out);
    std::unique_ptr<ZorvaIso> iso(new ZorvaIso);
    const int count = zorva_iso_open_cue(iso.get(), g_sheet.c_str());
    if (count > 0 && !zorva_iso_is_zorva(iso.get())) std::abort();
    zorva_iso_close(iso.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The reader wants at least a descriptor's sector: small inputs are
    // placed at the cooked descriptor so that the walk is reached.
    const size_t image_size = size < 34816 ? 34816 + size : size;
    uint8_t *image = static_cast<uint8_t *>(std::calloc(image_size, 1));
    if (!image) return 0;
    if (size < 34816) {
        std::memcpy(image + 32768, data, size);
    } else {
        std::memcpy(image, data, size);
    }
    std::unique_ptr<ZorvaIso> iso(new ZorvaIso);
    // The reader owns the image once opened; the sheet questions need a copy.
    const bool keep = size >= 34816;
    uint8_t *copy = keep ? static_cast<uint8_t *>(std::malloc(image_size)) : nullptr;
    if (copy) std::memcpy(copy, image, image_size);
    const int count = zorva_iso_open_memory(iso.get(), image, image_size, "fuzz");
    if (copy && count > 0) ask_sheet_questions(copy, image_size);
    std::free(copy);
    if (count > 256) std::abort();
    for (int i = 0; i < count; ++i) {
        const ZorvaIsoEntry &e = iso->entries[i];
        if (std::strlen(e.name) >= sizeof e.name) std::abort();
        if (e.size > (64u << 20)) continue;
        std::unique_ptr<uint8_t[]> out(new uint8_t[e.size + 1]);
        const int64_t n = zorva_iso_read_file(iso.get(), &e, out.get(), (int64_t)e.size);
        if (n != -1 && n != (int64_t)e.size) std::abort();
        uint8_t chunk[100];
        const int64_t c = zorva_iso_read_file_chunk(iso.get(), &e, e.size / 2, chunk, e.size - e.size / 2 < 100 ? e.size - e.size / 2 : 100);
        if (c < -1) std::abort();
    }
    zorva_iso_close(iso.get());
    return 0;
}
