#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/scene/World.h"

namespace {
PhysicsWorld* g_world = nullptr; // owned by the engine it was installed in
Engine* g_engine = nullptr;

// Box2D misbehaves on degenerate shapes; anything thinner acts as this.
constexpr float kMinExtent = 0.005f;

b2Vec2 B(Vector2 v) {
    return {v.x, v.y};
}
Vector2 V(b2Vec2 v) {
    return {v.x, v.y};
}
bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
Vector2 Sanitize(Vector2 v) {
    return Finite(v) ? v : Vector2{};
}

Vector2 Rotate(Vector2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Signed difference a - b folded into [-180, 180).
float AngleDelta(float a, float b) {
    float d = std::fmod(a - b + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

bool Near(Vector2 a, Vector2 b) {
    return std::fabs(a.x - b.x) <= 1e-5f && std::fabs(a.y - b.y) <= 1e-5f;
}

struct Pose {
    Vector2 position;
    float degrees = 0;
};

Pose PoseOf(const Transform& t) {
    Vector3 p = t.position();
    return {Sanitize({p.x, p.y}), std::isfinite(t.eulerAngles().z) ? t.eulerAngles().z : 0.0f};
}

// A collider's shape in the space of the body that carries it.
struct Geometry {
    Vector2 center, extent; // extent: box size, or (radius, 0)
    float degrees = 0;
};

using FixturePair = std::pair<b2Fixture*, b2Fixture*>;
FixturePair Ordered(b2Fixture* a, b2Fixture* b) {
    return a < b ? FixturePair{a, b} : FixturePair{b, a};
}

} // namespace

struct PhysicsWorldImpl : b2ContactListener {
    struct Began {
        Ref<Collider2D> a, b;
        uint64_t genA, genB;
    };

    PhysicsWorld* owner;
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
    bool attachDirty = false;
    std::vector<Began> began;
    // Touching pairs without a dynamic body as of the last step, sorted; `overlapScratch` is the
    // next step's list, kept to reuse its storage.
    std::vector<FixturePair> quietOverlaps, overlapScratch;
    // Fixtures of enabled kinematic and static bodies with their fat boxes, scratch of one step:
    // the narrow ones sorted by their left edge, the wide ones (the ground) apart.
    struct QuietBox {
        float left; // the fat box's left edge
        const b2AABB* fat;
        b2Fixture* fixture;
    };
    static constexpr float kNarrowWidth = 4;
    std::vector<QuietBox> quietNarrow, quietWide;
    std::vector<b2Body*> quietMovers; // the kinematic ones
    int64_t steps = 0;

    explicit PhysicsWorldImpl(PhysicsWorld* o) : owner(o) {
        world.SetContactListener(this);
        world.SetAllowSleeping(false);
    }

    static Collider2D* ColliderOf(b2Fixture* f) {
        return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
    }

    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (fa->IsSensor() || fb->IsSensor()) Queue(ColliderOf(fa), ColliderOf(fb));
    }

    void Queue(Collider2D* a, Collider2D* b) {
        if (a && b && a != b) began.push_back({a, b, a->generation_, b->generation_});
    }

    // --- bookkeeping of bodies and fixtures

    void Forget(b2Fixture* f) {
        std::erase_if(quietOverlaps, [f](const FixturePair& p) { return p.first == f || p.second == f; });
    }

    void DestroyBody(b2Body* body) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            Forget(f);
        world.DestroyBody(body);
    }

    void CreateBody(Rigidbody2D& rb) {
        Pose pose = PoseOf(rb.transform());
        b2BodyDef def;
        def.type = rb.type_ == RigidbodyType2D::Kinematic ? b2_kinematicBody
                   : rb.type_ == RigidbodyType2D::Static  ? b2_staticBody
                                                          : b2_dynamicBody;
        def.position = B(pose.position);
        def.angle = pose.degrees * Mathf::Deg2Rad;
        def.linearVelocity = B(rb.velocity_);
        def.angularVelocity = rb.angularVelocity_ * Mathf::Deg2Rad;
        def.gravityScale = rb.gravityScale_;
        def.linearDamping = rb.drag_;
        def.angularDamping = rb.angularDrag_;
        def.fixedRotation = rb.freezeRotation();
        def.enabled = rb.simulated_;
        def.allowSleep = false;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
        rb.body_ = world.CreateBody(&def);
        rb.ApplyMass();
        rb.syncedVersion_ = rb.transform().version();
        attachDirty = true;
        MarkAttachStale(rb.transform());
    }

    // A new body can only be the nearest one for colliders on its object and below it.
    static void MarkAttachStale(Transform& t) {
        for (const auto& comp : t.gameObject().components())
            if (auto* c = SceneDetail::As<Collider2D>(comp.get())) c->attachStale_ = true;
        for (Transform* child : t.children())
            MarkAttachStale(*child);
    }

    // True when the collider's body is still the one BodyFor would pick, without asking: it rides
    // a live body on its own object, and no body was made on that object or above it since.
    static bool StillRidesOwnBody(const Collider2D& c) {
        const Rigidbody2D* rb = c.attached_;
        return c.fixture_ && rb && !c.attachStale_ && &rb->gameObject() == &c.gameObject() &&
               !rb->IsDestroying();
    }

    void RemoveBody(Rigidbody2D& rb) {
        std::erase(bodies, &rb);
        if (rb.body_) {
            // The colliders riding this body are exactly those whose fixtures it holds.
            for (b2Fixture* f = rb.body_->GetFixtureList(); f; f = f->GetNext()) {
                Collider2D* c = ColliderOf(f);
                c->fixture_ = nullptr; // goes with the body
                c->attached_ = nullptr;
                ++c->generation_;
            }
            DestroyBody(rb.body_);
            rb.body_ = nullptr;
        }
        rb.world_ = nullptr;
        rb.velocity_ = {};
        rb.angularVelocity_ = 0;
        rb.hasMoveTarget_ = false;
        attachDirty = true;
    }

    // The nearest registered body on the collider's object or above it. Walks the components in
    // place instead of listing them: it is asked of many colliders whenever bodies come or go.
    Rigidbody2D* BodyFor(Collider2D& c) {
        for (Transform* t = &c.transform(); t; t = t->parent())
            for (const auto& comp : t->gameObject().components()) {
                auto* rb = SceneDetail::As<Rigidbody2D>(comp.get());
                if (rb && !rb->IsDestroying() && rb->world_ == owner && rb->body_) return rb;
            }
        return nullptr;
    }

    Geometry GeometryOf(Collider2D& c, const Transform& bodyTransform) {
        const Transform& t = c.transform();
        Vector3 s = t.lossyScale();
        Pose body = PoseOf(bodyTransform);
        Vector3 worldCenter = t.TransformPoint(Vector3(c.offset_));
        Geometry g;
        g.center = Sanitize(Rotate(Vector2{worldCenter.x, worldCenter.y} - body.position, -body.degrees));
        g.degrees = std::isfinite(t.eulerAngles().z) ? t.eulerAngles().z - body.degrees : 0.0f;
        auto shapeDesc = c.shapeSpec();
        if (shapeDesc.circle)
            g.extent = {shapeDesc.radius * std::max(std::fabs(s.x), std::fabs(s.y)), 0};
        else
            g.extent = {shapeDesc.size.x * std::fabs(s.x), shapeDesc.size.y * std::fabs(s.y)};
        g.extent = Sanitize(g.extent);
        return g;
    }

    void BuildFixture(Collider2D& c, b2Body* body, const Transform& bodyTransform) {
        Geometry g = GeometryOf(c, bodyTransform);
        b2PolygonShape box;
        b2CircleShape circle;
        b2FixtureDef fd;
        if (c.shapeSpec().circle) {
            circle.m_p = B(g.center);
            circle.m_radius = std::max(g.extent.x, kMinExtent);
            fd.shape = &circle;
        } else {
            box.SetAsBox(std::max(g.extent.x / 2, kMinExtent), std::max(g.extent.y / 2, kMinExtent),
                         B(g.center), g.degrees * Mathf::Deg2Rad);
            fd.shape = &box;
        }
        fd.density = 1;
        fd.friction = 0.4f;
        fd.restitution = 0;
        fd.isSensor = c.isTrigger_;
        fd.filter.categoryBits = c.categoryBits_;
        fd.filter.maskBits = c.maskBits_;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        c.fixture_ = body->CreateFixture(&fd);
        c.builtCenter_ = g.center;
        c.builtExtent_ = g.extent;
        c.builtAngle_ = g.degrees;
        c.shapeDirty_ = false;
        c.syncedVersion_ = c.transform().version();
    }

    void DetachCollider(Collider2D& c) {
        Rigidbody2D* carrier = c.attached_;
        if (c.fixture_) {
            Forget(c.fixture_);
            if (!c.ownBody_) c.fixture_->GetBody()->DestroyFixture(c.fixture_);
            c.fixture_ = nullptr;
            ++c.generation_;
        }
        if (c.ownBody_) {
            DestroyBody(c.ownBody_);
            c.ownBody_ = nullptr;
        }
        c.attached_ = nullptr;
        if (carrier) carrier->ApplyMass();
    }

    void AttachCollider(Collider2D& c, Rigidbody2D* rb) {
        if (rb) {
            BuildFixture(c, rb->body_, rb->transform());
            c.attached_ = rb;
            rb->ApplyMass();
            return;
        }
        Pose pose = PoseOf(c.transform());
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = B(pose.position);
        def.angle = pose.degrees * Mathf::Deg2Rad;
        c.ownBody_ = world.CreateBody(&def);
        BuildFixture(c, c.ownBody_, c.transform());
    }

    static void Teleport(b2Body* body, const Pose& pose) {
        bool moved = V(body->GetPosition()) != pose.position ||
                     std::fabs(AngleDelta(body->GetAngle() * Mathf::Rad2Deg, pose.degrees)) > 1e-4f;
        if (moved) body->SetTransform(B(pose.position), pose.degrees * Mathf::Deg2Rad);
    }

    // --- one step

    void Prepare(float dt) {
        for (Rigidbody2D* rb : bodies)
            if (!rb->body_) CreateBody(*rb);
        if (attachDirty) {
            attachDirty = false;
            for (Collider2D* c : colliders) {
                if (StillRidesOwnBody(*c)) continue;
                c->attachStale_ = false;
                Rigidbody2D* want = BodyFor(*c);
                if (c->fixture_ && c->attached_ == want) continue;
                DetachCollider(*c);
                AttachCollider(*c, want);
            }
        }
        for (Rigidbody2D* rb : bodies) {
            uint64_t v = rb->transform().version();
            if (v == rb->syncedVersion_) continue;
            Teleport(rb->body_, PoseOf(rb->transform()));
            rb->syncedVersion_ = v;
        }
        for (Collider2D* c : colliders) {
            uint64_t v = c->transform().version();
            if (!c->fixture_ || (v == c->syncedVersion_ && !c->shapeDirty_)) continue;
            if (c->ownBody_) Teleport(c->ownBody_, PoseOf(c->transform()));
            const Transform& carrier = c->attached_ ? c->attached_->transform() : c->transform();
            Geometry g = GeometryOf(*c, carrier);
            bool changed = c->shapeDirty_ || !Near(g.center, c->builtCenter_) ||
                           !Near(g.extent, c->builtExtent_) ||
                           std::fabs(AngleDelta(g.degrees, c->builtAngle_)) > 1e-3f;
            if (changed) {
                b2Body* body = c->fixture_->GetBody();
                Forget(c->fixture_);
                body->DestroyFixture(c->fixture_);
                ++c->generation_;
                BuildFixture(*c, body, carrier);
                if (c->attached_) c->attached_->ApplyMass();
            }
            c->syncedVersion_ = v;
        }
        for (Rigidbody2D* rb : bodies) {
            b2Body* body = rb->body_;
            if (body->GetType() == b2_staticBody) {
                rb->hasMoveTarget_ = false;
                continue;
            }
            if (rb->hasMoveTarget_) {
                rb->savedVelocity_ = V(body->GetLinearVelocity());
                body->SetLinearVelocity(B((rb->moveTarget_ - V(body->GetPosition())) / dt));
            }
            bool fx = HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionX);
            bool fy = HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionY);
            if (fx || fy) {
                rb->preStepPosition_ = V(body->GetPosition());
                b2Vec2 vel = body->GetLinearVelocity();
                body->SetLinearVelocity({fx ? 0 : vel.x, fy ? 0 : vel.y});
            }
        }
    }

    void Finish() {
        for (Rigidbody2D* rb : bodies) {
            b2Body* body = rb->body_;
            if (body->GetType() == b2_staticBody) continue;
            bool kinematic = body->GetType() == b2_kinematicBody;
            if (rb->hasMoveTarget_) {
                if (kinematic) body->SetTransform(B(rb->moveTarget_), body->GetAngle());
                body->SetLinearVelocity(B(rb->savedVelocity_));
                rb->hasMoveTarget_ = false;
            }
            bool fx = HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionX);
            bool fy = HasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionY);
            if (fx || fy) {
                b2Vec2 p = body->GetPosition(), vel = body->GetLinearVelocity();
                if (fx) p.x = rb->preStepPosition_.x, vel.x = 0;
                if (fy) p.y = rb->preStepPosition_.y, vel.y = 0;
                body->SetTransform(p, body->GetAngle());
                body->SetLinearVelocity(vel);
            }
            Transform& t = rb->transform();
            Vector2 bp = V(body->GetPosition());
            Vector3 cur = t.position();
            if (cur.x != bp.x || cur.y != bp.y) t.position({bp.x, bp.y, cur.z});
            if (!rb->freezeRotation()) {
                float degrees = body->GetAngle() * Mathf::Rad2Deg;
                Vector3 e = t.eulerAngles();
                if (std::fabs(AngleDelta(e.z, degrees)) > 1e-4f) t.eulerAngles({e.x, e.y, degrees});
            }
            rb->syncedVersion_ = t.version();
        }
        for (Collider2D* c : colliders)
            c->syncedVersion_ = c->transform().version();
    }

    // The fat box the broadphase keeps for a fixture's first child, which is what a tree query
    // tests. GetAABB hands out the first member of the fixture's proxy record.
    const b2AABB& FatBox(const b2Fixture* f) const {
        const auto* proxy = reinterpret_cast<const b2FixtureProxy*>(&f->GetAABB(0));
        return world.GetContactManager().m_broadPhase.GetFatAABB(proxy->proxyId);
    }

    // The pair of `f` (on the kinematic `body`) with `g` (never on a dynamic or disabled body: the
    // lists hold none), when they are a touching trigger pair that Box2D leaves to us.
    static void QuietPair(b2Fixture* f, b2Body* body, b2Fixture* g, std::vector<FixturePair>& now) {
        b2Body* other = g->GetBody();
        if (other == body) return;
        if (!f->IsSensor() && !g->IsSensor()) return;
        const b2Filter &ff = f->GetFilterData(), &gf = g->GetFilterData();
        if (!(ff.maskBits & gf.categoryBits) || !(gf.maskBits & ff.categoryBits)) return;
        if (b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, body->GetTransform(), other->GetTransform()))
            now.push_back(Ordered(f, g));
    }

    // Box2D only makes contacts where a dynamic body takes part; find the other trigger pairs.
    // Only kinematic and static bodies take part in them, so those are matched against each other
    // by the broadphase's own fat boxes (what a tree query tests), sorted along x, instead of
    // querying a tree full of falling objects.
    void FindQuietOverlaps() {
        std::vector<FixturePair>& now = overlapScratch;
        now.clear();
        quietNarrow.clear();
        quietWide.clear();
        quietMovers.clear();
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
            if (b->GetType() == b2_dynamicBody || !b->IsEnabled()) continue;
            if (b->GetType() == b2_kinematicBody) quietMovers.push_back(b);
            for (b2Fixture* g = b->GetFixtureList(); g; g = g->GetNext()) {
                const b2AABB& fat = FatBox(g);
                bool wide = fat.upperBound.x - fat.lowerBound.x > kNarrowWidth;
                (wide ? quietWide : quietNarrow).push_back({fat.lowerBound.x, &fat, g});
            }
        }
        auto byLeft = [](const QuietBox& a, const QuietBox& b) { return a.left < b.left; };
        if (!quietMovers.empty()) std::sort(quietNarrow.begin(), quietNarrow.end(), byLeft);
        auto test = [&](b2Fixture* f, b2Body* body, const b2AABB& box, const QuietBox& q) {
            if (b2TestOverlap(*q.fat, box)) QuietPair(f, body, q.fixture, now);
        };
        for (b2Body* body : quietMovers) {
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                const b2AABB& box = f->GetAABB(0);
                // A narrow box that reaches this one starts at most kNarrowWidth to its left (twice
                // that, so that rounding never loses one).
                auto first =
                    std::lower_bound(quietNarrow.begin(), quietNarrow.end(),
                                     QuietBox{box.lowerBound.x - 2 * kNarrowWidth, nullptr, nullptr}, byLeft);
                for (auto q = first; q != quietNarrow.end() && q->left <= box.upperBound.x; ++q)
                    test(f, body, box, *q);
                for (const QuietBox& q : quietWide)
                    test(f, body, box, q);
            }
        }
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end()), now.end());
        for (const FixturePair& p : now)
            if (!std::binary_search(quietOverlaps.begin(), quietOverlaps.end(), p))
                Queue(ColliderOf(p.first), ColliderOf(p.second));
        quietOverlaps.swap(now);
    }

    // --- delivery

    static bool Live(const Ref<Collider2D>& ref, uint64_t generation) {
        Collider2D* c = ref.get();
        return c && !c->IsDestroying() && !c->gameObject().IsDestroying() && c->isActiveAndEnabled() &&
               c->generation_ == generation;
    }

    // Every active component of `self`'s object hears about `other`, while both stay live.
    static void Send(const Ref<Collider2D>& self, uint64_t selfGen, const Ref<Collider2D>& other,
                     uint64_t otherGen) {
        std::vector<Ref<Component>> receivers;
        for (auto& comp : self->gameObject().components())
            receivers.emplace_back(comp.get());
        for (auto& ref : receivers) {
            if (!Live(self, selfGen) || !Live(other, otherGen)) return;
            Component* comp = ref.get();
            if (!comp || comp->IsDestroying() || !comp->isActiveAndEnabled()) continue;
            Collider2D& collider = *other.get();
            World::Guard(*comp, "OnTriggerEnter2D", [&] { comp->OnTriggerEnter2D(collider); });
        }
    }

    void Deliver() {
        auto pending = std::move(began);
        began.clear();
        for (auto& p : pending) {
            if (!Live(p.a, p.genA) || !Live(p.b, p.genB)) continue;
            Send(p.a, p.genA, p.b, p.genB);
            Send(p.b, p.genB, p.a, p.genA);
        }
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>(this)) {}

PhysicsWorld::~PhysicsWorld() {
    if (g_world == this) g_world = nullptr;
    // The b2World frees every body and fixture; components only need to forget theirs.
    for (Rigidbody2D* rb : impl_->bodies) {
        rb->world_ = nullptr;
        rb->body_ = nullptr;
    }
    for (Collider2D* c : impl_->colliders) {
        c->world_ = nullptr;
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->attached_ = nullptr;
        ++c->generation_;
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    return g_world && g_engine && g_engine == Engine::Current() ? g_world : nullptr;
}

Vector2 PhysicsWorld::gravity() const {
    return V(impl_->world.GetGravity());
}

void PhysicsWorld::gravity(Vector2 g) {
    if (Finite(g)) impl_->world.SetGravity(B(g));
}

int64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}
int PhysicsWorld::bodyCount() const {
    return impl_->world.GetBodyCount();
}

void PhysicsWorld::PhysicsStep(float dt) {
    if (!(dt > 0)) return;
    auto& w = *impl_;
    w.Prepare(dt);
    w.world.Step(dt, 8, 3);
    ++w.steps;
    w.Finish();
    w.FindQuietOverlaps();
    w.Deliver();
}

void PhysicsWorld::Add(Rigidbody2D& rb) {
    if (rb.world_ == this) return;
    if (rb.world_) rb.world_->Remove(rb);
    impl_->bodies.push_back(&rb);
    rb.world_ = this;
    impl_->attachDirty = true;
}

void PhysicsWorld::Remove(Rigidbody2D& rb) {
    if (rb.world_ == this) impl_->RemoveBody(rb);
}

void PhysicsWorld::Add(Collider2D& c) {
    if (c.world_ == this) return;
    if (c.world_) c.world_->Remove(c);
    impl_->colliders.push_back(&c);
    c.world_ = this;
    c.shapeDirty_ = true;
    impl_->attachDirty = true;
}

void PhysicsWorld::Remove(Collider2D& c) {
    if (c.world_ != this) return;
    std::erase(impl_->colliders, &c);
    impl_->DetachCollider(c);
    c.world_ = nullptr;
}

void PhysicsWorld::AdoptActiveComponents() {
    World::Current().ForEachActive([this](Component& c) {
        if (auto* rb = dynamic_cast<Rigidbody2D*>(&c)) Add(*rb);
        if (auto* col = dynamic_cast<Collider2D*>(&c)) Add(*col);
    });
}

void InstallPhysics(Engine& engine) {
    if (g_world && g_engine == &engine && g_engine == Engine::Current()) return; // already there
    auto world = std::make_unique<PhysicsWorld>();
    g_world = world.get();
    g_engine = &engine;
    engine.AddOwnedSystem(std::move(world));
    g_world->AdoptActiveComponents();
}

// Box2D times every step and every island with gettimeofday for a profile nothing here reads;
// with each falling body its own island that was several per cent of a headless run. The library
// calls its timer through the PLT, so these definitions take the place of its own.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0;
}
