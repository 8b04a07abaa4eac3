#pragma once
// Morph functions: a time in milliseconds to a vector of 1 to 3 components. Morphs add up
// weighted morph functions; libraries hold the functions of an effect by name.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "fx/Base.h"
#include "fx/PeriodicExpression.h"
#include "fx/Vectors.h"

class TKovMorphFunc : public TKovBaseObject {
  public:
    TKovMorphFunc() { SetDefaultName(); }

    uint8_t Dim = 2;    // 1..3
    uint8_t Owned = 1;  // 0 once the function belongs to a library and morphs only borrow it
    float Weight = 1.0f;

    const char* ClassName() const override { return "TKovMorphFunc"; }
    std::unique_ptr<TKovBaseObject> Create() const override = 0;
    bool Assign(const TKovBaseObject* source) override;

    // A parameter name to its index; the base knows "Weight" (0) and throws for anything else.
    virtual int32_t GetParamIdx(std::string_view name) const;
    // Sets a parameter from values; the base takes index 0 (Weight) and throws otherwise.
    virtual void SetParam(int32_t index, std::span<const float> values);
    void SetParamByName(std::string_view name, std::span<const float> values) {
        SetParam(GetParamIdx(name), values);
    }
    // The value at time ms: the first Dim components set, the rest 0.
    virtual void GetValue(uint32_t time, TVector3& value) const = 0;
    // Dim clamped to 1..3.
    void SetDim(int dim);

  protected:
    [[noreturn]] void ThrowInvalidParamName(std::string_view name) const;
    [[noreturn]] void ThrowInvalidParamIndex(int32_t index) const;
    // Copies up to Dim values into v, component by component.
    void CopyValues(std::span<const float> values, TVector3& v) const;
};

class TKovConstantFunc : public TKovMorphFunc {
  public:
    TKovConstantFunc() { SetDefaultName(); }

    TVector3 Value;

    const char* ClassName() const override { return "TKovConstantFunc"; }
    std::unique_ptr<TKovBaseObject> Create() const override;
    bool Assign(const TKovBaseObject* source) override;
    int32_t GetParamIdx(std::string_view name) const override;
    void SetParam(int32_t index, std::span<const float> values) override;
    void GetValue(uint32_t time, TVector3& value) const override;
};

class TKovPeriodicFunc : public TKovMorphFunc {
  public:
    TKovPeriodicFunc();

    PeriodicTerm Terms[3];

    const char* ClassName() const override { return "TKovPeriodicFunc"; }
    std::unique_ptr<TKovBaseObject> Create() const override;
    bool Assign(const TKovBaseObject* source) override;
    int32_t GetParamIdx(std::string_view name) const override;
    void SetParam(int32_t index, std::span<const float> values) override;
    void GetValue(uint32_t time, TVector3& value) const override;
    // Replaces the term of one component (0..2) by the parsed expression.
    void SetExpression(int component, std::string_view text);
};

// Position P + t * (V + t * A) with t in seconds; the acceleration is not halved.
class TKovParabolicFunc : public TKovMorphFunc {
  public:
    TKovParabolicFunc() { SetDefaultName(); }

    TVector3 P, V, A;

    const char* ClassName() const override { return "TKovParabolicFunc"; }
    std::unique_ptr<TKovBaseObject> Create() const override;
    bool Assign(const TKovBaseObject* source) override;
    int32_t GetParamIdx(std::string_view name) const override;
    void SetParam(int32_t index, std::span<const float> values) override;
    void GetValue(uint32_t time, TVector3& value) const override;
};

class TKovMorphFuncLib : public TKovStaticCollection {
  public:
    TKovMorphFuncLib() { SetDefaultName(); }
    const char* ClassName() const override { return "TKovMorphFuncLib"; }
    std::unique_ptr<TKovBaseObject> Create() const override;
    TKovMorphFunc* Func(int32_t index) const {
        return dynamic_cast<TKovMorphFunc*>(GetItem(index));
    }
};

// Puts a function into a library unless one of that name is there already (that one's index is
// answered and f is freed); the library's members are marked not owned. Throws without either.
int32_t AddFuncToLib(TKovMorphFuncLib* lib, std::unique_ptr<TKovMorphFunc> f);
