/*
 * Tracks a run through seven dungeons in one progression record and turns that record into a
 * console dump, a fixed byte image and a short text marker. A record starts from the init or the
 * restore call; the campaign mask can then rewrite its dungeon states, and enter, exit and advance
 * move the current dungeon on. Dungeon numbers run from 1 to 7 while the arrays and quest bits
 * count from 0, so dungeon d uses index and bit d - 1. The chapter marker reads the progression
 * without changing it and combines it with a profile, optional item names and an optional save
 * slot.
 */
#include "veskar/progression/veskar_v1_dungeon_progression.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

// Entry order matters, because lookups use dungeon - 1 as the index and do not search. The
// single-bit values follow the same order: dungeon 4 sits at index 3 and holds 0x08, which is 1 <<
// 3.
const VeskarV1DungeonMeta kDungeons[VESKAR_DUNGEONS] = {
    {1, "AKUTUBA", 4, 1, 0x01, 1}, {2, "DRATOR", 8, 1, 0x02, 1}, {3, "FORMIC", 5, 1, 0x04, 1},
    {4, "SARMON", 6, 1, 0x08, 1},  {5, "SHADO", 3, 1, 0x10, 1},  {6, "THIEF", 4, 1, 0x20, 1},
    {7, "DEMON", 4, 1, 0x40, 1},
};

// Guards the unsigned field current_dungeon, which may hold anything after a restore or a load
// from bytes.
bool in_range(uint32_t d) { return d >= 1 && d <= 7; }

// Takes a dungeon number from 1 to 7 and does no checking of its own, so the caller must have
// tested the range and the pointer first.
uint32_t &state(VeskarV1Progression *p, int d) { return p->dungeon_states[d - 1]; }

bool playable(uint32_t s) { return s == VESKAR_DUNGEON_AVAILABLE || s == VESKAR_DUNGEON_IN_PROGRESS; }

// Counts bits 0 to 6 and ignores bit 7, so the result stays within 0 to 7. For 0x85 it gives 2,
// from bits 0 and 2.
int bit_count(uint8_t bits) {
    int n = 0;
    for (int i = 0; i < 7; ++i) n += (bits >> i) & 1;
    return n;
}

// Bounded to the field: 95 characters of text at most.
void put(char (&out)[96], const char *fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(out, sizeof out, fmt, args);
    va_end(args);
}

// The array length is deduced from the destination, so each field truncates at its own size and
// stays terminated. A null text is stored as an empty string.
template <size_t N>
void copy_text(char (&out)[N], const char *text) {
    std::snprintf(out, N, "%s", text ? text : "");
}

// Turns the result of snprintf, which is the length the full text needed, into the number of
// characters really stored. With n = 40 and size = 16 it returns 15. Size must not be zero, or
// size - 1 would wrap around; the callers rule that out first.
int written(int n, size_t size) {
    if (n < 0) return 0;
    return static_cast<size_t>(n) < size ? n : static_cast<int>(size - 1);
}

}  // namespace

// Returns the pointer it was given, null included. Dungeon 1 is the one dungeon opened here; the
// others open later through veskar_v1_dungeon_advance or the campaign mask.
VeskarV1Progression *veskar_v1_dungeon_progression_init(VeskarV1Progression *p) {
    if (!p) return p;
    *p = VeskarV1Progression{};
    p->current_dungeon = 1;
    p->dungeon_states[0] = VESKAR_DUNGEON_AVAILABLE;
    p->item_reset_mode = 1;
    p->persist_stats = 1;
    p->level = 1;
    return p;
}

const VeskarV1DungeonMeta *veskar_v1_dungeon_meta(int dungeon) {
    return dungeon >= 1 && dungeon <= 7 ? &kDungeons[dungeon - 1] : nullptr;
}

// Gives a printable placeholder for a bad number, so callers can hand the result straight to a %s
// format.
const char *veskar_v1_dungeon_name(int dungeon) {
    const VeskarV1DungeonMeta *m = veskar_v1_dungeon_meta(dungeon);
    return m ? m->name : "(invalid)";
}

// Plain numeric successor that ignores the dungeon states: 3 gives 4, while 7 and invalid numbers
// give 0. The choice that respects locked and finished dungeons is made in
// veskar_v1_dungeon_advance.
int veskar_v1_dungeon_next(int dungeon) { return dungeon >= 1 && dungeon <= 6 ? dungeon + 1 : 0; }

// Returns 0 on success, -1 for a null record or bad number, -2 for a locked dungeon and -3 for a
// finished one. Entering a dungeon already in progress is allowed and puts the level back to 1.
// The item counter and reset flag are left alone, unlike in veskar_v1_dungeon_advance.
int veskar_v1_dungeon_enter(VeskarV1Progression *p, int dungeon) {
    if (!p || dungeon < 1 || dungeon > 7) return -1;
    if (state(p, dungeon) == VESKAR_DUNGEON_LOCKED) return -2;
    if (state(p, dungeon) == VESKAR_DUNGEON_COMPLETE) return -3;
    state(p, dungeon) = VESKAR_DUNGEON_IN_PROGRESS;
    p->current_dungeon = static_cast<uint32_t>(dungeon);
    p->level = 1;
    return 0;
}

// The stored flag is not enough by itself: all quest bits must be set and dungeon 7 must be
// COMPLETE as well, so a record with the flag but a missing item still reads as unfinished.
int veskar_v1_quest_complete(const VeskarV1Progression *p) {
    return p && p->quest_complete && p->quest_items == VESKAR_QUEST_ALL_ITEMS &&
                   p->dungeon_states[6] == VESKAR_DUNGEON_COMPLETE
               ? 1
               : 0;
}

// Adds one gate to veskar_v1_dungeon_advance: dungeon 7 cannot be left until the whole quest is
// complete. Returns the new dungeon number, or 0 when the party stays.
int veskar_v1_dungeon_exit(VeskarV1Progression *p) {
    if (!p || !in_range(p->current_dungeon) || state(p, p->current_dungeon) != VESKAR_DUNGEON_COMPLETE) return 0;
    if (p->current_dungeon == 7 && !veskar_v1_quest_complete(p)) return 0;
    return veskar_v1_dungeon_advance(p);
}

// Works in two stages, first unlocking what the finished dungeons allow, then choosing where to
// go. Returns the chosen dungeon, or 0 with current_dungeon and the counters unchanged.
int veskar_v1_dungeon_advance(VeskarV1Progression *p) {
    if (!p || !in_range(p->current_dungeon) || state(p, p->current_dungeon) != VESKAR_DUNGEON_COMPLETE) return 0;
    // Finishing dungeon 1 opens 2 to 6 together, and dungeon 7 opens once all five of those are
    // COMPLETE. With 1 and 3 complete and 3 current, dungeons 2, 4, 5 and 6 become AVAILABLE, 7
    // stays locked, and the search below picks 2.
    if (state(p, 1) == VESKAR_DUNGEON_COMPLETE) {
        bool middle_done = true;
        for (int d = 2; d <= 6; ++d) {
            if (state(p, d) == VESKAR_DUNGEON_LOCKED) state(p, d) = VESKAR_DUNGEON_AVAILABLE;
            if (state(p, d) != VESKAR_DUNGEON_COMPLETE) middle_done = false;
        }
        if (middle_done && state(p, 7) == VESKAR_DUNGEON_LOCKED) state(p, 7) = VESKAR_DUNGEON_AVAILABLE;
    }
    // The lowest-numbered playable dungeon wins, not the one after the current. A dungeon left
    // IN_PROGRESS counts as playable, so the party can be sent back to it.
    int next = 0;
    if (playable(state(p, 1))) {
        next = 1;
    } else {
        for (int d = 2; d <= 7 && !next; ++d) {
            if (playable(state(p, d))) next = d;
        }
    }
    if (!next) return 0;
    // The per-dungeon fields start afresh, while quest items, states and seeds carry over.
    // Clearing item_reset_applied makes veskar_v1_item_reset_required answer 1 again for the new
    // dungeon.
    p->current_dungeon = static_cast<uint32_t>(next);
    p->dungeon_item_count = 0;
    p->item_reset_applied = 0;
    p->level = 1;
    p->spare = 0;
    p->item_reset_mode = 1;
    return next;
}

// Returns 1 for a newly gained item, 0 for one already held, -1 for bad input and -2 when the bit
// belongs to another dungeon.
int veskar_v1_quest_item_collect(VeskarV1Progression *p, int item_bit) {
    if (!p || !in_range(p->current_dungeon)) return -1;
    // Accepts exactly one of the bits 0 to 6. Zero, a combination such as 3, and 0x80 all fail
    // here with -1.
    bool one_bit = false;
    for (int i = 0; i < 7; ++i) one_bit = one_bit || item_bit == (1 << i);
    if (!one_bit) return -1;
    if (item_bit != kDungeons[p->current_dungeon - 1].quest_item_bit) return -2;
    // A repeated pickup must leave before the counter is raised, so dungeon_item_count counts each
    // item once.
    if (p->quest_items & item_bit) return 0;
    p->quest_items = static_cast<uint8_t>(p->quest_items | item_bit);
    p->dungeon_item_count = static_cast<uint8_t>(p->dungeon_item_count + 1);
    return 1;
}

uint8_t veskar_v1_quest_item_bitmask(const VeskarV1Progression *p) { return p ? p->quest_items : 0; }

// The applied flag belongs to the whole record and not to one dungeon, so marking it turns the
// answer to 0 for whichever dungeon is asked about, until an advance, init or restore clears it.
// The item_reset_mode field is not consulted.
int veskar_v1_item_reset_required(const VeskarV1Progression *p, int dungeon) {
    return p && dungeon >= 1 && dungeon <= 7 && playable(p->dungeon_states[dungeon - 1]) && !p->item_reset_applied
               ? 1
               : 0;
}

void veskar_v1_item_reset_mark_applied(VeskarV1Progression *p) {
    if (p) p->item_reset_applied = 1;
}

// Discards the whole previous record, quest_complete and the item count included. Call it before
// applying the campaign mask, since it wipes the states that the mask sets and supplies the
// current dungeon that the mask call requires.
void veskar_v1_dungeon_progression_restore(VeskarV1Progression *p, uint8_t quest_bits, uint32_t dungeon,
                                           const uint32_t *seeds) {
    if (!p) return;
    *p = VeskarV1Progression{};
    p->quest_items = static_cast<uint8_t>(quest_bits & VESKAR_QUEST_ALL_ITEMS);
    // The number is stored even when it is outside 1 to 7. In that case no dungeon is opened
    // below, and the enclosing range checks of the other calls make them refuse the record.
    p->current_dungeon = dungeon;
    // The quest bits never mark a dungeon complete here: only the campaign
    // completion does.
    if (in_range(dungeon)) state(p, static_cast<int>(dungeon)) = VESKAR_DUNGEON_IN_PROGRESS;
    p->item_reset_mode = 0;
    p->persist_stats = 1;
    p->level = 1;
    // Copies the full seed array, so a non-null pointer must supply one 32-bit seed for each of
    // the seven dungeons. With null the cleared seeds remain.
    if (seeds) std::memcpy(p->dungeon_seeds, seeds, sizeof p->dungeon_seeds);
}

// Rebuilds all seven states from the mask, where bit d - 1 stands for dungeon d. Nothing earlier
// survives, including an IN_PROGRESS state set by the restore call. The record is left untouched
// when current_dungeon is out of range.
void veskar_v1_dungeon_progression_apply_campaign_completion(VeskarV1Progression *p, uint8_t mask) {
    if (!p || !in_range(p->current_dungeon)) return;
    for (int d = 1; d <= 6; ++d) {
        state(p, d) = (mask >> (d - 1)) & 1 ? VESKAR_DUNGEON_COMPLETE : VESKAR_DUNGEON_LOCKED;
    }
    // Bit 6 is ignored as the original ignores it: dungeon 7 is never
    // marked complete from the mask.
    state(p, 7) = VESKAR_DUNGEON_LOCKED;
    // Without dungeon 1 finished nothing else opens, and dungeon 1 itself opens only if it is the
    // current one. Other dungeons named in the mask keep their COMPLETE state.
    if (!(mask & 1)) {
        if (p->current_dungeon == 1) state(p, 1) = VESKAR_DUNGEON_AVAILABLE;
        return;
    }
    // Bit 0 is known to be set from here on. Mask 0x05 leaves 1 and 3 COMPLETE, makes 2, 4, 5 and
    // 6 AVAILABLE and keeps 7 locked.
    for (int d = 2; d <= 6; ++d) {
        if (!((mask >> (d - 1)) & 1)) state(p, d) = VESKAR_DUNGEON_AVAILABLE;
    }
    // 0x3E covers bits 1 to 5, which are dungeons 2 to 6, so 0x3F is the mask that opens dungeon
    // 7.
    if ((mask & 0x3E) == 0x3E) state(p, 7) = VESKAR_DUNGEON_AVAILABLE;
}

// Takes the raw number because states read from bytes are not checked on loading; an unknown value
// gets a placeholder text.
const char *veskar_v1_dungeon_state_name(uint32_t s) {
    switch (s) {
    case VESKAR_DUNGEON_LOCKED: return "LOCKED";
    case VESKAR_DUNGEON_AVAILABLE: return "AVAILABLE";
    case VESKAR_DUNGEON_IN_PROGRESS: return "IN_PROGRESS";
    case VESKAR_DUNGEON_COMPLETE: return "COMPLETE";
    default: return "(unknown)";
    }
}

void veskar_v1_dungeon_progression_print(const VeskarV1Progression *p) {
    if (!p) {
        std::printf("Veskar V1 dungeon progression: NULL\n");
        return;
    }
    std::printf("=== Veskar V1 Dungeon Progression ===\n");
    std::printf("Current dungeon:  %s (%u)\n", veskar_v1_dungeon_name(static_cast<int>(p->current_dungeon)),
                p->current_dungeon);
    std::printf("Level:           %u\n", p->level);
    std::printf("Quest items:     0x%02X / 0x%02X (%u/%u collected)\n", p->quest_items, VESKAR_QUEST_ALL_ITEMS,
                bit_count(p->quest_items), 7u);
    std::printf("Quest complete:  %s\n", veskar_v1_quest_complete(p) ? "YES" : "NO");
    std::printf("Item reset:       mode=%u applied=%u\n", p->item_reset_mode, p->item_reset_applied);
    std::printf("Champ persistence: stats=%u inv=%u\n", p->persist_stats, p->persist_inventory);
    std::printf("\nDungeon states:\n");
    for (int d = 1; d <= 7; ++d) {
        std::printf("  [%u] %-22s %s  seed=%u\n", d, kDungeons[d - 1].name,
                    veskar_v1_dungeon_state_name(p->dungeon_states[d - 1]), p->dungeon_seeds[d - 1]);
    }
    std::printf("\nQuest items per dungeon:\n");
    for (int d = 1; d <= 7; ++d) {
        std::printf("  [%u] %-22s %s\n", d, "source name unavailable",
                    (p->quest_items >> (d - 1)) & 1 ? "COLLECTED" : "pending");
    }
    std::printf("=======================================\n");
}

// Writes a fixed layout of 84 bytes with little-endian integers, whatever the host's byte order or
// struct padding. States start at byte 4 and seeds at byte 44, so the seed of dungeon 3 lies at 44
// + 4 * 2 = 52. Both pointers must be valid, and every offset must match
// veskar_v1_progression_from_bytes.
void veskar_v1_progression_to_bytes(const VeskarV1Progression *p, uint8_t out[VESKAR_PROGRESSION_BYTES]) {
    std::memset(out, 0, VESKAR_PROGRESSION_BYTES);
    gk_put_le32(out, p->current_dungeon);
    for (int i = 0; i < 7; ++i) gk_put_le32(out + 4 + 4 * i, p->dungeon_states[i]);
    out[32] = p->quest_items;
    out[33] = p->dungeon_item_count;
    // The zero fields are copied as stored instead of being forced to zero, so a record that was
    // loaded writes back the same bytes.
    std::memcpy(out + 34, p->zero0, 2);
    gk_put_le32(out + 36, p->item_reset_mode);
    out[40] = p->item_reset_applied;
    out[41] = p->persist_stats;
    out[42] = p->persist_inventory;
    out[43] = p->zero1;
    for (int i = 0; i < 7; ++i) gk_put_le32(out + 44 + 4 * i, p->dungeon_seeds[i]);
    out[72] = p->level;
    std::memcpy(out + 73, p->zero2, 3);
    gk_put_le32(out + 76, p->spare);
    out[80] = p->quest_complete;
    std::memcpy(out + 81, p->zero3, 3);
}

// Exact mirror of the writer: an offset or width changed in one must change in the other. Values
// are taken as they come, with no range check on the dungeon number or states.
void veskar_v1_progression_from_bytes(VeskarV1Progression *p, const uint8_t in[VESKAR_PROGRESSION_BYTES]) {
    p->current_dungeon = gk_le32(in);
    for (int i = 0; i < 7; ++i) p->dungeon_states[i] = gk_le32(in + 4 + 4 * i);
    p->quest_items = in[32];
    p->dungeon_item_count = in[33];
    std::memcpy(p->zero0, in + 34, 2);
    p->item_reset_mode = gk_le32(in + 36);
    p->item_reset_applied = in[40];
    p->persist_stats = in[41];
    p->persist_inventory = in[42];
    p->zero1 = in[43];
    for (int i = 0; i < 7; ++i) p->dungeon_seeds[i] = gk_le32(in + 44 + 4 * i);
    p->level = in[72];
    std::memcpy(p->zero2, in + 73, 3);
    p->spare = gk_le32(in + 76);
    p->quest_complete = in[80];
    std::memcpy(p->zero3, in + 81, 3);
}

// ---------------------------------------------------------------- marker

void veskar_v1_chapter_marker_init(VeskarV1ChapterMarker *m) {
    if (!m) return;
    *m = VeskarV1ChapterMarker{};
    // These texts are defaults that stay in place wherever the compute call returns early or does
    // not overwrite a field. Without a profile, for example, the hint and save text set here are
    // what the reader sees.
    copy_text(m->chapter, "(unset)");
    m->quest_item_total = 7;
    copy_text(m->quest_summary, "0/7 items collected");
    copy_text(m->next_hint, "Next: (unknown \u2014 no progression)");
    copy_text(m->save_text, "Save lookup not requested");
}

// Returns -1 only for a null marker. A missing profile or progression is a normal result, reported
// through the verdict with a return of 0.
int veskar_v1_chapter_marker_compute_internal(const VeskarV1ChapterProfile *profile, const VeskarV1Progression *p,
                                           const VeskarV1ChapterSaveSlot *slot, const VeskarV1QuestItemNames *names,
                                           VeskarV1ChapterMarker *m) {
    if (!m) return -1;
    veskar_v1_chapter_marker_init(m);
    // Leaves before the save slot is looked at, so save_present stays 0 here even if the caller
    // passed a slot.
    if (!profile) {
        m->verdict = VESKAR_MARKER_SKIP_NO_PROFILE;
        copy_text(m->chapter, "Chapter ? (no boot profile)");
        copy_text(m->quest_summary, "0/7 items collected (no progression)");
        return 0;
    }
    m->profile_present = 1;
    m->assets_verified = profile->assets_verified ? 1 : 0;
    copy_text(m->region_tag, profile->region_tag);
    copy_text(m->region_text, profile->region_text);
    // Unlike a missing profile, a missing progression does not end the call: the save slot is
    // still examined below and can raise the verdict.
    if (!p) {
        m->verdict = VESKAR_MARKER_SKIP_NO_ASSET;
        copy_text(m->chapter, "Chapter unavailable (no verified progression)");
        copy_text(m->quest_summary, "Quest progress unavailable");
        copy_text(m->next_hint, "Next dungeon unavailable");
        m->quest_bits = 0;
    } else if (veskar_v1_quest_complete(p)) {
        m->verdict = VESKAR_MARKER_OK_QUEST_COMPLETE;
        copy_text(m->chapter, "Quest Complete (7/7 items)");
        copy_text(m->quest_summary, "7/7 items collected \u2014 quest complete");
        copy_text(m->next_hint, "Next: (quest complete)");
        m->quest_bits = p->quest_items;
    } else {
        m->verdict = VESKAR_MARKER_OK_PROGRESSION_ONLY;
        // An out-of-range dungeon is shown as chapter 1, which keeps the shift and the name index
        // below within range.
        const int f = in_range(p->current_dungeon) ? static_cast<int>(p->current_dungeon) : 1;
        const VeskarV1DungeonMeta *meta = veskar_v1_dungeon_meta(f);
        put(m->chapter, "Chapter %d: %s", f, meta ? meta->name : "(unknown dungeon)");
        const int n = bit_count(p->quest_items);
        // If the current dungeon's item is held, that item is named as the last one; otherwise the
        // lowest missing item is named as the next. In dungeon 3 with only bit 0 set, the scan
        // stops at index 1, an item of dungeon 2. Since bit f - 1 is clear, the scan ends there at
        // the latest.
        const bool held = (p->quest_items >> (f - 1)) & 1;
        int item = f - 1;
        if (!held) {
            for (item = 0; item < 6 && ((p->quest_items >> item) & 1); ++item) {
            }
        }
        // A missing table, a null entry and an empty name are treated alike and lead to the
        // generic text.
        const char *name = names && names->name[item] && names->name[item][0] ? names->name[item] : nullptr;
        if (!name) {
            put(m->quest_summary, "%d/7 items collected \u2014 source name unavailable", n);
        } else {
            put(m->quest_summary, "%d/7 items collected \u2014 %s: %s", n, held ? "last" : "next", name);
        }
        // The hint follows the numeric order of the table, so it can differ from the dungeon
        // veskar_v1_dungeon_advance would choose.
        if (f == 7) {
            copy_text(m->next_hint, "Next: (end of sequence)");
        } else {
            const VeskarV1DungeonMeta *next = veskar_v1_dungeon_meta(f + 1);
            put(m->next_hint, "Next: %s", next ? next->name : "(unknown)");
        }
        m->quest_bits = p->quest_items;
    }
    if (slot && slot->present) {
        m->save_slot = *slot;
        m->save_present = 1;
        // A finished quest outranks a save. Any other verdict reached here becomes OK_WITH_SAVE,
        // including the one for a missing progression.
        if (m->verdict != VESKAR_MARKER_OK_QUEST_COMPLETE) m->verdict = VESKAR_MARKER_OK_WITH_SAVE;
        char label[33];
        // The precision limits reading to the size of the label field, so a label that fills it
        // without a terminator is still read correctly.
        std::snprintf(label, sizeof label, "%.*s", static_cast<int>(sizeof slot->label), slot->label);
        const char *dungeon = slot->dungeon >= 1 && slot->dungeon <= 7 ? kDungeons[slot->dungeon - 1].name : "(unknown)";
        // An empty label falls back to the dungeon name, which then appears twice, as in slot 2
        // with DRATOR (DRATOR).
        put(m->save_text, "Save slot %d \u2014 %s (%s)", slot->slot, label[0] ? label : dungeon, dungeon);
    } else {
        m->save_present = 0;
        copy_text(m->save_text, "No save slot provided");
    }
    return 0;
}

// Passes no item names, so an unfinished quest gets the summary without a named item.
int veskar_v1_chapter_marker_compute(const VeskarV1ChapterProfile *profile, const VeskarV1Progression *p,
                                     const VeskarV1ChapterSaveSlot *slot, VeskarV1ChapterMarker *marker) {
    return veskar_v1_chapter_marker_compute_internal(profile, p, slot, nullptr, marker);
}

// The unnamed pointer is ignored and no slot is passed on, so the verdict cannot become
// OK_WITH_SAVE. The save text is replaced after the computation because that call writes its own.
int veskar_v1_chapter_marker_compute_save(const VeskarV1ChapterProfile *profile, const VeskarV1Progression *p,
                                          const void *, VeskarV1ChapterMarker *marker) {
    if (!marker || veskar_v1_chapter_marker_compute_internal(profile, p, nullptr, nullptr, marker) != 0) return -1;
    copy_text(marker->save_text, "Original Backup RAM Continue is not decoded");
    return 0;
}

const char *veskar_v1_chapter_marker_verdict_name(uint32_t verdict) {
    switch (verdict) {
    case VESKAR_MARKER_SKIP_NO_PROFILE: return "SKIP_NO_PROFILE";
    case VESKAR_MARKER_SKIP_NO_ASSET: return "SKIP_NO_ASSET";
    case VESKAR_MARKER_OK_PROGRESSION_ONLY: return "OK_PROGRESSION_ONLY";
    case VESKAR_MARKER_OK_WITH_SAVE: return "OK_WITH_SAVE";
    case VESKAR_MARKER_OK_QUEST_COMPLETE: return "OK_QUEST_COMPLETE";
    default: return "(invalid)";
    }
}

// Returns the number of characters stored, without the terminator, even when the line was cut
// short. A null marker gives an empty string; a null buffer or zero size writes nothing.
int veskar_v1_chapter_marker_format(const VeskarV1ChapterMarker *m, char *buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    if (!m) {
        buffer[0] = '\0';
        return 0;
    }
    return written(std::snprintf(buffer, size, "[%s] %s | %s", veskar_v1_chapter_marker_verdict_name(m->verdict),
                                 m->chapter, m->quest_summary),
                   size);
}

// Follows the same buffer and return rules as veskar_v1_chapter_marker_format, but writes several
// lines. The assets note appears only when a profile was present too.
int veskar_v1_chapter_marker_report(const VeskarV1ChapterMarker *m, char *buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    if (!m) {
        buffer[0] = '\0';
        return 0;
    }
    return written(std::snprintf(buffer, size,
                                 "=== Veskar V1 Chapter Marker ===\nVerdict:        %s\nBoot profile:    %s%s\n"
                                 "Platform:        %s (%s)\nChapter:        %s\nQuest summary:  %s\n"
                                 "Next hint:      %s\nFreshest save:  %s\n",
                                 veskar_v1_chapter_marker_verdict_name(m->verdict),
                                 m->profile_present ? "present" : "absent",
                                 m->profile_present && m->assets_verified ? " (assets_verified)" : "", m->region_text,
                                 m->region_tag, m->chapter, m->quest_summary, m->next_hint, m->save_text),
                   size);
}

const char *veskar_v1_dungeon_progression_source_evidence(void) {
    return "Title D dungeon progression: the seven-dungeon table, entry, exit and advance rules and the campaign "
           "completion mask of the backup-memory save.";
}

const char *veskar_v1_chapter_marker_source_evidence(void) {
    return "Title D chapter marker: a text summary of the progression for the start-up screens.";
}
