/*
 * Turns the host's start-menu state into facts for the start-up module, which answers launches,
 * idle steps, input and drawing. The drawing result is then condensed through a chain of receipts:
 * view model, full start, host view with its capture proof, packaged full start, consumer, host
 * frame and finally render ownership. A stage clears its output before filling it and refuses an
 * input that is not valid, so the order is fixed. Costly graphics facts are kept with the graphics
 * owner between builds. The runtime-state forms wrap their arguments in a snapshot and call the
 * snapshot forms.
 */
#include "tk2/startup/tk2_v1_boot_startup_bridge.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/core/gk_bytes.h"
#include "tk2/view/tk2_v1_asset_fetch.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/view/tk2_v1_hud_probe.h"
#include "tk2/view/tk2_v1_interface_tables.h"
#include "tk2/sound/tk2_v1_music.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/startup/tk2_v1_startup_layouts.h"

// What the start screen reads of the graphics alone. Every receipt of the
// start menu's chain builds the view model again, several times a drawn
// frame, and each build would walk the spell table and fetch and hash the
// same pictures raw and decoded; GRAPHICS.DAT does not change while it is
// loaded, so the answers are kept with its owner, for the pictures last
// asked about. Plain memory (calloc), freed with the owner.
struct Tk2StartGraphicsFacts {
    // The spell table and the expected (title) and menu pictures' facts.
    int32_t pictures_kept;
    // Compared as raw bytes with the requested key. One pair of pictures is held at a time, so
    // asking for another pair replaces it.
    int32_t pictures_key[6];  // expected class, id, kind; menu class, id, kind
    int32_t spells_walked;    // 0: an entry in use lacks a value or its name
    Tk2StartSpellFacts spells;
    // A failed spell walk is kept as well and leaves these facts zero, so a table with a gap is
    // not walked again for the same pictures.
    Tk2StartPictureFacts pictures;
    // A start picture's size as its fetch answers it.
    int32_t size_kept;
    // Kept apart from the pair above, because picture_at asks for single pictures and may be
    // called with a different key than the receipts use.
    int32_t size_key[3];      // class, id, sub
    Tk2StartTitleFacts size;  // fetched 0 when the fetch fails
};

namespace {

constexpr int32_t k_fmtowns_japanese = 3;
// The pattern a frame owned by the menu must carry. The full start receipt copies it in only when
// the menu owns the frame and then derives its paging flag by comparing against it.
constexpr int32_t k_paging[7] = {1, 0, 0, 1, 0, 1, 1};
constexpr int k_spell_ids = 254;

// Makes a fold's starting value from four letters, read little-endian: "SPT2" gives 0x32545053.
// Different letters keep the checks of different receipts apart even over equal contents.
uint32_t seed(const char letters[5]) { return gk_le32(reinterpret_cast<const uint8_t *>(letters)); }

// Depends on the owner alone and does not look at the ready flag, unlike tk2_v1_boot_asset_loader.
// The pointer leads into the owner and lasts no longer than it does.
const Tk2GdatLoader *loader_of(const Tk2BootProfile *p) {
    return p && p->graphics_owner ? &p->graphics_owner->loader : nullptr;
}

Tk2StartMenuHostFacts facts_of(const Tk2BootProfile *p, int active, const char *save_folder,
                               int has_last_session, int slot_mask, int selected) {
    Tk2StartMenuHostFacts f{};
    f.active = active ? 1 : 0;
    // A missing folder becomes an empty string, while the profile's own folder travels separately
    // as the fallback. The facts hold borrowed pointers, so they must not outlive the caller's
    // string or the profile.
    f.save_folder = save_folder ? save_folder : "";
    f.fallback_folder = p ? p->save_folder : nullptr;
    f.scan_folder = f.fallback_folder;
    f.has_last_session = has_last_session ? 1 : 0;
    f.slot_mask = slot_mask;
    f.selected = selected;
    return f;
}

Tk2StartMenuHostFacts facts_of(const Tk2StartupSnapshot *s) {
    return facts_of(s->profile, s->active, s->save_folder, s->has_last_session, s->slot_mask,
                    s->selected);
}

Tk2StartupSnapshot snapshot_of(Tk2BootProfile *p, int active, const char *save_folder,
                                 int has_last_session, int slot_mask, int selected) {
    return Tk2StartupSnapshot{p, active ? 1 : 0, save_folder, has_last_session, slot_mask,
                                selected};
}

void copy_phase(char *out, size_t capacity, const char *text) {
    // Null becomes an empty string, and text that is too long is cut with its terminator kept.
    std::snprintf(out, capacity, "%s", text ? text : "");
}

// Every 32-bit word of a record of 32-bit fields, folded in order.
template <typename T>
uint32_t fold_words(uint32_t h, const T &record, size_t bytes = sizeof(T)) {
    const auto *p = reinterpret_cast<const uint8_t *>(&record);
    // Only whole words are folded: with 10 bytes, offsets 0 and 4 are taken and the last two bytes
    // are left out. Padding inside the record would be folded too, so its fields must be 32 bits
    // wide without gaps.
    for (size_t at = 0; at + 4 <= bytes; at += 4) {
        uint32_t word;
        std::memcpy(&word, p + at, 4);
        h = tk2_v1_plan_mix(h, word);
    }
    return h;
}

uint32_t fold_text(uint32_t h, const char *text) {
    if (!text) return h;
    return tk2_v1_plan_mix_bytes(h, reinterpret_cast<const uint8_t *>(text), std::strlen(text));
}

// The raw bytes of a picture under any type but the two value types.
const uint8_t *raw_picture(const Tk2GdatLoader *l, int category, int index, int sub,
                           uint64_t *size) {
    *size = 0;
    // Types are tried in ascending order and the first entry with data wins. Sizes beyond 32 bits
    // are passed over because the facts store them in 32 bits.
    for (int type = 0; type < 256; ++type) {
        if (type == 11 || type == 12) continue;
        uint64_t n = 0;
        const uint8_t *raw = tk2_v1_query_gdat_entry_data_ptr(l, category, index, type, sub, &n);
        if (raw && n > 0 && n <= 0xFFFFFFFFull) {
            *size = n;
            return raw;
        }
    }
    return nullptr;
}

// The facts kept with the profile's graphics owner; none without an owner
// or memory, and the caller reads the graphics itself.
Tk2StartGraphicsFacts *kept_facts(const Tk2BootProfile *p) {
    Tk2Graphics *g = p ? p->graphics_owner : nullptr;
    if (!g) return nullptr;
    // Allocated at the first request. The zero fill matters: pictures_kept and size_kept start at
    // 0, so nothing is taken for a kept answer before it has been read.
    if (!g->start_facts)
        g->start_facts =
            static_cast<Tk2StartGraphicsFacts *>(std::calloc(1, sizeof(Tk2StartGraphicsFacts)));
    return g->start_facts;
}

// Decodes a start picture for its size: fetched 0 when it cannot.
Tk2StartTitleFacts fetched_size(const Tk2BootProfile *p, int category, int index, int sub) {
    uint8_t *pixels = nullptr;
    int32_t width = 0, height = 0, pitch = 0;
    // The fetch answers 0 for success, and a null picture counts as failure even then. The pixels
    // are needed only until the size is known.
    const bool ok = tk2_v1_boot_gdat_image_asset_fetch(p, category, index, sub, &pixels, &width,
                                                       &height, &pitch) == 0 &&
                    pixels;
    tk2_v1_boot_gdat_image_asset_free(pixels);
    return ok ? Tk2StartTitleFacts{1, width, height, pitch} : Tk2StartTitleFacts{};
}

// A start picture's size, and whether it is exactly w x h.
bool picture_at(const Tk2BootProfile *p, int category, int index, int sub, int w, int h,
                Tk2StartTitleFacts *out) {
    Tk2StartTitleFacts size{};
    if (Tk2StartGraphicsFacts *k = kept_facts(p)) {
        const int32_t key[3] = {category, index, sub};
        // The answer is kept whether or not the fetch worked, so a picture that cannot be decoded
        // is not tried again while its key stays the last one.
        if (!k->size_kept || std::memcmp(k->size_key, key, sizeof key) != 0) {
            k->size = fetched_size(p, category, index, sub);
            std::memcpy(k->size_key, key, sizeof key);
            k->size_kept = 1;
        }
        size = k->size;
    } else {
        size = fetched_size(p, category, index, sub);
    }
    const bool ok = size.fetched && size.width == w && size.height == h &&
                    size.pitch >= size.width && size.width >= 1;
    // Written only on an exact match, so a caller that starts with zeroed facts can read fetched
    // as the verdict. A picture of 320 by 200 asked for as 320 by 190 leaves them at zero.
    if (ok) *out = size;
    return ok;
}

// Tests both pictures, index 0 the title and index 1 the menu, while raw_present on its own is
// decided by the title.
bool raw_facts_ok(const Tk2StartPictureFacts &f) {
    return f.raw_present && f.raw_check[0] && f.raw_check[1] && f.raw_bytes[0] && f.raw_bytes[1];
}
bool decoded_facts_ok(const Tk2StartPictureFacts &f) {
    return f.decoded_ok && f.decoded_check[0] && f.decoded_check[1] && f.decoded_pixels[0] &&
           f.decoded_pixels[1];
}

// The spell table of class 2: 1 walked (count and check may be 0), 0 when
// an entry in use lacks one of its values or its name.
int walk_spells(const Tk2GdatLoader *l, Tk2StartSpellFacts *out) {
    *out = Tk2StartSpellFacts{};
    uint32_t h = seed("SPT2");
    int32_t count = 0;
    for (int id = 0; id < k_spell_ids; ++id) {
        int16_t first = 0;
        // An id counts as in use when its first value exists and is not zero; other ids are
        // skipped without failing the walk.
        if (!tk2_v1_asset_load_word_value(l, 2, id, 1, &first) || first == 0) continue;
        // Value kind k is stored at index k - 1, so kind 1 takes index 0 and kind 7 the last one.
        int16_t values[7] = {first};
        for (int kind = 2; kind <= 7; ++kind)
            if (!tk2_v1_asset_load_word_value(l, 2, id, kind, &values[kind - 1])) return 0;
        uint64_t size = 0;
        const uint8_t *text = tk2_v1_asset_load_text_sized(l, 2, id, 24, &size);
        if (!text || size == 0 || text[0] == 0) return 0;
        // The id goes into the check along with the values and the name, so moving a spell to
        // another id changes the result.
        h = tk2_v1_plan_mix(h, (uint32_t)id);
        for (int16_t v : values) h = tk2_v1_plan_mix(h, (uint32_t)(uint16_t)v);
        h = tk2_v1_plan_mix_bytes(h, text, (size_t)size);
        ++count;
    }
    // An empty table is no failure: the walk answers 1 and the facts stay zero, so present remains
    // 0 and the later spell test lets it pass.
    if (count > 0) *out = Tk2StartSpellFacts{1, count, h};
    return 1;
}

// The spell table, then the two pictures raw and decoded; the pictures
// are left unread when the table has an entry without its values or name.
void read_graphics_facts(const Tk2BootProfile *p, const Tk2GdatLoader *l, const int32_t key[6],
                         Tk2StartGraphicsFacts *k) {
    k->pictures = Tk2StartPictureFacts{};
    // The pictures were zeroed first, so stopping here leaves no facts from the pictures kept
    // before.
    k->spells_walked = walk_spells(l, &k->spells);
    if (!k->spells_walked) return;
    Tk2StartPictureFacts &pic = k->pictures;
    uint64_t size = 0;
    const uint8_t *raw = raw_picture(l, key[0], key[1], key[2], &size);
    if (raw) {
        pic.raw_check[0] = tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, raw, (size_t)size);
        pic.raw_bytes[0] = (uint32_t)size;
        // The menu picture is read only after the title was found. Both share one size variable,
        // so each size is stored before the next read.
        raw = raw_picture(l, key[3], key[4], key[5], &size);
        if (raw) {
            pic.raw_check[1] = tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, raw, (size_t)size);
            pic.raw_bytes[1] = (uint32_t)size;
        }
        // Speaks for the title alone: with a missing menu picture this can still be 1, and
        // raw_facts_ok is what rejects the pair.
        pic.raw_present = (pic.raw_check[0] && pic.raw_bytes[0]) ? 1 : 0;
    }
    uint32_t check[2] = {k_tk2_fnv_basis, k_tk2_fnv_basis}, pixels[2] = {0, 0};
    if (tk2_v1_boot_runtime_decoded_gdat_hash_add(p, key[0], key[1], key[2], &check[0],
                                                  &pixels[0]) &&
        tk2_v1_boot_runtime_decoded_gdat_hash_add(p, key[3], key[4], key[5], &check[1],
                                                  &pixels[1])) {
        std::memcpy(pic.decoded_check, check, sizeof check);
        std::memcpy(pic.decoded_pixels, pixels, sizeof pixels);
        // Both pictures must decode to exactly 64000 pixels with nonzero checks. With other sizes
        // the checks and counts are still stored, but decoded_ok stays 0.
        pic.decoded_ok = (pixels[0] == 64000 && pixels[1] == 64000 && check[0] && check[1]) ? 1 : 0;
    }
}

// The graphics facts for the pictures `key` names: those kept with the
// owner, read again when they were kept for other pictures; read into
// `fresh` when nothing can be kept.
const Tk2StartGraphicsFacts *graphics_facts(const Tk2BootProfile *p, const Tk2GdatLoader *l,
                                            const int32_t key[6], Tk2StartGraphicsFacts *fresh) {
    Tk2StartGraphicsFacts *k = kept_facts(p);
    // Without an owner or memory the facts go into the caller's own storage, and the returned
    // pointer is good only as long as that storage.
    if (!k) {
        *fresh = Tk2StartGraphicsFacts{};
        read_graphics_facts(p, l, key, fresh);
        return fresh;
    }
    // The key is stored after the read and pictures_kept is set last. A later call with the same
    // six numbers then returns the kept facts without reading the graphics.
    if (!k->pictures_kept || std::memcmp(k->pictures_key, key, sizeof k->pictures_key) != 0) {
        read_graphics_facts(p, l, key, k);
        std::memcpy(k->pictures_key, key, sizeof k->pictures_key);
        k->pictures_kept = 1;
    }
    return k;
}

// Collects what the proof's check covers, partly from the host view and partly from its full
// start. A fact left out here would not influence the check.
void fill_proof_facts(const Tk2StartHostViewReceipt &v, Tk2StartProofFacts *f) {
    const Tk2StartFullStartReceipt &fs = v.full_start;
    f->menu_owns_frame = v.menu_owns_frame;
    f->command_count = v.command_count;
    f->selected = v.selected;
    std::memcpy(f->reserved, v.reserved, sizeof f->reserved);
    f->handoff_ready = v.handoff_ready;
    f->paging = v.paging;
    f->expected_class = fs.expected_class;
    f->expected_id = fs.expected_id;
    f->expected_kind = fs.expected_kind;
    f->title = v.title;
    f->menu_class = fs.menu_class;
    f->menu_id = fs.menu_id;
    f->menu_kind = fs.menu_kind;
    f->pictures = fs.pictures;
    f->counts = v.counts;
    f->layout_ready = v.layout_ready;
    f->kind4 = v.kind4;
    f->render_ready = v.render_ready;
    f->first_frame = v.first_frame;
    f->hud = fs.hud;
    f->runtime_owns_2 = v.owners.runtime_owns_2;
    f->spells = v.spells;
    f->phase_name = v.phase_name;
}

uint32_t fold_proof_facts(uint32_t h, const Tk2StartProofFacts &f) {
    // Stops at phase_name because that field is a pointer, whose value can differ between runs;
    // its text is folded afterwards instead. Fields placed before it must be plain 32-bit words.
    h = fold_words(h, f, offsetof(Tk2StartProofFacts, phase_name));
    return fold_text(h, f.phase_name);
}

}  // namespace

// --- Launch ---------------------------------------------------------------

int tk2_v1_boot_startup_launch_from_runtime_state(Tk2BootProfile *profile, int active,
                                                  const char *save_folder, int has_last_session,
                                                  int slot_mask, int selected,
                                                  Tk2StartLaunchReceipt *out) {
    tk2_v1_startup_launch_receipt_clear(out);
    if (!out) return 0;
    // The facts are built once, and their normalised active flag also decides below whether the
    // title song may start.
    const Tk2StartMenuHostFacts facts =
        facts_of(profile, active, save_folder, has_last_session, slot_mask, selected);
    if (!tk2_v1_startup_launch_from_host_facts_with_receipt(&facts, out)) return 0;
    // Without a profile the launch stands as the start-up module described it, and no music is
    // considered.
    if (!profile) return 1;
    // FM Towns takes its title music from the CD. A track answer of 0 for music number 0 means
    // there is none, and the hand-off then says so. Without a usable table the hand-off words stay
    // as launched.
    if (profile->edition == k_fmtowns_japanese && profile->cd_music_table.ok) {
        if (tk2_v1_fmtowns_hmp_to_cdda(&profile->cd_music_table, 0) == 0) {
            out->handoff.title_music_started = 0;
            out->handoff.title_cdda_missing = 1;
        }
    } else if (facts.active && profile->edition >= 0 && profile->edition <= 2) {
        // The song player answers the music number it started, -1 otherwise.
        out->handoff.title_music_started = tk2_v1_sound_play_music(0) == 0 ? 1 : 0;
    }
    return 1;
}

// Launches with fixed state: active, no save folder, no last session, no slots and row 0 selected.
int tk2_v1_boot_startup_launch_from_launch(const Tk2Launch *launch, Tk2StartLaunchReceipt *out) {
    tk2_v1_startup_launch_receipt_clear(out);
    if (!launch || !launch->profile || !out) return 0;
    return tk2_v1_boot_startup_launch_from_runtime_state(launch->profile, 1, nullptr, 0, 0, 0, out);
}

int tk2_v1_boot_startup_launch_from_snapshot(const Tk2StartupSnapshot *s,
                                             Tk2StartLaunchReceipt *out) {
    tk2_v1_startup_launch_receipt_clear(out);
    if (!s) return 0;
    return tk2_v1_boot_startup_launch_from_runtime_state(s->profile, s->active, s->save_folder,
                                                         s->has_last_session, s->slot_mask,
                                                         s->selected, out);
}

// The profile comes from the launch and the rest of the state from the snapshot; the snapshot's
// own profile is not used.
int tk2_v1_boot_startup_launch_from_launch_snapshot(const Tk2Launch *launch,
                                                    const Tk2StartupSnapshot *s,
                                                    Tk2StartLaunchReceipt *out) {
    tk2_v1_startup_launch_receipt_clear(out);
    if (!launch || !launch->profile || !s) return 0;
    return tk2_v1_boot_startup_launch_from_runtime_state(launch->profile, s->active,
                                                         s->save_folder, s->has_last_session,
                                                         s->slot_mask, s->selected, out);
}

// --- Idle, keys and clicks ------------------------------------------------

int tk2_v1_boot_startup_host_facts_from_runtime_state(const Tk2BootProfile *profile, int active,
                                                      const char *save_folder,
                                                      int has_last_session, int slot_mask,
                                                      int selected, Tk2StartMenuHostFacts *out) {
    if (!out) return 0;
    *out = facts_of(profile, active, save_folder, has_last_session, slot_mask, selected);
    return 1;
}

int tk2_v1_boot_startup_advance_idle_from_snapshot(const Tk2StartupSnapshot *s, int changed,
                                                   Tk2StartHostReceipt *out) {
    tk2_v1_startup_idle_receipt_clear(out);
    if (!s || !out) return 0;
    const Tk2StartMenuHostFacts facts = facts_of(s);
    // Passes changed straight through; this layer keeps no idle state between calls.
    return tk2_v1_startup_advance_idle_from_host_facts_with_receipt(&facts, changed, out);
}

int tk2_v1_boot_startup_advance_idle_from_runtime_state(Tk2BootProfile *profile, int active,
                                                        const char *save_folder,
                                                        int has_last_session, int slot_mask,
                                                        int selected, int changed,
                                                        Tk2StartHostReceipt *out) {
    // The snapshot lives on the stack and borrows the folder string, which is enough because it is
    // used only within this call. The other runtime-state forms work the same way.
    const Tk2StartupSnapshot s =
        snapshot_of(profile, active, save_folder, has_last_session, slot_mask, selected);
    return tk2_v1_boot_startup_advance_idle_from_snapshot(&s, changed, out);
}

int tk2_v1_boot_startup_execute_glimmerak_input_from_snapshot(
    const Tk2StartupSnapshot *s, int token, Tk2StartApplySession apply, void *context,
    Tk2StartMenuOutcome *outcome, Tk2StartActionReceipt *out) {
    tk2_v1_startup_host_action_receipt_clear(out);
    if (!s || !out) return 0;
    // The apply callback and its context are passed on untouched; what this layer adds is the
    // facts made from the snapshot.
    const Tk2StartMenuHostFacts facts = facts_of(s);
    return tk2_v1_startup_execute_glimmerak_input_from_host_facts_with_receipt(
        &facts, token, apply, context, outcome, out);
}

int tk2_v1_boot_startup_execute_glimmerak_input_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, int token, Tk2StartApplySession apply, void *context,
    Tk2StartMenuOutcome *outcome, Tk2StartActionReceipt *out) {
    const Tk2StartupSnapshot s =
        snapshot_of(profile, active, save_folder, has_last_session, slot_mask, selected);
    return tk2_v1_boot_startup_execute_glimmerak_input_from_snapshot(&s, token, apply, context,
                                                                     outcome, out);
}

// Handles a click on the original menu's two buttons. Unlike the snapshot form below, it finds the
// button itself from the pointer layout and then runs the matching action.
int tk2_v1_boot_startup_execute_original_pointer_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, int x, int y, Tk2StartApplySession apply, void *context,
    Tk2StartMenuOutcome *outcome, Tk2StartActionReceipt *out) {
    tk2_v1_startup_host_action_receipt_clear(out);
    if (!active || !out) return 0;
    const Tk2StartMenuHostFacts facts =
        facts_of(profile, 1, save_folder, has_last_session, slot_mask, selected);
    Tk2StartPointerLayout layout;
    if (!tk2_v1_boot_startup_menu_pointer_layout(profile, &layout) || !layout.valid) return 0;
    auto usable = [](const Tk2StartRect &r) { return r.width >= 1 && r.height >= 1; };
    // The left and top edges belong to the button, the right and bottom do not: x 10 with width 20
    // accepts 10 to 29. The sum is taken in 64 bits so that a large position plus width cannot
    // overflow.
    auto inside = [&](const Tk2StartRect &r) {
        return usable(r) && r.x <= x && x < (int64_t)r.x + r.width && r.y <= y &&
               y < (int64_t)r.y + r.height;
    };
    if (!usable(layout.first) && !usable(layout.second)) return 0;
    Tk2StartMenuAction action{0, -1, -1};
    // New game is tested first, so it wins where the two rectangles overlap.
    if (inside(layout.first)) {
        action.kind = TK2_START_ROW_NEW_GAME;
    } else if (inside(layout.second)) {
        // The resume button does nothing without a last session to resume.
        if (!facts.has_last_session) return 0;
        action.kind = TK2_START_ROW_LAST_SESSION;
    } else {
        return 0;
    }
    return tk2_v1_startup_execute_action_from_host_facts_with_receipt(&action, &facts, apply,
                                                                      context, outcome, out);
}

int tk2_v1_boot_startup_execute_pointer_from_snapshot(const Tk2StartupSnapshot *s, int x, int y,
                                                      Tk2StartApplySession apply, void *context,
                                                      Tk2StartMenuOutcome *outcome,
                                                      Tk2StartActionReceipt *out) {
    tk2_v1_startup_host_action_receipt_clear(out);
    if (!s || !out) return 0;
    const Tk2StartMenuHostFacts facts = facts_of(s);
    // The start-up module looks up the row under the pointer itself, so no layout is fetched here.
    return tk2_v1_startup_execute_pointer_from_host_facts_with_receipt(&facts, x, y, apply,
                                                                       context, outcome, out);
}

int tk2_v1_boot_startup_execute_pointer_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, int x, int y, Tk2StartApplySession apply, void *context,
    Tk2StartMenuOutcome *outcome, Tk2StartActionReceipt *out) {
    const Tk2StartupSnapshot s =
        snapshot_of(profile, active, save_folder, has_last_session, slot_mask, selected);
    return tk2_v1_boot_startup_execute_pointer_from_snapshot(&s, x, y, apply, context, outcome,
                                                             out);
}

// Answers 0 for a miss and also when no layout is available, so a caller cannot tell the two
// apart.
int tk2_v1_boot_startup_menu_pointer_hit(const Tk2BootProfile *profile, int x, int y) {
    Tk2StartPointerLayout layout;
    Tk2StartPointerHit hit;
    if (!tk2_v1_boot_startup_menu_pointer_layout(profile, &layout) ||
        !tk2_v1_boot_startup_menu_pointer_hit_from_layout(&layout, x, y, &hit))
        return 0;
    return hit.hit;
}

// --- Presentation wrappers ------------------------------------------------

int tk2_v1_boot_startup_presentation_build_from_runtime_state(
    const Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, Tk2StartDrawCommand *commands, int capacity) {
    const Tk2StartMenuHostFacts facts =
        facts_of(profile, active, save_folder, has_last_session, slot_mask, selected);
    return tk2_v1_startup_presentation_build_from_host_facts(&facts, commands, capacity);
}

int tk2_v1_boot_startup_presentation_build_from_snapshot(const Tk2StartupSnapshot *s,
                                                         Tk2StartDrawCommand *commands,
                                                         int capacity) {
    if (!s) return 0;
    const Tk2StartMenuHostFacts facts = facts_of(s);
    return tk2_v1_startup_presentation_build_from_host_facts(&facts, commands, capacity);
}

int tk2_v1_boot_startup_presentation_receipt_from_snapshot(const Tk2StartupSnapshot *s,
                                                           Tk2StartViewReceipt *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!s || !out) return 0;
    const Tk2StartMenuHostFacts facts = facts_of(s);
    // The commands serve only to produce the receipt and end with this call; a caller that needs
    // to draw has to pass its own buffer to the build function.
    Tk2StartDrawCommand commands[TK2_START_VIEW_COMMANDS];
    return tk2_v1_startup_presentation_view_receipt_from_host_facts(&facts, 1, commands,
                                                                    TK2_START_VIEW_COMMANDS, out);
}

// --- View model -------------------------------------------------------------

int tk2_v1_boot_startup_view_model_from_snapshot(const Tk2StartupSnapshot *s,
                                                 Tk2StartDrawCommand *commands, int capacity,
                                                 int *count, Tk2StartViewReceipt *view,
                                                 char *phase, int phase_capacity,
                                                 int *menu_owns, char *handoff_phase,
                                                 int handoff_capacity, int *menu_owns_input,
                                                 int *reserved_0, int *reserved_1,
                                                 int *handoff_ready) {
    // The count and view are reset before anything can fail. The other outputs are optional and
    // are written only where a pointer was given.
    if (count) *count = 0;
    if (view) std::memset(view, 0, sizeof *view);
    if (!s) return 0;
    bool described = false;
    if (s->active && commands && capacity >= 1) {
        const Tk2StartMenuHostFacts facts = facts_of(s);
        if (view) {
            // With a view to fill, the commands and the hand-off words come out of the same build,
            // so the two agree. Only this branch sets described.
            if (tk2_v1_startup_presentation_view_receipt_from_host_facts(&facts, 1, commands,
                                                                        capacity, view)) {
                if (count) *count = view->command_count;
                const Tk2StartHandoffReceipt &h = view->handoff;
                if (phase && phase_capacity > 0) copy_phase(phase, (size_t)phase_capacity, h.phase);
                if (handoff_phase && handoff_capacity > 0)
                    copy_phase(handoff_phase, (size_t)handoff_capacity, h.phase);
                if (menu_owns) *menu_owns = h.menu_owns_frame;
                if (menu_owns_input) *menu_owns_input = h.menu_owns_input;
                if (reserved_0) *reserved_0 = h.reserved[0];
                if (reserved_1) *reserved_1 = h.reserved[1];
                if (handoff_ready) *handoff_ready = h.ready;
                described = true;
            }
        } else {
            // Without a view only the commands are built, and the words are filled by the general
            // receipt further down.
            const int n = tk2_v1_startup_presentation_build_from_host_facts(&facts, commands,
                                                                            capacity);
            if (count) *count = n;
        }
    } else if (!s->active && view) {
        // An inactive menu draws nothing, yet the view is valid: it describes a frame that belongs
        // to the runtime, with the hand-off made for menu off and runtime on.
        view->valid = 1;
        view->render.valid = 1;
        view->render.first_frame = 1;
        tk2_v1_startup_runtime_handoff_receipt_from_state(&view->handoff, 0, 1);
    }
    // Reached when the menu is inactive, when no view or no room for commands was given, or when
    // the view receipt failed. The function still answers 1 then, so callers judge the view by its
    // own valid fields.
    if (!described)
        tk2_v1_startup_presentation_receipt(s->active, phase, phase_capacity, menu_owns,
                                            handoff_phase, handoff_capacity, menu_owns_input,
                                            reserved_0, reserved_1, handoff_ready);
    return 1;
}

namespace {

// Copies the view's hand-off into the model's own fields. It runs again after the tick form has
// replaced the hand-off, or the two would describe different moments.
void copy_handoff_words(Tk2StartViewModel *m) {
    const Tk2StartHandoffReceipt &h = m->view.handoff;
    copy_phase(m->phase, sizeof m->phase, h.phase);
    copy_phase(m->handoff_phase, sizeof m->handoff_phase, h.phase);
    m->menu_owns_frame = h.menu_owns_frame;
    m->menu_owns_input = h.menu_owns_input;
    m->reserved[0] = h.reserved[0];
    m->reserved[1] = h.reserved[1];
    m->handoff_ready = h.ready;
    std::memcpy(m->readiness, h.readiness, sizeof m->readiness);
    m->first_frame = h.first_frame;
    m->owners = Tk2StartOwnerWords{h.menu_owns_5, h.runtime_owns, h.runtime_owns_2};
}

}  // namespace

int tk2_v1_boot_startup_view_model_receipt_from_snapshot(const Tk2StartupSnapshot *s,
                                                         Tk2StartViewModel *m) {
    tk2_v1_boot_startup_view_model_clear(m);
    if (!s || !m) return 0;
    int count = 0;
    if (!tk2_v1_boot_startup_view_model_from_snapshot(
            s, m->commands, TK2_START_VIEW_COMMANDS, &count, &m->view, m->phase,
            (int)sizeof m->phase, &m->menu_owns_frame, m->handoff_phase,
            (int)sizeof m->handoff_phase, &m->menu_owns_input, &m->reserved[0], &m->reserved[1],
            &m->handoff_ready))
        return 0;
    m->command_count = count;
    // The result is 1 although the model stops here: without a valid hand-off the title, full
    // start and host view stay zero, and callers have to check their valid fields.
    if (!m->view.handoff.valid) return 1;
    copy_handoff_words(m);
    const Tk2StartRenderReceipt &r = m->view.render;
    m->geometry = r.geometry_ok;
    m->has_last_session_row = r.has_last_session_row;
    m->has_slot_row = r.has_slot_row;
    m->has_new_game_row = r.has_new_game_row;
    m->presentation_complete = r.complete;
    // The title is fetched only when the layout gave usable geometry; otherwise it stays zeroed
    // and counts as not fetched.
    if (s->profile && r.geometry_ok)
        picture_at(s->profile, r.expected_class, r.expected_id, r.expected_kind, r.expected_width,
                   r.expected_height, &m->title);
    m->title_usable = (m->presentation_complete && m->title.fetched) ? 1 : 0;
    // The host view is made from the full start, so these two calls cannot change places.
    tk2_v1_boot_startup_fill_full_start_receipt(s, m, &m->full_start);
    tk2_v1_boot_startup_fill_host_view_receipt(m, &m->host_view);
    return 1;
}

int tk2_v1_boot_startup_view_model_receipt_from_snapshot_tick(const Tk2StartupSnapshot *s,
                                                              uint32_t tick,
                                                              Tk2StartViewModel *m) {
    if (!tk2_v1_boot_startup_view_model_receipt_from_snapshot(s, m)) return 0;
    if (!m->view.valid) return 0;
    m->tick = tick;
    // The hand-off is made again for this tick, then the copied words, the full start and the host
    // view follow in that order, as each is derived from the one before. Graphics facts kept with
    // the owner spare the second pass another read of the pictures.
    tk2_v1_startup_runtime_handoff_receipt_from_tick(&m->view.handoff, s->active ? 1 : 0, 1, tick);
    copy_handoff_words(m);
    const int full = tk2_v1_boot_startup_fill_full_start_receipt(s, m, &m->full_start);
    const int host = tk2_v1_boot_startup_fill_host_view_receipt(m, &m->host_view);
    return (full && host && m->full_start.valid && m->host_view.valid) ? 1 : 0;
}

void tk2_v1_boot_startup_view_model_clear(Tk2StartViewModel *model) {
    if (model) std::memset(model, 0, sizeof *model);
}

// --- Full start and host view ---------------------------------------------

int tk2_v1_boot_startup_fill_full_start_receipt(const Tk2StartupSnapshot *s,
                                                const Tk2StartViewModel *m,
                                                Tk2StartFullStartReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!m || !m->view.valid || !m->view.handoff.valid) return 0;
    const Tk2StartHandoffReceipt &h = m->view.handoff;
    const Tk2StartRenderReceipt &r = m->view.render;
    Tk2StartFullStartReceipt &f = *out;
    f.valid = 1;
    f.menu_owns = h.menu_owns_frame;
    std::memcpy(f.reserved, h.reserved, sizeof f.reserved);
    f.handoff_ready = h.ready;
    f.expected_class = r.expected_class;
    f.expected_id = r.expected_id;
    f.expected_kind = r.expected_kind;
    f.geometry = r.geometry_ok;
    f.title = m->title;
    f.menu_class = r.menu_class;
    f.menu_id = r.menu_id;
    f.menu_kind = r.menu_kind;
    // Copied only for a frame the menu owns. Otherwise the values stay zero, the first of them
    // differs from the pattern's 1, and the flag below becomes 0.
    if (f.menu_owns) std::memcpy(f.paging.values, k_paging, sizeof k_paging);
    f.paging.flag = (f.reserved[0] == 0 && f.reserved[1] == 0 && f.reserved[2] == 0 &&
                     f.reserved[3] == 0 &&
                     std::memcmp(f.paging.values, k_paging, sizeof k_paging) == 0)
                        ? 1
                        : 0;
    f.counts = Tk2StartRenderCounts{r.row_count, r.text_count, r.coloured_text_count,
                                    r.highlight_count};
    f.layout_ready = 1;
    // Needs usable geometry as well, so a menu picture of kind 4 in a failed layout does not
    // count.
    f.kind4 = (f.geometry && f.menu_kind == 4) ? 1 : 0;
    f.render_ready = r.ready;
    f.first_frame = h.first_frame;
    f.owners = Tk2StartOwnerWords{h.menu_owns_5, h.runtime_owns, h.runtime_owns_2};
    f.render_complete = r.complete;
    // A first verdict from drawing facts alone. The HUD probe below can take it away but cannot
    // turn a 0 into a 1.
    f.complete = (f.render_complete && f.title.fetched && f.kind4 && f.render_ready &&
                  f.first_frame)
                     ? 1
                     : 0;

    const Tk2BootProfile *p = s ? s->profile : nullptr;
    const Tk2GdatLoader *l = loader_of(p);
    // Without graphics the receipt is still valid, and complete keeps the first verdict.
    if (!l) return 1;
    const int32_t key[6] = {f.expected_class, f.expected_id, f.expected_kind,
                            f.menu_class,     f.menu_id,     f.menu_kind};
    // Left unset on purpose of cost: graphics_facts clears it before use and touches it only when
    // nothing can be kept.
    Tk2StartGraphicsFacts fresh;
    const Tk2StartGraphicsFacts *g = graphics_facts(p, l, key, &fresh);
    // Copied before the walk is tested; a failed walk has left these facts at zero.
    f.spells = g->spells;
    // An entry in use without its values or name ends the receipt here,
    // before the HUD facts that a complete start screen needs.
    if (!g->spells_walked) return 1;
    f.pictures = g->pictures;
    const Tk2StartPictureFacts &pic = f.pictures;
    uint32_t found = 0, hud_check = 0, hud_bytes = 0, if_check = 0, if_bytes = 0, if_found = 0;
    // If the probe fails, hud.present stays 0 and complete is left alone. The consumer receipt
    // catches that case, because a complete start there also requires the HUD.
    if (tk2_v1_boot_runtime_raw_gdat_hud_probe(p, &found, &hud_check, &hud_bytes, &if_check,
                                               &if_bytes, &if_found)) {
        f.hud = Tk2StartHudFacts{1, found, hud_check, hud_bytes, if_check, if_bytes};
        // Completeness now also needs raw and decoded pictures, at least 4 HUD finds, at least 3
        // interface finds and nonzero checks and sizes for both groups.
        f.complete = (f.complete && pic.raw_present && pic.decoded_ok && found >= 4 && hud_check &&
                      hud_bytes && if_check && if_bytes && if_found > 2)
                         ? 1
                         : 0;
    }
    return 1;
}

int tk2_v1_boot_startup_fill_host_view_receipt(const Tk2StartViewModel *m,
                                               Tk2StartHostViewReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!m || !m->full_start.valid) return 0;
    const Tk2StartFullStartReceipt &f = m->full_start;
    const Tk2StartRenderReceipt &r = m->view.render;
    Tk2StartHostViewReceipt &v = *out;
    v.valid = 1;
    // Stricter than the full start's menu_owns: the menu must own the hand-off and its drawing
    // must also be complete and ready.
    v.menu_owns_frame = (f.menu_owns && f.render_complete && f.render_ready) ? 1 : 0;
    v.command_count = m->command_count;
    v.selected = m->view.menu_state.selected;
    v.has_commands = v.command_count > 0;
    // With 3 rows the selections 0 to 2 are valid; an empty menu has no valid selection.
    v.selection_valid = (f.counts.rows > 0 && v.selected >= 0 && v.selected < f.counts.rows);
    v.selection_valid_again = v.selection_valid;
    v.has_last_session_row = r.has_last_session_row;
    v.has_slot_row = r.has_slot_row;
    v.has_new_game_row = r.has_new_game_row;
    v.geometry_passes = (f.menu_owns && f.paging.flag) ? 1 : 0;
    // A complete start vouches for the picture, otherwise usable geometry is enough.
    v.picture_usable = f.complete ? 1 : f.geometry;
    v.new_game_offered = (v.geometry_passes && v.picture_usable && v.has_new_game_row) ? 1 : 0;
    std::memcpy(v.reserved, f.reserved, sizeof v.reserved);
    v.handoff_ready = f.handoff_ready;
    v.title = f.title;
    v.full_start_complete = f.complete;
    v.paging = f.paging;
    v.counts = f.counts;
    v.layout_ready = f.layout_ready;
    v.kind4 = f.kind4;
    v.render_ready = f.render_ready;
    v.first_frame = f.first_frame;
    v.owners = f.owners;
    // Asks for the first frame and for the second runtime owner word to be 0, so it cannot hold
    // together with runtime_frame_ready, which needs that word set.
    v.menu_frame_ready =
        (v.menu_owns_frame && f.render_ready && f.first_frame && f.owners.runtime_owns_2 == 0);
    v.runtime_frame_ready =
        (f.owners.runtime_owns && f.owners.runtime_owns_2 && f.handoff_ready) ? 1 : 0;
    // The paging flag is required on both paths; beyond it, either the runtime frame is ready or
    // the menu frame is ready with a picture of kind 4.
    v.host_frame_decision =
        (f.paging.flag &&
         (v.runtime_frame_ready || (v.menu_frame_ready && f.kind4 && v.menu_owns_frame)))
            ? 1
            : 0;
    v.spells = f.spells;
    // Points to a string literal, so copies of this receipt can keep the pointer for as long as
    // the program runs.
    v.phase_name = v.menu_owns_frame ? "STARTUP" : "RUNTIME";
    v.full_start = f;
    // Made last because it reads the fields filled above, including full_start. It writes into the
    // same receipt, but only into proof, which none of its inputs come from.
    tk2_v1_boot_startup_packaged_capture_proof_from_host_view(&v, &v.proof);
    v.proof_ok = v.proof.ok;
    return 1;
}

// --- The packaged chain -----------------------------------------------------

void tk2_v1_boot_startup_packaged_capture_proof_init(Tk2StartCaptureProof *proof) {
    if (proof) std::memset(proof, 0, sizeof *proof);
}

int tk2_v1_boot_startup_packaged_capture_proof_from_host_view(const Tk2StartHostViewReceipt *v,
                                                              Tk2StartCaptureProof *out) {
    tk2_v1_boot_startup_packaged_capture_proof_init(out);
    // A refused call leaves a zeroed proof. Once valid is 1 the proof can still have ok at 0, and
    // its facts show why.
    if (!out || !v || !v->valid) return 0;
    const Tk2StartFullStartReceipt &f = v->full_start;
    Tk2StartCaptureProof &p = *out;
    p.valid = 1;
    p.full_start_valid = f.valid;
    fill_proof_facts(*v, &p.facts);
    // Checks that the size is usable rather than a particular one: the row pitch may exceed the
    // width but not fall below it.
    p.title_consistent = (v->paging.flag && f.geometry && v->title.fetched &&
                          v->title.width >= 1 && v->title.height >= 1 &&
                          v->title.pitch >= v->title.width)
                             ? 1
                             : 0;
    p.kind4 = v->kind4;
    p.menu_frame_ready = v->menu_frame_ready;
    p.runtime_frame_ready = v->runtime_frame_ready;
    // Repeats the menu or runtime choice from the host view's parts, so a decision that does not
    // match those parts fails here.
    p.frame_path_ok = (v->host_frame_decision &&
                       ((v->menu_owns_frame && v->paging.flag && v->kind4 &&
                         v->menu_frame_ready) ||
                        v->runtime_frame_ready))
                          ? 1
                          : 0;
    p.check = fold_proof_facts(seed("CPF2"), p.facts);
    // Raw pictures are demanded only for a complete start, so a start screen without graphics
    // facts can still pass. A check that happens to fold to 0 counts as none.
    p.ok = (p.full_start_valid && p.frame_path_ok && p.check &&
            (!f.complete || raw_facts_ok(f.pictures)))
               ? 1
               : 0;
    return p.ok;
}

void tk2_v1_boot_startup_packaged_full_start_receipt_init(Tk2StartPackagedFullStart *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

int tk2_v1_boot_startup_packaged_full_start_receipt_from_host_view(
    const Tk2StartHostViewReceipt *v, Tk2StartPackagedFullStart *out) {
    tk2_v1_boot_startup_packaged_full_start_receipt_init(out);
    if (!out || !v || !v->valid || !v->full_start.valid) return 0;
    // The proof is made anew from the host view instead of copying the one stored in it, so it
    // reflects the view's present fields. The heap keeps this large record off the stack.
    auto proof = std::make_unique<Tk2StartCaptureProof>();
    if (!tk2_v1_boot_startup_packaged_capture_proof_from_host_view(v, proof.get())) return 0;
    const Tk2StartFullStartReceipt &f = v->full_start;
    Tk2StartPackagedFullStart &k = *out;
    k.full_start_valid = f.valid;
    k.proof_ok = proof->ok;
    k.render_complete = f.render_complete;
    k.full_start_complete = f.complete;
    k.paging_flag = f.paging.flag;
    k.title_consistent = proof->title_consistent;
    k.kind4 = proof->kind4;
    k.menu_frame_ready = proof->menu_frame_ready;
    k.runtime_frame_ready = proof->runtime_frame_ready;
    k.frame_path_ok = proof->frame_path_ok;
    k.handoff_ready = f.handoff_ready;
    k.owners = f.owners;
    k.menu_owns = f.menu_owns;
    k.menu_owns_frame = v->menu_owns_frame;
    k.facts = proof->facts;
    k.full_start = f;
    k.proof = *proof;
    uint32_t h = seed("PFS2");
    // The order of this list is part of the result: moving, adding or removing a word changes the
    // check for the same screen.
    for (int32_t w : {k.full_start_valid, k.proof_ok, k.render_complete, k.full_start_complete,
                      k.paging_flag, k.title_consistent, k.kind4, k.menu_frame_ready,
                      k.runtime_frame_ready, k.frame_path_ok, k.handoff_ready, k.menu_owns,
                      k.menu_owns_frame})
        h = tk2_v1_plan_mix(h, (uint32_t)w);
    h = fold_words(h, k.owners);
    // Folding in the proof's check ties this receipt to the proof it was made with, in addition to
    // the facts folded next.
    h = tk2_v1_plan_mix(h, proof->check);
    k.check = fold_proof_facts(h, k.facts);
    // Demands kind 4 on either path, which the proof does not: a runtime frame with kind4 at 0
    // passes the proof and is refused here. A complete start also needs its pictures decoded, not
    // just present as raw bytes.
    k.ok = (k.full_start_valid && k.proof_ok && k.paging_flag && k.kind4 && k.frame_path_ok &&
            k.check &&
            (!k.full_start_complete ||
             (raw_facts_ok(f.pictures) && f.pictures.decoded_ok)))
               ? 1
               : 0;
    return k.ok;
}

void tk2_v1_boot_startup_packaged_consumer_receipt_init(Tk2StartConsumerReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

int tk2_v1_boot_startup_packaged_consumer_receipt_from_full_start(
    const Tk2StartPackagedFullStart *k, uint32_t tick, Tk2StartConsumerReceipt *out) {
    tk2_v1_boot_startup_packaged_consumer_receipt_init(out);
    // Takes only a packaged receipt with ok set, so the tests below add to what was already proved
    // there.
    if (!out || !k || !k->ok) return 0;
    const Tk2StartFullStartReceipt &f = k->full_start;
    Tk2StartConsumerReceipt &c = *out;
    c.packaged_ok = k->ok;
    c.packaged_check = k->check;
    c.menu_owns_frame = k->menu_owns_frame;
    c.menu_frame_ready = k->menu_frame_ready;
    std::memcpy(c.reserved, f.reserved, sizeof c.reserved);
    c.handoff_ready = f.handoff_ready;
    c.first_frame = f.first_frame;
    c.hud = f.hud;
    c.pictures = f.pictures;
    c.command_count = k->facts.command_count;
    // At least one draw command is needed, so a ready menu with nothing to draw does not count as
    // having its picture.
    c.menu_picture_ready =
        (c.menu_owns_frame && k->kind4 && k->menu_frame_ready && c.command_count > 0) ? 1 : 0;
    c.kind4 = k->kind4;
    c.menu_frame_ready_again = k->menu_frame_ready;
    c.title_consistent = k->title_consistent;
    c.runtime_frame_ready = k->runtime_frame_ready;
    c.paging_flag = k->paging_flag;
    // The paging flag already stands for zero reserved words and the exact pattern, so the tests
    // on them restate it; what is added is the pictures of a complete start.
    c.paging_ok = (c.paging_flag &&
                   (!f.complete || (raw_facts_ok(f.pictures) && f.pictures.decoded_ok)) &&
                   f.reserved[0] == 0 && f.reserved[2] == 0 && f.reserved[3] == 0 &&
                   f.paging.values[0] == 1)
                      ? 1
                      : 0;
    // For a complete start the menu frame also needs the HUD. With complete at 1 and no HUD
    // present, the answer falls back to whether the runtime frame is ready.
    c.frame_ready =
        (c.menu_frame_ready && (!f.complete || f.hud.present)) ? 1 : c.runtime_frame_ready;
    c.combined = (k->frame_path_ok && c.paging_ok && c.frame_ready &&
                  (!f.complete || raw_facts_ok(f.pictures)))
                     ? 1
                     : 0;
    c.full_start_complete = f.complete;
    c.owners = f.owners;
    c.title = f.title;
    c.paging = f.paging;
    c.spells = f.spells;
    // Recorded as given; none of the verdicts in this function depend on it.
    c.tick = tick;
    tk2_v1_startup_receipt_phase(c.menu_owns_frame, c.phase, (int)sizeof c.phase, nullptr);
    // Filled from the buffer just written, so the two phase texts cannot differ.
    copy_phase(c.phase_again, sizeof c.phase_again, c.phase);
    c.phase_name = k->facts.phase_name;
    c.ok = (c.combined && c.packaged_check) ? 1 : 0;
    return c.ok;
}

void tk2_v1_boot_startup_host_frame_receipt_init(Tk2StartHostFrameReceipt *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

int tk2_v1_boot_startup_host_frame_receipt_from_consumer(const Tk2StartConsumerReceipt *c,
                                                         Tk2StartHostFrameReceipt *out) {
    tk2_v1_boot_startup_host_frame_receipt_init(out);
    // A consumer receipt that is not ok leaves the host frame zeroed, so the tests below start
    // from a combined result already accepted.
    if (!out || !c || !c->ok) return 0;
    Tk2StartHostFrameReceipt &h = *out;
    const bool complete = c->full_start_complete != 0;
    h.combined = c->combined;
    // The strictest picture test in the chain: for a complete start both the raw and the decoded
    // facts of the title and the menu must be nonzero.
    h.menu_pictures_ok =
        (c->menu_owns_frame && c->menu_picture_ready && c->paging_ok &&
         (!complete || (raw_facts_ok(c->pictures) && decoded_facts_ok(c->pictures))))
            ? 1
            : 0;
    // Reported only along with a ready menu picture, so a runtime frame shows 0 here even if the
    // packaged receipt had kind 4.
    h.kind4 = (c->menu_owns_frame && c->menu_picture_ready) ? c->kind4 : 0;
    h.menu_frame_ok = (c->menu_owns_frame && c->first_frame && (!complete || c->hud.present) &&
                       c->owners.runtime_owns_2 == 0)
                          ? 1
                          : 0;
    h.runtime_frame_ok =
        (!c->menu_owns_frame && c->owners.runtime_owns && c->owners.runtime_owns_2) ? 1 : 0;
    // Set when the second runtime owner word is set and no menu frame is usable; together with
    // runtime_frame_ok it forms the runtime path below.
    h.runtime_without_menu_frame = (c->owners.runtime_owns_2 && !h.menu_frame_ok) ? 1 : 0;
    h.packaged_check = c->packaged_check;
    h.consumer = *c;
    // Two ways to pass: a menu frame with its pictures and kind 4, or a frame that belongs wholly
    // to the runtime.
    h.ok = (h.combined && h.packaged_check &&
            ((h.kind4 && h.menu_frame_ok && h.menu_pictures_ok) ||
             (h.runtime_without_menu_frame && h.runtime_frame_ok)))
               ? 1
               : 0;
    return h.ok;
}

void tk2_v1_boot_startup_render_ownership_receipt_init(Tk2StartRenderOwnership *receipt) {
    if (receipt) std::memset(receipt, 0, sizeof *receipt);
}

// Runs the packaged, consumer and host frame stages on the model's host view, then compares them
// with the actual draw commands. The return value 1 means the receipt was filled; whether the menu
// owns the drawing is told by owns.
int tk2_v1_boot_startup_render_ownership_from_view_model(const Tk2BootProfile *profile,
                                                         const Tk2StartViewModel *m,
                                                         Tk2StartRenderOwnership *out) {
    tk2_v1_boot_startup_render_ownership_receipt_init(out);
    if (!out || !profile || !m || !m->host_view.valid) return 0;
    auto k = std::make_unique<Tk2StartPackagedFullStart>();
    auto c = std::make_unique<Tk2StartConsumerReceipt>();
    auto h = std::make_unique<Tk2StartHostFrameReceipt>();
    // Each stage reads the one before it, and the first that is not ok ends the call with the
    // output still zeroed.
    if (!tk2_v1_boot_startup_packaged_full_start_receipt_from_host_view(&m->host_view, k.get()) ||
        !tk2_v1_boot_startup_packaged_consumer_receipt_from_full_start(k.get(), m->tick, c.get()) ||
        !tk2_v1_boot_startup_host_frame_receipt_from_consumer(c.get(), h.get()))
        return 0;
    const Tk2StartFullStartReceipt &f = k->full_start;
    const bool complete = f.complete != 0;
    Tk2StartRenderOwnership &o = *out;
    o.packaged_ok = k->ok;
    o.host_frame_ok = h->ok;
    o.combined = h->combined;
    o.host_frame_triple = (h->menu_pictures_ok && h->kind4 && h->menu_frame_ok) ? 1 : 0;
    o.command_count = m->command_count;
    o.expected_picture = (f.expected_class == 5 && f.expected_kind == 4) ? 1 : 0;
    // Bounded by the array as well as by the count, so a count above TK2_START_VIEW_COMMANDS
    // cannot read past the end.
    for (int i = 0; i < m->command_count && i < TK2_START_VIEW_COMMANDS; ++i) {
        const Tk2StartDrawCommand &cmd = m->commands[i];
        if (cmd.kind != TK2_START_CMD_EMPTY) ++o.non_empty;
        if (cmd.kind == TK2_START_CMD_FILL || cmd.kind == TK2_START_CMD_OUTLINE) ++o.rectangles;
        if (cmd.kind == TK2_START_CMD_TEXT) ++o.texts;
        // The counters above apply to commands of every kind; from here on only pictures matter,
        // and after the next test only those of class 5.
        if (cmd.kind != TK2_START_CMD_IMAGE) continue;
        ++o.images;
        if (cmd.gdat_class != 5) continue;
        // Role 2 is the menu picture, counted so that exactly one can be demanded later. Role 1 is
        // the title, handled by the lines below.
        if (cmd.image_role == 2) ++o.menu_picture_commands;
        if (cmd.image_role != 1) continue;
        // Starts from the title facts of the full start. If the picture named by the command
        // decodes at exactly the command's size, its own facts take their place.
        o.title_fetched = f.title.fetched;
        o.title_width = f.title.width;
        o.title_height = f.title.height;
        o.title_pitch = f.title.pitch;
        o.title_present = 1;
        Tk2StartTitleFacts decoded{};
        if (picture_at(profile, 5, cmd.gdat_id, cmd.gdat_kind, cmd.width, cmd.height, &decoded)) {
            o.title_decoded = 1;
            o.title_fetched = 1;
            o.title_width = decoded.width;
            o.title_height = decoded.height;
            o.title_pitch = decoded.pitch;
        }
    }
    // A single empty command breaks this: with 5 commands of which 4 are not empty, the result is
    // 0.
    o.all_known = (o.command_count >= 1 && o.non_empty == o.command_count) ? 1 : 0;
    // The menu's pattern passes these tests. The zeroed values of a frame the menu does not own
    // fail them at index 3, which must be at least 1.
    o.geometry_ok = (f.paging.values[1] == 0 && f.reserved[2] == 0 && f.reserved[3] == 0 &&
                     f.paging.values[3] >= 1 && f.paging.values[5] > 0)
                        ? 1
                        : 0;
    // With a title command the picture must have decoded at that command's size. Without one the
    // full start must not report a fetched title, as a title that exists but is not drawn would be
    // a contradiction.
    const bool title_ok = o.title_present ? (o.title_decoded && o.title_width >= 1 &&
                                             o.title_height >= 1 && o.title_pitch >= o.title_width)
                                          : f.title.fetched == 0;
    // Exactly one menu picture is wanted, so both a missing one and a second one reject the frame.
    o.picture_ok = (o.expected_picture && o.menu_picture_commands == 1 && title_ok &&
                    (!complete || raw_facts_ok(f.pictures)))
                       ? 1
                       : 0;
    o.hud_present = f.hud.present;
    o.pictures = f.pictures;
    o.spells = f.spells;
    o.menu_frame_ok = h->menu_frame_ok;
    o.handoff_ok = (k->kind4 && k->menu_frame_ready && h->menu_frame_ok &&
                    (!complete || (f.hud.present && f.pictures.raw_present && f.pictures.decoded_ok)))
                       ? 1
                       : 0;
    // A missing or empty spell table passes; a table that is present must have a count and a
    // check.
    o.spell_ok = (!f.spells.present || (f.spells.count && f.spells.check)) ? 1 : 0;
    o.present = (o.combined && o.host_frame_triple && o.all_known && o.geometry_ok &&
                 o.picture_ok && o.handoff_ok && o.spell_ok)
                    ? 1
                    : 0;
    o.present_again = o.present;
    o.menu_pictures_ok = h->menu_pictures_ok;
    o.kind4 = h->kind4;
    o.runtime_frame_ok = h->runtime_frame_ok;
    o.runtime_without_menu_frame = h->runtime_without_menu_frame;
    o.packaged_check = k->check;
    o.full_start_complete = f.complete;
    // Much of this is already contained in present. Added are the packaged and host frame verdicts
    // and the packaged check, so a single false stage anywhere in the chain withholds ownership.
    o.owns = (o.packaged_ok && o.combined && o.host_frame_ok && o.expected_picture &&
              o.command_count >= 1 && o.host_frame_triple && o.all_known && o.menu_frame_ok &&
              o.spell_ok &&
              (!complete || (f.hud.present && f.pictures.raw_present && f.pictures.decoded_ok)) &&
              o.present && (!o.title_present || o.title_decoded) && k->check)
                 ? 1
                 : 0;
    return 1;
}

// --- Runtime-state and snapshot forms of the chain ---------------------------

int tk2_v1_boot_startup_host_view_receipt_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, uint32_t tick, Tk2StartHostViewReceipt *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!out) return 0;
    const Tk2StartupSnapshot s =
        snapshot_of(profile, active, save_folder, has_last_session, slot_mask, selected);
    auto m = std::make_unique<Tk2StartViewModel>();
    // Uses the tick form, which answers 1 only when both the full start and the host view are
    // valid.
    if (!tk2_v1_boot_startup_view_model_receipt_from_snapshot_tick(&s, tick, m.get())) return 0;
    *out = m->host_view;
    // These graphics receipts are added to the copy after the model's host view is done, so they
    // are not part of its proof. Their failure is recorded in the fields and does not change the
    // result. The snapshot form leaves them out.
    out->rect14_result = tk2_v1_boot_interface_rect14_host_receipt(profile, &out->rect14);
    Tk2ExtendedSpellReceipt spells;
    tk2_v1_boot_extended_spell_gdat_receipt(profile, &spells);
    out->spell_gdat_ok = spells.ok;
    out->spell_gdat_count = spells.count;
    out->spell_gdat_check = spells.check;
    return 1;
}

int tk2_v1_boot_startup_host_view_receipt_from_snapshot(const Tk2StartupSnapshot *s,
                                                        Tk2StartHostViewReceipt *out) {
    if (out) std::memset(out, 0, sizeof *out);
    if (!s || !out) return 0;
    auto m = std::make_unique<Tk2StartViewModel>();
    // No tick is involved here, so the validity of the host view has to be tested separately.
    if (!tk2_v1_boot_startup_view_model_receipt_from_snapshot(s, m.get()) || !m->host_view.valid)
        return 0;
    *out = m->host_view;
    return 1;
}

int tk2_v1_boot_startup_render_ownership_receipt_from_snapshot(const Tk2StartupSnapshot *s,
                                                               uint32_t tick,
                                                               Tk2StartRenderOwnership *out) {
    tk2_v1_boot_startup_render_ownership_receipt_init(out);
    if (!s || !out) return 0;
    auto m = std::make_unique<Tk2StartViewModel>();
    // The tick shapes the hand-off that is judged here, besides being stored in the model.
    if (!tk2_v1_boot_startup_view_model_receipt_from_snapshot_tick(s, tick, m.get())) return 0;
    return tk2_v1_boot_startup_render_ownership_from_view_model(s->profile, m.get(), out);
}

int tk2_v1_boot_startup_render_ownership_receipt_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, uint32_t tick, Tk2StartRenderOwnership *out) {
    const Tk2StartupSnapshot s =
        snapshot_of(profile, active, save_folder, has_last_session, slot_mask, selected);
    return tk2_v1_boot_startup_render_ownership_receipt_from_snapshot(&s, tick, out);
}

int tk2_v1_boot_startup_packaged_full_start_receipt_from_snapshot(
    const Tk2StartupSnapshot *s, Tk2StartPackagedFullStart *out) {
    tk2_v1_boot_startup_packaged_full_start_receipt_init(out);
    if (!s || !out) return 0;
    auto m = std::make_unique<Tk2StartViewModel>();
    // A model that stopped early has a host view with valid at 0, which the next call refuses, so
    // the result is 0 in that case too.
    if (!tk2_v1_boot_startup_view_model_receipt_from_snapshot(s, m.get())) return 0;
    return tk2_v1_boot_startup_packaged_full_start_receipt_from_host_view(&m->host_view, out);
}

int tk2_v1_boot_startup_packaged_full_start_receipt_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, Tk2StartPackagedFullStart *out) {
    const Tk2StartupSnapshot s =
        snapshot_of(profile, active, save_folder, has_last_session, slot_mask, selected);
    return tk2_v1_boot_startup_packaged_full_start_receipt_from_snapshot(&s, out);
}

int tk2_v1_boot_startup_packaged_consumer_receipt_from_snapshot(const Tk2StartupSnapshot *s,
                                                                uint32_t tick,
                                                                Tk2StartConsumerReceipt *out) {
    tk2_v1_boot_startup_packaged_consumer_receipt_init(out);
    auto k = std::make_unique<Tk2StartPackagedFullStart>();
    // A null snapshot is refused by the packaged form, so only the output is tested here.
    if (!out || !tk2_v1_boot_startup_packaged_full_start_receipt_from_snapshot(s, k.get()))
        return 0;
    // The tick is merely recorded in the receipt. The packaged start was built without it, unlike
    // the ownership form, whose hand-off is made for the tick.
    return tk2_v1_boot_startup_packaged_consumer_receipt_from_full_start(k.get(), tick, out);
}

int tk2_v1_boot_startup_packaged_consumer_receipt_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, uint32_t tick, Tk2StartConsumerReceipt *out) {
    const Tk2StartupSnapshot s =
        snapshot_of(profile, active, save_folder, has_last_session, slot_mask, selected);
    return tk2_v1_boot_startup_packaged_consumer_receipt_from_snapshot(&s, tick, out);
}

int tk2_v1_boot_startup_host_frame_receipt_from_snapshot(const Tk2StartupSnapshot *s,
                                                         uint32_t tick,
                                                         Tk2StartHostFrameReceipt *out) {
    tk2_v1_boot_startup_host_frame_receipt_init(out);
    auto c = std::make_unique<Tk2StartConsumerReceipt>();
    // The snapshot passes through the whole chain again in this call; no receipt from an earlier
    // one is reused.
    if (!out || !tk2_v1_boot_startup_packaged_consumer_receipt_from_snapshot(s, tick, c.get()))
        return 0;
    return tk2_v1_boot_startup_host_frame_receipt_from_consumer(c.get(), out);
}

int tk2_v1_boot_startup_host_frame_receipt_from_runtime_state(
    Tk2BootProfile *profile, int active, const char *save_folder, int has_last_session,
    int slot_mask, int selected, uint32_t tick, Tk2StartHostFrameReceipt *out) {
    const Tk2StartupSnapshot s =
        snapshot_of(profile, active, save_folder, has_last_session, slot_mask, selected);
    return tk2_v1_boot_startup_host_frame_receipt_from_snapshot(&s, tick, out);
}

// --- Graphics receipts ------------------------------------------------------

int tk2_v1_boot_interface_rect14_host_receipt(const Tk2BootProfile *profile,
                                              Tk2InterfaceRect14Receipt *out) {
    if (!out) return 0;
    *out = Tk2InterfaceRect14Receipt{};
    const Tk2GdatLoader *l = loader_of(profile);
    if (!l) return 0;
    uint64_t size = 0;
    const uint8_t *raw = tk2_v1_query_gdat_entry_data_ptr(l, 1, 0, 7, 10, &size);
    // The entry is an array of 14-byte records, so the size must be a multiple of 14: 42 bytes
    // make 3 records and 43 are refused.
    if (!raw || size == 0 || size > 0xFFFFFFFFull || size % 14 != 0) return 0;
    // Built in a local and copied out at the end, so a failing placement step leaves the caller's
    // receipt zeroed, not half filled.
    Tk2InterfaceRect14Receipt r{};
    r.check = tk2_v1_plan_mix_bytes(2166136261u, raw, (size_t)size);
    // Fits in 32 signed bits: the largest size let through, 4294967295 bytes, divided by 14 is
    // about 307 million.
    r.entry_count = (int32_t)(size / 14);
    if (r.entry_count < 1 ||
        !tk2_v1_boot_runtime_interface_rect14_placement_receipt(
            profile, &r.placement_check, &r.placement_count, &r.square_mask, &r.largest_size))
        return 0;
    r.ok = 1;
    *out = r;
    return 1;
}

// Checks the seven values of each spell in use, like walk_spells but without looking at names, so
// a spell that lacks only its name passes here and fails there.
int tk2_v1_boot_extended_spell_gdat_receipt(const Tk2BootProfile *profile,
                                            Tk2ExtendedSpellReceipt *out) {
    if (!out) return 0;
    *out = Tk2ExtendedSpellReceipt{};
    const Tk2GdatLoader *l = loader_of(profile);
    if (!l) return 0;
    uint32_t h = seed("XSP2");
    int32_t count = 0;
    // Zero or absent first values mean an unused id, by the same rule as in walk_spells, so both
    // count the same ids.
    for (int id = 0; id < k_spell_ids; ++id) {
        int16_t first = 0;
        if (!tk2_v1_asset_load_word_value(l, 2, id, 1, &first) || first == 0) continue;
        for (int kind = 1; kind <= 7; ++kind) {
            int16_t v = 0;
            // One missing value ends the whole receipt, and the output keeps the zeros set at the
            // start.
            if (!tk2_v1_asset_load_word_value(l, 2, id, kind, &v)) return 0;
            // Each value is folded as two bytes, low then high: 0x1234 goes in as 0x34 and 0x12.
            // With its own seed as well, this check is not comparable with the one walk_spells
            // makes.
            h = tk2_v1_plan_mix(h, (uint32_t)((uint16_t)v & 0xFF));
            h = tk2_v1_plan_mix(h, (uint32_t)((uint16_t)v >> 8));
        }
        // The count may end at 0, and the receipt is then still marked ok, whereas walk_spells
        // leaves present at 0 for an empty table.
        ++count;
    }
    *out = Tk2ExtendedSpellReceipt{1, count, h};
    return 1;
}
