// Title E's level scripts. Each level's SLEV%02d.BIN is SH-2 code the
// engine does not run: the script VM fingerprints it, recognises its fixed
// task header and counts its instruction words for the receipts, and keeps
// a rule table with the event hooks the engine calls and an action handler
// the engine installs. The loader creates no rules and the firing gate
// needs parse results the parser never produces, so no hook fires an
// action. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int { ZORVA_SCRIPT_MAX_RULES = 256, ZORVA_SCRIPT_SPINE = 36 };

enum : int32_t {
    ZORVA_SCRIPT_COND_PARTY_MOVE = 1,
    ZORVA_SCRIPT_COND_CHAMPION_ITEM = 2,
    ZORVA_SCRIPT_COND_LEVEL_LOAD = 3,
    ZORVA_SCRIPT_COND_CREATURE_DEAD = 4,
    ZORVA_SCRIPT_COND_DOOR_CHANGE = 5,
    ZORVA_SCRIPT_COND_ITEM_USED = 6,
};

enum : int32_t {
    ZORVA_SCRIPT_ACT_TELEPORT = 10,
    ZORVA_SCRIPT_ACT_SPAWN = 11,
    ZORVA_SCRIPT_ACT_SET_SQUARE = 12,
    ZORVA_SCRIPT_ACT_PLAY_SOUND = 13,
    ZORVA_SCRIPT_ACT_TRIGGER_DOOR = 14,
    ZORVA_SCRIPT_ACT_GIVE_ITEM = 15,
    ZORVA_SCRIPT_ACT_AWARD_XP = 16,
    ZORVA_SCRIPT_ACT_MESSAGE = 17,
    ZORVA_SCRIPT_ACT_SET_FLAG = 18,
    ZORVA_SCRIPT_ACT_END_GAME = 19,
};

enum : int32_t {
    ZORVA_SCRIPT_STATUS_MISSING = 0,
    ZORVA_SCRIPT_STATUS_READY_PARSED = 1,
    ZORVA_SCRIPT_STATUS_BLOCKED_UNSUPPORTED = 2,
    ZORVA_SCRIPT_STATUS_NO_SOURCE = 3,
};

struct ZorvaScriptAction {
    int32_t code;
    int32_t x, y, value, level, item, message, flag;
};

struct ZorvaScriptRule {
    int32_t id;
    int32_t enabled;
    int32_t once;
    int32_t fired;
    int32_t condition;
    int32_t keys[3];
    int32_t spare[3];
    ZorvaScriptAction action;
};

struct ZorvaScriptGate {
    int32_t words[3];
    int32_t spare;
    int32_t count;
};

struct ZorvaScriptCodeStats {
    int32_t present;
    int32_t spine_matched;
    int32_t spine_length;  // 36
    int32_t code_words;
    int32_t first_word;
    int32_t returns;
    int32_t branches;
    int32_t immediates;
    int32_t indirect_calls;
    int32_t pc_loads;
    int32_t pointers;  // 0x0020xxxx work-RAM values
    int32_t first_pointer_offset;
    uint32_t first_pointer_value;
    uint32_t last_pointer_value;
    uint16_t word_sum;
};

struct ZorvaScriptPcLoad {
    int32_t matched;
    int32_t instruction_offset;
    int32_t displacement;
    int32_t target_offset;
    uint32_t target_value;
};

struct ZorvaScriptTaskHeader {
    int32_t immediate;
    ZorvaScriptPcLoad first, second;
    int32_t return_size;
    int32_t return_offset;
    int32_t delay_slot_offset;
    int32_t delay_slot_word;
};

typedef void (*ZorvaScriptHandler)(const ZorvaScriptAction *action, void *user);

struct ZorvaScriptVm {
    int32_t debug;
    ZorvaScriptRule rules[ZORVA_SCRIPT_MAX_RULES];
    int32_t rule_count;
    int32_t initialised;
    int32_t level;
    int32_t verified;
    int32_t source_present;
    int32_t source_bytes;
    uint64_t fingerprint;
    ZorvaScriptGate gate;
    ZorvaScriptCodeStats stats;
    ZorvaScriptTaskHeader header;
    ZorvaScriptHandler handler;
    void *user;
};

struct ZorvaScriptRuntimeReceipt {
    int32_t status;
    int32_t level;
    int32_t verified;
    int32_t source_present;
    int32_t source_bytes;
    int32_t reserved0;
    uint64_t fingerprint;
    ZorvaScriptGate gate;
    ZorvaScriptCodeStats stats;
    ZorvaScriptTaskHeader header;
    int32_t rule_count;
    int32_t blocked;
    int32_t reserved1;
};

void zorva_script_vm_init(ZorvaScriptVm *vm);
void zorva_script_vm_init_with_debug(ZorvaScriptVm *vm, int debug);
void zorva_script_vm_set_handler(ZorvaScriptVm *vm, ZorvaScriptHandler handler, void *user);
// 0; -1 for a missing or uninitialised VM or a level above 15.
int zorva_script_vm_load_canonical_level(ZorvaScriptVm *vm, int32_t level, const uint8_t *bytes, int32_t count,
                                         int verified);
int zorva_script_vm_load_level(ZorvaScriptVm *vm, int32_t level, const uint8_t *bytes, int32_t count);
void zorva_script_vm_unload(ZorvaScriptVm *vm);
int zorva_script_vm_runtime_receipt(const ZorvaScriptVm *vm, ZorvaScriptRuntimeReceipt *out);
const char *zorva_script_runtime_status_name(int32_t status);

// The hooks: each fires every matching rule and answers how many fired.
int zorva_script_on_party_move(ZorvaScriptVm *vm, int32_t x, int32_t y, int32_t level);
int zorva_script_on_champion_item(ZorvaScriptVm *vm, int32_t item);
int zorva_script_on_level_load(ZorvaScriptVm *vm, int32_t level);
int zorva_script_on_creature_dead(ZorvaScriptVm *vm, int32_t creature);
int zorva_script_on_door_change(ZorvaScriptVm *vm, int32_t x, int32_t y, int changed);
int zorva_script_on_item_used(ZorvaScriptVm *vm, int32_t item);
int zorva_script_vm_fire_rule(ZorvaScriptVm *vm, int32_t rule_id);
// 1 when the rule fired.
int zorva_fire_rule_action(ZorvaScriptVm *vm, ZorvaScriptRule *rule);
void zorva_script_vm_dump(const ZorvaScriptVm *vm);
