/*
 * Turns the catalogue's binary blocks into records, builds the table of complex piece types, and
 * repairs what does not fit together. Each Read function cuts its block into fixed-size
 * little-endian records. AddSimpleComplexTypes must run before AddComplexFishkaTypes: it clears
 * the table and lays down one complex type per simple type, and CheckTypes and CatalogueSummary
 * take these to be the leading entries. CheckCatalogue then clamps or drops bad indices and links
 * the rotation chains, after which FragAnchor and FragPolygon index the tables without checks of
 * their own.
 */
#include "game/Catalogue.h"

#include <algorithm>

#include "data/KovParser.h"
#include "data/SFunctions.h"

namespace {

uint8_t Byte(std::string_view b, size_t at) {
    // The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended when it is
    // widened.
    return static_cast<uint8_t>(b[at]);
}

uint16_t Word(std::string_view b, size_t at) {
    // Low byte first: the bytes 0x34 0x12 give 0x1234.
    return static_cast<uint16_t>(Byte(b, at) | (Byte(b, at + 1) << 8));
}

// A length byte followed by the characters; a length beyond the field is cut to it.
std::string ShortString(std::string_view b, size_t at, std::vector<std::string>* faults,
                        const std::string& what) {
    size_t length = Byte(b, at);
    if (length > kMaxTypeName) {
        if (faults)
            faults->push_back(what + " has a length of " + std::to_string(length) +
                              " characters; cut to " + std::to_string(kMaxTypeName));
        length = kMaxTypeName;
    }
    // The characters start at at + 1; substr stops at the end of the record if fewer than length
    // characters remain.
    return std::string(b.substr(at + 1, length));
}

template <class T, class Decode>
std::vector<T> ReadRecords(std::string_view bytes, size_t size, Decode decode) {
    // A trailing partial record is ignored: 10 bytes of 4-byte records give 2 records.
    std::vector<T> out(bytes.size() / size);
    for (size_t i = 0; i < out.size(); ++i) out[i] = decode(bytes.substr(i * size, size), i);
    return out;
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// The value of an attribute, or none.
const std::string* Attribute(const TKovXMLTag& tag, std::string_view name) {
    // The pointer refers into the tag and is valid only while the tag lives.
    const TKovParserAttribute* a = tag.FindAttribute(name);
    return a ? &a->Value : nullptr;
}

}  // namespace

TFragsTypes ReadFragsTypes(std::string_view bytes) {
    return ReadRecords<TFragsType>(bytes, kFragsTypeRecordSize, [](std::string_view r, size_t) {
        // Byte 0 is the vertex count. The anchor slots are read from their offsets and stay
        // unchecked until CheckFrags.
        return TFragsType{Byte(r, 0), Byte(r, kAnchorXOffset), Byte(r, kAnchorYOffset)};
    });
}

TPoints ReadPoints(std::string_view bytes) {
    return ReadRecords<TPoint>(bytes, kPointRecordSize, [](std::string_view r, size_t) {
        // Each coordinate is a signed 16-bit word, so 0xFFFF reads as -1.
        return TPoint{static_cast<int16_t>(Word(r, 0)), static_cast<int16_t>(Word(r, 2))};
    });
}

TFrags ReadFrags(std::string_view bytes) {
    return ReadRecords<TFrag>(bytes, kFragRecordSize, [](std::string_view r, size_t) {
        TFrag f;
        f.FragType = Byte(r, 0);
        // Byte 1 is not read; the point indices are words from offset 2, one for each slot of
        // PointIdx.
        for (size_t i = 0; i < f.PointIdx.size(); ++i) f.PointIdx[i] = Word(r, 2 + 2 * i);
        return f;
    });
}

TConnects ReadConnects(std::string_view bytes) {
    return ReadRecords<TConnect>(bytes, kConnectRecordSize, [](std::string_view r, size_t) {
        TConnect c;
        // Each side takes 4 bytes: a signed frag word, then a border byte at offset 2; byte 3 is
        // not read.
        for (size_t s = 0; s < 2; ++s)
            c.Sides[s] = {static_cast<int16_t>(Word(r, 4 * s)), Byte(r, 4 * s + 2)};
        return c;
    });
}

TFishkasTypes ReadFishkasTypes(std::string_view bytes, std::vector<std::string>* faults) {
    return ReadRecords<TFishkaType>(
        bytes, kFishkaTypeRecordSize, [faults](std::string_view r, size_t i) {
            // The record index in what lets a reported cut name be traced to its record.
            std::string what = "Simple piece type " + std::to_string(i);
            return TFishkaType{ShortString(r, 0, faults, what + ": the name"),
                               ShortString(r, kNextRotateNameOffset, faults,
                                           what + ": the name of the next rotation")};
        });
}

void AddSimpleComplexTypes(TCatalogue& catalogue) {
    // After the clear, simple type i becomes entry i here, with the same index as in FishkasTypes.
    // Only the names, the image and component 0 are taken from the simple type.
    catalogue.CompFishkaTypes.clear();
    for (size_t i = 0; i < catalogue.FishkasTypes.size(); ++i) {
        const TFishkaType& simple = catalogue.FishkasTypes[i];
        TComplexFishkaType t;
        t.Name = simple.Name;
        t.NextRotateName = simple.NextRotateName;
        t.Image = simple.Name.substr(0, kMaxTypeName);
        t.Components[0].FishType = static_cast<int32_t>(i);
        catalogue.CompFishkaTypes.push_back(std::move(t));
    }
}

void AddComplexFishkaTypes(TCatalogue& catalogue, const TKovXMLTag& root) {
    if (root.Name != "ComplexFishkaTypes") return;
    // Values a "FishIn" leaves out come from the last one of the file that gave them.
    int32_t lastFrag = 0;
    int32_t lastType = 0;
    // lastFrag and lastType persist across FishkaType tags too, so the first FishIn of a type can
    // inherit the values of the previous type's last FishIn.
    for (const auto& tag : root.Tags) {
        if (tag->Name != "FishkaType") continue;
        TComplexFishkaType t;
        if (auto v = Attribute(*tag, "Name")) t.Name = *v;
        if (auto v = Attribute(*tag, "NextRotateName")) t.NextRotateName = *v;
        if (auto v = Attribute(*tag, "Width")) t.Width = StrToIntLoose(*v);
        if (auto v = Attribute(*tag, "Height")) t.Height = StrToIntLoose(*v);
        auto image = Attribute(*tag, "Image");
        // Image falls back to Name and is cut to kMaxTypeName characters either way.
        t.Image = (image ? *image : t.Name).substr(0, kMaxTypeName);
        // Count comes from TagCount, whatever the children are. A child that is not a FishIn
        // leaves its component slot at the default, and children beyond Components.size() are not
        // read.
        t.Count = tag->TagCount();
        for (size_t i = 0; i < tag->Tags.size() && i < t.Components.size(); ++i) {
            const TKovXMLTag& fishIn = *tag->Tags[i];
            if (fishIn.Name != "FishIn") continue;
            if (auto v = Attribute(fishIn, "Frag")) lastFrag = StrToIntLoose(*v);
            if (auto v = Attribute(fishIn, "Type")) {
                // The last simple type of that name; an unknown name gives type 0.
                lastType = 0;
                for (size_t s = 0; s < catalogue.FishkasTypes.size(); ++s)
                    if (catalogue.FishkasTypes[s].Name == *v) lastType = static_cast<int32_t>(s);
            }
            TFishkaComponent& c = t.Components[i];
            c.Frag = lastFrag;
            c.FishType = lastType;
            if (auto v = Attribute(fishIn, "ConnectedBorders"))
                for (char ch : *v)
                    if (ch >= '1' && ch <= '9') c.ConnectedBorders.push_back(ch - '0');
        }
        catalogue.CompFishkaTypes.push_back(std::move(t));
    }
}

// Tags are found by substring within each line and tested in the order combination, stamp, piece,
// so one line may open a combination and a stamp and also add a piece. A stamp needs an open
// combination, and a piece needs an open stamp.
TFishCombinations ReadFishCombinations(std::string_view text, std::vector<std::string>& faults) {
    TFishCombinations out;
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        // A lone CR or LF also ends a line, so "a\n\nb" has an empty second line. At the end of
        // the text, start passes the size and the loop stops.
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        ++lineNumber;
        // A CR LF pair ends one line.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        auto where = [&] { return "FishCombinations line " + std::to_string(lineNumber); };
        if (line.find("<FishkaCombination>") != std::string_view::npos) out.emplace_back();
        if (line.find("<Stamp>") != std::string_view::npos) {
            if (out.empty()) {
                faults.push_back(where() + ": a stamp outside a combination is skipped");
            } else {
                out.back().emplace_back();
            }
        }
        if (line.find("<FishkaInStamp") != std::string_view::npos) {
            if (out.empty() || out.back().empty()) {
                faults.push_back(where() + ": a piece outside a stamp is skipped");
            } else {
                out.back().back().push_back({StrToIntLoose(GetAttr(line, "x")),
                                             StrToIntLoose(GetAttr(line, "y")),
                                             StrToIntLoose(GetAttr(line, "type"))});
            }
        }
    }
    return out;
}

// The first index with the name, or -1 when there is none; a later entry of the same name is never
// found.
int32_t FindFishkaType(const TCatalogue& catalogue, std::string_view name) {
    for (size_t i = 0; i < catalogue.FishkasTypes.size(); ++i)
        if (catalogue.FishkasTypes[i].Name == name) return static_cast<int32_t>(i);
    return -1;
}

int32_t FindComplexType(const TCatalogue& catalogue, std::string_view name) {
    for (size_t i = 0; i < catalogue.CompFishkaTypes.size(); ++i)
        if (catalogue.CompFishkaTypes[i].Name == name) return static_cast<int32_t>(i);
    return -1;
}

namespace {

void CheckFrags(TCatalogue& c, std::vector<std::string>& faults) {
    for (size_t i = 0; i < c.FragsTypes.size(); ++i) {
        TFragsType& t = c.FragsTypes[i];
        std::string what = "Frag type " + std::to_string(i);
        // The slot counts and anchor slots are clamped before the frag loop, so the loop reads
        // only slots below kMaxFragVertices.
        if (t.VertexCount > kMaxFragVertices) {
            faults.push_back(what + " has " + std::to_string(t.VertexCount) +
                             " vertices; only the first 10 are used");
            t.VertexCount = kMaxFragVertices;
        }
        // Fewer than 3 vertices is reported, but the count is kept.
        if (t.VertexCount < 3)
            faults.push_back(what + " has " + std::to_string(t.VertexCount) +
                             " vertices; its frags contain no point");
        for (uint8_t* slot : {&t.AnchorX, &t.AnchorY})
            if (*slot >= kMaxFragVertices) {
                faults.push_back(what + " names the anchor slot " + std::to_string(*slot) +
                                 "; slot 0 is used");
                *slot = 0;
            }
    }
    // Without types or points, no frag could be repaired to index 0, so all frags go;
    // CheckConnects then drops every connect as well.
    if (!c.Frags.empty() && (c.FragsTypes.empty() || c.Points.empty())) {
        faults.push_back("The catalogue has " + std::to_string(c.Frags.size()) +
                         " frags but no frag types or points; the frags are dropped");
        c.Frags.clear();
    }
    size_t badTypes = 0, badPoints = 0;
    std::string firstBadType, firstBadPoint;
    for (size_t i = 0; i < c.Frags.size(); ++i) {
        TFrag& f = c.Frags[i];
        // The type is reset before t is taken, so t is a real entry; FragsTypes cannot be empty
        // while frags remain.
        if (f.FragType >= c.FragsTypes.size()) {
            if (badTypes++ == 0) firstBadType = std::to_string(i);
            f.FragType = 0;
        }
        const TFragsType& t = c.FragsTypes[f.FragType];
        // Only the first bad frag index is kept for the message, and the total goes into the
        // count.
        auto checkSlot = [&](size_t slot) {
            if (f.PointIdx[slot] >= c.Points.size()) {
                if (badPoints++ == 0) firstBadPoint = std::to_string(i);
                f.PointIdx[slot] = 0;
            }
        };
        // The vertex slots and both anchor slots are checked; an anchor slot at or above
        // VertexCount is still checked on its own.
        for (size_t s = 0; s < t.VertexCount; ++s) checkSlot(s);
        checkSlot(t.AnchorX);
        checkSlot(t.AnchorY);
    }
    if (badTypes)
        faults.push_back(std::to_string(badTypes) + " frags (the first is " + firstBadType +
                         ") name a missing frag type; type 0 is used");
    if (badPoints)
        faults.push_back(std::to_string(badPoints) + " point indices of frags (the first in frag " +
                         firstBadPoint + ") lie outside the " + std::to_string(c.Points.size()) +
                         " points; point 0 is used");
}

void CheckConnects(TCatalogue& c, std::vector<std::string>& faults) {
    // This runs after CheckFrags, so a connect naming a frag that CheckFrags dropped counts as
    // bad.
    const auto frags = static_cast<int32_t>(c.Frags.size());
    auto bad = [frags](const TConnect& k) {
        for (const TConnectSide& s : k.Sides)
            if (s.Frag < 0 || s.Frag >= frags || s.Border < 1 || s.Border > kBorderCount)
                return true;
        return false;
    };
    auto first = std::find_if(c.Connects.begin(), c.Connects.end(), bad);
    if (first == c.Connects.end()) return;
    // The first bad index is taken before the erase, because the erase moves the later entries.
    std::string firstIndex = std::to_string(first - c.Connects.begin());
    size_t before = c.Connects.size();
    c.Connects.erase(std::remove_if(c.Connects.begin(), c.Connects.end(), bad), c.Connects.end());
    faults.push_back(std::to_string(before - c.Connects.size()) + " connects (the first is " +
                     firstIndex + ") name a missing frag or a border outside 1..6; dropped");
}

void CheckTypes(TCatalogue& c, std::vector<std::string>& faults) {
    auto& types = c.CompFishkaTypes;
    // simple is taken before the table may be cleared; when it is cleared, the loops below find
    // nothing.
    const size_t simple = std::min(c.FishkasTypes.size(), types.size());
    if (c.FishkasTypes.empty() && !types.empty()) {
        faults.push_back("There are no simple piece types; the " + std::to_string(types.size()) +
                         " complex types are dropped");
        types.clear();
    }
    // Complex types come after the simple ones; dropping one moves only later complex types,
    // and nothing refers to them by index yet.
    for (size_t i = simple; i < types.size();) {
        if (types[i].Count < 1) {
            faults.push_back("The complex type " + Quoted(types[i].Name) +
                             " has no components; dropped");
            types.erase(types.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    // A piece names its type in one byte.
    if (types.size() > 256) {
        faults.push_back(std::to_string(types.size() - 256) +
                         " piece types beyond the 256 a piece can name are dropped");
        // The truncation keeps the simple-derived entries at the front and cuts only from the end.
        types.resize(256);
    }
    for (TComplexFishkaType& t : types) {
        // The placement rules know the offsets of a cross of four cells.
        if (t.Count > 4) {
            faults.push_back("The complex type " + Quoted(t.Name) + " has " +
                             std::to_string(t.Count) + " components; the first 4 are used");
            t.Count = 4;
        }
        // Every component slot is checked, not only the first Count, including the slots of
        // simple-derived types.
        for (TFishkaComponent& comp : t.Components)
            if (comp.FishType < 0 || comp.FishType >= static_cast<int32_t>(c.FishkasTypes.size())) {
                faults.push_back("The type " + Quoted(t.Name) +
                                 " has a component of the missing simple type " +
                                 std::to_string(comp.FishType) + "; type 0 is used");
                comp.FishType = 0;
            }
    }
}

// Follows NextRotateName from each type; the walk stops where the successor's name is the
// starting type's name again. At most one step per type, so a broken chain cannot loop.
void CheckChains(TCatalogue& c, std::vector<std::string>& faults) {
    auto& types = c.CompFishkaTypes;
    const auto n = static_cast<int32_t>(types.size());
    std::vector<int32_t> next(types.size());
    // next[i] is the first type named by i's NextRotateName, or -1.
    for (int32_t i = 0; i < n; ++i)
        next[static_cast<size_t>(i)] =
            FindComplexType(c, types[static_cast<size_t>(i)].NextRotateName);
    for (int32_t i = 0; i < n; ++i) {
        TComplexFishkaType& start = types[static_cast<size_t>(i)];
        std::string fault;
        int32_t at = i;
        int32_t steps = 0;
        // Chains go by name: a later type of the same name is never reached, and walking from
        // it would turn it into the earlier one's neighbours.
        const int32_t first = FindComplexType(c, start.Name);
        // first cannot be -1, since start itself carries the name.
        if (first != i) {
            faults.push_back("The type " + std::to_string(i) + " has the name " +
                             Quoted(start.Name) + " of type " + std::to_string(first) +
                             "; it does not turn");
            start.RotatePrev = start.RotateNext = i;
            continue;
        }
        for (;;) {
            // The walk stops at a successor bearing start's name, which can only be i, because
            // next holds first indices. For A → B → C → A walked from A, at stops at C, so
            // RotatePrev is C and RotateNext is B; A → A gives A for both.
            int32_t s = next[static_cast<size_t>(at)];
            const TComplexFishkaType& from = types[static_cast<size_t>(at)];
            if (s < 0) {
                fault = "leads to " + Quoted(from.NextRotateName) + ", which does not exist";
                break;
            }
            // Each link is compared with start's component count, not with the previous link's.
            if (types[static_cast<size_t>(s)].Count != start.Count) {
                fault = "leads to " + Quoted(types[static_cast<size_t>(s)].Name) +
                        ", a piece of another size";
                break;
            }
            if (types[static_cast<size_t>(s)].Name == start.Name) break;
            // A chain that enters a loop skipping i, as in A → B → C → B, passes n steps and
            // fails.
            if (++steps > n) {
                fault = "does not come back to it";
                break;
            }
            at = s;
        }
        if (fault.empty()) {
            start.RotatePrev = at;
            start.RotateNext = next[static_cast<size_t>(i)];
        } else {
            faults.push_back("The rotation chain of " + Quoted(start.Name) + " " + fault +
                             "; the piece does not turn");
            // A failing type points to itself both ways, so RotatedBack and RotatedForward return
            // it unchanged.
            start.RotatePrev = start.RotateNext = i;
        }
    }
}

}  // namespace

// The order matters: CheckConnects judges connects against the frags CheckFrags kept, and
// CheckChains stores indices, so it runs after CheckTypes has dropped and truncated types.
std::vector<std::string> CheckCatalogue(TCatalogue& catalogue) {
    std::vector<std::string> faults;
    CheckFrags(catalogue, faults);
    CheckConnects(catalogue, faults);
    CheckTypes(catalogue, faults);
    CheckChains(catalogue, faults);
    return faults;
}

int32_t RotatedBack(const TCatalogue& catalogue, int32_t type) {
    // An out-of-range type, or a RotatePrev below 0 (not yet linked), returns type unchanged.
    if (type < 0 || type >= static_cast<int32_t>(catalogue.CompFishkaTypes.size())) return type;
    int32_t prev = catalogue.CompFishkaTypes[static_cast<size_t>(type)].RotatePrev;
    return prev < 0 ? type : prev;
}

int32_t RotatedForward(const TCatalogue& catalogue, int32_t type) {
    // The same rules as RotatedBack, applied to RotateNext.
    if (type < 0 || type >= static_cast<int32_t>(catalogue.CompFishkaTypes.size())) return type;
    int32_t next = catalogue.CompFishkaTypes[static_cast<size_t>(type)].RotateNext;
    return next < 0 ? type : next;
}

TPoint FragAnchor(const TCatalogue& catalogue, int32_t frag) {
    const TFrag& f = catalogue.Frags[static_cast<size_t>(frag)];
    const TFragsType& t = catalogue.FragsTypes[f.FragType];
    // x comes from the point in slot AnchorX and y from the point in slot AnchorY, so the anchor
    // can mix two vertices: slots 2 and 0 give vertex 2's x with vertex 0's y.
    return {catalogue.Points[f.PointIdx[t.AnchorX]].X, catalogue.Points[f.PointIdx[t.AnchorY]].Y};
}

TPoints FragPolygon(const TCatalogue& catalogue, int32_t frag) {
    const TFrag& f = catalogue.Frags[static_cast<size_t>(frag)];
    const TFragsType& t = catalogue.FragsTypes[f.FragType];
    TPoints out;
    // VertexCount points, in slot order.
    for (size_t i = 0; i < t.VertexCount; ++i) out.push_back(catalogue.Points[f.PointIdx[i]]);
    return out;
}

std::string CatalogueSummary(const TCatalogue& c, const TFishCombinations& combinations) {
    const size_t simple = c.FishkasTypes.size();
    // Complex types are the entries beyond the simple ones, with 0 rather than a wrap-around when
    // there are fewer entries.
    const size_t complex =
        c.CompFishkaTypes.size() > simple ? c.CompFishkaTypes.size() - simple : 0;
    return "Points: " + std::to_string(c.Points.size()) +
           ", Frag types: " + std::to_string(c.FragsTypes.size()) +
           ", Frags: " + std::to_string(c.Frags.size()) +
           ", Connects: " + std::to_string(c.Connects.size()) +
           ", Simple types: " + std::to_string(simple) +
           ", Complex types: " + std::to_string(complex) +
           ", Combinations: " + std::to_string(combinations.size());
}
