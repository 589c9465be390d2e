/*
 * Renders one frame from the engine's current level and keeps a receipt of how far it got. A
 * render clears the receipt and picture, gathers source receipts through visitors whose callbacks
 * store a first packet in the viewport, then tries the geometry route and, failing that, the
 * material-plan route. The plan route merges the material palettes before it draws, and the result
 * is measured from the depth and colour cells. The host-route receipt later turns the last frame's
 * flags into one status number. Initialise the viewport first, and render before asking for
 * receipts.
 */
#include "zorva/view/zorva_viewport.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "shared/core/gk_fnv.h"
#include "zorva/world/zorva_face_adjacency.h"
#include "zorva/world/zorva_level_load.h"
#include "zorva/view/zorva_raster.h"
#include "zorva/world/zorva_structure1_scenes.h"
#include "zorva/world/zorva_structure3_faces.h"

namespace {

// This must equal the depth zorva_fb_clear writes. With a larger value here, cleared cells would
// count as covered.
constexpr float k_empty_depth = 1.0e30f;

// Words 0 and 2 must be non-zero and word 1 zero, so 1, 0, 1 passes while a record that was merely
// zeroed does not.
bool trailer_reads(const ZorvaNoDrawTrailer &t) {
    return t.words[0] != 0 && t.words[1] == 0 && t.words[2] != 0;
}

// A span of a file of the given length: non-empty and inside it.
bool span_inside(uint64_t offset, uint64_t size, uint64_t length) {
    // A span may end exactly at the length: offset 88 with size 12 fits a length of 100, offset 89
    // does not.
    return size != 0 && offset + size <= length;
}

// Coverage and the picture digest (FNV-1a 32 over each pixel's index and
// whether it was covered; 0 stored as 1).
void measure(ZorvaViewport *v) {
    ZorvaViewportRenderReceipt &r = v->last;
    uint32_t covered_cells = 0, h = 0x811C9DC5u;
    for (int i = 0; i < ZORVA_FB_PIXELS; ++i) {
        const uint32_t covered = v->picture.depth[i] < k_empty_depth;
        covered_cells += covered;
        // The covered flag is hashed beside the index, so a drawn pixel and a cleared pixel of the
        // same colour index give different input to the digest.
        h = gk_fnv1a32_word(h, v->picture.colour[i]);
        h = gk_fnv1a32_word(h, covered);
    }
    r.coverage_count = covered_cells;
    r.coverage_flag = covered_cells != 0;
    // The host-route check reads a digest of 0 as no picture, hence the replacement by 1.
    r.picture_digest = h ? h : 1;
}

// A visit counts when the walk finished, at least one record was accepted, none was refused and
// the callback kept one. Three delivered with two accepted fails.
bool visit_ok(int answer, const ZorvaV1VisitReceipt &r, bool stored) {
    return answer == 1 && r.complete && r.all_delivered && r.accepted >= 1 &&
           r.accepted == r.delivered && stored;
}

bool banks_verified(const ZorvaEngine *e) {
    return e->material_banks_verified && e->plan.bank_admission && e->floor_bank_result &&
           e->wall_bank_result;
}

}  // namespace

// The visitors' callbacks: each keeps the first record of its kind that it
// accepts in the viewport, and refuses (stopping the walk) any other.
int viewport_consume_structure3_package_geometry(void *user,
                                                 const ZorvaV1Structure3GeometryPacket *p) {
    auto *v = static_cast<ZorvaViewport *>(user);
    // The two digests must agree and be non-zero, and both the 12-byte row and the image must lie
    // inside the file. A refusal returns -1, which makes accepted and delivered differ or leaves
    // nothing stored, so visit_ok fails.
    if (!v || !p || !p->ready || p->digest_again == 0 || p->digest_again != p->digest ||
        p->row_size != 12 || !span_inside(p->row_offset, p->row_size, p->size) ||
        p->descriptor_digest == 0 ||
        !span_inside(p->image_anchor_offset, p->image_candidate_bytes, p->size))
        return -1;
    // A palette offset of 0 means there is no palette to check, so the span test applies to other
    // offsets only. The capture target below follows the same rule with its own descriptor.
    if (p->palette_anchor_offset != 0 &&
        !span_inside(p->palette_anchor_offset, p->palette_candidate_bytes, p->size))
        return -1;
    const ZorvaV1Structure3StaticMaterialCaptureTarget &t = p->capture_target;
    if (!t.image_candidate_present || !t.image_candidate_bytes) return -1;
    if (t.descriptor.record.palette_offset != 0 &&
        (!t.palette_candidate_present || !t.palette_candidate_bytes))
        return -1;
    // Later good packets are accepted but not stored. The renderer zeroes this record before the
    // walk, which is what lets the first packet of the new frame in.
    if (!v->geometry.ready) v->geometry = *p;
    return 0;
}

int viewport_consume_structure3_animated_material(void *user,
                                                  const ZorvaV1Structure3AnimatedMaterialPacket *p) {
    auto *v = static_cast<ZorvaViewport *>(user);
    if (!v || !p || !p->ready[0]) return -1;
    if (!v->animated.ready[0]) v->animated = *p;
    return 0;
}

int viewport_consume_structure3_animated_material_image(
    void *user, const ZorvaV1Structure3AnimatedImageItem *item) {
    auto *v = static_cast<ZorvaViewport *>(user);
    if (!v || !item || !item->ready[0]) return -1;
    if (!v->animated_image.ready[0]) v->animated_image = *item;
    return 0;
}

int viewport_consume_structure3_untextured_face(void *user,
                                                const ZorvaV1Structure3UntexturedFacePacket *p) {
    auto *v = static_cast<ZorvaViewport *>(user);
    if (!v || !p || !p->ready) return -1;
    if (!v->untextured.ready) v->untextured = *p;
    return 0;
}

int viewport_consume_structure1f_source(void *user, const ZorvaV1Structure1fSourcePacket *p) {
    auto *v = static_cast<ZorvaViewport *>(user);
    // This source is held to more than the 1c one below: besides the trailer, its digests must
    // agree and its span must be non-empty, digested and inside the file.
    if (!v || !p || !p->ready || !trailer_reads(p->trailer) || p->digest_again == 0 ||
        p->digest_again != p->digest || !p->span_size || !p->span_digest ||
        !span_inside(p->span_offset, p->span_size, p->size))
        return -1;
    if (!v->structure1f.ready) v->structure1f = *p;
    return 0;
}

int viewport_consume_structure1c_source(void *user, const ZorvaV1Structure1cSourcePacket *p) {
    auto *v = static_cast<ZorvaViewport *>(user);
    if (!v || !p || !p->ready || !trailer_reads(p->trailer)) return -1;
    if (!v->structure1c.ready) v->structure1c = *p;
    return 0;
}

int viewport_consume_structure2_payload_anchor(void *user, const ZorvaV1Structure2AnchorPacket *a) {
    auto *v = static_cast<ZorvaViewport *>(user);
    // An anchor must cover a real range, so start equal to end is refused along with a zero
    // length.
    if (!v || !a || !a->ready || !trailer_reads(a->trailer) || a->length == 0 || a->start >= a->end)
        return -1;
    if (!v->structure2_anchor.ready) v->structure2_anchor = *a;
    return 0;
}

// Finds the material a plan command draws with, or null if there is none usable. The palette merge
// and the draw loop both call it, so they agree on which material a command means.
const ZorvaTkdfMaterial *viewport_plan_surface(const ZorvaEngine *e, const ZorvaDgnPlanCommand *c) {
    if (!e || !c) return nullptr;
    // An animated command with a bound sequence texture uses the animation bank when that bank has
    // loaded. From here a bad index gives null; it does not fall back to the static banks.
    if (c->animated && c->sequence_texture_bound && e->structure2_anim_bank_result) {
        const ZorvaTkdfMaterialBank &b = e->structure2_anim_bank;
        // The count is held to 1 to 256 before it limits the index. With 5 loaded, index 4 is the
        // last one accepted.
        if (b.loaded_count < 1 || b.loaded_count > 256 || c->sequence_texture_index >= b.loaded_count)
            return nullptr;
        const ZorvaTkdfMaterial &m = b.slots[c->sequence_texture_index];
        return m.loaded && m.indexed && m.width >= 1 && m.height >= 1 ? &m : nullptr;
    }
    // Kinds 1 and 2, floor and ceiling, share the floor bank, and other kinds use the wall bank.
    // The bank must be complete even if the wanted slot is already loaded.
    const ZorvaTkdfMaterialBank &b = c->kind == 1 || c->kind == 2 ? e->floor_bank : e->wall_bank;
    if (!b.complete || c->material >= b.loaded_count) return nullptr;
    const ZorvaTkdfMaterial &m = b.slots[c->material];
    return m.loaded && m.indexed && m.width >= 1 && m.height >= 1 ? &m : nullptr;
}

// Packs the colours of the plan's materials into one 256-entry palette for the picture. Returns 1
// when the palette is in place, and 0 when a command has no surface or the colours do not fit.
int viewport_sync_dgn_material_palette(ZorvaViewport *v, const ZorvaEngine *e,
                                       const ZorvaDgnPlanCommand *plan, int count) {
    if (!v || !e || !plan) return 0;
    // The merge is skipped while the engine pointer and plan generation both equal those of the
    // last success, so the generation has to change for a new palette to be built.
    if (v->palette_synced && v->palette_engine == e && v->palette_generation == e->plan.generation)
        return 1;
    uint32_t palette[256];
    bool used[256] = {};
    std::memcpy(palette, v->base_palette, sizeof palette);
    // Entries 0 to 15 stay as the base palette has them, and new colours start at 16. A material
    // colour equal to one of those 16 reuses it.
    for (int i = 0; i < 16; ++i) used[i] = true;
    int next = 16;
    for (int i = 0; i < count; ++i) {
        const ZorvaTkdfMaterial *m = viewport_plan_surface(e, &plan[i]);
        if (!m) {
            v->palette_synced = 0;
            return 0;
        }
        for (uint32_t colour : m->palette) {
            // A colour whose top byte is 0 takes no entry, so it cannot use up space in the shared
            // palette.
            if ((colour >> 24) == 0) continue;
            bool held = false;
            // Only entries marked used are compared, so a leftover base colour above 15 is not
            // mistaken for an assigned one. If two materials share a colour, it takes a single
            // entry.
            for (int k = 0; k < 256 && !held; ++k) held = used[k] && palette[k] == colour;
            if (held) continue;
            while (next < 256 && used[next]) ++next;
            // The merge runs on a local copy, so running out of entries leaves the picture's
            // palette unchanged. Clearing palette_synced forces a fresh attempt next time.
            if (next >= 256) {
                v->palette_synced = 0;
                return 0;
            }
            palette[next] = colour;
            used[next++] = true;
        }
    }
    zorva_fb_set_palette(&v->picture, palette);
    v->palette_engine = e;
    v->palette_generation = e->plan.generation;
    v->palette_synced = 1;
    return 1;
}

namespace {

// The geometry route: every statically textured face of the level through
// the textured rasterisers, with its texture's palette. The number of
// faces rastered; the faces of the entries walked are summed into faces.
uint32_t raster_geometry(ZorvaViewport *v, const ZorvaEngine *e, uint32_t *faces) {
    auto packet = std::make_unique<ZorvaV1Structure3GeometryPacket>();
    const ZorvaLevel &l = *e->level;
    // The walk is capped at ZORVA_LEVEL_MAX_MESH_ENTRIES whatever count the directory gives, which
    // also bounds the index into face_counts.
    const int entries = l.structure3_directory.entry_count < (int)ZORVA_LEVEL_MAX_MESH_ENTRIES
                            ? l.structure3_directory.entry_count
                            : (int)ZORVA_LEVEL_MAX_MESH_ENTRIES;
    uint32_t rastered = 0;
    *faces = 0;
    for (int entry = 0; entry < entries; ++entry) {
        const int count = l.face_counts[entry];
        if (count == 0) continue;
        *faces += (uint32_t)count;
        for (int face = 0; face < count; ++face) {
            // A face without a ready packet is skipped and the walk goes on. It has already been
            // counted in faces, so that total can exceed the number rastered.
            if (zorva_v1_current_level_structure3_package_geometry_packet(e, entry, face,
                                                                          packet.get()) != 1 ||
                !packet->ready)
                continue;
            const ZorvaV1Structure3GeometryPacket &p = *packet;
            ZorvaRasterVertex corner[4] = {};
            static const float k_uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Any vertex count other than 4 is treated as a triangle, which uses the first three
            // corners of the unit texture square above.
            const uint32_t n = p.vertex_count == 4 ? 4 : 3;
            for (uint32_t i = 0; i < n; ++i) {
                // Coordinates are fixed point with 16 fraction bits: 65536 becomes 1.0 and 98304
                // becomes 1.5.
                corner[i].x = (float)p.vertices[i][0] / 65536.0f;
                corner[i].y = (float)p.vertices[i][1] / 65536.0f;
                corner[i].z = (float)p.vertices[i][2] / 65536.0f;
                corner[i].u = k_uv[i][0];
                corner[i].v = k_uv[i][1];
                corner[i].flag = 0;
                corner[i].colour = -1;
            }
            const uint32_t index = p.material_index;
            // The index has to be checked before the texture table is read with it. A material
            // word of 0 marks a face with no texture for this route.
            if (!p.face_record.material_word || index >= e->structure2_texture_count ||
                index > 255)
                continue;
            const ZorvaTkdfMaterial &t = e->structure2_textures[index];
            if (!t.loaded || !t.indexed) continue;
            zorva_fb_set_palette(&v->picture, t.palette);
            if (n == 4)
                zorva_raster_quad_tex(v, &corner[0], &corner[1], &corner[2], &corner[3], &v->camera,
                                      t.indexed, (int)t.width, (int)t.height, t.palette);
            else
                zorva_raster_triangle_tex(v, &corner[0], &corner[1], &corner[2], &v->camera,
                                          t.indexed, (int)t.width, (int)t.height, t.palette);
            // This counts faces handed to the rasteriser, not faces that covered a pixel; coverage
            // is measured separately.
            ++rastered;
        }
    }
    return rastered;
}

// The material-plan route's draws, command by command; false when a
// command has no surface (the route stops there).
bool draw_plan(ZorvaViewport *v, const ZorvaEngine *e, const ZorvaDgnPlanCommand *plan, int count) {
    ZorvaViewportRenderReceipt &r = v->last;
    for (int i = 0; i < count; ++i) {
        const ZorvaDgnPlanCommand &c = plan[i];
        const ZorvaTkdfMaterial *m = viewport_plan_surface(e, &c);
        if (!m) {
            // The first missing surface is recorded by material and kind, for the receipt to name
            // it. Draws issued before it stay counted.
            if (r.missing_surfaces++ == 0) {
                r.first_missing_material = c.material;
                r.first_missing_kind = (uint32_t)c.kind;
            }
            return false;
        }
        // Translates the material's colour indices to the picture's. If material entry 3 has the
        // colour held at picture entry 20, remap[3] becomes 20. The lowest matching entry wins,
        // and a colour not found keeps its own number. This relies on the palette merge having run
        // first.
        uint8_t remap[256];
        for (int k = 0; k < 256; ++k) {
            remap[k] = (uint8_t)k;
            for (int l = 0; l < 256; ++l) {
                if (v->picture.palette[l] == m->palette[k]) {
                    remap[k] = (uint8_t)l;
                    break;
                }
            }
        }
        // This is counted before the kind is looked at, so a command of an unknown kind raises
        // matched_total but not draws_issued. That difference keeps the frame from being marked as
        // drawn.
        ++r.matched_total;
        if (m->from_truecolor) ++r.converted_total;
        const int w = (int)m->width, h = (int)m->height;
        // Kinds 3, 4 and 5 are walls, placed by side and cell. They take no corner heights, unlike
        // the floor and ceiling calls.
        if (c.kind >= 3 && c.kind <= 5) {
            ++r.matched_wall;
            if (m->from_truecolor) ++r.converted_wall;
            zorva_draw_wall_tex_mapped(v, &v->camera, c.side, c.x, c.y, m->indexed, w, h,
                                       m->palette, remap);
        } else if (c.kind == 2) {
            ++r.matched_ceiling;
            if (m->from_truecolor) ++r.converted_ceiling;
            // The ceiling is shaped by the raised corner heights, while the floor branch below
            // uses the plain ones.
            const int32_t heights[4] = {c.raised_corner_heights[0], c.raised_corner_heights[1],
                                        c.raised_corner_heights[2], c.raised_corner_heights[3]};
            zorva_draw_ceiling_tex_mapped_heights(v, &v->camera, heights, c.geometry_class, c.x,
                                                  c.y, m->indexed, w, h, m->palette, remap);
        } else if (c.kind == 1) {
            ++r.matched_floor;
            if (m->from_truecolor) ++r.converted_floor;
            const int32_t heights[4] = {c.corner_heights[0], c.corner_heights[1],
                                        c.corner_heights[2], c.corner_heights[3]};
            zorva_draw_floor_tex_mapped_heights(v, &v->camera, heights, c.geometry_class, c.x, c.y,
                                                m->indexed, w, h, m->palette, remap);
        } else {
            continue;
        }
        ++r.draws_issued;
    }
    return true;
}

}  // namespace

void zorva_viewport_init(ZorvaViewport *viewport) {
    if (!viewport) return;
    // The picture and its palette are part of the record: zero with it.
    // The capture-replay area after it is left to its replays.
    std::memset(viewport, 0, offsetof(ZorvaViewport, capture_replays));
    zorva_fb_init(&viewport->picture);
    // The base palette is the starting point for each palette merge, so it is taken after the
    // picture has been initialised.
    std::memcpy(viewport->base_palette, viewport->picture.palette, sizeof viewport->base_palette);
}

void zorva_viewport_render(ZorvaViewport *v, ZorvaEngine *e) {
    // With no level loaded this returns before touching the receipt, so the previous frame's
    // receipt stays readable.
    if (!v || !e || !e->level_loaded || !e->level) return;
    ZorvaViewportRenderReceipt &r = v->last;
    // Zeroing the receipt first means a step that fails or is never reached reads as 0, without
    // each exit having to clear it.
    std::memset(&r, 0, sizeof r);
    zorva_fb_clear(&v->picture);
    // The mask folds the facing into 0 to 3; 5 becomes 1 and -1 becomes 3.
    const int facing = e->game.facing & 3;
    // The camera sits at the middle of the party's cell, half a unit up. Cell x 4, y 7 gives 4.5,
    // 0.5, 7.5, since the map's y runs along the camera's z.
    zorva_camera_init(&v->camera, facing, (float)e->game.x + 0.5f, 0.5f, (float)e->game.y + 0.5f);
    // Leaving here keeps entered at 0, which the host-route receipt reports as viewport not
    // rendered, provided no earlier check there applies.
    if (!e->level->geometry.valid) {
        r.stopped = 1;
        r.reserved = 0;
        return;
    }
    r.entered = r.started = 1;
    r.x = e->game.x;
    r.y = e->game.y;
    r.facing = facing;

    // The capture route.
    r.renderer_source_ok =
        zorva_v1_current_level_dgn_renderer_source_receipt(e, &r.renderer_source) >= 1;
    // Cleared first so that a failed request does not leave the previous frame's packet in the
    // viewport.
    std::memset(&v->render_packet, 0, sizeof v->render_packet);
    ZorvaV1Structure3RenderPacket packet;
    if (zorva_v1_current_level_structure3_render_packet(e, &packet) >= 1) {
        v->render_packet = packet;
        r.render_packet_ready = 1;
        r.render_packet_second = packet.second;
        r.render_packet_complete = packet.third && packet.zero_wide;
    }
    r.framing_ok = zorva_v1_current_level_structure3_vdp1_command_framing_receipt(e, &r.framing) == 1;
    if (r.framing_ok) {
        r.framing_window = r.framing.window_ok && r.framing.size_match;
        r.framing_command = r.framing.command_ok;
    }
    r.vram_window_ok =
        zorva_v1_current_level_structure3_vdp1_vram_window_receipt(e, &r.vram_window) == 1;
    r.command_vram_ok =
        zorva_v1_current_level_structure3_vdp1_command_vram_receipt(e, &r.command_vram) == 1;

    // The face visitors and the complete source scene.
    ZorvaV1VisitReceipt visit{};
    // This must come before the walk: the callback stores a packet only while ready is 0. Without
    // the clear, last frame's packet would stay and satisfy the stored test. The other visits
    // below clear their records for the same reason.
    std::memset(&v->geometry, 0, sizeof v->geometry);
    int answer = zorva_v1_current_level_visit_structure3_package_geometry(
        e, viewport_consume_structure3_package_geometry, v, &visit);
    // The same visit receipt is reused by later walks, so it is copied into the frame's receipt
    // here, before the next walk overwrites it.
    if (visit_ok(answer, visit, v->geometry.ready)) {
        r.geometry_visit_ok = 1;
        r.geometry_bound = v->geometry.second && v->geometry.capture_bound;
        r.geometry_zero = 0;
        r.geometry_marker = 1;
        r.geometry_visit = visit;
    }
    std::memset(&v->animated, 0, sizeof v->animated);
    answer = zorva_v1_current_level_visit_structure3_animated_materials(
        e, viewport_consume_structure3_animated_material, v, &visit);
    if (visit_ok(answer, visit, v->animated.ready[0])) {
        r.animated_material_ok = 1;
        r.animated_visit = visit;
    }
    std::memset(&v->animated_image, 0, sizeof v->animated_image);
    ZorvaV1Structure3ImageVisitReceipt images;
    answer = zorva_v1_current_level_visit_structure3_animated_material_images(
        e, viewport_consume_structure3_animated_material_image, v, &images);
    // Image visits count frames, not records: at least one must be delivered, and as many as were
    // expected.
    if (answer == 1 && images.complete && images.frames_delivered >= 1 &&
        images.frames_delivered == images.frames_expected && v->animated_image.ready[0]) {
        r.animated_image_ok = 1;
        r.image_visit = images;
    }
    std::memset(&v->untextured, 0, sizeof v->untextured);
    answer = zorva_v1_current_level_visit_structure3_untextured_faces(
        e, viewport_consume_structure3_untextured_face, v, &visit);
    if (visit_ok(answer, visit, v->untextured.ready)) {
        r.untextured_face_ok = 1;
        r.untextured_visit = visit;
    }
    auto scene = std::make_unique<ZorvaV1Structure3CompleteSourceSceneReceipt>();
    // The scene must be consistent, with an image for each descriptor by count and each face
    // delivered. Format evidence must be absent here; a scene that has it is left for the geometry
    // route further down.
    if (zorva_v1_current_level_structure3_complete_source_scene_receipt(e, scene.get()) == 1 &&
        scene->ready && scene->faces_consistent && scene->anchor_consistent &&
        scene->structure2_consistent && scene->s2_descriptors >= 1 &&
        scene->s2_descriptors == scene->s2_images && scene->s2_walked == scene->s2_listed &&
        scene->delivered_total == scene->face_total && !scene->format_evidence &&
        trailer_reads(scene->trailer)) {
        r.complete_scene_ok = 1;
        r.complete_scene = *scene;
    }

    // Structure-1f source scene: its packets are accepted, but the visit
    // receipt's own trailer is never set, so the step is never ok.
    std::memset(&v->structure1f, 0, sizeof v->structure1f);
    ZorvaV1Structure1fVisitReceipt s1f_visit;
    answer = zorva_v1_current_level_visit_structure1f_source_scene(
        e, viewport_consume_structure1f_source, v, &s1f_visit);
    if (answer == 1 && s1f_visit.complete && s1f_visit.complete_again &&
        s1f_visit.walked == s1f_visit.entries && (s1f_visit.walked == 0 || v->structure1f.ready) &&
        trailer_reads(s1f_visit.trailer)) {
        r.structure1f_ok = 1;
        r.structure1f_visit = s1f_visit;
    }

    // Face adjacency: the first structure-1f entry whose receipt builds and
    // is consumed.
    std::memset(&v->face_adjacency, 0, sizeof v->face_adjacency);
    auto adjacency = std::make_unique<ZorvaV1FaceAdjacencyReceipt>();
    // The loop condition includes the success flag, so the search ends at the first entry that is
    // both built and consumed.
    for (int i = 0; i < e->level->object_count && !r.face_adjacency_ok; ++i) {
        if (zorva_v1_engine_build_structure1f2_face_adjacency_transform_receipt(
                e, i, adjacency.get()) == 1 &&
            adjacency->ready &&
            zorva_v1_engine_consume_structure1f2_face_adjacency_transform_no_draw(e,
                                                                                  adjacency.get())) {
            v->face_adjacency = *adjacency;
            r.face_adjacency = *adjacency;
            r.face_adjacency_ok = 1;
        }
    }

    // The direct level-file dungeon record the capture tools may keep.
    if (const ZorvaV1DirectLevDungeonReceipt *kept = e->direct_lev_receipt) {
        auto now = std::make_unique<ZorvaV1DirectLevDungeonReceipt>();
        // The kept record supplies the values to check against, but it is the newly filled receipt
        // that goes into the frame. Its trailer must read correctly as well.
        if (zorva_v1_engine_m11_direct_lev_dungeon_no_draw_ready(e, kept->generation, kept->level,
                                                                 kept->md5, kept->length,
                                                                 kept->digest, now.get()) &&
            trailer_reads(now->trailer)) {
            r.direct_dungeon_ok = 1;
            r.direct_dungeon = *now;
        }
    }

    // Structure-1c source scene.
    std::memset(&v->structure1c, 0, sizeof v->structure1c);
    ZorvaV1Structure1cVisitReceipt s1c_visit;
    answer = zorva_v1_current_level_visit_structure1c_source_scene(
        e, viewport_consume_structure1c_source, v, &s1c_visit);
    // A packet must have been stored, so a level that yields no 1c source leaves this step at 0
    // even if the walk completes.
    if (answer == 1 && s1c_visit.complete && s1c_visit.walked == s1c_visit.to_walk &&
        v->structure1c.ready && trailer_reads(s1c_visit.trailer)) {
        r.structure1c_ok = 1;
        r.structure1c_visit = s1c_visit;
    }

    // Structure-2 payload anchors.
    std::memset(&v->structure2_anchor, 0, sizeof v->structure2_anchor);
    ZorvaV1Structure2AnchorVisitReceipt anchors;
    const int walked = zorva_v1_current_level_visit_structure2_payload_anchors(
        e, viewport_consume_structure2_payload_anchor, v, &anchors);
    // The number of image anchors must equal the number of descriptors, but other anchors may come
    // on top. Three descriptors with three image anchors among five listed and walked anchors
    // pass.
    if (walked == 1 && anchors.complete && anchors.descriptor_count >= 1 &&
        anchors.anchors_listed >= 1 && anchors.anchors_walked == anchors.anchors_listed &&
        anchors.image_anchors == anchors.descriptor_count && v->structure2_anchor.ready &&
        trailer_reads(anchors.trailer)) {
        r.structure2_anchor_ok = 1;
        r.structure2_anchors = anchors;
    }

    // The geometry route, on a complete source scene that carries its
    // format evidence.
    if (zorva_v1_current_level_structure3_complete_source_scene_receipt(e, scene.get()) == 1 &&
        scene->ready && scene->format_evidence && scene->reserved[0] && scene->reserved[1] &&
        e->level->structure3_directory.entry_count >= 1) {
        uint32_t faces = 0;
        const uint32_t rastered = raster_geometry(v, e, &faces);
        // If no face could be rastered, the frame goes on to the checks below instead of ending
        // here. Once one was, the geometry route owns the frame and no material plan is prepared.
        if (rastered >= 1) {
            r.geometry_route = 1;
            r.geometry_faces = faces;
            r.faces_rastered = rastered;
            r.zero_floats[0] = r.zero_floats[1] = 0.0f;
            measure(v);
            r.entered = 1;
            // Rastered faces alone do not make the frame drawn; at least one pixel must be
            // covered.
            r.drew = r.coverage_flag;
            r.started = 1;
            return;
        }
    }
    // A complete scene without format evidence stops the frame before a plan is prepared, and the
    // host-route receipt reports it as status 8.
    if (r.complete_scene_ok) {
        r.blocked_structure3_source_scene = 1;
        r.stopped = 1;
        return;
    }

    // The material-plan route.
    if (e->initialised && !banks_verified(e) && !e->plan.containers_ready) {
        // Unverified material banks stop an initialised engine only if the plan's containers are
        // not ready either.
        r.stopped = 1;
        return;
    }
    const auto *plan = static_cast<const ZorvaDgnPlanCommand *>(
        zorva_v1_prepare_dgn_material_plan(e, e->game.x, e->game.y, facing));
    const ZorvaMaterialPlanSources &sources = e->plan_sources;
    const ZorvaDgnRenderPlan &record = sources.record;
    // Without a plan the counts and the first failed surface still go into the receipt, so a
    // reader can see what stopped it.
    if (!plan) {
        r.plan_commands = (uint32_t)record.command_count;
        r.floor_commands = (uint32_t)record.floors;
        r.ceiling_commands = (uint32_t)record.ceilings;
        r.wall_commands = (uint32_t)record.walls;
        r.missing_surfaces = sources.surface_failures;
        r.first_missing_material = (uint32_t)sources.first_failed_material;
        r.first_missing_kind = (uint32_t)sources.first_failed_kind;
        // Plan status 6 counts as a structure-2 block only when one of the two envelope flags is
        // set, while status 7 needs no further condition. The host-route receipt uses the same two
        // numbers.
        r.blocked_structure2_source =
            e->plan.status == 6 &&
            (e->level->texture_directory.envelope_checked || e->structure2_source.envelope_valid);
        r.blocked_structure1f_semantics = e->plan.status == 7;
        r.stopped = 1;
        return;
    }
    // The count is clamped to between 0 and the plan capacity before it bounds a loop over the
    // commands. The receipt keeps the raw count, so a plan that had to be cut short cannot match
    // it and is not marked as drawn.
    const int count = record.command_count < 0 ? 0
                      : record.command_count > ZORVA_DGN_PLAN_CAPACITY ? ZORVA_DGN_PLAN_CAPACITY
                                                                       : record.command_count;
    r.plan_commands = (uint32_t)record.command_count;
    r.floor_commands = (uint32_t)record.floors;
    r.ceiling_commands = (uint32_t)record.ceilings;
    r.wall_commands = (uint32_t)record.walls;
    // The merge must precede the draws, because the remap tables are looked up in the picture's
    // palette.
    if (!viewport_sync_dgn_material_palette(v, e, plan, count)) {
        r.stopped = 1;
        return;
    }
    r.palette_synced = 1;
    if (!draw_plan(v, e, plan, count)) {
        r.stopped = 1;
        r.reserved = 0;
        return;
    }
    measure(v);
    // The frame is drawn only if the totals for floors, ceilings, walls and issued draws agree
    // with the plan record. Even then the answer is the coverage flag, so a plan with no covered
    // pixel gives 0.
    r.drew = record.command_count >= 1 && (uint32_t)record.command_count == r.matched_total &&
                     (uint32_t)record.floors == r.matched_floor &&
                     (uint32_t)record.ceilings == r.matched_ceiling &&
                     (uint32_t)record.walls == r.matched_wall &&
                     r.draws_issued == (uint32_t)record.command_count
                 ? r.coverage_flag
                 : 0;
}

int zorva_viewport_last_dgn_render_receipt(const ZorvaViewport *v,
                                           ZorvaViewportRenderReceipt *out) {
    // Null arguments give -1 and leave the output untouched. Otherwise the caller gets a copy,
    // which later renders do not change.
    if (!v || !out) return -1;
    *out = v->last;
    return 0;
}

int zorva_viewport_dgn_host_route_receipt(const ZorvaViewport *v, const ZorvaEngine *e,
                                          ZorvaViewportHostRouteReceipt *out) {
    if (!out) return -1;
    // The output is cleared before the other arguments are checked, so a failed call leaves
    // blocked at 1 and status 0, which is named missing.
    std::memset(out, 0, sizeof *out);
    if (!v || !e) {
        out->blocked = 1;
        return -1;
    }
    // The non-throwing form turns a failed allocation into the blocked result below. Deleting the
    // pointer there is valid even when it is null.
    ZorvaDgnRendererHandoff *h = new (std::nothrow) ZorvaDgnRendererHandoff;
    if (!h || zorva_v1_current_level_dgn_renderer_handoff_receipt(e, h) != 0) {
        delete h;
        out->blocked = 1;
        return -1;
    }
    const ZorvaViewportRenderReceipt &r = v->last;
    ZorvaViewportHostRouteReceipt &o = *out;
    o.handoff_status = (uint32_t)h->status;
    o.handoff_read = 1;
    // The result starts out blocked, and succeed() is the one place that lifts it, so a branch
    // that sets just a status stays blocked.
    o.blocked = 1;
    o.handoff_blocked = r.reserved != 0;
    o.blocked_structure2_source = r.blocked_structure2_source != 0;
    o.blocked_structure1f_semantics = r.blocked_structure1f_semantics != 0;
    o.blocked_structure3_source_scene = r.blocked_structure3_source_scene != 0;
    o.renderer_source_ok = r.renderer_source_ok != 0;
    o.renderer_source = r.renderer_source;
    // The level is read from the engine now, while position and facing come from the last render.
    // Call this before the engine moves on if they are to describe the same frame.
    o.level = e->game.level;
    o.x = r.x;
    o.y = r.y;
    o.facing = r.facing;
    o.plan_commands = r.plan_commands;
    o.floor_commands = r.floor_commands;
    o.ceiling_commands = r.ceiling_commands;
    o.wall_commands = r.wall_commands;
    o.matched_total = r.matched_total;
    o.converted_total = r.converted_total;
    o.converted_floor = r.converted_floor;
    o.converted_ceiling = r.converted_ceiling;
    o.converted_wall = r.converted_wall;
    o.draws_issued = r.draws_issued;
    o.coverage_count = r.coverage_count;
    o.palette_synced = r.palette_synced;
    o.coverage_flag = r.coverage_flag;
    o.picture_digest = r.picture_digest;
    o.missing_surfaces = r.missing_surfaces;
    o.first_missing_material = r.first_missing_material;
    o.first_missing_kind = r.first_missing_kind;
    o.distinct_relation_refs = h->distinct_relation_refs;
    o.largest_relation_ref = h->largest_relation_ref;
    // The flags must be taken out of the handoff before it is deleted, since the status choice
    // below still needs them.
    const bool handoff_ready = h->ready && !h->not_ready;
    delete h;
    auto succeed = [&]() {
        o.status = 1;
        o.surface_check_reached = o.ready = 1;
        o.blocked = 0;
        return 1;
    };
    // The first matching branch decides the status, so the order is a priority: a handoff that is
    // not ready hides missing surfaces. The geometry route comes first and does not consult the
    // handoff at all.
    if (r.geometry_route) {
        if (r.drew && r.coverage_flag && r.coverage_count >= 1 && r.picture_digest)
            return succeed();
        o.status = 5;
    } else if (r.blocked_structure3_source_scene) {
        o.status = 8;
    } else if (!handoff_ready) {
        o.status = 2;
    } else if (r.blocked_structure2_source) {
        o.status = 6;
    } else if (r.blocked_structure1f_semantics) {
        o.status = 7;
    } else if (!r.entered || !r.started) {
        o.status = 3;
    } else {
        o.surface_check_reached = 1;
        // Missing surfaces are reported ahead of the drawing checks, because they also stop the
        // plan and would otherwise show up as a raster block.
        if (r.missing_surfaces >= 1) {
            o.status = 4;
        } else if (r.drew && !r.stopped && r.draws_issued == r.plan_commands &&
                   r.coverage_count >= 1 && r.coverage_flag && r.picture_digest &&
                   r.palette_synced) {
            return succeed();
        } else {
            o.status = 5;
        }
    }
    // A blocked route returns 0 with its reason in status. Success returns 1, and -1 is kept for
    // calls that could not read their inputs.
    return 0;
}

const char *zorva_viewport_dgn_host_route_status_name(int status) {
    static const char *const k_names[] = {"missing",
                                          "ready-rendered-mesh",
                                          "blocked-handoff",
                                          "blocked-viewport-not-rendered",
                                          "blocked-materials",
                                          "blocked-raster",
                                          "blocked-structure2-source",
                                          "blocked-structure1f-semantics",
                                          "blocked-structure3-source-scene"};
    // The table is indexed by the status numbers set above, so a new status needs a name at its
    // own position and a higher limit here. Values outside 1 to 8, such as 0 or -1, give missing.
    return status >= 1 && status <= 8 ? k_names[status] : "missing";
}

void zorva_viewport_to_rgba(const ZorvaViewport *v, uint32_t *out) {
    if (!v || !out) return;
    // Palette words are copied unchanged, with no reordering of their bytes. The output must have
    // room for ZORVA_FB_PIXELS words.
    for (int i = 0; i < ZORVA_FB_PIXELS; ++i) out[i] = v->picture.palette[v->picture.colour[i]];
}
