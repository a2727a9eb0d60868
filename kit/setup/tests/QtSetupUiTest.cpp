// RuntimeSetup's Qt dialogs: what they show and what their buttons do.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "HotSyncEnv.h"
#include "qt_setup_ui.h"

using namespace runtime_setup;

namespace {

template <typename T>
T* Child(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(QLatin1String(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

}  // namespace

TEST(QtSetupUi, EngineDialogListsUsersAndInstallsForTheSelectedOne) {
  std::vector<std::optional<uint32_t>> calls;
  bool answer = true;
  auto install = [&](std::optional<uint32_t> user) {
    calls.push_back(user);
    return answer;
  };
  EngineInstallDialog d("Engine <b>title</b>", "line one\r\nline two", {{1001, "Jane"}, {7, "Bob"}}, install);
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Engine <b>title</b>"));
  EXPECT_EQ(Child<QPlainTextEdit>(d, "instructions")->toPlainText(), QStringLiteral("line one\nline two"));
  EXPECT_TRUE(Child<QPlainTextEdit>(d, "instructions")->isReadOnly());
  QComboBox* users = Child<QComboBox>(d, "userList");
  ASSERT_EQ(users->count(), 2);
  EXPECT_EQ(users->currentText(), QStringLiteral("Jane"));
  EXPECT_EQ(users->itemData(1).value<uint32_t>(), 7u);
  QPushButton* ok = Child<QPushButton>(d, "installButton");
  EXPECT_EQ(ok->text(), QStringLiteral("Install ..."));
  EXPECT_TRUE(ok->isDefault());
  users->setCurrentIndex(1);
  ok->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  answer = false;
  ok->click();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(calls, (std::vector<std::optional<uint32_t>>{7u, 7u}));
  ASSERT_EQ(d.actions().size(), 1);
  EXPECT_EQ(d.actions()[0]->text(), QStringLiteral("&About..."));

  EngineInstallDialog empty("E", "", {}, install);
  EXPECT_EQ(empty.SelectedUser(), std::nullopt);
  Child<QPushButton>(empty, "cancelButton")->click();
  EXPECT_EQ(empty.result(), QDialog::Rejected);
  EXPECT_EQ(calls.size(), 2u);
}

TEST(QtSetupUi, AppDialogCancelEndsConfirmedWithoutInstalling) {
  int installs = 0;
  AppInstallDialog d("Apps", "Press", [&] { ++installs; });
  Child<QPushButton>(d, "cancelButton")->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(installs, 0);
  Child<QPushButton>(d, "installButton")->click();
  EXPECT_EQ(installs, 1);
}

TEST(QtSetupUi, WaitDialogEndsWhenNothingIsPending) {
  bool pending = true;
  WaitHotSyncDialog d([&] { return pending; });
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Waiting for HotSync"));
  EXPECT_TRUE(Child<QLabel>(d, "waitText")->text().startsWith(QStringLiteral("Ready to transfer files to Handheld.\n\n")));
  d.show();
  d.Tick();
  EXPECT_TRUE(d.isVisible());
  pending = false;
  d.Tick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.isVisible());

  QtSetupUi ui;
  ui.runModal = [](QDialog& dialog) {
    Child<QPushButton>(dialog, "cancelButton")->click();
    return dialog.result();
  };
  EXPECT_FALSE(ui.WaitForHotSync([] { return true; }));
  EXPECT_FALSE(ui.EngineDialog("E", "", {{1, "A"}}, [](std::optional<uint32_t>) { return true; }));
}

TEST(QtSetupUi, InfoAndAboutShowPlainText) {
  InfoDialog info("<i>Setup</i> done");
  EXPECT_EQ(info.windowTitle(), QStringLiteral("Setup"));
  QLabel* text = Child<QLabel>(info, "infoText");
  EXPECT_EQ(text->textFormat(), Qt::PlainText);
  EXPECT_EQ(text->text(), QStringLiteral("<i>Setup</i> done"));

  hotsync_test::HotSyncEnv env;
  AboutDialog about;
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About VXP Install Utility ..."));
  EXPECT_EQ(Child<QLabel>(about, "hotSyncPath")->text(), QString::fromStdString(env.hotSyncPath()));
  EXPECT_EQ(Child<QLabel>(about, "dataDirectory")->text(), QString::fromStdString(env.dataFolder()));
  EXPECT_EQ(Child<QLabel>(about, "registryKey")->text(), QLatin1String(hotsync_test::HotSyncEnv::kPalmKey));
}
