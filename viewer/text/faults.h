// How the libraries under the screens tell of a fault they meet in the data: a half-life unit
// that can not be translated, a coefficient file that can not be read, a chain that can not be
// ordered, an empty member list. Each fault is one line of text and a wait for the user, with or
// without what was typed ahead discarded first. The viewer shows the line at the cursor and waits
// for a key or a click (viewer/display/screen_faults.h); `tarvik` collects the lines and tells
// them itself. While no reporter is installed a fault is passed over.
#pragma once

#include <string_view>

enum class TypedAhead { kKept, kDiscarded };

class FaultReporter {
 public:
  virtual void Report(std::string_view line, TypedAhead typed_ahead) = 0;

 protected:
  ~FaultReporter() = default;
};

// Hands the fault to the reporter installed now.
void ReportFault(std::string_view line, TypedAhead typed_ahead);

// Installs `reporter` for as long as this lives; the one installed before comes back after.
class ScopedFaultReporter {
 public:
  explicit ScopedFaultReporter(FaultReporter& reporter);
  ScopedFaultReporter(const ScopedFaultReporter&) = delete;
  ScopedFaultReporter& operator=(const ScopedFaultReporter&) = delete;
  ~ScopedFaultReporter();

 private:
  FaultReporter* previous_;
};
