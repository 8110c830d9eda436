/*
 * Chooses the help folder of the current language, the user's own before the shipped one, and
 * builds the address of a context page inside such a folder.
 */
#include "app/help/context_help.h"

#include "app/lang/lang.h"

#include <QFile>
#include <QFileInfo>

namespace {

const TextSection* SectionByName(const LangText& lang, const std::string& name)
{
    if (name == "forms") return &lang.forms;
    if (name == "tables") return &lang.tables;
    if (name == "others") return &lang.others;
    if (name == "rep_hints") return &lang.rep_hints;
    return nullptr;
}

}  // namespace

std::string GetHelpFileName(const LangMulti& langs)
{
    const std::string code = langs.GetCurrentCode();
    const std::string own = LangMulti::UserHelpFolder() + "/" + code;
    // The user's folder is also the answer when neither folder has a start page, so a returned
    // path does not prove that help exists there.
    if (HelpFileExists(own) || langs.baseFolder.empty()) return own;
    const std::string shipped = ShippedHelpFolderOf(langs.baseFolder, code);
    return HelpFileExists(shipped) ? shipped : own;
}

std::string ShippedHelpFolderOf(const std::string& base, const std::string& code) { return base + "/" + code + "/help"; }

bool HelpFileExists(const std::string& folder)
{
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(folder + "/" + kHelpStartPage))).isFile();
}

std::string GetContextPage(const LangMulti& langs, const std::string& section, const std::string& key,
                           const std::string& anchor)
{
    const std::string page = "/context/" + section + "/" + key + ".htm";
    // Without an anchor neither section nor key is checked; "forms" and "X" give
    // "/context/forms/X.htm". With one, an unknown language, section, container or element gives
    // "".
    if (anchor.empty()) return page;
    const LangText* lang = langs.FindLanguage(langs.GetCurrentCode());
    if (!lang) return {};
    const TextSection* texts = SectionByName(*lang, section);
    if (!texts) return {};
    const TextContainer* container = texts->Find(key);
    if (!container || !container->Find(anchor)) return {};
    return page + "#" + anchor;
}
