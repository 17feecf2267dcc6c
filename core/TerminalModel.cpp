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
    // same one, however many do).
    QString text;
    text.reserve(received.size());
    bool selectLast = false;
    for (QChar c : received) {
        if (c == kBackspace) {
            if (text.isEmpty())
                selectLast = true;
            else
                text.chop(1);
        } else {
            text.append(c);
        }
    }

    // Line feeds go; every carriage return gets one.
    QString added;
    added.reserve(text.size() + text.count(QChar(kCarriageReturn)));
    for (QChar c : text) {
        if (c == kLineFeed)
            continue;
        added.append(c);
        if (c == kCarriageReturn)
            added.append(QChar(kLineFeed));
    }

    if (selectLast && n > 0) {
        text_.chop(1);
        what.replacedLast = true;
    }
    what.addedAt = text_.size();
    text_.append(added);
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
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); i += stepAt(text, i)) {
        const QChar c = text[i];
        shown.append(c == kCarriageReturn || c == kLineFeed ? QChar(u'\n') : c);
    }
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
