// The object base: the class registry, creating and finding objects by name, deleting them, and
// published properties read and written as text.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "data/KovStrings.h"

namespace {

using ObjectBase = UiTest;

TEST_F(ObjectBase, ClassesAreRegisteredOnceInTheGamesOrder) {
    RegisterTestClasses();  // again: nothing changes
    std::vector<std::string> names;
    // Classes() lists the classes in registration order, and a second registration adds no
    // duplicates.
    for (const TKovClassInfo* cls : TKovClassReg::Global().Classes()) names.push_back(cls->Name);
    ASSERT_GE(names.size(), 12u);
    EXPECT_EQ(
        std::vector<std::string>(names.begin(), names.begin() + 12),
        (std::vector<std::string>{"TKovObject", "TKovFont", "TKovForm", "TKovTabForm", "TKovLabel",
                                  "TKovCheckBox", "TKovRadioButton", "TKovEdit", "TKovSlider",
                                  "TKovGrid", "TKovProgressBar", "TKovMoving"}));
    // The abstract bases are not creatable.
    EXPECT_EQ(TKovClassReg::Global().FindClass("TKovInterfaceObject"), nullptr);
    // Class lookup is case-sensitive.
    EXPECT_EQ(TKovClassReg::Global().FindClass("tkovlabel"), nullptr);
}

TEST_F(ObjectBase, TakenNameLeavesTheNewObjectNamelessAndTheOlderOneFound) {
    const int32_t first = engine.CreateObject("WMain", "Screen", "TKovForm");
    // A taken name does not stop creation: the new object still gets index 1 but stays nameless,
    // and FindObject keeps finding the older one.
    const int32_t second = engine.CreateObject("WMain", "Screen", "TKovLabel");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(engine.ObjectAt(1)->Name, "");
    EXPECT_EQ(engine.FindObject("WMain"), engine.ObjectAt(0));
    // An unknown class and the abstract TKovFocusedObject both give -1 and add nothing.
    EXPECT_EQ(engine.CreateObject("X", "Screen", "TNoSuchClass"), -1);
    EXPECT_EQ(engine.CreateObject("X", "Screen", "TKovFocusedObject"), -1);
    EXPECT_EQ(engine.ObjectCount(), 2);
    EXPECT_NE(LogText().find("[TKovBaseClasses.SetName] The name \"WMain\" is present !"),
              std::string::npos);
}

// The name index follows SetName and deletions, so lookups by name stay correct after either.
TEST_F(ObjectBase, NameIndexFollowsRenamesAndDeletions) {
    engine.CreateObject("A", "P", "TKovLabel");
    engine.CreateObject("B", "P", "TKovLabel");
    engine.CreateObject("C", "P", "TKovLabel");
    engine.ObjectAt(1)->SetName("B2");
    EXPECT_EQ(engine.FindObject("B"), nullptr);
    EXPECT_EQ(engine.IndexOfObject("B2"), 1);
    engine.ObjectAt(2)->SetName("A");  // taken: refused
    EXPECT_EQ(engine.ObjectAt(2)->Name, "C");
    // Out-of-range indexes, one past the end included, are ignored.
    for (int32_t bad : {-1, 3, 1000}) engine.DeleteObjectAt(bad);
    EXPECT_EQ(engine.ObjectCount(), 3);
    // Deleting A shifts the later objects down, which moves C from index 2 to 1.
    engine.DeleteObject("A");
    EXPECT_EQ(engine.ObjectCount(), 2);
    EXPECT_EQ(engine.IndexOfObject("C"), 1);
    EXPECT_EQ(engine.FindObject("A"), nullptr);
    EXPECT_EQ(engine.FindObject(""), nullptr);  // the empty name names nothing
    engine.DeleteObject("nobody");
    EXPECT_EQ(engine.ObjectCount(), 2);
}

// Blanks around numbers and booleans are trimmed. Boolean and enum names are accepted in any case
// and read back in their own spelling.
TEST_F(ObjectBase, PropertiesConvertFromAndToText) {
    engine.CreateObject("L", "P", "TKovLabel");
    struct Case {
        const char* Prop;
        const char* Value;
        const char* ReadBack;
    };
    const Case cases[] = {
        {"Left", " 12 ", "12"},
        {"Tag", "-7", "-7"},
        {"Visible", "false", "False"},
        {"Visible", " TRUE", "True"},
        {"VAlign", "VACENTER", "vaCenter"},
        {"Layout", "tlBottom", "tlBottom"},
        {"PictureAlpha", "0", "0"},
        {"Caption", "Grüße", "Grüße"},
        {"OnMouseUp", "HideModal;", "HideModal;"},
        {"AutoSize", "asPicture", "asPicture"},
        {"BlendingMode", "bmAvrBump", "bmAvrBump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Prop) + " = " + c.Value);
        EXPECT_TRUE(engine.SetProperty("L", c.Prop, c.Value));
        EXPECT_EQ(engine.GetProperty("L", c.Prop), std::optional<std::string>(c.ReadBack));
    }
    // A boolean takes only its words, not "1". Numbers may not carry units or leave the int32
    // range, and PictureAlpha must fit in a byte. Property names must match exactly, so a trailing
    // blank makes "Caption " unknown.
    const Case bad[] = {
        {"Visible", "yes", nullptr},      {"HAlign", "center", nullptr},
        {"Visible", "1", nullptr},        {"Left", "12px", nullptr},
        {"Left", "99999999999", nullptr}, {"PictureAlpha", "300", nullptr},
        {"NoSuchProperty", "1", nullptr}, {"Caption ", "x", nullptr},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(std::string(c.Prop) + " = " + c.Value);
        EXPECT_THROW(engine.SetProperty("L", c.Prop, c.Value), KovException);
    }
    EXPECT_EQ(Find<TKovLabel>("L")->Left, 12);  // unchanged by the bad values
    // An unknown object gives false or nullopt, but an unknown property on an existing object
    // throws.
    EXPECT_FALSE(engine.SetProperty("Nobody", "Left", "1"));
    EXPECT_EQ(engine.GetProperty("Nobody", "Left"), std::nullopt);
    EXPECT_THROW(engine.GetProperty("L", "NoSuchProperty"), KovException);
}

TEST_F(ObjectBase, InheritedPropertiesAreEnumeratedBaseFirst) {
    // Properties() lists the base class's properties first, so ParentName, Name and Tag lead.
    const auto& props = TKovLabel::StaticClass().Properties();
    ASSERT_GT(props.size(), 3u);
    EXPECT_EQ(props[0]->Name, "ParentName");
    EXPECT_EQ(props[1]->Name, "Name");
    EXPECT_EQ(props[2]->Name, "Tag");
    EXPECT_NE(TKovLabel::StaticClass().FindProperty("Visible"), nullptr);
    EXPECT_NE(TKovLabel::StaticClass().FindProperty("Caption"), nullptr);
    EXPECT_EQ(TKovForm::StaticClass().FindProperty("Caption"), nullptr);
    EXPECT_TRUE(TKovTabForm::StaticClass().InheritsFrom(TKovForm::StaticClass()));
}

TEST(CaptionText, Utf8BecomesWideTextAndIllFormedBytesBecomeReplacements) {
    // Utf8ToUtf16 turns each byte of an ill-formed sequence into its own U+FFFD. The overlong C0
    // AF gives two, the cut E2 82 gives two, and an encoded surrogate gives three.
    EXPECT_EQ(Utf8ToUtf16("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"A\u00E9\u20AC\U0001F600");
    // A stray continuation byte, an overlong form, a cut sequence, a surrogate.
    EXPECT_EQ(Utf8ToUtf16("\x80"
                          "a\xC0\xAF"
                          "b\xE2\x82"),
              u"\uFFFDa\uFFFD\uFFFDb\uFFFD\uFFFD");
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(WideToUtf8(u"A\u00E9\U0001F600"), "A\xC3\xA9\xF0\x9F\x98\x80");
    // A lone surrogate becomes EF BF BD, the UTF-8 form of U+FFFD.
    EXPECT_EQ(WideToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST_F(ObjectBase, FontsAreObjectsReadByPropertyName) {
    TKovFont* font = fonts.FindObject("KovUnicode");
    ASSERT_NE(font, nullptr);
    font->SetProperty("Height", "14");
    font->SetProperty("Tag", "3");
    EXPECT_EQ(font->Height, 14);
    EXPECT_EQ(font->GetProperty("Tag"), "3");
    EXPECT_THROW(font->GetProperty("Metrics"), KovException);  // written only
    // Font property names are exact as well; the misspelt "Colour" throws.
    EXPECT_THROW(font->SetProperty("Colour", "1"), KovException);
    // A font named in an interface file is an object of the interface engine, not a font to draw
    // with; it takes nothing from the engine's widgets.
    EXPECT_EQ(engine.CreateObject("F", "P", "TKovFont"), 0);
    EXPECT_NE(dynamic_cast<TKovFont*>(engine.ObjectAt(0)), nullptr);
}

}  // namespace
