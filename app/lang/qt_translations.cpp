#include "app/lang/qt_translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {

// The one installed; the application keeps only a pointer to it.
std::unique_ptr<QTranslator>& Installed()
{
    static std::unique_ptr<QTranslator> installed;
    return installed;
}

}  // namespace

std::string QtTranslationsFolder()
{
    return QFile::encodeName(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).toStdString();
}

bool InstallQtTranslations(const std::string& code)
{
    std::unique_ptr<QTranslator>& installed = Installed();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (code.empty() || !QCoreApplication::instance()) return false;
    auto translator = std::make_unique<QTranslator>();
    // "qtbase" holds the texts of the widgets' and the printing's dialogs.
    const QString name = QStringLiteral("qtbase_") + QString::fromLatin1(code.c_str());
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}
