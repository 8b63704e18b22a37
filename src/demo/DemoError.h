#pragma once
// A failure that ends a reading: a copy the file cannot supply, or a decoding
// error. The text says what failed and where.

#include <stdexcept>
#include <string>

namespace orvalin {

class EDemoReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace orvalin
