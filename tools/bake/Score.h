#pragma once
#include <string>
#include <vector>

#include "bake/Synth.h"
#include "bake/Wav.h"

namespace bake {

// A piece of music as written in a score file (sound/music/*.score; the
// format is described in sound/README.md): instruments, named phrases, and
// one part per instrument made of notes and phrases. Every part lasts the
// same number of beats, and the piece is one loop of that length.
struct ScoreNote {
    double beat = 0;   // start, in beats from the loop's start
    double beats = 0;  // length in beats
    double frequency = 0;
    double velocity = 0.8;
};

struct ScorePart {
    std::string instrument;
    Instrument sound;
    double legato = 0.9;  // share of its length a note is held
    double lowPass = 0, highPass = 0;
    double echoDelay = 0, echoFeedback = 0, echoMix = 0;
    std::vector<ScoreNote> notes;
    double beats = 0;
};

struct Score {
    double tempo = 120;  // beats per minute
    double level = -18;  // loudness to bake at, dB
    std::vector<ScorePart> parts;
    double seconds() const { return parts.empty() ? 0 : parts[0].beats * 60.0 / tempo; }
};

// False with "file:line: what is wrong" in `error` for any fault.
bool parseScore(const std::string& text, const std::string& fileName, Score& score, std::string& error);
// The whole loop, levelled.
Sound renderScore(const Score& score, int rate);

}  // namespace bake
