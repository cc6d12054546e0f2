#include "cli/report_lines.h"

namespace tarvik {

ReportLines::~ReportLines() {
  if (building_.empty()) return;
  if (form_ == Form::kText) {
    out_.Line(building_);
  } else {
    out_.Write(out_.IsTerminal() ? WithoutControls(building_) : building_);
  }
}

void ReportLines::WriteLine() {
  if (form_ == Form::kText) {
    out_.Line(building_);
  } else {
    // A hard copy for a file is the viewer's byte for byte.
    out_.Write((out_.IsTerminal() ? WithoutControls(building_) : building_) + "\r\n");
  }
  building_.clear();
}

}  // namespace tarvik
