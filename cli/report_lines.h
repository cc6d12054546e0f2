// The lines the viewer's nuclide screens write to the case file, for a command's output: the
// screen-only parts of those screens are dropped and their waits return at once, so that nothing
// is drawn.
#pragma once

#include <string>
#include <string_view>

#include "cli/table_output.h"
#include "viewer/display/screen_output.h"

namespace tarvik {

class ReportLines final : public ScreenOutput {
 public:
  enum class Form {
    // As the case file has them: each line as it stands, ending in CR LF (on a terminal the
    // data's control bytes are shown, not obeyed).
    kCaseFile,
    // Lines of a text form (Output::Line).
    kText,
  };
  ReportLines(Output& out, Form form) : out_(out), form_(form) {}
  ReportLines(const ReportLines&) = delete;
  ReportLines& operator=(const ReportLines&) = delete;
  // A line still being built is written as it stands, as the case file writes it when it closes.
  ~ReportLines();

  void Line(std::string_view text) override {
    building_ += text;
    WriteLine();
  }
  void Piece(std::string_view text) override { building_ += text; }
  void ScreenText(std::string_view) override {}
  void ScreenLine(std::string_view) override {}
  void CaseFilePiece(std::string_view text) override { building_ += text; }
  void CaseFileLine(std::string_view text) override { Line(text); }
  void Colour(int, int) override {}
  void Place(int, int) override {}
  void Clear() override {}
  void Cursor(bool) override {}
  void FlushKeys() override {}
  void AwaitKey() override {}
  void Pause(int) override {}
  void Message(std::string_view) override {}

 private:
  void WriteLine();

  Output& out_;
  Form form_;
  std::string building_;
};

}  // namespace tarvik
