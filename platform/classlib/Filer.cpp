/*
 * Reads and writes a binary component stream. The stream is a four-byte signature, then for each
 * component its class name and name as short strings, its properties up to a list end, and its
 * children in the same form up to another list end. TWriter walks a component through WriteState
 * and WriteProperties, writing each property as a name plus a tagged value; sub-object properties
 * become dotted names, and DefineProperties adds custom data. TReader reverses this: it creates
 * components by registered class name, follows dotted names back to sub-objects, and sends unknown
 * names through DefineProperties with a pending-name handshake. Both sides limit nesting with
 * depth guards. The reader also checks tags, lengths and ranges so bad input raises EReadError.
 */
#include "platform/classlib/Filer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/base/LittleEndian.h"
#include "platform/classlib/Collections.h"
#include "platform/classlib/Colors.h"
#include "platform/classlib/FontIdents.h"

namespace tarvel {

namespace {

// The four bytes every stream starts with: written as they are and compared byte for byte on read.
constexpr char kSignature[4] = {'T', 'P', 'F', '0'};

// Data is read in pieces of this size, so that a length the stream does not
// hold fails at the stream's end instead of allocating what it claims.
constexpr int64_t kReadChunk = 64 * 1024;

// One counter per thread, shared by every reader on that thread.
thread_local int gReadNesting = 0;

// Counts a level of nesting for as long as it lives; one too many raises E.
template <class E>
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : depth_(depth) {
        // When the limit is exceeded, the constructor undoes its own increment before throwing,
        // because the destructor never runs for an object whose constructor threw.
        if (++depth_ > kMaxStreamNesting) {
            --depth_;
            throw E("Component stream nested more than " + IntToStr(kMaxStreamNesting) + " deep");
        }
    }
    ~DepthGuard() { --depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth_;
};

// The reader counts in the thread's counter; the writer counts in its own depth_ member.
struct NestingGuard : DepthGuard<EReadError> {
    NestingGuard() : DepthGuard(gReadNesting) {}
};
using WriteDepthGuard = DepthGuard<EWriteError>;

bool IsKnownTag(uint8_t tag) {
    // Only the listed tags give true, so ReadValue can reject any other byte before it is treated
    // as a TValueType.
    switch (static_cast<TValueType>(tag)) {
        case TValueType::vaNull:
        case TValueType::vaList:
        case TValueType::vaInt8:
        case TValueType::vaInt16:
        case TValueType::vaInt32:
        case TValueType::vaString:
        case TValueType::vaIdent:
        case TValueType::vaFalse:
        case TValueType::vaTrue:
        case TValueType::vaBinary:
        case TValueType::vaSet:
        case TValueType::vaLString:
        case TValueType::vaCollection:
        case TValueType::vaWString:
        case TValueType::vaUTF8String: return true;
    }
    return false;
}

bool IsIntegerTag(TValueType t) {
    return t == TValueType::vaInt8 || t == TValueType::vaInt16 || t == TValueType::vaInt32;
}

bool IsTextTag(TValueType t) {
    return t == TValueType::vaString || t == TValueType::vaLString || t == TValueType::vaWString ||
           t == TValueType::vaUTF8String;
}

[[noreturn]] void InvalidValue(const TPropInfo& info) {
    throw EReadError("Invalid value for property " + info.Name);
}

int64_t IdentIndex(std::span<const char* const> idents, std::string_view ident) {
    for (size_t i = 0; i < idents.size(); ++i) {
        // The match ignores case, the first match wins, and the index is the ordinal that gets
        // stored.
        if (SameText(idents[i], ident)) return static_cast<int64_t>(i);
    }
    return -1;
}

TComponent* CreateComponent(const String& className, TComponent* owner) {
    TClass cls = GetClass(className);
    // The class must be registered and must derive from TComponent. Creation errors become
    // EReadError, so callers see one kind of exception.
    if (!cls || !cls->InheritsFrom(TComponent::StaticClass()))
        throw EReadError("Class " + className + " not found");
    try {
        return cls->Create<TComponent>(owner);
    } catch (const EClassError& e) {
        throw EReadError(e.Message());
    }
}

}  // namespace

// ---- TReader -------------------------------------------------------------------

TComponent* TReader::ReadRootComponent(TComponent* root) {
    ReadSignature();
    const String className = ReadStr();
    const String name = ReadStr();
    std::unique_ptr<TComponent> made;
    // A root created here is held by made until the read succeeds, so a throw frees it. A root
    // passed in by the caller is never freed here.
    if (!root) {
        made.reset(CreateComponent(className, nullptr));
        root = made.get();
    }
    {
        TLoadingScope scope(root);
        root->SetName(name);
        ReadComponentBody(root);
        // The root has no parent in the stream, and reading its children left parent_ set to the
        // last of them.
        parent_ = nullptr;
        root->ReadState(*this);
        scope.Finish();
    }
    made.release();
    return root;
}

void TReader::ReadComponentBody(TComponent* component) {
    // One guard for the whole body, so each component level counts once, and its children count
    // below it.
    NestingGuard guard;
    while (!EndOfList()) ReadProperty(component);
    ReadListEnd();
    while (!EndOfList()) ReadChild(component);
    ReadListEnd();
}

void TReader::ReadChild(TComponent* parent) {
    const String className = ReadStr();
    const String name = ReadStr();
    TComponent* child = CreateComponent(className, parent);
    child->SetName(name);
    ReadComponentBody(child);
    // The child's own children were read with it as their parent.
    parent_ = parent;
    child->ReadState(*this);
}

void TReader::ReadProperty(TPersistent* instance) {
    const String name = ReadStr();
    std::string_view rest = name;
    TPersistent* target = instance;
    // "Font.Name": each part before the last names a sub-object.
    for (size_t dot = rest.find('.'); target && dot != std::string_view::npos; dot = rest.find('.')) {
        const TPropInfo* info = FindPropInfo(target->ClassType(), rest.substr(0, dot));
        target = info && info->Kind == TPropKind::Class ? info->GetObject(*target) : nullptr;
        rest.remove_prefix(dot + 1);
    }
    // A value with no target is skipped, so an unknown path does not end the read.
    if (!target) return SkipValue();
    if (const TPropInfo* info = FindPropInfo(target->ClassType(), rest)) return ReadPropValue(*target, *info);
    // The handshake: DefineProperties calls DefineProperty or DefineBinaryProperty for each name
    // it defines. The call that matches pendingName_ reads the value and sets pendingHandled_. If
    // none matches, the value is skipped so the reader stays in step.
    pendingName_ = String(rest);
    pendingHandled_ = false;
    target->DefineProperties(*this);
    if (!pendingHandled_) {
        // Set again so that DefineProperty calls outside a pending lookup do nothing.
        pendingHandled_ = true;
        SkipValue();
    }
}

void TReader::ReadPropValue(TPersistent& instance, const TPropInfo& info) {
    // The tag is read first and then checked against the property's kind; a mismatch raises the
    // property's error.
    const TValueType type = ReadValue();
    switch (info.Kind) {
        case TPropKind::Integer:
            if (!IsIntegerTag(type)) InvalidValue(info);
            // Any of the three integer widths is accepted.
            return info.SetOrd(instance, ReadIntegerData(type));
        case TPropKind::Boolean:
            if (type != TValueType::vaTrue && type != TValueType::vaFalse) InvalidValue(info);
            return info.SetOrd(instance, type == TValueType::vaTrue ? 1 : 0);
        case TPropKind::Enumeration: {
            if (type != TValueType::vaIdent) InvalidValue(info);
            const int64_t index = IdentIndex(info.Idents, ReadStringData(type));
            if (index < 0) InvalidValue(info);
            return info.SetOrd(instance, index);
        }
        case TPropKind::Set: {
            if (type != TValueType::vaSet) InvalidValue(info);
            uint64_t bits = 0;
            for (const String& ident : ReadSetData()) {
                const int64_t index = IdentIndex(info.Idents, ident);
                // Bit positions are ident indexes. Example: idents {a,b,c} and members a, c give
                // 0b101 = 5. An index of 64 or more could not fit in the mask.
                if (index < 0 || index >= 64) InvalidValue(info);
                bits |= uint64_t{1} << index;
            }
            return info.SetOrd(instance, static_cast<int64_t>(bits));
        }
        case TPropKind::Color: {
            TColor color = 0;
            if (IsIntegerTag(type)) {
                color = static_cast<TColor>(ReadIntegerData(type));
            } else if (type != TValueType::vaIdent || !IdentToColor(ReadStringData(type), color)) {
                InvalidValue(info);
            }
            return info.SetOrd(instance, color);
        }
        case TPropKind::Charset: {
            int charset = 0;
            if (IsIntegerTag(type)) {
                charset = ReadIntegerData(type);
            } else if (type != TValueType::vaIdent || !IdentToCharset(ReadStringData(type), charset)) {
                InvalidValue(info);
            }
            // The range applies to both forms, named or numeric.
            if (charset < 0 || charset > 255) InvalidValue(info);
            return info.SetOrd(instance, charset);
        }
        case TPropKind::String:
            if (!IsTextTag(type)) InvalidValue(info);
            return info.SetStr(instance, ReadStringData(type));
        case TPropKind::Collection:
            if (type != TValueType::vaCollection) InvalidValue(info);
            return ReadCollection(info.GetObject(instance));
        case TPropKind::Class: break;
    }
    // A sub-object is stored by its own properties, never as one value.
    InvalidValue(info);
}

void TReader::ReadCollection(TPersistent* object) {
    // A property that does not hold a collection is a stream error.
    if (!object || !object->Is<TCollection>()) throw EReadError("Invalid collection in component stream");
    auto& collection = static_cast<TCollection&>(*object);
    BatchUpdate(collection, [&] {
        // Existing items are cleared inside BatchUpdate before the streamed items are added.
        collection.Clear();
        while (!EndOfList()) {
            // One guard per item, released as each item ends, so the number of items adds no
            // depth.
            NestingGuard guard;
            if (IsIntegerTag(NextValue())) ReadInteger();  // the item's order: the items come in it
            ReadListBegin();
            TCollectionItem* item = collection.Add();
            while (!EndOfList()) ReadProperty(item);
            ReadListEnd();
        }
        ReadListEnd();
    });
}

void TReader::DefineProperty(const String& name, const TReaderProc& read, const TWriterProc&, bool) {
    // Only the first definition whose name matches pendingName_, ignoring case, acts. Without a
    // read proc the value is still skipped.
    if (pendingHandled_ || !SameText(name, pendingName_)) return;
    pendingHandled_ = true;
    if (read) {
        read(*this);
    } else {
        SkipValue();
    }
}

void TReader::DefineBinaryProperty(const String& name, const TStreamProc& read, const TStreamProc&, bool) {
    if (pendingHandled_ || !SameText(name, pendingName_)) return;
    pendingHandled_ = true;
    // The bytes are copied into a memory stream rewound to 0. Without a read proc they are still
    // consumed.
    CheckValue(TValueType::vaBinary);
    const std::vector<uint8_t> bytes = ReadBinaryData();
    TMemoryStream data;
    data.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    data.SetPosition(0);
    if (read) read(data);
}

void TReader::ReadSignature() {
    char signature[4];
    Read(signature, 4);
    if (std::memcmp(signature, kSignature, 4) != 0)
        throw EReadError("Invalid stream format: no component signature");
}

TValueType TReader::NextValue() {
    // peek_ < 0 means no byte is held. This reads the next tag without consuming it, and the next
    // Read hands it out first.
    if (peek_ < 0) {
        uint8_t b = 0;
        stream_.ReadBuffer(&b, 1);
        peek_ = b;
    }
    return static_cast<TValueType>(peek_);
}

TValueType TReader::ReadValue() {
    const uint8_t tag = ReadByte();
    // Rejecting unknown tags here means the switches below only ever see listed tags.
    if (!IsKnownTag(tag)) throw EReadError("Invalid stream format: unknown value type $" + IntToHex(tag, 2));
    return static_cast<TValueType>(tag);
}

void TReader::CheckValue(TValueType expected) {
    if (ReadValue() != expected) throw EReadError("Invalid stream format: unexpected value type");
}

String TReader::ReadStr() {
    // A one-byte length, so 0 to 255 bytes. A length of 0 reads nothing.
    const uint8_t length = ReadByte();
    String s(length, '\0');
    Read(s.data(), length);
    return s;
}

int32_t TReader::ReadInteger() {
    const TValueType type = ReadValue();
    if (!IsIntegerTag(type)) throw EReadError("Invalid stream format: integer expected");
    return ReadIntegerData(type);
}

bool TReader::ReadBoolean() {
    const TValueType type = ReadValue();
    if (type != TValueType::vaTrue && type != TValueType::vaFalse)
        throw EReadError("Invalid stream format: boolean expected");
    return type == TValueType::vaTrue;
}

String TReader::ReadString() {
    const TValueType type = ReadValue();
    if (!IsTextTag(type)) throw EReadError("Invalid stream format: text expected");
    return ReadStringData(type);
}

String TReader::ReadIdent() {
    CheckValue(TValueType::vaIdent);
    return ReadStr();
}

int32_t TReader::ReadIntegerData(TValueType type) {
    uint8_t b[4] = {};
    switch (type) {
        // Sign-extended: an int8 byte 0xFF gives -1. Wider values are little-endian, and the
        // default case serves vaInt32.
        case TValueType::vaInt8: Read(b, 1); return static_cast<int8_t>(b[0]);
        case TValueType::vaInt16: Read(b, 2); return static_cast<int16_t>(LoadLe16(b));
        default: Read(b, 4); return static_cast<int32_t>(LoadLe32(b));
    }
}

String TReader::ReadStringData(TValueType type) {
    if (type == TValueType::vaString || type == TValueType::vaIdent) return ReadStr();
    if (type == TValueType::vaWString) {
        // The length is doubled in 64 bits, so twice the 32-bit maximum cannot overflow. Example:
        // 3 units read 6 bytes.
        const std::vector<uint8_t> bytes = ReadBytes(int64_t{2} * ReadLength());
        WideString wide(bytes.size() / 2, u'\0');
        for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<char16_t>(LoadLe16(&bytes[2 * i]));
        return WideToUtf8(wide);
    }
    // vaLString and vaUTF8String bytes are copied unchanged.
    const std::vector<uint8_t> bytes = ReadBytes(ReadLength());
    return String(bytes.begin(), bytes.end());
}

std::vector<uint8_t> TReader::ReadBinaryData() { return ReadBytes(ReadLength()); }

std::vector<String> TReader::ReadSetData() {
    std::vector<String> idents;
    // The members end at an empty identifier, which is why WriteSet refuses empty ones.
    for (String ident = ReadStr(); !ident.empty(); ident = ReadStr()) idents.push_back(std::move(ident));
    return idents;
}

void TReader::SkipValue() {
    // Each case consumes exactly the bytes its tag's layout holds, so reading continues in step.
    switch (const TValueType type = ReadValue()) {
        case TValueType::vaNull:
        case TValueType::vaFalse:
        case TValueType::vaTrue: return;
        case TValueType::vaList: {
            NestingGuard guard;
            while (!EndOfList()) SkipValue();
            return ReadListEnd();
        }
        case TValueType::vaInt8:
        case TValueType::vaInt16:
        case TValueType::vaInt32: ReadIntegerData(type); return;
        case TValueType::vaString:
        case TValueType::vaIdent: return SkipBytes(ReadByte());
        case TValueType::vaBinary:
        case TValueType::vaLString:
        case TValueType::vaUTF8String: return SkipBytes(ReadLength());
        case TValueType::vaWString: return SkipBytes(int64_t{2} * ReadLength());
        case TValueType::vaSet:
            for (uint8_t n = ReadByte(); n != 0; n = ReadByte()) SkipBytes(n);
            return;
        case TValueType::vaCollection:
            while (!EndOfList()) {
                NestingGuard guard;
                if (IsIntegerTag(NextValue())) SkipValue();
                ReadListBegin();
                while (!EndOfList()) {
                    // Property names inside collection items are untagged short strings: a length
                    // byte, then its bytes.
                    SkipBytes(ReadByte());
                    SkipValue();
                }
                ReadListEnd();
            }
            return ReadListEnd();
    }
}

void TReader::Read(void* buffer, int64_t count) {
    if (count <= 0) return;
    auto* p = static_cast<uint8_t*>(buffer);
    // The byte held in peek_ is delivered first. Example: a pending peek with count 4 gives 1 byte
    // from peek_ and 3 from the stream.
    if (peek_ >= 0) {
        *p++ = static_cast<uint8_t>(peek_);
        peek_ = -1;
        --count;
    }
    stream_.ReadBuffer(p, count);
}

uint8_t TReader::ReadByte() {
    uint8_t b = 0;
    Read(&b, 1);
    return b;
}

int32_t TReader::ReadInt32() {
    uint8_t b[4];
    Read(b, 4);
    return static_cast<int32_t>(LoadLe32(b));
}

int32_t TReader::ReadLength() {
    const int32_t length = ReadInt32();
    // With negative lengths rejected, doubling and the chunk loop never see a negative count.
    if (length < 0) throw EReadError("Invalid stream format: negative length");
    return length;
}

std::vector<uint8_t> TReader::ReadBytes(int64_t count) {
    std::vector<uint8_t> bytes;
    while (static_cast<int64_t>(bytes.size()) < count) {
        const size_t have = bytes.size();
        // Grows by at most one chunk per step. A stream claiming a huge length that holds far
        // fewer bytes fails at the first short read after allocating one chunk.
        const int64_t n = std::min(kReadChunk, count - static_cast<int64_t>(have));
        bytes.resize(have + static_cast<size_t>(n));
        Read(bytes.data() + have, n);
    }
    return bytes;
}

void TReader::SkipBytes(int64_t count) {
    // A fixed buffer on the stack, so skipping allocates nothing whatever the count.
    uint8_t buffer[4096];
    while (count > 0) {
        const int64_t n = std::min<int64_t>(count, sizeof buffer);
        Read(buffer, n);
        count -= n;
    }
}

// ---- TWriter -------------------------------------------------------------------

void TWriter::WriteRootComponent(TComponent* root) {
    WriteSignature();
    WriteComponent(root);
}

void TWriter::WriteComponent(TComponent* component) {
    // This is the layout ReadChild expects, and writing stops at the same depth limit the reader
    // enforces.
    WriteDepthGuard guard(depth_);
    WriteStr(component->ClassName());
    WriteStr(component->Name());
    component->WriteState(*this);
    WriteListEnd();
    component->GetChildren([this](TComponent* child) { WriteComponent(child); });
    WriteListEnd();
}

void TComponent::WriteState(TWriter& writer) { writer.WriteProperties(this); }

void TWriter::WriteProperties(TPersistent* instance) { WriteProperties(instance, String()); }

void TWriter::WriteProperties(TPersistent* instance, const String& prefix) {
    for (const TPropInfo* info : GetPropList(instance->ClassType())) WriteProperty(*instance, *info, prefix);
    // prefix_ is saved and restored around DefineProperties, so a sub-object's defined properties
    // get the dotted prefix and the outer prefix returns afterwards.
    const String outer = prefix_;
    prefix_ = prefix;
    instance->DefineProperties(*this);
    prefix_ = outer;
}

void TWriter::WriteProperty(TPersistent& instance, const TPropInfo& info, const String& prefix) {
    // Empty strings, null sub-objects, empty collections and ordinals equal to info.Default are
    // not written; on reading, they keep the value a new component has.
    const String path = prefix + info.Name;
    switch (info.Kind) {
        case TPropKind::String: {
            const String text = info.GetStr(instance);
            if (text.empty()) return;
            WriteStr(path);
            return WriteString(text);
        }
        case TPropKind::Class: {
            TPersistent* sub = info.GetObject(instance);
            if (!sub) return;
            WriteDepthGuard guard(depth_);
            // Example: a Font sub-object's Name is written as "Font.Name", and Font itself gets no
            // value; the reader splits at the dots.
            return WriteProperties(sub, path + ".");
        }
        case TPropKind::Collection: {
            TPersistent* sub = info.GetObject(instance);
            if (!sub || !sub->Is<TCollection>() || static_cast<TCollection*>(sub)->Count() == 0) return;
            WriteStr(path);
            return WriteCollection(sub);
        }
        default: {
            const int64_t value = info.GetOrd(instance);
            // A property with no Default is always written.
            if (info.Default && *info.Default == value) return;
            WriteStr(path);
            return WriteOrdinal(info, value);
        }
    }
}

void TWriter::WriteOrdinal(const TPropInfo& info, int64_t value) {
    String ident;
    switch (info.Kind) {
        case TPropKind::Boolean: return WriteBoolean(value != 0);
        case TPropKind::Enumeration:
            // An out-of-range enumeration raises EWriteError instead of writing a name for it.
            if (value < 0 || value >= static_cast<int64_t>(info.Idents.size()))
                throw EWriteError("Invalid value of property " + info.Name);
            return WriteIdent(info.Idents[static_cast<size_t>(value)]);
        case TPropKind::Set: {
            std::vector<String> members;
            // Each set bit needs an ident. Example: 5 with idents {a,b,c} writes a and c.
            for (unsigned bit = 0; bit < 64; ++bit) {
                if (((static_cast<uint64_t>(value) >> bit) & 1) == 0) continue;
                if (bit >= info.Idents.size()) throw EWriteError("Invalid value of property " + info.Name);
                members.emplace_back(info.Idents[bit]);
            }
            return WriteSet(members);
        }
        case TPropKind::Color:
            // Colours with a name are written as idents, all others as integers.
            if (ColorToIdent(static_cast<TColor>(value), ident)) return WriteIdent(ident);
            return WriteInteger(static_cast<int32_t>(static_cast<TColor>(value)));
        case TPropKind::Charset:
            if (CharsetToIdent(static_cast<int>(value), ident)) return WriteIdent(ident);
            return WriteInteger(value);
        default: return WriteInteger(value);
    }
}

void TWriter::WriteCollection(TPersistent* object) {
    auto& collection = static_cast<TCollection&>(*object);
    // Writes no order integer before an item; the reader treats one as optional.
    WriteValue(TValueType::vaCollection);
    for (int i = 0; i < collection.Count(); ++i) {
        WriteDepthGuard guard(depth_);
        WriteListBegin();
        WriteProperties(collection.Items(i));
        WriteListEnd();
    }
    WriteListEnd();
}

void TWriter::DefineProperty(const String& name, const TReaderProc&, const TWriterProc& write, bool hasData) {
    // Written only when there is data and a write proc; prefix_ gives a sub-object's names their
    // dots.
    if (!hasData || !write) return;
    WriteStr(prefix_ + name);
    write(*this);
}

void TWriter::DefineBinaryProperty(const String& name, const TStreamProc&, const TStreamProc& write,
                                   bool hasData) {
    if (!hasData || !write) return;
    TMemoryStream data;
    // The data is produced before the name is written, so a throw from write leaves nothing of
    // this property in the stream.
    write(data);
    WriteStr(prefix_ + name);
    WriteBinary(data.Memory(), data.Size());
}

void TWriter::WriteSignature() { stream_.WriteBuffer(kSignature, 4); }

void TWriter::WriteStr(std::string_view text) {
    // The length is a single byte, so 255 is the limit.
    if (text.size() > 255) throw EWriteError("Text of more than 255 bytes where a short string is stored");
    WriteByte(static_cast<uint8_t>(text.size()));
    stream_.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void TWriter::WriteInteger(int64_t value) {
    // The smallest width that fits is used. Example: 100 is vaInt8; 1000 is vaInt16 with bytes E8
    // 03; 70000 is vaInt32.
    if (value >= std::numeric_limits<int8_t>::min() && value <= std::numeric_limits<int8_t>::max()) {
        WriteValue(TValueType::vaInt8);
        return WriteByte(static_cast<uint8_t>(value));
    }
    if (value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max()) {
        WriteValue(TValueType::vaInt16);
        const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        return stream_.WriteBuffer(b, 2);
    }
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw EWriteError("Integer " + IntToStr(value) + " does not fit 32 bits");
    WriteValue(TValueType::vaInt32);
    WriteInt32(static_cast<int32_t>(value));
}

void TWriter::WriteString(std::string_view text) {
    // ASCII of at most 255 bytes is vaString. Longer ASCII is vaLString, and any byte of 0x80 or
    // more is vaUTF8String; both have a 32-bit length. vaWString is never written.
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
    if (ascii && text.size() <= 255) {
        WriteValue(TValueType::vaString);
        return WriteStr(text);
    }
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw EWriteError("Text too long for a component stream");
    WriteValue(ascii ? TValueType::vaLString : TValueType::vaUTF8String);
    WriteInt32(static_cast<int32_t>(text.size()));
    stream_.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void TWriter::WriteIdent(std::string_view ident) {
    WriteValue(TValueType::vaIdent);
    WriteStr(ident);
}

void TWriter::WriteBinary(const void* data, int64_t size) {
    if (size < 0 || size > std::numeric_limits<int32_t>::max())
        throw EWriteError("Binary value too long for a component stream");
    WriteValue(TValueType::vaBinary);
    WriteInt32(static_cast<int32_t>(size));
    stream_.WriteBuffer(data, size);
}

void TWriter::WriteSet(const std::vector<String>& idents) {
    WriteValue(TValueType::vaSet);
    for (const String& ident : idents) {
        // An empty member would end the set early when read.
        if (ident.empty()) throw EWriteError("An empty identifier cannot be a set member");
        WriteStr(ident);
    }
    WriteStr("");
}

void TWriter::WriteInt32(int32_t value) {
    uint8_t b[4];
    // Stored little-endian as two's complement.
    StoreLe32(b, static_cast<uint32_t>(value));
    stream_.WriteBuffer(b, 4);
}

}  // namespace tarvel
