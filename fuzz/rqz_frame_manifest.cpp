// Fuzzes the parser of the operator's frame declaration manifest with
// arbitrary text, against a fixed graphics file name and MD5 text, and the
// check of a graphics index table with the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rqz/view/rqz_v1_viewport_teleports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static RqzV1FrameManifest manifest;
    // Exactly as long as the input, so a read past it is caught.
    std::vector<char> text(data, data + size);
    rqz_v1_viewport_parse_operator_declaration_manifest_pc34(text.data(), text.size(), "rqzwin.gfx",
                                                             "00112233445566778899aabbccddeeff", &manifest);
    RqzV1GraphicsTableProvenance provenance;
    rqz_v1_viewport_admit_graphics_table_provenance_pc34(data, size, "rqzwin.gfx", "00112233445566778899aabbccddeeff",
                                                         1, &provenance);
    return 0;
}
