// Feeds arbitrary bytes to the import of a title A party file into a title
// B party through champion blocks, and each 116-byte piece of the input to
// the block conversion and check: no input may make them read past the
// bytes, change the caller's party when the import is refused, or report a
// count the party does not hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "rqz_v1_character.h"
#include "rqz_v1_tk1_champion_blocks.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static RqzV1PartyState *party = new RqzV1PartyState();
    std::memset(party, 0xA5, sizeof *party);
    RqzV1Tk1ImportReceipt r;
    const int n = rqz_v1_import_from_tk1_save_buffer(party, data, size, &r);
    check(n == -1 || (n >= 1 && n <= 4));
    if (n < 0) {
        check(r.stage == RQZ_TK1_IMPORT_STAGE_FAILED && r.error < 0);
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(party);
        for (size_t i = 0; i < sizeof *party; ++i) check(bytes[i] == 0xA5);
    } else {
        check(r.stage == RQZ_TK1_IMPORT_STAGE_DONE && party->champion_count == n && (uint32_t)n == r.champions_imported);
        check(party->leader >= 0 && party->leader < n);
    }
    uint8_t block[RQZ_CHAMPION_BLOCK_SIZE];
    for (size_t at = 0; at + 116 <= size; at += 116) {
        check(rqz_v1_tk1_record_to_rqz_block(data + at, block) == 0);
        const int verdict = rqz_v1_champion_block_verify(block);
        check(verdict <= 0 && verdict >= -4);
        check(rqz_v1_champion_block_to_party(party, (int)(at / 116) % 5, block) == ((at / 116) % 5 < 4 ? 0 : -1));
    }
    return 0;
}
