/*
 * Turns the clock's period, the festival state and the station on view into music, news lines and
 * crowd noise. The music moves only when the clock enters a new period, while the status lines and
 * the crowd are worked out from the controller afresh at each call. Both work without a sound
 * service: the flags and volumes still change, and only the playing is left out.
 */
#include "game/controller/Atmosphere.h"

#include "audio/SoundManager.h"
#include "core/Random.h"
#include "core/Service.h"
#include "game/controller/GlobalGC.h"
#include "game/basics/Line.h"
#include "level/Level.h"
#include "level/Levels.h"

void Atmosphere::startGame(double now) {
    musicRefresh = true;
    statusShown = false;
    // Counting from now makes the first happiness line wait out a full interval; a peak hour line
    // need not wait.
    statusLast = now;
    statusMessages.clear();
}

// ---------------------------------------------------------------- music

void Atmosphere::updateMusicPeriod(GlobalGC& gc) {
    if (!updatePeriod(gc.clock)) return;
    if (musicRefresh) {
        // Must be cleared first, as playPeriodMusic does nothing while it is set. If a festival
        // then stops the playing, it stays cleared and later periods start no music until it is
        // set again.
        musicRefresh = false;
        playPeriodMusic(gc);
    }
}

void Atmosphere::playPeriodMusic(GlobalGC& gc) {
    if (gc.festivalRunning() || musicRefresh) return;
    SoundManager* sound = Service<SoundManager>::get();
    const MusicPeriod period = currentPeriod(gc.clock);
    bool stationOnView = false;
    if (Level* level = Levels::instance().currentLevel)
        for (const Scene& s : level->scenes())
            if (isStationScene(s.name) && s.visible && s.active) stationOnView = true;
    const char* track = "ZiruzoZovoBGM";
    if (period == MusicPeriod::Afternoon || period == MusicPeriod::Night) {
        if (stationOnView && sound) {
            const char* line = randomBelow(2) == 0 ? "Announcment_9" : "Announcment_1";
            sound->playSound(line, false, false, false, false, true);
        }
        track = period == MusicPeriod::Afternoon ? "BGM_Afternoon" : "BGM_Night";
    }
    if (sound) sound->playMusic(track);
    lastTrack = track;
    musicRefresh = true;
}

// ---------------------------------------------------------------- status lines

const char* Atmosphere::statusFor(float h) {
    if (h >= 0.75f) return "Station is doing good! Keep it up!";
    if (h >= 0.35f) return "Station could do better.";
    return "Station is in DANGER!";
}

void Atmosphere::postStatus(GlobalGC& gc, const std::string& text, double t) {
    gc.eventLog.postStatus(text);
    statusMessages.push_back({t, text});
    while (statusMessages.size() > kStatusKept) statusMessages.pop_front();
    statusShown = true;
    statusLast = t;
}

void Atmosphere::statusLines(GlobalGC& gc, double t) {
    if (gc.clock.dayEnd_ || !gc.hasCurrentStation()) return;
    if (gc.clock.peak() && !statusShown) {
        postStatus(gc, "It's peak hour now!", t);
        return;
    }
    // At the first call past the interval the flag drops but statusLast stays, so the next call
    // posts: a line from 100.0 is released just after 110.0 and followed one call later.
    if (t - statusLast <= kStatusInterval) return;
    if (statusShown) {
        statusShown = false;
        return;
    }
    StationRecord* r = gc.currentRecord();
    postStatus(gc, statusFor(r ? r->happiness : 0.0f), t);
}

// ---------------------------------------------------------------- crowd

float Atmosphere::crowdVolumeFor(int p) {
    if (p > 50) return 0.8f;
    if (p > 30) return 0.5f;
    if (p > 10) return 0.3f;
    // Ten or fewer keeps the last volume: a crowd shrinking from 31 to 30 goes from 0.5 to 0.3,
    // and stays at 0.3 when it reaches 5.
    return -1.0f;
}

void Atmosphere::crowdSound(GlobalGC& gc) {
    SoundManager* sound = Service<SoundManager>::get();
    if (!gc.hasCurrentStation()) {
        crowdVolume = 0.0f;
        if (sound) {
            sound->crowdChannel().setVolume(0.0f);
            sound->crowdChannel().setPaused(true);
            sound->trainChannel().setPaused(true);
            sound->announcementChannel().stop();
        }
        return;
    }
    if (StationRecord* r = gc.currentRecord()) {
        const float v = crowdVolumeFor(r->population);
        if (v >= 0.0f) crowdVolume = v;
    }
    if (sound) {
        sound->crowdChannel().setVolume(crowdVolume);
        sound->crowdChannel().setPaused(false);
        sound->trainChannel().setPaused(false);
    }
}
