#pragma once
// The flags that let tests, benchmarks and reviewers drive the real game:
// --frames N, --fixed-dt S, --seed N, --level NAME, --input FILE,
// --screenshot FRAME PATH (repeatable), --loading-screenshot K PATH
// (repeatable: the K-th frame of the loading screen), --stats PATH,
// --stats-at FRAME PATH (repeatable: the same summary as it stands after
// that frame),
// --sound FRAME NAME
// (repeatable: plays the effect NAME in the voice group at that frame, the
// way the interface plays its sounds), --audio-seconds S (with --frames, the
// run also goes on until the mixer has put out S seconds of sound, so that a
// recording of it holds what was played however fast the frames run),
// --audio-lockstep (with --fixed-dt: the sound device is held to the frames,
// each frame letting exactly fixed-dt seconds of output through, so that a
// sound started in frame F begins at output frame start + F x fixed-dt x
// rate, rounded, where start is the stats' sound.lockstepStart; with SDL's
// disk driver and SDL_DISKAUDIODELAY=0 the run is not slowed to real time),
// --hash-every N (the stats gain the state digest of every N-th frame, from
// frame 0: two runs with the same seed, fixed step and input agree),
// --incident K[@S] (repeatable: starts random incident K, 0 .. 6, at the
// station on view, or a station in play, once S seconds of game time have
// passed; without @S as soon as a station is in play), --festival K[@S]
// (the same for festival K, 1 .. 4, as if the day had brought it),
// --no-draw (the same run without a window or a picture: the loading
// frames, the camera and every frame's simulation as drawn, so the digests
// agree with a drawn run; nothing is rendered or uploaded), --bot STRATEGY
// (passive, sensible or greedy: the autoplay player of app/Bot.h clicks
// through the game level), --bot-log PATH (its CSV line per day and
// station), --bot-days N (the run ends once N days have ended and the next
// has begun), --bot-script PATH (the bot's clicks written out as an --input
// script), --check-invariants (after every frame the game's invariants are
// checked; the first broken one ends the run with one line naming it and
// exit code 3; the stats gain the frame and resident memory at each new
// day). With none of them the game runs exactly as a player starts it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

class Bot;
class Engine;

// One line of an --input script. Frames count from 0, the first pass of the
// main loop.
struct ScriptedEvent {
    int64_t frame = 0;
    // A Click names what it clicks instead of where: when its frame comes,
    // it becomes a move onto the first match on view, the press a frame
    // later and the release the frame after, as the bot clicks.
    enum class Kind {
        Move,
        LeftDown,
        LeftUp,
        RightDown,
        Key,
        SysKey,
        Close,
        Quit,
        PadButton,
        PadStick,
        PadPlug,
        PadUnplug,
        Click,
        PixelMove,  // the pointer to a window pixel, mapped to the game as a real mouse's is
        Resize      // the window to a new client size, as the player drags its edge
    } kind = Kind::Move;
    // Game coordinates, for Move; the left stick, -1 .. 1, for PadStick;
    // window pixels for PixelMove; the client size for Resize.
    float x = 0, y = 0;
    uint32_t key = 0;    // virtual-key code, for Key and SysKey
    bool down = true;    // for Key and PadButton
    platform::PadButton button = platform::PadButton::A;  // for PadButton
    // For Click: what names the target, the name (an archetype's, a button
    // action with its data when not empty, or the archetype a build tile
    // makes) and the script's line, for the report of a miss.
    enum class Aim { Archetype, Action, Tile } aim = Aim::Archetype;
    std::string target, data;
    int line = 0;
};

// A click at (x, y) in game coordinates, as the bot and a scripted click by
// name make it: the pointer moves at `frame`, the button goes down a frame
// later and up the frame after.
std::array<ScriptedEvent, 3> clickEvents(int64_t frame, float x, float y);

// Parses an --input script. Blank lines and lines starting with '#' are
// skipped. Returns false on the first bad line, with `error` naming it.
bool parseInputScript(const std::string& text, std::vector<ScriptedEvent>& events, std::string& error);

class Automation {
public:
    // False with a message when the command line is malformed. `active` says
    // whether any flag was given.
    bool parse(int argc, char** argv, std::string& error);
    bool active() const { return active_; }

    void applyConfigOverrides(Engine& engine) const;
    // Posts this frame's scripted events, turning game coordinates into the
    // window pixels the cursor mapping turns back.
    void feedFrame(int64_t frame, Engine& engine);
    void afterDraw(int64_t frame, Engine& engine);
    void afterLoadingFrame(int loadingFrame, Engine& engine);
    bool frameLimitReached(int64_t framesRun) const { return frames >= 0 && framesRun >= frames; }
    bool audioTimeReached(const Engine& engine) const;
    // The end of a frame's work, before the next begins: the state digest
    // is taken here.
    void afterFrame(int64_t frame);
    bool writeStats(const Engine& engine) const;
    // The same summary at any moment, to `path`.
    bool writeStats(const Engine& engine, const std::string& path) const;
    // The game position of the last scripted move when the cursor is still
    // at its pixel, so that "move X Y" puts the mouse exactly at (X, Y).
    bool scriptedCursor(int pixelX, int pixelY, float& x, float& y) const;

    int64_t frames = -1;
    double fixedDt = -1.0;
    double audioSeconds = -1.0;
    bool audioLockstep = false;
    bool hasSeed = false;
    uint32_t seed = 0;
    std::string level;
    std::string inputPath;
    std::vector<std::pair<int64_t, std::string>> screenshots;
    // --stats-at FRAME PATH: the --stats summary as it stands after FRAME.
    std::vector<std::pair<int64_t, std::string>> statsAt;
    std::vector<std::pair<int64_t, std::string>> sounds;
    // --notice FRAME KIND SCENE: the news of an incident at a station scene, as if it had struck.
    struct ScriptedNotice {
        int64_t frame = 0;
        int kind = 0;
        std::string scene;
    };
    std::vector<ScriptedNotice> notices;
    struct Incident {
        int kind = 0;
        double at = 0.0;  // game seconds
        bool done = false;
    };
    std::vector<Incident> incidents;
    std::vector<Incident> festivals;  // kind: the festival
    // --loading-screenshot K PATH: the K-th frame of the loading screen.
    std::vector<std::pair<int64_t, std::string>> loadingScreenshots;
    std::string statsPath;
    int64_t hashEvery = -1;
    bool noDraw = false;
    // --window W H: a window of that client size, whatever the configuration
    // and the player's full-screen setting say; 0 when not given.
    int windowWidth = 0, windowHeight = 0;
    // --frame-times: each frame's wall time, start of the frame to the end of
    // its swap, in milliseconds, written with the stats.
    bool frameTimes = false;
    // --no-random-incidents: the random timer strikes nothing this run.
    bool noRandomIncidents = false;
    std::vector<float> frameMs;
    std::vector<std::pair<int64_t, uint64_t>> stateHashes;  // frame, digest
    std::vector<ScriptedEvent> events;

    std::string botStrategy;
    std::string botLogPath;
    std::string botScriptPath;
    int botDays = 0;
    bool checkInvariants = false;
    // The first broken invariant, empty while all hold.
    std::string brokenInvariant;
    int64_t invariantChecks = 0;
    struct DayMark {
        int day = 0;  // days played when the day began
        int64_t frame = 0;
        uint64_t residentBytes = 0;
        uint64_t musicBytes = 0;  // the sounds loaded on first play and kept (the period and festival music)
    };
    std::vector<DayMark> dayMarks;
    bool failed() const { return !brokenInvariant.empty(); }
    // Scripted clicks that found nothing on view to click; the run goes on
    // and exits as failed.
    int missedClicks() const { return missedClicks_; }
    // The bot's last day and its script, at the end of the run.
    void finish();
    Automation();
    ~Automation();

private:
    std::unique_ptr<Bot> bot_;
    std::vector<ScriptedEvent> botEvents_;  // what the bot clicked, for --bot-script
    // The --incident requests whose time has come.
    void startIncidents();
    void startFestivals();
    // Turns the Click at the head of the queue into the move, press and
    // release on its target, or reports the miss and drops it.
    void aimClick(int64_t frame);
    int missedClicks_ = 0;
    bool active_ = false;
    // --audio-lockstep: the output clock at frame 0; -1 before frame 0 or
    // once the device has stopped taking buffers.
    int64_t lockstepStart_ = -1;
    void holdSoundToFrame(int64_t frame, Engine& engine);
    std::size_t nextEvent_ = 0;
    // Posted events are dropped from the front of `events` once this many have gathered.
    static constexpr std::size_t kPostedKept = 4096;
    int lastPixelX_ = 0, lastPixelY_ = 0;
    bool moved_ = false;
    float lastGameX_ = 0, lastGameY_ = 0;
};
