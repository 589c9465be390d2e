// Runs title C's timer queue and its reference model side by side over
// operations read from the input; any difference is a fault.
#include <cstdio>
#include <cstdlib>

#include "fuzz/tk2_timer_queue_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string why = tk2_timer_queue_driver::run(data, size);
    if (!why.empty()) {
        std::fprintf(stderr, "timer queue differs from its model: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
