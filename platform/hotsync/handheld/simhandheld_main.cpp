// simhandheld: makes and inspects simulated handheld folders.
//   simhandheld init DIR NAME ID   a new handheld of user NAME, HotSync id ID
//   simhandheld list DIR           one line per database
//   simhandheld put DIR FILE       installs a .pdb/.prc file
// Exit 0 on success, 1 on failure (the reason on stderr), 2 on bad usage.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "SimHandheld.h"
#include "kit/KitNumbers.h"

namespace {

std::string FourCC(uint32_t v) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>((v >> shift) & 0xFF);
    s += (c >= 0x20 && c <= 0x7E) ? c : '?';
  }
  return s;
}

int Usage() {
  std::fputs("usage: simhandheld init DIR NAME ID | list DIR | put DIR FILE\n", stderr);
  return 2;
}

int Failed(const std::string& why) {
  std::fprintf(stderr, "simhandheld: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1], dir = argv[2];
  if (command == "init") {
    int64_t id = 0;
    if (argc != 5 || !KitParseInt64(argv[4], id) || id < 0 || id > 0xFFFFFFFFll) return Usage();
    std::string error;
    if (!simhandheld::InitFolder(dir, {argv[3], static_cast<uint32_t>(id)}, error)) return Failed(error);
    return 0;
  }
  simhandheld::Store store;
  if (command == "list" && argc == 3) {
    if (store.Attach(dir) != 0) return Failed(store.LastError());
    for (const auto& [name, entry] : store.Databases()) {
      const PalmDbFile& db = entry.db;
      std::printf("%s\t%s\t%s\t0x%04X\t%zu\n", name.c_str(), FourCC(db.header.type).c_str(),
                  FourCC(db.header.creator).c_str(), db.header.attributes,
                  db.IsResourceDb() ? db.resources.size() : db.records.size());
    }
    return 0;
  }
  if (command == "put" && argc == 4) {
    if (store.Attach(dir) != 0) return Failed(store.LastError());
    if (store.InstallFile(argv[3]) != 0) return Failed(store.LastError());
    store.Detach();
    return 0;
  }
  return Usage();
}
