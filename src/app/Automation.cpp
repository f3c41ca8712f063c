/*
 * Runs the game from command-line flags instead of a person. The flags are parsed once into
 * settings and timed lists: input events, sounds, notices, incidents, festivals, screenshots and
 * reports. For a given frame, feedFrame starts what is due and turns scripted and bot events into
 * platform messages, so they take the same path as real input; afterDraw then takes pictures, and
 * afterFrame hashes, reports and checks the game's state. The input events share one list sorted
 * by frame, with nextEvent_ marking the first one not yet posted; code that adds to the list must
 * keep the unposted part sorted. With lockstep audio, frame 0 fixes the sound clock's start and
 * later frames are measured from it. A JSON report gathers the results for tests to read.
 */
#include "app/Automation.h"

#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Bot.h"
#include "app/Engine.h"
#include "app/OnView.h"
#include "app/StateHash.h"
#include "app/Window.h"
#include "audio/SoundManager.h"
#include "core/Console.h"
#include "core/Files.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/Random.h"
#include "core/Reports.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "game/GameChecks.h"
#include "game/controller/GlobalGC.h"
#include "game/news/EventLog.h"
#include "game/incidents/Festivals.h"
#include "game/incidents/Incidents.h"
#include "graphics/FontComponent.h"
#include "graphics/GlContext.h"
#include "graphics/GraphicsClass.h"
#include "graphics/PngWriter.h"
#include "graphics/Sprite.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "ui/BoxCollider.h"
#include "ui/Picking.h"

namespace {
// Succeeds only when the whole string is a number: strtoll stops at the first character it can't
// use, so "12x" leaves end on the x and is refused. On failure out keeps its old value. Callers
// check the range themselves.
bool parseInt(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 0);  // decimal, or hex with 0x
    if (*end != '\0') return false;
    out = v;
    return true;
}

// As strict as parseInt about trailing characters. strtod also accepts words such as "inf" and
// "nan", which isfinite turns away, so later range tests need not think about them. Unlike
// parseInt, it may write to out even when it returns false.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

// The words of a "pad" line after its frame; null when they make an event.
const char* parsePadEvent(const std::vector<std::string>& w, ScriptedEvent& e) {
    // w still holds the whole line: w[0] is the frame, w[1] is "pad" and the pad's own words begin
    // at w[2]. Each test checks the size before it indexes, so a bare "10 pad" falls through to
    // the last test and gets the general message.
    if (w.size() == 3 && (w[2] == "plug" || w[2] == "unplug")) {
        e.kind = w[2] == "plug" ? ScriptedEvent::Kind::PadPlug : ScriptedEvent::Kind::PadUnplug;
        return nullptr;
    }
    if (w.size() >= 3 && w[2] == "axis") {
        double x, y;
        if (w.size() != 5 || !parseNumber(w[3], x) || !parseNumber(w[4], y) || std::fabs(x) > 1 || std::fabs(y) > 1)
            return "pad axis takes X Y, each -1 to 1";
        e.kind = ScriptedEvent::Kind::PadStick;
        e.x = float(x);
        e.y = float(y);
        return nullptr;
    }
    // The size test must stay first: it keeps w[2] and w[3] from being read on a short line.
    // padButtonNamed fills e.button as part of the test.
    if (w.size() != 4 || !platform::padButtonNamed(w[2], e.button) || (w[3] != "down" && w[3] != "up"))
        return "pad takes BUTTON down|up (a, b, start, leftshoulder, dpup, ...), axis X Y, plug or unplug";
    e.kind = ScriptedEvent::Kind::PadButton;
    e.down = w[3] == "down";
    return nullptr;
}
}  // namespace

// Adds the script's events to those already in out, so several scripts can be merged into one
// list. On failure error names the line and quotes it, and out is untouched.
bool parseInputScript(const std::string& text, std::vector<ScriptedEvent>& out, std::string& error) {
    // A refused script adds nothing: the events are kept aside until the
    // last line has been read.
    std::vector<ScriptedEvent> events = out;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // Blank lines and comments are skipped after lineNumber has been counted, so the numbers
        // in messages match those in the text. w.empty() has to be tested before w[0] is read.
        if (w.empty() || w[0][0] == '#') continue;
        // Returns false so that a caller can set the message and leave in one statement. It reads
        // lineNumber and line by reference, so it speaks of the line being parsed at that moment.
        auto fail = [&](const char* why) {
            error = "line " + std::to_string(lineNumber) + ": " + why + ": " + line;
            return false;
        };
        ScriptedEvent e;
        if (!parseInt(w[0], e.frame) || e.frame < 0) return fail("a frame number comes first");
        if (w.size() < 2) return fail("missing event");
        const std::string& kind = w[1];
        if (kind == "move") {
            double x, y;
            if (w.size() != 4 || !parseNumber(w[2], x) || !parseNumber(w[3], y)) return fail("move takes X Y");
            e.kind = ScriptedEvent::Kind::Move;
            e.x = float(x);
            e.y = float(y);
        } else if (kind == "pixel" || kind == "resize") {
            // The two events share their syntax but not their lower bound: pixel 0 is a valid
            // place for the pointer, while a window must be at least 1 wide and high. "pixel 0 0"
            // passes and "resize 0 600" is refused.
            int64_t x, y;
            const bool pixel = kind == "pixel";
            if (w.size() != 4 || !parseInt(w[2], x) || !parseInt(w[3], y) || x < (pixel ? 0 : 1) ||
                y < (pixel ? 0 : 1) || x > 16384 || y > 16384)
                return fail(pixel ? "pixel takes X Y, window pixels 0-16384" : "resize takes W H, 1-16384");
            e.kind = pixel ? ScriptedEvent::Kind::PixelMove : ScriptedEvent::Kind::Resize;
            e.x = float(x);
            e.y = float(y);
        } else if (kind == "ldown" || kind == "lup" || kind == "rdown" || kind == "close" || kind == "quit") {
            if (w.size() != 2) return fail("unexpected words after the event");
            e.kind = kind == "ldown"   ? ScriptedEvent::Kind::LeftDown
                     : kind == "lup"   ? ScriptedEvent::Kind::LeftUp
                     : kind == "rdown" ? ScriptedEvent::Kind::RightDown
                     : kind == "close" ? ScriptedEvent::Kind::Close
                                       : ScriptedEvent::Kind::Quit;
        } else if (kind == "key" || kind == "syskey") {
            int64_t code;
            if (w.size() < 3 || !parseInt(w[2], code) || code < 0 || code > 255) return fail("key takes a code 0-255");
            e.key = uint32_t(code);
            if (kind == "syskey") {
                // A key pressed with Alt held: "syskey 0x0D" is Alt+Enter.
                if (w.size() != 3) return fail("syskey takes only a code");
                e.kind = ScriptedEvent::Kind::SysKey;
            } else {
                if (w.size() != 4 || (w[3] != "down" && w[3] != "up")) return fail("key takes VK down|up");
                e.kind = ScriptedEvent::Kind::Key;
                e.down = w[3] == "down";
            }
        } else if (kind == "click") {
            // "click archetype NAME", "click action ACTION [DATA]" or "click tile SHOP".
            const std::string by = w.size() >= 3 ? w[2] : "";
            // With fewer than three words "by" is empty and matches none of the kinds; with three,
            // the size test refuses the line. Either way w[3] below is there to read.
            if (w.size() < 4 || (by != "archetype" && by != "action" && by != "tile"))
                return fail("click takes archetype NAME, action ACTION [DATA] or tile SHOP");
            // Only an action may carry a fifth word, its data. "5 click action buy 3" has five
            // words and passes, while "5 click tile buy 3" is refused.
            if (w.size() > (by == "action" ? 5u : 4u)) return fail("unexpected words after the click's target");
            e.kind = ScriptedEvent::Kind::Click;
            e.aim = by == "action" ? ScriptedEvent::Aim::Action
                    : by == "tile" ? ScriptedEvent::Aim::Tile
                                   : ScriptedEvent::Aim::Archetype;
            e.target = w[3];
            if (w.size() == 5) e.data = w[4];
            // Remembered for clicks because their target is looked up only when the frame comes; a
            // miss is then reported with the script line it came from.
            e.line = lineNumber;
        } else if (kind == "pad") {
            // A game controller: "pad a down", "pad axis 0.5 -1", "pad plug", "pad unplug".
            if (const char* why = parsePadEvent(w, e)) return fail(why);
        } else {
            return fail("unknown event");
        }
        events.push_back(e);
    }
    // Events run in frame order; lines of one frame keep their order.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
    out = std::move(events);
    return true;
}

namespace {
// A path of the command line names a file where its caller stands: the game
// may run from another folder (an installed game enters its own).
std::string callersPath(const char* path) {
    // Must run before the process changes folder, since absolute() works from the current one. The
    // error_code form doesn't throw; if the folder can't be found out, the path is used as it was
    // given.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? std::string(path) : absolute.string();
}
}  // namespace

// Reads the flags in a single pass, then checks the combinations once they are all known, so the
// order of flags on the command line doesn't matter. It stops at the first fault with a message in
// error; settings already stored by earlier flags stay set, so a false result should end the run.
bool Automation::parse(int argc, char** argv, std::string& error) {
    // Checks that count values follow the flag at i before argv is read. With argc 4 and "--window
    // 800 600" at i = 1, 1 + 2 is less than 4 and the call passes; without the 600, argc is 3 and
    // it fails.
    auto need = [&](int i, int count) {
        if (i + count < argc) return true;
        error = std::string(argv[i]) + " needs " + std::to_string(count) + " value(s)";
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        int64_t n;
        double d;
        if (flag == "--window") {
            if (!need(i, 2)) return false;
            int64_t h;
            // The error lines in this function use the comma operator: "return error = ..., false"
            // stores the message and then returns false. The flags with several values read them
            // at i + 1 and on, then step i past them, so that the loop doesn't take a value for a
            // flag.
            if (!parseInt(argv[i + 1], n) || !parseInt(argv[i + 2], h) || n < 1 || h < 1 || n > 16384 || h > 16384)
                return error = "--window takes W H, 1-16384 pixels", false;
            windowWidth = int(n);
            windowHeight = int(h);
            i += 2;
        } else if (flag == "--frames") {
            if (!need(i, 1)) return false;
            if (!parseInt(argv[++i], n) || n < 0) return error = "--frames takes a whole number", false;
            frames = n;
        } else if (flag == "--fixed-dt") {
            if (!need(i, 1)) return false;
            if (!parseNumber(argv[++i], d) || d < 0) return error = "--fixed-dt takes seconds", false;
            fixedDt = d;
        } else if (flag == "--seed") {
            if (!need(i, 1)) return false;
            // The upper bound keeps the cast to uint32_t from dropping bits. hasSeed is kept apart
            // from the value because 0 is a seed like the others.
            if (!parseInt(argv[++i], n) || n < 0 || n > 0xFFFFFFFFLL)
                return error = "--seed takes 0..4294967295", false;
            hasSeed = true;
            seed = uint32_t(n);
        } else if (flag == "--level") {
            if (!need(i, 1)) return false;
            level = argv[++i];
        } else if (flag == "--input") {
            if (!need(i, 1)) return false;
            inputPath = argv[++i];
            std::string text;
            files::ReadError unread;
            // The script is read here and now, while the caller's folder is still the current one,
            // so its path isn't made absolute as the output paths are. Repeating --input merges
            // the scripts, because parseInputScript adds to events.
            if (!files::readWhole(inputPath, text, &unread))
                return error = "--input: cannot read " + inputPath + ": " + unread.reason, false;
            std::string why;
            if (!parseInputScript(text, events, why)) return error = "--input " + inputPath + ": " + why, false;
            platform::setScriptedPointer(true);
        } else if (flag == "--screenshot") {
            if (!need(i, 2)) return false;
            if (!parseInt(argv[i + 1], n) || n < 0) return error = "--screenshot takes FRAME PATH", false;
            screenshots.emplace_back(n, callersPath(argv[i + 2]));
            i += 2;
        } else if (flag == "--stats-at") {
            if (!need(i, 2)) return false;
            if (!parseInt(argv[i + 1], n) || n < 0) return error = "--stats-at takes FRAME PATH", false;
            statsAt.emplace_back(n, callersPath(argv[i + 2]));
            i += 2;
        } else if (flag == "--notice") {
            if (!need(i, 3)) return false;
            int64_t kind;
            if (!parseInt(argv[i + 1], n) || n < 0 || !parseInt(argv[i + 2], kind) || kind < 0 || kind > 10)
                return error = "--notice takes FRAME KIND (0..10) SCENE", false;
            notices.push_back({n, int(kind), argv[i + 3]});
            i += 3;
        } else if (flag == "--sound") {
            if (!need(i, 2)) return false;
            if (!parseInt(argv[i + 1], n) || n < 0) return error = "--sound takes FRAME NAME", false;
            sounds.emplace_back(n, argv[i + 2]);
            i += 2;
        } else if (flag == "--no-random-incidents") {
            noRandomIncidents = true;
        } else if (flag == "--incident") {
            if (!need(i, 1)) return false;
            const std::string value = argv[++i];
            const std::size_t at = value.find('@');
            Incident incident;
            if (!parseInt(value.substr(0, at), n) || n < 0 || n > 6 ||
                (at != std::string::npos && (!parseNumber(value.substr(at + 1), incident.at) || incident.at < 0)))
                return error = "--incident takes KIND (0..6) or KIND@SECONDS", false;
            incident.kind = int(n);
            incidents.push_back(incident);
        } else if (flag == "--festival") {
            if (!need(i, 1)) return false;
            const std::string value = argv[++i];
            const std::size_t at = value.find('@');
            Incident festival;
            if (!parseInt(value.substr(0, at), n) || n < 1 || n > 4 ||
                (at != std::string::npos && (!parseNumber(value.substr(at + 1), festival.at) || festival.at < 0)))
                return error = "--festival takes KIND (1..4) or KIND@SECONDS", false;
            festival.kind = int(n);
            festivals.push_back(festival);
        } else if (flag == "--audio-seconds") {
            if (!need(i, 1)) return false;
            if (!parseNumber(argv[++i], d) || d < 0) return error = "--audio-seconds takes seconds", false;
            audioSeconds = d;
        } else if (flag == "--audio-lockstep") {
            audioLockstep = true;
        } else if (flag == "--loading-screenshot") {
            if (!need(i, 2)) return false;
            if (!parseInt(argv[i + 1], n) || n < 0) return error = "--loading-screenshot takes K PATH", false;
            loadingScreenshots.emplace_back(n, callersPath(argv[i + 2]));
            i += 2;
        } else if (flag == "--hash-every") {
            if (!need(i, 1)) return false;
            if (!parseInt(argv[++i], n) || n < 1) return error = "--hash-every takes a number of frames", false;
            hashEvery = n;
        } else if (flag == "--stats") {
            if (!need(i, 1)) return false;
            statsPath = callersPath(argv[++i]);
        } else if (flag == "--no-draw") {
            noDraw = true;
        } else if (flag == "--bot") {
            if (!need(i, 1)) return false;
            Bot::Strategy strategy;
            botStrategy = argv[++i];
            // Parsed here only to refuse a bad name at once. The bot itself is built after the
            // loop, because its log, its days and the seed may come from later flags.
            if (!Bot::parseStrategy(botStrategy, strategy))
                return error = "--bot takes passive, sensible or greedy", false;
        } else if (flag == "--bot-log") {
            if (!need(i, 1)) return false;
            botLogPath = callersPath(argv[++i]);
        } else if (flag == "--bot-script") {
            if (!need(i, 1)) return false;
            botScriptPath = callersPath(argv[++i]);
        } else if (flag == "--bot-days") {
            if (!need(i, 1)) return false;
            if (!parseInt(argv[++i], n) || n < 1 || n > 100000)
                return error = "--bot-days takes a number of days", false;
            botDays = int(n);
        } else if (flag == "--check-invariants") {
            checkInvariants = true;
        } else if (flag == "--frame-times") {
            frameTimes = true;
        } else {
            error = "unknown flag " + flag;
            return false;
        }
        // Reached when a flag and its values were accepted, so a run without flags leaves active_
        // as it was.
        active_ = true;
    }
    // Lockstep works out each frame's place in the sound from fixedDt, so the step has to be known
    // and above zero; otherwise the sound's target would never move on from its start.
    if (audioLockstep && fixedDt <= 0) return error = "--audio-lockstep goes with a --fixed-dt above 0", false;
    if (noDraw && (!screenshots.empty() || !loadingScreenshots.empty()))
        return error = "--screenshot and --loading-screenshot need the picture that --no-draw leaves out", false;
    if ((!botLogPath.empty() || !botScriptPath.empty() || botDays > 0) && botStrategy.empty())
        return error = "--bot-log, --bot-script and --bot-days go with --bot", false;
    if (!botStrategy.empty()) {
        // The name passed this same parse in the loop, so the result isn't tested again; Passive
        // is only a starting value.
        Bot::Strategy strategy = Bot::Strategy::Passive;
        Bot::parseStrategy(botStrategy, strategy);
        bot_ = std::make_unique<Bot>(strategy, botLogPath, botDays, hasSeed ? std::to_string(seed) : "");
    }
    if (hasSeed) seedRandom(seed);
    return true;
}

// Here, where the bot is a whole type.
Automation::Automation() = default;
Automation::~Automation() = default;

// Ends the bot's run and, if asked, writes its events in the format parseInputScript reads, so the
// run can be replayed with --input. They are written in the order the bot gave them; the parser
// sorts them by frame when it reads them back.
void Automation::finish() {
    if (!bot_) return;
    bot_->finish();
    if (botScriptPath.empty()) return;
    std::ofstream out(botScriptPath, std::ios::binary | std::ios::trunc);
    out << "# the clicks of --bot " << botStrategy << "\n";
    for (const ScriptedEvent& e : botEvents_) {
        out << e.frame << ' ';
        switch (e.kind) {
            case ScriptedEvent::Kind::Move:
                out << "move " << e.x << ' ' << e.y;
                break;
            case ScriptedEvent::Kind::LeftDown:
                out << "ldown";
                break;
            case ScriptedEvent::Kind::LeftUp:
                out << "lup";
                break;
            case ScriptedEvent::Kind::RightDown:
                out << "rdown";
                break;
            case ScriptedEvent::Kind::Quit:
                out << "quit";
                break;
            // Kinds without a case here leave a frame number followed by "# not scripted". The
            // parser skips a line only when its first word starts with #, so a replay would refuse
            // such a line. A new kind of bot event needs its own case above.
            default:
                out << "# not scripted";
                break;
        }
        out << '\n';
    }
    if (!out) console::line("--bot-script: could not write ", botScriptPath);
}

// Puts the command line's choices over the engine's settings. A width above 0 stands for both
// sizes, because --window sets the two together. Random incidents are switched in either case, on
// as well as off.
void Automation::applyConfigOverrides(Engine& engine) const {
    if (!level.empty()) engine.defaultLevelName = level;
    if (windowWidth > 0) {
        engine.screenWidth = windowWidth;
        engine.screenHeight = windowHeight;
    }
    incidents::setRandomIncidents(!noRandomIncidents);
}

// Tries each waiting incident once the game clock has reached its time. One that finds no station
// in play stays waiting and is tried again on the next frame; a start or another refusal settles
// it for good.
void Automation::startIncidents() {
    const double now = gameNow();
    for (Incident& incident : incidents) {
        if (incident.done || now < incident.at) continue;
        std::string why;
        // The reason is compared as text just below, so its wording must match what
        // triggerForAutomation gives. If the two drifted apart, an incident due before a station
        // exists would be given up at its first try.
        if (incidents::triggerForAutomation(incident.kind, why)) {
            incident.done = true;
            console::line("--incident ", incident.kind, ": started at ", now, " s");
        } else if (why != "no station in play") {
            // Tried once its time came; a station busy with another incident
            // refuses it, as it would refuse a random one.
            incident.done = true;
            console::line("--incident ", incident.kind, ": not started (", why, ")");
        }
    }
}

void Automation::startFestivals() {
    const double now = gameNow();
    for (Incident& festival : festivals) {
        if (festival.done || now < festival.at) continue;
        // Marked before the attempt, so a festival gets one try whether or not it starts. This
        // differs from incidents, which may wait for a station.
        festival.done = true;
        if (!festivals::start(GlobalGC::instance(), festival.kind))
            console::line("--festival ", festival.kind, ": not started");
    }
}

// Call once per frame, with frames counting up from 0. The order inside matters: the sound is held
// before anything plays, and the bot adds its events before the posting loop, so that those meant
// for this frame still go out in it.
void Automation::feedFrame(int64_t frame, Engine& engine) {
    using platform::MessageKind;
    if (frame == 0 && audioLockstep && engine.sound) holdSoundToFrame(0, engine);
    startIncidents();
    startFestivals();
    // The events already posted are done with: a long bot run would
    // otherwise hold every click it ever made.
    if (nextEvent_ >= kPostedKept) {
        events.erase(events.begin(), events.begin() + std::ptrdiff_t(nextEvent_));
        nextEvent_ = 0;
    }
    if (bot_) {
        // The bot's clicks join the scripted events of this frame and the
        // next ones, and take their road.
        const std::size_t before = events.size();
        bot_->step(frame, events);
        if (events.size() != before) {
            // Kept only for the script that asks for them.
            if (!botScriptPath.empty())
                botEvents_.insert(botEvents_.end(), events.begin() + std::ptrdiff_t(before), events.end());
            // Sorting starts at nextEvent_ so that events already posted stay in front of it.
            // Being stable, the sort places the bot's events after scripted ones of the same
            // frame.
            std::stable_sort(events.begin() + std::ptrdiff_t(nextEvent_), events.end(),
                             [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
        }
    }
    for (const auto& [soundFrame, name] : sounds)
        if (soundFrame == frame && engine.sound) engine.sound->playSound(name, SoundGroup::Interface);
    for (const ScriptedNotice& n : notices)
        if (n.frame == frame) eventlog::postAsIfStruck(n.kind, n.scene);
    // Uses <= and not ==, so an event whose frame has already gone by is posted late instead of
    // blocking those behind it.
    while (nextEvent_ < events.size() && events[nextEvent_].frame <= frame) {
        // aimClick either puts a Move in this slot or steps past it, so going round again makes
        // progress. It may also grow the vector, which is why the reference e is taken only after
        // this branch.
        if (events[nextEvent_].kind == ScriptedEvent::Kind::Click) {
            aimClick(frame);
            continue;
        }
        const ScriptedEvent& e = events[nextEvent_++];
        platform::Message m;
        switch (e.kind) {
            case ScriptedEvent::Kind::Move: {
                // Game position back to window pixels through the home view:
                // the inverse of GraphicsClass::screenToWorld.
                GlContext::Viewport v = GlContext::fitFor(engine.screenWidth, engine.screenHeight);
                // The context's own viewport is preferred, since that is what is drawn into; the
                // size computed from the engine's screen settings serves when there is no window
                // or context.
                if (engine.window && engine.window->context()) v = engine.window->context()->viewport();
                const Vec3 home = engine.graphics ? engine.graphics->homePosition() : Vec3{0, 0, -100};
                // nx and ny run from -1 to 1 across the view; y changes sign because window pixels
                // count downwards. With a 1280x720 viewport at 0,0, the home position gives pixel
                // 640,360, and a point kHalfWidth to its right gives x = 1280.
                float nx = (e.x - home.x) / GraphicsClass::kHalfWidth,
                      ny = -(e.y - home.y) / GraphicsClass::kHalfHeight;
                lastPixelX_ = int(std::lround(v.x + (nx + 1.0f) * float(v.width) / 2.0f));
                lastPixelY_ = int(std::lround(v.top + (ny + 1.0f) * float(v.height) / 2.0f));
                // Rounding to whole pixels loses part of the position, so the exact game position
                // is kept beside the pixel. scriptedCursor hands it back as long as the pointer
                // stays on that pixel.
                moved_ = true;
                lastGameX_ = e.x;
                lastGameY_ = e.y;
                m = {MessageKind::MouseMove, 0, platform::packPoint(lastPixelX_, lastPixelY_)};
                break;
            }
            case ScriptedEvent::Kind::PixelMove:
                // No game position to fall back on: the window's own mapping
                // places it, as it places a real mouse.
                lastPixelX_ = int(e.x);
                lastPixelY_ = int(e.y);
                moved_ = false;
                m = {MessageKind::MouseMove, 0, platform::packPoint(lastPixelX_, lastPixelY_)};
                break;
            case ScriptedEvent::Kind::Resize: {
                // The real window takes the size; its new size comes back
                // as the platform's message, as a drag of its edge does.
                if (!engine.window) continue;
                platform::NativeWindow& native = engine.window->native();
                const platform::Rect at = native.windowRect();
                native.moveResize(at.left, at.top, int(e.x), int(e.y));
                continue;
            }
            // Presses and releases carry no position of their own: they go to the pixel of the
            // last move, so a script has to move the pointer first.
            case ScriptedEvent::Kind::LeftDown:
                m = {MessageKind::LButtonDown, 0, platform::packPoint(lastPixelX_, lastPixelY_)};
                break;
            case ScriptedEvent::Kind::LeftUp:
                m = {MessageKind::LButtonUp, 0, platform::packPoint(lastPixelX_, lastPixelY_)};
                break;
            case ScriptedEvent::Kind::RightDown:
                m = {MessageKind::RButtonDown, 0, platform::packPoint(lastPixelX_, lastPixelY_)};
                break;
            case ScriptedEvent::Kind::Key:
                m = {e.down ? MessageKind::KeyDown : MessageKind::KeyUp, e.key, 0};
                break;
            case ScriptedEvent::Kind::SysKey:
                m = {MessageKind::SysKeyDown, e.key, platform::kAltDownBit};
                break;
            case ScriptedEvent::Kind::Close:
                m = {MessageKind::Close, 0, 0};
                break;
            case ScriptedEvent::Kind::Quit:
            case ScriptedEvent::Kind::Click:  // aimed above, never posted
                m = {MessageKind::Quit, 0, 0};
                break;
            case ScriptedEvent::Kind::PadButton:
                m = {e.down ? MessageKind::PadButtonDown : MessageKind::PadButtonUp, uint32_t(e.button), 0};
                break;
            case ScriptedEvent::Kind::PadStick:
                // Both axes, as SDL reports a stick: one message each.
                platform::postMessage({MessageKind::PadAxis, uint32_t(platform::PadAxis::LeftX),
                                       int64_t(std::lround(e.x * 32767.0f))});
                m = {MessageKind::PadAxis, uint32_t(platform::PadAxis::LeftY), int64_t(std::lround(e.y * 32767.0f))};
                break;
            case ScriptedEvent::Kind::PadPlug:
            case ScriptedEvent::Kind::PadUnplug:
                m = {e.kind == ScriptedEvent::Kind::PadPlug ? MessageKind::PadAdded : MessageKind::PadRemoved, 0, 0};
                break;
        }
        platform::postMessage(m);
    }
}

// Turns the Click at nextEvent_ into a move, a press and a release aimed at where the target
// stands now. The target is looked up at this moment because its place isn't known when the script
// is read. Must be called with a Click at nextEvent_.
void Automation::aimClick(int64_t frame) {
    const ScriptedEvent click = events[nextEvent_];
    using Aim = ScriptedEvent::Aim;
    Entity* target = click.aim == Aim::Action ? buttonOnView(click.target, click.data)
                     : click.aim == Aim::Tile ? buildTileOnView(click.target)
                                              : archetypeOnView(click.target);
    if (!target) {
        // Stepping past the click is what lets feedFrame's loop go on. A miss doesn't stop the
        // run; it is logged and counted, and the count ends up in the report.
        ++nextEvent_;
        std::string what = click.aim == Aim::Action ? "no button of action \"" + click.target + "\""
                           : click.aim == Aim::Tile ? "no build tile for \"" + click.target + "\""
                                                    : "no \"" + click.target + "\"";
        if (!click.data.empty()) what += " with data \"" + click.data + "\"";
        console::line("--input line ", click.line, ": ", what, " is on view at frame ", frame, "; nothing clicked");
        ++missedClicks_;
        return;
    }
    // The click's own frame moves the pointer; the press and the release
    // follow in the next two, after what the script already has for them.
    const Vec4& at = target->get<Transform>().trans;
    const auto [move, down, up] = clickEvents(frame, at.x, at.y);
    // The move takes the click's own slot, so the caller posts it next, in this same frame. A
    // click handled in frame 100 presses in 101 and releases in 102.
    events[nextEvent_] = move;
    events.push_back(down);
    events.push_back(up);
    // Starts one past the move, which must stay at nextEvent_. The rest was already sorted, so
    // only the press and release find new places, behind events the list already had for those
    // frames.
    std::stable_sort(events.begin() + std::ptrdiff_t(nextEvent_) + 1, events.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
}

// Gives the three parts of a click one frame apart, so the game sees the pointer arrive before the
// button goes down and sees it held before it comes up. Press and release are copies of the move,
// but feedFrame posts them at the pointer's last pixel and doesn't read their x and y.
std::array<ScriptedEvent, 3> clickEvents(int64_t frame, float x, float y) {
    ScriptedEvent move;
    move.frame = frame;
    move.kind = ScriptedEvent::Kind::Move;
    move.x = x;
    move.y = y;
    ScriptedEvent down = move, up = move;
    down.frame = frame + 1;
    down.kind = ScriptedEvent::Kind::LeftDown;
    up.frame = frame + 2;
    up.kind = ScriptedEvent::Kind::LeftUp;
    return {move, down, up};
}

namespace {
// Reads the process's resident memory from Linux's status file, where a line such as "VmRSS: 5000
// kB" gives 5000 * 1024 = 5120000 bytes. strtoull skips the blanks after the colon and stops at
// the unit. Gives 0 when the file or the line isn't there.
uint64_t residentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
    return 0;
}
}  // namespace

// Lets the sound output run up to the start of the given frame and waits until it gets there.
// Frame 0 must come first: it stops the output and notes the clock that later frames are counted
// from. engine.sound must not be null, so callers test it.
void Automation::holdSoundToFrame(int64_t frame, Engine& engine) {
    mixer::System& system = engine.sound->system();
    if (frame == 0) {
        // Held where it stands: frame 0's sounds start at this clock.
        uint64_t clock = 0;
        if (system.holdOutputAt(0) != mixer::Result::Ok || system.getDSPClock(clock) != mixer::Result::Ok) {
            console::line("--audio-lockstep: no audio device to hold; the sound is not in step with the frames");
            // Switching the flag off keeps afterFrame from calling again; the run goes on with
            // sound that isn't tied to the frames.
            audioLockstep = false;
            return;
        }
        lockstepStart_ = int64_t(clock);
        return;
    }
    // A negative start means no hold is in force, either because none was set up or because the
    // device gave up during the run.
    if (lockstepStart_ < 0) return;
    int rate = 0;
    system.getSoftwareFormat(rate);
    // Counted from frame 0 each time, so that rounding never adds up.
    const uint64_t target = uint64_t(lockstepStart_) + uint64_t(std::llround(double(frame) * fixedDt * double(rate)));
    // The hold is moved forward before the wait; with the output still held at the old mark, the
    // clock could not reach the new one.
    system.holdOutputAt(target);
    if (system.waitForClock(target, 10.0) != mixer::Result::Ok) {
        console::line("--audio-lockstep: the sound device stopped taking buffers at frame ", frame,
                      "; the sound runs free from here");
        // Lifts the hold so the sound isn't left stuck at this frame's mark. The negative start
        // then makes later calls return early.
        system.holdOutputAt(mixer::System::kNoHold);
        lockstepStart_ = -1;
    }
}

// Closes a frame: moves the sound on, records the state hash, writes the reports due, then checks
// the game's rules. Hashing precedes the reports, so a report for frame 60 includes that frame's
// hash, while the invariant check of frame 60 isn't in it yet.
void Automation::afterFrame(int64_t frame) {
    // The output up to the next frame's start, before that frame plays anything.
    if (audioLockstep && Engine::instance().sound) holdSoundToFrame(frame + 1, Engine::instance());
    // Frame 0 divides evenly too, so with --hash-every 100 the hashes are those of frames 0, 100,
    // 200 and so on.
    if (hashEvery > 0 && frame % hashEvery == 0) stateHashes.emplace_back(frame, stateHash());
    for (const auto& [at, path] : statsAt)
        if (at == frame) writeStats(Engine::instance(), path);
    // Once a rule is broken there are no further checks, so the report keeps the first failure and
    // not one that followed from it. Levels other than the game itself aren't checked or counted.
    if (!checkInvariants || failed()) return;
    const Level* level = Levels::instance().currentLevel;
    if (!level || level->name() != levelnames::kGame) return;
    ++invariantChecks;
    const GlobalGC& gc = GlobalGC::instance();
    // Adds one mark when the day number differs from the last mark's, so memory can be compared
    // from day to day over a long run. daysPlayed counts from 0, while messages and the report
    // show it plus 1.
    if (dayMarks.empty() || dayMarks.back().day != gc.daysPlayed) {
        uint64_t onDemand = 0;
        if (SoundManager* sound = Engine::instance().sound) sound->system().heldBytes(&onDemand);
        dayMarks.push_back({gc.daysPlayed, frame, residentBytes(), onDemand});
    }
    brokenInvariant = gamechecks::firstBroken();
    if (failed()) {
        console::line("invariant broken at frame ", frame, ", day ", gc.daysPlayed + 1, ": ", brokenInvariant);
        // Ends the run by the same Quit message a script would send, instead of stopping in the
        // middle of a frame.
        platform::postMessage({platform::MessageKind::Quit, 0, 0});
    }
}

// Gives back the exact game position of the last scripted move when the pointer is still on the
// pixel that move produced. After a "pixel" event, or on another pixel, it returns false with x
// and y untouched, and the caller has to map the pixel itself.
bool Automation::scriptedCursor(int pixelX, int pixelY, float& x, float& y) const {
    if (!moved_ || pixelX != lastPixelX_ || pixelY != lastPixelY_) return false;
    x = lastGameX_;
    y = lastGameY_;
    return true;
}

// Tells whether the mixer's clock has reached --audio-seconds: 2.5 s at 48000 Hz needs 120000
// samples. When there is nothing to wait for, because no time was asked, there is no sound or the
// rate is unknown, the answer is true, so a run isn't held up.
bool Automation::audioTimeReached(const Engine& engine) const {
    if (audioSeconds < 0 || !engine.sound) return true;
    int rate = 0;
    uint64_t clock = 0;
    if (engine.sound->system().getSoftwareFormat(rate) != mixer::Result::Ok) return true;
    engine.sound->system().getDSPClock(clock);
    return double(clock) >= audioSeconds * double(rate);
}

void Automation::afterDraw(int64_t frame, Engine& engine) {
    for (const auto& [shotFrame, path] : screenshots) {
        // The search goes on after a match, so one frame can be saved under several paths. A
        // failed picture is only logged. engine.window must exist when a shot is due, as it isn't
        // tested here.
        if (shotFrame != frame) continue;
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        if (!engine.window->native().readPixels(rgba, width, height) || !writePng(path, rgba, width, height))
            console::line("screenshot: could not write ", path);
    }
}

// Works like afterDraw, but goes by the count of loading frames, which is separate from the game's
// frame numbers; hence the separate list.
void Automation::afterLoadingFrame(int loadingFrame, Engine& engine) {
    for (const auto& [shotFrame, path] : loadingScreenshots) {
        if (shotFrame != loadingFrame) continue;
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        if (!engine.window->native().readPixels(rgba, width, height) || !writePng(path, rgba, width, height))
            console::line("screenshot: could not write ", path);
    }
}

namespace {
// A scene counts only if it belongs to the given level and is both active and visible. A null
// scene gives false, so sprites and fonts without one are left out by the callers.
bool drawn(const Scene* scene, const Level& level) {
    return scene && scene->level == &level && scene->active && scene->visible;
}

// What the player sees at the end of a run: every visible picture of the
// scenes being drawn, where it stands and how it is tinted, and every text
// shown with it. Functional tests read the screen through these.
Json::Value shownPictures(const Level& level) {
    Json::Value list(Json::arrayValue);
    for (const Sprite* sprite : Sprite::all()) {
        if (!sprite->visible || !drawn(sprite->scene(), level)) continue;
        Placement p;
        // Asks the sprite for the placement it is drawn with, so the report gives what is on
        // screen and not only the stored transform.
        sprite->placementForDraw(p);
        Json::Value v;
        v["picture"] = sprite->currAnimation;
        v["layer"] = sprite->layerName;
        v["scene"] = sprite->scene()->name;
        v["x"] = p.x;
        v["y"] = p.y;
        v["sx"] = p.sx;
        v["sy"] = p.sy;
        v["colour"] = json::colourValue(sprite->colour);
        list.append(v);
    }
    return list;
}

Json::Value shownTexts(const Level& level) {
    Json::Value list(Json::arrayValue);
    for (const FontComponent* font : FontComponent::all()) {
        if (!drawn(font->scene(), level)) continue;
        for (const TextDetails& record : font->records) {
            // One font component holds many records; those switched off or without text show
            // nothing and are left out.
            if (!record.isactive || record.text.empty()) continue;
            Json::Value v;
            v["text"] = record.text;
            v["nameid"] = record.nameid;
            v["layer"] = record.layer;
            v["offsetX"] = record.offset.x;
            list.append(v);
        }
    }
    return list;
}
}  // namespace

namespace {
// What the process holds at exit and held at its peak (from the kernel's
// own figures, where it gives them), and the game's large holdings.
Json::Value memoryReport(const Engine& engine) {
    Json::Value m(Json::objectValue);
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        auto kibibytes = [&](const char* key, const char* name) {
            // Each status line is tried against every key, and at most one fits. A figure the
            // kernel doesn't give is missing from the report instead of standing as 0. The kernel
            // counts in kB, hence the 1024.
            if (line.rfind(key, 0) == 0)
                m[name] = Json::UInt64(std::strtoull(line.c_str() + std::strlen(key), nullptr, 10) * 1024);
        };
        kibibytes("VmHWM:", "peakResidentBytes");
        kibibytes("VmRSS:", "residentBytes");
        // Of what is resident: anonymous memory (the heap, the software
        // renderer's textures and buffers), pages of mapped files (the
        // libraries) and shared memory (the window's image).
        kibibytes("RssAnon:", "anonymousBytes");
        kibibytes("RssFile:", "fileBytes");
        kibibytes("RssShmem:", "sharedBytes");
    }
    // The C heap of every thread: in use, and freed but still held.
    const struct mallinfo2 heap = mallinfo2();
    // malloc maps large blocks directly and counts them apart in hblkhd, so both figures are
    // needed for the memory in use.
    m["heapInUseBytes"] = Json::UInt64(heap.uordblks + heap.hblkhd);
    m["heapFreeBytes"] = Json::UInt64(heap.fordblks);
    if (engine.graphics) m["textureBytes"] = Json::UInt64(engine.graphics->textureBytes());
    if (engine.sound) {
        uint64_t onDemand = 0;
        m["soundBytes"] = Json::UInt64(engine.sound->system().heldBytes(&onDemand));
        m["soundOnDemandBytes"] = Json::UInt64(onDemand);
    }
    return m;
}
}  // namespace

// With no --stats path there is nothing to write, and that counts as success.
bool Automation::writeStats(const Engine& engine) const { return statsPath.empty() || writeStats(engine, statsPath); }

// Builds the report from the state at this moment, so it can be called during a run as well as at
// its end. Parts of the engine that don't exist are left out of the JSON rather than filled with
// zeros, so a reader has to expect missing keys. False means the file could not be written.
bool Automation::writeStats(const Engine& engine, const std::string& path) const {
    Json::Value s(Json::objectValue);
    s["frames"] = Json::Int64(engine.frameCount);
    if (engine.graphics) {
        s["loadingFrames"] = engine.graphics->loadingFramesDrawn();
        s["textures"] = Json::UInt64(engine.graphics->textures().size());
        s["drawCalls"] = engine.graphics->drawCallsLastFrame();
        s["spritesDrawn"] = engine.graphics->spritesLastFrame();
        const Vec3& at = engine.graphics->camera().position;
        Json::Value camera;
        camera["x"] = at.x;
        camera["y"] = at.y;
        camera["z"] = at.z;
        camera["zoomedIn"] = engine.graphics->zoomedIn();
        camera["transition"] = engine.graphics->transition();
        s["camera"] = camera;
    }
    // Whether the cursor can click.
    if (const BoxCollider* cursor = ui::mouseCollider()) s["cursorActive"] = cursor->isactive_;
    // Where the cursor stands, in game units, and the controllers plugged in.
    s["cursor"]["x"] = ui::cursorPosition().x;
    s["cursor"]["y"] = ui::cursorPosition().y;
    s["controllers"] = platform::padsConnected();
    // What the cursor shows: the arrow, its press, or a tool such as the extinguisher.
    if (Entity* cursor = ui::mouse(); cursor && cursor->has<Sprite>())
        s["cursorPicture"] = cursor->get<Sprite>().currAnimation;
    if (engine.timer) {
        s["realSeconds"] = engine.timer->realTime;
        s["gameSeconds"] = engine.timer->gameTime;
        s["gameSpeed"] = engine.timer->gameSpeed;
    }
    Json::Value levels(Json::arrayValue);
    for (const std::string& name : Levels::instance().levelsSeen) levels.append(name);
    s["levels"] = levels;
    s["fullScreen"] = engine.fullScreen;
    if (engine.window && engine.window->context()) {
        const GlContext::Viewport& v = engine.window->context()->viewport();
        Json::Value viewport;
        viewport["x"] = v.x;
        viewport["y"] = v.y;
        viewport["width"] = v.width;
        viewport["height"] = v.height;
        s["viewport"] = viewport;
        platform::Rect client = engine.window->native().clientRect();
        s["window"]["width"] = client.width();
        s["window"]["height"] = client.height();
        s["screen"]["width"] = engine.window->screenSize().width;
        s["screen"]["height"] = engine.window->screenSize().height;
    }
    if (Levels::instance().currentLevel) {
        s["currentLevel"] = Levels::instance().currentLevel->name();
        s["paused"] = Levels::instance().currentLevel->paused();
        Json::Value scenes(Json::arrayValue);
        for (Scene& scene : Levels::instance().currentLevel->scenes()) {
            Json::Value sc;
            sc["name"] = scene.name;
            sc["active"] = scene.active;
            sc["visible"] = scene.visible;
            sc["entities"] = Json::UInt64(scene.entities.size());
            Json::Value kinds(Json::objectValue);
            for (Entity& e : scene.entities) {
                const std::string& kind = e.info().archetypeName;
                // Counts entities by archetype: get gives 0 for a name not seen before, so the
                // first one sets 1 and the next makes it 2.
                kinds[kind] = kinds.get(kind, 0).asInt() + 1;
            }
            sc["archetypes"] = kinds;
            scenes.append(sc);
        }
        s["scenes"] = scenes;
        s["shown"] = shownPictures(*Levels::instance().currentLevel);
        s["texts"] = shownTexts(*Levels::instance().currentLevel);
    }
    if (engine.sound) {
        const mixer::System& system = engine.sound->system();
        Json::Value sound;
        sound["loaded"] = Json::UInt64(engine.sound->soundCount());
        sound["files"] = Json::UInt64(engine.sound->fileNames().size());
        sound["device"] = system.deviceOpen();
        int rate = 0;
        uint64_t clock = 0;
        system.getSoftwareFormat(rate);
        system.getDSPClock(clock);
        sound["sampleRate"] = rate;
        sound["dspClock"] = Json::UInt64(clock);
        // Present only while lockstep is in force. Together with dspClock it lets a reader tell
        // how far the sound has run since frame 0.
        if (lockstepStart_ >= 0) sound["lockstepStart"] = Json::Int64(lockstepStart_);
        sound["playingChannels"] = system.playingChannels();
        sound["musicVolume"] = engine.sound->musicVolume();
        sound["effectVolume"] = engine.sound->effectVolume();
        // What stands paused: "Music" and the groups by name.
        Json::Value paused(Json::arrayValue);
        if (engine.sound->musicPaused()) paused.append("Music");
        for (int g = 0; g < kSoundGroupCount; ++g)
            if (engine.sound->groupPaused(SoundGroup(g))) paused.append(soundGroupName(SoundGroup(g)));
        sound["paused"] = paused;
        s["sound"] = sound;
    }
    s["memory"] = memoryReport(engine);
    if (frameTimes) {
        Json::Value list(Json::arrayValue);
        for (float ms : frameMs) list.append(double(ms));
        s["frameMs"] = list;
    }
    if (hashEvery > 0) {
        s["hashEvery"] = Json::Int64(hashEvery);
        Json::Value hashes(Json::arrayValue);
        for (const auto& [frame, hash] : stateHashes) {
            Json::Value h;
            h["frame"] = Json::Int64(frame);
            h["hash"] = hashText(hash);
            hashes.append(h);
        }
        s["stateHashes"] = hashes;
    }
    // Written even when it is 0, so a test can tell that no scripted click missed its target.
    s["missedClicks"] = missedClicks_;
    if (checkInvariants) {
        Json::Value c;
        c["checks"] = Json::Int64(invariantChecks);
        c["broken"] = brokenInvariant;
        Json::Value days(Json::arrayValue);
        for (const DayMark& d : dayMarks) {
            Json::Value v;
            v["day"] = d.day + 1;
            v["frame"] = Json::Int64(d.frame);
            v["residentBytes"] = Json::UInt64(d.residentBytes);
            v["musicBytes"] = Json::UInt64(d.musicBytes);
            days.append(v);
        }
        c["days"] = days;
        s["invariants"] = c;
    }
    if (bot_) s["botDays"] = bot_->daysLogged();
    // What the interface and the game add of their own.
    for (const auto& [name, section] : statsSections().entries())
        if (section) section(s);
    // An existing file is replaced, so two reports sent to one path leave only the later one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << json::write(s) << '\n';
    if (!out) {
        console::line("stats: could not write ", path);
        return false;
    }
    return true;
}
