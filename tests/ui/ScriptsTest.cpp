// Widget scripts: queueing and splitting, the commands, errors, re-entrant dispatch, senders,
// and the label's mouse events that queue them.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace {

using Names = std::vector<std::string>;

class Scripts : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        auto form = [](const char* name) {
            return Object(
                "TKovForm",
                {{"ParentName", "Screen"}, {"Name", name}, {"Width", "800"}, {"Height", "600"}});
        };
        auto button = [](const char* name, const char* left, const char* up) {
            return Object("TKovLabel", {{"ParentName", "W"},
                                        {"Name", name},
                                        {"Left", left},
                                        {"Top", "10"},
                                        {"Width", "100"},
                                        {"Height", "30"},
                                        {"Visible", "True"},
                                        {"SoundMouseDown", "ButtonClick.ogg"},
                                        {"OnMouseUp", up}});
        };
        Load(form("W") + form("WB") + form("WC") +
             button("B1", "10", "ExecMethod Method=\"Who\";") +
             button("B2", "50", "ExecMethod Method=\"Who\";") +
             button("B3", "300",
                    "ExecMethod Method=\"Count\";SetProp Object=\"B3\" "
                    "Prop=\"Nope\" Value=\"1\";ExecMethod Method=\"Count\";") +
             button("B4", "500", "ExecMethod Method=\"Again\";") +
             Object("TKovLabel", {{"ParentName", "W"},
                                  {"Name", "B5"},
                                  {"Left", "700"},
                                  {"Width", "50"},
                                  {"Height", "50"},
                                  {"Visible", "True"},
                                  {"SoundMouseMove", "ButtonHover.ogg"},
                                  {"OnMouseMove", "ExecMethod Method=\"Count\";"}}));
        engine.Methods.Register("Who", [this] { senders.push_back(engine.Sender->Name); });
        engine.Methods.Register("Count", [this] { ++count; });
        engine.ShowModal("W");
    }
    void Run(const std::string& text) {
        engine.QueueScript("B1", text);
        engine.RunScripts();
    }
    void Click(int32_t x, int32_t y) {
        engine.DispatchMouseDown(mbLeft, ssLeft, x, y);
        engine.DispatchMouseUp(mbLeft, 0, x, y);
    }
    Names senders;
    int count = 0;
};

// A ";" ends a command only outside quotes, so the first sound name keeps its ";". The CR LF and
// the blanks before the second command are skipped. Opening WB puts it in front of W, and
// OpenWindowNames lists the front window first.
TEST_F(Scripts, CommandsEndAtSemicolonsOutsideQuotes) {
    Run("PlaySound Sound=\"a;b.ogg\";\r\n  ShowModal Form=\"WB\";");
    EXPECT_EQ(graphic.Sounds, (Names{"a;b.ogg"}));
    EXPECT_EQ(engine.OpenWindowNames(), (Names{"WB", "W"}));
    // Without the last ";" the last command is dropped.
    Run("PlaySound Sound=\"c.ogg\";ShowModal Form=\"WC\"");
    EXPECT_EQ(graphic.Sounds, (Names{"a;b.ogg", "c.ogg"}));
    EXPECT_EQ(engine.OpenWindowNames(), (Names{"WB", "W"}));
    // Empty script text queues nothing, so TagCount stays 0.
    engine.QueueScript("B1", "");
    EXPECT_EQ(engine.Scripts.TagCount(), 0);
}

// Each case starts from W, WB and WC opened in that order, so WC is in front. Showing a form that
// is already open changes nothing. HideModal with no form closes the front window. ChangeModal
// with only ShowForm closes the front window (WC) and brings WB forward. ChangeModal with only
// HideForm does nothing, and so do unknown commands and unknown forms.
TEST_F(Scripts, EveryCommandFormDoesWhatItSays) {
    struct Case {
        const char* Script;
        Names Windows;  // after showing WB and WC over W
    };
    const Case cases[] = {
        {"ShowModal Form=\"WB\";", {"WC", "WB", "W"}},
        {"HideModal Form=\"WB\";", {"W"}},
        {"HideModal;", {"WB", "W"}},
        {"HideModalList;", {}},
        {"ChangeModal ShowForm=\"WB\" HideForm=\"WC\";", {"WB", "W"}},
        {"ChangeModal ShowForm=\"WC\" HideForm=\"W\";", {"WC"}},
        {"ChangeModal ShowForm=\"WB\";", {"WB", "W"}},
        {"ChangeModal HideForm=\"WB\";", {"WC", "WB", "W"}},  // no form to show: nothing
        {"ShowModal;", {"WC", "WB", "W"}},
        {"Frobnicate Form=\"W\";", {"WC", "WB", "W"}},
        {"ShowModal Form=\"WNobody\";HideModal Form=\"WNobody\";", {"WC", "WB", "W"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script);
        // Closing every window first keeps one case's result from leaking into the next.
        engine.HideAllModal();
        for (const char* w : {"W", "WB", "WC"}) engine.ShowModal(w);
        Run(c.Script);
        EXPECT_EQ(engine.OpenWindowNames(), c.Windows);
    }
    // A quoted ";" stays inside a value. SetProp with no Value gives B2 an empty caption. An
    // unknown object is skipped without stopping the run. Calling the missing method twice should
    // still leave a single log line.
    Run("SetProp Object=\"B1\" Prop=\"Caption\" Value=\"Los; jetzt\";SetProp Object=\"B2\" "
        "Prop=\"Caption\";SetProp Object=\"Nobody\" Prop=\"Caption\" Value=\"x\";ExecMethod "
        "Method=\"Count\";ExecMethod Method=\"Missing\";ExecMethod Method=\"Missing\";");
    EXPECT_EQ(engine.GetProperty("B1", "Caption"), "Los; jetzt");
    EXPECT_EQ(engine.GetProperty("B2", "Caption"), "");
    EXPECT_EQ(count, 1);
    const std::string log = LogText();
    const std::string missing = "The game has no method \"Missing\"";
    ASSERT_NE(log.find(missing), std::string::npos);
    // The first and last match being at the same offset means the message was logged exactly once.
    EXPECT_EQ(log.find(missing), log.rfind(missing));  // once
}

// The press and release at (310, 20) hit B3. Its script runs the first Count, then SetProp on the
// unknown property "Nope" throws, so the second Count never runs. The queue is then empty, and
// moving out of B3 and back in runs none of the leftover commands.
TEST_F(Scripts, AnErrorStopsTheRunAndNothingRunsAgainLater) {
    engine.DispatchMouseDown(mbLeft, ssLeft, 310, 20);
    EXPECT_THROW(engine.DispatchMouseUp(mbLeft, 0, 310, 20), KovException);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(engine.Scripts.TagCount(), 0);
    engine.DispatchMouseMove(0, 400, 300);
    engine.DispatchMouseMove(0, 310, 20);
    EXPECT_EQ(count, 1);
}

// At x = 60 both B1 (10 to 110) and B2 (50 to 150) contain the pointer. Each plays its own press
// sound, and each runs its script with itself as Sender, B1 first.
TEST_F(Scripts, OverlappingButtonsRunTheirScriptsInOrderEachWithItsSender) {
    Click(60, 20);
    EXPECT_EQ(senders, (Names{"B1", "B2"}));
    EXPECT_EQ(graphic.Sounds, (Names{"ButtonClick.ogg", "ButtonClick.ogg"}));
}

// B4's Again method dispatches a move over B5 and a click on B1 while B4's script is still
// running. Each script must run once: Again once, B5's Count once, and B1's Who once. The sounds
// come in event order: B4's press, B5's hover, then B1's press.
TEST_F(Scripts, ADispatchFromInsideAScriptRunsEachScriptOnce) {
    int again = 0;
    engine.Methods.Register("Again", [&] {
        ++again;
        // As the demo button does: the game hands the interface more input at once.
        engine.DispatchMouseMove(0, 710, 10);
        Click(20, 20);
    });
    Click(510, 20);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(senders, (Names{"B1"}));
    EXPECT_EQ(graphic.Sounds, (Names{"ButtonClick.ogg", "ButtonHover.ogg", "ButtonClick.ogg"}));
}

// Scripts queued by hand outside any event must not be run by later dispatches. The test expects
// count 0 even after the explicit RunScripts at the end.
TEST_F(Scripts, ScriptsQueuedAtAnotherTimeDoNotRunAtAnUnrelatedEvent) {
    engine.QueueScript("B1", "ExecMethod Method=\"Count\";");
    engine.DispatchMouseMove(0, 400, 300);
    EXPECT_EQ(count, 0);
    engine.HideAllModal();
    engine.QueueScript("B1", "ExecMethod Method=\"Count\";");
    // After HideAllModal no window is shown, so the press finds no widget at (20, 20).
    engine.DispatchMouseDown(mbLeft, ssLeft, 20, 20);  // no window: nothing happens
    engine.DispatchKeyDown('A', 0);
    engine.RunScripts();
    EXPECT_EQ(count, 0);
}

// B1 spans x 10 to 110. A click counts only when the left button is pressed and released inside
// it. After every release, whether it counted or not, B1's Pressed is back to 0.
TEST_F(Scripts, ReleasingOutsideCancelsTheClick) {
    struct Case {
        const char* Name;
        int32_t DownX, UpX;
        TKovMouseButton Button;
        Names Senders;
    };
    const Case cases[] = {
        {"press and release inside", 20, 30, mbLeft, {"B1"}},
        {"release outside", 20, 200, mbLeft, {}},
        {"press outside, release inside", 200, 20, mbLeft, {}},
        {"right button", 20, 20, mbRight, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        senders.clear();
        // These presses pass shift state 0, unlike Click, which passes ssLeft.
        engine.DispatchMouseDown(c.Button, 0, c.DownX, 20);
        engine.DispatchMouseUp(c.Button, 0, c.UpX, 20);
        EXPECT_EQ(senders, c.Senders);
        EXPECT_EQ(Find<TKovLabel>("B1")->Pressed, 0);
    }
}

// Each move inside B5 (x 700 to 750) queues its move script and plays its hover sound, even when
// the pointer was already inside. Three moves give three counts and three sounds. The move to x =
// 600 is outside B5, and at y = 5 it is also above B4, whose top is 10.
TEST_F(Scripts, EveryMoveInsideQueuesTheMoveScriptWithItsSound) {
    for (int x = 701; x <= 703; ++x) engine.DispatchMouseMove(0, x, 5);
    engine.DispatchMouseMove(0, 600, 5);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(graphic.Sounds.size(), 3u);
}

// ResetInput drops both the press held on B1 and the queued script. The later release therefore
// runs nothing, and Who is never called.
TEST_F(Scripts, ResettingInputForgetsPressesAndQueuedScripts) {
    engine.DispatchMouseDown(mbLeft, ssLeft, 20, 20);
    engine.QueueScript("B1", "ExecMethod Method=\"Count\";");
    engine.ResetInput();
    EXPECT_EQ(Find<TKovLabel>("B1")->Pressed, 0);
    EXPECT_EQ(engine.Scripts.TagCount(), 0);
    engine.DispatchMouseUp(mbLeft, 0, 20, 20);
    EXPECT_TRUE(senders.empty());
}

}  // namespace
