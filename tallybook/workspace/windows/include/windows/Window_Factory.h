// The windows the main window opens, reached through one factory so that the
// main window never names a concrete window class. Each create function makes
// a new instance (parented to the given widget); the caller calls its
// setters, exec() runs it modally, and destroying it releases it.
#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace tb {

class Modal_Window {
public:
    virtual ~Modal_Window() = default;
    // Runs the window modally; returns its QDialog result.
    virtual int exec() = 0;
};

class Preferences_Window : public Modal_Window {
public:
    virtual void Select_Page(int index) = 0;   // 2 is " Barcode Settings"
};
class Backup_Window : public Modal_Window {};
class Report_Options_Window : public Modal_Window {
public:
    virtual void Calling_Mode(int mode) = 0;   // 0 full, 1 low inventory
};
class Reports_Window : public Modal_Window {};
class Comparison_Report_Options_Window : public Modal_Window {};
class Export_CSV_Window : public Modal_Window {
public:
    virtual void Set_Caption(const QString& caption) = 0;
    virtual void Set_Export_Mode(int mode) = 0;
};
class Sync_Mobile_Device_Window : public Modal_Window {
public:
    virtual void Set_Process_Mode(bool upload_only) = 0;
};
class Editor_Window : public Modal_Window {
public:
    virtual void Set_ID(const QString& id) = 0;
    virtual void Set_Table_Name(const QString& table) = 0;
    virtual void New_Caption(const QString& caption) = 0;
    virtual void New_Title(const QString& title) = 0;
    virtual bool Get_Dirty_Flag() const = 0;
};
class About_Window : public Modal_Window {};

class Window_Factory {
public:
    virtual ~Window_Factory() = default;
    virtual std::unique_ptr<Preferences_Window> Frm_Preferences(QWidget* parent) = 0;
    virtual std::unique_ptr<Backup_Window> Frm_Backup(QWidget* parent) = 0;
    virtual std::unique_ptr<Report_Options_Window> Frm_Report_Options(QWidget* parent) = 0;
    virtual std::unique_ptr<Reports_Window> Frm_Reports(QWidget* parent) = 0;
    virtual std::unique_ptr<Comparison_Report_Options_Window> Frm_Comparison_Report_Options(QWidget* parent) = 0;
    virtual std::unique_ptr<Export_CSV_Window> Frm_Export_CSV(QWidget* parent) = 0;
    virtual std::unique_ptr<Sync_Mobile_Device_Window> Frm_Sync_Mobile_Device(QWidget* parent) = 0;
    virtual std::unique_ptr<Editor_Window> Frm_Editor(QWidget* parent) = 0;
    virtual std::unique_ptr<About_Window> frm_About(QWidget* parent) = 0;
};

// The program's factory: the real windows that exist, and for the others a
// stub dialog with the window's objectName, a caption and one "Close" button
// that records its setter calls as dynamic properties. The object lives for
// the whole process.
Window_Factory& Default_Window_Factory();

}  // namespace tb
