// A title C game prepared on the boot profile, new or resumed from a save
// file, and committed into the runtime; every failure leaves the profile
// as it was.
#include "tk2/startup/tk2_v1_boot_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/test_support.h"
#include "support/tk2_new_game_profile.h"
#include "support/tk2_resumable_save.h"
#include "tk2/runtime/tk2_runtime_frame_sources.h"
#include "support/tk2_saved_game.h"
#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/rules/tk2_v1_item_weight.h"
#include "tk2/world/tk2_v1_new_game_world.h"
#include "tk2/data/tk2_v1_record_pool.h"
#include "tk2/runtime/tk2_v1_runtime_commit.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"
#include "tk2/runtime/tk2_v1_runtime_render.h"
#include "tk2/world/tk2_v1_save_creatures.h"
#include "tk2/runtime/timers/tk2_v1_source_timer.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"

using gktest::tk2_edition_files;

namespace {

// The synthetic FM Towns edition's profile as the launch leaves it, with
// the runtime bound to it; the session is released at the end.
struct Session {
    // Declared before position, so position is destroyed first. That is harmless because the
    // destructor body has by then released the game session and reset the runtime.
    gktest::NewGameProfile p;
    Tk2PartyPosition position{};
    explicit Session(int edition = 3) {
        p.profile.edition = edition;
        // The profile keeps a pointer into this object, so a Session must stay where it was built;
        // a copy's profile would still point at the first one's position.
        p.profile.position = &position;
        tk2_v1_runtime_bind_boot_profile(p.get());
    }
    // The runtime is a global that outlives the Session. It is reset first, so that it is no
    // longer bound to this profile when the world, candidate and load record are released.
    ~Session() {
        tk2_v1_runtime_init(nullptr);
        tk2_v1_boot_release_game_session(p.get());
    }
    Tk2BootProfile *get() { return p.get(); }
    // The profile holds its world, candidate and load record as untyped pointers, so the tests
    // cast them back here. The answer is null while nothing is prepared.
    Tk2NewGameWorld *world() { return static_cast<Tk2NewGameWorld *>(p.profile.new_game_world); }
    Tk2GameLoadCandidate *candidate() {
        return static_cast<Tk2GameLoadCandidate *>(p.profile.game_load_candidate);
    }
    // What a refusal must leave as it was.
    std::vector<uintptr_t> state() {
        // Pointers are compared as addresses and the world's counters by value. Without a world
        // the last three entries are 0. Nothing inside the candidate is covered, so a test that
        // cares about its contents has to compare them itself.
        const Tk2BootProfile &b = p.profile;
        Tk2NewGameWorld *w = world();
        return {(uintptr_t)b.new_game_world, (uintptr_t)b.game_load_candidate,
                (uintptr_t)b.save_load_record, (uintptr_t)b.load_record_owned,
                (uintptr_t)b.committed,    w ? w->seed : 0u,
                w ? w->chosen : 0u,         w ? (uintptr_t)w->party_count : 0u};
    }
    uint16_t mirror_link(int n) { return p.owner->mirrors.e[n].link; }
};

// A save file of the synthetic dungeon written into a fresh folder.
struct SaveFile {
    // Must stay above path: members are initialised in the order of declaration, and path asks dir
    // for its file name.
    gktest::TempDir dir;
    std::string path = dir.file("WMSave03.dat");
    explicit SaveFile(const std::vector<uint8_t> &bytes) {
        // The string is built from a pair of iterators, so zero bytes inside the save are written
        // like any others.
        gktest::write_file(path, std::string(bytes.begin(), bytes.end()));
    }
};

// The call wants the address of a profile pointer. A local one is enough, since the Session keeps
// owning the profile itself.
int resume(Session &s, const std::string &path) {
    Tk2BootProfile *profile = s.get();
    return tk2_v1_boot_prepare_wmsave_resume_path(&profile, path.c_str());
}

// A point inside the dungeon view.
constexpr int kViewX = 100, kViewY = 100;

// A hall walked up to its dungeon view with no champion chosen yet: the
// start-up's steps without the first-champion step.
bool walk_to_the_view(Tk2NewGameWorld *w) {
    // The steps run in this order and each must answer exactly 1. On the first other answer the
    // walk stops and leaves the world half prepared, so callers assert the result before they use
    // the hall.
    for (auto step : {tk2_v1_game_load_world_owner_materialize_preselection_map_doors,
                      tk2_v1_game_load_world_owner_materialize_preselection_light,
                      tk2_v1_game_load_world_owner_materialize_preselection_scene,
                      tk2_v1_game_load_world_owner_materialize_preselection_view,
                      tk2_v1_game_load_world_owner_materialize_preselection_viewport})
        if (step(w) != 1) return false;
    return true;
}

// Fails the first champion's final check while it lives.
struct FirstChampionCheckFails {
    // The hook is a lambda without captures, so its counter has to be static. The constructor sets
    // it back to 0, which makes the count belong to the latest instance; two living at once would
    // share both the hook and the count.
    static inline int asked = 0;
    FirstChampionCheckFails() {
        asked = 0;
        tk2_v1_boot_set_first_champion_check_fault_hook([] {
            ++asked;
            return 1;
        });
    }
    // The hook is not tied to any profile. Left in place, it would make the first champion fail in
    // every later test that prepares a new game.
    ~FirstChampionCheckFails() { tk2_v1_boot_set_first_champion_check_fault_hook(nullptr); }
};

}  // namespace

// Follows one new game through prepare, a second prepare and the commit. Expected values come from
// the edition's files and the mirror list, so a change in the synthetic dungeon's places carries
// over by itself.
TEST(Tk2BootSession, NewGameRecruitsTheFirstChampionFromTheCornerMirror) {
    Session s;
    ASSERT_EQ(tk2_v1_boot_prepare_new_game_world(s.get()), 1);
    Tk2NewGameWorld *w = s.world();
    ASSERT_NE(w, nullptr);
    const int facing = tk2_edition_files().places.start_facing;
    EXPECT_EQ(w->chosen, 1);
    EXPECT_EQ(w->party_count, 1);
    EXPECT_EQ(w->party_formed, 1);
    EXPECT_EQ(w->new_recruit, 0);
    EXPECT_EQ(w->first_mirror, s.mirror_link(0)) << "the mirror on square (0, 0)";
    const Tk2Champion &c = w->party.champions[0];
    EXPECT_EQ(c.direction, facing);
    EXPECT_EQ(c.recruit_direction, facing);
    EXPECT_NE(c.flags & 0x4000, 0);
    // The sword lying before the corner mirror, on a cell other than 0,
    // is in the champion's first hand.
    const uint16_t hand = c.items[0];
    // A link keeps its record type in bits 10 to 13 and the record's index in the low ten. For
    // 0xD403 the shift gives 53, and the mask drops the two top bits to leave 5, the type the
    // sword has.
    EXPECT_EQ((hand >> 10) & 15, 5);
    const uint8_t *mirror = tk2_v1_record_pool_address_mut(&w->pools, s.mirror_link(0));
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror[4] & 0x04, 0) << "the mirror offers no champion any more";
    uint16_t link = 0;
    // The lookup goes by place and still finds the mirror after its champion has left, so its
    // answer does not tell whether the first champion can still be recruited.
    EXPECT_EQ(tk2_v1_boot_startend_first_mirror_from_file_header(w, &link), 1);
    EXPECT_EQ(link, s.mirror_link(0));

    // With a sound roster both getters hand out the profile's own world, not a copy. They differ
    // once the roster is spoiled, as the MirrorRoster test shows for the second one.
    EXPECT_EQ(tk2_v1_boot_new_game_world_readonly(s.get()), w);
    EXPECT_EQ(tk2_v1_boot_prepared_new_game_world_readonly(s.get()), w);
    const Tk2GameLoadCandidate *c1 = tk2_v1_boot_new_game_runtime_candidate_readonly(s.get());
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->party_state.champion_count, 1);
    // Preparing has already recruited the first champion, so asking for that step again must
    // refuse.
    EXPECT_EQ(tk2_v1_boot_materialize_startend_first_champion(s.get()), 0) << "only once";

    // Preparing again replaces the world and keeps the candidate in step.
    ASSERT_EQ(tk2_v1_boot_prepare_new_game_world(s.get()), 1);
    EXPECT_NE(s.world(), nullptr);
    // Fetched again instead of reusing c1, which belonged to the first preparation and may no
    // longer be read.
    const Tk2GameLoadCandidate *c2 = tk2_v1_boot_new_game_runtime_candidate_readonly(s.get());
    ASSERT_NE(c2, nullptr);
    // The candidate's id2 carries the world's seed, which ties the two together: a candidate left
    // over from the first preparation would show the old seed.
    EXPECT_EQ(c2->id2, s.world()->seed);
    EXPECT_EQ(s.world()->chosen, 1);

    ASSERT_EQ(tk2_v1_boot_commit_new_game_session(s.get()), 1);
    EXPECT_EQ(g_tk2_runtime.party.champion_count, 1);
    EXPECT_EQ(s.position.x, tk2_edition_files().places.start_x);
    EXPECT_EQ(s.position.facing, s.candidate()->start_facing) << "the arrival's facing";
}

// Every case starts from a good new game, spoils one thing and prepares again. The second
// preparation has to fail without first letting go of the world and candidate that the first one
// made.
TEST(Tk2BootSession, AFailedNewGameKeepsThePreviousWorldAndCandidate) {
    struct Case {
        const char *name;
        std::function<void(Session &)> spoil;
    } cases[] = {
        {"media not verified", [](Session &s) { s.p.profile.media_loaded = 0; }},
        {"no graphics data", [](Session &s) { s.p.profile.graphics = nullptr; }},
        {"no mirror at (0, 0) for the first champion",
         [](Session &s) { s.p.owner->mirrors.e[0].y = 9; }},
        {"the first champion's mirror is no mirror",
         [](Session &s) { s.p.owner->mirrors.e[0].x = 1; }},
        {"the first champion's check fails", nullptr},
    };
    for (const Case &c : cases) {
        Session s;
        ASSERT_EQ(tk2_v1_boot_prepare_new_game_world(s.get()), 1) << c.name;
        const std::vector<uintptr_t> before = s.state();
        const Tk2GameLoadCandidate *candidate = s.candidate();
        // Copied by value before the failure. A candidate overwritten in place would keep its
        // address and pass the comparison of states, but its seed would differ.
        const uint32_t candidate_seed = candidate->id2;
        // Declared outside the branch so that the hook stays set during the second preparation. It
        // is created after the first preparation, which must succeed, and goes away at the end of
        // each round.
        std::unique_ptr<FirstChampionCheckFails> fault;
        if (c.spoil)
            c.spoil(s);
        else
            fault = std::make_unique<FirstChampionCheckFails>();
        EXPECT_EQ(tk2_v1_boot_prepare_new_game_world(s.get()), 0) << c.name;
        EXPECT_EQ(s.state(), before) << c.name;
        EXPECT_EQ(s.candidate()->id2, candidate_seed) << c.name;
    }
}

TEST(Tk2BootSession, ViewportClicksChooseTheMirrorAhead) {
    // The mirror of champion 3 stands straight ahead of the start, facing
    // the party: only a click inside the dungeon view chooses it.
    struct Case {
        // The rows sit on both sides of each edge: x is accepted at 0 and 223 and refused at -1
        // and 224, y is accepted at 33 and 168 and refused at 32 and 169. The view therefore spans
        // x 0 to 223 and y 33 to 168.
        int x, y, answer;
    } cases[] = {{kViewX, kViewY, 1}, {223, 33, 1}, {0, 168, 1}, {kViewX, 32, 0},
                 {224, kViewY, 0},    {kViewX, 169, 0}, {-1, kViewY, 0}};
    for (const Case &c : cases) {
        // A fresh session for each click, because an accepted one adds a champion and would change
        // the starting point of the next row.
        Session s(0);
        ASSERT_EQ(tk2_v1_boot_prepare_new_game_world(s.get()), 1);
        EXPECT_EQ(tk2_v1_boot_select_prepared_new_game_champion_at_viewport(s.get(), c.x, c.y),
                  c.answer)
            << c.x << "," << c.y;
        // Preparing has already put the first champion in the party, so an accepted click makes 2
        // and a refused one leaves 1.
        EXPECT_EQ(s.world()->chosen, 1 + c.answer) << c.x << "," << c.y;
        if (c.answer) {
            // Entry 0 is taken by the first champion, so the clicked one lands in entry 1.
            EXPECT_EQ(s.world()->choices[1].mirror_link, s.mirror_link(3));
            EXPECT_EQ(s.candidate()->party_state.champion_count, 2) << "the candidate follows";
        }
    }
}

// An answer of 1 does not by itself mean that a champion joined. In editions 3 and 4 choosing the
// first mirror again answers 1 while the count stays at 1; edition 0 answers 0. Edition 0 also
// refuses a mirror that faces the party's way, which edition 3 accepts.
TEST(Tk2BootSession, WhichMirrorsMayBeChosen) {
    struct Case {
        const char *name;
        int edition;
        int mirror;
        std::function<void(Session &)> spoil;
        int answer, chosen;
    } cases[] = {
        {"PC: the mirror ahead", 0, 3, nullptr, 1, 2},
        {"PC: a mirror out of sight", 0, 1, nullptr, 0, 1},
        {"PC: the first mirror again", 0, 0, nullptr, 0, 1},
        {"PC: a mirror facing the party's way", 0, 3,
         [](Session &s) { s.world()->census.candidates[3].mirror.cell = 1; }, 0, 1},
        {"FM Towns: the first mirror again", 3, 0, nullptr, 1, 1},
        {"Macintosh: the first mirror again", 4, 0, nullptr, 1, 1},
        {"FM Towns: a mirror facing the party's way", 3, 3,
         [](Session &s) { s.world()->census.candidates[3].mirror.cell = 1; }, 1, 2},
        {"no link", 0, -1, nullptr, 0, 1},
    };
    for (const Case &c : cases) {
        Session s(c.edition);
        ASSERT_EQ(tk2_v1_boot_prepare_new_game_world(s.get()), 1) << c.name;
        // Spoiled after the preparation, because the census being changed lives in the world that
        // the preparation makes.
        if (c.spoil) c.spoil(s);
        // A mirror number of -1 becomes link 0, which must be refused like a mirror that cannot be
        // chosen.
        const uint16_t link = c.mirror < 0 ? 0 : s.mirror_link(c.mirror);
        EXPECT_EQ(tk2_v1_boot_select_prepared_new_game_champion_by_mirror(s.get(), link), c.answer)
            << c.name;
        EXPECT_EQ(s.world()->chosen, c.chosen) << c.name;
        // The list of choices and the party must grow together; a refusal may move neither of
        // them.
        EXPECT_EQ(s.world()->party_count, c.chosen) << c.name;
    }
}

TEST(Tk2BootSession, MirrorRoster) {
    Session s(0);
    Tk2ChampionSelectionCensus roster{};
    EXPECT_EQ(tk2_v1_boot_prepared_new_game_mirror_roster(s.get(), &roster), 0) << "no world";
    ASSERT_EQ(tk2_v1_boot_prepare_new_game_world(s.get()), 1);
    ASSERT_EQ(tk2_v1_boot_prepared_new_game_mirror_roster(s.get(), &roster), 1);
    // The first champion has already joined here, yet the roster still has four entries and entry
    // 3 is still mirror 3. Recruiting does not remove or shift entries, so an index stays usable.
    EXPECT_EQ(roster.count, 4);
    EXPECT_EQ(roster.candidates[3].mirror.link, s.mirror_link(3));
    // A roster of 17 entries is no roster to choose from.
    s.world()->census.count = 17;
    // In edition 0 this same point is accepted with an intact roster, so the refusal comes from
    // the count alone.
    EXPECT_EQ(tk2_v1_boot_select_prepared_new_game_champion_at_viewport(s.get(), kViewX, kViewY),
              0);
    EXPECT_EQ(s.world()->chosen, 1);
    // The profile still holds the world, as the line above reads it. This getter answers null
    // because the roster no longer passes, so null here does not mean that there is no world.
    EXPECT_EQ(tk2_v1_boot_prepared_new_game_world_readonly(s.get()), nullptr);
}

TEST(Tk2BootSession, TheHallIsWalkedOnlyWhileNoChampionIsChosen) {
    Session s(3);
    gktest::Tk2NewGameHall hall(3);
    ASSERT_TRUE(hall.ok) << "step " << hall.failed;
    ASSERT_TRUE(walk_to_the_view(hall.w.get()));
    // Ownership passes from the hall to the profile, and the Session's destructor frees the world.
    // From here on hall.w is empty and the world has to be reached through the session.
    s.p.profile.new_game_world = hall.w.release();
    struct Case {
        // The order of the first two rows matters: whatever code 2 does to the facing, code 1 must
        // undo, since the facing is compared with the start's after the loop. The other rows lie
        // outside the codes 1 to 6 and are refused.
        int code, answer;
    } codes[] = {{2, 1}, {1, 1}, {0, 0}, {7, 0}, {-1, 0}};
    for (const Case &c : codes)
        EXPECT_EQ(tk2_v1_boot_prepared_new_game_input(s.get(), c.code), c.answer) << c.code;
    EXPECT_EQ(s.world()->facing, tk2_edition_files().places.start_facing);
    ASSERT_EQ(tk2_v1_boot_materialize_startend_first_champion(s.get()), 1);
    // Covers the whole range of input codes. Codes 1 and 2 were accepted a moment ago, so the
    // chosen champion is what closes the hall.
    for (int code = 1; code <= 6; ++code)
        EXPECT_EQ(tk2_v1_boot_prepared_new_game_input(s.get(), code), 0) << code;
}

TEST(Tk2BootSession, AFailedFirstChampionCheckRestoresEveryKeptCopy) {
    // Two identical halls: one recruits its first champion with the final
    // check failing, the other only selects the same champion, which is
    // where the recruit stands when it keeps its copies.
    Session failed(3), selected(3);
    gktest::Tk2NewGameHall hall_failed(3), hall_selected(3);
    ASSERT_TRUE(hall_failed.ok && hall_selected.ok);
    ASSERT_TRUE(walk_to_the_view(hall_failed.w.get()));
    ASSERT_TRUE(walk_to_the_view(hall_selected.w.get()));
    // The halls keep their worlds; the sessions only borrow them.
    struct Lend {
        Session &s;
        Lend(Session &session, Tk2NewGameWorld *w) : s(session) { s.p.profile.new_game_world = w; }
        // Runs before the halls and sessions are destroyed, because the lends are declared last.
        // If the pointer stayed in the profile, the session's release would free a world that its
        // hall frees as well.
        ~Lend() { s.p.profile.new_game_world = nullptr; }
    } lend_failed(failed, hall_failed.w.get()), lend_selected(selected, hall_selected.w.get());

    uint16_t link = 0;
    // Looked up in one hall and used for both, which works because the two halls are built alike
    // and give the mirror the same link.
    ASSERT_EQ(tk2_v1_boot_startend_first_mirror_from_file_header(hall_selected.w.get(), &link), 1);
    const Tk2ChampionMirror *m = nullptr;
    // The loop runs over the whole array and not just the counted entries, so the valid flag has
    // to sort out the unused ones before a link is compared.
    for (const Tk2ChampionCandidate &c : hall_selected.w->census.candidates)
        if (c.valid && c.mirror.link == link) m = &c.mirror;
    ASSERT_NE(m, nullptr);
    // The mirror's values are copied into the selection, so the call does not depend on m, which
    // points into the census of the very world being changed.
    const Tk2ChampionSelection choice{m->map, m->x, m->y, m->cell & 3, m->link, 0};
    ASSERT_EQ(tk2_v1_boot_select_new_game_champion(selected.get(), &choice), 1);

    {
        // Lives in a block of its own so that the hook is gone before the two halls are compared.
        FirstChampionCheckFails fault;
        EXPECT_EQ(tk2_v1_boot_materialize_startend_first_champion(failed.get()), 0);
        // Without this the test could pass for the wrong reason: a recruit that stopped at an
        // earlier step would also answer 0, and nothing would have been there to restore.
        EXPECT_EQ(FirstChampionCheckFails::asked, 1) << "the check is reached";
    }
    // Everything the recruit finishes, byte for byte: the party, the
    // world's recruit, party-formed and first-mirror words, and the
    // mirror's flag byte in the record pool and in the dungeon image.
    auto kept = [link](const gktest::Tk2NewGameHall &h) {
        std::vector<uint8_t> out = h.state();
        const Tk2NewGameWorld *w = h.w.get();
        auto add = [&](const void *bytes, size_t n) {
            out.insert(out.end(), (const uint8_t *)bytes, (const uint8_t *)bytes + n);
        };
        add(&w->new_recruit, sizeof w->new_recruit);
        add(&w->party_formed, sizeof w->party_formed);
        add(&w->first_mirror, sizeof w->first_mirror);
        // The lookup wants a pool set it may change, hence the cast; the bytes are only read here.
        const uint8_t *pool = tk2_v1_record_pool_address_mut(
            const_cast<Tk2RecordPoolSet *>(&w->pools), link);
        int db = -1, index = -1, size = 0;
        const uint8_t *image =
            tk2_v1_dungeon_get_thing_record(&w->dungeon, link, &db, &index, &size);
        // A failed expectation does not leave the lambda, so the conditions are tested again below
        // before eight bytes are copied from either place.
        EXPECT_TRUE(pool && image && size >= 8);
        if (pool) add(pool, 8);
        if (image && size >= 8) add(image, 8);
        return out;
    };
    EXPECT_EQ(kept(hall_failed), kept(hall_selected));
    // A finished recruit has these two the other way round, new_recruit 0 and party_formed 1. The
    // pair shows that the failed hall stands at the mere selection and not at the end of the
    // recruit.
    EXPECT_EQ(hall_failed.w->new_recruit, 1) << "the recruit is not finished";
    EXPECT_EQ(hall_failed.w->party_formed, 0);
}

TEST(Tk2BootSession, RetainedWorldHoldsExactlyTheChampionsGiven) {
    Session s(3);
    const Tk2ChampionMirror *m = s.p.owner->mirrors.e;
    // Mirrors 1 and 2 are named and mirror 0 is left out on purpose: this call adds no first
    // champion of its own, so the party is two and not three.
    const Tk2ChampionSelection list[2] = {{m[1].map, m[1].x, m[1].y, 3, m[1].link, 0},
                                          {m[2].map, m[2].x, m[2].y, 3, m[2].link, 0}};
    ASSERT_EQ(tk2_v1_boot_retain_new_game_world(s.get(), list, 2), 1);
    EXPECT_EQ(s.world()->party_count, 2);
    // Retaining a world makes no candidate; a full preparation does.
    EXPECT_EQ(s.candidate(), nullptr);
    // The array has two entries, so a count of 5 has to be refused before the entries are read.
    EXPECT_EQ(tk2_v1_boot_retain_new_game_world(s.get(), list, 5), 0);
    // The same mirror named twice must fail as a whole. The unchanged pointer below shows that the
    // two-champion world from the first call is still held.
    const Tk2ChampionSelection twice[2] = {list[0], list[0]};
    const Tk2NewGameWorld *before = s.world();
    EXPECT_EQ(tk2_v1_boot_retain_new_game_world(s.get(), twice, 2), 0);
    EXPECT_EQ(s.world(), before);
}

TEST(Tk2BootSession, ASavedGameResumesAndCommitsOnItsSquare) {
    Session s(3);
    gktest::Tk2ResumableSave save;
    SaveFile file(save.file());
    ASSERT_EQ(resume(s, file.path), 1);
    EXPECT_EQ(s.p.profile.load_record_owned, 1);
    ASSERT_NE(s.candidate(), nullptr);
    EXPECT_EQ(s.candidate()->from_save, 1);
    // The load record went through every step of a resume: dungeon, the
    // current map's sounds, the timer queue the candidate's is taken from.
    const auto *record = static_cast<const Tk2SaveLoadRecord *>(s.p.profile.save_load_record);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->dungeon_bound, 1);
    EXPECT_EQ(record->sound_bound, 1);
    ASSERT_EQ(record->queue_materialized, 1);
    EXPECT_EQ(record->queue.capacity, 120);
    EXPECT_EQ(s.candidate()->queue.count, record->queue.count);
    // Compares all 120 places of the heap, 240 bytes, and not just those in use. The candidate's
    // heap has to be a full copy of the record's.
    EXPECT_EQ(std::memcmp(s.candidate()->heap, record->queue_heap, 120 * sizeof(int16_t)), 0);
    EXPECT_EQ(resume(s, file.path), 0) << "a candidate is held";
    // The getter serves new games only: a candidate made from a save is held, but it answers null.
    EXPECT_EQ(tk2_v1_boot_new_game_runtime_candidate_readonly(s.get()), nullptr);

    ASSERT_EQ(tk2_v1_boot_commit_wmsave_resume_session(s.get()), 1);
    EXPECT_EQ(s.p.profile.committed, 1);
    EXPECT_EQ(s.position.x, save.x);
    EXPECT_EQ(s.position.y, save.y);
    EXPECT_EQ(s.position.facing, save.facing);
    EXPECT_EQ(s.position.map, save.map);
    EXPECT_EQ(g_tk2_runtime.party.champion_count, 2);
    // The saved-game hand-off waits for a frame at the saved pose.
    Tk2RawWmsaveHandoff handoff{};
    // The call fills a copy, so the hand-off has to be asked for again after the frame; the first
    // copy would go on showing confirmed as 0.
    ASSERT_EQ(tk2_runtime_raw_wmsave_handoff(&handoff), 1);
    EXPECT_EQ(handoff.confirmed, 0u);
    EXPECT_EQ(handoff.map, save.map);
    EXPECT_EQ(handoff.x, save.x);
    EXPECT_EQ(handoff.y, save.y);
    EXPECT_EQ(handoff.facing, save.facing & 3);
    std::vector<uint8_t> frame(320 * 200);
    // Rendering answers 0 for success, unlike the boot calls, which answer 1. The buffer holds one
    // byte per pixel, 320 by 200, with rows 320 bytes apart.
    ASSERT_EQ(tk2_v1_runtime_render_frame(s.position.facing & 3, s.position.x, s.position.y,
                                          frame.data(), 320, 320, 200),
              0);
    ASSERT_EQ(tk2_runtime_raw_wmsave_handoff(&handoff), 1);
    EXPECT_EQ(handoff.confirmed, 1u) << "the first frame at the saved pose";
    // The hand-off is not part of the profile, so it is disarmed here and cannot reach into a
    // later test.
    tk2_runtime_disarm_raw_wmsave_handoff();
}

TEST(Tk2BootSession, RefusedSavesLeaveTheProfileAsItWas) {
    const std::vector<uint8_t> good = gktest::Tk2ResumableSave().file();
    gktest::Tk2SavedGame other;  // a two-map dungeon of its own
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"the slot header alone", std::vector<uint8_t>(good.begin(), good.begin() + 42)},
        {"a title A save", [&] {
             std::vector<uint8_t> b = good;
             // These are the last four bytes of the 42-byte slot header, indices 38 to 41. The
             // rest of the file stays a good save, apart from the first byte.
             b[38] = 'T', b[39] = 'K', b[40] = 'V', b[41] = '1';
             b[0] = 0;
             return b;
         }()},
        {"a flipped format byte", [&] {
             std::vector<uint8_t> b = good;
             // Flipping the top bit changes the byte whatever it was, so the case does not depend
             // on the value a good save has there.
             b[0] ^= 0x80;
             return b;
         }()},
        {"another dungeon's save", other.builder.file()},
        // The same map sizes, but one square of another type than the
        // edition's dungeon has there.
        {"one square's type changed", [] {
             gktest::Tk2ResumableSave save;
             // A square's type is in its top three bits. Reading it first and writing the opposite
             // ensures a real difference from the edition's dungeon, whichever type stands there.
             const bool wall = (save.dungeon.square(0, 1, 1) >> 5) == gktest::kTk2Wall;
             save.dungeon.set_square(0, 1, 1, wall ? gktest::kTk2Floor : gktest::kTk2Wall);
             return save.file();
         }()},
        {"a cut-off save", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        // The saved timers' effects fail: the poison names a third champion
        // of two.
        {"a poison timer on a champion the save lacks", [] {
             gktest::Tk2ResumableSave save;
             // The fourth value is the champion's index. The save has champions 0 and 1, so 2
             // names one too many; the same timer with 0 there resumes well in a later test.
             save.timers.push_back({1530, 0, 75, 2, 4, 0});
             return save.file();
         }()},
    };
    for (const Case &c : cases) {
        // A new session for each file, so that a refusal can't be caused by something an earlier
        // row left behind.
        Session s(3);
        SaveFile file(c.bytes);
        const std::vector<uintptr_t> before = s.state();
        EXPECT_EQ(resume(s, file.path), 0) << c.name;
        EXPECT_EQ(s.state(), before) << c.name;
    }
    Session s(3);
    EXPECT_EQ(resume(s, ""), 0);
    EXPECT_EQ(resume(s, gktest::home_dir() + "/no-such-save.dat"), 0);
    // Null is possible at two levels, no pointer to a profile and a pointer to no profile, and
    // both must be refused.
    EXPECT_EQ(tk2_v1_boot_prepare_wmsave_resume_path(nullptr, "x"), 0);
    Tk2BootProfile *none = nullptr;
    EXPECT_EQ(tk2_v1_boot_prepare_wmsave_resume_path(&none, "x"), 0);
}

// The resume gives the saved timers' effects back to the champions and
// recounts each champion's load from its possessions, weighed with the
// edition's graphics data in the restored records (the load flag set tells
// it was counted): a poison timer poisons its champion; the first champion
// carries a sword, the second nothing.
TEST(Tk2BootSession, TheResumeAppliesTheSavedTimersAndWeighsThePossessions) {
    Session s(3);
    gktest::Tk2ResumableSave save;
    // Champion 0 with strength 4. Both come back below: the count in byte 31 of the first
    // champion's record and the strength in the word at offset 72.
    save.timers.push_back({1530, 0, 75, 0, 4, 0});
    gktest::Tk2SaveBuilder b = save.builder();
    b.set_root(0, 1, {5, {0xFE, 0xFF, 0x08, 0x00}, {}});
    SaveFile file(b.file());
    ASSERT_EQ(resume(s, file.path), 1);
    const auto *r = static_cast<const Tk2SaveLoadRecord *>(s.p.profile.save_load_record);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->champions[0][31], 1) << "poisoned once";
    EXPECT_EQ(gk_le16(r->champions[0] + 72), 4) << "the poison's strength";
    EXPECT_EQ(r->champions[1][31], 0);
    EXPECT_EQ(gk_le16(r->champions[1] + 72), 0);
    // Possessions are two-byte links starting at offset 195, so number 1 is at 197. That is the
    // place the builder's root (0, 1) filled with the sword.
    const uint16_t sword = gk_le16(r->champions[0] + 195 + 2 * 1);
    ASSERT_EQ(sword >> 10 & 15, 5);
    Tk2WeightRecord weight{};
    // The expected weight is asked for separately, from the candidate's dungeon and the profile's
    // graphics data. The sword is the champion's one possession, so its weight must equal the
    // whole load.
    ASSERT_EQ(tk2_v1_query_source_item_weight(sword, &s.candidate()->dungeon, tk2_v1_boot_asset_loader(s.get()),
                                              &weight),
              1);
    EXPECT_EQ(gk_le16(r->champions[0] + 255), weight.weight);
    EXPECT_EQ(gk_le16(r->champions[1] + 255), 0);
    for (int c = 0; c < 2; ++c) EXPECT_NE(gk_le16(r->champions[c] + 50) & 0x1000, 0) << "load counted";
}

// A save keeps no creature slots: the resume wakes every moving creature on
// a square with a slot and a think timer due on the next tick, as a new
// game does, and a missile in flight keeps its timer. Both reach the
// running game.
TEST(Tk2BootSession, CreatureSlotsAndAFlyingMissileSurviveTheResume) {
    Session s(3);
    gktest::Tk2ResumableSave save;
    const auto &places = gktest::tk2_edition_files().places;
    const int mx = places.group_x + 1, my = places.group_y;
    // The missile names its flight timer by its place in the saved table,
    // and the timer names the missile by its link in the saved dungeon.
    const uint16_t flight = (uint16_t)save.timers.size();
    // The record has to exist before the timer, which needs its link, and it already carries the
    // timer's index. That index is its third word and follows the two-byte word at the front,
    // hence offset 6 further down.
    const uint16_t missile = save.dungeon.place(save.dungeon.add_record(14, {0xFF85, 0x0A0B, flight}), 0, mx, my, 2);
    // The last value packs the square, x in the low five bits and y above them: x 3 and y 2 give 3
    // | 64 = 67.
    save.timers.push_back({1505, 0, 30, 0, (int16_t)missile, (int16_t)(mx | my << 5)});
    SaveFile file(save.file());
    ASSERT_EQ(resume(s, file.path), 1);
    const auto *r = static_cast<const Tk2SaveLoadRecord *>(s.p.profile.save_load_record);
    ASSERT_NE(r, nullptr);
    const Tk2SaveCreatureSlots &made = r->creatures;
    ASSERT_EQ(made.runtime_ok, 1);
    EXPECT_GT(made.dynamic_count, 0);
    EXPECT_GT(made.static_count, 0);
    // All three counts must agree with the number of moving creatures. One that got a slot but no
    // timer, or a slot counted twice, would show here.
    EXPECT_EQ(made.assigned, made.dynamic_count);
    EXPECT_EQ(made.scheduled, made.dynamic_count);
    EXPECT_EQ(made.slots.in_use, made.dynamic_count);
    // There are 100 slots beyond the need, but never more than there are creature records. With 3
    // needed and 40 records the capacity is 40, not 103.
    EXPECT_EQ(made.capacity, std::min<int>(made.needing + 100, (int)r->set.pools[4].count));

    // The group's first creature: its slot names it and its square, and its
    // think timer is queued for the tick after the save's.
    std::vector<Tk2SaveCreatureEntry> list;
    ASSERT_EQ(tk2_v1_wmsave_owner_list_creatures(r, 1, &list), 1);
    // Points into list, which must therefore stay unchanged while group is in use, to the end of
    // the test.
    const Tk2SaveCreatureEntry *group = nullptr;
    for (const Tk2SaveCreatureEntry &e : list)
        if (e.position == (uint32_t)(places.group_x | places.group_y << 5)) group = &e;
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->is_static, 0);
    const uint8_t *creature = tk2_v1_record_pool_address(&r->set, group->link);
    ASSERT_NE(creature, nullptr);
    // Byte 5 of a creature's record is its slot number, 0xFF meaning none. The bound is checked
    // first because the byte is used as an index right after.
    ASSERT_LT(creature[5], made.slots.capacity);
    const Tk2CaiiSlot &slot = made.slots.slots[creature[5]];
    EXPECT_EQ(slot.record, group->link & 0x3FF);
    // The ticket is an index into the record's 120 queued timers, so it is bounded before the
    // timer is read.
    ASSERT_LT(slot.ticket, 120);
    const Tk2Timer &think = r->queue_timers[slot.ticket];
    EXPECT_TRUE(think.type == 33 || think.type == 34) << (int)think.type;
    EXPECT_EQ(think.actor, group->type);
    EXPECT_EQ(tk2_timer_tick(think), save.tick + 1);
    EXPECT_EQ(tk2_timer_x(think), places.group_x);
    EXPECT_EQ(tk2_timer_y(think), places.group_y);
    // Still creatures get no slot.
    for (const Tk2SaveCreatureEntry &e : list)
        if (e.is_static) EXPECT_EQ(tk2_v1_record_pool_address(&r->set, e.link)[5], 0xFF);

    // The missile's timer, pointing at the restored missile and back.
    ASSERT_EQ(r->queue_timers[flight].type, 30);
    const uint16_t restored = r->queue_timers[flight].word_a;
    ASSERT_EQ(restored >> 10 & 15, 14);
    int at_map = -1, at_x = -1, at_y = -1;
    ASSERT_EQ(tk2_v1_wmsave_owner_find_record_position(r, restored, &at_map, &at_x, &at_y), 1)
        << "the timer names the restored missile";
    EXPECT_EQ(at_map, 0);
    EXPECT_EQ(at_x, mx);
    EXPECT_EQ(at_y, my);
    EXPECT_EQ(gk_le16(tk2_v1_record_pool_address(&r->set, restored) + 6), flight);

    // From here the same links are followed in the running game. The load record has to outlive
    // the commit, since made and think still refer into it.
    ASSERT_EQ(tk2_v1_boot_commit_wmsave_resume_session(s.get()), 1);
    const Tk2Runtime &rt = g_tk2_runtime;
    ASSERT_EQ(rt.caii.in_use, made.dynamic_count);
    const uint8_t *live = tk2_v1_record_pool_address(&rt.pools, group->link);
    ASSERT_NE(live, nullptr);
    ASSERT_LT(live[5], rt.caii.capacity);
    Tk2Timer queued{};
    // Goes by the ticket of the live slot and not by the one read from the load record, so the
    // running game's slot and queue are shown to agree with each other.
    ASSERT_EQ(tk2_v1_source_timer_peek_ticket(&rt.timers, rt.caii.slots[live[5]].ticket, &queued), 1);
    EXPECT_EQ(queued.type, think.type);
    EXPECT_EQ(queued.actor, group->type);
    bool flying = false;
    // Searches by type and missile link rather than by index, so the check does not rely on the
    // timer's place in the running queue.
    for (uint64_t i = 0; i < rt.timers.count; ++i)
        flying = flying || (rt.timers.timers[i].type == 30 && rt.timers.timers[i].word_a == restored);
    EXPECT_TRUE(flying);
}

TEST(Tk2BootSession, NewGameAndResumeExcludeEachOther) {
    SaveFile file(gktest::Tk2ResumableSave().file());
    {
        Session s(3);
        ASSERT_EQ(tk2_v1_boot_prepare_new_game_world(s.get()), 1);
        const std::vector<uintptr_t> before = s.state();
        EXPECT_EQ(resume(s, file.path), 0) << "a new game's candidate is held";
        EXPECT_EQ(s.state(), before);
    }
    {
        // A new game replaces a prepared resume and frees its load record.
        Session s(3);
        ASSERT_EQ(resume(s, file.path), 1);
        // Unlike a resume, which refuses while a candidate is held, preparing a new game takes
        // over from an earlier resume.
        ASSERT_EQ(tk2_v1_boot_prepare_new_game_world(s.get()), 1);
        EXPECT_EQ(s.p.profile.save_load_record, nullptr);
        EXPECT_EQ(s.p.profile.load_record_owned, 0);
        EXPECT_EQ(s.candidate()->from_save, 0);
        EXPECT_EQ(tk2_v1_boot_commit_wmsave_resume_session(s.get()), 0) << "no load record";
    }
    {
        Session s(3);
        ASSERT_EQ(resume(s, file.path), 1);
        // Planted directly in the profile, since no call used here gives a resume and a world
        // together. The session's destructor frees it.
        s.p.profile.new_game_world = new Tk2NewGameWorld{};
        EXPECT_EQ(tk2_v1_boot_commit_wmsave_resume_session(s.get()), 0)
            << "a new-game world exists";
        EXPECT_EQ(s.p.profile.committed, 0);
    }
}

TEST(Tk2BootSession, AfterTheCommitNothingChanges) {
    Session s(0);
    SaveFile file(gktest::Tk2ResumableSave().file());
    ASSERT_EQ(tk2_v1_boot_prepare_new_game_world(s.get()), 1);
    ASSERT_EQ(tk2_v1_boot_commit_new_game_session(s.get()), 1);
    Tk2BootProfile *p = s.get();
    const Tk2ChampionMirror &m = s.p.owner->mirrors.e[3];
    // Names the mirror ahead, which edition 0 accepts before the commit, so the refusals below
    // come from the commit and not from a bad choice.
    const Tk2ChampionSelection choice{m.map, m.x, m.y, 1, m.link, 0};
    Tk2ChampionSelectionCensus roster{};
    gktest::Tk2SavedGame saved;
    // Taken after the commit, so it includes the committed flag and the party as they were handed
    // over.
    const std::vector<uintptr_t> before = s.state();
    struct Case {
        const char *name;
        // Some operations answer a number and others a pointer. Turned into one integer type, both
        // refuse with the same 0.
        std::function<uintptr_t()> op;
    } cases[] = {
        {"prepare", [&] { return (uintptr_t)tk2_v1_boot_prepare_new_game_world(p); }},
        {"retain world", [&] { return (uintptr_t)tk2_v1_boot_retain_new_game_world(p, &choice, 1); }},
        {"first champion",
         [&] { return (uintptr_t)tk2_v1_boot_materialize_startend_first_champion(p); }},
        {"select", [&] { return (uintptr_t)tk2_v1_boot_select_new_game_champion(p, &choice); }},
        {"by mirror",
         [&] { return (uintptr_t)tk2_v1_boot_select_prepared_new_game_champion_by_mirror(p, m.link); }},
        {"roster", [&] { return (uintptr_t)tk2_v1_boot_prepared_new_game_mirror_roster(p, &roster); }},
        {"viewport",
         [&] {
             // The point lies inside the dungeon view, so the click is not refused for its
             // position.
             return (uintptr_t)tk2_v1_boot_select_prepared_new_game_champion_at_viewport(p, kViewX,
                                                                                        kViewY);
         }},
        {"input", [&] { return (uintptr_t)tk2_v1_boot_prepared_new_game_input(p, 1); }},
        {"retain candidate",
         [&] { return (uintptr_t)tk2_v1_boot_retain_runtime_session_candidate(p, s.world()); }},
        {"resume", [&] { return (uintptr_t)resume(s, file.path); }},
        {"retain resume",
         [&] { return (uintptr_t)tk2_v1_boot_retain_wmsave_resume_candidate(p, saved.record.get()); }},
        {"world", [&] { return (uintptr_t)tk2_v1_boot_new_game_world_readonly(p); }},
        {"prepared world", [&] { return (uintptr_t)tk2_v1_boot_prepared_new_game_world_readonly(p); }},
        {"candidate",
         [&] { return (uintptr_t)tk2_v1_boot_new_game_runtime_candidate_readonly(p); }},
    };
    // All operations share one session, as none may change it. The state is compared after each,
    // so a failure names the operation that caused it.
    for (const Case &c : cases) {
        EXPECT_EQ(c.op(), 0u) << c.name;
        EXPECT_EQ(s.state(), before) << c.name;
    }
}

TEST(Tk2BootSession, CreatureAiQuestion) {
    Session s(3);  // the graphics data's AI table is loaded
    uint16_t flags = 0xFFFF;
    // A type far out of range and a missing place for the answer both give -1; 0 is the answer for
    // a type that is known.
    EXPECT_EQ(tk2_v1_boot_query_creature_ai_flags(nullptr, 0, 1000, &flags), -1);
    EXPECT_EQ(tk2_v1_boot_query_creature_ai_flags(nullptr, 0, 1, nullptr), -1);
    int known = 0;
    // The comparison is done before the addition, so each known type adds 1. The test asks only
    // that some are known, not how many.
    for (int type = 0; type < 256; ++type)
        known += tk2_v1_boot_query_creature_ai_flags(nullptr, 7, type, &flags) == 0;
    EXPECT_GT(known, 0);
}

TEST(Tk2BootSession, CleanupFreesWhatTheSessionOwns) {
    // A new game's world and a resume's load record with its candidate,
    // handed to a profile that owns nothing else; the leak check of the
    // test run holds the cleanup to freeing all of it.
    Session game(3), save(3);
    SaveFile file(gktest::Tk2ResumableSave().file());
    ASSERT_EQ(tk2_v1_boot_prepare_new_game_world(game.get()), 1);
    ASSERT_EQ(resume(save, file.path), 1);
    auto q = std::make_unique<Tk2BootProfile>();
    tk2_v1_boot_profile_init(q.get());
    // The pointers are moved by hand, so for a few lines two profiles name the same objects. The
    // old owners have to be cleared before anything is released, or the objects would be freed
    // twice.
    q->new_game_world = game.p.profile.new_game_world;
    q->game_load_candidate = save.p.profile.game_load_candidate;
    q->save_load_record = save.p.profile.save_load_record;
    q->load_record_owned = 1;
    game.p.profile.new_game_world = nullptr;
    // The world pointer is already cleared, so this leaves alone the world that q now holds. The
    // destructor releases the same profile once more, so a release must also work on a profile
    // that has nothing left.
    tk2_v1_boot_release_game_session(game.get());  // the new game's candidate
    save.p.profile.game_load_candidate = save.p.profile.save_load_record = nullptr;
    // Cleared together with the pointer: the flag marks the load record as the profile's to free,
    // and save has none any more.
    save.p.profile.load_record_owned = 0;
    tk2_v1_boot_cleanup(q.get());
    // Cleanup must also clear the pointers and the flag, so that the profile does not go on naming
    // freed objects.
    EXPECT_EQ(q->new_game_world, nullptr);
    EXPECT_EQ(q->game_load_candidate, nullptr);
    EXPECT_EQ(q->save_load_record, nullptr);
    EXPECT_EQ(q->load_record_owned, 0);
}
