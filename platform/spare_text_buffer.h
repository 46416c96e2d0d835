// Memory for a text of megabytes that is built or read, used and dropped,
// such as a document's serialised form on its way to or from a file.
//
// A block that large, freed and allocated again, comes back as fresh pages,
// and the first touch of each page costs far more than writing the text into
// it (under Wine, a fault per page). The process keeps the memory of one such
// text and lends it to one user at a time; a user that finds it lent out
// gets a string of its own. A text of more than kMostKeptBytes is not kept.
// Safe to use from any thread.
#ifndef VX_PLATFORM_SPARE_TEXT_BUFFER_H_
#define VX_PLATFORM_SPARE_TEXT_BUFFER_H_

#include <cstddef>
#include <string>

class VXSpareTextBuffer {
 public:
  static constexpr std::size_t kMostKeptBytes = 16 * 1024 * 1024;

  // Borrows the process's text, emptied but with its memory, or an empty one.
  VXSpareTextBuffer();
  // Gives the text's memory back for the next user.
  ~VXSpareTextBuffer();

  VXSpareTextBuffer(const VXSpareTextBuffer&) = delete;
  VXSpareTextBuffer& operator=(const VXSpareTextBuffer&) = delete;

  std::string& Text() { return _text; }

 private:
  std::string _text;
};

#endif  // VX_PLATFORM_SPARE_TEXT_BUFFER_H_
