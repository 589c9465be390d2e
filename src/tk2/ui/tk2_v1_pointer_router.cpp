/*
 * Turns a pointer press into a numbered command for either of two editions of the title. An init
 * call must first bind the owner to an edition; it stores the graphics digest that later routes
 * compare again. The PC path searches the zone table by view, while the FM Towns path walks the
 * mouse table held in the boot profile and asks that profile for rectangles. Routes report their
 * result as routed, missed or refused, and the candidate functions expose the same FM Towns
 * entries one at a time.
 */
#include "tk2/ui/tk2_v1_pointer_router.h"

#include <cstdio>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/startup/tk2_v1_boot_discovery.h"
#include "tk2/startup/tk2_v1_boot_profile.h"

// Each pair is an event number and its rectangle number. The order matters where rectangles
// overlap, because the route takes the first that holds the point; pair 0 is event 80 on rectangle
// 7.
const uint16_t tk2_v1_fmtowns_event_rects[TK2_FMTOWNS_EVENT_RECT_PAIRS][2] = {
    {80, 7},   {1, 40},   {2, 41},   {3, 42},   {4, 43},   {5, 44},   {6, 45},
    {112, 59}, {113, 63}, {114, 64}, {115, 65}, {116, 74}, {117, 70}, {118, 75},
    {119, 71}, {120, 76}, {121, 72}, {122, 77}, {123, 73}};

namespace {

constexpr uint32_t k_fmtowns_digest = 0x46D7C2A1u;  // identifies the router only
constexpr int k_pc_view = 6;
// Indexed by route kind: 1 gives view 6, 2 gives 9, 3 gives 8 and 4 gives 5. Index 0 is a filler,
// as the context route accepts kinds 1 to 4.
constexpr int k_context_views[5] = {0, 6, 9, 8, 5};

// The catalogue's graphics MD5 of a known pair (0 PC English, 3 FM Towns),
// so the test build routes its synthetic editions as it would the real ones.
const char *pair_graphics_md5(int pair) {
    const char *md5 = M12_Catalogue_Digests()->tk2_pairs[pair][0];
    return md5 ? md5 : "";
}

// An empty expected digest matches nothing, so a catalogue without an entry refuses instead of
// accepting an owner whose digest is empty too.
bool exact(const char *a, const char *b) { return a && b[0] && std::strcmp(a, b) == 0; }

uint32_t fnv(uint32_t h, const void *bytes, size_t n) {
    const uint8_t *p = (const uint8_t *)bytes;
    return gk_fnv1a32_update(h, p, n);
}

uint32_t pc_digest() {
    uint32_t h = 0x811C9DC5u;
    const int n = TK2_TOUCHCLICK_Compat_GetViewZoneCount(k_pc_view);
    for (int i = 0; i < n; ++i) {
        Tk2TouchClickZone z{};
        TK2_TOUCHCLICK_Compat_GetViewZone(k_pc_view, i, &z);
        // The fields are hashed one by one from a local array, so struct padding and the text
        // pointers, whose values can change between runs, stay out of the digest.
        const int32_t fields[9] = {z.command, z.source_index, z.view, z.enabled, z.button_mask,
                                   z.x,       z.y,            z.width, z.height};
        h = fnv(h, fields, sizeof fields);
    }
    return h ? h : 1;
}

// The mouse table is trusted only while everything that vouched for it
// still holds: the anchor, the game program's digest, and the copied bytes
// hashing to the digest taken when they were copied from that program.
bool table_checks(const Tk2BootProfile *p) {
    if (!p || !p->mouse_table_anchor || p->mouse_table_digest == 0) return false;
    const char *wendm = M12_Catalogue_Digests()->tk2_fmtowns_wendm_md5;
    if (!wendm || !wendm[0] || !tk2_v1_md5_matches(p->game_program_md5, wendm)) return false;
    uint32_t h = fnv(0x811C9DC5u, p->mouse_table, TK2_MOUSE_TABLE_SIZE);
    if (h == 0) h = 1;
    return h == p->mouse_table_digest;
}

// Runs at each FM Towns query, not just at init, because the owner keeps a pointer and the profile
// may have changed since. Null means refuse.
const Tk2BootProfile *checked_profile(const Tk2DungeonInputOwner *o) {
    if (!o || !o->ready || !o->fmtowns || !exact(o->graphics_md5, pair_graphics_md5(3)))
        return nullptr;
    return table_checks(o->profile) ? o->profile : nullptr;
}

Tk2FmtownsCandidate entry(const Tk2BootProfile *p, int i) {
    const uint8_t *e = p->mouse_table + 6 * i;
    // The first little-endian word carries two values: 0x8050 gives event 0x50 with flag 0x8000.
    const uint16_t w = gk_le16(e);
    return {(uint16_t)i, (uint16_t)(w & 0x7FFF), (uint16_t)(w & 0x8000), gk_le16(e + 2),
            gk_le16(e + 4)};
}

// The right and bottom edges are outside: x 229 with width 29 covers 229 to 257. Empty or invalid
// rectangles hold no point.
bool rect_holds(const Tk2ExpandedRectReceipt &r, int x, int y) {
    return r.valid && r.width > 0 && r.height > 0 && x >= r.x && x - r.x < r.width && y >= r.y &&
           y - r.y < r.height;
}

void fill_route(Tk2PointerRoute *out, int command, int index, int x, int y, int w, int h,
                uint32_t digest) {
    if (!out) return;
    *out = Tk2PointerRoute{};
    out->routed = 1;
    out->command = (uint16_t)command;
    out->index = (uint16_t)index;
    out->x = (int16_t)x;
    out->y = (int16_t)y;
    out->width = (int16_t)w;
    out->height = (int16_t)h;
    out->digest = digest;
}

// Shared exit for routes that found nothing. A refusal means the owner or the arguments did not
// qualify and carries digest 0; a miss carries the owner's digest. Both return 0, so a caller
// needs out to tell them apart.
int answer(Tk2PointerRoute *out, bool refused, uint32_t digest) {
    if (out) {
        *out = Tk2PointerRoute{};
        (refused ? out->refused : out->missed) = 1;
        out->digest = refused ? 0 : digest;
    }
    return 0;
}

// A context is a zone row whose source note names the same event, rectangle and w4, so one entry
// can belong to several views or to none.
int context_count(const Tk2FmtownsCandidate &c) {
    return TK2_TOUCHCLICK_Compat_GetSourceRecordContextCount(c.event_number, c.rect_number, c.w4);
}

bool context_at(const Tk2FmtownsCandidate &c, int n, Tk2TouchClickZone *z) {
    return TK2_TOUCHCLICK_Compat_GetSourceRecordContextAt(c.event_number, c.rect_number, c.w4, n,
                                                          z) == 1;
}

}  // namespace

int tk2_v1_dungeon_input_owner_init(Tk2DungeonInputOwner *owner, const char *graphics_md5) {
    if (!owner) return 0;
    *owner = Tk2DungeonInputOwner{};
    // The owner has already been cleared here, so a failed init leaves it not ready and later
    // routes refuse. exact comes first because it rejects null before strlen reads the string.
    if (!exact(graphics_md5, pair_graphics_md5(0)) || std::strlen(graphics_md5) != 32) return 0;
    owner->ready = 1;
    std::snprintf(owner->graphics_md5, sizeof owner->graphics_md5, "%s", graphics_md5);
    owner->digest = pc_digest();
    return 1;
}

int tk2_v1_dungeon_input_owner_init_fmtowns(Tk2DungeonInputOwner *owner,
                                            const Tk2BootProfile *profile) {
    if (!owner) return 0;
    *owner = Tk2DungeonInputOwner{};
    if (!profile || !exact(profile->graphics_md5, pair_graphics_md5(3)) ||
        !profile->graphics_owner || !table_checks(profile))
        return 0;
    owner->ready = 1;
    owner->fmtowns = 1;
    // The profile is kept by pointer, not copied, so it must outlive the owner, and its mouse
    // table must keep its bytes for later checks to pass.
    owner->profile = profile;
    owner->digest = k_fmtowns_digest;
    std::snprintf(owner->graphics_md5, sizeof owner->graphics_md5, "%s", profile->graphics_md5);
    return 1;
}

int tk2_v1_dungeon_input_owner_route(const Tk2DungeonInputOwner *owner, int x, int y,
                                     int button_mask, Tk2PointerRouteCallback callback,
                                     void *callback_data, Tk2PointerRoute *out) {
    if (owner && owner->ready && owner->fmtowns) {
        const Tk2BootProfile *p = checked_profile(owner);
        if (!p || button_mask == 0) return answer(out, true, 0);
        // The point is taken where the screen draws its pictures: the rects
        // place the arrows and hands on the 320 x 200 picture as they are,
        // so a doubled point answered at twice the drawn place.
        const int dx = x, dy = y;
        // Bit 2 is tried before bit 1, so with mask 3 the fixed event pairs win over the mouse
        // table.
        if (button_mask & 2) {
            for (int i = 0; i < TK2_FMTOWNS_EVENT_RECT_PAIRS; ++i) {
                Tk2ExpandedRectReceipt r{};
                tk2_v1_boot_query_expanded_rect_receipt(p, tk2_v1_fmtowns_event_rects[i][1], &r);
                if (!rect_holds(r, dx, dy)) continue;
                const int event = tk2_v1_fmtowns_event_rects[i][0];
                // The pairs have no zone row, so the callback must accept a null zone here.
                if (callback) callback(callback_data, event, x, y, nullptr);
                fill_route(out, event, i, r.x, r.y, r.width, r.height, owner->digest);
                return 1;
            }
        }
        if (button_mask & 1) {
            for (int i = 0; i < TK2_FMTOWNS_MOUSE_ENTRIES; ++i) {
                const Tk2FmtownsCandidate c = entry(p, i);
                if (!(c.w4 & button_mask)) continue;
                Tk2TouchClickZone z{};
                bool in_view = false;
                // The loop ends with z holding the first context in view 6, which the callback
                // receives; an entry with no such context is passed over even when its rectangle
                // holds the point.
                for (int n = 0, count = context_count(c); n < count && !in_view; ++n)
                    in_view = context_at(c, n, &z) && z.view == k_pc_view;
                if (!in_view) continue;
                Tk2ExpandedRectReceipt r{};
                tk2_v1_boot_query_expanded_rect_receipt(p, c.rect_number, &r);
                if (!rect_holds(r, dx, dy)) continue;
                if (callback) callback(callback_data, c.event_number, x, y, &z);
                fill_route(out, c.event_number, i, r.x, r.y, r.width, r.height, owner->digest);
                return 1;
            }
        }
        return answer(out, false, owner->digest);
    }
    if (owner && owner->ready && exact(owner->graphics_md5, pair_graphics_md5(0)))
        return tk2_v1_dungeon_input_owner_route_pc_view(owner, k_pc_view, x, y, button_mask,
                                                        callback, callback_data, out);
    return answer(out, true, 0);
}

// Also serves views other than the dungeon one, to which the general route is fixed. An FM Towns
// owner is refused, because its rectangles come from the profile and not from the zone table.
int tk2_v1_dungeon_input_owner_route_pc_view(const Tk2DungeonInputOwner *owner, int view, int x,
                                             int y, int button_mask,
                                             Tk2PointerRouteCallback callback,
                                             void *callback_data, Tk2PointerRoute *out) {
    if (!owner || !owner->ready || owner->fmtowns ||
        !exact(owner->graphics_md5, pair_graphics_md5(0)) || view < 1 ||
        view > TK2_TOUCHCLICK_VIEW_COUNT)
        return answer(out, true, 0);
    Tk2TouchClickZone z{};
    bool hit = false;
    if (view == 9) {
        // The money box's slots answer before anything else of the panel.
        const int n = TK2_TOUCHCLICK_Compat_GetViewZoneCount(9);
        for (int i = 0; i < n && !hit; ++i) {
            TK2_TOUCHCLICK_Compat_GetViewZone(9, i, &z);
            // Commands 228 to 233 are tested here by their own rectangles, so one of them wins
            // even when an earlier row of view 9 overlaps it.
            hit = z.command >= 228 && z.command <= 233 && (z.button_mask & button_mask) &&
                  z.width > 0 && z.height > 0 && x >= z.x && x - z.x < z.width && y >= z.y &&
                  y - z.y < z.height;
        }
    }
    if (!hit) hit = TK2_TOUCHCLICK_Compat_HitTestInView(view, x, y, button_mask, &z) == 1;
    if (!hit) return answer(out, false, owner->digest);
    if (callback) callback(callback_data, z.command, x, y, &z);
    fill_route(out, z.command, z.source_index, z.x, z.y, z.width, z.height, owner->digest);
    return 1;
}

// Works like the mouse table half of the route above, but for the view picked by kind, and hands
// back the whole entry, zone and rectangle instead of calling a callback. Returns 0 for a refusal
// and a miss alike, with out cleared in both cases.
int tk2_v1_dungeon_input_owner_fmtowns_route_context(const Tk2DungeonInputOwner *owner, int kind,
                                                     int x, int y, int button_mask,
                                                     Tk2FmtownsRouteContext *out) {
    if (out) *out = Tk2FmtownsRouteContext{};
    const Tk2BootProfile *p = checked_profile(owner);
    if (!p || kind < 1 || kind > 4 || button_mask == 0) return 0;
    const int view = k_context_views[kind];
    // Undoubled, as for the dungeon screen's routes above.
    const int dx = x, dy = y;
    // Kind 2 looks at the money box's slots first.
    for (int pass = kind == 2 ? 0 : 1; pass < 2; ++pass) {
        for (int i = 0; i < TK2_FMTOWNS_MOUSE_ENTRIES; ++i) {
            const Tk2FmtownsCandidate c = entry(p, i);
            if (!(c.w4 & button_mask)) continue;
            // Pass 0 keeps events 228 to 233; the second pass takes all entries, so the other
            // controls of view 9 still answer when no slot does.
            if (pass == 0 && (c.event_number < 228 || c.event_number > 233)) continue;
            for (int n = 0, count = context_count(c); n < count; ++n) {
                Tk2TouchClickZone z{};
                if (!context_at(c, n, &z) || z.view != view) continue;
                Tk2ExpandedRectReceipt r{};
                tk2_v1_boot_query_expanded_rect_receipt(p, c.rect_number, &r);
                if (!rect_holds(r, dx, dy)) continue;
                if (out) {
                    out->routed = 1;
                    out->kind = kind;
                    out->entry_index = c.index;
                    out->event_number = c.event_number;
                    out->event_flag = c.event_flag;
                    out->rect_number = c.rect_number;
                    out->w4 = c.w4;
                    out->zone = z;
                    out->rect = r;
                    out->digest = owner->digest;
                }
                return 1;
            }
        }
    }
    return 0;
}

// Maps a zone's name to a slot number by exact comparison: inventory.neck gives 10, while
// inventory.mouth is not listed and gives 0 with slot -1. View 8 uses the same names, so the view
// test keeps its zones out.
int tk2_v1_fmtowns_inventory_slot_for_context(const Tk2TouchClickZone *zone, int *slot) {
    if (slot) *slot = -1;
    if (!zone || zone->view != 9 || !zone->context_name) return 0;
    static const struct {
        const char *name;
        int slot;
    } k_slots[] = {{"inventory.hand_right", 0}, {"inventory.hand_left", 1}, {"inventory.head", 2},
                   {"inventory.body", 3},       {"inventory.legs", 4},      {"inventory.foot", 5},
                   {"inventory.neck", 10}};
    for (const auto &s : k_slots) {
        if (std::strcmp(zone->context_name, s.name) != 0) continue;
        if (slot) *slot = s.slot;
        return 1;
    }
    return 0;
}

int tk2_v1_dungeon_input_owner_fmtowns_candidate_count(const Tk2DungeonInputOwner *owner) {
    return checked_profile(owner) ? TK2_FMTOWNS_MOUSE_ENTRIES : 0;
}

int tk2_v1_dungeon_input_owner_fmtowns_candidate(const Tk2DungeonInputOwner *owner, int index,
                                                 Tk2FmtownsCandidate *out) {
    if (out) *out = Tk2FmtownsCandidate{};
    const Tk2BootProfile *p = checked_profile(owner);
    if (!p || index < 0 || index >= TK2_FMTOWNS_MOUSE_ENTRIES) return 0;
    if (out) *out = entry(p, index);
    return 1;
}

// A count of 0 can mean a refused owner, a bad index or an entry with no matching zone row.
int tk2_v1_dungeon_input_owner_fmtowns_candidate_context_count(const Tk2DungeonInputOwner *owner,
                                                               int index) {
    Tk2FmtownsCandidate c{};
    if (!tk2_v1_dungeon_input_owner_fmtowns_candidate(owner, index, &c)) return 0;
    return context_count(c);
}

int tk2_v1_dungeon_input_owner_fmtowns_candidate_context_at(const Tk2DungeonInputOwner *owner,
                                                            int index, int n,
                                                            Tk2TouchClickZone *out) {
    Tk2FmtownsCandidate c{};
    if (!tk2_v1_dungeon_input_owner_fmtowns_candidate(owner, index, &c)) return 0;
    return context_at(c, n, out) ? 1 : 0;
}

int tk2_v1_dungeon_input_owner_fmtowns_candidate_context(const Tk2DungeonInputOwner *owner,
                                                         int index, Tk2TouchClickZone *out) {
    return tk2_v1_dungeon_input_owner_fmtowns_candidate_context_at(owner, index, 0, out);
}

int tk2_v1_dungeon_input_owner_fmtowns_candidate_native_rect(const Tk2DungeonInputOwner *owner,
                                                             int index,
                                                             Tk2ExpandedRectReceipt *out) {
    if (out) *out = Tk2ExpandedRectReceipt{};
    Tk2FmtownsCandidate c{};
    if (!tk2_v1_dungeon_input_owner_fmtowns_candidate(owner, index, &c)) return 0;
    // owner cannot be null here: the candidate call above succeeds only after the owner and its
    // profile pass their checks.
    return tk2_v1_boot_query_expanded_rect_receipt(owner->profile, c.rect_number, out) == 1;
}
