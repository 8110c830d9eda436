/*
 * Builds one table of English alert texts and copies them into languages that lack them. Build
 * joins the fixed texts, the numbered file errors and the two lists the KESL libraries supply,
 * each under its own key prefix. KeyedAlertTexts keeps the result for the rest of the run, and
 * both the lookup and RegisterAlertTexts read it, so a text added in Build reaches both. The table
 * is not changed after it is built, so references into it stay valid.
 */
#include "app/alerts/alert_texts.h"

#include <algorithm>
#include <cstdio>

#include "app/lang/lang_text.h"
#include "io/text_refusal.h"
#include "job/check_findings.h"

namespace {

// The file results 1 to 8, shown under the keys "io001" to "io008".
const char* const kFileErrors[] = {
    "Unsupported format of file.",
    "Incorrect name of file.",
    "Can't open file.",
    "Bad format of file",
    "Incorrect data for saving.",
    "The file is damaged: it is cut short or not well-formed.",
    "Error of input/output.",
    "Error of input/output.",
};

std::vector<TKeyedAlertText> Build()
{
    // Texts holding %s or %d are printf formats, so the kind and order of their placeholders must
    // stay matched to the arguments supplied: "table_error_cell" takes a string, a number and two
    // more strings. A literal percent sign in such a text would have to be doubled.
    std::vector<TKeyedAlertText> texts = {
        {"calc_breaks",
         "The plan of this calculation breaks a rule of its task: its Resume page says what is broken."},
        {"calc_error",
         "Result of calculation is incorrent. It is internal error of program.\n"
         "Please save this result to a file and send it to %s."},
        {"can_close", "Do you want to save the changes you've made to this document? "},
        {"can_overwrite", " File already Exists. Overwrite?"},
        {"cancel_remote", "Cancel remote calculation on server?"},
        {"def_damaged", "The default part \"%s\" is damaged or cannot be read: the shipped default is used."},
        {"def_too_large",
         "The default part \"%s\" is larger than %d MiB, the most that is read: the shipped default is used."},
        {"empty_result",
         "Result of loading is empty.\nPlease, check size and other parameters of vehicles and items."},
        {"file_changed",
         "The file was changed on the disk after this window opened or saved it, by another window or program. "
         "Replace it with this task? No keeps it, and Save As can save the task under another name."},
        {"load_repaired", "Values of the file that were out of range or no number were repaired:"},
        {"save_failed", "The file could not be written (%s): the old file stays as it was."},
        {"save_folder",
         "The folder of the file cannot be written: the file was not saved, the old file stays as it was. Save As "
         "can choose another folder."},
        {"save_no_folder", "The folder of the file does not exist: the file was not saved."},
        {"save_read_only",
         "The file is read-only: it was not saved, the old file stays as it was. Save As can save the task under "
         "another name."},
        {"save_no_space", "There is not enough space on the disk: the file was not saved, the old file stays as it was."},
        {"save_too_large",
         "The file would be larger than this system allows: it was not saved, the old file stays as it was."},
        {"script_again",
         "The console script \"%s\" is already being loaded, or scripts name each other too deep; it is not "
         "loaded again."},
        {"script_many", "The console script names more than %d files: only the first %d were opened."},
        {"script_more", "(%d more messages of the files the console script names)"},
        {"show_examp", "Do you want load some examples?"},
        {"table_error", "Action is impossible. Some table has incorrect input data, please corret errors."},
        {"table_error_cell", "The first incorrect cell: %s, row %d, %s: %s"},
        {"workbook_reading", "Reading the workbook \"%s\"..."},
        {"xls_no_keys",
         "No key row was found: the columns are told by a row of their keys in square brackets, beginning with "
         "%s, above the data of a sheet."},
        {"xls_cells", "The workbook holds more than %d cells, the most that is read from a workbook."},
        {"xls_damaged", "The workbook is damaged: its container or one of its parts is broken, missing or named twice."},
        {"xls_export", "The workbook was not written: the program would not read it back."},
        {"xls_file", "The workbook file is larger than %d MiB, the most that is read."},
        {"xls_not_workbook", "The file is neither a .xlsx nor a .xls workbook."},
        {"xls_part", "A part of the workbook is larger than %d MiB unpacked, the most that is read."},
        {"xls_reader", "The workbook's reader failed on this file: it is damaged or needs more than the reader may take."},
        {"xls_rows", "The sheets of the workbook have more than %d rows, the most a table takes."},
        {"xls_sheets", "The workbook has more than %d sheets, the most that is read."},
        {"xls_strings", "The workbook has more than %d shared strings, the most that is read."},
        {"xls_text", "The texts of the workbook's cells and sheet names come to more than %d MiB, the most that is read."},
    };
    // The position in kFileErrors makes the key: index 0 gives "io001" and index 7 gives "io008".
    // A text inserted in the middle would shift the keys of all after it, so new results belong at
    // the end.
    for (std::size_t i = 0; i < std::size(kFileErrors); ++i) {
        // A key takes five characters and the terminator, well within the buffer.
        char key[16];
        // The cast is needed because %d reads an int, while the index is a std::size_t.
        std::snprintf(key, sizeof key, "io%03d", static_cast<int>(i + 1));
        // The key is copied into a std::string, so the buffer can be reused in the next round.
        texts.push_back({key, kFileErrors[i]});
    }
    // Why an item text was refused shows as "txt_" and the refusal's code.
    for (const KESL::TextRefusalText& refusal : KESL::TextRefusalTexts())
        texts.push_back({std::string(kTextRefusalPrefix) + refusal.code, refusal.text});
    // The pre-calculation check's findings show as "run_" and their code.
    for (const KESL::Q6D::CheckFinding& finding : KESL::Q6D::CheckFindings())
        texts.push_back({std::string("run_") + finding.code, finding.text});
    return texts;
}

}  // namespace

const std::vector<TKeyedAlertText>& KeyedAlertTexts()
{
    // Built at the first call and only once, even when threads call together. Waiting for that
    // call also keeps the table independent of the order in which global objects are initialized.
    static const std::vector<TKeyedAlertText> texts = Build();
    return texts;
}

const std::string& KeyedAlertText(std::string_view key)
{
    // A lasting empty string, because the function returns a reference and a temporary would be
    // gone by the time the caller reads it.
    static const std::string none;
    const std::vector<TKeyedAlertText>& texts = KeyedAlertTexts();
    // An exact, case-sensitive search from the front: if a key were entered twice, the first text
    // would be the one found. RegisterAlertTexts agrees, since the first entry fills the element
    // and the second finds it no longer empty.
    const auto it = std::find_if(texts.begin(), texts.end(), [&](const TKeyedAlertText& t) { return t.key == key; });
    return it == texts.end() ? none : it->text;
}

void RegisterAlertTexts(LangText& lang)
{
    // A reference, so the texts land in the language itself and not in a copy.
    TextContainer& alerts = lang.others["alert"];
    for (const TKeyedAlertText& alert : KeyedAlertTexts()) {
        TextElement& element = alerts[alert.key];
        // Only an empty text is filled, so a translated "can_overwrite" stays while an empty one
        // becomes the English question. Calling this again for the same language changes nothing,
        // but an alert's text cannot be kept empty on purpose.
        if (element.name.empty()) element.name = alert.text;
    }
}
