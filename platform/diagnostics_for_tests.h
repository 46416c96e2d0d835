// Tests only: keeps what LogLine writes. From construction to destruction
// everything written to std::cout, from any thread, is held here instead of
// going to standard output; one at a time per process.
#ifndef VX_PLATFORM_DIAGNOSTICS_FOR_TESTS_H_
#define VX_PLATFORM_DIAGNOSTICS_FOR_TESTS_H_

#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>
#include <vector>

class CapturedDiagnostics {
 public:
  CapturedDiagnostics() : previous_(std::cout.rdbuf(&buffer_)) {}
  ~CapturedDiagnostics() { std::cout.rdbuf(previous_); }

  // The whole lines written since construction or the last call, without
  // their line ends.
  std::vector<std::string> TakeLines() { return buffer_.TakeLines(); }

 private:
  // LogLine may write from a worker thread while the test reads.
  class LockedBuffer : public std::streambuf {
   public:
    std::vector<std::string> TakeLines() {
      std::lock_guard<std::mutex> hold(lock_);
      std::vector<std::string> lines;
      std::string::size_type start = 0;
      for (std::string::size_type end; (end = text_.find('\n', start)) != std::string::npos;
           start = end + 1) {
        lines.push_back(text_.substr(start, end - start));
      }
      text_.erase(0, start);
      return lines;
    }

   protected:
    int_type overflow(int_type c) override {
      if (!traits_type::eq_int_type(c, traits_type::eof())) {
        std::lock_guard<std::mutex> hold(lock_);
        text_ += traits_type::to_char_type(c);
      }
      return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize count) override {
      std::lock_guard<std::mutex> hold(lock_);
      text_.append(s, static_cast<std::string::size_type>(count));
      return count;
    }

   private:
    std::mutex lock_;
    std::string text_;
  };

  LockedBuffer buffer_;
  std::streambuf* const previous_;

  CapturedDiagnostics(const CapturedDiagnostics&) = delete;
  void operator=(const CapturedDiagnostics&) = delete;
};

#endif  // VX_PLATFORM_DIAGNOSTICS_FOR_TESTS_H_
