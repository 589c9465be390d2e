// Title C's interface event trees as the original walked them: hit tests,
// searches by rectangle and by key class, the flat action lists, the
// pending-mouse flush into the event ring, the tree selections kept on the
// interface state, and the remapping of the interface tables after loading.
// The predicates, the rectangle resolution and the tree selection itself are
// the live routines of tk2_v1_ui_tree.h; these only call them.
#pragma once
#include <cstdint>

#include "tk2/rules/tk2_v1_ui_tree.h"

#define TK2_UI_RING_SLOTS 11
#define TK2_UI_WALK_MAX_DEPTH 32

struct Tk2UiRingEvent {
    int16_t code, x, y;
};

// The original's 106-byte interface record, field for field.
struct Tk2UiInterfaceState {
    uint8_t pending_redraw;
    uint8_t item_capture[3];
    uint8_t capture_released;
    uint8_t redraw_requested;
    uint8_t release_bytes[2];
    uint8_t state_byte;
    uint8_t pending_mouse;
    Tk2UiRingEvent pending;
    Tk2UiRingEvent ring[TK2_UI_RING_SLOTS];
    uint8_t ring_start, ring_last, ring_count;
    uint8_t tree_state;
    int16_t current_tree, previous_tree, saved_tree;
    // The hit record: what the last hit or selection found.
    int16_t hit_rect_id;  // bits 0-13
    int16_t hit_anchor;   // 7, 18 or -1
    int16_t hit_x, hit_y;
    int16_t hit_code;     // bits 0-10
    int16_t hit_ordinal;  // the action's place in its list, from 1
    int16_t hit_zero;
};
static_assert(sizeof(Tk2UiInterfaceState) == 106);
void tk2_v1_wmproject_ui_runtime_state_init(Tk2UiInterfaceState *state);

struct Tk2UiLeaf {
    uint16_t rect_id;
    uint16_t first_mouse;  // 0xFFFF none
    uint16_t first_key;    // 0xFFFF none
    uint16_t spare;
};
#define TK2_UI_ACTION_LAST 0x8000u
#define TK2_UI_ACTION_DISABLED 0x0800u
struct Tk2UiMouseAction {
    uint16_t code;  // bits 0-10 the event code; bit 15 ends the list
    uint16_t rect_id;
    uint16_t flags;  // bit 11 disabled; the low bits the buttons it answers
};
struct Tk2UiKeyAction {
    uint16_t key;  // bits 0-2 the key class (0 ends a key search); bits 0-10 the code
    uint16_t rect_id;
    uint8_t command;
    uint8_t spare;
};
static_assert(sizeof(Tk2UiLeaf) == 8 && sizeof(Tk2UiMouseAction) == 6 &&
              sizeof(Tk2UiKeyAction) == 6);

// Every table a walk reads; any may be missing, which the walks report.
struct Tk2UiTreeTables {
    const Tk2UiTreeNode *nodes;
    int32_t node_count;
    const uint8_t *child_bytes;
    int32_t child_length;
    const Tk2UiLeaf *leaves;
    int32_t leaf_count;
    const Tk2UiMouseAction *mouse;
    int32_t mouse_count;
    const Tk2UiKeyAction *keys;
    int32_t key_count;
    const Tk2UiRect *rects;
    int32_t rect_count;
    const Tk2UiPoint *anchors;
    int32_t anchor_count;
};

// What ended a walk (the stop flags end the whole walk; overflow does not).
// `too_many_visits`: the walk met more children than the child lists hold
// bytes, which only a list shared by several nodes (or naming its own node)
// can cause; such a walk would otherwise grow with the 32nd power of the
// list length.
struct Tk2UiWalkFlags {
    uint8_t bad_node, list_end, bad_leaf, bad_action, rect_unresolved, overflow, too_deep,
        missing_actions, too_many_visits, pad[3];
};
enum { TK2_UI_WALK_HIT = 0, TK2_UI_WALK_RECT = 1, TK2_UI_WALK_KEY = 2 };
// One walk's request, progress and answer.
struct Tk2UiWalk {
    int32_t kind;  // TK2_UI_WALK_*
    const Tk2UiPredicateState *predicates;
    const Tk2UiTreeTables *tables;
    int16_t x, y;
    uint16_t buttons;
    uint16_t rect_id;   // the rectangle search's id
    uint16_t key_class; // the key search's class
    int32_t depth_reached, visits, skipped;
    int32_t found, code, action, leaf, position, found_rect_id;
    Tk2UiWalkFlags flags;
};
// 1 when a match ended the walk below `node`.
int tk2_v1_wmproject_1031_030a_walk(Tk2UiWalk *walk, const Tk2UiTreeNode *node, int depth);
int tk2_v1_wmproject_1031_03f2_walk(Tk2UiWalk *walk, const Tk2UiTreeNode *node, int depth);
int tk2_v1_wmproject_1031_06b3_walk(Tk2UiWalk *walk, const Tk2UiTreeNode *node, int depth);

struct Tk2UiWalkReceipt {
    uint32_t ok;
    uint8_t missing_state, missing_nodes, missing_lists, missing_leaves, missing_actions;
    uint8_t pad[3];
    int32_t kind, x, y, buttons, request;
    int32_t visits, skipped, depth_reached;
    int32_t code, action, leaf, position, rect_id;
    Tk2UiWalkFlags flags;
    uint32_t check;
};
// Each needs its receipt; 1 when found.
int tk2_v1_wmproject_1031_030a_hit_test(const Tk2UiPredicateState *predicates,
                                        const Tk2UiTreeNode *root, const Tk2UiTreeTables *tables,
                                        int16_t x, int16_t y, uint16_t buttons,
                                        Tk2UiWalkReceipt *receipt);
int tk2_v1_wmproject_1031_03f2_find_action(const Tk2UiPredicateState *predicates,
                                           const Tk2UiTreeNode *root,
                                           const Tk2UiTreeTables *tables, uint16_t rect_id,
                                           Tk2UiWalkReceipt *receipt);
int tk2_v1_wmproject_1031_06b3_search_action(const Tk2UiPredicateState *predicates,
                                             const Tk2UiTreeNode *root,
                                             const Tk2UiTreeTables *tables, uint16_t key_class,
                                             Tk2UiWalkReceipt *receipt);

struct Tk2UiQueueByCodeReceipt {
    uint32_t ok;
    uint8_t missing_state, bad_tree, not_found, rect_unresolved;
    int32_t tree, key_class, action, code, command;
    Tk2UiRect rect;
    Tk2UiWalkReceipt walk;
    uint32_t check;
};
int tk2_v1_wmproject_1031_0781_queue_event_by_code(const Tk2UiInterfaceState *state,
                                                   const Tk2UiPredicateState *predicates,
                                                   uint16_t key_class,
                                                   const Tk2UiTreeNode *roots, int32_t tree_count,
                                                   const Tk2UiTreeTables *tables,
                                                   Tk2UiQueueByCodeReceipt *receipt);

struct Tk2UiActionHitReceipt {
    uint32_t ok;
    uint8_t missing_state, missing_actions, rect_unresolved, found;
    int32_t first, end, scanned, action;
    int32_t x, y, buttons, code;
    Tk2UiRect rect;
    int16_t hit[7];  // the hit record as left
    uint16_t pad;
    uint32_t check;
};
int tk2_v1_wmproject_1031_0a88_action_hit(Tk2UiInterfaceState *state,
                                          const Tk2UiMouseAction *actions, int32_t end,
                                          int32_t first, const Tk2UiRect *rects,
                                          int32_t rect_count, const Tk2UiPoint *anchors,
                                          int32_t anchor_count, int16_t x, int16_t y,
                                          uint16_t buttons, Tk2UiActionHitReceipt *receipt);
int tk2_v1_wmproject_1031_0c58_select_event(Tk2UiInterfaceState *state, uint16_t code,
                                            const Tk2UiMouseAction *actions, int32_t end,
                                            int32_t first, const Tk2UiRect *rects,
                                            int32_t rect_count, const Tk2UiPoint *anchors,
                                            int32_t anchor_count, Tk2UiActionHitReceipt *receipt);

struct Tk2UiSmallReceipt {
    uint32_t ok;
    uint8_t missing, refused, changed, flag;
    int32_t value, count, code, rect_id;
    uint32_t ring_check;
    uint32_t check;
};
int tk2_v1_wmproject_1031_024c_action_list(const Tk2UiTreeNode *node, const Tk2UiLeaf *leaves,
                                           int32_t leaf_count, Tk2UiSmallReceipt *receipt);
// Refused (0, `refused` set) when the ring already holds 11 events.
int tk2_v1_wmproject_1031_0b7e_flush_pending_mouse(Tk2UiInterfaceState *state,
                                                   Tk2UiSmallReceipt *receipt);
int tk2_v1_wmproject_1031_04f5_clear_pending_redraw(Tk2UiInterfaceState *state,
                                                    Tk2UiSmallReceipt *receipt);
int tk2_v1_wmproject_1031_050c_release_item_capture(Tk2UiInterfaceState *state,
                                                    Tk2UiSmallReceipt *receipt);
int tk2_v1_wmproject_10777_reset_capture(Tk2UiInterfaceState *state, int32_t *counter,
                                         Tk2UiSmallReceipt *receipt);

struct Tk2UiButton {
    Tk2UiRect rect;  // x of -1: take the default rectangle
    uint8_t marks[2];
};
struct Tk2UiCenterReceipt {
    uint32_t ok;
    uint8_t missing_button, missing_default, took_default, own_container;
    int32_t width, height;
    Tk2UiRect container, out;
    uint32_t check;
};
int tk2_v1_wmproject_1031_10c8_center_button(Tk2UiButton *button, const Tk2UiRect *container,
                                             const Tk2UiRect *default_rect, int16_t width,
                                             int16_t height, Tk2UiRect *out,
                                             Tk2UiCenterReceipt *receipt);

// What the live tree selection needs besides the tree id.
struct Tk2UiSelectInputs {
    Tk2UiRuntimeState *runtime;
    const Tk2UiPredicateState *predicates;
    const Tk2UiTreeNode *roots;
    int32_t root_count;
    const Tk2UiTree *tree;
    Tk2UiActionRecord *records;
    int32_t record_count;
};
struct Tk2UiTreeSelectReceipt {
    uint32_t ok;
    uint8_t missing_state, missing_inputs, released, pad;
    int32_t tree, current_before, previous, saved;
    Tk2UiSelectReceipt select;
    uint32_t check;
};
int tk2_v1_wmproject_1031_0667_restore_active_tree(Tk2UiInterfaceState *state,
                                                   const Tk2UiSelectInputs *inputs,
                                                   Tk2UiTreeSelectReceipt *receipt);
int tk2_v1_wmproject_1031_06a5_select_saved_tree(Tk2UiInterfaceState *state,
                                                 const Tk2UiSelectInputs *inputs,
                                                 Tk2UiTreeSelectReceipt *receipt);
int tk2_v1_wmproject_107b0_select_active_tree(Tk2UiInterfaceState *state,
                                              const Tk2UiSelectInputs *inputs,
                                              Tk2UiTreeSelectReceipt *receipt);
int tk2_v1_wmproject_1031_0675_reset_and_select_tree(Tk2UiInterfaceState *state,
                                                     const Tk2UiSelectInputs *inputs,
                                                     int tree_id,
                                                     Tk2UiTreeSelectReceipt *receipt);

int tk2_v1_wmproject_gate_1031(int predicate, const Tk2UiPredicateState *state,
                               const Tk2UiTreeNode *node, Tk2UiPredicateReceipt *receipt);

// The interface tables rewritten after loading: the records' words 1 and 2
// become the flagged entries of tables A and B they number, the second words
// of tables D and E the flagged bytes of table C, and the flag list's first
// entries are marked.
struct Tk2UiRemapTables {
    uint16_t (*records)[4];  // 8-byte records
    int32_t record_count;    // at most 62 are rewritten
    const uint16_t *table_a; // each entry's first word
    int32_t a_count;         // at most 264
    const uint16_t *table_b;
    int32_t b_count;  // at most 121
    const uint8_t *table_c;
    int32_t c_count;         // at most 83
    uint16_t (*table_d)[2];  // first byte's bit 7 flags the entry
    int32_t d_count;         // at most 76
    uint16_t (*table_e)[2];
    int32_t e_count;         // at most 10
    uint8_t (*flag_list)[3];
    int32_t flag_count;  // at most 18 are marked
};
struct Tk2UiRemapReceipt {
    uint32_t ok;
    uint8_t present[7];
    uint8_t c_collected;  // kept to 8 bits
    int32_t a_collected, b_collected;
    uint32_t records_check;
    uint32_t check;
};
int tk2_v1_wmproject_1031_07d6_remap_ui_tables(const Tk2UiRemapTables *tables,
                                               Tk2UiRemapReceipt *receipt);
