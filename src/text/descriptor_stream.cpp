/*
 * Reads through a 64 KiB chunk that underflow refills with read(2). The stream closes its
 * descriptor, and a negative descriptor starts the stream failed.
 */
#include "text/descriptor_stream.h"

#include <unistd.h>

#include <cerrno>

namespace quarn {

DescriptorInput::DescriptorInput(int fd) : std::istream(nullptr), buffer_(fd) {
  rdbuf(&buffer_);
  if (fd < 0) setstate(std::ios::failbit);
}

DescriptorInput::~DescriptorInput() = default;

DescriptorInput::Buffer::~Buffer() {
  if (fd_ >= 0) ::close(fd_);
}

DescriptorInput::Buffer::int_type DescriptorInput::Buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (fd_ < 0) return traits_type::eof();
  for (;;) {
    const ssize_t n = ::read(fd_, chunk_.data(), chunk_.size());
    // A read broken off by a signal is retried, not taken as the end.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return traits_type::eof();
    setg(chunk_.data(), chunk_.data(), chunk_.data() + n);
    return traits_type::to_int_type(*gptr());
  }
}

}  // namespace quarn
