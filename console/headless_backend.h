// The in-memory screen for tests: the frames the services show, and a script of input (keys,
// clicks, pointer moves, resizes, pauses and checks) that the services read in order. Time is
// virtual: pauses and waits move a clock and take no real time.
//
// Scripted input comes the way a user gives it: only while the program waits for input. A look
// that does not wait (PollInput on an empty queue, FlushInput) finds nothing, unless the input was
// typed ahead (TypedAhead). Checks run when the program first waits at their point of the script,
// with the screen as the user then sees it.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "console/backend.h"

namespace console {

// Thrown when the program waits for input the script does not have: a test that forgot its
// closing key fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the input script ran out while the program waited") {}
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();

  // ---- the script ----
  HeadlessBackend& Key(int key);
  HeadlessBackend& Type(std::string_view text);
  // A left press at once, with no time passing before it.
  HeadlessBackend& Press(int column, int row);
  // A left press a second after whatever came before, so never part of a double-click.
  HeadlessBackend& Click(int column, int row);
  HeadlessBackend& DoubleClick(int column, int row);
  HeadlessBackend& MoveTo(int column, int row);
  // A step of the mouse wheel at the cell: -1 up, 1 down.
  HeadlessBackend& Wheel(int step, int column, int row);
  HeadlessBackend& ResizeTo(int columns, int rows);
  HeadlessBackend& Wait(int ms);
  // Runs `check` when the program reaches this point of the script, with the screen as shown.
  HeadlessBackend& Then(std::function<void()> check);
  // What the script holds so far, checks aside, has already come: a look that does not wait
  // finds it.
  HeadlessBackend& TypedAhead();
  // For a run that nobody watches: once the script is used up, every wait gets a press of `key`
  // instead of ScriptExhausted, for ever. A look that does not wait still finds nothing.
  HeadlessBackend& AnswerEveryWait(int key);

  // ---- what is on screen ----
  const Frame& frame() const { return frame_; }
  const Cell& At(int row, int column) const { return frame_.cells[CellIndex(row, column)]; }
  // `width` characters from (row, column) as single-byte text; characters past 255 read as '#'.
  std::string Text(int row, int column, int width) const;
  std::string Row(int row) const { return Text(row, 1, kColumns); }
  // The first cell (row, column) whose text starts with `text`, or {0, 0}.
  std::pair<int, int> Find(std::string_view text) const;
  const std::vector<std::string>& message() const { return message_; }
  const std::string& title() const { return title_; }
  std::vector<std::string> titles() const { return titles_; }
  int presents() const { return presents_; }
  // How many of the frames shown differed from the one shown before them: the draws a user sees
  // (a redraw request shows an unchanged frame again).
  int changed_frames() const { return changed_frames_; }
  long long slept_ms() const { return slept_ms_; }
  bool restored() const { return restored_; }
  bool script_done() const { return script_.empty(); }
  // How many waits AnswerEveryWait has answered.
  long long answers() const { return answers_; }

  // ---- Backend ----
  void Present(const Frame& frame) override;
  void PresentMessage(const std::vector<std::string>& lines) override;
  void Invalidate() override {}
  void SetTitle(const std::string& title) override;
  std::optional<InputEvent> ReadEvent(int timeout_ms) override;
  void Sleep(int ms) override;
  long long NowMs() override { return now_ms_; }
  std::pair<int, int> Size() override { return {columns_, rows_}; }
  void Restore() override { restored_ = true; }

 private:
  struct Delay {
    int ms;
  };
  struct Step {
    std::variant<InputEvent, Delay, std::function<void()>> what;
    bool ahead = false;
  };
  template <typename T>
  void Add(T what) {
    script_.push_back(Step{std::move(what), false});
  }

  std::deque<Step> script_;
  Frame frame_;
  std::vector<std::string> message_;
  std::string title_;
  std::vector<std::string> titles_;
  int columns_ = kColumns;
  int rows_ = kRows;
  long long now_ms_ = 0;
  long long slept_ms_ = 0;
  int presents_ = 0;
  int changed_frames_ = 0;
  bool restored_ = false;
  std::optional<int> answer_key_;
  long long answers_ = 0;
};

}  // namespace console
