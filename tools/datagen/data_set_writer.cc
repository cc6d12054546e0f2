/*
 * Turns the decay table's rows into the bytes of the data set and puts them on disk. BuildDataSet
 * numbers the nuclides twice: by (Z, A, isomer) for the coefficient files, and by padded name for
 * the index. It then writes the index records with their progeny slots and energies, and one
 * coefficient record per nuclide, pathway and age. PathwayCoefficients is called once per nuclide
 * and pathway. Table numbers that are too long for their fields go through FitNumberText, and each
 * record's length is checked against its fixed size. WriteDataSet then writes each string to a
 * temporary file and renames it onto its place.
 */
#include "tools/datagen/data_set_writer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <numeric>
#include <system_error>
#include <tuple>

#include "tools/datagen/nuclide_selection.h"

namespace datagen {
namespace {

// The four soil pathways share one folder and differ only by suffix, so WriteDataSet meets
// GRD_Volume four times; create_directories reports no error for a folder that already exists.
constexpr std::string_view kPathwayFolders[kPathwayCount] = {
    "Submersion", "Immersion", "GRD_Surface", "GRD_Volume", "GRD_Volume", "GRD_Volume", "GRD_Volume"};
constexpr std::string_view kPathwaySuffixes[kPathwayCount] = {"_Sub",     "_Imm",     "_GrdPl",  "_Soil_01",
                                                              "_Soil_05", "_Soil_15", "_Soil_00"};
constexpr std::string_view kAgeNames[kAgeCount] = {"Newborn",  "1-y-old",  "5-y-old",
                                                   "10-y-old", "15-y-old", "Adult"};

// Digits of the mantissa from its first non-zero digit on ("0.00120" has 3, "5.46e-07" 3).
int SignificantDigits(std::string_view text) {
  // Trailing zeros count as significant, and a text of only zeros gives 0, which FitNumberText
  // raises to 1.
  const std::string_view mantissa = text.substr(0, text.find_first_of("eE"));
  int count = 0;
  bool started = false;
  for (const char c : mantissa) {
    if (c < '0' || c > '9') continue;
    started = started || c != '0';
    if (started) ++count;
  }
  return count;
}

std::string Printed(const char* format, int digits, double value) {
  char text[64];
  // snprintf cuts output at 63 characters; a fixed form that long is still wider than any field it
  // is checked against, so FitNumberText skips it.
  std::snprintf(text, sizeof text, format, digits, value);
  return text;
}

// "5.46E-07" becomes "5.46E-7" and "1.2E+03" "1.2E3": the exponent without its plus sign and
// leading zeros, a digit more for the mantissa in a narrow field.
std::string CompactExponent(const std::string& scientific) {
  const std::size_t e = scientific.find('E');
  if (e == std::string::npos) return scientific;
  std::string exponent = scientific.substr(e + 1);
  // The sign is noted before it is stripped, then the leading zeros go: "1.2E+03" keeps "3" with
  // no sign, and an all-zero exponent such as in "5E+00" becomes "5E0".
  const bool negative = !exponent.empty() && exponent[0] == '-';
  if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) exponent.erase(0, 1);
  const std::size_t digits = exponent.find_first_not_of('0');
  exponent = digits == std::string::npos ? "0" : exponent.substr(digits);
  return scientific.substr(0, e + 1) + (negative ? "-" : "") + exponent;
}

// Appends `text` to `record` in a field of `width`, right- or left-justified; false when the text
// is too long for the field.
bool PutField(std::string& record, std::string_view text, std::size_t width, bool right) {
  if (text.size() > width) return false;
  const std::string padding(width - text.size(), ' ');
  if (right) record += padding;
  record += text;
  if (!right) record += padding;
  return true;
}

std::string Padded(std::string_view name, std::size_t width) {
  std::string padded(name);
  padded.resize(std::max(width, name.size()), ' ');
  return padded;
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
  // The temporary sits in the same folder as the target, so the rename stays within one file
  // system.
  const std::filesystem::path temporary = path.string() + ".tmp";
  std::FILE* file = std::fopen(temporary.string().c_str(), "wb");
  if (file == nullptr) {
    error = "cannot create " + temporary.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // errno is taken right after fwrite, before fclose can change it; when the write succeeded but
  // closing failed, the close's errno is reported instead.
  const int write_error = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + temporary.string() + ": " + std::strerror(written ? errno : write_error);
    std::error_code ignored;
    // The partial temporary is removed with its own error ignored, so the message keeps the write
    // failure.
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  // Replaces a file already there, on Windows too.
  std::error_code renamed;
  std::filesystem::rename(temporary, path, renamed);
  if (renamed) {
    error = "cannot rename " + temporary.string() + " to " + path.string() + ": " + renamed.message();
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  return true;
}

}  // namespace

// No range check: pathway must be 0 to 6 and age 0 to 5; pathway 3, age 0 gives
// "GRD_Volume/Newborn_Soil_01.DAT".
std::string CoefficientFileName(int pathway, int age) {
  return std::string(kPathwayFolders[pathway]) + "/" + std::string(kAgeNames[age]) +
         std::string(kPathwaySuffixes[pathway]) + ".DAT";
}

std::vector<std::string> DataFileNames() {
  // The order matches the order in which WriteDataSet writes the files.
  std::vector<std::string> names{std::string(kIndexFileName)};
  for (int p = 0; p < kPathwayCount; ++p) {
    for (int a = 0; a < kAgeCount; ++a) names.push_back(CoefficientFileName(p, a));
  }
  return names;
}

std::string FitNumberText(std::string_view text, std::size_t width) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto parsed = std::from_chars(text.data(), end, value);
  // from_chars takes no leading blanks or plus sign, trailing characters fail the ptr test, and
  // "inf" or "nan" fail isfinite.
  if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(value)) {
    return "";
  }
  if (text.size() <= width) return std::string(text);
  // A zero too long for the field would otherwise have no significant digit to keep.
  if (value == 0) return "0";
  // The text's own digit count caps both forms, so fitting never adds precision: "0.00120" allows
  // 3 digits.
  const int digits = std::max(1, SignificantDigits(text));

  // The fixed loop takes the first decimals count that fits; if the value has rounded to no
  // significant digit there, the fixed form is dropped, since fewer decimals only lose more.
  std::string best;
  int best_digits = 0;
  // Fixed form: as many decimals as fit, without more digits than the text has.
  for (int decimals = static_cast<int>(width); decimals >= 0; --decimals) {
    const std::string fixed = Printed("%.*f", decimals, value);
    const int fixed_digits = SignificantDigits(fixed);
    if (fixed.size() > width || fixed_digits > digits) continue;
    if (fixed_digits > 0) {
      best = fixed;
      best_digits = fixed_digits;
    }
    break;
  }
  // Worked: "0.000123456" in 9 characters has 6 digits; fixed settles on "0.0001235" (4 digits),
  // and scientific at precision 4 gives "1.2346E-4" (5 digits), which wins. The first precision
  // that fits is taken, and only if it beats the fixed form.
  for (int precision = digits - 1; precision >= 0; --precision) {
    const std::string scientific = CompactExponent(Printed("%.*E", precision, value));
    if (scientific.size() > width) continue;
    if (precision + 1 > best_digits) best = scientific;
    break;
  }
  // Empty when neither form fits; the caller turns that into an error naming the field.
  return best;
}

// Two-digit exponents give 9 characters; a three-digit exponent or a minus sign makes the text
// longer, which BuildDataSet rejects.
std::string CoefficientText(double value) { return Printed("%.*E", 3, value); }

std::string KermaConstantText(const std::optional<double>& kerma_constant) {
  // An unknown constant and a constant of 0 are written alike.
  if (!kerma_constant.has_value() || *kerma_constant == 0) return std::string(kNoKermaConstantText);
  return Printed("%.*E", 3, *kerma_constant);
}

bool BuildDataSet(const std::vector<DecayRow>& rows, DataSet& data_set, std::string& error) {
  data_set = DataSet{};
  // Index records run from 2 (record 1 is the header) to count + 1, so 9997 nuclides end at 9998
  // and 9998 or more are refused.
  const std::size_t count = rows.size();
  // The last record number must stay below the fission marker 9999.
  if (count + 1 >= static_cast<std::size_t>(kFissionRecord)) {
    error = std::to_string(count) + " nuclides: more than the index can number";
    return false;
  }

  // Coefficient records follow the table's (Z, A, isomer) order; index records the byte order of
  // the padded names.
  std::vector<std::size_t> by_nuclide(count);
  std::iota(by_nuclide.begin(), by_nuclide.end(), 0);
  // Stable, so rows with equal (Z, A, isomer) keep their table order; coefficient_record then maps
  // each row to its 1-based place in this order, the record number in every coefficient file.
  std::stable_sort(by_nuclide.begin(), by_nuclide.end(), [&](std::size_t l, std::size_t r) {
    return std::tie(rows[l].z, rows[l].a, rows[l].isomer) < std::tie(rows[r].z, rows[r].a, rows[r].isomer);
  });
  std::vector<int> coefficient_record(count);
  for (std::size_t k = 0; k < count; ++k) {
    coefficient_record[by_nuclide[k]] = static_cast<int>(k + 1);
  }

  std::vector<std::size_t> by_name(count);
  std::iota(by_name.begin(), by_name.end(), 0);
  // Names are padded with blanks to 7 before comparing, as they appear in the index; std::string
  // compares bytes as unsigned char, which is the byte order the index requires.
  std::sort(by_name.begin(), by_name.end(),
            [&](std::size_t l, std::size_t r) { return Padded(rows[l].name, 7) < Padded(rows[r].name, 7); });
  std::map<std::string, int, std::less<>> index_record;
  for (std::size_t k = 0; k < count; ++k) {
    // A progeny missing from this map has no record of its own.
    index_record[rows[by_name[k]].name] = static_cast<int>(k + 2);
  }

  std::string& index = data_set.index;
  index.reserve((count + 1) * kIndexRecordLength);
  const int first = 2;
  const int last = static_cast<int>(count) + 1;
  // Header: "   2", then the last record number (e.g. "   4" for 3 nuclides), then blanks up to
  // the CR LF in columns 163-164. With no rows the last number is 1, below the first.
  PutField(index, std::to_string(first), 4, true);
  PutField(index, std::to_string(last), 4, true);
  index.append(kIndexRecordLength - 2 - index.size(), ' ');
  index += "\r\n";

  for (const std::size_t i : by_name) {
    const DecayRow& row = rows[i];
    const std::string start = row.name + ": ";
    std::string record;
    // Columns 1-30; the blank appended after the coefficient record number is column 31.
    bool fits = PutField(record, row.name, 7, false) && PutField(record, row.half_life_text, 8, true) &&
                PutField(record, row.half_life_unit, 2, false) &&
                PutField(record, row.decay_mode, 8, false) &&
                PutField(record, std::to_string(coefficient_record[i]), 5, true);
    record += ' ';

    // Progeny with a record of their own, and the fission branch, come first: the decay chain is
    // followed through the slots up to the first one without a record number, so a stable
    // progeny in front would hide the radioactive ones behind it.
    std::vector<const Progeny*> progeny;
    // Two passes over the same list keep the row's own order within each group.
    for (const bool followed : {true, false}) {
      for (const Progeny& p : row.progeny) {
        const bool has_record = p.name == kFissionProgeny || index_record.count(p.name) > 0;
        if (has_record == followed) progeny.push_back(&p);
      }
    }
    for (std::size_t slot = 0; slot < 4; ++slot) {
      // Three slots of 8 + 6 + 10 + 1 and a last one of 24 without the trailing blank fill columns
      // 32-130.
      const std::size_t slot_width = slot < 3 ? 25 : 24;
      if (slot >= progeny.size()) {
        record.append(slot_width, ' ');
        continue;
      }
      const Progeny& p = *progeny[slot];
      const auto found = index_record.find(p.name);
      // A progeny that is neither SF nor in the index gets 0, the same as a stable one.
      const int daughter_record = p.name == kFissionProgeny     ? kFissionRecord
                                  : found == index_record.end() ? 0
                                                                : found->second;
      // One blank in front keeps the fraction apart from the record number before it.
      const std::string fraction = FitNumberText(p.fraction_text, 9);
      // An unfit fraction fails at once with its own message rather than through `fits`.
      if (fraction.empty()) {
        error = start + "branching fraction " + p.fraction_text + " does not fit 9 characters";
        return false;
      }
      fits = fits && PutField(record, p.name, 8, false) &&
             PutField(record, std::to_string(daughter_record), 6, true) &&
             PutField(record, " " + fraction, 10, false);
      if (slot < 3) record += ' ';
    }

    // The widths 7, 8 and 8 fill columns 131-153.
    struct Energy {
      const std::string& text;
      std::size_t width;
    };
    for (const Energy& e :
         {Energy{row.alpha_text, 7}, Energy{row.electron_text, 8}, Energy{row.photon_text, 8}}) {
      // A character short of the field, so that a blank always separates it from the field
      // before it.
      const std::string text = FitNumberText(e.text, e.width - 1);
      if (text.empty()) {
        error = start + "energy " + e.text + " does not fit " + std::to_string(e.width) + " characters";
        return false;
      }
      fits = fits && PutField(record, text, e.width, true);
    }
    fits = fits && PutField(record, KermaConstantText(row.kerma_constant), 9, true);
    record += "\r\n";
    // `fits` collects every PutField result; the length check then confirms the 164 bytes: 162
    // characters of fields plus CR LF.
    if (!fits || record.size() != kIndexRecordLength) {
      error = start + "a field does not fit the index record";
      return false;
    }
    index += record;
  }

  // The coefficients of every nuclide, computed once for all pathways and ages.
  for (auto& files : data_set.coefficient_files) {
    // Each file gets one 280-byte record per nuclide, so the final size is known in advance.
    for (std::string& file : files) file.reserve(count * kCoefficientRecordLength);
  }
  for (const std::size_t i : by_nuclide) {
    const DecayRow& row = rows[i];
    // When HasZeroCoefficients holds for the name, AgeCoefficients{} supplies all zeros, each
    // written as "0.000E+00".
    const bool zero = HasZeroCoefficients(row.name);
    const Emissions emissions{row.photon_mev, row.electron_mev, row.kerma_constant};
    for (int p = 0; p < kPathwayCount; ++p) {
      // Computed once per pathway and shared out to the six age files.
      const AgeCoefficients values = zero ? AgeCoefficients{} : PathwayCoefficients(p, emissions);
      for (int a = 0; a < kAgeCount; ++a) {
        std::string& file = data_set.coefficient_files[p][a];
        // Padding does not truncate, but a name over 7 characters has already failed the index
        // pass; 7 + 1 + 30 × 9 + 2 gives the 280 bytes.
        file += Padded(row.name, 7);
        file += ' ';
        for (const double v : values[a]) {
          const std::string text = CoefficientText(v);
          // Checked for each value because the record layout assumes exactly 9 characters each.
          if (text.size() != 9) {
            error = row.name + ": coefficient " + text + " is not 9 characters";
            return false;
          }
          file += text;
        }
        file += "\r\n";
      }
    }
  }
  return true;
}

bool WriteDataSet(const DataSet& data_set, const std::string& folder, std::string& error) {
  const std::filesystem::path root(folder);
  std::error_code failure;
  for (const std::string_view sub : kPathwayFolders) {
    // create_directories also creates `folder` itself.
    std::filesystem::create_directories(root / sub, failure);
    if (failure) {
      error = "cannot create " + (root / sub).string() + ": " + failure.message();
      return false;
    }
  }
  // The first failure stops the rest; files already renamed into place stay there.
  if (!WriteFile(root / kIndexFileName, data_set.index, error)) return false;
  for (int p = 0; p < kPathwayCount; ++p) {
    for (int a = 0; a < kAgeCount; ++a) {
      if (!WriteFile(root / CoefficientFileName(p, a), data_set.coefficient_files[p][a], error)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace datagen
