/*
 * Takes a champion from a hall mirror into the party in two steps. Selecting appends the
 * catalogue's record as a provisional last member and opens the candidate panel; a confirmation
 * then keeps that member, or a cancellation clears its slot again. A selection leaves its receipts
 * in one file-wide record held for one view, and the confirm and cancel paths must have their own
 * receipts admitted against that record before they touch the party. A reincarnation goes through
 * a rename first, which blanks the name and title and ends by calling the confirmation itself.
 * Views with an IIGS source, or with an active RQZ runtime, branch off or take extra steps inside
 * the same entry points.
 */
#include "gameview/tk1/hall_mirror_m11.h"

#include <cstring>

#include <cstdio>

#include "shared/formats/asset_loader_m11.h"
#include "gameview/tk1/front_cell_m11.h"
#include "gameview/tk1/front_mirror_decision_m11.h"
#include "gameview/tk1/iigs_equipment_m11.h"
#include "gameview/game_view_m11.h"
#include "gameview/game_view_status_m11.h"
#include "shared/core/gk_fnv.h"
#include "gameview/tk1/leader_hand_m11.h"
#include "gameview/rqz/rqz_hall_m11.h"
#include "gameview/tk1/spell_panel_m11.h"
#include "tk1/world/tk1_champion.h"
#include "shared/formats/tk1_dungeon_things.h"
#include "tk1/startup/tk1_entrance.h"
#include "tk1/startup/tk1_hoc_candidate_receipts.h"
#include "tk1/rules/tk1_mirror.h"
#include "tk1/startup/tk1_resurrection.h"
#include "tk1/view/tk1_screen_zones.h"
#include "gameview/compositor/view_blits_m11.h"
#include "gameview/viewport_cell_m11.h"

namespace {

constexpr int32_t kPortraitsGraphic = 26;
constexpr int32_t kCandidatePanelGraphic = 40;

// The party occupies exactly slots 0 to count - 1, the only layout the
// hall appends a champion to.
bool compact_party(const Tk1Party &p) {
    // Without this range check the loop below would accept an empty party with count -1, or four
    // champions with count 5.
    if (p.champion_count < 0 || p.champion_count > 4) return false;
    // A count of 2 demands present, present, absent, absent; a champion in slot 2 with slot 1
    // empty is refused.
    for (int i = 0; i < 4; ++i)
        if ((p.champions[i].present != 0) != (i < p.champion_count)) return false;
    return true;
}

// Accepts a null view, so the recruit functions test this first and may then read the view's
// party.
bool catalogue_ready(const M11GameView *view) {
    return view && view->started && view->mirror_catalog_built && view->mirror_catalog.count > 0;
}

// A champion already in the party counts as recruited, but nothing joins.
int after_recruit(M11GameView *view, int32_t slot, int32_t ordinal) {
    // `slot` is the party count from before the recruit call, so a real append leaves the count at
    // slot + 1. The result is 1 either way; a caller that must know whether somebody joined
    // compares the count itself, as the mirror selection does.
    if (view->world.party.champion_count != slot + 1) return 1;
    // The result is ignored: a champion whose portrait can't be packed still joins.
    m11_pack_recruited_champion_portrait(view, slot, ordinal);
    // The bit may be left from an earlier occupant of the slot and must not count for the new one.
    view->fallen_champions_reported &= ~(1u << slot);
    return 1;
}

}  // namespace

// Portrait n of the portraits graphic (32x29 pixels at column n mod 8, row
// n div 8), two pixels a byte with the first in the high nibble.
int m11_pack_recruited_champion_portrait(M11GameView *view, int32_t slot, int32_t ordinal) {
    // An ordinal of -1 arrives here when a recruit by name found no catalogue entry to take a
    // portrait number from.
    if (!view || slot < 0 || slot > 3 || ordinal < 0) return 0;
    Tk1Champion &c = view->world.party.champions[slot];
    if (!c.present) return 0;
    const M11Picture *pic = M11_AssetLoader_Load(&view->asset_loader, kPortraitsGraphic);
    // 256 by 87 pixels is eight columns by three rows, enough for portraits 0 to 23.
    if (!pic || !pic->valid || !pic->pixels || pic->width < 256 || pic->height < 87) return 0;
    // Ordinal 10 is column 2, row 1, so its cell starts at left 64, top 29.
    const int32_t left = 32 * (ordinal % 8), top = 29 * (ordinal / 8);
    // Keeps the copy inside the picture for high ordinals: 24 gives top 87 and needs 116 rows,
    // which an 87-row picture doesn't have.
    if (left + 32 > pic->width || top + 29 > pic->height) return 0;
    // Cleared only once every check has passed, so a refused call leaves the earlier portrait as
    // it was.
    std::memset(c.portrait, 0, sizeof c.portrait);
    for (int32_t row = 0; row < 29; ++row)
        for (int32_t col = 0; col < 32; col += 2) {
            // The picture holds one byte a pixel. The cast makes the row offset a size_t product
            // rather than a 32-bit one.
            const uint8_t *p = pic->pixels + (size_t)(top + row) * pic->width + left + col;
            // Pixels 0x0A and 0x03 become the byte 0xA3. A row takes 16 bytes, the whole portrait
            // 464.
            c.portrait[row * 16 + col / 2] = (uint8_t)(((p[0] & 15) << 4) | (p[1] & 15));
        }
    c.portrait_present = 1;
    return 1;
}

int M11_GameView_GetMirrorCatalogCount(const M11GameView *view) {
    return view && view->mirror_catalog_built ? view->mirror_catalog.count : 0;
}

int M11_GameView_GetMirrorNameByOrdinal(const M11GameView *view, int32_t ordinal, char *buffer, int32_t size) {
    // Emptied before any check, so a caller that ignores the result still reads a terminated
    // string when there is no view or no catalogue.
    if (buffer && size > 0) buffer[0] = 0;
    if (!view || !view->mirror_catalog_built) return 0;
    return F0660_CHAMPION_MirrorCatalogGetName_Compat(&view->mirror_catalog, ordinal, buffer, size) > 0 ? 1 : 0;
}

int M11_GameView_GetMirrorTitleByOrdinal(const M11GameView *view, int32_t ordinal, char *buffer, int32_t size) {
    if (buffer && size > 0) buffer[0] = 0;
    if (!view || !view->mirror_catalog_built) return 0;
    return F0661_CHAMPION_MirrorCatalogGetTitle_Compat(&view->mirror_catalog, ordinal, buffer, size) > 0 ? 1 : 0;
}

// Joins a champion without opening the candidate panel. The mirror selection calls this as well
// and then treats the new last slot as its candidate.
int M11_GameView_RecruitChampionByMirrorOrdinal(M11GameView *view, int32_t ordinal) {
    if (!catalogue_ready(view) || !compact_party(view->world.party)) return 0;
    // Read before the call, because after_recruit needs the old count to tell an append from a
    // champion who was already there.
    const int32_t slot = view->world.party.champion_count;
    if (F0673_CHAMPION_MirrorCatalogRecruitOrdinalIfAbsent_Compat(&view->mirror_catalog, ordinal,
                                                                  &view->world.party) != 1)
        return 0;
    return after_recruit(view, slot, ordinal);
}

int M11_GameView_RecruitChampionByMirrorName(M11GameView *view, const char *name) {
    if (!catalogue_ready(view) || !name || !compact_party(view->world.party)) return 0;
    const int32_t slot = view->world.party.champion_count;
    // The recruit call below works by name and doesn't hand back an ordinal, so the entry is
    // looked up separately for the portrait.
    const int32_t entry = F0654_CHAMPION_MirrorCatalogFindByName_Compat(&view->mirror_catalog, name);
    if (F0674_CHAMPION_MirrorCatalogRecruitNameIfAbsent_Compat(&view->mirror_catalog, name, &view->world.party) != 1)
        return 0;
    // The position in the catalogue and the portrait's ordinal are different numbers, so the
    // ordinal is read from the entry. Without a usable entry it is -1, and the champion joins with
    // no portrait packed.
    const int32_t ordinal = entry >= 0 && entry < view->mirror_catalog.count
                                ? view->mirror_catalog.entries[entry].ordinal
                                : -1;
    return after_recruit(view, slot, ordinal);
}

namespace {

enum : int32_t {
    kClickCommand = 80,
    // The type a live mirror's sensor carries. retire_sensor sets it to 0, and prepare_command
    // tests for 127 when a cancellation needs the mirror live.
    kMirrorSensorType = 127,
    kResurrectCommand = 160,
    kReincarnateCommand = 161,
    kCancelCommand = 162,
    kRenameBackspace = 165,
    kRenameAccept = 166,
};

// What the selection admitted, kept for the confirmation and the
// cancellation: the view that holds the candidate, the mirror's first
// sensor and the selection receipt. One candidate is open in the program
// at a time; a view that finds the record another's takes it over.
//
// The two chain words tie every receipt to the one before it: the first
// counts the receipts stored (never 0 once one is), the second folds each
// stored receipt's identity into the one before. A frame admitted for a
// candidate names them, so an admission left from an earlier selection of
// the same mirror, slot and tick is still told apart from the current one.
struct CandidateRecord {
    // Compared by address and not followed, so it says whose record this is without keeping the
    // view alive.
    const M11GameView *owner;
    // -1 while no mirror is selected.
    int32_t sensor_index;
    uint32_t chain[2];
    // Equal to `chain` as long as nothing has been stored since the selection. prepare_command
    // hands both pairs to the confirmation so that a later receipt shows up as a mismatch.
    uint32_t selection_chain[2];  // the chain words the selection left
    Tk1V1CandidateSelection selection;
    // How the click on the mirror was admitted.
    Tk1V1HocClickPresentationReceipt presentation;
    Tk1V1HocClickAdmissionReceipt admission;
    Tk1V1HocSelectionReceipt selection_state;
    // Set as the last step of a successful selection and reset by clear_candidate; prepare_command
    // refuses every command without it.
    int32_t selection_published;
    // How the last candidate left the panel.
    Tk1V1HocPresentationReceipt outcome;
};
CandidateRecord s_m11_tk1_hoc_candidate_receipts{nullptr, -1, {0, 0}, {0, 0}, {},
                                                 {},      {}, {},     0,      {}};

// The store as this view's: another view's is reset and taken over.
CandidateRecord &own_store(const M11GameView *view) {
    // Taking over restarts the chain words at 0. The view that lost the record fails the owner
    // test in prepare_command from then on, so its open candidate can be neither confirmed nor
    // cancelled through it.
    if (s_m11_tk1_hoc_candidate_receipts.owner != view)
        s_m11_tk1_hoc_candidate_receipts =
            CandidateRecord{view, -1, {0, 0}, {0, 0}, {}, {}, {}, {}, 0, {}};
    return s_m11_tk1_hoc_candidate_receipts;
}

// The chain words after a receipt with these identity words.
void chain_next(const uint32_t before[2], const uint32_t *identity, int32_t count, uint32_t after[2]) {
    // The unsigned count wraps from 0xFFFFFFFF to 0 and is moved on to 1, which keeps 0 free to
    // mean that nothing was stored. `before` and `after` may be the same array, as they are for
    // both callers: before[0] isn't read again after this line.
    after[0] = before[0] + 1 ? before[0] + 1 : 1;
    // The old hash goes in first, then the new count, then the identity words, so equal identities
    // stored at different points of the chain still give different inputs to the hash.
    uint32_t h = gk_fnv1a32_word(GK_FNV32_BASIS, before[1]);
    h = gk_fnv1a32_word(h, after[0]);
    for (int32_t i = 0; i < count; ++i) h = gk_fnv1a32_word(h, identity[i]);
    after[1] = h;
}

// Relies on the order of the kind enumeration: every kind up to and including this one counts. A
// new kind inserted below it would count too.
bool title_a(const M11GameView *view) { return view->kind <= M11_GAME_KIND_TK1_DUNGEON_FILE; }

// Closes the panel and forgets the selection, but leaves the party alone: keeping or clearing the
// slot is up to the caller. The ordinal, the slot and the sensor index are all -1 afterwards, so a
// caller that still needs them must read them first.
void clear_candidate(M11GameView *view) {
    view->hall_candidate_ordinal = -1;
    view->hall_party_index = -1;
    view->mirror_candidate_pending = 0;
    // Ends a rename in progress as well, which is how a cancellation gets out of one.
    view->mirror_rename_active = 0;
    view->mirror_rename_gate = Tk1V1RenameGate{};
    view->champion_candidate_panel = 0;
    view->inventory_open = 0;
    view->inventory_champion_ordinal = 0;
    // The chain words and the last outcome stay for the next candidate.
    if (s_m11_tk1_hoc_candidate_receipts.owner == view) {
        s_m11_tk1_hoc_candidate_receipts.sensor_index = -1;
        s_m11_tk1_hoc_candidate_receipts.selection = Tk1V1CandidateSelection{};
        s_m11_tk1_hoc_candidate_receipts.presentation = Tk1V1HocClickPresentationReceipt{};
        s_m11_tk1_hoc_candidate_receipts.admission = Tk1V1HocClickAdmissionReceipt{};
        s_m11_tk1_hoc_candidate_receipts.selection_state = Tk1V1HocSelectionReceipt{};
        s_m11_tk1_hoc_candidate_receipts.selection_published = 0;
        // Once a receipt is stored the chain's first word is never 0, so these zeros can't be
        // mistaken for the current words.
        s_m11_tk1_hoc_candidate_receipts.selection_chain[0] =
            s_m11_tk1_hoc_candidate_receipts.selection_chain[1] = 0;
    }
}

// How the candidate left the panel (the command applied, nothing open any
// more), checked and stored with the next chain words. 1 when stored.
int publish_outcome(M11GameView *view, int32_t command, int32_t ordinal, int32_t retired_before,
                    int32_t retired_after) {
    // Both callers run clear_candidate first, so the pending and panel flags read below are
    // already 0, and they pass in the ordinal because the view no longer holds it.
    if (s_m11_tk1_hoc_candidate_receipts.owner != view) return 0;
    Tk1V1HocPresentationFacts f{};
    f.command = command;
    f.candidate_open = view->mirror_candidate_pending ? 1 : 0;
    f.panel_open = view->champion_candidate_panel ? 1 : 0;
    f.portrait_ordinal = ordinal;
    f.state_portrait_ordinal = ordinal;
    f.party_count = view->world.party.champion_count;
    f.state_party_count = view->world.party.champion_count;
    // A kept champion goes from 0 retired sensors to 1 when the mirror was still live; a
    // cancellation passes 0 and 0.
    f.retired_before = retired_before;
    f.retired_after = retired_after;
    // A kept champion's mirror goes dark; a cancelled one shows its
    // portrait again.
    f.portrait_drawn = command == kCancelCommand ? 1 : 0;
    Tk1V1HocPresentationReceipt r{};
    // A refused receipt empties the stored outcome and doesn't advance the chain. The confirmation
    // and the cancellation ignore the result, so the party change stands either way.
    if (!TK1_V1_HocCandidatePresentation_BuildReceiptPc34(&f, &r) || !r.admitted) {
        s_m11_tk1_hoc_candidate_receipts.outcome = Tk1V1HocPresentationReceipt{};
        return 0;
    }
    // The party count and the retired count come from the admitted receipt, not from the facts
    // that went in.
    const uint32_t identity[4] = {(uint32_t)command, (uint32_t)ordinal, (uint32_t)r.party_count,
                                  (uint32_t)r.retired_count};
    chain_next(s_m11_tk1_hoc_candidate_receipts.chain, identity, 4,
               s_m11_tk1_hoc_candidate_receipts.chain);
    s_m11_tk1_hoc_candidate_receipts.outcome = r;
    return 1;
}

// The candidate's slot when it is a present champion of the party.
Tk1Champion *candidate(M11GameView *view) {
    const int32_t slot = view->hall_party_index;
    Tk1Party &p = view->world.party;
    // Ordinal and slot are both -1 when no candidate is open. The slot is tested against the array
    // and the count before it is used as an index.
    if (view->hall_candidate_ordinal < 0 || slot < 0 || slot > 3 || slot >= p.champion_count) return nullptr;
    return p.champions[slot].present ? &p.champions[slot] : nullptr;
}

// The receipts a confirmation or cancellation stands on, each built from
// the one before and the store's chain words.
struct PreparedCommand {
    // Filled in this order: the bridge reads the confirmation through a pointer into this same
    // object, so it must stay in place while the rest is built.
    Tk1V1HocCandidateConfirmationReceipt confirmation;
    Tk1V1HocApplyBridgeReceipt bridge;
    Tk1V1HocApplyReceipt apply;
};

// With `exact` the size has to match; otherwise the given size is the least that will do. A
// picture that isn't loaded or has no pixels fails both ways.
bool picture_at_least(M11GameView *view, int32_t graphic, int32_t width, int32_t height, bool exact) {
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    if (!p || !p->valid || !p->pixels) return false;
    return exact ? p->width == width && p->height == height : p->width >= width && p->height >= height;
}

// The command (160, 161 or 162) on the selection this view made: its
// confirmation, the bridge to the party as it will be, and the
// application, projected before anything changes. `sensor_index` is the
// mirror's sensor a kept champion retires (-1 none). 1 when all three
// admit it for the candidate's slot.
int prepare_command(M11GameView *view, int32_t command, int32_t sensor_index, PreparedCommand *out) {
    *out = PreparedCommand{};
    const CandidateRecord &store = s_m11_tk1_hoc_candidate_receipts;
    // After a takeover by another view, or once the candidate is closed, there is no selection to
    // build on and every command is refused here.
    if (store.owner != view || !store.selection_published) return 0;
    const int32_t ordinal = view->hall_candidate_ordinal, slot = view->hall_party_index;
    // Includes the candidate, who has been a party member since the selection.
    const int32_t count = view->world.party.champion_count;
    if (ordinal < 0 || slot < 0 || slot >= count) return 0;
    const Tk1V1CandidateSelection &sel = store.selection;
    // Checks that the party still is what the selection recorded. With the candidate in slot 2 the
    // selection must say 3 members and candidate 3, since that number is the slot plus one, while
    // sensor_data must still be the catalogue ordinal.
    if (sel.party_count_after != count || sel.candidate_ordinal != slot + 1 || (int32_t)sel.sensor_data != ordinal) {
        return 0;
    }
    const Tk1V1Rect panel = tk1_v1_inventory_panel_rect_pc34();
    // The portrait sheet may be larger than needed, but the panel picture must fill the inventory
    // panel's rectangle exactly.
    if (!picture_at_least(view, kPortraitsGraphic, 256, 87, false) ||
        !picture_at_least(view, kCandidatePanelGraphic, panel.width, panel.height, true)) {
        return 0;
    }
    const bool cancel = command == kCancelCommand;
    const bool complete = sel.valid && sel.accepted;

    // The chain the selection left must still be the store's: its words
    // stand in the confirmation's tick and generation.
    Tk1V1HocConfirmationFacts c{};
    c.state_complete = complete ? 1 : 0;
    c.candidate_ordinal = slot + 1;
    c.party_count = count;
    c.state_candidate_ordinal = sel.candidate_ordinal;
    c.state_party_count = sel.party_count_after;
    c.portrait_ordinal = ordinal;
    c.state_portrait_ordinal = (int32_t)sel.sensor_data;
    c.tick = store.chain[1];
    c.state_tick = store.selection_chain[1];
    // If the selection left count 7 and another receipt was stored since, this is 8 against 7
    // below.
    c.generation = store.chain[0];
    c.state_generation = store.selection_chain[0];
    c.command = command;
    // Party count in the high half, slot plus one in the low half: slot 2 of a party of 3 packs to
    // 0x00030003. The start of a rename packs the same word.
    c.packed = ((uint32_t)count << 16) | (uint32_t)(slot + 1);
    // A reincarnation is done once the candidate bears a name again (the
    // rename blanks it first, and a name never starts with a space).
    const char first = (char)view->world.party.champions[slot].name[0];
    // The whole `||` expression is the condition of the `?:`. A resurrection or a cancellation
    // counts as done without a look at the name.
    c.rename_done = command != kReincarnateCommand || (first != 0 && first != ' ') ? 1 : 0;
    if (!TK1_V1_HocCandidateConfirmation_BuildReceiptPc34(&c, &out->confirmation) || !out->confirmation.admitted ||
        out->confirmation.candidate_index != slot) {
        return 0;
    }

    // The party with the candidate is the list after; a kept champion's
    // mirror will be one more retired sensor.
    const bool retires = !cancel && sensor_index >= 0;
    Tk1V1HocApplyBridgeFacts b{};
    // Points at the confirmation just admitted above, so this step can't be moved ahead of it.
    b.confirmation = &out->confirmation;
    b.portrait_ordinal = ordinal;
    b.candidate_ordinal = slot + 1;
    b.party_count = count;
    b.list_count = count;
    // The count from before the candidate joined. It equals the slot because champions are
    // appended at the end: a party of 3 has its candidate in slot 2 and had 2 members before.
    b.count = slot;
    b.retired = 0;
    // The projected number of retired sensors: 1 when a kept champion has a sensor to retire,
    // otherwise 0.
    b.list_retired = retires ? 1 : 0;
    b.kept_marked = cancel ? 0 : 1;
    b.cancel_marked = cancel ? 1 : 0;
    if (!TK1_V1_HocCandidateConfirmationApplyBridge_BuildReceiptPc34(&b, &out->bridge) || !out->bridge.admitted) {
        return 0;
    }

    // A cancel needs the mirror still live: the panel shown and the
    // selection's sensor still a champion mirror.
    const Tk1DungeonThings *things = view->world.dungeon_things;
    // Taken from the record and not from the parameter, because a cancellation passes -1 there: it
    // has no sensor to retire but still needs to know that the mirror is live.
    const int32_t mirror_sensor = store.sensor_index;
    // The index is tested against both ends of the sensor list before the type is read.
    const bool sensor_live = things && things->sensors && mirror_sensor >= 0 &&
                             mirror_sensor < things->sensor_count &&
                             things->sensors[mirror_sensor].sensor_type == kMirrorSensorType;
    const bool shown = view->mirror_candidate_pending && view->champion_candidate_panel;
    Tk1V1HocApplyFacts a{};
    a.state_complete = complete ? 1 : 0;
    a.apply_pending = 0;
    a.portrait_ordinal = ordinal;
    a.state_portrait_ordinal = (int32_t)sel.sensor_data;
    a.candidate_ordinal = slot + 1;
    a.party_count = count;
    // The portrait's ordinal serves as the catalogue number here, with the catalogue's count as
    // its limit.
    a.catalogue_index = ordinal;
    a.catalogue_count = view->mirror_catalog_built ? view->mirror_catalog.count : 0;
    a.command = command;
    a.sensor_retired = retires ? 1 : 0;
    // These flags are raised for a cancellation alone; for a kept champion they are 0, since that
    // mirror is about to go dark.
    a.mirror_live = a.portrait_live = a.panel_live = cancel && shown ? 1 : 0;
    a.sensor_live = cancel && sensor_live ? 1 : 0;
    if (!TK1_V1_HocCandidateApply_BuildReceiptPc34(&a, &out->apply) || !out->apply.admitted) return 0;
    return 1;
}

// A candidate whose record lost its vitals takes them from the catalogue.
void repair_survival_fields(M11GameView *view, Tk1Champion &c) {
    if (!view->mirror_catalog_built) return;
    // One zero among these fields replaces all the vitals, food and water together, not just the
    // missing value. The first stamina and mana values aren't tested, so being drained to 0 isn't
    // taken for a lost record.
    if (c.health[0] && c.health[1] && c.stamina[1] && c.mana[1] && c.food > 0 && c.water > 0) return;
    Tk1Champion record{};
    if (F0675_CHAMPION_MirrorCatalogCopyRecord_Compat(&view->mirror_catalog, view->hall_candidate_ordinal, &record) !=
        1)
        return;
    for (int i = 0; i < 3; ++i) {
        c.health[i] = record.health[i];
        c.stamina[i] = record.stamina[i];
        c.mana[i] = record.mana[i];
    }
    c.food = record.food;
    c.water = record.water;
    // A record with no current health starts at its second value. If that is 0 too, the
    // resurrection raises health to 1 afterwards.
    if (c.health[0] == 0) c.health[0] = c.health[1];
}

void apply_reincarnation(M11GameView *view, int32_t slot, Tk1Champion &c) {
    uint8_t random[12];
    // Not a random generator: twelve values from 0 to 6 that follow from the tick and the slot, so
    // the same tick and slot give the same result. Tick 100 in slot 1 starts at 103 % 7 = 5 and
    // runs on 6, 0, 1, 2 and so forth.
    for (int32_t i = 0; i < 12; ++i) random[i] = (uint8_t)((view->world.tick + 3u * (uint32_t)slot + (uint32_t)i) % 7u);
    // The order must match the one in which the halves are read back below: health, stamina, mana,
    // with the first two values of each.
    const uint16_t values[6] = {c.health[0], c.health[1], c.stamina[0], c.stamina[1], c.mana[0], c.mana[1]};
    const Tk1V1ReincarnationResult r = F0864_RESURRECTION_ComputeReincarnation_Compat(values, random);
    c.health[0] = r.halves[0];
    c.health[1] = r.halves[1];
    c.stamina[0] = r.halves[2];
    c.stamina[1] = r.halves[3];
    c.mana[0] = r.halves[4];
    c.mana[1] = r.halves[5];
    // The third value of each vital is derived after the second has been replaced, so it is double
    // the new one: 30 gives 60.
    c.health[2] = (uint16_t)(2 * c.health[1]);
    c.stamina[2] = (uint16_t)(2 * c.stamina[1]);
    c.mana[2] = (uint16_t)(2 * c.mana[1]);
    // The base skills start again from nothing; the statistics below gain points instead.
    for (int32_t k = 0; k < 4; ++k) {
        c.base_skill_level[k] = 0;
        c.base_skill_experience[k] = 0;
    }
    // The seventh counter has no statistic to go to.
    for (int32_t k = 0; k < TK1_CHAMPION_ATTRIBUTE_COUNT && k < 6; ++k) {
        // Current and maximum rise by the same points, so the distance between them is kept.
        c.stat_current[k] = (int16_t)(c.stat_current[k] + r.points[k]);
        c.stat_maximum[k] = (int16_t)(c.stat_maximum[k] + r.points[k]);
    }
}

// The mirror's sensor goes dark once its champion has joined. 1 when one
// was retired.
int retire_sensor(M11GameView *view, int32_t index) {
    // Changes both the decoded sensor and its stored record, so the two agree on the type. A
    // missing list or an index outside it, -1 included, is no error and retires nothing.
    Tk1DungeonThings *t = view->world.dungeon_things;
    if (!t || !t->sensors || index < 0 || index >= t->sensor_count) return 0;
    // Read before the type is overwritten. A sensor already at 0 reports 0, so it isn't counted as
    // retired a second time.
    const int was_live = t->sensors[index].sensor_type != 0;
    t->sensors[index].sensor_type = 0;
    // Bits 0-6 of the stored record's first data word hold the type.
    uint8_t *raw = tk1_thing_stored_record(t, TK1_THING_SENSOR, index);
    // Bit 7 is not part of the type and is kept: 0xFF becomes 0x80, 0x7F becomes 0.
    if (raw) raw[2] = (uint8_t)(raw[2] & 0x80);
    return was_live;
}

void display_name(const M11GameView *view, char *out, size_t size) {
    char name[16] = "";
    if (view->mirror_catalog_built)
        F0660_CHAMPION_MirrorCatalogGetName_Compat(&view->mirror_catalog, view->hall_candidate_ordinal, name,
                                                   (int)sizeof name);
    // The fixed word stands in when the catalogue isn't built or gives no name; a name too long
    // for `out` is cut.
    std::snprintf(out, size, "%s", name[0] ? name : "CHAMPION");
}

// Runs after each rename input that leaves the gate accepted. Either the name is taken and the
// rename goes on, or the name and title are stored and the confirmation follows.
int finish_rename_if_accepted(M11GameView *view) {
    if (!view->mirror_rename_active || !view->mirror_rename_gate.accepted) return 0;
    Tk1Champion *c = candidate(view);
    if (!c) {
        // The candidate is gone, so there is nobody to name. Leaving the flag set would keep the
        // confirmation blocked.
        view->mirror_rename_active = 0;
        return 0;
    }
    Tk1Party &p = view->world.party;
    const int32_t other = F0645_PARTY_GetChampionSlotByNameString_Compat(&p, view->mirror_rename_gate.name);
    // The candidate's own slot is left out, so a name can clash only with another member.
    if (other >= 0 && other != view->hall_party_index) {
        // Reopens the gate and leaves the text in it, so the player can edit the refused name. The
        // result is still 1, because the input was used.
        view->mirror_rename_gate.accepted = 0;
        view->mirror_rename_gate.done = 0;
        ++view->mirror_name_in_use_count;
        m11_set_status(view, "RENAME", "NAME IN USE");
        m11_set_inspect_readout(view, "REINCARNATE", "CHOOSE A DIFFERENT NAME");
        return 1;
    }
    // The name has to be in the party before the confirmation runs: prepare_command takes a name
    // that isn't blank as the sign that the rename is done.
    tk1_champion_pack_name(view->mirror_rename_gate.name, c->name);
    F0619_CHAMPION_PackTitle_Compat(view->mirror_rename_gate.title, c->title);
    // Must be cleared before the call below, which refuses while a rename is active.
    view->mirror_rename_active = 0;
    view->mirror_rename_gate = Tk1V1RenameGate{};
    // If this refuses, the rename is already over and the candidate stays open under the new name.
    return M11_GameView_ConfirmMirrorCandidate(view, 1);
}

int after_rename_input(M11GameView *view, int taken) {
    // 0 means the gate had no use for the input; nothing changes, and the caller gets 0 as well.
    if (!taken) return 0;
    if (view->mirror_rename_gate.accepted) return finish_rename_if_accepted(view);
    m11_set_status(view, "RENAME", view->mirror_rename_gate.field == 2 ? "TITLE" : "NAME");
    return 1;
}

// A picture the click is admitted against, with its hash; not present
// when it is not loaded under its own number.
Tk1V1HocMaterial loaded_material(M11GameView *view, int32_t graphic, uint32_t *hash) {
    Tk1V1HocMaterial m{};
    m.graphic = graphic;
    *hash = 0;
    const M11Picture *p = M11_AssetLoader_Load(&view->asset_loader, graphic);
    // The number test matters when the loader hands back a picture filed under another number;
    // such a picture isn't accepted in place of the one asked for.
    if (!p || !p->valid || !p->pixels || p->graphic != graphic || p->width <= 0 || p->height <= 0) return m;
    *hash = m11_framebuffer_rect_fnv1a(p->pixels, p->width, p->height, 0, 0, p->width, p->height);
    // A hash of 0 counts as no picture, so present and a usable hash go together.
    m.present = *hash != 0;
    m.width = p->width;
    m.height = p->height;
    return m;
}

// The click on the mirror, as the candidate panel would show it, checked
// against this frame's drawing decision of the mirror and the pictures of
// the portrait and the panel before the candidate may join: 1 with the
// three receipts filled when every one of them admits it.
int admit_mirror_click(M11GameView *view, const M11ViewportCell &cell, int32_t ordinal, int32_t slot,
                       const Tk1V1MirrorClickFacts &click, const Tk1V1CandidateSelection &selection,
                       int32_t have_record, int32_t atlas, CandidateRecord *out) {
    // Writes to `out` alone and leaves the view's party and open candidate as they are, so a
    // refusal needs nothing undone.
    M11Tk1FrontMirrorDecision front{};
    m11_build_tk1_hoc_front_mirror_runtime_decision(view, &cell, &front);
    const Tk1V1ChampionMirrorRuntimeDecision &d = front.decision;
    // The mirror must be drawn in this frame and show the very portrait that is being chosen.
    if (!front.ready || !d.valid || !d.drawn || d.sensor.portrait_number != ordinal) return 0;
    uint32_t portrait_hash = 0, panel_hash = 0;
    Tk1V1HocMaterial portrait = loaded_material(view, kPortraitsGraphic, &portrait_hash);
    const Tk1V1HocMaterial panel = loaded_material(view, kCandidatePanelGraphic, &panel_hash);
    // The portrait is the candidate's cell of the atlas, where the mirror
    // shows it.
    if (portrait.present) {
        // The loaded size was that of the whole sheet; from here on the material describes a
        // single cell and where it is drawn.
        portrait.width = d.material.width;
        portrait.height = d.material.height;
        portrait.source_x = d.material.source_x;
        portrait.source_y = d.material.source_y;
        portrait.dest_x = d.material.dest_x;
        portrait.dest_y = d.material.dest_y;
    }

    Tk1V1HocClickPresentationFacts f{};
    // The click stands for the mirror as a whole: the middle of its box.
    f.x = (d.render.box_left + d.render.box_right) / 2;
    // A box from 96 to 127 has its middle at 111: the halving rounds down.
    f.y = (d.render.box_top + d.render.box_bottom) / 2;
    f.inside_view = 1;
    f.sensor_type = kMirrorSensorType;
    f.sensor_data = ordinal;
    f.portrait_ordinal = ordinal;
    // Both sides are the same value, because the mirror is on the wall the party faces.
    f.wall_side = cell.mirror_cell;
    f.party_side = cell.mirror_cell;
    f.candidate_slot = slot;
    f.expected_slot = view->world.party.champion_count;
    Tk1V1CandidateRuntimeFacts &r = f.runtime;
    r.click = click;
    r.runtime_ready = 1;
    r.candidate_flag = 1;
    // 0 for every call from the selection, which turns away a view with an open candidate before
    // it gets here.
    r.candidate_open = view->mirror_candidate_pending ? 1 : 0;
    r.panel_ready = panel.present;
    r.mirror_copied = have_record;
    r.atlas_ready = atlas;
    f.panel.kind = TK1_HOC_PANEL_OPENED;
    f.panel.runtime = F0873_RESURRECTION_BuildHocMirrorCandidateRuntimeReceipt_Compat(&r, kClickCommand);
    f.panel.portrait_ordinal = ordinal;
    f.panel.panel_ready = panel.present;
    f.panel.portrait_ready = portrait.present && atlas;
    // The builder's return value isn't used; the receipt's own admitted flag decides.
    TK1_V1_HocCandidateClickPresentation_BuildReceiptPc34(&f, &out->presentation);
    if (!out->presentation.admitted) return 0;

    // Builds on the presentation receipt, so it must come after that one was admitted.
    TK1_V1_HocMirrorCandidateClickAdmission_BuildFromRuntimeDecisionPc34(&d, &out->presentation, &portrait, &panel,
                                                                         &out->admission);
    if (!out->admission.admitted || out->admission.candidate_slot != slot) return 0;

    // The last of the three receipts. The view's flags are still those from before the selection,
    // so a pending candidate, a rename or an open panel would show here.
    Tk1V1HocSelectionFacts s{};
    s.state_complete = selection.valid && selection.accepted ? 1 : 0;
    s.candidate_open_before = view->mirror_candidate_pending ? 1 : 0;
    s.rename_busy = view->mirror_rename_active ? 1 : 0;
    s.panel_busy = view->champion_candidate_panel ? 1 : 0;
    s.portrait_ordinal = ordinal;
    s.state_portrait_ordinal = (int32_t)selection.sensor_data;
    s.party_count_after = (int32_t)selection.party_count_after;
    s.candidate_ordinal = (int32_t)selection.candidate_ordinal;
    s.slot = slot;
    TK1_V1_HocCandidateSelectionState_BuildReceiptPc34(&s, &out->selection_state);
    return out->selection_state.admitted ? 1 : 0;
}

}  // namespace

// Also covers a leader index that is out of range or names an empty slot. A living leader is kept,
// even if an earlier slot has a living champion too.
void m11_repair_dead_party_leader(Tk1Party *party) {
    if (!party) return;
    Tk1Party &p = *party;
    if (p.leader >= 0 && p.leader < 4 && p.leader < p.champion_count && p.champions[p.leader].present &&
        p.champions[p.leader].health[0] > 0)
        return;
    // With slot 0 dead and slot 1 alive the leader becomes 1. The value stays at -1 when nobody is
    // alive or the party is empty.
    p.leader = -1;
    for (int32_t c = 0; c < 4 && c < p.champion_count; ++c) {
        if (p.champions[c].present && p.champions[c].health[0] > 0) {
            p.leader = c;
            return;
        }
    }
}

int m11_tk1_hoc_candidate_chain_words(const M11GameView *view, uint32_t out[2]) {
    const bool own = view && s_m11_tk1_hoc_candidate_receipts.owner == view;
    if (out) {
        // Zeros are also what an owner gets before its first receipt is stored, so the return
        // value is needed to tell the two cases apart. `out` may be null.
        out[0] = own ? s_m11_tk1_hoc_candidate_receipts.chain[0] : 0;
        out[1] = own ? s_m11_tk1_hoc_candidate_receipts.chain[1] : 0;
    }
    return own ? 1 : 0;
}

void m11_format_champion_title(const char *title, char *buffer, size_t size) {
    if (!buffer || size == 0) return;
    size_t n = 0;
    // The title may fill its field without a terminator, so the field size is a limit of its own.
    // `n + 1 < size` keeps room for the final zero, and a null title gives an empty string.
    for (; title && n + 1 < size && n < TK1_CHAMPION_TITLE_SIZE && title[n]; ++n) {
        const unsigned char ch = (unsigned char)title[n];
        // Read as unsigned, so bytes from 128 up fail the upper limit instead of turning negative.
        buffer[n] = ch >= 32 && ch < 127 ? (char)ch : ' ';
    }
    while (n > 0 && buffer[n - 1] == ' ') --n;
    // Unprintable bytes at the end have become spaces and are trimmed along with the real ones, so
    // a title made of nothing else comes out empty.
    buffer[n] = '\0';
}

int M11_GameView_GetTk1HocMenuRouteReceipt(const M11GameView *view, Tk1V1EntranceMenuRoute *receipt) {
    if (!receipt) return 0;
    *receipt = Tk1V1EntranceMenuRoute{};
    if (!view || !view->started) return 0;
    // A scratch entrance filled from the current party. The view itself isn't changed, so this can
    // be asked at any time.
    Tk1V1Entrance entrance{};
    TK1_V1_Entrance_InitPc34Compat(&entrance);
    entrance.party_count = view->world.party.champion_count;
    entrance.state = TK1_V1_ENTRANCE_HALL;
    if (view->mirror_candidate_pending) {
        int32_t mirror = view->hall_candidate_ordinal;
        // The mirror in front stands in when the view holds no ordinal; if that gives none either,
        // 0 is passed on below.
        if (mirror < 0) mirror = m11_front_cell_mirror_ordinal(view);
        const Tk1Party &p = view->world.party;
        const int32_t slot = TK1_V1_Entrance_AddMirrorPc34Compat(&entrance, mirror < 0 ? 0 : mirror, p.x, p.y,
                                                                 p.direction, 0);
        if (slot < 0) return 0;
        entrance.selected_mirror = slot;
        entrance.state = TK1_V1_ENTRANCE_LIVE_CHAMPION;
    }
    if (!TK1_V1_Entrance_BuildMenuRouteReceiptPc34Compat(&entrance, receipt)) return 0;
    return receipt->valid ? 1 : 0;
}

// The result is the portrait number the render receipt would draw, not the raw value from the
// cell. Every failure on the way, a null view included, gives -1.
int32_t m11_front_cell_mirror_ordinal(const M11GameView *view) {
    if (!view || !view->started) return -1;
    M11ViewportCell cell{};
    if (!m11_sample_viewport_cell(view, 1, 0, &cell) || !cell.sampled) return -1;
    if (cell.mirror_champion_index < 0 || cell.mirror_cell < 0) return -1;
    Tk1V1FrontWallSensor sensor{};
    Tk1V1MirrorRenderReceipt render{};
    if (!TK1_V1_ChampionMirror_F0172FrontWallSensorReceiptPc34(kMirrorSensorType, cell.mirror_champion_index, 0,
                                                               cell.mirror_cell, cell.mirror_cell, &sensor) ||
        !TK1_V1_ChampionMirror_BuildViewportRenderReceiptPc34(1, &sensor, &render) || !render.valid ||
        !render.drawable)
        return -1;
    return render.portrait_number >= 0 ? render.portrait_number : -1;
}

int m11_select_mirror_candidate_by_ordinal(M11GameView *view, int32_t ordinal) {
    // One candidate at a time: an open one must be confirmed or cancelled before the next mirror
    // can be chosen.
    if (!view || !view->started || view->mirror_candidate_pending || view->mirror_rename_active || ordinal < 0)
        return 0;
    // The ordinal has to be that of the mirror the party faces now, so a caller can't pick a
    // champion from elsewhere in the hall.
    if (m11_front_cell_mirror_ordinal(view) != ordinal) return 0;
    // Kept in the candidate's record, because the confirmation retires this sensor later.
    int32_t sensor_index = -1;
    if (!m11_front_mirror_first_sensor_index_pc34(view, &sensor_index)) return 0;
    // The candidate's record is the catalogue's, made from the same mirror
    // texts of the dungeon.
    Tk1Champion record{};
    F0600_CHAMPION_InitEmpty_Compat(&record);
    const bool have_record =
        view->mirror_catalog_built &&
        F0675_CHAMPION_MirrorCatalogCopyRecord_Compat(&view->mirror_catalog, ordinal, &record) == 1;
    if (title_a(view) && !have_record) return 0;
    Tk1Party &p = view->world.party;
    // Comes before the click facts are gathered, since they carry the leader. The repair stays
    // even if the selection is refused further down.
    m11_repair_dead_party_leader(&p);
    if (!compact_party(p)) {
        m11_set_status(view, "MIRROR", "PARTY STATE INVALID");
        m11_set_inspect_readout(view, "CHAMPION MIRROR", "CANNOT ADD TO A NON-PC34 PARTY LAYOUT");
        return 0;
    }
    if (p.champion_count >= 4) {
        m11_set_status(view, "MIRROR", "PARTY FULL");
        m11_set_inspect_readout(view, "CHAMPION MIRROR", "NO ROOM FOR ANOTHER CHAMPION");
        return 0;
    }
    // Tested by name beforehand, because the recruit call reports success for a champion who is
    // already in the party without adding anyone.
    if (have_record && F0626_PARTY_ContainsChampionName_Compat(&p, record.name)) {
        m11_set_status(view, "MIRROR", "DISABLED");
        m11_set_inspect_readout(view, "CHAMPION MIRROR", "THIS MIRROR HAS ALREADY JOINED THE PARTY");
        return 0;
    }
    const int32_t slot = p.champion_count;
    // Has to come before the portrait sheet is loaded and measured below.
    if (!m11_rqz_install_hall_candidate_pictures(view)) return 0;
    M11ViewportCell cell{};
    m11_sample_viewport_cell(view, 1, 0, &cell);
    const M11Picture *portraits = M11_AssetLoader_Load(&view->asset_loader, kPortraitsGraphic);
    const bool atlas = portraits && portraits->valid && portraits->pixels && portraits->width >= 256 &&
                       portraits->height >= 87;
    Tk1V1MirrorClickFacts facts{};
    facts.command = kClickCommand;
    // The thing values 0xFFFE and 0xFFFF count as an empty hand even while the present flag is
    // set.
    facts.hand_empty = !(view->leader_hand_present && view->leader_hand_thing <= 0xFFFD);
    facts.leader = p.leader;
    // Fixed at 1, because the checks above have already found the mirror and its sensor.
    facts.square_ready = 1;
    facts.sensor_ready = 1;
    facts.sensor_type = kMirrorSensorType;
    facts.sensor_data = (uint16_t)ordinal;
    facts.wall_side = (uint16_t)cell.mirror_cell;
    facts.party_side = (uint16_t)cell.mirror_cell;
    facts.party_slot = (uint16_t)slot;
    const Tk1V1CandidateSelection selection =
        F0871_RESURRECTION_BuildHocMirrorCandidateSelectionReceipt_Compat(&facts, have_record ? 1 : 0, atlas ? 1 : 0, 0);
    // For a party of 2 the selection must name slot 2 and a count of 3 afterwards; anything else
    // means it was built for another state.
    if (!selection.valid || selection.party_slot != slot || selection.party_count_after != slot + 1) {
        m11_set_status(view, "MIRROR", "SOURCE DATA MISSING");
        m11_set_inspect_readout(view, "CHAMPION MIRROR", "ORIGINAL RECORD AND C026 PORTRAIT ARE REQUIRED");
        return 0;
    }
    // The click is presented on the chain of the store it joins.
    CandidateRecord admitted = own_store(view);
    // These changes go to a copy. The shared record gets them after the candidate has joined, so a
    // refusal before that leaves no half-made selection behind.
    admitted.sensor_index = sensor_index;
    admitted.selection = selection;
    if (!admit_mirror_click(view, cell, ordinal, slot, facts, selection, have_record ? 1 : 0, atlas ? 1 : 0,
                            &admitted))
        return 0;
    // The first step that adds to the party. The count is compared as well, because the recruit
    // call also returns 1 when nobody was added.
    if (M11_GameView_RecruitChampionByMirrorOrdinal(view, ordinal) != 1 || p.champion_count != slot + 1) return 0;
    // Title B plays its runtime's party: the candidate joins it too, or
    // not at all.
    if (m11_rqz_hall_runtime_active(view) && !m11_rqz_append_native_mirror_candidate_to_runtime(view, slot)) {
        // Takes the champion just appended out again, so that the party and the runtime hold the
        // same members.
        F0643_PARTY_ClearChampionSlot_Compat(&p, slot);
        m11_set_status(view, "MIRROR", "RQZ SOURCE RECORD REJECTED");
        return 0;
    }

    view->hall_candidate_ordinal = ordinal;
    view->hall_party_index = slot;
    view->mirror_candidate_pending = 1;
    view->mirror_rename_active = 0;
    view->mirror_rename_gate = Tk1V1RenameGate{};
    view->mirror_name_in_use_count = 0;
    // The inventory area shows the candidate's panel (resurrect,
    // reincarnate, cancel) until the player chooses.
    view->champion_candidate_panel = 1;
    view->inventory_open = 1;
    // One-based, as 0 stands for no champion here.
    view->inventory_champion_ordinal = slot + 1;
    // The tick is part of the identity, so choosing the same mirror again later stores different
    // words.
    const uint32_t identity[5] = {(uint32_t)ordinal, (uint32_t)(slot + 1), (uint32_t)p.champion_count,
                                  (uint32_t)admitted.presentation.candidate_slot_plus_one, view->world.tick};
    chain_next(admitted.chain, identity, 5, admitted.chain);
    // Copied after the chain has moved on; copied earlier, the words would never match those of
    // the store and each confirmation would be refused.
    admitted.selection_chain[0] = admitted.chain[0];
    admitted.selection_chain[1] = admitted.chain[1];
    admitted.selection_published = 1;
    s_m11_tk1_hoc_candidate_receipts = admitted;
    // Set again when the first candidate was cancelled and another one takes slot 0.
    if (slot == 0) view->first_recruit_tick = view->world.tick;

    char name[16], title[32];
    m11_format_champion_name(p.champions[slot].name, name, sizeof name);
    m11_format_champion_title(p.champions[slot].title, title, sizeof title);
    m11_refresh_hash(view);
    m11_set_status(view, "MIRROR", "RESURRECT OR REINCARNATE");
    char heading[M11_READOUT_HEADING_SIZE];
    std::snprintf(heading, sizeof heading, "MIRROR: %s", name[0] ? name : "CHAMPION");
    // The comma appears only when there is a title. The three escaped bytes are a long dash in
    // UTF-8.
    m11_set_inspect_readoutf(view, heading, "%s%s%s \xE2\x80\x94 CHOOSE RESURRECT, REINCARNATE, OR CANCEL",
                             name[0] ? name : "CHAMPION", title[0] ? ", " : "", title);
    return 1;
}

int M11_GameView_SelectFrontMirrorCandidate(M11GameView *view) {
    // An IIGS view has a selection of its own and skips the receipts of this file. A null view
    // falls through to the ordinal lookup, which answers -1.
    if (view && view->tk1_iigs.source) return m11_iigs_select_front_mirror_candidate(view);
    const int32_t ordinal = m11_front_cell_mirror_ordinal(view);
    return ordinal >= 0 ? m11_select_mirror_candidate_by_ordinal(view, ordinal) : 0;
}

int M11_GameView_ConfirmMirrorCandidate(M11GameView *view, int32_t reincarnate) {
    // The rename path clears its own flag before it calls this, so an accepted name gets through
    // while a confirmation in the middle of typing is refused.
    if (!view || !view->started || !view->mirror_candidate_pending || view->mirror_rename_active) return 0;
    if (view->tk1_iigs.source) {
        // The edition offers no reincarnation.
        if (reincarnate || !m11_iigs_finish_candidate(view, 0)) return 0;
        m11_tk1_show_spell_panel_for_party(view);
        m11_set_status(view, "MIRROR", "RESURRECTED");
        return 1;
    }
    Tk1Champion *c = candidate(view);
    if (!c) return 0;
    PreparedCommand prepared{};
    const int32_t sensor_index = s_m11_tk1_hoc_candidate_receipts.owner == view
                                     ? s_m11_tk1_hoc_candidate_receipts.sensor_index
                                     : -1;
    // Runs before anything is changed, so a refusal leaves the candidate open and the party as it
    // was.
    if (!prepare_command(view, reincarnate ? kReincarnateCommand : kResurrectCommand, sensor_index, &prepared)) {
        m11_set_status(view, "MIRROR", "SOURCE RECEIPT STALE");
        return 0;
    }
    const int32_t slot = view->hall_party_index;
    const bool rqz_runtime = m11_rqz_hall_runtime_active(view) != 0;
    if (rqz_runtime && !m11_rqz_disable_native_front_mirror(view)) {
        m11_set_status(view, "MIRROR", "RQZ SOURCE SENSOR STALE");
        return 0;
    }
    char name[32];
    // Looked up now because it needs the candidate's ordinal, which clear_candidate resets.
    display_name(view, name, sizeof name);
    // Must come before the reincarnation, which works out its new values from these.
    repair_survival_fields(view, *c);
    if (reincarnate && rqz_runtime) {
        // The runtime reincarnates its own champion under the new name.
        const int done = m11_rqz_reincarnate_native_candidate(view, slot);
        if (done != 1) {
            m11_set_status(view, "MIRROR", done == -1 ? "RQZ C161 CANDIDATE STALE" : "RQZ C161 SOURCE STATE STALE");
            return 0;
        }
    } else if (reincarnate) {
        apply_reincarnation(view, slot, *c);
    } else if (c->health[0] == 0) {
        // Reached when the repair found no health either; a resurrected champion must not join
        // dead. Wounds and poison are cleared in this case alone.
        c->health[0] = 1;
        c->wounds = 0;
        c->poison = 0;
    }
    Tk1Party &p = view->world.party;
    view->fallen_champions_reported &= ~(1u << slot);
    // The candidate may be the only living member, so the leader is chosen once their health is
    // final.
    m11_repair_dead_party_leader(&p);
    if (p.champion_count == 1) p.leader = 0;
    const int32_t ordinal = view->hall_candidate_ordinal;
    // The sensor index is read from the record, so this has to come before clear_candidate sets it
    // to -1.
    const int32_t retired = retire_sensor(view, s_m11_tk1_hoc_candidate_receipts.sensor_index);
    clear_candidate(view);
    // Placed after clear_candidate because the outcome records a closed panel and no open
    // candidate.
    publish_outcome(view, reincarnate ? kReincarnateCommand : kResurrectCommand, ordinal, 0, retired);
    m11_refresh_hash(view);
    // The spell area shows the caster's runes from the first champion on,
    // not only once a rune key was pressed.
    m11_tk1_show_spell_panel_for_party(view);
    m11_set_status(view, "MIRROR", reincarnate ? "REINCARNATED" : "RESURRECTED");
    char heading[M11_READOUT_HEADING_SIZE];
    std::snprintf(heading, sizeof heading, "%s JOINS", name);
    m11_set_inspect_readoutf(view, heading, "%s ADDED TO THE PARTY FROM THE SOURCE MIRROR RECORD", name);
    return 1;
}

// Unlike the confirmation, this isn't refused during a rename; clear_candidate ends the rename
// along with the candidate.
int M11_GameView_CancelMirrorCandidate(M11GameView *view) {
    if (!view || !view->started || !view->mirror_candidate_pending) return 0;
    if (view->tk1_iigs.source) {
        if (!m11_iigs_finish_candidate(view, 1)) return 0;
        m11_set_status(view, "MIRROR", "CANCELLED");
        return 1;
    }
    PreparedCommand prepared{};
    // The candidate must be the last member. Clearing a slot in the middle would leave a gap, and
    // compact_party would then refuse every later recruit.
    if (!candidate(view) || !prepare_command(view, kCancelCommand, -1, &prepared) ||
        view->hall_party_index + 1 != view->world.party.champion_count) {
        m11_set_status(view, "MIRROR", "SOURCE RECEIPT STALE");
        return 0;
    }
    // The runtime gives up the candidate first; if it refuses, the view's party still has the
    // champion too.
    if (m11_rqz_hall_runtime_active(view) &&
        !m11_rqz_remove_native_pending_mirror_candidate_from_runtime(view, view->hall_party_index)) {
        m11_set_status(view, "MIRROR", "RQZ SOURCE RECEIPT STALE");
        return 0;
    }
    Tk1Party &p = view->world.party;
    F0643_PARTY_ClearChampionSlot_Compat(&p, view->hall_party_index);
    if (p.champion_count == 0) p.leader = -1;
    // The mirror's sensor stays: the champion can be chosen again.
    const int32_t ordinal = view->hall_candidate_ordinal;
    // Comes after the slot is cleared above, as the slot number is lost here.
    clear_candidate(view);
    publish_outcome(view, kCancelCommand, ordinal, 0, 0);
    m11_refresh_hash(view);
    m11_set_status(view, "MIRROR", "CANCELLED");
    m11_set_inspect_readout(view, "CHAMPION MIRROR", "SELECTION CANCELLED");
    return 1;
}

int M11_GameView_BeginMirrorCandidateReincarnateRename(M11GameView *view) {
    if (!view || !view->started || !view->mirror_candidate_pending || view->hall_candidate_ordinal < 0) return 0;
    Tk1Champion *c = candidate(view);
    if (!c) return 0;
    const int32_t slot = view->hall_party_index;
    const uint32_t packed = ((uint32_t)view->world.party.champion_count << 16) | (uint32_t)(slot + 1);
    const Tk1V1CandidateFinalize f =
        F0872_RESURRECTION_BuildHocMirrorCandidateFinalizeReceipt_Compat(packed, kReincarnateCommand, 0);
    // The receipt must ask for a rename, which a reincarnation with its rename not yet done is
    // expected to need, and must name the same slot.
    if (!f.waiting_for_rename || f.candidate_index != slot) return 0;
    tk1_v1_resurrection_rename_ui_gate_init_pc34(&view->mirror_rename_gate, kReincarnateCommand);
    // Checked before the view's flag is set, so the view isn't left in a rename whose gate takes
    // no input.
    if (!view->mirror_rename_gate.active) return 0;
    view->mirror_rename_active = 1;
    view->inventory_open = 1;
    view->inventory_champion_ordinal = slot + 1;
    // The old name is given up, so that it may be chosen again.
    tk1_champion_pack_name("", c->name);
    // The title goes with the name. The blank name is also what makes prepare_command hold back a
    // reincarnation until a new one is stored.
    F0619_CHAMPION_PackTitle_Compat("", c->title);
    m11_set_status(view, "MIRROR", "ENTER NAME");
    m11_set_inspect_readout(view, "REINCARNATE", "TYPE A NAME, THEN OK TO JOIN");
    return 1;
}

int M11_GameView_ApplyMirrorCandidateRenameCommand(M11GameView *view, int32_t command) {
    if (!view || !view->mirror_rename_active) return 0;
    // The accept command can finish the whole reincarnation within this call, in which case the
    // result is that of the confirmation.
    return after_rename_input(view,
                              tk1_v1_resurrection_rename_ui_gate_apply_command_pc34(&view->mirror_rename_gate, command));
}

int M11_GameView_ApplyMirrorCandidateRenameAscii(M11GameView *view, int32_t character) {
    if (!view || !view->mirror_rename_active) return 0;
    return after_rename_input(view,
                              tk1_v1_resurrection_rename_ui_gate_apply_ascii_pc34(&view->mirror_rename_gate, character));
}

int M11_GameView_HandleMirrorCandidateRenameClick(M11GameView *view, int32_t x, int32_t y) {
    if (!view || !view->mirror_rename_active) return 0;
    // The strip below the keys: accept on the right, backspace on the left. A click between them,
    // x 176 to 196, does nothing.
    if (y >= 147 && y <= 155) {
        if (x >= 197 && x <= 215) return M11_GameView_ApplyMirrorCandidateRenameCommand(view, kRenameAccept);
        if (x >= 107 && x <= 175) return M11_GameView_ApplyMirrorCandidateRenameCommand(view, kRenameBackspace);
        return 0;
    }
    // Eleven columns and three rows at a pitch of 10 pixels, less the last gap, end at x 215 and y
    // 144.
    if (x < 107 || x > 215 || y < 116 || y > 144) return 0;
    const int32_t column = (x - 107) / 10, row = (y - 116) / 10;
    // Keys are 9 pixels square with a pixel between them; the last
    // column's Return key spans the bottom two rows, gap included.
    if ((x - 107) % 10 == 9) return 0;
    // At y 135 the gap below row 1 is dead for the other columns but still belongs to Return in
    // column 10.
    if ((y - 116) % 10 == 9 && !(column == 10 && row == 1)) return 0;
    static const char kKeys[33] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q',
                                   'R', 'S', 'T', 'U', '\r', 'V', 'W', 'X', 'Y', 'Z', ',', '.', ';', ':', ' ', '\r'};
    // x 130, y 127 is column 2, row 1, so key 13, the letter N. Return stands in the table twice,
    // at 21 and 32, once for each row it spans.
    const int32_t key = row * 11 + column;
    // The bounds above already end at key 32; this keeps the table access in range if the grid and
    // the table are ever changed apart.
    if (key < 0 || key >= 33) return 0;
    return M11_GameView_ApplyMirrorCandidateRenameAscii(view, kKeys[key]);
}
