// Test harness for the main window: a private program folder, settings and
// registry folder, the services of Workspace_Test, and recording fakes for
// the windows, page actions and label actions that the main window reaches.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "windows/Frm_Main_Basic.h"
#include "stock/Common.h"
#include "stock/Double_Text.h"
#include "stock/Preferences.h"
#include "stock/testing/Stock_Tables.h"
#include "forms/Settings.h"
#include "stock/testing/Workspace_Test.h"

namespace tb::testing {

// Records every window the main window opens: its name, the setter calls
// in order and the exec(); returns at once without a modal loop.
class Recording_Factory final : public Window_Factory {
public:
    // One entry for each window built, in order of creation. An entry stays after its window is
    // destroyed, so a test can check it later.
    struct Opened {
        std::string window;
        std::vector<std::string> calls;
        // Stays false for a window that was built but never run.
        bool executed = false;
    };
    std::vector<Opened> opened;
    // Runs while a window is "open" (inside exec), e.g. to look at timers.
    std::function<void(const std::string&)> during_exec;

    // Base of the fake windows. It writes to its own entry in the factory's list, so the factory
    // must outlive the window.
    template <class Interface>
    struct Recorder : Interface {
        Recording_Factory* f;
        // An index and not a pointer, because opening another window can grow the vector and move
        // its entries.
        size_t i;
        // The index is taken before the entry is added: with two windows already recorded, the new
        // one gets 2 and the list grows to 3.
        Recorder(Recording_Factory* factory, const char* name) : f(factory), i(factory->opened.size()) {
            f->opened.push_back({name, {}, false});
        }
        void call(const std::string& c) { f->opened[i].calls.push_back(c); }
        // The entry is marked before the callback runs, so during_exec already sees the window as
        // executed. The callback may open further windows, as the entry is looked up by index each
        // time.
        int exec() override {
            f->opened[i].executed = true;
            if (f->during_exec) f->during_exec(f->opened[i].window);
            // Equals QDialog::Rejected, as if the user had closed the window.
            return 0;
        }
    };
    struct Preferences final : Recorder<Preferences_Window> {
        using Recorder::Recorder;
        // Calls are kept as text in source form: page 2 is recorded as "Select_Page(2)".
        void Select_Page(int n) override { call("Select_Page(" + std::to_string(n) + ")"); }
    };
    struct Backup final : Recorder<Backup_Window> { using Recorder::Recorder; };
    struct Report_Options final : Recorder<Report_Options_Window> {
        using Recorder::Recorder;
        void Calling_Mode(int n) override { call("Calling_Mode(" + std::to_string(n) + ")"); }
    };
    struct Reports final : Recorder<Reports_Window> { using Recorder::Recorder; };
    struct Comparison final : Recorder<Comparison_Report_Options_Window> { using Recorder::Recorder; };
    struct Export final : Recorder<Export_CSV_Window> {
        using Recorder::Recorder;
        void Set_Caption(const QString& c) override { call("Set_Caption(" + c.toStdString() + ")"); }
        void Set_Export_Mode(int n) override { call("Set_Export_Mode(" + std::to_string(n) + ")"); }
    };
    struct Sync final : Recorder<Sync_Mobile_Device_Window> {
        using Recorder::Recorder;
        void Set_Process_Mode(bool b) override { call(std::string("Set_Process_Mode(") + (b ? "true" : "false") + ")"); }
    };
    struct Editor final : Recorder<Editor_Window> {
        using Recorder::Recorder;
        void Set_ID(const QString& s) override { call("Set_ID(" + s.toStdString() + ")"); }
        void Set_Table_Name(const QString& s) override { call("Set_Table_Name(" + s.toStdString() + ")"); }
        void New_Caption(const QString& s) override { call("New_Caption(" + s.toStdString() + ")"); }
        void New_Title(const QString& s) override { call("New_Title(" + s.toStdString() + ")"); }
        // The fake editor never reports a change, so code that refreshes the grid after an edit
        // skips that step.
        bool Get_Dirty_Flag() const override { return false; }
    };
    struct About final : Recorder<About_Window> { using Recorder::Recorder; };

    std::unique_ptr<Preferences_Window> Frm_Preferences(QWidget*) override {
        return std::make_unique<Preferences>(this, "Frm_Preferences");
    }
    std::unique_ptr<Backup_Window> Frm_Backup(QWidget*) override { return std::make_unique<Backup>(this, "Frm_Backup"); }
    std::unique_ptr<Report_Options_Window> Frm_Report_Options(QWidget*) override {
        return std::make_unique<Report_Options>(this, "Frm_Report_Options");
    }
    std::unique_ptr<Reports_Window> Frm_Reports(QWidget*) override { return std::make_unique<Reports>(this, "Frm_Reports"); }
    std::unique_ptr<Comparison_Report_Options_Window> Frm_Comparison_Report_Options(QWidget*) override {
        return std::make_unique<Comparison>(this, "Frm_Comparison_Report_Options");
    }
    std::unique_ptr<Export_CSV_Window> Frm_Export_CSV(QWidget*) override {
        return std::make_unique<Export>(this, "Frm_Export_CSV");
    }
    std::unique_ptr<Sync_Mobile_Device_Window> Frm_Sync_Mobile_Device(QWidget*) override {
        return std::make_unique<Sync>(this, "Frm_Sync_Mobile_Device");
    }
    std::unique_ptr<Editor_Window> Frm_Editor(QWidget*) override { return std::make_unique<Editor>(this, "Frm_Editor"); }
    std::unique_ptr<About_Window> frm_About(QWidget*) override { return std::make_unique<About>(this, "frm_About"); }
};

// Records the page and compare actions by name, in one list, with the page's
// search text at the call.
class Recording_Pages final : public Page_Actions, public Compare_Actions {
public:
    // The Find actions are noted with the search text, such as "Find_Add:A100"; the others by name
    // alone. Page and compare actions share the list, so a test can check their order across both.
    std::vector<std::string> calls;
    void Find_Add(Frm_Main_Basic& w) override { note("Find_Add", w, Page::Add); }
    void Find_Subtract(Frm_Main_Basic& w) override { note("Find_Subtract", w, Page::Subtract); }
    void Find_Replace(Frm_Main_Basic& w) override { note("Find_Replace", w, Page::Replace); }
    void Find_Compare(Frm_Main_Basic& w) override { note("Find_Compare", w, Page::Compare); }
    void Find_All_Items(Frm_Main_Basic& w) override { note("Find_All_Items", w, Page::Inventory); }
    void Find_AddNew(Frm_Main_Basic& w) override { note("Find_AddNew", w, Page::New_Item); }
    void Find_History(Frm_Main_Basic& w) override { note("Find_History", w, Page::History); }
    void Update_Compare_DataSet(Frm_Main_Basic& w) override {
        calls.push_back("Update_Compare_DataSet");
        // The qualified call runs the base class's own version, so its effect is kept as well as
        // recorded.
        Compare_Actions::Update_Compare_DataSet(w);
    }
    void Update_Comparison_Menu(Frm_Main_Basic&) override { calls.push_back("Update_Comparison_Menu"); }
    void Cmd_Compare_New_Session_Click(Frm_Main_Basic&) override { calls.push_back("Cmd_Compare_New_Session_Click"); }
    void Compairson_View_Report_Click(Frm_Main_Basic&) override { calls.push_back("Compairson_View_Report_Click"); }
    void Comparison_Clear_Scanning_Click(Frm_Main_Basic&) override {
        calls.push_back("Comparison_Clear_Scanning_Click");
    }
    void Replace_Stock_With_Comparison_Click(Frm_Main_Basic&) override {
        calls.push_back("Replace_Stock_With_Comparison_Click");
    }

private:
    void note(const char* name, Frm_Main_Basic& w, Page p) {
        // The text is read at the time of the call, so a later change to the box does not alter
        // the record.
        calls.push_back(std::string(name) + ":" + w.Search_Box(p)->text().toStdString());
    }
};

class Recording_Labels final : public Label_Actions {
public:
    std::vector<std::string> calls;
    void Print_Barcodes_1(Frm_Main_Basic&, const QString& item, double qty, int mode) override {
        // No spaces follow the commas. The quantity goes through Double_Text because
        // std::to_string would write six decimals for a double.
        calls.push_back("Print_Barcodes_1(" + item.toStdString() + "," + Double_Text(qty) + "," +
                        std::to_string(mode) + ")");
    }
};

// Records every Show_Editor_Form call, "caption|title|key"; `during` runs
// while the editor is "open" (e.g. to write what its OK would).
class Recording_Editor final : public Editor_Actions {
public:
    std::vector<std::string> calls;
    // May be left empty. It receives the same window and key as the call.
    std::function<void(Frm_Main_Basic&, const QString& key)> during;
    void Show_Editor_Form(Frm_Main_Basic& w, const QString& caption, const QString& title,
                          const QString& key) override {
        // Recorded before the callback runs, so the callback finds its own call as the last entry.
        calls.push_back(caption.toStdString() + "|" + title.toStdString() + "|" + key.toStdString());
        if (during) during(w, key);
    }
};

// True while one of the main window's three timers runs.
inline bool Any_Timer(const Frm_Main_Basic& w) {
    return w.Timer1()->isActive() || w.Timer2()->isActive() || w.Timer3()->isActive();
}

// Base fixture for tests of the main window. A test first writes preferences and seeds the
// database, then calls open_window, and after that reaches widgets through child. The window
// exists only from open_window to TearDown.
class Main_Window_Test : public tb::testing::Workspace_Test {
protected:
    void SetUp() override {
        // The base sets up first; the registry folder below is placed under home's root.
        Workspace_Test::SetUp();
        registry_dir_ = home.root() + "/registry";
        QDir().mkpath(registry_dir_);
        // The variable holds for the whole process, so TearDown must unset it or the next test
        // would inherit this folder.
        qputenv("LODESTAR_REGISTRY_DIR", registry_dir_.toLocal8Bit());
        // open_window sets a title, which would otherwise carry over from an earlier test.
        tb::Common().App_Title = QString();
    }
    void TearDown() override {
        // The window goes first, while the registry folder and the base fixture's services are
        // still in place for its destructor.
        window_.reset();
        qunsetenv("LODESTAR_REGISTRY_DIR");
        Workspace_Test::TearDown();
    }
    // Call it before open_window, which loads the preferences; a later change is not picked up by
    // that load.
    void set_preference(const char* key, const char* value) {
        forms::Settings s;
        s.setValue("Preferences", key, value);
        // Writes the value out now, so that another Settings object can read it.
        s.sync();
    }
    // Seeds the stock database before the window opens it.
    db::Database seed() {
        // No separator is put in, so home.home() has to end with one.
        std::string path = (home.home() + "Inventory.MDB").toStdString();
        // The tables are created only when the file does not exist yet. A second call opens the
        // same database, with the rows a test has already added.
        if (!QFile::exists(QString::fromStdString(path))) {
            // This handle goes out of scope before the file is opened again for the caller.
            auto d = db::Database::createNew(path);
            Create_Stock_Tables(d);
        }
        return db::Database::open(path);
    }
    // Builds, loads, shows and activates the window, as the program does
    // after its splash.
    Frm_Main_Basic& open_window() {
        // Preferences are loaded before the window is built, so the constructor and Form_Load see
        // the values a test has set.
        tb::Load_Preferences();
        window_ = std::make_unique<Frm_Main_Basic>(window_hooks());
        window_->Form_Load();
        window_->show();
        // Set only after loading and showing, so Form_Load runs with the empty title from SetUp.
        tb::Common().App_Title = "Tallybook";
        window_->activateWindow();
        // A window that is not exposed in time fails the test but does not stop it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        // Handles events still queued from showing and activating, so the test starts from a
        // settled window.
        QApplication::processEvents();
        return *window_;
    }
    // The hooks the window is built with: the recording fakes, no editor. A
    // fixture that drives the program's own actions overrides it.
    virtual Frm_Main_Basic::Hooks window_hooks() { return {&factory_, &pages_, &pages_, &labels_, nullptr}; }
    // Finds a widget by object name at any depth below the window; call open_window first. If none
    // matches, the test is marked as failed but goes on, and the caller gets null.
    template <class T> T* child(const QString& name) {
        T* w = window_->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    // The hooks hold pointers to these fakes, so they must live as long as the window.
    Recording_Factory factory_;
    // Passed twice in the hooks, once for the page actions and once for the compare actions.
    Recording_Pages pages_;
    Recording_Labels labels_;
    QString registry_dir_;
    // Declared after the fakes and so destroyed before them, even if TearDown has not reset it.
    std::unique_ptr<Frm_Main_Basic> window_;
};

}  // namespace tb::testing
