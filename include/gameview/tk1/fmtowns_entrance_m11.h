// Game view: title A's FM Towns entrance view, the corridor before the
// entrance doors (floor, ceiling and side walls) drawn from the edition's
// own layout pictures, for the host's entrance transition to lay behind
// the doors.
#pragma once
#include <cstddef>
#include <cstdint>

struct M11GameView;

// What a render drew, and where the 224 x 136 view sits on the 320 x 200
// screen.
struct M11Tk1FmtownsEntranceInfo {
    int32_t valid;
    uint32_t requested;       // pieces asked for: bit 0 floor, 1 ceiling, 2 + (graphic - 93) a wall
    uint32_t loaded;          // pieces drawn
    uint32_t missing;         // asked for and not drawn
    uint32_t source_records;  // bit k: layout picture 75 + k used
    uint32_t raster_fnv1a;    // of the 224 x 136 view
    int32_t aperture_x, aperture_y;
};

// The entrance view's width, height and the pitch it is drawn with.
inline constexpr int32_t M11_TK1_FMTOWNS_ENTRANCE_WIDTH = 224;
inline constexpr int32_t M11_TK1_FMTOWNS_ENTRANCE_HEIGHT = 136;

// Decodes layout pictures 75-76 and 84-89 through the view's asset loader
// (the graphic provider of the entrance renderer): 1 with the pixels, row
// stride the width; 0 for any other graphic or one that does not load.
int m11_tk1_fmtowns_entrance_graphic_provider(void *view, int16_t graphic, const uint8_t **pixels, int32_t *width,
                                              int32_t *height);

// Draws the entrance view into `buffer` (capacity bytes, rows `pitch`
// bytes apart, pitch at least 224) when the view runs the FM Towns edition
// natively with its graphics loaded. 1 with the info filled (valid set and
// nothing missing); 0 with the info cleared when the view cannot draw it,
// or filled but not valid when a picture is missing or the wrong size.
int M11_GameView_RenderTk1FmtownsEntranceC255(M11GameView *view, uint8_t *buffer, size_t capacity, int32_t pitch,
                                              M11Tk1FmtownsEntranceInfo *out);

// Loads the FM Towns edition's menu font (768 bytes of its picture
// library) into the view, from the library copy the view holds, else from
// the file its asset loader was opened on. 1 when the font is (or already
// was) loaded; 0 for another edition or a library without the font.
int M11_GameView_LoadTk1FmtownsMenuFontIfAvailable(M11GameView *view);
