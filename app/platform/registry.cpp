#include "app/platform/registry.h"

#include "app/platform/folders.h"
#include "app/platform/user_files.h"

#include "io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <string>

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

// QSettings opens its file itself, by path and without a bound, waits on a
// FIFO there, and waits for ever on a lock file it cannot read. So it works
// on a shadow of the user's file that only this process sees: the user's
// file is read into the shadow in one step by the bounded reader whenever
// it changed, and what QSettings writes into the shadow is written back
// into it in one replacement, under the lock file when that is a regular
// file or none. A user's file that is no regular file within its bound is
// not the user's settings: this run keeps its settings in a file of its own
// that goes with the run.
struct Shadow {
    std::mutex mutex;
    std::unique_ptr<QTemporaryDir> folder;
    QString path;
    // The user's file as the shadow last took it or gave it back.
    std::string seen;
    bool made = false;
    // Each new content gets a time of its own, so that QSettings, which
    // tells a changed file by its size and time, always sees the change.
    std::int64_t stamp = 1000000000;
};

Shadow& TheShadow()
{
    static Shadow shadow;
    return shadow;
}

std::string UserSettingsPath()
{
    const QString organisation = QString::fromLatin1(TRegistry::kOrganisation);
    return QFile::encodeName(UserConfigFolder() + QLatin1Char('/') + organisation + QStringLiteral(".ini"))
        .toStdString();
}

// Shadow's mutex held.
void TakeIntoShadow(Shadow& shadow, const std::string& bytes)
{
    if (!shadow.folder) {
        shadow.folder = std::make_unique<QTemporaryDir>();
        shadow.path = shadow.folder->filePath(QString::fromLatin1(TRegistry::kOrganisation) + QStringLiteral(".ini"));
    }
    const std::string path = QFile::encodeName(shadow.path).toStdString();
    KESL::ReplaceFile(path, bytes);
    const struct timespec times[2] = {{static_cast<time_t>(shadow.stamp), 0}, {static_cast<time_t>(shadow.stamp), 0}};
    ++shadow.stamp;
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    shadow.seen = bytes;
    shadow.made = true;
}

// The lock of the user's settings while they are written back: taken only
// when the lock file is a regular file or none, and not waited on for
// long; otherwise the settings are written without it, as the log says.
class SettingsLock {
public:
    explicit SettingsLock(const std::string& settings) : path_(settings + ".lock")
    {
        struct stat st{};
        if (lstat(path_.c_str(), &st) == 0 ? !S_ISREG(st.st_mode) : errno != ENOENT) {
            LogUnlockedSettings(path_);
            return;
        }
        lock_ = std::make_unique<QLockFile>(QFile::decodeName(QByteArray::fromStdString(path_)));
        if (!lock_->tryLock(kWaitMs)) {
            lock_.reset();
            LogUnlockedSettings(path_);
        }
    }
    ~SettingsLock()
    {
        if (lock_) lock_->unlock();
    }
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

private:
    // Another run of the program holds it for a moment at most.
    static constexpr int kWaitMs = 10000;
    std::string path_;
    std::unique_ptr<QLockFile> lock_;
};

std::unique_ptr<QSettings> OpenSettings(bool& userBacked)
{
    std::string bytes;
    const KESL::PlainFile kind = ReadUserFile(UserSettingsPath(), kSettingsFileBound, bytes);
    userBacked = kind == KESL::PlainFile::Ok || kind == KESL::PlainFile::Missing;
    if (userBacked) {
        Shadow& shadow = TheShadow();
        const std::lock_guard<std::mutex> lock(shadow.mutex);
        if (!shadow.made || bytes != shadow.seen) TakeIntoShadow(shadow, bytes);
        return std::make_unique<QSettings>(shadow.path, QSettings::IniFormat);
    }
    static QTemporaryDir aside;
    return std::make_unique<QSettings>(aside.filePath(QString::fromLatin1(TRegistry::kOrganisation) +
                                                      QStringLiteral(".ini")),
                                       QSettings::IniFormat);
}

}  // namespace

TRegistry::TRegistry() : settings_(OpenSettings(userBacked_)) {}

TRegistry::~TRegistry() { Sync(); }

void TRegistry::Sync()
{
    if (!userBacked_) {
        settings_->sync();
        return;
    }
    Shadow& shadow = TheShadow();
    const std::lock_guard<std::mutex> lock(shadow.mutex);
    const std::string user = UserSettingsPath();
    const SettingsLock userLock(user);
    // What another run wrote meanwhile is taken first; QSettings puts this
    // one's changes over it.
    std::string bytes;
    const KESL::PlainFile kind = ReadUserFile(user, kSettingsFileBound, bytes);
    const bool usable = kind == KESL::PlainFile::Ok || kind == KESL::PlainFile::Missing;
    if (usable && bytes != shadow.seen) TakeIntoShadow(shadow, bytes);
    settings_->sync();
    if (!usable) return;
    std::string mine;
    if (KESL::ReadPlainFile(QFile::encodeName(shadow.path).toStdString(), 4 * kSettingsFileBound, mine) !=
            KESL::PlainFile::Ok ||
        mine == shadow.seen)
        return;
    QDir().mkpath(UserConfigFolder());
    if (KESL::ReplaceFile(user, mine)) shadow.seen = mine;
}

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
    Sync();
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

QString TRegistry::FileName() const
{
    return userBacked_ ? QFile::decodeName(QByteArray::fromStdString(UserSettingsPath())) : settings_->fileName();
}
