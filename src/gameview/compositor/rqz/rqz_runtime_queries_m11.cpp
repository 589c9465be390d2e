/*
 * Holds one process-wide query table, whose address stays valid across a reset.
 */
#include "gameview/compositor/rqz/rqz_runtime_queries_m11.h"

namespace {
M11RqzRuntimeQueries g_queries{};
}

M11RqzRuntimeQueries *m11_rqz_runtime_queries(void) { return &g_queries; }

void m11_rqz_runtime_queries_reset(void) { g_queries = M11RqzRuntimeQueries{}; }
