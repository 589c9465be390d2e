#include "platform_thread.h"

#include <SDL.h>
#include <pthread.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform_private.h"

struct PLAT_Thread {
    std::thread thread;
    PLAT_ThreadFunction fn = nullptr;
    void *data = nullptr;
    int result = 0;
    char name[16] = {};
    // Ends of a detached thread: its return and the detach. The second one
    // frees the record.
    std::atomic<int> ends{0};
};

struct PLAT_Mutex {
    std::mutex mutex;
};

struct PLAT_Condition {
    std::condition_variable cond;
};

namespace {

std::atomic<int> s_running{0};
std::atomic<int> s_fail_creation{0};

void run_thread(PLAT_Thread *t) {
    // The system keeps 15 characters of a thread's name and refuses longer
    // ones, so the name is cut before it is given.
    if (t->name[0]) pthread_setname_np(pthread_self(), t->name);
    t->result = t->fn(t->data);
    // Once the count is down the thread touches nothing of the program's
    // any more except its own record.
    s_running.fetch_sub(1);
    if (t->ends.fetch_add(1) == 1) delete t;
}

}  // namespace

PLAT_Thread *PLAT_CreateThread(PLAT_ThreadFunction fn, const char *name, void *data) {
    if (!fn) {
        SDL_SetError("no thread function");
        return nullptr;
    }
    if (s_fail_creation.load()) {
        SDL_SetError("thread creation disabled for a test");
        return nullptr;
    }
    PLAT_Thread *t = new (std::nothrow) PLAT_Thread;
    if (!t) {
        SDL_SetError("out of memory");
        return nullptr;
    }
    t->fn = fn;
    t->data = data;
    if (name) std::snprintf(t->name, sizeof t->name, "%s", name);
    s_running.fetch_add(1);
    try {
        t->thread = std::thread(run_thread, t);
    } catch (const std::system_error &e) {
        s_running.fetch_sub(1);
        SDL_SetError("thread not started: %s", e.what());
        delete t;
        return nullptr;
    }
    return t;
}

void PLAT_WaitThread(PLAT_Thread *thread, int *status) {
    if (!thread) return;
    if (thread->thread.joinable()) thread->thread.join();
    if (status) *status = thread->result;
    delete thread;
    plat_env_apply_deferred();
}

void PLAT_DetachThread(PLAT_Thread *thread) {
    if (!thread) return;
    if (thread->thread.joinable()) thread->thread.detach();
    if (thread->ends.fetch_add(1) == 1) delete thread;
}

int PLAT_GetRunningThreadCount(void) { return s_running.load(); }

void PLAT_SetThreadCreationFailsForTesting(int fail) { s_fail_creation.store(fail ? 1 : 0); }

PLAT_Mutex *PLAT_CreateMutex(void) { return new (std::nothrow) PLAT_Mutex; }

void PLAT_DestroyMutex(PLAT_Mutex *mutex) { delete mutex; }

void PLAT_LockMutex(PLAT_Mutex *mutex) {
    if (mutex) mutex->mutex.lock();
}

void PLAT_UnlockMutex(PLAT_Mutex *mutex) {
    if (mutex) mutex->mutex.unlock();
}

PLAT_Condition *PLAT_CreateCondition(void) { return new (std::nothrow) PLAT_Condition; }

void PLAT_DestroyCondition(PLAT_Condition *cond) { delete cond; }

void PLAT_WaitCondition(PLAT_Condition *cond, PLAT_Mutex *mutex) {
    if (!cond || !mutex) return;
    // The caller keeps owning the mutex: the lock only lends it to the wait.
    std::unique_lock<std::mutex> lock(mutex->mutex, std::adopt_lock);
    cond->cond.wait(lock);
    lock.release();
}

void PLAT_SignalCondition(PLAT_Condition *cond) {
    if (cond) cond->cond.notify_one();
}

void PLAT_BroadcastCondition(PLAT_Condition *cond) {
    if (cond) cond->cond.notify_all();
}

int PLAT_GetAtomicInt(PLAT_AtomicInt *atomic) { return atomic ? atomic->value.load() : 0; }

int PLAT_SetAtomicInt(PLAT_AtomicInt *atomic, int value) { return atomic ? atomic->value.exchange(value) : 0; }

int PLAT_AddAtomicInt(PLAT_AtomicInt *atomic, int value) { return atomic ? atomic->value.fetch_add(value) : 0; }
