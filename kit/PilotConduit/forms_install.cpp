/*
 * Writes the forms database completely, closes it, and then does the same for the resource
 * database. Every block is built in the same target buffer, so each must be written before the
 * next is built. Bitmaps met while writing forms are queued until the resource database is open.
 * Most failures are only remembered in a flag while later steps go on, but a failed Recreate or an
 * app info that does not fit ends the work at once.
 */
#include "forms_install.h"

#include "app_info_writer.h"
#include "form_writer.h"
#include "bounded_writer.h"
#include "kit/KitMessages.h"
#include "menu_writer.h"
#include "pda_reader.h"

namespace lodeconduit {

std::string InstallFailedLine(const std::string& formsDbName) {
  return "Copy app \"" + formsDbName + "\" to Handheld - FAILED";
}

int InstallFormsApplication(const PdaApplication& app, const FormsDbNames& names, uint32_t creator, uint32_t flags,
                            const TextWidths& widths, FormsInstallTarget& target) {
  BoundedWriter buf(target.Buffer(), kTransferBufferSize);
  // A database that cannot be created takes no writes: its handle is not
  // valid (Recreate has shown why).
  if (!target.Recreate(names.forms, creator, kFormsDbType, flags)) return 0;
  if (!BuildFormsAppInfo(app, names.tables, buf)) {
    // The database is closed before it is deleted, and the resource database does not exist yet in
    // this run, so nothing else has to be undone.
    KitMessageBox(kAppInfoOverflow, kKitBoxOk);
    target.Close();
    target.Delete(names.forms);
    target.LogLine(InstallFailedLine(names.forms));
    return 0;
  }
  bool ok = true;
  // Without its app info the handheld cannot use forms or menus: none are
  // written, the databases stay empty.
  const bool withContent = target.WriteAppInfo(buf.size());
  if (!withContent) {
    target.ShowError(kAppInfoWriteFailed, "");
    ok = false;
  }

  // The queue holds views into app, not copies, so app must stay unchanged until the bitmaps are
  // written.
  std::vector<QueuedBitmap> bitmaps;
  const RecordSinkFn writeRecord = [&target](const BoundedWriter& record) {
    return target.WriteRecord(record.size());
  };
  if (withContent) {
    for (const PdaForm& form : app.forms) {
      if (!WriteFormRecords(form, app.version, names.resources, buf, writeRecord, bitmaps)) {
        target.ShowError(kPdaFormCopyFailed, "");
        ok = false;
      }
    }
  }
  static const std::vector<PdaMenuBar> kNoBars;
  const std::vector<PdaMenuBar>& bars = withContent ? app.bars : kNoBars;
  // The menu record is written even without content; it is then built from an empty list of bars.
  if (!BuildMenuRecord(bars, buf) || !target.WriteRecord(buf.size())) {
    target.ShowError(kPdaFormCopyFailed, "");
    ok = false;
  }
  if (!target.Close()) ok = false;

  // If this fails, the finished forms database stays and the result is still 0.
  if (!target.Recreate(names.resources, creator, kResourceDbType, flags | kDbFlagResource)) return 0;
  bool resourcesOk = true;
  for (const PdaMenuBar& bar : bars) {
    if (!BuildMenuBarResource(bar, widths, buf)) {
      target.ShowError(kPdaFormCopyFailed, "");
      resourcesOk = false;
      break;
    }
    if (!target.WriteResource(kMenuBarResource, bar.id, buf.size())) {
      resourcesOk = false;
      break;
    }
  }
  // A failed menu bar skips all bitmaps, and the first failed bitmap skips the rest.
  for (size_t i = 0; resourcesOk && i < bitmaps.size(); ++i) {
    buf.clear();
    buf.bytes(bitmaps[i].bytes.data(), bitmaps[i].bytes.size());
    if (buf.full() || !target.WriteResource(kBitmapResource, bitmaps[i].id, buf.size())) resourcesOk = false;
  }
  if (!target.Close()) ok = false;
  return ok && resourcesOk ? 1 : 0;
}

}  // namespace lodeconduit
