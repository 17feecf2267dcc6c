#pragma once

#include "commands/WebCommands.h"

#include <QByteArray>


// The server settings upload's blocks as the send writes them: "PJ" and the
// blocks G1 to G6, each followed by its carriage returns, one second apart.
struct ServerUploadBlocks {
    // The pause after each block but the last.
    static constexpr int kPauseMs = 1000;
    // A block as a log shows it: the password's bytes each as '*'.
    static QByteArray shown(const commands::UploadBlock& block);
};

