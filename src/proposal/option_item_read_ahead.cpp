/*
 * Fills the shared item cache from a measures text on a low-priority thread. The public calls take
 * one mutex, so only one of them at a time starts, awaits or ends the reader. The worker parses
 * the text, drops the facts of items not in it, then reads the rest one by one, looking at the
 * stop flag before each.
 */
#include "proposal/option_item_read_ahead.h"

#include "helpers/error.h"
#include "helpers/log.h"
#include "model/json/measures.h"
#include "proposal/measures_engine.h"
#include "proposal/option_item_cache.h"

#include <QThread>

#include <unordered_set>

namespace kirn {

namespace {

// The item texts of the measures, each once (collectors and proposal copies share most).
std::unordered_set<QString> itemTextsOf(const TMeasures &measures)
{
    std::unordered_set<QString> texts;
    for (const auto &measure : measures.items) {
        for (const auto &transformation : measure->transformations) {
            if (transformation->actionV1 && !transformation->actionV1->jsonObject.isEmpty())
                texts.insert(transformation->actionV1->jsonObject);
        }
    }
    return texts;
}

void readAhead(const QString &measuresText, const std::atomic<bool> &stopRequested)
{
    std::unique_ptr<TMeasures> measures;
    try {
        measures = TMeasuresEngine::FromMeasureString(measuresText);
    } catch (const Error &) {
        // Nothing has been dropped yet, so the cache keeps what it held.
        return;
    }
    const std::unordered_set<QString> texts = itemTextsOf(*measures);
    OptionItemCache &cache = OptionItemCache::Shared();
    cache.Retain(texts);
    for (const QString &text : texts) {
        // A stop waits for at most one item, or for the parsing of the measures if that is still
        // running.
        if (stopRequested.load())
            return;
        cache.FactsOf(text);
    }
}

} // namespace

OptionItemReadAhead::OptionItemReadAhead() = default;

OptionItemReadAhead::~OptionItemReadAhead()
{
    // The thread uses this object's stop flag, so it must end before the members go.
    Stop();
}

void OptionItemReadAhead::Start(const QString &measuresText)
{
    std::lock_guard lock(m_readerMutex);
    // The old reader has to end before the flag is cleared, or it could miss the request and read
    // on.
    stop();
    m_stopRequested.store(false);
    m_reader.reset(QThread::create([this, measuresText] {
        // An exception that left the thread function would end the program, so it is logged here.
        try {
            readAhead(measuresText, m_stopRequested);
        } catch (const std::exception &error) {
            Log(ltExcept,
                QStringLiteral("Reading the recommended items ahead failed: %1")
                    .arg(QString::fromLocal8Bit(error.what())));
        }
    }));
    m_reader->setObjectName(QStringLiteral("option item read-ahead"));
    m_reader->start(QThread::LowPriority);
}

void OptionItemReadAhead::WaitUntilDone()
{
    // The mutex is held for the whole wait: a Start or Stop from another thread blocks until the
    // last item is read.
    std::lock_guard lock(m_readerMutex);
    if (m_reader)
        m_reader->wait();
}

void OptionItemReadAhead::Stop()
{
    std::lock_guard lock(m_readerMutex);
    stop();
}

void OptionItemReadAhead::stop()
{
    if (!m_reader)
        return;
    m_stopRequested.store(true);
    // A QThread must not be destroyed while it runs, hence the wait before the reset.
    m_reader->wait();
    m_reader.reset();
}

} // namespace kirn
