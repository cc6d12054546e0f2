// Speed of the checker, run by hand:
//
//   bench_crc [INSTALL_FOLDER]
//
// 1. CRC-32 throughput over one large buffer: Crc32 as the checker runs it, its table-driven form,
//    and zlib's crc32 on the same buffer in the same run.
// 2. The whole check of the 43 data files against reading them, warm cache: the check in this
//    process against a plain read loop over the same files, and the Fidelix program against
//    `cat FILES > /dev/null`. INSTALL_FOLDER is a folder holding Data/ (the report is written
//    there); without it, a temporary one with 43 files of the shipped sizes is made and removed.
//
// Every time is the best of several runs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "checker/crc32.h"
#include "checker/crc32_variants.h"
#include "checker/integrity_check.h"
#include "checker/platform.h"

extern char** environ;

namespace {

double BestSeconds(int runs, const std::function<void()>& work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

std::vector<unsigned char> PseudoRandomBytes(std::size_t size, std::uint64_t seed) {
  std::vector<unsigned char> bytes(size);
  for (unsigned char& byte : bytes) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    byte = static_cast<unsigned char>(seed >> 56);
  }
  return bytes;
}

// Runs `argv` with standard output going to /dev/null, in `folder` when it is not empty.
bool RunProgram(const std::vector<std::string>& args, const std::string& folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BenchmarkCrc() {
  constexpr std::size_t kSize = 64 << 20;
  const std::vector<unsigned char> buffer = PseudoRandomBytes(kSize, 0x9E3779B97F4A7C15);
  const double gigabytes = static_cast<double>(kSize) / 1e9;
  std::uint32_t theirs = 0;
  const double zlib_s = BestSeconds(
      7, [&] { theirs = static_cast<std::uint32_t>(crc32_z(0, buffer.data(), buffer.size())); });
  std::uint32_t ours = 0;
  const double ours_s = BestSeconds(7, [&] { ours = checker::Crc32(buffer.data(), buffer.size()); });
  std::printf("CRC-32 over %zu MiB\n", kSize >> 20);
  std::printf("  zlib crc32_z                  %7.2f GB/s  %08X\n", gigabytes / zlib_s, theirs);
  for (const checker::crc32_detail::Variant& variant : checker::crc32_detail::Variants()) {
    if (!variant.available) {
      std::printf("  %-29s not on this CPU\n", variant.name);
      continue;
    }
    std::uint32_t crc = 0;
    const double s = BestSeconds(
        7, [&] { crc = variant.update(0xFFFFFFFF, buffer.data(), buffer.size()) ^ 0xFFFFFFFF; });
    std::printf("  %-29s %7.2f GB/s  %08X  %.2fx zlib%s\n", variant.name, gigabytes / s, crc, zlib_s / s,
                crc == theirs ? "" : "  (DIFFERENT RESULT)");
  }
  std::printf("  Crc32 as the checker runs it  %7.2f GB/s  %08X  %.2fx zlib%s\n", gigabytes / ours_s, ours,
              zlib_s / ours_s, ours == theirs ? "" : "  (DIFFERENT RESULT)");
}

// Makes Data/ below `folder` with the 43 files at the sizes that ship: 1009 index records of 164
// bytes and 1008 coefficient records of 280 bytes per file.
void MakeDataFolder(const std::filesystem::path& folder) {
  std::uint64_t seed = 1;
  for (const std::string_view entry : checker::DataFileList) {
    std::string relative(entry);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::filesystem::path path = folder / "DATA" / relative;
    std::filesystem::create_directories(path.parent_path());
    const std::size_t size = entry == "ExtDC.NDX" ? 164 * 1009 : 280 * 1008;
    const std::vector<unsigned char> bytes = PseudoRandomBytes(size, ++seed * 0x9E3779B97F4A7C15);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0) {
      std::fprintf(stderr, "bench_crc: cannot write %s\n", path.c_str());
      std::exit(1);
    }
  }
}

void BenchmarkCheck(const std::string& folder) {
  std::vector<std::string> paths;
  for (const std::string_view entry : checker::DataFileList) {
    const std::string path = checker::FindFile(folder,
                                               std::string(checker::kDataFolder) + "\\" + std::string(entry));
    if (!path.empty()) paths.push_back(path);
  }
  std::uintmax_t total = 0;
  for (const std::string& path : paths) total += std::filesystem::file_size(path);
  std::printf("Whole check of %zu data files, %.1f MB, in %s\n", paths.size(),
              static_cast<double>(total) / 1e6, folder.c_str());

  // Expected texts taken from the files themselves, so every row is a valid one, as on a good
  // installation.
  checker::FileTextList expected{};
  std::vector<std::string> texts;
  texts.reserve(checker::kDataFileCount);
  checker::FileBuffer buffer;
  for (const std::string_view entry : checker::DataFileList) {
    texts.push_back(checker::FileCrcText(
        checker::FindFile(folder, std::string(checker::kDataFolder) + "\\" + std::string(entry)), buffer));
  }
  for (std::size_t i = 0; i < texts.size(); ++i) expected[i] = texts[i];

  constexpr int kRuns = 30;
  std::vector<char> chunk(128 << 10);
  auto read_all = [&] {
    for (const std::string& path : paths) {
      const int fd = open(path.c_str(), O_RDONLY);
      if (fd < 0) continue;
      while (read(fd, chunk.data(), chunk.size()) > 0) {
      }
      close(fd);
    }
  };
  read_all();  // warm the cache
  const double read_s = BestSeconds(kRuns, read_all);
  int issues = -1;
  const double check_s = BestSeconds(kRuns, [&] {
    issues = checker::RunIntegrityCheck(folder, expected, "bench", {2024, 1, 1}).issue_count;
  });
  std::printf("  read loop       %8.2f ms\n", read_s * 1e3);
  std::printf("  check           %8.2f ms  (%d issues)  %.2fx the read loop\n", check_s * 1e3, issues,
              check_s / read_s);

  std::vector<std::string> cat = {"cat"};
  cat.insert(cat.end(), paths.begin(), paths.end());
  const double cat_s = BestSeconds(kRuns, [&] { RunProgram(cat, ""); });
  bool fidelix_ok = true;
  const double fidelix_s = BestSeconds(kRuns, [&] { fidelix_ok &= RunProgram({FIDELIX_PROGRAM}, folder); });
  std::printf("  cat > /dev/null %8.2f ms\n", cat_s * 1e3);
  std::printf("  Fidelix         %8.2f ms  %.2fx cat%s\n", fidelix_s * 1e3, fidelix_s / cat_s,
              fidelix_ok ? "" : "  (Fidelix FAILED)");
}

}  // namespace

int main(int argc, char** argv) {
  BenchmarkCrc();
  if (argc > 1) {
    BenchmarkCheck(argv[1]);
    return 0;
  }
  std::string folder_template = (std::filesystem::temp_directory_path() / "bench_crc.XXXXXX").string();
  if (mkdtemp(folder_template.data()) == nullptr) {
    std::perror("bench_crc: mkdtemp");
    return 1;
  }
  MakeDataFolder(folder_template);
  BenchmarkCheck(folder_template);
  std::filesystem::remove_all(folder_template);
  return 0;
}
