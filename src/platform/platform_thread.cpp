#include "platform/platform_thread.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>
#include "platform/platform_sdl.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/platform_private.h"

struct PLAT_Thread {
    pthread_t thread{};
    bool joinable = false;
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
thread_local bool t_ours = false;
thread_local bool t_parked = false;

void *run_thread(void *arg) {
    PLAT_Thread *t = static_cast<PLAT_Thread *>(arg);
    // The system keeps 15 characters of a thread's name and refuses longer
    // ones, so the name is cut before it is given.
    if (t->name[0]) pthread_setname_np(pthread_self(), t->name);
    t_ours = true;
    t->result = t->fn(t->data);
    // Once the count is down the thread touches nothing of the program's
    // any more except its own record.
    if (!t_parked) s_running.fetch_sub(1);
    if (t->ends.fetch_add(1) == 1) delete t;
    return nullptr;
}

}  // namespace

PLAT_Thread *PLAT_CreateThread(PLAT_ThreadFunction fn, const char *name, void *data) {
    return PLAT_CreateThreadWithStackSize(fn, name, 0, data);
}

PLAT_Thread *PLAT_CreateThreadWithStackSize(PLAT_ThreadFunction fn, const char *name, size_t stack_size,
                                            void *data) {
    if (!fn) {
        plat_set_error("no thread function");
        return nullptr;
    }
    if (s_fail_creation.load()) {
        plat_set_error("thread creation disabled for a test");
        return nullptr;
    }
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        plat_set_error("thread not started: no attributes");
        return nullptr;
    }
    if (stack_size > 0) {
        // The system refuses sizes below its least one and may want whole
        // pages; both are rounded up rather than failing the start.
        const size_t page = (size_t)sysconf(_SC_PAGESIZE) > 0 ? (size_t)sysconf(_SC_PAGESIZE) : 4096;
        size_t size = stack_size < (size_t)PTHREAD_STACK_MIN ? (size_t)PTHREAD_STACK_MIN : stack_size;
        size = (size + page - 1) / page * page;
        if (pthread_attr_setstacksize(&attr, size) != 0) {
            pthread_attr_destroy(&attr);
            plat_set_error("thread not started: stack size %zu refused", stack_size);
            return nullptr;
        }
    }
    PLAT_Thread *t = new (std::nothrow) PLAT_Thread;
    if (!t) {
        pthread_attr_destroy(&attr);
        plat_set_error("out of memory");
        return nullptr;
    }
    t->fn = fn;
    t->data = data;
    if (name) std::snprintf(t->name, sizeof t->name, "%s", name);
    s_running.fetch_add(1);
    // Set before the start: the record may not be written once the thread
    // runs.
    t->joinable = true;
    const int rc = pthread_create(&t->thread, &attr, run_thread, t);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        s_running.fetch_sub(1);
        plat_set_error("thread not started: %s", std::strerror(rc));
        delete t;
        return nullptr;
    }
    return t;
}

void PLAT_WaitThread(PLAT_Thread *thread, int *status) {
    if (!thread) return;
    if (thread->joinable) pthread_join(thread->thread, nullptr);
    if (status) *status = thread->result;
    delete thread;
    plat_env_apply_deferred();
}

void PLAT_DetachThread(PLAT_Thread *thread) {
    if (!thread) return;
    if (thread->joinable) pthread_detach(thread->thread);
    if (thread->ends.fetch_add(1) == 1) delete thread;
}

int PLAT_GetRunningThreadCount(void) { return s_running.load(); }

void PLAT_SetThreadParked(int parked) {
    if (!t_ours || t_parked == (parked != 0)) return;
    t_parked = parked != 0;
    if (t_parked) {
        s_running.fetch_sub(1);
    } else {
        s_running.fetch_add(1);
    }
}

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
