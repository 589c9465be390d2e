// Title D's route receipts over every bank, and their comparison between
// the two raw discs.
#include "veskar/formats/veskar_v1_track02_route_receipts.h"

#include <cstring>
#include <memory>

#include "shared/core/gk_fnv.h"
#include "veskar/formats/veskar_v1_track02.h"
#include "veskar/formats/veskar_v1_track02_ipl.h"
#include "veskar/formats/veskar_v1_track02_semantic.h"

namespace {

// Starting value of every receipt hash and of the hash for each compared bank.
constexpr uint32_t kBasis = 0x811C9DC5u;

// Only the low 32 bits enter the hash, so two values that differ solely above bit 31 fold alike.
uint32_t fold(uint32_t hash, uint64_t value) { return gk_fnv1a32_word(hash, (uint32_t)value); }

// The bank's table decoded and its windows given their roles.
bool bank_roles(const uint8_t *image, uint64_t length, uint64_t position, VeskarV1Track02DescriptorRoles *roles) {
    // The descriptor table takes 18 bytes. Testing position against length first keeps the
    // subtraction from wrapping, and the chained conditions let the table be used only after it
    // has been decoded.
    VeskarV1Track02DescriptorTable table;
    return position < length && length - position >= 18 &&
           veskar_v1_track02_decode_descriptor_table(image + position, 18, 1024, &table) == 1 &&
           veskar_v1_track02_bind_descriptor_entry_roles(image, length, position, &table, roles) == 1;
}

// Rebuilds the window from nothing, so an offset or distance that cannot be derived stays 0 with
// its valid flag clear. The flag is what separates that from a genuine 0.
void describe(const uint8_t *image, uint64_t length, const char *md5, uint64_t position,
              const VeskarV1Track02DescriptorRole &r, VeskarV1Track02RouteWindow *w) {
    std::memset(w, 0, sizeof *w);
    w->entry_index = r.index;
    w->start = r.start;
    w->length = r.length;
    uint64_t user = 0;
    // Raw images only: a start in user data of a whole-sector image.
    if (veskar_v1_track02_raw_offset_to_user_offset(r.start, length, md5, &user) == 1) {
        w->user_offset = user;
        w->user_offset_valid = 1;
    }
    // The distance is unsigned and exists only for windows at or after the descriptor position; an
    // earlier window would wrap to a huge number.
    if (r.start >= position) {
        w->distance = r.start - position;
        w->distance_valid = 1;
    }
    vkr_profile_post_descriptor_candidate(image, length, r.start, r.length, &w->nonzero, &w->width, &w->height,
                                          &w->tag, &w->word, &w->level_block, &w->hash);
    w->role = 4;
    w->semantic_role = 2;
}

// The order of the values is part of the hash, so reordering or inserting one changes every
// receipt hash built on it. The valid flags are folded too, which keeps a missing offset distinct
// from offset 0.
uint32_t fold_window(uint32_t h, const VeskarV1Track02RouteWindow &w) {
    for (uint64_t v : {w.entry_index, w.start, w.user_offset, (uint64_t)w.user_offset_valid, w.length, w.nonzero,
                       (uint64_t)w.width, (uint64_t)w.height, (uint64_t)w.tag, (uint64_t)w.word,
                       (uint64_t)w.level_block, (uint64_t)w.hash, w.distance, (uint64_t)w.distance_valid,
                       (uint64_t)w.role, (uint64_t)w.semantic_role}) {
        h = fold(h, v);
    }
    return h;
}

// The entry number, the bound role and a nonzero length must all agree. The level receipt applies
// only the last two conditions and so may profile more windows.
bool object_window(const VeskarV1Track02DescriptorRole &r, uint64_t j) {
    return veskar_v1_track02_semantic_role_for_entry(j) == 0 && r.role == 4 && r.length != 0;
}

}  // namespace

void veskar_v1_track02_object_table_route_receipt_init(VeskarV1Track02ObjectRouteReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    // A status of -1 shows that the signal search has not run; the capture replaces it with the
    // search's own result.
    r->signal_status = -1;
}

void veskar_v1_track02_level_route_receipt_init(VeskarV1Track02LevelRouteReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    r->signal_status = -1;
}

// Walks the banks found by the signal search, records which of them bind and what their windows
// are, and condenses that into masks and a hash. Bit i of a bank mask stands for bank i. It
// returns ok, which is 1 only when every anchored bank was bound.
int veskar_v1_track02_capture_object_table_route_receipt(const uint8_t *image, uint64_t length, const char *md5_text,
                                                         VeskarV1Track02ObjectRouteReceipt *out) {
    // Runs before the null check on out, which works because the initialiser accepts null.
    veskar_v1_track02_object_table_route_receipt_init(out);
    if (!out || !image || !length || !md5_text || !md5_text[0]) return 0;
    VeskarV1Track02BankSignal signal;
    out->signal_status = veskar_v1_track02_find_bank_signal(image, length, md5_text, &signal);
    out->variant = signal.variant;
    if (out->signal_status != 1) return 0;
    out->captured = 1;
    uint32_t h = kBasis;
    // The per-bank arrays are walked with three slots, so further anchors are not visited.
    const uint64_t banks = signal.anchor_count < 3 ? signal.anchor_count : 3;
    for (uint64_t i = 0; i < banks; ++i) {
        const uint64_t position = signal.descriptor_anchors[i];
        VeskarV1Track02DescriptorRoles roles;
        // A bank that does not bind keeps its zeroed position and clear mask bits, and the
        // shortfall in banks_bound then prevents completion.
        if (!bank_roles(image, length, position, &roles)) continue;
        out->positions[i] = position;
        ++out->banks_bound;
        out->bank_mask |= 1u << i;
        out->total_windows += VESKAR_DESCRIPTOR_WORDS;
        bool first = true;
        for (uint64_t j = 0; j < (uint64_t)VESKAR_DESCRIPTOR_WORDS; ++j) {
            // Collects the semantic roles of all entries, including those whose window is rejected
            // further down.
            out->role_mask |= 1u << veskar_v1_track02_semantic_role_for_entry(j);
            if (j == 5) {
                VeskarV1Track02SemanticDescriptor d;
                // Entry 5 is also bound as a semantic descriptor. A failure here leaves only the
                // descriptor counts and mask untouched; the entry is still considered as an object
                // window.
                if (veskar_v1_track02_bind_semantic_descriptor(image, length, position, 5, &d) == 1) {
                    ++out->descriptor_windows[0];
                    ++out->descriptor_windows[1];
                    out->descriptor_mask |= 1u << i;
                }
            }
            const VeskarV1Track02DescriptorRole &r = roles.entries[j];
            if (!object_window(r, j)) continue;
            ++out->object_windows;
            out->object_mask |= 1u << i;
            // Only the first object window of a bank is described in detail; later ones are just
            // counted.
            if (first) describe(image, length, md5_text, position, r, &out->first[i]);
            first = false;
        }
        ++out->route_count;
        out->route_mask |= 1u << i;
        h = fold(fold(h, position), VESKAR_DESCRIPTOR_WORDS);
    }
    // Compared with the full anchor count, not the capped one. Four anchors would allow at most
    // three bound banks, so such a receipt stays incomplete.
    out->complete = out->banks_bound == signal.anchor_count;
    out->complete_not_blocked = out->complete && !out->blocked;
    for (uint32_t v : {out->role_mask, out->descriptor_mask, out->object_mask, out->route_mask}) h = fold(h, v);
    // All three banks are folded whether bound or not, so a given bank's values keep their place
    // in the hash sequence.
    for (int i = 0; i < 3; ++i) {
        h = fold_window(h, out->first[i]);
        for (uint32_t v : out->evidence[i].words) h = fold(h, v);
    }
    h = fold(h, out->consensus_mask);
    for (const VeskarV1Track02RouteEvidence &c : out->consensus) {
        for (uint32_t v : c.words) h = fold(h, v);
    }
    out->hash = h;
    out->ok = out->captured && out->complete;
    return out->ok;
}

// For each bank, profiles the windows as possible object tables and separately tries to bind the
// startup handoff. Unlike the object receipt, a bank that fails does not make the result
// incomplete, but at least one bound handoff is needed for ok.
int veskar_v1_track02_capture_level_route_receipt(const uint8_t *image, uint64_t length, const char *md5_text,
                                                  VeskarV1Track02LevelRouteReceipt *out) {
    veskar_v1_track02_level_route_receipt_init(out);
    if (!out || !image || !length || !md5_text || !md5_text[0]) return 0;
    VeskarV1Track02BankSignal signal;
    out->signal_status = veskar_v1_track02_find_bank_signal(image, length, md5_text, &signal);
    out->variant = signal.variant;
    if (out->signal_status != 1) return 0;
    out->captured = 1;
    out->bank_count = signal.anchor_count;
    // One handoff and one table are allocated and reused for all banks, so anything to be kept has
    // to be copied into the receipt before the next bank.
    auto handoff = std::make_unique<VeskarV1Track02StartupSemanticHandoff>();
    auto table = std::make_unique<VeskarV1Track02ObjectTable>();
    uint32_t h = kBasis;
    const uint64_t banks = signal.anchor_count < 3 ? signal.anchor_count : 3;
    for (uint64_t i = 0; i < banks; ++i) {
        const uint64_t position = signal.descriptor_anchors[i];
        out->banks_seen |= 1u << i;
        out->evidence |= 0x7;
        VeskarV1Track02DescriptorRoles roles;
        // Failure to bind the roles skips only the profiling; the handoff below is attempted
        // regardless.
        if (bank_roles(image, length, position, &roles)) {
            bool first = true;
            for (uint64_t j = 0; j < (uint64_t)VESKAR_DESCRIPTOR_WORDS; ++j) {
                const VeskarV1Track02DescriptorRole &r = roles.entries[j];
                if (r.role != 4 || !r.length) continue;
                VeskarV1Track02ProfiledWindow p{};
                describe(image, length, md5_text, position, r, &p.window);
                // The window must lie inside the image before its pointer is formed, because the
                // reader checks only against the window length it is given. Comparing with the
                // remaining length avoids overflow in start + length.
                p.table_result = r.start < length && r.length <= length - r.start
                                     ? veskar_v1_track02_read_object_table(image + r.start, r.length, table.get())
                                     : -1;
                p.declared_count = table->declared_count;
                p.accepted_count = table->accepted_count;
                p.level_mask = table->level_mask;
                p.table_status = table->status;
                ++out->profiled;
                out->profiled_mask |= 1u << i;
                // Only three windows per bank are stored, but the counter goes on. With five
                // windows, three slots are filled and the count is 5, which the comparison uses to
                // recognise that the slots are not the whole set.
                if (out->bank_profiled[i] < 3) out->slots[i][out->bank_profiled[i]] = p;
                ++out->bank_profiled[i];
                if (first) out->first[i] = p.window;
                first = false;
            }
        }
        const int status = veskar_v1_track02_bind_startup_semantic_handoff(image, length, md5_text, position,
                                                                           handoff.get());
        out->banks[i].status = status;
        h = fold(h, position);
        const VeskarV1Track02LevelCandidate &c = handoff->binding.candidate;
        // Status 1 is not enough: the handoff must be flagged and its user offset valid, or the
        // bank counts as unbound.
        if (status == 1 && handoff->handoff && handoff->user_offset_valid) {
            ++out->handoffs_bound;
            out->bound_mask |= 1u << i;
            // The earliest bound bank supplies both the first handoff and the route. Later banks
            // raise only the route count and fill their own entries.
            if (!out->first_handoff.found) {
                out->first_handoff.found = 1;
                out->first_handoff.anchor = position;
                out->first_handoff.offset = c.offset;
                out->first_handoff.user_offset = handoff->user_offset;
                out->first_handoff.user_offset_valid = 1;
                out->first_handoff.packed_size = c.packed_size;
                out->first_handoff.tag = handoff->level_tag;
                out->first_handoff.word = handoff->header_word;
                out->route.found = 1;
                out->route.anchor = position;
                out->route.offset = c.offset;
                out->route.user_offset = handoff->user_offset;
                out->route.user_offset_valid = 1;
            }
            out->banks[i].offset = c.offset;
            out->banks[i].user_offset = handoff->user_offset;
            out->banks[i].user_offset_valid = 1;
            // The width is in the low half and the height in the high half: 0x00200010 gives width
            // 16 and height 32.
            out->banks[i].width = (uint16_t)(c.packed_size & 0xFFFF);
            out->banks[i].height = (uint16_t)(c.packed_size >> 16);
            out->banks[i].tag = handoff->level_tag;
            out->banks[i].word = handoff->header_word;
            // Only bound banks add these two values here; an unbound one has contributed just its
            // position so far.
            h = fold(fold(h, c.offset), handoff->user_offset);
            out->evidence |= 0x10;
            out->route.startup = 1;
            ++out->route.count;
        } else {
            ++out->handoffs_unbound;
            out->unbound_mask |= 1u << i;
        }
    }
    // One anchor is enough, even if no handoff was bound, so a receipt can be complete without
    // being ok.
    out->complete = out->bank_count > 0;
    if (out->complete) {
        out->bank_count_again = out->bank_count;
        out->banks_seen_again = out->banks_seen;
    }
    out->complete_not_blocked = out->complete && !out->blocked;
    for (uint64_t v : {(uint64_t)out->evidence, out->route.count, out->route.offset, out->route.user_offset,
                       (uint64_t)out->unbound_mask, (uint64_t)out->banks_seen_again}) {
        h = fold(h, v);
    }
    for (int i = 0; i < 3; ++i) {
        h = fold(h, out->bank_profiled[i]);
        // Empty slots are folded as well. Together with the count folded just before, this keeps a
        // bank with no windows distinguishable from one whose windows hold other values.
        for (const VeskarV1Track02ProfiledWindow &s : out->slots[i]) {
            const VeskarV1Track02RouteWindow &w = s.window;
            // The list needs one element type. Signed results pass through 32 bits first, so -1
            // enters as 0xFFFFFFFF.
            for (uint64_t v : {w.entry_index, w.start, w.user_offset, (uint64_t)w.user_offset_valid, w.length,
                               w.distance, (uint64_t)w.hash, w.nonzero, (uint64_t)w.width, (uint64_t)w.height,
                               (uint64_t)w.tag, (uint64_t)w.word, (uint64_t)(uint32_t)s.table_result,
                               s.declared_count, s.accepted_count, (uint64_t)s.level_mask,
                               (uint64_t)(uint32_t)s.table_status}) {
                h = fold(h, v);
            }
        }
        h = fold_window(h, out->first[i]);
        h = fold(fold(fold(h, (uint32_t)out->banks[i].status), out->banks[i].offset), out->banks[i].user_offset);
    }
    out->hash = h;
    out->ok = out->captured && out->complete && out->first_handoff.found;
    return out->ok;
}

// ================================================================ comparisons

namespace {

// Accepts the receipts in either order and sorts them, so jp is always variant 1 and us variant 2.
// Two receipts of the same variant, or any pair with variant 3, give -3 and leave both output
// pointers unset.
template <class Receipt>
int pair_of(const Receipt *a, const Receipt *b, const Receipt **jp, const Receipt **us) {
    if ((a->variant == 1 && b->variant == 2) || (a->variant == 2 && b->variant == 1)) {
        *jp = a->variant == 1 ? a : b;
        *us = a->variant == 1 ? b : a;
        return 1;
    }
    return -3;
}

// Both comparisons set variants to 1 and 2 before hashing, so they can start from this shared
// prefix instead of folding the pair again.
constexpr uint32_t kPairHash = 0xED74208Au;  // FNV-1a over the words 1 and 2

}  // namespace

// Code 0 has no name here because neither comparison returns it.
const char *veskar_v1_track02_object_layout_comparison_status_name(int status) {
    switch (status) {
    case -3: return "unsupported-variant-pair";
    case -2: return "unverified-receipt";
    case -1: return "bad-input";
    case 1: return "ok";
    default: return "unknown";
    }
}

// Shares the names above, so the two comparisons have to keep the same meaning for each code.
const char *veskar_v1_track02_nonstartup_level_layout_comparison_status_name(int status) {
    return veskar_v1_track02_object_layout_comparison_status_name(status);
}

// Compares the evidence on which both discs have reached a consensus. Null receipts give -1,
// unverified ones -2 and an unsuitable pair -3; a return of 1 means the comparison was carried
// out, not that the layouts agree. The masks carry that answer.
int veskar_v1_track02_compare_object_table_layout_variants(const VeskarV1Track02ObjectRouteReceipt *a,
                                                           const VeskarV1Track02ObjectRouteReceipt *b,
                                                           VeskarV1Track02ObjectLayoutComparison *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->status = -1;
    if (!a || !b) return out->result = -1;
    auto verified = [](const VeskarV1Track02ObjectRouteReceipt *r) {
        return r->captured && r->complete && r->ok && r->zero == 0;
    };
    if (!verified(a) || !verified(b)) return out->status = out->result = -2;
    const VeskarV1Track02ObjectRouteReceipt *jp = nullptr, *us = nullptr;
    if (pair_of(a, b, &jp, &us) != 1) return out->status = out->result = -3;
    out->variants[0] = 1;
    out->variants[1] = 2;
    // Items known for only one disc drop out here and count neither as a match nor as a mismatch.
    out->intersection = jp->consensus_mask & us->consensus_mask;
    for (int d = 0; d < 7; ++d) {
        if (!(out->intersection >> d & 1)) continue;
        if (std::memcmp(&jp->consensus[d], &us->consensus[d], sizeof jp->consensus[d]) == 0) {
            out->match_mask |= 1u << d;
            // Filled for matches only. A mismatch leaves zeros, which still go into the hash.
            out->values[d] = jp->consensus[d];
        } else {
            out->mismatch_mask |= 1u << d;
        }
    }
    uint32_t h = kPairHash;
    for (uint32_t v : {out->intersection, out->match_mask, out->mismatch_mask}) h = fold(h, v);
    for (const VeskarV1Track02RouteEvidence &v : out->values) {
        for (uint32_t w : v.words) h = fold(h, w);
    }
    out->hash = h;
    out->status = 1;
    return out->result = 1;
}

// Compares the profiled windows bank by bank, following the same status rules as the object
// comparison. Bank hashes are kept only where all windows agree.
int veskar_v1_track02_compare_nonstartup_level_layout_variants(const VeskarV1Track02LevelRouteReceipt *a,
                                                               const VeskarV1Track02LevelRouteReceipt *b,
                                                               VeskarV1Track02LevelLayoutComparison *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    out->status = -1;
    if (!a || !b) return out->result = -1;
    // Does not ask for ok, so a receipt without any bound handoff can still be compared.
    auto verified = [](const VeskarV1Track02LevelRouteReceipt *r) { return r->captured && r->complete && !r->zero; };
    if (!verified(a) || !verified(b)) return out->status = out->result = -2;
    const VeskarV1Track02LevelRouteReceipt *jp = nullptr, *us = nullptr;
    if (pair_of(a, b, &jp, &us) != 1) return out->status = out->result = -3;
    out->variants[0] = 1;
    out->variants[1] = 2;
    for (int i = 0; i < 3; ++i) {
        const uint64_t n = jp->bank_profiled[i];
        // Both discs must have profiled the bank with the same count, from 1 to 3, since the slots
        // hold no more. Counts of 2 and 3 leave the bank out of all three masks rather than
        // marking it as different.
        if (!(jp->profiled_mask >> i & 1) || !(us->profiled_mask >> i & 1) || n != us->bank_profiled[i] || n < 1 ||
            n > 3) {
            continue;
        }
        out->compared_mask |= 1u << i;
        out->counts[i] = n;
        bool same = true;
        uint32_t bank = kBasis;
        for (uint64_t k = 0; k < n; ++k) {
            const VeskarV1Track02RouteWindow &x = jp->slots[i][k].window, &y = us->slots[i][k].window;
            // Windows are matched by their distance from the descriptor, not by their absolute
            // start, so a bank that merely sits elsewhere in the image can still match.
            same = same && x.entry_index == y.entry_index && x.length == y.length && x.distance == y.distance &&
                   x.hash == y.hash;
            // Built from variant 1 alone, which is enough because it is stored only when the other
            // side has equal values.
            for (uint64_t v : {x.entry_index, x.length, x.distance, (uint64_t)x.hash}) bank = fold(bank, v);
        }
        if (same) {
            out->match_mask |= 1u << i;
            out->bank_hashes[i] = bank;
        } else {
            out->differing_mask |= 1u << i;
        }
    }
    uint32_t h = kPairHash;
    for (uint32_t v : {out->compared_mask, out->match_mask, out->differing_mask}) h = fold(h, v);
    // Banks left out of the comparison fold as zeros, and a differing bank keeps its count but
    // folds a zero hash.
    for (int i = 0; i < 3; ++i) h = fold(fold(h, out->counts[i]), out->bank_hashes[i]);
    out->hash = h;
    out->status = 1;
    return out->result = 1;
}
