#pragma once
// The per-user settings store: $XDG_CONFIG_HOME/Tallybook/Tallybook.ini
// (default ~/.config), UTF-8, one [section] per group, every value a text.

#include <QSettings>
#include <QString>
#include <optional>

namespace forms {

// One open view of the store. Writes are cached until sync() or the
// destruction of the object; another Settings object on the same file sees
// them at once (Qt shares the file's state inside the process).
class Settings {
public:
    Settings();  // QSettings(IniFormat, UserScope, "Tallybook", "Tallybook")

    // The stored text of `key` in `section`; nullopt when the key is
    // missing. A hand-edited value holding an unquoted comma reads back as
    // its parts joined with ",".
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Stores `text` as a text (never as a typed value: a Boolean would be
    // written "true").
    void setValue(const QString& section, const QString& key, const QString& text);

    // Writes the cached changes to the file. True on success; false when the
    // file could not be written (the reason is in status()).
    bool sync();
    QSettings::Status status() const { return settings_.status(); }

    // The file behind the store.
    QString fileName() const { return settings_.fileName(); }

private:
    mutable QSettings settings_;
};

}  // namespace forms
