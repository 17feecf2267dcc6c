#pragma once

#include "commands/WebCommands.h"

#include <QByteArray>

namespace panelmodel {

// Where the server settings upload writes and waits: the console's port with
// its progress box, or zarno-cli's port.
class ServerUploadHost {
public:
    virtual ~ServerUploadHost() = default;
    virtual void blockStarts(int block, int blocks) = 0;
    // One write through the port's one write path; false when it failed.
    virtual bool write(const QByteArray& bytes) = 0;
    // After block `block`: `shown` is the block as a log may show it (the
    // password masked); `sms` goes with the first block only.
    virtual void blockWritten(int block, int blocks, const QByteArray& shown, bool written,
                              const QByteArray& sms) = 0;
    virtual void pause(int milliseconds) = 0;
    virtual bool portOpen() = 0;
};

// The paced upload of the web server settings: "PJ" and the blocks G1 to G6,
// each followed by its carriage returns, one second apart.
class ServerUploadRun {
public:
    // The pause after each block but the last.
    static constexpr int kPauseMs = 1000;

    struct Result {
        bool done = false;
        int block = 0;          // where it broke: the block (1-based)
        bool writeFailed = false; // broke writing `block`; else the port closed before it
    };
    static Result run(ServerUploadHost& host, const commands::ServerUpload& upload);

    // A block as a log shows it: the password's bytes each as '*'.
    static QByteArray shownBlock(const commands::UploadBlock& block);
};

} // namespace panelmodel
