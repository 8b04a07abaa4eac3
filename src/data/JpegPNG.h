#pragma once
// Image file helpers on libpng and libjpeg, and the converters between the shipped archive's
// packed pictures (a JPEG for the colour, an 8-bit grey PNG mask for the transparency) and the
// PNGs with alpha the game draws.
//
// Every converter clears its output stream first, reads its inputs from position 0, answers true
// on success and false on any failure (not a picture, truncated data, a mask of another size, out
// of memory); it never throws. After a failure the output stream is empty: no half picture can
// be mistaken for a whole one.
#include <cstdint>
#include <string>
#include <vector>

class TMemoryStream;

// Writes width x height RGB pixels (3 bytes each, rows packed) as a PNG file.
// False with a reason in error on failure.
bool SavePngRgb(const std::string& fileName, int32_t width, int32_t height, const uint8_t* rgb,
                std::string& error);
// The same for RGBA pixels (4 bytes each, not premultiplied).
bool SavePngRgba(const std::string& fileName, int32_t width, int32_t height, const uint8_t* rgba,
                 std::string& error);

// A decoded picture: 8-bit channels, rows packed without gaps.
struct TImagePixels {
    int32_t Width = 0, Height = 0;
    int32_t Channels = 3;   // 1 grey, 3 R G B, 4 R G B A
    int32_t ColorType = 2;  // the PNG colour type the picture was stored with (JPEG: 2)
    std::vector<uint8_t> Pixels;
};

// A PNG of any colour type and depth as 8-bit RGB, or RGBA when it carries alpha (colour types 4
// and 6, or a transparency chunk). False with the reason in error.
bool DecodePngPixels(const TMemoryStream& png, TImagePixels& out, std::string& error);
// A JPEG as 8-bit RGB.
bool DecodeJpegPixels(const TMemoryStream& jpeg, TImagePixels& out, std::string& error);
// Encodes 1, 3 or 4 channel pixels as a PNG (grey, RGB, RGBA). fast trades size for speed (the
// working archive is rebuilt from the shipped one and never shipped itself).
bool EncodePng(const TImagePixels& picture, TMemoryStream& out, bool fast, std::string& error);
// Encodes 3 channel pixels as a baseline JPEG at quality 0..100.
bool EncodeJpeg(const TImagePixels& picture, int32_t quality, TMemoryStream& out,
                std::string& error);

// The quality a converter uses: 255 means 90; anything else is cut to 0..100.
int32_t JpegQuality(int32_t quality);

// The PNG's colour as a JPEG at quality (see JpegQuality); its alpha is dropped.
bool PngToJpeg(const TMemoryStream& png, int32_t quality, TMemoryStream& jpeg);
// The JPEG as a PNG without alpha.
bool JpegToPng(const TMemoryStream& jpeg, TMemoryStream& png);
// The alpha of a PNG that has one (colour types 4 and 6, or a transparency chunk) as an 8-bit
// grey PNG of its size. A PNG without alpha makes no mask: false.
bool PngAlphaToMask(const TMemoryStream& png, TMemoryStream& mask);
// PngToJpeg, then, only when that succeeded, PngAlphaToMask; true when both succeed (both
// outputs are empty otherwise).
bool PngToJpegAndMask(const TMemoryStream& png, int32_t quality, TMemoryStream& jpeg,
                      TMemoryStream& mask);
// The colour of png with the mask's grey levels as its alpha. The mask must have the picture's
// width and height; a mask of any colour type or depth is first read as 8-bit grey (colour
// masks by their luminance), so that one byte per pixel is one alpha value.
bool MergeMask(const TMemoryStream& png, const TMemoryStream& mask, TMemoryStream& result);
// The same with the colour from a JPEG.
bool JpegMaskToPng(const TMemoryStream& jpeg, const TMemoryStream& mask, TMemoryStream& result);
