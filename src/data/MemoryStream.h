#pragma once
// A growable block of bytes with a read/write position: how every resource travels between the
// archive, the cipher and the readers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TMemoryStream {
  public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string_view bytes) {
        Write(bytes.data(), bytes.size());
        pos_ = 0;
    }

    size_t Size() const { return data_.size(); }
    size_t Position() const { return pos_; }
    // A position past the end is allowed; reads there give nothing and writes fill the gap with 0.
    void SetPosition(size_t position) { pos_ = position; }
    // Grows with zero bytes or cuts; the position stays where it was.
    void SetSize(size_t size) { data_.resize(size); }
    // Empty, with its memory given back (an archive entry's bytes are dropped this way).
    void Clear() {
        std::vector<uint8_t>().swap(data_);
        pos_ = 0;
    }

    // Reads up to count bytes at the position and moves past them; returns how many were read.
    size_t Read(void* buffer, size_t count);
    // Writes at the position (growing the stream as needed) and moves past the bytes.
    void Write(const void* buffer, size_t count);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }

    uint8_t* Memory() { return data_.data(); }
    const uint8_t* Memory() const { return data_.data(); }
    // All bytes, whatever the position.
    std::string_view View() const {
        return {reinterpret_cast<const char*>(data_.data()), data_.size()};
    }
    std::vector<uint8_t>& Bytes() { return data_; }
    const std::vector<uint8_t>& Bytes() const { return data_; }

    // Replaces the content with the whole file; position 0. Throws std::runtime_error naming the
    // file and the reason.
    void LoadFromFile(const std::string& fileName);
    // Writes all bytes to a temporary file beside fileName and renames it over fileName, so the
    // old file stays whole if anything fails. Throws std::runtime_error naming the file.
    void SaveToFile(const std::string& fileName) const;

  private:
    std::vector<uint8_t> data_;
    size_t pos_ = 0;
};
