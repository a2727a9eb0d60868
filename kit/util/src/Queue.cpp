// The command queue and the session state fields of the shared block.
#include <string>

#include "Queue.h"
#include "SharedBlock.h"
#include "TextFields.h"
#include "kit/KitMessages.h"
#include "kit/KitPaths.h"
#include "lode_ipc.h"
#include "lodeutil.h"

namespace {

using lf::Atomic;
using lf::BlockLock;
using lf::SharedLayout;

constexpr uint32_t kKitCreator = 0x514C5146;  // 'QLQF'

bool CarriesPlugin(int32_t type) { return type == 3 || type == 4 || type == 8; }

SharedLayout* Started() {
  lf::EnsureInit();
  return lf::Block();
}

// A 32-bit state field of the block: its value (0 while unattached), or the
// value stored (returned as given; 0 while unattached).
template <typename T>
T LoadNumber(T SharedLayout::*field) {
  SharedLayout* b = Started();
  return b != nullptr ? Atomic(b->*field).load() : 0;
}

template <typename T>
T StoreNumber(T SharedLayout::*field, T value) {
  SharedLayout* b = Started();
  if (b == nullptr) return 0;
  Atomic(b->*field).store(value);
  return value;
}

// A text field of the block into the caller's buffer (read under the lock;
// "" while unattached); the text's full length.
int32_t CopyTextOut(char (SharedLayout::*field)[lf::kTextBytes], char* buf, int32_t size) {
  SharedLayout* b = Started();
  std::string text;
  if (b != nullptr) {
    BlockLock lock(b);
    text = lf::FieldText(b->*field);
  }
  return lf::CopyStringOut(buf, size, text);
}

// This process's copy of the plug-in name of the command it took last.
std::string& LastPlugin() {
  static std::string name;
  return name;
}

}  // namespace

extern "C" {

int32_t LF_AddToCommandQueueEx(int32_t type, const char* file, uint32_t creator, const char* plugin, int32_t flags,
                               int32_t major, int32_t minor) {
  lf::EnsureInit();
  std::string_view fileText = lf::TextOrEmpty(file);
  std::string_view pluginText = lf::TextOrEmpty(plugin);
  if (type < 1 || type > 9) {
    ShowKitError("1010Unknown command type given to LF_AddToCommandQueue!", nullptr);
    return 0;
  }
  if (type != 6) {
    bool refused = false;
    if ((type == 7 || type == 8) && creator == 0) {
      ShowKitError("1040Bad Creator ID specified.", nullptr);
      refused = true;
    }
    if (fileText.empty() || !KitPathFits(fileText)) {
      ShowKitError("1020Bad filename passed to LF_AddToCommandQueue!", nullptr);
      return 0;
    }
    if (refused) return 0;
    if (CarriesPlugin(type) && !pluginText.empty() &&
        (KitPluginFileName(pluginText).empty() || !KitPathFits(pluginText))) {
      ShowKitError("1060Bad plug-in name passed to LF_AddToCommandQueue!", nullptr);
      return 0;
    }
  } else if (!KitPathFits(fileText)) {
    ShowKitError("1020Bad filename passed to LF_AddToCommandQueue!", nullptr);
    return 0;
  }

  SharedLayout* b = lf::Block();
  if (b == nullptr) return 0;
  BlockLock lock(b);
  if (b->readIndex == b->writeIndex) return 0;  // full
  if (b->readIndex < 0) b->readIndex = b->writeIndex = 0;
  lf::LodeCommand& slot = b->queue[b->writeIndex & (lf::kQueueSlots - 1)];
  slot.type = type;
  slot.creator = creator;
  slot.producerPointer = 0;
  slot.flags = flags;
  slot.major = major;
  slot.minor = minor;
  lf::StoreField(slot.file, fileText);
  lf::StoreField(slot.plugin, CarriesPlugin(type) ? pluginText : std::string_view());
  // The index moves last: a holder killed before this line loses nothing.
  b->writeIndex = (b->writeIndex + 1) & (lf::kQueueSlots - 1);
  return 1;
}

int32_t LF_AddToCommandQueue(int32_t type, const char* file) {
  return LF_AddToCommandQueueEx(type, file, kKitCreator, "PdbBridge.dll", 0, 0, 0);
}

int32_t LF_GetNextCommandEx(int32_t* type, char* file, int32_t size, uint32_t* creator, const char** plugin,
                            int32_t* flags, int32_t* major, int32_t* minor) {
  if (type == nullptr) return 0;
  SharedLayout* b = Started();
  if (b == nullptr) return 0;
  lf::LodeCommand taken;
  {
    BlockLock lock(b);
    if (b->readIndex < 0) return 0;
    taken = b->queue[b->readIndex & (lf::kQueueSlots - 1)];
    b->readIndex = (b->readIndex + 1) & (lf::kQueueSlots - 1);
    if (b->readIndex == b->writeIndex) b->readIndex = -1;
  }
  *type = taken.type;
  lf::CopyStringOut(file, size, lf::FieldText(taken.file));
  if (creator != nullptr) *creator = taken.creator;
  if (plugin != nullptr) {
    if (CarriesPlugin(taken.type)) {
      LastPlugin() = lf::FieldText(taken.plugin);
      *plugin = LastPlugin().c_str();
    } else {
      *plugin = nullptr;
    }
  }
  if (flags != nullptr) *flags = taken.flags;
  if (major != nullptr) *major = taken.major;
  if (minor != nullptr) *minor = taken.minor;
  return 1;
}

int32_t LF_GetNextCommand(int32_t* type, char* file, int32_t size) {
  return LF_GetNextCommandEx(type, file, size, nullptr, nullptr, nullptr, nullptr, nullptr);
}

int32_t LF_GetUserName(char* buf, int32_t size) { return CopyTextOut(&SharedLayout::userName, buf, size); }

int32_t LF_GetCmdFilename(char* buf, int32_t size) { return CopyTextOut(&SharedLayout::cmdFile, buf, size); }

int32_t LF_SetUserName(const char* text) {
  SharedLayout* b = Started();
  if (b == nullptr) return 0;
  BlockLock lock(b);
  lf::StoreField(b->userName, lf::TextOrEmpty(text));  // cut to 259 bytes
  return 1;
}

int32_t LF_SetCmdFilename(const char* text) {
  SharedLayout* b = Started();
  if (b == nullptr) return 0;
  std::string_view value = lf::TextOrEmpty(text);
  bool fits = KitPathFits(value);
  BlockLock lock(b);
  lf::StoreField(b->cmdFile, fits ? value : std::string_view());
  return fits ? 1 : 0;
}

int32_t LF_GetCmdType(void) { return LoadNumber(&SharedLayout::cmdType); }

int32_t LF_GetUserID(void) { return LoadNumber(&SharedLayout::userId); }

uint32_t LF_GetCreatorId(void) { return LoadNumber(&SharedLayout::creatorId); }

int32_t LF_SetCmdType(int32_t value) { return StoreNumber(&SharedLayout::cmdType, value); }

int32_t LF_SetUserID(int32_t value) { return StoreNumber(&SharedLayout::userId, value); }

uint32_t LF_SetCreatorId(uint32_t value) { return StoreNumber(&SharedLayout::creatorId, value); }

int32_t LF_SetHotSyncUserId(int32_t value) { return StoreNumber(&SharedLayout::hotSyncUserId, value); }

uint32_t LF_GetRegisteredMsg(void) { return LoadNumber(&SharedLayout::messageId) & 0xFFFFu; }

}  // extern "C"

namespace lf {

int32_t HotSyncUserId() { return LoadNumber(&SharedLayout::hotSyncUserId); }

void EmptyQueue() {
  SharedLayout* b = Started();
  if (b == nullptr) return;
  BlockLock lock(b);
  b->readIndex = -1;
  b->writeIndex = 0;
}

}  // namespace lf
