// Documents entering the main window: the open and save dialogs of each
// file kind, loading a file by name, console packing scripts and the pages
// of the results a document holds.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/alerts/alert_texts.h"
#include "app/grids/grid_texts.h"
#include "app/platform/grid/grid_view.h"
#include "app/calc/thr_frame.h"
#include "app/platform/busy_wait.h"
#include "app/platform/folders.h"
#include "app/platform/user_files.h"
#include "app/solution/sol_frame.h"
#include "app/platform/modal.h"
#include "core/format.h"
#include "core/logger.h"
#include "io/container.h"
#include "io/text_refusal.h"
#include "job/solution.h"
#include "job/task.h"

#include <QApplication>
#include <QFile>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

using KESL::Q6D::PartKind;
using KESL::Q6D::Report;
using KESL::Q6D::Solution;

namespace {

constexpr int kSolutionImage = 73;

struct FileType {
    const char* key;
    const char* text;
};

constexpr FileType kFileTypes[] = {
    {"*", "All files (*.*)"},
    {"q6?", "Q6D files (*.q6?)"},
    {"q6d", "Data files (*.q6d)"},
    {"q6a", "Alg. settings files (*.q6a)"},
    {"q6v", "Vehicles files (*.q6v)"},
    {"q6p", "Pallets files (*.q6p)"},
    {"q6i", "Items files (*.q6i)"},
    {"q6r", "Results files (*.q6r)"},
    {"xml", "XML format (*.xml)"},
    {"txt", "TXT format (*.txt)"},
    {"xls", "Microsoft Office Excel (*.xls)"},
    {"xlsx", "Excel workbook (*.xlsx)"},
};

// A key may be written with the dot of its extension (".q6d").
std::string BareKey(const std::string& key) { return key.size() > 1 && key.front() == '.' ? key.substr(1) : key; }

// The patterns a key stands for. The older spreadsheet key covers both
// kinds the import reads; an export writes what the name says.
std::string KeyPatterns(const std::string& key, bool save)
{
    if (key == "xls" && !save) return "*.xlsx;*.xls";
    return "*." + key;
}

// Sets the dialog up and answers the first key of the list; the dialog
// keeps its fields when the dialog text holds no list.
std::string SetupDialog(TFileDialog& dialog, const std::string& dialogText, bool save, bool& listed)
{
    const std::size_t bar = dialogText.find('|');
    listed = bar != std::string::npos;
    if (!listed) {
        dialog.Title = TGridView::ScreenText(dialogText);
        return std::string();
    }
    dialog.Title = TGridView::ScreenText(dialogText.substr(0, bar));
    dialog.DefaultExt.clear();
    dialog.FileName.clear();
    std::string filter;
    std::string first;
    std::size_t begin = bar + 1;
    for (;;) {
        const std::size_t end = dialogText.find('|', begin);
        const bool last = end == std::string::npos;
        const std::string piece = dialogText.substr(begin, last ? std::string::npos : end - begin);
        if (first.empty()) first = piece;
        const std::string display = FileTypeText(BareKey(piece));
        if (!display.empty()) {
            filter += display + "|" + KeyPatterns(BareKey(piece), save);
            if (!last) filter += "|";
        }
        if (last) break;
        begin = end + 1;
    }
    dialog.Filter = TGridView::ScreenText(filter);
    return first;
}

// The wait cursor while a file loads, back to normal on every return.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

bool EndsWithNoCase(const std::string& text, const char* tail)
{
    const std::size_t n = std::char_traits<char>::length(tail);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char a = text[text.size() - n + i];
        const char lower = a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a;
        if (lower != tail[i]) return false;
    }
    return true;
}

// The scripts being loaded, outermost first: scripts that name each other
// would load without end.
std::vector<std::string> scriptsLoading;

// The language's text of a keyed alert, its built-in text written into an
// empty one so a later collection of the language carries it.
std::string AlertText(TMainForm& form, const char* key)
{
    const std::string& builtin = KeyedAlertText(key);
    LangText* lang = CurrentLanguage(form.langs);
    if (!lang) return builtin;
    TextElement& element = lang->others["alert"][key];
    if (element.name.empty()) element.name = builtin;
    return element.name;
}

// The message of a console script that is not loaded again.
void ShowScriptRefused(TMainForm& form, const std::string& file)
{
    const std::string format = AlertText(form, "script_again");
    const char* builtin = KeyedAlertText("script_again").c_str();
    form.TellFileMessage(KESL::FormatC(4096, KESL::CheckedPrintfFormat(format.c_str(), builtin), file.c_str()));
}

// The documents one console script load opens in all, the scripts it names
// and theirs included: scripts that name each other many times would
// otherwise load thousands of files.
constexpr int kScriptDocuments = 100;

// What the outermost script load has opened, and the messages kept for the
// one it shows at its end.
struct ScriptLoad {
    int documents = 0;
    bool cut = false;
    std::vector<std::string> messages;
};
ScriptLoad* scriptLoad = nullptr;

// The one message of a script load: the first message kept, how many more
// there were, and whether the script named more than was opened.
void ShowScriptMessages(TMainForm& form, const ScriptLoad& load)
{
    std::vector<std::string> lines;
    if (!load.messages.empty()) lines.push_back(load.messages.front());
    if (load.messages.size() > 1) {
        const std::string format = AlertText(form, "script_more");
        const char* builtin = KeyedAlertText("script_more").c_str();
        lines.push_back(KESL::FormatC(1024, KESL::CheckedPrintfFormat(format.c_str(), builtin),
                                      static_cast<int>(load.messages.size() - 1)));
    }
    if (load.cut) {
        const std::string format = AlertText(form, "script_many");
        const char* builtin = KeyedAlertText("script_many").c_str();
        lines.push_back(KESL::FormatC(1024, KESL::CheckedPrintfFormat(format.c_str(), builtin), kScriptDocuments,
                                      kScriptDocuments));
    }
    if (lines.empty()) return;
    std::string text = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) text += "\n" + lines[i];
    ShowMessage(&form, TGridView::ScreenText(GetHintText(30)), TGridView::ScreenText(text), TMsgIcon::Information);
}

// Collects what a reader repaired while a file loads (numbers held to
// their field, values that are no number), handing every report on.
class RepairLog : public Logger {
public:
    void Warning(const std::string& text, const char* key) override
    {
        const std::string_view k = key ? key : "";
        if (k.ends_with("NumberOutOfRange") || k.ends_with("NotANumber")) repairs.push_back(text);
        Logger::Warning(text, key);
    }
    std::vector<std::string> repairs;
};

// One message for all that a load repaired, the first of them listed.
void ShowRepairs(TMainForm& form, const std::vector<std::string>& repairs)
{
    std::string text = AlertText(form, "load_repaired");
    static constexpr std::size_t kListed = 10;
    for (std::size_t i = 0; i < repairs.size() && i < kListed; ++i) text += "\n" + repairs[i];
    if (repairs.size() > kListed) text += "\n(" + std::to_string(repairs.size() - kListed) + " more)";
    ShowMessage(&form, TGridView::ScreenText(GetHintText(30)), TGridView::ScreenText(text), TMsgIcon::Information);
}

// Why an item text was refused, where, in the current language.
std::string TextRefusalText(TMainForm& form, const KESL::TextRefusal& refusal)
{
    return KESL::DescribeRefusal(refusal, [&form](const char* code, const char*) {
        return AlertText(form, (std::string(kTextRefusalPrefix) + code).c_str());
    });
}

// The busy window's line while a workbook is read.
std::string ReadingWorkbookText(TMainForm& form, const std::string& file)
{
    const std::string format = AlertText(form, "workbook_reading");
    const char* builtin = KeyedAlertText("workbook_reading").c_str();
    const std::size_t slash = file.find_last_of('/');
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    return KESL::FormatC(4096, KESL::CheckedPrintfFormat(format.c_str(), builtin), name.c_str());
}

}  // namespace

std::string FileTypeText(const std::string& key)
{
    TextElement& element = GridTextLanguage().others["filetype"][key];
    for (const FileType& type : kFileTypes) {
        if (key != type.key) continue;
        if (element.name.empty()) element.name = type.text;
        return element.name;
    }
    return std::string();
}

void RegisterFileTypeTexts()
{
    for (const FileType& type : kFileTypes) FileTypeText(type.key);
}

void SetupFileDialog(TOpenDialog& dialog, const std::string& dialogText)
{
    bool listed = false;
    SetupDialog(dialog, dialogText, false, listed);
}

void SetupFileDialog(TSaveDialog& dialog, const std::string& dialogText)
{
    bool listed = false;
    const std::string first = SetupDialog(dialog, dialogText, true, listed);
    if (listed && !first.empty()) dialog.DefaultExt = TGridView::ScreenText(first);
}

bool TMainForm::LoadFile(const char* name, const PartKind* kind)
{
    const WaitCursor wait;
    const std::string file = name ? name : "";
    const PartKind partKind = kind ? *kind : KESL::Q6D::kPartData;
    if (file.size() > 3 && EndsWithNoCase(file, ".pl") && LoadScript(file.c_str())) return true;

    StoreGridsToTask();
    CollectResultPages();
    KESL::Q6D::StreamResult code = KESL::Q6D::kStreamUnsupported;
    // A workbook's rows replace a grid's as one step of the history.
    const bool workbook = excel.IsXlsFileName(file);
    std::string missingKeys;
    std::vector<std::string> repairs;
    TWorkbookError refusal = TWorkbookError::None;
    TFileStamp stamp;
    if (workbook) {
        GridMng* manager = partKind == KESL::Q6D::kPartItems      ? ManagerOf(gridItm)
                           : partKind == KESL::Q6D::kPartVehicles ? ManagerOf(gridVeh)
                                                                  : nullptr;
        if (manager) {
            // Read aside, so the window goes on and the user may cancel; a
            // cancelled read changes nothing and says nothing.
            bool cancelled = false;
            excel.readWorkbook = [this, &cancelled](const std::string& path) {
                std::atomic<bool> cancel{false};
                TWorkbookLimits limits = workbookLimits;
                limits.cancel = &cancel;
                TWorkbookCells cells;
                cancelled = RunAside(this, TGridView::ScreenText(ReadingWorkbookText(*this, path)), cancel,
                                     [&cells, &path, &limits] { cells = ReadWorkbook(path, limits); });
                if (cancelled) cells = TWorkbookCells{TWorkbookError::Cancelled, {}};
                return cells;
            };
            code = excel.ImportExcel(file, manager, partKind, &missingKeys, &refusal);
            excel.readWorkbook = nullptr;
            if (cancelled) return false;
            repairs = manager->importRepairs;
        }
    } else {
        // Taken before the file is read, so a write during the read counts
        // as another's.
        if (partKind == KESL::Q6D::kPartData) stamp = StampFile(file);
        // What the reader repairs is told once the file is in.
        const Ptr<RepairLog> log(new RepairLog);
        const Ptr<ILogger> own = job->GetLogger();
        if (ILogger* outer = job->EffectiveLogger()) log->SetLogger(Ptr<ILogger>(outer));
        job->SetLogger(Ptr<ILogger>(log.get()));
        code = job->Load(file.c_str(), partKind);
        job->SetLogger(own);
        repairs.swap(log->repairs);
    }
    std::string detail = !missingKeys.empty() ? NoKeyRowText(missingKeys) : WorkbookRefusalText(refusal);
    if (!workbook && job->GetTextRefusal()) detail = TextRefusalText(*this, job->GetTextRefusal());
    if (ShowFileError(code, file, detail)) return false;

    // A part file opened as a document is taken in as an import of that
    // part: the task keeps its name, so Save never writes a whole task over
    // the part's file.
    const PartKind readKind = partKind == KESL::Q6D::kPartData && code < 0 ? static_cast<PartKind>(-code) : partKind;
    if (readKind == KESL::Q6D::kPartData) {
        fileName = file;
        fileStamp = stamp;
        suggestedName.clear();
        SetModified(0);
        // What ships with the program is never written over.
        if (InsideProgramFolder(TGridView::ScreenText(file))) KeepAsNewTask(file);
    } else {
        // An imported part is a change of the document, not a new one.
        static constexpr std::uint8_t kChangeOfPart[] = {0, 1, 2, 0, 3, 4};
        const std::uint8_t change =
            readKind >= 0 && readKind < static_cast<PartKind>(std::size(kChangeOfPart)) ? kChangeOfPart[readKind] : 0;
        SetModified(change ? change : std::uint8_t{6});
    }
    // A workbook's import has filled its grid already.
    if (!workbook) {
        LoadPartGridFromTask(readKind);
    } else if (readKind == KESL::Q6D::kPartVehicles) {
        CheckItemFits();
    }
    CloseResultPages();
    solPageCount = 0;
    // Copied: opening pages must not disturb the list being walked.
    const KESL::Q6D::Objective::Entries entries = job->GetEntries();
    for (const Ptr<KESL::IStorage>& entry : entries) {
        if (Ptr<Solution> solution = DynamicCast<Solution>(entry)) {
            OpenSolutionPage(solution, std::string());
        } else if (Ptr<Report> report = DynamicCast<Report>(entry)) {
            OpenReportPage(report, std::string());
        }
    }
    pagerMain->SetActivePageIndex(0);
    if (!workbook) undoRedo.Clear();
    actRunUpdate(nullptr);
    ClearRestoreMenu();
    if (!repairs.empty()) ShowRepairs(*this, repairs);
    return true;
}

bool TMainForm::OpenSolutionPage(Ptr<Solution>& solution, const std::string& title)
{
    if (!solution) return false;
    std::string caption = title;
    bool defaultCaption = false;
    if (caption.empty()) {
        // A name the program made reads in the language of now, whichever
        // language the document was saved in.
        defaultCaption = !solution->task || IsMadeName(langs, 24, solution->task->GetName());
        caption = defaultCaption ? GetHintText(24) : solution->task->GetName();
        if (defaultCaption && solution->task) solution->task->SetName(caption);
    }
    auto* page = new TPagerPage(this, pagerMain);
    page->SetCaption(TGridView::ScreenText(caption));
    if (defaultCaption) MarkDefaultCaption(page, 24);
    page->SetImageIndex(kSolutionImage);
    auto* frame = new TFrameSol(page, solution, solPageCount);
    ++solPageCount;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    layout->addWidget(frame->frameThr);
    pagerMain->SetActivePageIndex(page->PageIndex());
    // A page from a file keeps the layout the user set, as a calculated one.
    frame->LoadLayout();
    frame->LoadResult();
    return true;
}

bool TMainForm::OpenReportPage(Ptr<Report>& report, const std::string& /*title*/)
{
    if (!report) return true;
    // The default template's name is kept in the language of now, as a
    // report page would show it.
    if (IsMadeName(langs, 26, report->name)) report->name = GetHintText(26);
    keptReports.push_back(report);
    return true;
}

bool TMainForm::LoadScript(const char* name)
{
    const std::string file = name ? name : "";
    const std::size_t slash = file.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    std::ifstream in(file);
    if (!in) return false;
    std::string word;
    if (!(in >> word) || word != "#!/usr/bin/perl") return false;
    static constexpr std::string_view kTool = "pack.exe";
    bool found = false;
    while (in >> word) {
        if (word.size() > kTool.size() && word.compare(word.size() - kTool.size(), kTool.size(), kTool) == 0) {
            found = true;
            break;
        }
    }
    if (!found) return false;
    // Known by its real path, however the script that named it spelt it.
    std::error_code error;
    std::string self = std::filesystem::weakly_canonical(file, error).string();
    if (error) self = file;
    static constexpr std::size_t kScriptDepth = 8;
    if (scriptsLoading.size() >= kScriptDepth ||
        std::find(scriptsLoading.begin(), scriptsLoading.end(), self) != scriptsLoading.end()) {
        ShowScriptRefused(*this, file);
        return true;
    }
    // The outermost load keeps the file messages of all it opens.
    ScriptLoad own;
    const bool outermost = !scriptLoad;
    struct Loading {
        TMainForm& form;
        std::vector<std::string>& scripts;
        bool outermost;
        ~Loading()
        {
            scripts.pop_back();
            if (!outermost) return;
            form.keptFileMessages = nullptr;
            scriptLoad = nullptr;
        }
    };
    if (outermost) {
        scriptLoad = &own;
        keptFileMessages = &own.messages;
    }
    scriptsLoading.push_back(self);
    {
        const Loading loading{*this, scriptsLoading, outermost};
        debugLevel = 20;
        while (in >> word) {
            const char c = word.front();
            if (c == '|' || c == '\'' || c == '"') break;
            if (c == '-') continue;
            if (scriptLoad->documents >= kScriptDocuments) {
                scriptLoad->cut = true;
                break;
            }
            ++scriptLoad->documents;
            const std::string path = folder + word;
            const PartKind whole = KESL::Q6D::kPartData;
            LoadFile(path.c_str(), &whole);
        }
    }
    if (outermost) ShowScriptMessages(*this, own);
    return true;
}

QString ContainerKeysFile() { return UserConfigFolder() + QStringLiteral("/container-keys"); }

Ptr<KESL::Q6D::ContainerDecoder> ContainerKeys(const QString& path)
{
    std::string bytes;
    if (ReadUserFile(QFile::encodeName(path).toStdString(), kContainerKeysBound, bytes) != KESL::PlainFile::Ok)
        return Ptr<KESL::Q6D::ContainerDecoder>();
    // Key material others may read is not trusted as the user's own.
    constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (QFile(path).permissions() & kOthers) return Ptr<KESL::Q6D::ContainerDecoder>();
    const Ptr<KESL::Q6D::CipherContainerDecoder> decoder(new KESL::Q6D::CipherContainerDecoder);
    bool any = false;
    for (const QByteArray& line : QByteArray::fromStdString(bytes).split('\n')) {
        const QStringList words = QString::fromLatin1(line).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 2) continue;
        bool number = false;
        const uint selector = words[0].toUInt(&number);
        if (!number || selector > 255) continue;
        const QByteArray key = QByteArray::fromHex(words[1].toLatin1());
        if (key.size() * 2 != words[1].size()) continue;
        any = decoder->SetKey(static_cast<KESL::Byte>(selector), key.toStdString()) || any;
    }
    return any ? Ptr<KESL::Q6D::ContainerDecoder>(decoder) : Ptr<KESL::Q6D::ContainerDecoder>();
}
