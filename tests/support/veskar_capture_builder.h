// A synthetic capture bundle of title D's video state, all of our own
// content: VRAM with our own tiles under a 64x64 background map and a few
// sprite cells, colour tables, the VDC state of the game's 320x200 screen,
// a sprite table (plain, double-width and flipped, behind the background,
// tall), the VDC I/O trace that writes every non-zero VRAM word through the
// ports and ends with its boundary, and input and transition files.
#pragma once
#include <cstdint>
#include <string>

namespace gktest::veskar {

struct CaptureBundle {
    std::string vram, vce, vdc_state, sat, vdc_io, input, transition;
};

CaptureBundle capture_bundle();
// Writes the seven files as "trace.vram", "trace.vce", "trace.vdc-state",
// "trace.sat", "trace.vdc-io", "trace.input" and "trace.transition",
// making the folder when it is missing.
bool write_capture_bundle(const std::string &dir, const CaptureBundle &bundle);

}  // namespace gktest::veskar

namespace gktest::veskar {

// FNV-1a 32 of a file's bytes, as the capture tables name files.
uint32_t capture_fnv1a(const std::string &bytes);
// The test catalogue's statements that make the bundle known: its capture
// row (with the trace's write and word counts), its input row and its
// VRAM/VCE pair.
std::string capture_catalogue_statements(const CaptureBundle &bundle);

}  // namespace gktest::veskar
