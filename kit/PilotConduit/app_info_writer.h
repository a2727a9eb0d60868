// The application-info block of a forms database (FormsAppInfo): the
// application's header values, one entry and one schema per table, the
// string table, the extra string and the two script tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bounded_writer.h"
#include "pda_model.h"

namespace lodeconduit {

constexpr uint16_t kFormsAppInfoVersion = 0x0230;
constexpr size_t kFormsAppInfoHeadSize = 116;
constexpr size_t kFormsAppInfoTableEntrySize = 34;
constexpr uint32_t kTableCreatorFlag = 0x400;
constexpr uint32_t kSharedTableCreator = 0x514C5145;  // 'QLQE'

// The creator of the application's table databases: 'QLQE' when the
// application's flags have bit 0x400, else the application's own.
uint32_t TableDbCreator(const PdaApplication& app, uint32_t appCreator);

// Builds the block for app at the start of w (cleared first).
// tableDbNames[i] is the handheld database name of app.tables[i] (at most
// 32 bytes are copied). Returns false when the block passes w's capacity
// (or a name is missing); what w holds then is of no use.
bool BuildFormsAppInfo(const PdaApplication& app, const std::vector<std::string>& tableDbNames,
                       BoundedWriter& w);

}  // namespace lodeconduit
