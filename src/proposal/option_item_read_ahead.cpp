#include "proposal/option_item_read_ahead.h"

#include "helpers/error.h"
#include "helpers/log.h"
#include "model/json/measures.h"
#include "proposal/measures_engine.h"
#include "proposal/option_item_cache.h"

#include <QThread>

#include <unordered_set>
#include <vector>

namespace kirn {

namespace {

// Each item text once, in the measures' order (collectors and proposal copies share most).
std::vector<QString> itemTextsOf(const TMeasures &measures)
{
    std::vector<QString> texts;
    std::unordered_set<QString> seen;
    for (const auto &measure : measures.items) {
        for (const auto &transformation : measure->transformations) {
            if (!transformation->actionV1 || transformation->actionV1->jsonObject.isEmpty())
                continue;
            if (seen.insert(transformation->actionV1->jsonObject).second)
                texts.push_back(transformation->actionV1->jsonObject);
        }
    }
    return texts;
}

void readAhead(const QString &measuresText, const std::atomic<bool> &stopped)
{
    std::unique_ptr<TMeasures> measures;
    try {
        measures = TMeasuresEngine::FromMeasureString(measuresText);
    } catch (const Error &) {
        return;
    }
    const std::vector<QString> texts = itemTextsOf(*measures);
    OptionItemCache &cache = OptionItemCache::Shared();
    cache.Retain(std::unordered_set<QString>(texts.begin(), texts.end()));
    for (const QString &text : texts) {
        if (stopped.load())
            return;
        cache.Fill(text);
    }
}

} // namespace

OptionItemReadAhead::OptionItemReadAhead() = default;

OptionItemReadAhead::~OptionItemReadAhead()
{
    Stop();
}

void OptionItemReadAhead::Start(const QString &measuresText)
{
    std::lock_guard lock(m_readerMutex);
    stop();
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    m_stopped = stopped;
    m_reader.reset(QThread::create([measuresText, stopped] {
        try {
            readAhead(measuresText, *stopped);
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
    m_stopped->store(true);
    m_reader->wait();
    m_reader.reset();
}

} // namespace kirn
