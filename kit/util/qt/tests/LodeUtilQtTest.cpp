// LodeUtil's Qt windows: the sink, the flush dialog in a real event loop and
// the user-maintenance dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <sys/wait.h>
#include <unistd.h>

#include "FlushDialog.h"
#include "HotSyncEnv.h"
#include "LodeUtilQt.h"
#include "UserMaintenanceDialog.h"
#include "kit/KitMessages.h"
#include "lode_ipc.h"
#include "lodeutil.h"

using lodeutil_qt::Presenter;

namespace {

// One box as the presenter received it, after decoding and icon mapping.
struct Shown {
  QString text, title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// A conduit in another process: once the flush listens, it sends a session's notices.
pid_t Conduit(const hotsync_test::HotSyncEnv& env, std::vector<std::pair<int, int>> notices) {
  // The child is a copy of the test process, so it leaves through _exit(), which skips the exit
  // handlers and the remaining tests. Its code tells what went wrong: 2 when no listener appeared,
  // 1 when the answers did not add up.
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (!env.WaitForListeners(1)) ::_exit(2);
  uint16_t msg = static_cast<uint16_t>(LF_GetRegisteredMsg());
  int heard = 0;
  // Broadcast returns how many listeners answered. With the flush as the only listener, three
  // notices must add up to 3.
  for (auto [code, result] : notices) heard += lf::Broadcast(msg, code, result);
  ::_exit(heard == static_cast<int>(notices.size()) ? 0 : 1);
}

int Reap(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and gives -1, which no expected code equals.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Sends the same visible text once as UTF-8 and once as Windows-1252 and expects equal Qt strings.
// The second call names no icon and is expected to arrive as a warning.
TEST(LodeUtilQt, BoxesGoThroughThePresenterDecoded) {
  std::vector<Shown> shown;
  Presenter p;
  p.message = [&](const QString& text, const QString& title, QMessageBox::Icon icon) {
    shown.push_back({text, title, icon});
  };
  lodeutil_qt::Install(p);
  KitSetApplicationTitle("Installer");
  EXPECT_EQ(KitMessageBox("Caf\xC3\xA9 \xE2\x82\xAC", kKitBoxIconStop), kKitAnswerOk);  // UTF-8
  EXPECT_EQ(MessageBoxFormat("%s", "Caf\xE9 \x80"), kKitAnswerOk);                         // Windows-1252
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, QString::fromUtf8("Café €"));
  EXPECT_EQ(shown[0].title, "Installer");
  EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
  EXPECT_EQ(shown[1].text, QString::fromUtf8("Café €"));
  EXPECT_EQ(shown[1].icon, QMessageBox::Warning);
  EXPECT_EQ(lodeutil_qt::DecodeKitText(nullptr), "");
  EXPECT_EQ(lodeutil_qt::IconForFlags(kKitBoxIconInformation), QMessageBox::Information);
  EXPECT_EQ(lodeutil_qt::IconForFlags(kKitBoxOk), QMessageBox::NoIcon);
  // The stored presenter refers to this test's local vector, so the sink must go before the test
  // returns.
  KitSetMessageSink(nullptr, nullptr);
}

TEST(LodeUtilQt, TheFlushDialogEndsWhenTheSessionEndsInItsEventLoop) {
  hotsync_test::HotSyncEnv env;
  lodeutil_qt::Install();  // the real exec()
  lf::EnsureInit();
  LF_AddToCommandQueue(1, "/x/a.prc");
  QString title;
  // If the notices never end the dialog, done(42) does. That is not Accepted, so the flush answers
  // 2 and the expectation fails instead of the run hanging.
  QTimer guard;  // ends a hung wait instead of the test
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (QWidget* w = QApplication::activeModalWidget()) static_cast<QDialog*>(w)->done(42);
  });
  guard.start(20000);
  // The flush call blocks, so the title is read from inside its event loop: a zero timer set now
  // fires once the dialog's exec() runs.
  QTimer::singleShot(0, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) title = w->windowTitle();
  });
  // Forked before the flush because that call blocks; the child waits until the flush listens. The
  // pairs are code and result: session started, command succeeded, session succeeded.
  pid_t conduit = Conduit(env, {{1, 0}, {3, 1}, {2, 1}});
  EXPECT_EQ(LF_FlushCommandQueue("Installing Lodestar Forms"), 0);
  EXPECT_EQ(Reap(conduit), 0);
  EXPECT_EQ(title, "Installing Lodestar Forms");

  // Same course with a failed command and a failed session: the dialog is still accepted, but the
  // flush answers 1.
  pid_t failing = Conduit(env, {{1, 0}, {3, 0}, {2, 0}});
  EXPECT_EQ(LF_FlushCommandQueue(nullptr), 1);
  EXPECT_EQ(Reap(failing), 0);
  // A single-shot timer turns inactive when it fires, so this shows that neither wait needed the
  // guard.
  EXPECT_TRUE(guard.isActive());
  LF_SetUiHooks(nullptr);
  KitSetMessageSink(nullptr, nullptr);
}

TEST(LodeUtilQt, TheFlushDialogShowsItsTextsAndOnlyAbortOrEscapeEndIt) {
  hotsync_test::HotSyncEnv env;
  struct Seen {
    bool enterKept = false;
    QString ready, press, abort, title;
    QSize size;
    // Starts as true, the failing value, so the check below cannot pass if the presenter was not
    // run.
    bool autoDefault = true;
  } seen;
  int round = 0;
  Presenter p;
  // Stands in for exec(): show() is enough, because the key events and clicks sent here are
  // handled before each call returns.
  p.runModal = [&](QDialog& dialog) {
    dialog.show();
    seen.title = dialog.windowTitle();
    seen.size = dialog.size();
    seen.ready = dialog.findChild<QLabel*>("readyText")->text();
    seen.press = dialog.findChild<QLabel*>("pressText")->text();
    auto* abort = dialog.findChild<QPushButton*>("abortButton");
    seen.abort = abort->text();
    seen.autoDefault = abort->autoDefault() || abort->isDefault();
    abort->setFocus();
    // Enter is tried on the dialog and on the focused Abort button, since either could press a
    // default button. The dialog must remain open with its result untouched.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTest::keyClick(abort, Qt::Key_Enter);
    seen.enterKept = dialog.isVisible() && dialog.result() == 0;
    // The first flush is ended by Abort and the second by Escape. Both reject, so result() is 0,
    // RunFlushDialog answers 0 and the flush returns 2.
    if (round++ == 0) {
      abort->click();
    } else {
      QTest::keyClick(&dialog, Qt::Key_Escape);
    }
    return dialog.result();
  };
  lodeutil_qt::Install(p);
  LF_AddToCommandQueue(1, "/x/a.prc");
  EXPECT_EQ(LF_FlushCommandQueue(nullptr), 2);
  EXPECT_EQ(seen.title, "HotSync with Handheld");
  EXPECT_EQ(seen.ready, "Ready to synchronize with Handheld.");
  EXPECT_EQ(seen.press, "Press the HotSync button on the cradle to begin.");
  EXPECT_EQ(seen.abort, "&Abort");
  EXPECT_EQ(seen.size, QSize(266, 132));
  EXPECT_FALSE(seen.autoDefault);
  EXPECT_TRUE(seen.enterKept);
  // A real type pointer is needed: with null the call answers 0 whatever the queue holds, and the
  // check would prove nothing.
  int32_t type;
  EXPECT_EQ(LF_GetNextCommand(&type, nullptr, 0), 0);  // aborted: the queue was emptied
  EXPECT_EQ(LF_FlushCommandQueue(nullptr), 2);          // Escape
  LF_SetUiHooks(nullptr);
  KitSetMessageSink(nullptr, nullptr);
}

TEST(LodeUtilQt, UserMaintenanceShowsOneBetaSlotAndOnlyCancels) {
  hotsync_test::HotSyncEnv env;
  bool checked = false;
  Presenter p;
  p.runModal = [&](QDialog& dialog) {
    // A size other than the natural one makes the column checks below depend on FitColumns having
    // measured the real viewport.
    dialog.resize(500, 300);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "User Maintenance (DISABLED for Beta)");
    EXPECT_EQ(dialog.findChild<QLabel*>("registeredLabel")->text(), "Registered Users:   ");
    auto* list = dialog.findChild<QTreeWidget*>("userList");
    EXPECT_FALSE(list->rootIsDecorated());
    EXPECT_EQ(list->headerItem()->text(0), "Slot");
    EXPECT_EQ(list->headerItem()->text(1), "User Name");
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Beta User");
    int width = list->viewport()->width();
    EXPECT_EQ(list->columnWidth(0), width / 5);
    // The sum must match exactly, which catches a name column that is also rounded down.
    EXPECT_EQ(list->columnWidth(0) + list->columnWidth(1), width);
    for (const char* name : {"okButton", "addButton", "replaceButton", "deleteButton"})
      EXPECT_FALSE(dialog.findChild<QPushButton*>(name)->isEnabled()) << name;
    EXPECT_EQ(dialog.findChild<QPushButton*>("addButton")->text(), "&Add ...");
    auto* cancel = dialog.findChild<QPushButton*>("cancelButton");
    EXPECT_TRUE(cancel->isEnabled());
    // The click rejects the dialog directly, so result() is already final when the lambda returns
    // it.
    cancel->click();
    checked = true;
    return dialog.result();
  };
  lodeutil_qt::Install(p);
  EXPECT_EQ(LF_UserMaintenance(), 1);
  // LF_UserMaintenance answers 1 even when it shows nothing; only this flag proves that the dialog
  // ran and its checks were made.
  EXPECT_TRUE(checked);

  // Without a presenter the plain Qt dialog runs; Escape ends it.
  lodeutil_qt::Install();
  // Queued before the blocking call, so the key press arrives once exec() has made the dialog the
  // active modal widget.
  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget()) QTest::keyClick(w, Qt::Key_Escape);
  });
  EXPECT_EQ(LF_UserMaintenance(), 1);
  // Removing the hooks returns the library to headless, so the last call must come back without
  // opening a window that nobody would close.
  LF_SetUiHooks(nullptr);
  EXPECT_EQ(LF_UserMaintenance(), 1);  // headless: nothing is shown
  KitSetMessageSink(nullptr, nullptr);
}
