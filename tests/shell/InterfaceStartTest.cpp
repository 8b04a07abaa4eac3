// The interface file at start-up: read from the working archive with its version text, its
// faults and the windows it lacks in the log; a file without the title window stops the start,
// and an archive without an interface file starts without windows.
#include <gtest/gtest.h>

#include <string>

#include "data/KovLog.h"
#include "shell/KovGameEngine.h"
#include "support/EngineTest.h"

namespace {

const char* kTitleOnly =
    "<KovInterface Version=\"2.5\">"
    "<o c=\"TKovForm\"><p n=\"ParentName\">Screen</p><p n=\"Name\">WTitle</p></o>"
    "</KovInterface>";

class InterfaceStart : public TEngineTest {
  protected:
    // Starts the interface on an archive holding the given interface file ("" for none).
    void Start(const std::string& file) {
        NewArchive();
        if (!file.empty()) Add("ZorvanOne.li", file);
        engine_.CreateInterfaceEngine();
        engine_.LoadInterface();
    }
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
};

TEST_F(InterfaceStart, AGoodFileIsReadWithItsVersionAndTheMissingWindowsAreNamed) {
    Start(kTitleOnly);
    EXPECT_TRUE(Logged("KovInterafce XML file: V2.5"));
    EXPECT_TRUE(Logged("Kov Interface Loaded Ok..."));
    EXPECT_TRUE(Logged("The interface file lacks the windows: WGame, WGameMenu,"));
    EXPECT_FALSE(engine_.Closing());
    engine_.ShowTitleWindow();
    EXPECT_EQ(engine_.OpenWindowNames(), std::vector<std::string>{"WTitle"});
}

TEST_F(InterfaceStart, FaultsOfTheFileAreCountedInsteadOfLoadedOk) {
    Start(
        "<KovInterface Version=\"1.0\">"
        "<o c=\"TKovForm\"><p n=\"ParentName\">Screen</p><p n=\"Name\">WTitle</p></o>"
        "<o c=\"TNoSuchWidget\"><p n=\"ParentName\">WTitle</p><p n=\"Name\">X</p></o>"
        "</KovInterface>");
    EXPECT_FALSE(Logged("Kov Interface Loaded Ok..."));
    EXPECT_TRUE(Logged("Kov Interface Loaded with 1 faults..."));
    EXPECT_FALSE(engine_.Closing());
}

TEST_F(InterfaceStart, AFileWithoutTheTitleWindowStopsTheStartWithAClearMessage) {
    for (const std::string file :
         {"<KovInterface Version=\"1.0\"><o c=\"TKovForm\"><p n=\"ParentName\">Screen</p>"
          "<p n=\"Name\">WGame</p></o></KovInterface>",
          "<KovInterface", "not an interface file at all"}) {
        NewEngine();
        EXPECT_THROW(Start(file), KovException) << file;
        EXPECT_TRUE(Logged("has no title window WTitle: the game cannot start.")) << file;
        EXPECT_TRUE(engine_.Closing()) << file;
    }
}

TEST_F(InterfaceStart, AnArchiveWithoutAnInterfaceFileStartsWithoutWindows) {
    Start("");
    EXPECT_TRUE(Logged("Interface file ZorvanOne.li is not in the file folder, skipped."));
    EXPECT_FALSE(engine_.Closing());
    engine_.ShowTitleWindow();
    EXPECT_TRUE(engine_.OpenWindowNames().empty());
    EXPECT_FALSE(engine_.InterfaceDrawsTitle());
    // Setting and reading a property of a widget that does not exist is harmless.
    engine_.SetInterfaceProperty("WGame_LScoreCount", "Caption", "5");
    EXPECT_EQ(engine_.GetInterfaceProperty("WGame_LScoreCount", "Caption"), "");
}

}  // namespace
