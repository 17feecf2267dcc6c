/*
 * Builds a station's values for the command line. fromFile() reads the profile through ProfileFile
 * with the input schema and keeps the values only when the whole file passed. It then checks the
 * header's station name. The override() overloads apply each "--set" assignment after that, either
 * to the station name or to a panel's key through the model's own check. Each failure appends an
 * Italian line to `errors` and clears `ok`. A caller can therefore apply every override and then
 * look at `ok` and `errors` once.
 */
#include "cli/ProfileLoad.h"

#include "profile/ProfileFile.h"
#include "profile/StationProfile.h"
#include "panelmodel/InputSchema.h"
#include "stationbook/StationBook.h"


ProfileLoad ProfileLoad::fromFile(const QString& fileName)
{
    ProfileLoad load;
    // Each error from the file is prefixed with this head, so every line names the file.
    const QString head = QStringLiteral("Il profilo \"%1\" non è stato caricato: ").arg(fileName);
    // Read as the console reads it: only a regular file, of a sane size.
    const StationProfile::ReadResult read = ProfileFile::load(fileName, panelmodel::InputSchema::schema());
    // Skipped keys are passed on even when the read fails.
    load.skipped = read.skipped;
    // On a failed read `ok` stays false and `values` are left empty of the file's values.
    if (!read.ok) {
        for (const QString& error : read.errors)
            load.errors.append(head + error);
        return load;
    }
    load.values.apply(read.values);
    // The station's name, as the register and the book will know it.
    if (!read.header.station.isEmpty()) {
        if (const QString why = StationBook::nameProblem(read.header.station); !why.isEmpty()) {
            load.errors.append(head + QStringLiteral("il nome della stazione (stazione = ...) non va bene: ") + why);
            return load;
        }
    }
    load.station = read.header.station;
    load.ok = true;
    return load;
}

bool ProfileLoad::override(const QString& assignment)
{
    // The split is at the first '='. For example "impostazioni.Text9=a=b" sets the target
    // "impostazioni.Text9" to the value "a=b".
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    if (equals < 0) {
        errors.append(QStringLiteral("--set %1: atteso Pannello.Controllo=valore.").arg(assignment));
        ok = false;
        return false;
    }
    return override(assignment.left(equals), assignment.mid(equals + 1));
}

bool ProfileLoad::override(const QString& target, const QString& value)
{
    // The station's name: under the book's rules, as a CSV's.
    if (target.trimmed() == QLatin1String("profilo.stazione")) {
        if (const QString why = StationBook::nameProblem(value); !why.isEmpty()) {
            errors.append(QStringLiteral("profilo.stazione: %1").arg(why));
            ok = false;
            return false;
        }
        station = value.trimmed();
        return true;
    }
    const qsizetype dot = target.indexOf(QLatin1Char('.'));
    // A missing dot, or a dot at the very start (no panel), is refused. The split is at the first
    // dot, so "a.b.c" means panel "a" and key "b.c".
    if (dot <= 0) {
        errors.append(QStringLiteral("%1: atteso Pannello.Controllo (per esempio impostazioni.Text9).").arg(target));
        ok = false;
        return false;
    }
    // set() returns an empty reason when the value is taken.
    const QString why = values.set(target.left(dot).trimmed(), target.mid(dot + 1).trimmed(), value);
    if (!why.isEmpty()) {
        errors.append(QStringLiteral("Valore rifiutato, ") + why);
        ok = false;
        return false;
    }
    return true;
}
