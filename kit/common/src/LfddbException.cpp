/*
 * Turns the exception's numeric code into a fixed text; codes outside 0 to 4, negative ones
 * included, read as "unknown error".
 */
#include "kit/LfddbException.h"

CLfddb_Exception::~CLfddb_Exception() = default;

std::string CLfddb_Exception::GetText() const {
  switch (code_) {
    case 0:
      return "generic error";
    case 1:
      return "plugin has no entry point";
    case 2:
      return "unable to load plugin";
    case 3:
      return "unable to create plugin object";
    case 4:
      return "plugin version is not supported";
    default:
      return "unknown error";
  }
}
