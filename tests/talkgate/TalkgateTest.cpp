#include "support/NativeLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <dlfcn.h>

// Each CTest entry runs one group with its own library search path: TALKGATE_ENGINE_DIR (first on
// LD_LIBRARY_PATH) receives the stand-in engine its group needs, and the current folder always
// holds a complete one that must never be taken.

namespace {

using Fn0 = int32_t (*)();
using Fn1 = int32_t (*)(intptr_t);
using Fn2 = int32_t (*)(intptr_t, intptr_t);
using Fn3 = int32_t (*)(intptr_t, intptr_t, intptr_t);

const QString kEngineName = QStringLiteral("libmmtkusr.so");

QString engineFolder()
{
    return qEnvironmentVariable("TALKGATE_ENGINE_DIR");
}

// Puts `standIn` (or nothing) in the engine folder as the engine library; the old file is removed
// first, so a mapping of it stays as it was.
void installEngine(const QString &standIn)
{
    const QString target = QDir(engineFolder()).filePath(kEngineName);
    QFile::remove(target);
    if (!standIn.isEmpty()) {
        ASSERT_TRUE(QFile::copy(standIn, target));
    }
}

class Talkgate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(engineFolder().isEmpty()) << "run through CTest, which sets the engine folder";
        ASSERT_TRUE(QDir().mkpath(engineFolder()));
        QFile::remove(kEngineName);
        ASSERT_TRUE(QFile::copy(QStringLiteral(MMTK_COMPLETE), kEngineName));
        ASSERT_TRUE(library.load());
        initialize = library.resolve<Fn0>("MMTKInitialize");
        end = library.resolve<Fn0>("MMTKEnd");
        status = library.resolve<Fn0>("MMTKStatus");
        getVStatus = library.resolve<Fn0>("MMTKGetVStatus");
        getVersion = library.resolve<Fn0>("MMTKGetVersion");
        vReset = library.resolve<Fn1>("MMTKVReset");
        cGuide = library.resolve<Fn2>("MMTKCGuide");
        pRead = library.resolve<Fn3>("MMTKPRead");
        ASSERT_TRUE(initialize && end && status && getVStatus && getVersion && vReset && cGuide && pRead);
        // Whatever an earlier test left loaded.
        end();
    }
    void TearDown() override
    {
        if (end)
            end();
    }
    template <typename F> std::string output(F &&calls)
    {
        ::testing::internal::CaptureStdout();
        calls();
        return ::testing::internal::GetCapturedStdout();
    }
    static bool engineLoaded()
    {
        void *handle = dlopen("libmmtkusr.so", RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    }

    NativeLibrary library{QStringLiteral(TOLVANE_TALKGATE)};
    Fn0 initialize = nullptr, end = nullptr, status = nullptr, getVStatus = nullptr, getVersion = nullptr;
    Fn1 vReset = nullptr;
    Fn2 cGuide = nullptr;
    Fn3 pRead = nullptr;
};

using Complete = Talkgate;
using Partial = Talkgate;
using Absent = Talkgate;

TEST_F(Complete, ForwardersLoadTheEngineThemselvesAndPassEverythingThrough)
{
    installEngine(QStringLiteral(MMTK_COMPLETE));
    const int32_t zero = 0;
    int32_t answers[6] = {};
    const std::string said = output([&] {
        answers[0] = status();
        answers[1] = vReset(reinterpret_cast<intptr_t>(&zero));
        answers[2] = pRead(1, -2, 40);
        answers[3] = cGuide(6, 7);
        answers[4] = getVStatus();
        answers[5] = getVersion();
    });
    EXPECT_EQ(said, "engine loaded\nengine Status\nengine VReset *a=0\nengine PRead 1 -2 40\nengine CGuide 6 7\n"
                    "engine GetVStatus\nengine GetVersion\n");
    EXPECT_EQ(std::vector<int32_t>(answers, answers + 6), (std::vector<int32_t>{1, 70, 39, 42, 30, 0x0102}));
}

TEST_F(Complete, EndFreesWhatInitializeLoadedAndASecondEndAnswersZero)
{
    installEngine(QStringLiteral(MMTK_COMPLETE));
    EXPECT_EQ(output([&] { EXPECT_EQ(initialize(), 1); }), "engine loaded\n");
    // A second set-up while loaded takes nothing more that one End would not give back.
    EXPECT_EQ(initialize(), 1);
    const int32_t zero = 0;
    vReset(reinterpret_cast<intptr_t>(&zero));
    EXPECT_TRUE(engineLoaded());
    EXPECT_EQ(end(), 1);
    EXPECT_FALSE(engineLoaded());
    EXPECT_EQ(end(), 0);
}

// After an End and a load of another engine build, no call may reach an entry of the freed one.
TEST_F(Complete, NoCallGoesThroughAnEntryOfAFreedEngine)
{
    installEngine(QStringLiteral(MMTK_COMPLETE));
    ASSERT_EQ(initialize(), 1);
    ASSERT_EQ(end(), 1);
    ASSERT_FALSE(engineLoaded());
    installEngine(QStringLiteral(MMTK_PARTIAL));
    int32_t answers[3] = {};
    const std::string said = output([&] {
        answers[0] = initialize();
        answers[1] = cGuide(2, 3);
        answers[2] = getVersion();
    });
    EXPECT_EQ(said, "engine loaded\ncan't get func pointer. (MMTKCGuide)\n");
    EXPECT_EQ(std::vector<int32_t>(answers, answers + 3), (std::vector<int32_t>{0, 0, 0}));
    installEngine(QStringLiteral(MMTK_COMPLETE));
}

TEST_F(Partial, AMissingEntryIsNamedOnceAndNeverCalled)
{
    installEngine(QStringLiteral(MMTK_PARTIAL));
    const int32_t zero = 0;
    int32_t answers[5] = {};
    const std::string said = output([&] {
        answers[0] = initialize();
        answers[1] = status();
        answers[2] = vReset(reinterpret_cast<intptr_t>(&zero));
        answers[3] = cGuide(4, 5);
        answers[4] = getVersion();
    });
    // The library stays loaded with the entries before the missing one usable.
    EXPECT_EQ(said, "engine loaded\ncan't get func pointer. (MMTKCGuide)\nengine Status\nengine VReset *a=0\n");
    EXPECT_EQ(std::vector<int32_t>(answers, answers + 5), (std::vector<int32_t>{0, 1, 70, 0, 0}));
    EXPECT_TRUE(engineLoaded());
    EXPECT_EQ(end(), 1);
}

// No engine in the search path: the one in the current folder is never loaded.
TEST_F(Absent, WithoutAnEngineEveryCallAnswersZeroAndSaysSo)
{
    installEngine(QString());
    const int32_t zero = 0;
    int32_t answers[4] = {};
    const std::string said = output([&] {
        answers[0] = initialize();
        answers[1] = status();
        answers[2] = vReset(reinterpret_cast<intptr_t>(&zero));
        answers[3] = end();
    });
    EXPECT_EQ(said, "can't load mmtkusr.dll\ncan't load mmtkusr.dll\ncan't load mmtkusr.dll\n");
    EXPECT_EQ(std::vector<int32_t>(answers, answers + 4), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_FALSE(engineLoaded());
}

TEST(TalkgateLibrary, ExportsTheEightCallsAndNoRunPath)
{
    const NativeLibrary::Symbols symbols = NativeLibrary::dynamicSymbols(QStringLiteral(TOLVANE_TALKGATE));
    ASSERT_TRUE(symbols.read) << symbols.error.toStdString();
    EXPECT_EQ(symbols.defined, (QStringList{"MMTKCGuide", "MMTKEnd", "MMTKGetVStatus", "MMTKGetVersion",
                                            "MMTKInitialize", "MMTKPRead", "MMTKStatus", "MMTKVReset"}));
    EXPECT_TRUE(symbols.runPath.isEmpty()) << symbols.runPath.toStdString();
}

} // namespace
