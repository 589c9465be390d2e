// Feeds bytes to title E's VDP1 and VDP2 capture replays. VDP1: the bytes
// (after two of COPR) are laid into an empty VRAM at 0 and at the COPR
// command, then go through the command-list finder and the list replay
// with a resolver that takes every mode-1 command. VDP2: the bytes are
// XORed over the registers of the writer's title screens and the priority
// stack and written into their VRAM and colour RAM, then every decode and
// composite runs. Refusals leave their pictures as they were; counts add
// up to the screen.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/zorva_runtime_capture.h"
#include "zorva/tools/zorva_title_replays.h"
#include "zorva/tools/zorva_vdp2_replay.h"

namespace {

// Aborts directly instead of using assert, so the checks still run when NDEBUG is defined.
void check(bool ok) {
    if (!ok) std::abort();
}

// The pointer is borrowed from the string and holds only until that string is resized, moved or
// destroyed.
const uint8_t *u8(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

// Takes every command with word-swapped copies of its texture and table.
int resolve(const uint8_t *vram, size_t, const uint8_t *, size_t, const ZorvaVdp1Command *parsed,
            uint32_t, ZorvaV1Vdp1CaptureEntry *entry, void *data) {
    auto *copies = static_cast<std::vector<std::string> *>(data);
    // The colour word counts in units of 8 bytes, and dropping its low two bits aligns the table
    // to 32 bytes: 0x0107 becomes 0x0104 and gives address 0x820. The highest aligned word,
    // 0xFFFC, gives 0x7FFE0, where the 32-byte table just fits.
    const uint32_t lookup = (parsed->colour & ~3u) * 8;
    if (lookup > ZORVA_VDP1_VRAM_SIZE - 32) return 0;
    std::string texture((const char *)vram + parsed->source_offset, parsed->byte_size);
    std::string table((const char *)vram + lookup, 32);
    // Swaps the bytes of each 16-bit word in both copies; the last byte of an odd length stays
    // where it is.
    for (std::string *s : {&texture, &table})
        for (size_t i = 0; i + 1 < s->size(); i += 2) std::swap((*s)[i], (*s)[i + 1]);
    copies->push_back(texture);
    copies->push_back(table);
    // Pointers are taken from the stored strings after both have been pushed, because the local
    // ones die on return and a push may move the vector's elements.
    entry->reference_texture = u8((*copies)[copies->size() - 2]);
    entry->reference_texture_size = parsed->byte_size;
    entry->reference_lookup = u8(copies->back());
    entry->reference_lookup_size = 32;
    entry->references = 1;
    entry->bank = (uint32_t)(parsed->colour & 0xF0);
    return 1;
}

void vdp1(const uint8_t *data, size_t size, ZorvaFramebuffer *fb) {
    if (size < 2) return;
    // The low two bits are cleared so that the address, COPR times 8, falls on a 32-byte command
    // boundary: bytes 0x12 0x37 give 0x1234 and address 0x91A0. Bit 0 of the second byte is
    // therefore free to serve as the clip flag below.
    const uint32_t copr = ((uint32_t)data[0] << 8 | data[1]) & 0xFFFC;
    static std::string vram;
    vram.assign(ZORVA_VDP1_VRAM_SIZE, '\0');
    // Fits without a bound because the entry point refuses inputs over 8192 bytes.
    std::memcpy(&vram[0], data + 2, size - 2);
    const size_t at = (size_t)copr * 8;
    // Repeats the bytes at the start command, overwriting the first copy where they overlap. The
    // length is cut at the end of VRAM: at COPR 0xFFFC only 32 bytes, a single command, remain.
    std::memcpy(&vram[at], data + 2, std::min(size - 2, vram.size() - at));
    ZorvaV1Vdp1CommandSequenceRequest q{u8(vram), vram.size(), copr, (uint32_t)(data[1] & 1), 319,
                                        223};
    ZorvaV1Vdp1CommandSequence s;
    if (zorva_v1_vdp1_command_sequence_frame(&q, &s)) {
        check(s.command_count >= 1 && s.command_count <= 256 && s.local_seen && s.end);
        ZorvaV1Vdp1CommandSequence t;
        // Feeds the addresses just found back into the trace, so it runs on a list that the finder
        // has accepted.
        zorva_v1_vdp1_command_sequence_trace(u8(vram), vram.size(), s.addresses, s.command_count, &t);
    }
    std::vector<std::string> copies;
    // Room for two strings for each of 256 commands in both passes, 2 * 256 * 2 = 1024. The
    // entries hold pointers into these strings, and growing the vector would move short strings
    // that keep their bytes inline. The vector isn't emptied between passes.
    copies.reserve(1024);
    for (uint32_t accept : {0u, 1u}) {
        ZorvaV1Vdp1ReplayRequest r{};
        r.vram = u8(vram);
        r.vram_size = vram.size();
        r.copr = copr;
        r.resolver = &resolve;
        r.resolver_data = &copies;
        r.accept_other = accept;
        r.clip_override = data[1] & 1;
        r.clip_x = 319;
        r.clip_y = 223;
        // Each pass needs a fresh clear, or depths drawn by the first would fail the test after a
        // refusal in the second.
        zorva_fb_clear(fb);
        ZorvaV1Vdp1ReplayResult result;
        if (!zorva_v1_vdp1_capture_replay_vram_sequence(fb, &r, &result)) {
            for (size_t i = 0; i < ZORVA_FB_PIXELS; ++i) check(fb->depth[i] == 1e30f);
        }
    }
}

// Lays the bytes over the string from offset, either replacing or XORing what is there. The string
// never grows: bytes past its end are dropped, and an offset beyond the end changes nothing. With
// XOR, a zero byte keeps the original value.
void mix(std::string *s, size_t offset, const uint8_t *data, size_t size, bool xor_in) {
    for (size_t i = 0; i < size && offset + i < s->size(); ++i)
        (*s)[offset + i] = (char)(xor_in ? (*s)[offset + i] ^ data[i] : data[i]);
}

void vdp2(const uint8_t *data, size_t size) {
    static const gktest::ZorvaTitleCapture bases[4] = {
        gktest::zorva_title_prompt_capture(), gktest::zorva_title_menu_capture(),
        gktest::zorva_nbg0_scanline_capture(), gktest::zorva_priority_stack_capture()};
    if (size < 4) return;
    // Works on a copy, so the shared bases stay intact for later runs. The first byte is split by
    // bits: 0x1D picks base 1 with bits 0-1, order 3 with bits 2-3, and sets the container flag
    // with bit 4.
    gktest::ZorvaTitleCapture t = bases[data[0] % 4];
    // The two bytes form a multiple of 8 up to 0x7FFF8 without overlapping: 2 and 5 give 0x1028.
    // Colour RAM then starts at 0x28 and the framebuffers at 0x1028 after their modulo.
    const size_t where = (size_t)data[1] << 11 | (size_t)data[2] << 3;
    // XOR keeps the base's register settings wherever the input is zero or has ended, so a small
    // input changes a working screen only slightly.
    mix(&t.registers, 0, data + 3, size - 3, true);
    mix(&t.vram, where, data + 3, size - 3, false);
    mix(&t.cram, where % 0x1000, data + 3, size - 3, false);
    mix(&t.framebuffers, where % 0x40000, data + 3, size - 3, false);
    static std::vector<uint32_t> picture(320 * 224);
    const uint32_t order = data[0] >> 2 & 3;
    {
        ZorvaV1YmirTitlePromptRequest q{u8(t.framebuffers), t.framebuffers.size(), u8(t.vram),
                                        t.vram.size(), u8(t.cram), t.cram.size(), u8(t.registers),
                                        t.registers.size(), 1, 1, 1};
        ZorvaV1YmirTitlePromptResult r;
        // On success each pixel must be counted for exactly one source.
        if (zorva_v1_vdp2_capture_replay_ymir_title_prompt(picture.data(), &q, &r))
            check(r.nbg0_pixels + r.framebuffer_pixels == 320u * 224u);
    }
    {
        // The first value runs from 0 to 223 and the second from 1 to 224, so their sum can pass
        // the screen's 224 lines: bytes 200 and 100 give 200 and 101.
        const ZorvaV1ScanlineBand band{data[1] % 224u, 1u + data[2] % 224u, 0x100, 0, 0x100, 0x100};
        ZorvaV1YmirNbg0ScanlinesRequest q{u8(t.framebuffers), 0x40000, u8(t.vram), t.vram.size(),
                                          u8(t.cram), t.cram.size(), u8(t.registers),
                                          t.registers.size(), 1, &band, 1, 1, 1, 1};
        ZorvaV1YmirNbg0ScanlinesResult r;
        if (zorva_v1_vdp2_capture_replay_ymir_nbg0_scanlines(picture.data(), &q, &r))
            check(r.nbg0_pixels + r.base_pixels == 320u * 224u);
    }
    {
        ZorvaV1YmirTitleMenuRequest q{};
        q.framebuffer = u8(t.framebuffers);
        q.framebuffer_size = 0x40000;
        q.vram = u8(t.vram);
        q.vram_size = t.vram.size();
        q.cram = u8(t.cram);
        q.cram_size = t.cram.size();
        q.registers = u8(t.registers);
        q.register_size = t.registers.size();
        // Order 0 is replaced by 1 here and by 3 for the plane decodes, but reaches the two
        // composite requests at the end unchanged.
        q.order = order ? order : 1;
        q.enable_a = q.enable_b = 1;
        ZorvaV1YmirTitleMenuResult r;
        // The picture is static and may already hold output from the replays above or an earlier
        // run, so a refusal is compared with this snapshot and not with a blank picture.
        const std::vector<uint32_t> before = picture;
        if (!zorva_v1_vdp2_capture_replay_ymir_title_menu(picture.data(), &q, &r))
            check(picture == before);
    }
    static std::unique_ptr<ZorvaV1CapturePlane> plane(new ZorvaV1CapturePlane);
    ZorvaV1YmirBitmapPlaneResult r0;
    ZorvaV1YmirTilePlaneResult r1;
    ZorvaV1YmirNbg2PlaneResult r2;
    const uint32_t plane_order = order ? order : 3;
    if (zorva_v1_vdp2_capture_decode_ymir_nbg0_bitmap_plane(
            plane.get(), u8(t.vram), t.vram.size(), u8(t.cram), t.cram.size(), u8(t.registers),
            t.registers.size(), plane_order, 1, &r0))
        check(r0.drawn + r0.transparent == 320u * 224u);
    if (zorva_v1_vdp2_capture_decode_ymir_nbg1_tilemap_plane(
            plane.get(), u8(t.vram), t.vram.size(), u8(t.cram), t.cram.size(), u8(t.registers),
            t.registers.size(), plane_order, 1, &r1))
        check(r1.drawn + r1.transparent == 320u * 224u);
    if (zorva_v1_vdp2_capture_decode_ymir_nbg2_tilemap_plane(
            plane.get(), u8(t.vram), t.vram.size(), u8(t.cram), t.cram.size(), u8(t.registers),
            t.registers.size(), plane_order, 1, &r2))
        check(r2.drawn + r2.transparent == 320u * 224u);
    static std::unique_ptr<ZorvaV1PriorityPicture> stack(new ZorvaV1PriorityPicture);
    ZorvaV1YmirPriorityStackResult rs;
    if (zorva_v1_vdp2_capture_compose_ymir_priority_stack(
            stack.get(), u8(t.framebuffers), t.framebuffers.size(), u8(t.vram), t.vram.size(),
            u8(t.cram), t.cram.size(), u8(t.registers), t.registers.size(), 1, 1, 1, &rs))
        check(rs.empty_pixels == 0 && rs.rgb_sprite_pixels + rs.palette_sprite_pixels +
                                              rs.nbg0_pixels + rs.nbg1_pixels + rs.nbg2_pixels ==
                                          320u * 224u);
    // The runtime decodes and the reference composites over one frame.
    static std::string capture;
    gktest::ZorvaCaptureFrameParts frame;
    frame.state = gktest::zorva_capture_state(0);
    // Uses the registers, VRAM and colour RAM after mixing, so the runtime decoders see the same
    // altered state as the replays above.
    frame.vdp2 = gktest::zorva_vdp2_block(t.registers, t.vram, t.cram);
    capture = gktest::zorva_capture_container(data[0] & 16, {frame});
    static std::vector<uint32_t> bitmap(512 * 256);
    ZorvaV1SaturnRuntimeCaptureFrame f;
    ZorvaV1Vdp2RegisterReceipt receipt;
    ZorvaV1Vdp2BitmapDecode bd;
    zorva_v1_vdp2_capture_decode_runtime_frame_nbg0_bitmap(bitmap.data(), u8(capture), capture.size(),
                                                           0, &f, &receipt, &bd);
    zorva_v1_vdp2_capture_decode_runtime_frame_nbg1_bitmap(bitmap.data(), u8(capture), capture.size(),
                                                           0, &f, &receipt, &bd);
    static std::unique_ptr<ZorvaFramebuffer> fb(new ZorvaFramebuffer);
    // The framebuffer outlives the call, so it is initialised again to keep one run's drawing out
    // of the next.
    zorva_fb_init(fb.get());
    ZorvaV1Vdp2TilemapDecode td;
    zorva_v1_vdp2_capture_decode_runtime_frame_nbg1_tilemap(fb.get(), u8(capture), capture.size(), 0,
                                                            data[1], data[2], 64, 32, 0, 0, &f,
                                                            &receipt, &td);
    ZorvaV1Vdp2BitmapCompositeRequest b{};
    b.vram_bitmap = u8(t.vram);
    b.vram_bitmap_size = 0x20000;
    b.cram = u8(t.cram);
    b.cram_size = t.cram.size();
    b.registers = u8(t.registers);
    b.register_size = t.registers.size();
    b.order = order;
    b.reference_bitmap = u8(t.vram);
    b.reference_bitmap_size = 0x20000;
    b.reference_cram = u8(t.cram);
    b.reference_cram_size = 512;
    b.enable_a = b.enable_b = b.enable_c = 1;
    b.source_x = data[1];
    // Start positions reach 255. With a 64-pixel window on a 512 by 256 bitmap, columns end by 319
    // and stay inside, while a source_y above 192 runs past the last row.
    b.source_y = data[2];
    b.width = 64;
    b.height = 64;
    ZorvaV1Vdp2BitmapComposite bc;
    zorva_v1_vdp2_capture_composite_nbg1_bitmap(fb.get(), &b, &bc);
    ZorvaV1Vdp2TilemapCompositeRequest m{};
    // Source and reference share the same bytes. The input can be aimed at either area through its
    // second byte: 0xB8 shifted left by 11 is 0x5C000, the names, and 0x80 gives 0x40000, the
    // characters.
    m.names = m.reference_names = u8(t.vram) + 0x5C000;
    // One 4-byte entry for each cell of the 8 by 4 map, 128 bytes; it must change together with
    // map_width and map_height.
    m.names_size = m.reference_names_size = 8 * 4 * 4;
    m.characters = m.reference_characters = u8(t.vram) + 0x40000;
    m.characters_size = m.reference_characters_size = 0x8000;
    m.cram = m.reference_cram = u8(t.cram);
    m.cram_size = m.reference_cram_size = t.cram.size();
    m.registers = u8(t.registers);
    m.register_size = t.registers.size();
    m.order = order;
    m.map_width = 8;
    m.map_height = 4;
    m.enable_a = m.enable_b = m.enable_c = 1;
    static std::unique_ptr<ZorvaFramebuffer> before(new ZorvaFramebuffer);
    // Taken after the bitmap composite, whose drawing is already in the framebuffer and must
    // survive a refused tile map.
    std::memcpy(before.get(), fb.get(), sizeof *fb);
    ZorvaV1Vdp2TilemapComposite tc;
    // Only a refusal that reports nothing drawn must leave the colours alone; depth isn't
    // compared.
    if (!zorva_v1_vdp2_capture_composite_nbg1_tilemap(fb.get(), &m, &tc) && !tc.drawn)
        check(std::memcmp(before->colour, fb->colour, sizeof fb->colour) == 0);
}

}  // namespace

// The size limits guarantee a first byte to choose by and keep the VDP1 copy within VRAM. Bit 7
// set sends the rest to vdp1, whose COPR is then input bytes 1 and 2. Otherwise vdp2 gets the
// whole input, because it reads its base, order and container flag from the lower bits of that
// same byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 8192) return 0;
    static std::unique_ptr<ZorvaFramebuffer> fb(new ZorvaFramebuffer);
    zorva_fb_init(fb.get());
    if (data[0] & 0x80) vdp1(data + 1, size - 1, fb.get());
    else vdp2(data, size);
    return 0;
}
