// Title B's quick save and quick load (F5 and F9) on the game view: the
// running game written whole in title B's own save format at the quick-save
// path, and read back into the runtime only once the whole file has been
// proven. Every form of the title saves this way, a new game as well as a
// resumed one. Results 1 done, 0 refused with the status line saying why.
#pragma once

#include <cstddef>
#include <cstdint>

struct M11GameView;

int m11_rqz_quicksave(M11GameView *view);
int m11_rqz_quickload(M11GameView *view);
// The edition variant the view's title B game runs, 0 when unknown: the
// quick-save file is named after it.
uint32_t m11_rqz_quicksave_variant(const M11GameView *view);
// The quick-save path every title B edition shared before each had its own
// (the environment's path when set): 1 when it fits.
int m11_rqz_shared_quicksave_path(const M11GameView *view, char *buffer, size_t size);
// The FM Towns editions' own save, the file their champion editor loads
// and writes: the environment's quick-save path when set, else
// "saves/rqz/fmtowns/RQZGAME.DAT" in the per-user data folder. 1 when it
// fits the buffer, else 0 with an empty buffer.
int m11_rqz_fmtowns_native_save_path(char *buffer, size_t size);
