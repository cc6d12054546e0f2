// Turns the bytes a terminal sends into input events, in one place and without a terminal.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "console/backend.h"

namespace console {

enum class DecodeStatus {
  kDone,        // `consumed` bytes make one input; `event` is empty for input that gives nothing
  kIncomplete,  // the bytes so far start a sequence that may go on; wait a moment for more
};

struct DecodeResult {
  DecodeStatus status = DecodeStatus::kIncomplete;
  std::size_t consumed = 0;
  std::optional<InputEvent> event;
};

// Decodes the first input in `bytes`. With `timed_out` (no more bytes came in the short wait after
// an incomplete sequence), a lone Escape is the Escape key and any other unfinished sequence is
// dropped whole. Malformed sequences are dropped; what follows them decodes as usual.
DecodeResult DecodeInput(std::string_view bytes, bool timed_out);

}  // namespace console
