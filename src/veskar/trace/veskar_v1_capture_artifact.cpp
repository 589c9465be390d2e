// Title D's capture artifact bundle, read back.
#include "veskar/trace/veskar_v1_capture_artifact.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "shared/media/asset_md5_m12.h"
#include "shared/media/veskar_campaign_media.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_dynamic_cd_read.h"
#include "veskar/trace/veskar_v1_mednafen_trace.h"

namespace {

// Builds a three-route capture plan from separate proofs, and accepts a capture bundle text file
// only when it agrees with such a plan and with its trace. The builder refuses proofs that
// disagree on disc or variant. The bundle import hashes the file, has the trace inspected, reads
// the bundle line by line against the plan, then hashes it again before filling its output. The
// corpus import checks a handoff record, its plan, media and trace first, then runs the bundle
// import and compares the result with the handoff. Both imports report through a status field, the
// builder through its return value.
constexpr size_t kLine = 1024;

bool has_text(const char *s) { return s && s[0]; }

// An existing regular file that is not a symbolic link.
bool direct_regular_file(const char *path) {
    // lstat describes a link itself rather than its target, so a symbolic link fails S_ISREG; stat
    // would follow it and let it through. The text test comes first so that a null path never
    // reaches lstat.
    struct stat st;
    return has_text(path) && lstat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Checks that a plan is whole before any bundle is compared with it. Header words must be set and
// reserved words zero. Each route must carry its own index, name the same variant and disc as
// route 0, and have an MD5 that maps to that variant. Sizes, records and identities must not be
// zero; offsets are not tested, so an offset of zero passes. Later code relies on this when it
// takes the variant and MD5 from route 0 alone.
bool envelope_plan_complete(const VeskarV1Track02CaptureTargetPlan &p) {
    for (uint32_t h : p.header)
        if (!h) return false;
    for (uint32_t w : p.reserved)
        if (w) return false;
    const VeskarV1Track02CaptureRoute &first = p.routes[0];
    for (uint32_t i = 0; i < VESKAR_CAPTURE_PLAN_ROUTES; ++i) {
        const VeskarV1Track02CaptureRoute &r = p.routes[i];
        for (uint32_t w : r.reserved)
            if (w) return false;
        if (r.route != i || r.variant != first.variant || std::strcmp(r.track02_md5, first.track02_md5) != 0 ||
            veskar_v1_track02_variant_for_md5(r.track02_md5) != (int)r.variant || !r.cd_record || !r.loader_bytes ||
            !r.loader_checksum || !r.palette_identity || !r.bitmap_bytes || !r.bitmap_identity ||
            !r.destination_record || !r.destination_bytes || !r.destination_identity)
            return false;
    }
    return true;
}

// One line into the 1,024-byte buffer, trailing CR and LF removed; 0 at the
// end of the file.
bool read_line(FILE *f, char *buffer) {
    // fgets stores at most 1,023 characters and a terminator, so a longer line comes back in
    // pieces and the next call goes on inside it.
    if (!std::fgets(buffer, kLine, f)) return false;
    size_t n = std::strlen(buffer);
    while (n && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r')) buffer[--n] = '\0';
    return true;
}

// True when every field was converted and the scan ended exactly at the end of the line. The %n
// position is not counted in sscanf's result, so `fields` leaves it out. Without the length test,
// text after the last field would go unnoticed, because sscanf ignores it.
bool fills(const char *line, int scanned, int fields, int used) {
    return scanned == fields && used >= 0 && (size_t)used == std::strlen(line);
}

// "key=" and 32 lower-case hexadecimal digits filling the line.
bool md5_line_matches(const char *line, const char *key, char *out) {
    const size_t k = std::strlen(key);
    if (std::strncmp(line, key, k) != 0) return false;
    char value[33] = "";
    // Stays -1 when the scan stops before %n, which fills() then refuses.
    int used = -1;
    const int scanned = std::sscanf(line + k, "%32[0-9a-f]%n", value, &used);
    // Both tests are needed. With 33 digits the scan stops at 32 and fills() fails because 32 is
    // not 33; with 31 digits the scan does fill the line, and only the length test refuses it.
    if (!fills(line + k, scanned, 1, used) || std::strlen(value) != 32) return false;
    // The 33rd byte is the terminator. `out` is written only on success and must have room for 33
    // bytes.
    std::memcpy(out, value, 33);
    return true;
}

// The numbers of one route line as scanned. The member types must fit the conversions in
// route_matches: %u and %x write an unsigned, %zu and %zx a size_t. Changing a type here without
// its conversion makes sscanf write the wrong width.
struct RouteLine {
    unsigned route, cd_record, loader_checksum, palette_identity, bitmap_identity, destination_record,
        destination_identity;
    size_t loader_offset, loader_bytes, bitmap_offset, bitmap_bytes, destination_offset, destination_bytes;
};

// Scans one route line and accepts it only if all 13 fields equal the plan's route at the same
// index. Offsets, records, checksums and identities are written in hexadecimal, byte counts and
// the route number in decimal. Since the index must match as well, the routes have to appear in
// the order 0, 1, 2. `v` may be partly filled when this returns false.
bool route_matches(const char *line, uint32_t index, const VeskarV1Track02CaptureRoute &r, RouteLine *v) {
    int used = -1;
    const int scanned = std::sscanf(
        line,
        "route=%u cd_record=%x loader_offset=%zx loader_bytes=%zu loader_checksum=%x palette_identity=%x "
        "bitmap_offset=%zx bitmap_bytes=%zu bitmap_identity=%x destination_record=%x destination_offset=%zx "
        "destination_bytes=%zu destination_identity=%x%n",
        &v->route, &v->cd_record, &v->loader_offset, &v->loader_bytes, &v->loader_checksum, &v->palette_identity,
        &v->bitmap_offset, &v->bitmap_bytes, &v->bitmap_identity, &v->destination_record, &v->destination_offset,
        &v->destination_bytes, &v->destination_identity, &used);
    return fills(line, scanned, 13, used) && v->route == index && r.route == index && v->cd_record &&
           v->loader_bytes && v->loader_checksum && v->palette_identity && v->bitmap_bytes && v->bitmap_identity &&
           v->destination_record && v->destination_bytes && v->destination_identity && v->cd_record == r.cd_record &&
           v->loader_offset == r.loader_offset && v->loader_bytes == r.loader_bytes &&
           v->loader_checksum == r.loader_checksum && v->palette_identity == r.palette_identity &&
           v->bitmap_offset == r.bitmap_offset && v->bitmap_bytes == r.bitmap_bytes &&
           v->bitmap_identity == r.bitmap_identity && v->destination_record == r.destination_record &&
           v->destination_offset == r.destination_offset && v->destination_bytes == r.destination_bytes &&
           v->destination_identity == r.destination_identity;
}

// What read_bundle collects. After a failed read it may hold some lines and not others, so the
// import copies from it only once the whole file has been accepted.
struct Bundle {
    char track02_md5[33], trace_md5[33];
    unsigned identity, campaign_route, selector;
    size_t ordinal;
    unsigned source_hash;
    RouteLine routes[3];
};

// Lines 1 to 12 of an open bundle, then its end.
bool read_bundle(FILE *f, const VeskarV1Track02CaptureTargetPlan &plan, uint32_t identity, const char *trace_md5,
                 Bundle *b) {
    // One buffer serves every line, so each value must be taken out before the next read.
    char line[kLine];
    int used = -1;
    if (!read_line(f, line) || std::strcmp(line, "VESKAR_TRACK02_CAPTURE_ARTIFACT_BUNDLE_V1") != 0) return false;
    // Comparing with route 0 is enough, as envelope_plan_complete has already required the same
    // MD5 in every route.
    if (!read_line(f, line) || !md5_line_matches(line, "track02_md5=", b->track02_md5) ||
        std::strcmp(b->track02_md5, plan.routes[0].track02_md5) != 0)
        return false;
    if (!read_line(f, line) || !md5_line_matches(line, "mednafen_trace_md5=", b->trace_md5) ||
        std::strcmp(b->trace_md5, trace_md5) != 0)
        return false;
    if (!read_line(f, line) ||
        !fills(line, std::sscanf(line, "capture_target_plan_fnv1a=%x%n", &b->identity, &used), 1, used) ||
        b->identity != identity)
        return false;
    used = -1;
    if (!read_line(f, line) ||
        !fills(line, std::sscanf(line, "campaign_route=%u%n", &b->campaign_route, &used), 1, used) ||
        b->campaign_route > 2)
        return false;
    used = -1;
    // The upper bound lets the import narrow the selector to 16 bits without losing any of it.
    if (!read_line(f, line) ||
        !fills(line, std::sscanf(line, "descriptor_selector=%x%n", &b->selector, &used), 1, used) || !b->selector ||
        b->selector > 0xFFFF)
        return false;
    used = -1;
    if (!read_line(f, line) || !fills(line, std::sscanf(line, "descriptor_ordinal=%zu%n", &b->ordinal, &used), 1, used))
        return false;
    used = -1;
    if (!read_line(f, line) ||
        !fills(line, std::sscanf(line, "descriptor_source_hash=%x%n", &b->source_hash, &used), 1, used) ||
        !b->source_hash)
        return false;
    for (uint32_t i = 0; i < 3; ++i)
        if (!read_line(f, line) || !route_matches(line, i, plan.routes[i], &b->routes[i])) return false;
    // Nothing more, not even an empty line.
    return !read_line(f, line);
}

// The trace bundle names this plan, and the plan's routes its disc.
bool plan_matches_handoff(const VeskarV1Track02HandoffArtifactSource &t, const VeskarV1Track02CaptureTargetPlan &p) {
    // A zero identity is refused on its own, so that a handoff without one cannot match a plan
    // whose identity also comes out as zero.
    if (t.state != 3 || !t.proofs[0] || !t.proofs[1] || !t.proofs[2] || !t.proofs[3] || !has_text(t.trace_md5) ||
        !t.plan_identity || t.plan_identity != veskar_v1_track02_capture_target_plan_identity(&p))
        return false;
    for (uint32_t i = 0; i < VESKAR_CAPTURE_PLAN_ROUTES; ++i)
        if (p.routes[i].route != i || std::strcmp(p.routes[i].track02_md5, t.track02_md5) != 0) return false;
    return true;
}

// Proofs belong together only if both the variant and the disc MD5 agree. Both strings must be
// terminated.
bool same_campaign(uint32_t variant, const char *md5, uint32_t want_variant, const char *want_md5) {
    return variant == want_variant && std::strcmp(md5, want_md5) == 0;
}

}  // namespace

// Returns 0 only when `out` is null, so a result of 1 does not mean the bundle was taken: callers
// must read `status`. It is 2 for an accepted bundle, 1 for a refused one, and 0 when the trace
// could not be inspected or held nothing.
int veskar_v1_track02_capture_artifact_import(const VeskarV1Track02CaptureTargetPlan *plan,
                                              const VeskarV1Track02CaptureArtifactRequest *q,
                                              VeskarV1Track02CaptureArtifact *out) {
    if (!out) return 0;
    *out = VeskarV1Track02CaptureArtifact{};
    if (!plan || !q || !has_text(q->bundle_path) || !has_text(q->bundle_md5) || !has_text(q->trace_path) ||
        !has_text(q->trace_md5))
        return 1;
    // Set ahead of the checks, so that each early return below reports a refusal without setting
    // it again.
    out->status = 1;
    const uint32_t identity = veskar_v1_track02_capture_target_plan_identity(plan);
    char bundle_md5[33] = "";
    // The file tests and the plan tests come before the hashing, so a bad path or an incomplete
    // plan is refused without reading the bundle. The digest is kept for the second comparison
    // after the read.
    if (!direct_regular_file(q->bundle_path) || !direct_regular_file(q->trace_path) || !identity ||
        !envelope_plan_complete(*plan) || m12_file_md5_hex(q->bundle_path, bundle_md5) != 1 ||
        std::strcmp(bundle_md5, q->bundle_md5) != 0)
        return 1;
    VeskarV1MednafenTraceFileReceipt trace;
    if (!veskar_v1_track02_mednafen_trace_inspect_file(q->trace_path, &trace) ||
        trace.status == VESKAR_MEDNAFEN_TRACE_NOTHING) {
        // Takes back the refusal set above: a trace with nothing in it is told apart from one that
        // is present but invalid or has another MD5.
        out->status = 0;
        return 1;
    }
    if (trace.status != VESKAR_MEDNAFEN_TRACE_VALID || std::strcmp(trace.trace_md5, q->trace_md5) != 0) return 1;
    FILE *f = std::fopen(q->bundle_path, "rb");
    if (!f) return 1;
    struct stat st;
    Bundle b{};
    // The size is taken from the open handle, so it belongs to the file about to be read. The
    // result is kept in a variable so that the file is closed whether or not the read succeeds.
    const bool read = fstat(fileno(f), &st) == 0 && st.st_size >= 1 && st.st_size <= VESKAR_CAPTURE_BUNDLE_LIMIT &&
                      read_bundle(f, *plan, identity, trace.trace_md5, &b);
    std::fclose(f);
    char again[33] = "";
    // The bundle read must be the bundle hashed: one changed meanwhile is
    // not taken.
    if (!read || m12_file_md5_hex(q->bundle_path, again) != 1 || std::strcmp(again, bundle_md5) != 0) return 1;

    // From here nothing can fail, so the details below are filled in only together with status 2.
    out->status = 2;
    for (uint32_t &flag : out->flags) flag = 1;
    out->variant = plan->routes[0].variant;
    std::memcpy(out->track02_md5, b.track02_md5, 33);
    std::memcpy(out->artifact_md5, bundle_md5, 33);
    std::memcpy(out->trace_md5, b.trace_md5, 33);
    out->plan_identity = identity;
    out->campaign_route = b.campaign_route;
    out->descriptor_selector = (uint16_t)b.selector;
    out->descriptor_ordinal = b.ordinal;
    out->descriptor_source_hash = b.source_hash;
    // These values come from the bundle, but route_matches has shown each of them equal to the
    // plan's.
    for (int i = 0; i < 3; ++i) {
        const RouteLine &r = b.routes[i];
        out->cd_record[i] = r.cd_record;
        out->loader_offset[i] = r.loader_offset;
        out->loader_bytes[i] = r.loader_bytes;
        out->loader_checksum[i] = r.loader_checksum;
        out->palette_identity[i] = r.palette_identity;
        out->bitmap_identity[i] = r.bitmap_identity;
        out->destination_record[i] = r.destination_record;
        out->destination_offset[i] = r.destination_offset;
        out->destination_bytes[i] = r.destination_bytes;
        out->destination_identity[i] = r.destination_identity;
    }
    out->final_flag = 1;
    return 1;
}

// Returns 0 only for a null `out`, as the bundle import does. Mode 0 asks for nothing and returns
// before the other arguments are looked at; mode 1 does the import; any other mode ends with
// status 1.
int veskar_v1_track02_handoff_artifact_corpus_import(const VeskarV1Track02HandoffArtifactSource *t,
                                                     const VeskarV1Track02CaptureTargetPlan *plan,
                                                     const VeskarV1Track02HandoffArtifactRequest *q, uint32_t mode,
                                                     VeskarV1Track02HandoffArtifact *out) {
    if (!out) return 0;
    *out = VeskarV1Track02HandoffArtifact{};
    // Recorded before it is tested, so a refused mode can still be read from the result.
    out->mode = mode;
    if (mode == 0) return 1;
    out->status = 1;
    if (mode != 1 || !q || !has_text(q->bundle_path) || !has_text(q->bundle_md5) || !t || !plan) return 1;
    // An archive member is no file of its own: its bundle could not be
    // told from the archive that holds it.
    if (std::strstr(q->bundle_path, "::") || !plan_matches_handoff(*t, *plan)) return 1;
    // The media is examined again from its path rather than taken on the handoff's word, and its
    // MD5 must be the one the handoff names.
    VeskarV1Track02Intake media;
    if (!veskar_v1_track02_raw_media_intake_discover(t->media_path, &media) ||
        media.status != VESKAR_TRACK02_INTAKE_VERIFIED || media.reason || !media.file_size || !media.sector_count ||
        !media.user_data_length || std::strcmp(media.track02_md5, t->track02_md5) != 0)
        return 1;
    // Inspected here as well as in the inner import, so a missing trace gives status 1 in this
    // function, where the inner import alone would give 0.
    VeskarV1MednafenTraceFileReceipt trace;
    if (!veskar_v1_track02_mednafen_trace_inspect_file(t->trace_path, &trace) ||
        trace.status != VESKAR_MEDNAFEN_TRACE_VALID || std::strcmp(trace.trace_md5, t->trace_md5) != 0)
        return 1;
    // The request supplies only the bundle; the trace path and MD5 come from the handoff, which
    // ties the bundle to that same trace.
    const VeskarV1Track02CaptureArtifactRequest inner{q->bundle_path, q->bundle_md5, t->trace_path, t->trace_md5};
    VeskarV1Track02CaptureArtifact a;
    veskar_v1_track02_capture_artifact_import(plan, &inner, &a);
    // The inner return value says nothing about acceptance, so its status is read instead.
    if (a.status != 2 || a.plan_identity != t->plan_identity || std::strcmp(a.track02_md5, t->track02_md5) != 0 ||
        std::strcmp(a.trace_md5, t->trace_md5) != 0)
        return 1;
    out->status = 2;
    out->flag = 1;
    for (uint32_t &flag : out->flags) flag = 1;
    std::memcpy(out->track02_md5, t->track02_md5, sizeof out->track02_md5);
    std::memcpy(out->trace_md5, t->trace_md5, sizeof out->trace_md5);
    out->plan_identity = t->plan_identity;
    out->artifact = a;
    return 1;
}

// Returns 1 only when a plan was built; unlike the imports, 0 here covers every refusal. A refused
// call leaves a non-null `out` cleared, so an older plan does not survive in it.
int veskar_v1_track02_capture_target_plan_build(const VeskarV1Track02PlanCampaign *m,
                                                const VeskarV1DynamicCdReadCapture *c,
                                                const VeskarV1Track02PaletteProof *pal,
                                                const VeskarV1Track02SectorRange *range,
                                                const VeskarV1Track02DestinationProof *d,
                                                VeskarV1Track02CaptureTargetPlan *out) {
    if (!out) return 0;
    *out = VeskarV1Track02CaptureTargetPlan{};
    if (!m || !c || !pal || !range || !d) return 0;
    // Exactly 32 characters with a terminator in the 33rd place, which the string comparisons and
    // copies below depend on.
    if (m->state != 2 || !m->proofs[0] || !m->proofs[1] || !m->proofs[2] || strnlen(m->track02_md5, 33) != 32)
        return 0;
    if (!c->ok || !c->admitted[0] || !c->admitted[1] || !c->span_seen || !c->complete || !c->bound ||
        !c->span_bytes || !c->span_fnv1a)
        return 0;
    if (!pal->ok || !pal->proven || pal->reserved) return 0;
    // The range is inclusive at both ends, so first equal to last is one byte and still valid.
    if (!range->ok || !range->identity || range->last < range->first || range->reserved[0] || range->reserved[1] ||
        range->reserved[2] || range->reserved[3])
        return 0;
    if (!d->ok || !d->proven || !d->bytes || !d->identity) return 0;
    for (uint32_t w : d->reserved)
        if (w) return 0;
    const uint32_t v = m->variant;
    const char *md5 = m->track02_md5;
    // Each of the four proofs must name the campaign's variant and disc. The capture and the range
    // must also share a record, because the routes below carry the capture's record for both.
    if (!same_campaign(c->variant, c->track02_md5, v, md5) || !same_campaign(pal->variant, pal->track02_md5, v, md5) ||
        !same_campaign(range->variant, range->track02_md5, v, md5) ||
        !same_campaign(d->variant, d->track02_md5, v, md5) || c->record != range->record)
        return 0;
    // Assembled in a local and copied out at the end, so the caller does not see a half-built
    // plan.
    VeskarV1Track02CaptureTargetPlan p{};
    // The routes share their loader, palette and destination; apart from the index, only the
    // bitmap fields set after this loop differ.
    for (uint32_t i = 0; i < VESKAR_CAPTURE_PLAN_ROUTES; ++i) {
        VeskarV1Track02CaptureRoute &r = p.routes[i];
        r.route = i;
        r.variant = v;
        std::memcpy(r.track02_md5, md5, sizeof r.track02_md5);
        r.cd_record = c->record;
        r.loader_offset = c->raw_offset;
        r.loader_bytes = c->span_bytes;
        r.loader_checksum = c->span_fnv1a;
        std::memcpy(r.palette_words, pal->palette_words, sizeof r.palette_words);
        r.palette_identity = pal->palette_identity;
        r.route_flag = 1;
        r.destination_record = d->record;
        r.destination_offset = d->offset;
        r.destination_bytes = d->bytes;
        r.destination_identity = d->identity;
    }
    // Route 0 uses the captured loader span as its bitmap, route 1 the sector range, and route 2
    // the destination.
    p.routes[0].bitmap_offset = c->raw_offset;
    p.routes[0].bitmap_bytes = c->span_bytes;
    p.routes[0].bitmap_identity = c->span_fnv1a;
    p.routes[1].bitmap_offset = range->first;
    // Plus one because `last` is included: first 0x800 and last 0xFFF give 0x800 bytes.
    p.routes[1].bitmap_bytes = range->last - range->first + 1;
    p.routes[1].bitmap_identity = range->identity;
    p.routes[2].bitmap_offset = d->offset;
    p.routes[2].bitmap_bytes = d->bytes;
    p.routes[2].bitmap_identity = d->identity;
    // envelope_plan_complete refuses a plan with any header word still zero.
    for (uint32_t &h : p.header) h = 1;
    *out = p;
    return 1;
}
