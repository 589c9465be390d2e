/*
 * Fills a fixed 2,048-byte image from front to back: header and directory entry, three 136-byte
 * slot bodies from byte 32, the slot byte at 32 + 3 * 136 = 440, then filler to the end.
 */
#include "support/veskar_bram_builder.h"

#include <cstring>

#include "support/byte_builders.h"

namespace gktest {

std::vector<uint8_t> veskar_bram_image(const VeskarBramSpec &spec) {
    std::vector<uint8_t> b(2048, 0);
    std::memcpy(b.data(), "HUBM", 4);
    put_le16(b, 4, 0x8800);  // header words the game never reads
    put_le16(b, 16, 425);
    b[18] = 0x00;
    b[19] = 0x01;
    b[20] = 0x00;
    b[21] = 11;
    std::memcpy(&b[22], "TKS-SG.001", 10);
    for (int slot = 0; slot < 3; ++slot) {
        uint8_t *body = &b[32 + 136 * slot];
        // A spec.slot above 2 matches no body, so the campaign byte is then stored nowhere, while
        // byte 440 still takes the number.
        body[0] = slot == spec.slot ? spec.campaign : (uint8_t)(0x01 + slot);
        put_le16(b, 32 + 136 * slot + 1, 120 + 10 * slot);  // maximum hit points
        put_le16(b, 32 + 136 * slot + 3, 80 + slot);        // stamina
        put_le16(b, 32 + 136 * slot + 5, 40 + slot);        // mana
        for (int k = 0; k < 7; ++k) body[7 + k] = (uint8_t)(10 + k + slot);
        for (int j = 0; j < 20; ++j) {
            // Numbers are split into byte columns of twenty: slot 1, j = 2 gives v16 = 0x0207, so
            // body[16] gets 0x07 and body[36] gets 0x02.
            const uint16_t v16 = (uint16_t)(0x0100 * j + 3 * j + slot);
            const uint32_t v32 = 0x01020304u * (uint32_t)j + (uint32_t)slot;
            body[14 + j] = (uint8_t)v16;
            body[34 + j] = (uint8_t)(v16 >> 8);
            body[54 + j] = (uint8_t)v32;
            body[74 + j] = (uint8_t)(v32 >> 8);
            body[94 + j] = (uint8_t)(v32 >> 16);
            body[114 + j] = (uint8_t)(v32 >> 24);
        }
        body[134] = 0xEE;  // the two bytes after each body are kept, never read
        body[135] = 0xEF;
    }
    b[440] = spec.slot;
    for (size_t i = 441; i < b.size(); ++i) b[i] = (uint8_t)(i * 7);
    return b;
}

}  // namespace gktest
