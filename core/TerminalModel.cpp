#include "core/TerminalModel.h"

#include "core/ControlCharacters.h"

#include <algorithm>

namespace {

using control::kBackspace;
using control::kCarriageReturn;
using control::kLineFeed;

// Length of the character starting at i: a CR followed by LF is one.
qsizetype stepAt(QStringView text, qsizetype i)
{
    if (text[i] == kCarriageReturn && i + 1 < text.size() && text[i + 1] == kLineFeed)
        return 2;
    return 1;
}

} // namespace

TerminalModel::Appended TerminalModel::append(const QString& received)
{
    Appended what;

    // Cut once, before the text is added, whatever the length left.
    if (text_.size() > kCutAbove) {
        what.cut = true;
        what.cutSplitPair = text_[kCutLength - 1] == kCarriageReturn && text_[kCutLength] == kLineFeed;
        what.cutShown = renderedLength(QStringView(text_).left(kCutLength));
        text_.remove(0, kCutLength);
    }
    const qsizetype n = text_.size();

    // Backspaces: each takes the character before it; one that opens what is
    // left of the text selects the pane's last character instead (always the
    // same one, however many do). Most received text has none.
    QStringView text = received;
    bool selectLast = false;
    if (received.contains(QChar(kBackspace))) {
        unerased_.resize(received.size());
        char16_t* const first = reinterpret_cast<char16_t*>(unerased_.data());
        char16_t* kept = first;
        for (const QChar c : received) {
            if (c != kBackspace)
                *kept++ = c.unicode();
            else if (kept == first)
                selectLast = true;
            else
                --kept;
        }
        unerased_.truncate(kept - first);
        text = unerased_;
    }

    if (selectLast && n > 0) {
        text_.chop(1);
        what.replacedLast = true;
    }
    what.addedAt = text_.size();

    // Line feeds go; every carriage return gets one. Made in a buffer kept
    // from call to call, then appended: appending reuses the room the cuts
    // free at the text's start, where growing the text in place would take
    // a new block after every cut.
    added_.resize(text.size() + text.count(QChar(kCarriageReturn)));
    char16_t* const start = reinterpret_cast<char16_t*>(added_.data());
    char16_t* out = start;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == kLineFeed)
            continue;
        *out++ = u;
        if (u == kCarriageReturn)
            *out++ = kLineFeed;
    }
    text_.append(QStringView(start, out - start));
    if (text_.size() > kBound) {
        qsizetype excess = text_.size() - kBound;
        qsizetype cut = (excess + kCutLength - 1) / kCutLength * kCutLength;
        cut = std::min(cut, text_.size());
        text_.remove(0, cut);
        what.cutAfter = true;
        what.addedAt = std::max<qsizetype>(0, what.addedAt - cut);
    }
    return what;
}

void TerminalModel::replace(qsizetype pos, qsizetype count, QStringView with)
{
    text_.replace(pos, count, with.toString());
}

qsizetype TerminalModel::toModelPosition(qsizetype shown) const
{
    qsizetype i = 0;
    for (qsizetype r = 0; r < shown && i < text_.size(); ++r)
        i += stepAt(text_, i);
    return i;
}

qsizetype TerminalModel::toShownPosition(qsizetype pos) const
{
    qsizetype r = 0;
    for (qsizetype i = 0; i < pos && i < text_.size(); ++r)
        i += stepAt(text_, i);
    return r;
}

QString TerminalModel::render(QStringView text)
{
    QString shown(text.size(), Qt::Uninitialized);
    char16_t* const start = reinterpret_cast<char16_t*>(shown.data());
    char16_t* out = start;
    const char16_t* in = text.utf16();
    const char16_t* const end = in + text.size();
    while (in != end) {
        const char16_t u = *in++;
        if (u == kCarriageReturn) {
            if (in != end && *in == kLineFeed)
                ++in;
            *out++ = u'\n';
        } else {
            *out++ = u == kLineFeed ? u'\n' : u;
        }
    }
    shown.truncate(out - start);
    return shown;
}

qsizetype TerminalModel::renderedLength(QStringView text)
{
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == kCarriageReturn && text[i + 1] == kLineFeed)
            ++pairs;
    }
    return text.size() - pairs;
}
