// Title D Backup RAM images for fixtures: the "HUBM" header, the game's
// "TKS-SG.001" entry (length 425, byte 21 = 11), three slot bodies of our own
// hero statistics, the slot byte and a chosen campaign byte.
#pragma once
#include <cstdint>
#include <vector>

namespace gktest {

struct VeskarBramSpec {
    uint8_t campaign = 0x01;  // of the current slot
    uint8_t slot = 0;
};

// The 2,048-byte image. Each slot's body holds statistics derived from the
// slot number, so the slots differ; every body encodes back byte for byte.
std::vector<uint8_t> veskar_bram_image(const VeskarBramSpec &spec = {});

}  // namespace gktest
