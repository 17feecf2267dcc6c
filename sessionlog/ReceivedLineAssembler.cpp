#include "sessionlog/ReceivedLineAssembler.h"

#include <utility>

QByteArray ReceivedLineAssembler::takePartial()
{
    return std::exchange(partial_, {});
}
