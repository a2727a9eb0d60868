// Helpers of the benchmarks that drive Tallybook's windows: a private
// program folder, the generated stock database, prompts that never block,
// and a stopwatch.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "db/Database.h"
#include "forms/Prompts.h"
#include "stock/Sample_Stock.h"

namespace bench {

// Answers every prompt with its default button (Cancel for dialogs), so
// nothing blocks.
class Quiet_Prompts final : public forms::Prompts {
public:
    forms::Answer message(const QString&, const QString&, forms::Buttons, forms::Answer d, forms::Icon) override {
        return d;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&, forms::ReplaceQuestion) override {
        return std::nullopt;
    }
    int runModal(QDialog&) override { return 0; }
};

// Before the QApplication: the offscreen platform unless one is set, and
// the program folder (TALLYBOOK_HOME) and settings inside `dir`.
inline void Private_Program_Folder(const QTemporaryDir& dir) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TALLYBOOK_HOME", (dir.path() + "/home/").toLocal8Bit());
    QDir().mkpath(dir.path() + "/home");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path() + "/config");
}

// Creates the program folder's stock database, "Inventory.MDB", with the
// sample stock `o` describes (by default 100,000 items, every 20th inactive,
// and 200,000 history rows), and prints how long that took. Returns its path.
inline std::string Generate_Sample_Database(const QTemporaryDir& dir, const tb::Sample_Stock_Options& o = {}) {
    const std::string path = (dir.path() + "/home/Inventory.MDB").toStdString();
    QElapsedTimer t;
    t.start();
    auto d = db::Database::createNew(path);
    tb::Generate_Sample_Stock(d, o);
    std::printf("generated %d items and %lld history rows in %.1f s\n", o.items,
                static_cast<long long>(o.items) * o.historyPerItem, double(t.elapsed()) / 1000.0);
    return path;
}

// The time f takes, in milliseconds.
inline double time_ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

}  // namespace bench
