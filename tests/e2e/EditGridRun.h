#pragma once
// The game with the small interface of tests/e2e/EditGrid.li in place of its own: a title window
// holding a name field (WTitle_EName), a list of 30 players under a header (WTitle_GPlayers,
// rows 20 pixels high from y = 120, 9 shown) with its slider (WTitle_SPlayers) and a label
// (WTitle_LInfo) that a double click on the list sets to "Opened".
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameRun.h"
#include "data/FileFolder.h"
#include "data/PNGMorf.h"

class EditGridRun : public GameRun {
  protected:
    void SetUp() override {
        GameRun::SetUp();
        InstallInterface(std::string(ZV_TEST_DATA_DIR) + "/EditGrid.li");
    }

    // Puts the file into the working archive as the interface, and stamps the archive as
    // current, so the game reads it as built.
    void InstallInterface(const std::string& file) const {
        const std::string working = GameDir() + "/temp/game.zxc";
        const std::string text = ReadFile(file);
        ASSERT_FALSE(text.empty()) << file;
        {
            TFileFolder old(working);
            auto copy = TFileFolder::CreateNew(working + ".new");
            for (int32_t i = 0; i < old.Count(); ++i) {
                const std::string name = old.EntryName(i);
                if (name == "ZorvanOne.li") {
                    TMemoryStream stream;
                    stream.Write(text);
                    copy->AddFile(name, old.Dir[static_cast<size_t>(i)].Kind, stream);
                } else {
                    copy->AddFile(name, old.Dir[static_cast<size_t>(i)].Kind, *old.Fetch(name));
                }
            }
            copy->Save();
        }
        std::filesystem::rename(working + ".new", working);
        TArchiveStamp stamp;
        ASSERT_TRUE(MakeArchiveStamp(GameDir() + "/game.zxc", working, stamp));
        std::ofstream(working + ".stamp", std::ios::binary | std::ios::trunc)
            << FormatArchiveStamp(stamp);
    }

    nlohmann::json State(const std::string& name) const {
        return nlohmann::json::parse(ReadFile(Path(name)));
    }
    // The widget of the state by name (null when it is not shown).
    static nlohmann::json Widget(const nlohmann::json& state, const std::string& name) {
        for (const auto& widget : state["widgets"])
            if (widget["name"] == name) return widget;
        return nullptr;
    }
};
