// Particle systems: make particles of one template at start-up, in throws and in emission
// bursts; update them and remove the dead or too old ones.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "fx/Particles.h"
#include "fx/PiecewiseFunc.h"

TKovParticleSystem::~TKovParticleSystem() {
    ClearParticles();
}

std::unique_ptr<TKovBaseObject> TKovParticleSystem::Create() const {
    return std::make_unique<TKovParticleSystem>();
}

std::unique_ptr<TKovBaseObject> TKovParticleSystemLib::Create() const {
    return std::make_unique<TKovParticleSystemLib>();
}

// Copies settings and emission state, but no particles, so the copy starts empty. Effect and
// template still name the source's until the effect's Assign rebinds them.
bool TKovParticleSystem::Assign(const TKovBaseObject* source) {
    if (!TKovBaseObject::Assign(source)) return false;
    auto* other = dynamic_cast<const TKovParticleSystem*>(source);
    if (!other) return false;
    if (other == this) return true;
    ClearParticles();
    Effect = other->Effect;
    FTemplate = other->FTemplate;
    InitParticles = other->InitParticles;
    InitInterval = other->InitInterval;
    HasInitDivisor = other->HasInitDivisor;
    InitDivisor = other->InitDivisor;
    MinParticles = other->MinParticles;
    MaxParticles = other->MaxParticles;
    MaxLifetime = other->MaxLifetime;
    ThrowInterval = other->ThrowInterval;
    ParticlesPerThrow = other->ParticlesPerThrow;
    EmissionInterval = other->EmissionInterval;
    ThrowsPerEmission = other->ThrowsPerEmission;
    FrameCount = other->FrameCount;
    Resource = other->Resource;
    OutputMode = other->OutputMode;
    LastThrowTime = other->LastThrowTime;
    EmissionStart = other->EmissionStart;
    Emitting = other->Emitting;
    ThrowsDone = other->ThrowsDone;
    Stopped = other->Stopped;
    Position = other->Position;
    return true;
}

// The pool of spare particles is dropped along with the live ones.
void TKovParticleSystem::ClearParticles() {
    FParticles.clear();
    FSpare.clear();
}

// The particles are dropped because they refer to the old template. The template takes the
// system's Effect, so Effect has to be set first.
void TKovParticleSystem::SetTemplate(TKovParticleTemplate* tmpl) {
    ClearParticles();
    FTemplate = tmpl;
    if (tmpl) tmpl->Effect = Effect;
}

TKovParticle* TKovParticleSystem::Particle(int32_t index) const {
    if (index < 0 || index >= ParticleCount()) return nullptr;
    return FParticles[static_cast<size_t>(index)].get();
}

// MaxParticles never lifts the cap above kMaxSystemParticles.
int32_t TKovParticleSystem::Limit() const {
    return std::min(MaxParticles, kMaxSystemParticles);
}

bool TKovParticleSystem::Init() {
    if (!TKovBaseObject::Init()) return false;
    if (InitParticles <= 0) return true;
    // With a divisor, the interval is the duration of the Position morph's first path function
    // divided by the divisor: 3000 ms / 4 gives 750 ms. Without such a path, InitInterval keeps
    // its value.
    if (HasInitDivisor && InitDivisor > 0 && FTemplate && Effect) {
        int32_t index = FTemplate->IndexOfParam("Position");
        const TKovMorph* morph =
            index >= 0 ? Effect->Morph(FTemplate->ParamTypes[static_cast<size_t>(index)].MorphIndex)
                       : nullptr;
        const TKovPiecewiseFunc* path = nullptr;
        if (morph)
            for (const TKovMorphFunc* f : morph->Functions())
                if ((path = dynamic_cast<const TKovPiecewiseFunc*>(f))) break;
        if (path)
            InitInterval = static_cast<uint32_t>(std::clamp<int64_t>(
                path->TotalDuration / InitDivisor, 0, std::numeric_limits<int32_t>::max()));
    }
    // The first particles are spread along the path only when there is an interval.
    AddParticles(InitParticles, InitInterval != 0);
    return true;
}

// Adds up to n particles at the effect's current time, reusing spare ones first. Each one is
// updated at once, so its values are valid before the first system update.
void TKovParticleSystem::AddParticles(int32_t n, bool spread) {
    if (!FTemplate || !Effect) return;
    const uint32_t now = Effect->CurrentTime();
    // However many are asked for, a system never holds more than its hard limit.
    n = std::min<int64_t>(n, static_cast<int64_t>(kMaxSystemParticles) - ParticleCount());
    const std::string& base = FTemplate->Name();
    for (int32_t k = 0; k < n; ++k) {
        std::unique_ptr<TKovParticle> p;
        if (FSpare.empty()) {
            p = std::make_unique<TKovParticle>();
        } else {
            p = std::move(FSpare.back());
            FSpare.pop_back();
        }
        p->CreateParticle(*FTemplate, now, this);
        // The template's name and the particle's place in the list, without a temporary string.
        char name[kMaxObjectName + 16];
        size_t length = std::min(base.size(), kMaxObjectName);
        std::memcpy(name, base.data(), length);
        // The name is the template's name followed by the particle's index: "Spark" with 3
        // particles already gives "Spark3".
        auto [end, ec] = std::to_chars(name + length, name + sizeof(name), FParticles.size());
        p->SetName(std::string_view(name, static_cast<size_t>(end - name)));
        // Spread particles start k intervals apart on the path: with 750 ms, that is 0, 750 and
        // 1500 ms.
        int64_t offset = spread ? static_cast<int64_t>(k) * InitInterval : 0;
        p->SetPathOffset(
            static_cast<int32_t>(std::min<int64_t>(offset, std::numeric_limits<int32_t>::max())));
        p->UpdateParticle(now);
        FParticles.push_back(std::move(p));
    }
    // The throw clock restarts even when nothing could be added.
    LastThrowTime = now;
}

void TKovParticleSystem::ShiftClock(uint32_t ms) {
    LastThrowTime += ms;
    EmissionStart += ms;
    for (auto& p : FParticles) p->ShiftClock(ms);
}

// Stops new throws and lets every particle die. Without a MaxLifetime, age never removes
// particles, so they are dropped at once.
void TKovParticleSystem::StopEmission() {
    Stopped = true;
    MinParticles = 0;
    if (MaxLifetime == 0) ClearParticles();
}

void TKovParticleSystem::UpdateSystem(uint32_t time) {
    // Removal keeps the order (the drawing draws in creation order) and compacts in place.
    int64_t count = ParticleCount();
    size_t kept = 0;
    for (size_t i = 0; i < FParticles.size(); ++i) {
        std::unique_ptr<TKovParticle>& p = FParticles[i];
        if (!p->Dead) p->UpdateParticle(time);
        bool gone = p->Dead || (MaxLifetime != 0 && p->Age() > MaxLifetime);
        // Dead particles stay while the count is at MinParticles. With a count of 5 and a minimum
        // of 3, the first two gone particles are removed and a third stays in the list, no longer
        // updated.
        if (gone && MinParticles < count) {
            FSpare.push_back(std::move(p));
            --count;
            continue;
        }
        if (kept != i) FParticles[kept] = std::move(p);
        ++kept;
    }
    FParticles.resize(kept);
    if (Stopped) return;

    const int64_t limit = Limit();
    // A throw happens only if all of it fits: with a limit of 100, 95 particles and 10 per throw,
    // nothing is thrown.
    auto room = [&] { return static_cast<int64_t>(ParticleCount()) + ParticlesPerThrow <= limit; };
    // In emission mode the system waits EmissionInterval from EmissionStart, then throws every
    // ThrowInterval until ThrowsPerEmission throws are done, and then waits again.
    if (EmissionInterval != 0) {
        // Unsigned differences keep working when the tick count wraps.
        if (!Emitting && time - EmissionStart >= EmissionInterval) {
            Emitting = true;
            ThrowsDone = 0;
        }
        if (Emitting && ThrowInterval != 0 && time - LastThrowTime >= ThrowInterval && room()) {
            AddParticles(ParticlesPerThrow, false);
            if (ThrowsDone < std::numeric_limits<int32_t>::max()) ++ThrowsDone;
            if (ThrowsDone == ThrowsPerEmission) {
                Emitting = false;
                EmissionStart = time;
            }
        }
    } else if (ThrowInterval != 0 && time - LastThrowTime >= ThrowInterval && room()) {
        AddParticles(ParticlesPerThrow, false);
    }
}
