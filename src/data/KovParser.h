#pragma once
// The game's own XML reader and writer. It reads a small dialect (elements, double-quoted raw
// attribute values, text, comments, one XML head, five entities) by scanning for angle brackets,
// builds a tree of TKovXMLTag under a root, and writes a tree back as indented text. It is not a
// general XML processor: end tags are matched by count, attribute values are kept exactly as
// written, the last text piece of an element wins, and an XML head renames the root. Text is
// handled as bytes; UTF-8 passes through unchanged.
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/KovStrings.h"  // Trim and the number readers every XML reader uses

// One attribute. Value is exactly the text between the quotes: no entity decoding.
struct TKovParserAttribute {
    std::string Name;
    std::string Value;
    friend bool operator==(const TKovParserAttribute&, const TKovParserAttribute&) = default;
};

// One element. Owns its children; Parent is none for the root. Names are compared exactly.
class TKovXMLTag {
  public:
    std::string Name;
    std::string Value;  // the text content, entities decoded; empty if none
    std::vector<std::unique_ptr<TKovXMLTag>> Tags;
    // Pointers returned by AttributeAt, FindAttribute and SelectAttribute stay valid until the
    // list changes.
    std::vector<TKovParserAttribute> Attributes;
    TKovXMLTag* Parent = nullptr;

    explicit TKovXMLTag(std::string name = std::string(), TKovXMLTag* parent = nullptr,
                        std::string value = std::string());
    virtual ~TKovXMLTag();
    // Children point at their parent, so a tag is copied only deeply, with Assign.
    TKovXMLTag(const TKovXMLTag&) = delete;
    TKovXMLTag& operator=(const TKovXMLTag&) = delete;

    void SetName(std::string_view s) { Name.assign(s); }
    void SetValue(std::string_view s) { Value.assign(s); }

    // Appends a new child and returns it.
    TKovXMLTag* AddTag(const std::string& name, const std::string& value = std::string());
    // The last child, or none.
    TKovXMLTag* LastTag() const;
    void AddAttribute(const std::string& name, const std::string& value);
    // Appends a child built from the inside of a start tag ("Name a=\"1\" b=\"2\"") and returns it.
    // A malformed attribute list keeps the name and the attributes before the fault; the fault
    // goes to the log only.
    TKovXMLTag* AddTagByString(std::string_view s);
    // Frees and removes one child; an index out of range does nothing.
    void DeleteTag(int index);
    void ClearTags();
    void ClearAttributes();
    // Makes this tag a deep copy of source (name, value, attributes, children); keeps Parent.
    void Assign(const TKovXMLTag& source);

    int TagCount() const { return static_cast<int>(Tags.size()); }
    int AttributeCount() const { return static_cast<int>(Attributes.size()); }
    // The item at a 0-based index, or none outside the list.
    TKovXMLTag* TagAt(int index) const;
    const TKovParserAttribute* AttributeAt(int index) const;
    // The first child or attribute with exactly this name, or none.
    TKovXMLTag* FindTag(std::string_view name) const;
    const TKovParserAttribute* FindAttribute(std::string_view name) const;
    // Queries: Name(attrPattern)[index]"value", every part optional; for example
    // o(c"TKovDefaults") is the first child "o" with an attribute c="TKovDefaults".
    TKovXMLTag* SelectTag(const std::string& pattern) const;
    // The same over attributes: Name[index]"value".
    const TKovParserAttribute* SelectAttribute(const std::string& pattern) const;

    // The tag written as text, indented by level TABs, lines ended by CR LF.
    std::string GetTagText(int level) const;
    // Appends GetTagText(level) to out (no copies of the children's text).
    void WriteTagText(std::string& out, int level) const;
};

// The document: a root tag named "root" plus Lines, which holds the text lines after loading,
// the typified lines after MakeTypifiedLines, and the text to write after MakeText.
class TKovParser : public TKovXMLTag {
  public:
    std::vector<std::string> Lines;

    TKovParser();

    // Read the text into Lines, then MakeTypifiedLines and BuildTree. A file that cannot be
    // opened or read raises KovException; malformed XML never does (see MakeTypifiedLines).
    void LoadFromFile(const std::string& fileName);
    void LoadFromStream(std::istream& stream);
    void LoadFromText(std::string_view text);
    // MakeText, then write each line ended by CR LF.
    void SaveToStream(std::ostream& stream);
    // The same text through the crash-safe writer (data/SafeFile): the file holds the old
    // document or the whole new one, never a part. Raises KovException when it cannot be written.
    void SaveToFile(const std::string& fileName);

    // Splits text into Lines at CR, LF or CR LF.
    void SetText(std::string_view text);
    // Lines joined, each ended by CR LF.
    std::string Text() const;

    // Turns the text lines into typified lines: one per item, the first character its kind
    // ('0' text, '1' end tag, '2' empty-element tag, '3' start tag, '4' XML head), the rest its
    // content. An unclosed comment or XML head logs the fault and leaves no lines, so the
    // document reads as one without tags.
    void MakeTypifiedLines();
    // Rebuilds the tree under the root from the typified lines (again and again if asked).
    void BuildTree();
    // Writes the tree into Lines: the XML head when the root is named "xml", then every
    // top-level tag. The root itself is never written.
    void MakeText();
};

// Shared string routines. Positions are 1-based; 0 means "not found".
// Position of sub in s at or after start (a start below 1 counts as 1); 0 when sub or s is empty
// or sub no longer fits.
int PosFrom(std::string_view sub, std::string_view s, int start);
// The text between the first open at or after start and the first close after that open's first
// character; empty when either is missing. No nesting.
std::string ExtractBetween(std::string_view s, std::string_view open, std::string_view close,
                           int start = 1);
// Every CR LF pair and every TAB becomes one blank; runs of blanks stay.
std::string FlattenSpaces(std::string_view s);
// The five entities, replaced one after the other: &lt; &gt; &amp; &apos; &quot;.
std::string XMLDecode(std::string_view s);
// & first, then < > ' and the double quote.
std::string XMLEncode(std::string_view s);
// Trimmed text read as a floating-point number with "." as decimal point whatever the locale;
// malformed text gives 0.
double ValFloat(std::string_view s);
