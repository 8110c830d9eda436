#include "app/platform/folders.h"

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
