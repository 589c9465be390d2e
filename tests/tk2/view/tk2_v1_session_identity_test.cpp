// The session fingerprint the viewport's plans carry and the check value of
// a frame's presentation state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tk2/saves/tk2_v1_session.h"
#include "tk2/view/tk2_v1_session_identity.h"

namespace {

// Builds the small session these tests fingerprint: a zeroed record with one champion. Clearing it
// first makes the fields that are left unset serialise alike from run to run, and supplies the
// zeros after HERO, whose memcpy copies no terminator.
std::unique_ptr<Tk2SessionRecord> party() {
    auto r = std::make_unique<Tk2SessionRecord>();
    std::memset(r.get(), 0, sizeof *r);
    r->champion_count = 1;
    r->party_x = 12;
    r->party_y = 40;
    r->facing = 2;
    std::memcpy(r->champion_blocks[0], "HERO", 4);
    return r;
}

TEST(Tk2SessionIdentity, SerialisedBytesAndTheKeptBuffer) {
    // FNV-1a of these four bytes is 0: the identity must not be.
    const uint8_t zero_hash[] = {204, 36, 49, 196};
    // A result of 0 means there is no identity, as the next three calls show for an empty,
    // negative or null input, so a real hash of 0 is moved to 1.
    EXPECT_EQ(tk2_v1_session_identity_of_bytes(zero_hash, 4), 1u);
    EXPECT_EQ(tk2_v1_session_identity_of_bytes(zero_hash, 0), 0u);
    EXPECT_EQ(tk2_v1_session_identity_of_bytes(zero_hash, -1), 0u);
    EXPECT_EQ(tk2_v1_session_identity_of_bytes(nullptr, 4), 0u);

    auto r = party();
    const uint32_t kept = tk2_v1_runtime_tk2_viewport_session_identity(r.get());
    // The buffer is filled with 0xAA so that an identity that took in bytes beyond the serialised
    // ones would differ from the one made without this buffer.
    std::vector<uint8_t> fresh(0x200000, 0xAA);
    EXPECT_NE(kept, 0u);
    EXPECT_EQ(tk2_v1_runtime_tk2_viewport_session_identity_with_buffer(r.get(), fresh.data(),
                                                                       fresh.size()),
              kept);
    // A second call must not be swayed by what the first one left behind.
    EXPECT_EQ(tk2_v1_runtime_tk2_viewport_session_identity(r.get()), kept);

    // The identity follows the session, and only what is serialised.
    r->facing = 3;
    EXPECT_NE(tk2_v1_runtime_tk2_viewport_session_identity(r.get()), kept);
    r->facing = 2;
    EXPECT_EQ(tk2_v1_runtime_tk2_viewport_session_identity(r.get()), kept);

    // A buffer of 100 bytes cannot hold the session, and the result is 0 rather than the hash of a
    // cut-off part.
    EXPECT_EQ(tk2_v1_runtime_tk2_viewport_session_identity_with_buffer(r.get(), fresh.data(), 100),
              0u);
    EXPECT_EQ(tk2_v1_runtime_tk2_viewport_session_identity(nullptr), 0u);
    r->champion_count = 9;  // does not validate
    EXPECT_EQ(tk2_v1_runtime_tk2_viewport_session_identity(r.get()), 0u);
}

TEST(Tk2SessionIdentity, PresentationStateHash) {
    // The fields stand in the order of the hash's arguments. The rows show which combinations are
    // refused with 0: with a whole receipt e may be 5 but not 6, and with flag set a q or m of 0
    // is refused.
    struct Case {
        const char *name;
        uint32_t a, b, c, d;
        int32_t e;
        uint32_t f, flag, g, p, q, m;
        bool zero;
    } cases[] = {
        {"unlit scene", 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, true},
        {"scene light alone", 5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 7, false},
        {"whole light receipt", 5, 1, 9, 3, 5, 1, 0, 0, 0, 0, 7, false},
        {"receipt without its check", 5, 1, 0, 3, 2, 1, 0, 0, 0, 0, 7, true},
        {"light level past 5", 5, 1, 9, 3, 6, 1, 0, 0, 0, 0, 7, true},
        {"receipt not bound", 5, 1, 9, 3, 2, 0, 0, 0, 0, 0, 7, true},
        {"extension with its words", 5, 1, 0, 0, 0, 0, 1, 4, 8, 9, 7, false},
        {"extension without a word", 5, 1, 0, 0, 0, 0, 1, 4, 8, 0, 7, true},
        {"extension without a final word", 5, 1, 0, 0, 0, 0, 1, 4, 8, 9, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t h = tk2_v1_runtime_frame_presentation_state_hash(
            c.a, c.b, c.c, c.d, c.e, c.f, c.flag, c.g, c.p, c.q, c.m);
        EXPECT_EQ(h == 0, c.zero);
    }
    // Without the extension its words and the graphics set do not count.
    EXPECT_EQ(tk2_v1_runtime_frame_presentation_state_hash(5, 1, 0, 0, 0, 0, 0, 4, 8, 9, 7),
              tk2_v1_runtime_frame_presentation_state_hash(5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 7));
    // With the flag set g does count, so 4 and 3 must part.
    EXPECT_NE(tk2_v1_runtime_frame_presentation_state_hash(5, 1, 0, 0, 0, 0, 1, 4, 8, 9, 7),
              tk2_v1_runtime_frame_presentation_state_hash(5, 1, 0, 0, 0, 0, 1, 3, 8, 9, 7));
    // The bound flag counts as a flag, not as its value.
    EXPECT_EQ(tk2_v1_runtime_frame_presentation_state_hash(5, 1, 9, 3, 2, 1, 0, 0, 0, 0, 7),
              tk2_v1_runtime_frame_presentation_state_hash(5, 1, 9, 3, 2, 40, 0, 0, 0, 0, 7));
}

}  // namespace
