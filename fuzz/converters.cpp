// The image converters on arbitrary bytes: the input split into a colour picture and a mask,
// through every converter. Each answers true or false and never crashes; whatever it answers true
// for decodes again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/JpegPNG.h"
#include "data/MemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first two bytes say where the mask begins.
    size_t split = size >= 2 ? (size_t{data[0]} << 8 | data[1]) : 0;
    const uint8_t* rest = size >= 2 ? data + 2 : data;
    const size_t restSize = size >= 2 ? size - 2 : 0;
    if (split > restSize) split = restSize;
    const TMemoryStream picture(std::string_view(reinterpret_cast<const char*>(rest), split));
    const TMemoryStream mask(
        std::string_view(reinterpret_cast<const char*>(rest + split), restSize - split));
    const TMemoryStream whole(std::string_view(reinterpret_cast<const char*>(rest), restSize));
    TMemoryStream a, b, c;
    TImagePixels check;
    std::string error;
    for (const TMemoryStream* in : {&picture, &whole}) {
        if (PngToJpeg(*in, 90, a) && !DecodeJpegPixels(a, check, error)) __builtin_trap();
        if (JpegToPng(*in, a) && !DecodePngPixels(a, check, error)) __builtin_trap();
        if (PngAlphaToMask(*in, a) && !DecodePngPixels(a, check, error)) __builtin_trap();
        if (PngToJpegAndMask(*in, 255, a, b) && (a.Size() == 0 || b.Size() == 0)) __builtin_trap();
    }
    if (MergeMask(picture, mask, c) && (!DecodePngPixels(c, check, error) || check.Channels != 4))
        __builtin_trap();
    if (JpegMaskToPng(picture, mask, c) &&
        (!DecodePngPixels(c, check, error) || check.Channels != 4))
        __builtin_trap();
    return 0;
}
