// The report server's synchronous hand-over of work to the main thread: a listener thread posts a
// job and waits for it. A stop of the server cancels every job still waiting (its request then
// answers 503), so the main thread never waits for a listener that waits for the main thread.
#pragma once

#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kirn {

class MainThreadHandOver {
public:
    // Jobs run on the thread of the application object that exists when this is made.
    MainThreadHandOver();
    ~MainThreadHandOver();
    MainThreadHandOver(const MainThreadHandOver &) = delete;
    MainThreadHandOver &operator=(const MainThreadHandOver &) = delete;

    // Runs the job on the main thread and waits for its result; none when the hand-over was
    // cancelled before the job ended. A job that had started by then still ends later (so it must
    // own what it uses), and `started` tells so; one that had not never runs. An exception of the
    // job is raised here. On the main thread itself the job runs at once.
    template <typename R> std::optional<R> Call(std::function<R()> job, bool *started = nullptr)
    {
        auto result = std::make_shared<std::optional<R>>();
        if (!run([job = std::move(job), result] { *result = job(); }, started))
            return std::nullopt;
        return std::move(*result);
    }

    // Every waiting job is cancelled and new ones are refused until Open.
    void CancelPending();
    void Open();

private:
    struct Job;
    struct Shared;
    // False when cancelled; raises what the job raised.
    bool run(std::function<void()> work, bool *started);

    std::shared_ptr<Shared> m_shared;
    QPointer<QObject> m_mainThreadObject;
};

} // namespace kirn
