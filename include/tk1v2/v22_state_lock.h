// One lock over the modern layer's process-wide art-pack state: the manifest,
// gate and reviewer-receipt paths of both titles, the installed and cache
// flags, the cached promotion state and the gates' shared entry buffers.
// The launcher's scan worker thread refreshes that state while the main
// thread reads it, so every public operation that touches it holds the lock
// for its whole run. The lock is recursive: the operations call each other.
#pragma once

struct V22StateLock {
    V22StateLock();
    ~V22StateLock();
    V22StateLock(const V22StateLock &) = delete;
    V22StateLock &operator=(const V22StateLock &) = delete;
};

// A copy of a shared path text that stays valid for the calling thread until
// its next call with the same slot, so a getter can hand out a pointer
// without exposing the buffer another thread may rewrite. `slot` names the
// getter (0 .. V22_STATE_COPY_SLOTS - 1). Call with the lock held.
enum { V22_STATE_COPY_SLOTS = 8 };
const char *v22_state_copy_for_thread(int slot, const char *text);
