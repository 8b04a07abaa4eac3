/*
 * Implements morphs, which turn a time into a point of one to three dimensions, and the two global
 * libraries they draw from. A morph sums its weighted functions at its own time (the tick plus the
 * time offset and the path offset, minus the start time), then scales, rotates and translates that
 * sum. EvaluateProjected maps the result to the screen. Functions are either borrowed from a
 * function library or owned copies. Child morphs come from a morph library and feed dynamic
 * parameters, which Init and EvaluateMorph apply. Rebind moves borrowed pointers from one pair of
 * libraries to another by index.
 */
#include "fx/Morph.h"

#include <cmath>
#include <limits>
#include <string>
#include <typeinfo>

#include "data/KovLog.h"
#include "data/KovRandom.h"
#include "data/KovStrings.h"

// --- libraries ---

std::unique_ptr<TKovBaseObject> TKovMorphLib::Create() const {
    return std::make_unique<TKovMorphLib>();
}

TKovMorph* TKovMorphLib::Morph(int32_t index) const {
    // Answers nullptr both for an index outside the library and for an item that is not a morph.
    return dynamic_cast<TKovMorph*>(GetItem(index));
}

TKovMorphFuncLib& GlobalFunctionsLibrary() {
    // The instance is a function-local static, made on first use; the lambda runs once, to name
    // it.
    static TKovMorphFuncLib* lib = [] {
        static TKovMorphFuncLib instance;
        instance.SetName("GlobalFunctionsLibrary");
        return &instance;
    }();
    return *lib;
}

TKovMorphLib& GlobalMorphsLibrary() {
    // Morphs borrow functions, so the function library must outlive this one: made first, it is
    // freed last.
    GlobalFunctionsLibrary();
    static TKovMorphLib* lib = [] {
        static TKovMorphLib instance;
        instance.SetName("GlobalMorphsLibrary");
        return &instance;
    }();
    return *lib;
}

// Adding is idempotent by name. When the library already holds a morph of that name, m is not
// added and is destroyed on return, and the existing index is answered.
int32_t AddMorphToLib(TKovMorphLib* lib, std::unique_ptr<TKovMorph> m) {
    if (!lib) throw KovException("[AddMorphToLib]: Library reference is invalid");
    if (!m) throw KovException("[AddMorphToLib]: Morph reference is invalid");
    int32_t existing = lib->IndexOf(m->Name());
    if (existing >= 0) return existing;
    return lib->Add(std::move(m));
}

// --- morph ---

TKovMorph::TKovMorph() : TKovMorph(std::string_view(), 2) {}

// Null libraries mean the global ones. SetDefaultName runs again here because the base constructor
// only saw the base class name. SetDim then builds the 3D rotator when dim is 3, and a dim outside
// 1 to 3 is ignored.
TKovMorph::TKovMorph(std::string_view name, int dim, TKovMorphFuncLib* functionLib,
                     TKovMorphLib* morphLib)
    : Matrix(IdentityMatrix4()),
      FFunctionLib(functionLib ? functionLib : &GlobalFunctionsLibrary()),
      FMorphLib(morphLib ? morphLib : &GlobalMorphsLibrary()) {
    SetDefaultName();
    if (!name.empty()) SetName(name);
    SetDim(dim);
}

TKovMorph::~TKovMorph() = default;

std::unique_ptr<TKovBaseObject> TKovMorph::Create() const {
    return std::make_unique<TKovMorph>();
}

void TKovMorph::SetLibraries(TKovMorphFuncLib* functionLib, TKovMorphLib* morphLib) {
    // Null again stands for the global libraries.
    FFunctionLib = functionLib ? functionLib : &GlobalFunctionsLibrary();
    FMorphLib = morphLib ? morphLib : &GlobalMorphsLibrary();
}

// Borrowed functions and child morphs are matched by position, so a pointer found at index i of an
// old library becomes item i of the new one. Owned functions, pointers not found in the old
// library, and indexes the new library lacks all stay as they were. The library pointers move only
// when they pointed at the old libraries.
void TKovMorph::Rebind(const TKovMorphFuncLib& oldFunctions, TKovMorphFuncLib* newFunctions,
                       const TKovMorphLib& oldMorphs, TKovMorphLib* newMorphs) {
    auto indexIn = [](const TKovStaticCollection& lib, const TKovBaseObject* item) {
        for (int32_t i = 0; i < lib.Count(); ++i)
            if (lib.GetItem(i) == item) return i;
        return -1;
    };
    for (TKovMorphFunc*& f : FFunctions) {
        bool owned = false;
        for (const auto& o : FOwnedFunctions) owned = owned || o.get() == f;
        if (owned) continue;
        int32_t index = indexIn(oldFunctions, f);
        if (TKovMorphFunc* moved = index >= 0 ? newFunctions->Func(index) : nullptr) f = moved;
    }
    for (TChildMorph& child : FChildMorphs) {
        int32_t index = indexIn(oldMorphs, child.Morph);
        if (TKovMorph* moved = index >= 0 ? newMorphs->Morph(index) : nullptr) child.Morph = moved;
    }
    if (FFunctionLib == &oldFunctions) FFunctionLib = newFunctions;
    if (FMorphLib == &oldMorphs) FMorphLib = newMorphs;
}

bool TKovMorph::Assign(const TKovBaseObject* source) {
    if (!TKovBaseObject::Assign(source)) return false;
    auto* other = dynamic_cast<const TKovMorph*>(source);
    if (!other) return false;
    if (other == this) return true;
    // Owned functions are copied; borrowed ones stay borrowed from the same library. A morph
    // assigned again (a particle's copy, for every new particle) reuses its own copies and lists
    // instead of allocating new ones.
    FFunctions.clear();
    // ownedCount walks FOwnedFunctions in step with the source's owned functions. Slot k is reused
    // when it already holds an object of the same dynamic type, and is otherwise replaced by
    // f->Create(). For example, a source with owned A, borrowed B and owned C gives a copy of A, B
    // itself and a copy of C, using two slots.
    size_t ownedCount = 0;
    for (TKovMorphFunc* f : other->FFunctions) {
        bool isOwned = false;
        for (const auto& o : other->FOwnedFunctions) isOwned = isOwned || o.get() == f;
        if (!isOwned) {
            FFunctions.push_back(f);
            continue;
        }
        if (ownedCount == FOwnedFunctions.size()) FOwnedFunctions.emplace_back();
        std::unique_ptr<TKovMorphFunc>& mine = FOwnedFunctions[ownedCount++];
        if (!mine || typeid(*mine) != typeid(*f)) {
            std::unique_ptr<TKovBaseObject> copy = f->Create();
            mine.reset(static_cast<TKovMorphFunc*>(copy.release()));
        }
        if (!mine->Assign(f)) {
            FOwnedFunctions.resize(ownedCount - 1);
            return false;
        }
        FFunctions.push_back(mine.get());
    }
    // Slots left over from an earlier, longer assignment are destroyed here, once FFunctions no
    // longer points into them.
    FOwnedFunctions.resize(ownedCount);
    FDim = other->FDim;
    FStartTime = other->FStartTime;
    FTimeOffset = other->FTimeOffset;
    PathOffset = other->PathOffset;
    FFunctionLib = other->FFunctionLib;
    FMorphLib = other->FMorphLib;
    CenterX = other->CenterX;
    CenterY = other->CenterY;
    CameraDistance = other->CameraDistance;
    Scale = other->Scale;
    Position = other->Position;
    Angle = other->Angle;
    Matrix = other->Matrix;
    Rotator.Assign(&other->Rotator);
    HasScale = other->HasScale;
    HasRotation = other->HasRotation;
    HasPosition = other->HasPosition;
    // Child morphs are shared by pointer, not copied, so the copy reads the same child objects.
    // Dynamic parameters keep their indexes into the copied lists.
    FChildMorphs = other->FChildMorphs;
    FDynamicParams = other->FDynamicParams;
    FChildBindingCount = other->FChildBindingCount;
    return true;
}

void TKovMorph::SetDim(int dim) {
    // Values outside 1 to 3, and the current dimension, are ignored. Switching to 3 resets the
    // rotator to one item each for X, Y and Z and takes its total as the matrix. Evaluation uses
    // Matrix only in 3D.
    if (dim < 1 || dim > 3 || dim == FDim) return;
    FDim = static_cast<uint8_t>(dim);
    if (dim == 3) {
        Rotator.Clear();
        Rotator.AddItem('X', 1, {}, 0);
        Rotator.AddItem('Y', 2, {}, 0);
        Rotator.AddItem('Z', 3, {}, 0);
        Matrix = Rotator.Total;
    }
}

void TKovMorph::SetStartTime(int32_t t) {
    FStartTime = t;
    // Recurses through the whole child tree, so the children keep this morph's clock.
    for (TChildMorph& child : FChildMorphs) child.Morph->SetStartTime(t);
}

void TKovMorph::SetTimeOffset(int32_t t) {
    FTimeOffset = t;
    for (TChildMorph& child : FChildMorphs) child.Morph->SetTimeOffset(t);
}

void TKovMorph::SetPosition(const TVector3& v) {
    Position = v;
    HasPosition = true;
}

void TKovMorph::SetScale(const TVector3& v) {
    Scale = v;
    HasScale = true;
}

void TKovMorph::SetRotation(const TVector3& v) {
    HasRotation = true;
    // In 3D the three components are the rotator's angles. In 1D and 2D only X is kept, as the
    // angle.
    if (FDim == 3) {
        const float angles[3] = {v.X, v.Y, v.Z};
        Rotator.SetParams(angles);
        Matrix = Rotator.Total;
    } else {
        Angle = v.X;
    }
}

void TKovMorph::SetRotationPattern(std::string_view text) {
    if (FDim != 3) return;
    Rotator.SetRotationPattern(text);
    // HasRotation follows whether the pattern produced any items. Outside 3D the pattern is
    // ignored.
    HasRotation = !Rotator.Items.empty();
    // Fixed angles and translations of the pattern act even when no rotation value follows.
    Matrix = Rotator.Total;
}

int32_t TKovMorph::AddFunction(TKovMorphFunc* f) {
    // The function is borrowed: the pointer is kept but not owned. Null, or a function whose Dim
    // differs from the morph's, is refused with -1.
    if (!f || f->Dim != FDim) return -1;
    FFunctions.push_back(f);
    return static_cast<int32_t>(FFunctions.size()) - 1;
}

int32_t TKovMorph::AddFunction(std::unique_ptr<TKovMorphFunc> f) {
    if (!f || f->Dim != FDim) return -1;
    // An owned function is kept in FOwnedFunctions. Assign tells owned from borrowed by membership
    // in that list. Both overloads index one shared FFunctions.
    f->Owned = 1;
    FOwnedFunctions.push_back(std::move(f));
    FFunctions.push_back(FOwnedFunctions.back().get());
    return static_cast<int32_t>(FFunctions.size()) - 1;
}

int32_t TKovMorph::AddFunction(std::string_view name, bool clone) {
    // An unknown name gives -1 from IndexOf, which Func turns into null through GetItem's range
    // check. With clone an owned copy is added; without it the library's own function is borrowed.
    TKovMorphFunc* f = FFunctionLib->Func(FFunctionLib->IndexOf(name));
    if (!f) return -1;
    if (!clone) return AddFunction(f);
    std::unique_ptr<TKovBaseObject> copy = f->Create();
    if (!copy->Assign(f)) return -1;
    return AddFunction(std::unique_ptr<TKovMorphFunc>(static_cast<TKovMorphFunc*>(copy.release())));
}

int32_t TKovMorph::IndexOfFunction(std::string_view name) const {
    // Answers the index into FFunctions, the same index that dtFunctionParam parameters carry.
    for (size_t i = 0; i < FFunctions.size(); ++i)
        if (SameText(FFunctions[i]->Name(), name)) return static_cast<int32_t>(i);
    return -1;
}

bool TKovMorph::IsDescendant(const TKovMorph* morph) const {
    // Searches depth first through the child morphs. It ends because AddDynamicParam refuses
    // cycles.
    for (const TChildMorph& child : FChildMorphs)
        if (child.Morph == morph || child.Morph->IsDescendant(morph)) return true;
    return false;
}

int32_t TKovMorph::AddDynamicParam(int32_t type, const TVector3& min, int32_t paramIndex,
                                   int32_t functionIndex, std::string_view childName,
                                   const TVector3& max) {
    // A parameter with the same type, function index and parameter index answers its existing
    // index, and nothing is changed.
    for (size_t i = 0; i < FDynamicParams.size(); ++i) {
        const TKovDynamicParam& p = FDynamicParams[i];
        if (p.Type == type && p.FunctionIndex == functionIndex && p.ParamIndex == paramIndex)
            return static_cast<int32_t>(i);
    }
    TKovDynamicParam p;
    p.Type = type;
    p.FunctionIndex = functionIndex;
    p.ParamIndex = paramIndex;
    p.Min = min;
    p.Max = max;
    // When Min equals Max within a squared length of 1e-12 the value is fixed, and otherwise it is
    // a random range. Min (1,2,0) with Max (1,2,0) gives dkValue; with Max (1,3,0) the squared
    // length is 1, giving dkRange.
    p.Kind = VectLength2(VectSub(max, min, 3), 3) < 1e-12f ? dkValue : dkRange;
    if (!childName.empty()) {
        // The name is resolved first among this morph's existing children and then in its morph
        // library. An unresolved name leaves the parameter as a value or a range.
        int32_t childIndex = -1;
        for (size_t i = 0; i < FChildMorphs.size() && childIndex < 0; ++i)
            if (SameText(FChildMorphs[i].Morph->Name(), childName))
                childIndex = static_cast<int32_t>(i);
        if (childIndex < 0) {
            TKovMorph* child = FMorphLib->Morph(FMorphLib->IndexOf(childName));
            if (child) {
                // A morph read from itself, directly or through its children, would never
                // finish being evaluated.
                if (child == this || child->IsDescendant(this))
                    throw KovException("[TKovMorph.AddDynamicParam]: Morph \"" + Name() +
                                       "\" can not read its value from morph \"" +
                                       std::string(childName) + "\", which depends on it");
                // The child is added only once; later parameters naming it find it in the loop
                // above and reuse its index.
                FChildMorphs.push_back({child, {}});
                childIndex = static_cast<int32_t>(FChildMorphs.size()) - 1;
            }
        }
        if (childIndex >= 0) {
            p.ChildIndex = childIndex;
            p.Kind = dkChildMorph;
            // EvaluateMorph re-evaluates children only when this count is non-zero.
            ++FChildBindingCount;
        }
    }
    FDynamicParams.push_back(p);
    return static_cast<int32_t>(FDynamicParams.size()) - 1;
}

void TKovMorph::ApplyByType(int32_t type, const TVector3& v, int32_t functionIndex,
                            int32_t paramIndex) {
    switch (type) {
        case dtPosition:
            return SetPosition(v);
        case dtRotation:
            return SetRotation(v);
        case dtScale:
            return SetScale(v);
        // X is taken as seconds and becomes a time offset in milliseconds. It is rounded, clamped
        // to the int32 range, and NaN counts as 0, so 1.5 gives 1500. The offset also reaches
        // every child.
        case dtStartTime: {
            double ms = std::nearbyint(static_cast<double>(v.X) * 1000.0);
            constexpr double lo = std::numeric_limits<int32_t>::min();
            constexpr double hi = std::numeric_limits<int32_t>::max();
            if (std::isnan(ms)) ms = 0;
            return SetTimeOffset(static_cast<int32_t>(ms < lo ? lo : (ms > hi ? hi : ms)));
        }
        case dtFunctionParam: {
            // A function index outside the list is ignored, as are unknown types below.
            if (functionIndex < 0 || functionIndex >= static_cast<int32_t>(FFunctions.size()))
                return;
            const float values[3] = {v.X, v.Y, v.Z};
            return FFunctions[static_cast<size_t>(functionIndex)]->SetParam(paramIndex, values);
        }
        default:
            return;
    }
}

void TKovMorph::ApplyValue(int32_t target, const TVector3& v, int32_t functionIndex,
                           int32_t paramIndex) {
    // A non-negative target names a stored dynamic parameter and applies it with that parameter's
    // own indexes. An index past the list is ignored.
    if (target >= 0) {
        if (target >= static_cast<int32_t>(FDynamicParams.size())) return;
        const TKovDynamicParam& p = FDynamicParams[static_cast<size_t>(target)];
        return ApplyByType(p.Type, v, p.FunctionIndex, p.ParamIndex);
    }
    // A negative target encodes a type as -type-1, so -1 means type 0. Targets below
    // kApplyFunctionParam are ignored.
    if (target >= kApplyFunctionParam) ApplyByType(-target - 1, v, functionIndex, paramIndex);
}

bool TKovMorph::Init() {
    if (!TKovBaseObject::Init()) return false;
    // The sum is taken in uint32, so large values wrap instead of overflowing a signed int.
    uint32_t now = static_cast<uint32_t>(FStartTime) + static_cast<uint32_t>(FTimeOffset) +
                   static_cast<uint32_t>(PathOffset);
    // Children are initialised first and sampled at this morph's current time, so every
    // dkChildMorph parameter below reads a fresh value.
    for (TChildMorph& child : FChildMorphs) {
        if (!child.Morph->Init()) return false;
        child.Value = child.Morph->EvaluateMorph(now);
    }
    for (const TKovDynamicParam& p : FDynamicParams) {
        TVector3 v = p.Min;
        if (p.Kind == dkRange) {
            // Each of the first FDim components gets its own random factor: with Min 0, Max 10 and
            // a draw of 0.25 the component becomes 2.5. dkValue applies Min as it is.
            for (int i = 0; i < FDim; ++i)
                v[i] = p.Min[i] + static_cast<float>(KovRandomFloat()) * (p.Max[i] - p.Min[i]);
        } else if (p.Kind == dkChildMorph) {
            v = FChildMorphs[static_cast<size_t>(p.ChildIndex)].Value;
        }
        ApplyByType(p.Type, v, p.FunctionIndex, p.ParamIndex);
    }
    return true;
}

TVector3 TKovMorph::EvaluateMorph(uint32_t time) {
    // Only when some parameter reads a child are the children evaluated at the same time, and
    // their values applied before this morph's own functions run.
    if (FChildBindingCount > 0) {
        for (TChildMorph& child : FChildMorphs) child.Value = child.Morph->EvaluateMorph(time);
        for (const TKovDynamicParam& p : FDynamicParams)
            if (p.Kind == dkChildMorph)
                ApplyByType(p.Type, FChildMorphs[static_cast<size_t>(p.ChildIndex)].Value,
                            p.FunctionIndex, p.ParamIndex);
    }
    // Unsigned arithmetic: the morph's own time wraps like the tick counter.
    uint32_t t = time + static_cast<uint32_t>(FTimeOffset) + static_cast<uint32_t>(PathOffset) -
                 static_cast<uint32_t>(FStartTime);
    const int dim = FDim;
    TVector3 sum;
    TVector3 value;
    for (TKovMorphFunc* f : FFunctions) {
        f->GetValue(t, value);
        // Each function adds Weight times its value, component by component.
        for (int i = 0; i < dim; ++i) sum[i] += f->Weight * value[i];
    }
    // The order is scale, then rotation, then translation, so Position is never scaled or rotated.
    if (HasScale)
        for (int i = 0; i < dim; ++i) sum[i] *= Scale[i];
    if (HasRotation) {
        // In 1D the rotation is the cosine of the angle used as a factor: Angle 0 keeps the value,
        // and π/2 makes it 0. 2D uses RotateVector with Angle, and 3D multiplies by the rotator's
        // matrix.
        if (dim == 1)
            sum.X *= std::cos(Angle);
        else if (dim == 2)
            sum = RotateVector(sum, {}, 2, Angle);
        else
            sum = PointTimesMatrix(sum, Matrix);
    }
    if (HasPosition)
        for (int i = 0; i < dim; ++i) sum[i] += Position[i];
    return sum;
}

TVector3 TKovMorph::EvaluateProjected(uint32_t time) {
    TVector3 v = EvaluateMorph(time);
    // A point in the camera's plane would divide by zero; it is taken as just in front of it.
    float depth = CameraDistance + v.Z;
    if (std::fabs(depth) < 1e-6f) depth = 1e-6f;
    // The factor is s = CameraDistance / (CameraDistance + z). Distance 500 with z 500 halves x
    // and y. Screen y is subtracted from CenterY because it is mirrored.
    float s = CameraDistance / depth;
    return {v.X * s + static_cast<float>(CenterX), static_cast<float>(CenterY) - v.Y * s, 0};
}

void TKovMorph::CollectInto(std::vector<TKovMorph*>& out) {
    // Children come first, recursively, and the morph itself last, so the root ends the list. A
    // child shared by two parents appears once for each parent.
    for (TChildMorph& child : FChildMorphs) child.Morph->CollectInto(out);
    out.push_back(this);
}

std::vector<TKovMorph*> TKovMorph::CollectMorphs() {
    std::vector<TKovMorph*> out;
    CollectInto(out);
    return out;
}
