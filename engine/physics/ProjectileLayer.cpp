#include "engine/physics/ProjectileLayer.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ProjectileCollider.h"

namespace eng {

namespace {
constexpr int kMaxCells = 256;
// How many entries ahead the loops over thousands of projectiles ask for memory.
constexpr size_t kAhead = 10;

// Whether a circle overlaps a convex polygon (its skin counted), all in world metres, as
// Box2D's overlap test says but without its general distance routine: the centre is inside
// every edge, or near the edge it lies furthest outside of, as the nearest point of a convex
// polygon to a point outside lies on that edge.
bool circleTouchesPolygon(b2Vec2 c, float radius, const b2Vec2* corners, const b2Vec2* normals, int count, float skin) {
    const float reach = radius + skin;
    float separation = -b2_maxFloat;
    int edge = 0;
    for (int i = 0; i < count; ++i) {
        const float s = b2Dot(normals[i], c - corners[i]);
        if (s > reach) return false;
        if (s > separation) {
            separation = s;
            edge = i;
        }
    }
    if (separation <= 0.0f) return true;
    const b2Vec2 v1 = corners[edge];
    const b2Vec2 along = corners[edge + 1 < count ? edge + 1 : 0] - v1;
    const float t = std::clamp(b2Dot(c - v1, along) / std::max(b2Dot(along, along), b2_epsilon), 0.0f, 1.0f);
    return b2DistanceSquared(c, v1 + t * along) <= reach * reach;
}

// Box2D's overlap test of a projectile (centre in world metres; a circle's radius in metres)
// and a target fixture, for the pairs that have no direct test.
// halfSize: a box's half size in the node's units.
bool overlapsThroughBox2D(bool circle, Vec2 halfSize, const Affine& m, b2Vec2 centre, float radius,
                          const void* fixture) {
    b2Transform xf;
    xf.Set(centre, circle ? 0.0f : std::atan2(m.b, m.a));
    b2CircleShape circleShape;
    b2PolygonShape boxShape;
    const b2Shape* mine = &circleShape;
    if (circle) {
        circleShape.m_radius = radius;
    } else {
        const Vec2 scale = m.scale();
        boxShape.SetAsBox(std::max(PhysicsWorld::toMetres(halfSize.x * std::fabs(scale.x)), 0.001f),
                          std::max(PhysicsWorld::toMetres(halfSize.y * scale.y), 0.001f));
        mine = &boxShape;
    }
    const b2Fixture* f = static_cast<const b2Fixture*>(fixture);
    return b2TestOverlap(mine, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform());
}
}  // namespace

ProjectileLayer::ProjectileLayer(PhysicsWorld& world) : world_(world) {
    entries_.reserve(1024);
    contacts_.reserve(1024);
    events_.reserve(1024);
    unheard_.reserve(1024);
}

ProjectileLayer::~ProjectileLayer() = default;

void ProjectileLayer::add(ProjectileCollider* projectile) {
    projectile->slot_ = static_cast<int>(entries_.size());
    Entry e{};
    e.projectile = projectile;
    e.node = projectile->node();
    e.active = projectile->isActiveAndEnabled();
    e.hearsStay = kUnknown;
    entries_.push_back(e);
    contacts_.push_back({});
    reshape(projectile);
}

ProjectileLayer::Entry* ProjectileLayer::entryOf(const ProjectileCollider* projectile) {
    // A slot that is not this projectile's (one moved under another scene keeps the slot of the
    // first scene's layer) names nothing here.
    const int slot = projectile->slot_;
    if (slot < 0 || slot >= static_cast<int>(entries_.size())) return nullptr;
    Entry& e = entries_[static_cast<size_t>(slot)];
    return e.projectile == projectile ? &e : nullptr;
}

void ProjectileLayer::reshape(ProjectileCollider* projectile) {
    Entry* found = entryOf(projectile);
    if (!found) return;
    Entry& e = *found;
    e.box = projectile->shape() == ProjectileCollider::Shape::Box;
    e.offset = projectile->offset();
    e.extent = e.box ? projectile->size() * 0.5f : Vec2{projectile->radius(), 0.0f};
}

void ProjectileLayer::setActive(ProjectileCollider* projectile, bool active) {
    if (Entry* e = entryOf(projectile)) e->active = active;
}

bool ProjectileLayer::dropContact(Entry& entry, Contacts& contacts, Collider* target) {
    for (int i = 0; i < entry.count; ++i) {
        if (contacts.with[i] != target) continue;
        contacts.with[i] = contacts.with[entry.count - 1];
        --entry.count;
        return true;
    }
    return false;
}

template <typename Match>
void ProjectileLayer::voidWhere(Match match) {
    // Voided rather than erased, so a delivery under way keeps its place in the lists.
    for (Event& e : events_)
        if (match(e.projectile, e.target)) e.projectile = nullptr;
    for (Unheard& u : unheard_)
        if (match(u.projectile, u.target)) u.projectile = nullptr;
}

void ProjectileLayer::endAll(ProjectileCollider* projectile, const Collider* const* contacts, int count) {
    voidWhere([projectile](const ProjectileCollider* p, const Collider*) { return p == projectile; });
    for (int i = 0; i < count; ++i)
        PhysicsWorld::deliver(PhysicsWorld::Event::TriggerExit, projectile, const_cast<Collider*>(contacts[i]));
}

void ProjectileLayer::remove(ProjectileCollider* projectile) {
    if (!entryOf(projectile)) return;
    const int slot = projectile->slot_;
    const size_t at = static_cast<size_t>(slot);
    const int count = entries_[at].count;
    const Contacts ended = contacts_[at];
    // Pull it out first, then tell its targets the contacts ended.
    entries_[at] = entries_.back();
    contacts_[at] = contacts_.back();
    entries_[at].projectile->slot_ = slot;
    entries_.pop_back();
    contacts_.pop_back();
    projectile->slot_ = -1;
    endAll(projectile, ended.with, count);
}

void ProjectileLayer::shrinkToFit() {
    entries_.shrink_to_fit();
    contacts_.shrink_to_fit();
    stamps_.shrink_to_fit();
    cellItems_.shrink_to_fit();
    events_.shrink_to_fit();
    unheard_.shrink_to_fit();
}

void ProjectileLayer::endContactsOf(ProjectileCollider* projectile) {
    Entry* found = entryOf(projectile);
    if (!found) return;
    Entry& entry = *found;
    const size_t slot = static_cast<size_t>(projectile->slot_);
    const int count = entry.count;
    const Contacts ended = contacts_[slot];
    entry.count = 0;
    endAll(projectile, ended.with, count);
}

void ProjectileLayer::forget(ProjectileCollider* projectile, Collider* target) {
    if (Entry* e = entryOf(projectile)) dropContact(*e, contacts_[static_cast<size_t>(projectile->slot_)], target);
}

void ProjectileLayer::endContactsWith(Collider* target) {
    voidWhere([target](const ProjectileCollider*, const Collider* t) { return t == target; });
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.count > 0 && dropContact(e, contacts_[i], target))
            PhysicsWorld::deliver(PhysicsWorld::Event::TriggerExit, e.projectile, target);
    }
}

void ProjectileLayer::buildTargets() {
    targets_.clear();
    corners_.clear();
    normals_.clear();
    b2AABB bounds;
    bool any = false;
    // Nothing runs between this and the last test, so a target that is off now stays off.
    for (Collider* c : world_.colliders()) {
        if (c->fixtures().empty() || !c->isActiveAndEnabled()) continue;
        for (b2Fixture* f : c->fixtures()) {
            Target t{};
            t.collider = c;
            t.fixture = f;
            t.hearsStay = kUnknown;
            const b2Shape* shape = f->GetShape();
            const b2Transform& xf = f->GetBody()->GetTransform();
            shape->ComputeAABB(&t.box, xf, 0);
            t.kind = Target::Kind::Other;
            if (shape->GetType() == b2Shape::e_circle) {
                auto* circle = static_cast<const b2CircleShape*>(shape);
                t.kind = Target::Kind::Circle;
                t.centre = b2Mul(xf, circle->m_p);
                t.radius = circle->m_radius;
            } else if (shape->GetType() == b2Shape::e_polygon) {
                auto* polygon = static_cast<const b2PolygonShape*>(shape);
                t.kind = Target::Kind::Polygon;
                t.radius = polygon->m_radius;
                t.first = static_cast<uint32_t>(corners_.size());
                t.count = static_cast<uint8_t>(polygon->m_count);
                for (int i = 0; i < polygon->m_count; ++i) {
                    corners_.push_back(b2Mul(xf, polygon->m_vertices[i]));
                    normals_.push_back(b2Mul(xf.q, polygon->m_normals[i]));
                }
            }
            if (!any) {
                bounds = t.box;
                any = true;
            } else {
                bounds.Combine(t.box);
            }
            targets_.push_back(t);
        }
    }
    if (stamps_.size() < targets_.size()) stamps_.resize(targets_.size(), 0);
    if (!any) {
        nx_ = ny_ = 0;
        return;
    }
    float w = bounds.upperBound.x - bounds.lowerBound.x;
    float h = bounds.upperBound.y - bounds.lowerBound.y;
    cellSize_ = std::max({0.75f, w / kMaxCells, h / kMaxCells});
    cellsPerMetre_ = 1.0f / cellSize_;
    originX_ = bounds.lowerBound.x;
    originY_ = bounds.lowerBound.y;
    nx_ = std::min(kMaxCells, static_cast<int>(w * cellsPerMetre_) + 1);
    ny_ = std::min(kMaxCells, static_cast<int>(h * cellsPerMetre_) + 1);
    size_t cells = static_cast<size_t>(nx_) * static_cast<size_t>(ny_);
    cellStart_.assign(cells + 1, 0);
    // Targets and projectiles map to cells through the same multiplication, so boxes that
    // overlap always share a cell.
    auto span = [&](const b2AABB& box, int& x0, int& y0, int& x1, int& y1) {
        x0 = std::clamp(static_cast<int>((box.lowerBound.x - originX_) * cellsPerMetre_), 0, nx_ - 1);
        y0 = std::clamp(static_cast<int>((box.lowerBound.y - originY_) * cellsPerMetre_), 0, ny_ - 1);
        x1 = std::clamp(static_cast<int>((box.upperBound.x - originX_) * cellsPerMetre_), 0, nx_ - 1);
        y1 = std::clamp(static_cast<int>((box.upperBound.y - originY_) * cellsPerMetre_), 0, ny_ - 1);
    };
    // Count, prefix sum, fill: a flat list of target indices per cell.
    for (const Target& t : targets_) {
        int x0, y0, x1, y1;
        span(t.box, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) ++cellStart_[static_cast<size_t>(y * nx_ + x) + 1];
    }
    for (size_t i = 1; i <= cells; ++i) cellStart_[i] += cellStart_[i - 1];
    cellItems_.resize(cellStart_[cells]);
    for (size_t ti = 0; ti < targets_.size(); ++ti) {
        int x0, y0, x1, y1;
        span(targets_[ti].box, x0, y0, x1, y1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                size_t cell = static_cast<size_t>(y * nx_ + x);
                // cellStart_[cell] counts up while filling and is shifted back afterwards.
                cellItems_[cellStart_[cell]++] = static_cast<uint32_t>(ti);
            }
    }
    for (size_t i = cells; i > 0; --i) cellStart_[i] = cellStart_[i - 1];
    cellStart_[0] = 0;
}

void ProjectileLayer::test(Entry& entry, Contacts& contacts) {
    ProjectileCollider* p = entry.projectile;
    Collider* found[kMaxContacts];
    uint32_t foundTarget[kMaxContacts];
    int foundCount = 0;

    // Active and enabled as last told, and not dying since (which is not told).
    if (entry.active && nx_ > 0 && !entry.node->isDestroying()) {
        const Affine m = entry.node->currentWorldMatrix();
        Vec2 centre = m.apply(entry.offset);
        float cx = PhysicsWorld::toMetres(centre.x), cy = PhysicsWorld::toMetres(centre.y);
        float ex, ey, radius = 0.0f;
        const bool circle = !entry.box;
        if (circle) {
            // The larger axis scale; one root of the larger square is the same number.
            const float scale = std::sqrt(std::max(m.a * m.a + m.b * m.b, m.c * m.c + m.d * m.d));
            radius = PhysicsWorld::toMetres(entry.extent.x * scale);
            ex = ey = radius;
        } else {
            float hw = entry.extent.x, hh = entry.extent.y;
            ex = PhysicsWorld::toMetres(std::fabs(m.a) * hw + std::fabs(m.c) * hh);
            ey = PhysicsWorld::toMetres(std::fabs(m.b) * hw + std::fabs(m.d) * hh);
        }
        float lx = cx - ex, ly = cy - ey, ux = cx + ex, uy = cy + ey;
        int x0 = static_cast<int>((lx - originX_) * cellsPerMetre_);
        int x1 = static_cast<int>((ux - originX_) * cellsPerMetre_);
        int y0 = static_cast<int>((ly - originY_) * cellsPerMetre_);
        int y1 = static_cast<int>((uy - originY_) * cellsPerMetre_);
        if (x1 >= 0 && y1 >= 0 && x0 < nx_ && y0 < ny_ && lx <= ux) {
            x0 = std::max(x0, 0);
            y0 = std::max(y0, 0);
            x1 = std::min(x1, nx_ - 1);
            y1 = std::min(y1, ny_ - 1);
            ++stamp_;
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    size_t cell = static_cast<size_t>(y * nx_ + x);
                    for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                        uint32_t ti = cellItems_[k];
                        if (stamps_[ti] == stamp_) continue;
                        stamps_[ti] = stamp_;
                        const Target& t = targets_[ti];
                        if (t.box.lowerBound.x > ux || t.box.upperBound.x < lx || t.box.lowerBound.y > uy ||
                            t.box.upperBound.y < ly)
                            continue;
                        bool already = false;
                        for (int i = 0; i < foundCount; ++i) already |= found[i] == t.collider;
                        if (already || foundCount == kMaxContacts) continue;
                        ++candidateTests_;
                        bool hit;
                        if (circle && t.kind == Target::Kind::Circle) {
                            float dx = t.centre.x - cx, dy = t.centre.y - cy, rr = t.radius + radius;
                            hit = dx * dx + dy * dy <= rr * rr;
                        } else if (circle && t.kind == Target::Kind::Polygon) {
                            hit = circleTouchesPolygon(b2Vec2(cx, cy), radius, &corners_[t.first], &normals_[t.first],
                                                       t.count, t.radius);
                        } else {
                            hit = overlapsThroughBox2D(circle, entry.extent, m, b2Vec2(cx, cy), radius, t.fixture);
                        }
                        if (hit) {
                            foundTarget[foundCount] = ti;
                            found[foundCount++] = t.collider;
                        }
                    }
                }
            }
        }
    }

    // Compare with the contacts of the last step. A stay nobody hears is not kept: it would
    // only cost a look at both sides' components.
    for (int i = 0; i < entry.count; ++i) {
        Collider* old = contacts.with[i];
        int still = -1;
        for (int j = 0; j < foundCount; ++j)
            if (found[j] == old) still = j;
        if (still < 0) {
            events_.push_back({p, old, entry.node, PhysicsWorld::Event::TriggerExit});
        } else if (hearsStay(targets_[foundTarget[still]]) || hearsStay(entry)) {
            events_.push_back({p, old, entry.node, PhysicsWorld::Event::TriggerStay});
        } else {
            unheard_.push_back({p, old, events_.size()});
        }
    }
    for (int j = 0; j < foundCount; ++j) {
        bool had = false;
        for (int i = 0; i < entry.count; ++i) had |= contacts.with[i] == found[j];
        if (!had) events_.push_back({p, found[j], entry.node, PhysicsWorld::Event::TriggerEnter});
    }
    entry.count = static_cast<uint8_t>(foundCount);
    std::copy(found, found + foundCount, contacts.with);
}

bool ProjectileLayer::hearsStay(Entry& entry) {
    if (entry.hearsStay == kUnknown) entry.hearsStay = entry.projectile->hearsStay() ? 1 : 0;
    return entry.hearsStay == 1;
}

bool ProjectileLayer::hearsStay(Target& target) {
    if (target.hearsStay == kUnknown) target.hearsStay = target.collider->hearsStay() ? 1 : 0;
    return target.hearsStay == 1;
}

void ProjectileLayer::step() {
    buildTargets();
    candidateTests_ = 0;
    events_.clear();
    unheard_.clear();
    // Whether a projectile's side hears stays holds while the tree keeps its shape.
    const uint64_t version = world_.scene().structureVersion();
    const bool reshaped = version != stayVersion_;
    stayVersion_ = version;
    // One that is off and touches nothing would find nothing: it costs no look at its node.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const Entry& next = entries_[i + kAhead];
            // A plain moving node is read no further than its first line.
            if (next.active) prefetch(next.node);
            if (next.count > 0) prefetch(&contacts_[i + kAhead]);
        }
        Entry& e = entries_[i];
        if (reshaped) e.hearsStay = kUnknown;
        if (e.active || e.count > 0) test(e, contacts_[i]);
    }
    // Deliver after every test: callbacks may move, destroy or add projectiles safely.
    bool treeChanged = false;
    size_t unheard = 0;
    for (size_t i = 0; i < events_.size(); ++i) {
        // A stay nobody heard when it was found costs nothing, unless a callback of this
        // delivery has changed the tree since (a listener added, say): then ask again.
        unheardUpTo(i, treeChanged, unheard);
        // Each delivery reads the projectile and its node, the node's list of components and
        // the components, each found through the one before: ask for them in stages ahead.
        if (i + 3 * kAhead < events_.size()) {
            const Event& e = events_[i + 3 * kAhead];
            if (e.projectile) {
                prefetchObject(e.projectile);
                prefetchLines<3>(e.node);
            }
        }
        if (i + 2 * kAhead < events_.size())
            if (const Event& e = events_[i + 2 * kAhead]; e.projectile) prefetch(e.node->components().data());
        if (i + kAhead < events_.size())
            if (const Event& e = events_[i + kAhead]; e.projectile)
                for (const auto& c : e.node->components()) prefetch(c.get());
        const Event ev = events_[i];
        if (!ev.projectile) continue;  // ended by a callback earlier in this delivery
        // A contact that could not begin is not kept, so no exit follows an untold enter.
        if (!PhysicsWorld::deliver(ev.kind, ev.projectile, ev.target) && ev.kind == PhysicsWorld::Event::TriggerEnter)
            forget(ev.projectile, ev.target);
        treeChanged = treeChanged || world_.scene().structureVersion() != stayVersion_;
    }
    unheardUpTo(events_.size(), treeChanged, unheard);
    events_.clear();
    unheard_.clear();
}

void ProjectileLayer::unheardUpTo(size_t place, bool treeChanged, size_t& cursor) {
    // While the tree keeps the shape they were found in, nobody hears them still.
    for (; cursor < unheard_.size() && unheard_[cursor].at <= place; ++cursor) {
        const Unheard u = unheard_[cursor];
        if (treeChanged && u.projectile && (u.target->hearsStay() || u.projectile->hearsStay()))
            PhysicsWorld::deliver(PhysicsWorld::Event::TriggerStay, u.projectile, u.target);
    }
}

}  // namespace eng
