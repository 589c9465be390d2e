#include "rqz_startup_pictures.h"

#include <algorithm>
#include <cstddef>

#include "graphics_dat_builder.h"

namespace gktest {

RqzPicture rqz_filled(int width, int height, uint8_t colour) {
    return RqzPicture{width, height, std::vector<uint8_t>((size_t)width * height, colour)};
}

RqzPicture rqz_title_picture(int height) {
    RqzPicture p = rqz_filled(320, height, 0);
    for (int y = 0; y < 153 && y < height; ++y)
        std::fill_n(p.pixels.begin() + (std::ptrdiff_t)y * 320, 320, (uint8_t)(y < 80 ? 1 : y < 137 ? 2 : 3));
    return p;
}

std::vector<uint8_t> rqz_byte_command_item(int width, int height, const std::vector<uint8_t> &pixels) {
    std::vector<uint8_t> out{(uint8_t)(width >> 8), (uint8_t)width, (uint8_t)(height >> 8), (uint8_t)height};
    size_t i = 0;
    while (i < pixels.size()) {
        const uint8_t c = pixels[i] & 15;
        size_t run = 1;
        while (i + run < pixels.size() && pixels[i + run] == pixels[i] && run < 65536) ++run;
        if (run <= 8) {
            out.push_back((uint8_t)((run - 1) << 4 | c));
        } else if (run - 1 < 256) {
            out.push_back((uint8_t)(0x80 | c));
            out.push_back((uint8_t)(run - 1));
        } else {
            out.push_back((uint8_t)(0xC0 | c));
            out.push_back((uint8_t)((run - 1) >> 8));
            out.push_back((uint8_t)(run - 1));
        }
        i += run;
    }
    return out;
}

RqzStartupPictures::RqzStartupPictures() {
    pictures[1] = rqz_title_picture();
    pictures[2] = rqz_filled(105, 161, 4);
    pictures[3] = rqz_filled(128, 161, 5);
    pictures[4] = rqz_filled(320, 200, 6);
    pictures[5] = rqz_filled(320, 200, 7);
    pictures[17] = rqz_filled(224, 136, 8);
    pictures[40] = rqz_filled(144, 73, 9);
}

std::vector<uint8_t> RqzStartupPictures::graphics_file() const {
    GraphicsDatBuilder builder(41);
    for (const auto &[graphic, p] : pictures) {
        GraphicsItem item;
        item.stored = rqz_byte_command_item(p.width, p.height, p.pixels);
        item.expanded = (uint16_t)item.stored.size();
        item.width = (uint16_t)p.width;
        item.height = (uint16_t)p.height;
        builder.set(graphic, item);
    }
    return builder.build();
}

std::string RqzStartupPictures::graphics_file_text() const {
    const std::vector<uint8_t> bytes = graphics_file();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace gktest
