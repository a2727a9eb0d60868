#pragma once
// The user's preferences: keys, defaults, conversions, and the settings
// section "Preferences" of application "Tallybook".

#include <QString>
#include <cstdint>
#include <optional>

#include "stock/Numbers.h"

namespace tb {

// The preference values. A default-constructed object holds the defaults of
// a fresh installation.
struct Preferences {
    std::int16_t Baud_Rate = 0;          // 0 = 115200, 1 = 38400, 2 = 19200 bit/s
    std::int16_t Com_Port = 1;           // serial port of the infrared cradle
    std::int32_t Max_History_Size = 100; // History rows kept at exit, and shown
    bool Product_Found = false;
    bool Filter_Search = false;
    QString Scanner;                     // "Norvik Kv20" or "Symbol Palm"
    QString ReportPrinter;
    QString BarcodePrinter;
    QString LabelFormat;                 // "<folder> - <template name>"
    bool Print_On_Scan = false;
    QString Database_File;               // "" = "Inventory.MDB" in the program folder
};

inline const QString Preferences_Section = QStringLiteral("Preferences");

// Reads every key once into Common() (missing or unreadable: the default).
void Load_Preferences();
// Writes every key from Common(), changed or not, then writes the file. A
// file that cannot be written goes to Log_Error ("Save_Preferences") and
// gives false.
bool Save_Preferences();

// The stored text of `key`, or `defaultValue` when the key is missing.
QString Get_Preference(const QString& section, const QString& key, const QString& defaultValue);
// Stores one text and writes the file; false (logged) when it cannot be written.
bool Save_Preference(const QString& section, const QString& key, const QString& value);

// The conversions of stored texts: whole numbers through
// Whole_Number_From_Text (stock/Numbers.h), and booleans. A number other
// than 0 is true, 0 false; "true" and "false" in any case are accepted;
// nullopt for anything else.
std::optional<bool> Boolean_From_Text(const QString& text);
// "1" or "0".
inline QString Boolean_To_Text(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace tb
