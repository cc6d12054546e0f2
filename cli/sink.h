// Where a command's results and messages go: a file descriptor (the program's standard output
// and standard error) or a string (a test, or a caller that wants the result in hand).
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

class Sink {
 public:
  virtual ~Sink() = default;
  // Writes all of `bytes`; false with the reason in `error` when they could not all be written.
  virtual bool Write(std::string_view bytes, std::string* error) = 0;
  // Whether what is written reaches a terminal, which must not be handed the data's control
  // bytes raw.
  virtual bool IsTerminal() const = 0;
};

// A descriptor, which stays the caller's.
class FdSink final : public Sink {
 public:
  explicit FdSink(int fd);
  bool Write(std::string_view bytes, std::string* error) override;
  bool IsTerminal() const override { return terminal_; }

 private:
  int fd_;
  bool terminal_;
};

// A string that gathers everything written.
class StringSink final : public Sink {
 public:
  bool Write(std::string_view bytes, std::string*) override {
    text_.append(bytes);
    return true;
  }
  bool IsTerminal() const override { return false; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace tarvik
