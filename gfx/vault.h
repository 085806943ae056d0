// The shader vault: shader sources compiled into the program as AES-encrypted hexadecimal text,
// so the program runs without its shader files, and the writer of that table ("shaders.cpp").
// The key is compiled in beside the data: the table keeps the sources from being read as plain
// text and protects nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// ---- The table, defined by the generated "shaders.cpp"

extern const char* SHADER_KEY;          // 40 letters and digits; the first 16 are the cipher key
extern int SHADER_COUNT;                // number of entries
extern const char* SHADER_FILENAMES[];  // file name of each entry, ascending byte order
extern const char* SHADER_DATA[];       // encrypted source of each entry, uppercase hexadecimal

// A vault operation that failed; any message the user needed has already been shown.
class VaultError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace ShaderVault {

// ---- Hexadecimal text

// 2n uppercase hexadecimal digits, high digit first.
std::string hexEncode(const uint8_t* bytes, size_t n);
// n bytes from n pairs of characters. A character other than "0"-"9" or "A"-"F" ends its pair
// with the value reached so far; characters past the end of the text count as such.
std::vector<uint8_t> hexDecode(const std::string& text, size_t n);

// ---- Encrypted sources (AES-128, CFB with a zero initialisation vector, space padding)

// The source padded with spaces to a multiple of 16 bytes, encrypted, as hexadecimal text.
// Throws CipherError for an empty source or a key shorter than 16 characters.
std::string encryptSource(const std::string& source, const char* key);
// The padded source back. Alerts "Encrypted file is corrupt." and throws VaultError when the
// byte count is not a multiple of 16; throws CipherError when the cipher refuses.
std::string decryptSource(const std::string& hex, const char* key);

// ---- The compiled-in table

// The decrypted text of the entry named exactly fileName, or nothing without such an entry.
// Throws like decryptSource for a damaged entry.
std::optional<std::string> findSource(const char* fileName);

// ---- Collection of the sources loaded, for writing a new table

void armSourceCollection();
// Stops collecting and forgets what was recorded.
void disarmSourceCollection();
bool sourceCollectionArmed();
// Records a source under its file name while collection is armed (a later text replaces an
// earlier one); does nothing otherwise.
void recordSource(const std::string& fileName, const std::string& source);
// The sources recorded so far, or null while collection is disarmed.
const std::map<std::string, std::string>* collectedSources();

// A fresh table key: 40 characters drawn uniformly from letters and digits with the operating
// system's cryptographic random source. Throws VaultError if that source cannot be read.
std::string makeTableKey();

// Writes the collected sources as a table file encrypted with a fresh key, then disarms
// collection. Returns false, writing nothing, when a source cannot be encrypted (collection
// stays armed so the next reload tries again) and when the file cannot be written (collection
// is disarmed all the same).
bool writeSourceTable(const char* path = "shaders.cpp");
// The same with a given key, for a reproducible file.
bool writeSourceTable(const char* path, const std::string& key);

}  // namespace ShaderVault
