/*
 * Keeps one PanelValues per panel of StationInputs::schema(), seeded with each panel's start
 * values. Both set() and apply() go through setOne(), which ignores unknown inputs and, when an
 * option is set to "1", turns the panel's other options to "0". set() checks a single value
 * against its field first; apply() trusts its values and orders them in two passes.
 */
#include "stations/StationValues.h"

#include "stations/StationInputs.h"

namespace stations {

namespace {

// Linear search of the schema; null when no panel has this name or the panel has no such field.
const ProfileField* fieldOf(const QString& panel, const QString& key)
{
    for (const ProfilePanel& p : StationInputs::schema())
        if (p.name == panel)
            return p.field(key);
    return nullptr;
}

} // namespace

StationValues::StationValues()
{
    for (const ProfilePanel& p : StationInputs::schema())
        panels_.insert(p.name, StationInputs::startValues(p.name));
}

void StationValues::setOne(const QString& panel, const QString& key, const QString& value)
{
    const ProfileField* field = fieldOf(panel, key);
    if (!field)
        return;
    // The constructor inserted every schema panel, so this finds an existing entry rather than
    // adding one.
    PanelValues& values = panels_[panel];
    // One exclusive group of options per panel: choosing one lets the others go.
    if (field->option && value == QLatin1String("1")) {
        for (const ProfilePanel& p : StationInputs::schema()) {
            if (p.name != panel)
                continue;
            for (const ProfileField& other : p.fields)
                if (other.option && other.key != key && values.flag(other.key))
                    values.set(other.key, QStringLiteral("0"));
        }
    }
    values.set(key, value);
}

void StationValues::apply(const QList<StationProfile::Value>& values)
{
    // Options set to 0 first: choosing one afterwards then leaves the group
    // as the profile says, whatever it held before.
    for (int pass = 0; pass < 2; ++pass) {
        for (const StationProfile::Value& v : values) {
            const ProfileField* field = fieldOf(v.panel, v.key);
            if (!field)
                continue;
            // Pass 0 takes only options set to "0"; pass 1 takes everything else.
            if ((pass == 0) != (field->option && v.value == QLatin1String("0")))
                continue;
            setOne(v.panel, v.key, v.value);
        }
    }
}

QString StationValues::set(const QString& panel, const QString& key, const QString& value)
{
    const ProfileField* field = fieldOf(panel, key);
    if (!field)
        return QStringLiteral("%1.%2: nessun campo con questo nome.").arg(panel, key);
    // An empty reason means the value is accepted.
    if (const QString why = StationProfile::checkValue(*field, value); !why.isEmpty())
        return QStringLiteral("%1.%2 (%3): %4").arg(panel, key, field->description, why);
    setOne(panel, key, value);
    return {};
}

} // namespace stations
