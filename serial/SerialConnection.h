#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class MSComm1;
class Prompts;

// The live link to the controller: the connect button, typed keys, the one
// write path of every byte that goes to the controller (commands, the server
// settings upload, typed keys), and the port's events with their report box.
// It knows no widget: received text goes out through `received`.
class SerialConnection : public QObject {
    Q_OBJECT
public:
    SerialConnection(MSComm1& comm, Prompts& prompts, QObject* parent = nullptr);

    // Opens the port if closed, closes it if open; a failure shows a warning.
    void TogglePort();
    // A character typed into the response pane: one byte on the line while open.
    void KeyPress(QChar c);
    // Writes a command's bytes in one piece while the port is open; nothing
    // while it is closed (a closed port is no error for a command). True
    // when the bytes went to the device. Every write to the controller
    // passes here, and each one written is told by `wrote`.
    bool SendToController(const QByteArray& bytes);
    // The port component the connection drives.
    MSComm1& comm() const { return comm_; }

    // ConsoleMessages: the event text and the error text.
    const QString& eventText() const { return eventText_; }
    const QString& errorText() const { return errorText_; }

    // The caption of the line error box.
    static QString reportCaption() { return QStringLiteral("Click Cancel to quit, OK to ignore."); }
    // The text an event code writes into its slot (empty for send and receive).
    static QString textForEvent(int code);

    // Acts on one port event by its code, then runs the report.
    void handleEvent(int code);

    // While held (the server settings upload runs) no event is acted on:
    // received text is kept and the loss of the device only remembered.
    // Releasing hands the kept text out and acts on what waited.
    void holdEvents();
    void releaseEvents();
    bool eventsHeld() const { return held_; }
    // The description of a device loss that happened while held, once.
    QString takeLossWhileHeld();
    // The lost device is back and the port open again on it: the box that
    // told of the loss, if still open, closes.
    void deviceBack();

signals:
    // The port opened or closed: the lamp must follow.
    void portStateChanged();
    // Text received from the controller, converted by the PC's code page.
    void received(const QString& text);
    // Bytes written to the controller, in one piece.
    void wrote(const QByteArray& bytes);

private:
    void OnComm(int code);
    void report();
    void deviceLost(const QString& description);

    MSComm1& comm_;
    Prompts& prompts_;
    QString eventText_;
    QString errorText_;
    // A report or warning box is open: further events update the slots but
    // open no second box.
    bool boxOpen_ = false;
    bool held_ = false;
    QByteArray heldBytes_;
    QList<int> heldEvents_;
    QString lossWhileHeld_;
    // The text of the loss box while it is open.
    QString lossShown_;
};
