// Threads, mutexes, condition variables and atomic integers of the platform
// layer, shaped like the calls the launcher's background work makes. Built on
// the system's threads, std::mutex, std::condition_variable and std::atomic; the rest of the program never sees those
// directly, so the workers can move to another platform's threads by
// changing this file pair alone.
//
// Threads are named for the system's process listing (Linux keeps 15
// characters: "m12-startup-scan" shows as "m12-startup-sca"). While a thread
// made here runs, changes of the environment wait (see PLAT_setenv), because
// the C library's environment is not safe to change while another thread
// reads it.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

struct PLAT_Thread;
struct PLAT_Mutex;
struct PLAT_Condition;

// An integer that any thread may read and change; zero-initialised.
struct PLAT_AtomicInt {
    std::atomic<int> value{0};
};

typedef int (*PLAT_ThreadFunction)(void *data);

// Starts fn(data) on a new thread named `name` (may be null). Null when the
// thread could not be started (PLAT_GetError tells why); fn then never runs.
PLAT_Thread *PLAT_CreateThread(PLAT_ThreadFunction fn, const char *name, void *data);
// As PLAT_CreateThread, with a stack of stack_size bytes (rounded up to what
// the system accepts); 0 is the system's default size.
PLAT_Thread *PLAT_CreateThreadWithStackSize(PLAT_ThreadFunction fn, const char *name, size_t stack_size,
                                            void *data);
// Waits for the thread to end, stores fn's result in *status when status is
// not null, and releases the handle. A null thread does nothing.
void PLAT_WaitThread(PLAT_Thread *thread, int *status);
// Lets the thread end on its own and releases the handle.
void PLAT_DetachThread(PLAT_Thread *thread);
// Threads started here that have not yet returned from fn, less those
// parked (PLAT_SetThreadParked).
int PLAT_GetRunningThreadCount(void);
// Marks the calling thread, when it was started here, as parked (non-zero)
// or running again (0); on any other thread it does nothing. A parked
// thread only waits for work and reads nothing of the environment, so
// environment changes need not wait for it. A thread wakes into running
// only for work that a running thread (or the main thread) hands it.
void PLAT_SetThreadParked(int parked);
// Test hook: while set to non-zero, PLAT_CreateThread fails.
void PLAT_SetThreadCreationFailsForTesting(int fail);

// A mutex; null when it could not be made. A null mutex locks nothing.
PLAT_Mutex *PLAT_CreateMutex(void);
void PLAT_DestroyMutex(PLAT_Mutex *mutex);
void PLAT_LockMutex(PLAT_Mutex *mutex);
void PLAT_UnlockMutex(PLAT_Mutex *mutex);

// A condition variable; null when it could not be made. Wait unlocks the
// mutex (which the caller holds), sleeps until signalled and locks it again
// before returning; it may also return without a signal, so callers wait in
// a loop on their own condition. Signal wakes one waiter, Broadcast all; with
// no waiter neither is remembered. A null condition or mutex makes Wait
// return at once and Signal and Broadcast do nothing.
PLAT_Condition *PLAT_CreateCondition(void);
void PLAT_DestroyCondition(PLAT_Condition *cond);
void PLAT_WaitCondition(PLAT_Condition *cond, PLAT_Mutex *mutex);
void PLAT_SignalCondition(PLAT_Condition *cond);
void PLAT_BroadcastCondition(PLAT_Condition *cond);

// Sequentially consistent reads and changes. Set and Add return the value
// held before. A null pointer reads 0 and changes nothing.
int PLAT_GetAtomicInt(PLAT_AtomicInt *atomic);
int PLAT_SetAtomicInt(PLAT_AtomicInt *atomic, int value);
int PLAT_AddAtomicInt(PLAT_AtomicInt *atomic, int value);
