/*
 * Reads a text trace of VDC port writes and replays it into a shadow VRAM, which is then compared
 * with a memory snapshot. The parse and load entries run the same line parser; parse only checks
 * and counts, while load also keeps the writes in a mapped list that the free function must give
 * back. The verifier needs that list and a boundary line, so it works on a loaded trace, not on a
 * merely parsed one.
 */
#include "veskar/view/veskar_v1_vdc_io_trace.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/core/fsp_user_file.h"
#include "shared/core/gk_bytes.h"

namespace {

const char k_header1[] = "GLIMMERAK_VESKAR_VDC_IO_TRACE_V1";
const char k_header2[] = "source=mednafen-pce-instrumented-vdc-io";
const char k_kind[] = "capture file";
enum : size_t { k_line_max = 511 };

// 1 a line, 0 end of file, -1 a line longer than the format allows.
int read_line(FILE *f, char *line) {
    size_t n = 0;
    int ch;
    // A line of exactly 511 characters passes and a 512th is refused before it is stored. A last
    // line without a line end still counts as a line.
    while ((ch = std::fgetc(f)) != EOF && ch != '\n') {
        if (n == k_line_max) return -1;
        line[n++] = (char)ch;
    }
    line[n] = '\0';
    return (ch == EOF && n == 0) ? 0 : 1;
}

// The whole list at once: 64 MiB of address space mapped directly, whose
// pages a short trace never writes are never touched (a heap block that
// large would be poisoned and cleared whole by a checking allocator on
// every load).
constexpr size_t k_list_bytes = (size_t)VESKAR_VDC_IO_MAX_WRITES * sizeof(VeskarV1VdcIoWrite);

VeskarV1VdcIoWrite *allocate_list() {
    void *p = ::mmap(nullptr, k_list_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<VeskarV1VdcIoWrite *>(p);
}

void release_list(VeskarV1VdcIoWrite *list) {
    if (list) ::munmap(list, k_list_bytes);
}

struct Parser {
    VeskarV1VdcIoTrace *trace;
    bool keep;
    int form = 0;  // 1 long, 2 short, decided by the first write
    uint32_t source_offset = 0;
    uint32_t last_source = 0;

    bool append(const VeskarV1VdcIoWrite &w) {
        if (keep) {
            if (trace->write_count == VESKAR_VDC_IO_MAX_WRITES) return false;
            trace->writes[trace->write_count] = w;
        }
        ++trace->write_count;
        ++trace->record_count;
        return true;
    }

    bool write_line(const char *line) {
        unsigned seq = 0, src = 0, ts = 0, logical = 0, physical = 0, value = 0, pc = 0, ppc = 0,
                 a = 0, x = 0, y = 0;
        // %n stores how many characters were read and is not part of sscanf's result. Comparing it
        // with the line length refuses text after the last field.
        int end = -1;
        const size_t len = std::strlen(line);
        int form_here = 0;
        if (std::sscanf(line,
                        "vdc_io_write sequence=%u source_sequence=%u timestamp=%u "
                        "logical_address=%x physical_address=%x value=%x writer_pc=%x "
                        "writer_physical_pc=%x a=%x x=%x y=%x%n",
                        &seq, &src, &ts, &logical, &physical, &value, &pc, &ppc, &a, &x, &y,
                        &end) == 11 &&
            end >= 0 && (size_t)end == len) {
            form_here = 1;
        } else {
            end = -1;
            if (std::sscanf(line,
                            "vdc_io_write sequence=%u timestamp=%u logical_address=%x "
                            "physical_address=%x value=%x writer_pc=%x writer_physical_pc=%x "
                            "a=%x x=%x y=%x%n",
                            &seq, &ts, &logical, &physical, &value, &pc, &ppc, &a, &x, &y,
                            &end) == 10 &&
                end >= 0 && (size_t)end == len) {
                form_here = 2;
            }
        }
        if (!form_here) return false;
        // One form for the whole file: a switch between them is refused.
        if (form == 0) form = form_here;
        if (form_here != form) return false;
        if (form == 1) {
            // Source numbers may start above the sequence but must then run without a gap:
            // sequence 0 with source 100 needs sequence 1 with source 101. A source below its
            // sequence is refused first, as the unsigned difference would wrap.
            if (src < seq) return false;
            if (trace->write_count == 0) {
                source_offset = src - seq;
            } else if (src - seq != source_offset || src != last_source + 1) {
                return false;
            }
            last_source = src;
        }
        // The sequence must equal the number of writes so far, so records run 0, 1, 2 without gap
        // or repeat. The address mask refuses bits 24 to 30 but lets bit 31 through.
        if (seq > 0x1FFFFF || seq != trace->write_count || logical > 0xFFFF ||
            (physical & 0x7F000000u) || value > 255 || pc > 0xFFFF || ppc > 0x1FFFFF ||
            a > 255 || x > 255 || y > 255) {
            return false;
        }
        VeskarV1VdcIoWrite w = {seq, ts, logical, physical, physical & 0xFFFFFFu,
                                (uint16_t)value, (uint16_t)pc, ppc, (uint8_t)a, (uint8_t)x,
                                (uint8_t)y};
        return append(w);
    }

    bool boundary_line(const char *line) {
        unsigned seq = 0, ts = 0;
        int end = -1;
        // One boundary at most, and not before the first write. Its sequence is the number of
        // writes before it: after writes 0, 1 and 2 it must be 3.
        if (trace->boundary_found || trace->write_count == 0) return false;
        if (std::sscanf(line, "vdc_snapshot_boundary sequence=%u timestamp=%u%n", &seq, &ts,
                        &end) != 2 ||
            end < 0 || (size_t)end != std::strlen(line) || seq != trace->write_count) {
            return false;
        }
        trace->boundary_found = 1;
        trace->boundary_sequence = seq;
        trace->boundary_timestamp = ts;
        return true;
    }
};

int parse_internal(const char *path, VeskarV1VdcIoTrace *trace, VeskarV1VdcIoWrite *list) {
    std::memset(trace, 0, sizeof *trace);
    trace->writes = list;
    if (path) std::snprintf(trace->path, sizeof trace->path, "%s", path);
    FILE *f = nullptr;
    if (!path || !path[0] ||
        FSP_OpenUserFile(path, k_kind, UINT64_MAX, &f) != FSP_USER_FILE_OPENED) {
        return 0;
    }
    // Status stays 0 when the file did not open, is 1 when it opened but was refused, and becomes
    // 2 when all of it was accepted.
    trace->status = 1;
    Parser p{trace, list != nullptr};
    char line[k_line_max + 1];
    // Both headers must match to the byte; read_line strips only the line feed, so a carriage
    // return fails here.
    bool ok = read_line(f, line) == 1 && std::strcmp(line, k_header1) == 0 &&
              read_line(f, line) == 1 && std::strcmp(line, k_header2) == 0;
    while (ok) {
        const int r = read_line(f, line);
        if (r == 0) break;
        if (r < 0 || trace->boundary_found) {
            ok = false;  // a line too long, or anything after the boundary
        } else if (std::strncmp(line, "vdc_snapshot_boundary", 21) == 0) {
            ok = p.boundary_line(line);
        } else {
            ok = p.write_line(line);
        }
    }
    std::fclose(f);
    // A trace without a boundary still parses, but one without writes does not.
    if (!ok || trace->write_count == 0) return 0;
    trace->status = 2;
    return 1;
}

}  // namespace

int veskar_v1_mednafen_vdc_io_trace_parse_file(const char *path, VeskarV1VdcIoTrace *trace) {
    if (!trace) return 0;
    const int parsed = parse_internal(path, trace, nullptr);
    trace->writes = nullptr;
    return parsed;
}

int veskar_v1_mednafen_vdc_io_trace_load_file(const char *path, VeskarV1VdcIoTrace *trace) {
    if (!trace) return 0;
    // The clear drops any list the trace already holds, so a loaded trace must be freed before it
    // is loaded again.
    std::memset(trace, 0, sizeof *trace);
    VeskarV1VdcIoWrite *list = allocate_list();
    if (!list) return 0;
    if (parse_internal(path, trace, list)) return 1;
    release_list(list);
    // Status and counts stay as the parse left them, so a caller can see how far it got; only the
    // released list is taken out.
    trace->writes = nullptr;
    return 0;
}

void veskar_v1_mednafen_vdc_io_trace_free(VeskarV1VdcIoTrace *trace) {
    if (!trace) return;
    release_list(trace->writes);
    std::memset(trace, 0, sizeof *trace);
}

int veskar_v1_mednafen_vdc_io_verify_vram_snapshot(const VeskarV1VdcIoTrace *trace, const char *vram_path,
                                          VeskarV1VramProof *result) {
    VeskarV1VramProof proof = {};
    if (result) *result = proof;
    if (!trace || !trace->writes || trace->write_count < 1 ||
        trace->write_count > VESKAR_VDC_IO_MAX_WRITES || !trace->boundary_found ||
        trace->boundary_sequence != trace->write_count || !vram_path) {
        return 0;
    }
    size_t size = 0;
    uint8_t *vram =
        reinterpret_cast<uint8_t *>(FSP_ReadUserFile(vram_path, k_kind, 1u << 20, &size, nullptr));
    if (!vram) return 0;
    if (size != 65536) {
        std::free(vram);
        return 0;
    }
    // The port interface: register select, 32 registers, the pending low
    // byte of a VRAM write, and the shadow VRAM it fills.
    static uint16_t shadow[32768];
    // Static storage outlives the call, so both arrays are cleared on each run, and two runs must
    // not overlap in time.
    static uint8_t touched[32768];
    std::memset(shadow, 0, sizeof shadow);
    std::memset(touched, 0, sizeof touched);
    uint16_t regs[32] = {};
    int selected = 0;
    uint8_t pending = 0;
    static const uint16_t k_steps[4] = {1, 32, 64, 128};
    for (uint32_t i = 0; i < trace->write_count; ++i) {
        const VeskarV1VdcIoWrite &w = trace->writes[i];
        const uint8_t value = (uint8_t)w.value;
        // The low two address bits pick the port: 0 selects a register, 2 carries a low byte, 3 a
        // high byte, and 1 has no effect here.
        switch (w.physical_address24 & 3) {
        case 0: selected = value & 0x1F; break;
        case 2:
            if (selected == 2) {
                pending = value;
            } else {
                regs[selected] = (uint16_t)((regs[selected] & 0xFF00) | value);
            }
            break;
        case 3:
            if (selected == 2) {
                // The high byte completes the word. With register 0 at 0x1000, low byte 0x34 then
                // high byte 0x12 store 0x1234 at 0x1000, and register 0 moves on by the step. The
                // mask keeps the index inside the 32768 words.
                const int addr = regs[0] & 0x7FFF;
                shadow[addr] = (uint16_t)(value << 8 | pending);
                touched[addr] = 1;
                ++proof.data_writes;
                // Bits 11 and 12 of register 5 pick the step: 0x0800 gives index 1, so 32 words.
                regs[0] = (uint16_t)(regs[0] + k_steps[(regs[5] >> 11) & 3]);
            } else {
                regs[selected] = (uint16_t)((regs[selected] & 0x00FF) | value << 8);
            }
            break;
        default: break;
        }
    }
    for (int a = 0; a < 32768; ++a) {
        // Words the trace did not write are not judged, as their content may be older than the
        // trace.
        if (!touched[a]) continue;
        ++proof.words_touched;
        if (shadow[a] == gk_le16(vram + 2 * a)) {
            ++proof.words_matching;
        } else {
            ++proof.words_differing;
        }
    }
    std::free(vram);
    // A replay that touched nothing proves nothing, even with no differing word.
    proof.proven = proof.words_touched > 0 && proof.words_differing == 0 ? 1 : 0;
    if (result) *result = proof;
    return (int)proof.proven;
}
