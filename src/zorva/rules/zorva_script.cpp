/*
 * Summarises one level's script bytes in a ZorvaScriptVm and fires the rules that match game
 * events. Loading clears the previous level, fingerprints the bytes and, for a verified source,
 * gathers word statistics and checks the task header; the bytes themselves are not kept. The event
 * functions search the rules through run_hook, and they and the call that fires by id all end in
 * zorva_fire_rule_action, which decides whether a rule may run and passes its action to the
 * handler. The vm must be initialised before a load, and the handler set after that, because
 * initialising wipes it.
 */
#include "zorva/rules/zorva_script.h"

#include <cstdio>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "shared/media/containers/zorva_prs3.h"

namespace {

// The task header's fixed bytes; -1 marks the free positions 2-5 and 32-35.
constexpr int k_spine[ZORVA_SCRIPT_SPINE] = {0x2F, 0xE6, -1,   -1,   -1,   -1,   0x34, 0x23, 0x4F,
                                             0x22, 0x7F, 0xFC, 0x2F, 0x52, 0x8D, 0x02, 0x23, 0x42,
                                             0x44, 0x11, 0x89, 0x04, 0xE0, 0xFF, 0x7F, 0x04, 0x4F,
                                             0x26, 0x00, 0x0B, 0x6E, 0xF6, -1,   -1,   -1,   -1};

// Offsets start at -1 because 0 is a real position in the source, so a reader can tell "not found"
// from "at the start".
void clear_parse(ZorvaScriptVm *vm) {
    vm->gate = ZorvaScriptGate{};
    vm->stats = ZorvaScriptCodeStats{};
    vm->stats.first_pointer_offset = -1;
    ZorvaScriptTaskHeader &h = vm->header;
    h = ZorvaScriptTaskHeader{};
    h.first.instruction_offset = h.first.target_offset = -1;
    h.second.instruction_offset = h.second.target_offset = -1;
    h.return_offset = h.delay_slot_offset = -1;
}

// Leaves initialised, debug, handler and user alone, so these survive loading and unloading a
// level.
void clear_state(ZorvaScriptVm *vm) {
    std::memset(vm->rules, 0, sizeof vm->rules);
    vm->rule_count = 0;
    vm->level = -1;
    vm->verified = 0;
    vm->source_present = 0;
    vm->source_bytes = 0;
    vm->fingerprint = 0;
    clear_parse(vm);
}

// Needs at least two bytes, as the first word is read before the loop. Words are classed by bit
// pattern alone, so data that looks like an instruction is counted too.
void collect_stats(ZorvaScriptVm *vm, const uint8_t *b, size_t n) {
    ZorvaScriptCodeStats &s = vm->stats;
    s.present = 1;
    s.spine_length = ZORVA_SCRIPT_SPINE;
    s.code_words = (int32_t)(n / 2);
    s.first_word = gk_be16(b);
    for (size_t i = 0; i + 1 < n; i += 2) {
        const uint16_t w = gk_be16(b + i);
        const unsigned top = w >> 12;
        // The sum is cut to 16 bits and wraps: 0xFFFF plus 2 gives 1.
        s.word_sum = (uint16_t)(s.word_sum + w);
        if (w == 0x000B) s.returns++;
        if (top == 0xA || top == 0xB) s.branches++;
        if (top == 0xE) s.immediates++;
        // The mask ignores the second hex digit, so 0x410B and 0x4E0B both count.
        if ((w & 0xF0FF) == 0x400B) s.indirect_calls++;
        if (top == 0x9 || top == 0xD) s.pc_loads++;
        // A word of 0x0020 is taken as the upper half of a 32-bit pointer, if four bytes remain.
        // The scan still moves on by one word, so the lower half is also classed as a word of its
        // own.
        if (w == 0x0020 && i + 4 <= n) {
            const uint32_t v = gk_be32(b + i);
            if (s.pointers++ == 0) {
                s.first_pointer_offset = (int32_t)i;
                s.first_pointer_value = v;
            }
            s.last_pointer_value = v;
        }
    }
}

// Reads up to byte 35, so the caller must pass at least 36 bytes. The header is filled only after
// every check has passed; a failure leaves the cleared values in place.
bool parse_task_header(ZorvaScriptVm *vm, const uint8_t *b, size_t n) {
    for (int i = 0; i < ZORVA_SCRIPT_SPINE; ++i) {
        if (k_spine[i] >= 0 && b[i] != k_spine[i]) return false;
    }
    // The spine leaves these bytes free, so their upper halves are checked here. b[5] must exceed
    // 6 to keep the first target clear of the 36-byte header: 7 gives 7 * 4 + 8 = 36, while 6
    // would give 32.
    if ((b[2] >> 4) != 0xE || (b[4] >> 4) != 0xD || (b[32] >> 4) != 0xD || b[5] <= 6) return false;
    // Each displacement counts four-byte units from four bytes past its own load, at 4 and 32. The
    // second target starts at 36 even for a displacement of 0, so it needs no lower limit.
    const size_t t1 = (size_t)b[5] * 4 + 8, t2 = (size_t)b[33] * 4 + 36;
    if (t1 + 4 > n || t2 + 4 > n) return false;
    if (gk_be16(b + t1) != 0x0020 || gk_be16(b + t2) != 0x0020) return false;
    ZorvaScriptTaskHeader &h = vm->header;
    h.immediate = b[3];
    h.first = ZorvaScriptPcLoad{1, 4, b[5], (int32_t)t1, gk_be32(b + t1)};
    h.second = ZorvaScriptPcLoad{1, 32, b[33], (int32_t)t2, gk_be32(b + t2)};
    h.return_size = 2;
    // Bytes 28 and 29 are fixed by the spine as 0x000B, the word collect_stats counts as a return;
    // the delay slot is the word after it.
    h.return_offset = 28;
    h.delay_slot_offset = 30;
    h.delay_slot_word = gk_be16(b + 30);
    vm->stats.spine_matched = 1;
    return true;
}

// Bit k of mask decides whether key k is compared: 7 compares all three, 3 the first two and 4
// only the third. Keys left out may hold anything.
bool matches(const ZorvaScriptRule &r, int32_t condition, const int32_t *keys, int mask) {
    if (r.condition != condition) return false;
    for (int k = 0; k < 3; ++k) {
        if ((mask >> k) & 1 && r.keys[k] != keys[k]) return false;
    }
    return true;
}

// Fires every rule of the condition whose chosen keys match; the count is
// read again after each firing, as a handler may change the table.
int run_hook(ZorvaScriptVm *vm, int32_t condition, int32_t k1, int32_t k2, int32_t k3, int mask) {
    if (!vm || !vm->initialised) return 0;
    const int32_t keys[3] = {k1, k2, k3};
    int fired = 0;
    for (int32_t i = 0; i < vm->rule_count && i < ZORVA_SCRIPT_MAX_RULES; ++i) {
        if (matches(vm->rules[i], condition, keys, mask)) fired += zorva_fire_rule_action(vm, &vm->rules[i]);
    }
    return fired;
}

// Used only when debug is on and no handler is set.
void print_action(const ZorvaScriptAction &a) {
    switch (a.code) {
    case ZORVA_SCRIPT_ACT_TELEPORT: std::printf("  [SCRIPT] TELEPORT to (%d,%d) level %d\n", a.x, a.y, a.level); break;
    case ZORVA_SCRIPT_ACT_SPAWN: std::printf("  [SCRIPT] SPAWN creature at (%d,%d) level %d\n", a.x, a.y, a.level); break;
    case ZORVA_SCRIPT_ACT_SET_SQUARE: std::printf("  [SCRIPT] SET_SQUARE (%d,%d) = %d\n", a.x, a.y, a.value); break;
    case ZORVA_SCRIPT_ACT_PLAY_SOUND: std::printf("  [SCRIPT] PLAY_SOUND id=%d\n", a.value); break;
    case ZORVA_SCRIPT_ACT_TRIGGER_DOOR:
        std::printf("  [SCRIPT] TRIGGER_DOOR (%d,%d) value=%d\n", a.x, a.y, a.value);
        break;
    case ZORVA_SCRIPT_ACT_GIVE_ITEM: std::printf("  [SCRIPT] GIVE_ITEM id=%d to party\n", a.item); break;
    case ZORVA_SCRIPT_ACT_AWARD_XP: std::printf("  [SCRIPT] AWARD_XP %d to party\n", a.value); break;
    case ZORVA_SCRIPT_ACT_MESSAGE: std::printf("  [SCRIPT] DISPLAY_MESSAGE id=%d\n", a.message); break;
    case ZORVA_SCRIPT_ACT_SET_FLAG: std::printf("  [SCRIPT] SET_FLAG %d = %d\n", a.flag, a.value); break;
    case ZORVA_SCRIPT_ACT_END_GAME: std::printf("  [SCRIPT] END_GAME triggered\n"); break;
    default: std::printf("  [SCRIPT] Unknown action opcode 0x%02x\n", (unsigned)a.code); break;
    }
}

}  // namespace

void zorva_script_vm_init_with_debug(ZorvaScriptVm *vm, int debug) {
    if (!vm) return;
    std::memset(vm, 0, sizeof *vm);
    vm->debug = debug != 0;
    vm->initialised = 1;
    // Runs after the wipe because some empty values are -1, not zero.
    clear_state(vm);
}

void zorva_script_vm_init(ZorvaScriptVm *vm) { zorva_script_vm_init_with_debug(vm, 0); }

void zorva_script_vm_set_handler(ZorvaScriptVm *vm, ZorvaScriptHandler handler, void *user) {
    if (!vm) return;
    vm->handler = handler;
    vm->user = user;
}

int zorva_script_vm_load_canonical_level(ZorvaScriptVm *vm, int32_t level, const uint8_t *bytes, int32_t count,
                                         int verified) {
    // A refusal here comes before clear_state, so the level already loaded stays as it was.
    if (!vm || !vm->initialised || level > 15) return -1;
    clear_state(vm);
    vm->level = level;
    // Null bytes or a count of zero or less still load, as a level without a source, and return 0.
    vm->source_present = bytes && count > 0;
    vm->source_bytes = vm->source_present ? count : 0;
    vm->fingerprint = vm->source_present ? zorva_v1_fnv1a64(bytes, (size_t)count) : 0;
    vm->verified = verified != 0;
    const char *parser = "pending";
    // The minimum of 64 bytes covers all fixed reads in parse_task_header, and an even count means
    // whole 16-bit words. A source that fails this test keeps its fingerprint but gets no
    // statistics, and without them no rule can fire.
    if (vm->source_present && vm->verified && count >= 64 && !(count & 1)) {
        collect_stats(vm, bytes, (size_t)count);
        // A header that does not match is no load error: the statistics stay, spine_matched
        // remains clear and the function still returns 0.
        if (parse_task_header(vm, bytes, (size_t)count)) parser = "task-header";
    }
    if (vm->debug)
        std::printf("Zorva script VM: level %d source=%d verified=%d bytes=%d parser=%s rules=%d\n", (int)level,
                    (int)vm->source_present, (int)vm->verified, (int)vm->source_bytes, parser, 0);
    return 0;
}

int zorva_script_vm_load_level(ZorvaScriptVm *vm, int32_t level, const uint8_t *bytes, int32_t count) {
    // Passes the source as unverified, so it is fingerprinted but not parsed, and its rules cannot
    // fire.
    return zorva_script_vm_load_canonical_level(vm, level, bytes, count, 0);
}

void zorva_script_vm_unload(ZorvaScriptVm *vm) {
    if (vm) clear_state(vm);
}

// Fails only for a null out. Without an initialised vm the receipt is still reset, with level -1,
// so the caller never reads old contents.
int zorva_script_vm_runtime_receipt(const ZorvaScriptVm *vm, ZorvaScriptRuntimeReceipt *out) {
    if (!out) return -1;
    *out = ZorvaScriptRuntimeReceipt{};
    out->level = -1;
    if (!vm || !vm->initialised) return 0;
    out->status = vm->source_present ? ZORVA_SCRIPT_STATUS_BLOCKED_UNSUPPORTED : ZORVA_SCRIPT_STATUS_NO_SOURCE;
    out->level = vm->level;
    out->verified = vm->verified;
    out->source_present = vm->source_present;
    out->source_bytes = vm->source_bytes;
    out->fingerprint = vm->fingerprint;
    out->gate = vm->gate;
    out->stats = vm->stats;
    out->header = vm->header;
    out->rule_count = vm->rule_count;
    out->blocked = vm->source_present ? 1 : 0;
    return 0;
}

const char *zorva_script_runtime_status_name(int32_t status) {
    switch (status) {
    case 0: return "missing";
    case 1: return "ready-parsed";
    case 2: return "blocked-unsupported-format";
    case 3: return "no-source";
    default: return "unknown";
    }
}

int zorva_script_on_party_move(ZorvaScriptVm *vm, int32_t x, int32_t y, int32_t level) {
    // All three keys must match, the level being the third.
    return run_hook(vm, ZORVA_SCRIPT_COND_PARTY_MOVE, x, y, level, 7);
}
int zorva_script_on_champion_item(ZorvaScriptVm *vm, int32_t item) {
    // A single value travels as the third key; the two zeros are placeholders that mask 4 leaves
    // out of the comparison.
    return run_hook(vm, ZORVA_SCRIPT_COND_CHAMPION_ITEM, 0, 0, item, 4);
}
int zorva_script_on_level_load(ZorvaScriptVm *vm, int32_t level) {
    return run_hook(vm, ZORVA_SCRIPT_COND_LEVEL_LOAD, 0, 0, level, 4);
}
int zorva_script_on_creature_dead(ZorvaScriptVm *vm, int32_t creature) {
    return run_hook(vm, ZORVA_SCRIPT_COND_CREATURE_DEAD, 0, 0, creature, 4);
}
int zorva_script_on_door_change(ZorvaScriptVm *vm, int32_t x, int32_t y, int changed) {
    // Mask 3 compares only x and y, so a rule's third key has no effect here.
    return changed ? run_hook(vm, ZORVA_SCRIPT_COND_DOOR_CHANGE, x, y, 0, 3) : 0;
}
int zorva_script_on_item_used(ZorvaScriptVm *vm, int32_t item) {
    return run_hook(vm, ZORVA_SCRIPT_COND_ITEM_USED, 0, 0, item, 4);
}

// Skips the condition and key tests, but zorva_fire_rule_action still applies its own. Only the
// first rule with this id is tried; later duplicates are not reached.
int zorva_script_vm_fire_rule(ZorvaScriptVm *vm, int32_t rule_id) {
    if (!vm) return 0;
    for (int32_t i = 0; i < vm->rule_count && i < ZORVA_SCRIPT_MAX_RULES; ++i) {
        if (vm->rules[i].id == rule_id) return zorva_fire_rule_action(vm, &vm->rules[i]);
    }
    return 0;
}

int zorva_fire_rule_action(ZorvaScriptVm *vm, ZorvaScriptRule *rule) {
    if (!vm || !rule) return 0;
    const ZorvaScriptGate &g = vm->gate;
    // Every one of these must hold before a rule runs: a verified source with statistics, three
    // nonzero gate words, a positive gate count and an enabled rule. A once rule is also refused
    // after its first firing.
    if (!vm->source_present || !vm->verified || !vm->stats.present || !g.words[0] || !g.words[1] || !g.words[2] ||
        g.count <= 0 || !rule->enabled || (rule->once && rule->fired))
        return 0;
    // The handler gets a pointer to the action inside the rule itself, not a copy. With neither
    // handler nor debug nothing is carried out, yet the rule still counts as fired and 1 is
    // returned.
    if (vm->handler)
        vm->handler(&rule->action, vm->user);
    else if (vm->debug)
        print_action(rule->action);
    rule->fired++;
    return 1;
}

void zorva_script_vm_dump(const ZorvaScriptVm *vm) {
    if (!vm || !vm->debug) return;
    std::printf("Script VM: %d rules (level %d)\n", (int)vm->rule_count, (int)vm->level);
    for (int32_t i = 0; i < vm->rule_count && i < ZORVA_SCRIPT_MAX_RULES; ++i) {
        const ZorvaScriptRule &r = vm->rules[i];
        std::printf("  Rule %d: cond=0x%02x action=0x%02x enabled=%d fired=%d once=%d\n", (int)r.id,
                    (unsigned)r.condition, (unsigned)r.action.code, (int)r.enabled, (int)r.fired, (int)r.once);
    }
}
