/*
 * Drives the profile menu. It saves the panels' inputs to a profile file and loads one back into
 * them, sends the commands those inputs build, and compares a profile with what the station
 * register recorded, for one station or for all of them. It also exports a PDF summary. Dialogs go
 * through a ProfileAsker, a Qt one unless the caller passes one, and messages go through Prompts.
 * The register is opened on first use. station_, note_ and lastFile_ carry the last station, note
 * and file between actions, and comparing_ numbers comparisons so only the latest answer is shown.
 */
#include "app/profile/ProfileActions.h"

#include "Version.h"
#include "app/panels/Panels.h"
#include "dialogs/ProfileSummary.h"
#include "dialogs/QtProfileAsker.h"
#include "core/Prompts.h"
#include "core/TextExcerpt.h"
#include "panelmodel/ProfileDifferences.h"
#include "profile/ProfileFile.h"
#include "stationbook/RegisterThread.h"
#include "panelmodel/ProfileSend.h"
#include "send/CommandSend.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

// Object name of the dot label, so that setMark finds it again to move or delete it.
const QString kMarkName = QStringLiteral("profileMark");
// Dynamic property set on every schema panel, telling whether the last load changed it.
const QString kChangedProperty = QStringLiteral("profileChanged");

// The name is shown in native separators and in double quotes.
QString quotedName(const QString& fileName)
{
    return QStringLiteral("\"") + QDir::toNativeSeparators(fileName) + QStringLiteral("\"");
}

// The file name offered for a station's profile or summary: the station's
// name without folder separators, control characters or the characters other
// systems refuse in names, not hidden, not too long; "stazione" without one.
QString fileNameFor(const QString& station, const QString& suffix)
{
    // For example, "  ../Porto: Nord " turns "/" and ":" into "_", trims to ".._Porto_ Nord",
    // loses its leading dots and gives "_Porto_ Nord.zarno".
    constexpr qsizetype kMaxBase = 60;
    const QString refused = QStringLiteral("\\/:*?\"<>|");
    QString base;
    for (const QChar c : station) {
        const QChar::Category category = c.category();
        // Line and paragraph separators count as control characters too, so the name stays on one
        // line.
        const bool control = category == QChar::Other_Control || category == QChar::Other_Format
                             || category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
        base += control || refused.contains(c) ? QLatin1Char('_') : c;
    }
    // Trimming before the dot loop means " .x" loses its dot as well.
    base = base.trimmed();
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    if (base.size() > kMaxBase) {
        qsizetype cut = kMaxBase;
        // If the 60th character begins a surrogate pair, the name is cut at 59 so the pair is not
        // split.
        if (base.at(cut - 1).isHighSurrogate())
            --cut;
        base.truncate(cut);
    }
    // Trimmed again because the cut can leave trailing spaces. A name that becomes empty, such as
    // "...", gets "stazione".
    base = base.trimmed();
    if (base.isEmpty())
        base = QStringLiteral("stazione");
    return base + suffix;
}

// A small dot in the top-right corner of `owner`, telling that the profile
// just loaded changed the inputs of its panel.
void setMark(QWidget* owner, bool on)
{
    auto* mark = owner->findChild<QLabel*>(kMarkName, Qt::FindDirectChildrenOnly);
    if (!on) {
        // Deleting a null pointer does nothing, so turning off a panel that has no mark is
        // harmless.
        delete mark;
        return;
    }
    if (!mark) {
        // A dark blue dot with a white ring: seen on every panel colour.
        constexpr int kSize = 10;
        QPixmap dot(kSize, kSize);
        dot.fill(Qt::transparent);
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(QColor(0, 0, 160));
        // Inset by half the 1.5 pen width, so the white ring fits inside the 10-pixel square.
        painter.drawEllipse(QRectF(0.75, 0.75, kSize - 1.5, kSize - 1.5));
        painter.end();
        mark = new QLabel(owner);
        mark->setObjectName(kMarkName);
        mark->setPixmap(dot);
        mark->setToolTip(QStringLiteral("Campi cambiati dal profilo caricato"));
        mark->setAccessibleName(QStringLiteral("Campi cambiati dal profilo caricato"));
        // Clicks pass through to the owner, so the mark never blocks its selector button.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->resize(kSize, kSize);
    }
    // Clear of a group box's frame and caption line.
    const bool framed = owner->inherits("QGroupBox") || owner->inherits("QFrame");
    // Recomputed on every call, also for an existing mark. For example, a framed owner 120 wide
    // puts the dot at x 104, y 12, while an unframed one puts it at x 107, y 3.
    mark->move(owner->width() - mark->width() - (framed ? 6 : 3), framed ? 12 : 3);
    // Raised above the owner's other children so that it stays visible.
    mark->raise();
    mark->show();
}

} // namespace

ProfileActions::ProfileActions(Panels& panels, MSComm1& comm, Prompts& prompts,
                               QWidget* window, ProfileAsker* asker, QObject* parent)
    : QObject(parent),
      panels_(panels),
      comm_(comm),
      prompts_(prompts),
      window_(window),
      inputs_(panels),
      sender_(panels, prompts, window)
{
    // With no asker given, a Qt one is owned here and pauses are live. A caller's asker is used as
    // it is, and pauses keep the sender's default.
    if (!asker) {
        // Real windows, real waiting: Stop ends a pause at once.
        ownAsker_ = std::make_unique<QtProfileAsker>(window);
        asker = ownAsker_.get();
        sender_.setLivePauses(true);
    }
    asker_ = asker;
}

ProfileActions::~ProfileActions() = default;

void ProfileActions::fillMenu(QMenu* menu)
{
    QAction* saveAction = menu->addAction(QStringLiteral("&Salva profilo..."));
    saveAction->setObjectName(QStringLiteral("mnuProfileSave"));
    // Each menu action calls its method and ignores the result.
    connect(saveAction, &QAction::triggered, this, [this] { save(); });
    QAction* loadAction = menu->addAction(QStringLiteral("&Carica profilo..."));
    loadAction->setObjectName(QStringLiteral("mnuProfileLoad"));
    connect(loadAction, &QAction::triggered, this, [this] { load(); });
    QAction* sendAction = menu->addAction(QStringLiteral("&Invia profilo..."));
    sendAction->setObjectName(QStringLiteral("mnuProfileSend"));
    connect(sendAction, &QAction::triggered, this, [this] { send(); });
    QAction* compareAction = menu->addAction(QStringLiteral("C&onfronta con un profilo..."));
    compareAction->setObjectName(QStringLiteral("mnuProfileCompare"));
    compareAction->setToolTip(QStringLiteral("Dove un profilo differisce da ciò che una stazione ha ricevuto per ultimo"));
    connect(compareAction, &QAction::triggered, this, [this] { compare(); });
    menu->addSeparator();
    QAction* pdfAction = menu->addAction(QStringLiteral("&Esporta riepilogo PDF..."));
    pdfAction->setObjectName(QStringLiteral("mnuProfilePdf"));
    connect(pdfAction, &QAction::triggered, this, [this] { exportPdf(); });
}

QList<std::pair<QString, QString>> ProfileActions::panelOrder()
{
    QList<std::pair<QString, QString>> order;
    // Pairs of panel name and title, in schema order.
    for (const ProfilePanel& panel : inputs_.schema())
        order.append({panel.name, panel.title});
    return order;
}

QString ProfileActions::titleOf(const QString& panel)
{
    for (const ProfilePanel& p : inputs_.schema())
        if (p.name == panel)
            return p.title;
    // An unknown panel falls back to its own name.
    return panel;
}

StationProfile ProfileActions::current(const QString& station, const QString& note)
{
    StationProfile profile;
    // Written as "major.minor" of the profile format.
    profile.header.format = QStringLiteral("%1.%2").arg(StationProfile::kFormatMajor).arg(StationProfile::kFormatMinor);
    profile.header.console = QString::fromLatin1(zarno::kVersion);
    profile.header.date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    profile.header.station = station;
    profile.header.note = note;
    // read() leaves secret values out, which is why the save message says the server password was
    // not written.
    profile.values = inputs_.read();
    return profile;
}

QString ProfileActions::saveTo(const QString& fileName, const QString& station, const QString& note)
{
    const StationProfile profile = current(station, note);
    // What the file holds must load again: the same checks as a load.
    QStringList wrong;
    // Each value is checked against the field of the same key in its own panel. A value that no
    // schema field matches is passed unchecked.
    for (const StationProfile::Value& v : profile.values) {
        for (const ProfilePanel& panel : inputs_.schema()) {
            const ProfileField* field = panel.name == v.panel ? panel.field(v.key) : nullptr;
            if (!field)
                continue;
            // Each problem becomes a line "panel title, description (key): reason".
            if (const QString why = StationProfile::checkValue(*field, v.value); !why.isEmpty())
                wrong.append(panel.title + QStringLiteral(", ") + field->description + QStringLiteral(" (")
                             + v.key + QStringLiteral("): ") + why);
        }
    }
    const std::pair<QString, QString> header[] = {{QStringLiteral("Stazione"), station},
                                                  {QStringLiteral("Nota"), note}};
    // The station name and the note must also pass the header checks.
    for (const auto& [name, text] : header)
        if (const QString why = StationProfile::checkHeaderValue(text); !why.isEmpty())
            wrong.append(name + QStringLiteral(": ") + why);
    // If anything fails, nothing is written, and the message lists one line per problem.
    if (!wrong.isEmpty())
        return QStringLiteral("alcuni campi hanno valori che un profilo non può contenere; correggerli e "
                              "salvare di nuovo.\n")
               + wrong.join(QLatin1Char('\n'));

    // The caller treats an empty string as success.
    return ProfileFile::write(fileName, profile.toText(inputs_.schema()));
}

bool ProfileActions::save()
{
    // The dialog starts from the last station and note. They are kept only after a successful
    // save.
    QString station = station_;
    QString note = note_;
    if (!asker_->stationAndNote(station, note))
        return false;
    const QString suggested = fileNameFor(station, QStringLiteral(".zarno"));
    // The suggested name goes into the last file's folder when there is one. Otherwise the bare
    // name is offered.
    const QString fileName = asker_->saveFileName(
        lastFile_.isEmpty() ? suggested : QFileInfo(lastFile_).absoluteDir().filePath(suggested));
    if (fileName.isEmpty())
        return false;
    const QString why = saveTo(fileName, station, note);
    if (!why.isEmpty()) {
        prompts_.warning(QStringLiteral("Il profilo non è stato salvato in %1: ").arg(quotedName(fileName)) + why);
        return false;
    }
    // Updated only after success, so a cancelled or failed save keeps the previous values.
    station_ = station;
    note_ = note;
    lastFile_ = fileName;
    prompts_.information(QStringLiteral("Profilo salvato in %1. La password del server non è stata scritta nel "
                                        "file.")
                             .arg(quotedName(fileName)),
                         applicationTitle());
    return true;
}

bool ProfileActions::loadFrom(const QString& fileName, QString* message)
{
    const QString head = QStringLiteral("Il profilo %1 non è stato caricato; nessun campo è cambiato.\n")
                             .arg(quotedName(fileName));
    const StationProfile::ReadResult read = ProfileFile::load(fileName, inputs_.schema());
    QString skipped;
    // Skipped entries are reported whether the load succeeds or fails.
    if (!read.skipped.isEmpty())
        skipped = QStringLiteral("\nVoci lasciate da parte:\n") + read.skipped.join(QLatin1Char('\n'));
    if (!read.ok) {
        // At most ten errors are listed: with 13, ten are shown followed by "... e altri 3
        // errori".
        constexpr int kShown = 10;
        QStringList errors = read.errors.mid(0, kShown);
        if (read.errors.size() > kShown)
            errors.append(QStringLiteral("... e altri %1 errori").arg(read.errors.size() - kShown));
        *message = head + errors.join(QLatin1Char('\n')) + skipped;
        return false;
    }

    // Values are applied only after the whole file has read correctly, so a failed load changes no
    // field, as its message says.
    const QStringList changed = inputs_.apply(read.values);
    // The new marks replace the old ones: a panel this load did not change loses its dot.
    markChanged(changed);
    station_ = read.header.station;
    note_ = read.header.note;
    lastFile_ = fileName;

    QStringList titles;
    for (const QString& panel : changed)
        titles.append(titleOf(panel));
    QString text = QStringLiteral("Profilo \"%1\" caricato da %2.\n")
                       .arg(textExcerpt(read.header.station), quotedName(fileName));
    text += changed.isEmpty() ? QStringLiteral("Nessun campo è cambiato.")
                              : QStringLiteral("Campi cambiati nei pannelli: %1 (segnati con un punto).")
                                    .arg(titles.join(QStringLiteral(", ")));
    // Loading never sends anything. Sending is a separate step in the menu.
    text += QStringLiteral("\nNon è stato inviato nessun comando: per inviarli usare \"Invia profilo...\".");
    *message = text + skipped;
    return true;
}

bool ProfileActions::load()
{
    const QString fileName = asker_->openFileName(QStringLiteral("Carica profilo"));
    if (fileName.isEmpty())
        return false;
    QString message;
    const bool loaded = loadFrom(fileName, &message);
    if (loaded)
        prompts_.information(message, applicationTitle());
    else
        prompts_.warning(message);
    return loaded;
}

ProfileSender::Result ProfileActions::send()
{
    // An empty key set makes every given command eligible to be ticked.
    return send(QSet<QString>());
}

ProfileSender::Result ProfileActions::send(const QSet<QString>& keys)
{
    // Planned once from the station's inputs: the list, the refusals and
    // what nobody gave.
    panelmodel::ProfileSend plan(panels_.model());
    QString note = QStringLiteral("Non elencati: i comandi che cancellano o azzerano (formattazione SD, "
                                  "azzeramento contatori, cancellazione di numeri, utenti o memoria, "
                                  "annullamento deviazioni) e le prove e letture senza campi. La password "
                                  "inviata è quella scritta nel pannello Server.");
    // left() names the commands that the current values cannot build.
    if (!plan.left().isEmpty())
        note += QStringLiteral("\nCon i valori attuali non costruiscono alcun comando: ")
                + plan.left().join(QStringLiteral("; "));
    bool unticked = false;
    QList<ProfileSendRow> rows;
    for (const panelmodel::ProfileSend::Item& item : plan.items()) {
        // For example, with keys {"webcam.Combo6"} only items whose inputs include Combo6 on panel
        // webcam are wanted. An item is ticked only when it is both wanted and given. The reason
        // it was not given is shown only for wanted items.
        bool wanted = keys.isEmpty();
        for (const QString& key : item.inputs)
            wanted = wanted || keys.contains(item.panel + QLatin1Char('.') + key);
        rows.append({item.panelTitle, item.caption, item.bytes, item.sms, item.given() && wanted,
                     item.given() || !wanted ? QString() : item.whyNotGiven()});
        // Any item that was not given adds the note, wanted or not.
        unticked = unticked || !item.given();
    }
    if (unticked)
        note += QStringLiteral("\nNon spuntati: i comandi con campi che né il profilo caricato né l'operatore "
                               "hanno impostato (si possono spuntare a mano).");
    if (!keys.isEmpty())
        note += QStringLiteral("\nSpuntati solo i comandi dei campi che differiscono dall'ultimo invio alla stazione.");
    const auto choice = asker_->chooseCommands(rows, note);
    // Cancelling the choice sends nothing and reports zero counts.
    if (!choice)
        return {ProfileSender::Outcome::NothingChosen, 0, 0, {}};
    // The record holds the ticked commands, the trimmed station name, the last file and the
    // channel "cavo".
    SendRecord record = plan.planned(choice->ticked, station_.trimmed(), lastFile_, QStringLiteral("cavo"));
    // In the register from its first command ("interrotta" until it ends)
    // and again after each one: a console that dies mid-send leaves what went.
    bool attempted = false;
    // This local object is the context of both connections. Destroying it when send() returns
    // disconnects lambdas that refer to locals by reference.
    QObject steps;
    // With no station name, nothing is written to the register during the send.
    if (!record.station.isEmpty()) {
        connect(&panels_.send(), &CommandSend::commandStarts, &steps, [&](int, int number, int, int) {
            // Only the first command marks the send interrupted and records it. Each commandEnded
            // then records the record again as it stands.
            if (number != 1)
                return;
            attempted = true;
            record.outcome = SendRecord::Outcome::Interrupted;
            stationRegister().record(record);
        });
        connect(&panels_.send(), &CommandSend::commandEnded, &steps, [&] { stationRegister().record(record); });
    }
    return sender_.send(plan, choice->ticked, choice->pauseMs, &record,
                        [this, &record, &attempted](const ProfileSender::Result& result) {
                            // The final record is written only if something was sent or at least
                            // started. The register's message, empty on success, goes back to the
                            // sender.
                            return result.sent > 0 || attempted ? recordSend(record) : QString();
                        });
}

RegisterThread& ProfileActions::stationRegister()
{
    // Created on first use at registerLocation_, unless register_ is already set. Its notices
    // become warnings.
    if (!register_) {
        ownRegister_ = std::make_unique<RegisterThread>(registerLocation_, QString());
        connect(ownRegister_.get(), &RegisterThread::notice, this, [this](const QString& text) { prompts_.warning(text); });
        register_ = ownRegister_.get();
    }
    return *register_;
}

QString ProfileActions::recordSend(SendRecord& record)
{
    // The register knows a station by its name: the profile's. Without one
    // the send is not recorded, and the end message says so.
    if (record.station.isEmpty())
        return panelmodel::ProfileSend::unnamedStation();
    // A failed write returns the register's own error text.
    if (!stationRegister().record(record))
        return stationRegister().error();
    return {};
}

std::optional<StationProfile::ReadResult> ProfileActions::askProfile(const QString& title, QString* fileName)
{
    *fileName = asker_->openFileName(title);
    if (fileName->isEmpty())
        return std::nullopt;
    StationProfile::ReadResult read = ProfileFile::load(*fileName, inputs_.schema());
    if (!read.ok) {
        // At most ten errors are shown.
        prompts_.warning(QStringLiteral("Il profilo %1 non è stato letto:\n").arg(quotedName(*fileName))
                         + read.errors.mid(0, 10).join(QLatin1Char('\n')));
        return std::nullopt;
    }
    return read;
}

bool ProfileActions::compare()
{
    QString fileName;
    const std::optional<StationProfile::ReadResult> asked = askProfile(QStringLiteral("Confronta con un profilo"), &fileName);
    if (!asked)
        return false;
    const StationProfile::ReadResult& read = *asked;
    // The register answers on its own thread: the window goes on meanwhile.
    // An answer counts when it belongs to the latest comparison and holds
    // no failure (said).
    const int comparison = ++comparing_;
    const auto answered = [this, comparison](const QString& error) {
        QGuiApplication::restoreOverrideCursor();
        if (comparison != comparing_)
            return false;
        if (!error.isEmpty())
            prompts_.warning(error);
        return error.isEmpty();
    };
    // One busy cursor is pushed per register request, and each answer pops one in answered(), so
    // the pushes and pops stay balanced.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // The file name and the read profile are captured by value because compare() returns long
    // before the answer.
    stationRegister().readStations(this, [this, answered, fileName, read](const RegisterThread::Stations& stations,
                                                                          const QString& error) {
        if (!answered(error))
            return;
        QStringList names;
        for (const StationRegister::LastSend& station : stations)
            names.append(station.name);
        // The profile's own station is offered alongside the register's names. An empty choice
        // ends the comparison.
        const QString station = asker_->chooseStation(names, read.header.station);
        if (station.isEmpty())
            return;
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        // A second request, whose answer is checked again against the latest comparison.
        stationRegister().readHistory(station, this, [this, answered, fileName, read, station](
                                                         const RegisterThread::History& history, const QString& failure) {
            if (answered(failure))
                compareWith(fileName, read, station, history);
        });
    });
    // True means the comparison started, not that it finished.
    return true;
}

bool ProfileActions::compareFleet(FleetAnswer show)
{
    QString fileName;
    const std::optional<StationProfile::ReadResult> read =
        askProfile(QStringLiteral("Confronta le stazioni con un profilo"), &fileName);
    if (!read)
        return false;
    // Shared so that the callback still owns the profile's values after compareFleet() returns.
    auto profile = std::make_shared<panelmodel::InputModel>();
    profile->apply(read->values);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    stationRegister().readFleet(this, [this, profile, fileName, show](const RegisterThread::Fleet& fleet,
                                                                      const QString& error) {
        // Fleet answers are not numbered: every answer restores the cursor and is shown.
        QGuiApplication::restoreOverrideCursor();
        if (!error.isEmpty()) {
            prompts_.warning(error);
            return;
        }
        const panelmodel::ProfileDifferences differences(*profile);
        QHash<QString, QString> byStation;
        int differing = 0;
        QString notCompared;
        for (auto station = fleet.cbegin(); station != fleet.cend(); ++station) {
            // Differing fields and never-sent fields are collected separately. Of the other kinds,
            // only the first description is kept, and it is used as a flag.
            const QList<panelmodel::ProfileDifference> found = differences.against(station.value());
            QStringList fields;
            QStringList never;
            for (const panelmodel::ProfileDifference& d : found) {
                if (d.kind == panelmodel::ProfileDifference::Kind::Differs)
                    fields.append(d.description);
                else if (d.kind == panelmodel::ProfileDifference::Kind::NeverSent)
                    never.append(d.description);
                else if (notCompared.isEmpty())
                    notCompared = d.description;
            }
            // A station counts as differing if it has any differing or never-sent field.
            differing += fields.isEmpty() && never.isEmpty() ? 0 : 1;
            QStringList words;
            if (!fields.isEmpty())
                words.append(QStringLiteral("differisce: %1").arg(fields.join(QStringLiteral(", "))));
            if (!never.isEmpty())
                words.append(QStringLiteral("mai inviato: %1").arg(never.join(QStringLiteral(", "))));
            // The value looks like "differisce: A, B; mai inviato: C", or "uguale" when there is
            // nothing to report.
            byStation.insert(station.key(), words.isEmpty() ? QStringLiteral("uguale") : words.join(QStringLiteral("; ")));
        }
        QString summary = QStringLiteral("%1 stazioni su %2 con valori inviati registrati differiscono dal profilo %3.")
                              .arg(differing)
                              .arg(fleet.size())
                              .arg(QFileInfo(fileName).fileName());
        if (!notCompared.isEmpty())
            summary += QStringLiteral(" Il PIN e la password non sono confrontabili: il registro non li conserva.");
        // The caller gets the file name without its folder.
        show(QFileInfo(fileName).fileName(), byStation, summary);
    });
    return true;
}

void ProfileActions::compareWith(const QString& fileName, const StationProfile::ReadResult& read,
                                 const QString& station, const QList<StationRegister::Send>& history)
{
    panelmodel::InputModel profile;
    profile.apply(read.values);
    const QList<panelmodel::ProfileDifference> differences =
        panelmodel::ProfileDifferences::between(profile, StationRegister::lastValuesOf(history));
    QList<ProfileDifferenceRow> rows;
    QSet<QString> keys;
    for (const panelmodel::ProfileDifference& d : differences) {
        // Each row holds the panel title, "description (key)", the profile value or "-" when not
        // comparable, the sent text, and a flag set only on comparable rows.
        rows.append({d.panelTitle, QStringLiteral("%1 (%2)").arg(d.description, d.key),
                     d.kind == panelmodel::ProfileDifference::Kind::NotComparable ? QStringLiteral("-") : d.profileValue,
                     panelmodel::ProfileDifferences::sentText(d),
                     d.kind != panelmodel::ProfileDifference::Kind::NotComparable});
        // What is not known to differ is not offered to be sent again.
        if (d.kind != panelmodel::ProfileDifference::Kind::NotComparable)
            for (const QString& key : d.keys)
                keys.insert(d.panel + QLatin1Char('.') + key);
    }
    // Stops if the operator declines or no comparable field differs.
    if (!asker_->showDifferences(station, rows) || keys.isEmpty())
        return;
    // The differences go as the profile's own values, through the usual send window.
    QString message;
    // The file is loaded again so its values fill the inputs, marking the changed panels, before
    // the send. If the load fails, a warning is shown and nothing is sent.
    if (!loadFrom(fileName, &message)) {
        prompts_.warning(message);
        return;
    }
    // The register's station name goes into the send record.
    station_ = station;
    // Only commands that touch a differing key start ticked.
    send(keys);
}

bool ProfileActions::exportPdf()
{
    QString station = station_;
    QString note = note_;
    if (!asker_->stationAndNote(station, note))
        return false;
    // Unlike save(), the suggestion gets no folder, and lastFile_ is left as it was.
    const QString fileName = asker_->pdfFileName(fileNameFor(station, QStringLiteral(".pdf")));
    if (fileName.isEmpty())
        return false;
    // The summary describes the current inputs under the chosen station and note.
    const QString why = ProfileSummary::writePdf(fileName, current(station, note), inputs_.schema());
    if (!why.isEmpty()) {
        prompts_.warning(QStringLiteral("Il riepilogo PDF non è stato scritto in %1: ").arg(quotedName(fileName)) + why);
        return false;
    }
    station_ = station;
    note_ = note;
    prompts_.information(QStringLiteral("Riepilogo del profilo scritto in %1.").arg(quotedName(fileName)),
                         applicationTitle());
    return true;
}

void ProfileActions::markChanged(const QStringList& panels)
{
    // Every schema panel is visited below, so panels missing from the list lose their mark.
    changed_ = panels;
    for (const ProfilePanel& p : inputs_.schema()) {
        QWidget* panel = panels_.panel(p.name);
        if (!panel)
            continue;
        const bool on = panels.contains(p.name);
        // setProperty takes the name as a C string, hence the Latin-1 conversion.
        panel->setProperty(kChangedProperty.toLatin1().constData(), on);
        QWidget* button = panels_.selectorFor(p.name);
        // The dot goes on the panel's selector button when there is one, otherwise on the panel
        // itself.
        setMark(button ? button : panel, on);
    }
}
