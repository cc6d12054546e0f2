// The kits' graphics area: where it stands, its picture and state, and the pointer over it.
#include "console/kits.h"

#include <algorithm>
#include <optional>
#include <string>

#include "console/core.h"

namespace console {

int PointerShape() { return core::Area().pointer_shape; }

}  // namespace console

using console::core::Area;

int ConsoleGfx(int column, int row, int width, int height) {
  auto& area = Area();
  area = console::core::GraphicsArea{};
  area.exists = true;
  area.column = column;
  area.row = row;
  area.width = std::max(width, 1);
  area.height = std::max(height, 1);
  console::core::PictureChanged();
  return 0;
}

int GfxMetrics(int measure) {
  if (measure == 2) return Area().width;
  if (measure == 7) return Area().height;
  return 0;
}

int GfxConvert(int code, int value) {
  if (code == 1) return Area().width > 0 ? value * 1024 / Area().width : 0;
  if (code == 2) return value * 16;
  return value;
}

int StretchImage(std::string_view path, int, int) {
  const console::Picture* picture = console::core::FindPicture(std::string(path));
  Area().picture = picture ? *picture : console::Picture{};
  console::core::PictureChanged();
  return picture ? 0 : 1;
}

int GfxWindow(int state) {
  auto& area = Area();
  area.state = state;
  if (state == kGfxAreaDown) area.exists = false;
  console::core::MarkDirty();
  return 0;
}

namespace {

// The pointer's cell in the area, from 0, or nullopt when it is not over the shown area.
std::optional<std::pair<int, int>> PointerInArea() {
  auto pointer = console::core::PointerCell();
  if (!pointer || !console::core::AreaShown()) return std::nullopt;
  const auto& area = Area();
  int c = pointer->first - area.column;
  int r = pointer->second - area.row;
  if (c < 0 || r < 0 || c >= area.width || r >= area.height) return std::nullopt;
  return std::make_pair(c, r);
}

}  // namespace

int MouseOverX() {
  auto cell = PointerInArea();
  if (!cell) return console::kPointerOutside;
  return (2 * cell->first + 1) * 512 / Area().width;
}

int MouseOverY() {
  auto cell = PointerInArea();
  if (!cell) return console::kPointerOutside;
  return (2 * cell->second + 1) * 8;
}

void GfxRefresh(int) { console::core::RequestRefresh(); }

void GfxCursor(int shape) { Area().pointer_shape = shape; }
