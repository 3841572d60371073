/*
 * Tests codec::decodeJpeg and codec::writeJpegFile against pictures made directly through the
 * TurboJPEG API and by testjpegs. The tests cover round trips through a file for colour and grey
 * pictures. They check that broken, hostile or oversized input is refused with an empty image, and
 * what lastCodecError and lastDecodeRefusal report. They also check what writeJpegFile leaves on
 * disk when it fails or creates a file. The last test checks that an Image keeps its pixel buffer
 * across decodes until freeImage.
 */
#include "codec/jpegcodec.h"
#include "testjpegs.h"
#include "support/childprocess.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A smooth colour picture that JPEG keeps close: red across, green down, blue constant.
Bytes gradient(int width, int height)
{
    // Interleaved RGB, three bytes per pixel; both sides must be at least 2, since each is divided
    // by one less than itself. For width 160, red is 255 at x = 159 and 255 * 80 / 159 = 128 at x
    // = 80.
    Bytes rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // y is widened first, so the index is computed in size_t.
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<std::uint8_t>(255 * x / (width - 1));
            p[1] = static_cast<std::uint8_t>(255 * y / (height - 1));
            p[2] = 96;
        }
    return rgb;
}

// Encoded by the TurboJPEG API, independently of the layer under test.
Bytes encodeReference(const Bytes& pixels, int width, int height, int pixelFormat, int subsampling)
{
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Pitch 0 lets TurboJPEG take the width times the format's pixel size. TurboJPEG allocates out
    // itself, and tjFree runs whether or not compression worked; a failure gives an empty vector.
    const int rc = tjCompress2(tj, pixels.data(), width, 0, height, pixelFormat, &out, &size, subsampling, 95, 0);
    Bytes jpeg;
    if (rc == 0)
        jpeg.assign(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return jpeg;
}

Bytes readBytes(const std::string& path)
{
    const std::string s = vkrsim::test::readFile(path);
    return Bytes(s.begin(), s.end());
}

int maxDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t n)
{
    int worst = 0;
    for (std::size_t i = 0; i < n; ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

class TempDir {
public:
    TempDir()
    {
        // mkdtemp rewrites the Xs in place, so the pattern must be a writable array; the folder it
        // makes is open to its owner only.
        char pattern[] = "/tmp/vkrsim-codec-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    // Removes the folder and everything in it through the shell.
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

TEST(JpegCodec, RoundTripThroughFileKeepsSizeAndPixels)
{
    const int w = 160, h = 120;
    const Bytes source = gradient(w, h);
    const Bytes jpeg = encodeReference(source, w, h, TJPF_RGB, TJSAMP_444);
    ASSERT_FALSE(jpeg.empty());

    codec::Image first;
    ASSERT_TRUE(codec::decodeJpeg(jpeg.data(), jpeg.size(), first)) << codec::lastCodecError();
    EXPECT_EQ(first.width(), w);
    EXPECT_EQ(first.height(), h);
    EXPECT_EQ(first.components(), 3);
    // Up to 8 levels away, at quality 95 and without chroma subsampling.
    EXPECT_LE(maxDifference(first.pixels(), source.data(), source.size()), 8);

    TempDir dir;
    const std::string path = dir.file("image2.jpg");
    ASSERT_TRUE(codec::writeJpegFile(first, path)) << codec::lastCodecError();
    const Bytes written = readBytes(path);
    ASSERT_GT(written.size(), 2u);
    // 0xFF 0xD8 is the JPEG start-of-image marker.
    EXPECT_EQ(written[0], 0xFF);
    EXPECT_EQ(written[1], 0xD8);

    codec::Image second;
    ASSERT_TRUE(codec::decodeJpeg(written.data(), written.size(), second)) << codec::lastCodecError();
    EXPECT_EQ(second.width(), w);
    EXPECT_EQ(second.height(), h);
    EXPECT_EQ(second.components(), 3);
    // Default quality 75 with 4:2:0 chroma: a smooth gradient stays within a few levels.
    EXPECT_LE(maxDifference(second.pixels(), source.data(), source.size()), 24);
}

TEST(JpegCodec, GreyPicturesKeepOneComponent)
{
    const int w = 33, h = 17;  // odd sizes exercise partial MCUs
    Bytes grey(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<std::uint8_t>(i * 7);
    const Bytes jpeg = encodeReference(grey, w, h, TJPF_GRAY, TJSAMP_GRAY);
    codec::Image image;
    ASSERT_TRUE(codec::decodeJpeg(jpeg.data(), jpeg.size(), image));
    EXPECT_EQ(image.components(), 1);
    EXPECT_EQ(image.width(), w);
    EXPECT_EQ(image.height(), h);

    TempDir dir;
    ASSERT_TRUE(codec::writeJpegFile(image, dir.file("grey.jpg")));
    const Bytes again = readBytes(dir.file("grey.jpg"));
    codec::Image back;
    ASSERT_TRUE(codec::decodeJpeg(again.data(), again.size(), back));
    EXPECT_EQ(back.components(), 1);
}

TEST(JpegCodec, BadBuffersGiveAnEmptyImageAndTheProcessLives)
{
    // Every damaged copy below is cut from, or patched from, this 64 x 64 picture.
    const Bytes good = encodeReference(gradient(64, 64), 64, 64, TJPF_RGB, TJSAMP_420);
    ASSERT_GT(good.size(), 200u);

    Bytes truncatedHalf(good.begin(), good.begin() + good.size() / 2);
    Bytes truncatedHeader(good.begin(), good.begin() + 20);
    Bytes soiOnly = {0xFF, 0xD8};
    Bytes text = {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'};
    Bytes zeros(4096, 0);
    // Start of frame with a zero height and width: libjpeg refuses it as an error.
    Bytes zeroSize = good;
    // Finds the first baseline start-of-frame marker, 0xFF 0xC0. A two-byte length and a precision
    // byte follow it, so i+5..i+6 hold the height and i+7..i+8 the width, both big-endian. The i +
    // 8 bound keeps those writes in range.
    for (std::size_t i = 0; i + 8 < zeroSize.size(); ++i)
        if (zeroSize[i] == 0xFF && zeroSize[i + 1] == 0xC0) {
            zeroSize[i + 5] = zeroSize[i + 6] = zeroSize[i + 7] = zeroSize[i + 8] = 0;
            break;
        }
    // Claims 65000 x 65000 pixels: refused before any pixel buffer is allocated.
    Bytes huge = good;
    for (std::size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0xFD;
            huge[i + 6] = 0xE8;
            huge[i + 7] = 0xFD;
            huge[i + 8] = 0xE8;
            break;
        }
    // Entropy data replaced by markers that are not allowed there.
    Bytes badMarkers = good;
    // From the middle on, every second position starts 0xFF 0xC4, a define-Huffman-table marker,
    // which cannot stand inside entropy-coded data.
    for (std::size_t i = good.size() / 2; i < good.size() - 2; i += 2) {
        badMarkers[i] = 0xFF;
        badMarkers[i + 1] = 0xC4;
    }

    struct Row {
        const char* name;
        const Bytes* bytes;
    } rows[] = {
        {"truncated at half", &truncatedHalf}, {"truncated inside the header", &truncatedHeader},
        {"start-of-image marker only", &soiOnly}, {"plain text", &text},
        {"zeros", &zeros}, {"zero dimensions", &zeroSize},
        {"hostile dimensions", &huge}, {"markers inside entropy data", &badMarkers},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        codec::Image image;
        // A previous good picture must not survive a failed decode.
        ASSERT_TRUE(codec::decodeJpeg(good.data(), good.size(), image));
        EXPECT_FALSE(codec::decodeJpeg(row.bytes->data(), row.bytes->size(), image));
        EXPECT_TRUE(image.empty());
        EXPECT_FALSE(codec::lastCodecError().empty());
    }

    codec::Image image;
    EXPECT_FALSE(codec::decodeJpeg(nullptr, 0, image));
    EXPECT_FALSE(codec::decodeJpeg(good.data(), 0, image));
    EXPECT_TRUE(image.empty());
}

// A few hundred bytes claiming 8000 x 8000 pixels, cut after the first scan header: refused at
// the end of the data, not after padding 64 million pixels (seconds each, on the feed's thread).
TEST(JpegCodec, TruncatedHugePicturesAreRefusedWithoutDecodingThePadding)
{
    const Bytes good = encodeReference(gradient(64, 64), 64, 64, TJPF_RGB, TJSAMP_420);
    Bytes claim = good;
    std::size_t scan = 0;
    for (std::size_t i = 0; i + 8 < claim.size(); ++i) {
        if (claim[i] == 0xFF && claim[i + 1] == 0xC0) {
            claim[i + 5] = claim[i + 7] = 0x1F;  // 8000 = 0x1F40
            claim[i + 6] = claim[i + 8] = 0x40;
        }
        // Keeps where the start-of-scan marker 0xFF 0xDA stands; the 40 bytes from it hold the
        // scan header and a few entropy bytes.
        if (claim[i] == 0xFF && claim[i + 1] == 0xDA)
            scan = i;
    }
    ASSERT_GT(scan, 0u);
    claim.resize(scan + 40);

    codec::Image image;
    // Without the proportion limit, which would refuse it from its header before the data.
    codec::DecodeLimits noProportion;
    // 0 switches the proportion check off, as maxScans = 0 does in the scans test.
    noProportion.maxPixelsPerByte = 0;
    const auto start = std::chrono::steady_clock::now();
    // Twenty refusals within the one second checked below allow 50 ms each, far under the cost of
    // padding.
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(codec::decodeJpeg(claim.data(), claim.size(), image, noProportion));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(image.empty());
    EXPECT_NE(codec::lastCodecError().find("corrupt JPEG"), std::string::npos) << codec::lastCodecError();
    // Padding costs well over 0.1 s per picture on any machine; the refusal microseconds.
    EXPECT_LT(seconds, 1.0);
}

long peakResidentKilobytes()
{
    const std::string status = vkrsim::test::readFile("/proc/self/status");
    const auto at = status.find("VmHWM:");
    // VmHWM is the peak resident size in kB; atol skips the blanks after the key, and a missing
    // line gives 0.
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 6);
}

// A valid 8192 x 8192 picture of a few hundred bytes (arithmetic coding): refused from its header,
// before the 64 MB of its pixels exist. Huffman-coded uniform pictures, the smallest the usual
// encoders make, are still taken; so is the arithmetic picture once its length is in proportion.
TEST(JpegCodec, PicturesClaimingMoreThanTheirLengthCanCarryAreRefusedFromTheHeader)
{
    const Bytes hostile = testjpegs::uniformGrey(8192, 8192, true);
    ASSERT_LT(hostile.size(), 1000u);
    std::ofstream("/proc/self/clear_refs") << "5";  // peak resident size from here
    const long peakBefore = peakResidentKilobytes();
    codec::Image image;
    EXPECT_FALSE(codec::decodeJpeg(hostile.data(), hostile.size(), image));
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(codec::lastDecodeRefusal(), codec::DecodeRefusal::OutOfProportion) << codec::lastCodecError();
    EXPECT_NE(codec::lastCodecError().find("8192 x 8192"), std::string::npos) << codec::lastCodecError();
#if !defined(__SANITIZE_ADDRESS__)
    // 8 MB of growth allows the decoder's own work but not the 64 MB of pixels.
    EXPECT_LT(peakResidentKilobytes() - peakBefore, 8 * 1024);
#endif

    const Bytes huffman = testjpegs::uniformGrey(2048, 2048, false);
    ASSERT_TRUE(codec::decodeJpeg(huffman.data(), huffman.size(), image)) << codec::lastCodecError();
    EXPECT_EQ(codec::lastDecodeRefusal(), codec::DecodeRefusal::None);
    const Bytes small = testjpegs::uniformGrey(64, 64, true);
    EXPECT_TRUE(codec::decodeJpeg(small.data(), small.size(), image)) << codec::lastCodecError();

    codec::DecodeLimits sight;
    // 1,000,000 pixels is under the 2048 x 2048 = 4,194,304 of the Huffman picture, so that
    // picture is refused as TooLarge.
    sight.maxPixels = 1000 * 1000;
    EXPECT_FALSE(codec::decodeJpeg(huffman.data(), huffman.size(), image, sight));
    EXPECT_EQ(codec::lastDecodeRefusal(), codec::DecodeRefusal::TooLarge);
    sight.maxPixels = codec::kMaxDecodedPixels;
    // The pixel cap is raised back to kMaxDecodedPixels, so only the 2048-pixel side, against a
    // limit of 2047, refuses the picture.
    sight.maxSide = 2047;
    EXPECT_FALSE(codec::decodeJpeg(huffman.data(), huffman.size(), image, sight));
    EXPECT_EQ(codec::lastDecodeRefusal(), codec::DecodeRefusal::TooLarge);
}

// Each scan of a progressive picture is a pass over all of it: a picture of more scans than the
// limit is refused at the first one over, whatever its size.
TEST(JpegCodec, ProgressivePicturesOfTooManyScansAreRefused)
{
    // 512 x 512 progressive pictures of 32 and 33 scans: the default limit passes 32 and refuses
    // 33.
    const Bytes most = testjpegs::uniformGrey(512, 512, false, 32);
    const Bytes many = testjpegs::uniformGrey(512, 512, false, 33);
    codec::Image image;
    ASSERT_TRUE(codec::decodeJpeg(most.data(), most.size(), image)) << codec::lastCodecError();
    EXPECT_FALSE(codec::decodeJpeg(many.data(), many.size(), image));
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(codec::lastDecodeRefusal(), codec::DecodeRefusal::TooManyScans) << codec::lastCodecError();
    codec::DecodeLimits unlimited;
    unlimited.maxScans = 0;
    EXPECT_TRUE(codec::decodeJpeg(many.data(), many.size(), image, unlimited)) << codec::lastCodecError();
    // A corrupt picture is no refusal.
    const Bytes cut(most.begin(), most.begin() + static_cast<long>(most.size() / 2));
    EXPECT_FALSE(codec::decodeJpeg(cut.data(), cut.size(), image));
    EXPECT_EQ(codec::lastDecodeRefusal(), codec::DecodeRefusal::None);
}

TEST(JpegCodec, EmptyImageTruncatesAnExistingFile)
{
    TempDir dir;
    const std::string path = dir.file("image2.jpg");
    {
        // 5000 bytes of old content, so a zero size afterwards shows that the failed write still
        // truncated the file.
        std::ofstream old(path, std::ios::binary);
        old << std::string(5000, 'x');
    }
    codec::Image empty;
    EXPECT_FALSE(codec::writeJpegFile(empty, path));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
}

TEST(JpegCodec, AWriteCutShortLeavesAnEmptyFileNotTheFrontOfAPicture)
{
    TempDir dir;
    Bytes noise(256 * 256 * 3);
    unsigned seed = 1;
    for (auto& b : noise)
        b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    const Bytes jpeg = encodeReference(noise, 256, 256, TJPF_RGB, TJSAMP_444);
    codec::Image image;
    ASSERT_TRUE(codec::decodeJpeg(jpeg.data(), jpeg.size(), image));
    const std::string path = dir.file("image2.jpg");

    // A file-size limit far below the picture's size: the encoder's writes fail half-way.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit low = old;
    // Only the soft limit drops, so it can be raised back to the saved value afterwards.
    low.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    // With SIGXFSZ ignored, a write past 4096 bytes fails with EFBIG instead of ending the
    // process.
    const bool written = codec::writeJpegFile(image, path);
    // Restored right after the write, so the checks below and later tests run without the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(codec::lastCodecError().empty());
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
}

TEST(JpegCodec, NewFilesArePrivateAndUnwritablePathsFail)
{
    TempDir dir;
    const Bytes jpeg = encodeReference(gradient(16, 16), 16, 16, TJPF_RGB, TJSAMP_444);
    codec::Image image;
    ASSERT_TRUE(codec::decodeJpeg(jpeg.data(), jpeg.size(), image));
    const std::string path = dir.file("fresh.jpg");
    ASSERT_TRUE(codec::writeJpegFile(image, path));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The permission bits give read and write to the owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A path through missing folders cannot be created, so the write fails and leaves a message.
    EXPECT_FALSE(codec::writeJpegFile(image, dir.file("no/such/dir/x.jpg")));
    EXPECT_FALSE(codec::lastCodecError().empty());
}

TEST(JpegCodec, DecodingReusesTheBufferOfALargerPicture)
{
    const Bytes large = encodeReference(gradient(320, 240), 320, 240, TJPF_RGB, TJSAMP_420);
    const Bytes small = encodeReference(gradient(64, 48), 64, 48, TJPF_RGB, TJSAMP_420);
    codec::Image image;
    ASSERT_TRUE(codec::decodeJpeg(large.data(), large.size(), image));
    const std::uint8_t* buffer = image.pixels();
    ASSERT_TRUE(codec::decodeJpeg(small.data(), small.size(), image));
    // The 64 x 48 x 3 = 9,216 bytes fit in the 320 x 240 x 3 = 230,400 bytes already held; the
    // buffer is not shrunk, so the large picture fits again after it.
    EXPECT_EQ(image.pixels(), buffer);
    EXPECT_EQ(image.width(), 64);
    ASSERT_TRUE(codec::decodeJpeg(large.data(), large.size(), image));
    EXPECT_EQ(image.pixels(), buffer);

    codec::freeImage(image);
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(image.pixels(), nullptr);
}

}  // namespace
