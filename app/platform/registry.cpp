#include "app/platform/registry.h"

#include "app/platform/folders.h"
#include "app/platform/user_files.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// An empty key still exists in the registry; a value of this name, which no
// registry value name takes, stands for it in the INI file.
const QString kKeyMark = QStringLiteral("(key)");
const QString kDword = QStringLiteral("dword:");
const QString kString = QStringLiteral("sz:");

QString GroupOf(const QString& path)
{
    QString group = path;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.startsWith(QLatin1Char('/'))) group.remove(0, 1);
    return group;
}

// QSettings opens its file itself, and would wait on a FIFO there for a
// writer (or, saving, for a reader). Unless the user's file is a regular
// file within its bound, or none yet, the settings of this run are kept in
// a file of its own that nothing else sees and that goes with the run.
std::unique_ptr<QSettings> OpenSettings()
{
    const QString organisation = QString::fromLatin1(TRegistry::kOrganisation);
    const QString own = UserConfigFolder() + QLatin1Char('/') + organisation + QStringLiteral(".ini");
    const KESL::PlainFile kind = CheckUserFile(QFile::encodeName(own).toStdString(), kSettingsFileBound);
    if (kind == KESL::PlainFile::Ok || kind == KESL::PlainFile::Missing)
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organisation, organisation);
    static QTemporaryDir aside;
    return std::make_unique<QSettings>(aside.filePath(organisation + QStringLiteral(".ini")), QSettings::IniFormat);
}

}  // namespace

TRegistry::TRegistry() : settings_(OpenSettings()) {}

TRegistry::~TRegistry() = default;

QString TRegistry::Resolve(const QString& key) const
{
    QStringList parts;
    if (!key.startsWith(QLatin1Char('\\'))) parts = current_.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    parts += key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return QLatin1Char('\\') + parts.join(QLatin1Char('\\'));
}

bool TRegistry::KeyExists(const QString& key) const
{
    const QString group = GroupOf(Resolve(key));
    if (group.isEmpty()) return true;
    return settings_->contains(group + QLatin1Char('/') + kKeyMark);
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    const QString path = Resolve(key);
    if (!KeyExists(path)) {
        if (!canCreate) return false;
        // Like the registry, creating a key creates the keys above it.
        QString group;
        for (const QString& part : GroupOf(path).split(QLatin1Char('/'))) {
            group += (group.isEmpty() ? QString() : QStringLiteral("/")) + part;
            settings_->setValue(group + QLatin1Char('/') + kKeyMark, QString());
        }
    }
    current_ = path;
    return true;
}

void TRegistry::CloseKey()
{
    settings_->sync();
    current_.clear();
}

QStringList TRegistry::GetKeyNames() const
{
    settings_->beginGroup(GroupOf(current_));
    QStringList names = settings_->childGroups();
    settings_->endGroup();
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<QString> TRegistry::Raw(const QString& name, const QString& tag) const
{
    const QString key = GroupOf(current_) + QLatin1Char('/') + name;
    if (name == kKeyMark || !settings_->contains(key)) return std::nullopt;
    const QString stored = settings_->value(key).toString();
    if (!stored.startsWith(tag)) return std::nullopt;
    return stored.mid(tag.size());
}

bool TRegistry::ValueExists(const QString& name) const
{
    return name != kKeyMark && settings_->contains(GroupOf(current_) + QLatin1Char('/') + name);
}

std::optional<std::int32_t> TRegistry::ReadInteger(const QString& name) const
{
    const std::optional<QString> raw = Raw(name, kDword);
    if (!raw) return std::nullopt;
    bool ok = false;
    const std::int32_t value = raw->toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<bool> TRegistry::ReadBool(const QString& name) const
{
    const std::optional<std::int32_t> value = ReadInteger(name);
    if (!value) return std::nullopt;
    return *value != 0;
}

std::optional<QString> TRegistry::ReadString(const QString& name) const
{
    return Raw(name, kString);
}

void TRegistry::Write(const QString& name, const QString& stored)
{
    if (name == kKeyMark) return;
    settings_->setValue(GroupOf(current_) + QLatin1Char('/') + name, stored);
}

void TRegistry::WriteInteger(const QString& name, std::int32_t value) { Write(name, kDword + QString::number(value)); }
void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }
void TRegistry::WriteString(const QString& name, const QString& value) { Write(name, kString + value); }

bool TRegistry::DeleteValue(const QString& name)
{
    if (!ValueExists(name)) return false;
    settings_->remove(GroupOf(current_) + QLatin1Char('/') + name);
    return true;
}

QString TRegistry::FileName() const { return settings_->fileName(); }
