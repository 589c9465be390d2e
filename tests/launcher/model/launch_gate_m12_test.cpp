// The boot readiness and the launch gate on launcher records built by hand:
// what each title's card and launch confirmation are told in the cases a
// player meets (backend, scan running, V2.2 without its art, editions
// that cannot be launched), the stage chain, and that asking the gate never
// allocates (the renderers ask it for every card on every frame).
// The counting operator new of this program hands out malloc'd memory,
// which its operator delete frees; g++ cannot see that they pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "launcher/model/launch_gate_m12.h"
#include "support/launcher_model_fixture.h"
#include "launcher/model/startup_menu_m12.h"

namespace {

// The counter is atomic because any thread may allocate, while the flag belongs to one thread, so
// only allocations made by the test's own thread are counted.
std::atomic<int> g_allocations{0};
thread_local bool t_counting = false;

}  // namespace

// Replaces the allocator for the whole program; the standard array form forwards to it, so arrays
// are counted too. A direct call of malloc is not. A request for 0 bytes asks for 1, since
// malloc(0) may return null and this operator must not.
void *operator new(std::size_t size) {
    if (t_counting) ++g_allocations;
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
// The sized form has to be replaced together with the plain one, because the compiler may call
// either for memory handed out above.
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

// The numbers are the card positions and, for these five titles, also their slots in game_options.
// The fixed underlying type lets them pass directly as int32_t arguments.
enum Entry : int32_t { kTk1 = 0, kRqz = 1, kTk2 = 2, kZorva = 3, kVeskar = 4 };

std::string text(const char *s) { return s ? s : "(null)"; }

// The call is expected to return 1 even for entries that are not titles. Whether the answer
// describes a title is told by the valid field, not by the return value.
M12LaunchGate gate_of(const M12StartupMenu &menu, int32_t entry) {
    M12LaunchGate gate;
    EXPECT_EQ(M12_StartupMenu_GetLaunchGate(&menu, entry, &gate), 1);
    return gate;
}

// Every title found with one launchable edition matched, chosen
// automatically.
std::unique_ptr<M12StartupMenu> collection() {
    auto menu = gktest::make_launcher_model();
    const char *editions[][2] = {{"tk1", "pc34-en"}, {"rqz", "amiga31-en"}, {"tk2", "pc-en"},
                                 {"zorva", "zorva"}};
    for (const auto &e : editions) {
        gktest::mark_title_found(*menu, e[0]);
        const int32_t index = gktest::mark_edition_matched(*menu, e[0], e[1]);
        // The slot is looked up by id and given the index just matched, so each title begins with
        // an edition that is both chosen and present.
        menu->game_options[M12_StartupMenu_GetGameOptionsSlot(e[0])].version_index = index;
    }
    // Title D's first edition, whatever its name.
    gktest::mark_title_found(*menu, "veskar");
    // The id is read from the catalogue instead of being written here, so renaming that edition
    // does not disturb the tests.
    const char *veskar = M12_AssetStatus_GetVersionId("veskar", 0);
    menu->game_options[4].version_index = gktest::mark_edition_matched(*menu, "veskar", veskar);
    return menu;
}

TEST(LaunchGate, DecidesEachTitleAsThePlayerMeetsIt) {
    struct Case {
        const char *name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and must
        // do all their work on the record they are given.
        void (*setup)(M12StartupMenu &);
        int32_t entry;
        int32_t may_launch;
        const char *status;
        const char *detail;
    };
    // Each row changes one circumstance of a complete collection. In the title B row, for example,
    // the matched edition is an Amiga one, so asking for PC leaves no match and the detail names
    // the edition that was chosen.
    const Case cases[] = {
        {"zorva starts at its title screen", [](M12StartupMenu &) {}, kZorva, 1, "TITLE START AVAILABLE",
         "VERIFIED TITLE START; MENU AND CAPTURE STILL GATED"},
        {"tk1 waits for its capture proof", [](M12StartupMenu &) {}, kTk1, 1, "READY TO LAUNCH",
         "TK1 HOC CAPTURE WILL BE PROVEN AFTER FIRST PRESENT"},
        {"title C still being scanned", [](M12StartupMenu &m) {
             // The next case sets the same two values. Title C has to wait at this state of the
             // scan while title A may already start, so a running scan does not block the whole
             // menu.
             m.startup_scan_running = 1;
             m.startup_scan_completed = 3;
         },
         kTk2, 0, "SCANNING GAME DATA", "CHECKING ORIGINAL FILE CANDIDATES"},
        {"title A already adopted by that scan", [](M12StartupMenu &m) {
             m.startup_scan_running = 1;
             m.startup_scan_completed = 3;
         },
         kTk1, 1, "READY TO LAUNCH", "TK1 HOC CAPTURE WILL BE PROVEN AFTER FIRST PRESENT"},
        {"a pending scan hides every title not yet adopted", [](M12StartupMenu &m) { m.startup_scan_pending = 1; },
         kZorva, 0, "SCANNING GAME DATA", "CHECKING ORIGINAL FILE CANDIDATES"},
        {"no data for the title", [](M12StartupMenu &m) { m.asset_status.available_tk2 = 0; }, kTk2, 0,
         "DATA MISSING", "HASHED, BUT FILES ARE MISSING"},
        {"title B on PC finds no edition", [](M12StartupMenu &m) { m.game_options[1].architecture = M12_ARCH_PC; },
         kRqz, 0, "SELECTED VERSION NOT FOUND", "Amiga 3.1 English"},
        {"title A's language rescan was cancelled", [](M12StartupMenu &m) {
             m.game_options[0].language = 3;  // German needs its own dungeon
             m.data_dir_scan_cancelled = 1;
         },
         kTk1, 0, "DATA SCAN CANCELLED", "GAME AVAILABILITY WAS NOT UPDATED"},
    };
    for (const Case &c : cases) {
        // A new collection for each case keeps the changes of one setup out of the next.
        auto menu = collection();
        c.setup(*menu);
        const M12LaunchGate gate = gate_of(*menu, c.entry);
        // Holds for the refused cases too: valid means that the entry is a known title, and
        // may_launch carries the decision.
        EXPECT_EQ(gate.valid, 1) << c.name;
        EXPECT_EQ(gate.may_launch, c.may_launch) << c.name;
        EXPECT_EQ(text(gate.status), c.status) << c.name;
        EXPECT_EQ(text(gate.detail), c.detail) << c.name;
    }
}

TEST(LaunchGate, AnUnavailableBackendBlocksEveryTitleWithItsName) {
    auto menu = collection();
    menu->renderer_backend = 4;
    for (int32_t entry = kTk1; entry <= kVeskar; ++entry) {
        const M12LaunchGate gate = gate_of(*menu, entry);
        EXPECT_EQ(gate.may_launch, 0) << entry;
        EXPECT_EQ(text(gate.status), "RENDERER BACKEND UNAVAILABLE") << entry;
        EXPECT_EQ(text(gate.detail), "VULKAN") << entry;
    }
    // A second backend shows that the detail names the one selected and is not a fixed text.
    menu->renderer_backend = 3;
    EXPECT_EQ(text(gate_of(*menu, kTk2).detail), "OPENGL");
    EXPECT_STREQ(M12_StartupMenu_GetRendererBackendLabel(menu.get()), "OPENGL");
    EXPECT_STREQ(M12_StartupMenu_GetRendererBackendLabel(nullptr), "AUTO");
}

TEST(LaunchGate, ReadinessCountsTheStagesEachTitleReaches) {
    auto menu = collection();
    M12BootReadiness r;
    ASSERT_EQ(M12_StartupMenu_GetBootReadiness(menu.get(), kTk1, &r), 1);
    EXPECT_EQ(text(r.status), "FULL START READY");
    EXPECT_EQ(text(r.stage_label), "READY");
    EXPECT_EQ(text(r.stage_detail), "TK1 MEDIA + ENTRANCE + HOC RECEIPTS");
    // The stages are bits of a mask. 31 is 1+2+4+8+16, five stages done, and 32 is the sixth,
    // still missing along with the capture.
    EXPECT_EQ(r.done_stages, 31);
    EXPECT_EQ(r.missing_stages, 32);
    EXPECT_EQ(r.capture_ready, 0);

    // Title E stops at the hand-over of its verified data: 3 of 7 steps.
    ASSERT_EQ(M12_StartupMenu_GetBootReadiness(menu.get(), kZorva, &r), 1);
    EXPECT_EQ(r.steps_done, 3);
    EXPECT_EQ(r.steps_total, 7);
    // Here 7 is again a mask, 1+2+4, and agrees with the three steps done; it is not the total of
    // seven steps checked above.
    EXPECT_EQ(r.done_stages, 7);
    EXPECT_EQ(text(r.status), "TITLE START AVAILABLE");
    // Title C's manifest has three start-up stages.
    ASSERT_EQ(M12_StartupMenu_GetBootReadiness(menu.get(), kTk2, &r), 1);
    EXPECT_EQ(r.steps_total, 6);

    // The gate finds a matched edition for an automatic slot left on none
    // and advances the chain with it.
    menu->game_options[3].version_index = -1;
    const M12LaunchGate gate = gate_of(*menu, kZorva);
    EXPECT_EQ(gate.matched_edition, M12_AssetStatus_FindVersionIndex("zorva", "zorva"));
    EXPECT_EQ(gate.may_launch, 1);
    EXPECT_EQ(gate.readiness.steps_done, 3);
    EXPECT_EQ(gate.readiness.edition_verified, 1);
}

TEST(LaunchGate, ModernPresentationWithoutItsArtFallsBackAndStillLaunches) {
    auto menu = collection();
    for (int32_t slot = 0; slot < M12_LAUNCHER_GAME_SLOTS; ++slot) menu->game_options[slot].presentation_mode = 3;
    for (int32_t entry : {kTk1, kRqz, kTk2}) {
        const M12LaunchGate gate = gate_of(*menu, entry);
        EXPECT_EQ(gate.requested_presentation, 3) << entry;
        // The gate reports both what was asked for and what will be shown, 3 and 2, and a flag for
        // the difference. Falling back is not a refusal, so may_launch stays 1.
        EXPECT_EQ(gate.effective_presentation, 2) << entry;
        EXPECT_EQ(gate.presentation_fell_back, 1) << entry;
        EXPECT_EQ(gate.may_launch, 1) << entry;
    }
    menu->game_options[2].presentation_mode = 9;  // a stored value out of range is clamped
    EXPECT_EQ(gate_of(*menu, kTk2).requested_presentation, 3);
}

TEST(LaunchGate, EntriesThatAreNotTitlesStayOffline) {
    auto menu = collection();
    // The entry is of the title kind, but its id belongs to none of the five titles, so the kind
    // alone must not make it valid.
    static const M12LauncherEntry unknown = {"MYSTERY", "tk9", M12_ENTRY_TITLE, 0, 1, 0};
    menu->entries[kTk2] = unknown;
    // The cast gives the whole list one type, which the initialiser list needs. Besides the
    // replaced card it tries positions that hold no title and the negative index -1.
    for (int32_t entry : {(int32_t)kTk2, 6, 8, 9, -1}) {
        const M12LaunchGate gate = gate_of(*menu, entry);
        EXPECT_EQ(gate.valid, 0) << entry;
        EXPECT_EQ(text(gate.status), "OFFLINE") << entry;
        EXPECT_EQ(text(gate.detail), "OFFLINE") << entry;
        EXPECT_EQ(gate.matched_edition, -1) << entry;
    }
    EXPECT_EQ(gate_of(*menu, kTk1).valid, 1);
    M12LaunchGate gate;
    // The return value says whether an answer was written: 1 without a record, where the answer is
    // simply not valid, and 0 when there is nowhere to write it.
    EXPECT_EQ(M12_StartupMenu_GetLaunchGate(nullptr, kTk1, &gate), 1);
    EXPECT_EQ(gate.valid, 0);
    EXPECT_EQ(M12_StartupMenu_GetLaunchGate(menu.get(), kTk1, nullptr), 0);
    // Entry 2 still holds the unknown id at this point, so this is the label for an entry without
    // a proof of its own.
    EXPECT_STREQ(M12_StartupMenu_GetEntryCaptureProofLabel(menu.get(), kTk2), "PACKAGED CAPTURE PROOF");
    EXPECT_STREQ(M12_StartupMenu_GetEntryCaptureProofLabel(menu.get(), kTk1), "TK1 HOC RENDER CAPTURE PROOF");
}

TEST(LaunchGate, ArchitecturesThatCanBeLaunched) {
    struct Case {
        const char *game_id;
        int32_t architecture;
        int launchable;
    };
    // The answer depends on title and platform together: PC can be launched for title A but not
    // for title B. The automatic value is refused for title C here, although the options menu lets
    // a player select it.
    const Case cases[] = {
        {"tk1", M12_ARCH_PC, 1},       {"rqz", M12_ARCH_PC, 0},       {nullptr, M12_ARCH_PC, 1},
        {"tk2", M12_ARCH_AUTO, 0},     {"tk2", M12_ARCH_X68000, 0},   {"tk2", M12_ARCH_PC9801, 0},
        {"rqz", M12_ARCH_FM_TOWNS, 1}, {"veskar", M12_ARCH_PC_ENGINE, 1}, {"tk1", M12_ARCH_APPLE_IIGS, 1},
        {"tk1", 11, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(m12_architecture_launchable(c.game_id, c.architecture), c.launchable)
            << text(c.game_id) << " " << c.architecture;
    }
}

// A hall capture the host published over the whole route, with the
// ownership receipt that owns its chain.
M12Tk1HocCaptureReceipt owned_capture() {
    M12Tk1HocCaptureReceipt r{};
    r.present = 1;
    const int32_t flags[4] = {1, 1, 1, 1};
    // Four set flags, route 7 and a frame of 320 by 200 at 4 bytes a pixel, which makes 256000
    // bytes, are what a complete capture consists of.
    tk1_v1_startup_hoc_presented_capture_publish_receipt_pc34("tk1", flags, 7, 320, 200, 256000, 0x1234u, &r.publish);
    r.ownership.valid = r.ownership.ready = r.ownership.presented = 1;
    r.ownership.route = 7;
    // Copied only after publishing, because the publish call is what fills in the hash that the
    // ownership has to match.
    r.ownership.chain_hash = r.publish.chain_hash;
    return r;
}

TEST(LaunchGate, OnlyAnOwnedWholeRouteCaptureIsKept) {
    auto menu = collection();
    const M12Tk1HocCaptureReceipt good = owned_capture();
    ASSERT_EQ(good.publish.published, 1);
    ASSERT_EQ(M12_StartupMenu_SetTK1HoCPresentedCaptureReceipt(menu.get(), &good), 1);
    // The import part was zero in the receipt passed in, so the values checked below were filled
    // in by the setter when it accepted the capture.
    const M12Tk1HocCaptureReceipt &kept = menu->tk1_hoc_capture_receipt;
    EXPECT_EQ(kept.present, 1);
    EXPECT_EQ(kept.import.imported, 1);
    EXPECT_EQ(kept.import.chain_matches, 1);
    EXPECT_EQ(kept.import.expected_chain, good.publish.chain_hash);
    M12BootReadiness r{};
    ASSERT_EQ(M12_StartupMenu_GetBootReadiness(menu.get(), kTk1, &r), 1);
    EXPECT_EQ(r.capture_facts.owner, 1);
    EXPECT_EQ(r.capture_facts.receipt_accepted, 1);
    EXPECT_EQ(r.capture_facts.route, 7);
    EXPECT_EQ(r.capture_facts.identity_hash, good.publish.chain_hash);

    struct Case {
        const char *name;
        void (*damage)(M12Tk1HocCaptureReceipt &);
    };
    // Each entry spoils a single condition. Where a capture is published again, its new hash is
    // also copied into the ownership, so that the refusal comes from the route or the size and not
    // from a hash that no longer matches.
    const Case refused[] = {
        {"another chain owned", [](M12Tk1HocCaptureReceipt &c) { c.ownership.chain_hash ^= 1; }},
        {"a part of the route",
         [](M12Tk1HocCaptureReceipt &c) {
             const int32_t flags[4] = {1, 1, 1, 1};
             tk1_v1_startup_hoc_presented_capture_publish_receipt_pc34("tk1", flags, 3, 320, 200, 256000, 0x1234u,
                                                                       &c.publish);
             c.ownership.chain_hash = c.publish.chain_hash;
         }},
        {"the ownership not proven", [](M12Tk1HocCaptureReceipt &c) { c.ownership.ready = 0; }},
        {"a frame too small",
         [](M12Tk1HocCaptureReceipt &c) {
             // The byte count follows the smaller width, 319 x 200 x 4 = 255200, which leaves the
             // frame consistent in itself and merely too small.
             const int32_t flags[4] = {1, 1, 1, 1};
             tk1_v1_startup_hoc_presented_capture_publish_receipt_pc34("tk1", flags, 7, 319, 200, 255200, 0x1234u,
                                                                       &c.publish);
             c.ownership.chain_hash = c.publish.chain_hash;
         }},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        M12Tk1HocCaptureReceipt receipt = owned_capture();
        c.damage(receipt);
        EXPECT_EQ(M12_StartupMenu_SetTK1HoCPresentedCaptureReceipt(menu.get(), &receipt), 0);
        // The record still holds the good receipt when the first case runs, so this shows that a
        // refused receipt also clears the one kept before it.
        EXPECT_EQ(menu->tk1_hoc_capture_receipt.present, 0);
        ASSERT_EQ(M12_StartupMenu_GetBootReadiness(menu.get(), kTk1, &r), 1);
        EXPECT_EQ(r.capture_facts.owner, 0);
        EXPECT_EQ(r.capture_ready, 0);
    }
    // Passing no receipt is accepted and returns 1, unlike a damaged one; without a record there
    // is nothing to store into and the result is 0.
    EXPECT_EQ(M12_StartupMenu_SetTK1HoCPresentedCaptureReceipt(menu.get(), nullptr), 1);
    EXPECT_EQ(M12_StartupMenu_SetTK1HoCPresentedCaptureReceipt(nullptr, &good), 0);
    EXPECT_EQ(text(gate_of(*menu, kTk1).detail), "TK1 HOC CAPTURE WILL BE PROVEN AFTER FIRST PRESENT");
}

TEST(LaunchGate, AskingNeverAllocates) {
    auto menu = collection();
    // A running scan and a presentation that has to fall back lead the calls through more of the
    // gate than a plain ready title would.
    menu->startup_scan_running = 1;
    menu->startup_scan_completed = 1;
    menu->game_options[2].presentation_mode = 3;
    M12LaunchGate gate;
    M12BootReadiness readiness;
    // The record and both results exist before counting starts, so their own allocations are left
    // out.
    g_allocations = 0;
    t_counting = true;
    // Runs from one below the first entry to one past the last, which includes the out-of-range
    // answers. Nothing is checked inside the loop, because the test macros may allocate and would
    // be counted.
    for (int32_t entry = -1; entry <= M12_LAUNCHER_ENTRY_COUNT; ++entry) {
        M12_StartupMenu_GetLaunchGate(menu.get(), entry, &gate);
        M12_StartupMenu_GetBootReadiness(menu.get(), entry, &readiness);
        M12_StartupMenu_GetEntryLaunchStatusLabel(menu.get(), entry);
    }
    // The refusal that names the backend is counted as well, since its text could easily be put
    // together on the heap.
    menu->renderer_backend = 4;
    M12_StartupMenu_GetLaunchGate(menu.get(), kRqz, &gate);
    // Counting has to stop before the check below, which may allocate for its own message.
    t_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
}

}  // namespace
