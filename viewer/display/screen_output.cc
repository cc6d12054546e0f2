#include "viewer/display/screen_output.h"

#include "console/kits.h"
#include "console/screen.h"
#include "viewer/display/case_file.h"

namespace {

class ConsoleAndCaseFile final : public ScreenOutput {
 public:
  void Line(std::string_view text) override {
    PrintLine(text);
    CaseFileWriteLine(text);
  }
  void Piece(std::string_view text) override {
    PrintText(text);
    CaseFileWrite(text);
  }
  void ScreenText(std::string_view text) override { PrintText(text); }
  void ScreenLine(std::string_view text) override { PrintLine(text); }
  void CaseFilePiece(std::string_view text) override { CaseFileWrite(text); }
  void CaseFileLine(std::string_view text) override { CaseFileWriteLine(text); }
  void Colour(int foreground, int background) override { SetColor(foreground, background); }
  void Place(int row, int column) override { Locate(row, column); }
  void Clear() override { ClearScreen(); }
  void Cursor(bool shown) override { shown ? ShowCursor() : HideCursor(); }
  void FlushKeys() override { FlushInput(); }
  void AwaitKey() override { WaitInput(); }
  void Pause(int ms) override { console::Pause(ms); }
  void Message(std::string_view text) override { console::ShowMessage(text); }
};

}  // namespace

ScreenOutput& ViewerScreen() {
  static ConsoleAndCaseFile screen;
  return screen;
}
