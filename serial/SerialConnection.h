#pragma once

#include <QObject>
#include <QString>

class MSComm1;
class Prompts;
class ResponsePane;

// The live link to the controller: the connect button, typed keys, and the
// port's events with their report box.
class SerialConnection : public QObject {
    Q_OBJECT
public:
    SerialConnection(MSComm1& comm, ResponsePane& pane, Prompts& prompts, QObject* parent = nullptr);

    // Opens the port if closed, closes it if open; a failure shows a warning.
    void TogglePort();
    // A character typed into the response pane: one byte on the line while open.
    void KeyPress(QChar c);

    // ConsoleMessages: the event text and the error text.
    const QString& eventText() const { return eventText_; }
    const QString& errorText() const { return errorText_; }

    // The caption of the line error box.
    static QString reportCaption() { return QStringLiteral("Click Cancel to quit, OK to ignore."); }
    // The text an event code writes into its slot (empty for send and receive).
    static QString textForEvent(int code);

    // Hands received text to the pane, in pieces of at most 4096 characters.
    static void appendReceived(ResponsePane& pane, const QString& received);

    // Acts on one port event by its code, then runs the report.
    void handleEvent(int code);

signals:
    // The port opened or closed: the lamp must follow.
    void portStateChanged();

private:
    void OnComm();
    void report();
    void deviceLost(const QString& description);

    MSComm1& comm_;
    ResponsePane& pane_;
    Prompts& prompts_;
    QString eventText_;
    QString errorText_;
    // A report or warning box is open: further events update the slots but
    // open no second box.
    bool boxOpen_ = false;
};
