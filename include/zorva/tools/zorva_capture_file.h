// The one writer of title E's capture files: a whole key=value text goes to
// a temporary file beside the destination (the core writer's own unique
// name, never a fixed one a stale or foreign file could hold), is flushed
// and synchronised, and replaces the destination only when every step went
// well; on a failure the temporary file is removed and an existing
// destination keeps its bytes.
#pragma once
#include <cstddef>

// The temporary names the capture files were specified with: "<path>.tmp"
// for the engine's files, "<path>.tmp.<pid>" for the structure-3 targets.
enum : int {
    ZORVA_CAPTURE_TEMP_PLAIN = 0,
    ZORVA_CAPTURE_TEMP_WITH_PID = 1,
};

// 1 when the path is non-empty and its specified temporary name stays
// under 1,024 bytes (the limit the files' readers were built for), else 0.
int zorva_v1_capture_path_fits(const char *path, int temp_form);

// 1 when the text was written whole and moved over the destination; 0 for
// an empty text, a path that does not fit, or any failed step.
int zorva_v1_capture_write_text(const char *path, int temp_form, const char *text, size_t length);
