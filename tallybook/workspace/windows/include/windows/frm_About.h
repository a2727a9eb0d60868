// The about window: version, contact lines, the maker's web link and the
// system information button.
#pragma once

#include <QDialog>
#include <QString>

#include "registry.h"

namespace tb {

class frm_About : public QDialog {
    Q_OBJECT
public:
    explicit frm_About(QWidget* parent = nullptr);

    // Starts the system information program named by the registry, else
    // says that it is unavailable.
    void StartSysInfo();

    // Reads one registry value (read-only). A text value becomes result
    // without its terminating NUL; a 32-bit value its decimal text; another
    // type leaves result unchanged. Returns false, with result emptied, when
    // the key or value is missing or the value is longer than 1023 bytes
    // plus terminator.
    static bool GetKeyValue(registry::Hive root, const QString& key, const QString& value_name, QString& result);
};

}  // namespace tb
