#pragma once
// Morphs: animated vectors of 1 to 3 components, the weighted sum of morph functions at the
// morph's own time, then scaled, rotated and moved. Scale, rotation, position, start time and
// function parameters can be fixed, drawn from a range at Init, or read from child morphs at every
// evaluation.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "fx/Base.h"
#include "fx/MorphFunc.h"
#include "fx/Rotator.h"
#include "fx/Vectors.h"

class TKovMorph;
class TKovXMLTag;

class TKovMorphLib : public TKovStaticCollection {
  public:
    TKovMorphLib() { SetDefaultName(); }
    const char* ClassName() const override { return "TKovMorphLib"; }
    std::unique_ptr<TKovBaseObject> Create() const override;
    TKovMorph* Morph(int32_t index) const;
};

// The process-wide libraries that morphs use unless an effect gives them its own.
TKovMorphFuncLib& GlobalFunctionsLibrary();
TKovMorphLib& GlobalMorphsLibrary();

// What a dynamic parameter sets.
enum TKovDynamicParamType : int32_t {
    dtPosition = 0,
    dtRotation = 1,
    dtScale = 2,
    dtStartTime = 3,
    dtFunctionParam = 4
};
// Where its value comes from.
enum TKovDynamicParamKind : uint8_t { dkValue = 0, dkRange = 1, dkChildMorph = 2 };

// Targets of ApplyValue below 0; a target of 0 or more names a dynamic parameter record.
inline constexpr int32_t kApplyPosition = -1;
inline constexpr int32_t kApplyRotation = -2;
inline constexpr int32_t kApplyScale = -3;
inline constexpr int32_t kApplyStartTime = -4;
inline constexpr int32_t kApplyFunctionParam = -5;

struct TKovDynamicParam {
    int32_t Type = dtPosition;
    int32_t FunctionIndex = 0;  // for function parameters
    int32_t ParamIndex = 0;
    uint8_t Kind = dkValue;
    int32_t ChildIndex = -1;  // into ChildMorphs, -1 when none
    TVector3 Min, Max;
};
using TKovDynamicParams = std::vector<TKovDynamicParam>;

struct TChildMorph {
    TKovMorph* Morph = nullptr;  // a member of the morph library, not owned
    TVector3 Value;              // its value at the last evaluation
};
using TChildMorphs = std::vector<TChildMorph>;

using TKovMorphFuncs = std::vector<TKovMorphFunc*>;

class TKovMorph : public TKovBaseObject {
  public:
    TKovMorph();
    // Without libraries the process-wide ones are used.
    TKovMorph(std::string_view name, int dim, TKovMorphFuncLib* functionLib = nullptr,
              TKovMorphLib* morphLib = nullptr);
    ~TKovMorph() override;

    const char* ClassName() const override { return "TKovMorph"; }
    std::unique_ptr<TKovBaseObject> Create() const override;
    bool Assign(const TKovBaseObject* source) override;
    // Initialises and evaluates the child morphs, then applies every dynamic parameter: fixed
    // values, a fresh draw from each range, the children's values.
    bool Init() override;

    uint8_t Dim() const { return FDim; }
    // Ignored unless 1..3 and new; 3 resets the rotator to run-time rotations about X, Y, Z.
    void SetDim(int dim);
    int32_t StartTime() const { return FStartTime; }
    int32_t TimeOffset() const { return FTimeOffset; }
    // Both pass the value on to every child morph.
    void SetStartTime(int32_t t);
    void SetTimeOffset(int32_t t);
    int32_t PathOffset = 0;  // ms, set per particle

    TKovMorphFuncLib* FunctionLib() const { return FFunctionLib; }
    TKovMorphLib* MorphLib() const { return FMorphLib; }
    void SetLibraries(TKovMorphFuncLib* functionLib, TKovMorphLib* morphLib);
    // Moves a copied morph over to the copies of its libraries (a copied effect): borrowed
    // functions and child morphs that are members of the old libraries become the members at the
    // same index of the new ones, so the copy never touches the original's objects.
    void Rebind(const TKovMorphFuncLib& oldFunctions, TKovMorphFuncLib* newFunctions,
                const TKovMorphLib& oldMorphs, TKovMorphLib* newMorphs);

    // Appending a function whose Dim differs from the morph's is refused (-1).
    // Borrowed: the caller or a library keeps it alive as long as the morph.
    int32_t AddFunction(TKovMorphFunc* f);
    // Owned: freed with the morph.
    int32_t AddFunction(std::unique_ptr<TKovMorphFunc> f);
    // From the function library, borrowed or as an owned copy; -1 for an unknown name.
    int32_t AddFunction(std::string_view name, bool clone);
    int32_t IndexOfFunction(std::string_view name) const;
    const TKovMorphFuncs& Functions() const { return FFunctions; }

    // Screen projection of 3-dimensional morphs.
    int32_t CenterX = 400;
    int32_t CenterY = 300;
    float CameraDistance = 720;

    TVector3 Scale{1, 1, 1};
    TVector3 Position;
    float Angle = 0;  // rotation of 1- and 2-dimensional morphs
    TMatrix4 Matrix;  // rotation of 3-dimensional morphs
    TKovRotator Rotator;
    bool HasScale = false;
    bool HasRotation = false;
    bool HasPosition = false;

    void SetPosition(const TVector3& v);
    void SetScale(const TVector3& v);
    void SetRotation(const TVector3& v);
    // Only in 3 dimensions.
    void SetRotationPattern(std::string_view text);

    const TChildMorphs& ChildMorphs() const { return FChildMorphs; }
    const TKovDynamicParams& DynamicParams() const { return FDynamicParams; }
    int32_t ChildBindingCount() const { return FChildBindingCount; }
    // Answers the index of the record with this type, function and parameter, appending one when
    // there is none: a fixed value when max equals min, else a range; bound to the child morph of
    // that name (from the morph library) when there is one. Throws when the child would make the
    // morph its own descendant.
    int32_t AddDynamicParam(int32_t type, const TVector3& min, int32_t paramIndex = 0,
                            int32_t functionIndex = 0, std::string_view childName = {},
                            const TVector3& max = {});
    // Applies a value now: a target below 0 as the kApply constants (with the function and
    // parameter for kApplyFunctionParam), a target of 0 or more as that record's type.
    void ApplyValue(int32_t target, const TVector3& v, int32_t functionIndex = 0,
                    int32_t paramIndex = 0);

    // The value at time ms; the components from Dim on are 0.
    TVector3 EvaluateMorph(uint32_t time);
    // A 3-dimensional value projected onto the screen (x, y).
    TVector3 EvaluateProjected(uint32_t time);
    // All child morphs depth first (children of a child before the child), then this one.
    std::vector<TKovMorph*> CollectMorphs();

    // Loading from an effect file: the children of <Functions> and <Properties>.
    void AddFuncByTag(const TKovXMLTag& tag);
    void AddParamByTag(const TKovXMLTag& tag);

  private:
    uint8_t FDim = 2;
    int32_t FStartTime = 0;
    int32_t FTimeOffset = 0;
    TKovMorphFuncLib* FFunctionLib;
    TKovMorphLib* FMorphLib;
    TKovMorphFuncs FFunctions;
    std::vector<std::unique_ptr<TKovMorphFunc>> FOwnedFunctions;
    TChildMorphs FChildMorphs;
    TKovDynamicParams FDynamicParams;
    int32_t FChildBindingCount = 0;

    void ApplyByType(int32_t type, const TVector3& v, int32_t functionIndex, int32_t paramIndex);
    bool IsDescendant(const TKovMorph* morph) const;
    void CollectInto(std::vector<TKovMorph*>& out);
    // A property text: a morph's name, a range "(min)..(max)" or a vector.
    void ApplyProperty(int32_t type, int32_t functionIndex, int32_t paramIndex,
                       std::string_view text);
};

// Puts a morph into a library unless one of that name is there already (that one's index is
// answered and m is freed). Throws without either.
int32_t AddMorphToLib(TKovMorphLib* lib, std::unique_ptr<TKovMorph> m);

// A function from a <Function> tag; none for a tag of another name. Throws for a missing or bad
// "Dim" or "Type" and for malformed values, naming the function.
std::unique_ptr<TKovMorphFunc> CreateMorphFuncByTag(const TKovXMLTag& tag);
// A morph from a <Morph> tag using these libraries; none for a tag of another name.
std::unique_ptr<TKovMorph> CreateMorphByTag(const TKovXMLTag& tag, TKovMorphFuncLib* functionLib,
                                            TKovMorphLib* morphLib);
