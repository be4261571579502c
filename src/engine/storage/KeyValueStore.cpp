/*
 * Holds typed settings in a sorted map and turns that map into one checksummed binary file and
 * back. Construction decodes the file, setters and deletions change only the map and raise the
 * dirty flag, and Flush encodes the whole map, hands it to the folder and lowers the flag. Encode
 * and Load must agree field by field, because an entry of unknown kind cannot be skipped and ends
 * the load. Decoding errors are thrown as runtime_error and caught within Load, which then falls
 * back to an empty map.
 */
#include "engine/storage/KeyValueStore.h"

#include "engine/base/Log.h"

#include <zlib.h>

#include <cstring>

namespace engine {
namespace {

// The file: magic "SKVS", format version, entry count, then per entry a kind byte, the key and the value, each text
// length-prefixed; all numbers little-endian; a CRC-32 of everything before it at the end. Saves depend on it.
constexpr std::string_view Magic = "SKVS";
constexpr std::uint8_t FormatVersion = 1;
constexpr std::uint8_t TextKind = 1;
constexpr std::uint8_t IntegerKind = 2;

void PutUint32(std::string& out, std::uint32_t value) {
    // Shifting, rather than copying memory, gives the same byte order on any machine: 0x01020304
    // is written as 04 03 02 01.
    const char bytes[4] = {char(value & 0xff), char((value >> 8) & 0xff), char((value >> 16) & 0xff),
                           char((value >> 24) & 0xff)};
    out.append(bytes, 4);
}

void PutText(std::string& out, std::string_view text) {
    PutUint32(out, std::uint32_t(text.size()));
    out.append(text);
}

std::uint32_t Checksum(std::string_view bytes) {
    return std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

/// Reads the file format back, refusing anything that runs past the end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes(bytes) {}

    bool AtEnd() const { return position == bytes.size(); }
    std::uint8_t Byte() {
        Need(1);
        return std::uint8_t(bytes[position++]);
    }
    std::uint32_t Uint32() {
        Need(4);
        std::uint32_t value = 0;
        // The inner cast to an unsigned byte matters where char is signed: 0xff would otherwise
        // widen to 0xffffffff and overwrite the higher bytes.
        for (int shift = 0; shift < 32; shift += 8)
            value |= std::uint32_t(std::uint8_t(bytes[position++])) << shift;
        return value;
    }
    // The view points into the bytes being read, so a caller that keeps the text must copy it, as
    // Load does.
    std::string_view Text() {
        const std::uint32_t size = Uint32();
        Need(size);
        const std::string_view text = bytes.substr(position, size);
        position += size;
        return text;
    }

private:
    void Need(std::size_t count) const {
        // Subtracting cannot wrap, since position never passes the size, while position + count
        // might. With 10 bytes and position 8, a request for 4 finds 2 left and throws.
        if (bytes.size() - position < count) throw std::runtime_error("it ends early");
    }

    std::string_view bytes;
    std::size_t position = 0;
};

} // namespace

KeyValueStore::KeyValueStore(DataFolder folder, std::string fileName)
    : folder(std::move(folder)), fileName(std::move(fileName)) {
    Load();
}

void KeyValueStore::Load() {
    const std::optional<std::string> file = folder.Read(fileName);
    if (!file) return;
    try {
        const std::string_view bytes = *file;
        // The shortest valid file is 13 bytes: 4 of magic, 1 of version, 4 of count and 4 of
        // checksum. The length is tested first, so taking 4 off the size below cannot wrap.
        if (bytes.size() < Magic.size() + 1 + 4 + 4 || bytes.substr(0, Magic.size()) != Magic) {
            throw std::runtime_error("it is not a settings file");
        }
        const std::string_view body = bytes.substr(0, bytes.size() - 4);
        Reader trailer(bytes.substr(body.size()));
        if (trailer.Uint32() != Checksum(body)) throw std::runtime_error("its checksum does not match");
        Reader reader(body.substr(Magic.size()));
        if (reader.Byte() != FormatVersion) throw std::runtime_error("it has an unknown format version");
        const std::uint32_t count = reader.Uint32();
        for (std::uint32_t index = 0; index < count; ++index) {
            const std::uint8_t kind = reader.Byte();
            // The key is read in its own statement because it comes first in the file; two reads
            // inside one argument list would run in no fixed order.
            std::string key(reader.Text());
            if (kind == TextKind) {
                values.insert_or_assign(std::move(key), std::string(reader.Text()));
            } else if (kind == IntegerKind) {
                // Negative numbers survive the trip through unsigned: -1 is stored as 0xffffffff
                // and comes back as -1.
                values.insert_or_assign(std::move(key), std::int32_t(reader.Uint32()));
            } else {
                throw std::runtime_error("it holds a value of unknown kind");
            }
        }
        if (!reader.AtEnd()) throw std::runtime_error("it has bytes after its last entry");
    } catch (const std::runtime_error& damage) {
        // Entries decoded before the error are dropped too, so a damaged file never leaves a
        // half-filled store.
        values.clear();
        damaged = true;
        const std::string keptAs = fileName + ".damaged";
        folder.Replace(keptAs, *file);
        Log::Error("storage",
                   "The settings file {} is damaged ({}); it is kept as {} and the game starts with empty "
                   "settings",
                   folder.FilePath(fileName).string(), damage.what(), keptAs);
    }
}

std::string KeyValueStore::Encode() const {
    std::string out;
    out.append(Magic);
    out.push_back(char(FormatVersion));
    PutUint32(out, std::uint32_t(values.size()));
    for (const auto& [key, value] : values) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            out.push_back(char(TextKind));
            PutText(out, key);
            PutText(out, *text);
        } else {
            out.push_back(char(IntegerKind));
            PutText(out, key);
            PutUint32(out, std::uint32_t(std::get<std::int32_t>(value)));
        }
    }
    // The checksum is computed before PutUint32 appends to out, so it covers everything but
    // itself, which is the body Load checks.
    PutUint32(out, Checksum(out));
    return out;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return values.find(key) != values.end();
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto found = values.find(key);
    if (found != values.end()) {
        if (const auto* text = std::get_if<std::string>(&found->second)) return *text;
    }
    return std::string(fallback);
}

std::int32_t KeyValueStore::GetInt(std::string_view key, std::int32_t fallback) const {
    const auto found = values.find(key);
    if (found != values.end()) {
        if (const auto* number = std::get_if<std::int32_t>(&found->second)) return *number;
    }
    return fallback;
}

void KeyValueStore::Set(std::string_view key, Value value) {
    const auto found = values.find(key);
    if (found == values.end()) {
        values.emplace(std::string(key), std::move(value));
    } else if (found->second != value) {
        found->second = std::move(value);
    } else {
        return;
    }
    dirty = true;
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void KeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, value);
}

void KeyValueStore::DeleteKey(std::string_view key) {
    const auto found = values.find(key);
    if (found == values.end()) return;
    values.erase(found);
    dirty = true;
}

void KeyValueStore::DeleteAll() {
    if (values.empty()) return;
    values.clear();
    dirty = true;
}

void KeyValueStore::Flush() {
    if (!dirty) return;
    folder.Replace(fileName, Encode());
    // Lowered only once Replace has returned: if it throws, the changes stay marked and the next
    // Flush tries again.
    dirty = false;
}

} // namespace engine
