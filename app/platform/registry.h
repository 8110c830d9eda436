#pragma once
// The user's settings as the program kept them in the registry: keys
// written as registry paths ("\Software\quadrova-solo\Location"), 32-bit
// integers, booleans (stored as 0 and 1) and strings. Stored in an INI file
// of QSettings in the user's config folder, which is read and written only
// as a whole, each in one step. Each value carries its type, and a value
// read as another type than it was written counts as absent.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

class QSettings;

class TRegistry {
public:
    static constexpr const char* kOrganisation = "quadrova-solo";
    static constexpr const char* kProductKey = "\\Software\\quadrova-solo";

    TRegistry();
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // A path starting with "\" is absolute, any other is below the current
    // key. Without canCreate a missing key is not opened and nothing is made.
    bool OpenKey(const QString& key, bool canCreate);
    void CloseKey();
    QString CurrentPath() const { return current_; }
    bool KeyExists(const QString& key) const;
    // The subkeys of the current key, sorted by name.
    QStringList GetKeyNames() const;

    bool ValueExists(const QString& name) const;
    std::optional<std::int32_t> ReadInteger(const QString& name) const;
    // Any non-zero integer reads true.
    std::optional<bool> ReadBool(const QString& name) const;
    std::optional<QString> ReadString(const QString& name) const;
    void WriteInteger(const QString& name, std::int32_t value);
    void WriteBool(const QString& name, bool value);
    void WriteString(const QString& name, const QString& value);
    bool DeleteValue(const QString& name);

    // The file that holds the settings: the user's, or this run's own where
    // the user's is no regular file within its bound.
    QString FileName() const;

private:
    QString Resolve(const QString& key) const;
    std::optional<QString> Raw(const QString& name, const QString& tag) const;
    void Write(const QString& name, const QString& stored);

    // What was written goes into the file; at CloseKey and at the end.
    void Sync();

    // Set while settings_ is made: declared first.
    bool userBacked_ = false;
    std::unique_ptr<QSettings> settings_;
    QString current_;
};
