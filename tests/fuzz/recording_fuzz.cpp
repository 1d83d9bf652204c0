#include <cmath>

#include "FuzzInput.h"
#include "engine/input/InputRecording.h"

// The input recording reader: any text is a recording a replay can run, or a RecordingError.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine;
    try {
        const Recording recording = ParseRecording(fuzz_support::Text(data, size), "fuzz.rec");
        if (!(std::isfinite(recording.frameDelta) && recording.frameDelta > 0))
            fuzz_support::Broken("a recording whose frame time cannot be stepped");
        if (recording.frames < 0) fuzz_support::Broken("a recording of a negative frame count");
    } catch (const RecordingError&) {
    }
    return 0;
}
