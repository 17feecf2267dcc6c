// The settings text parser on any text: an accepted text reads back in its
// canonical form, which is accepted again as the same settings; a refused one
// gives a reason of readable length, whatever the text's size.
#include "FuzzInput.h"

#include "serial/SerialSettings.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const QString& text : {QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                                QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))}) {
        QString reason;
        const std::optional<SerialSettings> parsed = SerialSettings::parse(text, &reason);
        if (!parsed) {
            FUZZ_CHECK(!reason.isEmpty(), "refused without a reason");
            FUZZ_CHECK(reason.size() < 300, "the reason quotes too much of the text");
            continue;
        }
        FUZZ_CHECK(parsed->speed() > 0, "speed not positive");
        FUZZ_CHECK(QStringLiteral("eonms").contains(QLatin1Char(parsed->parity())), "parity letter unknown");
        FUZZ_CHECK(parsed->dataBits() >= 4 && parsed->dataBits() <= 8, "data bits out of range");
        const QString canonical = parsed->toString();
        const std::optional<SerialSettings> again = SerialSettings::parse(canonical);
        FUZZ_CHECK(again && *again == *parsed, "the canonical form does not read back");
        FUZZ_CHECK(canonical.compare(text, Qt::CaseInsensitive) == 0 || text.startsWith(QLatin1Char('0')),
                   "an accepted text differs from its canonical form by more than case and leading zeros");
    }
    return 0;
}
