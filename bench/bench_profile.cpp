// BookEntry profiles: how long saving and loading a full profile take, and how
// even the pauses of a profile send are on a pty while its progress window
// keeps repainting.
//
//   bench_profile [saves and loads, default 50] [commands sent, default 12]
//
// Goals: save and load under 50 ms each; every pause 1000 +- 15 ms; the
// progress window repainted at least every 100 ms during the send.

#include "BenchSupport.h"

#include "app/panels/Panels.h"
#include "app/profile/ProfileActions.h"
#include "send/CommandSend.h"
#include "dialogs/ProfileAsker.h"
#include "serial/MSComm1.h"
#include "serial/SerialConnection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QWidget>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Ticks the first `count` commands of the list, leaving out the server
// settings upload, which keeps its own fixed pauses.
class BenchAsker : public ProfileAsker {
public:
    QString saveFileName(const QString&) override { return {}; }
    QString openFileName(const QString&) override { return {}; }
    QString pdfFileName(const QString&) override { return {}; }
    bool stationAndNote(QString&, QString&) override { return true; }
    std::optional<ProfileSendChoice> chooseCommands(const QList<ProfileSendRow>& rows, const QString&) override
    {
        ProfileSendChoice choice;
        choice.pauseMs = 1000;
        for (int i = 0; i < rows.size() && choice.ticked.size() < count; ++i)
            if (!rows.at(i).bytes.startsWith(QLatin1String("PJ")))
                choice.ticked.append(i);
        return choice;
    }
    QString chooseStation(const QStringList&, const QString&) override { return {}; }
    bool showDifferences(const QString&, const QList<ProfileDifferenceRow>&) override { return false; }
    int count = 12;
};

// Records when the progress window (or any of its children) is painted.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->window()->objectName() == QLatin1String("profileSendProgress"))
                paints.push_back(Clock::now());
        }
        return false;
    }
    std::vector<Clock::time_point> paints;
};

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    bench::chooseDisplay();
    bench::privateSettingsFolder();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;
    const int commandsSent = argc > 2 ? std::atoi(argv[2]) : 12;

    PtyPair pty;
    store_entries::mapCom1(pty.slavePath(), /*clearStoreFirst=*/false);

    QWidget window;
    window.resize(643, 394);
    ScriptedPrompts prompts;
    prompts.realPauses = true;
    MSComm1 comm;
    SerialConnection connection(comm, prompts);
    std::string optionCode;
    CommandSend send(connection, prompts, optionCode);
    QObject::connect(&send, &CommandSend::refused, [](const QString& why) {
        std::fprintf(stderr, "[refusal] %s\n", qPrintable(why));
    });
    Panels panels(&window, send);
    BenchAsker asker;
    asker.count = commandsSent;
    ProfileActions actions(panels, comm, prompts, &window, &asker);
    window.show();

    // Every panel built once, as after a first save.
    actions.inputs().schema();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.zarno"));
    std::vector<double> saves;
    std::vector<double> loads;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QString why = actions.saveTo(file, QStringLiteral("Banco"), QStringLiteral("misura"));
        saves.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!why.isEmpty()) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(why));
            return 1;
        }
        QString message;
        timer.restart();
        const bool loaded = actions.loadFrom(file, &message);
        loads.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!loaded) {
            std::fprintf(stderr, "load failed: %s\n", qPrintable(message));
            return 1;
        }
    }
    // The text alone, without the file: reading the inputs and writing the text.
    std::vector<double> texts;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        StationProfile profile;
        profile.values = actions.inputs().read();
        const QByteArray text = profile.toText(actions.inputs().schema());
        texts.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (text.isEmpty())
            return 1;
    }
    std::printf("load average: %s\n", bench::loadAverage().c_str());
    std::printf("profile text without the file (ms): median %.2f  max %.2f\n", bench::median(texts),
                *std::max_element(texts.begin(), texts.end()));
    std::printf("profile save (ms, %d rounds): median %.2f  p95 %.2f  max %.2f   goal < 50\n", rounds,
                bench::median(saves), bench::quantile(saves, 0.95), *std::max_element(saves.begin(), saves.end()));
    std::printf("profile load (ms, %d rounds): median %.2f  p95 %.2f  max %.2f   goal < 50\n", rounds,
                bench::median(loads), bench::quantile(loads, 0.95), *std::max_element(loads.begin(), loads.end()));

    // The send: arrivals on the line read by a thread, paints by a filter.
    if (!comm.setPortOpen(true)) {
        std::fprintf(stderr, "port did not open: %s\n", qPrintable(comm.errorDescription()));
        return 1;
    }
    // The console's own pauses, which take Stop at once.
    actions.sender().setLivePauses(true);
    PaintWatch watch;
    app.installEventFilter(&watch);
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::vector<Clock::time_point> arrivals;
    std::thread reader([&] {
        while (!stop) {
            pollfd fd{pty.masterFd(), POLLIN, 0};
            if (poll(&fd, 1, 5) > 0) {
                char buffer[512];
                if (::read(pty.masterFd(), buffer, sizeof buffer) > 0) {
                    std::lock_guard<std::mutex> guard(lock);
                    arrivals.push_back(Clock::now());
                }
            }
        }
    });
    const Clock::time_point start = Clock::now();
    const ProfileSender::Result result = actions.send();
    const Clock::time_point end = Clock::now();
    QThread::msleep(50);
    stop = true;
    reader.join();
    app.removeEventFilter(&watch);

    std::vector<double> gaps;
    for (size_t i = 1; i < arrivals.size(); ++i)
        gaps.push_back(ms(arrivals[i] - arrivals[i - 1]));
    double worst = 0;
    for (double g : gaps)
        worst = std::max(worst, std::abs(g - 1000.0));
    std::printf("send: %d of %d commands in %.0f ms, %zu writes seen on the pty\n", result.sent, result.total,
                ms(end - start), arrivals.size());
    if (!gaps.empty())
        std::printf("pauses between writes (ms): min %.1f  median %.1f  max %.1f  worst |gap-1000| %.1f   "
                    "goal <= 15\n",
                    *std::min_element(gaps.begin(), gaps.end()), bench::median(gaps),
                    *std::max_element(gaps.begin(), gaps.end()), worst);

    // Frame gaps from the first command to the last one's write.
    std::vector<double> frames;
    Clock::time_point previous = arrivals.empty() ? start : arrivals.front();
    const Clock::time_point last = arrivals.empty() ? end : arrivals.back();
    for (const Clock::time_point& paint : watch.paints) {
        if (paint < previous || paint > last)
            continue;
        frames.push_back(ms(paint - previous));
        previous = paint;
    }
    if (!frames.empty())
        std::printf("progress window paints: %zu, largest gap %.1f ms, median gap %.1f ms   goal <= 100\n",
                    frames.size(), *std::max_element(frames.begin(), frames.end()), bench::median(frames));
    else
        std::printf("progress window paints: none seen\n");
    return result.sent == result.total ? 0 : 1;
}
