// The report page's pictures: rendered while the report is built, served to
// its HTML view, and the report's printing.
#include <QByteArray>
#include <QPrinter>
#include <algorithm>

#include "app/platform/html_view.h"
#include "app/platform/print_dialog.h"
#include "app/report_pages/rep_frame.h"
#include "app/report_pages/rep_host.h"
#include "app/solution/sol_frame.h"
#include "app/view3d/gl_panel.h"
#include "app/view3d/view_step_style.h"

using KESL::Q6D::MakePictKey;
using KESL::Q6D::StepStyle;

namespace {

constexpr const char* kLinkScheme = "q6d:";
constexpr int kLeastSide = 500;
constexpr int kReportQuality = 75;

}  // namespace

void TFrameRep::OnPicture(const std::string& link, int width, int height, const StepStyle& style, double scale)
{
    if (!view || !source) return;
    // The scheme exactly as written: no blank before it, lower case.
    if (link.compare(0, 4, kLinkScheme) != 0) return;
    SetViewStepStyle(view, style);
    view->Reset(link.substr(4));
    // One entry whatever size the images of the link ask for.
    const std::string key = MakePictKey(link, style, 0, 0);
    if (pictures.count(key)) return;
    const int side = static_cast<int>(std::max({width, height, kLeastSide}) * scale);
    // A failed picture stays empty and is not tried again in this build.
    RenderOffscreenPicture(view, side, side, pictures[key], kReportQuality);
}

void TFrameRep::htmlReportImageRequest(QObject*, const std::string& imageSource, QByteArray& stream)
{
    if (!report) return;
    const auto found = pictures.find(MakePictKey(imageSource, report->GetStepStyle(), 0, 0));
    if (found == pictures.end() || !found->second.data || found->second.size < 1) return;
    stream.append(reinterpret_cast<const char*>(found->second.data.get()), found->second.size);
}

void TFrameRep::PrintReport()
{
    IRepHost* host = RepHost();
    TPrintDialog* dialog = host ? host->RepPrintDialog() : nullptr;
    if (!dialog) return;
    QPrinter& printer = dialog->Printer();
    const int pages = htmlReport->NumPrinterPages(printer);
    dialog->minPage = 1;
    dialog->maxPage = pages;
    dialog->fromPage = 1;
    dialog->toPage = pages;
    if (!dialog->Execute(this)) return;
    if (dialog->printRange == TPrintRange::AllPages) {
        htmlReport->Print(printer, 0, 999999);
    } else {
        htmlReport->Print(printer, dialog->fromPage, dialog->toPage);
    }
}
