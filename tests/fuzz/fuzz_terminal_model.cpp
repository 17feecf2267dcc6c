// The response pane's model fed arbitrary received chunks: whatever arrives,
// the text stays within its bound, holds no backspace, and has a carriage
// return before every line feed (but one left first by a cut between the two).
#include "FuzzInput.h"

#include "core/TerminalModel.h"
#include "core/Windows1252.h"

#include <QByteArray>

namespace {

void checkLineRules(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        FUZZ_CHECK(text[i] != QChar(8), "a backspace reached the pane");
        if (text[i] == QChar(10))
            FUZZ_CHECK(i == 0 || text[i - 1] == QChar(13), "a line feed without its carriage return");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    TerminalModel model;
    // A first byte picks a pane already near its bound, as after a long session.
    const std::uint8_t start = input.byte();
    if (start & 1)
        model.append(QString(TerminalModel::kCutAbove - 8 + (start >> 4), QLatin1Char('a')));
    for (int chunks = 1; !input.empty(); ++chunks) {
        const QByteArray chunk = QByteArray::fromStdString(input.text());
        const QString received = Windows1252::decode(chunk);
        const qsizetype before = model.length();
        const TerminalModel::Appended what = model.append(received);

        FUZZ_CHECK(model.length() <= TerminalModel::kBound, "the pane outgrew its bound");
        FUZZ_CHECK(what.addedAt >= 0 && what.addedAt <= model.length(), "added text placed outside the pane");
        FUZZ_CHECK(what.cut == (before > TerminalModel::kCutAbove), "cut when not beyond the limit, or not cut beyond it");
        // The whole-text checks now and then, and at the end.
        if (chunks % 16 == 0 || input.empty())
            checkLineRules(model.text());

        if (!received.contains(QChar(8)) && !what.cut && !what.cutAfter) {
            QString added;
            for (QChar c : received) {
                if (c == QChar(10))
                    continue;
                added.append(c);
                if (c == QChar(13))
                    added.append(QChar(10));
            }
            FUZZ_CHECK(model.length() == before + added.size(), "the pane grew by something else than the text");
            FUZZ_CHECK(model.text().endsWith(added), "the text did not go to the end");
        }

        if (chunks % 16 != 0 && !input.empty())
            continue;
        const QString shown = TerminalModel::render(model.text());
        FUZZ_CHECK(shown.size() == TerminalModel::renderedLength(model.text()), "rendered length differs");
        FUZZ_CHECK(model.toShownPosition(model.length()) == shown.size(), "end maps to another place");
        FUZZ_CHECK(model.toModelPosition(shown.size()) == model.length(), "shown end maps to another place");
    }
    return 0;
}
