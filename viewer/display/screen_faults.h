// The viewer's way with the faults the analysis and the data files meet: the line written at the
// cursor in the current colours, the screen going on to the next row, typed-ahead input
// discarded when the fault asks for it, and a wait for a key or a click.
#pragma once

#include <string_view>

#include "viewer/text/faults.h"

class ScreenFaults final : public FaultReporter {
 public:
  void Report(std::string_view line, TypedAhead typed_ahead) override;
};

// Faults go to the screen for as long as this lives.
class FaultsOnScreen {
 public:
  FaultsOnScreen() : installed_(reporter_) {}

 private:
  ScreenFaults reporter_;
  ScopedFaultReporter installed_;
};
