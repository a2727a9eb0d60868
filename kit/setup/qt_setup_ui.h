// RuntimeSetup's windows in Qt: the engine and application install dialogs,
// the HotSync wait, the self-closing information dialog and the about box.
// Boxes go through the kit's message sink (lodeutil_qt shows them); dialogs
// run through runModal so tests can drive them.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "setup_ui.h"

class QComboBox;
class QTimer;

namespace runtime_setup {

// Kit text (CR LF line ends, UTF-8 or Windows-1252) as widget text.
QString WidgetText(const std::string& text);

// "&About..." in the context menu of the two install dialogs.
void AddAboutAction(QDialog& dialog);

class EngineInstallDialog : public QDialog {
  Q_OBJECT
 public:
  EngineInstallDialog(const std::string& title, const std::string& instructions, const std::vector<HotSyncUser>& users,
                      std::function<bool(std::optional<uint32_t>)> install, QWidget* parent = nullptr);
  // The selected user's id; nullopt with an empty list.
  std::optional<uint32_t> SelectedUser() const;

 private:
  QComboBox* users_;
};

class AppInstallDialog : public QDialog {
  Q_OBJECT
 public:
  AppInstallDialog(const std::string& title, const std::string& instructions, std::function<void()> install,
                   QWidget* parent = nullptr);
};

class WaitHotSyncDialog : public QDialog {
  Q_OBJECT
 public:
  explicit WaitHotSyncDialog(std::function<bool()> pending, QWidget* parent = nullptr);
  // One tick of the 1-second timer: accepts once nothing is pending.
  void Tick();

 private:
  std::function<bool()> pending_;
  QTimer* timer_;
};

class InfoDialog : public QDialog {
  Q_OBJECT
 public:
  explicit InfoDialog(const std::string& text, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
};

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

class QtSetupUi : public SetupUi {
 public:
  // Shows a dialog modally and returns its result; QDialog::exec() by default.
  std::function<int(QDialog&)> runModal = [](QDialog& d) { return d.exec(); };

  void Error(const std::string& text) override;
  void Info(const std::string& text) override;
  void Usage(const std::string& text) override;
  bool EngineDialog(const std::string& title, const std::string& instructions, const std::vector<HotSyncUser>& users,
                    const std::function<bool(std::optional<uint32_t>)>& install) override;
  void AppDialog(const std::string& title, const std::string& instructions,
                 const std::function<void()>& install) override;
  bool WaitForHotSync(const std::function<bool()>& pending) override;
};

}  // namespace runtime_setup
