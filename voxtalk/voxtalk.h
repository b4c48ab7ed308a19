#pragma once
// voxtalk.dll: one process-wide voice of the Windows speech API behind four plain functions with
// C linkage. Texts are NUL-terminated UTF-16, owned by the caller for the length of the call.
// Results are COM status codes: negative means failure.

#ifdef VOXTALK_BUILD
#define VOXTALK_API extern "C" __declspec(dllexport)
#else
#define VOXTALK_API extern "C" __declspec(dllimport)
#endif

// Starts COM on the calling thread and creates the voice. A second call replaces the voice: the
// earlier one is released and its COM start balanced.
VOXTALK_API long initEnv();
// Speaks the text, dropping anything still queued, and returns when it has been spoken. Fails
// without a voice or without a text.
VOXTALK_API long speakText(const wchar_t* text);
// Releases the voice and ends the COM use that initEnv began; nothing without a voice.
VOXTALK_API void releaseEnv();
// initEnv, speakText and releaseEnv in one call, for a caller that speaks once.
VOXTALK_API void rapidSpeakText(const wchar_t* text);

// The procedure types a program binds by name at run time.
using InitEnvProc = long (*)();
using SpeakTextProc = long (*)(const wchar_t*);
using ReleaseEnvProc = void (*)();
using RapidSpeakTextProc = void (*)(const wchar_t*);
