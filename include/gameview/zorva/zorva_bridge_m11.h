// Title E's start and resume in the game view. The engine and its start-up
// screens belong to title E's own launcher code, which does not boot here
// yet: a start reports why title E cannot run from the given media (data
// missing, or a level that did not load) and leaves the view not running,
// and a resume needs an engine that is running.
#pragma once

struct M11GameView;

// Resets the view, then boots title E from a data folder or disc image.
// 1 when the engine runs. When the boot fails the status is "ZORVA
// STARTUP" with "ZORVA LEVEL ERROR" for a disc image (".cue", ".iso" or
// ".bin", other than a file named "TK.BIN") or a folder holding "TK.BIN" or
// "SEGADATA.BIN", and "ZORVA DATA ERROR" for a folder holding neither; the
// same text is logged as "T0: ..." and the view is left with kind 0.
int M11_GameView_StartZorva(M11GameView *view, const char *path, int debug);
// Resumes a title E save into the running engine: 1 when resumed. Without a
// path or an engine: 0, nothing shown.
int m11_zorva_resume_from_save_path(M11GameView *view, const char *save_path);
// The start-up screens' load-save callback: the resume above.
int m11_zorva_startup_load_save_callback(void *view, const char *save_path);
