// The handheld forms of scripts, script tables and action blocks, shared by
// the application-info block, the form records and the menu record.
//
// Each block is written at the writer's end, big-endian; offsets inside a
// block count from the block's start. A block that does not fit leaves the
// writer full (see BoundedWriter).
#pragma once

#include <cstddef>

#include "bounded_writer.h"
#include "pda_model.h"

namespace lodeconduit {

// Bytes a written script takes: 0 for an empty one, else its 8-byte head and
// code rounded up to even.
size_t ScriptBlockSize(const PdaScript& script);

// u16 8, u16 a, u16 b, the low byte of c, a zero byte, the code, padded to
// even. An empty script writes nothing.
void WriteScriptBlock(const PdaScript& script, BoundedWriter& w);

// u16 count, count u16 offsets from the table's start (0 for an empty
// script), then the scripts. Written at an even position by its callers.
void WriteScriptTable(const PdaScriptTable& table, BoundedWriter& w);

// A 26-byte head (a, b, c, d, entry count, flags, the offsets of part A,
// part B and the script, 8 zero bytes), 16 bytes per entry, the entries'
// texts, part A (flags bit 1: x, y, s1, s2), part B and the script, each
// part at an even offset; the block's size is even.
void WriteActionBlock(const PdaAction& action, BoundedWriter& w);

}  // namespace lodeconduit
