/*
 * Keeps the stream's bytes in a vector with a separate position: reads stop at the end, writes
 * grow the vector, and whole files are loaded in one pass or saved through WriteFileSafely.
 */
#include "data/MemoryStream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "data/SafeFile.h"

size_t TMemoryStream::Read(void* buffer, size_t count) {
    // SetPosition allows a position past the end, and the subtraction below would wrap there, so
    // such a read returns 0 first.
    if (pos_ >= data_.size()) return 0;
    size_t n = std::min(count, data_.size() - pos_);
    if (n != 0) std::memcpy(buffer, data_.data() + pos_, n);
    pos_ += n;
    return n;
}

void TMemoryStream::Write(const void* buffer, size_t count) {
    if (count == 0) return;
    // Resizing zero-fills any gap: size 4, position 6 and count 2 give size 8, with bytes 4 and 5
    // set to zero.
    if (data_.size() < pos_ + count) data_.resize(pos_ + count);
    std::memcpy(data_.data() + pos_, buffer, count);
    pos_ += count;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file)
        throw std::runtime_error(fileName + ": cannot be opened (" + std::strerror(errno) + ")");
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) throw std::runtime_error(fileName + ": cannot be read");
    // The content and position are replaced only after the whole file was read without error, so a
    // failed load leaves the stream as it was.
    data_ = std::move(bytes);
    pos_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& fileName) const {
    WriteFileSafely(fileName, View());
}
