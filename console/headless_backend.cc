#include "console/headless_backend.h"

namespace console {

HeadlessBackend::HeadlessBackend() = default;

HeadlessBackend& HeadlessBackend::Key(int key) {
  Add(InputEvent::KeyPress(key));
  return *this;
}

HeadlessBackend& HeadlessBackend::Type(std::string_view text) {
  for (char c : text) Key(static_cast<unsigned char>(c));
  return *this;
}

HeadlessBackend& HeadlessBackend::Press(int column, int row) {
  Add(InputEvent::Press(column, row));
  return *this;
}

HeadlessBackend& HeadlessBackend::Click(int column, int row) {
  // Far enough apart in time that two clicks on one cell are not a double-click.
  Add(Delay{1000});
  Add(InputEvent::Press(column, row));
  return *this;
}

HeadlessBackend& HeadlessBackend::DoubleClick(int column, int row) {
  Add(Delay{1000});
  Add(InputEvent::Press(column, row));
  Add(Delay{100});
  Add(InputEvent::Press(column, row));
  return *this;
}

HeadlessBackend& HeadlessBackend::MoveTo(int column, int row) {
  Add(InputEvent::Move(column, row));
  return *this;
}

HeadlessBackend& HeadlessBackend::Wheel(int step, int column, int row) {
  Add(InputEvent::Wheel(step, column, row));
  return *this;
}

HeadlessBackend& HeadlessBackend::ResizeTo(int columns, int rows) {
  Add(InputEvent::Resize(columns, rows));
  return *this;
}

HeadlessBackend& HeadlessBackend::Wait(int ms) {
  Add(Delay{ms});
  return *this;
}

HeadlessBackend& HeadlessBackend::Then(std::function<void()> check) {
  Add(std::move(check));
  return *this;
}

HeadlessBackend& HeadlessBackend::AnswerEveryWait(int key) {
  answer_key_ = key;
  return *this;
}

HeadlessBackend& HeadlessBackend::TypedAhead() {
  for (Step& step : script_) {
    if (!std::holds_alternative<std::function<void()>>(step.what)) step.ahead = true;
  }
  return *this;
}

std::string HeadlessBackend::Text(int row, int column, int width) const {
  std::string out;
  for (int c = column; c < column + width && c <= kColumns; ++c) {
    char32_t ch = At(row, c).ch;
    out.push_back(ch <= 0xFF ? static_cast<char>(ch) : '#');
  }
  return out;
}

std::pair<int, int> HeadlessBackend::Find(std::string_view text) const {
  for (int r = 1; r <= kRows; ++r) {
    std::string row = Row(r);
    auto at = row.find(text);
    if (at != std::string::npos) return {r, static_cast<int>(at) + 1};
  }
  return {0, 0};
}

void HeadlessBackend::Present(const Frame& frame) {
  if (presents_ == 0 || frame != frame_) ++changed_frames_;
  frame_ = frame;
  message_.clear();
  ++presents_;
}

void HeadlessBackend::PresentMessage(const std::vector<std::string>& lines) { message_ = lines; }

void HeadlessBackend::SetTitle(const std::string& title) {
  title_ = title;
  titles_.push_back(title);
}

std::optional<InputEvent> HeadlessBackend::ReadEvent(int timeout_ms) {
  for (;;) {
    if (script_.empty()) {
      if (timeout_ms == 0) return std::nullopt;
      if (!answer_key_) throw ScriptExhausted();
      ++answers_;
      return InputEvent::KeyPress(*answer_key_);
    }
    Step& step = script_.front();
    if (timeout_ms == 0 && !step.ahead) return std::nullopt;
    if (auto* delay = std::get_if<Delay>(&step.what)) {
      if (timeout_ms > 0 && timeout_ms < delay->ms && !step.ahead) {
        delay->ms -= timeout_ms;
        now_ms_ += timeout_ms;
        return std::nullopt;
      }
      now_ms_ += delay->ms;
      script_.pop_front();
      continue;
    }
    if (auto* check = std::get_if<std::function<void()>>(&step.what)) {
      auto run = std::move(*check);
      script_.pop_front();
      run();
      continue;
    }
    InputEvent event = std::get<InputEvent>(step.what);
    script_.pop_front();
    if (event.kind == InputEvent::Kind::kResize) {
      columns_ = event.column;
      rows_ = event.row;
    }
    return event;
  }
}

void HeadlessBackend::Sleep(int ms) {
  now_ms_ += ms;
  slept_ms_ += ms;
}

}  // namespace console
