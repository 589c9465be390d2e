/*
 * Chooses which graphics entries go to which screen rectangles and copies their decoded pixels
 * there. A plan is filled from a loaded cache by a fixed scan, by explicit entries or by a
 * start-up package. Applying an entry looks up its binding, decodes it afresh and copies rows only
 * if the decision made for it accepts. Start-up surfaces go another way: the package is built, a
 * palette from the same cache is admitted, and then a surface can be decoded for the caller to
 * release. Bindings hold no pixels, so the cache must still be loaded when they are applied.
 */
#include "rqz/media/rqz_v1_rqzgraphics_plan.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_fnv.h"

namespace {

constexpr uint32_t kInventory = 17, kResurrect = 40;
// Sizes in pixels, at one byte each once decoded: a view is 224 x 136 = 30464 bytes and a panel
// 144 x 73 = 10512, so both fit the 16-bit size kept in a binding.
constexpr uint32_t kViewW = 224, kViewH = 136, kPanelW = 144, kPanelH = 73;

bool viewport_entry(uint32_t e) { return e == 73 || e == 74 || (e >= 351 && e <= 359); }

struct Route {
    uint32_t route;
    uint32_t x, y, w, h;
};

// The route an entry takes, with its target rectangle; route 0 for none.
Route route_of(uint32_t entry) {
    if (entry == kInventory) return {RQZGRAPHICS_ROUTE_INVENTORY, 0, 33, kViewW, kViewH};
    // The panel lies inside the view rectangle: it spans x 80 to 224 and y 52 to 125, while the
    // view spans x 0 to 224 and y 33 to 169.
    if (entry == kResurrect) return {RQZGRAPHICS_ROUTE_RESURRECT_PANEL, 80, 52, kPanelW, kPanelH};
    if (viewport_entry(entry)) return {RQZGRAPHICS_ROUTE_VIEWPORT, 0, 33, kViewW, kViewH};
    return {RQZGRAPHICS_ROUTE_NONE, 0, 0, 0, 0};
}

bool is_viewport(uint32_t route) {
    return route == RQZGRAPHICS_ROUTE_VIEWPORT || route == RQZGRAPHICS_ROUTE_CUSTOM_BACKGROUND;
}

// Returns 1 because a refusal is still a decision made; the outcome is in accepted, which the
// memset leaves at 0. The reason pointer is stored as it is, so it must outlive the decision, as
// the literals passed here do.
int refuse(RqzV1RqzgraphicsBindDecision *d, uint32_t entry, const char *reason) {
    std::memset(d, 0, sizeof *d);
    d->entry = entry;
    d->decided = 1;
    d->reason = reason;
    d->evidence = rqz_v1_rqzgraphics_runtime_source_evidence();
    return 1;
}

}  // namespace

// Checks neither pointer, so callers test the cache first. It touches only the descriptive fields,
// which lets it run on a plan that already has bindings.
void rqz_v1_rqzgraphics_runtime_plan_copy_cache_metadata(const RqzV1RqzgraphicsCache *cache,
                                                        RqzV1RqzgraphicsRuntimePlan *plan) {
    plan->cache_present = cache->loaded ? 1 : 0;
    plan->entry_count = cache->summary.entry_count;
    // A path too long for the plan's field leaves it empty rather than cut.
    const size_t n = strnlen(cache->path, sizeof cache->path);
    plan->path[0] = 0;
    if (n < sizeof plan->path) std::memcpy(plan->path, cache->path, n + 1);
    std::memcpy(plan->md5, cache->md5, sizeof plan->md5);
    // The copy may fill the whole field, so the last byte is forced to zero to keep it a
    // terminated string.
    plan->md5[sizeof plan->md5 - 1] = 0;
    std::memcpy(plan->name, cache->name, sizeof plan->name);
    plan->name[sizeof plan->name - 1] = 0;
}

namespace {

bool loaded(const RqzV1RqzgraphicsCache *c) { return c && c->loaded && c->bytes; }

// The one place that adds a binding, so count and ready stay in step: ready is set as soon as one
// binding exists. A full plan gives -4 and is left unchanged.
int append(RqzV1RqzgraphicsRuntimePlan *plan, const RqzV1RqzgraphicsPlanEntry &b) {
    if (plan->binding_count >= RQZGRAPHICS_PLAN_BINDINGS) return -4;
    plan->bindings[plan->binding_count++] = b;
    plan->ready = 1;
    return 0;
}

// The value-initialised struct leaves the explicit, start-up and deferred marks at 0; callers set
// those they need afterwards. The caller must also have checked that the decoded size fits 16
// bits.
RqzV1RqzgraphicsPlanEntry binding(uint32_t entry, uint32_t route, uint16_t w, uint16_t h, uint16_t decoded) {
    RqzV1RqzgraphicsPlanEntry b{};
    b.entry = entry;
    b.width = w;
    b.height = h;
    b.decoded_size = decoded;
    b.route = route;
    b.viewport = is_viewport(route) ? 1 : 0;
    b.hud = route == RQZGRAPHICS_ROUTE_INVENTORY || route == RQZGRAPHICS_ROUTE_RESURRECT_PANEL ? 1 : 0;
    return b;
}

}  // namespace

void rqz_v1_rqzgraphics_runtime_plan_init(RqzV1RqzgraphicsRuntimePlan *plan) {
    if (plan) std::memset(plan, 0, sizeof *plan);
}

int rqz_v1_rqzgraphics_runtime_plan_build_from_cache(const RqzV1RqzgraphicsCache *cache,
                                                     RqzV1RqzgraphicsRuntimePlan *plan) {
    if (!plan) return -1;
    // Cleared before the cache is looked at, so a call that fails with -2 leaves an empty plan and
    // not the bindings of an earlier cache.
    std::memset(plan, 0, sizeof *plan);
    if (!loaded(cache)) return -2;
    rqz_v1_rqzgraphics_runtime_plan_copy_cache_metadata(cache, plan);
    static const uint32_t candidates[] = {17, 40, 73, 74, 351, 352, 353, 354, 355, 356, 357, 358, 359};
    for (uint32_t e : candidates) {
        RqzV1RqzgraphicsEntrySpan span;
        // entry_count was filled by the metadata copy above, which therefore has to come first.
        // Entries that are out of range, unreadable or empty are passed over without being counted
        // as seen or refused.
        if (e >= plan->entry_count ||
            rqz_v1_rqzgraphics_dat_entry_span(cache->bytes, (size_t)cache->size, e, &span) != 0 ||
            span.stored_size == 0 || span.decoded_size == 0)
            continue;
        // Seen includes the refused ones: 13 seen with 2 refused leaves 11 bindings.
        ++plan->entries_seen;
        const Route r = route_of(e);
        // The plan takes only the exact sizes; drawing accepts smaller
        // viewport pictures, a different gate.
        const bool fits = r.route == RQZGRAPHICS_ROUTE_RESURRECT_PANEL ? span.decoded_size == kPanelW * kPanelH
                                                                        : span.decoded_size == kViewW * kViewH;
        if (r.route == RQZGRAPHICS_ROUTE_NONE || !fits) {
            ++plan->entries_refused;
            continue;
        }
        if (append(plan, binding(e, r.route, (uint16_t)r.w, (uint16_t)r.h, (uint16_t)span.decoded_size)) != 0)
            return -4;
    }
    // Gives -3 when no candidate was bound; the metadata and the counters stay filled in that
    // case.
    return plan->binding_count ? 0 : -3;
}

// The first match wins, so a second binding for the same entry is not reached through here. The
// pointer leads into the plan itself and goes stale when the plan is rebuilt.
const RqzV1RqzgraphicsPlanEntry *rqz_v1_rqzgraphics_runtime_plan_find_entry(const RqzV1RqzgraphicsRuntimePlan *plan,
                                                                           uint32_t entry) {
    if (!plan) return nullptr;
    for (uint32_t i = 0; i < plan->binding_count && i < RQZGRAPHICS_PLAN_BINDINGS; ++i)
        if (plan->bindings[i].entry == entry) return &plan->bindings[i];
    return nullptr;
}

// Checks run from the payload to the geometry and stop at the first failure, so reason names the
// earliest one. The result is 0 only when there is no decision to write to; a refused entry also
// returns 1, so callers must read accepted.
int rqz_v1_rqzgraphics_runtime_prepare_binding(const RqzV1RqzgraphicsEntrySpan *span,
                                               const RqzV1RqzgraphicsDecodedEntry *d,
                                               RqzV1RqzgraphicsBindDecision *decision) {
    if (!decision) return 0;
    if (!span) return refuse(decision, 0, "missing-span");
    const uint32_t entry = span->entry;
    if (span->stored_size == 0 || span->decoded_size == 0) return refuse(decision, entry, "empty-span");
    if (!d || !d->decoded || !d->trusted) return refuse(decision, entry, "decoded-payload-not-trusted");
    if (d->entry != entry) return refuse(decision, entry, "entry-mismatch");
    // Four bits per pixel allow the values 0 to 15, although each pixel takes a whole byte in the
    // buffer.
    if (d->bits_per_pixel != 4 || d->largest_pixel >= 16) return refuse(decision, entry, "palette-budget");
    // The cast makes the multiplication 64 bits wide, so large dimensions cannot wrap to a small
    // product and pass.
    if (d->width == 0 || d->height == 0 || !d->pixels || d->pixel_bytes < (uint64_t)d->width * d->height)
        return refuse(decision, entry, "decoded-pixel-bounds");
    const Route r = route_of(entry);
    if (entry == kInventory && (d->width != kViewW || d->height != kViewH))
        return refuse(decision, entry, "inventory-geometry");
    if (entry == kResurrect && (d->width != kPanelW || d->height != kPanelH))
        return refuse(decision, entry, "c040-panel-geometry");
    // Viewport pictures may be smaller than the view: 100 x 80 passes, 225 x 80 does not. The
    // inventory and the panel above must match exactly.
    if (viewport_entry(entry) && (d->width > kViewW || d->height > kViewH))
        return refuse(decision, entry, "viewport-geometry");
    // Tested last, so an entry such as 5 gets this reason only when its payload has passed the
    // checks above.
    if (r.route == RQZGRAPHICS_ROUTE_NONE) return refuse(decision, entry, "unsupported-entry-route");
    std::memset(decision, 0, sizeof *decision);
    decision->accepted = 1;
    decision->route = r.route;
    decision->entry = entry;
    decision->x = r.x;
    decision->y = r.y;
    // width and height are those of the target rectangle, source_width and source_height those of
    // the picture. For a 100 x 80 viewport picture they hold 224 x 136 and 100 x 80.
    decision->width = r.w;
    decision->height = r.h;
    decision->source_width = d->width;
    decision->source_height = d->height;
    decision->viewport = is_viewport(r.route) ? 1 : 0;
    decision->hud = is_viewport(r.route) ? 0 : 1;
    decision->decided = 1;
    decision->reason = "trusted-decoded-override";
    decision->evidence = rqz_v1_rqzgraphics_runtime_source_evidence();
    return 1;
}

// Repeats the payload checks, because the decision and the payload arrive separately and need not
// come from the same prepare call. It returns 1 only after the copy; on 0 the target is untouched.
int rqz_v1_rqzgraphics_runtime_apply_binding(const RqzV1RqzgraphicsBindDecision *dec,
                                             const RqzV1RqzgraphicsDecodedEntry *d, uint8_t *target,
                                             int target_width, int target_height, int target_pitch) {
    if (!dec || !d || !target || !dec->accepted || dec->route == 0 || !d->decoded || !d->trusted ||
        d->entry != dec->entry || d->bits_per_pixel != 4 || d->largest_pixel > 15 || d->width == 0 ||
        d->height == 0 || !d->pixels || d->pixel_bytes < (uint64_t)d->width * d->height)
        return 0;
    if (target_width <= 0 || target_height <= 0 || target_pitch < target_width) return 0;
    if (dec->width == 0 || dec->height == 0 || dec->width < d->width ||
        dec->height < d->height)
        return 0;
    // A picture that would cross the edge is refused whole, not clipped. A full view at (0, 33)
    // needs a target at least 224 wide and 33 + 136 = 169 high.
    if ((uint64_t)dec->x + d->width > (uint64_t)target_width || (uint64_t)dec->y + d->height > (uint64_t)target_height)
        return 0;
    // Source rows are packed at the picture's width while target rows step by the pitch. With a
    // pitch of 320, the first row of a view lands at 33 * 320 = 10560. Only the picture's own size
    // is written, so the rest of a larger rectangle keeps its old pixels.
    for (uint32_t row = 0; row < d->height; ++row)
        std::memcpy(target + dec->x + (size_t)target_pitch * (dec->y + row), d->pixels + (size_t)row * d->width,
                    d->width);
    return 1;
}

int rqz_v1_rqzgraphics_runtime_prepare_and_apply(const RqzV1RqzgraphicsEntrySpan *span,
                                                 const RqzV1RqzgraphicsDecodedEntry *decoded, uint8_t *target,
                                                 int target_width, int target_height, int target_pitch,
                                                 RqzV1RqzgraphicsBindDecision *decision) {
    RqzV1RqzgraphicsBindDecision local;
    RqzV1RqzgraphicsBindDecision *dec = decision ? decision : &local;
    // The return value can be ignored: dec is never null, so prepare fills it in full, the local
    // one included, and apply stops when accepted is 0.
    rqz_v1_rqzgraphics_runtime_prepare_binding(span, decoded, dec);
    return rqz_v1_rqzgraphics_runtime_apply_binding(dec, decoded, target, target_width, target_height, target_pitch);
}

// Returns 1 only if the pixels were drawn. When a check fails before prepare is reached, decision
// is not written, so a caller that reads it after a 0 should have initialised it.
int rqz_v1_rqzgraphics_runtime_decode_entry_and_apply(const uint8_t *file, size_t file_size, uint32_t entry,
                                                      uint16_t width, uint16_t height, uint8_t *target,
                                                      int target_width, int target_height, int target_pitch,
                                                      RqzV1RqzgraphicsBindDecision *decision) {
    const size_t pixels = (size_t)width * height;
    // The limit keeps sizes within 16 bits: 320 x 200 = 64000 passes, 256 x 256 = 65536 does not.
    if (!file || !width || !height || !target || pixels >= 65536) return 0;
    RqzV1RqzgraphicsEntrySpan span;
    if (rqz_v1_rqzgraphics_dat_entry_span(file, file_size, entry, &span) != 0 || span.decoded_size != pixels)
        return 0;
    // The buffer lives until this function returns, which is long enough because apply copies the
    // rows before then.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[pixels]);
    size_t got = 0;
    if (!buffer || rqz_v1_rqzgraphics_dat_decode_entry(file, file_size, entry, buffer.get(), pixels, &got) != 0 ||
        got != pixels)
        return 0;
    // The largest value is measured from the pixels, so prepare's check for 16 colours has
    // something real to test: a single pixel of 16 refuses the entry.
    uint8_t largest = 0;
    for (size_t i = 0; i < pixels; ++i)
        if (buffer[i] > largest) largest = buffer[i];
    RqzV1RqzgraphicsDecodedEntry d{};
    d.entry = entry;
    d.width = width;
    d.height = height;
    d.bits_per_pixel = 4;
    d.largest_pixel = largest;
    d.decoded = d.trusted = 1;
    d.pixels = buffer.get();
    d.pixel_bytes = pixels;
    return rqz_v1_rqzgraphics_runtime_prepare_and_apply(&span, &d, target, target_width, target_height, target_pitch,
                                                        decision);
}

// The width and height come from the binding, so an entry has to be planned before it can be
// drawn. Every failure to decode, decide or copy comes back as -6; the reason in decision tells
// more if prepare was reached.
int rqz_v1_rqzgraphics_runtime_plan_apply_entry(const RqzV1RqzgraphicsRuntimePlan *plan,
                                                const RqzV1RqzgraphicsCache *cache, uint32_t entry, uint8_t *target,
                                                int target_width, int target_height, int target_pitch,
                                                RqzV1RqzgraphicsBindDecision *decision) {
    if (!plan || !plan->ready || !loaded(cache) || !target) return -1;
    const RqzV1RqzgraphicsPlanEntry *b = rqz_v1_rqzgraphics_runtime_plan_find_entry(plan, entry);
    if (!b) return -3;
    if (b->deferred_composite) return -7;
    return rqz_v1_rqzgraphics_runtime_decode_entry_and_apply(cache->bytes, (size_t)cache->size, entry, b->width,
                                                             b->height, target, target_width, target_height,
                                                             target_pitch, decision) == 1
               ? 0
               : -6;
}

// Unlike the fixed scan, this adds to the plan as it stands and takes the caller's dimensions.
// Viewport entry 73 given as 100 x 80 is accepted if it decodes to exactly 8000 bytes.
int rqz_v1_rqzgraphics_runtime_plan_add_explicit_entry(const RqzV1RqzgraphicsCache *cache, uint32_t entry,
                                                       uint16_t width, uint16_t height,
                                                       RqzV1RqzgraphicsRuntimePlan *plan) {
    if (!plan || !loaded(cache)) return -1;
    const size_t pixels = (size_t)width * height;
    RqzV1RqzgraphicsEntrySpan span;
    if (pixels >= 65536 || rqz_v1_rqzgraphics_dat_entry_span(cache->bytes, (size_t)cache->size, entry, &span) != 0 ||
        span.stored_size == 0 || span.decoded_size != pixels)
        return -5;
    const Route r = route_of(entry);
    if (r.route == RQZGRAPHICS_ROUTE_NONE) return -5;
    // Tested before the metadata and the counter change, so a full plan is left as it was.
    if (plan->binding_count >= RQZGRAPHICS_PLAN_BINDINGS) return -4;
    rqz_v1_rqzgraphics_runtime_plan_copy_cache_metadata(cache, plan);
    ++plan->entries_seen;
    RqzV1RqzgraphicsPlanEntry b = binding(entry, r.route, width, height, (uint16_t)span.decoded_size);
    b.explicit_entry = 1;
    return append(plan, b);
}

// ------------------------------------------------------------ start-up package

namespace {

// Width and height by slot number. Slots 0 to 3 decide whether the package is ready; 4 and 5 have
// the view and panel sizes and also become plan bindings.
constexpr uint16_t kSlotSize[RQZGRAPHICS_STARTUP_SLOTS][2] = {{320, 200}, {320, 200}, {105, 161},
                                                              {128, 161}, {224, 136}, {144, 73}};

bool hex32(const char *s) {
    // Looking at up to 33 bytes tells a string of exactly 32 from a longer one, without reading on
    // through an unterminated field.
    if (!s || strnlen(s, 33) != 32) return false;
    for (int i = 0; i < 32; ++i) {
        const char c = s[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

uint32_t fnv1a(const uint8_t *b, size_t n) { return gk_fnv1a32(b, n); }

// Copies the whole string or leaves dst empty, never a cut one. With cap 4, "abc" fits with its
// terminator and "abcd" does not; a null src counts as too long.
bool fits_copy(char *dst, size_t cap, const char *src) {
    const size_t n = src ? strnlen(src, cap) : cap;
    if (n >= cap) {
        dst[0] = 0;
        return false;
    }
    std::memcpy(dst, src, n + 1);
    return true;
}

}  // namespace

void rqz_v1_rqzgraphics_startup_package_init(RqzV1RqzgraphicsStartupPackage *package) {
    if (package) std::memset(package, 0, sizeof *package);
}

// With -5 or -4 the plan is put back and the package cleared. With -3 both keep what was added:
// the items were accepted, but slots 0 to 3 are not all present.
int rqz_v1_rqzgraphics_runtime_plan_add_startup_package(const RqzV1RqzgraphicsCache *cache,
                                                        const RqzV1RqzgraphicsStartupItem *items, uint32_t item_count,
                                                        RqzV1RqzgraphicsRuntimePlan *plan,
                                                        RqzV1RqzgraphicsStartupPackage *package) {
    if (!plan || !package || !items || item_count < 1 || item_count > RQZGRAPHICS_STARTUP_SLOTS || !loaded(cache))
        return -1;
    // The snapshot is taken before the metadata copy, so a rollback restores the path, the
    // counters and the bindings together.
    auto kept = std::make_unique<RqzV1RqzgraphicsRuntimePlan>(*plan);
    std::memset(package, 0, sizeof *package);
    auto fail = [&](int code) {
        *plan = *kept;
        std::memset(package, 0, sizeof *package);
        return code;
    };
    rqz_v1_rqzgraphics_runtime_plan_copy_cache_metadata(cache, plan);
    // Without a path and a 32-digit md5 the surfaces are still recorded, but their evidence stays
    // zero and none of them can become eligible for drawing.
    const bool evidence = cache->path[0] && hex32(cache->md5);
    for (uint32_t i = 0; i < item_count; ++i) {
        const RqzV1RqzgraphicsStartupItem &it = items[i];
        // The range test must come first, since the slot then serves as an index. A slot already
        // marked present is refused, so each can be filled once per call.
        if (it.slot >= (uint32_t)RQZGRAPHICS_STARTUP_SLOTS || package->surfaces[it.slot].present ||
            it.width != kSlotSize[it.slot][0] || it.height != kSlotSize[it.slot][1])
            return fail(-5);
        RqzV1RqzgraphicsEntrySpan span;
        if (rqz_v1_rqzgraphics_dat_entry_span(cache->bytes, (size_t)cache->size, it.entry, &span) != 0 ||
            span.stored_size == 0 || span.decoded_size != (uint32_t)it.width * it.height)
            return fail(-5);
        auto &sf = package->surfaces[it.slot];
        sf = {it.slot, it.entry, it.width, it.height, span.decoded_size, 1};
        if (evidence) {
            auto &ev = package->evidence[it.slot];
            fits_copy(ev.path, sizeof ev.path, cache->path);
            std::memcpy(ev.md5, cache->md5, sizeof ev.md5);
            ev.entry = it.entry;
            ev.offset = span.offset;
            ev.stored_size = span.stored_size;
            ev.decoded_size = span.decoded_size;
            ev.valid = ev.present = ev.path[0] ? 1 : 0;
        }
        ++package->surface_count;
        if (it.slot == 4 || it.slot == 5) {
            // The route follows the slot here, not the entry number, so any entry of the right
            // size can be bound.
            RqzV1RqzgraphicsPlanEntry b =
                binding(it.entry, it.slot == 4 ? RQZGRAPHICS_ROUTE_INVENTORY : RQZGRAPHICS_ROUTE_RESURRECT_PANEL,
                        it.width, it.height, (uint16_t)span.decoded_size);
            b.explicit_entry = 1;
            b.startup_package = 1;
            b.package_slot = it.slot;
            if (append(plan, b) != 0) return fail(-4);
        }
    }
    // Panels do not count towards ready: slots 0 to 3 alone return 0, while slots 4 and 5 alone
    // return -3.
    auto present = [&](int slot) { return package->surfaces[slot].present != 0; };
    package->side_surfaces_ready = present(2) && present(3);
    package->full_screens_ready = present(0) && present(1) && package->side_surfaces_ready;
    package->panel_surfaces_ready = present(4) && present(5);
    package->ready = package->full_screens_ready;
    return package->ready ? 0 : -3;
}

// Needs a package that is already ready. An earlier admission is withdrawn before anything is
// checked, so a failed call leaves no palette admitted.
int rqz_v1_rqzgraphics_startup_package_admit_palette_source(const RqzV1RqzgraphicsCache *cache,
                                                            const RqzV1RqzgraphicsPaletteSource *source,
                                                            RqzV1RqzgraphicsStartupPackage *package) {
    if (!package) return -8;
    std::memset(&package->palette_source, 0, sizeof package->palette_source);
    package->palette_admitted = 0;
    // The source must name the very file that is loaded. hex32 takes either letter case but strcmp
    // does not, so the same md5 in different case is refused.
    if (!loaded(cache) || !package->ready || !source || source->kind != 1 || !source->path || !source->path[0] ||
        !hex32(source->md5) || source->hash == 0 || std::strcmp(source->path, cache->path) != 0 ||
        std::strcmp(source->md5, cache->md5) != 0)
        return -8;
    RqzV1RqzgraphicsEntrySpan span;
    uint8_t palette[RQZGRAPHICS_PALETTE_SIZE];
    size_t got = 0;
    // The palette is decoded into a local array and its hash compared there, so the package
    // receives the bytes only once they match.
    if (rqz_v1_rqzgraphics_dat_entry_span(cache->bytes, (size_t)cache->size, source->entry, &span) != 0 ||
        span.stored_size == 0 || span.decoded_size != RQZGRAPHICS_PALETTE_SIZE ||
        rqz_v1_rqzgraphics_dat_decode_entry(cache->bytes, (size_t)cache->size, source->entry, palette, sizeof palette,
                                            &got) != 0 ||
        got != sizeof palette || fnv1a(palette, got) != source->hash)
        return -8;
    auto &p = package->palette_source;
    if (!fits_copy(p.path, sizeof p.path, source->path)) return -8;
    std::memcpy(p.md5, source->md5, 32);
    p.md5[32] = 0;
    p.admitted = 1;
    p.kind = 1;
    p.hash = source->hash;
    std::memcpy(p.palette, palette, sizeof palette);
    package->palette_admitted = 1;
    return 0;
}

// Ties the surface to the palette: the evidence must match the surface's entry and size, and carry
// the same path and md5 as the admitted source. Pixels and palette from different files are
// therefore never paired.
int rqz_v1_rqzgraphics_startup_package_surface_draw_eligible(const RqzV1RqzgraphicsStartupPackage *package,
                                                             uint32_t slot) {
    if (!package || slot >= (uint32_t)RQZGRAPHICS_STARTUP_SLOTS || !package->ready || !package->palette_admitted)
        return 0;
    const auto &sf = package->surfaces[slot];
    const auto &ev = package->evidence[slot];
    const auto &p = package->palette_source;
    return sf.present && ev.valid && ev.present && p.kind == 1 && ev.entry == sf.entry &&
                   ev.decoded_size == sf.decoded_size && ev.stored_size != 0 && std::strcmp(ev.path, p.path) == 0 &&
                   std::strcmp(ev.md5, p.md5) == 0
               ? 1
               : 0;
}

int rqz_v1_rqzgraphics_startup_package_decode_surface(const RqzV1RqzgraphicsCache *cache,
                                                      const RqzV1RqzgraphicsStartupPackage *package, uint32_t slot,
                                                      RqzV1RqzgraphicsDecodedSurface *surface) {
    // Cleared without freeing, so a surface that still holds pixels must be released before it is
    // passed in again. After a failure its pixel pointer is null.
    if (surface) std::memset(surface, 0, sizeof *surface);
    if (!surface || !loaded(cache) || !rqz_v1_rqzgraphics_startup_package_surface_draw_eligible(package, slot))
        return -1;
    const auto &sf = package->surfaces[slot];
    // Allocated with malloc to match the free in the release function; ownership passes to the
    // surface on success.
    auto *pixels = static_cast<uint8_t *>(std::malloc(sf.decoded_size));
    size_t got = 0;
    if (!pixels || rqz_v1_rqzgraphics_dat_decode_entry(cache->bytes, (size_t)cache->size, sf.entry, pixels,
                                                       sf.decoded_size, &got) != 0 ||
        got != sf.decoded_size) {
        std::free(pixels);
        return -6;
    }
    surface->pixels = pixels;
    surface->width = sf.width;
    surface->height = sf.height;
    surface->entry = sf.entry;
    surface->slot = slot;
    surface->decoded = 1;
    return 0;
}

void rqz_v1_rqzgraphics_startup_decoded_surface_release(RqzV1RqzgraphicsDecodedSurface *surface) {
    if (!surface) return;
    std::free(surface->pixels);
    // Clearing the pointer makes a second release harmless, as free accepts null.
    std::memset(surface, 0, sizeof *surface);
}

const char *rqz_v1_rqzgraphics_runtime_route_name(uint32_t route) {
    static const char *const names[5] = {"none", "viewport-derived", "hud-inventory", "hud-resurrect-panel",
                                         "viewport-custom-background"};
    // The route is unsigned, so this one comparison covers every value outside the table.
    return route < 5 ? names[route] : "unknown";
}

const char *rqz_v1_rqzgraphics_runtime_decision_name(uint32_t accepted) {
    return accepted == 0 ? "rejected-no-draw" : accepted == 1 ? "bind-override" : "unknown";
}

const char *rqz_v1_rqzgraphics_runtime_plan_result_name(int code) {
    switch (code) {
    case 0: return "ok";
    case -1: return "argument";
    case -2: return "no_cache";
    case -3: return "no_supported_entries";
    case -4: return "full";
    case -5: return "geometry";
    case -6: return "apply";
    case -7: return "deferred_composite";
    // Covers 0 to -7; the -8 from palette admission therefore reads as "unknown".
    default: return "unknown";
    }
}

const char *rqz_v1_rqzgraphics_runtime_source_evidence() {
    return "rqzwin panels and viewport lanes: the inventory panel at (0, 33) 224 x 136, the resurrect and "
           "reincarnate panel at (80, 52) 144 x 73, viewport bitmaps within 224 x 136";
}

const char *rqz_v1_rqzgraphics_runtime_plan_source_evidence() {
    // Repeats the candidate order used when building from the cache, so a change there has to be
    // made in this text too.
    return "rqzwin graphics plan: entries 17, 40, 73, 74 and 351-359 in that order, at most 20 bindings";
}
