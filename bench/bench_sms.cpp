// Remote by SMS: how long the send window's work takes.
//
//   bench_sms [rounds, default 200]
//
// Goals: the message and its QR code image under 50 ms; a book of 1,000
// stations opened, listed and filtered under 50 ms.

#include "BenchSupport.h"

#include "sms/SmsMessage.h"
#include "sms/SmsQrCode.h"
#include "stationbook/StationBook.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    // Uses the steady clock, so a change of the system time during a round cannot shift the
    // measured milliseconds.
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void print(const char* what, const std::vector<double>& ms, double goal)
{
    // The max column is the 1.0 quantile of the same samples, so all three figures come from one
    // sorted set.
    std::printf("%-44s median %7.3f ms  p95 %7.3f ms  max %7.3f ms  (goal < %.0f ms)\n", what, bench::median(ms),
                bench::quantile(ms, 0.95), bench::quantile(ms, 1.0), goal);
}

} // namespace

int main(int argc, char** argv)
{
    bench::chooseDisplay();
    QGuiApplication app(argc, argv);
    // A missing, zero or non-numeric argument still gives at least one round, since `atoi` yields
    // 0 and `max` raises it to 1.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    std::printf("bench_sms: %d rounds, load average %s\n", rounds, bench::loadAverage().c_str());

    // The longest message a single SMS carries, and its code.
    std::vector<double> build;
    int side = 0;
    for (int i = 0; i < rounds; ++i) {
        // Each round times the message and its QR image together, from text to finished image.
        const auto start = Clock::now();
        // The text is "C###*" plus 152 '#', 157 characters in all.
        const SmsMessage message(QStringLiteral("123"), QStringLiteral("C###*") + QString(152, u'#'));
        const QImage image = SmsQrCode::image(SmsQrCode::payload(QStringLiteral("+393471234567"), message.text()));
        build.push_back(msSince(start));
        // The checks come after the time is taken, so they add nothing to the sample.
        if (image.isNull() || !message.sendable()) {
            std::fprintf(stderr, "bench_sms: message or code not made\n");
            return 1;
        }
        side = image.width();
    }
    print("message of 160 septets + QR code image", build, 50);
    std::printf("  (image %d x %d pixels)\n", side, side);

    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const QString path = folder.filePath(QStringLiteral("stazioni.sqlite"));
    {
        StationBook book(path);
        if (!book.open())
            return std::fprintf(stderr, "bench_sms: %s\n", qPrintable(book.error())), 1;
        const auto start = Clock::now();
        for (int i = 0; i < 1000; ++i) {
            // For i = 7: name "Stazione 0007", number "+393471000049" (1000000 + 49), note "nota
            // 7"; notes repeat every 37 stations.
            BookEntry s{0, QStringLiteral("Stazione %1").arg(i, 4, 10, QLatin1Char('0')),
                      QStringLiteral("+39347%1").arg(1000000 + i * 7), QStringLiteral("nota %1").arg(i % 37)};
            if (!book.add(s))
                return std::fprintf(stderr, "bench_sms: %s\n", qPrintable(book.error())), 1;
        }
        std::printf("%-44s %7.1f ms (once, not a goal)\n", "filling the book with 1,000 stations", msSince(start));
    }

    std::vector<double> open;
    std::vector<double> total;
    qsizetype found = 0;
    // Reopening is capped at 50 rounds however many rounds were asked for.
    for (int i = 0; i < std::min(rounds, 50); ++i) {
        const auto start = Clock::now();
        StationBook book(path);
        if (!book.open())
            return std::fprintf(stderr, "bench_sms: %s\n", qPrintable(book.error())), 1;
        open.push_back(msSince(start));
        // Assignment resets the count each round, so the printed total is the last round's list
        // plus both filter results.
        found = book.stations().size();
        found += book.filtered(QStringLiteral("nota 3")).size();
        found += book.filtered(QStringLiteral("0999")).size();
        total.push_back(msSince(start));
    }
    print("book of 1,000: open", open, 50);
    print("book of 1,000: open + list + 2 filters", total, 50);
    std::printf("  (%lld rows listed and found)\n", static_cast<long long>(found));
    return 0;
}
