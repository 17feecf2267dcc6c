#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One command in the send window's list.
struct ProfileSendRow {
    QString panel;   // the panel's title, the list's group
    QString caption; // the button's caption
    QString bytes;   // what goes on the line, as readable text
    QString sms;     // the SMS text or hint
    bool ticked = true; // ticked when the window opens
    QString why = {};   // why it is not ticked, for the operator
};

// One line of a profile's differences against what a station was last sent.
struct ProfileDifferenceRow {
    QString panel;   // the panel's title
    QString field;   // the input's description and key
    QString profile; // the profile's value
    QString sent;    // the value last sent, "mai inviato" or "non confrontabile"
    // False for a value the register never holds (the PIN): listed, neither
    // equal nor different.
    bool comparable = true;
};

// What the operator chose in the send window.
struct ProfileSendChoice {
    QList<int> ticked; // rows to send, in list order
    int pauseMs = 1000;
};

// What the profile commands ask the operator: file names and the windows of
// the profile menu. Tests answer them without windows.
class ProfileAsker {
public:
    virtual ~ProfileAsker() = default;

    // A file name to write the profile to; empty when cancelled.
    virtual QString saveFileName(const QString& suggested) = 0;
    // A profile file to read, the dialog titled for what it is read for
    // ("Carica profilo", "Confronta con un profilo"); empty when cancelled.
    virtual QString openFileName(const QString& title) = 0;
    // A file name for the PDF summary; empty when cancelled.
    virtual QString pdfFileName(const QString& suggested) = 0;
    // The station's name and a note; false when cancelled.
    virtual bool stationAndNote(QString& station, QString& note) = 0;
    // Which commands to send and the pause between them; nothing when cancelled.
    virtual std::optional<ProfileSendChoice> chooseCommands(const QList<ProfileSendRow>& rows,
                                                            const QString& note) = 0;
    // The station to compare a profile with, among those the register
    // knows; `suggested` first (the profile's own); empty when cancelled.
    virtual QString chooseStation(const QStringList& stations, const QString& suggested) = 0;
    // Shows where the profile differs; true when the operator asks to send
    // the differences.
    virtual bool showDifferences(const QString& station, const QList<ProfileDifferenceRow>& rows) = 0;
};
