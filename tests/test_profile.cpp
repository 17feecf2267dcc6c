// The profile file alone: its text form and its checks, with a small schema.

#include "profile/StationProfile.h"

#include <gtest/gtest.h>

namespace {

ProfileSchema schema()
{
    ProfilePanel panel;
    panel.name = QStringLiteral("allarmi");
    panel.title = QStringLiteral("Allarmi");
    panel.optionGroup = QStringLiteral("soglia");
    ProfileField check{QStringLiteral("Check6"), ProfileField::Kind::Flag, QStringLiteral("Da Nord a Ovest")};
    ProfileField text{QStringLiteral("orario_0"), ProfileField::Kind::Text, QStringLiteral("Orario inizio")};
    text.maxLength = 5;
    ProfileField hour{QStringLiteral("Combo3"), ProfileField::Kind::Text, QStringLiteral("Ora")};
    hour.numberMax = 23;
    ProfileField secret{QStringLiteral("Text3_1"), ProfileField::Kind::Text, QStringLiteral("Password")};
    secret.secret = true;
    panel.fields = {check, text, hour, secret};
    return {panel};
}

StationProfile::ReadResult read(const QByteArray& text)
{
    return StationProfile::fromText(text, schema());
}

} // namespace

TEST(StationProfileText, WrittenTextReadsBackTheSameValues)
{
    StationProfile profile;
    profile.header = {"1.0", "6.4", "2026-12-13 10:00", "Capanna \"Nord\"", "nota; con punto e virgola \\ e barra"};
    profile.values = {{"allarmi", "Check6", "1"},
                      {"allarmi", "orario_0", " 7 ;\""},
                      {"allarmi", "Combo3", "23"},
                      {"allarmi", "Text3_1", "segreto"}};
    const QByteArray text = profile.toText(schema());
    EXPECT_FALSE(text.contains("segreto"));
    const auto back = read(text);
    ASSERT_TRUE(back.ok) << back.errors.join('\n').toStdString();
    EXPECT_EQ(back.header.station, profile.header.station);
    EXPECT_EQ(back.header.note, profile.header.note);
    EXPECT_EQ(back.values, profile.values.mid(0, 3));
}

TEST(StationProfileText, CrLfLinesByteOrderMarkAndNotesAreRead)
{
    const auto r = read("\xEF\xBB\xBF; nota\r\n[profilo]\r\nformato = 1.0\r\n\r\n[allarmi]\r\n"
                        "Check6 = 0 ; dopo il valore\r\norario_0 = \"a\" ; nota\r\n# altra nota\r\n");
    ASSERT_TRUE(r.ok) << r.errors.join('\n').toStdString();
    EXPECT_EQ(r.values, (QList<StationProfile::Value>{{"allarmi", "Check6", "0"}, {"allarmi", "orario_0", "a"}}));
}

TEST(StationProfileText, EveryFaultIsListedWithItsLine)
{
    const auto r = read("[profilo]\nformato = 1.0\n[allarmi]\nCheck6 = 2\nCombo3 = \"24\"\nrubbish\n");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.values.isEmpty());
    ASSERT_EQ(r.errors.size(), 3) << r.errors.join('\n').toStdString();
    EXPECT_TRUE(r.errors.at(0).startsWith(QStringLiteral("riga 6: la riga non è nella forma chiave = valore")));
    EXPECT_TRUE(r.errors.at(1).startsWith(QStringLiteral("riga 4, chiave \"Check6\"")));
    EXPECT_TRUE(r.errors.at(2).contains(QStringLiteral("da 0 a 23")));
}

TEST(StationProfileText, ANewerMinorFormatMayAddLinesThisOneCannotRead)
{
    const auto r = read("[profilo]\nformato = 1.2\n[allarmi]\nCheck6 = 1\nNuovo = 3\n[nuova]\nX = 1\n");
    ASSERT_TRUE(r.ok) << r.errors.join('\n').toStdString();
    EXPECT_EQ(r.skipped.size(), 2);
    EXPECT_EQ(r.values, (QList<StationProfile::Value>{{"allarmi", "Check6", "1"}}));
}

TEST(StationProfileText, NumbersTakeDigitsOnly)
{
    const ProfileField hour = schema().first().fields.at(2);
    EXPECT_TRUE(StationProfile::checkValue(hour, QStringLiteral("0")).isEmpty());
    EXPECT_TRUE(StationProfile::checkValue(hour, QStringLiteral("23")).isEmpty());
    for (const char* bad : {"", "24", "-1", " 1", "1a", "+3", "٣"})
        EXPECT_FALSE(StationProfile::checkValue(hour, QString::fromUtf8(bad)).isEmpty()) << bad;
}
