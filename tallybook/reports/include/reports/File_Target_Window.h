#pragma once
// The frame shared by the CSV export and the backup window: one tab with a
// prompt, the name box txt_Export_FileName and the three buttons of
// Command_Center ("&OK", "&Cancel", "Select" in the window's own order).

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

#include "reports/Export_Target.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tb {

class File_Target_Window : public QDialog {
    Q_OBJECT
public:
    // Enables or disables the three buttons (in index order), then the box.
    void Enable_Controls(bool enabled);
    // True while the window's work runs: closing is ignored meanwhile.
    bool Running() const { return running_; }

    void reject() override;

protected:
    // What the window shows: its caption, the tab's caption, the prompt, the
    // button captions in index order; what it writes; and the title and Qt
    // name filter of its save dialog.
    struct Layout {
        QString caption;
        QString tab;
        QString prompt;
        QStringList buttons;
        Target_Kind kind;
        QString dialog_title;
        QString dialog_filter;
    };
    File_Target_Window(QWidget* parent, const Layout& layout);

    // The window's work at "&OK", given the absolute target file.
    virtual void Run(const QString& target) = 0;

    void closeEvent(QCloseEvent* event) override;

private:
    void Command_Center_Click(int index);
    // "Select": the save dialog, then the name into the box; asks before a
    // file of that name is replaced (nothing is deleted: the file is
    // replaced only when the work at "&OK" is done).
    void Select_File();

    Target_Kind kind_;
    QString dialog_title_;
    QString dialog_filter_;
    std::vector<QPushButton*> Command_Center_;
    QLineEdit* txt_Export_FileName_ = nullptr;
    bool running_ = false;
};

}  // namespace tb
