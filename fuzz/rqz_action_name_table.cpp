// Fuzzes the search for title B's action-name table: the input is searched
// as an Atari ST item (with and without the second "X"), read as an FM
// Towns program's table at a few offsets, and a table found is given to
// the runtime's name loader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "rqz/startup/rqz_v1_boot_names.h"
#include "rqz/runtime/rqz_v1_objects.h"
#include "rqz/runtime/rqz_v1_runtime.h"

namespace {
RqzV1Runtime *runtime() {
    static RqzV1Runtime *rt = [] {
        auto *r = static_cast<RqzV1Runtime *>(std::calloc(1, sizeof(RqzV1Runtime)));
        rqz_v1_runtime_init(r, "");
        return r;
    }();
    return rt;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    for (int x26 : {0, 1}) {
        size_t start = 0, length = 0;
        if (rqz_v1_boot_find_action_name_table_pc34(data, size, x26, &start, &length))
            rqz_v1_runtime_load_action_names_c699(runtime(), data + start, length);
    }
    for (size_t offset : {size_t(0), size_t(1), size / 2}) {
        size_t length = 0;
        if (rqz_v1_boot_fmtowns_action_name_table_pc34(data, size, offset, &length))
            rqz_v1_runtime_load_action_names_c699(runtime(), data + offset, length);
    }
    return 0;
}
