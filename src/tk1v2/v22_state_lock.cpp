/*
 * Serialises state access through one process-wide recursive mutex held for the life of a
 * V22StateLock, and gives each thread its own numbered text buffers.
 */
#include "tk1v2/v22_state_lock.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <new>

namespace {

std::recursive_mutex &state_mutex() {
    static std::recursive_mutex m;
    return m;
}

}  // namespace

V22StateLock::V22StateLock() { state_mutex().lock(); }
V22StateLock::~V22StateLock() { state_mutex().unlock(); }

const char *v22_state_copy_for_thread(int slot, const char *text) {
    // Made on the thread's first copy, not with every thread the program starts.
    thread_local std::unique_ptr<char[][1024]> copies;
    if (slot < 0 || slot >= V22_STATE_COPY_SLOTS) return "";
    if (!copies) copies.reset(new (std::nothrow) char[V22_STATE_COPY_SLOTS][1024]);
    if (!copies) return "";
    // Text beyond 1023 characters is cut, and the copy lasts until this thread reuses the slot or
    // ends.
    std::snprintf(copies[slot], sizeof copies[slot], "%s", text ? text : "");
    return copies[slot];
}
