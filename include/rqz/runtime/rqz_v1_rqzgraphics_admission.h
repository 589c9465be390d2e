// Whether a resumed rqzwin game accepts the cached graphics file's plan:
// the save's extended metadata names the file it was played with.
#pragma once

struct RqzV1Runtime;
struct RqzV1RqzgraphicsRuntimePlan;
struct RqzV1RqzwinGraphicsSignature;

// 0 when the runtime has the extended metadata, the plan is ready with its
// cache and a 32-digit MD5 text, and the signature gate accepts that text
// against the metadata's words (features offsets 88 and 92), the save's
// file signature 0 and its debugging-data word; -1 otherwise.
int rqz_v1_runtime_admit_rqzwin_rqzgraphics_plan(const RqzV1Runtime *runtime, const RqzV1RqzgraphicsRuntimePlan *plan,
                                                 RqzV1RqzwinGraphicsSignature *out);
