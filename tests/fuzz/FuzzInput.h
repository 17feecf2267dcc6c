#pragma once

// Shared pieces of the fuzz targets: a reader that cuts the fuzzer's bytes
// into fields, and a check that stops the run with a message.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", __FILE__, __LINE__, what,  \
                         #condition);                                                              \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// Reads fields from the front of the input: a length byte and that many
// bytes for a string, one byte for a flag or a small number.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , size_(size)
    {
    }

    bool empty() const { return offset_ >= size_; }

    std::uint8_t byte()
    {
        return offset_ < size_ ? data_[offset_++] : 0;
    }
    bool flag() { return byte() & 1; }

    // A string of up to 255 bytes (a length byte, then the bytes).
    std::string text()
    {
        std::size_t length = byte();
        if (length > size_ - offset_)
            length = size_ - offset_;
        std::string out(reinterpret_cast<const char*>(data_ + offset_), length);
        offset_ += length;
        return out;
    }

    // Everything left.
    std::string rest()
    {
        std::string out(reinterpret_cast<const char*>(data_ + offset_), size_ - offset_);
        offset_ = size_;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};
