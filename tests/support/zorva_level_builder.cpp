// Title E's level files (LEV%02d.DGN) written from the file layout: the
// header sector, structure 1 (grid of the synthetic maze, collision table,
// zero block, relation rows, placed objects of all six families, one
// animation sequence), structure 2 (4-bit and 16-bit textures) and
// structure 3 (meshes with unit normals), each on a sector boundary.
#include <array>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/zorva_disc_builder.h"

namespace gktest {

namespace {

constexpr uint32_t k_sector = 2048;

void be16(std::string &b, size_t at, uint32_t v) { put_be16(b, at, v); }
void be32(std::string &b, size_t at, uint32_t v) { put_be32(b, at, v); }
void add_be16(std::string &b, uint32_t v) {
    b.resize(b.size() + 2);
    put_be16(b, b.size() - 2, v);
}
// Grows the string first, then writes into the new tail; the writer below relies on this to append
// in file order.
void add_be32(std::string &b, uint32_t v) {
    b.resize(b.size() + 4);
    put_be32(b, b.size() - 4, v);
}

// Pads with zeros up to the next sector boundary: 2,049 bytes become 4,096, while 2,048 stay as
// they are and an empty block stays empty.
std::string sectors(std::string b) {
    b.resize((b.size() + k_sector - 1) / k_sector * k_sector, '\0');
    return b;
}

// The eight bytes of one square.
std::string square(char c, bool animated) {
    std::string s(8, '\0');
    if (c == '#') {
        s[6] = 0x0F;  // collision reference 4,095: no geometry
        s[7] = (char)0xFF;
        return s;
    }
    // A wall has returned by now, so the animated flag has no effect on one.
    const bool door = c == 'D';
    // The number is split over two bytes: its low bit goes to the top of byte 1 and the rest to
    // byte 0. Material 2 on a plain floor gives 0x41, 0x02.
    const uint32_t material = animated ? 0 : 2;  // the animation id, or a floor texture
    s[0] = (char)(0x40 | (material >> 1));
    s[1] = (char)((material & 1) << 7 | 1 << 1 | (door ? 1 : 0));  // ceiling selector 1
    s[3] = 0x10;                                                   // height, side materials 0-1
    s[4] = (char)((door ? 0x80 : 0) | (animated ? 3 : 0));
    // Two 12-bit numbers share bytes 5 to 7, with byte 6 holding the low four bits of relation and
    // the high four of collision. A door (1 and 2) gives 00 10 02.
    const uint32_t relation = door ? 1 : 0, collision = door ? 2 : 1;
    s[5] = (char)(relation >> 4);
    s[6] = (char)((relation & 15) << 4 | collision >> 8);
    s[7] = (char)collision;
    return s;
}

// Offsets stored in this block count from its own start. The fixed part is 56 bytes, then come 24
// bytes for each model record and the grid of 64 x 64 squares of 8 bytes, 32,768 in all. Three
// models put the grid at 128 and its end at 32,896. The level needs at least two rows, since the
// animated square is found from the length of row 1.
std::string structure1(const ZorvaSyntheticLevel &level, uint32_t models) {
    const uint32_t grid = 56 + 24 * models, grid_end = grid + 32768;
    std::string b(56, '\0');
    b[2] = 64;
    b[3] = 64;
    b[9] = 4;
    b[10] = 5;
    b[11] = 6;
    be32(b, 0x0C, models);
    be32(b, 0x10, 56);
    be32(b, 0x14, grid);
    for (uint32_t m = 0; m < models; ++m) {
        std::string r(24, '\0');
        // Cast to one byte, so with 4,096 records the value wraps and repeats every 256.
        r[0] = (char)(m + 1);  // kind
        r[1] = (char)(m % 3);  // mesh entry
        r[2] = (char)m;        // transform selector
        for (int k = 3; k < 24; ++k) r[k] = (char)(m * 24 + k);
        b += r;
    }
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            // Squares beyond the drawn rows become walls, which fills the grid to 64 x 64 whatever
            // the size of the maze.
            const char c =
                y < level.rows.size() && x < level.rows[y].size() ? level.rows[y][x] : '#';
            // The far end of the first corridor is an animated floor.
            b += square(c, y == 1 && x + 2 == level.rows[1].size());
        }
    }
    // The slots after the grid: collision table, zero block, an unparsed
    // block, relation rows, placed objects, then the animation sequences,
    // which run to the block's end.
    std::string collision = {3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0};
    std::string zero(128, '\0');
    std::string unparsed(16, 'u');
    // Three rows of 16 bytes. Byte 3 is 0x81 in row 1 and 0 in the other two; door squares carry
    // relation 1.
    std::string rows(48, '\0');
    for (uint32_t r = 0; r < 3; ++r) {
        rows[16 * r] = (char)(0x30 + r);
        if (r < 2) rows[16 * r + 3] = (char)(r | (r == 1 ? 0x80 : 0));
    }
    std::string objects(16, '\0');
    be16(objects, 0, 0x4F42);
    be16(objects, 2, 1);
    // Six words of 1, one for each family; a single record of each follows, and the records are 8,
    // 12 or 16 bytes long.
    for (uint32_t s = 0; s < 6; ++s) be16(objects, 4 + 2 * s, 1);
    // The square east of the start, straight ahead of the party.
    const uint8_t fx = level.start_x + 1, fy = level.start_y;
    objects += std::string{0x10, (char)fx, (char)fy, 0, 5, 1, 0, 2};              // floor item 5
    objects += std::string{0x11, (char)fx, (char)fy, 0, 0, 2, 1, 0, 0, 0, 0, 0};  // decoration
    objects += std::string{0x12, (char)level.start_x, (char)fy, 0, 0, 2, 0, 0, 0, 0, 0, 1, 3, 1, 1,
                           2};                                      // sensor
    objects += std::string{0x20, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0};  // alcove on 1a record 1
    objects += std::string{0x21, 1, 0, 1, 1, 0, 4, 2, 0, 0, 0, 0};  // wall decoration
    objects += std::string{0x22, 0, 0, 1, 2, 0, 0, 2, 0, 7, 0, 0, 4, 1, 2, 3};  // wall sensor
    std::string sequences(4, '\0');
    // Two 8-byte entries, the terminator included. The next word is 4 + 2 x 8 = 20, the offset in
    // this slot at which the frame words begin.
    be16(sequences, 0, 2);
    be16(sequences, 2, 2 * 8 + 4);
    sequences += std::string{0, 0, 0, 1, 0x01, 0x4C, 0, 0};        // sequence 0 from frame code 332
    sequences += std::string{(char)0xFF, 0, 0, 0, 0, 0, 0, 0};     // terminator
    sequences += std::string{0x01, 0x4C, 0, 0, 0x01, 0x4D, 0, 0};  // textures 0 and 1
    sequences += std::string{(char)0xFF, (char)0xFE, (char)0xFF, (char)0xFE};  // back two words
    sequences += std::string{(char)0xFF, (char)0xFF, 0, 0};
    // Listed in file order, not by header word: the sequences have word 0x1C but must come last
    // because they run to the block's end.
    const std::vector<std::pair<size_t, std::string *>> slots = {
        {0x18, &collision}, {0x24, &zero},    {0x2C, &unparsed},
        {0x30, &rows},      {0x34, &objects}, {0x1C, &sequences}};
    // Has to equal the length of b at this point, as the offsets are counted separately from the
    // appending. With three models the slots start at 32,896, 32,908, 33,036, 33,052, 33,100 and
    // 33,192, and the block ends at 33,228.
    uint32_t at = grid_end;
    for (const auto &[word, bytes] : slots) {
        be32(b, word, at);
        b += *bytes;
        at += (uint32_t)bytes->size();
    }
    return b;
}

// A directory of 20-byte records closed by 0xFFFF, then the pixels, each texture's palette
// straight after them. The directory takes 62 bytes, so texture 0 has its 512 pixel bytes at 62
// and its palette at 574, and texture 1 starts at 606. Texture 2 names palette 0 again and leaves
// its palette offset zero.
std::string structure2() {
    struct Texture {
        uint16_t encoding, palette_id, width, height;
        bool palette;
    } textures[] = {{8, 0, 32, 32, true}, {40, 1, 16, 16, false}, {8, 0, 16, 16, false}};
    const uint32_t count = sizeof textures / sizeof textures[0];
    std::string dir(20 * count + 2, '\0');
    be16(dir, 20 * count, 0xFFFF);
    std::string payload;
    uint32_t at = (uint32_t)dir.size();
    for (uint32_t i = 0; i < count; ++i) {
        const Texture &t = textures[i];
        const size_t r = 20 * i;
        be16(dir, r, i);
        be16(dir, r + 2, t.encoding);
        be16(dir, r + 4, t.palette_id);
        be16(dir, r + 6, t.width);
        be16(dir, r + 8, t.height);
        const uint32_t bytes =
            t.encoding == 40 ? 2u * t.width * t.height : (t.width * t.height + 1u) / 2;
        be32(dir, r + 12, at);
        for (uint32_t k = 0; k < bytes; ++k)
            payload += (char)(t.encoding == 40 && k % 2 == 0 ? 0x80 | (k / 2 % 64) : (k * 7 + i));
        at += bytes;
        if (t.palette) {
            be32(dir, r + 16, at);
            // Each step adds 2 to all three 5-bit colour fields, a grey ramp from 0x8000 to 0xFBDE
            // with the top bit set throughout.
            for (uint32_t c = 0; c < 16; ++c) add_be16(payload, 0x8000u | (c * 0x0842u & 0x7FFF));
            at += 32;
        }
    }
    return dir + payload;
}

// The three meshes, repeated.
std::string structure3(uint32_t repeats) {
    struct Face {
        uint16_t v[4];
        uint8_t kind, index;
        int32_t normal[3];
    };
    struct Mesh {
        uint32_t kind_word;
        std::vector<std::array<int32_t, 3>> vertices;
        std::vector<Face> faces;
    };
    constexpr int32_t one = 65536;
    // The second mesh has one square seen from both sides, so its second face reverses the vertex
    // order and the normal. The third is a triangle, which repeats its last vertex to fill the
    // four places.
    const std::vector<Mesh> one_set = {
        {0,
         {{0, 0, 0}, {one, 0, 0}, {one, 0, one}, {0, 0, one}},
         {{{0, 1, 2, 3}, 0, 0, {0, one, 0}}}},
        {256,
         {{0, 0, 0}, {one, 0, 0}, {one, one, 0}, {0, one, 0}},
         {{{0, 1, 2, 3}, 8, 0, {0, 0, one}}, {{3, 2, 1, 0}, 0, 1, {0, 0, -one}}}},
        {7, {{0, 0, 0}, {0, one, 0}, {0, 0, one}}, {{{0, 1, 2, 2}, 0, 2, {one, 0, 0}}}},
    };
    std::vector<Mesh> meshes;
    for (uint32_t r = 0; r < repeats; ++r)
        meshes.insert(meshes.end(), one_set.begin(), one_set.end());
    std::string b(4 + 4 * meshes.size(), '\0');
    be32(b, 0, (uint32_t)meshes.size());
    for (size_t k = 0; k < meshes.size(); ++k) {
        const Mesh &m = meshes[k];
        const uint32_t entry = (uint32_t)b.size();
        be32(b, 4 + 4 * k, entry);
        std::string h(40, '\0');
        be32(h, 0, m.kind_word);
        be16(h, 4, (uint32_t)m.vertices.size());
        be16(h, 6, (uint32_t)m.faces.size());
        // Vertices and faces take 12 bytes each, and so do normals; the loops below must write
        // exactly that, or these offsets go astray.
        const uint32_t vertices = entry + 40, faces = vertices + 12 * (uint32_t)m.vertices.size();
        be32(h, 8, vertices);
        be32(h, 16, faces);
        be32(h, 20, faces + 12 * (uint32_t)m.faces.size());
        b += h;
        for (const auto &v : m.vertices) {
            for (int32_t c : v) add_be32(b, (uint32_t)c);
        }
        for (const Face &f : m.faces) {
            for (uint16_t i : f.v) add_be16(b, i);
            b += (char)0x40;  // textured
            b += '\0';
            b += (char)f.kind;
            b += (char)f.index;
        }
        // A second pass, because the normals follow all the faces and are not mixed in with them.
        for (const Face &f : m.faces) {
            for (int32_t c : f.normal) add_be32(b, (uint32_t)c);
        }
    }
    return b;
}

}  // namespace

namespace {

// Level 1 gets the maze and any other number the small room. Structure 1 has the same length for
// both, since the grid size is fixed.
std::string level_file(int level, uint32_t models, uint32_t mesh_repeats) {
    static const ZorvaSyntheticLevel room{{"#####", "#...#", "#...#", "#####"}, 1, 1};
    const std::string s1 = structure1(level == 1 ? zorva_synthetic_level1() : room, models),
                      s2 = structure2(), s3 = structure3(mesh_repeats);
    std::string header(k_sector, '\0');
    header.replace(0, 8, "LEVELDGN");
    header[8] = 0;
    header[9] = (char)level;
    // The header gives each structure a first sector, a sector count and its exact length before
    // padding. With three models and one mesh set, structure 1 takes 17 sectors from sector 1,
    // structure 2 one at 18 and structure 3 one at 19, so the file is 20 sectors long.
    const uint32_t s1_sectors = (uint32_t)((s1.size() + k_sector - 1) / k_sector);
    const uint32_t s2_sectors = (uint32_t)((s2.size() + k_sector - 1) / k_sector);
    const uint32_t s3_sectors = (uint32_t)((s3.size() + k_sector - 1) / k_sector);
    be16(header, 0x0C, 1);
    be16(header, 0x0E, s1_sectors);
    be32(header, 0x10, (uint32_t)s1.size());
    be16(header, 0x14, 1 + s1_sectors);
    be16(header, 0x16, s2_sectors);
    be32(header, 0x18, (uint32_t)s2.size());
    be16(header, 0x1C, 1 + s1_sectors + s2_sectors);
    be16(header, 0x1E, s3_sectors);
    return header + sectors(s1) + sectors(s2) + sectors(s3);
}

}  // namespace

// The model records pick mesh entries 0 to 2, so one set of meshes is the least that covers them.
std::string zorva_level_dgn(int level) { return level_file(level, 3, 1); }

// 91 sets of the three meshes fill 32,764 bytes: sixteen sectors.
std::string zorva_level_dgn_full_size() { return level_file(1, 4096, 91); }

}  // namespace gktest
