// Little-endian primitives of the game description and the saved state.
// A read past the end throws ReadPastEnd; callers decide what a failed record
// means (the description reader ends only the element being read).
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qs {

class ReadPastEnd : public std::runtime_error {
 public:
  ReadPastEnd() : std::runtime_error("read past the end of the data") {}
};

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit ByteReader(std::string_view bytes)
      : data_(reinterpret_cast<const uint8_t*>(bytes.data())), size_(bytes.size()) {}

  std::string_view data() const { return {reinterpret_cast<const char*>(data_), size_}; }
  size_t pos() const { return pos_; }
  size_t size() const { return size_; }
  size_t remaining() const { return size_ - pos_; }
  // Positions beyond the end are allowed; the next read then fails.
  void Seek(size_t pos) { pos_ = pos; }

  uint8_t Byte() {
    Need(1);
    return data_[pos_++];
  }
  int32_t Int32() {
    Need(4);
    uint32_t v = static_cast<uint32_t>(data_[pos_]) | static_cast<uint32_t>(data_[pos_ + 1]) << 8 |
                 static_cast<uint32_t>(data_[pos_ + 2]) << 16 | static_cast<uint32_t>(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return static_cast<int32_t>(v);
  }
  double Real8() {
    Need(8);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | data_[pos_ + static_cast<size_t>(i)];
    pos_ += 8;
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
  }
  // int32 byte count, then the bytes; a negative count is damage.
  std::string Text() {
    int32_t n = Int32();
    if (n < 0) throw ReadPastEnd();
    Need(static_cast<size_t>(n));
    std::string s(reinterpret_cast<const char*>(data_ + pos_), static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return s;
  }
  std::string_view Bytes(size_t n) {
    Need(n);
    std::string_view s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }

 private:
  void Need(size_t n) const {
    if (pos_ > size_ || size_ - pos_ < n) throw ReadPastEnd();
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

class ByteWriter {
 public:
  void Byte(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void Int32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
  void Real8(double d) {
    uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void Text(std::string_view s) {
    Int32(static_cast<int32_t>(s.size()));
    out_.append(s);
  }
  void Bytes(std::string_view s) { out_.append(s); }
  // Overwrites an int32 written earlier (record sizes are known only afterwards).
  void PatchInt32(size_t at, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_[at + static_cast<size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
  }
  size_t size() const { return out_.size(); }
  const std::string& bytes() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

}  // namespace qs
