// Helpers of the benchmarks that time the kit's table drivers: a stopwatch,
// and the typical exchange table they write: kRows rows (the most a .PDB
// holds) of ten fields (four texts, four numbers, a logical and a date).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "kit/KitNumbers.h"
#include "kit/PluginLoader.h"

namespace bench {

constexpr int kRows = 65535;

// The seconds `work` took; its result goes to *ok when given.
inline double Seconds(const std::function<bool()>& work, bool* ok = nullptr) {
  auto start = std::chrono::steady_clock::now();
  bool good = work();
  auto end = std::chrono::steady_clock::now();
  if (ok) *ok = good;
  return std::chrono::duration<double>(end - start).count();
}

// The table's fields, in the order of Row.
inline void AddFields(CTableDriver& d) {
  d.AddField(FieldInfo("ITEM", kFieldText, 20, 0, 0));
  d.AddField(FieldInfo("DESCR", kFieldText, 40, 0, 0));
  d.AddField(FieldInfo("VENDOR", kFieldText, 15, 0, 0));
  d.AddField(FieldInfo("LOC", kFieldText, 10, 0, 0));
  d.AddField(FieldInfo("QTY", kFieldNumeric, 9, 0, 0));
  d.AddField(FieldInfo("PRICE", kFieldNumeric, 12, 4, 0));
  d.AddField(FieldInfo("COST", kFieldNumeric, 12, 4, 0));
  d.AddField(FieldInfo("LABELS", kFieldNumeric, 5, 0, 0));
  d.AddField(FieldInfo("ACTIVE", kFieldLogical, 1, 0, 0));
  d.AddField(FieldInfo("ADDED", kFieldDate, 8, 0, 0));
}

struct Row {
  std::string item, descr, vendor, loc;
  int32_t qty, labels;
  double price, cost;
  bool active;
  int32_t added;
};

// Row i of the table (0-based).
inline Row MakeRow(int i) {
  Row r;
  r.item = "IT" + KitFormatInt64(100000 + i);
  r.descr = "Widget number " + KitFormatInt64(i) + " blue and boxed";
  r.vendor = "V" + KitFormatInt64(i % 97);
  r.loc = "A" + KitFormatInt64(i % 40) + "-" + KitFormatInt64(i % 7);
  r.qty = i % 500;
  r.labels = i % 3;
  r.price = (i % 10000) / 4.0;
  r.cost = (i % 7000) / 8.0;
  r.active = i % 5 != 0;
  r.added = 20040101 + (i % 28);
  return r;
}

// The row as the ten cells of a record.
inline void ToCells(const Row& r, CellValueList& c) {
  c[0].SetText(r.item.c_str());
  c[1].SetText(r.descr.c_str());
  c[2].SetText(r.vendor.c_str());
  c[3].SetText(r.loc.c_str());
  c[4].SetInt32(r.qty);
  c[5].SetDouble(r.price);
  c[6].SetDouble(r.cost);
  c[7].SetInt32(r.labels);
  c[8].SetBool(r.active);
  c[9].SetDate(r.added);
}

// Creates the table `path` through `d` (its fields reset first) and writes
// the kRows rows. False when the driver refused a step.
inline bool WriteTable(CTableDriver& d, const std::string& path) {
  d.ResetFields();
  AddFields(d);
  if (!d.CreateTable(path, true)) return false;
  CellValueList cells(10);
  for (int i = 0; i < kRows; ++i) {
    ToCells(MakeRow(i), cells);
    if (!d.AddRecord(cells)) return false;
  }
  d.Close();
  return true;
}

}  // namespace bench
