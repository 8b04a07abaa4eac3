// Start-up's pictures: the loose picture files of the game folder and the list "surfaces.dat",
// with the progress it reports while loading.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>

#include "data/KovLog.h"
#include "platform/Platform.h"
#include "shell/KovGameEngine.h"
#include "support/EngineTest.h"

namespace {

namespace fs = std::filesystem;

std::string TinyPng(int32_t width, int32_t height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 200);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr);
    return bytes;
}

class StartPictures : public TEngineTest {
  protected:
    void SetUp() override {
        engine_.SurfEngine = std::make_unique<TSurfEngine>();
        engine_.SurfEngine->AttachDisplay(TPixelFormat{}, 800, 600);
        engine_.SurfEngine->Progress = [this](int32_t p) { progress_.push_back(p); };
    }
    // An archive holding the list and a 2 x 2 picture for every name of it but the absent ones.
    void Archive(const std::string& list, const std::vector<std::string>& pictures) {
        std::string path = (dir_ / "game.zxc").string();
        auto built = TFileFolder::CreateNew(path);
        built->AddFile("surfaces.dat", 0, TMemoryStream(list));
        for (const std::string& name : pictures)
            built->AddFile(name, 0, TMemoryStream(TinyPng(2, 2)));
        built->Save();
        engine_.Folder = std::make_unique<TFileFolder>(path);
    }

    std::vector<int32_t> progress_;
};

TEST_F(StartPictures, ListIsLoadedOnceWithProgressAfterEachOfAFewPictures) {
    Archive("A.png\r\nB.png\r\n\r\n  C.png \r\nMissing.png\r\nE.png",
            {"A.png", "B.png", "C.png", "E.png"});
    // A loose picture of the same name was loaded first and stays.
    ASSERT_TRUE(engine_.SurfEngine->AddEmptySurface("B.png", 7, 7));
    engine_.LoadSurfaces("surfaces.dat");
    EXPECT_EQ(engine_.Game.SurfaceNames,
              (std::vector<std::string>{"A.png", "B.png", "C.png", "Missing.png", "E.png"}));
    TSurfEngine& e = *engine_.SurfEngine;
    EXPECT_EQ(e.Surfaces.size(), 4u);
    EXPECT_EQ(e.GetSurfaceSize("B.png"), (TPoint{7, 7}));
    EXPECT_EQ(e.GetSurfaceSize("E.png"), (TPoint{2, 2}));
    EXPECT_TRUE(e.GetSurface("A.png")->Alpha);
    EXPECT_NE(Log().find("Picture Missing.png is not in the archive."), std::string::npos);
    // Five names: fewer than twenty, so every one after the first reports.
    EXPECT_EQ(progress_, (std::vector<int32_t>{25, 50, 75, 100}));
}

TEST_F(StartPictures, LongListReportsInTwentyStepsRoundingHalvesToEven) {
    std::string list;
    std::vector<std::string> names;
    for (int i = 0; i < 41; ++i) {
        names.push_back("P" + std::to_string(i) + ".png");
        list += names.back() + "\r\n";
    }
    Archive(list, names);
    engine_.LoadSurfaces("surfaces.dat");
    EXPECT_EQ(engine_.SurfEngine->Surfaces.size(), 41u);
    // 41 names: a report whenever the index passes a mark that moves on by 2; i x 100 / 40.
    ASSERT_EQ(progress_.size(), 20u);
    EXPECT_EQ(progress_[0], 2);   // 2.5
    EXPECT_EQ(progress_[1], 8);   // 7.5
    EXPECT_EQ(progress_[2], 12);  // 12.5
    EXPECT_EQ(progress_.back(), 98);
}

TEST_F(StartPictures, MissingListStopsWithTheArchivesMessage) {
    Archive("", {});
    engine_.Folder = nullptr;
    EXPECT_THROW(engine_.LoadSurfaces("surfaces.dat"), KovException);
    EXPECT_NE(Log().find("Can not find surfaces.datin file folder"), std::string::npos);
    EXPECT_NE(Log().find("Exception error in TKovGameEngine.LoadSurfaces!"), std::string::npos);
}

TEST_F(StartPictures, LoosePicturesAreNamedInLowerCaseAndOthersAreLeftAlone) {
    std::ofstream(dir_ / "Logo.PNG", std::ios::binary) << TinyPng(3, 1);
    std::ofstream(dir_ / "logo.png", std::ios::binary) << TinyPng(5, 5);  // sorts after Logo.PNG
    std::ofstream(dir_ / "notes.txt") << "hello";
    std::ofstream(dir_ / "fake.png") << "not a picture";
    fs::create_directories(dir_ / "folder.png");
    engine_.LoadPicturesFromFolder(dir_.string() + "/");
    TSurfEngine& e = *engine_.SurfEngine;
    ASSERT_EQ(e.Surfaces.size(), 1u);
    EXPECT_EQ(e.Surfaces[0].Name, "logo.png");
    EXPECT_EQ(e.Surfaces[0].FileName, "Logo.PNG");
    EXPECT_EQ(e.Surfaces[0].Width, 3);
    // A loose picture from a file keeps only the alpha its file has.
    EXPECT_TRUE(e.Surfaces[0].Alpha);
    EXPECT_NE(Log().find("The file fake.png is no PNG picture; it is not loaded."),
              std::string::npos);
    engine_.LoadPicturesFromFolder((dir_ / "absent").string());
    EXPECT_EQ(e.Surfaces.size(), 1u);
}

}  // namespace
