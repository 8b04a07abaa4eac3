/*
 * Implements the named base object of the effect engine, its owning ordered collection, and the
 * string and number helpers used to read effect texts. Copying works through two virtuals: Create
 * makes a fresh object of the same class, and Assign fills it. This lets
 * TKovStaticCollection::Assign deep-copy items of any derived class without knowing what they are.
 * Names are cut to kMaxObjectName and looked up with SameText.
 */
#include "fx/Base.h"

#include "data/KovLog.h"
#include "data/KovStrings.h"

TKovBaseObject::TKovBaseObject() {
    // Inside the base constructor ClassName resolves to the base's own version, so this gives
    // "KovBaseObject_Default". Derived constructors call SetDefaultName again to take their own
    // class name.
    SetDefaultName();
}

void TKovBaseObject::SetName(std::string_view name) {
    // Longer names are cut to the first kMaxObjectName bytes, so a 40-character name keeps 32.
    FName.assign(name.substr(0, kMaxObjectName));
}

void TKovBaseObject::SetDefaultName() {
    std::string_view className = ClassName();
    // Drops the first character, so "TKovMorph" gives "KovMorph_Default".
    if (!className.empty()) className.remove_prefix(1);
    SetName(std::string(className) + "_Default");
}

std::unique_ptr<TKovBaseObject> TKovBaseObject::Create() const {
    return std::make_unique<TKovBaseObject>();
}

bool TKovBaseObject::Assign(const TKovBaseObject* source) {
    if (!source) return false;
    FName = source->FName;
    return true;
}

std::unique_ptr<TKovBaseObject> TKovStaticCollection::Create() const {
    return std::make_unique<TKovStaticCollection>();
}

int32_t TKovStaticCollection::Add(std::unique_ptr<TKovBaseObject> item) {
    Items.push_back(std::move(item));
    // Answers the new last index, for example 0 for the first item added.
    return Count() - 1;
}

TKovBaseObject* TKovStaticCollection::GetItem(int32_t index) const {
    // Negative and past-the-end indexes give nullptr, so a caller can pass IndexOf's -1 straight
    // through.
    if (index < 0 || index >= Count()) return nullptr;
    return Items[static_cast<size_t>(index)].get();
}

int32_t TKovStaticCollection::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i] && SameText(Items[i]->Name(), name)) return static_cast<int32_t>(i);
    return -1;
}

void TKovStaticCollection::Clear() {
    // Items may refer to each other (morphs borrow functions): free them in order and only after
    // the list no longer hands them out.
    TKovBaseObjects items;
    // Swapping first leaves Items empty while the old items are destroyed, so a destructor that
    // reaches back into this collection finds nothing in it.
    items.swap(Items);
    items.clear();
}

bool TKovStaticCollection::ForEach(const std::function<bool(TKovBaseObject&)>& routine) const {
    for (const auto& item : Items)
        if (item && !routine(*item)) return false;
    return true;
}

bool TKovStaticCollection::Assign(const TKovBaseObject* source) {
    if (!TKovBaseObject::Assign(source)) return false;
    auto* other = dynamic_cast<const TKovStaticCollection*>(source);
    if (!other) return false;
    // Self-assignment is caught before Clear, which would otherwise destroy the very items being
    // copied.
    if (other == this) return true;
    Clear();
    for (const auto& item : other->Items) {
        if (!item) {
            // An empty entry stays empty, so indexes in the copy match the source's.
            Items.push_back(nullptr);
            continue;
        }
        std::unique_ptr<TKovBaseObject> copy = item->Create();
        if (!copy->Assign(item.get())) {
            // A failed item copy empties the whole collection rather than leaving a partial copy.
            Clear();
            return false;
        }
        Items.push_back(std::move(copy));
    }
    return true;
}

bool TKovStaticCollection::Init() {
    if (!TKovBaseObject::Init()) return false;
    // Base Init runs first, then each non-empty item in order, stopping at the first one that
    // fails.
    return ForEach([](TKovBaseObject& item) { return item.Init(); });
}

int32_t CountChar(std::string_view s, char c) {
    int32_t n = 0;
    for (char x : s)
        if (x == c) ++n;
    return n;
}

// Worked example: "f(a, b,c)" split at ',' with inParentheses uses the inner text "a, b,c", giving
// count 3 and the parts "a", " b" and "c". Empty s always gives no parts and count 0.
std::vector<std::string> SplitString(std::string_view s, char delimiter, bool inParentheses,
                                     int32_t& count) {
    std::vector<std::string> parts;
    if (s.empty()) {
        count = 0;
        return parts;
    }
    if (inParentheses) {
        size_t open = s.find('(');
        if (open != std::string_view::npos) {
            size_t close = s.rfind(')');
            // A ')' that is missing, or that comes before the '(', lets the inner text run to the
            // end.
            size_t end = (close == std::string_view::npos || close < open) ? s.size() : close;
            s = TrimView(s.substr(open + 1, end - open - 1));
        }
    }
    // A count given on entry caps the split, and the last part keeps the rest of the text: count 2
    // on "a,b,c" gives "a" and "b,c". A count above the number of parts pads the result with empty
    // parts: count 3 on "a" gives "a", "" and "".
    if (count == 0) count = CountChar(s, delimiter) + 1;
    size_t start = 0;
    for (int32_t i = 0; i < count; ++i) {
        size_t end = s.find(delimiter, start);
        if (end == std::string_view::npos || i == count - 1) end = s.size();
        parts.emplace_back(s.substr(start, end - start));
        start = end < s.size() ? end + 1 : s.size();
    }
    count = static_cast<int32_t>(parts.size());
    return parts;
}

float StrToSingle(std::string_view s) {
    float v = 0;
    if (!ParseTrimmedFloat(s, v))
        throw KovException("\"" + std::string(s) + "\" is not a valid floating point value");
    return v;
}

float ValSingle(std::string_view s) {
    float v = 0;
    // Any text ParseTrimmedFloat rejects gives 0, which cannot be told apart from a real 0.
    return ParseTrimmedFloat(s, v) ? v : 0.0f;
}

int32_t StrToInt32(std::string_view s) {
    int32_t v = 0;
    if (!ParseTrimmedInteger(s, v))
        throw KovException("\"" + std::string(s) + "\" is not a valid integer value");
    return v;
}
