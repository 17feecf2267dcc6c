// The station profile reader on any bytes, against a small fixed schema with
// every kind of field (the window's own schema needs its widgets): it never
// crashes; a refusal says where (a line or key) or what of the whole file is
// wrong, in messages of readable length; an accepted profile written again
// reads back to the same header and values.
#include "FuzzInput.h"

#include "profile/StationProfile.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <algorithm>

namespace {

// Builds three panels that together use flags, option flags, a length limit, a numeric ceiling, a
// secret, a list of allowed values and an unconstrained text, so that every rule the reader
// applies to a field is reached.
ProfileSchema fixedSchema()
{
    ProfilePanel station;
    station.name = QStringLiteral("impostazioni");
    station.title = QStringLiteral("Impostazioni varie");
    station.optionGroup = QStringLiteral("unità di misura");
    ProfileField kmh{QStringLiteral("Option4"), ProfileField::Kind::Flag, QStringLiteral("Km/h")};
    // Both speed units set `option`; the "Check5" flag does not.
    kmh.option = true;
    ProfileField knots{QStringLiteral("Option5"), ProfileField::Kind::Flag, QStringLiteral("Nodi")};
    knots.option = true;
    ProfileField pin{QStringLiteral("Text9"), ProfileField::Kind::Text, QStringLiteral("Nuovo PIN")};
    pin.maxLength = 4;
    ProfileField check{QStringLiteral("Check5"), ProfileField::Kind::Flag, QStringLiteral("Doppio allarme")};
    station.fields = {kmh, knots, pin, check};

    ProfilePanel server;
    server.name = QStringLiteral("internet");
    server.title = QStringLiteral("Server web");
    ProfileField ip{QStringLiteral("Text1_4"), ProfileField::Kind::Text, QStringLiteral("Numero IP")};
    // Three characters at most, with a numeric ceiling of 255.
    ip.maxLength = 3;
    ip.numberMax = 255;
    ProfileField password{QStringLiteral("Text3_1"), ProfileField::Kind::Text, QStringLiteral("Password")};
    password.secret = true;
    ProfileField url{QStringLiteral("Text4_1"), ProfileField::Kind::Text, QStringLiteral("URL")};
    server.fields = {ip, password, url};

    ProfilePanel webcam;
    webcam.name = QStringLiteral("webcam");
    webcam.title = QStringLiteral("Webcam");
    ProfileField resolution{QStringLiteral("Combo6"), ProfileField::Kind::Text, QStringLiteral("Risoluzione")};
    // Only these three texts are listed for "Combo6"; "Combo7" has no list and no limit.
    resolution.allowed = {QStringLiteral("OFF"), QStringLiteral("640x480"), QStringLiteral("1280x960")};
    ProfileField frequency{QStringLiteral("Combo7"), ProfileField::Kind::Text, QStringLiteral("Frequenza")};
    webcam.fields = {resolution, frequency};
    return {station, server, webcam};
}

// Messages about the file as a whole rather than one of its lines.
bool aboutTheWholeFile(const QString& error)
{
    // Any error that starts with neither prefix must start with "riga " instead.
    return error.startsWith(QLatin1String("il file ")) || error.startsWith(QLatin1String("manca la voce \"formato\""));
}

QMap<QString, QString> byPlace(const QList<StationProfile::Value>& values)
{
    QMap<QString, QString> map;
    for (const StationProfile::Value& v : values)
        map.insert(v.panel + QLatin1Char('/') + v.key, v.value);
    return map;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built once and then shared by every input.
    static const ProfileSchema schema = fixedSchema();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const StationProfile::ReadResult read = StationProfile::fromText(bytes, schema);
    // On a refusal, there must be at least one message and no values at all.
    if (!read.ok) {
        FUZZ_CHECK(!read.errors.isEmpty(), "refused without a message");
        FUZZ_CHECK(read.values.isEmpty(), "a refused profile hands out values");
        for (const QString& error : read.errors) {
            FUZZ_CHECK(error.startsWith(QLatin1String("riga ")) || aboutTheWholeFile(error),
                       "a message names neither a line nor the whole file");
            FUZZ_CHECK(error.size() < 600, "a message quotes too much of the file");
        }
        return 0;
    }
    FUZZ_CHECK(read.errors.isEmpty(), "accepted with errors");
    // An empty string from `checkHeaderValue` means the field passed.
    for (const QString& field : {read.header.console, read.header.date, read.header.station, read.header.note})
        FUZZ_CHECK(StationProfile::checkHeaderValue(field).isEmpty(), "a header field that fails its check");

    StationProfile profile;
    profile.header = read.header;
    profile.values = read.values;
    // Writes the accepted header and values back out with the same schema and reads them again.
    const StationProfile::ReadResult again = StationProfile::fromText(profile.toText(schema), schema);
    FUZZ_CHECK(again.ok, "an accepted profile written again is refused");
    FUZZ_CHECK(again.skipped.isEmpty(), "a profile written again has keys this format cannot read");
    // The map comparison hides duplicated keys, so the size check on the next line catches a value
    // that is doubled or lost.
    FUZZ_CHECK(byPlace(again.values) == byPlace(read.values), "the values differ once written again");
    FUZZ_CHECK(again.values.size() == read.values.size(), "a value is lost or doubled once written again");
    FUZZ_CHECK(again.header.console == read.header.console && again.header.date == read.header.date
                   && again.header.station == read.header.station && again.header.note == read.header.note,
               "the header differs once written again");
    return 0;
}
