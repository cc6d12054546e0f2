// A whole viewer run on the in-memory screen (DataFolderFixture), and the chart's cells to point
// at and click.
#pragma once

#include <string>
#include <utility>

#include "tests/support/data_folder_fixture.h"
#include "viewer/shell/chart_geometry.h"
#include "viewer/shell/viewer.h"

// The console cell in the middle of an element's cells on the chart.
inline std::pair<int, int> ChartCellOf(int atomic_number) {
  int count = 0;
  long column_sum = 0, row_sum = 0;
  for (int r = 0; r < 32; ++r) {
    for (int c = 0; c < 99; ++c) {
      int x = (2 * c + 1) * 512 / 99, y = (2 * r + 1) * 8;
      if (AtomicNumberAt(ChartPositionAt(x, y)) == atomic_number) {
        ++count;
        column_sum += c + 2;
        row_sum += r + 2;
      }
    }
  }
  return {static_cast<int>(column_sum / count), static_cast<int>(row_sum / count)};
}

class ViewerFixture : public DataFolderFixture {
 protected:
  console::HeadlessBackend& MoveOver(int atomic_number) {
    auto [column, row] = ChartCellOf(atomic_number);
    return screen.MoveTo(column, row);
  }

  console::HeadlessBackend& ClickOn(int atomic_number) {
    auto [column, row] = ChartCellOf(atomic_number);
    return screen.Click(column, row);
  }

  std::string Hover() const { return screen.Text(35, 80, 21); }
};
