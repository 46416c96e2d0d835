// A seekable input stream over bytes that outlive it, read where they lie:
// nothing is copied and nothing can be written through it.
#ifndef VX_WEBAPP_MEMORY_INPUT_STREAM_H_
#define VX_WEBAPP_MEMORY_INPUT_STREAM_H_

#include <cstddef>
#include <istream>
#include <streambuf>

class MemoryInputStream : public std::istream {
 public:
  MemoryInputStream(const unsigned char* bytes, std::size_t size)
      : std::istream(nullptr), buffer_(bytes, size) {
    rdbuf(&buffer_);
  }
  MemoryInputStream(const MemoryInputStream&) = delete;
  MemoryInputStream& operator=(const MemoryInputStream&) = delete;

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(const unsigned char* bytes, std::size_t size) {
      // The get area is only ever read: there is no put area, and putting
      // back a different character fails (pbackfail is not overridden).
      char* begin = const_cast<char*>(reinterpret_cast<const char*>(bytes));
      setg(begin, begin, begin + size);
    }

   protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir from,
                     std::ios_base::openmode which) override {
      if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
      const off_type base = from == std::ios_base::beg   ? 0
                            : from == std::ios_base::cur ? gptr() - eback()
                                                         : egptr() - eback();
      const off_type target = base + offset;
      if (target < 0 || target > egptr() - eback()) return pos_type(off_type(-1));
      setg(eback(), eback() + target, egptr());
      return pos_type(target);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
      return seekoff(off_type(position), std::ios_base::beg, which);
    }
  };

  Buffer buffer_;
};

#endif  // VX_WEBAPP_MEMORY_INPUT_STREAM_H_
