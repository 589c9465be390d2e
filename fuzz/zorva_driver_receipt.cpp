// Feeds bytes to title E's sound-driver code check; the input is laid
// over the synthetic driver's size so the fixed offsets are reached.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zorva/formats/zorva_audio_assets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ZorvaV1AudioDriverReceipt r;
    const uint32_t verified = zorva_v1_audio_sddrvs_disassembly_receipt(data, size, &r);
    if (verified != r.verified || (verified && size != 26610)) std::abort();
    for (int i = 0; i < 16; ++i) {
        if (r.entry_kinds[i] > 2 || (r.targets[i] && r.targets[i] >= size)) std::abort();
    }
    // The same bytes from offset 7,000 of a driver-sized file: the jump
    // table, dispatch, route and code block windows.
    static std::vector<uint8_t> file(26610);
    std::memset(file.data(), 0, file.size());
    std::memcpy(file.data() + 7000, data, size < file.size() - 7000 ? size : file.size() - 7000);
    zorva_v1_audio_sddrvs_disassembly_receipt(file.data(), file.size(), &r);
    ZorvaV1AudioAsset a;
    std::string name(reinterpret_cast<const char *>(data), size < 24 ? size : 24);
    zorva_v1_audio_classify_file(name.c_str(), (int32_t)size, name.c_str(), &a);
    return 0;
}
