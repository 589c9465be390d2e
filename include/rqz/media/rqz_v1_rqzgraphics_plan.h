// The graphics runtime plan over the cached rqzwin graphics file: at most
// 20 bindings, each naming an entry that may replace a surface of title
// B's screen (the inventory panel, the resurrect-and-reincarnate panel,
// the viewport-derived bitmaps, the custom-background layers of a skin),
// and the drawing through a binding: decode, check the pixels and the
// route's geometry, record the decision with its reason, copy the rows.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rqz/media/rqz_v1_rqzgraphics.h"

enum : uint32_t {
    RQZGRAPHICS_ROUTE_NONE = 0,
    RQZGRAPHICS_ROUTE_VIEWPORT = 1,
    RQZGRAPHICS_ROUTE_INVENTORY = 2,
    RQZGRAPHICS_ROUTE_RESURRECT_PANEL = 3,
    RQZGRAPHICS_ROUTE_CUSTOM_BACKGROUND = 4,
    RQZGRAPHICS_PLAN_BINDINGS = 20,
};

struct RqzV1RqzgraphicsPlanEntry {
    uint32_t entry;
    uint32_t paired_entry;
    uint16_t width, height;
    uint16_t decoded_size;
    uint16_t paired_decoded_size;
    uint32_t route;
    uint32_t explicit_entry;
    uint32_t viewport;
    uint32_t hud;
    uint32_t composite;
    uint32_t deferred_composite;
    uint32_t startup_package;
    uint32_t package_slot;
    uint32_t layer_type;
};

struct RqzV1RqzgraphicsRuntimePlan {
    uint32_t ready;
    uint32_t cache_present;
    uint32_t entry_count;
    uint32_t entries_seen;
    uint32_t binding_count;
    uint32_t entries_refused;
    uint32_t custom_layer_count;
    char path[512];
    char md5[33];
    char name[256];
    RqzV1RqzgraphicsPlanEntry bindings[RQZGRAPHICS_PLAN_BINDINGS];
};

struct RqzV1RqzgraphicsDecodedEntry {
    uint32_t entry;
    uint16_t width, height;
    uint8_t bits_per_pixel;  // 4
    uint8_t largest_pixel;
    uint32_t decoded;  // 1
    uint32_t trusted;  // 1
    const uint8_t *pixels;  // one byte a pixel, rows of `width`
    uint64_t pixel_bytes;
};

struct RqzV1RqzgraphicsBindDecision {
    uint32_t accepted;
    uint32_t route;
    uint32_t entry;
    uint32_t x, y, width, height;  // the route's target rectangle
    uint32_t source_width, source_height;
    uint32_t viewport, hud;
    uint32_t decided;
    const char *reason;
    const char *evidence;
};

void rqz_v1_rqzgraphics_runtime_plan_init(RqzV1RqzgraphicsRuntimePlan *plan);
// The cache's loaded flag, entry count, path, MD5 text and name.
void rqz_v1_rqzgraphics_runtime_plan_copy_cache_metadata(const RqzV1RqzgraphicsCache *cache,
                                                        RqzV1RqzgraphicsRuntimePlan *plan);
// 0; -1 null plan; -2 no loaded cache; -3 no binding made; -4 more than 20.
int rqz_v1_rqzgraphics_runtime_plan_build_from_cache(const RqzV1RqzgraphicsCache *cache,
                                                     RqzV1RqzgraphicsRuntimePlan *plan);
const RqzV1RqzgraphicsPlanEntry *rqz_v1_rqzgraphics_runtime_plan_find_entry(const RqzV1RqzgraphicsRuntimePlan *plan,
                                                                           uint32_t entry);
// 0 drawn; -1 bad argument or nothing ready; -3 no binding; -7 a deferred
// composite; -6 the draw failed.
int rqz_v1_rqzgraphics_runtime_plan_apply_entry(const RqzV1RqzgraphicsRuntimePlan *plan,
                                                const RqzV1RqzgraphicsCache *cache, uint32_t entry, uint8_t *target,
                                                int target_width, int target_height, int target_pitch,
                                                RqzV1RqzgraphicsBindDecision *decision);
// 0; -1; -5 size or route unsupported; -4 the plan is full.
int rqz_v1_rqzgraphics_runtime_plan_add_explicit_entry(const RqzV1RqzgraphicsCache *cache, uint32_t entry,
                                                       uint16_t width, uint16_t height,
                                                       RqzV1RqzgraphicsRuntimePlan *plan);
// 1 when a decision (acceptance or refusal with its reason) was written.
int rqz_v1_rqzgraphics_runtime_prepare_binding(const RqzV1RqzgraphicsEntrySpan *span,
                                               const RqzV1RqzgraphicsDecodedEntry *decoded,
                                               RqzV1RqzgraphicsBindDecision *decision);
// 1 when the rows were copied into the target.
int rqz_v1_rqzgraphics_runtime_apply_binding(const RqzV1RqzgraphicsBindDecision *decision,
                                             const RqzV1RqzgraphicsDecodedEntry *decoded, uint8_t *target,
                                             int target_width, int target_height, int target_pitch);
int rqz_v1_rqzgraphics_runtime_prepare_and_apply(const RqzV1RqzgraphicsEntrySpan *span,
                                                 const RqzV1RqzgraphicsDecodedEntry *decoded, uint8_t *target,
                                                 int target_width, int target_height, int target_pitch,
                                                 RqzV1RqzgraphicsBindDecision *decision);
// 1 drawn, 0 not.
int rqz_v1_rqzgraphics_runtime_decode_entry_and_apply(const uint8_t *file, size_t file_size, uint32_t entry,
                                                      uint16_t width, uint16_t height, uint8_t *target,
                                                      int target_width, int target_height, int target_pitch,
                                                      RqzV1RqzgraphicsBindDecision *decision);

// ------------------------------------------------------------ start-up package
// Six surfaces of the file for the start-up (two full screens, two side
// pictures, the two panels) with a palette taken from a palette entry.

enum : int { RQZGRAPHICS_STARTUP_SLOTS = 6 };

struct RqzV1RqzgraphicsStartupItem {
    uint32_t slot;
    uint32_t entry;
    uint16_t width, height;
};

struct RqzV1RqzgraphicsPaletteSource {
    uint32_t kind;  // must be 1
    const char *path;
    const char *md5;
    uint32_t entry;
    uint32_t hash;
};

struct RqzV1RqzgraphicsStartupPackage {
    uint32_t ready, full_screens_ready, side_surfaces_ready, panel_surfaces_ready, palette_admitted;
    struct {
        uint32_t admitted, kind;
        char path[512];
        char md5[33];
        uint32_t hash;
        uint8_t palette[RQZGRAPHICS_PALETTE_SIZE];
    } palette_source;
    struct {
        uint32_t valid, present;
        char path[512];
        char md5[33];
        uint32_t entry;
        uint64_t offset;
        uint32_t stored_size, decoded_size;
    } evidence[RQZGRAPHICS_STARTUP_SLOTS];
    uint32_t surface_count;
    struct {
        uint32_t slot, entry;
        uint16_t width, height;
        uint32_t decoded_size;
        uint32_t present;
    } surfaces[RQZGRAPHICS_STARTUP_SLOTS];
};

struct RqzV1RqzgraphicsDecodedSurface {
    uint8_t *pixels;  // owned
    uint16_t width, height;
    uint32_t entry, slot;
    uint32_t decoded;
};

void rqz_v1_rqzgraphics_startup_package_init(RqzV1RqzgraphicsStartupPackage *package);
// 0 complete; -3 incomplete; -5 a bad item; -4 plan full; -1 bad argument.
// Any failure leaves the plan as it was and the package zeroed.
int rqz_v1_rqzgraphics_runtime_plan_add_startup_package(const RqzV1RqzgraphicsCache *cache,
                                                        const RqzV1RqzgraphicsStartupItem *items, uint32_t item_count,
                                                        RqzV1RqzgraphicsRuntimePlan *plan,
                                                        RqzV1RqzgraphicsStartupPackage *package);
// 0, or -8 with no palette admitted.
int rqz_v1_rqzgraphics_startup_package_admit_palette_source(const RqzV1RqzgraphicsCache *cache,
                                                            const RqzV1RqzgraphicsPaletteSource *source,
                                                            RqzV1RqzgraphicsStartupPackage *package);
int rqz_v1_rqzgraphics_startup_package_surface_draw_eligible(const RqzV1RqzgraphicsStartupPackage *package,
                                                             uint32_t slot);
// 0 with the pixels; -1 not eligible; -6 the entry does not decode.
int rqz_v1_rqzgraphics_startup_package_decode_surface(const RqzV1RqzgraphicsCache *cache,
                                                      const RqzV1RqzgraphicsStartupPackage *package, uint32_t slot,
                                                      RqzV1RqzgraphicsDecodedSurface *surface);
void rqz_v1_rqzgraphics_startup_decoded_surface_release(RqzV1RqzgraphicsDecodedSurface *surface);

const char *rqz_v1_rqzgraphics_runtime_route_name(uint32_t route);
const char *rqz_v1_rqzgraphics_runtime_decision_name(uint32_t accepted);
const char *rqz_v1_rqzgraphics_runtime_plan_result_name(int code);
const char *rqz_v1_rqzgraphics_runtime_source_evidence();
const char *rqz_v1_rqzgraphics_runtime_plan_source_evidence();
