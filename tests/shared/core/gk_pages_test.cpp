// Populated blocks: usable like any malloc block, and where the system takes
// the pages in one go, writing the whole block no longer faults page by page.
#include "shared/core/gk_pages.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

long minor_faults() {
    struct rusage u;
    return getrusage(RUSAGE_SELF, &u) == 0 ? u.ru_minflt : -1;
}

TEST(GkPages, APopulatedBlockIsWrittenWithoutAFaultPerPage) {
    const size_t size = 8u << 20;
    const size_t pages = size / (size_t)sysconf(_SC_PAGESIZE);
    uint8_t *block = static_cast<uint8_t *>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    const int populated = gk_populate_pages(block, size);
    const long before = minor_faults();
    std::memset(block, 0x5A, size);
    const long faults = minor_faults() - before;
    EXPECT_EQ(block[size - 1], 0x5A);
    std::free(block);
    if (!populated) GTEST_SKIP() << "this system cannot take a block's pages in one go";
    // A sanitizer build still faults in the shadow of the block (an eighth).
    EXPECT_LT(faults, (long)(pages / 4)) << pages << " pages";
}

TEST(GkPages, BlocksOfEverySizeAreUsableAndOddArgumentsRefused) {
    // The last spans whole 2 MiB stretches, which are asked for as large pages.
    for (size_t size : {(size_t)0, (size_t)1, (size_t)4095, (size_t)(256u << 10),
                        (size_t)(3u << 20) + 17, (size_t)(9u << 20) + 5}) {
        uint8_t *block = static_cast<uint8_t *>(gk_malloc_populated(size));
        ASSERT_NE(block, nullptr) << size;
        if (size) {
            std::memset(block, 1, size);
            EXPECT_EQ(block[size - 1], 1) << size;
        }
        std::free(block);
    }
    EXPECT_EQ(gk_populate_pages(nullptr, 1u << 20), 0);
    char small[16];
    EXPECT_EQ(gk_populate_pages(small, sizeof small), 0);
}

}  // namespace
