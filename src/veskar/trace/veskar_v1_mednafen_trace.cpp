// Title D's instrumented consumer trace, its event log and the artifact
// bundle stamped from it.
#include "veskar/trace/veskar_v1_mednafen_trace.h"

#include <cinttypes>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shared/media/asset_md5_m12.h"
#include "shared/media/veskar_campaign_media.h"

namespace {

// Null and the empty string both count as absent.
bool has_text(const char *s) { return s && s[0]; }

// Cuts text that does not fit and still terminates it; a null source is stored as an empty string.
void copy(char *out, size_t size, const char *s) {
    std::snprintf(out, size, "%s", s ? s : "");
}

// A scan must consume the whole line: its conversions as the C library reads
// them, then the count of characters taken (its %n) equal to the length.
bool whole(const char *line, int scanned, int fields, int used) {
    // The callers start used at -1, and a scan that stops early never reaches its %n, so the sign
    // test has to come before the cast to size_t. A line with an extra word at its end fills every
    // field but leaves used short of the length, and fails.
    return scanned == fields && used >= 0 && (size_t)used == std::strlen(line);
}

// The digest is emptied first and any result other than 1 counts as failure, so callers must not
// use out unless this returns true.
bool md5(const char *path, char out[33]) {
    out[0] = '\0';
    return m12_file_md5_hex(path, out) == 1;
}

}  // namespace

// Reads one line and strips all trailing line feeds and carriage returns. A blank line returns 1
// with an empty buffer; end of file or a read error returns 0 with an empty buffer. The buffer
// must hold VESKAR_MEDNAFEN_TRACE_LINE bytes, and a longer line is handed out in pieces over
// several calls.
int veskar_v1_mednafen_trace_read_line(FILE *stream, char *buffer) {
    if (!stream || !buffer) return 0;
    if (!std::fgets(buffer, VESKAR_MEDNAFEN_TRACE_LINE, stream)) {
        buffer[0] = '\0';
        return 0;
    }
    size_t n = std::strlen(buffer);
    while (n && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r')) buffer[--n] = '\0';
    return 1;
}

// Scans into locals and stores them only once the whole line has matched, so a refused line leaves
// the facts as they were. The byte count is decimal and the other fields are hexadecimal:
// record=10 is stored as 16, byte_count=10 as 10.
int veskar_v1_mednafen_trace_parse_loader(const char *line, VeskarV1MednafenTraceFacts *f) {
    if (!f) return 0;
    unsigned pc = 0, record = 0, destination = 0, checksum = 0;
    size_t bytes = 0;
    int used = -1;
    if (!line ||
        !whole(line,
               std::sscanf(line,
                           "huc6280_loader_cd_read pc=%x record=%x destination=%x byte_count=%zu payload_checksum=%x%n",
                           &pc, &record, &destination, &bytes, &checksum, &used),
               5, used))
        return 0;
    f->loader_pc = pc;
    f->loader_record = record;
    f->loader_destination = destination;
    f->loader_byte_count = bytes;
    f->loader_payload_checksum = checksum;
    return 1;
}

// Same store-after-match rule as the loader line. The payload offset is hexadecimal but the byte
// count beside it is decimal, so payload_offset=800 byte_count=800 means 2048 and 800.
int veskar_v1_mednafen_trace_parse_dungeon(const char *line, VeskarV1MednafenTraceFacts *f) {
    if (!f) return 0;
    unsigned pc = 0, checksum = 0;
    size_t offset = 0, bytes = 0;
    int used = -1;
    if (!line ||
        !whole(line,
               std::sscanf(line, "huc6280_dungeon_consumer pc=%x payload_offset=%zx byte_count=%zu window_checksum=%x%n",
                           &pc, &offset, &bytes, &checksum, &used),
               4, used))
        return 0;
    f->dungeon_pc = pc;
    f->dungeon_payload_offset = offset;
    f->dungeon_byte_count = bytes;
    f->dungeon_window_checksum = checksum;
    return 1;
}

// Differs from the dungeon line only in its leading word and the fields it fills. That word makes
// a swapped pair of lines fail instead of landing in each other's fields.
int veskar_v1_mednafen_trace_parse_object(const char *line, VeskarV1MednafenTraceFacts *f) {
    if (!f) return 0;
    unsigned pc = 0, checksum = 0;
    size_t offset = 0, bytes = 0;
    int used = -1;
    if (!line ||
        !whole(line,
               std::sscanf(line, "huc6280_object_consumer pc=%x payload_offset=%zx byte_count=%zu window_checksum=%x%n",
                           &pc, &offset, &bytes, &checksum, &used),
               4, used))
        return 0;
    f->object_pc = pc;
    f->object_payload_offset = offset;
    f->object_byte_count = bytes;
    f->object_window_checksum = checksum;
    return 1;
}

int veskar_v1_mednafen_trace_parse_consumer_checksum(const char *line, VeskarV1MednafenTraceFacts *f) {
    if (!f) return 0;
    unsigned checksum = 0;
    int used = -1;
    if (!line || !whole(line, std::sscanf(line, "consumer_trace_checksum=%x%n", &checksum, &used), 1, used)) return 0;
    f->consumer_trace_checksum = checksum;
    return 1;
}

// Returns NOTHING when the arguments are unusable or the file cannot be opened, REFUSED when an
// opened file fails any check, and VALID otherwise. On REFUSED the facts and the digest may
// already be partly filled, so callers must go by the status. A null expected_md5 accepts any
// digest.
uint32_t veskar_v1_mednafen_trace_inspect(const char *path, const char *expected_md5,
                                          VeskarV1MednafenTraceFacts *facts, char *md5_out) {
    if (md5_out) md5_out[0] = '\0';
    if (facts) *facts = VeskarV1MednafenTraceFacts{};
    if (!has_text(path) || !facts || !md5_out) return VESKAR_MEDNAFEN_TRACE_NOTHING;
    // Opened without waiting: a pipe or device named as the trace would
    // otherwise hold the open until a writer came. Such a file is then
    // refused as no regular file; a regular one reads as usual.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return VESKAR_MEDNAFEN_TRACE_NOTHING;
    // Puts the descriptor back to blocking mode before a stream is built on it. If either fcntl
    // call fails, no stream is made and the file is refused.
    const int flags = fcntl(fd, F_GETFL);
    FILE *f = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, "rb") : nullptr;
    if (!f) {
        // Without a stream the descriptor still belongs to this function; once fdopen succeeds,
        // the fclose below closes it too.
        close(fd);
        return VESKAR_MEDNAFEN_TRACE_REFUSED;
    }
    struct stat link, open_file;
    uint32_t status = VESKAR_MEDNAFEN_TRACE_REFUSED;
    char line[VESKAR_MEDNAFEN_TRACE_LINE];
    char again[33];
    // The tests run left to right and stop at the first failure, so each parser sees the line just
    // read and the order of the five lines is fixed. lstat refuses a path that is itself a
    // symbolic link, while fstat looks at the file actually opened. A sixth line is refused, even
    // a blank one, though a line feed ending the fifth is fine. The digest is taken by path before
    // and after the reading and must agree, so a file whose contents changed in between is not
    // accepted.
    if (lstat(path, &link) == 0 && !S_ISLNK(link.st_mode) && fstat(fileno(f), &open_file) == 0 &&
        S_ISREG(open_file.st_mode) && open_file.st_size > 0 && open_file.st_size <= VESKAR_MEDNAFEN_TRACE_LIMIT &&
        md5(path, md5_out) && (!expected_md5 || std::strcmp(expected_md5, md5_out) == 0) &&
        veskar_v1_mednafen_trace_read_line(f, line) && std::strcmp(line, "source=mednafen-pce-instrumented") == 0 &&
        veskar_v1_mednafen_trace_read_line(f, line) && veskar_v1_mednafen_trace_parse_loader(line, facts) &&
        veskar_v1_mednafen_trace_read_line(f, line) && veskar_v1_mednafen_trace_parse_dungeon(line, facts) &&
        veskar_v1_mednafen_trace_read_line(f, line) && veskar_v1_mednafen_trace_parse_object(line, facts) &&
        veskar_v1_mednafen_trace_read_line(f, line) &&
        veskar_v1_mednafen_trace_parse_consumer_checksum(line, facts) &&
        !veskar_v1_mednafen_trace_read_line(f, line) && md5(path, again) && std::strcmp(again, md5_out) == 0)
        status = VESKAR_MEDNAFEN_TRACE_VALID;
    std::fclose(f);
    return status;
}

// Returns 1 whenever there is a receipt to fill, even for a refused trace; the outcome is in
// r->status. The path and digest are filled only for a valid trace.
int veskar_v1_track02_mednafen_trace_inspect_file(const char *path, VeskarV1MednafenTraceFileReceipt *r) {
    if (!r) return 0;
    *r = VeskarV1MednafenTraceFileReceipt{};
    VeskarV1MednafenTraceFacts facts;
    char digest[33];
    r->status = veskar_v1_mednafen_trace_inspect(path, nullptr, &facts, digest);
    if (r->status == VESKAR_MEDNAFEN_TRACE_VALID) {
        r->trace_admitted = r->trace_md5_bound = 1;
        copy(r->trace_path, sizeof r->trace_path, path);
        copy(r->trace_md5, sizeof r->trace_md5, digest);
    }
    return 1;
}

// Creates the file or fails: O_EXCL refuses any existing name, a symbolic link included. Only the
// owner may read or write the file. The caller owns the returned stream.
FILE *veskar_v1_mednafen_trace_open_new(const char *path) {
    if (!has_text(path)) return nullptr;
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return nullptr;
    FILE *f = fdopen(fd, "wb");
    // The file was created by this call, so it is removed again instead of being left empty.
    if (!f) {
        close(fd);
        unlink(path);
    }
    return f;
}

// Checks the trace against its expected digest, then writes its facts to a new event log. The
// return value says only that r was filled: an incomplete request leaves the status at its initial
// value, and other failures set NOTHING or REFUSED. Stamping a bundle needs the CONVERTED status
// set here.
int veskar_v1_track02_mednafen_trace_convert_file(const VeskarV1MednafenTraceConversion *q,
                                                  VeskarV1MednafenTraceFileReceipt *r) {
    if (!r) return 0;
    *r = VeskarV1MednafenTraceFileReceipt{};
    if (!q || !has_text(q->trace_path) || !has_text(q->expected_trace_md5) || !has_text(q->event_log_path))
        return 1;
    r->status = VESKAR_MEDNAFEN_TRACE_REFUSED;
    struct stat a, b;
    // Compares the spelling first, then device and inode, which also catch two names for one file.
    // The last lstat refuses whatever already sits at the log path, including a dangling link that
    // stat could not follow.
    if (std::strcmp(q->trace_path, q->event_log_path) == 0 ||
        (stat(q->trace_path, &a) == 0 && stat(q->event_log_path, &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino) ||
        lstat(q->event_log_path, &b) == 0)
        return 1;
    VeskarV1MednafenTraceFacts f;
    char trace_md5[33];
    const uint32_t inspected = veskar_v1_mednafen_trace_inspect(q->trace_path, q->expected_trace_md5, &f, trace_md5);
    if (inspected != VESKAR_MEDNAFEN_TRACE_VALID) {
        r->status = inspected == VESKAR_MEDNAFEN_TRACE_NOTHING ? VESKAR_MEDNAFEN_TRACE_NOTHING
                                                               : VESKAR_MEDNAFEN_TRACE_REFUSED;
        return 1;
    }
    // The exclusive creation also fails if a file appeared after the lstat above; the status is
    // then still REFUSED.
    FILE *out = veskar_v1_mednafen_trace_open_new(q->event_log_path);
    if (!out) return 1;
    // Byte counts are written in decimal and all other numbers in hexadecimal with 0x, so a record
    // read as 10 is written as 0x10.
    const int written = std::fprintf(
        out,
        "VESKAR_HUC6280_CAPTURE_EVENT_LOG_V1\nconsumer_trace_checksum=0x%x\nevent=loader_cd_read\npc=0x%x\n"
        "record=0x%x\ndestination=0x%x\nbyte_count=%" PRIu64 "\npayload_checksum=0x%x\nevent=dungeon_consumer\n"
        "pc=0x%x\npayload_offset=0x%" PRIx64 "\nbyte_count=%" PRIu64 "\nwindow_checksum=0x%x\n"
        "event=object_consumer\npc=0x%x\npayload_offset=0x%" PRIx64 "\nbyte_count=%" PRIu64
        "\nwindow_checksum=0x%x\n",
        f.consumer_trace_checksum, f.loader_pc, f.loader_record, f.loader_destination, f.loader_byte_count,
        f.loader_payload_checksum, f.dungeon_pc, f.dungeon_payload_offset, f.dungeon_byte_count,
        f.dungeon_window_checksum, f.object_pc, f.object_payload_offset, f.object_byte_count,
        f.object_window_checksum);
    // A buffered write can fail as late as the flush or the close, so a good fprintf result alone
    // does not prove the log is on file.
    const bool flushed = std::fflush(out) == 0;
    const bool closed = std::fclose(out) == 0;
    char log_md5[33];
    // A log that was not fully written, or cannot be hashed, is removed and the receipt stays
    // REFUSED.
    if (written < 0 || !flushed || !closed || !md5(q->event_log_path, log_md5)) {
        unlink(q->event_log_path);
        return 1;
    }
    r->status = VESKAR_MEDNAFEN_TRACE_CONVERTED;
    r->trace_admitted = r->trace_md5_bound = r->event_log_written = r->event_log_md5_bound = 1;
    copy(r->trace_path, sizeof r->trace_path, q->trace_path);
    copy(r->trace_md5, sizeof r->trace_md5, trace_md5);
    copy(r->event_log_path, sizeof r->event_log_path, q->event_log_path);
    copy(r->event_log_md5, sizeof r->event_log_md5, log_md5);
    return 1;
}

// Writes the artifact bundle for a converted trace and returns its digest in md5_out. Every
// failure returns 0, with md5_out empty if it was given, and a bundle this call created is
// removed.
int veskar_v1_track02_mednafen_trace_stamp_handoff_envelope(const VeskarV1MednafenTraceFileReceipt *r,
                                                            const VeskarV1Track02CaptureTargetPlan *plan,
                                                            const char *path, char *md5_out) {
    if (md5_out) md5_out[0] = '\0';
    if (!r || !plan || !has_text(path) || !md5_out || r->status != VESKAR_MEDNAFEN_TRACE_CONVERTED ||
        !r->trace_admitted || !r->trace_md5_bound || !r->event_log_md5_bound)
        return 0;
    for (uint32_t h : plan->header)
        if (!h) return 0;
    for (uint32_t w : plan->reserved)
        if (w) return 0;
    // An identity of 0 is taken as no identity, and is refused before any file is created.
    const uint32_t identity = veskar_v1_track02_capture_target_plan_identity(plan);
    if (!identity) return 0;
    // Created exclusively: a bundle already there, or one appearing since,
    // is never written over.
    FILE *out = veskar_v1_mednafen_trace_open_new(path);
    if (!out) return 0;
    bool ok = std::fprintf(out,
                           "VESKAR_TRACK02_CAPTURE_ARTIFACT_BUNDLE_V1\ntrack02_md5=%s\nmednafen_trace_md5=%s\n"
                           "capture_target_plan_fnv1a=%x\ncampaign_route=2\n",
                           plan->routes[0].track02_md5, r->trace_md5, identity) >= 0;
    // The plan must hold routes 0, 1 and 2 in that order. A route with a missing value ends the
    // loop after earlier lines may have been written; the cleanup below removes that partial file.
    for (uint32_t i = 0; ok && i < 3; ++i) {
        const VeskarV1Track02CaptureRoute &e = plan->routes[i];
        ok = e.route == i && e.cd_record && e.loader_checksum && e.palette_identity && e.bitmap_identity &&
             e.destination_record && e.destination_identity &&
             std::fprintf(out,
                          "route=%u cd_record=%x loader_offset=%" PRIx64 " loader_bytes=%" PRIu64
                          " loader_checksum=%x palette_identity=%x bitmap_offset=%" PRIx64 " bitmap_bytes=%" PRIu64
                          " bitmap_identity=%x destination_record=%x destination_offset=%" PRIx64
                          " destination_bytes=%" PRIu64 " destination_identity=%x\n",
                          i, e.cd_record, e.loader_offset, e.loader_bytes, e.loader_checksum, e.palette_identity,
                          e.bitmap_offset, e.bitmap_bytes, e.bitmap_identity, e.destination_record,
                          e.destination_offset, e.destination_bytes, e.destination_identity) >= 0;
    }
    // The call stands before ok in each expression so that it runs even after an earlier failure;
    // with the operands swapped, a failed write would leave the stream open.
    ok = std::fflush(out) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (!ok || !md5(path, md5_out)) {
        md5_out[0] = '\0';
        unlink(path);
        return 0;
    }
    return 1;
}
