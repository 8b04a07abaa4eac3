// Morph functions and morphs from the <Function> and <Morph> tags of effect files.
#include <exception>
#include <string>

#include "data/KovLog.h"
#include "data/KovParser.h"
#include "fx/Morph.h"
#include "fx/PiecewiseFunc.h"

namespace {
// Errors of the routines a loader calls (numbers, vectors, expressions) do not know which object
// was being read: the loader puts that in front.
template <class F>
void WithContext(const std::string& context, F&& body) {
    // Any std::exception from body is rethrown as a KovException with the context in front, so the
    // message says which object was being loaded.
    try {
        body();
    } catch (const std::exception& e) {
        throw KovException(context + ": " + e.what());
    }
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A "Dim" attribute: 1, 2 or 3.
int ReadDim(const std::string& text, const std::string& context) {
    int32_t dim = 0;
    WithContext(context, [&] { dim = StrToInt32(text); });
    // Parse errors have already been wrapped with the context; this check catches numbers that
    // parse but are out of range.
    if (dim < 1 || dim > 3)
        throw KovException(context + ": \"Dim\" attribute value " + Quoted(text) +
                           " is not 1, 2 or 3");
    return dim;
}
}  // namespace

std::unique_ptr<TKovMorphFunc> CreateMorphFuncByTag(const TKovXMLTag& tag) {
    // A tag of another name yields null rather than an error, so callers can skip it.
    if (tag.Name != "Function") return nullptr;
    const TKovParserAttribute* nameAttr = tag.FindAttribute("Name");
    // The name is optional; without one the function gets an empty name.
    std::string name = nameAttr ? nameAttr->Value : std::string();
    const TKovParserAttribute* dimAttr = tag.FindAttribute("Dim");
    if (!dimAttr)
        throw KovException("[CreateMorphFuncByTag]: <Function> tag has no \"Dim\" attribute");
    const TKovParserAttribute* typeAttr = tag.FindAttribute("Type");
    if (!typeAttr)
        throw KovException("[CreateMorphFuncByTag]: <Function> tag has no \"Type\" attribute");
    const std::string& type = typeAttr->Value;
    std::unique_ptr<TKovMorphFunc> f;
    // The type is checked before Dim, so a tag with an unknown type fails for its type even when
    // its Dim is also bad.
    if (type == "constant")
        f = std::make_unique<TKovConstantFunc>();
    else if (type == "piecewise")
        f = std::make_unique<TKovPiecewiseFunc>();
    else if (type == "periodic")
        f = std::make_unique<TKovPeriodicFunc>();
    else if (type == "parabolic")
        f = std::make_unique<TKovParabolicFunc>();
    else
        throw KovException(
            "[CreateMorphFuncByTag]: Invalid <Function> tag \"Type\" attribute value");
    std::string context = "[CreateMorphFuncByTag]: Function " + Quoted(name);
    f->SetName(name);
    // Dim is set before any child is read, so the values read below are taken against the final
    // dimension.
    f->SetDim(ReadDim(dimAttr->Value, context));

    for (const auto& child : tag.Tags) {
        const std::string& childName = child->Name;
        const std::string& text = child->Value;
        // Child tags that don't belong to the function's kind are ignored silently; only errors
        // raised while parsing a recognised child are reported, with the child's name in the
        // context.
        WithContext(context + " <" + childName + ">", [&] {
            if (auto* constant = dynamic_cast<TKovConstantFunc*>(f.get())) {
                if (childName == "Value") constant->Value = StrToVect(text);
            } else if (auto* path = dynamic_cast<TKovPiecewiseFunc*>(f.get())) {
                if (childName == "Script") path->RunScript(text);
            } else if (auto* periodic = dynamic_cast<TKovPeriodicFunc*>(f.get())) {
                if (childName == "XParam") periodic->SetExpression(0, text);
                if (childName == "YParam") periodic->SetExpression(1, text);
                if (childName == "ZParam") periodic->SetExpression(2, text);
            } else if (auto* parabola = dynamic_cast<TKovParabolicFunc*>(f.get())) {
                if (childName == "StartPosition") parabola->P = StrToVect(text);
                if (childName == "StartVelocity") parabola->V = StrToVect(text);
                if (childName == "Acceleration") parabola->A = StrToVect(text);
            }
        });
    }
    return f;
}

std::unique_ptr<TKovMorph> CreateMorphByTag(const TKovXMLTag& tag, TKovMorphFuncLib* functionLib,
                                            TKovMorphLib* morphLib) {
    // Like CreateMorphFuncByTag, another tag name yields null rather than throwing.
    if (tag.Name != "Morph") return nullptr;
    const TKovParserAttribute* nameAttr = tag.FindAttribute("Name");
    if (!nameAttr) throw KovException("[CreateMorphByTag]: <Morph> tag has no \"Name\" attribute");
    const TKovParserAttribute* dimAttr = tag.FindAttribute("Dim");
    if (!dimAttr) throw KovException("[CreateMorphByTag]: <Morph> tag has no \"Dim\" attribute");
    std::string context = "[CreateMorphByTag]: Morph " + Quoted(nameAttr->Value);
    int dim = ReadDim(dimAttr->Value, context);
    int32_t startTime = 0;
    // StartTime is optional and defaults to 0.
    if (const TKovParserAttribute* start = tag.FindAttribute("StartTime"))
        WithContext(context + " \"StartTime\" attribute",
                    [&] { startTime = StrToInt32(start->Value); });

    auto morph = std::make_unique<TKovMorph>(nameAttr->Value, dim, functionLib, morphLib);
    // Set before any child is read, and passed on to child morphs as they are bound.
    morph->SetStartTime(startTime);
    // Children are handled in document order: a function property in <Properties> is looked up
    // among the functions added so far, so it must follow the <Functions> that add them. Other
    // child tags are ignored.
    for (const auto& child : tag.Tags) {
        if (child->Name == "Functions")
            for (const auto& f : child->Tags) morph->AddFuncByTag(*f);
        else if (child->Name == "Properties")
            for (const auto& p : child->Tags) morph->AddParamByTag(*p);
    }
    return morph;
}

void TKovMorph::AddFuncByTag(const TKovXMLTag& tag) {
    if (tag.Name != "Function")
        throw KovException(
            "[TKovMorph.AddFuncByTag]: <Functions> tag contains invalid child tag <" + tag.Name +
            ">");
    const TKovParserAttribute* nameAttr = tag.FindAttribute("Name");
    if (!nameAttr)
        throw KovException("[TKovMorph.AddFuncByTag]: <Function> tag has no \"Name\" attribute");
    // Cloning happens only when the value is exactly "true"; any other value, or no attribute,
    // borrows the library's function.
    const TKovParserAttribute* clone = tag.FindAttribute("Clone");
    int32_t index = AddFunction(nameAttr->Value, clone && clone->Value == "true");
    // The morph goes on without it, as the engine always did; but a misspelt name would otherwise
    // leave an effect that silently stands still.
    if (index < 0)
        WriteLog("[TKovMorph.AddFuncByTag]: Morph " + Quoted(Name()) + " has no function " +
                 Quoted(nameAttr->Value) + ": there is none of that name and dimension");
    const TKovParserAttribute* weight = tag.FindAttribute("Weight");
    // AddFunction answers the function's index in FFunctions, so the weight goes to the entry that
    // was just added.
    if (weight && index >= 0)
        WithContext(
            "[TKovMorph.AddFuncByTag]: Morph " + Quoted(Name()) + " function " +
                Quoted(nameAttr->Value) + " \"Weight\" attribute",
            [&] { FFunctions[static_cast<size_t>(index)]->Weight = StrToSingle(weight->Value); });
}

void TKovMorph::AddParamByTag(const TKovXMLTag& tag) {
    if (tag.Name != "Property")
        throw KovException("[TKovMorph.AddParamByTag]: Morph + " + Quoted(Name()) +
                           " <Properties> tag contains invalid tag " + Quoted(tag.Name));
    const TKovParserAttribute* nameAttr = tag.FindAttribute("Name");
    if (!nameAttr)
        throw KovException("[TKovMorph.AddParamByTag]: <Property> tag has no \"Name\" attribute");
    const std::string& name = nameAttr->Value;
    const std::string& text = tag.Value;
    std::string context =
        "[TKovMorph.AddParamByTag]: Morph " + Quoted(Name()) + " property " + Quoted(name);

    // The position in this table equals the TKovDynamicParamType value, so the loop passes a
    // matching name's index on as its type.
    static constexpr const char* kTypeNames[] = {"Position", "Rotation", "Scale", "StartTime"};
    for (int32_t type = dtPosition; type <= dtStartTime; ++type)
        if (name == kTypeNames[type])
            return WithContext(context, [&] { ApplyProperty(type, 0, 0, text); });

    if (name == "RotationPattern") return WithContext(context, [&] { SetRotationPattern(text); });
    // The projection centre is half the viewport, so a width of 800 gives CenterX 400.
    if (name == "ViewportWidth")
        return WithContext(context, [&] { CenterX = StrToInt32(text) / 2; });
    if (name == "ViewportHeight")
        return WithContext(context, [&] { CenterY = StrToInt32(text) / 2; });
    if (name == "CameraDistance")
        return WithContext(context, [&] { CameraDistance = StrToSingle(text); });

    // Any other name must have the form "Function.parameter"; the split is at the first dot, and
    // an empty function part is refused.
    size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0)
        throw KovException(
            "[TKovMorph.AddParamByTag]: <Property> tag \"Name\" attribute has invalid value " +
            Quoted(name));
    std::string functionName = name.substr(0, dot);
    int32_t functionIndex = IndexOfFunction(functionName);
    if (functionIndex < 0)
        throw KovException(
            "[TKovMorph.AddParamByTag]: <Property> tag \"Name\" attribute value contains unknown "
            "Function name " +
            Quoted(functionName));
    WithContext(context, [&] {
        // An unknown parameter name throws from GetParamIdx and is reported with this property's
        // context; "Weight" answers 0 for every kind.
        int32_t paramIndex =
            FFunctions[static_cast<size_t>(functionIndex)]->GetParamIdx(name.substr(dot + 1));
        ApplyProperty(dtFunctionParam, functionIndex, paramIndex, text);
    });
}

void TKovMorph::ApplyProperty(int32_t type, int32_t functionIndex, int32_t paramIndex,
                              std::string_view text) {
    // Surrounding whitespace is trimmed first, so a padded morph name still matches and a padded
    // range still splits.
    std::string_view value = TrimView(text);
    // Another morph's name binds the parameter to that morph's value.
    if (!value.empty() && FMorphLib->IndexOf(value) >= 0) {
        AddDynamicParam(type, {}, paramIndex, functionIndex, value, {});
        return;
    }
    // The ".." is searched for only from index 3 on: "(0)..(5)" finds it at 3, giving min "(0)"
    // and max "(5)". A value of 3 characters or fewer is always read as a single vector.
    size_t range = value.size() > 3 ? value.find("..", 3) : std::string_view::npos;
    if (range != std::string_view::npos) {
        AddDynamicParam(type, StrToVect(value.substr(0, range)), paramIndex, functionIndex, {},
                        StrToVect(value.substr(range + 2)));
        return;
    }
    TVector3 v = StrToVect(value);
    // All zeros leaves the defaults.
    if (v.X != 0 || v.Y != 0 || v.Z != 0) ApplyValue(-1 - type, v, functionIndex, paramIndex);
}
