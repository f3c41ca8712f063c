/*
 * Reads a score and plays it into one looping sound. parseScore first gathers instruments, phrases
 * and part lines, and expands the parts only after the last line, so a part may use a phrase or an
 * instrument written below it. The parser then walks each part's words, calling itself for
 * phrases, and appends notes with times in beats. renderScore turns beats into seconds, renders
 * each part by itself and mixes them.
 */
#include "bake/Score.h"

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "bake/SoundText.h"

namespace bake {

namespace {

// Holds references to the caller's file name and error text, so it must not outlive them. Both
// maps are filled while lines are read and must be complete before expand runs.
struct Parser {
    const std::string& file;
    std::string& error;
    std::map<std::string, std::vector<std::string>> phrases;
    std::map<std::string, int> phraseLines;

    // Returns false in every case, so a caller can report and leave in one return statement.
    bool fail(int line, const std::string& what) {
        error = file + ":" + std::to_string(line) + ": " + what;
        return false;
    }

    // Appends the notes of `words` to `part`, expanding phrases ("A", "A*4").
    bool expand(const std::vector<std::string>& words, int line, ScorePart& part, std::set<std::string>& open) {
        for (const std::string& word : words) {
            if (word == "|") continue;
            std::string name = word;
            int times = 1;
            // For "A*4" the name is A and times is 4; a word without a star is played once.
            const auto star = word.find('*');
            if (star != std::string::npos) {
                name = word.substr(0, star);
                double n = 0;
                if (!toNumber(word.substr(star + 1), n) || n < 1 || n != std::floor(n) || n > 1000)
                    return fail(line, "\"" + word + "\": the repeat count must be a whole number from 1");
                times = int(n);
            }
            // Phrases are looked up before notes, so a phrase whose name looks like a note takes
            // its place.
            auto phrase = phrases.find(name);
            if (phrase != phrases.end()) {
                // The set holds the phrases being expanded at this moment, from the part down to
                // here. A name met again inside itself would recurse without end. It is erased
                // once its repeats are done, so using the same phrase twice in a row is allowed.
                if (open.count(name)) return fail(line, "phrase \"" + name + "\" contains itself");
                open.insert(name);
                // Repeats multiply through nesting: if A holds B*3, then A*4 plays B twelve times.
                // The phrase's own line is passed down, so a bad note is reported where the phrase
                // begins and not where it is used.
                for (int t = 0; t < times; ++t)
                    if (!expand(phrase->second, phraseLines[name], part, open)) return false;
                open.erase(name);
                continue;
            }
            if (star != std::string::npos) return fail(line, "\"" + name + "\" is no phrase defined above");
            if (!addNote(word, line, part)) return false;
        }
        return true;
    }

    // "c5:1", "c4+e4+g4:2", "r:0.5", "x:1" (a drum hit), optionally ending in
    // "!" (accent) or "~" (soft).
    bool addNote(std::string word, int line, ScorePart& part) {
        // An unmarked note gets 0.8. The mark has to come off before the length is read, because
        // toNumber refuses trailing characters: "c5:1!" becomes "c5:1" with velocity 1.
        double velocity = 0.8;
        if (!word.empty() && word.back() == '!')
            velocity = 1.0, word.pop_back();
        else if (!word.empty() && word.back() == '~')
            velocity = 0.5, word.pop_back();
        const auto colon = word.find(':');
        double beats = 0;
        if (colon == std::string::npos || !toNumber(word.substr(colon + 1), beats) || beats <= 0)
            return fail(line, "\"" + word + "\" is neither a phrase nor a note such as c5:1");
        const std::string pitches = word.substr(0, colon);
        // A rest adds no note and only moves the time on below.
        if (pitches != "r") {
            std::stringstream list(pitches);
            for (std::string pitch; std::getline(list, pitch, '+');) {
                double hz = 0;
                if (pitch == "x")
                    hz = 1;
                else if (!noteFrequency(pitch, hz))
                    return fail(line, "\"" + pitch + "\" is not a note name (c4, f#5, bb3, r for rest, x for a hit)");
                // The notes of a chord share one start: "c4+e4+g4:2" at beat 3 adds three notes at
                // beat 3, each 2 beats long.
                part.notes.push_back(ScoreNote{part.beats, beats, hz, velocity});
            }
        }
        // part.beats is both the length so far and the start of the next note, so it moves once
        // per word, after the whole chord is in.
        part.beats += beats;
        return true;
    }
};

// Fills the part in place. After false it may hold some of the new settings, so the caller must
// drop it, as parseScore does.
bool setInstrument(ScorePart& part, const std::map<std::string, double>& n, const std::map<std::string, std::string>& t,
                   std::string& bad) {
    auto wave = t.find("wave");
    if (wave == t.end() || !waveFromName(wave->second, part.sound.wave)) {
        bad = "wave= must be sine, triangle, square, pulse, saw, noise, kick or snare";
        return false;
    }
    for (const auto& [key, text] : t)
        if (key != "wave") {
            bad = key + "=" + text + " is not a number";
            return false;
        }
    // Maps each setting to the field it writes. A name not listed is an error, and a setting left
    // out keeps the default from ScorePart or Instrument. A new setting needs an entry here.
    std::map<std::string, double*> keys = {{"gain", &part.sound.gain},
                                           {"attack", &part.sound.envelope.attack},
                                           {"decay", &part.sound.envelope.decay},
                                           {"sustain", &part.sound.envelope.sustain},
                                           {"release", &part.sound.envelope.release},
                                           {"detune", &part.sound.detune},
                                           {"vibrato", &part.sound.vibrato},
                                           {"vibratorate", &part.sound.vibratoRate},
                                           {"legato", &part.legato},
                                           {"lowpass", &part.lowPass},
                                           {"highpass", &part.highPass},
                                           {"echo", &part.echoDelay},
                                           {"feedback", &part.echoFeedback},
                                           {"mix", &part.echoMix}};
    for (const auto& [key, value] : n) {
        auto it = keys.find(key);
        if (it == keys.end()) {
            bad = "\"" + key + "\" is not an instrument setting";
            return false;
        }
        if (value < 0) {
            bad = key + " cannot be negative";
            return false;
        }
        *it->second = value;
    }
    // At 1 or more, the echoes would not die away.
    if (part.echoFeedback >= 1.0) {
        bad = "feedback must stay below 1";
        return false;
    }
    return true;
}

}  // namespace

// Appends to score.parts, so the score should come in without parts; tempo and level keep their
// values when the text does not set them. After false, the score may be partly filled.
bool parseScore(const std::string& text, const std::string& fileName, Score& score, std::string& error) {
    Parser p{fileName, error, {}, {}};
    std::map<std::string, ScorePart> instruments;
    std::vector<std::string> instrumentOrder;
    struct PartLine {
        std::string name;
        int line;
        std::vector<std::string> words;
    };
    std::vector<PartLine> partLines;
    // The word list that an indented line adds to, or null when the last keyed line was neither a
    // phrase nor a part.
    std::vector<std::string>* continuing = nullptr;

    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++lineNumber;
        const std::string line = stripComment(raw);
        auto words = splitWords(line);
        // Blank and comment lines leave before continuing is cleared, so they may stand in the
        // middle of a phrase.
        if (words.empty()) continue;
        if (std::isspace(static_cast<unsigned char>(line[0]))) {
            if (!continuing) return p.fail(lineNumber, "an indented line continues only a phrase or a part");
            continuing->insert(continuing->end(), words.begin(), words.end());
            continue;
        }
        // Has to be cleared before the line is handled, so that an indented line after a tempo or
        // an instrument is refused instead of joining an older phrase.
        continuing = nullptr;
        const std::string& key = words[0];
        if (key == "tempo" || key == "level") {
            double v = 0;
            if (words.size() != 2 || !toNumber(words[1], v) || (key == "tempo" && (v < 20 || v > 400)))
                return p.fail(lineNumber, key + " takes one number" + (key == "tempo" ? " from 20 to 400" : ""));
            (key == "tempo" ? score.tempo : score.level) = v;
        } else if (key == "instrument") {
            if (words.size() < 3) return p.fail(lineNumber, "instrument <name> wave=... [settings]");
            if (instruments.count(words[1])) return p.fail(lineNumber, "instrument \"" + words[1] + "\" twice");
            std::map<std::string, double> n;
            std::map<std::string, std::string> t;
            std::string bad;
            if (!readSettings(words, 2, n, t, bad)) return p.fail(lineNumber, "\"" + bad + "\" is not key=value");
            ScorePart part;
            part.instrument = words[1];
            if (!setInstrument(part, n, t, bad)) return p.fail(lineNumber, bad);
            instruments[words[1]] = part;
            instrumentOrder.push_back(words[1]);
        } else if (key == "phrase" || key == "part") {
            if (words.size() < 2 || words[1].back() != ':')
                return p.fail(lineNumber, key + " <name>: followed by notes");
            const std::string name = words[1].substr(0, words[1].size() - 1);
            // May be empty, when all the notes follow on indented lines.
            std::vector<std::string> rest(words.begin() + 2, words.end());
            if (key == "phrase") {
                if (p.phrases.count(name)) return p.fail(lineNumber, "phrase \"" + name + "\" twice");
                p.phrases[name] = rest;
                p.phraseLines[name] = lineNumber;
                continuing = &p.phrases[name];
            } else {
                partLines.push_back(PartLine{name, lineNumber, rest});
                // Taken anew after each push_back, since growing the vector can move its elements.
                // Phrases sit in a map, whose entries stay where they are.
                continuing = &partLines.back().words;
            }
        } else {
            return p.fail(lineNumber, "\"" + key + "\" is not tempo, level, instrument, phrase or part");
        }
    }
    if (partLines.empty()) return p.fail(lineNumber, "the score has no part");
    std::set<std::string> used;
    for (PartLine& pl : partLines) {
        auto it = instruments.find(pl.name);
        if (it == instruments.end()) return p.fail(pl.line, "part \"" + pl.name + "\" has no instrument of that name");
        if (!used.insert(pl.name).second) return p.fail(pl.line, "part \"" + pl.name + "\" twice");
        // A copy, so the notes and beats gathered here stay out of the stored instrument.
        ScorePart part = it->second;
        std::set<std::string> open;
        if (!p.expand(pl.words, pl.line, part, open)) return false;
        // Compares with the first part, whose length also sets the length of the loop. The
        // tolerance absorbs rounding: three notes of 0.1 beats do not add up to exactly 0.3.
        if (!score.parts.empty() && std::fabs(part.beats - score.parts[0].beats) > 1e-6)
            return p.fail(pl.line, "part \"" + pl.name + "\" lasts " + std::to_string(part.beats) +
                                       " beats but part \"" + score.parts[0].instrument + "\" lasts " +
                                       std::to_string(score.parts[0].beats) + "; every part must fill the loop");
        if (part.beats <= 0) return p.fail(pl.line, "part \"" + pl.name + "\" is empty");
        score.parts.push_back(std::move(part));
    }
    return true;
}

Sound renderScore(const Score& score, int rate) {
    Sound out;
    out.rate = rate;
    // Seconds per beat. At tempo 120 it is 0.5, so a loop of 8 beats lasts 4 seconds, and a
    // one-beat note with legato 0.9 is held for 0.45 seconds.
    const double beat = 60.0 / score.tempo;
    out.samples.assign(size_t(std::lround(score.seconds() * rate)), 0.0f);
    uint32_t seed = 1;
    for (const ScorePart& part : score.parts) {
        // A buffer for each part keeps its filters and echo off the others.
        std::vector<float> buffer(out.samples.size(), 0.0f);
        for (const ScoreNote& note : part.notes)
            addNote(buffer, rate, part.sound, note.beat * beat, note.beats * beat * part.legato, note.frequency,
                    note.velocity, true, seed++);
        if (part.lowPass > 0) lowPass(buffer, rate, part.lowPass, true);
        if (part.highPass > 0) highPass(buffer, rate, part.highPass, true);
        // Follows the filters, so the echo repeats the filtered sound.
        if (part.echoDelay > 0) echo(buffer, rate, part.echoDelay, part.echoFeedback, part.echoMix, true);
        for (size_t i = 0; i < buffer.size(); ++i) out.samples[i] += buffer[i];
    }
    // Whatever offset the mix has left (a kick's tail, a chord) is taken out
    // below hearing, so the speaker never sits pushed to one side.
    highPass(out.samples, rate, 20.0, true);
    // Set after the filter above, which can still change the loudness.
    setLevel(out, score.level);
    return out;
}

}  // namespace bake
