// The main window's keyed alerts and message boxes.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/alerts/alert_texts.h"
#include "app/grids/grid_texts.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/modal.h"
#include "app/platform/registry.h"
#include "core/format.h"
#include "io/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The element of the key in a container of the current language's other
// texts, made when missing; null while no language is loaded.
TextElement* Element(LangMulti& langs, const char* container, const std::string& key)
{
    // Indexing inserts, so merely asking for a key leaves an empty element behind. Callers
    // therefore test the fields for emptiness and not only the pointer.
    LangText* lang = CurrentLanguage(langs);
    return lang ? &lang->others[container][key] : nullptr;
}

// The element's text, the default written into it while it is empty so a
// later collection of the language carries it.
std::string FilledText(LangMulti& langs, const std::string& key, const std::string& text)
{
    TextElement* element = Element(langs, "alert", key);
    if (!element) return text;
    // Only an empty name is filled, so a translation already there is never overwritten. The
    // element is then returned, and the default itself is returned only while no language is
    // loaded.
    if (element->name.empty()) element->name = text;
    return element->name;
}

// Why a file could not be written, from the errno of the step that failed;
// the old file always stays as it was.
std::string WriteFailureText(LangMulti& langs, int error, const std::string& target)
{
    const auto text = [&](const char* key) { return FilledText(langs, key, KeyedAlertText(key)); };
    switch (error) {
    case ENOSPC:
    case EDQUOT: return text("save_no_space");
    case EACCES:
    case EPERM:
        // Both codes can mean a protected file or a protected folder, so the target's own
        // read-only state decides which text is given.
        if (KESL::IsReadOnlyFile(target)) return text("save_read_only");
        return text("save_folder");
    case EROFS: return text("save_folder");
    case ENOENT:
    case ENOTDIR:
        // No file can be there either.
        return text("save_no_folder");
    case EFBIG: return text("save_too_large");
    default: {
        // The pointer is used again after this statement, so the string behind KeyedAlertText must
        // outlive the call. The other format texts below depend on the same thing.
        const char* builtin = KeyedAlertText("save_failed").c_str();
        const std::string format = FilledText(langs, "save_failed", builtin);
        // The format may come from a translation while the argument is fixed, so it is checked
        // beside the built-in text before use. The saved error number is passed instead of errno,
        // which later calls may have changed.
        return KESL::FormatC(1024, KESL::CheckedPrintfFormat(format.c_str(), builtin), std::strerror(error));
    }
    }
}

}  // namespace

// Shows the alert with the language's wording if it has one, otherwise with the caller's text.
// Unlike FilledText it does not store the caller's text in the language.
std::int32_t TMainForm::ShowAlert(const std::string& key, const std::string& text, std::int32_t type)
{
    std::string message = text;
    // The empty key is no text of the language either.
    if (!key.empty()) {
        // The lookup may just have made this element, so without the test for an empty name an
        // untranslated key would blank out the caller's message.
        if (const TextElement* element = Element(langs, "alert", key); element && !element->name.empty())
            message = element->name;
    }
    if (!AlertForm) return kAnswerCancel;
    return AlertForm->Execute(key, message, type);
}

// Asks a yes/no question and returns true only for Yes. A missing or empty key counts as a refusal
// without anything being shown. The element's name holds the caption and its desc the question.
bool TMainForm::ShowRequest(const char* key, const char* question)
{
    if (!key || !*key) return false;
    std::string caption = "Are you sure?";
    std::string text = question ? question : "";
    if (TextElement* element = Element(langs, "request", key)) {
        // Requests have no help page.
        if (element->help != "-") element->help = "-";
        // Caption and question are filled separately, so a language that translates only one of
        // them keeps it and receives the default for the other.
        if (element->name.empty()) element->name = caption;
        if (element->desc.empty()) element->desc = text;
        caption = element->name;
        text = element->desc;
    }
    return ShowMessage(this, TGridView::ScreenText(caption), TGridView::ScreenText(text), TMsgIcon::Question,
                       TMsgButtons::YesNo) == TMsgAnswer::Yes;
}

std::string TMainForm::SupportAddress()
{
    TRegistry registry;
    std::string address;
    if (registry.OpenKey(QString::fromLatin1(TRegistry::kProductKey) + QStringLiteral("\\Support"), false)) {
        if (const auto mail = registry.ReadString(QStringLiteral("Mail"))) address = TGridView::EngineText(*mail);
        registry.CloseKey();
    }
    // A missing key, a missing value and an empty value all end here with the built-in address.
    return address.empty() ? kSupportAddress : address;
}

std::string TMainForm::CalcErrorText()
{
    const char* builtin = KeyedAlertText("calc_error").c_str();
    const std::string text = FilledText(langs, "calc_error", builtin);
    // A translation may leave the address out.
    if (text.find('%') == std::string::npos) return text;
    return KESL::FormatC(2048, KESL::CheckedPrintfFormat(text.c_str(), builtin), SupportAddress().c_str());
}

void TMainForm::ShowCalcError()
{
    ShowMessage(this, TGridView::ScreenText(GetHintText(30)), TGridView::ScreenText(CalcErrorText()),
                TMsgIcon::Error);
}

void TMainForm::ShowCalcBreaks()
{
    const std::string text = FilledText(langs, "calc_breaks", KeyedAlertText("calc_breaks"));
    ShowMessage(this, TGridView::ScreenText(GetHintText(30)), TGridView::ScreenText(text), TMsgIcon::Error);
}

// Returns true when the code was an error and its message was shown or kept, false when there was
// nothing to tell. The message runs from the file name through the text to the detail, each on its
// own line and the outer two only when given.
bool TMainForm::ShowFileError(const KESL::Char& code, const std::string& file, const std::string& detail)
{
    // Codes from 0 down to -8 are not reported as errors; -9 and below are, as is every positive
    // code.
    if (code <= 0 && code >= -8) return false;
    char key[16];
    // Code 5 gives "io005" and code -9 gives "io-09". The longest int takes 11 characters, which
    // with the prefix and the terminator makes 14 of the 16 bytes.
    std::snprintf(key, sizeof key, "io%03d", static_cast<int>(code));
    // A result the table does not name says what its last one says.
    const std::string& builtin = KeyedAlertText(key);
    std::string text = FilledText(langs, key, builtin.empty() ? KeyedAlertText("io008") : builtin);
    // A file that could not be replaced says why, and which it was.
    if (code == KESL::Q6D::kStreamCannotOpen && file.empty() && detail.empty()) {
        const KESL::ReplacementFailure failure = KESL::TakeReplacementFailure();
        if (failure.error) {
            TellFileMessage(failure.target + "\n" + WriteFailureText(langs, failure.error, failure.target));
            return true;
        }
    }
    if (!file.empty()) text = file + "\n" + text;
    if (!detail.empty()) text += "\n" + detail;
    TellFileMessage(text);
    return true;
}

void TMainForm::TellFileMessage(const std::string& text)
{
    // While a list is set, messages are collected there instead of opening a box. ShowFileError
    // returns true either way, so its callers see no difference.
    if (keptFileMessages) {
        keptFileMessages->push_back(text);
        return;
    }
    ShowMessage(this, TGridView::ScreenText(GetHintText(30)), TGridView::ScreenText(text), TMsgIcon::Information);
}

std::string TMainForm::NoKeyRowText(const std::string& keys)
{
    const char* builtin = KeyedAlertText("xls_no_keys").c_str();
    const std::string format = FilledText(langs, "xls_no_keys", builtin);
    // The keys go in as an argument and not as part of the format, so a percent sign in them stays
    // plain text.
    return KESL::FormatC(1024, FittingFormat(format, builtin), keys.c_str());
}

// Words the refusal in the current language, with the limit that was exceeded where there is one.
// An empty result means this method has nothing to say about that value.
std::string TMainForm::WorkbookRefusalText(TWorkbookError refusal)
{
    constexpr int kMiB = 1 << 20;
    // The limits are 64-bit but the format takes an int. Capping keeps a huge limit from turning
    // into a negative figure.
    const auto figure = [](std::uint64_t value) { return static_cast<int>(std::min<std::uint64_t>(value, INT32_MAX)); };
    const char* key = nullptr;
    int bound = 0;
    switch (refusal) {
    case TWorkbookError::None:
    case TWorkbookError::Cancelled:
    case TWorkbookError::Unreadable: return {};
    case TWorkbookError::NotWorkbook: key = "xls_not_workbook"; break;
    case TWorkbookError::DamagedArchive:
    case TWorkbookError::MissingPart:
    case TWorkbookError::DamagedPart: key = "xls_damaged"; break;
    case TWorkbookError::ReaderFailed: key = "xls_reader"; break;
    case TWorkbookError::PartTooLarge:
        key = "xls_part";
        // Byte limits are told in whole MiB, rounded down: 268435456 bytes becomes 256.
        bound = figure(workbookLimits.partBytes / kMiB);
        break;
    case TWorkbookError::FileTooLarge:
        key = "xls_file";
        bound = figure(workbookLimits.xlsBytes / kMiB);
        break;
    case TWorkbookError::TooManySheets:
        key = "xls_sheets";
        bound = figure(workbookLimits.sheets);
        break;
    case TWorkbookError::TooManySharedStrings:
        key = "xls_strings";
        bound = figure(workbookLimits.sharedStrings);
        break;
    case TWorkbookError::TooManyCells:
        key = "xls_cells";
        bound = figure(workbookLimits.cells);
        break;
    case TWorkbookError::TooMuchText:
        key = "xls_text";
        bound = figure(workbookLimits.textBytes / kMiB);
        break;
    case TWorkbookError::TooManyRows:
        key = "xls_rows";
        bound = figure(ExcelImpEx::kMaxRows);
        break;
    }
    // Reached without a key only by a value that no case above names.
    if (!key) return {};
    const char* builtin = KeyedAlertText(key).c_str();
    const std::string format = FilledText(langs, key, builtin);
    // Texts without a figure pass it by.
    return KESL::FormatC(1024, FittingFormat(format, builtin), bound);
}

std::string TMainForm::DefaultPartRefusalText(const std::string& file, bool tooLarge, int boundMiB)
{
    if (!tooLarge) {
        const char* builtin = KeyedAlertText("def_damaged").c_str();
        const std::string format = FilledText(langs, "def_damaged", builtin);
        // The file name's length is added to the size so that a long path does not use up the room
        // meant for the text.
        return KESL::FormatC(1024 + file.size(), KESL::CheckedPrintfFormat(format.c_str(), builtin), file.c_str());
    }
    const char* builtin = KeyedAlertText("def_too_large").c_str();
    const std::string format = FilledText(langs, "def_too_large", builtin);
    return KESL::FormatC(1024 + file.size(), KESL::CheckedPrintfFormat(format.c_str(), builtin), file.c_str(),
                         boundMiB);
}

std::string TMainForm::ExportRefusalText(TWorkbookError refusal)
{
    return FilledText(langs, "xls_export", KeyedAlertText("xls_export")) + "\n" + WorkbookRefusalText(refusal);
}

// Returns true when a table is wrong and the user has been told, false when all are correct. It
// stops at the first wrong table, so one call shows at most one message.
bool TMainForm::CheckTables()
{
    // The tables in the page's order, so that the cell named is the first
    // the user meets.
    for (TGridView* view : {gridAlg, gridVeh, gridItm}) {
        GridMng* manager = ManagerOf(view);
        if (!manager || manager->IsCorrect()) continue;
        std::string text = FilledText(langs, "table_error", KeyedAlertText("table_error"));
        const std::string cell = IncorrectCellText(*manager);
        // Without a named cell the general sentence stands alone.
        if (!cell.empty()) text += "\n" + cell;
        ShowMessage(this, TGridView::ScreenText(GetHintText(30)), TGridView::ScreenText(text), TMsgIcon::Error);
        return true;
    }
    return false;
}

// Describes the first wrong cell by table title, row number, cell name and reason; empty when the
// manager finds none.
std::string TMainForm::IncorrectCellText(GridMng& manager)
{
    int col = 0;
    int row = 0;
    if (!manager.FirstIncorrectCell(col, row)) return {};
    const TGrid& grid = manager.grid;
    std::string why = grid.HasComment(col, row) ? grid.Comment(col, row) : std::string();
    // A cell whose check left no words still says that it is wrong.
    if (why.empty()) why = GetHintText(10);
    const char* builtin = KeyedAlertText("table_error_cell").c_str();
    const std::string format = FilledText(langs, "table_error_cell", builtin);
    const std::string title = manager.GetTitle();
    const std::string name = manager.CellName(col, row);
    // Rows are counted from 1 below the fixed ones: with one fixed row, grid row 3 is told as 3 -
    // 1 + 1 = 3, and with two it is told as 2. The size grows with the three inserted strings.
    return KESL::FormatC(1024 + title.size() + name.size() + why.size(), FittingFormat(format, builtin),
                         title.c_str(), row - grid.FixedRows() + 1, name.c_str(), why.c_str());
}

// Returns true when the run should not go on: after an error, or after a warning the user did not
// accept. Without a job there is nothing to check and the result is false.
bool TMainForm::ShowRunAlerts(const Ptr<KESL::Q6D::Solution>& solution)
{
    if (!job) return false;
    std::string code, message;
    // Check fills the code and message, so it must come before the key is built from them.
    const KESL::Byte finding = job->Check(solution, &code, &message);
    if (finding == KESL::Q6D::kCheckOk) return false;
    const std::string key = "run_" + code;
    // The language carries the check's text from now on.
    const std::string text = FilledText(langs, key, message);
    if (finding == KESL::Q6D::kCheckError) {
        // An error leaves no choice, so the answer is ignored.
        ShowAlert(key, text, kAlertOk);
        return true;
    }
    // Anything but Yes stops the run, including the cancel that ShowAlert returns when there is no
    // alert form.
    return ShowAlert(key, text, kAlertYesNo) != kAnswerYes;
}
