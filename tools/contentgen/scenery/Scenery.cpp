/*
 * Runs the scenery command: it reads a board description and paints one scene per entry in
 * Places(), plus the map, the title and one block per style in BlockStyles(). Each picture is
 * written into the output directory, and a contact sheet is added when asked for. JPEGs are made
 * by unpacking the cairo surface into packed RGB and encoding it in memory with libjpeg, then
 * handing the bytes to WriteFileSafely. libjpeg errors come back through setjmp/longjmp and are
 * rethrown as exceptions naming the file. The static Places() and BlockStyles() tables are shared
 * with PaintMap and the contact sheet, so their order fixes file numbers and icon order.
 */
#include "scenery/Scenery.h"

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>

#include "board/Board.h"
#include "data/SafeFile.h"
#include "scenery/SceneryPaint.h"

namespace zv::scenery {

namespace {

// ---- JPEG -------------------------------------------------------------------------------------

struct JpegError {
    // Must stay the first member: OnJpegError casts the library's error pointer, which points at
    // mgr, back to the whole struct.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default error_exit, which would end the process. It formats the message and
// jumps back to the setjmp in EncodeJpeg.
void OnJpegError(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, e->message);
    std::longjmp(e->jump, 1);
}

// Encodes the opaque picture as a baseline JPEG into out; false with the library's message on
// failure.
bool EncodeJpeg(const std::vector<uint8_t>& rgb, int w, int h, int quality, std::string& out,
                char* message) {
    // Outside the part that may jump back, so that the buffer is freed on both ways out.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct c{};
    JpegError err{};
    c.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    // A nonzero return means OnJpegError jumped back. The message is copied out, and the
    // compressor and any buffer are released.
    if (setjmp(err.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        jpeg_destroy_compress(&c);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&c);
    // libjpeg allocates and grows buffer itself, which is why it is released with std::free.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    // TRUE limits the quantisation tables to baseline-compatible values.
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // Row y starts at y * w * 3 in the packed buffer. The const_cast is only there because
        // JSAMPROW is non-const.
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<size_t>(c.next_scanline) * w * 3]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    out.assign(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return true;
}

void WriteJpeg(cairo_surface_t* s, const std::string& path) {
    // Flushing makes pending drawing visible in the raw data.
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        // Rows are addressed by stride, which may be larger than w * 4.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            // Each pixel is a 32-bit word with red in bits 16 to 23, green in 8 to 15 and blue in
            // 0 to 7. Alpha is dropped. For example, 0xFF336699 becomes bytes 0x33, 0x66, 0x99.
            uint32_t p = row[x];
            uint8_t* o = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            o[0] = static_cast<uint8_t>(p >> 16);
            o[1] = static_cast<uint8_t>(p >> 8);
            o[2] = static_cast<uint8_t>(p);
        }
    }
    std::string jpeg;
    char message[JMSG_LENGTH_MAX] = {};
    if (!EncodeJpeg(rgb, w, h, 88, jpeg, message)) throw std::runtime_error(path + ": " + message);
    WriteFileSafely(path, jpeg);
}

}  // namespace

const std::vector<Place>& Places() {
    // The spots of the twelve scenes on the map (map pixels), along the route the map draws.
    // The path points of the levels lie on that route, between the spots of their scenes.
    static const std::vector<Place> places = {
        {"Harbour", 112, 508},  {"Lighthouse", 206, 420}, {"Village", 148, 318},
        {"Cliffs", 236, 222},   {"Dunes", 360, 160},      {"Market", 468, 232},
        {"Pier", 552, 328},     {"Island", 452, 436},     {"Rock arch", 590, 512},
        {"Windmill", 704, 430}, {"Sunset bay", 694, 300}, {"Harbour lights", 640, 150},
    };
    return places;
}

std::vector<std::string> BlockNames() {
    std::vector<std::string> names;
    // The names keep BlockStyles order.
    for (const BlockStyle& b : BlockStyles()) names.emplace_back(b.Name);
    return names;
}

int RunSceneryCommand(const std::vector<std::string>& args) {
    std::string description, out, sheet;
    for (size_t i = 0; i < args.size(); ++i) {
        // The first bare argument is the description, and a second bare one throws. A trailing
        // --out with no value becomes the description if none was set yet, and then the out check
        // below reports usage.
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == "--sheet" && i + 1 < args.size())
            sheet = args[++i];
        else if (description.empty())
            description = args[i];
        else
            throw std::runtime_error("unknown argument " + args[i]);
    }
    if (out.empty() || description.empty())
        throw std::runtime_error("usage: scenery DESCRIPTION.txt --out DIR [--sheet SHEET.png]");
    board::Description d = board::LoadDescription(description);
    std::vector<Surface> scenes;
    // The scene count is taken from Places(), and scenes are numbered from 1 to match Scene1.jpg
    // onward.
    for (size_t i = 0; i < Places().size(); ++i) {
        scenes.push_back(PaintScene(static_cast<int>(i) + 1));
        WriteJpeg(scenes.back().get(), out + "/Scene" + std::to_string(i + 1) + ".jpg");
    }
    // The map surface is kept because the contact sheet reuses it. The title is written and then
    // discarded.
    Surface map = PaintMap(Places());
    WriteJpeg(map.get(), out + "/map.jpg");
    WriteJpeg(PaintTitle().get(), out + "/Title.jpg");
    std::vector<Surface> blocks;
    for (const BlockStyle& b : BlockStyles()) {
        blocks.push_back(PaintBlock(d, b));
        WritePng(blocks.back().get(), out + "/" + b.Name);
    }
    // Scenes, map and blocks are all painted before the sheet, which only composes them.
    if (!sheet.empty()) WriteSceneSheet(d, scenes, map, blocks, Places(), sheet);
    return 0;
}

}  // namespace zv::scenery
