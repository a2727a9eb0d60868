// Form records of the forms database: a 36-byte 'FORM' head, the form's
// script table and its controls as 'CTRL' entries, continued in 'FRMX'
// records when a form does not fit one transfer buffer.
//
// Control entries: a 36-byte head (type, attributes, six values, the type
// value at 26) and the type's data, the entry's size rounded up to even.
// Bitmap controls (type 7 with attribute bit 0) carry a link to their
// 'Tbmp' resource in the resource database and queue the bitmap for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bounded_writer.h"
#include "pda_model.h"

namespace lodeconduit {

constexpr size_t kFormHeadSize = 36;
constexpr size_t kControlHeadSize = 36;

// A bitmap to write as resource 'Tbmp' with the id; the bytes belong to the
// application model.
struct QueuedBitmap {
  uint16_t id = 0;
  std::span<const uint8_t> bytes;
};

// "RSRC:<resource database>:Tbmp:<id>", the link a bitmap control holds.
std::string BitmapLinkText(std::string_view resourceDbName, uint16_t bitmapId);

// Encodes control c at w's end for an application file of the given
// version. Returns the entry's size, or 0 when it does not fit (w then
// holds what it held before). A type outside 2..17 is never in a parsed
// model.
size_t WriteControl(const PdaControl& c, uint32_t version, std::string_view resourceDbName, BoundedWriter& w);

// Writes one handheld record: the bytes of w from its start; false when the
// write failed.
using RecordSinkFn = std::function<bool(const BoundedWriter& record)>;

// Builds the records of form f in buf (cleared before each record) and hands
// each to writeRecord. Every bitmap control, once placed, is appended to
// bitmaps. Returns false (the caller shows 1100) when the head and script
// table do not fit, a continuation cannot take even one control, or a
// record write fails; records already written stay.
bool WriteFormRecords(const PdaForm& f, uint32_t version, std::string_view resourceDbName, BoundedWriter& buf,
                      const RecordSinkFn& writeRecord, std::vector<QueuedBitmap>& bitmaps);

}  // namespace lodeconduit
