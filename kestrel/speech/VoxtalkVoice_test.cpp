#include "kestrel/speech/VoxtalkVoice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "data/Log.h"
#include "data/Utf.h"

namespace kestrel {
namespace {

std::string BesideThisProgram(const char* name) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::string result = data::Utf8(std::wstring_view(path, length));
    return result.substr(0, result.find_last_of("\\/") + 1) + name;
}

// The test machine's voice may answer every text with a failure; the voice ignores it.
TEST(VoxtalkVoice, EveryCallRunsOnOneSpeechThread) {
    VoxtalkVoice voice(BesideThisProgram("voxtalk.dll"));
    voice.Init();
    const std::thread::id speechThread = voice.SpeechThread();
    std::thread([&] { voice.SpeakText(u"hello"); }).join();
    voice.SpeakText(u"");
    EXPECT_TRUE(voice.Available());
    EXPECT_NE(speechThread, std::this_thread::get_id());
    EXPECT_EQ(voice.SpeechThread(), speechThread);
}

TEST(VoxtalkVoice, AMissingLibraryMakesSpeechUnavailableForTheRun) {
    data::LogCapture log;
    VoxtalkVoice voice(BesideThisProgram("no-such-voxtalk.dll"));
    voice.Init();
    voice.SpeakText(u"hello");
    voice.SpeakText(u"again");
    EXPECT_FALSE(voice.Available());
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains("Speech ERROR unavailable"));
}

TEST(VoxtalkVoice, ALibraryWithoutTheProceduresIsUnavailable) {
    wchar_t system[MAX_PATH];
    UINT length = GetSystemDirectoryW(system, MAX_PATH);
    data::LogCapture log;
    VoxtalkVoice voice(data::Utf8(std::wstring_view(system, length)) + "\\kernel32.dll");
    voice.Init();
    EXPECT_TRUE(log.Contains("Speech ERROR unavailable")) << log.Messages().front();
    EXPECT_FALSE(voice.Available());
}

// The tests' recording voice, put in place of the speech voice's in-process server of the test
// prefix for the length of a test (this system's class registry has no per-user layer): the real
// library then creates it and speaks through it, and the voice writes down each event with its
// thread. The system's server is put back afterwards, also after a run that ended half-way.
class RegisteredRecordingVoice {
  public:
    RegisteredRecordingVoice()
        : server_(BesideThisProgram("recording_voice.dll")),
          events_(server_ + "." + std::to_string(GetCurrentProcessId()) + ".txt") {
        std::remove(events_.c_str());
        original_ = Server();
        if (original_.find(L"recording_voice") != std::wstring::npos) original_ = kSystemServer;
        SetServer(data::Wide(server_));
    }
    ~RegisteredRecordingVoice() {
        SetServer(original_);
        std::remove(events_.c_str());
    }
    RegisteredRecordingVoice(const RegisteredRecordingVoice&) = delete;
    RegisteredRecordingVoice& operator=(const RegisteredRecordingVoice&) = delete;

    // Each event as its words: the event, the thread, and for a text its flags and the text.
    std::vector<std::vector<std::string>> Events() const {
        std::vector<std::vector<std::string>> events;
        std::ifstream in(events_);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::vector<std::string> event(3);
            words >> event[0] >> event[1];
            if (event[0] == "speak") {
                words >> event[2];
                std::string text;
                std::getline(words, text);
                event.push_back(text.empty() ? text : text.substr(1));
            } else {
                event.resize(2);
            }
            events.push_back(event);
        }
        return events;
    }

  private:
    inline static const std::wstring kServerKey =
        L"Software\\Classes\\CLSID\\{96749377-3391-11D2-9EE3-00C04F797396}\\InprocServer32";
    inline static const std::wstring kSystemServer =
        L"C:\\windows\\system32\\Speech\\Common\\sapi.dll";

    static std::wstring Server() {
        wchar_t value[MAX_PATH] = {};
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_LOCAL_MACHINE, kServerKey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                         value, &size) != ERROR_SUCCESS) {
            return kSystemServer;
        }
        return value;
    }
    static void SetServer(const std::wstring& path) {
        EXPECT_EQ(
            RegSetKeyValueW(HKEY_LOCAL_MACHINE, kServerKey.c_str(), nullptr, REG_SZ, path.c_str(),
                            static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
    }

    std::wstring original_;
    std::string server_;
    std::string events_;
};

TEST(VoxtalkVoice, TheVoiceIsCreatedAndUsedOnTheSpeechThreadOnly) {
    RegisteredRecordingVoice recording;
    {
        VoxtalkVoice voice(BesideThisProgram("voxtalk.dll"));
        std::thread([&] { voice.Init(); }).join();
        std::thread([&] { voice.SpeakText(u"hello"); }).join();
        voice.SpeakText(u"again");
    }
    auto events = recording.Events();
    ASSERT_EQ(events.size(), 3u);
    const std::string thread = events[0][1];
    EXPECT_EQ(events[0], (std::vector<std::string>{"create", thread}));
    EXPECT_EQ(events[1], (std::vector<std::string>{"speak", thread, "2", "hello"}));
    EXPECT_EQ(events[2], (std::vector<std::string>{"speak", thread, "2", "again"}));
    EXPECT_NE(thread, std::to_string(GetCurrentThreadId()));
}

}  // namespace
}  // namespace kestrel
