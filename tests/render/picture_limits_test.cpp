/*
 * Feeds damaged, oversized, extreme and sound pictures to the loaders and checks what each gives
 * back. The helpers at the top assemble PNG chunks and SVG documents in memory, so a case can
 * break one part and keep the rest well formed. The fixture adds a scratch directory and an
 * offscreen renderer. Pictures then go in as bytes through Decode and as files through Png::Read
 * and TextureCache. Each case makes its own cache, so a reused file name cannot meet textures from
 * an earlier case. The last test needs no fixture, as it checks the SVG size reader on plain
 * strings.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/net/ImageDecode.h"
#include "engine/render/PictureCheck.h"
#include "engine/render/Png.h"
#include "engine/render/SvgSize.h"
#include "engine/render/TextureCache.h"
#include "render_test_util.h"

namespace fs = std::filesystem;

namespace {
// Bitwise CRC-32 as PNG defines it: start from all ones, shift right one bit at a time, complement
// at the end. The unsigned subtraction makes a mask, 0 when the low bit is clear and all ones when
// it is set, so the polynomial is applied without a branch.
std::uint32_t Crc(std::string_view bytes) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Most significant byte first, the order PNG uses: 12 becomes 00 00 00 0c. The braces build the
// string from four separate chars, so zero bytes are kept and the length is always 4.
std::string Be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The length counts the data alone, while the CRC covers type and data. An empty chunk such as
// IEND is therefore 12 bytes long with a length field of 0.
std::string Chunk(const std::string& type, const std::string& data) {
    return Be32(std::uint32_t(data.size())) + type + data + Be32(Crc(type + data));
}

const std::string kSig("\x89PNG\r\n\x1a\n", 8);

// A valid 13-byte header whatever the size, so the dimensions are the only thing a case can get
// wrong here. The explicit length 5 is needed because the literal holds zero bytes, at which a
// plain conversion would stop.
std::string Ihdr(std::uint32_t w, std::uint32_t h) {
    return Chunk("IHDR", Be32(w) + Be32(h) + std::string("\x08\x02\x00\x00\x00", 5));
}

std::string Svg(const std::string& attributes) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes +
           "><rect width=\"10\" height=\"10\" fill=\"red\"/></svg>";
}

// The span only borrows the caller's bytes for the length of the call. On refusal the result is
// null and the reason is left in why.
std::shared_ptr<DecodedImage> Decode(const std::string& bytes, std::string* why) {
    return DecodeImage(std::as_bytes(std::span(bytes.data(), bytes.size())), "download", why);
}

class PictureLimitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory, which TearDown deletes whole.
        dir = fs::temp_directory_path() / ("starfall_piclimits_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        r = Renderer::CreateOffscreen(64, 64);
        r->BeginFrame(Color::black());
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& content) {
        auto p = dir / name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode and the string's own length let zero bytes and
        // line ends through unchanged.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    fs::path dir;
    std::unique_ptr<Renderer> r;
};

// Each of these once hung, blew up memory or hit undefined behaviour somewhere on the way to
// SDL2_image. Every way in must refuse it with one line and the usual fallback.
TEST_F(PictureLimitsTest, DamagedOrOversizedPicturesAreRefusedOnEveryPath) {
    struct Case {
        const char* name;
        std::string bytes;
        // A fragment the reported reason must contain, not the whole message.
        const char* why;
    };
    // The chunk announces 100 bytes of data but the file ends right after its type. The 12 x 9
    // header before it is sound, so the refusal must come from the chunk length.
    const std::string gAMAPastTheEnd = kSig + Ihdr(12, 9) + Be32(100) + "gAMA";
    // Literals with zero bytes inside carry an explicit length, which must be changed along with
    // the bytes. The SVG value 1e39 lies above the largest float, about 3.4e38, so it turns
    // infinite when held as one.
    const Case cases[] = {
        {"png-chunk-past-end", gAMAPastTheEnd, "truncated PNG"},
        {"png-chunk-past-end-with-tail", gAMAPastTheEnd + std::string(40, '\x11'), "truncated PNG"},
        {"png-no-iend", kSig + Ihdr(4, 4) + Chunk("IDAT", "xx"), "truncated PNG"},
        {"png-no-ihdr", kSig + Chunk("gAMA", "abcd") + Ihdr(4, 4) + Chunk("IEND", ""), "without IHDR"},
        {"png-huge", kSig + Ihdr(100000, 100000) + Chunk("IDAT", "xx") + Chunk("IEND", ""), "out of range"},
        {"png-zero", kSig + Ihdr(0, 5) + Chunk("IEND", ""), "no size"},
        {"jpeg-huge",
         std::string("\xff\xd8\xff\xc0\x00\x11\x08\xff\xff\xff\xff\x03", 12) + std::string(9, '\0'),
         "out of range"},
        {"jpeg-no-frame", std::string("\xff\xd8\xff\xda\x00\x02", 6), "frame header"},
        {"gif-huge",
         std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\xff\xff\xff\xff\x00", 23),
         "out of range"},
        {"bmp-huge",
         std::string("BM") + std::string(12, '\0') +
             std::string("\x28\0\0\0\xa0\x86\x01\0\x60\x79\xfe\xff", 12),
         "out of range"},
        {"svg-16000px", Svg("width=\"16000\" height=\"16000\""), "out of range"},
        {"svg-infinite-width", Svg("width=\"1e39\" height=\"10\""), "SVG size out of range"},
        {"svg-infinite-viewbox", Svg("viewBox=\"0 0 1e39 10\""), "SVG size out of range"},
        {"unknown-format", "P6\n60000 60000\n255\n", "not a picture format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // JPEG, GIF, BMP and SVG bytes get the .png name too, so the extension cannot be what
        // decides the outcome.
        std::string path = Write(std::string(c.name) + ".png", c.bytes);

        std::string why;
        EXPECT_EQ(Decode(c.bytes, &why), nullptr);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;

        // Capture begins after Decode, so the counts below belong to Png::Read alone: one error,
        // naming the path once.
        LogCapture log;
        EXPECT_FALSE(Png::Read(path));
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
        EXPECT_EQ(log.Count(path), 1);

        // Through the cache an SVG is rasterised at the drawn size, so only the others fail.
        log.Clear();
        TextureCache cache(*r);
        // Failure in the cache still yields a texture, the placeholder, so a null check alone
        // would not tell the two outcomes apart.
        auto tex = cache.Get(path, 32, 0);
        ASSERT_TRUE(tex);
        // Asked for 32 pixels of width, the cache rasterises the 16000 x 16000 drawing at 32 and
        // never needs the full size that the other two paths refuse.
        if (std::string(c.name) == "svg-16000px") {
            EXPECT_FALSE(tex->IsPlaceholder());
            EXPECT_EQ(tex->Width(), 32);
            EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
        } else {
            EXPECT_TRUE(tex->IsPlaceholder());
            EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains(c.why)) << c.why;
        }
    }
}

// The cache decides the format by content and caps every SVG raster, whatever the name or units.
TEST_F(PictureLimitsTest, CacheCapsSvgRastersWhateverTheNameOrUnits) {
    struct Case {
        const char* file;
        std::string doc;
        int askWidth;
        // An upper bound for both sides, not the exact size expected.
        int maxSide; // of the raster made
    };
    // Sizes in pixels are held to 4096 even when 100000 is asked for, while those in inches, drawn
    // with no size asked, are held to 1024.
    const Case cases[] = {
        {"huge-named.png", Svg("width=\"40000\" height=\"40000\""), 0, 4096},
        {"huge-named.png", Svg("width=\"40000\" height=\"40000\""), 100000, 4096},
        {"inches.svg", Svg("width=\"300in\" height=\"300in\""), 0, 1024},
        {"inches-named.png", Svg("width=\"300in\" height=\"300in\""), 0, 1024},
        {"inches-wide.svg", Svg("width=\"300in\" height=\"1in\""), 0, 1024},
        // A size in a comment first: nanosvg reads the real one, the raster stays bounded.
        {"decoy.svg",
         "<!-- <svg width='10' height='10'> --><svg xmlns='http://www.w3.org/2000/svg' "
         "width='10' height='40000'><rect width='10' height='10'/></svg>",
         10, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.askWidth));
        std::string path = Write(c.file, c.doc);
        TextureCache cache(*r);
        LogCapture log;
        auto tex = cache.Get(path, c.askWidth, 0);
        ASSERT_TRUE(tex);
        EXPECT_FALSE(tex->IsPlaceholder());
        EXPECT_LE(tex->Width(), c.maxSide);
        EXPECT_LE(tex->Height(), c.maxSide);
        // A natural width is still reported for units that the byte decoder below cannot size.
        EXPECT_GT(cache.NaturalSize(path).x, 0);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    }
    // The downloaded and read-back paths cannot size inches, so they refuse.
    std::string why;
    EXPECT_EQ(Decode(Svg("width=\"300in\" height=\"300in\""), &why), nullptr);
    EXPECT_NE(why.find("cannot tell the size"), std::string::npos) << why;
}

// Odd but finite sizes and draw requests must not overflow the raster arithmetic.
TEST_F(PictureLimitsTest, ExtremeSizesAndRequestsStayDefined) {
    const float inf = std::numeric_limits<float>::infinity();
    // Extreme proportions: the first picture is 1e-30 wide and 10 high, so keeping its shape at
    // width 1 would take a height of 1e31, far beyond an int.
    const std::string docs[] = {Svg("width=\"1e-30\" height=\"10\""),
                                Svg("width=\"999999\" height=\"0.001\""),
                                Svg("viewBox=\"-999999 0 1e-20 5\"")};
    for (const std::string& doc : docs) {
        SCOPED_TRACE(doc);
        std::string path = Write("odd.svg", doc);
        TextureCache cache(*r);
        // A 0 leaves that side unasked, so one-sided requests lean on the picture's proportions,
        // and INT32_MAX leaves no room for any addition.
        for (auto [w, h] :
             {std::pair{1, 0}, std::pair{0, 1}, std::pair{4096, 4096}, std::pair{INT32_MAX, 0}}) {
            auto tex = cache.Get(path, w, h);
            ASSERT_TRUE(tex);
            EXPECT_LE(tex->Width(), 4096);
            EXPECT_LE(tex->Height(), 4096);
        }
        // Infinite, NaN and negative sizes must still give a texture; its dimensions are left
        // open.
        for (Vector2 size : {Vector2{inf, 1}, Vector2{std::nanf(""), std::nanf("")}, Vector2{-1e30f, 1e30f}})
            EXPECT_TRUE(cache.GetForSize(path, size));
    }
}

// The checks must not turn away the pictures the game does read.
TEST_F(PictureLimitsTest, SoundPicturesOfEachFormatStillLoad) {
    PixelBuffer green(6, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            green.Set(x, y, kGreen);
    std::string pngPath = (dir / "green.png").string();
    ASSERT_TRUE(Png::Write(pngPath, green));
    std::string png;
    {
        // The inner scope closes the file once its bytes are in memory.
        std::ifstream in(pngPath, std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    // RGBA32 names the byte order in memory, so the surface is the same on little and big endian
    // machines. BMP and JPEG are both saved from it before it is freed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 3, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(s);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    std::string bmpPath = (dir / "green.bmp").string(), jpgPath = (dir / "green.jpg").string();
    ASSERT_EQ(SDL_SaveBMP(s, bmpPath.c_str()), 0);
    ASSERT_EQ(IMG_SaveJPG(s, jpgPath.c_str(), 90), 0);
    SDL_FreeSurface(s);
    auto slurp = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // One green pixel, with a two-colour table.
    const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\xff\x00\x00\x00\x00"
                          ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                          35);
    struct Case {
        const char* name;
        std::string bytes;
        int w, h;
    };
    // Bytes after IEND are accepted, whereas a PNG that ends before IEND is refused above.
    const Case cases[] = {
        {"png", png, 6, 3},
        {"png-tail-after-iend", png + "trailing bytes", 6, 3},
        {"bmp", slurp(bmpPath), 6, 3},
        {"jpg", slurp(jpgPath), 6, 3},
        {"gif", gif, 1, 1},
        {"svg-named-png",
         "<svg xmlns='http://www.w3.org/2000/svg' width='6' height='3'><rect width='6' height='3' "
         "fill='#00FF00'/></svg>",
         6, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto decoded = Decode(c.bytes, &why);
        ASSERT_TRUE(decoded) << why;
        EXPECT_EQ(decoded->width, c.w);
        EXPECT_EQ(decoded->height, c.h);
        // The first pixel is tested with wide margins because JPEG is lossy and need not return
        // exactly 0, 255, 0.
        EXPECT_GT(decoded->rgba[1], 200); // green
        EXPECT_LT(decoded->rgba[0], 60);

        std::string path = Write(std::string(c.name) + ".png", c.bytes);
        auto back = Png::Read(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, c.w);
        TextureCache cache(*r);
        auto tex = cache.Get(path);
        EXPECT_FALSE(tex->IsPlaceholder());
        // With no size asked for, the natural size must equal the picture's own, 6 x 3 or 1 x 1.
        EXPECT_EQ(cache.NaturalSize(path), Vector2(float(c.w), float(c.h)));
    }
}

TEST(ReadSvgSize, RefusesNonFiniteAndAbsurdSizes) {
    using Kind = SvgSizeReading::Kind;
    struct Case {
        const char* doc;
        Kind kind;
    };
    // The limit sits between 1000000, still known, and 2e6. An infinite number is out of range
    // even with a unit, while a finite size in mm is merely unknown. The start tag is enough; no
    // document here is closed.
    const Case cases[] = {
        {"<svg width='1e39' height='10'>", Kind::OutOfRange},
        {"<svg width='10' height='inf'>", Kind::OutOfRange},
        {"<svg width='2e6' height='10'>", Kind::OutOfRange},
        {"<svg viewBox='0 0 1e39 10'>", Kind::OutOfRange},
        {"<svg viewBox='nan 0 10 10'>", Kind::OutOfRange},
        {"<svg width='1e39in' height='10'>", Kind::OutOfRange},
        {"<svg width='1000000' height='0.5'>", Kind::Known},
        {"<svg width='10mm' height='10mm'>", Kind::Unknown},
        {"<svg>", Kind::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadSvgSize(c.doc).kind, c.kind) << c.doc;
        // Callers of the optional form get a value for Known alone, so both kinds of failure look
        // the same to them.
        EXPECT_EQ(SvgIntrinsicSize(c.doc).has_value(), c.kind == Kind::Known) << c.doc;
    }
}
} // namespace
