#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// Watches the event loop of the thread it is made on: a timer beats every
// 10 ms, and the longest gap between two beats is how long the loop stood
// still (a window that froze).
class LoopStillness {
public:
    LoopStillness()
    {
        since_.start();
        QObject::connect(&beat_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, since_.elapsed() - last_);
            last_ = since_.elapsed();
        });
        beat_.start(10);
    }

    qint64 longestMs() const { return longest_; }
    qint64 elapsedMs() const { return since_.elapsed(); }

private:
    QElapsedTimer since_;
    QTimer beat_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};
