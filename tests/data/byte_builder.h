/*
 * Appends encoded values to one growing buffer. The appenders return the builder, so calls chain
 * and their order is the byte order.
 */
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

// Spells out expected message bytes: little-endian integers and length-prefixed strings.
class ByteBuilder {
  public:
    ByteBuilder& U8(std::initializer_list<int> bytes) {
        for (int b : bytes)
            out_.push_back(static_cast<uint8_t>(b));
        return *this;
    }
    ByteBuilder& U8(int b) { return U8({b}); }
    ByteBuilder& I32(int32_t v) {
        // The cast to unsigned keeps the shift free of sign bits: -2 gives FE FF FF FF.
        for (int i = 0; i < 4; ++i)
            out_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    ByteBuilder& I64(int64_t v) {
        for (int i = 0; i < 8; ++i)
            out_.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
        return *this;
    }
    ByteBuilder& Str(std::string_view s) {
        auto n = static_cast<uint32_t>(s.size());
        do {
            // The length goes out seven bits at a time, low group first, with the top bit set
            // while more follow: 300 gives AC 02, and 0 still gives one zero byte.
            uint8_t b = n & 0x7F;
            n >>= 7;
            out_.push_back(n ? (b | 0x80) : b);
        } while (n);
        out_.insert(out_.end(), s.begin(), s.end());
        return *this;
    }
    ByteBuilder& Bytes(const std::vector<uint8_t>& b) {
        out_.insert(out_.end(), b.begin(), b.end());
        return *this;
    }
    const std::vector<uint8_t>& bytes() const { return out_; }
    size_t size() const { return out_.size(); }

  private:
    std::vector<uint8_t> out_;
};
