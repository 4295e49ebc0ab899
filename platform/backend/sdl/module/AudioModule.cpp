// The audio module: SDL_mixer, reached through the table in MixerFunctions.h.

#include "backend/sdl/MixerFunctions.h"

extern "C" __attribute__((visibility("default"))) const void* velmoras_audio_module(
    uint32_t version) {
    if (version != MixerFunctions::version) return nullptr;
    static const MixerFunctions table{
        Mix_Init,      Mix_OpenAudio,   Mix_CloseAudio,  Mix_AllocateChannels, Mix_LoadWAV_RW,
        Mix_FreeChunk, Mix_PlayChannel, Mix_HaltChannel, Mix_Playing,          Mix_GetChunk};
    return &table;
}
