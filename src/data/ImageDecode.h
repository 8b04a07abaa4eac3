#pragma once
// Picture decoders on libpng and libjpeg. They hand the picture to a sink one row at a time as
// 8-bit R, G, B (and A), so the caller converts each row while it is still in the cache and never
// holds a second copy of the whole picture. Sizes a header claims are checked before anything
// is allocated.
#include <cstddef>
#include <cstdint>
#include <string>

// No picture of the game comes near these; a header claiming more is damaged or hostile.
inline constexpr int32_t kMaxPictureSide = 16384;
inline constexpr int64_t kMaxPicturePixels = int64_t{8192} * 4096;

enum class TDecodeResult : uint8_t {
    Ok,
    NotThisFormat,  // the data does not begin like a picture of this format
    Failed,         // it does, but cannot be decoded (truncated, corrupt, too large, ...)
};

struct TDecodedInfo {
    int32_t Width = 0, Height = 0;
    int32_t Channels = 3;   // 3: R, G, B; 4: R, G, B, A
    int32_t ColorType = 2;  // the PNG colour type as stored (JPEG: 2, RGB)
};

class IDecodedRows {
  public:
    virtual ~IDecodedRows() = default;
    // Once, before the first row. False stops the decoding; the result is then Failed.
    virtual bool Begin(const TDecodedInfo& info) noexcept = 0;
    // Row y, top to bottom, Width pixels of Channels bytes each.
    virtual void Row(int32_t y, const uint8_t* pixels) noexcept = 0;
};

// A PNG of any colour type and depth: 16-bit channels are scaled to 8 bits, palettes and grey
// become RGB. The rows carry alpha (4 channels) when the colour type has an alpha channel (4 or
// 6) or the picture has a transparency chunk. No gamma correction is applied.
TDecodeResult DecodePng(const uint8_t* data, size_t size, IDecodedRows& sink, std::string& error);

// A baseline or progressive JPEG, grey or colour, as RGB. Data that ends early or is corrupt
// fails rather than giving a picture with a grey or smeared part.
TDecodeResult DecodeJpeg(const uint8_t* data, size_t size, IDecodedRows& sink, std::string& error);
