#include "viewer/display/screen_faults.h"

#include "console/screen.h"

void ScreenFaults::Report(std::string_view line, TypedAhead typed_ahead) {
  PrintLine(line);
  if (typed_ahead == TypedAhead::kDiscarded) FlushInput();
  WaitInput();
}
