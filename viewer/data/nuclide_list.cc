#include "viewer/data/nuclide_list.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "viewer/data/element_tables.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/text/blanks.h"
#include "viewer/text/number_text.h"

namespace {

std::string Entry(const NuclideIndexRecord& record) {
  std::string entry(record.Nuclide());
  entry += "\t ";
  entry += record.DecayMode();
  entry += Trim(record.DecayMode()).size() == 8 ? " " : "\t  ";
  entry += Trim(record.HalfLife());
  entry += ' ';
  entry += record.HalfLifeUnit();
  return entry;
}

}  // namespace

int NuclideSortKey(std::string_view name) {
  std::size_t at = name.size() >= 2 ? ElementSymbols.find(name.substr(0, 2)) : std::string_view::npos;
  // A name of no element sorts first; the index holds none.
  int z = at == std::string_view::npos ? 0 : static_cast<int>((at + 1) / 2) + 1;
  std::string_view tail = name.size() > 2 ? name.substr(2) : std::string_view{};
  int s = 0;
  if (tail.find('m') != std::string_view::npos) {
    s = 1;
  } else if (tail.find('n') != std::string_view::npos) {
    s = 2;
  } else if (tail.find('o') != std::string_view::npos) {
    s = 3;
  }
  // Keeps a nonsense mass in a stored name from spilling into the next element's keys.
  long double a = std::min<long double>(std::fabs(static_cast<long double>(ReadNumber(tail))), 999.0L);
  return z * 10000 + static_cast<int>(std::nearbyintl(a)) * 10 + s;
}

std::vector<NuclideIndexRecord> ElementNuclideRecords(std::string_view element) {
  IndexHeaderRecord header = NuclideRecordRange();
  struct Found {
    int key;
    NuclideIndexRecord record;
  };
  std::vector<Found> found;
  bool in_run = false;
  for (int r = header.FirstNuclideRecord; r <= header.LastNuclideRecord; ++r) {
    ReadIndexRecord(r);
    if (CurrentIndexRecord.Nuclide().substr(0, 2) == element) {
      in_run = true;
      found.push_back({NuclideSortKey(CurrentIndexRecord.Nuclide()), CurrentIndexRecord});
    } else if (in_run) {
      break;
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.key < b.key; });
  std::vector<NuclideIndexRecord> records;
  records.reserve(found.size());
  for (Found& f : found) records.push_back(f.record);
  return records;
}

void ListElementNuclides(std::string_view element, NuclideList& list, int& count, int* total) {
  const std::vector<NuclideIndexRecord> records = ElementNuclideRecords(element);
  if (total) *total = static_cast<int>(records.size());
  count = std::min(static_cast<int>(records.size()), kNuclideListSize);
  for (auto& entry : list) entry.clear();
  for (int i = 0; i < count; ++i)
    list[static_cast<std::size_t>(i)] = Entry(records[static_cast<std::size_t>(i)]);
}
