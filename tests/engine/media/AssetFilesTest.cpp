/*
 * Checks how audio clips, mixer groups and video clips are loaded from files, and what error a bad
 * file produces. Each test writes small files with the WavWriter helpers, loads them and inspects
 * the result. A refused file gives a null result: ParseWav puts the reason in its error argument,
 * while the Load functions log one line that LogCapture collects. Names of loaded assets come from
 * the file name without its extension.
 */
#include "WavWriter.h"

#include "engine/core/Log.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioMixerGroup.h"
#include "engine/media/VideoClip.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(AssetFilesTest, WavReadsSixteenAndEightBitPcm) {
    WavSpec stereo{.channels = 2, .rate = 8000, .bits = 16, .data = {}};
    // Each 32-bit word is one stereo frame stored low byte first, so the low half 0x7fff is the
    // left sample 32767 and the high half 0x8000 the right sample -32768. 8000 frames at 8000 Hz
    // last 1 second.
    for (int i = 0; i < 8000; ++i)
        PutU32(stereo.data, 0x8000'7fffu); // left +max, right -max
    auto clip = LoadAudioClip(WriteFile("decoy_stereo.wav", MakeWav(stereo)));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "decoy_stereo");
    EXPECT_EQ(clip->channels, 2);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_EQ(clip->samples[0], 32767);
    EXPECT_EQ(clip->samples[1], -32768);

    std::string error;
    // Eight-bit samples are unsigned with silence at 128, and are widened as (b - 128) * 256: 0
    // gives -32768, 128 gives 0 and 255 gives 32512, not 32767. Four samples at 4000 Hz last 0.001
    // s.
    auto eight =
        ParseWav(MakeWav({.channels = 1, .rate = 4000, .bits = 8, .data = {0, 128, 255, 128}}), "e", error);
    ASSERT_TRUE(eight) << error;
    EXPECT_EQ(eight->samples, (std::vector<std::int16_t>{-32768, 0, 32512, 0}));
    EXPECT_FLOAT_EQ(eight->length(), 0.001f);
}

TEST(AssetFilesTest, WavRejectsWhatItCannotPlayWithTheReason) {
    auto truncated = MakeWav({.data = {1, 2, 3, 4}});
    // Cuts two of the four data bytes while the header still announces four, so the data chunk
    // reaches beyond the file.
    truncated.resize(truncated.size() - 2);
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string expected;
    };
    // Each entry pairs a file with a part of its expected message. Spec fields that are not named
    // keep the defaults of WavSpec.
    const Case cases[] = {
        {{'R', 'I', 'F', 'F'}, "not a RIFF/WAVE file"},
        {MakeWav({.format = 3, .bits = 32, .data = {0, 0, 0, 0}}), "is not PCM"},
        {MakeWav({.bits = 24, .data = {0, 0, 0}}), "24-bit samples"},
        {MakeWav({.channels = 0, .data = {}}), "bad channel count"},
        {truncated, "runs past the end"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseWav(c.bytes, "x", error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    LogCapture log;
    // The loader adds the asset kind and the path in front of the reason, which ParseWav does not
    // know.
    EXPECT_FALSE(LoadAudioClip("/nonexistent/alarm.wav"));
    EXPECT_TRUE(log.Contains("audio clip '/nonexistent/alarm.wav': cannot open the file"));
}

TEST(AssetFilesTest, MixerGroupAndVideoClipFromJson) {
    auto group = LoadAudioMixerGroup(WriteText("decoy_sfx.json", R"({"volume": 0.25})"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->name, "decoy_sfx");
    EXPECT_FLOAT_EQ(group->volume, 0.25f);

    auto clip = LoadVideoClip(WriteText("decoy_intro.json", R"({"length": 4.5, "titleCard": "Tap a prop"})"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "decoy_intro");
    EXPECT_FLOAT_EQ(clip->length, 4.5f);
    // The description gives no frame rate, so this is the default.
    EXPECT_FLOAT_EQ(clip->frameRate, 30);
    EXPECT_EQ(clip->titleCard, "Tap a prop");

    LogCapture log;
    // The first file has a value of the wrong type and the second a number out of range; both must
    // be refused.
    EXPECT_FALSE(LoadAudioMixerGroup(WriteText("decoy_bad1.json", R"({"volume": "loud"})")));
    EXPECT_FALSE(LoadAudioMixerGroup(WriteText("decoy_bad2.json", R"({"volume": 2})")));
    EXPECT_FALSE(LoadVideoClip(WriteText("decoy_bad3.json", R"([1, 2])")));
    EXPECT_FALSE(LoadVideoClip(WriteText("decoy_bad4.json", R"({"length": 1, "titleCard": 7})")));
    // Must be an ASSERT, because the lines below index into the log and would read past its end if
    // an error were absent.
    ASSERT_EQ(log.Errors(), 4);
    EXPECT_NE(log.lines()[0].text.find("key 'volume' expects a number"), std::string::npos);
    EXPECT_NE(log.lines()[2].text.find("expected a JSON object"), std::string::npos);
    EXPECT_NE(log.lines()[3].text.find("'titleCard' expects a string"), std::string::npos);
}

// A clip's sheet is a PNG beside its description; a missing or foreign one refuses the clip by name.
TEST(AssetFilesTest, AVideoClipsSheetMustBeAPngBesideIt) {
    const std::string description = R"({"length": 1, "sheet": "decoy_sheet.png", "columns": 2, "frames": 3})";
    LogCapture log;
    EXPECT_FALSE(LoadVideoClip(WriteText(
        "decoy_nosheet.json", R"({"length": 1, "sheet": "decoy_absent.png", "columns": 2, "frames": 3})")));
    // The sheet now exists under the right name but begins with other bytes, so the refusal rests
    // on its content and not on the extension.
    WriteText("decoy_sheet.png", "GIF89a, not a PNG");
    EXPECT_FALSE(LoadVideoClip(WriteText("decoy_gifsheet.json", description)));
    ASSERT_EQ(log.Errors(), 2);
    EXPECT_NE(log.lines()[0].text.find("decoy_absent.png' cannot be opened"), std::string::npos)
        << log.lines()[0].text;
    EXPECT_NE(log.lines()[1].text.find("decoy_sheet.png' is not a PNG file"), std::string::npos)
        << log.lines()[1].text;
    // The file holds just the eight-byte PNG signature, and that is enough for the clip to load:
    // the image itself is not decoded at this point.
    WriteText("decoy_sheet.png", std::string("\x89PNG\r\n\x1a\n", 8));
    auto clip = LoadVideoClip(WriteText("decoy_sheeted.json", description));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sheet, "decoy_sheet.png");
    EXPECT_EQ(clip->frameCount, 3);
}

// A clip's length and rate become a frame count: out of range they are refused by key.
TEST(AssetFilesTest, VideoClipLengthAndRateAreCheckedAtLoad) {
    // The numbers are kept as JSON text so that a case can hold a value that no float can.
    struct Case {
        const char* length;
        const char* frameRate;
        const char* error; // null: loads
    };
    // 1000 is the highest rate accepted. 3e38 still fits a float and fails the limit, while 1e39
    // is beyond the float range and is refused as not being a number. The same happens to a length
    // of 1e300.
    const Case cases[] = {
        {"4", "30", nullptr},
        {"4", "1000", nullptr},
        {"4", "1001", "key 'frameRate' expects at most 1000 frames a second"},
        {"4", "3e38", "key 'frameRate' expects at most 1000 frames a second"},
        {"4", "1e39", "key 'frameRate' expects a number"},
        {"1e300", "30", "key 'length' expects a number"},
        {"4", "0", "'length' must be 0 or more and 'frameRate' above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.length) + " s at " + c.frameRate);
        LogCapture log;
        const std::string path = WriteText("decoy_rate.json", std::string(R"({"length": )") + c.length +
                                                                  ", \"frameRate\": " + c.frameRate + "}");
        auto clip = LoadVideoClip(path);
        // The clip must be there exactly when the case names no error.
        EXPECT_EQ(clip != nullptr, c.error == nullptr);
        if (c.error) {
            ASSERT_EQ(log.Errors(), 1);
            EXPECT_EQ(log.lines()[0].text, "video clip '" + path + "': " + c.error);
        }
    }
}

// The sheet's grid is indexed by frame: its sizes are checked when the clip loads.
TEST(AssetFilesTest, VideoSheetGridSizesAreCheckedAtLoad) {
    // Text lets a case hold a fraction, a quoted string, or 2147483648, which is one more than a
    // 32-bit int can store.
    struct Case {
        const char* columns;
        const char* frames;
        const char* badKey; // null: loads
    };
    // Both ends of the range are tried: 1 and 100000 load, 0 and 100001 do not. The key named is
    // the one at fault, so the other value in each failing case is a good one.
    const Case cases[] = {
        {"1", "1", nullptr},      {"8", "100000", nullptr},    {"0", "15", "columns"},
        {"-3", "15", "columns"},  {"8", "100001", "frames"},   {"8", "2147483648", "frames"},
        {"2.5", "15", "columns"}, {"8", "\"many\"", "frames"}, {"8", "-1", "frames"},
    };
    // A sheet that passes the signature check leaves the grid sizes as the only reason for a
    // refusal.
    WriteText("decoy_grid.png", std::string("\x89PNG\r\n\x1a\n", 8));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.columns) + " " + c.frames);
        LogCapture log;
        const std::string path = WriteText(
            "decoy_grid.json", std::string(R"({"length": 1, "sheet": "decoy_grid.png", "columns": )") +
                                   c.columns + ", \"frames\": " + c.frames + "}");
        auto clip = LoadVideoClip(path);
        EXPECT_EQ(clip != nullptr, c.badKey == nullptr);
        if (c.badKey) {
            // One error per bad clip, checked before the line is read.
            ASSERT_EQ(log.Errors(), 1);
            EXPECT_EQ(log.lines()[0].text, "video clip '" + path + "': key '" + c.badKey +
                                               "' expects a whole number from 1 to 100000 with a 'sheet'");
        }
    }
}

} // namespace
