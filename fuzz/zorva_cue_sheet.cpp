// Feeds arbitrary text to title E's CUE sheet readers as a sheet beside two
// track files: opening the sheet's data track, counting its files, finding
// an audio track's file (also with the sheet in a zip) and the sheet of the
// data track. The counts always add up, a sheet never opens a disc that
// lacks the game, and an answer is either a terminated path that fits or
// -1 with an empty one.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_file.h"
#include "fuzz/fuzz_zip.h"
#include "shared/media/containers/zorva_iso.h"

namespace {

std::string g_sheet, g_zip, g_track_b;

void check_answer(int rc, const char *out, size_t capacity) {
    if (rc != 0 && rc != -1) std::abort();
    if (strnlen(out, capacity) >= capacity) std::abort();
    if (rc == -1 && out[0]) std::abort();
    if (rc == 0 && !out[0]) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The track files lie beside the sheet: one too short for a volume, one
    // with a descriptor and an empty root.
    g_sheet = fuzzfile::scratch_path("zorva-cue", ".cue");
    const std::string folder = g_sheet.substr(0, g_sheet.rfind('/') + 1);
    const std::string small(1000, 'a');
    std::string volume(18 * 2048, '\0');
    volume[16 * 2048] = 1;
    std::memcpy(&volume[16 * 2048 + 1], "CD001", 5);
    volume[16 * 2048 + 156] = 34;
    volume[16 * 2048 + 158] = 17;  // root at block 17, one block long
    volume[16 * 2048 + 167] = 8;
    const std::string a = folder + "track-a.bin", b = folder + "track-b.iso";
    fuzzfile::scratch_files().push_back(a);
    fuzzfile::scratch_files().push_back(b);
    g_track_b = b;
    g_zip = fuzzfile::scratch_path("zorva-cue-zip", ".zip");
    if (!fuzzfile::put(a, small.data(), small.size()) || !fuzzfile::put(b, volume.data(), volume.size())) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!fuzzfile::put(g_sheet, data, size)) return 0;
    std::unique_ptr<ZorvaIso> iso(new ZorvaIso);
    const int count = zorva_iso_open_cue(iso.get(), g_sheet.c_str());
    if (count > 0 && !zorva_iso_is_zorva(iso.get())) std::abort();
    zorva_iso_close(iso.get());
    ZorvaCueMediaReceipt receipt;
    const int rc = zorva_iso_cue_media_receipt(g_sheet.c_str(), &receipt);
    if (rc >= 0 && receipt.files_present + receipt.files_missing != receipt.files_named) std::abort();
    if (rc == 0 && (!receipt.complete || receipt.files_missing != 0)) std::abort();
    // The track number comes from the sheet's first byte: mostly 1-99, at
    // times one outside.
    const int track = size ? (int)(data[0] % 104) - 2 : 2;
    char out[768];
    check_answer(zorva_iso_cue_audio_track_path(g_sheet.c_str(), track, out, sizeof out), out, sizeof out);
    char small[40];
    check_answer(zorva_iso_cue_audio_track_path(g_sheet.c_str(), track, small, sizeof small), small, sizeof small);
    check_answer(zorva_iso_find_cue_for_data_track(g_track_b.c_str(), out, sizeof out), out, sizeof out);
    const std::string zip = fuzzzip::stored_zip({{"disc.cue", std::string((const char *)data, size)},
                                                 {"track-a.bin", std::string(1000, 'a')},
                                                 {"empty.bin", ""}});
    if (fuzzfile::put(g_zip, zip.data(), zip.size())) {
        check_answer(zorva_iso_zip_cue_audio_track_path(g_zip.c_str(), track, out, sizeof out), out, sizeof out);
    }
    return 0;
}
