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

constexpr float k_empty_depth = 1.0e30f;

bool trailer_reads(const ZorvaNoDrawTrailer &t) {
    return t.words[0] != 0 && t.words[1] == 0 && t.words[2] != 0;
}

// The face visitors' callbacks keep the first accepted packet of the
// render; the walks stop before any callback (no packet's trailer reads).
struct FaceSlots {
    ZorvaV1Structure3GeometryPacket geometry;
    ZorvaV1Structure3AnimatedMaterialPacket animated;
    ZorvaV1Structure3AnimatedImageItem animated_image;
    ZorvaV1Structure3UntexturedFacePacket untextured;
};

int consume_geometry(void *user, const ZorvaV1Structure3GeometryPacket *p) {
    auto *slots = static_cast<FaceSlots *>(user);
    if (!slots || !p || !p->ready || p->digest == 0 || p->digest_again != p->digest ||
        p->row_size == 0 || p->descriptor_digest == 0 || p->image_candidate_bytes == 0)
        return -1;
    if (!slots->geometry.ready) slots->geometry = *p;
    return 0;
}

int consume_animated(void *user, const ZorvaV1Structure3AnimatedMaterialPacket *p) {
    auto *slots = static_cast<FaceSlots *>(user);
    if (!slots || !p || !p->ready[0]) return -1;
    if (!slots->animated.ready[0]) slots->animated = *p;
    return 0;
}

int consume_animated_image(void *user, const ZorvaV1Structure3AnimatedImageItem *item) {
    auto *slots = static_cast<FaceSlots *>(user);
    if (!slots || !item || !item->ready[0]) return -1;
    if (!slots->animated_image.ready[0]) slots->animated_image = *item;
    return 0;
}

int consume_untextured(void *user, const ZorvaV1Structure3UntexturedFacePacket *p) {
    auto *slots = static_cast<FaceSlots *>(user);
    if (!slots || !p || !p->ready) return -1;
    if (!slots->untextured.ready) slots->untextured = *p;
    return 0;
}

struct Structure1fSlot {
    const ZorvaEngine *engine;
    ZorvaV1Structure1fSourcePacket packet;
};

int consume_structure1f(void *user, const ZorvaV1Structure1fSourcePacket *p) {
    auto *slot = static_cast<Structure1fSlot *>(user);
    if (!slot || !p || !p->ready || !trailer_reads(p->trailer) || p->digest_again == 0 ||
        p->digest_again != p->digest || !p->span_size || !p->span_digest ||
        (uint64_t)p->span_offset + p->span_size > slot->engine->level_size)
        return -1;
    if (!slot->packet.ready) slot->packet = *p;
    return 0;
}

int consume_structure1c(void *user, const ZorvaV1Structure1cSourcePacket *p) {
    auto *slot = static_cast<ZorvaV1Structure1cSourcePacket *>(user);
    if (!slot || !p || !p->ready || !trailer_reads(p->trailer)) return -1;
    if (!slot->ready) *slot = *p;
    return 0;
}

bool visit_ok(int answer, const ZorvaV1VisitReceipt &r, bool stored) {
    return answer == 1 && r.complete && r.all_delivered && r.accepted >= 1 &&
           r.accepted == r.delivered && stored;
}

int consume_structure2_payload_anchor(void *user, const ZorvaV1Structure2AnchorPacket *a) {
    auto *v = static_cast<ZorvaViewport *>(user);
    if (!v || !a || !a->ready || !trailer_reads(a->trailer) || a->length == 0 || a->start >= a->end)
        return -1;
    if (!v->structure2_anchor.ready) v->structure2_anchor = *a;
    return 0;
}

// Coverage and the picture digest (FNV-1a 32 over each pixel's index and
// whether it was covered; 0 stored as 1).
void measure(ZorvaViewport *v) {
    ZorvaViewportRenderReceipt &r = v->last;
    uint32_t covered_cells = 0, h = 0x811C9DC5u;
    for (int i = 0; i < ZORVA_FB_PIXELS; ++i) {
        const uint32_t covered = v->picture.depth[i] < k_empty_depth;
        covered_cells += covered;
        h = gk_fnv1a32_word(h, v->picture.colour[i]);
        h = gk_fnv1a32_word(h, covered);
    }
    r.coverage_count = covered_cells;
    r.coverage_flag = covered_cells != 0;
    r.picture_digest = h ? h : 1;
}

}  // namespace

void zorva_viewport_init(ZorvaViewport *viewport) {
    if (!viewport) return;
    // The picture and its palette are part of the record: zero with it.
    // The capture-replay area after it is left to its replays.
    std::memset(viewport, 0, offsetof(ZorvaViewport, capture_replays));
}

void zorva_viewport_render(ZorvaViewport *v, ZorvaEngine *e) {
    if (!v || !e || !e->level_loaded || !e->level) return;
    ZorvaViewportRenderReceipt &r = v->last;
    std::memset(&r, 0, sizeof r);
    zorva_fb_clear(&v->picture);
    const int facing = e->game.facing & 3;
    zorva_camera_init(&v->camera, facing, (float)e->game.x + 0.5f, 0.5f, (float)e->game.y + 0.5f);
    if (!e->level->geometry.valid) {
        r.stopped = 1;
        return;
    }
    r.entered = r.started = 1;
    r.x = e->game.x;
    r.y = e->game.y;
    r.facing = facing;

    // The capture route: without a capture source only the renderer source
    // receipt of a canonical level is there.
    r.renderer_source_ok =
        zorva_v1_current_level_dgn_renderer_source_receipt(e, &r.renderer_source) >= 1;
    std::memset(&v->render_packet, 0, sizeof v->render_packet);
    ZorvaV1Structure3RenderPacket packet;
    if (zorva_v1_current_level_structure3_render_packet(e, &packet) >= 1) {
        v->render_packet = packet;
        r.render_packet_ready = 1;
        r.render_packet_second = packet.second;
        r.render_packet_complete = packet.third && packet.zero_wide;
    }
    ZorvaV1Vdp1CommandFramingReceipt framing;
    r.framing_ok = zorva_v1_current_level_structure3_vdp1_command_framing_receipt(e, &framing) == 1;
    if (r.framing_ok) {
        r.framing_window = framing.window_ok && framing.size_match;
        r.framing_command = framing.command_ok;
    }
    auto window = std::make_unique<ZorvaV1Vdp1VramWindowReceipt>();
    auto command = std::make_unique<ZorvaV1Vdp1CommandVramReceipt>();
    r.vram_window_ok =
        zorva_v1_current_level_structure3_vdp1_vram_window_receipt(e, window.get()) == 1;
    r.command_vram_ok =
        zorva_v1_current_level_structure3_vdp1_command_vram_receipt(e, command.get()) == 1;

    // The face visitors and the complete source scene.
    auto slots = std::make_unique<FaceSlots>();
    ZorvaV1VisitReceipt visit;
    int answer = zorva_v1_current_level_visit_structure3_package_geometry(e, consume_geometry,
                                                                          slots.get(), &visit);
    r.geometry_visit_ok = visit_ok(answer, visit, slots->geometry.ready);
    answer = zorva_v1_current_level_visit_structure3_animated_materials(e, consume_animated,
                                                                        slots.get(), &visit);
    r.animated_material_ok = visit_ok(answer, visit, slots->animated.ready[0]);
    ZorvaV1Structure3ImageVisitReceipt images;
    answer = zorva_v1_current_level_visit_structure3_animated_material_images(
        e, consume_animated_image, slots.get(), &images);
    r.animated_image_ok = answer == 1 && images.complete && images.frames_delivered >= 1 &&
                          images.frames_delivered == images.frames_expected &&
                          slots->animated_image.ready[0];
    answer = zorva_v1_current_level_visit_structure3_untextured_faces(e, consume_untextured,
                                                                      slots.get(), &visit);
    r.untextured_face_ok = visit_ok(answer, visit, slots->untextured.ready);
    auto scene = std::make_unique<ZorvaV1Structure3CompleteSourceSceneReceipt>();
    r.complete_scene_ok =
        zorva_v1_current_level_structure3_complete_source_scene_receipt(e, scene.get()) == 1 &&
        scene->ready && scene->faces_consistent && scene->structure2_consistent &&
        !scene->format_evidence && trailer_reads(scene->trailer);

    // Structure-1f source scene: its packets are accepted, but the visit
    // receipt's own trailer is never set, so the step is never ok.
    auto s1f = std::make_unique<Structure1fSlot>();
    s1f->engine = e;
    ZorvaV1Structure1fVisitReceipt s1f_visit;
    answer = zorva_v1_current_level_visit_structure1f_source_scene(e, consume_structure1f,
                                                                   s1f.get(), &s1f_visit);
    r.structure1f_ok = answer == 1 && s1f_visit.complete && s1f_visit.complete_again &&
                       s1f_visit.walked == s1f_visit.entries &&
                       (s1f_visit.walked == 0 || s1f->packet.ready) &&
                       trailer_reads(s1f_visit.trailer);

    // Face adjacency: the first structure-1f entry whose receipt builds and
    // is consumed (none while the direct mesh route waits for the capture
    // tools).
    auto adjacency = std::make_unique<ZorvaV1FaceAdjacencyReceipt>();
    for (int i = 0; i < e->level->object_count && !r.face_adjacency_ok; ++i) {
        if (zorva_v1_engine_build_structure1f2_face_adjacency_transform_receipt(
                e, i, adjacency.get()) == 1 &&
            adjacency->ready &&
            zorva_v1_engine_consume_structure1f2_face_adjacency_transform_no_draw(e,
                                                                                  adjacency.get()))
            r.face_adjacency_ok = 1;
    }

    // Structure-1c source scene: no packet's trailer reads, so the walk
    // stops at its first entry.
    ZorvaV1Structure1cSourcePacket s1c{};
    ZorvaV1Structure1cVisitReceipt s1c_visit;
    answer = zorva_v1_current_level_visit_structure1c_source_scene(e, consume_structure1c, &s1c,
                                                                   &s1c_visit);
    r.structure1c_ok = answer == 1 && s1c_visit.complete && s1c_visit.walked == s1c_visit.to_walk &&
                       s1c.ready && trailer_reads(s1c_visit.trailer);

    // Structure-2 payload anchors: the callback takes only packets whose
    // no-draw trailer reads, which no stage sets, so the walk stops at once.
    std::memset(&v->structure2_anchor, 0, sizeof v->structure2_anchor);
    ZorvaV1Structure2AnchorVisitReceipt anchors;
    const int walked = zorva_v1_current_level_visit_structure2_payload_anchors(
        e, consume_structure2_payload_anchor, v, &anchors);
    if (walked == 1 && anchors.complete && anchors.descriptor_count >= 1 &&
        anchors.anchors_listed >= 1 && anchors.anchors_walked == anchors.anchors_listed &&
        anchors.image_anchors == anchors.descriptor_count && v->structure2_anchor.ready &&
        trailer_reads(anchors.trailer)) {
        r.structure2_anchor_ok = 1;
        r.structure2_anchors = anchors;
    }

    // The geometry route needs a complete source scene with its format
    // evidence, which no walk reaches (see above); the material-plan route
    // follows.
    if (r.complete_scene_ok) {
        r.blocked_structure3_source_scene = 1;
        r.stopped = 1;
        return;
    }
    if (e->initialised) {
        const bool banks = e->material_banks_verified && e->plan.bank_admission &&
                           e->floor_bank_result && e->wall_bank_result;
        if (!banks && !e->plan.containers_ready) {
            r.stopped = 1;
            return;
        }
    }
    const void *plan = zorva_v1_prepare_dgn_material_plan(e, e->game.x, e->game.y, facing);
    if (!plan) {
        r.blocked_structure2_source =
            e->plan.status == 6 &&
            (e->level->texture_directory.envelope_checked || e->structure2_source.envelope_valid);
        r.blocked_structure1f_semantics = e->plan.status == 7;
        r.stopped = 1;
        return;
    }
    // A plan is never built (no capture placement is ever bound), so no
    // surface is matched or drawn; the picture is measured as it stands.
    measure(v);
}

int zorva_viewport_last_dgn_render_receipt(const ZorvaViewport *v,
                                           ZorvaViewportRenderReceipt *out) {
    if (!v || !out) return -1;
    *out = v->last;
    return 0;
}

int zorva_viewport_dgn_host_route_receipt(const ZorvaViewport *v, const ZorvaEngine *e,
                                          ZorvaViewportHostRouteReceipt *out) {
    if (!out) return -1;
    std::memset(out, 0, sizeof *out);
    if (!v || !e) {
        out->blocked = 1;
        return -1;
    }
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
    o.blocked = 1;
    o.handoff_blocked = r.reserved != 0;
    o.blocked_structure2_source = r.blocked_structure2_source != 0;
    o.blocked_structure1f_semantics = r.blocked_structure1f_semantics != 0;
    o.blocked_structure3_source_scene = r.blocked_structure3_source_scene != 0;
    o.renderer_source_ok = r.renderer_source_ok != 0;
    o.renderer_source = r.renderer_source;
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
    const bool handoff_ready = h->ready && !h->not_ready;
    delete h;
    auto succeed = [&]() {
        o.status = 1;
        o.surface_check_reached = o.ready = 1;
        o.blocked = 0;
        return 1;
    };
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
    return status >= 1 && status <= 8 ? k_names[status] : "missing";
}

void zorva_viewport_to_rgba(const ZorvaViewport *v, uint32_t *out) {
    if (!v || !out) return;
    for (int i = 0; i < ZORVA_FB_PIXELS; ++i) out[i] = v->picture.palette[v->picture.colour[i]];
}
