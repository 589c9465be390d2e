/*
 * Checks imported action programs made of 16-bit words and follows chains of jump and gosub
 * programs without running any other instruction. A program starting with opcode 5 or 12 must be a
 * single transfer, decoded whole by decode_transfer; any other is walked instruction by
 * instruction by verify_one, which measures lengths and sets feature flags in the summary. The
 * dispatch resolvers decode one transfer found by state and column, while the executor repeats
 * that lookup until a cell has no program. No state is kept between calls, and results go to
 * structs the caller supplies.
 */
#include "rqz/dsa/rqz_v1_dsa_program.h"

#include <cstring>
#include <initializer_list>

namespace {

bool in(int v, std::initializer_list<int> set) {
    for (int s : set)
        if (s == v) return true;
    return false;
}

bool subcode_refused(int s) {
    return s <= 0 || s >= 140 || (s >= 79 && s <= 89) || in(s, {91, 93, 94, 111, 120, 126, 127, 128});
}

// Consulted only once subcode_refused has let the value through; an accepted subcode outside this
// set is reported as needing the host.
bool subcode_hostless(int s) {
    return (s >= 1 && s <= 7) || (s >= 11 && s <= 32) || (s >= 37 && s <= 41) ||
           in(s, {48, 50, 59, 67, 68, 70, 97, 98, 99, 108, 129, 133, 136, 139});
}

// Decodes a jump or gosub program whole. 0, 3 for another first opcode, -1
// for no words, a missing extension word or words after the instruction.
int decode_transfer(const RqzV1DsaImportedAction *p, int opcode, RqzV1DsaTransferStep *step) {
    if (!p->words || p->word_count <= 0) return -1;
    const uint16_t w = p->words[0];
    if ((w & 0x3F) != opcode) return 3;
    int at = 1;
    // Reads extension words in order, so the calls below must stay in the sequence delta, state,
    // column. The word 0xFFFE gives -2 when signed and 65534 when not.
    auto next = [&](int32_t *out, bool as_signed) {
        if (at >= p->word_count) return false;
        const uint16_t v = p->words[at++];
        *out = as_signed ? (int32_t)(int16_t)v : (int32_t)v;
        return true;
    };
    int32_t delta = rqz_v1_dsa_field_signed(w, 13, 3);
    // The lowest value of a signed field means that the real value follows in its own word, so
    // only -3 to 3 fit inline. For example 0x914C, 0xFFFE, 3 is a jump with delta -2, next state 5
    // and next column 3.
    if (delta == -4 && !next(&delta, true)) return -1;
    int32_t next_state = (int32_t)rqz_v1_dsa_field(w, 6, 6);
    // 63 is the escape here, so inline states run from 0 to 62 and state 63 itself takes an
    // extension word.
    if (next_state == 63 && !next(&next_state, false)) return -1;
    int32_t next_column = 0;
    if ((w >> 12 & 1) && !next(&next_column, false)) return -1;
    if (at != p->word_count) return -1;
    // The step is written only after the whole program has decoded, so a failed call leaves the
    // caller's struct as it was.
    std::memset(step, 0, sizeof *step);
    step->source_state = p->state;
    step->source_column = p->column;
    step->target_state = p->state + delta;
    step->next_state = next_state;
    step->next_column = next_column;
    const uint16_t words = (uint16_t)p->word_count;
    // A three-word jump gives 3 and 0 here, a three-word gosub 1 and 3.
    step->count_a = opcode == 12 ? words : 1;
    step->count_b = opcode == 12 ? 0 : words;
    return 0;
}

// Returns 1 for bad arguments and 2 when the cell has no program; other results are those of
// decode_transfer, so 3 means a different first opcode.
int resolve_dispatch(const RqzV1DsaState *s, int dsa_index, int dsa_state, int column, int opcode,
                     RqzV1DsaTransferStep *step) {
    if (!s || !step || dsa_index < 0 || dsa_index > 255) return 1;
    const RqzV1DsaImportedAction *p = rqz_v1_vorrag_find_imported_action_column(s, dsa_index, dsa_state, column);
    if (!p) return 2;
    return decode_transfer(p, opcode, step);
}

// Words an instruction needs, the first included, or a verifier status
// (negative, or 2 via `refused`).
struct Walk {
    const uint16_t *words;
    int count;
    // Index of the next instruction's first word. It does not move when verify_one fails, so it
    // then equals the number of words accepted so far.
    int at;
    RqzV1DsaProgramSummary *sum;
};

int fail(Walk &w, uint16_t word, int status) {
    w.sum->failing_opcode = (uint8_t)(word & 0x3F);
    return status;
}

// One instruction at w.at: advances w.at past it, or returns the status.
int verify_one(Walk &w) {
    RqzV1DsaProgramSummary &s = *w.sum;
    const uint16_t word = w.words[w.at];
    const int op = word & 0x3F;
    int need = 0;  // extension words
    switch (op) {
    case 1:
    case 15:
    case 22:
        s.uses_host = s.switch_actions = s.messages = 1;
        // Each comparison adds 0 or 1: the lowest value of a signed field stands for one extension
        // word. The same pattern recurs in the cases below.
        need += rqz_v1_dsa_field_signed(word, 12, 4) == -8;
        need += rqz_v1_dsa_field(word, 8, 2) == 3;
        if (rqz_v1_dsa_field(word, 10, 2) == 2) need += op == 1 ? 1 : 2;
        break;
    case 2:
        s.conditional = 1;
        if (rqz_v1_dsa_field(word, 6, 3) != 1) return fail(w, word, -2);
        need += rqz_v1_dsa_field(word, 9, 3) == 7;
        need += rqz_v1_dsa_field_signed(word, 12, 4) == -8;
        break;
    case 3:
    case 7:
    case 8:
        if (op == 7) s.uses_host = s.party_and_creatures = 1;
        if (op == 8) s.conditional = s.comparison = 1;
        need += rqz_v1_dsa_field_signed(word, 6, 10) == -512;
        break;
    case 4:
    case 14: {
        s.uses_host = s.dungeon_mutation = 1;
        need += rqz_v1_dsa_field_signed(word, 10, 6) == -32;
        // With opcode 14, both two-bit fields equal to 2 and the signed field at -32, this comes
        // to 1 + 2 + 2 = 5 extension words.
        const int wide = op == 14 ? 2 : 1;
        need += rqz_v1_dsa_field(word, 6, 2) == 2 ? wide : 0;
        need += rqz_v1_dsa_field(word, 8, 2) == 2 ? wide : 0;
        break;
    }
    case 6: {
        const uint32_t kind = rqz_v1_dsa_field(word, 6, 5);
        if (kind == 29 || kind == 31) return fail(w, word, -2);
        need += rqz_v1_dsa_field_signed(word, 11, 5) == -16;
        // Kind 30 with the signed field at -16 needs three extension words, so the walk advances
        // by four.
        need += (kind == 26 || kind == 27) ? 1 : kind == 30 ? 2 : 0;
        break;
    }
    case 9:
        s.conditional = 1;
        need += rqz_v1_dsa_field_signed(word, 6, 4) == -2;
        need += rqz_v1_dsa_field(word, 11, 2) != 0;
        need += (word >> 10) & 1;
        need += rqz_v1_dsa_field(word, 14, 2) != 0;
        need += (word >> 13) & 1;
        break;
    case 13:
        if (rqz_v1_dsa_field(word, 6, 5) > 25) return fail(w, word, -2);
        need += rqz_v1_dsa_field_signed(word, 11, 5) == -16;
        break;
    case 16: {
        s.conditional = 1;
        const int escaped = rqz_v1_dsa_field_signed(word, 6, 10) == -512;
        const int count_at = w.at + 1 + escaped;
        // The count word must be shown to exist before it is read, because the general length
        // check comes only after the switch.
        if (count_at >= w.count) return fail(w, word, -1);
        const long entries = w.words[count_at];
        if ((long)(w.count - count_at - 1) < 4 * entries) return fail(w, word, -1);
        // Covers the optional escape word, the count word and four words per entry. Escaped with a
        // count of 3, that is 1 + 1 + 12 = 14, and the walk advances by 15.
        need = 1 + escaped + (int)(4 * entries);
        break;
    }
    case 17:
    case 18:
    case 19:
    case 20:
        s.locals_or_globals = 1;
        // The seven-bit field can hold up to 127, but indexes above 99 are rejected.
        if (rqz_v1_dsa_field(word, 6, 7) > 99) return fail(w, word, -2);
        need += rqz_v1_dsa_field_signed(word, 13, 3) == -4;
        break;
    case 11:
    case 21: {
        // Opcode 21 continues the subcode range where the seven bits of opcode 11 end: a field of
        // 10 means subcode 10 under opcode 11 and 138 under 21.
        const int sub = (int)rqz_v1_dsa_field(word, 6, 7) + (op == 21 ? 128 : 0);
        int host = 0;
        if (!rqz_v1_rqzwin_dsa_core_subcode_supported(sub, &host)) {
            s.failing_subcode = (uint16_t)sub;
            return fail(w, word, 2);
        }
        if (host) s.uses_host = 1;
        if (rqz_v1_rqzwin_dsa_subcode_is_conditional(sub)) s.conditional = 1;
        if (rqz_v1_rqzwin_dsa_subcode_is_arithmetic(sub)) s.arithmetic = 1;
        if (rqz_v1_rqzwin_dsa_subcode_is_comparison(sub)) s.comparison = 1;
        if (rqz_v1_rqzwin_dsa_subcode_is_dungeon_mutation(sub)) s.dungeon_mutation = 1;
        if (in(sub, {110, 138})) s.switch_actions = 1;
        if (sub == 42) s.messages = 1;
        if (in(sub, {47, 103, 104, 115, 121, 122})) s.texts = 1;
        if (sub == 69) s.sounds = 1;
        if (in(sub, {65, 66, 118, 134, 135})) s.records = 1;
        if ((sub >= 51 && sub <= 56) || in(sub, {74, 75, 76, 124, 125})) s.object_properties = 1;
        if (in(sub, {60, 64, 65, 106, 116, 117, 129})) s.party_and_creatures = 1;
        need += rqz_v1_dsa_field_signed(word, 13, 3) == -4;
        break;
    }
    default:  // 0, 10, 23-63; 5 and 12 reach here only after the first word
        return fail(w, word, 2);
    }
    // Flags may already be set when this fails, so they describe a whole program only if the
    // summary is marked verified.
    if (w.count - w.at - 1 < need) return fail(w, word, -1);
    w.at += 1 + need;
    return 0;
}

}  // namespace

// needs_host may be null; otherwise it is always written, with 0 for a refused subcode.
int rqz_v1_rqzwin_dsa_core_subcode_supported(int subcode, int *needs_host) {
    if (needs_host) *needs_host = 0;
    if (subcode_refused(subcode)) return 0;
    if (needs_host) *needs_host = subcode_hostless(subcode) ? 0 : 1;
    return 1;
}

// Subcodes 23 and 26 are left out of the run from 11 to 32.
int rqz_v1_rqzwin_dsa_subcode_is_arithmetic(int s) {
    return (s >= 1 && s <= 7) || (s >= 11 && s <= 22) || in(s, {24, 25}) || (s >= 27 && s <= 32) ||
           in(s, {37, 50, 67, 68, 70, 108});
}

int rqz_v1_rqzwin_dsa_subcode_is_conditional(int s) { return in(s, {5, 19, 22, 27, 29, 32, 50, 70, 98, 99}); }

// Each of these is also in the conditional and arithmetic sets, so one such subcode raises all
// three flags.
int rqz_v1_rqzwin_dsa_subcode_is_comparison(int s) { return in(s, {5, 27, 29, 32, 50}); }

int rqz_v1_rqzwin_dsa_subcode_is_dungeon_mutation(int s) {
    return in(s, {9, 10, 33, 34, 45, 52, 54, 56, 58, 63, 66, 73, 75, 76, 95, 96, 102, 110, 113, 118, 125, 132,
                  135});
}

// Returns 0 when verified, 1 when there is no program, 2 for an unsupported opcode or subcode, -1
// for a wrong length or null summary, and -2 for a field value out of range.
int rqz_v1_dsa_verify_program(const RqzV1DsaImportedAction *p, RqzV1DsaProgramSummary *summary) {
    if (!summary) return -1;
    std::memset(summary, 0, sizeof *summary);
    // Opcodes have six bits, so 255 cannot be mistaken for one and means that no instruction was
    // blamed.
    summary->failing_opcode = 255;
    if (!p || !p->words || p->word_count <= 0) return 1;
    Walk w{p->words, p->word_count, 0, summary};
    const int first = p->words[0] & 0x3F;
    if (first == 5 || first == 12) {
        summary->instruction_count = 1;
        RqzV1DsaTransferStep step;
        const int code = decode_transfer(p, first, &step);
        if (code != 0) {
            summary->failing_opcode = (uint8_t)first;
            return code == -1 ? -1 : 2;
        }
        summary->verified = summary->transfer_program = 1;
        summary->word_count = (uint16_t)p->word_count;
        return 0;
    }
    while (w.at < w.count) {
        // Counted before checking, so the total includes a failing instruction while word_count
        // stops just before it.
        ++summary->instruction_count;
        const int code = verify_one(w);
        summary->word_count = (uint16_t)w.at;
        if (code != 0) return code;
    }
    summary->verified = summary->stack_program = 1;
    return 0;
}

int rqz_v1_rqzwin_dsa_verify_authenticated_core_program(const RqzV1DsaState *state, int dsa_index, int dsa_state,
                                                        int ordinal, RqzV1DsaProgramSummary *summary) {
    if (!summary) return -1;
    if (!state || dsa_index < 0 || dsa_index > 255 || ordinal < 0) {
        std::memset(summary, 0, sizeof *summary);
        summary->failing_opcode = 255;
        return 1;
    }
    // A lookup that finds nothing passes null on, which the verifier reports as 1.
    return rqz_v1_dsa_verify_program(rqz_v1_vorrag_find_imported_action(state, dsa_index, dsa_state, ordinal),
                                     summary);
}

int rqz_v1_rqzwin_dsa_resolve_authenticated_jump_dispatch(const RqzV1DsaState *s, int dsa_index, int dsa_state,
                                                          int column, RqzV1DsaTransferStep *step) {
    return resolve_dispatch(s, dsa_index, dsa_state, column, 12, step);
}

int rqz_v1_rqzwin_dsa_resolve_authenticated_gosub_dispatch(const RqzV1DsaState *s, int dsa_index, int dsa_state,
                                                           int column, RqzV1DsaTransferStep *step) {
    return resolve_dispatch(s, dsa_index, dsa_state, column, 5, step);
}

// From state 4, a jump with delta 1 and next state 9 records 5 and looks up state 9; if that cell
// is empty, the resolved state is 5, not 9.
int rqz_v1_rqzwin_dsa_execute_authenticated_transfer_subset(const RqzV1DsaState *s, int dsa_index,
                                                            int dsa_state, int column, int start_depth,
                                                            RqzV1DsaTransferSummary *out) {
    if (!s || !out || start_depth < 0 || dsa_index < 0 || dsa_index > 255) return 1;
    if (start_depth > 63) return -2;
    struct Frame {
        int32_t resolved, depth;
    } frames[63];
    int saved = 0, depth = start_depth, deepest = start_depth, programs = 0;
    int32_t resolved = -1, st = dsa_state, col = column;
    // Built locally and copied out only on success, so an error return leaves the caller's summary
    // untouched.
    RqzV1DsaTransferSummary sum{};
    sum.start_state = dsa_state;
    sum.start_column = column;
    sum.start_depth = start_depth;
    sum.resolved_state = -1;
    for (;;) {
        const RqzV1DsaImportedAction *p = rqz_v1_vorrag_find_imported_action_column(s, dsa_index, st, col);
        if (!p) {
            ++sum.returns;
            if (saved == 0) {
                // With no target recorded, the state whose lookup failed is the result.
                sum.resolved_state = resolved >= 0 ? resolved : st;
            } else {
                // Popping leaves the cell as it is, so every frame fails
                // the same lookup: the outermost frame's state wins.
                sum.pops = (uint16_t)(sum.pops + saved);
                sum.resolved_state = frames[0].resolved;
                saved = 0;
            }
            break;
        }
        if (!p->words || p->word_count <= 0) return -1;
        // Bounds chains that loop, such as a jump back to its own cell: the 257th program ends the
        // walk with -3.
        if (++programs > 256) return -3;
        const int op = p->words[0] & 0x3F;
        if (op != 12 && op != 5) return 2;
        RqzV1DsaTransferStep step;
        const int code = decode_transfer(p, op, &step);
        if (code != 0) return code == -1 ? -1 : 2;
        if (op == 12) {
            // The first non-negative target is kept; later jumps at the same level move the lookup
            // but do not replace it.
            if (step.target_state >= 0 && resolved == -1) resolved = step.target_state;
        } else {
            // Depth may reach 63 and no more, so a start depth of 60 leaves room for three gosubs.
            if (saved >= 63 || depth > 62) return -2;
            frames[saved++] = {step.target_state >= 0 && resolved == -1 ? step.target_state : resolved, depth};
            // The saved frame keeps the caller's target, and the called level starts recording
            // afresh.
            resolved = -1;
            ++depth;
            if (depth > deepest) deepest = depth;
            ++sum.gosubs;
        }
        ++sum.steps;
        // A decoded transfer has at most four words, so 256 programs add up to 1024 and fit in 16
        // bits.
        sum.words_followed = (uint16_t)(sum.words_followed + p->word_count);
        st = step.next_state;
        col = step.next_column;
    }
    sum.deepest_depth = (uint8_t)deepest;
    sum.valid = 1;
    *out = sum;
    return 0;
}
