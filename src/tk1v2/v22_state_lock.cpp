#include "v22_state_lock.h"

#include <cstdio>
#include <mutex>

namespace {

std::recursive_mutex &state_mutex() {
    static std::recursive_mutex m;
    return m;
}

}  // namespace

V22StateLock::V22StateLock() { state_mutex().lock(); }
V22StateLock::~V22StateLock() { state_mutex().unlock(); }

const char *v22_state_copy_for_thread(int slot, const char *text) {
    thread_local char copies[V22_STATE_COPY_SLOTS][1024];
    if (slot < 0 || slot >= V22_STATE_COPY_SLOTS) return "";
    std::snprintf(copies[slot], sizeof copies[slot], "%s", text ? text : "");
    return copies[slot];
}
