#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The one record of a send to a station: made by the send as it goes (the
// attempt before its first command, each command as it ends), and read by
// everything that tells of it: the register, zarno-cli's report and lines,
// the window's end message, the SMS window. Its texts are masked when they
// enter it (the PIN's digits as '*', the server password's block hidden),
// and it never holds the value of a withheld input.
struct SendRecord {
    // How a send ended, and its one word.
    enum class Outcome {
        Done,        // "inviata": every command went
        Partial,     // "parziale": some went, not all
        Failed,      // "fallita": none went (the port, the controller)
        NotSent,     // "non inviata": refused before the first byte, or not reached
        Interrupted, // "interrotta": cut while it went (a signal, a kill)
        Skipped,     // "saltata": sent by an earlier run (--resume), or not waited for
    };
    // How one command ended, and its one word.
    enum class CommandOutcome {
        Sent,    // "inviato": its bytes were written
        Partial, // "parziale": the server upload cut after some of its blocks
        NotSent, // "non inviato": chosen, not written
        LeftOut, // "escluso": not chosen; `note` says why
        Unconfirmed, // "non confermato": handed to the modem, its going not confirmed
    };
    struct Value {
        QString panel;
        QString key;
        QString value;
        bool operator==(const Value&) const = default;
    };
    struct Command {
        QString panel;      // objectName
        QString panelTitle;
        QString objectName; // the button's
        QString caption;
        QString text;       // what went, readable, masked
        QString sms;        // masked
        CommandOutcome outcome = CommandOutcome::NotSent;
        QString note;       // why it was left out, or why it did not go
        QStringList replies; // the controller's lines until the next command
        QList<Value> values; // the inputs it carried (never a withheld one)
        QDateTime started;
        QDateTime ended;
        bool sent() const { return outcome == CommandOutcome::Sent; }
    };

    QString uid;          // the register makes one when empty
    QString station;
    QDateTime at;         // when it began
    QDateTime ended;      // when it ended (not kept by the register)
    QString way;          // "cavo", "zarno-cli", "sms"
    QString profileFile;  // the file's name
    QString profileHash;  // SHA-256 of its content, hex
    Outcome outcome = Outcome::NotSent;
    QList<Command> commands;

    // The command of button `objectName` of `panel`; null when it holds none.
    Command* find(const QString& panel, const QString& objectName);

    static QString word(Outcome outcome);
    static QString word(CommandOutcome outcome);
    // The kind a stored word names; NotSent for a word it does not know.
    static Outcome outcomeOf(const QString& word);
    static CommandOutcome commandOutcomeOf(const QString& word);

    // The commands chosen (not left out), and how many of them went.
    int chosen() const;
    int sent() const;
    int leftOut() const;
    // The outcome its commands give once it has ended: all chosen went,
    // some (or part of the upload), or none.
    Outcome settled() const;

    // The SHA-256 of a file's content, hex; empty when it cannot be read.
    static QString hashOf(const QString& fileName);
    // `text` with every one of `secrets` (three characters or more) made '*'.
    static QString masked(QString text, const QStringList& secrets);

    // Inputs whose values never enter a record (the PIN, the server
    // password), by key: the panel model declares them; a record holding
    // one is refused by the register.
    static void withhold(const QString& key);
    static bool withheld(const QString& key);
    // The first withheld input among its values ("panel.key"); empty when none.
    QString withheldValue() const;
};
