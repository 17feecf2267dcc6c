// zarno-cli and the console share one implementation: the same inputs, the
// same start values, and for the same profile the same bytes on the line.

#include "ProfileFixture.h"

#include "cli/StationLoad.h"
#include "cli/StationSender.h"
#include "cli/TerminalPrompts.h"
#include "stations/StationInputs.h"
#include "support/PtyPair.h"
#include "support/StoreEntries.h"

#include <QElapsedTimer>

namespace {

class CliConsoleTest : public ProfileFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(consolePty.isValid()) << consolePty.failure().toStdString();
        ASSERT_TRUE(cliPty.isValid()) << cliPty.failure().toStdString();
        store_entries::mapCom1(consolePty.slavePath(), /*clearStoreFirst=*/false);
        ProfileFixture::SetUp();
    }

    // What the CLI's sender writes for `load` on its own pty.
    QByteArray cliSend(const StationLoad& load, int pauseMs, int expectedBytes)
    {
        TerminalPrompts terminal;
        MSComm1 cliComm;
        SerialConnection cliConnection(cliComm, terminal);
        EXPECT_TRUE(cliComm.reopen(cliPty.slavePath())) << cliComm.errorDescription().toStdString();
        StationSender::Options options;
        options.pauseMs = pauseMs;
        options.withClock = false;
        StationSender sender(load.values, options);
        const StationSender::Result result = sender.send(cliComm, cliConnection, nullptr, {});
        EXPECT_EQ(result.outcome, StationSender::Outcome::Done);
        QByteArray wire = cliPty.read(expectedBytes, 3000);
        wire += cliPty.readFor(50);
        cliComm.setPortOpen(false);
        return wire;
    }

    PtyPair consolePty;
    PtyPair cliPty;
};

// The widget-free description of every panel's inputs is the one the
// panels' widgets give, field by field, and so are the start values.
TEST_F(CliConsoleTest, TheSharedInputsAreThoseOfThePanels)
{
    const ProfileSchema& widgets = actions->inputs().schema();
    const ProfileSchema& shared = stations::StationInputs::schema();
    ASSERT_EQ(widgets.size(), shared.size());
    for (qsizetype p = 0; p < widgets.size(); ++p) {
        const ProfilePanel& w = widgets.at(p);
        const ProfilePanel& s = shared.at(p);
        SCOPED_TRACE(w.name.toStdString());
        EXPECT_EQ(w.name, s.name);
        EXPECT_EQ(w.title, s.title);
        EXPECT_EQ(w.optionGroup, s.optionGroup);
        ASSERT_EQ(w.fields.size(), s.fields.size());
        for (qsizetype f = 0; f < w.fields.size(); ++f) {
            const ProfileField& a = w.fields.at(f);
            const ProfileField& b = s.fields.at(f);
            SCOPED_TRACE(a.key.toStdString());
            EXPECT_EQ(a.key, b.key);
            EXPECT_EQ(a.kind, b.kind);
            EXPECT_EQ(a.description, b.description);
            EXPECT_EQ(a.option, b.option);
            EXPECT_EQ(a.maxLength, b.maxLength);
            EXPECT_EQ(a.numberMax, b.numberMax);
            EXPECT_EQ(a.secret, b.secret);
            EXPECT_EQ(PanelInputs::valueOf(input(w.name, a.key)),
                      stations::StationInputs::startValues(w.name).value(a.key));
        }
    }
}

// The same profile, sent by the console's "Invia profilo" and by the CLI's
// sender: the same bytes in the same order, the server upload included.
TEST_F(CliConsoleTest, TheCliSendsTheBytesTheConsoleSends)
{
    // A station with values off the start ones in every panel, the option
    // groups changed, and the daily transfer that writes into its own box.
    const QList<StationProfile::Value> values = {
        {"impostazioni", "Option6", "1"}, {"impostazioni", "Text9", "987"}, {"impostazioni", "Check13", "1"},
        {"internet", "Option3", "1"},     {"internet", "Text1_4", "10"},    {"internet", "Text2_1", "utente"},
        {"utenti", "Text11_1", "3339876543"}, {"sdcard", "Check16", "0"}, {"sdcard", "Text8", "5"},
        {"messag", "Check2", "1"},        {"pagina_web", "Combo5", "10 minuti"}, {"allarmi", "soglia2", "9 m/s"},
        {"webcam", "Combo6", "OFF"},      {"setting", "Combo8", "Davis"},   {"setting", "Text6", "12"},
    };
    actions->inputs().apply(values);
    const QString file = dir.filePath(QStringLiteral("banco.zarno"));
    ASSERT_EQ(actions->saveTo(file, QStringLiteral("Banco"), QString()), QString());

    // The console, from a fresh window that loads the file.
    rebuild();
    QString message;
    ASSERT_TRUE(actions->loadFrom(file, &message)) << message.toStdString();
    ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
    asker.tick = [](const ProfileSendRow& row) { return row.caption != QLatin1String("Imposta orologio interno"); };
    asker.pauseMs = 200;
    const ProfileSender::Result result = actions->send();
    ASSERT_EQ(result.outcome, ProfileSender::Outcome::Done);
    QByteArray console = consolePty.readFor(300);
    comm.setPortOpen(false);
    ASSERT_FALSE(console.isEmpty());

    const StationLoad load = StationLoad::fromFile(file);
    ASSERT_TRUE(load.ok) << load.errors.join(QLatin1Char('\n')).toStdString();
    const QByteArray cli = cliSend(load, 200, int(console.size()));
    EXPECT_EQ(cli, console) << cli.toHex(' ').toStdString() << "\n" << console.toHex(' ').toStdString();
}

// An override changes its own command's bytes and no other.
TEST_F(CliConsoleTest, AnOverrideChangesOnlyItsCommand)
{
    StationLoad plain;
    plain.ok = true;
    StationLoad changed = plain;
    ASSERT_TRUE(changed.override(QStringLiteral("allarmi.soglia1=6 m/s")));
    StationSender a(plain.values, {});
    StationSender b(changed.values, {});
    const QList<stations::PlanItem> before = a.plan();
    const QList<stations::PlanItem> after = b.plan();
    ASSERT_EQ(before.size(), after.size());
    QStringList differing;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before.at(i).bytes != after.at(i).bytes && before.at(i).caption != QLatin1String("Imposta orologio interno"))
            differing.append(before.at(i).caption);
    EXPECT_EQ(differing, QStringList{QStringLiteral("Invio soglie velocita' vento")});
}

} // namespace
