// The launcher's side of the hall capture: the import of a published capture
// against the chain it expects, and the capture package's fields derived
// from the capture's ownership receipt.
#include "tk1/startup/tk1_hoc_capture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds the publish receipt through the production function, so its chain hash is a real one and
// not a constant. The byte count follows the width: 320 gives 320 * 200 * 4 = 256000 and 319 gives
// 255200. The narrow case therefore differs in width while its size still agrees with it.
Tk1V1HocCapturePublish published(int32_t route, int32_t width = 320, uint32_t hash = 0x5151u) {
    const int32_t flags[4] = {1, 1, 1, 1};
    Tk1V1HocCapturePublish p{};
    tk1_v1_startup_hoc_presented_capture_publish_receipt_pc34("tk1", flags, route, width, 200,
                                                              (uint32_t)width * 200u * 4u, hash, &p);
    return p;
}

TEST(Tk1HocCaptureImport, ImportedOnlyOverTheWholeRouteWithTheExpectedChain) {
    struct Case {
        const char *name;
        Tk1V1HocCapturePublish publish;
        int32_t expect_own_chain;  // 1: the launcher expects the publish's own chain
        // The two answers are kept apart. A receipt can be published in its own right and still
        // not be imported, as when the launcher expects another chain.
        int32_t imported, published;
    };
    const Case cases[] = {
        {"the whole route", published(7), 1, 1, 1},
        {"route 0 counts as the whole route", published(0), 1, 1, 1},
        {"another chain expected", published(7), 0, 0, 1},
        {"part of the route", published(3), 1, 0, 0},
        {"a 319-wide frame", published(7, 319), 1, 0, 0},
        {"no fingerprint", published(7, 320, 0), 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Adding 1 gives a different value for any hash, even when the unsigned sum wraps to 0.
        const uint32_t expected = c.expect_own_chain ? c.publish.chain_hash : c.publish.chain_hash + 1;
        Tk1V1HocCaptureImport i{};
        // The return value only says that a receipt was built. It is 1 for the refused captures
        // too, so a caller has to read the imported field.
        ASSERT_EQ(tk1_v1_startup_hoc_presented_capture_m12_import_receipt_pc34("tk1", &c.publish, expected, &i), 1);
        EXPECT_EQ(i.valid, 1);
        EXPECT_EQ(i.imported, c.imported);
        EXPECT_EQ(i.published, c.published);
        EXPECT_EQ(i.published_again, c.published);
        EXPECT_EQ(i.flag_one, 1);
        EXPECT_EQ(i.zero, 0);
        EXPECT_EQ(i.expected_chain, expected);
    }
    const Tk1V1HocCapturePublish p = published(7);
    Tk1V1HocCaptureImport i{};
    // Set beforehand so that the 0 expected below must have been written by the call. Another
    // title still returns 1 but leaves an invalid receipt, while a null publish or a null output
    // returns 0.
    i.valid = 1;
    EXPECT_EQ(tk1_v1_startup_hoc_presented_capture_m12_import_receipt_pc34("rqz", &p, p.chain_hash, &i), 1);
    EXPECT_EQ(i.valid, 0);
    EXPECT_EQ(tk1_v1_startup_hoc_presented_capture_m12_import_receipt_pc34("tk1", nullptr, 0, &i), 0);
    EXPECT_EQ(tk1_v1_startup_hoc_presented_capture_m12_import_receipt_pc34("tk1", &p, 0, nullptr), 0);
}

TEST(Tk1HocCaptureFields, TheLauncherPackageNeedsTheOwnedCaptureAndItsOwnFacts) {
    const Tk1V1HocCapturePublish p = published(7);
    Tk1V1HocCaptureOwnership owned{};
    owned.valid = owned.ready = owned.presented = 1;
    owned.route = 7;
    // The ownership is filled in by hand, and this hash is what ties it to the import built from
    // the same publish.
    owned.chain_hash = p.chain_hash;
    Tk1V1HocCaptureImport imported{};
    tk1_v1_startup_hoc_presented_capture_m12_import_receipt_pc34("tk1", &p, p.chain_hash, &imported);
    // Positional values: as the cases below show, the second is the media check, the third the
    // start-up path and the fifth the required files.
    const Tk1HocCaptureInput good{"tk1", 1, 1, 1, 1, &owned, &imported};
    Tk1HocCaptureFields f{};
    ASSERT_EQ(tk1_v1_startup_hoc_m12_capture_fields_pc34(&good, &f), 1);
    EXPECT_EQ(f.owner, 1);
    EXPECT_EQ(f.complete, 1);
    EXPECT_EQ(f.receipt_accepted, 1);
    EXPECT_EQ(f.identity_hash, p.chain_hash);

    Tk1V1HocCaptureOwnership unowned = owned;
    unowned.ready = 0;
    Tk1V1HocCaptureImport other = imported;
    // Flipping one bit is enough to make the import belong to another chain while its other fields
    // stay good.
    other.chain_hash ^= 1;
    struct Case {
        const char *name;
        Tk1HocCaptureInput input;
        // A capture that is not owned loses both. A foreign import loses only the acceptance, and
        // a failed launcher fact loses neither but still keeps the package from being complete.
        int32_t owner, accepted;
    };
    const Case cases[] = {
        {"the capture not owned", {"tk1", 1, 1, 1, 1, &unowned, &imported}, 0, 0},
        {"another capture imported", {"tk1", 1, 1, 1, 1, &owned, &other}, 1, 0},
        {"the media not verified", {"tk1", 0, 1, 1, 1, &owned, &imported}, 1, 1},
        {"the start-up path not ready", {"tk1", 1, 0, 1, 1, &owned, &imported}, 1, 1},
        {"a required file missing", {"tk1", 1, 1, 1, 0, &owned, &imported}, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(tk1_v1_startup_hoc_m12_capture_fields_pc34(&c.input, &f), 1);
        EXPECT_EQ(f.owner, c.owner);
        EXPECT_EQ(f.receipt_accepted, c.accepted);
        EXPECT_EQ(f.complete, 0);
    }
    // No ownership receipt can be built: 0 and every field zero, even the
    // media and start-up flags the input carries.
    Tk1V1HocCaptureOwnership invalid = owned;
    // Differs from the unowned case above: with ready at 0 the fields are still built and the call
    // returns 1, but with valid at 0 it returns 0.
    invalid.valid = 0;
    const Tk1HocCaptureInput none[] = {
        {"tk1", 1, 1, 1, 1, nullptr, nullptr},
        {"tk1", 1, 1, 1, 1, &invalid, &imported},
        {"rqz", 1, 1, 1, 1, &owned, &imported},
    };
    for (const Tk1HocCaptureInput &in : none) {
        f = Tk1HocCaptureFields{};
        // Non-zero values put in first, so the comparison with a zeroed record fails unless the
        // call clears its output.
        f.media_ready = f.startup_ready = 1;
        EXPECT_EQ(tk1_v1_startup_hoc_m12_capture_fields_pc34(&in, &f), 0) << in.game_id;
        const Tk1HocCaptureFields zero{};
        EXPECT_EQ(std::memcmp(&f, &zero, sizeof f), 0) << in.game_id;
    }
    EXPECT_EQ(tk1_v1_startup_hoc_m12_capture_fields_pc34(nullptr, &f), 0);
}

}  // namespace
