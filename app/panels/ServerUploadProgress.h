#pragma once

#include <QObject>
#include <QPointer>

class QProgressDialog;
class QWidget;
class CommandSend;

// The window's box while the server settings upload runs: "Invio dati al
// server: blocco N di M", modal over the window, which keeps repainting,
// with no way to close it (the upload offers no cancelling). It follows the
// send's signals; the upload itself runs in the send.
class ServerUploadProgress : public QObject {
    Q_OBJECT
public:
    ServerUploadProgress(CommandSend& send, QWidget* window, QObject* parent = nullptr);
    ~ServerUploadProgress() override;

private:
    void show(int block, int blocks);
    void close();

    QPointer<QWidget> window_;
    QProgressDialog* progress_ = nullptr;
};
