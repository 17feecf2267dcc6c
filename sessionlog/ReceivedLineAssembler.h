#pragma once

#include "sessionlog/LogLineFormat.h"

#include <QByteArray>
#include <QStringView>

// Cuts the received text into the log's lines. A carriage return or a line
// feed ends a line; a line feed right after a carriage return (in the same
// receive or the next) belongs to it and ends nothing. What follows the last
// line end waits as the partial line until more comes or the caller takes it
// (the log does so after a silence). Lines are kept in the log's shown form
// (LogLineFormat::appendDecoded), without their line end.
class ReceivedLineAssembler {
public:
    // Adds text decoded one character per byte; calls lineDone(shown) for
    // each line it completes, in order.
    template <typename LineDone>
    void add(QStringView text, LineDone&& lineDone)
    {
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            if (u != u'\r' && u != u'\n')
                continue;
            if (i > from) {
                LogLineFormat::appendDecoded(partial_, text.mid(from, i - from));
                afterCr_ = false;
            }
            from = i + 1;
            if (u == u'\n' && afterCr_) {
                afterCr_ = false;
                continue;
            }
            lineDone(static_cast<const QByteArray&>(partial_));
            partial_.resize(0); // keeps its memory for the next line
            afterCr_ = u == u'\r';
        }
        if (from < text.size()) {
            LogLineFormat::appendDecoded(partial_, text.mid(from));
            afterCr_ = false;
        }
    }

    bool hasPartial() const { return !partial_.isEmpty(); }
    // The partial line, which is then empty.
    QByteArray takePartial();

private:
    QByteArray partial_;
    // The latest character seen was a carriage return.
    bool afterCr_ = false;
};
