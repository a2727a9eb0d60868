/*
 * Moves the preferences between the settings store and the shared object behind Common(). Two
 * tables pair each stored name with a pointer to its member, and To_Text and From_Text pick the
 * conversion from that member's type, so loading and saving are plain loops over the tables.
 * Load_Preferences replaces all values at once, and Save_Preferences writes the current ones back.
 * The two single-key functions work on the store and leave the shared values alone. A failed sync
 * is reported through Log_Error.
 */
#include "stock/Preferences.h"

#include <array>
#include <limits>
#include <variant>

#include "forms/Convert.h"
#include "forms/Settings.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Log_Error.h"
#include "stock/Numbers.h"

namespace tb {

namespace {

using Member = std::variant<std::int16_t Preferences::*, std::int32_t Preferences::*, bool Preferences::*,
                            QString Preferences::*>;

// A new preference needs a row in both tables: one found only in Load_Order would be read but not
// written back, and one found only in Save_Order would return to its default at each load.
struct Key {
    const char* name;
    Member member;
};

// The order of reading.
const std::array<Key, 11> Load_Order{{
    {"Baud_Rate", &Preferences::Baud_Rate},
    {"Com_Port", &Preferences::Com_Port},
    {"Max_History_Size", &Preferences::Max_History_Size},
    {"Product_Found", &Preferences::Product_Found},
    {"Filter_Search", &Preferences::Filter_Search},
    {"Scanner", &Preferences::Scanner},
    {"ReportPrinter", &Preferences::ReportPrinter},
    {"BarcodePrinter", &Preferences::BarcodePrinter},
    {"LabelFormat", &Preferences::LabelFormat},
    {"Print_On_Scan", &Preferences::Print_On_Scan},
    {"Database_File", &Preferences::Database_File},
}};

// The order of writing.
const std::array<Key, 11> Save_Order{{
    {"Baud_Rate", &Preferences::Baud_Rate},
    {"Com_Port", &Preferences::Com_Port},
    {"Max_History_Size", &Preferences::Max_History_Size},
    {"Product_Found", &Preferences::Product_Found},
    {"Filter_Search", &Preferences::Filter_Search},
    {"Print_On_Scan", &Preferences::Print_On_Scan},
    {"ReportPrinter", &Preferences::ReportPrinter},
    {"BarcodePrinter", &Preferences::BarcodePrinter},
    {"LabelFormat", &Preferences::LabelFormat},
    {"Scanner", &Preferences::Scanner},
    {"Database_File", &Preferences::Database_File},
}};

// Joins several lambdas into one visitor; std::visit compiles only if each alternative of the
// variant finds an overload.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

// The stored form of a preference value.
QString To_Text(const Preferences& p, const Member& m) {
    return std::visit(Overloaded{
                          [&](std::int16_t Preferences::*f) { return QString::number(p.*f); },
                          [&](std::int32_t Preferences::*f) { return QString::number(p.*f); },
                          [&](bool Preferences::*f) { return Boolean_To_Text(p.*f); },
                          [&](QString Preferences::*f) { return p.*f; },
                      },
                      m);
}

// Takes a stored text into the value; a text that does not convert leaves
// the default in place.
void From_Text(Preferences& p, const Member& m, const QString& text) {
    std::visit(Overloaded{
                   [&](std::int16_t Preferences::*f) {
                       // The bounds are those of int16_t because the cast below narrows: 40000
                       // must be refused, not wrapped to -25536.
                       if (auto n = Whole_Number_From_Text(text, std::numeric_limits<std::int16_t>::min(),
                                                           std::numeric_limits<std::int16_t>::max())) {
                           p.*f = static_cast<std::int16_t>(*n);
                       }
                   },
                   [&](std::int32_t Preferences::*f) {
                       if (auto n = Whole_Number_From_Text(text, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max())) {
                           p.*f = static_cast<std::int32_t>(*n);
                       }
                   },
                   [&](bool Preferences::*f) {
                       if (auto b = Boolean_From_Text(text)) p.*f = *b;
                   },
                   [&](QString Preferences::*f) { p.*f = text; },
               },
               m);
}

void Report_Unsaved(const forms::Settings& store) {
    Log_Error(QStringLiteral("The preferences could not be written to ") + store.fileName() + QStringLiteral("."),
              QStringLiteral("Save_Preferences"));
}

}  // namespace

std::optional<bool> Boolean_From_Text(const QString& text) {
    // Numbers are tried first, so "0" is false and "-1" or "2" is true; only then do the words
    // count, in upper or lower case and with blanks around them.
    if (auto n = Number_From_Text(forms::toStd(text))) return *n != 0;
    QString word = trimBlanks(text);
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

QString Get_Preference(const QString& section, const QString& key, const QString& defaultValue) {
    return forms::Settings().value(section, key).value_or(defaultValue);
}

bool Save_Preference(const QString& section, const QString& key, const QString& value) {
    forms::Settings store;
    store.setValue(section, key, value);
    if (store.sync()) return true;
    // The report opens a message box, so the user has already been told when the caller gets
    // false.
    Report_Unsaved(store);
    return false;
}

void Load_Preferences() {
    const Preferences defaults;
    Preferences p;
    forms::Settings store;
    for (const Key& k : Load_Order) {
        const QString name = QString::fromLatin1(k.name);
        // A key that is not stored takes the same path with the default's own text, and so ends at
        // the default.
        From_Text(p, k.member, store.value(Preferences_Section, name).value_or(To_Text(defaults, k.member)));
    }
    // 0 or less would empty the whole journal at exit.
    if (p.Max_History_Size < 1) p.Max_History_Size = defaults.Max_History_Size;
    // Assigned last and in one go, so an exception in the loop leaves the old preferences whole.
    // The cast limits the assignment to the Preferences part of Common(); its other members stay
    // as they are.
    static_cast<Preferences&>(Common()) = p;
}

bool Save_Preferences() {
    const Preferences& p = Common();
    forms::Settings store;
    for (const Key& k : Save_Order) {
        store.setValue(Preferences_Section, QString::fromLatin1(k.name), To_Text(p, k.member));
    }
    if (store.sync()) return true;
    Report_Unsaved(store);
    return false;
}

}  // namespace tb
