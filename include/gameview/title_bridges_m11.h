// Game view: the bridges of titles B to E: the questions the input
// dispatch asks about their runtimes.
// 
// The runtimes are not built yet: no engine is up, no game is prepared and no
// start-up screen blocks input; every question answers 0.
#pragma once
#include <cstdint>

struct M11GameView;

// 1 while title C's new-game preselection screen takes the input.
int m11_tk2_preselection_input_active(const M11GameView *view);
// 1 while one of title C's intro movies plays or its FM Towns menu is not
// ready for input.
int m11_tk2_intro_blocks_input(const M11GameView *view);
// 1 when a title C game is prepared.
int m11_tk2_game_prepared(const M11GameView *view);
// 1 when title E's engine is up.
int m11_zorva_engine_ready(const M11GameView *view);
// 1 while title B's Atari ST title animation runs (until its hand-off).
int m11_rqz_atari_title_animation_active(const M11GameView *view);
