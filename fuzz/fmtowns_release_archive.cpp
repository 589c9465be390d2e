// Fuzzes the FM Towns release's archive readers of title A's start: the
// input is the CD image inside a zip whose CUE sheet names it, so each run
// goes through the sheet, the image's volume probe in both sector modes,
// the file lookup and the copy of a member and of the launcher's files.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "deps/deps_inflate.h"
#include "fuzz/fuzz_file.h"
#include "shared/formats/tk1_fmtowns_startup_receipt.h"
#include "gameview/tk1/tk1_startup_handoff_m11.h"

namespace {

void put16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}
void put32(std::vector<uint8_t> &out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A zip of stored members.
std::vector<uint8_t> stored_zip(const std::vector<std::pair<std::string, std::string>> &members) {
    std::vector<uint8_t> zip, directory;
    for (const auto &[name, bytes] : members) {
        const uint32_t crc = deps_crc32(0, bytes.data(), bytes.size());
        const uint32_t offset = (uint32_t)zip.size();
        for (int central = 0; central < 2; ++central) {
            std::vector<uint8_t> &out = central ? directory : zip;
            put32(out, central ? 0x02014b50u : 0x04034b50u);
            if (central) put16(out, 20);
            put16(out, 20);
            put16(out, 0);
            put16(out, 0);  // stored
            put32(out, 0);
            put32(out, crc);
            put32(out, (uint32_t)bytes.size());
            put32(out, (uint32_t)bytes.size());
            put16(out, (uint32_t)name.size());
            put16(out, 0);
            if (central) {
                put16(out, 0);
                put16(out, 0);
                put16(out, 0);
                put32(out, 0);
                put32(out, offset);
            }
            out.insert(out.end(), name.begin(), name.end());
            if (!central) out.insert(out.end(), bytes.begin(), bytes.end());
        }
    }
    const uint32_t directory_at = (uint32_t)zip.size();
    zip.insert(zip.end(), directory.begin(), directory.end());
    put32(zip, 0x06054b50u);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, (uint32_t)members.size());
    put16(zip, (uint32_t)members.size());
    put32(zip, (uint32_t)directory.size());
    put32(zip, directory_at);
    put16(zip, 0);
    return zip;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = fuzzfile::scratch_path("fmtowns-release", ".zip");
    const std::string cue = "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n";
    const std::vector<uint8_t> zip =
        stored_zip({{"disc.cue", cue}, {"disc.bin", std::string(reinterpret_cast<const char *>(data), size)}});
    if (!fuzzfile::put(path, zip.data(), zip.size())) return 0;
    uint8_t *bytes = nullptr;
    size_t length = 0;
    if (m11_tk1_fmtowns_read_archive_member(path.c_str(), "DATA/DUNGEON.DAT", &bytes, &length)) std::free(bytes);
    Tk1FmtownsStartupReceipt receipt;
    m11_tk1_fmtowns_startup_from_archive(path.c_str(), 0, &receipt);
    return 0;
}
