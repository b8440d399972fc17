// The window's sound: the engine's audio model played through SDL_mixer, with every clip
// synthesized in code (app/audio_synth.h) on a worker from the moment the device opens.
#pragma once

namespace app {

// Opens the audio device and makes it the current engine's audio backend; the trace keeps
// its "sound" records. Without a device (no sound card, no server) it logs why and leaves
// the silent backend. Main thread, after the engine exists; once per engine.
void InstallDesktopAudio();

}  // namespace app
