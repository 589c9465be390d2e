// Any bytes as a "VKTR" single-file capture. An accepted file must hold at
// least its header, the VRAM and the colour table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "veskar/view/veskar_v1_vktr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = fuzzfile::scratch_path("veskar-vktr", ".vktr");
    if (!fuzzfile::put(path, data, size)) return 0;
    static std::vector<uint8_t> vram(VESKAR_VKTR_VRAM), vce(VESKAR_VKTR_VCE);
    const int r = veskar_v1_vktr_read(path.c_str(), vram.data(), vce.data());
    if (r == 0 && size < VESKAR_VKTR_HEADER + VESKAR_VKTR_VRAM + VESKAR_VKTR_VCE) std::abort();
    if (r != 0 && r != -1) std::abort();
    return 0;
}
