#pragma once
// An error of the scanner protocol, passed to the caller's error trap: a
// reply that is not a number where one is due ("Type mismatch"), a number
// beyond the 32-bit range or not finite ("Overflow"), a frame too long for
// its length byte ("Invalid procedure call or argument").

#include <stdexcept>

namespace tb {

class ScannerProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tb
