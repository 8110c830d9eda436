#include "app/platform/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace {
const QString kProduct = QStringLiteral("/quadrova-solo");
}

QString ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return QString::fromStdString(exe.parent_path().string());
}

QString UserConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + kProduct;
}

QString UserDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + kProduct;
}

QString UserDocumentsFolder()
{
    // A fresh account (a server, a container) has none yet: made as a
    // desktop makes it at the first login, so that a first Save lands.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents)) return documents;
    return QDir::homePath();
}

bool InsideProgramFolder(const QString& path)
{
    const QString program = ProgramFolder();
    if (program.isEmpty() || path.isEmpty()) return false;
    auto inside = [](const QString& file, const QString& folder) {
        return !folder.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
    };
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (inside(absolute, QDir::cleanPath(program))) return true;
    const QString real = QFileInfo(absolute).canonicalFilePath();
    if (real.isEmpty()) return false;
    if (inside(real, QFileInfo(program).canonicalFilePath())) return true;
    // The program's resources may be links to folders elsewhere (the
    // build tree links them into the sources).
    const QFileInfoList entries = QDir(program).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (!entry.isSymLink()) continue;
        const QString target = entry.canonicalFilePath();
        if (!target.isEmpty() && (real == target || inside(real, target))) return true;
    }
    return false;
}
