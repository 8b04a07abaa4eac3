// Particles: per parameter the morph that drives it and the value of the last update.
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "data/KovRandom.h"
#include "fx/Particles.h"
#include "fx/PiecewiseFunc.h"

namespace {
// The morph an initial morph sets up: a morph of the parameter's tree (the particle's own copy
// where the tree names the parameter's morph itself) or the template's private copy.
TKovMorph* InitTarget(const TKovParticleParamType& type, const TMorphInit& init,
                      TKovMorph* paramMorph) {
    // A morph outside the tree is the initialiser's own PrivateMorph; the tree index is not looked
    // at then.
    if (!init.InTree) return init.PrivateMorph.get();
    // An index outside the tree gives null, and the callers then skip the whole initialiser or
    // property.
    if (init.MorphIndex < 0 || init.MorphIndex >= static_cast<int32_t>(type.MorphTree.size()))
        return nullptr;
    // The tree's last entry stands for the parameter's own morph and is replaced by paramMorph,
    // which is the particle's copy when the type clones its morph; with a tree of 3 morphs, index
    // 2 returns paramMorph, indices 0 and 1 the tree entries.
    if (init.MorphIndex == static_cast<int32_t>(type.MorphTree.size()) - 1) return paramMorph;
    return type.MorphTree[static_cast<size_t>(init.MorphIndex)];
}

// Finds the morph an ivMorph property reads its value from, chosen by the property's Source; an
// unknown source or an index out of range gives null.
TKovMorph* ReferencedMorph(const TKovParticleTemplate& tmpl, const TKovParticleParamType& type,
                           const TKovInitProperty& p, TKovMorph* paramMorph) {
    switch (p.Source) {
        case isTree: {
            // A tree reference is run through InitTarget so that it gets the same range check and
            // the same last-entry replacement as a tree initialiser.
            TMorphInit probe;
            probe.InTree = true;
            probe.MorphIndex = p.MorphIndex;
            return InitTarget(type, probe, paramMorph);
        }
        case isLibrary:
            return tmpl.Effect ? tmpl.Effect->Morph(p.MorphIndex) : nullptr;
        case isPrivate:
            if (p.MorphIndex < 0 || p.MorphIndex >= static_cast<int32_t>(type.InitMorphs.size()))
                return nullptr;
            return type.InitMorphs[static_cast<size_t>(p.MorphIndex)].PrivateMorph.get();
        default:
            return nullptr;
    }
}

// A path point that no longer exists (points joined after the file was read) would make the
// function throw for every particle: such a value is left out instead.
bool CanApply(const TKovMorph& target, const TKovInitProperty& p) {
    // The property's own function and parameter indexes are checked unless Target points at a
    // dynamic parameter, whose indexes are checked instead.
    int32_t functionIndex = p.FunctionIndex;
    int32_t paramIndex = p.ParamIndex;
    if (p.Target >= 0) {
        const TKovDynamicParams& params = target.DynamicParams();
        if (p.Target >= static_cast<int32_t>(params.size())) return false;
        const TKovDynamicParam& d = params[static_cast<size_t>(p.Target)];
        // A dynamic parameter that is not a function parameter has no path point to check.
        if (d.Type != dtFunctionParam) return true;
        functionIndex = d.FunctionIndex;
        paramIndex = d.ParamIndex;
    } else if (p.Target != kApplyFunctionParam) {
        return true;
    }
    const TKovMorphFuncs& functions = target.Functions();
    if (functionIndex < 0 || functionIndex >= static_cast<int32_t>(functions.size())) return false;
    const auto* path =
        dynamic_cast<const TKovPiecewiseFunc*>(functions[static_cast<size_t>(functionIndex)]);
    // Only path functions are checked, and the index may equal VertexCount: with VertexCount 4,
    // indexes 0 to 4 pass and 5 is left out.
    return !path || paramIndex <= path->VertexCount;
}
}  // namespace

// A parameter's value before its first update, and for good when it has no morph: alpha 1 in X,
// colour 255 in each component, size 1 on each axis, and zero for every other index.
TVector3 DefaultParamValue(int32_t index) {
    switch (index) {
        case ppAlpha:
            return {1, 0, 0};
        case ppColor:
            return {255, 255, 255};
        case ppSize:
            return {1, 1, 1};
        default:
            return {};
    }
}

std::unique_ptr<TKovBaseObject> TKovParticle::Create() const {
    return std::make_unique<TKovParticle>();
}

// Sets the particle up for a template at a birth time. Each parameter binds its library morph, or
// a copy of it when ClonedMorph is set. The type's initial morphs are then applied in order.
void TKovParticle::CreateParticle(const TKovParticleTemplate& tmpl, uint32_t time,
                                  TKovParticleSystem* system) {
    System = system;
    FTemplate = &tmpl;
    Dead = false;
    PathOffset = 0;
    BirthTime = CurrentTime = time;
    const size_t count = tmpl.ParamTypes.size();
    // A reused particle keeps its morph copies and only sets them up again.
    Params.resize(count);
    try {
        for (size_t i = 0; i < count; ++i) {
            const TKovParticleParamType& type = tmpl.ParamTypes[i];
            TKovParticleParam& param = Params[i];
            // The parameter's index is used as the pp constant, so the template's parameter types
            // are expected in that order.
            param.Value = DefaultParamValue(static_cast<int32_t>(i));
            TKovMorph* shared = tmpl.Effect ? tmpl.Effect->Morph(type.MorphIndex) : nullptr;
            param.Morph = shared;
            // Without an effect or a library morph, the parameter keeps its default and gets no
            // initial values.
            if (!shared) continue;
            if (type.ClonedMorph) {
                // The copy is made once and reused when a spare particle is set up again.
                if (!param.Own) param.Own = std::make_unique<TKovMorph>();
                param.Own->Assign(shared);
                // The copy starts at the birth with no path offset; SetPathOffset sets that offset
                // afterwards.
                param.Own->PathOffset = 0;
                param.Own->SetStartTime(static_cast<int32_t>(time));
                param.Own->Init();
                param.Morph = param.Own.get();
            }
            for (const TMorphInit& init : type.InitMorphs) {
                TKovMorph* target = InitTarget(type, init, param.Morph);
                if (!target) continue;
                for (const TKovInitProperty& p : init.Properties) {
                    // A birth-time property only restarts its target at the birth and carries no
                    // value.
                    if (p.UseBirthTime) {
                        target->SetStartTime(static_cast<int32_t>(time));
                        continue;
                    }
                    // A range property draws the first Dim components between Min and Max; for
                    // example, Min 0, Max 10 and a random factor of 0.25 give 2.5. Components
                    // beyond Dim keep Min.
                    TVector3 v = p.Min;
                    if (p.Kind == ivRange) {
                        for (int c = 0; c < type.Dim; ++c)
                            v[c] = p.Min[c] +
                                   static_cast<float>(KovRandomFloat()) * (p.Max[c] - p.Min[c]);
                    } else if (p.Kind == ivMorph) {
                        // A morph property takes the other morph's value at the birth; when that
                        // morph is not found, the property is dropped.
                        TKovMorph* ref = ReferencedMorph(tmpl, type, p, param.Morph);
                        if (!ref) continue;
                        v = ref->EvaluateMorph(time);
                    }
                    if (CanApply(*target, p))
                        target->ApplyValue(p.Target, v, p.FunctionIndex, p.ParamIndex);
                }
            }
        }
    } catch (const std::exception&) {
        // Already logged by its KovException; the particle dies at its first update.
        Dead = true;
    }
    // Own copies in use are set to the birth time once more, even when the loop above stopped on
    // an exception, whatever the initial values did to their start.
    for (size_t i = 0; i < count; ++i)
        if (Params[i].Morph && Params[i].Morph == Params[i].Own.get())
            Params[i].Own->SetStartTime(static_cast<int32_t>(time));
}

// Only parameter 0 (the position) follows the path offset. A shared morph gets the offset before
// each evaluation in UpdateParticle instead.
void TKovParticle::SetPathOffset(int32_t offset) {
    PathOffset = offset;
    if (!Params.empty() && Params[0].Morph && Params[0].Morph == Params[0].Own.get())
        Params[0].Own->PathOffset = offset;
}

// Moves the particle's times forward together, so its age stays the same.
void TKovParticle::ShiftClock(uint32_t ms) {
    BirthTime += ms;
    CurrentTime += ms;
    // Shared morphs are set to the birth before each evaluation; own copies keep their start.
    for (TKovParticleParam& param : Params)
        if (param.Own) param.Own->SetStartTime(param.Own->StartTime() + static_cast<int32_t>(ms));
}

void TKovParticle::UpdateParticle(uint32_t time) {
    CurrentTime = time;
    if (!FTemplate) return;
    const TKovParticleParamTypes& types = FTemplate->ParamTypes;
    // The shorter of the two lists bounds the loop, so a template whose parameter list no longer
    // matches cannot index past either.
    const size_t count = std::min(Params.size(), types.size());
    try {
        for (size_t i = 0; i < count; ++i) {
            TKovParticleParam& param = Params[i];
            TKovMorph* morph = param.Morph;
            if (!morph) {
                // Without a morph the position is the system's own.
                if (i == 0 && System) param.Value = System->Position;
                continue;
            }
            const TKovParticleParamType& type = types[i];
            // One shared morph serves every particle: it is set to this particle's birth (and
            // place on the path) before each evaluation.
            if (morph != param.Own.get()) {
                morph->SetStartTime(static_cast<int32_t>(BirthTime));
                if (i == 0) morph->PathOffset = PathOffset;
            }
            // A 3D morph that drives a 2D parameter is evaluated through its projection.
            TVector3 v = type.Dim == 2 && morph->Dim() == 3 ? morph->EvaluateProjected(time)
                                                            : morph->EvaluateMorph(time);
            // Any component outside the live range kills the particle and ends this update, so
            // later parameters keep their last values; for example, with LiveMax.Y 100, a Y of 101
            // is enough.
            if (type.HasLiveRange)
                for (int c = 0; c < type.Dim; ++c)
                    if (v[c] < type.LiveMin[c] || v[c] > type.LiveMax[c]) {
                        Dead = true;
                        return;
                    }
            // The position morph gives an offset from the system's own position.
            if (i == 0 && System) v = VectAdd(v, System->Position, 3);
            param.Value = v;
        }
    } catch (const std::exception&) {
        // A failed evaluation kills the particle instead of stopping the whole system's update.
        Dead = true;
    }
}

TVector3 TKovParticle::Value(int32_t index) const {
    // An index out of range reads as the zero vector.
    if (index < 0 || index >= static_cast<int32_t>(Params.size())) return {};
    return Params[static_cast<size_t>(index)].Value;
}

int32_t TKovParticle::Frame() const {
    float f = Value(ppFrame).X;
    if (!std::isfinite(f)) return 0;
    constexpr float kLimit = 1e9f;
    return static_cast<int32_t>(std::nearbyint(std::clamp(f, -kLimit, kLimit)));
}

int32_t TKovParticle::IndexOfParam(std::string_view name) const {
    // Without a template no parameter is known, so the answer is -1.
    return FTemplate ? FTemplate->IndexOfParam(name) : -1;
}
