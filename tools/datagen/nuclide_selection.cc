/*
 * Picks the decay-table rows that go into the data set. A Selection indexes the rows by name,
 * records for each row the rows that list it as progeny, and keeps an in/out flag per row.
 * Dropping a row walks those parent links, so every row that decays into a dropped one goes too,
 * each with a note. SelectNuclides first drops the no-data elements, then marks the kept and
 * zero-coefficient nuclides and all their progeny as untouchable. It then drops each element's
 * shortest-lived unmarked row, over and over, until the element has at most kMaxNuclidesPerElement
 * rows; HalfLifeSeconds gives the times for that comparison.
 */
#include "tools/datagen/nuclide_selection.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <map>

namespace datagen {
namespace {

// Seconds per unit, in the order of TimeUnitCodes; the year is 365.2425 days.
constexpr double kSecondsPerUnit[] = {1e-24,        1e-21,        1e-18,
                                      1e-15,        1e-12,        1e-9,
                                      1e-6,         1e-3,         1,
                                      60,           3600,         86400,
                                      31556952.0,   3.1556952e10, 3.1556952e13,
                                      3.1556952e16, 3.1556952e19, 3.1556952e22,
                                      3.1556952e25, 3.1556952e28, 3.1556952e31};
// HalfLifeSeconds looks up a unit's factor by its position in TimeUnitCodes, so the two tables
// must have the same length and order.
static_assert(std::size(kSecondsPerUnit) == std::size(TimeUnitCodes));

// "Cs-137" gives "Cs". A name with no '-' comes back whole, since find returns npos and substr
// then takes everything.
std::string_view ElementOf(std::string_view name) { return name.substr(0, name.find('-')); }

bool IsNoDataElement(std::string_view name) {
  const std::string_view symbol = ElementOf(name);
  return std::find(std::begin(kNoDataSymbols), std::end(kNoDataSymbols), symbol) != std::end(kNoDataSymbols);
}

// The rows still in, by name, with the reverse links of the decay table.
class Selection {
 public:
  // parents_[k] lists every row that names row k as progeny. Progeny names that are not in the
  // table, such as "SF", have no index entry and so link nothing.
  explicit Selection(const std::vector<DecayRow>& table) : table_(table) {
    for (std::size_t i = 0; i < table.size(); ++i) index_[table[i].name] = i;
    parents_.resize(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      for (const Progeny& p : table[i].progeny) {
        const auto found = index_.find(p.name);
        if (found != index_.end()) parents_[found->second].push_back(i);
      }
    }
    in_.assign(table.size(), true);
  }

  bool In(std::size_t i) const { return in_[i]; }
  const DecayRow& Row(std::size_t i) const { return table_[i]; }
  std::size_t Size() const { return table_.size(); }

  // Leaves out row i and every row still in that decays into it.
  void Drop(std::size_t i, const std::string& why, std::vector<std::string>& notes) {
    // Depth-first with an explicit stack. A row already out is skipped, so a cycle in the links
    // ends and each row is noted once. Ancestor notes name the row first dropped (i), not their
    // direct child.
    std::vector<std::size_t> pending{i};
    while (!pending.empty()) {
      const std::size_t r = pending.back();
      pending.pop_back();
      if (!in_[r]) continue;
      in_[r] = false;
      notes.push_back(table_[r].name + ": left out, " +
                      (r == i ? why : "decays into " + table_[i].name + ", which " + why));
      for (const std::size_t parent : parents_[r]) pending.push_back(parent);
    }
  }

  // Row i and its progeny rows at any depth.
  void MarkWithProgeny(std::size_t i, std::vector<bool>& marked) const {
    // Visited rows are skipped, so shared progeny are walked once. in_ is not checked, so rows
    // already out are marked as well.
    std::vector<std::size_t> pending{i};
    while (!pending.empty()) {
      const std::size_t r = pending.back();
      pending.pop_back();
      if (marked[r]) continue;
      marked[r] = true;
      for (const Progeny& p : table_[r].progeny) {
        const auto found = index_.find(p.name);
        if (found != index_.end()) pending.push_back(found->second);
      }
    }
  }

  bool Has(std::string_view name) const { return index_.find(name) != index_.end(); }

 private:
  const std::vector<DecayRow>& table_;
  // std::less<> lets Has look up a string_view without building a std::string.
  std::map<std::string, std::size_t, std::less<>> index_;
  std::vector<std::vector<std::size_t>> parents_;
  std::vector<bool> in_;
};

}  // namespace

bool HasZeroCoefficients(std::string_view name) {
  // The slots are 7 characters wide, so a longer name cannot match. "V-49" is padded to "V-49   "
  // to compare equal to its slot.
  if (name.empty() || name.size() > 7) return false;
  std::string padded(name);
  padded.resize(7, ' ');
  for (std::size_t at = 0; at < ZeroCoefficientNuclides.size(); at += 7) {
    if (ZeroCoefficientNuclides.substr(at, 7) == padded) return true;
  }
  return false;
}

double HalfLifeSeconds(const DecayRow& row) {
  double value = 0;
  const char* end = row.half_life_text.data() + row.half_life_text.size();
  // The whole text must read as a number. Otherwise, as with an unknown unit, the result is 0,
  // which makes the row the shortest-lived in the cut. Example: "30.08" with unit "y" gives 30.08
  // × 31556952 ≈ 9.49e8 s.
  if (std::from_chars(row.half_life_text.data(), end, value).ptr != end) return 0;
  const auto unit = std::find(std::begin(TimeUnitCodes), std::end(TimeUnitCodes), row.half_life_unit);
  if (unit == std::end(TimeUnitCodes)) return 0;
  return value * kSecondsPerUnit[unit - std::begin(TimeUnitCodes)];
}

bool SelectNuclides(const std::vector<DecayRow>& table, std::vector<DecayRow>& selected,
                    std::vector<std::string>& notes, std::string& error) {
  selected.clear();
  Selection selection(table);

  for (std::size_t i = 0; i < selection.Size(); ++i) {
    if (selection.In(i) && IsNoDataElement(selection.Row(i).name)) {
      selection.Drop(i, "belongs to an element shown without data", notes);
    }
  }

  // This runs after the no-data drop, and only rows still in start a mark.
  std::vector<bool> must_stay(selection.Size(), false);
  for (std::size_t i = 0; i < selection.Size(); ++i) {
    const std::string& name = selection.Row(i).name;
    const bool named = std::find(std::begin(kKeptNuclides), std::end(kKeptNuclides), name) !=
                       std::end(kKeptNuclides);
    if (selection.In(i) && (named || HasZeroCoefficients(name))) {
      selection.MarkWithProgeny(i, must_stay);
    }
  }

  for (const std::string_view name : kKeptNuclides) {
    if (!selection.Has(name)) notes.push_back(std::string(name) + ": not in the decay table");
  }
  for (std::size_t at = 0; at < ZeroCoefficientNuclides.size(); at += 7) {
    std::string_view name = ZeroCoefficientNuclides.substr(at, 7);
    // Strips the padding, so "Ar-37  " becomes "Ar-37". Has checks the whole table, not the rows
    // still in, so a name dropped earlier gives no note here.
    name = name.substr(0, name.find(' '));
    if (!selection.Has(name)) notes.push_back(std::string(name) + ": not in the decay table");
  }

  // Elements in order of first appearance, so that the cut does not depend on map order.
  std::vector<std::string> elements;
  for (std::size_t i = 0; i < selection.Size(); ++i) {
    const std::string symbol(ElementOf(selection.Row(i).name));
    if (std::find(elements.begin(), elements.end(), symbol) == elements.end()) {
      elements.push_back(symbol);
    }
  }
  for (const std::string& symbol : elements) {
    while (true) {
      // The rows are gathered again on each pass because a Drop also takes out parents, which may
      // belong to this element.
      std::vector<std::size_t> rows;
      for (std::size_t i = 0; i < selection.Size(); ++i) {
        if (selection.In(i) && ElementOf(selection.Row(i).name) == symbol) rows.push_back(i);
      }
      if (static_cast<int>(rows.size()) <= kMaxNuclidesPerElement) break;
      // Size() means nothing is picked yet. If it is still Size() after the loop, every remaining
      // row of the element must stay.
      std::size_t pick = selection.Size();
      for (const std::size_t i : rows) {
        if (must_stay[i]) continue;
        if (pick == selection.Size()) {
          pick = i;
          continue;
        }
        const double t = HalfLifeSeconds(selection.Row(i));
        const double best = HalfLifeSeconds(selection.Row(pick));
        if (t < best || (t == best && selection.Row(i).name < selection.Row(pick).name)) pick = i;
      }
      if (pick == selection.Size()) {
        error = symbol + ": more than " + std::to_string(kMaxNuclidesPerElement) + " nuclides must stay";
        return false;
      }
      selection.Drop(pick,
                     "is the shortest-lived of more than " + std::to_string(kMaxNuclidesPerElement) + " " +
                         symbol + " nuclides",
                     notes);
    }
  }

  // The rows still in are copied out in table order.
  for (std::size_t i = 0; i < selection.Size(); ++i) {
    if (selection.In(i)) selected.push_back(selection.Row(i));
  }
  return true;
}

}  // namespace datagen
