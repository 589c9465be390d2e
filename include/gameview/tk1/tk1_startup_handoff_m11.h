// Title A's start-up hand-off, the host's half: applying the receipts the
// start-up sequences describe their decisions in (runtime start, graphics
// bind, launch path, and, once the entrance sequence has run, the runtime
// hand-off with its party placement), and the media readers title A's
// start needs (the big-endian dungeon form, the object-name table, the
// original font, the sensor edition policy).
#pragma once
#include <cstddef>
#include <cstdint>

#include "gameview/game_view_m11.h"
#include "tk1/startup/tk1_startup_receipts.h"

int m11_apply_tk1_startup_runtime_start_receipt(M11GameView *view,
                                                const Tk1V1RuntimeStartReceipt *receipt);
// Binds the graphics source (when not bound or another file), its sounds and
// song, the object names and the font. `edition_md5` (may be null) must be
// the graphics file's digest when given.
int m11_apply_tk1_startup_graphics_bind_receipt(M11GameView *view,
                                                const Tk1V1GraphicsBindReceipt *receipt,
                                                const char *edition_md5, int fmtowns);
// Sets the intro flags for the view's game id and the route.
void m11_apply_tk1_startup_launch_path_receipt(M11GameView *view, int32_t route);

// After the entrance sequence: 1 when applied (the party placed once).
int M11_GameView_ApplyTk1StartupRuntimeHandoff(M11GameView *view,
                                               const Tk1V1RuntimeHandoffReceipt *receipt);
int M11_GameView_ApplyTk1StartupF0267PartyPlacement(M11GameView *view,
                                                    const Tk1V1RuntimeHandoffReceipt *receipt);
// 1 when the view runs "tk1" with its intro bypassed.
int M11_GameView_Tk1StartupIntroBypassed(const M11GameView *view);

void m11_bind_tk1_sensor_edition_policy(M11GameView *view, const char *graphics_md5);
int m11_tk1_bind_original_font(M11GameView *view);
void m11_tk1_load_object_names_m564(M11GameView *view);
// Splits an object-name item into `rows` rows of `row_size` bytes: names end
// at a 0 byte (a trailing byte 1 dropped) unless some byte has bit 7 set,
// which then marks each name's last character. 1 only when all `rows`
// names were complete and none was longer than row_size - 1.
int m11_tk1_split_object_names(const uint8_t *bytes, size_t size, char *table, int32_t rows,
                               int32_t row_size);
// The same over a PC-layout graphics file in memory: item 694, else 556
// (LZW-coded or stored). 1 with every row filled; else the table is empty.
int m11_tk1_object_names_from_graphics_bytes(const uint8_t *bytes, size_t size, char *table, int32_t rows,
                                             int32_t row_size);

// The Atari ST and Amiga dungeon file made little-endian, with its 16-bit
// byte sum appended. Replaces *bytes (grown by 2) on success; on failure the
// bytes may be partly converted and stay the caller's.
int M11_GameView_NormalizeTk1BigEndianDungeon(uint8_t **bytes, size_t *size);
// 1 when the bytes are the PC 3.4 or an FM Towns original dungeon file.
int tk1_v1_dungeon_is_pc_towns_original_bytes(const uint8_t *bytes, size_t size);

// The compressed dungeon container (81 04, expanded size big-endian at 2):
// 1 with the expanded bytes (owned by the caller), 0 when they cannot be
// expanded; a declared size of 0, 1 or above 1 MiB is refused before
// anything is allocated. `declared` gets the declared size.
int m11_tk1_expand_compressed_dungeon(const uint8_t *bytes, size_t size, uint8_t **out,
                                      size_t *out_size, size_t *declared);

// The FM Towns release kept as a zip of its CD image: the archive's first
// ".cue" member names the image member, whose ISO 9660 volume holds
// `member` (a disc path such as "DATA/GRAPHICS.DAT", any case). 1 with the
// file's bytes (owned by the caller); 0 with both outputs cleared.
int m11_tk1_fmtowns_read_archive_member(const char *archive, const char *member, uint8_t **out,
                                        size_t *out_size);
// The FM Towns start-up receipt from such an archive: "AUTOEXEC.BAT", the
// game program ("JTK.EXP" when `japanese`, else "ETK.EXP"), "TMENU.EXP",
// "TMENU.ICN" and "TMENU.INF" must all be on the disc. 1 when built.
int m11_tk1_fmtowns_startup_from_archive(const char *archive, int japanese, Tk1FmtownsStartupReceipt *receipt);
