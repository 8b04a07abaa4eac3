// The interface file: the creation pass, defaults, the property pass, overlays and the
// information text.
#include <algorithm>
#include <unordered_set>

#include "data/KovLog.h"
#include "data/MemoryStream.h"
#include "render/KovGraphic.h"
#include "ui/KovForms.h"
#include "ui/KovInterfaceEngine.h"

namespace {

// Prefix of every fault the creation pass reports; the class-specific messages below append a
// "[ClassName:...]" tag after it.
const std::string kCreate = "[TKovInterfaceEngine.CreateInterfaceObjects] ";
const std::string kDefaultsClass = "TKovDefaults";

// Unlike the creation pass, this test does not require exactly one attribute or any subtags.
// ApplyProperties therefore passes over a defaults block wherever it stands.
bool IsDefaultsElement(const TKovXMLTag& o) {
    const TKovParserAttribute* c = o.AttributeAt(0);
    return o.Name == "o" && c && c->Name == "c" && c->Value == kDefaultsClass;
}

// A property element as the file must write it: <p n="Name">value</p>.
bool IsPropertyElement(const TKovXMLTag& p) {
    // The attribute count is checked before AttributeAt(0) is dereferenced, so the dereference
    // always has an attribute to read.
    return p.Name == "p" && p.AttributeCount() == 1 && p.AttributeAt(0)->Name == "n";
}

// The text of the first property element named name, or none.
const std::string* FindPropertyText(const TKovXMLTag& o, std::string_view name) {
    // Only the first match counts, which matches CreateInterfaceObjects keeping the first Name. A
    // later duplicate is still set by the ApplyProperties loop.
    for (const auto& p : o.Tags)
        if (IsPropertyElement(*p) && p->AttributeAt(0)->Value == name) return &p->Value;
    return nullptr;
}

// Splits only at CRLF; a lone LF stays inside its line, and an empty text gives no lines. A
// trailing CRLF adds no empty last line, but an empty part between two CRLFs is kept. For example,
// "a\r\nb\r\n\r\n" gives {"a", "b", ""}.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // When no CRLF is left, end is the text size, so start jumps past the end and the loop
        // stops.
        start = end + 2;
    }
    return lines;
}

}  // namespace

// Faults go both to the log and to loadFaults_, which each load or overlay clears first. element
// is the 1-based position of the <o> element, and 0 means none.
void TKovInterfaceEngine::Fault(const std::string& text, int element) {
    std::string line = text;
    if (element > 0) line += " (object element " + std::to_string(element) + ")";
    UiLog(line);
    loadFaults_.push_back(std::move(line));
}

// Takes everything from the current position to the end and leaves the stream at its end. A
// position past the end is clamped, which gives an empty text.
void TKovInterfaceEngine::LoadFromStream(TMemoryStream& stream) {
    std::string_view bytes = stream.View();
    const size_t from = std::min(stream.Position(), bytes.size());
    stream.SetPosition(bytes.size());
    LoadFromText(bytes.substr(from));
}

// The order matters. The screen size is read before objects are made, links are rebuilt before any
// property is set, and focus lists are built only after every object has its properties. ReadState
// holds kReadingState only while ApplyProperties runs.
void TKovInterfaceEngine::LoadFromText(std::string_view text) {
    loadFaults_.clear();
    skipped_.clear();
    Document.LoadFromText(text);
    // Without a root Version attribute, InterfaceVersion and VersionLine keep whatever an earlier
    // load set.
    if (const TKovXMLTag* root = Document.TagAt(0))
        if (const TKovParserAttribute* version = root->FindAttribute("Version")) {
            InterfaceVersion = version->Value;
            VersionLine = "KovInterafce XML file: V" + InterfaceVersion;
        }
    UpdateScreenSize();
    CreateInterfaceObjects();
    RebuildLinks();
    ReadState = std::string(kReadingState);
    ApplyProperties(false);
    ReadState.clear();
    for (int32_t i = 0; i < ObjectCount(); ++i)
        if (auto* form = dynamic_cast<TKovForm*>(ObjectAt(i))) form->BuildFocusList();
    ClearChanged();
}

// Returns the given names, in their order, that name no object of form class. An object that
// exists but is not a form counts as missing, and repeated names repeat in the result.
std::vector<std::string> TKovInterfaceEngine::MissingForms(
    const std::vector<std::string>& names) const {
    std::vector<std::string> missing;
    for (const std::string& name : names)
        if (!dynamic_cast<TKovForm*>(FindObject(name))) missing.push_back(name);
    return missing;
}

// Any structural fault stops the whole pass at that element. Earlier elements stay created and
// later ones are never made. A duplicate name or an unknown class skips only that element, which
// is recorded in skipped_ so that the load's ApplyProperties passes it over.
void TKovInterfaceEngine::CreateInterfaceObjects() {
    const TKovXMLTag* root = Document.TagAt(0);
    if (!root) {
        Fault(kCreate + "XML file does not has tags!", 0);
        return;
    }
    // The emptiness test comes before the root name test. A root with no children is accepted
    // silently whatever its name.
    if (root->TagCount() == 0) return;
    if (root->Name != "KovInterface") {
        Fault(kCreate + "XML file does not has \"KovInterface\" tag!", 0);
        return;
    }
    // The defaults fill in the elements as they are met; the pass goes over the elements there
    // were at its start.
    const int count = root->TagCount();
    // A DefLine fills every element of its class that lacks the property, including elements not
    // yet read. So a default Name or ParentName can supply an element that would otherwise fail
    // the check below.
    for (int i = 0; i < count; ++i) {
        const TKovXMLTag& o = *root->TagAt(i);
        const int element = i + 1;
        if (o.Name != "o")
            return Fault(kCreate + "KovInterface XML file contains wrong tag!", element);
        if (o.AttributeCount() != 1)
            return Fault(kCreate + "Tag <o> has wrong number of attributes!", element);
        if (o.AttributeAt(0)->Name != "c")
            return Fault(kCreate + "Tag <o> does not has \"c\" attribute!", element);
        if (o.TagCount() == 0) return Fault(kCreate + "Tag <o> does not has subtags!", element);
        const std::string className = o.AttributeAt(0)->Value;
        const bool defaults = className == kDefaultsClass;
        const std::string engineClass = kCreate + "[ClassName:TKovInterfaceEngine] ";
        const std::string objectClass = kCreate + "[ClassName:" + className + "] ";
        const std::string* parentName = nullptr;
        const std::string* name = nullptr;
        const int props = o.TagCount();
        // In an object element only the first ParentName and first Name are kept here. Other
        // property names are not looked at in this pass.
        for (int k = 0; k < props; ++k) {
            const TKovXMLTag& p = *o.TagAt(k);
            if (p.Name != "p")
                return Fault(engineClass + "Tag <o> contains wrong subtag!", element);
            if (p.AttributeCount() != 1)
                return Fault(engineClass + "Tag <p> has wrong number of attributes!", element);
            const TKovParserAttribute& n = *p.AttributeAt(0);
            if (n.Name != "n")
                return Fault(engineClass + "Tag <p> does not has \"n\" attribute!", element);
            // Inside the defaults element every <p> must be a DefLine; the first one that is not
            // ends the pass.
            if (defaults) {
                if (n.Value != "DefLine")
                    return Fault(objectClass + "Tag <p> has wrong \"n\" attribute value!", element);
                // Copied: the line may add property elements to this document.
                ApplyDefaultLine(std::string(p.Value));
            } else if (n.Value == "ParentName" && !parentName) {
                parentName = &p.Value;
            } else if (n.Value == "Name" && !name) {
                name = &p.Value;
            }
        }
        // The defaults element makes no object.
        if (defaults) continue;
        // An empty text counts as absent, so <p n="Name"></p> ends the pass just like a missing
        // Name.
        if (!parentName || !name || parentName->empty() || name->empty())
            return Fault(
                objectClass + "Attribute <n> does not has Name: \"ParentName\" or \"Name\"!",
                element);
        // The first element with a name keeps it. The later one stays in Document but is marked in
        // skipped_.
        if (FindObject(*name)) {
            Fault(kCreate + "A second object named \"" + *name + "\" (" + className +
                      ") is left out; the first keeps the name",
                  element);
            skipped_.insert(&o);
            continue;
        }
        // A negative result from CreateObject is taken as an unknown class.
        if (CreateObject(*name, *parentName, className) < 0) {
            Fault(kCreate + "The class \"" + className + "\" of \"" + *name +
                      "\" is unknown; the object is left out",
                  element);
            skipped_.insert(&o);
        }
    }
}

// Splits at the first two semicolons, trims the class and property, and keeps the value untrimmed
// with any further semicolons. For example, "TKovLabel; Color ;a;b" gives
// "TKovLabel\r\nColor\r\na;b\r\n". Fewer than two semicolons give an empty text, which splits into
// zero parts.
std::string TKovInterfaceEngine::DefLinePars(const std::string& text) {
    const size_t first = text.find(';');
    if (first == std::string::npos) return {};
    const size_t second = text.find(';', first + 1);
    if (second == std::string::npos) return {};
    return Trim(std::string_view(text).substr(0, first)) + "\r\n" +
           Trim(std::string_view(text).substr(first + 1, second - first - 1)) + "\r\n" +
           text.substr(second + 1) + "\r\n";
}

void TKovInterfaceEngine::ApplyDefaultLine(const std::string& text) {
    const std::vector<std::string> parts = SplitLines(DefLinePars(text));
    // There must be exactly three parts. A missing semicolon gives zero parts, and a value
    // containing CRLF gives more than three.
    if (parts.size() != 3) {
        Fault("[TKovInterfaceEngine.ApplyDefaultLine] DefLine does not have 3 parameters! (\"" +
                  text + "\")",
              0);
        return;
    }
    const std::string& className = parts[0];
    const std::string& propName = parts[1];
    TKovXMLTag* root = Document.TagAt(0);
    // A DefLine aimed at the defaults class itself is ignored without a fault.
    if (!root || className == kDefaultsClass) return;
    for (const auto& o : root->Tags) {
        const TKovParserAttribute* c = o->AttributeAt(0);
        // Matching uses the first attribute only. Elements without subtags are left unfilled, so
        // they still fail the creation pass.
        if (!c || c->Name != "c" || c->Value != className || o->TagCount() == 0) continue;
        bool present = false;
        // Any subtag whose first attribute is n with this value counts as present, whether or not
        // it is a well-formed <p>; names compare case-sensitively.
        for (const auto& p : o->Tags) {
            const TKovParserAttribute* n = p->AttributeAt(0);
            if (n && n->Name == "n" && n->Value == propName) present = true;
        }
        if (present) continue;
        // AddTag appends, so a filled-in default comes after the element's own properties and is
        // set last by ApplyProperties.
        TKovXMLTag* added = o->AddTag("p", parts[2]);
        added->AddAttribute("n", propName);
    }
}

// remember is false when a file loads: skipped elements and objects not found are passed over
// silently. When it is true, as for an overlay, each old value is recorded before the new one is
// set, and a missing object is reported. A malformed <p> stops the pass, and earlier objects keep
// their new values. A failing setter is logged while the rest continue.
void TKovInterfaceEngine::ApplyProperties(bool remember) {
    const TKovXMLTag* root = Document.TagAt(0);
    if (!root || root->Name != "KovInterface") return;
    for (int i = 0; i < root->TagCount(); ++i) {
        const TKovXMLTag& o = *root->TagAt(i);
        const int element = i + 1;
        // The defaults are no object, wherever they stand; objects that were not made have no
        // properties to take.
        if (IsDefaultsElement(o) || o.TagCount() == 0) continue;
        // skipped_ holds pointers into the current Document. Overlays clear it, so in remember
        // mode it is empty.
        if (!remember && skipped_.count(&o)) continue;
        for (const auto& p : o.Tags)
            if (!IsPropertyElement(*p))
                return Fault(
                    "[TKovInterfaceEngine.ApplyProperties] A property element is "
                    "malformed; the properties of this and later objects are not set",
                    element);
        const std::string* name = FindPropertyText(o, "Name");
        // Objects are found by the Name text, so an overlay changes objects that an earlier load
        // made.
        TKovObject* object = name ? FindObject(*name) : nullptr;
        if (!object) {
            if (remember)
                Fault("[TKovInterfaceEngine.ApplyProperties] There is no object \"" +
                          (name ? *name : std::string()) + "\" to change",
                      element);
            continue;
        }
        // The name is copied so that records and messages keep the name the object was found by,
        // even if setting Name in this loop renames it.
        const std::string objectName = object->Name;
        for (const auto& p : o.Tags) {
            const std::string& prop = p->AttributeAt(0)->Value;
            try {
                // Name is never recorded, because restoring finds objects by name. RememberProp
                // keeps only the first old value of each object and property, so later overlays do
                // not overwrite it.
                if (remember && prop != "Name")
                    RememberProp(objectName, prop, object->GetProperty(prop));
                object->SetProperty(prop, p->Value);
            } catch (const std::exception& e) {
                Fault("[TKovInterfaceEngine.ApplyProperties] " + objectName + "." + prop +
                          " is not set: " + e.what(),
                      element);
            }
        }
    }
}

// Returns false only when reading the file throws. Faults in its text go to loadFaults_, and the
// result is still true.
bool TKovInterfaceEngine::LoadOverlay(const std::string& fileName) {
    TMemoryStream stream;
    try {
        stream.LoadFromFile(fileName);
    } catch (const std::exception& e) {
        UiLog("[TKovInterfaceEngine.LoadOverlay] " + std::string(e.what()));
        return false;
    }
    LoadOverlayFromText(stream.View());
    return true;
}

// The overlay replaces Document. No objects are made, no DefLines run and no version is read, so
// only existing objects change.
void TKovInterfaceEngine::LoadOverlayFromText(std::string_view text) {
    loadFaults_.clear();
    skipped_.clear();
    Document.LoadFromText(text);
    ApplyProperties(true);
}

bool TKovInterfaceEngine::RememberProp(const std::string& objectName, const std::string& propName,
                                       const std::string& value) {
    // The key joins object and property with '\n'. A pair already recorded returns false and adds
    // nothing.
    if (!remembered_.insert(objectName + '\n' + propName).second) return false;
    TKovXMLTag* record = ModifiedProps.AddTag("ModProp", value);
    record->AddAttribute("Object", objectName);
    record->AddAttribute("Prop", propName);
    return true;
}

// Records are grouped by object and set back in record order on each existing named object.
// Records of objects that no longer exist are ignored. Neither ModifiedProps nor remembered_ is
// cleared here.
void TKovInterfaceEngine::RestoreModified() {
    std::unordered_map<std::string, std::vector<const TKovXMLTag*>> byObject;
    for (const auto& record : ModifiedProps.Tags)
        if (const TKovParserAttribute* object = record->FindAttribute("Object"))
            byObject[object->Value].push_back(record.get());
    for (int32_t i = 0; i < ObjectCount(); ++i) {
        TKovObject* object = ObjectAt(i);
        auto it = byObject.find(object->Name);
        if (object->Name.empty() || it == byObject.end()) continue;
        for (const TKovXMLTag* record : it->second) {
            const TKovParserAttribute* prop = record->FindAttribute("Prop");
            if (!prop) continue;
            try {
                object->SetProperty(prop->Value, record->Value);
            } catch (const std::exception& e) {
                UiLog("[TKovInterfaceEngine.RestoreModified] " + object->Name + "." + prop->Value +
                      " is not set back: " + e.what());
            }
        }
    }
}

// CRLF-separated lines after a header, each tab-indented. VersionLine comes from the last load
// whose root had a Version attribute.
std::string TKovInterfaceEngine::GetVersionInfo() const {
    return "KovInterfaceInfo:\r\n\t\t" + VersionLine +
           "\r\n\t\tKovInterfaceEngine: V3.07 (27.09.05)"
           "\r\n\t\tKovInterfaceClasses: V3.12 (27.09.05)";
}

// Walks forms in object order and keeps each non-empty picture name at its first occurrence. The
// names are joined with CRLF and no trailing break.
std::string TKovInterfaceEngine::GetPictureList() const {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (int32_t i = 0; i < ObjectCount(); ++i) {
        auto* form = dynamic_cast<const TKovForm*>(ObjectAt(i));
        if (!form) continue;
        for (std::string& name : SplitLines(form->GetPictures()))
            if (!name.empty() && seen.insert(name).second) names.push_back(std::move(name));
    }
    std::string list;
    for (const std::string& name : names) {
        if (!list.empty()) list += "\r\n";
        list += name;
    }
    return list;
}

// Without a graphic, or with a non-positive or unchanged size, nothing changes; otherwise the new
// size is stored and every form is realigned.
void TKovInterfaceEngine::UpdateScreenSize() {
    if (!Graphic) return;
    int32_t w = 0, h = 0;
    Graphic->GetScreenSize(w, h);
    if (w <= 0 || h <= 0 || (w == ScreenWidth && h == ScreenHeight)) return;
    ScreenWidth = w;
    ScreenHeight = h;
    RealignForms();
}

void TKovInterfaceEngine::RealignForms() {
    for (int32_t i = 0; i < ObjectCount(); ++i)
        if (auto* form = dynamic_cast<TKovForm*>(ObjectAt(i))) form->Realign();
}
