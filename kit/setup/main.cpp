// RuntimeSetup: registers the kit's conduit with HotSync, restarts HotSync
// Manager, places the handheld runtime in a user's install folder and queues
// applications for the next HotSync, as its command line and script say.
#include <QApplication>
#include <QMessageBox>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LodeUtilQt.h"
#include "auto_setup_ui.h"
#include "kit/KitMessages.h"
#include "lode_ipc.h"
#include "qt_setup_ui.h"
#include "setup_run.h"

int main(int argc, char** argv) {
  // Parsed before Qt sees them: QApplication takes its own options (such
  // as -name) out of argv.
  const std::vector<std::string> args(argv + 1, argv + argc);
  KitSetApplicationTitle("RuntimeSetup");
  const char* mode = std::getenv("LODESTAR_SETUP_UI");
  if (mode != nullptr && std::strcmp(mode, "auto") == 0) {
    runtime_setup::AutoSetupUi ui;
    lf::EnsureInit();
    return runtime_setup::RunSetupSteps(args, ui);
  }
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  lodeutil_qt::Presenter presenter;
  // Boxes belong to the dialog that raised them.
  presenter.message = [](const QString& text, const QString& title, QMessageBox::Icon icon) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeModalWidget());
    box.setTextFormat(Qt::PlainText);
    box.exec();
  };
  lodeutil_qt::Install(presenter);
  lf::EnsureInit();
  runtime_setup::QtSetupUi ui;
  return runtime_setup::RunSetupSteps(args, ui);
}
