// Bakes the game's sounds into Assets/Music/ as WAV files:
//
//   bake_sounds music  <score .score>   <out .wav>   music from a score
//   bake_sounds effect <recipe .sfx>    <out .wav>   an effect from its recipe
//   bake_sounds voices <lines .txt>     <Music folder> spoken lines via espeak-ng
//   bake_sounds report <Music folder>   <stamp file>  names the game plays that are not baked
//
// A fault in a source stops the bake with a line naming the file and what is
// wrong; every file is written beside its target and renamed over it.

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "bake/Names.h"
#include "bake/Recipe.h"
#include "bake/Score.h"
#include "bake/SoundText.h"
#include "bake/Synth.h"
#include "bake/Wav.h"
#include "core/Files.h"

// The first argument selects one of four modes, each a function that returns the exit status.
// Music and effects turn one text source into samples and then into one WAV file. Voices first
// reads and checks its whole list, then lets several threads take lines from it, each running
// espeak-ng as a child process with this environment. The report renders nothing and only looks
// for files by name. Failures travel up as text and are printed by fail.
extern char** environ;

namespace {

// Samples per second for music and effects. Spoken lines do not depend on it, as prependChime
// takes the rate from the speech itself.
constexpr int kRate = 44100;

int fail(const std::string& message) {
    std::fprintf(stderr, "bake_sounds: %s\n", message.c_str());
    return 1;
}

bool readText(const std::string& path, std::string& text, std::string& error) {
    if (files::readWhole(path, text)) return true;
    error = path + ": missing or unreadable";
    return false;
}

// The writers replace a file where it stands; the build names files in
// folders that may not be there yet.
bool makeFolderOf(const std::string& path, std::string& error) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // A bare file name such as "out.wav" has an empty parent, which create_directories would
    // refuse; ec then stays clear and the function succeeds. A folder that already exists is no
    // error.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) error = folder.string() + ": " + ec.message();
    return !ec;
}

int bakeMusic(const std::string& scorePath, const std::string& outPath) {
    const auto started = std::chrono::steady_clock::now();
    std::string text, error;
    if (!readText(scorePath, text, error)) return fail(error);
    bake::Score score;
    if (!bake::parseScore(text, scorePath, score, error)) return fail(error);
    const bake::Sound sound = bake::renderScore(score, kRate);
    // The folder is made only after the score has been parsed and rendered, so a faulty score
    // leaves no empty folder. If it cannot be made, writeWav is not called and error keeps the
    // first cause.
    if (!makeFolderOf(outPath, error) || !bake::writeWav(outPath, sound, error)) return fail(error);
    std::printf("bake_sounds: %s, %.1f s loop at %.1f dB, peak %.2f, in %.2f s\n",
                std::filesystem::path(outPath).filename().c_str(), score.seconds(), bake::loudnessDb(sound),
                bake::peakOf(sound), std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return 0;
}

int bakeEffect(const std::string& recipePath, const std::string& outPath) {
    std::string text, error;
    if (!readText(recipePath, text, error)) return fail(error);
    bake::Sound sound;
    bool loops = false;
    // Parsing and rendering are one step here, so a fault anywhere in the recipe ends the run
    // before the output path is touched.
    if (!bake::renderRecipe(text, recipePath, kRate, sound, loops, error)) return fail(error);
    if (!makeFolderOf(outPath, error) || !bake::writeWav(outPath, sound, error)) return fail(error);
    return 0;
}

// Each "voice" line starts from these defaults, even when it defines a name again; nothing carries
// over from the earlier definition.
struct Speaker {
    std::string espeakVoice = "en-us";
    int speed = 150, pitch = 50;
    bool chime = false;
    double level = -16;
};

// The source line number is kept because a worker can fail long after parsing, and its message
// must still point into the file.
struct Line {
    std::string name, speaker, text;
    int line = 0;
};

// Runs espeak-ng without a shell, so no text of ours is ever read as a command.
bool speak(const Speaker& s, const std::string& text, const std::string& wavPath, std::string& error) {
    // The text is a single argument however many spaces it has, and the "--" before it ends the
    // options, so a line that starts with a dash is still spoken.
    std::vector<std::string> args = {
        "espeak-ng", "-v",    s.espeakVoice, "-s", std::to_string(s.speed), "-p", std::to_string(s.pitch),
        "-w",        wavPath, "--",          text};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must therefore stay alive and unchanged
    // until the child has been started. The null added below marks the end of the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Searches PATH and returns an error number instead of setting errno. Some systems report a
    // program that cannot be run as exit status 127, which the check after waitpid catches.
    if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0) {
        error = "espeak-ng cannot be started (scripts/setup installs it)";
        return false;
    }
    int status = 0;
    // Waits for this very child, so parallel workers do not collect each other's. The exit status
    // may be read only after WIFEXITED has confirmed a normal exit.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "espeak-ng failed";
        return false;
    }
    return true;
}

// The station's two-tone chime, played before every announcement.
void prependChime(bake::Sound& speech) {
    bake::Instrument bell;
    bell.wave = bake::Wave::Sine;
    bell.gain = 0.5;
    bell.envelope = bake::Envelope{0.004, 0.6, 0.25, 0.5};
    // Built at the speech's own rate so the two can be joined without conversion; at 22050 samples
    // a second the buffer holds 35280.
    std::vector<float> chime(size_t(speech.rate * 1.6), 0.0f);
    bake::addNote(chime, speech.rate, bell, 0.0, 0.45, 659.26, 1.0, false, 1);
    bake::addNote(chime, speech.rate, bell, 0.0, 0.45, 1318.5, 0.25, false, 2);
    bake::addNote(chime, speech.rate, bell, 0.5, 0.55, 523.25, 1.0, false, 3);
    bake::addNote(chime, speech.rate, bell, 0.5, 0.55, 1046.5, 0.25, false, 4);
    // Ties the chime to the loudness of the speech: a peak of 0.5 gives a factor of 0.4. The floor
    // of 0.05 keeps the factor at 0.04 or more, so a nearly silent take does not erase the chime.
    const double speechPeak = std::max(0.05, bake::peakOf(speech));
    for (float& s : chime) s = float(s * speechPeak * 0.8);
    speech.samples.insert(speech.samples.begin(), chime.begin(), chime.end());
}

int bakeVoices(const std::string& linesPath, const std::string& outDir) {
    const auto started = std::chrono::steady_clock::now();
    std::string text, error;
    if (!readText(linesPath, text, error)) return fail(error);
    std::map<std::string, Speaker> speakers;
    std::vector<Line> lines;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Counted before anything is skipped, so that messages give the true line even after
        // comments and blank lines.
        ++lineNumber;
        const std::string where = linesPath + ":" + std::to_string(lineNumber) + ": ";
        if (raw.empty() || raw[0] == '#') continue;
        auto words = bake::splitWords(raw);
        if (words.empty()) continue;
        if (words[0] == "voice") {
            if (words.size() < 2) return fail(where + "voice <name> espeak=<voice> [speed= pitch= chime=yes level=]");
            std::map<std::string, double> n;
            std::map<std::string, std::string> t;
            std::string bad;
            if (!bake::readSettings(words, 2, n, t, bad)) return fail(where + "\"" + bad + "\" is not key=value");
            Speaker s;
            if (t.count("espeak")) s.espeakVoice = t["espeak"];
            // The fraction is cut off before the range check, so a speed of 400.9 passes as 400.
            if (n.count("speed")) s.speed = int(n["speed"]);
            if (n.count("pitch")) s.pitch = int(n["pitch"]);
            if (n.count("level")) s.level = n["level"];
            s.chime = t.count("chime") && t["chime"] == "yes";
            if (s.speed < 80 || s.speed > 400 || s.pitch < 0 || s.pitch > 99)
                return fail(where + "speed runs from 80 to 400 and pitch from 0 to 99");
            // A repeated name replaces the earlier voice. The workers look voices up after the
            // whole file has been read, so the last definition also applies to lines above it.
            speakers[words[1]] = s;
            continue;
        }
        // <Name> <voice>: <text>
        const auto colon = raw.find(':');
        Line l;
        l.line = lineNumber;
        if (words.size() < 3 || colon == std::string::npos)
            return fail(where + "a line reads <Name> <voice>: <text to speak>");
        l.name = words[0];
        l.speaker = words[1].substr(0, words[1].find(':'));
        l.text = raw.substr(colon + 1);
        while (!l.text.empty() && std::isspace(static_cast<unsigned char>(l.text.front()))) l.text.erase(0, 1);
        if (l.text.empty()) return fail(where + "\"" + l.name + "\" has nothing to say");
        if (!speakers.count(l.speaker)) return fail(where + "no voice \"" + l.speaker + "\" is defined above");
        // The name becomes the file name of both the raw take and the result, so two equal names
        // would let two threads write the same files.
        for (const Line& other : lines)
            if (other.name == l.name) return fail(where + "\"" + l.name + "\" twice");
        lines.push_back(l);
    }

    // espeak-ng writes its raw take straight into the folder, so it must exist.
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) return fail(outDir + ": " + ec.message());

    std::atomic<size_t> next{0};
    std::mutex failureLock;
    std::string failure;
    auto worker = [&]() {
        // The atomic increment hands each index to exactly one worker. Every worker ends on its
        // first index past the list, so an empty list ends them all at once.
        for (size_t i = next++; i < lines.size(); i = next++) {
            const Line& l = lines[i];
            // Parsing has checked that the voice exists, so this lookup never inserts. An
            // insertion would change the map while other threads read it.
            const Speaker& s = speakers[l.speaker];
            const std::string raw = outDir + "/" + l.name + ".speech.tmp";
            std::string err;
            bake::Sound sound;
            bool ok = speak(s, l.text, raw, err) && bake::readWav(raw, sound, err);
            // Removed after success and failure alike; a take that was never written is no error
            // here.
            std::filesystem::remove(raw);
            if (ok) {
                // The chime goes in before the level is set, so that setLevel works on chime and
                // speech as one sound.
                if (s.chime) prependChime(sound);
                bake::setLevel(sound, s.level);
                ok = bake::writeWav(outDir + "/" + l.name + ".wav", sound, err);
            }
            if (!ok) {
                std::lock_guard<std::mutex> hold(failureLock);
                // Keeps the first failure to arrive, which need not be the lowest line number. The
                // other lines are still baked.
                if (failure.empty()) failure = linesPath + ":" + std::to_string(l.line) + ": " + l.name + ": " + err;
            }
        }
    };
    std::vector<std::thread> pool;
    // hardware_concurrency may return 0 when the number is unknown, which becomes one thread; 16
    // cores give 8.
    const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    // After the joins no worker is left, so failure can be read without the lock.
    for (auto& t : pool) t.join();
    if (!failure.empty()) return fail(failure);
    std::printf("bake_sounds: %zu spoken lines in %.2f s\n", lines.size(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return 0;
}

// Absent sounds are reported but are not an error: the status is 0 unless the stamp cannot be
// written. The stamp holds their number, and is written even when that is 0.
int report(const std::string& musicDir, const std::string& stamp) {
    std::string missing;
    int count = 0;
    for (auto name : bake::kSoundNames) {
        if (std::filesystem::exists(musicDir + "/" + std::string(name) + ".wav")) continue;
        missing += (missing.empty() ? "" : ", ") + std::string(name);
        ++count;
    }
    if (count > 0)
        std::printf("bake_sounds: not yet made (%d): %s\n", count, missing.c_str());
    else
        std::printf("bake_sounds: every sound the game plays is baked\n");
    std::string error;
    const std::string text = std::to_string(count) + "\n";
    if (!makeFolderOf(stamp, error)) return fail(error);
    if (!files::replaceFile(stamp, text, &error)) return fail(stamp + ": " + error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4) {
        const std::string mode = argv[1];
        if (mode == "music") return bakeMusic(argv[2], argv[3]);
        if (mode == "effect") return bakeEffect(argv[2], argv[3]);
        if (mode == "voices") return bakeVoices(argv[2], argv[3]);
        if (mode == "report") return report(argv[2], argv[3]);
    }
    // Reached for an unknown mode as well as for a wrong number of arguments.
    return fail("usage: bake_sounds music|effect|voices|report <source> <target>");
}
