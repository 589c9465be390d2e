// The automap and the minimap: the run remembers every square the party
// stood on (32 levels x 32 x 32, never cleared during a run), the minimap
// draws the explored part of the party's level into a corner of the game
// frame, and a level's automap can be exported as a 24-bit BMP picture.
//
// The minimap is drawn only over titles that have no map of their own in
// the frame (game kinds 3 and above); every pixel write is clipped.
#pragma once
#include <cstdint>

#include "gameview/game_view_m11.h"
#include "gameview/qol_runtime_m11.h"

enum : int32_t {
    TK1_AUTOMAP_LEVELS = 32,
    TK1_AUTOMAP_SIDE = 32,
    TK1_AUTOMAP_SQUARE_PIXELS = 8,
    TK1_AUTOMAP_MARGIN_PIXELS = 4,
    TK1_AUTOMAP_PATH_MAX = 1024,  // paths of this length or more are refused
};

// Records the party's square while the view is active and the automap on;
// squares and levels outside 0-31 are not recorded.
void TK1_V1_AutoMap_RecordVisitPc34Compat(const M11GameView *view);
void tk1_v1_automap_record_visit_facts(const M11QolViewFacts *facts);

// Draws the minimap overlay into an indexed frame.
void TK1_V1_Minimap_RenderPc34Compat(const M11GameView *view, uint8_t *frame, int width, int height);
void tk1_v1_minimap_render_facts(const M11QolViewFacts *facts, uint8_t *frame, int width, int height);

// Writes the level's automap to path as a 24-bit BMP (the name is the
// original's; the file is a BMP). Folders of the path are created; the
// picture is written through a temporary file, so a failure never leaves
// a partial file. 1 on success, 0 on failure.
int TK1_V1_AutoMap_ExportPNGPc34Compat(const M11GameView *view, int32_t level, const char *path);
int tk1_v1_automap_export_facts(const M11QolViewFacts *facts, int32_t level, const char *path);
// The party's level to "$HOME/.glimmerak/maps/tk1-level-NN.bmp" ("." for a
// missing home folder). 1 on success.
int TK1_V1_AutoMap_ExportCurrentLevelPc34Compat(const M11GameView *view);
int tk1_v1_automap_export_current_level_facts(const M11QolViewFacts *facts);
