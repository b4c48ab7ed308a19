/*
 * Checks that a recovered fault is recorded with the stack of its throw and not of its catch. The
 * fixture installs the handler, RunRecovering runs a function that throws and hands over the
 * entry's text, and NamesFrameAfter looks in it for a return address just behind the place that
 * function noted. The sites are plain globals, so a thrower must have run before its site is read.
 */
#include "kestrel/shell/ThrownStacks.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "data/Error.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ScriptedAsker.h"
#include "kestrel/shell/core/RunTimeError.h"

namespace kestrel {
namespace {

// The faults, each thrown from a frame of its own; each notes the address just before its throw.
const void* panicSite = nullptr;
const void* rangeSite = nullptr;
const void* runtimeSite = nullptr;

// noinline gives the throw a frame of its own to be found in the stack; && takes the address of a
// label, a GNU extension.
[[gnu::noinline]] void PanicHere() {
    panicSite = &&thrown;
thrown:
    data::Panic("assert failed: here");
}
[[gnu::noinline]] void IndexOutOfRange() {
    rangeSite = &&thrown;
thrown:
    std::vector<int> empty;
    // at() throws from inside the library, so the frame to find is this caller's. The volatile
    // target keeps the call from being dropped as unused.
    volatile int value = empty.at(3);
    (void)value;
}
[[gnu::noinline]] void ThrowRuntimeError() {
    runtimeSite = &&thrown;
thrown:
    throw std::runtime_error("no more room");
}

// True when one frame of the stack ("kestrel_shell_tests.exe+0x1a2b" a line) returns to just
// after the site: into the call that threw.
bool NamesFrameAfter(const std::string& stack, const void* site) {
    // A module's handle is its load address. Subtracting it turns the site into an offset like
    // those in the stack's lines, wherever the program was loaded.
    const auto base = reinterpret_cast<std::uintptr_t>(::GetModuleHandleW(nullptr));
    const std::uintptr_t siteOffset = reinterpret_cast<std::uintptr_t>(site) - base;
    std::istringstream lines(stack);
    const std::string prefix = "kestrel_shell_tests.exe+0x";
    for (std::string line; std::getline(lines, line);) {
        // Skips frames of other modules and the entry's lines that are not frames.
        if (line.rfind(prefix, 0) != 0) continue;
        const std::uintptr_t offset = std::stoull(line.substr(prefix.size()), nullptr, 16);
        // A return address lies behind its call, hence the strict comparison. With the site at
        // 0x1a00, a frame at 0x1a2b is 43 bytes on and matches; one at 0x1b00 is 256 bytes on and
        // does not.
        if (offset > siteOffset && offset - siteOffset < 256) return true;
    }
    return false;
}

class ThrownStacksTest : public ::testing::Test {
  protected:
    void SetUp() override { RecordThrownStacks(); }
    ScriptedAsker asker_;
};

TEST_F(ThrownStacksTest, ARecoveredFaultIsRecordedWithTheStackWhereItWasThrown) {
    struct Case {
        const char* name;
        void (*thrower)();
        // A reference, because the site is still null when the first case's table is built and is
        // set by the thrower; a copied pointer would stay null.
        const void* const& site;
        const char* text;
    };
    const Case cases[] = {
        {"panic", PanicHere, panicSite, "assert failed: here"},
        {"at() out of range", IndexOutOfRange, rangeSite, "vector::_M_range_check"},
        {"runtime error", ThrowRuntimeError, runtimeSite, "no more room"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string entry;
        EXPECT_FALSE(
            RunRecovering([&](std::string e) { entry = std::move(e); }, asker_, c.thrower));
        EXPECT_NE(entry.find(c.text), std::string::npos) << entry;
        EXPECT_TRUE(NamesFrameAfter(entry, c.site)) << entry;
    }
}

// The second thread throws after this one, and its entry must name its own site and not the
// earlier one. join comes before `other` is read.
TEST_F(ThrownStacksTest, EachThreadKeepsTheStackOfItsOwnThrow) {
    std::string here, other;
    EXPECT_FALSE(RunRecovering([&](std::string e) { here = std::move(e); }, asker_, PanicHere));
    std::thread([&] {
        EXPECT_FALSE(
            RunRecovering([&](std::string e) { other = std::move(e); }, asker_, ThrowRuntimeError));
    }).join();
    EXPECT_TRUE(NamesFrameAfter(here, panicSite)) << here;
    EXPECT_TRUE(NamesFrameAfter(other, runtimeSite)) << other;
    EXPECT_FALSE(NamesFrameAfter(other, panicSite)) << other;
}

}  // namespace
}  // namespace kestrel
