#include "console/headless_backend.h"

namespace console {

HeadlessBackend::HeadlessBackend() = default;

HeadlessBackend& HeadlessBackend::Key(int key) {
  script_.emplace_back(InputEvent::KeyPress(key));
  return *this;
}

HeadlessBackend& HeadlessBackend::Type(std::string_view text) {
  for (char c : text) Key(static_cast<unsigned char>(c));
  return *this;
}

HeadlessBackend& HeadlessBackend::Press(int column, int row) {
  script_.emplace_back(InputEvent::Press(column, row));
  return *this;
}

HeadlessBackend& HeadlessBackend::Click(int column, int row) {
  // Far enough apart in time that two clicks on one cell are not a double-click.
  script_.emplace_back(Delay{1000});
  script_.emplace_back(InputEvent::Press(column, row));
  return *this;
}

HeadlessBackend& HeadlessBackend::DoubleClick(int column, int row) {
  script_.emplace_back(Delay{1000});
  script_.emplace_back(InputEvent::Press(column, row));
  script_.emplace_back(Delay{100});
  script_.emplace_back(InputEvent::Press(column, row));
  return *this;
}

HeadlessBackend& HeadlessBackend::MoveTo(int column, int row) {
  script_.emplace_back(InputEvent::Move(column, row));
  return *this;
}

HeadlessBackend& HeadlessBackend::ResizeTo(int columns, int rows) {
  script_.emplace_back(InputEvent::Resize(columns, rows));
  return *this;
}

HeadlessBackend& HeadlessBackend::Wait(int ms) {
  script_.emplace_back(Delay{ms});
  return *this;
}

HeadlessBackend& HeadlessBackend::Then(std::function<void()> check) {
  script_.emplace_back(std::move(check));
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
      throw ScriptExhausted();
    }
    Step& step = script_.front();
    if (auto* delay = std::get_if<Delay>(&step)) {
      if (timeout_ms == 0) return std::nullopt;
      if (timeout_ms > 0 && timeout_ms < delay->ms) {
        delay->ms -= timeout_ms;
        now_ms_ += timeout_ms;
        return std::nullopt;
      }
      now_ms_ += delay->ms;
      script_.pop_front();
      continue;
    }
    if (auto* check = std::get_if<std::function<void()>>(&step)) {
      auto run = std::move(*check);
      script_.pop_front();
      run();
      continue;
    }
    InputEvent event = std::get<InputEvent>(step);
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
