#pragma once
// Shared set-up of the widget tests: a scratch folder holding the log, the classes registered in
// the game's order, an interface engine drawing through a recording graphic, and a font whose
// every character is 8 pixels wide and 10 high.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RecordingGraphic.h"
#include "data/KovLog.h"
#include "render/KovFontEngine.h"
#include "support/ScratchFolder.h"
#include "ui/KovForms.h"
#include "ui/KovInterfaceEngine.h"
#include "ui/KovLabel.h"

// A focusable widget: the engine's own focusable classes come with edits and grids.
class TTestFocusable : public TKovFocusedObject {
  public:
    static const TKovClassInfo& StaticClass() {
        static const TKovClassInfo info(
            "TTestFocusable", &TKovFocusedObject::StaticClass(),
            []() -> std::unique_ptr<TKovObject> { return std::make_unique<TTestFocusable>(); }, {});
        return info;
    }
    const TKovClassInfo& ClassInfo() const override { return StaticClass(); }
    std::vector<uint16_t> Keys;
    void KeyDown(uint16_t key, TKovShiftState) override { Keys.push_back(key); }
};

inline void RegisterTestClasses() {
    RegisterKovObjectClass();
    RegisterFontClass();
    RegisterInterfaceClasses();
    TKovClassReg::Global().Register(TTestFocusable::StaticClass());
}

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = TestScratchFolder("zv_ui");
        std::filesystem::create_directories(folder_);
        KovLogConfig().AppPath = folder_.string() + "/";
        ResetMainLog();
        RegisterTestClasses();
        fonts.Graphic = &graphic;
        auto font = std::make_unique<TKovFont>();
        font->SetName("KovUnicode");
        font->Height = 10;
        font->Picture = "KovUnicode.png";
        std::string metrics = "63:0:0:0:8:0";
        for (int c = 32; c < 127; ++c)
            if (c != 63) metrics += "," + std::to_string(c) + ":0:0:0:8:0";
        font->SetMetrics(metrics);
        fonts.AddObject(std::move(font));
        engine.Graphic = &graphic;
        engine.Fonts = &fonts;
    }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(folder_);
    }

    // An interface file of the given objects (each "<o ...>...</o>").
    static std::string File(const std::string& objects) {
        return "<KovInterface Version=\"1.0\">" + objects + "</KovInterface>";
    }
    // One object element: class and "Name=Value" pairs.
    static std::string Object(const std::string& cls,
                              std::initializer_list<std::pair<std::string, std::string>> props) {
        std::string text = "<o c=\"" + cls + "\">";
        for (const auto& [n, v] : props) text += "<p n=\"" + n + "\">" + v + "</p>";
        return text + "</o>";
    }
    void Load(const std::string& objects) { engine.LoadFromText(File(objects)); }

    std::string LogText() const {
        std::ifstream in(folder_ / "ZorvanOne.log", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    template <class T = TKovInterfaceObject>
    T* Find(const std::string& name) {
        return dynamic_cast<T*>(engine.FindObject(name));
    }
    TRects Collect() {
        TRects rects;
        engine.CollectRedrawRects(rects);
        return rects;
    }

    TRecordingGraphic graphic;
    TKovFontEngine fonts;
    TKovInterfaceEngine engine;

  private:
    std::filesystem::path folder_;
};
