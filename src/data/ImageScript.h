#pragma once
// Image scripts (".aim" entries): a picture composed from other pictures of the archive, line by
// line, by eight commands: AutoImage, AddImage, FlipImageHorizontal, FlipImageVertical,
// ImageHueChange, RotateImage, ScaleImage and CropImage. The working archive build runs them and
// stores each result as a new entry.
//
// The numbers of a script are not trusted: sizes are capped, rectangles are cut to the pictures
// they name, sizes of 0 or below are refused, and every pixel read lies inside its picture.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class TFileFolder;
class TMemoryStream;

// The largest picture a script may make.
inline constexpr int32_t kMaxScriptSide = 8192;
inline constexpr int64_t kMaxScriptPixels = int64_t{32} * 1000 * 1000;

// A script that cannot run: a missing picture, a number that is missing or no integer, a size out
// of range. The message says which.
class EImageScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The picture a script works on: blue, green, red bytes per pixel, and a separate alpha byte per
// pixel when it has an alpha channel.
struct TScriptImage {
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Bgr;    // Width x Height x 3
    std::vector<uint8_t> Alpha;  // Width x Height, or empty: no alpha channel

    bool HasAlpha() const { return !Alpha.empty(); }
    // A black picture without alpha; sizes are checked against the caps (EImageScriptError).
    static TScriptImage Black(int32_t width, int32_t height);
    // A decoded PNG (alpha when it has one); EImageScriptError naming name when it is no PNG.
    static TScriptImage FromPng(const TMemoryStream& png, const std::string& name);
    // Encoded as a PNG, RGBA when the picture has alpha.
    void ToPng(TMemoryStream& out) const;
};

// An inclusive rectangle of pixels.
struct TScriptRect {
    int32_t L = 0, T = 0, R = -1, B = -1;
};

// The picture operations of the script commands, exposed for their tests.
// Draws rect of src (cut to src) onto dst at (left, top); see the .cpp for the blend.
void ScriptDrawImage(TScriptImage& dst, const TScriptImage& src, bool first, int32_t colorValue,
                     const uint8_t color[3], TScriptRect rect, int32_t alfa, int32_t left,
                     int32_t top);
// Combines src's alpha in rect into dst's alpha at (left, top).
void ScriptMergeAlpha(TScriptImage& dst, const TScriptImage& src, int32_t alfa, bool first,
                      TScriptRect rect, int32_t left, int32_t top);
// Rows reversed (upside down): what "<FlipImageHorizontal/>" does.
void ScriptFlipRows(TScriptImage& image);
// Each row reversed (mirrored): what "<FlipImageVertical/>" does.
void ScriptFlipColumns(TScriptImage& image);
// The HLS change of every pixel, on the 0..240 scale, with the blue byte as red input and the red
// byte as blue input.
void ScriptHueChange(TScriptImage& image, int32_t hue, int32_t saturation, int32_t lightness);
// Turned by angle degrees about (cx, cy); keeps its size; pixels from outside become black and
// transparent.
void ScriptRotate(TScriptImage& image, int32_t cx, int32_t cy, int32_t angle);
// Resampled to width x height: up by bilinear sampling, down by weighted averaging.
void ScriptScale(TScriptImage& image, int32_t width, int32_t height);
// The part [L, R) x [T, B), cut to the picture.
void ScriptCrop(TScriptImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom);

// Runs one script (its text) against folder; returns the output entry's name without extension
// in outputName and the picture in out. Throws EImageScriptError.
void RunImageScript(const std::string& script, TFileFolder& folder, std::string& outputName,
                    TScriptImage& out);
