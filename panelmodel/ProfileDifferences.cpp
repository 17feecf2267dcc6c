#include "panelmodel/ProfileDifferences.h"

#include "panelmodel/InputSchema.h"

namespace panelmodel {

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

QList<ProfileDifference> ProfileDifferences::between(const InputModel& profile, const QHash<QString, QString>& lastSent)
{
    QList<ProfileDifference> differences;
    for (const ProfilePanel& panel : InputSchema::schema()) {
        for (const ProfileField& field : panel.fields) {
            if (profile.origin(panel.name, field.key) == Origin::Start || !registered(panel.name, field.key))
                continue;
            const QString value = profile.value(panel.name, field.key);
            const QString where = panel.name + QLatin1Char('.') + field.key;
            const auto sent = lastSent.constFind(where);
            if (sent != lastSent.constEnd() && *sent == value)
                continue;
            differences.append({panel.name, panel.title, field.key, field.description, value,
                                sent == lastSent.constEnd() ? std::nullopt : std::optional<QString>(*sent)});
        }
    }
    return differences;
}

QString ProfileDifferences::line(const ProfileDifference& d)
{
    return QStringLiteral("%1.%2 (%3): profilo \"%4\", %5")
        .arg(d.panel, d.key, d.description, d.profileValue,
             d.sent ? QStringLiteral("inviato \"%1\"").arg(*d.sent) : QStringLiteral("mai inviato"));
}

} // namespace panelmodel
