// The day clock: its minute steps at each game speed, the shown time, the
// periods, the week days, and what a bad GlobalGC.json does.

#include <gtest/gtest.h>

#include <set>

#include "core/JsonRead.h"
#include "game/basics/DayClock.h"
#include "support/ScratchFolder.h"
#include "support/Files.h"

namespace {
// Runs the clock from 05:59 over frames of `dt` real seconds at `speed`
// until midnight; the texts it showed and the frames it took.
struct DayRun {
    std::set<std::string> texts;
    int frames = 0;
    double gameSeconds = 0;
};
// The day is driven by stepMinute alone, with game time added up as dt * speed. The time counts
// from 0 and each frame's time is added before its step, so the first minute is as long as the
// others.
DayRun runDay(double dt, double speed) {
    DayClock c;
    c.hours_ = 5;
    c.minutes_ = 59;
    // The shown minutes are kept apart from the running ones: at 05:59 the quarter on display is
    // still 45.
    c.tempMin_ = 45;
    // An hour of 10 s gives 1/6 s a minute. No file is loaded here, so the value has to be worked
    // out before the first step.
    c.secondsPerMinute = c.oneHourGameTime_ / 60.0;
    double now = 0;
    DayRun run;
    // The frame limit ends the loop if the clock ever stands still. The longest case needs 11891
    // frames, so reaching the limit shows up as a wrong count.
    while (c.hours_ < 24 && run.frames < 100000) {
        now += dt * speed;
        ++run.frames;
        stepMinute(c, now);
        run.texts.insert(clockText(c.hours_, c.tempMin_));
    }
    run.gameSeconds = now;
    return run;
}

TEST(DayClockTest, MinutesStepOncePerFrameAtMostAndTheTextInQuarters) {
    struct Case {
        double dt, speed;
        // 18 * 60 + 1 = 1081 minute steps, times the frames each one takes. At 0.016 s ten frames
        // make 0.160 s, short of 1/6 s, and the eleventh makes 0.176 s. The excess is not carried
        // into the next minute, or the average would be nearer 10.4 frames.
        int frames;  // from 05:59 to midnight: 18 hours and a minute
    } cases[] = {
        {0.016, 1, 11 * 1081},  // a minute is 1/6 s: the first frame past it steps
        {0.016, 2, 6 * 1081},
        {0.016, 4, 3 * 1081},
        {0.064, 4, 1081},  // frames longer than a minute: one minute per frame, the day slows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " speed " << c.speed);
        DayRun run = runDay(c.dt, c.speed);
        EXPECT_EQ(run.frames, c.frames);
        for (const std::string& t : run.texts) {
            // The text is "HH:MM", so the minutes start at index 3.
            const int minute = std::stoi(t.substr(3));
            EXPECT_EQ(minute % 15, 0) << t;
        }
        EXPECT_TRUE(run.texts.count("06:00") && run.texts.count("06:15") && run.texts.count("23:45"));
    }
    // At speed 1 the day lasts a little over three minutes of game time.
    DayRun normal = runDay(1.0 / 60.0, 1);
    // A minute is ten frames of 1/60 s, but rounding in the sum may cost an eleventh. The day is
    // then 1081 * 10 / 60 = 180.2 s or at most 1081 * 11 / 60 = 198.2 s, and the two bounds admit
    // both.
    EXPECT_GT(normal.gameSeconds, 180.0);
    EXPECT_LT(normal.gameSeconds, 200.0);
}

TEST(DayClockTest, PeriodsWeekDaysAndHands) {
    const std::pair<int, MusicPeriod> periods[] = {
        {0, MusicPeriod::Night},    {4, MusicPeriod::Night},      {5, MusicPeriod::Morning},
        {10, MusicPeriod::Morning}, {11, MusicPeriod::Afternoon}, {16, MusicPeriod::Afternoon},
        {17, MusicPeriod::Night},   {23, MusicPeriod::Night},     {24, MusicPeriod::Night}};
    for (auto [hour, period] : periods) EXPECT_EQ(periodOf(hour), period) << hour;

    // A period change is reported once, on the hour that starts it.
    DayClock c;
    // Starting in the night makes hour 5 a change. Hour 17 brings the night back, and the hours up
    // to 24 stay in it, so they add nothing.
    c.night = true;
    std::vector<int> changes;
    for (int h = 5; h <= 24; ++h) {
        c.hours_ = h;
        if (updatePeriod(c)) changes.push_back(h);
    }
    EXPECT_EQ(changes, (std::vector<int>{5, 11, 17}));

    EXPECT_STREQ(weekdayName(0), "Monday");
    EXPECT_STREQ(weekdayName(6), "Sunday");
    // An index past Sunday gives an empty text, not a null pointer, which EXPECT_STREQ would tell
    // apart.
    EXPECT_STREQ(weekdayName(7), "");
    EXPECT_EQ(clockText(5, 45), "05:45");
    EXPECT_EQ(clockText(23, 0), "23:00");

    // Sixty minute steps turn the minute hand once and the hour hand a twelfth.
    EXPECT_NEAR(minuteHandAngle(0) + 60 * kMinuteHandStep, -2 * 3.141593, 1e-4);
    // The step over the full hour has to be as large as the others, so that a hand moved minute by
    // minute agrees with one placed from the time.
    EXPECT_NEAR(hourHandAngle(5, 59) + kHourHandStep, hourHandAngle(6, 0), 1e-5);
}

TEST(DayClockTest, DaylightRisesInTheMorningAndFallsAfterFive) {
    DayClock c;
    c.hours_ = 6;
    // The 70 steps after the light is full check that it stops at 1.
    for (int i = 0; i < 100; ++i) stepDaylight(c, 1.0);  // 30 s of rise make it full
    EXPECT_FLOAT_EQ(c.daylight, 1.0f);
    c.hours_ = 12;
    stepDaylight(c, 5.0);
    EXPECT_FLOAT_EQ(c.daylight, 1.0f);
    c.hours_ = 18;
    stepDaylight(c, 10.0);  // half of the 20 s fall
    EXPECT_NEAR(c.daylight, 0.5f, 1e-6);
    // Ten of these steps finish the fall from 0.5; the other twenty check that it stops at 0.
    for (int i = 0; i < 30; ++i) stepDaylight(c, 1.0);
    EXPECT_FLOAT_EQ(c.daylight, 0.0f);
    c.hours_ = 0;
    // After midnight the light neither rises nor falls. In 10 s a fall would have taken 0.5 and
    // ended at 0, and a rise would have added a third.
    c.daylight = 0.3f;
    stepDaylight(c, 10.0);
    EXPECT_FLOAT_EQ(c.daylight, 0.3f);
}

// Builds the hour table as JSON with the keys "0" to rows - 1. SGSpawnMod_ is left out on purpose
// of the checks below, which expect it at its default in every case; with 7 rows or fewer there is
// no peak.
std::string hoursTable(int rows, bool peakAt7 = true) {
    std::string t = "{";
    for (int i = 0; i < rows; ++i) {
        if (i) t += ",";
        t += "\"" + std::to_string(i) + "\": {\"peak_\": " + ((peakAt7 && i == 7) ? "true" : "false") +
             ", \"HumanMod_\": 0.5, \"SBSpawnMod_\": 2, \"BMSpawnMod_\": 3}";
    }
    return t + "}";
}

TEST(DayClockTest, ABadFileGivesOneLineNamingItAndKeepsTheDefaults) {
    struct Case {
        const char* name;
        std::string text;
        const char* says;  // part of the line, empty when nothing is wrong
        // Good rows count even in a faulty table: with 10 of 24 hours given, hour 7 is still read
        // as 0.5, while the missing 14 are reported.
        float humanMod7;   // of hour 7 afterwards
        bool peak7;
    } cases[] = {
        {"a whole table", "{\"hoursArr_\": " + hoursTable(24) + "}", "", 0.5f, true},
        {"missing hours", "{\"hoursArr_\": " + hoursTable(10) + "}", "lacks 14 of the hours", 0.5f, true},
        {"an empty table", "{\"hoursArr_\": {}}", "lacks 24 of the hours", 0.0f, false},
        {"a thousand rows", "{\"hoursArr_\": " + hoursTable(1000) + "}", "976 members beyond", 0.5f, true},
        {"no table", "{\"hours_\": 3}", "no \"hoursArr_\"", 0.0f, false},
        {"a table that is an array", "{\"hoursArr_\": [1, 2]}", "\"hoursArr_\" is not an object", 0.0f, false},
        {"wrong types in a row",
         "{\"hoursArr_\": {\"7\": {\"peak_\": 1, \"HumanMod_\": \"lots\", \"SBSpawnMod_\": 2.5}}}",
         "hour \"7\": \"peak_\" is not a boolean", 0.0f, false},
        {"a row that is no object", "{\"hoursArr_\": {\"7\": 3}}", "hour \"7\" is not an object", 0.0f, false},
        {"wrong top-level types", "{\"oneHourGameTime_\": \"ten\", \"dayEnd_\": 0, \"hours_\": 99, \"hoursArr_\": {}}",
         "\"oneHourGameTime_\" is not a number", 0.0f, false},
        {"a negative weight", "{\"hoursArr_\": {\"7\": {\"SGSpawnMod_\": -4}}}",
         "hour \"7\": \"SGSpawnMod_\" is not a whole number from 0 to 1000000; its default stands", 0.0f, false},
        {"a weight past any sum", "{\"hoursArr_\": {\"7\": {\"SGSpawnMod_\": 2147483647}}}",
         "\"SGSpawnMod_\" is not a whole number from 0 to 1000000", 0.0f, false},
        {"a rate past any flood", "{\"hoursArr_\": {\"7\": {\"HumanMod_\": 1e9}}}",
         "hour \"7\": \"HumanMod_\" is not a number from 0 to 100; its default stands", 0.0f, false},
        {"not JSON", "{\"hoursArr_\": ", "day clock not read", 0.0f, false},
        {"deep nesting", std::string(5000, '[') + std::string(5000, ']'), "day clock not read", 0.0f, false},
        {"a document that is no object", "[1, 2, 3]", "holds no object", 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string path = folder.write("Data/GlobalGC/GlobalGC.json", c.text);
        DayClock clock;
        // The loader reports on standard output, so the capture has to surround the call and end
        // before the checks print anything.
        testing::internal::CaptureStdout();
        loadClock(path, clock);
        const std::string out = testing::internal::GetCapturedStdout();
        // A good file must print nothing at all. For a bad one the path and the fault are looked
        // for separately, so the wording between them is free to change.
        if (*c.says) {
            EXPECT_NE(out.find(path), std::string::npos) << out;
            EXPECT_NE(out.find(c.says), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, "");
        }
        EXPECT_FLOAT_EQ(clock.hoursArr_[7].HumanMod_, c.humanMod7);
        EXPECT_EQ(clock.hoursArr_[7].peak_, c.peak7);
        // What was wrong kept its default.
        EXPECT_DOUBLE_EQ(clock.oneHourGameTime_, 10.0);
        EXPECT_FALSE(clock.dayEnd_);
        // A valid hour is taken even when the table is missing, so {"hours_": 3} gives 3. The 99
        // of the wrong top-level types is refused and leaves 0.
        EXPECT_EQ(clock.hours_, c.text == "{\"hours_\": 3}" ? 3 : 0);
        // The two cases that set this weight give -4 and 2147483647, both outside 0 to 1000000.
        EXPECT_EQ(clock.hoursArr_[7].SGSpawnMod_, 0);
    }
}

TEST(DayClockTest, TheGamesOwnTableHasMorningAndEveningPeaksAndAQuietNight) {
    DayClock clock;
    testing::internal::CaptureStdout();
    loadClock(std::string(COMMITTED_DATA_DIR) + "/GlobalGC/GlobalGC.json", clock);
    // The game's own file must load without a single complaint, or the checks below might be
    // reading defaults.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    std::vector<int> peaks;
    for (int h = 0; h < 24; ++h)
        if (clock.hoursArr_[std::size_t(h)].peak_) peaks.push_back(h);
    EXPECT_EQ(peaks, (std::vector<int>{7, 8, 17, 18}));
    for (int h : {0, 1, 2, 3}) EXPECT_LT(clock.hoursArr_[std::size_t(h)].HumanMod_, 0.2f) << h;
    for (int h = 0; h < 24; ++h) {
        const HourRecord& r = clock.hoursArr_[std::size_t(h)];
        // The weights are shares of a sum, so single kinds may be 0 in an hour, but not all six
        // together.
        EXPECT_GT(r.SBSpawnMod_ + r.SGSpawnMod_ + r.CJSpawnMod_ + r.GSSpawnMod_ + r.BMSpawnMod_ + r.LDSpawnMod_, 0)
            << "hour " << h << " can make no passenger";
    }
}
}  // namespace
