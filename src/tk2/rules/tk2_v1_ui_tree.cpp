/*
 * Decides which interface entries are active by walking a tree of nodes, and prepares event codes
 * and rectangles. Selecting a tree resets the pending events if the tree changes, then walks it
 * from its root. The walk tests children with their parent's predicate and marks the entries of
 * the leaves it reaches. The selection turns these marks into active bits and notes in the action
 * records which actions came or went. Walk and selection share byte 6 of the entries, so marks
 * must be cleared before the next walk.
 */
#include "tk2/rules/tk2_v1_ui_tree.h"

#include <cstring>

#include "tk2/data/tk2_v1_dungeon_census.h"

// A computed check is never 0, because a hash of 0 becomes 1. That keeps it distinct from the 0 in
// a receipt whose check was not computed.
static uint32_t nonzero_check(const void *bytes, size_t size) {
    const uint32_t h = tk2_v1_fnv1a32(static_cast<const uint8_t *>(bytes), size);
    return h <= 1 ? 1 : h;
}

// Filling sides with 0xFF sets bit 7 on all of them, so no side counts as clear until the caller
// fills in real values.
void tk2_v1_wmproject_ui_predicate_state_init(Tk2UiPredicateState *state) {
    if (!state) return;
    std::memset(state, 0, sizeof *state);
    std::memset(state->sides, 0xFF, sizeof state->sides);
}

// Evaluates predicate n; -1 for an error, with its flag in *errors.
static int predicate(int n, const Tk2UiPredicateState *s, const Tk2UiTreeNode *node, int *errors) {
    if (!s || !node) {
        *errors |= TK2_UI_ERR_MISSING;
        return -1;
    }
    const int b = node->value;
    // The node's value is relative to rotation and wraps around the four sides: value 2 with
    // rotation 3 looks at side 1.
    auto side_clear = [&]() { return !(s->sides[(b + s->rotation) & 3] & 0x80); };
    switch (n) {
    case 0: return 1;
    case 1: return b == s->game_ended;
    case 2: return b == s->value1;
    // A value from 5 on holds unless it is exactly 4 above a non-zero value2. With value2 at 2,
    // values 2 and 7 hold but 6 does not.
    case 3: return b == s->value2 || (b >= 5 && !(s->value2 != 0 && s->value2 == b - 4));
    case 4:
        if (b > 3) {
            *errors |= TK2_UI_ERR_VALUE;
            return -1;
        }
        return s->words[b] != 0;
    case 5: return side_clear();
    // Holds when both are zero or both are non-zero; the actual numbers do not matter.
    case 6: return (s->value17 == 0) == (b == 0);
    // The test b > 3 comes first, so such nodes hold without looking at a side.
    case 7: return s->selector == 0 && (b > 3 || side_clear());
    case 8: return s->selector != 0 && b == s->value19;
    case 9: {
        if (s->selector == 0) return 0;
        if (s->selector > 4) {
            *errors |= TK2_UI_ERR_VALUE;
            return -1;
        }
        // selector is one-based, so 1 to 4 read elements 0 to 3. The element is a bit number in
        // the node's value: 3 holds for value 8, and anything from 8 on never holds.
        const int k = s->selector_bits[s->selector - 1];
        return k < 8 && ((b >> k) & 1);
    }
    case 10:
        if (s->selector == 0) return 0;
        return s->sign_word < 0 ? b == s->value19 : b == 5;
    case 11: return b == s->value26;
    default: *errors |= TK2_UI_ERR_UNKNOWN_PREDICATE; return -1;
    }
}

// Returns 0 both for a predicate that fails and for an error. Only the receipt tells them apart,
// through valid and errors.
int tk2_v1_wmproject_1031_dispatch_predicate(int n, const Tk2UiPredicateState *state,
                                             const Tk2UiTreeNode *node,
                                             Tk2UiPredicateReceipt *receipt) {
    int errors = 0;
    const int r = predicate(n, state, node, &errors);
    if (receipt) {
        Tk2UiPredicateReceipt out{};
        out.valid = errors ? 0 : 1;
        out.errors = errors;
        out.predicate = n;
        if (node) {
            out.kind = node->kind;
            out.value = node->value;
            out.word = node->word;
        }
        out.result = r > 0 ? 1 : 0;
        // The check covers these five values in this order, so changing the order or the element
        // type changes every check.
        const int32_t fields[5] = {n, out.kind, out.value, out.word, out.result};
        out.check = nonzero_check(fields, sizeof fields);
        *receipt = out;
    }
    return r > 0 ? 1 : 0;
}

// Gives each predicate a function of its own. These pass no receipt, so an error looks like a
// predicate that does not hold.
#define TK2_UI_PREDICATE(name, n)                                                 \
    int name(const Tk2UiPredicateState *state, const Tk2UiTreeNode *node) {       \
        return tk2_v1_wmproject_1031_dispatch_predicate(n, state, node, nullptr); \
    }
TK2_UI_PREDICATE(tk2_v1_wmproject_return_1, 0)
TK2_UI_PREDICATE(tk2_v1_wmproject_is_game_ended, 1)
TK2_UI_PREDICATE(tk2_v1_wmproject_1031_0023, 2)
TK2_UI_PREDICATE(tk2_v1_wmproject_1031_003e, 3)
TK2_UI_PREDICATE(tk2_v1_wmproject_1031_007b, 4)
TK2_UI_PREDICATE(tk2_v1_wmproject_1031_009e, 5)
TK2_UI_PREDICATE(tk2_v1_wmproject_1031_00c5, 6)
TK2_UI_PREDICATE(tk2_v1_wmproject_1031_00f3, 7)
TK2_UI_PREDICATE(tk2_v1_wmproject_1031_012d, 8)
TK2_UI_PREDICATE(tk2_v1_wmproject_1031_014f, 9)
TK2_UI_PREDICATE(tk2_v1_wmproject_1031_0184, 10)
TK2_UI_PREDICATE(tk2_v1_wmproject_1031_01ba, 11)

int tk2_v1_wmproject_1031_023b_child_list(const uint8_t *child_bytes, int32_t byte_count,
                                          const Tk2UiTreeNode *node,
                                          Tk2UiChildListReceipt *receipt) {
    Tk2UiChildListReceipt r{0, -1, 0};
    if (child_bytes && node && (node->kind & 0x80) && node->word < byte_count) {
        const uint8_t b = child_bytes[node->word];
        r = Tk2UiChildListReceipt{1, b & 0x7F, (b & 0x80) ? 1 : 0};
    }
    if (receipt) *receipt = r;
    return r.valid;
}

#define TK2_UI_MAX_DEPTH 32

int tk2_v1_wmproject_1031_027e_walk(const Tk2UiPredicateState *state, const Tk2UiTreeNode *parent,
                                    const Tk2UiTree *tree, int depth, Tk2UiWalkStats *stats) {
    // The scratch stats let the rest of the walk write through st without testing for null.
    // Recursive calls share the same st, so the counts cover the whole tree.
    Tk2UiWalkStats scratch{};
    Tk2UiWalkStats *st = stats ? stats : &scratch;
    if (!state || !parent || !tree || !tree->nodes || !tree->child_bytes || !tree->entries) {
        st->errors |= TK2_UI_ERR_MISSING;
        return 0;
    }
    // The limit ends the recursion for a tree whose branches lead back to themselves.
    if (depth > TK2_UI_MAX_DEPTH) {
        st->errors |= TK2_UI_ERR_TOO_DEEP;
        return 0;
    }
    int32_t at = parent->word;
    // The low seven bits of the parent's kind choose one predicate for all its children; each
    // child only supplies the value to compare.
    const int n = parent->kind & 0x7F;
    for (;;) {
        // Tested on every step, because a list without an end byte would otherwise be read past
        // the buffer.
        if (at >= tree->byte_count) {
            st->errors |= TK2_UI_ERR_LIST_END;
            return 0;
        }
        const uint8_t byte = tree->child_bytes[at];
        const int c = byte & 0x7F;
        if (c >= tree->node_count) {
            st->errors |= TK2_UI_ERR_BAD_CHILD;
            return 0;
        }
        ++st->visited;
        st->last_predicate = n;
        st->last_child = c;
        const Tk2UiTreeNode *child = &tree->nodes[c];
        int errors = 0;
        const int holds = predicate(n, state, child, &errors);
        if (holds < 0) {
            st->errors |= TK2_UI_ERR_PREDICATE | errors;
            return 0;
        }
        if (!holds) {
            ++st->failed;
        } else if (child->kind & 0x80) {
            ++st->branches;
            // An error below a branch ends the whole walk, whereas a predicate that does not hold
            // only skips that child and its subtree.
            if (!tk2_v1_wmproject_1031_027e_walk(state, child, tree, depth + 1, st)) return 0;
        } else {
            if (child->word >= tree->entry_count) {
                st->errors |= TK2_UI_ERR_LEAF;
                return 0;
            }
            // Only the mark is set here. Bit 7 keeps the previous active state, which the
            // selection needs for its comparison.
            tree->entries[child->word].bytes[6] |= 0x40;
            ++st->marked;
        }
        // The byte with bit 7 is the list's last child; it is walked too.
        if (byte & 0x80) return 1;
        ++at;
    }
}

// Starts the walk at depth 0. The root's own kind is not tested for bit 7: it is treated as a
// branch in any case.
int tk2_v1_wmproject_1031_027e_traverse(const Tk2UiPredicateState *state, const Tk2UiTreeNode *root,
                                        const Tk2UiTree *tree, Tk2UiTraverseReceipt *receipt) {
    Tk2UiTraverseReceipt r{};
    int ok = 0;
    // A negative entry_count is refused because it is converted to size_t for the check below.
    if (!state || !root || !tree || !tree->nodes || !tree->child_bytes || !tree->entries ||
        tree->entry_count < 0) {
        r.stats.errors = TK2_UI_ERR_MISSING;
    } else {
        ok = tk2_v1_wmproject_1031_027e_walk(state, root, tree, 0, &r.stats);
        r.entries_check =
            nonzero_check(tree->entries, sizeof(Tk2UiEventEntry) * (size_t)tree->entry_count);
    }
    r.ok = ok;
    if (receipt) *receipt = r;
    return ok;
}

static bool kept_event(int16_t type) { return type == 4 || type == 64 || type == 96; }

// Compacts the event ring to start at slot 0, keeping the events of the kept types in their order
// and adding the deferred event last. Then it resets the remaining fields.
int tk2_v1_wmproject_1031_098e_reset_events(Tk2UiRuntimeState *rt, Tk2UiResetReceipt *receipt) {
    Tk2UiResetReceipt r{};
    if (!rt) {
        if (receipt) *receipt = r;
        return 0;
    }
    r.count_before = rt->count;
    const int n = rt->count > TK2_UI_EVENT_SLOTS ? TK2_UI_EVENT_SLOTS : rt->count;
    // The events are gathered in a copy first, since a ring that wraps around would overwrite
    // events not yet read if it were compacted in place.
    Tk2UiEvent kept[TK2_UI_EVENT_SLOTS];
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const Tk2UiEvent &e = rt->ring[(rt->head + i) % TK2_UI_EVENT_SLOTS];
        if (kept_event(e.type))
            kept[k++] = e;
        else
            ++r.dropped;
    }
    // If the kept events already fill the ring, the deferred event stays pending for a later
    // reset.
    if (rt->deferred_pending && k < TK2_UI_EVENT_SLOTS) {
        kept[k++] = rt->deferred;
        rt->deferred_pending = 0;
        r.deferred_appended = 1;
    }
    for (int i = 0; i < k; ++i) rt->ring[i] = kept[i];
    rt->head = 0;
    rt->count = (uint8_t)k;
    // tail is the slot of the last event, not the one after it. It is 0 both for an empty ring and
    // for a single event, so count has to tell them apart.
    rt->tail = (uint8_t)(k ? k - 1 : 0);
    rt->reset_word = -1;
    std::memset(rt->reset_area, 0, sizeof rt->reset_area);
    rt->reset_byte = 0;
    r.ok = 1;
    r.count_after = k;
    // The check covers the whole ring, including slots past count, which keep their old contents.
    r.check = nonzero_check(rt->ring, sizeof rt->ring);
    if (receipt) *receipt = r;
    return 1;
}

// Makes tree_id current and updates entries and action records to match. In an entry's byte 6, bit
// 7 is active, bit 6 is the walk's mark and the low six bits are a one-based action, with 0 for
// none.
int tk2_v1_wmproject_1031_0541_select_tree(Tk2UiRuntimeState *rt, const Tk2UiPredicateState *state,
                                           int tree_id, const Tk2UiTreeNode *roots,
                                           int32_t root_count, const Tk2UiTree *tree,
                                           Tk2UiActionRecord *records, int32_t record_count,
                                           Tk2UiSelectReceipt *receipt) {
    Tk2UiSelectReceipt r{};
    auto fail = [&](int error) {
        r.errors |= error;
        if (receipt) *receipt = r;
        return 0;
    };
    if (!rt || !state || !roots || !tree || !tree->entries || !records || record_count < 0)
        return fail(TK2_UI_ERR_MISSING);
    if (tree_id < 0 || tree_id >= root_count) return fail(TK2_UI_ERR_TREE);
    // This must come before the new id is stored. Selecting the same tree again leaves the events
    // alone but still repeats the walk.
    if (tree_id != rt->selected_tree) {
        tk2_v1_wmproject_1031_098e_reset_events(rt, nullptr);
        r.reset = 1;
    }
    rt->selected_tree = (uint16_t)tree_id;
    Tk2UiTraverseReceipt walk;
    if (!tk2_v1_wmproject_1031_027e_traverse(state, &roots[tree_id], tree, &walk))
        return fail(walk.stats.errors);
    for (int32_t i = 0; i < tree->entry_count; ++i) {
        uint8_t &b = tree->entries[i].bytes[6];
        ++r.entries;
        const bool marked = (b & 0x40) != 0, active = (b & 0x80) != 0;
        // Only an entry whose state changes touches its record. 0x43 is marked but not active: it
        // becomes 0x83 and sets 0x10 in records[2]. 0xC3 was active already and just loses its
        // mark.
        if (marked != active) {
            const int action = b & 0x3F;
            if (action > record_count) return fail(TK2_UI_ERR_ACTION);
            if (marked) {
                b |= 0x80;
                ++r.activated;
                if (action) records[action - 1].change |= 0x10;
            } else {
                b &= 0x7F;
                ++r.deactivated;
                if (action) records[action - 1].change |= 0x20;
            }
        }
        b &= (uint8_t)~0x40;
    }
    for (int32_t i = 0; i < record_count; ++i) {
        Tk2UiActionRecord &a = records[i];
        const bool in = (a.change & 0x10) != 0, out = (a.change & 0x20) != 0;
        // An action that one entry gained and another lost has both bits set, so it neither enters
        // nor leaves. This is why the records are settled only after all entries are done.
        if (in != out) {
            if (out) {
                a.left = 1;
                ++r.records_left;
            } else {
                a.entered = 1;
                ++r.records_entered;
            }
        }
        a.change &= (uint8_t)~0x30;
    }
    r.ok = 1;
    r.entries_check =
        nonzero_check(tree->entries, sizeof(Tk2UiEventEntry) * (size_t)tree->entry_count);
    r.records_check = nonzero_check(records, sizeof(Tk2UiActionRecord) * (size_t)record_count);
    if (receipt) *receipt = r;
    return 1;
}

// The low 14 bits of code are the table index. Bit 15 adds base point 7 and bit 14 adds base point
// 18, with bit 15 taking precedence: 0x4005 is rectangle 5 moved by bases[18].
int tk2_v1_wmproject_1031_01d5_resolve_rect(uint16_t code, const Tk2UiRect *table, int32_t count,
                                            const Tk2UiPoint *bases, int32_t base_count,
                                            Tk2UiRect *out, Tk2UiRectReceipt *receipt) {
    Tk2UiRectReceipt r{0, code & 0x3FFF, -1};
    int ok = 0;
    if (table && out && r.index < count) {
        int base = (code & 0x8000) ? 7 : (code & 0x4000) ? 18 : -1;
        // The base points are needed only when a flag asks for one. On failure *out is left
        // untouched.
        if (base < 0 || (bases && base_count > base)) {
            Tk2UiRect rect = table[r.index];
            if (base >= 0) {
                rect.x = (int16_t)(rect.x + bases[base].x);
                rect.y = (int16_t)(rect.y + bases[base].y);
            }
            *out = rect;
            r.base = base;
            ok = 1;
        }
    }
    r.ok = ok;
    if (receipt) *receipt = r;
    return ok;
}

// Rewrites an event code in place using the party's facing and the champions' state. A code of 0
// means the event is dropped, and the function then returns 0; the receipt gives the reason.
int tk2_v1_wmproject_adjust_ui_event_variant(Tk2UiEventAdjust *ev, int facing,
                                             const int16_t champion_at[4],
                                             const Tk2ChampionHandState *hands, int champion_count,
                                             int variant, Tk2UiAdjustReceipt *receipt) {
    Tk2UiAdjustReceipt r{};
    r.champion = -1;
    r.hand = -1;
    r.facing = facing;
    if (!ev) {
        if (receipt) *receipt = r;
        return 0;
    }
    const int code = ev->code;
    r.code_before = code;
    auto finish = [&](int reason, int new_code) {
        ev->code = (uint16_t)new_code;
        r.code_after = new_code;
        r.reason = reason;
        if (receipt) *receipt = r;
        return new_code != 0 ? 1 : 0;
    };
    if (variant < 0 || variant >= 3 || !champion_at || !hands)
        return finish(TK2_ADJUST_BAD_VARIANT, 0);
    auto champion_at_position = [&](int position) {
        // The double modulo keeps the index in 0 to 3 for negative positions too: -1 becomes 3.
        const int c = champion_at[(position % 4 + 4) % 4];
        return (c < 0 || c >= champion_count) ? -1 : c;
    };
    // The eight codes are four positions with two hands each, relative to facing. With facing 1,
    // code 119 means position 2, hand 1; if champion 0 stands there, the code becomes 117.
    if (code >= 116 && code <= 123) {
        const int c = champion_at_position(facing + (code - 116) / 2);
        const int hand = code % 2;
        r.champion = c;
        r.hand = hand;
        if (c < 0) return finish(TK2_ADJUST_NO_CHAMPION, 0);
        if (!hands[c].alive) return finish(TK2_ADJUST_DEAD, 0);
        if (hands[c].busy[hand]) return finish(TK2_ADJUST_HAND_BUSY, 0);
        if (!hands[c].able[hand]) return finish(TK2_ADJUST_HAND_UNABLE, 0);
        return finish(TK2_ADJUST_HAND, 116 + 2 * c + hand);
    }
    if (code >= 95 && code <= 98) {
        const int c = champion_at_position(facing + code - 95);
        r.champion = c;
        if (c < 0) return finish(TK2_ADJUST_NO_CHAMPION, 0);
        if (!hands[c].alive) return finish(TK2_ADJUST_DEAD, 0);
        // g and e are the click's distances from the horizontal and vertical edges that meet in
        // one corner of the box: bottom right for 95, bottom left for 96, top left for 97 and top
        // right for 98.
        const int g =
            (code <= 96) ? ev->box_y + ev->box_height - 1 - ev->click_y : ev->click_y - ev->box_y;
        const int e = (code == 96 || code == 97) ? ev->click_x - ev->box_x
                                                 : ev->box_x + ev->box_width - 1 - ev->click_x;
        r.distance_g = g;
        r.distance_e = e;
        // The diagonal from that corner splits the box. For code 97, a click 5 below the top and 2
        // from the left gives 18, as does a tie; a click nearer the top edge goes on to the flag
        // test.
        if (g >= e) return finish(TK2_ADJUST_BOX, code - 79);
        // Variant 2 reads flag2, while variants 0 and 1 read flag01.
        const int flagged = variant == 2 ? hands[c].flag2 : hands[c].flag01;
        if (flagged) return finish(TK2_ADJUST_BOX_FLAGGED, 0);
        return finish(TK2_ADJUST_BOX_KEPT, code);
    }
    return finish(TK2_ADJUST_UNCHANGED, code);
}

// Uses variant 0, so the box codes depend on flag01.
int tk2_v1_wmproject_adjust_ui_event(Tk2UiEventAdjust *event, int facing,
                                     const int16_t champion_at[4],
                                     const Tk2ChampionHandState *hands, int champion_count,
                                     Tk2UiAdjustReceipt *receipt) {
    return tk2_v1_wmproject_adjust_ui_event_variant(event, facing, champion_at, hands,
                                                    champion_count, 0, receipt);
}

const char *tk2_v1_ui_tree_source_evidence(void) {
    return "Interface predicate tree of title C, after the original's routines:\n"
           "the twelve predicates and their dispatcher, the child-list walk and\n"
           "traversal, the reset of pending events, the tree selection with its\n"
           "action records, the rectangle codes and ADJUST_UI_EVENT.\n";
}
