// zarno-cli and the console share one implementation: the same inputs, the
// same start values, and for the same profile the same bytes on the line.

#include "ProfileFixture.h"

#include "cli/ProfileLoad.h"
#include "cli/SendJob.h"
#include "cli/TerminalPrompts.h"
#include "panelmodel/ProfileSend.h"
#include "panelmodel/InputSchema.h"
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
    QByteArray cliSend(const ProfileLoad& load, int pauseMs, int expectedBytes)
    {
        TerminalPrompts terminal;
        MSComm1 cliComm;
        SerialConnection cliConnection(cliComm, terminal);
        EXPECT_TRUE(cliComm.reopen(cliPty.slavePath())) << cliComm.errorDescription().toStdString();
        SendJob::Options options;
        options.pauseMs = pauseMs;
        options.withClock = false;
        SendJob sender(load.values, options);
        SendRecord record = sender.planned(QStringLiteral("Colle"), QString());
        const SendJob::Result result = sender.send(cliConnection, terminal, nullptr, {}, record);
        EXPECT_EQ(record.settled(), SendRecord::Outcome::Done);
        EXPECT_EQ(result.run.outcome, panelmodel::ProfileSend::Outcome::Done);
        QByteArray wire = cliPty.read(expectedBytes, 3000);
        wire += cliPty.readFor(50);
        cliComm.setPortOpen(false);
        return wire;
    }

    PtyPair consolePty;
    PtyPair cliPty;
};

// The panels' controls show the one model of the station's inputs: at
// start, after a profile is applied to it (also to a panel first built
// afterwards), and what the operator changes goes into it as the operator's.
TEST_F(CliConsoleTest, ThePanelsShowTheModelAndWriteIntoIt)
{
    panelmodel::InputModel& model = panels->model();
    for (const ProfilePanel& panel : panelmodel::InputSchema::schema())
        for (const ProfileField& field : panel.fields) {
            SCOPED_TRACE((panel.name + QLatin1Char('.') + field.key).toStdString());
            EXPECT_EQ(PanelInputs::valueOf(input(panel.name, field.key)), model.value(panel.name, field.key));
            EXPECT_EQ(model.value(panel.name, field.key),
                      panelmodel::InputSchema::startValues(panel.name).value(field.key));
        }

    rebuild();
    // Applied before the panel exists, shown when it is built.
    panels->model().apply({{"allarmi", "soglia1", "6 m/s"}, {"internet", "Option3", "1"}});
    EXPECT_EQ(PanelInputs::valueOf(input("allarmi", "soglia1")), QStringLiteral("6 m/s"));
    EXPECT_EQ(PanelInputs::valueOf(input("internet", "Option3")), QStringLiteral("1"));
    EXPECT_EQ(PanelInputs::valueOf(input("internet", "Option1")), QStringLiteral("0"));
    // Applied while it is shown.
    panels->model().apply({{"internet", "Option1", "1"}});
    EXPECT_EQ(PanelInputs::valueOf(input("internet", "Option1")), QStringLiteral("1"));
    EXPECT_EQ(PanelInputs::valueOf(input("internet", "Option3")), QStringLiteral("0"));
    EXPECT_EQ(panels->model().origin("internet", "Option3"), panelmodel::Origin::Profile);

    // The operator's typing and choosing.
    qobject_cast<QLineEdit*>(input("impostazioni", "Text9"))->setText(QStringLiteral("456"));
    qobject_cast<QRadioButton*>(input("internet", "Option2"))->setChecked(true);
    EXPECT_EQ(panels->model().value("impostazioni", "Text9"), QStringLiteral("456"));
    EXPECT_EQ(panels->model().origin("impostazioni", "Text9"), panelmodel::Origin::Operator);
    EXPECT_EQ(panels->model().value("internet", "Option2"), QStringLiteral("1"));
    EXPECT_EQ(panels->model().value("internet", "Option1"), QStringLiteral("0"));
    EXPECT_EQ(panels->model().origin("webcam", "Combo6"), panelmodel::Origin::Start);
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
    // The password, which no profile holds, typed by the operator.
    qobject_cast<QLineEdit*>(input("internet", "Text3_1"))->setText(QStringLiteral("segreta"));
    ASSERT_TRUE(comm.setPortOpen(true)) << comm.errorDescription().toStdString();
    asker.tick = [](const ProfileSendRow& row) { return row.caption != QLatin1String("Imposta orologio interno"); };
    asker.pauseMs = 200;
    const ProfileSender::Result result = actions->send();
    ASSERT_EQ(result.outcome, ProfileSender::Outcome::Done);
    QByteArray console = consolePty.readFor(300);
    comm.setPortOpen(false);
    ASSERT_FALSE(console.isEmpty());

    ProfileLoad load = ProfileLoad::fromFile(file);
    ASSERT_TRUE(load.ok) << load.errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(load.override(QStringLiteral("internet.Text3_1=segreta")));
    const QByteArray cli = cliSend(load, 200, int(console.size()));
    EXPECT_EQ(cli, console) << cli.toHex(' ').toStdString() << "\n" << console.toHex(' ').toStdString();
}

// An override changes its own command's bytes and no other.
TEST_F(CliConsoleTest, AnOverrideChangesOnlyItsCommand)
{
    ProfileLoad plain;
    plain.ok = true;
    ProfileLoad changed = plain;
    ASSERT_TRUE(changed.override(QStringLiteral("allarmi.soglia1=6 m/s")));
    SendJob a(plain.values, {});
    SendJob b(changed.values, {});
    ASSERT_EQ(a.items().size(), b.items().size());
    QStringList differing;
    for (qsizetype i = 0; i < a.items().size(); ++i)
        if (a.items().at(i).bytes != b.items().at(i).bytes
            && a.items().at(i).caption != QLatin1String("Imposta orologio interno"))
            differing.append(a.items().at(i).caption);
    EXPECT_EQ(differing, QStringList{QStringLiteral("Invio soglie velocita' vento")});
}

} // namespace
