/*
 * Keeps every panel's input values by panel objectName, with a separate origin map keyed
 * "panel.key", both seeded from InputSchema's start values. Every setter goes through setOne,
 * which ignores keys that are not in the schema and sets the rest of an option group to "0" when
 * one option becomes "1". setOne then calls store, which records the origin and calls the observer
 * only when the text really changed. build runs a command on a copy of its panel's values, writes
 * back what the build wrote and keeps the masked or secret values it read for takeSecrets.
 * missing, invalid and masked judge a command by the keys that a build of it read.
 */
#include "panelmodel/InputModel.h"

#include "panelmodel/InputCommand.h"
#include "panelmodel/InputSchema.h"

namespace panelmodel {

namespace {

// Searches the schema in order for the panel objectName and returns null for an unknown panel.
const ProfilePanel* panelOf(const QString& panel)
{
    for (const ProfilePanel& p : InputSchema::schema())
        if (p.name == panel)
            return &p;
    return nullptr;
}

// Null when the panel or its key is not in the schema; setOne and set use this to refuse unknown
// inputs.
const ProfileField* fieldOf(const QString& panel, const QString& key)
{
    const ProfilePanel* p = panelOf(panel);
    return p ? p->field(key) : nullptr;
}

// Key of origins_: for example, panel "utenti" and key "Text9" give "utenti.Text9".
QString where(const QString& panel, const QString& key)
{
    return panel + QLatin1Char('.') + key;
}

} // namespace

InputModel::InputModel()
{
    // No origin is stored here, so every input reports Start until something writes it.
    for (const ProfilePanel& p : InputSchema::schema())
        panels_.insert(p.name, InputSchema::startValues(p.name));
}

Origin InputModel::origin(const QString& panel, const QString& key) const
{
    // An input that was never stored reports Start, which missing() treats as not given.
    return origins_.value(where(panel, key), Origin::Start);
}

void InputModel::store(const QString& panel, const QString& key, const QString& value, Origin origin)
{
    // operator[] creates an empty PanelValues for a panel that is not held yet.
    PanelValues& values = panels_[panel];
    // The comparison is made before set, so the observer hears only real changes. The origin is
    // recorded even when the value is unchanged, so giving the start value again still counts as
    // given.
    const bool changed = values.all().value(key) != value;
    values.set(key, value);
    origins_.insert(where(panel, key), origin);
    if (changed && observer_)
        observer_(panel, key, value);
}

void InputModel::setOne(const QString& panel, const QString& key, const QString& value, Origin origin)
{
    const ProfileField* field = fieldOf(panel, key);
    if (!field)
        return;
    // One exclusive group of options per panel: choosing one lets the others
    // go, and says as much of them as of the one chosen.
    if (field->option && value == QLatin1String("1")) {
        // panelOf cannot be null here because the field was found. Example: with options A, B and
        // C, storing A=1 stores "0" into B and C with the same origin, then "1" into A.
        for (const ProfileField& other : panelOf(panel)->fields)
            if (other.option && other.key != key)
                store(panel, other.key, QStringLiteral("0"), origin);
    }
    store(panel, key, value, origin);
}

void InputModel::put(const QString& panel, const QString& key, const QString& value, Origin origin)
{
    // Skips set's checks but still goes through setOne, so unknown keys are dropped silently and
    // option groups stay exclusive.
    setOne(panel, key, value, origin);
}

QStringList InputModel::apply(const QList<StationProfile::Value>& values, Origin origin)
{
    const QHash<QString, PanelValues> before = panels_;
    // Options set to 0 first: choosing one afterwards then leaves the group
    // as the profile says, whatever it held before.
    for (int pass = 0; pass < 2; ++pass) {
        for (const StationProfile::Value& v : values) {
            const ProfileField* field = fieldOf(v.panel, v.key);
            if (!field)
                continue;
            // Pass 0 takes only options given as "0" and pass 1 takes everything else. Every
            // option set to "1" is therefore applied after all the zeros, and the group clearing
            // it does comes last.
            if ((pass == 0) != (field->option && v.value == QLatin1String("0")))
                continue;
            setOne(v.panel, v.key, v.value, origin);
        }
    }
    QStringList changed;
    // A panel is listed only when its whole value map differs from the snapshot, so an input
    // changed and then restored within one apply does not list it.
    for (const ProfilePanel& p : InputSchema::schema())
        if (before.value(p.name).all() != panels_.value(p.name).all())
            changed.append(p.name);
    return changed;
}

QString InputModel::set(const QString& panel, const QString& key, const QString& value, Origin origin)
{
    const ProfileField* field = fieldOf(panel, key);
    // Unknown input: nothing is stored.
    if (!field)
        return QStringLiteral("%1.%2: nessun campo con questo nome.").arg(panel, key);
    // A value refused by checkValue leaves the model untouched.
    if (const QString why = StationProfile::checkValue(*field, value); !why.isEmpty())
        return QStringLiteral("%1.%2 (%3): %4").arg(panel, key, field->description, why);
    setOne(panel, key, value, origin);
    return {};
}

QList<StationProfile::Value> InputModel::values(bool withSecrets) const
{
    // Walks the schema rather than panels_, so only schema keys appear, in schema order.
    QList<StationProfile::Value> all;
    for (const ProfilePanel& p : InputSchema::schema())
        for (const ProfileField& field : p.fields)
            if (withSecrets || !field.secret)
                all.append({p.name, field.key, value(p.name, field.key)});
    return all;
}

BuiltCommand InputModel::build(const InputCommand& command, const BuildContext& context, Origin origin)
{
    const QString panel = QString::fromLatin1(command.panel);
    // The build works on a copy. Only the keys it reports as written come back through store,
    // which bypasses setOne, so a written option does not clear its group.
    PanelValues values = panels_.value(panel);
    BuiltCommand built = command.build(values, context);
    for (const QString& key : values.written())
        store(panel, key, values.all().value(key), origin);
    // Cleared on every build, so takeSecrets gives only the last build's values.
    lastSecrets_.clear();
    for (const QString& key : values.read())
        if (const InputText* described = inputText(key); described && (described->masked || described->secret))
            lastSecrets_.append(values.all().value(key));
    return built;
}

QStringList InputModel::inputsOf(const InputCommand& command) const
{
    // The build runs with an empty context only to learn which keys it reads. Its result and
    // whatever it writes into the local copy are discarded.
    PanelValues values = panels_.value(QString::fromLatin1(command.panel));
    command.build(values, {});
    return values.read();
}

QStringList InputModel::missing(const InputCommand& command, const QStringList& read) const
{
    const QString panel = QString::fromLatin1(command.panel);
    QStringList names;
    // In the order of the panel's inputs, whatever order the build read them in.
    for (const ProfileField& field : panelOf(panel)->fields)
        if (read.contains(field.key) && origin(panel, field.key) == Origin::Start)
            names.append(field.description.isEmpty() ? field.key : field.description);
    return names;
}

QString InputModel::invalid(const InputCommand& command, const QStringList& read) const
{
    const QString panel = QString::fromLatin1(command.panel);
    // Returns at the first key, in build read order, whose current value fails its field's check.
    // Keys not in the schema are skipped.
    for (const QString& key : read) {
        const ProfileField* field = fieldOf(panel, key);
        if (!field)
            continue;
        if (const QString why = StationProfile::checkValue(*field, value(panel, key)); !why.isEmpty())
            return QStringLiteral("%1 (%2): %3").arg(field->description, key, why);
    }
    return {};
}

QString InputModel::masked(const InputCommand& command, const QStringList& read, const QString& text) const
{
    const QString panel = QString::fromLatin1(command.panel);
    QString shown = text;
    for (const QString& key : read) {
        const InputText* described = inputText(key);
        const QString secret = value(panel, key);
        // Only masked inputs are starred. An empty value is skipped. Example: PIN "12345" in
        // "PIN12345" gives "PIN*****".
        if (described && described->masked && !secret.isEmpty())
            shown.replace(secret, QString(secret.size(), QLatin1Char('*')));
    }
    return shown;
}

} // namespace panelmodel
