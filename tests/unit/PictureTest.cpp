// Decoding the window's JPEG and resampling pictures for the DPI.

#include "runtime/core/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ExpectedFacts.h"
#include "ScalarJpeg.h"
#include "runtime/core/FormDescription.h"

namespace {

// A file that cannot be opened gives an empty vector rather than an error. Binary mode keeps
// Windows from translating line ends, which would damage the picture's bytes.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The braces choose the vector's range constructor, since stream iterators cannot be elements
    // of type std::uint8_t.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ResourcePath(const char* name) {
#ifdef _WIN32
    // The prefix is joined by literal concatenation, so GROMEL_RESOURCES_DIR must expand to a
    // string literal.
    const std::string root = "Z:" GROMEL_RESOURCES_DIR;  // the host's files, as Wine shows them
#else
    const std::string root = GROMEL_RESOURCES_DIR;
#endif
    return root + "/" + name;
}

// The pixels must number width * height * 3 bytes, row by row without padding: the copy checks no
// bounds, so a longer list would write past the image's buffer.
RgbImage Image(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t>& pixels) {
    RgbImage image = RgbImage::OfSize(width, height);
    std::copy(pixels.begin(), pixels.end(), image.pixels.get());
    return image;
}

std::vector<std::uint8_t> Pixels(const RgbImage& image) {
    return {image.pixels.get(), image.pixels.get() + image.ByteCount()};
}

TEST(DecodeJpeg, DecodesTheProgressiveBackgroundPicture) {
    const std::vector<std::uint8_t> jpeg = ReadFile(ResourcePath("background.jpg"));
    // A missing file shows up here, before it can pass for a decoding failure.
    ASSERT_FALSE(jpeg.empty());
    RgbImage image;
    ASSERT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), image));
    EXPECT_EQ(image.width, 616);
    EXPECT_EQ(image.height, 404);
    // The loops below index the buffer by width and height, so a wrong size must end the test
    // first.
    ASSERT_EQ(image.ByteCount(), 616u * 404u * 3u);
    // The artwork keeps black where the buttons stand on it.
    for (const facts::Control& button : facts::kControls) {
        if (!button.commandLine) continue;
        const PixelRect place =
            ToPixels({button.left, button.top, button.width, button.height}, kDefaultDpi);
        int brightest = 0;
        // A place may reach beyond the picture, so both ends are clipped: one of 1095 twips from
        // 5040 down covers rows 336 to 408, while the picture ends at row 403.
        for (std::int32_t y = place.top; y < std::min(place.bottom, image.height); ++y)
            for (std::int32_t x = place.left; x < std::min(place.right, image.width); ++x)
                for (std::size_t c = 0; c < 3; ++c)
                    brightest = std::max<int>(
                        brightest,
                        image.pixels[static_cast<std::size_t>(y * image.width + x) * 3 + c]);
        // JPEG is lossy, so black may decode to slightly more than 0; channel values up to 8 still
        // pass.
        EXPECT_LE(brightest, 8) << button.name << "'s place, " << facts::kWhere;
    }
}

TEST(DecodeJpeg, GivesThePixelsOfThePlainDecoderWithItsSimdPaths) {
    // The SIMD paths are meant to be exact; the window must show the artwork as it always did.
    const std::vector<std::uint8_t> jpeg = ReadFile(ResourcePath("background.jpg"));
    RgbImage fast, plain;
    ASSERT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), fast));
    ASSERT_TRUE(DecodeJpegWithoutSimd(jpeg.data(), jpeg.size(), plain));
    // Both sizes must match before the comparison, because std::equal reads as many bytes from
    // plain as fast holds.
    ASSERT_EQ(fast.width, plain.width);
    ASSERT_EQ(fast.height, plain.height);
    EXPECT_TRUE(
        std::equal(fast.pixels.get(), fast.pixels.get() + fast.ByteCount(), plain.pixels.get()));
}

TEST(DecodeJpeg, RefusesWhatIsNoJpeg) {
    // The last case begins as a JPEG does but stops after four bytes, so looking at the start
    // alone is not enough to refuse it.
    const std::string cases[] = {"", "not a picture at all", std::string("\xFF\xD8\xFF\xE0", 4)};
    for (const std::string& data : cases) {
        RgbImage image;
        EXPECT_FALSE(
            DecodeJpeg(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), image))
            << data.size() << " bytes";
    }
}

TEST(ResizeBilinear, InterpolatesBetweenPixelCentresAndClampsAtTheEdges) {
    // Two pixels, 0 and 200 in every channel, to four: centres at -0.25, 0.25, 0.75, 1.25.
    const RgbImage out = ResizeBilinear(Image(2, 1, {0, 0, 0, 200, 200, 200}), 4, 1);
    // Output pixel x samples the source at (x + 0.5) * 2 / 4 - 0.5. At 0.25 that is a quarter of
    // 200, so 50, and at 0.75 it is 150; -0.25 and 1.25 lie outside and take the edge pixels, 0
    // and 200.
    const std::uint8_t want[] = {0, 50, 150, 200};
    for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(out.pixels[static_cast<std::size_t>(x * 3 + c)], want[x]) << x;
}

// At equal size every sample falls exactly on a source pixel, so no neighbour may mix in.
TEST(ResizeBilinear, KeepsTheSameSizeAndFlatColoursExactly) {
    const RgbImage source =
        Image(3, 2, {1, 2, 3, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 255, 0, 7});
    EXPECT_EQ(Pixels(ResizeBilinear(source, 3, 2)), Pixels(source));

    // Between equal pixels the weights must add up to one whole; a blend that lost a fraction and
    // cut it off would give 76 instead of 77.
    const RgbImage flat = Image(2, 2, std::vector<std::uint8_t>(12, 77));
    const RgbImage big = ResizeBilinear(flat, 3, 3);
    EXPECT_EQ(Pixels(big), std::vector<std::uint8_t>(27, 77));
}

TEST(ToBgrRows, SwapsRedAndBlueAndPadsEachRowWithZerosToFourBytes) {
    // Three bytes a pixel: rows of 1 to 4 pixels need 3, 2, 1 and no bytes of padding.
    for (std::int32_t width = 1; width <= 4; ++width) {
        std::vector<std::uint8_t> rgb;
        // Red and blue rise with the pixel's number, so a swapped channel or a misplaced pixel
        // shows. The highest number is 7, and 207 still fits a byte.
        for (std::int32_t i = 0; i < width * 2; ++i)
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(10 + i), 100,
                                   static_cast<std::uint8_t>(200 + i)});
        const BgrRows rows = ToBgrRows(Image(width, 2, rgb));
        // Rounded up to a multiple of four: widths 1 to 4 give 4, 8, 12 and 12 bytes.
        const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        ASSERT_EQ(rows.stride, stride) << width;
        EXPECT_EQ(rows.width, width);
        EXPECT_EQ(rows.height, 2);
        for (std::size_t y = 0; y < 2; ++y) {
            const std::uint8_t* row = &rows.bytes[y * stride];
            for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
                // The pixel's number counts across rows without padding, whereas the row itself
                // starts at y * stride. Row 0 holds the first pixels, so the rows keep the
                // source's order from top to bottom.
                const auto i = static_cast<int>(y * static_cast<std::size_t>(width) + x);
                EXPECT_EQ(row[x * 3], 200 + i) << width << ": blue first";
                EXPECT_EQ(row[x * 3 + 1], 100) << width;
                EXPECT_EQ(row[x * 3 + 2], 10 + i) << width << ": red last";
            }
            // At width 4 the pixels fill the stride and this loop does not run.
            for (std::size_t pad = static_cast<std::size_t>(width) * 3; pad < stride; ++pad)
                EXPECT_EQ(row[pad], 0) << width << ": padding";
        }
    }
}

}  // namespace
