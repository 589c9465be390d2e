/*
 * Runs animation scripts, lists of big-endian command words, against an Atari ST graphics file.
 * The parser splits a script into items, and Walk steps through them with a table of slots, a
 * clock and a current palette. A tracing walk handles no pixels and records what is shown and
 * when; a decoding walk replays the script from its start and emits the picture on view once the
 * clock reaches the wanted blank. Decoding a frame needs a trace first, since that gives the
 * script's last clock value. The remaining functions open the file by path, render single pictures
 * and deliver vertical blanks to a handler.
 */
#include "rqz/media/rqz_v1_atari_animation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "shared/formats/rqz_atari_st_graphics_loader.h"
#include "shared/formats/tk1_img3.h"

namespace {

constexpr uint16_t kNoPalette = 0xFFFF;

// The type a load asks for must agree with the item's number: 0 for pictures, 1 for palettes, 2
// for sounds. Later commands trust the slot's type and do not look at the number again.
bool suits(uint32_t item, uint32_t type) {
    switch (type) {
    case 0: return (item >= 30 && item <= 36) || (item >= 75 && item <= 84);
    case 1: return item <= 29;
    case 2: return item == 85 || item == 86;
    default: return false;
    }
}

// Spreads 0 to 7 over 0 to 255 in fixed point; the factor divided by 65,536 is just above 255 / 7.
// So 1 gives 36, 5 gives 182 and 7 gives 255.
uint8_t level(uint32_t v) { return (uint8_t)((v * 2387565u) >> 16); }

// Picture items are 30-36 and 75-84 (`suits`).
constexpr int kPictureItems = 85;

// A picture slot given its decoded pixels: the rectangle the whole picture,
// no key, the size in the first two extra words.
void take_pixels(RqzV1AtariStAnimationSlot *s, uint8_t *pixels, int w, int h) {
    // The slot owns this malloc'd buffer from here on, and releasing the slot frees it. Both
    // callers have made sure that `pixels` was null, so nothing is lost by overwriting it.
    s->pixels = pixels;
    s->width = (uint16_t)w;
    s->height = (uint16_t)h;
    s->x0 = 0;
    s->y0 = 0;
    // Right and bottom edges are inclusive: a width of 320 gives x1 = 319.
    s->x1 = w - 1;
    s->y1 = h - 1;
    s->key = -1;
    s->extra[0] = (uint16_t)w;
    s->extra[1] = (uint16_t)h;
}

// The state of one run through a script. `loader` and `items` are borrowed and must outlive it,
// while the slots own their pixels. Both modes share run() and differ where `decode` is tested; in
// a tracing walk the slots' `pixels` stay null throughout.
struct Walk {
    RqzV1AtariStGraphicsLoader *loader;
    const std::vector<RqzV1AnimationScriptItem> &items;
    bool decode;
    uint32_t target = 0;
    RqzV1AtariStAnimationSlot slots[RQZ_ANIMATION_SLOTS] = {};
    // Where each label leads, as a command index. A label not yet set is 0, so a jump to it goes
    // back to the first command.
    uint16_t labels[RQZ_ANIMATION_SLOTS] = {};
    uint32_t clock = 0;
    // The slot on view, or -1 before there is one. It is a slot number and not a picture, so
    // whatever is drawn into that slot later is on view too.
    int shown = -1;
    uint32_t palette = kNoPalette;  // the current palette item
    RqzV1AtariStAnimationTrace trace{};
    // Decoding: the frame once emitted.
    uint8_t *frame = nullptr;
    uint8_t *frame_palette = nullptr;
    bool emitted = false;
    // Pixels decoded, copied and blitted so far. Steps alone do not bound a
    // decoding walk: a counter of 65,535 around a whole-screen blit stays
    // within them and still asks for four billion pixels.
    uint64_t pixels = 0;

    Walk(RqzV1AtariStGraphicsLoader *l, const std::vector<RqzV1AnimationScriptItem> &i, bool d)
        : loader(l), items(i), decode(d) {}
    ~Walk() {
        for (RqzV1AtariStAnimationSlot &s : slots) rqz_v1_atari_st_animation_slot_release(&s);
    }

    bool picture(uint32_t s) const { return slots[s].loaded && slots[s].type == 0; }
    // Adds before it tests, so the request that crosses the bound fails, and so does any later
    // one.
    bool spend(uint64_t n) {
        pixels += n;
        return pixels <= (uint64_t)RQZ_ANIMATION_PIXEL_BOUND;
    }
    // Each picture item is decoded once a walk: a script that loads it into
    // a slot again (which releases the slot's pixels) gets a copy, so that a
    // load inside a loop costs a copy, not a decoding, every time round.
    std::vector<uint8_t> pictures[kPictureItems];
    uint16_t picture_size[kPictureItems][2] = {};

    // Gives a slot its pixels at first use, since a load command merely notes the item. Slots
    // filled by commands 5 and 29 pass at the first test, which they must: a decoding copy sets
    // their item number to 0, which is no picture.
    bool decoded(uint32_t s) {
        RqzV1AtariStAnimationSlot &slot = slots[s];
        if (slot.pixels) return true;
        if (!slot.loaded || slot.type != 0) return false;
        const uint32_t item = slot.item;
        if (item < kPictureItems && !pictures[item].empty()) {
            const int w = picture_size[item][0], h = picture_size[item][1];
            auto *copy = static_cast<uint8_t *>(std::malloc(pictures[item].size()));
            // The copy does not belong to the slot yet, so it is freed here when the bound is hit;
            // freeing a null pointer does nothing.
            if (!copy || !spend(pictures[item].size())) {
                std::free(copy);
                return false;
            }
            std::memcpy(copy, pictures[item].data(), pictures[item].size());
            take_pixels(&slot, copy, w, h);
            return true;
        }
        if (rqz_v1_atari_st_animation_slot_decode_img1(loader, &slot) != 1) return false;
        const size_t n = (size_t)slot.width * slot.height;
        if (item < kPictureItems) {
            pictures[item].assign(slot.pixels, slot.pixels + n);
            picture_size[item][0] = slot.width;
            picture_size[item][1] = slot.height;
        }
        // If this crosses the bound, the slot keeps its pixels and the destructor frees them.
        return spend(n);
    }
    // The source pixels a blit of `from` through `rect` visits.
    static uint64_t blit_area(const RqzV1AtariStAnimationSlot &from, const RqzV1AtariStAnimationSlot &rect) {
        // Cuts the rectangle to the source just as the blit does, but ignores the cut at the
        // destination, so the charge may exceed the pixels written and is not below them. Columns
        // 300 to 339 on a source 320 wide count as 300 to 319, or 20.
        const int64_t c0 = rect.x0 > 0 ? rect.x0 : 0, c1 = rect.x1 < from.width - 1 ? rect.x1 : from.width - 1;
        const int64_t r0 = rect.y0 > 0 ? rect.y0 : 0, r1 = rect.y1 < from.height - 1 ? rect.y1 : from.height - 1;
        return c0 > c1 || r0 > r1 ? 0 : (uint64_t)(c1 - c0 + 1) * (uint64_t)(r1 - r0 + 1);
    }

    bool reference(uint32_t ref, uint32_t *item) {
        *item = rqz_v1_atari_st_animation_palette_item_for_reference(slots, ref);
        return *item != kNoPalette;
    }

    // One command; false when it fails. `next` is the command to go on with.
    bool run(size_t index, size_t *next) {
        const RqzV1AnimationScriptItem &c = items[index];
        const uint16_t *p = c.parameters;
        *next = index + 1;
        // The first n parameters must be slot numbers. Each command checks its own before using
        // them as indexes.
        auto slot_ok = [&](int n) {
            for (int i = 0; i < n; ++i)
                if (p[i] > 255) return false;
            return true;
        };
        switch (c.code) {
        // Loads item p[0] into slot p[1] as type p[2]. Decoding releases the slot first, which
        // zeroes its rectangle, key and extra words; tracing leaves those as they were.
        case 3: {
            if (p[1] > 255 || p[0] >= (uint32_t)loader->item_count || !suits(p[0], p[2])) return false;
            RqzV1AtariStAnimationSlot &s = slots[p[1]];
            if (decode) rqz_v1_atari_st_animation_slot_release(&s);
            s.item = p[0];
            s.type = p[2];
            s.loaded = 1;
            return true;
        }
        case 4:
            if (!slot_ok(1) || !slots[p[0]].loaded) return false;
            rqz_v1_atari_st_animation_slot_release(&slots[p[0]]);
            return true;
        // Copies slot p[0] to slot p[1]: command 5 with its pixels, command 29 as a blank picture
        // of the same size. Neither moves the clock.
        case 5:
        case 29:
            if (!slot_ok(2) || (c.code == 5 && p[2] > 255)) return false;
            if (decode) {
                if (!decoded(p[0]) || !spend((uint64_t)slots[p[0]].width * slots[p[0]].height) ||
                    !rqz_v1_atari_st_animation_slot_copy_image(&slots[p[1]], &slots[p[0]], c.code == 5 ? 1 : 0))
                    return false;
                // While nothing is on view, a copy into slot 0 puts that slot on view, so a frame
                // can be emitted before the first show command. The trace does not do this.
                if (c.code == 5 && shown < 0 && p[1] == 0) shown = 0;
                return true;
            }
            if (!picture(p[0])) return false;
            if (p[0] != p[1]) {
                // A traced copy takes over the whole slot, item number included, so a later show
                // still names the picture the copy came from.
                rqz_v1_atari_st_animation_slot_release(&slots[p[1]]);
                slots[p[1]] = slots[p[0]];
                slots[p[1]].pixels = nullptr;
            }
            if (c.code == 5) ++trace.copies;
            return true;
        // Draws slot p[0] onto slot p[1]; slot p[2] lends its rectangle and slot p[3] the
        // position, in x0 and y0. The destination must already have pixels, as only the source is
        // decoded on demand here. A blit takes one blank.
        case 6:
            if (!slot_ok(4)) return false;
            if (decode) {
                if (!decoded(p[0]) || !slots[p[1]].pixels || !spend(blit_area(slots[p[0]], slots[p[2]])))
                    return false;
                if (!rqz_v1_atari_st_animation_blit_transparent(&slots[p[0]], &slots[p[1]], &slots[p[2]],
                                                                slots[p[3]].x0, slots[p[3]].y0))
                    return false;
            } else {
                if (!picture(p[0]) || !picture(p[1])) return false;
                ++trace.blits;
            }
            ++clock;
            return true;
        case 7:
        case 8: {
            uint32_t item;
            if (!reference(p[0], &item)) return false;
            palette = item;
            trace.final_palette = (int16_t)item;
            if (c.code == 8) ++trace.palette_waits;
            // Command 7 takes one blank. Command 8 takes p[1] more: p[1] = 49 moves the clock on
            // by 50.
            clock += c.code == 8 ? (uint32_t)p[1] + 1 : 1;
            return true;
        }
        case 9:
        case 13: return true;
        case 10: clock += p[0]; return true;
        // Waits for an absolute clock value; one already past changes nothing, so the clock does
        // not run backwards.
        case 11:
            if (p[0] > clock) clock = p[0];
            return true;
        case 12:
            if (decode) return true;
            if (!slot_ok(1) || !slots[p[0]].loaded || slots[p[0]].type != 2) return false;
            // Details are kept for the first four sounds, but the count goes on, so it can exceed
            // the entries filled. Shows are recorded the same way.
            if (trace.sounds < 4) {
                trace.sound_items[trace.sounds] = (int16_t)slots[p[0]].item;
                trace.sound_parameters[trace.sounds] = p[1];
                trace.sound_clocks[trace.sounds] = clock;
            }
            ++trace.sounds;
            return true;
        case 14: {
            if (!slot_ok(1)) return false;
            if (decode ? !slots[p[0]].pixels : !picture(p[0])) return false;
            // 0xFFFF as the palette reference keeps the palette already in force.
            if (p[1] != kNoPalette) {
                uint32_t item;
                if (!reference(p[1], &item)) return false;
                palette = item;
                trace.final_palette = (int16_t)item;
            }
            shown = p[0];
            // The show itself takes a blank, and the clock moves before it is recorded: a show met
            // at clock 10 is noted at 11.
            ++clock;
            if (!decode) {
                const uint16_t k = trace.shows;
                if (k < 4) {
                    trace.shown_items[k] = (int16_t)slots[p[0]].item;
                    trace.shown_palettes[k] = (int16_t)(palette == kNoPalette ? -1 : (int)palette);
                    trace.show_clocks[k] = clock;
                }
                ++trace.shows;
                trace.last_shown_item = (int16_t)slots[p[0]].item;
                trace.last_palette_reference = p[1];
            }
            return true;
        }
        case 15: ++clock; return true;
        case 16:
            // The label holds index + 1 in 16 bits, hence the limit. It points past this command,
            // so a jump lands on the loop's body.
            if (!slot_ok(1) || index > 65534) return false;
            labels[p[0]] = (uint16_t)(index + 1);
            return true;
        // Commands 16 to 19 form loops with a slot's x0 as the counter. If 19 sets it to 3 and the
        // label, body, 17 and 18 follow, the body runs three times: 18 jumps back at 2 and at 1
        // and falls through at 0.
        case 17:
            if (!slot_ok(1)) return false;
            --slots[p[0]].x0;
            return true;
        case 18:
            if (!slot_ok(2)) return false;
            if (slots[p[0]].x0 >= 1) {
                if (labels[p[1]] >= items.size()) return false;
                *next = labels[p[1]];
            }
            return true;
        case 19:
            if (!slot_ok(1)) return false;
            slots[p[0]].x0 = p[1];
            return true;
        case 20:
        case 21:
        case 22:
        case 23: {
            if (!slot_ok(1)) return false;
            RqzV1AtariStAnimationSlot &s = slots[p[0]];
            s.x0 = p[1];
            s.x1 = p[2];
            // Each code from 20 to 23 sets what the one before it sets and one field more. The
            // cast makes 0xFFFF a key of -1, which matches no pixel.
            if (c.code >= 21) s.y0 = p[3];
            if (c.code >= 22) s.y1 = p[4];
            if (c.code == 23) s.key = (int16_t)p[5];
            return true;
        }
        case 24:
        case 25:
        case 26:
        case 27:
        case 28:
            if (!slot_ok(1)) return false;
            slots[p[0]].extra[c.code - 24] = p[1];
            return true;
        case 30: {
            if (!slot_ok(1)) return false;
            RqzV1AtariStAnimationSlot &s = slots[p[0]];
            if (!decode) return picture(p[0]);
            if (!s.loaded) return false;
            // The trace keeps the rectangle where it was; only drawing moves
            // it (the two walks differ here as the original's did).
            s.x1 += (int32_t)p[1] - s.x0;
            s.y1 += (int32_t)p[2] - s.y0;
            s.x0 = p[1];
            s.y0 = p[2];
            return true;
        }
        default: return false;
        }
    }

    // Hands over the shown slot as it is now. It fails unless that slot holds a 320 x 200 picture
    // and a palette has been chosen. `frame` and `frame_palette` must have been set before go() is
    // called on a decoding walk.
    bool emit() {
        const RqzV1AtariStAnimationSlot &s = slots[shown];
        if (!s.pixels || s.width != 320 || s.height != 200 || palette == kNoPalette) return false;
        uint8_t *bytes = nullptr;
        size_t size = 0;
        if (!rqz_v1_atari_st_animation_read_item(loader, (int)palette, &bytes, &size)) return false;
        const bool ok = rqz_v1_atari_st_animation_decode_p4b1_palette(bytes, size, frame_palette) == 1;
        std::free(bytes);
        if (!ok) return false;
        std::memcpy(frame, s.pixels, RQZ_ANIMATION_FRAME);
        return true;
    }

    // The walk from command 0: 1 at an end command (tracing) or at the
    // emitted frame (decoding); 0 otherwise.
    int go() {
        trace.final_palette = -1;
        trace.final_item = -1;
        trace.last_palette_reference = kNoPalette;
        size_t index = 0;
        uint32_t steps = 0;
        for (;;) {
            if (steps >= (uint32_t)RQZ_ANIMATION_STEP_BOUND) {
                // One more than the bound tells a walk stopped for its length from one that failed
                // at a command.
                trace.steps = RQZ_ANIMATION_STEP_BOUND + 1;
                return 0;
            }
            if (index >= items.size()) return 0;
            ++steps;
            trace.steps = steps;
            const RqzV1AnimationScriptItem &c = items[index];
            if (c.code == 1 || c.code == 2) {
                if (decode) return 0;  // ran past the last command without a frame
                trace.ok = 1;
                // The slot may have been released or loaded with something else since it was
                // shown, so it is tested again; if it holds no picture, final_item stays -1.
                if (shown >= 0 && picture((uint32_t)shown)) trace.final_item = (int16_t)slots[shown].item;
                trace.clock = clock;
                return 1;
            }
            size_t next;
            if (!run(index, &next)) {
                trace.failed_code = (int16_t)c.code;
                trace.failed_index = (uint16_t)index;
                trace.clock = clock;
                return 0;
            }
            // Tested after the command, so its effect is in the frame. With a picture on view at
            // clock 10, a show moves the clock to 11: a target of 10 has already been met by the
            // old picture, a target of 11 gets the new one.
            if (decode && shown >= 0 && clock >= target) return emit() ? 1 : 0;
            index = next;
        }
    }
};

bool parse_all(const uint8_t *script, size_t length, std::vector<RqzV1AnimationScriptItem> *items) {
    // Counted first, then read into room for that many: the title decodes
    // the script again for every frame it shows, and room for the largest
    // script cleared each time cost more than the reading.
    size_t count = 0, read = 0;
    if (rqz_v1_animation_script_parse(script, length, nullptr, 0, &count) != 0) return false;
    items->resize(count);
    return rqz_v1_animation_script_parse(script, length, items->data(), items->size(), &read) == 0 && read == count;
}

bool open_loader(RqzV1AtariStGraphicsLoader *loader) { return loader && loader->loaded && loader->item_count > 0; }

// Copies n bytes, leaving those whose source byte is the key as they were;
// eight at a time, as the title composes every frame from the script's
// start and a byte-by-byte loop made that the walk's whole cost.
void copy_unless_key(const uint8_t *from, uint8_t *to, size_t n, uint8_t key) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    // The key repeated in all eight bytes, so that one XOR compares eight pixels. For key 5 each
    // byte is 0x05.
    const uint64_t keys = 0x0101010101010101ull * key;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t v, d;
        std::memcpy(&v, from + i, 8);
        std::memcpy(&d, to + i, 8);
        const uint64_t x = v ^ keys;  // a zero byte where the source is the key
        // The low seven bits are added apart so that no carry leaves its byte: at most 0x7F + 0x7F
        // = 0xFE. A zero byte gives 0x7F in the bracket and 0x80 once inverted; a byte of 1 gives
        // 0xFF and then 0.
        const uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);  // 0x80 in each zero byte
        // Moves 0x80 down to 0x01 and multiplies it up to 0xFF, a mask over the whole byte. Bytes
        // under the mask keep the destination's pixel and the others take the source's.
        const uint64_t keep = (zero >> 7) * 0xFF;
        d = (d & keep) | (v & ~keep);
        std::memcpy(to + i, &d, 8);
    }
    for (; i < n; ++i)
        if (from[i] != key) to[i] = from[i];
}

}  // namespace

// The table is indexed by command code, with -1 in the unused place 0. The parser depends on these
// counts to find where the next command starts, so one wrong entry would misread all that follows
// it.
int rqz_v1_animation_script_parameter_count(int code) {
    static const int counts[31] = {-1, 0, 0, 3, 1, 3, 4, 1, 2, 0, 1, 1, 2, 0, 2, 0,
                                   1, 1, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2, 3};
    return code >= 1 && code <= 30 ? counts[code] : -1;
}

// Splits the script up to and including the first end command, 1 or 2, and ignores what comes
// after. Null `items` with zero capacity just counts. Returns 0, or -1 for bad arguments, -2 for a
// command cut short, -3 for an unknown code, -4 for too many commands and -5 if no end command is
// found.
int rqz_v1_animation_script_parse(const uint8_t *bytes, size_t length, RqzV1AnimationScriptItem *items,
                                  size_t capacity, size_t *count) {
    if (!bytes || !count || (!items && capacity)) return -1;
    *count = 0;
    size_t at = 0, read = 0;
    while (at < length) {
        if (length - at < 2) return -2;
        const int code = gk_be16(bytes + at);
        const int n = rqz_v1_animation_script_parameter_count(code);
        if (n < 0) return -3;
        // Checked before any parameter is read: command 5 has 3 parameters and needs 2 + 6 = 8
        // bytes.
        if (length - at < 2 + 2 * (size_t)n) return -2;
        if (read >= (size_t)RQZ_ANIMATION_MAX_COMMANDS || (items && read >= capacity)) return -4;
        if (items) {
            RqzV1AnimationScriptItem &it = items[read];
            std::memset(&it, 0, sizeof it);
            it.code = (uint16_t)code;
            it.count = (uint16_t)n;
            for (int i = 0; i < n; ++i) it.parameters[i] = gk_be16(bytes + at + 2 + 2 * (size_t)i);
            it.offset = at;
        }
        ++read;
        at += 2 + 2 * (size_t)n;
        if (code == 1 || code == 2) {
            *count = read;
            return 0;
        }
    }
    *count = read;
    return -5;
}

// Reads 16 words with three bits each of red, green and blue, and writes 48 bytes. 0x0752 becomes
// 255, 182, 72.
int rqz_v1_atari_st_animation_decode_p4b1_palette(const uint8_t *bytes, size_t size, uint8_t *palette) {
    if (!bytes || !palette || size != 32) return 0;
    for (int i = 0; i < 16; ++i) {
        const uint16_t w = gk_be16(bytes + 2 * i);
        palette[3 * i] = level((w >> 8) & 7);
        palette[3 * i + 1] = level((w >> 4) & 7);
        palette[3 * i + 2] = level(w & 7);
    }
    return 1;
}

int rqz_v1_atari_st_animation_palette_reference_is_loaded(const RqzV1AtariStAnimationSlot *slots,
                                                          uint32_t reference) {
    return rqz_v1_atari_st_animation_palette_item_for_reference(slots, reference) != kNoPalette ? 1 : 0;
}

// A reference may be a slot number or an item number, and the slot wins: with palette item 12
// loaded in slot 3, reference 3 gives 12. Otherwise a number below 30 stands for that item, loaded
// or not, and kNoPalette means no match. `slots`, if not null, must have RQZ_ANIMATION_SLOTS
// entries.
uint32_t rqz_v1_atari_st_animation_palette_item_for_reference(const RqzV1AtariStAnimationSlot *slots,
                                                              uint32_t reference) {
    if (!slots) return reference < 30 ? reference : kNoPalette;
    if (reference <= 255 && slots[reference].loaded && slots[reference].type == 1) return slots[reference].item;
    for (int i = 0; i < RQZ_ANIMATION_SLOTS; ++i)
        if (slots[i].loaded && slots[i].type == 1 && slots[i].item == reference) return reference;
    return reference < 30 ? reference : kNoPalette;
}

// Zeroes the whole slot, so a loop counter held in x0 is lost and the key becomes 0, not -1. The
// slot must have been zeroed before its first use, since `pixels` goes to free().
void rqz_v1_atari_st_animation_slot_release(RqzV1AtariStAnimationSlot *slot) {
    if (!slot) return;
    std::free(slot->pixels);
    std::memset(slot, 0, sizeof *slot);
}

// The item's two leading big-endian words must equal the width and height asked for. `out` is
// cleared over its full capacity first, so it is all zero when the call fails.
int rqz_v1_startup_img3_decode_to_indexed_pc34_compat(const uint8_t *item, size_t size, int width, int height,
                                                      uint8_t *out, size_t capacity) {
    if (out) std::memset(out, 0, capacity);
    if (!item || !out || size <= 4 || width < 1 || height < 1 || gk_be16(item) != width ||
        gk_be16(item + 2) != height || capacity < (size_t)width * height)
        return 0;
    // The expander reads its size words little-endian: the item goes to it
    // with its header in that order.
    std::vector<uint8_t> copy(item, item + size);
    gk_put_le16(copy.data(), (uint16_t)width);
    gk_put_le16(copy.data() + 2, (uint16_t)height);
    // Packed rows are rounded up to an even number of pixels: a width of 5 takes 6 nibbles, or 3
    // bytes, and the spare nibble is not copied out.
    const size_t stride = ((size_t)width + 1) & ~(size_t)1;
    std::vector<uint8_t> bitmap(stride / 2 * (size_t)height, 0);
    if (IMG3_Compat_ExpandFromSource(copy.data(), copy.size(), bitmap.data(), bitmap.size()) != 1) return 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t b = bitmap[(size_t)y * stride / 2 + (size_t)x / 2];
            // The left pixel of a pair is in the high nibble: 0x3A gives 3, then 10.
            out[(size_t)y * width + x] = (uint8_t)((x & 1) ? b & 0x0F : b >> 4);
        }
    return 1;
}

// On success the caller owns `*bytes` and frees it with std::free; on failure it is null. A read
// that returns any size but the expected one counts as a failure, and so does an item of size
// zero.
int rqz_v1_atari_st_animation_read_item(RqzV1AtariStGraphicsLoader *loader, int item, uint8_t **bytes,
                                        size_t *size) {
    if (bytes) *bytes = nullptr;
    if (size) *size = 0;
    if (!open_loader(loader) || !bytes || !size || item < 0 || item >= loader->item_count) return 0;
    const size_t n = loader->expanded_sizes[item];
    if (n == 0) return 0;
    auto *buffer = static_cast<uint8_t *>(std::malloc(n));
    if (!buffer) return 0;
    if (rqz_atari_st_graphics_loader_read_item(loader, item, buffer, n) != (int)n) {
        std::free(buffer);
        return 0;
    }
    *bytes = buffer;
    *size = n;
    return 1;
}

// A slot that already has pixels is left alone. Otherwise decoding also sets the rectangle, the
// key and the first two extra words, replacing values that earlier commands put there.
int rqz_v1_atari_st_animation_slot_decode_img1(RqzV1AtariStGraphicsLoader *loader, RqzV1AtariStAnimationSlot *s) {
    if (!s || !s->loaded || s->type != 0) return 0;
    if (s->pixels) return 1;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (!rqz_v1_atari_st_animation_read_item(loader, s->item, &bytes, &size)) return 0;
    // Frees the item's packed bytes on each return below. The decoded pixels are freed by hand
    // until the slot takes them.
    std::unique_ptr<uint8_t, decltype(&std::free)> hold(bytes, &std::free);
    if (size < 4) return 0;
    const int w = gk_be16(bytes), h = gk_be16(bytes + 2);
    if (w < 1 || w > 320 || h < 1 || h > 200) return 0;
    auto *pixels = static_cast<uint8_t *>(std::malloc((size_t)w * h));
    if (!pixels) return 0;
    if (!rqz_v1_startup_img3_decode_to_indexed_pc34_compat(bytes, size, w, h, pixels, (size_t)w * h)) {
        std::free(pixels);
        return 0;
    }
    take_pixels(s, pixels, w, h);
    return 1;
}

int rqz_v1_atari_st_animation_slot_copy_image(RqzV1AtariStAnimationSlot *d, const RqzV1AtariStAnimationSlot *s,
                                              int keep_pixels) {
    // Copying a slot onto itself counts as done if it has pixels; going on would release the very
    // picture being copied.
    if (!d || !s || !s->pixels || !s->width || !s->height || d == s) return d == s && s && s->pixels ? 1 : 0;
    const size_t n = (size_t)s->width * s->height;
    // Zeroed memory is already the blank picture wanted when `keep_pixels` is 0. It is obtained
    // before the destination is released, so a failed allocation leaves the destination as it was.
    auto *pixels = static_cast<uint8_t *>(std::calloc(n, 1));
    if (!pixels) return 0;
    if (keep_pixels) std::memcpy(pixels, s->pixels, n);
    const RqzV1AtariStAnimationSlot src = *s;
    rqz_v1_atari_st_animation_slot_release(d);
    d->pixels = pixels;
    d->loaded = 1;
    d->type = 0;
    d->item = 0;
    d->width = src.width;
    d->height = src.height;
    d->x0 = 0;
    d->y0 = 0;
    // The rectangle keeps its extent but starts at 0: columns 10 to 29 become 0 to 19.
    d->x1 = src.x1 - src.x0;
    d->y1 = src.y1 - src.y0;
    d->key = src.key;
    std::memcpy(d->extra, src.extra, sizeof d->extra);
    return 1;
}

// x and y place the corner of the rectangle after it has been cut to the source, so one starting
// at column -5 puts source column 0 at x. If nothing overlaps, nothing is drawn and the call still
// succeeds.
int rqz_v1_atari_st_animation_blit_transparent(const RqzV1AtariStAnimationSlot *s, RqzV1AtariStAnimationSlot *d,
                                               const RqzV1AtariStAnimationSlot *rect, int x, int y) {
    if (!s || !d || !rect || !s->pixels || !d->pixels || !s->width || !s->height || !d->width || !d->height) return 0;
    const int c0 = rect->x0 > 0 ? rect->x0 : 0, c1 = rect->x1 < s->width - 1 ? rect->x1 : s->width - 1;
    const int r0 = rect->y0 > 0 ? rect->y0 : 0, r1 = rect->y1 < s->height - 1 ? rect->y1 : s->height - 1;
    if (c0 > c1 || r0 > r1) return 1;
    // Only the source pixels that land inside the destination are visited,
    // row by row and left to right (a slot blitted onto itself sees its own
    // earlier writes, as it did pixel by pixel).
    const int64_t first_c = std::max<int64_t>(c0, (int64_t)c0 - x),
                  last_c = std::min<int64_t>(c1, (int64_t)c0 - x + d->width - 1);
    // Source row r lands on y + r - r0, which must lie within the destination, and columns work
    // alike. With x = -8 and c0 = 0, the first column taken is 8, which lands on 0.
    const int64_t first_r = std::max<int64_t>(r0, (int64_t)r0 - y),
                  last_r = std::min<int64_t>(r1, (int64_t)r0 - y + d->height - 1);
    if (first_c > last_c || first_r > last_r) return 1;
    const size_t n = (size_t)(last_c - first_c + 1);
    // The transparent colour comes from the destination slot, not from the source or the
    // rectangle.
    const int key = d->key;
    const bool same = s->pixels == d->pixels;
    for (int64_t r = first_r; r <= last_r; ++r) {
        const uint8_t *from = s->pixels + (size_t)r * s->width + (size_t)first_c;
        uint8_t *to = d->pixels + (size_t)(y + (r - r0)) * d->width + (size_t)(x + (first_c - c0));
        // Shared pixels need the plain forward loop: memcpy must not be given overlapping ranges,
        // and copying eight at a time would read pixels before the loop's earlier writes reached
        // them.
        if (same) {
            for (size_t i = 0; i < n; ++i) {
                const uint8_t v = from[i];
                if (v != key) to[i] = v;
            }
        } else if (key < 0 || key > 255) {
            std::memcpy(to, from, n);
        } else {
            copy_unless_key(from, to, n, (uint8_t)key);
        }
    }
    return 1;
}

// A walk that fails part way still fills `trace`, with the failing command's code and index where
// a command failed. A script that does not parse leaves it all zero.
int rqz_v1_atari_st_animation_trace_loaded(RqzV1AtariStGraphicsLoader *loader, const uint8_t *script, size_t length,
                                           RqzV1AtariStAnimationTrace *trace) {
    if (trace) std::memset(trace, 0, sizeof *trace);
    if (!open_loader(loader) || !script) return 0;
    std::vector<RqzV1AnimationScriptItem> items;
    if (!parse_all(script, length, &items)) return 0;
    auto walk = std::make_unique<Walk>(loader, items, false);
    const int ok = walk->go();
    if (trace) *trace = walk->trace;
    return ok;
}

// Replays the script from its start for each call. `trace_in` spares the tracing walk; it must
// come from the same script and graphics file, and must not be the same object as `trace_out`,
// which is cleared first. `frame` takes RQZ_ANIMATION_FRAME bytes and `palette` 48, both written
// just on success.
int rqz_v1_atari_st_animation_decode_frame_loaded(RqzV1AtariStGraphicsLoader *loader, const uint8_t *script,
                                                  size_t length, uint32_t target_blank, uint8_t *frame,
                                                  uint8_t *palette, const RqzV1AtariStAnimationTrace *trace_in,
                                                  RqzV1AtariStAnimationTrace *trace_out) {
    if (trace_out) std::memset(trace_out, 0, sizeof *trace_out);
    if (!open_loader(loader) || !frame || !palette || !script) return 0;
    RqzV1AtariStAnimationTrace trace;
    if (trace_in) {
        trace = *trace_in;
    } else if (!rqz_v1_atari_st_animation_trace_loaded(loader, script, length, &trace)) {
        return 0;
    }
    // No frame lies beyond the script's clock. The decoding walk alone could
    // run past it where a slot is both rectangle and counter, as the walks
    // treat x0 differently.
    if (!trace.ok || target_blank > trace.clock) return 0;
    std::vector<RqzV1AnimationScriptItem> items;
    if (!parse_all(script, length, &items)) return 0;
    std::vector<uint8_t> f(RQZ_ANIMATION_FRAME), p(48);
    auto walk = std::make_unique<Walk>(loader, items, true);
    walk->target = target_blank;
    walk->frame = f.data();
    walk->frame_palette = p.data();
    // Bounded like the trace: a slot used as rectangle and counter can loop
    // here although the trace of the same script ended. The pixel bound
    // keeps one frame's walk short however the counters run.
    if (!walk->go()) return 0;
    std::memcpy(frame, f.data(), f.size());
    std::memcpy(palette, p.data(), p.size());
    if (trace_out) *trace_out = trace;
    return 1;
}

// Opens the graphics file for this one trace and closes it again, whether or not the trace
// succeeds.
int rqz_v1_atari_st_animation_trace_script(const char *graphics_path, const uint8_t *script, size_t length,
                                           RqzV1AtariStAnimationTrace *trace) {
    if (trace) std::memset(trace, 0, sizeof *trace);
    auto loader = std::make_unique<RqzV1AtariStGraphicsLoader>();
    rqz_atari_st_graphics_loader_init(loader.get());
    if (!graphics_path || rqz_atari_st_graphics_loader_open(loader.get(), graphics_path) != 1) return 0;
    const int ok = rqz_v1_atari_st_animation_trace_loaded(loader.get(), script, length, trace);
    rqz_atari_st_graphics_loader_close(loader.get());
    return ok;
}

// Looks at each load command once, as written, without following loops or checking the other
// commands. With bad loads the result is 0, yet `counts` is still filled in, so the caller can see
// how many there were.
int rqz_v1_atari_st_animation_validate_assets(const char *graphics_path, const uint8_t *script, size_t length,
                                              RqzV1AtariStAnimationAssetCounts *counts) {
    RqzV1AtariStAnimationAssetCounts c{};
    if (counts) *counts = c;
    std::vector<RqzV1AnimationScriptItem> items;
    if (!script || !parse_all(script, length, &items)) return 0;
    auto loader = std::make_unique<RqzV1AtariStGraphicsLoader>();
    rqz_atari_st_graphics_loader_init(loader.get());
    if (!graphics_path || rqz_atari_st_graphics_loader_open(loader.get(), graphics_path) != 1) return 0;
    for (const RqzV1AnimationScriptItem &it : items) {
        if (it.code != 3) continue;
        const uint16_t *p = it.parameters;
        if (it.count != 3 || p[0] >= loader->item_count || !suits(p[0], p[2])) {
            ++c.bad_loads;
        } else {
            ++(p[2] == 0 ? c.picture_loads : p[2] == 1 ? c.palette_loads : c.sound_loads);
        }
    }
    c.item_count = (int16_t)loader->item_count;
    c.command_count = (int16_t)items.size();
    c.valid = c.bad_loads == 0;
    rqz_atari_st_graphics_loader_close(loader.get());
    if (counts) *counts = c;
    return c.valid ? 1 : 0;
}

// Passes no ready trace, so each call opens the file and walks the script twice. For many frames,
// keep a loader open and give decode_frame_loaded one trace to reuse.
int rqz_v1_atari_st_animation_decode_frame_at_vbl_indexed(const char *graphics_path, const uint8_t *script,
                                                          size_t length, uint32_t target_blank, uint8_t *frame,
                                                          uint8_t *palette, RqzV1AtariStAnimationTrace *trace) {
    if (trace) std::memset(trace, 0, sizeof *trace);
    auto loader = std::make_unique<RqzV1AtariStGraphicsLoader>();
    rqz_atari_st_graphics_loader_init(loader.get());
    if (!graphics_path || rqz_atari_st_graphics_loader_open(loader.get(), graphics_path) != 1) return 0;
    const int ok = rqz_v1_atari_st_animation_decode_frame_loaded(loader.get(), script, length, target_blank, frame,
                                                                palette, nullptr, trace);
    rqz_atari_st_graphics_loader_close(loader.get());
    return ok;
}

// ------------------------------------------------------------ renderers

namespace {

bool picture_item_number(int item) { return (item >= 30 && item <= 36) || (item >= 75 && item <= 84); }

// A picture item and a palette item as 320 x 200 colour indices and the
// 48-byte palette, from an open loader.
bool indexed_picture(RqzV1AtariStGraphicsLoader *loader, int picture_item, int palette_item, uint8_t *frame,
                     uint8_t *palette) {
    if (!picture_item_number(picture_item) || palette_item < 0 || palette_item > 29) return false;
    uint8_t *pic = nullptr, *pal = nullptr;
    size_t pic_size = 0, pal_size = 0;
    // The chain stops at the first failure, and as both buffers start as null the frees below suit
    // any outcome. The palette is written before the picture is decoded, so a bad picture can
    // leave a new palette behind.
    bool ok = rqz_v1_atari_st_animation_read_item(loader, picture_item, &pic, &pic_size) &&
              rqz_v1_atari_st_animation_read_item(loader, palette_item, &pal, &pal_size) &&
              rqz_v1_atari_st_animation_decode_p4b1_palette(pal, pal_size, palette) == 1 &&
              rqz_v1_startup_img3_decode_to_indexed_pc34_compat(pic, pic_size, 320, 200, frame, RQZ_ANIMATION_FRAME);
    std::free(pic);
    std::free(pal);
    return ok;
}

void to_rgba(const uint8_t *frame, const uint8_t *palette, uint8_t *rgba) {
    for (size_t i = 0; i < (size_t)RQZ_ANIMATION_FRAME; ++i) {
        // The mask keeps the index within the 16 colours, or 48 bytes, of the palette.
        const uint8_t *c = palette + 3 * (frame[i] & 15);
        rgba[4 * i] = c[0];
        rgba[4 * i + 1] = c[1];
        rgba[4 * i + 2] = c[2];
        rgba[4 * i + 3] = 255;
    }
}

// Ties an open graphics file to a scope, so that each early return closes it. `ok` must be tested
// before `l` is read from.
struct OpenLoader {
    RqzV1AtariStGraphicsLoader l;
    bool ok;
    explicit OpenLoader(const char *path) {
        rqz_atari_st_graphics_loader_init(&l);
        ok = path && rqz_atari_st_graphics_loader_open(&l, path) == 1;
    }
    ~OpenLoader() { rqz_atari_st_graphics_loader_close(&l); }
};

// The picture and palette of the end (show -1) or of show 0-3 of a traced
// script.
bool traced_picture(RqzV1AtariStGraphicsLoader *loader, const uint8_t *script, size_t length, int show,
                    uint8_t *frame, uint8_t *palette, RqzV1AtariStAnimationTrace *trace) {
    RqzV1AtariStAnimationTrace t;
    // This yields the item as stored in the graphics file, without anything the script blitted
    // onto it; decode_frame_loaded gives the composed picture.
    if (!rqz_v1_atari_st_animation_trace_loaded(loader, script, length, &t)) return false;
    int item, pal;
    if (show < 0) {
        // Either may be -1, when no picture was left on view or no palette was set;
        // indexed_picture refuses both.
        item = t.final_item;
        pal = t.final_palette;
    } else {
        // `shows` counts on past the four entries kept, so both limits are needed.
        if (show > 3 || show >= t.shows) return false;
        item = t.shown_items[show];
        pal = t.shown_palettes[show];
    }
    if (!indexed_picture(loader, item, pal, frame, palette)) return false;
    if (trace) *trace = t;
    return true;
}

}  // namespace

// Renders one picture with a palette of the caller's choice, with no script involved. The picture
// must be exactly 320 x 200, and `rgba` is not touched unless both items decode.
int rqz_v1_atari_st_animation_render_rgba(const char *graphics_path, int picture_item, int palette_item,
                                          uint8_t *rgba, size_t capacity) {
    if (!rgba || capacity < 4 * (size_t)RQZ_ANIMATION_FRAME) return 0;
    auto loader = std::make_unique<OpenLoader>(graphics_path);
    std::vector<uint8_t> frame(RQZ_ANIMATION_FRAME), palette(48);
    if (!loader->ok || !indexed_picture(&loader->l, picture_item, palette_item, frame.data(), palette.data())) return 0;
    to_rgba(frame.data(), palette.data(), rgba);
    return 1;
}

int rqz_v1_atari_st_animation_render_final_rgba(const char *graphics_path, const uint8_t *script, size_t length,
                                                uint8_t *rgba, size_t capacity, RqzV1AtariStAnimationTrace *trace) {
    return rqz_v1_atari_st_animation_render_presented_rgba(graphics_path, script, length, -1, rgba, capacity, trace);
}

// A negative `show` asks for the picture at the script's end. Pixels go through local buffers, so
// `rgba` is left alone on failure.
int rqz_v1_atari_st_animation_render_presented_rgba(const char *graphics_path, const uint8_t *script, size_t length,
                                                    int show, uint8_t *rgba, size_t capacity,
                                                    RqzV1AtariStAnimationTrace *trace) {
    if (trace) std::memset(trace, 0, sizeof *trace);
    if (!rgba || capacity < 4 * (size_t)RQZ_ANIMATION_FRAME || !script) return 0;
    auto loader = std::make_unique<OpenLoader>(graphics_path);
    std::vector<uint8_t> frame(RQZ_ANIMATION_FRAME), palette(48);
    if (!loader->ok || !traced_picture(&loader->l, script, length, show, frame.data(), palette.data(), trace))
        return 0;
    to_rgba(frame.data(), palette.data(), rgba);
    return 1;
}

int rqz_v1_atari_st_animation_decode_presented_indexed(const char *graphics_path, const uint8_t *script,
                                                       size_t length, int show, uint8_t *frame, uint8_t *palette,
                                                       RqzV1AtariStAnimationTrace *trace) {
    if (trace) std::memset(trace, 0, sizeof *trace);
    // A negative `show` is refused here, unlike in the RGBA form. The decoder writes straight into
    // `frame` and `palette`, so a failure can leave them changed.
    if (!frame || !palette || !script || show < 0) return 0;
    auto loader = std::make_unique<OpenLoader>(graphics_path);
    return loader->ok && traced_picture(&loader->l, script, length, show, frame, palette, trace) ? 1 : 0;
}

// ------------------------------------------------------------ vertical blank

void rqz_v1_atari_st_vblank_init(RqzV1AtariStVblank *clock, void (*pre_blank)(void *), void (*handler)(void *),
                                 void *user) {
    if (!clock) return;
    std::memset(clock, 0, sizeof *clock);
    clock->pre_blank = pre_blank;
    clock->handler = handler;
    clock->user = user;
    // The phase is 3 while the handler runs and 4 otherwise, so the clock starts in the state that
    // a finished delivery leaves behind.
    clock->phase = 4;
}

// Runs the handler once for each blank, one run after another. A call made from inside the handler
// just queues its blank and returns, and the outer call works off the queue, so handler runs do
// not nest. Without a handler it returns 0 and counts nothing.
int rqz_v1_atari_st_vblank_deliver(RqzV1AtariStVblank *c) {
    if (!c || !c->handler) return 0;
    ++c->blank_counts[0];
    ++c->blank_counts[1];
    // Called at once for each blank, even one that arrives while the handler is busy, so it can
    // run in the middle of a handler run.
    if (c->pre_blank) c->pre_blank(c->user);
    if (c->busy) {
        // A blank inside the handler waits for it to return.
        if (++c->pending > c->peak_pending) c->peak_pending = c->pending;
        return 1;
    }
    c->busy = 1;
    // `pending` includes the run about to start. If two blanks arrive during that run it rises to
    // 3, the handler runs three times in all and the peak is 3. The peak starts afresh with each
    // outer delivery.
    c->peak_pending = c->pending = 1;
    while (c->pending > 0) {
        c->phase = 3;
        ++c->handler_runs;
        c->handler(c->user);
        c->phase = 4;
        // Lowered after the handler returns, so the loop sees the blanks queued meanwhile and ends
        // when none is left.
        --c->pending;
    }
    c->busy = 0;
    return 1;
}
