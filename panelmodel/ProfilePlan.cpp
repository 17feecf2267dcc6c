/*
 * Decides which commands belong in a profile send and turns each built command into what the
 * profile's list shows. preview() visits the BuiltCommand variant. Server settings expand into
 * their upload blocks, with the password block replaced by its head and a note. Option and plain
 * commands show their bytes and SMS, and refusals keep the builder's text. readableBytes and
 * smsShown format the bytes for display.
 */
#include "panelmodel/ProfilePlan.h"

#include "commands/FixedCommands.h"
#include "commands/WebCommands.h"
#include "core/Windows1252.h"

#include <type_traits>

namespace panelmodel {

namespace {

// The fixed commands that read no input: tests, queries and switches. They
// are no part of a station's settings.
bool readsNoInput(const QString& objectName)
{
    for (const commands::FixedCommand& fixed : commands::fixedCommands()) {
        // The button name is held as UTF-8 bytes with a length, not as a terminated string.
        const QString name = QString::fromUtf8(fixed.button.data(), qsizetype(fixed.button.size()));
        // A button "X" matches "X" and "X_2" but not "XY".
        if (objectName == name || objectName.startsWith(name + QLatin1Char('_')))
            return true;
    }
    return false;
}

QString smsShown(const std::string& sms)
{
    return QStringLiteral("«") + Windows1252::decode(QByteArray::fromStdString(sms)) + QStringLiteral("»");
}

} // namespace

QString readableBytes(const std::string& bytes)
{
    QString out;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes 0x20 to 0x7E stay as they are; any other, such as a carriage return 0x0D, becomes
        // "<0D>" in two upper-case hex digits.
        if (u >= 0x20 && u < 0x7F)
            out += QLatin1Char(char(u));
        else
            out += QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

bool inProfileSend(const QString& objectName, bool destructive)
{
    return !destructive && !readsNoInput(objectName);
}

Preview preview(const BuiltCommand& built)
{
    Preview shown;
    std::visit(
        [&shown](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, commands::ServerSettings>) {
                const auto upload = commands::serverSettingsUpload(value);
                // Set before the refusal check, so a refused upload still shows in the list with
                // its reason.
                shown.builds = true;
                if (const auto* refusal = std::get_if<commands::Refusal>(&upload)) {
                    shown.refusal = QString::fromStdString(refusal->message);
                    return;
                }
                QStringList blocks;
                for (const commands::UploadBlock& block : std::get<commands::ServerUpload>(upload).blocks) {
                    // The password's block is never shown.
                    if (commands::carriesPassword(block))
                        blocks.append(QString::fromLatin1(commands::kPasswordBlockHead.data(),
                                                          qsizetype(commands::kPasswordBlockHead.size()))
                                      + QStringLiteral(" (password nascosta)"));
                    else
                        blocks.append(readableBytes(block.text)
                                      + QStringLiteral(" +%1 CR").arg(block.carriageReturns));
                }
                // Blocks are shown in upload order, joined by " | ", each with its count of
                // carriage returns.
                shown.bytes = blocks.join(QStringLiteral(" | "));
                shown.sms = smsShown(std::get<commands::ServerUpload>(upload).sms);
            } else if constexpr (std::is_same_v<T, commands::OptionCommand>) {
                shown.builds = true;
                shown.bytes = readableBytes(value.command.text);
                shown.sms = smsShown(value.command.sms);
            } else {
                // Other alternatives are looked into for a Command or a Refusal; holding neither,
                // builds stays false and the list shows nothing for it.
                if (const auto* sent = std::get_if<commands::Command>(&value)) {
                    shown.builds = true;
                    shown.bytes = readableBytes(sent->text);
                    shown.sms = smsShown(sent->sms);
                } else if (const auto* refusal = std::get_if<commands::Refusal>(&value)) {
                    shown.builds = true;
                    shown.refusal = QString::fromStdString(refusal->message);
                }
            }
        },
        built);
    return shown;
}

QString refusalLine(const QString& panel, const QString& caption, const QString& refusal)
{
    // Panel "P", caption "C" and refusal "R" give: P, "C": R.
    return panel + QStringLiteral(", \"") + caption + QStringLiteral("\": ") + refusal;
}

} // namespace panelmodel
