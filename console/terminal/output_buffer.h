#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace meldrok {

// Bytes waiting to be written, in one block that grows by doubling and is
// never cleared first: text can be laid out in it in place.
class OutputBuffer {
 public:
  explicit OutputBuffer(std::size_t capacity)
      : data_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}

  [[nodiscard]] std::string_view view() const { return {data_.get(), size_}; }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }

  void append(std::string_view bytes) {
    std::memcpy(space(bytes.size()), bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  void append(char c) {
    *space(1) = c;
    ++size_;
  }
  // Room for `size` more bytes at the end; commit(end) keeps what was written.
  char* space(std::size_t size) {
    if (size_ + size > capacity_) {
      grow(size_ + size);
    }
    return data_.get() + size_;
  }
  void commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

  void clear() { size_ = 0; }
  // Drops the first `count` bytes.
  void dropFront(std::size_t count) {
    std::memmove(data_.get(), data_.get() + count, size_ - count);
    size_ -= count;
  }

 private:
  void grow(std::size_t needed) {
    std::size_t capacity = capacity_ * 2;
    while (capacity < needed) {
      capacity *= 2;
    }
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

}  // namespace meldrok
