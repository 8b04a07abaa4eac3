/*
 * Runs the headless game twice to check font loading. On the shipped archive, the file folder,
 * font and interface load messages must appear in that order, and no font file may be reported. On
 * a rebuilt game.zxc with Artistik.xml's metrics spoilt and ArtistikDigits.xml left out, each
 * fault must be logged and skipped, and the game must still start.
 */
#include <string>

#include "GameRun.h"
#include "data/FileFolder.h"

namespace {

using Fonts = GameRun;

TEST_F(Fonts, StartLoadsTheThreeFontsBeforeTheInterface) {
    ASSERT_EQ(Run("frames 2\nquit\n"), 0) << ReadFile(Path("stderr.txt"));
    std::vector<std::string> log = LogLines();
    // at only moves forward, so each wanted message must be found after the one before it.
    size_t at = 0;
    for (const std::string want :
         {"File Folders morfed Ok...", "Kov Font Loaded Ok...", "Kov Interface Loaded Ok..."}) {
        while (at < log.size() && Message(log[at]) != want) ++at;
        // at equal to log.size() means the message was not found after the previous one.
        EXPECT_LT(at, log.size()) << "missing or out of order: " << want;
    }
    // Any "Font file" message means a font was skipped.
    for (const std::string& line : log)
        EXPECT_EQ(Message(line).find("Font file"), std::string::npos) << line;
}

TEST_F(Fonts, BrokenOrMissingFontFileIsLoggedAndSkipped) {
    // The shipped archive again, with Artistik.xml spoilt and ArtistikDigits.xml left out.
    std::string archive = GameDir() + "/game.zxc";
    {
        TFileFolder shipped(archive);
        auto rebuilt = TFileFolder::CreateNew(archive + ".new");
        for (int32_t i = 0; i < shipped.Count(); ++i) {
            std::string name = shipped.EntryName(i);
            if (name == "ArtistikDigits.xml") continue;
            TMemoryStream* stream = shipped.Fetch(name);
            ASSERT_NE(stream, nullptr) << name;
            // The third metrics field "x" is not an integer, which the font loader reports.
            if (name == "Artistik.xml")
                rebuilt->AddFile(name, 0,
                                 TMemoryStream(std::string_view(
                                     "<Font Name=\"Artistik\" Metrics=\"65:1:x:0:1:0\"/>")));
            else
                rebuilt->AddFile(name, shipped.Dir[static_cast<size_t>(i)].Kind, *stream);
        }
        rebuilt->Save();
    }
    // Only the scratch copy of the archive is replaced.
    std::filesystem::rename(archive + ".new", archive);

    ASSERT_EQ(Run("frames 2\nquit\n"), 0) << ReadFile(Path("stderr.txt"));
    std::string log;
    for (const std::string& line : LogLines()) log += Message(line) + "\n";
    // The four messages must be consecutive lines, in this order.
    EXPECT_NE(log.find("[TKovFont.SetMetrics] \"x\" is not a valid integer value\n"
                       "Font file Artistik.xml cannot be read ([TKovFont.SetMetrics] \"x\" is not "
                       "a valid integer value), skipped.\n"
                       "Font file ArtistikDigits.xml is not in the file folder, skipped.\n"
                       "Kov Font Loaded Ok...\n"),
              std::string::npos)
        << log;
    // Skipped fonts do not stop the game from starting.
    EXPECT_NE(log.find("Game Started..."), std::string::npos) << log;
}

}  // namespace
