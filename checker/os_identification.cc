#include "checker/os_identification.h"

#include <array>
#include <charconv>
#include <optional>

namespace checker {
namespace {

struct NamingRow {
  std::uint32_t major;
  std::optional<std::uint32_t> minor;  // empty: any minor version
  std::string_view name;
};

// Tried in this order; the rows for major 3 and 4 with any minor come after the three 4.x ones on
// purpose, so 4.0, 4.10 and 4.90 keep their own names.
constexpr std::array<NamingRow, 13> kWindowsNames = {{
    {4, 0, "Windows 95"},
    {4, 10, "Windows 98"},
    {4, 90, "Windows ME"},
    {3, std::nullopt, "Windows NT"},
    {4, std::nullopt, "Windows NT"},
    {5, 0, "Windows 2K"},
    {5, 1, "Windows XP"},
    {5, 2, "Windows 2K3"},
    {6, 0, "Windows Vista"},
    {6, 1, "Windows 7"},
    {6, 2, "Windows 8.0"},
    {6, 3, "Windows 8.1"},
    {10, 0, "Windows 10"},
}};

}  // namespace

std::string_view WindowsSystemName(std::uint32_t major, std::uint32_t minor) {
  for (const NamingRow& row : kWindowsNames) {
    if (row.major == major && (!row.minor || *row.minor == minor)) return row.name;
  }
  return "";
}

std::string OperatingSystemDescription(std::string_view name, VersionNumbers numbers) {
  std::string text(name);
  text += "; Version - ";
  text += std::to_string(numbers.major);
  text += '.';
  text += std::to_string(numbers.minor);
  text += " Build Number - ";
  text += std::to_string(numbers.build);
  return text;
}

VersionNumbers SettleWindowsVersion(const VersionQuery& first, const VersionQuery& second) {
  VersionNumbers numbers;
  first(numbers);
  if (numbers.major == 6 && numbers.minor == 2) second(numbers);
  return numbers;
}

VersionNumbers KernelReleaseNumbers(std::string_view release) {
  std::array<std::uint32_t, 3> parts{};
  for (std::uint32_t& part : parts) {
    const std::size_t dot = release.find('.');
    const std::string_view piece = release.substr(0, dot);
    if (std::from_chars(piece.data(), piece.data() + piece.size(), part).ec != std::errc()) part = 0;
    if (dot == std::string_view::npos) break;
    release.remove_prefix(dot + 1);
  }
  return {parts[0], parts[1], parts[2]};
}

}  // namespace checker
