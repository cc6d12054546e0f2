// A folder of its own for one test, removed with everything in it at the end.
#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

class TempFolder {
 public:
  TempFolder() {
#ifdef _WIN32
    // A name no other test holds: the time in nanoseconds, tried until a new folder is made.
    const auto base = std::filesystem::temp_directory_path();
    for (auto n = std::chrono::steady_clock::now().time_since_epoch().count(); path_.empty(); ++n) {
      const auto candidate = base / ("tarvik_test." + std::to_string(n));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) path_ = candidate.string();
      if (error) {
        ADD_FAILURE() << "cannot make a temporary folder";
        break;
      }
    }
#else
    std::string name = (std::filesystem::temp_directory_path() / "tarvik_test.XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
    path_ = name;
#endif
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view relative) const { return path_ + "/" + std::string(relative); }

  // Writes `content` to `relative` (with "/" between names), making its folders.
  void Write(std::string_view relative, std::string_view content) const {
    const std::filesystem::path file = *this / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out.flush()) ADD_FAILURE() << "cannot write " << file;
  }

  std::string Read(std::string_view relative) const {
    std::ifstream in(*this / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Sets the last-write time of `relative` to `unix_seconds` (seconds since 1970, UTC).
  void SetWriteTime(std::string_view relative, std::time_t unix_seconds) const {
#ifdef _WIN32
    std::error_code error;
    const auto when = std::chrono::sys_seconds(std::chrono::seconds(unix_seconds));
    std::filesystem::last_write_time(*this / relative, std::chrono::file_clock::from_sys(when), error);
    if (error) ADD_FAILURE() << "cannot set the time of " << relative;
#else
    const timespec times[2] = {{unix_seconds, 0}, {unix_seconds, 0}};
    if (::utimensat(AT_FDCWD, (*this / relative).c_str(), times, 0) != 0) {
      ADD_FAILURE() << "cannot set the time of " << relative;
    }
#endif
  }

 private:
  std::string path_;
};

// A TempFolder that is the working directory while it lives; the one before comes back after.
class WorkingFolder : public TempFolder {
 public:
  WorkingFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(path()); }
  ~WorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }

 private:
  std::filesystem::path previous_;
};
