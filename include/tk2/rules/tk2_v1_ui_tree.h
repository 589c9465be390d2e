// Title C's interface predicate tree: which buttons and click zones are live
// follows from the game state through a tree whose branches apply one of
// twelve predicates to their children and whose leaves name interface event
// entries. Also the reset of pending interface events when another tree is
// chosen, the click rectangles, and the adjustment of a click on the
// champion row or the action hands before it is acted on.
#pragma once
#include <cstdint>

#include "tk2/rules/tk2_v1_eventqueue.h"

// The values the predicates read; the comment gives the byte position of
// each field in the original's record.
struct Tk2UiPredicateState {
    uint8_t game_ended;        // 0, predicate 1
    uint8_t value1;            // 1, predicate 2
    uint8_t value2;            // 2, predicate 3
    uint8_t unused3;           // 3
    int16_t words[4];          // 4, predicate 4
    uint8_t sides[4];          // 12, predicates 5 and 7 (bit 7 makes them false)
    uint8_t rotation;          // 16
    uint8_t value17;           // 17, predicate 6
    uint8_t selector;          // 18, predicates 7-10 (0 = none)
    uint8_t value19;           // 19, predicates 8 and 10
    uint8_t selector_bits[4];  // 20, predicate 9
    int16_t sign_word;         // 24, predicate 10
    uint8_t value26;           // 26, predicate 11
    uint8_t unused27;
};
void tk2_v1_wmproject_ui_predicate_state_init(Tk2UiPredicateState *state);

struct Tk2UiTreeNode {
    uint8_t kind;   // bit 7 branch; bits 0-6 the predicate for its children
    uint8_t value;  // what the parent's predicate tests
    uint16_t word;  // branch: child-list offset; leaf: event entry index
};
struct Tk2UiEventEntry {
    uint8_t bytes[8];  // byte 6: bit 7 active, bit 6 marked, bits 0-5 action record (one-based)
};
struct Tk2UiActionRecord {
    uint8_t change;   // 0x10 activated, 0x20 deactivated during a selection
    uint8_t left;     // 1 when the entry became inactive
    uint8_t entered;  // 1 when it became active
};

enum {
    TK2_UI_ERR_MISSING = 1,
    TK2_UI_ERR_UNKNOWN_PREDICATE = 2,
    TK2_UI_ERR_VALUE = 4,  // a value the predicate cannot index with
    TK2_UI_ERR_BAD_CHILD = 8,
    TK2_UI_ERR_LIST_END = 16,
    TK2_UI_ERR_LEAF = 32,
    TK2_UI_ERR_TOO_DEEP = 64,
    TK2_UI_ERR_PREDICATE = 128,
    TK2_UI_ERR_TREE = 256,
    TK2_UI_ERR_ACTION = 512,
};

struct Tk2UiPredicateReceipt {
    int32_t valid, errors, predicate;
    uint8_t kind, value;
    uint16_t word;
    int32_t result;
    uint32_t check;
};
// 1 true; 0 false or error (the receipt says which).
int tk2_v1_wmproject_1031_dispatch_predicate(int n, const Tk2UiPredicateState *state,
                                             const Tk2UiTreeNode *node,
                                             Tk2UiPredicateReceipt *receipt);
int tk2_v1_wmproject_return_1(const Tk2UiPredicateState *state, const Tk2UiTreeNode *node);
int tk2_v1_wmproject_is_game_ended(const Tk2UiPredicateState *state, const Tk2UiTreeNode *node);
int tk2_v1_wmproject_1031_0023(const Tk2UiPredicateState *state, const Tk2UiTreeNode *node);
int tk2_v1_wmproject_1031_003e(const Tk2UiPredicateState *state, const Tk2UiTreeNode *node);
int tk2_v1_wmproject_1031_007b(const Tk2UiPredicateState *state, const Tk2UiTreeNode *node);
int tk2_v1_wmproject_1031_009e(const Tk2UiPredicateState *state, const Tk2UiTreeNode *node);
int tk2_v1_wmproject_1031_00c5(const Tk2UiPredicateState *state, const Tk2UiTreeNode *node);
int tk2_v1_wmproject_1031_00f3(const Tk2UiPredicateState *state, const Tk2UiTreeNode *node);
int tk2_v1_wmproject_1031_012d(const Tk2UiPredicateState *state, const Tk2UiTreeNode *node);
int tk2_v1_wmproject_1031_014f(const Tk2UiPredicateState *state, const Tk2UiTreeNode *node);
int tk2_v1_wmproject_1031_0184(const Tk2UiPredicateState *state, const Tk2UiTreeNode *node);
int tk2_v1_wmproject_1031_01ba(const Tk2UiPredicateState *state, const Tk2UiTreeNode *node);

struct Tk2UiTree {
    const Tk2UiTreeNode *nodes;
    int32_t node_count;
    const uint8_t *child_bytes;
    int32_t byte_count;
    Tk2UiEventEntry *entries;
    int32_t entry_count;
};

struct Tk2UiWalkStats {
    uint16_t visited, marked, branches, failed;
    int32_t errors;
    int32_t last_predicate, last_child;
};
struct Tk2UiChildListReceipt {
    int32_t valid, first_child, end_bit;
};
// The first child of a branch's list and whether its byte ends the list.
int tk2_v1_wmproject_1031_023b_child_list(const uint8_t *child_bytes, int32_t byte_count,
                                          const Tk2UiTreeNode *node,
                                          Tk2UiChildListReceipt *receipt);
// 1 when the parent's whole child list was walked.
int tk2_v1_wmproject_1031_027e_walk(const Tk2UiPredicateState *state, const Tk2UiTreeNode *parent,
                                    const Tk2UiTree *tree, int depth, Tk2UiWalkStats *stats);
struct Tk2UiTraverseReceipt {
    int32_t ok;
    Tk2UiWalkStats stats;
    uint32_t entries_check;
};
int tk2_v1_wmproject_1031_027e_traverse(const Tk2UiPredicateState *state, const Tk2UiTreeNode *root,
                                        const Tk2UiTree *tree, Tk2UiTraverseReceipt *receipt);

struct Tk2UiRuntimeState {
    uint8_t deferred_pending;
    Tk2UiEvent deferred;
    Tk2UiEvent ring[TK2_UI_EVENT_SLOTS];
    uint8_t head, tail, count;
    uint8_t reset_byte;
    uint16_t selected_tree;
    int32_t reset_word;  // -1 after a reset
    uint8_t reset_area[8];
};
struct Tk2UiResetReceipt {
    int32_t ok, count_before, count_after, dropped, deferred_appended;
    uint32_t check;
};
int tk2_v1_wmproject_1031_098e_reset_events(Tk2UiRuntimeState *rt, Tk2UiResetReceipt *receipt);

struct Tk2UiSelectReceipt {
    int32_t ok, errors, reset;
    int32_t entries, activated, deactivated, records_entered, records_left;
    uint32_t entries_check, records_check;
};
int tk2_v1_wmproject_1031_0541_select_tree(Tk2UiRuntimeState *rt, const Tk2UiPredicateState *state,
                                           int tree_id, const Tk2UiTreeNode *roots,
                                           int32_t root_count, const Tk2UiTree *tree,
                                           Tk2UiActionRecord *records, int32_t record_count,
                                           Tk2UiSelectReceipt *receipt);

struct Tk2UiRect {
    int16_t x, y, width, height;
};
struct Tk2UiPoint {
    int16_t x, y;
};
struct Tk2UiRectReceipt {
    int32_t ok, index, base;  // base -1 when none
};
int tk2_v1_wmproject_1031_01d5_resolve_rect(uint16_t code, const Tk2UiRect *table, int32_t count,
                                            const Tk2UiPoint *bases, int32_t base_count,
                                            Tk2UiRect *out, Tk2UiRectReceipt *receipt);

struct Tk2UiEventAdjust {
    uint16_t code;
    int16_t click_x, click_y;
    int16_t box_x, box_y, box_width, box_height;
};
struct Tk2ChampionHandState {
    uint8_t alive, busy[2], flag01, able[2], flag2;
};
enum {
    TK2_ADJUST_UNCHANGED = 0,
    TK2_ADJUST_HAND = 1,
    TK2_ADJUST_BOX = 2,
    TK2_ADJUST_NO_CHAMPION = 3,
    TK2_ADJUST_DEAD = 4,
    TK2_ADJUST_HAND_BUSY = 5,
    TK2_ADJUST_HAND_UNABLE = 6,
    TK2_ADJUST_BOX_FLAGGED = 7,
    TK2_ADJUST_BOX_KEPT = 8,
    TK2_ADJUST_BAD_VARIANT = 9,
};
struct Tk2UiAdjustReceipt {
    int32_t facing, code_before, code_after, champion, hand, distance_g, distance_e, reason;
};
// 1 when the event goes on (possibly changed), 0 when dropped (code 0).
int tk2_v1_wmproject_adjust_ui_event_variant(Tk2UiEventAdjust *event, int facing,
                                             const int16_t champion_at[4],
                                             const Tk2ChampionHandState *hands, int champion_count,
                                             int variant, Tk2UiAdjustReceipt *receipt);
int tk2_v1_wmproject_adjust_ui_event(Tk2UiEventAdjust *event, int facing,
                                     const int16_t champion_at[4],
                                     const Tk2ChampionHandState *hands, int champion_count,
                                     Tk2UiAdjustReceipt *receipt);

const char *tk2_v1_ui_tree_source_evidence(void);
