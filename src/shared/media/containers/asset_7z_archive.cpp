#include "shared/media/containers/asset_7z_archive.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/containers/asset_7z_bcj2.h"
#include "deps/deps_inflate.h"
#include "deps/deps_lzma_raw.h"
#include "shared/core/gk_bytes.h"
#include "platform/platform_thread.h"

// Fixed-size coder graphs: what the methods read here need (BCJ2 with three
// compressors is four coders, five in streams, four out streams) with room
// to spare. A larger graph is not read here.
enum : uint32_t {
    MAX_CODERS = 8,
    MAX_STREAMS = 16,
    MAX_PROPS = 8,
};

enum Method : uint8_t { M_COPY, M_LZMA, M_LZMA2, M_X86, M_BCJ2, M_AES, M_OTHER };

struct Coder {
    uint64_t id;
    uint8_t method;
    uint8_t num_in;
    uint8_t num_out;
    uint8_t in_start;  // first in stream of the folder that is this coder's
    uint8_t out_start;
    uint8_t props_size;
    uint8_t props[MAX_PROPS];
};

struct Asset7zFolderInfo {
    Coder coders[MAX_CODERS];
    uint32_t coder_count;
    uint32_t in_count;
    uint32_t out_count;
    int8_t in_bound_to[MAX_STREAMS];  // out stream feeding an in stream, or -1
    int8_t in_packed[MAX_STREAMS];    // pack stream (within the folder) feeding it, or -1
    uint32_t packed_count;
    uint32_t first_pack;              // index of its first pack stream
    uint64_t unpack[MAX_STREAMS];     // size of each out stream
    uint32_t main_out;
    uint32_t crc;
    uint8_t has_crc;
};

namespace {

const uint8_t k_signature[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};

// Property ids of the headers.
enum : uint8_t {
    ID_END = 0x00,
    ID_HEADER = 0x01,
    ID_ARCHIVE_PROPERTIES = 0x02,
    ID_ADDITIONAL_STREAMS = 0x03,
    ID_MAIN_STREAMS = 0x04,
    ID_FILES = 0x05,
    ID_PACK_INFO = 0x06,
    ID_UNPACK_INFO = 0x07,
    ID_SUBSTREAMS = 0x08,
    ID_SIZE = 0x09,
    ID_CRC = 0x0A,
    ID_FOLDER = 0x0B,
    ID_UNPACK_SIZE = 0x0C,
    ID_NUM_UNPACK_STREAMS = 0x0D,
    ID_EMPTY_STREAM = 0x0E,
    ID_EMPTY_FILE = 0x0F,
    ID_ANTI = 0x10,
    ID_NAME = 0x11,
    ID_ATTRIBUTES = 0x15,
    ID_ENCODED_HEADER = 0x17,
};

// An encoded header may itself be encoded; real archives use one level.
const int MAX_HEADER_LEVELS = 4;

// ------------------------------------------------------------ budget

struct BlockHead {
    uint64_t size;
    uint64_t pad;  // keeps the block 16-byte aligned
};

void *budget_alloc(Asset7zBudget *b, size_t n) {
    if (n == 0) n = 1;
    if (n > b->limit || b->in_use + sizeof(BlockHead) + n > b->limit) return nullptr;
    BlockHead *h = static_cast<BlockHead *>(std::malloc(sizeof(BlockHead) + n));
    if (!h) return nullptr;
    h->size = sizeof(BlockHead) + n;
    b->in_use += h->size;
    if (b->in_use > b->peak) b->peak = b->in_use;
    return h + 1;
}

void budget_free(Asset7zBudget *b, void *p) {
    if (!p) return;
    BlockHead *h = static_cast<BlockHead *>(p) - 1;
    b->in_use = h->size > b->in_use ? 0 : b->in_use - h->size;
    std::free(h);
}

void *deps_alloc(void *opaque, size_t n) { return budget_alloc(static_cast<Asset7zBudget *>(opaque), n); }
void deps_free(void *opaque, void *p) { budget_free(static_cast<Asset7zBudget *>(opaque), p); }

// ------------------------------------------------------------ failures

struct Fail {
    int code;
    const char *why;
};

const Fail F_CUT{ASSET_7Z_ERR_DAMAGED, "the archive's headers are cut short or damaged"};
const Fail F_BEYOND{ASSET_7Z_ERR_DAMAGED, "a size in the archive's headers reaches beyond the file"};
const Fail F_MEMORY{ASSET_7Z_ERR_MEMORY, "out of memory"};

// ------------------------------------------------------------ header reader

struct Reader {
    const uint8_t *p;
    size_t n;
    size_t pos;
    bool ok;

    size_t left() const { return n - pos; }
    uint8_t byte() {
        if (!ok || pos >= n) {
            ok = false;
            return 0;
        }
        return p[pos++];
    }
    // The 7z variable-length number: the first byte's leading one-bits give
    // the count of bytes that follow.
    uint64_t number() {
        uint8_t first = byte();
        uint8_t mask = 0x80;
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            if ((first & mask) == 0) return value | ((uint64_t)(first & (mask - 1u)) << (8 * i));
            value |= (uint64_t)byte() << (8 * i);
            mask >>= 1;
        }
        return value;
    }
    uint32_t u32() {
        if (!ok || left() < 4) {
            ok = false;
            return 0;
        }
        const uint32_t v = gk_le32(p + pos);
        pos += 4;
        return v;
    }
    void skip(uint64_t k) {
        if (!ok || k > left()) {
            ok = false;
            return;
        }
        pos += (size_t)k;
    }
    // A property's data: its size, then the bytes, skipped.
    void skip_data() { skip(number()); }
    // A count that cannot exceed the bytes left when each item takes at
    // least `each` bytes: checked before anything is allocated for it.
    bool count_fits(uint64_t count, size_t each) {
        if (!ok || (each && count > left() / each)) ok = false;
        return ok;
    }
};

uint32_t crc_of(const uint8_t *p, size_t n) { return deps_crc32(0, p, n); }

// ------------------------------------------------------------ streams info

}  // namespace

// Pack streams, folders and substreams: the archive's main streams, or the
// streams of an encoded header.
struct Asset7zStreams {
    uint64_t *pack_offset;  // absolute offset in the file
    uint64_t *pack_size;
    uint32_t *pack_crc;
    uint8_t *pack_has_crc;
    uint32_t pack_count;
    Asset7zFolderInfo *folders;
    uint32_t folder_count;
    uint32_t *sub_count;  // substreams per folder
    uint64_t *sub_size;   // all substreams in folder order
    uint32_t *sub_crc;
    uint8_t *sub_has_crc;
    uint32_t sub_total;
};

namespace {

struct Ctx {
    Asset7zArchive *ar;
    Asset7zBudget *budget;
    Fail fail;
    bool failed;

    bool set(const Fail &f) {
        if (!failed) {
            fail = f;
            failed = true;
        }
        return false;
    }
    // Cleared records and tables.
    template <class T>
    T *alloc(uint64_t count) {
        T *p = alloc_raw<T>(count);
        if (p) std::memset(p, 0, (size_t)(count * sizeof(T)));
        return p;
    }
    // Blocks that their decoder writes whole, left as they come.
    template <class T>
    T *alloc_raw(uint64_t count) {
        if (count > (uint64_t)SIZE_MAX / sizeof(T)) {
            set(F_MEMORY);
            return nullptr;
        }
        T *p = static_cast<T *>(budget_alloc(budget, (size_t)(count * sizeof(T))));
        if (!p) {
            set(budget->in_use + count * sizeof(T) > budget->limit
                    ? Fail{ASSET_7Z_ERR_TOO_LARGE, "the archive needs more than 96 MiB to read"}
                    : F_MEMORY);
            return nullptr;
        }
        return p;
    }
    void release(void *p) { budget_free(budget, p); }
};

void free_streams(Ctx *c, Asset7zStreams *s) {
    c->release(s->pack_offset);
    c->release(s->pack_size);
    c->release(s->pack_crc);
    c->release(s->pack_has_crc);
    c->release(s->folders);
    c->release(s->sub_count);
    c->release(s->sub_size);
    c->release(s->sub_crc);
    c->release(s->sub_has_crc);
    std::memset(s, 0, sizeof *s);
}

// A digest list: "all defined" or a bit field, then one CRC per defined item.
bool read_digests(Ctx *c, Reader *r, uint32_t count, uint32_t *crcs, uint8_t *has) {
    uint8_t all = r->byte();
    uint8_t bits = 0;
    for (uint32_t i = 0; i < count && r->ok; ++i) {
        if (!all && i % 8 == 0) bits = r->byte();
        has[i] = all ? 1 : (uint8_t)((bits >> (7 - i % 8)) & 1);
    }
    for (uint32_t i = 0; i < count && r->ok; ++i) {
        if (has[i]) crcs[i] = r->u32();
    }
    return r->ok || c->set(F_CUT);
}

bool read_bits(Reader *r, uint32_t count, uint8_t *out) {
    uint8_t bits = 0;
    for (uint32_t i = 0; i < count && r->ok; ++i) {
        if (i % 8 == 0) bits = r->byte();
        out[i] = (uint8_t)((bits >> (7 - i % 8)) & 1);
    }
    return r->ok;
}

bool read_pack_info(Ctx *c, Reader *r, Asset7zStreams *s) {
    const uint64_t pack_pos = r->number();
    const uint64_t count = r->number();
    // Every pack stream has a size of at least one byte in the header.
    if (!r->count_fits(count, 1)) return c->set(F_BEYOND);
    if (count > (uint64_t)ASSET_7Z_MAX_ENTRIES * MAX_STREAMS) {
        return c->set({ASSET_7Z_ERR_TOO_LARGE, "the archive has too many pack streams"});
    }
    s->pack_count = (uint32_t)count;
    if (!(s->pack_offset = c->alloc<uint64_t>(count + 1)) || !(s->pack_size = c->alloc<uint64_t>(count + 1)) ||
        !(s->pack_crc = c->alloc<uint32_t>(count + 1)) || !(s->pack_has_crc = c->alloc<uint8_t>(count + 1))) {
        return false;
    }
    bool sizes = false;
    for (;;) {
        const uint8_t id = r->byte();
        if (!r->ok) return c->set(F_CUT);
        if (id == ID_END) break;
        if (id == ID_SIZE) {
            for (uint32_t i = 0; i < s->pack_count; ++i) s->pack_size[i] = r->number();
            sizes = true;
        } else if (id == ID_CRC) {
            if (!read_digests(c, r, s->pack_count, s->pack_crc, s->pack_has_crc)) return false;
        } else {
            r->skip_data();
        }
    }
    if (!r->ok || (count && !sizes)) return c->set(F_CUT);
    // Pack streams follow one another from the pack position on; all of
    // them must lie inside the file.
    const uint64_t file = c->ar->size;
    if (pack_pos > file - 32) return c->set(F_BEYOND);
    uint64_t at = 32 + pack_pos;
    for (uint32_t i = 0; i < s->pack_count; ++i) {
        if (s->pack_size[i] > file - at) return c->set(F_BEYOND);
        s->pack_offset[i] = at;
        at += s->pack_size[i];
    }
    return true;
}

uint8_t method_of(uint64_t id) {
    switch (id) {
    case 0x00: return M_COPY;
    case 0x030101: return M_LZMA;
    case 0x21: return M_LZMA2;
    case 0x03030103: return M_X86;
    case 0x0303011B: return M_BCJ2;
    case 0x06F10701: return M_AES;
    default: return M_OTHER;
    }
}

const char *method_name(uint64_t id) {
    switch (id) {
    case 0x040202: return "BZip2";
    case 0x030401: return "PPMd";
    case 0x040108: return "Deflate";
    case 0x040109: return "Deflate64";
    case 0x03: return "Delta";
    default: return nullptr;
    }
}

Fail unsupported_method(Ctx *c, uint64_t id) {
    const char *name = method_name(id);
    if (name) {
        std::snprintf(c->ar->reason, sizeof c->ar->reason, "the archive is packed with %s, which is not read here",
                      name);
    } else {
        std::snprintf(c->ar->reason, sizeof c->ar->reason,
                      "the archive uses a packing method not read here (id %llX)", (unsigned long long)id);
    }
    return {ASSET_7Z_ERR_UNSUPPORTED, nullptr};
}

bool read_folder(Ctx *c, Reader *r, Asset7zFolderInfo *f) {
    const uint64_t coders = r->number();
    if (!r->ok || coders == 0 || !r->count_fits(coders, 1)) return c->set(F_CUT);
    if (coders > MAX_CODERS) return c->set({ASSET_7Z_ERR_UNSUPPORTED, "a folder has more coders than are read here"});
    f->coder_count = (uint32_t)coders;
    uint32_t ins = 0;
    uint32_t outs = 0;
    for (uint32_t i = 0; i < f->coder_count; ++i) {
        Coder *k = &f->coders[i];
        const uint8_t flags = r->byte();
        const unsigned id_size = flags & 0x0F;
        // Alternative methods (bit 7) were never written by any tool.
        if (!r->ok || (flags & 0xC0) || id_size > 8) return c->set(F_CUT);
        for (unsigned b = 0; b < id_size; ++b) k->id = (k->id << 8) | r->byte();
        uint64_t num_in = 1;
        uint64_t num_out = 1;
        if (flags & 0x10) {
            num_in = r->number();
            num_out = r->number();
        }
        if (!r->ok || num_in == 0 || num_out == 0) return c->set(F_CUT);
        if (num_in > MAX_STREAMS || num_out > MAX_STREAMS || ins + num_in > MAX_STREAMS ||
            outs + num_out > MAX_STREAMS) {
            return c->set({ASSET_7Z_ERR_UNSUPPORTED, "a folder has more streams than are read here"});
        }
        k->num_in = (uint8_t)num_in;
        k->num_out = (uint8_t)num_out;
        k->in_start = (uint8_t)ins;
        k->out_start = (uint8_t)outs;
        ins += (uint32_t)num_in;
        outs += (uint32_t)num_out;
        if (flags & 0x20) {
            const uint64_t size = r->number();
            if (!r->count_fits(size, 1)) return c->set(F_BEYOND);
            if (size <= MAX_PROPS) {
                k->props_size = (uint8_t)size;
                for (uint32_t b = 0; b < size; ++b) k->props[b] = r->byte();
            } else {
                r->skip(size);
                k->props_size = 0xFF;  // no method read here has such properties
            }
        }
        k->method = method_of(k->id);
    }
    f->in_count = ins;
    f->out_count = outs;
    for (uint32_t i = 0; i < MAX_STREAMS; ++i) {
        f->in_bound_to[i] = -1;
        f->in_packed[i] = -1;
    }
    // Every out stream but the folder's result feeds an in stream.
    bool out_bound[MAX_STREAMS] = {};
    for (uint32_t i = 0; i + 1 < outs; ++i) {
        const uint64_t in = r->number();
        const uint64_t out = r->number();
        if (!r->ok || in >= ins || out >= outs || f->in_bound_to[in] >= 0 || out_bound[out]) return c->set(F_CUT);
        f->in_bound_to[in] = (int8_t)out;
        out_bound[out] = true;
    }
    if (ins < outs) return c->set(F_CUT);
    f->packed_count = ins - (outs - 1);
    if (f->packed_count == 1) {
        for (uint32_t i = 0; i < ins; ++i) {
            if (f->in_bound_to[i] < 0) f->in_packed[i] = 0;
        }
    } else {
        for (uint32_t p = 0; p < f->packed_count; ++p) {
            const uint64_t in = r->number();
            if (!r->ok || in >= ins || f->in_bound_to[in] >= 0 || f->in_packed[in] >= 0) return c->set(F_CUT);
            f->in_packed[in] = (int8_t)p;
        }
    }
    for (uint32_t i = 0; i < outs; ++i) {
        if (!out_bound[i]) f->main_out = i;
    }
    return r->ok || c->set(F_CUT);
}

bool read_unpack_info(Ctx *c, Reader *r, Asset7zStreams *s) {
    if (r->byte() != ID_FOLDER) return c->set(F_CUT);
    const uint64_t count = r->number();
    // A folder takes at least four bytes: its coder count, flags, an id
    // byte, and an unpack size.
    if (!r->count_fits(count, 4)) return c->set(F_BEYOND);
    if (count > ASSET_7Z_MAX_ENTRIES) return c->set({ASSET_7Z_ERR_TOO_LARGE, "the archive has too many folders"});
    if (r->byte() != 0) return c->set({ASSET_7Z_ERR_UNSUPPORTED, "the archive keeps its folders elsewhere"});
    s->folder_count = (uint32_t)count;
    if (!(s->folders = c->alloc<Asset7zFolderInfo>(count + 1))) return false;
    for (uint32_t i = 0; i < s->folder_count; ++i) {
        if (!read_folder(c, r, &s->folders[i])) return false;
    }
    if (r->byte() != ID_UNPACK_SIZE) return c->set(F_CUT);
    for (uint32_t i = 0; i < s->folder_count; ++i) {
        Asset7zFolderInfo *f = &s->folders[i];
        for (uint32_t o = 0; o < f->out_count; ++o) f->unpack[o] = r->number();
    }
    for (;;) {
        const uint8_t id = r->byte();
        if (!r->ok) return c->set(F_CUT);
        if (id == ID_END) break;
        if (id == ID_CRC) {
            uint32_t *crcs = c->alloc<uint32_t>(count + 1);
            uint8_t *has = c->alloc<uint8_t>(count + 1);
            bool ok = crcs && has && read_digests(c, r, s->folder_count, crcs, has);
            for (uint32_t i = 0; ok && i < s->folder_count; ++i) {
                s->folders[i].crc = crcs[i];
                s->folders[i].has_crc = has[i];
            }
            c->release(crcs);
            c->release(has);
            if (!ok) return false;
        } else {
            r->skip_data();
        }
    }
    return r->ok || c->set(F_CUT);
}

bool read_substreams(Ctx *c, Reader *r, Asset7zStreams *s, uint8_t *id) {
    uint64_t total = s->folder_count;
    for (uint32_t i = 0; i < s->folder_count; ++i) s->sub_count[i] = 1;
    *id = r->byte();
    if (*id == ID_NUM_UNPACK_STREAMS) {
        total = 0;
        for (uint32_t i = 0; i < s->folder_count && r->ok; ++i) {
            const uint64_t n = r->number();
            if (n > ASSET_7Z_MAX_ENTRIES) return c->set({ASSET_7Z_ERR_TOO_LARGE, "the archive has too many files"});
            s->sub_count[i] = (uint32_t)n;
            total += n;
        }
        if (total > ASSET_7Z_MAX_ENTRIES) return c->set({ASSET_7Z_ERR_TOO_LARGE, "the archive has too many files"});
        *id = r->byte();
    }
    if (!r->ok) return c->set(F_CUT);
    s->sub_total = (uint32_t)total;
    if (!(s->sub_size = c->alloc<uint64_t>(total + 1)) || !(s->sub_crc = c->alloc<uint32_t>(total + 1)) ||
        !(s->sub_has_crc = c->alloc<uint8_t>(total + 1))) {
        return false;
    }
    // Sizes: all but the last of each folder are stored; the last is what
    // remains of the folder.
    uint32_t at = 0;
    for (uint32_t i = 0; i < s->folder_count; ++i) {
        const Asset7zFolderInfo *f = &s->folders[i];
        const uint32_t n = s->sub_count[i];
        if (n == 0) continue;
        if (n > 1 && *id != ID_SIZE) return c->set(F_CUT);
        uint64_t sum = 0;
        for (uint32_t j = 0; j + 1 < n; ++j) {
            const uint64_t size = r->number();
            if (size > f->unpack[f->main_out] - sum) return c->set(F_CUT);
            sum += size;
            s->sub_size[at++] = size;
        }
        s->sub_size[at++] = f->unpack[f->main_out] - sum;
    }
    if (*id == ID_SIZE) *id = r->byte();
    // A folder of one substream with its own CRC lends it; the others get
    // theirs from the digest list.
    uint32_t unknown = 0;
    for (uint32_t i = 0; i < s->folder_count; ++i) {
        if (!(s->sub_count[i] == 1 && s->folders[i].has_crc)) unknown += s->sub_count[i];
    }
    at = 0;
    for (uint32_t i = 0; i < s->folder_count; ++i) {
        if (s->sub_count[i] == 1 && s->folders[i].has_crc) {
            s->sub_crc[at] = s->folders[i].crc;
            s->sub_has_crc[at] = 1;
        }
        at += s->sub_count[i];
    }
    while (r->ok && *id != ID_END) {
        if (*id == ID_CRC) {
            uint32_t *crcs = c->alloc<uint32_t>(unknown + 1);
            uint8_t *has = c->alloc<uint8_t>(unknown + 1);
            bool ok = crcs && has && read_digests(c, r, unknown, crcs, has);
            uint32_t k = 0;
            at = 0;
            for (uint32_t i = 0; ok && i < s->folder_count; ++i) {
                const bool lent = s->sub_count[i] == 1 && s->folders[i].has_crc;
                for (uint32_t j = 0; j < s->sub_count[i]; ++j, ++at) {
                    if (lent) continue;
                    s->sub_crc[at] = crcs[k];
                    s->sub_has_crc[at] = has[k];
                    ++k;
                }
            }
            c->release(crcs);
            c->release(has);
            if (!ok) return false;
        } else {
            r->skip_data();
        }
        *id = r->byte();
    }
    return r->ok || c->set(F_CUT);
}

// Pack info, unpack info and substreams, then the end mark.
bool read_streams(Ctx *c, Reader *r, Asset7zStreams *s) {
    uint8_t id = r->byte();
    if (id == ID_PACK_INFO) {
        if (!read_pack_info(c, r, s)) return false;
        id = r->byte();
    }
    if (id == ID_UNPACK_INFO) {
        if (!read_unpack_info(c, r, s)) return false;
        id = r->byte();
    }
    if (!r->ok) return c->set(F_CUT);
    if (!(s->sub_count = c->alloc<uint32_t>(s->folder_count + 1))) return false;
    if (id == ID_SUBSTREAMS) {
        if (!read_substreams(c, r, s, &id)) return false;
        id = r->byte();
    } else {
        // One substream per folder: the folder's output and CRC.
        s->sub_total = s->folder_count;
        if (!(s->sub_size = c->alloc<uint64_t>(s->folder_count + 1)) ||
            !(s->sub_crc = c->alloc<uint32_t>(s->folder_count + 1)) ||
            !(s->sub_has_crc = c->alloc<uint8_t>(s->folder_count + 1))) {
            return false;
        }
        for (uint32_t i = 0; i < s->folder_count; ++i) {
            const Asset7zFolderInfo *f = &s->folders[i];
            s->sub_count[i] = 1;
            s->sub_size[i] = f->unpack[f->main_out];
            s->sub_crc[i] = f->crc;
            s->sub_has_crc[i] = f->has_crc;
        }
    }
    if (!r->ok || id != ID_END) return c->set(F_CUT);
    // Folders take their pack streams in order.
    uint32_t next = 0;
    for (uint32_t i = 0; i < s->folder_count; ++i) {
        Asset7zFolderInfo *f = &s->folders[i];
        if (f->packed_count > s->pack_count - next) return c->set(F_CUT);
        f->first_pack = next;
        next += f->packed_count;
    }
    return true;
}

DepsLzmaRawCoder raw_coder(const Coder &k) {
    const int kind = k.method == M_LZMA ? DEPS_LZMA_RAW_LZMA1 : k.method == M_LZMA2 ? DEPS_LZMA_RAW_LZMA2
                                                                                   : DEPS_LZMA_RAW_X86;
    return {kind, k.props, k.props_size == 0xFF ? 0 : (size_t)k.props_size};
}

// Encrypted, unsupported, or too large to decode within the budget: checked
// for every folder before anything is decoded.
bool check_folders(Ctx *c, const Asset7zStreams *s, bool header) {
    uint64_t total = 0;
    for (uint32_t i = 0; i < s->folder_count; ++i) {
        const Asset7zFolderInfo *f = &s->folders[i];
        for (uint32_t k = 0; k < f->coder_count; ++k) {
            if (f->coders[k].method == M_AES) {
                return c->set({ASSET_7Z_ERR_ENCRYPTED, header ? "the archive is encrypted (its file list too)"
                                                               : "the archive is encrypted"});
            }
        }
        uint64_t buffers = 0;
        uint64_t state = 0;
        for (uint32_t o = 0; o < f->out_count; ++o) {
            if (f->unpack[o] > ASSET_7Z_MAX_UNPACKED) {
                return c->set({ASSET_7Z_ERR_TOO_LARGE, "the archive unpacks to more than 32 MiB"});
            }
            buffers += f->unpack[o];
        }
        for (uint32_t k = 0; k < f->coder_count; ++k) {
            const Coder &cd = f->coders[k];
            const uint64_t out = f->unpack[cd.out_start];
            uint64_t need = 0;
            bool shape = cd.num_out == 1 && cd.num_in == (cd.method == M_BCJ2 ? 4 : 1);
            switch (cd.method) {
            case M_COPY: shape = shape && cd.props_size == 0; break;
            case M_BCJ2: shape = shape && cd.props_size == 0; break;
            case M_LZMA:
            case M_LZMA2:
            case M_X86: {
                const DepsLzmaRawCoder one = raw_coder(cd);
                need = deps_lzma_raw_memusage(&one, 1, out);
                break;
            }
            default: {
                Fail u = unsupported_method(c, cd.id);
                return c->set(u);
            }
            }
            if (!shape || (need == 0 && cd.method != M_COPY && cd.method != M_BCJ2)) {
                return c->set({ASSET_7Z_ERR_UNSUPPORTED, "a coder of the archive has settings not read here"});
            }
            // Stored bytes and branch filters keep the size of their input.
            if (cd.method == M_COPY || cd.method == M_X86) {
                const int bound = f->in_bound_to[cd.in_start];
                const int packed = f->in_packed[cd.in_start];
                const uint32_t p = f->first_pack + (uint32_t)packed;
                const uint64_t in = bound >= 0 ? f->unpack[bound] : packed >= 0 && p < s->pack_count ? s->pack_size[p] : 0;
                if (in != out) return c->set({ASSET_7Z_ERR_DAMAGED, "a stream's size differs from its source's"});
            }
            if (need > state) state = need;
        }
        if (buffers + state > ASSET_7Z_MEMORY_LIMIT) {
            return c->set({ASSET_7Z_ERR_TOO_LARGE, "a folder of the archive needs more than 96 MiB to decode"});
        }
        total += f->unpack[f->main_out];
        if (total > ASSET_7Z_MAX_UNPACKED) {
            return c->set({ASSET_7Z_ERR_TOO_LARGE, header ? "the archive's file list unpacks to more than 32 MiB"
                                                           : "the archive unpacks to more than 32 MiB"});
        }
    }
    return true;
}

// ------------------------------------------------------------ decoding

// A decoded stream: bytes in the file, or a block of the budget.
struct Buf {
    const uint8_t *p;
    uint64_t n;
    uint8_t *owned;
};

struct Decoder {
    Ctx *c;
    const Asset7zStreams *s;
    const Asset7zFolderInfo *f;
    uint8_t busy[MAX_STREAMS];
};

bool decode_out(Decoder *d, uint32_t out, uint64_t want, uint8_t *dest, Buf *result);

// The coder whose out stream `out` is (every coder read here has one).
const Coder *coder_of(const Asset7zFolderInfo *f, uint32_t out) {
    for (uint32_t i = 0; i < f->coder_count; ++i) {
        if (out >= f->coders[i].out_start && out < f->coders[i].out_start + f->coders[i].num_out) return &f->coders[i];
    }
    return nullptr;
}

bool is_lz(const Coder *k) { return k && (k->method == M_LZMA || k->method == M_LZMA2); }

// In stream j of coder k: decoded from the out stream bound to it, or the
// packed stream it reads, its CRC checked.
bool coder_input(Decoder *d, const Coder &k, uint32_t j, Buf *in) {
    const Asset7zFolderInfo *f = d->f;
    const uint32_t idx = k.in_start + j;
    if (f->in_bound_to[idx] >= 0) {
        const uint32_t out = (uint32_t)f->in_bound_to[idx];
        return decode_out(d, out, f->unpack[out], nullptr, in);
    }
    const uint32_t p = f->first_pack + (uint32_t)f->in_packed[idx];
    if (f->in_packed[idx] < 0 || p >= d->s->pack_count) return d->c->set(F_CUT);
    in->p = d->c->ar->data + d->s->pack_offset[p];
    in->n = d->s->pack_size[p];
    in->owned = nullptr;
    if (d->s->pack_has_crc[p] && crc_of(in->p, (size_t)in->n) != d->s->pack_crc[p]) {
        return d->c->set({ASSET_7Z_ERR_DAMAGED, "a packed stream's CRC does not match"});
    }
    return true;
}

// Runs a chain of the library's coders (one coder, or the x86 filter over
// LZMA or LZMA2) from `in` into buf; `want` below `size` stops early.
bool run_chain(Ctx *c, const DepsLzmaRawCoder *chain, int count, const Buf &in, uint64_t size, uint64_t want,
               uint8_t *buf) {
    DepsAllocator a{deps_alloc, deps_free, c->budget};
    const int rc = want < size ? deps_lzma_raw_decode_prefix(chain, count, in.p, (size_t)in.n, size, buf,
                                                              (size_t)want, &a)
                               : deps_lzma_raw_decode(chain, count, in.p, (size_t)in.n, buf, (size_t)size, &a);
    if (rc == DEPS_LZMA_RAW_ERR_MEMORY) return c->set(F_MEMORY);
    if (rc != DEPS_LZMA_RAW_OK) return c->set({ASSET_7Z_ERR_DAMAGED, "damaged file data"});
    return true;
}

// ------------------------------------------------------------ side streams

// The call and jump streams of a BCJ2 folder are LZMA streams of their own,
// together about as long as the main stream for real code: each is decoded
// on a thread of its own while this one decodes the main stream, so the
// folder takes about the time of the longest instead of the sum. Only a
// stream that an LZMA or LZMA2 coder reads straight from the file goes
// there (the shape archivers write); any other is decoded here as before.
// Results and failures are taken in stream order after the join, so the
// bytes and the reason of a failure are those of decoding one stream after
// the other.

enum : int { SIDE_CRC = -100 };  // beside the DEPS_LZMA_RAW_ codes

// Room for what the library allocates beyond its estimate, and the block
// heads of the budget.
const uint64_t SIDE_SLACK = 64u << 10;

struct SideStream {
    uint32_t input;  // in stream of the BCJ2 coder
    DepsLzmaRawCoder coder;
    const uint8_t *packed;
    uint64_t packed_size;
    uint32_t crc;
    uint8_t has_crc;
    uint8_t *out;  // a block of the archive's budget, size + 1 bytes
    uint64_t size;
    Asset7zBudget budget;  // the thread's share, set aside from the archive's
    PLAT_Thread *thread;
    int rc;  // 0 until decoded
};

struct SideWork {
    SideStream streams[3];
    uint32_t count;
    uint64_t reserved;  // the threads' shares together
    bool joined;
};

// The stream's CRC, then its decoding, on `a`.
int side_decode(SideStream *st, const DepsAllocator *a) {
    if (st->has_crc && crc_of(st->packed, (size_t)st->packed_size) != st->crc) return SIDE_CRC;
    return deps_lzma_raw_decode(&st->coder, 1, st->packed, (size_t)st->packed_size, st->out,
                                (size_t)st->size, a);
}

int side_run(void *data) {
    SideStream *st = static_cast<SideStream *>(data);
    DepsAllocator a{deps_alloc, deps_free, &st->budget};
    st->rc = side_decode(st, &a);
    return 0;
}

// The LZMA or LZMA2 coder that reads in stream `idx`'s data straight from
// the file, with its pack stream; null for any other shape.
const Coder *lz_over_packed(const Decoder *d, uint32_t idx, uint32_t *pack) {
    const Asset7zFolderInfo *f = d->f;
    if (f->in_bound_to[idx] < 0) return nullptr;
    const Coder *k = coder_of(f, (uint32_t)f->in_bound_to[idx]);
    if (!is_lz(k) || d->busy[k->out_start] || f->in_bound_to[k->in_start] >= 0 ||
        f->in_packed[k->in_start] < 0) {
        return nullptr;
    }
    *pack = f->first_pack + (uint32_t)f->in_packed[k->in_start];
    return *pack < d->s->pack_count ? k : nullptr;
}

// Starts the side streams of BCJ2 coder `k`, whose main stream `m` is
// about to be decoded here; false (nothing started, nothing held) when
// there are none or the budget could not hold them beside the main
// stream's decoder, which then leaves everything to the order of before.
// The bindings give every out stream to one in stream at most, so nothing
// decoded here reaches a side stream.
bool side_start(Decoder *d, const Coder &k, uint32_t m, SideWork *w) {
    const Asset7zFolderInfo *f = d->f;
    Asset7zBudget *b = d->c->budget;
    *w = {};
    uint32_t pack = 0;
    const Coder *main = lz_over_packed(d, k.in_start, &pack);
    if (!main) return false;
    const DepsLzmaRawCoder mc = raw_coder(*main);
    uint64_t need = deps_lzma_raw_memusage(&mc, 1, f->unpack[m]) + SIDE_SLACK;
    uint64_t reserved = 0;
    uint32_t count = 0;
    for (uint32_t j = 1; j < k.num_in && j < 4; ++j) {
        const Coder *s = lz_over_packed(d, k.in_start + j, &pack);
        if (!s) continue;
        SideStream &st = w->streams[count++];
        st.input = j;
        st.coder = raw_coder(*s);
        st.packed = d->c->ar->data + d->s->pack_offset[pack];
        st.packed_size = d->s->pack_size[pack];
        st.crc = d->s->pack_crc[pack];
        st.has_crc = d->s->pack_has_crc[pack];
        st.size = f->unpack[s->out_start];
        st.budget.limit = deps_lzma_raw_memusage(&st.coder, 1, st.size) + SIDE_SLACK;
        reserved += st.budget.limit;
        need += st.size + 1 + sizeof(BlockHead);
    }
    need += reserved;
    if (count == 0 || b->in_use > b->limit || need > b->limit - b->in_use) return false;
    for (uint32_t i = 0; i < count; ++i) {
        SideStream &st = w->streams[i];
        if (!(st.out = static_cast<uint8_t *>(budget_alloc(b, (size_t)st.size + 1)))) {
            for (uint32_t n = 0; n < i; ++n) budget_free(b, w->streams[n].out);
            return false;
        }
    }
    w->count = count;
    w->reserved = reserved;
    b->in_use += reserved;
    if (b->in_use > b->peak) b->peak = b->in_use;
    for (uint32_t i = 0; i < count; ++i)
        w->streams[i].thread = PLAT_CreateThread(side_run, "gk-7z-bcj2", &w->streams[i]);
    return true;
}

// Waits for the side streams (running here those whose thread could not be
// started) and gives the threads' shares of the budget back.
void side_join(Decoder *d, SideWork *w) {
    if (w->joined) return;
    w->joined = true;
    for (uint32_t i = 0; i < w->count; ++i) {
        SideStream &st = w->streams[i];
        if (st.thread) {
            PLAT_WaitThread(st.thread, nullptr);
            st.thread = nullptr;
        } else {
            side_run(&st);
        }
    }
    d->c->budget->in_use -= w->reserved;
}

// In stream `j` of the BCJ2 coder from the side streams; false with *found
// false when it is not one of them.
bool side_input(Decoder *d, SideWork *w, uint32_t j, Buf *in, bool *found) {
    *found = false;
    for (uint32_t i = 0; i < w->count; ++i) {
        SideStream &st = w->streams[i];
        if (st.input != j) continue;
        *found = true;
        side_join(d, w);
        if (st.rc == DEPS_LZMA_RAW_ERR_MEMORY) {
            // The thread's share fell short of the library's estimate: once
            // more here, on the archive's budget, as without the thread.
            DepsAllocator a{deps_alloc, deps_free, d->c->budget};
            st.rc = side_decode(&st, &a);
        }
        if (st.rc == SIDE_CRC) {
            return d->c->set({ASSET_7Z_ERR_DAMAGED, "a packed stream's CRC does not match"});
        }
        if (st.rc == DEPS_LZMA_RAW_ERR_MEMORY) return d->c->set(F_MEMORY);
        if (st.rc != DEPS_LZMA_RAW_OK)
            return d->c->set({ASSET_7Z_ERR_DAMAGED, "damaged file data"});
        *in = {st.out, st.size, st.out};
        st.out = nullptr;
        return true;
    }
    return false;
}

// Joins and frees what no input took.
void side_end(Decoder *d, SideWork *w) {
    if (w->count == 0) return;
    side_join(d, w);
    for (uint32_t i = 0; i < w->count; ++i) budget_free(d->c->budget, w->streams[i].out);
}

// Decodes out stream `out`: at least its first `want` bytes (all of it
// unless its coder can stop early: stored bytes, LZMA and LZMA2, and the
// x86 filter over them), into `dest` when given (room for the whole
// stream), else into a new block or, for stored bytes, in place in the file.
bool decode_out(Decoder *d, uint32_t out, uint64_t want, uint8_t *dest, Buf *result) {
    const Asset7zFolderInfo *f = d->f;
    Ctx *c = d->c;
    *result = {};
    // A stream met again on the way down would be a loop in the bindings.
    const Coder *k = coder_of(f, out);
    if (!k || d->busy[out]) return c->set(F_CUT);
    d->busy[out] = 1;
    const uint64_t size = f->unpack[out];
    if (want > size) want = size;
    // The x86 filter over an LZMA or LZMA2 coder runs as one chain of the
    // library, in one pass over the data.
    const Coder *inner = nullptr;
    if (k->method == M_X86 && f->in_bound_to[k->in_start] >= 0) {
        const uint32_t from = (uint32_t)f->in_bound_to[k->in_start];
        const Coder *j = coder_of(f, from);
        if (is_lz(j) && f->unpack[from] == size && !d->busy[from]) inner = j;
    }
    if (inner) d->busy[inner->out_start] = 1;
    const Coder *reads = inner ? inner : k;  // the coder whose inputs are fetched
    Buf in[4] = {};
    uint8_t *buf = dest;
    bool ok = true;
    // BCJ2 writes its output over the main stream, which is decoded into
    // the tail of the output: the output never passes the bytes still to be
    // read, as every converted branch adds its four bytes from elsewhere.
    uint64_t main_at = 0;
    SideWork side{};
    if (k->method == M_BCJ2 && f->in_bound_to[k->in_start] >= 0) {
        const uint32_t m = (uint32_t)f->in_bound_to[k->in_start];
        if (f->unpack[m] <= size && !buf) {
            ok = (buf = c->alloc_raw<uint8_t>(size + 1)) != nullptr;
            main_at = size - f->unpack[m];
            if (ok) side_start(d, *k, m, &side);
            if (ok) ok = decode_out(d, m, f->unpack[m], buf + main_at, &in[0]);
        }
    }
    for (uint32_t j = in[0].p ? 1 : 0; ok && j < reads->num_in; ++j) {
        bool found = false;
        ok = side_input(d, &side, j, &in[j], &found);
        if (!found) ok = coder_input(d, *reads, j, &in[j]);
    }
    side_end(d, &side);
    if (ok && k->method == M_COPY) {
        // Stored bytes are handed on as they are.
        if (in[0].n != size) {
            ok = c->set({ASSET_7Z_ERR_DAMAGED, "a stored stream's size differs from its header"});
        } else if (dest) {
            std::memcpy(dest, in[0].p, (size_t)size);
            *result = {dest, size, nullptr};
        } else {
            *result = in[0];
            in[0].owned = nullptr;
        }
    } else if (ok) {
        const bool stops = is_lz(k) || inner;
        const uint64_t n = stops ? want : size;
        if (!buf) ok = (buf = c->alloc_raw<uint8_t>(n + 1)) != nullptr;
        if (ok && k->method == M_BCJ2) {
            Asset7zBcj2Inputs b{in[0].p, (size_t)in[0].n, in[1].p, (size_t)in[1].n,
                                in[2].p, (size_t)in[2].n, in[3].p, (size_t)in[3].n};
            if (!asset_7z_bcj2_decode(&b, buf, (size_t)size)) {
                ok = c->set({ASSET_7Z_ERR_DAMAGED, "damaged file data (BCJ2 streams)"});
            }
        } else if (ok && inner) {
            const DepsLzmaRawCoder chain[2] = {raw_coder(*k), raw_coder(*inner)};
            ok = run_chain(c, chain, 2, in[0], size, n, buf);
        } else if (ok) {
            const DepsLzmaRawCoder one = raw_coder(*k);
            ok = run_chain(c, &one, 1, in[0], size, n, buf);
        }
        if (ok) *result = {buf, n, dest ? nullptr : buf};
    }
    if (!ok && !dest) c->release(buf);
    for (Buf &b : in) c->release(b.owned);
    if (inner) d->busy[inner->out_start] = 0;
    d->busy[out] = 0;
    return ok;
}

// The folder's result in a block of the budget (or in the file, for stored
// data); its CRC checked when it has one. With `need` below the folder's
// size the result may stop after that many bytes; its CRC is then left to
// the files read from it.
bool decode_folder(Ctx *c, const Asset7zStreams *s, uint32_t index, uint64_t need, Buf *out) {
    *out = {};
    const Asset7zFolderInfo *f = &s->folders[index];
    const uint64_t size = f->unpack[f->main_out];
    Decoder d{c, s, f, {}};
    if (!decode_out(&d, f->main_out, need < size ? need : size, nullptr, out)) return false;
    if (out->n == size && f->has_crc && crc_of(out->p, (size_t)out->n) != f->crc) {
        c->release(out->owned);
        *out = {};
        return c->set({ASSET_7Z_ERR_DAMAGED, "a folder's CRC does not match: damaged file data"});
    }
    return true;
}

// ------------------------------------------------------------ files

// A UTF-16LE name of `units` code units as UTF-8 in a block of the budget;
// null for a lone surrogate or a name too long.
char *utf8_name(Ctx *c, const uint8_t *p, size_t units) {
    if (units == 0 || units >= 4096) return nullptr;
    char *out = c->alloc<char>(units * 3 + 1);
    if (!out) return nullptr;
    size_t n = 0;
    for (size_t i = 0; i < units; ++i) {
        uint32_t u = gk_le16(p + 2 * i);
        if (u >= 0xD800 && u < 0xDC00) {
            const uint32_t lo = i + 1 < units ? gk_le16(p + 2 * i + 2) : 0;
            if (lo < 0xDC00 || lo >= 0xE000) {
                c->release(out);
                return nullptr;
            }
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            ++i;
        } else if (u >= 0xDC00 && u < 0xE000) {
            c->release(out);
            return nullptr;
        }
        if (u < 0x80) {
            out[n++] = (char)u;
        } else if (u < 0x800) {
            out[n++] = (char)(0xC0 | (u >> 6));
            out[n++] = (char)(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out[n++] = (char)(0xE0 | (u >> 12));
            out[n++] = (char)(0x80 | ((u >> 6) & 0x3F));
            out[n++] = (char)(0x80 | (u & 0x3F));
        } else {
            out[n++] = (char)(0xF0 | (u >> 18));
            out[n++] = (char)(0x80 | ((u >> 12) & 0x3F));
            out[n++] = (char)(0x80 | ((u >> 6) & 0x3F));
            out[n++] = (char)(0x80 | (u & 0x3F));
        }
    }
    out[n] = '\0';
    return out;
}

bool read_names(Ctx *c, Reader *r, Asset7zArchive *ar) {
    if (r->byte() != 0) return c->set({ASSET_7Z_ERR_UNSUPPORTED, "the archive keeps its file names elsewhere"});
    for (uint32_t i = 0; i < ar->entry_count; ++i) {
        const size_t start = r->pos;
        size_t units = 0;
        for (;;) {
            if (r->left() < 2) return c->set(F_CUT);
            const bool end = r->p[r->pos] == 0 && r->p[r->pos + 1] == 0;
            r->pos += 2;
            if (end) break;
            ++units;
        }
        ar->entries[i].name = utf8_name(c, r->p + start, units);
        if (c->failed) return false;
    }
    return true;
}

bool read_files(Ctx *c, Reader *r, Asset7zArchive *ar, const Asset7zStreams *s) {
    const uint64_t count = r->number();
    if (!r->ok) return c->set(F_CUT);
    if (count > ASSET_7Z_MAX_ENTRIES) return c->set({ASSET_7Z_ERR_TOO_LARGE, "the archive has too many files"});
    ar->entry_count = (uint32_t)count;
    if (!(ar->entries = c->alloc<Asset7zEntry>(count + 1))) return false;
    uint8_t *empty_stream = c->alloc<uint8_t>(count + 1);
    uint8_t *empty_file = c->alloc<uint8_t>(count + 1);
    uint8_t *anti = c->alloc<uint8_t>(count + 1);
    uint8_t *dir_attr = c->alloc<uint8_t>(count + 1);
    bool ok = empty_stream && empty_file && anti && dir_attr;
    uint32_t empties = 0;
    while (ok) {
        const uint8_t type = r->byte();
        if (!r->ok) {
            ok = c->set(F_CUT);
            break;
        }
        if (type == ID_END) break;
        const uint64_t size = r->number();
        if (!r->ok || size > r->left()) {
            ok = c->set(F_BEYOND);
            break;
        }
        Reader p{r->p + r->pos, (size_t)size, 0, true};
        r->skip(size);
        switch (type) {
        case ID_EMPTY_STREAM:
            ok = read_bits(&p, ar->entry_count, empty_stream) || c->set(F_CUT);
            empties = 0;
            for (uint32_t i = 0; i < ar->entry_count; ++i) empties += empty_stream[i];
            break;
        case ID_EMPTY_FILE:
        case ID_ANTI: {
            // One bit per empty-stream entry.
            uint8_t bits[ASSET_7Z_MAX_ENTRIES];
            ok = read_bits(&p, empties, bits) || c->set(F_CUT);
            for (uint32_t i = 0, e = 0; ok && i < ar->entry_count; ++i) {
                if (!empty_stream[i]) continue;
                (type == ID_EMPTY_FILE ? empty_file : anti)[i] = bits[e++];
            }
            break;
        }
        case ID_NAME:
            ok = read_names(c, &p, ar);
            break;
        case ID_ATTRIBUTES: {
            uint32_t *attrs = c->alloc<uint32_t>(count + 1);
            uint8_t *has = c->alloc<uint8_t>(count + 1);
            ok = attrs && has && read_digests(c, &p, ar->entry_count, attrs, has);
            for (uint32_t i = 0; ok && i < ar->entry_count; ++i) dir_attr[i] = has[i] && (attrs[i] & 0x10);
            c->release(attrs);
            c->release(has);
            break;
        }
        default:
            break;  // times, start positions and padding are not needed
        }
    }
    // Entries with data take the substreams in order, folder by folder.
    uint32_t folder = 0;
    uint32_t in_folder = 0;
    uint32_t sub = 0;
    uint64_t offset = 0;
    for (uint32_t i = 0; ok && i < ar->entry_count; ++i) {
        Asset7zEntry *e = &ar->entries[i];
        if (empty_stream[i]) {
            e->is_dir = (!empty_file[i] && !anti[i]) || dir_attr[i];
            continue;
        }
        while (folder < s->folder_count && in_folder == s->sub_count[folder]) {
            ++folder;
            in_folder = 0;
            offset = 0;
        }
        if (folder >= s->folder_count) {
            ok = c->set({ASSET_7Z_ERR_DAMAGED, "the archive lists more files than its data holds"});
            break;
        }
        e->has_data = 1;
        e->is_dir = dir_attr[i];
        e->folder = folder;
        e->offset = offset;
        e->size = s->sub_size[sub];
        e->crc = s->sub_crc[sub];
        e->has_crc = s->sub_has_crc[sub];
        offset += e->size;
        ++in_folder;
        ++sub;
    }
    if (ok && sub != s->sub_total) ok = c->set({ASSET_7Z_ERR_DAMAGED, "the archive holds data no file owns"});
    c->release(empty_stream);
    c->release(empty_file);
    c->release(anti);
    c->release(dir_attr);
    return ok;
}

bool read_header(Ctx *c, Reader *r, Asset7zArchive *ar, Asset7zStreams *main) {
    if (r->byte() != ID_HEADER) return c->set(F_CUT);
    uint8_t id = r->byte();
    if (id == ID_ARCHIVE_PROPERTIES) {
        for (;;) {
            const uint8_t type = r->byte();
            if (!r->ok) return c->set(F_CUT);
            if (type == ID_END) break;
            r->skip_data();
        }
        id = r->byte();
    }
    if (id == ID_ADDITIONAL_STREAMS) {
        return c->set({ASSET_7Z_ERR_UNSUPPORTED, "the archive keeps header data in additional streams"});
    }
    if (id == ID_MAIN_STREAMS) {
        if (!read_streams(c, r, main)) return false;
        id = r->byte();
    } else if (!(main->sub_count = c->alloc<uint32_t>(1))) {
        return false;
    }
    if (id == ID_FILES) {
        if (!read_files(c, r, ar, main)) return false;
        id = r->byte();
    } else if (main->sub_total) {
        return c->set({ASSET_7Z_ERR_DAMAGED, "the archive holds data but lists no files"});
    }
    if (!r->ok || id != ID_END) return c->set(F_CUT);
    return true;
}

bool open_archive(Ctx *c, Asset7zArchive *ar) {
    const uint8_t *d = ar->data;
    if (ar->size == 0) return c->set({ASSET_7Z_ERR_DAMAGED, "the file is empty"});
    if (ar->size < 6 || std::memcmp(d, k_signature, 6) != 0) return c->set({ASSET_7Z_ERR_FOREIGN, "not a 7z archive"});
    if (ar->size < 32) return c->set({ASSET_7Z_ERR_DAMAGED, "the archive is cut short"});
    if (d[6] != 0) return c->set({ASSET_7Z_ERR_UNSUPPORTED, "a 7z format version not read here"});
    if (crc_of(d + 12, 20) != gk_le32(d + 8)) return c->set({ASSET_7Z_ERR_DAMAGED, "the archive's start header is damaged"});
    const uint64_t next_offset = gk_le64(d + 12);
    const uint64_t next_size = gk_le64(d + 20);
    const uint64_t room = ar->size - 32;
    if (next_offset > room || next_size > room - next_offset) {
        return c->set({ASSET_7Z_ERR_DAMAGED, "the archive is cut short: its file list lies beyond the end"});
    }
    if (next_size == 0) return true;  // an archive of nothing
    const uint8_t *head = d + 32 + next_offset;
    if (crc_of(head, (size_t)next_size) != gk_le32(d + 28)) {
        return c->set({ASSET_7Z_ERR_DAMAGED, "the archive's file list is damaged (CRC mismatch)"});
    }
    Buf decoded{};
    Reader r{head, (size_t)next_size, 0, true};
    Asset7zStreams main{};
    bool ok = true;
    for (int level = 0; ok && r.n > 0 && r.p[0] == ID_ENCODED_HEADER; ++level) {
        // The file list is packed: its streams say how to unpack it.
        if (level == MAX_HEADER_LEVELS) {
            ok = c->set(F_CUT);
            break;
        }
        r.byte();
        Asset7zStreams hs{};
        ok = read_streams(c, &r, &hs) && check_folders(c, &hs, true);
        if (ok && hs.folder_count == 0) ok = c->set(F_CUT);
        Buf next{};
        if (ok) ok = decode_folder(c, &hs, 0, UINT64_MAX, &next);
        free_streams(c, &hs);
        c->release(decoded.owned);
        decoded = next;
        r = Reader{decoded.p, (size_t)decoded.n, 0, true};
    }
    if (ok) ok = read_header(c, &r, ar, &main) && check_folders(c, &main, false);
    c->release(decoded.owned);
    // The streams stay for extraction.
    Asset7zStreams *keep = ok ? c->alloc<Asset7zStreams>(1) : nullptr;
    if (!keep) {
        free_streams(c, &main);
        return false;
    }
    *keep = main;
    ar->streams = keep;
    ar->folder_count = main.folder_count;
    for (uint32_t i = 0; i < main.folder_count; ++i) {
        const Asset7zFolderInfo *f = &main.folders[i];
        ar->unpacked_total += f->unpack[f->main_out];
    }
    return true;
}

}  // namespace

int asset_7z_archive_open(Asset7zArchive *ar, const uint8_t *data, size_t size) {
    if (!ar) return ASSET_7Z_ERR_ARGS;
    std::memset(ar, 0, sizeof *ar);
    ar->budget.limit = ASSET_7Z_MEMORY_LIMIT;
    ar->cached_folder = UINT32_MAX;
    if (!data && size) {
        std::snprintf(ar->reason, sizeof ar->reason, "no archive bytes");
        return ASSET_7Z_ERR_ARGS;
    }
    ar->data = data;
    ar->size = size;
    Ctx c{ar, &ar->budget, {}, false};
    if (open_archive(&c, ar)) return ASSET_7Z_OK;
    if (c.fail.why) std::snprintf(ar->reason, sizeof ar->reason, "%s", c.fail.why);
    const int code = c.fail.code;
    // Keep the reason and the peak for the caller; drop everything else.
    char reason[sizeof ar->reason];
    std::memcpy(reason, ar->reason, sizeof reason);
    const uint64_t peak = ar->budget.peak;
    asset_7z_archive_free(ar);
    std::memcpy(ar->reason, reason, sizeof reason);
    ar->budget.peak = peak;
    return code;
}

namespace {

int extract(Asset7zArchive *ar, uint32_t index, bool alone, const uint8_t **out, size_t *out_size) {
    if (out) *out = nullptr;
    if (out_size) *out_size = 0;
    if (!ar || !out || !out_size || !ar->streams || index >= ar->entry_count || !ar->entries[index].has_data) {
        return ASSET_7Z_ERR_ARGS;
    }
    const Asset7zEntry *e = &ar->entries[index];
    const uint64_t end = e->offset + e->size;
    Ctx c{ar, &ar->budget, {}, false};
    if (ar->cached_folder != e->folder || ar->cached_size < end) {
        budget_free(&ar->budget, ar->cached_owned);
        ar->cached_owned = nullptr;
        ar->cached = nullptr;
        ar->cached_size = 0;
        ar->cached_folder = UINT32_MAX;
        Buf b{};
        if (!decode_folder(&c, ar->streams, e->folder, alone ? end : UINT64_MAX, &b)) {
            if (c.fail.why) std::snprintf(ar->reason, sizeof ar->reason, "%s", c.fail.why);
            return c.fail.code;
        }
        ar->cached = b.p;
        ar->cached_owned = b.owned;
        ar->cached_size = b.n;
        ar->cached_folder = e->folder;
    }
    if (e->offset > ar->cached_size || e->size > ar->cached_size - e->offset) {
        std::snprintf(ar->reason, sizeof ar->reason, "a file's size differs from its folder's");
        return ASSET_7Z_ERR_DAMAGED;
    }
    const uint8_t *p = ar->cached + e->offset;
    // A file that is its whole folder was checked with the folder's CRC.
    const Asset7zFolderInfo *f = &ar->streams->folders[e->folder];
    const bool checked = f->has_crc && f->crc == e->crc && e->offset == 0 && e->size == f->unpack[f->main_out] &&
                         ar->cached_size == e->size;
    if (e->has_crc && !checked && crc_of(p, (size_t)e->size) != e->crc) {
        std::snprintf(ar->reason, sizeof ar->reason, "a file's CRC does not match: damaged file data");
        return ASSET_7Z_ERR_DAMAGED;
    }
    *out = p;
    *out_size = (size_t)e->size;
    return ASSET_7Z_OK;
}

}  // namespace

int asset_7z_archive_extract(Asset7zArchive *ar, uint32_t index, const uint8_t **out, size_t *out_size) {
    return extract(ar, index, false, out, out_size);
}

int asset_7z_archive_extract_alone(Asset7zArchive *ar, uint32_t index, const uint8_t **out, size_t *out_size) {
    return extract(ar, index, true, out, out_size);
}

void asset_7z_archive_free(Asset7zArchive *ar) {
    if (!ar) return;
    Ctx c{ar, &ar->budget, {}, false};
    for (uint32_t i = 0; ar->entries && i < ar->entry_count; ++i) c.release(ar->entries[i].name);
    c.release(ar->entries);
    if (ar->streams) {
        free_streams(&c, ar->streams);
        c.release(ar->streams);
    }
    c.release(ar->cached_owned);
    std::memset(ar, 0, sizeof *ar);
    ar->cached_folder = UINT32_MAX;
}
