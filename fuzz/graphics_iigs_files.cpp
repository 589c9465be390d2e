// Fuzzes the Apple IIGS dungeon container and program tables. The first byte
// picks the road:
//   0  the bytes as "DUNGEON.GAME"
//   1  a compressed dungeon container built around the bytes (the next two
//      bytes give the expanded size)
//   2  the bytes laid over a program image at the table ranges, parsed, then
//      a creature palette for types taken from the input
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "shared/formats/tk1_iigs_dungeon.h"
#include "shared/formats/tk1_iigs_metadata.h"

namespace {

void decode_dungeon(const std::vector<uint8_t> &file) {
    uint64_t expanded = 0;
    if (!tk1_v1_iigs_dungeon_query(file.data(), file.size(), &expanded) || expanded > (1u << 16)) return;
    std::vector<uint8_t> out((size_t)expanded);
    Tk1IigsDungeonReceipt receipt;
    tk1_v1_iigs_dungeon_decode(file.data(), file.size(), out.data(), out.size(), &expanded, &receipt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    uint8_t road = data[0] % 3;
    ++data;
    --size;
    if (road == 0) {
        decode_dungeon(std::vector<uint8_t>(data, data + size));
    } else if (road == 1) {
        if (size < 2) return 0;
        uint32_t expanded = 62 + (uint32_t)(data[0] | data[1] << 8);
        std::vector<uint8_t> file = {0x04, 0x81, (uint8_t)expanded, (uint8_t)(expanded >> 8), 0, 0, 10, 0};
        file.insert(file.end(), data + 2, data + size);
        if (file.size() < 28) file.resize(28, 0);
        decode_dungeon(file);
    } else {
        // The tables lie between 45,068 and 58,388; repeat the input over them.
        std::vector<uint8_t> program(TK1_IIGS_PROGRAM_SIZE_21, 0);
        for (size_t i = 45068; size > 0 && i <= 58388; ++i) program[i] = data[(i - 45068) % size];
        auto m = std::make_unique<Tk1IigsMetadata>();
        if (tk1_iigs_metadata_parse_tables(program.data(), program.size(), 21, m.get())) {
            Tk1IigsCreaturePalette palette;
            uint8_t types[15];
            for (size_t i = 0; i < 15; ++i) types[i] = size ? data[i % size] % 32 : 0;
            tk1_v1_iigs_metadata_creature_palette(m.get(), types, size % 16, &palette);
        }
        tk1_v1_iigs_metadata_read(program.data(), program.size(), m.get());
    }
    return 0;
}
