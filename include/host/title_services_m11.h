// The tables of operations through which a lower layer reaches what only a
// higher one knows, filled in one place: the path layer's question of what
// a running scan's folder listings say of a path (FspListedStatusOps,
// fsp_paths.h), the media scan's questions about
// title A's modern art pack (M12ModernAssetOps, asset_status_m12.h) and
// Apple IIGS installations (M12Tk1IigsOps, tk1_iigs_admission_m12.h), the
// audio host's title services (M11AudioTitleOps, audio_m11.h) and the title
// A world core's game-view services (Tk1GameViewWorldOps,
// tk1_game_view_ops.h). `main` fills them before anything else runs; so do
// the test programs, which run the same code. (The presentation modes'
// art-pack table and the quality-of-life hooks are filled by the run
// driver, which owns what they point at.)
#pragma once

// Fills every table above; calling it again changes nothing.
void M11_InstallTitleServices(void);
