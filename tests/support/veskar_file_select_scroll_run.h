// The file-select screen's scroll as a captured run gives it, of our own
// making: the scroll driver's code snapshot (logical 0x4000 to 0x7FFF) with
// its three routines among filler, the RAM snapshot (logical 0x2000 to
// 0x3FFF) with the scroll variables as frame 8,580 leaves them, and the
// scroll RAM and scroll control traces of the screen's two scroll phases.
// Each snapshot's FNV-1a 32 is met through its last eight bytes, which no
// check reads. Besides the writes the driver's binder checks one by one,
// the traces hold stores of our own: after the RAM trace's reset at frame
// 10,310, between the control trace's two phases and after its last.
//
//   const gktest::veskar::FileSelectScrollRun &s = gktest::veskar::file_select_scroll_run();
#pragma once
#include <cstdint>
#include <string>

namespace gktest::veskar {

struct FileSelectScrollRun {
    std::string code;  // 16,384 bytes
    std::string ram;   // 8,192 bytes
    std::string scroll_ram_trace, scroll_control_trace;
};

// Built once per process.
const FileSelectScrollRun &file_select_scroll_run();

// A scroll write line of either trace ("file_select_scroll_ram_write" or
// "file_select_scroll_control_write") with its line feed; the writer's
// physical address is the writer's + 0x100000, and a, x and y are of our
// own choosing.
std::string scroll_write_line(const std::string &kind, uint32_t sequence, uint32_t frame,
                              uint32_t logical, uint32_t physical, uint32_t old, uint32_t value,
                              uint32_t writer);

}  // namespace gktest::veskar
