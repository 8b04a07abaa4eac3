// The interface file in the built archive: every picture and sound it names is an entry there.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "data/FileFolder.h"
#include "data/MemoryStream.h"

namespace {

TEST(InterfaceFile, EveryPictureAndSoundItNamesIsInTheArchive) {
    ASSERT_TRUE(std::filesystem::exists(ZV_GAME_ARCHIVE)) << ZV_GAME_ARCHIVE;
    TFileFolder archive(ZV_GAME_ARCHIVE);
    TMemoryStream* stream = archive.Fetch("ZorvanOne.li");
    ASSERT_NE(stream, nullptr);
    const std::string text(stream->View());
    std::regex name("[A-Za-z0-9_-]+\\.(png|jpg|ogg)");
    int named = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name);
         it != std::sregex_iterator(); ++it, ++named)
        EXPECT_GE(archive.IndexOf(it->str()), 0) << it->str();
    EXPECT_GT(named, 5);
}

}  // namespace
