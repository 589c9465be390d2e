/*
 * Checks that the tick engine turns the same inputs into the same world, either by running two
 * copies side by side or by comparing one unbroken run with a run that is saved, loaded and
 * continued. The ticks run on clones, not on the caller's world. Both checks return 1 for matching
 * hashes and 0 otherwise, and a bad argument or a failed allocation also gives 0, so 0 alone does
 * not prove a difference. Owning pointers release the worlds on each early return.
 */
#include "tk1/world/tk1_determinism.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "tk1/world/tk1_tick.h"
#include "tk1/world/tk1_world.h"
#include "tk1/world/tk1_world_snapshot.h"

namespace {

// A world record from the heap that frees whatever it owns.
struct WorldDeleter {
    void operator()(Tk1World *w) const {
        if (!w) return;
        // The world's contents go first, while the struct that points to them still exists; the
        // struct itself came from calloc, hence free.
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
};
using WorldPtr = std::unique_ptr<Tk1World, WorldDeleter>;

struct ResultDeleter {
    void operator()(Tk1TickResult *r) const { std::free(r); }
};

WorldPtr copy_of(const Tk1World *world) {
    // The block starts zeroed because a failed clone is reset at once, which runs the deleter on a
    // world that may be only partly filled.
    WorldPtr copy(static_cast<Tk1World *>(std::calloc(1, sizeof(Tk1World))));
    if (copy && !tk1_world_clone_with_own_dungeon(world, copy.get())) copy.reset();
    return copy;
}

}  // namespace

int F0892_ORCH_VerifyDeterminism_Compat(const Tk1World *world, const Tk1TickInput *inputs,
                                        int32_t n) {
    if (!world || !inputs || n < 0) return 0;
    WorldPtr a = copy_of(world), b = copy_of(world);
    std::unique_ptr<Tk1TickResult, ResultDeleter> ra(
        static_cast<Tk1TickResult *>(std::malloc(sizeof(Tk1TickResult))));
    std::unique_ptr<Tk1TickResult, ResultDeleter> rb(
        static_cast<Tk1TickResult *>(std::malloc(sizeof(Tk1TickResult))));
    if (!a || !b || !ra || !rb) return 0;
    // Results and hashes are compared after each tick, so a difference is caught where it first
    // shows. A tick that ends play for both copies alike is no mismatch and just stops the loop.
    for (int32_t i = 0; i < n; ++i) {
        const int result_a = F0884_ORCH_AdvanceOneTick_Compat(a.get(), &inputs[i], ra.get());
        const int result_b = F0884_ORCH_AdvanceOneTick_Compat(b.get(), &inputs[i], rb.get());
        if (result_a != result_b || ra->world_hash_after != rb->world_hash_after) return 0;
        if (result_a != TK1_TICK_NORMAL) break;
    }
    uint32_t ha = 0, hb = 0;
    // With n = 0 the loop compares nothing, and this is the only comparison made.
    if (!F0891_ORCH_WorldHash_Compat(a.get(), &ha) || !F0891_ORCH_WorldHash_Compat(b.get(), &hb))
        return 0;
    return ha == hb ? 1 : 0;
}

int F0893_ORCH_VerifyResumeEquivalence_Compat(const Tk1World *world, const Tk1TickInput *inputs,
                                              int32_t n, int32_t split) {
    if (!world || !inputs || n < 0 || split < 0 || split > n) return 0;
    WorldPtr a = copy_of(world), b = copy_of(world);
    if (!a || !b) return 0;
    uint32_t hash_a = 0;
    // A is the unbroken reference run. With n = 10 and split = 4, A takes inputs 0 to 9, B takes 0
    // to 3 and C takes 4 to 9.
    F0885_ORCH_RunNTicks_Compat(a.get(), inputs, n, nullptr, &hash_a);
    const int32_t run = F0885_ORCH_RunNTicks_Compat(b.get(), inputs, split, nullptr, nullptr);

    std::vector<uint8_t> snapshot(F0899_WORLD_SerializedSize_Compat(b.get()));
    size_t written = 0;
    if (snapshot.empty() ||
        tk1_world_snapshot_write(b.get(), snapshot.data(), snapshot.size(), &written) != 1)
        return 0;
    // A fresh world over B's dungeon, with the settings a snapshot does not
    // carry (the host's rule switches and the edition's creature tables).
    WorldPtr c(static_cast<Tk1World *>(std::calloc(1, sizeof(Tk1World))));
    if (!c || !F0881_WORLD_InitDefault_Compat(c.get(), 1)) return 0;
    Tk1World &cw = *c;
    const Tk1World &bw = *b;
    cw.dungeon_header = bw.dungeon_header;
    cw.dungeon_things = bw.dungeon_things;
    cw.dungeon_fingerprint = bw.dungeon_fingerprint;
    cw.dungeon_baseline = bw.dungeon_baseline;
    // Both flags stay 0 so that C is not marked as owner of what it shares with B. C is declared
    // after B and so is destroyed first, while B's dungeon still exists.
    cw.owns_dungeon = 0;
    cw.owns_dungeon_baseline = 0;
    cw.rules_edition_code = bw.rules_edition_code;
    cw.skill_level_policy = bw.skill_level_policy;
    cw.own_creature_profiles = bw.own_creature_profiles;
    std::memcpy(cw.edition_creature_records, bw.edition_creature_records,
                sizeof cw.edition_creature_records);
    std::memcpy(cw.edition_creature_profiles, bw.edition_creature_profiles,
                sizeof cw.edition_creature_profiles);
    cw.atari_st_rules = bw.atari_st_rules;
    cw.later_version_rules = bw.later_version_rules;
    cw.spare_party_from_burns = bw.spare_party_from_burns;
    size_t consumed = 0;
    if (tk1_world_snapshot_read(c.get(), snapshot.data(), written, &consumed) != 1) {
        // The deleter of c also runs on this return, so the borrowed pointers are dropped here
        // just as at the normal end.
        cw.dungeon_header = nullptr;
        cw.dungeon_things = nullptr;
        cw.dungeon_baseline = nullptr;
        return 0;
    }
    uint32_t hash_c = 0;
    // B stopped early when a tick ended play: A did too, at the same tick.
    if (run == split)
        F0885_ORCH_RunNTicks_Compat(c.get(), inputs + split, n - split, nullptr, &hash_c);
    else
        F0891_ORCH_WorldHash_Compat(c.get(), &hash_c);
    // C only borrowed B's dungeon.
    cw.dungeon_header = nullptr;
    cw.dungeon_things = nullptr;
    cw.dungeon_baseline = nullptr;
    return hash_a == hash_c ? 1 : 0;
}
