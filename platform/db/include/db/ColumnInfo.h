#pragma once
// One column of a table, as PRAGMA table_info reports it.

#include <optional>
#include <string>

#include "db/Value.h"

namespace db {

struct ColumnInfo {
    int position = 0;                          // 0-based cid
    std::string name;
    std::string declaredType;                  // as written in CREATE TABLE
    Kind kind = Kind::Null;                    // declaredKind(declaredType)
    bool notNull = false;
    std::optional<std::string> defaultValue;   // the default's SQL text
    int primaryKey = 0;                        // 1-based position in the key, 0 if none
};

}  // namespace db
