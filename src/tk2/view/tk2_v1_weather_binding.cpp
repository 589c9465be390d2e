/*
 * Connects a boot profile to the weather GDAT functions by taking the loader from the profile's
 * graphics owner and the interface rectangle table from the profile. Each entry point clears its
 * output before checking its inputs, so a null profile or a bad graphics set leaves zeros behind.
 * The destination and renderer variants first build the set receipt through the plain one and go
 * on only if it is valid.
 */
#include "tk2/view/tk2_v1_weather_binding.h"

#include <cstring>
#include <memory>

#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_plan_hash.h"

int tk2_v1_boot_weather_gdat_receipt(const Tk2BootProfile *profile, int graphics_set,
                                     Tk2WeatherSetReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!profile || !profile->graphics_owner || graphics_set < 0 || graphics_set > 255) return 0;
    return tk2_v1_weather_gdat_receipt(&profile->graphics_owner->loader, graphics_set, out);
}

int tk2_v1_boot_weather_gdat_destination_receipt(const Tk2BootProfile *profile, int graphics_set,
                                                 Tk2WeatherDestinationReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // Every command in the set carries its own decoded text buffer, which makes the receipt large;
    // the heap keeps it off the stack and unique_ptr frees it on each early return.
    std::unique_ptr<Tk2WeatherSetReceipt> set(new Tk2WeatherSetReceipt());
    if (!tk2_v1_boot_weather_gdat_receipt(profile, graphics_set, set.get()) || !set->valid)
        return 0;
    uint64_t size = 0;
    const uint8_t *table = tk2_v1_boot_interface_rect_table(profile, &size);
    if (!table || !size) return 0;
    uint32_t check = tk2_v1_plan_mix_bytes(k_tk2_fnv_basis, table, (size_t)size);
    Tk2WeatherDestinationReceipt r{};
    for (int k = 0; k < 6; ++k) {
        const Tk2WeatherCommand &c = set->commands[k];
        // Slots 0 to 5 must hold kinds 100 to 105 in order. One failed clip rejects the whole
        // receipt, and since r is local, out stays zeroed.
        if (c.kind != 100 + k ||
            !tk2_v1_weather_gdat_destination_clip(table, size, &c, &r.destinations[k]))
            return 0;
        check = tk2_v1_plan_mix(check, c.check);
        check = tk2_v1_plan_mix(check, r.destinations[k].table_hash);
        r.mask |= (uint16_t)(1u << k);
    }
    r.first_table_hash = r.destinations[0].table_hash;
    r.valid = r.first_table_hash != 0;
    r.graphics_set = (uint8_t)graphics_set;
    r.check = check;
    *out = r;
    return 1;
}

int tk2_v1_boot_weather_renderer_receipt(const Tk2BootProfile *profile, int graphics_set,
                                         const Tk2WeatherRestoredState *restored,
                                         const Tk2DistantEnvironment *environments, int count,
                                         const Tk2WeatherPosition *position,
                                         Tk2WeatherRendererReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // At least one environment is required here, although the renderer receipt itself also accepts
    // a count of zero.
    if (graphics_set < 0 || graphics_set > 255 || count < 1 || count > 3 || !restored ||
        !environments || !position)
        return 0;
    std::unique_ptr<Tk2WeatherSetReceipt> set(new Tk2WeatherSetReceipt());
    if (!tk2_v1_boot_weather_gdat_receipt(profile, graphics_set, set.get()) || !set->valid)
        return 0;
    uint64_t size = 0;
    const uint8_t *table = tk2_v1_boot_interface_rect_table(profile, &size);
    if (!table || !size) return 0;
    return tk2_v1_weather_gdat_renderer_receipt(restored, set.get(), environments, count, position,
                                                table, size, out);
}
