/*
 * Tests the XML dialect reader and writer (TKovParser, TKovXMLTag) and their string helpers.
 * Reading takes two steps: MakeTypifiedLines cuts the text into Lines, each starting with a kind
 * digit (0 text, 1 end tag, 2 empty tag, 3 start tag, 4 head), and a tree is then built from those
 * lines. Dump renders a tree compactly so whole trees compare as strings. Faults are written to
 * the log rather than thrown, except for a missing file, which is why XmlTest reads the log back.
 * Writing goes through GetTagText and MakeText into tab-indented, CR LF-ended text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/KovLog.h"
#include "data/KovParser.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace {

// name[attr=value,...]"value"(child;child)
std::string Dump(const TKovXMLTag& tag) {
    // Names, attribute values and text are shown raw, so decoding differences stay visible; a tag
    // with no name, attributes, value or children dumps as an empty string.
    std::string s = tag.Name;
    if (!tag.Attributes.empty()) {
        s += '[';
        for (size_t i = 0; i < tag.Attributes.size(); ++i) {
            if (i > 0) s += ',';
            s += tag.Attributes[i].Name + "=" + tag.Attributes[i].Value;
        }
        s += ']';
    }
    if (!tag.Value.empty()) s += "\"" + tag.Value + "\"";
    if (!tag.Tags.empty()) {
        s += '(';
        for (size_t i = 0; i < tag.Tags.size(); ++i) {
            if (i > 0) s += ';';
            s += Dump(*tag.Tags[i]);
        }
        s += ')';
    }
    return s;
}

std::string DumpOf(const std::string& text) {
    TKovParser parser;
    // The parser is itself the root tag, which is named "root" unless a head renames it.
    parser.LoadFromText(text);
    return Dump(parser);
}

// The parser reports bad markup in the log: point the log at a scratch folder and read it back.
class XmlTest : public ::testing::Test {
  protected:
    std::string LogText() const { return ReadTestLog(); }
    TScratchFolder scratch_;
    const std::filesystem::path dir_ = scratch_.Path();
};

struct TTypifyCase {
    const char* Text;
    std::vector<std::string> Lines;
};

class TypifiedLines : public XmlTest, public ::testing::WithParamInterface<TTypifyCase> {};

TEST_P(TypifiedLines, OneLinePerItemWithItsKind) {
    TKovParser parser;
    // SetText alone builds no tree, so Lines shows the raw split into items.
    parser.SetText(GetParam().Text);
    parser.MakeTypifiedLines();
    EXPECT_EQ(parser.Lines, GetParam().Lines) << GetParam().Text;
}

// CR LF and TAB each become one blank, which is why "<a\r\n\tx" gives two blanks; a self-closing
// tag loses its "/" and its outer blanks but keeps inner ones.
INSTANTIATE_TEST_SUITE_P(
    Items, TypifiedLines,
    ::testing::Values(TTypifyCase{"<a x=\"1\" y=\"2\">A &amp; B</a>",
                                  {"3a x=\"1\" y=\"2\"", "0A & B", "1a"}},
                      // Line breaks and TABs become blanks; runs of blanks stay.
                      TTypifyCase{"<a>x\r\ny\tz  w</a>", {"3a", "0x y z  w", "1a"}},
                      TTypifyCase{"<a>x\ry\nz</a>", {"3a", "0x y z", "1a"}},
                      TTypifyCase{"  <b  x=\"1\" />  ", {"2b  x=\"1\""}},
                      TTypifyCase{"<a\r\n\tx=\"1\">", {"3a  x=\"1\""}},
                      TTypifyCase{"<a>one<!-- <b> -->two</a>", {"3a", "0one", "0two", "1a"}},
                      // The head is flattened but not trimmed.
                      TTypifyCase{"<?xml version=\"1.0\"?>", {"4xml version=\"1.0\""}},
                      TTypifyCase{"<? xml\t?>", {"4 xml "}},
                      // A "<" without ">" is dropped and what follows reads as text.
                      TTypifyCase{"a < b", {"0a", "0b"}}, TTypifyCase{"<a>x<", {"3a", "0x"}},
                      TTypifyCase{"<>", {"3"}}, TTypifyCase{"", {}}, TTypifyCase{"<!---->", {}},
                      // Unclosed comments and heads leave nothing to build a tree from.
                      TTypifyCase{"<a>x<!-- y", {}}, TTypifyCase{"<a><?xml", {}}));

struct TTreeCase {
    const char* Text;
    const char* Tree;
};

class TreeShape : public XmlTest, public ::testing::WithParamInterface<TTreeCase> {};

TEST_P(TreeShape, FollowsTheDialectsRules) {
    EXPECT_EQ(DumpOf(GetParam().Text), GetParam().Tree) << GetParam().Text;
}

// Later text replaces earlier text as a tag's value. In the last case the "<" opens a tag that
// runs to the first ">", so its name is "2</a" and the text before it, trimmed, is "1".
INSTANTIATE_TEST_SUITE_P(
    Documents, TreeShape,
    ::testing::Values(
        // Attributes keep document order; text values are decoded.
        TTreeCase{"<t b=\"2\" a=\"1\">x &amp; y</t>", "root(t[b=2,a=1]\"x & y\")"},
        TTreeCase{"<a>first<b/>second</a>", "root(a\"second\"(b))"},
        TTreeCase{"<a>one <!-- c --> two</a>", "root(a\"two\")"},
        TTreeCase{"<?xml version=\"1.0\"?>\r\n<r/>", "xml[version=1.0](r)"},
        // The head renames the root and drops everything read before it.
        TTreeCase{"lead<x/><?xml v=\"1\"?><y/>", "xml[v=1](y)"},
        TTreeCase{"<a><?xml?><b/></a><c/>", "xml(b;c)"},
        // End tags are matched by count, not by name; a surplus one is ignored.
        TTreeCase{"<a><b></x><c/></a>", "root(a(b;c))"}, TTreeCase{"</x><a/></a><b/>", "root(a;b)"},
        TTreeCase{"<a><b>", "root(a(b))"},
        // Attribute values are raw.
        TTreeCase{"<a v=\"&quot;x&amp;\" w=\" s \"/>", "root(a[v=&quot;x&amp;,w= s ])"},
        // The first ">" ends the tag.
        TTreeCase{"<a v=\"x>y\"/>", "root(a\"y\"/>\")"},
        // A bare word ends the attributes, or joins the next attribute's name.
        TTreeCase{"<a x=\"1\" flag/>", "root(a[x=1])"},
        TTreeCase{"<a flag x=\"1\"/>", "root(a[flag x=1])"},
        // Unquoted and single-quoted values: the next double-quoted text is taken.
        TTreeCase{"<a x=1 y=\"2\"/>", "root(a[x=2])"},
        TTreeCase{"<a x='1' y=\"2\"/>", "root(a[x=2])"}, TTreeCase{"<a x=\"1/>", "root(a)"},
        TTreeCase{"<a x=1/>", "root(a)"}, TTreeCase{"<a x=\"1\" x=\"2\"/>", "root(a[x=1,x=2])"},
        TTreeCase{"<a\tx=\"1\">v</a>", "root(a[x=1]\"v\")"},
        // Empty documents.
        TTreeCase{"", "root"}, TTreeCase{" \r\n\t ", "root"},
        TTreeCase{"<!-- a --> <!-- b -->", "root"},
        // Text outside every element belongs to the root.
        TTreeCase{"<a/>tail", "root\"tail\"(a)"}, TTreeCase{"<a/>one<b/>two", "root\"two\"(a;b)"},
        // Unclosed comment or head: no tags.
        TTreeCase{"<a><b/><!-- never closed", "root"}, TTreeCase{"<a/><?xml v=\"1\"", "root"},
        TTreeCase{"<a>1 < 2</a>", "root(a\"1\"(2</a))"}));

TEST_F(XmlTest, UnclosedCommentAndHeadAreReportedInTheLog) {
    // Each case is loaded in full, so the log shows what building a tree reports for an unclosed
    // comment or head.
    DumpOf("<a><!-- x");
    DumpOf("<?xml");
    std::string log = LogText();
    EXPECT_NE(log.find("[TKovXMLTag.MakeTypifiedLines] Comments started, but never ended!"),
              std::string::npos);
    EXPECT_NE(log.find("[TKovXMLTag.MakeTypifiedLines] XML Head started, but never ended!"),
              std::string::npos);
}

// AddTagByString takes the inside of a tag without its brackets, stops at the first bad attribute,
// keeps the ones before it, and logs the tag and attribute names.
TEST_F(XmlTest, BadAttributeListsKeepWhatCameBeforeAndLogTheFault) {
    struct {
        const char* Inside;
        const char* Tree;
        const char* Message;
    } cases[] = {
        {"a x=\"1\" y", "a[x=1]",
         "[TKovXMLTag.AddTagByString] Expected Attribute name but found nothing! Tag name: "
         "\"a\"."},
        {"a x=\"1\" y=2", "a[x=1]",
         "[TKovXMLTag.AddTagByString] Expected open \" in Attribute value but found nothing! Tag "
         "name: \"a\", Attribute name: \"y\"."},
        {"a y=\"2", "a",
         "[TKovXMLTag.AddTagByString] Expected closed \" in Attribute value but found nothing! "
         "Tag name: \"a\", Attribute name: \"y\"."},
    };
    for (const auto& c : cases) {
        TKovXMLTag parent;
        EXPECT_EQ(Dump(*parent.AddTagByString(c.Inside)), c.Tree);
        EXPECT_NE(LogText().find(c.Message), std::string::npos) << c.Message;
    }
    // Blanks after the last attribute are no fault.
    TKovXMLTag parent;
    // Comparing the whole log before and after shows nothing at all was written.
    std::string before = LogText();
    EXPECT_EQ(Dump(*parent.AddTagByString("a x=\"1\"  ")), "a[x=1]");
    EXPECT_EQ(LogText(), before);
}

// Decoding replaces &lt; and &gt;, then &amp;, then &apos; and &quot;: "&amp;quot;" turns into
// "&quot;" in the third step and into a quote in the last; unknown entities and a lone "&" stay.
TEST(XmlStrings, EntitiesAreDecodedInTheirFixedOrder) {
    struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"&lt;b&gt;", "<b>"},
        // &amp; comes after &lt; and &gt;, so these decode once ...
        {"&amp;lt;", "&lt;"},
        {"&amp;amp;", "&amp;"},
        // ... but &apos; and &quot; come after &amp;, so these decode twice.
        {"&amp;quot;", "\""},
        {"&amp;apos;", "'"},
        {"&apos;&quot;", "'\""},
        {"&nbsp;&#65;&", "&nbsp;&#65;&"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(XMLDecode(c.In), c.Out) << c.In;
    // & is encoded first, so "&lt;" becomes "&amp;lt;" rather than a bare "<".
    EXPECT_EQ(XMLEncode("a&b<c>'\""), "a&amp;b&lt;c&gt;&apos;&quot;");
    EXPECT_EQ(XMLEncode("&lt;"), "&amp;lt;");
    // A value read from a document survives encoding and decoding.
    for (const char* value : {"&lt;", "&amp;", "a & b", "<'\">", "&amp;quot;"})
        EXPECT_EQ(XMLDecode(XMLEncode(XMLDecode(value))), XMLDecode(value)) << value;
}

// A match must begin at or after Start and lie wholly inside S; Start 0 acts like 1, and an empty
// Sub is never found.
TEST(XmlStrings, PositionsAreOneBasedAndZeroMeansNotFound) {
    struct {
        const char* Sub;
        const char* S;
        int Start;
        int Pos;
    } cases[] = {
        {"b", "abcb", 1, 2}, {"b", "abcb", 3, 4},   {"b", "abcb", 5, 0}, {"", "abc", 1, 0},
        {"a", "", 1, 0},     {"abcd", "abc", 1, 0}, {"bc", "abc", 3, 0}, {"a", "abc", 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PosFrom(c.Sub, c.S, c.Start), c.Pos) << c.Sub << " in " << c.S << " @" << c.Start;
}

TEST(XmlStrings, ExtractBetweenDoesNotNest) {
    // The text runs from the first opening mark to the next closing mark after it, with no
    // nesting; a start of 3 skips the first "(" at position 1.
    EXPECT_EQ(ExtractBetween("f(a(b)c)", "(", ")"), "a(b");
    EXPECT_EQ(ExtractBetween("x\"v\"y", "\"", "\""), "v");
    EXPECT_EQ(ExtractBetween("(a)(b)", "(", ")", 3), "b");
    EXPECT_EQ(ExtractBetween("(a", "(", ")"), "");
    EXPECT_EQ(ExtractBetween("a)", "(", ")"), "");
    // After "<<" only "x>" is left, with no further "<", so the result is empty.
    EXPECT_EQ(ExtractBetween("<<x>", "<<", "<"), "");
}

TEST(XmlStrings, FlattenSpacesAndValFloat) {
    // Only CR LF pairs and TABs become blanks here; a lone CR or LF is kept, unlike in
    // MakeTypifiedLines.
    EXPECT_EQ(FlattenSpaces("a\r\nb\tc  d\re\nf"), "a b c  d\re\nf");
    struct {
        const char* Text;
        double Value;
    } cases[] = {{"1.5", 1.5}, {" -2.25 ", -2.25}, {"+3", 3},  {"1e3", 1000},
                 {".5", 0.5},  {"1,5", 0},         {"", 0},    {"abc", 0},
                 {"1.5x", 0},  {"inf", 0},         {"nan", 0}, {"0x10", 0},
                 {"1e999", 0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ValFloat(c.Text), c.Value) << c.Text;
}

TEST(XmlWriter, TagTextFollowsTheHouseLayout) {
    TKovXMLTag empty("a");
    empty.AddAttribute("x", "&quot;");
    // Attribute values are written raw, so "&quot;" is not encoded a second time; a tag without
    // value or children closes itself.
    EXPECT_EQ(empty.GetTagText(0), "<a x=\"&quot;\" />\r\n");

    TKovXMLTag shortValue("a", nullptr, "1 < 2");
    // Text values are encoded on writing, and each level of depth adds one TAB.
    EXPECT_EQ(shortValue.GetTagText(1), "\t<a>1 &lt; 2</a>\r\n");

    std::string v79(79, 'v'), v80(80, 'v');
    // Up to 79 characters a value shares the tag's line; from 80 it gets its own indented line
    // between the start and end tags.
    EXPECT_EQ(TKovXMLTag("a", nullptr, v79).GetTagText(0), "<a>" + v79 + "</a>\r\n");
    EXPECT_EQ(TKovXMLTag("a", nullptr, v80).GetTagText(1), "\t<a>\r\n\t" + v80 + "\r\n\t</a>\r\n");

    TKovXMLTag tree("a");
    tree.AddTag("b")->AddTag("c");
    tree.AddTag("d", "v");
    EXPECT_EQ(tree.GetTagText(0), "<a>\r\n\t<b>\r\n\t\t<c />\r\n\t</b>\r\n\t<d>v</d>\r\n</a>\r\n");
    // A short value shares its line with the children.
    TKovXMLTag mixed("a", nullptr, "v");
    mixed.AddTag("b");
    EXPECT_EQ(mixed.GetTagText(0), "<a>v\t<b />\r\n</a>\r\n");
}

TEST(XmlWriter, HeadIsWrittenOnlyForARootNamedXml) {
    TKovParser parser;
    // The head's attributes come back as the head, the LF becomes CR LF, and the root text "tail"
    // is not written at all.
    parser.LoadFromText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a=\"1\">x</r>tail");
    parser.MakeText();
    EXPECT_EQ(parser.Text(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r a=\"1\">x</r>\r\n");

    TKovParser plain;
    plain.LoadFromText("<r/><s/>");
    plain.MakeText();
    EXPECT_EQ(plain.Text(), "<r />\r\n<s />\r\n");

    TKovParser other;
    other.LoadFromText("<?foo a=\"1\"?><r/>");
    // The head name renames the root, but only a root called "xml" writes a head, so this one is
    // lost on saving.
    EXPECT_EQ(other.Name, "foo");
    other.MakeText();
    EXPECT_EQ(other.Text(), "<r />\r\n");
}

TEST(XmlWriter, SavedDocumentReadsBackAsTheSameTree) {
    const char* text =
        "<?xml version=\"1.0\"?>\r\n<PlayersListXML CurrentPlayer=\"1\">\r\n"
        "\t<Player Name=\"Ann &amp; Bo\"><CurrentState><CurrentScore>120</CurrentScore>"
        "</CurrentState></Player>\r\n"
        "\t<Player Name=\"Cy\">a &lt;b&gt; &apos;c&apos; &quot;d&quot; &amp;amp;</Player>\r\n"
        "</PlayersListXML>";
    TKovParser first;
    first.LoadFromText(text);
    std::stringstream stream;
    first.SaveToStream(stream);
    TKovParser second;
    second.LoadFromStream(stream);
    EXPECT_EQ(Dump(second), Dump(first));
    // Attribute values stay raw ("Ann &amp; Bo") while text is decoded, and "&amp;amp;" decodes
    // only once, to "&amp;".
    EXPECT_EQ(Dump(first),
              "xml[version=1.0](PlayersListXML[CurrentPlayer=1](Player[Name=Ann &amp; "
              "Bo](CurrentState(CurrentScore\"120\"));Player[Name=Cy]\"a <b> 'c' \"d\" &amp;\"))");
    // Writing what was read gives the same text again.
    std::stringstream again;
    second.SaveToStream(again);
    // A second save of the reread tree gives the same bytes, so writing is stable after one round
    // trip.
    EXPECT_EQ(again.str(), stream.str());
}

TEST_F(XmlTest, FilesAreWrittenWholeAndMissingFilesRaise) {
    std::string path = (dir_ / "doc.xml").string();
    TKovParser parser;
    parser.LoadFromText("<a><b x=\"1\"/></a>");
    parser.SaveToFile(path);
    // No ".tmp" file may remain beside the saved file.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    TKovParser read;
    read.LoadFromFile(path);
    EXPECT_EQ(Dump(read), "root(a(b[x=1]))");
    // A missing file is the one fault that throws, and its path is also logged.
    EXPECT_THROW(read.LoadFromFile((dir_ / "missing.xml").string()), KovException);
    EXPECT_NE(LogText().find("missing.xml"), std::string::npos);
}

TEST(XmlTree, BuildTreeAgainGivesTheSameTree) {
    TKovParser parser;
    parser.LoadFromText("<?xml v=\"1\"?><a x=\"1\">t<b/></a>root text");
    std::string once = Dump(parser);
    // Building again from the kept Lines replaces the tree rather than adding to it.
    parser.BuildTree();
    EXPECT_EQ(Dump(parser), once);
}

TEST(XmlTree, AssignMakesADeepCopyEvenFromItsOwnDescendant) {
    TKovParser source;
    source.LoadFromText("<a x=\"1\">v<b><c y=\"2\"/></b><d/></a>");
    TKovXMLTag copy("old");
    copy.AddTag("gone");
    // Assign replaces the old name and children ("old", "gone") with a deep copy whose Parent
    // links point into the copy.
    copy.Assign(*source.TagAt(0));
    EXPECT_EQ(Dump(copy), "a[x=1]\"v\"(b(c[y=2]);d)");
    EXPECT_EQ(copy.TagAt(0)->Parent, &copy);
    EXPECT_EQ(copy.TagAt(0)->TagAt(0)->Parent, copy.TagAt(0));
    // Renaming inside the source leaves the copy unchanged, which shows the children were copied,
    // not shared.
    source.TagAt(0)->TagAt(0)->SetName("changed");
    EXPECT_EQ(copy.TagAt(0)->Name, "b");

    // The source is a grandchild of the target itself, so it has to survive while the target's old
    // children are replaced.
    copy.Assign(*copy.TagAt(0)->TagAt(0));
    EXPECT_EQ(Dump(copy), "c[y=2]");
}

TEST(XmlTree, ListAccessOutsideTheListGivesNone) {
    TKovXMLTag tag;
    tag.AddTag("a");
    tag.AddTag("b");
    tag.AddAttribute("k", "v");
    EXPECT_EQ(tag.TagAt(2), nullptr);
    EXPECT_EQ(tag.TagAt(-1), nullptr);
    EXPECT_EQ(tag.AttributeAt(1), nullptr);
    EXPECT_EQ(tag.LastTag()->Name, "b");
    // Indices past the end or below zero return none and delete nothing.
    tag.DeleteTag(5);
    tag.DeleteTag(-1);
    EXPECT_EQ(tag.TagCount(), 2);
    tag.DeleteTag(0);
    EXPECT_EQ(Dump(tag), "[k=v](b)");
    EXPECT_EQ(tag.FindTag("B"), nullptr);  // names are compared exactly
    EXPECT_EQ(tag.FindAttribute("k")->Value, "v");
    tag.ClearTags();
    tag.ClearAttributes();
    EXPECT_EQ(tag.LastTag(), nullptr);
    // With no name left, the dump begins with the attribute list, and once cleared it is empty.
    EXPECT_EQ(Dump(tag), "");
}

// A pattern may hold a name, attribute parts in parentheses as name"value", a text value in quotes
// and a zero-based [index]; with an index only that child is tested, and a non-number or
// out-of-range index is ignored.
TEST(XmlTree, SelectFindsTheFirstChildMatchingEveryGivenPart) {
    TKovParser doc;
    doc.LoadFromText(
        "<o c=\"TKovLabel\" n=\"1\"/><o c=\"TKovDefaults\" n=\"2\"/><p>v</p>"
        "<o c=\"TKovDefaults\" n=\"3\">w</o><p>w</p>");
    struct {
        const char* Pattern;
        int Index;  // of the child found, -1 for none
    } cases[] = {
        {"o", 0},
        {"o(c\"TKovDefaults\")", 1},
        {"o(c\"TKovDefaults\")\"w\"", 3},
        {"o(c\"TKovDefaults\")[2]", -1},  // with an index only that child is tested
        {"o(c\"TKovDefaults\")[3]", 3},
        {"o[x]", 0},  // not a number: no index
        {"o[9]", 0},  // out of range: no index
        {"[2]", 2},   // no name part: any name
        {"p\"w\"", 4},
        {"(n[1]\"2\")", 1},
        {"q", -1},
        {"o(c\"None\")", -1},
        {"", 0},
    };
    for (const auto& c : cases) {
        TKovXMLTag* found = doc.SelectTag(c.Pattern);
        TKovXMLTag* expected = c.Index < 0 ? nullptr : doc.TagAt(c.Index);
        EXPECT_EQ(found, expected) << c.Pattern;
    }
    EXPECT_EQ(TKovXMLTag().SelectTag("o"), nullptr);

    const TKovXMLTag& o = *doc.TagAt(1);
    EXPECT_EQ(o.SelectAttribute("n")->Value, "2");
    // Attribute parts match by name, by value or by index; "c[1]" fails because index 1 holds n.
    EXPECT_EQ(o.SelectAttribute("\"2\"")->Name, "n");
    EXPECT_EQ(o.SelectAttribute("[1]")->Name, "n");
    EXPECT_EQ(o.SelectAttribute("c[1]"), nullptr);
    EXPECT_EQ(o.SelectAttribute("c\"TKovLabel\""), nullptr);
    EXPECT_EQ(TKovXMLTag().SelectAttribute("c"), nullptr);
}

TEST(XmlTree, DeepNestingNeitherOverflowsTheStackNorLosesTags) {
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<a>";
        auto parser = std::make_unique<TKovParser>();
        parser->LoadFromText(text);
        return parser;
    };
    // Reading, copying and then freeing 200000 nested levels checks that none of these paths
    // exhausts the stack.
    const int depth = 200000;
    auto parser = nested(depth);
    int levels = 0;
    for (const TKovXMLTag* t = parser.get(); !t->Tags.empty(); t = t->Tags[0].get()) ++levels;
    EXPECT_EQ(levels, depth);
    TKovXMLTag copy;
    copy.Assign(*parser);
    parser.reset();
    EXPECT_EQ(copy.TagAt(0)->TagAt(0)->Name, "a");
    // The written text grows with the square of the depth (one TAB per level): write less deep.
    auto shallower = nested(3000);
    shallower->MakeText();
    // 2999 start lines, one self-closing innermost tag and 2999 end lines make 5999, with the
    // innermost at index 2999 behind 2999 TABs.
    EXPECT_EQ(shallower->Lines.size(), size_t{2} * 3000 - 1);
    EXPECT_EQ(shallower->Lines[2999], std::string(2999, '\t') + "<a />");
}

TEST(XmlTree, ManyLoneAngleBracketsReadAsText) {
    TKovParser parser;
    // Every "<" without a ">" is dropped, leaving only "x" as the root's text.
    parser.LoadFromText(std::string(300000, '<') + "x");
    EXPECT_EQ(Dump(parser), "root\"x\"");
}

// Every XML document of the game's content reads, writes and reads back to the same tree.
TEST(XmlContent, EveryContentDocumentSurvivesARoundTrip) {
    std::filesystem::path content =
        std::filesystem::path(ZV_TEST_DATA_DIR) / ".." / ".." / "content";
    // ZV_TEST_DATA_DIR is given by the build; without a content folder beside the tests, the test
    // is skipped.
    if (!std::filesystem::exists(content)) GTEST_SKIP() << "no content folder";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content)) {
        std::string ext = entry.path().extension().string();
        // Level files with the ".li" extension are read as XML as well.
        if (!entry.is_regular_file() || (ext != ".xml" && ext != ".li")) continue;
        TKovParser first;
        first.LoadFromFile(entry.path().string());
        std::stringstream written;
        first.SaveToStream(written);
        TKovParser second;
        second.LoadFromStream(written);
        EXPECT_EQ(Dump(second), Dump(first)) << entry.path();
        EXPECT_FALSE(first.Tags.empty()) << entry.path();
    }
}

}  // namespace
