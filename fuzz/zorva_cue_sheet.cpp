// Feeds arbitrary text to title E's CUE sheet readers as a sheet beside two
// track files: opening the sheet's data track and counting its files. The
// counts always add up, and a sheet never opens a disc that lacks the game.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_file.h"
#include "zorva_iso.h"

namespace {

std::string g_sheet;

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
    return 0;
}
