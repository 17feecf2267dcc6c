/*
 * Compares a profile with what a station's register says it was last sent. The constructor plans a
 * clockless ProfileSend on a copy of the profile to learn which keys a send would carry in each
 * panel. From those it keeps the profile-given inputs to compare: one Wanted entry per plain
 * input, and one per panel for its option buttons taken together. against() can then be called for
 * any number of registers, each keyed "panel.key". It yields Differs, NeverSent or NotComparable
 * entries, which the static helpers count and word.
 */
#include "panelmodel/ProfileDifferences.h"

#include "panelmodel/InputSchema.h"
#include "panelmodel/ProfileSend.h"

#include <QSet>

#include <algorithm>

namespace panelmodel {

namespace {

using Kind = ProfileDifference::Kind;

// The keys of `panel` a send of `profile` would carry, in panel order.
QStringList sentKeys(const ProfileSend& send, const QString& panel)
{
    // Only items whose inputs were all given contribute; a key read by two commands appears once,
    // where it was first met.
    QStringList keys;
    for (const ProfileSend::Item& item : send.items())
        if (item.panel == panel && item.given())
            for (const QString& key : item.inputs)
                if (!keys.contains(key))
                    keys.append(key);
    return keys;
}

// The option group of `panel` among `keys`: the profile's choice against
// the station's latest.
std::optional<ProfileDifference> compareGroup(const ProfilePanel& panel, const QStringList& options,
                                              const InputModel& profile, const StationRegister::Values& lastSent)
{
    QString chosen;
    QString sentChoice;
    QDateTime sentAt;
    for (const QString& key : options) {
        // If several buttons hold "1", the last one in `options` order wins.
        if (profile.value(panel.name, key) == QLatin1String("1"))
            chosen = key;
        const auto sent = lastSent.constFind(panel.name + QLatin1Char('.') + key);
        // Among the buttons last sent as "1", the one sent latest is the station's choice: if
        // button A went as "1" earlier and B later, sentChoice is B.
        if (sent != lastSent.constEnd() && sent->value == QLatin1String("1") && (sentChoice.isEmpty() || sent->at > sentAt)) {
            sentChoice = key;
            sentAt = sent->at;
        }
    }
    // No chosen button, or the same button the station last took, means no difference for the
    // group.
    if (chosen.isEmpty() || chosen == sentChoice)
        return std::nullopt;
    const auto caption = [&](const QString& key) {
        const ProfileField* field = panel.field(key);
        // A key missing from the panel's schema is shown by its key.
        return field ? field->description : key;
    };
    ProfileDifference d;
    d.kind = sentChoice.isEmpty() ? Kind::NeverSent : Kind::Differs;
    d.panel = panel.name;
    d.panelTitle = panel.title;
    d.key = chosen;
    d.description = panel.optionGroup.isEmpty() ? QStringLiteral("scelta") : panel.optionGroup;
    d.profileValue = caption(chosen);
    d.sent = sentChoice.isEmpty() ? QString() : caption(sentChoice);
    d.keys = options;
    return d;
}

} // namespace

// The first schema panel with this name decides; an unknown panel, an unknown key, a secret field
// or a masked text input gives false.
bool ProfileDifferences::registered(const QString& panel, const QString& key)
{
    for (const ProfilePanel& p : InputSchema::schema()) {
        if (p.name != panel)
            continue;
        const ProfileField* field = p.field(key);
        const InputText* text = inputText(key);
        return field && !field->secret && !(text && text->masked);
    }
    return false;
}

ProfileDifferences::ProfileDifferences(const InputModel& profile) : profile_(profile)
{
    // ProfileSend takes a non-const model, so it works on this local copy and profile_ is left as
    // given.
    InputModel values = profile;
    // The clock reads no input: what else a send of the profile would carry.
    const ProfileSend send(values, ProfileSend::Options{{}, false});
    for (const ProfilePanel& panel : InputSchema::schema()) {
        const QStringList keys = sentKeys(send, panel.name);
        // The group starts empty and comparable; it is kept only if one of its buttons was given.
        Wanted group{&panel, {}, {}, true};
        bool optionGiven = false;
        for (const ProfileField& field : panel.fields) {
            if (!keys.contains(field.key))
                continue;
            // An input counts as given by the profile when its origin is anything but Start.
            const bool given = profile.origin(panel.name, field.key) != Origin::Start;
            if (field.option) {
                group.options.append(field.key);
                // All of a panel's sent option keys join the group, given or not, so the
                // comparison sees every button; one given button is enough to keep the group.
                optionGiven = optionGiven || given;
            } else if (given) {
                // Whether the register can hold the key is decided once here, not per station.
                wanted_.append({&panel, field.key, {}, registered(panel.name, field.key)});
            }
        }
        if (optionGiven)
            wanted_.append(group);
    }
}

QList<ProfileDifference> ProfileDifferences::against(const StationRegister::Values& lastSent) const
{
    QList<ProfileDifference> differences;
    for (const Wanted& wanted : wanted_) {
        const ProfilePanel& panel = *wanted.panel;
        // A group entry is compared as one choice and never falls through to the per-key
        // comparison.
        if (!wanted.options.isEmpty()) {
            if (const auto group = compareGroup(panel, wanted.options, profile_, lastSent))
                differences.append(*group);
            continue;
        }
        const ProfileField* field = panel.field(wanted.key);
        ProfileDifference d;
        d.panel = panel.name;
        d.panelTitle = panel.title;
        d.key = wanted.key;
        d.description = field ? field->description : wanted.key;
        d.profileValue = profile_.value(panel.name, wanted.key);
        d.keys = {wanted.key};
        // Listed before any lookup, so a withheld input never matches and never counts as
        // different.
        if (!wanted.comparable) {
            d.kind = Kind::NotComparable;
            differences.append(d);
            continue;
        }
        const auto sent = lastSent.constFind(panel.name + QLatin1Char('.') + wanted.key);
        // The comparison is of exact text; an equal value produces no entry.
        if (sent != lastSent.constEnd() && sent->value == d.profileValue)
            continue;
        // A key absent from the register is NeverSent with an empty sent value; a present one with
        // other text is Differs.
        d.kind = sent == lastSent.constEnd() ? Kind::NeverSent : Kind::Differs;
        d.sent = sent == lastSent.constEnd() ? QString() : sent->value;
        differences.append(d);
    }
    return differences;
}

bool ProfileDifferences::anyDiffers(const QList<ProfileDifference>& differences)
{
    // NotComparable entries never make the result true.
    return count(differences, Kind::Differs) + count(differences, Kind::NeverSent) > 0;
}

int ProfileDifferences::count(const QList<ProfileDifference>& differences, ProfileDifference::Kind kind)
{
    return int(std::count_if(differences.cbegin(), differences.cend(),
                             [kind](const ProfileDifference& d) { return d.kind == kind; }));
}

QString ProfileDifferences::sentText(const ProfileDifference& d)
{
    switch (d.kind) {
    case Kind::Differs:
        return d.sent;
    case Kind::NeverSent:
        return QStringLiteral("mai inviato");
    case Kind::NotComparable:
        break;
    }
    // Reached by NotComparable, which breaks out of the switch.
    return QStringLiteral("non confrontabile");
}

QString ProfileDifferences::line(const ProfileDifference& d)
{
    // With panel "P", key "k" and description "d" the head reads "P.k (d): ".
    const QString head = QStringLiteral("%1.%2 (%3): ").arg(d.panel, d.key, d.description);
    switch (d.kind) {
    case Kind::Differs:
        return head + QStringLiteral("profilo \"%1\", inviato \"%2\"").arg(d.profileValue, d.sent);
    case Kind::NeverSent:
        return head + QStringLiteral("profilo \"%1\", mai inviato").arg(d.profileValue);
    case Kind::NotComparable:
        break;
    }
    // The PIN's own value is not shown either.
    return head + QStringLiteral("non confrontabile: il registro non ne conserva il valore");
}

} // namespace panelmodel
