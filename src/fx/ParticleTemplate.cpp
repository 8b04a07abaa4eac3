// Particle templates: the <Particle> tag of an effect file and the parameters it lists.
#include <algorithm>
#include <exception>
#include <functional>
#include <string>

#include "data/KovLog.h"
#include "data/KovParser.h"
#include "data/KovStrings.h"
#include "fx/Particles.h"

namespace {
// Prefix of every message thrown from this file. ReadInitMorphs and ReadInitProperty are reached
// only through AddParamTypeByTag, so they carry the same prefix.
const std::string kWhere = "[TKovParticleTemplate.AddParamTypeByTag]: ";

[[noreturn]] void Fail(const std::string& message) {
    throw KovException(kWhere + message);
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Errors of the routines a reader calls (numbers, vectors) do not know where they were read.
template <class F>
void WithContext(const std::string& context, F&& body) {
    // Any std::exception from body is rethrown as a KovException that puts kWhere and the context
    // before the original text, e.g. "...Parameter "Size" "Dim" attribute: " followed by the
    // parser's message.
    try {
        body();
    } catch (const std::exception& e) {
        throw KovException(kWhere + context + ": " + e.what());
    }
}

// Returns the first tree entry whose name matches, compared with SameText like the other name
// lookups here, or -1.
int32_t IndexInTree(const std::vector<TKovMorph*>& tree, std::string_view name) {
    for (size_t i = 0; i < tree.size(); ++i)
        if (SameText(tree[i]->Name(), name)) return static_cast<int32_t>(i);
    return -1;
}

// The index of the morph's first dynamic parameter of this kind, or -1.
int32_t OwnDynamicParam(const TKovMorph& morph, int32_t type, int32_t functionIndex,
                        int32_t paramIndex) {
    // Only dtFunctionParam entries must also match the function and parameter indexes; every other
    // kind matches on its type alone.
    const TKovDynamicParams& params = morph.DynamicParams();
    for (size_t i = 0; i < params.size(); ++i) {
        const TKovDynamicParam& p = params[i];
        if (p.Type != type) continue;
        if (type == dtFunctionParam &&
            (p.FunctionIndex != functionIndex || p.ParamIndex != paramIndex))
            continue;
        return static_cast<int32_t>(i);
    }
    return -1;
}
}  // namespace

// These six calls make the indexes 0 to 5 agree with ppPosition to ppSize, which the particle's
// drawing getters read by index.
TKovParticleTemplate::TKovParticleTemplate() {
    SetDefaultName();
    AddParamType("Position", 2);
    AddParamType("Alpha", 1);
    AddParamType("Color", 3);
    AddParamType("ColorValue", 1);
    AddParamType("Frame", 1);
    AddParamType("Size", 2);
}

TKovParticleTemplate::~TKovParticleTemplate() = default;

// A fresh default template, not a copy of this one.
std::unique_ptr<TKovBaseObject> TKovParticleTemplate::Create() const {
    return std::make_unique<TKovParticleTemplate>();
}

std::unique_ptr<TKovBaseObject> TKovParticleTemplateLib::Create() const {
    return std::make_unique<TKovParticleTemplateLib>();
}

// Builds the new list aside and replaces ParamTypes only at the end, so a failing private morph
// copy returns false with this template unchanged. The copied MorphTree pointers still point into
// the source effect's morphs until RebindTo.
bool TKovParticleTemplate::Assign(const TKovBaseObject* source) {
    if (!TKovBaseObject::Assign(source)) return false;
    auto* other = dynamic_cast<const TKovParticleTemplate*>(source);
    if (!other) return false;
    if (other == this) return true;
    TKovParticleParamTypes types;
    for (const TKovParticleParamType& from : other->ParamTypes) {
        TKovParticleParamType& to = types.emplace_back();
        to.Name = from.Name;
        to.Dim = from.Dim;
        to.MorphIndex = from.MorphIndex;
        to.ClonedMorph = from.ClonedMorph;
        to.HasLiveRange = from.HasLiveRange;
        to.LiveMin = from.LiveMin;
        to.LiveMax = from.LiveMax;
        to.MorphTree = from.MorphTree;
        for (const TMorphInit& init : from.InitMorphs) {
            TMorphInit& copy = to.InitMorphs.emplace_back();
            copy.MorphIndex = init.MorphIndex;
            copy.InTree = init.InTree;
            copy.Properties = init.Properties;
            // The unique_ptr cannot be copied, so each private morph is duplicated through its own
            // Assign.
            if (init.PrivateMorph) {
                copy.PrivateMorph = std::make_unique<TKovMorph>();
                if (!copy.PrivateMorph->Assign(init.PrivateMorph.get())) return false;
            }
        }
    }
    ParamTypes = std::move(types);
    Effect = other->Effect;
    return true;
}

void TKovParticleTemplate::RebindTo(TKovParticleEffect* effect,
                                    const TKovMorphFuncLib& oldFunctions,
                                    const TKovMorphLib& oldMorphs) {
    // A null effect clears every morph tree and leaves the private morphs bound to their old
    // libraries.
    Effect = effect;
    for (TKovParticleParamType& param : ParamTypes) {
        // The same MorphIndex is looked up in the new effect, so its library must list morphs in
        // the old order.
        TKovMorph* morph = effect ? effect->Morph(param.MorphIndex) : nullptr;
        param.MorphTree = morph ? morph->CollectMorphs() : std::vector<TKovMorph*>();
        for (TMorphInit& init : param.InitMorphs)
            if (init.PrivateMorph && effect)
                init.PrivateMorph->Rebind(oldFunctions, &effect->FunctionLib(), oldMorphs,
                                          &effect->MorphLib());
    }
}

bool TKovParticleTemplate::Init() {
    if (!TKovBaseObject::Init()) return false;
    // Without an effect the private morphs start at 0.
    uint32_t start = Effect ? Effect->StartTime() : 0;
    for (TKovParticleParamType& param : ParamTypes)
        for (TMorphInit& init : param.InitMorphs) {
            if (!init.PrivateMorph) continue;
            init.PrivateMorph->SetStartTime(static_cast<int32_t>(start));
            // Stops at the first private morph that fails; the ones before it stay initialised.
            if (!init.PrivateMorph->Init()) return false;
        }
    return true;
}

int32_t TKovParticleTemplate::IndexOfParam(std::string_view name) const {
    for (size_t i = 0; i < ParamTypes.size(); ++i)
        if (SameText(ParamTypes[i].Name, name)) return static_cast<int32_t>(i);
    return -1;
}

// A name already present, case aside, reuses that slot. Its spelling, dimension, morph and live
// range are reset, but its InitMorphs are kept. For example, ("size", 5) on a new template returns
// 5 with Name "size" and Dim 3.
int32_t TKovParticleTemplate::AddParamType(std::string_view name, int dim) {
    int32_t index = IndexOfParam(name);
    if (index < 0) {
        ParamTypes.emplace_back();
        index = static_cast<int32_t>(ParamTypes.size()) - 1;
    }
    TKovParticleParamType& param = ParamTypes[static_cast<size_t>(index)];
    // Names longer than kMaxObjectName are cut to that length.
    param.Name.assign(name.substr(0, kMaxObjectName));
    param.Dim = static_cast<uint8_t>(std::clamp(dim, 1, 3));
    param.MorphIndex = -1;
    param.ClonedMorph = false;
    param.HasLiveRange = false;
    param.LiveMin = param.LiveMax = TVector3{};
    param.MorphTree.clear();
    return index;
}

void TKovParticleTemplate::AddParamTypeByTag(const TKovXMLTag& tag) {
    if (tag.Name != "Parameter") Fail("<Particle> tag contains invalid tag " + Quoted(tag.Name));
    const TKovParserAttribute* nameAttr = tag.FindAttribute("Name");
    if (!nameAttr) Fail("<Parameter> tag has no \"Name\" attribute");
    const TKovParserAttribute* dimAttr = tag.FindAttribute("Dim");
    if (!dimAttr) Fail("<Parameter> tag has no \"Dim\" attribute");
    const std::string context = "Parameter " + Quoted(nameAttr->Value);
    int32_t dim = 0;
    // The dimension is checked for 1..3 here, so the clamp in AddParamType never changes it on
    // this path.
    WithContext(context + " \"Dim\" attribute", [&] { dim = StrToInt32(dimAttr->Value); });
    if (dim < 1 || dim > 3)
        Fail(context + " \"Dim\" attribute value " + Quoted(dimAttr->Value) + " is not 1, 2 or 3");
    // The reference stays valid: nothing below adds to ParamTypes.
    TKovParticleParamType& param =
        ParamTypes[static_cast<size_t>(AddParamType(nameAttr->Value, dim))];

    // The morph is optional. Without an effect the index is -1 and the tag fails, so Effect is
    // known to be set when the tree is read below.
    if (const TKovParserAttribute* morphAttr = tag.FindAttribute("Morph")) {
        int32_t index = Effect ? Effect->IndexOfMorph(morphAttr->Value) : -1;
        if (index < 0)
            Fail("<Parameter> tag \"Morph\" attribute contains unknown Morph name " +
                 Quoted(morphAttr->Value));
        param.MorphIndex = index;
        // The tree is built before the children are read, so <InitMorph> names can be found in it.
        param.MorphTree = Effect->Morph(index)->CollectMorphs();
    }
    // Only the exact word "true", after trimming, turns cloning on; "True" or "1" leave it false.
    if (const TKovParserAttribute* cloned = tag.FindAttribute("ClonedMorph"))
        param.ClonedMorph = Trim(cloned->Value) == "true";

    for (const auto& child : tag.Tags) {
        if (child->Name == "LiveValue") {
            std::string text = Trim(child->Value);
            // The expected form is "(min)-(max)". With "(0,0)-(1,1)", split is 4, Min is read from
            // "(0,0)" and Max from "(1,1)".
            size_t split = text.size() > 1 ? text.find(")-(", 1) : std::string::npos;
            if (split == std::string::npos)
                Fail("<LiveValue> tag value " + Quoted(child->Value) + " has invalid syntax");
            WithContext(context + " <LiveValue>", [&] {
                param.LiveMin = StrToVect(text.substr(0, split + 1));
                param.LiveMax = StrToVect(text.substr(split + 2));
            });
            // Set only after both vectors have been read.
            param.HasLiveRange = true;
        } else if (child->Name == "InitMorphs") {
            ReadInitMorphs(param, *child);
        } else {
            Fail("<Parameter> tag contains invalid tag <" + child->Name + ">");
        }
    }
    // Runs after all children, so it also orders initial morphs kept from an earlier reading of
    // the same parameter.
    OrderInitMorphs(param);
}

void TKovParticleTemplate::ReadInitMorphs(TKovParticleParamType& param, const TKovXMLTag& tag) {
    for (const auto& child : tag.Tags) {
        if (child->Name != "InitMorph")
            Fail("<InitMorphs> tag contains invalid tag " + Quoted(child->Name));
        const TKovParserAttribute* nameAttr = child->FindAttribute("Name");
        if (!nameAttr) Fail("<InitMorph> tag has no \"Name\" attribute");
        TMorphInit init;
        // A name found in the tree wins over the same name in the library.
        int32_t treeIndex = IndexInTree(param.MorphTree, nameAttr->Value);
        if (treeIndex >= 0) {
            init.InTree = true;
            init.MorphIndex = treeIndex;
        } else {
            int32_t libIndex = Effect ? Effect->IndexOfMorph(nameAttr->Value) : -1;
            if (libIndex < 0)
                Fail("<InitMorph> tag \"Name\" attribute contains unknown Morph name " +
                     Quoted(nameAttr->Value));
            init.MorphIndex = libIndex;
            // A name found only in the library gets a private copy bound to the effect's
            // libraries, so the template can change it without touching the shared morph.
            init.PrivateMorph = std::make_unique<TKovMorph>();
            init.PrivateMorph->Assign(Effect->Morph(libIndex));
            init.PrivateMorph->SetLibraries(&Effect->FunctionLib(), &Effect->MorphLib());
        }
        for (const auto& property : child->Tags) {
            if (property->Name != "Property")
                Fail("<InitMorph> tag contains invalid tag <" + property->Name + ">");
            // ReadInitProperty relies on this check when it dereferences the Name attribute
            // without testing it.
            if (!property->FindAttribute("Name")) Fail("<Property> tag has no \"Name\" attribute");
            ReadInitProperty(param, init, *property);
        }
        // The entry is stored only once all its properties have been read; a failure drops it.
        param.InitMorphs.push_back(std::move(init));
    }
}

void TKovParticleTemplate::ReadInitProperty(TKovParticleParamType& param, TMorphInit& init,
                                            const TKovXMLTag& tag) {
    // Properties are written to the tree morph or to the private copy, whichever the entry
    // resolved to.
    TKovMorph* target = init.InTree ? param.MorphTree[static_cast<size_t>(init.MorphIndex)]
                                    : init.PrivateMorph.get();
    const std::string& name = tag.FindAttribute("Name")->Value;
    const std::string text = Trim(tag.Value);
    TKovInitProperty property;

    // kTypeNames[t] is read for each t from dtPosition to dtStartTime, so the order of the array
    // must match those constants.
    static constexpr const char* kTypeNames[] = {"Position", "Rotation", "Scale", "StartTime"};
    int32_t type = -1;
    for (int32_t t = dtPosition; t <= dtStartTime; ++t)
        if (name == kTypeNames[t]) type = t;
    if (type >= 0) {
        property.Target = OwnDynamicParam(*target, type, 0, 0);
        // Without an own dynamic parameter the target becomes -1 - type. That value is always
        // below zero, so it cannot be mistaken for an index; a type of 3 gives -4.
        if (property.Target < 0) property.Target = -1 - type;
        // Only "StartTime" written exactly as "T" takes the particle's birth time.
        property.UseBirthTime = type == dtStartTime && text == "T";
    } else {
        // Any other name must read "Function.Parameter", split at its first dot. For example,
        // "F.Speed" looks up function "F" and its parameter "Speed".
        size_t dot = name.find('.');
        if (dot == std::string::npos || dot == 0)
            Fail("<Property> tag \"Name\" attribute has invalid value " + Quoted(name));
        int32_t functionIndex = target->IndexOfFunction(name.substr(0, dot));
        if (functionIndex < 0)
            Fail("<Property> tag \"Name\" attribute value " + Quoted(name) +
                 " contains unknown Function name");
        int32_t paramIndex = -1;
        // A throw from GetParamIdx counts as an unknown parameter. Any result below 1, the -1
        // included, is rejected.
        try {
            paramIndex = target->Functions()[static_cast<size_t>(functionIndex)]->GetParamIdx(
                name.substr(dot + 1));
        } catch (const std::exception&) {
            paramIndex = -1;
        }
        if (paramIndex < 1)
            Fail("<Property> tag \"Name\" attribute value " + Quoted(name) +
                 " contains unknown parameter name");
        property.FunctionIndex = functionIndex;
        property.ParamIndex = paramIndex;
        property.Target = OwnDynamicParam(*target, dtFunctionParam, functionIndex, paramIndex);
        if (property.Target < 0) property.Target = kApplyFunctionParam;
    }

    // The text is tried in this order: a morph of the tree, a morph of the library, a range, then
    // a single vector.
    int32_t treeIndex = text.empty() ? -1 : IndexInTree(param.MorphTree, text);
    int32_t libIndex = text.empty() || !Effect ? -1 : Effect->IndexOfMorph(text);
    // ".." is searched from position 3, so texts of three characters or fewer are never ranges.
    // With "(0,0)..(1,1)", range is 5, Min is read from "(0,0)" and Max from "(1,1)".
    size_t range = text.size() > 3 ? text.find("..", 3) : std::string::npos;
    if (treeIndex >= 0) {
        property.Kind = ivMorph;
        property.Source = isTree;
        property.MorphIndex = treeIndex;
    } else if (libIndex >= 0) {
        property.Kind = ivMorph;
        property.Source = isLibrary;
        property.MorphIndex = libIndex;
    } else if (range != std::string::npos) {
        property.Kind = ivRange;
        WithContext("<Property> " + Quoted(name), [&] {
            property.Min = StrToVect(text.substr(0, range));
            property.Max = StrToVect(text.substr(range + 2));
        });
    } else if (!property.UseBirthTime) {
        property.Kind = ivValue;
        WithContext("<Property> " + Quoted(name), [&] { property.Min = StrToVect(text); });
    }
    init.Properties.push_back(property);
}

void TKovParticleTemplate::OrderInitMorphs(TKovParticleParamType& param) {
    TMorphInits& inits = param.InitMorphs;
    // References to private copies are indexes into this list: turn them back into library
    // references before the list is ordered again (a parameter read twice).
    for (TMorphInit& init : inits)
        for (TKovInitProperty& p : init.Properties)
            if (p.Kind == ivMorph && p.Source == isPrivate) {
                // An isPrivate index points into the list before reordering; turning it back into
                // the copy's library index keeps it correct after the move.
                p.Source = isLibrary;
                p.MorphIndex = inits[static_cast<size_t>(p.MorphIndex)].MorphIndex;
            }

    // Private copies first, each after the copies whose library morph it reads; then the tree
    // morphs by their place in the tree.
    std::vector<size_t> privates, trees, order;
    // Each entry goes into exactly one group, so the rebuilt list holds every entry once.
    for (size_t i = 0; i < inits.size(); ++i)
        (inits[i].PrivateMorph ? privates : trees).push_back(i);
    std::vector<uint8_t> state(inits.size(), 0);  // 1 being placed, 2 placed
    // This is a depth-first ordering. An entry that reads library morph M is placed after every
    // private copy of M. For example, if private A reads M and private B holds M, the order is B,
    // A.
    std::function<void(size_t)> place = [&](size_t i) {
        if (state[i] != 0) return;  // placed, or a circle of references: keep the file's order
        state[i] = 1;
        for (const TKovInitProperty& p : inits[i].Properties)
            if (p.Kind == ivMorph && p.Source == isLibrary)
                for (size_t j : privates)
                    if (j != i && inits[j].MorphIndex == p.MorphIndex) place(j);
        state[i] = 2;
        order.push_back(i);
    };
    // Private entries are visited in file order; an entry already placed by recursion is skipped.
    for (size_t i : privates) place(i);
    // Tree entries follow the tree's order, children before their parent. The stable sort keeps
    // entries of the same morph in file order.
    std::stable_sort(trees.begin(), trees.end(),
                     [&](size_t a, size_t b) { return inits[a].MorphIndex < inits[b].MorphIndex; });
    order.insert(order.end(), trees.begin(), trees.end());

    TMorphInits ordered;
    ordered.reserve(inits.size());
    // Entries are moved out by order, and the moved-from list is then replaced.
    for (size_t i : order) ordered.push_back(std::move(inits[i]));
    inits = std::move(ordered);

    // A later property that reads a library morph of which an earlier entry holds the private
    // copy reads that copy instead.
    for (size_t k = 0; k < inits.size(); ++k)
        for (TKovInitProperty& p : inits[k].Properties) {
            if (p.Kind != ivMorph || p.Source != isLibrary) continue;
            for (size_t j = 0; j < k; ++j)
                if (inits[j].PrivateMorph && inits[j].MorphIndex == p.MorphIndex) {
                    p.Source = isPrivate;
                    p.MorphIndex = static_cast<int32_t>(j);
                    break;
                }
        }
}
