#pragma once

#include "app/profile/PanelInputs.h"
#include "app/profile/ProfileSender.h"
#include "stationbook/StationRegister.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MSComm1;
class Panels;
class ProfileAsker;
class Prompts;
class QMenu;
class QWidget;
class RegisterThread;

// The "&Profilo" menu: a station's settings saved to a readable file, loaded
// back into the panels, sent to the controller and printed as a PDF summary.
class ProfileActions : public QObject {
    Q_OBJECT
public:
    // `asker` answers the file names and windows; null uses real windows.
    ProfileActions(Panels& panels, MSComm1& comm, Prompts& prompts,
                   QWidget* window, ProfileAsker* asker = nullptr, QObject* parent = nullptr);
    ~ProfileActions() override;

    // Adds the menu's entries.
    void fillMenu(QMenu* menu);

    // "Salva profilo...": true when written.
    bool save();
    // "Carica profilo...": true when the panels were set.
    bool load();
    // "Invia profilo...".
    ProfileSender::Result send();
    // The same, with only the commands reading one of `keys` ("panel.key") ticked.
    ProfileSender::Result send(const QSet<QString>& keys);
    // "Esporta riepilogo PDF...": true when written.
    bool exportPdf();
    // "Confronta con un profilo...": a profile's differences against what a
    // station was last sent; on request they are loaded and sent, only
    // those commands ticked. The register answers on its own thread: true
    // when the profile was read and the register asked (the stations to
    // choose from, then the differences, come with its answers).
    bool compare();
    // The same question for the whole fleet: a profile chosen, every
    // station's last values read (on the register's thread), and for each
    // station a word on how it stands, given to `show` with the profile's
    // file name and a summary line. True when the profile was read and the
    // register asked.
    using FleetAnswer = std::function<void(const QString& profileName, const QHash<QString, QString>& byStation,
                                           const QString& summary)>;
    bool compareFleet(FleetAnswer show);

    // The station register every send from the window is recorded in: the
    // one given, else one of its own at the settings' address (or at
    // `setRegisterLocation`'s, for tests).
    RegisterThread& stationRegister();
    void setStationRegister(RegisterThread* stationRegister) { register_ = stationRegister; }
    void setRegisterLocation(const QString& location) { registerLocation_ = location; }

    // Writes the current inputs to `fileName`; returns why not, or empty.
    QString saveTo(const QString& fileName, const QString& station, const QString& note);
    // Reads `fileName` whole, checks it, then sets the inputs. Returns the
    // one message for the operator and whether it was loaded.
    bool loadFrom(const QString& fileName, QString* message);

    PanelInputs& inputs() { return inputs_; }
    ProfileSender& sender() { return sender_; }
    // The station the last profile saved or loaded names (empty before).
    const QString& stationName() const { return station_; }
    // Panels marked as changed by the last load.
    const QStringList& changedPanels() const { return changed_; }

private:
    StationProfile current(const QString& station, const QString& note);
    QList<std::pair<QString, QString>> panelOrder();
    QString titleOf(const QString& panel);
    void markChanged(const QStringList& panels);
    // Records a profile's send in the station register, as its send left
    // it; why it was not, for the end message, or nothing.
    QString recordSend(SendRecord& record);
    // A profile asked for with a file dialog titled `title`, and read; none
    // (the reason said) when not chosen or not readable.
    std::optional<StationProfile::ReadResult> askProfile(const QString& title, QString* fileName);
    void compareWith(const QString& fileName, const StationProfile::ReadResult& read, const QString& station,
                     const QList<StationRegister::Send>& history);

    Panels& panels_;
    MSComm1& comm_;
    Prompts& prompts_;
    QPointer<QWidget> window_;
    std::unique_ptr<ProfileAsker> ownAsker_;
    ProfileAsker* asker_;
    PanelInputs inputs_;
    ProfileSender sender_;
    QString station_;
    QString note_;
    QString lastFile_;
    QStringList changed_;
    QString registerLocation_;
    RegisterThread* register_ = nullptr;
    std::unique_ptr<RegisterThread> ownRegister_;
    // The comparison the register's answers belong to: a later one drops
    // an earlier one's.
    int comparing_ = 0;
};
