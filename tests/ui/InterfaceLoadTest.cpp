// Reading the interface file: creation, defaults, faults, links between parents and children,
// focus order, the information text, the picture list, and language overlays.
#include <gtest/gtest.h>

#include <chrono>

#include "UiTestSupport.h"

namespace {

using InterfaceLoad = UiTest;

// Builds one TKovForm element whose parent is Screen. ParentName and Name come first, then each
// extra pair becomes a <p n="..."> element in list order. Values are pasted in without escaping,
// so they must already be valid XML text.
std::string Form(const std::string& name,
                 std::initializer_list<std::pair<std::string, std::string>> more = {}) {
    std::string text =
        "<o c=\"TKovForm\"><p n=\"ParentName\">Screen</p><p n=\"Name\">" + name + "</p>";
    for (const auto& [n, v] : more) text += "<p n=\"" + n + "\">" + v + "</p>";
    return text + "</o>";
}

// Same shape as Form, but the class and the parent are chosen by the caller.
std::string Widget(const std::string& cls, const std::string& parent, const std::string& name,
                   std::initializer_list<std::pair<std::string, std::string>> more = {}) {
    std::string text =
        "<o c=\"" + cls + "\"><p n=\"ParentName\">" + parent + "</p><p n=\"Name\">" + name + "</p>";
    for (const auto& [n, v] : more) text += "<p n=\"" + n + "\">" + v + "</p>";
    return text + "</o>";
}

// Builds one TKovDefaults element with a DefLine property for each given line, in the form "Class;
// Property; Value".
std::string Defaults(std::initializer_list<std::string> lines) {
    std::string text = "<o c=\"TKovDefaults\">";
    for (const std::string& line : lines) text += "<p n=\"DefLine\">" + line + "</p>";
    return text + "</o>";
}

// A default reaches only objects of the class it names, and only properties the object does not
// set itself. LOwn's own FontName and Visible win over the defaults, and FInner, a TKovForm, gets
// nothing from the TKovLabel lines.
TEST_F(InterfaceLoad, DefaultsFillWhatAnObjectDoesNotSetItself) {
    // The value is taken as it stands after the second ";" (blanks count in a text).
    Load(Defaults({"TKovLabel; FontName;Artistik", "TKovLabel;Visible; True",
                   "TKovLabel; Color ; 255", "TKovLabel; Alpha"}) +
         Form("W") + Widget("TKovLabel", "W", "LPlain") +
         Widget("TKovLabel", "W", "LOwn", {{"FontName", "Other"}, {"Visible", "False"}}) +
         Widget("TKovForm", "W", "FInner"));
    // "FontName;Artistik" has no blank after the second ";", so the value is exactly "Artistik".
    EXPECT_EQ(Find<TKovLabel>("LPlain")->FontName, "Artistik");
    EXPECT_TRUE(Find<TKovLabel>("LPlain")->Visible);
    // The value " 255" still reads as the integer 255, because blanks around numbers are accepted.
    EXPECT_EQ(Find<TKovLabel>("LPlain")->Color, 255);
    EXPECT_EQ(Find<TKovLabel>("LOwn")->FontName, "Other");
    EXPECT_FALSE(Find<TKovLabel>("LOwn")->Visible);
    EXPECT_FALSE(Find("FInner")->Visible);  // another class
    // Clearing before the reload frees the names W and L; otherwise the new W would be left out as
    // a second object of that name.
    engine.Clear();
    Load(Defaults({"TKovLabel; FontName; Artistik"}) + Form("W") + Widget("TKovLabel", "W", "L"));
    // Here the text after the second ";" is " Artistik", and a text property keeps that leading
    // blank.
    EXPECT_EQ(Find<TKovLabel>("L")->FontName, " Artistik");
    // The line without its second ";" did nothing and was logged.
    EXPECT_NE(LogText().find("DefLine does not have 3 parameters!"), std::string::npos);
    // DefLinePars trims the class and property names but leaves the value's blanks as they are. It
    // returns all three parts, each ended by CRLF.
    EXPECT_EQ(TKovInterfaceEngine::DefLinePars(" TKovLabel ; FontName ;  Artistik "),
              "TKovLabel\r\nFontName\r\n  Artistik \r\n");
    // With fewer than three parts the result is the empty string, and that is the case the loader
    // logs.
    EXPECT_EQ(TKovInterfaceEngine::DefLinePars("TKovLabel; FontName"), "");
}

// Defaults placed after the form still reach it: W gets Top 7 from the later line and keeps its
// own Left 40.
TEST_F(InterfaceLoad, DefaultsStandingLaterInTheFileDoNotCostTheFirstObjectItsProperties) {
    Load(Form("W", {{"Left", "40"}}) + Defaults({"TKovForm; Top; 7"}));
    EXPECT_EQ(Find("W")->Left, 40);
    EXPECT_EQ(Find("W")->Top, 7);
}

// Each bad element sits between two good forms. Creation stops at the fault, so WBefore exists and
// WAfter is never made. The log names the faulty element by its position, 2 for the middle one.
TEST_F(InterfaceLoad, StructuralFaultStopsCreationAndIsLoggedWithItsElement) {
    struct Case {
        std::string Name;
        std::string Bad;
        std::string Log;
    };
    const Case cases[] = {
        {"missing ParentName", "<o c=\"TKovLabel\"><p n=\"Name\">L</p></o>",
         "[TKovInterfaceEngine.CreateInterfaceObjects] [ClassName:TKovLabel] Attribute <n> does "
         "not has Name: \"ParentName\" or \"Name\"! (object element 2)"},
        {"wrong tag", "<x c=\"TKovLabel\"><p n=\"Name\">L</p></x>",
         "KovInterface XML file contains wrong tag! (object element 2)"},
        {"no c", "<o k=\"TKovLabel\"><p n=\"Name\">L</p></o>",
         "Tag <o> does not has \"c\" attribute! (object element 2)"},
        {"no properties", "<o c=\"TKovLabel\"/>",
         "Tag <o> does not has subtags! (object element 2)"},
        {"wrong subtag", "<o c=\"TKovLabel\"><q n=\"Name\">L</q></o>",
         "[ClassName:TKovInterfaceEngine] Tag <o> contains wrong subtag! (object element 2)"},
        {"no n", "<o c=\"TKovLabel\"><p m=\"Name\">L</p></o>",
         "Tag <p> does not has \"n\" attribute! (object element 2)"},
        {"defaults not DefLine", "<o c=\"TKovDefaults\"><p n=\"Line\">a;b;c</p></o>",
         "[ClassName:TKovDefaults] Tag <p> has wrong \"n\" attribute value! (object element 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clearing the engine and the log gives each case no objects and a log holding only its
        // own messages. Without this, the next WBefore would be a second object of that name.
        engine.Clear();
        ResetMainLog();
        Load(Form("WBefore") + c.Bad + Form("WAfter"));
        EXPECT_NE(engine.FindObject("WBefore"), nullptr);
        EXPECT_EQ(engine.FindObject("WAfter"), nullptr);
        EXPECT_NE(LogText().find(c.Log), std::string::npos) << LogText();
        // Every structural fault is also recorded in LoadFaults, not only in the log.
        ASSERT_FALSE(engine.LoadFaults().empty());
    }
}

// An unknown class or a second object with a taken name drops only that one element. Unlike a
// structural fault, loading goes on, so LAfter is still made and the count is 2 (W and LAfter).
TEST_F(InterfaceLoad, UnknownClassAndSecondObjectOfANameAreLeftOutAlone) {
    Load(Form("W", {{"Left", "10"}}) + Widget("TKovButton", "W", "BMissing", {{"Left", "1"}}) +
         Form("W", {{"Left", "99"}}) + Widget("TKovLabel", "W", "LAfter"));
    EXPECT_EQ(engine.ObjectCount(), 2);
    EXPECT_EQ(Find("W")->Left, 10);  // the second W's properties did not reach the first
    EXPECT_NE(engine.FindObject("LAfter"), nullptr);
    const std::string log = LogText();
    EXPECT_NE(
        log.find("The class \"TKovButton\" of \"BMissing\" is unknown; the object is left out "
                 "(object element 2)"),
        std::string::npos);
    EXPECT_NE(log.find("A second object named \"W\" (TKovForm) is left out; the first keeps the "
                       "name (object element 3)"),
              std::string::npos);
}

// Each bad property is skipped on its own while the others on the same object still apply. "1e9"
// is not an integer, so Left stays 0; Glow does not exist; "9999999999" is beyond int32. These are
// the three load faults. The byte 0xFF is ill-formed UTF-8 and becomes U+FFFD, which is not a
// fault.
TEST_F(InterfaceLoad, BadValuesAreSkippedOneByOne) {
    Load(Form("W") + Widget("TKovLabel", "W", "L",
                            {{"Left", "1e9"},
                             {"Top", "5"},
                             {"Glow", "1"},
                             {"Width", "9999999999"},
                             {"Height", "30"},
                             {"Caption", "\xFF ok"}}));
    TKovLabel* label = Find<TKovLabel>("L");
    EXPECT_EQ(label->Left, 0);
    EXPECT_EQ(label->Top, 5);
    EXPECT_EQ(label->Height, 30);
    EXPECT_EQ(label->Caption, u"\uFFFD ok");
    const std::string log = LogText();
    EXPECT_NE(log.find("L.Left is not set: [TKovLabel.SetProperty] \"1e9\" is not a valid integer "
                       "value (object element 2)"),
              std::string::npos);
    EXPECT_NE(log.find("L.Glow is not set: [TKovLabel.SetProperty] Property Glow does not exist"),
              std::string::npos);
    EXPECT_EQ(engine.LoadFaults().size(), 3u);
}

TEST_F(InterfaceLoad, ParentCirclesAreCutAndEverythingStillFinishes) {
    // A form naming itself, two forms naming each other, and a chain deeper than allowed.
    std::string deep = Form("D0");
    // D0 through D(kMaxNesting+5) each lie inside the previous one, so the chain goes past the
    // nesting limit.
    for (int i = 1; i <= kMaxNesting + 5; ++i)
        deep += Widget("TKovForm", "D" + std::to_string(i - 1), "D" + std::to_string(i),
                       {{"Visible", "True"}, {"Left", "1"}, {"Height", "5"}});
    // Timing the whole run makes a walk that circles forever fail the last check.
    const auto start = std::chrono::steady_clock::now();
    Load(
        "<o c=\"TKovForm\"><p n=\"ParentName\">WSelf</p><p n=\"Name\">WSelf</p>"
        "<p n=\"Width\">100</p><p n=\"Height\">10</p></o>" +
        Widget("TKovForm", "WB", "WA", {{"Width", "50"}, {"Height", "9"}, {"Visible", "True"}}) +
        Widget("TKovForm", "WA", "WB", {{"Width", "60"}, {"Height", "8"}, {"Visible", "True"}}) +
        Widget("TKovLabel", "WA", "LInA", {{"Visible", "True"}, {"Width", "5"}}) + deep);
    // WSelf's link to itself is dropped, so it stands as a top window.
    EXPECT_EQ(Find("WSelf")->Parent, nullptr);
    EXPECT_EQ(Find("WA")->Parent, Find("WB"));  // one link of the circle is left
    // The link that would close the circle, WB inside WA, is the one removed.
    EXPECT_EQ(Find("WB")->Parent, nullptr);
    EXPECT_NE(LogText().find("which leads back to itself"), std::string::npos);
    EXPECT_NE(LogText().find("deeper than 32 windows inside windows"), std::string::npos);
    // Every walk over the windows finishes.
    for (const char* name : {"WSelf", "WA", "WB", "D0"}) {
        // Showing and realigning each window walks its children, which must end even where circles
        // were cut.
        engine.ShowModal(name);
        Find<TKovForm>(name)->Realign();
    }
    engine.DispatchMouseMove(0, 3, 3);
    TRects rects = Collect();
    EXPECT_FALSE(rects.empty());
    engine.DrawInterface();
    engine.Tick(100);
    (void)engine.GetPictureList();
    // The circle was cut at WB's link: WA lies inside WB, and goes with it.
    engine.DeleteObject("WB");
    // Deleting D0 takes the whole deep chain with it, so D1 is gone as well.
    engine.DeleteObject("D0");
    EXPECT_EQ(engine.FindObject("WA"), nullptr);
    EXPECT_EQ(engine.FindObject("LInA"), nullptr);
    EXPECT_EQ(engine.FindObject("D1"), nullptr);
    EXPECT_EQ(engine.OpenWindowNames(), (std::vector<std::string>{"WSelf"}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// TabOrder values only rank the widgets: they sort by value, and the two 7s keep their file order.
// E, which sets none, falls between -5 and 7. After loading, each widget is renumbered from 0 to
// its place in the list.
TEST_F(InterfaceLoad, TabOrderIsAnOrderNotAnIndex) {
    Load(Form("W") + Widget("TTestFocusable", "W", "A", {{"TabOrder", "99"}}) +
         Widget("TTestFocusable", "W", "B", {{"TabOrder", "-5"}}) +
         Widget("TTestFocusable", "W", "C", {{"TabOrder", "7"}}) +
         Widget("TTestFocusable", "W", "D", {{"TabOrder", "7"}}) +
         Widget("TTestFocusable", "W", "E"));
    std::vector<std::string> order;
    for (TKovFocusedObject* f : Find<TKovForm>("W")->FocusList) order.push_back(f->Name);
    EXPECT_EQ(order, (std::vector<std::string>{"B", "E", "C", "D", "A"}));
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(Find<TKovFocusedObject>(order[i])->TabOrder, static_cast<int32_t>(i));
    // After loading, a new TabOrder moves the widget within the list, clamped to it.
    Find<TKovFocusedObject>("B")->SetTabOrder(99);
    Find<TKovFocusedObject>("A")->SetTabOrder(-3);
    order.clear();
    for (TKovFocusedObject* f : Find<TKovForm>("W")->FocusList) order.push_back(f->Name);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "E", "C", "D", "B"}));
    EXPECT_EQ(Find<TKovFocusedObject>("B")->TabOrder, 4);
}

TEST_F(InterfaceLoad, VersionInfoAndPictureList) {
    // An engine that has loaded no file reports "-" as its XML file version.
    TKovInterfaceEngine fresh;
    EXPECT_EQ(fresh.GetVersionInfo(),
              "KovInterfaceInfo:\r\n\t\tKovInterface XML file: -\r\n\t\tKovInterfaceEngine: V3.07 "
              "(27.09.05)\r\n\t\tKovInterfaceClasses: V3.12 (27.09.05)");
    graphic.Sizes["Spin.png"] = {40, 10};
    Load(Form("W", {{"Picture", "Back.png"}}) +
         Widget("TKovLabel", "W", "B",
                {{"Picture", "Button.png"},
                 {"MouseOverPicture", "ButtonOver.png"},
                 {"MouseDownPicture", "Button.png"}}) +
         Widget("TKovMoving", "W", "M", {{"Picture", "Spin.png:4:100:0;Glow.png:2:50:0"}}) +
         Widget("TKovForm", "W", "WInner", {{"Picture", "Back.png"}}) +
         Widget("TKovLabel", "WInner", "L", {{"MouseDownPicture", "Pressed.png"}}));
    EXPECT_EQ(engine.VersionLine, "KovInterafce XML file: V1.0");
    EXPECT_EQ(engine.GetVersionInfo().substr(0, 52),
              "KovInterfaceInfo:\r\n\t\tKovInterafce XML file: V1.0\r\n\t\t");
    // Each picture name appears once, in the order first met. Button.png as MouseDownPicture and
    // Back.png on WInner are not repeated. TKovMoving's "name:…;name:…" value gives each name
    // before its first ":".
    EXPECT_EQ(engine.GetPictureList(),
              "Back.png\r\nButton.png\r\nButtonOver.png\r\nSpin.png\r\nGlow.png\r\nPressed.png");
}

// An overlay changes only objects that are already loaded. An object it names that does not exist
// is logged and never created.
TEST_F(InterfaceLoad, OverlaysChangeAndRestoreExistingObjectsOnly) {
    Load(Form("W") + Widget("TKovLabel", "W", "L", {{"Caption", "Start"}, {"Left", "5"}}));
    engine.LoadOverlayFromText(
        File(Widget("TKovLabel", "W", "L", {{"Caption", "Beginnen"}, {"Left", "6"}}) +
             Widget("TKovLabel", "W", "LNew", {{"Caption", "Neu"}})));
    EXPECT_EQ(engine.GetProperty("L", "Caption"), "Beginnen");
    EXPECT_EQ(engine.FindObject("LNew"), nullptr);
    EXPECT_NE(LogText().find("There is no object \"LNew\" to change"), std::string::npos);
    // This element has no ParentName, yet L is still found by its name alone.
    engine.LoadOverlayFromText(
        File("<o c=\"TKovLabel\"><p n=\"Name\">L</p><p n=\"Caption\">"
             "Commencer</p></o>"));
    EXPECT_EQ(engine.GetProperty("L", "Caption"), "Commencer");
    // ModifiedProps holds one entry per changed property with the value from before its first
    // change. That is why Caption counts once after two overlays, and why RestoreModified brings
    // back "Start" rather than "Beginnen".
    EXPECT_EQ(engine.ModifiedProps.TagCount(), 3);  // Caption once, ParentName, Left
    engine.RestoreModified();
    EXPECT_EQ(engine.GetProperty("L", "Caption"), "Start");
    EXPECT_EQ(Find("L")->Left, 5);
    // A missing overlay file makes LoadOverlay return false.
    EXPECT_FALSE(engine.LoadOverlay((TestScratchFolder() / "no_such.lng").string()));
}

// Width and Height are set before Picture and the alignments, so the picture offsets use them.
// Centred, PictureX = (100 - 20) / 2 = 40; at the bottom, PictureY = 50 - 10 = 40.
TEST_F(InterfaceLoad, PropertiesApplyInFileOrderSoLaterSettersSeeEarlierValues) {
    graphic.Sizes["Icon.png"] = {20, 10};
    Load(Form("W", {{"Width", "200"}, {"Height", "100"}}) +
         Widget("TKovLabel", "W", "L",
                {{"Width", "100"},
                 {"Height", "50"},
                 {"Picture", "Icon.png"},
                 {"PictureHAlign", "phaCenter"},
                 {"PictureVAlign", "pvaBottom"}}));
    EXPECT_EQ(Find("L")->PictureX, 40);
    EXPECT_EQ(Find("L")->PictureY, 40);
}

// Empty text, text without tags, and a root other than KovInterface all leave the engine with no
// objects.
TEST_F(InterfaceLoad, WrongRootOrNoFileLeavesTheEngineEmpty) {
    for (const std::string& text : {std::string(""), std::string("no tags at all"),
                                    std::string("<Interface>") + Form("W") + "</Interface>"}) {
        engine.Clear();
        engine.LoadFromText(text);
        EXPECT_EQ(engine.ObjectCount(), 0) << text;
    }
    EXPECT_NE(LogText().find("XML file does not has \"KovInterface\" tag!"), std::string::npos);
    // MissingForms returns each given name that has no object, in the order given; here that is
    // both names.
    EXPECT_EQ(engine.MissingForms({"WTitle", "W"}), (std::vector<std::string>{"WTitle", "W"}));
}

}  // namespace
