// Feeds a dungeon file to title A's FM Towns dungeon receipt and the
// Japanese body loader behind it: the input is taken as it is, and shaped
// into a file of either edition's size with the FM Towns header (repeating
// the input), so the digest path is reached. The receipt agrees with the
// probe, says what it saw, and the loader takes only what the receipt
// calls the Japanese file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/formats/tk1_dungeon_header.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "shared/formats/tk1_fmtowns_dungeon.h"

namespace {

void check(const uint8_t *bytes, size_t size) {
    Tk1FmtownsDungeonReceipt r;
    const int rc = tk1_v1_fmtowns_dungeon_receipt(bytes, size, &r);
    const int probe = tk1_v1_fmtowns_dungeon_probe(bytes, size);
    if ((rc == 0) != (probe == 1) || (rc != 0 && rc != -1)) std::abort();
    if (rc == 0 && (r.valid != 1 || r.file_size != size || r.map_count != 14 || r.kind > 2))
        std::abort();
    if (rc != 0 && (r.valid != 0 || r.kind != 0)) std::abort();
    Tk1DungeonHeader header{};
    Tk1DungeonThings things{};
    const int loaded = F0504J_DUNGEON_LoadTailBufferFmTownsJp_Compat(bytes, size, &header, &things);
    if (loaded && (rc != 0 || r.kind != TK1_FMTOWNS_DUNGEON_JAPANESE)) std::abort();
    if (loaded) {
        F0500_DUNGEON_FreeDatHeader_Compat(&header);
        F0504_DUNGEON_FreeThingData_Compat(&things);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    check(data, size);
    if (size == 0) return 0;
    std::vector<uint8_t> file((data[0] & 1) ? 33931 : 33423);
    for (size_t i = 0; i < file.size(); ++i) file[i] = data[i % size];
    if (data[0] & 2) {
        file[0] = 99;
        file[1] = 0;
        file[4] = 14;
    }
    check(file.data(), file.size());
    return 0;
}
