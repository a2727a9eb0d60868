// Writing a parsed forms application into its two databases: the forms
// database ('FORM': app info, one record per form or form part, the 'MENU'
// record) and the resource database ('rsrc': one 'MBAR' per menu bar, one
// 'Tbmp' per bitmap control).
//
// The databases are reached through FormsInstallTarget, so the same steps
// write to the handheld, into .PDB/.PRC files, or into a test's memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db_wrappers.h"
#include "pda_model.h"
#include "record_transfer.h"
#include "text_widths.h"

namespace lodeconduit {

inline constexpr const char* kAppInfoWriteFailed = "1090Could not write application info block to handheld.";
inline constexpr const char* kAppInfoOverflow =
    "Unable to generate LF application PDB. You may have too many objects in your application.\n\n"
    "The combined size of all objects including fields in tables must not exceed 64K.";

constexpr uint32_t kFormsDbType = 0x464F524D;     // 'FORM'
constexpr uint32_t kResourceDbType = 0x72737263;  // 'rsrc'
constexpr uint32_t kMenuBarResource = 0x4D424152;  // 'MBAR'
constexpr uint32_t kBitmapResource = 0x54626D70;   // 'Tbmp'

// The database operations of an installation. One database is open at a
// time, between Recreate and Close. Records and blocks are built in
// Buffer() and written from there.
class FormsInstallTarget {
 public:
  virtual ~FormsInstallTarget() = default;
  // kTransferBufferSize bytes, owned by the target.
  virtual uint8_t* Buffer() = 0;
  // Deletes an existing database of that name and creates it anew; shows
  // its own error. flags: kDbFlagBackup, kDbFlagResource.
  virtual bool Recreate(const std::string& name, uint32_t creator, uint32_t type, uint32_t flags) = 0;
  // The first size bytes of Buffer() as the open database's app info, as
  // its next record (id 0), or as a resource.
  virtual bool WriteAppInfo(size_t size) = 0;
  virtual bool WriteRecord(size_t size) = 0;
  virtual bool WriteResource(uint32_t type, uint16_t id, size_t size) = 0;
  virtual bool Close() = 0;
  virtual bool Delete(const std::string& name) = 0;
  // A coded error text and its detail (may be empty), as the conduit shows them.
  virtual void ShowError(const std::string& codedText, const std::string& detail) = 0;
  // One plain line of the HotSync log (no time stamp).
  virtual void LogLine(const std::string& text) = 0;
};

// Handheld names of an application's databases.
struct FormsDbNames {
  std::string forms;                // kind '$'
  std::string resources;            // kind '#'
  std::vector<std::string> tables;  // kind '_', one per table, in order
};

// The log line of a failed installation: Copy app "<forms name>" to Handheld - FAILED.
std::string InstallFailedLine(const std::string& formsDbName);

// Writes app into its databases through target. creator: the application's
// creator; flags: the command's flags (bit 0 backup). Steps: the forms
// database (app info; on an overflow the overflow box, the database deleted
// again and the failure line; on a failed app-info write 1090 and no forms
// or menus from then on), each form's records, the 'MENU' record; then the
// resource database with the menu bars and the bitmaps. A failed form or
// menu step shows 1100 and the rest still runs. Returns 1 when every step
// succeeded, else 0.
int InstallFormsApplication(const PdaApplication& app, const FormsDbNames& names, uint32_t creator, uint32_t flags,
                            const TextWidths& widths, FormsInstallTarget& target);

}  // namespace lodeconduit
