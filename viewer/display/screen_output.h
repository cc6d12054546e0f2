// Where the nuclide screens go: the coefficient tables, the decay data and the chain report write
// their screen and their case-file lines through this, never to the console or the case file
// themselves. The viewer's own (ViewerScreen) puts them on the console and in the case file; a
// program without a screen (tarvik) takes only the case-file lines, and every screen-only call
// then does nothing and every wait returns at once.
#pragma once

#include <string_view>

class ScreenOutput {
 public:
  // A line on the screen and in the case file; a piece of a line on both (the case file's line
  // is written when a line ends it).
  virtual void Line(std::string_view text) = 0;
  virtual void Piece(std::string_view text) = 0;
  // The screen alone: text at the cursor (PrintText), and a line (PrintLine).
  virtual void ScreenText(std::string_view text) = 0;
  virtual void ScreenLine(std::string_view text) = 0;
  // The case file alone: a piece of its line, and a whole line (after the pieces before it).
  virtual void CaseFilePiece(std::string_view text) = 0;
  virtual void CaseFileLine(std::string_view text) = 0;
  // The screen services of console/screen.h, for the screen alone.
  virtual void Colour(int foreground, int background = -1) = 0;
  virtual void Place(int row, int column) = 0;
  virtual void Clear() = 0;
  virtual void Cursor(bool shown) = 0;
  virtual void FlushKeys() = 0;
  virtual void AwaitKey() = 0;
  virtual void Pause(int ms) = 0;
  // A message box with an OK button, waited on.
  virtual void Message(std::string_view text) = 0;

 protected:
  ~ScreenOutput() = default;
};

// The viewer's console and its case file (viewer/display/case_file.h).
ScreenOutput& ViewerScreen();
