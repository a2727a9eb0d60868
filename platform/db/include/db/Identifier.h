#pragma once
// The only way a column or table name chosen at run time reaches SQL.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace db {

// Returns name in double quotes when it is one of the allowed names
// (compared exactly); throws Error("Invalid identifier: <name>") otherwise.
std::string identifier(std::string_view name, std::span<const std::string_view> allowed);
std::string identifier(std::string_view name, std::initializer_list<std::string_view> allowed);

}  // namespace db
