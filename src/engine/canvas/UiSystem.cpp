#include "engine/canvas/UiSystem.h"

#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/LayoutPass.h"
#include "engine/canvas/Mask.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

COMPONENT(Mask, FIELDS(ShowMaskGraphic));
COMPONENT(RectMask);

namespace {

struct WalkState {
    std::optional<Rect> Clip;
    int StencilRef = 0;
    int SortOrder = 0;
    /// The first this many of the walk's limits hold for the object and those below it.
    size_t HitLimits = 0;
};

/// The hit limits of the masks around the object walked, shared by the whole walk: an object's list is the
/// start of it, and a copy for every object and graphic was most of what the walk allocated.
using LimitList = std::vector<const RectTransform*>;

Rect BoundsIn(const glm::mat4& toRoot, const Rect& local) {
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (glm::vec2 corner :
         {local.Min(), local.Max(), glm::vec2(local.Min().x, local.Max().y), glm::vec2(local.Max().x, local.Min().y)}) {
        glm::vec2 placed(toRoot * glm::vec4(corner, 0.0f, 1.0f));
        low = glm::min(low, placed);
        high = glm::max(high, placed);
    }
    return Rect::FromMinMax(low, high);
}

/// The common part of two rectangles; empty (no size) when they do not meet.
Rect Intersection(const Rect& a, const Rect& b) {
    glm::vec2 low = glm::max(a.Min(), b.Min());
    glm::vec2 high = glm::max(glm::min(a.Max(), b.Max()), low);
    return Rect::FromMinMax(low, high);
}

glm::mat4 ToRoot(const Canvas& root, const Object& object) {
    return root.GetObject().WorldToLocal() * object.LocalToWorld();
}

void WalkObject(Canvas& root, Object& object, WalkState state, LimitList& limits,
                const std::function<void(const UiDrawEntry&)>& visit) {
    if (!object.ActiveInHierarchy()) return;
    if (auto* nested = object.GetComponent<Canvas>(); nested && nested != &root) {
        if (!nested->Enabled()) return;
        if (nested->OverrideSorting) state.SortOrder = nested->SortOrder;
    }
    auto* graphic = object.GetComponent<Graphic>();
    bool drawn = graphic && graphic->Enabled();
    auto* mask = object.GetComponent<Mask>();
    bool masking = mask && mask->Enabled() && drawn;
    auto* rectMask = object.GetComponent<RectMask>();
    auto* rect = object.GetComponent<RectTransform>();

    UiDrawEntry entry;
    entry.Item = graphic;
    entry.Root = &root;
    entry.SortOrder = state.SortOrder;
    entry.Clip = state.Clip;
    entry.StencilRef = state.StencilRef;
    // What deeper objects pushed is gone: the list is this object's own again.
    limits.resize(state.HitLimits);
    entry.HitLimits = std::span<const RectTransform* const>(limits.data(), state.HitLimits);
    if (masking) {
        entry.What = UiDrawEntry::Kind::MaskBegin;
        entry.ShowMaskGraphic = mask->ShowMaskGraphic;
        visit(entry);
        ++state.StencilRef;
        if (rect) {
            limits.push_back(rect);
            ++state.HitLimits;
        }
    } else if (drawn) {
        visit(entry);
    }
    if (rectMask && rectMask->Enabled() && rect) {
        Rect own = BoundsIn(ToRoot(root, object), rect->GetRect());
        state.Clip = state.Clip ? Intersection(*state.Clip, own) : own;
        limits.resize(state.HitLimits);
        limits.push_back(rect);
        ++state.HitLimits;
    }
    // Read in place: nothing the walk calls changes the tree, and a copy of every child list each frame costs.
    for (int index = 0; index < object.ChildCount(); ++index)
        WalkObject(root, *object.Child(index), state, limits, visit);
    if (masking) {
        limits.resize(entry.HitLimits.size());
        entry.What = UiDrawEntry::Kind::MaskEnd;
        entry.HitLimits = std::span<const RectTransform* const>(limits.data(), limits.size());
        visit(entry);
    }
}

bool SameState(const UiBatch& a, const UiBatch& b) {
    return a.Material == b.Material && a.MaterialObject == b.MaterialObject && a.Texture == b.Texture &&
           a.Clip == b.Clip && a.StencilRef == b.StencilRef && a.Stencil == StencilOp::Keep &&
           b.Stencil == StencilOp::Keep && a.ColourWrite == b.ColourWrite && a.SortOrder == b.SortOrder &&
           a.CanvasToWorld == b.CanvasToWorld;
}

/// A graphic ready to draw: its state, its vertices in its root canvas's plane (a run of the build's one list) and
/// what of the screen it may touch.
struct PlacedGraphic {
    const UiDrawEntry* Entry = nullptr;
    UiBatch State; ///< Everything but the mesh.
    size_t FirstVertex = 0;
    /// In screen pixels for an overlay canvas; none for others, which keep their place among all draws.
    std::optional<Rect> Screen;
    int Layer = 0;
};

UiBatch BatchStateOf(const UiDrawEntry& entry) {
    const Graphic& graphic = *entry.Item;
    UiBatch batch;
    batch.Material = graphic.Material;
    batch.MaterialObject = graphic.MaterialObject();
    batch.Texture = graphic.TextureName();
    batch.Clip = entry.Clip;
    batch.StencilRef = entry.StencilRef;
    batch.SortOrder = entry.SortOrder;
    batch.CanvasToWorld = entry.Root->GetObject().LocalToWorld();
    batch.Overlay = entry.Root->GetMode() == CanvasMode::Overlay;
    // An overlay is laid out in screen pixels, as it is hit-tested: a camera handed to it changes nothing.
    if (!batch.Overlay) batch.Camera = entry.Root->Camera();
    if (entry.What == UiDrawEntry::Kind::MaskBegin) {
        batch.Stencil = StencilOp::Increment;
        batch.ColourWrite = entry.ShowMaskGraphic;
    } else if (entry.What == UiDrawEntry::Kind::MaskEnd) {
        batch.Stencil = StencilOp::Decrement;
        batch.StencilRef = entry.StencilRef + 1;
        batch.ColourWrite = false;
    }
    return batch;
}

/// Screen pixels that a rasterised edge may reach beyond the exact bounds.
constexpr float RasterSlack = 1.0f;

std::optional<Rect> ScreenBounds(const UiBatch& state, const Rect& inRoot) {
    if (!state.Overlay) return std::nullopt;
    Rect screen = BoundsIn(state.CanvasToWorld, inRoot);
    return Rect::FromMinMax(screen.Min() - RasterSlack, screen.Max() + RasterSlack);
}

/// Two draws that touch no pixel in common give the same picture in either order, whatever they blend or do to the
/// stencil: only draws that may share a pixel keep their order.
bool MayShareAPixel(const PlacedGraphic& a, const PlacedGraphic& b) {
    return !a.Screen || !b.Screen || a.Screen->Overlaps(*b.Screen);
}

/// Joins the graphics, in drawing order, into as few batches as keep every pair that may share a pixel in order:
/// each graphic goes to the layer after the highest of the earlier ones of another state it meets (or to that of
/// one of its own state), and within a layer, where no two of different states meet, graphics of one state share a
/// batch in their order. A list of cards thus draws all its frames, then all its labels, and
/// so on, instead of switching texture for every graphic of every card.
std::vector<UiBatch> JoinIntoBatches(std::vector<PlacedGraphic>& placed, const std::vector<UiVertex>& vertices) {
    // The graphics of each layer so far, and the screen they span: a graphic goes above the highest layer it meets,
    // and most layers it is far from are passed over on their span alone.
    thread_local std::vector<std::vector<const PlacedGraphic*>> members;
    thread_local std::vector<std::optional<Rect>> spans;
    std::vector<UiBatch> out;
    for (size_t start = 0; start < placed.size();) {
        // Sort orders draw one after another; layers are worked out within each.
        size_t end = start;
        members.clear();
        spans.clear();
        while (end < placed.size() && placed[end].State.SortOrder == placed[start].State.SortOrder) {
            PlacedGraphic& item = placed[end];
            item.Layer = 0;
            // The highest layer it meets decides: above it, or in it when all it meets there is of its own state
            // (a batch keeps its graphics in order).
            for (size_t layer = members.size(); layer-- > 0;) {
                const std::optional<Rect>& span = spans[layer];
                if (item.Screen && span && !item.Screen->Overlaps(*span)) continue;
                bool meets = false;
                bool meetsOther = false;
                for (const PlacedGraphic* other : members[layer])
                    if (MayShareAPixel(*other, item)) {
                        meets = true;
                        meetsOther = meetsOther || !SameState(other->State, item.State);
                    }
                if (!meets) continue;
                item.Layer = int(layer) + (meetsOther ? 1 : 0);
                break;
            }
            if (size_t(item.Layer) == members.size()) {
                members.emplace_back();
                spans.push_back(item.Screen);
            } else if (spans[size_t(item.Layer)] && item.Screen) {
                const Rect& span = *spans[size_t(item.Layer)];
                spans[size_t(item.Layer)] = Rect::FromMinMax(glm::min(span.Min(), item.Screen->Min()),
                                                             glm::max(span.Max(), item.Screen->Max()));
            } else {
                spans[size_t(item.Layer)].reset();
            }
            members[size_t(item.Layer)].push_back(&item);
            ++end;
        }
        const int layers = int(members.size());
        for (int layer = 0; layer < layers; ++layer) {
            const size_t layerStart = out.size();
            for (size_t index = start; index < end; ++index) {
                PlacedGraphic& item = placed[index];
                if (item.Layer != layer) continue;
                auto target = std::find_if(out.begin() + std::ptrdiff_t(layerStart), out.end(),
                                           [&](const UiBatch& batch) { return SameState(batch, item.State); });
                if (target == out.end()) {
                    out.push_back(std::move(item.State));
                    target = out.end() - 1;
                }
                const VertexList& mesh = item.Entry->Item->Mesh();
                const uint32_t base = uint32_t(target->Mesh.Vertices.size());
                const auto first = vertices.begin() + std::ptrdiff_t(item.FirstVertex);
                target->Mesh.Vertices.insert(target->Mesh.Vertices.end(), first,
                                             first + std::ptrdiff_t(mesh.Vertices.size()));
                for (uint32_t vertex : mesh.Indices)
                    target->Mesh.Indices.push_back(base + vertex);
                ++target->GraphicCount;
            }
        }
        start = end;
    }
    return out;
}

} // namespace

UiSystem::UiSystem(World& world) : world(world) {
    Input::Of(world); // Its input step must run before the event system's.
    systemIds.push_back(world.AddSystem(Phase::Input, "ui events", [this] {
        if (EventSystem* events = CurrentEventSystem(); events && events->IsActiveAndEnabled()) events->Process();
    }));
    systemIds.push_back(world.AddSystem(Phase::AfterLateFrame, "ui", [this] { Update(); }));
    systemIds.push_back(world.AddSystem(Phase::Render, "ui draw", [this] { Draw(); }));
}

UiSystem::~UiSystem() {
    for (int id : systemIds)
        world.RemoveSystem(id);
}

UiSystem& UiSystem::Of(World& world) {
    if (UiSystem* existing = world.Get<UiSystem>()) return *existing;
    return world.Set(std::make_shared<UiSystem>(world));
}

void UiSystem::Register(Canvas& canvas) {
    Ref<Canvas> handle(&canvas);
    if (std::find(canvases.begin(), canvases.end(), handle) == canvases.end()) canvases.push_back(handle);
}

void UiSystem::Unregister(Canvas& canvas) {
    std::erase(canvases, Ref<Canvas>(&canvas));
}

std::vector<Canvas*> UiSystem::ShownRoots() const {
    std::vector<std::pair<Canvas*, size_t>> found;
    for (const Ref<Canvas>& canvas : canvases)
        if (Canvas* alive = canvas.Get(); alive && alive->IsRoot() && alive->IsShown())
            found.emplace_back(alive, found.size());
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first->SortOrder != b.first->SortOrder ? a.first->SortOrder < b.first->SortOrder : a.second < b.second;
    });
    std::vector<Canvas*> roots;
    roots.reserve(found.size());
    for (const auto& [canvas, order] : found)
        roots.push_back(canvas);
    return roots;
}

void UiSystem::SetEventSystem(EventSystem* system) {
    eventSystem = Ref<Component>(system);
}

EventSystem* UiSystem::CurrentEventSystem() const {
    return static_cast<EventSystem*>(eventSystem.Get());
}

void UiSystem::Walk(Canvas& root, const std::function<void(const UiDrawEntry&)>& visit) {
    WalkState state;
    state.SortOrder = root.SortOrder;
    LimitList limits;
    WalkObject(root, root.GetObject(), state, limits, visit);
}

void UiSystem::Update() {
    std::erase_if(canvases, [](const Ref<Canvas>& canvas) { return !canvas; });
    std::vector<UiDrawEntry> entries;
    coveredTextures.clear();
    const std::vector<Canvas*> roots = ShownRoots();
    // The topmost canvas that covers the screen hides everything drawn before it.
    const Canvas* cover = nullptr;
    size_t coverIndex = 0;
    for (size_t index = 0; index < roots.size(); ++index)
        if (roots[index]->CoversScreen && CanvasGroup::Of(roots[index]->GetObject()).Alpha >= 1.0f) {
            cover = roots[index];
            coverIndex = index;
        }
    for (size_t index = 0; index < roots.size(); ++index) {
        Canvas* root = roots[index];
        const uint64_t handlersBefore = RectTransform::ResizeHandlerCalls();
        root->Place();
        // Placing a screen or camera canvas has walked its tree already: a second walk would only follow what a resize
        // handler changed in the first.
        const bool placed =
            root->GetMode() != CanvasMode::World && RectTransform::ResizeHandlerCalls() == handlersBefore;
        if (auto* rect = root->GetComponent<RectTransform>(); rect && !placed) rect->Apply();
        LayoutPass::Run(root->GetObject());
        Walk(*root, [&](const UiDrawEntry& entry) {
            Graphic& graphic = *entry.Item;
            if (graphic.Color * graphic.Tint() != graphic.builtColour) graphic.SetDirty();
            if (entry.What != UiDrawEntry::Kind::MaskEnd && graphic.Dirty()) graphic.Rebuild();
            const bool hidden =
                cover && root != cover &&
                (entry.SortOrder < cover->SortOrder || (entry.SortOrder == cover->SortOrder && index < coverIndex));
            if (!hidden) {
                entries.push_back(entry);
                // The limits are for hits, and their list is gone after the walk.
                entries.back().HitLimits = {};
            } else if (std::string texture = graphic.TextureName(); !texture.empty() && texture != Text::AtlasTexture) {
                coveredTextures.push_back(std::move(texture));
            }
        });
    }
    batches = BuildBatches(entries);
}

std::vector<UiBatch> UiSystem::BuildBatches(const std::vector<UiDrawEntry>& entries) {
    std::vector<const UiDrawEntry*> ordered;
    ordered.reserve(entries.size());
    for (const UiDrawEntry& entry : entries)
        ordered.push_back(&entry);
    // Entries point into one array, so their addresses keep the walk's order among equal sort orders.
    std::sort(ordered.begin(), ordered.end(), [](const UiDrawEntry* a, const UiDrawEntry* b) {
        return a->SortOrder != b->SortOrder ? a->SortOrder < b->SortOrder : a < b;
    });

    std::vector<PlacedGraphic> placed;
    placed.reserve(ordered.size());
    std::vector<UiVertex> vertices;
    // The inverse of a root's pose is the same for every graphic under it: worked out once per run of them.
    const Canvas* inverted = nullptr;
    glm::mat4 worldToRoot(1.0f);
    for (const UiDrawEntry* entry : ordered) {
        Graphic& graphic = *entry->Item;
        const Object& object = graphic.GetObject();
        const VertexList& mesh = graphic.Mesh();
        if (mesh.Empty()) continue;
        // A row its clipper culled keeps its mesh but is not drawn: skip it before placing its vertices.
        if (graphic.CanvasCulled() && entry->What == UiDrawEntry::Kind::Graphic) continue;
        // Under the default material's blending a wholly transparent graphic changes no pixel, yet the rasteriser
        // shades every pixel it covers, and invisible hit areas span whole pages: it is left out of drawing and still
        // takes hits. A mask's shape writes the stencil whatever its colour.
        const bool mayVanish = entry->What == UiDrawEntry::Kind::Graphic && graphic.IsDefaultMaterial();
        const float alpha = CanvasGroup::Of(object).Alpha;
        if (mayVanish && alpha <= 0) continue;
        if (entry->Root != inverted) {
            inverted = entry->Root;
            worldToRoot = inverted->GetObject().WorldToLocal();
        }
        const glm::mat4 toRoot = worldToRoot * object.LocalToWorld();

        PlacedGraphic item;
        item.Entry = entry;
        item.FirstVertex = vertices.size();
        glm::vec2 low(std::numeric_limits<float>::max());
        glm::vec2 high(std::numeric_limits<float>::lowest());
        bool seen = false;
        for (UiVertex vertex : mesh.Vertices) {
            vertex.Position = glm::vec3(toRoot * glm::vec4(vertex.Position, 1.0f));
            vertex.Color.a = uint8_t(std::lround(float(vertex.Color.a) * alpha));
            seen = seen || vertex.Color.a != 0;
            low = glm::min(low, glm::vec2(vertex.Position));
            high = glm::max(high, glm::vec2(vertex.Position));
            vertices.push_back(vertex);
        }
        const Rect bounds = Rect::FromMinMax(low, high);
        // A mask wholly outside its clip writes no stencil, and what it holds lies outside that clip too.
        const bool outside = entry->Clip && !bounds.Overlaps(*entry->Clip);
        if ((mayVanish && !seen) || (outside && (graphic.Cull || entry->What != UiDrawEntry::Kind::Graphic))) {
            vertices.resize(item.FirstVertex);
            continue;
        }
        item.State = BatchStateOf(*entry);
        item.Screen = ScreenBounds(item.State, entry->Clip ? Intersection(bounds, *entry->Clip) : bounds);
        placed.push_back(std::move(item));
    }
    return JoinIntoBatches(placed, vertices);
}

void UiSystem::Draw() {
    if (sink) sink->DrawUi(batches);
}

} // namespace engine
