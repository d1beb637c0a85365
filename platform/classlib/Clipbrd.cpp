/*
 * Moves pictures between the program and the system clipboard as packed DIBs: a BMP file's bytes
 * without its 14-byte file header. Assign turns any graphic into a bitmap, saves it as BMP, strips
 * the file header and hands the DIB to SetClipboardDib, together with an opaque copy of its
 * pixels. AssignTo reads the DIB back, puts a file header in front of it using the pixel offset
 * PixelOffset works out, and loads the result as a BMP. Clipboard() gives the one shared
 * TClipboard.
 */
#include "platform/classlib/Clipbrd.h"

#include <algorithm>
#include <cstring>

#include "platform/base/LittleEndian.h"
#include "platform/classlib/Pictures.h"
#include "platform/classlib/Streams.h"

namespace tarvel {

namespace {

// Byte sizes of the BMP file header and of the core and info bitmap headers, and the info header's
// compression code for pixels described by bit masks.
constexpr uint64_t kClipFileHeaderSize = 14;
constexpr uint64_t kClipCoreHeaderSize = 12;
constexpr uint64_t kClipInfoHeaderSize = 40;
constexpr uint32_t kClipBiBitFields = 3;

[[noreturn]] void InvalidDib() { throw EInvalidGraphic("Bitmap image is not valid"); }

// Where the pixels of a packed DIB start: after the header, the bit masks
// of a 40-byte header with bit fields, and the colour table.
uint64_t PixelOffset(const uint8_t* dib, uint64_t size) {
    // The first four bytes give the header's size. A size below the core header's, or past the
    // buffer, is rejected before any field is read, which keeps the fixed offsets below inside the
    // buffer.
    if (size < 4) InvalidDib();
    const uint64_t header = LoadLe32(dib);
    if (header < kClipCoreHeaderSize || header > size) InvalidDib();
    if (header == kClipCoreHeaderSize) {
        // Core header: a 16-bit bit count at offset 10 and three-byte colour entries, so a 1-bit
        // image gives 12 + 2 * 3 = 18.
        const uint16_t bits = LoadLe16(dib + 10);
        return header + (bits <= 8 ? (uint64_t{1} << bits) * 3 : 0);
    }
    if (header < kClipInfoHeaderSize) InvalidDib();
    const uint16_t bits = LoadLe16(dib + 14);
    const uint64_t compression = LoadLe32(dib + 16);
    const uint64_t used = LoadLe32(dib + 32);
    // Only a 40-byte header is followed by three 4-byte masks; longer headers carry them inside.
    // With no colours-used count, an 8-bit image gives 40 + 256 * 4 = 1064 and a 24-bit one gives
    // 40.
    const uint64_t masks = compression == kClipBiBitFields && header == kClipInfoHeaderSize ? 12 : 0;
    const uint64_t colours = used ? used : (bits <= 8 ? uint64_t{1} << bits : 0);
    return header + masks + colours * 4;
}

}  // namespace

std::vector<uint8_t> BitmapToDib(TBitmap& bitmap) {
    if (bitmap.Empty()) return {};
    TMemoryStream file;
    bitmap.SaveToStream(file);
    // A stream no longer than the file header holds no DIB, so, as with an empty bitmap, the
    // result is an empty vector.
    if (file.Size() <= static_cast<int64_t>(kClipFileHeaderSize)) return {};
    return std::vector<uint8_t>(file.Memory() + kClipFileHeaderSize, file.Memory() + file.Size());
}

void LoadBitmapFromDib(TBitmap& bitmap, const uint8_t* dib, size_t size) {
    const uint64_t pixels = PixelOffset(dib, size);
    // The BMP reader checks the rest against the bytes there are.
    if (pixels > size || size > UINT32_MAX - kClipFileHeaderSize) InvalidDib();
    TMemoryStream file;
    file.SetSize(static_cast<int64_t>(kClipFileHeaderSize + size));
    uint8_t* p = file.Memory();
    // The rebuilt file header holds 'BM', the total size at offset 2 and, at offset 10, the pixel
    // offset counted from the file's start, hence the added 14.
    p[0] = 'B';
    p[1] = 'M';
    StoreLe32(p + 2, static_cast<uint32_t>(kClipFileHeaderSize + size));
    StoreLe32(p + 10, static_cast<uint32_t>(kClipFileHeaderSize + pixels));
    std::memcpy(p + kClipFileHeaderSize, dib, size);
    // Loading into a temporary leaves `bitmap` untouched if the BMP reader throws.
    TBitmap loaded;
    loaded.LoadFromStream(file);
    bitmap.Assign(&loaded);
}

String TClipboard::AsText() const { return GetClipboardText(); }

void TClipboard::SetAsText(const String& text) { SetClipboardText(text); }

bool TClipboard::HasFormat(UINT format) const { return IsClipboardFormatAvailable(format); }

void TClipboard::Assign(TPersistent* source) {
    if (auto* picture = dynamic_cast<TPicture*>(source)) {
        // A picture without a graphic puts empty text on the clipboard.
        if (!picture->Graphic()) return SetAsText(String());
        source = picture->Graphic();
    }
    auto* graphic = dynamic_cast<TGraphic*>(source);
    if (!graphic) return inherited::Assign(source);
    auto* bitmap = dynamic_cast<TBitmap*>(graphic);
    TBitmap drawn;
    if (!bitmap) {
        drawn.Assign(graphic);
        bitmap = &drawn;
    }
    std::vector<uint8_t> dib = BitmapToDib(*bitmap);
    if (dib.empty()) return SetAsText(String());
    // A copy of the pixels, opaque, for the other programs' formats.
    std::shared_ptr<Surface> pixels;
    // The alpha byte is forced to 0xFF. If the copy's surface cannot be made, pixels is null and
    // only the DIB is passed on.
    if (std::shared_ptr<Surface> drawn = GetBitmapSurface(bitmap->Handle()); drawn && drawn->Valid()) {
        pixels = std::make_shared<Surface>(drawn->Width(), drawn->Height());
        if (pixels->Valid())
            for (int y = 0; y < drawn->Height(); ++y)
                for (int x = 0; x < drawn->Width(); ++x)
                    pixels->SetPixel(x, y, drawn->Pixel(x, y) | 0xFF000000u);
        else
            pixels.reset();
    }
    SetClipboardDib(std::move(dib), std::move(pixels));
}

void TClipboard::AssignTo(TPersistent* dest) {
    auto* picture = dynamic_cast<TPicture*>(dest);
    // Only pictures and bitmaps are filled here. Other targets, and a clipboard without a DIB, go
    // to the inherited AssignTo.
    if (!picture && !dynamic_cast<TBitmap*>(dest)) return inherited::AssignTo(dest);
    const std::vector<uint8_t> dib = GetClipboardDib();
    if (dib.empty()) return inherited::AssignTo(dest);
    TBitmap loaded;
    LoadBitmapFromDib(loaded, dib.data(), dib.size());
    if (picture)
        picture->Bitmap()->Assign(&loaded);
    else
        dest->Assign(&loaded);
}

TClipboard& Clipboard() {
    // A function-local static, built on the first call and shared after that.
    static TClipboard clipboard;
    return clipboard;
}

}  // namespace tarvel
