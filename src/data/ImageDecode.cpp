#include "data/ImageDecode.h"

// clang-format off
#include <cstdio>  // before jpeglib.h, which needs FILE
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

// Both libraries report errors by jumping back out of their own code. Every piece of state that
// changes after the jump point lives in a heap record reached through a pointer that does not
// change, and buffers are plain malloc blocks freed on both ways out.

namespace {

bool TooLarge(uint64_t width, uint64_t height) {
    return width > static_cast<uint64_t>(kMaxPictureSide) ||
           height > static_cast<uint64_t>(kMaxPictureSide) ||
           width * height > static_cast<uint64_t>(kMaxPicturePixels);
}

// ---- PNG ----

struct TPngJob {
    const uint8_t* Data = nullptr;
    size_t Size = 0;
    size_t Pos = 0;
    uint8_t* Buffer = nullptr;  // one row, or the whole picture when interlaced
    png_bytep* RowPointers = nullptr;
    char Error[256] = {};
    char Warning[160] = {};  // the last one: it often says what the error that follows means
};

void PngRead(png_structp png, png_bytep out, size_t count) {
    auto* job = static_cast<TPngJob*>(png_get_io_ptr(png));
    if (count > job->Size - job->Pos) png_error(png, "the data ends early (truncated picture)");
    std::memcpy(out, job->Data + job->Pos, count);
    job->Pos += count;
}

void PngFail(png_structp png, png_const_charp message) {
    auto* job = static_cast<TPngJob*>(png_get_error_ptr(png));
    if (job->Warning[0])
        std::snprintf(job->Error, sizeof job->Error, "%s (%s)", message ? message : "error",
                      job->Warning);
    else
        std::snprintf(job->Error, sizeof job->Error, "%s", message ? message : "error");
    png_longjmp(png, 1);
}

void PngWarn(png_structp png, png_const_charp message) {
    // Trouble in an ancillary chunk leaves the picture fine; kept in case an error follows.
    auto* job = static_cast<TPngJob*>(png_get_error_ptr(png));
    std::snprintf(job->Warning, sizeof job->Warning, "%s", message ? message : "");
}

// ---- JPEG ----

struct TJpegJob {
    jpeg_decompress_struct Info{};
    jpeg_error_mgr Manager{};
    std::jmp_buf Jump{};
    uint8_t* Row = nullptr;
    char Error[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void JpegJump(TJpegJob* job) {
    std::longjmp(job->Jump, 1);
}

TJpegJob* JobOf(j_common_ptr info) {
    // The decompress record is the job's first member.
    return reinterpret_cast<TJpegJob*>(reinterpret_cast<uint8_t*>(info) - offsetof(TJpegJob, Info));
}

[[noreturn]] void JpegFail(j_common_ptr info) {
    TJpegJob* job = JobOf(info);
    (*info->err->format_message)(info, job->Error);
    JpegJump(job);
}

void JpegMessage(j_common_ptr info, int level) {
    if (level >= 0) return;  // trace output
    // Warnings about data that ends early or is corrupt: the library would go on and leave part of
    // the picture grey or smeared, which is no picture to show.
    switch (info->err->msg_code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
        case JWRN_BOGUS_PROGRESSION:
            JpegFail(info);
        default:
            break;
    }
}

}  // namespace

TDecodeResult DecodePng(const uint8_t* data, size_t size, IDecodedRows& sink, std::string& error) {
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return TDecodeResult::NotThisFormat;
    const auto holder = std::make_unique<TPngJob>();
    TPngJob* const job = holder.get();
    job->Data = data;
    job->Size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, PngFail, PngWarn);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "not enough memory to decode";
        return TDecodeResult::Failed;
    }
    if (setjmp(png_jmpbuf(png))) {
        std::free(job->Buffer);
        std::free(job->RowPointers);
        png_destroy_read_struct(&png, &info, nullptr);
        error = job->Error;
        return TDecodeResult::Failed;
    }
    png_set_read_fn(png, job, PngRead);
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    if (TooLarge(width, height)) png_error(png, "the picture is too large");
    bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        alpha = true;
    }
    if (depth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_COLOR)) {
        if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (channels != (alpha ? 4 : 3) || rowBytes != static_cast<size_t>(width) * channels)
        png_error(png, "unexpected pixel layout after conversion");

    TDecodedInfo decoded{static_cast<int32_t>(width), static_cast<int32_t>(height), channels,
                         colorType};
    if (!sink.Begin(decoded)) png_error(png, "not enough memory for the picture");
    if (passes == 1) {
        job->Buffer = static_cast<uint8_t*>(std::malloc(rowBytes));
        if (!job->Buffer) png_error(png, "not enough memory to decode");
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, job->Buffer, nullptr);
            sink.Row(static_cast<int32_t>(y), job->Buffer);
        }
    } else {
        // Interlaced rows are only complete after the last pass.
        job->Buffer = static_cast<uint8_t*>(std::malloc(rowBytes * height));
        job->RowPointers = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
        if (!job->Buffer || !job->RowPointers) png_error(png, "not enough memory to decode");
        for (png_uint_32 y = 0; y < height; ++y) job->RowPointers[y] = job->Buffer + y * rowBytes;
        png_read_image(png, job->RowPointers);
        for (png_uint_32 y = 0; y < height; ++y)
            sink.Row(static_cast<int32_t>(y), job->RowPointers[y]);
    }
    std::free(job->Buffer);
    std::free(job->RowPointers);
    png_destroy_read_struct(&png, &info, nullptr);
    return TDecodeResult::Ok;
}

TDecodeResult DecodeJpeg(const uint8_t* data, size_t size, IDecodedRows& sink, std::string& error) {
    // Every JPEG starts with the start-of-image marker followed by another marker.
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF)
        return TDecodeResult::NotThisFormat;
    const auto holder = std::make_unique<TJpegJob>();
    TJpegJob* const job = holder.get();
    jpeg_decompress_struct* const info = &job->Info;
    info->err = jpeg_std_error(&job->Manager);
    job->Manager.error_exit = JpegFail;
    job->Manager.emit_message = JpegMessage;
    if (setjmp(job->Jump)) {
        jpeg_destroy_decompress(info);
        std::free(job->Row);
        error = job->Error;
        return TDecodeResult::Failed;
    }
    jpeg_create_decompress(info);
    // Progressive pictures keep all coefficients in memory; a damaged header must not claim more.
    info->mem->max_memory_to_use = 512L * 1024 * 1024;
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    if (info->image_width == 0 || info->image_height == 0 ||
        TooLarge(info->image_width, info->image_height)) {
        std::snprintf(job->Error, sizeof job->Error, "the picture is %ux%u pixels",
                      info->image_width, info->image_height);
        JpegJump(job);
    }
    info->out_color_space = JCS_RGB;
    jpeg_start_decompress(info);
    if (info->output_components != 3) {
        std::snprintf(job->Error, sizeof job->Error, "unexpected colour layout");
        JpegJump(job);
    }
    const TDecodedInfo decoded{static_cast<int32_t>(info->output_width),
                               static_cast<int32_t>(info->output_height), 3, 2};
    if (!sink.Begin(decoded)) {
        std::snprintf(job->Error, sizeof job->Error, "not enough memory for the picture");
        JpegJump(job);
    }
    job->Row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(info->output_width) * 3));
    if (!job->Row) {
        std::snprintf(job->Error, sizeof job->Error, "not enough memory to decode");
        JpegJump(job);
    }
    while (info->output_scanline < info->output_height) {
        int32_t y = static_cast<int32_t>(info->output_scanline);
        JSAMPROW row = job->Row;
        if (jpeg_read_scanlines(info, &row, 1) != 1) {
            std::snprintf(job->Error, sizeof job->Error, "the data ends early");
            JpegJump(job);
        }
        sink.Row(y, job->Row);
    }
    jpeg_destroy_decompress(info);
    std::free(job->Row);
    return TDecodeResult::Ok;
}
