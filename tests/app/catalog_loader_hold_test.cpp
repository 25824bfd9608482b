// Holding the catalog loader while the main thread writes: when it waits, what it asks of the
// loader, and that it gives up instead of hanging when the loader never ends.
#include "app/catalog_loader_hold.h"
#include "fixtures/log_capture.h"

#include <gtest/gtest.h>

using namespace kirn;

namespace {

// A loader whose state the test scripts: it reaches its end state after a number of looks.
class ScriptedLoader : public CatalogIndexLoader {
public:
    bool IsListAvailable() const override { return available; }
    void Pause() override { ++pauses; }
    void Resume() override
    {
        ++resumes;
        paused = false;
    }
    bool IsPaused() const override { return paused; }
    bool IsLoaderJobRunning() const override { return running; }

    bool available = false;
    bool paused = false;
    bool running = true;
    int pauses = 0;
    int resumes = 0;
};

// Sleeps no time; counts the steps and lets the loader end after `endAfter` steps (never for -1).
struct CountingSleep {
    ScriptedLoader *loader;
    int endAfter;
    int steps = 0;

    CatalogLoaderWait wait()
    {
        return CatalogLoaderWait { [this](int milliseconds) {
            EXPECT_EQ(milliseconds, CatalogLoaderWait::kStepMilliseconds);
            ++steps;
            if (steps == endAfter)
                loader->running = false;
        } };
    }
};

} // namespace

TEST(CatalogLoaderHoldTest, AnAvailableOrMissingLoaderIsNotTouched)
{
    ScriptedLoader loader;
    loader.available = true;
    CountingSleep sleep { &loader, -1 };
    {
        CatalogLoaderHold hold(&loader, sleep.wait());
        EXPECT_FALSE(hold.IsHolding());
    }
    EXPECT_EQ(loader.pauses, 0);
    EXPECT_EQ(loader.resumes, 0);
    EXPECT_EQ(sleep.steps, 0);
    CatalogLoaderHold none(nullptr, sleep.wait());
    EXPECT_FALSE(none.IsHolding());
}

TEST(CatalogLoaderHoldTest, WaitsUntilTheLoadersJobEndsThenResumesOnce)
{
    ScriptedLoader loader;
    CountingSleep sleep { &loader, 5 };
    {
        CatalogLoaderHold hold(&loader, sleep.wait());
        EXPECT_TRUE(hold.IsHolding());
        EXPECT_EQ(loader.pauses, 1);
        EXPECT_EQ(sleep.steps, 5);
        EXPECT_EQ(loader.resumes, 0);
        hold.Release();
        EXPECT_EQ(loader.resumes, 1);
    }
    EXPECT_EQ(loader.resumes, 1);
}

TEST(CatalogLoaderHoldTest, ResumesAlsoWhenTheWorkRaises)
{
    ScriptedLoader loader;
    loader.paused = true; // a loader that pauses at once needs no wait
    CountingSleep sleep { &loader, -1 };
    try {
        CatalogLoaderHold hold(&loader, sleep.wait());
        throw std::runtime_error("write failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(sleep.steps, 0);
    EXPECT_EQ(loader.resumes, 1);
}

TEST(CatalogLoaderHoldTest, GivesUpWithALoggedErrorWhenTheLoaderNeverEnds)
{
    LogCapture log;
    ScriptedLoader loader;
    CountingSleep sleep { &loader, -1 };
    CatalogLoaderHold hold(&loader, sleep.wait());
    // 30 seconds in steps of 10 milliseconds.
    EXPECT_EQ(sleep.steps, 3000);
    EXPECT_EQ(log.linesWith(QStringLiteral("did not pause or finish within 30 seconds")).size(), 1)
        << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST(CatalogLoaderHoldTest, AHoldInsideAnotherLeavesTheLoaderToTheOuterOne)
{
    ScriptedLoader loader;
    loader.paused = true;
    CountingSleep sleep { &loader, -1 };
    {
        CatalogLoaderHold outer(&loader, sleep.wait());
        {
            CatalogLoaderHold inner(&loader, sleep.wait());
            EXPECT_FALSE(inner.IsHolding());
        }
        // The loader stays paused for the outer writer.
        EXPECT_EQ(loader.pauses, 1);
        EXPECT_EQ(loader.resumes, 0);
        EXPECT_TRUE(loader.paused);
    }
    EXPECT_EQ(loader.resumes, 1);
    {
        loader.paused = true;
        CatalogLoaderHold again(&loader, sleep.wait());
        EXPECT_TRUE(again.IsHolding());
        EXPECT_EQ(loader.pauses, 2);
    }
    EXPECT_EQ(loader.resumes, 2);
}
