/*
 * Holds the list of languages and which one is current. FindBaseFolder looks for the folder beside
 * the program, LoadLanguages fills the list from its subfolders and picks the remembered code, and
 * only then is the owner asked to build its menu. SaveLanguages goes the other way, writing edited
 * texts and storing the current code in the settings. Paths and codes are kept as bytes in the
 * file name encoding, converted from and to Qt strings at the edges.
 */
#include "app/lang/lang.h"

#include <QFile>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "io/cp1251.h"
#include "app/platform/folders.h"
#include "app/platform/registry.h"

namespace fs = std::filesystem;

namespace {

const QString kLangValue = QStringLiteral("lang");
const char* const kBuiltInCode = "en";

std::string FromQt(const QString& path) { return QFile::encodeName(path).toStdString(); }

// What the settings remember; a value that cannot be read counts as missing.
std::optional<std::string> RememberedCode()
{
    TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(TRegistry::kProductKey), true)) return std::nullopt;
    const std::optional<QString> code = registry.ReadString(kLangValue);
    registry.CloseKey();
    if (!code) return std::nullopt;
    // Undoes the decodeName of RememberCode, so the result compares equal to a code taken from a
    // folder name.
    return FromQt(*code);
}

// A failed write is ignored: the next start falls back to the first language.
void RememberCode(const std::string& code)
{
    TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(TRegistry::kProductKey), true)) return;
    registry.WriteString(kLangValue, QFile::decodeName(code.c_str()));
    registry.CloseKey();
}

bool IsFile(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Letter case ignored first, then the bytes: the same order on every machine.
bool FolderOrder(const std::string& a, const std::string& b)
{
    // Compared as unsigned, so bytes above 127 sort after the ASCII letters whether or not char is
    // signed.
    const auto lower = [](char x, char y) {
        return static_cast<unsigned char>(AsciiLower(x)) < static_cast<unsigned char>(AsciiLower(y));
    };
    // "de" comes before "EN", as case is ignored. "EN" and "en" tie in both tests and fall through
    // to the byte comparison, which puts "EN" first; without it their order would be left to the
    // sort.
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lower)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lower)) return false;
    return a < b;
}

// The language folders of the base folder; version-control folders are not
// languages.
std::vector<std::string> LanguageFolders(const std::string& folder)
{
    std::vector<std::string> names;
    if (folder.empty()) return names;
    std::error_code error;
    // The directory hands out its entries in no set order, hence the sort below. An unreadable
    // folder yields an empty list rather than an exception.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (!it->is_directory(kind)) continue;
        const std::string name = it->path().filename().string();
        if (name == "." || name == ".." || name == "CVS" || name == ".svn") continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), FolderOrder);
    return names;
}

}  // namespace

void LangMulti::FindBaseFolder() { FindBaseFolder(FromQt(ProgramFolder())); }

void LangMulti::FindBaseFolder(const std::string& programFolder)
{
    // Without a program folder the candidates would lie at the root.
    if (!programFolder.empty()) {
        // The first match wins, so the order matters when several of these folders exist. With no
        // match baseFolder keeps the value it had.
        for (const char* candidate : {"/resources/lang", "/res", "/lang", "/../lang", "/../../lang"}) {
            const std::string folder = programFolder + candidate;
            if (IsFile(folder + "/default.lng")) {
                baseFolder = folder;
                break;
            }
        }
    }
    LoadLanguages(baseFolder);
    // Called after loading because the menu is built from the list; the test is needed because
    // calling an empty std::function throws.
    if (OnBuildLanguageMenu) OnBuildLanguageMenu();
}

void LangMulti::LoadLanguages(const std::string& folder)
{
    const std::optional<std::string> remembered = RememberedCode();
    // The list is rebuilt from here, so pointers that FindLanguage gave out earlier are no longer
    // valid.
    clear();
    const std::string userFolder = UserLanguageFolder();
    for (const std::string& code : LanguageFolders(folder)) {
        LangText& lang = emplace_back(code);
        // The result is not needed: a language whose files do not load still stays in the list,
        // shown under its code.
        lang.Load(folder + "/" + code, userFolder + "/" + code);
        if (lang.name.empty()) lang.name = lang.code;
        if (remembered && lang.code == *remembered) current = static_cast<std::int32_t>(size() - 1);
    }
    if (empty()) {
        // The collectors fill it from the built-in texts; edits of it are
        // saved in the user's folder and read back from there.
        LangText& lang = emplace_back(kBuiltInCode);
        lang.Load(std::string(), userFolder + "/" + kBuiltInCode);
        if (lang.name.empty()) lang.name = lang.code;
    }
    // A code that was not found leaves current at its old value, which may lie past the new list:
    // 3 with two languages becomes 0. The list holds at least the built-in entry here, so 0 is
    // valid.
    if (current < 0 || static_cast<std::size_t>(current) >= size()) current = 0;
}

void LangMulti::SaveLanguages(const std::string& folder)
{
    if (modified)
        for (LangText& lang : *this) lang.Save(folder + "/" + lang.code);
    // The choice is remembered even when no text was edited.
    RememberCode(GetCurrentCode());
}

void LangMulti::SaveCurrentLanguage() { SaveLanguages(UserLanguageFolder()); }

std::string LangMulti::GetCurrentCode() const
{
    if (current < 0 || static_cast<std::size_t>(current) >= size()) return std::string();
    return (*this)[static_cast<std::size_t>(current)].code;
}

// The pointer leads into the vector itself, so it holds only until the list grows or is loaded
// again.
LangText* LangMulti::FindLanguage(std::string_view code)
{
    auto it = std::find_if(begin(), end(), [&](const LangText& lang) { return lang.code == code; });
    return it == end() ? nullptr : &*it;
}

const LangText* LangMulti::FindLanguage(std::string_view code) const
{
    auto it = std::find_if(begin(), end(), [&](const LangText& lang) { return lang.code == code; });
    return it == end() ? nullptr : &*it;
}

std::string LangMulti::GetLanguageName(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= size()) return std::string();
    return (*this)[static_cast<std::size_t>(index)].name;
}

std::string LangMulti::ToUtf8(std::string_view text) { return KESL::Cp1251ToUtf8(text); }

std::string LangMulti::FromUtf8(std::string_view text) { return KESL::Utf8ToCp1251(text); }

std::string LangMulti::UserLanguageFolder() { return FromQt(UserDataFolder()) + "/lang"; }
