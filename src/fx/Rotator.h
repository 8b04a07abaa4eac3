#pragma once
// A chain of rotations about the base axes, each optionally moved, whose angles are fixed or set
// at run time. Written as a rotation pattern such as "Z[1]; (0, 0, 100); X=0.5".
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "fx/Base.h"
#include "fx/Vectors.h"

struct TKovRotationItem {
    char Axis = 'X';         // X, Y or Z in either case
    float Angle = 0;         // radians
    uint8_t ParamIndex = 0;  // 0 a fixed angle, 1..3 the run-time angle of that number
    TVector3 Translation;    // applied after this item's rotation
    TMatrix4 Product;        // the items' matrices up to and including this one
};
using TKovRotationItems = std::vector<TKovRotationItem>;

class TKovRotator : public TKovBaseObject {
  public:
    TKovRotator();

    TKovRotationItems Items;
    // The product of the item matrices in order; the first item acts first on a row vector.
    TMatrix4 Total;

    const char* ClassName() const override { return "TKovRotator"; }
    std::unique_ptr<TKovBaseObject> Create() const override;
    bool Assign(const TKovBaseObject* source) override;

    // Throws for an axis other than X, Y or Z.
    void AddItem(char axis, uint8_t paramIndex, const TVector3& translation, float angle);
    void Clear();
    // Parts separated by ";": a vector in parentheses sets the translation of the items after it;
    // otherwise an axis letter, an optional run-time index "[n]" (1..3) and an optional fixed
    // angle "=radians". Throws for a bad axis, index, vector or number.
    void SetRotationPattern(std::string_view text);
    // Run-time item n takes values[n - 1] when n <= values.size().
    void SetParams(std::span<const float> values);

  private:
    // Recomputes the products from item first on.
    void UpdateFrom(size_t first);
};
