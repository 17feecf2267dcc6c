#pragma once

#include <QString>

// A text as a message quotes it: whole when short, else its head, an ellipsis
// and its length, so that a value of any size gives a readable box.
inline QString textExcerpt(const QString& text, qsizetype head = 40)
{
    if (text.size() <= head)
        return text;
    qsizetype cut = head;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("… (%1 caratteri)").arg(text.size());
}
