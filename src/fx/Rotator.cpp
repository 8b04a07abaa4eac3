/*
 * Keeps the rotation chain and its cached matrices in step. Each item's Product is the running
 * product of the item matrices up to and including that item, and Total is the last one. So every
 * change to an item's angle, or to the list, must be followed by UpdateFrom from the first changed
 * item. SetRotationPattern clears the list and rebuilds it from text through AddItem, and
 * SetParams rewrites the angles of run-time items from a span of values.
 */
#include "fx/Rotator.h"

#include <string>

#include "data/KovLog.h"
#include "data/KovStrings.h"

TKovRotator::TKovRotator() : Total(IdentityMatrix4()) {
    SetDefaultName();
}

std::unique_ptr<TKovBaseObject> TKovRotator::Create() const {
    return std::make_unique<TKovRotator>();
}

bool TKovRotator::Assign(const TKovBaseObject* source) {
    if (!TKovBaseObject::Assign(source)) return false;
    auto* other = dynamic_cast<const TKovRotator*>(source);
    if (!other) return false;
    Items = other->Items;
    Total = other->Total;
    return true;
}

void TKovRotator::AddItem(char axis, uint8_t paramIndex, const TVector3& translation, float angle) {
    switch (axis) {
        case 'X':
        case 'Y':
        case 'Z':
        case 'x':
        case 'y':
        case 'z':
            break;
        default:
            throw KovException("[TKovRotator.AddItem]: Invalid base axis value \"" +
                               std::string(1, axis) + "\"");
    }
    TKovRotationItem item;
    item.Axis = axis;
    item.Angle = angle;
    item.ParamIndex = paramIndex;
    item.Translation = translation;
    Items.push_back(item);
    // Only the new item's product is computed, since the earlier products do not depend on it.
    UpdateFrom(Items.size() - 1);
}

void TKovRotator::Clear() {
    Items.clear();
    Total = IdentityMatrix4();
}

void TKovRotator::UpdateFrom(size_t first) {
    for (size_t i = first; i < Items.size(); ++i) {
        TKovRotationItem& item = Items[i];
        TMatrix4 m = AxisMatrix(item.Axis, item.Angle, item.Translation);
        // Products accumulate left to right, Product[i] = Product[i-1] * M[i]; with row vectors,
        // as in PointTimesMatrix, the first item's rotation and translation act first.
        item.Product = i == 0 ? m : MatrixMultiply(Items[i - 1].Product, m);
    }
    // An empty chain leaves Total as the identity.
    Total = Items.empty() ? IdentityMatrix4() : Items.back().Product;
}

void TKovRotator::SetRotationPattern(std::string_view text) {
    // The list is cleared first, so items from parts before one that throws remain in it.
    Clear();
    std::string pattern(text);
    // Line breaks and tabs become spaces so that a pattern may span several lines.
    for (char& c : pattern)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    // The translation carries over to every later item until the next vector part.
    TVector3 translation;
    std::string_view rest = pattern;
    while (true) {
        size_t semicolon = rest.find(';');
        std::string_view part = TrimView(rest.substr(0, semicolon));
        if (!part.empty()) {
            if (part.find('(') != std::string_view::npos) {
                translation = StrToVect(part);
            } else {
                uint8_t paramIndex = 0;
                float angle = 0;
                // The search starts after the axis letter.
                size_t open = part.find('[', 1);
                if (open != std::string_view::npos) {
                    size_t close = part.find(']', open + 1);
                    // Without a closing bracket, the rest of the part is taken. Only a single
                    // digit from 1 to 3 passes, so "[12]" or "[0]" throws.
                    std::string_view digits = TrimView(part.substr(
                        open + 1, close == std::string_view::npos ? close : close - open - 1));
                    if (digits.size() != 1 || digits[0] < '1' || digits[0] > '3')
                        throw KovException(
                            "[TKovRotator.SetRotationPattern]: Invalid rotation pattern parameter "
                            "index");
                    paramIndex = static_cast<uint8_t>(digits[0] - '0');
                }
                size_t equals = part.find('=', 1);
                if (equals != std::string_view::npos) {
                    std::string_view number = part.substr(equals + 1);
                    // The number stops at a "[", so both "X[2]=0.5" and "X=0.5[2]" read 0.5.
                    number = number.substr(0, number.find('['));
                    angle = StrToSingle(number);
                }
                // The first character is taken as the axis; AddItem throws for anything but X, Y
                // or Z.
                AddItem(part[0], paramIndex, translation, angle);
            }
        }
        if (semicolon == std::string_view::npos) break;
        rest.remove_prefix(semicolon + 1);
    }
}

void TKovRotator::SetParams(std::span<const float> values) {
    size_t first = Items.size();
    for (size_t i = 0; i < Items.size(); ++i) {
        TKovRotationItem& item = Items[i];
        // Fixed items, and items whose index exceeds the span, keep their angle; with two values,
        // an item marked [3] is left untouched.
        if (item.ParamIndex == 0 || item.ParamIndex > values.size()) continue;
        item.Angle = values[item.ParamIndex - 1u];
        if (first == Items.size()) first = i;
    }
    // Products are rebuilt from the earliest changed item only, and not at all when nothing
    // changed.
    if (first < Items.size()) UpdateFrom(first);
}
