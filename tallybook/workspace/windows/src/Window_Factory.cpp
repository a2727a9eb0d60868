/*
 * Builds the program's secondary windows behind small interfaces, so the main window needs no
 * dialog class. The editor and About windows wrap real dialogs; the others wrap a placeholder that
 * records its setter calls. A caller gets a wrapper from the factory, calls its setters, runs
 * exec() and then drops it, which deletes the dialog.
 */
#include "windows/Window_Factory.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "windows/Frm_Editor.h"
#include "windows/Frm_Main_Basic.h"
#include "windows/frm_About.h"
#include "forms/Prompts.h"

namespace tb {
namespace {

// Stand-in for a window that is not built yet: its objectName, a caption,
// a line saying so, and one "Close" button. Setter calls are kept as
// dynamic properties (the last value of each, and "Calls" in order).
class Stub_Dialog : public QDialog {
public:
    Stub_Dialog(QWidget* parent, const QString& name, const QString& caption) : QDialog(parent) {
        setObjectName(name);
        setWindowTitle(caption);
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        auto* layout = new QVBoxLayout(this);
        auto* text = new QLabel(QStringLiteral("This window is not available yet."), this);
        text->setObjectName(QStringLiteral("Stub_Text"));
        layout->addWidget(text);
        auto* close = new QPushButton(QStringLiteral("Close"), this);
        close->setObjectName(QStringLiteral("Stub_Close"));
        // Without this a QDialog makes its buttons auto-default, and Enter would press Close.
        close->setAutoDefault(false);
        layout->addWidget(close);
        // Close ends the dialog as Escape does, with the Rejected result.
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
    }
    // The setter name must be a string that can serve as a property name. For example,
    // record("Calling_Mode", 2) sets the property Calling_Mode to 2 and appends "Calling_Mode(2)"
    // to Calls.
    void record(const char* setter, const QVariant& value) {
        setProperty(setter, value);
        // Before the first call the property is unset, which reads as an empty list. The list is a
        // copy, so it has to be stored again below.
        QStringList calls = property("Calls").toStringList();
        calls << QString::fromLatin1(setter) + QLatin1Char('(') + value.toString() + QLatin1Char(')');
        setProperty("Calls", calls);
    }
};

// Holds what the placeholder windows share: the dialog, its lifetime and exec(). The subclasses
// add only the setters their interface asks for.
template <class Interface>
class Stub : public Interface {
public:
    Stub(QWidget* parent, const char* name, const char* caption)
        : dialog_(new Stub_Dialog(parent, QString::fromLatin1(name), QString::fromLatin1(caption))) {}
    // The dialog is also a child of the parent widget, which would delete it too. The wrapper must
    // therefore go first; deleting the dialog here takes it off the parent's child list.
    ~Stub() override { delete dialog_; }
    int exec() override { return forms::runModal(*dialog_); }

protected:
    Stub_Dialog* dialog_;
};

class Stub_Preferences final : public Stub<Preferences_Window> {
public:
    using Stub::Stub;
    void Select_Page(int index) override { dialog_->record("Select_Page", index); }
};
class Stub_Backup final : public Stub<Backup_Window> {
public:
    using Stub::Stub;
};
class Stub_Report_Options final : public Stub<Report_Options_Window> {
public:
    using Stub::Stub;
    void Calling_Mode(int mode) override { dialog_->record("Calling_Mode", mode); }
};
class Stub_Reports final : public Stub<Reports_Window> {
public:
    using Stub::Stub;
};
class Stub_Comparison_Report_Options final : public Stub<Comparison_Report_Options_Window> {
public:
    using Stub::Stub;
};
class Stub_Export_CSV final : public Stub<Export_CSV_Window> {
public:
    using Stub::Stub;
    void Set_Caption(const QString& caption) override {
        dialog_->record("Set_Caption", caption);
        // Besides being recorded, the caption is shown, replacing the "Temp" title the factory
        // gives this window.
        dialog_->setWindowTitle(caption);
    }
    void Set_Export_Mode(int mode) override { dialog_->record("Set_Export_Mode", mode); }
};
class Stub_Sync final : public Stub<Sync_Mobile_Device_Window> {
public:
    using Stub::Stub;
    void Set_Process_Mode(bool upload_only) override { dialog_->record("Set_Process_Mode", upload_only); }
};
// Forwards the editor interface to a Frm_Editor dialog. The dialog outlives exec(), so
// Get_Dirty_Flag can still be asked after the window has closed, until the wrapper is destroyed.
class Real_Editor final : public Editor_Window {
public:
    // The print callback is moved into the dialog, which calls it for labels.
    Real_Editor(QWidget* parent, Frm_Editor::Label_Printer print) : dialog_(new Frm_Editor(parent, std::move(print))) {}
    // As with the placeholders, the wrapper must be destroyed before the parent widget.
    ~Real_Editor() override { delete dialog_; }
    int exec() override { return forms::runModal(*dialog_); }
    void Set_ID(const QString& id) override { dialog_->Set_ID(id); }
    void Set_Table_Name(const QString& table) override { dialog_->Set_Table_Name(table); }
    void New_Caption(const QString& caption) override { dialog_->New_Caption(caption); }
    void New_Title(const QString& title) override { dialog_->New_Title(title); }
    bool Get_Dirty_Flag() const override { return dialog_->Get_Dirty_Flag(); }

private:
    Frm_Editor* dialog_;
};

class Real_About final : public About_Window {
public:
    explicit Real_About(QWidget* parent) : dialog_(new frm_About(parent)) {}
    ~Real_About() override { delete dialog_; }
    int exec() override { return forms::runModal(*dialog_); }

private:
    frm_About* dialog_;
};

// Each method builds a new window and gives it to the caller. Inside this class the method names
// Frm_Editor and frm_About hide the dialog classes of the same names, so the wrappers that use
// those classes stand outside it.
class Program_Window_Factory final : public Window_Factory {
public:
    std::unique_ptr<Preferences_Window> Frm_Preferences(QWidget* p) override {
        return std::make_unique<Stub_Preferences>(p, "Frm_Preferences", "Preferences");
    }
    std::unique_ptr<Backup_Window> Frm_Backup(QWidget* p) override {
        return std::make_unique<Stub_Backup>(p, "Frm_Backup", "Backup Data");
    }
    std::unique_ptr<Report_Options_Window> Frm_Report_Options(QWidget* p) override {
        return std::make_unique<Stub_Report_Options>(p, "Frm_Report_Options", "Report Options");
    }
    std::unique_ptr<Reports_Window> Frm_Reports(QWidget* p) override {
        return std::make_unique<Stub_Reports>(p, "Frm_Reports", "Reports");
    }
    std::unique_ptr<Comparison_Report_Options_Window> Frm_Comparison_Report_Options(QWidget* p) override {
        return std::make_unique<Stub_Comparison_Report_Options>(p, "Frm_Comparison_Report_Options",
                                                                "Comparison Report");
    }
    std::unique_ptr<Export_CSV_Window> Frm_Export_CSV(QWidget* p) override {
        // "Temp" stays as the title until Set_Caption is called.
        return std::make_unique<Stub_Export_CSV>(p, "Frm_Export_CSV", "Temp");
    }
    std::unique_ptr<Sync_Mobile_Device_Window> Frm_Sync_Mobile_Device(QWidget* p) override {
        return std::make_unique<Stub_Sync>(p, "Frm_Sync_Mobile_Device", "Device Synchronization");
    }
    std::unique_ptr<Editor_Window> Frm_Editor(QWidget* p) override {
        // The editor prints through the label actions of the main window
        // that opens it.
        QPointer<Frm_Main_Basic> window = qobject_cast<Frm_Main_Basic*>(p);
        // The pointer is null if the parent is not a Frm_Main_Basic or has since been destroyed;
        // printing then does nothing. The labels hook is looked up at print time, not when the
        // editor is built.
        return std::make_unique<Real_Editor>(p, [window](const QString& item, double quantity, int mode) {
            if (window) window->hooks().labels->Print_Barcodes_1(*window, item, quantity, mode);
        });
    }
    std::unique_ptr<About_Window> frm_About(QWidget* p) override { return std::make_unique<Real_About>(p); }
};

}  // namespace

// The factory is created on the first call and shared by all callers. It holds no state of its
// own, and callers must not delete it.
Window_Factory& Default_Window_Factory() {
    static Program_Window_Factory factory;
    return factory;
}

}  // namespace tb
