#include "serial/TerminalModel.h"

namespace {

constexpr char16_t Backspace = 8;
constexpr char16_t LineFeed = 10;
constexpr char16_t CarriageReturn = 13;

// Length of the character starting at i: a CR followed by LF is one.
qsizetype stepAt(QStringView text, qsizetype i)
{
    if (text[i] == CarriageReturn && i + 1 < text.size() && text[i + 1] == LineFeed)
        return 2;
    return 1;
}

} // namespace

TerminalModel::Appended TerminalModel::append(const QString& received)
{
    Appended what;

    // Cut once, before the text is added, whatever the length left.
    if (m_text.size() > CutAbove) {
        what.cut = true;
        what.cutSplitPair = m_text[CutLength - 1] == CarriageReturn && m_text[CutLength] == LineFeed;
        what.cutShown = renderedLength(QStringView(m_text).left(CutLength));
        m_text.remove(0, CutLength);
    }
    const qsizetype n = m_text.size();

    // Backspaces: each takes the character before it; one that opens what is
    // left of the text selects the pane's last character instead (always the
    // same one, however many do).
    QString text;
    text.reserve(received.size());
    bool selectLast = false;
    for (QChar c : received) {
        if (c == Backspace) {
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
    added.reserve(text.size() + text.count(QChar(CarriageReturn)));
    for (QChar c : text) {
        if (c == LineFeed)
            continue;
        added.append(c);
        if (c == CarriageReturn)
            added.append(QChar(LineFeed));
    }

    if (selectLast && n > 0) {
        m_text.chop(1);
        what.replacedLast = true;
    }
    what.addedAt = m_text.size();
    m_text.append(added);
    return what;
}

void TerminalModel::replace(qsizetype pos, qsizetype count, QStringView with)
{
    m_text.replace(pos, count, with.toString());
}

qsizetype TerminalModel::toModelPosition(qsizetype shown) const
{
    qsizetype i = 0;
    for (qsizetype r = 0; r < shown && i < m_text.size(); ++r)
        i += stepAt(m_text, i);
    return i;
}

qsizetype TerminalModel::toShownPosition(qsizetype pos) const
{
    qsizetype r = 0;
    for (qsizetype i = 0; i < pos && i < m_text.size(); ++r)
        i += stepAt(m_text, i);
    return r;
}

QString TerminalModel::render(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); i += stepAt(text, i)) {
        const QChar c = text[i];
        shown.append(c == CarriageReturn || c == LineFeed ? QChar(u'\n') : c);
    }
    return shown;
}

qsizetype TerminalModel::renderedLength(QStringView text)
{
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == CarriageReturn && text[i + 1] == LineFeed)
            ++pairs;
    }
    return text.size() - pairs;
}
