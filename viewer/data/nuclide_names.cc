#include "viewer/data/nuclide_names.h"

#include <algorithm>
#include <cstdlib>

#include "viewer/data/element_tables.h"
#include "viewer/data/nuclide_list.h"

namespace {

constexpr std::size_t kMostNearNames = 5;

// Other spellings people use for the names in ElementNames.
struct Spelling {
  std::string_view typed;
  int atomic_number;
};
constexpr Spelling kOtherSpellings[] = {{"caesium", 55}, {"sulfur", 16}, {"aluminium", 13}};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string Trimmed(std::string_view text) { return std::string(TrimBlanks(text)); }

}  // namespace

int ElementNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsLetter)) return 0;
  if (text.size() <= 2) {
    // The cell as ElementSymbols has it: "Cs", or "H-" for a one-letter symbol.
    std::string cell(1, Upper(text[0]));
    cell += text.size() == 2 ? Lower(text[1]) : '-';
    for (int z = 1; z <= kElementCount; ++z) {
      if (ElementCell(z) == cell) return z;
    }
    return 0;
  }
  for (int z = 1; z <= kElementCount; ++z) {
    if (SameLetters(ElementName(z), text)) return z;
  }
  for (const Spelling& spelling : kOtherSpellings) {
    if (SameLetters(spelling.typed, text)) return spelling.atomic_number;
  }
  return 0;
}

namespace {

bool IsIsomerLetter(char c) { return c == 'm' || c == 'n' || c == 'o'; }
bool IsSeparator(char c) { return c == '-' || c == '_' || c == ' '; }

// Reads a mass number of 1 to 3 digits at `i` (leading zeros dropped) and moves `i` past it; 0
// for none, only zeros, or more than three digits.
int ReadMass(std::string_view typed, std::size_t& i) {
  while (i < typed.size() && typed[i] == '0') ++i;
  const std::size_t digits_start = i;
  while (i < typed.size() && IsDigit(typed[i])) ++i;
  const std::size_t digits = i - digits_start;
  if (digits == 0 || digits > 3) return 0;
  return std::atoi(std::string(typed.substr(digits_start, digits)).c_str());
}

// `text` after one optional separator, when the rest is all letters; empty otherwise.
std::string_view LettersAfterSeparator(std::string_view text) {
  if (!text.empty() && IsSeparator(text.front())) text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsLetter)) return {};
  return text;
}

// The element's number and the index name of a nuclide read.
TypedNuclide Completed(TypedNuclide nuclide) {
  nuclide.atomic_number = ElementNumber(nuclide.element);
  if (nuclide.atomic_number == 0) return nuclide;
  std::string key(ElementCell(nuclide.atomic_number));
  // A one-letter symbol's cell already ends in "-".
  if (key[1] != '-') key += '-';
  key += std::to_string(nuclide.mass);
  if (nuclide.isomer != ' ') key += nuclide.isomer;
  key.resize(7, ' ');  // at most 2 + 1 + 3 + 1 characters
  nuclide.key = key;
  return nuclide;
}

// The mass number first: "137Cs", "137-cs", "99mTc", "99m-Tc". Letters after the mass number
// name the element when they can; otherwise a leading m, n or o is the isomer ("99mtc").
std::optional<TypedNuclide> ReadMassFirst(std::string_view typed) {
  std::size_t i = 0;
  TypedNuclide nuclide;
  nuclide.mass = ReadMass(typed, i);
  if (nuclide.mass == 0) return std::nullopt;
  const std::string_view rest = typed.substr(i);
  const std::string_view letters = LettersAfterSeparator(rest);
  if (!letters.empty() && ElementNumber(letters) != 0) {
    nuclide.element = std::string(letters);
  } else if (!rest.empty() && IsIsomerLetter(Lower(rest.front())) &&
             !LettersAfterSeparator(rest.substr(1)).empty()) {
    nuclide.isomer = Lower(rest.front());
    nuclide.element = std::string(LettersAfterSeparator(rest.substr(1)));
  } else if (!letters.empty()) {
    nuclide.element = std::string(letters);  // no element: kept for the message
  } else {
    return std::nullopt;
  }
  return Completed(nuclide);
}

}  // namespace

std::optional<TypedNuclide> ReadTypedNuclide(std::string_view typed) {
  typed = TrimBlanks(typed);
  if (!typed.empty() && IsDigit(typed.front())) return ReadMassFirst(typed);
  std::size_t i = 0;
  while (i < typed.size() && IsLetter(typed[i])) ++i;
  if (i == 0) return std::nullopt;
  TypedNuclide nuclide;
  nuclide.element = std::string(typed.substr(0, i));
  if (i < typed.size() && IsSeparator(typed[i])) ++i;
  // No digit at all, or only zeros: no mass number.
  nuclide.mass = ReadMass(typed, i);
  if (nuclide.mass == 0) return std::nullopt;
  if (i < typed.size()) {
    const char letter = Lower(typed[i]);
    if (!IsIsomerLetter(letter)) return std::nullopt;
    nuclide.isomer = letter;
    ++i;
  }
  if (i != typed.size()) return std::nullopt;
  return Completed(nuclide);
}

std::vector<ElementNuclide> ListElement(std::string_view cell) {
  std::vector<ElementNuclide> found;
  for (const NuclideIndexRecord& record : ElementNuclideRecords(cell)) found.push_back({record});
  return found;
}

NuclideLookup LookUpNuclide(std::string_view typed) {
  NuclideLookup lookup;
  const std::string shown = Trimmed(typed);
  const std::optional<TypedNuclide> nuclide = ReadTypedNuclide(typed);
  if (!nuclide) {
    lookup.message = "'" + shown + "' is not a nuclide name (names look like Cs-137, cs137, Tc-99m)";
    return lookup;
  }
  lookup.outcome = NuclideLookup::Outcome::kNotFound;
  if (nuclide->atomic_number == 0) {
    lookup.message =
        shown + (nuclide->element.size() <= 2 ? ": no element has the symbol " : ": no element is called ") +
        nuclide->element;
    return lookup;
  }
  const int record = FindNuclideRecord(nuclide->key);
  if (record > 0) {
    lookup.outcome = NuclideLookup::Outcome::kFound;
    lookup.key = nuclide->key;
    lookup.record = record;
    return lookup;
  }
  const std::string element_name(ElementName(nuclide->atomic_number));
  std::vector<ElementNuclide> others = ListElement(ElementCell(nuclide->atomic_number));
  if (others.empty()) {
    lookup.message = Trimmed(nuclide->key) + " is not in the data set, which has no nuclides of " +
                     element_name;
    return lookup;
  }
  const auto distance = [&](const ElementNuclide& n) {
    return std::abs(NuclideSortKey(n.fields.Nuclide()) / 10 % 1000 - nuclide->mass);
  };
  // Nearest mass first; the viewer's order among equals.
  std::stable_sort(others.begin(), others.end(), [&](const ElementNuclide& a, const ElementNuclide& b) {
    return distance(a) < distance(b);
  });
  if (others.size() > kMostNearNames) others.resize(kMostNearNames);
  lookup.message = Trimmed(nuclide->key) + " is not in the data set; the nearest of " + element_name + ":";
  for (std::size_t k = 0; k < others.size(); ++k) {
    lookup.message += (k == 0 ? " " : ", ") + Trimmed(others[k].fields.Nuclide());
  }
  return lookup;
}

std::vector<std::string> IndexNuclideNames() {
  struct Named {
    std::string name;
    int atomic_number;
    int sort_key;
  };
  std::vector<Named> found;
  const IndexHeaderRecord range = NuclideRecordRange();
  for (int r = range.FirstNuclideRecord; r <= range.LastNuclideRecord; ++r) {
    ReadIndexRecord(r);
    const std::string key(CurrentIndexRecord.Nuclide());
    const std::size_t dash = key.find('-');
    if (dash == std::string::npos) continue;
    found.push_back({Trimmed(key), ElementNumber(key.substr(0, dash)), NuclideSortKey(key)});
  }
  std::stable_sort(found.begin(), found.end(), [](const Named& a, const Named& b) {
    return a.atomic_number != b.atomic_number ? a.atomic_number < b.atomic_number : a.sort_key < b.sort_key;
  });
  std::vector<std::string> names;
  for (Named& n : found) names.push_back(std::move(n.name));
  return names;
}

namespace {

// Lower case, without blanks, "-" and "_".
std::string Folded(std::string_view text) {
  std::string folded;
  for (char c : text) {
    if (c != ' ' && c != '-' && c != '_') folded += Lower(c);
  }
  return folded;
}

// The ways `name` ("Cs-137m") may be typed, folded: "cs137m", "cesium137m", "137mcs", and the
// other spellings of the element.
std::vector<std::string> TypedForms(const std::string& name) {
  const std::size_t dash = name.find('-');
  const std::string symbol = name.substr(0, dash);
  const std::string mass_and_isomer = Folded(name.substr(dash + 1));
  std::vector<std::string> forms = {Folded(symbol) + mass_and_isomer, mass_and_isomer + Folded(symbol)};
  const int z = ElementNumber(symbol);
  if (z > 0) forms.push_back(Folded(ElementName(z)) + mass_and_isomer);
  for (const Spelling& spelling : kOtherSpellings) {
    if (spelling.atomic_number == z) forms.push_back(std::string(spelling.typed) + mass_and_isomer);
  }
  return forms;
}

}  // namespace

std::vector<std::string> NamesBeginningWith(const std::vector<std::string>& names, std::string_view typed) {
  const std::string folded = Folded(typed);
  std::vector<std::string> found;
  if (folded.empty()) return found;
  for (const std::string& name : names) {
    if (name.find('-') == std::string::npos) continue;
    for (const std::string& form : TypedForms(name)) {
      if (form.starts_with(folded)) {
        found.push_back(name);
        break;
      }
    }
  }
  return found;
}
