#pragma once
// The SHA-256 digest of a file, to hold a download against the digest the
// update service announced.

#include <string>

namespace ostrel {

class FileDigest {
 public:
  // Lower-case hexadecimal; empty when the file cannot be read.
  static std::string Sha256(const std::string& path);
};

}  // namespace ostrel
