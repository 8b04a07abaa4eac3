// The working archive: built from the shipped "game.zxc" on the first start (image pairs back
// into PNGs with alpha, scripts run), kept while it matches its stamp, built again when the shipped
// archive changes or it is damaged.
#include <filesystem>

#include "GameRun.h"
#include "data/FileFolder.h"
#include "data/ImageDecode.h"
#include "data/JpegPNG.h"

namespace {

bool Logged(const std::vector<std::string>& log, const std::string& message) {
    for (const std::string& line : log)
        if (GameRun::Message(line) == message) return true;
    return false;
}

size_t LoggedStartingWith(const std::vector<std::string>& log, const std::string& start) {
    size_t n = 0;
    for (const std::string& line : log)
        if (GameRun::Message(line).rfind(start, 0) == 0) ++n;
    return n;
}

// A game folder as installed: the shipped archive only.
class FirstStart : public GameRun {
  protected:
    bool FreshInstall() const override { return true; }
};

// A game folder that has run before: the working archive the build converted is there.
using WorkingArchive = GameRun;

// The largest colour error of a picture after its trip through JPEG at quality 90 (the converter
// tests' bound), weighted by the pixel's alpha: a sharp coloured outline may lose that much in a
// pixel. On average a picture stays within kJpegMeanBound.
constexpr int32_t kJpegColourBound = 64;
constexpr double kJpegMeanBound = 5;

TEST_F(FirstStart, ConvertsTheShippedArchiveWithProgressAndKeepsEveryPicture) {
    const std::string working = GameDir() + "/temp/game.zxc";
    ASSERT_FALSE(std::filesystem::exists(working));
    ASSERT_EQ(Run("frames 3\nquit\n"), 0) << ReadFile(Path("stderr.txt"));
    std::vector<std::string> log = LogLines();
    EXPECT_TRUE(Logged(log, "Installing game graphics ..."));
    EXPECT_TRUE(Logged(log, "File Folders morfed Ok..."));
    // Headless, the install window's progress goes to the log, entry by entry up to 100%.
    EXPECT_GT(LoggedStartingWith(log, "Done: "), 10u);
    EXPECT_TRUE(LoggedStartingWith(log, "Done: 100% ( ") >= 1);
    EXPECT_EQ(LoggedStartingWith(log, "Pictures converted: "), 1u);
    ASSERT_TRUE(std::filesystem::exists(working));
    ASSERT_TRUE(std::filesystem::exists(working + ".stamp"));

    // Every entry of the unpacked content is in the working archive: pictures with their alpha
    // exactly and their colours, as they show, within the JPEG bound; everything else byte for
    // byte.
    TFileFolder plain(ZV_PLAIN_ARCHIVE), built(working);
    ASSERT_GT(plain.Count(), 0);
    int32_t pictures = 0, pairs = 0;
    for (int32_t i = 0; i < plain.Count(); ++i) {
        const std::string name = plain.EntryName(i);
        SCOPED_TRACE(name);
        ASSERT_GE(built.IndexOf(name), 0);
        TMemoryStream& want = *plain.Fetch(name);
        TMemoryStream& got = *built.Fetch(name);
        if (built.EntryName(built.IndexOf(name)) != name) ++pairs;  // "x.png" came back as "x.PNG"
        if (!name.ends_with(".png")) {
            EXPECT_EQ(got.View(), want.View());
            continue;
        }
        ++pictures;
        TImagePixels a, b;
        std::string error;
        ASSERT_TRUE(DecodePngPixels(want, a, error)) << error;
        ASSERT_TRUE(DecodePngPixels(got, b, error)) << error;
        ASSERT_EQ(a.Width, b.Width);
        ASSERT_EQ(a.Height, b.Height);
        ASSERT_EQ(a.Channels, b.Channels);
        int32_t worst = 0;
        double total = 0;
        for (size_t p = 0; p < static_cast<size_t>(a.Width) * a.Height; ++p) {
            const uint8_t* x = &a.Pixels[p * a.Channels];
            const uint8_t* y = &b.Pixels[p * b.Channels];
            // What shows is the colour weighted by the alpha: the colour of a nearly transparent
            // pixel hardly counts.
            int alpha = 255;
            if (a.Channels == 4) {
                ASSERT_EQ(x[3], y[3]) << "alpha of pixel " << p;
                alpha = x[3];
            }
            for (int k = 0; k < 3; ++k) {
                const int32_t e = std::abs(x[k] - y[k]) * alpha / 255;
                worst = std::max(worst, e);
                total += e;
            }
        }
        EXPECT_LE(worst, kJpegColourBound);
        EXPECT_LE(total / (3.0 * a.Width * a.Height), kJpegMeanBound);
    }
    EXPECT_GT(pictures, 50);
    EXPECT_GT(pairs, 10);
    // The image script made its picture.
    EXPECT_EQ(built.EntryName(built.IndexOf("MapPointDone.png")), "MapPointDone.pNg");

    // The next start only opens it.
    const auto stamp = std::filesystem::last_write_time(working);
    ASSERT_EQ(Run("frames 3\nquit\n"), 0);
    log = LogLines();
    EXPECT_FALSE(Logged(log, "Installing game graphics ..."));
    EXPECT_TRUE(Logged(log, "File Folders morfed Ok..."));
    EXPECT_EQ(std::filesystem::last_write_time(working), stamp);
    for (const auto& entry : std::filesystem::directory_iterator(GameDir() + "/temp"))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(FirstStart, MissingGameZxcIsReportedInTheLog) {
    std::filesystem::remove(GameDir() + "/game.zxc");
    Run("frames 3\nquit\n");
    std::vector<std::string> log = LogLines();
    EXPECT_TRUE(Logged(log, "Can not find file " + GameDir() + "/game.zxc!"));
    EXPECT_TRUE(Logged(log, "Exception error in TKovGameEngine.PrepareGameFolder!"));
    EXPECT_FALSE(std::filesystem::exists(GameDir() + "/temp/game.zxc"));
}

TEST_F(WorkingArchive, ChangedGameZxcOrADamagedWorkingArchiveIsBuiltAgain) {
    const std::string working = GameDir() + "/temp/game.zxc";
    ASSERT_TRUE(std::filesystem::exists(working));
    // The build's working archive is current for the copied folder: nothing is converted.
    ASSERT_EQ(Run("frames 3\nquit\n"), 0) << ReadFile(Path("stderr.txt"));
    EXPECT_FALSE(Logged(LogLines(), "Installing game graphics ..."));

    // An update of the shipped archive.
    {
        TFileFolder shipped(GameDir() + "/game.zxc");
        shipped.AddFile("UpdateNote.xml", 0, TMemoryStream(std::string_view("<Note/>")));
        shipped.Save();
    }
    ASSERT_EQ(Run("frames 3\nquit\n"), 0) << ReadFile(Path("stderr.txt"));
    std::vector<std::string> log = LogLines();
    EXPECT_TRUE(Logged(log, "The working archive " + working +
                                " was built from another game.zxc or has changed since; it is "
                                "built again."));
    EXPECT_TRUE(Logged(log, "Installing game graphics ..."));
    EXPECT_GE(TFileFolder(working).IndexOf("UpdateNote.xml"), 0);

    // A damaged working archive.
    std::ofstream(working, std::ios::binary | std::ios::trunc) << "garbage!";
    ASSERT_EQ(Run("frames 3\nquit\n"), 0);
    log = LogLines();
    EXPECT_TRUE(Logged(log, "Installing game graphics ..."));
    EXPECT_TRUE(TFileFolder(working).OpenError.empty());

    // One without its stamp (left by an older game).
    std::filesystem::remove(working + ".stamp");
    ASSERT_EQ(Run("frames 3\nquit\n"), 0);
    EXPECT_TRUE(
        Logged(LogLines(), "The working archive " + working + " has no stamp; it is built again."));
}

}  // namespace
