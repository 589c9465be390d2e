// The host ownership route contract on the ownership facts of the title
// capture, save select and champion select (with and without the runtime
// owning the picture), each fully proven and then broken one fact at a
// time; and the names of the start-up verdict routes.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "zorva/startup/zorva_startup_ownership.h"

namespace {

using Facts = ZorvaV1HostOwnershipContractFacts;
using Contract = ZorvaV1HostOwnershipRouteContract;

// Turns a word number into an index, so the tests can use numbers that start at 1. Calling it with
// 0 would read before the array.
uint32_t word(const Contract &c, int n) { return c.word[n - 1]; }

// A word the contract skipped would keep the value 0xABABABAB, which is neither 0 nor 1 nor one of
// the masks expected below, so the comparison would fail.
Contract fill(const Facts &f) {
    Contract c;
    std::memset(&c, 0xAB, sizeof c);  // every word must be written
    zorva_v1_host_ownership_route_contract_from_facts(&f, &c);
    return c;
}

// Facts shared by every proven presentation: the package ready and its
// boot timing proof held (48 warning frames, start ready at 102).
Facts proven_package() {
    // Every fact not named here starts at zero or null. The builders below copy this base and add
    // the route, the kind, the names and the start frames of their own screen.
    Facts f{};
    f.kind_match = f.kind_names_match = f.title_timing_proven = 1;
    f.package_ready = f.package_launch_ready = f.frames_consistent = f.timing_ok = 1;
    f.start_frame_proven = f.timing_proven = f.start_mask_agrees = 1;
    // -1 means that a screen has no start frame. Each builder replaces only the frames of its own
    // screen, so the title keeps -1 for the save and champion copies.
    f.chosen_start_frame_copy = f.save_start_frame_copy = f.champion_start_frame_copy = -1;
    f.runtime_start_frame = -1;
    f.not_held = 1;
    f.package_start_ready_frames = 102;
    f.timing_warning_frames_copy = 48;
    f.timing_start_ready_frames = 102;
    f.package_frames_consistent = f.package_timing_ok = 1;
    f.package_package_ready = f.package_ready_without_hold = 1;
    return f;
}

// The title starts at 48, right after the warning frames, and not at 102 like the menus. Its start
// masks stay 0, since their bits belong to the menus and the runtime.
Facts title_capture() {
    Facts f = proven_package();
    f.route = 2;
    f.presentation_kind = 2;
    f.title_capture_owned = 1;
    f.chosen_start_frame_copy = 48;
    f.package_kind_name = f.consumer_kind_name = "title-warning";
    return f;
}

Facts save_menu() {
    Facts f = proven_package();
    f.route = 3;
    f.presentation_kind = 3;
    f.chosen_start_frame_copy = f.save_start_frame_copy = 102;
    // The start mask has one bit for each source: 1 for the save menu, 2 for the champion menu and
    // 4 for the runtime.
    f.start_mask = f.expected_start_mask = 1;
    f.package_kind_name = f.consumer_kind_name = "save-menu";
    return f;
}

// Without the runtime this is a menu route, 3, with mask 2. With it, the route becomes 4 and the
// mask 2 + 4 = 6, and the runtime's own facts and start frame are added.
Facts champion_menu(bool runtime) {
    Facts f = proven_package();
    f.route = runtime ? 4 : 3;
    f.presentation_kind = 4;
    f.chosen_start_frame_copy = f.champion_start_frame_copy = 102;
    f.start_mask = f.expected_start_mask = runtime ? 6 : 2;
    f.package_kind_name = f.consumer_kind_name = "champion-menu";
    if (runtime) {
        f.runtime_owned = f.render_coverage_proven = f.runtime_start_matches = 1;
        f.runtime_start_proven = f.renderer_route_owned = 1;
        f.runtime_start_frame = 102;
        f.plan_entry_count = 12;
    }
    return f;
}

// The list has to be exact: a listed word must be 1, and an unlisted one must be 0.
void expect_words(const Contract &c, std::initializer_list<int> set, const char *what) {
    for (int n = 1; n <= ZORVA_HOST_OWNERSHIP_CONTRACT_WORDS; ++n) {
        bool listed = false;
        for (int s : set) listed = listed || s == n;
        // These seven words hold bit masks instead of 0 or 1, so the calling test compares them
        // with its own columns.
        if (n == 23 || n == 24 || n == 26 || n == 29 || n == 30 || n == 32 || n == 33) continue;
        EXPECT_EQ(word(c, n), listed ? 1u : 0u) << what << ": word " << n;
    }
}

TEST(ZorvaHostOwnershipContract, ProvenPresentationsGiveTheirMasksAndClosingWords) {
    struct Case {
        const char *name;
        Facts facts;
        uint32_t menu_mask, expected_menu, start_match, proof_mask, match_mask;
        // Such a list only points at its elements. They live as long as the local cases array
        // because it is initialised in place with braces; a Case returned from a helper function
        // would point at elements already gone.
        std::initializer_list<int> set;
    };
    // The proof masks add up from bits: 1 is common to all, 2 is the title, 4 the save menu, 8 the
    // champion menu and 16 the runtime. The last row is therefore 1 + 8 + 16 = 25.
    const Case cases[] = {
        {"title capture", title_capture(), 0, 0, 0, 3, 3, {1, 2, 7, 8, 12, 13, 18, 19, 31, 34, 35}},
        {"save menu", save_menu(), 1, 1, 1, 5, 5,
         {1, 2, 4, 5, 7, 9, 12, 14, 18, 20, 25, 27, 28, 31, 34, 35}},
        {"champion menu", champion_menu(false), 2, 2, 2, 9, 9,
         {1, 2, 4, 5, 7, 10, 12, 15, 18, 21, 25, 27, 28, 31, 34, 35}},
        {"champion menu, runtime owned", champion_menu(true), 6, 6, 6, 25, 25,
         {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 15, 16, 17, 18, 21, 22, 25, 27, 28, 31, 34, 35}},
    };
    for (const Case &k : cases) {
        const Contract c = fill(k.facts);
        EXPECT_EQ(word(c, 23), k.menu_mask) << k.name;
        EXPECT_EQ(word(c, 24), k.expected_menu) << k.name;
        EXPECT_EQ(word(c, 26), k.start_match) << k.name;
        EXPECT_EQ(word(c, 29), k.proof_mask) << k.name;
        EXPECT_EQ(word(c, 30), k.proof_mask) << k.name;
        EXPECT_EQ(word(c, 32), k.match_mask) << k.name;
        EXPECT_EQ(word(c, 33), k.proof_mask) << k.name;
        expect_words(c, k.set, k.name);
    }
}

TEST(ZorvaHostOwnershipContract, RuntimeOwnedRouteFourAgreesWhateverTheKind) {
    for (int32_t kind = 0; kind <= 5; ++kind) {
        // Starts from empty facts on each pass, so word 1 can only come from the route, the
        // runtime flag and the kind set here.
        Facts f{};
        f.route = 4;
        f.runtime_owned = 1;
        f.presentation_kind = kind;
        EXPECT_EQ(word(fill(f), 1), 1u) << "kind " << kind;
        // Taking away the runtime flag alone drops word 1 to 0 for all six kinds, so route 4 does
        // not agree by its number.
        f.runtime_owned = 0;
        EXPECT_EQ(word(fill(f), 1), 0u) << "kind " << kind << " without the runtime";
    }
}

TEST(ZorvaHostOwnershipContract, BrokenFactsClearTheWordsThatDependOnThem) {
    struct Case {
        const char *name;
        Facts facts;
        std::initializer_list<int> cleared;
        // Words in neither list are not checked, so a case states only what its broken fact must
        // clear and what must survive it.
        std::initializer_list<int> kept;
    };
    Facts start_menu = champion_menu(true);  // everything proven, but the start-up menu itself
    start_menu.presentation_kind = 5;
    start_menu.route = 3;
    Facts late_save = save_menu();
    // Only the save menu's own copy moves to 103, while the chosen start frame stays at 102. Word
    // 9 falls with the menu words, but word 12 holds because the timing block is untouched.
    late_save.save_start_frame_copy = 103;
    Facts held = champion_menu(true);
    // hold_flag and not_held are separate facts, and not_held stays 1 here. The flag alone clears
    // words 4, 5 and 6 and leaves the runtime words 17 and 22 standing.
    held.hold_flag = 1;
    Facts no_plan = champion_menu(true);
    no_plan.plan_entry_count = 0;
    Facts title_unproven_timing = title_capture();
    title_unproven_timing.timing_proven = 0;
    Facts bad_timing_block = title_capture();
    bad_timing_block.timing_trailing_word_copy = 1;
    Facts consumer_startup_menu = title_capture();
    // kind_names_match is still 1, so words 19, 31 and 35 fall because the contract looks at the
    // name text itself and does not rely on that flag alone.
    consumer_startup_menu.consumer_kind_name = "startup-menu";
    const Case cases[] = {
        {"start-up menu kind", start_menu, {4, 5, 6, 25, 27, 28, 31, 34, 35}, {12, 18}},
        {"save start frame other than 102", late_save, {4, 5, 9, 14, 20, 25, 27, 28, 31, 34, 35}, {1, 2, 12}},
        {"hold flag", held, {4, 5, 6}, {17, 22, 35}},
        {"no plan entries", no_plan, {4, 6, 17}, {5, 22, 35}},
        {"title without timing proven", title_unproven_timing, {35}, {8, 19, 31, 34}},
        {"timing block trailing word", bad_timing_block, {7, 12, 18, 31, 34, 35}, {8, 13, 19}},
        {"consumer named startup-menu", consumer_startup_menu, {19, 31, 35}, {8, 13, 18}},
    };
    for (const Case &k : cases) {
        const Contract c = fill(k.facts);
        for (int n : k.cleared) EXPECT_EQ(word(c, n), 0u) << k.name << ": word " << n;
        for (int n : k.kept) EXPECT_EQ(word(c, n), 1u) << k.name << ": word " << n;
    }
    const Contract late = fill(late_save);
    // Bit 1 belongs to the save menu, so the late start frame has to take it out of both the menu
    // mask and the start match mask.
    EXPECT_EQ(word(late, 23) & 1u, 0u);
    EXPECT_EQ(word(late, 26) & 1u, 0u);
    EXPECT_EQ(word(fill(start_menu), 24), 0u);
    EXPECT_EQ(word(fill(start_menu), 30), 0u);
}

TEST(ZorvaHostOwnershipContract, NullArgumentsAreIgnored) {
    Contract c{};
    const Facts f = title_capture();
    zorva_v1_host_ownership_route_contract_from_facts(nullptr, &c);
    zorva_v1_host_ownership_route_contract_from_facts(&f, nullptr);
    // The contract starts at zero and has to stay so: a call with null facts sets no word, and a
    // null contract is simply ignored.
    for (uint32_t v : c.word) EXPECT_EQ(v, 0u);
}

TEST(ZorvaStartupVerdictRoutes, Names) {
    struct Case {
        const char *(*name)(int32_t);
        const char *expected[5];
    };
    const Case cases[] = {
        {zorva_v1_launcher_startup_runtime_handoff_route_name,
         {"invalid", "asset-blocked", "not-start", "dgn-blocked", "ready-render-state"}},
        {zorva_v1_launcher_startup_real_asset_ownership_route_name,
         {"invalid", "blocked-assets", "title-capture", "menu-capture", "runtime-handoff"}},
        {zorva_v1_launcher_startup_route_proof_route_name,
         {"invalid", "asset-blocked", "title-ready", "menu-ready", "runtime-ready"}},
    };
    for (const Case &k : cases) {
        // The route number is the index into the expected names. A number outside 0 to 4 gives the
        // text "unknown" and not a null pointer, on both sides of the range.
        for (int32_t r = 0; r <= 4; ++r) EXPECT_STREQ(k.name(r), k.expected[r]);
        EXPECT_STREQ(k.name(5), "unknown");
        EXPECT_STREQ(k.name(-1), "unknown");
    }
}

}  // namespace
