// The face material validation and the two route gates.
#include "zorva/formats/zorva_face_gates.h"

#include <cstring>
#include <vector>

// Returns 1 only for a ready result; otherwise 0, with the reason in status. The checks run from
// input to source to bindings, and the first failing group decides the status.
int zorva_v1_dgn_face_material_validate(const ZorvaDgnFaceMaterialInput *in,
                                        ZorvaDgnFaceMaterialResult *result) {
    if (!result) return 0;
    std::memset(result, 0, sizeof *result);
    // Clears the result before storing the status, so a blocked result carries no other data.
    auto fail = [result](int status) {
        std::memset(result, 0, sizeof *result);
        result->status = status;
        return 0;
    };
    // The limit of 4096 bindings also bounds the vector allocated below.
    if (!in || !in->bytes || !in->copy || !in->bindings || in->size == 0 || in->copy_size == 0 ||
        in->binding_count <= 0 || in->binding_count > 4096 || in->texture_count <= 0 ||
        in->sequence_limit <= 0 || in->collected_count <= 0)
        return fail(ZORVA_FACE_MATERIAL_BLOCKED_INPUT);
    // The sizes are compared before memcmp, so it cannot read beyond the shorter buffer.
    if (in->source_kind != 1 || !in->copies_present || in->size != in->copy_size ||
        std::memcmp(in->bytes, in->copy, in->size) != 0 ||
        in->binding_count != in->collected_count || !in->geometry_ready ||
        !in->geometry_ready_again || in->draw_request || in->last_flag)
        return fail(ZORVA_FACE_MATERIAL_BLOCKED_SOURCE);
    std::vector<uint8_t> seen((size_t)in->binding_count, 0);
    int32_t statics = 0, animated = 0;
    for (int i = 0; i < in->binding_count; ++i) {
        const ZorvaFaceMaterialBinding &b = in->bindings[i];
        // The range test must precede the use of ordinal as an index. With as many bindings as
        // ordinals and no repeats, each ordinal from 0 to count - 1 appears exactly once: 2, 0, 1
        // passes and 0, 0, 1 is blocked.
        if (b.ordinal >= in->binding_count || seen[b.ordinal] ||
            b.material_index >= in->sequence_limit)
            return fail(ZORVA_FACE_MATERIAL_BLOCKED_BINDING);
        seen[b.ordinal] = 1;
        if (b.animated == 1)
            ++animated;
        else if (b.animated == 0 && b.material_index < in->texture_count)
            ++statics;
        else
            return fail(ZORVA_FACE_MATERIAL_BLOCKED_BINDING);
    }
    ZorvaDgnFaceMaterialResult r{};
    r.status = ZORVA_FACE_MATERIAL_READY;
    // The flags set to 1 in this result restate checks already passed above.
    r.source_kind_accepted = r.copies_equal = 1;
    r.source_bytes = (int32_t)in->size;
    r.bindings = in->binding_count;
    r.textures = in->texture_count;
    r.static_bindings = statics;
    r.animated_bindings = animated;
    r.geometry_ready = r.geometry_ready_again = 1;
    r.collected = in->collected_count;
    r.counts_agree = 1;
    r.no_draw_request = 1;
    // Fixed values stored in each ready result; nothing in the input changes them.
    static const int32_t pattern[11] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 0};
    std::memcpy(r.constants, pattern, sizeof pattern);
    *result = r;
    return 1;
}

// Any number not listed is also reported as "blocked-input".
const char *zorva_v1_dgn_face_material_status_name(int status) {
    switch (status) {
    case ZORVA_FACE_MATERIAL_READY: return "ready";
    case ZORVA_FACE_MATERIAL_BLOCKED_SOURCE: return "blocked-source";
    case ZORVA_FACE_MATERIAL_BLOCKED_BINDING: return "blocked-binding";
    default: return "blocked-input";
    }
}

// Compares route and package and records where they agree, but returns 0 in every case; the
// details are for the caller to inspect.
int zorva_v1_dgn_package_host_consumer_gate(const ZorvaDgnPackageHostConsumerInput *in,
                                            ZorvaDgnPackageHostConsumerResult *result) {
    if (!result) return 0;
    ZorvaDgnPackageHostConsumerResult r{};
    r.agreed_ordinal = -1;
    if (in) {
        const ZorvaDgnPackageRecord *p = in->package;
        r.flag_a = in->flag_a != 0;
        r.flag_b = in->flag_b != 0;
        r.ordinal_agrees = in->route_ordinal >= 0 && in->route_ordinal == in->route_ordinal_echo;
        if (r.ordinal_agrees) r.agreed_ordinal = in->route_ordinal;
        for (int k = 0; k < 3; ++k) {
            // Three sources must agree on a positive count: the input, its echo and the package.
            // Testing p first keeps a missing package from being read.
            r.counts_agree[k] = in->counts[k] > 0 && in->counts[k] == in->count_echoes[k] && p &&
                                in->counts[k] == p->counts[k];
            r.agreed_counts[k] = r.counts_agree[k] ? in->counts[k] : 0;
        }
        if (p) {
            std::memcpy(r.package_values, p->values, sizeof r.package_values);
            r.package_flags[0] = p->flags[0] != 0;
            r.package_flags[1] = p->flags[1] != 0;
            // Uses the agreed count, which is 0 after a disagreement. Package values 4, 3 and 2
            // need an agreed first count of 9.
            r.first_count_is_sum = r.agreed_counts[0] == p->values[0] + p->values[1] + p->values[2];
            r.second_at_least_first_value = r.agreed_counts[1] >= p->values[0];
            r.more_package_flags[0] = p->flags[2] != 0;
            r.more_package_flags[1] = p->flags[3] != 0;
        }
    }
    r.constant = 1;
    // Whatever the route says, the package's materials are not proven.
    r.status = 1;
    r.consumer_ready = 0;
    *result = r;
    return 0;
}

// The gate above produces only status 1; the other names cover values it does not set.
const char *zorva_v1_dgn_package_host_consumer_status_name(int status) {
    switch (status) {
    case 1: return "blocked-material";
    case 2: return "blocked-route";
    case 3: return "ready-no-draw";
    default: return "invalid";
    }
}

// Returns the gate value, which is also stored in the result. A missing route or host is no error,
// but its ready flag stays 0 and the gate stays closed.
int zorva_v1_dgn_menu_prs3_route_gate(const ZorvaDgnMenuRouteInput *in,
                                      ZorvaDgnMenuRouteResult *result) {
    if (!result) return 0;
    std::memset(result, 0, sizeof *result);
    if (!in) return 0;
    ZorvaDgnMenuRouteResult r{};
    r.flag_a = in->flag_a != 0;
    r.flag_b = in->flag_b != 0;
    if (const ZorvaDgnMenuRoute *route = in->route) {
        const int32_t *c = route->counts;
        std::memcpy(r.counts, c, sizeof r.counts);
        std::memcpy(r.complete, route->complete, sizeof r.complete);
        std::memcpy(r.blocking, route->blocking, sizeof r.blocking);
        // c[4] and c[5] must split c[1] exactly, c[4] may not exceed c[2], and c[6] must repeat
        // c[1]. Counts 0, 10, 6, 2, 6, 4, 10 pass; changing the split to 7 and 3 fails, since 7 is
        // more than 6.
        r.route_ready = route->kind == 3 && route->complete[0] && route->complete[1] &&
                        !route->blocking[0] && !route->blocking[1] && c[0] >= 0 && c[1] > 0 &&
                        c[2] > 0 && c[3] > 0 && c[4] + c[5] == c[1] && c[4] <= c[2] && c[6] == c[1];
    }
    if (const ZorvaDgnMenuHost *host = in->host) {
        std::memcpy(r.host_proven, host->proven, sizeof r.host_proven);
        std::memcpy(r.host_blocking, host->blocking, sizeof r.host_blocking);
        // Either blocking entry is enough to veto the host, even when both proofs are present.
        r.host_blocked = host->blocking[0] || host->blocking[1];
        r.host_ready = host->proven[0] && host->proven[1] && !r.host_blocked;
    }
    // Route, host and both caller flags must all hold; none can make up for another.
    r.gate = r.route_ready && r.host_ready && r.flag_a && r.flag_b && !r.host_blocked;
    *result = r;
    return r.gate;
}
