#pragma once
// The text constants editor: the texts of any two languages side by side in
// a tree of sections, containers and elements. Every edit goes into the
// store at once; nothing here writes a file.
#include <QDialog>
#include <memory>
#include <string>

#include "app/lang/form_texts.h"
#include "app/lang/help_builder.h"
#include "app/translation/component_registry.h"

class LangMulti;
class LangText;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;
class THtmlTreeNode;
class THtmlTreeView;

// Lookups in the store. A code names the first language with that code; a
// section name is one of "forms", "tables", "others", "rep_hints".
TextSection* LangSection(LangText& lang, const std::string& section);
// The container, inserted empty when missing; null for an unknown code or
// section.
TextContainer* GetLangContainer(LangMulti& langs, const char* code, const std::string& section,
                                const std::string& key);
// The element, inserted (with its container) when missing.
TextElement* GetLangElement(LangMulti& langs, const char* code, const std::string& section,
                            const std::string& container, const std::string& key);
// Every element checked; an empty container is.
bool IsContainerChecked(const TextContainer& container);
void SetSectionChecked(TextSection& section, bool check);
void SetContainerChecked(TextContainer& container, bool check);
// Checked in every language (so also with none); these create nothing.
bool IsSectionCheckedInAll(const LangMulti& langs, const std::string& section);
bool IsContainerCheckedInAll(const LangMulti& langs, const std::string& section, const std::string& key);
bool IsElementCheckedInAll(const LangMulti& langs, const std::string& section, const std::string& container,
                           const std::string& key);

// A memo's text and the stored one: lines split and join at LF only, and a
// CR shows as a visible mark, since the memo would take it for a line break.
QString MemoShownText(const std::string& stored);
std::string MemoStoredText(const QString& shown);

class TDlgTransl : public QDialog, public TextHooks {
public:
    // The languages are borrowed and must outlive the editor; the pictures
    // for the help may be null (a help without pictures).
    TDlgTransl(LangMulti& langs, std::unique_ptr<const HelpImages> images, QWidget* owner = nullptr);
    ~TDlgTransl() override;

    // Components.
    THtmlTreeView* treeLang;
    QFrame* pnlLangL;
    QFrame* pnlLangR;
    QComboBox* comboLangL;
    QComboBox* comboLangR;
    QLineEdit* editLangNameL;
    QLineEdit* editLangNameR;
    QPlainTextEdit* memoLangDescL;
    QPlainTextEdit* memoLangDescR;
    QPlainTextEdit* memoLangHelpL;
    QPlainTextEdit* memoLangHelpR;
    QLineEdit* editLangAMinL;
    QLineEdit* editLangAMinR;
    QLineEdit* editLangAMaxL;
    QLineEdit* editLangAMaxR;
    QCheckBox* chkLangL;
    QCheckBox* chkLangR;
    QFrame* pnlGenerateHelp;
    QLineEdit* editGeneratePath;
    QPushButton* butGenerateHelp;
    QPushButton* butOK;
    // The components the language texts reach, in design order.
    TComponentRegistry textComponents{this, this};
    // The order the help lists the tables' columns in, given by the window
    // that knows the grids.
    HelpTableOrder helpOrder;

    // FormShow, then the window through the modal seam; its modal result.
    int Execute();

    void FormShow();
    void butOKClick();
    void treeLangChange(THtmlTreeNode* node);
    void comboLangChange(QComboBox* box);
    void chkLangClick(QCheckBox* box);
    void treeLangCheckBoxClick(THtmlTreeNode* node, bool state);
    void butGenerateHelpClick();
    // The change handler of the ten text controls of the panels.
    void editLangChange(QObject* sender);

    void CollectTexts(TextContainer& container) override;
    void ApplyTexts(TextContainer& container) override;

    void BuildTree(LangText& left, LangText& right);
    void AddContainerNodes(THtmlTreeNode* node, const TextSection& right, const TextSection& left);
    void AddElementNodes(THtmlTreeNode* node, const TextContainer& right, const TextContainer& left);
    // pnlLangL stands for the left side, any other panel for the right.
    TextContainer* GetPanelContainer(QTreeWidgetItem* node, QWidget* panel);
    TextElement* GetPanelElement(QTreeWidgetItem* node, QWidget* panel);
    void FillPanel(QTreeWidgetItem* node, QWidget* panel);
    void RefreshNodeCheck(QTreeWidgetItem* node, bool up, bool down);

    // The key a node stands for: a section name, a container or element key.
    static std::string NodeKey(const QTreeWidgetItem* node);
    static int NodeLevel(const QTreeWidgetItem* node);

private:
    THtmlTreeNode* AddKeyNode(THtmlTreeNode* parent, const std::string& key, bool checked);
    std::string PanelCode(QWidget* panel) const;

    LangMulti& langs_;
    std::unique_ptr<const HelpImages> images_;
};

// The one text constants editor while it exists.
extern TDlgTransl* DlgTransl;
