/*
 * A cursor over bytes it borrows and does not copy: byte fields and bit fields advance one shared
 * position, and byte fields first drop the unread bits of the current byte. A cursor made over
 * part of another's data gets that part's absolute offset as its base, so a failure deep inside
 * still reports its place in the outermost data.
 */
#pragma once
// Bounds-checked reading of little-endian fields and MSB-first bit fields. Every read past
// the end throws ParseFailure, which the reader turns into its error value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "movie/reader.h"

namespace movie {

struct ParseFailure {
  ErrorCode code;
  std::string message;
  std::size_t offset;
};

class Bits {
 public:
  Bits(const uint8_t* data, std::size_t size, std::size_t base = 0)
      : data_(data), size_(size), base_(base) {}

  [[noreturn]] void fail(ErrorCode code, const std::string& message) const {
    throw ParseFailure{code, message, base_ + pos_};
  }

  std::size_t pos() const { return pos_; }
  std::size_t size() const { return size_; }
  // Counts whole unread bytes; a byte that ub() has begun is already behind pos_, so here() points
  // past it too.
  std::size_t remaining() const { return size_ - pos_; }
  std::size_t absolute() const { return base_ + pos_; }
  bool atEnd() const { return pos_ >= size_ && bitCount_ == 0; }
  const uint8_t* here() const { return data_ + pos_; }

  void align() { bitCount_ = 0; }

  void need(std::size_t n, const char* what) const {
    // Compared by subtraction because pos_ + n could wrap for a huge n; pos_ never passes size_.
    if (n > size_ - pos_) fail(ErrorCode::Truncated, std::string("data ends inside ") + what);
  }

  uint8_t u8() {
    align();
    need(1, "a byte field");
    return data_[pos_++];
  }
  uint16_t u16() {
    align();
    need(2, "a 16-bit field");
    uint16_t v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  int16_t s16() { return int16_t(u16()); }
  uint32_t u32() {
    align();
    need(4, "a 32-bit field");
    uint32_t v = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 |
                 uint32_t(data_[pos_ + 2]) << 16 | uint32_t(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return v;
  }
  void skip(std::size_t n, const char* what) {
    align();
    need(n, what);
    pos_ += n;
  }
  std::string string() {
    align();
    std::size_t start = pos_;
    while (pos_ < size_ && data_[pos_] != 0) ++pos_;
    if (pos_ >= size_) fail(ErrorCode::Truncated, "text without its closing zero");
    std::string s(reinterpret_cast<const char*>(data_ + start), pos_ - start);
    ++pos_;
    return s;
  }

  // Bits left in the current byte wait in bitBuf_ for the next call. n may be 0, which gives 0,
  // and at most 32, the width of v.
  uint32_t ub(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      if (bitCount_ == 0) {
        if (pos_ >= size_) fail(ErrorCode::Truncated, "bit field past the end");
        bitBuf_ = data_[pos_++];
        bitCount_ = 8;
      }
      --bitCount_;
      v = (v << 1) | ((bitBuf_ >> bitCount_) & 1u);
    }
    return v;
  }
  int32_t sb(int n) {
    if (n == 0) return 0;
    uint32_t v = ub(n);
    // The top bit is the sign: with n = 5 the bits 11110 read as 30 and become 30 - 32 = -2.
    if (v & (1u << (n - 1))) return int32_t(int64_t(v) - (int64_t(1) << n));
    return int32_t(v);
  }
  double fb(int n) { return sb(n) / 65536.0; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t base_;
  std::size_t pos_ = 0;
  uint32_t bitBuf_ = 0;
  int bitCount_ = 0;
};

}  // namespace movie
