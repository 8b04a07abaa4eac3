#pragma once
// The object base shared by the interface's widgets and the fonts: named objects owned by an
// engine that finds them by name, creates them from a class name through the registry of
// creatable classes, and reads and writes their published properties as text.
//
// Map of the file:
//   text conversions  integers, bytes, booleans and enumerations as the data files write them
//   TKovPropInfo      one published property: its name and how it is read and written as text
//   TKovClassInfo     a class: its name, its base, how to make one, its own properties
//   KovProp           helpers that build property entries over members and setters
//   TKovObject        Name, ParentName, Tag, the owning engine and the resolved parent
//   TKovEngine        owned objects in order with a name index; create, delete, find, properties
//   TKovClassReg      the creatable classes, in the order they were registered
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TKovEngine;
class TKovObject;

// ---- Text conversions -------------------------------------------------------------------------

// A value text that does not fit its property. SetProperty turns it into a KovException naming
// the class.
class EKovConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Decimal, optionally signed, blanks around it allowed; anything else (or a number beyond 32
// bits) raises EKovConvertError "\"text\" is not a valid integer value".
int32_t KovTextToInt(std::string_view text);
// As KovTextToInt, and within 0 .. 255.
uint8_t KovTextToByte(std::string_view text);
// "True" or "False" in any case, blanks around it allowed.
bool KovTextToBool(std::string_view text);
const char* KovBoolToText(bool value);
// The index of the name in names, compared ignoring ASCII case, blanks around it allowed; raises
// EKovConvertError otherwise.
int KovTextToEnum(std::string_view text, std::span<const char* const> names);

// ---- Classes and properties -------------------------------------------------------------------

struct TKovPropInfo {
    std::string Name;
    // Read as text; none for a property that can only be written.
    std::string (*Get)(const TKovObject& object, const void* data) = nullptr;
    // Written from text; raises on a value that does not fit. None for a read-only property.
    void (*Set)(TKovObject& object, const void* data, const std::string& value) = nullptr;
    // What Get and Set work on (a member pointer, a setter), kept by the class.
    std::shared_ptr<const void> Data;
};

class TKovClassInfo {
  public:
    using Maker = std::unique_ptr<TKovObject> (*)();

    // parent: the base class (none for TKovObject); make: none for an abstract class. Own
    // properties override inherited ones of the same name in place.
    TKovClassInfo(std::string name, const TKovClassInfo* parent, Maker make,
                  std::vector<TKovPropInfo> ownProperties);
    TKovClassInfo(const TKovClassInfo&) = delete;
    TKovClassInfo& operator=(const TKovClassInfo&) = delete;

    const std::string Name;
    const TKovClassInfo* const Parent;
    const Maker Make;

    // Own and inherited properties, the base's first. Names are compared exactly.
    const std::vector<const TKovPropInfo*>& Properties() const { return all_; }
    const TKovPropInfo* FindProperty(std::string_view name) const;
    bool InheritsFrom(const TKovClassInfo& other) const;

  private:
    std::vector<TKovPropInfo> own_;
    std::vector<const TKovPropInfo*> all_;
    std::unordered_map<std::string_view, const TKovPropInfo*> byName_;
};

// Property entries over a class's members. A setter, when given, is called instead of writing the
// member, so the widget can do what the change needs (mark itself changed, realign, ...).
namespace KovProp {

template <class C, class T>
struct Binding {
    T C::*Field;
    void (C::*Setter)(T);
};
template <class C>
struct StringBinding {
    std::string C::*Field;
    void (C::*Setter)(const std::string&);
};

template <class C, class T>
void Store(TKovObject& object, const Binding<C, T>& b, T value) {
    C& c = static_cast<C&>(object);
    if (b.Setter)
        (c.*b.Setter)(value);
    else
        c.*b.Field = value;
}

template <class C>
TKovPropInfo Int(std::string name, int32_t C::*field, void (C::*setter)(int32_t) = nullptr) {
    using B = Binding<C, int32_t>;
    TKovPropInfo p;
    p.Name = std::move(name);
    p.Data = std::make_shared<B>(B{field, setter});
    p.Get = [](const TKovObject& o, const void* d) {
        return std::to_string(static_cast<const C&>(o).*static_cast<const B*>(d)->Field);
    };
    p.Set = [](TKovObject& o, const void* d, const std::string& v) {
        Store(o, *static_cast<const B*>(d), KovTextToInt(v));
    };
    return p;
}

template <class C>
TKovPropInfo Byte(std::string name, uint8_t C::*field, void (C::*setter)(uint8_t) = nullptr) {
    using B = Binding<C, uint8_t>;
    TKovPropInfo p;
    p.Name = std::move(name);
    p.Data = std::make_shared<B>(B{field, setter});
    p.Get = [](const TKovObject& o, const void* d) {
        return std::to_string(static_cast<const C&>(o).*static_cast<const B*>(d)->Field);
    };
    p.Set = [](TKovObject& o, const void* d, const std::string& v) {
        Store(o, *static_cast<const B*>(d), KovTextToByte(v));
    };
    return p;
}

template <class C>
TKovPropInfo Bool(std::string name, bool C::*field, void (C::*setter)(bool) = nullptr) {
    using B = Binding<C, bool>;
    TKovPropInfo p;
    p.Name = std::move(name);
    p.Data = std::make_shared<B>(B{field, setter});
    p.Get = [](const TKovObject& o, const void* d) {
        return std::string(
            KovBoolToText(static_cast<const C&>(o).*static_cast<const B*>(d)->Field));
    };
    p.Set = [](TKovObject& o, const void* d, const std::string& v) {
        Store(o, *static_cast<const B*>(d), KovTextToBool(v));
    };
    return p;
}

template <class C>
TKovPropInfo String(std::string name, std::string C::*field,
                    void (C::*setter)(const std::string&) = nullptr) {
    using B = StringBinding<C>;
    TKovPropInfo p;
    p.Name = std::move(name);
    p.Data = std::make_shared<B>(B{field, setter});
    p.Get = [](const TKovObject& o, const void* d) {
        return static_cast<const C&>(o).*static_cast<const B*>(d)->Field;
    };
    p.Set = [](TKovObject& o, const void* d, const std::string& v) {
        const B& b = *static_cast<const B*>(d);
        C& c = static_cast<C&>(o);
        if (b.Setter)
            (c.*b.Setter)(v);
        else
            c.*b.Field = v;
    };
    return p;
}

// An enumeration whose identifiers are names[0], names[1], ... in the order of its values.
template <class C, class E>
TKovPropInfo Enum(std::string name, E C::*field, void (C::*setter)(E),
                  std::span<const char* const> names) {
    struct B {
        E C::*Field;
        void (C::*Setter)(E);
        std::span<const char* const> Names;
    };
    TKovPropInfo p;
    p.Name = std::move(name);
    p.Data = std::make_shared<B>(B{field, setter, names});
    p.Get = [](const TKovObject& o, const void* d) {
        const B& b = *static_cast<const B*>(d);
        auto i = static_cast<size_t>(static_cast<const C&>(o).*b.Field);
        return i < b.Names.size() ? std::string(b.Names[i]) : std::to_string(i);
    };
    p.Set = [](TKovObject& o, const void* d, const std::string& v) {
        const B& b = *static_cast<const B*>(d);
        E value = static_cast<E>(KovTextToEnum(v, b.Names));
        C& c = static_cast<C&>(o);
        if (b.Setter)
            (c.*b.Setter)(value);
        else
            c.*b.Field = value;
    };
    return p;
}

// A property read and written through two member functions (a getter may be none).
template <class C>
TKovPropInfo Text(std::string name, std::string (C::*getter)() const,
                  void (C::*setter)(const std::string&)) {
    struct B {
        std::string (C::*Getter)() const;
        void (C::*Setter)(const std::string&);
    };
    TKovPropInfo p;
    p.Name = std::move(name);
    p.Data = std::make_shared<B>(B{getter, setter});
    if (getter)
        p.Get = [](const TKovObject& o, const void* d) {
            return (static_cast<const C&>(o).*static_cast<const B*>(d)->Getter)();
        };
    p.Set = [](TKovObject& o, const void* d, const std::string& v) {
        (static_cast<C&>(o).*static_cast<const B*>(d)->Setter)(v);
    };
    return p;
}

}  // namespace KovProp

// ---- Objects ----------------------------------------------------------------------------------

class TKovObject {
  public:
    TKovObject() = default;
    virtual ~TKovObject();
    // Objects live in their engine and are linked by address: never copied.
    TKovObject(const TKovObject&) = delete;
    TKovObject& operator=(const TKovObject&) = delete;

    std::string ParentName;  // the parent's name in the same engine; "" for none
    // Unique inside the owning engine. Changes only through SetName, which keeps the engine's
    // name index current; read it here.
    const std::string& Name = name_;
    int32_t Tag = 0;
    TKovEngine* Engine = nullptr;  // set by the engine when the object is created or added
    TKovObject* Parent = nullptr;  // the object named by ParentName, set by ResolveParent

    static const TKovClassInfo& StaticClass();
    virtual const TKovClassInfo& ClassInfo() const { return StaticClass(); }
    const std::string& ClassName() const { return ClassInfo().Name; }
    bool InheritsFrom(const TKovClassInfo& cls) const { return ClassInfo().InheritsFrom(cls); }

    // Copies Tag and Engine, not the names.
    virtual void Assign(const TKovObject& source);
    // A name another object of the engine already has is not taken: the name stays, and the log
    // says "[TKovBaseClasses.SetName] The name "Value" is present !". The caller sees no error.
    virtual void SetName(const std::string& value);
    TKovEngine* GetEngine() const { return Engine; }
    // Parent := the engine's object named ParentName (none when absent or without engine).
    void ResolveParent();

    // The published property name from text, with the class's conversions. An unknown
    // property, a read-only one or a value that does not fit raises a KovException
    // "[Class.SetProperty] ..."; errors of the setter itself pass through as they are.
    void SetProperty(const std::string& name, const std::string& value);
    // The property's value as text (enumerations as their identifiers, booleans "True" or
    // "False"). An unknown or write-only property raises a KovException.
    std::string GetProperty(const std::string& name) const;

  private:
    friend class TKovEngine;
    static TKovPropInfo NameProperty();
    std::string name_;
    bool inEngine_ = false;  // in its engine's list (and so in its name index)
};

// ---- Engines ----------------------------------------------------------------------------------

class TKovEngine {
  public:
    TKovEngine() = default;
    // Clears first.
    virtual ~TKovEngine();
    TKovEngine(const TKovEngine&) = delete;
    TKovEngine& operator=(const TKovEngine&) = delete;

    int32_t ObjectCount() const { return static_cast<int32_t>(objects_.size()); }
    // None outside the list.
    TKovObject* ObjectAt(int32_t index) const;

    // Appends; the object's Engine becomes this engine. Returns its index.
    int32_t AddObject(std::unique_ptr<TKovObject> object);
    // Creates an object of the registered class, appends it with its engine and ParentName set,
    // then calls its SetName (so a name already taken leaves the new object without a name).
    // -1 for an unknown class or an abstract one.
    int32_t CreateObject(const std::string& name, const std::string& parentName,
                         const std::string& className);
    // Frees the object and closes the gap; an index outside the list does nothing. No other
    // object keeps a link to the freed one (their Parent becomes none).
    virtual void DeleteObjectAt(int32_t index);
    void DeleteObject(const std::string& name) { DeleteObjectAt(IndexOfObject(name)); }
    // Exact, case-sensitive, first match in list order; -1 / none when absent. The empty name
    // names no object.
    int32_t IndexOfObject(const std::string& name) const;
    TKovObject* FindObject(const std::string& name) const;
    // ResolveParent of every object, in list order.
    void ResolveParents();
    // Sets the object's property from text and returns true; false for an unknown object. An
    // unknown property or a bad value raises (see TKovObject::SetProperty).
    bool SetProperty(const std::string& objectName, const std::string& propName,
                     const std::string& value);
    // None for an unknown object; an unknown property raises.
    std::optional<std::string> GetProperty(const std::string& objectName,
                                           const std::string& propName) const;
    // Frees every object.
    virtual void Clear();

  protected:
    // Called before the object at index leaves the list, so an engine can drop what links to it.
    virtual void ForgetObject(TKovObject& object) {}
    std::vector<std::unique_ptr<TKovObject>> objects_;

  private:
    friend class TKovObject;
    void Renamed(TKovObject& object, const std::string& oldName);
    void RebuildIndex();
    // The first object of each non-empty name.
    std::unordered_map<std::string, TKovObject*> index_;
};

// ---- The class registry -----------------------------------------------------------------------

class TKovClassReg {
  public:
    // The one registry of the program.
    static TKovClassReg& Global();

    // Appends a class; registering a class (or another of the same name) again does nothing.
    void Register(const TKovClassInfo& cls);
    // By exact class name, in registration order; none when unknown.
    const TKovClassInfo* FindClass(std::string_view name) const;
    const std::vector<const TKovClassInfo*>& Classes() const { return classes_; }

  private:
    std::vector<const TKovClassInfo*> classes_;
};

// Registers TKovObject: the first class of the registry.
void RegisterKovObjectClass();
