// A LodeServices of the tests: a queue, the published state and every
// notice in memory.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "lode_services.h"

namespace lodeconduit {

// Keeps in plain public members all that the conduit reads from or reports to its services, so a
// test fills the queue first and inspects the rest afterwards. Constructing one installs it
// through SetLodeServices and destroying it installs null, so it must outlive the conduit calls
// under test, and two should not overlap.
class FakeLodeServices : public LodeServices {
 public:
  FakeLodeServices() { SetLodeServices(this); }
  ~FakeLodeServices() override { SetLodeServices(nullptr); }

  bool NextCommand(QueuedCommand& out) override {
    // An empty queue leaves out untouched; otherwise commands leave in the order they were pushed.
    if (queue.empty()) return false;
    out = queue.front();
    queue.pop_front();
    return true;
  }
  void SetCmdType(int32_t type) override { cmdType = type; }
  void SetCmdFilename(const std::string& file) override { cmdFile = file; }
  std::string CmdFilename() override { return cmdFile; }
  void SetUserName(const std::string& name) override { userName = name; }
  void SetUserID(int32_t id) override { userId = id; }
  void SetCreatorId(uint32_t c) override { creator = c; }
  // Keeps both the latest id and the whole sequence, so repeated calls can be checked too.
  void SetHotSyncUserId(int32_t id) override {
    hotSyncUserId = id;
    hotSyncUserIds.push_back(id);
  }
  void BroadcastSyncNotice(int32_t code, int32_t result) override { notices.emplace_back(code, result); }
  int32_t InstallPRC(const std::string& file) override {
    installed.push_back(file);
    return installResult;
  }
  std::string HotSyncDir() override { return hotSyncDir; }
  std::string LodeFormsDir() override { return kitDir; }

  std::deque<QueuedCommand> queue;
  // The value -1 shows that no command type has been set yet.
  int32_t cmdType = -1;
  std::string cmdFile;
  std::string userName;
  int32_t userId = -1;
  uint32_t creator = 0;
  int32_t hotSyncUserId = -1;
  std::vector<int32_t> hotSyncUserIds;
  std::vector<std::pair<int32_t, int32_t>> notices;
  std::vector<std::string> installed;
  int32_t installResult = 1;
  std::string hotSyncDir;
  std::string kitDir;
};

}  // namespace lodeconduit
