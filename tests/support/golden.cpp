/*
 * Compares a picture with its stored PNG and decides between a match, a rewrite and a failure with
 * pictures to look at. matches_golden turns the result of check_golden into a gtest answer;
 * check_golden reads the golden, settles kind and size, and only then counts pixels. One pixel
 * test serves both the count and the difference picture, so they mark the same pixels. The global
 * g_rewrite_goldens is read whenever default options are made, so it has to be set before the
 * first check.
 */
#include "support/golden.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "support/test_support.h"

namespace gktest {

// Set by the test main from GK_REWRITE_GOLDENS before it clears the
// environment.
bool g_rewrite_goldens = false;

namespace {

// The first_ fields are filled only when count is above 0; the coordinates are -1 otherwise.
struct Difference {
    uint64_t count = 0;
    int first_x = -1, first_y = -1;
    std::string first_golden, first_actual;
};

std::string describe(const Image &im, size_t i) {
    if (im.kind == Image::Kind::Indexed) return std::to_string(im.pixels[i]);
    const uint8_t *p = &im.pixels[i * 4];
    // Built piece by piece: g++ 12 at -O3 takes a text put before a number's
    // for an overlapping copy.
    std::string text = "(";
    for (int c = 0; c < 3; ++c) text += (c ? ", " : "") + std::to_string(p[c]);
    return text + ")";
}

// Indexed pixels compare by palette number and ignore `channel`. For RGBA a difference equal to
// `channel` still matches: with 2, 100 against 102 passes and 103 does not. Alpha is not compared.
bool pixel_differs(const Image &golden, const Image &actual, size_t i, int channel) {
    if (golden.kind == Image::Kind::Indexed) return golden.pixels[i] != actual.pixels[i];
    for (int c = 0; c < 3; ++c) {
        if (std::abs((int)golden.pixels[i * 4 + (size_t)c] - (int)actual.pixels[i * 4 + (size_t)c]) > channel) {
            return true;
        }
    }
    return false;
}

// Both pictures must have the same kind and size, since the golden's alone set the loop and the
// indexing; check_golden sees to that first.
Difference compare(const Image &golden, const Image &actual, int channel) {
    Difference d;
    const size_t n = (size_t)golden.width * (size_t)golden.height;
    for (size_t i = 0; i < n; ++i) {
        if (!pixel_differs(golden, actual, i, channel)) continue;
        if (d.count++ == 0) {
            // Pixels run row by row: at width 320, i = 645 is x 5, y 2.
            d.first_x = (int)(i % (size_t)golden.width);
            d.first_y = (int)(i / (size_t)golden.width);
            d.first_golden = describe(golden, i);
            d.first_actual = describe(actual, i);
        }
    }
    return d;
}

// The colour a pixel shows: through the palette for indexed pictures.
void colour_of(const Image &im, size_t i, uint8_t rgb[3]) {
    if (im.kind == Image::Kind::Indexed) {
        for (int c = 0; c < 3; ++c) rgb[c] = im.palette[(size_t)im.pixels[i] * 3 + (size_t)c];
    } else {
        for (int c = 0; c < 3; ++c) rgb[c] = im.pixels[i * 4 + (size_t)c];
    }
}

Image difference_picture(const Image &golden, const Image &actual, int channel) {
    Image d;
    d.kind = Image::Kind::Rgba;
    d.width = golden.width;
    d.height = golden.height;
    const size_t n = (size_t)d.width * (size_t)d.height;
    d.pixels.resize(n * 4);
    for (size_t i = 0; i < n; ++i) {
        uint8_t *p = &d.pixels[i * 4];
        if (pixel_differs(golden, actual, i, channel)) {
            p[0] = 255;
            p[1] = 0;
            p[2] = 0;
        } else {
            uint8_t rgb[3];
            colour_of(golden, i, rgb);
            // The weights add up to 100, so white stays 255 and a third of it is 85, dark enough
            // for the red pixels to stand out.
            const int grey = (rgb[0] * 30 + rgb[1] * 59 + rgb[2] * 11) / 100;
            p[0] = p[1] = p[2] = (uint8_t)(grey / 3);
        }
        p[3] = 255;
    }
    return d;
}

// Output files share one folder, so "tk1/hall" becomes "tk1-hall" and needs no subfolder.
std::string base_name(const std::string &name) {
    std::string b = name;
    for (char &c : b) {
        if (c == '/') c = '-';
    }
    return b;
}

}  // namespace

bool golden_rewrite_requested() { return g_rewrite_goldens; }

// The tolerance keeps its zeros, so by default no pixel may differ.
GoldenOptions golden_options() {
    GoldenOptions o;
    o.golden_dir = std::string(GK_SOURCE_DIR) + "/tests/goldens";
    o.output_dir = test_output_dir();
    o.rewrite = golden_rewrite_requested();
    return o;
}

GoldenResult check_golden(const std::string &name, const Image &actual) {
    return check_golden(name, actual, golden_options());
}

GoldenResult check_golden(const std::string &name, const Image &actual, const GoldenOptions &o) {
    GoldenResult r;
    r.golden_path = o.golden_dir + "/" + name + ".png";
    const std::string stem = o.output_dir + "/" + base_name(name);
    std::string error;
    auto write_actual = [&]() {
        std::error_code ec;
        std::filesystem::create_directories(o.output_dir, ec);
        r.actual_path = stem + ".actual.png";
        write_png(r.actual_path, actual, &error);
    };
    auto rewrite = [&](const std::string &what) {
        std::error_code ec;
        // A name may contain "/", so the golden's own folder may not exist yet. An error here is
        // left to the write below, whose failure keeps `passed` false.
        std::filesystem::create_directories(std::filesystem::path(r.golden_path).parent_path(), ec);
        if (!write_png(r.golden_path, actual, &error)) {
            r.message = "golden " + name + ": " + error;
            return;
        }
        r.passed = true;
        r.rewritten = true;
        r.message = "golden " + name + " " + what + " (" + r.golden_path + ")";
    };

    Image golden;
    // A missing and an unreadable golden take the same path; with rewriting on, both are written
    // anew.
    if (!read_png(r.golden_path, &golden, &error)) {
        if (o.rewrite) {
            rewrite("written");
            return r;
        }
        write_actual();
        r.message = "golden " + name + " cannot be read (" + error + "); the actual picture is " + r.actual_path +
                    "; run with GK_REWRITE_GOLDENS=1 to write it";
        return r;
    }
    // Has to come before compare. `differing` stays 0 on this path, so a caller must look at
    // `passed`, not at the count.
    if (golden.kind != actual.kind || golden.width != actual.width || golden.height != actual.height) {
        if (o.rewrite) {
            rewrite("rewritten (its kind or size changed)");
            return r;
        }
        write_actual();
        r.message = "golden " + name + " is " + std::to_string(golden.width) + "x" + std::to_string(golden.height) +
                    (golden.kind == Image::Kind::Indexed ? " indexed" : " RGBA") + ", the actual picture " +
                    std::to_string(actual.width) + "x" + std::to_string(actual.height) +
                    (actual.kind == Image::Kind::Indexed ? " indexed" : " RGBA") + "; wrote " + r.actual_path;
        return r;
    }
    const Difference d = compare(golden, actual, o.tolerance.channel);
    r.differing = d.count;
    r.first_x = d.first_x;
    r.first_y = d.first_y;
    // Tested before the rewrite switch: a picture within tolerance leaves the golden file as it
    // is. `differing` may be above 0 on a pass.
    if (d.count <= o.tolerance.pixels) {
        r.passed = true;
        r.message = "golden " + name + " matches";
        return r;
    }
    if (o.rewrite) {
        rewrite("rewritten: " + std::to_string(d.count) + " pixels changed");
        return r;
    }
    // Goes first because it creates the folder the difference picture is written to.
    write_actual();
    r.diff_path = stem + ".diff.png";
    write_png(r.diff_path, difference_picture(golden, actual, o.tolerance.channel), &error);
    r.message = "golden " + name + ": " + std::to_string(d.count) + " pixels differ (allowed " +
                std::to_string(o.tolerance.pixels) + "), the first at (" + std::to_string(d.first_x) + ", " +
                std::to_string(d.first_y) + "): golden " + d.first_golden + ", actual " + d.first_actual +
                "; wrote " + r.actual_path + " and " + r.diff_path;
    return r;
}

::testing::AssertionResult matches_golden(const std::string &name, const Image &actual, const GoldenOptions &o) {
    const GoldenResult r = check_golden(name, actual, o);
    if (!r.passed) return ::testing::AssertionFailure() << r.message;
    // A passing gtest assertion prints nothing, so the rewrite is announced here.
    if (r.rewritten) std::cout << "[ GOLDEN   ] " << r.message << std::endl;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult matches_golden(const std::string &name, const Image &actual) {
    return matches_golden(name, actual, golden_options());
}

}  // namespace gktest
