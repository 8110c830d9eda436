// Writes the report templates the program ships, for every shipped language,
// through the engine's template writer:
//   quadrova-report-templates LANGUAGES_FOLDER
// makes LANGUAGES_FOLDER/<code>/reports/<name>.q6t. Each language has the
// default template (named as the language names a new report) and two
// that show what the tree's switches do. The Russian ones are the English
// ones with their visible words translated; a phrase that no longer occurs
// in the built-in templates stops the run, so an engine text change is seen.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/storage.h"
#include "engine/init.h"
#include "io/cp1251.h"
#include "reports/report.h"
#include "reports/report_file.h"

namespace {

using KESL::Q6D::Report;
using KESL::Q6D::ReportBase;

// Every section of a report tree, the report first.
std::vector<ReportBase*> Sections(Report& report)
{
    std::vector<ReportBase*> all{&report};
    auto add = [&all](ReportBase* section) {
        if (section) all.push_back(section);
    };
    if (report.tsk) {
        add(report.tsk.get());
        add(report.tsk->veh.get());
        add(report.tsk->itm.get());
    }
    if (report.inf) {
        add(report.inf.get());
        add(report.inf->recommend.get());
    }
    for (const Ptr<KESL::Q6D::ReportResult>& result : {report.tab, report.stp}) {
        if (!result) continue;
        add(result.get());
        if (!result->veh) continue;
        add(result->veh.get());
        add(result->veh->step.get());
        add(result->veh->item.get());
    }
    if (report.rst) {
        add(report.rst.get());
        add(report.rst->veh.get());
        add(report.rst->itm.get());
    }
    return all;
}

using Phrases = std::vector<std::pair<const char*, const char*>>;

// English to Russian, UTF-8, longer phrases before the shorter ones they hold.
const Phrases kRussian = {
    {"Time:", "Время:"},
    {"Date:", "Дата:"},
    {"Duration:", "Длительность расчёта:"},
    {"%> sec</b>", "%> с</b>"},
    {"Volume quality:", "Заполнение по объёму:"},
    {"Mass quality:", "Заполнение по массе:"},
    {"null|ready to calculation|in progress|done|success|overload|underload|error|canceled",
     "нет|готово к расчёту|идёт расчёт|выполнено|успешно|перегрузка|недогрузка|ошибка|отменено"},
    {"success, no recommendations", "успешно, рекомендаций нет"},
    {"overload, recommend exclude items from task", "перегрузка, рекомендуется исключить грузы из задачи"},
    {"underload, recommend add items to task", "недогрузка, рекомендуется добавить грузы в задачу"},
    {"<b>item</b>", "<b>груз</b>"},
    {"<th>quantity</th>", "<th>количество</th>"},
    {"Container or lorry \"", "Контейнер или грузовик \""},
    {"Freight Car", "Вагон"},
    {"Lorry", "Грузовик"},
    {"Container", "Контейнер"},
    {"no limit", "без ограничений"},
    {"unlim.", "без огр."},
    {"unlim", "без огр."},
    {"<b>Step ", "<b>Шаг "},
    {"Left View", "Вид слева"},
    {"Right View", "Вид справа"},
    {"X View", "Вид по оси X"},
    {"Y View", "Вид по оси Y"},
    {"Z View", "Вид по оси Z"},
    {"<b>Element: ", "<b>Транспорт "},
    {"Block of unified items \"", "Блок одинаковых грузов \""},
    {"Block of non-unified items \"", "Блок разных грузов \""},
    {"Plane of items \"", "Плоскость грузов \""},
    {"Item \"", "Груз \""},
    {" is oriented so that its dimension ", " повёрнут так, что его размеры "},
    {" mm corresponds axes X, Y, Z.", " мм идут по осям X, Y, Z."},
    {" That item is placed at position", " Груз стоит в позиции"},
    {" That block contain ", " В блоке "},
    {" items along X, Y, Z axes and placed at position", " грузов по осям X, Y, Z, он стоит в позиции"},
    {" That block is placed at position", " Блок стоит в позиции"},
    {"\" at position", "\" в позиции"},
    {" mm (endpoints coordinates) along axes X, Y, Z.", " мм (координаты углов) по осям X, Y, Z."},
    {"\" with size ", "\" размером "},
    {" is packed with ", " загружен: "},
    {" quality by volume and ", " по объёму и "},
    {" quality by mass.", " по массе."},
};

// The extra texts of the shipped templates, English then Russian (UTF-8).
struct Texts {
    const char* defaultName;
    const char* summaryName;
    const char* planesName;
    const char* restHeading;
    // Over the rest where it lists vehicles and items.
    const char* restListHeading;
    const char* tableHeading;
    // The titles of the task's and the rest's tables: the task grids'
    // column texts.
    const char* vehicleColumns;
    const char* itemColumns;
};

const Texts kEnglish{"Report",
                     "Summary and rest",
                     "Steps by planes",
                     "Items not loaded",
                     "Not loaded",
                     "Loaded vehicles",
                     "<th>No.</th><th>Name</th><th>Kind</th><th>Quantity</th><th>Length</th><th>Width</th>"
                     "<th>Height</th><th>Tonn.</th>",
                     "<th>No.</th><th>Name</th><th>Quantity</th><th>Length</th><th>Width</th><th>Height</th>"
                     "<th>Mass</th>"};
const Texts kRussianTexts{"Отчёт",
                          "Итоги и остаток",
                          "Шаги по плоскостям",
                          "Незагруженные грузы",
                          "Не загружено",
                          "Загруженный транспорт",
                          "<th>№</th><th>Название</th><th>Вид</th><th>Количество</th><th>Длина</th><th>Ширина</th>"
                          "<th>Высота</th><th>Г/п</th>",
                          "<th>№</th><th>Название</th><th>Количество</th><th>Длина</th><th>Ширина</th><th>Высота</th>"
                          "<th>Масса</th>"};

std::string Engine(const char* utf8) { return KESL::Utf8ToCp1251(utf8); }

// Every phrase in every text but the name; false when a phrase was found
// nowhere.
bool Translate(Report& report, const Phrases& phrases)
{
    std::vector<bool> used(phrases.size(), false);
    for (ReportBase* section : Sections(report)) {
        for (Ptr<KESL::StorageData> field = section->GetStorageData(); field; field = field->Next()) {
            if (field->Type() != KESL::stString || field->Name() == "name") continue;
            std::string text = field->StringValue();
            for (std::size_t i = 0; i < phrases.size(); ++i) {
                const std::string from = phrases[i].first;
                const std::string to = Engine(phrases[i].second);
                for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
                    text.replace(at, from.size(), to);
                    used[i] = true;
                }
            }
            field->SetStringValue(text);
        }
    }
    bool all = true;
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        if (used[i]) continue;
        std::fprintf(stderr, "no built-in template holds \"%s\" any more\n", phrases[i].first);
        all = false;
    }
    return all;
}

void Replace(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Rows on an item's colour write their text in black or white, whichever
// reads on that colour.
void ReadableItemRows(Report& report)
{
    for (ReportBase* section : Sections(report)) {
        if (auto* items = dynamic_cast<KESL::Q6D::ReportTskItm*>(section))
            Replace(items->report, "<tr bgcolor='<%color%>'>", "<tr bgcolor='<%color%>' style='color:<%text_color%>'>");
    }
}

// The vehicles and items of the task and of the rest under column titles,
// their masses with the grids' three decimals; the rest under its heading
// wherever it is shown.
void TitleTaskTables(Report& report, const Texts& texts)
{
    for (const Ptr<KESL::Q6D::ReportTsk>& list : {report.tsk, report.rst}) {
        if (!list) continue;
        if (list->veh) {
            list->veh->header = "<table width='100%'>\n<tr>" + Engine(texts.vehicleColumns) + "</tr>\n";
            Replace(list->veh->report, "<%mass%>", "<%mass:.3f%>");
        }
        if (list->itm) {
            list->itm->header = "<table width='100%'>\n<tr>" + Engine(texts.itemColumns) + "</tr>\n";
            Replace(list->itm->report, "<%mass%>", "<%mass:.3f%>");
        }
    }
    if (report.rst) report.rst->report = "<h2>" + Engine(texts.restListHeading) + "</h2>\n" + report.rst->report;
}

// The summary of the run, the table of loaded vehicles and the items left over.
void MakeSummary(Report& report, const Texts& texts)
{
    report.inf->show = true;
    report.tab->show = true;
    report.stp->show = false;
    report.rst->show = true;
    report.tsk->show = false;
    report.rst->veh->show = false;
    report.rst->itm->show = true;
    report.report = "<center><h1><%name%></h1></center>\n<%info%>\n<h2>" + Engine(texts.tableHeading) +
                    "</h2>\n<%table%>\n<%rest%>\n";
    report.rst->report = "<h2>" + Engine(texts.restHeading) + "</h2>\n<%items%>\n";
    report.rst->itm->header = "<table width='100%' border='1'>\n<tr>" + Engine(texts.itemColumns) + "</tr>\n";
}

// The loading steps plane by plane along the length.
void MakePlanes(Report& report)
{
    report.steps_level = -1;
    report.steps_dir = 0;
}

bool Write(Report& report, const std::string& folder, const char* name)
{
    report.name = Engine(name);
    const std::string path = folder + name + ".q6t";
    if (KESL::Q6D::WriteReportTemplate(report, path)) return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

bool WriteLanguage(const std::string& languages, const char* code, const Texts& texts, const Phrases* phrases)
{
    const std::string folder = languages + "/" + code + "/reports/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s\n", folder.c_str());
        return false;
    }
    const std::function<Ptr<Report>()> fresh = [phrases]() -> Ptr<Report> {
        const Ptr<Report> report(new Report);
        if (phrases && !Translate(*report, *phrases)) return {};
        return report;
    };
    const Ptr<Report> standard = fresh(), summary = fresh(), planes = fresh();
    if (!standard || !summary || !planes) return false;
    for (const Ptr<Report>& report : {standard, summary, planes}) {
        TitleTaskTables(*report, texts);
        ReadableItemRows(*report);
    }
    MakeSummary(*summary, texts);
    MakePlanes(*planes);
    return Write(*standard, folder, texts.defaultName) && Write(*summary, folder, texts.summaryName) &&
           Write(*planes, folder, texts.planesName);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LANGUAGES_FOLDER\n", argv[0]);
        return 2;
    }
    initKESL();
    const std::string languages = argv[1];
    const bool ok = WriteLanguage(languages, "en", kEnglish, nullptr) &&
                    WriteLanguage(languages, "ru", kRussianTexts, &kRussian);
    return ok ? 0 : 1;
}
