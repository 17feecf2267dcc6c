/*
 * Builds a block's text for the log: when it carries the password, every byte after its fixed head
 * becomes '*', and its carriage returns follow.
 */
#include "send/ServerUploadBlocks.h"


QByteArray ServerUploadBlocks::shown(const commands::UploadBlock& block)
{
    QByteArray text = QByteArray::fromStdString(block.text);
    if (commands::carriesPassword(block)) {
        const auto head = qsizetype(commands::kPasswordBlockHead.size());
        // The masked text keeps the written block's length.
        text = text.left(head) + QByteArray(text.size() - head, '*');
    }
    return text + QByteArray(block.carriageReturns, '\r');
}

