// Build step: writes the C++ source of ExpectedCrcList from the data folder being packaged.
//
//   expected_crc_list_generator DATA_FOLDER OUTPUT_FILE
//
// The output is written beside OUTPUT_FILE and then renamed over it, so a failed run never leaves
// a half-written list behind. Exit status 0 on success, 1 with a message on standard error.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "checker/crc32.h"
#include "checker/expected_crc_list.h"
#include "checker/integrity_check.h"
#include "checker/platform.h"

namespace {

int Fail(const std::string& what, const std::string& path) {
  std::fprintf(stderr, "expected_crc_list_generator: %s %s: %s\n", what.c_str(), path.c_str(),
               std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: expected_crc_list_generator DATA_FOLDER OUTPUT_FILE\n");
    return 1;
  }
  const std::string data_folder = argv[1];
  const std::string output = argv[2];

  std::string text =
      "// Written by expected_crc_list_generator from the data files being packaged. Do not edit.\n"
      "#include \"checker/expected_crc_list.h\"\n"
      "\n"
      "namespace checker {\n"
      "\n"
      "const FileTextList ExpectedCrcList = {\n";
  checker::FileBuffer buffer;
  for (const std::string_view entry : checker::DataFileList) {
    const std::string path = checker::FindFile(data_folder, entry);
    // Entries are written with "/" in the comments: a "\" there could end up continuing the line.
    std::string shown(entry);
    for (char& c : shown) c = c == '\\' ? '/' : c;
    if (path.empty()) {
      text += "    \"" + std::string(checker::kNotShippedCrcText) + "\",  // " + shown +
              ": not in the data folder at build time\n";
      continue;
    }
    text += "    \"" + checker::FileCrcText(path, buffer) + "\",  // " + shown + "\n";
    if (buffer.size == 0) {
      std::fprintf(stderr,
                   "expected_crc_list_generator: warning: %s is empty or unreadable; "
                   "the check will always report it\n",
                   path.c_str());
    }
  }
  text += "};\n\n}  // namespace checker\n";

  const std::string temporary = output + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return Fail("cannot create", temporary);
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    const int error = errno;
    std::remove(temporary.c_str());
    errno = error;
    return Fail("cannot write", temporary);
  }
#ifdef _WIN32
  // The C runtime's rename does not replace a file that exists (a rebuild's earlier output).
  std::remove(output.c_str());
#endif
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    const int error = errno;
    std::remove(temporary.c_str());
    errno = error;
    return Fail("cannot rename to", output);
  }
  return 0;
}
