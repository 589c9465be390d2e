// Title E's script VM: the synthetic SLEV01 against the task header's
// spine and the word statistics, the files the parser leaves pending, the
// receipt, and the rule table's gate: hooks fire nothing on a loaded level,
// and a rule fires only once the gate is open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/zorva_disc_builder.h"
#include "zorva/rules/zorva_script.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Owns a script VM on the heap and initialises it at once, since a load into a VM without init is
// refused. The C functions take get(); the arrow reaches the fields the tests inspect or set by
// hand.
struct Vm {
    std::unique_ptr<ZorvaScriptVm> vm = std::make_unique<ZorvaScriptVm>();
    Vm() { zorva_script_vm_init(vm.get()); }
    ZorvaScriptVm *get() { return vm.get(); }
    ZorvaScriptVm *operator->() { return vm.get(); }
};

Bytes slev() {
    // The builder returns a string; the loader wants unsigned bytes, so they are copied over
    // unchanged.
    const std::string s = gktest::zorva_slev_bin(1);
    return Bytes(s.begin(), s.end());
}

// The handler is a plain function and cannot capture anything, so what it sees goes into this
// global. A test that uses it must clear it first.
std::vector<ZorvaScriptAction> g_seen;
// Keeps a copy of each action and counts through the user pointer, which shows that the pointer
// given with the handler comes back unchanged.
void record(const ZorvaScriptAction *a, void *user) {
    g_seen.push_back(*a);
    ++*static_cast<int *>(user);
}

TEST(ZorvaScriptVm, SyntheticSlevMatchesTheSpine) {
    Vm vm;
    const Bytes b = slev();
    // The last argument says that the source has been verified; with 0 the parser leaves the file
    // pending.
    ASSERT_EQ(zorva_script_vm_load_canonical_level(vm.get(), 1, b.data(), (int32_t)b.size(), 1), 0);
    const ZorvaScriptCodeStats &s = vm->stats;
    EXPECT_EQ(s.present, 1);
    EXPECT_EQ(s.spine_matched, 1);
    EXPECT_EQ(s.spine_length, 36);
    // The file has 2048 bytes, read as two-byte words, hence 1024.
    EXPECT_EQ(s.code_words, 1024);
    EXPECT_EQ(s.first_word, 0x2FE6);
    EXPECT_GT(s.returns, 2);
    EXPECT_GT(s.branches, 0);
    EXPECT_GT(s.indirect_calls, 0);
    EXPECT_GT(s.pc_loads, 2);
    // The first pointer found lies directly behind the 36-byte spine.
    EXPECT_EQ(s.first_pointer_offset, 36);
    EXPECT_EQ(s.first_pointer_value, 0x00204000u);
    const ZorvaScriptTaskHeader &h = vm->header;
    EXPECT_EQ(h.immediate, 2);
    EXPECT_EQ(h.first.matched, 1);
    EXPECT_EQ(h.first.displacement, 0x10);
    // Both loads point behind the spine, to offsets 72 and 44, and the values are the 32-bit
    // pointers stored there.
    EXPECT_EQ(h.first.target_offset, 72);
    EXPECT_EQ(h.first.target_value, 0x00204800u);
    EXPECT_EQ(h.second.instruction_offset, 32);
    EXPECT_EQ(h.second.target_offset, 44);
    EXPECT_EQ(h.second.target_value, 0x00204900u);
    EXPECT_EQ(h.return_offset, 28);
    EXPECT_EQ(h.delay_slot_word, 0x6EF6);

    ZorvaScriptRuntimeReceipt r;
    ASSERT_EQ(zorva_script_vm_runtime_receipt(vm.get(), &r), 0);
    // A complete match of the spine does not make the level runnable: the receipt still reports it
    // as blocked, and carries the parsed header along.
    EXPECT_EQ(r.status, 2);
    EXPECT_STREQ(zorva_script_runtime_status_name(r.status), "blocked-unsupported-format");
    EXPECT_EQ(r.blocked, 1);
    EXPECT_EQ(r.source_bytes, 2048);
    EXPECT_NE(r.fingerprint, 0u);
    EXPECT_EQ(r.header.first.target_value, 0x00204800u);
}

TEST(ZorvaScriptVm, FilesTheParserLeavesPending) {
    const Bytes good = slev();
    // Returns the good file with one byte replaced, so each case departs from it in a single
    // place.
    auto with = [&](size_t at, uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    // The first three cases stop before any statistics are taken: too short, an odd number of
    // bytes, or not verified. The other five are counted but fail the spine.
    const struct {
        const char *what;
        Bytes bytes;
        int verified;
        int stats, spine;
    } cases[] = {
        {"63 bytes", Bytes(good.begin(), good.begin() + 63), 1, 0, 0},
        {"odd length", Bytes(good.begin(), good.begin() + 101), 1, 0, 0},
        {"not verified", good, 0, 0, 0},
        {"displacement 6", with(5, 6), 1, 1, 0},
        {"a spine byte", with(7, 0x24), 1, 1, 0},
        {"no immediate at 2", with(2, 0x14), 1, 1, 0},
        {"a target past the end", with(33, 0xFF), 1, 1, 0},
        {"a target without a pointer", with(72, 0x01), 1, 1, 0},
    };
    for (const auto &c : cases) {
        Vm vm;
        // The load returns 0 for all of these. A caller has to read the stats and the header to
        // learn whether the file was understood.
        ASSERT_EQ(zorva_script_vm_load_canonical_level(vm.get(), 2, c.bytes.data(), (int32_t)c.bytes.size(), c.verified),
                  0);
        EXPECT_EQ(vm->stats.present, c.stats) << c.what;
        EXPECT_EQ(vm->stats.spine_matched, c.spine) << c.what;
        // A partial match is not kept. Even where just a byte of the second load at offset 32 was
        // changed, the first is reported as unmatched with offset -1.
        EXPECT_EQ(vm->header.first.matched, 0) << c.what;
        EXPECT_EQ(vm->header.first.target_offset, -1) << c.what;
        EXPECT_EQ(vm->source_present, 1) << c.what;
    }
    // Level 16 is refused and changes nothing.
    Vm vm;
    ASSERT_EQ(zorva_script_vm_load_canonical_level(vm.get(), 3, good.data(), (int32_t)good.size(), 1), 0);
    EXPECT_EQ(zorva_script_vm_load_canonical_level(vm.get(), 16, good.data(), 64, 1), -1);
    EXPECT_EQ(vm->level, 3);
    // The size is still that of level 3, so the level number is checked before any state is
    // replaced.
    EXPECT_EQ(vm->source_bytes, 2048);
    // No source: "no-source"; unloaded: no level.
    ASSERT_EQ(zorva_script_vm_load_level(vm.get(), 4, nullptr, 0), 0);
    ZorvaScriptRuntimeReceipt r;
    zorva_script_vm_runtime_receipt(vm.get(), &r);
    EXPECT_EQ(r.status, 3);
    EXPECT_STREQ(zorva_script_runtime_status_name(r.status), "no-source");
    EXPECT_EQ(r.fingerprint, 0u);
    // A level loaded without a source still counts as loaded, with its number set; unloading is
    // what puts the number back to -1.
    zorva_script_vm_unload(vm.get());
    EXPECT_EQ(vm->level, -1);
    // Zeroed and without init: the receipt can still be read, with status 0, but a load is
    // refused.
    ZorvaScriptVm never{};
    zorva_script_vm_runtime_receipt(&never, &r);
    EXPECT_EQ(r.status, 0);
    EXPECT_STREQ(zorva_script_runtime_status_name(9), "unknown");
    EXPECT_EQ(zorva_script_vm_runtime_receipt(vm.get(), nullptr), -1);
    EXPECT_EQ(zorva_script_vm_load_level(&never, 1, nullptr, 0), -1);
}

TEST(ZorvaScriptVm, HooksFireOnlyThroughTheOpenGate) {
    Vm vm;
    int calls = 0;
    g_seen.clear();
    zorva_script_vm_set_handler(vm.get(), record, &calls);
    const Bytes b = slev();
    ASSERT_EQ(zorva_script_vm_load_canonical_level(vm.get(), 1, b.data(), (int32_t)b.size(), 1), 0);
    // Loading a level adds no rules, so the hooks below have nothing to match, whatever the gate
    // says.
    EXPECT_EQ(vm->rule_count, 0);
    EXPECT_EQ(zorva_script_on_party_move(vm.get(), 1, 2, 1), 0);
    EXPECT_EQ(zorva_script_on_level_load(vm.get(), 1), 0);
    EXPECT_EQ(zorva_script_on_door_change(vm.get(), 1, 2, 1), 0);
    EXPECT_EQ(calls, 0);

    // A rule placed by hand still waits for the gate the parser never opens.
    ZorvaScriptRule rule{};
    rule.id = 7;
    rule.enabled = 1;
    rule.once = 1;
    rule.condition = ZORVA_SCRIPT_COND_PARTY_MOVE;
    // The keys are compared with the hook's arguments in order: x, y and level.
    rule.keys[0] = 3;
    rule.keys[1] = 4;
    rule.keys[2] = 1;
    rule.action = ZorvaScriptAction{ZORVA_SCRIPT_ACT_TELEPORT, 9, 9, 0, 2, 0, 0, 0};
    vm->rules[0] = rule;
    vm->rules[1] = rule;
    // The second rule differs in its id and its x, so a move to (3, 4) cannot set it off and
    // exactly one rule is expected to fire.
    vm->rules[1].id = 8;
    vm->rules[1].keys[0] = 5;
    vm->rule_count = 2;
    EXPECT_EQ(zorva_script_on_party_move(vm.get(), 3, 4, 1), 0);
    // The same move that gave 0 with the gate closed fires now. The call for level 2 comes first,
    // to show that a failed match does not use up a once-only rule.
    vm->gate = ZorvaScriptGate{{1, 1, 1}, 0, 1};
    EXPECT_EQ(zorva_script_on_party_move(vm.get(), 3, 4, 2), 0);  // another level
    EXPECT_EQ(zorva_script_on_party_move(vm.get(), 3, 4, 1), 1);
    EXPECT_EQ(zorva_script_on_party_move(vm.get(), 3, 4, 1), 0);  // once only
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].code, ZORVA_SCRIPT_ACT_TELEPORT);
    EXPECT_EQ(g_seen[0].level, 2);
    // Firing by id skips the condition: rule 8 waits for x 5, but no move is made. An id that is
    // not in the table gives 0.
    EXPECT_EQ(zorva_script_vm_fire_rule(vm.get(), 8), 1);  // whatever its condition
    EXPECT_EQ(zorva_script_vm_fire_rule(vm.get(), 99), 0);
    EXPECT_EQ(calls, 2);
    vm->rules[1].enabled = 0;
    // The once flag is cleared too, because this rule has already fired; the 0 can then come from
    // the disabled flag alone.
    vm->rules[1].once = 0;
    EXPECT_EQ(zorva_script_vm_fire_rule(vm.get(), 8), 0);
}

}  // namespace
