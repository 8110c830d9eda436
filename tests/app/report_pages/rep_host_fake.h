// The main window's part for the report pages: template folders of its own
// in a scratch folder, the undo history, and the modified kinds it was told.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/platform/image_list.h"
#include "app/platform/print_dialog.h"
#include "app/report_pages/rep_host.h"
#include "app/undo/undo_redo.h"
#include "io/xml.h"
#include "reports/report.h"
#include "support/scratch_dir.h"
#include "taskxml/q6d_vocab.h"

class FakeRepHost final : public IRepHost {
public:
    FakeRepHost()
    {
        std::filesystem::create_directories(shipped);
        std::filesystem::create_directories(user);
        SetRepHost(this);
    }
    ~FakeRepHost() { SetRepHost(nullptr); }

    testsupport::ScratchDir dir{"rep-host"};
    std::string shipped = dir.Path() + "/lang/en/reports/";
    std::string user = dir.Path() + "/user/en/reports/";
    std::vector<std::uint8_t> modified;
    URManager undo;
    bool undoLock = false;
    std::vector<std::string> templateNames;
    TImageList images;
    TPrintDialog print;

    const TImageList* RepImages() override { return &images; }
    RepToolActions RepActions() override { return {}; }
    void RepModified(std::uint8_t kind) override { modified.push_back(kind); }
    URManager& RepUndo() override { return undo; }
    bool RepUndoLock() const override { return undoLock; }
    void SetRepUndoLock(bool lock) override { undoLock = lock; }
    std::string RepReportsDir() override { return shipped; }
    std::string RepUserReportsDir() override { return user; }
    std::vector<std::string> RepTemplateNames() override { return templateNames; }
    TPrintDialog* RepPrintDialog() override { return &print; }
};

// A template document at path whose report is named name, with its main
// template text when one is given.
inline void PlantTemplate(const std::string& path, const std::string& name, const std::string& text = std::string())
{
    const Ptr<KESL::Q6D::Report> report(new KESL::Q6D::Report);
    report->name = name;
    if (!text.empty()) report->report = text;
    KESL::XML doc(path, KESL::IOF::kOut, "report", "1.4", "windows-1251");
    doc.adapter = Ptr<KESL::IXMLAdapter>(new KESL::Q6D::XMLAdapterQ6D);
    doc.Write(report.get());
    doc.Close();
}
