#include "viewer/text/faults.h"

namespace {

// One thread, the main one, reports faults.
FaultReporter* g_reporter = nullptr;

}  // namespace

void ReportFault(std::string_view line, TypedAhead typed_ahead) {
  if (g_reporter != nullptr) g_reporter->Report(line, typed_ahead);
}

ScopedFaultReporter::ScopedFaultReporter(FaultReporter& reporter) : previous_(g_reporter) {
  g_reporter = &reporter;
}

ScopedFaultReporter::~ScopedFaultReporter() { g_reporter = previous_; }
