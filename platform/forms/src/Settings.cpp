/*
 * Reads and writes the per-user settings as texts, wrapping each access in a QSettings group named
 * after the section.
 */
#include "forms/Settings.h"

#include <QStringList>
#include <QVariant>

namespace forms {

Settings::Settings()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tallybook"),
                QStringLiteral("Tallybook")) {}

std::optional<QString> Settings::value(const QString& section, const QString& key) const {
    // The group is a state of the shared QSettings object, so it must be closed again, or the next
    // section would nest inside this one.
    settings_.beginGroup(section);
    QVariant v = settings_.value(key);
    settings_.endGroup();
    // Only a missing key gives an invalid variant; a stored empty text comes back as an empty
    // string.
    if (!v.isValid()) return std::nullopt;
    // An unquoted comma in a hand-edited file makes the value a list.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

void Settings::setValue(const QString& section, const QString& key, const QString& text) {
    settings_.beginGroup(section);
    settings_.setValue(key, text);
    settings_.endGroup();
}

bool Settings::sync() {
    settings_.sync();
    return settings_.status() == QSettings::NoError;
}

}  // namespace forms
