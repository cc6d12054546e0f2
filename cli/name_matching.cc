#include "cli/name_matching.h"

#include <algorithm>

#include "viewer/data/coefficient_files.h"
#include "viewer/text/blanks.h"

namespace tarvik {
namespace {

template <typename NameOf>
int MatchFolded(std::string_view text, int count, NameOf name_of) {
  const std::string wanted = Folded(text);
  if (wanted.empty()) return 0;
  for (int i = 1; i <= count; ++i) {
    if (Folded(name_of(i)) == wanted) return i;
  }
  return 0;
}

template <typename NameOf>
std::vector<std::string> Names(int count, NameOf name_of) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.emplace_back(Trim(name_of(i)));
  return names;
}

// The organs by their full names, beside the labels of the data files; several for some.
struct OrganName {
  int organ;
  std::string_view name;
};
constexpr OrganName kOrganNames[] = {
    {2, "oral mucosa"},
    {3, "salivary glands"},
    {4, "oesophagus"},
    {5, "extrathoracic region"},
    {5, "extrathoracic airways"},
    {6, "lungs"},
    {7, "breasts"},
    {9, "stomach wall"},
    {10, "small intestine wall"},
    {13, "heart wall"},
    {16, "kidney"},
    {17, "adrenal glands"},
    {19, "gall bladder wall"},
    {19, "gallbladder wall"},
    {20, "bone surface"},
    {20, "bone surfaces"},
    {21, "red marrow"},
    {21, "red bone marrow"},
    {23, "lymphatic nodes"},
    {23, "lymph nodes"},
    {24, "testis"},
    {25, "ovary"},
    {28, "urinary bladder wall"},
    {30, "effective dose"},
};

// Optimal string alignment distance: insertions, deletions, substitutions and swaps of two
// neighbours, each 1.
int Distance(std::string_view a, std::string_view b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[n][m];
}

}  // namespace

std::string Folded(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
  }
  return out;
}

std::string Joined(const std::vector<std::string>& names, std::string_view between) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) out += (i > 0 ? std::string(between) : "") + names[i];
  return out;
}

int PathwayNumber(std::string_view text) {
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '0' + kPathwayCount) return text[0] - '0';
  return MatchFolded(text, kPathwayCount, PathwayName);
}

int AgeNumber(std::string_view text) { return MatchFolded(text, kAgeGroupCount, AgeGroupName); }

int OrganNumber(std::string_view text) {
  if (const int organ = MatchFolded(text, kOrganCount, OrganLabel)) return organ;
  const std::string wanted = Folded(text);
  for (const OrganName& organ : kOrganNames) {
    if (!wanted.empty() && Folded(organ.name) == wanted) return organ.organ;
  }
  return 0;
}

std::string UnmatchedChoice(std::string_view option, std::string_view value) {
  std::vector<std::string> choices;
  std::string besides;
  if (option == "--pathway") {
    choices = Names(kPathwayCount, PathwayName);
    besides = ", or 1 to 7";
  } else if (option == "--age") {
    choices = Names(kAgeGroupCount, AgeGroupName);
  } else {
    choices = Names(kOrganCount, OrganLabel);
    besides = " (or their full names: red marrow, urinary bladder wall, ...)";
  }
  std::vector<std::string> candidates = choices;
  if (option == "--organ") {
    for (const OrganName& organ : kOrganNames) candidates.emplace_back(organ.name);
  }
  const std::string said = std::string(option) + " '" + std::string(value) +
                           "' is none of: " + Joined(choices) + besides;
  std::string near = NearestChoice(value, candidates, true);
  if (near.empty()) return said;
  if (option == "--organ") {
    // A full name is suggested as the label the tables show, with the name beside it.
    const std::string label(Trim(OrganLabel(OrganNumber(near))));
    return said + "; did you mean " + (label == near ? "'" + label + "'" : "'" + label + "' (" + near + ")") +
           "?";
  }
  return said + "; did you mean '" + near + "'?";
}

std::string NearestChoice(std::string_view typed, const std::vector<std::string>& choices, bool fold) {
  const std::string wanted = fold ? Folded(typed) : std::string(typed);
  if (wanted.size() < 2) return "";
  std::string best;
  int best_distance = 0;
  const int allowed = wanted.size() <= 4 ? 1 : 2;
  for (const std::string& choice : choices) {
    const std::string each = fold ? Folded(choice) : choice;
    const bool starts = wanted.size() >= 3 && each.size() > wanted.size() &&
                        each.compare(0, wanted.size(), wanted) == 0;
    // Lengths further apart than the letters allowed are no near miss, and not worth the table.
    const std::size_t apart = wanted.size() > each.size() ? wanted.size() - each.size()
                                                          : each.size() - wanted.size();
    if (!starts && apart > static_cast<std::size_t>(allowed)) continue;
    int distance = starts ? 1 : Distance(wanted, each);
    // The start of a longer name ("heart" for "heart wall") is as near as one letter wrong.
    if (distance > allowed) continue;
    if (best.empty() || distance < best_distance) {
      best = choice;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace tarvik
