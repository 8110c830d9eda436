/*
 * Writes a report tree as an XML template, with its solution detached for the length of the write.
 */
#include "reports/report_file.h"

#include "io/xml.h"
#include "job/objective.h"
#include "taskxml/q6d_vocab.h"

namespace KESL::Q6D {

bool WriteReportTemplate(Report& report, const std::string& path)
{
    // A template never holds a solution; the page keeps its own.
    Ptr<Solution> solution = report.sol;
    report.sol.reset();
    bool written = false;
    try {
        XML doc(path, IOF::kOut, ObjectKindName(kPartReport), "1.4", "windows-1251");
        if (doc.IsOpen()) {
            doc.adapter = Ptr<IXMLAdapter>(new XMLAdapterQ6D);
            doc.Write(&report);
            doc.Close();
            written = !doc.WriteFailed();
        }
    } catch (...) {
        // An exception ends as a plain false here, so that control still reaches the line that
        // hands the solution back.
        written = false;
    }
    report.sol = solution;
    return written;
}

}  // namespace KESL::Q6D
