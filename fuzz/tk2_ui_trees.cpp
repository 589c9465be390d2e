// Feeds arbitrary interface tables to title C's event-tree walks: the bytes
// become the node, child-list, leaf, action, rectangle and anchor tables
// (each on the heap at its exact size, so a read past one is caught), then
// the hit test, the rectangle and key searches, the flat hit, the event
// selection and the table remap run over them. Every walk must end, and
// what it reports must lie inside the tables.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_bytes.h"
#include "tk2/unwired/tk2_unwired_ui_trees.h"

namespace {

using Reader = FuzzBytes;

// Fills each element from sizeof(T) input bytes copied over it, so its fields can hold any bit
// pattern. T must be trivially copyable for this. A count of 0 reads nothing and gives an empty
// table.
template <class T> std::vector<T> table(Reader &r, size_t count) {
    std::vector<T> v(count);
    for (T &e : v) {
        uint8_t raw[sizeof(T)];
        for (uint8_t &b : raw) b = r.byte();
        std::memcpy(&e, raw, sizeof(T));
    }
    return v;
}

// The mouse flag selects the table that w.action indexes: the hit test reports mouse actions, the
// two searches key actions. A walk that found nothing has no indexes to check.
void check_walk(const Tk2UiWalkReceipt &w, const Tk2UiTreeTables &t, bool mouse) {
    if (!w.ok) return;
    const int32_t actions = mouse ? t.mouse_count : t.key_count;
    if (w.action < 0 || w.action >= actions || w.leaf < 0 || w.leaf >= t.leaf_count) std::abort();
    if (w.depth_reached > TK2_UI_WALK_MAX_DEPTH + 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Reader r{data, size};
    // All seven sizes are read before any table, so the first seven bytes fix the layout of what
    // follows. A first byte of 131 gives one node, as 131 % 130 is 1. Any size may be 0.
    const size_t nodes = r.byte() % 130, lists = r.byte(), leaves = r.byte() % 40,
                 mouse = r.byte() % 40, keys = r.byte() % 40, rects = r.byte() % 20,
                 anchors = r.byte() % 24;
    const std::vector<Tk2UiTreeNode> node_table = table<Tk2UiTreeNode>(r, nodes);
    const std::vector<uint8_t> list_bytes = table<uint8_t>(r, lists);
    const std::vector<Tk2UiLeaf> leaf_table = table<Tk2UiLeaf>(r, leaves);
    const std::vector<Tk2UiMouseAction> mouse_table = table<Tk2UiMouseAction>(r, mouse);
    const std::vector<Tk2UiKeyAction> key_table = table<Tk2UiKeyAction>(r, keys);
    const std::vector<Tk2UiRect> rect_table = table<Tk2UiRect>(r, rects);
    const std::vector<Tk2UiPoint> anchor_table = table<Tk2UiPoint>(r, anchors);
    Tk2UiPredicateState predicates;
    tk2_v1_wmproject_ui_predicate_state_init(&predicates);
    const std::vector<uint8_t> state_bytes = table<uint8_t>(r, sizeof predicates);
    // Overwrites the whole initialised state with input bytes, so the predicates the walks consult
    // can hold any values.
    std::memcpy(&predicates, state_bytes.data(), sizeof predicates);
    // Holds bare pointers into the vectors above, which must outlive it and keep their size. Each
    // count has to describe the pointer just before it.
    const Tk2UiTreeTables t{node_table.data(), static_cast<int32_t>(nodes), list_bytes.data(),
                            static_cast<int32_t>(lists), leaf_table.data(), static_cast<int32_t>(leaves),
                            mouse_table.data(), static_cast<int32_t>(mouse), key_table.data(),
                            static_cast<int32_t>(keys), rect_table.data(), static_cast<int32_t>(rects),
                            anchor_table.data(), static_cast<int32_t>(anchors)};
    const int16_t x = static_cast<int16_t>(r.word()), y = static_cast<int16_t>(r.word());
    // wanted serves several calls below: whole as a key and as an event, and cut to 0 to 7 as a
    // code and as the current tree.
    const uint16_t buttons = r.word(), wanted = r.word();
    // Up to four nodes serve as roots, which bounds the work per input. With no nodes the loop is
    // skipped, so node_table[root] always exists.
    for (size_t root = 0; root < nodes && root < 4; ++root) {
        Tk2UiWalkReceipt w;
        // One receipt is used for all three walks, so each result is checked before the next call
        // overwrites it.
        tk2_v1_wmproject_1031_030a_hit_test(&predicates, &node_table[root], &t, x, y, buttons, &w);
        check_walk(w, t, true);
        tk2_v1_wmproject_1031_03f2_find_action(&predicates, &node_table[root], &t, wanted, &w);
        check_walk(w, t, false);
        tk2_v1_wmproject_1031_06b3_search_action(&predicates, &node_table[root], &t, wanted & 7, &w);
        check_walk(w, t, false);
    }
    Tk2UiInterfaceState s;
    tk2_v1_wmproject_ui_runtime_state_init(&s);
    // Set after the initialisation, which would otherwise replace it. The value runs from 0 to 7
    // whatever the number of nodes, so with three nodes it can still be 5.
    s.current_tree = static_cast<int16_t>(wanted % 8);
    Tk2UiQueueByCodeReceipt q;
    tk2_v1_wmproject_1031_0781_queue_event_by_code(&s, &predicates, wanted & 7, node_table.data(),
                                                   static_cast<int32_t>(nodes), &t, &q);
    Tk2UiActionHitReceipt h;
    // The + 1 lets first equal the table size, and avoids a modulo by zero when there are no mouse
    // actions. With five actions a byte of 11 gives 5, where no action is left and any reported
    // hit is a fault.
    const int32_t first = static_cast<int32_t>(r.byte() % (mouse + 1));
    if (tk2_v1_wmproject_1031_0a88_action_hit(&s, mouse_table.data(), static_cast<int32_t>(mouse),
                                              first, rect_table.data(), static_cast<int32_t>(rects),
                                              anchor_table.data(), static_cast<int32_t>(anchors), x,
                                              y, buttons, &h) &&
        (h.action < first || h.action >= static_cast<int32_t>(mouse)))
        std::abort();
    // Takes the same tables and starting action as the flat hit, but with an event in place of a
    // position and buttons. Nothing is asserted about its result; the call is there for the
    // accesses it makes.
    tk2_v1_wmproject_1031_0c58_select_event(&s, wanted, mouse_table.data(), static_cast<int32_t>(mouse),
                                            first, rect_table.data(), static_cast<int32_t>(rects),
                                            anchor_table.data(), static_cast<int32_t>(anchors), &h);

    // The remap over tables cut from the rest of the input, each at its
    // stated count (the routine caps the counts it reads).
    const size_t nrec = r.byte() % 70, na = r.word() % 300, nb = r.byte() % 130, nc = r.byte() % 90,
                 nd = r.byte() % 80, ne = r.byte() % 12, nf = r.byte() % 20;
    // The tables are flat arrays sized in elements: four words per record, two per d or e row and
    // three bytes per flags row. Three records therefore take 12 words.
    std::vector<uint16_t> records(nrec * 4), a(na), b(nb), d(nd * 2), e(ne * 2);
    std::vector<uint8_t> c(nc), flags(nf * 3);
    for (uint16_t &w : records) w = r.word();
    for (uint16_t &w : a) w = r.word();
    for (uint16_t &w : b) w = r.word();
    for (uint8_t &v : c) v = r.byte();
    for (uint16_t &w : d) w = r.word();
    for (uint16_t &w : e) w = r.word();
    // Views the flat arrays as rows. The counts passed are rows, not elements, so they must be
    // nrec, nd, ne and nf and not the vector sizes.
    const Tk2UiRemapTables remap{reinterpret_cast<uint16_t(*)[4]>(records.data()), static_cast<int32_t>(nrec),
                                 a.data(), static_cast<int32_t>(na), b.data(), static_cast<int32_t>(nb),
                                 c.data(), static_cast<int32_t>(nc),
                                 reinterpret_cast<uint16_t(*)[2]>(d.data()), static_cast<int32_t>(nd),
                                 reinterpret_cast<uint16_t(*)[2]>(e.data()), static_cast<int32_t>(ne),
                                 reinterpret_cast<uint8_t(*)[3]>(flags.data()), static_cast<int32_t>(nf)};
    Tk2UiRemapReceipt m;
    tk2_v1_wmproject_1031_07d6_remap_ui_tables(&remap, &m);
    return 0;
}
