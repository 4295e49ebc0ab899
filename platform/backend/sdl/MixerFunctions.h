#pragma once
// SDL_mixer's functions as the SDL backend uses them, from the audio module
// (libvelmoras-audio.so), so that SDL_mixer and the decoders and sound servers it pulls in are
// loaded after the first frame, on a thread of their own, rather than at start-up. Without the
// module the backend is a machine without an audio device: every sound is silent.

#include <SDL_mixer.h>

#include <cstdint>

#include "foundation/LoadableModule.h"

struct MixerFunctions {
    static constexpr uint32_t version = 1;
    static constexpr const char* entryName = "velmoras_audio_module";
    static constexpr const char* fileName = "libvelmoras-audio.so";
    // The console line when it cannot be had: "<purpose> could not be loaded (…): <fallback>."
    static constexpr const char* purpose = "The audio module";
    static constexpr const char* fallback = "sounds stay silent";

    int (*init)(int flags);
    int (*openAudio)(int frequency, Uint16 format, int channels, int chunkSize);
    void (*closeAudio)();
    int (*allocateChannels)(int count);
    Mix_Chunk* (*loadWAV_RW)(SDL_RWops* source, int freeSource);
    void (*freeChunk)(Mix_Chunk* chunk);
    int (*playChannel)(int channel, Mix_Chunk* chunk, int loops);
    int (*haltChannel)(int channel);
    int (*playing)(int channel);
    Mix_Chunk* (*getChunk)(int channel);

    // The module's table, loaded on first use (or found loaded); null when it cannot be had.
    static const MixerFunctions* loaded() { return loadedTable<MixerFunctions>(); }
    static LoadableModule& module() { return moduleOf<MixerFunctions>(); }
};
