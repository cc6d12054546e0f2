// Builds small nuclide index files, field by field in their columns, for the readers' tests.
#pragma once

#include <string>
#include <vector>

struct FixtureNuclide {
  std::string name;  // up to 7 characters
  std::string half_life = "1.0";
  std::string unit = "d ";
  std::string mode = "B-";
  int coefficient_record = 1;
  std::vector<std::pair<std::string, std::string>> daughters = {};  // name, fraction
  std::vector<int> daughter_records = {};
  std::string alpha = "0.0";
  std::string electron = "0.1";
  std::string photon = "0.2";
  std::string kerma = "1.0E-17";
};

// `text` left-justified in `width` columns, blank-padded (cut when longer).
inline std::string Left(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

inline std::string Right(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  return std::string(width - out.size(), ' ') + out;
}

inline std::string IndexRecordText(const FixtureNuclide& n) {
  std::string r;
  r += Left(n.name, 7);
  r += Right(n.half_life, 8);
  r += Left(n.unit, 2);
  r += Left(n.mode, 8);
  r += Right(std::to_string(n.coefficient_record), 5);
  r += ' ';
  for (std::size_t slot = 0; slot < 4; ++slot) {
    if (slot < n.daughters.size()) {
      r += Left(n.daughters[slot].first, 8);
      int record = slot < n.daughter_records.size() ? n.daughter_records[slot] : 0;
      r += Right(std::to_string(record), 6);
      r += Right(n.daughters[slot].second, 10);
    } else {
      r += std::string(24, ' ');
    }
    if (slot < 3) r += ' ';
  }
  r += Right(n.alpha, 7) + Right(n.electron, 8) + Right(n.photon, 8) + Right(n.kerma, 9);
  r += "\r\n";
  return r;
}

inline std::string HeaderRecordText(const std::string& first, const std::string& last) {
  return Left(Right(first, 4) + Right(last, 4), 162) + "\r\n";
}

// A whole index: the header naming records 2..n+1, then the nuclides in the order given.
inline std::string IndexFileText(const std::vector<FixtureNuclide>& nuclides) {
  std::string text = HeaderRecordText("2", std::to_string(nuclides.size() + 1));
  for (const auto& n : nuclides) text += IndexRecordText(n);
  return text;
}
