#pragma once
// The tests' recording voice, put in place of the speech voice's in-process server of the test
// prefix for the length of a test (this system's class registry has no per-user layer): the real
// library then creates it and speaks through it, in this process or in a program the test starts,
// and the voice writes down each event with its thread. The system's server is put back
// afterwards, also after a run that ended half-way.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/Utf.h"

namespace kestrel::testing {

// A file beside the test program.
inline std::string BesideThisProgram(const char* name) {
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::string result = data::Utf8(std::wstring_view(path, length));
    return result.substr(0, result.find_last_of("\\/") + 1) + name;
}

class RegisteredRecordingVoice {
  public:
    RegisteredRecordingVoice() : server_(BesideThisProgram("recording_voice.dll")) {
        std::remove(EventFile(GetCurrentProcessId()).c_str());
        original_ = Server();
        if (original_.find(L"recording_voice") != std::wstring::npos) original_ = kSystemServer;
        SetServer(data::Wide(server_));
    }
    ~RegisteredRecordingVoice() {
        SetServer(original_);
        std::remove(EventFile(GetCurrentProcessId()).c_str());
    }
    RegisteredRecordingVoice(const RegisteredRecordingVoice&) = delete;
    RegisteredRecordingVoice& operator=(const RegisteredRecordingVoice&) = delete;

    // The events of a process (this one by default), each as its words: the event, the thread,
    // and for a text its flags and the text.
    std::vector<std::vector<std::string>> Events(DWORD process = GetCurrentProcessId()) const {
        std::vector<std::vector<std::string>> events;
        std::ifstream in(EventFile(process));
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
    // The texts spoken by a process, in order.
    std::vector<std::string> Spoken(DWORD process) const {
        std::vector<std::string> texts;
        for (const auto& event : Events(process)) {
            if (event[0] == "speak") texts.push_back(event[3]);
        }
        return texts;
    }
    // Removes the events of another process.
    void Forget(DWORD process) const { std::remove(EventFile(process).c_str()); }
    // Removes what an ended process of this id left (a test that stopped half-way): ids come
    // back soon, and a new process would read as having said it.
    static void ForgetFormerProcess(DWORD process) { std::remove(EventFile(process).c_str()); }

  private:
    inline static const std::wstring kServerKey =
        L"Software\\Classes\\CLSID\\{96749377-3391-11D2-9EE3-00C04F797396}\\InprocServer32";
    inline static const std::wstring kSystemServer =
        L"C:\\windows\\system32\\Speech\\Common\\sapi.dll";

    static std::string EventFile(DWORD process) {
        return BesideThisProgram("recording_voice.dll") + "." + std::to_string(process) + ".txt";
    }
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
};

}  // namespace kestrel::testing
