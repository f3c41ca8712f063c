// A sound file, as the mixer reads it at load: header, chunks and samples.
#include "audio/mixer/WavReader.h"
#include "fuzz/FuzzTarget.h"

FUZZ_TARGET(Wav) {
    for (int rate : {48000, 11025}) {
        mixer::PcmSound out;
        std::string why;
        bool ok = mixer::decodeWav(data, size, rate, out, why);
        // Accepted: exactly the frames it claims. Refused: always a reason.
        if (ok && out.samples.size() != std::size_t(out.channels) * out.frames) __builtin_trap();
        if (ok && (out.rate > rate || (out.channels != 1 && out.channels != 2))) __builtin_trap();
        if (!ok && why.empty()) __builtin_trap();
    }
    return 0;
}
