/*
 * Keeps the table of named surfaces and everything that needs only the pixel format: AttachDisplay
 * derives masks, shifts and channel widths, and CreateSurface, ConvertRow, PackPixel and
 * UnpackPixel all read them, so a display or format must be attached first (with BitCount 0 every
 * operation refuses or does nothing). Each operation looks its surface up by name on every call,
 * so no pointer is held across AddSurface. Pixels go from 8-bit RGB into the display format
 * through ConvertRow and come back through UnpackPixel and Widen. The cache files and PNG export
 * both walk a surface's alpha plane (Width bytes a row) and pixel memory (Pitch bytes a row).
 */
#include "render/SurfEngine.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>

#include "data/ImageDecode.h"
#include "data/JpegPNG.h"
#include "data/KovLog.h"
#include "data/SafeFile.h"

namespace {

// Counts trailing zero bits, the shift that brings a channel down to bit 0: 0xF800 gives 11. A
// zero mask gives 0.
int32_t LowestBit(uint32_t mask) {
    if (mask == 0) return 0;
    int32_t shift = 0;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Each pass clears the lowest set bit, so the loop runs once per set bit: 0x07E0 gives 6.
int32_t BitsSet(uint32_t mask) {
    int32_t n = 0;
    for (; mask; mask &= mask - 1) ++n;
    return n;
}

// Uses Pitch, the row stride, so this is the size of the whole pixel block; the alpha plane has
// Width bytes a row instead.
size_t PixelBytes(const TSurface& s) {
    return static_cast<size_t>(s.Pitch) * static_cast<size_t>(s.Height);
}

size_t AlphaBytes(const TSurface& s) {
    return static_cast<size_t>(s.Width) * static_cast<size_t>(s.Height);
}

// A channel of `bits` bits widened to 8 bits by repeating its top bits (31 -> 255, 0 -> 0).
uint8_t Widen(uint32_t v, int32_t bits) {
    if (bits >= 8) return static_cast<uint8_t>(v);
    if (bits <= 0) return 0;
    // Example: 16 in 5 bits becomes 16 << 3 = 128, then 128 | (128 >> 5) = 132; a 6-bit 63 becomes
    // 252 | 3 = 255.
    uint32_t wide = v << (8 - bits);
    for (int32_t filled = bits; filled < 8; filled += bits) wide |= wide >> filled;
    return static_cast<uint8_t>(wide);
}

// Puts each 8-bit channel at its shift and leaves all other bits 0. With shifts 16, 8, 0, (1, 2,
// 3) gives 0x00010203, stored in native byte order. With 4 channels the alpha byte is stepped
// over.
template <int Channels>
void ConvertRow32(const uint8_t* in, int32_t width, uint8_t* out, int32_t rs, int32_t gs,
                  int32_t bs) {
    for (int32_t x = 0; x < width; ++x, in += Channels, out += 4) {
        uint32_t v = (uint32_t{in[0]} << rs) | (uint32_t{in[1]} << gs) | (uint32_t{in[2]} << bs);
        std::memcpy(out, &v, 4);
    }
}

// Each byte is cut to the channel width by the right shift, then moved into place. In R5G6B5 (rl
// 3, rs 11; gl 2, gs 5; bl 3, bs 0), (255, 0, 0) gives 31 << 11 = 0xF800 and white gives 0xFFFF.
template <int Channels>
void ConvertRow16(const uint8_t* in, int32_t width, uint8_t* out, int32_t rl, int32_t rs,
                  int32_t gl, int32_t gs, int32_t bl, int32_t bs) {
    for (int32_t x = 0; x < width; ++x, in += Channels, out += 2) {
        auto v = static_cast<uint16_t>(((in[0] >> rl) << rs) | ((in[1] >> gl) << gs) |
                                       ((in[2] >> bl) << bs));
        std::memcpy(out, &v, 2);
    }
}

}  // namespace

void TSurfEngine::AttachDisplay(IKovDisplay& display, int32_t width, int32_t height) {
    // The format overload clears PrimarySurface, so the display can only be stored after it
    // returns.
    AttachDisplay(display.GetPixelFormat(), width, height);
    PrimarySurface = &display;
}

void TSurfEngine::AttachDisplay(const TPixelFormat& format, int32_t width, int32_t height) {
    PrimarySurface = nullptr;
    ScreenWidth = width;
    ScreenHeight = height;
    BitCount = format.BitCount;
    RMask = format.RMask;
    GMask = format.GMask;
    BMask = format.BMask;
    RShift = LowestBit(RMask);
    GShift = LowestBit(GMask);
    BShift = LowestBit(BMask);
    // Only 16-bit mode counts mask bits; any other BitCount is taken as 8 bits a channel.
    if (BitCount == 16) {
        RBits = BitsSet(RMask & 0xFFFF);
        GBits = BitsSet(GMask & 0xFFFF);
        BBits = BitsSet(BMask & 0xFFFF);
    } else {
        RBits = GBits = BBits = 8;
    }
    struct TChannel {
        char Letter;
        int32_t Shift, Bits;
    } channels[3] = {{'R', RShift, RBits}, {'G', GShift, GBits}, {'B', BShift, BBits}};
    // Stable sorting keeps R, G, B order for equal shifts. R5G6B5 masks give shifts B 0, G 5, R
    // 11, hence "B5G6R5".
    std::stable_sort(std::begin(channels), std::end(channels),
                     [](const TChannel& a, const TChannel& b) { return a.Shift < b.Shift; });
    FormatName.clear();
    for (const TChannel& c : channels) {
        FormatName += c.Letter;
        // Only the last decimal digit of each width is written.
        FormatName += static_cast<char>('0' + c.Bits % 10);
    }
    // A clip list belongs to the display it was read from.
    ClipList.clear();
    ClipListRead = false;
}

// A linear search from the front, so of two equal names the first is always found.
int32_t TSurfEngine::FindSurface(const std::string& name) const {
    for (size_t i = 0; i < Surfaces.size(); ++i)
        if (Surfaces[i].Name == name) return static_cast<int32_t>(i);
    return -1;
}

TSurface* TSurfEngine::GetSurface(const std::string& name) {
    int32_t i = FindSurface(name);
    // The pointer points into the vector and lasts only until the table next grows or shrinks.
    return i < 0 ? nullptr : &Surfaces[static_cast<size_t>(i)];
}

const TSurface* TSurfEngine::GetSurface(const std::string& name) const {
    int32_t i = FindSurface(name);
    return i < 0 ? nullptr : &Surfaces[static_cast<size_t>(i)];
}

TPoint TSurfEngine::GetSurfaceSize(const std::string& name) const {
    const TSurface* s = GetSurface(name);
    return s ? TPoint{s->Width, s->Height} : TPoint{};
}

void TSurfEngine::AddSurface(TSurface&& surface) {
    Surfaces.push_back(std::move(surface));
}

void TSurfEngine::DeleteSurface(const std::string& name) {
    int32_t i = FindSurface(name);
    // Later records move down one place; the removed record's unique_ptr members free its pixel
    // memory and alpha plane.
    if (i >= 0) Surfaces.erase(Surfaces.begin() + i);
}

bool TSurfEngine::CreateSurface(int32_t width, int32_t height, std::unique_ptr<uint8_t[]>& surface,
                                int32_t& pitch, uint8_t*& bits) {
    // Outputs are emptied first, so a false return never leaves a stale block, pointer or pitch
    // behind.
    surface.reset();
    bits = nullptr;
    pitch = 0;
    // The pixel count is formed in 64 bits so that the limit test itself cannot overflow.
    if ((BitCount != 16 && BitCount != 32) || width <= 0 || height <= 0 ||
        width > kMaxPictureSide || height > kMaxPictureSide ||
        int64_t{width} * height > kMaxPicturePixels)
        return false;
    return KovGuard("Exception Error in TSurfEngine.CreateSurface.", [&] {
        // Rows are packed with no padding, so Pitch x Height is exactly the block size that
        // PixelBytes reports.
        pitch = width * (BitCount / 8);
        // Not cleared: loaders write every row, blanks are cleared by their creator.
        surface = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(pitch) *
                                                            static_cast<size_t>(height));
        bits = surface.get();
        return true;
    });
}

bool TSurfEngine::AddEmptySurface(const std::string& name, int32_t width, int32_t height) {
    TSurface s;
    s.Name = name;
    s.Width = width;
    s.Height = height;
    // On failure nothing is appended. Zero bytes are black in both formats, and no alpha plane is
    // made.
    if (!CreateSurface(width, height, s.Surface, s.Pitch, s.Bits)) return false;
    std::memset(s.Bits, 0, PixelBytes(s));
    AddSurface(std::move(s));
    return true;
}

// Only pixel memory goes; name, file name, size and alpha plane stay, and RestoreSurfaces rebuilds
// each record whose Surface is empty.
void TSurfEngine::ReleaseSurfaces() {
    for (TSurface& s : Surfaces) {
        s.Surface.reset();
        s.Bits = nullptr;
    }
}

void TSurfEngine::AddAlphaChannel(const std::string& name, uint8_t fillValue) {
    TSurface* s = GetSurface(name);
    // An absent surface, or one that already has an alpha plane, is left as it is.
    if (!s || s->Alpha) return;
    s->Alpha = std::make_unique_for_overwrite<uint8_t[]>(AlphaBytes(*s));
    std::memset(s->Alpha.get(), fillValue, AlphaBytes(*s));
    s->AlphaWidth = s->Width;
}

void TSurfEngine::FillSurface(const std::string& name, uint8_t value) {
    TSurface* s = GetSurface(name);
    // value is repeated in every byte, not packed as a colour.
    if (s && s->Bits) std::memset(s->Bits, value, PixelBytes(*s));
}

void TSurfEngine::FillRect(const std::string& name, uint8_t value, TRect r) {
    TSurface* s = GetSurface(name);
    if (!s || !s->Bits || (BitCount != 16 && BitCount != 32)) return;
    if (r.Top < 0) r.Top = 0;
    if (r.Left < 0) r.Left = 0;
    // Past the edge it stops one row or column short of it, as the game has always drawn.
    if (r.Bottom > s->Height) r.Bottom = s->Height - 1;
    if (r.Right > s->Width) r.Right = s->Width - 1;
    // Returns when clamping leaves the rectangle empty or inverted.
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    const size_t bytes = static_cast<size_t>(BitCount / 8);
    // The row length comes from the clamped rectangle's Width().
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        std::memset(s->Bits + static_cast<ptrdiff_t>(y) * s->Pitch + r.Left * bytes, value,
                    static_cast<size_t>(r.Width()) * bytes);
}

void TSurfEngine::CopyRect(const std::string& src, const std::string& dst, const TRect& r) {
    const TSurface* from = GetSurface(src);
    const TSurface* to = GetSurface(dst);
    // Unlike the offset overload, this one rejects a rectangle that leaves either surface instead
    // of cutting it.
    if (!from || !to || r.Left < 0 || r.Top < 0 || r.Left >= r.Right || r.Top >= r.Bottom) return;
    if (r.Right > from->Width || r.Bottom > from->Height || r.Right > to->Width ||
        r.Bottom > to->Height)
        return;
    CopyRect(src, dst, r, TPoint{r.Left, r.Top});
}

void TSurfEngine::CopyRect(const std::string& src, const std::string& dst, const TRect& r,
                           TPoint to) {
    const TSurface* from = GetSurface(src);
    TSurface* into = GetSurface(dst);
    if (!from || !into || !from->Bits || !into->Bits || (BitCount != 16 && BitCount != 32)) return;
    // Destination = source + offset; cut to the source rectangle and to both surfaces.
    const int32_t dx = to.X - r.Left, dy = to.Y - r.Top;
    const int32_t left = std::max({r.Left, 0, -dx});
    const int32_t right = std::min({r.Right, from->Width, into->Width - dx});
    const int32_t top = std::max({r.Top, 0, -dy});
    const int32_t bottom = std::min({r.Bottom, from->Height, into->Height - dy});
    if (left >= right || top >= bottom) return;
    const size_t bytes = static_cast<size_t>(BitCount / 8);
    const size_t rowBytes = static_cast<size_t>(right - left) * bytes;
    for (int32_t y = top; y < bottom; ++y)
        std::memmove(
            into->Bits + static_cast<ptrdiff_t>(y + dy) * into->Pitch + (left + dx) * bytes,
            from->Bits + static_cast<ptrdiff_t>(y) * from->Pitch + left * bytes, rowBytes);
}

uint32_t TSurfEngine::PackPixel(uint8_t r, uint8_t g, uint8_t b) const {
    uint8_t in[3] = {r, g, b};
    // Zeroed so the bytes ConvertRow does not set (the unused byte, or all of them without a
    // format) read back as 0.
    uint8_t out[4] = {};
    ConvertRow(in, 3, 1, out);
    if (BitCount == 16) {
        uint16_t v;
        std::memcpy(&v, out, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, out, 4);
    return v;
}

void TSurfEngine::ConvertRow(const uint8_t* in, int32_t channels, int32_t width,
                             uint8_t* out) const {
    // Any channel count other than 4 is read as 3; with BitCount neither 16 nor 32 nothing is
    // written.
    if (BitCount == 32) {
        if (channels == 4)
            ConvertRow32<4>(in, width, out, RShift, GShift, BShift);
        else
            ConvertRow32<3>(in, width, out, RShift, GShift, BShift);
    } else if (BitCount == 16) {
        // The low bits of each channel are simply dropped: no rounding, no dithering.
        if (channels == 4)
            ConvertRow16<4>(in, width, out, 8 - RBits, RShift, 8 - GBits, GShift, 8 - BBits,
                            BShift);
        else
            ConvertRow16<3>(in, width, out, 8 - RBits, RShift, 8 - GBits, GShift, 8 - BBits,
                            BShift);
    }
}

void TSurfEngine::UnpackPixel(uint32_t pixel, uint8_t& r, uint8_t& g, uint8_t& b) const {
    // Mask, shift down, widen: 0xF800 in R5G6B5 gives r 31, then 255. In 32-bit mode Widen returns
    // the 8-bit value as it is.
    r = Widen((pixel & RMask) >> RShift, RBits);
    g = Widen((pixel & GMask) >> GShift, GBits);
    b = Widen((pixel & BMask) >> BShift, BBits);
}

bool TSurfEngine::SaveSurfaceToFile(const std::string& name, const std::string& fileName) {
    const TSurface* s = GetSurface(name);
    // Both parts are needed, because the file layout has no header to tell a missing alpha plane
    // apart.
    if (!s || !s->Alpha || !s->Bits) return false;
    try {
        TSafeFileWriter out(fileName);
        out.Write(s->Alpha.get(), AlphaBytes(*s));
        out.Write(s->Bits, PixelBytes(*s));
        out.Commit();
        return true;
    } catch (const std::exception&) {
        // A cache that cannot be written is simply rebuilt next time.
        return false;
    }
}

bool TSurfEngine::LoadSurfaceFromFile(const std::string& name, const std::string& fileName) {
    TSurface* s = GetSurface(name);
    if (!s || !s->Alpha || !s->Bits) return false;
    std::error_code ec;
    // A file of another size was written for another picture or pixel mode; reading it would
    // leave a half-changed surface.
    if (std::filesystem::file_size(fileName, ec) != AlphaBytes(*s) + PixelBytes(*s) || ec)
        return false;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    // Reads into a scratch buffer first, so a short read returns false with the surface untouched.
    std::vector<uint8_t> bytes(AlphaBytes(*s) + PixelBytes(*s));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return false;
    std::memcpy(s->Alpha.get(), bytes.data(), AlphaBytes(*s));
    std::memcpy(s->Bits, bytes.data() + AlphaBytes(*s), PixelBytes(*s));
    return true;
}

void TSurfEngine::SaveSurfaceAsPng(const std::string& name, const std::string& fileName,
                                   bool withAlpha) const {
    const TSurface* s = GetSurface(name);
    if (!s || !s->Bits) throw std::runtime_error("No surface " + name);
    if (BitCount != 16 && BitCount != 32) throw std::runtime_error("No pixel format");
    const size_t channels = withAlpha ? 4 : 3;
    // Width x Height pixels of 3 or 4 bytes, row after row, with no padding.
    std::vector<uint8_t> pixels(AlphaBytes(*s) * channels);
    uint8_t* out = pixels.data();
    for (int32_t y = 0; y < s->Height; ++y) {
        const uint8_t* row = s->Bits + static_cast<ptrdiff_t>(y) * s->Pitch;
        const uint8_t* alpha =
            s->Alpha ? s->Alpha.get() + static_cast<ptrdiff_t>(y) * s->Width : nullptr;
        for (int32_t x = 0; x < s->Width; ++x, out += channels) {
            uint32_t pixel = 0;
            if (BitCount == 16) {
                uint16_t p;
                std::memcpy(&p, row + x * 2, 2);
                pixel = p;
            } else {
                std::memcpy(&pixel, row + x * 4, 4);
            }
            UnpackPixel(pixel, out[0], out[1], out[2]);
            // A surface without alpha plane is exported fully opaque.
            if (withAlpha) out[3] = alpha ? alpha[x] : 255;
        }
    }
    std::string error;
    bool ok = withAlpha ? SavePngRgba(fileName, s->Width, s->Height, pixels.data(), error)
                        : SavePngRgb(fileName, s->Width, s->Height, pixels.data(), error);
    // The PNG writer's error text becomes the exception's message.
    if (!ok) throw std::runtime_error(error);
}
