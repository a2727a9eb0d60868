// Registered message names, shared through the block's name table.
#include <cstring>

#include "SharedBlock.h"
#include "TextFields.h"
#include "kit/KitPaths.h"
#include "lode_ipc.h"

namespace lf {

uint16_t RegisterMessage(std::string_view name) {
  if (name.empty() || name.size() >= kNameBytes || name.find('\0') != std::string_view::npos) return 0;
  SharedLayout* b = Block();
  if (b == nullptr) return 0;
  BlockLock lock(b);
  uint32_t used = b->namesUsed < static_cast<uint32_t>(kMessageNames) ? b->namesUsed : kMessageNames;
  for (uint32_t i = 0; i < used; ++i) {
    if (KitEqualsNoCase(FieldText(b->names[i]), name)) return static_cast<uint16_t>(0xC000 + i);
  }
  if (used == static_cast<uint32_t>(kMessageNames)) return 0;
  StoreField(b->names[used], name);
  b->namesUsed = used + 1;
  return static_cast<uint16_t>(0xC000 + used);
}

}  // namespace lf
