#pragma once

#include <array>
#include <istream>
#include <streambuf>

namespace quarn {

// A stream that reads a file through a descriptor it was handed, and closes it: a file
// opened through a folder held open (openat) is read as it was opened, never looked up
// again by its name. A read error ends the stream as the end of the file would.
class DescriptorInput : public std::istream {
 public:
  explicit DescriptorInput(int fd);
  ~DescriptorInput() override;
  DescriptorInput(const DescriptorInput&) = delete;
  DescriptorInput& operator=(const DescriptorInput&) = delete;

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(int fd) : fd_(fd) {}
    ~Buffer() override;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

   protected:
    int_type underflow() override;

   private:
    int fd_;
    std::array<char, 65536> chunk_{};
  };
  Buffer buffer_;
};

}  // namespace quarn
