// The Language menu: the languages beside the program, the switch of every
// open window to the one chosen, the texts applied again after the text
// editor, and the main window's own part of its texts (the task page's
// caption and hint, the character set of the controls the walk misses).
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/alerts/alert_set_form.h"
#include "app/alerts/alert_texts.h"
#include "app/calc/log_texts.h"
#include "app/calc/soap_form.h"
#include "app/grids/grid_texts.h"
#include "app/grids/help_order.h"
#include "app/help/examp_form.h"
#include "app/help/help_form.h"
#include "app/help/help_images.h"
#include "app/lang/qt_translations.h"
#include "app/platform/caption_panel.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/hint_window.h"
#include "app/platform/html_label.h"
#include "app/platform/html_tree.h"
#include "app/platform/modal.h"
#include "app/platform/registry.h"
#include "app/report_pages/dlg_report.h"
#include "app/report_pages/rep_frame.h"
#include "app/report_pages/rep_template_file.h"
#include "app/solution/sol_frame.h"
#include "app/translation/dlg_transl.h"

#include <QDialog>
#include <QLineEdit>
#include <memory>

namespace {

const std::string kPageTaskKey = "_PageTask";
constexpr std::int32_t kSolutionNameHint = 24;
constexpr std::int32_t kSectionNameHint = 27;

// A form's texts from the language, then whatever it shows that the
// language lacks back into it.
void SwitchTexts(LangText& lang, TextOwner& texts) { lang.ApplyForm(texts).CollectForm(texts); }

void SwitchTexts(LangText& lang, GridMng* table)
{
    if (table) lang.ApplyTable(*table).CollectTable(*table);
}

void SwitchTexts(LangText& lang, const TLanguageWindow& window)
{
    if (window.window && window.texts) SwitchTexts(lang, *window.texts);
}

constexpr const char* kDefaultCaptionProperty = "defaultCaptionHint";
constexpr std::int32_t kReportNameHint = 26;

}  // namespace

void MarkDefaultCaption(QObject* page, int hint)
{
    if (page) page->setProperty(kDefaultCaptionProperty, hint);
}

int DefaultCaptionHint(const QObject* page) { return page ? page->property(kDefaultCaptionProperty).toInt() : 0; }

bool IsMadeName(const LangMulti& langs, int hint, const std::string& name)
{
    if (name.empty()) return false;
    if (const char* builtin = DefaultHintText(hint); builtin && name == builtin) return true;
    const std::string key = NumberedKey(hint);
    for (const LangText& lang : langs) {
        const TextContainer* hints = lang.others.Find("hints");
        const TextElement* element = hints ? hints->Find(key) : nullptr;
        if (element && element->name == name) return true;
    }
    return false;
}

void TMainForm::RouteLanguageEvents()
{
    actTextEdit->OnExecute = [this](TAction* sender) { actTextEditExecute(sender); };
}

void TMainForm::BuildLanguageMenu()
{
    // Built once at start; anything there is left from an earlier store.
    mitmLang->Clear();
    for (std::size_t i = 0; i < langs.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        menuMain->BeginUpdate();
        auto* item = new TMenuItem(mitmLang);
        item->SetCaption(TGridView::ScreenText(langs.GetLanguageName(index)));
        item->OnClick = [this](TMenuItem* sender) { langMenuClick(sender); };
        item->SetChecked(index == langs.current);
        mitmLang->Add(item);
        menuMain->EndUpdate();
    }
}

void TMainForm::langMenuClick(QObject* sender)
{
    undoLock = true;
    try {
        if (ChooseLanguage(sender)) ApplyLanguage();
    } catch (...) {
        // The windows reached so far show the new language, the rest the
        // old one; nothing is told.
    }
    undoLock = false;
}

bool TMainForm::ChooseLanguage(QObject* sender)
{
    const int count = mitmLang->Count();
    if (!sender) {
        for (int i = 0; i < count; ++i) mitmLang->Items(i)->SetChecked(i == langs.current);
        return true;
    }
    // Only an item of the language menu names a language by its place.
    auto* item = dynamic_cast<TMenuItem*>(sender);
    if (!item || item->Parent() != mitmLang) return false;
    const int index = item->MenuIndex();
    if (index == langs.current) return false;
    if (langs.current >= 0 && langs.current < count) mitmLang->Items(langs.current)->SetChecked(false);
    if (index >= 0 && static_cast<std::size_t>(index) < langs.size()) langs.current = index;
    if (langs.current >= 0 && langs.current < count) mitmLang->Items(langs.current)->SetChecked(true);
    return true;
}

void TMainForm::ApplyLanguage()
{
    LangText* current = CurrentLanguage(langs);
    if (!current) return;
    LangText& lang = *current;
    // The numbered texts a language lacks would read as empty (the solution
    // name, the containers' names): their English defaults enter it first,
    // as they entered the language of the start.
    RegisterGridTexts();
    RegisterFileTypeTexts();
    RegisterAlertTexts(lang);
    RegisterLogTexts(lang);
    RegisterTemplateNames(lang);
    // Qt's own dialogs follow as well.
    InstallQtTranslations(lang.code);

    lang.ApplyUndoRedo(undoRedo).CollectUndoRedo(undoRedo);
    SwitchTexts(lang, textComponents);

    // The task page is the window's own, done above.
    for (int i = 1; i < pagerMain->PageCount(); ++i) {
        TPagerPage* page = pagerMain->Pages(i);
        const int hint = DefaultCaptionHint(page);
        if (TFrameSol* frame = FindFrameSol(page)) {
            if (hint > 0) {
                const std::string name = GetHintText(hint);
                page->SetCaption(TGridView::ScreenText(name));
                // Saved now, the document holds the name of this language.
                if (frame->solution && frame->solution->task) frame->solution->task->SetName(name);
            }
            SwitchTexts(lang, frame->textComponents);
            frame->Refresh();
        }
        if (TFrameRep* frame = FindFrameRep(page)) {
            // The report keeps the default template's name of the new
            // language: its page, its tree's root and its next build say it.
            if (hint == kReportNameHint && frame->report) {
                frame->report->name = GetHintText(hint);
                frame->UpdateCaptions();
            }
            SwitchTexts(lang, frame->textComponents);
            frame->ReloadTemplate();
        }
    }

    // The result pages offer the new language's templates, each read from
    // its own file.
    BuildReportTemplateMenu();

    SwitchTexts(lang, textEditor);
    if (DlgReport) SwitchTexts(lang, DlgReport->textComponents);
    SwitchTexts(lang, ManagerOf(gridItm));
    SwitchTexts(lang, ManagerOf(gridVeh));
    SwitchTexts(lang, ManagerOf(gridAlg));
    // The result pages' rest grids take their titles from the task grids'
    // columns, which only now speak the new language.
    for (int i = 1; i < pagerMain->PageCount(); ++i)
        if (TFrameSol* frame = FindFrameSol(pagerMain->Pages(i))) frame->ShowSwitchedTexts();
    if (AlertSetForm) SwitchTexts(lang, AlertSetForm->textComponents);
    if (AlertForm) SwitchTexts(lang, AlertForm->textComponents);
    if (ExampForm) SwitchTexts(lang, ExampForm->textComponents);
    if (helpForm) SwitchTexts(lang, helpForm->textComponents);
    if (SoapForm) SoapForm->ApplyLanguage();

    if (ExampForm) ExampForm->LoadPage();

    edtSolName->setText(TGridView::ScreenText(GetHintText(kSolutionNameHint)));
    TRegistry registry;
    const QString key = QString::fromLatin1(TRegistry::kProductKey) + QStringLiteral("\\Text-") +
                        QString::fromStdString(langs.GetCurrentCode());
    if (registry.OpenKey(key, true)) {
        if (const auto name = registry.ReadString(QStringLiteral("SolutionName"))) edtSolName->setText(*name);
        registry.CloseKey();
    }
}

void TMainForm::actTextEditExecute(QObject* /*sender*/)
{
    // The program's start does not make the editor: it comes on first use.
    if (!textEditor.window) {
        auto* editor = new TDlgTransl(langs, std::make_unique<ImageListHelpImages>(ilistMain), this);
        editor->helpOrder = TaskTableHelpOrder();
        textEditor = {editor, &editor->textComponents};
    }
    if (auto* editor = dynamic_cast<TDlgTransl*>(textEditor.window.data())) {
        editor->Execute();
    } else if (textEditor.window) {
        ShowModal(*textEditor.window);
    }
    // The edited texts of the current language reach every window.
    langMenuClick(nullptr);
}

void TMainForm::CollectTexts(TextContainer& container)
{
    TextElement element;
    element.charset = container.charset;
    if (const TextElement* stored = container.Find(kPageTaskKey)) element = *stored;
    element.name = TGridView::EngineText(pageTask->Caption());
    element.desc = TGridView::EngineText(pageTask->Hint());
    container[kPageTaskKey] = element;
    if (container.name.empty()) container.name = GetHintText(kSectionNameHint);
}

void TMainForm::ApplyTexts(TextContainer& container)
{
    // Qt draws Unicode, so the character set is only recorded on the
    // controls; their fonts and the menus' system font stay as they are.
    const std::uint8_t charset = container.charset;
    std::vector<QObject*> controls = {treeDB, hintMain, menuMain};
    for (TCaptionPanel* panel : {pnlDB, pnlTaskAlg, pnlTaskVeh, pnlTaskPal, pnlTaskItm})
        controls.push_back(panel->CaptionLabel());
    for (TGridView* grid : {gridAlg, gridVeh, gridPal, gridItm}) controls.push_back(grid);
    for (QObject* control : controls)
        if (control) ::SetFontCharset(control, charset);

    const TextElement* element = container.Find(kPageTaskKey);
    if (!element) return;
    pageTask->SetCaption(TGridView::ScreenText(element->name));
    pageTask->SetHint(TGridView::ScreenText(element->desc));
    if (container.name.empty()) container.name = GetHintText(kSectionNameHint);
}
