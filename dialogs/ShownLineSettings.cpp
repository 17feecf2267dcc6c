#include "dialogs/ShownLineSettings.h"

namespace {

// The character at `position` (counted from 1), or an empty text when the
// text has no such position.
QString characterAt(const QString& text, qsizetype position)
{
    if (position < 1 || position > text.size())
        return {};
    return text.mid(position - 1, 1);
}

QString parityEntry(const QString& letter)
{
    // Compared exactly: the component reports its parity in lower case.
    static const struct {
        const char* letter;
        const char* entry;
    } kEntries[] = {{"e", "Even"}, {"o", "Odd"}, {"n", "None"}, {"m", "Mark"}, {"s", "Space"}};
    for (const auto& e : kEntries)
        if (letter == QLatin1String(e.letter))
            return QString::fromLatin1(e.entry);
    return {};
}

} // namespace

ShownLineSettings ShownLineSettings::of(const QString& settings)
{
    const qsizetype length = settings.size();
    const qsizetype offset = settings.contains(QLatin1Char('.')) ? 2 : 0;

    ShownLineSettings shown;
    shown.parity = parityEntry(characterAt(settings, length - offset - 4));
    shown.dataBits = characterAt(settings, length - offset - 2);
    shown.stopBits = settings.right(offset + 1);
    return shown;
}
