/*
 * Streams a file through OpenSSL's EVP SHA-256 in 64 KiB reads and returns the digest as
 * lower-case hexadecimal. Any failure to open, read or hash gives an empty string.
 */
#include "online/FileDigest.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

namespace ostrel {

std::string FileDigest::Sha256(const std::string& path) {
  // The deleter closes the file on every return path.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return {};
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return {};
  unsigned char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
    if (EVP_DigestUpdate(ctx.get(), buffer, n) != 1) return {};
  // fread returning 0 means either end of file or an error; ferror tells them apart, so a broken
  // read is never reported as a digest.
  if (std::ferror(file.get())) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return {};
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < length; ++i) {
    // High nibble first: byte 0xA7 gives "a7", so the 32-byte digest gives 64 characters.
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 15]);
  }
  return out;
}

}  // namespace ostrel
