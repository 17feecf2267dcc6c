/*
 * Hands over the waiting partial line and gives back the memory a long line took.
 */
#include "sessionlog/ReceivedLineAssembler.h"

#include <utility>

QByteArray ReceivedLineAssembler::takePartial()
{
    count_ = 0;
    return std::exchange(partial_, {});
}

void ReceivedLineAssembler::squeeze()
{
    if (partial_.isEmpty())
        partial_ = QByteArray();
    else
        partial_.squeeze();
}
