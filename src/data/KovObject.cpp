/*
 * Provides name-based reflection for game objects. Conversion helpers turn property text into
 * integers, bytes, booleans and enumeration indexes, and throw EKovConvertError on bad text. Each
 * class's TKovClassInfo holds its property table, with inherited entries overridden by name.
 * TKovObject reads and writes properties by name through that table. TKovEngine owns objects in
 * list order and keeps a name index that SetName, Renamed, AddObject and DeleteObjectAt keep in
 * step, and it creates objects by class name through the global TKovClassReg.
 */
#include "data/KovObject.h"

#include <algorithm>

#include "data/KovLog.h"
#include "data/KovStrings.h"

namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace

// ---- Text conversions -------------------------------------------------------------------------

int32_t KovTextToInt(std::string_view text) {
    int32_t value = 0;
    // Whatever ParseTrimmedInteger rejects throws; the message quotes the text as given.
    if (!ParseTrimmedInteger(text, value))
        throw EKovConvertError(Quoted(text) + " is not a valid integer value");
    return value;
}

uint8_t KovTextToByte(std::string_view text) {
    // Parses as int32 first, so "256" and "-1" fail the range check while a non-number fails as an
    // integer.
    int32_t value = KovTextToInt(text);
    if (value < 0 || value > 255)
        throw EKovConvertError(Quoted(text) + " is out of the range 0 .. 255");
    return static_cast<uint8_t>(value);
}

bool KovTextToBool(std::string_view text) {
    static const char* const kNames[] = {"False", "True"};
    // Index 1 of the names table is "True"; text matching neither name throws.
    return KovTextToEnum(text, kNames) == 1;
}

const char* KovBoolToText(bool value) {
    return value ? "True" : "False";
}

int KovTextToEnum(std::string_view text, std::span<const char* const> names) {
    // Names are checked in table order and the first SameText match wins. The error message quotes
    // the text before trimming.
    const std::string_view name = TrimView(text);
    for (size_t i = 0; i < names.size(); ++i)
        if (SameText(name, names[i])) return static_cast<int>(i);
    throw EKovConvertError(Quoted(text) + " is not a valid enumeration value");
}

// ---- Classes ----------------------------------------------------------------------------------

TKovClassInfo::TKovClassInfo(std::string name, const TKovClassInfo* parent, Maker make,
                             std::vector<TKovPropInfo> ownProperties)
    : Name(std::move(name)), Parent(parent), Make(make), own_(std::move(ownProperties)) {
    // all_ starts as the parent's list, which points into the own_ vectors of this class and its
    // ancestors. Those vectors must therefore stay unchanged after construction.
    if (parent) all_ = parent->all_;
    for (const TKovPropInfo& p : own_) {
        auto same = std::find_if(all_.begin(), all_.end(),
                                 [&](const TKovPropInfo* q) { return q->Name == p.Name; });
        // A redefined name replaces the inherited entry at its old position; new names are
        // appended. Parent [ParentName, Name, Tag] plus own [Tag, Speed] gives [ParentName, Name,
        // own Tag, Speed].
        if (same != all_.end())
            *same = &p;
        else
            all_.push_back(&p);
    }
    for (const TKovPropInfo* p : all_) byName_[p->Name] = p;
}

const TKovPropInfo* TKovClassInfo::FindProperty(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

bool TKovClassInfo::InheritsFrom(const TKovClassInfo& other) const {
    // Starts at this class itself, so every class inherits from itself.
    for (const TKovClassInfo* c = this; c; c = c->Parent)
        if (c == &other) return true;
    return false;
}

// ---- Objects ----------------------------------------------------------------------------------

TKovObject::~TKovObject() = default;

TKovPropInfo TKovObject::NameProperty() {
    TKovPropInfo p;
    p.Name = "Name";
    p.Get = [](const TKovObject& o, const void*) { return o.name_; };
    // The setter goes through SetName, so the duplicate check and the engine's name index stay in
    // step. Data is not used by either lambda.
    p.Set = [](TKovObject& o, const void*, const std::string& v) { o.SetName(v); };
    return p;
}

const TKovClassInfo& TKovObject::StaticClass() {
    // Built on the first call only; Make creates a plain TKovObject.
    static const TKovClassInfo info(
        "TKovObject", nullptr, [] { return std::make_unique<TKovObject>(); },
        {
            KovProp::String<TKovObject>("ParentName", &TKovObject::ParentName),
            NameProperty(),
            KovProp::Int<TKovObject>("Tag", &TKovObject::Tag),
        });
    return info;
}

void TKovObject::Assign(const TKovObject& source) {
    // Copies Tag and Engine only; the name, parent name and parent link are left as they are.
    Tag = source.Tag;
    Engine = source.Engine;
}

void TKovObject::SetName(const std::string& value) {
    if (value == name_) return;
    // FindObject never finds an empty name, so clearing a name is always allowed. The KovException
    // constructor writes the message to the log, and the name stays unchanged.
    if (Engine && Engine->FindObject(value)) {
        // Raised and caught here, so that the log tells of it and the caller goes on.
        try {
            throw KovException("[TKovBaseClasses.SetName] The name " + Quoted(value) +
                               " is present !");
        } catch (const KovException&) {
        }
        return;
    }
    std::string old = std::move(name_);
    name_ = value;
    // Only an object the engine holds updates the index. After DeleteObjectAt or Clear, inEngine_
    // is false and a rename touches nothing.
    if (Engine && inEngine_) Engine->Renamed(*this, old);
}

void TKovObject::ResolveParent() {
    // An empty or unknown ParentName, or no engine, leaves Parent null.
    Parent = Engine ? Engine->FindObject(ParentName) : nullptr;
}

void TKovObject::SetProperty(const std::string& name, const std::string& value) {
    const std::string where = "[" + ClassName() + ".SetProperty]";
    const TKovPropInfo* prop = ClassInfo().FindProperty(name);
    if (!prop) throw KovException(where + " Property " + name + " does not exist");
    if (!prop->Set) throw KovException(where + " Property " + name + " is read-only");
    try {
        prop->Set(*this, prop->Data.get(), value);
    } catch (const KovException&) {
        throw;
    } catch (const std::exception& e) {
        throw KovException(where + " " + e.what());
    }
}

std::string TKovObject::GetProperty(const std::string& name) const {
    const std::string where = "[" + ClassName() + ".GetProperty]";
    const TKovPropInfo* prop = ClassInfo().FindProperty(name);
    if (!prop) throw KovException(where + " Property " + name + " does not exist");
    if (!prop->Get) throw KovException(where + " Property " + name + " cannot be read");
    // Unlike SetProperty, an exception from the getter reaches the caller unwrapped.
    return prop->Get(*this, prop->Data.get());
}

// ---- Engines ----------------------------------------------------------------------------------

TKovEngine::~TKovEngine() {
    // Qualified call: even without qualification, a destructor runs this class's version, never an
    // override.
    TKovEngine::Clear();
}

TKovObject* TKovEngine::ObjectAt(int32_t index) const {
    if (index < 0 || index >= ObjectCount()) return nullptr;
    return objects_[static_cast<size_t>(index)].get();
}

int32_t TKovEngine::AddObject(std::unique_ptr<TKovObject> object) {
    if (!object) return -1;
    object->Engine = this;
    object->inEngine_ = true;
    // try_emplace keeps the first object of a name. A later object with the same name is listed
    // but cannot be found by name.
    if (!object->Name.empty()) index_.try_emplace(object->Name, object.get());
    objects_.push_back(std::move(object));
    return ObjectCount() - 1;
}

int32_t TKovEngine::CreateObject(const std::string& name, const std::string& parentName,
                                 const std::string& className) {
    const TKovClassInfo* cls = TKovClassReg::Global().FindClass(className);
    if (!cls || !cls->Make) return -1;
    std::unique_ptr<TKovObject> object = cls->Make();
    object->ParentName = parentName;
    TKovObject* made = object.get();
    int32_t index = AddObject(std::move(object));
    // Named only after AddObject has set Engine, so SetName checks the name against the engine and
    // Renamed indexes it. A taken name leaves the new object unnamed but still listed.
    made->SetName(name);
    return index;
}

void TKovEngine::DeleteObjectAt(int32_t index) {
    TKovObject* gone = ObjectAt(index);
    if (!gone) return;
    // ForgetObject runs while the object is still listed; the object itself is destroyed when
    // owned goes out of scope at the end.
    ForgetObject(*gone);
    std::unique_ptr<TKovObject> owned = std::move(objects_[static_cast<size_t>(index)]);
    objects_.erase(objects_.begin() + index);
    owned->inEngine_ = false;
    for (const auto& object : objects_)
        if (object->Parent == gone) object->Parent = nullptr;
    // Rebuilt because a second object of the deleted name may now be the first in list order.
    RebuildIndex();
}

int32_t TKovEngine::IndexOfObject(const std::string& name) const {
    // The index gives the object, and a linear scan finds its position; -1 when the name is
    // unknown.
    TKovObject* found = FindObject(name);
    if (!found) return -1;
    for (size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i].get() == found) return static_cast<int32_t>(i);
    return -1;
}

TKovObject* TKovEngine::FindObject(const std::string& name) const {
    if (name.empty()) return nullptr;
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
}

void TKovEngine::ResolveParents() {
    // Run after all objects exist, so a parent listed after its child is still found.
    for (const auto& object : objects_) object->ResolveParent();
}

bool TKovEngine::SetProperty(const std::string& objectName, const std::string& propName,
                             const std::string& value) {
    TKovObject* object = FindObject(objectName);
    // False only for an unknown object; property failures throw from TKovObject::SetProperty.
    if (!object) return false;
    object->SetProperty(propName, value);
    return true;
}

std::optional<std::string> TKovEngine::GetProperty(const std::string& objectName,
                                                   const std::string& propName) const {
    TKovObject* object = FindObject(objectName);
    if (!object) return std::nullopt;
    return object->GetProperty(propName);
}

void TKovEngine::Clear() {
    for (const auto& object : objects_) ForgetObject(*object);
    // Freed last to first, each while the rest still exist.
    while (!objects_.empty()) {
        objects_.back()->inEngine_ = false;
        objects_.pop_back();
    }
    index_.clear();
}

void TKovEngine::Renamed(TKovObject& object, const std::string& oldName) {
    // Example: A and B are both named "x" and the index maps x to A. Renaming A to "y" hands x to
    // B and then maps y to A.
    if (!oldName.empty()) {
        auto it = index_.find(oldName);
        if (it != index_.end() && it->second == &object) {
            // Another object of the old name (only AddObject lets two share one) takes its place.
            index_.erase(it);
            for (const auto& other : objects_)
                if (other.get() != &object && other->Name == oldName) {
                    index_.emplace(oldName, other.get());
                    break;
                }
        }
    }
    // A name taken by another object keeps whichever of the two comes first in objects_.
    if (object.Name.empty()) return;
    auto it = index_.find(object.Name);
    if (it == index_.end()) {
        index_.emplace(object.Name, &object);
        return;
    }
    // Keep the first in list order.
    for (const auto& other : objects_) {
        if (other.get() == it->second) return;
        if (other.get() == &object) {
            it->second = &object;
            return;
        }
    }
}

void TKovEngine::RebuildIndex() {
    index_.clear();
    for (const auto& object : objects_)
        if (!object->Name.empty()) index_.try_emplace(object->Name, object.get());
}

// ---- The class registry -----------------------------------------------------------------------

TKovClassReg& TKovClassReg::Global() {
    static TKovClassReg registry;
    return registry;
}

void TKovClassReg::Register(const TKovClassInfo& cls) {
    // A second class of the same name is ignored; the first registration stays.
    if (FindClass(cls.Name)) return;
    classes_.push_back(&cls);
}

const TKovClassInfo* TKovClassReg::FindClass(std::string_view name) const {
    // Linear scan with exact, case-sensitive comparison.
    for (const TKovClassInfo* cls : classes_)
        if (cls->Name == name) return cls;
    return nullptr;
}

// Lets CreateObject make plain "TKovObject" entries by class name.
void RegisterKovObjectClass() {
    TKovClassReg::Global().Register(TKovObject::StaticClass());
}
