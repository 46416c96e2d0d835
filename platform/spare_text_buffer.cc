#include "platform/spare_text_buffer.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& SpareLock() {
  static std::mutex lock;
  return lock;
}

// The text no user holds; without memory while it is lent out.
std::string& Spare() {
  static std::string* const spare = new std::string();
  return *spare;
}

}  // namespace

VXSpareTextBuffer::VXSpareTextBuffer() {
  std::lock_guard<std::mutex> hold(SpareLock());
  _text.swap(Spare());
  _text.clear();
}

VXSpareTextBuffer::~VXSpareTextBuffer() {
  if (_text.capacity() > kMostKeptBytes) return;
  std::lock_guard<std::mutex> hold(SpareLock());
  if (_text.capacity() > Spare().capacity()) _text.swap(Spare());
}
