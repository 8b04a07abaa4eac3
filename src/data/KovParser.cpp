/*
 * Reads and writes the tag markup of the data files: text becomes a tree of TKovXMLTag nodes under
 * a TKovParser root, and the tree becomes text again. Loading runs three steps over the shared
 * Lines list: SetText splits the source into lines, MakeTypifiedLines rewrites them as one item
 * per line led by a kind digit, and BuildTree turns those items into tags. Saving runs MakeText,
 * which refills Lines from the tree. Faults in the markup are logged and parsing goes on or stops
 * quietly, while file and stream failures raise a KovException. Copying, freeing and writing the
 * tree walk it with explicit stacks instead of recursion.
 */
#include "data/KovParser.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>

#include "data/KovLog.h"
#include "data/SafeFile.h"

namespace {

// Faults of the markup are reported in the log and never stop the caller.
void LogParseFault(const std::string& msg) {
    // When writing the log itself throws a std::exception, both its message and the fault go to
    // stderr so neither is lost.
    try {
        WriteLog(msg);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n%s\n", e.what(), msg.c_str());
    }
}

// Replaces every occurrence in one left-to-right pass; the search resumes after each replaced
// piece, so inserted text is never scanned again. Example: "a&lt;&lt;b" with "&lt;" to "<" gives
// "a<<b". from must not be empty, or the position never advances.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    size_t at = s.find(from);
    if (at == std::string::npos) return;
    std::string out;
    out.reserve(s.size());
    size_t done = 0;
    while (at != std::string::npos) {
        out.append(s, done, at - done);
        out += to;
        done = at + from.size();
        at = s.find(from, done);
    }
    out.append(s, done, std::string::npos);
    s = std::move(out);
}

// Each attribute is written as a blank, its name, = and its value in double quotes, exactly as
// stored: values are not passed through XMLEncode, just as AddTagByString does not decode them.
void WriteAttributes(std::string& out, const std::vector<TKovParserAttribute>& attributes) {
    for (const TKovParserAttribute& a : attributes) {
        out += ' ';
        out += a.Name;
        out += "=\"";
        out += a.Value;
        out += '"';
    }
}

// Values of 1 to 79 characters are written on the same line as their tags. An empty value counts
// as not short, so a tag with children but no value gets its closing tag on its own indented line.
bool IsShortValue(const std::string& value) {
    return !value.empty() && value.size() < 80;
}

void WriteIndent(std::string& out, int level) {
    if (level > 0) out.append(static_cast<size_t>(level), '\t');
}

// Steps 1-3 of a tag's text; returns false when the tag was written whole (" />").
bool WriteOpening(std::string& out, const TKovXMLTag& tag, int level) {
    WriteIndent(out, level);
    out += '<';
    out += tag.Name;
    WriteAttributes(out, tag.Attributes);
    // A tag with neither children nor value is closed here and needs no WriteClosing; the false
    // return tells callers not to push or close it.
    if (tag.Tags.empty() && tag.Value.empty()) {
        out += " />\r\n";
        return false;
    }
    out += '>';
    // Example at level 1: tag b with value "x" writes "\t<b>x" and WriteClosing adds "</b>\r\n". A
    // value of 80 or more characters is written as "\t<b>\r\n\t", the encoded value and "\r\n",
    // and the closing tag is indented too.
    bool isShort = IsShortValue(tag.Value);
    if (!isShort) out += "\r\n";
    if (!tag.Value.empty()) {
        if (!isShort) WriteIndent(out, level);
        out += XMLEncode(tag.Value);
        if (!isShort) out += "\r\n";
    }
    return true;
}

void WriteClosing(std::string& out, const TKovXMLTag& tag, int level) {
    // Indents only when the opening ended with a line break, so the two layouts chosen in
    // WriteOpening stay paired.
    if (!IsShortValue(tag.Value)) WriteIndent(out, level);
    out += "</";
    out += tag.Name;
    out += ">\r\n";
}

// The parts of a SelectTag / SelectAttribute pattern. An empty part is not tested.
struct TPatternParts {
    // What is left of the pattern once the other parts are cut out, untrimmed, compared exactly.
    std::string Name;
    std::string Value;
    // Itself a pattern, matched against a tag's attributes through SelectAttribute.
    std::string Attribute;
    int Index = -1;  // -1: none
};

// Cuts the part between open and close out of pattern (the first open, the first close after it).
bool CutBetween(std::string& pattern, char open, char close, std::string& part) {
    // Example: "item[2]" with '[' and ']' gives part "2" and leaves "item". When either delimiter
    // is missing, pattern and part stay untouched.
    size_t p = pattern.find(open);
    if (p == std::string::npos) return false;
    size_t q = pattern.find(close, p + 1);
    if (q == std::string::npos) return false;
    part = pattern.substr(p + 1, q - p - 1);
    pattern.erase(p, q - p + 1);
    return true;
}

// Parts are cut in a fixed order: parentheses first (tags only), then brackets, then quotes, and
// the rest is the name. So SelectTag("item[1]\"on\"(id\"5\")") looks only at child 1, which must
// be named item, have the value on and an attribute id with value 5. The quotes inside the
// parentheses go to the attribute pattern because that part is cut first.
TPatternParts SplitPattern(std::string pattern, bool withAttribute, size_t count) {
    TPatternParts parts;
    if (withAttribute) CutBetween(pattern, '(', ')', parts.Attribute);
    std::string index;
    // A non-numeric or out-of-range index leaves Index at -1, so the search falls back to every
    // entry.
    if (CutBetween(pattern, '[', ']', index)) {
        int value = 0;
        // Not a number, or outside the list: no index.
        if (ParseInteger(index, value) && value >= 0 && static_cast<size_t>(value) < count)
            parts.Index = value;
    }
    CutBetween(pattern, '"', '"', parts.Value);
    parts.Name = std::move(pattern);
    return parts;
}

// FlattenSpaces appended to out, copying the runs between blanks to make whole.
void AppendFlattened(std::string& out, std::string_view s) {
    // Tabs and CR LF pairs each become one blank, while a lone CR or LF stays as it is. Example:
    // "a\tb\r\nc" appends "a b c".
    out.reserve(out.size() + s.size());
    size_t done = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\t') {
            out.append(s.data() + done, i - done);
            out += ' ';
            done = i + 1;
        } else if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            out.append(s.data() + done, i - done);
            out += ' ';
            done = i + 2;
            // Steps over the LF of the pair.
            ++i;
        }
    }
    out.append(s.data() + done, s.size() - done);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared string routines

int PosFrom(std::string_view sub, std::string_view s, int start) {
    // Finds sub in s at or after the 1-based position start and returns its 1-based position, or 0
    // for no match; a start below 1 counts as 1. Example: PosFrom("b", "abcb", 3) is 4.
    if (sub.empty() || s.empty()) return 0;
    if (start < 1) start = 1;
    size_t from = static_cast<size_t>(start) - 1;
    if (from >= s.size() || sub.size() > s.size() - from) return 0;
    size_t at = s.find(sub, from);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// The text between the first open at or after start and the next close after it. It is empty when
// either delimiter is missing or nothing lies between. Example: for "a[bc]d" with "[" and "]", p
// is 2, q is 5 and from is 3, so "bc" is returned.
std::string ExtractBetween(std::string_view s, std::string_view open, std::string_view close,
                           int start) {
    int p = PosFrom(open, s, start);
    if (p == 0) return std::string();
    int q = PosFrom(close, s, p + 1);
    if (q == 0) return std::string();
    int from = p + static_cast<int>(open.size());  // 1-based
    // The close is searched from one past the open's first character, so it can begin inside a
    // longer open; such a close yields empty text.
    if (q <= from) return std::string();
    return std::string(s.substr(static_cast<size_t>(from) - 1, static_cast<size_t>(q - from)));
}

std::string FlattenSpaces(std::string_view s) {
    std::string out;
    AppendFlattened(out, s);
    return out;
}

// The pass order matters: "&amp;lt;" ends as "&lt;", because the &lt; pass has already run, while
// "&amp;quot;" ends as a double quote, because the &quot; pass runs after &amp;.
std::string XMLDecode(std::string_view s) {
    std::string out(s);
    // Text without '&' holds no entity and comes back unchanged.
    if (out.find('&') == std::string::npos) return out;
    // One pass per entity in this order, as the files were always read.
    ReplaceAll(out, "&lt;", "<");
    ReplaceAll(out, "&gt;", ">");
    ReplaceAll(out, "&amp;", "&");
    ReplaceAll(out, "&apos;", "'");
    ReplaceAll(out, "&quot;", "\"");
    return out;
}

// Escapes the five characters XMLDecode turns back; every other byte is copied unchanged.
std::string XMLEncode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// 0 whenever ParseTrimmedFloat fails, so a bad text cannot be told apart from a real zero.
double ValFloat(std::string_view s) {
    double value = 0;
    return ParseTrimmedFloat(s, value) ? value : 0;
}

// ---------------------------------------------------------------------------------------------
// TKovXMLTag

TKovXMLTag::TKovXMLTag(std::string name, TKovXMLTag* parent, std::string value)
    : Name(std::move(name)), Value(std::move(value)), Parent(parent) {}

// Frees the subtree through ClearTags, so destroying a deep tree does not recurse.
TKovXMLTag::~TKovXMLTag() {
    ClearTags();
}

// The child is owned by Tags; the returned pointer stays valid until that child is deleted or the
// tags are cleared or reassigned.
TKovXMLTag* TKovXMLTag::AddTag(const std::string& name, const std::string& value) {
    Tags.push_back(std::make_unique<TKovXMLTag>(name, this, value));
    return Tags.back().get();
}

TKovXMLTag* TKovXMLTag::LastTag() const {
    return Tags.empty() ? nullptr : Tags.back().get();
}

void TKovXMLTag::AddAttribute(const std::string& name, const std::string& value) {
    Attributes.push_back(TKovParserAttribute{name, value});
}

// Parses text like name a="1" b="2". The name runs up to the first blank; each attribute name is
// the trimmed text before the next '=', and its value is the text between the next two double
// quotes, kept undecoded. The child is added before parsing, so after a fault it keeps its name
// and the attributes read so far, and the fault is only logged. Example: "item id=\"5\" on" gives
// item with id 5 and logs a missing name for " on".
TKovXMLTag* TKovXMLTag::AddTagByString(std::string_view text) {
    TKovXMLTag* tag = AddTag(std::string());
    size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
        tag->Name.assign(text);
        return tag;
    }
    tag->Name.assign(text.substr(0, blank));
    const std::string& name = tag->Name;
    size_t a = blank;
    while (a < text.size()) {
        size_t eq = text.find('=', a);
        if (eq == std::string_view::npos) {
            // Blanks after the last attribute are no fault.
            if (!TrimView(text.substr(a)).empty())
                LogParseFault(
                    "[TKovXMLTag.AddTagByString] Expected Attribute name but found nothing! Tag "
                    "name: \"" +
                    name + "\".");
            break;
        }
        // Everything since the previous closing quote goes into the name, so a stray word before a
        // later attribute joins that attribute's name.
        std::string attrName(TrimView(text.substr(a, eq - a)));
        size_t open = text.find('"', eq);
        if (open == std::string_view::npos) {
            LogParseFault(
                "[TKovXMLTag.AddTagByString] Expected open \" in Attribute value but found "
                "nothing! Tag name: \"" +
                name + "\", Attribute name: \"" + attrName + "\".");
            break;
        }
        size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos) {
            LogParseFault(
                "[TKovXMLTag.AddTagByString] Expected closed \" in Attribute value but found "
                "nothing! Tag name: \"" +
                name + "\", Attribute name: \"" + attrName + "\".");
            break;
        }
        tag->AddAttribute(attrName, std::string(text.substr(open + 1, close - open - 1)));
        a = close + 1;
    }
    return tag;
}

void TKovXMLTag::DeleteTag(int index) {
    if (index < 0 || index >= TagCount()) return;
    // Moved out first, so the child is destroyed only after it has left Tags.
    std::unique_ptr<TKovXMLTag> gone = std::move(Tags[static_cast<size_t>(index)]);
    Tags.erase(Tags.begin() + index);
}

void TKovXMLTag::ClearTags() {
    // Freed without recursion, so a deeply nested document cannot exhaust the stack.
    std::vector<std::unique_ptr<TKovXMLTag>> pending = std::move(Tags);
    // A moved-from vector is valid but not surely empty; clear makes Tags empty.
    Tags.clear();
    while (!pending.empty()) {
        std::unique_ptr<TKovXMLTag> tag = std::move(pending.back());
        pending.pop_back();
        // Each popped tag hands its children to pending and is left childless, so its own
        // destructor has nothing more to free.
        for (auto& child : tag->Tags) pending.push_back(std::move(child));
        tag->Tags.clear();
    }
}

void TKovXMLTag::ClearAttributes() {
    Attributes.clear();
}

// Makes this tag a deep copy of source: name, value, attributes and every descendant. This tag's
// own Parent is kept.
void TKovXMLTag::Assign(const TKovXMLTag& source) {
    if (&source == this) return;
    // Copy first, then replace: source may be one of this tag's own descendants.
    auto copy = std::make_unique<TKovXMLTag>(source.Name, nullptr, source.Value);
    copy->Attributes = source.Attributes;
    // Pairs of copy and original still to fill. AddTag appends, so the children of each tag keep
    // the source order whatever order the pairs are visited in.
    std::vector<std::pair<TKovXMLTag*, const TKovXMLTag*>> work{{copy.get(), &source}};
    while (!work.empty()) {
        auto [to, from] = work.back();
        work.pop_back();
        to->Tags.reserve(from->Tags.size());
        for (const auto& child : from->Tags) {
            TKovXMLTag* made = to->AddTag(child->Name, child->Value);
            made->Attributes = child->Attributes;
            work.emplace_back(made, child.get());
        }
    }
    ClearTags();
    Name = std::move(copy->Name);
    Value = std::move(copy->Value);
    Attributes = std::move(copy->Attributes);
    Tags = std::move(copy->Tags);
    // copy is destroyed when the method returns; emptying its Tags leaves it nothing to free.
    copy->Tags.clear();
    // The top-level children were made under copy and must point at this tag, which outlives copy.
    for (auto& child : Tags) child->Parent = this;
}

TKovXMLTag* TKovXMLTag::TagAt(int index) const {
    if (index < 0 || index >= TagCount()) return nullptr;
    return Tags[static_cast<size_t>(index)].get();
}

const TKovParserAttribute* TKovXMLTag::AttributeAt(int index) const {
    if (index < 0 || index >= AttributeCount()) return nullptr;
    return &Attributes[static_cast<size_t>(index)];
}

TKovXMLTag* TKovXMLTag::FindTag(std::string_view name) const {
    for (const auto& tag : Tags)
        if (tag->Name == name) return tag.get();
    return nullptr;
}

const TKovParserAttribute* TKovXMLTag::FindAttribute(std::string_view name) const {
    for (const auto& a : Attributes)
        if (a.Name == name) return &a;
    return nullptr;
}

// Returns the first child, in order, that passes every non-empty part of the pattern; an empty
// pattern yields the first child.
TKovXMLTag* TKovXMLTag::SelectTag(const std::string& pattern) const {
    if (Tags.empty()) return nullptr;
    TPatternParts parts = SplitPattern(pattern, true, Tags.size());
    size_t first = parts.Index < 0 ? 0 : static_cast<size_t>(parts.Index);
    size_t last = parts.Index < 0 ? Tags.size() : first + 1;
    for (size_t i = first; i < last; ++i) {
        const TKovXMLTag& tag = *Tags[i];
        if (!parts.Name.empty() && tag.Name != parts.Name) continue;
        if (!parts.Value.empty() && tag.Value != parts.Value) continue;
        // The attribute part is a full SelectAttribute pattern, so it can give a name, a value and
        // an index.
        if (!parts.Attribute.empty() && !tag.SelectAttribute(parts.Attribute)) continue;
        return Tags[i].get();
    }
    return nullptr;
}

// Works like SelectTag without the parenthesized part, so parentheses stay in the name.
const TKovParserAttribute* TKovXMLTag::SelectAttribute(const std::string& pattern) const {
    if (Attributes.empty()) return nullptr;
    TPatternParts parts = SplitPattern(pattern, false, Attributes.size());
    size_t first = parts.Index < 0 ? 0 : static_cast<size_t>(parts.Index);
    size_t last = parts.Index < 0 ? Attributes.size() : first + 1;
    for (size_t i = first; i < last; ++i) {
        const TKovParserAttribute& a = Attributes[i];
        if (!parts.Name.empty() && a.Name != parts.Name) continue;
        if (!parts.Value.empty() && a.Value != parts.Value) continue;
        return &a;
    }
    return nullptr;
}

std::string TKovXMLTag::GetTagText(int level) const {
    std::string out;
    WriteTagText(out, level);
    return out;
}

void TKovXMLTag::WriteTagText(std::string& out, int level) const {
    // Depth-first with an explicit stack, so deep documents cannot exhaust the call stack.
    struct TFrame {
        const TKovXMLTag* Tag;
        int Level;
        // Index of the next child of Tag to write.
        size_t Next;
    };
    if (!WriteOpening(out, *this, level)) return;
    std::vector<TFrame> stack{{this, level, 0}};
    while (!stack.empty()) {
        TFrame& top = stack.back();
        if (top.Next < top.Tag->Tags.size()) {
            const TKovXMLTag* child = top.Tag->Tags[top.Next++].get();
            int childLevel = top.Level + 1;
            // Only an opened child is pushed, so each frame gets exactly one WriteClosing once its
            // children run out.
            if (WriteOpening(out, *child, childLevel)) stack.push_back({child, childLevel, 0});
        } else {
            WriteClosing(out, *top.Tag, top.Level);
            stack.pop_back();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TKovParser

TKovParser::TKovParser() : TKovXMLTag("root") {}

// Splits on CR, LF or a CR LF pair and keeps empty lines between breaks; a final break adds no
// empty line. Example: "a\r\n\nb\r" gives "a", "" and "b".
void TKovParser::SetText(std::string_view text) {
    Lines.clear();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\r' && c != '\n') continue;
        Lines.emplace_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) Lines.emplace_back(text.substr(start));
}

// Every line, the last one too, is followed by CR LF.
std::string TKovParser::Text() const {
    size_t size = 0;
    for (const auto& line : Lines) size += line.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& line : Lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

// Each step replaces what the one before left in Lines, so the order is fixed. After loading,
// Lines holds the typed lines, not the source.
void TKovParser::LoadFromText(std::string_view text) {
    SetText(text);
    MakeTypifiedLines();
    BuildTree();
}

void TKovParser::LoadFromStream(std::istream& stream) {
    // Reading to the end sets eof and fail; only bad marks a read error.
    std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) throw KovException("[TKovParser.LoadFromStream] Can not read the stream!");
    LoadFromText(text);
}

void TKovParser::LoadFromFile(const std::string& fileName) {
    // Binary mode keeps the CR bytes, which SetText handles itself.
    std::ifstream in(fileName, std::ios::binary);
    if (!in.is_open())
        throw KovException("[TKovParser.LoadFromFile] Can not open file \"" + fileName + "\"!");
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw KovException("[TKovParser.LoadFromFile] Can not read file \"" + fileName + "\"!");
    LoadFromText(text);
}

void TKovParser::SaveToStream(std::ostream& stream) {
    // Whatever Lines held is replaced by the tree's text before writing.
    MakeText();
    for (const auto& line : Lines) {
        stream.write(line.data(), static_cast<std::streamsize>(line.size()));
        stream.write("\r\n", 2);
    }
    if (!stream) throw KovException("[TKovParser.SaveToStream] Can not write the stream!");
}

void TKovParser::SaveToFile(const std::string& fileName) {
    MakeText();
    std::string text;
    size_t size = 0;
    for (const auto& line : Lines) size += line.size() + 2;
    text.reserve(size);
    for (const auto& line : Lines) {
        text += line;
        text += "\r\n";
    }
    // Through the crash-safe writer: a failed or interrupted save leaves the old document.
    try {
        WriteFileSafely(fileName, text);
    } catch (const std::exception& e) {
        throw KovException("[TKovParser.SaveToFile] Can not write file \"" + fileName +
                           "\": " + e.what());
    }
}

// Rewrites the raw lines as items whose first character gives the kind: '0' text, '1' end tag, '2'
// self-closed tag, '3' start tag, '4' head such as <?xml ...?>; comments are dropped. Example: "<a
// x=\"1\">hi &amp; bye</a><br/>" gives "3a x=\"1\"", "0hi & bye", "1a" and "2br".
void TKovParser::MakeTypifiedLines() {
    size_t size = 0;
    for (const auto& line : Lines) size += line.size() + 2;
    std::string joined;
    joined.reserve(size);
    for (size_t i = 0; i < Lines.size(); ++i) {
        // Joined again with CR LF, so a tag spread over several lines is read whole;
        // AppendFlattened then turns those breaks into blanks.
        if (i > 0) joined += "\r\n";
        joined += Lines[i];
    }
    const std::string_view text(joined);
    const size_t npos = std::string_view::npos;

    std::vector<std::string> out;
    // Text between tags is trimmed and blank pieces are dropped; entities are decoded only in
    // text, never inside tags.
    auto addText = [&out](std::string_view piece) {
        piece = TrimView(piece);
        if (piece.empty()) return;
        std::string line(1, '0');
        AppendFlattened(line, piece);
        if (line.find('&') != std::string::npos)
            line = '0' + XMLDecode(std::string_view(line).substr(1));
        out.push_back(std::move(line));
    };
    auto addLine = [&out](char kind, std::string_view content) {
        std::string line(1, kind);
        AppendFlattened(line, content);
        out.push_back(std::move(line));
    };

    // Once a search for ">" has failed, none follows: later "<" need not search again (a text
    // full of "<" would otherwise be scanned to the end for each one).
    bool noCloseLeft = false;
    size_t a = 0;
    while (a < text.size()) {
        size_t f = text.find('<', a);
        if (f == npos) {
            addText(text.substr(a));
            break;
        }
        addText(text.substr(a, f - a));
        // A comment is skipped whole, including any '<' inside it.
        if (text.compare(f, 4, "<!--") == 0) {
            size_t e = text.find("-->", f + 4);
            if (e == npos) {
                LogParseFault("[TKovXMLTag.MakeTypifiedLines] Comments started, but never ended!");
                // An unclosed comment or head empties Lines, so BuildTree then leaves an empty
                // tree.
                Lines.clear();
                return;
            }
            a = e + 3;
        } else if (text.compare(f, 2, "<?") == 0) {
            size_t e = text.find("?>", f + 2);
            if (e == npos) {
                LogParseFault("[TKovXMLTag.MakeTypifiedLines] XML Head started, but never ended!");
                Lines.clear();
                return;
            }
            // The item holds the head without its "<?" and "?>".
            addLine('4', text.substr(f + 2, e - f - 2));
            a = e + 2;
        } else {
            size_t g = noCloseLeft ? npos : text.find('>', f + 1);
            if (g == npos) {
                // A lone "<" is dropped and what follows reads as text.
                noCloseLeft = true;
                a = f + 1;
                continue;
            }
            std::string_view inside = text.substr(f + 1, g - f - 1);
            // An end tag keeps only its name. Blanks before a self-closing '/' are trimmed away,
            // and "<>" gives a start tag with an empty name.
            if (!inside.empty() && inside.front() == '/') {
                addLine('1', TrimView(inside.substr(1)));
            } else if (!inside.empty() && inside.back() == '/') {
                inside.remove_suffix(1);
                addLine('2', TrimView(inside));
            } else {
                addLine('3', TrimView(inside));
            }
            a = g + 1;
        }
    }
    Lines = std::move(out);
}

// Rebuilds everything below the root from the typed lines. current is the tag whose children are
// being read.
void TKovParser::BuildTree() {
    ClearTags();
    ClearAttributes();
    TKovXMLTag* current = this;
    for (const std::string& line : Lines) {
        if (line.empty()) continue;
        std::string_view content = std::string_view(line).substr(1);
        switch (line[0]) {
            case '3':
                // The new child takes the following items as its children until its end tag.
                current = current->AddTagByString(content);
                break;
            case '2':
                current->AddTagByString(content);
                break;
            case '1':
                // Matched by count, not by name; a surplus end tag is ignored.
                if (current != this) current = current->Parent;
                break;
            case '0':
                // Text goes to the tag open at that point; before any start tag, that is the root.
                current->SetValue(content);
                break;
            case '4': {
                TKovXMLTag scratch;
                // The head is parsed like a tag and copied into the root, which takes its name and
                // attributes. MakeText writes a head again only when that name is xml.
                Assign(*scratch.AddTagByString(content));
                // The head dropped every tag read so far, the open ones too: go on at the root.
                current = this;
                break;
            }
            default:
                break;
        }
    }
}

// Writes the head line when the root is named xml, then each top-level tag from level 0, and cuts
// the result back into Lines at each CR LF. The text always ends with CR LF, so no empty last line
// appears; a value holding CR LF becomes several lines, which the save methods join back into the
// same text.
void TKovParser::MakeText() {
    std::string text;
    if (Name == "xml") {
        text += "<?";
        text += Name;
        WriteAttributes(text, Attributes);
        text += "?>\r\n";
    }
    for (const auto& tag : Tags) tag->WriteTagText(text, 0);
    Lines.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        Lines.emplace_back(text, start, end - start);
        start = end + 2;
    }
}
