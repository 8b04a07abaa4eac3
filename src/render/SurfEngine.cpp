#include "render/SurfEngine.h"

#include <cstring>
#include <stdexcept>

#include "data/JpegPNG.h"

namespace {
int32_t LowestBit(uint32_t mask) {
    if (mask == 0) return 0;
    int32_t shift = 0;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
int32_t BitsSet(uint32_t mask) {
    int32_t n = 0;
    for (; mask; mask &= mask - 1) ++n;
    return n;
}
}  // namespace

void TSurfEngine::AttachDisplay(int32_t bitCount, uint32_t rMask, uint32_t gMask, uint32_t bMask,
                                int32_t width, int32_t height) {
    ScreenWidth = width;
    ScreenHeight = height;
    BitCount = bitCount;
    RMask = rMask;
    GMask = gMask;
    BMask = bMask;
    RShift = LowestBit(rMask);
    GShift = LowestBit(gMask);
    BShift = LowestBit(bMask);
    if (bitCount == 16) {
        RBits = BitsSet(rMask & 0xFFFF);
        GBits = BitsSet(gMask & 0xFFFF);
        BBits = BitsSet(bMask & 0xFFFF);
    } else {
        RBits = GBits = BBits = 8;
    }
    struct Channel {
        char Letter;
        int32_t Shift, Bits;
    } channels[3] = {{'R', RShift, RBits}, {'G', GShift, GBits}, {'B', BShift, BBits}};
    // Named from the lowest shift to the highest: B5G6R5, B8G8R8.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (channels[j].Shift < channels[i].Shift) std::swap(channels[i], channels[j]);
    FormatName.clear();
    for (const Channel& c : channels) {
        FormatName += c.Letter;
        FormatName += static_cast<char>('0' + (c.Bits % 10));
    }
}

int32_t TSurfEngine::FindSurface(const std::string& name) const {
    for (size_t i = 0; i < surfaces_.size(); ++i)
        if (surfaces_[i]->Name == name) return static_cast<int32_t>(i);
    return -1;
}

TSurface* TSurfEngine::GetSurface(const std::string& name) {
    int32_t i = FindSurface(name);
    return i < 0 ? nullptr : surfaces_[static_cast<size_t>(i)].get();
}

const TSurface* TSurfEngine::GetSurface(const std::string& name) const {
    int32_t i = FindSurface(name);
    return i < 0 ? nullptr : surfaces_[static_cast<size_t>(i)].get();
}

TPoint TSurfEngine::GetSurfaceSize(const std::string& name) const {
    const TSurface* s = GetSurface(name);
    return s ? TPoint{s->Width, s->Height} : TPoint{};
}

bool TSurfEngine::AddEmptySurface(const std::string& name, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || (BitCount != 16 && BitCount != 32)) return false;
    auto surface = std::make_unique<TSurface>();
    surface->Name = name;
    surface->Width = width;
    surface->Height = height;
    surface->Pitch = width * (BitCount / 8);
    size_t bytes = static_cast<size_t>(surface->Pitch) * static_cast<size_t>(height);
    surface->PixelBlock = std::make_unique<uint8_t[]>(bytes);  // zeroed: black
    surface->Bits = surface->PixelBlock.get();
    surfaces_.push_back(std::move(surface));
    return true;
}

void TSurfEngine::DeleteSurface(const std::string& name) {
    int32_t i = FindSurface(name);
    if (i >= 0) surfaces_.erase(surfaces_.begin() + i);
}

void TSurfEngine::FillSurface(const std::string& name, uint8_t value) {
    TSurface* s = GetSurface(name);
    if (s)
        std::memset(s->Bits, value, static_cast<size_t>(s->Pitch) * static_cast<size_t>(s->Height));
}

void TSurfEngine::CopyRect(const std::string& src, const std::string& dst, const TRect& r) {
    const TSurface* from = GetSurface(src);
    TSurface* to = GetSurface(dst);
    if (!from || !to || r.Left < 0 || r.Top < 0 || r.Left >= r.Right || r.Top >= r.Bottom) return;
    if (r.Right > from->Width || r.Bottom > from->Height || r.Right > to->Width ||
        r.Bottom > to->Height)
        return;
    size_t bytes = static_cast<size_t>(BitCount / 8);
    size_t rowBytes = static_cast<size_t>(r.Width()) * bytes;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        std::memcpy(to->Bits + static_cast<ptrdiff_t>(y) * to->Pitch + r.Left * bytes,
                    from->Bits + static_cast<ptrdiff_t>(y) * from->Pitch + r.Left * bytes,
                    rowBytes);
}

void TSurfEngine::SaveSurfaceAsPng(const std::string& name, const std::string& fileName) const {
    const TSurface* s = GetSurface(name);
    if (!s) throw std::runtime_error("No surface " + name);
    std::vector<uint8_t> rgb(static_cast<size_t>(s->Width) * static_cast<size_t>(s->Height) * 3);
    uint8_t* out = rgb.data();
    for (int32_t y = 0; y < s->Height; ++y) {
        const uint8_t* row = s->Bits + static_cast<ptrdiff_t>(y) * s->Pitch;
        for (int32_t x = 0; x < s->Width; ++x) {
            uint32_t pixel;
            if (BitCount == 16) {
                uint16_t p;
                std::memcpy(&p, row + x * 2, 2);
                pixel = p;
            } else {
                std::memcpy(&pixel, row + x * 4, 4);
            }
            auto channel = [&](uint32_t mask, int32_t shift, int32_t bits) -> uint8_t {
                uint32_t v = (pixel & mask) >> shift;
                if (bits >= 8) return static_cast<uint8_t>(v);
                // Widen a 5- or 6-bit channel to 8 bits, repeating its top bits.
                return static_cast<uint8_t>((v << (8 - bits)) | (v >> (2 * bits - 8)));
            };
            *out++ = channel(RMask, RShift, RBits);
            *out++ = channel(GMask, GShift, GBits);
            *out++ = channel(BMask, BShift, BBits);
        }
    }
    std::string error;
    if (!SavePngRgb(fileName, s->Width, s->Height, rgb.data(), error))
        throw std::runtime_error(error);
}
