/*
 * Implements the three kinds of morph function and the insertion of functions into a library.
 * Parameters share one scheme: index 0 is Weight, handled by the base class, and each kind numbers
 * its own vectors or terms from 1. GetParamIdx and SetParam fall back to the base for anything
 * they don't know, and the base throws. GetValue fills the first Dim components and zeroes the
 * rest; the periodic and parabolic kinds first turn milliseconds into seconds. Each Assign chains
 * through its parent's and fails when the source is of another kind.
 */
#include "fx/MorphFunc.h"

#include <string>

#include "data/KovLog.h"

bool TKovMorphFunc::Assign(const TKovBaseObject* source) {
    if (!TKovBaseObject::Assign(source)) return false;
    auto* other = dynamic_cast<const TKovMorphFunc*>(source);
    if (!other) return false;
    Dim = other->Dim;
    Owned = other->Owned;
    Weight = other->Weight;
    return true;
}

void TKovMorphFunc::SetDim(int dim) {
    // Out-of-range values are clamped rather than refused: 0 becomes 1 and 5 becomes 3.
    Dim = static_cast<uint8_t>(dim < 1 ? 1 : (dim > 3 ? 3 : dim));
}

int32_t TKovMorphFunc::GetParamIdx(std::string_view name) const {
    if (name == "Weight") return 0;
    // ThrowInvalidParamName never returns, so no value is returned here.
    ThrowInvalidParamName(name);
}

void TKovMorphFunc::SetParam(int32_t index, std::span<const float> values) {
    // Only the first value is used; index 0 with no values throws just like a wrong index.
    if (index != 0 || values.empty()) ThrowInvalidParamIndex(index);
    Weight = values[0];
}

void TKovMorphFunc::ThrowInvalidParamName(std::string_view name) const {
    throw KovException("[TKovMorphFunc.GetParamIdx]: Invalid " + std::string(ClassName()) +
                       " function \"" + Name() + "\" parameter \"" + std::string(name) + "\"");
}

void TKovMorphFunc::ThrowInvalidParamIndex(int32_t index) const {
    throw KovException("[TKovMorpFunc.SetParam]: Invalid " + std::string(ClassName()) +
                       " function \"" + Name() + "\" parameter index " + std::to_string(index));
}

void TKovMorphFunc::CopyValues(std::span<const float> values, TVector3& v) const {
    // Stops at the shorter of Dim and values, so the components of v past that keep their old
    // values; with Dim 2 and three values, only X and Y are copied.
    for (size_t i = 0; i < Dim && i < values.size(); ++i) v[static_cast<int>(i)] = values[i];
}

// --- constant ---

std::unique_ptr<TKovBaseObject> TKovConstantFunc::Create() const {
    return std::make_unique<TKovConstantFunc>();
}

bool TKovConstantFunc::Assign(const TKovBaseObject* source) {
    if (!TKovMorphFunc::Assign(source)) return false;
    auto* other = dynamic_cast<const TKovConstantFunc*>(source);
    if (!other) return false;
    Value = other->Value;
    return true;
}

int32_t TKovConstantFunc::GetParamIdx(std::string_view name) const {
    if (name == "Value") return 1;
    return TKovMorphFunc::GetParamIdx(name);
}

void TKovConstantFunc::SetParam(int32_t index, std::span<const float> values) {
    if (index == 1)
        CopyValues(values, Value);
    else
        TKovMorphFunc::SetParam(index, values);
}

void TKovConstantFunc::GetValue(uint32_t, TVector3& value) const {
    value = {};
    // Only Dim components are copied, so a 2-dimensional constant yields Z = 0 even when Value.Z
    // is set.
    for (int i = 0; i < Dim; ++i) value[i] = Value[i];
}

// --- periodic ---

namespace {
// The position gives the index as position + 1, from "g1" at 1 to "c" at 9, and PeriodicParam
// mirrors that numbering.
constexpr const char* kPeriodicParams[] = {"g1", "a1", "b1", "a2", "b2", "g3", "a3", "b3", "c"};

float& PeriodicParam(PeriodicTerm& term, int32_t index) {
    switch (index) {
        case 1:
            return term.G1;
        case 2:
            return term.A1;
        case 3:
            return term.B1;
        case 4:
            return term.A2;
        case 5:
            return term.B2;
        case 6:
            return term.G3;
        case 7:
            return term.A3;
        case 8:
            return term.B3;
        default:
            // Index 9 lands here; SetParam only calls this with 1..9.
            return term.C;
    }
}
}  // namespace

TKovPeriodicFunc::TKovPeriodicFunc() {
    SetDefaultName();
    for (int i = 0; i < 2; ++i) Terms[i].G1 = Terms[i].A1 = 1;
}

std::unique_ptr<TKovBaseObject> TKovPeriodicFunc::Create() const {
    return std::make_unique<TKovPeriodicFunc>();
}

bool TKovPeriodicFunc::Assign(const TKovBaseObject* source) {
    if (!TKovMorphFunc::Assign(source)) return false;
    auto* other = dynamic_cast<const TKovPeriodicFunc*>(source);
    if (!other) return false;
    for (int i = 0; i < 3; ++i) Terms[i] = other->Terms[i];
    return true;
}

int32_t TKovPeriodicFunc::GetParamIdx(std::string_view name) const {
    for (int32_t i = 0; i < 9; ++i)
        if (name == kPeriodicParams[i]) return i + 1;
    return TKovMorphFunc::GetParamIdx(name);
}

void TKovPeriodicFunc::SetParam(int32_t index, std::span<const float> values) {
    // Indices outside 1..9 go to the base, which accepts only 0 (Weight).
    if (index < 1 || index > 9) return TKovMorphFunc::SetParam(index, values);
    // Value i goes to term i, one per component: "a1" with (2, 3) sets Terms[0].A1 = 2 and
    // Terms[1].A1 = 3.
    for (size_t i = 0; i < Dim && i < values.size(); ++i)
        PeriodicParam(Terms[i], index) = values[i];
}

void TKovPeriodicFunc::GetValue(uint32_t time, TVector3& value) const {
    value = {};
    // Milliseconds to seconds, so 1500 becomes 1.5.
    double seconds = time * 0.001;
    for (int i = 0; i < Dim; ++i) value[i] = EvaluatePeriodicTerm(Terms[i], seconds);
}

void TKovPeriodicFunc::SetExpression(int component, std::string_view text) {
    // A component outside 0..2 is ignored without an error.
    if (component < 0 || component > 2) return;
    Terms[component] = ParsePeriodicTerm(text);
}

// --- parabolic ---

std::unique_ptr<TKovBaseObject> TKovParabolicFunc::Create() const {
    return std::make_unique<TKovParabolicFunc>();
}

bool TKovParabolicFunc::Assign(const TKovBaseObject* source) {
    if (!TKovMorphFunc::Assign(source)) return false;
    auto* other = dynamic_cast<const TKovParabolicFunc*>(source);
    if (!other) return false;
    P = other->P;
    V = other->V;
    A = other->A;
    return true;
}

int32_t TKovParabolicFunc::GetParamIdx(std::string_view name) const {
    if (name == "StartPosition") return 1;
    if (name == "StartVelocity") return 2;
    if (name == "Acceleration") return 3;
    return TKovMorphFunc::GetParamIdx(name);
}

void TKovParabolicFunc::SetParam(int32_t index, std::span<const float> values) {
    switch (index) {
        case 1:
            return CopyValues(values, P);
        case 2:
            return CopyValues(values, V);
        case 3:
            return CopyValues(values, A);
        default:
            return TKovMorphFunc::SetParam(index, values);
    }
}

void TKovParabolicFunc::GetValue(uint32_t time, TVector3& value) const {
    value = {};
    double t = time * 0.001;
    // Nested form of P + V t + A t²: with P 1, V 2, A 3 at 2000 ms, t = 2 gives 1 + 2 × (2 + 2 ×
    // 3) = 17.
    for (int i = 0; i < Dim; ++i) value[i] = NarrowToFloat(P[i] + t * (V[i] + t * A[i]));
}

// --- library ---

std::unique_ptr<TKovBaseObject> TKovMorphFuncLib::Create() const {
    return std::make_unique<TKovMorphFuncLib>();
}

int32_t AddFuncToLib(TKovMorphFuncLib* lib, std::unique_ptr<TKovMorphFunc> f) {
    if (!lib) throw KovException("[AddFuncToLib]: Library reference is invalid");
    if (!f) throw KovException("[AddFuncToLib]: Function reference is invalid");
    int32_t existing = lib->IndexOf(f->Name());
    // When the name is taken, the existing member is kept unchanged and f is destroyed on return.
    if (existing >= 0) return existing;
    // Cleared before insertion so that every library member is flagged as borrowed by the morphs
    // that use it.
    f->Owned = 0;
    return lib->Add(std::move(f));
}
