/*
 * Drives the global variable store through tables of updates, comparing both the value an update
 * returns and the value a later read gives. The number picks the width: 0 to 63 are bits, 64 to
 * 127 bytes, 128 to 191 words. The layout test then ties some numbers to their bytes in the store.
 */
#include "tk2/runtime/tk2_v1_glob_var.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Tk2GlobVar, UpdatesOfBitsBytesAndWords) {
    struct Step {
        int v, operation, value;
        // The two can differ. Adding 5 to a bit returns 5 but reads 1, and a word set to -2
        // returns -2 but reads 65534, as reads are unsigned. Past the store, number 200 returns 7
        // when assigned 7 and still reads 0.
        int returns;
        uint32_t reads;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"bit set then toggled", {{0, TK2_GLOB_SET, 0, 1, 1}, {0, TK2_GLOB_TOGGLE, 0, 0, 0}}},
        {"bit from an addition", {{63, TK2_GLOB_ADD, 5, 5, 1}, {63, TK2_GLOB_CLEAR, 0, 0, 0}}},
        {"byte assigned too much", {{70, TK2_GLOB_ASSIGN, 300, 255, 255}}},
        {"byte below zero", {{70, TK2_GLOB_ASSIGN, 2, 2, 2}, {70, TK2_GLOB_SUBTRACT, 5, 0, 0}}},
        {"byte set, unknown operation keeps", {{127, TK2_GLOB_SET, 0, 1, 1}, {127, 5, 9, 1, 1}}},
        {"word negative", {{130, TK2_GLOB_ASSIGN, -2, -2, 65534}}},
        {"word wraps", {{191, TK2_GLOB_ASSIGN, 32767, 32767, 32767}, {191, TK2_GLOB_ADD, 1, -32768, 32768}}},
        {"beyond the store", {{200, TK2_GLOB_SET, 0, 1, 0}, {200, TK2_GLOB_CLEAR, 0, 0, 0},
                              {200, TK2_GLOB_ASSIGN, 7, 7, 0}}},
        {"only the low 16 bits name it", {{0x10000 + 70, TK2_GLOB_ASSIGN, 9, 9, 9}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tk2GlobalVariables store;
        tk2_v1_glob_var_init(&store);
        for (const Step &s : c.steps) {
            EXPECT_EQ(tk2_v1_update_glob_var_direct(&store, s.v, s.operation, s.value), s.returns);
            EXPECT_EQ(tk2_v1_get_glob_var(&store, s.v & 0xFFFF), s.reads);
        }
        for (int i = 0; i < TK2_GLOB_VAR_BYTES; ++i) {
            // Bits fill bytes 0 to 7 and byte variables 8 to 71, while words start at 328. The gap
            // between must stay zero, or an update has landed in the wrong place.
            const bool used = i < 72 || i >= 328;
            if (!used) {
                EXPECT_EQ(store.bytes[i], 0) << "byte " << i;
            }
        }
    }
}

TEST(Tk2GlobVar, Layout) {
    Tk2GlobalVariables store;
    tk2_v1_glob_var_init(&store);
    tk2_v1_update_glob_var_direct(&store, 9, TK2_GLOB_SET, 0);
    tk2_v1_update_glob_var_direct(&store, 64, TK2_GLOB_ASSIGN, 0x42);
    tk2_v1_update_glob_var_direct(&store, 128, TK2_GLOB_ASSIGN, 0x1234);
    // Variable 9 is bit 1 of byte 1, hence 0x02. Words are stored low byte first, so 0x1234 puts
    // 0x34 at 328.
    EXPECT_EQ(store.bytes[1], 0x02);
    EXPECT_EQ(store.bytes[8], 0x42);
    EXPECT_EQ(store.bytes[328], 0x34);
    EXPECT_EQ(store.bytes[329], 0x12);
    EXPECT_EQ(tk2_v1_get_glob_var(nullptr, 1), 0u);
    EXPECT_EQ(tk2_v1_update_glob_var_direct(nullptr, 1, TK2_GLOB_SET, 0), 1);
}
