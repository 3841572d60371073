// What the picture feed takes, and how often it says what it refused.

#include "../codec/testjpegs.h"

#include "sightview/feedrefusals.h"

#include <gtest/gtest.h>

using namespace sightview;
using codec::DecodeRefusal;

using namespace std::chrono_literals;

// The full HD picture must fit one 32768 byte datagram and decode within the feed limits. Every
// refused row fits a datagram too, so each refusal comes from the limits and must name exactly its
// own kind.
TEST(FeedPictures, OrdinaryPicturesUpToFullHdAreTakenAndLargerOrHollowOnesRefused)
{
    codec::Image image;
    const auto fullHd = testjpegs::sceneLike(1920, 1080, 50);
    ASSERT_LE(fullHd.size(), 32768u) << "does not fit one datagram";
    EXPECT_TRUE(codec::decodeJpeg(fullHd.data(), fullHd.size(), image, feedPictureLimits())) << codec::lastCodecError();

    struct Row {
        const char* name;
        std::vector<std::uint8_t> jpeg;
        DecodeRefusal why;
    } rows[] = {
        {"8192 x 8192 in a few hundred bytes", testjpegs::uniformGrey(8192, 8192, true), DecodeRefusal::TooLarge},
        {"1024 x 1024 in a few hundred bytes", testjpegs::uniformGrey(1024, 1024, true), DecodeRefusal::OutOfProportion},
        {"2560 x 2048, Huffman coded", testjpegs::uniformGrey(2560, 2048, false), DecodeRefusal::TooLarge},
        {"8 x 5000, Huffman coded", testjpegs::uniformGrey(8, 5000, false), DecodeRefusal::TooLarge},
        {"2048 x 2048 in 33 scans", testjpegs::uniformGrey(2048, 2048, false, 33), DecodeRefusal::TooManyScans},
    };
    for (const Row& row : rows) {
        // Names the row in any failure message from this iteration.
        SCOPED_TRACE(row.name);
        ASSERT_LE(row.jpeg.size(), 32768u);
        EXPECT_FALSE(codec::decodeJpeg(row.jpeg.data(), row.jpeg.size(), image, feedPictureLimits()));
        EXPECT_EQ(codec::lastDecodeRefusal(), row.why) << codec::lastCodecError();
    }
}

TEST(RefusalLog, OneLinePerKindAndIntervalCountingTheRest)
{
    // A ten second interval for each kind of refusal.
    RefusalLog log(10s);
    // Starts an hour past the clock's epoch so that t0 is not the default time point.
    const auto t0 = RefusalLog::Clock::time_point{} + 1h;
    const std::string first = log.note(DecodeRefusal::OutOfProportion, "picture refused: 8192 x 8192 pixels in 339 bytes", t0);
    EXPECT_EQ(first, "SnapImage - picture refused: 8192 x 8192 pixels in 339 bytes, more pixels than its length can carry");
    // Twenty a second for the rest of the interval: silent. Another kind has its own line.
    for (int i = 1; i < 200; ++i)
        EXPECT_EQ("", log.note(DecodeRefusal::OutOfProportion, "x", t0 + i * 50ms));
    // TooLarge is another kind, so it logs at t0 + 1s while OutOfProportion stays silent.
    EXPECT_NE("", log.note(DecodeRefusal::TooLarge, "picture refused: 5000 x 5000 pixels", t0 + 1s));
    // At t0 + 10s, exactly one interval on, the kind logs again and counts the 199 silent notes
    // from t0 + 50ms to t0 + 9950ms.
    const std::string next = log.note(DecodeRefusal::OutOfProportion, "picture refused: 640 x 480 pixels in 99 bytes", t0 + 10s);
    EXPECT_EQ(next, "SnapImage - picture refused: 640 x 480 pixels in 99 bytes, more pixels than its length can carry "
                    "(and 199 more of this kind in the 10 s before)");
    // t0 + 19s falls inside the interval that began at t0 + 10s, so it is silent.
    EXPECT_EQ("", log.note(DecodeRefusal::OutOfProportion, "x", t0 + 19s));
}
