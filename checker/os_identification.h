// The text that names the operating system on the report's "Operating System" line, in the shape
// "<name>; Version - <major>.<minor> Build Number - <build>".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace checker {

struct VersionNumbers {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
};

// The Windows name for a version pair, from the first row of the naming table that fits; "" when
// none does. The table goes by the numbers alone: 4.0 is "Windows 95" and 6.1 "Windows 7" whatever
// the edition.
std::string_view WindowsSystemName(std::uint32_t major, std::uint32_t minor);

// name + "; Version - " + major + "." + minor + " Build Number - " + build, numbers in plain
// decimal.
std::string OperatingSystemDescription(std::string_view name, VersionNumbers numbers);

// One query of the system's version record; it leaves `numbers` as they were when it fills nothing.
using VersionQuery = std::function<void(VersionNumbers& numbers)>;

// The version numbers as Windows gives them: the first query's, and, only when it reports 6.2
// (what Windows 8 and later report to programs that do not name them), the second query's over
// them. The numbers start at 0.
VersionNumbers SettleWindowsVersion(const VersionQuery& first, const VersionQuery& second);

// Major, minor and patch numbers from a Linux kernel release such as "6.1.0-18-amd64": the leading
// digits of the first three dot-separated parts; a part that is missing, has no leading digits or
// does not fit in 32 bits counts 0.
VersionNumbers KernelReleaseNumbers(std::string_view release);

}  // namespace checker
