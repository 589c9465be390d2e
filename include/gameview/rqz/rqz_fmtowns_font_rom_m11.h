// The FM Towns font ROM for title B's Japanese text: the game view keeps
// one 262,144-byte image, read from the file GLIMMERAK_FMTOWNS_FONT_ROM
// names, installs it in the font ROM shim and binds the shim as the
// process's FM Towns BIOS host.
#pragma once

struct M11GameView;

// 1 at once when a BIOS host is bound, or when the shim already holds a
// ROM (the shim is then bound). Otherwise the named file must be exactly
// 262,144 bytes: installed, it replaces (and frees) the image the view kept
// before, and the shim is bound: 1. Any failure keeps nothing: 0.
int m11_rqz_bind_fmtowns_font_rom(M11GameView *view);
// Unloads the view's image from the shim (unbinding the shim when bound)
// and frees it.
void m11_rqz_release_fmtowns_font_rom(M11GameView *view);
