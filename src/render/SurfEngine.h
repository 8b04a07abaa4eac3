#pragma once
// The image store and software renderer: named surfaces in the display's pixel format (16 bits
// R5G6B5, or 32 bits with blue, green, red and an unused byte in memory), each a plain memory
// block with an optional 8-bit alpha plane. Pictures come from the archive or from files; only the
// changed rectangles of the finished frame travel to the display.
//   render/SurfEngine.cpp    the table, pixel format, blank surfaces, fills, copies, cache files
//   render/SurfLoaders.cpp   PNG and JPEG loaders, rebuilding after a display change
//   render/RedrawRects.cpp   clip list and the copy of redraw rectangles to the display
//   render/SurfBlits.cpp     the blits by surface name; their pixel work is render/Blits.cpp
//   render/Shaders.cpp       shaders (3 x 3 filter kernels from pictures), bump maps, lights
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/KovTypes.h"
#include "render/CharsRects.h"

class TFileFolder;

struct TSurface {
    std::string Name;         // key of every operation; compared exactly
    std::string FileName;     // archive entry or file the picture came from; empty for blanks
    int32_t AlphaWidth = -1;  // Width when the surface has an alpha plane, -1 otherwise
    int32_t Width = 0, Height = 0;
    // Width x Height opacity bytes in rows of Width (0 transparent, 255 opaque), or none.
    std::unique_ptr<uint8_t[]> Alpha;
    // The block that owns the pixel memory; none once dropped for a display change.
    std::unique_ptr<uint8_t[]> Surface;
    // First pixel row. Moving the record (the table grows or closes a gap) keeps it valid.
    uint8_t* Bits = nullptr;
    int32_t Pitch = 0;  // bytes from one row to the next: Width x 2 or Width x 4
};

// A shader: one 3 x 3 filter kernel for every pixel of a picture. Kernel byte k is the weight of
// the neighbour at column offset (k mod 3) - 1 and row offset (k div 3) - 1; the weights of one
// kernel add up to about 255.
using TShaderKernel = std::array<uint8_t, 9>;
struct TSurfaceShader {
    std::string Name;  // the archive entry it came from
    int32_t Width = 0, Height = 0;
    std::vector<TShaderKernel> Kernels;  // Width x Height, row after row
};
// The largest shader picture taken; shaders are small pictures moved over the frame.
inline constexpr int32_t kMaxShaderSide = 1024;

// A bump map: per entry an x and a y offset (two signed bytes); -128 in either marks an entry
// that is not copied. The game creates none.
struct TBump {
    std::string Name;
    int32_t Width = 0, Height = 0;
    std::vector<std::vector<int8_t>> Rows;  // Height rows of Width x 2 bytes
};
// A light: kept as a type with its two names; nothing fills it.
struct TLight {
    std::string Name, Picture;
    int32_t X = 0, Y = 0, Radius = 0;
};

// The kernel of one shader pixel: grid points (0, 128, 255) around (red, green) weighted by a
// falloff that blue makes steeper (0: an even blur; 255: everything at the point nearest to
// (red, green)), normalised to a sum of about 255.
TShaderKernel MakeShaderKernel(uint8_t red, uint8_t green, uint8_t blue);

// The display as the engine sees it; the main form puts the platform layer behind it.
class IKovDisplay {
  public:
    virtual ~IKovDisplay() = default;
    virtual TPixelFormat GetPixelFormat() const = 0;
    // A window (true) or the full screen; only a window has a clip list.
    virtual bool Windowed() const = 0;
    // Whether the window's visible area changed since GetClipList was last called.
    virtual bool IsClipListChanged() const = 0;
    // The visible parts of the window's client area, in desktop coordinates.
    virtual TRects GetClipList() = 0;
    // Copies the rectangles (right and bottom edges excluded, each inside the picture) of a picture
    // in the display's format onto the display at the same place of its client area, and shows
    // them.
    virtual void CopyRects(const TSurface& source, const TRects& rects) = 0;
};

class TSurfEngine {
  public:
    IKovDisplay* PrimarySurface = nullptr;  // not owned; none for tools and tests
    int32_t ScreenWidth = 0, ScreenHeight = 0;
    // Unordered and searched from the front: of two surfaces with one name the first wins.
    std::vector<TSurface> Surfaces;

    // Pixel format: masks as the display reports them, the lowest set bit of each, the channel
    // widths (16-bit mode: set bits in the low 16 bits of the mask; 32-bit mode: 8) and the name,
    // channels from the lowest shift up with their widths: "B5G6R5", "B8G8R8".
    int32_t BitCount = 0;
    uint32_t RMask = 0, GMask = 0, BMask = 0;
    int32_t RShift = 0, GShift = 0, BShift = 0;
    int32_t RBits = 0, GBits = 0, BBits = 0;
    std::string FormatName;

    // The window's visible rectangles in client coordinates, once read (ClipListRead).
    TRects ClipList;
    bool ClipListRead = false;

    // Receives a percentage while many surfaces are (re)loaded; set only around loading.
    std::function<void(int32_t percent)> Progress;

    // Stores the display and the screen size and derives the pixel format from the display's.
    void AttachDisplay(IKovDisplay& display, int32_t width, int32_t height);
    // The same without a display (tools and tests).
    void AttachDisplay(const TPixelFormat& format, int32_t width, int32_t height);

    // ---- The table ----
    int32_t FindSurface(const std::string& name) const;  // index of the first match, or -1
    // The first match, or nullptr. Adding a surface may move the table: do not keep the pointer.
    TSurface* GetSurface(const std::string& name);
    const TSurface* GetSurface(const std::string& name) const;
    TPoint GetSurfaceSize(const std::string& name) const;  // (0, 0) when absent
    void AddSurface(TSurface&& surface);
    // Releases the first match's pixel memory and alpha plane; later entries move down.
    void DeleteSurface(const std::string& name);
    // Pixel memory for width x height pixels of the current format (not cleared). False for a size
    // of 0 or beyond the picture limits, or without a pixel format. Running out of memory raises
    // KovException "Exception Error in TSurfEngine.CreateSurface.".
    bool CreateSurface(int32_t width, int32_t height, std::unique_ptr<uint8_t[]>& surface,
                       int32_t& pitch, uint8_t*& bits);
    // A black surface without alpha plane; appended only when creation succeeded.
    bool AddEmptySurface(const std::string& name, int32_t width, int32_t height);

    // ---- Loaders (render/SurfLoaders.cpp) ----
    // A PNG entry of the archive as surface name, always with an alpha plane (255 where the
    // picture has no alpha). An absent entry or data that is no PNG adds nothing; a PNG that
    // cannot be decoded raises KovException naming the entry and the reason.
    void LoadPNGFromFolder(TFileFolder* folder, const std::string& name,
                           const std::string& entryName);
    // A PNG file; an alpha plane only when the picture has alpha. False when the file is no PNG;
    // a file that cannot be read or decoded raises KovException.
    bool LoadPNGFromFile(const std::string& name, const std::string& fileName);
    // A JPEG entry, without alpha plane. Data that does not decode is tried once more deciphered
    // with the level key; when that fails too, KovException names the entry and the reason.
    void LoadJPGFromFolder(TFileFolder* folder, const std::string& name,
                           const std::string& entryName);
    // A JPEG file, without alpha plane; false when it is no JPEG, KovException as above.
    bool LoadJPGFromFile(const std::string& name, const std::string& fileName);
    // Drops every surface's pixel memory (before the display's pixel format changes); the records
    // stay for RestoreSurfaces.
    void ReleaseSurfaces();
    // Rebuilds the surfaces without pixel memory after a display change: first the pictures named
    // in names (words), then, from the front of the table, each entry that has none: blanks anew,
    // pictures from the archive or else from gamePath + FileName. A picture found nowhere leaves
    // the table. Reports progress.
    void RestoreSurfaces(TFileFolder* folder, const std::string& gamePath,
                         const std::string& names);

    // ---- Pixels ----
    // Gives a surface without alpha plane one filled with fillValue.
    void AddAlphaChannel(const std::string& name, uint8_t fillValue);
    // Every byte of the pixel memory (Height x Pitch) := value.
    void FillSurface(const std::string& name, uint8_t value);
    // Every byte of the pixels of rows Top .. Bottom - 1 and columns Left .. Right - 1 := value,
    // after clamping: a negative Top or Left becomes 0, a Bottom beyond Height becomes Height - 1,
    // a Right beyond Width becomes Width - 1.
    void FillRect(const std::string& name, uint8_t value, TRect rect);
    // Copies src's rectangle (right and bottom excluded) to the same place in dst; a rectangle
    // that leaves either surface is skipped.
    void CopyRect(const std::string& src, const std::string& dst, const TRect& rect);
    // Copies src's rectangle to dst with its top-left corner at to, cut to both surfaces.
    void CopyRect(const std::string& src, const std::string& dst, const TRect& rect, TPoint to);
    // The display pixel of an 8-bit colour (low bits dropped in 16-bit mode).
    uint32_t PackPixel(uint8_t r, uint8_t g, uint8_t b) const;
    // Converts width pixels of 8-bit R, G, B (channels 3) or R, G, B, A (channels 4) into the
    // display format at out.
    void ConvertRow(const uint8_t* in, int32_t channels, int32_t width, uint8_t* out) const;
    // The 8-bit colour of a display pixel; 5- and 6-bit channels repeat their top bits.
    void UnpackPixel(uint32_t pixel, uint8_t& r, uint8_t& g, uint8_t& b) const;

    // ---- Files ----
    // Surface cache file: the alpha plane, then the pixel memory, no header. Both ignore every
    // error and tell whether they did their work; loading needs a file of exactly that size and a
    // surface with an alpha plane, and leaves the surface as it was otherwise.
    bool SaveSurfaceToFile(const std::string& name, const std::string& fileName);
    bool LoadSurfaceFromFile(const std::string& name, const std::string& fileName);
    // Writes a surface as an 8-bit RGB PNG (what a screenshot shows), or RGBA with the alpha
    // plane (255 where there is none). Throws std::runtime_error on failure.
    void SaveSurfaceAsPng(const std::string& name, const std::string& fileName,
                          bool withAlpha = false) const;

    // ---- Blits (render/SurfBlits.cpp) ----
    // Alpha blits take inclusive source rectangles, the others exclusive ones; none means the
    // whole surface. Unknown names draw nothing; any failure raises a KovException naming the
    // operation and its surfaces.
    // The plain copy of src's rectangle to (x, y) of dest, cut at the screen's right and bottom
    // edges; a negative position is pushed to 0; a copy that does not fit draws nothing.
    void DrawSurface(const std::string& src, const std::string& dest, int32_t x, int32_t y,
                     const TRect* srcRect = nullptr);
    // The alpha blit with an overall opacity and a tint (color weighted against the picture by
    // colorAlpha; 0 for none). A source without alpha plane is copied with DrawSurface, and then a
    // given srcRect is made exclusive in place.
    void DrawWithAlphaChannel(const std::string& src, const std::string& dest, int32_t x, int32_t y,
                              uint8_t alpha, TRect* srcRect = nullptr, int32_t color = 0,
                              uint8_t colorAlpha = 0);
    // The same at a fractional position, by bilinear sampling.
    void DrawWithAlphaChannelInReal(const std::string& src, const std::string& dest, double x,
                                    double y, uint8_t alpha, TRect* srcRect = nullptr,
                                    int32_t color = 0, uint8_t colorAlpha = 0);
    // A translucent rectangle in one colour.
    void DrawRect(const std::string& dest, const TRect& rect, int32_t color, uint8_t alpha);
    // The first count glyph entries of the list from the glyph picture src.
    void DrawCharsRects(const std::string& src, const std::string& dest, int32_t count,
                        const TCharsRects& list);
    // dest = src + addSrc with per-channel saturation.
    void AddBlend(const std::string& dest, const std::string& addSrc, const std::string& src,
                  const TRect* addRect = nullptr, const TRect* destRect = nullptr,
                  const TRect* clip = nullptr);

    // ---- Shaders, bump maps and lights (render/Shaders.cpp) ----
    std::vector<TSurfaceShader> Shaders;
    std::vector<TBump> Bumps;
    std::vector<TLight> Lights;
    // Every entry whose name starts with "Shader" and ends with ".png" (both exactly), in
    // directory order, each logged as "Shader NAME loaded."; a picture that does not load is
    // skipped with a log line saying why. Other failures raise KovException
    // "Exception error in TSurfEngine.LoadAllShadersFromFolder".
    void LoadAllShadersFromFolder(TFileFolder* folder);
    // One PNG entry as a shader named like the entry. False when the entry is absent or no PNG;
    // a PNG that does not decode, or a size of 0 or above kMaxShaderSide a side, raises
    // std::runtime_error naming the reason.
    bool LoadShaderFromFolder(TFileFolder* folder, const std::string& name);
    // Appends a shader of width x height from 8-bit R, G, B (channels 3) or R, G, B, A pixels.
    void AddShaderFromPNG(const std::string& name, int32_t width, int32_t height, int32_t channels,
                          const uint8_t* pixels);
    int32_t FindShader(const std::string& name) const;  // exact, first match; -1 none
    // Filters the pixels under the shader placed at (x, y) of dest from the 3 x 3 neighbourhoods
    // of the same place in src (a different surface). rect (inclusive, in the shader) picks a
    // part; it is cut to the shader, and the area to the screen and both surfaces. The border
    // kernels of the area are not applied, nor kernels whose centre weight is 250 or more. Each
    // channel's sum is clamped, so a kernel whose weights add up past 256 saturates instead of
    // wrapping. A negative x or y draws nothing. Failures raise KovException.
    void DrawShader(const std::string& dest, const std::string& shader, const std::string& src,
                    int32_t x, int32_t y, const TRect* rect = nullptr);
    int32_t FindBump(const std::string& name) const;  // -1 none
    // Copies the entries of src's rect (whole: none) to dest at the same offset from (left,
    // top), except entries with -128 in either byte. Missing bump maps do nothing.
    void CopyBump(const std::string& src, const std::string& dest, const TRect* rect, int32_t top,
                  int32_t left);
    // Every entry of rect (inclusive; whole: none) := (offsetX, offsetY).
    void FillBump(const std::string& name, int8_t offsetX, int8_t offsetY, const TRect* rect);
    // Every entry of rect (inclusive; whole: none) whose pixel of the surface's alpha plane at the
    // same position is above 10 := (0, 0).
    void ClearBumpUnderAlpha(const std::string& name, const std::string& surface,
                             const TRect* rect);

    // ---- Presentation (render/RedrawRects.cpp) ----
    // Reads the window's clip list when it changed, in client coordinates (windowOrigin is the
    // client area's top-left corner on the desktop).
    void CheckClipper(const TPoint& windowOrigin);
    // Replaces rects by their non-empty intersections with the clip rectangles (clip rectangle by
    // clip rectangle); unchanged when no clip list was read or the window is wholly visible.
    void ClipRedrawRects(TRects& rects);
    // Copies the rectangles of source to the display, clipped to the window first; a rectangle
    // that leaves the screen or is empty is skipped.
    void CopyRectsToScreen(IKovDisplay& display, const std::string& source, TRects& rects);
};
