// The two forms of the report (report_document.h), each in a file of its own.
#pragma once

#include <string>

#include "cli/pictures/report_document.h"

namespace tarvik {

bool RenderHtmlReport(const ReportDocument& report, std::string* bytes, std::string* error);
bool RenderPdfReport(const ReportDocument& report, std::string* bytes, std::string* error);

// The size in points of `dot` as Graphviz lays it out, its pad included; false with the reason.
bool MeasureDot(const std::string& dot, double* width, double* height, std::string* error);

}  // namespace tarvik
