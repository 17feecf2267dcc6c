#include "app/StartupThread.h"

#include <QGuiApplication>

#include <system_error>
#include <utility>
#include <vector>

namespace {

std::thread start(StartupThread::Job job)
{
    try {
        return std::thread(job);
    } catch (const std::system_error&) {
        // No thread to be had: the work is done where it is first needed.
        return {};
    }
}

// The threads startEarly() began, until an object takes each over; any left
// are joined when the program ends.
struct StartedEarly {
    std::vector<std::pair<StartupThread::Job, std::thread>> threads;
    ~StartedEarly()
    {
        for (auto& [job, thread] : threads) {
            if (thread.joinable())
                thread.join();
        }
    }
    std::thread* find(StartupThread::Job job)
    {
        for (auto& [each, thread] : threads) {
            if (each == job && thread.joinable())
                return &thread;
        }
        return nullptr;
    }
};

StartedEarly& startedEarly()
{
    static StartedEarly early;
    return early;
}

} // namespace

void StartupThread::startEarly(Job job)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (startedEarly().find(job))
        return;
    std::thread thread = start(job);
    if (thread.joinable())
        startedEarly().threads.emplace_back(job, std::move(thread));
}

StartupThread::StartupThread(Job job)
{
    if (std::thread* early = startedEarly().find(job))
        thread_ = std::move(*early);
    else
        thread_ = start(job);
}

StartupThread::~StartupThread()
{
    if (thread_.joinable())
        thread_.join();
}
