/*
 * Searches tree-shaped UI tables for the mouse or key action that fits a point, a rectangle id or
 * a key class, and keeps the interface state that goes with them: last hit, event ring, captures
 * and current tree. The three tree searches share one recursive walk and differ in the leaf test
 * and the predicate number. The flat action-list scans work without the tree and write the hit
 * fields in the state. Entry points that take a receipt return 0 at once when it is null;
 * otherwise they clear it first, record inputs and outcome, and seal it after the last field is
 * written.
 */
#include "tk2/unwired/tk2_unwired_ui_trees.h"

#include <cstring>

#include "tk2/unwired/tk2_unwired_receipt.h"

// Zero is a usable rectangle id, so "no hit" has to be -1 in both fields; the same pair is written
// by the capture reset and by a failed select.
void tk2_v1_wmproject_ui_runtime_state_init(Tk2UiInterfaceState *state) {
    if (!state) return;
    std::memset(state, 0, sizeof *state);
    state->hit_rect_id = -1;
    state->hit_anchor = -1;
}

namespace {

// Both edges are inclusive: x = 10 with width 5 gives right = 14, so 14 is inside and 15 is not. A
// width or height of 0 puts the far edge before the near one and nothing matches.
bool point_inside(const Tk2UiRect &r, int16_t px, int16_t py) {
    // The bounds are 16-bit values in the original.
    const int16_t right = static_cast<int16_t>(r.x + r.width - 1);
    // The sum is computed as int and then narrowed, so a rectangle reaching past 32767 gets a
    // negative far edge and contains no point.
    const int16_t bottom = static_cast<int16_t>(r.y + r.height - 1);
    return r.x <= px && px <= right && r.y <= py && py <= bottom;
}

// The flags that end the whole walk, not just the current list. The overflow flag is left out on
// purpose of hit_leaf, which sets it and lets the walk go on. A new flag that must abort the
// search has to be added here, or the parent levels will carry on with their next child.
bool stopped(const Tk2UiWalkFlags &f) {
    return f.bad_node || f.list_end || f.bad_leaf || f.bad_action || f.rect_unresolved ||
           f.too_deep || f.missing_actions || f.too_many_visits;
}

// Maps the two top bits of a rectangle id to an anchor number, -1 for none. Bit 0x8000 wins when
// both are set, so 0xC005 gives 7, not 18.
int16_t anchor_of(uint16_t rect_id) {
    return (rect_id & 0x8000) ? 7 : (rect_id & 0x4000) ? 18 : -1;
}

// The leaf test of the hit test: 1 found, 0 not here (the walk goes on);
// stop flags tell the caller to end the walk.
int hit_leaf(Tk2UiWalk *w, int leaf_index) {
    const Tk2UiTreeTables &t = *w->tables;
    if (!t.leaves || leaf_index >= t.leaf_count) {
        w->flags.bad_leaf = 1;
        return 0;
    }
    const Tk2UiLeaf &leaf = t.leaves[leaf_index];
    Tk2UiRect rect{};
    // The rectangle is resolved before the leaf is checked for actions, so an unresolvable id ends
    // the walk even for a leaf that has no mouse actions.
    if (!tk2_v1_wmproject_1031_01d5_resolve_rect(leaf.rect_id, t.rects, t.rect_count, t.anchors,
                                                 t.anchor_count, &rect, nullptr)) {
        w->flags.rect_unresolved = 1;
        return 0;
    }
    // 0xFFFF in first_mouse marks a leaf without mouse actions; it counts as a miss and the walk
    // goes on.
    if (!point_inside(rect, w->x, w->y) || leaf.first_mouse == 0xFFFF) return 0;
    for (int32_t i = leaf.first_mouse;; ++i) {
        if (!t.mouse || i >= t.mouse_count) {
            // Only noted: the walk goes on with the next child.
            w->flags.overflow = 1;
            return 0;
        }
        const Tk2UiMouseAction &a = t.mouse[i];
        // Just the low byte of the button mask takes part. One shared bit is enough, so flags 0x03
        // match buttons 0x02, unless the action is disabled.
        if (!(a.flags & TK2_UI_ACTION_DISABLED) && (a.flags & w->buttons & 0xFF)) {
            w->found = 1;
            // The event code is the low 11 bits; the bits above are flags such as the last-action
            // mark and must not leak into the result.
            w->code = a.code & 0x7FF;
            w->action = i;
            w->found_rect_id = a.rect_id;
            // Position is the zero-based offset in the leaf's own list: first_mouse 20 and a match
            // at 22 give 2.
            w->position = i - leaf.first_mouse;
            w->leaf = leaf_index;
            return 1;
        }
        // Tested after the match, so the entry carrying the last-action bit can itself be found.
        if (a.code & TK2_UI_ACTION_LAST) return 0;
    }
}

// Finds the first key action in the leaf that carries the wanted rectangle id. No geometry is
// involved: ids are compared whole, without masking, so the anchor bits must agree too.
int rect_leaf(Tk2UiWalk *w, int leaf_index) {
    const Tk2UiTreeTables &t = *w->tables;
    if (!t.leaves || leaf_index >= t.leaf_count) {
        w->flags.bad_leaf = 1;
        return 0;
    }
    const Tk2UiLeaf &leaf = t.leaves[leaf_index];
    // This test must precede the range check below, which would take the 0xFFFF "no keys" mark for
    // a bad index and stop the walk.
    if (leaf.first_key == 0xFFFF) return 0;
    if (!t.keys) {
        w->flags.missing_actions = 1;
        return 0;
    }
    if (leaf.first_key >= t.key_count) {
        w->flags.bad_action = 1;
        return 0;
    }
    for (int32_t i = leaf.first_key;; ++i) {
        if (i >= t.key_count) {
            // Running off the key table ends the whole walk here, while hit_leaf only notes the
            // same event and moves on to the next child.
            w->flags.bad_action = 1;
            return 0;
        }
        const Tk2UiKeyAction &a = t.keys[i];
        if (a.rect_id == w->rect_id) {
            w->found = 1;
            w->code = a.key & 0x7FF;
            w->action = i;
            w->found_rect_id = a.rect_id;
            w->position = i - leaf.first_key;
            w->leaf = leaf_index;
            return 1;
        }
        if (a.key & TK2_UI_ACTION_LAST) return 0;
    }
}

// Finds the first key action whose low three bits equal the wanted class. There is no special case
// for 0xFFFF in first_key: if that index lies beyond the key table it sets bad_action and ends the
// walk.
int key_leaf(Tk2UiWalk *w, int leaf_index) {
    const Tk2UiTreeTables &t = *w->tables;
    if (!t.leaves || leaf_index >= t.leaf_count) {
        w->flags.bad_leaf = 1;
        return 0;
    }
    const Tk2UiLeaf &leaf = t.leaves[leaf_index];
    if (!t.keys || leaf.first_key >= t.key_count) {
        w->flags.bad_action = 1;
        return 0;
    }
    // The original scans to a class-0 key or the table's end; the last-action
    // bit does not end this scan.
    for (int32_t i = leaf.first_key; i < t.key_count; ++i) {
        const Tk2UiKeyAction &a = t.keys[i];
        const int cls = a.key & 7;
        // Class 0 is the terminator and is tested before the match, so a request whose low three
        // bits are 0, such as 8, finds nothing.
        if (cls == 0) return 0;
        if (cls == (w->key_class & 7)) {
            w->found = 1;
            w->code = a.key & 0x7FF;
            w->action = i;
            w->found_rect_id = a.rect_id;
            // The scan may pass the leaf's last action into entries that follow it in the table.
            // Position and leaf are still reported relative to the leaf where the scan began.
            w->position = i - leaf.first_key;
            w->leaf = leaf_index;
            return 1;
        }
    }
    return 0;
}

// The walk all three searches share.
int walk(Tk2UiWalk *w, const Tk2UiTreeNode *node, int depth) {
    // Goes depth first through the children of an inner node and stops at the first match.
    // Results, flags and counters collect in w, which all recursion levels share. Returns nonzero
    // when found; a 0 means either "not here" or "stopped", and the caller tells them apart with
    // stopped().
    if (!w || !w->tables || !node) return 0;
    const Tk2UiTreeTables &t = *w->tables;
    if (depth > w->depth_reached) w->depth_reached = depth;
    if (depth > TK2_UI_WALK_MAX_DEPTH) {
        w->flags.too_deep = 1;
        return 0;
    }
    if (!t.nodes || !t.child_bytes) return 0;
    // For an inner node, word is the start of its child list in child_bytes; for a leaf it is the
    // leaf index.
    int32_t at = node->word;
    if (at >= t.child_length) {
        w->flags.list_end = 1;
        return 0;
    }
    // The predicate comes from the parent's kind and is applied to each child. Key searches use a
    // second set five numbers up: kind 0x82 gives predicate 2 for hit and rectangle searches and 7
    // for key searches.
    const int predicate = (node->kind & 0x7F) + (w->kind == TK2_UI_WALK_KEY ? 5 : 0);
    for (;;) {
        // The high bit marks the first byte of a list and is masked off here, which leaves child
        // numbers 0 to 127. Bytes 0x83, 0x05, 0x81 starting at the first read as children 3 and 5,
        // and 0x81 begins another list.
        const int child = t.child_bytes[at] & 0x7F;
        if (child >= t.node_count) {
            w->flags.bad_node = 1;
            return 0;
        }
        // The count runs over the whole search and includes children the predicate then rejects.
        // It bounds the work when lists refer back to each other: with 40 child bytes, the 41st
        // visit ends the walk.
        if (++w->visits > t.child_length) {
            w->flags.too_many_visits = 1;
            return 0;
        }
        const Tk2UiTreeNode &c = t.nodes[child];
        if (!tk2_v1_wmproject_1031_dispatch_predicate(predicate, w->predicates, &c, nullptr)) {
            ++w->skipped;
        } else if (c.kind & 0x80) {
            // A subtree without a match returns 0 with no stop flag, and the loop goes on to the
            // next sibling.
            if (walk(w, &c, depth + 1) || stopped(w->flags)) return w->found;
        } else {
            int r = 0;
            switch (w->kind) {
            case TK2_UI_WALK_HIT: r = hit_leaf(w, c.word); break;
            case TK2_UI_WALK_RECT: r = rect_leaf(w, c.word); break;
            default: r = key_leaf(w, c.word); break;
            }
            if (r || stopped(w->flags)) return r;
        }
        // Reaching the end of the table is a stop, not a normal end of list. The last list
        // therefore needs a byte with the high bit after it, or the remaining children of its
        // ancestors are not searched.
        if (++at >= t.child_length) {
            w->flags.list_end = 1;
            return 0;
        }
        if (t.child_bytes[at] & 0x80) return 0;  // the next node's list begins
    }
}

// Runs one search from the root and copies the outcome to the receipt. The caller sets up a zeroed
// walk with its kind and search key first; request is stored in the receipt and plays no part in
// the search.
int run_walk(Tk2UiWalk *w, const Tk2UiPredicateState *predicates, const Tk2UiTreeNode *root,
             const Tk2UiTreeTables *tables, int32_t request, Tk2UiWalkReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return 0;
    receipt->kind = w->kind;
    receipt->x = w->x;
    receipt->y = w->y;
    receipt->buttons = w->buttons;
    receipt->request = request;
    // All inputs are checked before leaving, so the receipt names each missing one at once. Which
    // action table is required depends on the search: mouse for a hit test, keys for the other
    // two.
    receipt->missing_state = !predicates;
    receipt->missing_nodes = !tables || !tables->nodes || !root;
    receipt->missing_lists = !tables || !tables->child_bytes;
    receipt->missing_leaves = !tables || !tables->leaves;
    receipt->missing_actions =
        !tables || (w->kind == TK2_UI_WALK_HIT ? !tables->mouse : !tables->keys);
    if (receipt->missing_state || receipt->missing_nodes || receipt->missing_lists ||
        receipt->missing_leaves || receipt->missing_actions) {
        tk2_unwired_receipt_seal(receipt);
        return 0;
    }
    w->predicates = predicates;
    w->tables = tables;
    // The walk starts out zeroed, and 0 is a valid index, so a miss has to be told apart by -1.
    w->code = w->action = w->leaf = w->position = w->found_rect_id = -1;
    walk(w, root, 0);
    receipt->ok = w->found ? 1 : 0;
    receipt->visits = w->visits;
    receipt->skipped = w->skipped;
    receipt->depth_reached = w->depth_reached;
    receipt->code = w->code;
    receipt->action = w->action;
    receipt->leaf = w->leaf;
    receipt->position = w->position;
    receipt->rect_id = w->found_rect_id;
    receipt->flags = w->flags;
    tk2_unwired_receipt_seal(receipt);
    return w->found;
}

}  // namespace

// This entry and the two after it fix the search kind and start the walk at any node and depth.
// Nothing in w is reset, so visits, flags and results of an earlier walk carry over: a stale stop
// flag would end the new one early.
int tk2_v1_wmproject_1031_030a_walk(Tk2UiWalk *w, const Tk2UiTreeNode *node, int depth) {
    if (!w) return 0;
    w->kind = TK2_UI_WALK_HIT;
    return walk(w, node, depth);
}
int tk2_v1_wmproject_1031_03f2_walk(Tk2UiWalk *w, const Tk2UiTreeNode *node, int depth) {
    if (!w) return 0;
    w->kind = TK2_UI_WALK_RECT;
    return walk(w, node, depth);
}
int tk2_v1_wmproject_1031_06b3_walk(Tk2UiWalk *w, const Tk2UiTreeNode *node, int depth) {
    if (!w) return 0;
    w->kind = TK2_UI_WALK_KEY;
    return walk(w, node, depth);
}

// Finds the first enabled mouse action under the point that answers to one of the buttons, among
// the children that the predicates let through. Returns 1 on a hit.
int tk2_v1_wmproject_1031_030a_hit_test(const Tk2UiPredicateState *predicates,
                                        const Tk2UiTreeNode *root, const Tk2UiTreeTables *tables,
                                        int16_t x, int16_t y, uint16_t buttons,
                                        Tk2UiWalkReceipt *receipt) {
    Tk2UiWalk w{};
    w.kind = TK2_UI_WALK_HIT;
    w.x = x;
    w.y = y;
    w.buttons = buttons;
    return run_walk(&w, predicates, root, tables, buttons, receipt);
}

int tk2_v1_wmproject_1031_03f2_find_action(const Tk2UiPredicateState *predicates,
                                           const Tk2UiTreeNode *root,
                                           const Tk2UiTreeTables *tables, uint16_t rect_id,
                                           Tk2UiWalkReceipt *receipt) {
    Tk2UiWalk w{};
    w.kind = TK2_UI_WALK_RECT;
    w.rect_id = rect_id;
    return run_walk(&w, predicates, root, tables, rect_id, receipt);
}

int tk2_v1_wmproject_1031_06b3_search_action(const Tk2UiPredicateState *predicates,
                                             const Tk2UiTreeNode *root,
                                             const Tk2UiTreeTables *tables, uint16_t key_class,
                                             Tk2UiWalkReceipt *receipt) {
    Tk2UiWalk w{};
    w.kind = TK2_UI_WALK_KEY;
    w.key_class = key_class;
    return run_walk(&w, predicates, root, tables, key_class, receipt);
}

// Looks up the key action for a class in the current tree and reports its code, command and
// resolved rectangle in the receipt. The event ring is not touched. Returns 1 only when both the
// action and its rectangle were found.
int tk2_v1_wmproject_1031_0781_queue_event_by_code(const Tk2UiInterfaceState *state,
                                                   const Tk2UiPredicateState *predicates,
                                                   uint16_t key_class,
                                                   const Tk2UiTreeNode *roots, int32_t tree_count,
                                                   const Tk2UiTreeTables *tables,
                                                   Tk2UiQueueByCodeReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return 0;
    Tk2UiQueueByCodeReceipt &r = *receipt;
    r.key_class = key_class;
    r.action = r.code = r.command = -1;
    r.tree = state ? state->current_tree : -1;
    r.missing_state = !state || !tables;
    // A null roots array counts as a bad tree rather than as missing state; a null state sets just
    // missing_state, since there is no tree number to judge.
    r.bad_tree = state && (!roots || state->current_tree < 0 || state->current_tree >= tree_count);
    if (r.missing_state || r.bad_tree) {
        tk2_unwired_receipt_seal(receipt);
        return 0;
    }
    // not_found also covers a search that could not run or was stopped by a flag. The nested walk
    // receipt holds the exact reason.
    if (!tk2_v1_wmproject_1031_06b3_search_action(predicates, &roots[state->current_tree], tables,
                                                  key_class, &r.walk)) {
        r.not_found = 1;
        tk2_unwired_receipt_seal(receipt);
        return 0;
    }
    // The index needs no check, because key_leaf reports only positions below key_count.
    const Tk2UiKeyAction &a = tables->keys[r.walk.action];
    r.action = r.walk.action;
    r.code = r.walk.code;
    r.command = a.command;
    if (!tk2_v1_wmproject_1031_01d5_resolve_rect(a.rect_id, tables->rects, tables->rect_count,
                                                 tables->anchors, tables->anchor_count, &r.rect,
                                                 nullptr)) {
        // Action, code and command stay filled in although ok is 0, so a caller has to look at ok
        // before using them.
        r.rect_unresolved = 1;
        tk2_unwired_receipt_seal(receipt);
        return 0;
    }
    r.ok = 1;
    tk2_unwired_receipt_seal(receipt);
    return 1;
}

namespace {

// Snapshot of the hit fields for the receipt; the order of the seven slots is what readers of the
// receipt's hit array rely on.
void copy_hit(const Tk2UiInterfaceState &s, int16_t out[7]) {
    out[0] = s.hit_rect_id;
    out[1] = s.hit_anchor;
    out[2] = s.hit_x;
    out[3] = s.hit_y;
    out[4] = s.hit_code;
    out[5] = s.hit_ordinal;
    out[6] = s.hit_zero;
}

// The flat scan both action-list routines share; by_code picks the select
// form (match on the event code, the rectangle's corner as the point).
int scan_actions(Tk2UiInterfaceState *state, bool by_code, uint16_t code,
                 const Tk2UiMouseAction *actions, int32_t end, int32_t first,
                 const Tk2UiRect *rects, int32_t rect_count, const Tk2UiPoint *anchors,
                 int32_t anchor_count, int16_t x, int16_t y, uint16_t buttons,
                 Tk2UiActionHitReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return 0;
    Tk2UiActionHitReceipt &r = *receipt;
    r.first = first;
    r.end = end;
    r.x = x;
    r.y = y;
    r.buttons = buttons;
    r.code = by_code ? code : -1;
    r.action = -1;
    r.missing_state = !state;
    r.missing_actions = !actions;
    if (!state || !actions) {
        tk2_unwired_receipt_seal(receipt);
        return 0;
    }
    // Done before the scan, so a select that ends on an unresolved rectangle has changed the
    // anchor and left the other hit fields alone.
    if (by_code) state->hit_anchor = -1;
    // A negative first is taken as 0. The caller's end is the sole bound on the array, so it must
    // not exceed the real number of actions.
    for (int32_t i = first < 0 ? 0 : first; i < end; ++i) {
        ++r.scanned;
        const Tk2UiMouseAction &a = actions[i];
        const uint16_t a_code = a.code & 0x7FF;
        // Code 0 ends a select, so asking for code 0 is a miss. The pointer form has no such
        // terminator and stops at the last-action bit or at end.
        if (by_code && a_code == 0) break;
        const bool candidate = by_code ? a_code == (code & 0x7FF)
                                       : !(a.flags & TK2_UI_ACTION_DISABLED) &&
                                             (a.flags & buttons & 0xFF);
        if (candidate) {
            Tk2UiRect rect{};
            if (!tk2_v1_wmproject_1031_01d5_resolve_rect(a.rect_id, rects, rect_count, anchors,
                                                         anchor_count, &rect, nullptr)) {
                // An unresolved rectangle ends the scan in both forms; later actions are not
                // tried.
                r.rect_unresolved = 1;
                copy_hit(*state, r.hit);
                tk2_unwired_receipt_seal(receipt);
                return 0;
            }
            if (by_code || point_inside(rect, x, y)) {
                // The id is stored without its two anchor bits, which go to hit_anchor instead:
                // 0x8005 is kept as id 5 with anchor 7.
                state->hit_rect_id = static_cast<int16_t>(a.rect_id & 0x3FFF);
                state->hit_anchor = anchor_of(a.rect_id);
                state->hit_x = by_code ? rect.x : x;
                state->hit_y = by_code ? rect.y : y;
                state->hit_code = static_cast<int16_t>(a_code);
                // The ordinal is one-based and comes from the codes, not from array positions: a
                // first code of 0x120 and a hit on 0x123 give 4, however many entries lie between.
                state->hit_ordinal =
                    static_cast<int16_t>(a_code - (actions[first < 0 ? 0 : first].code & 0x7FF) + 1);
                state->hit_zero = 0;
                r.found = 1;
                r.action = i;
                r.rect = rect;
                r.ok = 1;
                copy_hit(*state, r.hit);
                tk2_unwired_receipt_seal(receipt);
                return 1;
            }
        }
        if (a.code & TK2_UI_ACTION_LAST) break;
    }
    // A select without a match overwrites the old hit with "none" but keeps the requested code,
    // unmasked. The pointer form leaves the previous hit as it was.
    if (by_code) {
        state->hit_rect_id = -1;
        state->hit_x = state->hit_y = 0;
        state->hit_ordinal = 0;
        state->hit_zero = 0;
        state->hit_code = static_cast<int16_t>(code);
    }
    copy_hit(*state, r.hit);
    tk2_unwired_receipt_seal(receipt);
    return 0;
}

}  // namespace

int tk2_v1_wmproject_1031_0a88_action_hit(Tk2UiInterfaceState *state,
                                          const Tk2UiMouseAction *actions, int32_t end,
                                          int32_t first, const Tk2UiRect *rects,
                                          int32_t rect_count, const Tk2UiPoint *anchors,
                                          int32_t anchor_count, int16_t x, int16_t y,
                                          uint16_t buttons, Tk2UiActionHitReceipt *receipt) {
    return scan_actions(state, false, 0, actions, end, first, rects, rect_count, anchors,
                        anchor_count, x, y, buttons, receipt);
}

int tk2_v1_wmproject_1031_0c58_select_event(Tk2UiInterfaceState *state, uint16_t code,
                                            const Tk2UiMouseAction *actions, int32_t end,
                                            int32_t first, const Tk2UiRect *rects,
                                            int32_t rect_count, const Tk2UiPoint *anchors,
                                            int32_t anchor_count, Tk2UiActionHitReceipt *receipt) {
    return scan_actions(state, true, code, actions, end, first, rects, rect_count, anchors,
                        anchor_count, 0, 0, 0, receipt);
}

// Tells whether a leaf node has mouse actions. The return value and ok differ: a valid leaf with
// an empty list returns 0 with ok set. The node must be a leaf, since its word is used as a leaf
// index without looking at kind.
int tk2_v1_wmproject_1031_024c_action_list(const Tk2UiTreeNode *node, const Tk2UiLeaf *leaves,
                                           int32_t leaf_count, Tk2UiSmallReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return 0;
    receipt->missing = !node || !leaves;
    receipt->refused = node && leaves && node->word >= leaf_count;
    int has = 0;
    if (!receipt->missing && !receipt->refused) {
        receipt->value = leaves[node->word].first_mouse;
        has = leaves[node->word].first_mouse != 0xFFFF;
        receipt->ok = 1;
    }
    receipt->flag = static_cast<uint8_t>(has);
    tk2_unwired_receipt_seal(receipt);
    return has;
}

// Moves the one pending mouse event into the ring. Returns 1 also when nothing was pending; the
// receipt's changed field shows whether an event moved.
int tk2_v1_wmproject_1031_0b7e_flush_pending_mouse(Tk2UiInterfaceState *state,
                                                   Tk2UiSmallReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return 0;
    if (!state) {
        receipt->missing = 1;
        tk2_unwired_receipt_seal(receipt);
        return 0;
    }
    int moved = 0;
    if (state->pending_mouse) {
        if (state->ring_count > TK2_UI_RING_SLOTS - 1) {
            // With a full ring the pending mark stays set, so the event is kept and a later call
            // can try again.
            receipt->refused = 1;
        } else {
            // The free slot follows the queued events and wraps: with ring_start on the last slot
            // and one event queued, the next goes to slot 0.
            const int at = (state->ring_start + state->ring_count) % TK2_UI_RING_SLOTS;
            state->ring[at] = state->pending;
            state->ring_last = static_cast<uint8_t>(at);
            ++state->ring_count;
            state->pending_mouse = 0;
            moved = 1;
        }
    }
    receipt->ok = receipt->refused ? 0 : 1;
    receipt->changed = static_cast<uint8_t>(moved);
    receipt->count = state->ring_count;
    receipt->code = state->hit_code;
    receipt->rect_id = state->hit_rect_id;
    receipt->ring_check = tk2_unwired_bytes_check(state->ring, sizeof state->ring);
    tk2_unwired_receipt_seal(receipt);
    return receipt->ok ? 1 : 0;
}

// Turns a pending redraw into a requested one. A second call changes nothing and still succeeds.
int tk2_v1_wmproject_1031_04f5_clear_pending_redraw(Tk2UiInterfaceState *state,
                                                    Tk2UiSmallReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return 0;
    receipt->missing = !state;
    if (state && state->pending_redraw) {
        state->pending_redraw = 0;
        state->redraw_requested = 1;
        receipt->changed = 1;
    }
    receipt->ok = state ? 1 : 0;
    tk2_unwired_receipt_seal(receipt);
    return receipt->ok ? 1 : 0;
}

// Drops the capture if any of its three values is nonzero and raises the release marks. Without a
// capture the marks stay as they were, and the call still succeeds.
int tk2_v1_wmproject_1031_050c_release_item_capture(Tk2UiInterfaceState *state,
                                                    Tk2UiSmallReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return 0;
    receipt->missing = !state;
    if (state && (state->item_capture[0] || state->item_capture[1] || state->item_capture[2])) {
        std::memset(state->item_capture, 0, sizeof state->item_capture);
        state->capture_released = 1;
        state->release_bytes[0] = state->release_bytes[1] = 1;
        receipt->changed = 1;
    }
    receipt->ok = state ? 1 : 0;
    tk2_unwired_receipt_seal(receipt);
    return receipt->ok ? 1 : 0;
}

// Drops pending input and the last hit, then counts the optional counter down, not below 0. The
// ring and hit_ordinal are left alone.
int tk2_v1_wmproject_10777_reset_capture(Tk2UiInterfaceState *state, int32_t *counter,
                                         Tk2UiSmallReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return 0;
    receipt->missing = !state;
    if (state) {
        state->pending_redraw = 0;
        state->pending_mouse = 0;
        state->hit_code = 0;
        state->hit_rect_id = -1;
        state->hit_anchor = -1;
        state->hit_x = state->hit_y = 0;
        if (counter && *counter > 0) {
            --*counter;
            // Reports the counter step alone; clearing the state does not set it.
            receipt->changed = 1;
        }
        receipt->value = counter ? *counter : -1;
        receipt->ok = 1;
    }
    tk2_unwired_receipt_seal(receipt);
    return receipt->ok ? 1 : 0;
}

int tk2_v1_wmproject_1031_10c8_center_button(Tk2UiButton *button, const Tk2UiRect *container,
                                             const Tk2UiRect *default_rect, int16_t width,
                                             int16_t height, Tk2UiRect *out,
                                             Tk2UiCenterReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return 0;
    Tk2UiCenterReceipt &r = *receipt;
    r.width = width;
    r.height = height;
    r.missing_button = !button || !out;
    if (r.missing_button) {
        tk2_unwired_receipt_seal(receipt);
        return 0;
    }
    // An x of -1 means the button has no place yet. The default is written into the button itself,
    // so unless its x is also -1, later calls keep it and no longer need a default.
    if (button->rect.x == -1) {
        if (!default_rect) {
            r.missing_default = 1;
            tk2_unwired_receipt_seal(receipt);
            return 0;
        }
        button->rect = *default_rect;
        button->marks[0] = button->marks[1] = 1;
        r.took_default = 1;
    }
    // Taken by value before out is written, so out may point to the container or to the button's
    // own rectangle.
    const Tk2UiRect c = container ? *container : button->rect;
    r.own_container = !container;
    r.container = c;
    // Halves truncate toward zero, as C's division does.
    out->x = static_cast<int16_t>(c.x + (c.width - width) / 2);
    // Container y 10 and height 101 with a height of 40 give 10 + 61 / 2 = 40. A box larger than
    // the container sticks out on both sides.
    out->y = static_cast<int16_t>(c.y + (c.height - height) / 2);
    out->width = width;
    out->height = height;
    r.out = *out;
    r.ok = 1;
    tk2_unwired_receipt_seal(receipt);
    return 1;
}

namespace {

// Selects a tree and makes it current only on success, so a failed select leaves current_tree
// valid. Sealing the receipt is left to the caller.
int select_into(Tk2UiInterfaceState *state, const Tk2UiSelectInputs *in, int tree_id,
                Tk2UiTreeSelectReceipt *r) {
    r->tree = tree_id;
    r->current_before = state->current_tree;
    const int ok = tk2_v1_wmproject_1031_0541_select_tree(in->runtime, in->predicates, tree_id,
                                                          in->roots, in->root_count, in->tree,
                                                          in->records, in->record_count,
                                                          &r->select);
    if (ok) state->current_tree = static_cast<int16_t>(tree_id);
    r->previous = state->previous_tree;
    r->saved = state->saved_tree;
    r->ok = ok ? 1 : 0;
    return ok ? 1 : 0;
}

int select_by(Tk2UiInterfaceState *state, const Tk2UiSelectInputs *in, int which,
              Tk2UiTreeSelectReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return 0;
    receipt->missing_state = !state;
    receipt->missing_inputs = !in || !in->runtime || !in->tree;
    if (receipt->missing_state || receipt->missing_inputs) {
        tk2_unwired_receipt_seal(receipt);
        return 0;
    }
    // Nonzero which selects the current tree again, zero goes back to the saved one.
    const int ok = select_into(state, in, which ? state->current_tree : state->saved_tree, receipt);
    tk2_unwired_receipt_seal(receipt);
    return ok;
}

}  // namespace

int tk2_v1_wmproject_1031_0667_restore_active_tree(Tk2UiInterfaceState *state,
                                                   const Tk2UiSelectInputs *inputs,
                                                   Tk2UiTreeSelectReceipt *receipt) {
    return select_by(state, inputs, 0, receipt);
}
int tk2_v1_wmproject_1031_06a5_select_saved_tree(Tk2UiInterfaceState *state,
                                                 const Tk2UiSelectInputs *inputs,
                                                 Tk2UiTreeSelectReceipt *receipt) {
    return select_by(state, inputs, 0, receipt);
}
int tk2_v1_wmproject_107b0_select_active_tree(Tk2UiInterfaceState *state,
                                              const Tk2UiSelectInputs *inputs,
                                              Tk2UiTreeSelectReceipt *receipt) {
    return select_by(state, inputs, 1, receipt);
}

int tk2_v1_wmproject_1031_0675_reset_and_select_tree(Tk2UiInterfaceState *state,
                                                     const Tk2UiSelectInputs *inputs,
                                                     int tree_id,
                                                     Tk2UiTreeSelectReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return 0;
    receipt->missing_state = !state;
    receipt->missing_inputs = !inputs || !inputs->runtime || !inputs->tree;
    if (receipt->missing_state || receipt->missing_inputs) {
        tk2_unwired_receipt_seal(receipt);
        return 0;
    }
    // Must come before the select, which overwrites current_tree. Going from tree 3 to 7 saves 3,
    // and a later restore returns to it.
    state->previous_tree = state->saved_tree = state->current_tree;
    state->pending_redraw = 0;
    state->state_byte = 0;
    state->tree_state = 0;
    Tk2UiSmallReceipt released{};
    // The release happens before the select and is not undone if that fails; the same holds for
    // the fields cleared above.
    tk2_v1_wmproject_1031_050c_release_item_capture(state, &released);
    receipt->released = released.changed;
    const int ok = select_into(state, inputs, tree_id, receipt);
    tk2_unwired_receipt_seal(receipt);
    return ok;
}

// Direct access to the predicates the walk uses; numbers follow the walk's rule, with the key set
// five above the others.
int tk2_v1_wmproject_gate_1031(int predicate, const Tk2UiPredicateState *state,
                               const Tk2UiTreeNode *node, Tk2UiPredicateReceipt *receipt) {
    return tk2_v1_wmproject_1031_dispatch_predicate(predicate, state, node, receipt);
}

namespace {

// Rewrites word `w` of each record through the flagged indices collected.
void renumber(uint16_t (*records)[4], int32_t count, int w, const int32_t *collected, int32_t n) {
    for (int32_t i = 0; i < count; ++i) {
        // The old value is an ordinal among the flagged entries: with flags at 2, 5 and 9, 1
        // becomes 5. 0xFFFF means none, and values from n up stay. It must run once per table: 0
        // becomes 2, and a second pass would turn that into 9.
        const uint16_t v = records[i][w];
        if (v != 0xFFFF && v < n) records[i][w] = static_cast<uint16_t>(collected[v]);
    }
}

void renumber_pairs(uint16_t (*entries)[2], int32_t count, const int32_t *collected, int32_t n) {
    for (int32_t i = 0; i < count; ++i) {
        // The entry's first byte is the low byte of its first word.
        if (!(entries[i][0] & 0x80)) continue;
        // Only entries with bit 0x80 hold an ordinal in the second word; ordinals without a
        // flagged entry stay unchanged.
        if (entries[i][1] < n) entries[i][1] = static_cast<uint16_t>(collected[entries[i][1]]);
    }
}

int32_t cap(int32_t n, int32_t most) { return n < 0 ? 0 : n > most ? most : n; }

}  // namespace

// Replaces ordinals in the records and pair tables by real table indices, in place. Records take
// word 1 from table_a and word 2 from table_b; table_d and table_e both use table_c.
int tk2_v1_wmproject_1031_07d6_remap_ui_tables(const Tk2UiRemapTables *t,
                                               Tk2UiRemapReceipt *receipt) {
    tk2_unwired_receipt_clear(receipt);
    if (!receipt) return 0;
    Tk2UiRemapReceipt &r = *receipt;
    if (t) {
        r.present[0] = t->records != nullptr;
        r.present[1] = t->table_a != nullptr;
        r.present[2] = t->table_b != nullptr;
        r.present[3] = t->table_c != nullptr;
        r.present[4] = t->table_d != nullptr;
        r.present[5] = t->table_e != nullptr;
        r.present[6] = t->flag_list != nullptr;
    }
    // All seven tables must be present before the first write, so a refused call leaves them
    // untouched.
    for (uint8_t p : r.present)
        if (!p) {
            tk2_unwired_receipt_seal(receipt);
            return 0;
        }
    const int32_t records = cap(t->record_count, 62);
    // Sized for the largest of the three scans below, capped at 264, so it cannot overflow.
    // Raising that cap means raising this size as well.
    int32_t collected[264];
    int32_t n = 0;
    for (int32_t i = 0; i < cap(t->a_count, 264); ++i)
        if (t->table_a[i] & 0x8000) collected[n++] = i;
    r.a_collected = n;
    renumber(t->records, records, 1, collected, n);
    // The buffer is reused, so each renumbering has to finish before the next table is collected.
    n = 0;
    for (int32_t i = 0; i < cap(t->b_count, 121); ++i)
        if (t->table_b[i] & 0x8000) collected[n++] = i;
    r.b_collected = n;
    renumber(t->records, records, 2, collected, n);
    n = 0;
    for (int32_t i = 0; i < cap(t->c_count, 83); ++i)
        if (t->table_c[i] & 0x80) collected[n++] = i;
    r.c_collected = static_cast<uint8_t>(n);
    renumber_pairs(t->table_d, cap(t->d_count, 76), collected, n);
    renumber_pairs(t->table_e, cap(t->e_count, 10), collected, n);
    for (int32_t i = 0; i < cap(t->flag_count, 18); ++i) t->flag_list[i][0] |= 1;
    // Runs after both record passes, so it covers the new values; 8 is the size of a record of
    // four 16-bit words.
    r.records_check = tk2_unwired_bytes_check(t->records, static_cast<size_t>(records) * 8);
    r.ok = 1;
    tk2_unwired_receipt_seal(receipt);
    return 1;
}
