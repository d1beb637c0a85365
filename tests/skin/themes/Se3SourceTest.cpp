// Skin files: the four formats, the filter registry, and damaged files that
// must fail cleanly and change nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "platform/classlib/BmpFiles.h"
#include "skin/core/te_compress.h"
#include "skin/themes/theme_se3source.h"
#include "tests/skin/themes/HeapPeakFixture.h"
#include "tests/skin/themes/Se3FileFixture.h"

namespace tarvel::testing {
namespace {

// Copies the stream's whole contents from the start, whatever its current position, so the bytes a
// save wrote can be compared or cut.
std::vector<uint8_t> StreamBytes(TMemoryStream& s) { return {s.Memory(), s.Memory() + s.Size()}; }

// Writes the bytes and rewinds, so a load reads from the first byte; an empty vector leaves the
// stream empty at position 0.
void Fill(TMemoryStream& s, const std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    s.SetPosition(0);
}

// Unpacks the compressed stream that begins `from` bytes into the file. The output is capped at 1
// MiB, which is far above what the sample bodies need; the vector is shrunk to the count Read
// returns.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& file, size_t from) {
    TMemoryStream s;
    Fill(s, file);
    s.SetPosition(static_cast<int64_t>(from));
    TDecompressionStream z(s);
    std::vector<uint8_t> out(1 << 20);
    out.resize(static_cast<size_t>(z.Read(out.data(), static_cast<int64_t>(out.size()))));
    return out;
}

// Gives the source a w by h image filled with one pixel value and returns it, so the caller can
// set its flags.
TteBitmap* AddImage(TSeSkinSource& src, const String& name, int w, int h, uint32_t pixel) {
    auto* image = new TteBitmap;
    image->SetSize(w, h);
    image->Clear(pixel);
    image->Name = name;
    src.Bitmaps().Add(image);
    return image;
}

// A source with images, a small object tree and changed colours and fonts.
void FillSample(TSeSkinSource& src) {
    // Each part set here is checked again by ExpectSample after a round trip: two images with
    // different flags, a three-level object tree, and one changed colour and font.
    src.SkinName = "Sample";
    src.Author = "Us";
    AddImage(src, "Frame", 4, 3, 0xFF102030)->Transparent = true;
    AddImage(src, "Glyphs", 2, 2, 0x80405060)->AlphaBlend = true;
    auto* form = new TSeSkinObject(nullptr);
    form->SetName("Form");
    form->SetKind(skForm);
    form->SetBoundsRect(TRect{0, 0, 300, 200});
    form->SetColor(clNone);
    auto* title = new TSeTextObject(form);
    title->SetName("Title");
    title->SetKind(skTitle);
    title->SetAlign(saTop);
    title->SetHeight(20);
    title->FontHot()->SetStyle(TFontStyles{fsItalic});
    title->FontHot()->SetColor(0x123456);
    auto* close = new TSeSystemButton(title);
    close->SetName("Close");
    close->SetAction(sbaClose);
    // The button names its image "Glyphs" rather than holding a pointer, so after a load or a
    // replace the link must be found again by name; the rect covers the whole 2 by 2 image.
    close->GetBitmap()->Name = "Glyphs";
    close->GetBitmap()->SetRect(TRect{0, 0, 2, 2});
    src.Add(form);
    // One colour and one font differ from their defaults, so a format that drops the colour or
    // font sections fails the check.
    src.Colors().SetColor(ktcHint, 0x00ABCDEF);
    src.Fonts().GetFont(ktfButtonTextHot)->SetStyle(TFontStyles{fsUnderline});
}

// Checks what FillSample set, plus the title font name "Tahoma", which FillSample never sets and
// so must come from the object's default.
void ExpectSample(TSeSkinSource& src) {
    EXPECT_EQ(src.SkinName, "Sample");
    EXPECT_EQ(src.Author, "Us");
    ASSERT_EQ(src.Bitmaps().Count(), 2);
    TteBitmap* frame = src.Bitmaps().GetImage(0);
    EXPECT_EQ(frame->Name, "Frame");
    EXPECT_EQ(frame->Width(), 4);
    EXPECT_EQ(frame->GetPixel(3, 2), 0xFF102030u);
    EXPECT_TRUE(src.Bitmaps().GetImage(1)->AlphaBlend);
    ASSERT_EQ(src.GetCount(), 1);
    TSeSkinObject* form = src.GetForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetColor(), clNone);
    EXPECT_EQ(form->GetBoundsRect(), (TRect{0, 0, 300, 200}));
    // A backslash path names a child under its top-level object, here Title under Form.
    auto* title = dynamic_cast<TSeTextObject*>(src.GetObjectByName("Form\\Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetHeight(), 20);
    EXPECT_EQ(title->FontHot()->Style(), TFontStyles{fsItalic});
    EXPECT_EQ(title->FontHot()->Color(), 0x123456);
    EXPECT_EQ(title->Font()->Name(), "Tahoma");
    auto* close = dynamic_cast<TSeSystemButton*>(form->FindObjectByAction(sbaClose));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->Parent(), title);
    // After a load the link is only assigned if the name "Glyphs" was matched to a loaded image.
    EXPECT_TRUE(close->GetBitmap()->GetAssigned());
    EXPECT_EQ(src.Colors().GetColor(ktcHint), 0x00ABCDEFu);
    EXPECT_EQ(src.Fonts().GetFont(ktfButtonTextHot)->Style(), TFontStyles{fsUnderline});
}

// Every registered filter must save and load the same sample. The load names no filter, so the
// file's own signature has to lead back to the format that wrote it.
TEST(Se3SourceTest, SourceRoundTripsThroughEveryFormat) {
    for (TClass filter : SkinFilters()) {
        SCOPED_TRACE(filter->ClassName());
        TSeSkinSource src(nullptr);
        FillSample(src);
        TMemoryStream file;
        src.SaveToStream(file, filter);
        file.SetPosition(0);
        TSeSkinSource back(nullptr);
        ASSERT_TRUE(back.LoadFromStream(file));
        ExpectSample(back);
    }
}

// Three one-pixel images and one empty object make the body layout easy to count byte by byte.
TEST(Se3SourceTest, MaximumFileStartsWithSignatureTagAndZlibHeader) {
    TSeSkinSource src(nullptr);
    for (const char* name : {"a", "b", "c"}) AddImage(src, name, 1, 1, 0xFF000000);
    src.Add(new TSeSkinObject(nullptr));
    TMemoryStream file;
    src.SaveToStream(file, TSeSkinFilterMaxCompression::StaticClass());
    const std::vector<uint8_t> bytes = StreamBytes(file);
    // The first eleven bytes of the maximum format are fixed; the last two of them begin the
    // compressed stream.
    const std::vector<uint8_t> head{0x5F, 0x4D, 0x43, 0x54, 0x00, 0x51, 0x56, 0x4C, 0x5A, 0x78, 0x9C};
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 11), head);
    // Unpacking from offset 9 skips the nine-byte prefix, which matches the nine bytes that
    // Text("_MCT"), a zero and Text("QVLZ") write in the bomb case below.
    const std::vector<uint8_t> body = Inflate(bytes, 9);
    // Five strings: "Orvanta Theme", "6.0" and three empty ones.
    const size_t imageWord = 4 + 13 + 4 + 3 + 12;
    // Worked offset: 4 + 13 + 4 + 3 + 12 = 36, the five strings each with a four-byte length, so
    // the image word sits at byte 36.
    uint32_t word;
    std::memcpy(&word, body.data() + imageWord, 4);
    EXPECT_EQ(word, 0x00FFF003u);
    // Each image: name, width, height, one pixel, two flag bytes.
    const size_t objectWord = imageWord + 4 + 3 * (5 + 8 + 4 + 2);
    // Each image named "a" takes 4 + 1 + 8 + 4 + 2 = 19 bytes, so the object word sits at 36 + 4 +
    // 3 * 19 = 97.
    std::memcpy(&word, body.data() + objectWord, 4);
    EXPECT_EQ(word, 0x00FF0001u);
}

// An object with no children still writes an "Objects" property: tag 0x0A, a size of 4, the word
// 0x000F0000 where a one-child record in NestedBinaryRecords carries 0x000F0001, and then two
// closing zero bytes.
TEST(Se3SourceTest, ChildlessObjectStoresTheObjectsWord) {
    TSeSkinObject object(nullptr);
    TMemoryStream record;
    SaveSkinObjectBinary(record, &object);
    const std::vector<uint8_t> bytes = StreamBytes(record);
    // The tail is compared from the end, so the leading bytes of the record may be anything.
    const std::vector<uint8_t> tail{'O', 'b', 'j', 'e', 'c', 't', 's', 0x0A, 4, 0, 0, 0, 0, 0, 0x0F, 0, 0, 0};
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<long>(tail.size()), bytes.end()), tail);
}

TEST(Se3SourceTest, FileOfTheFixtureWriterLoads) {
    SkinBytes props;
    // Each property is a short name, a one-byte tag and a value shaped by the tag: a name string
    // after 0x07, a 16-bit integer after 0x03, a list of names closed by an empty string after
    // 0x0B, and one byte after 0x02.
    props.Ss("Kind").Raw({0x07}).Ss("skForm");
    props.Ss("Width").Raw({0x03}).I16(300).Ss("Height").Raw({0x03}).I16(200);
    props.Ss("Color").Raw({0x07}).Ss("clNone");
    props.Ss("Font.Style").Raw({0x0B}).Ss("fsBold").Ss("");
    props.Ss("SomethingNew").Raw({0x02, 7});  // a property we do not know is passed over
    SkinBytes body;
    // One image followed by its two flag bytes; the first flag of 1 is what makes Transparent true
    // below.
    body.Strings().I32(0x00FFF001).Image("Pic", 2, 1, 0xFF00FF00).Raw({1, 0});
    // A bare object count of 1 is stored here, where the writer stores 0x00FF0001, so the loader
    // has to accept both forms.
    body.I32(0x00000001).Record("TSeSkinObject", "Form", props);
    TMemoryStream file;
    Fill(file, MaximumFile(body.data));
    TSeSkinSource src(nullptr);
    ASSERT_TRUE(src.LoadFromStream(file));
    EXPECT_EQ(src.SkinName, "Fixture");
    ASSERT_EQ(src.Bitmaps().Count(), 1);
    EXPECT_TRUE(src.Bitmaps().GetImage(0)->Transparent);
    // The upper-case name still finds "Form", so lookup by name ignores case.
    TSeSkinObject* form = src.GetObjectByName("FORM");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetKind(), skForm);
    EXPECT_EQ(form->GetWidth(), 300);
    EXPECT_EQ(form->GetColor(), clNone);
    EXPECT_EQ(form->Font()->Style(), TFontStyles{fsBold});
    // No sections: colours come from the objects.
    EXPECT_EQ(src.Colors().GetColor(ktcWindow), clNone);
    EXPECT_EQ(src.Colors().GetColor(ktcHint), clInfoBk);
}

// Each case stores one image in a body with no objects; the load must succeed even when the image
// cannot be read.
TEST(Se3SourceTest, ImageWordsOfTheMaximumBody) {
    std::vector<uint8_t> bmp;
    {
        // A 2 by 2 surface written out as a BMP file gives the bytes that the second case embeds.
        Surface pixels(2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) pixels.SetPixel(x, y, 0xFF7F007F);
        TMemoryStream s;
        WriteBmp(s, pixels, false);
        bmp = StreamBytes(s);
    }
    struct Case {
        const char* what;
        SkinBytes images;
        bool transparent;
        int width;
    };
    // The cases are a raw image after a word, the same image as an embedded BMP file with its byte
    // count, and a three-byte BMP that cannot be decoded, which still yields one image of width 0
    // and no Transparent flag.
    Case cases[] = {
        {"tested again", SkinBytes().I32(0x000F0001).Image("m", 1, 1, 0xFFFE01FD), true, 1},
        {"as a BMP file", SkinBytes().I32(1).Lps("b").I32(static_cast<uint32_t>(bmp.size())).Bytes(bmp), true,
         2},
        {"a BMP we cannot read stays empty", SkinBytes().I32(1).Lps("x").I32(3).Raw({'B', 'M', 9}), false, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinBytes body;
        // The trailing zero is an object count of zero, so the body holds only strings and images.
        body.Strings().Bytes(c.images.data).I32(0);
        TMemoryStream file;
        Fill(file, MaximumFile(body.data));
        TSeSkinSource src(nullptr);
        ASSERT_TRUE(src.LoadFromStream(file));
        ASSERT_EQ(src.Bitmaps().Count(), 1);
        EXPECT_EQ(src.Bitmaps().GetImage(0)->Transparent, c.transparent);
        EXPECT_EQ(src.Bitmaps().GetImage(0)->Width(), c.width);
        // Only images that were read have a pixel to test, and just the low 24 bits are compared,
        // so the alpha byte may differ.
        if (c.width) {
            EXPECT_EQ(src.Bitmaps().GetImage(0)->GetPixel(0, 0) & 0xFFFFFF, 0x7F007Fu);
        }
    }
}

// A record stored under the class name "TXxBitmapObject" is made as a TSeBitmapObject, and a
// record whose class is unknown is passed over without failing the load.
TEST(Se3SourceTest, StoredClassNamesAndUnknownClasses) {
    SkinBytes body;
    body.Strings().I32(0x00FFF000).I32(2);
    body.Record("TXxBitmapObject", "Renamed", SkinBytes());
    body.Record("TNoSuchThing", "Skipped", SkinBytes());
    TMemoryStream file;
    Fill(file, MaximumFile(body.data));
    TSeSkinSource src(nullptr);
    ASSERT_TRUE(src.LoadFromStream(file));
    ASSERT_EQ(src.GetCount(), 1);
    EXPECT_EQ(src.GetObject(0)->ClassName(), "TSeBitmapObject");
}

// Extensions are matched case-insensitively and only as the final suffix: a bare "mskn" and
// ".mskn.bak" get no filter.
TEST(Se3SourceTest, FiltersByExtensionAndSignature) {
    struct Case {
        const char* file;
        TClass filter;
    };
    const Case cases[] = {
        {"skin/X.MSKN", TSeSkinFilterMaxCompression::StaticClass()},
        {"a.uskn", TSeSkinFilterUncompressed::StaticClass()},
        {"a.kskn", TSeSkinFilterCompressed::StaticClass()},
        {"a.xSkn", TSeSkinFilterUltraCompressed::StaticClass()},
        {"mskn", nullptr},
        {"a.mskn.bak", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(GetSkinFilterByExtension(c.file), c.filter) << c.file;

    // Too few bytes for a signature gives no filter, and the stream position is restored.
    TMemoryStream shortStream;
    Fill(shortStream, {'_', 'M', 'C'});
    shortStream.SetPosition(1);
    EXPECT_EQ(GetThemeFilterBySign(shortStream), nullptr);
    EXPECT_EQ(shortStream.Position(), 1);
    // The signature is read from the current position, here byte 1, not from the start of the
    // stream, and the position is put back afterwards.
    TMemoryStream signed_;
    Fill(signed_, {'x', '_', 'T', 'C', 'T', 0, 1});
    signed_.SetPosition(1);
    EXPECT_EQ(GetThemeFilterBySign(signed_), TSeSkinFilterUltraCompressed::StaticClass());
    EXPECT_EQ(signed_.Position(), 1);

    // The dialog string lists the four formats in this fixed order as pairs of description and
    // pattern.
    EXPECT_EQ(GetDialogFilter3(),
              "Uncompressed Skin (*.uskn)|*.uskn|Compressed Skin (*.kskn)|*.kskn|Ultra Compressed Skin "
              "(*.xskn)|*.xskn|Maximum Compressed (*.mskn)|*.mskn");
}

// Forcing the wrong filter must fail, and the target keeps the name a fresh source starts with.
TEST(Se3SourceTest, UncompressedFileReadAsCompressedFails) {
    TSeSkinSource src(nullptr);
    FillSample(src);
    TMemoryStream file;
    src.SaveToStream(file, TSeSkinFilterUncompressed::StaticClass());
    file.SetPosition(0);
    TSeSkinSource other(nullptr);
    EXPECT_FALSE(other.LoadFromStream(file, TSeSkinFilterCompressed::StaticClass()));
    EXPECT_EQ(other.SkinName, "Orvanta Theme");
}

// A damaged file may cost a load this much heap at its worst, and no more
// (the corpus below needs well under 1 MiB).
constexpr int64_t kLoadHeapBudget = int64_t{16} << 20;

// Each damaged file answers false quickly, within the heap budget, and
// leaves the loaded skin alone.
void ExpectRefused(const std::vector<uint8_t>& bytes, const char* what) {
    // The sample is loaded first so that, after the failed load, ExpectSample proves nothing in
    // the source changed.
    TSeSkinSource src(nullptr);
    FillSample(src);
    TMemoryStream file;
    Fill(file, bytes);
    const auto start = std::chrono::steady_clock::now();
    bool loaded = true;
    // HeapPeakOf reports the largest heap use seen while the load runs, which is what the budget
    // is checked against.
    const int64_t peak = HeapPeakOf([&] { loaded = src.LoadFromStream(file); });
    EXPECT_FALSE(loaded) << what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << what;
    EXPECT_GE(peak, 0) << what;
    // The peak is shifted right by 20 so the message shows whole MiB.
    EXPECT_LT(peak, kLoadHeapBudget) << what << ": " << (peak >> 20) << " MiB";
    ExpectSample(src);
}

// Every proper prefix of a saved file, from one byte up to all but the last, must be refused, in
// both the compressed maximum and the uncompressed format.
TEST(Se3SourceTest, EveryTruncationOfAValidFileIsRefused) {
    for (TClass filter :
         {TSeSkinFilterMaxCompression::StaticClass(), TSeSkinFilterUncompressed::StaticClass()}) {
        TSeSkinSource src(nullptr);
        FillSample(src);
        TMemoryStream file;
        src.SaveToStream(file, filter);
        const std::vector<uint8_t> whole = StreamBytes(file);
        for (size_t n = 1; n < whole.size(); ++n) {
            // A fresh target per cut keeps one failed load from affecting the next check.
            TSeSkinSource target(nullptr);
            FillSample(target);
            TMemoryStream cut;
            Fill(cut, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)));
            ASSERT_FALSE(target.LoadFromStream(cut)) << filter->ClassName() << " cut at " << n;
            ExpectSample(target);
        }
    }
}

// A binary record holding a chain of `levels` objects, each the only child
// of the one above, down to a leaf.
std::vector<uint8_t> NestedBinaryRecords(int levels) {
    // Start from a leaf record; each pass wraps the current record as the only child of a new
    // object.
    SkinBytes inner;
    inner.Record("TSeSkinObject", "Leaf", SkinBytes());
    for (int level = 0; level < levels; ++level) {
        SkinBytes props;
        // The size counts the four-byte word plus the child's bytes, so with a leaf of L bytes the
        // first level writes 4 + L.
        props.Ss("Objects").Raw({0x0A}).I32(static_cast<uint32_t>(4 + inner.data.size()));
        props.I32(0x000F0001).Bytes(inner.data);
        SkinBytes body;
        // The body is the marker text, class, name "N", the properties, and two zero bytes that
        // close the property list and the object.
        body.Text("TPF0").Ss("TSeSkinObject").Ss("N").Bytes(props.data).Raw({0, 0});
        SkinBytes record;
        // The outer record is the class as a length-prefixed string, then the body size, then the
        // body; with 40 levels the chain is 41 objects deep.
        record.Lps("TSeSkinObject").I32(static_cast<uint32_t>(body.data.size())).Bytes(body.data);
        inner = record;
    }
    return inner.data;
}

TEST(Se3SourceTest, LyingAndHugeFilesAreRefused) {
    // Forty wrapped levels go past the nesting limit that the loader enforces.
    SkinBytes deep;  // objects nested far deeper than we allow
    deep.Strings().I32(0x00FFF000).I32(1).Bytes(NestedBinaryRecords(40));
    SkinBytes longRecord;  // S claims one byte more than the object uses
    {
        SkinBytes good;
        good.Record("TSeSkinObject", "A", SkinBytes());
        std::vector<uint8_t> rec = good.data;
        uint32_t s;
        // The size sits after the four-byte length and the 13 characters of "TSeSkinObject", at
        // byte 17; it is raised by one and a spare byte is appended, so the size still fits the
        // data but the object ends one byte early.
        std::memcpy(&s, rec.data() + 4 + 13, 4);
        ++s;
        std::memcpy(rec.data() + 4 + 13, &s, 4);
        rec.push_back(0);
        longRecord.Strings().I32(0x00FFF000).I32(1).Bytes(rec);
    }
    std::vector<uint8_t> bomb;  // a valid empty body followed by 512 MiB of zeros
    {
        // A valid body with no images and no objects, so any failure can only come from what
        // follows it.
        SkinBytes body;
        body.Strings().I32(0x00FFF000).I32(0);
        z_stream zs{};
        deflateInit(&zs, 9);
        std::vector<uint8_t> zeros(1 << 20, 0), out(1 << 20);
        SkinBytes head;
        head.Text("_MCT").Raw({0}).Text("QVLZ");
        bomb = head.data;
        // Feeds n bytes to deflate and keeps draining 1 MiB output blocks while deflate fills the
        // whole block, so no compressed output is lost.
        const auto pump = [&](uint8_t* in, size_t n, int flush) {
            zs.next_in = in;
            zs.avail_in = static_cast<uInt>(n);
            do {
                zs.next_out = out.data();
                zs.avail_out = static_cast<uInt>(out.size());
                deflate(&zs, flush);
                bomb.insert(bomb.end(), out.data(), out.data() + (out.size() - zs.avail_out));
            } while (zs.avail_out == 0);
        };
        pump(body.data.data(), body.data.size(), Z_NO_FLUSH);
        // 512 blocks of 1 MiB of zeros compress to very little, yet unpacking them would need 512
        // MiB.
        for (int i = 0; i < 512; ++i) pump(zeros.data(), zeros.size(), Z_NO_FLUSH);
        pump(nullptr, 0, Z_FINISH);
        deflateEnd(&zs);
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    // Each case damages one field: counts, image sizes, string lengths, record sizes, property
    // tags and values, nesting depth, trailing data, and the zlib stream itself.
    const Case cases[] = {
        {"image count beyond the maximum body", MaximumFile(SkinBytes().Strings().I32(0x00FFFFFF).data)},
        {"image count the data cannot hold", MaximumFile(SkinBytes().Strings().I32(0x00FFF200).data)},
        {"a 65536 x 65536 image",
         MaximumFile(SkinBytes().Strings().I32(0x00FFF001).Lps("big").I32(65536).I32(65536).data)},
        {"a 16385 x 1 image",
         MaximumFile(SkinBytes().Strings().I32(0x00FFF001).Lps("w").I32(16385).I32(1).data)},
        {"a negative string length", MaximumFile(SkinBytes().I32(0x80000000).data)},
        {"object count beyond 65535",
         MaximumFile(SkinBytes().Strings().I32(0x00FFF000).I32(0x00FF0000 | 0xFFFF).data)},
        {"an object record longer than it says", MaximumFile(longRecord.data)},
        {"a record size beyond the data",
         MaximumFile(SkinBytes().Strings().I32(0x00FFF000).I32(1).Lps("TSeSkinObject").I32(0x7FFFFFFF).data)},
        {"an unknown value tag",
         MaximumFile(SkinBytes()
                         .Strings()
                         .I32(0x00FFF000)
                         .I32(1)
                         .Record("TSeSkinObject", "A", SkinBytes().Ss("Width").Raw({0x33, 1}))
                         .data)},
        {"an unknown identifier",
         MaximumFile(SkinBytes()
                         .Strings()
                         .I32(0x00FFF000)
                         .I32(1)
                         .Record("TSeSkinObject", "A", SkinBytes().Ss("Kind").Raw({0x07}).Ss("skBogus"))
                         .data)},
        {"a value of the wrong type",
         MaximumFile(SkinBytes()
                         .Strings()
                         .I32(0x00FFF000)
                         .I32(1)
                         .Record("TSeSkinObject", "A", SkinBytes().Ss("Width").Raw({0x09}))
                         .data)},
        {"nesting deeper than allowed", MaximumFile(deep.data)},
        {"bytes after the body", bomb},
        {"corrupt zlib data",
         SkinBytes().Text("_MCT").Raw({0}).Text("QVLZ").Raw({0x78, 0x9C, 0xFF, 0xFF}).data},
    };
    // The measure must see a large allocation, or the budget proves nothing.
    if (HeapPeakIsExact()) {
        // A 64 MiB vector is allocated, and its last byte is read through a volatile so the
        // allocation is kept; if the measure misses it, a small peak from a load would prove
        // nothing.
        const int64_t probe = HeapPeakOf([] {
            std::vector<uint8_t> big(64 << 20, 1);
            volatile uint8_t keep = big.back();
            (void)keep;
        });
        EXPECT_GE(probe, int64_t{64} << 20);
    }
    // Each damaged file must be refused quickly, within the budget, and leave the sample
    // unchanged.
    for (const Case& c : cases) ExpectRefused(c.file, c.what);
}

// An uncompressed file whose objects are text records, with no sections.
std::vector<uint8_t> TextFile(const std::vector<std::pair<std::string, std::string>>& records) {
    // Uncompressed prefix, the five strings, an image word of zero, then the record count; each
    // record is its class and its text, both as length-prefixed strings.
    SkinBytes file;
    file.Text("_UCT").Raw({0}).Strings().I32(0).I32(static_cast<uint32_t>(records.size()));
    for (const auto& [cls, text] : records) file.Lps(cls).Lps(text);
    return file.data;
}

// The hex digits of bytes as the text form writes a binary property.
std::string Hex(const std::vector<uint8_t>& bytes) {
    // Two upper-case digits per byte, high nibble first: 0x0A gives "0A".
    std::string out;
    for (uint8_t b : bytes) {
        out += "0123456789ABCDEF"[b >> 4];
        out += "0123456789ABCDEF"[b & 15];
    }
    return out;
}

// The text form of an object whose "Objects" holds `children` as given.
std::string TextObject(const std::string& name, const std::string& cls,
                       const std::vector<uint8_t>& children) {
    // The children's bytes appear as hex inside braces, and the object always gets Kind = skForm.
    return "object " + name + ": " + cls + "\n  Kind = skForm\n  Objects = {\n    " + Hex(children) +
           "}\nend\n";
}

// Children as text records: the word is the bare count.
std::vector<uint8_t> TextChildren(const std::vector<std::pair<std::string, std::string>>& records) {
    // Unlike binary children, which follow a word such as 0x000F0001, text children follow a plain
    // count.
    SkinBytes b;
    b.I32(static_cast<uint32_t>(records.size()));
    for (const auto& [cls, text] : records) b.Lps(cls).Lps(text);
    return b.data;
}

// The outer text names the class TSomethingElse, yet the record's class decides what is built.
// Unknown children and unknown top-level records are skipped, so only one object loads.
TEST(Se3SourceTest, TextRecordsLoadWithTheirTextChildren) {
    const std::string leaf = "object Caption: TSeTextObject\n  Kind = skCaption\n  Height = 18\nend\n";
    TMemoryStream file;
    Fill(file,
         TextFile({{"TSeSkinObject",
                    TextObject("Form", "TSomethingElse",
                               TextChildren({{"TSeTextObject", leaf}, {"TNoSuchThing", "not even text"}}))},
                   {"TNoSuchThing", "\x01\x02 garbage"}}));
    TSeSkinSource src(nullptr);
    ASSERT_TRUE(src.LoadFromStream(file));
    ASSERT_EQ(src.GetCount(), 1);
    EXPECT_EQ(src.GetObject(0)->ClassName(), "TSeSkinObject") << "the record's class decides";
    EXPECT_EQ(src.GetObject(0)->GetKind(), skForm);
    auto* caption = dynamic_cast<TSeTextObject*>(src.GetObjectByName("Form\\Caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetHeight(), 18);
    EXPECT_EQ(caption->Parent(), src.GetObject(0));
}

TEST(Se3SourceTest, DamagedTextRecordsAreRefused) {
    const std::string good = "object Form: TSeSkinObject\n  Kind = skForm\nend\n";
    SkinBytes cutLength;
    // The text length claims 1000 bytes, but only the short text follows.
    cutLength.Text("_UCT").Raw({0}).Strings().I32(0).I32(1).Lps("TSeSkinObject").I32(1000).Text(good);
    // Below a text record, binary children nested deeper than we allow.
    SkinBytes deepChildren;
    // Binary children in the hex of a text object, nested past the limit.
    deepChildren.I32(0x000F0001).Bytes(NestedBinaryRecords(40));
    const std::string deep = TextObject("N", "TSeSkinObject", deepChildren.data);
    SkinBytes twoForOne;
    // The count says two records, but only one follows.
    twoForOne.I32(2).Lps("TSeSkinObject").Lps(good);
    const struct {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"text that is no object", TextFile({{"TSeSkinObject", "\x01\x02 garbage"}})},
        {"an empty text", TextFile({{"TSeSkinObject", ""}})},
        {"text after the end", TextFile({{"TSeSkinObject", good + "object More: TSeSkinObject\nend\n"}})},
        {"an object without its end",
         TextFile({{"TSeSkinObject", "object Form: TSeSkinObject\n  Kind = skForm\n"}})},
        {"an unknown identifier",
         TextFile({{"TSeSkinObject", "object Form: TSeSkinObject\n  Kind = skBogus\nend\n"}})},
        {"a value of the wrong type",
         TextFile({{"TSeSkinObject", "object Form: TSeSkinObject\n  Width = True\nend\n"}})},
        {"an integer out of range",
         TextFile({{"TSeSkinObject", "object Form: TSeSkinObject\n  Width = 99999999999\nend\n"}})},
        {"an unterminated string",
         TextFile({{"TSeSkinObject", "object Form: TSeSkinObject\n  Font.Name = 'Tah\nend\n"}})},
        {"odd hex digits",
         TextFile({{"TSeSkinObject", "object Form: TSeSkinObject\n  Objects = {ABC}\nend\n"}})},
        {"a text length beyond the data", cutLength.data},
        {"fewer text children than counted",
         TextFile({{"TSeSkinObject", TextObject("F", "TSeSkinObject", twoForOne.data)}})},
        {"a damaged text child",
         TextFile({{"TSeSkinObject",
                    TextObject("F", "TSeSkinObject", TextChildren({{"TSeSkinObject", "end"}}))}})},
        {"text children nested too deep", TextFile({{"TSeSkinObject", deep}})},
    };
    // Every case runs through ExpectRefused, so each must fail and leave the sample as it was.
    for (const auto& c : cases) ExpectRefused(c.file, c.what);
}

// An empty path, a missing folder and a missing file all return false, and the loaded sample stays
// as it was.
TEST(Se3SourceTest, MissingFilesAndUnknownExtensionsChangeNothing) {
    TSeSkinSource src(nullptr);
    FillSample(src);
    EXPECT_FALSE(src.LoadFromFile(""));
    EXPECT_FALSE(src.LoadFromFile("/no/such/folder/skin.mskn"));
    EXPECT_FALSE(src.LoadFromFile("no_such_skin_anywhere.mskn"));
    ExpectSample(src);
}

// Clear empties the objects and images only; the skin name and the colour section stay.
TEST(Se3SourceTest, ClearKeepsColoursFontsAndStrings) {
    TSeSkinSource src(nullptr);
    FillSample(src);
    src.Clear();
    EXPECT_EQ(src.GetCount(), 0);
    EXPECT_EQ(src.Bitmaps().Count(), 0);
    EXPECT_EQ(src.SkinName, "Sample");
    EXPECT_EQ(src.Colors().GetColor(ktcHint), 0x00ABCDEFu);
}

// A file without colour and font sections takes them from the objects the
// controls are known to use; with no "hint" the hint is the system's.
TEST(Se3SourceTest, ColoursAndFontsComeFromTheWellKnownObjects) {
    // Run once with a "Hint" object and once without it, to cover both sources of the hint colour.
    for (const bool withHint : {true, false}) {
        TSeSkinSource src(nullptr);
        const auto top = [&](const char* name, TColor color) {
            auto* o = new TSeSkinObject(nullptr);
            o->SetName(name);
            o->SetColor(color);
            src.Add(o);
            return o;
        };
        const auto child = [](auto* o, const char* name, TColor color) {
            o->SetName(name);
            o->SetColor(color);
            return o;
        };
        // Each top-level object gets its own colour value, so every expected colour below shows
        // which object it came from.
        TSeSkinObject* form = top("Form", 0x000001);
        auto* title = child(new TSeActiveObject(form), "Title", 0x000002);
        title->SetKind(skTitle);
        // The title's plain and active fonts differ, which shows the normal caption text is taken
        // from the active font and the inactive text from the plain one.
        title->Font()->SetColor(0x0000A2);
        title->ActiveFont()->SetColor(0x0000A1);
        child(new TSeSkinObject(form), "Left", 0x000003)->SetKind(skLeft);
        top("ListBox", 0x000004);
        top("Grid", 0x000005);
        top("Container", 0x000006);
        TSeSkinObject* button = top("Button", 0x000007);
        auto* buttonText = child(new TSeTextObject(button), "Text", clNone);
        buttonText->Font()->SetColor(0x0000B1);
        buttonText->FontPressed()->SetColor(0x0000B2);
        TSeSkinObject* edit = top("Edit", 0x000008);
        // The lower-case child name "text" still supplies the edit box text colour.
        child(new TSeSkinObject(edit), "text", clNone)->Font()->SetColor(0x0000C1);
        TSeSkinObject* popup = top("PopupMenu", clNone);
        child(new TSeActiveObject(popup), "Item", clNone)->DisabledFont()->SetColor(0x0000D1);
        if (withHint) top("Hint", 0x000009);
        // These two presets are overwritten by the fill: the border comes out 0 and the window
        // font name comes out "Tahoma".
        src.Colors().SetColor(ktcBorder, 0x123456);
        src.Fonts().GetFont(ktfWindowTextNormal)->SetName("Other");

        src.FillColorsAndFonts();
        // Caption colours both come from Title, the window border from the skLeft child, list and
        // tree from ListBox, and the selection is clHighlight whatever the objects hold.
        const std::pair<TteThemeColor, TColor> colours[] = {
            {ktcWindow, 0x000001},
            {ktcCaptionNormal, 0x000002},
            {ktcCaptionInactive, 0x000002},
            {ktcWindowBorder, 0x000003},
            {ktcList, 0x000004},
            {ktcTree, 0x000004},
            {ktcGrid, 0x000005},
            {ktcBorder, 0},
            {ktcPanelNormal, 0x000006},
            {ktcPanelDisabled, 0x000006},
            {ktcButtonNormal, 0x000007},
            {ktcButtonDisabled, 0x000007},
            {ktcEditNormal, 0x000008},
            {ktcEditDisabled, 0x000008},
            {ktcEditSelection, clHighlight},
            {ktcHint, withHint ? TColor(0x000009) : TColor(0x80000018)},
        };
        for (auto [which, colour] : colours) EXPECT_EQ(src.Colors().GetColor(which), colour) << int{which};
        // The disabled menu text comes out 0x808080, not the 0x0000D1 set on the item, and the
        // selected edit text comes out clWhite.
        const std::pair<TteThemeFont, TColor> fonts[] = {
            {ktfCaptionTextNormal, 0x0000A1},         {ktfCaptionTextInactive, 0x0000A2},
            {ktfButtonTextNormal, 0x0000B1},          {ktfButtonTextPressed, 0x0000B2},
            {ktfEditBoxTextNormal, 0x0000C1},         {ktfEditBoxTextSelected, clWhite},
            {ktfPopupMenuItemTextDisabled, 0x808080}, {ktfWindowTextNormal, clBlack},
        };
        for (auto [which, colour] : fonts)
            EXPECT_EQ(src.Fonts().GetFont(which)->Color(), colour) << int{which};
        EXPECT_EQ(src.Fonts().GetFont(ktfWindowTextNormal)->Name(), "Tahoma");
    }
}

// The new image takes the old one's name and place, and the links find it;
// an old image that is not in the list only renames the new one, which the
// caller keeps (it is neither taken into the list nor freed).
TEST(Se3SourceTest, ReplacingAnImageRelinksTheObjects) {
    // The image at index 1 is the "Glyphs" image that the close button links to by name.
    TSeSkinSource src(nullptr);
    FillSample(src);
    TteBitmap* old = src.Bitmaps().GetImage(1);
    auto* fresh = new TteBitmap;
    fresh->SetSize(2, 2);
    fresh->Clear(0xFF00FF00);
    src.ReplaceBitmap(old, fresh);
    ASSERT_EQ(src.Bitmaps().Count(), 2);
    EXPECT_EQ(src.Bitmaps().GetImage(1), fresh);
    EXPECT_EQ(fresh->Name, "Glyphs");
    auto* close = dynamic_cast<TSeSystemButton*>(src.GetForm()->FindObjectByAction(sbaClose));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->GetBitmap()->GetAssigned());
    // Lookup by image name ignores case.
    EXPECT_EQ(src.Bitmaps().GetBitmapByName("glyphs"), fresh);

    // Both images live on the stack, so the source must neither take nor free them.
    TteBitmap stranger;
    stranger.Name = "Stranger";
    TteBitmap kept;
    src.ReplaceBitmap(&stranger, &kept);
    EXPECT_EQ(kept.Name, "Stranger");
    EXPECT_EQ(src.Bitmaps().Count(), 2);
    EXPECT_EQ(src.Bitmaps().IndexOf(&kept), -1);
    EXPECT_EQ(src.Bitmaps().GetImage(1), fresh);
}

// A copy holds its own images and objects: changing the original afterwards
// leaves it as it was.
TEST(Se3SourceTest, AssignCopiesTheWholeSource) {
    // The copy starts with an image of its own, which Assign has to drop.
    TSeSkinSource original(nullptr);
    FillSample(original);
    TSeSkinSource copy(nullptr);
    AddImage(copy, "Leftover", 1, 1, 0xFF000000);
    copy.Assign(&original);
    // Each part of the original is changed or cleared after the copy; the copy must still match
    // the sample.
    original.Bitmaps().GetImage(0)->Clear(0xFFFFFFFF);
    original.GetForm()->SetBoundsRect(TRect{0, 0, 10, 10});
    original.Colors().SetColor(ktcHint, clBlack);
    original.Fonts().GetFont(ktfButtonTextHot)->SetStyle(TFontStyles{});
    original.Clear();
    ExpectSample(copy);
    EXPECT_EQ(copy.Bitmaps().GetBitmapByName("Leftover"), nullptr);
}

// "Deep" sits two levels below "A", under a child with no name, so the part after the backslash is
// searched through the whole subtree of the head.
TEST(Se3SourceTest, NamesWithABackslashSearchOnlyTheFirstHead) {
    TSeSkinSource src(nullptr);
    auto* a = new TSeSkinObject(nullptr);
    a->SetName("A");
    auto* grandchild = new TSeSkinObject(new TSeSkinObject(a));
    grandchild->SetName("Deep");
    src.Add(a);
    auto* late = new TSeSkinObject(nullptr);
    late->SetName("A2");
    src.Add(late);
    // Both parts of the path are matched ignoring case.
    EXPECT_EQ(src.GetObjectByName("a\\deep"), grandchild);
    EXPECT_EQ(src.GetObjectByName("A\\Missing"), nullptr);
    // Indices below zero or at the count return nullptr rather than failing.
    EXPECT_EQ(src.GetObject(-1), nullptr);
    EXPECT_EQ(src.GetObject(src.GetCount()), nullptr);
}

}  // namespace
}  // namespace tarvel::testing
