// A capture's VDC state file: its text form, the registers the replay needs
// and the screen and map sizes they give, and the checked load into the
// viewport. Also the files' identity hash (FNV-1a 32).
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/view/veskar_vp.h"

struct VeskarV1VdcState {
    uint16_t bxr, byr, mwr, hsr, hdr, vsr, vdr, vcr, cr;
    uint16_t bat_width, bat_height;  // cells
    uint16_t screen_width, screen_height;
    // The frame at which a file-select capture took the state, when its
    // file names one.
    uint8_t has_frame_end;
    uint32_t frame_end;
};

// Parses the text: the line "GLIMMERAK_VESKAR_VDC_STATE_V1", one line
// "vdc=0 bxr=%x byr=%x mwr=%x hsr=%x hdr=%x vsr=%x vdr=%x vcr=%x cr=%x"
// and at most one "snapshot_frame_end=%u", in any order, each line ending at
// a line feed (the last may lack it) and matching as a whole, the values in
// the plain lower-case form; then derives the sizes. 0, or -1 for a missing
// or repeated line, any other line (an empty one, trailing blanks or a
// carriage return among them), a zero byte, a register above 0xFFFF, or a
// scroll or line count out of range.
int veskar_v1_vdc_state_parse(const char *text, size_t size, VeskarV1VdcState *out);
// The capture's form of the same text, as the viewport reads it: line 1
// exactly the magic (a carriage return before its line feed allowed), line
// 2 "vdc=0 bxr=%4x byr=%4x mwr=%4x hsr=%4x hdr=%4x vsr=%4x vdr=%4x vcr=%4x
// cr=%4x" with all nine values, then only blanks, tabs, carriage returns
// and line feeds to the end; the same range checks and sizes. 0 or -1.
int veskar_v1_vdc_state_parse_capture(const char *text, size_t size, VeskarV1VdcState *out);
// 1 when the state describes the game's screen: a 64x64 map, 320 pixels by
// 200 lines.
int veskar_v1_vdc_state_is_game_screen(const VeskarV1VdcState *state);
// FNV-1a 32 of a file's bytes; 0 when it cannot be opened or read.
uint32_t veskar_vram_trace_fnv1a_file(const char *path);
// The file must have the expected identity (non-zero) and parse; its
// registers and sizes go into the viewport, which takes the state only for
// the game's screen. 0, or -1 (the sizes stay in place on a refused screen).
int veskar_v1_vdc_state_load_verified(VeskarVp *vp, const char *path, uint32_t expected_fnv1a);
