/*
 * Turns logical font requests into pixel metrics and glyph bitmaps using fontconfig and FreeType.
 * A face name goes through the alias table into a fontconfig pattern; the match is opened once per
 * file and index and kept for good, and the name, weight and slant answer is also kept for good.
 * Realise shares one FontInstance per cache key through weak pointers and keeps the most recent
 * few alive. Glyph renders each character once, from the chosen face or from the CJK fallback when
 * only the fallback has it, and caches a byte-per-pixel coverage image. Every cache here is a
 * function-local static that lives until the program exits.
 */
#include "platform/gdi/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <tuple>

#include "platform/base/Strings.h"
#include "platform/gdi/Objects.h"

namespace tarvel {

// Owns the FreeType face; destroying the last shared pointer closes it, but OpenFace's map holds
// one for the rest of the program.
struct FontFaceFile {
    FT_Face face = nullptr;
    std::string family;
    bool bold = false;
    bool italic = false;
    ~FontFaceFile() {
        if (face) FT_Done_Face(face);
    }
    // FT_Get_Char_Index answers 0 for a character the current charmap lacks, so a face without a
    // Unicode charmap may report characters missing.
    bool Has(char32_t ch) const { return face && FT_Get_Char_Index(face, ch) != 0; }
};

namespace {

// Face names the system's texts and skins use, and what stands in for them:
// a metric-compatible face where one exists, so captions keep the widths
// the forms were laid out for, else a fontconfig generic family. The CJK
// names ask fontconfig for a Chinese face by language.
struct FaceAlias {
    const char* name;     // lower case
    const char* metric;   // the face with the same advance widths, or null
    const char* generic;  // fontconfig generic family
    const char* lang;     // or null
};

constexpr const char* kSans = "Liberation Sans";
constexpr const char* kMono = "Liberation Mono";
constexpr const char* kSerif = "Liberation Serif";

constexpr FaceAlias kFaceAliases[] = {
    {"ms sans serif", kSans, "sans-serif", nullptr}, {"microsoft sans serif", kSans, "sans-serif", nullptr},
    {"ms shell dlg", kSans, "sans-serif", nullptr},  {"ms shell dlg 2", kSans, "sans-serif", nullptr},
    {"tahoma", kSans, "sans-serif", nullptr},        {"arial", kSans, "sans-serif", nullptr},
    {"verdana", nullptr, "sans-serif", nullptr},     {"segoe ui", nullptr, "sans-serif", nullptr},
    {"system", nullptr, "sans-serif", nullptr},      {"times new roman", kSerif, "serif", nullptr},
    {"courier new", kMono, "monospace", nullptr},    {"courier", kMono, "monospace", nullptr},
    {"fixedsys", nullptr, "monospace", nullptr},     {"lucida console", nullptr, "monospace", nullptr},
    {"宋体", nullptr, "sans-serif", "zh-cn"},        {"新宋体", nullptr, "sans-serif", "zh-cn"},
    {"simsun", nullptr, "sans-serif", "zh-cn"},      {"nsimsun", nullptr, "sans-serif", "zh-cn"},
    {"黑体", nullptr, "sans-serif", "zh-cn"},        {"simhei", nullptr, "sans-serif", "zh-cn"},
    {"微软雅黑", nullptr, "sans-serif", "zh-cn"},    {"microsoft yahei", nullptr, "sans-serif", "zh-cn"},
    {"楷体_gb2312", nullptr, "sans-serif", "zh-cn"}, {"仿宋_gb2312", nullptr, "sans-serif", "zh-cn"},
};

// kDefaultEm is the em used when lfHeight is 0; kMaxEm caps the em from either sign of height.
constexpr int kDefaultEm = 11;
constexpr int kMaxEm = 1024;
// The glyph cache of a font is dropped whole when it grows past this.
constexpr size_t kMaxCachedGlyphBytes = size_t{16} << 20;
// Realised fonts kept after their last user is gone.
constexpr size_t kKeptFonts = 8;

// Initialised on first use only; a failed init stays null for good, and OpenFace then opens
// nothing.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

struct FaceKey {
    std::string file;
    int index;
    bool operator<(const FaceKey& o) const { return std::tie(file, index) < std::tie(o.file, o.index); }
};

// Failures are cached too: a file that fails to open stores null and is never tried again.
// MatchFace writes family, bold and italic onto the shared object, so every match landing on the
// same file and index sees the last values written.
std::shared_ptr<FontFaceFile> OpenFace(const std::string& file, int index) {
    static std::map<FaceKey, std::shared_ptr<FontFaceFile>> faces;
    const FaceKey key{file, index};
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    auto face = std::make_shared<FontFaceFile>();
    // The pointer is cleared before the object is dropped so its destructor does not call
    // FT_Done_Face on whatever a failed FT_New_Face left behind.
    if (!Library() || FT_New_Face(Library(), file.c_str(), index, &face->face) != 0) {
        face->face = nullptr;
        face = nullptr;
    } else {
        // With the Unicode charmap selected, FT_Get_Char_Index takes code points. The result is
        // ignored, so a face without such a charmap keeps its default one.
        FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
    }
    faces[key] = face;
    return face;
}

// fontconfig's best match for the pattern, opened.
std::shared_ptr<FontFaceFile> MatchFace(FcPattern* pattern) {
    // fontconfig keeps its configuration until FcFini; release it at exit
    // so leak checkers see only our own allocations.
    static const bool finiAtExit = [] { return std::atexit([] { FcFini(); }) == 0; }();
    (void)finiAtExit;
    // Configuration and default substitutions must both be applied before FcFontMatch, or the
    // match ignores the user's configuration and default properties.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::shared_ptr<FontFaceFile> face;
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // When FC_INDEX is absent, index stays 0, the first face in the file.
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            face = OpenFace(reinterpret_cast<const char*>(file), index);
            if (face) {
                FcChar8* family = nullptr;
                if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
                    face->family = reinterpret_cast<const char*>(family);
                // The match may claim the requested weight and slant for a
                // face that only has them by synthesis; the face itself tells.
                face->bold = (face->face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
                face->italic = (face->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
            }
        }
        FcPatternDestroy(match);
    }
    // MatchFace owns the pattern and destroys it on every path, so callers must not use it
    // afterwards.
    FcPatternDestroy(pattern);
    return face;
}

// Case-insensitive but otherwise exact: a name with extra words or spaces finds no alias.
const FaceAlias* FindAlias(const std::string& name) {
    const std::string lower = LowerCase(name);
    for (const FaceAlias& alias : kFaceAliases)
        if (lower == alias.name) return &alias;
    return nullptr;
}

std::shared_ptr<FontFaceFile> MatchNamedFace(const std::string& name, int weight, bool italic) {
    FcPattern* pattern = FcPatternCreate();
    const FaceAlias* alias = FindAlias(name);
    auto addFamily = [&](const char* family) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    };
    if (!name.empty()) addFamily(name.c_str());
    if (alias && alias->metric) addFamily(alias->metric);
    addFamily(alias ? alias->generic : "sans-serif");
    if (alias && alias->lang)
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(alias->lang));
    // ResolveFace has already clamped the weight to 1..1000 on the OpenType scale before
    // fontconfig's conversion.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    return MatchFace(pattern);
}

// A fontconfig match costs about a millisecond, and every new window's
// canvas asks again for the same few faces; the answer is kept for good
// (the opened faces are kept anyway).
std::shared_ptr<FontFaceFile> ResolveFace(const std::string& name, int weight, bool italic) {
    static std::map<std::tuple<std::string, int, bool>, std::shared_ptr<FontFaceFile>> resolved;
    // A weight of 0 or less becomes FW_NORMAL and 1200 becomes 1000. The name is lower-cased for
    // the key, so case variants share one entry, and null results are kept as well.
    weight = weight <= 0 ? FW_NORMAL : std::min(weight, 1000);
    auto key = std::make_tuple(LowerCase(name), weight, italic);
    auto it = resolved.find(key);
    if (it == resolved.end())
        it = resolved.emplace(std::move(key), MatchNamedFace(name, weight, italic)).first;
    return it->second;
}

// The face that supplies Chinese characters the chosen face lacks.
std::shared_ptr<FontFaceFile> CjkFallback() {
    // Matched once, on the first call; null when fontconfig finds nothing.
    static std::shared_ptr<FontFaceFile> face = [] {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
        return MatchFace(pattern);
    }();
    return face;
}

// For example, 1854 units at em 11 with 2048 units per em gives 9.96, rounded to 10.
int Scale(double fontUnits, int em, int unitsPerEm) {
    return static_cast<int>(std::lround(fontUnits * em / unitsPerEm));
}

// A face's descent in font units, from the metrics its lines are laid out by.
double Descender(FT_Face face) {
    // Uses the OS/2 descent when the table passes the same checks Realise applies to the main
    // face; otherwise FreeType's descender, which is negative below the baseline, negated.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) return os2->usWinDescent;
    return -face->descender;
}

// Only the face name, height, weight and four flags form the key. A face name, height -12, weight
// 400, italic and nothing else give "<name>|-12|400|1|0|0|0". Requests differing only in other
// LOGFONTW fields share one instance.
std::string CacheKey(const LOGFONTW& log) {
    const std::u16string_view face(log.lfFaceName, std::char_traits<char16_t>::length(log.lfFaceName));
    return LowerCase(WideToUtf8(face)) + Format("|%d|%d|%d|%d|%d|%d", log.lfHeight, log.lfWeight,
                                                log.lfItalic != 0, log.lfUnderline != 0, log.lfStrikeOut != 0,
                                                log.lfQuality == NONANTIALIASED_QUALITY);
}

}  // namespace

// Realised on first use and then kept, so a change to log after the first call is not seen.
std::shared_ptr<FontInstance> FontObject::Instance() const {
    if (!instance_) instance_ = FontInstance::Realise(log);
    return instance_;
}

std::shared_ptr<FontInstance> FontInstance::Realise(const LOGFONTW& log) {
    // Entries are never erased: a key whose font has died keeps an expired pointer until the next
    // realisation overwrites it.
    static std::map<std::string, std::weak_ptr<FontInstance>> realised;
    // The last fonts realised stay alive, glyphs and all, after their last
    // user goes: menus and dialogs realise the same font again on each opening.
    static std::deque<std::shared_ptr<FontInstance>> recent;
    // Moves the font to the front; the deque never holds more than kKeptFonts, and the one pushed
    // out loses only this extra reference.
    auto keep = [](const std::shared_ptr<FontInstance>& font) {
        auto same = std::find(recent.begin(), recent.end(), font);
        if (same != recent.end()) recent.erase(same);
        recent.push_front(font);
        if (recent.size() > kKeptFonts) recent.pop_back();
        return font;
    };
    const std::string key = CacheKey(log);
    // On a miss, operator[] inserts an empty weak pointer, and lock returns null.
    if (auto existing = realised[key].lock()) return keep(existing);

    auto font = std::make_shared<FontInstance>();
    font->log_ = log;
    font->mono_ = log.lfQuality == NONANTIALIASED_QUALITY;
    font->underline_ = log.lfUnderline != 0;
    font->strikeOut_ = log.lfStrikeOut != 0;
    const bool bold = log.lfWeight >= FW_SEMIBOLD;
    const std::u16string_view faceName(log.lfFaceName, std::char_traits<char16_t>::length(log.lfFaceName));
    font->face_ = ResolveFace(WideToUtf8(faceName), log.lfWeight, log.lfItalic != 0);
    font->fallback_ = CjkFallback();
    // When the chosen face is itself the fallback face, there is no fallback, so Glyph never tries
    // the same face twice.
    if (font->fallback_ == font->face_) font->fallback_ = nullptr;
    if (font->face_) {
        // Synthesis is used only where the face does not carry the style itself.
        font->synthBold_ = bold && !font->face_->bold;
        font->synthItalic_ = log.lfItalic && !font->face_->italic;
    }
    font->fallbackBold_ = bold;

    FT_Face face = font->face_ ? font->face_->face : nullptr;
    // Without a face, 1000 units per em with ascender 800 and descender 200 makes a cell exactly
    // one em tall.
    const int upem = (face && face->units_per_EM) ? face->units_per_EM : 1000;
    double ascender = 800, descender = 200;
    double avgWidth = 0, strike = 0;
    if (face) {
        ascender = face->ascender;
        descender = -face->descender;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        // The line metrics come from the OS/2 table when it is usable; the average width and
        // strike position are taken only from there.
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            ascender = os2->usWinAscent;
            descender = os2->usWinDescent;
            avgWidth = os2->xAvgCharWidth;
            strike = os2->yStrikeoutPosition;
        }
    }
    // Negative heights give the character height, positive ones the cell.
    const int64_t height = log.lfHeight;
    // lfHeight -12 gives em 12. Height 16 with 2048 units per em and ascender plus descender 2400
    // gives 16*2048/2400 = 13.65, rounded to 14. Zero gives 11.
    if (height < 0)
        font->em_ = static_cast<int>(std::min<int64_t>(-height, kMaxEm));
    else if (height > 0)
        font->em_ = static_cast<int>(
            std::clamp<double>(std::round(static_cast<double>(std::min<int64_t>(height, kMaxEm)) * upem /
                                          (ascender + descender)),
                               1.0, kMaxEm));
    else
        font->em_ = kDefaultEm;
    const int em = font->em_;
    font->ascent_ = std::max(1, Scale(ascender, em, upem));
    font->descent_ = std::max(0, Scale(descender, em, upem));
    // A positive height is the cell height, so descent takes whatever ascent leaves: 16 with
    // ascent 13 gives descent 3.
    if (height > 0 && height <= kMaxEm)
        font->descent_ = std::max(0, static_cast<int>(height) - font->ascent_);
    // The fallback's descent is scaled in its own units per em, at this font's em.
    if (FT_Face other = font->fallback_ ? font->fallback_->face : nullptr; other && other->units_per_EM)
        font->fallbackDescent_ = std::max(0, Scale(Descender(other), em, other->units_per_EM));
    font->maxCharWidth_ = face ? std::max(1, Scale(face->max_advance_width, em, upem)) : em;
    // Glyph needs em_, face_, fallback_ and the synthesis flags, so these must be set before this
    // call. The call also puts 'x' into the glyph cache.
    font->aveCharWidth_ =
        avgWidth > 0 ? std::max(1, Scale(avgWidth, em, upem)) : std::max(1, font->Glyph(U'x').advance);
    if (face) {
        // FreeType's underline position is negative below the baseline, hence the negation.
        font->lineThickness_ = std::max(1, Scale(face->underline_thickness, em, upem));
        font->underlineOffset_ = std::max(1, Scale(-face->underline_position, em, upem));
        // With a descent of at least 2, the line is kept inside the descent: descent 3 and
        // thickness 1 cap the offset at 2.
        if (font->descent_ >= 2)
            font->underlineOffset_ = std::min(font->underlineOffset_, font->descent_ - font->lineThickness_);
        font->underlineOffset_ = std::max(1, font->underlineOffset_);
    }
    // Without an OS/2 strike position, the line sits at three tenths of the em: em 12 gives 3.
    font->strikeOffset_ = strike > 0 ? std::max(1, Scale(strike, em, upem)) : std::max(1, em * 3 / 10);
    realised[key] = font;
    return keep(font);
}

std::string FontInstance::FamilyName() const { return face_ ? face_->family : std::string(); }

// The returned reference stays valid until a later call clears the cache; growth alone does not
// move existing entries.
const GlyphImage& FontInstance::Glyph(char32_t ch) {
    auto it = glyphs_.find(ch);
    if (it != glyphs_.end()) return it->second;
    // The budget is checked before inserting, so the cache can pass it by one glyph before being
    // dropped.
    if (cachedBytes_ > kMaxCachedGlyphBytes) {
        glyphs_.clear();
        cachedBytes_ = 0;
    }
    GlyphImage image;
    // Control characters are cached as empty images with advance 0.
    if (ch < 0x20 || ch == 0x7F) {
        // Control characters take no room and show nothing.
    } else if (face_ && (face_->Has(ch) || !fallback_ || !fallback_->Has(ch))) {
        // The main face is also used when neither face has the character, so the missing glyph
        // comes from it.
        image = Load(face_.get(), synthBold_, synthItalic_, ch);
    } else if (fallback_) {
        // The fallback gets its own synthesis, decided against its own styles rather than the main
        // face's.
        image =
            Load(fallback_.get(), fallbackBold_ && !fallback_->bold, log_.lfItalic && !fallback_->italic, ch);
        image.fallback = true;
    } else {
        // With no face at all, the character is a blank half an em wide: em 11 gives advance 5.
        image.advance = std::max(1, em_ / 2);
    }
    // An approximation: map node overhead is not counted.
    cachedBytes_ += image.coverage.size() + sizeof(GlyphImage);
    return glyphs_.emplace(ch, std::move(image)).first->second;
}

GlyphImage FontInstance::Load(FontFaceFile* file, bool synthBold, bool synthItalic, char32_t ch) const {
    GlyphImage image;
    FT_Face face = file->face;
    // Faces are shared between instances of different sizes, and the transform stays on the face,
    // so both are set again on every load.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em_)) != 0) return image;
    FT_Matrix slant{0x10000, 0x366A, 0, 0x10000};  // about 12 degrees
    FT_Set_Transform(face, synthItalic ? &slant : nullptr, nullptr);
    // FT_LOAD_NO_BITMAP skips embedded bitmap strikes, so every size is rendered from outlines.
    const FT_Int32 flags = FT_LOAD_NO_BITMAP | (mono_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
    const FT_UInt index = FT_Get_Char_Index(face, ch);
    if (FT_Load_Glyph(face, index, flags) != 0) return image;
    FT_GlyphSlot slot = face->glyph;
    // Emboldening happens before the advance is read, so the advance is that of the emboldened
    // slot.
    if (synthBold) FT_GlyphSlot_Embolden(slot);
    // The advance is in 26.6 fixed point, rounded to the nearest pixel: 704 gives (704+32)>>6 =
    // 11.
    image.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    // A render failure still returns the advance, with an empty bitmap.
    if (FT_Render_Glyph(slot, mono_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return image;
    const FT_Bitmap& bm = slot->bitmap;
    image.left = slot->bitmap_left;
    image.top = slot->bitmap_top;
    image.width = static_cast<int>(bm.width);
    image.height = static_cast<int>(bm.rows);
    image.coverage.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
    for (int y = 0; y < image.height; ++y) {
        // The pitch may be negative, so the row offset uses signed arithmetic.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        uint8_t* out = image.coverage.data() + static_cast<size_t>(y) * image.width;
        for (int x = 0; x < image.width; ++x) {
            // Mono rows pack eight pixels per byte, high bit first: x = 10 reads byte 1 with mask
            // 0x20. Any other pixel mode leaves the coverage at zero.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                out[x] = row[x];
        }
    }
    return image;
}

std::u32string ToCodePoints(std::u16string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            out.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            // A lone low surrogate, or a high one with no low one after it, becomes U+FFFD.
            out.push_back(0xFFFD);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// UTF-8 is decoded by way of UTF-16, so both overloads treat bad surrogates the same way.
std::u32string ToCodePoints(std::string_view text) { return ToCodePoints(Utf8ToWide(text)); }

}  // namespace tarvel
