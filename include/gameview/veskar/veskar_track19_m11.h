// Title D's Track 19 item-name bank found beside the player's disc at the
// start and bound into the held world, so dungeon 4's items carry the names
// of that second data track once its mapping onto Track 02 is proven.
#pragma once

struct M11GameView;

// Looks in the source path's folder (the dump's name, then the ISO's), then
// in the folder of a CUE sheet path ending in ".cue" (any case), then in the
// data folder; the first file the bank reader accepts is bound. Only the
// Japanese raw Track 02 digest and the two US ones select a bank. 1 when one
// was bound; 0 without a held world, a source path or a digest, for any
// other digest, or when no file is accepted (the world keeps no bank).
int m11_veskar_bind_track19_item_names(M11GameView *view, const char *data_folder, const char *source_path,
                                       const char *md5, const char *cue_path);
