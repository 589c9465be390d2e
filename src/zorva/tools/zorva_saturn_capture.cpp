// Runtime capture frames, the VDP2 register receipt and the VDP1 command
// lists of a captured frame.
#include "zorva/tools/zorva_saturn_capture.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

const char kOwnHeader[] = "GLIMMERAK_ZORVA_SATURN_RUNTIME_CAPTURE_V1\n";
const char kMednafenHeader[] = "MDFN_SS_SATURN_RUNTIME_CAPTURE_V1\n";
const char kVdp1V2[] = "GLIMMERAK_ZORVA_SATURN_VDP1_RAW_V2\n";
const char kVdp1V1[] = "GLIMMERAK_ZORVA_SATURN_VDP1_RAW_V1\n";
const char kVdp1Raw[] = "VDP1_RAW\n";
const char kVdp2Raw[] = "VDP2_RAW\n";

// at is tested first because length - at would wrap for an offset past the end. The frame reader
// relies on this when it passes at + 1.
bool starts(const uint8_t *data, size_t length, size_t at, const char *text, size_t n) {
    return at <= length && length - at >= n && std::memcmp(data + at, text, n) == 0;
}

template <size_t N>
bool starts(const uint8_t *data, size_t length, size_t at, const char (&text)[N]) {
    return starts(data, length, at, text, N - 1);
}

// The line from `at` up to its line feed (at most `limit` characters);
// false when none ends within the limit or the buffer.
bool line_at(const uint8_t *data, size_t length, size_t at, size_t limit, size_t *line_length) {
    // The <= lets a line of exactly limit characters through, as its line feed is then at index
    // limit.
    for (size_t i = 0; i <= limit && at + i < length; ++i) {
        if (data[at + i] == '\n') {
            *line_length = i;
            return true;
        }
    }
    return false;
}

// Hexadecimal digits up to the next ',' or the end: 1 to 8 of them.
bool hex_field(const char *text, size_t length, size_t *at, uint32_t *out) {
    uint32_t v = 0;
    size_t digits = 0;
    while (*at < length && text[*at] != ',') {
        const char c = text[*at];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        // Eight digits fill 32 bits; a ninth is refused, even after leading zeros, before the
        // shift could lose the top nibble.
        if (++digits > 8) return false;
        v = v << 4 | (uint32_t)d;
        ++*at;
    }
    if (!digits) return false;
    *out = v;
    return true;
}

bool decimal_field(const char *text, size_t length, size_t *at, uint32_t *out) {
    uint64_t v = 0;
    size_t digits = 0;
    while (*at < length && text[*at] != ',') {
        const char c = text[*at];
        // Ten digits stay below 10^10, so v cannot overflow before the range test: 4294967295
        // passes and 4294967296 is refused.
        if (c < '0' || c > '9' || ++digits > 10) return false;
        v = v * 10 + (uint64_t)(c - '0');
        ++*at;
    }
    if (!digits || v > UINT32_MAX) return false;
    *out = (uint32_t)v;
    return true;
}

bool named(const char *text, size_t length, size_t *at, const char *name) {
    const size_t n = std::strlen(name);
    if (length - *at < n || std::memcmp(text + *at, name, n) != 0) return false;
    *at += n;
    return true;
}

bool block_has_nonzero(const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i]) return true;
    return false;
}

uint16_t reg(const uint8_t *registers, size_t offset, bool big) {
    return gk_u16(registers + offset, big);
}

}  // namespace

// Parses the state line without its line feed: seven hexadecimal values in a fixed order, the
// decimal fb, then an optional clip pair. The frame is written only after the whole line passes,
// so a refused line leaves it as it was.
int parse_state(const char *text, size_t length, ZorvaV1SaturnRuntimeCaptureFrame *frame) {
    if (!text || !frame || length > ZORVA_CAPTURE_STATE_MAX) return 0;
    static const char *const names[] = {"state=tvmr:", ",fbcr:", ",ptmr:", ",edsr:",
                                        ",lopr:",      ",copr:", ",ret:"};
    uint32_t values[7];
    size_t at = 0;
    for (size_t i = 0; i < 7; ++i) {
        if (!named(text, length, &at, names[i]) || !hex_field(text, length, &at, &values[i]))
            return 0;
    }
    uint32_t fb;
    if (!named(text, length, &at, ",fb:") || !decimal_field(text, length, &at, &fb) || fb > 1)
        return 0;
    uint32_t clip_x = 0, clip_y = 0, clip = 0;
    // Text left over after fb must be the complete clip pair up to the end of the line; one half
    // alone or anything behind it is refused.
    if (at < length) {
        if (!named(text, length, &at, ",sysclipx:") || !hex_field(text, length, &at, &clip_x) ||
            !named(text, length, &at, ",sysclipy:") || !hex_field(text, length, &at, &clip_y) ||
            at != length)
            return 0;
        clip = 1;
    }
    frame->tvmr = values[0];
    frame->fbcr = values[1];
    frame->ptmr = values[2];
    frame->edsr = values[3];
    frame->lopr = values[4];
    frame->copr = values[5];
    frame->ret = values[6];
    frame->fb = fb;
    frame->clip_present = clip;
    frame->sysclipx = clip_x;
    frame->sysclipy = clip_y;
    frame->state_parsed = frame->state_parsed_again = 1;
    return 1;
}

// Finds a frame by reading from the start, since its position depends on the frames before it; an
// earlier frame that fails a check therefore makes later ones unreachable. The result holds
// pointers into capture, not copies, so the buffer must outlive the frame. On failure the frame is
// zero except for one.
int zorva_v1_saturn_runtime_capture_frame(const uint8_t *capture, size_t length, uint32_t ordinal,
                                          ZorvaV1SaturnRuntimeCaptureFrame *frame) {
    if (!frame) return 0;
    std::memset(frame, 0, sizeof *frame);
    frame->one = 1;
    if (!capture) return 0;
    uint32_t kind;
    size_t at;
    if (length > 41 && starts(capture, length, 0, kOwnHeader)) {
        kind = ZORVA_CAPTURE_CONTAINER_OWN;
        at = sizeof kOwnHeader - 1;
    } else if (length > 33 && starts(capture, length, 0, kMednafenHeader)) {
        kind = ZORVA_CAPTURE_CONTAINER_MEDNAFEN;
        at = sizeof kMednafenHeader - 1;
    } else {
        return 0;
    }
    for (uint32_t n = 0;; ++n) {
        ZorvaV1SaturnRuntimeCaptureFrame f{};
        f.one = 1;
        // The frame line must carry this frame's ordinal.
        size_t line;
        // The limit of 16 is the six characters of frame= and the ten digits decimal_field allows.
        if (!starts(capture, length, at, "frame=", 6) || !line_at(capture, length, at, 16, &line))
            return 0;
        {
            const char *text = (const char *)capture + at;
            size_t pos = 6;
            uint32_t value;
            if (!decimal_field(text, line, &pos, &value) || pos != line || value != n) return 0;
        }
        at += line + 1;
        // The V2 form needs a state line, V1 takes none and the plain VDP1_RAW form may have one.
        // After a V1 header, bytes reading state= would count as block data.
        bool state_required = false, state_allowed = true;
        if (starts(capture, length, at, kVdp1V2)) {
            at += sizeof kVdp1V2 - 1;
            state_required = true;
        } else if (starts(capture, length, at, kVdp1V1)) {
            at += sizeof kVdp1V1 - 1;
            state_allowed = false;
        } else if (starts(capture, length, at, kVdp1Raw)) {
            at += sizeof kVdp1Raw - 1;
        } else {
            return 0;
        }
        if (state_allowed && starts(capture, length, at, "state=", 6)) {
            if (!line_at(capture, length, at, ZORVA_CAPTURE_STATE_MAX, &line) ||
                !parse_state((const char *)capture + at, line, &f))
                return 0;
            at += line + 1;
        } else if (state_required) {
            return 0;
        }
        if (length - at < ZORVA_CAPTURE_VDP1_BLOCK_SIZE) return 0;
        const uint8_t *vdp1 = capture + at;
        at += ZORVA_CAPTURE_VDP1_BLOCK_SIZE;
        const uint8_t *separator = nullptr;
        // One extra byte may stand between the blocks. It is accepted only if the VDP2 header
        // follows directly after it, and its address is kept in the frame.
        if (!starts(capture, length, at, kVdp2Raw) && starts(capture, length, at + 1, kVdp2Raw)) {
            separator = capture + at;
            ++at;
        }
        if (!starts(capture, length, at, kVdp2Raw)) return 0;
        at += sizeof kVdp2Raw - 1;
        if (length - at < ZORVA_CAPTURE_VDP2_BLOCK_SIZE) return 0;
        const uint8_t *vdp2 = capture + at;
        at += ZORVA_CAPTURE_VDP2_BLOCK_SIZE;
        if (n != ordinal) continue;
        f.found = 1;
        f.ordinal = n;
        f.vdp1_not_blank = block_has_nonzero(vdp1, ZORVA_CAPTURE_VDP1_BLOCK_SIZE);
        f.state_usable = f.state_parsed && f.vdp1_not_blank && f.ptmr && f.edsr;
        f.vdp1_vram = vdp1;
        f.framebuffer0 = vdp1 + 0x80000;
        f.framebuffer1 = vdp1 + 0xC0000;
        f.separator = separator;
        f.vdp2_registers = vdp2;
        f.vdp2_vram = vdp2 + ZORVA_CAPTURE_VDP2_REGISTER_SIZE;
        f.cram = vdp2 + ZORVA_CAPTURE_VDP2_REGISTER_SIZE + ZORVA_CAPTURE_VDP2_VRAM_SIZE;
        f.vdp1_vram_size = ZORVA_CAPTURE_VDP1_VRAM_SIZE;
        f.framebuffer_size = ZORVA_CAPTURE_FRAMEBUFFER_SIZE;
        f.cram_size = ZORVA_CAPTURE_CRAM_SIZE;
        f.vdp2_vram_size = ZORVA_CAPTURE_VDP2_VRAM_SIZE;
        f.register_size = ZORVA_CAPTURE_VDP2_REGISTER_SIZE;
        f.container_kind = kind;
        f.mednafen = kind == ZORVA_CAPTURE_CONTAINER_MEDNAFEN;
        *frame = f;
        return 1;
    }
}

// Rates how much three register words look like a working display setup, from 0 to 11. With tvmd
// 0x8000, bgon 0x0002 and chctla 0x0200 the score is 7 + 1 + 3 = 11; the same words byte-swapped
// score 1, for the clear bgon bits alone.
int zorva_v1_vdp2_register_plausibility(uint16_t tvmd, uint16_t bgon, uint16_t chctla) {
    const bool screens = (bgon & 0x1F) != 0, display = (tvmd & 0x8000) != 0;
    int score = screens && display ? 7 : screens ? 4 : display ? 3 : 0;
    if ((bgon & 0xE0C0) == 0) score += 1;
    if (bgon & 2) score += (chctla & 0x200) ? 3 : 2;
    return score;
}

int zorva_v1_vdp2_registers_big_endian_by_score(const uint8_t *r) {
    if (!r) return 0;
    const int big = zorva_v1_vdp2_register_plausibility(gk_be16(r), gk_be16(r + 0x20),
                                                        gk_be16(r + 0x28));
    const int little = zorva_v1_vdp2_register_plausibility(gk_le16(r), gk_le16(r + 0x20),
                                                           gk_le16(r + 0x28));
    // A tie counts as little-endian; all-zero registers score 1 both ways and end up there.
    return big > little;
}

int zorva_v1_saturn_runtime_capture_vdp2_register_receipt(
    const ZorvaV1SaturnRuntimeCaptureFrame *frame, ZorvaV1Vdp2RegisterReceipt *receipt) {
    if (!receipt) return 0;
    std::memset(receipt, 0, sizeof *receipt);
    receipt->one = 1;
    // The last register read is at 0xFA and two bytes wide, so 0xFC = 252 bytes are needed.
    if (!frame || !frame->found || !frame->vdp2_registers || frame->register_size < 252) return 0;
    const uint8_t *r = frame->vdp2_registers;
    // A Mednafen capture is taken as big-endian without scoring; the score decides for the other
    // container.
    const bool big = frame->mednafen || zorva_v1_vdp2_registers_big_endian_by_score(r);
    ZorvaV1Vdp2RegisterReceipt t{};
    t.valid = 1;
    t.byte_order = big ? 1 : 2;
    t.tvmd = reg(r, 0x00, big);
    t.bgon = reg(r, 0x20, big);
    t.chctla = reg(r, 0x28, big);
    t.chctlb = reg(r, 0x2A, big);
    t.bmpna = reg(r, 0x2C, big);
    t.pncn1 = reg(r, 0x32, big);
    t.craofa = reg(r, 0xE4, big);
    t.spctl = reg(r, 0xE0, big);
    t.wctla = reg(r, 0xD0, big);
    t.wctlb = reg(r, 0xD2, big);
    t.wctlc = reg(r, 0xD4, big);
    t.wctld = reg(r, 0xD6, big);
    t.ccctl = reg(r, 0xEC, big);
    t.prina = reg(r, 0xF8, big);
    t.prinb = reg(r, 0xFA, big);
    t.nbg1_scroll_x = reg(r, 0x80, big) & 0x7FF;
    t.nbg1_scroll_y = reg(r, 0x84, big) & 0x7FF;
    // In bmpna, chctla and prina the low byte describes NBG0 and the high byte NBG1, hence the
    // larger shifts for NBG1. A chctla of 0x1210 gives NBG0 colour code 1 without bitmap and NBG1
    // colour code 1 with bitmap.
    t.nbg0_bitmap_palette = (uint8_t)(t.bmpna & 7);
    t.nbg1_bitmap_palette = (uint8_t)((t.bmpna >> 8) & 7);
    t.nbg0_enabled = t.bgon & 1;
    t.nbg0_bitmap = (t.chctla >> 1) & 1;
    t.nbg0_colour_count = (t.chctla >> 4) & 3;
    t.nbg1_enabled = (t.bgon >> 1) & 1;
    t.nbg1_bitmap = (t.chctla >> 9) & 1;
    t.nbg1_character_size = (t.chctla >> 8) & 1;
    t.nbg1_colour_count = (t.chctla >> 12) & 3;
    t.nbg0_priority = (uint8_t)(t.prina & 7);
    t.nbg1_priority = (uint8_t)((t.prina >> 8) & 7);
    t.one = 1;
    *receipt = t;
    return 1;
}

namespace {

// Keeps addresses inside 512 KiB and on 32-byte command boundaries; a step past 0x7FFE0 wraps to
// 0.
constexpr uint32_t kAddressMask = 0x7FFE0;

struct Command {
    uint16_t control, link;
    int32_t xa, ya, xc, yc;
};

// Decodes the words as little-endian. Coordinates use the low 13 bits as a signed number: 0x0FFF
// is 4095, 0x1000 is -4096 and 0x1FFF is -1.
Command command_at(const uint8_t *vram, uint32_t address) {
    const uint8_t *c = vram + address;
    auto signed13 = [](uint16_t w) {
        const int32_t v = w & 0x1FFF;
        return v >= 4096 ? v - 8192 : v;
    };
    return Command{gk_le16(c), gk_le16(c + 2), signed13(gk_le16(c + 12)),
                   signed13(gk_le16(c + 14)), signed13(gk_le16(c + 20)),
                   signed13(gk_le16(c + 22))};
}

bool end_bit(uint16_t control) { return (control & 0x8000) != 0; }
bool skip_bit(uint16_t control) { return (control & 0x4000) != 0; }
uint32_t type_of(uint16_t control) { return control & 15u; }

// The counts of one walk; `addresses` holds the walk's commands in order.
struct Walk {
    // count includes skipped commands and the END command, while the other four counts leave these
    // out. closed is set only on reaching END, so a walk that stops for another reason cannot be
    // chosen.
    uint32_t count, drawing, local, user_clip, system_clip;
    bool passed_copr, closed;
    uint32_t addresses[ZORVA_CAPTURE_MAX_COMMANDS];
};

// Walks from `start` as the command processor would. `stamps` marks the
// commands of this walk (stamp value `stamp`) so a loop back ends it.
void walk_from(const uint8_t *vram, uint32_t start, uint32_t copr_address, uint16_t *stamps,
               uint16_t stamp, Walk *w) {
    w->count = w->drawing = w->local = w->user_clip = w->system_clip = 0;
    w->passed_copr = w->closed = false;
    uint32_t address = start, saved = 0;
    bool saved_held = false;
    while (w->count < ZORVA_CAPTURE_MAX_COMMANDS) {
        if (stamps[address / 32] == stamp) return;
        stamps[address / 32] = stamp;
        const uint8_t *raw = vram + address;
        // A zeroed command would decode as a type 0 drawing that goes on to the next one, so blank
        // memory would otherwise be walked as a list of drawings.
        if (!raw[0] && !raw[1] && !raw[2] && !raw[3]) return;
        const Command c = command_at(vram, address);
        if (address == copr_address) w->passed_copr = true;
        w->addresses[w->count++] = address;
        if (end_bit(c.control)) {
            w->closed = true;
            return;
        }
        if (!skip_bit(c.control)) {
            const uint32_t type = type_of(c.control);
            if (type == 10) ++w->local;
            else if (type == 9) ++w->system_clip;
            else if (type == 8) ++w->user_clip;
            else if (type <= 7) {
                // Drawing needs a local coordinate command first; a walk that starts too late in a
                // list to pass one is dropped here, unclosed.
                if (!w->local) return;
                ++w->drawing;
            }
        }
        const uint32_t jump = (c.control >> 12) & 3;
        uint32_t next;
        // Call and return share one rule here: the next command is a held
        // return address (which is dropped) or the following one, and a call
        // then holds that address and takes its link. The trace below holds
        // a call's following command instead, and only when none is held;
        // the two walks keep their own rules.
        if (jump & 2) {
            // A call at 0x100 holds 0x120. A further call at 0x200 keeps 0x120 held rather than
            // 0x220, and the next return goes to 0x120 and drops it.
            next = saved_held ? saved : address + 32;
            saved_held = false;
            if (jump == 2) {
                saved = next;
                saved_held = true;
                next = (uint32_t)c.link * 8;
            }
        } else {
            next = jump == 1 ? (uint32_t)c.link * 8 : address + 32;
        }
        // Links count in units of 8 bytes, so 0x0010 leads to 0x80. The mask also rounds a link
        // that is off a command boundary down: 0x0011 gives 0x88 and then 0x80.
        address = next & kAddressMask;
    }
}

// Fills the per-command fields of a sequence from its address list.
void describe(const uint8_t *vram, ZorvaV1Vdp1CommandSequence *s) {
    // The arrays carry the local origin in force at each command, and a type 10 command already
    // has its own new values. The separate first_local and user_clip fields keep the first command
    // of their kind, even if later ones follow.
    bool local = false, user = false;
    int32_t lx = 0, ly = 0;
    s->drawing_count = s->local_count = s->user_clip_count = s->system_clip_count = 0;
    for (uint32_t i = 0; i < s->command_count; ++i) {
        const Command c = command_at(vram, s->addresses[i]);
        if (!end_bit(c.control) && !skip_bit(c.control)) {
            const uint32_t type = type_of(c.control);
            if (type == 10) {
                if (!local) {
                    s->first_local_x = c.xa;
                    s->first_local_y = c.ya;
                }
                local = true;
                lx = c.xa;
                ly = c.ya;
                ++s->local_count;
            } else if (type == 9) {
                ++s->system_clip_count;
            } else if (type == 8) {
                if (!user) {
                    s->user_clip_x1 = (uint32_t)c.xa & 0x1FFF;
                    s->user_clip_y1 = (uint32_t)c.ya & 0x1FFF;
                    s->user_clip_x2 = (uint32_t)c.xc & 0x1FFF;
                    s->user_clip_y2 = (uint32_t)c.yc & 0x1FFF;
                }
                user = true;
                ++s->user_clip_count;
            } else if (type <= 7) {
                ++s->drawing_count;
            }
        }
        // Outside the type test, so END and skipped commands also get an entry and the arrays stay
        // in step with addresses.
        s->local_x[i] = lx;
        s->local_y[i] = ly;
        s->local_flag[i] = local;
    }
    s->local_seen = local;
}

// Needs command_count of at least 1 and the addresses in place. describe must run first, because
// found reads the local_seen it sets.
void fill_header(ZorvaV1Vdp1CommandSequence *s, const uint8_t *vram) {
    describe(vram, s);
    s->first_address = s->addresses[0];
    s->end_address = s->addresses[s->command_count - 1];
    s->end = s->end_again = end_bit(command_at(vram, s->end_address).control);
    s->one_a = s->one_b = 1;
    s->found = s->local_seen && s->end;
}

}  // namespace

// Tries every 32-byte slot as the start of a list and keeps the best closed walk that passes the
// command at copr. It returns 0 with a cleared sequence when the request is out of range or no
// walk qualifies.
int zorva_v1_vdp1_command_sequence_frame(const ZorvaV1Vdp1CommandSequenceRequest *request,
                                         ZorvaV1Vdp1CommandSequence *sequence) {
    if (!sequence) return 0;
    std::memset(sequence, 0, sizeof *sequence);
    // copr counts 8-byte units, so a multiple of 4 is a command boundary and 0xFFFC is the last
    // one: 0xFFFC * 8 = 0x7FFE0.
    if (!request || !request->vram || request->vram_size != ZORVA_CAPTURE_VDP1_VRAM_SIZE ||
        request->copr > 0xFFFC || request->copr % 4)
        return 0;
    if (request->clip_override && (request->clip_x >= 8192 || request->clip_y >= 8192)) return 0;
    const uint8_t *vram = request->vram;
    const uint32_t copr_address = request->copr * 8;
    // One stamp per possible command; a walk's stamp is its start's index
    // plus one, so nothing needs clearing between walks.
    uint16_t stamps[ZORVA_CAPTURE_VDP1_VRAM_SIZE / 32] = {};
    Walk walk, best;
    bool have = false;
    for (uint32_t start = 0; start <= kAddressMask; start += 32) {
        // Starts give stamps 1 to 16384, which fit 16 bits and never equal the cleared 0.
        walk_from(vram, start, copr_address, stamps, (uint16_t)(start / 32 + 1), &walk);
        if (!walk.closed || !walk.passed_copr || !walk.drawing || !walk.local) continue;
        if (!walk.user_clip && !walk.system_clip && !request->clip_override) continue;
        // More drawings win; with equal drawings the shorter walk wins, and a full tie keeps the
        // lower start. A walk of 12 drawings in 20 commands replaces one of 12 in 22.
        if (have && (walk.drawing < best.drawing ||
                     (walk.drawing == best.drawing && walk.count >= best.count)))
            continue;
        best = walk;
        have = true;
    }
    if (!have) return 0;
    ZorvaV1Vdp1CommandSequence s{};
    s.command_count = best.count;
    std::memcpy(s.addresses, best.addresses, sizeof(uint32_t) * best.count);
    fill_header(&s, vram);
    s.copr_address = copr_address;
    // clip_x and clip_y are filled from an override alone; with only a system clip command in the
    // list, clip_present is set and they stay 0.
    s.clip_present = request->clip_override || s.system_clip_count > 0;
    if (request->clip_override) {
        s.clip_x = request->clip_x;
        s.clip_y = request->clip_y;
    }
    *sequence = s;
    return s.found ? 1 : 0;
}

// Checks that a list given by the caller is the path the commands themselves describe, instead of
// searching for one. An address may occur twice, as when one subroutine is called twice, where
// walk_from would stop.
int zorva_v1_vdp1_command_sequence_trace(const uint8_t *vram, size_t vram_size,
                                         const uint32_t *addresses, uint32_t count,
                                         ZorvaV1Vdp1CommandSequence *sequence) {
    if (!sequence) return 0;
    std::memset(sequence, 0, sizeof *sequence);
    if (!vram || vram_size != ZORVA_CAPTURE_VDP1_VRAM_SIZE || !addresses || count < 1 ||
        count > ZORVA_CAPTURE_MAX_COMMANDS)
        return 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (addresses[i] % 32 || addresses[i] > kAddressMask) return 0;
    }
    uint32_t saved = 0;
    bool saved_held = false;
    for (uint32_t i = 0; i < count; ++i) {
        const Command c = command_at(vram, addresses[i]);
        if (end_bit(c.control)) {
            if (i + 1 != count) return 0;
            break;
        }
        if (i + 1 == count) return 0;  // the last listed command must be END
        const uint32_t jump = (c.control >> 12) & 3;
        uint32_t next;
        if (jump == 2) {
            if (!saved_held) {
                saved = addresses[i] + 32;
                saved_held = true;
            }
            next = (uint32_t)c.link * 8;
        } else if (jump == 3) {
            next = saved_held ? saved : addresses[i] + 32;
            saved_held = false;
        } else {
            next = jump == 1 ? (uint32_t)c.link * 8 : addresses[i] + 32;
        }
        // The saved and following addresses are unmasked, so the mask is applied before the
        // compare, as in walk_from; without a jump, the entry after 0x7FFE0 must be 0.
        if ((next & kAddressMask) != addresses[i + 1]) return 0;
    }
    ZorvaV1Vdp1CommandSequence s{};
    s.command_count = count;
    std::memcpy(s.addresses, addresses, sizeof(uint32_t) * count);
    fill_header(&s, vram);
    s.clip_present = s.system_clip_count > 0;
    *sequence = s;
    // A list without a local coordinate command still fills the sequence, but found is 0 and so is
    // the result.
    return s.found ? 1 : 0;
}
