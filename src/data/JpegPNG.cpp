/*
 * Reads, writes and converts pictures with libpng's simplified API and libjpeg. Decoding goes
 * through the DecodePng and DecodeJpeg callbacks into a TPixelsSink that fills a TImagePixels.
 * Encoding builds the whole file in memory before it reaches a TMemoryStream or the crash-safe
 * file writer. The public converters chain one decode, an optional pixel step and one encode
 * inside Converter, which catches exceptions and leaves the output empty on any failure. The pixel
 * steps are ColourOf, which fills the colour under transparent pixels, MaskLevels and WithMask.
 */
#include "data/JpegPNG.h"

// clang-format off
#include <cstdio>  // before jpeglib.h, which needs FILE
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "data/ImageDecode.h"
#include "data/MemoryStream.h"
#include "data/SafeFile.h"

namespace {
// Shared by SavePngRgb and SavePngRgba, which differ only in the libpng pixel format. Rows must be
// packed, so the buffer holds width * height * 3 or 4 bytes.
bool SavePng(const std::string& fileName, int32_t width, int32_t height, const uint8_t* pixels,
             png_uint_32 format, std::string& error) {
    if (width <= 0 || height <= 0 || !pixels) {
        error = "Empty picture for " + fileName;
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    std::string bytes;
    try {
        // The bound libpng gives for the worst case, so the picture is compressed once.
        png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
        bytes.resize(size);
        // size goes in as the buffer's capacity and comes back as the bytes actually written. A
        // row stride of 0 tells libpng the rows are packed, and the colour map is unused.
        if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, nullptr)) {
            error = "Can not write " + fileName + ": " + image.message;
            png_image_free(&image);
            return false;
        }
        // Cuts the worst-case buffer down to the real file length before it is written.
        bytes.resize(size);
        // Through the crash-safe writer, so a reader never sees half a picture.
        WriteFileSafely(fileName, bytes);
    } catch (const std::bad_alloc&) {
        // Releases whatever libpng still holds for the image, since the allocation failed partway.
        png_image_free(&image);
        error = "Can not write " + fileName + ": not enough memory";
        return false;
    } catch (const std::exception& e) {
        // Any other exception, such as a failure of WriteFileSafely, gives its own message after
        // "Can not write".
        error = std::string("Can not write ") + e.what();
        return false;
    }
    return true;
}
}  // namespace

bool SavePngRgb(const std::string& fileName, int32_t width, int32_t height, const uint8_t* rgb,
                std::string& error) {
    return SavePng(fileName, width, height, rgb, PNG_FORMAT_RGB, error);
}

bool SavePngRgba(const std::string& fileName, int32_t width, int32_t height, const uint8_t* rgba,
                 std::string& error) {
    return SavePng(fileName, width, height, rgba, PNG_FORMAT_RGBA, error);
}

// ---- Decoding and encoding in memory ----

namespace {

// Collects decoded rows into a TImagePixels.
class TPixelsSink : public IDecodedRows {
  public:
    // Keeps a reference only, so out must outlive the decode.
    explicit TPixelsSink(TImagePixels& out) : out_(out) {}
    // The buffer is zero-filled to width * height * channels, and each Row copies into it. A
    // failed allocation is reported as false instead of throwing, since the method is noexcept.
    bool Begin(const TDecodedInfo& info) noexcept override {
        try {
            out_.Width = info.Width;
            out_.Height = info.Height;
            out_.Channels = info.Channels;
            out_.ColorType = info.ColorType;
            out_.Pixels.assign(static_cast<size_t>(info.Width) * info.Height * info.Channels, 0);
            return true;
        } catch (...) {
            return false;
        }
    }
    // Row y starts at y * width * channels bytes. For example, 10 pixels of RGBA give 40-byte
    // rows, so row 3 lands at offset 120.
    void Row(int32_t y, const uint8_t* pixels) noexcept override {
        const size_t rowBytes = static_cast<size_t>(out_.Width) * out_.Channels;
        std::memcpy(out_.Pixels.data() + rowBytes * static_cast<size_t>(y), pixels, rowBytes);
    }

  private:
    TImagePixels& out_;
};

// Both public decoders go through here, and out is reset first so no stale size survives.
// NotThisFormat gets a fixed message naming kind; any other failure passes on the decoder's own
// reason.
bool Decode(TDecodeResult (*decoder)(const uint8_t*, size_t, IDecodedRows&, std::string&),
            const TMemoryStream& in, TImagePixels& out, std::string& error, const char* kind) {
    out = TImagePixels{};
    TPixelsSink sink(out);
    std::string reason;
    const TDecodeResult result = decoder(in.Memory(), in.Size(), sink, reason);
    if (result == TDecodeResult::Ok) return true;
    error =
        result == TDecodeResult::NotThisFormat ? std::string("not a ") + kind + " picture" : reason;
    // A failed decode may have filled some rows already; clearing them means callers never see a
    // partial picture.
    out = TImagePixels{};
    return false;
}

// Everything the error handler and the setjmp branch touch lives in one heap object. Values
// changed after setjmp are then read from memory, not from registers that longjmp may have reset.
struct TJpegWriteJob {
    jpeg_compress_struct Info{};
    jpeg_error_mgr Manager{};
    std::jmp_buf Jump{};
    unsigned char* Buffer = nullptr;
    unsigned long Size = 0;
    char Error[JMSG_LENGTH_MAX] = {};
};

// Replaces libjpeg's default error_exit, which ends the process. The message is formatted into the
// job, then control jumps back to the setjmp in EncodeJpeg.
[[noreturn]] void JpegWriteFail(j_common_ptr info) {
    // The compress record is the job's first member.
    auto* job = reinterpret_cast<TJpegWriteJob*>(reinterpret_cast<uint8_t*>(info) -
                                                 offsetof(TJpegWriteJob, Info));
    (*info->err->format_message)(info, job->Error);
    std::longjmp(job->Jump, 1);
}

}  // namespace

bool DecodePngPixels(const TMemoryStream& png, TImagePixels& out, std::string& error) {
    return Decode(DecodePng, png, out, error, "PNG");
}

bool DecodeJpegPixels(const TMemoryStream& jpeg, TImagePixels& out, std::string& error) {
    return Decode(DecodeJpeg, jpeg, out, error, "JPEG");
}

// The pixel buffer must hold exactly width * height * channels bytes, for example 12 bytes for a 2
// x 2 RGB picture; anything else is refused before libpng is called.
bool EncodePng(const TImagePixels& picture, TMemoryStream& out, bool fast, std::string& error) {
    out.Clear();
    const int32_t c = picture.Channels;
    if (picture.Width <= 0 || picture.Height <= 0 || (c != 1 && c != 3 && c != 4) ||
        picture.Pixels.size() != static_cast<size_t>(picture.Width) * picture.Height * c) {
        error = "no picture to encode";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.Width);
    image.height = static_cast<png_uint_32>(picture.Height);
    // Channel count 1, 3 or 4 picks grey, RGB or RGBA; the check above has already excluded every
    // other count.
    image.format = c == 1 ? PNG_FORMAT_GRAY : c == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    if (fast) image.flags |= PNG_IMAGE_FLAG_FAST;
    try {
        // The bound libpng gives for the worst case, so the picture is compressed once.
        std::vector<uint8_t>& bytes = out.Bytes();
        png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
        bytes.resize(size);
        if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.Pixels.data(), 0,
                                       nullptr)) {
            error = image.message;
            out.Clear();
            return false;
        }
        bytes.resize(size);
        // The worst-case reservation can be far larger than the file, so the spare capacity is
        // released.
        bytes.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        png_image_free(&image);
        error = "not enough memory to encode";
        out.Clear();
        return false;
    }
    // Rewound so the caller can read the PNG from its start.
    out.SetPosition(0);
    return true;
}

// Takes only RGB; RGBA pictures must go through ColourOf first, as PngToJpeg does.
bool EncodeJpeg(const TImagePixels& picture, int32_t quality, TMemoryStream& out,
                std::string& error) {
    out.Clear();
    if (picture.Width <= 0 || picture.Height <= 0 || picture.Channels != 3 ||
        picture.Pixels.size() != static_cast<size_t>(picture.Width) * picture.Height * 3) {
        error = "no picture to encode";
        return false;
    }
    const auto holder = std::make_unique<TJpegWriteJob>();
    TJpegWriteJob* const job = holder.get();
    jpeg_compress_struct* const info = &job->Info;
    info->err = jpeg_std_error(&job->Manager);
    job->Manager.error_exit = JpegWriteFail;
    // Returns nonzero when JpegWriteFail jumps back. Any buffer libjpeg has already allocated is
    // freed, and its message becomes the error.
    if (setjmp(job->Jump)) {
        jpeg_destroy_compress(info);
        std::free(job->Buffer);
        error = job->Error;
        return false;
    }
    jpeg_create_compress(info);
    // libjpeg allocates and grows Buffer itself with malloc, which is why every exit path releases
    // it with std::free.
    jpeg_mem_dest(info, &job->Buffer, &job->Size);
    info->image_width = static_cast<JDIMENSION>(picture.Width);
    info->image_height = static_cast<JDIMENSION>(picture.Height);
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    jpeg_set_defaults(info);
    // TRUE forces baseline-compatible quantization tables. Quality is clamped again here so direct
    // callers can pass any value.
    jpeg_set_quality(info, std::clamp(quality, 0, 100), TRUE);
    // Full colour resolution: the game's pictures have thin coloured outlines that halved
    // chroma would smear.
    for (int c = 0; c < info->num_components; ++c)
        info->comp_info[c].h_samp_factor = info->comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(info, TRUE);
    const size_t rowBytes = static_cast<size_t>(picture.Width) * 3;
    // Feeds one row at a time. next_scanline advances with each accepted row, so the loop ends
    // after image_height rows.
    while (info->next_scanline < info->image_height) {
        // libjpeg only reads the rows it is handed.
        auto* row = const_cast<JSAMPLE*>(picture.Pixels.data() + rowBytes * info->next_scanline);
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    bool ok = true;
    try {
        // Copies libjpeg's buffer into the stream, because that buffer is freed just below.
        out.Write(job->Buffer, job->Size);
        out.SetPosition(0);
    } catch (const std::bad_alloc&) {
        error = "not enough memory to encode";
        out.Clear();
        ok = false;
    }
    jpeg_destroy_compress(info);
    std::free(job->Buffer);
    return ok;
}

// ---- The converters ----

int32_t JpegQuality(int32_t quality) {
    // 255 maps to 90; otherwise 150 becomes 100, -5 becomes 0, and 75 stays 75.
    return quality == 255 ? 90 : std::clamp(quality, 0, 100);
}

namespace {

// The colour channels of a decoded picture, alpha dropped. The colour under fully transparent
// pixels never shows, but JPEG spreads a sharp step into the pixels beside it: such pixels take
// the colour of their visible neighbours (grown outwards a few pixels, the rest the average
// colour), so the edge of a picture keeps its colour instead of a dark or bright fringe.
TImagePixels ColourOf(const TImagePixels& picture) {
    // Any picture without exactly 3 channels is read as RGBA, with alpha at byte 3 of each pixel.
    if (picture.Channels == 3) return picture;
    const int32_t w = picture.Width, h = picture.Height;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    TImagePixels rgb = picture;
    rgb.Channels = 3;
    rgb.Pixels.resize(n * 3);
    // known is 0 for a hidden pixel, 1 for a pixel whose colour can be copied from, and 2 for one
    // filled during the current pass. Any nonzero alpha counts as visible, and sum and count
    // collect only visible pixels.
    std::vector<uint8_t> known(n);
    uint64_t sum[3] = {0, 0, 0}, count = 0;
    for (size_t i = 0; i < n; ++i) {
        known[i] = picture.Pixels[i * 4 + 3] != 0;
        for (size_t k = 0; k < 3; ++k) {
            rgb.Pixels[i * 3 + k] = picture.Pixels[i * 4 + k];
            if (known[i]) sum[k] += picture.Pixels[i * 4 + k];
        }
        count += known[i];
    }
    std::vector<size_t> grown;
    // Each pass fills one more ring around the visible area, at most 8 rings. The loop stops early
    // once a pass fills nothing.
    for (int pass = 0; pass < 8; ++pass) {
        grown.clear();
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const size_t i =
                    static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
                if (known[i]) continue;
                uint32_t c[3] = {0, 0, 0}, m = 0;
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        const int32_t nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const size_t j = static_cast<size_t>(ny) * static_cast<size_t>(w) +
                                         static_cast<size_t>(nx);
                        // Only state 1 counts, so a pixel filled in this same pass never feeds its
                        // neighbour. Growth stays one pixel per pass whatever the scan order.
                        if (known[j] != 1) continue;
                        for (size_t k = 0; k < 3; ++k) c[k] += rgb.Pixels[j * 3 + k];
                        ++m;
                    }
                if (m == 0) continue;
                for (size_t k = 0; k < 3; ++k)
                    rgb.Pixels[i * 3 + k] = static_cast<uint8_t>((c[k] + m / 2) / m);
                grown.push_back(i);
                known[i] = 2;  // filled in this pass; counts from the next one
            }
        if (grown.empty()) break;
        for (size_t i : grown) known[i] = 1;
    }
    // Pixels still unfilled after the passes take the truncated mean colour of all visible pixels,
    // or black when the picture has no visible pixel.
    for (size_t i = 0; i < n; ++i)
        if (!known[i])
            for (size_t k = 0; k < 3; ++k)
                rgb.Pixels[i * 3 + k] = count ? static_cast<uint8_t>(sum[k] / count) : 0;
    return rgb;
}

// The mask's grey levels, one byte a pixel. Grey masks (colour types 0 and 4) give their level;
// colour and palette masks their luminance.
bool MaskLevels(const TMemoryStream& mask, int32_t width, int32_t height,
                std::vector<uint8_t>& levels) {
    TImagePixels m;
    std::string error;
    // The decode error is dropped; a mask that does not decode, or whose size differs from the
    // picture's, just makes the merge fail.
    if (!DecodePngPixels(mask, m, error)) return false;
    if (m.Width != width || m.Height != height) return false;
    // Tests the colour bit of the PNG colour type: types 0 and 4 are grey, while 2, 3 (palette)
    // and 6 count as colour.
    const bool grey = (m.ColorType & PNG_COLOR_MASK_COLOR) == 0;
    const size_t n = static_cast<size_t>(width) * height;
    levels.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &m.Pixels[i * static_cast<size_t>(m.Channels)];
        levels[i] =
            grey ? p[0] : static_cast<uint8_t>((p[0] * 299 + p[1] * 587 + p[2] * 114 + 500) / 1000);
    }
    return true;
}

// The colour picture with the levels as alpha, encoded.
bool WithMask(const TImagePixels& colour, const TMemoryStream& mask, TMemoryStream& result) {
    std::vector<uint8_t> levels;
    // The colour pixels are read with colour.Channels as stride, so an RGBA input's own alpha is
    // replaced by the mask.
    if (!MaskLevels(mask, colour.Width, colour.Height, levels)) return false;
    TImagePixels rgba;
    rgba.Width = colour.Width;
    rgba.Height = colour.Height;
    rgba.Channels = 4;
    rgba.ColorType = 6;
    const size_t n = levels.size();
    rgba.Pixels.resize(n * 4);
    for (size_t i = 0; i < n; ++i) {
        for (size_t k = 0; k < 3; ++k)
            rgba.Pixels[i * 4 + k] = colour.Pixels[i * static_cast<size_t>(colour.Channels) + k];
        rgba.Pixels[i * 4 + 3] = levels[i];
    }
    std::string error;
    return EncodePng(rgba, result, true, error);
}

// Runs a converter body; anything it throws (out of memory) is a failure with no output.
template <class F>
bool Converter(TMemoryStream& out, F&& body) {
    // Cleared before the body so a body that writes partway and then fails leaves nothing. The
    // stream is rewound in both outcomes.
    out.Clear();
    bool ok = false;
    try {
        ok = body();
    } catch (...) {
        ok = false;
    }
    if (!ok) out.Clear();
    out.SetPosition(0);
    return ok;
}

}  // namespace

bool PngToJpeg(const TMemoryStream& png, int32_t quality, TMemoryStream& jpeg) {
    // ColourOf runs before encoding, so transparent pixels get their neighbours' colour instead of
    // whatever the PNG held under them.
    return Converter(jpeg, [&] {
        TImagePixels picture;
        std::string error;
        return DecodePngPixels(png, picture, error) &&
               EncodeJpeg(ColourOf(picture), JpegQuality(quality), jpeg, error);
    });
}

bool JpegToPng(const TMemoryStream& jpeg, TMemoryStream& png) {
    return Converter(png, [&] {
        TImagePixels picture;
        std::string error;
        return DecodeJpegPixels(jpeg, picture, error) && EncodePng(picture, png, true, error);
    });
}

bool PngAlphaToMask(const TMemoryStream& png, TMemoryStream& mask) {
    return Converter(mask, [&] {
        TImagePixels picture;
        std::string error;
        // A decoded picture without alpha has 3 channels, and that case yields no mask.
        if (!DecodePngPixels(png, picture, error) || picture.Channels != 4) return false;
        TImagePixels grey;
        grey.Width = picture.Width;
        grey.Height = picture.Height;
        grey.Channels = 1;
        grey.ColorType = 0;
        const size_t n = static_cast<size_t>(picture.Width) * picture.Height;
        grey.Pixels.resize(n);
        for (size_t i = 0; i < n; ++i) grey.Pixels[i] = picture.Pixels[i * 4 + 3];
        // The mask is shipped: as small as zlib makes it.
        return EncodePng(grey, mask, false, error);
    });
}

bool PngToJpegAndMask(const TMemoryStream& png, int32_t quality, TMemoryStream& jpeg,
                      TMemoryStream& mask) {
    // Clears mask up front because a failed PngToJpeg short-circuits the && and PngAlphaToMask
    // never runs.
    mask.Clear();
    // When only the mask step fails, jpeg already holds a valid JPEG, which is why both outputs
    // are cleared below.
    if (PngToJpeg(png, quality, jpeg) && PngAlphaToMask(png, mask)) return true;
    jpeg.Clear();
    mask.Clear();
    return false;
}

// Any alpha the PNG already had is replaced by the mask levels.
bool MergeMask(const TMemoryStream& png, const TMemoryStream& mask, TMemoryStream& result) {
    return Converter(result, [&] {
        TImagePixels picture;
        std::string error;
        return DecodePngPixels(png, picture, error) && WithMask(picture, mask, result);
    });
}

bool JpegMaskToPng(const TMemoryStream& jpeg, const TMemoryStream& mask, TMemoryStream& result) {
    return Converter(result, [&] {
        TImagePixels picture;
        std::string error;
        return DecodeJpegPixels(jpeg, picture, error) && WithMask(picture, mask, result);
    });
}
