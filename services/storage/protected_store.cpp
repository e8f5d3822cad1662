/*
 * Keeps ints and strings in memory and stores them as a JSON array of base64 texts, each encrypted
 * and authenticated with libsodium's secretbox. The constructor loads the key and then the
 * entries, passing each through Open; Flush runs them back through Seal and writes the key file
 * before the store. Reads look in values_ first and then in the plain preferences, while Set
 * changes values_ alone. Failures to keep an old file aside during loading raise mustNotWrite_,
 * which blocks Flush for both files.
 */
#include "services/storage/protected_store.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>
#include <fmt/std.h>
#include <nlohmann/json.hpp>
#include <sodium.h>

#include "services/storage/atomic_file.h"
#include "services/storage/preferences.h"
#include "services/storage/stored_json.h"

namespace services {
namespace {

using nlohmann::json;
using Bytes = std::vector<unsigned char>;

// Keys are passed to libsodium as bare pointers, so it would read past a 32-byte array if it
// expected more.
static_assert(crypto_secretbox_KEYBYTES == 32);

// The sealed text of one entry: kind ('i' or 's'), name length (4 bytes, little end first), name,
// value (an int as 4 bytes, little end first, or the string's bytes).
constexpr unsigned char kIntKind = 'i';
constexpr unsigned char kStringKind = 's';
// One kind byte and four length bytes; the name begins right after them.
constexpr size_t kHeaderSize = 5;

// The lowest byte goes first whatever the machine's own order: 300 becomes 2C 01 00 00 in hex.
void AppendUint32(Bytes& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<unsigned char>(value >> shift));
}

// Starts at the highest byte and shifts it up, so 2C 01 00 00 gives 300 again. The caller must
// have checked that four bytes are there.
std::uint32_t ReadUint32(const unsigned char* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// Wiped when done: these buffers hold the entries in the clear.
struct ClearBytes {
  Bytes bytes;
  // Runs on every return path, failed ones included. A compiler may drop a plain memset on memory
  // about to be freed, but not sodium_memzero.
  ~ClearBytes() { sodium_memzero(bytes.data(), bytes.size()); }
};

// The result is base64 of nonce, authentication tag and ciphertext, in that order. For name "gold"
// and int 7 the clear text is 1 + 4 + 4 + 4 = 13 bytes; with a 24-byte nonce and a 16-byte tag
// that makes 53 bytes, or 72 characters.
std::string Seal(const std::string& name, const std::variant<int, std::string>& value,
                 const std::array<unsigned char, 32>& key) {
  ClearBytes clear;
  const auto* number = std::get_if<int>(&value);
  clear.bytes.push_back(number != nullptr ? kIntKind : kStringKind);
  AppendUint32(clear.bytes, static_cast<std::uint32_t>(name.size()));
  clear.bytes.insert(clear.bytes.end(), name.begin(), name.end());
  if (number != nullptr) {
    // Negative numbers survive the trip: -1 is stored as FF FF FF FF, and the cast back in Open
    // gives -1.
    AppendUint32(clear.bytes, static_cast<std::uint32_t>(*number));
  } else {
    const std::string& text = std::get<std::string>(value);
    clear.bytes.insert(clear.bytes.end(), text.begin(), text.end());
  }

  Bytes sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.bytes.size());
  // The nonce must not repeat under one key, so it is drawn afresh for each call. It is not secret
  // and goes in front, where Open finds it.
  randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES, clear.bytes.data(), clear.bytes.size(),
                        sealed.data(), key.data());

  std::string text(sodium_base64_ENCODED_LEN(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the encoder's terminating zero
  return text;
}

// The entry, or nothing when the text was not sealed under this key or was changed since.
std::optional<std::pair<std::string, std::variant<int, std::string>>> Open(const std::string& text,
                                                                          const std::array<unsigned char, 32>& key) {
  // Nothing to open, and an empty buffer would hand the decoder no address to write to.
  if (text.empty()) return std::nullopt;
  // Base64 decodes to fewer bytes than it has characters, so the text's own length is enough room.
  Bytes sealed(text.size());
  size_t sealedSize = 0;
  // With no end pointer given, the decoder also refuses text with anything left over after the
  // base64. The size test must come before the subtractions below, which would wrap on shorter
  // input.
  if (sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr, &sealedSize, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      sealedSize < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    return std::nullopt;
  }
  ClearBytes clear;
  clear.bytes.resize(sealedSize - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES);
  // The tag is checked before anything is decrypted, so a wrong key or a single altered byte fails
  // here.
  if (crypto_secretbox_open_easy(clear.bytes.data(), sealed.data() + crypto_secretbox_NONCEBYTES,
                                 sealedSize - crypto_secretbox_NONCEBYTES, sealed.data(), key.data()) != 0) {
    return std::nullopt;
  }
  const Bytes& bytes = clear.bytes;
  if (bytes.size() < kHeaderSize) return std::nullopt;
  const std::uint32_t nameSize = ReadUint32(bytes.data() + 1);
  // The test above keeps this subtraction from wrapping. Adding nameSize to the header size
  // instead could overflow where size_t has 32 bits.
  if (nameSize > bytes.size() - kHeaderSize) return std::nullopt;
  const auto* nameStart = bytes.data() + kHeaderSize;
  std::string name(nameStart, nameStart + nameSize);
  const auto* valueStart = nameStart + nameSize;
  const size_t valueSize = bytes.size() - kHeaderSize - nameSize;
  // An int entry of any other length matches neither branch and is refused, while a string may be
  // empty.
  if (bytes[0] == kIntKind && valueSize == 4) {
    return std::pair{std::move(name), std::variant<int, std::string>(static_cast<int>(ReadUint32(valueStart)))};
  }
  if (bytes[0] == kStringKind) {
    return std::pair{std::move(name), std::variant<int, std::string>(std::string(valueStart, valueStart + valueSize))};
  }
  return std::nullopt;
}

}  // namespace

ProtectedStore::ProtectedStore(std::filesystem::path file, std::filesystem::path keyFile, Preferences& plain,
                               Warn warn)
    : file_(std::move(file)), keyFile_(std::move(keyFile)), plain_(plain), warn_(std::move(warn)) {
  // Safe to call again: it only sets itself up once per process.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  RemoveStaleTemporaries(keyFile_, "Protected store key file", warn_);
  RemoveStaleTemporaries(file_, "Protected store", warn_);
  // The key has to come first: LoadEntries treats an existing store without a key as unreadable
  // and sets it aside.
  LoadKey();
  LoadEntries();
}

ProtectedStore::~ProtectedStore() {
  // Only the key is wiped here; nothing is flushed, so changes since the last Flush are lost.
  if (key_) sodium_memzero(key_->data(), key_->size());
}

void ProtectedStore::LoadKey() {
  std::error_code ec;
  if (!std::filesystem::exists(keyFile_, ec)) return;
  // Stands as the reason when the file can be read but has the wrong length.
  std::string fault = "not a key";
  const std::optional<std::string> bytes = ReadWholeFile(keyFile_, &fault);
  if (!bytes || bytes->size() != Key().size()) {
    // Kept as well: it may still open the entries for someone who looks into it.
    if (!KeepUnreadableAside(keyFile_, "Protected store key file", fault, warn_)) mustNotWrite_ = true;
    return;
  }
  Key key;
  std::copy(bytes->begin(), bytes->end(), key.begin());
  key_ = key;
  // Tells Flush that this key needs no writing.
  keyOnDisk_ = true;
}

void ProtectedStore::LoadEntries() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;

  // Stands as the reason when there is no key, as the file is then not read at all.
  std::string fault = "its key is missing";
  const std::optional<StoredDocument> document =
      key_ ? ReadStoredDocument(file_, json::value_t::array, fault) : std::nullopt;
  if (!document) {
    // Raised but never assigned false, because LoadKey may have raised it already.
    if (!KeepUnreadableAside(file_, "Protected store", fault, warn_)) mustNotWrite_ = true;
    return;
  }

  // An entry that does not open is left out and the rest kept. It is named by its place in the file:
  // its name is sealed with it, and names never reach the log in the clear.
  bool skipped = false;
  size_t place = 0;
  for (const json& sealed : document->value) {
    ++place;
    // Null for an array element that is not a string, which is then reported like one that does
    // not open.
    const auto* sealedText = sealed.get_ptr<const std::string*>();
    auto entry = sealedText != nullptr ? Open(*sealedText, *key_) : std::nullopt;
    const char* why = nullptr;
    // Insert keeps the entry already there, so of two with the same name at places 1 and 3 the
    // third place is skipped.
    if (!entry) {
      why = "does not open with its key";
    } else if (!values_.insert(std::move(*entry)).second) {
      why = "is there twice";
    }
    if (why != nullptr) {
      Warning(fmt::format("Protected store {}: entry {} {}, skipped", file_, place, why));
      skipped = true;
    }
  }
  // The file stays as it is until the next flush; the copy keeps what that flush leaves out.
  if (skipped && !CopyPartlyReadableAside(file_, document->text, "Protected store", warn_)) mustNotWrite_ = true;
}

bool ProtectedStore::HasKey(const std::string& name) const { return values_.contains(name) || plain_.HasKey(name); }

int ProtectedStore::GetInt(const std::string& name, int defaultValue) const {
  const auto it = values_.find(name);
  if (it == values_.end()) return plain_.GetInt(name, defaultValue);
  // An own entry hides the plain one even when its type differs: with an own string and a plain
  // int 5, the result is the default and not 5, which would be outdated.
  const int* value = std::get_if<int>(&it->second);
  return value != nullptr ? *value : defaultValue;
}

std::string ProtectedStore::GetString(const std::string& name, const std::string& defaultValue) const {
  const auto it = values_.find(name);
  if (it == values_.end()) return plain_.GetString(name, defaultValue);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value != nullptr ? *value : defaultValue;
}

// Compared with own entries only, so setting a value equal to the plain preference still creates a
// sealed entry.
void ProtectedStore::Set(const std::string& name, Value value) {
  const auto it = values_.find(name);
  if (it != values_.end() && it->second == value) return;
  values_.insert_or_assign(name, std::move(value));
  changed_ = true;
}

void ProtectedStore::SetInt(const std::string& name, int value) { Set(name, value); }

void ProtectedStore::SetString(const std::string& name, const std::string& value) { Set(name, value); }

void ProtectedStore::DeleteKey(const std::string& name) {
  if (values_.erase(name) > 0) changed_ = true;
  // Changes the plain preferences in memory only; their own Save has to be called for the removal
  // to reach the disk.
  plain_.DeleteKey(name);
}

bool ProtectedStore::Flush() {
  if (!changed_) return true;
  // Tested before a key is made, so a new key cannot replace a key file that could not be kept
  // aside.
  if (mustNotWrite_) {
    Warning("Protected store not flushed: a file of it could not be kept aside and would be lost");
    return false;
  }
  // Made at the first flush with changes, so a store that is only read creates no key file.
  if (!key_) {
    Key key;
    randombytes_buf(key.data(), key.size());
    key_ = key;
    sodium_memzero(key.data(), key.size());
  }
  std::string error;
  // The key goes to disk before the entries. Stopping in between leaves a key without entries,
  // whereas the other order could leave entries that nothing opens. If this write fails, key_
  // stays and the next call tries the same key again.
  if (!keyOnDisk_) {
    const std::string_view keyBytes(reinterpret_cast<const char*>(key_->data()), key_->size());
    if (!WriteFileAtomically(keyFile_, keyBytes, &error)) {
      Warning(fmt::format("Protected store not flushed: key file not written: {}", error));
      return false;
    }
    keyOnDisk_ = true;
  }
  json document = json::array();
  // Every entry is sealed again with a new nonce, so all the texts in the file change even when
  // one value did.
  for (const auto& [name, value] : values_) document.push_back(Seal(name, value, *key_));
  // Base64 is plain ASCII, so broken UTF-8 in a name or value cannot make the dump throw.
  if (!WriteFileAtomically(file_, document.dump(1) + "\n", &error)) {
    Warning(fmt::format("Protected store not flushed: {}", error));
    return false;
  }
  changed_ = false;
  return true;
}

std::vector<std::string> ProtectedStore::Keys() const {
  std::vector<std::string> names;
  names.reserve(values_.size());
  for (const auto& entry : values_) names.push_back(entry.first);
  return names;
}

void ProtectedStore::Warning(const std::string& message) const {
  if (warn_) warn_(message);
}

}  // namespace services
