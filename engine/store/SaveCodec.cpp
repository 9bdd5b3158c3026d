#include "engine/store/SaveCodec.h"

#include <initializer_list>
#include <limits>

#include "engine/core/BitCast.h"
#include "engine/store/StoreError.h"

namespace eng {

// Layout, all integers little-endian:
//   body   := u32 count, count × (string key, value)
//   string := u32 length, bytes
//   value  := u8 type tag (SaveValue::Type), payload
//   int i32 | float u32 bits | bool u8 0 or 1 | string | date u16 year, u8 month, day, hour, minute, second
//   int array u32 n, n × i32 | string array u32 n, n × string | list of int arrays u32 n, n × int array
//   record u32 n, n × (string name, value) | list of records u32 n, n × record

namespace {

using Type = SaveValue::Type;

// Appends to one growing buffer. If a value cannot be saved, the exception leaves a partial buffer
// behind, which encode drops together with the writer.
class Writer {
public:
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u32(std::uint32_t v) {
        // Shifting makes the byte order independent of the machine: 0x01020304 is written as 04 03
        // 02 01.
        for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    // Negative numbers wrap to their two's complement: -1 is stored as 0xFFFFFFFF, and Reader's
    // cast turns it back into -1.
    void i32(int v) { u32(static_cast<std::uint32_t>(v)); }
    void count(std::size_t n) {
        // Sizes are stored in 32 bits; a larger one throws, since the cast would silently drop its
        // upper bits.
        if (n > std::numeric_limits<std::uint32_t>::max()) throw StoreError("save body: a value is too large to save");
        u32(static_cast<std::uint32_t>(n));
    }
    void string(const std::string& s) {
        count(s.size());
        out_.insert(out_.end(), s.begin(), s.end());
    }
    void intArray(const std::vector<int>& values) {
        count(values.size());
        for (int v : values) i32(v);
    }
    // A record has the depth of the value that holds it, and its fields lie one deeper. For a
    // top-level record at depth 0 the fields are at 1, and the fields of a record among them at 2.
    void record(const Record& record, int depth) {
        count(record.size());
        for (std::size_t i = 0; i < record.size(); ++i) {
            string(record.nameAt(i));
            value(record.valueAt(i), depth + 1);
        }
    }
    void value(const SaveValue& v, int depth) {
        // Limits the recursion. Reader applies the same limit, so nesting accepted here is not
        // refused on loading.
        if (depth > SaveCodec::kMaxDepth)
            throw StoreError("save body: records nest deeper than " + std::to_string(SaveCodec::kMaxDepth) + " levels");
        // The enumerator's number goes into the file, so renumbering SaveValue::Type would make
        // existing saves read as other types.
        u8(static_cast<std::uint8_t>(v.type()));
        switch (v.type()) {
            case Type::Int: i32(v.asInt()); break;
            // The bit pattern is stored rather than a converted number, so the float comes back
            // exactly, negative zero included.
            case Type::Float: u32(std::bit_cast<std::uint32_t>(v.asFloat())); break;
            case Type::Bool: u8(v.asBool() ? 1 : 0); break;
            case Type::String: string(v.asString()); break;
            case Type::DateTime: {
                const DateTime& d = v.asDateTime();
                // Checked before the narrowing casts below, which would cut an oversized part down
                // to its low bits without notice.
                if (!d.valid()) throw StoreError("save body: invalid date and time " + d.toString());
                // The year takes two bytes, low one first: 2024 is 0x07E8 and is written as E8 07.
                u8(static_cast<std::uint8_t>(d.year & 0xff));
                u8(static_cast<std::uint8_t>(d.year >> 8));
                for (int part : {d.month, d.day, d.hour, d.minute, d.second}) u8(static_cast<std::uint8_t>(part));
                break;
            }
            case Type::IntArray: intArray(v.asIntArray()); break;
            case Type::StringArray:
                count(v.asStringArray().size());
                for (const std::string& s : v.asStringArray()) string(s);
                break;
            case Type::IntArrayList:
                count(v.asIntArrayList().size());
                for (const std::vector<int>& array : v.asIntArrayList()) intArray(array);
                break;
            case Type::Record: record(v.asRecord(), depth); break;
            case Type::RecordList:
                count(v.asRecordList().size());
                // The list adds no level of its own; its records get the same depth as a single
                // record would.
                for (const Record& r : v.asRecordList()) record(r, depth);
                break;
        }
    }
    // Moves the buffer out, so this is the last call made on a writer.
    std::vector<std::uint8_t> take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
};

// Walks forward through the body with pos_, which never passes the end; the subtractions of pos_
// from the size rely on this to not wrap. It holds only a view, so the bytes must outlive the
// reader.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

    // The position given is where reading had got to, so for a bad value it lies just after the
    // bytes already consumed.
    [[noreturn]] void fail(const std::string& what) const {
        throw StoreError("save body: " + what + " at byte " + std::to_string(pos_));
    }
    bool atEnd() const { return pos_ == in_.size(); }
    std::uint8_t u8() {
        if (pos_ >= in_.size()) fail("unexpected end");
        return in_[pos_++];
    }
    std::uint32_t u32() {
        if (in_.size() - pos_ < 4) fail("unexpected end");
        std::uint32_t v = 0;
        for (int shift = 0; shift < 32; shift += 8) v |= static_cast<std::uint32_t>(in_[pos_++]) << shift;
        return v;
    }
    int i32() { return static_cast<int>(u32()); }
    // A count of elements that each take at least `minSize` bytes: checked against what is left,
    // so that a forged count cannot make us allocate more than the body could hold.
    std::size_t count(std::size_t minSize) {
        const std::size_t n = u32();
        // Dividing the bytes left avoids the overflow that multiplying n could cause. With 10
        // bytes left and a minimum of 4, a count of 2 passes and 3 fails.
        if (n > (in_.size() - pos_) / minSize) fail("count of " + std::to_string(n) + " exceeds the data left");
        return n;
    }
    std::string string() {
        // With a minimum of 1 the count is a byte length, and passing the check means that all n
        // bytes are there to copy.
        const std::size_t n = count(1);
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    std::vector<int> intArray() {
        const std::size_t n = count(4);
        std::vector<int> values(n);
        for (int& v : values) v = i32();
        return values;
    }
    Record record(int depth) {
        const std::size_t n = count(5);  // a name's length and a type tag at least
        Record record;
        for (std::size_t i = 0; i < n; ++i) {
            std::string name = string();
            // Record::set would overwrite the first value without complaint, so a repeated name is
            // rejected before its value is read.
            if (record.has(name)) fail("field \"" + name + "\" appears twice in a record");
            record.set(name, value(depth + 1));
        }
        return record;
    }
    SaveValue value(int depth) {
        // Stops deeply nested input from exhausting the call stack.
        if (depth > SaveCodec::kMaxDepth)
            fail("records nest deeper than " + std::to_string(SaveCodec::kMaxDepth) + " levels");
        const std::uint8_t tag = u8();
        if (!SaveValue::isType(tag)) fail("unknown type tag " + std::to_string(tag));
        switch (static_cast<Type>(tag)) {
            case Type::Int: return SaveValue(i32());
            case Type::Float: return SaveValue(std::bit_cast<float>(u32()));
            case Type::Bool: {
                // Only 0 and 1 are accepted, so other byte values are reported instead of being
                // taken as true.
                const std::uint8_t b = u8();
                if (b > 1) fail("bool byte " + std::to_string(b));
                return SaveValue(b == 1);
            }
            case Type::String: return SaveValue(string());
            case Type::DateTime: {
                DateTime d;
                // The low byte is read in its own statement because the operands of | have no
                // fixed evaluation order. E8 07 gives 0xE8 | 0x0700, which is 2024.
                const int low = u8();
                d.year = low | (u8() << 8);
                d.month = u8();
                d.day = u8();
                d.hour = u8();
                d.minute = u8();
                d.second = u8();
                if (!d.valid()) fail("invalid date and time " + d.toString());
                return SaveValue(d);
            }
            case Type::IntArray: return SaveValue(intArray());
            case Type::StringArray: {
                // Even an empty string takes the 4 bytes of its length. The two list types below
                // use 4 as well, for the count that starts each array or record.
                const std::size_t n = count(4);
                SaveValue::StringArray strings;
                strings.reserve(n);
                for (std::size_t i = 0; i < n; ++i) strings.push_back(string());
                return SaveValue(std::move(strings));
            }
            case Type::IntArrayList: {
                const std::size_t n = count(4);
                SaveValue::IntArrayList arrays;
                arrays.reserve(n);
                for (std::size_t i = 0; i < n; ++i) arrays.push_back(intArray());
                return SaveValue(std::move(arrays));
            }
            case Type::Record: return SaveValue(record(depth));
            case Type::RecordList: {
                const std::size_t n = count(4);
                SaveValue::RecordList records;
                records.reserve(n);
                for (std::size_t i = 0; i < n; ++i) records.push_back(record(depth));
                return SaveValue(std::move(records));
            }
        }
        // Reached only if isType accepts a tag that has no case above, such as a newly added type.
        fail("unknown type tag " + std::to_string(tag));
    }

private:
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
};

}  // namespace

// Top-level values start at depth 0, as they do in decode, so both sides count nesting alike.
std::vector<std::uint8_t> SaveCodec::encode(const Values& values) {
    Writer writer;
    writer.count(values.size());
    for (const auto& [key, value] : values) {
        writer.string(key);
        writer.value(value, 0);
    }
    return writer.take();
}

SaveCodec::Values SaveCodec::decode(std::span<const std::uint8_t> body) {
    Reader reader(body);
    Values values;
    // The smallest entry is an empty key's 4-byte length plus a 1-byte type tag.
    const std::size_t n = reader.count(5);
    for (std::size_t i = 0; i < n; ++i) {
        std::string key = reader.string();
        // Checked before the value is decoded; emplace would otherwise keep the first entry and
        // silently discard the second.
        if (values.contains(key)) reader.fail("key \"" + key + "\" appears twice");
        SaveValue value = reader.value(0);
        values.emplace(std::move(key), std::move(value));
    }
    // Bytes left over mean that the count and the content disagree, so the whole body is refused
    // instead of returning the values read so far.
    if (!reader.atEnd()) reader.fail("trailing bytes");
    return values;
}

}  // namespace eng
