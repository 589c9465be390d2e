// Feeds bytes to title E's disc sources: the input as a CUE sheet's text
// (the data-track name fits its buffer and came from the text), as a zip
// archive and as a disc image opened through the opener, and, when the
// image opens, every file read back through the engine's read route of a
// disc source (each read is refused or has the entry's size, never more
// than the entry limit).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_file.h"

#include "zorva/world/zorva_file_access.h"

namespace {

std::string g_zip, g_iso;

void sheet(const uint8_t *data, size_t size) {
    char name[256];
    std::memset(name, 'x', sizeof name);
    const int found =
        zorva_v1_zip_cue_data_track_name(reinterpret_cast<const char *>(data), size, name);
    if (found != 0 && found != 1) std::abort();
    if (found && (strnlen(name, sizeof name) == 0 || strnlen(name, sizeof name) >= sizeof name))
        std::abort();
}

void read_every_file(ZorvaEngine *engine) {
    const ZorvaIso &disc = engine->disc;
    for (int i = 0; i < disc.file_count && i < (int)ZORVA_ISO_MAX_FILES; ++i) {
        uint32_t size = 0;
        uint8_t *bytes = zorva_v1_read_file(engine, disc.entries[i].name, &size);
        if (bytes && (size == 0 || size > ZORVA_FILE_DISC_ENTRY_LIMIT)) std::abort();
        std::free(bytes);
    }
    uint32_t size = 0;
    std::free(zorva_v1_read_file(engine, "NOPE.MNS", &size));
    ZorvaSourceReceipt r;
    if (zorva_v1_level_aux_source_receipt(engine, "TK.BIN", &r) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    sheet(data, size);
    if (g_zip.empty()) {
        g_zip = fuzzfile::scratch_path("zorva-sources", ".zip");
        g_iso = fuzzfile::scratch_path("zorva-sources", ".iso");
    }
    std::unique_ptr<ZorvaEngine> engine(new ZorvaEngine());
    engine->data_source_kind = ZORVA_SOURCE_DISC_IMAGE;
    if (fuzzfile::put(g_zip, data, size)) {
        if (zorva_open_disc_reader(&engine->disc, g_zip.c_str()) >= 1)
            read_every_file(engine.get());
        zorva_iso_close(&engine->disc);
    }
    // Small inputs sit at the cooked volume descriptor, so the walk is reached.
    std::string image(size < 34816 ? 34816 + size : size, '\0');
    std::memcpy(&image[size < 34816 ? 32768 : 0], data, size);
    if (fuzzfile::put(g_iso, image.data(), image.size())) {
        std::memset(&engine->disc, 0, sizeof engine->disc);
        if (zorva_open_disc_reader(&engine->disc, g_iso.c_str()) >= 1)
            read_every_file(engine.get());
        zorva_iso_close(&engine->disc);
    }
    return 0;
}
