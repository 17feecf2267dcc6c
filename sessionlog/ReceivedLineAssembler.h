#pragma once

#include "sessionlog/LogLineFormat.h"

#include <QByteArray>
#include <QStringView>

#include <algorithm>

// Cuts the received text into the log's lines. A carriage return or a line
// feed ends a line; a line feed right after a carriage return (in the same
// receive or the next) belongs to it and ends nothing. What follows the last
// line end waits as the partial line until more comes or the caller takes it
// (the log does so after a silence). Lines are kept in the log's shown form
// (LogLineFormat::appendDecoded), without their line end.
//
// A line never grows past kMaxLineBytes received bytes: when a line holds
// that many and more than a line end follows, it is handed on as a piece
// (End::Cut) and the bytes that follow start the next piece, so that a stream without line ends takes bounded memory.
class ReceivedLineAssembler {
public:
    static constexpr qsizetype kMaxLineBytes = 4096;

    // How a line handed on ends: with a line end, or cut at kMaxLineBytes
    // (its text goes on in the next line).
    enum class End { Line, Cut };

    // Adds text decoded one character per byte; calls lineDone(shown, end)
    // for each line or piece it completes, in order.
    template <typename LineDone>
    void add(QStringView text, LineDone&& lineDone)
    {
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            if (u != u'\r' && u != u'\n')
                continue;
            if (i > from) {
                append(text.mid(from, i - from), lineDone);
                afterCr_ = false;
            }
            from = i + 1;
            if (u == u'\n' && afterCr_) {
                afterCr_ = false;
                continue;
            }
            lineDone(static_cast<const QByteArray&>(partial_), End::Line);
            if (count_ > 0) {
                partial_.resize(0); // keeps its memory for the next line
                count_ = 0;
            }
            afterCr_ = u == u'\r';
        }
        if (from < text.size()) {
            append(text.mid(from), lineDone);
            afterCr_ = false;
        }
    }

    bool hasPartial() const { return count_ > 0; }
    // The partial line, which is then empty.
    QByteArray takePartial();
    // Gives back the memory a long line took.
    void squeeze();

private:
    // Adds text without line ends, handing on each piece that fills up.
    template <typename LineDone>
    void append(QStringView text, LineDone& lineDone)
    {
        while (!text.isEmpty()) {
            // A full line is cut only when more than a line end follows.
            if (count_ == kMaxLineBytes) {
                lineDone(static_cast<const QByteArray&>(partial_), End::Cut);
                partial_.resize(0);
                count_ = 0;
            }
            const qsizetype take = std::min(text.size(), kMaxLineBytes - count_);
            LogLineFormat::appendDecoded(partial_, text.first(take));
            count_ += take;
            text = text.sliced(take);
        }
    }

    QByteArray partial_;
    // Received bytes in partial_.
    qsizetype count_ = 0;
    // The latest character seen was a carriage return.
    bool afterCr_ = false;
};
