// Image scripts: each command, and every hostile number a script can hold.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>

#include "ImageTestSupport.h"
#include "data/FileFolder.h"
#include "data/ImageScript.h"
#include "support/ScratchFolder.h"

namespace {

class ImageScript : public ::testing::Test {
  protected:
    void SetUp() override {
        // Built in memory only; never saved.
        folder_ = TFileFolder::CreateNew((dir_ / "scripts.zxc").string());
        // A 4 x 4 opaque picture of one colour, a 6 x 5 picture with alpha, a smooth 8 x 8.
        TImagePixels square = TestPicture(4, 4, 3);
        for (size_t i = 0; i < 16; ++i) {
            square.Pixels[i * 3] = 200;
            square.Pixels[i * 3 + 1] = 100;
            square.Pixels[i * 3 + 2] = 50;
        }
        folder_->AddFile("Square.png", 2, WritePng(square, PNG_FORMAT_RGB));
        folder_->AddFile("Glass.png", 2, WritePng(TestPicture(6, 5, 4), PNG_FORMAT_RGBA));
        folder_->AddFile("Smooth.png", 2, WritePng(TestPicture(8, 8, 3), PNG_FORMAT_RGB));
        folder_->AddFile("Broken.png", 2, TMemoryStream(std::string_view("no picture")));
    }

    TScriptImage Run(const std::string& script, std::string* name = nullptr) {
        std::string output;
        TScriptImage image;
        RunImageScript(script, *folder_, output, image);
        if (name) *name = output;
        return image;
    }
    // Blue, green, red of a pixel.
    static std::array<int, 3> Bgr(const TScriptImage& image, int32_t x, int32_t y) {
        const size_t at = (static_cast<size_t>(y) * image.Width + x) * 3;
        return {image.Bgr[at], image.Bgr[at + 1], image.Bgr[at + 2]};
    }
    static int Alpha(const TScriptImage& image, int32_t x, int32_t y) {
        return image.Alpha[static_cast<size_t>(y) * image.Width + x];
    }

    TScratchFolder scratch_;
    const std::filesystem::path dir_ = scratch_.Path();
    std::unique_ptr<TFileFolder> folder_;
};

TEST_F(ImageScript, AddImageCopiesOntoABlackPictureOfTheGivenSize) {
    std::string name;
    TScriptImage image =
        Run("<AutoImage name=\"Composed\" width=\"10\" height=\"10\">\n"
            "<AddImage name=\"Square.png\" left=\"2\" top=\"3\"/>\n"
            "</AutoImage>\n",
            &name);
    EXPECT_EQ(name, "Composed");
    ASSERT_EQ(image.Width, 10);
    ASSERT_EQ(image.Height, 10);
    EXPECT_FALSE(image.HasAlpha());
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 7;
            // Stored blue, green, red: the PNG's red 200 is the third byte.
            const std::array<int, 3> want =
                inside ? std::array<int, 3>{50, 100, 200} : std::array<int, 3>{0, 0, 0};
            ASSERT_EQ(Bgr(image, x, y), want) << x << "," << y;
        }
}

TEST_F(ImageScript, AlphaOfTheFirstImageIsTakenAndASecondCombinesWithIt) {
    TImagePixels glass = TestPicture(6, 5, 4);
    TScriptImage one =
        Run("<AutoImage name=\"A\" width=\"8\" height=\"6\">\n"
            "<AddImage name=\"Glass.png\" left=\"1\" top=\"1\"/>\n");
    ASSERT_TRUE(one.HasAlpha());
    TScriptImage two =
        Run("<AutoImage name=\"A\" width=\"8\" height=\"6\">\n"
            "<AddImage name=\"Glass.png\" left=\"1\" top=\"1\"/>\n"
            "<AddImage name=\"Glass.png\" left=\"1\" top=\"1\"/>\n");
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const bool inside = x >= 1 && x < 7 && y >= 1 && y < 6;
            const int h = inside ? glass.Pixels[((y - 1) * 6 + (x - 1)) * 4 + 3] : 0;
            const int first = h == 0 ? 0 : 255 - ((255 * (255 - h)) >> 8);
            EXPECT_EQ(Alpha(one, x, y), first) << x << "," << y;
            const int second = first == 0 && h == 0 ? 0 : 255 - (((255 - first) * (255 - h)) >> 8);
            EXPECT_EQ(Alpha(two, x, y), second) << x << "," << y;
        }
    // An opaque first image followed by one with alpha: opaque everywhere.
    TScriptImage opaque =
        Run("<AutoImage name=\"A\" autosize=\"TRUE\">\n"
            "<AddImage name=\"Square.png\" left=\"0\" top=\"0\"/>\n"
            "<AddImage name=\"Glass.png\" left=\"0\" top=\"0\"/>\n");
    ASSERT_TRUE(opaque.HasAlpha());
    for (uint8_t a : opaque.Alpha) EXPECT_EQ(a, 255);
}

TEST_F(ImageScript, EachCommandOnce) {
    const std::string head =
        "<AutoImage name=\"S\" autosize=\"true\">\n<AddImage name=\"Smooth.png\" left=\"0\" "
        "top=\"0\"/>\n";
    const TScriptImage plain = Run(head);
    ASSERT_EQ(plain.Width, 8);
    // The horizontal flip turns the picture upside down, the vertical one mirrors it.
    TScriptImage upside = Run(head + "<FlipImageHorizontal/>\n");
    TScriptImage mirrored = Run(head + "<FlipImageVertical/>\n");
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            ASSERT_EQ(Bgr(upside, x, y), Bgr(plain, x, 7 - y));
            ASSERT_EQ(Bgr(mirrored, x, y), Bgr(plain, 7 - x, y));
        }
    // A hue change of nothing keeps every byte close: the trip through the 0..240 scale rounds
    // twice, by up to 6 of 255 (one step of its lightness and saturation).
    TScriptImage hue = Run(head + "<ImageHueChange hue=\"0\" saturation=\"0\" lightness=\"0\"/>\n");
    for (size_t i = 0; i < hue.Bgr.size(); ++i) EXPECT_NEAR(hue.Bgr[i], plain.Bgr[i], 6) << i;
    // A grey stays grey, exactly.
    TScriptImage grey =
        Run("<AutoImage name=\"G\" width=\"4\" height=\"4\">\n<ImageHueChange hue=\"30\"/>\n");
    for (uint8_t b : grey.Bgr) EXPECT_EQ(b, 0);
    // A hue turn changes colours, with the red and blue inputs swapped: a pure blue byte (the
    // first) counts as red.
    EXPECT_NE(Run(head + "<ImageHueChange hue=\"80\"/>\n").Bgr, plain.Bgr);
    // A turn by 0 degrees keeps the picture; by 45 the corners come from outside: black.
    EXPECT_EQ(Run(head + "<RotateImage angle=\"0\"/>\n").Bgr, plain.Bgr);
    TScriptImage turned = Run(head + "<RotateImage angle=\"45\"/>\n");
    EXPECT_EQ(Bgr(turned, 0, 0), (std::array<int, 3>{0, 0, 0}));
    // Scaling up by two: the last column and row map beyond the source and stay black.
    TScriptImage up = Run(head + "<ScaleImage width=\"16\" height=\"16\"/>\n");
    ASSERT_EQ(up.Width, 16);
    EXPECT_EQ(Bgr(up, 0, 0), Bgr(plain, 0, 0));
    EXPECT_EQ(Bgr(up, 14, 14), Bgr(plain, 7, 7));
    for (int32_t k = 0; k < 16; ++k) {
        EXPECT_EQ(Bgr(up, 15, k), (std::array<int, 3>{0, 0, 0}));
        EXPECT_EQ(Bgr(up, k, 15), (std::array<int, 3>{0, 0, 0}));
    }
    // Scaling down averages: no black, values within the picture's range.
    TScriptImage down = Run(head + "<ScaleImage width=\"3\" height=\"3\"/>\n");
    ASSERT_EQ(down.Width, 3);
    for (uint8_t b : down.Bgr) EXPECT_GT(b, 30);
    // One axis up and the other down: rows no source row belongs to take the nearest pixel.
    TScriptImage mixed = Run(head + "<ScaleImage width=\"3\" height=\"20\"/>\n");
    ASSERT_EQ(mixed.Height, 20);
    for (uint8_t b : mixed.Bgr) EXPECT_GT(b, 30);
    // Cropping takes [left, left + width) x [top, top + height).
    TScriptImage crop = Run(head + "<CropImage left=\"2\" top=\"3\" width=\"4\" height=\"2\"/>\n");
    ASSERT_EQ(crop.Width, 4);
    ASSERT_EQ(crop.Height, 2);
    EXPECT_EQ(Bgr(crop, 0, 0), Bgr(plain, 2, 3));
    EXPECT_EQ(Bgr(crop, 3, 1), Bgr(plain, 5, 4));
}

TEST_F(ImageScript, HostileNumbersFailWithAReasonOrAreCutToThePicture) {
    const std::string add = "<AddImage name=\"Smooth.png\" left=\"0\" top=\"0\"/>\n";
    auto sized = [](const std::string& w, const std::string& h) {
        return "<AutoImage name=\"X\" width=\"" + w + "\" height=\"" + h + "\">\n";
    };
    const std::string head = sized("8", "8") + add;
    const std::string failing[] = {
        sized("0", "8"),
        sized("-5", "8"),
        sized("100000", "1"),
        sized("8000", "8000"),  // more pixels than a script may make
        sized("abc", "8"),
        sized("8", ""),
        sized("2147483648", "1"),
        "<AutoImage name=\"X\" width=\"8\">\n",
        sized("8", "8") + "<AddImage name=\"Missing.png\" left=\"0\" top=\"0\"/>\n",
        sized("8", "8") + "<AddImage name=\"Broken.png\" left=\"0\" top=\"0\"/>\n",
        sized("8", "8") + "<AddImage name=\"Smooth.png\" top=\"0\"/>\n",
        sized("8", "8") + "<AddImage name=\"Smooth.png\" left=\"0\" top=\"0\" srcrect=\"1 2\"/>\n",
        sized("8", "8") +
            "<AddImage name=\"Smooth.png\" left=\"0\" top=\"0\" srcrect=\"50 50 60 60\"/>\n",
        "<AutoImage name=\"X\" autosize=\"true\">\n<AddImage name=\"Smooth.png\" left=\"0\" "
        "top=\"0\" srcrect=\"5 5 2 2\"/>\n",
        head + "<ScaleImage width=\"0\"/>\n",
        head + "<ScaleImage width=\"9000\" height=\"9000\"/>\n",
        head + "<ScaleImage height=\"-1\"/>\n",
        head + "<CropImage width=\"-1\"/>\n",
        head + "<CropImage left=\"50\" top=\"0\" width=\"4\" height=\"4\"/>\n",
        head + "<CropImage left=\"0\" top=\"0\" width=\"4\" height=\"0\"/>\n",
        head + "<RotateImage angle=\"9.5\"/>\n",
        add,  // no AutoImage: no picture and no name
    };
    for (const std::string& script : failing)
        EXPECT_THROW(Run(script), EImageScriptError) << script;
    try {
        Run(sized("8", "8") + "<AddImage name=\"Missing.png\" left=\"0\" top=\"0\"/>\n");
    } catch (const EImageScriptError& e) {
        EXPECT_STREQ(e.what(), "File Missing.png does not exist in File Folder!");
    }

    // Numbers that run, where every pixel read and written lies inside its picture.
    const std::string running[] = {
        sized("8", "8") +
            "<AddImage name=\"Smooth.png\" left=\"-2147483648\" top=\"2147483647\"/>\n",
        sized("8", "8") +
            "<AddImage name=\"Smooth.png\" left=\"3\" top=\"-3\" srcrect=\"-100 -100 100 100\" "
            "colorvalue=\"99999\" color=\"999 -5 12\" alfa=\"-7\"/>\n",
        sized("8", "8") +
            "<AddImage name=\"Glass.png\" left=\"6\" top=\"6\" alfa=\"100000\" "
            "Rotate=\"-2147483648\"/>\n",
        head + "<RotateImage x=\"2147483647\" y=\"-2147483648\" angle=\"2147483647\"/>\n",
        head +
            "<ImageHueChange hue=\"2147483647\" saturation=\"-2147483648\" "
            "lightness=\"2147483647\"/>\n",
        head + "<ScaleImage width=\"1\" height=\"1\"/>\n",
        head + "<ScaleImage width=\"1\" height=\"300\"/>\n",
        head + "<CropImage left=\"-5\" top=\"-5\" width=\"2147483647\" height=\"2147483647\"/>\n",
    };
    for (const std::string& script : running) {
        TScriptImage image;
        ASSERT_NO_THROW(image = Run(script)) << script;
        EXPECT_GT(image.Width, 0) << script;
        EXPECT_EQ(image.Bgr.size(), static_cast<size_t>(image.Width) * image.Height * 3);
    }
}

}  // namespace
