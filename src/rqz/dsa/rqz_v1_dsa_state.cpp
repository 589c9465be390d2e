/*
 * Keeps two separate stores in one state: programs imported from an extended save, which are
 * stored and looked up, and a loaded script block, whose slots are run. The import and the load
 * each build their result aside and swap it in once the whole input has passed, so a failed call
 * leaves the earlier data in place. Scripts are loaded, then triggered, and each tick takes one
 * step in every running slot. The slots share the flags and a single event record. The state owns
 * both stores, so it must be initialised before first use and cleaned up at the end.
 */
#include "rqz/dsa/rqz_v1_dsa_state.h"

#include <cstdlib>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"

namespace {

// Also clears a half-filled list: the array comes from calloc, so entries not yet reached hold a
// null words pointer, which free accepts.
void free_programs(RqzV1DsaImportedAction *programs, int count) {
    if (!programs) return;
    for (int i = 0; i < count; ++i) std::free(programs[i].words);
    std::free(programs);
}

// Without imported programs the lookups that ask here find nothing, even if the header for the
// index is still present.
bool index_ok(const RqzV1DsaState *s, int dsa_index) {
    return s && dsa_index >= 0 && dsa_index <= 255 && s->programs && s->program_count > 0;
}

// Stops the slot on the opcode it could not complete.
int stop_at(RqzV1DsaScriptSlot *slot, int opcode_position) {
    slot->position = opcode_position;
    slot->running = 0;
    return 0;
}

}  // namespace

// Frees nothing, so it suits a state that owns nothing yet. It must run first, because the loaders
// and the cleanup act on the pointers and flags it zeroes.
void rqz_v1_vorrag_init(RqzV1DsaState *state) {
    if (state) std::memset(state, 0, sizeof *state);
}

// The headers in dsas stay as they are. Action pointers handed out by the lookups die here, since
// they point straight into the freed array.
void rqz_v1_dsa_free_imported_actions(RqzV1DsaState *state) {
    if (!state) return;
    free_programs(state->programs, state->program_count);
    state->programs = nullptr;
    state->program_count = 0;
}

void rqz_v1_vorrag_cleanup(RqzV1DsaState *state) {
    if (!state) return;
    // The slots' word pointers lead into this block and end with it. The memset below clears them
    // along with the loaded flag, so a second cleanup finds nothing to free.
    if (state->script_block_loaded) std::free(state->script_block);
    rqz_v1_dsa_free_imported_actions(state);
    std::memset(state, 0, sizeof *state);
}

// Returns the number of programs taken, or -1. The walk fills local tables, so a failure leaves
// the state's programs and headers untouched.
int rqz_v1_vorrag_import_extended_save_dsas(RqzV1DsaState *state, const uint8_t *bytes, size_t length) {
    if (!state || !bytes || length < 1) return -1;
    RqzV1RqzwinDsaSection section;
    if (rqz_v1_rqzwin_512_inspect_extended_dsa_section(bytes, length, &section, nullptr) != RQZWIN_OK) return -1;
    // A valid extended prefix without programs has no section to walk:
    // nothing to import, and the earlier programs go.
    if (!section.present && section.program_count == 0) {
        rqz_v1_dsa_free_imported_actions(state);
        std::memset(state->dsas, 0, sizeof state->dsas);
        return 0;
    }
    if (!section.present) return -1;
    const uint32_t reported = section.total_sub_entries;
    if (reported > RQZ_DSA_PROGRAMS_MAX || section.total_words > RQZ_DSA_WORDS_MAX) return -1;
    const size_t end = (size_t)section.start + section.length;
    if (end > length) return -1;

    RqzV1DsaImportedAction *programs = nullptr;
    if (reported) {
        programs = static_cast<RqzV1DsaImportedAction *>(std::calloc(reported, sizeof *programs));
        if (!programs) return -1;
    }
    RqzV1DsaHeader table[RQZ_DSA_INDEXES] = {};
    // The cursor ends with the section, not with the buffer, so a wrong count inside it cannot
    // pull in the bytes that follow.
    GkByteCursor c = gk_cursor(bytes, end);
    gk_cursor_seek(&c, section.start);
    uint32_t filled = 0;
    bool ok = true;
    for (uint32_t d = 0; d < section.program_count && ok; ++d) {
        const uint8_t *record = gk_cursor_take(&c, RQZ_DSA_RECORD_SIZE);
        if (!record) {
            ok = false;
            break;
        }
        const uint32_t index = gk_le32(record);
        if (index <= 255) {
            // If two records carry the same index, the later header wins while the programs of
            // both are kept.
            table[index] = {1, gk_le32(record + 84), gk_le32(record + 88), gk_le32(record + 92),
                            gk_le32(record + 96)};
        }
        // After the fixed record come this many state entries, each a state number and a program
        // count, followed by that many programs: column, word count, words.
        const uint32_t state_records = gk_le32(record + 104);
        for (uint32_t r = 0; r < state_records && ok; ++r) {
            if (!gk_cursor_has(&c, 8)) {
                ok = false;
                break;
            }
            const int32_t dsa_state = (int32_t)gk_read_le32(&c);
            const uint32_t count = gk_read_le32(&c);
            for (uint32_t p = 0; p < count && ok; ++p) {
                // The array has room for exactly the reported number, so this test has to come
                // before programs[filled] is touched.
                if (!gk_cursor_has(&c, 8) || filled >= reported) {
                    ok = false;
                    break;
                }
                const int32_t column = (int32_t)gk_read_le32(&c);
                const uint32_t n = gk_read_le32(&c);
                const uint8_t *src = n <= RQZ_DSA_WORDS_MAX ? gk_cursor_take(&c, 2 * (size_t)n) : nullptr;
                if (!src) {
                    ok = false;
                    break;
                }
                RqzV1DsaImportedAction &a = programs[filled];
                a.dsa_index = index & 0xFF;
                a.state = dsa_state;
                a.column = column;
                a.word_count = (int32_t)n;
                if (n) {
                    // On failure this entry is not counted in filled, but the clean-up below walks
                    // all reported entries and so covers it.
                    a.words = static_cast<uint16_t *>(std::malloc(2 * (size_t)n));
                    if (!a.words) {
                        ok = false;
                        break;
                    }
                    for (uint32_t w = 0; w < n; ++w) a.words[w] = gk_le16(src + 2 * w);
                }
                ++filled;
            }
        }
    }
    // The walk must yield the reported number of programs and stop exactly at the section's end;
    // leftover bytes count as failure too.
    if (!ok || filled != reported || c.pos != end) {
        free_programs(programs, (int)reported);
        return -1;
    }
    // Nothing from here on can fail, so this is the first point where the old programs may go.
    rqz_v1_dsa_free_imported_actions(state);
    std::memcpy(state->dsas, table, sizeof table);
    state->programs = programs;
    state->program_count = (int32_t)reported;
    return (int)reported;
}

// Ordinals count from 0 among the programs with the same index and state, in save order: ordinal 1
// is the second match, whatever lies between them.
const RqzV1DsaImportedAction *rqz_v1_vorrag_find_imported_action(const RqzV1DsaState *s, int dsa_index,
                                                                 int dsa_state, int ordinal) {
    if (!index_ok(s, dsa_index) || ordinal < 0) return nullptr;
    int seen = 0;
    for (int i = 0; i < s->program_count; ++i) {
        const RqzV1DsaImportedAction &a = s->programs[i];
        if ((int)a.dsa_index != dsa_index || a.state != dsa_state) continue;
        if (seen++ == ordinal) return &a;
    }
    return nullptr;
}

// With duplicates the first in save order is returned.
const RqzV1DsaImportedAction *rqz_v1_vorrag_find_imported_action_column(const RqzV1DsaState *s, int dsa_index,
                                                                        int dsa_state, int column) {
    if (!index_ok(s, dsa_index)) return nullptr;
    for (int i = 0; i < s->program_count; ++i) {
        const RqzV1DsaImportedAction &a = s->programs[i];
        if ((int)a.dsa_index == dsa_index && a.state == dsa_state && a.column == column) return &a;
    }
    return nullptr;
}

// The reverse of the lookup by ordinal. The action must point into the current array, so a copy of
// an entry gives -1.
int rqz_v1_vorrag_imported_action_ordinal(const RqzV1DsaState *s, const RqzV1DsaImportedAction *action) {
    if (!s || !action || !s->programs || action < s->programs || action >= s->programs + s->program_count)
        return -1;
    int ordinal = 0;
    for (const RqzV1DsaImportedAction *a = s->programs; a < action; ++a)
        if (a->dsa_index == action->dsa_index && a->state == action->state) ++ordinal;
    return ordinal;
}

// The two outputs are optional and are written on success alone; on a null result they keep their
// old values.
const RqzV1DsaImportedAction *rqz_v1_vorrag_resolve_imported_master_filter_action(const RqzV1DsaState *s,
                                                                                  int dsa_index, uint32_t packed,
                                                                                  int column, int *state_out,
                                                                                  int *ordinal_out) {
    if (!index_ok(s, dsa_index)) return nullptr;
    const RqzV1DsaHeader &h = s->dsas[dsa_index];
    // The state number sits above the low twelve bits, which are not used here: 0x3005 asks for
    // state 3, and the header must then declare at least 4 states.
    const uint32_t st = packed >> 12;
    if (!h.present || h.state_mode != 0 || h.declared_states <= st) return nullptr;
    const RqzV1DsaImportedAction *a = rqz_v1_vorrag_find_imported_action_column(s, dsa_index, (int)st, column);
    if (!a) return nullptr;
    if (state_out) *state_out = (int)st;
    if (ordinal_out) *ordinal_out = rqz_v1_vorrag_imported_action_ordinal(s, a);
    return a;
}

// The block opens with a script count, then one pair of byte offset and byte size per script, all
// little-endian words. Returns the count, or -1 with the state unchanged.
int rqz_v1_vorrag_load_scripts(RqzV1DsaState *state, const uint8_t *bytes, size_t byte_length) {
    if (!state || !bytes || byte_length < 2 || byte_length > 65536 || byte_length % 2) return -1;
    const size_t words = byte_length / 2;
    const uint32_t n = gk_le16(bytes);
    // Ensures the pair table itself lies inside the block before it is read: 10 bytes hold at most
    // (10 - 2) / 4 = 2 pairs.
    if (n > RQZ_DSA_SCRIPTS || n > (byte_length - 2) / 4) return -1;
    uint16_t *block = static_cast<uint16_t *>(std::malloc(byte_length));
    if (!block) return -1;
    for (size_t w = 0; w < words; ++w) block[w] = gk_le16(bytes + 2 * w);
    RqzV1DsaScriptSlot slots[RQZ_DSA_SCRIPTS] = {};
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t offset = block[1 + 2 * i], size = block[2 + 2 * i];
        if (offset % 2 || size % 2 || offset + size > byte_length) {
            std::free(block);
            return -1;
        }
        // Bytes become words: offset 10 and size 6 give a slot starting at word 5 with 3 words.
        // Slots begin idle until triggered.
        slots[i] = {block + offset / 2, (int32_t)(size / 2), 0, 0, 0};
    }
    // The old block can go now because all slots are replaced next. Flags and the event record
    // start afresh with the new scripts.
    if (state->script_block_loaded) std::free(state->script_block);
    std::memcpy(state->scripts, slots, sizeof slots);
    state->script_count = (int32_t)n;
    std::memset(state->flags, 0, sizeof state->flags);
    std::memset(&state->event, 0, sizeof state->event);
    state->script_block = block;
    state->script_block_words = (int32_t)words;
    state->script_block_loaded = 1;
    return (int)n;
}

// Triggering a script that already runs sends it back to its first word.
int rqz_v1_vorrag_trigger(RqzV1DsaState *state, int script) {
    if (!state || script < 0 || script >= state->script_count) return -1;
    state->scripts[script].position = 0;
    state->scripts[script].running = 1;
    return 0;
}

// Carries out one instruction or one tick of waiting, and returns nonzero while the slot still
// runs. Operands are read and checked before flags or event change, so a cut-off instruction has
// no effect beyond stopping the slot.
int rqz_v1_dsa_execute_step(RqzV1DsaScriptSlot *slot, RqzV1DsaState *state) {
    if (!slot || !state || !slot->running || !slot->words || slot->word_count <= 0) return 0;
    if (slot->wait > 0) {
        --slot->wait;
        return 1;
    }
    if (slot->position < 0 || slot->position >= slot->word_count) {
        slot->running = 0;
        return 0;
    }
    const int at = slot->position;
    const int opcode = slot->words[at] & 0xFF;
    int pos = at + 1;
    auto operand = [&](uint16_t *out) {
        if (pos >= slot->word_count) return false;
        *out = slot->words[pos++];
        return true;
    };
    uint16_t a = 0, b = 0;
    switch (opcode) {
    case 0:
        break;
    case 1:
    case 2:
    case 3:
        if (!operand(&a) || a >= RQZ_DSA_FLAGS) return stop_at(slot, at);
        state->flags[a] = opcode == 1 ? 1 : opcode == 2 ? 0 : !state->flags[a];
        break;
    case 4:
        if (!operand(&a) || !operand(&b) || a > 255 || b >= slot->word_count) return stop_at(slot, at);
        // The target is a word index from the script's start, so it may lead backwards. Such a
        // loop cannot hang a tick, as each step runs one instruction.
        if (state->flags[a]) pos = b;
        break;
    case 8:
        if (!operand(&a)) return stop_at(slot, at);
        // A wait of 3 makes the next three steps count down, and the fourth runs the following
        // instruction.
        slot->wait = a;
        break;
    case 14:
        if (!operand(&a)) return stop_at(slot, at);
        // One record serves all slots: a later event overwrites the earlier one, and the count
        // shows that more than one occurred.
        ++state->event.count;
        state->event.kind[0] = 1;
        state->event.kind[1] = 14;
        state->event.value = a;
        state->event.position = at;
        break;
    case 15:
        slot->position = pos;
        slot->running = 0;
        return 0;
    default:
        // Other opcodes have no effect but still use up one operand, so two words are passed.
        if (!operand(&a)) return stop_at(slot, at);
        break;
    }
    slot->position = pos;
    return slot->running;
}

// Slots run in index order, so a flag set by slot 0 is already seen by slot 1 in the same tick.
// The result counts the scripts still running afterwards.
int rqz_v1_vorrag_tick(RqzV1DsaState *state) {
    if (!state) return 0;
    int running = 0;
    for (int i = 0; i < state->script_count && i < RQZ_DSA_SCRIPTS; ++i) {
        RqzV1DsaScriptSlot &slot = state->scripts[i];
        if (!slot.running) continue;
        rqz_v1_dsa_execute_step(&slot, state);
        if (slot.running) ++running;
    }
    return running;
}

const char *rqz_v1_vorrag_source_evidence() {
    return "dungeon scripts: script initialisation, the numbered call dispatch, the DSA interpreter, "
           "the timer dispatch of switch actions, the message-column execution of timer 6, "
           "and the message-area print routine";
}
