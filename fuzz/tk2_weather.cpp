// Feeds arbitrary bytes to title C's weather readers: a command text is
// searched for its names, a rect table from the input places a command's
// layer, and a good weather set's graphics file (texts, images and rect
// table) is altered by the rest of the input before its weather set, layer
// plans, renderer and outdoor receipts are made and drawn by the weather
// pass.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tk2/view/tk2_v1_floor_ceiling.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_weather_gdat.h"
#include "tk2/runtime/tk2_v1_weather_state.h"
#include "support/tk2_weather_graphics.h"

namespace {

// Hands out the input in order. Single reads past the end give 0, while take gives a shorter run,
// so its callers must look at the size they got.
struct Cursor {
    const uint8_t *p;
    size_t n;
    uint8_t u8() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    int16_t i16() { return (int16_t)(u8() | u8() << 8); }
    // The next `want` bytes (fewer at the end).
    const uint8_t *take(size_t want, size_t *got) {
        *got = std::min(want, n);
        // The pointer leads into the input itself and nothing is copied. It stays good for the
        // whole run, but only for the returned number of bytes.
        const uint8_t *q = p;
        p += *got;
        n -= *got;
        return q;
    }
};

// The pixels are borrowed from the input; null means there is no image to give.
struct Image {
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0;
};

// Gives the same image for whichever graphic is asked for, with rows packed so that the stride
// equals the width.
int fetch(void *user, Tk2GraphicIndex, const uint8_t **pixels, int32_t *w, int32_t *h,
          int32_t *stride) {
    const Image *im = static_cast<const Image *>(user);
    if (!im->pixels || im->w <= 0 || im->h <= 0) return -1;
    *pixels = im->pixels;
    *w = im->w, *h = im->h, *stride = im->w;
    return 0;
}
// An identity palette together with the hash of the identity palette. The layers filled in by hand
// below carry the same hash as their colour word, so the two agree.
int palette(void *, Tk2GraphicIndex, uint8_t map[16], uint32_t *check) {
    for (int k = 0; k < 16; ++k) map[k] = (uint8_t)k;
    *check = tk2_v1_weather_environment_identity_palette_hash();
    return 0;
}

// The synthetic weather set once, with where its texts, images and rect
// table lie; a run XORs the input over them and undoes it afterwards.
struct Base {
    std::vector<uint8_t> file;
    // Offset and length of each alterable entry. Offsets into the file are kept because the loader
    // that found the entries is freed at the end of the constructor.
    std::vector<std::pair<size_t, size_t>> regions;
    // If the set does not load or an entry is missing or empty, it simply adds no region, and
    // apply then has less to alter.
    Base() {
        gktest::Tk2WeatherGraphics w;
        file = w.bytes();
        Tk2GdatLoader l;
        if (tk2_v1_asset_loader_init(&l, file.data(), file.size()) != 0) return;
        auto add = [&](int category, int index, int type, int sub) {
            uint64_t n = 0;
            const uint8_t *p = tk2_v1_query_gdat_entry_data_ptr(&l, category, index, type, sub, &n);
            if (p && n) regions.emplace_back((size_t)(p - file.data()), (size_t)n);
        };
        // This entry is the rect table that is fetched again below and handed to the renderer
        // receipt.
        add(1, 0, 4, 0);
        // Two entries for each of the nine kinds, so there are at most 19 regions with the rect
        // table. Their order here decides which input byte falls on which entry.
        for (int kind = 100; kind <= 108; ++kind) {
            add(23, w.set, 5, kind);
            add(23, w.set, 1, kind);
        }
        tk2_v1_asset_loader_free(&l);
    }
    // XORs the bytes over the regions in order and returns how many were used. With regions of 6
    // and 10 bytes, 8 input bytes cover the first and two of the second and 8 is returned; 20
    // input bytes return 16. A second call with the same bytes and that count restores the file,
    // as 0x41 ^ 0x0F is 0x4E and 0x4E ^ 0x0F is 0x41 again.
    size_t apply(const uint8_t *bytes, size_t n) {
        size_t k = 0;
        for (const auto &r : regions)
            for (size_t i = 0; i < r.second && k < n; ++i) file[r.first + i] ^= bytes[k++];
        return k;
    }
};

}  // namespace

// Takes the small fixed parts first and leaves all remaining bytes for altering the graphics file.
// The altered file outlives the run, so no return may come between the two calls of apply, or the
// next input would start from a changed set and its result could not be repeated.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Cursor c{data, size};
    static std::vector<uint8_t> target(320 * 200);

    // Command texts.
    size_t text_size = 0;
    const uint8_t *text = c.take(c.u8(), &text_size);
    const std::vector<uint8_t> text_copy(text, text + text_size);  // exact bounds for ASan
    int found = 0;
    int32_t value = 0;
    tk2_v1_weather_cmdstr_query(text_copy.data(), text_copy.size(), "cd", &found, &value);
    tk2_v1_weather_cmdstr_query(text_copy.data(), text_copy.size(), "fw", &found, &value);

    // A rect table and a command that names one of its rects.
    size_t table_size = 0;
    // Asks for a multiple of four, at most 1020 bytes. Near the end of the input the table is cut
    // short, so its size may be any number.
    const uint8_t *t = c.take((size_t)c.u8() * 4, &table_size);
    const std::vector<uint8_t> table(t, t + table_size);
    auto command = std::make_unique<Tk2WeatherCommand>();
    // Borrowed from text_copy, which lives until the function returns.
    command->text = text_copy.data();
    command->rect_number = (uint16_t)c.i16();
    Tk2WeatherDestination destination;
    tk2_v1_weather_gdat_destination_clip(table.data(), table.size(), command.get(), &destination);
    int16_t row[4];
    tk2_weather_rect_raw(table.data(), table.size(), c.i16(), row);

    // The position and layers the runtime would choose.
    Tk2WeatherPosition position{};
    position.facing = c.u8();
    for (uint16_t &w : position.words) w = (uint16_t)c.i16();
    position.flags = (uint16_t)c.i16();
    position.tick = (uint16_t)c.i16();
    position.fallback = c.u8();
    position.scaled = c.u8() & 1;
    position.x_offset = c.i16();
    position.y_offset = c.i16();
    position.y_offset_6001 = c.i16();
    position.y_offset_part = c.i16();
    Tk2WeatherLayerCommand layers[3];
    for (Tk2WeatherLayerCommand &l : layers) {
        // Mostly what the set's commands ask for, so that plans get made.
        const bool own = c.u8() < 200;
        // Always 100 to 108. The plans below index the set's commands with kind - 100 and rely on
        // this range.
        l.kind = (uint8_t)(100 + c.u8() % 9);
        l.flip = own ? gktest::Tk2WeatherGraphics::flip_of(l.kind) : c.u8();
        l.rect_number = own ? gktest::Tk2WeatherGraphics::rect_of(l.kind) : (uint16_t)c.i16();
        l.x = c.i16();
        l.y = c.i16();
        // A layer that follows the set gets a scale from 1 to 64; the others may also have a scale
        // of 0.
        l.scale_h = own ? (uint8_t)(1 + c.u8() % 64) : c.u8();
        l.scale_v = own ? (uint8_t)(1 + c.u8() % 64) : c.u8();
    }
    const int wanted = c.u8();
    const int set_id = wanted < 200 ? 3 : wanted;
    // From 0 to 3, never more than the three layers and environments made here.
    const int layer_count = c.u8() % 4;
    Image image;
    size_t image_size = 0;
    image.w = 1 + c.u8() % 64;
    image.h = 1 + c.u8() % 32;
    image.pixels = c.take((size_t)image.w * image.h, &image_size);
    // An image cut short by the end of the input is dropped, since its width and height would let
    // a reader run past the bytes. The fetch callback then answers -1.
    if (image_size < (size_t)image.w * image.h) image.pixels = nullptr;

    // The rest alters the weather set's graphics file.
    static Base base;
    std::vector<uint8_t> &file = base.file;
    // The cursor is not moved on, so the same bytes are still at c.p for the undo at the end.
    const size_t altered = base.apply(c.p, c.n);
    Tk2GdatLoader loader;
    // If the altered file no longer loads, everything in this block is skipped, but the undo after
    // it still runs.
    if (tk2_v1_asset_loader_init(&loader, file.data(), file.size()) == 0) {
        auto set = std::make_unique<Tk2WeatherSetReceipt>();
        tk2_v1_weather_gdat_receipt(&loader, set_id, set.get());
        for (int kind = 100; kind <= 108; ++kind) {
            tk2_v1_weather_gdat_command_receipt(&loader, set_id, kind, command.get());
            uint8_t map[16];
            uint32_t hash = 0;
            tk2_v1_weather_environment_asset_palette_fetch(&loader, set_id, kind, map, &hash);
        }
        Tk2WeatherOverlayPlan overlay;
        tk2_v1_weather_gdat_overlay_plan(set.get(), position.tick & 255, position.fallback,
                                         &overlay);
        uint8_t plain[TK2_WEATHER_TEXT_MAX];
        uint32_t plain_size = 0, plain_hash = 0;
        // The text is cut to the size of the output buffer before it is decoded.
        tk2_weather_decode_command_text(&loader, text_copy.data(),
                                        std::min<size_t>(text_copy.size(), TK2_WEATHER_TEXT_MAX),
                                        plain, &plain_size, &plain_hash);

        Tk2DistantEnvironment env[3];
        for (int i = 0; i < 3; ++i) {
            tk2_v1_weather_distant_environment_receipt(set.get(), layers[i].kind, i, &layers[i],
                                                       &env[i]);
            Tk2WeatherLayerPlan plan;
            const Tk2WeatherCommand &k = set->commands[layers[i].kind - 100];
            // Both ways of making a plan are run on the same command, first with the input's own
            // layer and then without it. The second writes over the first; neither result is
            // compared.
            tk2_weather_gdat_draw_plan_from_raw(&k, &layers[i], &position, &plan);
            tk2_v1_weather_gdat_draw_plan(&k, &position, &plan);
        }
        Tk2Weather weather;
        tk2_v1_weather_init(&weather);
        tk2_v1_weather_set(&weather, position.facing & 3);
        // Wraps the tick into 0 to 1439, so a tick of 3000 gives 120.
        weather.time_of_day = position.tick % 1440;
        Tk2WeatherRestoredState restored;
        tk2_v1_weather_restored_state_receipt(&weather, &restored);
        auto receipt = std::make_unique<Tk2WeatherRendererReceipt>();
        uint64_t own_size = 0;
        // Points into the altered file, so it must be used before the undo.
        const uint8_t *own_table =
            tk2_v1_query_gdat_entry_data_ptr(&loader, 1, 0, 4, 0, &own_size);
        tk2_v1_weather_gdat_renderer_receipt(&restored, set.get(), env, layer_count, &position,
                                             own_table, own_size, receipt.get());
        Tk2WeatherTimerSchedule schedule;
        tk2_v1_weather_set_timer_weather_receipt(1, position.tick, &schedule);
        Tk2WeatherOutdoorReceipt outdoor;
        tk2_v1_weather_gdat_outdoor_m11_receipt(set.get(), receipt.get(), &schedule, &outdoor);

        // The pass over a receipt whose layers may be anything at all.
        if (!receipt->ok) {
            // A refused receipt is filled in by hand and marked good, so the drawing pass is
            // reached with layers the planner would not have made.
            receipt->ok = 1;
            // Zero becomes one, so there is a layer to draw. All three plans are filled whatever
            // the count says.
            receipt->layer_count = layer_count ? layer_count : 1;
            for (int i = 0; i < 3; ++i) {
                Tk2WeatherLayerPlan &p = receipt->plans[i];
                p.valid = 1;
                p.kind = layers[i].kind;
                p.flip = layers[i].flip;
                p.scale_h = layers[i].scale_h;
                p.scale_v = layers[i].scale_v;
                p.x = layers[i].x;
                p.y = layers[i].y;
                // Size, pixel count and hash are those of the image that fetch hands out, so the
                // layer matches its picture and only its placement, flip and scale are arbitrary.
                p.box[2] = (int16_t)image.w;
                p.box[3] = (int16_t)image.h;
                p.pixel_count = (uint32_t)(image.w * image.h);
                p.pixel_hash = image.pixels ? tk2_v1_weather_pixels_hash(image.pixels, image.w,
                                                                         image.h, image.w)
                                            : 1;
                p.colour_word = tk2_v1_weather_environment_identity_palette_hash();
                p.command_check = 1;
                Tk2WeatherDestination &d = receipt->destinations[i];
                d.ok = 1;
                // Any signed 16-bit values, so the destination may lie off the screen or have a
                // zero or negative size.
                d.x = position.x_offset;
                d.y = position.y_offset;
                d.width = position.y_offset_6001;
                d.height = position.y_offset_part;
            }
        }
        std::unique_ptr<Tk2Viewport> v(new Tk2Viewport());
        tk2_v1_viewport_init(v.get(), target.data(), 320);
        tk2_v1_viewport_set_outdoor(v.get(), 1);
        tk2_v1_viewport_set_source_materials_required(v.get(), position.fallback & 2);
        tk2_v1_viewport_set_asset_provider(v.get(), fetch, &image);
        tk2_v1_viewport_set_asset_palette_provider(v.get(), palette, &image);
        tk2_v1_viewport_set_gdat_weather_renderer_receipt(v.get(), set_id, receipt.get());
        tk2_v1_render_weather_overlay(v.get());
        tk2_v1_asset_loader_free(&loader);
    }
    // Undoes the alteration with the count from the first call. It stands outside the block above
    // so that it also runs when the load failed.
    base.apply(c.p, altered);
    return 0;
}
