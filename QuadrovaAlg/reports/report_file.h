#pragma once
// Report template files: a whole report tree without its solution, as an
// engine XML document of the kind "report".
#include <string>

#include "reports/report.h"

namespace KESL::Q6D {

// Writes the report as a template under the path, replacing a file there only
// once the new one is complete; false when it could not be written (the old
// file then stays as it was). The report's solution is left out of the file
// and is the report's again afterwards.
bool WriteReportTemplate(Report& report, const std::string& path);

}  // namespace KESL::Q6D
