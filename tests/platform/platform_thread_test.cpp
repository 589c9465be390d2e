// Threads, mutexes, condition variables and atomics of the platform layer, and the environment
// changes that wait while a thread runs. No test waits by time: threads
// are held and released through mutexes and atomics, and joined.
#include <gtest/gtest.h>
#include <pthread.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform_core.h"
#include "platform/platform_thread.h"

namespace {

struct Gate {
    PLAT_Mutex *mutex = PLAT_CreateMutex();
    PLAT_AtomicInt entered;
    char name[32] = {};
    std::string seen_env;
    ~Gate() { PLAT_DestroyMutex(mutex); }
};

// Says it has started, then waits for the test to release the mutex.
int held_thread(void *data) {
    Gate *g = static_cast<Gate *>(data);
    pthread_getname_np(pthread_self(), g->name, sizeof g->name);
    PLAT_SetAtomicInt(&g->entered, 1);
    PLAT_LockMutex(g->mutex);
    const char *v = std::getenv("GK_THREAD_TEST_ENV");
    g->seen_env = v ? v : "(unset)";
    PLAT_UnlockMutex(g->mutex);
    return 42;
}

void wait_until_entered(Gate &g) {
    while (PLAT_GetAtomicInt(&g.entered) == 0) {
    }
}

TEST(PlatformThread, RunsNamedJoinsWithItsResultAndCountsWhileRunning) {
    const int before = PLAT_GetRunningThreadCount();
    Gate g;
    PLAT_LockMutex(g.mutex);
    PLAT_Thread *t = PLAT_CreateThread(held_thread, "m12-startup-scan", &g);
    ASSERT_NE(t, nullptr);
    wait_until_entered(g);
    EXPECT_EQ(PLAT_GetRunningThreadCount(), before + 1);
    PLAT_UnlockMutex(g.mutex);
    int status = 0;
    PLAT_WaitThread(t, &status);
    EXPECT_EQ(status, 42);
    // The system keeps 15 characters of a thread's name.
    EXPECT_STREQ(g.name, "m12-startup-sca");
    EXPECT_EQ(PLAT_GetRunningThreadCount(), before);
    PLAT_WaitThread(nullptr, &status);  // nothing
}

int report_stack_size(void *data) {
    pthread_attr_t attr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
    }
    *static_cast<size_t *>(data) = size;
    return 7;
}

TEST(PlatformThread, AStackSizeIsGivenRoundedUpToWhatTheSystemTakes) {
    // The upper bounds tell the size given from the system's default of
    // several MiB; a sanitizer's run may raise a small size to its own least.
    const struct {
        size_t asked;
        size_t least;
        size_t most;
    } cases[] = {
        {1u << 20, 1u << 20, 2u << 20},
        // Below the system's least size and not a whole page: still starts.
        {1, (size_t)PTHREAD_STACK_MIN, 2u << 20},
        {(1u << 20) + 1, (1u << 20) + 1, 2u << 20},
    };
    for (const auto &c : cases) {
        size_t got = 0;
        PLAT_Thread *t = PLAT_CreateThreadWithStackSize(report_stack_size, "stack", c.asked, &got);
        ASSERT_NE(t, nullptr) << c.asked;
        int status = 0;
        PLAT_WaitThread(t, &status);
        EXPECT_EQ(status, 7);
        EXPECT_GE(got, c.least) << c.asked;
        EXPECT_LE(got, c.most) << c.asked;
    }
}

TEST(PlatformThread, CreationCanBeMadeToFailForTests) {
    Gate g;
    PLAT_SetThreadCreationFailsForTesting(1);
    EXPECT_EQ(PLAT_CreateThread(held_thread, "x", &g), nullptr);
    EXPECT_EQ(PLAT_GetAtomicInt(&g.entered), 0);
    PLAT_SetThreadCreationFailsForTesting(0);
    EXPECT_EQ(PLAT_CreateThread(nullptr, "x", &g), nullptr);
    PLAT_Thread *t = PLAT_CreateThread(held_thread, nullptr, &g);
    ASSERT_NE(t, nullptr);
    PLAT_WaitThread(t, nullptr);
}

int count_up(void *data) {
    PLAT_AtomicInt *counter = static_cast<PLAT_AtomicInt *>(data);
    for (int i = 0; i < 1000; ++i) PLAT_AddAtomicInt(counter, 1);
    PLAT_AddAtomicInt(counter + 1, 1);  // finished
    return 0;
}

TEST(PlatformThread, AtomicsAndDetachedThreads) {
    PLAT_AtomicInt a;
    EXPECT_EQ(PLAT_GetAtomicInt(&a), 0);
    EXPECT_EQ(PLAT_SetAtomicInt(&a, 5), 0);
    EXPECT_EQ(PLAT_AddAtomicInt(&a, -1), 5);
    EXPECT_EQ(PLAT_GetAtomicInt(&a), 4);
    EXPECT_EQ(PLAT_GetAtomicInt(nullptr), 0);
    EXPECT_EQ(PLAT_SetAtomicInt(nullptr, 1), 0);

    // Four threads count, two of them detached; their records are freed by
    // themselves (the leak check would tell otherwise).
    const int before = PLAT_GetRunningThreadCount();
    PLAT_AtomicInt counter[2];
    PLAT_Thread *joined[2] = {PLAT_CreateThread(count_up, "count", counter),
                              PLAT_CreateThread(count_up, "count", counter)};
    PLAT_DetachThread(PLAT_CreateThread(count_up, "count", counter));
    PLAT_DetachThread(PLAT_CreateThread(count_up, "count", counter));
    for (PLAT_Thread *t : joined) PLAT_WaitThread(t, nullptr);
    while (PLAT_GetAtomicInt(&counter[1]) < 4 || PLAT_GetRunningThreadCount() != before) {
    }
    EXPECT_EQ(PLAT_GetAtomicInt(&counter[0]), 4000);
    PLAT_DetachThread(nullptr);
    PLAT_LockMutex(nullptr);
    PLAT_UnlockMutex(nullptr);
}

struct Turns {
    PLAT_Mutex *mutex = PLAT_CreateMutex();
    PLAT_Condition *cond = PLAT_CreateCondition();
    int turn = 0;     // even: the test's turn, odd: the thread's
    bool go = false;  // for the broadcast
    int gone = 0;     // threads past the broadcast
    ~Turns() {
        PLAT_DestroyCondition(cond);
        PLAT_DestroyMutex(mutex);
    }
};

// Takes every odd turn; a lost signal would leave both sides asleep.
int odd_turns(void *data) {
    Turns *t = static_cast<Turns *>(data);
    PLAT_LockMutex(t->mutex);
    for (int i = 0; i < 500; ++i) {
        while (t->turn % 2 == 0) PLAT_WaitCondition(t->cond, t->mutex);
        ++t->turn;
        PLAT_SignalCondition(t->cond);
    }
    PLAT_UnlockMutex(t->mutex);
    return 0;
}

int wait_for_go(void *data) {
    Turns *t = static_cast<Turns *>(data);
    PLAT_LockMutex(t->mutex);
    ++t->turn;
    PLAT_BroadcastCondition(t->cond);
    while (!t->go) PLAT_WaitCondition(t->cond, t->mutex);
    ++t->gone;
    PLAT_UnlockMutex(t->mutex);
    return 0;
}

// A signal wakes the waiter, a broadcast every waiter, and the waits give
// the mutex back each time (else the other side could never take a turn).
TEST(PlatformThread, ConditionsWakeOneWaiterOrAll) {
    Turns t;
    ASSERT_NE(t.mutex, nullptr);
    ASSERT_NE(t.cond, nullptr);
    PLAT_Thread *th = PLAT_CreateThread(odd_turns, "turns", &t);
    ASSERT_NE(th, nullptr);
    PLAT_LockMutex(t.mutex);
    for (int i = 0; i < 500; ++i) {
        while (t.turn % 2 == 1) PLAT_WaitCondition(t.cond, t.mutex);
        ++t.turn;
        PLAT_SignalCondition(t.cond);
    }
    PLAT_UnlockMutex(t.mutex);
    PLAT_WaitThread(th, nullptr);
    EXPECT_EQ(t.turn, 1000);

    Turns b;
    PLAT_Thread *waiting[3];
    for (PLAT_Thread *&w : waiting) {
        w = PLAT_CreateThread(wait_for_go, "go", &b);
        ASSERT_NE(w, nullptr);
    }
    PLAT_LockMutex(b.mutex);
    while (b.turn < 3) PLAT_WaitCondition(b.cond, b.mutex);
    b.go = true;
    PLAT_BroadcastCondition(b.cond);
    PLAT_UnlockMutex(b.mutex);
    for (PLAT_Thread *w : waiting) PLAT_WaitThread(w, nullptr);
    EXPECT_EQ(b.gone, 3);

    PLAT_WaitCondition(nullptr, b.mutex);  // returns at once
    PLAT_WaitCondition(b.cond, nullptr);
    PLAT_SignalCondition(nullptr);
    PLAT_BroadcastCondition(nullptr);
    PLAT_DestroyCondition(nullptr);
}

// The C library's environment must not change while another thread may
// read it: the change waits, PLAT_getenv sees it at once, and the library
// takes it once the thread has been joined.
TEST(PlatformThread, EnvironmentChangesWaitWhileAThreadRuns) {
    ASSERT_EQ(PLAT_setenv("GK_THREAD_TEST_ENV", "before", 1), 1);
    ASSERT_EQ(PLAT_setenv("GK_THREAD_TEST_GONE", "here", 1), 1);
    Gate g;
    PLAT_LockMutex(g.mutex);
    PLAT_Thread *t = PLAT_CreateThread(held_thread, "env", &g);
    ASSERT_NE(t, nullptr);
    wait_until_entered(g);

    const char *kept = PLAT_getenv("GK_THREAD_TEST_ENV");
    EXPECT_EQ(PLAT_setenv("GK_THREAD_TEST_ENV", "during", 1), 1);
    EXPECT_EQ(PLAT_setenv("GK_THREAD_TEST_ENV", "ignored", 0), 1);
    EXPECT_EQ(PLAT_unsetenv("GK_THREAD_TEST_GONE"), 1);
    EXPECT_STREQ(PLAT_getenv("GK_THREAD_TEST_ENV"), "during");
    EXPECT_EQ(PLAT_getenv("GK_THREAD_TEST_GONE"), nullptr);
    EXPECT_STREQ(std::getenv("GK_THREAD_TEST_ENV"), "before");
    EXPECT_STREQ(std::getenv("GK_THREAD_TEST_GONE"), "here");
    EXPECT_STREQ(kept, "before");

    PLAT_UnlockMutex(g.mutex);
    PLAT_WaitThread(t, nullptr);
    EXPECT_EQ(g.seen_env, "before");
    EXPECT_STREQ(std::getenv("GK_THREAD_TEST_ENV"), "during");
    EXPECT_EQ(std::getenv("GK_THREAD_TEST_GONE"), nullptr);
    EXPECT_STREQ(PLAT_getenv("GK_THREAD_TEST_ENV"), "during");
    EXPECT_EQ(PLAT_setenv("GK_THREAD_TEST_ENV=", "x", 1), 0);
    EXPECT_EQ(PLAT_unsetenv(""), 0);
    PLAT_unsetenv("GK_THREAD_TEST_ENV");
}

struct Parking {
    PLAT_AtomicInt step;
    bool end_parked = false;
};

void wait_for_step(PLAT_AtomicInt *step, int value) {
    while (PLAT_GetAtomicInt(step) != value) {
    }
}

// Parks, then runs again, each time until the test has looked; may end
// parked.
int park_and_run(void *data) {
    Parking *p = static_cast<Parking *>(data);
    PLAT_SetThreadParked(1);
    PLAT_SetThreadParked(1);  // twice is once
    PLAT_SetAtomicInt(&p->step, 1);
    wait_for_step(&p->step, 2);
    PLAT_SetThreadParked(0);
    PLAT_SetAtomicInt(&p->step, 3);
    wait_for_step(&p->step, 4);
    if (p->end_parked) PLAT_SetThreadParked(1);
    return 0;
}

// A parked thread is not counted, so environment changes go through at
// once; running again it is counted and they wait. Ending parked or not,
// the count comes back to where it was.
TEST(PlatformThread, AParkedThreadIsNotCountedAndEnvironmentChangesGoThrough) {
    PLAT_SetThreadParked(1);  // not a thread started here: nothing
    const int before = PLAT_GetRunningThreadCount();
    for (bool end_parked : {false, true}) {
        Parking p;
        p.end_parked = end_parked;
        PLAT_Thread *t = PLAT_CreateThread(park_and_run, "park", &p);
        ASSERT_NE(t, nullptr);
        wait_for_step(&p.step, 1);
        EXPECT_EQ(PLAT_GetRunningThreadCount(), before);
        ASSERT_EQ(PLAT_setenv("GK_THREAD_TEST_PARKED", "parked", 1), 1);
        EXPECT_STREQ(std::getenv("GK_THREAD_TEST_PARKED"), "parked");
        PLAT_SetAtomicInt(&p.step, 2);
        wait_for_step(&p.step, 3);
        EXPECT_EQ(PLAT_GetRunningThreadCount(), before + 1);
        ASSERT_EQ(PLAT_setenv("GK_THREAD_TEST_PARKED", "running", 1), 1);
        EXPECT_STREQ(std::getenv("GK_THREAD_TEST_PARKED"), "parked");
        PLAT_SetAtomicInt(&p.step, 4);
        PLAT_WaitThread(t, nullptr);
        EXPECT_EQ(PLAT_GetRunningThreadCount(), before) << end_parked;
        EXPECT_STREQ(std::getenv("GK_THREAD_TEST_PARKED"), "running");
    }
    PLAT_unsetenv("GK_THREAD_TEST_PARKED");
}

}  // namespace
