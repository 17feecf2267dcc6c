/*
 * Writes a server settings upload through a host, block by block. Each block's text goes first,
 * then its carriage returns one write each, and the loop stops at the first failed write. Every
 * block is reported with a masked copy, and the SMS goes with the first. Between blocks the run
 * pauses and stops if the port has closed.
 */
#include "panelmodel/ServerUploadRun.h"

namespace panelmodel {

ServerUploadRun::Result ServerUploadRun::run(ServerUploadHost& host, const commands::ServerUpload& upload)
{
    Result result;
    const int blocks = int(upload.blocks.size());
    for (int i = 0; i < blocks; ++i) {
        host.blockStarts(i + 1, blocks);
        const commands::UploadBlock& block = upload.blocks[size_t(i)];
        bool written = host.write(QByteArray::fromStdString(block.text));
        // Once a write fails, no further carriage return is attempted.
        for (int cr = 0; written && cr < block.carriageReturns; ++cr)
            written = host.write(QByteArray(1, '\r'));
        host.blockWritten(i + 1, blocks, shownBlock(block), written,
                          i == 0 ? QByteArray::fromStdString(upload.sms) : QByteArray());
        if (!written) {
            result.block = i + 1;
            result.writeFailed = true;
            return result;
        }
        if (i + 1 < blocks) {
            host.pause(kPauseMs);
            if (!host.portOpen()) {
                // The port closed after block i+1, so the block that never started, i+2, is
                // reported, with writeFailed false.
                result.block = i + 2;
                return result;
            }
        }
    }
    result.done = true;
    return result;
}

QByteArray ServerUploadRun::shownBlock(const commands::UploadBlock& block)
{
    QByteArray shown = QByteArray::fromStdString(block.text);
    if (commands::carriesPassword(block)) {
        const auto head = qsizetype(commands::kPasswordBlockHead.size());
        // The head stays readable; every byte after it becomes '*'.
        shown = shown.left(head) + QByteArray(shown.size() - head, '*');
    }
    return shown + QByteArray(block.carriageReturns, '\r');
}

} // namespace panelmodel
