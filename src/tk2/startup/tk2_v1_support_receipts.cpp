/*
 * Gathers checksummed evidence that a booted game can draw its screens, decode its creature strips
 * and read its saves, and boils it down to valid flags. The complete receipt reads the save folder
 * first, feeds the result into the start screen capture, then runs the HUD and creature atlas
 * captures and joins the outcomes in a bit mask. The HUD capture renders and turns the live party,
 * so it needs a bound game and puts the party back afterwards; the atlas capture needs just the
 * graphics owner. Running checks start from a four-letter seed and are carried from call to call,
 * so the order of the calls is part of the result.
 */
#include "tk2/startup/tk2_v1_support_receipts.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/view/tk2_v1_graphic_index.h"
#include "tk2/view/tk2_v1_hud_probe.h"
#include "tk2/view/tk2_v1_interface_action_table.h"
#include "tk2/view/tk2_v1_interface_tables.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/runtime/tk2_v1_runtime.h"
#include "tk2/view/tk2_v1_runtime_bridge.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/saves/tk2_v1_save_corpus.h"
#include "tk2/view/tk2_v1_scene_plan.h"
#include "tk2/view/tk2_v1_view_objects.h"

namespace {

constexpr int k_frames = 4;
constexpr int k_width = 320, k_height = 200;
constexpr int k_creature_types = 64;
constexpr int k_views = 4, k_facings = 4;
// Starting value for the smallest frame count, high so that a real strip's count replaces it. It
// stays in the receipt when no atlas is accepted.
constexpr int32_t k_no_frame_count = 9999;
constexpr int32_t k_mac_english = 4, k_mac_french = 5;
// The asset entries of the frame receipt's drawn counts (the others count
// what a fallback painter drew).
constexpr int k_asset_drawn[] = {0, 2, 4, 5, 6, 7, 9, 11, 13, 15, 17};

// The value whose little-endian bytes are the four letters.
uint32_t seed(const char letters[5]) { return gk_le32(reinterpret_cast<const uint8_t *>(letters)); }

// Mixes the values into h one at a time, in list order. Reordering or inserting a value changes
// what the check means, so receipts made before and after such an edit can't be compared.
uint32_t fold(uint32_t h, std::initializer_list<uint32_t> values) {
    for (uint32_t v : values) h = tk2_v1_plan_mix(h, v);
    return h;
}

bool game_bound(const Tk2BootProfile *p) {
    return p && p->committed && p->position && p->dungeon;
}

// The map-chip images of one category hashed into a capture whose running
// values carry on from what is already there.
void chip_category(const Tk2BootProfile *p, int category, int count, Tk2MapChipCapture *c) {
    // The callee gets pointers to the running values, so the caller must seed both checks before
    // the first category. Calling this twice on one capture chains the second category onto the
    // first.
    c->folded += tk2_v1_boot_runtime_map_chip_category_hash_add(
        p, category, count, &c->raw_check, &c->raw_bytes, &c->decoded_check, &c->decoded_pixels);
}

void take_frame(const Tk2RuntimeFrameReceipt &f, Tk2HudCaptureReceipt *r) {
    ++r->render_count;
    // Sets one bit per facing: facings 0 to 3 give 1, 2, 4 and 8, and all four together make the
    // 0xF that the valid test asks for.
    r->facings_seen |= 1u << (f.capture.facing & 3);
    if (f.no_core_fallbacks) ++r->no_fallback_frames;
    bool seen = false;
    // A linear search over the checks kept so far, so a view that renders identically twice is
    // stored once. The limit of 4 below guards the array; with four frames per capture it can't
    // cut anything off.
    for (int k = 0; k < r->distinct_frames; ++k) seen = seen || r->frame_checks[k] == f.frame_check;
    if (!seen && r->distinct_frames < 4) r->frame_checks[r->distinct_frames++] = f.frame_check;
    int32_t asset_draws = 0;
    // All 19 counters are summed over the frames, while asset_draws takes just the asset entries
    // of this one frame, for the minimum and maximum below.
    for (int k = 0; k < 19; ++k) r->drawn[k] += f.drawn[k];
    for (int k : k_asset_drawn) asset_draws += f.drawn[k];
    // render_count was already raised above, so 1 marks the first frame. That frame must set the
    // minimums outright: the receipt starts zeroed, and a minimum starting at 0 would never rise
    // to the real value.
    const bool first = r->render_count == 1;
    if (first || f.asset_portraits < r->asset_portraits_min)
        r->asset_portraits_min = f.asset_portraits;
    if (first || f.asset_portraits > r->asset_portraits_max)
        r->asset_portraits_max = f.asset_portraits;
    if (first || asset_draws < r->asset_draws_min) r->asset_draws_min = asset_draws;
    if (first || asset_draws > r->asset_draws_max) r->asset_draws_max = asset_draws;
    r->pixels += (uint32_t)f.frame_pixels;
}

// Four frames, one per facing; the party is put back where it stood.
void capture_frames(const Tk2BootProfile *p, Tk2HudCaptureReceipt *r) {
    Tk2RuntimeCapture start{};
    // Without a starting position there is nothing to return to, so no frame is taken.
    // render_count and restored then stay 0 and the receipt can't become valid.
    if (!tk2_v1_boot_runtime_capture(p, &start)) return;
    r->start_map = start.map;
    r->start_x = start.party_x;
    r->start_y = start.party_y;
    r->start_facing = start.facing;
    // One 320 by 200 buffer, 64000 bytes at a byte per pixel, is reused for all the frames; what
    // remains of a frame is its receipt.
    std::vector<uint8_t> frame((size_t)k_width * k_height, 0);
    for (int n = 0; n < k_frames; ++n) {
        auto f = std::make_unique<Tk2RuntimeFrameReceipt>();
        // A frame that fails to render is left out of the totals, but the party still turns, so
        // the other facings get their chance. The capture then ends with fewer than four renders
        // and is not valid.
        if (tk2_v1_boot_runtime_render_frame(p, frame.data(), k_width, k_width, k_height, nullptr,
                                             nullptr, f.get()))
            take_frame(*f, r);
        Tk2RuntimeCapture turned{};
        tk2_v1_boot_runtime_turn(p, 1, &turned);
    }
    // A turn on stairs or an active teleporter takes the party elsewhere,
    // so four right turns need not end where they began.
    Tk2RuntimeCapture end{};
    // A failed capture counts as moved, because the party's place is then unknown. The short
    // circuit also keeps the unfilled end from being compared.
    const bool moved = !tk2_v1_boot_runtime_capture(p, &end) || end.map != start.map ||
                       end.party_x != start.party_x || end.party_y != start.party_y ||
                       end.facing != start.facing;
    if (moved) tk2_v1_runtime_set_position(start.map, start.party_x, start.party_y, start.facing);
    // Reads the position back rather than assuming the move worked. This also covers the case
    // where four turns ended at the start and nothing had to be set.
    r->restored = tk2_v1_boot_runtime_capture(p, &end) && end.map == start.map &&
                  end.party_x == start.party_x && end.party_y == start.party_y &&
                  end.facing == start.facing;
}

void capture_graphics(const Tk2BootProfile *p, Tk2HudCaptureReceipt *r) {
    uint32_t *raw = r->raw_probe_values, *dec = r->decoded_probe_values;
    r->raw_probe = tk2_v1_boot_runtime_raw_gdat_hud_probe(p, &raw[0], &raw[1], &raw[2], &raw[3],
                                                          &raw[4], &raw[5]);
    r->decoded_probe = tk2_v1_boot_runtime_decoded_gdat_hud_probe(p, &dec[0], &dec[1], &dec[2],
                                                                  &dec[3], &dec[4], &dec[5]);
    // The hash-add calls continue from the value they are handed, so each check is seeded just
    // before its call. Raw and decoded data get different seeds.
    r->title_raw_check = seed("RTH2");
    r->title_raw =
        tk2_v1_boot_runtime_raw_gdat_hash_add(p, 24, 0, 249, &r->title_raw_check, &r->title_raw_bytes);
    r->title_decoded_check = seed("DTH2");
    r->title_decoded = tk2_v1_boot_runtime_decoded_gdat_hash_add(p, 24, 0, 249,
                                                                 &r->title_decoded_check,
                                                                 &r->title_pixels);
    static const char *const k_seeds[4][2] = {
        {"RCM2", "DCM2"}, {"RGG2", "DGG2"}, {"RGW2", "DGW2"}, {"RGF2", "DGF2"}};
    // All four captures are seeded before any category is added, since chip_category only
    // continues existing values.
    for (int k = 0; k < 4; ++k) {
        r->chips[k].raw_check = seed(k_seeds[k][0]);
        r->chips[k].decoded_check = seed(k_seeds[k][1]);
    }
    chip_category(p, 8, 4, &r->chips[0]);
    // The second capture chains categories 9 and 10 in that order. The third and fourth hash the
    // same two categories separately, so a difference can be traced to one of them.
    chip_category(p, 9, 8, &r->chips[1]);
    chip_category(p, 10, 8, &r->chips[1]);
    chip_category(p, 9, 8, &r->chips[2]);
    chip_category(p, 10, 8, &r->chips[3]);

    // -1 means no graphics set was found. 0 counts as a real set in the test below, so a zeroed
    // field could not tell the two apart.
    r->graphics_set = -1;
    if (p->position && p->dungeon)
        r->graphics_set = tk2_v1_dungeon_get_map_graphics_style(p->dungeon, p->position->map);
    if (r->graphics_set >= 0) {
        Tk2SceneControlWords words{};
        r->graphics_set_words =
            tk2_v1_boot_runtime_graphicsset_word_values_receipt(p, r->graphics_set, &words);
        r->graphics_set_check = words.check;
        r->graphics_set_mask = words.present_mask;
    }
    r->rect14 = tk2_v1_boot_runtime_interface_rect14_placement_receipt(
        p, &r->rect14_check, &r->rect14_count, &r->rect14_square_mask, &r->rect14_largest);
    auto actions = std::make_unique<Tk2InterfaceActionTable>();
    if (tk2_v1_boot_interface_action_table(p, actions.get()) && actions->data && actions->size) {
        // Set only when the call succeeds and there are bytes to hash. The size is mixed in after
        // the bytes, so the check covers the length as well as the content.
        r->action_table = 1;
        r->action_table_bytes = actions->size;
        r->action_table_check = tk2_v1_plan_mix(
            tk2_v1_plan_mix_bytes(seed("2AI2"), actions->data, actions->size), actions->size);
    }
    const uint8_t *font = nullptr;
    uint32_t font_table_check = 0;
    if (tk2_v1_boot_interface_font_table(p, &font, &font_table_check) && font) {
        r->font = 1;
        // Reads a fixed 768 bytes from the returned pointer, which therefore has to reach at least
        // that far.
        r->font_check = tk2_v1_plan_mix_bytes(seed("TFI2"), font, 768);
    }
    auto palette = std::make_unique<Tk2Palette>();
    if (tk2_v1_boot_interface_palette(p, palette.get())) {
        r->palette = 1;
        // Starts from the palette's own check instead of a seed, so the result depends on both
        // that check and the colour bytes.
        r->palette_check = tk2_v1_plan_mix_bytes(palette->check, palette->rgb, sizeof palette->rgb);
    }
}

// Folds the gathered results into one value and must run after both capture steps. Signed fields
// are cast, so a graphics_set of -1 enters as 0xFFFFFFFF. A field added to the receipt has to be
// added here too, or a change in it won't show in the check.
uint32_t hud_check(const Tk2HudCaptureReceipt &r) {
    uint32_t h = fold(seed("CUH2"), {(uint32_t)r.start_map, (uint32_t)r.start_x,
                                     (uint32_t)r.start_y, (uint32_t)r.start_facing,
                                     (uint32_t)r.restored, (uint32_t)r.render_count,
                                     r.facings_seen, (uint32_t)r.no_fallback_frames,
                                     (uint32_t)r.distinct_frames});
    // Only the filled entries are mixed in; their number was folded just before, so lists of
    // different lengths differ in that value too.
    for (int k = 0; k < r.distinct_frames; ++k) h = tk2_v1_plan_mix(h, r.frame_checks[k]);
    for (int32_t v : r.drawn) h = tk2_v1_plan_mix(h, (uint32_t)v);
    h = fold(h, {(uint32_t)r.asset_portraits_min, (uint32_t)r.asset_portraits_max,
                 (uint32_t)r.asset_draws_min, (uint32_t)r.asset_draws_max, r.pixels,
                 (uint32_t)r.raw_probe, (uint32_t)r.decoded_probe});
    for (int k = 0; k < 6; ++k) h = fold(h, {r.raw_probe_values[k], r.decoded_probe_values[k]});
    h = fold(h, {(uint32_t)r.title_raw, r.title_raw_check, r.title_raw_bytes,
                 (uint32_t)r.title_decoded, r.title_decoded_check, r.title_pixels});
    for (const Tk2MapChipCapture &c : r.chips)
        h = fold(h, {(uint32_t)c.folded, c.raw_check, c.raw_bytes, c.decoded_check,
                     c.decoded_pixels});
    return fold(h, {(uint32_t)r.graphics_set, (uint32_t)r.graphics_set_words,
                    r.graphics_set_check, r.graphics_set_mask, (uint32_t)r.rect14,
                    r.rect14_check, r.rect14_square_mask, (uint32_t)r.rect14_count,
                    (uint32_t)r.rect14_largest, (uint32_t)r.action_table, r.action_table_check,
                    r.action_table_bytes, (uint32_t)r.font, r.font_check, (uint32_t)r.palette,
                    r.palette_check});
}

// One creature type's atlas: its evidence, and for every view and facing
// the frame the renderer picks against the strip's own frame index.
void atlas_of(const Tk2BootProfile *p, int type, Tk2CreatureAtlasCaptureReceipt *r) {
    const Tk2GraphicIndex index = tk2_v1_viewport_creature_graphic_index(type, 0);
    Tk2AssetEvidence e{};
    // The evidence must really describe this creature type's strip: category 15, the type as
    // index, and sub 249. Anything else leaves the receipt untouched, so a type without a strip
    // counts neither as an atlas nor as a disagreement.
    if (!tk2_v1_boot_viewport_asset_evidence(const_cast<Tk2BootProfile *>(p), index, &e) ||
        e.category != 15 || e.gdat_index != type || e.sub != 249)
        return;
    const int count = tk2_v1_viewport_map_chip_frame_count(e.width, e.height);
    int32_t frame_width = 0;
    // The renderer cuts the strip by its own rule; both must see the same frames.
    const int drawn_count = tk2_v1_object_frame_count(e.width, e.height, &frame_width);
    // Count and width are both compared, since two rules could find the same number of frames yet
    // cut them at different places.
    if (count <= 0 || drawn_count != count ||
        frame_width != tk2_v1_viewport_map_chip_frame_width(e.width, e.height))
        return;
    ++r->atlases;
    // The shifted 1 is 64 bits wide because types run from 0 to 63; a 32-bit one could not hold
    // types from 32 up.
    r->atlas_mask |= 1ull << type;
    if (count < r->smallest_frame_count) r->smallest_frame_count = count;
    if (count > r->largest_frame_count) r->largest_frame_count = count;
    r->atlas_check = fold(r->atlas_check, {(uint32_t)type, e.raw_check, (uint32_t)e.raw_bytes,
                                           (uint32_t)e.width, (uint32_t)e.height, e.decoded_check,
                                           (uint32_t)count});
    for (int view = 0; view < k_views; ++view) {
        for (int facing = 0; facing < k_facings; ++facing) {
            const int chosen =
                tk2_v1_viewport_creature_frame_for_direction(view, facing, 0, count);
            // The chosen frame must lie in the strip, map to itself under the strip's index rule,
            // and end inside the image. With frames 32 wide in a strip 128 wide, frame 3 ends at
            // (3 + 1) * 32 = 128 and just fits.
            const bool agrees = chosen >= 0 && chosen < count &&
                                chosen == tk2_v1_viewport_map_chip_frame_index(chosen, count) &&
                                (int64_t)(chosen + 1) * frame_width <= e.width;
            if (!agrees) {
                ++r->disagreements;
                continue;
            }
            ++r->agreements;
            r->agreement_check = fold(r->agreement_check, {(uint32_t)type, (uint32_t)view,
                                                           (uint32_t)facing, (uint32_t)chosen});
        }
    }
}

// Runs for a type whether or not its atlas was accepted. Tables that are found add to
// tables_folded and to the running check, but the type gets its mask bit only when all three are
// there; two out of three raise the total by 2 and leave the mask alone.
void tables_of(const Tk2BootProfile *p, int type, Tk2CreatureAtlasCaptureReceipt *r) {
    // Sequences, frames and frame images.
    static const int k_tables[3][2] = {{8, 251}, {7, 252}, {7, 253}};
    int found = 0;
    for (const auto &t : k_tables) {
        if (tk2_v1_boot_runtime_typed_raw_gdat_hash_add(p, 15, type, t[0], t[1], &r->table_check,
                                                        &r->table_bytes))
            ++found;
    }
    r->tables_folded += found;
    if (found == 3) {
        ++r->table_types;
        r->table_mask |= 1ull << type;
    }
}

}  // namespace

void tk2_v1_boot_runtime_hud_capture_receipt_init(Tk2HudCaptureReceipt *receipt) {
    if (!receipt) return;
    std::memset(receipt, 0, sizeof *receipt);
    // Set after the memset, which would otherwise leave 0, a usable set number.
    receipt->graphics_set = -1;
}

int tk2_v1_boot_runtime_hud_capture_receipt(const Tk2BootProfile *profile,
                                            Tk2HudCaptureReceipt *out) {
    // Clears the receipt before the guards, so a caller that gets 0 back holds an empty receipt
    // and not an earlier result. The init accepts null, which is why out can be tested afterwards.
    tk2_v1_boot_runtime_hud_capture_receipt_init(out);
    if (!out || !game_bound(profile)) return 0;
    Tk2HudCaptureReceipt &r = *out;
    r.bound = 1;
    capture_frames(profile, &r);
    capture_graphics(profile, &r);
    // Taken once both captures have filled the receipt. The action table and the graphics set
    // words are folded into it as well, though the valid test does not ask for them.
    r.check = hud_check(r);
    // The title image, map chips and rect14 placements are optional parts
    // of a graphics file: they are hashed when present, not required.
    r.valid = r.render_count == k_frames && r.facings_seen == 0xF && r.restored &&
                      r.raw_probe && r.decoded_probe && r.font && r.palette && r.check
                  ? 1
                  : 0;
    return r.valid;
}

void tk2_v1_boot_creature_atlas_capture_receipt_init(Tk2CreatureAtlasCaptureReceipt *receipt) {
    if (!receipt) return;
    std::memset(receipt, 0, sizeof *receipt);
    receipt->smallest_frame_count = k_no_frame_count;
}

int tk2_v1_boot_creature_atlas_capture_receipt(const Tk2BootProfile *profile,
                                               Tk2CreatureAtlasCaptureReceipt *out) {
    tk2_v1_boot_creature_atlas_capture_receipt_init(out);
    // Asks for the graphics owner alone, not for a bound game, so this receipt can be made without
    // a party position or dungeon.
    if (!out || !profile || !profile->graphics_owner) return 0;
    Tk2CreatureAtlasCaptureReceipt &r = *out;
    // Seeded before the loop because the three checks run on through all the types; seeding inside
    // it would keep only the last type's contribution.
    r.atlas_check = seed("RCA2");
    r.agreement_check = seed("FCA2");
    r.table_check = seed("TCA2");
    for (int type = 0; type < k_creature_types; ++type) {
        atlas_of(profile, type, &r);
        tables_of(profile, type, &r);
    }
    // The 64-bit masks go in as two halves, low then high, because fold takes 32-bit values. Type
    // 40, for example, shows up as bit 8 of the high half.
    r.check = fold(seed("CCA2"),
                   {(uint32_t)r.atlases, (uint32_t)r.atlas_mask, (uint32_t)(r.atlas_mask >> 32),
                    (uint32_t)r.smallest_frame_count, (uint32_t)r.largest_frame_count,
                    (uint32_t)r.agreements, (uint32_t)r.disagreements, r.atlas_check,
                    r.agreement_check, (uint32_t)r.table_types, (uint32_t)r.table_mask,
                    (uint32_t)(r.table_mask >> 32), (uint32_t)r.tables_folded, r.table_check,
                    r.table_bytes});
    // Needs at least four atlases. Each accepted atlas tests 4 views by 4 facings, 16 pairs, so
    // this bound allows no disagreement: four atlases need 64 agreements, and a single mismatch
    // leaves 63. The tables are counted but not required.
    r.valid = r.atlases > 3 && r.agreements >= 16 * r.atlases && r.atlas_check &&
                      r.agreement_check && r.check
                  ? 1
                  : 0;
    return r.valid;
}

void tk2_v1_boot_complete_support_receipt_init(Tk2CompleteSupportReceipt *receipt) {
    if (!receipt) return;
    std::memset(receipt, 0, sizeof *receipt);
    receipt->name = "invalid";
    // The nested inits come after the memset, which would wipe out their nonzero starting values
    // such as -1 and 9999.
    tk2_v1_boot_startup_real_visual_capture_receipt_init(&receipt->real_visual);
    tk2_v1_boot_runtime_hud_capture_receipt_init(&receipt->hud);
    tk2_v1_boot_creature_atlas_capture_receipt_init(&receipt->atlas);
}

int tk2_v1_boot_complete_support_receipt_from_runtime_state(Tk2BootProfile *profile,
                                                            Tk2CompleteSupportReceipt *out) {
    tk2_v1_boot_complete_support_receipt_init(out);
    if (!out || !profile) return 0;
    Tk2CompleteSupportReceipt &r = *out;
    // An empty save folder is filled in on the profile itself, so this call can change the
    // caller's profile. A folder already chosen is kept.
    if (!profile->save_folder[0]) tk2_v1_boot_set_save_root(profile, nullptr);
    // Copies as many bytes as the destination holds, so the profile's array must be at least that
    // large. The last byte is then forced to zero, so the copy always ends as a string.
    std::memcpy(r.save_folder, profile->save_folder, sizeof r.save_folder);
    r.save_folder[sizeof r.save_folder - 1] = '\0';

    // The save folder first: the start screen is captured as it offers it.
    Tk2SupportSaveSummary &s = r.saves;
    // The byte order comes from the edition alone, not from the save files, and both the scan and
    // the probe below use it.
    s.big_endian = profile->edition == k_mac_english || profile->edition == k_mac_french;
    auto scan = std::make_unique<Tk2SaveCorpusScan>();
    s.scanned = tk2_v1_wmsave_corpus_scan_ordered(r.save_folder, s.big_endian, scan.get());
    if (s.scanned) {
        s.present_invalid = scan->present_invalid;
        s.accepted = scan->accepted;
        s.rejected = scan->rejected;
        s.slot_mask = scan->slot_mask;
        // Either the last session or its backup is enough for the start screen to be captured with
        // a session on offer.
        s.last_session = scan->last_session_valid || scan->last_session_backup_valid;
        s.scan_check = scan->combined_check;
    }
    auto state = std::make_unique<Tk2SaveStateProbe>();
    // The probe runs even when the scan failed. Whichever of the two fails leaves its fields at
    // zero, as the init set them.
    s.probed = tk2_v1_wmsave_state_corpus_probe_ordered(r.save_folder, s.big_endian, state.get());
    if (s.probed) {
        s.listed = state->entry_count;
        s.loaded = state->loaded;
        s.failed = state->failed;
        s.importable = state->importable;
        s.state_check = state->check;
    }

    // Read once, then used for the start screen capture and folded into the check. Two runs over
    // the same files at different ticks therefore need not give the same check.
    r.tick = tk2_v1_runtime_get_tick_count();
    r.real_visual_result = tk2_v1_boot_startup_real_visual_capture_receipt_from_runtime_state(
        profile, 1, r.save_folder, s.last_session, (int)s.slot_mask, 0, r.tick, &r.real_visual);
    // The return value is not needed, since r.hud.valid carries the same answer; the same holds
    // for the atlas call below.
    tk2_v1_boot_runtime_hud_capture_receipt(profile, &r.hud);
    tk2_v1_boot_creature_atlas_capture_receipt(profile, &r.atlas);

    const bool real_visual = r.real_visual_result == 1 && r.real_visual.real_visual_ok;
    // A probe that lists no saves passes, because 0 loaded equals 0 listed. A failed probe does
    // not, even though its counts are zero as well.
    const bool saves_reloaded = s.probed && s.failed == 0 && s.loaded == s.listed;
    // Bits 1, 2, 4 and 8 are the required parts and 16 is the extra one for saves. A mask of 15 is
    // valid without it, while 23 (1 + 2 + 4 + 16) is not, because the scan bit is missing and 23 &
    // 15 gives 7.
    r.support_mask = (real_visual ? 1u : 0u) | (r.hud.valid ? 2u : 0u) |
                     (r.atlas.valid ? 4u : 0u) | (s.scanned ? 8u : 0u) |
                     (saves_reloaded ? 16u : 0u);
    // Folded after the mask is known, as the mask is its last value. The nested checks stand in
    // for the details of their receipts.
    r.check = fold(seed("CST2"), {r.tick, (uint32_t)r.real_visual_result, r.real_visual.check,
                                  r.hud.check, r.atlas.check, (uint32_t)s.scanned,
                                  (uint32_t)s.accepted, (uint32_t)s.rejected,
                                  (uint32_t)s.present_invalid, s.slot_mask,
                                  (uint32_t)s.last_session, (uint32_t)s.probed,
                                  (uint32_t)s.listed, (uint32_t)s.loaded, (uint32_t)s.failed,
                                  s.scan_check, s.state_check, r.support_mask});
    // A save that cannot be read is the player's file, not a want of
    // support: it shows in the counts and the mask's last bit.
    r.valid = (r.support_mask & 15u) == 15u && r.check ? 1 : 0;
    r.name = r.valid ? "TK2" : "invalid";
    return r.valid;
}
