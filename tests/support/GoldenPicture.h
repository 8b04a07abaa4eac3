#pragma once
// Golden pictures: a picture the test drew, compared pixel by pixel (the decoded colours, never
// the PNG bytes) with one stored beside the test's sources.
//
// After a deliberate change of the drawing or of the content, run the tests with
// ZV_UPDATE_GOLDEN=1: every picture compared becomes the stored one. Look at the new pictures
// before committing them.
#include <cstdint>
#include <string>
#include <vector>

struct TRgbPicture {
    uint32_t Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;  // rows of Width pixels, 3 bytes each
};

// Reads a PNG file as 8-bit RGB (alpha dropped); false when it cannot be read.
bool ReadRgbPng(const std::string& path, TRgbPicture& out);

// Compares the PNG file `shot` with the stored picture `golden` (a full path). With
// ZV_UPDATE_GOLDEN set the shot first replaces the stored picture. On a mismatch the test fails
// naming the number of differing pixels and their bounding box, and `shot` + ".diff.png" shows the
// stored picture dimmed with the differing pixels in red. A missing stored picture fails too.
void ExpectGoldenPicture(const std::string& shot, const std::string& golden);
