// The test-side painter of dungeon-view goldens: it builds the frame a
// golden should hold from the view's layout (where the ceiling, the floor
// and each wall stand) and from the synthetic pictures as the graphics
// builder made them, without the program's drawers or its picture decoder.
// A golden test checks the stored golden against the painter's frame as
// well as against the drawers' output, so rewriting goldens cannot take in
// a drawer's fault.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/png_image.h"

namespace gktest {

struct PainterPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Synthetic PC picture `item` as the graphics builder wrote it.
PainterPicture painter_pc_picture(int item);

class ViewPainter {
public:
    ViewPainter() : frame_(320u * 200u, 0) {}
    std::vector<uint8_t> &frame() { return frame_; }

    // Copies w x h pixels from (sx, sy) of the picture to frame (x, y),
    // reading each row right to left when mirrored (column w - 1 - k of the
    // rectangle), leaving out `transparent` unless it is negative; clipped
    // to the frame.
    void copy(const PainterPicture &p, int sx, int sy, int w, int h, int x, int y, bool mirrored,
              int transparent = -1);
    // Ceiling rows 0-38 to frame rows 33-71 and floor rows 0-96 to frame
    // rows 72-168, columns 0-223, each row mirrored when `mirrored`.
    void background(const PainterPicture &ceiling, const PainterPicture &floor, bool mirrored);

private:
    std::vector<uint8_t> frame_;
};

// FNV-1a over a rectangle of a 320-wide frame, row by row.
uint32_t painter_rect_fnv1a(const std::vector<uint8_t> &frame, int x, int y, int w, int h);

// A 320x200 view frame as the picture a golden holds (title A's brightest
// dungeon palette).
Image view_frame_image(const std::vector<uint8_t> &frame);
// Fails the test unless the stored golden tests/goldens/<name>.png holds
// exactly the painter's frame.
void expect_golden_is_painted(const std::string &name, const std::vector<uint8_t> &painted);

}  // namespace gktest
