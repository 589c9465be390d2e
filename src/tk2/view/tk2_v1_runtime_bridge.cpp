/*
 * Lets a boot profile drive the global runtime and reports the outcome in plain records. A tick,
 * turn, move, front-cell action or inventory swap first requires the profile the runtime is bound
 * to, then acts and captures the party's state; a bare capture or a rendered frame asks only for a
 * profile with a position. Rendering offers the frame to a host callback, falls back to the
 * runtime, and gathers counts, probes and frame words into an optional receipt. Records are reset
 * even when a call is refused, so no stale values remain.
 */
#include "tk2/view/tk2_v1_runtime_bridge.h"

#include <cstdint>
#include <cstring>

#include "shared/core/gk_bytes.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/view/tk2_v1_hud_probe.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/runtime/tk2_v1_runtime_commit.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"
#include "tk2/runtime/party/tk2_v1_runtime_party_ops.h"
#include "tk2/runtime/tk2_v1_runtime_record.h"

namespace {

constexpr int kFmTownsJapanese = 3;
constexpr int kAmigaEnglish = 6;
// Step per direction: 0 lowers y, 1 raises x, 2 raises y, 3 lowers x.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};
// The record copies are read as word sequences; words past a record's end
// read 0.
constexpr int kRecordWords = 96;

// Status rests at -1 until an entry point writes its own result, so a bare capture never reads as
// a successful action.
void clear_capture(Tk2RuntimeCapture *c) {
    if (!c) return;
    *c = Tk2RuntimeCapture{};
    c->status = -1;
}

// A profile whose game the runtime runs. The runtime is bound to one
// profile: another profile, even a committed one, must not drive it.
bool bound(const Tk2BootProfile *p) {
    return p && p->committed && p->position && p->dungeon && g_tk2_runtime.profile == p;
}

// Any of the runtime's no-object values (0, 0xFFFF, -1) reads as 0.
int32_t object_or_zero(int32_t link) { return link <= 0 || link == 0xFFFF ? 0 : link; }

template <typename T, size_t N>
void copy_words(const T &record, uint32_t (&words)[N]) {
    static_assert(sizeof(T) <= sizeof words);
    std::memset(words, 0, sizeof words);
    std::memcpy(words, &record, sizeof record);
}

// Only width bytes of each row are mixed, so padding up to the pitch has no effect. With at least
// one pixel the mixer's result is never 0, which leaves 0 to mean that nothing could be hashed.
uint32_t frame_check(const uint8_t *target, int pitch, int width, int height) {
    if (!target || pitch < 1 || width < 1 || height < 1) return 0;
    uint32_t h = gk_le32(reinterpret_cast<const uint8_t *>("DUH2"));
    for (int row = 0; row < height; ++row) {
        const uint8_t *p = target + (size_t)row * (size_t)pitch;
        for (int x = 0; x < width; ++x) h = tk2_v1_plan_mix(h, p[x]);
    }
    return h;
}

void fill_probe(const Tk2BootProfile *p, bool decoded, int32_t *result, int32_t values[6]) {
    uint32_t v[6] = {};
    *result = decoded ? tk2_v1_boot_runtime_decoded_gdat_hud_probe(p, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5])
                      : tk2_v1_boot_runtime_raw_gdat_hud_probe(p, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    for (int i = 0; i < 6; ++i) values[i] = (int32_t)v[i];
}

// The receipt's fields that come from the runtime's records of the frame.
void fill_from_runtime(const Tk2BootProfile *p, Tk2RuntimeFrameReceipt *r) {
    Tk2V1FrameOwnership ownership{};
    Tk2V1M11FrameReceipt last{};
    tk2_v1_runtime_last_frame_ownership(&ownership);
    tk2_v1_runtime_last_m11_frame_receipt(&last);
    // The word indexes used below are positions in 32-bit copies of the runtime's records. A field
    // moved inside a record shifts them without a compile error, as copy_words checks only the
    // size.
    uint32_t own[kRecordWords], frame[kRecordWords], handoff[kRecordWords];
    copy_words(ownership, own);
    copy_words(last, frame);
    tk2_v1_runtime_last_raw_wmsave_handoff_receipt(handoff, kRecordWords);
    Tk2RuntimeDrawnCounts n{};
    tk2_v1_runtime_last_drawn_counts(&n);

    r->asset_portraits = n.asset_hud_portraits;
    r->fallback_portraits = n.fallback_hud_portraits;
    r->no_fallback_portraits = n.fallback_hud_portraits == 0;
    fill_probe(p, false, &r->raw_probe, r->raw_probe_values);
    fill_probe(p, true, &r->decoded_probe, r->decoded_probe_values);
    // Takes frame_check and frame_complete from the receipt, so the caller has to set both first.
    // A single fallback portrait clears real_assets and with it accepted, even for a complete
    // frame.
    r->real_assets = p->graphics_owner && r->fallback_portraits == 0 && r->raw_probe == 1 &&
                     r->decoded_probe == 1 && r->raw_probe_values[5] >= 4 && r->decoded_probe_values[5] >= 4 &&
                     r->frame_check != 0;
    r->accepted = r->frame_complete && r->real_assets;

    // The order of these 19 counts is the layout of r->drawn, which the memcpy fills by position;
    // a reordering changes what a reader of each slot gets.
    const int32_t drawn[19] = {n.asset_floor_ceiling, n.fallback_floor_ceiling, n.asset_walls, n.fallback_walls,
                               n.asset_door_panels, n.asset_door_overlays, n.asset_door_frames,
                               n.asset_door_buttons, n.fallback_doors, n.asset_creatures, n.fallback_creatures,
                               n.asset_items, n.fallback_items, n.asset_possession_items,
                               n.fallback_possession_items, n.asset_carried_items, n.fallback_carried_items,
                               n.asset_projectiles, n.fallback_projectiles};
    std::memcpy(r->drawn, drawn, sizeof drawn);
    // Having no wall drawn from assets counts as a gap only when word 2 is zero and word 19 or 20
    // is not. With words 2, 19 and 20 at 0, 0 and 3 there is a gap; at 1, 0 and 3 there is none.
    const bool wall_gap = own[2] == 0 && n.asset_walls < 1 && (own[19] != 0 || own[20] != 0);
    r->no_core_fallbacks = n.asset_floor_ceiling >= 2 && n.fallback_floor_ceiling == 0 && n.fallback_walls == 0 &&
                           n.fallback_doors == 0 && n.fallback_creatures == 0 && n.fallback_items == 0 &&
                           n.fallback_possession_items == 0 && n.fallback_carried_items == 0 &&
                           n.fallback_projectiles == 0 && !wall_gap;

    // Word 84 packs four bytes, and only the second is signed. For 0x0102FF04 the four slots
    // receive 4, -1, 2 and 1.
    const uint32_t w84 = own[84];
    r->ownership[0] = (int32_t)own[81];
    r->ownership[1] = (int32_t)own[82];
    r->ownership[2] = (int32_t)(w84 & 0xFF);
    r->ownership[3] = (int32_t)(int8_t)((w84 >> 8) & 0xFF);
    r->ownership[4] = (int32_t)((w84 >> 16) & 0xFF);
    r->ownership[5] = (int32_t)(w84 >> 24);
    r->ownership[6] = (int32_t)own[85];

    r->last_frame_valid = frame[0] != 0 && frame[1] != 0;
    r->save_handoff_verified = handoff[0] != 0 && handoff[1] != 0;
    if (handoff[0] != 0) {
        r->save_handoff_pair[0] = (int32_t)handoff[14];
        r->save_handoff_pair[1] = (int32_t)handoff[15];
        const uint64_t size = (uint64_t)handoff[12] | (uint64_t)handoff[13] << 32;
        // The size spans two words, low one first; a value of 2^32 or more is stored as 0 instead
        // of being cut to its low half.
        r->save_handoff_size = size < (1ull << 32) ? (int32_t)(uint32_t)size : 0;
        uint32_t sum = 0;
        // Sums sixteen 16-bit halves, from the upper half of word 2 (half 5) to the lower half of
        // word 10 (half 20).
        for (int half = 5; half <= 20; ++half) sum += (handoff[half / 2] >> (16 * (half & 1))) & 0xFFFF;
        r->save_handoff_sum = (int32_t)sum;
    }

    const bool amiga_frame = p->edition == kAmigaEnglish && r->last_frame_valid;
    r->source_frame = (r->accepted || p->edition == kFmTownsJapanese || amiga_frame) ? r->no_core_fallbacks : 0;

    if (!r->last_frame_valid) return;
    int32_t *s = r->presentation;
    int k = 0;
    // Appends in a fixed order, 60 words in all: nine picked ones, then 15 to 40, 53 to 56, 41 to
    // 52 and 57 to 65. Words 53 to 56 come before 41 to 52, so the loops can't be merged into a
    // single run.
    auto put = [&](uint32_t v) { s[k++] = (int32_t)v; };
    put(frame[3]);
    put(frame[4]);
    put(frame[5]);
    put(frame[14]);
    put(frame[6] & 0xFFFF);
    put(frame[10]);
    put(frame[11] & 0xFF);
    put(frame[12]);
    put(frame[13]);
    for (int w = 15; w <= 40; ++w) put(frame[w]);
    for (int w = 53; w <= 56; ++w) put(frame[w]);
    for (int w = 41; w <= 52; ++w) put(frame[w]);
    for (int w = 57; w <= 65; ++w) put(frame[w]);
}

}  // namespace

// Reads the party from the global runtime but the map from the profile's position. It doesn't test
// that the runtime is bound to this profile, so the entry points that change state call bound()
// themselves.
int tk2_v1_boot_runtime_capture(const Tk2BootProfile *profile, Tk2RuntimeCapture *out) {
    clear_capture(out);
    if (!profile || !out || !profile->position) return 0;
    out->valid = 1;
    out->map = profile->position->map;
    out->outdoor = profile->dungeon && tk2_v1_dungeon_is_outdoor(profile->dungeon, out->map) == 1;
    out->party_x = tk2_v1_runtime_get_party_x();
    out->party_y = tk2_v1_runtime_get_party_y();
    out->facing = tk2_v1_runtime_get_party_dir();
    out->tick = (int32_t)tk2_v1_runtime_get_tick_count();
    out->hand_object = tk2_v1_runtime_get_leader_hand_object();
    return 1;
}

int tk2_v1_boot_runtime_tick(const Tk2BootProfile *profile, Tk2RuntimeCapture *out) {
    if (!bound(profile)) {
        clear_capture(out);
        return 0;
    }
    tk2_v1_runtime_tick(nullptr);
    // The tick stands even when no record takes the capture.
    if (!tk2_v1_boot_runtime_capture(profile, out)) return 0;
    out->status = 0;
    return 1;
}

// A refused turn still fills the capture and status yet returns 0, unlike a refused move, which
// returns 1. A null record also returns 0, but only after the turn has been carried out.
int tk2_v1_boot_runtime_turn(const Tk2BootProfile *profile, int turn, Tk2RuntimeCapture *out) {
    if (!bound(profile)) {
        clear_capture(out);
        return 0;
    }
    const int result = tk2_v1_runtime_turn(turn);
    if (!tk2_v1_boot_runtime_capture(profile, out)) return 0;
    out->status = result;
    return result == 0;
}

int tk2_v1_boot_runtime_move(const Tk2BootProfile *profile, int direction, Tk2RuntimeCapture *out) {
    if (!bound(profile)) {
        clear_capture(out);
        return 0;
    }
    const int result = tk2_v1_runtime_move(direction);
    // A refused step is an answer, not a failure: it shows in the status.
    if (!tk2_v1_boot_runtime_capture(profile, out)) return 0;
    out->status = result;
    return 1;
}

int tk2_v1_boot_runtime_action_front_cell(const Tk2BootProfile *profile, int direction, Tk2FrontCellAction *out) {
    if (out) {
        *out = Tk2FrontCellAction{};
        clear_capture(&out->capture);
        out->square_type = -1;
        out->label = "ACTION";
    }
    if (!out || !bound(profile)) return 0;
    Tk2RuntimeCapture scratch{};
    if (!tk2_v1_boot_runtime_capture(profile, &scratch)) return 0;
    // Masking brings any direction into 0 to 3, so 5 becomes 1 and -1 becomes 3. From party square
    // (5, 7), direction 1 looks at (6, 7).
    const int d = direction & 3;
    const int fx = scratch.party_x + kDx[d], fy = scratch.party_y + kDy[d];
    const int type = tk2_v1_runtime_get_square_type(scratch.map, fx, fy);
    out->capture = scratch;
    out->map = scratch.map;
    out->front_x = fx;
    out->front_y = fy;
    out->square_type = type;
    // Shop entry and square actuators are not available in the runtime and
    // always answer -1, so only kinds 0, 2 and 5 happen here.
    if (tk2_v1_runtime_enter_shop() == 0) {
        out->kind = 1;
        out->shop = 1;
    } else if (type < 0) {
        out->kind = 0;
    } else if (type == 4 && tk2_v1_runtime_door_action(scratch.map, fx, fy, d, 0) == 0) {
        out->kind = 2;
    } else {
        // Also reached when the square has type 4 but the door action is refused.
        out->kind = tk2_v1_runtime_invoke_square_actuators() >= 1 ? 4 : 5;
    }
    // Taken again after the action so that the record shows the state it left.
    tk2_v1_boot_runtime_capture(profile, &out->capture);
    return 1;
}

// Exchanges an inventory slot with the leader's hand as a checked pair of writes: read both, write
// both, read back and compare. Only a confirmed swap sets slot_after, hand_after and the source
// label and returns 1.
int tk2_v1_boot_runtime_swap_inventory_slot(const Tk2BootProfile *profile, int champion, int slot,
                                            Tk2InventorySwap *out) {
    if (out) {
        *out = Tk2InventorySwap{};
        clear_capture(&out->capture);
        out->champion = -1;
        out->slot = -1;
        out->label = "INVENTORY";
        out->source_label = "";
    }
    if (!out || champion < 0 || champion > 3 || slot < 0 || slot > 29 || !bound(profile)) return 0;
    out->champion = champion;
    out->slot = slot;
    const int32_t s = tk2_v1_runtime_get_champion_inventory_object(champion, slot);
    const int32_t h = tk2_v1_runtime_get_leader_hand_object();
    out->slot_before = s;
    out->hand_before = h;
    // A slot or hand already holding a link the setters refuse (a damaged
    // save) could not be rolled back through them: the half-done swap would
    // leave the other object in both places. Such a swap is refused before
    // anything is written.
    const bool writable = tk2_v1_runtime_object_link_acceptable(s) && tk2_v1_runtime_object_link_acceptable(h);
    if (writable && tk2_v1_runtime_set_champion_inventory_object(champion, slot, h) == 0 &&
        tk2_v1_runtime_set_leader_hand_object(s) == 0) {
        const int32_t slot_now = tk2_v1_runtime_get_champion_inventory_object(champion, slot);
        const int32_t hand_now = tk2_v1_runtime_get_leader_hand_object();
        // Compared after folding the no-object values together: an empty slot may be written as
        // 0xFFFF and read back as 0 and still match.
        if (object_or_zero(slot_now) == object_or_zero(h) && object_or_zero(hand_now) == object_or_zero(s)) {
            out->slot_after = slot_now;
            out->hand_after = hand_now;
            out->source_label = "SOURCE INVENTORY SWAP";
            tk2_v1_boot_runtime_capture(profile, &out->capture);
            return 1;
        }
    }
    // Rolled back slot first, then hand, whatever stage refused.
    tk2_v1_runtime_set_champion_inventory_object(champion, slot, s);
    tk2_v1_runtime_set_leader_hand_object(h);
    tk2_v1_boot_runtime_capture(profile, &out->capture);
    return 0;
}

// The receipt is optional and doesn't affect drawing. The return value tells only whether the host
// or the runtime drew: a call can return 1 while frame_complete is 0, for example when the
// profile's media isn't loaded.
int tk2_v1_boot_runtime_render_frame(const Tk2BootProfile *profile, uint8_t *target, int pitch, int width,
                                     int height, Tk2HostRenderCallback callback, void *user,
                                     Tk2RuntimeFrameReceipt *receipt) {
    if (receipt) {
        *receipt = Tk2RuntimeFrameReceipt{};
        clear_capture(&receipt->capture);
        receipt->result = -1;
    }
    Tk2RuntimeCapture capture{};
    if (!profile || !target || !profile->position || !tk2_v1_boot_runtime_capture(profile, &capture)) return 0;
    if (receipt) {
        receipt->capture = capture;
        receipt->runtime_ready = 1;
        receipt->title_ready = profile->media_loaded ? 1 : 0;
        receipt->view_bound = 1;
    }
    int result = -1;
    bool host_drew = false;
    if (callback) {
        if (receipt) receipt->host_callback_called = 1;
        // Zero from the callback means the host drew the frame. Any other answer hands the same
        // target to the runtime, which may draw over whatever the callback left there.
        if (callback(capture.facing, capture.party_x, capture.party_y, target, pitch, width, height, user) == 0) {
            host_drew = true;
            result = 0;
            if (receipt) receipt->host_callback_drew = 1;
        }
    }
    if (!host_drew) {
        if (receipt) receipt->runtime_attempted = 1;
        result = tk2_v1_runtime_render_frame(capture.facing, capture.party_x, capture.party_y, target, pitch, width,
                                             height);
        if (receipt && result == 0) receipt->runtime_succeeded = 1;
    }
    if (receipt) {
        receipt->result = result;
        // A door in view the runtime could not draw leaves the frame
        // unfinished, whatever the other passes did.
        Tk2RuntimeDrawnCounts drawn{};
        // For a host-drawn frame the counts stay cleared, so a door mask from an earlier runtime
        // frame can't mark this one unfinished.
        if (!host_drew) tk2_v1_runtime_last_drawn_counts(&drawn);
        receipt->frame_complete = result == 0 && receipt->capture.valid && receipt->runtime_ready &&
                                  receipt->title_ready && receipt->view_bound &&
                                  !(drawn.pass_miss_mask & TK2_PASS_DOORS);
        receipt->frame_check = frame_check(target, pitch, width, height);
        const int64_t pixels = width > 0 && height > 0 ? (int64_t)width * height : 0;
        receipt->frame_pixels = pixels <= INT32_MAX ? (int32_t)pixels : 0;
        fill_from_runtime(profile, receipt);
    }
    return result == 0;
}
