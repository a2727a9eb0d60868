#include "qt_setup_ui.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "LodeUtilQt.h"
#include "auto_setup_ui.h"
#include "lode_text.h"
#include "lodeutil.h"

namespace runtime_setup {

QString WidgetText(const std::string& text) {
  QString s = lodeutil_qt::DecodeKitText(text.c_str());
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

namespace {

QLabel* PlainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QPlainTextEdit* ReadOnlyText(const std::string& text, QWidget* parent) {
  auto* edit = new QPlainTextEdit(WidgetText(text), parent);
  edit->setObjectName(QStringLiteral("instructions"));
  edit->setReadOnly(true);
  return edit;
}

QPushButton* Button(QDialogButtonBox* box, const QString& text, const char* name, bool isDefault) {
  QPushButton* b = box->addButton(text, QDialogButtonBox::ActionRole);
  b->setObjectName(QLatin1String(name));
  b->setDefault(isDefault);
  b->setAutoDefault(isDefault);
  return b;
}

}  // namespace

void AddAboutAction(QDialog& dialog) {
  auto* about = new QAction(QStringLiteral("&About..."), &dialog);
  about->setObjectName(QStringLiteral("aboutAction"));
  QObject::connect(about, &QAction::triggered, &dialog, [&dialog] {
    AboutDialog box(&dialog);
    box.exec();
  });
  dialog.addAction(about);
  dialog.setContextMenuPolicy(Qt::ActionsContextMenu);
}

EngineInstallDialog::EngineInstallDialog(const std::string& title, const std::string& instructions,
                                         const std::vector<HotSyncUser>& users,
                                         std::function<bool(std::optional<uint32_t>)> install, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(WidgetText(title));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ReadOnlyText(instructions, this));
  auto* row = new QFormLayout;
  users_ = new QComboBox(this);
  users_->setObjectName(QStringLiteral("userList"));
  for (const HotSyncUser& u : users) users_->addItem(WidgetText(u.name), QVariant::fromValue(u.id));
  row->addRow(PlainLabel(QStringLiteral("User Name:"), this), users_);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = Button(buttons, QStringLiteral("Install ..."), "installButton", true);
  QPushButton* cancel = Button(buttons, QStringLiteral("Cancel"), "cancelButton", false);
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, [this, install] {
    if (install(SelectedUser())) {
      accept();
    } else {
      reject();
    }
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  AddAboutAction(*this);
}

std::optional<uint32_t> EngineInstallDialog::SelectedUser() const {
  if (users_->currentIndex() < 0) return std::nullopt;
  return users_->currentData().value<uint32_t>();
}

AppInstallDialog::AppInstallDialog(const std::string& title, const std::string& instructions,
                                   std::function<void()> install, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(WidgetText(title));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ReadOnlyText(instructions, this));
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = Button(buttons, QStringLiteral("Install"), "installButton", true);
  QPushButton* cancel = Button(buttons, QStringLiteral("Cancel"), "cancelButton", false);
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, [this, install] {
    install();
    accept();
  });
  // Cancel closes the dialog as done, installing nothing.
  connect(cancel, &QPushButton::clicked, this, &QDialog::accept);
  AddAboutAction(*this);
}

WaitHotSyncDialog::WaitHotSyncDialog(std::function<bool()> pending, QWidget* parent)
    : QDialog(parent), pending_(std::move(pending)), timer_(new QTimer(this)) {
  setWindowTitle(QStringLiteral("Waiting for HotSync"));
  auto* layout = new QVBoxLayout(this);
  QLabel* text = PlainLabel(QStringLiteral("Ready to transfer files to Handheld.\n\nPress the HotSync button on the "
                                           "Handheld cradle to continue.\n\nPress \"Cancel\" to abort."),
                            this);
  text->setObjectName(QStringLiteral("waitText"));
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* cancel = Button(buttons, QStringLiteral("Cancel"), "cancelButton", true);
  layout->addWidget(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(timer_, &QTimer::timeout, this, &WaitHotSyncDialog::Tick);
  connect(this, &QDialog::finished, timer_, &QTimer::stop);
  timer_->start(1000);
}

void WaitHotSyncDialog::Tick() {
  if (!pending_()) accept();
}

InfoDialog::InfoDialog(const std::string& text, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Setup"));
  auto* layout = new QVBoxLayout(this);
  QLabel* label = PlainLabel(WidgetText(text), this);
  label->setObjectName(QStringLiteral("infoText"));
  layout->addWidget(label);
}

void InfoDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QTimer::singleShot(3000, this, &QDialog::accept);
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About VXP Install Utility ..."));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PlainLabel(QStringLiteral("VXP Install Utility"), this));
  layout->addWidget(PlainLabel(QStringLiteral("4.1.0 (Build 010)"), this));
  auto* group = new QGroupBox(QStringLiteral("HotSync Info"), this);
  auto* form = new QFormLayout(group);
  auto row = [&](const char* caption, int32_t (*getter)(char*, int32_t), const char* name) {
    QLabel* value = PlainLabel(WidgetText(LodeText(getter)), group);
    value->setObjectName(QLatin1String(name));
    form->addRow(PlainLabel(QLatin1String(caption), group), value);
  };
  row("Bin Directory:", LF_GetHotSyncDir, "binDirectory");
  row("Data Directory:", LF_GetHotSyncDataDir, "dataDirectory");
  row("HotSync Path:", LF_GetHotSyncPath, "hotSyncPath");
  row("Registry Key:", LF_GetPalmKey, "registryKey");
  layout->addWidget(group);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

void QtSetupUi::Error(const std::string& text) { ShowInstallerError(text); }

void QtSetupUi::Info(const std::string& text) {
  InfoDialog dialog(text, QApplication::activeModalWidget());
  runModal(dialog);
}

void QtSetupUi::Usage(const std::string& text) { ShowUsage(text); }

bool QtSetupUi::EngineDialog(const std::string& title, const std::string& instructions,
                             const std::vector<HotSyncUser>& users,
                             const std::function<bool(std::optional<uint32_t>)>& install) {
  EngineInstallDialog dialog(title, instructions, users, install);
  return runModal(dialog) == QDialog::Accepted;
}

void QtSetupUi::AppDialog(const std::string& title, const std::string& instructions,
                          const std::function<void()>& install) {
  AppInstallDialog dialog(title, instructions, install);
  runModal(dialog);
}

bool QtSetupUi::WaitForHotSync(const std::function<bool()>& pending) {
  WaitHotSyncDialog dialog(pending, QApplication::activeModalWidget());
  return runModal(dialog) == QDialog::Accepted;
}

}  // namespace runtime_setup
